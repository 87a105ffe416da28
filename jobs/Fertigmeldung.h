#pragma once
// The manager's handling of the machine's reports that a part (BG) or a
// bar is finished, and the name of the current job. The machine reaches
// them through krv::MachineJobServices (JobServices.h).

#include <string>

class CWorkInfo;

namespace krv {

// The current job's file name up to its first "." (the status file's job).
std::string GetJobName();

}  // namespace krv

// A finished part: fills the work record from its header and raises the
// part's produced count; false when the name is no BG of the job.
bool BgFertigmeldungBearbeiten(CWorkInfo& record);
// A finished bar: a prepared copy of the bar fills the work record, then
// the bar's produced count is raised; false when the bar is unknown, cannot
// be prepared or is not counted.
bool StabFertigmeldungBearbeiten(CWorkInfo& record);
