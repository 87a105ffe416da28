#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Vektor.h"
#include "machine/AxisData.h"
#include "ncgen/ElementBase.h"
#include "ncgen/ElementTimes.h"
#include "ncgen/tests/NcTestSupport.h"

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

namespace {

class Listing : public CListingWriter {
public:
    void WriteString(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

class ElementListing : public nctest::NcHostTest {
public:
    void SetUp() override
    {
        NcHostTest::SetUp();
        machineData_.m_AxisDataArray = {Speeds(60, 60, 60, 10, 10, 10)};  // 1000 mm/s on each axis
        manager_->m_StringTable = {{35345, "Anfahren"}, {35346, "Aufruf"}, {35347, "Fraesen"}};
    }
};

}  // namespace

TEST_F(ElementListing, ApproachPathWritesItsRunningTimeFromTheUnitsPosition)
{
    unit_->m_Position = CVektor(100.0, 0.0, 300.0);
    CElementAnfahrweg_Krv path;
    path.m_nKanal = 3;
    path.m_bTeilekoordinaten = 1;
    const double u = CVektor::kUndefiniert;
    // 2 mm, 2 mm and 3 mm in X (0.002, 0.002, 0.003 s): one line, at the third.
    path.m_Punkte = {CVektor(102.0, u, u), CVektor(104.0, u, u), CVektor(107.0, 0.0, 300.0)};
    Listing listing;
    ASSERT_TRUE(path.WriteListing(&machine_, &listing));
    EXPECT_NEAR(path.m_dZeit, 0.007, 1e-12);
    EXPECT_EQ(listing.lines, (std::vector<std::string>{"{\\cf2\\tab 0.01}  :  G00 Anfahren \\par"}));

    // A retract up 500 mm and over 2000 mm in Y: each point writes its total;
    // an axis the point leaves unset keeps the unit's value.
    path.m_Punkte = {CVektor(u, u, 800.0), CVektor(u, 2000.0, u)};
    listing.lines.clear();
    ASSERT_TRUE(path.WriteListing(&machine_, &listing));
    EXPECT_NEAR(path.m_dZeit, 2.5, 1e-12);
    EXPECT_EQ(listing.lines, (std::vector<std::string>{"{\\cf2\\tab 0.50}  :  G00 Anfahren \\par",
                                                       "{\\cf2\\tab 2.50}  :  G00 Anfahren \\par"}));

    // Without a writer only the time is set; without the unit nothing.
    ASSERT_TRUE(path.WriteListing(&machine_, nullptr));
    EXPECT_NEAR(path.m_dZeit, 2.5, 1e-12);
    path.m_nKanal = 5;
    EXPECT_FALSE(path.WriteListing(&machine_, &listing));
    EXPECT_EQ(path.m_dZeit, 0.0);
}

TEST_F(ElementListing, MachiningEntryWritesItsLineWhateverItsTime)
{
    CElementBasisEintrag_Krv entry;
    entry.m_nKanal = 3;
    entry.m_BasisEintrag.m_ToolData.m_AssignedPlace = Place(3);
    Listing listing;
    ASSERT_TRUE(entry.WriteListing(&machine_, &listing));
    ASSERT_EQ(listing.lines.size(), 1u);
    EXPECT_EQ(listing.lines[0].rfind("{\\cf2\\tab 0.00}  :  G01 Fraesen ", 0), 0u) << listing.lines[0];

    // With a sub-program the line names it and the call label.
    *entry.m_BasisEintrag.m_pStrings[CBasisEintrag::kNameNcUnterprogramm] = "L_BOHR";
    *entry.m_BasisEintrag.m_pStrings[CBasisEintrag::kNameDritter] = "Bohrung 8";
    listing.lines.clear();
    ASSERT_TRUE(entry.WriteListing(&machine_, &listing));
    ASSERT_EQ(listing.lines.size(), 1u);
    EXPECT_EQ(listing.lines[0].rfind("{\\cf2\\tab 0.00}  :  Aufruf L_BOHR (Bohrung 8) mit ", 0), 0u)
        << listing.lines[0];

    // An entry whose tool is not in the stock writes nothing and fails.
    entry.m_BasisEintrag.m_ToolData.m_AssignedPlace = Place(9);
    listing.lines.clear();
    EXPECT_FALSE(entry.WriteListing(&machine_, &listing));
    EXPECT_TRUE(listing.lines.empty());
}
