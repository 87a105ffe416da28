// When the job command succeeds (exit status 0) and when it fails: a job
// whose module reported an error, whose status file cannot be written, or
// none of whose bar's parts can be machined fails, even though every bar was
// prepared.

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "host/HostApp.h"
#include "host/tests/ExampleCopy.h"

namespace {

namespace fs = std::filesystem;

// Replaces every match of pattern in the file.
void Edit(const fs::path& file, const std::string& pattern, const std::string& with)
{
    const std::string text = hosttest::ReadText(file);
    const std::string edited = std::regex_replace(text, std::regex(pattern), with);
    ASSERT_NE(edited, text) << file << ": " << pattern;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << edited;
}

TEST(JobExitStatusTest, TheJobFailsWhenTheModuleReportsAnErrorOrABarCannotBeMachined)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;  // of the installation
        bool succeeds;
        int barsNotMachinable;
        std::string printed;  // a line the job prints
    };
    const std::string tooWide = "Diameter=\"37.000\"";  // no tool of the example has a radius of 18.5
    const Case cases[] = {
        {"the example as it is", [](const fs::path&) {}, true, 0, "job: 2 of 2 bar(s) prepared"},
        {"a part names a tool the machine does not have",
         [&](const fs::path& i) { Edit(i / "Jobs" / "BGE00001.01.xml", "Diameter=\"10\\.000\"", tooWide); }, false, 0,
         "error 1070: "},
        {"no part of the second bar can be machined",
         [&](const fs::path& i) {
             for (const char* part : {"BGE00002.01.xml", "BGE00002.02.xml", "BGE00002.03.xml"}) {
                 Edit(i / "Jobs" / part, "Diameter=\"(5|10)\\.000\"", tooWide);
                 Edit(i / "Jobs" / part, "Width=\"5\\.000\"", "Width=\"37.000\"");
             }
         },
         false, 1, "part BGE00002.03: not machinable"},
        {"the status file cannot be written",
         [](const fs::path& i) {
             fs::remove(i / "State" / "ST_Beispielauftrag");
             fs::create_directory(i / "State" / "ST_Beispielauftrag");  // the file cannot replace a folder
         },
         false, 0, "error 3010: The job status file could not be written. ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hosttest::ExampleCopy copy("jobexit");
        if (!copy.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
        c.change(copy.Install());
        std::string printed;
        const krvhost::HostOptions options = hosttest::PrintingOptions(copy.Install(), printed);
        krvhost::HostApp app(options);
        const krvhost::JobCommandReport report = app.Job("Beispielauftrag.job");
        app.Stop();
        EXPECT_EQ(report.bars, 2) << printed;
        EXPECT_EQ(report.barsPrepared, 2) << printed;
        EXPECT_EQ(report.barsNotMachinable, c.barsNotMachinable) << printed;
        EXPECT_EQ(krvhost::JobSucceeded(report), c.succeeds) << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
}

TEST(JobExitStatusTest, AStatusFileThatCannotBeWrittenIsNamedWithTheReason)
{
    hosttest::ExampleCopy copy("jobexit3010");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path status = copy.Install() / "State" / "ST_Beispielauftrag";
    fs::remove(status);
    fs::create_directory(status);
    std::string printed;
    const krvhost::HostOptions options = hosttest::PrintingOptions(copy.Install(), printed);
    krvhost::HostApp app(options);
    const krvhost::JobCommandReport report = app.Job("Beispielauftrag.job");
    app.Stop();
    EXPECT_FALSE(krvhost::JobSucceeded(report));
    EXPECT_NE(
        printed.find("error 3010: The job status file could not be written. (" + status.string() + "; Is a directory)"),
        std::string::npos)
        << printed;
}

}  // namespace
