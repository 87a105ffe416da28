/*
 * Runs the host application against a tiny installation on disk and compares its start-up report
 * and printed lines with what was written there. The fixture builds that installation anew for
 * each of its tests, in a temporary folder of its own, and TearDown deletes it. A test that needs
 * a broken or different installation changes the files after SetUp and before its app starts or
 * loads. All output goes to one string, which also serves as the failure text. Two plain tests
 * read string tables directly and need no installation.
 */
#include "host/HostApp.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"

namespace {

// A small installation: registry stand-in, Settings.xml, main configuration,
// the machine's configuration with its machine variables and box files, a
// base-element script, a macro and the help texts.
class HostAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process ID and a random number keep test processes that run at the same time out of
        // each other's folders.
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("krv_host_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        Write("krv-settings.reg", "[SOFTWARE\\Halvexo\\Trevan\\Directory]\n\"CAM_CONFIGURATION\"=\"CAM\"\n");
        // The paths count from the CAM folder, not from root_: "../System" in root_/CAM gives
        // root_/System, which the first test expects back as a directory value.
        Write("CAM/Settings.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings><Directorys>\n"
              "<CAM><Configuration>.</Configuration><Machines>../Machines</Machines><Output>../Logs</Output>"
              "<State>../State</State></CAM>\n"
              "<KRV><Templates>../Templates/KRV</Templates><System>../System</System><Help>../Help</Help>"
              "<Tools>../Tools</Tools></KRV>\n"
              "<Machines><KRV_Default><Configuration>../Machines/KRV_Default/Configuration/</Configuration>"
              "<NcFiles>../Machines/KRV_Default/NCFiles/</NcFiles></KRV_Default></Machines>\n"
              "</Directorys></Settings>\n");
        Write("CAM/MainKonfiguration.txt", "11.0\nREAL_MACHINE_TYPE:8\nREAL_MACHINE_SUB_TYPE:1\n"
                                           "REAL_MACHINE_ID:Default\nSOFTWARE_TYPE:maschine\n");
        const std::string conf = "Machines/KRV_Default/Configuration/";
        // Three variables count: the two numbers and Summe, which adds them (120.5 + 40.0). The
        // comment, the version line and the heading Rechenwerte add none.
        Write(conf + "SYSTEM_DATA.TXT", "/* KRV test machine\nVersion Variablen-Datei = 2.0\n"
                                        "Spindelversatz_Z = 120.5\nSpannbockNullpunkt_Y = 40.0\n"
                                        "Rechenwerte:\nSumme = Spindelversatz_Z + SpannbockNullpunkt_Y\n");
        // The umlauts are single Latin-1 bytes. A hex escape takes in every hex digit after it, so
        // this works because g and n, the letters that follow, are none. The X extent names a
        // variable instead of a number, so this box file depends on SYSTEM_DATA.TXT.
        Write(conf + "SPINDEL_QUADER.TXT",
              "Typ Quader-Datei = Spindel Quader-Datei\nAnzahl Quadergruppen = 1\n"
              "Index Einf\xFCgquader Aufnahme = 0\nAnzahl Zust\xE4nde = 1\nZustand = 1\n"
              "Beschreibung = Grundstellung\nAnzahl Quader = 1\n"
              "Quaderindex = 0\nQuader Typ = Spindel-Quader\nIndedx Bezugsquader = -1\n"
              "Ausdehnvektor X-Achse = Spindelversatz_Z\nAusdehnvektor Y-Achse = 20\nAusdehnvektor Z-Achse = 30\n");
        Write(conf + "SPANNBOCK_QUADER.TXT",
              "Typ Quader-Datei = Spannbock Quader-Datei\nAnzahl Zust\xE4nde = 1\nZustand = 1\n"
              "Beschreibung = Spannbock mit Ruecken links\nQuaderindex = 0\nQuader Typ = Spannbock-Quader\n"
              "Indedx Bezugsquader = -1\nAusdehnvektor X-Achse = 100\nAusdehnvektor Y-Achse = 20\n"
              "Ausdehnvektor Z-Achse = 30\n");
        // Settings.xml names these folders, but nothing in the tests needs a file in them, so they
        // stay empty.
        std::filesystem::create_directories(root_ / "Machines/KRV_Default/NCFiles");
        std::filesystem::create_directories(root_ / "Logs");
        std::filesystem::create_directories(root_ / "Tools");
        std::filesystem::create_directories(root_ / "Templates/KRV");
        Write("System/B000001", "Basiselement Bohrung\n");
        Write("System/G000001", "Grafikelement\n");
        Write("Help/KRV_Default/Fehlerhilfstexte.txt",
              "/* help\nFehler 33501 Zeile pruefen\nFehler 3001 Datei fehlt\n");
    }

    // Runs after the test body has ended, so the app, a local there, is gone before its files are.
    // The error code keeps a failed removal from throwing.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Writes the bytes unchanged, makes missing parent folders and replaces a file that is already
    // there, which is how tests swap a good file from SetUp for a bad one.
    void Write(const std::string& rel, const std::string& bytes)
    {
        const auto p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // The two output functions hold a pointer to the fixture, so an app made from these options
    // must not outlive the test. Callers get a copy of their own and may change it before they
    // build the app.
    krvhost::HostOptions Options()
    {
        krvhost::HostOptions o;
        o.install = root_;
        o.module = KRV_MODULE_PATH;
        o.strings = std::filesystem::path(KRV_SOURCE_DIR) / "examples/host/strings.txt";
        o.out = [this](const std::string& line) { printed_ += line + "\n"; };
        o.err = o.out;
        return o;
    }

    std::filesystem::path root_;
    // Grows over the whole test and is not cleared between two apps.
    std::string printed_;
};

