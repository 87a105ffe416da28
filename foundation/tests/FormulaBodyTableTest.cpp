// The table an interpreter finds its known formulas in: every key finds its
// own body, whatever its length and wherever two keys differ, and a full table
// starts again empty.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/FormulaBodyTable.h"
#include "foundation/FormulaCache.h"

namespace {

using krv::formula::CompiledBody;
using krv::formula::CompiledPrefix;
using krv::formula::FormulaBodyTable;

std::shared_ptr<const CompiledBody> Compiled(const std::string& body)
{
    static const std::shared_ptr<const CompiledPrefix> prefix = CompiledPrefix::Compile("a = 2\n");
    return CompiledBody::Compile(*prefix, body);
}

TEST(FormulaBodyTableTest, KeysThatDifferInOneByteFindTheirOwnBodies)
{
    // Lengths around the hash's eight- and sixteen-byte steps, each key
    // differing from the others of its length in one byte only.
    FormulaBodyTable table;
    std::vector<std::string> keys;
    std::vector<const CompiledBody*> bodies;
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; at += 3) {
            std::string key(length, '1');
            key[at] = '7';
            keys.push_back(key);
        }
        if (length == 0)
            keys.emplace_back();
    }
    keys.push_back(std::string(40, '1'));
    for (const std::string& key : keys) {
        std::shared_ptr<const CompiledBody> body = Compiled("Result.dWert = a + 1" + key);
        bodies.push_back(body.get());
        const std::string_view text = std::string_view(body->text).substr(body->text.size() - key.size());
        EXPECT_EQ(table.Insert(text, std::move(body), 100000).body, bodies.back());
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(table.Find(keys[i]).body, bodies[i]) << '"' << keys[i] << '"';
    EXPECT_EQ(table.Find("2").body, nullptr);
    EXPECT_EQ(table.Find(std::string(41, '1')).body, nullptr);
}

TEST(FormulaBodyTableTest, NumericProgramComesWithItsBodyAndAFullTableStartsAgain)
{
    FormulaBodyTable table;
    std::shared_ptr<const CompiledBody> numeric = Compiled("Result.dWert = a * 3");
    std::shared_ptr<const CompiledBody> text = Compiled("Result.dWert = \"x\" & a");
    ASSERT_TRUE(numeric->numeric.has_value());
    ASSERT_FALSE(text->numeric.has_value());
    table.Insert("n", numeric, 2);
    table.Insert("t", text, 2);
    const krv::formula::FoundBody n = table.Find("n");
    ASSERT_EQ(n.body, numeric.get());
    ASSERT_EQ(n.codeSize, numeric->numeric->code.size());
    for (std::size_t i = 0; i < n.codeSize; ++i) {
        EXPECT_EQ(n.code[i].op, numeric->numeric->code[i].op);
        EXPECT_EQ(n.code[i].a, numeric->numeric->code[i].a);
        EXPECT_EQ(n.code[i].k, numeric->numeric->code[i].k);
    }
    EXPECT_EQ(table.Find("t").code, nullptr);
    // A third entry past the bound: the table holds it alone.
    std::shared_ptr<const CompiledBody> third = Compiled("Result.dWert = a");
    EXPECT_EQ(table.Insert("3", third, 2).body, third.get());
    EXPECT_EQ(table.Find("n").body, nullptr);
    EXPECT_EQ(table.Find("3").body, third.get());
}

}  // namespace
