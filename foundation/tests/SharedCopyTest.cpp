// Copies that share a record until one of them writes it: a write reaches
// neither the source nor another copy, on one thread or several.

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/SharedCopy.h"

namespace {

using Table = std::vector<std::string>;
using krv::SharedCopy;

TEST(SharedCopy, AWriteReachesNoOtherCopy)
{
    const struct {
        const char* what;
        std::function<SharedCopy<Table>(const SharedCopy<Table>&)> copy;
    } cases[] = {
        {"constructed", [](const SharedCopy<Table>& s) { return SharedCopy<Table>(s); }},
        {"assigned",
         [](const SharedCopy<Table>& s) {
             SharedCopy<Table> c(Table{"other"});
             c = s;
             return c;
         }},
        {"copy of a copy",
         [](const SharedCopy<Table>& s) {
             const SharedCopy<Table> first(s);
             return SharedCopy<Table>(first);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SharedCopy<Table> source(Table{"a", "b"});
        SharedCopy<Table> copy = c.copy(source);
        const SharedCopy<Table> third = c.copy(source);
        EXPECT_TRUE(copy.SharesWith(source));
        EXPECT_EQ(&copy.Read(), &source.Read());  // one record until a write

        copy.Write()[0] = "changed";
        EXPECT_FALSE(copy.SharesWith(source));
        EXPECT_EQ(copy->at(0), "changed");
        EXPECT_EQ(source->at(0), "a");
        EXPECT_EQ(third->at(0), "a");
        EXPECT_TRUE(third.SharesWith(source));

        // The source's own write, and assigning a value, leave the others.
        source.Write().push_back("c");
        source = Table{"new"};
        EXPECT_EQ(third.size(), 2u);
        EXPECT_EQ(copy.size(), 2u);
        EXPECT_EQ(source.size(), 1u);
    }
}

TEST(SharedCopy, ASoleHolderWritesInPlaceAndAnEmptyOneHoldsNothing)
{
    SharedCopy<Table> value(Table{"x"});
    const Table* record = &value.Read();
    value.Write().push_back("y");
    EXPECT_EQ(&value.Read(), record);
    {
        const SharedCopy<Table> copy(value);
        value.Write();
        EXPECT_NE(&value.Read(), record);  // the copy keeps the old record
        EXPECT_EQ(&copy.Read(), record);
    }

    SharedCopy<Table> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(empty.SharesWith(SharedCopy<Table>()));
    empty.Write().push_back("z");
    EXPECT_EQ(empty.size(), 1u);
    empty.clear();
    EXPECT_TRUE(empty.empty());
}

TEST(SharedCopy, ShareIfSameTakesTheOtherRecordOnlyForAnEqualValue)
{
    const SharedCopy<Table> known(Table{"p", "q"});
    const auto same = [](const Table& a, const Table& b) { return a == b; };
    SharedCopy<Table> holder(Table{"old"});
    EXPECT_FALSE(holder.ShareIfSame(known, Table{"p"}, same));
    EXPECT_EQ(holder->at(0), "old");
    EXPECT_FALSE(holder.ShareIfSame(SharedCopy<Table>(), Table{}, same));
    EXPECT_TRUE(holder.ShareIfSame(known, Table{"p", "q"}, same));
    EXPECT_TRUE(holder.SharesWith(known));
    holder.Write()[1] = "r";
    EXPECT_EQ(known->at(1), "q");
}

// A recent record that matches is shared and nothing is built; with none
// matching the built value is taken and shared by the next match.
TEST(SharedCopy, RecentSharesBuildOnlyWhenNoRecentRecordMatches)
{
    krv::RecentShares<Table, 2> recent;
    int built = 0;
    const auto make = [&] {
        ++built;
        return Table{"p", "q"};
    };
    const auto isPQ = [](const Table& t) { return t == Table{"p", "q"}; };
    SharedCopy<Table> first(Table{"old"});
    recent.TakeMatching(first, isPQ, make);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(first.Read(), (Table{"p", "q"}));
    SharedCopy<Table> second;
    recent.TakeMatching(second, isPQ, make);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(second.SharesWith(first));
    SharedCopy<Table> other;
    recent.TakeMatching(
        other, [](const Table& t) { return t.empty(); }, [] { return Table{"x"}; });
    EXPECT_FALSE(other.SharesWith(first));
    EXPECT_EQ(other->at(0), "x");
}

// A record equal to a recent one is swapped for it; an unequal one is kept
// and offered to the next; a write after sharing reaches no other holder.
TEST(SharedCopy, RecentSharesShareAnEqualRecordAndOfferAnOther)
{
    krv::RecentShares<Table, 2> recent;
    const auto same = [](const Table& a, const Table& b) { return a == b; };
    SharedCopy<Table> a(Table{"p"}), b(Table{"p"}), c(Table{"q"});
    recent.Share(a, same);
    recent.Share(b, same);
    recent.Share(c, same);
    EXPECT_TRUE(b.SharesWith(a));
    EXPECT_FALSE(c.SharesWith(a));
    EXPECT_EQ(c->at(0), "q");
    b.Write().push_back("r");
    EXPECT_EQ(a.Read(), Table{"p"});
    EXPECT_EQ(b.Read(), (Table{"p", "r"}));
}

// Copies on several threads: each writes its own while others read the
// shared record; the source and the readers see the record unchanged.
TEST(SharedCopy, CopiesOnSeveralThreads)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 500;
    const SharedCopy<std::map<int, int>> source(std::map<int, int>{{1, 10}, {2, 20}});
    std::vector<SharedCopy<std::map<int, int>>> copies(kThreads, source);
    std::vector<int> wrongReads(kThreads, 0);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                auto& mine = copies[static_cast<std::size_t>(t)];
                for (int r = 0; r < kRounds; ++r) {
                    if (t % 2 == 0) {
                        SharedCopy<std::map<int, int>> again(source);  // copies made and dropped meanwhile
                        mine.Write()[1] = t * 1000 + r;
                    } else if (mine->at(1) != 10 || source->at(2) != 20) {
                        ++wrongReads[static_cast<std::size_t>(t)];
                    }
                }
            });
    }
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(wrongReads[static_cast<std::size_t>(t)], 0);
        const auto& c = copies[static_cast<std::size_t>(t)];
        EXPECT_EQ(c->at(1), t % 2 == 0 ? t * 1000 + kRounds - 1 : 10);
        EXPECT_EQ(c.SharesWith(source), t % 2 == 1);
    }
    EXPECT_EQ(source->at(1), 10);
}

}  // namespace
