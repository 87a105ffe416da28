// Planning one part on a magazine place (clamp positioning, work groups,
// entry ordering) for parts of 2, 20 and 200 machinings. Prints the time of
// one plan for each size and the growth from 20 to 200 machinings beside
// that of quadratic growth (100).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/tests/ManagerTestSupport.h"
#include "jobs/BgDaten.h"
#include "jobs/Teilabschnitt.h"
#include "machine/AxisBoundaries.h"
#include "machine/ContourClamp.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "macros/BasisEintrag.h"
#include "ncgen/Workflow_Krv.h"
#include "ncgen/tests/PlanTestSupport.h"

namespace {

// A machine of 8 clamps behind its proxy, and one place with a part of
// 3000 mm whose machinings lie at seeded random X.
struct Bench {
    // The manager is declared first and so destroyed last. It owns the access object, which holds
    // plain pointers to data and proxy, and the destructor clears these before the members go.
    CGlobalMachineManager manager;
    CGlobalMachineAccess* access = nullptr;
    CMachineData_Krv data;
    CMachine_Krv machine;
    std::unique_ptr<CSaveMachine> proxy;
    CMagazinplatz* place = nullptr;

    explicit Bench(int machinings)
    {
        auto own = std::make_unique<CGlobalMachineAccess>();
        // The raw pointer is taken before own is moved into the manager, and stays valid because
        // the move hands over ownership without moving the object.
        access = own.get();
        data.m_Spannbock_X_Versatz = 10.0;
        data.m_MinProfilueberstand = 30.0;
        CAxisBoundaries limits;
        limits.m_X_Min_Pos = 0.0;
        limits.m_X_Max_Pos = 4000.0;
        data.m_AxisBoundariesArray.push_back(limits);
        access->m_pMachineData = &data;
        machine.SetMachineKey(8);
        for (int k = 0; k < 8; ++k) {
            auto clamp = std::make_unique<CSpanneinheit>();
            clamp->m_X_Kollision = 80.0;
            // The travel ranges are staggered by 100 mm: clamp 0 reaches 0 to 3300, clamp 7
            // reaches 700 to 4000, the upper axis limit. The start positions, 500 mm apart, lie
            // inside these ranges, with clamp 7 at 3500.
            clamp->m_Verschiebposition_Min = 100.0 * k;
            clamp->m_Verschiebposition_Max = 3300.0 + 100.0 * k;
            clamp->m_dSpannposition = 500.0 * k;
            clamp->SetKontur(std::make_unique<CContourClamp>());  // as the real machine's clamps have
            machine.m_Spanneinheiten.Add(std::move(clamp));
        }
        // Tools on places 1 to 5 of stock 1: the machine can judge the
        // entries on them, so it wants no clamp-position copy of them.
        machine.SetToolStockManager(plantest::ToolsOnPlaces(5));
        proxy = std::make_unique<CSaveMachine>(&machine);
        access->m_pSaveMachine = proxy.get();
        krvtest::AddKrvMachine(manager, std::move(own));
        krvtest::InstallManager(manager);

        const double x0 = 500.0;
        const double length = 3000.0;
        auto p = std::make_unique<CMagazinplatz_Krv>();
        p->m_nPlatzNr = 0;
        p->m_nAnschlagIndex = 0;
        p->m_Position = CVektor(x0, 0.0, 0.0);
        p->m_AnschlagPos = p->m_Position;
        // The part lies from 500 to 3500 and the occupied range from 200 to 3800, both within the
        // axis limits of 0 to 4000.
        p->m_dBelegtXMin = x0 - 300.0;
        p->m_dBelegtXMax = x0 + length + 300.0;
        for (int k = 0; k < 8; ++k)
            p->m_ArrayZugehoerigeSpannboecke.push_back(k);
        CProfilDaten profile;
        profile.m_strName = "4711.01";
        profile.m_Kenndaten.m_dProfilLaenge = length;
        profile.m_Kenndaten.m_dMaxSpannbockabstand = 1200.0;
        profile.m_Kenndaten.m_dMaxProfilueberstand = 300.0;
        auto bg = std::make_unique<CBgDaten>(8);
        bg->m_Kopfdaten.m_strBgName = "BG000001.01";
        bg->m_Profil.SetProfil(&profile);
        std::mt19937 random(7);
        // Start positions stay below 3480. The region given to an entry is 8 mm wide, so it ends
        // before the part does at 3500.
        std::uniform_real_distribution<double> along(x0, x0 + length - 20.0);
        for (int i = 0; i < machinings; ++i) {
            auto entry = std::make_unique<CBasisEintrag>();
            // A plain back pointer to the owner of the entry. bg is handed to the section only
            // after the loop, when the entries are complete.
            entry->m_pBgDaten = bg.get();
            entry->m_nMaschinenTyp = 8;
            // Sides run through 1 to 4 and tool places through 1 to 5, so a pair comes back after
            // 20 entries. With 20 machinings each pair occurs once, with 200 ten times; 2
            // machinings give only (1,1) and (2,2). Larger parts thus add entries per work group
            // rather than new pairs.
            entry->m_nSeite = static_cast<short>(1 + i % 4);
            const double x = along(random);
            entry->m_Start = CVektor(x, 0.0, 0.0);
            entry->m_Ende = entry->m_Start;
            entry->GetToolData().m_AssignedPlace.m_nMaschine = 8;
            entry->GetToolData().m_AssignedPlace.m_nStockNr = 1;
            entry->GetToolData().m_AssignedPlace.m_nPlatzNr = 1 + i % 5;
            entry->GetToolData().m_AssignedPlace.m_nArt = CToolPlace::kArtMagazine;
            nctest::GiveRegion(*entry, CVektor(x, -40.0, -40.0), CVektor(x + 8.0, 40.0, 40.0), 80.0);
            bg->m_BasisEintraege.Add(std::move(entry));
        }
        auto section = std::make_unique<CTeilabschnitt>();
        section->WerteAusBgDaten(std::move(bg));
        p->m_pTeilabschnitt = std::move(section);
        p->m_nBelegt = 1;
        // Taken before p is moved into the machine, since p is empty afterwards.
        place = p.get();
        machine.m_Magazinplaetze.Add(std::move(p));
    }

