// krvplc: the PLC simulator as a program. Listens on a loopback address and
// plays the machine's PLC until it is interrupted; the clamps stand where
// --clamps puts them, the head where --axes puts it.
//
//   krvplc [--address 127.0.0.1] [--port 1024] [--part-ms 2000] [--tool N]
//          [--clamps X1,X2,...]   (where the clamps stand, up to 8, mm; default 0)
//          [--axes X,Y,Z,A[,X2,Y2,Z2,A2]]  (both axis sets, mm and degrees;
//                                 default the park position 300,0,900,0; with
//                                 four values both sets take them)
//          [--tables Y1,Y2]       (the Y of the two table positions, mm; not
//                                 reported by default, so the machine data's stay)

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

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: krvplc [--address 127.x.x.x] [--port N] [--part-ms MS] [--tool N] [--clamps X1,X2,...]\n"
                 "              [--axes X,Y,Z,A[,X2,Y2,Z2,A2]] [--tables Y1,Y2]\n");
    return 2;
}

}  // namespace

// "X1,X2,...": at most 8 numbers; false for anything else.
bool ParseNumbers(const char* text, std::vector<float>& out)
{
    out.clear();
    const char* p = text;
    while (*p != '\0') {
        char* end = nullptr;
        const double x = std::strtod(p, &end);
        if (end == p || !std::isfinite(x) || out.size() >= 8)
            return false;
        out.push_back(static_cast<float>(x));
        if (*end == ',' && end[1] != '\0')
            ++end;
        else if (*end != '\0')
            return false;
        p = end;
    }
    return !out.empty();
}

int main(int argc, char** argv)
{
    std::string address = "127.0.0.1";
    long port = 1024;  // the port of the protocol
    long partMs = 2000;
    long tool = 0;
    std::vector<float> clamps;
    std::vector<float> axes;
    std::vector<float> tables;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--address") {
            address = value;
            continue;
        }
        if (arg == "--clamps") {
            if (!ParseNumbers(value, clamps))
                return Usage();
            continue;
        }
        if (arg == "--tables") {
            if (!ParseNumbers(value, tables) || tables.size() != 2)
                return Usage();
            continue;
        }
        if (arg == "--axes") {
            if (!ParseNumbers(value, axes) || (axes.size() != 4 && axes.size() != 8))
                return Usage();
            continue;
        }
        const long n = std::strtol(value, &end, 10);
        if (end == value || *end != '\0' || n < 0)
            return Usage();
        if (arg == "--port" && n <= 65535)
            port = n;
        else if (arg == "--part-ms")
            partMs = n;
        else if (arg == "--tool")
            tool = n;
        else
            return Usage();
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    krv::PlcSimulator plc;
    plc.SetPartTime(std::chrono::milliseconds(partMs));
    plc.SetToolNumber(static_cast<int>(tool));
    for (std::size_t i = 0; i < clamps.size(); ++i)
        plc.SetClampPosition(static_cast<int>(i), clamps[i]);
    if (!tables.empty())
        plc.SetTablePositions(tables[0], tables[1]);
    if (!axes.empty()) {
        const std::size_t second = axes.size() == 8 ? 4 : 0;
        plc.SetAxes(0, {axes[0], axes[1], axes[2], axes[3]});
        plc.SetAxes(1, {axes[second], axes[second + 1], axes[second + 2], axes[second + 3]});
    }
    std::string error;
    if (!plc.Start(address, static_cast<uint16_t>(port), &error)) {
        std::fprintf(stderr, "krvplc: %s\n", error.c_str());
        return 1;
    }
    std::printf("krvplc: listening on %s:%u\n", address.c_str(), plc.GetPort());
    std::fflush(stdout);
    int parts = 0;
    bool running = false;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (plc.IsRunning() != running) {
            running = !running;
            std::printf("krvplc: program %s\n", running ? "running" : "stopped");
        }
        if (plc.GetPartsFinished() != parts) {
            parts = plc.GetPartsFinished();
            std::printf("krvplc: part finished (%d)\n", parts);
        }
        std::fflush(stdout);
    }
    plc.Stop();
    std::printf("krvplc: stopped\n");
    return 0;
}
