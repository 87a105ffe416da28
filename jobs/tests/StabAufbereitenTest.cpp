// Bar preparation: the early answers, a part that cannot be read, the bar's
// status from its part headers, and the complete BG data.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "jobs/Fertigmeldung.h"
#include "frame/ManagerServices.h"
#include "jobs/ProfileList.h"
#include "jobs/StatusDatei.h"
#include "profiles/ProfilDaten.h"
#include "jobs/Stab.h"
#include "jobs/WorkInfo.h"
#include "jobs/tests/JobTestSupport.h"
#include "machine/Machine.h"
#include "machine/SaveMachine.h"

namespace {

class StabAufbereitenTest : public jobtest::JobHostTest {
protected:
    void SetUp() override
    {
        JobHostTest::SetUp();
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        access_->m_pSaveMachine = proxy_.get();
    }
    void TearDown() override
    {
        access_->m_pSaveMachine = nullptr;
        proxy_.reset();
        JobHostTest::TearDown();
    }

    CStab Bar(std::initializer_list<const char*> parts)
    {
        CStab bar(8);
        bar.m_nArt = 1;
        bar.m_nNummer = 5;
        bar.SetProfilTypWithoutDB("301080.00", 0, false);
        for (const char* bg : parts) {
            CTeilabschnitt s;
            s.m_strBgName = bg;
            s.m_dLaenge = 1000.0;
            bar.m_Teilabschnitte.push_back(s);
        }
        return bar;
    }

    CMachine machine_;
    std::unique_ptr<CSaveMachine> proxy_;
};

TEST_F(StabAufbereitenTest, EarlyAnswers)
{
    // Mode 3 on a bar that uses presettings does nothing.
    CStab presets = Bar({"BGS00001.01"});
    presets.m_bVorgabenBenutzen = 1;
    presets.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = 99;
    EXPECT_EQ(presets.StabAufbereiten(8, 3, false), 0);
    EXPECT_EQ(presets.GetBgDaten(CStab::kStabBg), nullptr);
    // Without sections the result is 1 after the BG data went.
    CStab empty = Bar({});
    empty.SetBgDaten(CStab::kKomplettBg, std::make_unique<CBgDaten>(8));
    EXPECT_EQ(empty.StabAufbereiten(8, 4, false), 1);
    EXPECT_EQ(empty.GetBgDaten(CStab::kKomplettBg), nullptr);
    // Without a machine proxy for the type: 1.
    CStab other = Bar({"BGS00001.01"});
    EXPECT_EQ(other.StabAufbereiten(5, 4, false), 1);
}

TEST_F(StabAufbereitenTest, UnreadablePartFailsTheBar)
{
    CStab bar = Bar({"BGS00001.01", "../BGS00001.02"});
    EXPECT_EQ(bar.StabAufbereiten(8, 4, false), 1);
    EXPECT_EQ(bar.m_nStatus, 3);
    EXPECT_EQ(bar.m_bNichtBearbeitbar, 1);
    EXPECT_EQ(bar.GetBgDaten(CStab::kStabBg), nullptr);
    EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 3001);
    EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_strText2, "Stab_S00005->BGS00001.01");
    EXPECT_EQ(bar.m_Teilabschnitte[0].m_nStatus, 3);
}

TEST_F(StabAufbereitenTest, StatusFromPartHeaders)
{
    AddHeader("BGS00001.01", "301080.00", 1000.0);
    AddHeader("BGS00001.02", "301080.00", 1000.0).m_nWarnung = 1;
    CStab bar = Bar({"BGS00001.01", "BGS00001.02"});
    bool changed = false;
    EXPECT_EQ(bar.StatusAktualisieren(changed), 2);
    EXPECT_TRUE(changed);
    EXPECT_EQ(bar.m_bTeilweiseBearbeitbar, 1);
    EXPECT_EQ(bar.StatusAktualisieren(changed), 2);
    EXPECT_FALSE(changed);
    // A part whose header is missing makes the bar not machinable.
    CStab missing = Bar({"BGS00001.01", "BGS00009.01"});
    missing.StatusAusTeilabschnitten();
    EXPECT_EQ(missing.m_nStatus, 3);
    EXPECT_EQ(missing.m_bNichtBearbeitbar, 1);
}

