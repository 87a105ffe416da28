/*
 * Checks how a collision box moves, turns, stretches, aligns itself to the axes, takes on a margin
 * and is placed through a chain of boxes. Most cases start from a placed box, apply an operation
 * and compare corners, insertion point, recorded extent or bounds with hand-computed values. The
 * corner numbering carries the expectations: corner 0 is the low corner and 6 the one opposite,
 * while edges 0-4, 0-1 and 0-3 run along X, Y and Z of an unturned box. Turns are in degrees about
 * the origin, so the order of moves and turns matters throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "foundation/KollQuader.h"

namespace {

void ExpectNear(const CVektor& v, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// A placed, unturned box from p1 to p2.
CKollQuader Box(const CVektor& p1, const CVektor& p2)
{
    CKollQuader q(p1, p2);
    // The constructor leaves the corners relative to the centre. This step adds the insertion
    // point, which puts corner 0 on p1 and corner 6 on p2.
    q.EinfuegvektorAnwenden();
    return q;
}

void ExpectBounds(CKollQuader& q, const CVektor& min, const CVektor& max, double tol = 1e-9)
{
    CVektor lo, hi;
    q.GetMinMax(lo, hi);
    ExpectNear(lo, min.x, min.y, min.z, tol);
    ExpectNear(hi, max.x, max.y, max.z, tol);
}

}  // namespace

TEST(KollQuaderBewegungTest, TranslationsMoveCornersAndInsertion)
{
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    q.Verschieben(CVektor(1, 2, 3));
    ExpectNear(q.Eckpunkte[0], 1, 2, 3);
    ExpectNear(q.Eckpunkte[6], 11, 12, 13);
    ExpectNear(q.Einfuegvektor, 6, 7, 8);
    // Bounds computed before the move would describe the old place, so a move has to mark them as
    // out of date.
    EXPECT_EQ(q.MinMaxGueltig, 0);

    CKollQuader z = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    z.XVerschiebenAktiv = 0;
    z.YVerschiebenAktiv = 0;
    // Only the Z component passes the cleared X and Y flags. The last argument decides whether the
    // insertion point moves along with the corners: with true it goes from 5 to 8 in Z, with false
    // below the corners go on to 6 while it stays at 8.
    z.VerschiebenAchsweise(CVektor(1, 2, 3), true);
    ExpectNear(z.Eckpunkte[0], 0, 0, 3);
    ExpectNear(z.Einfuegvektor, 5, 5, 8);
    z.VerschiebenAchsweise(CVektor(1, 2, 3), false);
    ExpectNear(z.Eckpunkte[0], 0, 0, 6);
    ExpectNear(z.Einfuegvektor, 5, 5, 8);

    // Relative corners placed by adding an extra insertion offset.
    CKollQuader r(CVektor(0, 0, 0), CVektor(10, 20, 30));
    r.EinfuegvektorAddieren(CVektor(100, 0, 0));
    // The centre (5, 10, 15) plus the extra offset gives (105, 10, 15). The relative corner 0 at
    // (-5, -10, -15) then lands on (100, 0, 0).
    ExpectNear(r.Einfuegvektor, 105, 10, 15);
    ExpectNear(r.Eckpunkte[0], 100, 0, 0);
}

TEST(KollQuaderBewegungTest, RotationTurnsCornersInsertionAndMotion)
{
    CKollQuader q = Box(CVektor(10, 0, 0), CVektor(20, 10, 10));
    q.Hilfsvektor = CVektor(1, 0, 0);
    q.Drehung_C(90);
    // A turn of 90 about Z takes (x, y) to (-y, x), so corner (10, 0, 0) becomes (0, 10, 0) and
    // the centre (15, 5, 5) becomes (-5, 15, 5). The motion vector turns too, or a later sweep
    // would point the old way.
    ExpectNear(q.Eckpunkte[0], 0, 10, 0);
    ExpectNear(q.Einfuegvektor, -5, 15, 5);
    ExpectNear(q.Hilfsvektor, 0, 1, 0);
    q.Drehung_A(90);
    ExpectNear(q.Hilfsvektor, 0, 0, 1);
    q.Drehung_B(90);
    ExpectNear(q.Hilfsvektor, 1, 0, 0);
}

TEST(KollQuaderBewegungTest, StretchingAlongOwnEdgesOrRecordingTheMotion)
{
    struct Fall {
        CVektor v;
        int zFlag;
        CVektor min, max;
        CVektor ausdehnung;
        int hilfsvektorAktiv;
    };
    // A motion along one edge lengthens the box itself, a tiny one such as 0.0009 changes nothing,
    // and an oblique one is only recorded. The expected extent is the old one plus the signed
    // component: 5 along Z gives 15, while -5 gives 5 with bounds from -5 to 10.
    const Fall faelle[] = {
        {CVektor(0, 0, 0.0009), 1, CVektor(0, 0, 0), CVektor(10, 10, 10), CVektor(10, 10, 10), 0},
        {CVektor(0, 0, 5), 1, CVektor(0, 0, 0), CVektor(10, 10, 15), CVektor(10, 10, 15), 0},
        {CVektor(0, 0, -5), 1, CVektor(0, 0, -5), CVektor(10, 10, 10), CVektor(10, 10, 5), 0},
        {CVektor(0, 7, 0), 1, CVektor(0, 0, 0), CVektor(10, 17, 10), CVektor(10, 17, 10), 0},
        {CVektor(-2, 0, 0), 1, CVektor(-2, 0, 0), CVektor(10, 10, 10), CVektor(8, 10, 10), 0},
        // Oblique: the box stays, the bounds cover the sweep.
        {CVektor(3, 0, 4), 1, CVektor(0, 0, 0), CVektor(13, 10, 14), CVektor(10, 10, 10), 1},
        {CVektor(0, 3, 4), 1, CVektor(0, 0, 0), CVektor(10, 13, 14), CVektor(10, 10, 10), 1},
        // With the Z move flag clear (3, 0, 4) becomes (3, 0, 0) and stretches along X.
        {CVektor(3, 0, 4), 0, CVektor(0, 0, 0), CVektor(13, 10, 10), CVektor(13, 10, 10), 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.v.x << "," << f.v.y << "," << f.v.z << " z flag " << f.zFlag);
        // Each case needs a fresh box, because stretching changes the corners in place.
        CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
        q.ZVerschiebenAktiv = f.zFlag;
        q.InBewegungsrichtungVerlaengern(f.v);
        ExpectBounds(q, f.min, f.max);
        ExpectNear(q.Ausdehnvektor, f.ausdehnung.x, f.ausdehnung.y, f.ausdehnung.z);
        EXPECT_EQ(q.HilfsvektorAktiv, f.hilfsvektorAktiv);
    }

    // A stretched box keeps its centre description consistent: offset and
    // insertion together still give the centre of the corners.
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    q.InBewegungsrichtungVerlaengern(CVektor(0, 0, 5));
    // Stretching by 5 makes the box 0 to 15 in Z, so its centre is 7.5 there.
    ExpectNear(q.Einfuegvektor + q.Offsetvektor, 5, 5, 7.5);
}

TEST(KollQuaderBewegungTest, ClearingTheMotionInvalidatesTheSweptBounds)
{
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    q.InBewegungsrichtungVerlaengern(CVektor(3, 0, 4));
    // Reading the bounds here matters for the last check: they are computed with the motion
    // included, and dropping the motion must not leave (13, 10, 14) in use.
    ExpectBounds(q, CVektor(0, 0, 0), CVektor(13, 10, 14));
    q.InBewegungsrichtungVerlaengern(CVektor(0, 0, 0));
    EXPECT_EQ(q.HilfsvektorAktiv, 0);
    ExpectBounds(q, CVektor(0, 0, 0), CVektor(10, 10, 10));
}

TEST(KollQuaderBewegungTest, AlignmentWorkedExample)
{
    CKollQuader q = Box(CVektor(1, 2, 3), CVektor(11, 22, 33));
    CVektor d;
    double A = 0, B = 0, C = 0;
    ASSERT_TRUE(q.AchsparallelAusrichten(d, A, B, C));
    ExpectNear(d, -1, -2, -3);
    // Turning by C = 270 takes (x, y) to (y, -x), which lays edge 0-1 of length 20 along X. A =
    // 270 then takes (y, z) to (z, -y), which lays edge 0-3 of length 30 along Y and edge 0-4 of
    // length 10 along Z. Hence the bounds (20, 30, 10) below.
    EXPECT_NEAR(C, 270, 1e-9);
    EXPECT_NEAR(B, 0, 1e-9);
    EXPECT_NEAR(A, 270, 1e-9);
    ExpectNear(q.Eckpunkte[0], 0, 0, 0, 1e-9);
    ExpectBounds(q, CVektor(0, 0, 0), CVektor(20, 30, 10), 1e-9);
}

// Any turned box: after alignment corner 0 is at the origin, the edges lie
// along the axes, and a point transformed by (d, A, B, C) lands where the
// corners' transformation takes it.
TEST(KollQuaderBewegungTest, AlignmentOfTurnedBoxesTransformsPointsLikeCorners)
{
    // The fixed seed lets a failure at a given n be repeated on the same build.
    std::mt19937 gen(4711);
    std::uniform_real_distribution<double> winkel(-180.0, 180.0), ort(-200.0, 200.0), mass(1.0, 80.0);
    for (int n = 0; n < 200; ++n) {
        const CVektor p1(ort(gen), ort(gen), ort(gen));
        CKollQuader q = Box(p1, p1 + CVektor(mass(gen), mass(gen), mass(gen)));
        q.Drehung_A(winkel(gen));
        q.Drehung_B(winkel(gen));
        q.Drehung_C(winkel(gen));
        // The point lies on the diagonal but off its middle, so a result with the two ends
        // exchanged would not pass.
        const CVektor innen = q.Eckpunkte[0] * 0.2 + q.Eckpunkte[6] * 0.8;
        // Alignment rewrites the corners of q, so the starting corners are kept for the
        // comparison.
        const CKollQuader vorher(q);
        CVektor d;
        double A = 0, B = 0, C = 0;
        ASSERT_TRUE(q.AchsparallelAusrichten(d, A, B, C)) << n;
        ExpectNear(q.Eckpunkte[0], 0, 0, 0, 1e-7);
        EXPECT_EQ(q.AchsparallelitaetPruefen(), 1) << n;
        for (int k = 0; k < 8; ++k) {
            // The shift comes first because it brings corner 0 to the origin, the centre of the
            // turns. C, B, A is the order the returned angles are meant for; another order gives a
            // different position in general.
            CVektor p = vorher.Eckpunkte[k] + d;
            p.Drehung_C(C);
            p.Drehung_B(B);
            p.Drehung_A(A);
            ExpectNear(p, q.Eckpunkte[k].x, q.Eckpunkte[k].y, q.Eckpunkte[k].z, 1e-7);
        }
        CVektor p = innen + d;
        p.Drehung_C(C);
        p.Drehung_B(B);
        p.Drehung_A(A);
        const CVektor erwartet = q.Eckpunkte[0] * 0.2 + q.Eckpunkte[6] * 0.8;
        ExpectNear(p, erwartet.x, erwartet.y, erwartet.z, 1e-7);
    }
}

TEST(KollQuaderBewegungTest, AlignmentRejectsSkewAndDegenerateBoxes)
{
    CKollQuader schief = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    // Edge 0-1 is now (3, 10, 0) and edge 0-4 is (10, 0, 0). Their scalar product is 30 instead of
    // 0.
    schief.Eckpunkte[1] = CVektor(3, 10, 0);  // edge 0-1 no longer perpendicular to 0-4
    const CKollQuader vorher(schief);
    CVektor d;
    double A = 0, B = 0, C = 0;
    EXPECT_FALSE(schief.AchsparallelAusrichten(d, A, B, C));
    // A refused alignment must leave the box untouched, so the corners are compared exactly and
    // without a tolerance.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(schief.Eckpunkte[k], vorher.Eckpunkte[k]);

    // Without an extent in Z, edge 0-3 has length zero and gives no direction to align. Adding a
    // margin is refused for such a box as well.
    CKollQuader flach = Box(CVektor(0, 0, 0), CVektor(10, 10, 0));
    EXPECT_FALSE(flach.AchsparallelAusrichten(d, A, B, C));
    ExpectNear(flach.Eckpunkte[6], 10, 10, 0);
    EXPECT_FALSE(flach.UmAbstandErweitern(1.0f, 1));
}

TEST(KollQuaderBewegungTest, MarginGrowsTheBoxInItsOwnOrientation)
{
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 20, 30));
    ASSERT_TRUE(q.UmAbstandErweitern(1.0f, 1));
    ExpectNear(q.Eckpunkte[0], -1, -1, -1);
    ExpectNear(q.Eckpunkte[6], 11, 21, 31);
    ExpectNear(q.Eckpunkte[1], -1, 21, -1);
    // The recorded extent keeps its old values here although the corners are now 12, 22 and 32
    // apart. The Positionieren call below does record the grown extent.
    ExpectNear(q.Ausdehnvektor, 10, 20, 30);

    CKollQuader w = Box(CVektor(0, 0, 0), CVektor(10, 20, 30));
    ASSERT_TRUE(w.Positionieren(1.0f, 0));
    ExpectNear(w.Ausdehnvektor, 12, 22, 32);

    CKollQuader t = Box(CVektor(0, 0, 0), CVektor(10, 20, 30));
    t.Drehung_C(30);
    const CKollQuader vorher(t);
    ASSERT_TRUE(t.UmAbstandErweitern(1.0f, 1));
    // The margin is added at both ends of an edge, so each length grows by 2. Measuring along the
    // edges shows this independently of the turn, and the unchanged middle shows that the growth
    // is even on both sides.
    EXPECT_NEAR((t.Eckpunkte[4] - t.Eckpunkte[0]).Betrag(), 12, 1e-9);
    EXPECT_NEAR((t.Eckpunkte[1] - t.Eckpunkte[0]).Betrag(), 22, 1e-9);
    EXPECT_NEAR((t.Eckpunkte[3] - t.Eckpunkte[0]).Betrag(), 32, 1e-9);
    const CVektor mitte = (t.Eckpunkte[0] + t.Eckpunkte[6]) / 2.0;
    const CVektor mitteVorher = (vorher.Eckpunkte[0] + vorher.Eckpunkte[6]) / 2.0;
    ExpectNear(mitte, mitteVorher.x, mitteVorher.y, mitteVorher.z);
    // The turn is kept: edge 0-4 still points at 30 degrees.
    CVektor x = t.Eckpunkte[4] - t.Eckpunkte[0];
    EXPECT_NEAR(std::atan2(x.y, x.x) * 57.29577951308232, 30, 1e-9);
}

TEST(KollQuaderBewegungTest, AxisParallelFlagAndValidity)
{
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 20, 30));
    EXPECT_EQ(q.AchsparallelitaetPruefen(), 1);
    CKollQuader t(q);
    t.Drehung_C(30);
    EXPECT_EQ(t.AchsparallelitaetPruefen(), 0);
    EXPECT_EQ(t.Achsparallel, 0);
    CKollQuader n(q);
    // A quarter turn only exchanges axes, so the edges still lie along them, unlike after 30
    // degrees.
    n.Drehung_C(90);
    EXPECT_EQ(n.AchsparallelitaetPruefen(), 1);

    EXPECT_EQ(q.GueltigkeitPruefen(), 1);
    // Validity asks for more than being axis-parallel: the turned box fails although it has
    // volume, and the flat box below fails although it is axis-parallel.
    EXPECT_EQ(t.GueltigkeitPruefen(), 0);
    CKollQuader flach = Box(CVektor(0, 0, 0), CVektor(10, 20, 0));
    EXPECT_EQ(flach.AchsparallelitaetPruefen(), 1);
    EXPECT_EQ(flach.GueltigkeitPruefen(), 0);
}

TEST(KollQuaderBewegungTest, InsertionRotationsAccumulateAlongTheChain)
{
    std::vector<CKollQuader> q(2);
    const CVektor ausdehnung(10, 10, 10);
    // With no offset given, the corners are centred on the insertion point.
    for (CKollQuader& b : q)
        b.Initialisieren(&ausdehnung, nullptr);
    q[0].Einfuegvektor = CVektor(100, 0, 0);
    q[0].Einfuegdrehung = CSchwenkwinkel(0, 0, 90);
    q[1].Einfuegvektor = CVektor(20, 0, 0);
    q[1].IndexBezugsquader = 0;
    // Box 0 turns its own insertion point from (100, 0, 0) to (0, 100, 0). Box 1 refers to box 0
    // and inherits its 90 degrees, so its (20, 0, 0) becomes (0, 20, 0) and is added to that
    // point, giving (0, 120, 0).
    EinfuegdrehungenAnwenden(q, CSchwenkwinkel(0, 0, 0), 11);
    EXPECT_NEAR(q[1].Einfuegdrehung.C, 90, 1e-12);
    ExpectNear(q[0].Einfuegvektor, 0, 100, 0);
    ExpectNear(q[1].Einfuegvektor, 0, 120, 0);
    // Placed corners: box 1 centred on its accumulated insertion point.
    ExpectNear((q[1].Eckpunkte[0] + q[1].Eckpunkte[6]) / 2.0, 0, 120, 0);
    ExpectNear((q[0].Eckpunkte[0] + q[0].Eckpunkte[6]) / 2.0, 0, 100, 0);
}

TEST(KollQuaderBewegungTest, AxisAnglesTurnFlaggedBoxesAndAreStored)
{
    std::vector<CKollQuader> q(3);
    const CVektor ausdehnung(2, 2, 2);
    for (CKollQuader& b : q) {
        b.Initialisieren(&ausdehnung, nullptr);
        b.Einfuegvektor = CVektor(10, 0, 0);
    }
    // Box 0 stays without flags, box 1 follows only C and box 2 follows all three axes, which
    // covers the cases told apart below.
    q[1].CDrehenAktiv = 1;
    q[2].ADrehenAktiv = q[2].BDrehenAktiv = q[2].CDrehenAktiv = 1;
    // Ordinary spindle: W applies to every flagged box.
    {
        std::vector<CKollQuader> a(q);
        EinfuegdrehungenAnwenden(a, CSchwenkwinkel(0, 0, 0.1), 11);
        ExpectNear(a[0].Einfuegvektor, 10, 0, 0);
        // The stored angle passes through float and so differs slightly from 0.1.
        EXPECT_EQ(a[1].Achsdrehung.C, static_cast<double>(0.1f));
        EXPECT_NE(a[1].Achsdrehung.C, 0.1);
        // The placing uses the angle in full double precision. The float value is off by about
        // 1.5e-9 degrees, which would shift y by about 2.6e-10 and miss this tolerance.
        EXPECT_NEAR(a[1].Einfuegvektor.y, 10 * std::sin(0.1 / 57.29577951308232), 1e-12);
    }
    // Cardanic spindle: from the first box with all three flags the cardanic
    // angles replace W, for it and every later box.
    {
        std::vector<CKollQuader> a(q);
        const CSchwenkwinkel kardan(0, 10, 20);
        EinfuegdrehungenAnwenden(a, CSchwenkwinkel(0, 0, 0), 14, &kardan);
        EXPECT_EQ(a[1].Achsdrehung.C, 0.0);  // before the replacement
        EXPECT_EQ(a[2].Achsdrehung.B, static_cast<double>(10.0f));
        EXPECT_EQ(a[2].Achsdrehung.C, static_cast<double>(20.0f));
        // With A at 0 the expected point needs only B and then C, the order in which the placing
        // turns.
        CVektor e(10, 0, 0);
        e.Drehung_B(10);
        e.Drehung_C(20);
        ExpectNear(a[2].Einfuegvektor, e.x, e.y, e.z, 1e-9);
    }
}

TEST(KollQuaderBewegungTest, ReferenceOutsideTheArrayCountsAsNone)
{
    std::vector<CKollQuader> q(1);
    const CVektor ausdehnung(2, 2, 2);
    q[0].Initialisieren(&ausdehnung, nullptr);
    q[0].Einfuegvektor = CVektor(5, 0, 0);
    // Index 7 does not exist in an array of one box. It must be treated as no reference, so the
    // insertion point stays at (5, 0, 0).
    q[0].IndexBezugsquader = 7;
    EinfuegdrehungenAnwenden(q, CSchwenkwinkel(0, 0, 0), 11);
    ExpectNear(q[0].Einfuegvektor, 5, 0, 0);
    ExpectNear(q[0].Eckpunkte[0], 4, -1, -1);
}

TEST(KollQuaderBewegungTest, BuildFromCornerAndFullEdges)
{
    // Corner (1, 2, 3) with edges 10, 20, 30 is the box of centre (6, 12, 18)
    // and half axes 5, 10, 15.
    CKollQuader q, p;
    q.AusEckeUndKantenErzeugen(CVektor(1, 2, 3), CVektor(10, 0, 0), CVektor(0, 20, 0), CVektor(0, 0, 30));
    p.AusPunktenErzeugen(CVektor(6, 12, 18), CVektor(5, 0, 0), CVektor(0, 10, 0), CVektor(0, 0, 15));
    for (int k = 0; k < 8; ++k)
        ExpectNear(q.Eckpunkte[k], p.Eckpunkte[k].x, p.Eckpunkte[k].y, p.Eckpunkte[k].z, 1e-12);
    ExpectNear(q.Eckpunkte[0], 1, 2, 3);
    ExpectNear(q.Einfuegvektor, 6, 12, 18);
}

TEST(KollQuaderBewegungTest, BuildFromCentreAndHalfAxes)
{
    CKollQuader q;
    q.AusPunktenErzeugen(CVektor(6, 12, 18), CVektor(5, 0, 0), CVektor(0, 10, 0), CVektor(0, 0, 15));
    ExpectNear(q.Eckpunkte[0], 1, 2, 3);
    ExpectNear(q.Eckpunkte[6], 11, 22, 33);
    ExpectNear(q.Einfuegvektor, 6, 12, 18);
    // The extent is given in the box's own frame, where edge 0-1 is the first axis, hence 20, 30,
    // 10 and not 10, 20, 30. The rotation angles are the negatives of the alignment angles for
    // this shape, since turning by A, B, C undoes C, B, A.
    ExpectNear(q.Ausdehnvektor, 20, 30, 10, 1e-9);
    EXPECT_NEAR(q.Einfuegdrehung.A, -270, 1e-9);
    EXPECT_NEAR(q.Einfuegdrehung.B, 0, 1e-9);
    EXPECT_NEAR(q.Einfuegdrehung.C, -270, 1e-9);
    EXPECT_FLOAT_EQ(q.Eckenradius, 1.0f);
    EXPECT_FLOAT_EQ(q.FarbanteilRot, 1.0f);

    // The description reproduces the corners: a box of that extent turned by
    // the insertion rotation (as the placing does, A then B then C) and moved
    // to the centre.
    CKollQuader neu;
    const CVektor ausdehnung = q.Ausdehnvektor;
    // Half the extent as offset puts corner 0 at the origin. The turns leave it there, so moving
    // by the wanted corner 0 is enough to place the whole box.
    const CVektor offset = ausdehnung / 2.0;  // corner 0 at the insertion point
    neu.Initialisieren(&ausdehnung, &offset);
    neu.Drehung_A(q.Einfuegdrehung.A);
    neu.Drehung_B(q.Einfuegdrehung.B);
    neu.Drehung_C(q.Einfuegdrehung.C);
    CVektor v = q.Eckpunkte[0];
    neu.Verschieben(v);
    CVektor lo1, hi1, lo2, hi2;
    // Bounds are compared rather than corners by number, because the rebuilt box has its own X
    // edge lying along world Y and the same corner can carry another number.
    neu.GetMinMax(lo1, hi1);
    q.GetMinMax(lo2, hi2);
    ExpectNear(lo1, lo2.x, lo2.y, lo2.z, 1e-9);
    ExpectNear(hi1, hi2.x, hi2.y, hi2.z, 1e-9);
}
