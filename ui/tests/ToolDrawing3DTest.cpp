// The tool solids by element kind, captured vertex by vertex in the local
// frame of the solid (the placement is recorded as matrix steps).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "macros/BasisEintrag.h"
#include "macros/BasisEintragRecords.h"
#include "macros/tests/GraphicElementSupport.h"
#include "platform/Errors.h"
#include "ui/ToolDrawing3D.h"
#include "ui/tests/GlRecorder.h"

namespace {

using krv::ui::test::Capture;

CGraphikElement Element(int kind, std::vector<double> values)
{
    return macrotest::GraphicElement(kind, values);
}

// An entry on side 1 with the workpiece height 50; tool type 0 finds no tool.
CBasisEintrag Entry(int toolType = 1)
{
    CBasisEintrag e;
    e.SetBearbeitungsseite(1);
    e.m_T[7].resize(20);
    e.m_T[7][12].m_dWert = 50.0;
    e.m_ToolData.m_ToolMax.Write().m_nWzTyp = toolType;
    return e;
}

struct Extent {
    double minX = std::numeric_limits<double>::max(), maxX = -std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max(), maxY = -std::numeric_limits<double>::max();
    double minZ = std::numeric_limits<double>::max(), maxZ = -std::numeric_limits<double>::max();
    double maxRadius = 0.0;  // about the local Y axis
};

Extent Measure(const krv::ui::test::Recorder& rec)
{
    Extent e;
    for (const auto& v : rec.All()) {
        e.minX = std::min(e.minX, v.p.x);
        e.maxX = std::max(e.maxX, v.p.x);
        e.minY = std::min(e.minY, v.p.y);
        e.maxY = std::max(e.maxY, v.p.y);
        e.minZ = std::min(e.minZ, v.p.z);
        e.maxZ = std::max(e.maxZ, v.p.z);
        e.maxRadius = std::max(e.maxRadius, std::hypot(v.p.x, v.p.z));
    }
    return e;
}

}  // namespace

TEST(ToolDrawing3D, SolidsOfTheElementKindsHaveTheirDimensions)
{
    struct Case {
        const char* what;
        CGraphikElement element;
        double minX, maxX, minY, maxY, minZ, maxZ;
    };
    const Case cases[] = {
        // A hole of radius 5, 20 deep: from 0.1 below the depth to 0.1 above the surface.
        {"Kreis", Element(2, {100, 20, 0, 5, 20}), -5, 5, -20.1, 0.1, -5, 5},
        // A slot 40 wide (X) and 10 deep (Z) with fully rounded ends.
        {"Langloch", Element(1, {0, 0, 0, 10, 40, 8}), -20, 20, -8.1, 0.1, -5, 5},
        {"Rechteck", Element(3, {0, 0, 0, 30, 60, 4, 3}), -30, 30, -4.1, 0.1, -15, 15},
        // A corner radius of 0 still gives a pocket (radius 0.2).
        {"Rectangle", Element(14, {0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 60, 4, 0}), -30, 30, -4.1, 0.1, -15, 15},
        // 90-degree countersink of radius 5: the cone's tip lies 5 deep.
        {"Countersink", Element(15, {0, 0, 0, 5, 10, 90}), -5, 5, -5, 0, -5, 5},
        // Without an angle: a body of radius 5 and depth 10.05.
        {"Countersink flat", Element(15, {0, 0, 0, 5, 10, 0}), -5, 5, -10.05, 0, -5, 5},
    };
    for (const Case& c : cases) {
        Capture cap;
        ASSERT_TRUE(DrawTool3D(Entry(), 0, 0, 0, c.element)) << c.what;
        ASSERT_GT(cap.rec.VertexCount(), 0u) << c.what;
        const Extent e = Measure(cap.rec);
        // Round outlines meet their extreme in X and Z within a chord.
        EXPECT_NEAR(e.minX, c.minX, 0.1) << c.what;
        EXPECT_NEAR(e.maxX, c.maxX, 0.1) << c.what;
        EXPECT_NEAR(e.minY, c.minY, 1e-4) << c.what;
        EXPECT_NEAR(e.maxY, c.maxY, 1e-4) << c.what;
        EXPECT_NEAR(e.minZ, c.minZ, 0.1) << c.what;
        EXPECT_NEAR(e.maxZ, c.maxZ, 0.1) << c.what;
    }
}

TEST(ToolDrawing3D, CountersinkTipIsAPointAndHoleIsRound)
{
    {
        Capture cap;
        DrawTool3D(Entry(), 0, 0, 0, Element(15, {0, 0, 0, 5, 10, 90}));
        for (const auto& v : cap.rec.All()) {
            if (v.p.y < -4.999) {
                EXPECT_NEAR(std::hypot(v.p.x, v.p.z), 0.0, 1e-6);
            }
        }
    }
    {
        Capture cap;
        DrawTool3D(Entry(), 0, 0, 0, Element(2, {0, 0, 0, 5, 20}));
        for (const auto& v : cap.rec.All()) {
            const double r = std::hypot(v.p.x, v.p.z);
            EXPECT_TRUE(r < 1e-6 || std::fabs(r - 5.0) < 1e-5) << r;
        }
    }
}

