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

namespace {

std::unique_ptr<CConvertMacro> AlterArt()
{
    auto makro = std::make_unique<CConvertMacro>(8);
    makro->SetOldMacroData(std::make_unique<COldMacroData>());
    return makro;
}

// A part of n macros of the old kind (those of a text part file), numbered
// under its own name.
void TeilMitAltmakros(CBgDaten& bg, int n)
{
    bg.m_Kopfdaten.m_strBgName = "BGE00001.01";
    bg.SetElementIdFromBgName("", 0, nullptr);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(bg.AddConvertMacro(AlterArt()));
}

}  // namespace

// Taken into a bar, a part's macros are numbered under the bar's name; a
// presetting that names one of them follows it, whatever kind of macros the
// part holds.
TEST_F(BgMacroNumberingTest, TakenIntoABarTheMacrosAndThePresettingsNamingThemAreRenamed)
{
    for (const bool altmakros : {true, false}) {
        CBgDaten bg(0);
        bg.m_Kopfdaten.m_strBgName = "BGE00001.01";
        bg.SetElementIdFromBgName("", 0, nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(bg.AddConvertMacro(altmakros ? AlterArt() : std::make_unique<CConvertMacro>(8)));
        ASSERT_EQ(bg.GetConvertMacro(1)->GetID(), "BGE00001.1.2");
        for (const bool mitVorgabe : {true, false}) {
            CBgDaten kopie(bg);
            if (mitVorgabe) {
                kopie.m_Kopfdaten.m_Presettings.resize(1);
                CMachiningSetting s;
                s.SetID("BGE00001.1.2");
                kopie.m_Kopfdaten.m_Presettings[0].m_Machinings.push_back(s);
            }
            kopie.SetElementIdFromBgName("Stab_S00001", 1, nullptr);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(kopie.GetConvertMacro(i)->GetID(), "Stab_S00001.1.BGE00001.1." + std::to_string(i + 1));
            if (mitVorgabe) {
                EXPECT_EQ(kopie.m_Kopfdaten.m_Presettings[0].m_Machinings[0].GetID(), "Stab_S00001.1.BGE00001.1.2")
                    << altmakros;
            }
        }
    }
}

// Numbering the macros of a part of thousands of calls under a bar's name
// stays linear: four times the macros, about four times the time (not
// sixteen, when every macro's new ID walked all the others).
TEST_F(BgMacroNumberingTest, NumberingThousandsOfOldMacrosUnderABarStaysLinear)
{
    auto zeit = [](int n) {
        CBgDaten bg(0);
        TeilMitAltmakros(bg, n);
        const auto start = std::chrono::steady_clock::now();
        bg.SetElementIdFromBgName("Stab_S00001", 1, nullptr);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(bg.GetConvertMacro(n - 1)->GetID(), "Stab_S00001.1.BGE00001.1." + std::to_string(n));
        return s;
    };
    zeit(500);  // warm up
    const double klein = zeit(2000);
    const double gross = zeit(8000);
    EXPECT_LT(gross, 8.0 * klein + 0.05) << klein << " s for 2000, " << gross << " s for 8000";
}
