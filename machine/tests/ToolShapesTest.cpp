// Tool shapes for display: holder contour from the holder drawing, drill,
// milling, disc and form bodies, rebuilding only on real changes, and the
// form contour.

#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/Curve.h"
#include "foundation/HostTexts.h"
#include "machine/ToolData_3D.h"
#include "machine/tests/MachineTestSupport.h"

namespace {

// The default holder name is the text for "no holder", so tools made here get a body but no holder
// contour unless a test sets another name.
CToolData Tool(int type, double r, double l1 = 100.0)
{
    CToolData tool;
    tool.m_nWzTyp = type;
    tool.m_dRadius1 = r;
    tool.m_dLaenge1 = l1;
    tool.m_strHalterName = "kein Halter";
    return tool;
}

// Radius 100 leaves 100 - 8 = 92 for the tooth points, while radius 10 leaves 2, which is too
// little, so that disc gets neither a body nor points.
TEST(ToolShapesTest, DiscCutterTeethAndOutline)
{
    CToolData_3D shapes;
    CToolData disc = Tool(4, 100.0);
    disc.m_dSchneidenbreite = 4.0;
    shapes.SetToolData(disc);
    ASSERT_EQ(shapes.m_nKoerperArt, CToolData_3D::kKoerperGeneriert);
    // A pitch of 7.5 degrees divides the turn into 360 / 7.5 = 48 parts, and the 240 outline
    // points below are five for each of them.
    EXPECT_DOUBLE_EQ(shapes.m_dTeilungWinkel, -7.5);
    EXPECT_EQ(shapes.m_nMuster, 49407);
    // The last five entries are not outline points: from index 240 on the array carries parameters
    // of the body, the first of them holding the cutting width 4 and the radius 100.
    ASSERT_EQ(shapes.m_KoerperDaten.GetSize(), 240 + 5);
    EXPECT_GT(shapes.m_Dreiecke.GetSize(), 0);
    EXPECT_NEAR(shapes.m_dStartWinkel, std::asin(1.3 / 97.0) * 180.0 / M_PI - 7.5, 1e-9);
    // The first tooth point lies on R = r - 8.
    EXPECT_NEAR(shapes.m_KoerperDaten[0].Betrag(), 92.0, 1e-9);
    EXPECT_EQ(shapes.m_KoerperDaten[240], CVektor(4.0, 0.0, 100.0));
    EXPECT_EQ(shapes.m_vKoerper2, CVektor(2.6, 6.0, 4.0));

    CToolData_3D small;
    small.SetToolData(Tool(4, 10.0));  // R = 2
    EXPECT_EQ(small.m_nKoerperArt, CToolData_3D::kKoerperKeiner);
    EXPECT_EQ(small.m_KoerperDaten.GetSize(), 0);
}

// The tip angle is atan(tip length / radius): 2 / 1.6 gives 51.34 degrees. For the milling tool
// the length is first cut to half the width, 2 / 2 = 1, and atan(1 / 1.6) gives 32.01 degrees.
TEST(ToolShapesTest, DrillAndMillingTipAngles)
{
    struct Case {
        int type;
        double r, tip, width, angle;
    } cases[] = {
        {1, 1.6, 0.0, 0.0, 0.0},
        {1, 1.6, 2.0, 0.0, 51.340191745909905},
        {1, 1.0, 50.0, 0.0, 60.0},               // at most 60 degrees
        {1, 0.1, 2.0, 0.0, 0.0},                 // too thin
        {2, 1.6, 2.0, 2.0, 32.005383208083494},  // tip limited to half the cutting width
    };
    for (const Case& c : cases) {
        CToolData tool = Tool(c.type, c.r);
        tool.m_dSpitzenlaenge = c.tip;
        tool.m_dSchneidenbreite = c.width;
        CToolData_3D shapes;
        shapes.SetToolData(tool);
        ASSERT_EQ(shapes.m_nKoerperArt, CToolData_3D::kKoerperGeneriert);
        // The cross-section comes first in the array, with 8 points for a drill and 11 for a
        // milling tool, so the five parameter entries behind it start at a different index for
        // each type.
        const int sectionPoints = c.type == 1 ? 8 : 11;
        ASSERT_EQ(shapes.m_KoerperDaten.GetSize(), sectionPoints + 5);
        // The third parameter entry carries the tip angle in z. The first one, checked next,
        // carries the length and twice the radius.
        EXPECT_NEAR(shapes.m_KoerperDaten[sectionPoints + 2].z, c.angle, 1e-9) << c.type << " " << c.tip;
        EXPECT_EQ(shapes.m_KoerperDaten[sectionPoints], CVektor(100.0, c.r, c.r));
    }
    CToolData_3D drill;
    drill.SetToolData(Tool(1, 4.0));
    EXPECT_EQ(drill.m_KoerperDaten[0], CVektor(4.0, 0.0, 0.0));  // (4, 0) * r * 0.25
    EXPECT_EQ(drill.m_KoerperDaten[9], CVektor(2.0, 450.0, 90.0));
}

// An extra point added by hand serves as the marker: a rebuild discards it and the size drops by
// one, while a skipped rebuild leaves it in place.
TEST(ToolShapesTest, BodyIsRebuiltOnlyOnRealChanges)
{
    CToolData_3D shapes;
    CToolData tool = Tool(2, 5.0);
    shapes.SetToolData(tool);
    shapes.m_KoerperDaten.Add(CVektor(7.0, 7.0, 7.0));  // marks the body built
    const int marked = shapes.m_KoerperDaten.GetSize();
    tool.m_dVorschubFraesen = 12.0;
    shapes.SetToolData(tool);
    // A radius change of 0.05 is too small for a rebuild, yet the record must still be stored. The
    // later step of 0.2, to 5.25, is large enough.
    tool.m_dRadius1 += 0.05;
    shapes.SetToolData(tool);
    EXPECT_EQ(shapes.m_KoerperDaten.GetSize(), marked);
    EXPECT_DOUBLE_EQ(shapes.m_Tool.m_dRadius1, 5.05);  // the record is taken over
    tool.m_dRadius1 += 0.2;
    shapes.SetToolData(tool);
    EXPECT_EQ(shapes.m_KoerperDaten.GetSize(), marked - 1);
    tool.m_strArtikelNr = "4711";
    // The rebuild before has dropped the marker, so it is set again. Without it the size would be
    // the same whether or not the new article number causes a rebuild.
    shapes.m_KoerperDaten.Add(CVektor());
    shapes.SetToolData(tool);
    EXPECT_EQ(shapes.m_KoerperDaten.GetSize(), marked - 1);
}

// GetFormContour returns the half outline in X and Z, with X running from 0 towards minus the
// radius. It takes the tool by reference and may change its cutting width.
TEST(ToolShapesTest, FormContours)
{
    CVektorArray points;
    CToolData countersink = Tool(6, 10.0);
    countersink.m_dSchneidenbreite = 12.0;
    countersink.m_dLaenge2 = 2.0;
    countersink.m_dWinkel = 45.0;
    ASSERT_TRUE(GetFormContour(countersink, points, nullptr));
    ASSERT_EQ(points.GetSize(), 3);
    // Above the straight part of 2 there remain 12 - 2 = 10 in Z, and a slope of 45 degrees turns
    // these into 10 in X.
    EXPECT_NEAR(points[2].x, -10.0, 1e-9);
    EXPECT_NEAR(points[2].z, 12.0, 1e-9);

    // The array is emptied before a further call, so that the counts and indices checked below
    // belong to that call alone.
    points.RemoveAll();
    CToolData cone = Tool(12, 10.0);
    cone.m_dRadius3 = 4.0;
    cone.m_dSchneidenbreite = 20.0;
    cone.m_dWinkel = 90.0;
    ASSERT_TRUE(GetFormContour(cone, points, nullptr));
    ASSERT_EQ(points.GetSize(), 3);
    // Here d is the difference of the two radii, 10 - 4 = 6, and the 45 degrees are half of the
    // full cone angle of 90.
    EXPECT_NEAR(points[1].z, 6.0, 1e-9);  // d / tan(45 degrees)

    points.RemoveAll();
    CToolData thin = Tool(3, 5.0);
    thin.m_dSchneidenbreite = 0.05;
    EXPECT_FALSE(GetFormContour(thin, points, nullptr));

    // The quarter-circle cutter: six steps of 15 degrees fit below 16.
    points.RemoveAll();
    CToolData quarter = Tool(7, 10.0);
    quarter.m_strArtikelNr = "630517";
    quarter.m_dSchneidenbreite = 16.0;
    ASSERT_TRUE(GetFormContour(quarter, points, nullptr));
    // Two points lead up to the arc, six steps follow and one point closes the top. Index 7 is
    // therefore the end of the arc and index 8 the closing point.
    ASSERT_EQ(points.GetSize(), 2 + 6 + 1);
    EXPECT_NEAR(points[7].x, -10.0, 1e-9);
    EXPECT_NEAR(points[7].z, 15.5, 1e-9);
    EXPECT_NEAR(points[8].x, -10.0, 1e-9);  // beyond the circle the top closes it
    EXPECT_DOUBLE_EQ(quarter.m_dSchneidenbreite, 16.0);

    // Contour elements: a line then an arc whose start joins the line.
    points.RemoveAll();
    CToolData shaped = Tool(7, 10.0);
    shaped.m_dSchneidenbreite = 20.0;
    CCurve curve;
    curve.Add(CCurveElement(CVektor(0, 0, 0), CVektor(0, 0, 8)));
    curve.Add(CCurveElement(CVektor(0, 0, 8), CVektor(0, 0, 14)));
    ASSERT_TRUE(GetFormContour(shaped, points, &curve));
    // Two elements have four ends, but the shared one at Z = 8 is entered once, which leaves three
    // points.
    EXPECT_EQ(points.GetSize(), 3);
    // The cutting width is written back from the end of the curve, so a caller who needs the 20
    // entered before must keep it himself.
    EXPECT_DOUBLE_EQ(shaped.m_dSchneidenbreite, 14.0);

    CToolData_3D other;
    CToolData unknown = Tool(7, 10.0);
    unknown.m_dSchneidenbreite = 10.0;
    unknown.m_strArtikelNr = "999";
    other.SetToolData(unknown);
    EXPECT_EQ(other.m_nKoerperArt, CToolData_3D::kKoerperKeiner);
}

// The contour Z values 0, 2 and 12 become -20, -18 and -8 after the shift. With the two closing
// points that makes five, less the repeated one four, and the last lies at +20.
TEST(ToolShapesTest, FormBodyIsRevolvedAndPruned)
{
    CToolData tool = Tool(6, 10.0, 60.0);
    tool.m_dSchneidenbreite = 12.0;
    tool.m_dLaenge2 = 2.0;
    tool.m_dWinkel = 0.0;  // the countersink's third point repeats the line
    tool.m_dHalterLaenge = 20.0;
    CToolData_3D shapes;
    shapes.SetToolData(tool);
    ASSERT_EQ(shapes.m_nKoerperArt, CToolData_3D::kKoerperRotation);
    // e = (60 - 20) * 0.5; points shifted by (10, 0, -20), then two closing
    // points, of which the first repeats the contour's end and is dropped.
    ASSERT_EQ(shapes.m_KoerperDaten.GetSize(), 4);
    EXPECT_EQ(shapes.m_KoerperDaten[0], CVektor(10.0, 0.0, -20.0));
    EXPECT_EQ(shapes.m_KoerperDaten[2], CVektor(10.0, 0.0, 12.0 - 20.0));
    EXPECT_EQ(shapes.m_KoerperDaten[3], CVektor(10.0, 0.0, 20.0));
}

class ToolHolderTest : public machinetest::MachineHostTest {
protected:
    // The base fixture runs first because the inherited manager_ and access_ are used right after
    // it. The process id in the folder name keeps parallel test runs apart.
    void SetUp() override
    {
        MachineHostTest::SetUp();
        manager_->m_StringTable[krv::kTextKeinHalter] = "kein Halter";
        dir_ = std::filesystem::temp_directory_path() / ("krv-toolshapes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        access_->m_strDirTools = dir_.string();
        // The two lines on layer ROTATION meet at (0, 50). The line on ANDERE reaches out to 500,
        // so it would show at once in the contour if layers were not told apart.
        std::ofstream(dir_ / "H40.dxf") << "0\nSECTION\n2\nENTITIES\n"
                                           "0\nLINE\n8\nROTATION\n10\n0\n20\n0\n11\n0\n21\n50\n"
                                           "0\nLINE\n8\nROTATION\n10\n0\n20\n50\n11\n-30\n21\n50\n"
                                           "0\nLINE\n8\nANDERE\n10\n0\n20\n0\n11\n500\n21\n500\n"
                                           "0\nENDSEC\n0\nEOF\n";
        std::ofstream(dir_ / "OHNE.dxf") << "0\nSECTION\n2\nENTITIES\n"
                                            "0\nLINE\n8\nANDERE\n10\n0\n20\n0\n11\n5\n21\n5\n"
                                            "0\nENDSEC\n0\nEOF\n";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir_);
        MachineHostTest::TearDown();
    }
    std::filesystem::path dir_;
};

// The two joined lines give three points. The drawing's Y becomes the contour's Z, hence the
// height of 50, and the shift of -20 is half the holder length of 40.
TEST_F(ToolHolderTest, HolderContourFromTheRotationLayer)
{
    CToolData tool = Tool(1, 4.0);
    tool.m_strHalterName = "H40";
    tool.m_dHalterRadius = 25.0;
    tool.m_dHalterLaenge = 40.0;
    CToolData_3D shapes;
    shapes.SetToolData(tool);
    ASSERT_EQ(shapes.m_nHalterArt, CToolData_3D::kHalterRotation);
    ASSERT_EQ(shapes.m_HalterPunkte.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(shapes.m_HalterPunkte[i].y, 0.0);
    // Ordered from low to high Z and shifted by (25, 0, -20).
    EXPECT_LE(shapes.m_HalterPunkte[0].z, shapes.m_HalterPunkte[2].z);
    EXPECT_NEAR(shapes.m_HalterPunkte[2].z - shapes.m_HalterPunkte[0].z, 50.0, 1e-9);
    EXPECT_EQ(shapes.m_nKoerperArt, CToolData_3D::kKoerperGeneriert);  // the body regardless
}

// Covered are a drawing without the ROTATION layer, a missing drawing, two names with a path part
// and the text for "no holder". None of them may cost the tool its body.
TEST_F(ToolHolderTest, MissingOrUnsafeHoldersHaveNoShape)
{
    for (const char* name : {"OHNE", "FEHLT", "../H40", "sub/H40", "kein Halter"}) {
        CToolData tool = Tool(2, 4.0);
        tool.m_strHalterName = name;
        CToolData_3D shapes;
        shapes.SetToolData(tool);
        EXPECT_EQ(shapes.m_nHalterArt, CToolData_3D::kHalterKeiner) << name;
        EXPECT_EQ(shapes.m_HalterPunkte.GetSize(), 0);
        EXPECT_EQ(shapes.m_nKoerperArt, CToolData_3D::kKoerperGeneriert);
    }
}

// A place that cannot be resolved must leave the object as it was, so the drill set before is
// still there after the failed call.
TEST_F(ToolHolderTest, UnknownToolPlaceGivesNoShapes)
{
    CToolPlace place;
    place.m_nMaschine = 8;
    place.m_nStockNr = 1;
    place.m_nPlatzNr = 3;
    EXPECT_EQ(CToolData_3D::FromToolPlace(place), nullptr);  // no machine proxy
    CToolData_3D shapes;
    shapes.SetToolData(Tool(1, 4.0));
    EXPECT_FALSE(shapes.SetToolPlace(place));
    EXPECT_EQ(shapes.m_Tool.m_nWzTyp, 1);
}

}  // namespace
