// Bar preparation: the early answers, a part that cannot be read, the bar's
// status from its part headers, and the complete BG data.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "foundation/ErrorTable.h"
#include "frame/ManagerServices.h"
#include "jobs/BgCamServices.h"
#include "jobs/Fertigmeldung.h"
#include "jobs/ProfileList.h"
#include "jobs/Stab.h"
#include "jobs/StatusDatei.h"
#include "jobs/tests/JobTestSupport.h"
#include "machine/Machine.h"
#include "machine/SaveMachine.h"
#include "machine/WorkInfo.h"
#include "profiles/ProfilDaten.h"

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
    EXPECT_TRUE(presets.StabAufbereiten(8, krv::PrepareMode::Evaluate, false).ok());
    EXPECT_EQ(presets.GetBgDaten(CStab::kStabBg), nullptr);
    // Without sections the result is 1 after the BG data went.
    CStab empty = Bar({});
    empty.SetBgDaten(CStab::kKomplettBg, std::make_unique<CBgDaten>(8));
    EXPECT_FALSE(empty.StabAufbereiten(8, krv::PrepareMode::ReadOnly, false).ok());
    EXPECT_EQ(empty.GetBgDaten(CStab::kKomplettBg), nullptr);
    // Without a machine proxy for the type: 1.
    CStab other = Bar({"BGS00001.01"});
    EXPECT_FALSE(other.StabAufbereiten(5, krv::PrepareMode::ReadOnly, false).ok());
}

// Every preparation that fails says why with a named number, never 0.
TEST_F(StabAufbereitenTest, EveryRefusalCarriesANamedNumber)
{
    struct Case {
        const char* what;
        std::function<void(CStab&)> breakIt;
        int machineType;
        krv::PrepareMode mode;
        int error;
    };
    const Case cases[] = {
        {"no sections", [](CStab& bar) { bar.m_Teilabschnitte.clear(); }, 8, krv::PrepareMode::ReadOnly,
         krv::kErrNoSectionInJobOrLongType},
        {"no machine of the type", [](CStab&) {}, 5, krv::PrepareMode::ReadOnly, krv::kErrPrepareNoMachine},
        {"bar file missing", [](CStab&) {}, 8, krv::PrepareMode::Evaluate, krv::kErrFileAccess},
        {"rest prepared alone, merged again", [](CStab& bar) { bar.m_bRestAllein = 1; }, 8, krv::PrepareMode::MergeOnly,
         krv::kErrRestAloneNotMerged},
        {"rest prepared alone, no sections",
         [](CStab& bar) {
             bar.m_bRestAllein = 1;
             bar.m_Teilabschnitte.clear();
         },
         8, krv::PrepareMode::ReadOnly, krv::kErrNoSectionInJobOrLongType},
        {"rest prepared alone, part file missing", [](CStab& bar) { bar.m_bRestAllein = 1; }, 8,
         krv::PrepareMode::ReadOnly, krv::kErrFileAccess},
        {"rest prepared alone, no part file name",
         [](CStab& bar) {
             bar.m_bRestAllein = 1;
             bar.m_Teilabschnitte[0].m_strBgName = "../BGS00001.01";
         },
         8, krv::PrepareMode::ReadOnly, krv::kErrFileAccess},
    };
    for (const Case& c : cases) {
        CStab bar = Bar({"BGS00001.01"});
        c.breakIt(bar);
        const krv::Outcome prepared = bar.StabAufbereiten(c.machineType, c.mode, false);
        ASSERT_FALSE(prepared.ok()) << c.what;
        EXPECT_EQ(prepared.number(), c.error) << c.what;
        EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, c.error) << c.what;
    }
}

