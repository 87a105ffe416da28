// Reads one generated CAM XML bar file of 500 parts (macros) with 20 basic
// elements each with our reader (CConvertBarElement::ReadXmlBarFile: parse,
// every attribute converted, formula texts split, coordinate systems chained
// and their angles computed, IDs numbered) and with pugixml alone (parse and
// a walk over every node and attribute), the two in paired rounds, and prints
// the median times, the median of the paired ratios and the peak heap of our
// read against the file size.
//
// Goals: ours within 3 times pugixml's parse and walk; peak memory below 10
// times the file.
//
//   bench_CamXmlReadBench                 Google Benchmark runs, then the comparison
//   KRV_CAM_PARTS=100 bench_CamXmlReadBench   a smaller file

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "HeapCounter.h"
#include "PairedRatio.h"
#include "camdata/XmlBarElement.h"
#include "camdata/tests/CamBarTestSupport.h"
#include "profiles/ProfileDataYrk.h"

namespace fs = std::filesystem;

namespace {

// The bar: parts are macros on the six side planes, each with 20 basic
// elements of all twelve kinds, some values with formulas.
struct TestFile {
    fs::path path;
    int parts = 0;
    TestFile()
    {
        const char* env = std::getenv("KRV_CAM_PARTS");
        parts = env != nullptr ? std::atoi(env) : 500;
        path = fs::temp_directory_path() / ("krv_cam_bench_" + std::to_string(::getpid()) + ".xml");
        CXmlBarElement bar;
        bar.m_strOptimizationNumber = "42";
        bar.m_Article.Name = "101070";
        bar.m_dLength = 6000;
        CProfilPointer profile;
        camtest::LoadTestProfile("101070.00", profile, 0);
        CConvertBarElement::LoadProgrammingPlanesFromProfile(*profile.GetProfil(), 6000, true, bar.ProgrammingPlanes(),
                                                             nullptr);
        for (int i = 0; i < parts; ++i) {
            auto m = std::make_unique<CNewMacro>();
            m->m_strName = "Teil " + std::to_string(i);
            CCoordinateSystem o;
            o.SetReferenceSystem(bar.ProgrammingPlanes()[1 + i % 6]);
            o.ReferencePosition.SetVector(CVektor(i * 10.0, 5, 0));
            m->SetOriginCoordinateSystem(o);
            m->m_Parameters.resize(2);
            m->m_Parameters[0].Formula = "L/2";
            for (int j = 0; j < 20; ++j) {
                const int type = 1 + j % 12;
                auto e = std::make_unique<CNewBasicElement>(type, 8);
                CCoordinateSystem eo;
                eo.SetReferenceSystem(&m->GetZeroPointCoordinateSystem());
                e->SetOriginCoordinateSystem(eo);
                CCoordinateSystem z;
                z.ReferencePosition.SetVector(CVektor(j * 3.5, 10, 0));
                z.ReferencePosition.X.Formula = "mMacroPara_1+" + std::to_string(j);
                e->SetZero_PointCoordinateSystem(z);
                e->m_DataSet.Circle.Write().Depth.Value = 12.5;
                e->m_DataSet.Circle.Write().Depth.Formula = "bDiameter*2";
                e->m_DataSet.Slot.Write().Length.Value = 40;
                if (type == 9 || type == 12) {
                    CGeoCurve c;
                    c.Add(
                        CGeoCurveElement(CGeoLineElement(CCamVector(CVektor(0, 0, 0)), CCamVector(CVektor(5, 0, 0)))));
                    (type == 9 ? e->m_DataSet.Polyline.Write().GeoCurve : e->m_DataSet.Notch.Write().GeoCurve) = c;
                }
                m->AddBasicElement(std::move(e), false, false);
            }
            bar.AddMacro(std::move(m));
        }
        const CCamElementPointer self(CCamElementPointer::kBar, &bar);
        bar.SetID("", -1, &self);
        if (!bar.Create_XmlFile(path.string())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    ~TestFile() { fs::remove(path); }
};

const TestFile& File()
{
    static const TestFile f;
    return f;
}

size_t OurRead(const fs::path& p)
{
    CConvertBarElement bar;
    bar.SetProfileLoader(&camtest::LoadTestProfile);
    std::string message;
    if (!bar.ReadXmlBarFile(p.string(), message)) {
        std::fprintf(stderr, "read failed: %s\n", message.c_str());
        std::exit(1);
    }
    size_t n = 0;
    for (const auto& m : bar.Macros())
        n += static_cast<size_t>(m->GetBasicElementCount());
    return n;
}

size_t Walk(pugi::xml_node n)
{
    size_t count = 0;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        count += std::char_traits<char>::length(a.value()) + 1;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        count += Walk(c);
    return count;
}

size_t PugiRead(const fs::path& p)
{
    pugi::xml_document doc;
    if (!doc.load_file(p.c_str())) {
        std::fprintf(stderr, "pugixml cannot parse the file\n");
        std::exit(1);
    }
    return Walk(doc);
}

void BM_OurReader(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OurRead(File().path));
}
BENCHMARK(BM_OurReader)->Unit(benchmark::kMillisecond);

void BM_PugixmlParseAndWalk(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PugiRead(File().path));
}
BENCHMARK(BM_PugixmlParseAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // pugixml's own allocations count too.
    pugi::set_memory_management_functions(&krv::bench::CountedAllocate, &krv::bench::CountedRelease);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const fs::path& p = File().path;
    const double size = static_cast<double>(fs::file_size(p));
    std::printf("CAM XML bar file: %d parts x 20 basic elements, %.1f MB\n", File().parts, size / 1e6);
    benchmark::RunSpecifiedBenchmarks();

    const krv::bench::PairedResult r = krv::bench::Paired(
        krv::bench::Rounds(9), [&] { benchmark::DoNotOptimize(OurRead(p)); },
        [&] { benchmark::DoNotOptimize(PugiRead(p)); });
    long long peak = 0;
    {
        const krv::bench::HeapPeak heap;
        OurRead(p);
        peak = heap.Bytes();
    }
    std::printf("our read:                 %8.1f ms (median)\n", r.medianA * 1e3);
    std::printf("pugixml parse and walk:   %8.1f ms (median)\n", r.medianB * 1e3);
    krv::bench::PrintPaired("CAM XML bar file read, ours / pugixml parse and walk", r, File().parts, "ours", "pugixml",
                            "at most 3");
    std::printf("peak heap of our read:    %8.1f MB = %.2f x the file (goal < 10)\n", peak / 1e6, peak / size);
    return 0;
}
