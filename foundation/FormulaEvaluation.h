#pragma once
// The formula interpreter's evaluation: runs a compiled Program on a value
// stack. Every run ends after one pass over the program's statements; string
// results are bounded by kMaxStringLength (run error 14, "Out of string
// space"), so no script can take all memory.

#include <cstddef>
#include <cstdint>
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

// A one-statement program whose every value is a number, in a form that runs
// on a stack of doubles: constants inline, variables of the prefix read by
// index. Built behind one prefix, whose variables the build checked.
struct NumericInstr {
    Op op;
    std::int32_t a = 0;  // LoadBase: slot; Call: function
    std::int32_t b = 0;  // Call: argument count
    double k = 0.0;      // PushNum: the constant
};
struct NumericProgram {
    static constexpr int kMaxDepth = 32;
    std::vector<NumericInstr> code;
};

// The numeric form of prog behind base, or nothing when prog needs values of
// other kinds (strings, locals, logic, comparisons) or a deeper stack.
std::optional<NumericProgram> BuildNumeric(const Program& prog, const Environment* base);

// Runs a numeric program: true with result set as Execute sets it. False when
// the run fails; result is then untouched, and Execute on the program it came
// from reports the failure.
bool ExecuteNumeric(const NumericInstr* code, std::size_t size, const Environment* base, double& result) noexcept;

}  // namespace krv::formula
