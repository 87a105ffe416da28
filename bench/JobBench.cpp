// The whole job as a user runs it: "krvhost job" on installations whose job
// has 100 and 1,000 bars (bench/make-bench-job.sh: the example's two bars,
// each copy with its own three parts). The two runs alternate; each round
// times one run of each, as a whole process, and its peak memory. Prints the
// time and memory per bar at both sizes and the median of the paired ratios
// time(1,000) / time(100).
//
// Goals: linear, 1,000 bars at most 10.5 times the time of 100.
//
//   bench_JobBench                   KRV_BENCH_ROUNDS paired rounds (default 3, at
//                                    most 5: a round of 1,000 bars takes seconds)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/HostProcess.h"
#include "bench/PairedRatio.h"

namespace fs = std::filesystem;

namespace {

using krv::bench::RunProcess;
using Run = krv::bench::ProcessRun;

// A scratch installation with a job of n bars.
fs::path MakeJob(const fs::path& root, int n)
{
    const fs::path target = root / std::to_string(n);
    const std::string command = "bash '" + std::string(KRV_SOURCE_DIR) + "/bench/make-bench-job.sh' " +
                                std::to_string(n) + " '" + target.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return target / "krv";
}

}  // namespace

int main()
{
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("krv_jobbench_" + std::to_string(rd()));
    const fs::path host = fs::path(KRV_BINARY_DIR) / "host" / "krvhost";
    const int sizes[2] = {100, 1000};
    fs::path installs[2];
    for (int i = 0; i < 2; ++i)
        if ((installs[i] = MakeJob(root, sizes[i])).empty()) {
            std::fprintf(stderr, "bench_JobBench: the job of %d bars cannot be made\n", sizes[i]);
            return 1;
        }
    std::vector<long> peaks[2];
    bool ok = true;
    auto pass = [&](int i) {
        const Run run = RunProcess({host.string(), "job", "--install", installs[i].string()});
        ok = ok && run.ok;
        peaks[i].push_back(run.peakKb);
    };
    RunProcess({host.string(), "job", "--install", installs[0].string()});  // warm-up
    const krv::bench::PairedResult r = krv::bench::Paired(
        std::min(krv::bench::Rounds(3), 5), [&] { pass(1); }, [&] { pass(0); });
    std::error_code ec;
    fs::remove_all(root, ec);
    if (!ok) {
        std::fprintf(stderr, "bench_JobBench: krvhost job failed\n");
        return 1;
    }
    auto medianKb = [](std::vector<long> v) {
        std::vector<double> d(v.begin(), v.end());
        return krv::bench::Median(d);
    };
    const double kb100 = medianKb(peaks[0]), kb1000 = medianKb(peaks[1]);
    std::printf("krvhost job, 100 bars: %.3f s, %.2f ms per bar, peak %.1f MB\n", r.medianB, r.medianB / 100 * 1e3,
                kb100 / 1024);
    std::printf("krvhost job, 1000 bars: %.3f s, %.2f ms per bar, peak %.1f MB\n", r.medianA, r.medianA / 1000 * 1e3,
                kb1000 / 1024);
    std::printf("memory: 1000 bars %.2f times the peak of 100\n", kb1000 / kb100);
    std::printf("job 1000 vs 100 bars: median of %d paired ratios %.2f (quartiles %.2f .. %.2f); goal: at most 10.5\n",
                r.rounds, r.median, r.low, r.high);
    return 0;
}
