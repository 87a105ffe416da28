// The paths between two entries: which safe-position points form the retract
// and the approach, and when the move is direct.

#include <gtest/gtest.h>

#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/tests/NcTestSupport.h"
#include "platform/Text.h"

namespace {

std::string Points(const std::vector<CVektor>& points)
{
    auto c = [](double v) { return v == CVektor::kUndefiniert ? std::string("-") : krv::Format("%.0f", v); };
    std::string s;
    for (const CVektor& p : points)
        s += "(" + c(p.x) + "," + c(p.y) + "," + c(p.z) + ") ";
    return s;
}

class Approach : public nctest::NcHostTest {
public:
    void SetUp() override
    {
        NcHostTest::SetUp();
        program_.AttachMachineCopy(&machine_);
        for (CBasisEintrag* e : {&a_, &b_}) {
            e->SetBearbeitungsseite(1);
            e->SetEinheit(0);
            e->m_ToolData.m_AssignedPlace = Place(3);
            e->m_bStoerbereich = true;
            e->m_StoerbereichMin = CVektor(0, 0, 0);
            e->m_StoerbereichMax = CVektor(100, 0, 0);
        }
        a_.m_Start = a_.m_Ende = CVektor(50, 0, 10);
        b_.m_Start = b_.m_Ende = CVektor(50, 0, -20);  // on the line along the tool direction
        unit_->m_Werkzeugplatz = Place(3);
        unit_->m_bWerkzeugGeladen = true;
        unit_->m_Position = CVektor(0, 0, 0);
        unit_->m_bSchwenkwinkelGesetzt = true;
        a_.SetSchwenkwinkel(0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
        b_.SetSchwenkwinkel(0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
        unit_->m_Schwenkwinkel = CSchwenkwinkel(0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    }
    CNcProgram_Krv program_;
    CBasisEintrag a_, b_;
    std::vector<CVektor> approach_, retract_;
};

}  // namespace

TEST_F(Approach, FirstEntryGetsTheFullApproachFromTheLiftPoint)
{
    ASSERT_TRUE(program_.ComputeApproach(&machine_, nullptr, &b_, 0, approach_, retract_, false));
    // Lift point, plane point, transfer point, the entry (the intermediate
    // points lie on the transfer point and are left out).
    EXPECT_EQ(Points(approach_), "(-,-,400) (50,0,400) (50,0,400) (50,0,-20) ");
    EXPECT_TRUE(retract_.empty());
}

TEST_F(Approach, CollinearEntriesWithTheSameToolMoveDirectly)
{
    // The clamps stand outside both regions.
    for (int i = 0; i < machine_.m_Spanneinheiten.GetSize(); ++i)
        machine_.m_Spanneinheiten.GetAt(i)->m_dSpannposition = 3000.0 + 500 * i;
    ASSERT_TRUE(program_.ComputeApproach(&machine_, &a_, &b_, 0, approach_, retract_, false));
    EXPECT_EQ(Points(approach_), "(50,0,-20) ");
    EXPECT_TRUE(retract_.empty());
    // Without direct moves: a short transfer, retract E, C and approach C, E.
    ASSERT_TRUE(program_.ComputeApproach(&machine_, &a_, &b_, 0, approach_, retract_, true));
    EXPECT_EQ(Points(retract_), "(50,0,10) (50,0,400) ");
    EXPECT_EQ(Points(approach_), "(50,0,400) (50,0,-20) ");
}

TEST_F(Approach, AClampInTheWayOrOfUnknownPositionForcesTheFullTransfer)
{
    // Clamp 0 stands at 500, inside neither region; clamp 1 at 60 is inside.
    machine_.m_Spanneinheiten.GetAt(1)->m_dSpannposition = 60.0;
    ASSERT_TRUE(program_.ComputeApproach(&machine_, &a_, &b_, 0, approach_, retract_, false));
    EXPECT_EQ(Points(retract_), "(50,0,10) (50,0,400) (50,0,400) ");
    EXPECT_EQ(Points(approach_), "(50,0,400) (50,0,400) (50,0,-20) ");
    // A clamp whose position is not known blocks as well.
    machine_.m_Spanneinheiten.GetAt(1)->m_dSpannposition = 3000.0;
    machine_.m_Spanneinheiten.GetAt(2)->m_dSpannposition = 3500.0;
    machine_.m_Spanneinheiten.GetAt(2)->m_bPositionBekannt = false;
    EXPECT_TRUE(program_.IsDirectMoveBlocked(&machine_, &a_, &b_));
    // So does an entry without interference region.
    machine_.m_Spanneinheiten.GetAt(2)->m_bPositionBekannt = true;
    EXPECT_FALSE(program_.IsDirectMoveBlocked(&machine_, &a_, &b_));
    b_.m_bStoerbereich = false;
    EXPECT_TRUE(program_.IsDirectMoveBlocked(&machine_, &a_, &b_));
}
