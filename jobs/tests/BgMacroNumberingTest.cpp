// Converted macros appended to a part one by one (as reading a part does)
// carry the IDs of their positions, whatever happened to the list before,
// and appending stays linear in the number of macros.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "jobs/BgDaten.h"
#include "jobs/tests/JobTestSupport.h"
#include "macros/ConvertMacro.h"

namespace {

class BgMacroNumberingTest : public jobtest::JobHostTest {
protected:
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (int i = 0; i < bg_.GetConvertMacroCount(); ++i)
            ids.push_back(bg_.GetConvertMacro(i)->GetID());
        return ids;
    }
    std::vector<std::string> Expected() const
    {
        std::vector<std::string> ids;
        for (int i = 0; i < bg_.GetConvertMacroCount(); ++i)
            ids.push_back(CElementIdentifer::FormID(bg_.m_ElementId.GetID(), i + 1));
        return ids;
    }
    void Append(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(bg_.AddConvertMacro(std::make_unique<CConvertMacro>(8)));
    }
    CBgDaten bg_{0};
};

}  // namespace

TEST_F(BgMacroNumberingTest, AppendedMacrosCarryTheIdsOfTheirPositions)
{
    bg_.m_ElementId.SetID("BGE00001", 1, nullptr);
    Append(5);
    EXPECT_EQ(Ids(), Expected());
    // After a macro in the middle goes, the next append numbers them all again.
    ASSERT_TRUE(bg_.DeleteConvertMacro(1));
    Append(1);
    EXPECT_EQ(Ids(), Expected());
    // So it does after the part took another ID.
    bg_.m_ElementId.SetID("Stab_S00001.1.BGE00001", 1, nullptr);
    Append(2);
    EXPECT_EQ(Ids(), Expected());
    ASSERT_EQ(bg_.GetConvertMacroCount(), 7);
    // A copy's list numbers alike when it grows.
    CBgDaten kopie(bg_);
    ASSERT_TRUE(kopie.AddConvertMacro(std::make_unique<CConvertMacro>(8)));
    EXPECT_EQ(kopie.GetConvertMacro(7)->GetID(), CElementIdentifer::FormID(kopie.m_ElementId.GetID(), 8));
}

// Four times the macros take about four times as long, not sixteen (when
// every append numbered the whole list again).
TEST_F(BgMacroNumberingTest, AppendingStaysLinear)
{
    auto zeit = [this](int n) {
        bg_.m_ConvertMacros.DeleteAll();
        bg_.m_ElementId.SetID("BGE00001", 1, nullptr);
        const auto start = std::chrono::steady_clock::now();
        Append(n);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    zeit(500);  // warm up
    const double klein = zeit(2000);
    const double gross = zeit(8000);
    EXPECT_LT(gross, 8.0 * klein + 0.05) << klein << " s for 2000, " << gross << " s for 8000";
}
