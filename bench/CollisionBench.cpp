// Interference regions and safe-position envelopes of the machine entries of
// a part (drillings along a profile, with a clamp), time per entry; and the
// collision check of a place with 200 machinings against the brute-force
// oracle of the tests (every move sampled finely, each sample tested against
// the clamps and the profile).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "PairedRatio.h"
#include "collision/CollisionCheck.h"
#include "collision/ContourSpindel.h"
#include "collision/tests/CollisionCheckOracle.h"
#include "collision/tests/DrillingEntry.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturVariable.h"
#include "frame/tests/ManagerTestSupport.h"
#include "jobs/BgDaten.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/ContourClamp.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "profiles/ProfilDaten.h"

namespace {

using collisiontest::MemoryChannels;
using collisiontest::Oracle;
using collisiontest::OracleBox;

// A manager of type 8 with a machine whose stock holds a drill at place 1.
struct Installation {
    // The order matters: the access is filled through the raw pointer before its owner moves into
    // the manager, and the manager is installed only once the machine, its tool stock and the
    // proxy are in place.
    Installation()
    {
        // The raw pointer stays usable after std::move(a) below, because the object itself does
        // not move.
        auto a = std::make_unique<CGlobalMachineAccess>();
        access = a.get();
        access->m_pMachineData = &data;
        access->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
        access->m_pMaschinenVariablen->Add("SpannbockNullpunkt_Y", 0.0);
        data.m_VektorTischpositionen = {CVektor(0, -200, 0), CVektor(0, -340, 0)};
        machine.SetMachineKey(8);
        machine.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>(8));
        collisiontest::DrillToolStock(machine, [](CToolDataArray&) {});
        proxy = std::make_unique<CSaveMachine>(&machine);
        access->m_pSaveMachine = proxy.get();
        krvtest::AddKrvMachine(manager, std::move(a));
        krvtest::InstallManager(manager);

        profil.SetzeStandardwerte(0.0, 0.0, 100.0, 80.0);
        CVektorArray rechteck;
        // The section lies in the plane x = 0 and is 100 wide and 80 high, the same sizes as in
        // the default values above. The first corner is not repeated at the end.
        for (const CVektor& p : {CVektor(0, 0, 0), CVektor(0, 100, 0), CVektor(0, 100, 80), CVektor(0, 0, 80)})
            rechteck.Add(p);
        profil.GetKonturPolygone().KonturAnhaengen(rechteck, 1);
    }
    ~Installation()
    {
        // The access still points at data and proxy, which are destroyed before the manager, so
        // these pointers are cleared first. The two globals are reset so that nothing reaches the
        // manager once it is gone.
        access->m_pSaveMachine = nullptr;
        access->m_pMachineData = nullptr;
        krv::SetHostLink(nullptr);
        g_pGlobalMachineManager = nullptr;
    }

    // Drillings of a part: every 5 mm along x, 20 mm deep from the top.
    std::vector<std::unique_ptr<CBasisEintrag>> Entries(int n)
    {
        // The entries are built with the addresses of bg and profil, so use them only while this
        // installation lives.
        std::vector<std::unique_ptr<CBasisEintrag>> out;
        for (int i = 0; i < n; ++i) {
            auto e = std::make_unique<CBasisEintrag>(8);
            collisiontest::DrillingShape shape;
            // For n = 200 the last drilling is at 20 + 5 * 199 = 1015, still inside the length of
            // 1200. From n = 237 on, x would reach 1200.
            shape.x = 20.0 + 5.0 * i;
            shape.y = -50.0;
            // The section is 80 high, so z0 = 60 gives the depth of 20.
            shape.z0 = 60.0;
            shape.z1 = 150.0;
            shape.length = 1200.0;
            collisiontest::MakeDrilling(*e, &bg, &profil, shape);
            out.push_back(std::move(e));
        }
        return out;
    }

    // Declared first and therefore destroyed last; the destructor relies on this order.
    CGlobalMachineManager manager;
    CGlobalMachineAccess* access = nullptr;
    CMachineData_Krv data;
    CMachine_Krv machine;
    std::unique_ptr<CSaveMachine> proxy;
    CBgDaten bg{8};
    CProfilDaten profil;
};

