// The generate command on a copy of the example installation: the job's part
// on the magazine place is planned and generated for the installation's NC
// folder; the tracked example stays untouched.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostApp.h"
#include "host/HostGenerateCommand.h"
#include "host/tests/ExampleCopy.h"
#include "host/tests/ExampleCopyFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kNcFolder = fs::path("Machines") / "KRV_Default" / "NCFiles";

class HostGenerateTest : public hosttest::ExampleCopyTest {
protected:
    HostGenerateTest() : ExampleCopyTest("generate") {}
    void SetUp() override
    {
        ExampleCopyTest::SetUp();
        std::error_code ec;
        fs::remove(root_ / "krv" / kNcFolder / "MPF0001", ec);
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs "generate" on the job of the installation; what it printed is in printed_.
    bool Generate(const fs::path& install)
    {
        options_.install = install;
        printed_.clear();
        krvhost::HostApp app(options_);
        const bool generated = krvhost::GenerateCommand(app, "Beispielauftrag.job");
        EXPECT_TRUE(app.Stop());
        return generated;
    }
};

TEST_F(HostGenerateTest, TheJobsPartIsPlannedAndItsProgramWritten)
{
    hosttest::ExampleCopy copy("generate_job");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path program = copy.Install() / kNcFolder / "MPF0001";
    std::error_code ec;
    fs::remove(program, ec);
    const bool trackedBefore = fs::exists(fs::path(KRV_SOURCE_DIR) / "examples" / "krv" / kNcFolder / "MPF0001");
    const bool generated = Generate(copy.Install());
    EXPECT_NE(printed_.find("place 1: part BGE00001.01 planned"), std::string::npos) << printed_;
    EXPECT_TRUE(generated) << printed_;
    ASSERT_TRUE(fs::exists(program)) << printed_;
    // The test runs outside the installation: its path is printed absolute.
    EXPECT_NE(printed_.find("generate: \"" + program.string() + "\" written"), std::string::npos) << printed_;
    // The part on the place is probed before it is machined, and its
    // machinings bring in their tools.
    const std::string text = Read(program);
    EXPECT_NE(text.find("L PROBE.CSH"), std::string::npos);
    EXPECT_NE(text.find("L CAMBIOUT.CSH"), std::string::npos) << text;
    // Every machining hands its sub-program each NC parameter in its own
    // R-parameter: a run of parameter blocks never writes one twice.
    const std::regex parameter(R"(N\d+ (R\d+)=-?\d+\.\d{3}\t\r?)");
    std::istringstream lines(text);
    std::set<std::string> given;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, parameter)) {
            given.clear();
            continue;
        }
        EXPECT_TRUE(given.insert(m[1]).second) << m[1] << " written twice in a row: " << line;
    }
    EXPECT_EQ(text.find(" R0="), std::string::npos) << text;
    // The source tree's example installation is not written to.
    EXPECT_EQ(fs::exists(fs::path(KRV_SOURCE_DIR) / "examples" / "krv" / kNcFolder / "MPF0001"), trackedBefore);
}