TEST_F(HostAppTest, StartsTheInstallationThroughTheModule)
{
    krvhost::HostApp app(Options());
    const krvhost::StartupReport report = app.Start();
    ASSERT_TRUE(report.moduleLoaded) << printed_;
    EXPECT_TRUE(report.initDll);
    EXPECT_TRUE(report.directories) << printed_;
    // at() throws when the directory is missing from the report, which fails the test instead of
    // comparing with an empty text.
    EXPECT_EQ(report.directoryValues.at("System"), (root_ / "System").lexically_normal().string());
    EXPECT_EQ(report.variables, 3);
    EXPECT_EQ(report.boxFiles.at("SPINDEL_QUADER.TXT"), 1) << printed_;
    EXPECT_EQ(report.boxFiles.at("SPANNBOCK_QUADER.TXT"), 1) << printed_;
    EXPECT_EQ(report.baseElementFiles, 2);
    EXPECT_EQ(report.helpLines, 2);
    // This installation has no machine data: the machine set-up reports
    // that and nothing else (HostStartupTest brings a full machine up).
    EXPECT_FALSE(report.machineSetUp);
    // Passes for an empty error list too: it only rules out errors of another kind.
    for (const std::string& e : report.errors)
        EXPECT_NE(e.find("no machine data"), std::string::npos) << e;
    EXPECT_NE(printed_.find("start-up summary"), std::string::npos);
    // The module's objects are reached through the host's manager.
    ASSERT_NE(app.Access(), nullptr);
    EXPECT_EQ(app.Access()->GetModelLevel(), 2);
    EXPECT_EQ(app.Manager().GetDirectorySystem(8), report.directoryValues.at("System"));
    // The host's bitmaps lie beside its string table.
    EXPECT_EQ(std::filesystem::path(app.Manager().BitmapFolder()),
              std::filesystem::path(KRV_SOURCE_DIR) / "examples/host/bitmaps");
}

