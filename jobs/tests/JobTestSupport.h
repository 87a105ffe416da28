/*
 * Gives job tests a complete manager environment without a real machine or installation.
 * JobHostTest builds the folders, the manager, its machine access and the header list before a
 * test and takes them apart again in reverse dependency order, while ExampleProfileLookup can be
 * added on top to answer profile requests. Both replace global state, the installed manager and
 * the profile lookup service, and put the former one back at the end. The manager works on objects
 * that belong to the fixture, so these must be detached before they go.
 */
#pragma once
// Support for the job tests: a manager with a recording main window and an
// access object of machine type 8 that holds machine data (bar offsets) and
// machine variables, its bar, job and status directories in a fresh
// temporary folder, and an installed list of part headers.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/ManagerServices.h"
#include "frame/StoerkonturVariable.h"
#include "frame/tests/ManagerTestSupport.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "machine/MachineData_Krv.h"
#include "platform/HostWindow.h"
#include "platform/tests/TempFolder.h"
#include "profiles/ProfilDaten.h"
#include "profiles/ProfilPointer.h"

namespace jobtest {

// The example parts' profile as the manager's lookup gives it (a 70 x 80
// outline under any name), installed while the object lives: reading a CAM
// XML part needs its profile.
class ExampleProfileLookup {
public:
    // The current service is saved in the initializer, before the body replaces it. Nested objects
    // must therefore end in reverse order of their creation, as scopes do.
    ExampleProfileLookup() : previous_(krv::GetProfileLookupService())
    {
        krv::SetProfileLookupService({&Profile, &ProfileOfType});
    }
    ~ExampleProfileLookup() { krv::SetProfileLookupService(previous_); }
    ExampleProfileLookup(const ExampleProfileLookup&) = delete;
    ExampleProfileLookup& operator=(const ExampleProfileLookup&) = delete;

    // Succeeds for any name. The corners agree with the DXF sizes: Y from -70 to 0 gives the width
    // 70, Z from 0 to 80 the height 80. The holder takes the profile over.
    static bool Profile(CGlobalMachineManager&, const std::string& name, CProfilPointer& holder, int, int)
    {
        auto p = std::make_unique<CProfilDaten>();
        p->m_strName = name;
        p->m_nStatus = 0;
        p->m_Kenndaten.m_HuellkurveMin = p->m_Kenndaten.m_KollisionskurveMin = CVektor(0, -70, 0);
        p->m_Kenndaten.m_HuellkurveMax = p->m_Kenndaten.m_KollisionskurveMax = CVektor(1000, 0, 80);
        p->m_Common.DxfWidth = 70;
        p->m_Common.DxfHeight = 80;
        holder.Uebernehmen(std::move(p));
        return true;
    }
    // Ignores the last number and answers as Profile does, so both kinds of lookup give the same
    // outline.
    static bool ProfileOfType(CGlobalMachineManager& m, const std::string& name, CProfilPointer& holder, int a, int t,
                              int)
    {
        return Profile(m, name, holder, a, t);
    }

private:
    krv::ProfileLookupService previous_;
};

class JobHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name keep the folders of different tests apart; whatever an earlier
        // aborted run left there is removed first.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("krv-jobs-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Bars");
        std::filesystem::create_directories(dir_ / "Jobs");
        std::filesystem::create_directories(dir_ / "State");

        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        manager_->m_StringTable = {
            {35096, "needed %1"}, {35098, "bar length %1"}, {34548, "no job"}, {34552, "counts of %1"}};
        manager_->m_strDirStaebe = (dir_ / "Bars").string();
        manager_->m_strDirAuftragsdateien = (dir_ / "Jobs").string();
        manager_->m_strDirStatusdateien = (dir_ / "State").string();
        auto access = std::make_unique<CGlobalMachineAccess>();
        // Taken before the move below, which empties the unique_ptr; the tests reach the access
        // object through this pointer.
        access_ = access.get();
        machineData_.m_dSchnittoffsetStabanfang = 10.0;
        machineData_.m_dSchnittoffsetStabende = 10.0;
        access_->m_pMachineData = &machineData_;
        access_->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
        krvtest::AddKrvMachine(*manager_, std::move(access));
        previous_ = krvtest::InstallManager(*manager_);
        manager_->m_pBgKopfdatenListe = &headerList_;
    }

    // The borrowed header list and machine data are unhooked first, then the former manager is
    // reinstalled, and after that this one is destroyed. A derived fixture that overrides this
    // must still call it, and must not use access_ afterwards.
    void TearDown() override
    {
        manager_->m_pBgKopfdatenListe = nullptr;
        access_->m_pMachineData = nullptr;
        krvtest::UninstallManager(previous_);
        manager_.reset();
        krvtest::RemoveFolder(dir_);
    }

    void Variable(const std::string& name, double value) { access_->m_pMaschinenVariablen->Add(name, value); }

    // The list owns the header; the returned reference lets a test change fields afterwards, such
    // as the produced count. The length is stored as text with six decimals: 1000.0 becomes
    // "1000.000000".
    CBgKopfdaten& AddHeader(const std::string& bgName, const std::string& profile, double length)
    {
        auto header = std::make_unique<CBgKopfdaten>();
        header->m_strBgName = bgName;
        header->m_strProfiltyp = profile;
        header->m_strProfillaenge = std::to_string(length);
        header->m_strSollAnzahl = "002";
        header->m_strIstAnzahl = "000";
        CBgKopfdaten& added = *header;
        headerList_.Hinzufuegen(std::move(header));
        return added;
    }

    std::filesystem::path Bars() const { return dir_ / "Bars"; }

    void Write(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    // A file that cannot be opened reads as an empty string, so a test that must tell a missing
    // file from an empty one has to check for its existence.
    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir_;
    // Declared before manager_, so it outlives the manager that points to it.
    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
    // This and the header list are declared after manager_ and would be destroyed before it, which
    // is why TearDown resets the manager explicitly.
    CMachineData_Krv machineData_;
    CBgKopfdatenPtrArray headerList_;
};

}  // namespace jobtest
