// The book command: parts that the machine finished while no run followed
// its program (the link was lost, or the run was stopped) are booked by hand,
// through the same booking as at the end of a program run.

#include "frame/GlobalMachineAccess.h"
#include "frame/ModuleInspection.h"
#include "host/HostApp.h"
#include "platform/Text.h"

namespace krvhost {

bool HostApp::Book(const std::string& jobFile, const std::vector<std::string>& parts)
{
    const StartupReport startup = Start();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    CGlobalMachineAccess* access = Access();
    if (!startup.machineSetUp || inspection == nullptr || access == nullptr) {
        Warn("book: the machine set-up failed; nothing is booked");
        return false;
    }
    // The job lays its parts that are not booked yet on the magazine places,
    // as the run that machined them did.
    const JobCommandReport job = LoadJob(jobFile);
    if (job.bars == 0 || job.barsPrepared != job.bars) {
        Warn("book: the job " + (job.job.empty() ? jobFile : job.job) + " is not loaded; nothing is booked");
        return false;
    }
    std::vector<std::string> booked;
    std::string why;
    if (!inspection->BookPlacedParts(*access, parts, booked, why)) {
        Warn("book: nothing is booked: " + why);
        return false;
    }
    for (const std::string& line : booked)
        Print("book: booked " + line);
    const krv::ProductionStatus status = inspection->GetProductionStatus(*access);
    std::error_code ec;
    if (!status.producedLog.empty() && std::filesystem::exists(status.producedLog, ec))
        Print("book: produced-bar log: " + Shown(status.producedLog));
    // The module's own errors (a count that could not be written) fail it.
    return window_->Errors().empty();
}

}  // namespace krvhost
