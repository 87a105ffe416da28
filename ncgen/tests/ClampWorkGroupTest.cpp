// The clamp elements of a generation step: target positions from the plan,
// spacing, the order of the moves and the open/position/close actions.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "machine/ContourClamp.h"
#include "machine/Spanneinheit.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/NcWriter.h"
#include "ncgen/tests/NcTestSupport.h"
#include "platform/Text.h"

namespace {

class ClampWorkGroup : public nctest::NcHostTest {
public:
    void SetUp() override
    {
        NcHostTest::SetUp();
        machineData_.m_Spannbock_X_Versatz = 50.0;
        // Two clamps at 500 and 1000, collision width 200.
        while (machine_.m_Spanneinheiten.GetSize() > 2)
            machine_.m_Spanneinheiten.RemoveAt(machine_.m_Spanneinheiten.GetSize() - 1);
        for (int i = 0; i < 2; ++i) {
            CSpanneinheit* c = machine_.m_Spanneinheiten.GetAt(i);
            c->m_Verschiebposition_Min = 0.0;
            c->m_Verschiebposition_Max = 5000.0;
        }
        positions_.SetSize(2);
        positions_[0] = 500.0;
        positions_[1] = 1000.0;
        program_.AttachMachineCopy(&machine_);
    }

    void Plan(int order, int clamp, double x)
    {
        CElementSpanneinheit_Krv e;
        e.m_nKanal = 1;
        e.m_nAuftrag = order;
        CDatenSpanneinheit r;
        r.m_nIndex = clamp;
        r.m_dPosition = x;
        e.m_Daten = {r};
        plan_.AddElement(e, nullptr);
    }

    // The output as "order:clamp@position" items, the close flag of code 15.
    std::string Actions() const
    {
        std::string s;
        for (int i = 0; i < output_.GetSize(); ++i) {
            CElementBase* e = output_.GetAt(i)->Element();
            if (auto* c = dynamic_cast<CElementSpanneinheit*>(e)) {
                if (c->m_nAuftrag == 15)
                    s += krv::Format("15/%d ", c->m_bSchliessen);
                else
                    s += krv::Format("%d:%d@%.0f ", c->m_nAuftrag, c->m_Daten[0].m_nIndex,
                                     c->m_nAuftrag == 1 ? c->m_Daten[0].m_dPosition : 0.0);
            } else if (auto* t = dynamic_cast<CElementComment*>(e)) {
                s += t->m_strKommentar;
            }
        }
        return s;
    }

    bool Build(bool first) { return program_.BuildClampWorkGroup(&machine_, &plan_, output_, positions_, first); }

    CNcProgram_Krv program_;
    CWorkGroup plan_;
    CWorkGroup output_;
    CClampPositionArray positions_;
};

}  // namespace

TEST_F(ClampWorkGroup, APlanThatEqualsThePositionsMovesNothing)
{
    Plan(1, 0, 500.4);
    Plan(1, 1, 1000.0);
    ASSERT_TRUE(Build(false));
    EXPECT_EQ(Actions(), "{ clamps done }");
    EXPECT_EQ(program_.m_bSpannplan, 0);
    // An empty plan changes nothing at all.
    CWorkGroup none;
    EXPECT_TRUE(program_.BuildClampWorkGroup(&machine_, &none, output_, positions_, false));
}

TEST_F(ClampWorkGroup, ARightNeighbourInTheWayMovesFirst)
{
    // Clamp 0 at its target 900 would overlap clamp 1 still at 1000
    // (200 + 900 + 50 - 950 = 200 > 2.1): clamp 1 moves first.
    Plan(1, 0, 900.0);
    Plan(1, 1, 1400.0);
    ASSERT_TRUE(Build(false));
    EXPECT_EQ(Actions(), "11:1@0 1:1@1400 10:1@0 11:0@0 1:0@900 10:0@0 15/1 { clamps done }");
    EXPECT_EQ(program_.m_bSpannplan, 1);
    EXPECT_DOUBLE_EQ(positions_[0], 900.0);
    EXPECT_DOUBLE_EQ(positions_[1], 1400.0);
}

TEST_F(ClampWorkGroup, FirstStepPositionsThenOpens)
{
    Plan(1, 1, 1400.0);
    ASSERT_TRUE(Build(true));
    EXPECT_EQ(Actions(), "1:1@1400 11:1@0 15/0 { clamps done }");
}

