#include <gtest/gtest.h>

#include <string>

#include "profiles/FixPosition.h"
#include "profiles/Profile.h"
#include "profiles/ProfileDataYrk.h"
#include "profiles/tests/ProfilTestSupport.h"

using profiltest::Rect;

namespace {

// A 70 wide, 40 high section in fix position 0, drawn unrotated, with an
// outer contour and one inner contour off the centre.
CProfileDataYrk Abschnitt()
{
    CProfileDataYrk p;
    p.m_strName = "4711.00";
    p.m_Common.ArticleNr = "4711";
    p.m_Common.FixPos = 0;
    p.m_Common.DxfRotation = 0;
    p.m_Common.DxfMirror = false;
    p.m_Common.DxfWidth = 70.0;
    p.m_Common.DxfHeight = 40.0;
    p.SetzeStandardwerte(0.0, 0.0, 70.0, 40.0);
    p.m_Common.DxfWidth = 70.0;
    p.m_Common.DxfHeight = 40.0;
    p.m_KenndatenYrk.m_szAnlagenBez.Set("4712.00");
    p.m_Konturen.KonturAnhaengen(Rect(0, 0, 70, 40), WINDING_OUTER);
    p.m_Konturen.KonturAnhaengen(Rect(5, 5, 15, 10), WINDING_INNER);
    static_cast<CVektorArray&>(p.m_Konturen.m_HuellPolygon) = Rect(0, 0, 70, 40);
    p.UebertrageKenndaten();
    return p;
}

}  // namespace

TEST(FixPositionTest, MirroredNames)
{
    const struct {
        const char* name;
        bool keinGegenstueck;
        const char* ergebnis;
    } faelle[] = {
        {"4711.00", false, "4711.05"}, {"4711.01", false, "4711.08"}, {"4711.02", false, "4711.07"},
        {"4711.03", false, "4711.06"}, {"4711.05", false, "4711.00"}, {"4711.06", false, "4711.03"},
        {"4711.07", false, "4711.02"}, {"4711.08", false, "4711.01"}, {"A.B.03", false, "A.B.06"},
        {"4711.04", true, "4711"},     {"4711.09", true, "4711"},     {"4711", true, "unchanged"},
    };
    for (const auto& f : faelle) {
        std::string out = "unchanged";
        EXPECT_EQ(GetGespiegelteProfilLage(f.name, out), f.keinGegenstueck) << f.name;
        EXPECT_EQ(out, f.ergebnis) << f.name;
    }
}

TEST(FixPositionTest, TurningAndMirroringPositions)
{
    EXPECT_EQ(UmrechnungLageTyp(1, false, 3), 0);
    EXPECT_EQ(UmrechnungLageTyp(1, false, 8), 5);
    EXPECT_EQ(UmrechnungLageTyp(0, true, 1), 8);
    EXPECT_EQ(UmrechnungLageTyp(0, true, 2), 7);
    EXPECT_EQ(UmrechnungLageTyp(2, false, 1), 3);
    EXPECT_EQ(UmrechnungLageTyp(3, true, 0), 8);
    for (int t : {0, 1, 2, 3, 5, 6, 7, 8})
        EXPECT_EQ(UmrechnungLageTyp(4, false, t), t);
}

