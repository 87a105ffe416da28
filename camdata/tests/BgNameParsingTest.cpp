/*
 * Builds BG names from type, number and duplex number, and splits them back into those parts. The
 * first test compares FormatBgName with snprintf and then takes the same route through a bar's
 * fields; the second feeds ParseBgName good and bad text and looks at the outputs after a refusal
 * too.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "camdata/XmlBarElement.h"

namespace {

// The name reads as printf's "%s%05ld.%02d" gives it, negative and long
// numbers too.
TEST(BgNameParsing, NamesAsPrintfWritesThem)
{
    const struct {
        int type;
        long number;
        int duplex;
    } cases[] = {
        {1, 7, 1},       {2, 0, 0},      {2, 12345, 99}, {2, 99999, 3}, {1, 123456, 100},       {2, -5, -1},
        {2, -1234, -12}, {1, -12345, 7}, {3, 42, 2},     {0, 1, 2},     {2, LONG_MAX, INT_MAX}, {2, LONG_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        char expected[80];
        std::snprintf(expected, sizeof expected, "%s%05ld.%02d", c.type == 1 ? "BGS" : "BGE", c.number, c.duplex);
        EXPECT_EQ(CBarElement::FormatBgName(c.type, c.number, c.duplex), expected);
    }
    CXmlBarElement bar;
    bar.m_nElementTyp = 1;
    bar.m_strOptimizationNumber = "-42";
    bar.m_nDuplexNumber = 3;
    EXPECT_EQ(bar.GetBgName(), "BGS-0042.03");
    std::string full;
    EXPECT_TRUE(bar.CreateFullBgName(full));
    EXPECT_EQ(full, "BGS-0042.03");
    // Type 4 separates the two calls: GetBgName has no name for it, while CreateFullBgName falls
    // back to BGE.
    bar.m_nElementTyp = 4;
    EXPECT_EQ(bar.GetBgName(), "");
    EXPECT_TRUE(bar.CreateFullBgName(full));
    EXPECT_EQ(full, "BGE-0042.03");
}

TEST(BgNameParsing, SplitsTypeNumberAndDuplex)
{
    struct Case {
        const char* text;
        bool ok;
        int type;
        const char* number;
        int duplex;
    } cases[] = {
        {"C:\\Auftrag\\BGE00012.03", true, 2, "12", 3},
        {"/job/dir/BGS00107.01", true, 1, "107", 1},
        {"BGE00000.02", true, 2, "", 2},
        {"BGX00012.03", false, 0, "", 3},
        {"BGE00012", false, -7, "", -7},
        {"", false, -7, "", -7},
    };
    for (const Case& c : cases) {
        // The -7 shows which outputs a refused text still writes: "BGX00012.03" sets type 0 and
        // duplex 3, a text without a point leaves both alone.
        int type = -7, duplex = -7;
        std::string number;
        EXPECT_EQ(CConvertBarElement::ParseBgName(c.text, type, number, duplex), c.ok) << c.text;
        EXPECT_EQ(type, c.type) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(duplex, c.duplex) << c.text;
    }
}

}  // namespace
