// krvhost as a user runs it: the command-line conventions (help, usage
// errors, exit statuses, stdout for results and stderr for errors) and the
// messages that name the real cause of a fault, on copies of the example
// installation.

#include "host/CommandLine.h"
#include "host/HostApp.h"
#include "host/tests/ExampleCopy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "host/tests/PlcProcess.h"

namespace {

namespace fs = std::filesystem;
using krvhost::test::PlcProcess;

// ---- the parser ----------------------------------------------------------------

TEST(CommandLineParseTest, WrongCommandLinesNameTheirFault)
{
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "frobnicate"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"start"}, "--install"},
        {{"start", "--install"}, "--install needs a value"},
        {{"start", "--install", "x", "--bogus"}, "--bogus"},
        {{"start", "--install", "x", "--answer", "maybe"}, "maybe"},
        {{"start", "--install", "x", "--from", "old"}, "--from"},
        {{"start", "--install", "x", "extra"}, "extra"},
        {{"import", "--install", "x"}, "--from"},
        {{"profile", "--install", "x"}, "ARTICLE"},
        {{"profile", "--install", "x", "101070", "123"}, "123"},
        {{"profile", "--install", "x", "101070", "a"}, "a"},
        {{"profile", "--install", "x", "101070.0"}, "101070.0"},
        {{"profile", "--install", "x", "101070.00", "01"}, "01"},
        {{"profile", "--install", "x", "../101070"}, "../101070"},
        {{"profile", "--install", "x", "1", "2", "3"}, "3"},
        {{"--version", "x"}, "x"},
        {{"book", "--install", "x"}, "--part"},
        {{"book", "--install", "x", "--part"}, "--part needs a value"},
        {{"start", "--install", "x", "--part", "BG1"}, "--part"},
    };
    for (const auto& c : cases) {
        const krvhost::CommandLine cl = krvhost::ParseCommandLine(c.args);
        EXPECT_NE(cl.error.find(c.named), std::string::npos) << "'" << cl.error << "' should name " << c.named;
    }
}

