#include "machine/ToolStockMaps.h"

#include "machine/ToolStockManager.h"

namespace krv {

ToolStockMaps::ToolStockMaps(std::shared_ptr<const CToolStockManager> stocks) : m_pStocks(std::move(stocks)) {}

SharedCopy<ToolStockMaps::ToolPlaceMap> ToolStockMaps::Get(int stockNr, int type) const
{
    const std::lock_guard lock(m_Mutex);
    const auto key = std::make_pair(stockNr, type);
    auto found = m_Maps.find(key);
    if (found == m_Maps.end()) {
        ToolPlaceMap map;
        if (m_pStocks != nullptr)
            m_pStocks->GetStockToolMap(stockNr, map, type);
        found = m_Maps.emplace(key, SharedCopy<ToolPlaceMap>(std::move(map))).first;
    }
    return found->second;
}

}  // namespace krv
