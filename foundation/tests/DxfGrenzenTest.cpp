/*
 * Checks the geometry derived from a drawing held in memory: extents of layers and blocks, the
 * generated tool outline, and closed contours joined from loose elements. Each test builds a
 * CDxfDaten by hand, so no DXF text is parsed here. Bounds flow upwards from elements to blocks
 * and layers and then to the drawing, where hidden layers are left out. Inserts are resolved by
 * block name, and the tests fix which of several blocks of the same name count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/DxfDaten.h"
#include "foundation/DxfWerkzeug.h"
#include "foundation/tests/DxfElementSupport.h"

namespace {

using dxftest::InsertOf;
using dxftest::MakeLine;

// Angles are in degrees and run counterclockwise from a0 to a1. The returned element owns the arc.
CDxfElement Arc(double cx, double cy, double r, double a0, double a1)
{
    auto a = std::make_unique<CDxfArcElement>();
    a->m_dCenterX = cx;
    a->m_dCenterY = cy;
    a->m_dRadius = r;
    a->m_dStartAngle = a0;
    a->m_dEndAngle = a1;
    return CDxfElement(std::move(a));
}

struct Bounds {
    double minX, maxX, minY, maxY;
};

// A template because layers and blocks carry the same bound members. The tolerance absorbs the
// rounding of arc end points computed from sine and cosine.
template <class T>
void ExpectBounds(const T& t, Bounds b)
{
    EXPECT_NEAR(t.m_dMinX, b.minX, 1e-9);
    EXPECT_NEAR(t.m_dMaxX, b.maxX, 1e-9);
    EXPECT_NEAR(t.m_dMinY, b.minY, 1e-9);
    EXPECT_NEAR(t.m_dMaxY, b.maxY, 1e-9);
}

}  // namespace

TEST(DxfGrenzenTest, ExtentsOverVisibleLayersOnly)
{
    CDxfDaten d;
    // The hidden layer comes first, so it must not seed the extents.
    CDxfLayerElement hidden("VERSTECKT");
    hidden.AppendLine(MakeLine(-500, 0, 0, 0));
    hidden.m_nVisible = 0;
    CDxfLayerElement shown("PROFIL");
    shown.AppendLine(MakeLine(0, 0, 100, 50));
    d.m_Layers.push_back(hidden);
    d.m_Layers.push_back(shown);
    d.AusdehnungBerechnen();
    EXPECT_DOUBLE_EQ(d.m_dMinX, 0.0);
    EXPECT_DOUBLE_EQ(d.m_dMaxX, 100.0);
    EXPECT_DOUBLE_EQ(d.m_dMinY, 0.0);
    EXPECT_DOUBLE_EQ(d.m_dMaxY, 50.0);
    EXPECT_DOUBLE_EQ(d.m_dWidth, 100.0);
    EXPECT_DOUBLE_EQ(d.m_dHeight, 50.0);
    // The scale is 10000 divided by the larger side, here 10000 / 100.
    EXPECT_DOUBLE_EQ(d.m_dScale, 100.0);
    EXPECT_EQ(d.m_nExtentsValid, 0);  // not changed
    // The hidden layer's own bounds are still recomputed.
    ExpectBounds(d.m_Layers[0], {-500, 0, 0, 0});

    // Every layer hidden: extents and scale stay.
    d.m_Layers[1].m_nVisible = 0;
    // The hidden layer still gets its own new bounds of 0 to 900, while the drawing keeps the 100
    // from the first run because no visible layer is left to replace it.
    d.m_Layers[1].AppendLine(MakeLine(0, 0, 900, 900));
    d.AusdehnungBerechnen();
    EXPECT_DOUBLE_EQ(d.m_dMaxX, 100.0);
    EXPECT_DOUBLE_EQ(d.m_dScale, 100.0);
    ExpectBounds(d.m_Layers[1], {0, 900, 0, 900});
}

TEST(DxfGrenzenTest, BlocksArcsCirclesAndInserts)
{
    CDxfDaten d;
    CDxfBlockElement b;
    b.m_strName = "B";
    // A value other than 1, so the check below shows that the calculation sets the block's scale
    // back to 1.
    b.m_dScaleX = 3.0;
    b.m_Elements.push_back(Arc(0, 0, 5, 0, 90));  // its own bounds, not the full circle
    auto circle = std::make_unique<CDxfCircleElement>();
    circle->m_dCenterX = 20;
    circle->m_dRadius = 2;
    b.m_Elements.emplace_back(std::move(circle));
    d.m_Blocks.push_back(b);
    // A second block of the same name, and one that inserts "B".
    CDxfBlockElement b2;
    b2.m_strName = "B";
    // Far to the lower left of the first "B", so any bounds that include this second block are
    // easy to tell apart.
    b2.m_Elements.push_back(CDxfElement(std::make_unique<CDxfLineElement>(MakeLine(-100, -100, -90, -90))));
    d.m_Blocks.push_back(b2);
    CDxfBlockElement outer;
    outer.m_strName = "AUSSEN";
    outer.m_Elements.push_back(InsertOf("B", 100, 0));
    d.m_Blocks.push_back(outer);

    CDxfLayerElement layer("L");
    layer.m_Elements.push_back(InsertOf("B", 10, 20));
    layer.m_Elements.push_back(InsertOf("FEHLT", 1000, 1000));  // no such block: nothing
    d.m_Layers.push_back(layer);
    d.AusdehnungBerechnen();

    // The quarter arc covers 0 to 5 in both axes. The circle at (20, 0) covers 18 to 22 and -2 to
    // 2. The full circle of the arc would have pushed the minimum X and Y to -5.
    ExpectBounds(d.m_Blocks[0], {0, 22, -2, 5});
    EXPECT_DOUBLE_EQ(d.m_Blocks[0].m_dScaleX, 1.0);
    // A block's insert takes only the first block of the name.
    ExpectBounds(d.m_Blocks[2], {100, 122, -2, 5});
    // A layer's insert takes every block of the name.
    ExpectBounds(d.m_Layers[0], {-90, 32, -80, 25});
    EXPECT_DOUBLE_EQ(d.m_dMinX, -90.0);
}

TEST(DxfGrenzenTest, ToolOutlineWithOneRectangle)
{
    CDxfDaten d;
    // A length of 100 and a width of 40 give a rectangle centred on X = 0 that hangs down from Y =
    // 0. The two zeros leave out the upper part.
    WerkzeugDxfAufbereiten(d, 100, 40, 0, 0);
    ASSERT_EQ(d.m_Blocks.size(), 1u);
    EXPECT_EQ(d.m_Blocks[0].m_strName, "WERKZEUG");
    EXPECT_EQ(d.m_Blocks[0].m_strLayer, "AUFN_1");
    EXPECT_TRUE(d.m_Blocks[0].m_Elements.empty());
    ASSERT_EQ(d.m_Layers.size(), 2u);
    const CDxfLayerElement& aufn = d.m_Layers[0];
    const CDxfLayerElement& koll = d.m_Layers[1];
    EXPECT_EQ(aufn.m_strName, "AUFN_1");
    EXPECT_EQ(koll.m_strName, "KOLL_1");
    // Four outline lines plus the insert of the tool block. The KOLL_1 layer gets the lines only.
    ASSERT_EQ(aufn.m_Elements.size(), 5u);
    ASSERT_EQ(koll.m_Elements.size(), 4u);
    const double expected[4][4] = {{-20, 0, 20, 0}, {-20, 0, -20, -100}, {20, 0, 20, -100}, {-20, -100, 20, -100}};
    for (int i = 0; i < 4; ++i) {
        const CDxfLineElement* a = aufn.m_Elements[i].GetLine();
        const CDxfLineElement* k = koll.m_Elements[i].GetLine();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(k, nullptr);
        EXPECT_DOUBLE_EQ(a->m_dStartX, expected[i][0]);
        EXPECT_DOUBLE_EQ(a->m_dStartY, expected[i][1]);
        EXPECT_DOUBLE_EQ(a->m_dEndX, expected[i][2]);
        EXPECT_DOUBLE_EQ(a->m_dEndY, expected[i][3]);
        EXPECT_EQ(a->m_nColor, 5);
        EXPECT_EQ(k->m_nColor, 4);
        EXPECT_DOUBLE_EQ(k->m_dEndY, expected[i][3]);
        EXPECT_DOUBLE_EQ(a->m_dCode42, 1.0);
    }
    const CDxfInsertElement* ins = aufn.m_Elements[4].GetInsert();
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->m_strBlock, "WERKZEUG");
    EXPECT_EQ(ins->m_nColor, 3);
    // Unlike a plain AusdehnungBerechnen, preparing the tool also marks the extents as valid.
    EXPECT_EQ(d.m_nExtentsValid, 1);
    EXPECT_DOUBLE_EQ(d.m_dMinX, -20.0);
    EXPECT_DOUBLE_EQ(d.m_dMaxX, 20.0);
    EXPECT_DOUBLE_EQ(d.m_dMinY, -100.0);
    // The new tool block is empty, so its insert does not raise the top above 0.
    EXPECT_DOUBLE_EQ(d.m_dMaxY, 0.0);
}

TEST(DxfGrenzenTest, ToolOutlineWithUpperPartAndRepeatedCalls)
{
    CDxfDaten d;
    CDxfBlockElement tool;
    tool.m_strName = "WERKZEUG";
    tool.m_Elements.push_back(CDxfElement(std::make_unique<CDxfLineElement>(MakeLine(-5, 0, 5, 60))));
    d.m_Blocks.push_back(tool);
    d.m_Layers.emplace_back("AUFN_1");
    d.m_Layers.emplace_back("ANDERE");
    d.m_Layers.emplace_back("KOLL_1");
    // Called twice on purpose: the second call must replace the layers of the first one and not
    // add to them.
    WerkzeugDxfAufbereiten(d, 100, 40, 30, 60);
    WerkzeugDxfAufbereiten(d, 100, 40, 30, 60);
    // The existing block is kept; the old layers are gone, one of each is new.
    ASSERT_EQ(d.m_Blocks.size(), 1u);
    EXPECT_EQ(d.m_Blocks[0].m_Elements.size(), 1u);
    ASSERT_EQ(d.m_Layers.size(), 3u);
    // The old outline layers are removed and the new ones appended, so the untouched layer moves
    // from index 1 to index 0.
    EXPECT_EQ(d.m_Layers[0].m_strName, "ANDERE");
    EXPECT_EQ(d.m_Layers[1].m_strName, "AUFN_1");
    EXPECT_EQ(d.m_Layers[2].m_strName, "KOLL_1");
    const CDxfLayerElement& aufn = d.m_Layers[1];
    ASSERT_EQ(aufn.m_Elements.size(), 9u);
    // The upper rectangle is 60 wide and 30 high. The lower one is 40 wide and runs from -30 to
    // -100, so the length of 100 includes the upper part.
    const double expected[8][4] = {{-30, 0, 30, 0},     {-30, 0, -30, -30},   {30, 0, 30, -30},
                                   {-30, -30, 30, -30}, {-20, -30, 20, -30},  {-20, -30, -20, -100},
                                   {20, -30, 20, -100}, {-20, -100, 20, -100}};
    for (int i = 0; i < 8; ++i) {
        const CDxfLineElement* a = aufn.m_Elements[i].GetLine();
        ASSERT_NE(a, nullptr);
        EXPECT_DOUBLE_EQ(a->m_dStartX, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(a->m_dStartY, expected[i][1]) << i;
        EXPECT_DOUBLE_EQ(a->m_dEndX, expected[i][2]) << i;
        EXPECT_DOUBLE_EQ(a->m_dEndY, expected[i][3]) << i;
    }
    // The inserted tool reaches up to 60. "ANDERE" is empty and visible; it
    // comes first and seeds the extents with its empty bounds.
    EXPECT_DOUBLE_EQ(d.m_Layers[1].m_dMaxY, 60.0);
    EXPECT_DOUBLE_EQ(d.m_dMaxY, 60.0);
    EXPECT_DOUBLE_EQ(d.m_dMinX, -30.0);
}

TEST(DxfKonturenTest, JoinsLinesArcsAndPolylinesIntoClosedContours)
{
    CDxfDaten d;
    CDxfLayerElement layer("PROFIL");
    // A rectangle in no order and mixed directions.
    layer.AppendLine(MakeLine(40, 0, 40, 20));
    layer.AppendLine(MakeLine(0, 20, 0, 0));
    layer.AppendLine(MakeLine(40, 20, 0, 20));
    layer.AppendLine(MakeLine(0, 0, 40, 0));
    // A circle inside.
    auto circle = std::make_unique<CDxfCircleElement>();
    circle->m_dCenterX = 20;
    circle->m_dCenterY = 10;
    circle->m_dRadius = 5;
    layer.m_Elements.emplace_back(std::move(circle));
    d.m_Layers.push_back(layer);
    // A hidden layer takes no part.
    CDxfLayerElement hidden("BEM_ORIG");
    hidden.AppendLine(MakeLine(100, 100, 200, 100));
    hidden.m_nVisible = 0;
    d.m_Layers.push_back(hidden);

    ASSERT_EQ(d.KonturenErzeugen(), 2);
    const CVectorArrayWithType& outer = d.m_Konturen.GetKontur(0);
    const CVectorArrayWithType& inner = d.m_Konturen.GetKontur(1);
    // Four corners plus the repeated first point that closes the contour.
    EXPECT_EQ(outer.GetSize(), 5);
    EXPECT_TRUE(outer.GetAt(0) == outer.GetAt(outer.GetUpperBound()));
    // The sign of the area depends on the direction in which the pieces were joined, which is not
    // fixed here, so only the magnitude is compared.
    EXPECT_NEAR(std::fabs(outer.Flaeche()), 800.0, 1e-9);
    EXPECT_TRUE(inner.GetAt(0) == inner.GetAt(inner.GetUpperBound()));
    // Chords of at most 0.1 height: within perimeter x 0.1 of the circle.
    EXPECT_NEAR(std::fabs(inner.Flaeche()), 3.14159265 * 25, 3.15);
    // With radius 5 a chord of height 0.1 spans 2 * acos(4.9 / 5), about 23 degrees, so a full
    // circle needs at least 16 chords.
    EXPECT_GT(inner.GetSize(), 12);
    EXPECT_DOUBLE_EQ(d.m_dMaxX, 40.0);  // extents recomputed

    // A closed LWPOLYLINE with two half-circle bulges is a circle of radius 5.
    CDxfDaten rund;
    CDxfLayerElement l2("R");
    auto lw = std::make_unique<CDxfLwPolylineElement>();
    lw->m_Points = {CDxfVektor(0, 0, 0), CDxfVektor(10, 0, 0), CDxfVektor(0, 0, 0)};
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees, and a chord
    // of 10 gives radius 5 around (5, 0). The third point repeats the first, so no segment is left
    // for the third bulge to bend.
    lw->m_Bulges = {1.0, 1.0, 1.0};
    lw->m_nFlags = 1;
    l2.m_Elements.emplace_back(std::move(lw));
    rund.m_Layers.push_back(l2);
    ASSERT_EQ(rund.KonturenErzeugen(), 1);
    const CVectorArrayWithType& k = rund.m_Konturen.GetKontur(0);
    EXPECT_NEAR(std::fabs(k.Flaeche()), 3.14159265 * 25, 3.15);
    for (int i = 0; i < k.GetSize(); ++i)
        EXPECT_NEAR(std::hypot(k.GetAt(i).x - 5.0, k.GetAt(i).y), 5.0, 1e-9);
}

TEST(DxfKonturenTest, SelfInsertingBlockEnds)
{
    CDxfDaten d;
    CDxfBlockElement b;
    b.m_strName = "SCHLEIFE";
    b.m_Elements.push_back(CDxfElement(std::make_unique<CDxfLineElement>(MakeLine(0, 0, 1, 0))));
    // The block inserts itself one unit to the right, so each level adds one more line to the end
    // of the run. Without a depth limit the expansion would not end.
    b.m_Elements.push_back(InsertOf("SCHLEIFE", 1, 0));
    d.m_Blocks.push_back(b);
    CDxfLayerElement layer("L");
    layer.m_Elements.push_back(InsertOf("SCHLEIFE", 0, 0));
    d.m_Layers.push_back(layer);
    // Nesting stops at 16 levels: one joined open run of 16 pieces, closed back.
    EXPECT_EQ(d.KonturenErzeugen(), 1);
    // 16 lines from (0, 0) to (16, 0) have 17 distinct points, and the closing point makes 18.
    EXPECT_EQ(d.m_Konturen.GetKontur(0).GetSize(), 18);
}
