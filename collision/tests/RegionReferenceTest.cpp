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
#include "machine/Magazinplatz_Krv.h"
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
        clamp->m_Z_Position = 65.0;  // the clamp zero point's height, as the set-up gives it
        machine_.m_Spanneinheiten.Add(std::move(clamp));
        // Place 2 holds a disc cutter.
        DrillToolStock(machine_, [](CToolDataArray& tools) {
            tools[1].m_dRadius1 = 100.0;
            tools[1].m_nWzTyp = CToolData::kScheibenfraeser;
        });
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
        MakeDrilling(e, &bg_, &profil_, DrillingShape{.x = x, .y = y, .z0 = z0, .z1 = z1});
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
        {"the drill dips into the base", -408.0, 20.0, true},
        {"the housing passes the jaw", -158.0, 20.0, true},
        {"above the base, beside jaw and bridge", -408.0, 100.0, false},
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
        const bool meets = ClampOffsetsMeetingTheSpindle(*krv::SpindleContour(e.GetSpindelkontur()), e, *clamp, lo, hi);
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

TEST_F(RegionReferenceTest, AtTheSecondTablePositionTheClampsMeetTheMachiningAsAtTheFirst)
{
    // The table carries the part and its clamps: a drilling bound to a place
    // and machined at the second table position meets the clamp at the same
    // clamp offsets as the same drilling at the first, for a drilling that
    // dips into the clamp's base and for one clear of it. The second
    // position lies further from the first than the clamp is wide.
    machineData_.m_VektorTischpositionen = {CVektor(0, -200, 0), CVektor(0, -900, 0)};
    auto place = std::make_unique<CMagazinplatz_Krv>();
    place->m_nPlatzNr = 0;
    place->m_nAnschlagIndex = 0;
    machine_.m_Magazinplaetze.Add(std::move(place));
    for (const double z0 : {20.0, 100.0}) {
        SCOPED_TRACE(z0);
        std::vector<const CBasisStoerbereich*> regions;
        for (const short table : {0, 1}) {
            CBasisEintrag& e = Drilling(500, -300, z0, 150);
            e.m_Offset = CVektor(0.0, machineData_.m_VektorTischpositionen[0].y, 0.0);
            e.SetBearbeitungseinheit(0);
            e.m_nTischposition = table;
            CBasisStoerbereich* r = nullptr;
            e.GetSpindelkontur()->GetStoerbereich(e, r, nullptr, nullptr, 8);
            ASSERT_NE(r, nullptr);
            ASSERT_EQ(r->m_SpannbockPos.size(), 2u);
            regions.push_back(r);
        }
        EXPECT_EQ(regions[1]->m_bSpannbockFrei, regions[0]->m_bSpannbockFrei);
        EXPECT_EQ(regions[0]->m_bSpannbockFrei, z0 > 50.0);
        EXPECT_DOUBLE_EQ(regions[1]->m_SpannbockPos[1].m_dMin, regions[0]->m_SpannbockPos[1].m_dMin);
        EXPECT_DOUBLE_EQ(regions[1]->m_SpannbockPos[1].m_dMax, regions[0]->m_SpannbockPos[1].m_dMax);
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

TEST_F(RegionReferenceTest, EntryBoundToAPlaceStandsWithTheProfilesOfItsStop)
{
    // Alone at its stop, the entry bound to place 0 gets the region it gets
    // unbound.
    auto place = std::make_unique<CMagazinplatz_Krv>();
    place->m_nPlatzNr = 0;
    place->m_nAnschlagIndex = 0;
    machine_.m_Magazinplaetze.Add(std::move(place));
    CBasisEintrag& frei = Drilling(500, -50, 20, 150);
    CBasisEintrag& gebunden = Drilling(500, -50, 20, 150);
    gebunden.m_nBearbeitungseinheit = 0;
    CBasisStoerbereich* r1 = nullptr;
    CBasisStoerbereich* r2 = nullptr;
    const int s1 = frei.GetSpindelkontur()->GetStoerbereich(frei, r1, nullptr, nullptr, 8);
    ASSERT_EQ(gebunden.GetSpindelkontur()->GetStoerbereich(gebunden, r2, nullptr, nullptr, 8), s1);
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r2, nullptr);
    ASSERT_EQ(r2->m_SpannbockPos.size(), r1->m_SpannbockPos.size());
    EXPECT_DOUBLE_EQ(r2->m_SpannbockPos[1].m_dMin, r1->m_SpannbockPos[1].m_dMin);
    EXPECT_DOUBLE_EQ(r2->m_SpannbockPos[1].m_dMax, r1->m_SpannbockPos[1].m_dMax);

    // Bound to a place the machine does not have: the clamps cannot be
    // known, which is no region, never "no interference".
    CBasisEintrag& fremd = Drilling(500, -50, 20, 150);
    fremd.m_nBearbeitungseinheit = 3;
    CBasisStoerbereich* r3 = nullptr;
    EXPECT_EQ(fremd.GetSpindelkontur()->GetStoerbereich(fremd, r3, nullptr, nullptr, 8),
              CBasisStoerbereich::kKeinBereich);
    EXPECT_EQ(r3, nullptr);
}

TEST_F(RegionReferenceTest, SpecialToolsMayCutTheBoxesBeyondTheMitredEnds)
{
    // The part: 1000 long, cut at 45 degrees at its start.
    PROFIL_KENNDATEN_BASIS& k = bg_.GetProfilDaten()->m_Kenndaten;
    k.m_dProfilLaenge = 1000.0;
    k.m_KollisionskurveMin = k.m_HuellkurveMin = CVektor(0.0, 0.0, 0.0);
    k.m_KollisionskurveMax = k.m_HuellkurveMax = CVektor(1000.0, 100.0, 80.0);
    bg_.m_Kopfdaten.m_dWinkelAnfangAnsicht = 45.0;
    std::vector<CKollQuader> enden;
    ASSERT_TRUE(bg_.GetCutEndBoxes(enden));
    ASSERT_EQ(enden.size(), 1u);

    struct Fall {
        const char* name;
        int place;  // tool place: 1 drill, 2 disc mill
        std::size_t boxes;
    };
    for (const Fall& f : {Fall{"drill", 1, 0}, Fall{"disc mill", 2, 1}}) {
        SCOPED_TRACE(f.name);
        CBasisEintrag& e = Drilling(20, -50, 20, 150);
        e.m_ToolData.m_AssignedPlace = CToolPlace(f.place, 0, 8, 0, CToolPlace::kArtMagazine);
        e.m_Offset = CVektor(300, 0, 0);
        std::vector<CKollQuader> boxes;
        ASSERT_TRUE(krv::SpindleContour(e.GetSpindelkontur())->GetEntryCollisionBoxes(e, boxes, true));
        ASSERT_EQ(boxes.size(), f.boxes);
        if (f.boxes == 0)
            continue;
        // Placed by the entry's unit offset.
        CVektor a, b, c, d;
        CKollQuader erwartet = enden[0];
        erwartet.GetMinMax(a, b);
        boxes[0].GetMinMax(c, d);
        EXPECT_EQ(c, a + CVektor(300, 0, 0));
        EXPECT_EQ(d, b + CVektor(300, 0, 0));
    }
}

TEST_F(RegionReferenceTest, ClampContourIsBuiltOncePerPartAndPosition)
{
    CBasisEintrag& a = Drilling(500, -50, 20, 150);
    CBasisEintrag& b = Drilling(700, -50, 20, 150);
    CBasisStoerbereich* r = nullptr;
    a.GetSpindelkontur()->GetStoerbereich(a, r, nullptr, nullptr, 8);
    ASSERT_NE(r, nullptr);
    const CStoerDaten_SpannbockPos ersterA = r->m_SpannbockPos[1];
    b.GetSpindelkontur()->GetStoerbereich(b, r, nullptr, nullptr, 8);
    ASSERT_NE(r, nullptr);
    // One contour in the part's cache for both entries; the second region
    // is the first one moved by the 200 between the drillings.
    EXPECT_EQ(krv::ClampContourCacheOf(bg_).GetSize(), 1);
    EXPECT_DOUBLE_EQ(r->m_SpannbockPos[1].m_dMin, ersterA.m_dMin + 200.0);
    // Another table position puts the clamp elsewhere: a contour of its own.
    CBasisEintrag& c = Drilling(500, -50, 20, 150);
    c.m_nTischposition = 1;
    c.GetSpindelkontur()->GetStoerbereich(c, r, nullptr, nullptr, 8);
    EXPECT_EQ(krv::ClampContourCacheOf(bg_).GetSize(), 2);
    // A copy of the part keeps copies of the contours.
    CBgDaten kopie(bg_);
    EXPECT_EQ(krv::ClampContourCacheOf(kopie).GetSize(), 2);
}

TEST_F(RegionReferenceTest, ClampThatCannotBeBuiltForTheProfileGivesNoRegion)
{
    // The clamp takes the profile's contour drawing ("<article>.dxf" in the
    // manager's DXF directory). Without it the clamp is unknown: status 2
    // and nothing stored, never "no interference"; with it the region is
    // computed.
    profil_.m_strName = "ART9.06";
    CBasisEintrag& e = Drilling(500, -50, 20, 150);
    CBasisStoerbereich* r = nullptr;
    EXPECT_EQ(e.GetSpindelkontur()->GetStoerbereich(e, r, nullptr, nullptr, 8), CBasisStoerbereich::kKeinBereich);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(e.FindStoerbereich(8), nullptr);

    WriteFile(dir_ / "ART9.dxf",
              "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nPROFIL\n10\n0.0\n20\n0.0\n30\n0.0\n11\n80.0\n21\n100.0\n31\n0.0\n"
              "0\nENDSEC\n0\nEOF\n");
    EXPECT_NE(e.GetSpindelkontur()->GetStoerbereich(e, r, nullptr, nullptr, 8), CBasisStoerbereich::kKeinBereich);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_SpannbockPos.size(), 2u);
}
