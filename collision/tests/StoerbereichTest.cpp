// Interference regions of machine entries and the profile interference test
// on cases whose answer follows from the geometry, beside brute-force
// references that move the clamp and test each position.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "collision/ContourSpindel.h"
#include "collision/KollQuaderGruppe.h"
#include "collision/SavePosition.h"
#include "collision/tests/CollisionCheckOracle.h"
#include "collision/tests/CollisionTestSupport.h"
#include "collision/tests/DrillingEntry.h"
#include "jobs/BgDaten.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/ContourClamp.h"
#include "machine/Machine_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/SharedUnitContours.h"
#include "machine/Stoerkontur.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "macros/StoerbereichDienst.h"
#include "profiles/ProfilDaten.h"

using namespace collisiontest;

namespace {

using namespace std::chrono_literals;

// The spindle contour the entry owns.
CContourSpindel& Spindel(CBasisEintrag& e)
{
    return *krv::SpindleContour(e.GetSpindelkontur());
}

// A machine of type 8 whose tool stock 0 holds a drill at place 1, behind
// the proxy that the entries' tool lookups reach.
class RegionTest : public CollisionHostTest {
protected:
    void SetUp() override
    {
        CollisionHostTest::SetUp();
        machine_.SetMachineKey(8);
        machine_.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>(8));
        DrillToolStock(machine_, [](CToolDataArray&) {});
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        proxy_->SetLockWait(5, 20ms);
        Access().m_pSaveMachine = proxy_.get();
    }
    void TearDown() override
    {
        Access().m_pSaveMachine = nullptr;
        CollisionHostTest::TearDown();
    }

    // A drilling straight down at (x, y) from z1 to z0 (see MakeDrilling);
    // with dims, ready for its safe positions.
    CBasisEintrag& Drilling(double x, double y, double z0, double z1, CParameterArray* dims = nullptr)
    {
        auto& e = *entries_.emplace_back(std::make_unique<CBasisEintrag>(8));
        MakeDrilling(e, &bg_, &profil_, DrillingShape{.x = x, .y = y, .z0 = z0, .z1 = z1, .dims = dims});
        return e;
    }

    static std::unique_ptr<CContourClamp> Clamp(const CVektor& lo, const CVektor& hi)
    {
        auto k = std::make_unique<CContourClamp>();
        k->m_Quader = {Box(lo, hi, kQuaderSpannbock)};
        return k;
    }

    CGlobalMachineAccess& Access() { return *access_; }

    CMachine_Krv machine_;
    std::unique_ptr<CSaveMachine> proxy_;
    CBgDaten bg_{8};
    RectangleProfile profil_{0.0, 0.0, 100.0, 80.0};
    std::vector<std::unique_ptr<CBasisEintrag>> entries_;
};

// Brute-force reference of a clamp-position record: the clamp moved by dx
// along X in small steps; the lowest and highest dx at which one of its
// boxes meets the swept spindle (widened by 1 as the record is).
bool BruteForceRange(CContourSpindel& c, CBasisEintrag& e, const CContourClamp& clamp, double& lo, double& hi)
{
    CKollQuaderGruppe swept;
    CToolData tool;
    if (!e.GetToolData().GetToolData(tool) ||
        c.BuildQuaderGruppe(e, swept, &tool, 0.0, false, false, 3, 2.0) != CContourSpindel::kGruppeFertig)
        return false;
    bool any = false;
    for (double dx = -400.0; dx <= 400.0; dx += 0.25) {
        for (const CKollQuader& quelle : clamp.m_Quader) {
            CKollQuader k = quelle;
            k.Verschieben(CVektor(dx, 0, 0), 1);
            k.MinMaxUngueltig();
            bool hit = false;
            for (int i = 0; i < swept.GetSize() && !hit; ++i) {
                CKollQuader w1, w2;
                CKollQuader s = swept[i];
                hit = QuaderKollision(s, k, w1, w2);
            }
            if (hit) {
                lo = any ? std::min(lo, dx) : dx;
                hi = any ? std::max(hi, dx) : dx;
                any = true;
            }
        }
    }
    lo -= 1.0;
    hi += 1.0;
    return any;
}

}  // namespace

