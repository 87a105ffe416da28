// The solid primitives and box bodies of the 3-D views, checked on the
// geometry they send: a recording sink stands in for OpenGL.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/KollQuader.h"
#include "foundation/VektorArray.h"
#include "machine/ToolData_3D.h"
#include "machine/ToolPlace.h"
#include "ui/GlCollisionBox.h"
#include "ui/GlPrisms.h"
#include "ui/GlRoundBodies.h"
#include "ui/GlSink.h"
#include "ui/tests/GlRecorder.h"

namespace {

using namespace krv::gl;
using krv::ui::test::Capture;
using krv::ui::test::Primitive;
using krv::ui::test::Vtx;

// Distance of a point from the vertical line through (cx, cz). The height p.y is left out because
// the round bodies measured with it stand along Y.
double Horizontal(const CVektor& p, double cx, double cz)
{
    return std::hypot(p.x - cx, p.z - cz);
}

TEST(GlRoundBodies, ChordHeightOfAFortiethOfTheRadiusGivesFifteenSegmentsAtAnyRadius)
{
    for (double r : {0.5, 10.0, 250.0, 4000.0}) {
        // A chord of height h on radius r spans twice acos(1 - h / r). With h / r = 1/40 that is
        // about 25.7 degrees whatever the radius, so a full turn needs 14.02 chords and the count
        // goes up to 15.
        ASSERT_EQ(SegmentsForChordHeight(r, r / 40.0, 2.0 * std::numbers::pi), 15) << r;
        Capture c;
        DrawCylinder(3.0, -2.0, 7.0, r, 20.0, r / 40.0);
        ASSERT_EQ(c.rec.prims.size(), 3u);
        const Primitive& side = c.rec.prims[2];
        EXPECT_EQ(side.mode, kQuadStrip);
        EXPECT_EQ(side.v.size(), 2u * (15 + 2)) << r;  // start pair, a pair per chord, start pair again
        // The caps are included, so a cap with a centre vertex would fail here. The tolerance
        // grows with the radius: about 0.0001 at r = 0.5 and 0.0041 at r = 4000.
        for (const Primitive& p : c.rec.prims)
            for (const Vtx& v : p.v)
                EXPECT_NEAR(Horizontal(v.p, 3.0, 7.0), r, r * 1e-6 + 1e-4);
        // Top cap at y + h facing up, bottom at y facing down; side normals horizontal and outward.
        for (const Vtx& v : c.rec.prims[0].v)
            EXPECT_NEAR(v.p.y, 18.0, 1e-4);
        EXPECT_EQ(c.rec.prims[0].v.front().n, CVektor(0, 1, 0));
        EXPECT_EQ(c.rec.prims[1].v.front().n, CVektor(0, -1, 0));
        // Starts after the first pair, whose normals stay unchecked. The limit 0.95 allows about
        // 18 degrees between normal and radius: half a chord of 24 degrees passes, a normal off by
        // a whole chord does not.
        for (std::size_t i = 2; i < side.v.size(); ++i) {
            const Vtx& v = side.v[i];
            const CVektor out((v.p.x - 3.0) / r, 0.0, (v.p.z - 7.0) / r);
            EXPECT_GT(v.n.Skalarprodukt(out), 0.95);
        }
    }
}

TEST(GlRoundBodies, TooSmallOrUnusableInputsDrawNothing)
{
    // One recorder takes the calls of the whole test, so a single vertex from one of them fails
    // the count at the end. Begin and End without vertices would still pass.
    Capture c;
    DrawCylinder(0, 0, 0, 0.04, 10, 0.001);
    DrawRevolvedDisc(CVektor(0.04, 0, 0), true, 30);
    DrawRevolvedBand(CVektor(10, 0, 0), CVektor(10.03, 0.03, 0), 30);
    DrawRoundedBox(0, 0, 0, 5, 0.08, 100, 10, 0.125);
    // Chord heights that give no segment count (none, or past the radius' diameter).
    DrawCylinder(0, 0, 0, 10, 10, 0.0);
    // A chord height of 25 exceeds the diameter of 20, so no chord of this circle can have it.
    DrawCylinder(0, 0, 0, 10, 10, 25.0);
    DrawArcSlot(0, 0, 0, 4, 2, 0.0, 0, 90, 0.1);
    // A step of 0 would never complete a turn, so it has to be caught before teeth are counted
    // from it.
    DrawToothRing(CVektor(), CVektor(2, 6, 3), 0.0, 0.0);
    EXPECT_EQ(c.rec.VertexCount(), 0u);
}

struct RoundedBoxCase {
    double width, depth, radius;
    // The radius the outline should really have: the requested one, cut to half the shorter side.
    // A width of 6 with radius 5 leaves 3.
    double expectedRadius;
};

class GlRoundedBox : public ::testing::TestWithParam<RoundedBoxCase> {};

TEST_P(GlRoundedBox, OutlineIsTheBoxWithRoundedVerticalEdges)
{
    const RoundedBoxCase& k = GetParam();
    Capture c;
    DrawRoundedBox(10.0, -5.0, 20.0, k.radius, k.width, k.depth, 8.0, 0.125);
    ASSERT_EQ(c.rec.prims.size(), 3u);
    const double hw = k.width / 2, hd = k.depth / 2, r = k.expectedRadius;
    // Centres of the corner arcs, one radius inside the walls. Width 100 and radius 5 give x = -35
    // and 55; width 6 with radius 3 puts both at x = 10, and the two arcs join into a half circle.
    const double cx[2] = {10.0 - hw + r, 10.0 + hw - r};
    const double cz[2] = {20.0 - hd + r, 20.0 + hd - r};
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (const Vtx& v : c.rec.prims[0].v) {
        EXPECT_NEAR(v.p.y, 3.0, 1e-5);
        double nearest = 1e9;
        // A point belongs to the corner whose centre is closest, so the test need not know where
        // the outline starts or how many points an arc has.
        for (double x : cx)
            for (double z : cz)
                nearest = std::min(nearest, Horizontal(v.p, x, z));
        EXPECT_NEAR(nearest, r, 1e-4) << v.p.x << " " << v.p.z;  // every outline point is on a corner arc
        minX = std::min(minX, v.p.x), maxX = std::max(maxX, v.p.x);
        minZ = std::min(minZ, v.p.z), maxZ = std::max(maxZ, v.p.z);
    }
    // The distance check alone would also accept arcs bent inwards. The extremes show that the
    // outline reaches the full width and depth, also when the radius was cut.
    EXPECT_NEAR(minX, 10.0 - hw, 1e-4);
    EXPECT_NEAR(maxX, 10.0 + hw, 1e-4);
    EXPECT_NEAR(minZ, 20.0 - hd, 1e-4);
    EXPECT_NEAR(maxZ, 20.0 + hd, 1e-4);
    // The bottom face is the same outline reversed at the base.
    ASSERT_EQ(c.rec.prims[1].v.size(), c.rec.prims[0].v.size());
    EXPECT_NEAR(c.rec.prims[1].v.front().p.x, c.rec.prims[0].v.back().p.x, 1e-6);
    EXPECT_NEAR(c.rec.prims[1].v.front().p.y, -5.0, 1e-6);
    // The side strip goes once around and closes on its start.
    const Primitive& side = c.rec.prims[2];
    // Two vertices for each outline point and one more pair to close the strip.
    EXPECT_EQ(side.v.size(), 2 * (c.rec.prims[0].v.size() + 1));
    // The last vertex is compared with the second one because both are the second of their pair;
    // the first vertex lies at the other end of the wall.
    EXPECT_NEAR(side.v.back().p.x, side.v[1].p.x, 1e-6);
    EXPECT_NEAR(side.v.back().p.z, side.v[1].p.z, 1e-6);
}

// A radius that fits, one limited by the width, one limited by the depth, and the exact limit,
// where the four arcs form a full circle.
INSTANTIATE_TEST_SUITE_P(Widths, GlRoundedBox,
                         ::testing::Values(RoundedBoxCase{100, 100, 5, 5}, RoundedBoxCase{6, 100, 5, 3},
                                           RoundedBoxCase{100, 6, 5, 3}, RoundedBoxCase{10, 10, 5, 5}));

TEST(GlRoundBodies, ArcSlotThroughZeroSpansTwentyDegrees)
{
    Capture c;
    DrawArcSlot(0.0, 0.0, 0.0, 4.0, 3.0, 50.0, 350.0, 10.0, 0.05);
    // Two end cylinders (3 blocks each), then the outer wall.
    ASSERT_GE(c.rec.prims.size(), 7u);
    const Primitive& outer = c.rec.prims[6];
    // The slot is 4 wide around a centre line of radius 50, so its outer wall lies at 50 + 4 / 2.
    // Angles count from +Z towards +X, hence sine for x and cosine for z below.
    const double ro = 52.0;
    const CVektor& first = outer.v.front().p;
    const CVektor& last = outer.v.back().p;
    const double toRad = std::numbers::pi / 180.0;
    EXPECT_NEAR(first.x, ro * std::sin(350.0 * toRad), 1e-3);
    EXPECT_NEAR(first.z, ro * std::cos(350.0 * toRad), 1e-3);
    EXPECT_NEAR(last.x, ro * std::sin(10.0 * toRad), 1e-3);
    EXPECT_NEAR(last.z, ro * std::cos(10.0 * toRad), 1e-3);
    // Between 350 and 10 degrees z stays at or above 52 * cos(10), about 51.21. A sweep of 340
    // degrees the other way would pass z = -52.
    for (const Vtx& v : outer.v)
        EXPECT_GT(v.p.z, ro * std::cos(10.0 * toRad) - 1e-3);  // never the long way round
}

TEST(GlRoundBodies, ProfileOfARectangleIsAClosedCylinderOfThreeBands)
{
    Capture c;
    // In the profile x is the radius and y the height. Four points give three bands: bottom face,
    // wall and top face. The last argument of the call below lifts the heights 0 and 50 to 5 and
    // 55.
    const CVektorArray profile{CVektor(0, 0, 0), CVektor(10, 0, 0), CVektor(10, 50, 0), CVektor(0, 50, 0)};
    DrawRevolvedProfile(profile, 30, 5.0);
    ASSERT_EQ(c.rec.prims.size(), 3u);  // the end points lie on the axis: no discs
    for (const Primitive& p : c.rec.prims) {
        EXPECT_EQ(p.mode, kQuadStrip);
        for (const Vtx& v : p.v) {
            EXPECT_LE(Horizontal(v.p, 0, 0), 10.0 + 1e-4);
            EXPECT_TRUE(std::fabs(v.p.y - 5.0) < 1e-5 || std::fabs(v.p.y - 55.0) < 1e-5) << v.p.y;
            EXPECT_NEAR(v.n.Betrag(), 1.0, 1e-6);  // also where a ring lies on the axis
        }
    }
    // Only the middle band joins two points off the axis, so both its rings must have the full
    // radius; the outer two each have a ring shrunk to the axis.
    for (const Vtx& v : c.rec.prims[1].v)
        EXPECT_NEAR(Horizontal(v.p, 0, 0), 10.0, 1e-4);
}

TEST(GlPrisms, RectangularBarIsATenthLargerOnEverySide)
{
    Capture c;
    DrawRectangularBar(0, 0, 0, 10, 5, 4);
    CVektor lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
    for (const Vtx& v : c.rec.All()) {
        lo = CVektor(std::min(lo.x, v.p.x), std::min(lo.y, v.p.y), std::min(lo.z, v.p.z));
        hi = CVektor(std::max(hi.x, v.p.x), std::max(hi.y, v.p.y), std::max(hi.z, v.p.z));
    }
    // The margin is 0.1 in length units, not ten percent: the width 10 becomes 10.2. The bar is
    // centred in x and y but runs from z = 0 towards -Z, so its 5 of length ends at -5.1.
    EXPECT_NEAR(lo.x, -5.1, 1e-9);
    EXPECT_NEAR(hi.x, 5.1, 1e-9);
    EXPECT_NEAR(lo.y, -2.1, 1e-9);
    EXPECT_NEAR(hi.y, 2.1, 1e-9);
    EXPECT_NEAR(lo.z, -5.1, 1e-9);
    EXPECT_NEAR(hi.z, 0.1, 1e-9);
}

TEST(GlPrisms, ExtrudedPolygonTurnsAClockwiseListAndCapsItsArea)
{
    CVektorArray square{CVektor(0, 0, 0), CVektor(0, 10, 0), CVektor(20, 10, 0), CVektor(20, 0, 0)};
    // 1 stands for clockwise and 2 for counter-clockwise, seen from +Z. The test is meaningful
    // only if the list starts clockwise.
    ASSERT_EQ(square.GetUmlaufsinn(), 1);
    Capture c;
    EXPECT_EQ(DrawExtrudedPolygon(square, 6.0), 4);
    EXPECT_EQ(square.GetUmlaufsinn(), 2);  // the caller's list comes back reversed
    ASSERT_EQ(c.rec.prims.size(), 2u);
    EXPECT_EQ(c.rec.prims[0].v.size(), 16u);  // four side quads
    double topArea = 0.0;
    const std::vector<Vtx>& t = c.rec.prims[1].v;
    // The caps come as alternating triangles, three vertices of the top and then three of the
    // bottom, so a step of 6 visits the top ones. Kreuzprodukt leaves its result in e1, and half
    // its z is the signed area: a triangle wound the wrong way would subtract from the 20 x 10 =
    // 200.
    for (std::size_t i = 0; i + 5 < t.size() + 0 && i + 2 < t.size(); i += 6) {
        CVektor e1 = t[i + 1].p - t[i].p;
        e1.Kreuzprodukt(t[i + 2].p - t[i].p);
        topArea += e1.z / 2.0;
        EXPECT_NEAR(t[i].p.z, 3.0, 1e-6);
        EXPECT_NEAR(t[i + 3].p.z, -3.0, 1e-6);
    }
    EXPECT_NEAR(topArea, 200.0, 1e-3);  // counter-clockwise seen from +Z
    CVektorArray empty;
    EXPECT_EQ(DrawExtrudedPolygon(empty, 1.0), 0);
}

TEST(GlPrisms, ToothRingRepeatsForOneTurn)
{
    // The tooth count is 360 divided by the size of the step, so -90 gives 4 teeth just as 90
    // would.
    for (auto [step, teeth] : {std::pair{45.0, 8}, std::pair{120.0, 3}, std::pair{-90.0, 4}, std::pair{7.5, 48}}) {
        Capture c;
        DrawToothRing(CVektor(0, 40, 0), CVektor(2.6, 6, 4), 10.0, step);
        ASSERT_EQ(c.rec.prims.size(), 1u);
        // Each tooth sends 24 vertices, so 8 teeth make 192.
        EXPECT_EQ(c.rec.prims[0].v.size(), static_cast<std::size_t>(teeth) * 6 * 4) << step;
    }
}

TEST(GlPrisms, ChamferedPrismChamfersOnlyTheEndItIsAskedFor)
{
    // A square 20 x 20 in (y, z), counter-clockwise; chamfer 1 wide and 1 deep at -Z.
    const double pts[4][3] = {{0, -10, -10}, {0, 10, -10}, {0, 10, 10}, {0, -10, 10}};
    Capture c;
    DrawChamferedPrism(pts, 4, 30.0, true, 1.0, 1.0, 0.0, 2);
    double capMinus = 0, capPlus = 0;
    bool bandAtPlus = false;
    for (const Primitive& p : c.rec.prims) {
        for (const Vtx& v : p.v) {
            // The normal tells the cap from wall vertices that lie in the same end plane but face
            // sideways.
            if (std::fabs(v.p.z + 30.0) < 1e-9 && v.n.z < -0.5)
                capMinus = std::max(capMinus, std::max(std::fabs(v.p.x), std::fabs(v.p.y)));
            if (std::fabs(v.p.z - 30.0) < 1e-9 && v.n.z > 0.5)
                capPlus = std::max(capPlus, std::max(std::fabs(v.p.x), std::fabs(v.p.y)));
            // A chamfer 1 deep at the +Z end would begin at z = 29, so one vertex there is enough
            // to show it.
            if (std::fabs(v.p.z - 29.0) < 1e-9)
                bandAtPlus = true;
        }
    }
    EXPECT_NEAR(capMinus, 9.0, 1e-6);  // the smaller cap at the chamfered end
    EXPECT_NEAR(capPlus, 10.0, 1e-6);  // the full cap at the other
    EXPECT_FALSE(bandAtPlus);
}

TEST(GlPrisms, TwistedProfileWithoutTipAngleKeepsEveryLayerAtFullScale)
{
    // Cross-section of four points at radius 5, then the five parameter points.
    CVektorArray pts{CVektor(5, 0, 0), CVektor(0, 5, 0), CVektor(-5, 0, 0), CVektor(0, -5, 0)};
    // The parameters are found by their place behind the cross-section, so the order of these five
    // Add calls matters.
    pts.Add(CVektor(100, 5, 5));  // total length, shank radius, reference radius
    pts.Add(CVektor(10, 6, 60));  // twist per layer, layers, fluted length
    pts.Add(CVektor(0, 0, 0));    // lift, tip radius, tip angle 0
    pts.Add(CVektor(0.5, 0.5, 0.5));
    pts.Add(CVektor(0.8, 0.8, 0.8));
    Capture c;
    ASSERT_TRUE(DrawTwistedProfile(pts, CTriangleArray(), 0.0, 1.0f));
    int layers = 0;
    for (const Primitive& p : c.rec.prims) {
        // A layer is a strip around the four outline points, closed by repeating the first: 2 * (4
        // + 1) = 10 vertices. Strips of another size belong to other parts and are not counted.
        if (p.mode != kQuadStrip || p.v.size() != 10)
            continue;
        ++layers;
        for (const Vtx& v : p.v)
            EXPECT_NEAR(Horizontal(v.p, 0, 0), 5.0, 1e-4);
    }
    EXPECT_EQ(layers, 6);
    Capture none;
    // With five points in total, the parameters leave none for a cross-section, so the call must
    // refuse and draw nothing.
    EXPECT_FALSE(DrawTwistedProfile(CVektorArray{CVektor(), CVektor(), CVektor(), CVektor(), CVektor()},
                                    CTriangleArray(), 0.0, 1.0f));
    EXPECT_EQ(none.rec.VertexCount(), 0u);
}

// Sets only the kind, the alignment (3 is along Z) and the extent. Bodies that need polygon points
// get them from the test afterwards.
CKollQuader Box(int kind, int alignment, const CVektor& extent)
{
    CKollQuader q;
    q.Koerper3D = kind;
    q.Ausrichtung3DKoerper = alignment;
    q.Ausdehnvektor = extent;
    return q;
}

TEST(GlCollisionBox, BoxBodyAlongZIsARoundedBoxInViewAxes)
{
    Capture c;
    DrawCollisionBox(Box(kKoerperRechteck3D, 3, CVektor(100, 60, 40)), 1.0f);
    ASSERT_FALSE(c.rec.prims.empty());
    CVektor lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
    for (const Vtx& v : c.rec.All()) {
        lo = CVektor(std::min(lo.x, v.p.x), std::min(lo.y, v.p.y), std::min(lo.z, v.p.z));
        hi = CVektor(std::max(hi.x, v.p.x), std::max(hi.y, v.p.y), std::max(hi.z, v.p.z));
    }
    EXPECT_NEAR(hi.x - lo.x, 60.0, 1e-4);   // machine Y across the view
    EXPECT_NEAR(hi.z - lo.z, 100.0, 1e-4);  // machine X into the view
    // Machine Z becomes the view's height, and the body is centred on it: 40 gives -20 to 20.
    EXPECT_NEAR(lo.y, -20.0, 1e-4);
    EXPECT_NEAR(hi.y, 20.0, 1e-4);
    EXPECT_EQ(c.rec.matrix.front(), "push");
    EXPECT_EQ(c.rec.matrix.back(), "pop");
    EXPECT_EQ(c.rec.materials, 1);
}

TEST(GlCollisionBox, CylinderAlongZTakesItsChordHeightFromTheDiameter)
{
    Capture c;
    DrawCollisionBox(Box(kKoerperZylinder3D, 3, CVektor(40, 40, 80)), 1.0f);
    ASSERT_EQ(c.rec.prims.size(), 3u);
    // The same 15 chords as in the first test: radius 20 with a chord height of 0.5, a fortieth of
    // the radius or an eightieth of the diameter.
    EXPECT_EQ(c.rec.prims[2].v.size(), 2u * (15 + 2));
}

TEST(GlCollisionBox, ToolBodiesDrawOnlyAlongZAndOnlyWithTheirShapes)
{
    CToolData_3D shapes;
    shapes.m_HalterPunkte = CVektorArray{CVektor(0, 0, 0), CVektor(20, 0, 0), CVektor(20, 30, 0), CVektor(0, 30, 0)};
    // Never reset, so the check for 1 further down also proves that the bodies along the other
    // axes did not ask for shapes.
    int asked = 0;
    // Hands out a pointer to the local shapes, which therefore must outlive every draw call that
    // uses the lookup.
    const ToolShapeLookup lookup = [&](const CToolPlace&) {
        ++asked;
        return &shapes;
    };
    for (int alignment : {1, 2}) {
        for (int kind : {kKoerperWerkzeugKontur3D, kKoerperWerkzeugArt3D}) {
            Capture c;
            DrawCollisionBox(Box(kind, alignment, CVektor(40, 40, 30)), 1.0f, lookup);
            EXPECT_EQ(c.rec.VertexCount(), 0u);
        }
    }
    {
        Capture c;  // no shapes known: nothing
        DrawCollisionBox(Box(kKoerperWerkzeugKontur3D, 3, CVektor(40, 40, 30)), 1.0f);
        EXPECT_EQ(c.rec.VertexCount(), 0u);
    }
    CKollQuader holder = Box(kKoerperWerkzeugKontur3D, 3, CVektor(40, 40, 30));
    holder.SetPolygonpunkte({CVektor(1, 2, 3), CVektor(0, 0, 0)});
    Capture c;
    DrawCollisionBox(holder, 1.0f, lookup);
    EXPECT_EQ(asked, 1);
    ASSERT_GT(c.rec.VertexCount(), 0u);
    // The contour runs from 0 to 30 and is drawn centred on the box, so its rings lie at -15 and
    // 15.
    for (const Vtx& v : c.rec.All())
        EXPECT_TRUE(std::fabs(v.p.y + 15.0) < 1e-4 || std::fabs(v.p.y - 15.0) < 1e-4) << v.p.y;
}

TEST(GlCollisionBox, RotationBodyGivenFromTopToBottomIsReversed)
{
    CKollQuader q = Box(kKoerperRotation3D, 3, CVektor(20, 20, 50));
    // The outline starts at height 50 and ends at 0. Both ends lie on the axis, so three bands are
    // expected and no end discs.
    q.SetPolygonpunkte({CVektor(0, 50, 9), CVektor(10, 50, 9), CVektor(10, 0, 1), CVektor(0, 0, 1)});
    Capture c;
    DrawCollisionBox(q, 1.0f);
    ASSERT_EQ(c.rec.prims.size(), 3u);
    EXPECT_NEAR(c.rec.prims.front().v.front().p.y, 0.0, 1e-6);  // the first band starts at the bottom
    EXPECT_NEAR(c.rec.prims.back().v.back().p.y, 50.0, 1e-6);
}

}  // namespace
