// The plan command: the installation is started and the job loaded (its
// parts laid on the magazine places), then the module plans the parts on the
// machine's magazine places and describes each plan.

#include "frame/ModuleInspection.h"
#include "host/HostApp.h"

namespace krvhost {

bool HostApp::Plan(const std::string& jobFile)
{
    const StartupReport report = Start();
    if (!report.machineSetUp || Access() == nullptr) {
        Warn("krvhost: the machine is not set up; nothing to plan");
        return false;
    }
    const JobCommandReport job = LoadJob(jobFile);
    // No job to plan: that was said; the places are not planned empty.
    if (JobMissing())
        return false;
    // A job whose parts are all produced has nothing to plan: that is no fault.
    if (job.Complete())
        return true;
    const bool prepared = job.bars > 0 && job.barsPrepared == job.bars;
    return PlanPlaces() && prepared;
}

bool HostApp::PlanPlaces()
{
    if (Access() == nullptr) {
        Warn("krvhost: the machine is not set up; nothing to plan");
        return false;
    }
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (inspection == nullptr) {
        Warn("krvhost: the module is not loaded");
        return false;
    }
    Print("");
    Print("planning the magazine places");
    std::vector<std::string> lines;
    // Only what the planning reports counts here, not what came before it.
    const std::size_t errorsBefore = window_->Errors().size();
    const bool planned = inspection->PlanMagazinePlaces(*Access(), lines);
    for (const std::string& line : lines)
        Print(line);
    if (!planned)
        Warn("krvhost: not every magazine place could be planned");
    return planned && window_->Errors().size() == errorsBefore;
}

}  // namespace krvhost
