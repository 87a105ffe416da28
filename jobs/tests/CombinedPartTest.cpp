// Combined part of one stop: the parts of the places on a stop gathered on a
// target place with new part machining data "OrgBG".

#include <memory>

#include <gtest/gtest.h>

#include "jobs/tests/PlaceTestSupport.h"
#include "macros/BasisStoerbereich.h"

using namespace placetest;

namespace {

// A profile as high as thirdZ (the Z of its contour's third point) that
// allows its clamps maxClampGap apart.
CProfileDataYrk ContourProfile(double width, double thirdZ, double maxClampGap)
{
    CProfileDataYrk p = Profile(width, 0.0, 80.0, 0.0, thirdZ);
    p.m_KenndatenYrk.m_dMaxSpannbockabstand = maxClampGap;
    p.UebertrageKenndaten();
    return p;
}

class CombinedPartTest : public PlaceHostTest {
protected:
    void SetUp() override
    {
        PlaceHostTest::SetUp();
        a = &AddPlace(1, 1000.0, 0);
        b = &AddPlace(1, 1600.0, 0);
        AddPlace(1, 3000.0, 1);  // another stop
        const CProfileDataYrk pa = ContourProfile(200.0, 60.0, 1200.0);
        const CProfileDataYrk pb = ContourProfile(300.0, 45.0, 1500.0);
        CTeilabschnitt* sa = Occupy(*a, Bg("BGA", &pa));
        CTeilabschnitt* sb = Occupy(*b, Bg("BGB", &pb));
        sa->m_dLaenge = 1400.0;
        sb->m_dLaenge = 900.0;
        sa->m_Sammelliste1 = {1.0};
        sb->m_Sammelliste1 = {2.0};
        a->m_dBelegtXMin = 700.0;
        a->m_dBelegtXMax = 1500.0;
        b->m_dBelegtXMin = 1300.0;
        b->m_dBelegtXMax = 2200.0;
        entryA = AddEntry(*sa->GetBgDaten());
        auto region = std::make_unique<CBasisStoerbereich>();
        region->m_PunktOben = CVektor(5.0, 5.0, 5.0);
        entryA->StoerbereichHinzufuegen(std::move(region));
        AddEntry(*sb->GetBgDaten());
        sb->GetBgDaten()->m_UebernahmeWerte = {1.0, 2.0, 3.0, 4.0};
        target.SetBasePosition(CVektor(100.0, 0.0, 0.0));
    }

