#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "foundation/KollQuader.h"

namespace {

constexpr double kUnset = CSchwenkwinkel::kUnset;

CKollQuader Box(const CVektor& p1, const CVektor& p2)
{
    CKollQuader q(p1, p2);
    q.EinfuegvektorAnwenden();
    return q;
}

void ExpectNear(const CVektor& v, double x, double y, double z, double tol = 1e-4)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void ExpectSameCorners(const CKollQuader& a, const CKollQuader& b, double tol = 1e-9)
{
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(a.Eckpunkte[k].x, b.Eckpunkte[k].x, tol) << k;
        EXPECT_NEAR(a.Eckpunkte[k].y, b.Eckpunkte[k].y, tol) << k;
        EXPECT_NEAR(a.Eckpunkte[k].z, b.Eckpunkte[k].z, tol) << k;
    }
}

// p lies in the (possibly turned) box, with a margin of 1e-6 for rounding.
bool Enthaelt(const CKollQuader& q, const CVektor& p)
{
    CKollQuader g(q);
    if (!g.UmAbstandErweitern(1e-6f, 1))
        return false;
    return g.PunktInQuader(p);
}

bool InEinerScheibe(const CKollQuaderArray& L, const CVektor& p)
{
    for (const CKollQuader& s : L)
        if (Enthaelt(s, p))
            return true;
    return false;
}

// Samples the motion (a function from a parameter 0..1 to the moved box) and
// checks every corner against the envelope and the slices.
void ExpectSweepCovered(const std::function<CKollQuader(double, double)>& lage, const CKollQuader& E,
                        const CKollQuaderArray& L, int schritte1, int schritte2)
{
    int fehlerE = 0, fehlerL = 0;
    for (int i = 0; i <= schritte1; ++i) {
        for (int j = 0; j <= schritte2; ++j) {
            const CKollQuader q =
                lage(schritte1 ? double(i) / schritte1 : 0.0, schritte2 ? double(j) / schritte2 : 0.0);
            for (const CVektor& e : q.Eckpunkte) {
                if (!Enthaelt(E, e) && fehlerE++ < 3)
                    ADD_FAILURE() << "corner (" << e.x << ", " << e.y << ", " << e.z << ") outside the envelope at "
                                  << i << "/" << j;
                if (!InEinerScheibe(L, e) && fehlerL++ < 3)
                    ADD_FAILURE() << "corner (" << e.x << ", " << e.y << ", " << e.z << ") in no slice at " << i << "/"
                                  << j;
            }
        }
    }
}

void Drehen(CKollQuader& q, int achse, double w)
{
    if (achse == 1)
        q.Drehung_A(w);
    else if (achse == 2)
        q.Drehung_B(w);
    else
        q.Drehung_C(w);
}

}  // namespace

TEST(KollQuaderHuelleTest, SweepAboutBWorkedExample)
{
    const CKollQuader q = Box(CVektor(10, -5, -5), CVektor(20, 5, 5));
    CKollQuader E;
    CKollQuaderArray L;
    ASSERT_TRUE(q.HuellquaderDrehungB(E, &L, CVektor(0, 0, 0), 90, 0));
    const double R = std::sqrt(425.0) + 10;
    CVektor min, max;
    E.GetMinMax(min, max);
    ExpectNear(min, -5, -5, -R);
    ExpectNear(max, R, 5, 5);
    ASSERT_EQ(L.size(), 11u);
    const double step = R / 9;
    EXPECT_NEAR(step, 3.4017, 1e-4);
    // Nine slices below z = 0, then 0 .. step and step .. 5.
    for (int i = 0; i < 11; ++i) {
        CVektor lo, hi;
        L[static_cast<size_t>(i)].GetMinMax(lo, hi);
        EXPECT_NEAR(lo.y, -5, 1e-9);
        EXPECT_NEAR(hi.y, 5, 1e-9);
        EXPECT_NEAR(lo.x, -5, 1e-9);
        EXPECT_EQ(L[static_cast<size_t>(i)].Achsdrehung.B, 0.0);
        EXPECT_EQ(L[static_cast<size_t>(i)].BDrehenAktiv, 1);
    }
    CVektor lo, hi;
    L[0].GetMinMax(lo, hi);
    EXPECT_NEAR(lo.z, -R, 1e-9);
    EXPECT_NEAR(hi.z, -R + step, 1e-9);
    EXPECT_NEAR(hi.x, 14.0257, 1e-4);
    L[8].GetMinMax(lo, hi);
    EXPECT_NEAR(hi.z, 0, 1e-9);
    EXPECT_NEAR(hi.x, R, 1e-9);
    L[9].GetMinMax(lo, hi);
    EXPECT_NEAR(lo.z, 0, 1e-9);
    EXPECT_NEAR(hi.z, step, 1e-9);
    EXPECT_NEAR(hi.x, R, 1e-9);
    L[10].GetMinMax(lo, hi);
    EXPECT_NEAR(lo.z, step, 1e-9);
    EXPECT_NEAR(hi.z, 5, 1e-9);
}

