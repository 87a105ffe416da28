// Planning a part on a magazine place: free clamp positioning with its work
// groups, the states of the positioning job with their edge cases, and the
// failures that must reach the caller.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "camdata/MachiningSetting.h"
#include "collision/ContourSpindel.h"
#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "machine/MagazinePlaceMainData.h"

#include "macros/BasisStoerbereich.h"
#include "ncgen/ElementBase.h"
#include "ncgen/EntryClampRegions.h"
#include "ncgen/SpannbockPositionierung.h"
#include "ncgen/VirtualNcChannel.h"
#include "ncgen/WorkflowData.h"
#include "ncgen/Workflow_Krv.h"
#include "ncgen/tests/PlanTestSupport.h"

using namespace plantest;

namespace {

// Order-code-1 positions of work group g: clamp index -> position.
std::map<int, double> RangePositions(const CWorkflowData& data, int g)
{
    std::map<int, double> out;
    const CWorkGroup* group = data.GetChannel(CWorkflowData::kClampChannel)->GetWorkGroup(g);
    for (int i = 0; i < group->GetSize(); ++i) {
        CElementSpanneinheit* element = nullptr;
        if (group->GetAt(i)->GetElementSpanneinheit(element) && element->m_nAuftrag == 1)
            out[element->m_Daten.at(0).m_nIndex] = element->m_Daten.at(0).m_dPosition;
    }
    return out;
}

std::vector<const CBasisEintrag*> GroupEntries(const CWorkflowData& data, int g)
{
    std::vector<const CBasisEintrag*> out;
    const CWorkGroup* group = data.GetChannel(CWorkflowData::kMachiningChannel)->GetWorkGroup(g);
    for (int i = 0; i < group->GetSize(); ++i) {
        CElementBasisEintrag* element = nullptr;
        if (group->GetAt(i)->GetElementBasisEintrag(element))
            out.push_back(element->m_pQuellEintrag);
    }
    return out;
}

const CWorkflowData* DataOf(const CMagazinplatz& place)
{
    return dynamic_cast<const CWorkflowData*>(place.m_pWorkflowData.get());
}

}  // namespace

class WorkflowPlanTest : public PlanHostTest {};

// With no entry in their way the range first..last is spread evenly between
// the front clamp at X0 + P/6 and the rear clamp at X0 + L - X - P/6.
TEST_F(WorkflowPlanTest, FreeRangeIsSpreadEvenly)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    AddEntry(Part(place), 2950.0, 2960.0);
    CWorkflow_Krv workflow;
    std::string message;
    ASSERT_TRUE(workflow.ComputeWorkflow(place, false, message)) << workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    const CWorkflowData* data = DataOf(place);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_bGueltig, 1);
    // P = 0.667 x 1200 = 800.4; R = 5 clamps from 2 to 6.
    const std::map<int, double> positions = RangePositions(*data, 0);
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_NEAR(positions.at(2), 500.0 + 800.4 / 6.0, 1e-9);
    EXPECT_NEAR(positions.at(6), 3000.0 - 80.0 - 800.4 / 6.0, 1e-9);
    const double s0 = 80.0 + positions.at(2);
    const double J = (positions.at(6) - s0 - 3 * 80.0) / 4.0;
    EXPECT_NEAR(positions.at(3), s0 + J, 1e-9);
    EXPECT_NEAR(positions.at(4), s0 + 2 * J + 80.0, 1e-9);
    EXPECT_NEAR(positions.at(5), s0 + 3 * J + 160.0, 1e-9);
    // The place records the clamps it uses.
    for (int k = 2; k <= 6; ++k)
        EXPECT_TRUE(place.HasKey(k));
    EXPECT_FALSE(place.HasKey(0));
}

// A machining over the front clamp's target pushes the clamp behind it.
TEST_F(WorkflowPlanTest, FrontClampLeavesTheRegionOfAnEntry)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    CBasisEintrag* entry = AddEntry(Part(place), 600.0, 700.0);
    CWorkflow_Krv workflow;
    std::string message;
    ASSERT_TRUE(workflow.ComputeWorkflow(place, false, message));
    const CWorkflowData* data = DataOf(place);
    const std::map<int, double> positions = RangePositions(*data, 0);
    // The region covers the target 633.4; the interval behind it starts at
    // hi + V = 710.
    EXPECT_NEAR(positions.at(2), 710.0, 1e-9);
    EXPECT_EQ(GroupEntries(*data, 0), std::vector<const CBasisEintrag*>{entry});
    EXPECT_TRUE(GroupEntries(*data, 1).empty());
}

// An entry over the front clamp's whole range in every work group has no
// plan: the positioning goes round its groups and fallbacks, ends within its
// bound with an error, and the caller gets false.
TEST_F(WorkflowPlanTest, PartWithoutAnyPlanEndsWithAnError)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    AddEntry(Part(place), 480.0, 900.0);
    CWorkflow_Krv workflow;
    std::string message;
    EXPECT_FALSE(workflow.ComputeWorkflow(place, false, message));
    EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11008);
    EXPECT_EQ(place.m_pWorkflowData, nullptr);
}

