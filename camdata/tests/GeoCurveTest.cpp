/*
 * Checks the conversion between contours, whose arcs have a centre and an axis, and CAM curves,
 * whose arcs have a start, a middle and an end point. Contours are turned into CAM curves and
 * back, directly or through a programming plane, and the points, the sense of the arcs and the
 * closed flag are compared. Further tests cover reversal, copying and the formulas that travel
 * with the points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camdata/CoordinateSystem.h"
#include "camdata/GeoCurve.h"
#include "foundation/Curve.h"

namespace {

void ExpectPunkt(const CVektor& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// A programming plane turned by 90 degrees about Z and shifted by (100, 0, 0)
// on a base system.
struct GedrehteEbene {
    // The base comes first because members are set up in the order of their declaration and the
    // plane takes its address. A copy of this struct would have a plane that still points to the
    // old base.
    CCoordinateSystem basis;
    CCoordinateSystem ebene{4, "oben", true, {100, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 0}, &basis};
};

// A line along x, then a quarter circle of radius 10 about (10, 10, 0), counterclockwise from (10,
// 0, 0) to (20, 10, 0).
CCurve LinieUndViertelbogen()
{
    CCurve c;
    c.Add(CCurveElement({0, 0, 0}, {10, 0, 0}));
    c.Add(CCurveElement({10, 0, 0}, {20, 10, 0}, {10, 10, 0}, {0, 0, 1}));
    return c;
}

}  // namespace

TEST(CamCurveTest, FromContourTakesTheArcMiddle)
{
    CGeoCurve g;
    g.Add(CGeoCurveElement());  // replaced
    ASSERT_TRUE(g.AusCurveErzeugen(LinieUndViertelbogen()));
    ASSERT_EQ(g.GetSize(), 2);
    EXPECT_EQ(g[0].Type, CGeoCurveElement::kLinie);
    ExpectPunkt(g[0].Line.EndPoint.GetVector(), 10, 0, 0);
    EXPECT_FALSE(g[0].Line.EndPoint.HasFormula());
    EXPECT_EQ(g[1].Type, CGeoCurveElement::kBogen);
    // The middle lies 45 degrees below the x direction as seen from the centre: 10 * cos 45 = 5 *
    // sqrt(2), about 7.07, which gives (17.07, 2.93, 0).
    const double h = 5 * std::sqrt(2.0);
    ExpectPunkt(g[1].Arc.ArcPoint.GetVector(), 10 + h, 10 - h, 0);
    ExpectPunkt(g[1].Arc.StartPoint.GetVector(), 10, 0, 0);
    ExpectPunkt(g[1].Arc.EndPoint.GetVector(), 20, 10, 0);
    EXPECT_TRUE(g.EnthaeltBogen());

    CGeoCurve leer;
    // An empty contour is no error: the call succeeds and leaves an empty curve.
    ASSERT_TRUE(leer.AusCurveErzeugen(CCurve()));
    EXPECT_TRUE(leer.IsEmpty());
}

TEST(CamCurveTest, ArcMiddleLiesOnTheSweptSide)
{
    struct Fall {
        CVektor ende;
        CVektor achse;
        CVektor mitte;
    };
    const double s = 5 / std::sqrt(2.0);
    // In a half circle the chord runs through the centre, so only the axis tells which side is
    // meant. For three quarters counterclockwise the arc runs from 0 to 270 degrees and its middle
    // is at 135, (-s, s); the middle of the short side would be the opposite point.
    const Fall faelle[] = {
        {{-5, 0, 0}, {0, 0, 1}, {0, 5, 0}},    // half circle counterclockwise
        {{-5, 0, 0}, {0, 0, -1}, {0, -5, 0}},  // half circle clockwise
        {{0, -5, 0}, {0, 0, 1}, {-s, s, 0}},   // three quarters: the long side
        {{0, 5, 0}, {0, 0, -1}, {-s, -s, 0}},  // three quarters clockwise
    };
    for (const Fall& f : faelle) {
        CCurve c;
        c.Add(CCurveElement({5, 0, 0}, f.ende, {0, 0, 0}, f.achse));
        CGeoCurve g;
        g.AusCurveErzeugen(c);
        ASSERT_EQ(g.GetSize(), 1);
        ExpectPunkt(g[0].Arc.ArcPoint.GetVector(), f.mitte.x, f.mitte.y, f.mitte.z);
    }
}

TEST(CamCurveTest, RoundTripKeepsCentreAxisAndEnds)
{
    CCurve ausgang = LinieUndViertelbogen();
    // A clockwise arc and one in a vertical plane as well.
    ausgang.Add(CCurveElement({20, 10, 0}, {30, 10, 0}, {25, 10, 0}, {0, 0, -1}));
    // Lies in the plane x = 30, so the axis cannot simply be taken as plus or minus Z.
    ausgang.Add(CCurveElement({30, 10, 0}, {30, 20, 10}, {30, 10, 10}, {1, 0, 0}));
    CGeoCurve g;
    g.AusCurveErzeugen(ausgang);
    CCurve zurueck;
    ASSERT_TRUE(g.InCurveWandeln(zurueck, nullptr));
    ASSERT_EQ(zurueck.GetSize(), ausgang.GetSize());
    for (int i = 0; i < ausgang.GetSize(); ++i) {
        const CCurveElement& a = ausgang[i];
        const CCurveElement& b = zurueck[i];
        EXPECT_EQ(a.GetTyp(), b.GetTyp()) << i;
        EXPECT_TRUE(a.GetStartpunkt() == b.GetStartpunkt()) << i;
        EXPECT_TRUE(a.GetEndpunkt() == b.GetEndpunkt()) << i;
        if (a.IstBogen()) {
            // Centre and axis are not kept in the CAM arc; they have to be found again from its
            // three points.
            EXPECT_TRUE(a.GetMittelpunkt() == b.GetMittelpunkt()) << i;
            EXPECT_TRUE(a.GetVektor4() == b.GetVektor4()) << i;
        }
    }
    EXPECT_FALSE(zurueck.IstGeschlossen());
}

TEST(CamCurveTest, CollinearArcPointsGiveALine)
{
    CGeoArcElement arc;
    arc.StartPoint.SetVector({0, 0, 0});
    // Three points on one line define no circle, so the result has to be a line from the first to
    // the last.
    arc.ArcPoint.SetVector({5, 0, 0});
    arc.EndPoint.SetVector({10, 0, 0});
    CGeoCurve g;
    g.Add(CGeoCurveElement(arc));
    CCurve c;
    ASSERT_TRUE(g.InCurveWandeln(c, nullptr));
    ASSERT_EQ(c.GetSize(), 1);
    EXPECT_TRUE(c[0].IstLinie());
    ExpectPunkt(c[0].GetEndpunkt(), 10, 0, 0);
}

TEST(CamCurveTest, UnknownElementStopsWithoutClosedCheck)
{
    CGeoCurve g;
    g.AusCurveErzeugen(LinieUndViertelbogen());
    // The element without a type stands between valid ones, so the line after it shows whether the
    // conversion really stops there.
    g.Add(CGeoCurveElement());
    g.Add(CGeoCurveElement(CGeoLineElement(CCamVector(CVektor(20, 10, 0)), CCamVector(CVektor(0, 0, 0)))));
    CCurve c;
    c.Add(CCurveElement({-1, 0, 0}, {0, 0, 0}));
    // What is there at the stop runs from (-1, 0, 0) to (20, 10, 0) and is open. A check of the
    // ends would clear the flag, so finding it still set shows that none took place.
    c.SetGeschlossen(true);
    EXPECT_FALSE(g.InCurveWandeln(c, nullptr));
    EXPECT_EQ(c.GetSize(), 3);  // appended after what was there, up to the unknown element
    EXPECT_TRUE(c.IstGeschlossen());
}

TEST(CamCurveTest, ClosedFlagFollowsTheEnds)
{
    for (const double luecke : {0.0, 0.049, 0.051}) {
        CGeoCurve g;
        g.Add(CGeoCurveElement(CGeoLineElement(CCamVector(CVektor(0, 0, 0)), CCamVector(CVektor(10, 0, 0)))));
        g.Add(CGeoCurveElement(CGeoLineElement(CCamVector(CVektor(10, 0, 0)), CCamVector(CVektor(10, 10, 0)))));
        // The last end misses the start by luecke. Gaps below 0.05 still count as closed: 0.049
        // does, 0.051 does not.
        g.Add(CGeoCurveElement(CGeoLineElement(CCamVector(CVektor(10, 10, 0)), CCamVector(CVektor(0, luecke, 0)))));
        CCurve c;
        ASSERT_TRUE(g.AusKonturErzeugen(c));
        EXPECT_EQ(c.IstGeschlossen(), luecke < 0.05) << luecke;
    }
}

TEST(CamCurveTest, PlaneTransformTakesEveryPointIntoTheMainSystem)
{
    CGeoCurve g;
    g.AusCurveErzeugen(LinieUndViertelbogen());
    GedrehteEbene e;
    CCurve c;
    // The plane's x runs along the main Y and its y along the main -X, from an origin at (100, 0,
    // 0). So (20, 10, 0) becomes (100 - 10, 20, 0) = (90, 20, 0).
    ASSERT_TRUE(g.InKonturUmwandeln(c, &e.ebene, &e.basis));
    ASSERT_EQ(c.GetSize(), 2);
    ExpectPunkt(c[0].GetStartpunkt(), 100, 0, 0);
    ExpectPunkt(c[0].GetEndpunkt(), 100, 10, 0);
    // The quarter arc turns with the plane and still runs counterclockwise.
    ExpectPunkt(c[1].GetMittelpunkt(), 90, 10, 0);
    ExpectPunkt(c[1].GetEndpunkt(), 90, 20, 0);
    ExpectPunkt(c[1].GetVektor4(), 0, 0, 1);
}

TEST(CamCurveTest, ReverseOrderAndElementCopies)
{
    CCamVector a(CVektor(0, 0, 0)), b(CVektor(10, 0, 0)), m(CVektor(15, 5, 0)), cc(CVektor(20, 10, 0));
    // The point b is both the end of the line and the start of the arc, so its formula shows where
    // each point goes in the reversal.
    b.X.Formula = "L";
    CGeoArcElement arc;
    arc.StartPoint = b;
    arc.ArcPoint = m;
    arc.EndPoint = cc;
    CGeoCurve g;
    g.Add(CGeoCurveElement(CGeoLineElement(a, b)));
    g.Add(CGeoCurveElement(arc));
    // Reverses the order of the elements and swaps the ends within each; the middle of the arc
    // stays. Without the swap the pieces would no longer join.
    g.PolygonUmsortieren();
    ASSERT_EQ(g.GetSize(), 2);
    EXPECT_EQ(g[0].Type, CGeoCurveElement::kBogen);
    ExpectPunkt(g[0].Arc.StartPoint.GetVector(), 20, 10, 0);
    ExpectPunkt(g[0].Arc.ArcPoint.GetVector(), 15, 5, 0);
    ExpectPunkt(g[0].Arc.EndPoint.GetVector(), 10, 0, 0);
    // The formula moves with its point, from the start of the arc to its end.
    EXPECT_EQ(g[0].Arc.EndPoint.X.Formula, "L");
    EXPECT_EQ(g[1].Type, CGeoCurveElement::kLinie);
    ExpectPunkt(g[1].Line.StartPoint.GetVector(), 10, 0, 0);
    EXPECT_TRUE(g.EnthaeltBogen());

    CGeoCurveElement leer;
    // Without a type there are no ends to swap, which the return value reports.
    EXPECT_FALSE(leer.Umkehren());
    // Assignment copies only the part that the type selects.
    CGeoCurveElement ziel(arc);
    ziel = CGeoCurveElement(CGeoLineElement(a, b));
    EXPECT_EQ(ziel.Type, CGeoCurveElement::kLinie);
    // The arc of the earlier content is still there, so Arc and Line may be read only as Type
    // says.
    ExpectPunkt(ziel.Arc.ArcPoint.GetVector(), 15, 5, 0);
    EXPECT_EQ(ziel.Line.EndPoint.X.Formula, "L");

    CGeoCurve nurLinien;
    nurLinien.Add(CGeoCurveElement(CGeoLineElement(a, b)));
    EXPECT_FALSE(nurLinien.EnthaeltBogen());

    CCamVector f = b;
    // Setting plain numbers drops the formula "L" taken over from b; if it stayed, a later
    // evaluation could replace the new value.
    f.SetVector({1, 2, 3});
    EXPECT_FALSE(f.HasFormula());
}
