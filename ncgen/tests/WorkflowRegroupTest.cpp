// Regrouping rarely used tool places: all or nothing per place.

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "ncgen/Workflow.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

class RegroupToolPlaces : public nctest::NcHostTest {
protected:
    void SetUp() override
    {
        NcHostTest::SetUp();
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        access_->m_pSaveMachine = proxy_.get();
        machineData_.m_nWzTestgrenze = 5;
        machineData_.m_fMaxWzRadiusReduktion = 50.0;
        for (CBasisEintrag* e : {&a_, &b_}) {
            e->m_nMaschinenTyp = 8;
            e->m_ToolData.m_AssignedPlace = Place(3);
        }
    }
    void TearDown() override
    {
        access_->m_pSaveMachine = nullptr;
        NcHostTest::TearDown();
    }
    // Tools of radius r on the given places (the stock's only tools).
    void Tools(std::initializer_list<std::pair<int, double>> places)
    {
        std::vector<CToolData> tools;
        for (auto [nr, radius] : places) {
            CToolData tool;
            tool.m_ToolPlace = Place(nr);
            tool.m_ToolPlace.m_bLeer = false;
            tool.m_nWzTyp = 1;
            tool.m_dRadius1 = radius;
            tool.m_nIdentNr = nr;
            tools.push_back(tool);
        }
        machine_.GetToolStockManager()->m_StockList[0]->SetAllToolData(tools);
        RefreshProxy();
    }
    // The proxy answers tool lookups from the stock as it was when it was
    // made: a new one sees the changed stock.
    void RefreshProxy()
    {
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        access_->m_pSaveMachine = proxy_.get();
    }
    std::unique_ptr<CSaveMachine> proxy_;
    CBasisEintrag a_, b_;
};

// A re-evaluation that takes the first permitted place, refuses the entries
// named "REFUSE", and records the permitted places it was given.
class ScriptedWorkflow : public CWorkflow {
public:
    std::unique_ptr<CBasisEintrag> ReevaluateEntry(const CBasisEintrag& copy) const override
    {
        permitted[copy.GetID()] = copy.m_ErlaubtePlaetze;
        if (copy.GetID() == "REFUSE" || copy.m_ErlaubtePlaetze.empty())
            return nullptr;
        auto result = std::make_unique<CBasisEintrag>(copy);
        result->m_ToolData.m_AssignedPlace = *copy.m_ErlaubtePlaetze.begin();
        result->m_pKopieQuelle = nullptr;  // the evaluation makes a new entry
        result->SetStatus(0);
        return result;
    }
    mutable std::map<std::string, std::set<CToolPlace>> permitted;
};

}  // namespace

// An entry that cannot be evaluated again (it has no base-element script)
// keeps its tool place, and so does every entry of its place.
TEST_F(RegroupToolPlaces, APlaceWhoseEntriesCannotMoveKeepsThemAll)
{
    b_.m_ToolData.m_AssignedPlace = Place(5);
    CToolData other;
    other.m_ToolPlace = Place(5);
    other.m_ToolPlace.m_bLeer = false;
    other.m_nWzTyp = 1;
    other.m_dRadius1 = 8.0;
    other.m_nIdentNr = 2;
    CToolData first;
    ASSERT_TRUE(machine_.GetToolData(Place(3), first));
    machine_.GetToolStockManager()->m_StockList[0]->SetAllToolData({first, other});
    RefreshProxy();

    EntryList entries = {&a_, &b_};
    CWorkflow workflow;
    EXPECT_TRUE(workflow.RegroupToolPlaces(entries, {}));
    EXPECT_EQ(a_.GetWerkzeugplatz(), Place(3));
    EXPECT_EQ(b_.GetWerkzeugplatz(), Place(5));
    EXPECT_EQ(entries, (EntryList{&a_, &b_}));

    // Without machine data nothing is selected at all.
    access_->m_pMachineData = nullptr;
    EXPECT_TRUE(workflow.RegroupToolPlaces(entries, {}));
    EXPECT_EQ(b_.GetWerkzeugplatz(), Place(5));
    access_->m_pMachineData = &machineData_;
}

// Test limit 3: place 5 (three entries) is not rarely used. Place 3 (radius 8)
// is taken first: only places of radius >= 4 are permitted, so its entry
// moves to 5, not to 7 (radius 3). Place 7 then may use 5 only (3 is gone),
// but one of its entries is refused, so both of them stay.
TEST_F(RegroupToolPlaces, RarelyUsedPlacesMoveToPermittedPlacesAllOrNothing)
{
    machineData_.m_nWzTestgrenze = 3;
    Tools({{3, 8.0}, {5, 10.0}, {7, 3.0}});
    CBasisEintrag source;
    CBasisEintrag p, q, r, d, e;
    const std::pair<CBasisEintrag*, int> layout[] = {{&p, 5}, {&q, 5}, {&r, 5}, {&d, 7}, {&e, 7}};
    for (auto [entry, nr] : layout) {
        entry->m_nMaschinenTyp = 8;
        entry->m_ToolData.m_AssignedPlace = Place(nr);
    }
    a_.SetID("A");
    d.SetID("D");
    e.SetID("REFUSE");
    a_.m_pKopieQuelle = &source;

    EntryList entries = {&a_, &p, &q, &r, &d, &e};
    ScriptedWorkflow workflow;
    EXPECT_TRUE(workflow.RegroupToolPlaces(entries, {}));
    EXPECT_EQ(workflow.permitted["A"], (std::set<CToolPlace>{Place(5)}));
    EXPECT_EQ(workflow.permitted["D"], (std::set<CToolPlace>{Place(5)}));

    EXPECT_EQ(a_.GetWerkzeugplatz(), Place(5));
    EXPECT_EQ(a_.GetToolData().GetCheckedToolPlace(), Place(3));
    EXPECT_EQ(a_.m_pKopieQuelle, &source);  // the entry keeps its own source link
    EXPECT_EQ(a_.m_ErlaubtePlaetze, (std::set<CToolPlace>{Place(5)}));
    EXPECT_EQ(d.GetWerkzeugplatz(), Place(7));
    EXPECT_EQ(e.GetWerkzeugplatz(), Place(7));
    EXPECT_TRUE(d.m_ErlaubtePlaetze.empty());
    for (CBasisEintrag* unchanged : {&p, &q, &r})
        EXPECT_EQ(unchanged->GetWerkzeugplatz(), Place(5));
    EXPECT_EQ(entries, (EntryList{&a_, &p, &q, &r, &d, &e}));  // the list keeps its order
}