// A machining over the whole room of the front clamp: the error names the
// part and the machining, and the clamp positions it blocks.
TEST_F(WorkflowPlanTest, ErrorOfAPartWithoutPlanNamesTheBlockingMachining)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    CBasisEintrag* entry = AddEntry(Part(place), 480.0, 900.0);
    entry->SetID("BGE00007.01.2.1", -1, nullptr);
    CWorkflow_Krv workflow;
    std::string message;
    EXPECT_FALSE(workflow.ComputeWorkflow(place, false, message));
    const CFehlerDaten& error = workflow.m_FehlerInfo.m_FehlerDaten;
    EXPECT_EQ(error.m_nFehlerNr, 11008);
    const std::string& text = error.m_strText2;
    EXPECT_EQ(text.rfind("part " + Part(place).GetName() + " at X 500.0 to 3000.0 cannot be clamped: ", 0), 0u) << text;
    EXPECT_NE(text.find("machining BGE00007.01.2.1 (it blocks clamp positions X "), std::string::npos) << text;
    EXPECT_NE(text.find("no room for clamp "), std::string::npos) << text;
}

// A part too short for two clamps: the front clamp stands at X0 + M + V =
// 540 at the least, the rear clamp at L + X0 - X - V - M = 580 at most, and
// two clamps need X + 2V = 100 between them. The error says so in words.
TEST_F(WorkflowPlanTest, PartTooShortForTwoClampsIsRefusedWithTheReason)
{
    CMagazinplatz& place = AddPlace(500.0, 200.0);
    CWorkflow_Krv workflow;
    std::string message;
    EXPECT_FALSE(workflow.ComputeWorkflow(place, false, message));
    const CFehlerDaten& error = workflow.m_FehlerInfo.m_FehlerDaten;
    EXPECT_EQ(error.m_nFehlerNr, 11008);
    EXPECT_EQ(error.m_nGruppe, 38);
    const std::string& text = error.m_strText2;
    EXPECT_EQ(text.rfind("part " + Part(place).GetName() + " at X 500.0 to 700.0 cannot be clamped: ", 0), 0u) << text;
    EXPECT_NE(text.find("cannot hold the part's rear end"), std::string::npos) << text;
    EXPECT_EQ(place.m_pWorkflowData, nullptr);
}

// A positioning error is carried to the caller as an error record, also for
// a part planned alone; nothing is posted from inside the planning and the
// place keeps no workflow data.
TEST_F(WorkflowPlanTest, PositioningErrorIsCarriedToTheCallerAndFails)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    place.m_ArrayZugehoerigeSpannboecke = {7};  // one clamp cannot hold the part
    CWorkflow_Krv workflow;
    std::string message;
    for (bool single : {false, true}) {
        window_.Clear();
        EXPECT_FALSE(workflow.ComputeWorkflow(place, single, message));
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11004);
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 38);
        // The record names the part and says why.
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_strText2,
                  "part " + Part(place).GetName() +
                      " at X 500.0 to 3000.0 cannot be clamped: the clamps assigned to magazine place 1 from clamp 8 "
                      "on leave no second clamp under the part (up to X 3300.0)");
        EXPECT_EQ(window_.Count(), 0u);
        EXPECT_EQ(place.m_pWorkflowData, nullptr);
    }
}

