/*
 * Tests the upkeep of SYSTEM_DATA.TXT at three levels: edits on a list of lines in memory, updates
 * and upgrades of a real file, and the upgrade as CGlobalMachineAccess offers it. The file tests
 * follow one path: Write puts a file into the fixture's folder, UpdateSystemData or
 * UpgradeSystemData runs on that folder, and Read shows what is on disk afterwards. Failing runs
 * must leave the content as it was, and several tests also count the folder's entries to catch
 * leftovers. The last tests add a held lock, competing threads and the errors that reach the
 * caller.
 */
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/StoerkonturVariable.h"
#include "frame/SystemDataMaintenance.h"
#include "frame/tests/FrameBTestHost.h"
#include "platform/DirectoryLock.h"

using framebtest::HostFixture;
using krv::SystemDataMaintenance;
using Lines = SystemDataMaintenance::Lines;

namespace {

// HostFixture brings the folder dir, Write and Read, and the host whose posted errors Errors()
// returns. The line tests below do without it, as they touch no file.
class SystemDataMaintenanceTest : public HostFixture {};

// The upgrade without the notices of a file the reader rejects.
krv::Outcome Upgrade(const std::filesystem::path& dir, double newVersion,
                     const SystemDataMaintenance::UpgradeStep& step)
{
    // Dropped on return. The test that checks how errors are reported calls UpgradeSystemData
    // itself and passes its own list.
    std::vector<CFehlerDaten> notices;
    return SystemDataMaintenance::UpgradeSystemData(dir, newVersion, step, notices);
}

// The comment marker opens each line and is not closed. These three lines form the head; notes are
// inserted after them, so the expected file texts start with kKopf unchanged.
const char* const kKopf = "/* Maschinenvariablen KRV\n"
                          "/* Stand 01.02.2023\n"
                          "/*\n";

}  // namespace

// The line is found by how it starts, so the name may be only the beginning of the text. What
// stands up to the equals sign is kept with its padding, the value is replaced, and a comment
// opened by slash and asterisk follows after two blanks, even where three stood before.
TEST(SystemDataLinesTest, SetVariableKeepsNamePartAndEndComment)
{
    Lines lines = {"/* Kopf", "Schwenkversatz_X                           = 0.0   /* gemessen",
                   "Schwenkversatz_X_2                         = 7.0", "Spindelversatz_Z = 5.5 ; alt/neu",
                   "Ohne Gleichheitszeichen"};
    std::string log;
    ASSERT_TRUE(SystemDataMaintenance::SetVariable(lines, "Schwenkversatz_X", "1.250", log));
    EXPECT_EQ(lines[1], "Schwenkversatz_X                           = 1.250  /* gemessen");
    EXPECT_EQ(lines[2], "Schwenkversatz_X_2                         = 7.0");  // first match only
    // The log entry is itself a comment line with its own line end, ready to go under the head.
    // \xC4 is the one-byte Windows-1252 form of the umlaut, so the text is not UTF-8.
    EXPECT_EQ(log, "/* \xC4nderung Schwenkversatz_X von 0.0 auf 1.250\n");

    // A last slash without an asterisk after it is no end comment: the
    // comment counts to the old value and is dropped.
    ASSERT_TRUE(SystemDataMaintenance::SetVariable(lines, "Spindelversatz_Z", "6.0", log));
    EXPECT_EQ(lines[3], "Spindelversatz_Z = 6.0");
    EXPECT_NE(log.find("von 5.5 ; alt/neu auf 6.0\n"), std::string::npos);

    // A line without an equals sign has no name part to keep. "Ohne" matches as its beginning, and
    // the whole text gives way to "= 1".
    ASSERT_TRUE(SystemDataMaintenance::SetVariable(lines, "Ohne", "1", log));
    EXPECT_EQ(lines[4], "= 1");

    const Lines vorher = lines;
    const std::string logVorher = log;
    // An unknown name answers false and must leave both the lines and the log alone, otherwise the
    // log would report a change that did not happen.
    EXPECT_FALSE(SystemDataMaintenance::SetVariable(lines, "Fehlt", "1", log));
    EXPECT_EQ(lines, vorher);
    EXPECT_EQ(log, logVorher);
}

