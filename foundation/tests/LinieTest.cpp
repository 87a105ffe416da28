/*
 * Checks line crossings, ordering and distance, the splitting of arcs into chords, triangle
 * corners, and circles through three points or meeting each other. Crossing points come back
 * through reference arguments, and several tests reuse one vector for many calls, so the order of
 * calls and checks matters. Degenerate input shows up in return values, such as a radius of -1 or
 * a chord count of 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Circle.h"
#include "foundation/Linie.h"
#include "foundation/Triangle.h"
#include "platform/Errors.h"

namespace {

CLinie L(double x1, double y1, double x2, double y2)
{
    return CLinie(CVektor(x1, y1, 0), CVektor(x2, y2, 0));
}

TEST(LinieTest, SchnittpunktXY)
{
    CVektor s(0, 0, 42);
    EXPECT_EQ(L(0, 0, 10, 10).SchnittpunktXY(L(0, 10, 10, 0), s), 1);
    EXPECT_NEAR(s.x, 5, 1e-12);
    EXPECT_NEAR(s.y, 5, 1e-12);
    EXPECT_EQ(s.z, 42);  // only x and y change

    EXPECT_EQ(L(0, 0, 10, 0).SchnittpunktXY(L(0, 1, 10, 1), s), 0);
    // A vertical line has no finite slope, so it is tried both as the object and as the argument;
    // both calls must give (2, 1).
    EXPECT_EQ(L(2, 0, 2, 5).SchnittpunktXY(L(0, 1, 4, 1), s), 1);
    EXPECT_NEAR(s.x, 2, 1e-12);
    EXPECT_NEAR(s.y, 1, 1e-12);
    EXPECT_EQ(L(0, 1, 4, 1).SchnittpunktXY(L(2, 0, 2, 5), s), 1);
    EXPECT_NEAR(s.x, 2, 1e-12);
    EXPECT_EQ(L(2, 0, 2, 5).SchnittpunktXY(L(3, 0, 3, 5), s), 0);
}

TEST(LinieTest, SchneidetLinie)
{
    CVektor s(9, 9, 9);
    // The endless lines y = x and y = 2 - x meet at (1, 1), but the second segment only covers x
    // from 2 to 3. Even this miss overwrites the z of 9 with 0.
    EXPECT_FALSE(L(0, 0, 1, 1).SchneidetLinie(L(2, 0, 3, -1), s));
    EXPECT_EQ(s.z, 0);
    EXPECT_TRUE(L(0, 0, 2, 2).SchneidetLinie(L(0, 2, 2, 0), s));
    EXPECT_TRUE(s == CVektor(1, 1, 0));
    // Boxes overlap but the crossing lies beyond one segment.
    EXPECT_FALSE(L(0, 0, 4, 4).SchneidetLinie(L(0, 3, 1, 2.5), s));
    // Touching at an end counts (bounds inclusive).
    EXPECT_TRUE(L(0, 0, 2, 0).SchneidetLinie(L(2, -1, 2, 1), s));
}

TEST(LinieTest, OrderParallelAndDistance)
{
    // The smaller start decides: x = 0 against x = 1.
    EXPECT_TRUE(L(0, 0, 1, 1) < L(1, 0, 0, 0));
    EXPECT_TRUE(L(0, 0, 1, 1) < L(0.000001, 0, 2, 0));  // starts equal within 1e-5: ends decide
    // A line must not be less than itself, or sorting with this operator would be undefined.
    EXPECT_FALSE(L(0, 0, 1, 1) < L(0, 0, 1, 1));
    EXPECT_TRUE(L(0, 0, 1, 1) == L(0, 0, 1.000001, 1));

    // Opposite directions, (2, 0) and (-4, 0), still count as parallel; a line of zero length has
    // no direction and does not.
    EXPECT_TRUE(L(0, 0, 2, 0).IstParallel(L(5, 5, 1, 5)));
    EXPECT_FALSE(L(0, 0, 2, 0).IstParallel(L(0, 0, 2, 1)));
    EXPECT_FALSE(L(0, 0, 0, 0).IstParallel(L(0, 0, 1, 0)));

    // Distance is measured to the segment: the nearest point is the end (10, 0), so the offset (3,
    // 4) gives 5. The endless line would give 4.
    EXPECT_NEAR(L(0, 0, 10, 0).AbstandPunktLinie(CVektor(13, 4, 0)), 5, 1e-12);
    CLinie m = L(0, 0, 1, 0);
    m.Verschieben(CVektor(1, 2, 3));
    EXPECT_TRUE(m == CLinie(CVektor(1, 2, 3), CVektor(2, 2, 3)));
}

TEST(LinieTest, BogenInLinienZerlegen)
{
    CLinieArray linien;
    // With radius 10 and chord height 0.1, one chord spans at most 2 * acos(1 - 0.1 / 10) =
    // 0.28308 rad. 90 degrees is 1.5708 rad, which makes 5.55 steps, rounded up to 6.
    EXPECT_EQ(BogenInLinienZerlegen(linien, CVektor(1, 2, 3), 0, 90, 10, 0.1), 6);
    ASSERT_EQ(linien.GetSize(), 6);
    EXPECT_TRUE(linien[0].m_Start == CVektor(11, 2, 3));
    EXPECT_TRUE(linien[5].m_Ende == CVektor(1, 12, 3));
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(linien[i].m_Start == linien[i - 1].m_Ende);

    // 350 to 10 sweeps 20 degrees through 0, not 340.
    CLinieArray kurz;
    const int n = BogenInLinienZerlegen(kurz, CVektor(), 350, 10, 10, 0.1);
    // 0.34907 / 0.28308 = 1.23, so two chords.
    EXPECT_EQ(n, static_cast<int>(std::ceil((20 * 0.017453292519943295) / 0.28308)));
    EXPECT_TRUE(kurz[n - 1].m_Ende == CVektor(10 * std::cos(10 * M_PI / 180), 10 * std::sin(10 * M_PI / 180), 0));

    // Equal angles and chord heights without a step give no chords.
    CLinieArray keine;
    EXPECT_EQ(BogenInLinienZerlegen(keine, CVektor(), 30, 30, 10, 0.1), 0);
    EXPECT_EQ(BogenInLinienZerlegen(keine, CVektor(), 0, 90, 10, 0), 0);
    EXPECT_EQ(BogenInLinienZerlegen(keine, CVektor(), 0, 90, 10, 11), 0);
    EXPECT_EQ(BogenInLinienZerlegen(keine, CVektor(), 0, NAN, 10, 0.1), 0);
    EXPECT_TRUE(keine.IsEmpty());
}

TEST(LinieTest, TriangleCorners)
{
    CTriangle t;
    EXPECT_TRUE(t.Punkt(2).IstNullVektor());
    CTriangle u(CVektor(1, 0, 0), CVektor(0, 1, 0), CVektor(0, 0, 1));
    t = u;
    EXPECT_TRUE(t.Punkt(1) == CVektor(0, 1, 0));
    EXPECT_THROW(t.Punkt(3), krv::RangeError);
}

TEST(CircleTest, ThroughThreePoints)
{
    CCircle k(CVektor(1, 0, 0), CVektor(0, 1, 0), CVektor(-1, 0, 0));
    EXPECT_NEAR(k.GetRadius(), 1, 1e-9);
    EXPECT_TRUE(k.GetMittelpunkt() == CVektor(0, 0, 0));
    EXPECT_TRUE(k.GetEbenenNormale() == CVektor(0, 0, 1));

    // The right angle lies at the first point, so the centre is the middle of the opposite side,
    // (1, 1, 5).
    CCircle z5(CVektor(0, 0, 5), CVektor(2, 0, 5), CVektor(0, 2, 5));
    EXPECT_NEAR(z5.GetRadius(), std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(z5.GetMittelpunkt() == CVektor(1, 1, 5));
    EXPECT_TRUE(z5.GetEbenenNormale() == CVektor(0, 0, 1));

    // Swapping the last two points keeps the circle but flips its normal.
    CCircle umgekehrt(CVektor(0, 0, 5), CVektor(0, 2, 5), CVektor(2, 0, 5));
    EXPECT_NEAR(umgekehrt.GetRadius(), std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(umgekehrt.GetMittelpunkt() == CVektor(1, 1, 5));
    EXPECT_TRUE(umgekehrt.GetEbenenNormale() == CVektor(0, 0, -1));

    CCircle gerade(CVektor(0, 0, 0), CVektor(1, 1, 1), CVektor(2, 2, 2));
    EXPECT_EQ(gerade.GetRadius(), -1);
    CCircle doppelt(CVektor(0, 0, 0), CVektor(0, 0, 0), CVektor(2, 2, 2));
    EXPECT_EQ(doppelt.GetRadius(), -1);
    EXPECT_TRUE(doppelt.GetEbenenNormale().IstNullVektor());
}

TEST(CircleTest, TiltedCircleKeepsItsPlane)
{
    // A circle of radius 5 about (1, 2, 3) in the plane x = 1.
    const CVektor m(1, 2, 3);
    // Each offset has length 5 and no x part, the last because 3, 4, 5 form a right triangle.
    CCircle k(m + CVektor(0, 5, 0), m + CVektor(0, 0, 5), m + CVektor(0, -3, -4));
    EXPECT_NEAR(k.GetRadius(), 5, 1e-6);
    EXPECT_TRUE(k.GetMittelpunkt() == m);
    const CVektor n = k.GetEbenenNormale();
    // The sign depends on the order of the points, so only the size is checked.
    EXPECT_NEAR(std::fabs(n.x), 1, 1e-9);
}

TEST(CircleTest, IntersectionCircleCircle)
{
    CVektor p1, p2;
    // The z difference of 7 is ignored, otherwise the centres would be too far apart to touch.
    // Both points take their z from the first centre.
    EXPECT_EQ(CCircle::IntersectionCircleCircle(CVektor(0, 0, 7), 5, CVektor(10, 0, 0), 5, p1, p2), 0);
    EXPECT_TRUE(p1 == CVektor(5, 0, 7));
    EXPECT_TRUE(p2 == CVektor(5, 0, 7));
    EXPECT_EQ(CCircle::IntersectionCircleCircle(CVektor(0, 0, 0), 4, CVektor(10, 0, 0), 4, p1, p2), -1);
    // Equal radii with centres 0.00001 apart count as the same circle, reported as -2 rather than
    // as no contact.
    EXPECT_EQ(CCircle::IntersectionCircleCircle(CVektor(0, 0, 0), 4, CVektor(0.00001, 0, 0), 4, p1, p2), -2);

    // The chord crosses the axis at x = 4, and half its length is sqrt(25 - 16) = 3.
    EXPECT_EQ(CCircle::IntersectionCircleCircle(CVektor(0, 0, 0), 5, CVektor(8, 0, 0), 5, p1, p2), 0);
    EXPECT_TRUE(p1 == CVektor(4, 3, 0));
    EXPECT_TRUE(p2 == CVektor(4, -3, 0));

    // One circle inside the other: no common point, no NaN.
    p1.Setzen(1, 1, 1);
    // The distance 1 is less than 10 - 2, so the circles cannot meet, and p1 must keep the value
    // set before the call.
    EXPECT_EQ(CCircle::IntersectionCircleCircle(CVektor(0, 0, 0), 10, CVektor(1, 0, 0), 2, p1, p2), -1);
    EXPECT_TRUE(p1 == CVektor(1, 1, 1));
}

}  // namespace
