#include <gtest/gtest.h>

#include <random>

#include "foundation/Ebene.h"
#include "foundation/Flaeche.h"
#include "foundation/KollQuader.h"
#include "foundation/VektorArray.h"

namespace {

CKollQuader Box(const CVektor& p1, const CVektor& p2)
{
    CKollQuader q(p1, p2);
    q.EinfuegvektorAnwenden();
    return q;
}

// An axis-parallel face in the plane z = h.
CFlaeche FlaecheZ(double x0, double y0, double x1, double y1, double h)
{
    return CFlaeche(CVektor(x0, y0, h), CVektor(x1, y0, h), CVektor(x1, y1, h), CVektor(x0, y1, h));
}

}  // namespace

TEST(KollQuaderSchnittTest, SegmentAgainstRegionByRegionCodes)
{
    struct Fall {
        CVektor S, A, B;
        bool quader;
        bool treffer;
    };
    const CVektor S(10, 10, 10), F(10, 10, 0);
    const Fall faelle[] = {
        {S, CVektor(-5, 5, 5), CVektor(5, 5, 5), true, true},      // an end inside
        {S, CVektor(-5, 11, 5), CVektor(15, 11, 5), true, false},  // both beyond y = 10
        {S, CVektor(-5, 5, 5), CVektor(15, 5, 5), true, true},     // first midpoint inside
        {S, CVektor(-5, -5, 5), CVektor(5, -5, 5), true, false},
        {S, CVektor(10, 10, 10), CVektor(20, 20, 20), true, true},  // boundary counts as inside
        // Diagonal that passes the corner region outside: codes disagree and halving decides.
        {S, CVektor(-1, 8, 5), CVektor(8, -1, 5), true, true},
        {S, CVektor(-6, 5, 5), CVektor(5, -6, 5), true, false},
        // Flat region: the straddle rule.
        {F, CVektor(5, 5, -1), CVektor(5, 5, 1), false, true},
        {F, CVektor(15, 5, -1), CVektor(15, 5, 1), false, false},
        {F, CVektor(-5, 5, -2), CVektor(15, 5, 2), false, true},  // straddles at its midpoint
        {F, CVektor(5, 5, 1), CVektor(6, 6, 3), false, false},
        {CVektor(10, 10, 10), CVektor(50, 50, 50), CVektor(60, 60, 60), false, true},  // no flat axis: true
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.A.x << "," << f.A.y << "," << f.A.z << " -> " << f.B.x << "," << f.B.y
                                        << "," << f.B.z);
        const bool r =
            f.quader ? StreckeSchneidetQuaderbereich(f.S, f.A, f.B) : StreckeSchneidetFlachbereich(f.S, f.A, f.B);
        EXPECT_EQ(r, f.treffer);
    }
}

TEST(KollQuaderSchnittTest, EdgesAgainstTheGrundquader)
{
    CKollQuader grund = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    CKollQuader innen = Box(CVektor(2, 2, 2), CVektor(4, 4, 4));
    CKollQuader gross = Box(CVektor(-10, -10, -10), CVektor(20, 20, 20));
    CKollQuader daneben = Box(CVektor(11, 0, 0), CVektor(20, 10, 10));
    CKollQuader beruehrt = Box(CVektor(10, 2, 2), CVektor(20, 4, 4));
    CKollQuader kreuz = Box(CVektor(-5, 4, 4), CVektor(15, 6, 6));
    EXPECT_TRUE(innen.KanteSchneidetQuader(grund));
    EXPECT_TRUE(kreuz.KanteSchneidetQuader(grund));
    EXPECT_TRUE(beruehrt.KanteSchneidetQuader(grund));  // bounds touch at x = 10, its edge lies on the face
    EXPECT_FALSE(daneben.KanteSchneidetQuader(grund));
    // A Grundquader inside this box is not met by this box's edges; the check
    // finds it by asking the other way round.
    EXPECT_FALSE(gross.KanteSchneidetQuader(grund));
    CKollQuader grundGross = Box(CVektor(0, 0, 0), CVektor(30, 30, 30));
    CKollQuader klein = Box(CVektor(10, 10, 10), CVektor(12, 12, 12));
    EXPECT_TRUE(klein.KanteSchneidetQuader(grundGross));

    // A flat Grundquader.
    CKollQuader flach = Box(CVektor(0, 0, 0), CVektor(10, 10, 0));
    CKollQuader durch = Box(CVektor(4, 4, -1), CVektor(6, 6, 1));
    EXPECT_TRUE(durch.KanteSchneidetQuader(flach));
}

