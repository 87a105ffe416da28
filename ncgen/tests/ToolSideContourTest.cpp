// Tool side contours by path-element kind, with points worked out by hand.
// Points are compared in the view frame (-y, z, -x) of the workpiece point.

#include <cmath>

#include <gtest/gtest.h>

#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragRecords.h"
#include "macros/tests/GraphicElementSupport.h"
#include "ncgen/ToolSideContour.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

CVektor View(double x, double y, double z)
{
    return CVektor(-y, z, -x);
}

class ToolSideContour : public nctest::NcHostTest {
protected:
    void SetUp() override
    {
        NcHostTest::SetUp();
        SetTool(4.0, 10.0);
    }
    void TearDown() override
    {
        access_->m_pSaveMachine = nullptr;
        NcHostTest::TearDown();
    }

    // The tool on place 3: radius, cutting length, third radius.
    void SetTool(double radius, double cutting, double radius3 = 0.0)
    {
        CToolData tool;
        tool.m_ToolPlace = Place(3);
        tool.m_ToolPlace.m_bLeer = false;
        tool.m_nWzTyp = 1;
        tool.m_dLaenge1 = 150.0;
        tool.m_dRadius1 = radius;
        tool.m_dSchneidenbreite = cutting;
        tool.m_dRadius3 = radius3;
        tool.m_nIdentNr = 1;
        machine_.GetToolStockManager()->m_StockList[0]->SetAllToolData({tool});
        // A proxy made after the change answers with the new tool.
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        access_->m_pSaveMachine = proxy_.get();
    }

    // An entry on the side with its face table (entries 10, 11, 12).
    CBasisEintrag Entry(int side, double e10 = 0.0, double e11 = 0.0, double e12 = 0.0, bool tool = true)
    {
        CBasisEintrag e;
        e.SetBearbeitungsseite(side);
        e.m_T[7].resize(13);
        e.m_T[7][10].m_dWert = e10;
        e.m_T[7][11].m_dWert = e11;
        e.m_T[7][12].m_dWert = e12;
        e.m_ToolData.m_AssignedPlace = tool ? Place(3) : Place(9);
        return e;
    }

    static CGraphikElement Element(int kind, std::vector<double> values)
    {
        return macrotest::GraphicElement(kind, values);
    }

    static std::vector<CVektor> Contour(const CBasisEintrag& e, const CGraphikElement& g, bool* ok = nullptr)
    {
        std::vector<CVektor> points;
        int n = 0;
        const bool result = BuildToolContour(e, points, n, 0.0, 0.0, 0.0, g);
        if (ok)
            *ok = result;
        EXPECT_EQ(static_cast<std::size_t>(n), points.size());
        return points;
    }

    static void ExpectPoints(const std::vector<CVektor>& actual, const std::vector<CVektor>& expected, const char* what)
    {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << what << " point " << i;
            EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << what << " point " << i;
            EXPECT_NEAR(actual[i].z, expected[i].z, 1e-9) << what << " point " << i;
        }
    }

    std::unique_ptr<CSaveMachine> proxy_;
};

}  // namespace

TEST_F(ToolSideContour, CircleRectangleAndSlotCorners)
{
    // Circle on side 1 at (100, 20, 0), face Z 50, radius 10, depth 8, tool radius 4.
    ExpectPoints(Contour(Entry(1, 0, 0, 50.0), Element(2, {100, 20, 0, 10, 8})),
                 {View(100, 14, 50), View(94, 20, 50), View(100, 26, 50), View(106, 20, 50), View(100, 14, 42),
                  View(94, 20, 42), View(100, 26, 42), View(106, 20, 42)},
                 "circle");
    // A circle no larger than the tool: the centre at the surface and at the depth.
    ExpectPoints(Contour(Entry(1, 0, 0, 50.0), Element(2, {100, 20, 0, 4, 8})), {View(100, 20, 50), View(100, 20, 42)},
                 "circle as large as the tool");

    // Slot and rectangle 20 x 10, depth 5: X = 10 - 4, Y = 5 - 4. The slot
    // lists its depth points --, -+, +-, ++, the rectangle --, -+, ++, +-.
    const std::vector<CVektor> surface = {View(-6, -1, 0), View(-6, 1, 0), View(6, 1, 0), View(6, -1, 0)};
    std::vector<CVektor> slot = surface;
    slot.insert(slot.end(), {View(-6, -1, -5), View(-6, 1, -5), View(6, -1, -5), View(6, 1, -5)});
    ExpectPoints(Contour(Entry(1), Element(1, {0, 0, 0, 20, 10, 5})), slot, "slot");
    std::vector<CVektor> box = surface;
    box.insert(box.end(), {View(-6, -1, -5), View(-6, 1, -5), View(6, 1, -5), View(6, -1, -5)});
    ExpectPoints(Contour(Entry(1), Element(3, {0, 0, 0, 20, 10, 5})), box, "rectangle");
    ExpectPoints(Contour(Entry(1), Element(14, {0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 10, 5})), box, "Rectangle");

    // Side 3 maps (x, y, z) to (x, e11 - y, -z).
    ExpectPoints(Contour(Entry(3, 0, 80.0, 0), Element(2, {10, 20, 0, 4, 8})), {View(10, 60, 0), View(10, 60, -8)},
                 "circle on side 3");
}

