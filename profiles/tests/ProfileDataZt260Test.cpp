// ZT260 profile data: defaults, the profile file, the checks, the database
// load with the machine's offsets, the contour take-over with its DXF export
// and the print position.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "foundation/ErrorTable.h"
#include "platform/Text.h"
#include "profiles/ProfilText.h"
#include "profiles/ProfileDataZt260.h"
#include "profiles/tests/ProfileTypesTestSupport.h"

using namespace profiletypestest;

namespace {

class Zt260Test : public MachineFixture {
protected:
    void SetUp() override
    {
        MachineFixture::SetUp();
        zt260Daten_.m_dAufspannung_1_MaxKoll_Y = 300.0;
        zt260Daten_.m_dAufspannung_1_MaxKoll_Z = 250.0;
        zt260Daten_.m_dOffsetZFestseite = -1.0;
        zt260Daten_.m_dOffsetYLosseite = 2.0;
        zt260Daten_.m_dOffsetZLosseite = -3.0;
        Variablen(7).Add("Ausfoerderweg_Quer_Entlademagazin", 100.0);
        Variablen(7).Add("Pfad_DXF_Ausgabe", OutDir().string());
        Variablen(7).Add("Z_Null_Pos_Konterprofil", 100.0);
    }

    // A profile that passes every check: 80 x 60 with its envelope polygon.
    static void Gueltig(CProfileDataZt260& p)
    {
        p.m_strName = "4711.03";
        p.SetzeStandardwerte(0, 0, 80, 60);
        p.m_KenndatenZt260.m_dHorzSpannerYAbstand = 20;
        p.m_KenndatenZt260.m_dYOffsetLosseite = 45;
        static_cast<CVektorArray&>(p.m_Konturen.m_HuellPolygon) = Rect(0, 0, 80, 60);
        p.m_Konturen.m_HuellPolygon.BoundsBerechnen();
    }
    std::string Datei(const std::string& name, const std::vector<std::string>& zeilen)
    {
        std::string t;
        for (const auto& z : zeilen)
            t += z + "\r\n";
        WriteBytes(ProfileDir() / name, t);
        return name;
    }
};

TEST_F(Zt260Test, DefaultsOfANewProfile)
{
    CProfileDataZt260 p;
    p.m_Common.Description = "alt";
    p.m_KenndatenZt260.m_dSaegePositionBremse = 7;
    p.SetzeStandardwerte(1, 2, 81, 62);
    const auto& k = p.m_KenndatenZt260;
    EXPECT_EQ(p.m_Common.DxfWidth, 80);
    EXPECT_EQ(p.m_Common.DxfHeight, 60);
    EXPECT_EQ(p.m_Common.Description, "");
    EXPECT_EQ(p.m_Common.FallDirection, 3);
    EXPECT_EQ(p.GetDateiVersion(), 12);
    EXPECT_EQ(k.m_HuellkurveMin, CVektor(0, 1, 2));
    EXPECT_EQ(k.m_KollisionskurveMax, CVektor(0, 81, 62));
    EXPECT_EQ(k.m_dMaxArbeitsueberstand, 150);
    EXPECT_EQ(k.m_dProfilvorschub, 30);
    EXPECT_EQ(k.m_dSaegeSicherheitsdistanz, 10);
    EXPECT_EQ(k.m_dSaegePositionBremse, 7);
    EXPECT_EQ(k.m_nSpannerMaske, 3);
    EXPECT_EQ(k.m_nDruckPositionIndex, 3);
    EXPECT_EQ(k.m_dHorzSpannerYAbstand, 11);
    EXPECT_EQ(k.m_dYOffsetLosseite, 30);
    EXPECT_EQ(p.GetMaxY(), 300);
    EXPECT_EQ(p.GetMaxZ(), 250);
}

TEST_F(Zt260Test, WriteThenReadGivesTheSameProfile)
{
    CProfileDataZt260 a;
    Gueltig(a);
    auto& k = a.m_KenndatenZt260;
    a.m_Common.Description = "Rahmen \xE4u\xDF"
                             "en";
    a.m_Common.DxfMirror = true;
    a.m_Common.DxfRotation = 270;
    a.m_Common.FallDirection = 2;
    k.m_dTaktweiteEntladeMagazin = 123.4;
    k.m_dSaegePositionBremse = 55.5;
    k.m_nSpannerMaske = 2;
    k.m_dZOffsetNullage = 4.5;
    k.m_dZOffsetFestseite = -10;
    k.m_dZOffsetLosseite = -20;
    k.m_szUnterlageFestseite.Set("UF");
    k.m_szUnterlageLosseite.Set("UL");
    k.m_nSpannadapterNutzen = 1;
    a.m_nHauptlage = 3;
    a.m_Konturen.KonturAnhaengen(Rect(0, 0, 80, 60), WINDING_OUTER);
    a.m_Konturen.KonturAnhaengen(Rect(10, 10, 20, 20), WINDING_INNER);
    a.SetDateiVersion(5);
    ASSERT_EQ(a.SchreibeDatei(""), 0);
    EXPECT_EQ(a.GetDateiVersion(), 12);
    EXPECT_FALSE(std::filesystem::exists(ProfileDir() / profiltext::kTempDatei));

    const std::string text = ReadBytes(ProfileDir() / "4711.03");
    for (const char* zeile :
         {"Profil-Datei-Version     :12.0\r\n", "Bearb.-Darst.            :/270.0\r\n",
          "Spanner Maske            :2.0 mm\r\n", "Profilvorschub           :      30.0 m/min\r\n",
          "Unterlage Losseite       :UL\r\n", "Spannadapter nutzen      :1.0\r\n", "Profil-Hauptlage         :1.0\r\n",
          "Fallrichtung             :2.0\r\n", "innenkontur Polygon      :  5.0\r\nY: 10.00  Z: 10.00\r\n"})
        EXPECT_NE(text.find(zeile), std::string::npos) << zeile;

    CProfileDataZt260 b;
    ASSERT_TRUE(b.LeseDatei("4711.03").ok());
    const auto& r = b.m_KenndatenZt260;
    EXPECT_EQ(b.m_nStatus, 0);
    EXPECT_EQ(b.m_strName, "4711.03");
    EXPECT_EQ(b.m_Common.Description, a.m_Common.Description);
    EXPECT_TRUE(b.m_Common.DxfMirror);
    EXPECT_EQ(b.m_Common.DxfRotation, 270);
    EXPECT_EQ(b.m_Common.FallDirection, 2);
    EXPECT_EQ(b.m_Common.FixPos, 3);
    EXPECT_EQ(b.m_nHauptlage, 3);
    EXPECT_EQ(r.m_HuellkurveMax, k.m_HuellkurveMax);
    EXPECT_EQ(r.m_KollisionskurveMax, k.m_KollisionskurveMax);
    EXPECT_DOUBLE_EQ(r.m_dTaktweiteEntladeMagazin, 123.4);
    EXPECT_DOUBLE_EQ(r.m_dSaegePositionBremse, 55.5);
    EXPECT_EQ(r.m_nSpannerMaske, 2);
    EXPECT_DOUBLE_EQ(r.m_dZOffsetNullage, 4.5);
    EXPECT_EQ(r.m_dZOffsetFestseite, -10);
    EXPECT_EQ(r.m_dYOffsetLosseite, 45);
    EXPECT_EQ(r.m_dZOffsetLosseite, -20);
    EXPECT_EQ(r.m_dHorzSpannerYAbstand, 20);
    EXPECT_EQ(b.GetUnterlageFestseite(), "UF");
    EXPECT_EQ(r.m_nSpannadapterNutzen, 1);
    EXPECT_EQ(b.m_Konturen.m_HuellPolygon.GetSize(), 5);
    ASSERT_EQ(b.m_Konturen.m_KonturPolygone.GetCount(), 2);
    EXPECT_EQ(b.m_Konturen.m_WindingTypes.GetAt(1), WINDING_INNER);
    EXPECT_EQ(profiltest::PruefStatus(b), 0);
    // Unlike the YRK reader this one keeps width and height as they were.
    EXPECT_EQ(b.m_Common.DxfWidth, 0);
}

TEST_F(Zt260Test, OlderVersionsLoseTheirNewerValues)
{
    struct Fall {
        const char* version;
        double clampOffset;
        double nullage;
        double horz;
    };
    for (const Fall& f : {Fall{"7", 0, 0, 50}, Fall{"8.5", -5, 0, 50}, Fall{"9", -5, 3, 22}}) {
        Datei("1.01",
              {std::string("Profil-Datei-Version:") + f.version, "Z-Offset Festseite: -5", "Y-Offset Losseite: -5",
               "Z-Offset Losseite: -5", "Z-Offset Nullage: 3", "horz. Spanner Y-Abstand: 22 mm"});
        CProfileDataZt260 p;
        ASSERT_TRUE(p.LeseDatei("1.01").ok()) << f.version;
        const auto& k = p.m_KenndatenZt260;
        EXPECT_EQ(k.m_dZOffsetFestseite, f.clampOffset) << f.version;
        EXPECT_EQ(k.m_dYOffsetLosseite, f.clampOffset) << f.version;
        EXPECT_EQ(k.m_dZOffsetLosseite, f.clampOffset) << f.version;
        EXPECT_EQ(k.m_dZOffsetNullage, f.nullage) << f.version;
        EXPECT_EQ(k.m_dHorzSpannerYAbstand, f.horz) << f.version;
    }
}

TEST_F(Zt260Test, KeysOfOtherTypesAndOldSpellings)
{
    // Version 1 spells the envelope and height keys in code page 437; TQS
    // keys are ignored; a name without point gets fix position 0.
    Datei("ohnepunkt", {"Profil-Datei-Version: 1.0", "H\x81llkurve:", "max. H\x94he: 44 mm", "min. Spannbockabstand: 9",
                        "Index Horiz. Spannraster: 4", "Anlage als Erweiterung: 2"});
    CProfileDataZt260 p;
    p.m_Common.FixPos = 6;
    ASSERT_TRUE(p.LeseDatei("ohnepunkt").ok());
    EXPECT_EQ(p.m_KenndatenZt260.m_HuellkurveMax.z, 44);
    EXPECT_EQ(p.m_KenndatenZt260.m_nAnlageAlsErweiterung, 1);
    EXPECT_EQ(p.m_Common.FixPos, 0);
}

TEST_F(Zt260Test, SyntaxErrorsFailWithFileAndLine)
{
    struct Fall {
        std::vector<std::string> zeilen;
        int zeile;
    };
    const std::vector<Fall> faelle = {
        {{"Profil-Datei-Version: 12", "Kollisionskurve:", "max. Breite: 300.1 mm"}, 3},  // above the machine
        {{"Profil-Datei-Version: 12", "max. H\xF6he: 250.5"}, 2},
        {{"Profil-Datei-Version: 12", "Bearb.-Darst.: /45"}, 2},
        {{"Profil-Datei-Version: 12", "Spanner Maske 3", "Profilvorschub: 20"}, 2},  // key without colon
        {{"Profil-Datei-Version: 12",
          "au\xDF"
          "enkontur Polygon: 3",
          "Y: 1 Z: 1", "kein Punkt"},
         4},
        {{"Profil-Datei-Version: 12", "umh\xFCllendes Polygon: 2", "Y: 1 Z: 1"}, 3},  // file ends
    };
    for (size_t i = 0; i < faelle.size(); ++i) {
        Datei("9.00", faelle[i].zeilen);
        CProfileDataZt260 p;
        // The read answers the record: the number, the file and the line.
        const krv::Outcome read = p.LeseDatei("9.00");
        ASSERT_FALSE(read.ok()) << i;
        EXPECT_EQ(read.error().m_nFehlerNr, krv::kErrProfileFileLine) << i;
        EXPECT_EQ(read.error().m_nZeile, faelle[i].zeile) << i;
        EXPECT_EQ(read.error().m_strText1, (ProfileDir() / "9.00").string()) << i;
        CHWQFehlerInfo info;
        ASSERT_TRUE(p.GetFehlerInfo(info)) << i;
        EXPECT_EQ(info.m_FehlerDaten.m_nFehlerNr, 19000) << i;
        EXPECT_EQ(info.m_FehlerDaten.m_nZeile, faelle[i].zeile) << i;
        EXPECT_EQ(info.m_FehlerDaten.m_strText1, (ProfileDir() / "9.00").string()) << i;
        EXPECT_EQ(p.m_nStatus, 3) << i;
    }
    // A missing file, a path out of the folder and a name with "..".
    CProfileDataZt260 p;
    EXPECT_FALSE(p.LeseDatei("fehlt.00").ok());
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nZeile, 0);
    const struct {
        const char* name;
        std::string datei;
    } verweigert[] = {
        {"fehlt.00", (ProfileDir() / "fehlt.00").string()},
        {"../Profiles/9.00", "../Profiles/9.00"},
        {"..", ".."},
    };
    for (const auto& f : verweigert) {
        const krv::Outcome read = p.LeseDatei(f.name);
        ASSERT_FALSE(read.ok()) << f.name;
        EXPECT_EQ(read.error().m_nFehlerNr, krv::kErrProfileFileLine) << f.name;
        EXPECT_EQ(read.error().m_strText1, f.datei) << f.name;
    }
    // Writing under a name that is no plain file name writes nothing.
    p.m_strName = "../x";
    EXPECT_EQ(p.SchreibeDatei(""), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x"));
}

TEST_F(Zt260Test, ChecksOfValuesAndMachine)
{
    CProfileDataZt260 p;
    Gueltig(p);
    EXPECT_EQ(profiltest::PruefStatus(p), 0);

    // No clamp in the mask: 35434 as a warning kind, status 2.
    p.m_KenndatenZt260.m_nSpannerMaske = 0;
    p.m_KenndatenZt260.m_dHorzSpannerYAbstand = 19;
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_strMeldung, "Kein Spanner");
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 4);
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrProfileNoClampSelected);

    // The counter-profile kind changes the loose-side limits.
    Gueltig(p);
    p.m_KenndatenZt260.m_dYOffsetLosseite = 38;
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
    zt260Daten_.m_strKonterprofilArt = "Konterprofil_Plus3";
    EXPECT_EQ(profiltest::PruefStatus(p), 0);
    p.m_KenndatenZt260.m_dYOffsetLosseite = 71;  // above collision max y - 10
    EXPECT_EQ(profiltest::PruefStatus(p), 2);

    // The highest Z position on the machine, named in the message.
    Gueltig(p);
    Variablen(7)[2].m_Wert = 276.0;
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
    EXPECT_NE(p.m_FehlerInfo.m_FehlerDaten.m_strMeldung.find("ZT_260_MAX_PROFILE_Z_POS"), std::string::npos);
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 101);
}

