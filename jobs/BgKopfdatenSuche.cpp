/*
 * Reaches the manager's header list for callers; without a manager or a list, a search gives null
 * and the listing is empty.
 */
#include "jobs/BgKopfdatenSuche.h"

#include "frame/GlobalMachineManager.h"
#include "jobs/BgKopfdatenPtrArray.h"

namespace {
const CBgKopfdatenPtrArray* Liste()
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pBgKopfdatenListe : nullptr;
}
}  // namespace

CBgKopfdaten* krv::BgKopfdatenSuchen(const std::string& bgName)
{
    const CBgKopfdatenPtrArray* list = Liste();
    return list ? list->GetBgKopfDatenPtr(bgName) : nullptr;
}

// Empty slots are passed on as null, and the headers stay owned by the list.
std::vector<CBgKopfdaten*> krv::BgKopfdatenAlle()
{
    std::vector<CBgKopfdaten*> all;
    if (const CBgKopfdatenPtrArray* list = Liste())
        for (int i = 0; i < list->GetSize(); ++i)
            all.push_back(list->GetAt(i));
    return all;
}