void BM_RegionAndSafePositions(benchmark::State& state)
{
    Installation inst;
    CContourClamp clamp;
    // The clamp covers x = 480 to 540, so 13 of the 200 drillings (i = 92 to 104) lie in its x
    // range. Its top at 40 is 20 below the bottom of the holes.
    clamp.m_Quader = {OracleBox(CVektor(480, -100, -50), CVektor(540, 100, 40), kQuaderSpannbock)};
    const std::vector<const CContourClamp*> clamps{&clamp};
    const int n = 200;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets new entries, built with the clock stopped, so no result of an
        // earlier pass is found in them.
        auto entries = inst.Entries(n);
        state.ResumeTiming();
        for (auto& e : entries) {
            CBasisStoerbereich* r = nullptr;
            CContourSpindel* contour = krv::SpindleContour(e->GetSpindelkontur());
            benchmark::DoNotOptimize(contour->StoerbereichBerechnen(*e, r, nullptr, nullptr, 8, clamps));
            CVektor e1, e2, e3, e4;
            // The time per entry thus covers one region and three envelopes, one for each kind 0
            // to 2.
            for (int kind = 0; kind < 3; ++kind)
                benchmark::DoNotOptimize(contour->ComputeSafePositions(kind, *e, e1, e2, e3, e4, false));
        }
    }
    // The rate is entries per second and kInvert turns it into time per entry: 200 entries in 10
    // ms give 50 us.
    state.counters["us_per_entry"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegionAndSafePositions)->Unit(benchmark::kMillisecond);

// A place with 200 machinings: a move to each drilling, down and up, with
// the clamp channel shifting two clamps between synchronisation marks.
void Place(MemoryChannels& ch)
{
    // The fixed seed gives the same place in every run, so times can be compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> yr(-60.0, 60.0);
    ch.Clamp(200.0);
    ch.Clamp(900.0);
    CKollQuader profil = OracleBox(CVektor(0, -100, 0), CVektor(1200, 0, 80), kQuaderMaschine);
    ch.profil = {profil};
    CVektor p(10, 0, 300);
    int mark = 0;
    for (int i = 0; i < 200; ++i) {
        // The last x is 20 + 5.5 * 199 = 1114.5, inside the profile box that ends at 1200. The
        // lower point at z = 150 stays 70 above the top of that box.
        const CVektor oben(20.0 + 5.5 * i, yr(rng), 300.0);
        const CVektor unten(oben.x, oben.y, 150.0);
        ch.Move(3, p, oben);
        ch.Move(3, oben, unten);
        ch.Move(3, unten, oben);
        // The next traverse starts where this drilling came up, which keeps the path without gaps.
        p = oben;
        // True at i = 19, 39 and so on up to 199, which makes ten marks. Odd marks move clamp 1
        // (mark 1 to 901), even marks move clamp 0 (mark 2 to 198).
        if (i % 20 == 19) {
            ++mark;
            ch.ClampMove(mark % 2, mark % 2 ? 900.0 + mark : 200.0 - mark);
            // Both calls must carry the same mark number, since it is what ties the two channels
            // together.
            ch.Sync(1, 1, mark, -1);
            ch.Sync(3, 2, mark, 1);
        }
    }
}

void BM_CheckAgainstOracle(benchmark::State& state)
{
    MemoryChannels ch;
    Place(ch);
    const int rounds = krv::bench::Rounds(5);
    for (auto _ : state) {
        const auto r = krv::bench::Paired(
            rounds,
            [&] {
                // A new checker for every round, so that no round profits from the one before.
                // Both sides read the same channels.
                CCollisionCheck check;
                benchmark::DoNotOptimize(check.Pruefen(ch));
            },
            [&] { benchmark::DoNotOptimize(Oracle::Collides(ch, 1.0)); });
        state.counters["check_ms"] = r.medianA * 1e3;
        state.counters["oracle_ms"] = r.medianB * 1e3;
        // The median is check time over oracle time, so the counter is its inverse: a ratio of
        // 0.05 shows as 20.
        state.counters["oracle_over_check"] = 1.0 / r.median;
        krv::bench::PrintPaired("collision check of 200 machinings", r, 1.0, "check", "oracle",
                                "check at least 10x faster than the oracle (ratio <= 0.1)");
    }
}
// One iteration is enough because the repetition happens in the paired rounds inside it. The time
// printed by the framework covers both sides; the counters hold the separate ones.
BENCHMARK(BM_CheckAgainstOracle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
