// The CPU time that generating "MPF0001" adds to planning, as a user runs
// them: "krvhost generate" and "krvhost plan" on one installation made by
// bench/make-memory-job.py whose part "BGE00001.01" holds 200 drillings, each
// run a whole process measured by its CPU time (user and system). The two
// run in turns; the figure is the median of the rounds' differences, so both
// see the same load of the machine. The generation's collision check runs
// whole, as in any generation.
//
// Goal: at most 40 ms of CPU beyond planning. Prints the figure and whether
// the goal is met; exits non-zero when a run fails.
//
//   bench_GenerateCostBench          KRV_BENCH_ROUNDS rounds (default 5)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/HostProcess.h"
#include "bench/PairedRatio.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kDrillings = 200;
constexpr double kGoalMs = 40.0;

// The CPU seconds of one run of the program, its output thrown away; a
// negative value when it cannot be run or does not exit with status 0.
double CpuSecondsOf(const std::vector<std::string>& args)
{
    const krv::bench::ProcessRun run = krv::bench::RunProcess(args);
    return run.ok ? run.cpuSeconds : -1.0;
}

}  // namespace

int main()
{
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("krv_generatecost_" + std::to_string(rd()));
    std::error_code ec;
    fs::create_directories(root, ec);
    const std::string command = "python3 '" + std::string(KRV_SOURCE_DIR) + "/bench/make-memory-job.py' part " +
                                std::to_string(kDrillings) + " '" + root.string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "the installation could not be made\n");
        fs::remove_all(root, ec);
        return 1;
    }
    const std::string host = (fs::path(KRV_BINARY_DIR) / "host" / "krvhost").string();
    const std::string install = (root / "krv").string();
    const int rounds = krv::bench::Rounds(5);
    std::vector<double> beyond, generate, plan;
    bool ok = true;
    for (int i = 0; i < rounds && ok; ++i) {
        // Alternating which goes first.
        double g = 0.0, p = 0.0;
        if (i % 2 == 0) {
            g = CpuSecondsOf({host, "generate", "--install", install});
            p = CpuSecondsOf({host, "plan", "--install", install});
        } else {
            p = CpuSecondsOf({host, "plan", "--install", install});
            g = CpuSecondsOf({host, "generate", "--install", install});
        }
        ok = g >= 0.0 && p >= 0.0;
        generate.push_back(g);
        plan.push_back(p);
        beyond.push_back(g - p);
    }
    fs::remove_all(root, ec);
    if (!ok) {
        std::fprintf(stderr, "krvhost generate or plan failed\n");
        return 1;
    }
    const double ms = 1000.0 * krv::bench::Median(beyond);
    std::printf("generate %.1f ms, plan %.1f ms of CPU (medians of %d rounds)\n", 1000.0 * krv::bench::Median(generate),
                1000.0 * krv::bench::Median(plan), rounds);
    std::printf("generation goal: a part of %d drillings generated in %.1f ms of CPU beyond plan (goal at most "
                "%.0f ms): %s\n",
                kDrillings, ms, kGoalMs, ms <= kGoalMs ? "met" : "not met");
    return 0;
}