TEST(SystemDataLinesTest, FindDeleteAndRechenwerteLine)
{
    Lines lines = {"/* k", "A = 1", "AB = 2", "", "/* Rechenwerte folgen", "xy", "Rechenwerte:", "C = A"};
    EXPECT_EQ(SystemDataMaintenance::FindVariablenZeile(lines, "A"), 1);
    EXPECT_EQ(SystemDataMaintenance::FindVariablenZeile(lines, "AB"), 2);
    // An empty name is the beginning of any text, so the first line matches, although it is a
    // comment.
    EXPECT_EQ(SystemDataMaintenance::FindVariablenZeile(lines, ""), 0);
    EXPECT_EQ(SystemDataMaintenance::FindVariablenZeile(lines, "Q"), -1);
    int index = -1;
    // The index is a place to insert at, not the section line itself: "Rechenwerte:" stands at 6,
    // but a new variable belongs right after the last assignment at 2.
    EXPECT_TRUE(SystemDataMaintenance::FindRechenwerteZeile(lines, index));
    EXPECT_EQ(index, 3);  // after "AB = 2", before the short and comment lines

    // Without a section line the same rule holds from the end of the list: the empty line at 3 and
    // the comment at 2 are passed over, and 2 follows "A = 1".
    Lines ohneRechenwerte = {"/* k", "A = 1", "/* e", ""};
    EXPECT_TRUE(SystemDataMaintenance::FindRechenwerteZeile(ohneRechenwerte, index));
    EXPECT_EQ(index, 2);
    // With no assignment to follow, the answer is still true and the index 0. In a list of
    // comments a new variable would therefore go in front of them.
    Lines leer;
    EXPECT_TRUE(SystemDataMaintenance::FindRechenwerteZeile(leer, index));
    EXPECT_EQ(index, 0);
    Lines nurKommentare = {"/* a", "", "/* b"};
    EXPECT_TRUE(SystemDataMaintenance::FindRechenwerteZeile(nurKommentare, index));
    EXPECT_EQ(index, 0);

    // The line is taken out whole, so "AB = 2" moves up from 2 to 1 and eight lines become seven.
    // The failed call for "Q" must not change that count.
    EXPECT_TRUE(SystemDataMaintenance::DeleteVariablenZeile(lines, "A"));
    EXPECT_EQ(lines[1], "AB = 2");
    EXPECT_FALSE(SystemDataMaintenance::DeleteVariablenZeile(lines, "Q"));
    EXPECT_EQ(lines.size(), 7u);
}

TEST(SystemDataLinesTest, NotesGoToTheEndOfTheHead)
{
    const std::string datum = SystemDataMaintenance::DateText();
    Lines lines = {"/* a", "/* b", "X = 1"};
    SystemDataMaintenance::AddUpgradeNote(lines, 2.0);
    // The head is the run of comment lines at the top. The note goes between it and the first
    // variable, framed by two bare comment lines, and the version is printed with two decimals.
    EXPECT_EQ(lines, (Lines{"/* a", "/* b", "/*", "/* auto. Upgrade auf Version 2.00 am " + datum, "/*", "X = 1"}));

    Lines ohneKopf = {"X = 1"};
    SystemDataMaintenance::AddUpgradeNote(ohneKopf, 2.5);
    EXPECT_EQ(ohneKopf[0], "/*");
    EXPECT_EQ(ohneKopf[1], "/* auto. Upgrade auf Version 2.50 am " + datum);
    EXPECT_EQ(ohneKopf[3], "X = 1");

    // Unlike the upgrade note, the update note adds two entries, not three: the second one holds
    // several text lines joined by line feeds. An index into the list is then no longer a line
    // number of the file until the file is read again.
    Lines update = {"/* a", "X = 1"};
    SystemDataMaintenance::AddUpdateNote(update, "/* \xC4nderung X von 0 auf 1\n");
    ASSERT_EQ(update.size(), 4u);
    EXPECT_EQ(update[1], "/*");
    EXPECT_EQ(update[2], "/* auto. Update am " + datum + "\n/* \xC4nderung X von 0 auf 1\n/*");
}

