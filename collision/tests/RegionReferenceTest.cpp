// Interference regions computed the whole way, with the clamp contour that
// the machine builds from the example's clamp box file, beside a brute-force
// reference that places the spindle boxes along the entry's path and moves
// the clamp along X.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "collision/BgClampContourCache.h"
#include "collision/ContourSpindel.h"
#include "collision/tests/CollisionCheckOracle.h"
#include "collision/tests/CollisionTestSupport.h"
#include "collision/tests/DrillingEntry.h"
#include "collision/tests/RegionReference.h"
#include "jobs/BgDaten.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/ContourClamp.h"
#include "machine/Machine_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "profiles/ProfilDaten.h"

using namespace collisiontest;

namespace {

using namespace std::chrono_literals;

// A machine of type 8 with one unit, one clamping unit with a vertical
// clamp, and a tool stock whose place 1 holds a drill (radius 5) and place 2
// a disc mill, behind the proxy that the regions and the tool lookups reach.
class RegionReferenceTest : public CollisionHostTest {
protected:
    void SetUp() override
    {
        CollisionHostTest::SetUp();
        machine_.SetMachineKey(8);
        machine_.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>(8));
        auto clamp = std::make_unique<CSpanneinheit>();
        clamp->m_bVertikalerSpannerVorhanden = true;
        machine_.m_Spanneinheiten.Add(std::move(clamp));
        auto stocks = std::make_unique<CToolStockManager>();
        stocks->m_nMaschine = 8;
        auto stock = std::make_unique<CToolStock>();
        stock->Init(8, 0, 4, 0);
        CToolDataArray tools;
        stock->GetAllToolData(tools);
        tools[0].m_dRadius1 = 5.0;
        tools[0].m_nWzTyp = 1;
        tools[1].m_dRadius1 = 100.0;
        tools[1].m_nWzTyp = CToolData::kScheibenfraeser;
        stock->SetAllToolData(tools);
        stocks->m_StockList.push_back(std::move(stock));
        machine_.SetToolStockManager(std::move(stocks));
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        proxy_->SetLockWait(5, 20ms);
        access_->m_pSaveMachine = proxy_.get();
        access_->m_pMaschinenVariablen->Add("SpannbockNullpunkt_Y", 0.0);
    }
    void TearDown() override
    {
        access_->m_pSaveMachine = nullptr;
        CollisionHostTest::TearDown();
    }

    CBasisEintrag& Drilling(double x, double y, double z0, double z1)
    {
        auto& e = *entries_.emplace_back(std::make_unique<CBasisEintrag>(8));
        DrillingShape shape;
        shape.x = x;
        shape.y = y;
        shape.z0 = z0;
        shape.z1 = z1;
        MakeDrilling(e, &bg_, &profil_, shape);
        return e;
    }

    // The clamp contour as the machine gives it to the regions.
    std::unique_ptr<CContourClamp> MachineClamp()
    {
        std::vector<std::unique_ptr<CContourClamp>> contours;
        int index = -1;
        if (!machine_.GetClampContour(contours, index, {&profil_}, 0) || contours.size() != 1)
            return nullptr;
        return std::move(contours.front());
    }

    CMachine_Krv machine_;
    std::unique_ptr<CSaveMachine> proxy_;
    CBgDaten bg_{8};
    RectangleProfile profil_{0.0, 0.0, 100.0, 80.0};
    std::vector<std::unique_ptr<CBasisEintrag>> entries_;
};

}  // namespace

