// The machining-centre profile data shared by ZT260 and TQS: rectangles and
// offsets, cycle width, clamp contours from the tool folder, the contact
// search and the database row copies.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Errors.h"
#include "profiles/ProfilKenndatenMachiningCenter.h"
#include "profiles/ProfilPointer.h"
#include "profiles/ProfileDataTqs.h"
#include "profiles/ProfileDataZt260.h"
#include "profiles/RecordsetProfileFixPos.h"
#include "profiles/tests/ProfileTypesTestSupport.h"

using namespace profiletypestest;

namespace {

using MC = CProfileDataMachiningCenter;

// GoogleTest does not allow TEST and TEST_F under one suite name, so the tests that need the
// machine environment and tool folder run as McTest, the others as McProfileTest.
class McTest : public MachineFixture {};

TEST(McProfileTest, NewObjectsStartEmptyWithMainFixPositionUnset)
{
    CProfileDataZt260 z;
    CProfileDataTqs t;
    // Both classes are reached through their common base, so the same start values are checked for
    // ZT260 and TQS.
    for (const MC* p : {static_cast<const MC*>(&z), static_cast<const MC*>(&t)}) {
        EXPECT_EQ(p->m_nStatus, 3);
        EXPECT_EQ(p->m_nHauptlage, -1);
        // True although the value is still -1: HatHauptlage tells that the class has a main fix
        // position, not that one has been set.
        EXPECT_TRUE(p->HatHauptlage());
        EXPECT_EQ(p->GetKenndaten().m_dZOffsetNullage, 0.0);
        EXPECT_EQ(p->GetUnterlageFestseite(), "");
        for (int i = 0; i < MC::kAnzahlKonturen; ++i)
            EXPECT_EQ(p->GetSpannerKontur(i).GetKonturAnzahl(), 0);
    }
    // The index is checked on access, so a wrong contour number throws and does not reach beside
    // the array.
    EXPECT_THROW(z.GetSpannerKontur(10), krv::RangeError);
    EXPECT_THROW(z.GetSpannerKontur(-1), krv::RangeError);
}

TEST(McProfileTest, RectanglesOffsetsAndPoints)
{
    CProfileDataTqs p;
    auto& k = p.m_KenndatenTqs;
    k.m_KollisionskurveMin = CVektor(0, 1, 2);
    k.m_KollisionskurveMax = CVektor(0, 50, 40);
    k.m_dZOffsetFestseite = -1;
    k.m_dZOffsetLosseite = -2;
    k.m_dYOffsetLosseite = -3;
    k.m_dZOffsetNullage = 4;
    p.m_Common.DxfWidth = 49;

    CVektorArray r;
    p.GetKollisionskurve(r);
    ASSERT_EQ(r.GetSize(), 4);
    // The corners run from the minimum up in z, across to the maximum and down again, with no
    // closing point. The minimum thus stands at index 0 and the maximum at index 2.
    EXPECT_EQ(r.GetAt(0), CVektor(0, 1, 2));
    EXPECT_EQ(r.GetAt(1), CVektor(0, 1, 40));
    EXPECT_EQ(r.GetAt(2), CVektor(0, 50, 40));
    EXPECT_EQ(r.GetAt(3), CVektor(0, 50, 2));

    // The envelope takes the same list form back.
    p.SetHuellkurve(r);
    EXPECT_EQ(k.m_HuellkurveMin, CVektor(0, 1, 2));
    EXPECT_EQ(k.m_HuellkurveMax, CVektor(0, 50, 40));
    // Fewer than three points: an index error, nothing stored.
    const CVektorArray kurz{CVektor(0, 7, 7), CVektor(0, 8, 8)};
    EXPECT_THROW(p.SetKollisionskurve(kurz), krv::RangeError);
    EXPECT_EQ(k.m_KollisionskurveMin, CVektor(0, 1, 2));

    double a, b, c, d;
    p.GetSpannerOffsets(a, b, c, d);
    // The four values differ, so a swap would show. Their order is z of the fixed side, z and y of
    // the loose side, then z of the zero position.
    EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{-1, -2, -3, 4}));
    CVektor v;
    p.GetNullageVektor(v);
    EXPECT_EQ(v, CVektor(0, 0, 4));
    // This corner mixes both ends of the rectangle: the largest y, 50, with the smallest z, 2.
    p.GetKollisionsEcke(v);
    EXPECT_EQ(v, CVektor(0, 50, 2));
    p.GetProfilNullpunktRechts(v);
    EXPECT_EQ(v, CVektor(0, 49, 0));
    // Starting from 9 shows that the call writes zeros and does not simply leave its arguments
    // alone.
    double y = 9, z = 9;
    int farbe = 9;
    p.GetAnlagenNullpunkt(y, z, farbe);
    EXPECT_EQ(y + z + farbe, 0.0);
}

