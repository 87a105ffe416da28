/*
 * Checks turning and mirroring a BG, first through the static side and cut tables, then on a whole
 * BG, and finally when a BG is split by machining side. The fixture puts its own manager and
 * profile lookup in the global places and takes them out again afterwards. Both lookup functions
 * depend on one flag, so a test can make the turned profile unknown and check what a failed turn
 * leaves behind.
 */
#include <gtest/gtest.h>

#include "camdata/TwinCoordinateSystem.h"
#include "frame/GlobalMachineManager.h"
#include "frame/ManagerServices.h"
#include "jobs/BgDaten.h"
#include "jobs/tests/PlainProfileLookup.h"
#include "macros/ConvertMacro.h"

namespace {

// Shared by the tests of this program, so SetUp sets it back to true; otherwise a test that
// cleared it would make the next one fail.
bool g_Bekannt = true;

bool Holen(CGlobalMachineManager& m, const std::string& name, CProfilPointer& holder, int a, int typ)
{
    if (!g_Bekannt)
        return false;
    return jobtest::PlainProfile(m, name, holder, a, typ);
}

// The second entry point of the lookup service drops its last argument and takes the same route,
// so the flag governs both ways of finding a profile.
bool VomTypHolen(CGlobalMachineManager& m, const std::string& name, CProfilPointer& holder, int a, int typ, int)
{
    return Holen(m, name, holder, a, typ);
}

class BgDrehen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The former manager is kept and put back in TearDown, because the global pointer must not
        // outlive the fixture member it is set to.
        m_Previous = g_pGlobalMachineManager;
        g_pGlobalMachineManager = &m_Manager;
        krv::SetProfileLookupService({&Holen, &VomTypHolen});
        g_Bekannt = true;
        m_Bg.m_Kopfdaten.m_strProfiltyp = "4711.01";
        m_Bg.m_Kopfdaten.m_strProfillaenge = "1200.0";
        m_Bg.m_Kopfdaten.m_dWinkelAnfangAnsicht = 45.0;
        // Must follow the angles, since the cut string is worked out from them: 45 degrees at the
        // start gives a backslash and three bars.
        m_Bg.m_Kopfdaten.SchnittlageErmitteln();
        m_Bg.m_Kopfdaten.SetSeiteVorhanden(2, true);
        // The order fixes the positions the tests use: call 0 is on side 5, call 1 on side 2 and
        // call 2 on side 1.
        for (int seite : {5, 2, 1})
            m_Bg.MakroEintragHinzufuegen().m_MakroDaten.m_nSeite = seite;
        Aufruf(0).m_nDrehung = 1;
    }
    void TearDown() override
    {
        krv::SetProfileLookupService({});
        g_pGlobalMachineManager = m_Previous;
    }
    CGlobalMachineManager m_Manager;
    CGlobalMachineManager* m_Previous = nullptr;
    CMakroDaten& Aufruf(int i) { return m_Bg.m_MakroEintraege.GetAt(i)->m_MakroDaten; }
    // Being a member, this BG is constructed before SetUp installs the manager and destroyed after
    // TearDown has removed it.
    CBgDaten m_Bg{0};
};

}  // namespace

TEST(BgDrehenTabellen, SideTurnAndCutData)
{
    // Rows are the turns 1 to 3, columns the sides 1 to 4. Each quarter turn lowers the side by
    // one and wraps 1 round to 4, so three turns take side 1 through 4 and 3 to 2.
    const int erwartet[3][4] = {{4, 1, 2, 3}, {3, 4, 1, 2}, {2, 3, 4, 1}};
    for (int o = 1; o <= 3; ++o)
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(CBgDaten::SeiteDrehen(o, false, s), erwartet[o - 1][s - 1]) << o << " " << s;
    // Only sides 1 to 4 go round with a turn; the end sides 5 and 6 and the value 0 stay.
    for (int s : {0, 5, 6})
        EXPECT_EQ(CBgDaten::SeiteDrehen(2, false, s), s);
    // Mirroring alone swaps 2 with 4 and 5 with 6. It is applied before the turn.
    EXPECT_EQ(CBgDaten::SeiteDrehen(0, true, 2), 4);
    EXPECT_EQ(CBgDaten::SeiteDrehen(0, true, 5), 6);
    EXPECT_EQ(CBgDaten::SeiteDrehen(1, true, 6), 5);   // a swapped end side stays
    EXPECT_EQ(CBgDaten::SeiteDrehen(1, true, 2), 3);   // mirrored to 4, then turned
    EXPECT_EQ(CBgDaten::SeiteDrehen(4, false, 1), 1);  // no turn for other values

    CBgKopfdaten k;
    k.m_dWinkelAnfangAnsicht = 45.0;
    k.SchnittlageErmitteln();
    ASSERT_EQ(k.m_strSchnittlage, "\\|||");
    // One quarter turn moves the 45 degrees from the front view to the top view, and the front
    // view becomes a straight 90. The mark in the string moves from the first place to the second.
    CBgDaten::SchnittdatenDrehen(k, 1, false);
    EXPECT_DOUBLE_EQ(k.m_dWinkelAnfangAnsicht, 90.0);
    EXPECT_DOUBLE_EQ(k.m_dWinkelAnfangDraufsicht, 45.0);
    EXPECT_EQ(k.m_strSchnittlage, "|\\||");

    CBgKopfdaten m;
    m.m_dWinkelAnfangAnsicht = 60.0;
    m.m_dWinkelEndeDraufsicht = 100.0;
    m.m_strSchnittlage = "\\||\\";
    // Mirroring swaps start and end. The 60 of the front view moves over unchanged, while the top
    // view's 100 becomes 180 - 100 = 80. In the string the two halves change places, and the front
    // view mark, now third, flips to a forward slash.
    CBgDaten::SchnittdatenDrehen(m, 0, true);
    EXPECT_DOUBLE_EQ(m.m_dWinkelEndeAnsicht, 60.0);
    EXPECT_DOUBLE_EQ(m.m_dWinkelAnfangDraufsicht, 80.0);
    EXPECT_DOUBLE_EQ(m.m_dWinkelEndeDraufsicht, 90.0);
    EXPECT_EQ(m.m_strSchnittlage, "|\\/|");
}

