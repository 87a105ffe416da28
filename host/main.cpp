// krvhost: drives the KRV machine module from the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/HostApp.h"
#include "host/HostGenerateCommand.h"
#include "host/HostGui.h"

int main(int argc, char** argv)
{
    using namespace krvhost;
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.error.empty()) {
        std::fprintf(stderr, "krvhost: %s\n\n%s", cl.error.c_str(), UsageText().c_str());
        return kExitUsage;
    }
    switch (cl.command) {
    case HostCommand::Help: std::fputs(UsageText().c_str(), stdout); return kExitOk;
    case HostCommand::Version: std::printf("krvhost %s\n", KRV_VERSION); return kExitOk;
    case HostCommand::Profile: {
        HostApp app(cl.options);
        const ProfileReport report = app.Profile(cl.article, cl.fixPos);
        app.Stop();
        return (report.fromDatabase || report.fromFile) && report.errors.empty() ? kExitOk : kExitFailed;
    }
    case HostCommand::Import: {
        HostApp app(cl.options);
        const bool ok = app.Import(cl.options.importFrom);
        app.Stop();
        return ok ? kExitOk : kExitFailed;
    }
    case HostCommand::Plan: {
        HostApp app(cl.options);
        const bool ok = app.Plan(cl.jobFile);
        app.Stop();
        return ok ? kExitOk : kExitFailed;
    }
    case HostCommand::Generate: {
        HostApp app(cl.options);
        const bool ok = GenerateCommand(app, cl.jobFile);
        app.Stop();
        return ok ? kExitOk : kExitFailed;
    }
    case HostCommand::Job: {
        HostApp app(cl.options);
        const JobCommandReport report = app.Job(cl.jobFile);
        app.Stop();
        // Parts whose entries do not evaluate are reported and make their bar
        // not machinable; the command fails only when a bar cannot be prepared.
        return report.started && report.bars > 0 && report.barsPrepared == report.bars ? kExitOk : kExitFailed;
    }
    case HostCommand::Gui: return RunGui(cl.options, cl.quitAfterMs, argc, argv);
    case HostCommand::Run: {
        HostApp app(cl.options);
        const RunReport report = app.Run(cl.jobFile);
        return report.completed && report.missingStages.empty() && report.errors.empty() ? kExitOk : kExitFailed;
    }
    case HostCommand::Start: {
        HostApp app(cl.options);
        const StartupReport report = app.Start();
        const bool ok = report.initDll && report.directories && report.machineSetUp && report.errors.empty();
        app.Stop();
        return ok ? kExitOk : kExitFailed;
    }
    }
    return kExitFailed;
}
