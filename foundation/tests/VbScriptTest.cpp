/*
 * Runs formulas through CVbScript and checks value, error number, error line and error text. An
 * expression is evaluated as the assignment "Result.dWert = ..." placed behind a prefix of script
 * lines, given either as text or as a handle from PreparePrefix; both ways must agree. Two tables
 * cover the language itself, and the later tests cover host texts, reuse of compiled prefixes and
 * formulas, size limits and threads. FormulaCache and the host link are shared by the whole
 * process, so tests that count entries clear the cache first and the host fixture takes its link
 * out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FormulaCache.h"
#include "foundation/FormulaInterpreter.h"
#include "foundation/HostLink.h"
#include "foundation/VbScript.h"

namespace {

using Kind = krv::FormulaError::Kind;

// One formula that must succeed. The prefix may be null, which counts as no prefix; otherwise it
// needs its own line end, because the formula is appended directly.
struct Ok {
    const char* prefix;
    const char* expression;
    double expected;
};

class FormulaValueTest : public ::testing::TestWithParam<Ok> {};

TEST_P(FormulaValueTest, Evaluates)
{
    const Ok& c = GetParam();
    CVbScript script;
    // A start value that no table row expects, so a call that reports success without writing the
    // result is noticed.
    double v = -12345.0;
    ASSERT_TRUE(script.EvaluateExpression(v, c.expression, c.prefix))
        << c.expression << ": " << script.GetErrorDescription();
    EXPECT_NEAR(v, c.expected, 1e-12) << c.expression;
    EXPECT_FALSE(script.HasError());
    // Behind the prefix prepared once, the same answer.
    const krv::FormulaPrefix prepared = CVbScript::PreparePrefix(c.prefix ? c.prefix : "");
    ASSERT_TRUE(prepared.IsPrepared());
    double p = -12345.0;
    ASSERT_TRUE(script.EvaluateExpression(p, c.expression, prepared)) << c.expression;
    // Exact comparison on purpose: both ways must do the same arithmetic, while the table value
    // above may differ by rounding.
    EXPECT_EQ(p, v) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(
    VbScriptTest, FormulaValueTest,
    ::testing::Values(
        Ok{nullptr, "2*3+1", 7}, Ok{"a = 4\n", "a/2", 2}, Ok{"", "1.5E3 / 3", 500}, Ok{"", ".5 * 4", 2},
        // Precedence: ^ above unary minus, then * /, \, Mod, + -.
        Ok{"", "-2^2", -4}, Ok{"", "2^3^2", 64}, Ok{"", "2^-1", 0.5}, Ok{"", "2 + 3 * 4", 14}, Ok{"", "10 - 4 - 3", 3},
        Ok{"", "2 * 3 \\ 4", 1}, Ok{"", "7 \\ 2 * 2", 1}, Ok{"", "10 Mod 4 \\ 2", 0}, Ok{"", "1 + 5 Mod 3", 3},
        Ok{"", "-3 * -2", 6},
        // \ and Mod round their operands half to even first.
        Ok{"", "7 \\ 2", 3}, Ok{"", "7.5 \\ 2", 4}, Ok{"", "6.5 \\ 2", 3}, Ok{"", "-7 \\ 2", -3}, Ok{"", "7 Mod 3", 1},
        Ok{"", "-7 Mod 3", -1}, Ok{"", "5.5 Mod 3", 0},
        // Comparisons give True = -1; logical operators are bitwise on numbers.
        Ok{"", "1 < 2", -1}, Ok{"", "1 > 2", 0}, Ok{"", "(1 = 1) + 1", 0}, Ok{"", "3 >= 3", -1}, Ok{"", "2 <> 2", 0},
        Ok{"", "Not 0", -1}, Ok{"", "Not 5", -6}, Ok{"", "5 And 3", 1}, Ok{"", "5 Or 3", 7}, Ok{"", "5 Xor 3", 6},
        Ok{"", "True And False", 0}, Ok{"", "Not 1 = 2", -1}, Ok{"", "1 < 2 And 2 < 3", -1},
        Ok{"", "True Eqv True", -1}, Ok{"", "False Imp False", -1},
        // Functions.
        Ok{"", "Abs(-3)", 3}, Ok{"", "Sqr(16)", 4}, Ok{"", "Int(-2.5)", -3}, Ok{"", "Fix(-2.5)", -2},
        Ok{"", "Round(2.5)", 2}, Ok{"", "Round(3.5)", 4}, Ok{"", "Round(-2.5)", -2}, Ok{"", "Round(1.2345, 2)", 1.23},
        Ok{"", "Sgn(-7)", -1}, Ok{"", "CInt(2.5)", 2}, Ok{"", "CLng(-3.5)", -4}, Ok{"", "CDbl(\"1.5\")", 1.5},
        Ok{"", "Atn(1) * 4", 3.141592653589793}, Ok{"", "Exp(0)", 1}, Ok{"", "Log(Exp(2))", 2}, Ok{"", "cos(0)", 1},
        Ok{"", "Sin(0) + Tan(0)", 0}, Ok{"", "ABS(-1)", 1}, Ok{"", "Abs(-2): Abs(1)", 2},
        // Names, statements, comments, line forms.
        Ok{"Spindelversatz_X = 12.500000\n", "SPINDELVERSATZ_x + 1", 13.5},
        Ok{"result.DWERT = 7\n", "Result.dWert * 2", 14}, Ok{"Option Explicit\nDim x\nx = 2.000000000\n", "x * 3", 6},
        Ok{"Option Explicit\nx = 1\nDim x\n", "x", 1},  // declarations count for the whole script
        Ok{"a = 1: b = 2\n", "a + b", 3}, Ok{"' machine variables\na = 1 ' one\n", "a", 1},
        Ok{"Rem x\na = 2\n", "a", 2}, Ok{"a = 1 + _\n 2\n", "a", 3}, Ok{"a = 5\r\n", "a", 5}, Ok{"a = 4:", "a/2", 2},
        Ok{"x = -300.000000\n", "x", -300}, Ok{"Abs = 3\n", "Abs + Abs(-1)", 4},
        // Strings and Empty.
        Ok{"", "\"1\" & \"2\"", 12}, Ok{"", "\"2\" + 3", 5}, Ok{"", "1.5 & \"\"", 1.5},
        Ok{"", "\"a\"\"b\" = \"a\"\"b\"", -1}, Ok{"", "1&2", 12}, Ok{"", "unknown + 1", 1}, Ok{"", "Empty", 0}));

// One formula that must fail. The number is what CVbScript reports; the kind tells whether parsing
// or running failed and is checked on the interpreter directly.
struct Bad {
    const char* prefix;
    const char* expression;
    Kind kind;
    int number;
};

class FormulaErrorTest : public ::testing::TestWithParam<Bad> {};

TEST_P(FormulaErrorTest, Fails)
{
    const Bad& c = GetParam();
    CVbScript script;
    double v = 42.0;
    EXPECT_FALSE(script.EvaluateExpression(v, c.expression, c.prefix)) << c.expression;
    // A failed evaluation must leave the caller's variable as it was.
    EXPECT_EQ(v, 42.0);
    EXPECT_TRUE(script.HasError());
    EXPECT_EQ(script.GetErrorNumber(), c.number) << c.expression << ": " << script.GetErrorDescription();
    EXPECT_FALSE(script.GetErrorDescription().empty());
    // Kept aside because the next evaluation on the same object overwrites the error state.
    const int line = script.GetErrorLine();
    const std::string lineText = script.GetErrorLineText();
    // Behind the prefix prepared once, the same error at the same line.
    double p = 42.0;
    EXPECT_FALSE(script.EvaluateExpression(p, c.expression, CVbScript::PreparePrefix(c.prefix ? c.prefix : "")));
    EXPECT_EQ(p, 42.0);
    EXPECT_EQ(script.GetErrorNumber(), c.number) << c.expression;
    EXPECT_EQ(script.GetErrorLine(), line) << c.expression;
    EXPECT_EQ(script.GetErrorLineText(), lineText) << c.expression;
    krv::FormulaInterpreter interpreter;
    krv::FormulaError error;
    double r = 0;
    // Builds by hand the same text that EvaluateExpression runs, prefix first and then the
    // assignment, so the kind belongs to the same failure as the number above.
    interpreter.Run(c.prefix ? c.prefix : "", std::string("Result.dWert = ") + c.expression, r, error);
    EXPECT_EQ(error.kind, c.kind) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(
    VbScriptTest, FormulaErrorTest,
    ::testing::Values(
        Bad{"", "2 +", Kind::Parse, 1002}, Bad{"a = 4", "a/2", Kind::Parse, 1025}, Bad{"", "(((1)", Kind::Parse, 1006},
        Bad{"", "If 1 Then 2", Kind::Parse, 1002}, Bad{"Set x = Nothing\n", "1", Kind::Parse, 1024},
        Bad{"On Error Resume Next\n", "1/0", Kind::Parse, 1024}, Bad{"Dim x\nDim x\n", "1", Kind::Parse, 1041},
        Bad{"a = 1\nOption Explicit\n", "a", Kind::Parse, 1024}, Bad{"", "\"abc", Kind::Parse, 1033},
        Bad{"", "1 # 2", Kind::Parse, 1032}, Bad{"", "&H10", Kind::Parse, 1032}, Bad{"", "1e", Kind::Parse, 1002},
        Bad{"", "1 Is 2", Kind::Parse, 1002}, Bad{"Dim a(3)\n", "1", Kind::Parse, 1025},
        Bad{"", "1: CreateObject(\"x\").Run(\"y\")", Kind::Parse, 1025}, Bad{"", "1/0", Kind::Run, 11},
        Bad{"", "5 \\ 0", Kind::Run, 11}, Bad{"", "5 Mod 0.4", Kind::Run, 11}, Bad{"", "Sqr(-1)", Kind::Run, 5},
        Bad{"", "Log(0)", Kind::Run, 5}, Bad{"", "Log(-1)", Kind::Run, 5}, Bad{"", "(-8)^(1/3)", Kind::Run, 5},
        Bad{"", "Exp(1000)", Kind::Run, 6}, Bad{"", "10^400", Kind::Run, 6}, Bad{"", "1e308 * 10", Kind::Run, 6},
        Bad{"", "CInt(40000)", Kind::Run, 6}, Bad{"", "CLng(3e9)", Kind::Run, 6}, Bad{"", "3e9 \\ 2", Kind::Run, 6},
        Bad{"", "Round(1.5, -1)", Kind::Run, 5}, Bad{"Option Explicit\n", "y + 1", Kind::Run, 500},
        Bad{"Option Explicit\nDim x\n", "x + y", Kind::Run, 500}, Bad{"Option Explicit\n", "1: z = 2", Kind::Run, 500},
        Bad{"", "CreateObject(\"WScript.Shell\")", Kind::Run, 13}, Bad{"", "\"abc\" + 1", Kind::Run, 13},
        Bad{"", "True & \"\"", Kind::Run, 13}, Bad{"", "x.y", Kind::Run, 424}, Bad{"", "Result.foo", Kind::Run, 438},
        Bad{"", "Result", Kind::Run, 438}, Bad{"", "1: Result = 2", Kind::Run, 501},
        Bad{"", "Abs(1, 2)", Kind::Run, 450}, Bad{"a = 1/0\n", "1", Kind::Run, 11},
        Bad{"a = \n", "1", Kind::Parse, 1002}));

// Keywords are no names in any case; names that only begin or end like one,
// or are longer than every keyword, are names.
TEST(VbScriptTest, KeywordsAreRefusedAsNamesAndTheirNeighboursAreNot)
{
    // The formula itself is just 1, so the failure can only come from the assignment in the
    // prefix.
    for (const char* word : {"xor", "XOR", "Implements", "paramArray", "RaiseEvent", "And", "aS", "wend", "byref",
                             "TypeOf", "variant", "currency"}) {
        CVbScript script;
        double v = 42.0;
        EXPECT_FALSE(script.EvaluateExpression(v, "1", std::string(word) + " = 1\n")) << word;
        EXPECT_EQ(script.GetErrorNumber(), 1024) << word;
    }
    // Includes words one letter longer or shorter than a keyword and keywords with something added
    // in front or behind, so a lookup that compares only a part of the word would fail here.
    for (const char* name : {"xors", "ax", "a", "implementsx", "paramarray1", "RaiseEvents", "x_and", "Variants",
                             "implementation", "asx"}) {
        CVbScript script;
        double v = 0.0;
        const std::string prefix = std::string(name) + " = 1\n";
        ASSERT_TRUE(script.EvaluateExpression(v, std::string(name) + " + 1", prefix))
            << name << ": " << script.GetErrorDescription();
        EXPECT_EQ(v, 2.0) << name;
    }
}

// Host texts for the error source.
class TextLink : public krv::HostLink {
public:
    krv::IHostWindow* ManagerWindow() override { return nullptr; }
    krv::IHostWindow* MainWindow() override { return nullptr; }
    std::string LoadText(unsigned id) override { return "T" + std::to_string(id); }
};

// The link is registered as a plain pointer to a member of the fixture. It must be taken out in
// TearDown, before the member is destroyed, and also because later tests expect the built-in error
// text that appears without a host.
class VbScriptHostTest : public ::testing::Test {
protected:
    void SetUp() override { krv::SetHostLink(&link); }
    void TearDown() override { krv::SetHostLink(nullptr); }
    TextLink link;
};

TEST_F(VbScriptHostTest, ErrorSourceIsTheHostTextOfParseOrRunError)
{
    CVbScript script;
    double v = 0;
    // Parse errors ask the host for text 35272, run errors for 35248. The description does not
    // come from the host.
    EXPECT_FALSE(script.EvaluateExpression(v, "2 +"));
    EXPECT_EQ(script.GetErrorSource(), "T35272");
    EXPECT_FALSE(script.EvaluateExpression(v, "1/0"));
    EXPECT_EQ(script.GetErrorSource(), "T35248");
    EXPECT_EQ(script.GetErrorDescription(), "Division by zero");
}

TEST_F(VbScriptHostTest, SecondEvaluationAfterFailureClearsTheErrorFlag)
{
    CVbScript script;
    double v = 1;
    // The same object is used on purpose: the flag of the first call must not survive a later
    // success.
    EXPECT_FALSE(script.EvaluateExpression(v, "2 *"));
    EXPECT_TRUE(script.HasError());
    EXPECT_TRUE(script.EvaluateExpression(v, "2*3"));
    EXPECT_FALSE(script.HasError());
    EXPECT_EQ(v, 6);
}

TEST(VbScriptTest, ErrorLineCountsPrefixLinesFromZero)
{
    CVbScript script;
    double v = 0;
    EXPECT_FALSE(script.EvaluateExpression(v, "a/0", "a = 1\nb = 2\r\nc = 3\n"));
    EXPECT_EQ(script.GetErrorLine(), 3);
    EXPECT_EQ(script.GetErrorLineText(), "Result.dWert = a/0");
    // An error inside the prefix is reported with the prefix's own line and text, not those of the
    // formula.
    EXPECT_FALSE(script.EvaluateExpression(v, "1", "a = 1\nb = (2\n"));
    EXPECT_EQ(script.GetErrorLine(), 1);
    EXPECT_EQ(script.GetErrorLineText(), "b = (2");
    EXPECT_FALSE(script.GetErrorSource().empty());  // our own text without a host
}

TEST(VbScriptTest, CachedPrefixGivesTheSameAnswersAsTheWholeScript)
{
    CVbScript script;
    const std::string a = "x = 1.000000\ny = 2.000000\n";
    const std::string b = "x = 10.000000\n";
    double v = 0;
    ASSERT_TRUE(script.EvaluateExpression(v, "x + y", a));
    EXPECT_EQ(v, 3);
    // A body that assigns a prefix variable must not change the cached run.
    ASSERT_TRUE(script.EvaluateExpression(v, "x + 1: x = 100: y = x", a));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(script.EvaluateExpression(v, "x * y", a));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(script.EvaluateExpression(v, "x + y", b));  // y is Empty here
    EXPECT_EQ(v, 10);
    // Going back to the first prefix must bring back both of its variables: 1 - 2 = -1.
    ASSERT_TRUE(script.EvaluateExpression(v, "x - y", a));
    EXPECT_EQ(v, -1);
    // Declarations in the body are checked against the whole text.
    const std::string explicitPrefix = "Option Explicit\nDim a\na = 1\n";
    ASSERT_TRUE(script.EvaluateExpression(v, "a : Dim b", explicitPrefix));
    EXPECT_EQ(v, 1);
    // The first Dim a stands in the prefix, the second in the formula. The clash is found although
    // the two parts are compiled separately, and the failure must not spoil the prefix for the
    // next call.
    EXPECT_FALSE(script.EvaluateExpression(v, "a : Dim a", explicitPrefix));
    EXPECT_EQ(script.GetErrorNumber(), 1041);
    ASSERT_TRUE(script.EvaluateExpression(v, "a * 5", explicitPrefix));
    EXPECT_EQ(v, 5);
    // A prefix whose last line continues into the formula is not cached.
    double w = 77;
    ASSERT_TRUE(script.EvaluateExpression(w, "2", "a = 1 + _\n"));
    EXPECT_EQ(w, 5);  // "a = 1 + Result.dWert = 2": the result keeps its last value
    script.ReleaseEngine();
    ASSERT_TRUE(script.EvaluateExpression(w, "2", "a = 1 + _\n"));
    EXPECT_EQ(w, 0);
}

TEST(VbScriptTest, PreparedPrefixesCanAlternateAndOutliveTheCache)
{
    CVbScript script;
    const krv::FormulaPrefix a = CVbScript::PreparePrefix("x = 1.000000\n");
    const krv::FormulaPrefix b = CVbScript::PreparePrefix("x = 10.000000\n");
    double v = 0;
    // Switching back and forth must restore the right x each time: 1 + 1 = 2 and 10 + 1 = 11.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(script.EvaluateExpression(v, "x + 1", a));
        EXPECT_EQ(v, 2);
        ASSERT_TRUE(script.EvaluateExpression(v, "x + 1", b));
        EXPECT_EQ(v, 11);
    }
    // A prepared prefix stays valid when the shared cache forgets everything.
    krv::formula::FormulaCache::Instance().Clear();
    ASSERT_TRUE(script.EvaluateExpression(v, "x * 3", b));
    EXPECT_EQ(v, 30);
    // An unprepared handle is the empty prefix.
    ASSERT_TRUE(script.EvaluateExpression(v, "x + 1", krv::FormulaPrefix{}));
    EXPECT_EQ(v, 1);
}

TEST(VbScriptTest, PrefixRunErrorIsReportedUnlessTheFormulaDoesNotParse)
{
    CVbScript script;
    double v = 9;
    const char* prefix = "a = 1\nb = a / 0\n";
    EXPECT_FALSE(script.EvaluateExpression(v, "a", prefix));
    EXPECT_EQ(script.GetErrorNumber(), 11);
    EXPECT_EQ(script.GetErrorLine(), 1);
    // Now the formula has a syntax error too, and that one wins. This matches parsing the whole
    // text before running its first line, so an early failure of the prefix must not be returned
    // before the formula is parsed.
    EXPECT_FALSE(script.EvaluateExpression(v, "a +", prefix));
    EXPECT_EQ(script.GetErrorNumber(), 1002);
    EXPECT_EQ(v, 9);
}

TEST(VbScriptTest, DeepNestingAndLongInputEndInErrorsNotCrashes)
{
    CVbScript script;
    double v = 0;
    // Nested parentheses, signs and Not could each cost one level of call stack per character or
    // word, so the depth needs a limit that ends in an error.
    EXPECT_FALSE(script.EvaluateExpression(v, std::string(100000, '(') + "1" + std::string(100000, ')')));
    EXPECT_FALSE(script.EvaluateExpression(v, std::string(100000, '-') + "1"));
    std::string nots;
    for (int i = 0; i < 50000; ++i)
        nots += "Not ";
    EXPECT_FALSE(script.EvaluateExpression(v, nots + "1"));
    // Carets without operands between them are a syntax error; the point is that the long run ends
    // in an ordinary failure.
    EXPECT_FALSE(script.EvaluateExpression(v, "2" + std::string(100000, '^') + "2"));
    std::string nested = "1";
    // The limit must leave room for real nesting: 150 nested calls still work.
    for (int i = 0; i < 150; ++i)
        nested = "Abs(" + nested + ")";
    EXPECT_TRUE(script.EvaluateExpression(v, nested));
    EXPECT_EQ(v, 1);
    std::string sum = "0";
    // A long chain is not deep nesting. 20000 additions must pass, so the depth limit must not
    // count the terms of a sum.
    for (int i = 0; i < 20000; ++i)
        sum += "+1";
    EXPECT_TRUE(script.EvaluateExpression(v, sum));
    EXPECT_EQ(v, 20000);
}

TEST(VbScriptTest, RandomBytesNeverCrash)
{
    // The fixed seed gives the same inputs on each run, so a failing string can be produced again.
    std::mt19937 rng(7);
    // Characters are drawn one at a time; the words in here only raise the share of letters that
    // can form names and keywords.
    const std::string alphabet = "0123456789.+-*/\\^&=<>():,'\"_ \n\rabxyEeNotAndModResult.dWertSqrDim Option Explicit";
    CVbScript script;
    for (int n = 0; n < 3000; ++n) {
        std::string s;
        // Lengths run from 0 to 39, so the empty formula is among the inputs.
        const int len = static_cast<int>(rng() % 40);
        for (int i = 0; i < len; ++i)
            s += alphabet[rng() % alphabet.size()];
        double v = 0;
        // Failing is a proper answer here. What must not happen is success with infinity or NaN,
        // since overflow has to be reported as an error.
        if (script.EvaluateExpression(v, s, "x = 1.5\ny = -2\n")) {
            EXPECT_TRUE(std::isfinite(v)) << s;
        }
    }
}

