// The job command on a copy of the example installation: the start-up, then
// the example job's part headers, bars and status file, every bar prepared
// and printed with its sections.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "host/CommandLine.h"
#include "host/HostApp.h"
#include "host/tests/ExampleCopyFixture.h"

namespace {

namespace fs = std::filesystem;

class HostJobTest : public hosttest::ExampleCopyTest {
protected:
    HostJobTest() : ExampleCopyTest("hostjob") {}
    void SetUp() override
    {
        ExampleCopyTest::SetUp();
        std::error_code ec;
        fs::remove_all(root_ / "krv" / "Database", ec);
        fs::remove_all(root_ / "krv" / "State", ec);
        fs::create_directories(root_ / "krv" / "State");
    }
    fs::path FirstPart() const { return root_ / "krv" / "Jobs" / "BGE00001.01.xml"; }
    std::string ReadFirstPart() const
    {
        std::ifstream in(FirstPart(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // The job run afresh (no status of an earlier run) with the first part as given.
    void RunJobWithFirstPart(const std::string& xml)
    {
        std::ofstream(FirstPart(), std::ios::binary | std::ios::trunc) << xml;
        std::error_code ec;
        fs::remove_all(root_ / "krv" / "State", ec);
        fs::create_directories(root_ / "krv" / "State");
        printed_.clear();
        krvhost::HostApp app(options_);
        app.Job("Beispielauftrag.job");
        app.Stop();
    }
};

TEST_F(HostJobTest, LoadsAndPreparesTheExampleJob)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    krvhost::HostApp app(options_);
    const krvhost::JobCommandReport report = app.Job("Beispielauftrag.job");
    app.Stop();
    EXPECT_TRUE(report.started) << printed_;
    EXPECT_EQ(report.bars, 2) << printed_;
    EXPECT_EQ(report.barsPrepared, 2) << printed_;
    // The parts' macros are converted into machine entries that all find a
    // tool of the example stock.
    EXPECT_TRUE(report.errors.empty()) << (report.errors.empty() ? std::string() : report.errors.front());
    EXPECT_TRUE(Printed("bar Stab_S00001: profile 101070.00, length 6000.0, 3 section(s), rest 2091.9 at the "
                        "start, status "))
        << printed_;
    EXPECT_TRUE(Printed("section 1: BGE00001.01, length 1450.0")) << printed_;
    EXPECT_TRUE(Printed("Fenster 1, status 0, 4 machine entries\n    B000073 side 1 state 0\n")) << printed_;
    EXPECT_FALSE(Printed(" state 2\n") || Printed(" state 3\n")) << printed_;
    EXPECT_TRUE(Printed("section 3: BGE00002.03, length 905.0")) << printed_;
    EXPECT_FALSE(Printed(" 0 machine entries")) << printed_;
    // The status file names both start bars; the bar files stay as they were.
    std::ifstream status(root_ / "krv" / "State" / "ST_Beispielauftrag", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(status)), {});
    EXPECT_NE(text.find("STAB_S00001 000 001"), std::string::npos);
    EXPECT_NE(text.find("STAB_S00002 000 001"), std::string::npos);
    EXPECT_TRUE(fs::exists(root_ / "krv" / "Bars" / "STAB_S00002.txt"));
}

TEST_F(HostJobTest, APartThatCannotBeMachinedIsNamedWithItsEntry)
{
    // The drainage macro of the first part moved from the top to another
    // side. On the bottom its entries evaluate, but the magazine places take
    // machining from the top and the right side only. On the right its plane
    // Y of 58 is a height above the right face, which reaches 48 only: no
    // wall, no tool. Either way the part stays off the places and the job
    // names the entry; the job's next part takes the place.
    struct Fall {
        const char* plane;
        const char* reason;
    } faelle[] = {
        {"<Reference_Identifer_Data Identifer=\"3\" Name=\"unten\" Type=\"4\" />",
         " machines side 3 (\"unten\"), the places take sides 1 and 2 only"},
        {"<Reference_Identifer_Data Identifer=\"4\" Name=\"links\" Type=\"4\" />",
         " machines side 4 (\"links\"), the places take sides 1 and 2 only"},
        {"<Reference_Identifer_Data Identifer=\"2\" Name=\"rechts\" Type=\"4\" />",
         " on side 2 has no tool (error 1120)"},
    };
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const std::string original = ReadFirstPart();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.plane);
        std::string xml = original;
        const std::string top = "<Reference_Identifer_Data Identifer=\"1\" Name=\"oben\" Type=\"4\" />";
        const std::size_t at = xml.find(top);
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, top.size(), f.plane);
        RunJobWithFirstPart(xml);
        EXPECT_TRUE(Printed("part BGE00001.01: not put on a place: ")) << printed_;
        EXPECT_TRUE(Printed(f.reason)) << printed_;
        EXPECT_TRUE(Printed("part BGE00001.02: on magazine place 1")) << printed_;
    }
}

