/*
 * Checks that number text is accepted only as a whole, blanks around it aside, and that a failed
 * read gives an empty optional instead of a partial value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/NumberText.h"

namespace {

TEST(NumberText, TakesOnlyAWholeFiniteNumber)
{
    const struct {
        const char* text;
        double value;
    } numbers[] = {{"0", 0.0},       {"-0", -0.0},   {"+7", 7.0},       {"  12.5\t", 12.5},
                   {".5", 0.5},      {"-3.", -3.0},  {"1e3", 1000.0},   {"1.5E-3", 0.0015},
                   {"1e308", 1e308}, {"-1e6", -1e6}, {"6000.0", 6000.0}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.text);
        const auto v = krv::ReadFiniteNumber(n.text);
        // Reading an empty optional is undefined, so a failure here must end the test.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, n.value);
        // 0.0 == -0.0 holds, so only the sign bit tells them apart.
        EXPECT_EQ(std::signbit(*v), std::signbit(n.value));
    }
    for (const char* bad :
         {"",    "  ",  "nan", "NaN",  "-nan", "inf", "-inf", "infinity", "1e400", "-1e400", "14x50",
          "3a5", "abc", "1,5", "0x10", "+-1",  "++1", "-",    "+",        ".",     "1 2",    "12mm"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(krv::ReadFiniteNumber(bad).has_value());
    }
}

TEST(NumberText, WholeNumbersWithinTheIntRange)
{
    EXPECT_EQ(krv::ReadWholeNumber(" 42 "), 42);
    // The int minimum is written as a difference because 2147483648 does not fit an int before the
    // minus applies.
    EXPECT_EQ(krv::ReadWholeNumber("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(krv::ReadWholeNumber("+3"), 3);
    for (const char* bad : {"2147483648", "99999999999", "1.5", "1e3", "", "abc", "7x", "+-3", "nan"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(krv::ReadWholeNumber(bad).has_value());
    }
}

TEST(NumberText, RangeTextNamesKeyValueAndBounds)
{
    const krv::ValueRange range{0.0, 6000.0};
    EXPECT_TRUE(range.Contains(0.0));
    EXPECT_TRUE(range.Contains(6000.0));
    EXPECT_FALSE(range.Contains(-0.001));
    // NaN fails both bound comparisons, so it must count as outside.
    EXPECT_FALSE(range.Contains(std::nan("")));
    EXPECT_EQ(krv::ValueRangeText("OffsetStart", "-5000", range),
              "OffsetStart = -5000 is not a valid value (allowed 0 to 6000)");
}

}  // namespace
