#pragma once
// Laying a prepared part on the set-up machine's magazine places, as the
// machine takes a part onto a place: the machine names the free places on
// which the part fits without conflict, the first of them gives the part's
// reference position, a place of the same definition takes the part (its
// entries placed, a new part section with a copy of the part machining
// data) and the machine occupies the working place with that content.
//
// The place owns what it holds: the section and its copy of the part
// machining data live until the place is cleared, whatever becomes of the
// prepared bar the part came from.

#include <string>

class CBgDaten;
class CGlobalMachineManager;

namespace krv {

struct PartPlacement {
    bool placed = false;
    int placeIndex = -1;  // working place that took the part
    double x = 0.0;       // its reference X
    std::string reason;   // why it was not placed
};

PartPlacement PutPartOnFreePlace(CGlobalMachineManager& manager, CBgDaten& part);

}  // namespace krv
