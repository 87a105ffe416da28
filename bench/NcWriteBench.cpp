// Writes a main program "MPF0001" of about 100,000 blocks from hand-built
// channels (clamp channel: clamp actions, machining channel: spindle speeds)
// and prints the time beside writing the same bytes with one fwrite.
//
// Goal: the whole write (blocks formatted, file replaced atomically) within
// three times the plain write. The plain write it is compared with does the
// same file work: the same bytes replaced atomically (a temporary file
// written and synced, renamed over the target, the folder synced). A second
// comparison leaves the sync out on both sides: the blocks formatted and
// written with one fwrite, against that fwrite alone.
// Each comparison runs the two in turns and reports the median of the
// paired ratios (PairedRatio.h).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "PairedRatio.h"
#include "ncgen/NcProgramFiles.h"
#include "ncgen/VirtualNcChannel.h"
#include "platform/TextFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPairs = 50000;  // two blocks per pair, plus header and tail

const fs::path& Folder()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("krv_ncbench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

CArrayVirtualNcChannel& Channels()
{
    static CArrayVirtualNcChannel channels = [] {
        CArrayVirtualNcChannel c;
        c.ResetAll();
        for (int i = 0; i < c.GetSize(); ++i)
            c.Get(i)->SetWorkGroupCount(1);
        CElementSpanneinheit_Krv clamp;
        clamp.m_nAuftrag = 11;
        clamp.m_Daten.push_back(CDatenSpanneinheit{3, 1250.0});
        CElementSpindeldrehzahl_Krv speed;
        for (int i = 0; i < kPairs; ++i) {
            c.Get(1)->AddElement(clamp, nullptr, 0);
            speed.m_dDrehzahl = 6000.0 + i % 12000;
            c.Get(3)->AddElement(speed, nullptr, 0);
        }
        return c;
    }();
    return channels;
}

NcHeaderValues Header()
{
    NcHeaderValues h;
    h.productName = "KRV";
    h.productVersion = "1.0.0.0";
    h.machineTypeName = "KRV";
    h.zSicherheitAbsolut = 300.0;
    h.offsetSicherheitsebene = 50.0;
    h.aufspannungMaxKollZ = 100.0;
    return h;
}

std::string ProgramBytes()
{
    CNcFile file;
    static_cast<void>(WriteMainProgramText(file, Channels(), nullptr, Header(), 1500.0));
    return std::string(file.Bytes());
}

bool PlainWrite(const fs::path& path, std::string_view bytes, bool sync)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    if (sync)
        ok = ::fsync(::fileno(f)) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

void BM_WriteMainProgram(benchmark::State& state)
{
    Channels();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteMainProgram(Folder() / "MPF0001", Channels(), nullptr, Header(), 1500.0));
}
BENCHMARK(BM_WriteMainProgram)->Unit(benchmark::kMillisecond);

void BM_FormatMainProgramInMemory(benchmark::State& state)
{
    Channels();
    for (auto _ : state) {
        CNcFile file;
        benchmark::DoNotOptimize(WriteMainProgramText(file, Channels(), nullptr, Header(), 1500.0));
    }
}
BENCHMARK(BM_FormatMainProgramInMemory)->Unit(benchmark::kMillisecond);

void BM_PlainFwrite(benchmark::State& state)
{
    std::string bytes = ProgramBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainWrite(Folder() / "plain", bytes, false));
}
BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond);

void BM_PlainAtomicWrite(benchmark::State& state)
{
    std::string bytes = ProgramBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(krv::WriteFileAtomically(Folder() / "plain", bytes));
}
BENCHMARK(BM_PlainAtomicWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const std::string bytes = ProgramBytes();
    std::size_t blocks = 0;
    for (std::size_t i = 1; i < bytes.size(); ++i)
        blocks += bytes[i - 1] == '\n' && bytes[i] == 'N' ? 1 : 0;
    const int rounds = krv::bench::Rounds(15);
    const auto durable = krv::bench::Paired(
        rounds,
        [] { static_cast<void>(WriteMainProgram(Folder() / "MPF0001", Channels(), nullptr, Header(), 1500.0)); },
        [&] { krv::WriteFileAtomically(Folder() / "plain", bytes); });
    const auto unsynced = krv::bench::Paired(
        rounds,
        [] {
            CNcFile file;
            static_cast<void>(WriteMainProgramText(file, Channels(), nullptr, Header(), 1500.0));
            PlainWrite(Folder() / "formatted", file.Bytes(), false);
        },
        [&] { PlainWrite(Folder() / "plain", bytes, false); });
    const auto format = krv::bench::Paired(
        rounds,
        [] {
            CNcFile file;
            static_cast<void>(WriteMainProgramText(file, Channels(), nullptr, Header(), 1500.0));
        },
        [&] { PlainWrite(Folder() / "plain", bytes, false); });
    std::printf("\nMPF0001: %zu blocks, %zu bytes; medians of %d rounds\n", blocks, bytes.size(), rounds);
    std::printf("  ours, formatted, atomic write : %8.2f ms   same bytes atomic  : %8.2f ms\n", durable.medianA * 1e3,
                durable.medianB * 1e3);
    std::printf("  ours, formatted + one fwrite  : %8.2f ms   one fwrite         : %8.2f ms\n", unsynced.medianA * 1e3,
                unsynced.medianB * 1e3);
    std::printf("  ours, blocks in memory only   : %8.2f ms\n", format.medianA * 1e3);
    const double n = static_cast<double>(blocks);
    krv::bench::PrintPaired("MPF0001 replaced atomically, ours (formatted) / the same bytes", durable, n, "ours",
                            "bytes", "within 3x (ratio <= 3)");
    krv::bench::PrintPaired("MPF0001 written without sync, ours (formatted + fwrite) / one fwrite", unsynced, n, "ours",
                            "fwrite", "within 3x (ratio <= 3)");
    krv::bench::PrintPaired("MPF0001 blocks formatted in memory / one fwrite", format, n, "format", "fwrite", "");
    fs::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