// Each way a plan fails carries its number and words to the caller without a
// post from inside; the caller's report tells the host in the failure's way.
TEST_F(WorkflowPlanTest, FailuresArriveAtTheCallerWithTheirNumberAndWords)
{
    using Told = krv::Outcome::Told;
    struct Case {
        const char* name;
        std::function<void(CMagazinplatz&)> spoil;
        int number;
        Told told;
        std::string words;     // a part of the failure's words
        std::size_t reported;  // messages the caller's report posts
    };
    const std::vector<Case> cases = {
        {"positioning error", [](CMagazinplatz& place) { place.m_ArrayZugehoerigeSpannboecke = {7}; }, 11004,
         Told::AsRecord, "cannot be clamped", 1},
        {"place with a single clamp",
         [this](CMagazinplatz&) {
             CMagazinePlaceMainData single;
             single.m_ArrayZugehoerigeSpannboecke = {3};
             machineData_->m_MagazinePlaceMainDataArray.push_back(single);
         },
         krv::kErrPlanPlaceClamps, Told::AsBox, "", 1},
        {"place without a part", [](CMagazinplatz& place) { place.m_pTeilabschnitt.reset(); }, krv::kErrPlanNoPartData,
         Told::ByCaller, "magazine place 1", 0},
        // The entries of a work group that cannot be ordered: the failure
        // names why, where it once arrived without a number.
        {"entry that is its own predecessor",
         [this](CMagazinplatz& place) {
             CBasisEintrag* entry = AddEntry(Part(place), 1500.0, 1510.0);
             entry->m_pVorgaenger = entry;
         },
         krv::kErrWorkflowLinkMissing, Told::AsRecord, "", 1},
        {"entries that wait for each other on two tools",
         [this](CMagazinplatz& place) {
             CBasisEintrag* a = AddEntry(Part(place), 1500.0, 1510.0, 1);
             CBasisEintrag* b = AddEntry(Part(place), 1600.0, 1610.0, 2);
             a->m_pVorgaenger = b;
             b->m_pVorgaenger = a;
         },
         krv::kErrWorkflowCycle, Told::AsRecord, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CMagazinplatz& place = AddPlace(500.0, 2500.0);
        c.spoil(place);
        CWorkflow_Krv workflow;
        std::string message;
        window_.Clear();
        EXPECT_FALSE(workflow.ComputeWorkflow(place, false, message));
        EXPECT_EQ(window_.Count(), 0u);
        const krv::Outcome& failure = workflow.Failure();
        ASSERT_FALSE(failure.ok());
        EXPECT_EQ(failure.number(), c.number);
        EXPECT_EQ(failure.told(), c.told);
        const CFehlerDaten& record = failure.error();
        EXPECT_EQ(record.m_nGruppe, krv::FindError(c.number)->kind);
        const std::string words = record.m_strMeldung + record.m_strText1 + record.m_strText2;
        // A failure without words of its own is told by its number's text.
        EXPECT_TRUE(!words.empty() || c.words.empty());
        EXPECT_NE(words.find(c.words), std::string::npos) << words;
        krv::Report(failure);
        EXPECT_EQ(window_.Count(), c.reported);
        EXPECT_EQ(window_.CountOf(kFehlerMeldungMessage), c.told == Told::AsRecord ? 1u : 0u);
    }
}

// A work group that cannot be built says which and why, in the answer and in
// the workflow's record, and its entries do not count as done.
TEST_F(WorkflowPlanTest, AWorkGroupThatCannotBeBuiltNamesItsCause)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    CBasisEintrag* entry = AddEntry(Part(place), 1500.0, 1510.0);
    entry->SetID("E3.1");
    CBasisEintrag* own = AddEntry(Part(place), 1600.0, 1610.0);
    own->m_pVorgaenger = own;
    using Build = std::function<krv::Outcome(CWorkflow_Krv&, CWorkflowData&, CSpannbockPositionierung&, EntryList&)>;
    struct Case {
        const char* what;
        Build build;
        krv::ErrorNumber number;
        const char* words;
    };
    const std::vector<Case> cases = {
        {"a clamp group beyond the job's groups",
         [this](CWorkflow_Krv& w, CWorkflowData& data, CSpannbockPositionierung& job, EntryList&) {
             return w.BuildClampChannelGroup(*machine_, data, CSpannbockPositionierung::kGroups, job);
         },
         krv::kErrWorkflowClampMoveNotBuilt, "work group 101 does not exist"},
        {"a machining group beyond the channel's groups",
         [this, entry](CWorkflow_Krv& w, CWorkflowData& data, CSpannbockPositionierung&, EntryList& done) {
             return w.BuildMachiningChannelGroup(data, *machine_, CVirtualNcChannel::kMaxWorkGroups, {entry}, done,
                                                 false);
         },
         krv::kErrWorkflowEntryNotBuilt, "machining entry \"E3.1\" of work group 101"},
        {"an entry that is its own predecessor",
         [this, entry, own](CWorkflow_Krv& w, CWorkflowData& data, CSpannbockPositionierung&, EntryList& done) {
             return w.BuildMachiningChannelGroup(data, *machine_, 0, {entry, own}, done, true);
         },
         krv::kErrWorkflowLinkMissing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWorkflow_Krv workflow;
        CWorkflowData data;
        CSpannbockPositionierung job;
        EntryList done;
        const krv::Outcome built = c.build(workflow, data, job, done);
        ASSERT_FALSE(built.ok());
        EXPECT_EQ(built.number(), c.number);
        EXPECT_EQ(built.error().m_nGruppe, krv::FindError(c.number)->kind);
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, c.number);
        EXPECT_NE(built.error().m_strText1.find(c.words), std::string::npos) << built.error().m_strText1;
        EXPECT_TRUE(done.empty());
    }
}

// A place without a part is refused with a named number that names the
// place, and without a post: the caller reports it.
TEST_F(WorkflowPlanTest, PlaceWithoutAPartIsRefusedWithANamedNumber)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    place.m_pTeilabschnitt.reset();
    CWorkflow_Krv workflow;
    std::string message;
    window_.Clear();
    EXPECT_FALSE(workflow.ComputeWorkflow(place, false, message));
    const CFehlerDaten& error = workflow.m_FehlerInfo.m_FehlerDaten;
    EXPECT_EQ(error.m_nFehlerNr, krv::kErrPlanNoPartData);
    EXPECT_EQ(error.m_strText2, "magazine place 1");
    EXPECT_EQ(window_.CountOf(kFehlerMeldungMessage), 0u);
}

// Machine data whose X range is empty are refused before any division.
TEST_F(WorkflowPlanTest, EmptyXRangeIsRefused)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    machineData_->m_AxisBoundariesArray.front().m_X_Max_Pos = 0.0;
    CWorkflow_Krv workflow;
    std::string message;
    EXPECT_FALSE(workflow.ComputeWorkflow(place, true, message));
    EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11004);
}

