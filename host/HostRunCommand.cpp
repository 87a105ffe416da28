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
#include "host/Interrupt.h"
#include "platform/Text.h"
#include "platform/Xml.h"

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
// How long the run waits, once the link is up, for the PLC to report where
// the clamps stand (its status replies come every cycle of about 100 ms).
constexpr std::chrono::seconds kClampReportBound{15};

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

// Label and value of a summary line, the values in one column.
std::string Row(const std::string& label, const std::string& value)
{
    return krv::Format("  %-22s %s", label.c_str(), value.c_str());
}

// A value of the job status file ("Key   :value" lines), trimmed; empty when
// the file or the key is not there.
std::string StatusValue(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0)
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.find_first_not_of(' ', key.size()) != colon)
            continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t\r") + 1);
        return value;
    }
    return {};
}

// The parts of the last count entries of a produced-bar log, in the log's
// order (each its element name, with the article when the entry names one);
// empty when it cannot be read. A program that machined the parts of several
// magazine places books them all at its end.
std::string LastProducedParts(const std::filesystem::path& log, int count)
{
    pugi::xml_document doc;
    if (count <= 0 || !doc.load_file(log.c_str()))
        return {};
    const std::vector<pugi::xml_node> entries = krv::SelectNodes(doc, "/CProduced_Data/m_ProducedBarList/ProducedBar");
    const std::size_t first = entries.size() > static_cast<std::size_t>(count) ? entries.size() - count : 0;
    std::string parts;
    for (std::size_t i = first; i < entries.size(); ++i) {
        const std::string name = krv::Cp1252ToUtf8(krv::GetAttribute(entries[i], "ElementName"));
        const std::string article = krv::Cp1252ToUtf8(krv::GetAttribute(entries[i], "ArtikelNr"));
        parts += (parts.empty() ? "" : ", ") + (article.empty() ? name : name + " (article " + article + ")");
    }
    return parts;
}

}  // namespace

void HostApp::ReportInterruption(const std::string& jobFile, const char* during) const
{
    Warn(krv::Format("run: interrupted by %s during %s", SignalName(InterruptSignal()), during));
    // The job: its status file as the module keeps it.
    const std::filesystem::path statusPath = StatusFilePath(jobFile);
    const std::string text = ReadFileText(statusPath);
    if (text.empty()) {
        Print("run: job " + jobFile + ": not loaded");
    } else {
        const std::string state = krv::Cp1252ToUtf8(StatusValue(text, "Bearbeitungsstatus"));
        Print(krv::Format("run: job %s: %s, %s of %s part(s) machined (status file %s)", jobFile.c_str(),
                          state.empty() ? "state unknown" : state.c_str(),
                          StatusValue(text, "Anzahl bearbeitete Teile").c_str(),
                          StatusValue(text, "Anzahl Teile").c_str(), Shown(statusPath).c_str()));
    }
    // The machine: the host never aborts the PLC's program on its own.
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    CGlobalMachineAccess* access = Access();
    if (inspection == nullptr || access == nullptr)
        return;
    const krv::ProductionStatus now = inspection->GetProductionStatus(*access);
    if (!now.plcConnected) {
        Print("run: machine: no PLC link; nothing was started");
    } else if (now.state == 0) {
        Print(krv::Format("run: machine: idle, PLC link up, %d magazine place(s) hold a part, %d part(s) booked",
                          now.occupiedPlaces, now.bookedParts));
    } else {
        Print(krv::Format("run: machine: %s%s; the PLC goes on with it on its own (not aborted), %d magazine "
                          "place(s) hold a part, %d part(s) booked",
                          StateText(now.state).c_str(),
                          now.programName.empty() ? "" : (" (" + now.programName + ")").c_str(), now.occupiedPlaces,
                          now.bookedParts));
    }
}

void HostApp::PrintRunSummary(const RunReport& report, const std::filesystem::path& program) const
{
    Print("");
    Print("run summary");
    const std::string part =
        report.producedLog ? LastProducedParts(report.producedLogPath, report.bookedParts) : std::string();
    Print(Row("produced",
              krv::Format("%d part(s) booked%s", report.bookedParts, part.empty() ? "" : (": " + part).c_str())));
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(program, ec).lexically_normal();
    const auto size = std::filesystem::file_size(program, ec);
    if (!ec)
        Print(Row("program", krv::Format("%s (%ju bytes)", absolute.string().c_str(), static_cast<uintmax_t>(size))));
    if (report.producedLog)
        Print(
            Row("produced-bar log", std::filesystem::absolute(report.producedLogPath, ec).lexically_normal().string()));
}

