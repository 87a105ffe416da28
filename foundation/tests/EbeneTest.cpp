/*
 * Checks planes, the small linear solver and four-cornered faces against results that can be
 * worked out by hand. A plane is held as a*x + b*y + c*z + d = 0, and a face carries such a d next
 * to its corners. The tests go from building a plane, through solving equations and cutting planes
 * with lines, to cutting bounded faces and locating a point relative to a rectangle. Result points
 * come back through reference arguments, and the return value tells whether, or how many, were
 * found.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Ebene.h"
#include "foundation/Flaeche.h"

namespace {

TEST(EbeneTest, PlaneThroughThreePoints)
{
    // The normal is (p2 - p1) x (p3 - p1) scaled to length 1, here (1,0,0) x (0,1,0) = (0,0,1).
    // Swapping the last two points turns it round, so r.c is -1.
    CEbene e(CVektor(0, 0, 0), CVektor(1, 0, 0), CVektor(0, 1, 0));
    EXPECT_EQ(e.a, 0);
    EXPECT_EQ(e.b, 0);
    EXPECT_EQ(e.c, 1);
    EXPECT_EQ(e.d, 0);
    CEbene r(CVektor(0, 0, 0), CVektor(0, 1, 0), CVektor(1, 0, 0));
    EXPECT_EQ(r.c, -1);
    CEbene z5(CVektor(0, 0, 5), CVektor(1, 0, 5), CVektor(0, 1, 5));
    EXPECT_EQ(z5.c, 1);
    // d is minus the normal times a point of the plane: -(1 * 5) = -5.
    EXPECT_EQ(z5.d, -5);
    EXPECT_TRUE(z5.GetNormale() == CVektor(0, 0, 1));

    // The first two points coincide, so one edge vector is zero and no normal exists. The
    // coefficients stay 0 instead of being divided by a zero length.
    CEbene null(CVektor(1, 1, 1), CVektor(1, 1, 1), CVektor(2, 0, 0));
    EXPECT_EQ(null.a, 0);
    EXPECT_EQ(null.d, 0);
    EXPECT_TRUE(null.GetNormale().IstNullVektor());
    // Three points on a line: no plane, but no NaN either.
    CEbene linie(CVektor(0, 0, 0), CVektor(1, 1, 1), CVektor(2, 2, 2));
    EXPECT_TRUE(linie.GetNormale().IstNullVektor());
    EXPECT_FALSE(std::isnan(linie.d));

    const CEbene pr = CEbene::AusPunktUndRichtungen(CVektor(0, 0, 3), CVektor(1, 0, 0), CVektor(0, 1, 0));
    EXPECT_TRUE(std::fabs(pr.c) == 1);
    // The sign of the normal is left open here: c = 1 with d = -3 and c = -1 with d = 3 both give
    // the product -3.
    EXPECT_NEAR(pr.d * pr.c, -3, 1e-12);
}

TEST(EbeneTest, GleichungssystemLoesen)
{
    double x[3];
    // The right-hand side follows directly after the n coefficients. For n = 2 it sits in column 2
    // and column 3 is unused: x + y = 3 and x - y = 1 give x = 2, y = 1.
    const double zwei[3][4] = {{1, 1, 3, 0}, {1, -1, 1, 0}, {}};
    ASSERT_TRUE(GleichungssystemLoesen(2, zwei, x));
    EXPECT_NEAR(x[0], 2, 1e-12);
    EXPECT_NEAR(x[1], 1, 1e-12);

    // The second row is twice the first, so there is no unique solution and the solver must report
    // failure.
    const double singulaer[3][4] = {{1, 1, 3, 0}, {2, 2, 6, 0}, {}};
    EXPECT_FALSE(GleichungssystemLoesen(2, singulaer, x));

    // The first coefficient is 0, so elimination cannot divide by it and has to use the other row
    // first. 2y = 4 gives y = 2, then x = 3 - 2 = 1.
    const double pivot[3][4] = {{0, 2, 4, 0}, {1, 1, 3, 0}, {}};
    ASSERT_TRUE(GleichungssystemLoesen(2, pivot, x));
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(x[1], 2, 1e-12);

    const double drei[3][4] = {{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}};
    ASSERT_TRUE(GleichungssystemLoesen(3, drei, x));
    EXPECT_NEAR(x[0], 2, 1e-9);
    EXPECT_NEAR(x[1], 3, 1e-9);
    EXPECT_NEAR(x[2], -1, 1e-9);

    // Contradictory rows fail the final check.
    const double widerspruch[3][4] = {{1, 0, 1, 0}, {1, 0, 2, 0}, {}};
    EXPECT_FALSE(GleichungssystemLoesen(2, widerspruch, x));
    const double eins[3][4] = {{4, 2, 0, 0}};
    ASSERT_TRUE(GleichungssystemLoesen(1, eins, x));
    EXPECT_EQ(x[0], 0.5);
    // Sizes 4 and 0 are refused; the matrix has only three rows, so a fourth equation could not be
    // read.
    EXPECT_FALSE(GleichungssystemLoesen(4, drei, x));
    EXPECT_FALSE(GleichungssystemLoesen(0, drei, x));
}

TEST(EbeneTest, LineAndPlaneIntersections)
{
    const CEbene z5(CVektor(0, 0, 5), CVektor(1, 0, 5), CVektor(0, 1, 5));
    CVektor s;
    // A line is given by a point and a direction, not by two points: (1, 2, 0) + 5 * (0, 0, 1) =
    // (1, 2, 5). The second line runs parallel to the plane and has no crossing.
    ASSERT_TRUE(z5.SchnittpunktMitGerade(CVektor(1, 2, 0), CVektor(0, 0, 1), s));
    EXPECT_TRUE(s == CVektor(1, 2, 5));
    EXPECT_FALSE(z5.SchnittpunktMitGerade(CVektor(1, 2, 0), CVektor(1, 0, 0), s));

    // A plane whose normal lies along X takes the second helper vector.
    const CEbene x3(CVektor(3, 0, 0), CVektor(3, 1, 0), CVektor(3, 0, 1));
    ASSERT_TRUE(x3.SchnittpunktMitGerade(CVektor(0, 1, 1), CVektor(1, 1, 0), s));
    EXPECT_TRUE(s == CVektor(3, 4, 1));

    const CEbene z0(CVektor(0, 0, 0), CVektor(1, 0, 0), CVektor(0, 1, 0));
    const CEbene x0(CVektor(0, 0, 0), CVektor(0, 1, 0), CVektor(0, 0, 1));
    CVektor p, r;
    // The planes z = 0 and x = 0 meet in the Y axis. The direction has length 1 but may point
    // either way, hence the fabs. Parallel planes give false.
    ASSERT_TRUE(z0.SchnittgeradeMitEbene(p, r, x0));
    EXPECT_TRUE(p == CVektor(0, 0, 0));
    EXPECT_NEAR(std::fabs(r.y), 1, 1e-12);
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.z, 0, 1e-12);
    EXPECT_FALSE(z0.SchnittgeradeMitEbene(p, r, z5));
}

CFlaeche Einheitsquadrat()
{
    return CFlaeche(CVektor(0, 0, 0), CVektor(1, 0, 0), CVektor(1, 1, 0), CVektor(0, 1, 0));
}

TEST(FlaecheTest, ExtremesAndMove)
{
    // Corner 4 sticks out beyond corners 1 to 3.
    CFlaeche f(CVektor(0, 0, 0), CVektor(2, 0, 0), CVektor(2, 2, 0), CVektor(-1, 3, 0));
    EXPECT_EQ(f.GetMinX(), -1);
    EXPECT_EQ(f.GetMaxY(), 3);
    CVektor mn, mx;
    f.GetMinMax(mn, mx);
    EXPECT_TRUE(mn == CVektor(-1, 0, 0));
    EXPECT_TRUE(mx == CVektor(2, 3, 0));
    // A move has to shift d along with the corners: the face goes from z = 0 to z = 4, so d
    // becomes -4. Otherwise later cuts would use the old plane.
    f.Verschieben(CVektor(0, 0, 4));
    EXPECT_EQ(f.GetMinZ(), 4);
    EXPECT_EQ(f.d, -4);
    CFlaeche kopie;
    kopie = f;
    // Corner indexes start at 0, so 3 is the fourth corner.
    EXPECT_TRUE(kopie.GetEckpunkt(3) == CVektor(-1, 3, 4));
    EXPECT_EQ(kopie.d, -4);
}

TEST(FlaecheTest, LineThroughFace)
{
    const CFlaeche q = Einheitsquadrat();
    CVektor s;
    // The last argument limits the hit to the face. With false the unbounded plane counts, so x =
    // 1.5 misses the square but still gives a point below.
    EXPECT_TRUE(q.SchnittpunkteMitGeradeBestimmen2(CVektor(0.5, 0.5, 3), CVektor(0, 0, 1), s, 0, true));
    EXPECT_TRUE(s == CVektor(0.5, 0.5, 0));
    EXPECT_FALSE(q.SchnittpunkteMitGeradeBestimmen2(CVektor(1.5, 0.5, 3), CVektor(0, 0, 1), s, 0, true));
    EXPECT_TRUE(q.SchnittpunkteMitGeradeBestimmen2(CVektor(1.5, 0.5, 3), CVektor(0, 0, 1), s, 0, false));
    EXPECT_TRUE(q.SchnittpunkteMitGeradeBestimmen2(CVektor(1, 0.5, 3), CVektor(0, 0, 1), s, 0, true));  // border

    CVektor a, b;
    // The line lies in the plane of the face, and the result counts the distinct border crossings.
    // The order of the two ends is not fixed, so both are accepted.
    EXPECT_EQ(q.SchnittstreckeMitGerade(CVektor(-1, 0.5, 0), CVektor(1, 0, 0), a, b), 2);
    EXPECT_TRUE((a == CVektor(1, 0.5, 0) && b == CVektor(0, 0.5, 0)) ||
                (a == CVektor(0, 0.5, 0) && b == CVektor(1, 0.5, 0)));
    // Through a corner only: one crossing, end = start.
    // The diagonal from (0, 1) to (1, 0): each crossing is found at two edges.
    EXPECT_EQ(q.SchnittstreckeMitGerade(CVektor(-1, 2, 0), CVektor(1, -1, 0), a, b), 2);
    // Through the corner (1, 1) only: one crossing, end = start.
    EXPECT_EQ(q.SchnittstreckeMitGerade(CVektor(2, 0, 0), CVektor(1, -1, 0), a, b), 1);
    EXPECT_TRUE(a == CVektor(1, 1, 0));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(q.SchnittstreckeMitGerade(CVektor(5, 5, 0), CVektor(1, 0, 0), a, b), 0);
}

TEST(FlaecheTest, FaceFaceIntersection)
{
    const CFlaeche q = Einheitsquadrat();
    const CFlaeche senkrecht(CVektor(0.5, -1, -1), CVektor(0.5, 2, -1), CVektor(0.5, 2, 1), CVektor(0.5, -1, 1));
    CVektor a, b;
    ASSERT_TRUE(q.SchnittpunkteMitFlaecheBestimmen(senkrecht, a, b));
    EXPECT_TRUE((a == CVektor(0.5, 0, 0) && b == CVektor(0.5, 1, 0)) ||
                (a == CVektor(0.5, 1, 0) && b == CVektor(0.5, 0, 0)));

    // The other face covers only part of the square's chord.
    const CFlaeche teil(CVektor(0.5, 0.25, -1), CVektor(0.5, 0.75, -1), CVektor(0.5, 0.75, 1), CVektor(0.5, 0.25, 1));
    // The result is the stretch common to both faces: the square's chord covers y = 0 to 1, the
    // other face 0.25 to 0.75, leaving a length of 0.5.
    ASSERT_TRUE(q.SchnittpunkteMitFlaecheBestimmen(teil, a, b));
    EXPECT_NEAR(std::fabs(a.y - b.y), 0.5, 1e-9);
    EXPECT_NEAR(std::min(a.y, b.y), 0.25, 1e-9);

    // Both faces lie in z = 0. They overlap, but their planes have no single line of intersection,
    // so the result is false.
    const CFlaeche parallel(CVektor(0, 0, 0), CVektor(2, 0, 0), CVektor(2, 2, 0), CVektor(0, 2, 0));
    EXPECT_FALSE(q.SchnittpunkteMitFlaecheBestimmen(parallel, a, b));
    // Here the planes do meet, at x = 5.5, but that line lies outside the square.
    const CFlaeche weit(CVektor(5.5, -1, -1), CVektor(5.5, 2, -1), CVektor(5.5, 2, 1), CVektor(5.5, -1, 1));
    EXPECT_FALSE(q.SchnittpunkteMitFlaecheBestimmen(weit, a, b));

    const CEbene x05(CVektor(0.5, 0, 0), CVektor(0.5, 1, 0), CVektor(0.5, 0, 1));
    ASSERT_TRUE(q.SchnittstreckeMitEbene(x05, a, b));
    EXPECT_NEAR(a.x, 0.5, 1e-12);
}

TEST(FlaecheTest, PunktLageErmitteln)
{
    const CFlaeche r(CVektor(0, 0, 0), CVektor(100, 0, 0), CVektor(100, 50, 0), CVektor(0, 50, 0));
    // Position codes: 0 is inside, and 1 to 8 run clockwise from the upper left corner with y up,
    // so 2 is above, 4 right, 6 below and 8 left.
    struct Fall {
        double x, y;
        // With verfeinern a corner region is split into its two sides: (-30, 60) lies 30 left and
        // 10 above, giving 8, then 2. Inside points get sides too: (60, 27) is right of and above
        // the centre, giving 4, then 2. With rand also set, the centre stays 0 while (2, 25) near
        // the border gets 8.
        bool verfeinern, rand;
        int lage, zweite;
    } faelle[] = {
        {50, 25, false, false, 0, -1},  {150, 25, false, false, 4, -1}, {-10, 60, false, false, 1, -1},
        {-10, 60, true, false, 2, 8},   {-30, 60, true, false, 8, 2},   {110, -5, true, false, 4, 6},
        {50, 60, false, false, 2, -1},  {50, -1, false, false, 6, -1},  {-1, 25, false, false, 8, -1},
        {101, 51, false, false, 3, -1}, {101, -1, false, false, 5, -1}, {-1, -1, false, false, 7, -1},
        {100, 50, false, false, 0, -1},  // on the border: inside
        {2, 25, true, true, 8, 2},      {50, 25, true, true, 0, -1},    {60, 27, true, false, 4, 2},
        {50, 10, true, false, 6, 4},
    };
    for (const Fall& f : faelle) {
        // -7 is no valid code, so an output that was not written shows up.
        int lage = -7, zweite = -7;
        ASSERT_TRUE(r.PunktLageErmitteln(lage, zweite, CVektor(f.x, f.y, 0), f.verfeinern, f.rand));
        EXPECT_EQ(lage, f.lage) << f.x << "," << f.y;
        EXPECT_EQ(zweite, f.zweite) << f.x << "," << f.y;
    }
    int lage = -7, zweite = -7;
    // The point lies 1 off the plane of the face, so the call fails, yet the second code is still
    // reset to -1.
    EXPECT_FALSE(r.PunktLageErmitteln(lage, zweite, CVektor(50, 25, 1), false, false));
    EXPECT_EQ(zweite, -1);
}

}  // namespace
