#include "macros/ToolLookups.h"

#include "frame/GlobalMachineManager.h"
#include "macros/BasisEintrag.h"
#include "machine/SaveMachine.h"

bool ChooseFlaggedToolPlace(CBasisEintrag* entry, CToolPlaceArray& candidates, CToolPlace& chosenPlace,
                            CToolPlace& preferredPlace)
{
    if (entry == nullptr || g_pGlobalMachineManager == nullptr)
        return true;
    const CToolPlace priority = entry->GetToolData().GetPriorityToolPlace();
    if (CSaveMachine* active = g_pGlobalMachineManager->GetSaveMachinePointer(-1)) {
        // Removing moves the next candidate into the freed slot, so the index
        // advances only past kept candidates.
        for (size_t i = 0; i < candidates.size();) {
            CToolData tool;
            if (active->GetToolData(candidates[i], tool) && tool.m_ToolPlace.m_bExtraFlag2) {
                if (tool.m_ToolPlace == priority)
                    chosenPlace = tool.m_ToolPlace;
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    if (CSaveMachine* own = g_pGlobalMachineManager->GetSaveMachinePointer(entry->GetMachineKey())) {
        for (const auto& [place, enabled] : entry->GetToolData().m_CandidateMap) {
            if (!enabled)
                continue;
            CToolData tool;
            if (own->GetToolData(place, tool) && tool.m_ToolPlace.m_bExtraFlag2 && tool.m_ToolPlace == priority &&
                !chosenPlace.IsValid())
                preferredPlace = tool.m_ToolPlace;
        }
    }
    return true;
}
