// The numbers of the bar listing and the bar's BG data read exactly as the
// format function writes them: whole tenths (taken by digits) and every
// other value, numbers of any sign and size.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "jobs/ZahlText.h"
#include "platform/Text.h"

namespace {

TEST(ZahlTextTest, TenthsReadAsTheFormatFunctionWritesThem)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 1.0, -1.0, 1450.0, 905.0, 2091.9, -2091.9, 6000.0, 90.0, 0.1, 2.3, 99.9,
                             // Halves of a tenth and values close to them: rounded by their exact value.
                             0.05, 0.15, 0.25, 0.35, 0.45, -0.05, 99.95, 1.25, 2.675, 1000.05, 0.04999999999999999,
                             // Not whole tenths, tiny values and negatives that round to zero.
                             0.01, -0.01, -0.04, 1.0 / 3.0, 2091.94, 5e-324, -5e-324, 1e-7,
                             // At and beyond the limit of the digits path.
                             99999999999999.9, 1e14, 1e15, -1e15, 123456789012345.6, 1e16, 1e300, -1e300,
                             std::numeric_limits<double>::max(), kInf, -kInf, std::nan("")};
    for (const double v : values) {
        std::string text = "x";
        krv::ZehntelAnhaengen(text, v);
        EXPECT_EQ(text, "x" + krv::Format("%.1f", v)) << v;
        EXPECT_EQ(krv::ZehntelText(v, 7), krv::Format("%7.1f", v)) << v;
    }
    // Every whole tenth over a range of lengths and angles, both signs.
    for (int k = -30000; k <= 30000; k += 7) {
        const double v = k / 10.0;
        std::string text;
        krv::ZehntelAnhaengen(text, v);
        ASSERT_EQ(text, krv::Format("%.1f", v)) << k;
        ASSERT_EQ(krv::ZehntelText(v, 7), krv::Format("%7.1f", v)) << k;
    }
}

TEST(ZahlTextTest, NumbersReadAsFiveDigitsWithZerosInFront)
{
    const int values[] = {0,          1,  7,  42,  999,  1234,  9999,  10000,  12345,   99999,  100000,
                          2147483647, -1, -7, -42, -999, -1234, -9999, -10000, -123456, INT_MIN};
    for (const int v : values) {
        EXPECT_EQ(krv::MitNummer05("STS", v), krv::Format("STS%05d", v)) << v;
        EXPECT_EQ(krv::MitNummer05("", v), krv::Format("%05d", v)) << v;
    }
}

}  // namespace
