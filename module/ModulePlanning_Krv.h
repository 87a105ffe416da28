#pragma once
// Planning the parts on the magazine places of the set-up machine for the
// host's plan command: places without a part get an example part first when
// no place holds one; every occupied place is then planned by this machine's
// workflow, in place order, and described line by line.

#include <string>
#include <vector>

class CGlobalMachineAccess;

namespace krv {

bool PlanMagazinePlaces(CGlobalMachineAccess& access, std::vector<std::string>& lines);

}  // namespace krv
