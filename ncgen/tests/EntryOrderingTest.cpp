// Ordering of the machine entries of a work group: the comparison, the
// predecessor repair with deferred passes, the reversal of a block, and the
// link checks that must end on a cycle instead of hanging.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ErrorTable.h"
#include "macros/BasisEintrag.h"
#include "ncgen/Workflow.h"

namespace {

class Entries {
public:
    CBasisEintrag* Add(int tool, int side, double x, double y = 0.0, double z = 0.0, int stock = 1)
    {
        auto entry = std::make_unique<CBasisEintrag>();
        entry->GetToolData().m_AssignedPlace.m_nMaschine = 8;
        entry->GetToolData().m_AssignedPlace.m_nStockNr = stock;
        entry->GetToolData().m_AssignedPlace.m_nPlatzNr = tool;
        entry->GetToolData().m_AssignedPlace.m_nArt = CToolPlace::kArtMagazine;
        entry->m_nSeite = static_cast<short>(side);
        entry->m_Start = CVektor(x, y, z);
        entry->m_Ende = CVektor(x, y, z);
        owned_.push_back(std::move(entry));
        return owned_.back().get();
    }

private:
    std::vector<std::unique_ptr<CBasisEintrag>> owned_;
};

}  // namespace

TEST(EntryOrderingTest, ComparisonDecidesByTheFirstDifferingKey)
{
    Entries e;
    struct Case {
        const char* what;
        CBasisEintrag* first;
        CBasisEintrag* second;
    };
    CBasisEintrag* tableLow = e.Add(1, 1, 0.0);
    CBasisEintrag* tableHigh = e.Add(1, 1, 500.0);
    tableLow->m_nTischposition = 1;
    tableHigh->m_nTischposition = 2;
    const Case cases[] = {
        {"tool place ascending", e.Add(1, 3, 0.0), e.Add(2, 1, 900.0)},
        {"work side ascending", e.Add(1, 1, 0.0), e.Add(1, 2, 900.0)},
        {"table position ascending", tableLow, tableHigh},
        {"larger start X first", e.Add(1, 1, 900.0), e.Add(1, 1, 100.0)},
        {"side 1: larger Y first", e.Add(1, 1, 100.0, 50.0), e.Add(1, 1, 100.0, 10.0)},
        {"side 1: then smaller Z", e.Add(1, 1, 100.0, 10.0, 1.0), e.Add(1, 1, 100.0, 10.0, 5.0)},
        {"side 2: smaller Z first", e.Add(1, 2, 100.0, 90.0, 1.0), e.Add(1, 2, 100.0, 10.0, 5.0)},
        {"side 3: larger Y, then larger Z", e.Add(1, 3, 100.0, 10.0, 5.0), e.Add(1, 3, 100.0, 10.0, 1.0)},
        {"side 4: smaller Z, then larger Y", e.Add(1, 4, 100.0, 50.0, 1.0), e.Add(1, 4, 100.0, 10.0, 1.0)},
    };
    for (const Case& c : cases) {
        EXPECT_LT(CWorkflow::CompareEntries(*c.first, *c.second, -1), 0) << c.what;
        EXPECT_GT(CWorkflow::CompareEntries(*c.second, *c.first, -1), 0) << c.what;
    }
    // The current stock place goes before the tool place order.
    CBasisEintrag* otherStock = e.Add(1, 1, 0.0, 0.0, 0.0, 2);
    CBasisEintrag* current = e.Add(5, 1, 0.0, 0.0, 0.0, 7);
    const int stock = current->GetWerkzeugplatz().GetStockPlaceNr();
    EXPECT_LT(CWorkflow::CompareEntries(*current, *otherStock, stock), 0);
    EXPECT_EQ(CWorkflow::CompareEntries(*current, *current, stock), 0);
}

TEST(EntryOrderingTest, PredecessorLaterOnTheSameToolIsPulledForward)
{
    Entries e;
    CBasisEintrag* a = e.Add(1, 1, 900.0);
    CBasisEintrag* b = e.Add(1, 1, 500.0);
    CBasisEintrag* c = e.Add(1, 1, 100.0);
    a->m_pVorgaenger = c;  // c must come before a although it starts at a smaller X
    EntryList list{c, b, a};
    CWorkflow workflow;
    ASSERT_TRUE(workflow.SortEntries(-1, list, nullptr));
    EXPECT_EQ(list, (EntryList{c, a, b}));
    EXPECT_TRUE(workflow.CheckPredecessors(list, nullptr));
}

// An entry whose predecessor uses another tool is deferred to a later pass,
// which starts with the tool that ended the previous pass.
TEST(EntryOrderingTest, PredecessorOnAnotherToolDefersTheEntry)
{
    Entries e;
    CBasisEintrag* a = e.Add(1, 1, 900.0);
    CBasisEintrag* b = e.Add(1, 1, 500.0);
    CBasisEintrag* p = e.Add(2, 1, 700.0);
    CBasisEintrag* q = e.Add(2, 1, 100.0);
    a->m_pVorgaenger = p;
    EntryList list{q, p, b, a};
    CWorkflow workflow;
    ASSERT_TRUE(workflow.SortEntries(-1, list, nullptr));
    EXPECT_EQ(list, (EntryList{b, p, q, a}));
    EXPECT_TRUE(workflow.CheckPredecessors(list, nullptr));
}

