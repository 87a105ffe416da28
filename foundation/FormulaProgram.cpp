/*
 * Holds the two name lookups of the formula interpreter: whether a word is reserved, and which
 * built-in function a name stands for. Both ignore ASCII case. The reserved words are found by
 * binary search, the functions by a plain scan of a short table that also carries the allowed
 * argument counts.
 */
#include "foundation/FormulaProgram.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace krv::formula {

// Words the subset does not allow as names (VBScript's keywords), in
// alphabetical order: every name of a script is looked up here.
bool IsReserved(std::string_view w)
{
    // The order matters: binary_search misses words when the table is unsorted, and new entries
    // must be in lower case.
    static constexpr std::string_view kWords[] = {
        "and",      "as",       "boolean",    "byref", "byte",   "byval",      "call", "case",       "class",
        "const",    "currency", "debug",      "dim",   "do",     "double",     "each", "else",       "elseif",
        "empty",    "end",      "endif",      "enum",  "eqv",    "event",      "exit", "false",      "for",
        "function", "get",      "goto",       "if",    "imp",    "implements", "in",   "integer",    "is",
        "let",      "like",     "long",       "loop",  "lset",   "me",         "mod",  "new",        "next",
        "not",      "nothing",  "null",       "on",    "option", "optional",   "or",   "paramarray", "preserve",
        "private",  "public",   "raiseevent", "redim", "rem",    "resume",     "rset", "select",     "set",
        "shared",   "single",   "static",     "stop",  "sub",    "then",       "to",   "true",       "type",
        "typeof",   "until",    "variant",    "wend",  "while",  "with",       "xor"};
    constexpr std::size_t kLongest = 10;  // "implements", "paramarray", "raiseevent"
    // The length test also keeps the copy below inside its buffer; a keyword longer than kLongest
    // needs that constant raised.
    if (w.size() < 2 || w.size() > kLongest)
        return false;
    char lower[kLongest];
    for (std::size_t i = 0; i < w.size(); ++i)
        lower[i] = LowerAscii(w[i]);
    // The view carries its length because lower has no terminating zero.
    return std::binary_search(std::begin(kWords), std::end(kWords), std::string_view(lower, w.size()));
}

// Each row gives the lower-case name, the function and its least and greatest argument count;
// round takes one or two.
const FnInfo kFunctions[] = {
    {"abs", Fn::Abs, 1, 1},   {"atn", Fn::Atn, 1, 1},   {"cos", Fn::Cos, 1, 1},   {"exp", Fn::Exp, 1, 1},
    {"fix", Fn::Fix, 1, 1},   {"int", Fn::Int, 1, 1},   {"log", Fn::Log, 1, 1},   {"round", Fn::Round, 1, 2},
    {"sgn", Fn::Sgn, 1, 1},   {"sin", Fn::Sin, 1, 1},   {"sqr", Fn::Sqr, 1, 1},   {"tan", Fn::Tan, 1, 1},
    {"cdbl", Fn::CDbl, 1, 1}, {"cint", Fn::CInt, 1, 1}, {"clng", Fn::CLng, 1, 1},
};

// The result points into the static table, so it stays valid and nobody frees it.
const FnInfo* FindFunction(std::string_view name)
{
    for (const FnInfo& f : kFunctions)
        if (EqualNoCase(name, f.name))
            return &f;
    return nullptr;
}

}  // namespace krv::formula
