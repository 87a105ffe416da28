/*
 * Keeps one atomic lookup pointer and loads it once per query, so the null check and the call use
 * the same function.
 */
#include "ncgen/PartCounts.h"

#include <atomic>

namespace krv {
namespace {
std::atomic<PartCountLookup> g_lookup{nullptr};
}

void SetPartCountLookup(PartCountLookup lookup)
{
    g_lookup.store(lookup);
}

bool GetPartCounts(const std::string& partFile, int& target, int& produced)
{
    PartCountLookup lookup = g_lookup.load();
    return lookup != nullptr && lookup(partFile, target, produced);
}

}  // namespace krv
