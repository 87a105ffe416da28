/*
 * Tests built on the fixture share one temporary installation and one global machine manager per
 * suite, while the fake services and the BG are new for each test. The suite setup loads the base
 * element files of machine 8, and a test appends its own scripts to that machine's list. It then
 * builds an entry by script name, fills a set of parameter tables and hands their addresses to the
 * evaluation. The teardown of each test takes the added scripts off the list again.
 */
#pragma once
// A copy of the example installation with the machine set up and its scripts
// loaded, a BG for the entries, and the services the entry reaches upwards.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "jobs/BgDaten.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisFile.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "platform/HostWindow.h"
#include "platform/Settings.h"
#include "production/TaskCoordination.h"

namespace krvtest {

namespace fs = std::filesystem;

class FakeDienste : public krv::BasisEintragDienste {
public:
    bool GetProfilKollisionMaxZ(const CBgDaten*, double& z) override
    {
        z = profilZ;
        return true;
    }
    int CheckApproach(CBasisEintrag&, std::string& text) override
    {
        // The text is filled even when the result is 0, so only the returned number tells the
        // outcomes apart.
        text = "approach";
        return approach;
    }
    double profilZ = 0.0;
    int approach = 0;
};

// The tables of one evaluation.
struct Satz {
    CParameterArray arbeit = CParameterArray(24);
    CParameterArray system = CParameterArray(40);
    CParameterArray offset = CParameterArray(13);
    CParameterArray basis;
    // Hands out the addresses of the members: the Satz has to outlive the evaluation, and a test
    // reads changed tables back from the same object.
    BasisParameterSatz Get() { return {&arbeit, &system, &offset, &basis}; }
    // Base-element parameters: the first three are the position (X, Y, Z
    // relative lengths), the rest plain lengths or, for unit 3, angles.
    void Basis(std::initializer_list<std::pair<double, short>> values)
    {
        // A second call replaces the earlier values instead of appending to them.
        basis.clear();
        short axis[] = {0, 2, 4};
        size_t i = 0;
        for (auto [v, unit] : values) {
            CParameterEintrag p;
            p.m_dWert = v;
            p.m_nEinheit = unit;
            // Four values get the axes 0, 2, 4 and 30; the index is checked first because the axis
            // table has three elements.
            p.m_nAchse = i < 3 ? axis[i] : 30;
            basis.push_back(p);
            ++i;
        }
    }
};

class BasisFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::random_device rd;
        // Process number and random number keep test processes running at the same time out of
        // each other's folder.
        root_ = fs::temp_directory_path() / ("krv_basis_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::copy(fs::path(KRV_SOURCE_DIR) / "examples/krv", root_, fs::copy_options::recursive);
        ASSERT_TRUE(krv::Settings::Instance().Load(root_ / "krv-settings.reg"));
        manager_ = new CGlobalMachineManager();
        manager_->m_pMainWindow = &window_;
        manager_->m_RealMachine = CMachineIdentifier(8, 1, "Default");
        manager_->m_ActivMachine = manager_->m_RealMachine;
        // The machine number is the index, so machine 8 needs nine slots.
        manager_->m_MachineModules.resize(9);
        manager_->m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
        g_pGlobalMachineManager = manager_;
        krv::SetHostLink(manager_);
        CTaskCoordination::SetStartDelay(std::chrono::milliseconds(0));
        manager_->m_MachineModules[8]->SetMachineAccess(std::make_unique<CGlobalMachineAccess_Krv>());
        auto* access = static_cast<CGlobalMachineAccess_Krv*>(manager_->GetMachineAccess(8));
        ASSERT_TRUE(access->InitMachine(nullptr));
        ASSERT_TRUE(access->LoadBasisElementFiles(nullptr));
    }
    static void TearDownTestSuite()
    {
        // The access is released while the manager and the host link still stand; the manager is
        // deleted only after both global pointers are cleared.
        manager_->m_MachineModules[8]->ResetMachineAccess();
        CTaskCoordination::SetStartDelay(CTaskCoordination::kStartDelay);
        krv::SetHostLink(nullptr);
        g_pGlobalMachineManager = nullptr;
        delete manager_;
        manager_ = nullptr;
        std::error_code ec;
        // With the error code a failed removal does not throw.
        fs::remove_all(root_, ec);
    }
    void SetUp() override { krv::SetBasisEintragDienste(&dienste_); }
    void TearDown() override
    {
        // The registered services are a member of this test object, so the pointer must be gone
        // before the object is.
        krv::SetBasisEintragDienste(nullptr);
        auto* list = manager_->GetBasisFileList(8);
        // Works from the back and stops at the first name without a leading "T", which is enough
        // because Script() appends at the end.
        while (!list->empty() && list->back()->GetName().rfind("T", 0) == 0)
            list->pop_back();
    }

    // Adds a script under a test name ("T..." so that it is removed again).
    static void Script(const std::string& name, const std::string& text)
    {
        const fs::path p = root_ / name;
        // Binary mode keeps line ends and single-byte umlauts as given; the temporary stream
        // closes with this statement, so the text is written before the file object is made.
        std::ofstream(p, std::ios::binary) << text;
        auto file = std::make_unique<CBasisFile>(p);
        file->SetName(name);
        manager_->GetBasisFileList(8)->push_back(std::move(file));
    }

    CBasisEintrag Entry(const std::string& name, int side = 1, int mirror = 0)
    {
        CBasisEintrag e(8);
        e.SetBasiselementName(name);
        e.SetID("1.1");
        e.SetBearbeitungsseite(side);
        e.SetSpiegelachse(mirror);
        // The entry is given this fixture's own BG, so it should not be used beyond the test.
        e.SetBgDaten(&bg_);
        return e;
    }

    static inline fs::path root_;
    static inline krv::RecordingHostWindow window_;
    static inline CGlobalMachineManager* manager_ = nullptr;
    FakeDienste dienste_;
    CBgDaten bg_;
};

// A text part of one M000101 call (drainage slot on top) of the example's
// profile, written to file.
inline void WriteDrainageTextPart(const fs::path& file)
{
    const std::vector<std::string> zeilen = {"Bg-Datei-Version: 11.0",
                                             "Profill\xE4nge: 1450",
                                             "Profiltyp: 101070.00",
                                             "Soll-Anzahl: 1",
                                             "Macro-Aufruf:Entwaesserung:M00010101",
                                             "Bearbeitungsseite:oben:0",
                                             "Spiegelachsen:",
                                             "Anzahl Macro-Parameter:1",
                                             "Parameter Zuweisung:Position X:X-Relativ:2:U0 = 150"};
    std::ofstream out(file, std::ios::binary);
    for (const auto& z : zeilen)
        out << z << "\r\n";
}

}  // namespace krvtest