TEST_F(SystemDataMaintenanceTest, UpdateWritesOneNoteAndKeepsOtherLines)
{
    const std::string rumpf = "Version Variablen-Datei                    = 1.0\n"
                              "Schwenkversatz_X                           = 0.0\n"
                              "Schwenkversatz_Y                           = 0.5   /* Werkseinstellung\n"
                              "Schwenkversatz_Z                           = 82.0\n"
                              "Rechenwerte:\n"
                              "Summe = Schwenkversatz_X + Schwenkversatz_Z\n";
    const auto pfad = Write("SYSTEM_DATA.TXT", std::string(kKopf) + rumpf);
    // Y is passed before X, yet the note lists X first. Both changes share one note, and the
    // comment behind Y's value survives.
    ASSERT_TRUE(
        SystemDataMaintenance::UpdateSystemData(dir, {{"Schwenkversatz_Y", "0.730"}, {"Schwenkversatz_X", "1.250"}}));
    const std::string datum = SystemDataMaintenance::DateText();
    EXPECT_EQ(Read(pfad), std::string(kKopf) +
                              "/*\n"
                              "/* auto. Update am " +
                              datum +
                              "\n"
                              "/* \xC4nderung Schwenkversatz_X von 0.0 auf 1.250\n"
                              "/* \xC4nderung Schwenkversatz_Y von 0.5 auf 0.730\n"
                              "/*\n"
                              "Version Variablen-Datei                    = 1.0\n"
                              "Schwenkversatz_X                           = 1.250\n"
                              "Schwenkversatz_Y                           = 0.730  /* Werkseinstellung\n"
                              "Schwenkversatz_Z                           = 82.0\n"
                              "Rechenwerte:\n"
                              "Summe = Schwenkversatz_X + Schwenkversatz_Z\n");
    // The file still reads, with the new values.
    CStoerkonturVariableArray v;
    ASSERT_TRUE(LeseVariablenDatei(v, pfad));
    double summe = 0.0;
    EXPECT_TRUE(v.GetWert(&summe, "Summe", 0));
    // 1.250 + 82.0 = 83.25. The old X would give 82.0, so the sum proves that the reader
    // calculates with the updated value.
    EXPECT_DOUBLE_EQ(summe, 83.25);
}