TEST(ToolDrawing3D, PlacedAtTheElementPointAndTurnedByTheSwivelAngles)
{
    // Element point (100, 20, 0) on side 1 at height 50 -> view (-20, 50, -100).
    Capture cap;
    ASSERT_TRUE(DrawTool3D(Entry(), 10, 20, 30, Element(2, {100, 20, 0, 5, 20})));
    ASSERT_GE(cap.rec.matrix.size(), 4u);
    EXPECT_EQ(cap.rec.matrix[0], "T -20.000000 50.000000 -100.000000");
    EXPECT_EQ(cap.rec.matrix[1], "R 30.000000 0.000000 1.000000 0.000000");
    EXPECT_EQ(cap.rec.matrix[2], "R -20.000000 1.000000 0.000000 0.000000");
    EXPECT_EQ(cap.rec.matrix[3], "R -10.000000 0.000000 0.000000 1.000000");
}

TEST(ToolDrawing3D, CircularGrooveSpansItsAnglesAfterTheExchange)
{
    // Start 0 and sweep -90: 180 down to 90, exchanged to 90..180 (from +Z
    // towards +X): the quarter between +X and -Z, centre radius 30, width 6.
    Capture cap;
    ASSERT_TRUE(DrawTool3D(Entry(), 0, 0, 0, Element(6, {0, 0, 0, 30, 6, 0, -90, 5})));
    ASSERT_GT(cap.rec.VertexCount(), 0u);
    const Extent e = Measure(cap.rec);
    EXPECT_GT(e.minX, -3.0 - 1e-6);
    EXPECT_LT(e.maxZ, 3.0 + 1e-6);
    EXPECT_NEAR(e.maxX, 33.0, 1e-4);
    EXPECT_NEAR(e.minZ, -33.0, 1e-4);
    EXPECT_NEAR(e.minY, -5.1, 1e-4);
}

TEST(ToolDrawing3D, WithoutToolValuesOnlyStraightCutsAndArcsAreDrawn)
{
    {
        Capture cap;
        EXPECT_FALSE(DrawTool3D(Entry(0), 0, 0, 0, Element(2, {0, 0, 0, 5, 20})));
        EXPECT_EQ(cap.rec.VertexCount(), 0u);
        EXPECT_TRUE(cap.rec.matrix.empty());
    }
    {
        // Straight cut from (0, 0, 0) to (100, 0, 0): R = p6 = 4 (slot width 8).
        CBasisEintrag cut = Entry(0);
        cut.m_GraphikElemente.push_back(Element(5, {0, 0, 0, 100, 0, 0, 4, 0}));
        Capture cap;
        EXPECT_TRUE(DrawTool3D(cut, 0, 0, 0, cut.m_GraphikElemente[0]));
        const Extent e = Measure(cap.rec);
        EXPECT_NEAR(e.maxZ - e.minZ, 8.0, 0.1);
    }
}

TEST(ToolDrawing3D, StraightCutTakesItsHeightFromTheChain)
{
    struct Case {
        const char* what;
        double ownDepth, nextDepth;
        bool chained;
        double height;
    };
    const Case cases[] = {
        {"own width", 2.0, 5.0, true, 2.0},
        {"width of the next entry", 0.0, 3.0, true, 3.0},
        {"no width in the chain", 0.0, 0.0, true, 0.1},
        {"end of the chain", 0.05, 0.0, false, 0.1},
    };
    for (const Case& c : cases) {
        CBasisEintrag entry = Entry(0);
        CBasisEintrag next = Entry(0);
        entry.m_GraphikElemente.push_back(Element(5, {0, 0, 0, 100, 0, 0, 4, c.ownDepth}));
        next.m_GraphikElemente.push_back(Element(5, {0, 0, 0, 100, 0, 0, 4, c.nextDepth}));
        if (c.chained)
            entry.m_pNachfolger = &next;
        Capture cap;
        ASSERT_TRUE(DrawTool3D(entry, 0, 0, 0, entry.m_GraphikElemente[0])) << c.what;
        const Extent e = Measure(cap.rec);
        EXPECT_NEAR(e.maxY - e.minY, c.height, 1e-5) << c.what;
    }
    // A chain that comes back to its start ends there.
    CBasisEintrag a = Entry(0), b = Entry(0);
    a.m_GraphikElemente.push_back(Element(5, {0, 0, 0, 100, 0, 0, 4, 0}));
    b.m_GraphikElemente.push_back(Element(5, {0, 0, 0, 100, 0, 0, 4, 0}));
    a.m_pNachfolger = &b;
    b.m_pNachfolger = &a;
    Capture cap;
    EXPECT_TRUE(DrawTool3D(a, 0, 0, 0, a.m_GraphikElemente[0]));
    // An entry of the chain without path elements is the list's range error.
    b.m_GraphikElemente.clear();
    EXPECT_THROW(DrawTool3D(a, 0, 0, 0, a.m_GraphikElemente[0]), krv::RangeError);
}

