/*
 * Pins the order of the machine names, the table names and the range checks of lookups by index.
 */
#include <gtest/gtest.h>

#include "foundation/HeaderConstants.h"
#include "platform/Errors.h"

TEST(HeaderConstantsTest, NamesAndOrder)
{
    const char* erwartet[] = {"NONE", "FJD", "TQS", "TQS_LR", "ZT260", "YRK", "HWQ"};
    for (int i = 0; i < kDbMashineStringAnzahl; ++i)
        EXPECT_EQ(cDbMashineString[i], erwartet[i]);
    EXPECT_EQ(cstrDbSeries, "Series");
    EXPECT_EQ(cstrDbProfile, "Profile");
    EXPECT_EQ(cstrDbContourPolygons, "ContourPolygons");
    EXPECT_EQ(DbFixPosTabelle(4), "ProfileFixPosZT260");
    EXPECT_EQ(DbFixPosTabelle(5), "ProfileFixPosYRK");
    // Seven names end at index 6, so 7 is the first past the end.
    EXPECT_THROW(DbFixPosTabelle(7), krv::RangeError);
    EXPECT_THROW(DbMaschinenName(-1), krv::RangeError);
}
