// The clamp elements of a generation step: target positions from the plan,
// spacing, the order of the moves and the open/position/close actions.

#include <gtest/gtest.h>

#include "machine/Spanneinheit.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcProgram_Krv.h"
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
