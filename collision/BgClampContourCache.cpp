/*
 * Hangs the clamp-contour cache on CBgDaten behind a base-class pointer, creating it on first
 * request.
 */
#include "collision/BgClampContourCache.h"

#include "jobs/BgDaten.h"

namespace krv {

std::unique_ptr<BgContourCache> BgClampContourCache::Clone() const
{
    auto copy = std::make_unique<BgClampContourCache>();
    copy->m_Cache.CopyFrom(m_Cache);
    return copy;
}

CContourClampCache& ClampContourCacheOf(CBgDaten& bg)
{
    // The cast gives null for an empty pointer and for another cache type alike; either is
    // replaced below.
    auto* cache = dynamic_cast<BgClampContourCache*>(bg.m_pClampContourCache.get());
    if (cache == nullptr) {
        auto made = std::make_unique<BgClampContourCache>();
        cache = made.get();
        bg.m_pClampContourCache = std::move(made);
    }
    return cache->m_Cache;
}

}  // namespace krv
