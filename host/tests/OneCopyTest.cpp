// The host and the module share one copy of the platform layer, the
// foundation and the frame (libkrvbase.so): the classes and runtime-class
// registrations that both use exist once in the process.

#include <dlfcn.h>

#include <memory>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/ModuleInspection.h"
#include "platform/Object.h"

namespace {

using InitDllFunction = bool (*)(CMachineModuleEntry*, CGlobalMachineManager*);

TEST(OneCopyTest, HostAndModuleShareTheBaseClassesAndTheirRegistry)
{
    void* module = dlopen(KRV_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto init = reinterpret_cast<InitDllFunction>(dlsym(module, "InitDll"));
    ASSERT_NE(init, nullptr);

    auto manager = std::make_unique<CGlobalMachineManager>();
    manager->m_MachineModules.resize(9);
    manager->m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8, "libkrv.so");
    CMachineModuleEntry* entry = manager->m_MachineModules[8].get();
    ASSERT_TRUE(init(entry, manager.get()));

    // The module stored the manager in the global that the host sees.
    EXPECT_EQ(g_pGlobalMachineManager, manager.get());
    EXPECT_NE(krv::GetModuleInspection(), nullptr);

    CGlobalMachineAccess* access = entry->GetMachineAccess();
    ASSERT_NE(access, nullptr);
    // The module's class registered itself in the host's registry, and its
    // base class is the host's own runtime class object.
    const CRuntimeClass* model = CRuntimeClass::FromName("CGlobalMachineAccess_Krv");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(access->GetRuntimeClass(), model);
    EXPECT_EQ(model->m_pBaseClass, RUNTIME_CLASS(CGlobalMachineAccess));
    EXPECT_TRUE(access->IsKindOf(RUNTIME_CLASS(CGlobalMachineAccess)));
    EXPECT_EQ(CRuntimeClass::FromName("CGlobalMachineAccess"), RUNTIME_CLASS(CGlobalMachineAccess));

    entry->ResetMachineAccess();
    krv::SetModuleInspection(nullptr);
    krv::SetHostLink(nullptr);
    g_pGlobalMachineManager = nullptr;
    manager.reset();
    dlclose(module);
    // The unloaded module left no class behind in the shared registry.
    EXPECT_EQ(CRuntimeClass::FromName("CGlobalMachineAccess_Krv"), nullptr);
}

}  // namespace