TEST(VbScriptTest, StringsPastTheBoundAreARunErrorNotAllMemory)
{
    CVbScript script;
    double v = 3;
    // A formula line of a box file that doubles a string 40 times.
    std::string doubling = "1: s = \"ab\"";
    for (int i = 0; i < 40; ++i)
        doubling += ": s = s & s";
    EXPECT_FALSE(script.EvaluateExpression(v, doubling, "a = 1\n"));
    EXPECT_EQ(script.GetErrorNumber(), 14);
    EXPECT_EQ(script.GetErrorDescription(), "Out of string space");
    EXPECT_EQ(script.GetErrorSource(), "The formula cannot be evaluated.");
    EXPECT_EQ(script.GetErrorLine(), 1);
    // The first statement had already set the result to 1, yet the later error keeps it from
    // reaching the caller.
    EXPECT_EQ(v, 3);
    // The same through "+" of two strings in the prefix; up to the bound is fine.
    std::string plus = "s = \"abcd\"\n";
    for (int i = 0; i < 20; ++i)
        plus += "s = s + s\n";
    EXPECT_FALSE(script.EvaluateExpression(v, "1", plus));
    EXPECT_EQ(script.GetErrorNumber(), 14);
    EXPECT_EQ(script.GetErrorLine(), 15);  // 4 << 14 = 65536 still fits
    std::string fits = "s = \"abcd\"\n";
    for (int i = 0; i < 14; ++i)
        fits += "s = s & s\n";
    // The comparison gives True, which is -1, and so -1 * 2 = -2.
    EXPECT_TRUE(script.EvaluateExpression(v, "(s = s) * 2", fits));
    EXPECT_EQ(v, -2);
}

