#pragma once
// The parsed form of one "Parameter Definition" line: what checking a
// parameter against the line needs from the line's text, read ahead. Script
// files build it once when they are read and keep it next to their lines; a
// check then compares the parameter with these values and goes to the text
// only for a line that does not pass.
//
// A form is never changed after it is built: evaluations on several threads
// may read the same one.

#include <array>
#include <cstddef>
#include <string_view>

namespace krv {

struct DefinitionsForm {
    // Reads the line.
    static DefinitionsForm Lesen(std::string_view zeile);

    // What the source field gives after one of its letters: the kind letter
    // ('A' or 'V'; '\0' when the letter is missing, the field ends too early
    // or another kind follows) and the index read after the kind.
    struct Quellstelle {
        char art = '\0';
        int index = 0;
    };
    // The family of the source field's first letter.
    enum class Quelle : unsigned char { Leer, R, BSW, HL, XYZ };

    // False when the line fails the check whatever the parameter holds (a
    // missing field, an unknown axis, an unknown source letter): the check
    // then reads the text to find the error.
    bool ohneFehler = false;
    std::size_t nameAnfang = 0, nameLaenge = 0;   // the name field
    int achse = -1;                               // axis code of the axis field (-1: none)
    int einheit = 0;                              // the unit field as a number
    bool mitMinimum = false, mitMaximum = false;  // the range fields are not empty
    double minimum = 0.0;
    double maximum = 0.0;
    Quelle quelle = Quelle::Leer;
    Quellstelle r;  // an "R" source: the letter is the field's first
    // The first place of each letter a side or axis may ask for, in the
    // order of kBuchstaben.
    static constexpr std::string_view kBuchstaben = "XYZBSWHL";
    std::array<Quellstelle, kBuchstaben.size()> buchstaben{};

    // The place of letter c (one of kBuchstaben).
    const Quellstelle& Stelle(char c) const
    {
        static constexpr Quellstelle kKeine{};
        const std::size_t i = kBuchstaben.find(c);
        return i < buchstaben.size() ? buchstaben[i] : kKeine;
    }
};

}  // namespace krv