TEST_F(SystemDataMaintenanceTest, FailedUpdateLeavesTheFileAsItWas)
{
    const std::string inhalt = std::string(kKopf) + "Schwenkversatz_X = 0.0\r\nSchwenkversatz_Z = 82.0\r\n";
    const auto pfad = Write("SYSTEM_DATA.TXT", inhalt);
    // X is in the file and Y is not. One missing name fails the whole update, so the change to X
    // must not reach the disk either.
    EXPECT_FALSE(
        SystemDataMaintenance::UpdateSystemData(dir, {{"Schwenkversatz_X", "1.0"}, {"Schwenkversatz_Y", "2.0"}}));
    EXPECT_EQ(Read(pfad), inhalt);
    EXPECT_FALSE(SystemDataMaintenance::UpdateSystemData(dir / "fehlt", {{"Schwenkversatz_X", "1.0"}}));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(SystemDataMaintenanceTest, CrLfFilesKeepTheirLineEnds)
{
    const auto pfad = Write("SYSTEM_DATA.TXT", "/* k\r\nA = 1\r\nB = 2 /* x\r\n");
    ASSERT_TRUE(SystemDataMaintenance::UpdateSystemData(dir, {{"A", "3"}}));
    const std::string neu = Read(pfad);
    EXPECT_NE(neu.find("\r\nA = 3\r\nB = 2 /* x\r\n"), std::string::npos) << neu;
    // Equal counts mean that no line feed stands without a carriage return. This covers the
    // inserted note too, whose lines are joined by bare line feeds in memory. The test i > 0 keeps
    // the look back inside the string.
    size_t lf = 0, crlf = 0;
    for (size_t i = 0; i < neu.size(); ++i) {
        if (neu[i] == '\n') {
            ++lf;
            crlf += i > 0 && neu[i - 1] == '\r';
        }
    }
    EXPECT_EQ(lf, crlf);
}

TEST_F(SystemDataMaintenanceTest, UpgradeRaisesTheVersionAndRunsTheStep)
{
    const std::string inhalt = std::string(kKopf) + "Version Variablen-Datei = 1.0\nA = 1\nRechenwerte:\n";
    const auto pfad = Write("SYSTEM_DATA.TXT", inhalt);
    double alteVersion = -1.0;
    int aufrufe = 0;
    // The step gets the lines and the version the file had before. It inserts the variable first
    // and adds the note last, because the note puts lines into the head and would make the index
    // found before it point too far up.
    auto schritt = [&](Lines& lines, double alt) {
        ++aufrufe;
        alteVersion = alt;
        int index = 0;
        SystemDataMaintenance::FindRechenwerteZeile(lines, index);
        lines.insert(lines.begin() + index, FormatVariablenName("Max_Z_Pos_Nierderhalter") + "220.0");
        return SystemDataMaintenance::AddUpgradeNote(lines, 2.0);
    };

    // Not above the file's version: true, byte for byte unchanged, no step.
    EXPECT_TRUE(Upgrade(dir, 1.0, schritt));
    EXPECT_TRUE(Upgrade(dir, 0.5, schritt));
    EXPECT_EQ(Read(pfad), inhalt);
    EXPECT_EQ(aufrufe, 0);

    // A failing step writes nothing.
    EXPECT_FALSE(Upgrade(dir, 2.0, [](Lines&, double) { return false; }));
    EXPECT_EQ(Read(pfad), inhalt);

    // The count is still 0 here, as the failing run used a step of its own. The file was left at
    // 1.0, so this upgrade starts from the same content.
    ASSERT_TRUE(Upgrade(dir, 2.0, schritt));
    EXPECT_EQ(aufrufe, 1);
    EXPECT_DOUBLE_EQ(alteVersion, 1.0);
    const std::string neu = Read(pfad);
    // The version line keeps its own short name part and only its value becomes 2.00. The step's
    // line stands after the last variable.
    EXPECT_NE(neu.find("\nVersion Variablen-Datei = 2.00\nA = 1\nMax_Z_Pos_Nierderhalter"), std::string::npos) << neu;
    EXPECT_NE(neu.find("/* auto. Upgrade auf Version 2.00 am "), std::string::npos);
    // A second upgrade to the same version changes nothing.
    EXPECT_TRUE(Upgrade(dir, 2.0, schritt));
    EXPECT_EQ(Read(pfad), neu);
    EXPECT_EQ(aufrufe, 1);
}

TEST_F(SystemDataMaintenanceTest, UpgradeOfFileWithoutVersionLineRecordsTheVersion)
{
    const auto pfad = Write("SYSTEM_DATA.TXT", "/* k\nA = 1\n");
    // Starts at -1.0 so that the 0.0 expected below can only come from the step: a file without a
    // version line counts as version 0.0.
    double alt = -1.0;
    ASSERT_TRUE(Upgrade(dir, 2.0, [&](Lines&, double v) {
        alt = v;
        return true;
    }));
    EXPECT_DOUBLE_EQ(alt, 0.0);
    // The new version line goes between the head and the first variable, with the name part padded
    // as FormatVariablenName does it.
    EXPECT_EQ(Read(pfad), "/* k\n" + FormatVariablenName("Version Variablen-Datei").substr(0, 44) + " 2.00\nA = 1\n");
    EXPECT_FALSE(Upgrade(dir / "fehlt", 2.0, nullptr));

    // Here the version line exists but has no equals sign. That is a failure, not a file without a
    // version, which would count as 0.0 and be upgraded.
    Write("SYSTEM_DATA.TXT", "Version Variablen-Datei 1.0\nA = 1\n");
    EXPECT_FALSE(Upgrade(dir, 2.0, nullptr));
}

// A file that does not read as a machine-variables file is never upgraded:
// it stays as it is, for the operator to look at.
TEST_F(SystemDataMaintenanceTest, UnreadableFileIsNeverUpgraded)
{
    int aufrufe = 0;
    auto schritt = [&](Lines&, double) {
        ++aufrufe;
        return true;
    };
    // The binary case is split after \x7F because E is a hex digit and would be read into the
    // escape; the length 10 keeps the zero bytes, where a plain C string would end. The version
    // 1e308 lies above 2.0, which in a readable file would mean nothing to do and true, so the
    // false asked below shows that the value itself is refused.
    const std::string faelle[] = {
        "",
        "\n\n",
        "/* nur ein Kopf\n/*\n",
        std::string("\x7F"
                    "ELF\x02\x01\x01\0\0\0",
                    10),
        "Version Variablen-Datei = 1.0\nA = 1\nRechenwerte:\nB = Fehlt + 1\n",
        "Version Variablen-Datei = 1.0\nA 1\n",
        "Version Variablen-Datei = -2.00999\nA = 1\n",
        "Version Variablen-Datei = abc\nA = 1\n",
        "Version Variablen-Datei = 1e308\nA = 1\n",
        "Version Variablen-Datei = 1.0\nOffsetFestanschlagAnfang = nan\n",
    };
    for (const std::string& inhalt : faelle) {
        const auto pfad = Write("SYSTEM_DATA.TXT", inhalt);
        EXPECT_FALSE(Upgrade(dir, 2.0, schritt)) << inhalt;
        EXPECT_EQ(Read(pfad), inhalt);
    }
    // One counter serves all cases, so 0 at the end means that no case got as far as the step.
    EXPECT_EQ(aufrufe, 0);
    // Nothing but the file itself is left in the folder: no backup, no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

// The file as it was before an upgrade stays beside it as
// "SYSTEM_DATA.TXT.<yyyymmdd-hhmmss>.bak".
TEST_F(SystemDataMaintenanceTest, UpgradeKeepsThePreviousFile)
{
    const std::string inhalt = std::string(kKopf) + "Version Variablen-Datei = 1.0\nA = 1\n";
    Write("SYSTEM_DATA.TXT", inhalt);
    // Returns whatever stands beside the data file, not just names ending in ".bak", so a leftover
    // temporary file would also break the count of one below.
    auto backups = [this] {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name != "SYSTEM_DATA.TXT")
                found.push_back(name);
        }
        return found;
    };
    ASSERT_TRUE(Upgrade(dir, 1.0, nullptr));
    EXPECT_TRUE(backups().empty());  // nothing to upgrade, nothing kept
    // A null step is allowed: the upgrade then raises the version without further edits and still
    // keeps the old file.
    ASSERT_TRUE(Upgrade(dir, 2.0, nullptr));
    const std::vector<std::string> kept = backups();
    ASSERT_EQ(kept.size(), 1u);
    // SYSTEM_DATA.TXT.yyyymmdd-hhmmss.bak
    EXPECT_EQ(kept[0].size(), std::string("SYSTEM_DATA.TXT.20260101-120000.bak").size()) << kept[0];
    EXPECT_EQ(kept[0].rfind("SYSTEM_DATA.TXT.", 0), 0u);
    // "SYSTEM_DATA.TXT." has 16 characters and the date 8, so the hyphen before the time is at
    // index 24.
    EXPECT_EQ(kept[0].substr(24, 1), "-");
    EXPECT_EQ(Read(dir / kept[0]), inhalt);
    EXPECT_NE(Read(dir / "SYSTEM_DATA.TXT"), inhalt);
}