TEST(CommandLineParseTest, ReadsCommandsOptionsAndArticles)
{
    krvhost::CommandLine cl = krvhost::ParseCommandLine({"start", "--install", "dir", "--answer=yes"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.command, krvhost::HostCommand::Start);
    EXPECT_EQ(cl.options.install, "dir");
    EXPECT_TRUE(cl.options.answerYes);

    cl = krvhost::ParseCommandLine({"import", "--from", "old", "--install", "new", "--answer", "no"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.options.importFrom, "old");
    EXPECT_FALSE(cl.options.answerYes);
    EXPECT_TRUE(krvhost::ParseCommandLine({"import", "--from", "old", "--install", "new"}).options.answerYes);

    // The profile name that krvhost prints is taken as input as well.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"profile", "--install", "d", "101070", "5"},
          std::vector<std::string>{"profile", "--install", "d", "101070.05"},
          std::vector<std::string>{"profile", "--install", "d", "101070.05", "5"}}) {
        cl = krvhost::ParseCommandLine(args);
        EXPECT_TRUE(cl.error.empty()) << cl.error;
        EXPECT_EQ(cl.article, "101070");
        EXPECT_EQ(cl.fixPos, 5);
    }
    // The parts to book, each after its own --part, and the job.
    cl = krvhost::ParseCommandLine(
        {"book", "--install", "d", "Mueller.job", "--part", "BGE00001.01", "--part=BGE00002.03"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.command, krvhost::HostCommand::Book);
    EXPECT_EQ(cl.jobFile, "Mueller.job");
    EXPECT_EQ(cl.parts, (std::vector<std::string>{"BGE00001.01", "BGE00002.03"}));
    for (const char* help : {"--help", "-h"}) {
        EXPECT_EQ(krvhost::ParseCommandLine({help}).command, krvhost::HostCommand::Help);
        cl = krvhost::ParseCommandLine({"profile", help});
        EXPECT_EQ(cl.command, krvhost::HostCommand::Help);
        EXPECT_TRUE(cl.error.empty());
    }
}

// ---- the program ---------------------------------------------------------------

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

class KrvhostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("krv_cli_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(root_);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A copy of the example installation (without a database an example
    // run may have left).
    fs::path Example()
    {
        fs::copy(fs::path(KRV_SOURCE_DIR) / "examples", root_ / "examples", fs::copy_options::recursive);
        std::error_code ec;
        fs::remove_all(root_ / "examples/krv/Database", ec);
        return root_ / "examples/krv";
    }

    // The example profile database of the installation, made by its script
    // as the example run makes it; answers the script's exit status.
    int MakeExampleDatabase(const fs::path& install)
    {
        return std::system(("bash '" + (root_ / "examples/profiledb/make-profiledb.sh").string() + "' '" +
                            (install / "Database/profiles.db").string() + "' >/dev/null")
                               .c_str());
    }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs krvhost with the arguments (each quoted) through the shell,
    // prefix first (e.g. "ulimit -f 0;"). stdout and stderr go through
    // pipes to their files, so that a limit of the prefix holds only for
    // the files that krvhost writes; its status comes out on descriptor 4.
    RunResult Krvhost(const std::vector<std::string>& args, const std::string& prefix = {})
    {
        std::string cmd = prefix + " '" + std::string(KRVHOST_PATH) + "'";
        for (const std::string& a : args)
            cmd += " '" + a + "'";
        const std::string out = (root_ / "stdout.txt").string();
        const std::string err = (root_ / "stderr.txt").string();
        const std::string script = "cd '" + root_.string() + "' && { { { " + cmd + " 2>&3; echo $? >&4; } | cat > '" +
                                   out + "'; } 3>&1 | cat > '" + err + "'; } 4>&1 | { read s; exit $s; }";
        const int raw = std::system(("bash -c \"" + Escape(script) + "\"").c_str());
        RunResult r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Read(out);
        r.err = Read(err);
        return r;
    }

    static std::string Escape(const std::string& s)
    {
        std::string e;
        for (char c : s) {
            if (c == '"' || c == '\\' || c == '$' || c == '`')
                e += '\\';
            e += c;
        }
        return e;
    }

    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    fs::path root_;
};

TEST_F(KrvhostTest, HelpGoesToStdoutAndWrongCommandLinesExitTwo)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
                                                 std::vector<std::string>{"start", "--help"}}) {
        const RunResult r = Krvhost(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_NE(r.out.find("usage: krvhost start"), std::string::npos) << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    const RunResult version = Krvhost({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("krvhost ", 0), 0u) << version.out;

    const struct {
        std::vector<std::string> args;
        const char* named;
    } wrong[] = {
        {{"frobnicate"}, "unknown command: frobnicate"},
        {{"start", "--install", "x", "--answer", "maybe"}, "maybe"},
        {{"start", "--install", "x", "--bogus"}, "--bogus"},
        {{}, "no command"},
    };
    for (const auto& w : wrong) {
        const RunResult r = Krvhost(w.args);
        EXPECT_EQ(r.status, 2) << w.named;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(w.named), std::string::npos) << r.err;
        // The fault and where to read on, not the whole help.
        EXPECT_EQ(Count(r.err, "\n"), 2) << r.err;
        EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
    }
    // A wrong command line of a command points to that command's help,
    // which tells only that command.
    for (const char* command : {"run", "job", "import", "profile"}) {
        const RunResult r = Krvhost({command, "--bogus"});
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_NE(r.err.find(std::string("\nsee krvhost ") + command + " --help\n"), std::string::npos) << r.err;
        const RunResult help = Krvhost({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.rfind(std::string("usage: krvhost ") + command + " ", 0), 0u) << help.out;
        EXPECT_EQ(Count(help.out, "krvhost "), 1) << help.out;
        EXPECT_NE(help.out.find("Exit status"), std::string::npos) << help.out;
    }
    EXPECT_NE(Krvhost({"frobnicate"}).err.find("\nsee krvhost --help\n"), std::string::npos);
    // The job is taken as a name, and the help says so.
    EXPECT_NE(Krvhost({"run", "--help"}).out.find("the job's name, not a path"), std::string::npos);
}

TEST_F(KrvhostTest, TheExampleStartsCleanlyWithPathsRelativeToTheCurrentFolder)
{
    const fs::path install = Example();
    const RunResult r = Krvhost({"start", "--install", install.string()});
    // krvhost runs in root_: the installation's paths are printed from there.
    const std::string at = install.lexically_relative(root_).string() + "/";
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;  // no warning on a sound installation
    // The installation's absolute path is printed once, on its own line.
    EXPECT_EQ(Count(r.out, install.string()), 1) << r.out;
    EXPECT_NE(r.out.find("main configuration: " + at + "Configuration/MainKonfiguration.txt\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  Configuration  " + at + "Machines/KRV_Default/Configuration\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  SPANNBOCK_QUADER.TXT   4 boxes\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  magazine places        2 (clamping places with a stop)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  tool places            16 in the tool magazine, 4 in storage\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" mm\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  errors and warnings    0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("machine shut down\n"), std::string::npos) << r.out;
}

TEST_F(KrvhostTest, AMissingOrWrongInstallationSaysSo)
{
    RunResult r = Krvhost({"start", "--install", (root_ / "nowhere").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("installation folder not found: " + (root_ / "nowhere").string()), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("module is not loaded"), std::string::npos) << r.err;

    // A folder that is no installation.
    fs::create_directories(root_ / "empty");
    r = Krvhost({"start", "--install", (root_ / "empty").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no settings file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not a KRV installation"), std::string::npos) << r.err;

    // A second settings file is named.
    const fs::path install = Example();
    fs::copy_file(install / "krv-settings.reg", install / "second.reg");
    r = Krvhost({"start", "--install", install.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("krv-settings.reg"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("second.reg"), std::string::npos) << r.err;
    fs::remove(install / "second.reg");

    // An empty settings file: one message.
    std::ofstream(install / "krv-settings.reg", std::ios::trunc).close();
    r = Krvhost({"start", "--install", install.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Count(r.err, "\n"), 1) << r.err;
    EXPECT_NE(r.err.find("krv-settings.reg is empty"), std::string::npos) << r.err;
}

TEST_F(KrvhostTest, DamagedMachineDataIsReportedAsDamagedAndKept)
{
    const fs::path install = Example();
    const fs::path file = install / "Machines/KRV_Default/Configuration/MachineData_2.xml";
    const std::string cut = Read(file).substr(0, 3000);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;
    const RunResult r = Krvhost({"start", "--install", install.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Machines/KRV_Default/Configuration/MachineData_2.xml is damaged"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("no machine data"), std::string::npos) << r.err;
    EXPECT_EQ(Read(file), cut);
    EXPECT_NE(r.out.find("  errors and warnings    1 (printed on stderr)\n"), std::string::npos) << r.out;
}

TEST_F(KrvhostTest, AFaultIsPrintedAndCountedOnce)
{
    // SYSTEM_DATA.TXT is read for the summary and again by the machine set-up.
    const fs::path install = Example();
    std::ofstream(install / "Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT", std::ios::app) << "Kaputt\n";
    const RunResult r = Krvhost({"start", "--install", install.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Count(r.err, "error 33501"), 1) << r.err;
    EXPECT_EQ(r.out.find("error 33501"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  errors and warnings    1 (printed on stderr)\n"), std::string::npos) << r.out;
}

TEST_F(KrvhostTest, TheGuiEndsNonZeroWhenTheModuleReportedAnError)
{
    const fs::path install = Example();
    ASSERT_EQ(MakeExampleDatabase(install), 0);
    RunResult r = Krvhost({"gui", "--install", install.string(), "--quit-after", "300"}, "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::ofstream(install / "Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT", std::ios::app) << "Kaputt\n";
    r = Krvhost({"gui", "--install", install.string(), "--quit-after", "300"}, "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("error 33501"), std::string::npos) << r.err;
}

TEST_F(KrvhostTest, ImportsDeclinedOrFailedEndNonZeroAndSayWhy)
{
    const fs::path legacy = fs::path(KRV_SOURCE_DIR) / "examples/legacy";
    const fs::path fresh = root_ / "new";
    const fs::path conf = fresh / "Machines/KRV_Default/Configuration";

    // A declined import and a folder to import from that is not there leave
    // no new installation behind; the second names the folder.
    RunResult r = Krvhost({"import", "--from", legacy.string(), "--install", fresh.string(), "--answer", "no"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(fresh)) << r.out;
    r = Krvhost({"import", "--from", (root_ / "nowhere").string(), "--install", fresh.string()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find((root_ / "nowhere").string() + " does not exist"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(fresh)) << r.out;
    // A folder the user made for it, empty, is emptied again but stays.
    fs::create_directories(fresh);
    r = Krvhost({"import", "--from", legacy.string(), "--install", fresh.string(), "--answer", "no"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(fs::is_directory(fresh));
    EXPECT_TRUE(fs::is_empty(fresh));

    // An installation laid out before keeps what it has when its import fails.
    std::string error;
    ASSERT_TRUE(krvhost::HostApp::LayOutInstallation(fs::path(KRV_SOURCE_DIR) / "examples/krv", fresh, &error))
        << error;

    // A file that cannot be written (here: a file-size limit of 0) is named
    // with the system's reason, once; the import stops at the first failing
    // write and leaves no variables file.
    r = Krvhost({"import", "--from", legacy.string(), "--install", fresh.string()}, "trap '' XFSZ; ulimit -f 0;");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err.find("not defined"), std::string::npos) << r.err;
    EXPECT_EQ(Count(r.err, ": File too large"), 1) << r.err;
    EXPECT_FALSE(fs::exists(conf / "SYSTEM_DATA.TXT"));
    EXPECT_TRUE(fs::exists(fresh / "krv-settings.reg"));

    r = Krvhost({"import", "--from", legacy.string(), "--install", fresh.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("import: done"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(conf / "SYSTEM_DATA.TXT"));
}

TEST_F(KrvhostTest, AMainConfigurationThatCannotBeWrittenIsReportedOnce)
{
    // The import writes the main configuration twice (its own step and the
    // barcode reader of the machine data); a folder in the file's place.
    const fs::path install = Example();
    fs::remove(install / "Configuration/MainKonfiguration.txt");
    fs::create_directories(install / "Configuration/MainKonfiguration.txt");
    const RunResult r = Krvhost(
        {"import", "--from", (fs::path(KRV_SOURCE_DIR) / "examples/legacy").string(), "--install", install.string()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // One error line, naming the file and the system's reason; the import
    // stops there and leaves the installation as it was.
    EXPECT_EQ(Count(r.err, "error 34753"), 1) << r.err;
    EXPECT_NE(r.err.find("Configuration/MainKonfiguration.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Invalid argument"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(install / "Machines/KRV_Default/Configuration/MachineData_2.xml"));
}

TEST_F(KrvhostTest, AJobThatDoesNotExistIsNamedAndNothingIsWritten)
{
    const fs::path install = Example();
    const std::string current = Read(install / "State/AktuelleJobDatei.TXT");
    for (const char* command : {"job", "plan", "generate", "run"}) {
        const RunResult r = Krvhost({command, "--install", install.string(), "Nope.job"});
        EXPECT_EQ(r.status, 1) << command << r.out << r.err;
        EXPECT_NE(r.err.find("no job Nope.job in this installation (no status file " +
                             install.lexically_relative(root_).string() +
                             "/State/ST_Nope); its jobs: " + "Beispielauftrag.job"),
                  std::string::npos)
            << command << r.err;
        EXPECT_FALSE(fs::exists(install / "State/ST_Nope")) << command;
        EXPECT_EQ(Read(install / "State/AktuelleJobDatei.TXT"), current) << command;
    }
}

TEST_F(KrvhostTest, TheProfileNameThatIsPrintedIsTakenAsInput)
{
    const fs::path install = Example();
    // Without the example database (made by tools/run-example.sh) the
    // database error is reported and counted, and the profile file answers.
    const RunResult r = Krvhost({"profile", "--install", install.string(), "301080.00"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("profile 301080.00\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  description                -                      Pfosten 80 mm\n"), std::string::npos)
        << r.out;
    // The missing database is named, with how to make it.
    EXPECT_NE(r.err.find("the profile database " + (install / "Database/profiles.db").string() +
                         " does not exist: make the example's with \"bash "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("examples/profiledb/make-profiledb.sh " + (install / "Database/profiles.db").string()),
              std::string::npos)
        << r.err;
}

// Where nothing listens on the PLC's address, the run fails at once and
// names the address.
TEST_F(KrvhostTest, TheRunFailsAtOnceWhereNothingListensForThePlc)
{
    const fs::path install = Example();
    fs::create_directories(install / "Database");
    ASSERT_EQ(MakeExampleDatabase(install), 0);
    // A port that was free a moment ago.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t len = sizeof at;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&at), &len);
    const int port = ntohs(at.sin_port);
    ::close(probe);
    ASSERT_TRUE(krvhost::test::UsePlcPort(install / "krv-settings.reg", port));

    const auto start = std::chrono::steady_clock::now();
    const RunResult r = Krvhost({"run", "--install", install.string()});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_NE(r.status, 0);
    const std::string where = "127.0.0.1:" + std::to_string(port);
    EXPECT_NE(r.out.find("run: PLC link: waiting for the PLC at " + where + " (reply time-out 10 s)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("run: PLC link " + where + ": connection refused: nothing listens there"), std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("run: nothing listens at " + where), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("start handshake"), std::string::npos) << r.out;
}

// New swivel offsets of the PLC are written into the machine variables and
// announced as information. The program is generated only after the PLC's
// report, and no program is generated with the offsets it replaced: the run
// says so and starts nothing.
TEST_F(KrvhostTest, NewSwivelOffsetsOfThePlcAreWrittenAndAnnouncedAsInformation)
{
    const fs::path install = Example();
    fs::create_directories(install / "Database");
    ASSERT_EQ(MakeExampleDatabase(install), 0);
    PlcProcess plc(root_ / "krvplc.txt", "--swivel 0,0.75,82");
    ASSERT_GT(plc.Port(), 0) << Read(root_ / "krvplc.txt");
    ASSERT_TRUE(krvhost::test::UsePlcPort(install / "krv-settings.reg", plc.Port()));
    const RunResult r = Krvhost({"run", "--install", install.string()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("information: The PLC reported new swivel offsets"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("warning: The swivel offsets of the head are not known or the PLC has reported new ones"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("run: the generation of \"MPF0001\" failed"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("start handshake: running"), std::string::npos) << r.out;
    const std::string systemData = Read(install / "Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT");
    EXPECT_NE(systemData.find("0.750"), std::string::npos) << systemData;
}

TEST_F(KrvhostTest, TheRunCommandGoesThroughTheProgramStartAgainstThePlc)
{
    const fs::path install = Example();
    // The job's bars need the example profile database, made as the example run makes it.
    fs::create_directories(install / "Database");
    ASSERT_EQ(MakeExampleDatabase(install), 0);
    PlcProcess plc(root_ / "krvplc.txt");
    ASSERT_GT(plc.Port(), 0) << Read(root_ / "krvplc.txt");
    // The installation's PLC port is the simulator's.
    std::string reg = Read(install / "krv-settings.reg");
    const std::size_t at = reg.find("\"Port\"=dword:");
    ASSERT_NE(at, std::string::npos);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", plc.Port());
    reg.replace(at + 13, 8, hex);
    std::ofstream(install / "krv-settings.reg", std::ios::binary) << reg;
    const std::string systemData = Read(install / "Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT");

    const RunResult r = Krvhost({"run", "--install", install.string()});
    // krvhost runs in root_: the installation's paths are printed from there.
    const std::string shown = install.lexically_relative(root_).string() + "/";
    // Every stage, in its order: the job's first two parts are laid on the
    // two places and planned, "MPF0001" is generated once, by the program
    // start, and the one program's end books both parts.
    std::size_t from = 0;
    auto inOrder = [&](const std::vector<std::string>& stages) {
        for (const std::string& stage : stages) {
            const std::size_t found = r.out.find(stage, from);
            EXPECT_NE(found, std::string::npos) << stage << "\n" << r.out << r.err;
            if (found != std::string::npos)
                from = found;
        }
    };
    inOrder({"run: set-up\n", "run: job\n", "  part BGE00001.01: on magazine place 1 at X ",
             "  part BGE00001.02: on magazine place 2 at X ", "job: 2 of 2 bar(s) prepared\n", "run: plan\n",
             "place 1: part BGE00001.01 planned\n", "place 2: part BGE00001.02 planned\n", "run: PLC link up\n",
             "run: 2 magazine place(s) hold a part\n", "run: generation of \"MPF0001\" on the generation thread\n",
             "run: \"MPF0001\" generated: " + shown + "Machines/KRV_Default/NCFiles/MPF0001, ",
             "run: start handshake: running\n", "run: start handshake: part completion\n",
             "run: booking: 2 part(s) booked\n", "run: produced-bar log: " + shown + "Output/Produced_",
             "run: tear-down\n", "machine shut down\n"});
    EXPECT_EQ(r.out.find("run: generate\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("generate: \""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("run: \"FILLAV.TAB\" names the program " +
                         (install / "Machines/KRV_Default/NCFiles").string() + "\\MPF0001\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Read(install / "Machines/KRV_Default/NCFiles/FILLAV.TAB"),
              (install / "Machines/KRV_Default/NCFiles").string() + "\\MPF0001\r\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // It ends with what it produced, the program and the log, their paths as everywhere.
    const std::size_t summary =
        r.out.find("\nrun summary\n  produced               2 part(s) booked: BGE00001.01 (article 101070), "
                   "BGE00001.02 (article 101070)\n");
    EXPECT_NE(summary, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  program                " + shown + "Machines/KRV_Default/NCFiles/MPF0001 (", summary),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" bytes)\n  produced-bar log       " + shown + "Output/Produced_", summary), std::string::npos)
        << r.out;
    // "The program has been started." is posted at each step of the start; shown once.
    EXPECT_EQ(Count(r.out, "status: The program has been started."), 1) << r.out;
    // Each booking changes four part headers: it is told once per part booked.
    EXPECT_EQ(Count(r.out, "a part header changed (message 1054/3)"), 2) << r.out;
    // The handshake in words: no telegram codes, no line ends of the controller's file.
    EXPECT_EQ(r.out.find("(1, 7, 85)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\\r\\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
    // The part's own machinings are in the program: the slot's end mill
    // (tool 6) and the drill of its holes (tool 7) are changed in.
    const std::string program = Read(install / "Machines/KRV_Default/NCFiles/MPF0001");
    EXPECT_NE(program.find("R611=7"), std::string::npos) << program;
    EXPECT_NE(program.find("R611=6"), std::string::npos) << program;
    // The produced-bar log names the booked part.
    bool logged = false;
    if (fs::is_directory(install / "Output"))
        for (const auto& item : fs::directory_iterator(install / "Output"))
            logged = logged || Read(item.path()).find("ElementName=\"BGE00001.01\"") != std::string::npos;
    EXPECT_TRUE(logged) << r.out;
    // The run leaves the installation's machine variables as they were.
    EXPECT_EQ(Read(install / "Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT"), systemData);
}

}  // namespace
