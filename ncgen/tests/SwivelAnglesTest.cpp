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
        SwivellingHeadWithStockOfTheUnit();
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

namespace {

// The tool direction of each machining side.
const CVektor kSideDirection[7] = {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};

// (0, 0, -1) turned by the angles in the head's order: A about X, B about
// Y, C about Z, each when set.
CVektor TurnedDown(const CSchwenkwinkel& w)
{
    CVektor u(0.0, 0.0, -1.0);
    if (!Unset(w.A))
        u.Drehung_A(w.A);
    if (!Unset(w.B))
        u.Drehung_B(w.B);
    if (!Unset(w.C))
        u.Drehung_C(w.C);
    return u;
}

class TwoAxisSwivel : public SwivelAngles {
public:
    void SetUp() override
    {
        SwivelAngles::SetUp();
        CAxisBoundaries& limits = machineData_.m_AxisBoundariesArray[0];
        limits.m_B_Min_Pos = limits.m_C_Min_Pos = 0.0;
        limits.m_B_Max_Pos = limits.m_C_Max_Pos = 359.999;
    }
};

}  // namespace

TEST_F(TwoAxisSwivel, EveryHeadReachesEverySideWithTheAxesItTurns)
{
    struct Head {
        int type;
        bool a, b, c;  // the angles it sets
    };
    for (const Head& head : {Head{1, true, true, false}, Head{2, false, true, true}, Head{3, true, false, true}}) {
        BoxFile(head.type);
        for (int side = 1; side <= 6; ++side) {
            SCOPED_TRACE(testing::Message() << "type " << head.type << " side " << side);
            entry_.SetBearbeitungsseite(side);
            ASSERT_TRUE(program_.ComputeSwivelAngles(&entry_, place_, nullptr));
            CSchwenkwinkel w;
            entry_.GetSchwenkwinkel(w);
            EXPECT_EQ(!Unset(w.A), head.a);
            EXPECT_EQ(!Unset(w.B), head.b);
            EXPECT_EQ(!Unset(w.C), head.c);
            EXPECT_LT(TurnedDown(w).Winkel(kSideDirection[side]), 1e-5) << w.A << " " << w.B << " " << w.C;
            // Every candidate lies within the unit's angle limits.
            for (const CSchwenkwinkel& c : entry_.Schwenkwinkeltripel())
                for (double v : {c.A, c.B, c.C})
                    EXPECT_TRUE(Unset(v) || (v >= 0.0 && v <= 360.0)) << v;
        }
    }
}

TEST_F(TwoAxisSwivel, AnAngleOutsideItsLimitsRefusesTheEntry)
{
    BoxFile(1);
    CAxisBoundaries& limits = machineData_.m_AxisBoundariesArray[0];
    limits.m_B_Min_Pos = 100.0;
    limits.m_B_Max_Pos = 200.0;
    entry_.SetBearbeitungsseite(5);  // needs B 90 or 270
    EXPECT_FALSE(program_.ComputeSwivelAngles(&entry_, place_, nullptr));
    entry_.SetBearbeitungsseite(3);  // B 180
    EXPECT_TRUE(program_.ComputeSwivelAngles(&entry_, place_, nullptr));
}

