// A job of the operator's own on a copy of the example installation: which
// job a command takes, part files that cannot be taken, the status file of a
// job that does not load, a job whose parts are all produced, and gui's job.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>

#include <gtest/gtest.h>

#include "host/CommandLine.h"
#include "host/HostApp.h"
#include "host/tests/ExampleCopyFixture.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, which the byte-for-byte comparisons of status files
// rely on. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the next host run opens it. Old content is replaced, and a failed write is not reported.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Works on the fixture's copy of the example installation, so tests may rename, damage and delete
// files in it freely. Tests that need bars prepared call MakeDatabase first and skip themselves
// when it returns false.
class OwnJobTest : public hosttest::ExampleCopyTest {
protected:
    OwnJobTest() : ExampleCopyTest("ownjob") {}
    fs::path Install() const { return root_ / "krv"; }
    krvhost::JobCommandReport Job(const std::string& name)
    {
        // Cleared for each run, so that Printed finds nothing left over from an earlier one in the
        // same test.
        printed_.clear();
        krvhost::HostApp app(options_);
        krvhost::JobCommandReport report = app.Job(name);
        app.Stop();
        return report;
    }
    // The example's job renamed "Mueller": its status file, the current job.
    void RenameJobToMueller()
    {
        // A status file is named ST_ followed by the job's name without extension; the current-job
        // file must name the same job, so both change together.
        fs::rename(Install() / "State" / "ST_Beispielauftrag", Install() / "State" / "ST_Mueller");
        WriteFile(Install() / "State" / "AktuelleJobDatei.TXT", "Mueller");
    }
};

TEST_F(OwnJobTest, WithoutANameTheCurrentJobIsTaken)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    // The current job as the module writes it, and as an editor may leave it.
    for (const std::string current : {"Mueller", "Mueller.job", " Mueller.job\r\n"}) {
        // The three spellings stand for one job: a bare name, a name with extension, and one with
        // a leading blank and a line end. Each must resolve to Mueller.job.
        SCOPED_TRACE(current);
        // State is rebuilt on each pass because the run rewrites the current-job file; without
        // this the second spelling would meet the leftovers of the first.
        fs::remove_all(Install() / "State");
        fs::create_directories(Install() / "State");
        WriteFile(Install() / "State" / "ST_Mueller", "");
        // A second job makes the choice depend on the current-job file, since picking whichever
        // status file exists could also hit the wrong one.
        WriteFile(Install() / "State" / "ST_Anderer", "");
        WriteFile(Install() / "State" / "AktuelleJobDatei.TXT", current);
        const krvhost::JobCommandReport report = Job("");
        EXPECT_EQ(report.job, "Mueller.job") << printed_;
        EXPECT_EQ(report.barsPrepared, 2) << printed_;
        EXPECT_FALSE(Printed("no job")) << printed_;
        // The status file was created empty above, so this text can only come from the run.
        EXPECT_NE(ReadFile(Install() / "State" / "ST_Mueller").find("Job-Datei                     :Mueller.job"),
                  std::string::npos);
        // Whatever spelling was read, the file ends up with the plain name and extension, without
        // blanks or line end.
        EXPECT_EQ(ReadFile(Install() / "State" / "AktuelleJobDatei.TXT"), "Mueller.job");
    }
}

TEST_F(OwnJobTest, WithoutANameOrACurrentJobNothingIsLoaded)
{
    // Two jobs and no current one: which of them is meant is not guessed.
    fs::remove(Install() / "State" / "AktuelleJobDatei.TXT");
    WriteFile(Install() / "State" / "ST_Anderer", "");
    // Taken after the setup and before the run, to show that refusing to choose leaves the
    // existing job untouched.
    const std::string before = ReadFile(Install() / "State" / "ST_Beispielauftrag");
    const krvhost::JobCommandReport report = Job("");
    EXPECT_EQ(report.bars, 0);
    // The test runs outside the installation: its paths are printed absolute.
    EXPECT_TRUE(Printed("no job named and no current job (" + (Install() / "State" / "AktuelleJobDatei.TXT").string() +
                        " names none); name the job, one of: Anderer.job, Beispielauftrag.job"))
        << printed_;
    EXPECT_EQ(ReadFile(Install() / "State" / "ST_Beispielauftrag"), before);
}

