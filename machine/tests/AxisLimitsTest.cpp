// Axis limits and axis speeds.

#include <gtest/gtest.h>

#include "frame/CamXmlData.h"
#include "machine/AxisBoundaries.h"
#include "machine/AxisData.h"
#include "machine/tests/MachineDataTestSupport.h"

namespace {

// Markers for a coordinate (U) and an angle (W) that is not given; the checks skip such values.
constexpr double U = CVektor::kUndefiniert;
constexpr double W = CSchwenkwinkel::kUnset;

// The defaults of the two checks are opposite. Positions are practically unbounded, but the lower
// angle limit starts at 9999.9 and the upper at -9999.9, so no given angle fits between them until
// limits are set.
TEST(AxisLimitsTest, DefaultRecordAdmitsEveryPositionAndNoAngle)
{
    const CAxisBoundaries limits;
    std::string text;
    EXPECT_TRUE(limits.CheckPosition(CVektor(-9999998.0, 5.0e6, 9999999.0), 7, text));
    EXPECT_TRUE(text.empty());
    // One bit per rotation axis, each tested alone so that a pass on one axis cannot hide another;
    // 0x70 below is all three.
    for (int axis : {0x10, 0x20, 0x40}) {
        text.clear();
        EXPECT_FALSE(limits.CheckRotation(CSchwenkwinkel(0.0, 0.0, 0.0), axis, text)) << axis;
        EXPECT_FALSE(text.empty());
    }
    // Unset angles and axes not asked for pass.
    EXPECT_TRUE(limits.CheckRotation(CSchwenkwinkel(W, W, W), 0x70, text));
    // With mask 0 the same angles pass, as no axis is looked at.
    EXPECT_TRUE(limits.CheckRotation(CSchwenkwinkel(0.0, 0.0, 0.0), 0, text));
}

TEST(AxisLimitsTest, PositionChecks)
{
    // The arguments are pairs of minimum and maximum: X 0 to 100, Y -50 to 50, Z 10 to 20.
    const CAxisBoundaries limits(0.0, 100.0, -50.0, 50.0, 10.0, 20.0);
    struct Case {
        CVektor p;
        int axes;
        bool ok;
    };
    // The mask has bit 1 for X, 2 for Y and 4 for Z, so 7 asks for all and 6 leaves out X. The
    // case with Z = 25 and mask 4 fails on Z alone, and mask 0 lets even 500 pass.
    const Case cases[] = {
        {CVektor(0.0, -50.0, 10.0), 7, true},  // bounds are inside
        {CVektor(100.0, 50.0, 20.0), 7, true},  {CVektor(100.001, 0.0, 15.0), 7, false},
        {CVektor(100.001, 0.0, 15.0), 6, true},  // X not asked for
        {CVektor(U, 0.0, 15.0), 7, true},        // X not given
        {CVektor(50.0, 0.0, 25.0), 4, false},   {CVektor(500.0, 500.0, 500.0), 0, true},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(c.ok, limits.CheckPosition(c.p, c.axes, text)) << c.p.x << " " << c.p.y << " " << c.p.z;
        // A text appears exactly when the check fails.
        EXPECT_EQ(text.empty(), c.ok);
    }
}

// Pins the message down to its spaces and line ends, so a change of wording or number format shows
// up here.
TEST(AxisLimitsTest, ViolationTextsAreExact)
{
    CAxisBoundaries limits(0.0, 100.0, -50.0, 50.0, 10.0, 20.0);
    std::string text = "before";
    // The message is appended, so "before" must survive. Just X is checked (mask 1), yet all three
    // coordinates are printed, with one decimal: 120.26 becomes 120.3.
    EXPECT_FALSE(limits.CheckPosition(CVektor(120.26, 1.0, 15.0), 1, text));
    EXPECT_EQ(text, "before\r\nPosition out of range: 120.3  1.0  15.0\r\nMin position ( 0.0  -50.0  10.0 )\r\n"
                    "Max position( 100.0  50.0  20.0 )\r\n");
    limits.m_A_Min_Pos = -90.0;
    limits.m_A_Max_Pos = 90.0;
    limits.m_B_Min_Pos = 0.0;
    limits.m_B_Max_Pos = 360.0;
    text.clear();
    // 90.0 and 0.0 lie exactly on a limit and pass without adding text. The next call fails on
    // -90.5; its message shows the unset C as 9999.9 and the C limits at their defaults.
    EXPECT_TRUE(limits.CheckRotation(CSchwenkwinkel(90.0, 0.0, W), 0x30, text));
    EXPECT_FALSE(limits.CheckRotation(CSchwenkwinkel(-90.5, 0.0, W), 0x30, text));
    EXPECT_EQ(text, "\r\nRotation out of range: -90.5  0.0  9999.9\r\nMin position ( -90.0  0.0  9999.9 )\r\n"
                    "Max position( 90.0  360.0  -9999.9 )\r\n");
}

// Compares the stored record byte by byte: 21 bytes of class tag and 12 doubles of 8 bytes, 117 in
// all. A changed field order or type would make existing archives unreadable and fails here.
TEST(AxisLimitsTest, ArchiveRecordMatchesGoldenBytes)
{
    CAxisBoundaries limits(-1.0, 2.0, -3.0, 4.0, -5.0, 6.0);
    // Class tag: FFFF, schema 1, name length 15, "CAxisBoundaries"; then 12 doubles.
    std::vector<std::uint8_t> golden = {0xFF, 0xFF, 0x01, 0x00, 0x0F, 0x00, 'C', 'A', 'x', 'i', 's',
                                        'B',  'o',  'u',  'n',  'd',  'a',  'r', 'i', 'e', 's'};
    // Written out by hand, lowest byte first, so that the byte order is fixed independently of the
    // F64 helper.
    const std::uint8_t minusOne[] = {0, 0, 0, 0, 0, 0, 0xF0, 0xBF};  // -1.0
    golden.insert(golden.end(), std::begin(minusOne), std::end(minusOne));
    mdtest::Bytes rest;
    // The other five position limits, then three pairs of angle limits still at their defaults.
    rest.F64(2.0).F64(-3.0).F64(4.0).F64(-5.0).F64(6.0).F64(9999.9).F64(-9999.9).F64(9999.9).F64(-9999.9);
    rest.F64(9999.9).F64(-9999.9);
    golden.insert(golden.end(), rest.Get().begin(), rest.Get().end());
    EXPECT_EQ(mdtest::Store(limits), golden);

    // Loading reads the same layout whatever the stored schema.
    golden[2] = 3;
    // The byte changed above is the low byte of the schema in the class tag, so the record now
    // claims schema 3.
    CAxisBoundaries back;
    mdtest::Load(back, golden);
    EXPECT_EQ(back, limits);
}

class AxisLimitsXmlTest : public MachineDataHostTest {};

// Writes both records into one document and reads them back into fresh objects, which must compare
// equal.
TEST_F(AxisLimitsXmlTest, XmlElementsRoundTripAndSpeedsCarryVersion1)
{
    CCamXmlData xml;
    ASSERT_TRUE(xml.Create(dir_, "Axes", "Achsen"));
    ASSERT_TRUE(xml.CreateDataRootNode("MachineData", "x", 1));
    // The list sections exist (the machine data make them with "Size"); the
    // element sections are made by the first value written.
    xml.SetData("AxisBoundariesArray", "Size", 1);
    xml.SetData("AxisDataArray", "Size", 1);
    CAxisBoundaries limits(-1.5, 2.5, -3.5, 4.5, -5.5, 6.5);
    // One angle limit is set, so the others must come back with their extreme defaults.
    limits.m_C_Max_Pos = 270.0;
    limits.WriteXml(xml, "AxisBoundariesArray/AxisBoundaries[@Name='0']");
    CAxisData speeds;
    speeds.m_X_RapidFeedSpeed = 55.0;
    speeds.m_B_RapidFeedSpeed = 167.0;
    speeds.WriteXml(xml, "AxisDataArray/AxisData[@Name='0']");
    // The speeds carry version 1 on their element; the limits write none, which reads as 0.
    EXPECT_EQ(xml.GetVersionNr("AxisDataArray/AxisData[@Name='0']"), 1.0);
    EXPECT_EQ(xml.GetVersionNr("AxisBoundariesArray/AxisBoundaries[@Name='0']"), 0.0);

    CAxisBoundaries limitsBack;
    limitsBack.ReadXml(xml, "AxisBoundariesArray/AxisBoundaries[@Name='0']");
    EXPECT_EQ(limitsBack, limits);
    CAxisData speedsBack;
    // Reading has to replace this 3.0 with the stored value, since A was not set in the speeds
    // written.
    speedsBack.m_A_RapidFeedSpeed = 3.0;
    speedsBack.ReadXml(xml, "AxisDataArray/AxisData[@Name='0']");
    EXPECT_EQ(speedsBack, speeds);

    // A missing element leaves the values as they are.
    CAxisBoundaries untouched(1, 2, 3, 4, 5, 6);
    // No element with the name 7 was written, so the six values must survive the read.
    untouched.ReadXml(xml, "AxisBoundariesArray/AxisBoundaries[@Name='7']");
    EXPECT_EQ(untouched, CAxisBoundaries(1, 2, 3, 4, 5, 6));
}

}  // namespace