    ~Bench()
    {
        krv::SetHostLink(nullptr);
        access->m_pMachineData = nullptr;
        access->m_pSaveMachine = nullptr;
        g_pGlobalMachineManager = nullptr;
    }

    std::string message;  // why the last plan failed

    // Uses a new workflow for each call but the same place, so a repeated plan starts from the
    // place as the plan before left it. The message is cleared first; if a failed plan gives no
    // text, the workflow's error number is put in its place.
    bool Plan()
    {
        CWorkflow_Krv workflow;
        message.clear();
        const bool planned = workflow.ComputeWorkflow(*place, false, message).ok();
        if (!planned && message.empty())
            message = "error " + std::to_string(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr);
        return planned;
    }
};

void BM_PlanPart(benchmark::State& state)
{
    // Built outside the loop, so setting up the machine and the part is not timed.
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!bench.Plan())
            state.SkipWithError(("the part could not be planned: " + bench.message).c_str());
}
BENCHMARK(BM_PlanPart)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// Averages 20 plans on one Bench, its construction not counted. The result is -1.0 as soon as a
// plan fails, which main tells from a real time by its sign.
double MillisecondsPerPlan(int machinings)
{
    Bench bench(machinings);
    constexpr int kRounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i)
        if (!bench.Plan())
            return -1.0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double t2 = MillisecondsPerPlan(2);
    const double t20 = MillisecondsPerPlan(20);
    const double t200 = MillisecondsPerPlan(200);
    std::printf("plan of a part: 2 machinings %.3f ms, 20 machinings %.3f ms (goal below 10), 200 machinings %.3f ms\n",
                t2, t20, t200);
    // Ten times the machinings would take 10 * 10 = 100 times as long under quadratic growth. For
    // example, 2 ms and 150 ms print 75.0. The test of t20 keeps a zero time or the failure value
    // -1 out of the division.
    std::printf("growth from 20 to 200 machinings: %.1f times (quadratic: 100)\n", t20 > 0.0 ? t200 / t20 : 0.0);
    return t2 < 0.0 || t20 < 0.0 || t200 < 0.0 ? 1 : 0;
}