TEST(FixPositionTest, QuarterTurnSwapsWidthAndHeight)
{
    CProfileDataYrk p = Abschnitt();
    ASSERT_TRUE(p.SetzeLageAusName("4711.01", false, false));
    EXPECT_EQ(p.m_strName, "4711.01");
    EXPECT_EQ(p.m_Common.FixPos, 1);
    EXPECT_EQ(p.m_Common.DxfRotation, 90);
    EXPECT_FALSE(p.m_Common.DxfMirror);
    EXPECT_DOUBLE_EQ(p.m_Common.DxfWidth, 40.0);
    EXPECT_DOUBLE_EQ(p.m_Common.DxfHeight, 70.0);
    // The collision rectangle turned with the section and starts at the origin.
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_KollisionskurveMin.y, 0.0);
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_KollisionskurveMin.z, 0.0);
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_KollisionskurveMax.y, 40.0);
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_KollisionskurveMax.z, 70.0);
    EXPECT_DOUBLE_EQ(p.m_Kenndaten.m_KollisionskurveMax.y, 40.0);  // taken over into the base
    // The inner contour (5..15, 5..10) turned by (y, z) -> (-z, y), moved to the origin: y 30..35, z 5..15.
    ASSERT_EQ(p.m_Konturen.m_KonturPolygone.GetCount(), 2);
    CProfile k;
    k.KonturenUebernehmen(p.m_Konturen.m_KonturPolygone, p.m_Konturen.m_WindingTypes);
    double a, b, c, d;
    k.SetTyp(CProfile::kTypInnen);
    ASSERT_TRUE(k.GetMinMax(a, b, c, d));
    EXPECT_NEAR(a, 30.0, 1e-9);
    EXPECT_NEAR(b, 35.0, 1e-9);
    EXPECT_NEAR(c, 5.0, 1e-9);
    EXPECT_NEAR(d, 15.0, 1e-9);
    EXPECT_EQ(p.m_KenndatenYrk.m_szAnlagenBez.Get(), "00.0");

    // Half a turn keeps width and height; back to 0 gives the original section.
    CProfileDataYrk q = Abschnitt();
    ASSERT_TRUE(q.SetzeLageAusName("4711.02", false, false));
    EXPECT_DOUBLE_EQ(q.m_Common.DxfWidth, 70.0);
    EXPECT_DOUBLE_EQ(q.m_Common.DxfHeight, 40.0);
    ASSERT_TRUE(q.SetzeLageAusName("4711.00", false, false));
    EXPECT_TRUE(q.m_Konturen.m_KonturPolygone.GetAt(1) == Rect(5, 5, 15, 10) ||
                q.m_Konturen.m_KonturPolygone.GetAt(1).GetSize() == 5);
    CProfile r;
    r.KonturenUebernehmen(q.m_Konturen.m_KonturPolygone, q.m_Konturen.m_WindingTypes);
    r.SetTyp(CProfile::kTypInnen);
    ASSERT_TRUE(r.GetMinMax(a, b, c, d));
    EXPECT_NEAR(a, 5.0, 1e-9);
    EXPECT_NEAR(b, 15.0, 1e-9);
    EXPECT_NEAR(c, 5.0, 1e-9);
    EXPECT_NEAR(d, 10.0, 1e-9);
}

TEST(FixPositionTest, MirroredPositionMirrorsTheSection)
{
    CProfileDataYrk p = Abschnitt();
    ASSERT_TRUE(p.SetzeLageAusName("4711.05", false, false));
    EXPECT_TRUE(p.m_Common.DxfMirror);
    EXPECT_EQ(p.m_Common.DxfRotation, 0);
    EXPECT_EQ(p.m_Common.FixPos, 5);
    CProfile k;
    k.KonturenUebernehmen(p.m_Konturen.m_KonturPolygone, p.m_Konturen.m_WindingTypes);
    double a, b, c, d;
    k.SetTyp(CProfile::kTypInnen);
    ASSERT_TRUE(k.GetMinMax(a, b, c, d));
    EXPECT_NEAR(a, 55.0, 1e-9);  // 70 - 15
    EXPECT_NEAR(b, 65.0, 1e-9);
}

