// TQS profile data: the profile file, the drawings named after the running
// direction, the checks, the raster choice and the database load.

#include <gtest/gtest.h>

#include "foundation/ErrorTable.h"
#include "profiles/ProfileDataTqs.h"
#include "profiles/tests/ProfileTypesTestSupport.h"

using namespace profiletypestest;

namespace {

class TqsTest : public MachineFixture {
protected:
    void SetUp() override
    {
        MachineFixture::SetUp();
        SetAktiv(CMachineIdentifier::kTypeTqs, 4);
        tqsDaten_.m_bDurchlaufrichtung_Links = false;
        tqsDaten_.m_ArraySpannraster = {100, 150, 200};
        Variablen(6).Add("Versatz_Spannraster_Spannbacke", 10.0);
    }
    static void Gueltig(CProfileDataTqs& p)
    {
        p.m_strName = "815.02";
        p.SetzeStandardwerte(0, 0, 80, 60);
        p.m_KenndatenTqs.m_dHorzSpannerYAbstand = 20;
        p.m_KenndatenTqs.m_nIndexHorizSpannraster = 0;
        p.m_KenndatenTqs.m_dYOffsetLosseite = 0;
        static_cast<CVektorArray&>(p.m_Konturen.m_HuellPolygon) = Rect(0, 0, 80, 60);
        p.m_Konturen.m_HuellPolygon.BoundsBerechnen();
    }
};

TEST_F(TqsTest, DefaultsAndLimits)
{
    CProfileDataTqs p;
    p.m_Common.Description = "bleibt";
    p.m_Common.FallDirection = 1;
    p.SetzeStandardwerte(0, 0, 80, 60);
    const auto& k = p.m_KenndatenTqs;
    EXPECT_EQ(p.m_Common.Description, "bleibt");
    EXPECT_EQ(p.m_Common.FallDirection, 1);
    EXPECT_EQ(p.m_Common.DxfWidth, 80);
    EXPECT_EQ(p.GetDateiVersion(), 12);
    EXPECT_EQ(k.m_dMaxSpannbockabstand, 2500);
    EXPECT_EQ(k.m_dMaxProfilueberstand, 500);
    EXPECT_EQ(k.m_dMaxArbeitsueberstand, 500);
    EXPECT_EQ(k.m_dProfilvorschub, 20);
    EXPECT_EQ(p.GetMaxY(), 300);
    EXPECT_EQ(p.GetMaxZ(), 350);
}

TEST_F(TqsTest, WriteThenReadWithoutTheZt260Keys)
{
    WriteBytes(ProfileDir() / "815.02",
               "Profil-Datei-Version     :12.0\r\nSpanner Maske            :3.0 mm\r\n"
               "Saege Position Bremse    :     9.0 mm\r\nmin. Spannbockabstand    :    120.0 mm\r\n"
               "Index Horiz. Spannraster :       2.0 mm\r\nmax. Profilueberstand    :    600.0 mm\r\n"
               "Unterlage Festseite      :F7\r\nProfil-Hauptlage         :1.0\r\n");
    CProfileDataTqs a;
    ASSERT_TRUE(a.LeseDatei("815.02").ok());
    EXPECT_EQ(a.m_KenndatenTqs.m_dMinSpannbockabstand, 120);
    EXPECT_EQ(a.m_KenndatenTqs.m_nIndexHorizSpannraster, 2);
    EXPECT_EQ(a.m_KenndatenTqs.m_dMaxProfilueberstand, 600);
    EXPECT_EQ(a.GetUnterlageFestseite(), "F7");
    EXPECT_EQ(a.m_nHauptlage, 2);
    EXPECT_EQ(a.m_Common.FixPos, 2);

    a.m_KenndatenTqs.m_dTaktweiteEntladeMagazin = 99.5;
    a.m_Konturen.KonturAnhaengen(Rect(0, 0, 5, 5), WINDING_OUTER);
    ASSERT_EQ(a.SchreibeDatei(OutDir().string()), 0);
    const std::string text = ReadBytes(OutDir() / "815.02");
    EXPECT_EQ(text.find("Spanner Maske"), std::string::npos);
    EXPECT_EQ(text.find("Saege"), std::string::npos);
    EXPECT_NE(text.find("Index Horiz. Spannraster :       2.0 mm\r\n"), std::string::npos);
    EXPECT_NE(text.find("min. Spannbockabstand    :     120.0 mm\r\n"), std::string::npos);
    EXPECT_NE(text.find("Profil-Hauptlage         :1.0\r\n\r\numh\xFCllendes Polygon      :  0.0\r\n"
                        "au\xDF"
                        "enkontur Polygon      :  5.0\r\n"),
              std::string::npos);
    // The keys in the writer's order.
    EXPECT_LT(text.find("min. Spannbockabstand"), text.find("max. Spannbockabstand"));
    EXPECT_LT(text.find("Taktweite EntladeMagazin"), text.find("horz. Spanner Y-Abstand"));
    EXPECT_LT(text.find("Unterlage Losseite"), text.find("Anlage als Erweiterung"));

    CProfileDataTqs b;
    ASSERT_TRUE(b.LeseDatei((OutDir() / "815.02").string()).ok());
    EXPECT_DOUBLE_EQ(b.m_KenndatenTqs.m_dTaktweiteEntladeMagazin, 99.5);
    EXPECT_EQ(b.m_Konturen.m_KonturPolygone.GetCount(), 1);
}

TEST_F(TqsTest, DrawingsNamedAfterTheRunningDirection)
{
    for (const char* name : {"Losseite_LRU5.dxf", "Losseite_LR_U5.dxf", "Festseite_RLF5.dxf", "Festseite_RL_F5.dxf"})
        Werkzeugdatei(name, DxfMitLinien({DxfRechteck(0, 0, 1, 1)}));
    CProfileDataTqs p;
    p.m_KenndatenTqs.m_szUnterlageLosseite.Set("U5");
    p.m_KenndatenTqs.m_szUnterlageFestseite.Set("F5");
    p.LadeSpannerKonturen();
    p.LadeAdapterKonturen();
    using MC = CProfileDataMachiningCenter;
    EXPECT_EQ(p.GetSpannerKontur(MC::kKonterprofilLos).GetKonturAnzahl(), 1);
    EXPECT_EQ(p.GetSpannerKontur(MC::kAdapterLos).GetKonturAnzahl(), 1);
    EXPECT_EQ(p.GetSpannerKontur(MC::kKonterprofilFest).GetKonturAnzahl(), 0);
    EXPECT_EQ(p.GetSpannerKontur(MC::kAdapterFest).GetKonturAnzahl(), 0);
    // The clamps 0-5 are not this class's.
    Werkzeugdatei("Spanner_Oben_Fest.dxf", DxfMitLinien({DxfRechteck(0, 0, 1, 1)}));
    p.LadeSpannerKonturen();
    EXPECT_EQ(p.GetSpannerKontur(MC::kSpannerObenFest).GetKonturAnzahl(), 0);

    tqsDaten_.m_bDurchlaufrichtung_Links = true;
    p.LadeSpannerKonturen();
    p.LadeAdapterKonturen();
    EXPECT_EQ(p.GetSpannerKontur(MC::kKonterprofilFest).GetKonturAnzahl(), 1);
    EXPECT_EQ(p.GetSpannerKontur(MC::kAdapterFest).GetKonturAnzahl(), 1);
    EXPECT_EQ(p.GetSpannerKontur(MC::kKonterprofilLos).GetKonturAnzahl(), 0);
}

TEST_F(TqsTest, RangeChecks)
{
    CProfileDataTqs p;
    Gueltig(p);
    EXPECT_EQ(profiltest::PruefStatus(p), 0);
    struct Fall {
        double minSpann, maxArbeit, maxUeber;
        int status;
    };
    // The working overhang lies between the least clamp-block distance and
    // the profile overhang.
    for (const Fall& f : {Fall{100, 99, 500, 2}, Fall{100, 100, 500, 0}, Fall{100, 501, 500, 2}}) {
        Gueltig(p);
        p.m_KenndatenTqs.m_dMinSpannbockabstand = f.minSpann;
        p.m_KenndatenTqs.m_dMaxArbeitsueberstand = f.maxArbeit;
        p.m_KenndatenTqs.m_dMaxProfilueberstand = f.maxUeber;
        EXPECT_EQ(profiltest::PruefStatus(p), f.status) << f.maxArbeit;
    }
    Gueltig(p);
    p.m_KenndatenTqs.m_dYOffsetLosseite = 1;  // above 0
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 101);
}

