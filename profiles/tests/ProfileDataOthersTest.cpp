// The sibling profile classes FJD, HWQ and NE730: where they differ from the
// YRK class.

#include <gtest/gtest.h>

#include <memory>

#include "profiles/ProfilPointer.h"
#include "profiles/ProfileDataFjd.h"
#include "profiles/ProfileDataHwq.h"
#include "profiles/ProfileDataNE730.h"
#include "profiles/ProfileDataYrk.h"
#include "profiles/tests/ProfileTypesTestSupport.h"

using namespace profiletypestest;

namespace {

// Supplies the tests that read or write files, or that need machine variables, with a machine
// environment in which NE730 is the active machine.
class OthersTest : public MachineFixture {
protected:
    void SetUp() override
    {
        // The base class has to set up first, because the active machine is changed in the
        // environment it builds.
        MachineFixture::SetUp();
        SetAktiv(CMachineIdentifier::kTypeNe730, 1);
    }
    // LeseDatei finds a profile in this folder by its name. Writing the same name again replaces
    // the earlier content, which some tests use to read two versions in a row.
    void Datei(const std::string& name, const std::string& inhalt) { WriteBytes(ProfileDir() / name, inhalt); }
};

TEST(OthersProfileTest, MainFixPositionOfNewObjects)
{
    struct Fall {
        std::unique_ptr<CProfilDaten> p;
        bool hatHauptlage;
    };
    Fall faelle[] = {{std::make_unique<CProfileDataFjd>(), true},
                     {std::make_unique<CProfileDataNE730>(), true},
                     {std::make_unique<CProfileDataHwq>(), false},
                     {std::make_unique<CProfileDataYrk>(), false}};
    for (const Fall& f : faelle) {
        EXPECT_EQ(f.p->HatHauptlage(), f.hatHauptlage) << f.p->GetRuntimeClass()->m_lpszClassName;
        // The four classes share the YRK layout as a base, which makes this cast valid. The feed
        // factor must start at 1.0 and not at 0.
        EXPECT_EQ(static_cast<CProfileDataYrkLayout&>(*f.p).m_KenndatenYrk.m_dVorschubFaktor, 1.0);
        // The cache knows every one of them by class name.
        EXPECT_TRUE(f.p->IsKindOf(RUNTIME_CLASS(CProfilDaten)));
    }
    // Sharing the layout does not make FJD a YRK: the classes are siblings, so a type check for
    // YRK must not accept it.
    EXPECT_FALSE(faelle[0].p->IsKindOf(RUNTIME_CLASS(CProfileDataYrk)));
}

TEST(OthersProfileTest, CopiesKeepTheirClassAndTakeTheBlockOnlyFromTheirOwnClass)
{
    CProfileDataFjd fjd;
    fjd.m_strName = "1.00";
    fjd.m_KenndatenYrk.m_dMaxSpannbockabstand = 1234;
    CProfilPointer holder(&fjd);
    auto* kopie = dynamic_cast<CProfileDataFjd*>(holder.GetProfil());
    ASSERT_NE(kopie, nullptr);
    EXPECT_EQ(kopie->m_KenndatenYrk.m_dMaxSpannbockabstand, 1234);

    CProfileDataHwq hwq;
    // The assignment crosses classes and therefore takes only the base part. The name arrives,
    // while the distance stays at 0 although the source holds 1234.
    hwq = fjd;
    EXPECT_EQ(hwq.m_strName, "1.00");
    EXPECT_EQ(hwq.m_KenndatenYrk.m_dMaxSpannbockabstand, 0);

    CProfileDataNE730 a;
    a.m_KenndatenNE730.m_szAnlage2Bez.Set("4711.05");
    CProfileDataNE730 b(a);
    EXPECT_EQ(b.m_KenndatenNE730.m_szAnlage2Bez.Get(), "4711.05");
}

TEST_F(OthersTest, FjdOldFilesGetTheSensorOffsetsOfTheFjd)
{
    // The escape \xDF ends at the t because that is no hex digit, so it yields a single byte as in
    // the file format.
    const std::string datei = "Profil-Datei-Version     :2.0\r\nMe\xDFtasteroffset Y        :12.0 mm\r\n"
                              "Me\xDFtasteroffset Z        :13.0 mm\r\nNiederhalter unten       :1.0\r\n";
    Datei("7.00", datei);
    CProfileDataFjd fjd;
    ASSERT_TRUE(fjd.LeseDatei("7.00").ok());
    // Below version 3 the 12.0 and 13.0 of the file are ignored and replaced by values of the
    // class: -30 and 0 for FJD, 0 and 0 for HWQ. Other lines, such as the hold-down, are still
    // read.
    EXPECT_EQ(fjd.m_KenndatenYrk.m_dMesstasterOffsetY, -30.0);
    EXPECT_EQ(fjd.m_KenndatenYrk.m_dMesstasterOffsetZ, 0.0);
    EXPECT_EQ(fjd.m_KenndatenYrk.m_nNiederhalterUnten, 1);
    CProfileDataHwq hwq;
    ASSERT_TRUE(hwq.LeseDatei("7.00").ok());
    EXPECT_EQ(hwq.m_KenndatenYrk.m_dMesstasterOffsetY, 0.0);
    EXPECT_EQ(hwq.m_KenndatenYrk.m_dMesstasterOffsetZ, 0.0);
    // From version 3 on the file's values hold.
    Datei("7.00", "Profil-Datei-Version     :3.0\r\nMe\xDFtasteroffset Y        :12.0 mm\r\n");
    ASSERT_TRUE(fjd.LeseDatei("7.00").ok());
    // The same object was read before and held -30, so a new read must replace what the previous
    // one left.
    EXPECT_EQ(fjd.m_KenndatenYrk.m_dMesstasterOffsetY, 12.0);
}

TEST_F(OthersTest, FjdWritesItsMainFixPositionAndPolygons)
{
    CProfileDataFjd a;
    a.m_strName = "4711.03";
    a.SetzeStandardwerte(0, 0, 70, 64);
    a.m_KenndatenYrk.m_nAnlageAlsErweiterung = 1;
    // Only a flag goes into the file, not the number: 1.0 if the main fix position equals the one
    // in the profile name. With "4711.03" and 3 they match, and the reader gets the 3 back from
    // the name.
    a.m_nHauptlage = 3;
    a.m_Konturen.KonturAnhaengen(Rect(0, 0, 70, 64), WINDING_OUTER);
    a.m_Konturen.KonturAnhaengen(Rect(5, 5, 10, 10), WINDING_INNER);
    a.SetProfilNullpunkt(1.5, 2.5);
    ASSERT_EQ(a.SchreibeDatei(""), 0);
    const std::string text = ReadBytes(ProfileDir() / "4711.03");
    EXPECT_NE(text.find("Anlage als Erweiterung   :1.0\r\nProfil-Hauptlage         :1.0\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("innenkontur Polygon      :  5.0\r\n"), std::string::npos);

    CProfileDataFjd b;
    ASSERT_TRUE(b.LeseDatei("4711.03").ok());
    EXPECT_EQ(b.m_nHauptlage, 3);
    EXPECT_EQ(b.m_KenndatenYrk.m_nAnlageAlsErweiterung, 1);
    EXPECT_EQ(b.m_KenndatenYrk.m_dProfilNullpunktY, 1.5);
    EXPECT_EQ(b.m_KenndatenYrk.m_dProfilNullpunktZ, 2.5);
    ASSERT_EQ(b.m_Konturen.m_KonturPolygone.GetCount(), 2);
    EXPECT_EQ(b.m_Konturen.m_WindingTypes.GetAt(1), WINDING_INNER);

    // Another main fix position is written as 0.0 and then not read.
    a.m_nHauptlage = 5;
    ASSERT_EQ(a.SchreibeDatei(""), 0);
    CProfileDataFjd c;
    ASSERT_TRUE(c.LeseDatei("4711.03").ok());
    // 5 does not match the 03 of the name, so the number cannot be recovered and a new object
    // keeps its -1.
    EXPECT_EQ(c.m_nHauptlage, -1);
}

TEST_F(OthersTest, HwqWritesNothingAfterTheLayOnColour)
{
    CProfileDataHwq a;
    a.m_strName = "12.00";
    a.SetzeStandardwerte(0, 0, 70, 64);
    // Extension flag and contour are set only to show that they get lost: the file format of this
    // class ends before them.
    a.m_KenndatenYrk.m_nAnlageAlsErweiterung = 1;
    a.m_KenndatenYrk.m_nAnlagenFarbe = 4;
    a.m_Konturen.KonturAnhaengen(Rect(0, 0, 70, 64), WINDING_OUTER);
    a.SetProfilNullpunkt(7, 7);  // no effect for the HWQ
    EXPECT_EQ(a.m_KenndatenYrk.m_dProfilNullpunktY, 0);
    ASSERT_EQ(a.SchreibeDatei(""), 0);
    const std::string text = ReadBytes(ProfileDir() / "12.00");
    const std::string ende = "Anlagen Farbe            :  4.0\r\n\r\n";
    ASSERT_GE(text.size(), ende.size());
    // The comparison covers the end of the text, so a single extra line after the colour would
    // fail.
    EXPECT_EQ(text.substr(text.size() - ende.size()), ende);

    CProfileDataHwq b;
    ASSERT_TRUE(b.LeseDatei("12.00").ok());
    // The values after the colour come back as in a new object, here 0, and not as the 1 that was
    // set before writing.
    EXPECT_EQ(b.m_KenndatenYrk.m_nAnlageAlsErweiterung, 0);
    EXPECT_EQ(b.m_KenndatenYrk.m_nAnlagenFarbe, 4);
    EXPECT_EQ(b.m_Konturen.m_KonturPolygone.GetCount(), 0);
}

TEST(OthersProfileTest, Ne730ComparesItsCharacteristicValues)
{
    CProfileDataNE730 a;
    a.SetzeStandardwerte(0, 0, 70, 64);
    a.m_strName = "1.00";
    CProfileDataNE730 b(a);
    b.m_strName = "2.00";
    b.m_nStatus = 0;
    EXPECT_TRUE(a == b);  // names, status and contours do not count
    b.m_KenndatenNE730.m_szAnlage2Bez.Set("99.01");
    EXPECT_FALSE(a == b);
    // Assigning a again removes the previous difference, so the next check depends on one changed
    // value alone.
    b = a;
    b.m_KenndatenNE730.m_nWeitererWert2 = 7;
    EXPECT_FALSE(a == b);
    b = a;
    b.m_KenndatenYrk.m_HuellkurveMin.x = 1;
    EXPECT_FALSE(a == b);
    // Against another class the base comparison: different names differ.
    CProfileDataFjd fjd;
    fjd.m_strName = "3.00";
    EXPECT_FALSE(a == fjd);
}

TEST_F(OthersTest, Ne730LimitsComeFromTheMachineVariables)
{
    CProfileDataNE730 p;
    EXPECT_EQ(p.GetMaxY(), 351.0);
    EXPECT_EQ(p.GetMaxZ(), 501.0);
    Variablen(10).Add("Aufspannung_1_Y_Max", 420.0);
    // A text in place of a number does not count as a limit, and z stays at its default of 501
    // while y follows its variable.
    Variablen(10).Add("Aufspannung_1_Z_Max", std::string("kein Wert"));
    EXPECT_EQ(p.GetMaxY(), 420.0);
    EXPECT_EQ(p.GetMaxZ(), 501.0);
    g_pGlobalMachineManager = nullptr;
    EXPECT_EQ(p.GetMaxY(), 351.0);
    // The pointer has to be restored before reading: the limit of 420 comes from the variables,
    // and with the default of 351 the width of 410 would be refused.
    g_pGlobalMachineManager = manager_.get();

    // The reader checks against them.
    WriteBytes(ProfileDir() / "5.00", "Profil-Datei-Version     :12.0\r\nmax. Breite              :410.0 mm\r\n");
    EXPECT_TRUE(p.LeseDatei("5.00").ok());
    WriteBytes(ProfileDir() / "5.00", "Profil-Datei-Version     :12.0\r\nmax. Breite              :421.0 mm\r\n");
    EXPECT_FALSE(p.LeseDatei("5.00").ok());
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nZeile, 2);
}

TEST(OthersProfileTest, Ne730SecondLayOn)
{
    CProfileDataNE730 p;
    auto& k = p.m_KenndatenYrk;
    auto& n = p.m_KenndatenNE730;
    p.m_Common.DxfWidth = 60;
    k.m_dProfilNullpunktY = 2;
    k.m_dProfilNullpunktZ = 3;
    k.m_dAnlagenNullpunktZ = -4;
    k.m_KollisionskurveMax = CVektor(0, 70, 50);
    n.m_dAnlagenBreite = 12;
    n.m_dAnlage2NullpunktY = 5;
    n.m_dAnlage2NullpunktZ = -6;
    n.m_nAnlage2Farbe = 9;

    EXPECT_FALSE(p.IsAnlageAlsErweiterung());
    EXPECT_EQ(p.GetAnlagenBreite(), 12);
    CVektor v;
    p.GetAnlagenVersatz(v);
    // Without an extension the offset is simply the profile's zero point (2, 3).
    EXPECT_EQ(v, CVektor(0, 2, 3));
    double y, z;
    int farbe;
    p.GetAnlage2Nullpunkt(y, z, farbe);
    // Profile zero point, profile width and lay-on width lead to the far edge, 2 + 60 + 12 = 74;
    // the second lay-on's own zero point is then taken off, which leaves 69.
    EXPECT_EQ(y, 2 + 60 + 12 - 5);
    EXPECT_EQ(z, -6);
    EXPECT_EQ(farbe, 9);

    std::string bez;
    n.m_szAnlage2Bez.Set("12.05");  // point at index 2: no designation
    EXPECT_FALSE(p.GetAnlage2Bez(bez));
    n.m_szAnlage2Bez.Set("4711.05");
    ASSERT_TRUE(p.GetAnlage2Bez(bez));
    EXPECT_EQ(bez, "4711.05");

    // The second lay-on as extension: the lower zero point, a wider lay-on.
    n.m_nAnlage2AlsErweiterung = 1;
    EXPECT_TRUE(p.IsAnlageAlsErweiterung());
    p.GetAnlagenVersatz(v);
    EXPECT_EQ(v, CVektor(0, 0, -6));
    // As an extension only the part beyond the collision rectangle counts: 74 - 70 = 4 instead of
    // the plain width 12.
    EXPECT_EQ(p.GetAnlagenBreite(), 2 + 60 + 12 - 70);
    // Both lay-ons: the lowest of the three zero points.
    k.m_nAnlageAlsErweiterung = 1;
    k.m_szAnlagenBez.Set("0815.00");
    k.m_dAnlagenNullpunktZ = -8;
    p.GetAnlagenVersatz(v);
    // With both flags set, -8 of the first lay-on lies below -6 of the second and 3 of the
    // profile. y drops to 0 as before.
    EXPECT_EQ(v, CVektor(0, 0, -8));
    n.m_nAnlage2AlsErweiterung = 0;
    k.m_nAnlageAlsErweiterung = 0;
    k.m_nAnlage2AlsErweiterung = 1;  // the flag of the YRK layout counts as well
    EXPECT_TRUE(p.IsAnlageAlsErweiterung());

    p.UebertrageKenndaten();
    EXPECT_EQ(p.m_Kenndaten.m_dAnlagenBreite, 12);
    // The qualified call bypasses the override and reads the transferred value. It gives the plain
    // width 12 even though an extension flag is set.
    EXPECT_EQ(static_cast<const CProfilDaten&>(p).CProfilDaten::GetAnlagenBreite(), 12);
}

TEST(OthersProfileTest, Ne730DefaultsAndChecks)
{
    CProfileDataNE730 p;
    p.SetzeStandardwerte(-50, 0, 30, 40);
    const auto& n = p.m_KenndatenNE730;
    EXPECT_EQ(n.m_szAnlage2Bez.Get(), "0.00");
    EXPECT_EQ(n.m_nWeitererWert1, -1);
    EXPECT_EQ(n.m_nWeitererWert2, -1);
    EXPECT_EQ(p.m_KenndatenYrk.m_dMaxProfilueberstand, 625);
    // The cast assigns the points alone. The bounds do not follow by themselves, so they are
    // computed in the next line before the check runs.
    static_cast<CVektorArray&>(p.m_Konturen.m_HuellPolygon) = Rect(-50, 0, 30, 40);
    p.m_Konturen.m_HuellPolygon.BoundsBerechnen();
    // Only size, clamping and sensor checks: a negative envelope corner passes.
    EXPECT_EQ(profiltest::PruefStatus(p), 0);
    p.m_KenndatenYrk.m_dMaxProfilueberstand = 1751;
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
    // Back to the permitted value, so that the next failure can only come from the height: 1.5
    // above a lower edge of 0.
    p.m_KenndatenYrk.m_dMaxProfilueberstand = 625;
    p.m_KenndatenYrk.m_KollisionskurveMax.z = 1.5;  // 1.5 mm high
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
}

TEST(OthersProfileTest, Ne730TakesOverTheContourToHundredths)
{
    CProfile kontur;
    kontur.PolygonUebernehmen(
        CVektorArray{CVektor(0, 0, 0), CVektor(0, 80.126, 0), CVektor(0, 80.126, 40.004), CVektor(0, 0, 40.004)},
        CProfile::kTypUmriss);
    CProfileDataNE730 ne;
    ne.UebernehmeKontur(&kontur);
    // NE730 rounds to hundredths, 80.126 to 80.13 and 40.004 to 40.0. FJD rounds the same contour
    // to tenths, so the two classes store different widths for one drawing.
    EXPECT_DOUBLE_EQ(ne.m_Common.DxfWidth, 80.13);
    EXPECT_DOUBLE_EQ(ne.m_Common.DxfHeight, 40.0);
    CProfileDataFjd fjd;
    fjd.UebernehmeKontur(&kontur);
    EXPECT_DOUBLE_EQ(fjd.m_Common.DxfWidth, 80.1);
}

}  // namespace