TEST_F(HostAppTest, ErrorsOfTheModuleReachTheHostWindowWithTheirTexts)
{
    // The second line has no "=", so the file cannot be read as variables.
    Write("Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT", "Version Variablen-Datei = 2.0\nKaputt\n");
    krvhost::HostApp app(Options());
    const krvhost::StartupReport report = app.Start();
    ASSERT_TRUE(report.directories) << printed_;
    // -1 tells a failed read from a file with no variables, which would give 0.
    EXPECT_EQ(report.variables, -1);
    ASSERT_FALSE(report.errors.empty());
    // The error record crossed from the module (or the host's reader) as message 1060.
    EXPECT_GE(app.Window().ErrorRecordCount(), 1u);
    // The first error has to carry both the number and the wording, so a bare number without its
    // text fails here.
    EXPECT_NE(report.errors[0].find("33501"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[0].find("could not be read"), std::string::npos) << report.errors[0];
}

TEST_F(HostAppTest, MissingSettingsStopAtTheDirectories)
{
    std::filesystem::remove(root_ / "CAM/Settings.xml");
    krvhost::HostApp app(Options());
    const krvhost::StartupReport report = app.Start();
    EXPECT_FALSE(report.moduleLoaded);  // the host cannot find its own folders either
    EXPECT_FALSE(report.directories);
}

TEST_F(HostAppTest, DirectoriesFailWhenTheMachineEntryCannotBeMade)
{
    // There is no entry for KRV_Default and the template folder does not exist, so the missing
    // entry cannot be made from it. The file itself is readable, which is why the module still
    // loads, unlike in the test before.
    Write("CAM/Settings.xml",
          "<Settings><Directorys><CAM><Configuration>.</Configuration><Machines>../Machines</Machines></CAM>"
          "<KRV><Templates>../NoTemplate</Templates></KRV></Directorys></Settings>");
    krvhost::HostApp app(Options());
    const krvhost::StartupReport report = app.Start();
    ASSERT_TRUE(report.moduleLoaded) << printed_;
    EXPECT_FALSE(report.directories);
    // The variables stay at -1 as well when the start fails at the directories.
    EXPECT_EQ(report.variables, -1);
    EXPECT_FALSE(report.errors.empty());  // the missing template was shown
}

TEST_F(HostAppTest, QuestionsGetTheChosenAnswer)
{
    for (bool yes : {false, true}) {
        auto options = Options();
        options.answerYes = yes;
        krvhost::HostApp app(options);
        ASSERT_TRUE(app.Load()) << printed_;
        // Send takes the payload over, so each round makes a new one. The answer comes back as 6
        // for yes and 7 for no.
        auto msg = std::make_unique<krv::TextPayload>("Really?");
        EXPECT_EQ(app.Manager().ManagerWindow()->Send(1062, 292, std::move(msg)), yes ? 6 : 7);
    }
}

TEST(HostStringTableTest, ReadsNumberTabText)
{
    std::map<unsigned, std::string> table;
    ASSERT_TRUE(krvhost::LoadStringTable(std::string(KRV_SOURCE_DIR) + "/examples/host/strings.txt", table));
    // Indexing adds an empty text for a number the table lacks, so a missing number fails just as
    // an empty text does.
    for (unsigned id : {150u, 526u, 33500u, 33501u, 33502u, 34547u, 34750u, 35179u, 35302u, 61858u})
        EXPECT_FALSE(table[id].empty()) << id;
}

TEST(HostStringTableTest, TakesOnlyNumberedLinesAndTheLastTextOfANumber)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("krv-strings-" + std::to_string(::getpid()) + ".txt");
    {
        // The inner block closes the stream, so that all bytes are in the file before it is read.
        std::ofstream out(file, std::ios::binary);
        out << "# comment\n12\tfirst\n9\tone\\ntwo\n7\t\xC3\x84nderung\nx1\tno id\n\tno id\n13 \tno id\n"
               "12\tlater\n14\n3\t\n";
    }
    std::map<unsigned, std::string> table;
    ASSERT_TRUE(krvhost::LoadStringTable(file.string(), table));
    std::filesystem::remove(file);
    // 12 keeps its later text, the written \n in 9 becomes a line break, the UTF-8 umlaut in 7
    // becomes one Latin-1 byte, and 3 keeps an empty text because its tab is there. 14 has no tab
    // and "13 " a blank after the number, so both drop out. Comparing whole maps also catches
    // entries too many.
    const std::map<unsigned, std::string> expected = {{3, ""}, {7, "\xC4nderung"}, {9, "one\ntwo"}, {12, "later"}};
    EXPECT_EQ(table, expected);
}

}  // namespace

