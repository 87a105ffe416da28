// The job command: the start-up, then the job of the installation's job and
// bar folders loaded, prepared and printed through the module's inspection.

#include "frame/ModuleInspection.h"
#include "host/HostApp.h"
#include "platform/Text.h"

namespace krvhost {

JobCommandReport HostApp::Job(const std::string& jobFile)
{
    JobCommandReport report;
    const StartupReport startup = Start();
    report.started = startup.initDll && startup.directories && startup.machineSetUp && startup.errors.empty();
    report.errors = startup.errors;
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (!report.started || inspection == nullptr) {
        Warn("krvhost: the job is not loaded: the start-up failed");
        report.errors.push_back("the job is not loaded");
        return report;
    }
    JobCommandReport job = LoadJob(jobFile);
    job.started = true;
    job.errors.insert(job.errors.begin(), report.errors.begin(), report.errors.end());
    return job;
}

JobCommandReport HostApp::LoadJob(const std::string& jobFile)
{
    JobCommandReport report;
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (inspection == nullptr || manager_ == nullptr) {
        Warn("krvhost: the job is not loaded: the module is not loaded");
        report.errors.push_back("the job is not loaded");
        return report;
    }
    const std::size_t before = window_->Errors().size();
    const std::size_t warningsBefore = warnings_.size();
    const krv::JobReport job = inspection->DescribeJob(*manager_, jobFile);
    report.bars = job.bars;
    report.barsPrepared = job.barsPrepared;
    for (const std::string& line : job.lines)
        Print(line);
    for (const std::string& error : job.errors)
        Warn("krvhost: " + error);
    if (job.bars == 0)
        Warn("krvhost: the job has no bars");
    const std::vector<std::string> errors = window_->Errors();
    report.errors.insert(report.errors.end(), errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end());
    report.errors.insert(report.errors.end(), warnings_.begin() + static_cast<std::ptrdiff_t>(warningsBefore),
                         warnings_.end());
    Print(krv::Format("job: %d of %d bar(s) prepared", report.barsPrepared, report.bars));
    return report;
}

}  // namespace krvhost
