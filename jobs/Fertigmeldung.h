#pragma once
// The manager's handling of the machine's reports that a part (BG) or a
// bar is finished, and the name of the current job. The machine reaches
// them through krv::MachineJobServices (JobServices.h).

#include <string>

class CWorkInfo;

namespace krv {

// The current job's file name up to its first "." (the status file's job).
std::string GetJobName();

// The produced-bar log that finished parts and bars are written to. It is
// kept by production control; module/ installs it. Without one nothing is
// logged.
class ProducedLog {
public:
    virtual ~ProducedLog();
    virtual void BarNotifyReady(const CWorkInfo& record) = 0;      // a finished part
    virtual void ProfileNotifyReady(const CWorkInfo& record) = 0;  // a finished bar
};
ProducedLog* GetProducedLog();
void SetProducedLog(ProducedLog* log);

}  // namespace krv

// A finished part: fills the work record from its header, logs it in the
// produced-bar log and raises the part's produced count; false when the name
// is no BG of the job or the count is not raised.
bool BgFertigmeldungBearbeiten(CWorkInfo& record);
// A finished bar: a prepared copy of the bar fills the work record, the
// manager's pending start record moves into it, then the bar's produced
// count is raised and the bar logged; false when the bar is unknown, cannot
// be prepared or is not counted.
bool StabFertigmeldungBearbeiten(CWorkInfo& record);