// The texts of a section line are printed in UTF-8 whether or not they hold
// more than ASCII: a part's position (its item name) with an umlaut, beside
// parts without.
TEST_F(HostJobTest, SectionTextsArePrintedInUtf8)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    std::string xml = ReadFirstPart();
    const std::string position = "ItemName=\"Fenster 1\"";
    const std::size_t at = xml.find(position);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, position.size(), "ItemName=\"Fl\xC3\xBCgel \xC3\xA4\"");
    RunJobWithFirstPart(xml);
    EXPECT_TRUE(Printed("  section 1: BGE00001.01, length 1450.0, angles 90.0/90.0 45.0/90.0, order Beispielauftrag, "
                        "position Fl\xC3\xBCgel \xC3\xA4, status 0, 4 machine entries\n"))
        << printed_;
    EXPECT_TRUE(Printed("  section 2: BGE00001.02, length 1450.0, angles 90.0/90.0 45.0/90.0, order Beispielauftrag, "
                        "position Fenster 1, status 0, 4 machine entries\n"))
        << printed_;
}

// The tool block of the drilling script asks for a tool that the stock does
// not hold: a tool type without tools, or a radius below every tool's. The
// entry keeps the tool search's own number, never the unnamed one.
TEST_F(HostJobTest, AnEntryWithoutToolCarriesTheToolSearchsNumber)
{
    const struct {
        const char* from;
        const char* to;
    } faelle[] = {
        {"WZ-Typ:Fr\xE4ser", "WZ-Typ:Senker"},
        {"WZ-Typ:Fr\xE4ser", "WZ-Typ:Gewindebohrer"},
        {"Radius 1 Max:keine Achszuordnung:2:V0 = B9 / 2", "Radius 1 Max:keine Achszuordnung:2:V0 = B9 / 20"},
    };
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path script = root_ / "krv" / "Machines" / "KRV_Default" / "System" / "B000071";
    std::string original;
    {
        std::ifstream in(script, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.to);
        std::string text = original;
        const std::size_t at = text.find(f.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(f.from).size(), f.to);
        std::ofstream(script, std::ios::binary | std::ios::trunc) << text;
        RunJobWithFirstPart(ReadFirstPart());
        EXPECT_TRUE(Printed(" on side 1 has no tool (error 1070)\n")) << printed_;
        EXPECT_FALSE(Printed("in the tool search")) << printed_;
        EXPECT_FALSE(Printed("error 20090")) << printed_;
    }
}

// A part produced to its target takes no place, and says so; a bar file that
// cannot be read is an error that names it, not a bar that is gone unseen.
TEST_F(HostJobTest, DonePartsAndBadBarFilesAreReported)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path part = root_ / "krv" / "Jobs" / "BGE00001.01.xml";
    std::string text;
    {
        std::ifstream in(part, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = text.find("Is_Number=\"0\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 13, "Is_Number=\"2\"");
    std::ofstream(part, std::ios::binary) << text;
    std::ofstream(root_ / "krv" / "Bars" / "STAB_S00002.txt", std::ios::binary) << "garbage";

    krvhost::HostApp app(options_);
    const krvhost::JobCommandReport report = app.Job("Beispielauftrag.job");
    app.Stop();
    EXPECT_TRUE(Printed("part BGE00001.01: 2 of 2 produced, not put on a place")) << printed_;
    // The bar of the damaged file is one of the job, not prepared.
    EXPECT_EQ(report.bars, 2) << printed_;
    EXPECT_EQ(report.barsPrepared, 1) << printed_;
    bool named = false;
    for (const std::string& e : report.errors)
        named = named || e.find("STAB_S00002.txt") != std::string::npos;
    EXPECT_TRUE(named) << printed_;
}

TEST_F(HostJobTest, AMachiningOnAnEndFaceIsNamedWithItsSide)
{
    // The fastening macro of the first part moved from the right side to an
    // end face, at several places of the face and with several diameters.
    // The entry's tool search finds no tool for the end face (error 1070),
    // but the cause is the side: the part stays off the places with the
    // entry and its side named, and the job's next part takes the place.
    struct Fall {
        const char* plane;
        const char* x;
        const char* y;
        const char* diameter;
        const char* reason;
    } faelle[] = {
        {"<Reference_Identifer_Data Identifer=\"5\" Name=\"anfang\" Type=\"4\" />", "20", "32", "10.000",
         " machines side 5 (\"anfang\"), the places take sides 1 and 2 only"},
        {"<Reference_Identifer_Data Identifer=\"5\" Name=\"anfang\" Type=\"4\" />", "40", "12", "6.000",
         " machines side 5 (\"anfang\"), the places take sides 1 and 2 only"},
        {"<Reference_Identifer_Data Identifer=\"6\" Name=\"ende\" Type=\"4\" />", "30", "50", "8.000",
         " machines side 6 (\"ende\"), the places take sides 1 and 2 only"},
    };
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const std::string original = ReadFirstPart();
    const auto replace = [](std::string& xml, const std::string& from, const std::string& to) {
        const std::size_t at = xml.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        xml.replace(at, from.size(), to);
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.plane + std::string(" ") + f.x + "/" + f.y);
        std::string xml = original;
        replace(xml, "<Reference_Identifer_Data Identifer=\"2\" Name=\"rechts\" Type=\"4\" />", f.plane);
        replace(xml, "Name=\"X\" Unit=\"0\" Value=\"725\"", std::string("Name=\"X\" Unit=\"0\" Value=\"") + f.x + "\"");
        replace(xml, "Name=\"Y\" Unit=\"0\" Value=\"32\"", std::string("Name=\"Y\" Unit=\"0\" Value=\"") + f.y + "\"");
        replace(xml, "Depth=\"3.000\" Diameter=\"10.000\"",
                std::string("Depth=\"3.000\" Diameter=\"") + f.diameter + "\"");
        RunJobWithFirstPart(xml);
        EXPECT_TRUE(Printed("part BGE00001.01: not put on a place: entry ")) << printed_;
        EXPECT_TRUE(Printed(f.reason)) << printed_;
        EXPECT_FALSE(Printed("part BGE00001.01: not put on a place: entry Stab_S00001.1.BGE00001.1.2.1.1 on side"))
            << printed_;
        EXPECT_TRUE(Printed("part BGE00001.02: on magazine place 1")) << printed_;
    }
}

