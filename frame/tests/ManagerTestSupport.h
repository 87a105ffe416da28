#pragma once
// What the fixtures of every folder do to stand a manager up for a test: the
// nine machine module entries with this model's access object on entry 8, the
// manager installed as the module's manager and host link and taken down
// again.

#include <memory>
#include <utility>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"

namespace krvtest {

// Gives the manager its nine module entries (0 to 8), hands the access object
// to entry 8 and makes machine 8/1 "KRV" the real and the active machine.
// Answers the access object, which the manager now owns.
template <class Access>
Access* AddKrvMachine(CGlobalMachineManager& manager, std::unique_ptr<Access> access)
{
    manager.m_MachineModules.resize(9);
    for (int i = 0; i < 9; ++i)
        manager.m_MachineModules[static_cast<std::size_t>(i)] = std::make_unique<CMachineModuleEntry>(i);
    Access* held = access.get();
    manager.m_MachineModules[8]->SetMachineAccess(std::move(access));
    manager.m_RealMachine = CMachineIdentifier(8, 1, "KRV");
    manager.m_ActivMachine = CMachineIdentifier(8, 1, "KRV");
    return held;
}

// Gives the manager the module entry of this model alone (8), with a plain
// access object, and makes machine 8/1 "Default" the real and the active
// machine. Answers the access object, which the manager owns.
inline CGlobalMachineAccess* AddDefaultMachine(CGlobalMachineManager& manager)
{
    manager.m_RealMachine = CMachineIdentifier(8, 1, "Default");
    manager.m_ActivMachine = manager.m_RealMachine;
    manager.m_MachineModules.resize(9);
    manager.m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
    manager.m_MachineModules[8]->SetMachineAccess(std::make_unique<CGlobalMachineAccess>());
    return manager.GetMachineAccess(8);
}

// Makes the manager the module's manager and host link; answers the manager
// it replaces, for UninstallManager.
inline CGlobalMachineManager* InstallManager(CGlobalMachineManager& manager)
{
    CGlobalMachineManager* previous = g_pGlobalMachineManager;
    g_pGlobalMachineManager = &manager;
    krv::SetHostLink(&manager);
    return previous;
}

// Takes the test's manager down as the module's host link and puts the one it
// replaced back.
inline void UninstallManager(CGlobalMachineManager* previous)
{
    krv::SetHostLink(nullptr);
    g_pGlobalMachineManager = previous;
}

}  // namespace krvtest
