// Combined part of one stop: the parts of the places on a stop gathered on a
// target place with new part machining data "OrgBG".

#include <gtest/gtest.h>

#include "jobs/tests/PlaceTestSupport.h"

using namespace placetest;

namespace {

CPartProfile ContourProfile(double width, double thirdZ, double further, int points = 4)
{
    CPartProfile p = Profile(width, 0.0, 80.0, 0.0, thirdZ);
    for (int i = 0; i < points; ++i)
        p.m_Kontur.Add(CVektor(0.0, 10.0 * i, i == 2 ? thirdZ : 0.0));
    p.m_dWeitererWert = further;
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
        const CPartProfile pa = ContourProfile(200.0, 60.0, 5.0);
        const CPartProfile pb = ContourProfile(300.0, 45.0, 8.0);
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
        entryA->m_bStoerbereich = true;
        entryA->m_StoerbereichMax = CVektor(5.0, 5.0, 5.0);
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
    EXPECT_FALSE(gatheredA->m_bStoerbereich);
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

    const CPartProfile* profile = bg->GetProfil();
    ASSERT_NE(profile, nullptr);
    EXPECT_DOUBLE_EQ(profile->m_dBreite, 300.0);        // greatest width of the stop
    EXPECT_DOUBLE_EQ(profile->m_Kontur[2].z, 60.0);     // the higher third point
    EXPECT_DOUBLE_EQ(profile->m_dMaxZ, 60.0);
    EXPECT_DOUBLE_EQ(profile->m_dWeitererWert, 5.0);    // the smaller value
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

TEST_F(CombinedPartTest, AContourOfTwoPointsFails)
{
    const CPartProfile flat = ContourProfile(300.0, 45.0, 8.0, 2);
    b->GetTeilabschnitt()->GetBgDaten()->SetProfil(&flat);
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
