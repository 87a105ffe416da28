/*
 * Checks how a polygon builds contours from loose segments, whole point lists or a generator
 * function, and how it then closes and orients them. A segment is attached to a contour whose end
 * it meets within a tolerance, and otherwise starts a new one; a segment that meets two contours
 * joins them and leaves one entry empty. Closing works from the start index onwards and adds the
 * first point again at the end. The last test moves a contour's start point and cuts out part of a
 * contour.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Polygon.h"
#include "platform/Errors.h"

namespace {

// Counts contours with at least two points, because joining chains leaves empty entries that
// GetKonturAnzahl still counts.
int NichtLeere(const CPolygon& p)
{
    int n = 0;
    for (int i = 0; i < p.GetKonturAnzahl(); ++i)
        if (p.GetKontur(i).GetSize() >= 2)
            ++n;
    return n;
}

// Returns a pointer into the polygon, so p must outlive it. It is null when no contour has two
// points; callers check NichtLeere first and then dereference it.
const CVectorArrayWithType* ErsteKontur(const CPolygon& p)
{
    for (int i = 0; i < p.GetKonturAnzahl(); ++i)
        if (p.GetKontur(i).GetSize() >= 2)
            return &p.GetKontur(i);
    return nullptr;
}

TEST(PolygonTest, LooseSegmentsBecomeOneClockwiseContour)
{
    CPolygon p;
    p.KonturStartSetzen();
    p.SegmentAnhaengen(CVektor(0, 0, 0), CVektor(10, 0, 0));
    p.SegmentAnhaengen(CVektor(10, 0, 0), CVektor(10, 10, 0));
    // This segment and the next run against the chain, so their end points have to be matched as
    // well as their starts.
    p.SegmentAnhaengen(CVektor(0, 10, 0), CVektor(10, 10, 0));
    p.SegmentAnhaengen(CVektor(0, 0, 0), CVektor(0, 10, 0));
    p.KonturenSchliessen();
    ASSERT_EQ(NichtLeere(p), 1);
    const CVectorArrayWithType& k = *ErsteKontur(p);
    // Four corners plus the repeated first point.
    ASSERT_EQ(k.GetSize(), 5);
    EXPECT_EQ(k[4].x, k[0].x);
    EXPECT_EQ(k[4].y, k[0].y);
    EXPECT_EQ(k.GetUmlaufsinn(), 1);
    // The negative area of the 10 by 10 square goes with the clockwise turn, value 1.
    EXPECT_NEAR(k.Flaeche(), -100, 1e-9);
}

TEST(PolygonTest, BridgingSegmentJoinsTwoChains)
{
    CPolygon p;
    p.SegmentAnhaengen(CVektor(0, 0, 0), CVektor(1, 0, 0));
    p.SegmentAnhaengen(CVektor(1, 0, 0), CVektor(2, 0, 0));
    p.SegmentAnhaengen(CVektor(5, 0, 0), CVektor(6, 0, 0));
    ASSERT_EQ(p.GetKonturAnzahl(), 2);
    EXPECT_TRUE(p.SegmentAnhaengen(CVektor(2, 0, 0), CVektor(5, 0, 0)));
    EXPECT_EQ(p.GetKonturAnzahl(), 2);
    EXPECT_EQ(p.GetKontur(1).GetSize(), 0);  // the joined chain's entry is left empty
    const CVectorArrayWithType& k = p.GetKontur(0);
    // The four segments have eight end points, but each shared point is stored once: x = 0, 1, 2,
    // 5, 6.
    ASSERT_EQ(k.GetSize(), 5);
    EXPECT_TRUE(k[0] == CVektor(0, 0, 0));
    EXPECT_TRUE(k[4] == CVektor(6, 0, 0));
}

TEST(PolygonTest, MatchingToleranceIsStrict)
{
    CPolygon p;
    p.SegmentAnhaengen(CVektor(-5, 0, 0), CVektor(0, 0, 0));
    // A gap of 0.049 is below the limit of 0.05 and joins, and the two near points become one; a
    // gap of exactly 0.05 does not join.
    p.SegmentAnhaengen(CVektor(0.049, 0, 0), CVektor(5, 5, 0));
    EXPECT_EQ(p.GetKonturAnzahl(), 1);
    EXPECT_EQ(p.GetKontur(0).GetSize(), 3);
    CPolygon q;
    q.SegmentAnhaengen(CVektor(-5, 0, 0), CVektor(0, 0, 0));
    q.SegmentAnhaengen(CVektor(0.05, 0, 0), CVektor(5, 5, 0));
    EXPECT_EQ(q.GetKonturAnzahl(), 2);
}

TEST(PolygonTest, TwoDimensionalModeCarriesSegmentValueInZ)
{
    // The first segment starts at its end point (reversed contour), so the
    // start value lands at the reversed contour's end with the opposite sign.
    CPolygon p;
    p.SegmentAnhaengen(CVektor(0, 0, 7), CVektor(10, 0, 0), 1);
    ASSERT_EQ(p.GetKontur(0).GetSize(), 2);
    EXPECT_EQ(p.GetKontur(0)[0].z, 7);
    EXPECT_EQ(p.GetKontur(0)[1].z, 0);
    // Attached at the contour's start: the contour is reversed first.
    p.SegmentAnhaengen(CVektor(0, 0, 3), CVektor(0, 10, 0), 1);
    const CVectorArrayWithType& k = p.GetKontur(0);
    ASSERT_EQ(k.GetSize(), 3);
    // The z is set to 0 for this comparison because it holds a segment value here, not a height.
    EXPECT_TRUE(CVektor(k[0].x, k[0].y, 0) == CVektor(10, 0, 0));
    EXPECT_EQ(k[0].z, -7);  // the first segment's value, negated by the reversal
    EXPECT_EQ(k[1].z, 3);
    // No segment begins at the last point, so it carries 0.
    EXPECT_EQ(k[2].z, 0);
    // In 2-D mode z does not take part in matching.
    p.SegmentAnhaengen(CVektor(0, 10, 99), CVektor(5, 10, 0), 1);
    EXPECT_EQ(p.GetKontur(0).GetSize(), 4);
}

TEST(PolygonTest, NestedSquaresAreOriented)
{
    CPolygon p;
    p.SetKontur(0, CVektorArray{{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}}, 5);
    p.SetKontur(1, CVektorArray{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, 6);
    // The result is the index of the enclosing contour, here the second argument. Closing then
    // leaves the outer square clockwise (1) and the inner one counterclockwise (2).
    EXPECT_EQ(p.AussenkonturIndex(0, 1), 1);
    p.KonturenSchliessen();
    EXPECT_EQ(p.GetKontur(1).GetUmlaufsinn(), 1);
    EXPECT_EQ(p.GetKontur(0).GetUmlaufsinn(), 2);
    EXPECT_EQ(p.GetKontur(0).GetSize(), 5);
    EXPECT_EQ(p.GetKontur(0).type, 5);
    EXPECT_EQ(p.SetKontur(0, CVektorArray{{1, 1, 1}}), 5);
    EXPECT_THROW(p.SetKontur(-1, CVektorArray{}, 0), krv::RangeError);
    EXPECT_THROW(p.GetKontur(2), krv::RangeError);
}

TEST(PolygonTest, StartIndexLimitsClosing)
{
    CPolygon p;
    p.SetKontur(0, CVektorArray{{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
    // One contour exists at this point, so closing begins at index 1.
    p.KonturStartSetzen();
    p.SegmentAnhaengen(CVektor(20, 0, 0), CVektor(30, 0, 0));
    p.SegmentAnhaengen(CVektor(30, 0, 0), CVektor(30, 10, 0));
    p.KonturenSchliessen();
    EXPECT_EQ(p.GetKontur(0).GetSize(), 3);  // before the start: untouched
    // Two joined segments give three points, and closing adds the fourth.
    EXPECT_EQ(p.GetKontur(1).GetSize(), 4);
}

TEST(PolygonTest, GeneratedFullCircleIsClosed)
{
    struct Kreis {
        double r;
        int n;
    } kreis{5, 37};
    // The generator captures nothing; radius and count reach it through d, which must point to a
    // Kreis.
    auto gen = [](CVektor& p, int i, void* d) -> CVektor& {
        const auto* k = static_cast<const Kreis*>(d);
        // Dividing by n - 1 makes the last point fall on the first: 36 steps of 10 degrees for 37
        // points.
        const double w = 2 * M_PI * i / (k->n - 1);
        p.Setzen(k->r * std::cos(w), k->r * std::sin(w), 0);
        return p;
    };
    CPolygon p;
    p.KonturAusGeneratorErzeugen(kreis.n, true, &kreis, gen);
    ASSERT_EQ(NichtLeere(p), 1);
    const CVectorArrayWithType& k = *ErsteKontur(p);
    EXPECT_EQ(k.GetSize(), 37);
    // Sine and cosine of the full turn carry rounding errors, so the ends are compared with a
    // tolerance.
    EXPECT_TRUE(PunktInToleranz(k[0], k[k.GetUpperBound()]));

    // A run continuing an existing contour is appended to it.
    CPolygon q;
    q.SegmentAnhaengen(CVektor(-5, -5, 0), CVektor(5, 0, 0));
    Kreis halb{5, 10};
    auto halbgen = [](CVektor& p, int i, void* d) -> CVektor& {
        const auto* k = static_cast<const Kreis*>(d);
        const double w = M_PI * i / (k->n - 1);
        p.Setzen(k->r * std::cos(w), k->r * std::sin(w), 0);
        return p;
    };
    q.KonturAusGeneratorErzeugen(halb.n, false, &halb, halbgen);
    ASSERT_EQ(NichtLeere(q), 1);
    // The half circle starts at (5, 0), where the contour ends, so 2 + 10 points share one and
    // leave 11.
    EXPECT_EQ(ErsteKontur(q)->GetSize(), 11);
    // A single point makes no segment, so the call reports false.
    EXPECT_FALSE(q.KonturAusGeneratorErzeugen(1, false, &halb, halbgen));
}

TEST(PolygonTest, StartpunktVerschiebenAndTeilkontur)
{
    const CVektor A(0, 0, 0), B(1, 0, 0), C(1, 1, 0), D(0, 1, 0);
    CVektorArray l{A, B, C, A};
    EXPECT_TRUE(CPolygon::StartpunktVerschieben(l, 1));
    // The repeated closing point A is dropped before the start moves to B, leaving three points.
    // Index 3 is then out of range.
    ASSERT_EQ(l.GetSize(), 3);
    EXPECT_TRUE(l[0] == B);
    EXPECT_TRUE(l[1] == C);
    EXPECT_TRUE(l[2] == A);
    EXPECT_FALSE(CPolygon::StartpunktVerschieben(l, 3));

    CPolygon p;
    p.SetKontur(0, CVektorArray{{5, 5, 0}, {6, 5, 0}});
    p.SetKontur(1, CVektorArray{A, B, C, D, A});
    CVektorArray teil;
    ASSERT_TRUE(p.TeilkonturErmitteln(teil, B, C, D));
    // The part runs from B through C to D, and the start point B is left out of the result.
    ASSERT_EQ(teil.GetSize(), 2);
    EXPECT_TRUE(teil[0] == C);
    EXPECT_TRUE(teil[1] == D);
    // Found only against the contour's direction: the contour is reversed.
    ASSERT_TRUE(p.TeilkonturErmitteln(teil, C, B, A));
    EXPECT_TRUE(teil[0] == B);
    EXPECT_TRUE(teil[1] == A);
    // The middle point lies on no contour, so nothing is found.
    EXPECT_FALSE(p.TeilkonturErmitteln(teil, A, CVektor(9, 9, 9), B));
}

}  // namespace