// A drill of the first part whose tool axis points to no side fails deep in
// the conversion of its macro: the job names the part and the macro with the
// conversion's number and its text, never error 0.
TEST_F(HostJobTest, AMacroWhoseConversionFailsIsNamedWithItsNumber)
{
    const struct {
        int circle;  // the drainage's second circle, the fastening's circle
        const char* direction;
        const char* macro;
    } faelle[] = {
        {1, "Value=\"0.6\" />\n<Z Axis=\"4\" Formula=\"\" Name=\"Z\" Unit=\"0\" Value=\"-0.8\"",
         "Stab_S00001.1.BGE00001.1.1 Entwaesserung"},
        {2, "Value=\"-0.8\" />\n<Z Axis=\"4\" Formula=\"\" Name=\"Z\" Unit=\"0\" Value=\"-0.6\"",
         "Stab_S00001.1.BGE00001.1.2 Befestigung"},
    };
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const std::string original = ReadFirstPart();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.macro);
        // The circle's zero-point direction (0, 0, -1) tilted about X.
        std::string xml = original;
        std::size_t at = 0;
        for (int i = 0; i <= f.circle; ++i)
            at = xml.find("<Circle ", at) + 1;
        at = xml.find("<DirectionVector>", xml.find("<Zero_Point_Coordinatesystem", at));
        const std::string upright =
            "Value=\"0\" />\n\t\t\t\t\t\t<Z Axis=\"4\" Formula=\"\" Name=\"Z\" Unit=\"0\" Value=\"-1\"";
        at = xml.find(upright, at);
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, upright.size(), f.direction);
        RunJobWithFirstPart(xml);
        EXPECT_TRUE(Printed("  not machinable: The bar or part data holds a value that cannot be used. (error 3005, "
                            "kind 2) at Stab_S00001->BGE00001.01: " +
                            std::string(f.macro) + "\n"))
            << printed_;
        EXPECT_FALSE(Printed("(error 0,")) << printed_;
        EXPECT_TRUE(Printed("part BGE00001.02: on magazine place 1")) << printed_;
    }
}

TEST_F(HostJobTest, IntoOnePipeAnErrorStandsBetweenTheLinesAroundIt)
{
    // Into a pipe the job writes its lines in blocks. Without the profile
    // database no part can be read: each error, on stderr, must still come
    // after the bar lines printed before it and before the closing line.
    const fs::path out = root_ / "out.txt";
    const std::string cmd = "'" + std::string(KRVHOST_PATH) + "' job --install '" + (root_ / "krv").string() +
                            "' Beispielauftrag.job" + " --module '" + std::string(KRV_MODULE_PATH) +
                            "' 2>&1 | cat > '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    const std::string printed((std::istreambuf_iterator<char>(in)), {});
    const std::size_t bar = printed.find("bar Stab_S00002: ");
    const std::size_t error = printed.find("krvhost: Stab_S00001: ");
    const std::size_t summary = printed.find("job: 0 of 2 bar(s) prepared");
    ASSERT_NE(bar, std::string::npos) << printed;
    ASSERT_NE(error, std::string::npos) << printed;
    ASSERT_NE(summary, std::string::npos) << printed;
    EXPECT_LT(bar, error) << printed;
    EXPECT_LT(error, summary) << printed;
}

TEST(HostJobCommandLine, JobFileIsABareName)
{
    const auto cl = krvhost::ParseCommandLine({"job", "--install", "x", "Auftrag.job"});
    EXPECT_TRUE(cl.error.empty());
    EXPECT_EQ(cl.command, krvhost::HostCommand::Job);
    EXPECT_EQ(cl.jobFile, "Auftrag.job");
    EXPECT_EQ(krvhost::ParseCommandLine({"job", "--install", "x"}).jobFile, "");
    EXPECT_FALSE(krvhost::ParseCommandLine({"job", "--install", "x", "../a.job"}).error.empty());
}

}  // namespace