TEST(KollQuaderHuelleTest, ZeroSweepGivesTheBoxMovedByThePivot)
{
    const CKollQuader q = Box(CVektor(10, -5, -5), CVektor(20, 5, 5));
    const CVektor p(1, 2, 3);
    for (int fall = 0; fall < 3; ++fall) {
        CKollQuader E;
        CKollQuaderArray L(3);
        bool ok = false;
        if (fall == 0)
            ok = q.HuellquaderDrehungB(E, &L, p, 0.000009, 0);
        else if (fall == 1)
            ok = q.HuellquaderDrehungAB(E, &L, p, -0.000009, 0);
        else
            ok = q.HuellquaderDrehungABC(E, &L, p, 3, 0.000009, CSchwenkwinkel(0, 0, 0));
        ASSERT_TRUE(ok);
        ExpectNear(E.Eckpunkte[0], 11, -3, -2, 1e-12);
        ExpectNear(E.Einfuegvektor, 16, 2, 3, 1e-12);
        ASSERT_EQ(L.size(), 1u);
        ExpectSameCorners(L[0], E);
    }
}

TEST(KollQuaderHuelleTest, ArcEvaluationByQuadrants)
{
    struct Fall {
        int q0, q1;
        double d;
        bool ok;
        double min1, max1, min2, max2;
    };
    const double R = 50;
    const Fall faelle[] = {
        {0, 1, 90, true, 0, R, 0, 0},   {0, 2, 150, true, 0, R, -R, 0},  {3, 1, 150, true, 0, R, 0, R},  // 3 -> 0 -> 1
        {1, 0, -90, true, 0, R, 0, 0},  // negative: from 0 to 1
        {2, 2, 20, true, 0, 0, 0, 0},   {2, 2, 350, true, -R, R, -R, R}, {2, 2, -92, true, -R, R, -R, R},
        {-1, 2, 20, false, 0, 0, 0, 0}, {0, 4, 20, false, 0, 0, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.q0 << " -> " << f.q1 << " by " << f.d);
        double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
        EXPECT_EQ(CKollQuader::QuadrantenUebergangAuswerten(min1, max1, min2, max2, f.d, R, f.q0, f.q1), f.ok);
        EXPECT_EQ(min1, f.min1);
        EXPECT_EQ(max1, f.max1);
        EXPECT_EQ(min2, f.min2);
        EXPECT_EQ(max2, f.max2);
    }
    // A bound already beyond the radius stays.
    double min1 = 0, max1 = 80, min2 = 0, max2 = 0;
    CKollQuader::QuadrantenUebergangAuswerten(min1, max1, min2, max2, 90, R, 0, 1);
    EXPECT_EQ(max1, 80);
}

