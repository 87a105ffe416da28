#pragma once
// The parsed form of one "Parameter Zuweisung" line: the field positions,
// axis code, unit, target letter and index, operator and where the expression
// starts, together with the first error the text gives on its own. Everything
// here follows from the line's text alone, so script and macro files build it
// once when they are read and keep it next to their lines; an evaluation then
// skips the splitting and goes straight to the tables and the expression.
//
// A form is never changed after it is built: evaluations on several threads
// may read the same one.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ErrorTable.h"
#include "macros/DefinitionsForm.h"

class CParameterEintrag;

namespace krv {

namespace ausdruck {
class Programm;
}

struct ZuweisungsForm {
    // Reads the line; a line with a fault gives a form that carries it.
    static ZuweisungsForm Lesen(std::string_view zeile);

    // Name and formula fields (offsets into the line), taken over by the
    // holder when the line is evaluated with its texts; the holder takes them
    // even when an error of the line follows.
    bool hatName = false;
    std::size_t nameAnfang = 0, nameLaenge = 0;
    bool hatFormel = false;
    std::size_t formelAnfang = 0, formelLaenge = 0;
    // A parameter that holds the formula field as its only text, made for
    // the lines a file keeps: holders take their formula from it by sharing
    // its texts instead of copying them. Null for lines read on their own.
    std::shared_ptr<const CParameterEintrag> formelVorlage;

    // The first fault found before the target table is looked at (0: none):
    // number, kind and second text of the error record.
    krv::ErrorNumber fehlerNr = krv::kErrNone;
    int fehlerArt = 0;
    std::string fehlerText;

    short achse = 0;
    short einheit = 0;
    char buchstabe = 0;           // target table letter
    int slot = -1;                // its slot in the table set (set with the letter)
    bool aktuellerIndex = false;  // "?": the table set's current index
    long long index = 0;

    // The operator; a fault here counts only when the line is evaluated.
    krv::ErrorNumber opFehlerNr = krv::kErrNone;
    int opFehlerArt = 0;
    std::string opFehlerText;
    char op = 0;
    bool zuweisung = false;  // a plain "=", not "+=" and the like
    std::size_t ausdruckPos = 0;
    // For the lines a file keeps: the expression's value and unit when it
    // reads no table (numbers and functions of numbers only). Every
    // evaluation would give the same, so it is taken instead.
    bool konstant = false;
    double konstantWert = 0.0;
    short konstantEinheit = 4;
    // For the other expressions of kept lines: the expression read once,
    // run at each evaluation instead of walking the text.
    std::shared_ptr<const ausdruck::Programm> programm;
};

// A file's lines with the parsed form of each assignment line ("Parameter
// Zuweisung" and "Zeile Testausgabe"); formen[i] is null for other lines.
// definitionen[i] holds the form of a "Parameter Definition" line.
struct GeleseneZeilen {
    std::vector<std::string> zeilen;
    std::vector<std::unique_ptr<const ZuweisungsForm>> formen;
    std::vector<std::unique_ptr<const DefinitionsForm>> definitionen;

    // The form of line i when that line's text is zeile; null otherwise
    // (the caller then reads the line itself). A caller that passes the
    // kept line itself needs no compare.
    const ZuweisungsForm* Form(std::size_t i, const std::string& zeile) const
    {
        if (i >= formen.size() || !formen[i] || (&zeilen[i] != &zeile && zeilen[i] != zeile))
            return nullptr;
        return formen[i].get();
    }
    // The definition form of line i when that line's text is zeile; null
    // otherwise.
    const DefinitionsForm* Definition(std::size_t i, const std::string& zeile) const
    {
        if (i >= definitionen.size() || !definitionen[i] || zeilen[i] != zeile)
            return nullptr;
        return definitionen[i].get();
    }
    // The definition form of line i without looking at the text, for a
    // caller that holds the text of that line as it was read.
    const DefinitionsForm* Definition(std::size_t i) const
    {
        return i < definitionen.size() ? definitionen[i].get() : nullptr;
    }
};

// Builds the forms for the lines (taken over).
std::shared_ptr<const GeleseneZeilen> ZeilenMitFormen(std::vector<std::string> zeilen);

}  // namespace krv
