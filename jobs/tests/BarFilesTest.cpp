// Bar text files, the bar element XML, the bar list and the job status file.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/BarDisplayRecords.h"
#include "frame/FehlerDaten.h"
#include "jobs/ProfileList.h"
#include "jobs/Stab.h"
#include "jobs/StabDatei.h"
#include "jobs/StabElementXml.h"
#include "jobs/StabPtrArray.h"
#include "jobs/StatusDatei.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/TextFile.h"

namespace {

using jobtest::JobHostTest;

// A bar text file with the given section blocks and declared count.
std::string BarText(int declared, const std::vector<std::string>& blocks, const std::string& extra = "")
{
    std::string text = "Stab-Datei-Version: 6\r\nStabnummer: 7\r\nStabl\xE4nge: 6000\r\nSoll-Anzahl: 3\r\n"
                       "Ist-Anzahl: 1\r\nStab Profiltyp:301080.00\r\nStab Info-Daten:Info text\r\n" +
                       extra + "Anzahl Teilabschnitte: " + std::to_string(declared) + "\r\n";
    for (const std::string& b : blocks)
        text += b + "Ende Teilabschnitt\r\n";
    return text;
}

// Occupies with folders the temporary names that the next atomic writes of
// target would take, so that such a write fails before it touches target.
std::vector<std::filesystem::path> BlockTemporaryNames(const std::filesystem::path& target, int count)
{
    krv::AtomicFileWriter probe(target);
    const std::string taken = probe.TempPath().filename().string();
    probe.Abandon();
    const auto under = taken.rfind('_');
    const unsigned long next = std::stoul(taken.substr(under + 1)) + 1;
    std::vector<std::filesystem::path> blocked;
    for (int i = 0; i < count; ++i) {
        blocked.push_back(target.parent_path() / (taken.substr(0, under + 1) + std::to_string(next + i)));
        std::filesystem::create_directory(blocked.back());
    }
    return blocked;
}

std::string Block(const std::string& bg, const std::string& length = "1000", const std::string& yOffset = "")
{
    std::string b = "Teilabschnitt Bg-Name:" + bg + "\r\n";
    if (!length.empty())
        b += "Teilabschnittsl\xE4nge: " + length + "\r\n";
    b += "Teilabschnitt X-Offset: 12.5\r\n";
    if (!yOffset.empty())
        b += "Teilabschnitt Y-Offset" + yOffset + "\r\n";
    return b;
}

TEST(StabDateiName, PrefixAndNumber)
{
    struct Case {
        const char* name;
        bool ok;
        int kind, number;
    };
    const Case cases[] = {{"STAB_S00042", true, 1, 42}, {"stab_e00042.xml", true, 2, 42}, {"Stab_S00007", true, 1, 7},
                          {"STAB_X00001", false, 0, 0}, {"STAB_S", false, 1, 0},          {"BGS00001.01", false, 0, 0}};
    for (const Case& c : cases) {
        int kind = -1, number = -1;
        EXPECT_EQ(StabDateiNameZerlegen(c.name, kind, number), c.ok) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

TEST_F(JobHostTest, BarTextFileReadsBarAndSections)
{
    AddHeader("BGS00001.02", "301080.00", 800.0).m_strAuftragsnummer = "A-2";
    const auto path = Bars() / "STAB_E00042.txt";
    Write(path, BarText(2, {Block("BGS00001.01"), Block("BGS00001.02", "")}));
    CStab bar(8);
    CHWQFehlerInfo fehler;
    ASSERT_TRUE(StabDateiLesen(bar, path, fehler).ok()) << fehler.m_FehlerDaten.m_nFehlerNr;
    // The key wins over the number in the file name.
    EXPECT_EQ(bar.m_nArt, 2);
    EXPECT_EQ(bar.m_nNummer, 7);
    EXPECT_EQ(bar.m_nSollAnzahl, 3);
    EXPECT_EQ(bar.m_nIstAnzahl, 1);
    EXPECT_EQ(bar.GetProfilTyp(), "301080.00");
    ASSERT_EQ(bar.GetTeilabschnittAnzahl(), 2);
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[0].GetLaenge(), 1000.0);
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[0].m_Positionen[0].x, 12.5);
    EXPECT_EQ(bar.m_Teilabschnitte[0].m_nStatus, 0);
    // The second block has no length line: its part header gives it.
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[1].GetLaenge(), 800.0);
    EXPECT_EQ(bar.m_Teilabschnitte[1].m_strAuftragsNr, "A-2");
    // Rest piece at the start: only the end offset is taken off.
    EXPECT_DOUBLE_EQ(bar.m_Reststueck.GetLaenge(), 6000.0 - 10.0 - 1000.0 - 800.0);
}