// The second part's job takes the lower and upper limits that the first
// part's clamp actions 16 and 17 put on shared clamps.
TEST_F(WorkflowPlanTest, OtherPlacesLimitsBecomeBoundaries)
{
    CMagazinplatz& first = AddPlace(500.0, 1200.0);
    CMagazinplatz& second = AddPlace(2200.0, 1200.0);
    AddEntry(Part(first), 1690.0, 1695.0);
    CWorkflow_Krv workflow;
    std::string message;
    ASSERT_TRUE(workflow.ComputeWorkflow(first, false, message));
    const CWorkflowData* data = DataOf(first);
    // The limits of the first part in its clamp channel.
    std::map<int, std::pair<int, double>> limits;  // clamp -> (code, position)
    const CWorkGroup* group = data->GetChannel(CWorkflowData::kClampChannel)->GetWorkGroup(0);
    for (int i = 0; i < group->GetSize(); ++i) {
        CElementSpanneinheit* element = nullptr;
        if (group->GetAt(i)->GetElementSpanneinheit(element) && element->m_nAuftrag == 16)
            limits[element->m_Daten[0].m_nIndex] = {16, element->m_Daten[0].m_dPosition};
    }
    ASSERT_FALSE(limits.empty());

    CSpannbockPositionierung job;
    CEntryMachineRegions regions(machine_.get());
    job.m_pRegions = &regions;
    ASSERT_TRUE(workflow.InitPositionierung(job, second, *machine_, *machineData_, machine_.get()))
        << job.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    for (const auto& [clamp, limit] : limits) {
        CSpannbockBereichsGrenze boundary(Part(first).GetName(), 0, 0.0);
        EXPECT_TRUE(job.m_ReferenceClampLists[0][static_cast<std::size_t>(clamp)].ContainsMinGrenze(boundary)) << clamp;
        EXPECT_DOUBLE_EQ(boundary.m_dPosition, limit.second);
    }
}

// ---------------------------------------------------------------------------
// States of the positioning job.

class PositioningStateTest : public PlanHostTest {
protected:
    // A prepared job for a part at 500 of length 2500.
    void Prepare()
    {
        place_ = &AddPlace(500.0, 2500.0);
        regions_.SetMachine(machine_.get());
        job_.m_pRegions = &regions_;
        ASSERT_TRUE(workflow_.InitPositionierung(job_, *place_, *machine_, *machineData_, nullptr));
    }

    CWorkflow_Krv workflow_;
    CEntryMachineRegions regions_;
    CSpannbockPositionierung job_;
    CMagazinplatz* place_ = nullptr;
};

TEST_F(PositioningStateTest, PreparationFindsTheSearchIndexes)
{
    Prepare();
    EXPECT_EQ(job_.m_nFirstReachable, 0);
    EXPECT_EQ(job_.m_nLastReachable, 7);
    EXPECT_EQ(job_.m_nFirstAssigned, 0);
    EXPECT_EQ(job_.m_nLastAssigned, 7);
    EXPECT_EQ(job_.m_nFrontZoneEnd, 6);
    EXPECT_EQ(job_.m_nRearZoneStart, 1);
    EXPECT_EQ(job_.m_nClampsRequired, 5);
    EXPECT_EQ(job_.m_nFirstClamp, 3);
    EXPECT_EQ(job_.m_nLastClamp, 7);
    EXPECT_EQ(job_.m_nWorkGroupCount, 3);
}

// A start that no state function takes fails with a number that says the
// clamps were not positioned, also a job that starts failed; a job that
// failed with its own number keeps it.
TEST_F(PositioningStateTest, StartInStateZeroOrSixFails)
{
    Prepare();
    for (int16_t start : {int16_t{0}, int16_t{6}, int16_t{42}, int16_t{CSpannbockPositionierung::kFailed}}) {
        job_.m_FehlerInfo.Reset();
        job_.m_nState = start;
        const krv::Outcome run = job_.Run();
        ASSERT_FALSE(run.ok()) << start;
        EXPECT_EQ(job_.m_nState, CSpannbockPositionierung::kFailed);
        EXPECT_EQ(run.number(), krv::kErrClampsNotPositioned) << start;
        EXPECT_EQ(run.error().m_nGruppe, 38) << start;
        EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrClampsNotPositioned) << start;
    }
    job_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrClampNoRearClamp;
    job_.m_nState = CSpannbockPositionierung::kFailed;
    EXPECT_EQ(job_.Run().number(), krv::kErrClampNoRearClamp);
}

TEST_F(PositioningStateTest, MiddleStateWithFewerThanThreeClampsIsDone)
{
    Prepare();
    job_.m_nFirstClamp = 2;
    for (int last : {2, 3}) {
        job_.m_nLastClamp = last;
        const std::vector<double> before = job_.m_Positions;
        EXPECT_EQ(job_.PositionMiddleClamps(), CSpannbockPositionierung::kFinish);
        EXPECT_EQ(job_.m_Positions, before);
    }
}

// Before any state has placed a clamp, pos(k) is where clamp k stands now
// (the block's position in the working list): a front clamp
// with several clamps before it clears the front at its first try, without
// the restart and the fallback mode.
TEST_F(PositioningStateTest, FrontClampWithClampsBeforeItIsPlacedAtItsFirstTry)
{
    place_ = &AddPlace(1500.0, 1500.0);
    regions_.SetMachine(machine_.get());
    job_.m_pRegions = &regions_;
    ASSERT_TRUE(workflow_.InitPositionierung(job_, *place_, *machine_, *machineData_, nullptr));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(job_.m_Positions[static_cast<std::size_t>(k)], 500.0 * k) << k;
    const int first = job_.m_nFirstClamp;
    ASSERT_GE(first, 2);
    job_.m_nState = CSpannbockPositionierung::kFront;
    EXPECT_EQ(job_.PositionFrontClamp(), CSpannbockPositionierung::kRear);
    EXPECT_EQ(job_.m_bNewFrontClamp, 0);
    EXPECT_EQ(job_.m_nFirstClamp, first);
    // The clamps before it stand clear of the part's front (range start 1200).
    for (int k = 0; k < first; ++k)
        EXPECT_LE(job_.m_Positions[static_cast<std::size_t>(k)] + 80.0 + 10.0, 1200.0 + 1e-9) << k;
    EXPECT_TRUE(job_.m_Reasons.empty());
}