TEST(KollQuaderHuelleTest, CircleAndSphereDecompositions)
{
    CKollQuaderArray L;
    CKollQuader::KreisInQuaderZerlegenB(L, CVektor(-200, -5, -200), CVektor(200, 5, 200), 100, 9);
    ASSERT_EQ(L.size(), 18u);
    CVektor lo, hi;
    L[0].GetMinMax(lo, hi);
    ExpectNear(lo, -std::sqrt(100.0 * 100 - (100 - 100.0 / 9) * (100 - 100.0 / 9)), -5, -100, 1e-9);
    L[9].GetMinMax(lo, hi);
    ExpectNear(hi, 100, 5, 100.0 / 9, 1e-9);

    // Upper bound at z = -30: slices with tops at or below -30 plus the one cut there.
    CKollQuader::KreisInQuaderZerlegenB(L, CVektor(-200, -5, -200), CVektor(200, 5, -30), 100, 9);
    ASSERT_EQ(L.size(), 7u);
    L.back().GetMinMax(lo, hi);
    EXPECT_NEAR(hi.z, -30, 1e-9);
    EXPECT_NEAR(lo.z, 6 * 100.0 / 9 - 100, 1e-9);

    // The circle variants differ in plane and full axis; the sphere has square sections.
    CKollQuader::KreisInQuaderZerlegenA(L, CVektor(-7, -200, -200), CVektor(7, 200, 200), 100, 9);
    L[9].GetMinMax(lo, hi);
    ExpectNear(lo, -7, -100, 0, 1e-9);
    CKollQuader::KreisInQuaderZerlegen(L, CVektor(-200, -200, -7), CVektor(200, 200, 7), 100, 9);
    L[9].GetMinMax(lo, hi);
    ExpectNear(lo, -100, 0, -7, 1e-9);
    CKollQuader::KugelInQuaderZerlegen(L, CVektor(-200, -200, -200), CVektor(200, 200, 200), 100, 9);
    ASSERT_EQ(L.size(), 18u);
    L[9].GetMinMax(lo, hi);
    ExpectNear(lo, -100, -100, 0, 1e-9);
    // A slice whose chord misses the bounds gives no box.
    CKollQuader::KreisInQuaderZerlegenB(L, CVektor(60, -5, -200), CVektor(200, 5, 200), 100, 9);
    for (const CKollQuader& s : L) {
        CKollQuader k(s);
        k.GetMinMax(lo, hi);
        EXPECT_LE(lo.x, hi.x);
    }
    EXPECT_LT(L.size(), 18u);
}

TEST(KollQuaderHuelleTest, SweepsBeyond180AreSplit)
{
    const CKollQuader q = Box(CVektor(10, -5, -5), CVektor(20, 5, 5));
    const CVektor p(0, 0, 0);
    CKollQuader E180, E, E1, E2;
    CKollQuaderArray L180, L, L1, L2;
    ASSERT_TRUE(q.HuellquaderDrehungB(E180, &L180, p, 180, 0));
    EXPECT_LE(L180.size(), 18u);
    ASSERT_TRUE(q.HuellquaderDrehungB(E, &L, p, 180.0001, 0));
    // The halves: 180 from the start, 0.0001 from the box turned by 180.
    ASSERT_TRUE(q.HuellquaderDrehungB(E1, &L1, p, 180, 0));
    CKollQuader h(q);
    h.Drehung_B(180);
    ASSERT_TRUE(h.HuellquaderDrehungB(E2, &L2, p, 0.0001, 180));
    ASSERT_EQ(L.size(), L1.size() + L2.size());
    for (size_t i = 0; i < L1.size(); ++i)
        ExpectSameCorners(L[i], L1[i]);
    for (size_t i = 0; i < L2.size(); ++i)
        ExpectSameCorners(L[L1.size() + i], L2[i]);
    EXPECT_EQ(L.back().Achsdrehung.B, 180.0);

    // The general sweep splits the same way and restores the caller's angles.
    CKollQuaderArray La;
    CKollQuader Ea;
    ASSERT_TRUE(q.HuellquaderDrehungABC(Ea, &La, p, 2, 180.0001, CSchwenkwinkel(kUnset, 0, kUnset)));
    EXPECT_EQ(La.size(), L.size());
    for (const CKollQuader& s : La) {
        EXPECT_EQ(s.Achsdrehung.B, 0.0);
        EXPECT_EQ(s.BDrehenAktiv, 1);
        EXPECT_EQ(s.ADrehenAktiv, 0);
    }
}