TEST_F(RegionTest, ClampPositionCopyTakesItsRecordFromTheMachiningRange)
{
    CBasisEintrag& e = Drilling(0, -50, 0, 100);
    e.m_nStoerbereichArt = 2;
    e.m_BereichA.m_Min = CVektor(100, -50, 0);
    e.m_BereichA.m_Max = CVektor(300, -50, 100);
    auto clamp = Clamp(CVektor(0, -100, -50), CVektor(60, 100, 40));
    CBasisStoerbereich* r = nullptr;
    ASSERT_EQ(Spindel(e).StoerbereichBerechnen(e, r, nullptr, nullptr, 8, {clamp.get()}), 0);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->m_SpannbockPos.size(), 3u);
    for (const CStoerDaten_SpannbockPos& rec : r->m_SpannbockPos) {
        EXPECT_DOUBLE_EQ(rec.m_dMin, 109.0);
        EXPECT_DOUBLE_EQ(rec.m_dMax, 230.0);
        EXPECT_DOUBLE_EQ(rec.m_dBreite, 60.0);
    }
    // Without a clamp the copy has no region; region kind 3 never has one.
    CBasisEintrag& ohne = Drilling(0, -50, 0, 100);
    ohne.m_nStoerbereichArt = 2;
    EXPECT_EQ(Spindel(ohne).StoerbereichBerechnen(ohne, r, nullptr, nullptr, 8, {}), 2);
    EXPECT_EQ(r, nullptr);
    ohne.m_nStoerbereichArt = 3;
    EXPECT_EQ(Spindel(ohne).StoerbereichBerechnen(ohne, r, nullptr, nullptr, 8, {clamp.get()}), 2);
    EXPECT_EQ(r, nullptr);
}

TEST_F(RegionTest, DrillingBesideAndOverAClampAgreesWithTheBruteForceReference)
{
    struct Fall {
        const char* name;
        double y;  // the drilling's y; the clamp spans y -100..100
        bool clampFree;
    };
    // The drill at x = 500 goes down to z 20, into the height of the clamp
    // (x 480..540, top at 40). Beside the clamp in y no clamp part is ever in
    // the way, wherever the clamp stands along X; over it the clamp may not
    // stand under the drill.
    const double clampX0 = 480.0;
    for (const Fall& f : {Fall{"beside", -300.0, true}, Fall{"over", -50.0, false}}) {
        SCOPED_TRACE(f.name);
        CBasisEintrag& e = Drilling(500, f.y, 20, 150);
        auto clamp = Clamp(CVektor(clampX0, -100, -50), CVektor(clampX0 + 60, 100, 40));
        CBasisStoerbereich* r = nullptr;
        const int status = Spindel(e).StoerbereichBerechnen(e, r, nullptr, nullptr, 8, {clamp.get()});
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(status, r->m_nStatus);
        EXPECT_EQ(r->m_bSpannbockFrei, f.clampFree);
        ASSERT_EQ(r->m_SpannbockPos.size(), 2u);
        const CStoerDaten_SpannbockPos& rec = r->m_SpannbockPos[1];
        EXPECT_NEAR(rec.m_dBreite + rec.m_dWert4 + rec.m_dWert5, 60.0, 1e-9);
        if (f.clampFree) {
            // No blocking part: the record's width is 0, centred on the clamp.
            EXPECT_DOUBLE_EQ(rec.m_dBreite, 0.0);
            EXPECT_DOUBLE_EQ(rec.m_dWert4, 30.0);
            EXPECT_DOUBLE_EQ(rec.m_dWert5, 30.0);
            continue;
        }
        // The whole clamp block is in the way: the clamp may not be moved
        // by any offset from the record's value 1 to its value 2.
        auto fresh = Clamp(CVektor(clampX0, -100, -50), CVektor(clampX0 + 60, 100, 40));
        CBasisEintrag& ref = Drilling(500, f.y, 20, 150);
        double lo = 0, hi = 0;
        ASSERT_TRUE(BruteForceRange(Spindel(ref), ref, *fresh, lo, hi));
        EXPECT_NEAR(rec.m_dMin, lo, 0.3);
        EXPECT_NEAR(rec.m_dMax, hi, 0.3);
        EXPECT_DOUBLE_EQ(rec.m_dBreite, 60.0);
        EXPECT_DOUBLE_EQ(r->m_SpannbockPos[0].m_dMin, rec.m_dMin);
    }
}

