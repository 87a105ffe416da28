#pragma once
// The values the numeric machine variables of "SYSTEM_DATA.TXT" may take.
// The reader checks every variable of this table that the file sets: it must
// be a number (not a text such as "nan" or "abc") within its range; anything
// else is an error naming the file, the variable and its value, never 0 and
// never a clamped value. Lengths and positions are in mm: the bounds are what
// a machine of this kind can physically have (its bed is some metres long),
// with a wide margin.

#include <string_view>

#include "foundation/NumberText.h"

namespace krv {

struct MachineVariableRange {
    std::string_view name;  // with its length, so that a lookup compares no more
    ValueRange range;
};

// The range of the variable of that name, or null for a variable without one
// (texts, and numbers the module does not use).
const ValueRange* FindMachineVariableRange(std::string_view name);

// The versions of the machine-variables file that exist.
inline constexpr ValueRange kSystemDataVersionRange{1.0, 99.99};

}  // namespace krv