TEST(McProfileTest, CycleWidthByFallDirection)
{
    struct Fall {
        int fallrichtung;
        double erwartet;
    };
    // Collision rectangle 3 x 4.1: diagonal 5.0804...
    for (const Fall& f : {Fall{0, 5.1}, Fall{1, 5.1}, Fall{2, 3.0}, Fall{3, 10.2}, Fall{-1, 10.2}}) {
        // Each case needs a new object, because an existing cycle width is kept without force: a
        // shared one would still hold the 5.1 of the first case in the third.
        CProfileDataZt260 p;
        p.m_KenndatenZt260.m_KollisionskurveMax = CVektor(0, 3, 4.1);
        p.m_Common.FallDirection = f.fallrichtung;
        p.BerechneTaktweite(false);
        // The diagonal of 3 x 4.1 is rounded to tenths, 5.1, for directions 0 and 1. Direction 2
        // takes the width 3 alone, and 3 as well as the unknown -1 take twice the diagonal, 10.2.
        EXPECT_DOUBLE_EQ(p.m_KenndatenZt260.m_dTaktweiteEntladeMagazin, f.erwartet) << f.fallrichtung;
    }
    // A set cycle width stays unless the computation is forced.
    CProfileDataTqs t;
    t.m_KenndatenTqs.m_KollisionskurveMax = CVektor(0, 3, 4);
    t.m_Common.FallDirection = 2;
    t.m_KenndatenTqs.m_dTaktweiteEntladeMagazin = 77.0;
    t.BerechneTaktweite(false);
    EXPECT_EQ(t.m_KenndatenTqs.m_dTaktweiteEntladeMagazin, 77.0);
    t.BerechneTaktweite(true);
    EXPECT_EQ(t.m_KenndatenTqs.m_dTaktweiteEntladeMagazin, 3.0);
}

TEST(McProfileTest, CopiesTakeTheRecordButNotTheClampContours)
{
    CProfileDataZt260 a;
    a.m_strName = "4711.01";
    a.m_KenndatenZt260.m_nSpannerMaske = 2;
    a.m_KenndatenZt260.m_szUnterlageLosseite.Set("U1");
    a.GetSpannerKontur(MC::kKonterprofilLos).SetKontur(0, Rect(0, 0, 1, 1), CProfile::kTypSpanner);

    CProfileDataZt260 b;
    b.GetSpannerKontur(0).SetKontur(0, Rect(0, 0, 2, 2), CProfile::kTypSpanner);
    // The assignment leaves the target's clamp contours alone: the one set at index 0 stays, and
    // the one of the source does not arrive. Whoever needs them in a copy must load them there.
    b = a;
    EXPECT_EQ(b.m_strName, "4711.01");
    EXPECT_EQ(b.m_KenndatenZt260.m_nSpannerMaske, 2);
    EXPECT_EQ(b.GetUnterlageLosseite(), "U1");
    EXPECT_EQ(b.GetSpannerKontur(MC::kKonterprofilLos).GetKonturAnzahl(), 0);
    EXPECT_EQ(b.GetSpannerKontur(0).GetKonturAnzahl(), 1);

    // Through the holder: a new object of the same class with the record.
    CProfilPointer holder(&a);
    // The cast succeeds only if the holder kept the derived class; a copy cut down to the base
    // would give a null pointer here.
    auto* kopie = dynamic_cast<CProfileDataZt260*>(holder.GetProfil());
    ASSERT_NE(kopie, nullptr);
    EXPECT_EQ(kopie->m_KenndatenZt260.m_nSpannerMaske, 2);

    // From another class only the base part.
    CProfileDataTqs t;
    t.m_KenndatenTqs.m_dZOffsetNullage = 5;
    t.m_strName = "1.00";
    // The name follows the source, but the record stays as it was: the 2 still comes from the
    // earlier assignment of a.
    b = t;
    EXPECT_EQ(b.m_strName, "1.00");
    EXPECT_EQ(b.m_KenndatenZt260.m_nSpannerMaske, 2);
}

