#pragma once
// The clamp contours that the interference regions of a part machining's
// machine entries build, kept in the part machining (CBgDaten) so that a
// contour made once for a clamp, position and profile set is reused within
// that part.

#include <memory>

#include "collision/ContourClampCache.h"
#include "jobs/BgContourCache.h"

class CBgDaten;

namespace krv {

class BgClampContourCache final : public BgContourCache {
public:
    std::unique_ptr<BgContourCache> Clone() const override;
    CContourClampCache m_Cache;
};

// The part's clamp-contour cache, made when it has none yet.
CContourClampCache& ClampContourCacheOf(CBgDaten& bg);

}  // namespace krv
