#pragma once
// The place maps of a stock snapshot (CToolStockManager::GetStockToolMap),
// one for each stock and tool type asked for: built on the first ask and
// shared by every later one, on any thread. The snapshot does not change, so
// neither does a map made of it; a holder that changes its map writes its own
// copy (krv::SharedCopy).

#include <map>
#include <memory>
#include <mutex>
#include <utility>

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

private:
    std::shared_ptr<const CToolStockManager> m_pStocks;
    mutable std::mutex m_Mutex;  // guards m_Maps
    mutable std::map<std::pair<int, int>, SharedCopy<ToolPlaceMap>> m_Maps;
};

}  // namespace krv
