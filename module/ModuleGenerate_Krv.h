#pragma once
// The main program for the host's generate command: this machine's NC
// program generates "MPF0001" for the planned magazine places of the set-up
// machine into the machine's NC directory.

#include "frame/ModuleInspection.h"

class CGlobalMachineAccess;

namespace krv {

bool GenerateMainProgram(CGlobalMachineAccess& access, GenerateResult& result);

}  // namespace krv
