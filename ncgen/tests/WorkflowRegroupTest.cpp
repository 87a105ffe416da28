// Regrouping rarely used tool places: all or nothing per place.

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
    std::unique_ptr<CSaveMachine> proxy_;
    CBasisEintrag a_, b_;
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