// A front clamp that is the machine's last clamp has no room for the clamp
// behind it.
TEST_F(PositioningStateTest, FrontClampAtTheLastClampHasNoRoom)
{
    Prepare();
    job_.m_nFirstClamp = 7;
    job_.m_nLastClamp = 7;
    job_.m_FrontCandidatesLeft[7] = 1;
    job_.m_bNewFrontClamp = 0;
    EXPECT_EQ(job_.PositionFrontClamp(), CSpannbockPositionierung::kFront);
    EXPECT_EQ(job_.m_bNewFrontClamp, 1);
}

TEST_F(PositioningStateTest, FinishWithAnEntryWithoutRegionFails)
{
    Prepare();
    CBasisEintrag* entry = AddEntry(Part(*place_), 1000.0, 1010.0);
    entry->StoerbereicheLeeren();
    entry->SetID("BGE00004.02.1.1", -1, nullptr);
    entry->SetBearbeitungsseite(2);
    job_.m_GroupEntries[0] = {entry};
    job_.m_nFirstClamp = 2;
    job_.m_nLastClamp = 4;
    EXPECT_EQ(job_.FinishWorkGroup(), CSpannbockPositionierung::kFailed);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11018);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 53);
    // The error names the entry, so the operator finds the machining.
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_strText2, "entry BGE00004.02.1.1 on side 2");
}

// A chain of successors that returns to itself ends with error 11012.
TEST_F(PositioningStateTest, SuccessorCycleEndsWithError)
{
    Prepare();
    CBgDaten& part = Part(*place_);
    CBasisEintrag* a = AddEntry(part, 1000.0, 1100.0);
    CBasisEintrag* b = AddEntry(part, 3000.0, 3010.0);
    a->m_pNachfolger = b;
    b->m_pNachfolger = a;
    job_.m_GroupEntries[0] = {a, b};
    job_.m_nFirstClamp = 3;
    job_.m_nLastClamp = 3;
    job_.m_Positions[3] = 1000.0;
    EXPECT_EQ(job_.FinishWorkGroup(), CSpannbockPositionierung::kFailed);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11012);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 56);
}

// An entry that meets a clamp moves to group 1 with its chained successor,
// which meets none; the group is finished and group 1 is positioned next.
TEST_F(PositioningStateTest, EntryMeetingAClampMovesWithItsChain)
{
    Prepare();
    CBgDaten& part = Part(*place_);
    CBasisEintrag* meets = AddEntry(part, 1195.0, 1210.0);
    CBasisEintrag* chained = AddEntry(part, 2000.0, 2010.0);
    CBasisEintrag* stays = AddEntry(part, 2500.0, 2510.0);
    meets->m_pNachfolger = chained;
    job_.m_GroupEntries[0] = {meets, stays, chained};
    job_.m_nFirstClamp = 2;
    job_.m_nLastClamp = 4;
    job_.m_Positions[2] = 600.0;
    job_.m_Positions[3] = 1200.0;
    job_.m_Positions[4] = 1800.0;
    job_.m_bFallback = 1;
    EXPECT_EQ(job_.FinishWorkGroup(), CSpannbockPositionierung::kFront);
    EXPECT_EQ(job_.m_nWorkGroup, 1);
    EXPECT_EQ(job_.m_bFallback, 0);
    EXPECT_EQ(job_.m_GroupEntries[0], EntryList{stays});
    EXPECT_EQ(job_.m_GroupEntries[1], (EntryList{meets, chained}));
    EXPECT_EQ(job_.m_GroupFinished[0], 1);
}

// An entry that stays in its group is asked for its clamp-position copy; the
// machine wants one of an entry whose tool it does not know, and without a
// spindle contour the copy's region cannot be had: the group fails, and the
// entry's own error reaches the host.
TEST_F(PositioningStateTest, ClampPositionCopyThatCannotBePlacedFailsTheGroup)
{
    Prepare();
    CBgDaten& part = Part(*place_);
    CBasisEintrag* meets = AddEntry(part, 1195.0, 1210.0);
    CBasisEintrag* unknownTool = AddEntry(part, 2500.0, 2510.0, 20);
    job_.m_GroupEntries[0] = {meets, unknownTool};
    job_.m_nFirstClamp = 2;
    job_.m_nLastClamp = 4;
    job_.m_Positions[2] = 600.0;
    job_.m_Positions[3] = 1200.0;
    job_.m_Positions[4] = 1800.0;
    window_.Clear();
    EXPECT_EQ(job_.FinishWorkGroup(), CSpannbockPositionierung::kFailed);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11023);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 53);
    EXPECT_EQ(unknownTool->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 22001);
    EXPECT_EQ(unknownTool->m_FehlerInfo.m_FehlerDaten.m_nGruppe, 84);
    EXPECT_EQ(window_.CountOf(kFehlerMeldungMessage), 1u);
}