TEST_F(StabAufbereitenTest, UnreadablePartFailsTheBar)
{
    CStab bar = Bar({"BGS00001.01", "../BGS00001.02"});
    EXPECT_FALSE(bar.StabAufbereiten(8, krv::PrepareMode::ReadOnly, false).ok());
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

TEST_F(StabAufbereitenTest, NotMachinablePartGivesTheBarItsFirstError)
{
    // The part's macro file does not exist: its call fails, the bar is not
    // machinable and its record names the call's error, not an empty one.
    const jobtest::ExampleProfileLookup profiles;
    Write(dir_ / "Jobs" / "BGS00001.01",
          "Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 1000\r\nProfiltyp: 101070.00\r\nSoll-Anzahl: 1\r\n"
          "Macro-Aufruf:Bohren:M000999\r\nBearbeitungsseite:oben:0\r\nSpiegelachsen:\r\n"
          "Anzahl Macro-Parameter:0\r\n");
    CStab bar(8);
    bar.m_nArt = 1;
    bar.m_nNummer = 5;
    bar.m_dLaenge = 3000.0;
    bar.SetProfilTypWithoutDB("101070.00", 0, false);
    CTeilabschnitt s;
    s.m_strBgName = "BGS00001.01";
    bar.m_Teilabschnitte.push_back(s);
    ASSERT_TRUE(bar.SaveElement());
    ASSERT_TRUE(bar.StabAufbereiten(8, krv::PrepareMode::Evaluate, true).ok());
    ASSERT_EQ(bar.m_nStatus, 3);
    const CBgDaten* part = bar.m_Teilabschnitte[0].m_pBgDaten.get();
    ASSERT_NE(part, nullptr);
    CHWQFehlerInfo first;
    ASSERT_TRUE(part->GetFehler(first));
    const CFehlerDaten& d = bar.m_FehlerInfo.m_FehlerDaten;
    EXPECT_NE(d.m_nGruppe, 0);
    EXPECT_EQ(d.m_nFehlerNr, first.m_FehlerDaten.m_nFehlerNr);
    EXPECT_EQ(d.m_nGruppe, first.m_FehlerDaten.m_nGruppe);
    EXPECT_EQ(bar.m_Teilabschnitte[0].m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, first.m_FehlerDaten.m_nFehlerNr);
    EXPECT_EQ(d.m_strMeldung.rfind("Stab_S00005->", 0), 0u) << d.m_strMeldung;
}

// A part of another profile than its bar, and a bar whose DXF orientation
// is not its profile's, fail the bar with a number of their own.
TEST_F(StabAufbereitenTest, ProfileAndOrientationMismatchesAreNamed)
{
    const jobtest::ExampleProfileLookup profiles;
    Write(dir_ / "Jobs" / "BGS00001.01",
          "Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 1000\r\nProfiltyp: 101070.00\r\nSoll-Anzahl: 1\r\n");
    struct Case {
        const char* what;
        const char* barProfile;
        int dxfRotation;
        int result;
        int error;
    };
    const Case cases[] = {
        {"part of another profile", "201078.00", 0, 1, krv::kErrPartOfOtherBarProfile},
        {"orientation not the profile's", "101070.00", -1, 0, krv::kErrBarDxfOrientation},
    };
    for (const Case& c : cases) {
        CStab bar(8);
        bar.m_nArt = 1;
        bar.m_nNummer = 5;
        bar.m_dLaenge = 3000.0;
        bar.SetProfilTypWithoutDB(c.barProfile, 0, false);
        CTeilabschnitt s;
        s.m_strBgName = "BGS00001.01";
        bar.m_Teilabschnitte.push_back(s);
        ASSERT_TRUE(bar.SaveElement()) << c.what;
        bar.m_nDxfRotation = c.dxfRotation;
        EXPECT_EQ(bar.StabAufbereiten(8, krv::PrepareMode::ReadOnly, true).ok(), c.result == 0) << c.what;
        EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, c.error) << c.what;
    }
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

namespace {

// The example profile drawn turned by 90 degrees and mirrored.
bool TurnedProfile(CGlobalMachineManager& m, const std::string& name, CProfilPointer& holder, int a, int t)
{
    if (!jobtest::ExampleProfileLookup::Profile(m, name, holder, a, t))
        return false;
    holder.GetProfil()->m_Common.DxfRotation = 90;
    holder.GetProfil()->m_Common.DxfMirror = true;
    return true;
}
bool TurnedProfileOfType(CGlobalMachineManager& m, const std::string& name, CProfilPointer& holder, int a, int t, int)
{
    return TurnedProfile(m, name, holder, a, t);
}

TEST_F(StabAufbereitenTest, OldBarsAreUpgradedAndTheDrawingOrientationChecked)
{
    const krv::ProfileLookupService previous = krv::GetProfileLookupService();
    krv::SetProfileLookupService({&TurnedProfile, &TurnedProfileOfType});
    manager_->m_StringTable[35147] = "bar %1 profile %2";
    Write(dir_ / "Jobs" / "BGS00001.01",
          "Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 1000\r\nProfiltyp: 301080.00\r\nSoll-Anzahl: 1\r\n");
    struct Case {
        double version;
        int usesPresettings;
        int rotation;
        double versionAfter;
        bool presettingsKept;
        int status;
        const char* text;
    };
    const Case cases[] = {
        // Below 2.0 without presettings: they go, the bar rises to 3.0 and
        // takes the profile's orientation, so the check passes.
        {1.5, 0, 0, 3.0, false, 0, ""},
        // With presettings the version stays; the bar's own orientation
        // differs from the profile's (mirrored: "\").
        {1.5, 1, 0, 1.5, true, 3, "bar 0 profile \\90"},
        // A current bar with no orientation of its own never matches.
        {4.0, 0, -1, 4.0, true, 3, "bar -1 profile \\90"},
    };
    for (const Case& c : cases) {
        CStab bar = Bar({"BGS00001.01"});
        bar.m_dVersion = c.version;
        bar.m_bVorgabenBenutzen = c.usesPresettings;
        bar.m_nDxfRotation = c.rotation;
        bar.m_bDxfMirrow = false;
        bar.m_Vorgaben.resize(1);
        bar.m_bVorgabenGueltig = 1;
        std::filesystem::remove(Bars() / "STAB_S00005.xml");
        EXPECT_TRUE(bar.StabAufbereiten(8, krv::PrepareMode::ReadOnly, false).ok()) << c.version;
        EXPECT_DOUBLE_EQ(bar.m_dVersion, c.versionAfter) << c.version;
        EXPECT_EQ(bar.m_Vorgaben.size(), c.presettingsKept ? 1u : 0u) << c.version;
        EXPECT_EQ(bar.m_bVorgabenGueltig, c.presettingsKept ? 1 : 0) << c.version;
        // Each raised version is saved.
        EXPECT_EQ(std::filesystem::exists(Bars() / "STAB_S00005.xml"), c.versionAfter != c.version) << c.version;
        EXPECT_EQ(bar.m_nStatus, c.status) << c.version;
        if (c.status == 3) {
            EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 31) << c.version;
            EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_strMeldung, "Stab_S00005") << c.version;
            EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_strText1, c.text) << c.version;
        } else {
            EXPECT_EQ(bar.GetDxfRotation(), 90);
            EXPECT_TRUE(bar.GetDxfMirrow());
        }
    }
    krv::SetProfileLookupService(previous);
}

}  // namespace