TEST_F(JobHostTest, BarTextFileErrors)
{
    struct Case {
        const char* what;
        std::string text;
        int number, kind, line;
    };
    const Case cases[] = {
        {"more sections than declared", BarText(2, {Block("B1"), Block("B2"), Block("B3")}), 3005, 12, 0},
        {"no section", BarText(0, {}), 3005, 12, 0},
        {"key without colon", "Stabnummer 7\r\n" + BarText(1, {Block("B1")}), 3005, 2, 1},
        {"Y offset without colon", BarText(1, {Block("B1", "1000", " 3")}), 3006, 2, 12},
        {"group preset without colon",
         BarText(1, {Block("B1")}, "Spannvorgaben benutzen: 1\r\nVorgaben fuer Gruppe 1\r\n"), 3007, 2, 9},
    };
    auto with = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string one = BarText(1, {Block("B1")});
    const Case impossible[] = {
        {"length nan", with(one, "Stabl\xE4nge: 6000", "Stabl\xE4nge: nan"), 3005, 2, 3},
        {"negative length", with(one, "Stabl\xE4nge: 6000", "Stabl\xE4nge: -6000"), 3005, 2, 3},
        {"negative target", with(one, "Soll-Anzahl: 3", "Soll-Anzahl: -1"), 3005, 2, 4},
        {"sections beyond the bar", BarText(2, {Block("B1", "4000"), Block("B2", "4000")}), 3006, 101, 0},
        {"length with text", with(one, "Stabl\xE4nge: 6000", "Stabl\xE4nge: 14x50"), 3005, 2, 3},
        {"length infinite", with(one, "Stabl\xE4nge: 6000", "Stabl\xE4nge: 1e400"), 3005, 2, 3},
        {"target a word", with(one, "Soll-Anzahl: 3", "Soll-Anzahl: drei"), 3005, 2, 4},
        {"negative start offset", BarText(1, {Block("B1")}, "Staboffset Anfang: -5000\r\n"), 3005, 2, 8},
        {"end offset beyond the bar", BarText(1, {Block("B1")}, "Staboffset Ende: 7000\r\n"), 3005, 2, 8},
        {"section length nan", BarText(1, {Block("B1", "nan")}), 3005, 2, 10},
        {"section X offset with text", with(one, "X-Offset: 12.5", "X-Offset: 12x5"), 3005, 2, 11},
    };
    // Each bad file fails with its number, kind and line, in the result the
    // caller gets and in fehler; the format errors also name the file.
    const auto refused = [this](const Case& c) {
        const auto path = Bars() / "STAB_S00001.txt";
        Write(path, c.text);
        CStab bar(8);
        CHWQFehlerInfo fehler;
        const krv::Outcome read = StabDateiLesen(bar, path, fehler);
        EXPECT_FALSE(read.ok()) << c.what;
        if (!read.ok()) {
            EXPECT_EQ(read.number(), c.number) << c.what;
            EXPECT_EQ(read.error().m_nGruppe, c.kind) << c.what;
            EXPECT_EQ(read.error().m_strMeldung, path.string()) << c.what;
        }
        EXPECT_EQ(fehler.m_FehlerDaten.m_nFehlerNr, c.number) << c.what;
        EXPECT_EQ(fehler.m_FehlerDaten.m_nGruppe, c.kind) << c.what;
        EXPECT_EQ(fehler.m_FehlerDaten.m_nZeile, c.line) << c.what;
        return fehler.m_FehlerDaten.m_strMeldung == path.string();
    };
    for (const Case& c : impossible)
        refused(c);
    {
        // Sections beyond the bar: the error names them.
        const auto path = Bars() / "STAB_S00001.txt";
        Write(path, BarText(2, {Block("B1", "4000"), Block("B2", "4000")}));
        CStab bar(8);
        CHWQFehlerInfo fehler;
        EXPECT_FALSE(StabDateiLesen(bar, path, fehler).ok());
        EXPECT_NE(fehler.m_FehlerDaten.m_strText1.find("2 section(s) B1 to B2 leave a rest of -"), std::string::npos)
            << fehler.m_FehlerDaten.m_strText1;
    }
    for (const Case& c : cases)
        EXPECT_TRUE(refused(c)) << c.what << ": the error names the file";
    // A bar whose sections fill it exactly has rest length 0.
    const auto path = Bars() / "STAB_S00002.txt";
    std::string text = BarText(1, {Block("B1", "5990")});
    Write(path, text);
    CStab bar(8);
    bar.m_bReststueckAmAnfang = 1;
    CHWQFehlerInfo fehler;
    EXPECT_FALSE(StabDateiLesen(bar, path, fehler).ok());
    EXPECT_EQ(fehler.m_FehlerDaten.m_nFehlerNr, 3006);
    EXPECT_EQ(fehler.m_FehlerDaten.m_nGruppe, 101);
    CHWQFehlerInfo missing;
    EXPECT_FALSE(StabDateiLesen(bar, Bars() / "STAB_S00099.txt", missing).ok());
    EXPECT_EQ(missing.m_FehlerDaten.m_nFehlerNr, 3001);
    // A file whose name carries no bar number is no bar file, and says so.
    Write(Bars() / "STAB_S.txt", one);
    CStab unnumbered(8);
    const krv::Outcome read = unnumbered.StabLaden(8, Bars().string() + "/", "STAB_S");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.number(), 3001);
    EXPECT_EQ(read.error().m_nGruppe, 1);
    EXPECT_NE(read.error().m_strText1.find("not a bar file name: STAB_S.txt"), std::string::npos)
        << read.error().m_strText1;
}

TEST_F(JobHostTest, GroupPresetBlocksAreCheckedNotKept)
{
    // Needs the machine's clamp units: without a machine the block is an error.
    const std::string presets = "Spannvorgaben benutzen: 1\r\nVorgaben fuer Gruppe: 1\r\nStab-X-Position: 10\r\n"
                                "Ende Vorgaben fuer Gruppe\r\n";
    const auto path = Bars() / "STAB_S00001.txt";
    Write(path, BarText(1, {Block("B1")}, presets));
    CStab bar(8);
    CHWQFehlerInfo fehler;
    EXPECT_FALSE(StabDateiLesen(bar, path, fehler).ok());
    EXPECT_EQ(fehler.m_FehlerDaten.m_nFehlerNr, 3007);
    EXPECT_EQ(fehler.m_FehlerDaten.m_nZeile, 9);
    // The flag alone, without blocks, reads.
    Write(path, BarText(1, {Block("B1")}, "Spannvorgaben benutzen: 1\r\n"));
    CStab plain(8);
    EXPECT_TRUE(StabDateiLesen(plain, path, fehler).ok());
    EXPECT_EQ(plain.m_bVorgabenBenutzen, 1);
    EXPECT_EQ(plain.m_bVorgabenGueltig, 0);
    EXPECT_EQ(plain.GetTeilabschnittAnzahl(), 1);
}

