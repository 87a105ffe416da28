// Reads one generated DXF file of about 200,000 entities (lines, arcs, circles,
// LWPOLYLINEs and POLYLINEs on five layers) with our reader (CDxfDaten), with
// dxflib and with ezdxf, and prints the times, their ratios and the peak heap
// memory of our reader against the file size. Ours and dxflib read the same
// file in interleaved pairs; the median of the paired ratios is printed last.
//
// Goals: ours at least as fast as dxflib, ten times faster than ezdxf, peak
// memory below three times the file size.
//
//   bench_DxfReadBench                    Google Benchmark runs, then the comparison
//   KRV_DXF_ENTITIES=50000 bench_DxfReadBench   a smaller file

#include <benchmark/benchmark.h>
// dxflib's headers do not build cleanly with -Wextra.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#pragma GCC diagnostic pop
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "PairedRatio.h"
#include "foundation/DxfDaten.h"

namespace fs = std::filesystem;

namespace {

// ---- The test file ------------------------------------------------------------

class DxfSchreiber {
public:
    // Only a reference is kept, so the target string must outlive the writer.
    explicit DxfSchreiber(std::string& ziel) : m_s(ziel) {}
    // Writes one DXF group: the code right-aligned to three places, then the value on its own
    // line. The value is appended directly, so the buffer does not limit its length.
    void Paar(int code, const char* wert)
    {
        char zeile[64];
        std::snprintf(zeile, sizeof zeile, "%3d\n", code);
        m_s += zeile;
        m_s += wert;
        m_s += '\n';
    }
    // Code 10 with 12.5 becomes " 10" and "12.500000" on two lines. The coordinates written here
    // stay within about 5200 in size, so they fit the buffer easily.
    void Zahl(int code, double wert)
    {
        char zeile[64];
        std::snprintf(zeile, sizeof zeile, "%3d\n%.6f\n", code, wert);
        m_s += zeile;
    }

private:
    std::string& m_s;
};

// The number of names is repeated as the table's count "5", as the limit of the layer loop and in
// both draws with % 5; change them together.
const char* const kLayer[] = {"PROFIL", "KOLL_1", "KOLL_2", "BEM_ORIG", "AUFN_1"};

// An R2000 file with subclass markers, as CAD programs write it.
fs::path TestdateiErzeugen(const fs::path& dir, int anzahl)
{
    std::string text;
    // A guess of 200 bytes per entity, 40 MB for 200,000, which spares most of the regrowth; a
    // longer text still fits. The cast comes first so that the product is not computed in int.
    text.reserve(static_cast<size_t>(anzahl) * 200);
    DxfSchreiber w(text);
    w.Paar(0, "SECTION");
    w.Paar(2, "HEADER");
    w.Paar(9, "$ACADVER");
    w.Paar(1, "AC1015");
    w.Paar(0, "ENDSEC");
    w.Paar(0, "SECTION");
    w.Paar(2, "TABLES");
    w.Paar(0, "TABLE");
    w.Paar(2, "LAYER");
    w.Paar(70, "5");
    for (int i = 0; i < 5; ++i) {
        w.Paar(0, "LAYER");
        w.Paar(100, "AcDbSymbolTableRecord");
        w.Paar(100, "AcDbLayerTableRecord");
        w.Paar(2, kLayer[i]);
        w.Paar(70, "0");
        w.Zahl(62, i + 1);
        w.Paar(6, "CONTINUOUS");
    }
    w.Paar(0, "ENDTAB");
    w.Paar(0, "ENDSEC");
    w.Paar(0, "SECTION");
    w.Paar(2, "ENTITIES");

    // With the fixed seed the same count gives the same drawing under the same standard library.
    // Any draw added or removed below changes everything after it.
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> pos(-5000.0, 5000.0);
    std::uniform_real_distribution<double> klein(1.0, 200.0);
    std::uniform_real_distribution<double> winkel(0.0, 360.0);
    // Starts an entity and draws its layer. The subclass marker comes last, so the caller's values
    // fall under it.
    auto kopf = [&](const char* typ, const char* unterklasse) {
        w.Paar(0, typ);
        w.Paar(100, "AcDbEntity");
        w.Paar(8, kLayer[rng() % 5]);
        w.Paar(100, unterklasse);
    };
    for (int i = 0; i < anzahl; ++i) {
        // Shares of the kinds in percent: 40 lines, 15 arcs, 15 circles, 20 LWPOLYLINEs and 10
        // POLYLINEs.
        const int art = static_cast<int>(rng() % 100);
        const double x = pos(rng), y = pos(rng);
        if (art < 40) {
            kopf("LINE", "AcDbLine");
            w.Zahl(10, x);
            w.Zahl(20, y);
            w.Zahl(30, 0.0);
            w.Zahl(11, x + klein(rng));
            w.Zahl(21, y + klein(rng));
            w.Zahl(31, 0.0);
        } else if (art < 55) {
            kopf("ARC", "AcDbCircle");
            w.Zahl(10, x);
            w.Zahl(20, y);
            w.Zahl(30, 0.0);
            w.Zahl(40, klein(rng));
            // An arc is a circle part with centre and radius, followed by its own part with the
            // angles, so this second marker must stand between them.
            w.Paar(100, "AcDbArc");
            // Start and end are drawn independently, so the end may be the smaller one: 300 to 40
            // degrees is an arc of 100 degrees through zero.
            w.Zahl(50, winkel(rng));
            w.Zahl(51, winkel(rng));
        } else if (art < 70) {
            kopf("CIRCLE", "AcDbCircle");
            w.Zahl(10, x);
            w.Zahl(20, y);
            w.Zahl(30, 0.0);
            w.Zahl(40, klein(rng));
        } else if (art < 90) {
            kopf("LWPOLYLINE", "AcDbPolyline");
            // Gives 4 to 8 vertices. The count is written before the points and must match the
            // loop below.
            const int n = 4 + static_cast<int>(rng() % 5);
            char zahl[16];
            std::snprintf(zahl, sizeof zahl, "%d", n);
            w.Paar(90, zahl);
            w.Paar(70, (rng() & 1) ? "1" : "0");
            for (int k = 0; k < n; ++k) {
                w.Zahl(10, x + klein(rng));
                w.Zahl(20, y + klein(rng));
                // Vertices 1, 4 and 7 get a bulge, the tangent of a quarter of the arc angle: 0.25
                // is an arc of about 56 degrees to the next vertex. It must follow its own point,
                // because the next code 10 opens a new vertex.
                if (k % 3 == 1)
                    w.Zahl(42, 0.25);
            }
        } else {
            // Drawn here and not through kopf, because the vertices and the SEQEND have to repeat
            // the same layer.
            const char* layer = kLayer[rng() % 5];
            w.Paar(0, "POLYLINE");
            w.Paar(100, "AcDbEntity");
            w.Paar(8, layer);
            w.Paar(100, "AcDb2dPolyline");
            // Announces that VERTEX entities follow; the SEQEND after the loop ends them.
            w.Paar(66, "1");
            w.Zahl(10, 0.0);
            w.Zahl(20, 0.0);
            w.Zahl(30, 0.0);
            w.Paar(70, "1");
            for (int k = 0; k < 4; ++k) {
                w.Paar(0, "VERTEX");
                w.Paar(100, "AcDbEntity");
                w.Paar(8, layer);
                w.Paar(100, "AcDbVertex");
                w.Paar(100, "AcDb2dVertex");
                w.Zahl(10, x + klein(rng));
                w.Zahl(20, y + klein(rng));
                w.Zahl(30, 0.0);
                // A negative bulge turns clockwise; -0.5 is an arc of about 106 degrees.
                if (k == 2)
                    w.Zahl(42, -0.5);
            }
            w.Paar(0, "SEQEND");
            w.Paar(100, "AcDbEntity");
            w.Paar(8, layer);
        }
    }
    w.Paar(0, "ENDSEC");
    w.Paar(0, "EOF");

    const fs::path datei = dir / "bench.dxf";
    // Binary mode keeps the line ends as they are. The temporary stream closes at the end of this
    // statement, so the file is complete before a reader opens it.
    std::ofstream(datei, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return datei;
}

// Owns the scratch folder: the constructor creates it with the file, the destructor removes it
// with everything inside.
struct Testdatei {
    fs::path dir;
    fs::path datei;
    int entities = 200000;

    Testdatei()
    {
        // Unset keeps 200,000. Text that is no number counts as 0 and is raised to 1, so the file
        // holds at least one entity.
        if (const char* e = std::getenv("KRV_DXF_ENTITIES"))
            entities = std::max(1, std::atoi(e));
        std::random_device rd;
        dir = fs::temp_directory_path() / ("krv_dxfbench_" + std::to_string(rd()));
        fs::create_directories(dir);
        datei = TestdateiErzeugen(dir, entities);
    }
    ~Testdatei()
    {
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Testdatei& Datei()
{
    // The file is generated on the first call and shared by all later ones. Callers fetch the path
    // before their timed loop, which keeps the generation out of the times.
    static Testdatei t;
    return t;
}

// ---- The readers --------------------------------------------------------------

size_t UnserLeser(const fs::path& p)
{
    // The drawing is freed on return, so the measured time includes building and releasing it, as
    // in Dxflib.
    CDxfDaten d;
    // A failed read ends the program, since its time would say nothing.
    if (d.DxfDateiLesen(p) != 0)
        std::abort();
    size_t n = 0;
    for (const CDxfLayerElement& l : d.m_Layers)
        n += l.m_Elements.size();
    return n;
}

// Keeps what dxflib hands over, as an application does.
class DxflibSammler : public DL_CreationAdapter {
public:
    // The layer arrives apart from the geometry, in the current attributes, so it is copied while
    // the entity is being reported.
    struct Linie {
        DL_LineData d;
        std::string layer;
    };
    struct Bogen {
        DL_ArcData d;
        std::string layer;
    };
    struct Kreis {
        DL_CircleData d;
        std::string layer;
    };
    struct Polylinie {
        DL_PolylineData d;
        std::string layer;
        std::vector<DL_VertexData> punkte;
    };
    std::vector<DL_LayerData> layers;
    std::vector<Linie> linien;
    std::vector<Bogen> boegen;
    std::vector<Kreis> kreise;
    std::vector<Polylinie> polylinien;

    void addLayer(const DL_LayerData& d) override { layers.push_back(d); }
    void addLine(const DL_LineData& d) override { linien.push_back({d, attributes.getLayer()}); }
    void addArc(const DL_ArcData& d) override { boegen.push_back({d, attributes.getLayer()}); }
    void addCircle(const DL_CircleData& d) override { kreise.push_back({d, attributes.getLayer()}); }
    // Starts with no points; the vertices are reported afterwards and addVertex appends them to
    // this last polyline.
    void addPolyline(const DL_PolylineData& d) override { polylinien.push_back({d, attributes.getLayer(), {}}); }
    void addVertex(const DL_VertexData& d) override
    {
        // A vertex reported before any polyline is dropped, as back() must not be called on an
        // empty vector.
        if (!polylinien.empty())
            polylinien.back().punkte.push_back(d);
    }
};

size_t Dxflib(const fs::path& p)
{
    DxflibSammler sammler;
    DL_Dxf dxf;
    if (!dxf.in(p.string(), &sammler))
        std::abort();
    // Vertices and layers are not counted, so a polyline adds one whatever its length.
    return sammler.linien.size() + sammler.boegen.size() + sammler.kreise.size() + sammler.polylinien.size();
}

std::string PythonProgramm()
{
    // Prefers the system interpreter to whichever python3 comes first in the PATH.
    return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// ezdxf.readfile in a python3 process; answers the wall time of the process and
// the time python measured around readfile alone (negative on failure).
std::pair<double, double> Ezdxf(const fs::path& p)
{
    // Placed next to the DXF file so that it goes away with the scratch folder.
    const fs::path zeit = p.parent_path() / "ezdxf_time.txt";
    // The program sits in single quotes for the shell and so may not contain any itself. The
    // import is finished before its clock starts.
    const std::string befehl = PythonProgramm() +
                               " -c 'import sys, time, ezdxf; t = time.perf_counter(); ezdxf.readfile(sys.argv[1]); "
                               "print(time.perf_counter() - t)' '" +
                               p.string() + "' > '" + zeit.string() + "' 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(befehl.c_str());
    // The wall time also holds the start of the shell and of python and the import of ezdxf.
    const double wand = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Stays negative when the process fails, and is not positive when no number can be read, so
    // callers test for > 0.
    double innen = -1.0;
    if (rc == 0)
        std::ifstream(zeit) >> innen;
    return {wand, innen};
}

// ---- Google Benchmark runs ----------------------------------------------------

void BM_DxfDaten(benchmark::State& state)
{
    const fs::path& p = Datei().datei;
    for (auto _ : state)
        benchmark::DoNotOptimize(UnserLeser(p));
    // Turns the run into a rate in bytes per second, which can be compared between files of
    // different size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(p)));
}
BENCHMARK(BM_DxfDaten)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Dxflib(benchmark::State& state)
{
    const fs::path& p = Datei().datei;
    for (auto _ : state)
        benchmark::DoNotOptimize(Dxflib(p));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(p)));
}
BENCHMARK(BM_Dxflib)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Checked before the file is first asked for, so a mistyped option ends the program without
    // generating it.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const fs::path& p = Datei().datei;
    const double groesse = static_cast<double>(fs::file_size(p));
    std::printf("DXF file: %d entities, %.1f MB\n", Datei().entities, groesse / 1e6);
    benchmark::RunSpecifiedBenchmarks();

    // The comparison with dxflib: interleaved pairs, the median of their
    // ratios; ezdxf (a process of its own, seconds per run) once.
    const krv::bench::PairedResult paired = krv::bench::Paired(
        krv::bench::Rounds(9), [&] { benchmark::DoNotOptimize(Dxflib(p)); },
        [&] { benchmark::DoNotOptimize(UnserLeser(p)); });
    // Ours is the second function of the pair, so B is our time and the ratio A / B is dxflib over
    // ours.
    const double unser = paired.medianB;
    const double dxflib = paired.medianA;
    const auto [ezWand, ezInnen] = Ezdxf(p);

    // Peak heap of one read by our reader, the drawing still held.
    long long spitzeUnser = 0;
    size_t elemente = 0;
    {
        // The counter is created before the drawing and read while the drawing is still alive, so
        // the peak includes the finished result and not only the buffers of the parse.
        const krv::bench::HeapPeak heap;
        CDxfDaten d;
        d.DxfDateiLesen(p);
        for (const CDxfLayerElement& l : d.m_Layers)
            elemente += l.m_Elements.size();
        spitzeUnser = heap.Bytes();
    }
    long long spitzeDxflib = 0;
    {
        // Measured in a block of its own, after our drawing has been freed, so the two peaks do
        // not add up.
        const krv::bench::HeapPeak heap;
        DxflibSammler sammler;
        DL_Dxf dxf;
        dxf.in(p.string(), &sammler);
        spitzeDxflib = heap.Bytes();
    }
    rusage ru{};
    // Taken for the whole process so far, including the generation of the file and both readers,
    // so it is no measure of our reader alone. Linux reports it in kilobytes, hence the division
    // by 1e3 for MB.
    getrusage(RUSAGE_SELF, &ru);

    std::printf("\n%-28s %10s %12s\n", "reader", "seconds", "ours faster");  // medians
    std::printf("%-28s %10.3f %12s\n", "CDxfDaten::DxfDateiLesen", unser, "");
    // The last column is the other reader's time over ours: 0.3 s against 0.1 s prints 3.00x, and
    // a value below 1 means that ours is slower.
    std::printf("%-28s %10.3f %11.2fx\n", "dxflib DL_Dxf::in", dxflib, dxflib / unser);
    if (ezInnen > 0) {
        std::printf("%-28s %10.3f %11.2fx\n", "ezdxf.readfile", ezInnen, ezInnen / unser);
        std::printf("%-28s %10.3f %11.2fx\n", "python3 + ezdxf (process)", ezWand, ezWand / unser);
    } else {
        std::printf("ezdxf: python3 -c 'import ezdxf' failed (is python3-ezdxf installed?)\n");
    }
    std::printf("\nelements read: %zu\n", elemente);
    std::printf("peak heap of our reader:  %.1f MB = %.2f x file size (goal < 3)\n", spitzeUnser / 1e6,
                spitzeUnser / groesse);
    std::printf("peak heap of dxflib:      %.1f MB = %.2f x file size\n", spitzeDxflib / 1e6, spitzeDxflib / groesse);
    std::printf("max RSS of this process:  %.1f MB\n", ru.ru_maxrss / 1e3);
    // The first goal is judged by the quotient of the two medians, which can differ slightly from
    // the median of the paired ratios printed at the end. Without an ezdxf time the quotient is
    // not positive, so that goal prints as NOT met.
    std::printf("goals: dxflib/ours >= 1: %s; ezdxf/ours >= 10: %s; memory < 3x: %s\n",
                dxflib / unser >= 1.0 ? "met" : "NOT met", ezInnen / unser >= 10.0 ? "met" : "NOT met",
                spitzeUnser < 3.0 * groesse ? "met" : "NOT met");
    benchmark::Shutdown();
    std::printf("\n");
    krv::bench::PrintPaired("DXF read, dxflib / ours", paired, 1.0, "dxflib", "ours", "at least 1");
    // The goals are only printed; missing one does not change the exit code.
    return 0;
}