TEST_F(McTest, ClampContoursComeFromTheToolFolder)
{
    Werkzeugdatei("Spanner_Oben_Fest.dxf", DxfMitLinien({DxfRechteck(0, 0, 10, 5)}));
    Werkzeugdatei("KONTERPROFIL_LOS.DXF", DxfMitLinien({DxfRechteck(0, 0, 3, 3), DxfRechteck(5, 5, 6, 6)}));
    CProfileDataZt260 p;
    // This slot is filled beforehand and gets no drawing, so the check below can tell emptying
    // from never having been filled.
    p.GetSpannerKontur(MC::kSpannerObenLos).SetKontur(0, Rect(0, 0, 1, 1), CProfile::kTypSpanner);
    p.LadeSpannerKonturen();
    const CProfile& oben = p.GetSpannerKontur(MC::kSpannerObenFest);
    ASSERT_EQ(oben.GetKonturAnzahl(), 1);
    EXPECT_EQ(oben.GetKontur(0).GetType(), CProfile::kTypSpanner);
    double min1, max1, min2, max2;
    // GetMinMax succeeds without a separate call to compute bounds, so loading has to leave them
    // ready for use.
    ASSERT_TRUE(oben.GetMinMax(min1, max1, min2, max2));
    EXPECT_NEAR(max1 - min1, 10.0, 1e-9);
    EXPECT_NEAR(max2 - min2, 5.0, 1e-9);
    // Found without regard to case; a missing drawing empties its contour.
    EXPECT_EQ(p.GetSpannerKontur(MC::kKonterprofilLos).GetKonturAnzahl(), 2);
    EXPECT_EQ(p.GetSpannerKontur(MC::kSpannerObenLos).GetKonturAnzahl(), 0);
    // Loading again replaces, it does not add.
    p.LadeSpannerKonturen();
    EXPECT_EQ(p.GetSpannerKontur(MC::kSpannerObenFest).GetKonturAnzahl(), 1);
}

TEST_F(McTest, AdapterContoursNeedNamesOfTwoCharacters)
{
    Werkzeugdatei("Losseite_A.dxf", DxfMitLinien({DxfRechteck(0, 0, 1, 1)}));
    Werkzeugdatei("Festseite_AB.dxf", DxfMitLinien({DxfRechteck(0, 0, 1, 1)}));
    CProfileDataZt260 p;
    // The drawing for "A" exists in the tool folder, so the empty loose side comes from the length
    // of the name and not from a missing file.
    p.m_KenndatenZt260.m_szUnterlageLosseite.Set("A");
    p.m_KenndatenZt260.m_szUnterlageFestseite.Set("AB");
    p.LadeAdapterKonturen();
    EXPECT_EQ(p.GetSpannerKontur(MC::kAdapterLos).GetKonturAnzahl(), 0);
    EXPECT_EQ(p.GetSpannerKontur(MC::kAdapterFest).GetKonturAnzahl(), 1);

    // Without machine data of the active machine nothing is loaded.
    CProfileDataZt260 q;
    q.m_KenndatenZt260.m_szUnterlageFestseite.Set("AB");
    // File and name would both be good enough here, which leaves the missing machine data as the
    // only reason for the empty contour.
    OhneMaschinendaten(CMachineIdentifier::kTypeZt260);
    q.LadeAdapterKonturen();
    EXPECT_EQ(q.GetSpannerKontur(MC::kAdapterFest).GetKonturAnzahl(), 0);
}

TEST_F(McTest, SupportNamesNeverLeaveTheToolFolder)
{
    WriteBytes(dir_ / "boese.dxf", DxfMitLinien({DxfRechteck(0, 0, 1, 1)}));
    // Together with the prefix, the name "x/y" leads to Festseite_x/y.dxf, a drawing that does
    // exist. It must be refused all the same, because a support name may not contain a path.
    std::filesystem::create_directories(ToolDir() / "Festseite_x");
    WriteBytes(ToolDir() / "Festseite_x" / "y.dxf", DxfMitLinien({DxfRechteck(0, 0, 1, 1)}));
    CProfileDataZt260 p;
    for (const char* name : {"../boese", "x/y", "x\\y", ".."}) {
        // The contour is filled again in every round to show that a refused name also empties it,
        // so no earlier support stays behind.
        p.GetSpannerKontur(MC::kAdapterFest).SetKontur(0, Rect(0, 0, 1, 1), CProfile::kTypSpanner);
        EXPECT_FALSE(p.LadeDxfKontur(std::string("Festseite_") + name, p.GetSpannerKontur(MC::kAdapterFest))) << name;
        EXPECT_EQ(p.GetSpannerKontur(MC::kAdapterFest).GetKonturAnzahl(), 0) << name;
    }
}