TEST_F(OwnJobTest, AJobThatDoesNotLoadWholeLeavesItsStatusFile)
{
    // Without the profile database no bar is prepared: the status file
    // stays byte for byte, the current job too.
    const std::string before = ReadFile(Install() / "State" / "ST_Beispielauftrag");
    const krvhost::JobCommandReport report = Job("Beispielauftrag.job");
    EXPECT_EQ(report.barsPrepared, 0) << printed_;
    EXPECT_TRUE(Printed("status file: not written, the job did not load whole")) << printed_;
    // The missing database is said once; the bars do not add that their part files cannot be read.
    EXPECT_TRUE(Printed("krvhost: Stab_S00001: not prepared: the profile database is missing")) << printed_;
    EXPECT_FALSE(Printed("The CAM XML file could not be read")) << printed_;
    EXPECT_EQ(ReadFile(Install() / "State" / "ST_Beispielauftrag"), before);
    EXPECT_EQ(ReadFile(Install() / "State" / "AktuelleJobDatei.TXT"), "Beispielauftrag.job");
}

TEST_F(OwnJobTest, APartFileNotTakenIsNamedAndItsBarSaysWhichPartItLacks)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    struct Case {
        const char* what;
        std::string content;  // of the second bar's only part file, BGE00002.01.xml
        std::string cause;
    };
    // Read before the loop, because each case overwrites this very file.
    const std::string original = ReadFile(Install() / "Jobs" / "BGE00002.01.xml");
    // The copy keeps the numbers of BGE00001.01, whose name it then has.
    const std::string clash = std::regex_replace(
        std::regex_replace(original, std::regex("OptimizationNumber=\"2\""), "OptimizationNumber=\"1\""),
        std::regex("ElementID=\"BGE00002\\."), "ElementID=\"BGE00001.");
    const std::vector<Case> cases = {
        {"its numbers name another part", clash,
         "its part name BGE00001.01 is the name of " + (Install() / "Jobs" / "BGE00001.01.xml").string()},
        {"truncated", original.substr(0, original.size() / 3), "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bar file is put back from the source tree, so both cases start from the same bar.
        fs::copy_file(fs::path(KRV_SOURCE_DIR) / "examples" / "krv" / "Bars" / "STAB_S00002.txt",
                      Install() / "Bars" / "STAB_S00002.txt", fs::copy_options::overwrite_existing);
        // Removing the bar's other part files leaves it with the one that is refused, hence the
        // message that none of its sections is a part of the job. On the second pass they are
        // already gone, and remove then just returns false.
        for (const char* other : {"BGE00002.02.xml", "BGE00002.03.xml"})
            fs::remove(Install() / "Jobs" / other);
        WriteFile(Install() / "Jobs" / "BGE00002.01.xml", c.content);
        const std::string before = ReadFile(Install() / "State" / "ST_Beispielauftrag");
        const krvhost::JobCommandReport report = Job("Beispielauftrag.job");
        const std::string file = (Install() / "Jobs" / "BGE00002.01.xml").string();
        EXPECT_TRUE(Printed("krvhost: part file " + file + " not taken: ")) << printed_;
        EXPECT_TRUE(Printed(c.cause)) << printed_;
        // The bar that needs it names the part it lacks, not an empty error.
        EXPECT_TRUE(Printed("None of the bar's sections is a part of the job. (error 3008, kind 1) at ")) << printed_;
        EXPECT_TRUE(Printed("no part file of the job holds the part BGE00002.01")) << printed_;
        EXPECT_FALSE(Printed("(error 0, kind 0)")) << printed_;
        // At least one bar must fail here; the job is then not loaded whole, and its status file
        // has to stay as it was.
        EXPECT_LT(report.barsPrepared, report.bars);
        EXPECT_EQ(ReadFile(Install() / "State" / "ST_Beispielauftrag"), before);
    }
}

