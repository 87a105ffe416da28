// The machining unit: moves within known coordinates, swivel angles that
// rebuild the spindle contour and take the tool offset from it, tool changes,
// extents of the contour's boxes and the tool axis.

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "machine/AxisBoundaries.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "machine/tests/MachineTestSupport.h"

IMPLEMENT_DYNCREATE(CChainTestContour, CUnitContour)

namespace {

using machinetest::ChainContour;
constexpr double U = CVektor::kUndefiniert;

class BearbeitungseinheitTest : public machinetest::MachineHostTest {
protected:
    void SetUp() override
    {
        MachineHostTest::SetUp();
        AddAxisLimits();
        Prepare(unit_);
    }

    // Unit 0 of machine 8 with a chain contour.
    static void Prepare(CBearbeitungseinheit& unit)
    {
        unit.m_nMaschine = 8;
        unit.m_nEinheitIndex = 0;
        auto contour = std::make_unique<ChainContour>();
        contour->m_nMaschinenTyp = 8;
        contour->m_nEinheit = 0;
        unit.SetKontur(std::move(contour));
    }

    CBearbeitungseinheit unit_;
};

TEST(BearbeitungseinheitDefaultsTest, FreshUnit)
{
    CBearbeitungseinheit unit;
    EXPECT_FALSE(unit.IsPositionKnown());
    CVektor axis;
    EXPECT_FALSE(unit.GetToolAxis(axis));
    EXPECT_EQ(unit.GetToolOffset(), CVektor(9999999.0, 9999999.0, 9999999.0));
    EXPECT_EQ(unit.GetToolPosition(), unit.GetToolOffset());
    EXPECT_EQ(unit.m_nEinheitIndex, -1);
    EXPECT_EQ(unit.m_nKonturModus, 1);
    EXPECT_EQ(unit.m_MFunktionen[0].strM[2], "M90");
    EXPECT_EQ(unit.m_MFunktionen[2].strM[0], "M64");
    EXPECT_DOUBLE_EQ(unit.GetSchwenkwinkel().A, 9999.9);
    EXPECT_FALSE(unit.IsSchwenkwinkelSet());
    // Without machine data there are no axis limits: nothing moves.
    EXPECT_FALSE(unit.Move(nullptr, CVektor(1, 2, 3), true, true));
    EXPECT_FALSE(unit.IsPositionKnown());
    EXPECT_FALSE(unit.GetToolSide());
    std::unique_ptr<CUnitContour> contour;
    EXPECT_FALSE(unit.GetSpindleContour(contour));
}

TEST_F(BearbeitungseinheitTest, MoveKeepsUndefinedCoordinates)
{
    unit_.m_WerkzeugOffset = CVektor(0, 0, 0);
    ASSERT_TRUE(unit_.Move(nullptr, CVektor(100, 20, 30), true, true));
    EXPECT_TRUE(unit_.IsPositionKnown());
    EXPECT_TRUE(unit_.GetToolSide());
    EXPECT_EQ(unit_.GetKontur()->GetPosition(), CVektor(100, 20, 30));

    // Only Z given: X and Y stay, the tool side flag stays too.
    ASSERT_TRUE(unit_.Move(nullptr, CVektor(U, U, 50), true, false));
    CVektor p;
    unit_.GetPosition(p, true);
    EXPECT_EQ(p, CVektor(100, 20, 50));
    EXPECT_TRUE(unit_.GetToolSide());

    // A change below 1e-5 leaves the contour where it is.
    unit_.GetKontur()->m_Position = CVektor(1, 1, 1);
    ASSERT_TRUE(unit_.Move(nullptr, CVektor(100, 20, 50.000001), true, false));
    EXPECT_EQ(unit_.GetKontur()->GetPosition(), CVektor(1, 1, 1));

    unit_.InvalidateY();
    EXPECT_FALSE(unit_.IsPositionKnown());
}

TEST_F(BearbeitungseinheitTest, MoveInToolCoordinatesAddsTheOffset)
{
    unit_.m_WerkzeugOffset = CVektor(0, 0, -100);
    ASSERT_TRUE(unit_.Move(nullptr, CVektor(10, 0, 200), false, false));
    CVektor p;
    unit_.GetPosition(p, true);
    EXPECT_EQ(p, CVektor(10, 0, 100));
    unit_.GetPosition(p, false);
    EXPECT_EQ(p, CVektor(10, 0, 200));
    // The contour stands at the unit position minus the offset.
    EXPECT_EQ(unit_.GetKontur()->GetPosition(), CVektor(10, 0, 200));
}

TEST_F(BearbeitungseinheitTest, SwivelRebuildsTheContourAndTakesTheToolOffset)
{
    CMachine machine;
    machine.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>(8));
    machine.m_Bearbeitungseinheiten[0]->m_Schwenkwinkel = CSchwenkwinkel(1, 2, 3);
    unit_.m_Position = CVektor(500, 0, 300);

