// Turning a bar to another fix position, from the bar and from the bar
// list, and saving the sections' part machining data.

#include <gtest/gtest.h>

#include <fstream>

#include "jobs/Stab.h"
#include "jobs/StabPtrArray.h"
#include "jobs/tests/JobTestSupport.h"

namespace {

class StabDrehenTest : public jobtest::JobHostTest {
protected:
    const jobtest::ExampleProfileLookup profiles_;  // the parts are CAM XML BGs
    // An example part saved under a new name, in the given fix position.
    void Part(const std::string& bgName, int fixPosition)
    {
        std::ifstream in(std::filesystem::path(KRV_SOURCE_DIR) / "examples/krv/Jobs/BGE00001.01.xml", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string from = "Fixing_Position=\"0\"";
        text.replace(text.find(from), from.size(), "Fixing_Position=\"" + std::to_string(fixPosition) + "\"");
        std::ofstream(dir_ / "Jobs" / (bgName + ".xml"), std::ios::binary) << text;
    }

    std::unique_ptr<CStab> Bar(const std::string& type, std::initializer_list<const char*> parts)
    {
        auto bar = std::make_unique<CStab>(8);
        bar->m_nArt = 1;
        bar->m_nNummer = 3;
        bar->SetProfilTypWithoutDB(type, 2, false);
        for (const char* bg : parts) {
            CTeilabschnitt s;
            s.m_strBgName = bg;
            s.m_dLaenge = 100.0;
            bar->m_Teilabschnitte.push_back(s);
        }
        return bar;
    }
};

TEST_F(StabDrehenTest, TurnedBarReadsItsPartsInTheNewFixPosition)
{
    // A quarter turn from position 0 leads to position 1, in which the parts lie already.
    Part("BGE00001.01", 1);
    Part("BGE00001.02", 1);
    auto bar = Bar("101070.00", {"BGE00001.01", "BGE00001.02"});
    ASSERT_TRUE(bar->StabDrehen(1, false, false, krv::ReadMode::CallsOnly))
        << bar->GetFehlerInfo().m_FehlerDaten.m_strText1;
    EXPECT_EQ(bar->GetProfilTyp(), "101070.01");
    ASSERT_EQ(bar->GetTeilabschnittAnzahl(), 2);
    for (int i = 0; i < 2; ++i) {
        const CTeilabschnitt& s = bar->GetTeilabschnitt(i);
        ASSERT_NE(s.GetBgDaten(), nullptr);
        EXPECT_EQ(s.GetBgDaten()->m_nTeilabschnittIndex, i + 1);
        EXPECT_EQ(s.GetBgDaten()->m_bGedrehtGelesen, 1);
        // The section took the header's length and angles (end seen from above 45).
        EXPECT_DOUBLE_EQ(s.GetLaenge(), 1450.0);
        EXPECT_DOUBLE_EQ(s.GetWinkel3(), 45.0);
        EXPECT_EQ(s.m_strAuftragsNr, "Beispielauftrag");
    }
}

TEST_F(StabDrehenTest, FailedTurnLeavesTheBarAsItWasAndSaysWhy)
{
    // Each failure carries a number and names what failed; the bar keeps
    // its type, its DXF orientation and its sections. The second part of
    // the first bar cannot be read: the first one's new data is dropped too.
    Part("BGE00001.01", 1);
    struct Case {
        const char* what;
        const char* type;
        std::initializer_list<const char*> parts;
        int number;
        const char* named;  // in the record's message, else in its first text
    };
    const Case cases[] = {
        {"a part that is missing", "101070.00", {"BGE00001.01", "BGE00009.01"}, 3001, "BGE00009.01"},
        {"a part name that leaves the job directory", "101070.00", {"../BGE00001.01"}, 3001, "../BGE00001.01"},
        {"a type without fix position", "101070", {"BGE00001.01"}, krv::kErrNoFixPosition, "101070"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bar = Bar(c.type, c.parts);
        const krv::Outcome turned = bar->StabDrehen(1, false, false, krv::ReadMode::CallsOnly);
        ASSERT_FALSE(turned);
        EXPECT_EQ(turned.number(), c.number);
        EXPECT_EQ(turned.told(), krv::Outcome::Told::AsRecord);
        const CFehlerDaten& d = turned.error();
        EXPECT_NE((d.m_strMeldung + " " + d.m_strText1).find(c.named), std::string::npos)
            << d.m_strMeldung << " / " << d.m_strText1;
        EXPECT_EQ(bar->GetProfilTyp(), c.type);
        EXPECT_EQ(bar->GetDxfRotation(), 2);
        EXPECT_EQ(bar->GetTeilabschnitt(0).GetBgDaten(), nullptr);
        EXPECT_DOUBLE_EQ(bar->GetTeilabschnitt(0).GetLaenge(), 100.0);
        // A part that cannot be read is in the bar's record too.
        if (c.number == 3001) {
            EXPECT_EQ(bar->GetFehlerInfo().m_FehlerDaten.m_strMeldung, d.m_strMeldung);
        }
    }
}

TEST_F(StabDrehenTest, BarListTurnsTheBarOfTheReference)
{
    Part("BGE00001.01", 1);
    CStabPtrArray list;
    list.Hinzufuegen(Bar("101070.00", {"BGE00001.01"}));
    // Another number finds no bar, and the failure names the bar sought.
    auto other = Bar("101070.00", {});
    other->m_nNummer = 4;
    const krv::Outcome missing = list.StabDrehen(*other, 1, false, 2);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.number(), krv::kErrBarNotInList);
    EXPECT_NE(missing.error().m_strText1.find("Stab_S00004"), std::string::npos) << missing.error().m_strText1;
    other->m_nNummer = 3;
    EXPECT_TRUE(list.StabDrehen(*other, 1, false, 2));
    EXPECT_EQ(list.GetAt(0)->GetProfilTyp(), "101070.01");

    // The main fix position needs a fix position in the type and the profile database.
    const auto plain = Bar("101070", {});
    const std::pair<const CStab*, int> mainCases[] = {{plain.get(), krv::kErrNoFixPosition},
                                                      {list.GetAt(0), krv::kErrNoMainFixPosition}};
    for (const auto& [bar, number] : mainCases) {
        const krv::Outcome rotated = list.RotateMainFixingPosition(*bar);
        ASSERT_FALSE(rotated) << number;
        EXPECT_EQ(rotated.number(), number);
        EXPECT_FALSE(rotated.error().m_strText1.empty()) << number;
    }
    EXPECT_EQ(list.GetAt(0)->GetProfilTyp(), "101070.01");
}

TEST_F(StabDrehenTest, SavingTheSectionsReportsAFailedSave)
{
    // A bar without sections saves nothing and succeeds.
    EXPECT_TRUE(Bar("101070.00", {})->TeilabschnitteSpeichern());
    // Without the CAM writer installed, the part cannot be written.
    // The failure names the first part's file; the second is tried too.
    auto bar = Bar("101070.00", {"BGE00001.01", "BGE00001.02"});
    for (std::size_t i = 0; i < 2; ++i) {
        bar->m_Teilabschnitte[i].m_pBgDaten = std::make_unique<CBgDaten>(8);
        bar->m_Teilabschnitte[i].m_pBgDaten->m_Kopfdaten.m_strBgName = i == 0 ? "BGE00001.01" : "BGE00001.02";
    }
    const krv::Outcome saved = bar->TeilabschnitteSpeichern();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.number(), 3001);
    EXPECT_EQ(saved.error().m_nGruppe, 101);
    EXPECT_NE(saved.error().m_strMeldung.find("BGE00001.01.xml"), std::string::npos) << saved.error().m_strMeldung;
    EXPECT_EQ(bar->m_Teilabschnitte[1].m_pBgDaten->m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 3001);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Jobs" / "BGE00001.01.xml"));
}

}  // namespace
