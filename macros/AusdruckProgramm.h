#pragma once
// A script expression read once into a program: its steps in the order the
// evaluator that walks the text computes them, so that a line a file keeps
// is not taken apart again at every evaluation. Running the program gives
// what the walk gives for the same text and tables: return code, value to
// the bit, unit and the first error record.
//
// A program is never changed after it is built: evaluations on several
// threads may run the same one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ErrorTable.h"
#include "macros/ParameterAusdruck.h"

namespace krv::ausdruck {

class Programm {
public:
    // Reads the expression that starts at pos at the outer level; a fault
    // the text gives on its own becomes the program's last step.
    static std::shared_ptr<const Programm> Uebersetzen(std::string_view text, std::size_t pos);

    // Runs the program as Auswerten runs the walk at the outer level:
    // wert.einheit is the expected unit on entry, value and unit of the result
    // on exit. 0 on success, 1 with the error record filled (zeile as its
    // fourth text).
    int Ausfuehren(Wert& wert, const ParameterTabellen& tabellen, const std::string& zeile,
                   CHWQFehlerInfo& fehler) const;

    enum class Art : std::uint8_t {
        Zahl,          // pushes zahl (sign and snapping already applied)
        Tabelle,       // pushes table slot's entry index (plus the "B" offset)
        Abschluss,     // sign, snapping and unit check of a bracket or function operand
        Funktion,      // replaces the argument by the function's value
        Binaer,        // combines the two top values
        Frage,         // the "?" branch is on top: its unit is the next expected one
        Wahl,          // replaces condition, "?" and ":" branch by the chosen branch
        RahmenAnfang,  // enters a sub-expression with its expected unit
        RahmenEnde,    // leaves it
        Fehler         // the fault the text gives at this point
    };
    // Where a sub-expression's expected unit comes from.
    enum class Quelle : std::uint8_t { Fest, Erwartet, Rechts };

    struct Schritt {
        Art art;
        std::uint8_t code = 0;  // operator, function, slot or unit source
        bool negativ = false;
        bool b = false;     // a "B" reference: the offset is added
        short einheit = 0;  // a fixed expected unit
        double zahl = 0.0;
        long long index = 0;
    };

private:
    friend class Uebersetzer;

    // Most programs are an operand followed by operand-operator pairs, each
    // operator taking what went before as its left operand ("B3 / 2 - 1"):
    // those run without the stacks.
    enum class Kurz : std::uint8_t { Nein, Kette };
    int KurzAusfuehren(Wert& wert, const ParameterTabellen& tabellen, const std::string& zeile,
                       CHWQFehlerInfo& fehler) const;
    int StapelAusfuehren(Wert& wert, const ParameterTabellen& tabellen, const std::string& zeile,
                         CHWQFehlerInfo& fehler) const;

    std::vector<Schritt> m_schritte;
    Kurz m_kurz = Kurz::Nein;
    std::size_t m_maxWerte = 0;
    std::size_t m_maxRahmen = 0;
    // The fault of the last step (when it is one).
    krv::ErrorNumber m_fehlerNr = krv::kErrNone;
    int m_fehlerArt = 0;
    std::string m_fehlerText2, m_fehlerText3;
};

}  // namespace krv::ausdruck