TEST(KollQuaderHuelleTest, FailuresProduceNothing)
{
    // A box lying wholly on the swivel axis has no quadrant.
    const CKollQuader achse = Box(CVektor(0, 0, 0), CVektor(0, 10, 0));
    CKollQuader E;
    CKollQuaderArray L(2);
    EXPECT_FALSE(achse.HuellquaderDrehungB(E, &L, CVektor(0, 0, 0), 90, 0));
    EXPECT_EQ(L.size(), 2u);
    EXPECT_FALSE(achse.HuellquaderDrehungABC(E, &L, CVektor(0, 0, 0), 2, 300, CSchwenkwinkel(0, 0, 0)));

    // A box flat along X swept about A has an envelope without X extent: no slices.
    const CKollQuader flach = Box(CVektor(5, 10, 10), CVektor(5, 20, 20));
    CKollQuaderArray M;
    EXPECT_FALSE(flach.HuellquaderDrehungAB(E, &M, CVektor(0, 0, 0), 90, kUnset));
    EXPECT_TRUE(M.empty());
}

TEST(KollQuaderHuelleTest, SweepAboutAHoldsTheBAngle)
{
    const CKollQuader q = Box(CVektor(-10, -10, -150), CVektor(10, 10, -100));
    CKollQuader E;
    CKollQuaderArray L;
    ASSERT_TRUE(q.HuellquaderDrehungAB(E, &L, CVektor(0, 0, 0), 60, 30));
    EXPECT_EQ(E.BDrehenAktiv, 1);
    EXPECT_EQ(E.Achsdrehung.B, 30.0);
    ASSERT_FALSE(L.empty());
    for (const CKollQuader& s : L) {
        EXPECT_EQ(s.BDrehenAktiv, 1);
        EXPECT_EQ(s.Achsdrehung.B, 30.0);
    }
    ASSERT_TRUE(q.HuellquaderDrehungAB(E, &L, CVektor(0, 0, 0), 60, kUnset));
    EXPECT_EQ(E.BDrehenAktiv, 0);
    EXPECT_EQ(L[0].BDrehenAktiv, 0);
}