TEST_F(SwivelAngles, SkewedBHeadSolvesBAndC)
{
    struct Case {
        double skew;
        int side;
        bool candidates;  // two candidates, B1 + B2 = 360
        double b1;
        bool reached;  // the chosen candidate reproduces the direction
    };
    // Skew 45: straight down needs no turn, the front side half a turn of
    // B; the bottom side lies beyond the cosine's range. The skews just
    // beyond 45 put the cosine at -1.00005 (taken as -1) and at -1.0002.
    const Case cases[] = {
        {45.0, 1, true, 0.0, true},
        {45.0, 2, true, 180.0, true},
        {45.0, 4, true, 180.0, true},
        {45.0, 3, false, 0.0, false},
        {44.999283820660494, 2, true, 180.0, false},
        {44.99713549746983, 2, false, 0.0, false},
    };
    BoxFile(14);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "skew " << c.skew << " side " << c.side);
        // The skew of the B axis is its tilt about X; the other skew field
        // does not take part.
        machineData_.m_dSkewAngle_A = c.skew;
        machineData_.m_dSkewAngle_B = 90.0 - c.skew;
        entry_.SetBearbeitungsseite(c.side);
        EXPECT_EQ(program_.ComputeSwivelAngles(&entry_, place_, nullptr), c.reached);
        const std::vector<CSchwenkwinkel>& list = entry_.Schwenkwinkeltripel();
        if (!c.candidates) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_EQ(list.size(), 2u);
        EXPECT_NEAR(list[0].B, c.b1, 1e-4);
        EXPECT_NEAR(list[0].B + list[1].B, 360.0, 1e-9);
        EXPECT_TRUE(Unset(list[0].A));
        if (c.reached) {
            // B about the skewed axis, then C about Z, reproduce the side.
            CSchwenkwinkel w;
            entry_.GetSchwenkwinkel(w);
            const double k = c.skew - 90.0;
            CVektor u(0.0, 0.0, -1.0);
            u.Drehung_A(-k);
            u.Drehung_B(w.B);
            u.Drehung_A(k);
            u.Drehung_C(w.C);
            EXPECT_LT(u.Winkel(kSideDirection[c.side]), 1e-5);
        }
    }
}

TEST_F(SwivelAngles, OneAxisHeadsReachTheSidesTheirAxisTurnsTo)
{
    struct Case {
        int type;  // 4: A about X, 5: B about Y
        int side;
        double requested;  // the angle the entry asks for; -1: none
        bool reached;
        double angle;  // the chosen angle when reached
    };
    const Case cases[] = {
        {5, 1, -1.0, true, 0.0},   {5, 3, -1.0, true, 180.0},  {5, 5, -1.0, true, 270.0}, {5, 6, -1.0, true, 90.0},
        {5, 2, -1.0, false, 0.0},  {5, 5, 270.0, true, 270.0}, {5, 5, 90.0, false, 0.0},  {4, 2, 90.0, true, 90.0},
        {4, 2, 270.0, false, 0.0}, {4, 4, -1.0, true, 270.0},
    };
    CAxisBoundaries& limits = machineData_.m_AxisBoundariesArray[0];
    limits.m_A_Min_Pos = limits.m_B_Min_Pos = 0.0;
    limits.m_A_Max_Pos = limits.m_B_Max_Pos = 359.999;
    const double u = CSchwenkwinkel::kUnset;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " side " << c.side << " asked " << c.requested);
        BoxFile(c.type);
        entry_ = CBasisEintrag(8);
        entry_.SetBearbeitungsseite(c.side);
        if (c.requested >= 0.0) {
            const CSchwenkwinkel asked =
                c.type == 4 ? CSchwenkwinkel(c.requested, u, u) : CSchwenkwinkel(u, c.requested, u);
            ASSERT_TRUE(entry_.SchwenkwinkelVorgabeSetzen(asked, 1));
        }
        ASSERT_EQ(program_.ComputeSwivelAngles(&entry_, place_, nullptr), c.reached);
        if (!c.reached)
            continue;
        CSchwenkwinkel w;
        entry_.GetSchwenkwinkel(w);
        EXPECT_NEAR(c.type == 4 ? w.A : w.B, c.angle, 1e-9);
        EXPECT_TRUE(Unset(c.type == 4 ? w.B : w.A) && Unset(w.C));
        EXPECT_LT(TurnedDown(w).Winkel(kSideDirection[c.side]), 1e-5);
    }
}

