#pragma once
// Planning the parts on the magazine places of the set-up machine for the
// host's plan command: every occupied place (the job lays its parts there)
// is planned by this machine's workflow, in place order, and described line
// by line. Without a part on any place there is nothing to plan.

#include <string>
#include <vector>

class CGlobalMachineAccess;

namespace krv {

bool PlanMagazinePlaces(CGlobalMachineAccess& access, std::vector<std::string>& lines);

}  // namespace krv