TEST(KollQuaderSchnittTest, FaceAgainstASweptBox)
{
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    const CFlaeche f = FlaecheZ(-5, -5, 15, 15, 50);
    const CVektor m(0, 0, 100);
    // Only the bounds of the swept box reach the face: set the motion vector so
    // the bounds cover the sweep.
    q.HilfsvektorAktiv = 1;
    q.Hilfsvektor = m;
    EXPECT_TRUE(q.SchneidetFlaeche(f, &m));
    EXPECT_FALSE(q.SchneidetFlaeche(f, nullptr));
    q.HilfsvektorAktiv = 0;
    q.MinMaxUngueltig();
    EXPECT_FALSE(q.SchneidetFlaeche(f, &m));  // bounds reject first

    CKollQuader p = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    EXPECT_TRUE(p.SchneidetFlaeche(FlaecheZ(-5, -5, 15, 15, 5)));
    EXPECT_TRUE(p.SchneidetFlaeche(FlaecheZ(2, 2, 15, 15, 5)));
    EXPECT_FALSE(p.SchneidetFlaeche(FlaecheZ(11, 0, 15, 15, 5)));
}

TEST(KollQuaderSchnittTest, BoxAgainstBoxWithMotions)
{
    CKollQuader a = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    CKollQuader b = Box(CVektor(5, 5, 5), CVektor(15, 15, 15));
    EXPECT_TRUE(b.SchneidetQuader(a));
    CKollQuader c = Box(CVektor(20, 0, 0), CVektor(30, 10, 10));
    EXPECT_FALSE(c.SchneidetQuader(a));

    // c moves through a along -X: only the sweep meets it.
    const CVektor m(-40, 0, 0);
    c.InBewegungsrichtungVerlaengern(CVektor(-40, 0, 0.5));  // oblique: recorded, not stretched
    ASSERT_EQ(c.HilfsvektorAktiv, 1);
    const CVektor mc = c.Hilfsvektor;
    EXPECT_TRUE(c.SchneidetQuader(a, nullptr, &mc));
    // The same from a's side: the other box carries the motion.
    EXPECT_TRUE(a.SchneidetQuader(c, &mc, nullptr));

    // A turned box whose bounds overlap but whose volume does not.
    CKollQuader t = Box(CVektor(-5, -5, 0), CVektor(5, 5, 10));
    t.Drehung_C(45);
    t.Verschieben(CVektor(17.5, 17.5, 0));
    CKollQuader ecke = Box(CVektor(0, 0, 0), CVektor(12, 12, 10));
    EXPECT_FALSE(t.SchneidetQuader(ecke));
    t.Verschieben(CVektor(-3, -3, 0));
    EXPECT_TRUE(t.SchneidetQuader(ecke));
}

TEST(KollQuaderSchnittTest, PointInTurnedBox)
{
    CKollQuader q = Box(CVektor(100, 100, 100), CVektor(110, 120, 130));
    q.Drehung_C(30);
    const CVektor mitte = (q.Eckpunkte[0] + q.Eckpunkte[6]) / 2.0;
    EXPECT_TRUE(q.PunktInQuader(mitte));
    // Along the face normals (local X through corner 0 -> 4).
    CVektor nx = q.Eckpunkte[4] - q.Eckpunkte[0];
    nx.Normalize();
    const CVektor aufFlaeche = mitte + nx * 5.0;
    EXPECT_TRUE(q.PunktInQuader(aufFlaeche - nx * 0.001));
    EXPECT_FALSE(q.PunktInQuader(aufFlaeche + nx * 0.001));
    CVektor nz = q.Eckpunkte[3] - q.Eckpunkte[0];
    nz.Normalize();
    EXPECT_TRUE(q.PunktInQuader(mitte + nz * 14.999));
    EXPECT_FALSE(q.PunktInQuader(mitte + nz * 15.001));
}

