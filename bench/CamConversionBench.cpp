// Conversion of the example job's parts (CAM XML bars) into machine entries
// on the example machine: every macro and every loose basic element of a bar
// becomes a converted macro whose elements are converted into evaluated,
// registered entries, on the parts' own profile article with wall detection
// on, as in the job. Prints the time per part and per machining.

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
#include "camdata/XmlBarElement.h"
#include "camdata/tests/ProfileFileLoader.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "jobs/BgDaten.h"
#include "jobs/tests/ConvertTargetBg.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/ConvertMacro.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "production/TaskCoordination.h"
#include "profiles/ProfileDataYrk.h"

namespace {

namespace fs = std::filesystem;

// The BG of one part as the conversion sees it: its walls are detected.
class Bg : public jobtest::ConvertTargetBg {
public:
    Bg(CBgDaten* bg, const CCoordinateSystem_pArray& planes) : ConvertTargetBg(bg, planes, "BG")
    {
        walls = true;
        profileOfTheBg = true;
    }
};

struct Umgebung : krvbench::ExampleInstallation {
    CBgDaten bg;
    CProfileDataYrk profil;
    std::vector<std::unique_ptr<CConvertBarElement>> bars;

    Umgebung() : ExampleInstallation("conv")
    {
        // The parts' own profile article, as the job reads it: the walls
        // of its section are detected.
        const fs::path profiles = root / "Profiles";
        if (!profil.LeseDatei((profiles / "101070.00").string()).ok())
            throw std::runtime_error("the example profile cannot be read");
        krvtest::ExtentsFromEnvelope(profil);
        bg.m_Profil.SetProfil(&profil);
        for (const auto& f : fs::directory_iterator(root / "Jobs")) {
            if (f.path().extension() != ".xml")
                continue;
            auto bar = std::make_unique<CConvertBarElement>();
            bar->SetProfileLoader([profiles](const std::string& name, CProfilPointer& holder, int) {
                return krvtest::LoadProfileFile(profiles, name, holder);
            });
            std::string message;
            if (!bar->ReadXmlBarFile(f.path().string(), message))
                throw std::runtime_error("example bar unreadable: " + message);
            bars.push_back(std::move(bar));
        }
    }

    // Converts one part; the number of machinings and of entries not in state 0.
    void Convert(const CConvertBarElement& bar, int& machinings, int& failed)
    {
        Bg target(&bg, bar.ProgrammingPlanes());
        CConvertMacro_pArray macros;
        for (const auto& m : bar.Macros())
            macros.Add(std::make_unique<CConvertMacro>(*m));
        for (const auto& e : bar.BasicElements())
            macros.Add(std::make_unique<CConvertMacro>(*e));
        for (const auto& m : macros) {
            m->Convert(target, 0);
            std::vector<CNewBasicElement*> elements;
            m->CollectBasicElements(elements);
            machinings += static_cast<int>(elements.size());
        }
        for (const auto& e : target.entries)
            failed += e->GetStatus() != 0;
    }
};

Umgebung& TheUmgebung()
{
    static Umgebung u;
    return u;
}

double g_msPerPart = 0.0;
double g_usPerMachining = 0.0;
int g_failed = 0;

void BM_Teil(benchmark::State& state)
{
    Umgebung& u = TheUmgebung();
    std::size_t i = 0;
    double total = 0.0;
    long machinings = 0;
    for (auto _ : state) {
        int m = 0, failed = 0;
        const auto t0 = std::chrono::steady_clock::now();
        u.Convert(*u.bars[i++ % u.bars.size()], m, failed);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        machinings += m;
        g_failed = failed;
    }
    g_msPerPart = total / static_cast<double>(state.iterations());
    g_usPerMachining = machinings > 0 ? total * 1000.0 / static_cast<double>(machinings) : 0.0;
}
BENCHMARK(BM_Teil)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("CAM conversion: %.3f ms per part of the example job, %.1f us per machining (goal below 5 ms per "
                "part of 20 machinings, i.e. 250 us per machining); %d entries of the last part not in state 0\n",
                g_msPerPart, g_usPerMachining, g_failed);
    return 0;
}