// Each impossible link fails with its number: a cycle (also one over two
// tools, where every entry is deferred) as 11012, a predecessor missing or
// the entry itself as 11013.
TEST(EntryOrderingTest, ImpossibleLinksFailWithoutHanging)
{
    Entries e;
    CWorkflow workflow;
    {
        CBasisEintrag* self = e.Add(1, 1, 100.0);
        self->m_pVorgaenger = self;
        EntryList list{self};
        EXPECT_FALSE(workflow.SortEntries(-1, list, nullptr));
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrWorkflowLinkMissing);
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nGruppe, CWorkflow::kKindCycle);
        EntryList withNull{self, nullptr};
        workflow.m_FehlerInfo.Reset();
        EXPECT_FALSE(workflow.SortEntries(-1, withNull, nullptr));
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrWorkflowLinkMissing);
    }
    {
        CBasisEintrag* a = e.Add(1, 1, 900.0);
        CBasisEintrag* b = e.Add(1, 1, 100.0);
        a->m_pVorgaenger = b;
        b->m_pVorgaenger = a;
        EntryList list{a, b};
        EXPECT_FALSE(workflow.SortEntries(-1, list, nullptr));
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrWorkflowCycle);
    }
    {
        CBasisEintrag* a = e.Add(1, 1, 900.0);
        CBasisEintrag* b = e.Add(2, 1, 100.0);
        a->m_pVorgaenger = b;
        b->m_pVorgaenger = a;
        EntryList list{a, b};
        workflow.m_FehlerInfo.Reset();
        EXPECT_FALSE(workflow.SortEntries(-1, list, nullptr));
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrWorkflowCycle);
    }
    {
        // A predecessor in neither the list nor the done list.
        CBasisEintrag* a = e.Add(1, 1, 900.0);
        CBasisEintrag* missing = e.Add(1, 1, 100.0);
        a->m_pVorgaenger = missing;
        EntryList list{a};
        EntryList done;
        workflow.m_FehlerInfo.Reset();
        EXPECT_FALSE(workflow.SortEntries(-1, list, &done));
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrWorkflowLinkMissing);
        done.push_back(missing);
        EXPECT_TRUE(workflow.SortEntries(-1, list, &done));
    }
}

// The next block is machined backwards when its last entry starts nearer
// to where the block before it ends.
TEST(EntryOrderingTest, NextBlockIsReversedWhenItsEndIsNearer)
{
    Entries e;
    CBasisEintrag* t1 = e.Add(1, 1, 100.0);
    CBasisEintrag* t2a = e.Add(2, 1, 900.0);
    CBasisEintrag* t2b = e.Add(2, 1, 150.0);
    EntryList list{t2a, t1, t2b};
    CWorkflow workflow;
    ASSERT_TRUE(workflow.SortEntries(-1, list, nullptr));
    EXPECT_EQ(list, (EntryList{t1, t2b, t2a}));
}

TEST(EntryOrderingTest, PredecessorChecks)
{
    Entries e;
    CBasisEintrag* a = e.Add(1, 1, 100.0);
    CBasisEintrag* b = e.Add(1, 1, 200.0);
    b->m_pVorgaenger = a;
    CWorkflow workflow;
    EXPECT_TRUE(workflow.CheckPredecessors({a, b}, nullptr));
    EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 0);
    // A predecessor after its entry, or in neither list.
    for (const EntryList& list : {EntryList{b, a}, EntryList{b}}) {
        workflow.m_FehlerInfo.Reset();
        EXPECT_FALSE(workflow.CheckPredecessors(list, nullptr));
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrWorkflowLinkMissing);
    }
    const EntryList done{a};
    EXPECT_TRUE(workflow.CheckPredecessors({b}, &done));
}

TEST(EntryOrderingTest, LinkedEntriesAreCollectedAndCyclesEnd)
{
    Entries e;
    CBasisEintrag* a = e.Add(1, 1, 100.0);
    CBasisEintrag* b = e.Add(1, 1, 200.0);
    CBasisEintrag* c = e.Add(1, 1, 300.0);
    a->m_pNachfolger = b;
    b->m_pNachfolger = c;
    CWorkflow workflow;
    EntryList source{b, c};
    EntryList group{a};
    ASSERT_TRUE(workflow.CollectLinkedEntries(source, group, nullptr));
    EXPECT_EQ(group, (EntryList{a, b, c}));
    EXPECT_TRUE(source.empty());

    // A successor (b) in none of the lists.
    EntryList none;
    EntryList chain{a};
    EXPECT_FALSE(workflow.CollectLinkedEntries(none, chain, nullptr));
    EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrWorkflowLinkMissing);

    c->m_pNachfolger = a;  // a chain that returns to its start
    EntryList source2;
    EntryList group2{a, b, c};
    EXPECT_FALSE(workflow.CollectLinkedEntries(source2, group2, nullptr));
    EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrWorkflowCycle);
}