namespace {

// A finished part whose status entry is missing raises its header's count
// ("%03d"), and the part's file is read again and saved with it, so the
// count survives a reload of the job; a part whose file cannot be read
// fails with its error posted.
TEST_F(StabAufbereitenTest, FinishedPartIsSavedWithItsNewCount)
{
    const jobtest::ExampleProfileLookup profiles;
    krv::SetBgCamServices(krv::CamXmlBgServices());
    CProfileList list;
    manager_->m_pProfileList = &list;
    ExamplePart(dir_ / "Jobs", "BGE00001.01", "A");
    CBgKopfdaten& header = AddHeader("BGE00001.01", "101070.00", 1450.0);
    header.m_strIstAnzahl = "009";
    window_.Clear();
    EXPECT_TRUE(list.IncBgIstAnzahl(header));
    EXPECT_EQ(header.m_strIstAnzahl, "010");
    EXPECT_EQ(window_.CountOf(kBgKopfdatenMeldung), 2u);  // saved, then announced
    CBgDaten again(8);
    ASSERT_TRUE(again.BgDateiEinlesen("BGE00001.01", 14, -1, false, true, 8, false).ok());
    EXPECT_EQ(again.m_Kopfdaten.m_strIstAnzahl, "010");
    EXPECT_EQ(again.m_Kopfdaten.m_strSollAnzahl, "002");

    CBgKopfdaten& missing = AddHeader("BGE00003.01", "101070.00", 1450.0);
    window_.Clear();
    EXPECT_FALSE(list.IncBgIstAnzahl(missing));
    EXPECT_EQ(window_.CountOf(kBgKopfdatenMeldung), 0u);
    EXPECT_GT(window_.Count(), 0u);  // the read error went to the host
    manager_->m_pProfileList = nullptr;
    krv::SetBgCamServices({});
}

// The complete BG data is merged, never evaluated as a whole: its status
// field is that of a new BG data (3); the bar's status comes from its macro
// calls and machine entries.
TEST_F(StabAufbereitenTest, CompleteBgDataCountsByItsEntries)
{
    AddHeader("BGS00001.01", "301080.00", 1000.0);
    const krv::ProfileLookupService previous = krv::GetProfileLookupService();
    krv::SetProfileLookupService({&TurnedProfile, &TurnedProfileOfType});
    // The bars are drawn as their profile is.
    auto drawnAsTheProfile = [](CStab& bar) {
        bar.m_nDxfRotation = 90;
        bar.m_bDxfMirrow = true;
    };
    struct Fall {
        const char* name;
        int entryState;
        int status;
    };
    for (const Fall& f : {Fall{"machinable entries", 0, 0}, Fall{"a failed entry", 3, 3}}) {
        SCOPED_TRACE(f.name);
        CStab bar = Bar({"BGS00001.01"});
        drawnAsTheProfile(bar);
        auto rest = std::make_unique<CBgDaten>(8);
        rest->m_nStatus = 0;
        bar.SetBgDaten(CStab::kRestBg, std::move(rest));
        auto complete = std::make_unique<CBgDaten>(8);
        ASSERT_EQ(complete->m_nStatus, 3);
        auto entry = std::make_unique<CBasisEintrag>(8);
        entry->SetStatus(f.entryState);
        entry->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = f.entryState != 0 ? 4711 : 0;
        complete->m_BasisEintraege.push_back(std::move(entry));
        bar.SetBgDaten(CStab::kKomplettBg, std::move(complete));
        // The same bar without rest-piece and complete BG data, asked to leave them out.
        CStab without = Bar({"BGS00001.01"});
        drawnAsTheProfile(without);
        ASSERT_EQ(without.StatusErmitteln(true), 0);
        EXPECT_EQ(bar.StatusErmitteln(false), f.status);
        EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, f.entryState != 0 ? 4711 : 0);
    }
    krv::SetProfileLookupService(previous);
}

}  // namespace

TEST_F(StabAufbereitenTest, EachFinishedPieceOfAPartIsLoggedWithItsOwnCount)
{
    // The log keeps one entry per part name and element count: the pieces of
    // one part must come with different counts, the count before each piece.
    RecordingLog log;
    krv::SetProducedLog(&log);
    CStatusDatei status;
    manager_->m_pStatusDaten = &status;
    status.m_strJobDatei = "Mueller.job";
    CBgKopfdaten& header = AddHeader("BGE00003.01", "101070.00", 1200.0);
    for (const char* produced : {"0", "1", "002"}) {
        header.m_strIstAnzahl = produced;
        CWorkInfo piece("BGE00003.01");
        BgFertigmeldungBearbeiten(piece);
    }
    ASSERT_EQ(log.parts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log.parts[static_cast<std::size_t>(i)].m_nElementCount, i);
        EXPECT_EQ(log.parts[static_cast<std::size_t>(i)].m_strTexte[CWorkInfo::kJobName], "Mueller");
    }
    krv::SetProducedLog(nullptr);
    manager_->m_pStatusDaten = nullptr;
}
