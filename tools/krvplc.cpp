// krvplc: the PLC simulator as a program. Listens on a loopback address and
// plays the machine's PLC until it is interrupted; the clamps stand where
// --clamps puts them, the head where --axes puts it, and it reports the
// swivel offsets of the example machine unless --swivel names others.
// --fault makes it misbehave once at a chosen moment; `krvplc --help` lists
// every option.

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "production/PlcTelegram.h"
#include "tools/PlcSimulator.h"

namespace {

// Set in the signal handler and polled by main's loop. volatile sig_atomic_t is the type a handler
// may portably write, so keep it if the flag is changed.
volatile std::sig_atomic_t g_stop = 0;

// The handler does nothing but set the flag: printf and the simulator's Stop must not run inside a
// signal handler, so main does both after its loop has ended.
void OnSignal(int)
{
    g_stop = 1;
}

// The defaults named here are written out by hand. They must be kept in step with the initial
// values in main and FaultChoice, and the fault and moment names with the tables in ParseFault.
constexpr const char* kHelp = "usage: krvplc [options]\n"
                              "Plays the KRV machine's PLC on a loopback address until interrupted.\n"
                              "\n"
                              "  --address A        loopback address to listen on (default 127.0.0.1)\n"
                              "  --port N           TCP port, 0 for any free one (default 1024)\n"
                              "  --part-ms MS       time a program runs until its part is finished (default 2000)\n"
                              "  --tool N           tool number in the spindle (default 0)\n"
                              "  --clamps X1,X2,... where the clamps stand, up to 8, mm (default 0)\n"
                              "  --axes X,Y,Z,A[,X2,Y2,Z2,A2]\n"
                              "                     both axis sets, mm and degrees (default the park position\n"
                              "                     300,0,900,0; with four values both sets take them)\n"
                              "  --tables Y1,Y2     the Y of the two table positions, mm (default: not\n"
                              "                     reported, so the machine data's stay)\n"
                              "  --swivel X,Y,Z     swivel offsets of the head, mm (default 0,0.5,82, those\n"
                              "                     of the example machine)\n"
                              "  --fault KIND[:WHEN]\n"
                              "                     misbehave once (with WHEN always: at every reply):\n"
                              "                       short     a reply one byte short\n"
                              "                       checksum  a reply with a wrong checksum\n"
                              "                       split     a reply sent in three pieces\n"
                              "                       silent    no reply\n"
                              "                       drop      the connection closed instead of a reply\n"
                              "                       refuse    the connection closed and new ones refused\n"
                              "                                 for --refuse-ms (always: nothing listens)\n"
                              "                       abort     the program ends without its part\n"
                              "                       abort-start  every start is taken and aborted at once\n"
                              "                                 (no reply shows the program running)\n"
                              "                     WHEN: start (default: the reply to the data telegram that\n"
                              "                     starts the program), message (the reply to the first\n"
                              "                     message telegram), running (a reply while the program\n"
                              "                     runs), running+ (every reply from the first one while\n"
                              "                     the program runs), done (the first reply that reports\n"
                              "                     the part finished), always, N (the N-th reply) or N+ (every\n"
                              "                     reply from the N-th on)\n"
                              "  --refuse-ms MS     how long an armed refusal lasts (default 1500)\n"
                              "  --help             this text\n"
                              "  --version          the version of krvplc\n";

// Returns the exit code so that main can write "return Usage(...)". 2 stands for a wrong command
// line, 1 for a simulator that could not start.
int Usage(const std::string& why)
{
    std::fprintf(stderr, "krvplc: %s\n%s", why.c_str(), kHelp);
    return 2;
}

// What --fault asks for. Fault None means that nothing is armed; n counts only for the moments
// NthReply and FromNthReply and stays 1 for the named ones.
struct FaultChoice {
    krv::PlcSimulator::Fault fault = krv::PlcSimulator::Fault::None;
    krv::PlcSimulator::When when = krv::PlcSimulator::When::Start;
    int n = 1;
};

// "KIND[:WHEN]"; false for anything else.
bool ParseFault(const std::string& text, FaultChoice& out)
{
    using F = krv::PlcSimulator::Fault;
    using W = krv::PlcSimulator::When;
    // Without a colon, find gives npos and substr(0, npos) takes the whole text: "drop" becomes
    // kind "drop" at moment "start". "drop:" leaves an empty moment, which is refused further
    // down.
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string when = colon == std::string::npos ? "start" : text.substr(colon + 1);
    static const std::pair<const char*, F> kinds[] = {{"short", F::ShortTelegram}, {"checksum", F::BadChecksum},
                                                      {"split", F::Split},         {"silent", F::Silence},
                                                      {"drop", F::Drop},           {"refuse", F::Refuse},
                                                      {"abort", F::Abort},         {"abort-start", F::AbortAtStart}};
    static const std::pair<const char*, W> moments[] = {{"start", W::Start},     {"message", W::Message},
                                                        {"running", W::Running}, {"running+", W::FromRunning},
                                                        {"done", W::PartDone},   {"always", W::Always}};
    // Starting from the defaults lets a second --fault replace the first entirely, with no moment
    // or count left over from it.
    out = FaultChoice();
    for (const auto& [name, fault] : kinds)
        if (kind == name)
            out.fault = fault;
    // None doubles as "kind not found", so it must not get a name in the table above.
    if (out.fault == F::None)
        return false;
    // Names are tried before numbers. "running+" is matched here as a whole, so its plus sign
    // never reaches the number reading below.
    for (const auto& [name, moment] : moments)
        if (when == name) {
            out.when = moment;
            return true;
        }
    // "3" stops at the end of the text and gives NthReply with n 3. "3+" stops at the plus, which
    // must be the last character, and gives FromNthReply with n 3. "3x" and "+" are refused.
    char* end = nullptr;
    const long n = std::strtol(when.c_str(), &end, 10);
    const bool from = end != when.c_str() && *end == '+';
    // The upper limit also catches overflow, where strtol returns its largest value, and makes the
    // cast to int below lossless.
    if (when.empty() || *(from ? end + 1 : end) != '\0' || n < 1 || n > 1000000)
        return false;
    out.when = from ? W::FromNthReply : W::NthReply;
    out.n = static_cast<int>(n);
    return true;
}

}  // namespace