    ASSERT_TRUE(unit_.SetSchwenkwinkel(&machine, CSchwenkwinkel(0, 90, CSchwenkwinkel::kUnset), 0, false));
    EXPECT_EQ(ChainContour::builds, 1);
    EXPECT_TRUE(unit_.IsSchwenkwinkelSet());
    EXPECT_DOUBLE_EQ(unit_.GetSchwenkwinkel().B, 90.0);
    EXPECT_DOUBLE_EQ(unit_.GetSchwenkwinkel().C, CSchwenkwinkel::kUnset);
    EXPECT_EQ(unit_.GetToolOffset(), CVektor(0, 0, -100));
    EXPECT_EQ(unit_.GetKontur()->GetPosition(), CVektor(500, 0, 400));
    // The machine's unit got its own angles back.
    EXPECT_DOUBLE_EQ(machine.m_Bearbeitungseinheiten[0]->m_Schwenkwinkel.A, 1.0);

    // Nothing given, angles set before: no rebuild, true.
    ASSERT_TRUE(unit_.SetSchwenkwinkel(&machine, CSchwenkwinkel(), 0, false));
    EXPECT_EQ(ChainContour::builds, 1);
}

TEST_F(BearbeitungseinheitTest, SwivelFailures)
{
    ChainContour::failBuild = true;
    EXPECT_FALSE(unit_.SetSchwenkwinkel(nullptr, CSchwenkwinkel(0, 45, 0), 0, false));
    ChainContour::failBuild = false;
    ChainContour::noToolBox = true;
    EXPECT_FALSE(unit_.SetSchwenkwinkel(nullptr, CSchwenkwinkel(0, 50, 0), 0, false));
    // A tool whose record the machine does not have.
    ChainContour::noToolBox = false;
    unit_.m_Werkzeugplatz = CToolPlace(3, 0, 8, 0, CToolPlace::kArtMagazine);
    CMachine machine;
    EXPECT_FALSE(unit_.SetSchwenkwinkel(&machine, CSchwenkwinkel(0, 60, 0), 0, false));
    // No contour at all.
    CBearbeitungseinheit bare(8);
    bare.m_nEinheitIndex = 0;
    EXPECT_FALSE(bare.SetSchwenkwinkel(nullptr, CSchwenkwinkel(0, 60, 0), 0, false));
}

