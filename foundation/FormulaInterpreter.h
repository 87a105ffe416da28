#pragma once
// Interpreter of the VBScript subset that formulas use.
//
// Formulas come from data files (box files, CAM bar files), so the language is
// deliberately small: it creates no objects, calls nothing outside itself,
// touches no file and has no loops, so every run ends after one pass over the
// text. A script is a sequence of statements separated by line breaks
// (LF, CR LF or CR) or ":".
//
// Statements
//   Option Explicit          only as the first statement; every name must then
//                            be declared with Dim (declarations count for the
//                            whole script, wherever they stand)
//   Dim a, b, c              declares variables (a name declared twice is a
//                            parse error)
//   name = expression        assignment; an unknown name becomes a new variable
//                            unless Option Explicit is in force
//   Result.dWert = expr      assigns the result property
//   f(args)                  a built-in function whose value is discarded
//   ' comment, Rem comment   up to the end of the line
//   A line ending in " _" continues on the next line.
// Names are case-insensitive: a letter followed by letters, digits and "_".
// An unassigned variable is Empty (0 in arithmetic, "" in "&").
//
// Values: numbers (doubles), True (-1) and False (0), Empty, and "strings"
// ("" inside a string is one quote). Number literals: 12, 1.5, .5, 1E-3.
//
// Operators, from the tightest binding to the loosest:
//   ^            power, left-associative; binds tighter than a leading minus,
//                so -2^2 = -4 (its right operand may carry a sign: 2^-1)
//   - +          unary sign
//   * /          / is always a floating division
//   \            integer division, Mod  remainder (sign of the dividend); both
//                round their operands to 32-bit integers first, half to even
//                (as CLng), and truncate the quotient
//   Mod
//   + -          + of two strings joins them
//   &            joins the operands as text
//   = <> < > <= >=   give True (-1) or False (0); two strings compare byte-wise,
//                otherwise the operands compare as numbers
//   Not, And, Or, Xor, Eqv, Imp   (Not binds tightest) logical on True/False,
//                bitwise on 32-bit integers otherwise (operands rounded as CLng)
//
// Functions: Abs, Atn, Cos, Exp, Fix, Int, Log, Round(x [, decimals]) (half to
// even), Sgn, Sin, Sqr, Tan, CDbl, CInt, CLng. A name followed by "(" that is
// not one of these is a run error. A variable may share its name with a
// function; it is then a variable wherever no "(" follows.
//
// Errors (each a FormulaError, never a crash):
//   parse errors: invalid characters, unterminated strings, unbalanced
//     parentheses, unsupported statements or keywords (If, For, Set, On Error,
//     Sub, Class, ...), hex or date literals, nesting deeper than 200 levels;
//   run errors: a string past the length bound, division by zero (also in
//     \ and Mod), Sqr or Log of a number out of range, overflow (an infinite
//     or undefined result), CInt/CLng out of range, a string that is not a
//     number where a number is needed, an undeclared name under Option
//     Explicit, an unknown function, any member other than Result.dWert.
// Error numbers and descriptions follow VBScript's (for example 1025 "Expected
// end of statement", 11 "Division by zero", 500 "Variable is undefined").
// Lines are counted from 0, as the script engine counted them.
//
// Limits: a string longer than 65536 bytes is run error 14 "Out of string
// space"; running out of memory is run error 7 "Out of memory". No exception
// leaves Run.
//
// Speed: the script is prefix + body. When the prefix ends with a line break,
// it is parsed and run once, and each body is parsed once behind it: a run of a
// known prefix and body runs the body's compiled program only (box files put
// hundreds of variable assignments before every formula). The compiled forms
// are kept in a bounded cache shared by all interpreters of the process
// (FormulaCache.h), so they outlive Reset and serve every thread. A body with
// Dim or Option is compiled together with the prefix as one script, so the
// result is always that of the whole script. A body of one statement whose
// values are all numbers also gets a numeric form that runs on a stack of
// doubles; when such a run fails, the general program runs again and reports
// the error as the whole script would.
//
// Phases: FormulaLexer (tokens), FormulaParser (compiles into a Program,
// FormulaProgram.h), FormulaEvaluation (runs a Program).

#include <memory>
#include <string>
#include <string_view>

namespace krv {

namespace formula {
struct CompiledPrefix;
}

// A prefix compiled once, to be handed to many runs: a run behind it neither
// compares nor hashes the prefix's text again (box files put kilobytes of
// variable assignments before every formula). Cheap to copy; the compiled
// form is shared and immutable.
class FormulaPrefix {
public:
    FormulaPrefix() = default;
    // The compiled form of that text, from the shared cache.
    static FormulaPrefix Prepare(std::string_view text);
    bool IsPrepared() const { return static_cast<bool>(m_compiled); }

private:
    friend class FormulaInterpreter;
    std::shared_ptr<const formula::CompiledPrefix> m_compiled;
};

struct FormulaError {
    enum class Kind { None, Parse, Run };
    Kind kind = Kind::None;
    int number = 0;           // VBScript's error number
    std::string description;  // VBScript's description of it
    int line = 0;             // line of the script text, counted from 0
    std::string lineText;     // that line's text
};

class FormulaInterpreter {
public:
    FormulaInterpreter();
    ~FormulaInterpreter();
    FormulaInterpreter(const FormulaInterpreter&) = delete;
    FormulaInterpreter& operator=(const FormulaInterpreter&) = delete;

    // Runs prefix followed directly by body as one script. result is the
    // property Result.dWert: the script reads and writes it. On failure error
    // describes the first error; result keeps what the script assigned before.
    bool Run(std::string_view prefix, std::string_view body, double& result, FormulaError& error);
    // The same behind a prepared prefix (an unprepared one is the empty prefix).
    bool Run(const FormulaPrefix& prefix, std::string_view body, double& result, FormulaError& error);
    // Runs "Result.dWert = " followed by expression, the form a formula host
    // runs, behind the prefix (a string or a FormulaPrefix). A known formula is
    // found by its expression's own text: nothing is copied or joined for it.
    bool RunFormula(std::string_view prefix, std::string_view expression, double& result, FormulaError& error);
    bool RunFormula(const FormulaPrefix& prefix, std::string_view expression, double& result, FormulaError& error);

    // Forgets this interpreter's links to the prefixes it met (the shared
    // cache keeps the compiled forms).
    void Reset();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace krv
