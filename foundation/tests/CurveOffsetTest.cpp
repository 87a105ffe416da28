/*
 * Checks how lines, arcs and whole contours are moved sideways in the XY plane, up to the finished
 * offset path. A positive distance moves to the right of travel and a negative one to the left, so
 * the sign that widens a counterclockwise contour narrows a clockwise one. Versetzen shifts the
 * elements in place and leaves overlaps standing, while AequidistanteErmitteln also alters its
 * curve but delivers a point list with the overlaps removed. Expected values come from plain
 * geometry: distances to the original outline and enclosed areas. Because the calls change the
 * curve, the cases build fresh ones instead of sharing them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "foundation/Curve.h"
#include "foundation/VektorArray.h"

namespace {

const CVektor kAchseZ(0, 0, 1);

// The tolerance holds for each coordinate separately, so a point may lie up to about 1.7 times tol
// away in space and still pass.
void ExpectPunkt(const CVektor& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// Joins neighbouring points with lines: n points give n - 1 elements, or n when closed. Closing
// needs at least one point, since back() and front() are undefined on an empty vector. With
// schliessen false the closed test is not run, even if the last point equals the first.
CCurve Linienzug(const std::vector<CVektor>& p, bool schliessen)
{
    CCurve c;
    // Comparing i + 1 with size() keeps an empty list from wrapping the unsigned count, as size()
    // - 1 would.
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        c.Add(CCurveElement(p[i], p[i + 1]));
    if (schliessen) {
        c.Add(CCurveElement(p.back(), p.front()));
        c.GeschlossenPruefen();
    }
    return c;
}

// The counterclockwise square (0,0)-(s,0)-(s,s)-(0,s), closed flag set.
CCurve Quadrat(double s = 10.0)
{
    return Linienzug({{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}}, true);
}

// A circle of radius r about the origin as two counterclockwise half arcs.
CCurve Kreis(double r)
{
    CCurve c;
    // An arc that ends where it starts has a sweep of 0, so a full circle has to be built from two
    // halves.
    c.Add(CCurveElement({r, 0, 0}, {-r, 0, 0}, {0, 0, 0}, kAchseZ));
    c.Add(CCurveElement({-r, 0, 0}, {r, 0, 0}, {0, 0, 0}, kAchseZ));
    c.GeschlossenPruefen();
    return c;
}

// Distance of a point from the outline of the polyline (closed when asked).
double AbstandVomZug(const CVektor& p, const std::vector<CVektor>& zug, bool geschlossen)
{
    double d = 1e300;
    const std::size_t n = zug.size();
    // Closed adds one round to the loop, and the modulo then leads from the last point back to the
    // first: four points give four segments closed, three open. With no segment at all the result
    // stays 1e300.
    for (std::size_t i = 0; i + 1 < n + (geschlossen ? 1 : 0); ++i)
        d = std::min(d, AbstandPunktStrecke(p, zug[i], zug[(i + 1) % n]));
    return d;
}

const std::vector<CVektor> kQuadratEcken = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

}  // namespace

TEST(CurveOffsetTest, ElementOffsets)
{
    CCurveElement linie({0, 0, 0}, {10, 0, 0});
    ASSERT_TRUE(linie.LinieVersetzen(1.0));
    ExpectPunkt(linie.GetStartpunkt(), 0, -1, 0);
    ExpectPunkt(linie.GetEndpunkt(), 10, -1, 0);
    // Offsets add up on the same element: the line already lies at y = -1, and 3 to the left
    // brings it to y = 2.
    ASSERT_TRUE(linie.LinieVersetzen(-3.0));
    ExpectPunkt(linie.GetStartpunkt(), 0, 2, 0);
    EXPECT_NEAR(linie.SehnenLaenge(), 10.0, 1e-12);

    // A length of 0.000001 counts as none, so the line has no direction to be offset from.
    CCurveElement kurz({0, 0, 0}, {0.000001, 0, 0});
    EXPECT_FALSE(kurz.LinieVersetzen(1.0));
    CCurveElement senkrecht({0, 0, 0}, {0, 0, 10});  // no sideways direction in XY
    EXPECT_FALSE(senkrecht.LinieVersetzen(1.0));
    ExpectPunkt(senkrecht.GetStartpunkt(), 0, 0, 0);

    CCurveElement bogen({5, 0, 0}, {0, 5, 0}, {0, 0, 0}, kAchseZ);
    ASSERT_TRUE(bogen.BogenVersetzen(1.0));
    ExpectPunkt(bogen.GetStartpunkt(), 6, 0, 0);
    ExpectPunkt(bogen.GetEndpunkt(), 0, 6, 0);
    // The radius is 6 after the first offset, so -6 would leave nothing and the call refuses.
    EXPECT_FALSE(bogen.BogenVersetzen(-6.0));
    // With the centre on the start point there is no radial direction along which the start could
    // move.
    CCurveElement mitteAmStart({0, 0, 0}, {0, 5, 0}, {0, 0, 0}, kAchseZ);
    EXPECT_FALSE(mitteAmStart.BogenVersetzen(1.0));

    // The line's normal keeps the line's length, 10, and the flag picks its side: 1 is left of
    // travel, 0 right. The arc's normal has length 1 and points from the centre outwards through
    // the end point.
    CVektor n;
    CCurveElement({0, 0, 0}, {10, 0, 0}).NormaleAmEnde(n, 1);
    ExpectPunkt(n, 0, 10, 0);
    CCurveElement({0, 0, 0}, {10, 0, 0}).NormaleAmEnde(n, 0);
    ExpectPunkt(n, 0, -10, 0);
    CCurveElement({5, 0, 0}, {0, 5, 0}, {0, 0, 0}, kAchseZ).NormaleAmEnde(n, 1);
    ExpectPunkt(n, 0, 1, 0, 1e-12);
}

// Each outer corner opens a gap between the shifted lines, which a quarter arc about the old
// corner fills. Lines end up at even indices and arcs at odd ones.
TEST(CurveOffsetTest, SquareGrowsWithFourCornerArcs)
{
    CCurve q = Quadrat();
    ASSERT_TRUE(q.IstGeschlossen());
    ASSERT_TRUE(q.Versetzen(1.0));
    ASSERT_EQ(q.GetSize(), 8);
    // Arc i follows line i, so the list begins with the end of the first side, and the origin
    // comes last.
    const CVektor ecken[] = {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const CCurveElement& linie = q[2 * i];
        const CCurveElement& bogen = q[2 * i + 1];
        EXPECT_TRUE(linie.IstLinie()) << i;
        ASSERT_TRUE(bogen.IstBogen()) << i;
        EXPECT_TRUE(bogen.GetMittelpunkt() == ecken[i]) << i;
        ExpectPunkt(bogen.GetVektor4(), 0, 0, 4);
        EXPECT_NEAR(bogen.BogenWinkelXY(), 90.0, 1e-9) << i;
        // The chain joins.
        EXPECT_TRUE(linie.GetEndpunkt() == bogen.GetStartpunkt()) << i;
        EXPECT_TRUE(bogen.GetEndpunkt() == q[(2 * i + 2) % 8].GetStartpunkt()) << i;
    }
    CVektorArray punkte;
    ASSERT_TRUE(q.InPunkteWandeln(punkte));
    for (const CVektor& p : punkte)
        EXPECT_NEAR(AbstandVomZug(p, kQuadratEcken, true), 1.0, 1e-9);

    // Offset again: the corner arcs grow with the lines, no further arcs come in.
    ASSERT_TRUE(q.Versetzen(1.0));
    EXPECT_EQ(q.GetSize(), 8);
    punkte.RemoveAll();
    q.InPunkteWandeln(punkte);
    for (const CVektor& p : punkte)
        EXPECT_NEAR(AbstandVomZug(p, kQuadratEcken, true), 2.0, 1e-9);
}

// Shifting inwards makes neighbouring lines cross instead of gape, and Versetzen does not trim
// them. The first side still runs to (10,1) while the second starts at (9,0), so they cross at
// (9,1).
TEST(CurveOffsetTest, SquareShrinksWithoutCornerArcs)
{
    CCurve q = Quadrat();
    ASSERT_TRUE(q.Versetzen(-1.0));
    ASSERT_EQ(q.GetSize(), 4);
    ExpectPunkt(q[0].GetStartpunkt(), 0, 1, 0);
    ExpectPunkt(q[0].GetEndpunkt(), 10, 1, 0);
    ExpectPunkt(q[1].GetStartpunkt(), 9, 0, 0);
    ExpectPunkt(q[3].GetEndpunkt(), 1, 0, 0);
}

// Reversing puts the outside on the left, so growing takes a negative distance. The corner arcs
// turn clockwise with it, which shows in the negative axis and the sweep of -90 degrees.
TEST(CurveOffsetTest, ClockwiseSquareGrowsToTheLeft)
{
    CCurve q = Quadrat();
    q.Umkehren();
    ASSERT_TRUE(q.Versetzen(-1.0));
    ASSERT_EQ(q.GetSize(), 8);
    for (int i = 1; i < 8; i += 2) {
        ASSERT_TRUE(q[i].IstBogen());
        ExpectPunkt(q[i].GetVektor4(), 0, 0, -4);
        EXPECT_NEAR(q[i].BogenWinkelXY(), -90.0, 1e-9);
    }
    CVektorArray punkte;
    q.InPunkteWandeln(punkte);
    for (const CVektor& p : punkte)
        EXPECT_NEAR(AbstandVomZug(p, kQuadratEcken, true), 1.0, 1e-9);
}

TEST(CurveOffsetTest, ArcsChangeRadiusOrVanish)
{
    CCurve kreis = Kreis(5.0);
    ASSERT_TRUE(kreis.Versetzen(2.0));
    ASSERT_EQ(kreis.GetSize(), 2);
    for (const CCurveElement& e : kreis) {
        EXPECT_NEAR((e.GetStartpunkt() - e.GetMittelpunkt()).Betrag(), 7.0, 1e-12);
        EXPECT_NEAR((e.GetEndpunkt() - e.GetMittelpunkt()).Betrag(), 7.0, 1e-12);
    }
    kreis = Kreis(5.0);
    ASSERT_TRUE(kreis.Versetzen(-2.0));
    EXPECT_NEAR(kreis[0].GetStartpunkt().x, 3.0, 1e-12);

    // The radii left over would be 0, 0.04 and -2. In all three cases the arc is dropped from the
    // curve, and that counts as success, unlike the refusal of BogenVersetzen on a single element.
    for (const double d : {-5.0, -4.96, -7.0}) {
        CCurve k;
        k.Add(CCurveElement({5, 0, 0}, {0, 5, 0}, {0, 0, 0}, kAchseZ));
        EXPECT_TRUE(k.Versetzen(d)) << d;
        EXPECT_TRUE(k.IsEmpty()) << d;
    }
    // A clockwise arc moves to the right of its travel as well: its radius shrinks.
    CCurve cw;
    cw.Add(CCurveElement({0, 5, 0}, {5, 0, 0}, {0, 0, 0}, {0, 0, -1}));
    ASSERT_TRUE(cw.Versetzen(1.0));
    ExpectPunkt(cw[0].GetEndpunkt(), 4, 0, 0);
}

TEST(CurveOffsetTest, JunctionsOfStraightAndHeadOnLines)
{
    // Collinear neighbours still meet after the shift, so no arc is put between them.
    CCurve gerade = Linienzug({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, false);
    ASSERT_TRUE(gerade.Versetzen(1.0));
    ASSERT_EQ(gerade.GetSize(), 2);
    EXPECT_TRUE(gerade[0].GetEndpunkt() == gerade[1].GetStartpunkt());

    // The last point equals the first, but the line string is not closed, so only the turn at x =
    // 10 receives a cap. It is a half circle from (10,-1) by way of (11,0) to (10,1).
    CCurve zurueck = Linienzug({{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, false);
    ASSERT_TRUE(zurueck.Versetzen(1.0));
    ASSERT_EQ(zurueck.GetSize(), 3);
    const CCurveElement& kappe = zurueck[1];
    ASSERT_TRUE(kappe.IstBogen());
    ExpectPunkt(kappe.GetStartpunkt(), 10, -1, 0);
    ExpectPunkt(kappe.GetEndpunkt(), 10, 1, 0);
    ExpectPunkt(kappe.GetMittelpunkt(), 10, 0, 0);
    ExpectPunkt(kappe.GetVektor4(), 0, 0, 4);
    // The cap runs about the far side of the turn.
    CVektorArray punkte;
    kappe.BogenInPunkte(punkte);
    for (const CVektor& p : punkte)
        EXPECT_GE(p.x, 10.0 - 1e-9);
}

TEST(CurveOffsetTest, OffsetStopsAtALineWithoutLength)
{
    CCurve k;
    k.Add(CCurveElement({0, 0, 0}, {10, 0, 0}));
    k.Add(CCurveElement({10, 0, 0}, {10, 0, 0}));
    k.Add(CCurveElement({10, 0, 0}, {10, 10, 0}));
    // A failure is not rolled back: the first line has already moved, while the elements after the
    // faulty one keep their old place.
    EXPECT_FALSE(k.Versetzen(1.0));
    ExpectPunkt(k[0].GetStartpunkt(), 0, -1, 0);
    ExpectPunkt(k[2].GetStartpunkt(), 10, 0, 0);  // not reached

    CCurve leer;
    // With the closed flag set on an empty curve there is no last element to join to a first, and
    // the call still succeeds.
    leer.SetGeschlossen(true);
    EXPECT_TRUE(leer.Versetzen(1.0));
    EXPECT_TRUE(leer.IsEmpty());
}

TEST(CurveOffsetTest, ClosedPathsAtBothSides)
{
    struct Fall {
        bool imUhrzeigersinn;
        double d;
        double abstand;
        double flaeche;  // of the enclosed region
    };
    // Outside: the square, four strips and four corners, each quarter circle of radius 1
    // drawn as two chords of 45 degrees.
    const double aussen = 100.0 + 40.0 + 4.0 * std::sin(M_PI / 4.0);
    const Fall faelle[] = {
        {false, 1.0, 1.0, aussen}, {false, -1.0, 1.0, 64.0}, {true, 1.0, 1.0, 64.0}, {true, -1.0, 1.0, aussen}};
    for (const Fall& f : faelle) {
        CCurve q = Quadrat();
        if (f.imUhrzeigersinn)
            q.Umkehren();
        CVektorArray pfad;
        // The stray point would fail the distance check below if the path were appended to the
        // list instead of replacing its contents.
        pfad.Add({99, 99, 99});
        ASSERT_TRUE(q.AequidistanteErmitteln(f.d, pfad)) << f.imUhrzeigersinn << " " << f.d;
        // The path repeats its first point at the end, so even a plain square has five points.
        ASSERT_GE(pfad.GetSize(), 5);
        EXPECT_TRUE(pfad[0] == pfad[pfad.GetUpperBound()]);
        for (const CVektor& p : pfad)
            EXPECT_NEAR(AbstandVomZug(p, kQuadratEcken, true), f.abstand, 1e-5);
        EXPECT_NEAR(std::fabs(pfad.Flaeche()), f.flaeche, 1e-3) << f.imUhrzeigersinn << " " << f.d;
    }
}

TEST(CurveOffsetTest, ClosedPathOfACircle)
{
    CCurve kreis = Kreis(5.0);
    CVektorArray pfad;
    // The points lie on the true circle, but the chords between them cut off area: about 110.8
    // instead of 113.1.
    ASSERT_TRUE(kreis.AequidistanteErmitteln(1.0, pfad));
    ASSERT_GT(pfad.GetSize(), 10);
    for (const CVektor& p : pfad)
        EXPECT_NEAR(p.Betrag(), 6.0, 1e-5);
    // Each half circle of radius 6 is drawn as nine chords of 20 degrees.
    EXPECT_NEAR(std::fabs(pfad.Flaeche()), 0.5 * 36.0 * 18.0 * std::sin(20.0 * M_PI / 180.0), 1e-3);
}

TEST(CurveOffsetTest, OpenPathIsOneSideOfTheBand)
{
    {
        CCurve linie = Linienzug({{0, 0, 0}, {10, 0, 0}}, false);
        CVektorArray pfad;
        // On the left side the path runs with the line, from x = 0 to x = 10; on the right side,
        // in the next block, it runs against it.
        ASSERT_TRUE(linie.AequidistanteErmitteln(-1.0, pfad));
        ASSERT_EQ(pfad.GetSize(), 2);
        ExpectPunkt(pfad[0], 0, 1, 0, 1e-5);
        ExpectPunkt(pfad[1], 10, 1, 0, 1e-5);
        // The contour itself now lies 1 to the left of where it lay.
        ExpectPunkt(linie[0].GetStartpunkt(), 0, 1, 0);
    }
    {
        CCurve linie = Linienzug({{0, 0, 0}, {10, 0, 0}}, false);
        CVektorArray pfad;
        ASSERT_TRUE(linie.AequidistanteErmitteln(1.0, pfad));
        ASSERT_EQ(pfad.GetSize(), 2);
        ExpectPunkt(pfad[0], 10, -1, 0, 1e-5);
        ExpectPunkt(pfad[1], 0, -1, 0, 1e-5);
    }
}

TEST(CurveOffsetTest, OpenPathAroundACorner)
{
    const std::vector<CVektor> ecke = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    {
        // Inside the left turn: the band's overlap at the corner is cleaned away.
        CCurve k = Linienzug(ecke, false);
        CVektorArray pfad;
        ASSERT_TRUE(k.AequidistanteErmitteln(-1.0, pfad));
        ASSERT_GE(pfad.GetSize(), 3);
        ExpectPunkt(pfad[0], 0, 1, 0, 1e-5);
        ExpectPunkt(pfad[pfad.GetUpperBound()], 9, 10, 0, 1e-5);
        // The shifted lines y = 1 and x = 9 meet here, and the overhanging pieces beyond this
        // point must be gone.
        EXPECT_TRUE(pfad.PunktInNaehe({9, 1, 0}, 1e-5));
        for (const CVektor& p : pfad)
            EXPECT_NEAR(AbstandVomZug(p, ecke, false), 1.0, 1e-5);
    }
    {
        // Outside: from the end back to the start, round the corner arc.
        CCurve k = Linienzug(ecke, false);
        CVektorArray pfad;
        ASSERT_TRUE(k.AequidistanteErmitteln(1.0, pfad));
        // Two points for each shifted line and one in the middle of the corner arc, which at
        // radius 1 is drawn as two chords, make five.
        ASSERT_GE(pfad.GetSize(), 5);
        ExpectPunkt(pfad[0], 11, 10, 0, 1e-5);
        ExpectPunkt(pfad[pfad.GetUpperBound()], 0, -1, 0, 1e-5);
        for (const CVektor& p : pfad)
            EXPECT_NEAR(AbstandVomZug(p, ecke, false), 1.0, 1e-5);
    }
}

// The list is filled before each call to show that a failure empties it too and leaves no old
// points behind.
TEST(CurveOffsetTest, NoPathAnswersFalseWithAnEmptyList)
{
    // Closed by its points, but it has nothing to triangulate.
    CCurve punkt;
    punkt.Add(CCurveElement({3, 3, 0}, {3, 3, 0}));
    CVektorArray pfad;
    pfad.Add({1, 2, 3});
    EXPECT_FALSE(punkt.AequidistanteErmitteln(1.0, pfad));
    EXPECT_TRUE(pfad.IsEmpty());

    // Open, but without extent in XY: the band encloses nothing.
    CCurve senkrecht;
    senkrecht.Add(CCurveElement({0, 0, 0}, {0, 0, 10}));
    pfad.Add({1, 2, 3});
    EXPECT_FALSE(senkrecht.AequidistanteErmitteln(-1.0, pfad));
    EXPECT_TRUE(pfad.IsEmpty());

    CCurve leer;
    pfad.Add({1, 2, 3});
    EXPECT_FALSE(leer.AequidistanteErmitteln(1.0, pfad));
    EXPECT_TRUE(pfad.IsEmpty());
}

TEST(CurveOffsetTest, PathsOnSeveralThreadsStayApart)
{
    constexpr int kThreads = 4;
    // Each thread writes only its own slot, so the counters need no lock.
    std::vector<int> fehler(kThreads, 0);
    {
        // The jthreads join when this block ends, so the counters are final before they are read
        // below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop variable moves on while the thread is
            // running.
            threads.emplace_back([t, &fehler] {
                const double seite = 10.0 + 10.0 * t;
                for (int i = 0; i < 30; ++i) {
                    CCurve q = Quadrat(seite);
                    CVektorArray pfad;
                    const bool ok = q.AequidistanteErmitteln(-1.0, pfad);
                    // The offset takes 1 from either side, so sides of 10, 20, 30 and 40 must give
                    // 64, 324, 784 and 1444. Different sizes per thread make mixed-up results
                    // show.
                    const double soll = (seite - 2.0) * (seite - 2.0);
                    if (!ok || std::fabs(std::fabs(pfad.Flaeche()) - soll) > 1e-3)
                        ++fehler[static_cast<std::size_t>(t)];
                }
            });
        }
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(fehler[static_cast<std::size_t>(t)], 0) << t;
}
