// The job against its reading limit: "krvhost job" on an installation whose
// job has 300 bars (bench/make-bench-job.sh), paired with merely reading the
// same job's files: every XML file of its bar and job folders parsed with
// pugixml and walked (each node's name and value and each attribute touched),
// every other file there read whole. Each round does both, in turns; the job
// is measured as a whole process, the reading in this one, both in CPU time.
// Prints the CPU time per bar of each and the median of the rounds' ratios
// cpu(job) / cpu(reading).
//
// Goal: the job at most 5 times its reading limit.
//
//   bench_JobReadLimitBench          KRV_BENCH_ROUNDS rounds (default 5)

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchJob.h"
#include "bench/HostProcess.h"
#include "bench/PairedRatio.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBars = 300;

using krv::bench::MakeJob;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Touches every node and attribute below node; the sum keeps the walk from
// being left out.
std::size_t Walk(const pugi::xml_node& node)
{
    std::size_t sum = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        sum += std::char_traits<char>::length(child.name()) + std::char_traits<char>::length(child.value());
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
            sum += std::char_traits<char>::length(a.name()) + std::char_traits<char>::length(a.value());
        sum += Walk(child);
    }
    return sum;
}

// Reads the job's files as pugixml does; false when one cannot be read.
bool ReadJobFiles(const std::vector<fs::path>& files, std::size_t& sum)
{
    for (const fs::path& file : files) {
        if (file.extension() == ".xml") {
            pugi::xml_document doc;
            if (!doc.load_file(file.c_str()))
                return false;
            sum += Walk(doc);
        } else {
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            if (!in && !in.eof())
                return false;
            sum += text.size();
        }
    }
    return true;
}

}  // namespace

int main()
{
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("krv_jobreadlimit_" + std::to_string(rd()));
    const fs::path host = fs::path(KRV_BINARY_DIR) / "host" / "krvhost";
    const fs::path install = MakeJob(root, kBars);
    if (install.empty()) {
        std::fprintf(stderr, "bench_JobReadLimitBench: the job of %d bars cannot be made\n", kBars);
        return 1;
    }
    std::vector<fs::path> files;
    for (const char* folder : {"Bars", "Jobs"})
        for (const auto& entry : fs::directory_iterator(install / folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    bool ok = true;
    std::size_t sum = 0;
    std::vector<double> job, reading, ratios;
    auto runJob = [&] {
        const krv::bench::ProcessRun run =
            krv::bench::RunProcess({host.string(), "job", "--install", install.string()});
        ok = ok && run.ok;
        job.push_back(run.cpuSeconds);
    };
    auto read = [&] {
        const double t0 = CpuSeconds();
        ok = ReadJobFiles(files, sum) && ok;
        reading.push_back(CpuSeconds() - t0);
    };
    runJob();  // warm-up: the files in the cache, the job's own files made
    read();
    job.clear();
    reading.clear();
    const int rounds = krv::bench::Rounds(5);
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            runJob();
            read();
        } else {
            read();
            runJob();
        }
        ratios.push_back(job.back() / reading.back());
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    if (!ok) {
        std::fprintf(stderr, "bench_JobReadLimitBench: krvhost job failed or a file could not be read\n");
        return 1;
    }
    std::printf("job of %d bars (%zu files, %.1f MB of text walked per round): krvhost job %.3f ms CPU per bar, "
                "reading %.3f ms CPU per bar\n",
                kBars, files.size(), static_cast<double>(sum) / (rounds + 1) / 1e6,
                krv::bench::Median(job) / kBars * 1e3, krv::bench::Median(reading) / kBars * 1e3);
    std::printf("job vs reading its files: median of %d paired ratios %.2f (quartiles %.2f .. %.2f); goal: at most 5\n",
                rounds, krv::bench::Median(ratios), krv::bench::Quantile(ratios, 0.25),
                krv::bench::Quantile(ratios, 0.75));
    return 0;
}