// An update that changes no value writes nothing: the file does not grow.
TEST_F(SystemDataMaintenanceTest, UpdateWithoutChangeLeavesTheFile)
{
    const auto pfad = Write("SYSTEM_DATA.TXT", std::string(kKopf) + "Schwenkversatz_X = 0.0\nSchwenkversatz_Y = 0.5\n");
    ASSERT_TRUE(SystemDataMaintenance::UpdateSystemData(dir, {{"Schwenkversatz_X", "1.250"}}));
    const std::string nachErstem = Read(pfad);
    // Both an empty list and values equal to those in the file succeed without writing. The rounds
    // repeat because a note per call would make the file grow each time.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SystemDataMaintenance::UpdateSystemData(dir, {}));
        EXPECT_TRUE(
            SystemDataMaintenance::UpdateSystemData(dir, {{"Schwenkversatz_X", "1.250"}, {"Schwenkversatz_Y", "0.5"}}));
    }
    EXPECT_EQ(Read(pfad), nachErstem);
    // A real change of one value notes that value only.
    ASSERT_TRUE(
        SystemDataMaintenance::UpdateSystemData(dir, {{"Schwenkversatz_X", "1.250"}, {"Schwenkversatz_Y", "0.730"}}));
    const std::string neu = Read(pfad);
    EXPECT_NE(neu.find("\xC4nderung Schwenkversatz_Y von 0.5 auf 0.730"), std::string::npos);
    EXPECT_EQ(neu.find("von 1.250 auf 1.250"), std::string::npos);
    // Four lines more: two bare comment lines, the dated line between them and one change line.
    // The value itself is replaced in place and adds none.
    EXPECT_EQ(std::count(neu.begin(), neu.end(), '\n'), std::count(nachErstem.begin(), nachErstem.end(), '\n') + 4);
}