TEST(VbScriptTest, CompiledFormulasAreReusedAcrossHostsAndBounded)
{
    using krv::formula::FormulaCache;
    FormulaCache& cache = FormulaCache::Instance();
    // Other tests in the same process fill the shared cache; without this the exact counts below
    // would depend on the test order.
    cache.Clear();
    const std::string prefix = "a = 2\nb = 3\n";
    double v = 0;
    {
        CVbScript first;
        ASSERT_TRUE(first.EvaluateExpression(v, "a * b", prefix));
        ASSERT_TRUE(first.EvaluateExpression(v, "a * b", prefix));
    }
    // Two evaluations of the same pair leave one entry each, and the entries outlive the host that
    // made them.
    EXPECT_EQ(cache.GetCounts().prefixes, 1u);
    EXPECT_EQ(cache.GetCounts().bodies, 1u);
    // A new host (as every read of a box file makes) finds the compiled forms.
    CVbScript second;
    ASSERT_TRUE(second.EvaluateExpression(v, "a * b", prefix));
    EXPECT_EQ(v, 6);
    // Releasing the engine drops the state of this host, not the shared compiled forms, so the
    // body count stays at 1.
    second.ReleaseEngine();
    ASSERT_TRUE(second.EvaluateExpression(v, "a * b", prefix));
    EXPECT_EQ(cache.GetCounts().bodies, 1u);
    // A formula without a prefix and one behind a prefix that is not reusable.
    ASSERT_TRUE(second.EvaluateExpression(v, "7 - 1"));
    ASSERT_TRUE(second.EvaluateExpression(v, "7 - 1"));
    EXPECT_EQ(v, 6);
    EXPECT_FALSE(second.EvaluateExpression(v, "1 +", "a = 1 + _\n"));
    EXPECT_FALSE(second.EvaluateExpression(v, "1 +", "a = 1 + _\n"));
    EXPECT_EQ(second.GetErrorNumber(), 1002);
    EXPECT_EQ(second.GetErrorLine(), 1);

    // Many formulas and many prefixes stay within the bounds; results do not change.
    for (std::size_t i = 0; i < FormulaCache::kMaxBodies + 100; ++i) {
        ASSERT_TRUE(second.EvaluateExpression(v, "a + " + std::to_string(i), prefix));
        ASSERT_EQ(v, 2.0 + static_cast<double>(i));
    }
    // Known again: each is found as itself among thousands of others.
    for (std::size_t i = FormulaCache::kMaxBodies - 2900; i < FormulaCache::kMaxBodies + 100; ++i) {
        ASSERT_TRUE(second.EvaluateExpression(v, "a + " + std::to_string(i), prefix));
        ASSERT_EQ(v, 2.0 + static_cast<double>(i));
    }
    // The formula text stays the same while the prefix changes, so a body found under the wrong
    // prefix would show an old value.
    for (std::size_t i = 0; i < FormulaCache::kMaxPrefixes + 5; ++i) {
        ASSERT_TRUE(second.EvaluateExpression(v, "a", "a = " + std::to_string(i) + "\n"));
        ASSERT_EQ(v, static_cast<double>(i));
    }
    const FormulaCache::Counts counts = cache.GetCounts();
    EXPECT_LE(counts.bodies, FormulaCache::kMaxBodies);
    EXPECT_LE(counts.prefixes, FormulaCache::kMaxPrefixes);
    EXPECT_LE(counts.bytes, FormulaCache::kMaxBytes);
    // The first prefix may have been dropped by now; the answer has to be 6 whether it is found or
    // compiled again.
    ASSERT_TRUE(second.EvaluateExpression(v, "a * b", prefix));
    EXPECT_EQ(v, 6);
}

TEST(VbScriptTest, HostsOnSeveralThreadsShareTheCompiledFormulas)
{
    krv::formula::FormulaCache::Instance().Clear();
    std::string prefix;
    for (int i = 0; i < 50; ++i)
        prefix += "v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            CVbScript script;
            for (int round = 0; round < 200; ++round) {
                // Steps of 7 reach all 50 variables within 50 rounds, since 7 and 50 share no
                // factor. For t = 1 and round 3, i is 22 and the formula "v22 * 2 + 3" must give
                // 47.
                const int i = (round * 7 + t) % 50;
                double v = 0;
                const std::string formula = "v" + std::to_string(i) + " * 2 + " + std::to_string(round % 5);
                if (!script.EvaluateExpression(v, formula, prefix) || v != i * 2 + round % 5)
                    ++wrong[t];
                // Throws away compiled formulas while other threads may be running them, so an
                // evaluation must keep what it uses alive on its own.
                if (round % 50 == 0)
                    krv::formula::FormulaCache::Instance().ClearBodies();
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    // Read only after all joins; until then each thread writes to its own element.
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
