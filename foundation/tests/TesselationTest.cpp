/*
 * Feeds small squares and triangles to CTesselation and checks what comes back by area, point
 * count and position. A test sets its contours, runs Tesselieren with a winding rule, and reads
 * outlines when the first argument is true or triangles when it is false. Results are released
 * through a static call, so they outlive a single object; the fixture empties them around each
 * test, and the thread test holds a lock from the run until the read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "foundation/Tesselation.h"
#include "platform/Errors.h"

namespace {

// Corners run counter-clockwise from the lower left, so Flaeche is positive; with ccw false the
// reversed order makes it negative and lowers the winding number instead of raising it.
CVektorArray Quadrat(double x0, double y0, double seite, bool ccw = true)
{
    CVektorArray q{{x0, y0, 0}, {x0 + seite, y0, 0}, {x0 + seite, y0 + seite, 0}, {x0, y0 + seite, 0}};
    if (!ccw)
        q.Umkehren();
    return q;
}

// Takes the absolute area per triangle, so triangles of opposite orientation add up and do not
// cancel.
double Dreiecksflaeche(const CTriangleArray& d)
{
    double summe = 0;
    for (const CTriangle& t : d) {
        CVektorArray k{t.m_Punkte[0], t.m_Punkte[1], t.m_Punkte[2]};
        summe += std::fabs(k.Flaeche());
    }
    return summe;
}

// Keeps the sign of each contour, so a hole that runs against its outer outline is subtracted.
double Umrissflaeche(const CTesselation& t)
{
    double summe = 0;
    for (int i = 0; i < t.GetErgebnisAnzahl(); ++i)
        summe += t.GetErgebnisKontur(i).Flaeche();
    return summe;
}

class TesselationTest : public ::testing::Test {
protected:
    // Released before as well as after, so a test does not start with results left by code that
    // ran outside this fixture.
    void SetUp() override { CTesselation::ErgebnisFreigeben(); }
    void TearDown() override { CTesselation::ErgebnisFreigeben(); }
};

TEST_F(TesselationTest, SquareOutlineAndTriangles)
{
    CTesselation t;
    t.SetKontur(0, Quadrat(0, 0, 1));
    ASSERT_TRUE(t.Tesselieren(true, CTesselation::kWindingPositive, 0.05));
    ASSERT_EQ(t.GetErgebnisAnzahl(), 1);
    const CVektorArray umriss = t.GetErgebnisKontur(0);
    EXPECT_EQ(umriss.GetSize(), 4);  // each corner once, not closed
    EXPECT_NEAR(std::fabs(umriss.Flaeche()), 1, 1e-9);

    // Same object and contours, now as triangles: a unit square splits into two.
    ASSERT_TRUE(t.Tesselieren(false, CTesselation::kWindingPositive, 0.05));
    const CTriangleArray d = t.GetDreieckListe();
    ASSERT_EQ(d.GetSize(), 2);
    for (const CTriangle& tr : d)
        for (const CVektor& p : tr.m_Punkte)
            EXPECT_EQ(p.z, 0);
    EXPECT_NEAR(Dreiecksflaeche(d), 1, 1e-9);
    // The triangle run leaves the earlier outline result in place.
    EXPECT_EQ(t.GetErgebnisAnzahl(), 1);
    // With one outline only index 0 is valid; both neighbours of the range must throw.
    EXPECT_THROW(t.GetErgebnisKontur(1), krv::RangeError);
    EXPECT_THROW(t.GetErgebnisKontur(-1), krv::RangeError);
}

TEST_F(TesselationTest, WindingRulesOnNestedSquares)
{
    CTesselation t;
    t.SetKontur(0, Quadrat(0, 0, 10));
    t.SetKontur(1, Quadrat(2, 2, 2));
    // Both squares run counter-clockwise, so the winding number is 1 in the outer ring and 2
    // inside the small square. This rule keeps only the inner 2 x 2 = 4, while the positive rule
    // below keeps all 100.
    ASSERT_TRUE(t.Tesselieren(false, CTesselation::kWindingAbsGeqTwo, 0.05));
    EXPECT_NEAR(Dreiecksflaeche(t.GetDreieckListe()), 4, 1e-6);
    ASSERT_TRUE(t.Tesselieren(false, CTesselation::kWindingPositive, 0.05));
    EXPECT_NEAR(Dreiecksflaeche(t.GetDreieckListe()), 100, 1e-6);

    // A clockwise inner square with the odd rule makes a hole.
    CTesselation loch;
    loch.SetKontur(0, Quadrat(0, 0, 10));
    loch.KonturAnhaengen(Quadrat(2, 2, 2, false));
    ASSERT_TRUE(loch.Tesselieren(true, CTesselation::kWindingOdd, 0.05));
    EXPECT_EQ(loch.GetErgebnisAnzahl(), 2);
    // The signed sum is 100 - 4 = 96; it would be 104 if both outlines ran the same way.
    EXPECT_NEAR(std::fabs(Umrissflaeche(loch)), 96, 1e-6);
}

TEST_F(TesselationTest, OverlappingSquaresMergeWithCombinedVertices)
{
    CTesselation t;
    t.SetKontur(0, Quadrat(0, 0, 2));
    t.SetKontur(1, Quadrat(1, 1, 2));
    ASSERT_TRUE(t.Tesselieren(true, CTesselation::kWindingPositive, 0.05));
    ASSERT_EQ(t.GetErgebnisAnzahl(), 1);
    const CVektorArray umriss = t.GetErgebnisKontur(0);
    // Each square loses the corner that lies inside the other, which leaves 3 + 3 corners plus 2
    // crossing points. The area is 4 + 4 - 1 = 7.
    EXPECT_EQ(umriss.GetSize(), 8);
    EXPECT_NEAR(std::fabs(umriss.Flaeche()), 7, 1e-9);
    EXPECT_TRUE(umriss.PunktInNaehe(CVektor(2, 1, 0), 1e-9));
    EXPECT_TRUE(umriss.PunktInNaehe(CVektor(1, 2, 0), 1e-9));
    // The two crossing points were created by the combine step.
    const CGLVertexList v = t.GetVertexListe();
    EXPECT_GE(v.size(), 2u);
    for (const CGLVertex& g : v) {
        EXPECT_EQ(g.r, 1.0);
        EXPECT_EQ(g.b, 1.0);
    }
}

TEST_F(TesselationTest, CoordinatesAreCutNotRounded)
{
    CTesselation t;
    t.SetKontur(0, CVektorArray{{0.0000019, -0.0000001, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    ASSERT_TRUE(t.Tesselieren(true, CTesselation::kWindingPositive, 0.0));
    ASSERT_EQ(t.GetErgebnisAnzahl(), 1);
    const CVektorArray u = t.GetErgebnisKontur(0);
    bool gefunden = false;
    // Cutting goes down to the next millionth, also below zero: 1.9 millionths become 1, and -0.1
    // becomes -1. Rounding to nearest would give 2 and 0.
    for (const CVektor& p : u)
        if (p.x == std::floor(0.0000019 * 1e6) / 1e6 && p.y == -0.000001)
            gefunden = true;
    EXPECT_TRUE(gefunden);
}

TEST_F(TesselationTest, ClearingAndBadInput)
{
    CTesselation t;
    EXPECT_THROW(t.SetKontur(-1, Quadrat(0, 0, 1)), krv::RangeError);
    t.SetKontur(2, Quadrat(0, 0, 1));  // contours 0 and 1 stay empty
    EXPECT_EQ(t.GetKonturAnzahl(), 3);
    // A point that is not finite is left out instead of reaching the tessellator.
    t.KonturAnhaengen(CVektorArray{{NAN, 0, 0}, {5, 5, 0}, {6, 5, 0}, {6, 6, 0}, {INFINITY, 1, 0}});
    ASSERT_TRUE(t.Tesselieren(true, CTesselation::kWindingPositive, 0.05));
    EXPECT_EQ(t.GetErgebnisAnzahl(), 2);
    // Points on a line give nothing, and no failure.
    CTesselation linie;
    linie.SetKontur(0, CVektorArray{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_TRUE(linie.Tesselieren(false, CTesselation::kWindingPositive, 0.05));
    EXPECT_EQ(linie.GetDreieckListe().GetSize(), 0);

    t.KonturenLoeschen();
    EXPECT_EQ(t.GetKonturAnzahl(), 0);
    EXPECT_EQ(t.GetErgebnisAnzahl(), 0);
    EXPECT_TRUE(CTesselation::ErgebnisFreigeben());
    EXPECT_TRUE(t.GetVertexListe().empty());
}

TEST_F(TesselationTest, ThreadsDoNotInterleaveResults)
{
    // Each thread tessellates squares of its own size and reads its result
    // while holding the result lock: it must always see its own area.
    std::vector<std::thread> threads;
    std::vector<int> fehler(4, 0);
    for (int n = 0; n < 4; ++n) {
        // n is copied because the loop goes on changing it; fehler is shared, but each thread
        // writes only its own element.
        threads.emplace_back([n, &fehler] {
            const double seite = n + 1;
            for (int i = 0; i < 200; ++i) {
                CTesselation t;
                t.SetKontur(0, Quadrat(0, 0, seite));
                // Must be taken before Tesselieren and held until the triangles are read,
                // otherwise another thread could replace the result in between. It is released at
                // the end of each round.
                auto lock = CTesselation::ErgebnisSperren();
                t.Tesselieren(false, CTesselation::kWindingPositive, 0.05);
                // The areas are 1, 4, 9 and 16, so a result from another thread is off by at least
                // 3.
                if (std::fabs(Dreiecksflaeche(t.GetDreieckListe()) - seite * seite) > 1e-9)
                    ++fehler[n];
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(fehler[n], 0) << n;
}

}  // namespace
