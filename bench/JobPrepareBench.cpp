// Loads and prepares a job of bars made from the example's bars on the
// example machine with its tool stock (tool choice and wall detection run as
// in the job): the part headers, the bar list, and every bar prepared (read
// and evaluate, mode 3). Prints the time per bar and the peak heap for 25, 50
// and 100 bars.
//
// Goals: below 20 ms per bar; the peak heap grows linearly with the job.
//
//   bench_JobPrepareBench                 Google Benchmark runs, then the table
//   KRV_JOB_BARS=500 bench_JobPrepareBench   a larger job for the table

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExampleInstallation.h"
#include "HeapCounter.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "jobs/ProfileList.h"
#include "jobs/Stab.h"
#include "jobs/tests/JobTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The example installation (its machine, tool stock and wall detection, as
// the job runs on it) whose job and bar folders hold a generated job of n
// bars: bench/make-bench-job.sh, the example's two bars each with its own
// three parts.
class JobFixture {
public:
    explicit JobFixture(int bars) : example_("jobprepare")
    {
        const fs::path made = example_.root.parent_path() / (example_.root.filename().string() + "-job");
        const std::string command = "bash '" + std::string(KRV_SOURCE_DIR) + "/bench/make-bench-job.sh' " +
                                    std::to_string(bars) + " '" + made.string() + "'";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("the job cannot be made");
        for (const char* folder : {"Bars", "Jobs"}) {
            fs::remove_all(example_.root / folder);
            fs::rename(made / "krv" / folder, example_.root / folder);
        }
        fs::remove_all(made);
        // The job folders of the installation, as the host names them to the module.
        CGlobalMachineManager& m = example_.manager;
        m.m_strDirProfile = (example_.root / "Profiles").string();
        m.m_strDirStatusdateien = (example_.root / "State").string();
        m.m_strDirAuftragsdateien = (example_.root / "Jobs").string();
        m.m_strDirStaebe = (example_.root / "Bars").string();
    }

    // Loads the job and prepares every bar as the job does (read and
    // evaluate, mode 3); the number prepared.
    int LoadAndPrepare()
    {
        CBgKopfdatenPtrArray headers;
        headers.ReloadAllFiles(nullptr);
        g_pGlobalMachineManager->m_pBgKopfdatenListe = &headers;
        CProfileList bars;
        bars.StabListeLaden();
        int prepared = 0;
        for (int i = 0; i < bars.GetSize(); ++i) {
            CStab bar(*bars.GetAt(i));
            const bool ok = bar.StabAufbereiten(-1, krv::PrepareMode::Evaluate, true).ok();
            if (ok)
                ++prepared;
            else if (i == 0)
                std::fprintf(stderr, "%s: error %d\n", bar.GetStabName().c_str(),
                             bar.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr);
        }
        if (bars.GetSize() == 0)
            std::fprintf(stderr, "no bars loaded (%zu headers)\n", static_cast<std::size_t>(headers.GetSize()));
        g_pGlobalMachineManager->m_pBgKopfdatenListe = nullptr;
        return prepared;
    }

private:
    krvbench::ExampleInstallation example_;
    jobtest::ExampleProfileLookup profiles_;  // the parts' profiles, without the profile database
};

void BM_LoadAndPrepare100Bars(benchmark::State& state)
{
    JobFixture job(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(job.LoadAndPrepare());
    state.counters["bars"] = 100;
}
BENCHMARK(BM_LoadAndPrepare100Bars)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    int largest = 100;
    if (const char* env = std::getenv("KRV_JOB_BARS"))
        largest = std::max(1, std::atoi(env));
    std::printf(
        "\nbars  prepared  ms per bar  peak heap (KiB)  KiB per bar   (goal: below 20 ms per bar, linear heap)\n");
    int status = 0;
    for (int bars : {largest / 4, largest / 2, largest}) {
        if (bars < 1)
            continue;
        JobFixture job(bars);
        const krv::bench::HeapPeak heap;
        const auto start = std::chrono::steady_clock::now();
        const int prepared = job.LoadAndPrepare();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double peak = static_cast<double>(heap.Bytes()) / 1024.0;
        std::printf("%4d  %8d  %10.3f  %15.1f  %11.1f\n", bars, prepared, ms / bars, peak, peak / bars);
        // A bar that could not be prepared is a failed run, not a fast one.
        if (prepared != bars)
            status = 1;
    }
    return status;
}
