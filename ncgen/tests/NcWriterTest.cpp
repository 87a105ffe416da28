/*
 * Checks the NC writer byte for byte, with printf formatting as the reference for numbers. Most
 * tests write into a fresh CNcFile and compare its bytes with krv::Format for the same format text
 * and value, so a difference in rounding, padding or sign shows up. Lines from WriteNcLine also
 * carry a number, which the caller holds and the writer raises by two before printing it. The
 * random values come from fixed seeds, so a failing value turns up again on the next run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "platform/Text.h"

#include "ncgen/NcWriter.h"

namespace {

// Each value in each format gives the bytes of the C library's printf.
void ExpectPrintfBytes(const std::vector<double>& values, std::span<const NcFormat<double>> formats)
{
    for (double v : values) {
        for (const NcFormat<double>& format : formats) {
            CNcFile file;
            WriteNcFormatted(file, format, v);
            // Comparing text rather than numbers lets NaN and infinity go through the same check,
            // although NaN never equals itself. A mismatch returns from this helper at once.
            ASSERT_EQ(file.Bytes(), krv::Format(format.Text(), v)) << format.Text() << " " << v;
        }
    }
}

}  // namespace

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
    // Two below the top, so that the first line lands exactly on 2147483647 and the next one has
    // to wrap.
    int32_t n = INT32_MAX - 2;
    // The double nearest to 1.0005 lies just below it and prints as 1.000, not 1.001; -0.0004
    // rounds to zero but keeps its sign.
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
    // Comments have looser rules than names: blanks, empty text and the byte E4 pass here but not
    // above. Control characters stay out, since a line feed would make the rest, such as N2 G0, a
    // line of its own.
    EXPECT_TRUE(IsSafeNcComment("{ clamps done \xE4 }"));
    EXPECT_TRUE(IsSafeNcComment(""));
    for (const char* bad : {"a\nN2 G0", "a\rb", "a\tb", "\x7F"})
        EXPECT_FALSE(IsSafeNcComment(bad));
}

TEST(NcWriter, FormattingAgreesWithCLibraryPrintf)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.0005,
                                  0.0015,
                                  2.0005,
                                  -2.0005,
                                  1e15 + 0.5,
                                  1e20,
                                  -1e300,
                                  123.4565,
                                  0.1,
                                  1234.5678,
                                  1e-9,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity()};
    // With four decimals about one value in ten ends in 5, right beside a tie for %.3f; every
    // second value gets a further 5 in the fifth place.
    for (int i = 0; i < 2000; ++i)
        values.push_back(std::round(wide(random) * 1e4) / 1e4 + (i % 2 ? 0.00005 : 0.0));
    const NcFormat<double> formats[] = {"X=%.3f", "%.2f", "%.1lf", "R=%f", "%.0f", "%5.2lf"};
    for (double v : values) {
        for (const NcFormat<double>& format : formats) {
            CNcFile file;
            int32_t n = 0;
            WriteNcLine(file, n, format, v);
            ASSERT_EQ(file.Bytes(), "N2 " + krv::Format(format.Text(), v) + "\t\r\n") << format.Text() << " " << v;
        }
    }
    // The values also test narrowing: 9223372036854775807 becomes -1 for %d and 4294967295 for %u.
    for (long v : {0L, -1L, 2147483647L, -2147483648L, 9223372036854775807L}) {
        CNcFile file;
        int32_t n = 0;
        WriteNcLine(file, n, "S%ld $M03 %d %u %s %%", v, static_cast<int>(v), static_cast<unsigned>(v), "a\nb");
        // The string part is spelled out by hand because the writer turns its line feed into TAB
        // CR LF, which printf does not do.
        ASSERT_EQ(file.Bytes(), "N2 " +
                                    krv::Format("S%ld $M03 %d %u ", v, static_cast<int>(v), static_cast<unsigned>(v)) +
                                    "a\t\r\nb %\t\r\n");
    }
}

TEST(NcWriter, FixedPointRoundsAsPrintfOverTheWholeRange)
{
    // Random bit patterns (every exponent, subnormals, huge values), values
    // with few binary digits (exact ties such as 0.125 at two decimals) and
    // decimal-looking values just beside a rounding step.
    std::mt19937_64 random(11);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        // The shift leaves 53 bits, which a double holds exactly; the exponent runs from -70 to
        // 19.
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 90) - 70));
        // Eighths between -125000 and 125000. The cast to a signed type must come before the
        // subtraction, or small remainders would wrap to huge unsigned numbers.
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) / 8.0);
        values.push_back(std::nextafter(static_cast<double>(random() % 100000) / 1000.0 + 0.0005, i % 2 ? 1e9 : -1e9));
    }
    // The double for 999999999999.9995 lies slightly above that, so %.3f carries through all the
    // digits to 1000000000000.000.
    values.insert(values.end(), {999999999999.9995, 1e12, -1e12, 4.9e-324, -0.0, 0.5, 1.5, 2.5, -0.5});
    const NcFormat<double> formats[] = {"%.0f", "%.1f",   "%.2f",    "%.3f",  "%.4f",  "%.6f",
                                        "%.7f", "%09.3f", "%-9.2f|", "%+.3f", "% .1f", "%+08.2f"};
    ExpectPrintfBytes(values, formats);
}

TEST(NcWriter, IntegerWidthsPrecisionsAndFlags)
{
    // Corner cases of printf: %.0d prints nothing for 0, leaving just the bar, and in %08.3d the
    // precision switches off zero padding, so 7 gives five blanks and 007.
    const NcFormat<int> formats[] = {"%d", "G%02d", "%.2d", "%5d|", "%-5d|", "%+d", "% d", "%08.3d", "%.0d|", "%u"};
    for (int v : {0, 1, -1, 7, -7, 17, 123, -1234, 99999, INT_MAX, INT_MIN}) {
        for (const NcFormat<int>& format : formats) {
            CNcFile file;
            WriteNcFormatted(file, format, v);
            ASSERT_EQ(file.Bytes(), krv::Format(format.Text(), v)) << format.Text() << " " << v;
        }
    }
    for (long v : {0L, -1L, LONG_MAX, LONG_MIN}) {
        CNcFile file;
        // LONG_MIN has 19 digits and a sign, which fill the width of 20 exactly, while LONG_MAX
        // gets one leading zero.
        WriteNcFormatted(file, "%ld %020ld %lu", v, v, static_cast<unsigned long>(v));
        ASSERT_EQ(file.Bytes(), krv::Format("%ld %020ld %lu", v, v, static_cast<unsigned long>(v))) << v;
    }
    // Literal text keeps "%%" as one '%' and turns line feeds into TAB CR LF.
    CNcFile file;
    WriteNcFormatted(file, "100%% %s%%\n", "R1");
    EXPECT_EQ(file.Bytes(), "100% R1%\t\r\n");
}

TEST(NcWriter, FixedPointEdgesAgreeWithPrintfAtEveryPrecision)
{
    // Exact ties at each precision (k / 2^m has few binary digits), negative
    // zero, the smallest and largest doubles and values one step beside a
    // decimal half, each with every flag the formats accept.
    std::vector<double> values = {-0.0,
                                  0.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  9007199254740993.0,
                                  -1e300,
                                  1e22,
                                  -std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    // Each value is (2k + 1) / 2^m, whose last decimal is a 5 in place m, so it is a tie at m - 1
    // decimals: k = 0 and m = 3 give 0.125, midway between 0.12 and 0.13.
    for (int k = -40; k <= 40; ++k)
        for (int m : {1, 2, 3, 4, 7, 10})
            values.push_back(std::ldexp(static_cast<double>(k) + 0.5, -m + 1));
    for (double d : {0.0005, 0.0015, 2.0005, 1.005, 0.045, 123.4565, 99.995})
        values.insert(values.end(), {std::nextafter(d, 0.0), d, std::nextafter(d, 1e9), -d});
    // The largest double has 309 digits before the point, so %.17f makes 327 characters of it, or
    // 328 with a minus sign.
    const NcFormat<double> formats[] = {"%.0f",  "%.1f",  "%.2f",  "%.3f",    "%.5f",     "%.9f",    "%.12f",
                                        "%.17f", "%+.3f", "% .2f", "%012.3f", "%-12.3f|", "%+09.1f", "%-+10.0f|"};
    ExpectPrintfBytes(values, formats);
}
