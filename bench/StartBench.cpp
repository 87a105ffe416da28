// The start as a user runs it: "krvhost start" on a scratch copy of the
// example installation, each run a whole process (loading the module, the
// machine's set-up and tear-down) measured by its CPU time, user and system.
//
// Goal: at most 6 ms of CPU, the median of the runs. Prints the figure and
// whether the goal is met. Beside it, in turns with each start, two processes
// that show what this machine charges for any start: a C++ program that does
// nothing, and "krvhost --version" (the host and the libraries it loads
// before main, nothing started). A machine's speed moves all three alike.
//
//   bench_StartBench                 KRV_BENCH_ROUNDS runs (at least 20)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/HostProcess.h"
#include "bench/PairedRatio.h"

namespace fs = std::filesystem;

int main()
{
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("krv_startbench_" + std::to_string(rd()));
    std::error_code ec;
    fs::create_directories(root, ec);
    fs::copy(fs::path(KRV_SOURCE_DIR) / "examples" / "krv", root / "krv", fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "bench_StartBench: the example cannot be copied: %s\n", ec.message().c_str());
        return 1;
    }
    const fs::path host = fs::path(KRV_BINARY_DIR) / "host" / "krvhost";
    // The start, then its two yardsticks: the host's --version and a C++
    // program that does nothing.
    enum { kStart, kVersion, kEmpty, kCommands };
    const std::vector<std::string> commands[kCommands] = {
        {host.string(), "start", "--install", (root / "krv").string()},
        {host.string(), "--version"},
        {KRV_EMPTY_PROGRAM}};
    // A first run of each warms the page cache and the module's files.
    bool ok = true;
    for (const std::vector<std::string>& command : commands)
        ok = ok && krv::bench::RunProcess(command).ok;
    const int rounds = std::max(krv::bench::Rounds(20), 20);
    std::vector<double> cpu[kCommands], wall, ratios;
    for (int i = 0; ok && i < rounds; ++i) {
        // The three in turns, each first in a third of the rounds.
        for (int k = 0; ok && k < kCommands; ++k) {
            const int which = (i + k) % kCommands;
            const krv::bench::ProcessRun run = krv::bench::RunProcess(commands[which]);
            ok = run.ok;
            cpu[which].push_back(run.cpuSeconds * 1000.0);
            if (which == kStart)
                wall.push_back(run.seconds * 1000.0);
        }
        if (ok && cpu[kEmpty].back() > 0.0)
            ratios.push_back(cpu[kStart].back() / cpu[kEmpty].back());
    }
    fs::remove_all(root, ec);
    if (!ok) {
        std::fprintf(stderr, "bench_StartBench: krvhost start, krvhost --version or the empty program failed\n");
        return 1;
    }
    const double median = krv::bench::Median(cpu[kStart]);
    std::printf("krvhost start: %.2f ms of CPU (user and system), %.2f ms wall, medians of %d runs\n", median,
                krv::bench::Median(wall), rounds);
    std::printf("start reference: on this machine a C++ program that does nothing takes %.2f ms of CPU and krvhost "
                "--version %.2f ms; krvhost start is %.2f times the program that does nothing (quartiles %.2f .. "
                "%.2f)\n",
                krv::bench::Median(cpu[kEmpty]), krv::bench::Median(cpu[kVersion]), krv::bench::Median(ratios),
                krv::bench::Quantile(ratios, 0.25), krv::bench::Quantile(ratios, 0.75));
    std::printf("start goal: krvhost start %.2f ms of CPU; goal at most 6: %s\n", median,
                median <= 6.0 ? "met" : "missed");
    return 0;
}
