// A formula met again behind a compiled prefix runs on a stack of doubles
// when all its values are numbers; it must answer exactly what the whole
// script (prefix and formula compiled and run as one text) answers, errors
// included.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "foundation/FormulaInterpreter.h"

namespace {

struct Case {
    const char* prefix;  // ends with a line break
    std::string expression;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.expression;
}

struct Outcome {
    bool ok = false;
    double result = 0.0;
    krv::FormulaError error;
};

constexpr double kStart = 42.5;  // Result.dWert before the run

// The whole script: the prefix without its last line break is not reused, so
// prefix and formula compile as one text and run on the general evaluation.
Outcome Whole(const Case& c)
{
    std::string prefix = c.prefix;
    prefix.pop_back();
    krv::FormulaInterpreter interpreter;
    Outcome o;
    o.result = kStart;
    o.ok = interpreter.Run(prefix, "\nResult.dWert = " + c.expression, o.result, o.error);
    return o;
}

Outcome Behind(krv::FormulaInterpreter& interpreter, const krv::FormulaPrefix& prefix, const Case& c)
{
    Outcome o;
    o.result = kStart;
    o.ok = interpreter.RunFormula(prefix, c.expression, o.result, o.error);
    return o;
}

std::string Nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "a + (";
    s += "b";
    s.append(static_cast<std::size_t>(depth), ')');
    return s;
}

class FormulaNumericTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormulaNumericTest, AnswersAsTheWholeScript)
{
    const Case& c = GetParam();
    const Outcome expected = Whole(c);
    krv::FormulaInterpreter interpreter;
    const krv::FormulaPrefix prefix = krv::FormulaPrefix::Prepare(c.prefix);
    // The first run compiles the formula, the second finds it again.
    for (int run = 0; run < 2; ++run) {
        const Outcome got = Behind(interpreter, prefix, c);
        EXPECT_EQ(got.ok, expected.ok) << c.expression << " run " << run;
        EXPECT_EQ(std::memcmp(&got.result, &expected.result, sizeof(double)), 0)
            << c.expression << " run " << run << ": " << got.result << " vs " << expected.result;
        EXPECT_EQ(got.error.kind, expected.error.kind) << c.expression;
        EXPECT_EQ(got.error.number, expected.error.number) << c.expression;
        EXPECT_EQ(got.error.description, expected.error.description) << c.expression;
        EXPECT_EQ(got.error.line, expected.error.line) << c.expression;
        EXPECT_EQ(got.error.lineText, expected.error.lineText) << c.expression;
    }
}

const char* const kAB = "a = 2.5\nb = 3\nc = -0.75\n";

INSTANTIATE_TEST_SUITE_P(Formulas, FormulaNumericTest,
                         ::testing::Values(
                             // Numbers all through.
                             Case{kAB, "a * b + 1"}, Case{kAB, "(a * 2 - b) / 3"}, Case{kAB, "-a ^ 2 + 2 ^ -1"},
                             Case{kAB, "Sqr(Abs(c)) + b * a"}, Case{kAB, "Sin(a / 57.29577951308232) * b"},
                             Case{kAB, "Cos(a) + Tan(b) - Atn(c) + Exp(1) + Log(a)"},
                             Case{kAB, "Fix(c) + Int(c) + Sgn(c) + CDbl(a) + CLng(a) + CInt(-a)"},
                             Case{kAB, "Round(a / 3, 2) + Round(b * c) + Round(c, 0)"}, Case{kAB, "Result.dWert + a"},
                             Case{kAB, "a - b - 12.75 + c * 0.5"}, Case{kAB, Nested(20)},
                             // Failures, each with the whole script's error and result.
                             Case{kAB, "a / (b - 3)"}, Case{kAB, "a ^ 5000"}, Case{kAB, "a * 1E308 * 10"},
                             Case{kAB, "Sqr(c)"}, Case{kAB, "Log(b - 3)"}, Case{kAB, "Round(a, -1)"},
                             Case{kAB, "Round(a, 3000000000)"}, Case{kAB, "CInt(a * 100000)"},
                             Case{kAB, "CLng(b * 1E10)"}, Case{kAB, "Exp(a * 1000)"}, Case{kAB, "(a + 1"},
                             Case{kAB, "Unknown(a)"},
                             // Values that are not numbers, and a stack deeper than the numeric one.
                             Case{"s = \"7\"\nt = \"x\"\n", "s + 1"}, Case{"s = \"7\"\nt = \"x\"\n", "t * 2"},
                             Case{"s = True\n", "s + 1"}, Case{kAB, "z + a"}, Case{kAB, "a = b"}, Case{kAB, "a & b"},
                             Case{kAB, "a Mod b + a \\ 2"}, Case{kAB, Nested(40)},
                             // A prefix that fails to run.
                             Case{"a = 1 / 0\n", "a + 1"}, Case{"x = 1\n", "x + 1: x = 5"}));

// Prefixes of plain assignments (the form of the box files' variable lists),
// which compile without the parser, and texts just short of that form. In
// kPlain a name given twice in another case keeps its first slot and takes the
// last value; "-0.000000" is a negative zero, as the C locale's "%f" writes it.
const char* const kPlain = "Len_1 = 12.500000\nNeg = -3.250000\nZero = -0.000000\nLEN_1 = 7\nAbs = 4\nz0 = 0.1\n";

INSTANTIATE_TEST_SUITE_P(Prefixes, FormulaNumericTest,
                         ::testing::Values(Case{kPlain, "Len_1 + LEN_1 * 2 + Neg"}, Case{kPlain, "z0 - Neg + len_1"},
                                           Case{kPlain, "Zero * -1 + Abs + Abs(Neg)"}, Case{kPlain, "1 / Zero"},
                                           Case{kPlain, "Zero"}, Case{kPlain, "Undeclared + Len_1"},
                                           Case{"x = 1.\nx = .5\n", "x"}, Case{"x = 1\ny = 2\r\n", "x + y"},
                                           Case{"x = 1\nRem = 2\n", "x + Rem"}, Case{"x = 1\nResult = 2\n", "x"},
                                           Case{"Empty = 1\n", "1"}, Case{"x = 1E3\n", "x"}, Case{"x = 1e999\n", "x"},
                                           Case{"x = -\n", "x"}, Case{"x=1\n", "x"}, Case{"x = 1 ' one\n", "x"},
                                           Case{"x = 2 _\n", "3"}, Case{"x = 1\n\ny = 2\n", "x + y"},
                                           Case{"x = - 1\n", "x"}, Case{"x = 00012.50000\n", "x * 4"},
                                           Case{"x = 1\nDim y\n", "x"}, Case{"x_ = 1\n", "x_"}));

}  // namespace
