// The machine's operations on one machine entry: the usable tool dimensions
// here, the rest through the installed entry services.

#include "machine/MachineEntryServices.h"

#include <algorithm>
#include <atomic>

#include "machine/Machine.h"
#include "machine/ToolData.h"

namespace {
// Atomic, so installing and reading from different threads needs no lock. That covers the pointer
// alone: the installed object must outlive its last use.
std::atomic<krv::MachineEntryServices*> g_services{nullptr};
}

krv::MachineEntryServices::~MachineEntryServices() = default;

krv::MachineEntryServices* krv::GetMachineEntryServices()
{
    return g_services.load();
}

void krv::SetMachineEntryServices(MachineEntryServices* services)
{
    g_services.store(services);
}

bool CMachine::GetToolDimensions(const CToolData& tool, double& length, double& usableRadius)
{
    length = tool.m_dLaenge1;
    // What the first radius leaves beyond the widest of the other three, less 2.0: radii of 100,
    // 30, 45 and 20 give 100 - 45 - 2 = 53. The result is not limited, so a difference below 2.0
    // gives a negative radius, and the method still answers true.
    usableRadius = tool.m_dRadius1 - std::max({tool.m_dRadius2, tool.m_dHalterRadius, tool.m_dRadius4}) - 2.0;
    return true;
}

bool CMachine::CheckBasisEintragMachine(int placeIndex, CBasisEintrag* entry)
{
    // Loaded once into a local, so the null test and the call use the same object even if another
    // is installed in between. The four methods below follow the same pattern.
    krv::MachineEntryServices* services = krv::GetMachineEntryServices();
    return services != nullptr && services->CheckBasisEintragMachine(*this, placeIndex, entry);
}

bool CMachine::TakeEntrySpeed(CBasisEintrag* entry)
{
    krv::MachineEntryServices* services = krv::GetMachineEntryServices();
    return services != nullptr && services->TakeEntrySpeed(*this, entry);
}

bool CMachine::IsDirectionAllowed(const CVektor& vectorA, const CVektor& vectorB, CBasisEintrag* entry)
{
    krv::MachineEntryServices* services = krv::GetMachineEntryServices();
    return services != nullptr && services->IsDirectionAllowed(*this, vectorA, vectorB, entry);
}

bool CMachine::AdjustEntryB24(CBasisEintrag* entry)
{
    krv::MachineEntryServices* services = krv::GetMachineEntryServices();
    return services != nullptr && services->AdjustEntryB24(*this, entry);
}

bool CMachine::AdjustEntryVectors(CBasisEintrag* entry)
{
    krv::MachineEntryServices* services = krv::GetMachineEntryServices();
    return services != nullptr && services->AdjustEntryVectors(*this, entry);
}