// The kinds that positioning tells apart, and a clamp-position copy that
// answers with the region its source's contour computed for it.
TEST(EntryMachineRegions, KindsAndTheStoredRegionOfACopy)
{
    const CEntryMachineRegions regions(nullptr, 8);
    struct Case {
        int typ, regionKind, kind;
    };
    for (const Case c : {Case{0, 0, 1}, Case{0, 1, 1}, Case{0, 2, 2}, Case{0, 3, 3}, Case{1, 0, 3}}) {
        CBasisEintrag e;
        e.m_nTyp = c.typ;
        e.m_nStoerbereichArt = c.regionKind;
        EXPECT_EQ(regions.GetKind(e), c.kind) << c.typ << "/" << c.regionKind;
    }

    CBgDaten bg(8);
    CBasisEintrag copy(8);
    copy.m_pBgDaten = &bg;
    copy.m_nStoerbereichArt = 2;
    EXPECT_EQ(regions.GetStatus(copy), CBasisStoerbereich::kKeinBereich);  // nothing computed yet
    EXPECT_DOUBLE_EQ(regions.GetSortX(copy), CEntryClampRegions::kNoMinimum);
    auto region = std::make_unique<CBasisStoerbereich>();
    ASSERT_TRUE(region->Initialisieren(&copy, nullptr));
    region->m_Ident.m_nMaschine = 8;
    region->m_PunktUnten = CVektor(1234.0, 0.0, 0.0);
    region->m_nStatus = CBasisStoerbereich::kKeineStoerung;
    copy.StoerbereichHinzufuegen(std::move(region));
    EXPECT_EQ(regions.GetStatus(copy), CBasisStoerbereich::kKeineStoerung);
    EXPECT_DOUBLE_EQ(regions.GetSortX(copy), 1234.0);
}

// The region an entry holds is answered without a contour of its own: a
// spindle contour the entry shares stays shared.
TEST(EntryMachineRegions, AStoredRegionLeavesASharedContourShared)
{
    const CEntryMachineRegions regions(nullptr, 8);
    CBgDaten bg(8);
    CBasisEintrag a(8), b(8);
    for (CBasisEintrag* e : {&a, &b}) {
        e->m_pBgDaten = &bg;
        auto contour = std::make_unique<CContourSpindel>();
        contour->SetPosition(CVektor(41.0, 42.0, 43.0));
        e->SetSpindelkontur(std::move(contour));
        e->SpindelkonturTeilen();
    }
    const CUnitContour* shared = std::as_const(a).GetSpindelkontur();
    ASSERT_EQ(std::as_const(b).GetSpindelkontur(), shared);
    auto region = std::make_unique<CBasisStoerbereich>();
    ASSERT_TRUE(region->Initialisieren(&a, nullptr));
    region->m_Ident.m_nMaschine = 8;
    region->m_nStatus = CBasisStoerbereich::kKollisionSpindel;
    a.StoerbereichHinzufuegen(std::move(region));
    EXPECT_EQ(regions.GetStatus(a), CBasisStoerbereich::kKollisionSpindel);
    EXPECT_EQ(std::as_const(a).GetSpindelkontur(), shared);
    EXPECT_EQ(std::as_const(b).GetSpindelkontur(), shared);
}

TEST_F(PositioningStateTest, NoEntryMeetsAClampFinishesInGroupZero)
{
    Prepare();
    CBasisEintrag* entry = AddEntry(Part(*place_), 3000.0, 3010.0);
    job_.m_GroupEntries[0] = {entry};
    job_.m_nFirstClamp = 2;
    job_.m_nLastClamp = 4;
    job_.m_Positions[2] = 600.0;
    job_.m_Positions[3] = 1200.0;
    job_.m_Positions[4] = 1800.0;
    EXPECT_EQ(job_.FinishWorkGroup(), CSpannbockPositionierung::kDone);
    EXPECT_EQ(job_.m_nWorkGroup, 0);
    EXPECT_EQ(job_.m_GroupFinished[0], 1);
    EXPECT_DOUBLE_EQ(job_.m_ClampLists[0][3].m_dPosition, 1200.0);
    EXPECT_TRUE(IsFixed(job_.m_ClampLists[1][3]));  // carried forward
}

TEST_F(PositioningStateTest, FallbackErrors)
{
    Prepare();
    job_.m_bMoveEntries = 0;
    EXPECT_EQ(job_.TryFallback(), CSpannbockPositionierung::kFailed);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11009);
    job_.m_bMoveEntries = 1;
    job_.m_bFallback = 1;
    job_.m_nWorkGroup = 0;
    // The reasons of a long search: the first and the last three are told.
    job_.m_Reasons = {"r1", "r2", "r3", "r4", "r5", "r6"};
    EXPECT_EQ(job_.TryFallback(), CSpannbockPositionierung::kFailed);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11008);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_strText2,
              "part " + Part(*place_).GetName() + " at X 500.0 to 3000.0 cannot be clamped: r1; ...; r4; r5; r6");
}

// The first restart takes the range C..F trimmed to R clamps and restores the
// tried candidates.
TEST_F(PositioningStateTest, FirstRestartTakesTheAssignedRange)
{
    Prepare();
    job_.m_FrontCandidatesLeft.assign(8, 0);
    EXPECT_EQ(job_.TryFallback(), CSpannbockPositionierung::kFront);
    EXPECT_EQ(job_.m_bRestarted, 1);
    EXPECT_EQ(job_.m_bFallback, 1);
    EXPECT_EQ(job_.m_nFirstClamp, 0);
    EXPECT_EQ(job_.m_nLastClamp, 4);  // F - C + 1 = 2 < R = 5
    EXPECT_EQ(job_.m_FrontCandidatesLeft, job_.m_FrontCandidates);
}