TEST_F(HostGenerateTest, ASlotThatEndsInsideItsWallIsNotPreDrilled)
{
    // The example's slot lies over the top wall, 4 thick where the plane puts
    // it; a slot that ends inside that wall is blind, so its cutter plunges
    // without a pre-drilling: after the cutter's tool change the next call is
    // the pocket, not a drilling.
    for (const char* depth : {"2.000", "1.000", "3.500"}) {
        SCOPED_TRACE(depth);
        hosttest::ExampleCopy copy("generate_blind_slot");
        if (!copy.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
        // The slot of both parts on the machine (one on each place).
        for (const char* name : {"BGE00001.01.xml", "BGE00001.02.xml"}) {
            const fs::path part = copy.Install() / "Jobs" / name;
            std::string xml = Read(part);
            const std::string slot = "Depth=\"2.000\" Length=\"30.000\" Width=\"5.000\"";
            const std::size_t at = xml.find(slot);
            ASSERT_NE(at, std::string::npos) << name;
            xml.replace(at, slot.size(), std::string("Depth=\"") + depth + "\" Length=\"30.000\" Width=\"5.000\"");
            std::ofstream(part, std::ios::binary | std::ios::trunc) << xml;
        }
        const bool generated = Generate(copy.Install());
        ASSERT_TRUE(generated) << printed_;
        const std::string text = Read(copy.Install() / kNcFolder / "MPF0001");
        const std::size_t change = text.find("R611=6");
        ASSERT_NE(change, std::string::npos) << text;
        const std::size_t call = text.find("L L_", change);
        ASSERT_NE(call, std::string::npos) << text;
        EXPECT_EQ(text.compare(call, 10, "L L_TASCHE"), 0) << text.substr(change, call + 20 - change);
        // The depth goes to the slot's own R-parameter before its call.
        const std::regex depthBlock("\\bR[0-9]+=" + std::regex_replace(std::string(depth), std::regex("\\."), "\\.") +
                                    "\\b");
        EXPECT_TRUE(std::regex_search(text.substr(change, call - change), depthBlock))
            << text.substr(change, call - change);
    }
}

// The machine data of the copy with the second magazine place's stop at
// stopX, and every clamp of the bed on both places (the example gives each
// place the clamps of its half of the bed).
void MoveSecondPlace(const fs::path& install, double stopX)
{
    const fs::path file = install / "Machines" / "KRV_Default" / "Configuration" / "MachineData_2.xml";
    std::string text = hosttest::ReadText(file);
    ASSERT_NE(text.find("<Data Name=\"m_nMagazinPlaceCount\" Value=\"2\" />"), std::string::npos);
    const std::string list = "<MagazinePlaceMainDataArray Name=\"MagazinePlaceMainDataArray\">";
    const std::size_t listAt = text.find(list);
    ASSERT_NE(listAt, std::string::npos);
    // Each place's clamp list: all eight clamps.
    std::string clamps = "<ArrayZugehoerigeSpannboecke Name=\"ArrayZugehoerigeSpannboecke\">\n"
                         "\t\t\t\t\t<Data Name=\"Size\" Value=\"8\" />";
    for (int k = 0; k < 8; ++k)
        clamps += "\n\t\t\t\t\t<ZugehoerigeSpannboecke Name=\"" + std::to_string(k) +
                  "\">\n\t\t\t\t\t\t<Data Name=\"Spannbock\" Value=\"" + std::to_string(k) +
                  "\" />\n\t\t\t\t\t</ZugehoerigeSpannboecke>";
    clamps += "\n\t\t\t\t</ArrayZugehoerigeSpannboecke>";
    const std::string clampsEnd = "</ArrayZugehoerigeSpannboecke>";
    for (std::size_t at = text.find("<ArrayZugehoerigeSpannboecke ", listAt); at != std::string::npos;
         at = text.find("<ArrayZugehoerigeSpannboecke ", at + clamps.size())) {
        const std::size_t end = text.find(clampsEnd, at);
        ASSERT_NE(end, std::string::npos);
        text.replace(at, end + clampsEnd.size() - at, clamps);
    }
    const std::size_t second = text.find("<MagazinePlaceMainData Name=\"1\">", listAt);
    ASSERT_NE(second, std::string::npos);
    const std::string x = "<Data Name=\"m_AnschlagPos_X\" Value=\"";
    const std::size_t xAt = text.find(x, second);
    ASSERT_NE(xAt, std::string::npos);
    const std::size_t xEnd = text.find('"', xAt + x.size());
    text.replace(xAt, xEnd - xAt, x + std::to_string(stopX));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The numbers n of the blocks "<prefix>n" in the program, in order.
std::vector<int> NumbersAfter(const std::string& text, const std::string& prefix)
{
    std::vector<int> numbers;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
        numbers.push_back(std::atoi(text.c_str() + at + prefix.size()));
    return numbers;
}

TEST_F(HostGenerateTest, TwoMagazinePlacesMakeOneProgramThatProbesAndFramesEachPart)
{
    for (double stopX : {3035.0, 3600.0}) {
        hosttest::ExampleCopy copy("generate_two_places");
        if (!copy.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
        MoveSecondPlace(copy.Install(), stopX);
        const bool generated = Generate(copy.Install());
        EXPECT_NE(printed_.find("place 1: part BGE00001.01 planned"), std::string::npos) << printed_;
        EXPECT_NE(printed_.find("place 2: part BGE00001.02 planned"), std::string::npos) << printed_;
        ASSERT_TRUE(generated) << stopX << "\n" << printed_;
        const std::string text = hosttest::ReadText(copy.Install() / kNcFolder / "MPF0001");
        // Each part is probed at each side it is machined on, each probe into
        // a register of its own (R660 + side number), and the machining works
        // in the frame of those registers.
        std::vector<int> probes = NumbersAfter(text, "R534=");
        std::sort(probes.begin(), probes.end());
        EXPECT_EQ(probes, (std::vector<int>{660, 661, 662, 663})) << text;
        std::set<int> frames;
        for (int r : NumbersAfter(text, "G59 X=R392+R"))
            frames.insert(r);
        for (int r : frames)
            EXPECT_TRUE(r >= 660 && r <= 663) << r;
        EXPECT_GE(frames.size(), 2u) << text;
    }
}

TEST_F(HostGenerateTest, TheSafetyPlaneOfTheHeaderStandsOnTheHighestHoldDown)
{
    // Hold-down limit "Max_Z_Pos_Nierderhalter" plus the hold-down overhang
    // of 10: R501 = 50 + that height + 35. The limits leave the move between
    // the two places (50 over that height) above the open clamps between
    // them (their bridges up to 65 + 140 + 40): a lower limit makes it a
    // collision.
    for (const auto& [limit, r501] : {std::pair{"190.0", "R501=285.000"}, std::pair{"200.0", "R501=295.000"}}) {
        hosttest::ExampleCopy copy("generate_hold_down");
        if (!copy.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
        const fs::path variables = copy.Install() / "Machines" / "KRV_Default" / "Configuration" / "SYSTEM_DATA.TXT";
        std::string text = hosttest::ReadText(variables);
        const std::string key = "Max_Z_Pos_Nierderhalter                    = 220.0";
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, key.size(), "Max_Z_Pos_Nierderhalter                    = " + std::string(limit));
        std::ofstream(variables, std::ios::binary | std::ios::trunc) << text;
        const bool generated = Generate(copy.Install());
        ASSERT_TRUE(generated) << printed_;
        const std::string program = hosttest::ReadText(copy.Install() / kNcFolder / "MPF0001");
        EXPECT_NE(program.find(std::string("N28 ") + r501), std::string::npos) << limit << "\n"
                                                                               << program.substr(0, 600);
    }
}

// A number of an NC word such as "Y=96.000" in a block, if the block has it.
bool WordValue(const std::string& block, const std::string& word, double& value)
{
    const std::size_t at = block.find(" " + word);
    if (at == std::string::npos)
        return false;
    value = std::strtod(block.c_str() + at + 1 + word.size(), nullptr);
    return true;
}

// The value of a machine-data key of the example's machine data file.
double MachineDataValue(const std::string& xml, const std::string& key)
{
    const std::string tag = "<Data Name=\"" + key + "\" Value=\"";
    const std::size_t at = xml.find(tag);
    return at == std::string::npos ? -1e9 : std::strtod(xml.c_str() + at + tag.size(), nullptr);
}

TEST_F(HostGenerateTest, EachDrillingIsMachinedAtItsPlaceOnTheProfileOnThePlace)
{
    // The first part's two drillings on the top are moved apart across the
    // profile, and its fastening macro on the right side gets a second
    // drilling higher up. Where the program machines them is checked against
    // the place: the profile lies with its contact corner (y = 0, z = 0 of
    // the profile 101070, 70 wide and 64 high, not symmetric) at the stop of
    // the place record, its y running away from the stop towards -Y; the
    // top's plane Y and the right side's face run from the profile's greatest
    // y. Each drilling starts 50 above its face.
    hosttest::ExampleCopy copy("generate_places");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path part = copy.Install() / "Jobs" / "BGE00001.01.xml";
    std::string xml = Read(part);
    // The slot keeps its plane Y of 58; the drillings go to 52 and 62.
    const std::string y58 = "Name=\"Y\" Unit=\"0\" Value=\"58\"";
    std::size_t at = xml.find(y58);
    ASSERT_NE(at, std::string::npos);
    for (const char* y : {"52", "62"}) {
        at = xml.find(y58, at + 1);
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, y58.size(), std::string("Name=\"Y\" Unit=\"0\" Value=\"") + y + "\"");
    }
    // A second drilling of the fastening macro, 100 further along and 10
    // higher on the right side.
    const std::size_t begin = xml.find("<Circle SerialNumber=\"-1\" Zeropoint_Index=\"-1\" Depth=\"3.000\"");
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = xml.find("</Circle>", begin) + std::string("</Circle>").size();
    std::string second = xml.substr(begin, end - begin);
    const std::string id = "ElementID=\"BGE00001.1.2.1\"";
    second.replace(second.find(id), id.size(), "ElementID=\"BGE00001.1.2.2\"");
    const std::size_t zero = second.find("<Zero_Point_Coordinatesystem");
    const std::string x0 = "Name=\"X\" Unit=\"0\" Value=\"0\"";
    const std::string y0 = "Name=\"Y\" Unit=\"0\" Value=\"0\"";
    second.replace(second.find(x0, zero), x0.size(), "Name=\"X\" Unit=\"0\" Value=\"100\"");
    second.replace(second.find(y0, zero), y0.size(), "Name=\"Y\" Unit=\"0\" Value=\"10\"");
    xml.insert(end, "\n" + second);
    std::ofstream(part, std::ios::binary | std::ios::trunc) << xml;

    // The table's second position moves to Y -300: the top is machined
    // there, the right side at the first position (the stop's Y).
    const fs::path dataFile = copy.Install() / "Machines" / "KRV_Default" / "Configuration" / "MachineData_2.xml";
    std::string data = Read(dataFile);
    const std::string secondTable = "<Tischposition Name=\"1\">";
    const std::size_t table = data.find(secondTable);
    ASSERT_NE(table, std::string::npos);
    const std::string y340 = "<Data Name=\"Y\" Value=\"-340\" />";
    const std::size_t tableY = data.find(y340, table);
    ASSERT_NE(tableY, std::string::npos);
    data.replace(tableY, y340.size(), "<Data Name=\"Y\" Value=\"-300\" />");
    std::ofstream(dataFile, std::ios::binary | std::ios::trunc) << data;
    const double secondTableY = -300.0;

    const bool generated = Generate(copy.Install());
    ASSERT_TRUE(generated) << printed_;

    // The place from the machine data: the stop of the first place record.
    const double stopX = MachineDataValue(data, "m_AnschlagPos_X");
    const double stopY = MachineDataValue(data, "m_AnschlagPos_Y");
    const double stopZ = MachineDataValue(data, "m_AnschlagPos_Z");
    const double width = 70.0, height = 64.0, start = 50.0;

    // Follows the part-coordinate moves and the head angle; records where
    // the tool stands at each drilling call.
    struct Call {
        double a, x, y, z;
    };
    std::vector<Call> calls;
    double a = 0.0, x = 0.0, y = 0.0, z = 0.0;
    std::istringstream program(Read(copy.Install() / kNcFolder / "MPF0001"));
    for (std::string block; std::getline(program, block);) {
        if (block.find(" G53 ") != std::string::npos)
            continue;
        WordValue(block, "A=", a);
        if (block.find(" G00") != std::string::npos) {
            WordValue(block, "X=", x);
            WordValue(block, "Y=", y);
            WordValue(block, "Z=", z);
        }
        // The drillings of the first part, along its 1450 from the stop
        // (the second place's part lies further along the bed).
        if (block.find("L L_ZIRKULAR") != std::string::npos && x < stopX + 1450.0)
            calls.push_back({a, x, y, z});
    }
    ASSERT_EQ(calls.size(), 4u) << Read(copy.Install() / kNcFolder / "MPF0001");
    // The top: head upright, at the profile's y = 70 - plane Y, over the top,
    // where the table's second position has taken the part.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const double planeY = i == 0 ? 52.0 : 62.0;
        EXPECT_NEAR(calls[i].a, 0.0, 1e-3);
        EXPECT_NEAR(calls[i].y, secondTableY - (width - planeY), 1e-3);
        EXPECT_NEAR(calls[i].z, stopZ + height + start, 1e-3);
    }
    EXPECT_NEAR(calls[1].x - calls[0].x, 100.0, 1e-3);
    // The right side: head turned to the face 70 from the stop, at the
    // profile's z = plane Y, along the bar at the macro's X. The program may
    // take the two in either order (with the second place's part, it comes
    // back along the bed), so they are compared in the order along X.
    std::sort(calls.begin() + 2, calls.end(), [](const Call& l, const Call& r) { return l.x < r.x; });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(2 + i);
        const Call& c = calls[2 + i];
        EXPECT_NEAR(c.a, 270.0, 1e-3);
        EXPECT_NEAR(c.x, stopX + 725.0 + 100.0 * i, 1e-3);
        EXPECT_NEAR(c.y, stopY - width - start, 1e-3);
        EXPECT_NEAR(c.z, stopZ + 32.0 + 10.0 * i, 1e-3);
    }
}

