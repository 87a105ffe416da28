// A bar's presettings reaching a part's machinings: by basic element, by
// converted macro's call, as the call's tool place, and the error that
// leaves the presettings as they were when a setting names nothing.

#include <gtest/gtest.h>

#include "camdata/NewBasicElement.h"
#include "jobs/BgDaten.h"
#include "jobs/tests/JobTestSupport.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertMacro.h"

namespace {

class BgVorgabenTest : public jobtest::JobHostTest {
protected:
    // A part holding one converted macro with one basic element.
    void SetUp() override
    {
        JobHostTest::SetUp();
        bg_.m_ElementId.SetID("E", 1, nullptr);
        auto makro = std::make_unique<CConvertMacro>(8);
        auto element = std::make_unique<CNewBasicElement>();
        makro->AppendBasicElement(std::move(element));
        ASSERT_TRUE(bg_.AddConvertMacro(std::move(makro)));
        makro_ = bg_.GetConvertMacro(0);
        makroId_ = makro_->GetID();
        element_ = makro_->GetBasicElement(0);
        element_->SetID(makroId_, 1, nullptr);
        // The element's machining 2 is known by its template entry's ID.
        auto vorlage = std::make_unique<CBasisEintrag>(8);
        vorlage->SetID(element_->GetID() + ".2");
        element_->SetTemplateEntry(std::move(vorlage));
    }

    static CMachiningSetting Setting(const std::string& id, int place)
    {
        CMachiningSetting s;
        s.SetID(id);
        s.m_ToolPlace = CToolPlace(place, 0, 8, 0, CToolPlace::kArtMagazine);
        return s;
    }
    static CPresetting_Array Groups(std::initializer_list<CMachiningSetting> settings)
    {
        CPresetting g;
        for (const CMachiningSetting& s : settings)
            g.m_Machinings.push_back(s);
        CPresetting_Array groups;
        groups.push_back(g);
        return groups;
    }

    CBgDaten bg_{8};
    CConvertMacro* makro_ = nullptr;
    CNewBasicElement* element_ = nullptr;
    std::string makroId_;
};

TEST_F(BgVorgabenTest, SettingsReachTheElementsTheyName)
{
    const std::string elementId = element_->GetID();
    ASSERT_FALSE(elementId.empty());
    ASSERT_TRUE(bg_.ApplyPresettings(Groups({Setting(elementId + ".2", 4), Setting(makroId_ + ".7", 5)})))
        << bg_.m_FehlerInfo.m_FehlerDaten.m_strText2;
    // The element keeps its setting at machining index 2.
    const CMachining_Array& own = element_->GetMachiningSettings();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[1].GetID(), elementId + ".2");
    // A setting below the macro that names no element gives the call its tool place.
    EXPECT_EQ(makro_->GetMakroEintrag().m_Werkzeugvorgabe.m_nPlatzNr, 5);
    EXPECT_EQ(bg_.m_Kopfdaten.m_Presettings.size(), 1u);
    EXPECT_EQ(bg_.m_Kopfdaten.m_Presettings[0].m_Machinings.size(), 2u);

    // Applied again with one changed setting: merged by ID, the old ones cleared first.
    ASSERT_TRUE(bg_.ApplyPresettings(Groups({Setting(elementId + ".2", 6)})));
    EXPECT_EQ(bg_.m_Kopfdaten.m_Presettings[0].m_Machinings.size(), 2u);
    ASSERT_EQ(element_->GetMachiningSettings().size(), 2u);
    EXPECT_EQ(element_->GetMachiningSettings()[1].GetToolPlace().m_nPlatzNr, 6);

    bg_.ClearMachiningSettings();
    EXPECT_TRUE(element_->GetMachiningSettings().empty());
    EXPECT_TRUE(makro_->GetMakroEintrag().m_Bearbeitungen.empty());
}

TEST_F(BgVorgabenTest, SettingForAMissingElementLeavesThePresettings)
{
    const std::string elementId = element_->GetID();
    ASSERT_TRUE(bg_.ApplyPresettings(Groups({Setting(elementId + ".2", 4)})));
    EXPECT_FALSE(bg_.ApplyPresettings(Groups({Setting(elementId + ".2", 9), Setting("F.3.1", 2)})));
    EXPECT_EQ(bg_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 35169);
    EXPECT_NE(bg_.m_FehlerInfo.m_FehlerDaten.m_strText2.find("F.3.1"), std::string::npos);
    // The earlier presettings and the settings they gave are still in place.
    ASSERT_EQ(bg_.m_Kopfdaten.m_Presettings.size(), 1u);
    ASSERT_EQ(bg_.m_Kopfdaten.m_Presettings[0].m_Machinings.size(), 1u);
    EXPECT_EQ(bg_.m_Kopfdaten.m_Presettings[0].m_Machinings[0].GetToolPlace().m_nPlatzNr, 4);
    ASSERT_EQ(element_->GetMachiningSettings().size(), 2u);
    EXPECT_EQ(element_->GetMachiningSettings()[1].GetToolPlace().m_nPlatzNr, 4);

    // With the shift cut active only the bar's section 1 counts, by the text after it.
    CBgDaten shifted(8);
    shifted.m_ElementId.SetID("P", 1, nullptr);
    shifted.m_Kopfdaten.m_ShiftCut.ShiftCut_Active = 1;
    shifted.AddConvertMacro(std::make_unique<CConvertMacro>(8));
    const std::string shiftedMacro = shifted.GetConvertMacro(0)->GetID();
    shifted.m_Kopfdaten.m_Presettings = Groups({Setting("S1.1." + shiftedMacro + ".1", 3)});
    EXPECT_TRUE(shifted.ApplyMachiningSettings());
    EXPECT_EQ(shifted.GetConvertMacro(0)->GetMakroEintrag().m_Werkzeugvorgabe.m_nPlatzNr, 3);
    shifted.m_Kopfdaten.m_Presettings = Groups({Setting("S1.1.X.1", 1)});
    EXPECT_FALSE(shifted.ApplyMachiningSettings());  // section 1, but no such element
    shifted.m_Kopfdaten.m_Presettings = Groups({Setting("S1.3.X.1", 1), Setting("TRS.1.X.1", 1)});
    EXPECT_TRUE(shifted.ApplyMachiningSettings());  // other sections and rest pieces are skipped
}

}  // namespace
