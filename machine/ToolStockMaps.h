#pragma once
// The place maps of a stock snapshot (CToolStockManager::GetStockToolMap),
// one for each stock and tool type asked for: built on the first ask and
// shared by every later one, on any thread. The snapshot does not change, so
// neither does a map made of it; a holder that changes its map writes its own
// copy (krv::SharedCopy). The snapshot's records are also found by place
// through a table made with the maps.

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

    explicit ToolStockMaps(std::shared_ptr<const CToolStockManager> stocks);
    ToolStockMaps(const ToolStockMaps&) = delete;
    ToolStockMaps& operator=(const ToolStockMaps&) = delete;

    // The places of stockNr's tools of the type (0: every type), as the
    // snapshot's GetStockToolMap gives them.
    SharedCopy<ToolPlaceMap> Get(int stockNr, int type) const;
    // The record that the snapshot's FindToolData finds for place, or null.
    const CToolData* FindToolData(const CToolPlace& place) const;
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
};

}  // namespace krv
