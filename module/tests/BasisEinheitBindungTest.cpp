// Binding an entry to a machining unit of the example machine, the unit's
// tool places, and taking over a tool of one of them.

#include "module/tests/BasisTestSupport.h"

#include <thread>
#include <utility>
#include <vector>

#include "collision/ContourSpindel.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"

namespace krvtest {
namespace {

class BasisEinheitBindung : public BasisFixture {
protected:
    static CSaveMachine* Proxy() { return manager_->GetSaveMachinePointer(8); }
    static CSaveMachine::ToolPlaceMap Plaetze(int unit)
    {
        CSaveMachine::ToolPlaceMap map;
        EXPECT_TRUE(Proxy()->GetStockToolMap(unit, map, 0));
        return map;
    }
};

TEST_F(BasisEinheitBindung, CandidateUnitDecidesTheBinding)
{
    CBasisEintrag e = Entry("B000019");
    ASSERT_TRUE(e.MaschinenHelferSetzen(0, false, 0));
    ASSERT_NE(e.GetSpindelkontur(), nullptr);
    const CUnitContour* gehalten = e.GetSpindelkontur();
    // The same unit again keeps the held contour.
    EXPECT_TRUE(e.MaschinenHelferSetzen(0, false, 0));
    EXPECT_EQ(e.GetSpindelkontur(), gehalten);
    // With unit 0 the kept candidate, unit 1 is refused and nothing changes.
    ASSERT_TRUE(e.KandidatMerken(0, 3));
    EXPECT_FALSE(e.MaschinenHelferSetzen(1, false, 0));
    EXPECT_EQ(e.GetBearbeitungseinheit(), 0);
    EXPECT_EQ(e.GetSpindelkontur(), gehalten);
}

// Entries bound to one unit read one copy of its contour; an entry that
// changes its contour, on whatever thread, changes its own copy only.
TEST_F(BasisEinheitBindung, EntriesShareTheUnitsContourUntilOneChangesIt)
{
    constexpr int kEntries = 6;
    std::vector<CBasisEintrag> entries(kEntries, Entry("B000019"));
    for (CBasisEintrag& e : entries)
        ASSERT_TRUE(e.MaschinenHelferSetzen(0, false, 0));
    const CUnitContour* shared = std::as_const(entries[0]).GetSpindelkontur();
    ASSERT_NE(shared, nullptr);
    const CVektor position = shared->GetPosition();
    for (const CBasisEintrag& e : entries)
        EXPECT_EQ(e.GetSpindelkontur(), shared);
    {
        // Odd entries change their contour, even ones read the shared one.
        std::vector<std::jthread> threads;
        for (int i = 0; i < kEntries; ++i)
            threads.emplace_back([&entries, &position, i] {
                CBasisEintrag& e = entries[static_cast<std::size_t>(i)];
                for (int round = 0; round < 200; ++round) {
                    if (i % 2 == 1)
                        e.GetSpindelkontur()->SetPosition(CVektor(i, round, 0));
                    else
                        EXPECT_EQ(std::as_const(e).GetSpindelkontur()->GetPosition(), position);
                }
            });
    }
    for (int i = 0; i < kEntries; ++i) {
        const CBasisEintrag& e = entries[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.GetSpindelkontur() == shared, i % 2 == 0);
        EXPECT_EQ(e.GetSpindelkontur()->GetPosition(), i % 2 == 0 ? position : CVektor(i, 199, 0));
    }
    // A copy of a changed entry reads its source's contour; its own change
    // reaches neither the source nor the unit's copy.
    CBasisEintrag copy(entries[1]);
    copy.GetSpindelkontur()->SetPosition(CVektor(-5, 0, 0));
    EXPECT_EQ(std::as_const(entries[1]).GetSpindelkontur()->GetPosition(), CVektor(1, 199, 0));
    std::shared_ptr<CUnitContour> fromUnit;
    ASSERT_TRUE(Proxy()->GetSharedSpindleContour(fromUnit, 0));
    EXPECT_EQ(fromUnit.get(), shared);
    EXPECT_EQ(fromUnit->GetPosition(), position);
}

TEST_F(BasisEinheitBindung, PermittedPlacesRestrictTheUnitsPlaces)
{
    const CSaveMachine::ToolPlaceMap alle = Plaetze(0);
    ASSERT_FALSE(alle.empty());
    CBasisEintrag e = Entry("B000019");
    e.m_nBearbeitungseinheit = 0;
    ASSERT_TRUE(e.WerkzeugplatzListeAktualisieren(0));
    EXPECT_EQ(e.GetToolData().m_CandidateMap.size(), alle.size());

    // Two permitted places of which only one is in the unit's stock.
    CToolPlace fremd = alle.begin()->first;
    fremd.m_nPlatzNr = 9999;
    e.m_ErlaubtePlaetze = {alle.begin()->first, fremd};
    ASSERT_TRUE(e.WerkzeugplatzListeAktualisieren(0));
    ASSERT_EQ(e.GetToolData().m_CandidateMap.size(), 1u);
    EXPECT_TRUE(e.GetToolData().m_CandidateMap.begin()->second);
}

// Entries of one unit with the same places share one place map; a change of
// one entry's map reaches no other, and other places make a map of their own.
TEST_F(BasisEinheitBindung, EntriesShareOnePlaceMapUntilOneChangesIt)
{
    const CSaveMachine::ToolPlaceMap alle = Plaetze(0);
    ASSERT_FALSE(alle.empty());
    const bool first = alle.begin()->second;
    std::vector<CBasisEintrag> entries(3, Entry("B000019"));
    for (CBasisEintrag& e : entries) {
        e.m_nBearbeitungseinheit = 0;
        ASSERT_TRUE(e.WerkzeugplatzListeAktualisieren(0));
    }
    const auto& shared = entries[0].GetToolData().m_CandidateMap;
    for (const CBasisEintrag& e : entries)
        EXPECT_TRUE(e.GetToolData().m_CandidateMap.SharesWith(shared));

    CBasisEintrag copy(entries[1]);
    copy.m_ToolData.m_CandidateMap.Write().begin()->second = !first;
    for (const CBasisEintrag& e : entries) {
        EXPECT_EQ(e.GetToolData().m_CandidateMap.begin()->second, first);
        EXPECT_EQ(e.GetToolData().m_CandidateMap.size(), alle.size());
    }
    entries[2].m_ErlaubtePlaetze = {alle.begin()->first};
    ASSERT_TRUE(entries[2].WerkzeugplatzListeAktualisieren(0));
    EXPECT_EQ(entries[2].GetToolData().m_CandidateMap.size(), 1u);
    EXPECT_EQ(entries[0].GetToolData().m_CandidateMap.size(), alle.size());
    EXPECT_TRUE(entries[0].GetToolData().m_CandidateMap.SharesWith(entries[1].GetToolData().m_CandidateMap));
}

TEST_F(BasisEinheitBindung, ToolTakeOverFillsTheToolTable)
{
    const CSaveMachine::ToolPlaceMap alle = Plaetze(0);
    ASSERT_FALSE(alle.empty());
    const CToolPlace platz = alle.begin()->first;
    CToolData tool;
    ASSERT_TRUE(Proxy()->GetToolData(platz, tool));

    CBasisEintrag e = Entry("B000019");
    CParameterArray w(24), g(40);
    e.m_Umgebung.Tabelle(ParameterTabellen::W) = &w;
    e.m_Umgebung.Tabelle(ParameterTabellen::G) = &g;
    double tiefe = 0.0;
    // Without a spindle contour the tool axis is unknown: no take-over.
    EXPECT_FALSE(e.WerkzeugUebernehmen(platz, tiefe));
    ASSERT_TRUE(e.MaschinenHelferSetzen(0, false, 0));
    ASSERT_TRUE(e.WerkzeugUebernehmen(platz, tiefe));
    EXPECT_EQ(e.GetWerkzeugplatz(), platz);
    EXPECT_DOUBLE_EQ(w[0].m_dWert, tool.m_dLaenge1);
    EXPECT_DOUBLE_EQ(w[5].m_dWert, tool.m_nWzTyp);
    EXPECT_DOUBLE_EQ(w[15].m_dWert, platz.m_nStockNr);
    const int spindel = e.GetSpindelkontur()->GetSpindelTyp();
    if (spindel == 8) {
        EXPECT_DOUBLE_EQ(w[22].m_dWert, 4.0);
    } else if (spindel < 9 || spindel > 11) {
        EXPECT_DOUBLE_EQ(w[22].m_dWert, 0.0);
    }

    // An unknown place: false, the assignment stays.
    CToolPlace fremd = platz;
    fremd.m_nPlatzNr = 9999;
    EXPECT_FALSE(e.WerkzeugUebernehmen(fremd, tiefe));
    EXPECT_EQ(e.GetWerkzeugplatz(), platz);
}

}  // namespace
}  // namespace krvtest
