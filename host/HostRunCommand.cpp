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

#include <unistd.h>

#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/ModuleInspection.h"
#include "frame/UnbookedParts.h"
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
    case 61: return "\"FILLAV.TAB\" written, the PLC is told a program follows";
    case 62: return "the PLC's status asked";
    case 63: return "the program named to the PLC";
    case 64: return "the PLC's status asked";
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

// The job's state as the status file keeps it ("Bearbeitungsstatus"), in
// the operator's words; a state this host does not know is shown as written.
std::string JobStateWords(const std::string& state)
{
    if (state.empty())
        return "state unknown";
    if (state == "in Bearbeitung")
        return "in progress";
    return "state \"" + state + "\"";
}

// The entries of a produced-bar log; 0 when it cannot be read.
int ProducedEntryCount(const std::filesystem::path& log)
{
    pugi::xml_document doc;
    if (log.empty() || !doc.load_file(log.c_str()))
        return 0;
    return static_cast<int>(krv::SelectNodes(doc, "/CProduced_Data/m_ProducedBarList/ProducedBar").size());
}

// What a produced-bar log lacks of the parts a run booked: the log could not
// be written (the module warned why), so its last entries are not this run's.
std::string UnloggedNote(const RunReport& report)
{
    const int missing = report.bookedParts - report.loggedParts;
    if (missing <= 0)
        return {};
    return krv::Format(" (%d of the %d booked part(s) not in it: it could not be written)", missing,
                       report.bookedParts);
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

// How often the run says that the PLC machines: on a terminal every few
// seconds, into a pipe or file seldom, so that a log stays short.
constexpr std::chrono::seconds kProgressOnTerminal{5};
constexpr std::chrono::seconds kProgressInPipe{30};

// How long the PLC may give no reply while its program runs before the run
// gives up on it: two reply time-outs and a reconnection, so that a link that
// recovers (a lost reply, a dropped connection) does not end the run.
std::chrono::milliseconds LinkLostBound(int replyTimeoutMs)
{
    return std::chrono::milliseconds(2 * std::max(replyTimeoutMs, 1000) + 5000);
}

// The program-start states in which the PLC's program has been started.
bool ProgramStarted(int state)
{
    return state >= 65 && state <= 67;
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

// What the operator does when the module could not see how the program
// ended: the parts are not booked, the machine tells whether they were
// finished, and how either is carried on.
std::vector<std::string> UnknownPartAdvice(const std::vector<std::string>& parts, const std::string& install,
                                           const std::string& jobFile)
{
    const std::string names = parts.empty() ? std::string("the part(s) on the magazine places") : Joined(parts);
    // Each part "place N: NAME" as an argument of the book command.
    std::string partArgs;
    for (const std::string& part : parts) {
        const std::size_t colon = part.find(": ");
        partArgs += " --part " + (colon == std::string::npos ? part : part.substr(colon + 2));
    }
    if (partArgs.empty())
        partArgs = " --part NAME";
    return {
        "not booked: " + names,
        "check on the machine whether its program ran to the end: the machine's display shows the program's end "
        "or the message that stopped it, and a finished part lies machined in its clamps",
        "a finished part: take it off the machine and book it by hand, naming only the finished ones: krvhost "
        "book --install " +
            install + " " + jobFile + partArgs,
        "an unfinished part: clear the machine's message, then run the job again (krvhost run --install " + install +
            " " + jobFile + "); it machines every part that is not booked",
    };
}

}  // namespace

void HostApp::ReportInterruption(const std::string& jobFile, const char* during) const
{
    Warn(krv::Format("run: interrupted by %s during %s", SignalName(InterruptSignal()), during));
    // The job: its status file as the module keeps it.
    const std::filesystem::path statusPath = StatusFilePath(jobFile);
    const std::string text = ReadFileText(statusPath);
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    CGlobalMachineAccess* access = Access();
    const krv::ProductionStatus now =
        inspection != nullptr && access != nullptr ? inspection->GetProductionStatus(*access) : krv::ProductionStatus();
    if (text.empty()) {
        Print("run: job " + jobFile + ": not loaded");
    } else {
        // The job's counts are its parts' as it was loaded, the run's the
        // parts booked since the set-up: the status file counts only the
        // parts it lists itself.
        const std::string state = krv::Cp1252ToUtf8(StatusValue(text, "Bearbeitungsstatus"));
        Print(krv::Format("run: job %s: %s, %d of %d piece(s) produced before this run, %d part(s) machined in "
                          "this run (status file %s)",
                          jobFile.c_str(), JobStateWords(state).c_str(), LastJob().piecesProduced,
                          LastJob().piecesTarget, now.bookedParts, Shown(statusPath).c_str()));
    }
    // The machine: the host never aborts the PLC's program on its own.
    if (inspection == nullptr || access == nullptr)
        return;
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
    // Only the entries this run added name its parts.
    const std::string part =
        report.producedLog ? LastProducedParts(report.producedLogPath, std::min(report.bookedParts, report.loggedParts))
                           : std::string();
    Print(Row("produced",
              krv::Format("%d part(s) booked%s", report.bookedParts, part.empty() ? "" : (": " + part).c_str())));
    std::error_code ec;
    const auto size = std::filesystem::file_size(program, ec);
    if (!ec)
        Print(Row("program", krv::Format("%s (%ju bytes)", Shown(program).c_str(), static_cast<uintmax_t>(size))));
    if (report.producedLog)
        Print(Row("produced-bar log", Shown(report.producedLogPath) + UnloggedNote(report)));
}

RunReport HostApp::Run(const std::string& namedJob, std::chrono::milliseconds timeout)
{
    RunReport report;
    const std::size_t bookingFailuresBefore = krv::BookingFailures().size();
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

    // Without a name the installation's current job runs.
    const std::string chosen = ChosenJob(namedJob);
    const std::string& jobFile = chosen.empty() ? namedJob : chosen;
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
        // Every part produced already: the job is done, nothing is started.
        if (stage.name == std::string("job") && LastJob().Complete()) {
            report.jobComplete = true;
            Print(krv::Format("run: job %s complete: all %d part(s) produced; nothing is started (to run it again, "
                              "reset its counts: see the operator's guide)",
                              jobFile.c_str(), LastJob().partsDone));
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
            Warn("run: no PLC address: " + status.plcAddressError);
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
        bool waitSaid = false;
        while (!status.clampPositionsReported && InterruptSignal() == 0 &&
               std::chrono::steady_clock::now() < clampDeadline) {
            showLinkLines();
            // A report that does not come at once: the operator learns what the run waits for.
            if (!waitSaid && std::chrono::steady_clock::now() - waitStart >= std::chrono::seconds(1)) {
                waitSaid = true;
                Print(krv::Format("run: waiting for the PLC to report its clamp positions (at most %.0f s)",
                                  std::chrono::duration<double>(clampDeadline - waitStart).count()));
            }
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
        const int entriesBefore = ProducedEntryCount(before.producedLog);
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
            const std::chrono::milliseconds lostBound = LinkLostBound(before.replyTimeoutMs);
            const std::chrono::seconds progressEvery =
                !options_.out && ::isatty(STDOUT_FILENO) ? kProgressOnTerminal : kProgressInPipe;
            std::optional<std::chrono::steady_clock::time_point> machiningSince;
            auto nextProgress = std::chrono::steady_clock::now();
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
                        // The program the controller is to load; the file's line end is its own.
                        std::string named = report.programSelect;
                        named.erase(named.find_last_not_of("\r\n") + 1);
                        Print("run: \"FILLAV.TAB\" names the program " + Visible(named));
                    }
                }
                if (now.state != 0) {
                    handshake = true;
                    during = "the program run";
                }
                if (ProgramStarted(now.state)) {
                    const auto t = std::chrono::steady_clock::now();
                    if (!machiningSince) {
                        machiningSince = t;
                        nextProgress = t + progressEvery;
                        Print("run: the PLC machines the part(s); Ctrl-C stops the run in order (the PLC finishes "
                              "its program on its own)");
                    } else if (t >= nextProgress) {
                        nextProgress = t + progressEvery;
                        const auto secs = std::chrono::duration_cast<std::chrono::seconds>(t - *machiningSince);
                        const int quiet = now.replyAgeMs / 1000;
                        Print(krv::Format("run: machining: %lld s since the start%s; Ctrl-C stops the run in order",
                                          static_cast<long long>(secs.count()),
                                          quiet >= 2 ? krv::Format(", no reply of the PLC for %d s", quiet).c_str()
                                                     : ""));
                    }
                    // A PLC that gives no reply for long while its program
                    // runs: what became of the part cannot be seen.
                    if (now.replyAgeMs >= 0 && std::chrono::milliseconds(now.replyAgeMs) > lostBound) {
                        report.linkLost = true;
                        Warn(krv::Format("run: the link to the PLC is lost while its program runs (no reply for %d "
                                         "s): the state of the part(s) is unknown",
                                         now.replyAgeMs / 1000));
                        break;
                    }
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
            if (report.producedLog) {
                report.producedLogPath = after.producedLog;
                // A new day's log holds only this run's entries.
                report.loggedParts = std::max(0, ProducedEntryCount(after.producedLog) -
                                                     (after.producedLog == before.producedLog ? entriesBefore : 0));
            }
            const bool started = std::any_of(report.states.begin(), report.states.end(), ProgramStarted);
            // Ended without its part: the PLC aborted the program (or it
            // ended without the part) and said so; the parts stay unbooked.
            report.aborted = !report.completed && !report.linkLost && started && after.state == 0 && after.task == 0;
            // Started, and neither its end nor its abort seen.
            report.partStateUnknown = !report.completed && !report.aborted && started;
            // The handshake began and fell back before the PLC started the
            // program (a reply lost in it, the PLC refused the start).
            report.notStarted = !report.completed && !started && handshake;
            if (!report.completed && InterruptSignal() == 0)
                Warn("run: the program did not run to part completion");
            if (report.completed || InterruptSignal() == 0) {
                Print(krv::Format("run: booking: %d part(s) booked%s", report.bookedParts,
                                  before.occupiedPlaces == 0 ? " (no part on the magazine places)" : ""));
                ReportBookingFailures(bookingFailuresBefore);
                Print("run: produced-bar log: " + (report.producedLog ? Shown(after.producedLog) + UnloggedNote(report)
                                                                      : std::string("nothing logged today")));
            }
            if (report.aborted && InterruptSignal() == 0) {
                Warn("run: the PLC ended the program without a finished part: nothing is booked");
                Print("run: check the machine's display for the message that stopped the program (an emergency "
                      "stop, an open door, a tool or clamp fault), clear it on the machine, then run the job again "
                      "(krvhost run --install " +
                      options_.install.string() + " " + jobFile + "); it machines the part(s) again");
            }
            if (report.notStarted && InterruptSignal() == 0)
                Print("run: the PLC did not start the program: nothing was machined and nothing is booked; check "
                      "the PLC and its link, then run the job again (krvhost run --install " +
                      options_.install.string() + " " + jobFile + ")");
            if (report.partStateUnknown && InterruptSignal() == 0) {
                if (!report.linkLost)
                    Warn("run: the run's time is up while the PLC's program runs: the state of the part(s) is unknown");
                for (const std::string& line : UnknownPartAdvice(after.placedParts, options_.install.string(), jobFile))
                    Print("run: " + line);
            }
        }
    }

    // Ctrl-C or SIGTERM: the machine is left as it is (the PLC finishes or
    // holds its program on its own; the host never aborts it), the job's
    // state is said, then the tear-down runs as always.
    report.interrupted = InterruptSignal();
    if (report.interrupted != 0) {
        ReportInterruption(jobFile, during);
        // Interrupted while the PLC's program runs: it finishes the part on
        // its own, and nobody books it.
        if (report.partStateUnknown) {
            const krv::ProductionStatus now = inspection->GetProductionStatus(*access);
            Print("run: the part(s) that the PLC finishes now are not booked: the run no longer follows the program");
            for (const std::string& line : UnknownPartAdvice(now.placedParts, options_.install.string(), jobFile))
                Print("run: " + line);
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
    if (report.interrupted != 0)
        Warn(krv::Format("run: interrupted by %s: exit %d", SignalName(report.interrupted), 128 + report.interrupted));
    else if (report.completed || report.aborted || report.partStateUnknown || report.notStarted)
        PrintRunSummary(report, program);
    return report;
}

}  // namespace krvhost
