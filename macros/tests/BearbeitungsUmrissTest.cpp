/*
 * Checks how a graphic element becomes a drawing: BearbeitungsUmrissErzeugen takes its type and
 * values and produces lines on a DXF layer, a tool path, the number of path points and an approach
 * code. Fixture holds the entry that goes in and the results that come out, and Run passes them on
 * by reference. Results stay in the fixture between runs, so a check for an empty layer needs a
 * fresh one. ZeichenPositionErmitteln and BogenUmriss, which give a position and a bounding
 * rectangle, are also called directly.
 */
#include <gtest/gtest.h>

#include "foundation/DxfElemente.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/BearbeitungsUmriss.h"
#include "macros/tests/GraphicElementSupport.h"

namespace {

// Entries 10 to 12 of m_T[7]. The values differ clearly, so a mix-up shows in the result: kO11
// enters the expected u positions and kO12 the v positions.
constexpr double kO10 = 1000.0, kO11 = 70.0, kO12 = 64.0;

// The start values -1 and 9 are markers: a count or approach code that still has them was not
// written by the call.
struct Fixture {
    CBasisEintrag entry;
    CDxfLayerElement layer{"Umriss"};
    std::vector<CVektor> path;
    int count = -1;
    int approach = 9;
    explicit Fixture(int side)
    {
        entry.SetBearbeitungsseite(static_cast<short>(side));
        entry.m_T[7].resize(13);
        entry.m_T[7][10].m_dWert = kO10;
        entry.m_T[7][11].m_dWert = kO11;
        entry.m_T[7][12].m_dWert = kO12;
        entry.Systemparameter().resize(20);
        layer.m_nColor = 3;
    }
    // tool may be null; some element types are drawn without one and others are refused.
    bool Run(int type, std::vector<double> values, const CToolData* tool)
    {
        return BearbeitungsUmrissErzeugen(entry, layer, path, count, approach, 0, 0, 0,
                                          macrotest::GraphicElement(type, values), tool);
    }
    // at() throws if fewer lines were drawn than a test expects. The element at i has to be a
    // line, as the result of GetLine() is dereferenced.
    const CDxfLineElement& Line(int i) const { return *layer.m_Elements.at(static_cast<size_t>(i)).GetLine(); }
};

CToolData Tool(double radius, double width = 0.0)
{
    CToolData t;
    t.m_dRadius1 = radius;
    t.m_dSchneidenbreite = width;
    return t;
}

TEST(BearbeitungsUmriss, DrawingPositionBySide)
{
    // The three parameters are 1, 2 and 3. Side 1 gives u = 70 - 2 = 68 and v = 3 + 64 = 67; side
    // 6 gives u = -3 and v = 64 - 1 = 63. Sides outside 1 to 6 are refused.
    struct Case {
        int side;
        bool ok;
        double u, v;
    } cases[] = {
        {1, true, kO11 - 2, 3 + kO12},
        {2, true, 3 + kO11, 2},
        {3, true, 2, -3},
        {4, true, -3, kO12 - 2},
        {5, true, -3, 1},
        {6, true, -3, kO12 - 1},
        {0, false, 0, 0},
        {7, false, 0, 0},
    };
    for (const Case& c : cases) {
        Fixture f(c.side);
        CGraphikElement g;
        for (double v : {1.0, 2.0, 3.0}) {
            CParameterEintrag p;
            p.m_dWert = v;
            g.m_Parameter.push_back(p);
        }
        double u = 0, v = 0;
        EXPECT_EQ(ZeichenPositionErmitteln(f.entry, g, u, v), c.ok) << c.side;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(u, c.u) << c.side;
            EXPECT_DOUBLE_EQ(v, c.v) << c.side;
        }
    }
}