TEST_F(SwivelAngles, OneAxisHeadsAnswerEveryCallForItsOwnHeadLimitsAndBaseAngles)
{
    // Calls one after another that differ in one input only: each answer is
    // that of its own head, limits and base angles.
    struct Case {
        int type;
        int side;
        double max;  // upper limit of A and B
        double b0;   // base angle B of the box file
        bool reached;
        double angle;  // the chosen A (type 4) or B (type 5) when reached
    };
    const Case cases[] = {
        {4, 2, 359.999, 0.0, true, 90.0},  {4, 2, 45.0, 0.0, false, 0.0},    {4, 2, 359.999, 0.0, true, 90.0},
        {4, 2, 359.999, 90.0, false, 0.0}, {4, 2, 359.999, 0.0, true, 90.0}, {4, 5, 359.999, 0.0, false, 0.0},
        {5, 5, 359.999, 0.0, true, 270.0}, {4, 5, 359.999, 0.0, false, 0.0}, {5, 5, 359.999, 0.0, true, 270.0},
        {5, 6, 359.999, 0.0, true, 90.0},
    };
    CAxisBoundaries& limits = machineData_.m_AxisBoundariesArray[0];
    limits.m_A_Min_Pos = limits.m_B_Min_Pos = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " side " << c.side << " max " << c.max << " b0 "
                                        << c.b0);
        BoxFile(c.type, c.b0);
        limits.m_A_Max_Pos = limits.m_B_Max_Pos = c.max;
        entry_.SetBearbeitungsseite(c.side);
        ASSERT_EQ(program_.ComputeSwivelAngles(&entry_, place_, nullptr), c.reached);
        if (!c.reached)
            continue;
        CSchwenkwinkel w;
        entry_.GetSchwenkwinkel(w);
        EXPECT_NEAR(c.type == 4 ? w.A : w.B, c.angle, 1e-9);
    }
}

TEST_F(SwivelAngles, OneAxisHeadsGiveARepeatedCallTheAnswerOfItsOwnInputs)
{
    // Entries one after another, each new, that ask again with the inputs of
    // the one before or differ from it in one of the angle asked for, its
    // mode (0: the angle is kept but not asked for) and the lower limit
    // only: each gets the candidate list, the angles and the answer of its
    // own inputs.
    struct Case {
        int mode;
        double requested;  // the B asked for
        double min;        // lower limit of B
        bool reached;
        bool listed;  // the one candidate B = 270 is listed
        bool set;     // the entry's B is set to it
    };
    const Case cases[] = {
        {0, 90.0, 0.0, true, true, true},       {0, 90.0, 0.0, true, true, true},
        {1, 90.0, 0.0, false, true, false},     {1, 90.0, 0.0, false, true, false},
        {1, 270.0, 0.0, true, true, true},      {2, 270.0, 0.0, true, true, true},
        {2, 270.0, 280.0, false, false, false}, {2, 270.0, 280.0, false, false, false},
        {0, 90.0, 0.0, true, true, true},
    };
    BoxFile(5);
    CAxisBoundaries& limits = machineData_.m_AxisBoundariesArray[0];
    limits.m_B_Max_Pos = 359.999;
    const double u = CSchwenkwinkel::kUnset;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        limits.m_B_Min_Pos = c.min;
        entry_ = CBasisEintrag(8);
        entry_.SetBearbeitungsseite(5);
        ASSERT_TRUE(entry_.SchwenkwinkelVorgabeSetzen(CSchwenkwinkel(u, c.requested, u), c.mode));
        EXPECT_EQ(program_.ComputeSwivelAngles(&entry_, place_, nullptr), c.reached);
        const std::vector<CSchwenkwinkel>& list = entry_.Schwenkwinkeltripel();
        ASSERT_EQ(list.size(), c.listed ? 1u : 0u);
        if (c.listed) {
            EXPECT_TRUE(Unset(list[0].A) && Unset(list[0].C));
            EXPECT_NEAR(list[0].B, 270.0, 1e-9);
        }
        CSchwenkwinkel w;
        entry_.GetSchwenkwinkel(w);
        EXPECT_TRUE(Unset(w.A) && Unset(w.C));
        if (c.set) {
            EXPECT_NEAR(w.B, 270.0, 1e-9);
        } else {
            EXPECT_TRUE(Unset(w.B));
        }
    }
}
