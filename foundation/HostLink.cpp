/*
 * Keeps the installed host link in one atomic pointer; release and acquire let a reader see the
 * link object fully built.
 */
#include "foundation/HostLink.h"

#include <atomic>

namespace krv {

namespace {
std::atomic<HostLink*> g_hostLink{nullptr};
}

HostLink::~HostLink() = default;

std::string HostLink::BitmapFolder()
{
    return {};
}

void SetHostLink(HostLink* link)
{
    g_hostLink.store(link, std::memory_order_release);
}

HostLink* GetHostLink()
{
    return g_hostLink.load(std::memory_order_acquire);
}

}  // namespace krv