TEST_F(BgDrehen, TurnsProfileCutDataAndCalls)
{
    ASSERT_TRUE(m_Bg.BgDrehen(1, false, krv::ReadMode::CallsOnly, false));
    // The position after the dot must change, but its new value is left open; only the profile
    // number in front of it is fixed.
    EXPECT_EQ(m_Bg.m_Kopfdaten.m_strProfiltyp.substr(0, 5), "4711.");
    EXPECT_NE(m_Bg.m_Kopfdaten.m_strProfiltyp, "4711.01");
    EXPECT_EQ(m_Bg.GetProfilDaten()->m_strName, m_Bg.m_Kopfdaten.m_strProfiltyp);
    // The profile is exchanged during the turn and must still carry the length from the header
    // text "1200.0".
    EXPECT_DOUBLE_EQ(m_Bg.GetProfilDaten()->m_Kenndaten.m_dProfilLaenge, 1200.0);
    EXPECT_EQ(m_Bg.m_Kopfdaten.m_strSchnittlage.substr(0, 2), "|\\");
    EXPECT_EQ(Aufruf(0).m_nSeite, 5);
    EXPECT_EQ(Aufruf(0).m_nDrehung, 2);  // side 5 turns its rotation by o
    EXPECT_EQ(Aufruf(1).m_nSeite, 1);
    EXPECT_EQ(Aufruf(2).m_nSeite, 4);
    // The flags for present sides follow the same table as the calls, so the one set for side 2 is
    // found at side 1.
    EXPECT_TRUE(m_Bg.m_Kopfdaten.IsSeiteVorhanden(1));
    EXPECT_FALSE(m_Bg.m_Kopfdaten.IsSeiteVorhanden(2));
}

TEST_F(BgDrehen, MirrorMovesStartCallsToTheEnd)
{
    // Without a turn, mirroring takes side 5 to 6 and side 2 to 4, and the end side call's
    // rotation goes from 1 to 3.
    ASSERT_TRUE(m_Bg.BgDrehen(0, true, krv::ReadMode::CallsOnly, false));
    EXPECT_EQ(Aufruf(0).m_nSeite, 6);
    EXPECT_EQ(Aufruf(0).m_nDrehung, 3);
    EXPECT_EQ(Aufruf(1).m_nSeite, 4);
}

TEST_F(BgDrehen, FailuresLeaveTheBgAsItWas)
{
    // Each failure is a message box (icon 48) with a number; only the
    // unknown profile has words of the host in it.
    CBgDaten ohnePunkt(0);
    // A profile name without a dot carries no position to turn, so the call fails whatever the
    // lookup would say.
    ohnePunkt.m_Kopfdaten.m_strProfiltyp = "4711";
    const krv::Outcome ohneLage = ohnePunkt.BgDrehen(1, false, krv::ReadMode::CallsOnly, false);
    ASSERT_FALSE(ohneLage);
    EXPECT_EQ(ohneLage.number(), krv::kErrNoFixPosition);
    EXPECT_EQ(ohneLage.told(), krv::Outcome::Told::AsBox);
    EXPECT_EQ(ohneLage.boxStyle(), 48u);
    EXPECT_TRUE(ohneLage.error().m_strMeldung.empty());

    g_Bekannt = false;
    const std::string schnitt = m_Bg.m_Kopfdaten.m_strSchnittlage;
    const krv::Outcome unbekannt = m_Bg.BgDrehen(1, false, krv::ReadMode::CallsOnly, false);
    ASSERT_FALSE(unbekannt);
    EXPECT_EQ(unbekannt.number(), krv::kErrTurnedProfileUnknown);
    EXPECT_EQ(unbekannt.told(), krv::Outcome::Told::AsBox);
    EXPECT_NE(unbekannt.error().m_strMeldung.find("4711.0"), std::string::npos) << unbekannt.error().m_strMeldung;
    // The lookup fails for the turned name, yet the header, the cut string and the calls all keep
    // their old values: call 2 is still on side 1, not on 4.
    EXPECT_EQ(m_Bg.m_Kopfdaten.m_strProfiltyp, "4711.01");
    EXPECT_EQ(m_Bg.m_Kopfdaten.m_strSchnittlage, schnitt);
    EXPECT_EQ(Aufruf(2).m_nSeite, 1);
}