// "X1,X2,...": at most 8 numbers; false for anything else.
bool ParseNumbers(const char* text, std::vector<float>& out)
{
    // The old content goes first, so given values replace a default such as the swivel offsets
    // instead of being appended to it. After a failure the vector holds what was read up to then.
    out.clear();
    const char* p = text;
    while (*p != '\0') {
        char* end = nullptr;
        const double x = std::strtod(p, &end);
        // end == p means no number stands here, as in "1,,2". The finite test refuses "inf", "nan"
        // and values too large for a double; the size test runs before the push, so a ninth number
        // fails.
        if (end == p || !std::isfinite(x) || out.size() >= 8)
            return false;
        out.push_back(static_cast<float>(x));
        // A comma is skipped only when something follows it. For "1," the first condition fails,
        // the second sees the comma still standing there, and the text is refused.
        if (*end == ',' && end[1] != '\0')
            ++end;
        else if (*end != '\0')
            return false;
        p = end;
    }
    // An empty text passes the loop without a turn and is refused here.
    return !out.empty();
}

int main(int argc, char** argv)
{
    std::string address = "127.0.0.1";
    long port = 1024;  // the port of the protocol
    long partMs = 2000;
    long tool = 0;
    long refuseMs = 1500;
    // An empty vector means that the option was not given; the setters for clamps, tables and axes
    // are then not called, and the simulator keeps its own values.
    std::vector<float> clamps;
    std::vector<float> axes;
    std::vector<float> tables;
    std::vector<float> swivel{0.0f, 0.5f, 82.0f};  // the example machine's
    FaultChoice fault;
    std::string faultText;
    // Options are worked through from left to right and the last one of a kind counts. --help and
    // --version end the program at once, but a mistake to their left is reported first.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("krvplc %s\n", KRV_VERSION);
            return 0;
        }
        // An unknown option is named as such before its value is looked for.
        static const char* const kValueOptions[] = {"--address", "--port", "--part-ms", "--tool",   "--refuse-ms",
                                                    "--clamps",  "--axes", "--tables",  "--swivel", "--fault"};
        bool known = false;
        for (const char* option : kValueOptions)
            known = known || arg == option;
        if (!known)
            return Usage(arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument " + arg);
        if (i + 1 >= argc)
            return Usage(arg + " needs a value");
        // The next argument is taken as the value whatever it looks like, so coordinates may begin
        // with a minus sign: "--axes -10,0,900,0" works.
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--address") {
            address = value;
            continue;
        }
        if (arg == "--clamps") {
            if (!ParseNumbers(value, clamps))
                return Usage("--clamps takes up to 8 numbers: " + std::string(value));
            continue;
        }
        if (arg == "--tables") {
            // ParseNumbers accepts one to eight numbers; options that need an exact count check
            // the size afterwards. The later indexing of tables, axes and swivel relies on these
            // checks.
            if (!ParseNumbers(value, tables) || tables.size() != 2)
                return Usage("--tables takes 2 numbers: " + std::string(value));
            continue;
        }
        if (arg == "--axes") {
            if (!ParseNumbers(value, axes) || (axes.size() != 4 && axes.size() != 8))
                return Usage("--axes takes 4 or 8 numbers: " + std::string(value));
            continue;
        }
        if (arg == "--swivel") {
            if (!ParseNumbers(value, swivel) || swivel.size() != 3)
                return Usage("--swivel takes 3 numbers: " + std::string(value));
            continue;
        }
        if (arg == "--fault") {
            if (!ParseFault(value, fault))
                return Usage("--fault: unknown fault or moment: " + std::string(value));
            faultText = value;
            continue;
        }
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise refuse a good number.
        errno = 0;
        const long n = std::strtol(value, &end, 10);
        if (end == value || *end != '\0' || n < 0 || errno == ERANGE)
            return Usage(arg + " takes a whole number of at least 0: " + value);
        // An option added to kValueOptions needs a branch of its own, here or above; without one
        // it ends in the last else and is reported as unknown.
        if (arg == "--port") {
            // The limit makes the cast to uint16_t at Start lossless.
            if (n > 65535)
                return Usage("--port out of range (0 to 65535): " + std::string(value));
            port = n;
        } else if (arg == "--part-ms")
            partMs = n;
        else if (arg == "--tool")
            tool = n;
        else if (arg == "--refuse-ms")
            refuseMs = n;
        else
            return Usage("unknown option " + arg);
    }
    // Installed before the simulator starts: a signal that arrives during start-up is kept in
    // g_stop, and the loop then ends before its first turn.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // The machine's values are set before Start, so they are in place when the first client can
    // connect.
    krv::PlcSimulator plc;
    plc.SetPartTime(std::chrono::milliseconds(partMs));
    plc.SetToolNumber(static_cast<int>(tool));
    plc.SetSwivelOffsets(swivel[0], swivel[1], swivel[2]);
    plc.SetRefuseTime(std::chrono::milliseconds(refuseMs));
    for (std::size_t i = 0; i < clamps.size(); ++i)
        plc.SetClampPosition(static_cast<int>(i), clamps[i]);
    if (!tables.empty())
        plc.SetTablePositions(tables[0], tables[1]);
    if (!axes.empty()) {
        // With four values second is 0 and set 1 reads the same numbers as set 0; with eight it is
        // 4 and set 1 reads axes[4] to axes[7].
        const std::size_t second = axes.size() == 8 ? 4 : 0;
        plc.SetAxes(0, {axes[0], axes[1], axes[2], axes[3]});
        plc.SetAxes(1, {axes[second], axes[second + 1], axes[second + 2], axes[second + 3]});
    }
    std::string error;
    if (!plc.Start(address, static_cast<uint16_t>(port), &error)) {
        std::fprintf(stderr, "krvplc: %s\n", error.c_str());
        return 1;
    }
    // Prints the port from the simulator, not the one asked for: with --port 0 the number is known
    // only after Start.
    std::printf("krvplc: listening on %s:%u\n", address.c_str(), plc.GetPort());
    if (fault.fault != krv::PlcSimulator::Fault::None) {
        plc.ArmFault(fault.fault, fault.when, fault.n);
        std::printf("krvplc: fault %s armed\n", faultText.c_str());
    }
    // Output into a pipe is buffered in blocks; without the flush, a program waiting for the
    // "listening" line would not see it yet.
    std::fflush(stdout);
    // The state last reported. The loop compares it with the simulator and prints only changes.
    int parts = 0;
    int starts = 0;
    bool running = false;
    bool struck = false;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // struck keeps this to one line, even for a fault that strikes at every reply.
        if (!struck && plc.HasFaultStruck()) {
            struck = true;
            std::printf("krvplc: fault %s struck\n", faultText.c_str());
        }
        // Comparing a count instead of a state also catches a program that starts and ends between
        // two turns. Several starts within one turn give one line with the newest count.
        if (plc.GetProgramStarts() != starts) {
            starts = plc.GetProgramStarts();
            std::printf("krvplc: program started (%d)\n", starts);
        }
        if (plc.IsRunning() != running) {
            // Flipped rather than read again, so the line fits the change just seen; if the state
            // changes back meanwhile, the next turn reports that.
            running = !running;
            std::printf("krvplc: program %s\n", running ? "running" : "stopped");
        }
        if (plc.GetPartsFinished() != parts) {
            parts = plc.GetPartsFinished();
            // One signal for all that the program machined, one part or
            // the parts of several magazine places.
            std::printf("krvplc: program finished its part(s) (%d)\n", parts);
        }
        std::fflush(stdout);
    }
    // Reached only through a signal, which is the normal end, hence exit code 0.
    plc.Stop();
    std::printf("krvplc: stopped\n");
    return 0;
}
