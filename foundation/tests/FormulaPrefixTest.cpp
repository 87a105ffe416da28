// A prefix read on from a shorter plain prefix (the lines after it onto a
// copy of its variables) must leave what reading the whole text leaves:
// the same names in the same slots, values and declarations, and the same
// errors when the lines after it are not plain.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/FormulaCache.h"
#include "foundation/VbScript.h"

namespace {

using krv::formula::CompiledPrefix;
using krv::formula::FormulaCache;

void ExpectSame(const CompiledPrefix& got, const CompiledPrefix& whole, const std::string& text)
{
    SCOPED_TRACE(text);
    EXPECT_EQ(got.text, whole.text);
    EXPECT_EQ(got.reusable, whole.reusable);
    EXPECT_EQ(got.lines, whole.lines);
    EXPECT_EQ(got.plain, whole.plain);
    EXPECT_EQ(got.parseError.has_value(), whole.parseError.has_value());
    EXPECT_EQ(got.runError.has_value(), whole.runError.has_value());
    EXPECT_EQ(got.result, whole.result);
    EXPECT_EQ(got.env.optionExplicit, whole.env.optionExplicit);
    EXPECT_EQ(got.env.declared, whole.env.declared);
    ASSERT_EQ(got.env.names.size(), whole.env.names.size());
    for (const auto& [name, slot] : whole.env.names) {
        const auto found = got.env.names.find(name);
        ASSERT_NE(found, got.env.names.end()) << name;
        EXPECT_EQ(found->second, slot) << name;
    }
    ASSERT_EQ(got.env.values.size(), whole.env.values.size());
    for (std::size_t i = 0; i < whole.env.values.size(); ++i) {
        EXPECT_EQ(got.env.values[i].kind, whole.env.values[i].kind) << i;
        EXPECT_EQ(got.env.values[i].num, whole.env.values[i].num) << i;
        EXPECT_EQ(got.env.values[i].str, whole.env.values[i].str) << i;
    }
}

TEST(FormulaPrefixTest, ReadingOnFromAPlainPrefixLeavesWhatTheWholeTextLeaves)
{
    struct Case {
        const char* base;
        const char* rest;
        bool plain;  // the whole text is read without the parser
    };
    const Case cases[] = {
        {"a = 1\nb = 2.5\n", "c = -3\n", true},
        // A name met before, in other case: its slot keeps, its value changes.
        {"Laenge = 1\nb = 2\n", "LAENGE = 7\nb = -0.5\n", true},
        // Lines after the base the fast path does not take: the parser reads
        // the whole text, the base's lines too.
        {"a = 1\n", "b = a + 1\n", false},
        {"a = 1\n", "Dim b\nb = 2\n", false},
        {"a = 1\n", "c = 1e3\n", false},
        {"a = 1\n", "If = 2\n", false},
        {"a = 1\n", "Result = 2\n", false},
        {"a = 1\n", "b = (\n", false},
        {"a = 1\n", "b = 1 / 0\n", false},
        // Not a whole line at the end: not reusable.
        {"a = 1\n", "b = 2 _\n", false},
        {"a = 1\n", "b = 2", false},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(c.base) + c.rest;
        const std::shared_ptr<const CompiledPrefix> base = CompiledPrefix::Compile(c.base);
        ASSERT_TRUE(base->plain) << c.base;
        const std::shared_ptr<const CompiledPrefix> whole = CompiledPrefix::Compile(text);
        EXPECT_EQ(whole->plain, c.plain) << text;
        ExpectSame(*CompiledPrefix::Compile(text, base.get()), *whole, text);
    }
    // A base that is not plain, or whose text does not begin the text, is
    // not read on from.
    const std::shared_ptr<const CompiledPrefix> parsed = CompiledPrefix::Compile("a = 1 + 1\n");
    ASSERT_FALSE(parsed->plain);
    ExpectSame(*CompiledPrefix::Compile("a = 1 + 1\nb = 2\n", parsed.get()),
               *CompiledPrefix::Compile("a = 1 + 1\nb = 2\n"), "not plain");
    const std::shared_ptr<const CompiledPrefix> other = CompiledPrefix::Compile("x = 1\n");
    ExpectSame(*CompiledPrefix::Compile("a = 1\nb = 2\n", other.get()), *CompiledPrefix::Compile("a = 1\nb = 2\n"),
               "other");
}

TEST(FormulaPrefixTest, ThePreambleOfAFewMoreVariablesAnswersAsItsWholeText)
{
    // The cache reads a longer preamble on from the kept shorter one.
    FormulaCache::Instance().Clear();
    CVbScript script;
    double v = 0;
    const krv::FormulaPrefix machine = CVbScript::PreparePrefix("a = 2.000000\nB = 3.000000\n");
    ASSERT_TRUE(script.EvaluateExpression(v, "a * b", machine));
    EXPECT_EQ(v, 6);
    const krv::FormulaPrefix clamp =
        CVbScript::PreparePrefix("a = 2.000000\nB = 3.000000\nc = 5.000000\nb = 7.000000\n");
    ASSERT_TRUE(script.EvaluateExpression(v, "a * b + c", clamp));
    EXPECT_EQ(v, 19);
    // The shorter one is unchanged by it.
    ASSERT_TRUE(script.EvaluateExpression(v, "a * b", machine));
    EXPECT_EQ(v, 6);
    FormulaCache::Instance().Clear();
}

}  // namespace
