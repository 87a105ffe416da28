// Feeds script files to the base-element script reader: the bytes become a
// base-element script and its graphic script, evaluated for an entry against
// the example machine. Any input must end in a state (0, 2 or 3), never in a
// crash, a hang or a read outside a table.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/ExampleInstallation.h"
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

// The example installation on a scratch copy, set up as the module sets it up
// for the host, and the part data of the entries fed.
struct Umgebung : krvbench::ExampleInstallation {
    CBgDaten bg;
    Umgebung() : ExampleInstallation("fuzzbasis") {}
};

Umgebung& TheUmgebung()
{
    static Umgebung* u = new Umgebung();  // lives until the process ends
    return *u;
}

void Setzen(Umgebung& u, const std::string& name, const uint8_t* data, size_t size)
{
    const fs::path p = u.root / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto* list = u.manager.GetBasisFileList(8);
    auto file = std::make_unique<CBasisFile>(p);
    file->SetName(name);
    for (auto& f : *list)
        if (f->GetName() == name) {
            f = std::move(file);
            return;
        }
    list->push_back(std::move(file));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Umgebung& u = TheUmgebung();
    Setzen(u, "B000901", data, size);
    Setzen(u, "G000901", data, size);
    CParameterArray arbeit(24), system(40), offset(13), basis(6);
    for (size_t i = 0; i < basis.size(); ++i) {
        basis[i].m_dWert = 10.0 * static_cast<double>(i + 1);
        basis[i].m_nEinheit = 2;
        basis[i].m_nAchse = i == 0 ? 0 : i == 1 ? 2 : i == 2 ? 4 : 30;
    }
    CBasisEintrag e(8);
    e.SetBasiselementName("B000901");
    e.SetID("1.1");
    e.SetBgDaten(&u.bg);
    e.Auswerten({&arbeit, &system, &offset, &basis}, nullptr, true, true);
    const int state = e.GetStatus();
    if (state != 0 && state != 2 && state != 3)
        std::abort();
    return 0;
}