TEST_F(ClampWorkGroup, LimitsSpreadAndFailures)
{
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, double>> plan;  // order, clamp, x
        bool ok;
        int error;
        const char* actions;
    } cases[] = {
        // A lower limit above the clamp pulls it up; the neighbour is pushed
        // to keep its spacing (1300 + 200 + 100).
        {"lower limit",
         {{16, 0, 1300.0}},
         true,
         0,
         "11:1@0 1:1@1600 10:1@0 11:0@0 1:0@1300 10:0@0 15/1 { clamps done }"},
        // An upper limit below the clamp pulls it down, and its left
        // neighbour with it (700 - 200 - 100).
        {"upper limit", {{17, 1, 700.0}}, true, 0, "11:0@0 1:0@400 10:0@0 11:1@0 1:1@700 10:1@0 15/1 { clamps done }"},
        // A fixed clamp below its lower limit cannot be moved: the step fails.
        {"fixed below its limit", {{16, 0, 700.0}, {1, 0, 600.0}}, false, 0, ""},
        // Two fixed clamps closer than their width plus 2V overlap.
        {"fixed clamps overlap", {{1, 0, 700.0}, {1, 1, 800.0}}, false, 0, ""},
        // A clamp index the machine does not have is an error, not a write outside the list.
        {"unknown clamp", {{1, 5, 700.0}}, false, 0, ""},
        {"negative clamp", {{16, -1, 700.0}}, false, 0, ""},
    };
    for (const Case& c : cases) {
        plan_.RemoveAll();
        output_.RemoveAll();
        positions_[0] = 500.0;
        positions_[1] = 1000.0;
        program_.m_FehlerInfo.Reset();
        for (const auto& [order, clamp, x] : c.plan)
            Plan(order, clamp, x);
        EXPECT_EQ(Build(false), c.ok) << c.what;
        EXPECT_EQ(program_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, c.error) << c.what;
        if (c.ok) {
            EXPECT_EQ(Actions().substr(0, std::string(c.actions).size()), c.actions) << c.what;
        }
    }
}

namespace {

// The eight clamps of the example machine: collision width 100, offset V 5,
// so neighbours need 110 mm between them (less the 2.1 mm of slack).
class ClampLayouts : public nctest::NcHostTest {
public:
    static constexpr int kClamps = 8;
    static constexpr double kWidth = 100.0;
    static constexpr double kOffset = 5.0;
    static constexpr double kMinGap = kWidth + 2.0 * kOffset - 2.1;

    void SetUp() override
    {
        NcHostTest::SetUp();
        machineData_.m_Spannbock_X_Versatz = kOffset;
        while (machine_.m_Spanneinheiten.GetSize() < kClamps) {
            auto clamp = std::make_unique<CSpanneinheit>();
            clamp->m_bPositionBekannt = true;
            clamp->SetKontur(std::make_unique<CContourClamp>());
            machine_.m_Spanneinheiten.Add(std::move(clamp));
        }
        for (int i = 0; i < kClamps; ++i) {
            CSpanneinheit* c = machine_.m_Spanneinheiten.GetAt(i);
            c->m_X_Kollision = kWidth;
            c->m_Verschiebposition_Min = 0.0;
            c->m_Verschiebposition_Max = 7150.0;
        }
        program_.AttachMachineCopy(&machine_);
    }

    void Stand(const std::vector<double>& standing)
    {
        for (int i = 0; i < kClamps; ++i)
            machine_.m_Spanneinheiten.GetAt(i)->m_dSpannposition = standing[static_cast<std::size_t>(i)];
    }

    // One move of the written program: the carriage fetches clamp `clamp`
    // at fetchX and sets it down at toX.
    struct Move {
        int clamp;
        double fetchX;
        double toX;
    };

