/*
 * Shares one pointer atomically between threads; nothing here deletes the object, so it must
 * outlive its readers.
 */
#include "frame/ModuleInspection.h"

#include <atomic>

namespace krv {

namespace {
std::atomic<const ModuleInspection*> g_Inspection{nullptr};
}

void SetModuleInspection(const ModuleInspection* inspection)
{
    g_Inspection.store(inspection);
}
const ModuleInspection* GetModuleInspection()
{
    return g_Inspection.load();
}

}  // namespace krv
