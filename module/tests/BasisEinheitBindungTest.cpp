// Binding an entry to a machining unit of the example machine, the unit's
// tool places, and taking over a tool of one of them.

#include "module/tests/BasisTestSupport.h"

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