TEST_F(RegionTest, StoredRegionIsAnsweredAgainAndCopiedWithTheEntry)
{
    CBasisEintrag& e = Drilling(500, -50, 20, 150);
    auto clamp = Clamp(CVektor(700, -100, -50), CVektor(760, 100, 40));
    CBasisStoerbereich* r1 = nullptr;
    Spindel(e).StoerbereichBerechnen(e, r1, nullptr, nullptr, 8, {clamp.get()});
    ASSERT_NE(r1, nullptr);
    // The entry finds it by its key; a second request answers it unchanged.
    EXPECT_EQ(e.FindStoerbereich(8), r1);
    CBasisStoerbereich* r2 = nullptr;
    EXPECT_EQ(e.GetSpindelkontur()->GetStoerbereich(e, r2, nullptr, nullptr, 8), r1->m_nStatus);
    EXPECT_EQ(r2, r1);
    CBasisEintrag kopie(e);
    ASSERT_NE(kopie.FindStoerbereich(8), nullptr);
    EXPECT_NE(kopie.FindStoerbereich(8), r1);
    // Another swivel state is another key.
    e.SetSchwenkwinkel(0.0, 90.0, 0.0);
    EXPECT_EQ(e.FindStoerbereich(8), nullptr);
}

TEST_F(RegionTest, ProfileHitsGiveStatusFourUnlessAClearanceBoxTakesThem)
{
    // The housing (50 above the tool tip) comes down to z 69 - 1 into the
    // profile, whose top is at 80, at y = -50 (inside the profile's width).
    CBasisEintrag& tief = Drilling(500, -50, 20, 150);
    EXPECT_EQ(Spindel(tief).ProfilStoerbereich(tief, {}, false, CVektor(), 0.0, nullptr, nullptr), 4);

    // Only the tool itself enters the profile: the tool's own boxes are not
    // tested (it is meant to cut).
    CBasisEintrag& flach = Drilling(500, -50, 60, 150);
    EXPECT_EQ(Spindel(flach).ProfilStoerbereich(flach, {}, false, CVektor(), 0.0, nullptr, nullptr), 0);

    // A clearance box around the hit forgives it; one elsewhere does not.
    const std::vector<CKollQuader> um = {Box(CVektor(400, -150, -10), CVektor(600, 50, 200))};
    const std::vector<CKollQuader> weg = {Box(CVektor(-100, -150, -10), CVektor(0, 50, 200))};
    EXPECT_EQ(Spindel(tief).ProfilStoerbereich(tief, um, false, CVektor(), 0.0, nullptr, nullptr), 0);
    EXPECT_EQ(Spindel(tief).ProfilStoerbereich(tief, weg, false, CVektor(), 0.0, nullptr, nullptr), 4);

    // Beside the profile (y beyond its width) there is nothing to hit.
    CBasisEintrag& daneben = Drilling(500, -300, 20, 150);
    EXPECT_EQ(Spindel(daneben).ProfilStoerbereich(daneben, {}, false, CVektor(), 0.0, nullptr, nullptr), 0);

    // Missing data is never "no interference": no tool data gives 2, a
    // profile without contour 4.
    CBasisEintrag& ohneWerkzeug = Drilling(500, -50, 20, 150);
    ohneWerkzeug.m_ToolData.m_AssignedPlace = CToolPlace(9, 0, 8, 0, CToolPlace::kArtMagazine);
    EXPECT_EQ(Spindel(ohneWerkzeug).ProfilStoerbereich(ohneWerkzeug, {}, false, CVektor(), 0.0, nullptr, nullptr), 2);
    RectangleProfile leer(0.0, 0.0, 100.0, 80.0);
    leer.GetKonturPolygone().Leeren();
    CBasisEintrag& ohneKontur = Drilling(500, -50, 20, 150);
    ohneKontur.SetProfil(&leer);
    EXPECT_EQ(Spindel(ohneKontur).ProfilStoerbereich(ohneKontur, {}, false, CVektor(), 0.0, nullptr, nullptr), 4);

    // The region keeps the profile status whatever the clamps say.
    auto clamp = Clamp(CVektor(700, -100, -50), CVektor(760, 100, 40));
    CBasisStoerbereich* r = nullptr;
    EXPECT_EQ(Spindel(tief).StoerbereichBerechnen(tief, r, nullptr, nullptr, 8, {clamp.get()}), 4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_nStatus, 4);
}

