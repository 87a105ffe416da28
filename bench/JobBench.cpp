// The whole job as a user runs it: "krvhost job" on installations whose job
// has 100, 1,000 and 3,000 bars (bench/make-bench-job.sh: the example's two
// bars, each copy with its own three parts). Each round runs each size once,
// as a whole process, in an order that turns from round to round, and takes
// its wall time, CPU time and peak memory. Prints the time and memory per bar
// at each size and the medians of the rounds' ratios time(1,000) / time(100)
// and time(3,000) / time(1,000).
//
// Goals: linear, 1,000 bars at most 10.2 times the time of 100 and 3,000 at
// most 3.1 times the time of 1,000.
//
//   bench_JobBench                   KRV_BENCH_ROUNDS rounds (default 3, at
//                                    most 5: a round of 3,000 bars takes seconds)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchJob.h"
#include "bench/HostProcess.h"
#include "bench/PairedRatio.h"

namespace fs = std::filesystem;

namespace {

using krv::bench::RunProcess;
using Run = krv::bench::ProcessRun;

using krv::bench::MakeJob;

// One size's runs over the rounds.
struct SizeRuns {
    int bars = 0;
    fs::path install;
    std::vector<double> wall, cpu, peakKb;
};

// The medians and quartiles of the rounds' ratios of two sizes.
void PrintRatio(const char* what, const SizeRuns& a, const SizeRuns& b, double goal)
{
    std::vector<double> wall, cpu;
    for (std::size_t r = 0; r < a.wall.size(); ++r) {
        wall.push_back(a.wall[r] / b.wall[r]);
        cpu.push_back(a.cpu[r] / b.cpu[r]);
    }
    std::printf("%s: median of %zu paired ratios %.2f (quartiles %.2f .. %.2f), in CPU time %.2f; goal: at most %.1f\n",
                what, wall.size(), krv::bench::Median(wall), krv::bench::Quantile(wall, 0.25),
                krv::bench::Quantile(wall, 0.75), krv::bench::Median(cpu), goal);
}

}  // namespace

int main()
{
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("krv_jobbench_" + std::to_string(rd()));
    const fs::path host = fs::path(KRV_BINARY_DIR) / "host" / "krvhost";
    SizeRuns sizes[3];
    const int bars[3] = {100, 1000, 3000};
    for (int i = 0; i < 3; ++i) {
        sizes[i].bars = bars[i];
        if ((sizes[i].install = MakeJob(root, bars[i])).empty()) {
            std::fprintf(stderr, "bench_JobBench: the job of %d bars cannot be made\n", bars[i]);
            return 1;
        }
    }
    bool ok = true;
    auto pass = [&](SizeRuns& size) {
        const Run run = RunProcess({host.string(), "job", "--install", size.install.string()});
        ok = ok && run.ok;
        size.wall.push_back(run.seconds);
        size.cpu.push_back(run.cpuSeconds);
        size.peakKb.push_back(static_cast<double>(run.peakKb));
    };
    RunProcess({host.string(), "job", "--install", sizes[0].install.string()});  // warm-up
    const int rounds = std::min(krv::bench::Rounds(3), 5);
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < 3; ++k)
            pass(sizes[(r + k) % 3]);
    std::error_code ec;
    fs::remove_all(root, ec);
    if (!ok) {
        std::fprintf(stderr, "bench_JobBench: krvhost job failed\n");
        return 1;
    }
    for (const SizeRuns& size : sizes) {
        const double wall = krv::bench::Median(size.wall);
        std::printf("krvhost job, %d bars: %.3f s, %.2f ms per bar, CPU %.3f s, peak %.1f MB\n", size.bars, wall,
                    wall / size.bars * 1e3, krv::bench::Median(size.cpu), krv::bench::Median(size.peakKb) / 1024);
    }
    std::printf("memory: 1000 bars %.2f times the peak of 100\n",
                krv::bench::Median(sizes[1].peakKb) / krv::bench::Median(sizes[0].peakKb));
    PrintRatio("job 1000 vs 100 bars", sizes[1], sizes[0], 10.2);
    PrintRatio("job 3000 vs 1000 bars", sizes[2], sizes[1], 3.1);
    return 0;
}