// The final check accepts a block whose interval touches a region by up to
// 0.05 and rejects more.
TEST_F(PositioningStateTest, FinalCheckToleratesTouchingByFiveHundredths)
{
    Prepare();
    CBasisEintrag* entry = AddEntry(Part(*place_), 0.0, 0.0);
    job_.m_GroupEntries[0] = {entry};
    for (auto& list : job_.m_ClampLists)
        for (auto& block : list)
            block.m_dPosition = 3900.0;
    // Block 3 at 1000 occupies 990 .. 1090; the region's hi is compared with
    // p - V + 0.05.
    job_.m_ClampLists[0][3].m_dPosition = 1000.0;
    struct Case {
        double hi;
        bool accepted;
    };
    for (const Case& c : {Case{990.05, true}, Case{990.06, false}}) {
        entry->StoerbereicheLeeren();
        nctest::GiveRegion(*entry, CVektor(500.0, -50.0, -50.0), CVektor(c.hi, 50.0, 50.0), shape_.width);
        job_.m_FehlerInfo.Reset();
        EXPECT_EQ(job_.CheckClampPositions(), c.accepted) << c.hi;
        // A refusal names the clamp, where it stands and the machining it meets.
        const std::string& why = job_.m_FehlerInfo.m_FehlerDaten.m_strText2;
        EXPECT_EQ(why.rfind("clamp 4 of work group 1 at X 1000.0 meets machining ", 0) == 0, !c.accepted) << why;
    }
}

// ---------------------------------------------------------------------------
// Positioning from clamp presettings.

class PresettingTest : public PositioningStateTest {
protected:
    void PreparePresets(std::vector<std::vector<double>> presets)
    {
        Prepare();
        job_.m_ClampPresettings = std::move(presets);
        job_.m_nState = CSpannbockPositionierung::kPresetFront;
        job_.m_bNewFrontClamp = 1;
        job_.m_bNewRearClamp = 1;
        job_.m_nClampsRequired = static_cast<int>(job_.m_ClampPresettings.front().size());
    }
};

TEST_F(PresettingTest, ClampsStandAtThePresetOffsets)
{
    PreparePresets({{100.0, 900.0, 1700.0, 2300.0}});
    ASSERT_TRUE(job_.Run()) << job_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    EXPECT_EQ(job_.m_nFirstClamp, 0);
    EXPECT_EQ(job_.m_nLastClamp, 3);
    for (int j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(job_.m_ClampLists[0][static_cast<std::size_t>(j)].m_dPosition,
                         500.0 + job_.m_ClampPresettings[0][static_cast<std::size_t>(j)]);
}

// A presetting up to 0.02 beyond a clamp's range is taken at the range end;
// 0.021 beyond it is refused.
TEST_F(PresettingTest, PresetJustOutsideTheRangeIsPinnedToItsEnd)
{
    // Clamp 0 may stand up to 3300, that is up to offset 2800 from X0 = 500.
    struct Case {
        double offset;
        bool accepted;
    };
    for (const Case& c : {Case{2800.02, true}, Case{2800.021, false}}) {
        TearDown();
        SetUp();
        PreparePresets({{c.offset, 1200.0}});
        const int16_t next = job_.PositionFrontClampFromPresetting();
        if (c.accepted) {
            EXPECT_EQ(next, CSpannbockPositionierung::kPresetRear) << c.offset;
            EXPECT_DOUBLE_EQ(job_.m_Positions[0], 3300.0);
        } else {
            EXPECT_EQ(next, CSpannbockPositionierung::kPresetFront) << c.offset;
        }
    }
}

// A presetting group with a single clamp cannot hold the part: the front
// clamp is chosen again until none is left, which ends with 11006.
TEST_F(PresettingTest, SingleClampPresettingEndsWithError)
{
    PreparePresets({{100.0}});
    EXPECT_FALSE(job_.Run());
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11006);
    EXPECT_EQ(job_.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 38);
}

