// The approach and retract of a single entry through its safe positions, in
// the entry's coordinates, and their check against the unit's axis limits.

#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "collision/ContourSpindel.h"
#include "collision/tests/CollisionCheckOracle.h"
#include "collision/tests/CollisionTestSupport.h"
#include "collision/tests/DrillingEntry.h"
#include "jobs/BgDaten.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/SaveMachine.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/VerfahrwegPruefen.h"

using namespace collisiontest;
using namespace std::chrono_literals;

namespace {

class EntryMoves : public CollisionHostTest {
protected:
    void SetUp() override
    {
        CollisionHostTest::SetUp();
        machineData_.m_OffsetStoerfreieEbene = 10.0;
        machineData_.m_OffsetSicherheitsebene = 5.0;
        machineData_.m_AxisBoundariesArray = {CAxisBoundaries(-100, 5000, -1000, 1000, -500, 1500)};
        machine_.SetMachineKey(8);
        machine_.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>(8));
        DrillToolStock(machine_, [](CToolDataArray&) {});
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        proxy_->SetLockWait(5, 20ms);
        access_->m_pSaveMachine = proxy_.get();
        // Profile dimensions: start (0, 0, 0), extent (1000, 100, 80).
        dims_ = SectionDimensions(100.0, 80.0);
    }
    void TearDown() override
    {
        access_->m_pSaveMachine = nullptr;
        CollisionHostTest::TearDown();
    }

    // A drilling straight down at (x, y) from z1 to z0 on the top side,
    // ready for its safe positions (see MakeDrilling).
    CBasisEintrag& Drilling(double x, double y, double z0, double z1)
    {
        auto& e = *entries_.emplace_back(std::make_unique<CBasisEintrag>(8));
        MakeDrilling(e, &bg_, &profil_, DrillingShape{.x = x, .y = y, .z0 = z0, .z1 = z1, .dims = &dims_});
        return e;
    }

    HeldMachine machine_;
    std::unique_ptr<CSaveMachine> proxy_;
    CBgDaten bg_{8};
    RectangleProfile profil_{0.0, 0.0, 100.0, 80.0};
    CParameterArray dims_;
    std::vector<std::unique_ptr<CBasisEintrag>> entries_;
    CNcProgram_Krv program_;
};

}  // namespace

TEST_F(EntryMoves, ApproachAndRetractLeaveTheTopDrillingAlongZ)
{
    CBasisEintrag& e = Drilling(500, -50, 60, 150);
    std::vector<CVektor> approach, retract;
    ASSERT_TRUE(program_.BuildEntryTransfer(e, approach, retract, 0)) << e.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    ASSERT_GE(approach.size(), 3u);
    ASSERT_GE(retract.size(), 3u);
    const CVektor o = e.GetOffset();
    // The approach comes down from the safety level over the start point
    // (its first point has every coordinate), ends on the start point.
    const CVektor& first = approach.front();
    EXPECT_DOUBLE_EQ(first.x + o.x, 500.0);
    EXPECT_DOUBLE_EQ(first.y + o.y, -50.0);
    EXPECT_GT(first.z + o.z, 150.0);
    EXPECT_EQ(approach.back() + o, e.GetStartPosition());
    // The retract leaves the end point straight up to the safety level.
    EXPECT_EQ(retract.front() + o, e.GetEndPosition());
    for (const CVektor& p : retract) {
        EXPECT_DOUBLE_EQ(p.x + o.x, 500.0);
        EXPECT_DOUBLE_EQ(p.y + o.y, -50.0);
    }
    EXPECT_DOUBLE_EQ(retract.back().z, first.z);
}

