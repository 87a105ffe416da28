/*
 * Keeps one process-wide combiner pointer in an atomic, so setting and reading it need no lock.
 */
#include "machine/StopPartCombiner.h"

#include <atomic>

namespace {
std::atomic<krv::StopPartCombiner*> g_combiner{nullptr};
}

krv::StopPartCombiner::~StopPartCombiner() = default;

krv::StopPartCombiner* krv::GetStopPartCombiner()
{
    return g_combiner.load();
}

void krv::SetStopPartCombiner(StopPartCombiner* combiner)
{
    g_combiner.store(combiner);
}