TEST(ToolDrawing3D, KindsWithoutASolidDrawTheSymbolAtTheOrigin)
{
    for (int kind : {7, 13, 42}) {
        Capture cap;
        EXPECT_TRUE(DrawTool3D(Entry(), 0, 0, 0, Element(kind, {})));
        EXPECT_GT(cap.rec.VertexCount(), 0u) << kind;
        ASSERT_EQ(cap.rec.matrix.size(), 1u) << kind;
        EXPECT_EQ(cap.rec.matrix[0], "T 30.000000 0.000000 0.000000");
    }
}

TEST(ToolDrawing3D, ShortElementsAreRefusedBeforeAnythingIsSent)
{
    const CGraphikElement shortOnes[] = {
        Element(1, {0, 0, 0, 10, 40}),         Element(2, {0, 0, 0, 5}),
        Element(3, {0, 0, 0, 30, 60, 4}),      Element(6, {0, 0, 0, 30, 6, 0, -90}),
        Element(8, {0, 0, 0, 10, 0, 0, 0, 0}), Element(11, {0, 0, 0, 10, 5, 45, 2}),
        Element(14, {0, 0, 0, 0, 0, 0, 0, 0}), Element(15, {0, 0, 0, 5, 10}),
        Element(5, {0, 0, 0, 100, 0, 0, 4}),
    };
    for (const CGraphikElement& element : shortOnes) {
        Capture cap;
        EXPECT_THROW(DrawTool3D(Entry(), 0, 0, 0, element), krv::RangeError) << element.m_nTyp;
        EXPECT_EQ(cap.rec.VertexCount(), 0u) << element.m_nTyp;
    }
}

TEST(ToolDrawing3D, ArcSlotFollowsTheArcAroundItsCentre)
{
    // Arc from (110, 0, 0) to (100, 10, 0) about (100, 0, 0): radius 10, width 4,
    // depth 3, drawn about the centre's view point.
    Capture cap;
    ASSERT_TRUE(DrawTool3D(Entry(), 0, 0, 0, Element(8, {110, 0, 0, 100, 10, 0, 100, 0, 0, 4, 0, 3})));
    ASSERT_GT(cap.rec.VertexCount(), 0u);
    EXPECT_EQ(cap.rec.matrix[0], "T -0.000000 50.000000 -100.000000");
    for (const auto& v : cap.rec.All()) {
        const double r = std::hypot(v.p.x, v.p.z);
        EXPECT_GT(r, 8.0 - 1e-4);
        EXPECT_LT(r, 12.0 + 1e-4);
    }
}

TEST(ToolDrawing3D, NotchBarsAndSweptCutsDrawSomething)
{
    {
        Capture cap;
        EXPECT_TRUE(DrawTool3D(Entry(), 0, 0, 0, Element(11, {10, 0, 0, 40, 20, 45, 2, 8})));
        EXPECT_GT(cap.rec.VertexCount(), 0u);
    }
    {
        Capture cap;
        EXPECT_TRUE(DrawTool3D(Entry(), 0, 0, 0, Element(12, {10, 0, 0, 40, 20, 0, 0, 8})));
        EXPECT_GT(cap.rec.VertexCount(), 0u);
    }
    {
        // A drill has no form contour: nothing is swept, yet tool values were found.
        Capture cap;
        EXPECT_TRUE(DrawTool3D(Entry(1), 0, 0, 0, Element(9, {0, 0, 0, 0, 20, 0, 50, 0, 0, 0, 0})));
        EXPECT_EQ(cap.rec.VertexCount(), 0u);
    }
}

TEST(ToolDrawing3D, FormContourIsSweptAlongTheAngledCut)
{
    // Type 7 defaults to the quarter-circle form cutter. Cut edges U = (100, 0, 0)
    // and V = (0, 50, 0) at (0, 0, 0) on the face at height 50; the solid is put
    // there, shifted back by 0.005 along both edges, and not turned.
    const CGraphikElement cut = Element(9, {0, 0, 0, 100, 0, 0, 0, 50, 0, 0, 0});
    {
        Capture cap;
        ASSERT_TRUE(DrawTool3D(Entry(7), 0, 0, 0, cut));
        EXPECT_GT(cap.rec.VertexCount(), 0u);
        ASSERT_EQ(cap.rec.matrix.size(), 1u);
        EXPECT_EQ(cap.rec.matrix[0], "T -0.005000 49.995000 -0.000000");
    }
    {
        // The running angled cut reads record 20 of the entry's table.
        CBasisEintrag entry = Entry(7);
        entry.m_T[7].resize(13);
        CGraphikElement running = cut;
        running.m_nTyp = 10;
        Capture cap;
        EXPECT_THROW(DrawTool3D(entry, 0, 0, 0, running), krv::RangeError);
        EXPECT_EQ(cap.rec.VertexCount(), 0u);
    }
}
