#include <gtest/gtest.h>

#include <climits>

#include "ncgen/NcWriter.h"

TEST(NcWriter, LineFeedsBecomeTabCrLfAndOnlyTheFirstLineIsNumbered)
{
    CNcFile file;
    int32_t n = 28;
    EXPECT_TRUE(WriteNcLine(file, n, "%s", "A\nB"));
    EXPECT_EQ(n, 30);
    EXPECT_EQ(file.Bytes(), "N30 A\t\r\nB\t\r\n");

    CNcFile text;
    WriteNcText(text, "X\nY");
    EXPECT_EQ(text.Bytes(), "X\t\r\nY");  // no line end after the last part
}

TEST(NcWriter, NumbersAreCLocalePrintfWith32BitCounter)
{
    CNcFile file;
    int32_t n = INT32_MAX - 2;
    WriteNcLine(file, n, "X=%.3f Y=%.3f Z=%.3f", 1.0005, -0.0004, 2.5);
    EXPECT_EQ(file.Bytes(), "N2147483647 X=1.000 Y=-0.000 Z=2.500\t\r\n");
    WriteNcLine(file, n, "G0");
    EXPECT_EQ(n, INT32_MIN + 1);  // wraps as the controller's 32-bit counter
    EXPECT_NE(file.Bytes().find("N-2147483647 G0\t\r\n"), std::string::npos);
}

TEST(NcWriter, SafeTextFromData)
{
    EXPECT_TRUE(IsSafeNcSubprogramName("POSVICE.CSH"));
    EXPECT_TRUE(IsSafeNcSubprogramName("Makro_12"));
    for (const char* bad : {"", "A B", "A\nB", "..\\X", "A/B", "A;B", "\xE4"})
        EXPECT_FALSE(IsSafeNcSubprogramName(bad)) << bad;
    EXPECT_TRUE(IsSafeNcComment("{ clamps done \xE4 }"));
    EXPECT_TRUE(IsSafeNcComment(""));
    for (const char* bad : {"a\nN2 G0", "a\rb", "a\tb", "\x7F"})
        EXPECT_FALSE(IsSafeNcComment(bad));
}