TEST_F(Zt260Test, AnInvalidProfileIsNeverReportedValid)
{
    CProfileDataZt260 p;
    Gueltig(p);
    p.m_KenndatenZt260.m_dHorzSpannerYAbstand = 5;  // below 17
    // Without "Z_Null_Pos_Konterprofil" and without the manager the
    // machine's checks cannot run; the answer stays the status.
    Variablen(7).RemoveAll();
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
    g_pGlobalMachineManager = nullptr;
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
    g_pGlobalMachineManager = manager_.get();
    // Without ZT260 machine data or without machine variables: 2.
    Gueltig(p);
    OhneVariablen(7);
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
    OhneMaschinendaten(7);
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
}

TEST_F(Zt260Test, DatabaseLoadAddsTheMachineOffsetsAndTakeOverRemovesThem)
{
    db_.common.DxfWidth = 80;
    db_.common.DxfHeight = 60;
    db_.common.DxfRotation = 0;
    db_.zt260.FixedSideZ = -10;
    db_.zt260.LooseSideY = 40;
    db_.zt260.LooseSideZ = -20;
    db_.zt260.ZeroOffsetZ = 5;
    db_.zt260.SaveMachineDependent = true;
    db_.polygone.KonturAnhaengen(Rect(0, 0, 80, 60), WINDING_OUTER);
    CProfileDataZt260 p;
    p.m_strName = "4711.03";
    ASSERT_TRUE(p.LadeAusDatenbank(true).ok());
    const auto& k = p.m_KenndatenZt260;
    EXPECT_EQ(p.m_nStatus, 0);
    EXPECT_EQ(k.m_dZOffsetFestseite, -11);
    EXPECT_EQ(k.m_dYOffsetLosseite, 42);
    EXPECT_EQ(k.m_dZOffsetLosseite, -23);
    EXPECT_EQ(k.m_dTaktweiteEntladeMagazin2, 80 + 60 + 100);
    EXPECT_EQ(k.m_nAnlageAlsErweiterung, 0);  // a machining centre takes no lay-on extension
    EXPECT_EQ(p.m_Kenndaten.m_dVersatz, 5);
    // The polygons come to the zero offset.
    double min1, max1, min2, max2;
    CProfile kontur;
    p.ErzeugeProfilKontur(kontur);
    ASSERT_TRUE(kontur.GetMinMax(min1, max1, min2, max2));
    EXPECT_NEAR(min2, 5.0, 1e-9);

    // The take-over stores the database's values again and exports the contour.
    CProfile neu;
    neu.PolygonUebernehmen(Rect(0, 0, 80, 60), CProfile::kTypAussen);
    neu.PolygonUebernehmen(Rect(0, 0, 80, 60), CProfile::kTypUmriss);
    EXPECT_TRUE(p.UebernehmeKontur(&neu));
    EXPECT_EQ(k.m_dZOffsetFestseite, -10);
    EXPECT_EQ(k.m_dYOffsetLosseite, 40);
    EXPECT_EQ(k.m_dZOffsetLosseite, -20);
    EXPECT_EQ(k.m_dTaktweiteEntladeMagazin2, 0);
    EXPECT_TRUE(std::filesystem::exists(OutDir() / "4711_03.dxf"));

    // Without point in the name no export, and the answer is FALSE.
    p.m_strName = "4711";
    EXPECT_FALSE(p.UebernehmeKontur(&neu));
}

