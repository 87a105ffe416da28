/*
 * Pins down how single elements and whole curves behave when they are turned into points, closed,
 * cleaned, reversed, rotated, queried, triangulated and archived. The axis of an arc decides its
 * direction: the same two end points give 90 degrees about +Z and 270 about -Z. BogenInPunkte
 * replaces the contents of its list, whereas InPunkteWandeln appends, and the exact point counts
 * depend on which points are repeated. The signed area of the resulting points, positive for
 * counterclockwise, serves as the check on direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/Curve.h"
#include "foundation/Polygon.h"
#include "platform/Archive.h"
#include "platform/Errors.h"
#include "platform/MemFile.h"

namespace {

constexpr double kEps = 1e-9;
const CVektor kAchseZ(0, 0, 1);
const CVektor kAchseMinusZ(0, 0, -1);

void ExpectPunkt(const CVektor& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// The square (0,0)-(10,0)-(10,10)-(0,10) as four lines, counterclockwise.
CCurve Quadrat(double seite = 10.0, double luecke = 0.0)
{
    CCurve c;
    c.Add(CCurveElement({0, 0, 0}, {seite, 0, 0}));
    c.Add(CCurveElement({seite, 0, 0}, {seite, seite, 0}));
    c.Add(CCurveElement({seite, seite, 0}, {0, seite, 0}));
    c.Add(CCurveElement({0, seite, 0}, {0, luecke, 0}));
    return c;
}

// The quarter arc about the origin from (10,0,0) to (0,10,0).
CCurveElement Viertelbogen(const CVektor& achse = kAchseZ)
{
    return CCurveElement({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, achse);
}

}  // namespace

TEST(CurveElementTest, QuarterArcGivesEightChordPointsAtFifteenDegrees)
{
    CVektorArray punkte;
    punkte.Add({99, 99, 99});  // replaced, not appended to
    ASSERT_TRUE(Viertelbogen().BogenInPunkte(punkte));
    // Six steps of 15 degrees need seven points, and the start point stands once more in front of
    // them.
    ASSERT_EQ(punkte.GetSize(), 8);
    ExpectPunkt(punkte[0], 10, 0, 0);
    ExpectPunkt(punkte[1], 10, 0, 0);
    for (int i = 1; i <= 6; ++i) {
        const double w = i * 15.0 * M_PI / 180.0;
        // Because of the doubled start, step i is found at index i + 1, and the last step at index
        // 7 is the end point.
        ExpectPunkt(punkte[i + 1], 10 * std::cos(w), 10 * std::sin(w), 0, 1e-9);
    }
}

TEST(CurveElementTest, ArcInAnotherPlaneStaysOnItsCircle)
{
    // Counterclockwise about +X runs from +Y to +Z.
    const CCurveElement bogen({0, 10, 0}, {0, 0, 10}, {0, 0, 0}, {1, 0, 0});
    // A, B, s and e are only outputs that the call requires; the sweep is what counts here.
    double A, B, s, e, bogenWinkel;
    bogen.BogenWinkelBestimmen(A, B, s, e, bogenWinkel);
    EXPECT_NEAR(bogenWinkel, 90.0, 1e-9);
    CVektorArray punkte;
    ASSERT_TRUE(bogen.BogenInPunkte(punkte));
    ASSERT_EQ(punkte.GetSize(), 8);
    for (const CVektor& p : punkte) {
        EXPECT_NEAR(p.x, 0.0, 1e-9);
        EXPECT_NEAR(p.Betrag(), 10.0, 1e-9);
        EXPECT_GE(p.y, -1e-9);
        EXPECT_GE(p.z, -1e-9);
    }
    ExpectPunkt(punkte[7], 0, 0, 10);
    // The same arc described the other way round gives the same points backwards.
    CCurveElement umgekehrt = bogen;
    EXPECT_TRUE(umgekehrt.Umkehren());
    CVektorArray rueck;
    ASSERT_TRUE(umgekehrt.BogenInPunkte(rueck));
    ASSERT_EQ(rueck.GetSize(), 8);
    // Index 0 is left out because each list doubles its own start there. From 1 on the lists
    // mirror each other: rueck[1] is punkte[7] and rueck[7] is punkte[1].
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(rueck[i] == punkte[8 - i]) << i;
}

TEST(CurveElementTest, ClockwiseAxisSweepsTheLongWay)
{
    const CCurveElement bogen = Viertelbogen(kAchseMinusZ);
    double A, B, s, e, sweep;
    bogen.BogenWinkelBestimmen(A, B, s, e, sweep);
    EXPECT_NEAR(B, 180.0, kEps);
    EXPECT_NEAR(sweep, 270.0, 1e-9);
    // BogenWinkelXY gives the angle from start to end the short way, 90 here in spite of the -Z
    // axis. ElementWinkelXY takes the axis into account and gives 90 - 360 = -270.
    EXPECT_NEAR(bogen.BogenWinkelXY(), 90.0, kEps);

    CCurve c;
    c.Add(bogen);
    double w = 0;
    ASSERT_TRUE(c.ElementWinkelXY(0, w));
    EXPECT_NEAR(w, -270.0, kEps);
    // Same end points, axis now +Z: the short way is the true one, and the sign turns positive.
    c[0] = Viertelbogen();
    ASSERT_TRUE(c.ElementWinkelXY(0, w));
    EXPECT_NEAR(w, 90.0, kEps);

    CVektorArray punkte;
    ASSERT_TRUE(bogen.BogenInPunkte(punkte));
    // Through (0,-10) and (-10,0): every chord point but the ends lies outside the first quadrant.
    for (int i = 2; i + 1 < punkte.GetSize(); ++i)
        EXPECT_FALSE(punkte[i].x > 1e-6 && punkte[i].y > 1e-6) << i;
    ExpectPunkt(punkte[punkte.GetUpperBound()], 0, 10, 0, 1e-9);
}

TEST(CurveElementTest, DegenerateArcs)
{
    CVektorArray punkte;
    // Radius 0.04: the chord rule has no solution, the start point stands alone.
    ASSERT_TRUE(CCurveElement({0.04, 0, 0}, {0, 0.04, 0}, {0, 0, 0}, kAchseZ).BogenInPunkte(punkte));
    ASSERT_EQ(punkte.GetSize(), 1);
    ExpectPunkt(punkte[0], 0.04, 0, 0);
    // Radius exactly 0 and sweep 0 at radius 0.05: no steps either.
    ASSERT_TRUE(CCurveElement({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, kAchseZ).BogenInPunkte(punkte));
    EXPECT_EQ(punkte.GetSize(), 1);
    // Sweep 0 on a sound radius: the start point twice.
    ASSERT_TRUE(CCurveElement({10, 0, 0}, {10, 0, 0}, {0, 0, 0}, kAchseZ).BogenInPunkte(punkte));
    EXPECT_EQ(punkte.GetSize(), 2);
    // A line is no arc: the list is left alone.
    punkte.RemoveAll();
    punkte.Add({1, 2, 3});
    EXPECT_FALSE(CCurveElement({0, 0, 0}, {1, 0, 0}).BogenInPunkte(punkte));
    EXPECT_EQ(punkte.GetSize(), 1);
    // The exact comparison shows a fixed answer for elements that are not arcs; callers have to
    // test for it before using the result as an angle.
    EXPECT_EQ(CCurveElement({0, 0, 0}, {1, 0, 0}).BogenWinkelXY(), 9999.9);
}

TEST(CurveElementTest, ReverseAnswersByType)
{
    // A default element is neither line nor arc, so the answer is false, but the end points are
    // exchanged regardless. Callers must not read false as unchanged.
    CCurveElement leer;
    leer.m_Start = {1, 0, 0};
    EXPECT_FALSE(leer.Umkehren());
    ExpectPunkt(leer.m_Ende, 1, 0, 0);  // swapped all the same
    CCurveElement bogen = Viertelbogen();
    EXPECT_TRUE(bogen.Umkehren());
    ExpectPunkt(bogen.GetStartpunkt(), 0, 10, 0);
    // Reversing an arc must flip its axis along with its end points. With the old axis the swapped
    // points would describe the other 270 degrees of the circle.
    ExpectPunkt(bogen.GetVektor4(), 0, 0, -1);
    EXPECT_NEAR(bogen.BogenWinkelXY(), -90.0, kEps);
}

TEST(CurveTest, PointsOfLineAndTrailingArc)
{
    CCurve c;
    c.Add(CCurveElement({0, 0, 0}, {10, 0, 0}));
    c.Add(Viertelbogen());
    CVektorArray punkte;
    punkte.Add({-5, -5, -5});  // appended to, not emptied
    ASSERT_TRUE(c.InPunkteWandeln(punkte));
    // One point was there before, the line adds two, the arc its start and six chord points, and
    // the end of a trailing arc is added once more: 1 + 2 + 7 + 1 = 11.
    ASSERT_EQ(punkte.GetSize(), 11);
    ExpectPunkt(punkte[1], 0, 0, 0);
    ExpectPunkt(punkte[2], 10, 0, 0);
    ExpectPunkt(punkte[3], 10, 0, 0);
    ExpectPunkt(punkte[4], 10 * std::cos(M_PI / 12), 10 * std::sin(M_PI / 12), 0);
    // Index 9 is the last chord point, computed by angle, and index 10 the stored end point of the
    // arc.
    ExpectPunkt(punkte[9], 0, 10, 0, 1e-9);
    ExpectPunkt(punkte[10], 0, 10, 0);
}

TEST(CurveTest, PointsOfLeadingArcAndTinyArc)
{
    CCurve c;
    c.Add(Viertelbogen());
    c.Add(CCurveElement({0, 10, 0}, {0, 20, 0}));
    c.Add(CCurveElement({0, 20, 0}, {0.04, 20, 0}, {0, 20.04, 0}, kAchseZ));  // contributes its start only once dropped
    c.Add(CCurveElement({0.04, 20, 0}, {5, 20, 0}));
    CVektorArray punkte;
    ASSERT_TRUE(c.InPunkteWandeln(punkte));
    // Leading arc: start once more, then start + six chord points; two lines of two points each.
    ASSERT_EQ(punkte.GetSize(), 1 + 7 + 2 + 2);
    ExpectPunkt(punkte[0], 10, 0, 0);
    ExpectPunkt(punkte[1], 10, 0, 0);
    // Indices 9 and 10 are the end of one line and the start of the next, so the tiny arc between
    // them has left no point of its own.
    ExpectPunkt(punkte[9], 0, 20, 0);
    ExpectPunkt(punkte[10], 0.04, 20, 0);
}

TEST(CurveTest, ClosedTestAtTheToleranceEdge)
{
    struct Fall {
        double luecke;
        bool geschlossen;
    };
    // The limit is strict: a gap of 0.049 closes the contour, while exactly 0.05 leaves it open.
    for (const Fall f : {Fall{0.0, true}, Fall{0.049, true}, Fall{0.051, false}, Fall{0.05, false}}) {
        CCurve c = Quadrat(10.0, f.luecke);
        EXPECT_EQ(c.GeschlossenPruefen(), f.geschlossen) << f.luecke;
        // The test also stores its result, so the flag read afterwards must agree with the answer.
        EXPECT_EQ(c.IstGeschlossen(), f.geschlossen) << f.luecke;
    }
    CCurve eins;
    eins.Add(CCurveElement({1, 1, 0}, {1, 1, 0}));
    // The flag set by hand does not sway the test, which judges the elements themselves.
    eins.SetGeschlossen(true);
    EXPECT_FALSE(eins.GeschlossenPruefen());  // fewer than two elements
    CCurve leer;
    EXPECT_FALSE(leer.GeschlossenPruefen());
}

TEST(CurveTest, CloseAddsTheMissingSideOnlyWhenOpen)
{
    CCurve offen = Quadrat();
    // Without the fourth side the contour ends at (0,10) and is 10 away from its start.
    offen.RemoveAt(3);
    EXPECT_TRUE(offen.Schliessen());
    ASSERT_EQ(offen.GetSize(), 4);
    EXPECT_TRUE(offen[3].IstLinie());
    ExpectPunkt(offen[3].GetStartpunkt(), 0, 10, 0);
    ExpectPunkt(offen[3].GetEndpunkt(), 0, 0, 0);

    // A gap within the tolerance counts as closed, so no tiny closing line is added; success is
    // reported all the same.
    CCurve fastZu = Quadrat(10.0, 0.049);
    EXPECT_TRUE(fastZu.Schliessen());
    EXPECT_EQ(fastZu.GetSize(), 4);

    CCurve leer;
    EXPECT_FALSE(leer.Schliessen());
    EXPECT_TRUE(leer.IsEmpty());
}

// An undefined X or Y removes an element, and so does a length of almost nothing. An undefined Z
// alone does not. The first two elements are both invalid and adjacent, so removal must not skip
// the one that moves up.
TEST(CurveTest, InvalidElementsAreRemoved)
{
    const double U = CVektor::kUndefiniert;
    CCurve c;
    c.Add(CCurveElement({U, 0, 0}, {1, 0, 0}));
    c.Add(CCurveElement({1, 1, 1}, {1, 1, 1.000001}));
    c.Add(CCurveElement({0, 0, U}, {1, 0, 0}));
    c.Add(CCurveElement({0, 0, 0}, {5, U, 0}));
    c.Add(CCurveElement({2, 2, 0}, {3, 3, 0}));
    c.UngueltigeElementeEntfernen();
    ASSERT_EQ(c.GetSize(), 2);
    EXPECT_EQ(c[0].GetStartpunkt().z, U);
    ExpectPunkt(c[1].GetStartpunkt(), 2, 2, 0);
}

// The code names the constant coordinate and the side of the reference point on which the plane
// lies. Constant Z gives 1 above and 3 below, constant Y gives 2 below and 4 above, constant X
// gives 6 above and 5 below. Without a common plane, or without elements, the answer is -1.
TEST(CurveTest, PlaneCodes)
{
    const CVektor r(0, 0, 0);
    CCurve z5;
    z5.Add(CCurveElement({0, 0, 5}, {10, 0, 5}));
    z5.Add(CCurveElement({10, 0, 5}, {10, 10, 5}));
    EXPECT_EQ(z5.LageErmitteln(r), 1);
    EXPECT_EQ(z5.LageErmitteln({0, 0, 6}), 3);

    CCurve y2;
    y2.Add(CCurveElement({0, -2, 0}, {10, -2, 0}));
    // The second line climbs in Z, so that Y is the only constant coordinate left.
    y2.Add(CCurveElement({10, -2, 0}, {10, -2, 10}));
    EXPECT_EQ(y2.LageErmitteln(r), 2);
    EXPECT_EQ(y2.LageErmitteln({0, -3, 0}), 4);

    CCurve x;
    x.Add(CCurveElement({3, 0, 0}, {3, 10, 0}));
    x.Add(CCurveElement({3, 10, 0}, {3, 10, 10}));
    EXPECT_EQ(x.LageErmitteln(r), 6);
    EXPECT_EQ(x.LageErmitteln({4, 0, 0}), 5);

    CCurve stab;  // on the line X = 0, Y = 0: Y wins over X
    stab.Add(CCurveElement({0, 0, 0}, {0, 0, 10}));
    // Y = 0 lies above the reference Y of -1, which gives 4; judged by X the answer would have
    // been 6.
    EXPECT_EQ(stab.LageErmitteln({-1, -1, -1}), 4);

    CCurve raum;
    raum.Add(CCurveElement({0, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(raum.LageErmitteln(r), -1);
    EXPECT_EQ(CCurve().LageErmitteln(r), -1);
}

TEST(CurveTest, ReverseTurnsArcsAndRestoresOnSecondReverse)
{
    const CVektor a(0, 0, 0), b(10, 0, 0), c(0, 10, 0), m(0, 0, 0);
    CCurve k;
    k.Add(CCurveElement(a, b));
    k.Add(CCurveElement(b, c, m, kAchseZ));
    // The flag is set by hand although the end (0,10) is far from the start. This shows that
    // reversing carries the flag over instead of working it out again.
    k.SetGeschlossen(true);
    const CCurve original = k;
    k.Umkehren();
    // Two things are turned round: the order of the elements and each element in itself. The arc
    // that came last now leads, and its end meets the start of the line at (10,0).
    ASSERT_EQ(k.GetSize(), 2);
    EXPECT_TRUE(k[0].IstBogen());
    ExpectPunkt(k[0].GetStartpunkt(), 0, 10, 0);
    ExpectPunkt(k[0].GetEndpunkt(), 10, 0, 0);
    ExpectPunkt(k[0].GetVektor4(), 0, 0, -1);
    EXPECT_TRUE(k[1].IstLinie());
    ExpectPunkt(k[1].GetStartpunkt(), 10, 0, 0);
    ExpectPunkt(k[1].GetEndpunkt(), 0, 0, 0);
    EXPECT_TRUE(k.IstGeschlossen());

    // The reversed arc covers the same points.
    CVektorArray vor, rueck;
    original.InPunkteWandeln(vor);
    k.InPunkteWandeln(rueck);
    EXPECT_NEAR(std::fabs(vor.Flaeche()), std::fabs(rueck.Flaeche()), 1e-9);
    // Equal size shows that the same region is covered, the opposite sign that it is run through
    // the other way.
    EXPECT_NEAR(vor.Flaeche(), -rueck.Flaeche(), 1e-9);

    k.Umkehren();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(k[i].GetTyp(), original[i].GetTyp());
        EXPECT_TRUE(k[i].GetStartpunkt() == original[i].GetStartpunkt());
        EXPECT_TRUE(k[i].GetEndpunkt() == original[i].GetEndpunkt());
        EXPECT_TRUE(k[i].GetVektor4() == original[i].GetVektor4());
    }
}

TEST(CurveTest, OrientationMakesClockwiseCounterclockwise)
{
    CCurve ccw = Quadrat();
    // The answer tells whether the curve was turned, not whether it is now aligned, so a contour
    // that is already counterclockwise gives false.
    EXPECT_FALSE(ccw.UmlaufsinnAusrichten());
    CCurve cw = Quadrat();
    cw.Umkehren();
    EXPECT_TRUE(cw.UmlaufsinnAusrichten());
    CVektorArray punkte;
    cw.InPunkteWandeln(punkte);
    // The positive sign is the point of this check: it shows the square to be counterclockwise
    // now.
    EXPECT_NEAR(punkte.Flaeche(), 100.0, 1e-9);
    CCurve leer;
    EXPECT_FALSE(leer.UmlaufsinnAusrichten());
}

TEST(CurveTest, RotateClosedContours)
{
    CCurve k;
    // Start X values of 0, 1 and 2 number the elements, so their order can be read off after a
    // rotation.
    for (int i = 0; i < 3; ++i)
        k.Add(CCurveElement({double(i), 0, 0}, {double(i + 1), 0, 0}));
    CCurve links = k, rechts = k;
    // An open curve refuses to rotate and keeps its order, since its first element could not
    // follow its last without a jump.
    EXPECT_FALSE(links.RotierenLinks(1));
    EXPECT_FALSE(rechts.RotierenRechts(2));
    EXPECT_EQ(links[0].GetStartpunkt().x, 0.0);
    EXPECT_EQ(rechts[0].GetStartpunkt().x, 0.0);

    links.SetGeschlossen(true);
    rechts.SetGeschlossen(true);
    EXPECT_TRUE(links.RotierenLinks(1));
    EXPECT_TRUE(rechts.RotierenRechts(2));
    for (int i = 0; i < 3; ++i) {
        // With three elements, one step to the left equals two to the right; both turn the order
        // 0, 1, 2 into 1, 2, 0.
        const double erwartet = (i + 1) % 3;
        EXPECT_EQ(links[i].GetStartpunkt().x, erwartet);
        EXPECT_EQ(rechts[i].GetStartpunkt().x, erwartet);
    }

    CCurve leer;
    leer.SetGeschlossen(true);
    // On an empty curve zero steps are accepted, but a single step already throws, even with the
    // closed flag set.
    EXPECT_TRUE(leer.RotierenLinks(0));
    EXPECT_THROW(leer.RotierenLinks(1), krv::RangeError);
    EXPECT_THROW(leer.RotierenRechts(1), krv::RangeError);
}

TEST(CurveTest, ElementQueriesCheckIndexAndType)
{
    CCurve k;
    k.Add(CCurveElement({0, 0, 0}, {10, 0.1, 0}));
    k.Add(CCurveElement({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, kAchseZ));

    CVektor r(7, 7, 7);
    // The direction is end minus start, not normalised. With the last argument true, the small Y
    // part of 0.1 is dropped and the line counts as running along X.
    ASSERT_TRUE(k.LinienRichtung(0, r, true));
    ExpectPunkt(r, 10, 0, 0);
    ASSERT_TRUE(k.LinienRichtung(0, r, false));
    ExpectPunkt(r, 10, 0.1, 0);
    ASSERT_TRUE(k.EndpunkteAngleichen(0, r, true));
    ExpectPunkt(r, 10, 0, 0);
    ExpectPunkt(k[0].GetStartpunkt(), 0, 0, 0);  // snapping works on a copy

    double w = 5, radius = 5;
    ASSERT_TRUE(k.BogenWinkelUndRadius(1, w, radius));
    EXPECT_NEAR(w, 90.0, 1e-9);
    EXPECT_NEAR(radius, std::sqrt(100.0), 1e-9);
    ASSERT_TRUE(k.ElementLaengeUndWinkel(1, w, radius));
    EXPECT_NEAR(w, 90.0, 1e-9);

    double unveraendert = 42;
    // Below the range, just past the last index 1, and far beyond it.
    for (int n : {-1, 2, 100}) {
        EXPECT_FALSE(k.ElementWinkelXY(n, unveraendert)) << n;
        EXPECT_FALSE(k.BogenWinkelUndRadius(n, unveraendert, unveraendert)) << n;
        EXPECT_FALSE(k.LinienRichtung(n, r, false)) << n;
    }
    EXPECT_FALSE(k.ElementWinkelXY(0, unveraendert));  // a line
    EXPECT_FALSE(k.LinienRichtung(1, r, false));       // an arc
    // Failed queries leave their outputs alone, so callers keep the value they had before.
    EXPECT_EQ(unveraendert, 42.0);
}

TEST(CurveTest, TriangulatedSquareIsOneLoopOfTheSameArea)
{
    CCurve k = Quadrat();
    CPolygon polygon;
    ASSERT_TRUE(k.Tesselieren(polygon));
    ASSERT_EQ(polygon.GetKonturAnzahl(), 1);
    // Four points show that the loop does not repeat its first point at the end.
    EXPECT_EQ(polygon.GetKontur(0).GetSize(), 4);
    EXPECT_NEAR(std::fabs(polygon.GetKontur(0).Flaeche()), 100.0, 1e-4);

    // A figure eight of two squares touching in a corner with opposite turns:
    // positive winding keeps only the counterclockwise half.
    CCurve acht;
    const CVektor p[] = {{0, 0, 0},   {10, 0, 0},  {10, 10, 0}, {10, 20, 0},
                         {20, 20, 0}, {20, 10, 0}, {10, 10, 0}, {0, 10, 0}};
    // The modulo leads the last point back to the first. The curve passes (10,10) twice, at
    // indices 2 and 6, where it enters and leaves the second square.
    for (int i = 0; i < 8; ++i)
        acht.Add(CCurveElement(p[i], p[(i + 1) % 8]));
    CPolygon poly2;
    ASSERT_TRUE(acht.Tesselieren(poly2));
    double flaeche = 0;
    for (int i = 0; i < poly2.GetKonturAnzahl(); ++i)
        flaeche += std::fabs(poly2.GetKontur(i).Flaeche());
    // The second square runs clockwise and has winding -1, so it drops out. If both halves were
    // kept, the sum would be 200.
    EXPECT_NEAR(flaeche, 100.0, 1e-3);
}

TEST(CurveTest, ArchiveRoundTripAndTruncation)
{
    CCurve k;
    k.Add(CCurveElement({0, 0, 0}, {10, 0, 0}));
    k.Add(Viertelbogen(kAchseMinusZ));
    CMemFile file;
    {
        // The inner block ends the archive before Detach takes the bytes, so nothing can still
        // write to the file.
        CArchive ar(file, CArchive::store);
        k.Serialize(ar);
        ar.Close();
    }
    const std::vector<std::uint8_t> bytes = file.Detach();
    // 202 bytes in all: 2 for the curve and 100 for each element, of which 96 are the size of four
    // vectors of three doubles.
    EXPECT_EQ(bytes.size(), 2u + 2u * (4u + 96u));

    CMemFile in(bytes);
    CArchive ar(in, CArchive::load);
    CCurve gelesen;
    gelesen.Serialize(ar);
    ASSERT_EQ(gelesen.GetSize(), 2);
    EXPECT_EQ(gelesen[1].GetTyp(), CCurveElement::kBogen);
    ExpectPunkt(gelesen[1].GetVektor4(), 0, 0, -1);
    ExpectPunkt(gelesen[1].GetEndpunkt(), 0, 10, 0);

    // Cutting 10 bytes leaves the first element whole and breaks off inside the second.
    std::vector<std::uint8_t> kurz(bytes.begin(), bytes.end() - 10);
    CMemFile inKurz(kurz);
    CArchive arKurz(inKurz, CArchive::load);
    CCurve unversehrt = k;
    EXPECT_THROW(unversehrt.Serialize(arKurz), CArchiveException);
    // The failed read must not leave a half-filled curve: the target still holds the two elements
    // it had before.
    EXPECT_EQ(unversehrt.GetSize(), 2);
}
