#pragma once
// The place maps of a stock snapshot (CToolStockManager::GetStockToolMap),
// one for each stock and tool type asked for: built on the first ask and
// shared by every later one, on any thread. The snapshot does not change, so
// neither does a map made of it; a holder that changes its map writes its own
// copy (krv::SharedCopy). The snapshot's records are also found by place
// through a table made with the maps.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/SharedCopy.h"
#include "machine/ToolStock.h"

class CToolStockManager;

namespace krv {

class ToolStockMaps {
public:
    using ToolPlaceMap = CToolStock::ToolPlaceMap;
    // Places with the snapshot's record of their tool, in the map's order.
    using PlaceRecordList = std::vector<std::pair<CToolPlace, const CToolData*>>;
    // The enabled places of a map whose tool is found and not blocked.
    struct EnabledToolList {
        SharedCopy<ToolPlaceMap> map;  // the map they are of
        PlaceRecordList records;
        // Every enabled place of the map is in records (none holds no tool
        // or a blocked one), and no record carries the fourth place flag
        // (m_bExtraFlag2).
        bool completeAndUnflagged = false;
    };

    explicit ToolStockMaps(std::shared_ptr<const CToolStockManager> stocks);
    ToolStockMaps(const ToolStockMaps&) = delete;
    ToolStockMaps& operator=(const ToolStockMaps&) = delete;

    // The places of stockNr's tools of the type (0: every type), as the
    // snapshot's GetStockToolMap gives them.
    SharedCopy<ToolPlaceMap> Get(int stockNr, int type) const;
    // The record that the snapshot's FindToolData finds for place, or null.
    const CToolData* FindToolData(const CToolPlace& place) const;
    // The enabled places of map whose tool FindToolData finds and that is
    // not blocked, each with that record, in the map's order. The lists of
    // the last few maps asked for are kept with the maps (held, so that no
    // one changes them in place): the tool searches of the entries of one
    // unit ask for the same few maps again and again.
    std::shared_ptr<const EnabledToolList> EnabledUnblockedTools(const SharedCopy<ToolPlaceMap>& map) const;
    // The snapshot the maps were made of (it holds their records).
    const std::shared_ptr<const CToolStockManager>& GetStocks() const { return m_pStocks; }

private:
    // A stock of the snapshot and the first of its records for each place
    // number (null where it has none); no table where the numbers are too
    // sparse for one.
    struct StockTable {
        int stockNr = 0;
        const CToolStock* stock = nullptr;
        bool hasTable = false;
        std::vector<const CToolData*> byPlace;
    };

    std::shared_ptr<const CToolStockManager> m_pStocks;
    std::vector<StockTable> m_Tables;  // in the order of the snapshot's stocks
    mutable std::mutex m_Mutex;        // guards m_Maps
    mutable std::map<std::pair<int, int>, SharedCopy<ToolPlaceMap>> m_Maps;
    mutable std::mutex m_ToolsMutex;  // guards m_KeptTools and m_NextKept
    mutable std::array<std::shared_ptr<const EnabledToolList>, 8> m_KeptTools;
    mutable std::size_t m_NextKept = 0;
};

}  // namespace krv
