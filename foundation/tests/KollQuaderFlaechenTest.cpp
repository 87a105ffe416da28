#include <gtest/gtest.h>

#include <vector>

#include "foundation/Flaeche.h"
#include "foundation/KollQuader.h"
#include "foundation/Linie.h"
#include "foundation/VektorArray.h"
#include "platform/Errors.h"

namespace {

CKollQuader Box(const CVektor& p1, const CVektor& p2)
{
    CKollQuader q(p1, p2);
    q.EinfuegvektorAnwenden();
    return q;
}

}  // namespace

TEST(KollQuaderFlaechenTest, SixFacesInReverseTableOrder)
{
    const CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 20, 30));
    CFlaeche f[6];
    q.SeitenflaechenBilden(f, CVektor(0, 0, 0));
    EXPECT_EQ(f[0].GetEckpunkt(0), q.Eckpunkte[3]);
    EXPECT_EQ(f[0].GetEckpunkt(1), q.Eckpunkte[2]);
    EXPECT_EQ(f[0].GetEckpunkt(2), q.Eckpunkte[1]);
    EXPECT_EQ(f[0].GetEckpunkt(3), q.Eckpunkte[0]);
    q.SeitenflaechenBilden(f, CVektor(1, 0, 0));
    EXPECT_EQ(f[1].GetEckpunkt(0), q.Eckpunkte[5] + CVektor(1, 0, 0));
    CFlaeche zuWenig[5];
    EXPECT_THROW(q.SeitenflaechenBilden(zuWenig, CVektor()), krv::RangeError);
}

TEST(KollQuaderFlaechenTest, PiercedFaceMustLieStrictlyBetweenTheEnds)
{
    const CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    CFlaeche f[6];
    q.SeitenflaechenBilden(f, CVektor(0, 0, 0));
    // Through the -X face (face 0) from outside.
    EXPECT_EQ(CKollQuader::SeitenflaecheDurchstossen(CLinie(CVektor(-5, 5, 5), CVektor(5, 5, 5)), f, 0.0), 0);
    // Ending on the face: not strictly between.
    EXPECT_EQ(CKollQuader::SeitenflaecheDurchstossen(CLinie(CVektor(-5, 5, 5), CVektor(0, 5, 5)), f, 0.0), -1);
    // Beside the box.
    EXPECT_EQ(CKollQuader::SeitenflaecheDurchstossen(CLinie(CVektor(-5, 15, 5), CVektor(5, 15, 5)), f, 0.0), -1);
}

TEST(KollQuaderFlaechenTest, SweptVolumeFaces)
{
    // Without a motion: 24 zero-width side faces, 6 rest and 6 moved faces.
    const CKollQuader ruhend = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    std::vector<CFlaeche> f;
    EXPECT_EQ(ruhend.SeitenflaechenErzeugen(f), 36);
    EXPECT_EQ(f.size(), 36u);

    // A motion along an edge direction: every corner's path runs along the
    // box's own edges and pierces no face, so all 36 are written.
    CKollQuader kurz = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    kurz.Hilfsvektor = CVektor(5, 0, 0);
    kurz.HilfsvektorAktiv = 1;
    EXPECT_EQ(kurz.SeitenflaechenErzeugen(f), 36);

    // An oblique motion longer than the box: corner 0's path leaves the box at
    // rest through its +X face (corner 0 trails), corner 6's path enters the
    // moved box through its -X face (corner 6 leads).
    CKollQuader lang = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    lang.Hilfsvektor = CVektor(15, 3, 2);
    lang.HilfsvektorAktiv = 1;
    const int n = lang.SeitenflaechenErzeugen(f);
    EXPECT_LT(n, 36);
    EXPECT_EQ(n, static_cast<int>(f.size()));
    CFlaeche ruhe[6], ende[6];
    lang.SeitenflaechenBilden(ruhe, CVektor(0, 0, 0));
    lang.SeitenflaechenBilden(ende, lang.Hilfsvektor);
    auto geschrieben = [&](const CFlaeche& g) {
        for (const CFlaeche& fl : f) {
            bool gleich = true;
            for (int i = 0; i < 4; ++i)
                gleich = gleich && fl.GetEckpunkt(i) == g.GetEckpunkt(i);
            if (gleich)
                return true;
        }
        return false;
    };
    // Rows with corner 6 (1, 3, 4) give no rest face; rows with corner 0
    // (0, 2, 5) give no moved face and no swept faces.
    for (int r : {1, 3, 4})
        EXPECT_FALSE(geschrieben(ruhe[r])) << r;
    for (int r : {0, 2, 5})
        EXPECT_FALSE(geschrieben(ende[r])) << r;
    for (const CFlaeche& fl : f) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NE(fl.GetEckpunkt(i), lang.Eckpunkte[0] + lang.Hilfsvektor);
        }
    }
}

