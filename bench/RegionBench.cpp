// Interference regions and safe positions of every machine entry of the
// example job's parts on the example machine: each part read and evaluated
// once, then per entry its region (the spindle swept over it and tested
// against the profile, the machine boxes and the clamp contours the machine
// builds) and its retract and approach positions. Prints the time per entry.
//
// Goal: below 200 us per entry.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExampleInstallation.h"
#include "collision/ContourSpindel.h"
#include "collision/SavePosition.h"
#include "jobs/BgDaten.h"
#include "machine/Machine_Krv.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "module/tests/ExampleProfileFiles.h"
#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

struct Umgebung : krvbench::ExampleInstallation {
    std::unique_ptr<krvtest::ExampleProfileFiles> profiles;
    std::vector<std::unique_ptr<CBgDaten>> parts;
    std::vector<CBasisEintrag*> entries;

    Umgebung() : ExampleInstallation("region")
    {
        manager.m_strDirAuftragsdateien = (root / "Jobs").string();
        manager.m_strDirDxf = (root / "Articles").string();  // the profiles' contour drawings, as the host gives them
        profiles = std::make_unique<krvtest::ExampleProfileFiles>(root / "Profiles");
        for (const fs::path& file : krv::ListFolder(root / "Jobs", "BG*.xml", krv::ListKind::Files)) {
            auto bg = std::make_unique<CBgDaten>(8);
            const std::string name = file.stem().string();
            if (!bg->BgDateiEinlesen(name, 8, -1, false, true, 8, false))
                throw std::runtime_error("example part " + name + " cannot be read");
            for (const auto& e : bg->m_BasisEintraege)
                entries.push_back(e.get());
            parts.push_back(std::move(bg));
        }
        if (entries.empty())
            throw std::runtime_error("the example parts have no machine entries");
    }

    // Region, retract and approach of one entry; the region's status, or
    // 10 + status when a safe position failed.
    int Einmal(CBasisEintrag& e)
    {
        CContourSpindel* contour = krv::SpindleContour(e.GetSpindelkontur());
        if (contour == nullptr)
            return -1;
        CBasisStoerbereich* region = nullptr;
        const int status = contour->GetStoerbereich(e, region, nullptr, nullptr, 8);
        std::string text;
        CSavePosition rueckzug, anfahrt;
        const bool ok = rueckzug.Berechnen(*access->m_pMachine, nullptr, e, false, true, nullptr, text) &&
                        anfahrt.Berechnen(*access->m_pMachine, nullptr, e, false, false, nullptr, text);
        return ok ? status : 10 + status;
    }
};

Umgebung& TheUmgebung()
{
    static Umgebung u;
    return u;
}

double g_usPerEntry = 0.0;
std::map<int, int> g_outcomes;

void BM_RegionsAndSafePositions(benchmark::State& state)
{
    Umgebung& u = TheUmgebung();
    double total = 0.0;
    long count = 0;
    for (auto _ : state) {
        // Every pass computes afresh: the regions and the clamp contours that
        // the last one stored are dropped.
        state.PauseTiming();
        for (CBasisEintrag* e : u.entries)
            e->StoerbereicheLeeren();
        for (auto& bg : u.parts)
            bg->m_pClampContourCache.reset();
        g_outcomes.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (CBasisEintrag* e : u.entries)
            ++g_outcomes[u.Einmal(*e)];
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        count += static_cast<long>(u.entries.size());
    }
    g_usPerEntry = count > 0 ? total / static_cast<double>(count) : 0.0;
    state.counters["entries"] = static_cast<double>(u.entries.size());
}
BENCHMARK(BM_RegionsAndSafePositions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Interference regions and safe positions: %.1f us per entry of the example job's parts (goal below "
                "200 us); %zu entries\n",
                g_usPerEntry, TheUmgebung().entries.size());
    std::printf("outcomes (region status; 10 + status when a safe position failed; -1 no spindle contour):");
    for (const auto& [k, n] : g_outcomes)
        std::printf(" %d: %d", k, n);
    std::printf("\n");
    return 0;
}
