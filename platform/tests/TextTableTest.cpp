#include "platform/TextTable.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/tests/TempFolder.h"

namespace {

class TextTableTest : public krvtest::TempFolderTest {
protected:
    TextTableTest() : TempFolderTest("krv_texttable_") {}

    krv::TextTable Read(const std::string& bytes)
    {
        {
            std::ofstream out(dir_ / "strings.txt", std::ios::binary);
            out << bytes;
        }
        krv::TextTable table;
        EXPECT_TRUE(table.Load(dir_ / "strings.txt"));
        return table;
    }
};

// Line ends of either kind, a last line without one, texts converted to
// Windows-1252 only as they are asked for, numbers out of order.
TEST_F(TextTableTest, FindsEachNumbersLastTextWhateverTheLineEnds)
{
    const krv::TextTable table = Read("20\tzwanzig\r\n# 5\tcomment\r\n5\tf\xC3\xBCnf\\nzwei\n20\tlater\r\n"
                                      "00000000009\tnine\n7\tend");
    EXPECT_EQ(table.Numbers(), (std::vector<unsigned>{5, 7, 9, 20}));
    EXPECT_EQ(table.Find(9), std::optional<std::string>("nine"));
    EXPECT_EQ(table.Find(5), std::optional<std::string>("f\xFCnf\nzwei"));
    EXPECT_EQ(table.Find(7), std::optional<std::string>("end"));
    EXPECT_EQ(table.Find(20), std::optional<std::string>("later"));
    EXPECT_FALSE(table.Find(6).has_value());
    EXPECT_FALSE(table.Find(21).has_value());
}

// A line counts when one digit or more and nothing else come before its
// first tab; all other lines are skipped.
TEST_F(TextTableTest, OnlyLinesWithDigitsBeforeTheirFirstTabCount)
{
    const krv::TextTable table = Read("12a\tx\n\tx\n123\n1 2\tx\n 5\tx\n6 \tx\n3\t\n4\t\ty\t\n8\t9\tz\n");
    EXPECT_EQ(table.Numbers(), (std::vector<unsigned>{3, 4, 8}));
    EXPECT_EQ(table.Find(3), std::optional<std::string>(""));
    EXPECT_EQ(table.Find(4), std::optional<std::string>("\ty\t"));
    EXPECT_EQ(table.Find(8), std::optional<std::string>("9\tz"));
}

TEST_F(TextTableTest, AFileThatCannotBeReadLeavesTheTableEmpty)
{
    krv::TextTable table = Read("1\tone\n");
    EXPECT_FALSE(table.Load(dir_ / "missing.txt"));
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_FALSE(table.Find(1).has_value());
    EXPECT_FALSE(table.Load(dir_));  // a folder is no string table
}

}  // namespace