// Points given in the box's own coordinates are inside exactly when all their
// parameters lie in 0..1, for boxes in any orientation.
TEST(KollQuaderSchnittTest, PointInBoxPropertyOverRandomOrientations)
{
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> winkel(-180, 180), ort(-100, 100), mass(2, 50), param(-0.3, 1.3);
    for (int n = 0; n < 100; ++n) {
        const CVektor p1(ort(gen), ort(gen), ort(gen));
        CKollQuader q = Box(p1, p1 + CVektor(mass(gen), mass(gen), mass(gen)));
        q.Drehung_A(winkel(gen));
        q.Drehung_B(winkel(gen));
        q.Drehung_C(winkel(gen));
        const CVektor ex = q.Eckpunkte[4] - q.Eckpunkte[0];
        const CVektor ey = q.Eckpunkte[1] - q.Eckpunkte[0];
        const CVektor ez = q.Eckpunkte[3] - q.Eckpunkte[0];
        for (int k = 0; k < 20; ++k) {
            const double u = param(gen), v = param(gen), w = param(gen);
            auto rand = [](double t) { return t > -1e-3 && t < 1e-3 ? true : (t > 1 - 1e-3 && t < 1 + 1e-3); };
            if (rand(u) || rand(v) || rand(w))
                continue;  // too close to a face for a clear answer
            const CVektor p = q.Eckpunkte[0] + ex * u + ey * v + ez * w;
            const bool innen = u >= 0 && u <= 1 && v >= 0 && v <= 1 && w >= 0 && w <= 1;
            EXPECT_EQ(q.PunktInQuader(p), innen) << n << " " << u << " " << v << " " << w;
        }
    }
}

TEST(KollQuaderSchnittTest, CutsWithPlaneAndFace)
{
    const CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    CVektorArray punkte;
    const CEbene z5(CVektor(0, 0, 5), CVektor(1, 0, 5), CVektor(0, 1, 5));
    EXPECT_EQ(q.SchnittpunkteMitEbene(z5, punkte), 4);
    for (const CVektor& p : punkte)
        EXPECT_NEAR(p.z, 5, 1e-9);
    EXPECT_TRUE(punkte.PunktInNaehe(CVektor(0, 0, 5), 1e-9));
    EXPECT_TRUE(punkte.PunktInNaehe(CVektor(10, 10, 5), 1e-9));
    // Refilled, not appended.
    EXPECT_EQ(q.SchnittpunkteMitEbene(z5, punkte), 4);
    const CEbene weit(CVektor(0, 0, 50), CVektor(1, 0, 50), CVektor(0, 1, 50));
    EXPECT_EQ(q.SchnittpunkteMitEbene(weit, punkte), 0);

    // Face cut: the four side faces meet it, two points each, appended.
    CVektorArray liste;
    liste.Add(CVektor(99, 99, 99));
    EXPECT_EQ(q.SchnittpunkteMitFlaeche(FlaecheZ(-5, -5, 15, 15, 5), liste), 8);
    EXPECT_EQ(liste.GetSize(), 9);

    // The plane of a planar point list.
    CVektorArray polygon{CVektor(0, 0, 5), CVektor(1, 1, 5), CVektor(2, 2, 5), CVektor(3, 0, 5)};
    EXPECT_EQ(q.SchneidetPolygon(polygon, punkte), 4);
    CVektorArray gerade{CVektor(0, 0, 5), CVektor(1, 1, 5), CVektor(2, 2, 5)};
    EXPECT_EQ(q.SchneidetPolygon(gerade, punkte), 0);
    EXPECT_EQ(punkte.GetSize(), 0);
}