CStab ExampleBar()
{
    CStab bar(8);
    bar.m_nArt = 1;
    bar.m_nNummer = 3;
    bar.m_dLaenge = 6500.5;
    bar.m_nSollAnzahl = 2;
    bar.SetProfilTypWithoutDB("301080.00", 90, true);
    bar.m_strInfo = "Gr\xF6\xDF"
                    "e";
    bar.m_Surfaces["Inside"].ColourID = "RAL9016";
    for (const char* bg : {"BGS00001.01", "BGS00001.02"}) {
        CTeilabschnitt s;
        s.m_strBgName = bg;
        bar.m_Teilabschnitte.push_back(s);
    }
    CProfilePresetting group;
    group.Position = 15.0;
    group.m_BgPositionen.Add(CVektor(20.0, 0, 0));
    group.m_BgPositionen.Add(CVektor(1030.25, 0, 0));
    group.m_Clamps.resize(2);
    group.m_Clamps[1].Position = 400.0;
    CMachiningSetting setting;
    setting.Set("E1.2", CToolPlace(5, 1, 8, 0, 1), 1, 2, 3, CSchwenkwinkel(9999.9, 45.0, 9999.9001));
    group.m_Machinings.push_back(setting);
    bar.m_Vorgaben.push_back(group);
    bar.m_bVorgabenBenutzen = 1;
    return bar;
}

TEST_F(JobHostTest, BarElementXmlRoundTripKeepsPartPositions)
{
    const CStab bar = ExampleBar();
    const auto path = Bars() / "STAB_S00003.xml";
    ASSERT_TRUE(CConvertProfileElement::Store(path, bar));
    CStab read(8);
    ASSERT_TRUE(CConvertProfileElement::Load(path, read));
    EXPECT_DOUBLE_EQ(read.m_dLaenge, 6500.5);
    EXPECT_EQ(read.m_nSollAnzahl, 2);
    EXPECT_EQ(read.GetProfilTyp(), "301080.00");
    EXPECT_EQ(read.GetDxfRotation(), 90);
    EXPECT_TRUE(read.GetDxfMirrow());
    EXPECT_EQ(read.m_strInfo, bar.m_strInfo);
    EXPECT_EQ(read.m_Surfaces["Inside"].ColourID, "RAL9016");
    ASSERT_EQ(read.GetTeilabschnittAnzahl(), 2);
    EXPECT_EQ(read.m_Teilabschnitte[1].m_strBgName, "BGS00001.02");
    EXPECT_DOUBLE_EQ(read.m_Teilabschnitte[1].m_Positionen[0].x, 1030.25);
    ASSERT_EQ(read.m_Vorgaben.size(), 1u);
    const CProfilePresetting& g = read.m_Vorgaben[0];
    EXPECT_EQ(read.m_bVorgabenGueltig, 1);
    EXPECT_DOUBLE_EQ(g.Position, 15.0);
    ASSERT_EQ(g.m_Clamps.size(), 2u);
    EXPECT_DOUBLE_EQ(g.m_Clamps[1].Position, 400.0);
    ASSERT_EQ(g.m_Machinings.size(), 1u);
    const CMachiningSetting& m = g.m_Machinings[0];
    EXPECT_EQ(m.GetID(), "E1.2");
    EXPECT_EQ(m.GetToolPlace().GetStockPlaceNr(), 5);
    EXPECT_EQ(m.GetIndexWorkUnit(), 1);
    EXPECT_EQ(m.GetWork_Direction(), 2);
    EXPECT_EQ(m.GetEvaluateLevel(), 3);
    // 9999.9 reads back as not set; 9999.9001 is a value.
    EXPECT_DOUBLE_EQ(m.GetRotateAngle().A, CSchwenkwinkel::kUnset);
    EXPECT_DOUBLE_EQ(m.GetRotateAngle().B, 45.0);
    EXPECT_DOUBLE_EQ(m.GetRotateAngle().C, 9999.9001);
    // Read and saved again, the group still lists its part positions.
    ASSERT_EQ(g.m_BgPositionen.GetSize(), 2);
    const auto again = Bars() / "again.xml";
    ASSERT_TRUE(CConvertProfileElement::Store(again, read));
    EXPECT_EQ(Read(again), Read(path));
}

// An attribute given twice counts as its first; texts come in Windows-1252.
TEST(BarElementXml, TakesTheFirstOfARepeatedAttribute)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Profile ProfileType=\"301080.00\" Information=\"Fl\xC3\xBCgel\" Information=\"x\" "
                                "Length=\"6000\" Length=\"nan\" DxfRotation=\"90\" DxfMirrow=\"true\" "
                                "DxfMirrow=\"false\" Is_Number=\"3\" Is_Number=\"-1\"/>"));
    CStab bar(0);
    std::string problem;
    EXPECT_TRUE(SetProfileData(doc, bar, problem)) << problem;
    EXPECT_EQ(problem, "");
    EXPECT_EQ(bar.m_strInfo, "Fl\xFCgel");
    EXPECT_DOUBLE_EQ(bar.m_dLaenge, 6000.0);
    EXPECT_EQ(bar.GetProfilTyp(), "301080.00");
    EXPECT_EQ(bar.GetDxfRotation(), 90);
    EXPECT_TRUE(bar.GetDxfMirrow());
    EXPECT_EQ(bar.m_nIstAnzahl, 3);
    // The first a value that is none: the read fails naming it.
    ASSERT_TRUE(doc.load_string("<Profile ProfileType=\"1.00\" Information=\"\" Length=\"nan\" Length=\"6000\"/>"));
    CStab other(0);
    EXPECT_FALSE(SetProfileData(doc, other, problem));
    EXPECT_NE(problem.find("Length"), std::string::npos) << problem;
}