TEST(BearbeitungsUmriss, RectangleOutlineAndToolBox)
{
    Fixture f(1);
    const CToolData tool = Tool(5.0);
    ASSERT_TRUE(f.Run(3, {0, 0, 0, 20, 40, 10}, &tool));
    // The outline spans 40 in u (the box's length, its Y) and 10 in v (its depth).
    double umin = 1e9, umax = -1e9, vmin = 1e9, vmax = -1e9;
    // Only the spans are checked, not where the outline lies, so the minima and maxima over both
    // ends of every line are enough.
    for (const auto& e : f.layer.m_Elements) {
        const CDxfLineElement& l = *e.GetLine();
        for (auto [x, y] : {std::pair{l.m_dStartX, l.m_dStartY}, {l.m_dEndX, l.m_dEndY}}) {
            umin = std::min(umin, x), umax = std::max(umax, x), vmin = std::min(vmin, y), vmax = std::max(vmax, y);
        }
        EXPECT_EQ(l.m_strLayer, "Umriss");
        EXPECT_EQ(l.m_nColor, 3);
    }
    EXPECT_NEAR(umax - umin, 40.0, 1e-9);
    EXPECT_NEAR(vmax - vmin, 10.0, 1e-9);
    // The tool box is 30 long.
    ASSERT_GT(f.count, 0);
    double tmin = 1e9, tmax = -1e9;
    for (int i = 0; i < f.count; ++i)
        tmin = std::min(tmin, f.path[static_cast<size_t>(i)].x),
        tmax = std::max(tmax, f.path[static_cast<size_t>(i)].x);
    // The 40 of the box less the tool radius 5 at either end: 40 - 2 * 5 = 30.
    EXPECT_NEAR(tmax - tmin, 30.0, 1e-9);
    EXPECT_EQ(f.approach, 9);  // the box types leave the approach code alone

    Fixture end(5);
    // The same six values on side 5 with type 1 are refused, and nothing may have been drawn by
    // then.
    EXPECT_FALSE(end.Run(1, {0, 0, 0, 20, 40, 10}, &tool));
    EXPECT_TRUE(end.layer.m_Elements.empty());
}

TEST(BearbeitungsUmriss, CircleToolPathByRadius)
{
    Fixture f(1);
    const CToolData small = Tool(2.0), big = Tool(8.0);
    ASSERT_TRUE(f.Run(2, {0, 0, 0, 5, 10}, &small));
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.layer.m_Elements.size(), 4u);
    // The same circle with radius 8 instead of 2 needs two path points, not four. The count is
    // replaced by the second run; the lines are not counted again because the layer still holds
    // those of the first.
    ASSERT_TRUE(f.Run(2, {0, 0, 0, 5, 10}, &big));
    EXPECT_EQ(f.count, 2);
}

TEST(BearbeitungsUmriss, ArcSlotBoundingRectangle)
{
    CVektor mn, mx;
    // 350 to 370 degrees crosses 0: the slot reaches radius + width/2 in X.
    BogenUmriss(50, 10, 350, 370, mn, mx);
    // The arguments are radius, width, start and end angle: 50 + 10 / 2 = 55.
    EXPECT_DOUBLE_EQ(mx.x, 55.0);
    EXPECT_LT(mn.y, 0.0);
    EXPECT_GT(mx.y, 0.0);
    // A quarter slot from 0 to 90.
    BogenUmriss(50, 10, 0, 90, mn, mx);
    // At 90 degrees the centre line is at X = 0, and half the width reaches 5 beyond it to -5. The
    // same holds for Y at 0 degrees.
    EXPECT_NEAR(mn.x, -5.0, 1e-9);
    EXPECT_NEAR(mx.x, 55.0, 1e-9);
    EXPECT_NEAR(mn.y, -5.0, 1e-9);
    EXPECT_NEAR(mx.y, 55.0, 1e-9);
    // From 80 round to 10: every axis extreme.
    BogenUmriss(50, 10, 80, 10, mn, mx);
    EXPECT_NEAR(mn.x, -55.0, 1e-9);
    EXPECT_NEAR(mn.y, -55.0, 1e-9);
    EXPECT_NEAR(mx.y, 55.0, 1e-9);

    Fixture f(1);
    EXPECT_TRUE(f.Run(6, {0, 0, 0, 50, 10, 350, 20, 5}, nullptr));
    EXPECT_FALSE(f.layer.m_Elements.empty());
}

