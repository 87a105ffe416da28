// krvhost: drives the KRV machine module from the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/HostApp.h"
#include "host/HostGenerateCommand.h"
#include "host/HostGui.h"
#include "host/Interrupt.h"

int main(int argc, char** argv)
{
    using namespace krvhost;
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // The commands that wait (run, gui) write line by line also into a pipe
    // or file (krvhost run | tee run.log): each stage shows when it happens,
    // not when the buffer is full. The others finish in moments and write in
    // blocks there (a job of 300 bars prints thousands of lines); a terminal
    // shows every line as it comes, and an error flushes what stands before
    // it.
    if (cl.command == HostCommand::Run || cl.command == HostCommand::Gui)
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!cl.error.empty()) {
        const std::string command = CommandName(cl.helpTopic);
        std::fprintf(stderr, "krvhost: %s\nsee krvhost %s--help\n", cl.error.c_str(),
                     command.empty() ? "" : (command + " ").c_str());
        return kExitUsage;
    }
    switch (cl.command) {
    case HostCommand::Help: std::fputs(UsageText(cl.helpTopic).c_str(), stdout); return kExitOk;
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
    case HostCommand::Gui: {
        HostOptions options = cl.options;
        options.job = cl.jobFile;
        return RunGui(options, cl.quitAfterMs, argc, argv);
    }
    case HostCommand::Run: {
        // The run waits on the PLC for minutes: Ctrl-C and SIGTERM end it in
        // order, with the shell's status for the signal.
        CatchInterrupts();
        HostApp app(cl.options);
        const RunReport report = app.Run(cl.jobFile);
        std::fflush(stdout);
        if (report.interrupted != 0)
            return 128 + report.interrupted;
        return (report.completed || report.jobComplete) && report.missingStages.empty() && report.errors.empty()
                   ? kExitOk
                   : kExitFailed;
    }
    case HostCommand::Book: {
        HostApp app(cl.options);
        const bool ok = app.Book(cl.jobFile, cl.parts);
        app.Stop();
        return ok ? kExitOk : kExitFailed;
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