TEST_F(JobHostTest, BarElementXmlRefusesForeignAndBrokenFiles)
{
    const std::pair<const char*, const char*> cases[] = {
        {"broken", "<Profile Length=\"1\""},
        {"foreign", "<?xml version=\"1.0\"?><Bar ProfileType=\"1\" Information=\"\"/>"},
        {"no type", "<?xml version=\"1.0\"?><Profile Information=\"\"/>"},
        {"length no number", "<Profile ProfileType=\"1.00\" Information=\"\" Length=\"nan\"/>"},
        {"negative length", "<Profile ProfileType=\"1.00\" Information=\"\" Length=\"-6000\"/>"},
        {"negative target", "<Profile ProfileType=\"1.00\" Information=\"\" Length=\"6000\" ReferenceValue=\"-1\"/>"},
        {"length with text", "<Profile ProfileType=\"1.00\" Information=\"\" Length=\"14x50\"/>"},
        {"negative start offset",
         "<Profile ProfileType=\"1.00\" Information=\"\" Length=\"6000\" OffsetStart=\"-5000\"/>"},
        {"offsets beyond the bar",
         "<Profile ProfileType=\"1.00\" Information=\"\" Length=\"6000\" OffsetStart=\"3000\" OffsetEnd=\"3500\"/>"},
        {"target not whole", "<Profile ProfileType=\"1.00\" Information=\"\" Length=\"6000\" ReferenceValue=\"1.5\"/>"},
        {"clamp position a word", "<Profile ProfileType=\"1.00\" Information=\"\" Length=\"6000\"><Presettings><Group>"
                                  "<ClampPositionList><Clamp Position=\"abc\"/></ClampPositionList></Group>"
                                  "</Presettings></Profile>"},
    };
    for (const auto& [what, text] : cases) {
        const auto path = Bars() / "STAB_S00001.xml";
        Write(path, text);
        CStab bar(8);
        EXPECT_FALSE(CConvertProfileElement::Load(path, bar)) << what;
        // Loading the bar says which file could not be read.
        CStab loaded(8);
        const krv::Outcome load = loaded.StabLaden(8, Bars().string() + "/", "STAB_S00001");
        ASSERT_FALSE(load) << what;
        EXPECT_EQ(load.number(), 3009) << what;
        EXPECT_NE(load.error().m_strMeldung.find("STAB_S00001.xml"), std::string::npos) << what;
    }
    // Sections longer than the bar together: the file is named, the bar not
    // loaded; sections that fit load.
    AddHeader("BGS00003.01", "301080.00", 4000.0);
    AddHeader("BGS00003.02", "301080.00", 1000.0);
    const std::pair<const char*, bool> fits[] = {{"BGS00003.01", false}, {"BGS00003.02", true}};
    for (const auto& [second, loads] : fits) {
        Write(Bars() / "STAB_S00003.xml", std::string("<Profile ProfileType=\"301080.00\" Information=\"\" "
                                                      "Length=\"6000\"><Segment Bar=\"BGS00003.01\"/>"
                                                      "<Segment Bar=\"") +
                                              second + "\"/></Profile>");
        CStab loaded(8);
        const krv::Outcome load = loaded.StabLaden(8, Bars().string() + "/", "STAB_S00003");
        EXPECT_EQ(load.ok(), loads) << second;
        EXPECT_EQ(load.number(), loads ? 0 : 3006) << second;
        if (!loads) {
            const CFehlerDaten& fehler = load.error();
            EXPECT_EQ(fehler.m_nGruppe, 101);
            EXPECT_NE(fehler.m_strMeldung.find("STAB_S00003.xml"), std::string::npos);
            // The error names the sections and what they leave of the bar.
            EXPECT_NE(fehler.m_strText1.find("2 section(s) BGS00003.01 to BGS00003.01"), std::string::npos)
                << fehler.m_strText1;
            EXPECT_NE(fehler.m_strText1.find("6000.0 mm bar"), std::string::npos);
        }
    }
    // More part positions than segments: the segments are read, the group is not.
    const auto path = Bars() / "STAB_S00002.xml";
    Write(path,
          "<Profile ProfileType=\"1.00\" Information=\"\" Length=\"6000\"><Segment Bar=\"B1\"/><Presettings><Group>"
          "<Bar Position=\"1\"/><Bg Position=\"2\"/><Bg Position=\"3\"/></Group></Presettings></Profile>");
    CStab bar(8);
    EXPECT_FALSE(CConvertProfileElement::Load(path, bar));
    EXPECT_EQ(bar.GetTeilabschnittAnzahl(), 1);
    EXPECT_TRUE(bar.m_Vorgaben.empty());
}

TEST_F(JobHostTest, SaveElementReplacesTheTextFileOnlyAfterTheXmlIsWritten)
{
    CStab bar = ExampleBar();
    const auto text = Bars() / "STAB_S00003.txt";
    Write(text, "old");
    // A directory in the way of the XML file: the write fails, the text file stays.
    std::filesystem::create_directories(Bars() / "STAB_S00003.xml");
    EXPECT_FALSE(bar.SaveElement());
    EXPECT_TRUE(std::filesystem::exists(text));
    std::filesystem::remove(Bars() / "STAB_S00003.xml");
    EXPECT_TRUE(bar.SaveElement());
    EXPECT_FALSE(std::filesystem::exists(text));
    EXPECT_TRUE(std::filesystem::is_regular_file(Bars() / "STAB_S00003.xml"));
}

// A save that fails says why with a number, names the directory or file
// where there is one, and leaves the bar's text file as it was.
TEST_F(JobHostTest, FailedSaveElementCarriesItsNumber)
{
    const auto xml = Bars() / "STAB_S00003.xml";
    const auto text = Bars() / "STAB_S00003.txt";
    const auto plainFile = Bars() / "not-a-folder";
    Write(plainFile, "x");
    CGlobalMachineManager* const installed = g_pGlobalMachineManager;
    struct Case {
        const char* what;
        std::function<void(CStab&)> arrange;
        int number;
        std::string file;
        const char* words;
    };
    const Case cases[] = {
        {"no machine", [](CStab&) { g_pGlobalMachineManager = nullptr; }, 55053, "", "Stab_S00003"},
        {"no bar directory", [this](CStab&) { manager_->m_strDirStaebe.clear(); }, 3001, "", "no bar directory"},
        {"bar directory is a file", [&](CStab&) { manager_->m_strDirStaebe = plainFile.string(); }, 3001,
         plainFile.string(), "cannot be made"},
        {"bar kind without file", [](CStab& bar) { bar.m_nArt = 0; }, 3005, "", "bar kind 0"},
        {"file in the way", [&](CStab&) { std::filesystem::create_directories(xml); }, 3001, xml.string(),
         "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(text, "old");
        CStab bar = ExampleBar();
        c.arrange(bar);
        const krv::Outcome saved = bar.SaveElement();
        g_pGlobalMachineManager = installed;
        manager_->m_strDirStaebe = Bars().string();
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.number(), c.number);
        EXPECT_EQ(saved.error().m_strMeldung, c.file);
        EXPECT_NE(saved.error().m_strText1.find(c.words), std::string::npos) << saved.error().m_strText1;
        EXPECT_TRUE(std::filesystem::exists(text));
        EXPECT_FALSE(std::filesystem::is_regular_file(xml));
        std::filesystem::remove(xml);
    }
}

