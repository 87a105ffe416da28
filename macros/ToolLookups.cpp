#include "macros/ToolLookups.h"

#include <memory>

#include "camdata/NewBasicElement.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"

bool SetPriorityToolByIdentifier(const CNewBasicElement* element, CBasisEintrag* entry)
{
    if (element == nullptr || entry == nullptr || element->m_strToolIdentifier.empty())
        return true;
    if (g_pGlobalMachineManager == nullptr ||
        g_pGlobalMachineManager->GetMachineAccess(element->GetMachineTyp()) == nullptr)
        return false;
    CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(element->GetMachineTyp());
    if (proxy == nullptr)
        return false;
    CToolStockManager stocks;
    proxy->GetAllToolStocks(stocks);
    for (int i = 0; i < stocks.GetStockCount(); ++i) {
        CToolStock stock;
        if (!proxy->GetToolStock(i, stock))
            continue;
        for (const CToolData& tool : stock.m_ToolDataArray)
            if (tool.m_strArtikelNr == element->m_strToolIdentifier)
                entry->GetToolData().SetPriorityToolPlace(tool.m_ToolPlace, 2, entry);
    }
    return true;
}

const CToolData* FindKnownToolFromFront(const KnownToolRecords& known, const CToolPlace& place, std::size_t& next)
{
    for (std::size_t i = 0; i < known.size(); ++i)
        if (SameToolAtPlace(known[i].first, place)) {
            next = i + 1;
            return known[i].second;
        }
    return nullptr;
}

namespace {

// The record of the tool at place: from the records read before when that
// machine gave them, else read now. Stock, place and ident decide which tool a
// place holds; the candidate's pass number does not. The places are asked for
// mostly in the order of the records read before: next, the position after
// the last one found, is tried first; any other record with the same stock,
// place and ident is the same tool.
bool ToolAt(CSaveMachine* machine, const CToolPlace& place, std::unique_ptr<CToolData>& tool,
            const std::vector<std::pair<CToolPlace, const CToolData*>>* known, const CSaveMachine* from,
            const CToolData*& found, std::size_t& next)
{
    found = nullptr;
    if (known != nullptr && machine == from) {
        auto same = [&place](const CToolPlace& p) {
            return p.m_nStockNr == place.m_nStockNr && p.m_nPlatzNr == place.m_nPlatzNr && p.m_nSubNr == place.m_nSubNr;
        };
        if (next < known->size() && same((*known)[next].first)) {
            found = (*known)[next++].second;
            return true;
        }
        for (std::size_t i = 0; i < known->size(); ++i)
            if (same((*known)[i].first)) {
                found = (*known)[i].second;
                next = i + 1;
                return true;
            }
    }
    if (!tool)
        tool = std::make_unique<CToolData>();
    if (!machine->GetToolData(place, *tool))
        return false;
    found = &*tool;
    return true;
}

}  // namespace

bool ChooseFlaggedToolPlace(CBasisEintrag* entry, CToolPlaceArray& candidates, CToolPlace& chosenPlace,
                            CToolPlace& preferredPlace,
                            const std::vector<std::pair<CToolPlace, const CToolData*>>* known, const CSaveMachine* from,
                            bool knownCoverMapUnflagged)
{
    if (entry == nullptr || g_pGlobalMachineManager == nullptr)
        return true;
    const CToolPlace priority = entry->GetToolData().GetPriorityToolPlace();
    // The record read where none is known, made at its first read (a search
    // mostly knows them all: no room for one is cleared on every call).
    std::unique_ptr<CToolData> read;
    const CToolData* tool = nullptr;
    std::size_t next = 0;
    if (CSaveMachine* active = g_pGlobalMachineManager->GetSaveMachinePointer(-1)) {
        // Removing moves the next candidate into the freed slot, so the index
        // advances only past kept candidates.
        for (size_t i = 0; i < candidates.size();) {
            if (ToolAt(active, candidates[i], read, known, from, tool, next) && tool->m_ToolPlace.m_bExtraFlag2) {
                if (tool->m_ToolPlace == priority)
                    chosenPlace = tool->m_ToolPlace;
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    if (CSaveMachine* own = g_pGlobalMachineManager->GetSaveMachinePointer(entry->GetMachineKey())) {
        // Each place would find an unflagged record among the known ones.
        if (knownCoverMapUnflagged && known != nullptr && own == from)
            return true;
        next = 0;
        for (const auto& [place, enabled] : entry->GetToolData().m_CandidateMap) {
            if (!enabled)
                continue;
            if (ToolAt(own, place, read, known, from, tool, next) && tool->m_ToolPlace.m_bExtraFlag2 &&
                tool->m_ToolPlace == priority && !chosenPlace.IsValid())
                preferredPlace = tool->m_ToolPlace;
        }
    }
    return true;
}
