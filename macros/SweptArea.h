#pragma once
// The plan outline of the material that an entry's tool removes (its swept
// area) in the plane of the profile's cross-section, built from the entry's
// graphic elements, optionally cut with the profile's section contour. The
// wall detection and the wall depth of cutters read it.

#include <memory>
#include <vector>

#include "foundation/VektorArray.h"

class CBasisEintrag;
class CProfile;
class CToolData;

// Appends the swept-area polygons of the entry for a kind 1..11 to out,
// closed (last point = first). Kinds 1..6 keep where the area overlaps the
// section, 7..11 the area alone; kinds 1/7 as the elements stand, 2/8 and 4
// from 500 before the start, 3/9 from the machining's depth on for the
// tool's usable depth + 1, 5/10 from the machining's depth on for 500, 6/11
// through the profile with a tool radius of at least a. A result contour
// whose signed area is below b (when b > 0) is left out. tool null: the tool
// of the entry's assigned place, if any. The entry is not changed. False for
// another kind, when the entry's outline cannot be built, and for kinds 3/9
// without a tool (no usable depth). The section is a contour that is not
// changed once made (as the profile data hand it out); an outline is kept by
// its inputs, holding the section, so that the same request gives the very
// same outlines without building them again.
bool BuildSweptAreaOutline(const std::shared_ptr<const CProfile>& section, const CBasisEintrag& entry,
                           const CToolData* tool, std::vector<CVektorArray>& out, int kind, double a, double b);
// The same outline as it is kept, shared (out null when false): the callers
// that only read it take no copy.
bool BuildSweptAreaOutline(const std::shared_ptr<const CProfile>& section, const CBasisEintrag& entry,
                           const CToolData* tool, std::shared_ptr<const std::vector<CVektorArray>>& out, int kind,
                           double a, double b);

// Whether BuildSweptAreaOutline takes an entry without graphic elements (it
// then draws them by a trial graphic pass on a copy): its tool type is one
// of 1..12 and no special tool. A caller that has such a drawn copy at hand
// passes that instead.
bool OutlineTakesUndrawnEntry(const CBasisEintrag& entry);

// The worker behind it: the open polygons of the entry's graphic elements,
// moved and deepened by the mode (1, 3, 4, 5, 6 with d and e as the
// dispatcher passes them) and united when there is more than one. The result
// is kept by its exact inputs, so a repeat gives the very same polygons.
bool BuildSweptAreaPolygons(const CBasisEintrag& entry, const CToolData* tool, std::vector<CVektorArray>& out, int mode,
                            double d, double e);