TEST_F(RegionTest, ClampZeroPointThatCannotBeEvaluatedGivesNoRegion)
{
    CBasisEintrag& e = Drilling(500, -50, 20, 150);
    e.m_nTischposition = 1;
    // Without "SpannbockNullpunkt_Y" the clamps cannot be placed: no region,
    // never "no interference".
    auto ohne = std::make_unique<CStoerkonturVariableArray>();
    ohne->Add("Max_Z_Pos_Nierderhalter", 200.0);
    Access().m_pMaschinenVariablen = std::move(ohne);
    CBasisStoerbereich* r = nullptr;
    EXPECT_EQ(e.GetSpindelkontur()->GetStoerbereich(e, r, nullptr, nullptr, 8), 2);
    EXPECT_EQ(r, nullptr);
    EXPECT_DOUBLE_EQ(e.m_SpannbockNullpunkt.y, 0.0);

    // With it the zero point is the variable plus the table's y.
    auto mit = std::make_unique<CStoerkonturVariableArray>();
    mit->Add("SpannbockNullpunkt_Y", 30.0);
    Access().m_pMaschinenVariablen = std::move(mit);
    e.GetSpindelkontur()->GetStoerbereich(e, r, nullptr, nullptr, 8);
    EXPECT_DOUBLE_EQ(e.m_SpannbockNullpunkt.y, 30.0 - 340.0);
    // A table index outside the machine data is no region either.
    e.m_nTischposition = 7;
    EXPECT_EQ(e.GetSpindelkontur()->GetStoerbereich(e, r, nullptr, nullptr, 8), 2);
}

TEST_F(RegionTest, SafePositionEnvelopesAreDistancesFromTheToolReference)
{
    CBasisEintrag& e = Drilling(500, -50, 20, 150);
    CVektor e1, e2, e3, e4;
    ASSERT_TRUE(Spindel(e).ComputeSafePositions(2, e, e1, e2, e3, e4, true));
    // All spindle boxes: housing 40 to each side, 250 up; the tool 5 to
    // each side, 0 down.
    EXPECT_EQ(e3, CVektor(40, 40, 0));
    EXPECT_EQ(e4, CVektor(40, 40, 250));
    // With a region stored, the envelopes are kept in it and answered from
    // there: a changed contour does not change them.
    auto clamp = Clamp(CVektor(480, -100, -50), CVektor(540, 100, 40));
    CBasisStoerbereich* r = nullptr;
    Spindel(e).StoerbereichBerechnen(e, r, nullptr, nullptr, 8, {clamp.get()});
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(Spindel(e).ComputeSafePositions(2, e, e1, e2, e3, e4, false));
    e.GetSpindelkontur()->m_Quader[0] = Box(CVektor(-60, -60, 50), CVektor(60, 60, 250));
    CVektor c1, c2, c3, c4;
    ASSERT_TRUE(Spindel(e).ComputeSafePositions(2, e, c1, c2, c3, c4, false));
    EXPECT_EQ(c3, CVektor(40, 40, 0));
    ASSERT_TRUE(Spindel(e).ComputeSafePositions(2, e, c1, c2, c3, c4, true));
    EXPECT_EQ(c3, CVektor(60, 60, 0));
    // Kind 3 is no kind: false, the start values stay.
    ASSERT_FALSE(Spindel(e).ComputeSafePositions(3, e, e1, e2, e3, e4, true));
    EXPECT_EQ(e1, CVektor(99999, 99999, 99999));
    EXPECT_EQ(e2, CVektor(-99999, -99999, -99999));
}