// Lines of an axis-parallel rectangle in the jaw plane.
CLinieArray Linien(double x0, double y0, double x1, double y1)
{
    // The fifth point repeats the first, which yields the fourth line and closes the rectangle.
    CLinieArray l;
    CVektorArray r{CVektor(x0, y0, 0), CVektor(x1, y0, 0), CVektor(x1, y1, 0), CVektor(x0, y1, 0), CVektor(x0, y0, 0)};
    r.InLinienZerlegen(l);
    return l;
}

TEST(McProfileTest, ContactSearchStepsUpToTheFirstTouch)
{
    // Only heights and positions matter here: the underside of the profile lies at 0, and its left
    // edge at x = 0.
    const CLinieArray profil = Linien(0, 0, 10, 10);
    // A flat jaw 10 wide starting 1 mm left of the profile, rising from -3.02.
    CLinieArray jaw;
    // In steps of 0.05 from -3.02 the jaw stands at -0.02 and then at 0.03, so it never lies
    // exactly on the underside. Contact has to be found by crossing, not by equal heights.
    jaw.Add(CLinie(CVektor(0, 0, 0), CVektor(10, 0, 0)));
    EXPECT_DOUBLE_EQ(MC::SucheKontaktabstand(profil, 100, jaw, CVektor(-1, -3.02, 0), -1.0, 10, 0.05), 1.0);
    // Only profile lines beyond the threshold on the jaw's side take part.
    EXPECT_EQ(MC::SucheKontaktabstand(profil, 0.5, jaw, CVektor(-1, -3.02, 0), 0, 10, 0.05), MC::kKeinKontakt);
    EXPECT_EQ(MC::SucheKontaktabstand(profil, -0.5, jaw, CVektor(11, -3.02, 0), 0, 10, 0.05), MC::kKeinKontakt);
    // The end height is reached before any touch.
    EXPECT_EQ(MC::SucheKontaktabstand(profil, 100, jaw, CVektor(-1, -3.02, 0), 0, -0.5, 0.05), MC::kKeinKontakt);
    // A jaw beside the profile never touches; a vanishing step ends at once.
    EXPECT_EQ(MC::SucheKontaktabstand(profil, 100, jaw, CVektor(20, -3, 0), 0, 10, 0.05), MC::kKeinKontakt);
    EXPECT_EQ(MC::SucheKontaktabstand(profil, 100, jaw, CVektor(-1, -3, 0), 0, 10, 0.0), MC::kKeinKontakt);
    // At this size adding 0.05 changes nothing in a double, so a loop waiting for the end height
    // would never finish. The same holds for the zero step above, while the non-number below makes
    // comparisons false. These starts must return the marker.
    EXPECT_EQ(MC::SucheKontaktabstand(profil, 100, jaw, CVektor(-1, -1e300, 0), 0, 10, 0.05), MC::kKeinKontakt);
    EXPECT_EQ(MC::SucheKontaktabstand(profil, 100, jaw, CVektor(-1, std::nan(""), 0), 0, 10, 0.05), MC::kKeinKontakt);
}

TEST_F(McTest, ClampContactFindsTheLooseJawAndMarksTheMissingFixedJaw)
{
    CProfileDataZt260 p;
    p.m_Konturen.KonturAnhaengen(Rect(0, 0, 40, 30), WINDING_OUTER);
    // A value other than 0 is set first so that the later check shows the calculation overwriting
    // it.
    p.m_KenndatenZt260.m_dZOffsetNullage = 3.0;
    CProfile jawLos;
    jawLos.SetKontur(0,
                     CVektorArray{CVektor(-5, -10, 0), CVektor(3, -10, 0), CVektor(3, -2, 0), CVektor(-5, -2, 0),
                                  CVektor(-5, -10, 0)},
                     CProfile::kTypSpanner);
    // Setting a contour from points does not compute its bounds, so they are brought up to date
    // before the jaw is used.
    jawLos.GrenzenNeuBerechnen();
    CProfile jawFest;
    double zLos = 0, zFest = 0, yLos = 0, yFest = 0, zusatz = 0, halb = 0;
    EXPECT_EQ(
        p.BerechneSpannerKontakt(zLos, zFest, yLos, yFest, zusatz, halb, jawLos, jawFest, nullptr, nullptr, 0.0, true),
        0);
    // The jaws are placed 1 mm outside the profile, which spans 0 to 40 in y: 0 - 1 and 40 + 1.
    EXPECT_EQ(yLos, -1.0);
    EXPECT_EQ(yFest, 41.0);
    // The top of the jaw lies at -2 and the underside of the profile at 0, so the jaw has to rise
    // by 2 to touch.
    EXPECT_DOUBLE_EQ(zLos, 2.0);
    // No fixed jaw: the no-contact value stays (the range check rejects it).
    EXPECT_EQ(zFest, MC::kKeinKontakt);
    // Half the profile width, 40 / 2. It does not depend on the jaws and is therefore the same in
    // the second call.
    EXPECT_EQ(halb, 20.0);
    // Without adapters the profile lies on the jaws: zero offset 0.
    EXPECT_EQ(p.m_KenndatenZt260.m_dZOffsetNullage, 0.0);

    // Both sides without contact: both become the marker plus zusatz, which
    // keeps its sign.
    CProfile leer;
    // zusatz goes in by reference and is added to both results, so a side without contact need not
    // equal the bare marker afterwards. Here it is the marker plus 2.5.
    zusatz = 2.5;
    p.BerechneSpannerKontakt(zLos, zFest, yLos, yFest, zusatz, halb, leer, leer, nullptr, nullptr, 0.0, false);
    EXPECT_EQ(zusatz, 2.5);
    EXPECT_EQ(zLos, MC::kKeinKontakt + 2.5);
    EXPECT_EQ(zFest, MC::kKeinKontakt + 2.5);
    EXPECT_EQ(halb, 20.0);
}