TEST_F(TqsTest, RasterIndexOutsideTheMachineRaster)
{
    CProfileDataTqs p;
    Gueltig(p);
    p.m_KenndatenTqs.m_nIndexHorizSpannraster = 5;
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
    const CFehlerDaten& f = p.m_FehlerInfo.m_FehlerDaten;
    EXPECT_EQ(f.m_strMeldung, "Spannraster");
    EXPECT_EQ(f.m_strText2, "6");
    EXPECT_EQ(f.m_nGruppe, 4);
    EXPECT_EQ(f.m_nFehlerNr, krv::kErrProfileClampRaster);

    // An entry that suits the profile but not the loose-side offset: the
    // record says so, the status stays valid.
    Gueltig(p);
    p.m_KenndatenTqs.m_dYOffsetLosseite = -100;
    EXPECT_EQ(profiltest::PruefStatus(p), 0);
    EXPECT_EQ(f.m_strText2, "1");
    EXPECT_EQ(f.m_nGruppe, 4);
    EXPECT_EQ(f.m_nFehlerNr, krv::kErrProfileClampRaster);
}

TEST_F(TqsTest, RasterChoiceAndOneWarningForAMissingVariable)
{
    tqsDaten_.m_ArraySpannraster = {10, 15, 20};
    CProfileDataTqs p;
    p.m_KenndatenTqs.m_KollisionskurveMax = CVektor(0, 5, 5);
    p.m_KenndatenTqs.m_dYOffsetLosseite = -12;
    EXPECT_EQ(p.BerechneSpannerVersatz(true, false), 0);
    EXPECT_EQ(p.m_KenndatenTqs.m_nIndexHorizSpannraster, 1);
    EXPECT_EQ(p.m_KenndatenTqs.m_dYOffsetLosseite, -12);
    EXPECT_EQ(window_.Count(), 0u);

    EXPECT_FALSE(p.PruefeSpannraster(3));
    EXPECT_FALSE(p.PruefeSpannraster(-1));
    Variablen(6).RemoveAll();
    EXPECT_FALSE(p.PruefeSpannraster(0));
    EXPECT_EQ(window_.Count(), 1u);
    window_.Clear();
    p.BerechneSpannerVersatz(true, true);
    EXPECT_EQ(window_.Count(), 1u);
    EXPECT_NE(window_.Messages().at(0).Text().find("Versatz_Spannraster_Spannbacke"), std::string::npos);
    EXPECT_EQ(p.m_KenndatenTqs.m_nIndexHorizSpannraster, 0);
    // Without machine data of the active machine nothing is computed.
    OhneMaschinendaten(6);
    EXPECT_EQ(p.BerechneSpannerVersatz(true, true), 1);
    EXPECT_FALSE(p.PruefeSpannraster(0));
}