TEST_F(Zt260Test, DatabaseLoadNeedsTheZt260Machine)
{
    CProfileDataZt260 p;
    p.m_strName = "4711.03";
    OhneVariablen(7);
    EXPECT_EQ(p.LadeAusDatenbank(false).number(), krv::kErrPartProfileUnknown);  // nothing loaded is a failure
    EXPECT_EQ(db_.profileCalls, 0);
    EXPECT_EQ(p.m_nStatus, 3);
    OhneMaschinendaten(7);
    EXPECT_EQ(p.LadeAusDatenbank(false).number(), krv::kErrPartProfileUnknown);
    EXPECT_TRUE(p.UebernehmeKontur(nullptr));  // another machine's data: nothing to do
    EXPECT_EQ(p.BerechneSpannerVersatz(true, true), 1);
}

// The caller gets each failure of the check and of the database load with
// its number and the profile's name. The cases that take the machine away
// come last.
TEST_F(Zt260Test, FailuresReachTheCallerWithTheirNumber)
{
    struct Fall {
        const char* name;
        std::function<krv::Outcome(CProfileDataZt260&)> run;
        int number;
    };
    const Fall faelle[] = {
        {"no clamp selected",
         [](CProfileDataZt260& p) {
             p.m_KenndatenZt260.m_nSpannerMaske = 0;
             p.m_KenndatenZt260.m_dHorzSpannerYAbstand = 19;
             return p.Pruefen();
         },
         krv::kErrProfileNoClampSelected},
        {"value out of range",
         [](CProfileDataZt260& p) {
             p.m_KenndatenZt260.m_dHorzSpannerYAbstand = 5;
             return p.Pruefen();
         },
         krv::kErrProfileValueOutOfRange},
        // Every value passes, but without the machine's data or variables
        // the check cannot finish: the failure names what is missing.
        {"check without machine variables",
         [this](CProfileDataZt260& p) {
             OhneVariablen(7);
             return p.Pruefen();
         },
         krv::kErrProfileCheckNoVariables},
        // The active machine's data are not those of a ZT260: the same
        // limits, but no machine checks.
        {"check with machine data of another kind",
         [this](CProfileDataZt260& p) {
             tqsDaten_.m_dAufspannung_1_MaxKoll_Y = zt260Daten_.m_dAufspannung_1_MaxKoll_Y;
             tqsDaten_.m_dAufspannung_1_MaxKoll_Z = zt260Daten_.m_dAufspannung_1_MaxKoll_Z;
             access_.at(7)->m_pMachineData = &tqsDaten_;
             return p.Pruefen();
         },
         krv::kErrProfileCheckNoMachineData},
        // A value that failed first keeps its record.
        {"value out of range with machine data of another kind",
         [](CProfileDataZt260& p) {
             p.m_KenndatenZt260.m_dHorzSpannerYAbstand = 5;
             return p.Pruefen();
         },
         krv::kErrProfileValueOutOfRange},
        {"load without machine variables", [](CProfileDataZt260& p) { return p.LadeAusDatenbank(false); },
         krv::kErrPartProfileUnknown},
        {"load without the manager",
         [](CProfileDataZt260& p) {
             g_pGlobalMachineManager = nullptr;
             return p.LadeAusDatenbank(false);
         },
         krv::kErrPartProfileUnknown},
    };
    for (const Fall& f : faelle) {
        CProfileDataZt260 p;
        Gueltig(p);
        p.m_strName = "4711.03";
        const krv::Outcome r = f.run(p);
        ASSERT_FALSE(r.ok()) << f.name;
        EXPECT_EQ(r.number(), f.number) << f.name;
        EXPECT_EQ(r.error().m_strText1, "4711.03") << f.name;
    }
    g_pGlobalMachineManager = manager_.get();
}