// Sets the X along the part of a machining of the part file: its zero point
// takes the X less that of its macro's origin.
void SetPartX(std::string& xml, const std::string& element, double x)
{
    const std::string value = "Name=\"X\" Unit=\"0\" Value=\"";
    auto valueAfter = [&](std::size_t from) {
        const std::size_t at = xml.find(value, xml.find("<ReferencePosition>", from));
        EXPECT_NE(at, std::string::npos);
        return at + value.size();
    };
    const std::size_t macro = xml.find("<Macro ElementID=\"" + element.substr(0, element.rfind('.')) + "\"");
    ASSERT_NE(macro, std::string::npos) << element;
    const double origin = std::atof(xml.c_str() + valueAfter(macro));
    const std::size_t circle = xml.find("ElementID=\"" + element + "\"");
    ASSERT_NE(circle, std::string::npos) << element;
    const std::size_t at = valueAfter(xml.find("<Zero_Point_Coordinatesystem", circle));
    xml.replace(at, xml.find('"', at) - at, std::to_string(x - origin));
}

TEST_F(HostGenerateTest, DrillingsBesideAClampOnTheTopAndTheRightSideAreGenerated)
{
    // The first part's drillings moved along it, near its front clamp: the
    // clamps stand clear of each drilling's interference region, and the
    // collision check of the program, which sees the same head and the same
    // clamps, finds nothing either. On the right side the head is turned to
    // the face; between the top and that side the table moves.
    struct Fall {
        double top1, top2, top3, right;  // X along the part
    };
    for (const Fall& f : {Fall{1103, 381, 111, 255}, Fall{137.5, 210, 310, 150}, Fall{137.5, 210, 310, 300},
                          Fall{1103, 381, 111, 1100}, Fall{1300, 700, 90, 60}}) {
        SCOPED_TRACE(testing::Message() << f.top1 << " " << f.top2 << " " << f.top3 << " " << f.right);
        hosttest::ExampleCopy copy("generate_beside_clamp");
        if (!copy.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
        const fs::path part = copy.Install() / "Jobs" / "BGE00001.01.xml";
        std::string xml = Read(part);
        SetPartX(xml, "BGE00001.1.1.1", f.top1);
        SetPartX(xml, "BGE00001.1.1.2", f.top2);
        SetPartX(xml, "BGE00001.1.1.3", f.top3);
        SetPartX(xml, "BGE00001.1.2.1", f.right);
        std::ofstream(part, std::ios::binary | std::ios::trunc) << xml;
        const bool generated = Generate(copy.Install());
        EXPECT_TRUE(generated) << printed_;
        EXPECT_EQ(printed_.find("error 40001"), std::string::npos) << printed_;
    }
}

// The example machine data with magazine places like the second, at
// the stops and with the clamps given.
void SetPlaces(std::string& data, const std::vector<std::pair<int, std::vector<int>>>& places)
{
    const std::string begin = "<MagazinePlaceMainData Name=\"1\">", end = "</MagazinePlaceMainData>";
    const std::size_t first = data.find("<MagazinePlaceMainData Name=\"0\">");
    const std::size_t second = data.find(begin);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    const std::size_t last = data.find(end, second) + end.size();
    const std::string model = data.substr(second, last - second);
    std::string records;
    for (std::size_t n = 0; n < places.size(); ++n) {
        std::string record = model;
        record.replace(0, begin.size(), "<MagazinePlaceMainData Name=\"" + std::to_string(n) + "\">");
        const std::string stop = "<Data Name=\"m_AnschlagPos_X\" Value=\"3600\" />";
        record.replace(record.find(stop), stop.size(),
                       "<Data Name=\"m_AnschlagPos_X\" Value=\"" + std::to_string(places[n].first) + "\" />");
        const std::size_t a = record.find("<ArrayZugehoerigeSpannboecke");
        const std::string close = "</ArrayZugehoerigeSpannboecke>";
        const std::size_t b = record.find(close) + close.size();
        std::string clamps =
            "<ArrayZugehoerigeSpannboecke Name=\"ArrayZugehoerigeSpannboecke\"><Data Name=\"Size\" Value=\"" +
            std::to_string(places[n].second.size()) + "\" />";
        for (std::size_t i = 0; i < places[n].second.size(); ++i)
            clamps += "<ZugehoerigeSpannboecke Name=\"" + std::to_string(i) + "\"><Data Name=\"Spannbock\" Value=\"" +
                      std::to_string(places[n].second[i]) + "\" /></ZugehoerigeSpannboecke>";
        record.replace(a, b - a, clamps + close);
        records += record + "\n";
    }
    data.replace(first, last - first, records);
    const std::string size = "<Data Name=\"Size\" Value=\"2\" />";
    const std::size_t array = data.rfind("<MagazinePlaceMainDataArray", first);
    ASSERT_NE(array, std::string::npos);
    data.replace(data.find(size, array), size.size(),
                 "<Data Name=\"Size\" Value=\"" + std::to_string(places.size()) + "\" />");
    const std::string count = "<Data Name=\"m_nMagazinPlaceCount\" Value=\"2\" />";
    const std::size_t at = data.find(count);
    ASSERT_NE(at, std::string::npos);
    data.replace(at, count.size(),
                 "<Data Name=\"m_nMagazinPlaceCount\" Value=\"" + std::to_string(places.size()) + "\" />");
}

TEST_F(HostGenerateTest, AClampMovedUnderAPartHoldsItThereBesideATopPocket)
{
    // Three places; the second at X 2435 holds the part with the clamps 3 to
    // 5. Its front clamp starts at X 2250, in front of the part, and the
    // program moves it under the part beside the part's first top pocket.
    // There it holds the part with its hold-down on the profile, which the
    // collision check sees: the program is written without a collision.
    hosttest::ExampleCopy copy("generate_moved_clamp");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path dataFile = copy.Install() / "Machines" / "KRV_Default" / "Configuration" / "MachineData_2.xml";
    std::string data = Read(dataFile);
    SetPlaces(data, {{35, {0, 1}}, {2435, {2, 3, 4}}, {4835, {5, 6, 7}}});
    std::ofstream(dataFile, std::ios::binary | std::ios::trunc) << data;
    const fs::path part = copy.Install() / "Jobs" / "BGE00001.02.xml";
    std::string xml = Read(part);
    SetPartX(xml, "BGE00001.2.1.1", 218.0);
    SetPartX(xml, "BGE00001.2.1.2", 768.0);
    SetPartX(xml, "BGE00001.2.1.3", 333.0);
    SetPartX(xml, "BGE00001.2.2.1", 444.0);
    std::ofstream(part, std::ios::binary | std::ios::trunc) << xml;
    const bool generated = Generate(copy.Install());
    EXPECT_TRUE(generated) << printed_;
    // The front clamp of the second place came from in front of the part.
    const std::size_t planned = printed_.find("place 2: part BGE00001.02 planned");
    ASSERT_NE(planned, std::string::npos) << printed_;
    const std::size_t clamps = printed_.find("clamps 3:", planned);
    ASSERT_NE(clamps, std::string::npos) << printed_;
    EXPECT_GT(std::strtod(printed_.c_str() + clamps + 9, nullptr), 2435.0) << printed_;
    EXPECT_EQ(printed_.find("error 40001"), std::string::npos) << printed_;
}

TEST_F(HostGenerateTest, ATopMachiningBeyondTheYAxisAtTheSecondTablePositionIsRefusedByName)
{
    // The table's second position at Y -690 takes the part so far that its
    // top machinings (12 in from the place's Y) lie beyond the Y axis (down
    // to -700): no program is written, the error names the entry, the point
    // and the axes' reach.
    hosttest::ExampleCopy copy("generate_out_of_reach");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path dataFile = copy.Install() / "Machines" / "KRV_Default" / "Configuration" / "MachineData_2.xml";
    std::string data = Read(dataFile);
    const std::size_t table = data.find("<Tischposition Name=\"1\">");
    ASSERT_NE(table, std::string::npos);
    const std::string y340 = "<Data Name=\"Y\" Value=\"-340\" />";
    const std::size_t tableY = data.find(y340, table);
    ASSERT_NE(tableY, std::string::npos);
    data.replace(tableY, y340.size(), "<Data Name=\"Y\" Value=\"-690\" />");
    std::ofstream(dataFile, std::ios::binary | std::ios::trunc) << data;
    EXPECT_FALSE(Generate(copy.Install())) << printed_;
    EXPECT_NE(printed_.find("error 3069"), std::string::npos) << printed_;
    EXPECT_NE(printed_.find("on side 1: its start at X"), std::string::npos) << printed_;
    EXPECT_NE(printed_.find("Y -702.0 lies beyond the axes' reach X 0.0 to 7200.0, Y -700.0 to 400.0"),
              std::string::npos)
        << printed_;
    EXPECT_FALSE(fs::exists(copy.Install() / kNcFolder / "MPF0001"));
}

TEST_F(HostGenerateTest, TheStageNeedsASetUpMachine)
{
    // Before the start-up there is no machine to generate for.
    krvhost::HostApp app(options_);
    EXPECT_FALSE(krvhost::GenerateStage(app));
    EXPECT_NE(printed_.find("nothing to generate"), std::string::npos) << printed_;
}

TEST_F(HostGenerateTest, TheCommandLineFailsWithTheReasonWhenNoPartIsOnAPlace)
{
    // A job without bars: nothing lies on the places, so nothing is planned
    // and no generation is tried.
    for (const auto& bar : fs::directory_iterator(root_ / "krv" / "Bars"))
        fs::remove(bar.path());
    const fs::path out = root_ / "out.txt";
    const std::string cmd = "'" + std::string(KRVHOST_PATH) + "' generate --install '" + (root_ / "krv").string() +
                            "' --module '" + std::string(KRV_MODULE_PATH) + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string printed = Read(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << printed;
    EXPECT_NE(printed.find("no magazine place holds a part"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("generating the main program"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(root_ / "krv" / kNcFolder / "MPF0001"));
}

// A job whose status cannot be written (here the current-job file's name is
// taken by a folder, as a full disk would refuse it): plan and generate go
// on and say why, and their exit status says that not all went well.
TEST_F(HostGenerateTest, PlanAndGenerateFailWhenTheJobsStatusCannotBeWritten)
{
    hosttest::ExampleCopy copy("generate_status");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path current = copy.Install() / "State" / "AktuelleJobDatei.TXT";
    fs::remove(current);
    fs::create_directories(current / "taken");
    for (const char* command : {"plan", "generate"}) {
        const fs::path out = copy.Root() / "out.txt";
        const std::string cmd = "'" + std::string(KRVHOST_PATH) + "' " + command + " --install '" +
                                copy.Install().string() + "' Beispielauftrag.job --module '" +
                                std::string(KRV_MODULE_PATH) + "' > '" + out.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        const std::string printed = Read(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command << "\n" << printed;
        EXPECT_NE(printed.find("error 3010"), std::string::npos) << command << "\n" << printed;
        EXPECT_NE(printed.find("place 1: part BGE00001.01 planned"), std::string::npos) << command << "\n" << printed;
    }
    EXPECT_TRUE(fs::exists(copy.Install() / kNcFolder / "MPF0001"));
}

}  // namespace

// Without a PLC link the program plans from where the clamps last stood: the
// PLC's last report that the installation kept, else the set-up's spread of
// the clamps; one line says which, with the positions, and every clamp move
// of the program fetches its clamp there.
TEST_F(HostGenerateTest, TheProgramSaysWhereItAssumesTheClampsAndFetchesThemThere)
{
    hosttest::ExampleCopy copy("generate_assumed_clamps");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path kept = copy.Install() / "State" / "ClampPositions.txt";
    const struct Case {
        const char* what;
        const char* file;  // null: none
        const char* line;
        std::vector<double> standing;
    } cases[] = {
        {"no report kept",
         nullptr,
         "generate: no PLC link: the program assumes the clamps at the set-up's spread positions (no PLC report kept "
         "in State/ClampPositions.txt): 1 450.000, 2 1350.000, 3 2250.000, 4 3150.000, 5 4050.000, 6 4950.000, 7 "
         "5850.000, 8 6750.000\n",
         {450, 1350, 2250, 3150, 4050, 4950, 5850, 6750}},
        {"a kept report",
         "reported 2026-12-29 08:15:00\nclamp 1 300\nclamp 2 1100.25\nclamp 3 2250\nclamp 4 3000\nclamp 5 "
         "3700\nclamp 6 5100\nclamp 7 5900\nclamp 8 7000\n",
         "generate: no PLC link: the program assumes the clamps where the PLC last reported them "
         "(State/ClampPositions.txt, reported 2026-12-29 08:15:00): 1 300.000, 2 1100.250, 3 2250.000, 4 3000.000, 5 "
         "3700.000, 6 5100.000, 7 5900.000, 8 7000.000\n",
         {300, 1100.25, 2250, 3000, 3700, 5100, 5900, 7000}},
        // Each clamp of the example travels 800 mm of the rail: clamp 5 from
        // 3650 to 4450 (and the clamp offset 5 beyond).
        {"a report outside the travel",
         "clamp 1 300\nclamp 2 1100\nclamp 3 2250\nclamp 4 3000\nclamp 5 3500\nclamp 6 5100\nclamp 7 5900\nclamp 8 "
         "7000\n",
         "(State/ClampPositions.txt not used: clamp 5 at X 3500.000 lies outside its travel 3645.000 to 4455.000): 1 "
         "450.000, ",
         {450, 1350, 2250, 3150, 4050, 4950, 5850, 6750}},
        {"a damaged report",
         "reported 2026-12-29 08:15:00\nclamp 1 300\nclamp two 1100\n",
         "generate: no PLC link: the program assumes the clamps at the set-up's spread positions "
         "(State/ClampPositions.txt not used: line 3 (\"clamp two 1100\"): expected \"clamp NUMBER X\"): 1 450.000, ",
         {450, 1350, 2250, 3150, 4050, 4950, 5850, 6750}},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove(kept, ec);
        if (c.file != nullptr)
            std::ofstream(kept, std::ios::binary) << c.file;
        const bool generated = Generate(copy.Install());
        EXPECT_TRUE(generated) << c.what << "\n" << printed_;
        // Paths outside the current folder are printed whole.
        std::string line = c.line;
        const std::string relative = "State/ClampPositions.txt";
        line.replace(line.find(relative), relative.size(), kept.string());
        EXPECT_NE(printed_.find(line), std::string::npos) << c.what << "\n" << printed_;
        // Each move: "G53 G0 D0 X=<where it stands>", "R521=<clamp>", "R520=<to>".
        std::vector<double> at = c.standing;
        std::istringstream lines(Read(copy.Install() / kNcFolder / "MPF0001"));
        double fetch = 0.0;
        int clamp = 0;
        int moves = 0;
        for (std::string line; std::getline(lines, line);) {
            if (const std::size_t x = line.find("G53 G0 D0 X="); x != std::string::npos) {
                fetch = std::stod(line.substr(x + 12));
            } else if (const std::size_t k = line.find("R521="); k != std::string::npos) {
                clamp = std::stoi(line.substr(k + 5));
                ASSERT_TRUE(clamp >= 1 && clamp <= 8) << line;
                EXPECT_NEAR(fetch, at[static_cast<std::size_t>(clamp - 1)], 1e-3) << c.what << ": clamp " << clamp;
            } else if (const std::size_t t = line.find("R520="); t != std::string::npos) {
                at[static_cast<std::size_t>(clamp - 1)] = std::stod(line.substr(t + 5));
                ++moves;
            }
        }
        EXPECT_GT(moves, 0) << c.what;
        // The kept report is only read: generation writes no PLC report.
        if (c.file != nullptr) {
            EXPECT_EQ(Read(kept), c.file) << c.what;
        }
    }
}
