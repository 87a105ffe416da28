#pragma once
// The part of a magazine place for the host's CAM document: a copy of the
// place taken under the machine lock, with the lists the host shows the user
// to choose from (machine entries, converted macros and their basic
// elements).

#include <memory>

#include "frame/ModuleInspection.h"

class CGlobalMachineAccess;

namespace krv {

// Null when the machine is not set up, the index names no place or the place
// holds no part.
std::unique_ptr<PlacePart> CopyPartOfPlace(CGlobalMachineAccess& access, int placeIndex);

}  // namespace krv