// A copy made to be rebuilt for an entry is whole when the source already
// stands at the entry's angles and tool place (the rebuild keeps it then);
// otherwise it has every field but the boxes, which the rebuild makes anew.
TEST_F(RegionTest, CopyForRebuildLeavesOutOnlyTheBoxesTheRebuildMakesAnew)
{
    CBasisEintrag& e = Drilling(500, -50, 20, 150);
    struct Case {
        const char* name;
        CSchwenkwinkel angles;
        CToolPlace place;
        bool whole;
    };
    const CSchwenkwinkel standing = Spindel(e).m_Schwenkwinkel;
    const CToolPlace tool = e.GetToolData().GetToolPlace();
    const Case cases[] = {
        {"at the entry's angles and tool", standing, tool, true},
        {"angles within the rebuild's tolerance", CSchwenkwinkel(standing.A + 0.005, standing.B, standing.C), tool,
         true},
        {"other A angle", CSchwenkwinkel(standing.A + 90.0, standing.B, standing.C), tool, false},
        {"other tool place", standing, CToolPlace(2, 0, 8, 0, CToolPlace::kArtMagazine), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContourSpindel source = Spindel(e);
        source.m_Schwenkwinkel = c.angles;
        source.m_Werkzeugplatz = c.place;
        source.m_AufnahmeQuader = {1};
        source.m_SonderQuader = {-1, 0};
        source.m_Position = CVektor(1, 2, 3);
        const std::unique_ptr<CContourSpindel> copy = CContourSpindel::CreateCopyForRebuild(source, e);
        ASSERT_NE(copy, nullptr);
        if (c.whole) {
            EXPECT_TRUE(krv::SameUnitContour(*copy, source));
            continue;
        }
        EXPECT_TRUE(copy->m_Quader.empty());
        // With the boxes put back it is the source.
        copy->m_Quader = source.m_Quader;
        EXPECT_TRUE(krv::SameUnitContour(*copy, source));
    }
}

// Machine boxes against the spindle boxes over the traverse range: a box that
// moves with the axes keeps its place beside the spindle wherever the tool
// goes, a fixed one is met only where the spindle comes to it.
TEST_F(RegionTest, MachineBoxesMeetTheSpindleOnlyWhereTheGeometrySaysSo)
{
    const krv::StoerbereichDienst vorher = krv::GetStoerbereichDienst();
    krv::StoerbereichDienst dienst = vorher;
    dienst.spindelTyp = [](const CBasisEintrag&) { return 11; };
    krv::SetStoerbereichDienst(dienst);

    struct Fall {
        const char* name;
        double x;  // the drilling's x (from z 200 down to 300 above it)
        CVektor lo, hi;
        bool folgtAchsen;
        int status;
    };
    // The housing spans x/y -40..40 and z 50..250 above the tool tip.
    const Fall faelle[] = {
        {"column 10 above the housing", 0, CVektor(-60, -60, 260), CVektor(60, 60, 600), true, 0},
        {"column reaching 10 into the housing", 0, CVektor(-60, -60, 240), CVektor(60, 60, 600), true, 3},
        {"fixed bed 8 beyond the housing", 1950, CVektor(2000, -500, -500), CVektor(2100, 500, 1000), false, 0},
        {"fixed bed reached by the housing", 1965, CVektor(2000, -500, -500), CVektor(2100, 500, 1000), false, 3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CBasisEintrag& e = Drilling(f.x, 0, 200, 300);
        CKollQuader maschine = Box(f.lo, f.hi, kQuaderMaschine);
        maschine.XVerschiebenAktiv = maschine.YVerschiebenAktiv = maschine.ZVerschiebenAktiv = f.folgtAchsen ? 1 : 0;
        CContourSpindel& c = Spindel(e);
        c.m_Quader.push_back(maschine);
        c.m_nId = 3;
        EXPECT_EQ(c.MaschinenquaderPruefen(e), f.status);
    }

    krv::SetStoerbereichDienst(vorher);
}

namespace {

class SafePositionTest : public RegionTest {
protected:
    void SetUp() override
    {
        RegionTest::SetUp();
        machineData_.m_OffsetStoerfreieEbene = 10.0;
        machineData_.m_OffsetSicherheitsebene = 5.0;
        machineData_.m_AxisBoundariesArray = {CAxisBoundaries(-100, 5000, -1000, 1000, -500, 1500)};
        // Profile dimensions: start (0, 0, 0), extent (1000, 100, 80).
        dims_ = SectionDimensions(100.0, 80.0);
    }
    CBasisEintrag& Top(double x, double y, double z0, double z1) { return Drilling(x, y, z0, z1, &dims_); }
    HeldMachine held_;
    CParameterArray dims_;
};

}  // namespace

TEST_F(SafePositionTest, TopDrillingRetractsAlongTheToolAxisToThePlaneAndRisesInZAlone)
{
    CBasisEintrag& e = Top(500, -50, 60, 150);
    std::string text;
    CSavePosition rueckzug;
    ASSERT_TRUE(rueckzug.Berechnen(held_, nullptr, e, false, true, nullptr, text)) << text;
    // Profile top 80, plane distance 10; the tool's own box reaches 0 below
    // the tool reference: the plane is at z 90.
    EXPECT_EQ(rueckzug.GetPosition(), CVektor(500, -50, 60));
    EXPECT_EQ(rueckzug.GetEbenenPosition(nullptr), CVektor(500, -50, 90));
    EXPECT_EQ(rueckzug.m_nRueckzugSeite, 1);
    // Safety plane: distance 5 + height 150 + the lowest spindle box 0 below.
    const CVektor maskiert = rueckzug.GetSicherheitsPositionMaskiert(nullptr);
    EXPECT_DOUBLE_EQ(maskiert.x, -9999999.0);
    EXPECT_DOUBLE_EQ(maskiert.y, -9999999.0);
    EXPECT_DOUBLE_EQ(maskiert.z, 155.0);

    // Brute-force reference: the spindle boxes sampled along the way up from
    // the plane point to the safety height stay clear of the profile and of
    // a clamp beside the drilling.
    const CKollQuader profilBox = Box(CVektor(0, -100, 0), CVektor(1000, 0, 80), kQuaderMaschine);
    const CKollQuader klemme = Box(CVektor(560, -100, -50), CVektor(620, 100, 40), kQuaderSpannbock);
    CContourSpindel& k = Spindel(e);
    for (double z = rueckzug.GetEbenenPosition(nullptr).z; z <= maskiert.z; z += 0.5) {
        for (int i = 1; i < 2; ++i) {  // the tool box: the housing stands above the profile anyway
            CKollQuader b = k.m_Quader[static_cast<std::size_t>(i)];
            b.Verschieben(CVektor(500, -50, z), 1);
            b.MinMaxUngueltig();
            CKollQuader w1, w2, p = profilBox, c = klemme;
            EXPECT_FALSE(QuaderKollision(b, p, w1, w2)) << z;
            EXPECT_FALSE(QuaderKollision(b, c, w1, w2)) << z;
        }
    }

    // The approach from above: the start point lies outside the plane already.
    CSavePosition anfahrt;
    ASSERT_TRUE(anfahrt.Berechnen(held_, nullptr, e, false, false, nullptr, text));
    EXPECT_EQ(anfahrt.GetEbenenPosition(nullptr), anfahrt.GetPosition());
}

TEST_F(SafePositionTest, PointOutOfReachAndFailedPreparationLeaveTheirRecords)
{
    // The tool box hangs 150 below the housing's insertion point: the axis
    // position of the plane point is z 240, above a limit of 200.
    machineData_.m_AxisBoundariesArray = {CAxisBoundaries(-100, 5000, -1000, 1000, -500, 200)};
    CBasisEintrag& e = Top(500, -50, 60, 150);
    std::string text;
    CSavePosition p;
    const krv::Outcome outOfReach = p.Berechnen(held_, nullptr, e, false, true, nullptr, text);
    ASSERT_FALSE(outOfReach.ok());
    // The answer carries the record that stays in the object.
    EXPECT_EQ(outOfReach.number(), krv::kErrSaveOutOfReach);
    EXPECT_EQ(outOfReach.error().m_nGruppe, 5);
    EXPECT_EQ(outOfReach.error().m_strMeldung, text);
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 5);
    // A record that had no number yet names the point out of reach.
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrSaveOutOfReach);
    EXPECT_NE(text.find("Position out of range"), std::string::npos);
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_strMeldung, text);

    // A number the record held before the computation stays.
    CSavePosition vorher;
    vorher.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = 4711;
    std::string text2;
    EXPECT_FALSE(vorher.Berechnen(held_, nullptr, e, false, true, nullptr, text2));
    EXPECT_EQ(vorher.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 4711);
    EXPECT_EQ(vorher.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 5);

    // A unit outside the axis boundaries and a tool that is not there both
    // end as a failed preparation.
    CBasisEintrag& ohneEinheit = Top(500, -50, 60, 150);
    ohneEinheit.m_nBearbeitungseinheit = 3;
    CSavePosition q;
    const krv::Outcome unprepared = q.Berechnen(held_, nullptr, ohneEinheit, false, true, nullptr, text);
    EXPECT_EQ(unprepared.number(), 16001);
    EXPECT_EQ(q.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 16001);
    EXPECT_EQ(q.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 101);
}