    CMagazinplatz_Krv* a = nullptr;
    CMagazinplatz_Krv* b = nullptr;
    CBasisEintrag* entryA = nullptr;
    CMagazinplatz_Krv target;
};

TEST_F(CombinedPartTest, GathersThePartsOfTheStop)
{
    ASSERT_TRUE(CMagazinplatz::CombineStopParts(machine_.m_Magazinplaetze, b, &target, false, &machine_));
    const CTeilabschnitt* section = target.GetTeilabschnitt();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->m_strInfo, "Combined BG from front and back");
    const CBgDaten* bg = section->GetBgDaten();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->GetName(), "OrgBG");
    EXPECT_EQ(bg->m_UebernahmeWerte[3], 4.0);
    ASSERT_EQ(bg->m_BasisEintraege.GetSize(), 2);

    // A's entry: shifted by 1000 - T.x (T starts at A's record position) and
    // bound to A's place; B's entry bound to B's.
    const CBasisEintrag* gatheredA = bg->m_BasisEintraege[0];
    EXPECT_DOUBLE_EQ(gatheredA->GetPosition().x, 1000.0 - 1000.0);
    EXPECT_EQ(gatheredA->GetBearbeitungseinheit(), a->m_nPlatzNr);
    EXPECT_TRUE(gatheredA->GetStoerbereiche().empty());
    EXPECT_EQ(gatheredA->GetBgDaten(), bg);
    EXPECT_EQ(bg->m_BasisEintraege[1]->GetBearbeitungseinheit(), b->m_nPlatzNr);
    EXPECT_EQ(bg->m_BasisEintraege[1]->GetPosition().x, 1600.0 - 1000.0);
    EXPECT_EQ(gatheredA->m_pNachfolger, bg->m_BasisEintraege[1]);
    // The places keep their own entries.
    EXPECT_EQ(a->GetTeilabschnitt()->GetBgDaten()->m_BasisEintraege[0], entryA);
    EXPECT_DOUBLE_EQ(entryA->GetPosition().x, 0.0);

    EXPECT_DOUBLE_EQ(target.m_dBelegtXMin, 700.0);
    EXPECT_DOUBLE_EQ(target.m_dBelegtXMax, 2200.0);
    EXPECT_DOUBLE_EQ(section->GetLaenge(), 1400.0);
    EXPECT_EQ(bg->m_Kopfdaten.m_strProfillaenge, "1400.0");
    EXPECT_EQ(section->m_Sammelliste1, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(target.m_Position, b->m_Position);
    EXPECT_EQ(bg->m_nPlatzNr, b->m_nPlatzNr);
    EXPECT_TRUE(target.IsOccupied());

    // The combined profile starts as a copy of B's (the source's).
    const CProfilDaten* profile = bg->GetProfil();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetRuntimeClass(), RUNTIME_CLASS(CProfileDataYrk));
    const PROFIL_KENNDATEN_BASIS& k = profile->m_Kenndaten;
    EXPECT_DOUBLE_EQ(k.m_dProfilLaenge, 300.0);  // greatest width of the stop
    CVektorArray contour;
    profile->GetKollisionskurve(contour);
    ASSERT_EQ(contour.GetSize(), 4);
    EXPECT_DOUBLE_EQ(contour[2].z, 60.0);  // the higher third point (A's)
    EXPECT_DOUBLE_EQ(k.m_KollisionskurveMax.z, 60.0);
    EXPECT_DOUBLE_EQ(k.m_dMaxSpannbockabstand, 1200.0);  // the smaller gap (A's)
    // The source's own profile is left as it was.
    EXPECT_DOUBLE_EQ(b->GetTeilabschnitt()->GetBgDaten()->GetProfil()->m_Kenndaten.m_KollisionskurveMax.z, 45.0);
}

TEST_F(CombinedPartTest, FlagSetLeavesTheTargetUnchanged)
{
    EXPECT_FALSE(CMagazinplatz::CombineStopParts(machine_.m_Magazinplaetze, b, &target, true, &machine_));
    EXPECT_EQ(target.m_pTeilabschnitt, nullptr);
    EXPECT_FALSE(target.IsOccupied());
}

TEST_F(CombinedPartTest, ThroughTheMachineAndWithTheSourceOnTheStop)
{
    // The source lies on the stop itself: its part is gathered once.
    ASSERT_TRUE(machine_.PlaceListOperation(b, &target, false));
    EXPECT_EQ(target.GetTeilabschnitt()->GetBgDaten()->m_BasisEintraege.GetSize(), 2);
}

// A profile class that lists no contour points cannot be combined.
TEST_F(CombinedPartTest, AProfileWithoutContourPointsFails)
{
    CProfilDaten plain;
    plain.m_strName = "4711.01";
    b->GetTeilabschnitt()->GetBgDaten()->m_Profil.SetProfil(&plain);
    EXPECT_FALSE(CMagazinplatz::CombineStopParts(machine_.m_Magazinplaetze, b, &target, false, &machine_));
}

TEST_F(CombinedPartTest, ASourceWithoutPartFails)
{
    CMagazinplatz_Krv empty;
    empty.m_nAnschlagIndex = 0;
    EXPECT_FALSE(CMagazinplatz::CombineStopParts(machine_.m_Magazinplaetze, &empty, &target, false, &machine_));
    empty.m_nAnschlagIndex = 5;  // no place on that stop
    EXPECT_FALSE(CMagazinplatz::CombineStopParts(machine_.m_Magazinplaetze, &empty, &target, false, &machine_));
}

}  // namespace