TEST_F(RegionReferenceTest, ClampRecordHoldsEveryClampOffsetAtWhichTheSpindleMeetsTheClamp)
{
    struct Fall {
        const char* name;
        double y, z0;  // the drilling at x 500 goes down from z 150 to z0
        bool meets;    // some clamp offset puts a clamp box in the spindle's way
    };
    // The clamp of the example box file, at the entry's table position: a
    // base up to z 65, the back jaw up to z 285 and the bridge over it.
    const Fall faelle[] = {
        {"the drill dips into the base", -300.0, 20.0, true},
        {"the housing passes the jaw", -50.0, 20.0, true},
        {"above the base, beside jaw and bridge", -300.0, 100.0, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CBasisEintrag& e = Drilling(500, f.y, f.z0, 150);
        CBasisStoerbereich* r = nullptr;
        const int status = e.GetSpindelkontur()->GetStoerbereich(e, r, nullptr, nullptr, 8);
        ASSERT_NE(r, nullptr) << status;
        ASSERT_EQ(r->m_SpannbockPos.size(), 2u);
        const CStoerDaten_SpannbockPos& rec = r->m_SpannbockPos[1];
        // The clamp as the region saw it (the machine's reference now stands
        // at the entry's table position).
        std::unique_ptr<CContourClamp> clamp = MachineClamp();
        ASSERT_NE(clamp, nullptr);
        double lo = 0.0, hi = 0.0;
        const bool meets =
            ClampOffsetsMeetingTheSpindle(*krv::SpindleContour(e.GetSpindelkontur()), e, *clamp, lo, hi);
        ASSERT_EQ(meets, f.meets);
        EXPECT_EQ(r->m_bSpannbockFrei, !f.meets);
        if (!f.meets) {
            EXPECT_DOUBLE_EQ(rec.m_dBreite, 0.0);
            continue;
        }
        // Never an offset at which the clamp meets the spindle outside the
        // record; the record is wider only by the sweep's margin (2) and
        // its own widening (1).
        EXPECT_LE(rec.m_dMin, lo);
        EXPECT_GE(rec.m_dMax, hi);
        EXPECT_NEAR(rec.m_dMin, lo - 3.0, 0.3);
        EXPECT_NEAR(rec.m_dMax, hi + 3.0, 0.3);
        EXPECT_DOUBLE_EQ(r->m_SpannbockPos[0].m_dMin, rec.m_dMin);
        EXPECT_DOUBLE_EQ(r->m_SpannbockPos[0].m_dMax, rec.m_dMax);
    }
}

TEST_F(RegionReferenceTest, ProfileTestLeavesOutTheToolAndOnASpareValueTwoPlaceItsReferenceBox)
{
    // The housing comes down into the profile (top 80) over its width.
    CBasisEintrag& tief = Drilling(500, -50, 20, 150);
    EXPECT_EQ(krv::SpindleContour(tief.GetSpindelkontur())
                  ->ProfilStoerbereich(tief, {}, false, CVektor(), 0.0, nullptr, nullptr),
              CBasisStoerbereich::kKollisionProfil);
    // The machine takes the tool from a place with the spare value 2: the
    // tool's reference box (the housing here) is left out with the tool.
    CToolPlace zusatz(1, 0, 8, 0, CToolPlace::kArtMagazine);
    zusatz.m_nZusatz = 2;
    tief.m_ToolData.m_CandidatePlaces = {zusatz};
    EXPECT_EQ(krv::SpindleContour(tief.GetSpindelkontur())
                  ->ProfilStoerbereich(tief, {}, false, CVektor(), 0.0, nullptr, nullptr),
              CBasisStoerbereich::kKeineStoerung);
}

TEST_F(RegionReferenceTest, PartKeepsTheClampContoursItsRegionsBuiltAndCopiesThem)
{
    // The machine keeps a contour it builds in the cache it is given and
    // answers the same clamp and profiles from there.
    CContourClampCache& cache = krv::ClampContourCacheOf(bg_);
    EXPECT_EQ(&krv::ClampContourCacheOf(bg_), &cache);
    std::vector<std::unique_ptr<CContourClamp>> contours;
    int index = -1;
    ASSERT_TRUE(machine_.GetClampContour(contours, index, {&profil_}, 0, &cache));
    ASSERT_TRUE(machine_.GetClampContour(contours, index, {&profil_}, 0, &cache));
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(cache.GetSize(), 1);
    EXPECT_EQ(contours[1]->m_Quader.size(), contours[0]->m_Quader.size());
    // A copy of the part holds copies of the contours.
    CBgDaten kopie(bg_);
    EXPECT_EQ(krv::ClampContourCacheOf(kopie).GetSize(), 1);
    EXPECT_NE(&krv::ClampContourCacheOf(kopie), &cache);
}
