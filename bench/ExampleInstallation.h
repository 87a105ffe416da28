#pragma once
// The example installation on a scratch copy, set up as the module sets it
// up for the host: its settings loaded, a manager of machine type 8 with the
// module's own access object, the machine initialised and the base-element
// files loaded. Script services answer a profile collision height of 0 and
// accept every approach. The copy is removed when the object goes.

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "jobs/BgDaten.h"
#include "macros/BasisEintrag.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "platform/Settings.h"
#include "production/TaskCoordination.h"

namespace krvbench {

class ExampleScriptServices : public krv::BasisEintragDienste {
public:
    bool GetProfilKollisionMaxZ(const CBgDaten*, double& z) override
    {
        z = 0.0;
        return true;
    }
    int CheckApproach(CBasisEintrag&, std::string&) override { return 0; }
};

struct ExampleInstallation {
    std::filesystem::path root;
    CGlobalMachineManager manager;
    ExampleScriptServices services;
    CGlobalMachineAccess_Krv* access = nullptr;

    // tag names the scratch folder (one per benchmark program).
    explicit ExampleInstallation(const std::string& tag)
    {
        namespace fs = std::filesystem;
        std::random_device rd;
        root = fs::temp_directory_path() /
               ("krv_bench_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::copy(fs::path(KRV_SOURCE_DIR) / "examples/krv", root, fs::copy_options::recursive);
        if (!krv::Settings::Instance().Load(root / "krv-settings.reg"))
            throw std::runtime_error("the example settings file cannot be read");
        manager.m_RealMachine = CMachineIdentifier(8, 1, "Default");
        manager.m_ActivMachine = manager.m_RealMachine;
        manager.m_MachineModules.resize(9);
        manager.m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
        g_pGlobalMachineManager = &manager;
        krv::SetHostLink(&manager);
        krv::SetBasisEintragDienste(&services);
        krv::SetBasisFehlerMelden(false);
        CTaskCoordination::SetStartDelay(std::chrono::milliseconds(0));
        manager.m_MachineModules[8]->SetMachineAccess(std::make_unique<CGlobalMachineAccess_Krv>());
        access = static_cast<CGlobalMachineAccess_Krv*>(manager.GetMachineAccess(8));
        if (!access->InitMachine(nullptr) || !access->LoadBasisElementFiles(nullptr))
            throw std::runtime_error("the example machine cannot be set up");
    }
    ~ExampleInstallation()
    {
        manager.m_MachineModules[8]->ResetMachineAccess();
        krv::SetBasisEintragDienste(nullptr);
        krv::SetHostLink(nullptr);
        g_pGlobalMachineManager = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    ExampleInstallation(const ExampleInstallation&) = delete;
    ExampleInstallation& operator=(const ExampleInstallation&) = delete;
};

}  // namespace krvbench
