// The run command: the installation's job from set-up to tear-down against
// the PLC, each stage printed as it happens. The stages that other commands
// provide (the job, the planning) run when this build has them and are
// reported plainly as not there yet when it does not; the program start
// generates "MPF0001" on the coordination's generation thread.

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/ModuleInspection.h"
#include "host/HostApp.h"
#include "platform/Text.h"

namespace krvhost {

namespace {

struct NamedStage {
    const char* name;
    const char* command;  // the krvhost command that provides it
    RunStage run;         // empty: not part of this build yet
};

// The stages between the set-up and the program start, in order.
std::vector<NamedStage> JobStages(const std::string& jobFile)
{
    return {
        // The job's bars read and prepared, with their parts' machine entries.
        // A part whose entries do not evaluate is reported (LoadJob prints
        // it) and the run goes on, as the operator's job would with the
        // other parts; a bar that cannot be prepared stops it.
        {"job", "job",
         [jobFile](HostApp& app) {
             const JobCommandReport job = app.LoadJob(jobFile);
             return job.bars > 0 && job.barsPrepared == job.bars;
         }},
        // The workflow of every occupied magazine place.
        {"plan", "plan", [](HostApp& app) { return app.PlanPlaces(); }},
        // "MPF0001" is generated once, by the coordination's generation
        // thread when the program is started (below), not here as well.
    };
}

std::string StateText(int state)
{
    switch (state) {
    case 0: return "idle";
    case 1: return "abort done";
    case 60: return "program start prepared";
    case 61: return "\"FILLAV.TAB\" written, the PLC is told a program follows (1, 7, 85)";
    case 62: return "status asked (2, 0, 0)";
    case 63: return "program named (1, 4, 0)";
    case 64: return "status asked (2, 0, 0)";
    case 65: return "start requested";
    case 66: return "running";
    case 67: return "part completion";
    case 68: return "abort";
    default: return krv::Format("state %d", state);
    }
}

// Task codes of the coordination that the run follows.
constexpr int kTaskProgramStart = 2;
constexpr int kTaskGenerate = 4;
constexpr int kTaskPollGeneration = 7;

// How long the run waits for the handshake to begin once nothing is pending.
constexpr std::chrono::seconds kStartBound{5};

// The time a file was last written; none when it does not exist.
std::optional<std::filesystem::file_time_type> WriteTime(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::file_time_type t = std::filesystem::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    return t;
}

int CountLines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes of a controller file as a person reads them: CR and LF shown.
std::string Visible(const std::string& bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

}  // namespace

RunReport HostApp::Run(const std::string& jobFile, std::chrono::milliseconds timeout)
{
    RunReport report;
    Print("run: set-up");
    const StartupReport startup = Start();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    CGlobalMachineAccess* access = Access();
    report.setUp = startup.machineSetUp && access != nullptr && inspection != nullptr;
    if (!report.setUp) {
        Warn("run: the machine set-up failed; nothing is run");
        Stop();
        report.errors = window_->Errors();
        report.errors.insert(report.errors.end(), warnings_.begin(), warnings_.end());
        return report;
    }

    bool stagesOk = true;
    for (const NamedStage& stage : JobStages(jobFile)) {
        if (!stage.run) {
            Print(krv::Format("run: %s: not there yet (this build has no \"krvhost %s\")", stage.name, stage.command));
            report.missingStages.push_back(stage.name);
            continue;
        }
        Print(krv::Format("run: %s", stage.name));
        if (!stage.run(*this)) {
            Warn(krv::Format("run: %s failed; the program is not started", stage.name));
            stagesOk = false;
            break;
        }
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each change of the PLC link as the module reports it; true when the
    // connection was refused with nothing listening there.
    auto showLinkLines = [&]() {
        bool nothingListens = false;
        for (const krv::LinkLine& line : inspection->TakeLinkLines(*access)) {
            Print("run: " + line.text);
            nothingListens = nothingListens || line.nothingListens;
        }
        return nothingListens;
    };
    if (stagesOk) {
        krv::ProductionStatus status = inspection->GetProductionStatus(*access);
        if (status.plcAddress.empty()) {
            Warn("run: the machine data name no PLC address (" + status.plcAddressError + ")");
        } else {
            Print(krv::Format("run: PLC link: waiting for the PLC at %s (reply time-out %g s)",
                              status.plcAddress.c_str(), status.replyTimeoutMs / 1000.0));
            bool refused = false;
            while (!status.plcConnected && status.workerRunning && std::chrono::steady_clock::now() < deadline) {
                if (showLinkLines()) {
                    refused = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                status = inspection->GetProductionStatus(*access);
            }
            report.plcLink = status.plcConnected && !refused;
            if (refused)
                Warn("run: nothing listens at " + status.plcAddress +
                     ": the PLC refused the connection (start krvplc on that address and port)");
            else if (!report.plcLink)
                Warn("run: the PLC at " + status.plcAddress +
                     " does not answer (start krvplc on the installation's PLC address and port)");
        }
    }

    if (report.plcLink) {
        Print("run: PLC link up");
        const krv::ProductionStatus before = inspection->GetProductionStatus(*access);
        Print(krv::Format("run: %d magazine place(s) hold a part", before.occupiedPlaces));
        bool generated = false;
        std::string why;
        const std::filesystem::path program = std::filesystem::path(before.ncDirectory) / "MPF0001";
        const std::optional<std::filesystem::file_time_type> previous = WriteTime(program);
        report.started = inspection->StartProgram(*access, generated, why);
        if (!report.started) {
            Warn("run: the program start was refused: " + why);
        } else {
            if (!generated && std::find(report.missingStages.begin(), report.missingStages.end(), "generate") ==
                                  report.missingStages.end())
                report.missingStages.push_back("generate");
            Print(generated ? "run: generation of \"MPF0001\" on the generation thread"
                            : "run: program start of the program as it is (no generation in this build)");
            int last = -1;
            bool handshake = false;  // the start handshake has begun
            bool generating = generated;
            bool idle = false;  // idle without the handshake, since idleSince
            std::chrono::steady_clock::time_point idleSince{};
            while (std::chrono::steady_clock::now() < deadline) {
                showLinkLines();
                const krv::ProductionStatus now = inspection->GetProductionStatus(*access);
                if (generating && now.task != kTaskGenerate && now.task != kTaskPollGeneration) {
                    // The generation thread has ended; it writes the program
                    // only when it succeeded.
                    generating = false;
                    const std::optional<std::filesystem::file_time_type> written = WriteTime(program);
                    report.generated = written && (!previous || *written != *previous);
                    if (!report.generated) {
                        Warn("run: the generation of \"MPF0001\" failed; the program is not started");
                        break;
                    }
                    Print(krv::Format("run: \"MPF0001\" generated: %s, %d line(s)", Shown(program).c_str(),
                                      CountLines(ReadFileText(program))));
                }
                if (now.state != last) {
                    last = now.state;
                    report.states.push_back(now.state);
                    Print("run: start handshake: " + StateText(now.state));
                    if (now.state == 61) {
                        report.programSelect = ReadFileText(std::filesystem::path(now.ncDirectory) / "FILLAV.TAB");
                        Print("run: \"FILLAV.TAB\": " + Visible(report.programSelect));
                    }
                }
                if (now.state != 0)
                    handshake = true;
                if (!generating && now.state == 0 && now.task == 0) {
                    if (handshake)
                        break;  // back to idle
                    // Idle a while without the handshake having begun: the
                    // start was refused (its error record says why).
                    if (!idle) {
                        idle = true;
                        idleSince = std::chrono::steady_clock::now();
                    } else if (std::chrono::steady_clock::now() - idleSince > kStartBound) {
                        Warn("run: the start handshake did not begin");
                        break;
                    }
                } else {
                    idle = false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            showLinkLines();
            const krv::ProductionStatus after = inspection->GetProductionStatus(*access);
            report.completed = handshake && after.state == 0 && after.task == 0 &&
                               std::find(report.states.begin(), report.states.end(), 67) != report.states.end();
            if (!report.completed)
                Warn("run: the program did not run to part completion");
            report.bookedParts = after.bookedParts - before.bookedParts;
            Print(krv::Format("run: booking: %d part(s) booked%s", report.bookedParts,
                              before.occupiedPlaces == 0 ? " (no part on the magazine places)" : ""));
            std::error_code ec;
            report.producedLog = !after.producedLog.empty() && std::filesystem::exists(after.producedLog, ec);
            Print("run: produced-bar log: " +
                  (report.producedLog ? Shown(after.producedLog) : std::string("nothing logged today")));
        }
    }

    Print("run: tear-down");
    Stop();
    report.errors = window_->Errors();
    report.errors.insert(report.errors.end(), warnings_.begin(), warnings_.end());
    if (!report.missingStages.empty()) {
        std::string names;
        for (const std::string& name : report.missingStages)
            names += (names.empty() ? "" : ", ") + name;
        Print("run: incomplete: stages not there yet: " + names);
    }
    return report;
}

}  // namespace krvhost
