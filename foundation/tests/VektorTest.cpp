/*
 * Pins down the behaviour of CVektor, CDrehwinkel, CSchwenkwinkel and the free angle and distance
 * functions with worked numbers. The tests share no mutable state: each builds its own values, and
 * since many operations overwrite the vector they are called on, the results are read back from
 * that object. Components are compared with a tolerance where rounding may enter, and exactly
 * where an unset marker, an untouched value or the sign of a zero matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/Vektor.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

namespace {

constexpr double U = CVektor::kUndefiniert;
constexpr double N = CSchwenkwinkel::kUnset;

// A negative zero passes for zero here, so checks that depend on the sign use std::signbit or
// memcmp instead.
void ExpectNear(const CVektor& v, double x, double y, double z, double eps = 1e-9)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

TEST(VektorTest, EqualityIsPerAxisBelowTolerance)
{
    EXPECT_TRUE(CVektor(0, 0, 0) == CVektor(0.0000099, 0, 0));
    // The tolerance is exclusive for ==: a difference of exactly 0.00001 already makes the vectors
    // unequal.
    EXPECT_FALSE(CVektor(0, 0, 0) == CVektor(0.00001, 0, 0));
    EXPECT_TRUE(CVektor(0, 0, 0) != CVektor(0.00001, 0, 0));
    EXPECT_TRUE(CVektor(0, 0, 0) != CVektor(0, 0, -0.00002));
    // Per axis, not a distance: three differences just below the tolerance are equal.
    EXPECT_TRUE(CVektor(0, 0, 0) == CVektor(0.0000099, 0.0000099, 0.0000099));

    // Here the limit is inclusive: 1e-5 on an axis still counts as zero, although == would tell
    // such a vector from the origin.
    EXPECT_TRUE(CVektor(1e-5, -1e-5, 0).IstNullVektor());
    EXPECT_FALSE(CVektor(1.1e-5, 0, 0).IstNullVektor());
}

TEST(VektorTest, OrderIsExactLexicographic)
{
    EXPECT_TRUE(CVektor(1, 5, 5) < CVektor(2, 0, 0));
    EXPECT_TRUE(CVektor(1, 1, 5) < CVektor(1, 2, 0));
    // The order knows no tolerance, so two vectors that are equal by == can still be ordered by <.
    EXPECT_TRUE(CVektor(1, 1, 1) < CVektor(1, 1, 1.0000001));
    EXPECT_FALSE(CVektor(1, 1, 1) < CVektor(1, 1, 1));
    EXPECT_TRUE(CVektor(1, 1, 2) > CVektor(1, 1, 1));
}

TEST(VektorTest, ArithmeticAndProducts)
{
    CVektor a(1, 2, 3);
    const CVektor b(4, -5, 6);
    ExpectNear(a + b, 5, -3, 9);
    ExpectNear(a - b, -3, 7, -3);
    ExpectNear(a * 2, 2, 4, 6);
    ExpectNear(a / 2, 0.5, 1, 1.5);
    EXPECT_DOUBLE_EQ(a.Skalarprodukt(b), 4 - 10 + 18);
    // The product (27, 6, -13) replaces a itself, so every check that needs the old a has to come
    // before this call.
    a.Kreuzprodukt(b);
    ExpectNear(a, 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4);
    EXPECT_DOUBLE_EQ(CVektor(3, 4, 12).Betrag(), 13);

    CVektor z;
    // A vector of length 0 has to stay zero; dividing by its length would give NaN.
    z.Normalize();
    ExpectNear(z, 0, 0, 0);
    CVektor n(0, 3, 4);
    n.Normalize();
    ExpectNear(n, 0, 0.6, 0.8);
}

TEST(VektorTest, UnsetAwareOperations)
{
    CVektor v(5, 5, U);
    // An axis changes only when it is set on both sides: x becomes 5 + 1, y keeps 5 because the
    // summand is unset, and z stays unset despite the 2.
    v.DefiniertAddieren(CVektor(1, U, 2));
    EXPECT_EQ(v.x, 6);
    EXPECT_EQ(v.y, 5);
    EXPECT_EQ(v.z, U);
    EXPECT_FALSE(v.IstDefiniert());

    v.DefiniertSubtrahieren(1, 1, 1);
    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.y, 4);
    EXPECT_EQ(v.z, U);

    CVektor w(U, 2, U);
    w.UndefinierteErsetzen(7, 8, 9);
    ExpectNear(w, 7, 2, 9);
    CVektor u(U, U, 1);
    u.UndefinierteNullen();
    ExpectNear(u, 0, 0, 1);
    EXPECT_TRUE(u.IstDefiniert());
}

TEST(VektorTest, NaheWerteUebernehmenBand)
{
    // Deviations of 0.1 and 0.15 from the reference are pulled onto it, with either sign for 0.1.
    // The smaller ones, 0.03 and 0.05, stay as they are, and so does 0.16 beyond the band.
    struct Fall {
        double wert;
        double erwartet;
    } faelle[] = {{0.05, 0.05}, {0.1, 0.0}, {0.15, 0.0}, {0.16, 0.16}, {-0.1, 0.0}, {0.03, 0.03}};
    for (const Fall& f : faelle) {
        CVektor v(f.wert, 0, 0);
        v.NaheWerteUebernehmen(CVektor(0, 0, 0));
        EXPECT_EQ(v.x, f.erwartet) << f.wert;
    }
}

TEST(VektorTest, CleaningAndLimits)
{
    EXPECT_FALSE(CVektor(0, 0.1, 0).KleinwertePruefen());
    EXPECT_TRUE(CVektor(0.05, 0.25, 3).KleinwertePruefen());

    CVektor t(1e-7, -2e-7, 0.5);
    t.Trim(1e-6);
    EXPECT_EQ(t.x, 0.0);
    EXPECT_EQ(t.y, 0.0);
    EXPECT_EQ(t.z, 0.5);

    CVektor g(1.236, -1.236, 2.001);
    g.Runden(2, 5);
    EXPECT_DOUBLE_EQ(g.x, 1.24);
    EXPECT_DOUBLE_EQ(g.y, -1.24);
    EXPECT_DOUBLE_EQ(g.z, 2.0);

    CVektor k(-1.5, 0.3, 7);
    // Each component is clamped to the range -1 to 1; 0.3 lies inside and is kept.
    k.KoordinatenBegrenzen();
    ExpectNear(k, -1, 0.3, 1);
}

TEST(VektorTest, AxisExchanges)
{
    CVektor v;
    // The result comes from the argument, not from the old content of v; the call below is the
    // inverse and brings back (1, 2, 3).
    v.AchsenZyklischVertauschen(CVektor(1, 2, 3));
    ExpectNear(v, 3, 1, 2);
    CVektor back;
    back.AchsenZyklischZurueckVertauschen(v);
    ExpectNear(back, 1, 2, 3);

    CVektor a(1, 0, 2);
    // The new axes are (-y, z, -x), so the 0 in y arrives in x as -0.
    a.AchsenTauschenYZX();
    ExpectNear(a, 0, 2, -1);
    EXPECT_TRUE(std::signbit(a.x));  // -0: the sign bit flips

    CVektor b(1, 2, 3);
    // Unlike the exchange above, the old x is dropped and z becomes 0.
    b.AchsenTauschenYZ();
    ExpectNear(b, -2, 3, 0);
}

TEST(VektorTest, SingleAxisRotations)
{
    // Positive angles turn right-handed: C takes X to Y, A takes Y to Z and B takes Z to X.
    CVektor c(1, 0, 0);
    c.Drehung_C(90);
    ExpectNear(c, 0, 1, 0);
    CVektor a(0, 1, 0);
    a.Drehung_A(90);
    ExpectNear(a, 0, 0, 1);
    CVektor b(0, 0, 1);
    b.Drehung_B(90);
    ExpectNear(b, 1, 0, 0);
    // -90 stays -90 after fmod, so the turn is clockwise.
    CVektor m(1, 0, 0);
    m.Drehung_C(-90);
    ExpectNear(m, 0, -1, 0);
}

// The factors of a turn by no angle are those of cos and sin, bit for bit
// (the sign of a zero included), so that turned coordinates stay the same.
TEST(VektorTest, TurnByZeroHasTheExactFactors)
{
    for (const double w : {0.0, -0.0}) {
        const CDrehwinkel d(w);
        const double r = std::fmod(w, 360.0) * 0.017453292519943295;
        const double c = std::cos(r), s = std::sin(r);
        // memcmp is needed because 0.0 == -0.0 holds, while the sine of -0.0 is -0.0.
        EXPECT_EQ(std::memcmp(&d.c, &c, sizeof c), 0) << w;
        EXPECT_EQ(std::memcmp(&d.s, &s, sizeof s), 0) << w;
    }
}

TEST(VektorTest, CombinedRotationsSkipUnsetAndUndo)
{
    CVektor v(1, 2, 3);
    v.Drehung_ABC(N, N, N);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.z, 3);

    CVektor p(0.3, -1.2, 2.5), q(p);
    // 450 degrees has to act like 90, and the two unset angles leave their axes alone.
    p.Drehung_ABC(450, N, N);
    q.Drehung_A(90);
    ExpectNear(p, q.x, q.y, q.z);

    CVektor r(0.3, -1.2, 2.5);
    r.Drehung_ABC(30, -45, 200);
    // Undoing takes the negated angles in reverse order, and the arguments are passed in that
    // order too: C, B, A.
    r.Drehung_CBA(-200, 45, -30);
    ExpectNear(r, 0.3, -1.2, 2.5);

    // Order: X first, then Y, then Z.
    CVektor o(0, 1, 0), e(0, 1, 0);
    // The turn about X takes (0, 1, 0) to (0, 0, 1), and the one about Y takes that to (1, 0, 0).
    // With Y first the result would be (0, 0, 1).
    o.Drehung_ABC(90, 90, N);
    e.Drehung_A(90);
    e.Drehung_B(90);
    ExpectNear(o, e.x, e.y, e.z);
    ExpectNear(o, 1, 0, 0);
}

TEST(VektorTest, AnglesBetweenVectors)
{
    EXPECT_NEAR(CVektor(1, 0, 0).Winkel(CVektor(0, 1, 0)), 90, 1e-12);
    EXPECT_NEAR(CVektor(1, 0, 0).Winkel(CVektor(-2, 0, 0)), 180, 1e-12);
    // There is no angle to a zero vector; the answer is 0, not NaN.
    EXPECT_EQ(CVektor(1, 0, 0).Winkel(CVektor(0, 0, 0)), 0);
    EXPECT_TRUE(CVektor(1, 0, 0).IstParallelOderSenkrecht(CVektor(0.001, 1, 0), 0.1));
    EXPECT_FALSE(CVektor(1, 0, 0).IstParallelOderSenkrecht(CVektor(1, 1, 0), 0.1));

    // The angle runs counterclockwise from the X axis, so (1, -1) gives 315 and not -45. The zero
    // vector answers 90.
    struct Fall {
        double x, y, w;
    } faelle[] = {{1, 0, 0}, {0, 1, 90}, {0, -1, 270}, {0, 0, 90}, {-1, 0, 180}, {1, -1, 315}, {-1, -1, 225}};
    for (const Fall& f : faelle)
        EXPECT_NEAR(CVektor(f.x, f.y, 0).WinkelXY(), f.w, 1e-12) << f.x << "," << f.y;
}

TEST(VektorTest, DrehwinkelZuRichtung)
{
    double A = -1, B = -1, C = -1;
    // Directions that already agree give A = 360 rather than 0, which is the same turn.
    EXPECT_TRUE(CVektor(0, 0, 1).DrehwinkelZuRichtung(CVektor(0, 0, 1), A, B, C));
    EXPECT_DOUBLE_EQ(A, 360);
    EXPECT_DOUBLE_EQ(B, 0);
    EXPECT_DOUBLE_EQ(C, 0);

    A = B = C = 7;
    // A vector this short has no usable direction: the call fails and must leave all three angles
    // untouched.
    EXPECT_FALSE(CVektor(0.00005, 0, 0).DrehwinkelZuRichtung(CVektor(0, 0, 1), A, B, C));
    EXPECT_EQ(A, 7);
    EXPECT_EQ(B, 7);
    EXPECT_EQ(C, 7);

    // A general direction: the angles found turn it into the target.
    const CVektor von(0.2, -0.5, 0.8);
    const CVektor nach(0, 0, 1);
    // The target is scaled to the length of von, as a turn keeps the length. ASSERT stops here on
    // failure because the angles are used below.
    ASSERT_TRUE(von.DrehwinkelZuRichtung(nach * von.Betrag(), A, B, C));
    CVektor probe(von);
    probe.Drehung_ABC(A, B, C);
    ExpectNear(probe, 0, 0, von.Betrag(), 1e-5);
}

TEST(VektorTest, DistancesAndFootPoint)
{
    const CVektor a(0, 0, 0), b(10, 0, 0);
    // The point lies beyond b, but the line has no ends, so only the offset (3, 4) counts: 5.
    EXPECT_NEAR(AbstandPunktGerade(CVektor(20, 3, 4), a, b), 5, 1e-12);
    EXPECT_NEAR(AbstandPunktStrecke(CVektor(5, 3, 4), a, b), 5, 1e-12);
    // Beyond an end of the segment the distance is taken to that end point: (-3, 4) from a, and
    // likewise (3, 4) from b.
    EXPECT_NEAR(AbstandPunktStrecke(CVektor(-3, 4, 0), a, b), 5, 1e-12);
    EXPECT_NEAR(AbstandPunktStrecke(CVektor(13, 4, 0), a, b), 5, 1e-12);

    CVektor fuss(9, 9, 9);
    EXPECT_TRUE(CVektor(4, 2, 0).LotfusspunktAufStrecke(fuss, a, b));
    ExpectNear(fuss, 4, 0, 0);
    fuss.Setzen(9, 9, 9);
    EXPECT_FALSE(CVektor(11, 2, 0).LotfusspunktAufStrecke(fuss, a, b));
    // A segment of length zero has no foot point. As with a foot outside the segment, fuss keeps
    // its old value.
    EXPECT_FALSE(CVektor(1, 2, 0).LotfusspunktAufStrecke(fuss, a, a));
    ExpectNear(fuss, 9, 9, 9);

    ExpectNear(VektorMaximum(CVektor(1, 5, -2), CVektor(3, 2, -1)), 3, 5, -1);
    ExpectNear(VektorMinimum(CVektor(1, 5, -2), CVektor(3, 2, -1)), 1, 2, -2);
    // On equal values the second argument's value (here -0) is taken.
    EXPECT_TRUE(std::signbit(VektorMaximum(CVektor(0.0, 0, 0), CVektor(-0.0, 0, 0)).x));
}

TEST(VektorTest, WinkelImBereich)
{
    // A range whose start is greater than its end runs through 0: 350 to 20 holds 10 and 355 but
    // not 30.
    EXPECT_TRUE(WinkelImBereich(10, 350, 20));
    EXPECT_TRUE(WinkelImBereich(355, 350, 20));
    EXPECT_FALSE(WinkelImBereich(30, 350, 20));
    EXPECT_TRUE(WinkelImBereich(-10, 340, 360));
    EXPECT_TRUE(WinkelImBereich(45, 0, 90));
    EXPECT_FALSE(WinkelImBereich(91, 0, 90));
    EXPECT_TRUE(WinkelImBereich(720 + 45, -360, 90));
    // Values that the stepping could not reduce are refused, never looped on.
    EXPECT_FALSE(WinkelImBereich(NAN, 0, 90));
    EXPECT_FALSE(WinkelImBereich(INFINITY, 0, 90));
    EXPECT_TRUE(WinkelImBereich(1e300, 0, 360));
}

TEST(VektorTest, SchwenkwinkelNormierenAndDefaults)
{
    CSchwenkwinkel leer;
    EXPECT_EQ(leer.A, N);
    EXPECT_EQ(leer.B, N);
    EXPECT_EQ(leer.C, N);

    CSchwenkwinkel w(-90, 720, N);
    w.Normieren();
    EXPECT_DOUBLE_EQ(w.A, 270);
    EXPECT_DOUBLE_EQ(w.B, 0);
    EXPECT_EQ(w.C, N);

    // Angles a hair away from 0 or 360 become exactly 0, so that 359.999995 does not stay as a
    // full turn.
    CSchwenkwinkel f(359.999995, 0.000004, -0.000001);
    f.Normieren();
    EXPECT_EQ(f.A, 0);
    EXPECT_EQ(f.B, 0);
    EXPECT_EQ(f.C, 0);

    const CSchwenkwinkel d = CSchwenkwinkel(10, 20, N) - CSchwenkwinkel(1, 2, 3);
    EXPECT_DOUBLE_EQ(d.A, 9);
    EXPECT_DOUBLE_EQ(d.B, 18);
    // Subtraction has no special case for unset angles, unlike Normieren: the marker is used as a
    // plain number.
    EXPECT_DOUBLE_EQ(d.C, N - 3);
}

TEST(VektorTest, ArchiveFormIsThreeDoubles)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        CVektor v(1.5, -2.0, 1e-3);
        v.Serialize(ar);
        ar.Close();
    }
    const std::vector<std::uint8_t> bytes = file.Detach();
    // Three doubles of 8 bytes without any header; y therefore starts at offset 8, and the copy
    // below relies on this size.
    ASSERT_EQ(bytes.size(), 24u);
    double x;
    std::memcpy(&x, bytes.data() + 8, 8);
    EXPECT_EQ(x, -2.0);

    CMemFile in(bytes);
    CArchive ar(in, CArchive::load);
    CVektor w;
    w.Serialize(ar);
    EXPECT_EQ(w.x, 1.5);
    EXPECT_EQ(w.y, -2.0);
    EXPECT_EQ(w.z, 1e-3);

    const CRuntimeClass* rc = CRuntimeClass::FromName("CVektor");
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->GetStoredSchema(), 1u);
    // The raw schema word also carries the versionable flag, while GetStoredSchema answers the
    // bare number 1.
    EXPECT_TRUE(rc->m_wSchema & VERSIONABLE_SCHEMA);
    auto obj = rc->CreateObject();
    ASSERT_TRUE(obj);
    auto* nv = dynamic_cast<CVektor*>(obj.get());
    ASSERT_NE(nv, nullptr);
    EXPECT_TRUE(nv->IstNullVektor());
}

TEST(VektorTest, TruncatedArchiveThrows)
{
    // 20 bytes hold two whole doubles and half of the third, so the read runs out in the middle of
    // z.
    std::vector<std::uint8_t> bytes(20, 0);
    CMemFile in(bytes);
    CArchive ar(in, CArchive::load);
    CVektor w;
    EXPECT_THROW(w.Serialize(ar), CArchiveException);
}

}  // namespace