TEST_F(JobHostTest, LoadPrefersXmlAndFindsNamesWithoutCase)
{
    AddHeader("BGS00001.01", "301080.00", 1000.0);
    AddHeader("BGS00001.02", "301080.00", 1000.0);
    CStab bar = ExampleBar();
    ASSERT_TRUE(CConvertProfileElement::Store(Bars() / "STAB_S00003.xml", bar));
    Write(Bars() / "STAB_S00003.txt", BarText(1, {Block("BGS00001.01")}));
    CStab loaded(8);
    ASSERT_TRUE(loaded.StabLaden(8, Bars().string() + "/", "Stab_S00003"));
    EXPECT_EQ(loaded.GetTeilabschnittAnzahl(), 2);
    EXPECT_DOUBLE_EQ(loaded.m_dLaenge, 6500.5);
    // A bar name that is not a bare file name reaches no file.
    CStab outside(8);
    const krv::Outcome refused = outside.StabLaden(8, Bars().string() + "/", "../Bars/STAB_S00003");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.number(), 3001);
}

// The file a load names joins the directory with one separator, whether the
// directory ends in one or not; a folder of the XML file's name is named too.
TEST_F(JobHostTest, LoadNamesTheFileInItsDirectory)
{
    const std::string bars = Bars().string();
    std::filesystem::create_directories(Bars() / "STAB_S00043.xml");
    struct Case {
        std::string directory;
        const char* bar;
        std::string file;
    };
    const Case cases[] = {
        {bars + "/", "Stab_S00042", bars + "/Stab_S00042.txt"},
        {bars, "Stab_S00042", bars + "/Stab_S00042.txt"},
        {bars + "\\", "Stab_S00042", bars + "/Stab_S00042.txt"},
        {bars + "//", "Stab_S00042", bars + "//Stab_S00042.txt"},
        {"", "Stab_S00042", "Stab_S00042.txt"},
        {bars, "Stab_S00043", bars + "/STAB_S00043.xml"},
        {bars + "/", "Stab_S00043", bars + "/STAB_S00043.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory + " " + c.bar);
        CStab bar(8);
        const krv::Outcome load = bar.StabLaden(8, c.directory, c.bar);
        ASSERT_FALSE(load);
        EXPECT_EQ(load.number(), 3001);
        EXPECT_EQ(load.error().m_strMeldung, c.file);
    }
}

TEST_F(JobHostTest, LoadFindsTheBarFileUnderAnyCaseOfItsName)
{
    AddHeader("BGS00001.01", "301080.00", 1000.0);
    AddHeader("BGS00001.02", "301080.00", 1000.0);
    const CStab bar = ExampleBar();
    struct Case {
        const char* file;
        bool xml;
    };
    const Case cases[] = {{"STAB_S00004.txt", false}, {"stab_s00005.txt", false}, {"Stab_S00006.TXT", false},
                          {"STAB_S00007.xml", true},  {"stab_s00008.Xml", true},  {"Stab_S00009.xml", true}};
    int number = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.xml)
            ASSERT_TRUE(CConvertProfileElement::Store(Bars() / c.file, bar));
        else
            Write(Bars() / c.file, BarText(1, {Block("BGS00001.01")}));
        CStab loaded(8);
        ASSERT_TRUE(loaded.StabLaden(8, Bars().string() + "/", "Stab_S0000" + std::to_string(number++)));
        EXPECT_DOUBLE_EQ(loaded.m_dLaenge, c.xml ? 6500.5 : 6000.0);
        EXPECT_EQ(loaded.GetTeilabschnittAnzahl(), c.xml ? 2 : 1);
    }
    // Both forms under the bar's own name: the XML form. A file under the
    // bar's own name is taken without searching the folder for other
    // spellings.
    Write(Bars() / "STAB_S00007.txt", BarText(1, {Block("BGS00001.01")}));
    Write(Bars() / "STAB_S00008.txt", BarText(1, {Block("BGS00001.01")}));
    for (const auto& [name, length] : {std::pair{"Stab_S00007", 6500.5}, std::pair{"Stab_S00008", 6000.0}}) {
        CStab both(8);
        ASSERT_TRUE(both.StabLaden(8, Bars().string() + "/", name));
        EXPECT_DOUBLE_EQ(both.m_dLaenge, length) << name;
    }
}