TEST_F(StabAufbereitenTest, CompleteBgDataAppendsTheRestPieceEntries)
{
    CStab bar = Bar({"BGS00001.01"});
    EXPECT_EQ(bar.KomplettBgErzeugen(), nullptr);
    bar.SetBgDaten(CStab::kStabBg, std::make_unique<CBgDaten>(8));
    bar.GetBgDaten(CStab::kStabBg)->m_BasisEintraege.push_back(std::make_unique<CBasisEintrag>(8));
    bar.SetBgDaten(CStab::kRestBg, std::make_unique<CBgDaten>(8));
    bar.GetBgDaten(CStab::kRestBg)->m_BasisEintraege.push_back(std::make_unique<CBasisEintrag>(8));
    bar.GetBgDaten(CStab::kRestBg)->m_BasisEintraege.push_back(std::make_unique<CBasisEintrag>(8));
    const auto complete = bar.KomplettBgErzeugen();
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->GetName(), "ALS00005");
    EXPECT_EQ(complete->m_BasisEintraege.size(), 3u);
    EXPECT_EQ(bar.GetBgDaten(CStab::kRestBg)->m_BasisEintraege.size(), 2u);
}

}  // namespace

namespace {

// Copies an example part into the job directory under a new name and order number.
void ExamplePart(const std::filesystem::path& jobs, const std::string& bgName, const std::string& order)
{
    std::ifstream in(std::filesystem::path(KRV_SOURCE_DIR) / "examples/krv/Jobs/BGE00001.01.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string from = "ObjectName=\"Beispielauftrag\"";
    text.replace(text.find(from), from.size(), "ObjectName=\"" + order + "\"");
    const std::string id = "OptimizationNumber=\"1\"";
    text.replace(text.find(id), id.size(), "OptimizationNumber=\"" + bgName.substr(3, 5) + "\"");
    std::ofstream(jobs / (bgName + ".xml"), std::ios::binary) << text;
}


TEST_F(StabAufbereitenTest, FinishedBarJoinsTheOrderNumbersOfItsParts)
{
    // The parts are CAM XML BGs: reading them needs their profile.
    std::optional<jobtest::ExampleProfileLookup> profiles;
    profiles.emplace();
    struct Case {
        std::vector<std::string> orders;  // first section to last
        const char* joined;
    };
    // Sections are visited from the last; a number is compared with the first collected only.
    const Case cases[] = {{{"A", "B", "A"}, "A;B"}, {{"A", "A", "B"}, "B;A;A"}};
    for (const Case& c : cases) {
        CProfileList list;
        auto bar = std::make_unique<CStab>(8);
        bar->m_nArt = 1;
        bar->m_nNummer = 5;
        bar->m_nSollAnzahl = 3;
        bar->SetProfilTypWithoutDB("101070.00", 0, false);
        for (std::size_t i = 0; i < c.orders.size(); ++i) {
            const std::string name = "BGE0000" + std::to_string(i + 1) + ".01";
            ExamplePart(dir_ / "Jobs", name, c.orders[i]);
            CTeilabschnitt s;
            s.m_strBgName = name;
            bar->m_Teilabschnitte.push_back(s);
        }
        list.Hinzufuegen(std::move(bar));
        manager_->m_pProfileList = &list;
        CWorkInfo record("Stab_S00005");
        // No status file knows the bar: the record is filled, the count raised, the answer false.
        EXPECT_FALSE(StabFertigmeldungBearbeiten(record)) << c.joined;
        ASSERT_EQ(record.m_BarInfos.size(), 3u);
        EXPECT_EQ(record.m_strTexte[CWorkInfo::kObjektName], c.joined);
        EXPECT_EQ(record.m_BarInfos[0].m_strTexte[4], "BGE00003.01");
        EXPECT_EQ(record.m_BarInfos[0].m_strTexte[0], "101070");
        EXPECT_EQ(list.GetAt(0)->m_nIstAnzahl, 1);
        manager_->m_pProfileList = nullptr;
    }
    profiles.reset();
    CWorkInfo wrong("BGS00001.01");
    EXPECT_FALSE(StabFertigmeldungBearbeiten(wrong));
}

// Records what the finished-part and finished-bar handling logs.
class RecordingLog : public krv::ProducedLog {
public:
    void BarNotifyReady(const CWorkInfo& record) override { parts.push_back(record); }
    void ProfileNotifyReady(const CWorkInfo& record) override { bars.push_back(record); }
    std::vector<CWorkInfo> parts;
    std::vector<CWorkInfo> bars;
};

TEST_F(StabAufbereitenTest, FinishedBarTakesThePendingStartRecordAndIsLogged)
{
    RecordingLog log;
    krv::SetProducedLog(&log);
    const jobtest::ExampleProfileLookup profiles;  // the part is a CAM XML BG
    CProfileList list;
    auto bar = std::make_unique<CStab>(8);
    bar->m_nArt = 1;
    bar->m_nNummer = 5;
    bar->m_nSollAnzahl = 2;
    bar->SetProfilTypWithoutDB("101070.00", 0, false);
    ExamplePart(dir_ / "Jobs", "BGE00001.01", "A");
    CTeilabschnitt s;
    s.m_strBgName = "BGE00001.01";
    bar->m_Teilabschnitte.push_back(s);
    list.Hinzufuegen(std::move(bar));
    manager_->m_pProfileList = &list;
    CStatusDatei status;
    manager_->m_pStatusDaten = &status;
    ASSERT_EQ(status.StatusdateiErzeugen("Job.txt"), 0);

    // Counted: the record carries the manager's start record while the bar is
    // logged; the manager's is gone, the record's freed at the end.
    manager_->SetPendingStartRecord(std::make_unique<std::array<int32_t, 2>>(std::array<int32_t, 2>{7, 9}));
    CWorkInfo record("Stab_S00005");
    EXPECT_TRUE(StabFertigmeldungBearbeiten(record));
    ASSERT_EQ(log.bars.size(), 1u);
    ASSERT_TRUE(log.bars[0].m_StartRecord.has_value());
    EXPECT_EQ((*log.bars[0].m_StartRecord)[1], 9);
    EXPECT_EQ(log.bars[0].m_BarInfos.at(0).m_strTexte[4], "BGE00001.01");
    EXPECT_FALSE(record.m_StartRecord.has_value());
    EXPECT_EQ(manager_->TakePendingStartRecord(), nullptr);

    // Not counted (the status file knows no such count any more): nothing is logged.
    manager_->m_pStatusDaten = nullptr;
    manager_->SetPendingStartRecord(std::make_unique<std::array<int32_t, 2>>(std::array<int32_t, 2>{1, 2}));
    CWorkInfo again("Stab_S00005");
    EXPECT_FALSE(StabFertigmeldungBearbeiten(again));
    EXPECT_EQ(log.bars.size(), 1u);
    EXPECT_FALSE(again.m_StartRecord.has_value());
    EXPECT_EQ(manager_->TakePendingStartRecord(), nullptr);

    // A finished part is logged with its header's texts before its count is raised.
    CBgKopfdaten& header = AddHeader("BGE00001.01", "101070.00", 1450.0);
    header.m_strAuftragsnummer = "A";
    header.m_Surfaces[CCamSurfaces::kInside].CoatingID = "7";
    CWorkInfo part("BGE00001.01");
    BgFertigmeldungBearbeiten(part);
    ASSERT_EQ(log.parts.size(), 1u);
    EXPECT_EQ(log.parts[0].m_strColor, "7");
    EXPECT_EQ(log.parts[0].m_strTexte[CWorkInfo::kObjektName], "A");
    EXPECT_EQ(log.parts[0].m_strTexte[CWorkInfo::kArtikel], "101070");
    EXPECT_EQ(log.parts[0].m_strTexte[CWorkInfo::kElementName], "BGE00001.01");
    CWorkInfo unknown("BGE00007.01");
    EXPECT_FALSE(BgFertigmeldungBearbeiten(unknown));
    EXPECT_EQ(log.parts.size(), 1u);

    krv::SetProducedLog(nullptr);
    manager_->m_pProfileList = nullptr;
}

}  // namespace