TEST_F(OwnJobTest, AJobWhosePartsAreAllProducedIsComplete)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    RenameJobToMueller();
    // Every part produced to its target count.
    for (const fs::directory_entry& part : fs::directory_iterator(Install() / "Jobs")) {
        const std::string xml = ReadFile(part.path());
        std::smatch target;
        // The match holds iterators into xml, so xml must stay alive and unchanged while target is
        // used. A part file without a target count ends the test here.
        ASSERT_TRUE(std::regex_search(xml, target, std::regex("ReferenceValue=\"([0-9]+)\""))) << part.path();
        WriteFile(part.path(),
                  std::regex_replace(xml, std::regex("Is_Number=\"[0-9]+\""), "Is_Number=\"" + target[1].str() + "\"",
                                     std::regex_constants::format_first_only));
    }
    // Plan is called directly rather than through the Job helper, so clearing the output and
    // stopping the app are done by hand.
    printed_.clear();
    krvhost::HostApp app(options_);
    // The empty name makes the command take the current job, which the renaming above set to
    // Mueller.
    const bool planned = app.Plan("");
    app.Stop();
    EXPECT_TRUE(planned) << printed_;
    EXPECT_TRUE(Printed("job Mueller.job complete: all 6 part(s) produced, nothing left to machine")) << printed_;
    EXPECT_FALSE(Printed("not every magazine place could be planned")) << printed_;

    // One part left to make: it is planned, the job is not complete.
    const fs::path last = Install() / "Jobs" / "BGE00002.03.xml";
    // Setting one produced count back to 0 reopens that part while the others stay finished, so
    // exactly one part is expected to be placed.
    WriteFile(last, std::regex_replace(ReadFile(last), std::regex("Is_Number=\"[0-9]+\""), "Is_Number=\"0\"",
                                       std::regex_constants::format_first_only));
    const krvhost::JobCommandReport report = Job("");
    EXPECT_FALSE(report.Complete()) << printed_;
    EXPECT_EQ(report.partsPlaced, 1) << printed_;
    // This holds because Job cleared the output first; the earlier run's line that the job is
    // complete would match otherwise.
    EXPECT_FALSE(Printed("complete")) << printed_;
}

// Parsing alone is tested, so the installation "x" need not exist. The job name is kept as typed,
// without an extension added, and a missing one gives the empty string that the host commands read
// as the current job.
TEST(OwnJobCommandLine, GuiTakesAJobLikeTheOtherCommands)
{
    for (const char* command : {"gui", "job", "plan", "generate", "run"}) {
        SCOPED_TRACE(command);
        const krvhost::CommandLine named = krvhost::ParseCommandLine({command, "--install", "x", "Mueller"});
        EXPECT_TRUE(named.error.empty()) << named.error;
        EXPECT_EQ(named.jobFile, "Mueller");
        EXPECT_EQ(krvhost::ParseCommandLine({command, "--install", "x"}).jobFile, "");
    }
}

