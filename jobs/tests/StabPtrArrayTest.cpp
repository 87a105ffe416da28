// The bar list's lookups by name and index and its order after adding bars.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "jobs/Stab.h"
#include "jobs/StabPtrArray.h"

namespace {

// Only kind and number are set, since the name, the index and the sort order compared in these
// tests come from those two. The caller hands the bar on to Hinzufuegen, after which the list owns
// it.
std::unique_ptr<CStab> Bar(int kind, int number)
{
    auto bar = std::make_unique<CStab>(-1);
    bar->m_nArt = kind;
    bar->m_nNummer = number;
    return bar;
}

// Gives the bars as (kind, number) in the list's stored order, so one comparison with an expected
// vector checks both the order and that no bar is lost or doubled.
std::vector<std::pair<int, int>> Keys(const CStabPtrArray& list)
{
    std::vector<std::pair<int, int>> keys;
    for (const auto& bar : list.m_Staebe)
        keys.emplace_back(bar->m_nArt, bar->m_nNummer);
    return keys;
}

TEST(StabPtrArrayTest, NameFindsExactlyTheBarThatGivesIt)
{
    CStabPtrArray list;
    // Number 7 exists in both kinds, so the letter in the name has to decide. The bar of kind 3 is
    // the one without a name.
    for (auto [kind, number] : {std::pair{1, 7}, {2, 7}, {1, 123456}, {3, 4}, {1, 0}})
        list.Hinzufuegen(Bar(kind, number));
    struct Case {
        const char* name;
        int kind;  // 0: no bar
        int number;
    };
    // A name matches only in the exact spelling GetStabName writes. Reading "0007", "000007" or
    // "+0007" as 7 is not enough, and 99999999999 does not fit an int.
    const Case cases[] = {
        {"Stab_S00007", 1, 7}, {"Stab_E00007", 2, 7},  {"Stab_S123456", 1, 123456}, {"Stab_S00000", 1, 0},
        {"Stab_S0007", 0, 0},  {"Stab_S000007", 0, 0}, {"Stab_S0123456", 0, 0},     {"stab_S00007", 0, 0},
        {"Stab_X00007", 0, 0}, {"Stab_S+0007", 0, 0},  {"Stab_S 0007", 0, 0},       {"Stab_S00007 ", 0, 0},
        {"Stab_S-0007", 0, 0}, {"Stab_E00008", 0, 0},  {"Stab_S99999999999", 0, 0}, {"Stab_S", 0, 0},
    };
    for (const Case& c : cases) {
        const CStab* bar = list.StabFromName(c.name);
        if (c.kind == 0) {
            EXPECT_EQ(bar, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(bar, nullptr) << c.name;
        EXPECT_EQ(bar->m_nArt, c.kind) << c.name;
        EXPECT_EQ(bar->m_nNummer, c.number) << c.name;
        EXPECT_EQ(bar->GetStabName(), c.name);
    }
    // The empty name is the name of a bar of neither kind.
    ASSERT_NE(list.StabFromName(""), nullptr);
    EXPECT_EQ(list.StabFromName("")->m_nArt, 3);
}

TEST(StabPtrArrayTest, EveryBarIsFoundByItsOwnNameAndIndex)
{
    // Numbers around the five-digit padding and a bar of negative number,
    // which has no name.
    CStabPtrArray list;
    // Kind 2 goes in before kind 1 for each number, so the list has to sort the bars itself.
    for (int number : {0, 9, 10, 99999, 100000, 2147483})
        for (int kind : {2, 1})
            list.Hinzufuegen(Bar(kind, number));
    list.Hinzufuegen(Bar(1, -3));
    for (const auto& bar : list.m_Staebe) {
        const std::string name = bar->GetStabName();
        // The nameless bar is compared with whatever the empty name finds; the check after the
        // loop then pins that to the bar numbered -3.
        EXPECT_EQ(list.StabFromName(name), name.empty() ? list.StabFromName("") : bar.get()) << name;
        if (bar->m_nNummer >= 0) {
            EXPECT_EQ(list.StabFromIndex(bar->GetIndex()), bar.get()) << name;
        }
    }
    EXPECT_EQ(list.StabFromName("")->m_nNummer, -3);
    // 13 is kind 3 with number 1, and no bar of kind 3 was added.
    EXPECT_EQ(list.StabFromIndex(13), nullptr);
}

TEST(StabPtrArrayTest, AddingKeepsTheOrderOfKindAndNumber)
{
    struct Case {
        std::vector<std::pair<int, int>> added;
        std::vector<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {{{1, 3}, {1, 1}, {1, 2}}, {{1, 1}, {1, 2}, {1, 3}}},
        {{{2, 1}, {1, 5}, {2, 0}, {1, 4}}, {{1, 4}, {1, 5}, {2, 0}, {2, 1}}},
        {{{1, 1}, {1, 2}, {1, 3}}, {{1, 1}, {1, 2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        CStabPtrArray list;
        for (auto [kind, number] : c.added)
            list.Hinzufuegen(Bar(kind, number));
        EXPECT_EQ(Keys(list), c.expected);
    }
    // Bars that sort equal stay in the order they were added in.
    CStabPtrArray list;
    // The returned pointer refers to the bar inside the list, so identity can tell two bars with
    // equal keys apart. The sorted result is (1,2), (1,2), (1,9).
    CStab* first = list.Hinzufuegen(Bar(1, 2));
    list.Hinzufuegen(Bar(1, 9));
    CStab* second = list.Hinzufuegen(Bar(1, 2));
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(0), first);
    EXPECT_EQ(list.GetAt(1), second);
    // Of bars that sort equal, the lookups find the one added first.
    EXPECT_EQ(list.StabFromIndex(21), first);
    EXPECT_EQ(list.StabFromName("Stab_S00002"), first);
}

TEST(StabPtrArrayTest, BarsAddedInAnyOrderAreFoundAndKeptInOrder)
{
    // Numbers added in a scrambled order, of both kinds and of neither.
    CStabPtrArray list;
    std::vector<std::pair<int, int>> expected;
    for (int kind : {3, 1, 2})
        for (int i = 0; i < 200; ++i) {
            // 73 and 200 share no factor, so i from 0 to 199 gives each number exactly once: 0,
            // 73, 146, 19 and so on.
            const int number = (i * 73) % 200;
            list.Hinzufuegen(Bar(kind, number));
            expected.emplace_back(kind, number);
        }
    // Pairs compare by kind first and number second, which is the order the list has to keep.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Keys(list), expected);
    for (int kind : {1, 2, 3})
        for (int number = 0; number < 200; ++number) {
            const CStab* bar = list.StabFromIndex(kind + 10 * number);
            ASSERT_NE(bar, nullptr) << kind << " " << number;
            EXPECT_EQ(bar->m_nArt, kind);
            EXPECT_EQ(bar->m_nNummer, number);
        }
    // In turn: kind 1 with number 200, one past the last; kind 4; kind 0 with number 5; and kind 1
    // with number -1.
    for (int index : {200 * 10 + 1, 4, 10 * 5, -9})
        EXPECT_EQ(list.StabFromIndex(index), nullptr) << index;
}

}  // namespace