// Every corner of the turning box stays inside the envelope and inside one of
// the slices at every sampled angle, for each axis, with current angles, pivot
// offsets and sweeps of either sign, beyond 180 and a full turn.
TEST(KollQuaderHuelleTest, SweptCornersStayInsideEnvelopeAndSlices)
{
    struct Fall {
        CVektor p1, p2;
        int achse;
        double d;
        CSchwenkwinkel W;
        CVektor versatz;
    };
    const Fall faelle[] = {
        {CVektor(10, -5, -5), CVektor(20, 5, 5), 2, 90, CSchwenkwinkel(kUnset, 0, kUnset), CVektor(0, 0, 0)},
        {CVektor(-20, -20, -300), CVektor(20, 20, -100), 1, 90, CSchwenkwinkel(0, 0, 0), CVektor(0, 0, 0)},
        {CVektor(-20, -20, -300), CVektor(20, 20, -100), 2, -135, CSchwenkwinkel(0, 20, 0), CVektor(0, 0, 50)},
        {CVektor(-20, -20, -300), CVektor(20, 20, -100), 3, 360, CSchwenkwinkel(10, 20, 30), CVektor(5, 5, 5)},
        {CVektor(-20, -20, -300), CVektor(20, 20, -100), 2, 270, CSchwenkwinkel(kUnset, -30, 45), CVektor(0, 0, 0)},
        {CVektor(30, 40, -80), CVektor(60, 50, -20), 3, -200, CSchwenkwinkel(kUnset, kUnset, 15), CVektor(0, 0, 0)},
        {CVektor(30, 40, -80), CVektor(60, 50, -20), 1, 45, CSchwenkwinkel(kUnset, kUnset, kUnset), CVektor(0, 0, 0)},
        {CVektor(30, 40, -80), CVektor(60, 50, -20), 1, 400, CSchwenkwinkel(5, kUnset, kUnset), CVektor(0, -10, 0)},
        // Boxes centred on the swivel axis: all corners at the same radius.
        {CVektor(-5, -5, -5), CVektor(5, 5, 5), 2, 90, CSchwenkwinkel(kUnset, kUnset, kUnset), CVektor(0, 0, 0)},
        {CVektor(-5, -8, -5), CVektor(5, 8, 5), 2, 90, CSchwenkwinkel(kUnset, 30, kUnset), CVektor(0, 0, 0)},
        {CVektor(-5, -5, -9), CVektor(5, 5, 9), 1, -120, CSchwenkwinkel(17, kUnset, kUnset), CVektor(0, 0, 0)},
        {CVektor(-5, -7, -9), CVektor(5, 7, 9), 3, 150, CSchwenkwinkel(kUnset, kUnset, 0), CVektor(0, 0, 0)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "axis " << f.achse << " sweep " << f.d);
        // The box stands at the current angles W.
        CKollQuader q = Box(f.p1, f.p2);
        if (f.W.A != kUnset)
            q.Drehung_A(f.W.A);
        if (f.W.B != kUnset)
            q.Drehung_B(f.W.B);
        if (f.W.C != kUnset)
            q.Drehung_C(f.W.C);
        CKollQuader E;
        CKollQuaderArray L;
        ASSERT_TRUE(q.HuellquaderDrehungABC(E, &L, f.versatz, f.achse, f.d, f.W));
        auto lage = [&](double t, double) {
            CKollQuader u(q);
            u.Verschieben(f.versatz);
            if (f.W.C != kUnset)
                u.Drehung_C(-f.W.C);
            if (f.W.B != kUnset)
                u.Drehung_B(-f.W.B);
            if (f.W.A != kUnset)
                u.Drehung_A(-f.W.A);
            Drehen(u, f.achse, t * f.d);
            if (f.W.A != kUnset)
                u.Drehung_A(f.W.A);
            if (f.W.B != kUnset)
                u.Drehung_B(f.W.B);
            if (f.W.C != kUnset)
                u.Drehung_C(f.W.C);
            return u;
        };
        ExpectSweepCovered(lage, E, L, 72, 0);
        // The slices carry the current angles as applied.
        for (const CKollQuader& s : L) {
            if (f.W.B != kUnset) {
                EXPECT_EQ(s.BDrehenAktiv, 1);
                EXPECT_EQ(s.Achsdrehung.B, static_cast<double>(static_cast<float>(f.W.B)));
            }
            if (f.W.C != kUnset) {
                EXPECT_EQ(s.Achsdrehung.C, static_cast<double>(static_cast<float>(f.W.C)));
            }
        }
    }
}

// A box swept through 90 degrees about Z from the +X axis: the envelope's
// bounds follow from the geometry (the arc's extremes plus the margin).
TEST(KollQuaderHuelleTest, QuarterTurnAboutZHasTheExpectedBounds)
{
    const CKollQuader q = Box(CVektor(40, -5, 0), CVektor(60, 5, 10));
    CKollQuader E;
    CKollQuaderArray L;
    ASSERT_TRUE(q.HuellquaderDrehungABC(E, &L, CVektor(0, 0, 0), 3, 90, CSchwenkwinkel(kUnset, kUnset, kUnset)));
    const double R = std::sqrt(60.0 * 60 + 25) + 10;
    CVektor min, max;
    E.GetMinMax(min, max);
    // Start: x 40..60, y -5..5; end: x -5..5, y 40..60. The corners at y = 5
    // cross the +Y half-axis, those at y = -5 the +X half-axis.
    ExpectNear(min, -5, -5, 0, 1e-9);
    ExpectNear(max, R, R, 10, 1e-9);

    // A full turn (split into two halves of 180) reaches every half-axis.
    ASSERT_TRUE(q.HuellquaderDrehungABC(E, &L, CVektor(0, 0, 0), 3, 360, CSchwenkwinkel(kUnset, kUnset, 0)));
    E.GetMinMax(min, max);
    ExpectNear(min, -R, -R, 0, 1e-9);
    ExpectNear(max, R, R, 10, 1e-9);
    // Each half covers a half circle cut to the box's side of the axis: ten slices each.
    EXPECT_EQ(L.size(), 20u);

    // Without a current C angle the second half is evaluated in a frame turned
    // by the unset mark plus 180 degrees; its envelope is looser but still
    // covers the whole circle.
    ASSERT_TRUE(q.HuellquaderDrehungABC(E, &L, CVektor(0, 0, 0), 3, 360, CSchwenkwinkel(kUnset, kUnset, kUnset)));
    E.GetMinMax(min, max);
    EXPECT_LE(min.x, -R + 1e-9);
    EXPECT_LE(min.y, -R + 1e-9);
    EXPECT_GE(max.x, R - 1e-9);
    EXPECT_GE(max.y, R - 1e-9);
    EXPECT_NEAR(min.z, 0, 1e-9);
    EXPECT_NEAR(max.z, 10, 1e-9);
}