// Another writer of the installation (an import, a second host) holds its
// lock: the update waits for it, then writes.
TEST_F(SystemDataMaintenanceTest, UpdateWaitsForTheInstallationLock)
{
    const auto pfad = Write("SYSTEM_DATA.TXT", "/* k\nSchwenkversatz_X = 0.0\n");
    // Held through a pointer so that the test can release it in the middle, while the writer is
    // waiting. It has to keep out a thread of the same process too.
    auto held = std::make_unique<krv::DirectoryLock>(dir);
    ASSERT_TRUE(*held);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        EXPECT_TRUE(SystemDataMaintenance::UpdateSystemData(dir, {{"Schwenkversatz_X", "1.0"}}));
        done = true;
    });
    // Gives the writer time to reach the lock. One that did not wait would be finished by then,
    // with done set and the file changed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);
    EXPECT_EQ(Read(pfad), "/* k\nSchwenkversatz_X = 0.0\n");
    // The release must come before join, which would otherwise wait for a thread that is itself
    // waiting for this lock.
    held.reset();
    writer.join();
    EXPECT_NE(Read(pfad).find("Schwenkversatz_X = 1.0"), std::string::npos);
}

TEST_F(SystemDataMaintenanceTest, ConcurrentUpdatesLoseNothing)
{
    Write("SYSTEM_DATA.TXT", "/* k\nSchwenkversatz_X = 0\nSchwenkversatz_Y = 0\n");
    constexpr int kRunden = 25;
    // Each update reads the whole file, changes it and writes it back, so without one lock around
    // all of that a thread could overwrite the other's change. Counting from 1 while the file
    // holds 0 makes every round a real change with a note of its own.
    auto arbeiter = [this](const char* name) {
        for (int i = 1; i <= kRunden; ++i)
            EXPECT_TRUE(SystemDataMaintenance::UpdateSystemData(dir, {{name, std::to_string(i)}}));
    };
    std::thread a(arbeiter, "Schwenkversatz_X");
    std::thread b(arbeiter, "Schwenkversatz_Y");
    a.join();
    b.join();
    Lines lines;
    ASSERT_TRUE(SystemDataMaintenance::ReadLines(dir / "SYSTEM_DATA.TXT", lines));
    int notizen = 0;
    for (const std::string& line : lines)
        notizen += line.rfind("/* auto. Update am ", 0) == 0;
    // 25 rounds in each of two threads give 50 notes; a lost update would leave fewer.
    EXPECT_EQ(notizen, 2 * kRunden);
    // The notes gather in the head, so the two variables remain the last two lines. Each must hold
    // the value of its last round, 25.
    EXPECT_EQ(lines[lines.size() - 2], "Schwenkversatz_X = " + std::to_string(kRunden));
    EXPECT_EQ(lines.back(), "Schwenkversatz_Y = " + std::to_string(kRunden));
}

