#pragma once
// The formula interpreter's parser: compiles a script into a Program, one
// statement after the other, by recursive descent over VBScript's operator
// precedence (FormulaInterpreter.h lists it). Nesting is bounded, so no input
// exhausts the stack.

#include <string_view>

#include "foundation/FormulaProgram.h"

namespace krv::formula {

// Compiles text (its first line numbered firstLine) into prog, which must be
// empty. With base, the text is a body behind a prefix whose run left base:
// names the body does not assign are read from base. Throws ParseError, and
// NeedWholeText when a body behind base declares names or sets options.
void ParseScript(std::string_view text, int firstLine, Program& prog, const Environment* base);

}  // namespace krv::formula
