#pragma once
// The parsed form of one "Parameter Definition" line: where its colon fields
// start and the numbers its axis, unit, minimum and maximum fields give.
// Everything here follows from the line's text alone, so script files build
// it once when they are read and keep it next to their lines; checking a
// parameter against the line then skips the splitting and the number reading.
//
// A form is never changed after it is built: evaluations on several threads
// may read the same one.

#include <array>
#include <cstddef>
#include <string_view>

namespace krv {

struct DefinitionsForm {
    static constexpr std::size_t npos = std::string_view::npos;

    // Reads the line; the fields after the first missing colon stay npos.
    static DefinitionsForm Lesen(std::string_view zeile);

    // The offsets of the first seven colons (npos: the line has no more).
    std::array<std::size_t, 7> doppelpunkt{npos, npos, npos, npos, npos, npos, npos};
    int achse = -1;        // axis code of the axis field (-1: none)
    int einheit = 0;       // the unit field as a number
    double minimum = 0.0;  // the minimum field as a number (when not empty)
    double maximum = 0.0;  // the maximum field as a number (when not empty)
};

}  // namespace krv
