// Memory of the job as a user runs it: "krvhost job" on installations made by
// bench/make-memory-job.py, each run a whole process measured by its peak
// resident memory (the median of a few runs).
//  - A part of many drillings: the example with its part "BGE00001.01"
//    holding 1,000 drilling macros, against the example's own job. What the
//    part adds to the peak, against the size of the part's file.
//  - A bar of many sections: 10 and 70 sections (a 100 m bar holds no more of
//    the example's parts). What the 60 more sections add, per section.
//
// Goals: the part of 1,000 drillings adds at most 8 times its file's size; a
// bar section at most 100 KB. Prints the figures and whether each goal is met.
//
//   bench_MemoryBench                KRV_BENCH_ROUNDS runs of each job (default 3)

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

struct Job {
    fs::path install;
    double fileBytes = 0.0;  // the size of the file that grew
    double peakBytes = 0.0;  // median peak resident memory of krvhost job
};

// Makes the installation ("part" or "bar", n drillings or sections) and
// answers it with the size of its grown file; an empty path when it fails.
Job MakeJob(const fs::path& root, const std::string& mode, int n)
{
    Job job;
    const fs::path target = root / (mode + std::to_string(n));
    const fs::path sizeFile = root / (mode + std::to_string(n) + ".size");
    const std::string command = "python3 '" + std::string(KRV_SOURCE_DIR) + "/bench/make-memory-job.py' " + mode + " " +
                                std::to_string(n) + " '" + target.string() + "' >'" + sizeFile.string() + "'";
    if (std::system(command.c_str()) != 0)
        return job;
    if (FILE* f = std::fopen(sizeFile.c_str(), "r")) {
        if (std::fscanf(f, "%lf", &job.fileBytes) != 1)
            job.fileBytes = 0.0;
        std::fclose(f);
    }
    if (job.fileBytes > 0.0)
        job.install = target / "krv";
    return job;
}

// The median peak of `rounds` runs; false when a run fails.
bool Measure(Job& job, int rounds)
{
    const fs::path host = fs::path(KRV_BINARY_DIR) / "host" / "krvhost";
    std::vector<double> peaks;
    for (int i = 0; i < rounds; ++i) {
        const krv::bench::ProcessRun run = krv::bench::RunProcess({host.string(), "job", "--install", job.install});
        if (!run.ok)
            return false;
        peaks.push_back(static_cast<double>(run.peakKb) * 1024.0);
    }
    job.peakBytes = krv::bench::Median(peaks);
    return true;
}

}  // namespace

int main()
{
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("krv_memorybench_" + std::to_string(rd()));
    const int rounds = std::min(krv::bench::Rounds(3), 5);
    std::error_code ec;
    fs::create_directories(root, ec);
    // The part: the example's own job, then the example with the part of 1,000 drillings.
    constexpr int kDrillings = 1000;
    Job example = MakeJob(root, "example", 0);
    Job part = MakeJob(root, "part", kDrillings);
    bool ok = !example.install.empty() && !part.install.empty() && Measure(example, rounds) && Measure(part, rounds);
    if (ok)
        std::printf(
            "krvhost job, part of %d drillings: peak %.1f MB (the example's own job: %.1f MB), file %.0f bytes\n",
            kDrillings, part.peakBytes / 1048576.0, example.peakBytes / 1048576.0, part.fileBytes);
    // The bar: what 60 more sections add.
    constexpr int kFewSections = 10, kManySections = 70;
    Job fewSections = MakeJob(root, "bar", kFewSections);
    Job manySections = MakeJob(root, "bar", kManySections);
    ok = ok && !fewSections.install.empty() && !manySections.install.empty() && Measure(fewSections, rounds) &&
         Measure(manySections, rounds);
    if (ok)
        std::printf("krvhost job, bar of %d sections: peak %.1f MB (%d: %.1f MB), file %.0f bytes\n", kManySections,
                    manySections.peakBytes / 1048576.0, kFewSections, fewSections.peakBytes / 1048576.0,
                    manySections.fileBytes);
    fs::remove_all(root, ec);
    if (!ok) {
        std::fprintf(stderr, "bench_MemoryBench: a job cannot be made or krvhost job failed\n");
        return 1;
    }
    const double partAdds = part.peakBytes - example.peakBytes;
    const double partRatio = partAdds / part.fileBytes;
    const double perSection = (manySections.peakBytes - fewSections.peakBytes) / (kManySections - kFewSections);
    std::printf("memory goal: part of %d drillings adds %.1f MB, %.1f times its %.0f bytes of file (%.1f KB per "
                "drilling); goal at most 8: %s\n",
                kDrillings, partAdds / 1048576.0, partRatio, part.fileBytes, partAdds / kDrillings / 1024.0,
                partRatio <= 8.0 ? "met" : "missed");
    std::printf("memory goal: bar %.1f KB per section; goal at most 100 KB: %s\n", perSection / 1024.0,
                perSection <= 100.0 * 1024.0 ? "met" : "missed");
    return 0;
}
