/*
 * Supplies the generic record's neutral answers: a position undefined on all axes, and active
 * unless the manager reports an office installation.
 */
#include "production/PLC_Daten.h"

#include "frame/GlobalMachineManager.h"

IMPLEMENT_DYNCREATE(CPLC_Daten, CObject)

bool CPLC_Daten::IsProgramActive() const
{
    return !(g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->IsBueroVersion());
}

CVektor CPLC_Daten::GetIstPosition() const
{
    return CVektor(CVektor::kUndefiniert, CVektor::kUndefiniert, CVektor::kUndefiniert);
}
