/*
 * Holds the one process-wide pointer to the installed job services, which stays null until
 * SetMachineJobServices is called.
 */
#include "machine/MachineJobServices.h"

#include <atomic>

namespace {
std::atomic<krv::MachineJobServices*> g_services{nullptr};
}

krv::MachineJobServices::~MachineJobServices() = default;

krv::MachineJobServices* krv::GetMachineJobServices()
{
    return g_services.load();
}

void krv::SetMachineJobServices(MachineJobServices* services)
{
    g_services.store(services);
}
