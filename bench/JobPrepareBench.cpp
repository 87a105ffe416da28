// Loads and prepares a job of bars made from the example job's parts: bar
// element XML files of 10 sections each (the parts of examples/krv/Jobs), the
// part headers, the bar list, and every bar prepared (read and evaluate, mode
// 3). Prints the time per bar and the peak heap for 25, 50 and 100 bars.
//
// Goals: below 20 ms per bar; the peak heap grows linearly with the job.
//
//   bench_JobPrepareBench                 Google Benchmark runs, then the table
//   KRV_JOB_BARS=500 bench_JobPrepareBench   a larger job for the table

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "camdata/XmlBarElement.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "jobs/BgLesen.h"
#include "jobs/ProfileList.h"
#include "jobs/tests/JobTestSupport.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

std::atomic<long long> g_heapNow{0};
std::atomic<long long> g_heapPeak{0};

void* Allocate(std::size_t n)
{
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr)
        throw std::bad_alloc();
    const long long size = static_cast<long long>(malloc_usable_size(p));
    const long long now = g_heapNow.fetch_add(size) + size;
    long long peak = g_heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Release(void* p) noexcept
{
    if (p == nullptr)
        return;
    g_heapNow.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n)
{
    return Allocate(n);
}
void* operator new[](std::size_t n)
{
    return Allocate(n);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

namespace {

// A manager with a KRV access object (machine data, variables, a machine
// proxy) whose job and bar folders hold a generated job, and the example
// parts' profile behind the profile lookup (a bar is read with its profile).
class JobFixture {
public:
    explicit JobFixture(int bars)
    {
        dir_ = fs::temp_directory_path() / ("krv-jobbench-" + std::to_string(bars));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Bars");
        fs::create_directories(dir_ / "State");
        fs::copy(fs::path(KRV_SOURCE_DIR) / "examples/krv/Jobs", dir_ / "Jobs", fs::copy_options::recursive);
        static const char* const kParts[] = {"BGE00001.01", "BGE00001.02", "BGE00001.03"};
        for (int b = 1; b <= bars; ++b) {
            std::ofstream out(dir_ / "Bars" / ("STAB_S" + std::to_string(100000 + b).substr(1) + ".xml"));
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profile ProfileVersion=\"4\" ReferenceValue=\"1\" "
                   "Length=\"15000\" OffsetStart=\"10\" OffsetEnd=\"10\" ProfileType=\"101070.00\" DxfRotation=\"0\" "
                   "Information=\"\" RemainingAtStart=\"true\">\n";
            for (int s = 0; s < 10; ++s)
                out << "  <Segment Bar=\"" << kParts[(b + s) % 3] << "\"/>\n";
            out << "  <Presettings/>\n</Profile>\n";
        }
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_strDirStaebe = (dir_ / "Bars").string();
        manager_->m_strDirAuftragsdateien = (dir_ / "Jobs").string();
        manager_->m_strDirStatusdateien = (dir_ / "State").string();
        manager_->m_MachineModules.resize(9);
        for (int i = 0; i < 9; ++i)
            manager_->m_MachineModules[static_cast<std::size_t>(i)] = std::make_unique<CMachineModuleEntry>(i);
        auto access = std::make_unique<CGlobalMachineAccess>();
        access_ = access.get();
        machineData_.m_dSchnittoffsetStabanfang = 10.0;
        machineData_.m_dSchnittoffsetStabende = 10.0;
        access_->m_pMachineData = &machineData_;
        access_->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        access_->m_pSaveMachine = proxy_.get();
        manager_->m_MachineModules[8]->SetMachineAccess(std::move(access));
        manager_->m_RealMachine = CMachineIdentifier(8, 1, "KRV");
        manager_->m_ActivMachine = CMachineIdentifier(8, 1, "KRV");
        g_pGlobalMachineManager = manager_.get();
    }

    ~JobFixture()
    {
        access_->m_pMachineData = nullptr;
        access_->m_pSaveMachine = nullptr;
        proxy_.reset();
        g_pGlobalMachineManager = nullptr;
        manager_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Loads the job and prepares every bar; the number prepared.
    int LoadAndPrepare()
    {
        CBgKopfdatenPtrArray headers;
        for (const fs::path& file : krv::ListFolder(dir_ / "Jobs", "BG*.xml", krv::ListKind::Files)) {
            CXmlBarElement bar;
            std::string message;
            if (!krv::BarKopfLesen(file, bar, message))
                continue;
            auto header = std::make_unique<CBgKopfdaten>();
            krv::KopfdatenAusBarElement(bar, *header);
            headers.Hinzufuegen(std::move(header));
        }
        g_pGlobalMachineManager->m_pBgKopfdatenListe = &headers;
        CProfileList bars;
        bars.StabListeLaden();
        int prepared = 0;
        for (int i = 0; i < bars.GetSize(); ++i) {
            const int rc = bars.GetAt(i)->StabAufbereiten(8, 3, true);
            if (rc == 0)
                ++prepared;
            else if (i == 0)
                std::fprintf(stderr, "%s: error %d\n", bars.GetAt(i)->GetStabName().c_str(),
                             bars.GetAt(i)->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr);
        }
        if (bars.GetSize() == 0)
            std::fprintf(stderr, "no bars loaded (%zu headers)\n", static_cast<std::size_t>(headers.GetSize()));
        g_pGlobalMachineManager->m_pBgKopfdatenListe = nullptr;
        return prepared;
    }

private:
    jobtest::ExampleProfileLookup profiles_;
    fs::path dir_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CMachineData_Krv machineData_;
    CMachine machine_;
    std::unique_ptr<CSaveMachine> proxy_;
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
        const long long base = g_heapNow.load();
        g_heapPeak.store(base);
        const auto start = std::chrono::steady_clock::now();
        const int prepared = job.LoadAndPrepare();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double peak = static_cast<double>(g_heapPeak.load() - base) / 1024.0;
        std::printf("%4d  %8d  %10.3f  %15.1f  %11.1f\n", bars, prepared, ms / bars, peak, peak / bars);
        // A bar that could not be prepared is a failed run, not a fast one.
        if (prepared != bars)
            status = 1;
    }
    return status;
}