TEST_F(BearbeitungseinheitTest, ChangeTool)
{
    // Place number 0: loaded without asking the machine.
    ASSERT_TRUE(unit_.ChangeTool(nullptr, CToolPlace(0, 0, 8, 0, CToolPlace::kArtMagazine), CSchwenkwinkel(0, 0, 0),
                                 CVektor(10, 20, 30), 0));
    EXPECT_TRUE(unit_.IsToolLoaded());
    CVektor p;
    unit_.GetPosition(p, false);
    EXPECT_EQ(p, CVektor(10, 20, 30));

    // A numbered place needs the tool record.
    CMachine machine;
    auto stocks = std::make_unique<CToolStockManager>();
    stocks->m_nMaschine = 8;
    auto stock = std::make_unique<CToolStock>();
    stock->Init(8, 0, 4, 0);
    CToolDataArray tools;
    stock->GetAllToolData(tools);
    tools[1].m_nWzTyp = CToolData::kDoppelWinkelkopf;  // place 2 carries a head ...
    tools[1].m_nWz2IdentNr = 4;                        // ... whose second tool is ident 4
    stock->SetAllToolData(tools);
    stocks->m_StockList.push_back(std::move(stock));
    machine.SetToolStockManager(std::move(stocks));

    EXPECT_FALSE(unit_.ChangeTool(nullptr, CToolPlace(1, 0, 8, 0, 1), CSchwenkwinkel(), CVektor(), 0));
    ASSERT_TRUE(unit_.ChangeTool(&machine, CToolPlace(1, 0, 8, 0, 1), CSchwenkwinkel(0, 10, 0), CVektor(1, 1, 1), 0));
    EXPECT_EQ(unit_.GetToolPlace().m_nPlatzNr, 1);
    EXPECT_EQ(unit_.GetStockPlaceNr(), 1);
    ASSERT_TRUE(unit_.ChangeTool(&machine, CToolPlace(2, 0, 8, 0, 1), CSchwenkwinkel(0, 20, 0), CVektor(1, 1, 1), 0));
    EXPECT_EQ(unit_.GetToolPlace().m_nPlatzNr, 4);  // the head's mounted tool
    unit_.ResetToolPlace();
    EXPECT_FALSE(unit_.IsToolLoaded());
    EXPECT_EQ(unit_.GetToolPlace().m_nPlatzNr, -1);
}

TEST_F(BearbeitungseinheitTest, CopyMakesItsOwnContourOfTheSameClass)
{
    unit_.m_Position = CVektor(1, 2, 3);
    unit_.m_MFunktionen[1].nWert = 7;
    unit_.m_dDrehzahl = 12000;
    CBearbeitungseinheit copy(unit_);
    ASSERT_NE(copy.GetKontur(), nullptr);
    EXPECT_NE(copy.GetKontur(), unit_.GetKontur());
    EXPECT_NE(dynamic_cast<ChainContour*>(copy.GetKontur()), nullptr);
    EXPECT_EQ(copy.m_Position, CVektor(1, 2, 3));
    EXPECT_EQ(copy.m_MFunktionen[1].nWert, 7);
    EXPECT_DOUBLE_EQ(copy.m_dDrehzahl, 12000);

    std::unique_ptr<CUnitContour> out;
    ASSERT_TRUE(unit_.GetSpindleContour(out));
    EXPECT_NE(dynamic_cast<ChainContour*>(out.get()), nullptr);
}

TEST_F(BearbeitungseinheitTest, ExtentsOverTheToolGroupAndSpindleBoxes)
{
    CUnitContour* c = unit_.GetKontur();
    c->m_Quader.assign(3, CKollQuader(CVektor(0, 0, 0), CVektor(1, 1, 1)));
    c->m_Quader[0] = CKollQuader(CVektor(0, 0, 0), CVektor(10, 10, 10));
    c->m_Quader[1] = CKollQuader(CVektor(0, 0, -20), CVektor(2, 2, 0));
    c->m_Quader[1].IndexBezugsquader = 0;
    c->m_Quader[2] = CKollQuader(CVektor(0, 0, 0), CVektor(60, 60, 60));
    c->m_Quader[2].QuaderTyp = kQuaderSpindel;
    c->m_AufnahmeQuader = {1};
    CVektor mn, mx;
    ASSERT_TRUE(unit_.GetToolGroupExtent(mn, mx));
    CVektor smn, smx;
    ASSERT_TRUE(unit_.GetSpindleExtent(smn, smx, false));
    EXPECT_DOUBLE_EQ(mx.x, 5.0);    // boxes 0 and 1: the holder box and its chain
    EXPECT_DOUBLE_EQ(smx.x, 30.0);  // the type-16 box widens the spindle extent only
    unit_.m_WerkzeugOffset = CVektor(1, 0, 0);
    CVektor omn, omx;
    ASSERT_TRUE(unit_.GetSpindleExtent(omn, omx, true));
    EXPECT_DOUBLE_EQ(omx.x, smx.x + 1.0);
    c->m_AufnahmeQuader.clear();
    EXPECT_FALSE(unit_.GetToolGroupExtent(mn, mx));
}