TEST(McProfileTest, DatabaseRowsFillTheRecords)
{
    ProfileFixPosZt260Row z;
    z.ArticleNr = "0815";
    z.FixPos = 5;
    z.Version = 11;
    z.SaveMachineDependent = true;
    z.WorkingMaxY = 80;
    z.CollisionMinZ = -1;
    z.VerticalClampY = 22;
    z.ZeroOffsetZ = 4;
    z.LooseSideY = 41;
    z.FixedSideZ = -7;
    // Longer than the field on purpose: the text is cut to 50 characters and does not run over
    // into what follows it.
    z.LayOn_LooseSide = std::string(60, 'L');
    z.LayOn_FixedSide = "F1";
    z.Disabled = 2;
    z.ClampMask = 1;
    z.StepWidthReleaseDepot2 = 333;
    PROFIL_KENNDATEN_ZT260 r;
    CopyZt260RowToRecord(z, r);
    // The article number is converted to a number and loses its leading zero, so "0815" becomes
    // 815.
    EXPECT_EQ(r.m_nArtikelNr, 815);
    EXPECT_EQ(r.m_nFixPos, 5);
    EXPECT_EQ(r.m_dDateiVersion, 11);
    EXPECT_EQ(r.m_nAnlageAlsErweiterung, 1);
    EXPECT_EQ(r.m_HuellkurveMax.y, 80);
    EXPECT_EQ(r.m_KollisionskurveMin.z, -1);
    EXPECT_EQ(r.m_dHorzSpannerYAbstand, 22);
    EXPECT_EQ(r.m_dZOffsetNullage, 4);
    EXPECT_EQ(r.m_dYOffsetLosseite, 41);
    EXPECT_EQ(r.m_dZOffsetFestseite, -7);
    EXPECT_EQ(r.m_szUnterlageLosseite.Get(), std::string(50, 'L'));
    EXPECT_EQ(r.m_szUnterlageFestseite.Get(), "F1");
    // Any lock is reduced to a flag: the 2 in the row arrives as 1.
    EXPECT_EQ(r.m_nGesperrt, 1);
    EXPECT_EQ(r.m_nSpannerMaske, 1);
    EXPECT_EQ(r.m_nDruckPositionIndex, 1);  // the record set's initial value
    EXPECT_EQ(r.m_dTaktweiteEntladeMagazin2, 333);

    ProfileFixPosTqsRow t;
    t.ArticleNr = "12";
    t.ClampGridHorizontal = 3;
    t.MinClampDistance = 100;
    t.LooseSideZ = -9;
    PROFIL_KENNDATEN_TQS q;
    CopyTqsRowToRecord(t, q);
    EXPECT_EQ(q.m_nArtikelNr, 12);
    EXPECT_EQ(q.m_nIndexHorizSpannraster, 3);
    EXPECT_EQ(q.m_dMinSpannbockabstand, 100);
    // This column and the next two are not set above, so the values are those a fresh row starts
    // with. A change to the row's initial values shows up here.
    EXPECT_EQ(q.m_dMaxSpannbockabstand, 2500);
    EXPECT_EQ(q.m_dMaxProfilueberstand, 500);
    EXPECT_EQ(q.m_dProfilvorschub, 20);
    EXPECT_EQ(q.m_dZOffsetLosseite, -9);
    EXPECT_EQ(q.m_nGesperrt, 0);
}

}  // namespace