RunReport HostApp::Run(const std::string& jobFile, std::chrono::milliseconds timeout)
{
    RunReport report;
    // What the run is doing, for the line that an interruption prints.
    const char* during = "the set-up";
    Print("run: set-up");
    const StartupReport startup = Start();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    CGlobalMachineAccess* access = Access();
    report.setUp = startup.machineSetUp && access != nullptr && inspection != nullptr;
    if (!report.setUp) {
        Warn("run: the machine set-up failed; nothing is run");
        Stop();
        report.interrupted = InterruptSignal();
        report.errors = window_->Errors();
        report.errors.insert(report.errors.end(), warnings_.begin(), warnings_.end());
        return report;
    }

    bool stagesOk = true;
    for (const NamedStage& stage : JobStages(jobFile)) {
        if (InterruptSignal() != 0)
            break;
        if (!stage.run) {
            Print(krv::Format("run: %s: not there yet (this build has no \"krvhost %s\")", stage.name, stage.command));
            report.missingStages.push_back(stage.name);
            continue;
        }
        Print(krv::Format("run: %s", stage.name));
        during = stage.name == std::string("job") ? "the job stage" : "the planning";
        if (!stage.run(*this)) {
            Warn(krv::Format("run: %s failed; the program is not started", stage.name));
            stagesOk = false;
            break;
        }
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto goOn = [&deadline] { return InterruptSignal() == 0 && std::chrono::steady_clock::now() < deadline; };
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
    if (stagesOk && InterruptSignal() == 0) {
        during = "the wait for the PLC";
        krv::ProductionStatus status = inspection->GetProductionStatus(*access);
        if (status.plcAddress.empty()) {
            Warn("run: the machine data name no PLC address (" + status.plcAddressError + ")");
        } else {
            Print(krv::Format("run: PLC link: waiting for the PLC at %s (reply time-out %g s)",
                              status.plcAddress.c_str(), status.replyTimeoutMs / 1000.0));
            bool refused = false;
            while (!status.plcConnected && status.workerRunning && goOn()) {
                if (showLinkLines()) {
                    refused = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                status = inspection->GetProductionStatus(*access);
            }
            report.plcLink = status.plcConnected && !refused;
            // An interrupted wait is told by the run's summary.
            if (refused && InterruptSignal() == 0)
                Warn("run: nothing listens at " + status.plcAddress +
                     ": the PLC refused the connection (start krvplc on that address and port)");
            else if (!report.plcLink && InterruptSignal() == 0)
                Warn("run: the PLC at " + status.plcAddress +
                     " does not answer (start krvplc on the installation's PLC address and port)");
        }
    }

    // The program is generated from where the clamps stand: the run waits
    // for the PLC's report of its clamp positions, for a bounded time.
    bool clampsReported = false;
    if (report.plcLink && InterruptSignal() == 0) {
        during = "the wait for the PLC's clamp positions";
        Print("run: PLC link up");
        krv::ProductionStatus status = inspection->GetProductionStatus(*access);
        const auto waitStart = std::chrono::steady_clock::now();
        const auto clampDeadline = std::min(deadline, waitStart + kClampReportBound);
        while (!status.clampPositionsReported && InterruptSignal() == 0 &&
               std::chrono::steady_clock::now() < clampDeadline) {
            showLinkLines();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            status = inspection->GetProductionStatus(*access);
        }
        clampsReported = status.clampPositionsReported;
        if (clampsReported) {
            std::string positions;
            for (std::size_t i = 0; i < status.clampPositions.size(); ++i)
                positions += krv::Format("%s%zu %.3f", i == 0 ? "" : ", ", i + 1, status.clampPositions[i]);
            Print("run: the PLC reports the clamps at " + positions);
        } else if (InterruptSignal() == 0) {
            const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
            Warn(krv::Format("run: the PLC at %s has not reported its clamp positions within %.0f s%s; the program "
                             "is not generated (its clamp moves start from where the clamps stand)",
                             status.plcAddress.c_str(), waited, status.plcConnected ? "" : " (the link is down)"));
        }
    }

    std::filesystem::path program;
    if (report.plcLink && clampsReported && InterruptSignal() == 0) {
        during = "the program start";
        const krv::ProductionStatus before = inspection->GetProductionStatus(*access);
        Print(krv::Format("run: %d magazine place(s) hold a part", before.occupiedPlaces));
        bool generated = false;
        std::string why;
        program = std::filesystem::path(before.ncDirectory) / "MPF0001";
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
            while (goOn()) {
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
                if (now.state != 0) {
                    handshake = true;
                    during = "the program run";
                }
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
            report.bookedParts = after.bookedParts - before.bookedParts;
            std::error_code ec;
            report.producedLog = !after.producedLog.empty() && std::filesystem::exists(after.producedLog, ec);
            if (report.producedLog)
                report.producedLogPath = after.producedLog;
            if (!report.completed && InterruptSignal() == 0)
                Warn("run: the program did not run to part completion");
            if (report.completed || InterruptSignal() == 0) {
                Print(krv::Format("run: booking: %d part(s) booked%s", report.bookedParts,
                                  before.occupiedPlaces == 0 ? " (no part on the magazine places)" : ""));
                Print("run: produced-bar log: " +
                      (report.producedLog ? Shown(after.producedLog) : std::string("nothing logged today")));
            }
        }
    }

    // Ctrl-C or SIGTERM: the machine is left as it is (the PLC finishes or
    // holds its program on its own; the host never aborts it), the job's
    // state is said, then the tear-down runs as always.
    report.interrupted = InterruptSignal();
    if (report.interrupted != 0)
        ReportInterruption(jobFile, during);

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
    if (report.interrupted != 0)
        Warn(krv::Format("run: interrupted by %s: exit %d", SignalName(report.interrupted), 128 + report.interrupted));
    else if (report.completed)
        PrintRunSummary(report, program);
    return report;
}

}  // namespace krvhost