TEST_F(JobHostTest, BarListLoadsSortedRefusesDuplicatesAndDeletesNothing)
{
    AddHeader("BGS00001.01", "301080.00", 1000.0);
    Write(Bars() / "STAB_E00002.txt", BarText(1, {Block("BGS00001.01")}));
    Write(Bars() / "STAB_S00009.txt", BarText(1, {Block("BGS00001.01")}));
    Write(Bars() / "STAB_S00004.txt", BarText(1, {Block("BGS00001.01")}));
    // Only parts missing from the header list: the bar is left out, its file stays.
    Write(Bars() / "STAB_S00005.txt", BarText(1, {Block("BGS00099.01")}));
    // Cannot be read: left out, stays.
    Write(Bars() / "STAB_S00006.txt", "garbage");
    CProfileList list;
    list.StabListeLaden();
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(0)->GetStabName(), "Stab_S00004");
    EXPECT_EQ(list.GetAt(1)->GetStabName(), "Stab_S00009");
    EXPECT_EQ(list.GetAt(2)->GetStabName(), "Stab_E00002");
    EXPECT_EQ(list.StabFromIndex(41), list.GetAt(0));
    EXPECT_EQ(list.StabFromIndex(22), list.GetAt(2));
    EXPECT_EQ(list.StabFromName("Stab_S00009"), list.GetAt(1));
    EXPECT_EQ(list.StabFromName("STAB_S00009"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(Bars() / "STAB_S00005.txt"));
    EXPECT_TRUE(std::filesystem::exists(Bars() / "STAB_S00006.txt"));
    // Neither is left out unseen: each is listed with its file.
    ASSERT_EQ(list.m_NichtGeladen.size(), 2u);
    EXPECT_EQ(list.m_NichtGeladen[0].m_strMeldung, (Bars() / "STAB_S00005.txt").string());
    EXPECT_EQ(list.m_NichtGeladen[1].m_strMeldung, (Bars() / "STAB_S00006.txt").string());
    // The headers know the bars that carry them.
    EXPECT_EQ(headerList_.GetBgKopfDatenPtr("BGS00001.01")->m_StabNummern.size(), 3u);
    // A file that gives no bar to add says why, by number and in words: a
    // second file of a bar in the list, a name that is no bar file's, a bar
    // whose parts the job does not hold.
    struct Case {
        const char* file;
        int number;
        int kind;
        const char* words;
    };
    const Case cases[] = {
        {"STAB_S00004.txt", 3005, 9, "Typ=1 ID=4"},
        {"STAB_S00003", 3001, 1, "not a bar file name: STAB_S00003"},
        {"BAR_S00003.txt", 3001, 1, "not a bar file name: BAR_S00003.txt"},
        {"STAB_S00005.txt", 3008, 1, "no part file of the job holds the part BGS00099.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(dir_ / c.file, BarText(1, {Block(c.number == 3008 ? "BGS00099.01" : "BGS00001.01")}));
        CStab* added = list.GetAt(0);
        const krv::Outcome refused = list.StabHinzufuegen(dir_ / c.file, &added);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.number(), c.number);
        EXPECT_EQ(refused.error().m_nGruppe, c.kind);
        EXPECT_EQ(refused.error().m_strText1, c.words);
        EXPECT_EQ(added, nullptr);
        EXPECT_EQ(list.GetSize(), 3);
    }
    // A bar new to the list is added and handed back.
    Write(dir_ / "STAB_S00003.txt", BarText(1, {Block("BGS00001.01")}));
    CStab* added = nullptr;
    ASSERT_TRUE(list.StabHinzufuegen(dir_ / "STAB_S00003.txt", &added));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added, list.StabFromName("Stab_S00003"));
    EXPECT_EQ(list.GetSize(), 4);
}