TEST(KollQuaderFlaechenTest, OutlineOfAProjectedBox)
{
    const CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 20, 30));
    CVektorArray punkte;
    ASSERT_TRUE(q.UmrissErmitteln(punkte, 1));
    ASSERT_GE(punkte.GetSize(), 5);
    EXPECT_EQ(punkte[0], CVektor(0, 0, 0));
    EXPECT_EQ(punkte[punkte.GetSize() - 1], CVektor(0, 0, 0));
    for (const CVektor& p : {CVektor(10, 0, 0), CVektor(10, 20, 0), CVektor(0, 20, 0)})
        EXPECT_TRUE(punkte.PunktInNaehe(p, 1e-9)) << p.x << " " << p.y;
    EXPECT_NEAR(std::fabs(punkte.Flaeche()), 200, 1e-6);

    ASSERT_TRUE(q.UmrissErmitteln(punkte, 2));
    for (const CVektor& p : {CVektor(10, 0, 0), CVektor(10, 0, 30), CVektor(0, 0, 30)})
        EXPECT_TRUE(punkte.PunktInNaehe(p, 1e-9)) << p.x << " " << p.z;
    for (const CVektor& p : punkte)
        EXPECT_EQ(p.y, 0.0);

    // Type 3: the (z, y) plane mapped back to (0, y, z).
    ASSERT_TRUE(q.UmrissErmitteln(punkte, 3));
    for (const CVektor& p : {CVektor(0, 20, 0), CVektor(0, 20, 30), CVektor(0, 0, 30)})
        EXPECT_TRUE(punkte.PunktInNaehe(p, 1e-9)) << p.y << " " << p.z;

    EXPECT_FALSE(q.UmrissErmitteln(punkte, 4));
    EXPECT_EQ(punkte.GetSize(), 0);
}

TEST(KollQuaderFlaechenTest, OutlineOfATurnedBoxIsItsProjectedHull)
{
    CKollQuader q = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    q.Drehung_C(45);
    CVektorArray punkte;
    ASSERT_TRUE(q.UmrissErmitteln(punkte, 1));
    // The projection is a square of side 10 turned by 45 degrees.
    EXPECT_NEAR(std::fabs(punkte.Flaeche()), 100, 1e-6);
    EXPECT_TRUE(punkte.PunktInNaehe(CVektor(-7.0710678, 7.0710678, 0), 1e-6));

    CLinieArray linien;
    q.KanteAlsLinie(linien, 0, 1, 1);
    q.KanteAlsLinie(linien, 0, 3, 2);
    q.KanteAlsLinie(linien, 0, 3, 7);
    ASSERT_EQ(linien.GetSize(), 2);
    EXPECT_EQ(linien[0].GetEndpunkt(), CVektor(0, 10, 0));  // inserted at the front, (x, z)
    EXPECT_THROW(q.KanteAlsLinie(linien, 0, 8, 1), krv::RangeError);
}
