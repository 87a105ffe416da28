// Generation of "MPF0001" for one magazine place with 200 machinings over
// four clamps of this machine's clamp contour: the whole generation (clamp
// and machining work groups, channel steps, the collision check, writing).
// Reports per program the clamp contours built from the box file and the
// clamp states they were needed for (the contour cache's keys), and the share
// of the generation's time spent in the collision check.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "collision/CollisionCheck.h"
#include "collision/ContourClampCache.h"
#include "collision/ContourClamp_Krv.h"
#include "collision/ContourSpindel_Krv.h"
#include "collision/tests/DrillingEntry.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturVariable.h"
#include "frame/tests/ManagerTestSupport.h"
#include "machine/Anschlag.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachinePlcLink.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcChannelMotions_Krv.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/WorkflowData.h"
#include "ncgen/tests/EntryRegionSupport.h"
#include "ncgen/tests/FakePlcLink.h"
#include "ncgen/tests/GenerationPlaceSupport.h"
#include "platform/HostWindow.h"

namespace {

// A spindle of one 20 mm tool box below the head.
class CBenchContour : public CContourSpindel_Krv {
    DECLARE_DYNCREATE(CBenchContour)

public:
    // Fills the contour directly from the tool's length and the given angles; the machine and the
    // last argument are not used, and the result is always true.
    bool KonturErzeugen(CMachine*, const CToolData& tool, const CSchwenkwinkel& angles, int) override
    {
        // Assigning two fresh boxes drops whatever an earlier call left, so the method can be
        // called again for another tool. Box 0 keeps its default values and serves only as the
        // reference that box 1 is placed against.
        m_Quader.assign(2, CKollQuader());
        m_Quader[1].IndexBezugsquader = 0;
        // The box moves down as the tool gets longer: the 150 mm tools stocked below give z = -100
        // - 150 = -250.
        m_Quader[1].Einfuegvektor = CVektor(0.0, 0.0, -100.0 - tool.m_dLaenge1);
        m_Quader[1].QuaderTyp = kQuaderSpindel;
        m_Quader[1].Ausdehnvektor = CVektor(20.0, 20.0, 20.0);
        // Placement, type and extent are set before this call, which takes no arguments and so has
        // only the box's own state to work from. Later changes to these fields belong above it.
        m_Quader[1].EckpunkteBerechnen();
        m_Quader[1].MinMaxUngueltig();
        // Both values refer to box 1 of the list above and have to change with it if boxes are
        // added or reordered.
        m_AufnahmeQuader = {1};
        m_nWerkzeugQuader = 1;
        // The angles are only stored here; the box itself is not turned by them.
        m_Schwenkwinkel = angles;
        return true;
    }
};
IMPLEMENT_DYNCREATE(CBenchContour, CContourSpindel_Krv)

nctest::FakePlcLink g_plc(1);
// A run whose generation failed measured nothing: the program exits non-zero.
bool g_failed = false;

using Part = nctest::PartOfWidth<4000>;

// Machine 8 and stock 1 are the same numbers that the machine and the tool stock are given in
// Installation, so a place made here names a slot of that stock.
CToolPlace Place(int n)
{
    CToolPlace p;
    p.m_nMaschine = 8;
    p.m_nStockNr = 1;
    p.m_nPlatzNr = n;
    p.m_nArt = CToolPlace::kArtMagazine;
    return p;
}

// The installation of one machine with one place that holds a part with
// `machinings` drillings along X from the top of a 100 x 80 section, in two
// tools.
struct Installation {
    explicit Installation(int machinings)
    {
        manager.m_pMainWindow = &window;
        auto a = std::make_unique<CGlobalMachineAccess>();
        // The raw pointer is taken before ownership moves on to the manager below; it is used for
        // the rest of the setup and again in the destructor.
        access = a.get();
        access->m_pMachineData = &data;
        auto variables = std::make_unique<CStoerkonturVariableArray>();
        variables->Add("Max_Z_Pos_Nierderhalter", 500.0);
        for (const char* n : {"SpannbockNullpunkt_Z", "SpannbockNullpunkt_Y", "X_Offset_Messanschlag",
                              "Y_Offset_Messanschlag", "Z_Offset_Messanschlag", "Spindelversatz_X", "Spindelversatz_Y",
                              "Spindelversatz_Z", "Schwenkversatz_X", "Schwenkversatz_Y", "Schwenkversatz_Z"})
            variables->Add(n, 0.0);
        // The rest that the example's clamp box file reads (a lookup takes
        // the first variable of a name: the values above stay).
        const std::filesystem::path config =
            std::filesystem::path(KRV_SOURCE_DIR) / "examples/krv/Machines/KRV_Default/Configuration";
        // A failed read does not stop the setup. The flag stays set, so main prints no figures and
        // exits with 1 even if the generation itself succeeds.
        if (!LeseVariablenDatei(*variables, config / kSystemDataFileName))
            g_failed = true;
        access->m_strDirKonfiguration = config.string();
        // The table is handed over only once it is complete; the local pointer is empty after this
        // line.
        access->m_pMaschinenVariablen = std::move(variables);
        krvtest::AddKrvMachine(manager, std::move(a));
        manager.m_MainKonfiguration.m_bBueroVersion = true;
        krvtest::InstallManager(manager);
        // The lookup ignores the machine number and gives every caller the one shared fake link,
        // which lives as long as the program.
        krv::SetMachinePlcLinkLookup([](int) -> CMachinePlcLink* { return &g_plc; });

        data.m_AxisBoundariesArray.push_back(CAxisBoundaries(0.0, 6000.0, -500.0, 500.0, -200.0, 800.0));
        data.m_Z_SicherheitAbsolut = 400.0;
        data.m_Spannbock_X_Versatz = 10.0;
        data.m_VektorTischpositionen = {CVektor(0, 0, 0), CVektor(0, 120, 0)};
        data.m_Freifahren_max_X_Position = 6000.0;

        machine.m_nMaschine = 8;
        // The clamp contours follow the clamps' moves, so that a program
        // needs clamp states beyond those it starts with.
        machine.m_bKonturenNachfuehren = true;
        auto u = std::make_unique<CBearbeitungseinheit_Krv>();
        u->m_nMaschine = 8;
        u->m_nEinheitIndex = 0;
        u->SetKontur(std::make_unique<CBenchContour>());
        // The unit starts with the tool of place 3 loaded, the one the first half of the drillings
        // uses.
        u->m_Werkzeugplatz = Place(3);
        u->m_bWerkzeugGeladen = true;
        machine.m_Bearbeitungseinheiten.Add(std::move(u));
        // Four clamps 1500 mm apart, each with a contour object of its own and a travel range of 0
        // to 6000.
        for (double x : {300.0, 1800.0, 3300.0, 4800.0}) {
            auto clamp = std::make_unique<CSpanneinheit>();
            clamp->m_dSpannposition = x;
            clamp->m_bPositionBekannt = true;
            clamp->m_X_Kollision = 200.0;
            clamp->m_Verschiebposition_Min = 0.0;
            clamp->m_Verschiebposition_Max = 6000.0;
            clamp->m_bVertikalerSpannerVorhanden = true;
            clamp->SetKontur(std::make_unique<CContourClamp_Krv>());
            machine.m_Spanneinheiten.Add(std::move(clamp));
        }
        auto stocks = std::make_unique<CToolStockManager>();
        auto stock = std::make_unique<CToolStock>();
        stock->Init(8, 1, 30, 0);
        CToolDataArray tools;
        // The two tools have the same dimensions and speed and differ only in place and ident
        // number. Their places must cover those the drillings ask for further down.
        for (int n : {3, 4}) {
            CToolData t;
            t.m_ToolPlace = Place(n);
            t.m_ToolPlace.m_bLeer = false;
            t.m_nWzTyp = 1;
            t.m_dLaenge1 = 150.0;
            t.m_dRadius1 = 4.0;
            t.m_dDrehzahl = 12000.0;
            t.m_nIdentNr = n;
            tools.push_back(t);
        }
        stock->SetAllToolData(tools);
        stocks->m_StockList.push_back(std::move(stock));
        machine.SetToolStockManager(std::move(stocks));
        // The proxy reads its tool snapshot from the machine as it stands.
        proxy = std::make_unique<CSaveMachine>(&machine);
        // The access object gets a plain pointer, while this struct keeps the proxy; the
        // destructor takes the pointer back before the proxy goes.
        access->m_pSaveMachine = proxy.get();

        auto place = nctest::PlaceWithPartAtStop<Part>(machine, 1);
        auto workflow = std::make_unique<CWorkflowData>();
        workflow->m_bGueltig = 1;
        workflow->GetChannel(1)->AddElement(nctest::ClampElement(2000.0), nullptr, 0);
        for (int i = 0; i < machinings; ++i) {
            // b below refers into e, so each call on b fills this entry. AddElement comes last,
            // when the entry is complete.
            CElementBasisEintrag_Krv e;
            e.m_nKanal = 3;
            e.m_nAuftrag = 1;
            CBasisEintrag& b = e.m_BasisEintrag;
            collisiontest::DrillingShape shape;
            // With 200 drillings x runs from 250 to 250 + 18 * 199 = 3832, which stays inside the
            // length of 4000. A larger count or step has to keep to that length.
            shape.x = 250.0 + 18.0 * i;
            shape.y = 10.0;
            shape.z0 = 60.0;
            shape.z1 = 80.0;
            shape.length = 4000.0;
            // The tool changes once along the row: of 200 drillings, 0 to 99 use place 3 and 100
            // to 199 use place 4. With an odd count the second tool gets the extra one.
            shape.tool = Place(i < machinings / 2 ? 3 : 4);
            b.SetSchwenkwinkel(0.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
            part.Make(b, shape);
            b.SetEinheit(0);
            // The region reaches 20 mm to either side of the start point, so a start at x = 250
            // gives 230 to 270. It reads m_Start from the entry, so it has to follow part.Make.
            nctest::GiveRegion(b, CVektor(b.m_Start.x - 20.0, 0, 0), CVektor(b.m_Start.x + 20.0, 0, 0), 0.0);
            nctest::SetZeroPointInputs(b, b.m_Start.x);
            workflow->GetChannel(3)->AddElement(e, nullptr, 0);
        }
        // The workflow is attached before the place is moved into the machine, since the local
        // pointer is empty afterwards.
        place->m_pWorkflowData = std::move(workflow);
        machine.m_Magazinplaetze.Add(std::move(place));
        dir = std::filesystem::temp_directory_path() / "krv-generate-bench";
        std::filesystem::create_directories(dir);
    }
    // The global lookups and the access object point at members of this struct. They are cleared
    // here, while all members still exist, because the members are destroyed right after this
    // body.
    ~Installation()
    {
        krv::SetMachinePlcLinkLookup(nullptr);
        krv::SetHostLink(nullptr);
        access->m_pMachineData = nullptr;
        access->m_pSaveMachine = nullptr;
        g_pGlobalMachineManager = nullptr;
        std::filesystem::remove_all(dir);
    }

    // Members are destroyed in reverse order, which makes the declaration order matter: the proxy,
    // built on the machine's address, goes before the machine, and the manager outlives both the
    // machine and its data.
    krv::RecordingHostWindow window;
    CGlobalMachineManager manager;
    CGlobalMachineAccess* access = nullptr;
    CMachineData_Krv data;
    collisiontest::DrillingPart part;
    CMachine_Krv machine;
    std::unique_ptr<CSaveMachine> proxy;
    std::filesystem::path dir;
};

// What the last run measured per program.
struct ProgramFigures {
    double builds = 0.0;  // clamp contours built from the box file
    double states = 0.0;  // clamp states they were needed for
    // A fraction from 0 to 1; main multiplies it by 100 for printing.
    double checkShare = 0.0;
};
// Written at the end of a successful benchmark run and read by main after all runs are over.
ProgramFigures g_figures;

void BM_Generate200Machinings(benchmark::State& state)
{
    // Built outside the loop, so the setup is not part of the measured time. All iterations
    // generate from this one installation, each with a new program object.
    Installation installation(200);
    double checkSeconds = 0.0, totalSeconds = 0.0, states = 0.0;
    // The build counter belongs to the class and keeps counting across runs, so its value after
    // the setup is subtracted later and only builds made inside the loop are reported.
    const long builds0 = CContourClamp_Krv::GetBuildCount();
    for (auto _ : state) {
        CNcProgram_Krv program;
        program.SetNcDirectory(installation.dir.string());
        const auto check0 = CCollisionCheck::GetCheckTime();
        const auto t0 = std::chrono::steady_clock::now();
        // On failure the run ends before g_figures is written, and the flag keeps main from
        // printing them.
        if (!program.Generate(&installation.machine, false).ok()) {
            const CFehlerDaten& error = program.m_FehlerInfo.m_FehlerDaten;
            std::fprintf(stderr, "generation failed: error %d, kind %d: %s %s\n", error.m_nFehlerNr, error.m_nGruppe,
                         error.m_strText1.c_str(), error.m_strText2.c_str());
            g_failed = true;
            state.SkipWithError("generation failed");
            return;
        }
        // The end time is taken before the cache is looked at, so totalSeconds covers Generate
        // alone.
        const auto t1 = std::chrono::steady_clock::now();
        totalSeconds += std::chrono::duration<double>(t1 - t0).count();
        checkSeconds += std::chrono::duration<double>(CCollisionCheck::GetCheckTime() - check0).count();
        // The cache is read from the program's own machine copy, and this has to happen before the
        // program goes out of scope at the end of the iteration. Without a cache the program adds
        // 0 states.
        const CContourClampCache* cache = program.GetMachineCopy()->GetClampContourCache();
        states += cache != nullptr ? cache->GetSize() : 0;
    }
    const double programs = static_cast<double>(state.iterations());
    // Sums become averages per program: 24 builds over 3 iterations are reported as 8.0.
    g_figures.builds = static_cast<double>(CContourClamp_Krv::GetBuildCount() - builds0) / programs;
    g_figures.states = states / programs;
    g_figures.checkShare = totalSeconds > 0.0 ? checkSeconds / totalSeconds : 0.0;
    state.counters["clamp_builds"] = g_figures.builds;
    state.counters["clamp_states"] = g_figures.states;
    state.counters["collision_check_share"] = g_figures.checkShare;
    state.counters["collision_check_ms"] = benchmark::Counter(checkSeconds * 1000.0 / programs);
}
BENCHMARK(BM_Generate200Machinings)->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmark has to run first, since it sets both g_figures and g_failed. The summary line is
// left out after a failure, and the exit status tells a calling script whether the figures count.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_failed)
        std::printf("MPF0001: %.1f clamp-contour builds per program for %.1f clamp states; collision check %.1f%% of "
                    "the generation\n",
                    g_figures.builds, g_figures.states, 100.0 * g_figures.checkShare);
    return g_failed ? 1 : 0;
}
