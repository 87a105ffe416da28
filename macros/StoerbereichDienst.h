#pragma once
// What the interference regions of a machine entry need of the spindle's
// interference contour (a subsystem above this folder): computing the region
// of the entry's current state, and the spindle type. The module installs it
// while it is loaded; without it an entry computes no region.

class CBasisEintrag;
class CBasisStoerbereich;

namespace krv {

struct StoerbereichDienst {
    // Computes the entry's region with its spindle contour and stores it in
    // the entry; the contour's status, 2 when no region results.
    int (*berechnen)(CBasisEintrag& entry, CBasisStoerbereich*& region, int machineKey) = nullptr;
    // The spindle type of the entry's spindle contour (-1 without one).
    int (*spindelTyp)(const CBasisEintrag& entry) = nullptr;
    // The machining unit the entry's spindle contour belongs to (-1 without one).
    int (*spindelEinheit)(const CBasisEintrag& entry) = nullptr;
};

void SetStoerbereichDienst(const StoerbereichDienst& dienst);
const StoerbereichDienst& GetStoerbereichDienst();

}  // namespace krv
