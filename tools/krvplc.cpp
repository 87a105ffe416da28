// krvplc: the PLC simulator as a program. Listens on a loopback address and
// plays the machine's PLC until it is interrupted.
//
//   krvplc [--address 127.0.0.1] [--port 1024] [--part-ms 2000] [--tool N]

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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
    std::fprintf(stderr, "usage: krvplc [--address 127.x.x.x] [--port N] [--part-ms MS] [--tool N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string address = "127.0.0.1";
    long port = 1024;  // the port of the protocol
    long partMs = 2000;
    long tool = 0;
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
