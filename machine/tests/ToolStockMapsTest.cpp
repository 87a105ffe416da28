#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "machine/ToolStockMaps.h"

namespace {

// A stock of tools at the given place numbers (ident i + 1 for the i-th).
// blocked, flagged: the place numbers whose tool is blocked, carries the
// fourth flag (none by default).
std::unique_ptr<CToolStock> Stock(int stockNr, const std::vector<int>& placeNrs, int blocked = -1000,
                                  int flagged = -1000)
{
    auto stock = std::make_unique<CToolStock>();
    stock->Init(8, stockNr, 0, 0);
    CToolDataArray tools;
    for (std::size_t i = 0; i < placeNrs.size(); ++i) {
        CToolData& t = tools.emplace_back();
        t.m_ToolPlace = CToolPlace(placeNrs[i], stockNr, 8, 0, CToolPlace::kArtMagazine);
        t.m_nIdentNr = static_cast<int>(i) + 1;
        t.m_ToolPlace.m_bGesperrt = placeNrs[i] == blocked;
        t.m_ToolPlace.m_bExtraFlag2 = placeNrs[i] == flagged;
    }
    stock->SetAllToolData(tools);
    return stock;
}

// The maps find a snapshot's records by place as the snapshot does: the first
// stock with the number, the first record with the place number, by ident
// with a sub-number; also where place numbers repeat, are negative or too
// sparse for a table.
TEST(ToolStockMapsTest, FindsEachRecordTheSnapshotFinds)
{
    auto manager = std::make_shared<CToolStockManager>();
    manager->m_nMaschine = 8;
    manager->m_StockList.push_back(Stock(0, {3, 1, 3, -2, 7}));
    manager->m_StockList.push_back(Stock(0, {2}));  // same number: never reached
    manager->m_StockList.push_back(Stock(2, {5, 100000, 5}));
    manager->m_StockList.push_back(Stock(4, {}));
    const std::shared_ptr<const CToolStockManager> snapshot = manager;
    const krv::ToolStockMaps maps(snapshot);
    int found = 0;
    for (int stockNr : {-1, 0, 1, 2, 4}) {
        for (int placeNr : {-2, -1, 0, 1, 2, 3, 5, 7, 8, 99999, 100000, 100001}) {
            for (int subNr : {0, 1, 3, 9}) {
                const CToolPlace place(placeNr, stockNr, 8, subNr, CToolPlace::kArtMagazine);
                const CToolData* expected = snapshot->FindToolData(place);
                EXPECT_EQ(maps.FindToolData(place), expected) << stockNr << "/" << placeNr << "/" << subNr;
                found += expected != nullptr;
            }
        }
    }
    EXPECT_GT(found, 20);  // the table holds records, not only misses
    EXPECT_EQ(krv::ToolStockMaps(nullptr).FindToolData(CToolPlace(1, 0, 8, 0, CToolPlace::kArtMagazine)), nullptr);
}

// The enabled places whose tool is found and not blocked, with the
// snapshot's records, in the map's order; a kept list never stands for a map
// changed since, nor for another map, also when more maps were asked for
// than are kept.
TEST(ToolStockMapsTest, ListsEnabledUnblockedToolsOfTheMapAskedFor)
{
    auto manager = std::make_shared<CToolStockManager>();
    manager->m_nMaschine = 8;
    manager->m_StockList.push_back(Stock(0, {1, 2, 3, 4}, 3));
    const std::shared_ptr<const CToolStockManager> snapshot = manager;
    const krv::ToolStockMaps maps(snapshot);
    auto place = [](int nr) { return CToolPlace(nr, 0, 8, 0, CToolPlace::kArtMagazine); };
    auto places = [&](const krv::SharedCopy<krv::ToolStockMaps::ToolPlaceMap>& map) {
        std::vector<int> nrs;
        // The list is held while it is walked: one that is not kept (an empty
        // map's) lives only as long as this.
        const auto list = maps.EnabledUnblockedTools(map);
        for (const auto& [p, tool] : list->records) {
            EXPECT_EQ(tool, snapshot->FindToolData(p));
            nrs.push_back(p.m_nPlatzNr);
        }
        return nrs;
    };
    krv::SharedCopy<krv::ToolStockMaps::ToolPlaceMap> all(krv::ToolStockMaps::ToolPlaceMap{
        {place(1), true}, {place(2), true}, {place(3), true}, {place(4), true}, {place(9), true}});
    EXPECT_EQ(places(all), (std::vector<int>{1, 2, 4}));  // 3 blocked, 9 holds no tool
    krv::SharedCopy<krv::ToolStockMaps::ToolPlaceMap> some = all;
    some.Write()[place(2)] = false;
    EXPECT_EQ(places(some), (std::vector<int>{1, 4}));
    EXPECT_EQ(places(all), (std::vector<int>{1, 2, 4}));
    std::vector<krv::SharedCopy<krv::ToolStockMaps::ToolPlaceMap>> others;
    for (int i = 0; i < 12; ++i) {
        others.emplace_back(krv::ToolStockMaps::ToolPlaceMap{{place(1 + i % 4), true}});
        EXPECT_EQ(places(others.back()).size(), i % 4 == 2 ? 0U : 1U);
    }
    EXPECT_EQ(places(some), (std::vector<int>{1, 4}));
    EXPECT_TRUE(places({}).empty());

    // Complete and unflagged only when every enabled place is listed and none
    // of the records carries the fourth flag.
    EXPECT_FALSE(maps.EnabledUnblockedTools(all)->completeAndUnflagged);   // 3 blocked, 9 without a tool
    EXPECT_FALSE(maps.EnabledUnblockedTools(some)->completeAndUnflagged);  // still 3
    const krv::SharedCopy<krv::ToolStockMaps::ToolPlaceMap> listed(
        krv::ToolStockMaps::ToolPlaceMap{{place(1), true}, {place(2), false}, {place(3), false}, {place(4), true}});
    EXPECT_TRUE(maps.EnabledUnblockedTools(listed)->completeAndUnflagged);
    EXPECT_TRUE(maps.EnabledUnblockedTools(listed)->map.SharesWith(listed));
    auto flaggedStocks = std::make_shared<CToolStockManager>();
    flaggedStocks->m_nMaschine = 8;
    flaggedStocks->m_StockList.push_back(Stock(0, {1, 2, 3, 4}, -1000, 4));
    const krv::ToolStockMaps flaggedMaps(flaggedStocks);
    EXPECT_FALSE(flaggedMaps.EnabledUnblockedTools(listed)->completeAndUnflagged);
}

}  // namespace
