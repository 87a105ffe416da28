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

#include "foundation/HostLink.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "jobs/BgDaten.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisFile.h"
#include "platform/Settings.h"
#include "production/TaskCoordination.h"

namespace {

namespace fs = std::filesystem;

class Dienste : public krv::BasisEintragDienste {
public:
    bool GetProfilKollisionMaxZ(const CBgDaten*, double& z) override
    {
        z = 0.0;
        return true;
    }
    int CheckApproach(CBasisEintrag&, std::string&) override { return 0; }
};

struct Fall {
    const char* name;
    std::vector<std::pair<double, short>> params;
};
const std::vector<Fall> kFaelle = {
    {"B000001", {{100, 2}, {20, 2}, {0, 2}, {8.5, 2}, {0, 2}, {12, 2}}},
    {"B000002", {{200, 2}, {10, 2}, {0, 2}, {30, 2}, {12, 2}, {10, 2}}},
    {"B000006", {{300, 2}, {0, 2}, {0, 2}, {20, 2}, {15, 2}, {40, 2}}},
    {"B000024", {{1000, 2}, {0, 2}, {0, 2}, {90, 3}, {80, 2}, {100, 2}, {0, 2}, {0, 2}, {0, 2}}},
    {"B000024", {{1000, 2}, {0, 2}, {0, 2}, {45, 3}, {80, 2}, {100, 2}, {0, 2}, {0, 2}, {0, 2}}},
};

struct Umgebung {
    fs::path root;
    CGlobalMachineManager manager;
    Dienste dienste;
    CBgDaten bg;
    CGlobalMachineAccess_Krv* access = nullptr;

    Umgebung()
    {
        std::random_device rd;
        root = fs::temp_directory_path() / ("krv_bench_basis_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::copy(fs::path(KRV_SOURCE_DIR) / "examples/krv", root, fs::copy_options::recursive);
        if (!krv::Settings::Instance().Load(root / "krv-settings.reg"))
            throw std::runtime_error("the example settings file cannot be read");
        manager.m_RealMachine = CMachineIdentifier(8, 1, "Default");
        manager.m_ActivMachine = manager.m_RealMachine;
        manager.m_MachineModules.resize(9);
        manager.m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
        g_pGlobalMachineManager = &manager;
        krv::SetHostLink(&manager);
        krv::SetBasisEintragDienste(&dienste);
        krv::SetBasisFehlerMelden(false);
        CTaskCoordination::SetStartDelay(std::chrono::milliseconds(0));
        manager.m_MachineModules[8]->SetMachineAccess(std::make_unique<CGlobalMachineAccess_Krv>());
        access = static_cast<CGlobalMachineAccess_Krv*>(manager.GetMachineAccess(8));
        access->InitMachine(nullptr);
        access->LoadBasisElementFiles(nullptr);
    }
    ~Umgebung()
    {
        manager.m_MachineModules[8]->ResetMachineAccess();
        krv::SetBasisEintragDienste(nullptr);
        krv::SetHostLink(nullptr);
        g_pGlobalMachineManager = nullptr;
        std::error_code ec;
        fs::remove_all(root, ec);
    }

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
