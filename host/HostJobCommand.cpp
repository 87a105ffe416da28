// The job command: the start-up, then the job of the installation's job and
// bar folders loaded, prepared and printed through the module's inspection.

#include <algorithm>
#include <fstream>

#include "frame/GlobalMachineManager.h"
#include "frame/ModuleInspection.h"
#include "host/HostApp.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace krvhost {

bool JobSucceeded(const JobCommandReport& report)
{
    return report.started && report.bars > 0 && report.barsPrepared == report.bars && report.barsNotMachinable == 0 &&
           report.errors.empty();
}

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

std::filesystem::path HostApp::StatusFilePath(const std::string& jobFile) const
{
    // The job name without its extension, as the module names status files.
    std::string name = "ST_" + jobFile;
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return krv::FromWindowsPath(manager_->GetDirectoryStatusdateien()) / name;
}

std::vector<std::string> HostApp::KnownJobs() const
{
    std::vector<std::string> jobs;
    const std::filesystem::path dir = krv::FromWindowsPath(manager_->GetDirectoryStatusdateien());
    for (const std::filesystem::path& file : krv::ListFolder(dir, "ST_*", krv::ListKind::Files))
        jobs.push_back(file.filename().string().substr(3) + ".job");
    std::sort(jobs.begin(), jobs.end());
    return jobs;
}

std::string HostApp::CurrentJob() const
{
    if (manager_ == nullptr)
        return {};
    const std::filesystem::path file =
        krv::FromWindowsPath(manager_->GetDirectoryStatusdateien()) / "AktuelleJobDatei.TXT";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > 1024)
        return {};
    std::string name;
    std::ifstream in(file, std::ios::binary);
    std::getline(in, name);
    // The module writes the bare name; an editor may add a line end or blanks.
    const std::size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    name = name.substr(first, name.find_last_not_of(" \t\r\n") + 1 - first);
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        return {};
    return name;
}

std::string HostApp::ChosenJob(const std::string& named) const
{
    // A job file name has its extension: the module names the job in the
    // produced-bar log by the text before it ("Mueller" is "Mueller.job").
    const auto withExtension = [](const std::string& name) {
        return name.empty() || name.find('.') != std::string::npos ? name : name + ".job";
    };
    if (!named.empty())
        return withExtension(named);
    if (std::string current = CurrentJob(); !current.empty())
        return withExtension(current);
    const std::vector<std::string> jobs = KnownJobs();
    return jobs.size() == 1 ? jobs.front() : std::string();
}

JobCommandReport HostApp::LoadJob(const std::string& named)
{
    JobCommandReport report;
    jobMissing_ = false;
    lastJob_ = JobCommandReport();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (inspection == nullptr || manager_ == nullptr) {
        Warn("krvhost: the job is not loaded: the module is not loaded");
        report.errors.push_back("the job is not loaded");
        return report;
    }
    // A job of the installation has its status file; a name without one is
    // a typing error, not a new job: nothing is created for it. Only an
    // installation without any job yet takes the name for its first job.
    std::error_code ec;
    const std::vector<std::string> jobs = KnownJobs();
    std::string known;
    for (const std::string& job : jobs)
        known += (known.empty() ? "" : ", ") + job;
    const std::string jobFile = ChosenJob(named);
    if (jobFile.empty()) {
        jobMissing_ = true;
        Warn("krvhost: no job named and no current job (" +
             Shown(krv::FromWindowsPath(manager_->GetDirectoryStatusdateien()) / "AktuelleJobDatei.TXT") +
             " names none); name the job" + (known.empty() ? std::string() : ", one of: " + known));
        report.errors.push_back("no job");
        return report;
    }
    report.job = jobFile;
    const std::filesystem::path status = StatusFilePath(jobFile);
    if (!std::filesystem::is_regular_file(status, ec) && !jobs.empty()) {
        jobMissing_ = true;
        Warn("krvhost: no job " + jobFile + " in this installation (no status file " + Shown(status) +
             "); its jobs: " + known);
        report.errors.push_back("no job " + jobFile);
        return report;
    }
    const std::size_t before = window_->Errors().size();
    const std::size_t warningsBefore = warnings_.size();
    WarnOfUnbookedParts();                         // before any of them is laid on a place again
    const bool database = CheckProfileDatabase();  // the bars' profiles come from it
    const krv::JobReport job = inspection->DescribeJob(*manager_, jobFile);
    report.bars = job.bars;
    report.barsPrepared = job.barsPrepared;
    report.partsPlaced = job.partsPlaced;
    report.partsDone = job.partsDone;
    report.partsLeft = job.partsLeft;
    report.piecesProduced = job.piecesProduced;
    report.piecesTarget = job.piecesTarget;
    report.barsNotMachinable = job.barsNotMachinable;
    // One look at the current folder for all of the job's lines.
    const std::string prefix = CurrentFolderPrefix();
    for (const std::string& line : job.lines) {
        // A line without the folder is shown as it is, without a copy.
        if (prefix.empty() || line.find(prefix) == std::string::npos)
            Print(line);
        else
            Print(ShownInText(line, prefix));
    }
    for (const std::string& error : job.errors) {
        // Without the profile database no part file reads: that is said once
        // above, and each bar says only that it is not prepared for it.
        const std::size_t colon = error.find(": ");
        if (!database && colon != std::string::npos && error.find("(error 3009, kind 115)") != std::string::npos)
            Warn("krvhost: " + error.substr(0, colon) + ": not prepared: the profile database is missing");
        else
            Warn("krvhost: " + ShownInText(error, prefix));
    }
    if (job.bars == 0)
        Warn("krvhost: the job has no bars");
    const std::vector<std::string> errors = window_->Errors();
    report.errors.insert(report.errors.end(), errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end());
    report.errors.insert(report.errors.end(), warnings_.begin() + static_cast<std::ptrdiff_t>(warningsBefore),
                         warnings_.end());
    Print(krv::Format("job: %d of %d bar(s) prepared", report.barsPrepared, report.bars));
    if (report.Complete())
        Print(krv::Format("job %s complete: all %d part(s) produced, nothing left to machine", jobFile.c_str(),
                          report.partsDone));
    lastJob_ = report;
    return report;
}

}  // namespace krvhost
