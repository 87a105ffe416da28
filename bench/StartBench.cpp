// The start as a user runs it: "krvhost start" on a scratch copy of the
// example installation, each run a whole process (loading the module, the
// machine's set-up and tear-down) measured by its CPU time, user and system.
//
// Goal: at most 6 ms of CPU, the median of the runs. Prints the figure and
// whether the goal is met.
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
    const std::vector<std::string> command{host.string(), "start", "--install", (root / "krv").string()};
    // A first run warms the page cache and the module's files.
    bool ok = krv::bench::RunProcess(command).ok;
    const int rounds = std::max(krv::bench::Rounds(20), 20);
    std::vector<double> cpu, wall;
    for (int i = 0; ok && i < rounds; ++i) {
        const krv::bench::ProcessRun run = krv::bench::RunProcess(command);
        ok = run.ok;
        cpu.push_back(run.cpuSeconds * 1000.0);
        wall.push_back(run.seconds * 1000.0);
    }
    fs::remove_all(root, ec);
    if (!ok) {
        std::fprintf(stderr, "bench_StartBench: krvhost start failed\n");
        return 1;
    }
    const double median = krv::bench::Median(cpu);
    std::printf("krvhost start: %.2f ms of CPU (user and system), %.2f ms wall, medians of %d runs\n", median,
                krv::bench::Median(wall), rounds);
    std::printf("start goal: krvhost start %.2f ms of CPU; goal at most 6: %s\n", median,
                median <= 6.0 ? "met" : "missed");
    return 0;
}