TEST_F(EntryMoves, PlanningAnswersWhetherThePointsLieInsideTheAxisLimits)
{
    struct Case {
        const char* what;
        double zMax;       // the Z limit of the unit
        bool withContour;  // the entry has its spindle contour
        int regionStatus;  // the status of the entry's interference region
        int answer;
    };
    const Case cases[] = {
        {"inside", 1500.0, true, 0, 0},
        {"the spindle meets the profile", 1500.0, true, 4, 4},
        // The drill box hangs 150 below the housing: the axis positions are
        // z 240 (the retract's plane point), 300 (the approach's start) and
        // 305 (the safety level).
        {"the safety level above the limit", 302.0, true, 0, 5},
        {"the plane point out of reach", 200.0, true, 0, 2},
        {"no spindle contour", 1500.0, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machineData_.m_AxisBoundariesArray = {CAxisBoundaries(-100, 5000, -1000, 1000, -500, c.zMax)};
        CBasisEintrag& e = Drilling(500, -50, 60, 150);
        if (!c.withContour)
            e.SetSpindelkontur(nullptr);
        // The region as the interference computation stored it.
        auto region = std::make_unique<CBasisStoerbereich>();
        ASSERT_TRUE(region->Initialisieren(&e, nullptr));
        region->m_Ident.m_nMaschine = 8;
        region->m_nStatus = c.regionStatus;
        e.StoerbereichHinzufuegen(std::move(region));
        const int answer = program_.PlanEntryMoves(e, 0);
        EXPECT_EQ(answer, c.answer);
        if (answer == 2) {
            // A failed safe position marks the entry with its record: a
            // number of its own, or kind 5 with the range message for a
            // point out of reach (whose number stays as it was).
            EXPECT_EQ(e.GetStatus(), 3);
            const auto& f = e.m_FehlerInfo.m_FehlerDaten;
            EXPECT_TRUE(f.m_nFehlerNr != 0 || (f.m_nGruppe == 5 && !f.m_strMeldung.empty()));
        }
    }
}

TEST_F(EntryMoves, TravelCheckAnswersAsThePlanningAndLeavesTheEntryAlone)
{
    struct Case {
        const char* what;
        double zMax;
        int answer;
    };
    const Case cases[] = {
        {"inside", 1500.0, 0},
        {"the safety level above the limit", 302.0, 5},
        {"the plane point out of reach", 200.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machineData_.m_AxisBoundariesArray = {CAxisBoundaries(-100, 5000, -1000, 1000, -500, c.zMax)};
        CBasisEintrag& e = Drilling(500, -50, 60, 150);
        auto region = std::make_unique<CBasisStoerbereich>();
        ASSERT_TRUE(region->Initialisieren(&e, nullptr));
        region->m_Ident.m_nMaschine = 8;
        e.StoerbereichHinzufuegen(std::move(region));
        e.SetStatus(0);
        std::string text = "old";
        EXPECT_EQ(VerfahrwegPruefen(program_, e, text), c.answer);
        // A check only asks: the entry keeps its state and its record.
        EXPECT_EQ(e.GetStatus(), 0);
        EXPECT_EQ(e.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 0);
        if (c.answer == 0) {
            EXPECT_TRUE(text.empty());
        }
    }
}

// A part that lies on no magazine place yet (bar preparation) has entries
// bound to no machining unit: the check travels them with the unit of
// their spindle contour and leaves them unbound; an entry whose contour
// belongs to no unit cannot be checked.
TEST_F(EntryMoves, TravelCheckOfAnEntryBoundToNoUnit)
{
    struct Case {
        const char* what;
        double zMax;
        int contourUnit;
        int answer;
    };
    const Case cases[] = {
        {"inside", 1500.0, 0, 0},
        {"the safety level above the limit", 302.0, 0, 5},
        {"a contour of no unit", 1500.0, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machineData_.m_AxisBoundariesArray = {CAxisBoundaries(-100, 5000, -1000, 1000, -500, c.zMax)};
        CBasisEintrag& e = Drilling(500, -50, 60, 150);
        e.GetSpindelkontur()->m_nEinheit = c.contourUnit;
        // The region as the interference computation stores it for the unit.
        auto region = std::make_unique<CBasisStoerbereich>();
        ASSERT_TRUE(region->Initialisieren(&e, nullptr));
        region->m_Ident.m_nMaschine = 8;
        e.StoerbereichHinzufuegen(std::move(region));
        e.m_nBearbeitungseinheit = -1;
        e.SetStatus(0);
        // Bound to no unit, the planning itself cannot find the unit's limits.
        CBasisEintrag planned(e);
        EXPECT_EQ(program_.PlanEntryMoves(planned, 0), 2);
        std::string text;
        EXPECT_EQ(VerfahrwegPruefen(program_, e, text), c.answer);
        EXPECT_EQ(e.GetBearbeitungseinheit(), -1);
        EXPECT_EQ(e.GetStatus(), 0);
        EXPECT_EQ(e.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 0);
    }
}

// The points and the traverse range are checked in the entry's own
// coordinates: where the unit's offset puts the part does not change the
// answer.
TEST_F(EntryMoves, TraverseRangeIsCheckedWithoutTheUnitOffset)
{
    machineData_.m_AxisBoundariesArray = {CAxisBoundaries(-100, 5000, -400, 400, -500, 1500)};
    for (const CVektor& offset : {CVektor(0, 0, 0), CVektor(0, 600, 0), CVektor(0, -600, 0)}) {
        SCOPED_TRACE(offset.y);
        CBasisEintrag& e = Drilling(500, -50, 60, 150);
        e.m_Offset = offset;
        e.m_bOffsetFest = true;
        auto region = std::make_unique<CBasisStoerbereich>();
        ASSERT_TRUE(region->Initialisieren(&e, nullptr));
        region->m_Ident.m_nMaschine = 8;
        e.StoerbereichHinzufuegen(std::move(region));
        EXPECT_EQ(program_.PlanEntryMoves(e, 0), 0);
    }
}
