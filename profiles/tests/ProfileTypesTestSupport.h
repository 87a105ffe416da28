/*
 * Swaps in the process-wide objects that profile code works with and puts the old ones back after
 * each test. SetUp saves the global manager, host link and profile database pointers, builds a
 * manager with one module per tested machine type and installs the fixture's own objects; TearDown
 * restores the pointers before the manager goes. The fake database answers with whatever a test
 * has put into its public fields, and the DXF helpers produce file contents for tests that need a
 * drawing.
 */
#pragma once
// Shared fixtures of the machining-centre and sibling profile tests: a
// manager whose access objects of machine types 6 (TQS), 7 (ZT260) and 10
// (NE730) carry machine data, machine variables and a tool folder in a fresh
// temporary directory, a recording host window, and a profile database
// whose rows the test gives.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturVariable.h"
#include "machine/MachineData_Krv.h"
#include "platform/HostWindow.h"
#include "profiles/ContourPolygons.h"
#include "profiles/MachineData_Zt260.h"
#include "profiles/ProfilDatenbankZugriff.h"
#include "profiles/ProfileDataTqs.h"
#include "profiles/ProfileDataZt260.h"
#include "profiles/RecordsetProfileFixPos.h"
#include "profiles/tests/ProfilTestSupport.h"

namespace profiletypestest {

using profiltest::FreshTempDir;
using profiltest::ReadBytes;
using profiltest::Rect;
using profiltest::WriteBytes;

// A minimal ASCII DXF of closed polylines made of LINE entities on layer "0".
inline std::string DxfMitLinien(const std::vector<std::vector<std::pair<double, double>>>& zuege)
{
    std::string t = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\n0\n70\n0\n62\n7\n0\nENDTAB\n"
                    "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    // Neighbouring points become one LINE each, so nothing closes a polyline here: the caller must
    // repeat the first point at the end. The test i + 1 < size() also holds for an empty polyline,
    // where size() - 1 would wrap round.
    for (const auto& zug : zuege)
        for (size_t i = 0; i + 1 < zug.size(); ++i) {
            // Codes 10/20 hold the start point and 11/21 the end point; std::to_string writes six
            // decimals, so 12.5 becomes 12.500000.
            t += "0\nLINE\n8\n0\n10\n" + std::to_string(zug[i].first) + "\n20\n" + std::to_string(zug[i].second) +
                 "\n11\n" + std::to_string(zug[i + 1].first) + "\n21\n" + std::to_string(zug[i + 1].second) + "\n";
        }
    t += "0\nENDSEC\n0\nEOF\n";
    return t;
}

// An axis-parallel closed rectangle for DxfMitLinien.
inline std::vector<std::pair<double, double>> DxfRechteck(double x0, double y0, double x1, double y1)
{
    // Five points with the first repeated: (0, 0, 10, 5) gives four LINE entities, the last
    // running from (0, 5) back to (0, 0).
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Rows of the profile database by class: a ZT260 or TQS profile gets the
// common row and its type row; polygons are handed out as given.
class RowDatabase : public IProfilDatenbankZugriff {
public:
    bool hatZeile = true;
    bool polygoneOk = true;
    CProfileDataCommon common;
    ProfileFixPosZt260Row zt260;
    ProfileFixPosTqsRow tqs;
    CContourPolygons polygone;
    int profileCalls = 0;

    // Returns 2 after filling the profile and 1 when there is no row or the profile is of another
    // class, whereas LoadPolygons reports success with 0. The call is counted in either case.
    int LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile, int) override
    {
        ++profileCalls;
        if (!hatZeile)
            return 1;
        profile.m_Common = common;
        // The key asked for replaces the one in the common row, so a test need not set it there.
        profile.m_Common.ArticleNr = article;
        profile.m_Common.FixPos = fixPos;
        if (auto* z = dynamic_cast<CProfileDataZt260*>(&profile))
            CopyZt260RowToRecord(zt260, z->m_KenndatenZt260);
        else if (auto* t = dynamic_cast<CProfileDataTqs*>(&profile))
            CopyTqsRowToRecord(tqs, t->m_KenndatenTqs);
        else
            return 1;
        // Called only once the type record holds the row; a profile of neither class does not get
        // here, though its m_Common has been overwritten by then.
        profile.UebertrageKenndaten();
        return 2;
    }
    int LoadPolygons(const std::string&, int, CContourPolygons& contours, bool, int) override
    {
        if (!polygoneOk)
            return 1;
        contours.m_HuellPolygon = polygone.m_HuellPolygon;
        contours.m_KonturPolygone = polygone.m_KonturPolygone;
        contours.m_WindingTypes = polygone.m_WindingTypes;
        return 0;
    }
};

class TypAccess : public CGlobalMachineAccess {};

// The manager: real and active machine are given per test (default: a
// ZT260); every access object's tool folder is dir/Tools.
class MachineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = FreshTempDir("types");
        for (const char* sub : {"Profiles", "Tools", "DxfOut"})
            std::filesystem::create_directories(dir_ / sub);
        previous_ = g_pGlobalMachineManager;
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_strDirProfile = (dir_ / "Profiles").string();
        // The index is the machine type, so 11 slots reach up to type 10; types not set up below
        // keep empty slots.
        manager_->m_MachineModules.resize(11);
        manager_->m_pMainWindow = &window_;
        manager_->m_StringTable[35459] = "Wert %1 ausserhalb %2..%3 %4";
        manager_->m_StringTable[35434] = "Kein Spanner";
        manager_->m_StringTable[119] = "Spannraster";
        manager_->m_StringTable[34547] = "Variable %1 fehlt";
        Aufsetzen(CMachineIdentifier::kTypeTqs, &tqsDaten_);
        Aufsetzen(CMachineIdentifier::kTypeZt260, &zt260Daten_);
        Aufsetzen(CMachineIdentifier::kTypeNe730, &ne730Daten_);
        SetAktiv(CMachineIdentifier::kTypeZt260, 7);
        g_pGlobalMachineManager = manager_.get();
        previousLink_ = krv::GetHostLink();
        krv::SetHostLink(manager_.get());
        previousDb_ = GetProfilDatenbankZugriff();
        SetProfilDatenbankZugriff(&db_);
    }
    void TearDown() override
    {
        // The globals are restored first, so that none of them still points at the manager when it
        // is destroyed.
        SetProfilDatenbankZugriff(previousDb_);
        krv::SetHostLink(previousLink_);
        g_pGlobalMachineManager = previous_;
        // Destroyed here rather than with the fixture: members die in reverse order of
        // declaration, so window_ and the machine data, to which the manager and its access
        // objects hold plain pointers, would go before it.
        manager_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void Aufsetzen(int typ, CMachineData_Krv* daten)
    {
        auto access = std::make_unique<TypAccess>();
        access->m_strDirTools = ToolDir().string();
        access->m_pMachineData = daten;
        access->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
        // The raw pointer is taken before the access object moves into the module entry, because
        // access is empty afterwards. at() throws for a type above 10, ahead of the plain index
        // into m_MachineModules.
        access_.at(static_cast<size_t>(typ)) = access.get();
        manager_->m_MachineModules[static_cast<size_t>(typ)] = std::make_unique<CMachineModuleEntry>(typ);
        manager_->m_MachineModules[static_cast<size_t>(typ)]->SetMachineAccess(std::move(access));
    }
    void SetAktiv(int typ, int subTyp)
    {
        manager_->m_ActivMachine = CMachineIdentifier(typ, subTyp);
        manager_->m_RealMachine = CMachineIdentifier(typ, subTyp);
    }
    CStoerkonturVariableArray& Variablen(int typ)
    {
        // Needs a type that Aufsetzen has set up and OhneVariablen has not stripped, since both
        // pointers are dereferenced directly.
        return *access_.at(static_cast<size_t>(typ))->m_pMaschinenVariablen;
    }
    void OhneVariablen(int typ) { access_.at(static_cast<size_t>(typ))->m_pMaschinenVariablen.reset(); }
    void OhneMaschinendaten(int typ) { access_.at(static_cast<size_t>(typ))->m_pMachineData = nullptr; }

    std::filesystem::path ProfileDir() const { return dir_ / "Profiles"; }
    std::filesystem::path ToolDir() const { return dir_ / "Tools"; }
    std::filesystem::path OutDir() const { return dir_ / "DxfOut"; }
    void Werkzeugdatei(const std::string& name, const std::string& inhalt) { WriteBytes(ToolDir() / name, inhalt); }

    std::filesystem::path dir_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineManager* previous_ = nullptr;
    krv::HostLink* previousLink_ = nullptr;
    IProfilDatenbankZugriff* previousDb_ = nullptr;
    krv::RecordingHostWindow window_;
    RowDatabase db_;
    CMachineData_Zt260 zt260Daten_;
    CMachineData_Krv tqsDaten_;
    CMachineData_Krv ne730Daten_;
    std::array<CGlobalMachineAccess*, 11> access_{};
};

}  // namespace profiletypestest