TEST_F(TqsTest, DatabaseLoadWithoutMachineOffsets)
{
    db_.common.DxfRotation = 0;
    db_.tqs.FixedSideZ = -10;
    db_.tqs.LooseSideY = -40;
    db_.tqs.MinClampDistance = 120;
    db_.tqs.MaxClampDistance = 3000;
    db_.tqs.ZeroOffsetZ = 2;
    db_.polygone.KonturAnhaengen(Rect(0, 0, 80, 60), WINDING_OUTER);
    CProfileDataTqs p;
    p.m_strName = "815.02";
    ASSERT_TRUE(p.LadeAusDatenbank(false).ok());
    EXPECT_EQ(p.m_nStatus, 0);
    EXPECT_EQ(p.m_KenndatenTqs.m_dZOffsetFestseite, -10);
    EXPECT_EQ(p.m_KenndatenTqs.m_dYOffsetLosseite, -40);
    EXPECT_EQ(p.m_Kenndaten.m_dReserve, 120);
    EXPECT_EQ(p.m_Kenndaten.m_dMaxSpannbockabstand, 3000);
    EXPECT_EQ(p.m_Kenndaten.m_dVersatz, 2);
    EXPECT_EQ(p.m_Konturen.m_KonturPolygone.GetCount(), 1);

    // A failed load fails and leaves the status.
    CProfileDataTqs q;
    q.m_strName = "816.02";
    db_.hatZeile = false;
    EXPECT_EQ(q.LadeAusDatenbank(false).number(), krv::kErrPartProfileUnknown);
    EXPECT_EQ(q.m_nStatus, 3);
    g_pGlobalMachineManager = nullptr;
    EXPECT_EQ(q.LadeAusDatenbank(false).number(), krv::kErrPartProfileUnknown);
    g_pGlobalMachineManager = manager_.get();
}

}  // namespace
