/*
 * Answers place look-ups and place-map requests against one tool stock snapshot. The constructor
 * builds the place tables once, and they are read without a lock afterwards; maps and tool lists
 * are made on demand, each kind under its own mutex. Records are handed out as pointers into the
 * snapshot, so they hold only while its stocks stay alive and unchanged.
 */
#include "machine/ToolStockMaps.h"

#include <algorithm>

#include "machine/ToolStockManager.h"

namespace krv {

ToolStockMaps::ToolStockMaps(std::shared_ptr<const CToolStockManager> stocks) : m_pStocks(std::move(stocks))
{
    if (m_pStocks == nullptr)
        return;
    for (const auto& stock : m_pStocks->GetStockList()) {
        if (stock == nullptr)
            continue;
        StockTable& t = m_Tables.emplace_back();
        t.stockNr = stock->GetStockNr();
        t.stock = stock.get();
        const CToolDataArray& tools = stock->GetToolDataArray();
        int top = -1;
        for (const CToolData& tool : tools)
            top = std::max(top, tool.m_ToolPlace.m_nPlatzNr);
        // Place numbers are counted from 0 or 1 up: the table stays small.
        if (top >= static_cast<int>(4 * tools.size() + 64))
            continue;
        // With 10 tools the limit is 104: a highest place of 103 gives a table of 104 entries,
        // while 104 leaves the stock to its own search.
        t.hasTable = true;
        t.byPlace.assign(static_cast<std::size_t>(top + 1), nullptr);
        for (const CToolData& tool : tools) {
            const int nr = tool.m_ToolPlace.m_nPlatzNr;
            if (nr >= 0 && t.byPlace[static_cast<std::size_t>(nr)] == nullptr)
                t.byPlace[static_cast<std::size_t>(nr)] = &tool;
        }
    }
}

const CToolData* ToolStockMaps::FindToolData(const CToolPlace& place) const
{
    // The first stock with the number, as the snapshot's FindStock takes it.
    for (const StockTable& t : m_Tables) {
        if (t.stockNr != place.m_nStockNr)
            continue;
        // The table is keyed by place number alone, so a place with a sub number goes through the
        // stock's own search.
        if (!t.hasTable || place.m_nSubNr != 0)
            return t.stock->FindToolData(place);
        if (place.m_nPlatzNr < 0 || place.m_nPlatzNr >= static_cast<int>(t.byPlace.size()))
            return nullptr;
        return t.byPlace[static_cast<std::size_t>(place.m_nPlatzNr)];
    }
    return nullptr;
}

std::shared_ptr<const ToolStockMaps::EnabledToolList>
ToolStockMaps::EnabledUnblockedTools(const SharedCopy<ToolPlaceMap>& map) const
{
    {
        const std::lock_guard lock(m_ToolsMutex);
        for (const std::shared_ptr<const EnabledToolList>& k : m_KeptTools)
            if (k != nullptr && map.SharesWith(k->map))
                return k;
    }
    // Built outside the lock, so two threads may each make a list for the same map; both are valid
    // and merely take two slots.
    auto list = std::make_shared<EnabledToolList>();
    list->map = map;
    list->records.reserve(map.size());
    bool complete = true, flagged = false;
    for (const auto& [place, enabled] : map.Read()) {
        if (!enabled)
            continue;
        const CToolData* tool = FindToolData(place);
        if (tool == nullptr || tool->m_ToolPlace.m_bGesperrt) {
            complete = false;
            continue;
        }
        flagged = flagged || tool->m_ToolPlace.m_bExtraFlag2;
        list->records.emplace_back(place, tool);
    }
    list->completeAndUnflagged = complete && !flagged;
    // An empty map has no record of its own to be found by.
    if (!map.empty()) {
        const std::lock_guard lock(m_ToolsMutex);
        // The slots are reused in turn: the ninth list replaces the first, which lives on for
        // callers still holding it.
        m_KeptTools[m_NextKept++ % m_KeptTools.size()] = list;
    }
    return list;
}

SharedCopy<ToolStockMaps::ToolPlaceMap> ToolStockMaps::Get(int stockNr, int type) const
{
    // Held while the map is built, so a second caller for the same stock and type waits and shares
    // the result.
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