TEST_F(Zt260Test, CounterProfileNamesFromTheMachineData)
{
    Werkzeugdatei("KP_Los.dxf", DxfMitLinien({DxfRechteck(0, 0, 1, 1)}));
    Werkzeugdatei("Konterprofil_Fest.dxf", DxfMitLinien({DxfRechteck(0, 0, 1, 1)}));
    CProfileDataZt260 p;
    zt260Daten_.m_strKonterprofilLos = "KP_Los";
    p.LadeSpannerKonturen();  // only one name set: the standard names
    EXPECT_EQ(p.GetSpannerKontur(CProfileDataZt260::kKonterprofilLos).GetKonturAnzahl(), 0);
    EXPECT_EQ(p.GetSpannerKontur(CProfileDataZt260::kKonterprofilFest).GetKonturAnzahl(), 1);
    zt260Daten_.m_strKonterprofilFest = "KP_Fest";
    p.LadeSpannerKonturen();
    EXPECT_EQ(p.GetSpannerKontur(CProfileDataZt260::kKonterprofilLos).GetKonturAnzahl(), 1);
    EXPECT_EQ(p.GetSpannerKontur(CProfileDataZt260::kKonterprofilFest).GetKonturAnzahl(), 0);
}

TEST_F(Zt260Test, ClampOffsetsFromTheContactSearch)
{
    // Loose counter-profile jaw 8 x 8 below its origin, no fixed jaw.
    Werkzeugdatei("Konterprofil_Los.dxf", DxfMitLinien({DxfRechteck(-5, -10, 3, -2)}));
    CProfileDataZt260 p;
    Gueltig(p);
    p.m_Konturen.KonturAnhaengen(Rect(0, 0, 40, 30), WINDING_OUTER);
    p.LadeSpannerKonturen();
    zt260Daten_.m_dOffsetZLosseite = 0.0;
    auto& k = p.m_KenndatenZt260;
    // A set loose-side offset is kept unless forced.
    EXPECT_EQ(p.BerechneSpannerVersatz(false, true), 0);
    EXPECT_EQ(k.m_dYOffsetLosseite, 45);
    EXPECT_EQ(p.BerechneSpannerVersatz(true, true), 0);
    EXPECT_DOUBLE_EQ(k.m_dZOffsetLosseite, 2.0);
    EXPECT_EQ(k.m_dZOffsetFestseite, CProfileDataZt260::kKeinKontakt);
    EXPECT_EQ(k.m_dYOffsetLosseite, 81);       // collision max y - (-1)
    EXPECT_EQ(k.m_dHorzSpannerYAbstand, 20);   // half the profile width
    EXPECT_EQ(profiltest::PruefStatus(p), 2);  // the missing fixed-side contact fails the check
}

TEST(Zt260ProfileTest, PrintPosition)
{
    struct Fall {
        double zmin, zmax, nullage;
        int index;
    };
    // n = int(int(nullage + zmin + 60) / 15), one less when the profile's
    // top is nearer; 0 for a face below 20 mm.
    for (const Fall& f : {Fall{10, 40, 0, 4}, Fall{10, 25, 0, 0}, Fall{0, 100, 0, 4}, Fall{0, 30, 0, 3},
                          Fall{10, 40, 5, 4}, Fall{30, 100, 0, 6}, Fall{100, 200, 0, 1}, Fall{-80, 0, 0, 1}}) {
        CProfileDataZt260 p;
        p.m_KenndatenZt260.m_dZOffsetNullage = f.nullage;
        p.m_Konturen.KonturAnhaengen(
            CVektorArray{CVektor(0, 0, f.zmin), CVektor(0, 50, f.zmin), CVektor(0, 50, f.zmax), CVektor(0, 0, f.zmax)},
            WINDING_OUTER);
        p.BerechneDruckPosition();
        EXPECT_EQ(p.m_KenndatenZt260.m_nDruckPositionIndex, f.index) << f.zmin << " " << f.zmax;
    }
}

}  // namespace