// A failed upgrade comes back to the caller with its number and the file
// named; the access object's upgrade, which the host and set-up call, posts
// the reader's records and leaves the rest to the caller's own message.
TEST_F(SystemDataMaintenanceTest, AFailedUpgradeComesBackNamingTheFile)
{
    // In these cases the number and posted go together: lines the reader rejects carry
    // kErrVariablesLine and are posted, the other failures carry kErrSystemDataUpgrade and are
    // left to the caller.
    struct Case {
        const char* inhalt;  // null: no file
        SystemDataMaintenance::UpgradeStep step;
        krv::ErrorNumber number;
        bool posted;  // by the access object's upgrade
    } cases[] = {
        {"Version Variablen-Datei = 1.0\nA 1\n", nullptr, krv::kErrVariablesLine, true},
        {"Version Variablen-Datei = 1.0\nA = 1\nRechenwerte:\nB = Fehlt + 1\n", nullptr, krv::kErrVariablesLine, true},
        {"/* nur ein Kopf\n/*\n", nullptr, krv::kErrSystemDataUpgrade, false},
        {"Version Variablen-Datei = 1.0\nA = 1\n", [](Lines&, double) { return false; }, krv::kErrSystemDataUpgrade,
         false},
        {nullptr, nullptr, krv::kErrSystemDataUpgrade, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inhalt ? c.inhalt : "(no file)");
        // The file of the previous case has to go, or the case without a file would find it.
        // Removing a file that is not there is no error.
        std::filesystem::remove(dir / "SYSTEM_DATA.TXT");
        if (c.inhalt)
            Write("SYSTEM_DATA.TXT", c.inhalt);
        // The access object may have posted in the round before, and the check for no errors below
        // must see this round only.
        host.window.Clear();
        std::vector<CFehlerDaten> notices;
        const krv::Outcome result = SystemDataMaintenance::UpgradeSystemData(dir, 2.0, c.step, notices);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.number(), c.number);
        EXPECT_NE(result.error().m_strText1.find("SYSTEM_DATA.TXT"), std::string::npos) << result.error().m_strText1;
        EXPECT_EQ(result.told() == krv::Outcome::Told::AsRecord, c.posted);
        // UpgradeSystemData itself posts nothing, even where the outcome is marked as a record.
        // Posting is up to the access object below.
        EXPECT_TRUE(Errors().empty());
        if (c.step)
            continue;  // the access object runs its own step

        CGlobalMachineAccess access;
        EXPECT_FALSE(access.UpgradeSystemData(dir.string(), 2.0));
        const std::vector<CFehlerDaten> posted = Errors();
        if (c.posted) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].m_nFehlerNr, c.number);
        } else {
            EXPECT_TRUE(posted.empty());
        }
    }
}