// The part's presettings: the clamp offsets of each and its machinings by
// entry ID. None, more than 100, one whose clamp count does not fit the
// clamp range, or a machining naming no entry refuse the part.
TEST_F(WorkflowPlanTest, PresettingsAreRequiredAndAtMostAHundred)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    CBasisEintrag* entry = AddEntry(Part(place), 2950.0, 2960.0);
    entry->SetID("E1.1");
    auto presetting = [](std::vector<double> offsets, std::string id) {
        CPresetting p;
        for (double x : offsets) {
            CClampPresetting c;
            c.Position = x;
            p.m_Clamps.push_back(c);
        }
        CMachiningSetting m;
        m.SetID(id);
        m.m_nTablePosition = 1;
        p.m_Machinings.push_back(m);
        return p;
    };
    CPresetting_Array& presettings = Part(place).m_Kopfdaten.m_Presettings;
    CWorkflow_Krv workflow;
    std::string message;
    EXPECT_FALSE(workflow.ComputeWorkflowFromPresettings(place, true, message));
    EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11004);
    presettings.assign(101, presetting({100.0, 900.0, 1700.0, 2300.0}, "E1.1"));
    EXPECT_FALSE(workflow.ComputeWorkflowFromPresettings(place, true, message));
    EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 11006);

    // Each presetting the job cannot take is refused with its own number
    // and names the presetting and why.
    const struct {
        const char* what;
        std::vector<CPresetting> presettings;
        krv::ErrorNumber number;
        const char* words;
    } refused[] = {
        {"a machining naming no entry",
         {presetting({100.0, 900.0, 1700.0, 2300.0}, "E9.1")},
         krv::kErrWorkflowEntryMissing,
         "presetting 1 names the machining \"E9.1\""},
        {"a second presetting with three clamps",
         {presetting({100.0, 900.0, 1700.0, 2300.0}, "E1.1"), presetting({100.0, 900.0, 1700.0}, "E1.1")},
         krv::kErrPresetClampRange,
         "presetting 2 names 3 clamps, the clamp range 1 to 4 holds 4"},
    };
    for (const auto& c : refused) {
        static_cast<std::vector<CPresetting>&>(presettings) = c.presettings;
        const krv::Outcome planned = workflow.ComputeWorkflowFromPresettings(place, true, message);
        ASSERT_FALSE(planned.ok()) << c.what;
        EXPECT_EQ(planned.number(), c.number) << c.what;
        EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, c.number) << c.what;
        EXPECT_NE(planned.error().m_strText2.find(c.words), std::string::npos)
            << c.what << ": " << planned.error().m_strText2;
        EXPECT_EQ(place.m_pWorkflowData, nullptr) << c.what;
    }

    presettings.assign(1, presetting({100.0, 900.0, 1700.0, 2300.0}, "E1.1"));
    entry->m_nTischposition = 0;
    EXPECT_TRUE(workflow.ComputeWorkflowFromPresettings(place, true, message))
        << workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    const std::map<int, double> positions = RangePositions(*DataOf(place), 0);
    ASSERT_EQ(positions.size(), 4u);
    const double offsets[] = {100.0, 900.0, 1700.0, 2300.0};
    int j = 0;
    for (const auto& [clamp, position] : positions)
        EXPECT_NEAR(position, 500.0 + offsets[j++], 0.02) << "clamp " << clamp;
    EXPECT_EQ(GroupEntries(*DataOf(place), 0).size(), 1u);
    EXPECT_EQ(entry->m_nTischposition, 1) << "the setting's table position";
}

TEST_F(WorkflowPlanTest, PresettingEntriesAreChainedInSettingOrder)
{
    CMagazinplatz& place = AddPlace(500.0, 2500.0);
    CBasisEintrag* a = AddEntry(Part(place), 900.0, 910.0);
    CBasisEintrag* b = AddEntry(Part(place), 1900.0, 1910.0);
    a->SetID("E1.1");
    b->SetID("E2.1");
    CPresetting presetting;
    for (const char* id : {"E2.1", "E1.1", "E7.1"}) {
        CMachiningSetting m;
        m.SetID(id);
        presetting.m_Machinings.push_back(m);
    }
    Part(place).m_Kopfdaten.m_Presettings.assign(1, presetting);
    CWorkflow_Krv workflow;
    CSpannbockPositionierung job;
    workflow.LinkPresettingEntries(job, Part(place));
    EXPECT_EQ(b->m_pNachfolger, a);
    EXPECT_EQ(a->m_pVorgaenger, b);
    EXPECT_EQ(a->m_pNachfolger, nullptr) << "a setting naming no entry links nothing";

    // Entries copied from others: their sources are chained the same way.
    CBasisEintrag sourceA, sourceB;
    a->m_pKopieQuelle = &sourceA;
    b->m_pKopieQuelle = &sourceB;
    workflow.LinkPresettingEntries(job, Part(place));
    EXPECT_EQ(sourceB.m_pNachfolger, &sourceA);
    EXPECT_EQ(sourceA.m_pVorgaenger, &sourceB);
    EXPECT_EQ(sourceA.m_pNachfolger, nullptr);
}

// Planning from presettings links the entries of a part whose machining
// order is fixed, unless the part is planned alone.
TEST_F(WorkflowPlanTest, FixedMachiningSequenceLinksThePresettingEntries)
{
    const struct {
        int fixed;
        bool single;
        bool linked;
    } cases[] = {{1, false, true}, {0, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << " single " << c.single);
        TearDown();
        SetUp();
        CMagazinplatz& place = AddPlace(500.0, 2500.0);
        CBasisEintrag* a = AddEntry(Part(place), 2950.0, 2960.0);
        CBasisEintrag* b = AddEntry(Part(place), 2970.0, 2980.0);
        a->SetID("E1.1");
        b->SetID("E2.1");
        CPresetting presetting;
        for (double x : {100.0, 900.0, 1700.0, 2300.0}) {
            CClampPresetting clamp;
            clamp.Position = x;
            presetting.m_Clamps.push_back(clamp);
        }
        for (const char* id : {"E1.1", "E2.1"}) {
            CMachiningSetting m;
            m.SetID(id);
            presetting.m_Machinings.push_back(m);
        }
        Part(place).m_Kopfdaten.m_Presettings.assign(1, presetting);
        Part(place).m_Kopfdaten.m_nFixedMachiningSequence = c.fixed;
        CWorkflow_Krv workflow;
        std::string message;
        static_cast<void>(workflow.ComputeWorkflowFromPresettings(place, c.single, message));
        EXPECT_EQ(a->m_pNachfolger, c.linked ? b : nullptr);
        EXPECT_EQ(b->m_pVorgaenger, c.linked ? a : nullptr);
    }
}