    // Builds the step for the plan (clamp -> position, order code 1) from the
    // standing layout, writes its blocks on a machine whose clamps stand
    // there, and reads the moves back from the blocks.
    bool BuildAndWrite(const std::vector<double>& standing, const std::vector<std::pair<int, double>>& plan,
                       std::vector<Move>& moves, std::string& blocks)
    {
        Stand(standing);
        CClampPositionArray positions;
        positions.SetSize(kClamps);
        for (int i = 0; i < kClamps; ++i)
            positions[i] = standing[static_cast<std::size_t>(i)];
        CWorkGroup group;
        for (const auto& [clamp, x] : plan) {
            CElementSpanneinheit_Krv e;
            e.m_nKanal = 1;
            e.m_nAuftrag = 1;
            CDatenSpanneinheit r;
            r.m_nIndex = clamp;
            r.m_dPosition = x;
            e.m_Daten = {r};
            group.AddElement(e, nullptr);
        }
        CWorkGroup output;
        program_.m_FehlerInfo.Reset();
        if (!program_.BuildClampWorkGroup(&machine_, &group, output, positions, false))
            return false;
        Stand(standing);
        CNcFile file;
        int32_t n = 0;
        for (int i = 0; i < output.GetSize(); ++i)
            EXPECT_TRUE(output.GetAt(i)->WriteNc(&machine_, file, n, -1, true));
        blocks = std::string(file.Bytes());
        // "G53 G0 D0 X=<fetch>", "R521=<clamp + 1>", "R520=<to>", both X with
        // the machine data's mandrel offset.
        const double mandrel = machineData_.m_Dornversatz_X;
        std::istringstream in(blocks);
        std::string line;
        Move m{-1, 0.0, 0.0};
        while (std::getline(in, line)) {
            if (const std::size_t at = line.find("G53 G0 D0 X="); at != std::string::npos)
                m.fetchX = std::stod(line.substr(at + 12)) - mandrel;
            else if (const std::size_t c = line.find("R521="); c != std::string::npos)
                m.clamp = std::stoi(line.substr(c + 5)) - 1;
            else if (const std::size_t t = line.find("R520="); t != std::string::npos) {
                m.toX = std::stod(line.substr(t + 5)) - mandrel;
                moves.push_back(m);
            }
        }
        return true;
    }

    CNcProgram_Krv program_;
};

}  // namespace

