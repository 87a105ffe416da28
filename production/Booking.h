#pragma once
// The booking of machined parts at the end of a program run: every magazine
// place whose part the machine has machined (place state 4) gets a work
// record with what the job services and the produced-bar log read, and the
// machine reports the parts finished (their places move on to 5); the job
// services count each part and log it in the produced-bar log. A place that
// held a whole bar also reports the bar finished, which the job services log
// as a finished profile.

#include <ctime>
#include <vector>

#include "machine/WorkInfo.h"

class CMachine;
class CMagazinplatz;

namespace krv {

// The work record of the part on a place (BG name, article, profile, length,
// job and object texts, counts, the end signal at `now`, the bar's items).
CWorkInfo MakeWorkInfo(const CMagazinplatz& place, std::time_t now);

// Books the machined parts of the machine (the caller holds the machine);
// answers the records that were booked.
std::vector<CWorkInfo> BookMachinedParts(CMachine& machine, std::time_t now);

}  // namespace krv