TEST_F(JobHostTest, StatusFileCountsBarsAndParts)
{
    AddHeader("BGS00001.01", "301080.00", 1000.0).m_strInfoDaten = "part one";
    AddHeader("BGE00002.01", "301080.00", 1000.0);  // not a BGS part: never listed
    CProfileList list;
    auto bar = std::make_unique<CStab>(8);
    bar->m_nArt = 1;
    bar->m_nNummer = 4;
    bar->m_nSollAnzahl = 1;
    CTeilabschnitt s;
    s.m_strBgName = "BGS00001.01";
    bar->m_Teilabschnitte.push_back(s);
    list.Hinzufuegen(std::move(bar));
    auto endBar = std::make_unique<CStab>(8);
    endBar->m_nArt = 2;
    endBar->m_nNummer = 4;
    list.Hinzufuegen(std::move(endBar));
    manager_->m_pProfileList = &list;
    CStatusDatei status;
    manager_->m_pStatusDaten = &status;

    ASSERT_EQ(status.StatusdateiErzeugen("Auftrag7.job.txt"), 0);
    EXPECT_EQ(status.GetJobName(), "Auftrag7");
    const auto path = dir_ / "State" / "ST_Auftrag7.job";
    const std::string text = Read(path);
    EXPECT_NE(text.find("Version                       :5.0\r\n"), std::string::npos);
    EXPECT_NE(text.find("Anzahl Stab-Dateien           :    1\r\n"), std::string::npos);
    EXPECT_NE(text.find("Anzahl Teile                  :     2\r\n"), std::string::npos);
    EXPECT_NE(text.find("STAB_S00004 000 001 \r\n"), std::string::npos);
    EXPECT_NE(text.find("BGS00001.01 000 002 part one\r\n"), std::string::npos);
    EXPECT_EQ(text.find("BGE00002"), std::string::npos);
    EXPECT_EQ(text.find("STAB_E"), std::string::npos);
    EXPECT_EQ(Read(dir_ / "State" / "AktuelleJobDatei.TXT"), "Auftrag7.job.txt");

    // A bar at its target count is not raised, and the file stays as it was.
    EXPECT_TRUE(status.IncIstAnzahl("Stab_S00004"));
    const std::string full = Read(path);
    EXPECT_FALSE(status.IncIstAnzahl("Stab_S00004"));
    EXPECT_EQ(Read(path), full);
    int target = 0, actual = 0;
    EXPECT_EQ(status.GetStabSollIstAnzahl("Stab_S00004", target, actual), 0);
    EXPECT_EQ(actual, 1);
    EXPECT_EQ(status.GetStabSollIstAnzahl("Stab_S00005", target, actual), 1);

    // An update that finds an equal entry writes nothing.
    std::filesystem::remove(path);
    EXPECT_EQ(status.BgEintragAktualisieren(*headerList_.GetBgKopfDatenPtr("BGS00001.01")), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    headerList_.GetBgKopfDatenPtr("BGS00001.01")->m_strIstAnzahl = "001";
    EXPECT_EQ(status.BgEintragAktualisieren(*headerList_.GetBgKopfDatenPtr("BGS00001.01")), 0);
    EXPECT_NE(Read(path).find("BGS00001.01 001 002"), std::string::npos);
    manager_->m_pProfileList = nullptr;
    manager_->m_pStatusDaten = nullptr;
}

// A start bar whose file cannot be loaded stays in the rewritten status
// file: with the line the file had for it, or with counts of 0.
TEST_F(JobHostTest, StatusFileKeepsBarsWhoseFilesCannotBeLoaded)
{
    AddHeader("BGS00001.01", "301080.00", 1000.0);
    Write(Bars() / "STAB_S00004.txt", BarText(1, {Block("BGS00001.01")}));
    Write(Bars() / "STAB_S00006.txt", "garbage");
    Write(Bars() / "STAB_S00007.xml", "<Profile");
    Write(Bars() / "STAB_E00008.txt", "garbage");  // an end bar is never listed
    const auto path = dir_ / "State" / "ST_Auftrag8";
    Write(path, "Version                       :5.0\r\n\r\nStabeintraege                 :\r\n"
                "STAB_S00004 000 003 Info text\r\nSTAB_S00006 002 005 old info\r\n\r\n"
                "BG-Eintraege                  :\r\n");
    CProfileList list;
    list.StabListeLaden();
    manager_->m_pProfileList = &list;
    CStatusDatei status;
    ASSERT_EQ(status.StatusdateiErzeugen("Auftrag8.job"), 0);
    const std::string text = Read(path);
    EXPECT_NE(text.find("Anzahl Stab-Dateien           :    3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Anzahl Staebe                 :     8\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Stabeintraege                 :\r\nSTAB_S00004 001 003 Info text\r\n"
                        "STAB_S00006 002 005 old info\r\nSTAB_S00007 000 000 \r\n\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("STAB_E"), std::string::npos);
    manager_->m_pProfileList = nullptr;
}

// The start bars the status file lists whose bar files have gone are named:
// neither a bar that loaded (under any case of its name) nor one whose file
// is there but could not be loaded (that one is reported as not loaded).
TEST_F(JobHostTest, BarsOfTheStatusFileWhoseFilesHaveGoneAreNamed)
{
    AddHeader("BGS00001.01", "301080.00", 1000.0);
    Write(Bars() / "stab_s00004.txt", BarText(1, {Block("BGS00001.01")}));
    Write(Bars() / "STAB_S00006.txt", "garbage");
    const auto path = dir_ / "State" / "ST_Auftrag9";
    Write(path, "Version                       :5.0\r\n\r\nStabeintraege                 :\r\n"
                "STAB_S00003 001 002 gone\r\nSTAB_S00004 000 003 Info text\r\nSTAB_S00006 002 005 old info\r\n"
                "STAB_S00009 000 001 \r\n\r\nBG-Eintraege                  :\r\n");
    CProfileList list;
    list.StabListeLaden();
    CStatusDatei status;
    EXPECT_EQ(status.StaebeOhneDatei("Auftrag9.job", list), (std::vector<std::string>{"STAB_S00003", "STAB_S00009"}));
    // Without a status file (a new job) no bar has gone.
    EXPECT_TRUE(status.StaebeOhneDatei("Auftrag10.job", list).empty());
}

// The current job file is replaced in one step: a write that fails or is
// cut off leaves the previous job's name whole, and a job that could not be
// made current is an error, not a success.
TEST_F(JobHostTest, CurrentJobFileKeepsThePreviousJobUntilTheNewOneIsWritten)
{
    const auto current = dir_ / "State" / "AktuelleJobDatei.TXT";
    Write(current, "Auftrag6.job");
    CProfileList list;
    manager_->m_pProfileList = &list;
    CStatusDatei status;

    // Every name a new version could be written under is taken.
    const std::vector<std::filesystem::path> blocked = BlockTemporaryNames(current, 400);
    window_.Clear();
    EXPECT_FALSE(manager_->SetAktuelleJobDatei("Auftrag7.job"));
    EXPECT_EQ(Read(current), "Auftrag6.job");
    EXPECT_EQ(status.StatusdateiErzeugen("Auftrag7.job"), 1);
    EXPECT_EQ(Read(current), "Auftrag6.job");
    const CFehlerDaten& d = status.m_FehlerInfo.m_FehlerDaten;
    EXPECT_EQ(d.m_nFehlerNr, 3010);
    EXPECT_EQ(d.m_nGruppe, 1);
    EXPECT_EQ(d.m_strMeldung, current.string());
    EXPECT_EQ(window_.CountOf(kFehlerMeldungMessage), 1u);
    for (const auto& p : blocked)
        std::filesystem::remove(p);

    // A writer that ends before its rename (a killed process) leaves the
    // file as it was.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        krv::AtomicFileWriter writer(current);
        writer.Write("Auftrag");
        ::_exit(writer.IsOk() ? 0 : 1);
    }
    int childStatus = 0;
    ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
    ASSERT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
    EXPECT_EQ(Read(current), "Auftrag6.job");
    const std::string begun = ".AktuelleJobDatei.TXT.tmp" + std::to_string(child) + "_";
    bool leftOver = false;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "State"))
        leftOver = leftOver || e.path().filename().string().rfind(begun, 0) == 0;
    EXPECT_TRUE(leftOver);

    // Once the names are free the new job becomes current.
    EXPECT_EQ(status.StatusdateiErzeugen("Auftrag7.job"), 0);
    EXPECT_EQ(Read(current), "Auftrag7.job");
    manager_->m_pProfileList = nullptr;
}

