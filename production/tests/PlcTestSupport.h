#pragma once
// A manager of machine type 8 for the PLC data tests: its access object holds
// machine variables and error help texts that a test fills.

#include <memory>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturVariable.h"
#include "platform/HostWindow.h"

namespace plctest {

class PlcHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        manager_->m_MachineModules.resize(9);
        for (int i = 0; i < 9; ++i)
            manager_->m_MachineModules[static_cast<std::size_t>(i)] = std::make_unique<CMachineModuleEntry>(i);
        auto access = std::make_unique<CGlobalMachineAccess>();
        access_ = access.get();
        access_->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
        manager_->m_MachineModules[8]->SetMachineAccess(std::move(access));
        manager_->m_RealMachine = CMachineIdentifier(8, 1, "KRV");
        manager_->m_ActivMachine = CMachineIdentifier(8, 1, "KRV");
        previous_ = g_pGlobalMachineManager;
        g_pGlobalMachineManager = manager_.get();
        krv::SetHostLink(manager_.get());
    }

    void TearDown() override
    {
        krv::SetHostLink(nullptr);
        access_->m_pSavePLCDaten = nullptr;
        access_->m_pPLCDaten = nullptr;
        g_pGlobalMachineManager = previous_;
        manager_.reset();
    }

    CStoerkonturVariableArray& Variables() { return *access_->m_pMaschinenVariablen; }

    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
};

}  // namespace plctest
