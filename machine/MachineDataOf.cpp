/*
 * Reaches machine data by machine type through the global manager and copies single axis-limit
 * records out by value, so a missing manager, missing data or a bad index leaves the caller's
 * record untouched.
 */
#include "machine/MachineDataOf.h"

#include "frame/GlobalMachineManager.h"
#include "machine/AxisBoundaries.h"
#include "machine/MachineData_Krv.h"

CMachineData* krv::GetMachineDataOf(int machineType)
{
    if (g_pGlobalMachineManager == nullptr)
        return nullptr;
    return g_pGlobalMachineManager->GetMachineData(machineType);
}

bool krv::GetAxisBoundariesOf(int machineType, int index, CAxisBoundaries& out)
{
    const CMachineData* data = GetMachineDataOf(machineType);
    if (data == nullptr || index < 0 || index >= static_cast<int>(data->m_AxisBoundariesArray.size()))
        return false;
    out = data->m_AxisBoundariesArray[static_cast<std::size_t>(index)];
    return true;
}
