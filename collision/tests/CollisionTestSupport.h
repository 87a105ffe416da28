/*
 * Gives contour tests a machine environment in memory that they may alter freely. SetUp fills an
 * access object from the example configuration, hands it to a manager and installs that manager;
 * TearDown undoes this in an order that leaves no pointer to a destroyed object. Tests then change
 * variables, machine data or folders through the fixture, and the next contour build, which is
 * given access_, works with the changed values.
 */
#pragma once
// Support for the interference-contour tests: a manager of machine type 8
// whose access object holds the example installation's machine variables,
// its spindle box file, machine data with two table positions and a fresh
// temporary folder; boxes built from two corners.

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "collision/tests/CollisionCheckOracle.h"
#include "foundation/HostLink.h"
#include "foundation/KollQuader.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "frame/tests/ManagerTestSupport.h"
#include "machine/MachineData_Krv.h"
#include "platform/HostWindow.h"
#include "platform/tests/TempFolder.h"

namespace collisiontest {

inline std::filesystem::path ExampleConfig()
{
    // The example folder is shared by the tests, so one that alters a box file first copies it
    // below dir_ and points m_strDirKonfiguration there.
    return std::filesystem::path(KRV_SOURCE_DIR) / "examples/krv/Machines/KRV_Default/Configuration";
}

// An axis-parallel box from lo to hi, placed (corners absolute).
inline CKollQuader Box(const CVektor& lo, const CVektor& hi, int typ = kQuaderSpindel)
{
    return OracleBox(lo, hi, typ);
}

class CollisionHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = krvtest::FreshTempFolder("krv_collision_");

        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        manager_->m_StringTable = {{33861, "Datei %1 nicht lesbar"}, {34547, "Variable %1 fehlt"}};
        auto access = std::make_unique<CGlobalMachineAccess>();
        // Ownership moves away in the AddKrvMachine call below, so the raw pointer is taken first.
        access_ = access.get();
        access_->m_pMachineData = &machineData_;
        access_->m_strDirKonfiguration = ExampleConfig().string();
        access_->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
        // The variables must be loaded before the spindle file, whose reading takes them as input.
        EXPECT_TRUE(LeseVariablenDatei(*access_->m_pMaschinenVariablen, ExampleConfig() / kSystemDataFileName));
        CStoerkonturDatei spindel;
        EXPECT_TRUE(spindel.DateiLesen(access_->m_pMaschinenVariablen.get(), ExampleConfig() / kSpindelQuaderDatei, 0,
                                       nullptr));
        access_->m_StoerkonturDateien.push_back(spindel);
        machineData_.m_VektorTischpositionen = {CVektor(0, -200, 0), CVektor(0, -340, 0)};
        machineData_.m_dAnschlagPos_Y1 = 0.0;
        // Width used when no profile is given: the horizontal clamp then stands at y = 0 - 250 -
        // 30 = -280.
        machineData_.m_dAufspannung_1_MaxKoll_Y = 250.0;
        krvtest::AddKrvMachine(*manager_, std::move(access));
        manager_->m_strDirDxf = dir_.string();
        previous_ = krvtest::InstallManager(*manager_);
    }

    void TearDown() override
    {
        // machineData_ belongs to the fixture, so the link is cut before the manager's destruction
        // can reach it.
        access_->m_pMachineData = nullptr;
        // Must precede the reset, or the installed manager would be a destroyed one.
        krvtest::UninstallManager(previous_);
        manager_.reset();
        krvtest::RemoveFolder(dir_);
    }

    CStoerkonturDatei& SpindleFile() { return access_->m_StoerkonturDateien[0]; }

    // Sets a numeric machine variable that the example file holds.
    void SetVariable(const std::string& name, double value)
    {
        CStoerkonturVariableArray& vars = *access_->m_pMaschinenVariablen;
        for (int i = 0; i < vars.GetSize(); ++i)
            if (vars[i].m_strName == name) {
                vars[i].m_Wert = value;
                return;
            }
        // FAIL leaves only this helper; the calling test runs on with its values unchanged.
        FAIL() << "no variable " << name;
    }

    void WriteFile(const std::filesystem::path& p, const std::string& bytes)
    {
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps line ends as given, and an existing file is replaced whole.
        std::ofstream f(p, std::ios::binary);
        f << bytes;
    }

    std::filesystem::path dir_;
    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
    CMachineData_Krv machineData_;
};

}  // namespace collisiontest
