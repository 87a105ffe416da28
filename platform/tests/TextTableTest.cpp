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

TEST_F(TextTableTest, AFileThatCannotBeReadLeavesTheTableEmpty)
{
    krv::TextTable table = Read("1\tone\n");
    EXPECT_FALSE(table.Load(dir_ / "missing.txt"));
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_FALSE(table.Find(1).has_value());
    EXPECT_FALSE(table.Load(dir_));  // a folder is no string table
}

}  // namespace