TEST(BearbeitungsUmriss, NotchCutOnTheTopFace)
{
    Fixture f(1);
    const CToolData tool = Tool(3.0, 8.0);
    ASSERT_TRUE(f.Run(4, {100, 0, 5, 40, 0, 0}, &tool));
    EXPECT_EQ(f.approach, 2);
    ASSERT_EQ(f.count, 2);
    // The path runs from the far end back to the start, both shifted by the tool radius: 100 + 40
    // - 3 = 137 and 100 - 3 = 97, at the height 64 + 5 = 69.
    EXPECT_DOUBLE_EQ(f.path[0].x, 100 + 40 - 3.0);
    EXPECT_DOUBLE_EQ(f.path[0].y, kO12 + 5);
    EXPECT_DOUBLE_EQ(f.path[1].x, 100 - 3.0);
    EXPECT_DOUBLE_EQ(f.path[1].y, kO12 + 5);
    EXPECT_EQ(f.layer.m_Elements.size(), 4u);

    Fixture noTool(1);
    EXPECT_FALSE(noTool.Run(4, {100, 0, 5, 40, 0, 0}, nullptr));
    Fixture sideFace(2);
    // A refused call can still write its results: on side 2 the approach code becomes 1 and the
    // count 0, so callers have to go by the return value.
    EXPECT_FALSE(sideFace.Run(4, {100, 0, 5, 40, 0, 0}, &tool));
    EXPECT_EQ(sideFace.approach, 1);
    EXPECT_EQ(sideFace.count, 0);
}

TEST(BearbeitungsUmriss, LineOnTheTopFace)
{
    Fixture f(1);
    const CToolData tool = Tool(2.0);
    ASSERT_TRUE(f.Run(5, {0, 0, 0, 0, 10, 0, 0, 5}, &tool));
    EXPECT_EQ(f.approach, 1);
    ASSERT_EQ(f.count, 4);
    const CVektor expected[] = {{kO11, kO12, 0}, {kO11 - 10, kO12, 0}, {kO11, kO12 - 5, 0}, {kO11 - 10, kO12 - 5, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.path[static_cast<size_t>(i)], expected[i]) << i;
    // The drawn line is longer than the path by the tool radius at both ends: the path runs from
    // 70 to 60, the line from 72 to 58.
    EXPECT_DOUBLE_EQ(f.Line(0).m_dStartX, kO11 + 2);
    EXPECT_DOUBLE_EQ(f.Line(0).m_dEndX, kO11 - 12);
}

TEST(BearbeitungsUmriss, ObliqueCutKeepsTwoPointsWithoutItsSecondSide)
{
    const CToolData tool = Tool(2.0);
    Fixture four(1);
    ASSERT_TRUE(four.Run(9, {0, 0, 0, 0, 10, 0, 0, 0, -5, 0, 1}, &tool));
    EXPECT_EQ(four.count, 4);
    Fixture two(1);
    // The last value switches the second side. Without it the path has two points, but the outline
    // is still made of four lines.
    ASSERT_TRUE(two.Run(9, {0, 0, 0, 0, 10, 0, 0, 0, -5, 0, 0}, &tool));
    EXPECT_EQ(two.count, 2);
    EXPECT_EQ(two.layer.m_Elements.size(), 4u);
}

TEST(BearbeitungsUmriss, ShortParameterListsAndUndrawnTypes)
{
    const CToolData tool = Tool(2.0);
    struct Case {
        int type;
        size_t count;
    } cases[] = {{1, 5}, {14, 11}, {2, 4}, {6, 7}, {8, 11}, {4, 5}, {5, 7}, {9, 10}, {11, 7}};
    for (const Case& c : cases) {
        Fixture f(1);
        EXPECT_FALSE(f.Run(c.type, std::vector<double>(c.count, 1.0), &tool)) << c.type;
        EXPECT_TRUE(f.layer.m_Elements.empty()) << c.type;
    }
    // Twenty values are more than any list used here, so it is the type itself that is refused and
    // not the length.
    for (int type : {7, 13, 15}) {
        Fixture f(1);
        EXPECT_FALSE(f.Run(type, std::vector<double>(20, 1.0), &tool)) << type;
    }
    // An AK notch cut needs no tool on sides 1, 2 and 4.
    for (int side : {1, 2, 4}) {
        Fixture f(side);
        // Unlike type 4, which is refused without a tool, type 11 gives its four path points and
        // four lines with a null tool.
        EXPECT_TRUE(f.Run(11, {0, 0, 5, 0, 0, 0, 0, 10}, nullptr)) << side;
        EXPECT_EQ(f.count, 4);
        EXPECT_EQ(f.layer.m_Elements.size(), 4u);
    }
}

}  // namespace
