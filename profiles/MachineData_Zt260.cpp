/*
 * Hands out machine data as the ZT260 class only after a runtime class check, because the
 * static_cast at the end checks nothing itself.
 */
#include "profiles/MachineData_Zt260.h"

#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"

IMPLEMENT_DYNCREATE(CMachineData_Zt260, CMachineData_Krv)

const CMachineData_Zt260* GetMachineDataZt260(const CGlobalMachineManager* manager)
{
    if (manager == nullptr)
        return nullptr;
    const CMachineData* daten = manager->GetMachineData(CMachineIdentifier::kTypeZt260);
    if (daten == nullptr || !daten->IsKindOf(RUNTIME_CLASS(CMachineData_Zt260)))
        return nullptr;
    return static_cast<const CMachineData_Zt260*>(daten);
}
