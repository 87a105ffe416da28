#pragma once
// The generate command: the installation is started, the job loaded and its
// magazine places planned (as the plan command does) and the module generates "MPF0001" into
// the installation's NC directory; the program's path and line count are
// printed.

#include "frame/ModuleInspection.h"
#include "host/HostApp.h"

namespace krvhost {

// The generation stage alone, for an installation that is started and whose
// places are planned (the run command's stage): generates "MPF0001" and
// prints where it was written and how many lines it has. True when written.
bool GenerateStage(HostApp& app);

// The line that says where the program assumes the clamps stand and where
// those positions come from; empty when generation did not say.
std::string AssumedClampsLine(const HostApp& app, const krv::GenerateResult& result);

// The whole command: start, job, plan, generate.
bool GenerateCommand(HostApp& app, const std::string& jobFile);

}  // namespace krvhost