// A machine ID that is no bare name stops the host before any machine folder
// or settings entry is made from it.
TEST_F(HostAppTest, MachineIdThatIsNoBareNameStopsTheStart)
{
    // Joined to a folder path, this ID would climb out of the installation.
    Write("CAM/MainKonfiguration.txt", "11.0\nREAL_MACHINE_TYPE:8\nREAL_MACHINE_SUB_TYPE:1\n"
                                       "REAL_MACHINE_ID:x/../../../../../../escape\n");
    // Taken before the start, to show at the end that not one byte of the settings changed.
    const std::string settings = [this] {
        std::ifstream in(root_ / "CAM/Settings.xml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    krvhost::HostApp app(Options());
    const krvhost::StartupReport report = app.Start();
    EXPECT_FALSE(report.directories);
    EXPECT_NE(printed_.find("REAL_MACHINE_ID must be a bare name"), std::string::npos) << printed_;
    std::ifstream in(root_ / "CAM/Settings.xml", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), settings);
}

// A file beside the installation folder sets no text: without --strings the
// host's own string table is read, whatever lies in "<install>/../host".
TEST_F(HostAppTest, StringTableBesideTheInstallationIsNotRead)
{
    // The installation moves one level down, so that its "../host" lies in
    // this test's own folder.
    const std::filesystem::path install = root_ / "inst";
    std::filesystem::create_directories(install);
    // The new folder lies in root_ itself and is passed over, since a folder cannot be moved into
    // itself.
    for (const auto& entry : std::filesystem::directory_iterator(root_))
        if (entry.path() != install)
            std::filesystem::rename(entry.path(), install / entry.path().filename());
    // Write counts from root_, so this file lands in "../host" as seen from the moved
    // installation.
    Write("host/strings.txt", "3001\tplanted text\n");
    krvhost::HostOptions o = Options();
    o.install = install;
    o.strings.clear();
    krvhost::HostApp app(o);
    ASSERT_TRUE(app.Load()) << printed_;
    // Without a text of its own for 3001 the comparison below would show nothing.
    ASSERT_TRUE(app.Text(3001).has_value());
    EXPECT_NE(*app.Text(3001), "planted text");
}

// A path in the current folder is printed relative to it, any other
// absolute: the rule of lexically_relative on both in normal form.
TEST_F(HostAppTest, PathsAreShownRelativeToTheCurrentFolderOnlyWhenInIt)
{
    std::filesystem::create_directories(root_ / "here");
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process. Back restores it however the test ends, and
    // before TearDown deletes the folder.
    std::filesystem::current_path(root_ / "here");
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{before};
    // As the system names it (the temporary folder may be a link).
    const std::filesystem::path here = std::filesystem::current_path();

    auto expected = [&](const std::filesystem::path& path) {
        const std::filesystem::path p = std::filesystem::absolute(path).lexically_normal();
        const std::filesystem::path rel = p.lexically_relative(here.lexically_normal());
        // Compares the whole first component, so "..foo" counts as a name inside the folder, while
        // "../there" leads out.
        if (!rel.empty() && *rel.begin() != "..")
            return rel == "." ? std::string(".") : rel.string();
        return p.string();
    };
    // Near misses of a plain prefix test: the folder's path with "x/y" added is a sibling that
    // only begins alike and is printed absolute, while "../here/z" leaves and comes back, so it is
    // printed as "z".
    const std::filesystem::path paths[] = {
        here / "a",          here / "a/b/c",        here,        here / "",  here / "a/",   here.string() + "x/y",
        here / "../there",   here / "a/../b",       "rel/p",     ".",        "/",           "a/./b//c",
        here / "..foo",      here / "a/..",         here / "..", root_,      here / "./a/", here.string() + "/",
        here.string() + "x", here / "a/b/../../..", "..",        "../here/z"};
    // Shown needs neither Load nor Start.
    krvhost::HostApp app(Options());
    for (const std::filesystem::path& path : paths)
        EXPECT_EQ(app.Shown(path), expected(path)) << path;
}
