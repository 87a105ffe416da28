// Evaluation of the example installation's base-element scripts (drilling,
// slot, notch by end mill, saw cut at 90 and 45 degrees) against the example
// machine: main pass, tool selection and graphic pass per entry. Cold: the
// script files are read from disk first; warm: the loaded scripts are
// evaluated again. Prints the time per entry of both.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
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
#include "macros/BasisFile.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "platform/Settings.h"
#include "production/TaskCoordination.h"

namespace {

namespace fs = std::filesystem;

struct Fall {
    const char* name;
    std::vector<std::pair<double, short>> params;
};
const std::vector<Fall> kFaelle = {
    {"B000001", {{100, 2}, {20, 2}, {0, 2}, {8.5, 2}, {0, 2}, {12, 2}}},
    {"B000002", {{200, 2}, {10, 2}, {0, 2}, {30, 2}, {12, 2}, {10, 2}}},
    {"B000006", {{300, 2}, {0, 2}, {0, 2}, {20, 2}, {15, 2}, {40, 2}}},
    // Saw cuts at 90 and 45 degrees: position, cut vectors A (depth) and B (length), free cut, approach.
    {"B000024", {{1000, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {-80, 2}, {0, 2}, {100, 2}, {0, 2}, {0, 2}, {1, 4}}},
    {"B000024", {{1000, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {-80, 2}, {100, 2}, {100, 2}, {0, 2}, {0, 2}, {1, 4}}},
};

struct Umgebung : krvbench::ExampleInstallation {
    CBgDaten bg;

    Umgebung() : ExampleInstallation("basis") {}

    // One entry evaluated; its state.
    int Auswerten(const Fall& f)
    {
        CParameterArray arbeit(24), system(40), offset(13), basis;
        for (size_t i = 0; i < f.params.size(); ++i) {
            CParameterEintrag p;
            p.m_dWert = f.params[i].first;
            p.m_nEinheit = f.params[i].second;
            p.m_nAchse = i == 0 ? 0 : i == 1 ? 2 : i == 2 ? 4 : 30;
            basis.push_back(p);
        }
        CBasisEintrag e(8);
        e.SetBasiselementName(f.name);
        e.SetID("1.1");
        e.SetBgDaten(&bg);
        e.Auswerten({&arbeit, &system, &offset, &basis}, nullptr, true, true);
        return e.GetStatus();
    }
};

Umgebung& TheUmgebung()
{
    static Umgebung u;
    return u;
}

double g_usCold = 0.0;
double g_usWarm = 0.0;
int g_fehler = 0;

void BM_Kalt(benchmark::State& state)
{
    Umgebung& u = TheUmgebung();
    size_t i = 0;
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        u.access->LoadBasisElementFiles(nullptr);
        g_fehler += u.Auswerten(kFaelle[i++ % kFaelle.size()]) != 0;
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    g_usCold = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Kalt)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_Warm(benchmark::State& state)
{
    Umgebung& u = TheUmgebung();
    size_t i = 0;
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        g_fehler += u.Auswerten(kFaelle[i++ % kFaelle.size()]) != 0;
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    g_usWarm = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Warm)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("base-element entry: cold %.1f us per entry (scripts read from disk first), warm %.1f us per entry "
                "(goal below 50 us); %d evaluations not in state 0\n",
                g_usCold, g_usWarm, g_fehler);
    return g_fehler == 0 ? 0 : 1;
}
