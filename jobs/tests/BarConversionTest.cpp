/*
 * Converts a bar element to its part header and back, and checks both directions.
 * WriteToBgKopfdaten turns the bar's numbers into padded texts, which are compared with literals
 * for one bar and with krv::Format for extreme values. ReadFromBgKopfdaten takes those texts apart
 * again and returns false for a part name or profile type it cannot split. Each test works on its
 * own bars and headers, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include "camdata/BarElement.h"
#include "jobs/BarConversion.h"
#include "jobs/BgKopfdaten.h"
#include "platform/Text.h"

namespace {

// Some of these values do not reach the header unchanged: the length 1234.56 loses a decimal, the
// start angle 45.0 is turned round and the wall detection 5 becomes a plain 1.
CBarElement ExampleBar()
{
    CBarElement bar;
    bar.m_nElementTyp = 2;
    bar.m_strOptimizationNumber = "12";
    bar.m_nDuplexNumber = 3;
    bar.m_Article.Name = "4711";
    bar.m_nFixPosition = 3;
    bar.m_dLength = 1234.56;
    bar.m_strName = "Frame";
    bar.m_strInformation = "left";
    bar.m_strObjectName = "A-100";
    bar.m_strItemName = "P-7";
    bar.m_nReferenceValue = 5;
    bar.m_nIsNumber = 2;
    bar.m_strUniqueID = "U";
    bar.m_strProjectDescription = "PD";
    bar.m_dXYPlaneStart = 45.0;
    bar.m_dXYPlaneEnd = 60.0;
    bar.m_dXZPlaneStart = 90.0;
    bar.m_dXZPlaneEnd = 80.0;
    bar.m_nWallDetection = 5;
    bar.m_nEmptyBar = 0;
    bar.m_nFixedStop = 1;
    bar.m_nUsePresettings = 1;
    return bar;
}

TEST(BarConversion, BarToHeader)
{
    CBarElement bar = ExampleBar();
    CBgKopfdaten h;
    ASSERT_TRUE(WriteToBgKopfdaten(bar, h));
    EXPECT_EQ(h.m_strBgName, "BGE00012.03");
    EXPECT_EQ(h.m_strProfiltyp, "4711.03");
    // The length is right-aligned in eight columns with one decimal: 1234.56 rounds to 1234.6, six
    // characters, so two blanks lead.
    EXPECT_EQ(h.m_strProfillaenge, "  1234.6");
    EXPECT_EQ(h.m_strInfoDaten, "Frame left");
    EXPECT_EQ(h.m_strAuftragsnummer, "A-100");
    EXPECT_EQ(h.m_strPositionsnummer, "P-7");
    EXPECT_EQ(h.m_strSollAnzahl, "005");
    EXPECT_EQ(h.m_strIstAnzahl, "002");
    EXPECT_EQ(h.m_strUniqueID, "U");
    EXPECT_EQ(h.m_strProjectDescription, "PD");
    // The header holds the start angle in plan view as its supplement, 180 - 45 = 135, while the
    // end angle 60 goes over as it is.
    EXPECT_DOUBLE_EQ(h.m_dWinkelAnfangDraufsicht, 135.0);
    EXPECT_DOUBLE_EQ(h.m_dWinkelEndeDraufsicht, 60.0);
    EXPECT_DOUBLE_EQ(h.m_dWinkelAnfangAnsicht, 90.0);
    EXPECT_DOUBLE_EQ(h.m_dWinkelEndeAnsicht, 80.0);
    EXPECT_EQ(h.m_bWallDetection, 1);
    EXPECT_EQ(h.m_nFestanschlag, 1);
    EXPECT_EQ(h.m_nSpannvorgabenBenutzen, 1);
    EXPECT_EQ(h.m_nVorgabenGelesen, 0);  // no presetting groups
    EXPECT_EQ(h.m_strSchnittlage.size(), 4u);
    // The bar's ID does not pad the duplex number, so it ends in .3 where the header's name ends
    // in .03; the two texts are not interchangeable as keys.
    EXPECT_EQ(bar.GetID(), "BGE00012.3");

    // Without a name the information stands alone.
    bar.m_strName.clear();
    // The header is filled a second time, so the old info text must be replaced, and no blank may
    // be left where the name stood.
    WriteToBgKopfdaten(bar, h);
    EXPECT_EQ(h.m_strInfoDaten, "left");
}

// The header's numbered texts are those printf writes, for any number the
// bar may hold: signs, widths exceeded and the ends of the int range.
TEST(BarConversion, HeaderNumbersAsPrintfWritesThem)
{
    const int values[] = {0, 5, -5, 12, -12, 99, 100, 999, 1000, 99999, 100000, -99999, -100000, INT_MAX, INT_MIN};
    for (const int v : values) {
        SCOPED_TRACE(v);
        CBarElement bar = ExampleBar();
        bar.m_strOptimizationNumber = std::to_string(v);
        bar.m_nDuplexNumber = v;
        bar.m_nFixPosition = v;
        bar.m_nReferenceValue = v;
        bar.m_nIsNumber = v;
        CBgKopfdaten h;
        ASSERT_TRUE(WriteToBgKopfdaten(bar, h));
        // Padding with blanks and then replacing them puts the zeros before a minus sign: -5 gives
        // BGE000-5.-5. The counts below use %03d, which puts them after it: -05.
        std::string name = krv::Format("BGE%5d.%2d", v, v);
        std::replace(name.begin(), name.end(), ' ', '0');
        EXPECT_EQ(h.m_strBgName, name);
        EXPECT_EQ(h.m_strProfiltyp, krv::Format("4711.0%1d", v));
        EXPECT_EQ(h.m_strSollAnzahl, krv::Format("%03d", v));
        EXPECT_EQ(h.m_strIstAnzahl, krv::Format("%03d", v));
    }
}

// The header's length is the text printf's "% 8.1f" writes, for lengths of
// any size and sign, ties of the decimal and values that are no number.
TEST(BarConversion, HeaderLengthAsPrintfWritesIt)
{
    // The blank flag keeps a column for the sign even when the width is exceeded, so 123456.7
    // becomes nine characters. 0.25 is an exact tie in binary, whereas 0.15 is stored slightly
    // below its written value, so rounding must work on the stored value. DBL_MAX needs more than
    // 300 characters, far beyond any small fixed buffer.
    const double values[] = {0.0,     -0.0,    0.05,     0.15, 0.25,    -0.25,    0.35,     1234.55,   1234.65,
                             9999.95, 99999.9, 123456.7, -1.0, -999.95, -99999.9, 1e-320,   1e20,      -1e20,
                             1e300,   0.04999, 2.5e-1,   7.45, DBL_MAX, -DBL_MAX, INFINITY, -INFINITY, NAN};
    for (const double v : values) {
        SCOPED_TRACE(v);
        CBarElement bar = ExampleBar();
        bar.m_dLength = v;
        CBgKopfdaten h;
        WriteToBgKopfdaten(bar, h);
        EXPECT_EQ(h.m_strProfillaenge, krv::Format("% 8.1f", v));
    }
    // Many lengths at a thousandth's steps, each near a tie of the decimal.
    for (int i = -20000; i <= 20000; i += 7) {
        // Since 7 and 100 share no factor, every hundredth i is a multiple of 100 and v is then a
        // written tie, as -19.95 for the first i.
        const double v = i / 1000.0 + 0.05;
        CBarElement bar = ExampleBar();
        bar.m_dLength = v;
        CBgKopfdaten h;
        WriteToBgKopfdaten(bar, h);
        ASSERT_EQ(h.m_strProfillaenge, krv::Format("% 8.1f", v)) << v;
    }
}

TEST(BarConversion, HeaderToBarAndBack)
{
    CBarElement source = ExampleBar();
    CBgKopfdaten h;
    WriteToBgKopfdaten(source, h);
    CBarElement bar;
    bar.m_strName = "kept";
    ASSERT_TRUE(ReadFromBgKopfdaten(bar, h));
    EXPECT_EQ(bar.m_nElementTyp, 2);
    EXPECT_EQ(bar.m_strOptimizationNumber, "12");
    EXPECT_EQ(bar.m_nDuplexNumber, 3);
    EXPECT_EQ(bar.m_Article.Name, "4711");
    EXPECT_EQ(bar.m_nFixPosition, 3);
    // Only the header's one decimal comes back, so the length is 1234.6 and not the source's
    // 1234.56.
    EXPECT_NEAR(bar.m_dLength, 1234.6, 1e-9);
    // The name comes back apart from the information.
    EXPECT_EQ(bar.m_strInformation, "left");
    // The name from the header replaces the "kept" set before the read.
    EXPECT_EQ(bar.m_strName, "Frame");
    EXPECT_EQ(bar.m_nReferenceValue, 5);
    EXPECT_EQ(bar.m_nIsNumber, 2);
    EXPECT_DOUBLE_EQ(bar.m_dXYPlaneStart, 45.0);
    EXPECT_DOUBLE_EQ(bar.m_dXYPlaneEnd, 60.0);
    EXPECT_DOUBLE_EQ(bar.m_dXZPlaneStart, 90.0);
    // The source held 5; the header keeps just a flag, so the original value cannot be recovered.
    EXPECT_EQ(bar.m_nWallDetection, 1);
    EXPECT_EQ(bar.m_nUsePresettings, 1);
    EXPECT_EQ(bar.GetID(), "BGE00012.3");

    // A text part's header has no name: its info text is the information
    // and the bar's name stays.
    CBgKopfdaten text;
    // The info text equals the one the example bar wrote, yet here it must stay whole: the text
    // alone does not tell whether it begins with a name.
    text.m_strBgName = "BGS00004.01";
    text.m_strProfiltyp = "815.01";
    text.m_strInfoDaten = "Frame left";
    CBarElement other;
    other.m_strName = "kept";
    ASSERT_TRUE(ReadFromBgKopfdaten(other, text));
    EXPECT_EQ(other.m_strInformation, "Frame left");
    EXPECT_EQ(other.m_strName, "kept");
}

TEST(BarConversion, HeaderThatCannotBeRead)
{
    // Each case breaks one thing: an unknown prefix, a name without its duplex number, a profile
    // type without the number after the point.
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"BGX00012.03", "4711.03"}, {"BGE00012", "4711.03"}, {"BGE00012.03", "4711"}};
    for (const auto& c : cases) {
        CBgKopfdaten h;
        h.m_strBgName = c.name;
        h.m_strProfiltyp = c.type;
        CBarElement bar = ExampleBar();
        EXPECT_FALSE(ReadFromBgKopfdaten(bar, h)) << c.name << " " << c.type;
        EXPECT_EQ(bar.m_Article.Name, "4711");
        EXPECT_EQ(bar.m_strOptimizationNumber, "12");
    }
}

}  // namespace