TEST_F(JobHostTest, StatusFileWithoutJobIsAnError)
{
    CStatusDatei status;
    EXPECT_EQ(status.StatusdateiErzeugen(""), 1);
    EXPECT_EQ(status.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 3021);
    CStab bar(8);
    bar.m_nArt = 1;
    EXPECT_EQ(status.StabEintragAktualisieren(bar), 1);
    EXPECT_EQ(status.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 3021);
    // A directory with a "." and a job without extension: only the job name is cut.
    std::filesystem::create_directories(dir_ / "st.ate");
    manager_->m_strDirStatusdateien = (dir_ / "st.ate").string();
    status.m_strJobDatei = "Auftrag";
    EXPECT_EQ(status.GetPfad(), dir_ / "st.ate" / "ST_Auftrag");
    EXPECT_EQ(status.StatusdateiSchreiben(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "st.ate" / "ST_Auftrag"));
}

TEST_F(JobHostTest, FinishedBarRaisesCountsSavesAndTellsTheHost)
{
    CProfileList list;
    auto bar = std::make_unique<CStab>(8);
    bar->m_nArt = 1;
    bar->m_nNummer = 4;
    bar->m_nSollAnzahl = 2;
    list.Hinzufuegen(std::move(bar));
    manager_->m_pProfileList = &list;
    // Not in the status file: the bar's own count is raised and saved, the answer is false.
    EXPECT_FALSE(list.IncIstAnzahl("Stab_S00004"));
    EXPECT_EQ(list.GetAt(0)->m_nIstAnzahl, 1);
    EXPECT_TRUE(std::filesystem::exists(Bars() / "STAB_S00004.xml"));
    CStatusDatei status;
    manager_->m_pStatusDaten = &status;
    ASSERT_EQ(status.StatusdateiErzeugen("Job.txt"), 0);
    EXPECT_TRUE(list.IncIstAnzahl("Stab_S00004"));
    EXPECT_EQ(list.GetAt(0)->m_nIstAnzahl, 2);
    EXPECT_FALSE(list.IncIstAnzahl("Stab_S00009"));
    int produced = 0;
    for (const auto& m : window_.Messages())
        if (m.msg == kIstAnzahlMeldung && m.wParam == 30)
            ++produced;
    EXPECT_EQ(produced, 2);
    manager_->m_pProfileList = nullptr;
    manager_->m_pStatusDaten = nullptr;
}

// A finished bar that the host shows in its machine-allocation view gets
// its display record's produced counter raised, and the host is sent the
// record; a bar without a record sends none, also when its report fails.
TEST_F(JobHostTest, FinishedBarRaisesTheProducedCounterOfItsDisplayRecord)
{
    CProfileList list;
    for (int number : {4, 5}) {
        auto bar = std::make_unique<CStab>(8);
        bar->m_nArt = 1;
        bar->m_nNummer = number;
        bar->m_nSollAnzahl = 3;
        list.Hinzufuegen(std::move(bar));
    }
    manager_->m_pProfileList = &list;
    CStatusDatei status;
    manager_->m_pStatusDaten = &status;
    ASSERT_EQ(status.StatusdateiErzeugen("Job.txt"), 0);
    const std::string shown = list.GetAt(0)->GetStabName();
    const std::string other = list.GetAt(1)->GetStabName();
    manager_->m_BarDisplayRecords.Put(BarDisplayRecord(shown, 7));

    auto recordsSent = [this] {
        std::vector<BarDisplayRecord> records;
        for (const auto& m : window_.TakeMessages())
            if (m.msg == kStabMeldung && m.wParam == 15) {
                EXPECT_TRUE(m.sent);
                const auto* record = m.PayloadAs<BarDisplayRecord>();
                EXPECT_NE(record, nullptr);
                if (record != nullptr)
                    records.push_back(*record);
            }
        return records;
    };
    window_.TakeMessages();
    EXPECT_TRUE(list.IncIstAnzahl(shown));
    EXPECT_TRUE(list.IncIstAnzahl(shown));
    std::vector<BarDisplayRecord> sent = recordsSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].barName, shown);
    EXPECT_EQ(sent[0].produced, 8);
    EXPECT_EQ(sent[1].produced, 9);
    EXPECT_EQ(manager_->m_BarDisplayRecords.Find(shown)->produced, 9);

    EXPECT_TRUE(list.IncIstAnzahl(other));
    EXPECT_TRUE(recordsSent().empty());
    EXPECT_FALSE(manager_->m_BarDisplayRecords.Find(other).has_value());

    // A bar missing from the status file still counts on its record.
    manager_->m_pStatusDaten = nullptr;
    EXPECT_FALSE(list.IncIstAnzahl(shown));
    sent = recordsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].produced, 10);
    // An unknown bar name touches no record.
    EXPECT_FALSE(list.IncIstAnzahl("Stab_S00099"));
    EXPECT_TRUE(recordsSent().empty());
    manager_->m_BarDisplayRecords.Clear();
    manager_->m_pProfileList = nullptr;
}

}  // namespace

// A bar file that is no file (a folder, a link to itself, a link that leads
// nowhere) is an error naming it and the reason; nothing throws.
TEST_F(JobHostTest, BarFileThatIsNoFileIsAnErrorNamingIt)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        void (*make)(const fs::path&);
        const char* reason;
    } cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directories(p); }, "a folder"},
        {"link to itself", [](const fs::path& p) { fs::create_symlink(p, p); }, "symbolic links"},
        {"dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nowhere", p); },
         "No such file"},
    };
    for (const auto& c : cases) {
        const fs::path path = Bars() / "STAB_S00007.xml";
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(Bars());
        c.make(path);
        CStab loaded(8);
        krv::Outcome load;
        EXPECT_NO_THROW(load = loaded.StabLaden(8, Bars().string() + "/", "STAB_S00007")) << c.name;
        ASSERT_FALSE(load) << c.name;
        const CFehlerDaten& fehler = load.error();
        EXPECT_EQ(fehler.m_nFehlerNr, 3001) << c.name;
        EXPECT_EQ(fehler.m_strMeldung, path.string()) << c.name;
        EXPECT_NE(fehler.m_strText1.find(c.reason), std::string::npos) << c.name << ": " << fehler.m_strText1;
        fs::remove_all(path, ec);
    }
}
