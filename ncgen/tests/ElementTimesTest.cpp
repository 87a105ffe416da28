#include <gtest/gtest.h>

#include "foundation/Vektor.h"
#include "machine/AxisData.h"
#include "ncgen/ElementBase.h"
#include "ncgen/ElementTimes.h"

namespace {

CAxisData Speeds(double x, double y, double z, double a = 0, double b = 0, double c = 0)
{
    CAxisData s;
    s.m_X_RapidFeedSpeed = x;
    s.m_Y_RapidFeedSpeed = y;
    s.m_Z_RapidFeedSpeed = z;
    s.m_A_RapidFeedSpeed = a;
    s.m_B_RapidFeedSpeed = b;
    s.m_C_RapidFeedSpeed = c;
    return s;
}

}  // namespace

TEST(ElementTimes, RapidAndMoveTimes)
{
    double t = -1;
    EXPECT_TRUE(RapidTimeOf(Speeds(60, 60, 120), 1000.0, t));
    EXPECT_DOUBLE_EQ(t, 0.75);
    EXPECT_FALSE(RapidTimeOf(Speeds(0, 0, 0), 1000.0, t));  // no division by zero
    EXPECT_EQ(t, 0.0);

    EXPECT_DOUBLE_EQ(MoveTimeOf(Speeds(60, 60, 60), CVektor(0.05, 100, 0)), 0.1);
    EXPECT_DOUBLE_EQ(MoveTimeOf(Speeds(60, 6, 60), CVektor(-200, 100, 0)), 1.0);
    EXPECT_EQ(MoveTimeOf(Speeds(0, 0, 0), CVektor(100, 100, 100)), 0.0);
    EXPECT_EQ(MoveTimeOf(Speeds(60, 60, 60), CVektor(0.1, -0.1, 0)), 0.0);
}

TEST(ElementTimes, SwivelCountsOnlyAxesSetOnBothSides)
{
    double t = -1;
    CAxisData s = Speeds(0, 0, 0, 10, 20, 30);
    // A is not set in the unit: B (90/20) and C (60/30) count.
    EXPECT_TRUE(SwivelTimeOf(s, CSchwenkwinkel(90, 90, 60), CSchwenkwinkel(9999.9, 0, 0), t));
    EXPECT_DOUBLE_EQ(t, 4.5);
    EXPECT_TRUE(SwivelTimeOf(s, CSchwenkwinkel(), CSchwenkwinkel(0, 0, 0), t));
    EXPECT_EQ(t, 0.0);
    // A zero swivel speed of an axis that has to move: no value.
    EXPECT_FALSE(SwivelTimeOf(Speeds(0, 0, 0, 0, 20, 30), CSchwenkwinkel(10, 0, 0), CSchwenkwinkel(0, 0, 0), t));
    EXPECT_EQ(t, 0.0);
}

TEST(ElementTimes, ListingLinesAndMissingMachine)
{
    EXPECT_EQ(ListingLine(1.234, "Werkzeugwechsel"), "{\\cf2\\tab 1.23}  :  Werkzeugwechsel \\par");
    EXPECT_EQ(ListingLineG00(0.005, "Eilgang"), "{\\cf2\\tab 0.01}  :  G00 Eilgang \\par");
    EXPECT_EQ(ListingLineG01(12.5, "Fr", "Fraeser"), "{\\cf2\\tab 12.50}  :  G01 Fr Fraeser \\par");
    EXPECT_EQ(ListingLineCall(0, "Bohren", "L100", "B1", "Bohrer"),
              "{\\cf2\\tab 0.00}  :  Bohren L100 (B1) mit Bohrer \\par");

    CElementWerkzeugwechsel_Krv tool;
    tool.m_dZeit = 3.0;
    EXPECT_FALSE(tool.WriteListing(nullptr, nullptr));
    EXPECT_EQ(tool.m_dZeit, 0.0);
    CElementKopfschwenken_Krv swivel;
    swivel.m_nAuftrag = 2;
    EXPECT_TRUE(swivel.WriteListing(nullptr, nullptr));
    swivel.m_nAuftrag = 1;
    EXPECT_FALSE(swivel.WriteListing(nullptr, nullptr));
    CElementBase base;
    EXPECT_TRUE(base.WriteListing(nullptr, nullptr));
    EXPECT_EQ(base.GetRapidTime(8, 100.0), 0.0);  // no machine data without a manager
}