TEST(KollQuaderSchnittTest, CutWithPlaneIncludesTheSweep)
{
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    q.HilfsvektorAktiv = 1;
    q.Hilfsvektor = CVektor(0, 0, 100);
    CVektorArray punkte;
    const CEbene z50(CVektor(0, 0, 50), CVektor(1, 0, 50), CVektor(0, 1, 50));
    // Only the faces swept by the vertical edges reach z = 50.
    EXPECT_EQ(q.SchnittpunkteMitEbene(z50, punkte), 4);
}

TEST(KollQuaderSchnittTest, BoundsOfThePartBelowAHeight)
{
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    CVektor min(1e9, 1e9, 1e9), max(-1e9, -1e9, -1e9);
    q.MinMaxUnterhalbErweitern(min, max, -1);
    EXPECT_EQ(min.x, 1e9);
    q.MinMaxUnterhalbErweitern(min, max, 20);
    EXPECT_NEAR(max.z, 10, 1e-12);

    CKollQuader t = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    t.Drehung_A(45);
    CVektor tmin, tmax;
    t.GetMinMax(tmin, tmax);
    CVektor lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
    t.SchneidetStrecke(lo, hi, 5);
    EXPECT_NEAR(lo.z, tmin.z, 1e-9);
    EXPECT_NEAR(hi.z, 5, 1e-9);
    EXPECT_NEAR(lo.x, 0, 1e-9);
    EXPECT_NEAR(hi.x, 10, 1e-9);
    // The cross-section in YZ is a diamond with its lowest corner at the
    // origin: at z = 5 it spans y from -5 to 5.
    EXPECT_NEAR(lo.y, -5, 1e-9);
    EXPECT_NEAR(hi.y, 5, 1e-9);

    // An axis-parallel box widens by its whole bounds.
    CKollQuader p = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    p.Achsparallel = 1;
    CVektor a(1e9, 1e9, 1e9), b(-1e9, -1e9, -1e9);
    p.MinMaxUnterhalbErweitern(a, b, 5);
    EXPECT_NEAR(b.z, 10, 1e-12);
}

TEST(KollQuaderSchnittTest, BoxAgainstFaceGivesAHitPoint)
{
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    CVektor p;
    // A face through the middle of the box: edges pierce it.
    ASSERT_TRUE(q.SchnittpunkteMitGerade(FlaecheZ(-5, -5, 15, 15, 5), p));
    EXPECT_NEAR(p.z, 5, 1e-9);
    // A face that reaches into the box from the side: its edges pierce the box.
    ASSERT_TRUE(q.SchnittpunkteMitGerade(FlaecheZ(5, 5, 15, 6, 5), p));
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 5, 1e-9);
    // A face wholly inside.
    ASSERT_TRUE(q.SchnittpunkteMitGerade(FlaecheZ(2, 2, 3, 3, 5), p));
    EXPECT_NEAR(p.x, 2, 1e-9);
    // A face beside the box.
    EXPECT_FALSE(q.SchnittpunkteMitGerade(FlaecheZ(11, 0, 15, 10, 5), p));
    // A face above the box is met only by its sweep.
    EXPECT_FALSE(q.SchnittpunkteMitGerade(FlaecheZ(-5, -5, 15, 15, 50), p));
    q.HilfsvektorAktiv = 1;
    q.Hilfsvektor = CVektor(0, 0, 100);
    q.MinMaxUngueltig();
    ASSERT_TRUE(q.SchnittpunkteMitGerade(FlaecheZ(-5, -5, 15, 15, 50), p));
    EXPECT_NEAR(p.z, 50, 1e-9);
    // A vertical face like those the contours sweep along X.
    CKollQuader r = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    const CFlaeche senkrecht(CVektor(-5, 5, -5), CVektor(-5, 5, 15), CVektor(20, 5, 15), CVektor(20, 5, -5));
    EXPECT_TRUE(r.SchnittpunkteMitGerade(senkrecht, p));
}
