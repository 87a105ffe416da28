/*
 * Stores the installed lookup function and calls it anew for each request, so no link is cached
 * here.
 */
#include "machine/MachinePlcLink.h"

#include <atomic>

namespace krv {

namespace {
std::atomic<MachinePlcLinkLookup> g_Lookup{nullptr};
}

void SetMachinePlcLinkLookup(MachinePlcLinkLookup lookup)
{
    g_Lookup.store(lookup);
}

CMachinePlcLink* GetMachinePlcLink(int machineType)
{
    const MachinePlcLinkLookup lookup = g_Lookup.load();
    return lookup != nullptr ? lookup(machineType) : nullptr;
}

}  // namespace krv
