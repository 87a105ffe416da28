#pragma once
// Builds the combined part of the places of one stop on a target place (the
// part machining data that this takes live above the machine, in jobs/,
// whose library installs the combiner). Without one no part is combined.

#include "machine/Magazinplatz.h"

class CMachine;

namespace krv {

class StopPartCombiner {
public:
    virtual ~StopPartCombiner();
    // Builds on target the combined part of the places of source's stop in
    // the working list `places`; false when it cannot be built.
    virtual bool CombineStopParts(CMagazinplatzList& places, CMagazinplatz& source, CMagazinplatz& target,
                                  CMachine* machine) = 0;
};

// The installed combiner (not owned), or null.
StopPartCombiner* GetStopPartCombiner();
void SetStopPartCombiner(StopPartCombiner* combiner);

}  // namespace krv