TEST(KollQuaderHuelleTest, CombinedMotionStandingAxes)
{
    const CKollQuader q = Box(CVektor(-10, -10, -150), CVektor(10, 10, -100));
    const CVektor w(0, 0, 100), v(0, 0, 0);
    CKollQuader E;
    CKollQuaderArray L;
    ASSERT_TRUE(q.HuellquaderBewegung(E, L, w, 0.000005, 0, v, 0, 0));
    ASSERT_EQ(L.size(), 1u);
    ExpectSameCorners(E, q);

    // Only A moves: the A envelope moved by v - w.
    CKollQuader Eab;
    CKollQuaderArray Lab;
    ASSERT_TRUE(q.HuellquaderDrehungAB(Eab, &Lab, w, 40, 0));
    ASSERT_TRUE(q.HuellquaderBewegung(E, L, w, 40, 0, v, 0, 0));
    ASSERT_EQ(L.size(), Lab.size());
    Eab.Verschieben(CVektor(0, 0, -100));
    ExpectSameCorners(E, Eab);
    for (size_t i = 0; i < L.size(); ++i) {
        Lab[i].Verschieben(CVektor(0, 0, -100));
        ExpectSameCorners(L[i], Lab[i]);
    }

    // A sweep of exactly 1e-5 neither stands nor moves: the sphere slices.
    ASSERT_TRUE(q.HuellquaderBewegung(E, L, w, 0.00001, 0, v, 0, 0));
    ASSERT_TRUE(q.HuellquaderDrehungAB(Eab, &Lab, w, 0.00001, 0));
    ASSERT_FALSE(L.empty());
    bool anders = L.size() != Lab.size();
    for (size_t i = 0; !anders && i < L.size(); ++i)
        anders = std::fabs(L[i].Eckpunkte[0].x - Lab[i].Eckpunkte[0].x) > 1e-6;
    EXPECT_TRUE(anders);
    for (const CKollQuader& s : L)
        EXPECT_EQ(s.BDrehenAktiv, 0);

    // Only B moves: the B envelope about v.
    CKollQuader Eb;
    CKollQuaderArray Lb;
    ASSERT_TRUE(q.HuellquaderBewegung(E, L, w, 0, 0, v, 30, 0));
    ASSERT_TRUE(q.HuellquaderDrehungB(Eb, &Lb, v, 30, 0));
    ExpectSameCorners(E, Eb);
    EXPECT_EQ(L.size(), Lb.size());
}

