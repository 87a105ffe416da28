/*
 * Holds one process-wide factory pointer; creation loads it once, so the null test and the call
 * see the same value.
 */
#include "camdata/CamMachineEntry.h"

#include <atomic>

namespace {
std::atomic<CamMachineEntryFactory> g_factory{nullptr};
}

void SetCamMachineEntryFactory(CamMachineEntryFactory factory)
{
    g_factory.store(factory);
}

std::unique_ptr<CCamMachineEntry> CreateCamMachineEntry(int machineType)
{
    const CamMachineEntryFactory f = g_factory.load();
    return f != nullptr ? f(machineType) : nullptr;
}
