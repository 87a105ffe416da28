// Swivel angle candidates of an entry for the head kinds of the unit's box
// file, the choice among them and the check against the tool direction.

#include <gtest/gtest.h>

#include "frame/StoerkonturDatei.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

class SwivelAngles : public nctest::NcHostTest {
public:
    void SetUp() override
    {
        NcHostTest::SetUp();
        // A second stock, number 0, whose place 3 holds the same tool: the
        // stock number names the unit.
        CToolData tool;
        machine_.GetToolData(Place(3), tool);
        auto stock = std::make_unique<CToolStock>();
        stock->Init(8, 0, 30, 0);
        tool.m_ToolPlace.m_nStockNr = 0;
        stock->SetAllToolData({tool});
        machine_.GetToolStockManager()->m_StockList.push_back(std::move(stock));
        unit_->GetKontur()->m_nMaschinenTyp = 8;
        unit_->GetKontur()->m_nEinheit = 0;
        machineData_.m_AxisBoundariesArray[0].m_A_Min_Pos = 0.0;
        machineData_.m_AxisBoundariesArray[0].m_A_Max_Pos = 359.999;
        ASSERT_TRUE(program_.CNcProgram::AttachMachineCopy(&machine_));
        place_ = Place(3);
        place_.m_nStockNr = 0;
        entry_ = CBasisEintrag(8);
        entry_.SetBearbeitungsseite(1);  // tool direction (0, 0, -1)
    }

    void BoxFile(int spindleType, double b0 = 0.0)
    {
        CStoerkonturDatei file;
        file.m_bGelesen = true;
        file.m_nSpindelTyp = spindleType;
        file.m_dWzDrehungA = 0.0;
        file.m_dWzDrehungB = b0;
        file.m_dWzDrehungC = 0.0;
        access_->m_StoerkonturDateien = {file};
    }

    CNcProgram_Krv program_;
    CToolPlace place_;
    CBasisEintrag entry_{8};
};

bool Unset(double v)
{
    return v == CSchwenkwinkel::kUnset;
}

}  // namespace

TEST_F(SwivelAngles, FixedHeads)
{
    // Type 9 pointing along the tool direction: one candidate, no angle set.
    BoxFile(9);
    ASSERT_TRUE(program_.ComputeSwivelAngles(&entry_, place_, nullptr));
    ASSERT_EQ(entry_.Schwenkwinkeltripel().size(), 1u);
    CSchwenkwinkel w;
    entry_.GetSchwenkwinkel(w);
    EXPECT_TRUE(Unset(w.A) && Unset(w.B) && Unset(w.C));
    // A side the fixed head cannot reach.
    entry_.SetBearbeitungsseite(2);
    EXPECT_FALSE(program_.ComputeSwivelAngles(&entry_, place_, nullptr));
    // Types 12 and 13 and unknown types give no candidate.
    entry_.SetBearbeitungsseite(1);
    for (int type : {6, 12, 13}) {
        BoxFile(type);
        EXPECT_FALSE(program_.ComputeSwivelAngles(&entry_, place_, nullptr)) << type;
        EXPECT_TRUE(entry_.Schwenkwinkeltripel().empty()) << type;
    }
}

TEST_F(SwivelAngles, AHeadTurnsOntoTheSide)
{
    BoxFile(4);
    for (int side : {1, 2, 3, 4}) {
        entry_.SetBearbeitungsseite(side);
        ASSERT_TRUE(program_.ComputeSwivelAngles(&entry_, place_, nullptr)) << side;
        CSchwenkwinkel w;
        entry_.GetSchwenkwinkel(w);
        // The chosen A turns (0, 0, -1) onto the side's direction.
        CVektor u(0.0, 0.0, -1.0);
        u.Drehung_A(w.A);
        const CVektor t[] = {{0, 0, -1}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
        EXPECT_LT(u.Winkel(t[side - 1]), 1e-5) << side << " A=" << w.A;
        EXPECT_TRUE(Unset(w.B) && Unset(w.C));
    }
    // A direction along X cannot be reached by a turn about X.
    entry_.SetBearbeitungsseite(5);
    EXPECT_FALSE(program_.ComputeSwivelAngles(&entry_, place_, nullptr));
}

TEST_F(SwivelAngles, PreconditionsAndChoice)
{
    BoxFile(4);
    // A unit index outside 0 to 2.
    CToolPlace far = place_;
    far.m_nStockNr = 3;
    EXPECT_FALSE(program_.ComputeSwivelAngles(&entry_, far, nullptr));
    // Another machine's tool place.
    CToolPlace other = place_;
    other.m_nMaschine = 7;
    EXPECT_FALSE(program_.ComputeSwivelAngles(&entry_, other, nullptr));
    // Preferred angles on this machine: its selection hook answers -1.
    CSchwenkwinkel preferred;
    EXPECT_FALSE(program_.ComputeSwivelAngles(&entry_, place_, &preferred));
}