// Layouts of standing clamps and plans: each clamp is fetched where it
// stands, a clamp already where the plan wants it is neither opened nor
// moved, and no move passes or comes closer than the spacing to a clamp
// that has not moved yet. The written program is checked move by move.
TEST_F(ClampLayouts, EachClampIsFetchedWhereItStandsAndNeverRunsIntoAnother)
{
    const std::vector<double> spread = {450, 1350, 2250, 3150, 4050, 4950, 5850, 6750};
    struct Case {
        const char* what;
        std::vector<double> standing;
        std::vector<std::pair<int, double>> plan;  // zero-based clamp, planned X
        std::vector<int> moved;                    // the clamps that must move, in any order
    } cases[] = {
        {"all in place", spread, {{0, 450.0}, {1, 1350.0}, {4, 4050.0}, {7, 6750.0}}, {}},
        {"within a millimetre counts as in place", spread, {{0, 450.8}, {1, 1349.2}}, {}},
        // Clamp 2 to 491 while clamp 1 stands at 450: clamp 1 goes down
        // first. Clamp 5 to 3195 past clamp 4 at 3150, clamp 7 to 4788.8
        // past clamp 6 at 4950: each waits for the clamp below it.
        {"moves toward lower X",
         spread,
         {{0, 119.5}, {1, 491.0}, {3, 3000.0}, {4, 3195.0}, {5, 4600.0}, {6, 4788.8}},
         {0, 1, 3, 4, 5, 6}},
        // The plan's order would move the lower clamp first, into the
        // upper one that still stands.
        {"moves toward higher X",
         spread,
         {{0, 1300.0}, {1, 1450.0}, {5, 5800.0}, {6, 5950.0}, {7, 7100.0}},
         {0, 1, 5, 6, 7}},
        {"moves both ways",
         spread,
         {{1, 1280.0}, {2, 1420.0}, {3, 3300.0}, {4, 3420.0}, {6, 5700.0}, {7, 5840.0}},
         {1, 2, 3, 4, 6, 7}},
        // A PLC that reports the clamps where the example's plan wants them:
        // only the clamps the plan puts elsewhere move.
        {"reported positions",
         {119.5, 1223.808, 2250.0, 3150.0, 3684.5, 4788.808, 5850.0, 6750.0},
         {{0, 119.5}, {1, 1223.808}, {4, 3684.5}, {5, 4788.808}, {6, 5900.0}},
         {6}},
        // Clamps that stand closer than their spacing (as a PLC may report
        // them) are not driven closer still.
        {"a tight start", {450, 520, 2250, 3150, 4050, 4950, 5850, 6750}, {{0, 300.0}, {1, 600.0}}, {0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<Move> moves;
        std::string blocks;
        ASSERT_TRUE(BuildAndWrite(c.standing, c.plan, moves, blocks))
            << c.what << ": error " << program_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr << " "
            << program_.m_FehlerInfo.m_FehlerDaten.m_strText1;
        std::vector<double> at = c.standing;
        std::vector<int> moved;
        for (const Move& m : moves) {
            ASSERT_GE(m.clamp, 0) << c.what;
            const std::size_t k = static_cast<std::size_t>(m.clamp);
            EXPECT_NEAR(m.fetchX, at[k], 1e-6) << c.what << ": clamp " << m.clamp + 1 << " fetched away from it";
            // Against every clamp where it stands now: not passed, and a
            // neighbour that the move approaches stays its spacing away.
            for (std::size_t j = 0; j < at.size(); ++j) {
                if (j == k)
                    continue;
                if (j < k) {
                    EXPECT_GT(m.toX, at[j]) << c.what << ": clamp " << k + 1 << " passes clamp " << j + 1;
                    if (j + 1 == k && m.toX < at[k]) {
                        EXPECT_GE(m.toX - at[j], kMinGap) << c.what << ": clamp " << k + 1 << " onto " << j + 1;
                    }
                } else {
                    EXPECT_LT(m.toX, at[j]) << c.what << ": clamp " << k + 1 << " passes clamp " << j + 1;
                    if (j == k + 1 && m.toX > at[k]) {
                        EXPECT_GE(at[j] - m.toX, kMinGap) << c.what << ": clamp " << k + 1 << " onto " << j + 1;
                    }
                }
            }
            at[k] = m.toX;
            moved.push_back(m.clamp);
        }
        // Every clamp ends where the plan wants it, or within the millimetre
        // where it stood.
        for (const auto& [clamp, x] : c.plan) {
            const double stood = c.standing[static_cast<std::size_t>(clamp)];
            EXPECT_NEAR(at[static_cast<std::size_t>(clamp)], std::fabs(x - stood) <= 1.0 ? stood : x, 1e-6)
                << c.what << ": clamp " << clamp + 1;
        }
        std::sort(moved.begin(), moved.end());
        EXPECT_EQ(moved, c.moved) << c.what << "\n" << blocks;
        // A clamp that does not move is not opened either.
        for (int k = 0; k < kClamps; ++k) {
            if (std::find(c.moved.begin(), c.moved.end(), k) == c.moved.end()) {
                EXPECT_EQ(blocks.find(krv::Format(" $M%d\t", 21 + k)), std::string::npos)
                    << c.what << ": clamp " << k + 1 << " opened\n"
                    << blocks;
            }
        }
    }
}

// Where the standing clamps leave no safe order the step fails with an
// error that names the clamps, and nothing is written for it.
TEST_F(ClampLayouts, ALayoutWithoutASafeOrderIsRefusedNamingTheClamps)
{
    struct Case {
        const char* what;
        std::vector<double> standing;
        std::vector<std::pair<int, double>> plan;
        int error;
        const char* named;
    } cases[] = {
        // Clamp 4 reported below clamp 3: the rail order is broken, so no
        // move between them can be proven clear.
        {"out of rail order",
         {450, 1350, 2250, 2200, 4050, 4950, 5850, 6750},
         {{2, 2000.0}},
         20012,
         "clamp 3 stands at X 2250.000 and clamp 4 at X 2200.000"},
        {"two clamps reported at one place",
         {450, 1350, 1350, 3150, 4050, 4950, 5850, 6750},
         {{0, 300.0}},
         20012,
         "clamp 2 stands at X 1350.000 and clamp 3 at X 1350.000"},
        // Planned closer than their spacing: the plan itself cannot be
        // spread (refused before any move is ordered).
        {"planned onto each other", {450, 1350, 2250, 3150, 4050, 4950, 5850, 6750}, {{0, 1300.0}, {1, 1350.0}}, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<Move> moves;
        std::string blocks;
        EXPECT_FALSE(BuildAndWrite(c.standing, c.plan, moves, blocks)) << c.what;
        EXPECT_EQ(program_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, c.error) << c.what;
        EXPECT_NE(program_.m_FehlerInfo.m_FehlerDaten.m_strText1.find(c.named), std::string::npos)
            << c.what << ": " << program_.m_FehlerInfo.m_FehlerDaten.m_strText1;
        EXPECT_TRUE(moves.empty()) << c.what;
    }
}
