// How much krvhost prints: --quiet, --verbose, the start-up in one line for
// the commands that work on a job, and each command's own help.

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "host/CommandLine.h"
#include "host/HostApp.h"
#include "host/HostWindow.h"
#include "platform/HostWindow.h"

namespace {

namespace fs = std::filesystem;
using krvhost::HostCommand;
using krvhost::ParseCommandLine;

// The table pairs a command line with the two flags it must yield. Without a switch, start reports
// its start-up in full while job does not; --verbose turns the full report on for run and gui, and
// --quiet sets quiet for plan, generate and profile. The switches stand before, between and after
// the other arguments, so a parser that depends on their position fails here.
TEST(OutputOptions, QuietAndVerboseAreTakenByEveryCommand)
{
    struct Case {
        std::vector<std::string> args;
        bool quiet;
        bool startupInFull;
    };
    const std::vector<Case> cases = {
        {{"start", "--install", "x"}, false, true},
        {{"job", "--install", "x"}, false, false},
        {{"run", "--install", "x", "--verbose"}, false, true},
        {{"plan", "--quiet", "--install", "x", "Mueller"}, true, false},
        {{"generate", "--install", "x", "--quiet"}, true, false},
        {{"gui", "--install", "x", "--verbose", "Mueller"}, false, true},
        {{"profile", "--install", "x", "101070", "--quiet"}, true, false},
    };
    for (const Case& c : cases) {
        // The label joins the command and its last argument, so a failing plan row shows up as
        // "plan Mueller".
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const krvhost::CommandLine cl = ParseCommandLine(c.args);
        EXPECT_TRUE(cl.error.empty()) << cl.error;
        EXPECT_EQ(cl.options.quiet, c.quiet);
        EXPECT_EQ(cl.options.startupInFull, c.startupInFull);
    }
    // The two switches contradict each other, so the parser must refuse them together rather than
    // let the later one win.
    EXPECT_NE(ParseCommandLine({"job", "--install", "x", "--quiet", "--verbose"}).error.find("exclude each other"),
              std::string::npos);
}

TEST(OutputOptions, HelpOfACommandIsThatCommandsHelp)
{
    // The name is what the operator types after help and the enumerator is the topic it must
    // select. A new command needs a row here, or its help text goes unchecked.
    for (const auto& [name, command] :
         std::vector<std::pair<std::string, HostCommand>>{{"start", HostCommand::Start},
                                                          {"import", HostCommand::Import},
                                                          {"profile", HostCommand::Profile},
                                                          {"gui", HostCommand::Gui},
                                                          {"plan", HostCommand::Plan},
                                                          {"generate", HostCommand::Generate},
                                                          {"job", HostCommand::Job},
                                                          {"run", HostCommand::Run}}) {
        SCOPED_TRACE(name);
        const krvhost::CommandLine cl = ParseCommandLine({"help", name});
        EXPECT_TRUE(cl.error.empty()) << cl.error;
        EXPECT_EQ(cl.command, HostCommand::Help);
        EXPECT_EQ(cl.helpTopic, command);
        const std::string text = krvhost::UsageText(cl.helpTopic);
        // rfind with start position 0 can match at index 0 alone, which makes it a test for how
        // the text begins. The space after the name keeps a longer command name from passing as
        // this one.
        EXPECT_EQ(text.rfind("usage: krvhost " + name + " ", 0), 0u) << text;
        EXPECT_NE(text.find("--quiet"), std::string::npos);
    }
    EXPECT_NE(ParseCommandLine({"help", "frobnicate"}).error.find("no help for frobnicate"), std::string::npos);
    // Help without a topic is no error: the topic stays Help itself.
    EXPECT_EQ(ParseCommandLine({"help"}).helpTopic, HostCommand::Help);
}

// The first and third messages are posted with the same 0x30, yet one comes out as error and the
// other as warning: a leading "Error:" in the text decides the prefix and is not repeated. "Error
// handling is off" has no colon after its first word, so it is kept whole behind the prefix.
TEST(OutputOptions, AMessageThatSaysItsKindSaysItOnce)
{
    // The window is given the address of texts and a reference to lines, so both are declared
    // before it and outlive it.
    const std::map<unsigned, std::string> texts;
    std::vector<std::string> lines;
    krvhost::HostMainWindow window(&texts, [&lines](const std::string& line, bool) { lines.push_back(line); });
    window.Post(1062, 0x30, std::make_unique<krv::TextPayload>("Error: Can't rename file. a.prd"));
    window.Post(1062, 0x10, std::make_unique<krv::TextPayload>("Warning: the drawing is old"));
    window.Post(1062, 0x30, std::make_unique<krv::TextPayload>("Error handling is off"));
    EXPECT_EQ(lines, (std::vector<std::string>{"error: Can't rename file. a.prd", "warning: the drawing is old",
                                               "warning: Error handling is off"}));
}

class StartupLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // Process id and random number together keep test processes that run at the same time out
        // of each other's directories.
        root_ = fs::temp_directory_path() / ("krv_output_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(root_);
        fs::copy(fs::path(KRV_SOURCE_DIR) / "examples" / "krv", root_ / "krv", fs::copy_options::recursive);
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failure instead of throwing, so a leftover file
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // What the start-up printed on stdout with these options.
    std::string StartOutput(bool startupInFull, bool quiet)
    {
        // The output callback appends here by reference; the string is returned after Stop, so
        // lines printed while stopping count too.
        std::string out;
        krvhost::HostOptions options;
        options.install = root_ / "krv";
        options.module = KRV_MODULE_PATH;
        options.startupInFull = startupInFull;
        options.quiet = quiet;
        options.out = [&out](const std::string& line) { out += line + "\n"; };
        // Error lines are dropped, so the comparisons see stdout alone.
        options.err = [](const std::string&) {};
        krvhost::HostApp app(options);
        app.Start();
        app.Stop();
        return out;
    }
    fs::path root_;
};

TEST_F(StartupLinesTest, TheStartUpIsOneLineUnlessAskedInFull)
{
    const std::string full = StartOutput(true, false);
    EXPECT_NE(full.find("start-up summary\n"), std::string::npos) << full;
    EXPECT_NE(full.find("installation: "), std::string::npos) << full;

    const std::string brief = StartOutput(false, false);
    EXPECT_EQ(brief.find("start-up summary"), std::string::npos) << brief;
    EXPECT_EQ(brief.find("installation: "), std::string::npos) << brief;
    EXPECT_EQ(brief.rfind("start-up: KRV (KRV_Default), machine set-up ", 0), 0u) << brief;
    EXPECT_NE(brief.find(" error(s) and warning(s)"), std::string::npos) << brief;

    // Quiet must leave stdout empty to the last character, not just shorter.
    EXPECT_EQ(StartOutput(false, true), "");
}

}  // namespace
