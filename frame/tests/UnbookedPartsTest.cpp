/*
 * Checks the record of unbooked parts on a temporary folder, and the list of booking failures held
 * in memory. AddUnbookedParts adds parts to the text file as lines of tab-separated fields, and
 * ReadUnbookedParts turns those lines back into structures. The tests follow parts through both
 * calls, then feed the reader bad lines and the writer a path it cannot use.
 */
#include "frame/UnbookedParts.h"

#include <gtest/gtest.h>

#include "platform/tests/TempFolder.h"
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class UnbookedPartsTest : public krvtest::TempFolderTest {
protected:
    UnbookedPartsTest() : TempFolderTest("krv_unbooked_") {}
};

TEST_F(UnbookedPartsTest, TheRecordKeepsEveryPartAcrossBookingsAndReadsBackAsWritten)
{
    const fs::path record = krv::UnbookedPartsFile(dir_);
    EXPECT_EQ(record, dir_ / "UnbookedParts.txt");
    EXPECT_TRUE(krv::ReadUnbookedParts(record).empty());  // none yet

    const krv::UnbookedPart first{"BGE00001.01", "2026-12-29 06:10:00", "/site/Jobs/BGE00001.01.xml",
                                  "No space left on device"};
    // A reason with a tab or a line end stays on its line.
    const krv::UnbookedPart second{"BGE00003.02", "2026-12-29 14:00:01", "/site/State/ST_Mueller",
                                   "Permission\tdenied\n"};
    ASSERT_TRUE(krv::AddUnbookedParts(record, {first}));
    // The part already recorded is added again and kept, which gives three entries. Only
    // UnbookedPartNames names each part once.
    ASSERT_TRUE(krv::AddUnbookedParts(record, {second, first}));
    const std::vector<krv::UnbookedPart> parts = krv::ReadUnbookedParts(record);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].part, "BGE00001.01");
    EXPECT_EQ(parts[0].file, fs::path("/site/Jobs/BGE00001.01.xml"));
    EXPECT_EQ(parts[0].reason, "No space left on device");
    EXPECT_EQ(parts[1].part, "BGE00003.02");
    EXPECT_EQ(parts[1].when, "2026-12-29 14:00:01");
    // The tab and the line end each became one blank, hence the blank at the end.
    EXPECT_EQ(parts[1].reason, "Permission denied ");
    EXPECT_EQ(krv::UnbookedPartNames(parts), "BGE00001.01, BGE00003.02");
    // The file tells whoever opens it what to do.
    std::ifstream in(record);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("# ", 0), 0u);
}

TEST_F(UnbookedPartsTest, MalformedLinesAreSkippedAndAnUnwritableRecordSaysWhy)
{
    const fs::path record = krv::UnbookedPartsFile(dir_);
    // Only BGE2 has exactly four fields and a part name. The others have two fields, five, or an
    // empty name.
    std::ofstream(record) << "# comment\n\nBGE1\tonly two\nBGE2\tt\tf\tr\n\tt\tf\tr\nBGE3\ta\tb\tc\td\n";
    const std::vector<krv::UnbookedPart> parts = krv::ReadUnbookedParts(record);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].part, "BGE2");

    std::string error;
    // The missing folder is not created, and the message carries the path and the system's reason.
    EXPECT_FALSE(krv::AddUnbookedParts(dir_ / "missing" / "UnbookedParts.txt", {parts[0]}, &error));
    EXPECT_EQ(error,
              "cannot write " + (dir_ / "missing" / "UnbookedParts.txt").string() + ": No such file or directory");
}

TEST(BookingFailures, AreKeptInOrderForTheProcess)
{
    // The list lasts as long as the process and may already hold entries, so positions are counted
    // from here.
    const std::size_t before = krv::BookingFailures().size();
    krv::NoteBookingFailure({{{"BGE1", "t", "f", "r"}}, "/site/State/UnbookedParts.txt", ""});
    krv::NoteBookingFailure({{{"BGE2", "t", "f", "r"}}, "", "cannot write x: No space left on device"});
    const std::vector<krv::BookingFailure> all = krv::BookingFailures();
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before].parts[0].part, "BGE1");
    EXPECT_EQ(all[before + 1].recordError, "cannot write x: No space left on device");
}

}  // namespace
