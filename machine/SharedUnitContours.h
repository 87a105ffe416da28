#pragma once
// Spindle contours that many machine entries hold alike: after an entry's
// interference region is computed its contour is in a state that the other
// entries of the part, built for the same tool and angles, reach as well.
// Such an entry reads one record shared with them instead of a copy of its
// own; a shared contour is never changed (the entry takes a copy first).

#include <memory>

class CKollQuader;
class CUnitContour;

namespace krv {

// True when the two boxes agree in every field, bit for bit (no tolerance:
// -0 and 0 differ).
bool SameBox(const CKollQuader& a, const CKollQuader& b);

// True when the two contours are of one runtime class and agree in every
// field, bit for bit: boxes, index tables and the unit's state.
bool SameUnitContour(const CUnitContour& a, const CUnitContour& b);

// contour (not null) is replaced by an equal one that was shared recently,
// on any thread; otherwise it is kept and offered to later callers.
void ShareEqualUnitContour(std::shared_ptr<CUnitContour>& contour);

}  // namespace krv
