#pragma once
// The formula interpreter's evaluation: runs a compiled Program on a value
// stack. Every run ends after one pass over the program's statements; string
// results are bounded by kMaxStringLength (run error 14, "Out of string
// space"), so no script can take all memory.

#include <cstddef>
#include <optional>
#include <vector>

#include "foundation/FormulaProgram.h"

namespace krv::formula {

// The longest string a script may build.
inline constexpr std::size_t kMaxStringLength = 65536;

// Runs prog; locals has one slot per program slot, base holds the variables a
// prefix left (null: none). result is Result.dWert, read and written by the
// script. On failure answers the error with the failing statement's line;
// never throws.
std::optional<RunFailure> Execute(const Program& prog, const Environment* base, std::vector<Value>& locals,
                                  double& result, std::vector<Value>& stack);

}  // namespace krv::formula