TEST_F(SafePositionTest, BottomMachiningRetractsTowardsTheNearestEdgeOfTheFace)
{
    struct Fall {
        double x, y;
        int code;  // L1 of the face test without margin
        int side;  // retract side of a bottom machining
    };
    // The bottom face runs over x 0..1000, y 0..100 (centre 500, 50).
    const Fall faelle[] = {
        {500, 150, 2, 4}, {500, -50, 6, 2}, {1100, 50, 4, 6}, {-10, 50, 8, 5}, {530, 40, 4, 6},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.x << " " << f.y);
        CBasisEintrag& e = Top(f.x, f.y, 60, 150);
        e.SetBearbeitungsseite(3);
        int l1 = -1, l2 = -1;
        ASSERT_TRUE(CSavePosition::WorkSideFaceIntersection(3, CVektor(f.x, f.y, 0), e, false, l1, l2));
        EXPECT_EQ(l1, f.code);
        CSavePosition p;
        std::string text;
        // Only the retract side is looked at here, whether or not the point is reached.
        static_cast<void>(p.Berechnen(held_, nullptr, e, false, true, nullptr, text));
        EXPECT_EQ(p.m_nRueckzugSeite, f.side);
    }
    // With the margin, a point more than 5 inside every edge keeps its side
    // (code 0, no second code); within 5 of an edge it gets both codes.
    CBasisEintrag& e = Top(500, 50, 60, 150);
    int l1 = -1, l2 = -1;
    ASSERT_TRUE(CSavePosition::WorkSideFaceIntersection(3, CVektor(500, 50, 0), e, true, l1, l2));
    EXPECT_EQ(l1, 0);
    EXPECT_EQ(l2, -1);
    ASSERT_TRUE(CSavePosition::WorkSideFaceIntersection(3, CVektor(480, 97, 0), e, true, l1, l2));
    EXPECT_EQ(l1, 2);
    EXPECT_EQ(l2, 8);
    CSavePosition p;
    int side = 0;
    EXPECT_FALSE(p.SeiteAusLage(7, 2, side));
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 16077);
}

TEST_F(SafePositionTest, AlignedSafetyPlanesTakeTheOutwardLevel)
{
    CSavePosition a, b;
    a.m_nSicherheitsModus = b.m_nSicherheitsModus = 1;
    a.m_SicherheitsPosition = CVektor(0, 0, 300);
    b.m_SicherheitsPosition = CVektor(0, 0, 250);
    b.m_QuaderOffset = CVektor(0, 0, -100);  // b's axis level is 350
    ASSERT_TRUE(a.Angleichen(b));
    EXPECT_DOUBLE_EQ(a.m_SicherheitsPosition.z, 350.0);
    EXPECT_DOUBLE_EQ(b.m_SicherheitsPosition.z, 250.0);
    CSavePosition c;
    c.m_nSicherheitsModus = 3;
    c.m_SicherheitsPosition = CVektor(0, 0, 10);
    EXPECT_FALSE(a.Angleichen(c));
    EXPECT_DOUBLE_EQ(c.m_SicherheitsPosition.z, 10.0);
}
