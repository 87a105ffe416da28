/*
 * Each test gets a manager with one machine, installed as the global manager. The fixture gives
 * the access object away and keeps a raw pointer to fill its data. SetUp therefore creates the
 * variable array before the hand-over, and TearDown uninstalls the manager before destroying it.
 */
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
#include "frame/tests/ManagerTestSupport.h"
#include "platform/HostWindow.h"

namespace plctest {

class PlcHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        auto access = std::make_unique<CGlobalMachineAccess>();
        access_ = access.get();
        access_->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
        krvtest::AddKrvMachine(*manager_, std::move(access));
        previous_ = krvtest::InstallManager(*manager_);
    }

    void TearDown() override
    {
        // A test may have pointed these at its own local objects, which are gone by now, so they
        // are cleared before anything else is taken down.
        access_->m_pSavePLCDaten = nullptr;
        access_->m_pPLCDaten = nullptr;
        krvtest::UninstallManager(previous_);
        manager_.reset();
    }

    CStoerkonturVariableArray& Variables() { return *access_->m_pMaschinenVariablen; }

    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
};

}  // namespace plctest