// The example installation holds Beispielauftrag but no Mueller, so gui is asked for a job it
// cannot find. The real executable is run, because the exit status is what counts.
TEST_F(OwnJobTest, GuiWithoutItsJobEndsNonZero)
{
    if (std::system("command -v timeout >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no timeout";
    // The offscreen platform lets Qt run without a display. Should the program hang, timeout ends
    // it after 60 seconds and returns 124, which cannot be mistaken for the expected 1. Both
    // output streams go into one file.
    const std::string cmd = "QT_QPA_PLATFORM=offscreen timeout 60 '" + std::string(KRVHOST_PATH) + "' gui --install '" +
                            Install().string() + "' Mueller --quit-after 200 --module '" +
                            std::string(KRV_MODULE_PATH) + "' >'" + (root_ / "gui.out").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    // The exit status has a meaning only if the process ended normally, so this is asserted before
    // it is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string out = ReadFile(root_ / "gui.out");
    EXPECT_NE(out.find("no job Mueller.job in this installation"), std::string::npos) << out;
}

}  // namespace

namespace {

TEST_F(OwnJobTest, AScriptLineOfAnErrorNamesItsScript)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    // B000071 asks for an end mill far larger than any in stock.
    const fs::path script = Install() / "Machines" / "KRV_Default" / "System" / "B000071";
    std::string text = ReadFile(script);
    // The first occurrence of each formula is replaced, which makes its value 160 times (a quarter
    // to forty-fold) and 100 times (a half to fifty-fold) what it was. If the script no longer
    // contains a formula, the test stops instead of running an unchanged script.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"V0 = B9 / 4", "V0 = B9 * 40"}, {"V0 = B9 / 2", "V0 = B9 * 50"}}) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    WriteFile(script, text);
    Job("Beispielauftrag.job");
    const std::size_t error = printed_.find("(error 1070, ");
    ASSERT_NE(error, std::string::npos) << printed_;
    // Cut from the error number to the end of its line, so the script and line number must stand
    // in the same message and not somewhere else in the output.
    const std::string line = printed_.substr(error, printed_.find('\n', error) - error);
    EXPECT_NE(line.find("script " + script.string() + ", line "), std::string::npos) << line;
}

}  // namespace

namespace {

TEST_F(OwnJobTest, ASettingThatCannotBeTakenIsNamedWithItsFile)
{
    struct Case {
        const char* what;
        // The functions capture the paths and original texts by reference, so those locals must
        // outlive the table. The path argument goes unused, as each function already knows its
        // file.
        std::function<void(const fs::path&)> damage;
        std::string said;  // with the file's path before it
        fs::path file;
    };
    const fs::path reg = Install() / "krv-settings.reg";
    const fs::path settings = Install() / "Configuration" / "Settings.xml";
    const std::string regText = ReadFile(reg);
    const std::string settingsText = ReadFile(settings);
    const std::vector<Case> cases = {
        {"a port that is no hexadecimal number",
         [&](const fs::path&) {
             WriteFile(reg, std::regex_replace(regText, std::regex("\"Port\"=dword:[0-9a-f]+"), "\"Port\"=dword:zz"));
         },
         ": line 17: the value of \"Port\" is no hexadecimal dword", reg},
        {"a truncated Settings.xml", [&](const fs::path&) { WriteFile(settings, settingsText.substr(0, 300)); },
         " cannot be read: ", settings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are restored before one is damaged, so the second case does not fail on the
        // bad port left by the first.
        WriteFile(reg, regText);
        WriteFile(settings, settingsText);
        c.damage(c.file);
        printed_.clear();
        krvhost::HostApp app(options_);
        const krvhost::StartupReport report = app.Start();
        app.Stop();
        EXPECT_FALSE(report.machineSetUp);
        EXPECT_TRUE(Printed(c.file.string() + c.said)) << printed_;
        // A message whose text begins with "Error" must not be printed behind a warning prefix.
        EXPECT_FALSE(Printed("warning: Error")) << printed_;
    }
}

TEST_F(OwnJobTest, PortZeroIsSaidToBeUnset)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path reg = Install() / "krv-settings.reg";
    // Zero is a well-formed dword, so it passes the check that rejects "zz"; the run itself has to
    // recognise it as not set.
    WriteFile(reg,
              std::regex_replace(ReadFile(reg), std::regex("\"Port\"=dword:[0-9a-f]+"), "\"Port\"=dword:00000000"));
    krvhost::HostApp app(options_);
    const krvhost::RunReport run = app.Run("", std::chrono::seconds(5));
    EXPECT_FALSE(run.plcLink);
    EXPECT_TRUE(Printed("run: no PLC address: the PLC port is 0 (not set): \"Port\" under "
                        "[SOFTWARE\\Halvexo\\Trevan\\KRV\\PLC] of the settings file"))
        << printed_;
    // The general complaint about a missing address would send the operator to the wrong place, so
    // the message naming the port setting must appear instead of it.
    EXPECT_FALSE(Printed("the machine data name no PLC address")) << printed_;
}

}  // namespace