TEST(KollQuaderHuelleTest, CombinedMotionThroughZeroIsSplit)
{
    const CKollQuader q0 = Box(CVektor(-10, -10, -150), CVektor(10, 10, -100));
    const CVektor w(0, 30, 0), v(0, 0, 0);
    // The box stands at A = -20 (B = 15).
    CKollQuader q(q0);
    q.Drehung_A(-20);
    q.Drehung_B(15);
    CKollQuader E, E1, E2;
    CKollQuaderArray L, L1, L2;
    ASSERT_TRUE(q.HuellquaderBewegung(E, L, w, 50, -20, v, 25, 15));
    ASSERT_TRUE(q.HuellquaderBewegung(E1, L1, w, 20, -20, v, 25, 15));
    CKollQuader h(q);
    h.Verschieben(w);
    h.Drehung_B(-15);
    h.Drehung_A(20);
    h.Drehung_B(15);
    h.Verschieben(w * -1.0);
    ASSERT_TRUE(h.HuellquaderBewegung(E2, L2, w, 30, 0, v, 25, 15));
    ASSERT_EQ(L.size(), L1.size() + L2.size());
    ExpectSameCorners(L.front(), L1.front());
    ExpectSameCorners(L.back(), L2.back());
    CVektor min, max, m1, x1, m2, x2;
    E.GetMinMax(min, max);
    E1.GetMinMax(m1, x1);
    E2.GetMinMax(m2, x2);
    ExpectNear(min, std::min(m1.x, m2.x), std::min(m1.y, m2.y), std::min(m1.z, m2.z), 1e-9);
    ExpectNear(max, std::max(x1.x, x2.x), std::max(x1.y, x2.y), std::max(x1.z, x2.z), 1e-9);

    // From 10 to 40 there is no split: the sweep is one general case.
    CKollQuaderArray Ln;
    CKollQuader En;
    ASSERT_TRUE(q.HuellquaderBewegung(En, Ln, w, 30, 10, v, 25, 15));
    EXPECT_LE(Ln.size(), 18u);
}

// Both axes move: every corner at every sampled pair of angles stays inside
// the envelope and one of the sphere slices (pivots meeting on the second axis).
TEST(KollQuaderHuelleTest, CombinedSweptCornersStayInside)
{
    struct Fall {
        CVektor p1, p2;
        double d1, s1, d2, winkel2;
        CVektor w, v;
    };
    const Fall faelle[] = {
        {CVektor(-10, -10, -150), CVektor(10, 10, -100), 40, 10, 30, 0, CVektor(0, 0, 0), CVektor(0, 0, 0)},
        {CVektor(-20, -15, -200), CVektor(20, 15, -80), -60, 30, 90, 20, CVektor(0, 40, 0), CVektor(0, 0, 0)},
        {CVektor(-20, -15, -200), CVektor(20, 15, -80), 100, -50, -45, -10, CVektor(0, 0, 0), CVektor(0, -25, 0)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "A by " << f.d1 << " from " << f.s1 << ", B by " << f.d2);
        CKollQuader q = Box(f.p1, f.p2);
        CKollQuader E;
        CKollQuaderArray L;
        ASSERT_TRUE(q.HuellquaderBewegung(E, L, f.w, f.d1, f.s1, f.v, f.d2, f.winkel2));
        auto lage = [&](double tA, double tB) {
            CKollQuader u(q);
            u.Verschieben(f.w);
            u.Drehung_B(-f.winkel2);
            u.Drehung_A(tA * f.d1);
            u.Drehung_B(f.winkel2);
            u.Drehung_B(tB * f.d2);
            u.Verschieben(CVektor(0, f.v.y - f.w.y, 0));
            return u;
        };
        ExpectSweepCovered(lage, E, L, 24, 24);
    }
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "B by " << f.d1 << " from " << f.s1 << ", C by " << f.d2);
        CKollQuader q = Box(f.p1, f.p2);
        const CVektor w(f.w.x, f.w.z, f.w.y), v(f.v.x, f.v.z, f.v.y);  // pivots meet on the C axis
        CKollQuader E;
        CKollQuaderArray L;
        ASSERT_TRUE(q.HuellquaderDrehungBC(E, L, w, f.d1, f.s1, v, f.d2, f.winkel2));
        auto lage = [&](double tB, double tC) {
            CKollQuader u(q);
            u.Verschieben(w);
            u.Drehung_C(-f.winkel2);
            u.Drehung_B(-f.s1);
            u.Drehung_B(f.s1 + tB * f.d1);
            u.Drehung_C(f.winkel2);
            u.Drehung_C(tC * f.d2);
            u.Verschieben(CVektor(0, 0, v.z - w.z));
            return u;
        };
        ExpectSweepCovered(lage, E, L, 24, 24);
    }
}
