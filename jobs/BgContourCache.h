#pragma once
// krv::BgContourCache: the slot in which a part machining (CBgDaten) keeps
// the clamp contours that the interference regions of its machine entries
// build, so that a contour made once for a clamp, position and profile is
// reused within the BG. The collision folder, which knows the contours,
// implements it; the BG only owns, copies and drops it.

#include <memory>

namespace krv {

class BgContourCache {
public:
    virtual ~BgContourCache() = default;
    // An independent copy holding copies of every contour.
    virtual std::unique_ptr<BgContourCache> Clone() const = 0;
};

}  // namespace krv
