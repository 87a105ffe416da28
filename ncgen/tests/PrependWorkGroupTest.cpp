// Putting the work of an earlier part's record in front of the work groups.

#include <gtest/gtest.h>

#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementBase.h"
#include "ncgen/VirtualNcChannel.h"
#include "ncgen/WorkflowData.h"
#include "ncgen/Workflow_Krv.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

// Holds one entry for each of two records, both on unit 0 and tool place 3. Records and plan
// elements refer to the entries by address, so the entries must outlive the data a test builds.
class PrependWorkGroup : public nctest::NcHostTest {
protected:
    void SetUp() override
    {
        NcHostTest::SetUp();
        // This proxy_ is the class's own member and hides the base's member of the same name. The
        // access object is switched over to it, while the base's proxy lives on until the base's
        // TearDown.
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        access_->m_pSaveMachine = proxy_.get();
        for (CBasisEintrag* e : {&earlier_, &entry_}) {
            e->SetBearbeitungseinheit(0);
            e->m_ToolData.m_AssignedPlace = Place(3);
        }
    }
    void TearDown() override
    {
        access_->m_pSaveMachine = nullptr;
        NcHostTest::TearDown();
    }

    // Only the second record gets blocks, at 400, 900, 1400 and so on. The fixture's clamps stand
    // at 500, 1000 and 1500, so a position taken from the machine instead of the record would
    // show.
    std::vector<CWorkflow_Krv::CWorkRecord> Records(std::size_t blocks)
    {
        std::vector<CWorkflow_Krv::CWorkRecord> records(2);
        records[0].m_Entries = {&earlier_};
        records[1].m_Entries = {&entry_};
        for (std::size_t k = 0; k < blocks; ++k) {
            CSpannbock block;
            block.m_dPosition = 400.0 + 500.0 * static_cast<double>(k);
            records[1].m_Blocks.push_back(block);
        }
        return records;
    }

    std::unique_ptr<CSaveMachine> proxy_;
    CBasisEintrag earlier_, entry_;
};

}  // namespace

TEST_F(PrependWorkGroup, PutsTheRecordsClampsAndEntriesFirst)
{
    CWorkflowData data;
    CElementLeereintrag_Krv marker;
    marker.m_nKanal = 1;
    // The marker occupies channel 1 beforehand, so finding it in group 1 later shows that a new
    // group went in front and was not merged with the old one.
    data.GetChannel(1)->AddElement(marker, nullptr, 0);
    CWorkflow_Krv workflow;
    ASSERT_TRUE(workflow.PrependWorkGroup(data, Records(3), 1));

    const CWorkGroup* clamps = data.GetChannel(1)->GetWorkGroup(0);
    ASSERT_EQ(clamps->GetSize(), 3);
    for (int k = 0; k < 3; ++k) {
        CElementSpanneinheit* e = nullptr;
        ASSERT_TRUE(clamps->GetAt(k)->GetElementSpanneinheit(e));
        EXPECT_EQ(e->m_nAuftrag, 1);
        EXPECT_EQ(e->m_Daten.at(0).m_nIndex, k);
        EXPECT_DOUBLE_EQ(e->m_Daten.at(0).m_dPosition, 400.0 + 500.0 * k);
    }
    EXPECT_EQ(data.GetChannel(1)->GetWorkGroup(1)->GetSize(), 1) << "the former first group moved down";
    const CWorkGroup* machining = data.GetChannel(3)->GetWorkGroup(0);
    // A size of one also shows that the entry of record 0, the earlier work, is not machined
    // again.
    ASSERT_EQ(machining->GetSize(), 1);
    CElementBasisEintrag* m = nullptr;
    ASSERT_TRUE(machining->GetAt(0)->GetElementBasisEintrag(m));
    EXPECT_EQ(m->m_pQuellEintrag, &entry_);
    // The real machine is not changed.
    EXPECT_DOUBLE_EQ(machine_.m_Spanneinheiten.GetAt(0)->m_dSpannposition, 500.0);
}

TEST_F(PrependWorkGroup, RefusesRecordsItCannotUse)
{
    // Records() returns two records, so -1 and 2 lie just outside the list. The block cases use
    // the valid index 1, which leaves the count as the reason for refusal: 2 is one too few, and 4
    // is one more than the fixture's three clamps.
    struct Case {
        const char* what;
        std::size_t blocks;
        int index;
    } cases[] = {
        {"index before the list", 3, -1},
        {"index after the list", 3, 2},
        {"fewer than three blocks", 2, 1},
        {"more blocks than the machine has clamps", 4, 1},
    };
    for (const Case& c : cases) {
        CWorkflowData data;
        CWorkflow_Krv workflow;
        EXPECT_FALSE(workflow.PrependWorkGroup(data, Records(c.blocks), c.index)) << c.what;
    }
}

// Without an earlier record the tool stock proposes the unit's tool (the
// first tool of stock 0), and the group's order starts with the entries of
// that tool; without a proposal the tool places' own order holds.
TEST_F(PrependWorkGroup, WithoutEarlierEntriesTheStockProposesTheTool)
{
    // The pass without a proposal must run first, because the other one adds stock 0 to the
    // machine and nothing removes it before the test ends.
    for (bool proposal : {false, true}) {
        SCOPED_TRACE(proposal);
        if (proposal) {
            auto stock = std::make_unique<CToolStock>();
            stock->Init(8, 0, 30, 0);
            CToolData tool;
            tool.m_ToolPlace = Place(6);
            // Place() fills in stock 1, so the number has to be changed to 0 here and for the
            // entries below.
            tool.m_ToolPlace.m_nStockNr = 0;
            tool.m_ToolPlace.m_bLeer = false;
            tool.m_nWzTyp = 1;
            tool.m_dRadius1 = 4.0;
            tool.m_nIdentNr = 6;
            tool.m_nFlags |= CToolData::kFlagDefined;
            stock->SetAllToolData({tool});
            machine_.GetToolStockManager()->m_StockList.push_back(std::move(stock));
        }
        CBasisEintrag low, high;
        for (auto [entry, nr] : {std::pair{&low, 2}, std::pair{&high, 6}}) {
            entry->SetBearbeitungseinheit(0);
            entry->m_nSeite = 1;
            entry->m_ToolData.m_AssignedPlace = Place(nr);
            entry->m_ToolData.m_AssignedPlace.m_nStockNr = 0;
        }
        std::vector<CWorkflow_Krv::CWorkRecord> records(1);
        records[0].m_Entries = {&low, &high};
        for (int k = 0; k < 3; ++k) {
            CSpannbock block;
            block.m_dPosition = 400.0 + 500.0 * k;
            records[0].m_Blocks.push_back(block);
        }
        CWorkflowData data;
        CWorkflow_Krv workflow;
        // Index 0 has no record in front of it, hence no earlier entries to take a tool from.
        ASSERT_TRUE(workflow.PrependWorkGroup(data, records, 0));
        const CWorkGroup* machining = data.GetChannel(3)->GetWorkGroup(0);
        ASSERT_EQ(machining->GetSize(), 2);
        CElementBasisEintrag* first = nullptr;
        ASSERT_TRUE(machining->GetAt(0)->GetElementBasisEintrag(first));
        // By place order, 2 comes before 6 and low leads. With the tool of place 6 proposed, high
        // leads although the record lists it second.
        EXPECT_EQ(first->m_pQuellEintrag, proposal ? &high : &low);
    }
}