TEST_F(ToolSideContour, ArcGroovesFollowTheQuartersBetweenTheirAngles)
{
    // Centre line radius 50, width 20 (w = 10 - 4 = 6), depth 5: outer 56, inner 44.
    auto polar = [](double r, double a, double z) {
        const double t = a * 3.14159265358979323846 / 180.0;
        return View(r * std::cos(t), r * std::sin(t), z);
    };
    std::vector<CVektor> expected;
    for (double z : {0.0, -5.0})
        for (auto [r, a] :
             {std::pair{56.0, 30.0}, {56.0, 90.0}, {56.0, 130.0}, {44.0, 130.0}, {44.0, 90.0}, {44.0, 30.0}})
            expected.push_back(polar(r, a, z));
    ExpectPoints(Contour(Entry(1), Element(6, {0, 0, 0, 50, 20, 30, 100, 5})), expected, "start 30, sweep 100");
    ExpectPoints(Contour(Entry(1), Element(6, {0, 0, 0, 50, 20, 130, -100, 5})), expected, "start 130, sweep -100");

    bool ok = true;
    EXPECT_TRUE(Contour(Entry(1), Element(6, {0, 0, 0, 50, 6, 30, 100, 5}), &ok).empty());
    EXPECT_FALSE(ok) << "a groove narrower than the tool";
}

TEST_F(ToolSideContour, CountersinkAndLine)
{
    SetTool(4.0, 10.0, 1.0);
    // Radius 5, depth 10, angle 90: k = 1, depth cut to 5, extra -1, so 4 deep.
    ExpectPoints(Contour(Entry(1), Element(15, {0, 0, 0, 5, 10, 90})), {View(0, 0, 0), View(0, 0, -4)}, "countersink");
    ExpectPoints(Contour(Entry(1), Element(15, {0, 0, 0, 5, 10, 0})), {View(0, 0, 0), View(0, 0, -10)},
                 "countersink without angle");

    // A line needs no tool record: its start and end, and with a depth those again below.
    ExpectPoints(Contour(Entry(1, 0, 0, 0, false), Element(5, {10, 0, 0, 30, 10, 0, 2, 0})),
                 {View(10, 0, 0), View(30, 10, 0)}, "line without depth");
    ExpectPoints(Contour(Entry(1, 0, 0, 0, false), Element(5, {10, 0, 0, 30, 10, 0, 2, 3})),
                 {View(10, 0, 0), View(30, 10, 0), View(10, 0, -3), View(30, 10, -3)}, "line with depth");
}

TEST_F(ToolSideContour, NotchShapeDependsOnTheActiveMachine)
{
    // Notch at (100, 0, 0) on side 1 with face Z 50, edges 30 along X and 20
    // along Y: K = (4, 0, 0).
    const CGraphikElement notch = Element(4, {100, 0, 0, 30, 20, 0});
    ExpectPoints(Contour(Entry(1, 0, 0, 50.0), notch),
                 {View(96, 0, 50), View(126, 0, 50), View(126, 20, 50), View(96, 20, 50)}, "parallelogram on KRV");
    manager_->m_ActivMachine = CMachineIdentifier(3, 1, "other");
    // Elsewhere: the line through C - K + U and C - K + U + V, lengthened by R = 4.
    ExpectPoints(Contour(Entry(1, 0, 0, 50.0), notch),
                 {View(126, -4, 50), View(126, 0, 50), View(126, 20, 50), View(126, 24, 50)}, "lengthened line");
}

TEST_F(ToolSideContour, AngledCutPointsAndNotchCorners)
{
    std::vector<double> p(17, 0.0);
    p[3] = 10.0;  // U along X
    p[7] = 10.0;  // V along Y
    p[11] = 5.0, p[12] = 6.0, p[13] = 7.0;
    p[14] = 8.0, p[15] = 9.0, p[16] = 10.0;
    ExpectPoints(Contour(Entry(1, 0, 0, 50.0), Element(10, p)), {View(5, 6, 57), View(8, 9, 60)},
                 "all-round angled cut");
    for (std::size_t count : {12u, 13u}) {
        bool ok = true;
        std::vector<double> shortList(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(count));
        EXPECT_TRUE(Contour(Entry(1, 0, 0, 50.0), Element(10, shortList), &ok).empty()) << count;
        EXPECT_FALSE(ok) << "a point triple cut short, " << count << " parameters";
    }

    // An AK notch on an end face gives its four corners at the origin.
    ExpectPoints(Contour(Entry(5), Element(11, {1, 2, 3, 4, 5, 6, 7, 8})),
                 {View(0, 0, 0), View(0, 0, 0), View(0, 0, 0), View(0, 0, 0)}, "AK notch on side 5");
}

TEST_F(ToolSideContour, NothingIsAppendedWhenTheContourCannotBeMade)
{
    struct Case {
        const char* what;
        CBasisEintrag entry;
        CGraphikElement element;
    } cases[] = {
        {"Schifterschnitt", Entry(1), Element(7, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
        {"Polyline", Entry(1), Element(13, {0, 0, 0, 1, 1, 1})},
        {"machining side 7", Entry(7), Element(2, {0, 0, 0, 10, 5})},
        {"circle without its depth", Entry(1), Element(2, {0, 0, 0, 10})},
        {"point beyond the parameters", Entry(1), Element(1, {0, 0})},
        {"entry without face table", CBasisEintrag(), Element(2, {0, 0, 0, 10, 5})},
        {"no tool for a circle", Entry(1, 0, 0, 0, false), Element(2, {0, 0, 0, 10, 5})},
    };
    for (Case& c : cases) {
        std::vector<CVektor> points(3, CVektor(1, 2, 3));
        int n = 3;
        EXPECT_FALSE(BuildToolContour(c.entry, points, n, 0.0, 0.0, 0.0, c.element)) << c.what;
        EXPECT_EQ(n, 3) << c.what;
        EXPECT_EQ(points.size(), 3u) << c.what;
    }
}
