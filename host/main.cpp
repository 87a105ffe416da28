// krvhost: drives the KRV machine module from the command line.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ErrorTable.h"
#include "host/CommandLine.h"
#include "host/GuiLibrary.h"
#include "host/HostApp.h"
#include "host/HostGenerateCommand.h"
#include "host/Interrupt.h"
#include "platform/InstallationLock.h"

namespace {

// The commands that write the installation (status files, programs, logs,
// configuration) run one at a time per installation; profile, help and
// version only read and take no lock.
bool WritesInstallation(krvhost::HostCommand command)
{
    using krvhost::HostCommand;
    switch (command) {
    case HostCommand::Start:
    case HostCommand::Import:
    case HostCommand::Plan:
    case HostCommand::Generate:
    case HostCommand::Job:
    case HostCommand::Run:
    case HostCommand::Book:
    case HostCommand::Gui: return true;
    case HostCommand::Help:
    case HostCommand::Version:
    case HostCommand::Profile: return false;
    }
    return false;
}

// The command line as the lock file names the holder: "krvhost run --install I".
std::string CommandText(int argc, char** argv)
{
    std::string text = "krvhost";
    for (int i = 1; i < argc; ++i)
        text += std::string(" ") + argv[i];
    return text;
}

// Whether the job's status was kept: plan and generate go on when its file
// cannot be written (that is said as an error), and fail all the same.
bool StatusKept(krvhost::HostApp& app)
{
    return app.Window().ErrorRecordCount(krv::kErrStatusFileNotWritten) == 0;
}

}  // namespace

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
    // The lock is held until the process ends. A second process on the same
    // installation stops here, before it has written anything.
    std::unique_ptr<krv::InstallationLock> lock;
    bool createdForImport = false;
    if (WritesInstallation(cl.command)) {
        std::error_code ec;
        // An import lays a new installation out in a folder that may not be
        // there yet; the lock file goes into it from the start.
        if (cl.command == HostCommand::Import && !std::filesystem::exists(cl.options.install, ec))
            createdForImport = std::filesystem::create_directories(cl.options.install, ec);
        if (std::filesystem::is_directory(cl.options.install, ec)) {
            lock = std::make_unique<krv::InstallationLock>(cl.options.install, CommandText(argc, argv));
            if (!lock->IsLocked()) {
                if (createdForImport)
                    std::filesystem::remove(cl.options.install, ec);
                if (lock->Busy())
                    std::fprintf(stderr,
                                 "krvhost: the installation %s is %s; nothing was done (one krvhost at a time "
                                 "writes an installation: try again when that process has ended)\n",
                                 cl.options.install.string().c_str(), lock->Error().c_str());
                else
                    std::fprintf(stderr, "krvhost: the installation %s cannot be locked: %s\n",
                                 cl.options.install.string().c_str(), lock->Error().c_str());
                return kExitFailed;
            }
        }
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
        // A new installation whose import did not go through is cleared
        // again (HostApp::Import): its lock file goes as well, and a folder
        // made here for it too.
        if (!ok) {
            std::error_code ec;
            lock.reset();
            const std::filesystem::path lockFile = cl.options.install / krv::InstallationLock::kFileName;
            bool onlyLock = true;
            for (const auto& item : std::filesystem::directory_iterator(cl.options.install, ec))
                onlyLock = onlyLock && item.path() == lockFile;
            if (onlyLock && !ec) {
                std::filesystem::remove(lockFile, ec);
                if (createdForImport)
                    std::filesystem::remove(cl.options.install, ec);
            }
        }
        return ok ? kExitOk : kExitFailed;
    }
    case HostCommand::Plan: {
        HostApp app(cl.options);
        const bool ok = app.Plan(cl.jobFile);
        app.Stop();
        return ok && StatusKept(app) ? kExitOk : kExitFailed;
    }
    case HostCommand::Generate: {
        HostApp app(cl.options);
        const bool ok = GenerateCommand(app, cl.jobFile);
        app.Stop();
        return ok && StatusKept(app) ? kExitOk : kExitFailed;
    }
    case HostCommand::Job: {
        HostApp app(cl.options);
        const JobCommandReport report = app.Job(cl.jobFile);
        app.Stop();
        // It fails when a bar cannot be prepared, when none of a bar's parts
        // can be machined, and whenever the module or krvhost reported an
        // error or a warning (a part whose entries do not evaluate, a status
        // file that cannot be written).
        return JobSucceeded(report) ? kExitOk : kExitFailed;
    }
    case HostCommand::Gui: {
        HostOptions options = cl.options;
        options.job = cl.jobFile;
        return RunGuiFromLibrary(options, cl.quitAfterMs, argc, argv);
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