TEST(FixPositionTest, RefusedReorientationLeavesTheProfileAlone)
{
    // Lay-on as extension without the flag that allows it.
    CProfileDataYrk p = Abschnitt();
    p.m_KenndatenYrk.m_nAnlageAlsErweiterung = 1;
    EXPECT_FALSE(p.SetzeLageAusName("4711.01", false, false));
    EXPECT_EQ(p.m_strName, "4711.00");
    EXPECT_TRUE(p.SetzeLageAusName("4711.01", false, true));

    // No outer contour: nothing changes, not even the lay-on designation.
    CProfileDataYrk q = Abschnitt();
    q.m_Konturen.m_KonturPolygone.RemoveAll();
    q.m_Konturen.m_WindingTypes.RemoveAll();
    q.m_Konturen.KonturAnhaengen(Rect(5, 5, 15, 10), WINDING_INNER);
    EXPECT_FALSE(q.SetzeLageAusName("4711.01", false, false));
    EXPECT_EQ(q.m_strName, "4711.00");
    EXPECT_EQ(q.m_Common.FixPos, 0);
    EXPECT_EQ(q.m_Common.DxfRotation, 0);
    EXPECT_EQ(q.m_KenndatenYrk.m_szAnlagenBez.Get(), "4712.00");

    for (const char* name : {"4711", ".01", "4711.04", "4711.x"})
        EXPECT_FALSE(Abschnitt().SetzeLageAusName(name, false, false)) << name;
}

TEST(FixPositionTest, SetLagePermutesTheStoredPoints)
{
    const struct {
        int seite, index;
        double x, y, z;  // image of (1, 2, 3)
    } faelle[] = {
        {0, 1, 1, 2, 3}, {1, 0, 1, 2, 3}, {3, 1, 2, 1, 3}, {2, 0, 1, 3, 2},
        {4, 3, 2, 3, 1}, {5, 2, 3, 2, 1}, {6, 1, 3, 1, 2},
    };
    for (const auto& f : faelle) {
        CProfileDataYrk p;
        p.m_Kenndaten.m_KollisionskurveMax = CVektor(1, 2, 3);
        CProfilLage lage{f.seite, f.index};
        p.SetLage(&lage);
        EXPECT_EQ(p.GetLage(), &lage);
        EXPECT_DOUBLE_EQ(p.m_Kenndaten.m_KollisionskurveMax.x, f.x) << f.seite << "/" << f.index;
        EXPECT_DOUBLE_EQ(p.m_Kenndaten.m_KollisionskurveMax.y, f.y) << f.seite << "/" << f.index;
        EXPECT_DOUBLE_EQ(p.m_Kenndaten.m_KollisionskurveMax.z, f.z) << f.seite << "/" << f.index;
    }
}

TEST(FixPositionTest, TakingOverADrawingContour)
{
    CProfileDataYrk p = Abschnitt();
    p.m_Common.DxfRotation = 90;
    CProfile k;
    // Outline 0..80.04 x 0..40.06; contours reach 3 mm beyond the collision
    // rectangle on the right and 1 mm (below the 2 mm threshold) at the top.
    k.SetKontur(0, CVektorArray{CVektor(0, 0, 0), CVektor(80.04, 40.06, 0)}, CProfile::kTypUmriss);
    k.SetKontur(1, CVektorArray{CVektor(0, 0, 0), CVektor(73, 41, 0)}, CProfile::kTypAussen);
    k.GrenzenNeuBerechnen();
    EXPECT_TRUE(p.UebernehmeKontur(&k));
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_KollisionskurveMax.y, 73.0);
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_KollisionskurveMax.z, 40.0);
    EXPECT_DOUBLE_EQ(p.m_Common.DxfWidth, 80.0);
    EXPECT_DOUBLE_EQ(p.m_Common.DxfHeight, 40.1);
    EXPECT_EQ(k.GetTyp(), CProfile::kAlleTypen);
    // The polygons were turned back from 90 degrees: the 70 x 40 outer contour
    // is now 40 wide and 70 high, with its least bounds at the origin.
    CProfile r;
    r.KonturenUebernehmen(p.m_Konturen.m_KonturPolygone, p.m_Konturen.m_WindingTypes);
    double a, b, c, d;
    r.SetTyp(CProfile::kTypAussen);
    ASSERT_TRUE(r.GetMinMax(a, b, c, d));
    EXPECT_NEAR(a, 0.0, 1e-9);
    EXPECT_NEAR(b, 40.0, 1e-9);
    EXPECT_NEAR(c, 0.0, 1e-9);
    EXPECT_NEAR(d, 70.0, 1e-9);
}
