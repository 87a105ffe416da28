/*
 * Checks NC programs as whole files on disk, and the header and table-move steps on files in
 * memory. Tests that touch the disk work in a folder of their own, which the fixture creates and
 * removes, and compare the result with stored golden files. BuildChannels supplies a small valid
 * pair of clamp and machining channels; the failure cases start from it and spoil one thing, or
 * leave the channels bare. A refused main program must name its cause and leave the file already
 * on disk unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "ncgen/NcProgramFiles.h"
#include "ncgen/VirtualNcChannel.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps CR LF as written, which matters because line ends are part of what is
    // compared. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Golden(const char* name)
{
    return ReadBytes(fs::path(KRV_SOURCE_DIR) / "ncgen/tests/golden" / name);
}

class NcFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests of this fixture do not share a folder.
        dir =
            fs::temp_directory_path() / ("krv_nc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; a folder that does not
        // exist is no error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

NcHeaderValues Header()
{
    // The time is fixed because the header is compared with a golden file. The tm fields have
    // their own bases: tm_mon counts from 0, so 2 is the third month, and tm_year counts from
    // 1900.
    NcHeaderValues h;
    h.productName = "KRV";
    h.productVersion = "1.2.3.4";
    h.machineTypeName = "KRV 4000";
    h.time.tm_mday = 5;
    h.time.tm_mon = 2;
    h.time.tm_year = 114;
    h.time.tm_hour = 7;
    h.time.tm_min = 8;
    h.time.tm_sec = 9;
    h.zSicherheitAbsolut = 300.0;
    h.offsetSicherheitsebene = 50.0;
    h.aufspannungMaxKollZ = 100.0;
    h.maxNiederhalterZ = 120.0;
    return h;
}

// Clamp channel: table down, close clamp 3, empty; machining channel: spindle
// speed, comment, sync point.
void BuildChannels(CArrayVirtualNcChannel& channels)
{
    // WriteMainProgram refuses channels that have no work group, so every channel gets one before
    // elements are added to group 0.
    for (int c = 0; c < channels.GetSize(); ++c)
        channels.Get(c)->SetWorkGroupCount(1);
    CElementSpanntisch_Krv table;
    table.m_nAuftrag = 0;
    CElementSpanneinheit_Krv clamp;
    clamp.m_nAuftrag = 10;
    // Clamps are counted from 0 here, so index 2 is clamp 3.
    clamp.m_Daten.push_back(CDatenSpanneinheit{2, 500.0});
    // Fills the clamp channel up to three entries. The machining channel also has three, and the
    // main program is refused when the two lengths differ.
    CElementLeereintrag_Krv empty;
    // A failing ASSERT leaves only this function, not the test that called it. It also needs a
    // void return type, which is why the channels are filled through a parameter.
    ASSERT_TRUE(channels.Get(1)->AddElement(table, nullptr, 0));
    ASSERT_TRUE(channels.Get(1)->AddElement(clamp, nullptr, 0));
    ASSERT_TRUE(channels.Get(1)->AddElement(empty, nullptr, 0));

    CElementSpindeldrehzahl_Krv speed;
    speed.m_dDrehzahl = 12000.9;
    CElementComment comment("{ clamps done }");
    CElementSyncPunkt_Krv sync;
    ASSERT_TRUE(channels.Get(3)->AddElement(speed, nullptr, 0));
    ASSERT_TRUE(channels.Get(3)->AddElement(comment, nullptr, 0));
    ASSERT_TRUE(channels.Get(3)->AddElement(sync, nullptr, 0));
}

}  // namespace

TEST_F(NcFolder, SetupProgramsMatchGoldenFiles)
{
    ASSERT_TRUE(CreateFindViceProgram(dir.string(), 250.5));
    EXPECT_EQ(ReadBytes(dir / "MPF0004"), Golden("MPF0004_findvice"));
    // Both set-up programs use the name MPF0004, so this one replaces the first, and one file is
    // left at the end.
    ASSERT_TRUE(CreateReferenceProgram(dir.string()));
    EXPECT_EQ(ReadBytes(dir / "MPF0004"), Golden("MPF0004_reference"));
    // Only the program is left in the folder, no temporary file.
    int files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(NcFolder, SetupProgramInMissingFolderIsError3001)
{
    fs::path missing = dir / "missing";
    for (const krv::Outcome& failure :
         {CreateFindViceProgram(missing.string(), 1.0), CreateReferenceProgram(missing.string())}) {
        ASSERT_FALSE(failure.ok());
        EXPECT_EQ(failure.number(), 3001);
        EXPECT_EQ(failure.error().m_nGruppe, 1);
        EXPECT_EQ(failure.error().m_strText1, (missing / "MPF0004").string());
        // The system's reason stands beside the file.
        EXPECT_EQ(failure.error().m_strText2.rfind("not written: ", 0), 0u) << failure.error().m_strText2;
        EXPECT_EQ(failure.told(), krv::Outcome::Told::AsRecord);
    }
    // The failed write must not create the folder either.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(NcFolder, MainProgramFromHandBuiltChannelsMatchesGoldenFile)
{
    CArrayVirtualNcChannel channels;
    BuildChannels(channels);
    // No machine is passed, which works because the elements from BuildChannels can write their
    // blocks without one.
    ASSERT_TRUE(WriteMainProgram(dir / "MPF0001", channels, nullptr, Header(), 1234.5678));
    EXPECT_EQ(ReadBytes(dir / "MPF0001"), Golden("MPF0001_handbuilt"));
}

TEST_F(NcFolder, FailedMainProgramKeepsThePreviousFile)
{
    fs::path path = dir / "MPF0001";
    {
        // The stream is a temporary that closes at the end of this statement, so the old bytes are
        // on disk before the first case runs.
        std::ofstream(path, std::ios::binary) << "old";
    }
    CElementLeereintrag_Krv empty;
    // Each program that cannot be made carries its cause, not the file's
    // number: what does not match or which element failed.
    struct Case {
        const char* what;
        std::function<void(CArrayVirtualNcChannel&)> build;
        krv::ErrorNumber number;
        const char* words;
    };
    const std::vector<Case> cases = {
        {"different lengths of the clamp and machining channels",
         [&empty](CArrayVirtualNcChannel& channels) {
             BuildChannels(channels);
             // A fourth machining entry against three clamp entries gives the mismatch that the
             // message counts.
             channels.Get(3)->AddElement(empty, nullptr, 0);
         },
         krv::kErrMainProgramChannels, "3 clamp elements, 4 machining elements"},
        {"channels without work group 0", [](CArrayVirtualNcChannel&) {}, krv::kErrMainProgramChannels,
         "no clamp work group"},
        {"a clamp element that cannot write its blocks (positioning needs a machine)",
         [&empty](CArrayVirtualNcChannel& channels) {
             BuildChannels(channels);
             CElementSpanneinheit_Krv position;
             // Order 1 needs a machine, and WriteMainProgram gets a null one below, so this
             // element fails while the three before it succeed.
             position.m_nAuftrag = 1;
             position.m_Daten.push_back(CDatenSpanneinheit{0, 10.0});
             channels.Get(1)->AddElement(position, nullptr, 0);
             // Brings both channels to four entries. Otherwise the length check would refuse the
             // program first, and the failing element would never be reported.
             channels.Get(3)->AddElement(empty, nullptr, 0);
         },
         krv::kErrMainProgramElement, "clamp element 4 of 4"},
        {"a machining entry without the machine's tool data",
         [&empty](CArrayVirtualNcChannel& channels) {
             BuildChannels(channels);
             // Keeps the lengths equal here too, this time on the clamp side, so that the
             // machining entry is what fails.
             channels.Get(1)->AddElement(empty, nullptr, 0);
             channels.Get(3)->AddElement(CElementBasisEintrag_Krv(), nullptr, 0);
         },
         krv::kErrMainProgramElement, "machining element 4 of 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New channels for each case, because build adds elements and would otherwise pile them
        // onto those of the case before.
        CArrayVirtualNcChannel channels;
        c.build(channels);
        const krv::Outcome written = WriteMainProgram(path, channels, nullptr, Header(), 0.0);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.number(), c.number);
        // The group is looked up in the error table by number, so the test follows the table
        // rather than repeating its value.
        EXPECT_EQ(written.error().m_nGruppe, krv::FindError(c.number)->kind);
        EXPECT_EQ(written.error().m_strText1, c.words);
        EXPECT_EQ(ReadBytes(path), "old");
    }

    // A program that cannot be saved: number 3001 with the path and the
    // system's reason beside it.
    CArrayVirtualNcChannel complete;
    // These channels are complete, so the missing folder is the only thing left that can fail.
    BuildChannels(complete);
    const fs::path nowhere = dir / "missing" / "MPF0001";
    const krv::Outcome unsaved = WriteMainProgram(nowhere, complete, nullptr, Header(), 0.0);
    ASSERT_FALSE(unsaved.ok());
    EXPECT_EQ(unsaved.number(), krv::kErrFileAccess);
    EXPECT_EQ(unsaved.error().m_nGruppe, 1);
    EXPECT_EQ(unsaved.error().m_strText1, nowhere.string());
    EXPECT_EQ(unsaved.error().m_strText2.rfind("not written: ", 0), 0u) << unsaved.error().m_strText2;
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

TEST(NcHeader, HoldDownHeightFallsBackAndIsLimited)
{
    // R501 is the hold-down height, limited to maxKoll, plus offset plus 35. The first case gives
    // min(120, 100) + 50 + 35 = 185. Without a hold-down height the safety height takes its place:
    // 60 + 50 + 35 = 145. The last two show that a tiny height still counts as given, and that the
    // sum is rounded to three decimals: 35.0004 becomes 35.000 and 35.0006 becomes 35.001.
    struct Case {
        std::optional<double> holdDown;
        double zSafety, maxKoll, offset;
        const char* r501;
    } cases[] = {
        {120.0, 300.0, 100.0, 50.0, "N28 R501=185.000\t\r\n"},        // limited to the clamp maximum
        {80.0, 300.0, 100.0, 50.0, "N28 R501=165.000\t\r\n"},         // hold-down height
        {std::nullopt, 60.0, 100.0, 50.0, "N28 R501=145.000\t\r\n"},  // safety height
        {0.0004, 300.0, 100.0, 0.0, "N28 R501=35.000\t\r\n"},
        {0.0006, 300.0, 100.0, 0.0, "N28 R501=35.001\t\r\n"},
    };
    for (const Case& c : cases) {
        NcHeaderValues h = Header();
        h.maxNiederhalterZ = c.holdDown;
        h.zSicherheitAbsolut = c.zSafety;
        h.aufspannungMaxKollZ = c.maxKoll;
        h.offsetSicherheitsebene = c.offset;
        CNcFile file;
        int32_t n = 0;
        WriteHeader(file, n, h);
        // The header begins at N2 and its last number is 28, the block that carries R501.
        EXPECT_EQ(n, 28);
        EXPECT_NE(file.Bytes().find(c.r501), std::string::npos) << c.r501;
        // The header ends with its blank TAB line.
        EXPECT_EQ(file.Bytes().substr(file.Bytes().size() - 3), "\t\r\n");
    }
}

// A table move to the first position that the next block takes back is left
// out, and the blocks behind it are numbered on without a gap; any block
// between the two keeps both.
TEST(NcMainProgram, ATableMoveUndoneByTheNextBlockIsLeftOut)
{
    // The $M92 goes and the $M93 stays, taking over its number. Each removal lowers the later
    // numbers by 2, so after two of them N10 becomes N6. An empty line is no block: it does not
    // separate the pair and is itself kept. $M93 followed by $M92 is not such a pair, and a final
    // $M92 has no block behind it to undo it.
    struct Case {
        const char* what;
        const char* written;
        const char* expected;
    } cases[] = {
        {"undone at once", "N10 G00 Z=400.000\t\r\nN12 $M92 \t\r\nN14 $M93 \t\r\nN16 G00 X=1.000\t\r\n",
         "N10 G00 Z=400.000\t\r\nN12 $M93 \t\r\nN14 G00 X=1.000\t\r\n"},
        {"an empty line between", "N12 $M92 \t\r\n\t\r\nN14 $M93\t\r\nN16 $M69\t\r\n",
         "\t\r\nN12 $M93\t\r\nN14 $M69\t\r\n"},
        {"twice", "N2 $M92 \t\r\nN4 $M93 \t\r\nN6 $M92 \t\r\nN8 $M93 \t\r\nN10 $M05\t\r\n",
         "N2 $M93 \t\r\nN4 $M93 \t\r\nN6 $M05\t\r\n"},
        {"a move between", "N12 $M92 \t\r\nN14 G00 Z=400.000\t\r\nN16 $M93 \t\r\n",
         "N12 $M92 \t\r\nN14 G00 Z=400.000\t\r\nN16 $M93 \t\r\n"},
        {"the other way round", "N12 $M93 \t\r\nN14 $M92 \t\r\nN16 S100 $M03\t\r\n",
         "N12 $M93 \t\r\nN14 $M92 \t\r\nN16 S100 $M03\t\r\n"},
        {"last block", "N12 $M92 \t\r\n", "N12 $M92 \t\r\n"},
    };
    for (const Case& c : cases) {
        CNcFile file;
        file.Assign(c.written);
        // Works in place on the finished text, so the numbers are corrected in the lines
        // themselves.
        DropUndoneTableMoves(file);
        EXPECT_EQ(std::string(file.Bytes()), c.expected) << c.what;
    }
}