TEST_F(BearbeitungseinheitTest, ToolAxisTurnsByTheUnitAndHeadAngles)
{
    CVektor axis;
    EXPECT_FALSE(unit_.GetToolAxis(axis));  // angles never set
    unit_.m_bSchwenkwinkelGesetzt = true;
    unit_.m_Schwenkwinkel = CSchwenkwinkel(CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset, 90);
    ASSERT_TRUE(unit_.GetToolAxis(axis));
    // The box file turns (0, 0, -1) by B 90 to (-1, 0, 0); the head's C 90 then to (0, -1, 0).
    EXPECT_EQ(axis, CVektor(0, -1, 0));
}

// The contour the unit shares stands for the contour as it was when handed
// out: whatever changes the unit's contour after that leaves the shared one
// as it was, and the next caller gets the changed contour.
TEST_F(BearbeitungseinheitTest, SharedContourKeepsWhatItWasWhenTheUnitsContourChanges)
{
    struct Case {
        const char* what;
        std::function<void(CBearbeitungseinheit&)> change;
    };
    CMachine machine;
    machine.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>(8));
    const Case cases[] = {
        {"moved", [](CBearbeitungseinheit& u) { ASSERT_TRUE(u.Move(nullptr, CVektor(40, 5, 6), true, true)); }},
        {"swivelled",
         [&machine](CBearbeitungseinheit& u) {
             u.m_Position = CVektor(500, 0, 300);
             ASSERT_TRUE(u.SetSchwenkwinkel(&machine, CSchwenkwinkel(0, 90, 0), 0, false));
         }},
        {"changed in place", [](CBearbeitungseinheit& u) { u.GetKontur()->SetPosition(CVektor(7, 8, 9)); }},
        {"replaced",
         [](CBearbeitungseinheit& u) {
             auto other = std::make_unique<ChainContour>();
             other->SetPosition(CVektor(-1, -2, -3));
             u.SetKontur(std::move(other));
         }},
        {"copied over",
         [](CBearbeitungseinheit& u) {
             CBearbeitungseinheit source(u);
             source.GetKontur()->SetPosition(CVektor(3, 3, 3));
             u.Copy(source);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBearbeitungseinheit unit;
        Prepare(unit);
        unit.GetKontur()->SetPosition(CVektor(1, 2, 3));
        const std::shared_ptr<CUnitContour> before = unit.GetSharedSpindleContour();
        ASSERT_NE(before, nullptr);
        EXPECT_NE(before.get(), std::as_const(unit).GetKontur());
        EXPECT_EQ(unit.GetSharedSpindleContour(), before);  // one copy for every caller
        c.change(unit);
        EXPECT_EQ(before->GetPosition(), CVektor(1, 2, 3));
        const std::shared_ptr<CUnitContour> after = unit.GetSharedSpindleContour();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        EXPECT_NE(after->GetPosition(), CVektor(1, 2, 3));
        EXPECT_EQ(after->GetPosition(), std::as_const(unit).GetKontur()->GetPosition());
        EXPECT_NE(dynamic_cast<ChainContour*>(after.get()), nullptr);
    }
}

// Callers on several threads at once get the same copy.
TEST_F(BearbeitungseinheitTest, SharedContourIsOneCopyAcrossThreads)
{
    constexpr int kThreads = 8;
    std::vector<std::shared_ptr<CUnitContour>> got(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back(
                [this, &got, i] { got[static_cast<std::size_t>(i)] = unit_.GetSharedSpindleContour(); });
    }
    ASSERT_NE(got[0], nullptr);
    for (const auto& g : got)
        EXPECT_EQ(g, got[0]);
    CBearbeitungseinheit bare(8);
    EXPECT_EQ(bare.GetSharedSpindleContour(), nullptr);
}

}  // namespace
