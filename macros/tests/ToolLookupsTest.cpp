#include <cstddef>

#include <gtest/gtest.h>

#include "machine/ToolData.h"
#include "macros/ToolLookups.h"

namespace {

// The records a search read, by place: the place of a candidate may differ
// in its pass number and machine key and still name the same tool.
TEST(FindKnownToolTest, FindsTheToolOfStockPlaceAndIdentWhereverTheSearchStarts)
{
    CToolData a, b, c, d;
    const KnownToolRecords known = {
        {CToolPlace(5, 0, 8, 0, 1), &a},
        {CToolPlace(6, 0, 8, 0, 1), &b},
        {CToolPlace(6, 1, 8, 0, 1), &c},
        {CToolPlace(6, 1, 8, 3, 1), &d},
    };
    CToolPlace otherPass(6, 1, 8, 0, 1);
    otherPass.m_nZusatz = 2;
    struct Fall {
        CToolPlace place;
        std::size_t next;
        const CToolData* record;
        std::size_t nextAfter;
    };
    const Fall faelle[] = {
        {CToolPlace(5, 0, 8, 0, 1), 0, &a, 1},  // in order
        {CToolPlace(6, 0, 8, 0, 1), 1, &b, 2},
        {CToolPlace(5, 0, 8, 0, 1), 3, &a, 1},  // behind the start
        {CToolPlace(6, 1, 8, 0, 1), 0, &c, 3},  // same place number in another stock
        {CToolPlace(6, 1, 8, 3, 1), 2, &d, 4},  // the ident decides
        {otherPass, 2, &c, 3},
        {CToolPlace(6, 1, 9, 0, 1), 2, &c, 3},  // machine key not compared
        {CToolPlace(6, 0, 8, 0, 1), 9, &b, 2},  // start past the end
        {CToolPlace(7, 0, 8, 0, 1), 1, nullptr, 1},
    };
    for (const Fall& f : faelle) {
        std::size_t next = f.next;
        EXPECT_EQ(FindKnownTool(known, f.place, next), f.record) << f.place.m_nPlatzNr << " from " << f.next;
        EXPECT_EQ(next, f.nextAfter) << f.place.m_nPlatzNr << " from " << f.next;
    }
}

}  // namespace
