// Interpretation of the example installation's macro calls (drainage, fixing,
// cutting to length) against the example machine: macro file, table file,
// assignments, jumps and one evaluated machine entry per base-element call.
// Prints the time per machine entry, warm (macro and script files read once
// before).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "ExampleInstallation.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "jobs/BgDaten.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/MakroEintrag.h"
#include "macros/MakroTeilbearbeitung.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "module/tests/MakroTestSupport.h"
#include "platform/Settings.h"
#include "production/TaskCoordination.h"

namespace {

namespace fs = std::filesystem;

struct Umgebung : krvbench::ExampleInstallation {
    CBgDaten bg;

    Umgebung() : ExampleInstallation("macro") {}
};

Umgebung& TheUmgebung()
{
    static Umgebung u;
    return u;
}

double g_usWarm = 0.0;
double g_usCpu = 0.0;

// CPU time of this thread (the machine may be busy with other work).
double CpuMikrosekunden()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}
int g_fehler = 0;
long g_eintraege = 0;

void BM_MakroaufrufeWarm(benchmark::State& state)
{
    Umgebung& u = TheUmgebung();
    // The part machining the tests use: its tables and the hollow-box section.
    krvtest::FakeTeilbearbeitung teil(&u.bg);
    for (const char* name : {"M000101", "M000102", "M000103"})
        teil.Aufruf(name, (u.root / "Machines/KRV_Default/System").string());
    std::vector<std::unique_ptr<CMakroEintrag>>& calls = teil.calls;
    // Warm: every file read once before the measured runs.
    for (auto& c : calls)
        c->Interpretieren(teil.tabellen, 8);
    double total = 0.0;
    long eintraege = 0;
    const double cpu0 = CpuMikrosekunden();
    for (auto _ : state) {
        for (auto& c : calls) {
            const auto t0 = std::chrono::steady_clock::now();
            g_fehler += c->Interpretieren(teil.tabellen, 8) != 0;
            total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            eintraege += static_cast<long>(c->m_Schritte.size());
            for (size_t i = 0; i < c->m_Schritte.size(); ++i)
                g_fehler += c->GetSchrittEintrag(static_cast<int>(i))->GetStatus() != 0;
        }
    }
    g_eintraege = eintraege;
    g_usCpu = eintraege > 0 ? (CpuMikrosekunden() - cpu0) / static_cast<double>(eintraege) : 0.0;
    g_usWarm = eintraege > 0 ? total / static_cast<double>(eintraege) : 0.0;
}
BENCHMARK(BM_MakroaufrufeWarm)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("macro calls: warm %.1f us per machine entry (%.1f us CPU) over %ld entries (goal below 100 us); "
                "%d calls or entries not in state 0\n",
                g_usWarm, g_usCpu, g_eintraege, g_fehler);
    return g_fehler == 0 ? 0 : 1;
}