namespace {

TEST_F(BgDrehen, ConvertedMacroMovesOntoThePlaneOfItsNewSide)
{
    // A converted macro worked from above ("oben"): one quarter turn puts it
    // on side 4; its system refers to that side's plane of the new position.
    auto makro = std::make_unique<CConvertMacro>(0);
    makro->GetMakroEintrag().m_MakroDaten.m_nSeite = 1;
    ASSERT_TRUE(m_Bg.AddConvertMacro(std::move(makro)));
    CConvertMacro* m = m_Bg.GetConvertMacro(0);
    // The list refers to the entry that lives inside the macro, so the call takes part in the turn
    // at position 3, after the fixture's three, while the macro still holds it.
    ASSERT_TRUE(m_Bg.m_MakroEintraege.EingebettetHinzufuegen(&m->GetMakroEintrag()));
    const int plain = m_Bg.m_MakroEintraege.GetSize() - 1;

    const krv::Outcome gedreht = m_Bg.BgDrehen(1, false, krv::ReadMode::CallsOnly, false);
    ASSERT_TRUE(gedreht) << gedreht.error().m_strMeldung;
    ASSERT_EQ(m_Bg.GetConvertMacroCount(), 1);
    // The macro is fetched again after the turn, so the checks do not rely on the earlier pointer
    // still being valid.
    const CConvertMacro* turned = m_Bg.GetConvertMacro(0);
    ASSERT_TRUE(m_Bg.m_MakroEintraege.IstEingebettet(plain));
    const CCoordinateSystem* ebene = turned->GetOriginCoordinateSystem().GetReferenceSystem();
    ASSERT_NE(ebene, nullptr);
    EXPECT_EQ(ebene->GetName(), GetWorkSideName(4));
    // The plane is one of the turned BG's own planes.
    bool eigene = false;
    // The name alone would also match a plane of some other BG, so the address is looked for among
    // this BG's own planes.
    for (int i = 0; i < m_Bg.m_ProgrammingPlanes.GetSize(); ++i)
        eigene = eigene || m_Bg.m_ProgrammingPlanes.GetAt(i) == ebene;
    EXPECT_TRUE(eigene);
    // The other calls turn as before.
    EXPECT_EQ(Aufruf(2).m_nSeite, 4);
}

}  // namespace

namespace {

TEST_F(BgDrehen, SplitByMachiningSideTurnsEachSideUp)
{
    // Calls on sides 5, 2 and 1: three parts, each with its own side's call;
    // the part of side 2 is turned a quarter so its call is worked from above.
    std::vector<std::unique_ptr<CBgDaten>> teile;
    ASSERT_TRUE(m_Bg.BearbeitungsseitenAufteilen(teile, krv::ReadMode::CallsOnly, false));
    ASSERT_EQ(teile.size(), 3u);
    // Parts come in ascending order of side, not in call order 5, 2, 1. Side 2 turned once becomes
    // 1, side 1 is already on top, and side 5 is not moved by a turn.
    const int erwartet[3] = {1, 1, 5};  // sides 1, 2 (turned up) and 5
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(teile[i]->m_MakroEintraege.GetSize(), 1) << i;
        EXPECT_EQ(teile[i]->m_MakroEintraege.GetAt(0)->m_MakroDaten.m_nSeite, erwartet[i]) << i;
    }
    EXPECT_EQ(teile[0]->m_Kopfdaten.m_strProfiltyp, "4711.01");
    EXPECT_NE(teile[1]->m_Kopfdaten.m_strProfiltyp, "4711.01");
    // The part itself is unchanged.
    EXPECT_EQ(m_Bg.m_MakroEintraege.GetSize(), 3);
    EXPECT_EQ(m_Bg.m_Kopfdaten.m_strProfiltyp, "4711.01");

    // A side whose turn fails (profile unknown) gives no parts.
    g_Bekannt = false;
    // The vector still holds the three parts of the first split, so finding it empty shows that a
    // failure also clears earlier results.
    const krv::Outcome aufgeteilt = m_Bg.BearbeitungsseitenAufteilen(teile, krv::ReadMode::CallsOnly, false);
    ASSERT_FALSE(aufgeteilt);
    EXPECT_EQ(aufgeteilt.number(), krv::kErrTurnedProfileUnknown);
    EXPECT_TRUE(teile.empty());
}

}  // namespace
