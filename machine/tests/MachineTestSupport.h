#pragma once
// Support for the machine-model tests: a manager with a recording window and
// an access object of machine type 8 that holds machine data, a box file and
// optionally a machine proxy; a spindle contour that builds a small box chain;
// a bar or part section on a place; job services that know a set of BGs.

#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturDatei.h"
#include "frame/tests/ManagerTestSupport.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachineJobServices.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "machine/UnitContour.h"
#include "machine/WorkInfo.h"
#include "platform/HostWindow.h"

// Builds two boxes: the root (box 0) and the tool box 1, which hangs on it
// with an insertion vector `offset` and is the holder box.
class CChainTestContour : public CUnitContour {
    DECLARE_DYNCREATE(CChainTestContour)

public:
    bool KonturErzeugen(CMachine*, const CToolData&, const CSchwenkwinkel& angles, int) override
    {
        ++builds;
        if (failBuild)
            return false;
        m_Quader.assign(2, CKollQuader());
        m_Quader[1].IndexBezugsquader = 0;
        m_Quader[1].Einfuegvektor = offset;
        m_AufnahmeQuader = {1};
        m_nWerkzeugQuader = noToolBox ? -1 : 1;
        m_Schwenkwinkel = angles;
        m_Position = CVektor(0, 0, 0);
        return true;
    }
    // The chain is not rebuilt for machine entries and has no interference region.
    bool KonturAktualisieren(CMachine*, CBasisEintrag*, int, const CVektor&) override { return false; }
    int GetStoerbereich(CBasisEintrag&, CBasisStoerbereich*& region, const std::vector<CVektor>*,
                        const std::vector<CVektor>*, int) override
    {
        region = nullptr;
        return 2;
    }

    inline static int builds = 0;
    inline static bool failBuild = false;
    inline static bool noToolBox = false;
    inline static CVektor offset{0.0, 0.0, -100.0};
};

namespace machinetest {

using ChainContour = CChainTestContour;

// A bar or part section: BG name and profile width.
class FakeContent : public CPlaceContent {
public:
    FakeContent(std::string bg, double width, bool hasProfile = true)
        : bg_(std::move(bg)), width_(width), hasProfile_(hasProfile)
    {}
    std::unique_ptr<CPlaceContent> Clone() const override { return std::make_unique<FakeContent>(*this); }
    std::string GetBgName() const override { return bg_; }
    CProfilDaten* GetProfilDaten() const override
    {
        return hasProfile_ ? reinterpret_cast<CProfilDaten*>(const_cast<FakeContent*>(this)) : nullptr;
    }
    bool GetProfileWidth(double& width) const override
    {
        if (!hasProfile_)
            return false;
        width = width_;
        return true;
    }

private:
    std::string bg_;
    double width_;
    bool hasProfile_;
};

// A machine of class M whose units all work on the place `stop` (while
// hasPlace is set): the machine object of a unit is that place, and the place
// of its number is handed out as the second place. Other numbers go to M.
template <class M>
class PlacedMachine : public M {
public:
    PlacedMachine() { stop.m_nPlatzNr = 7; }
    CObject* GetMachineObject(int) override { return hasPlace ? &stop : nullptr; }
    CMagazinplatz* GetSecondMagazinplatz(int index) override
    {
        return index == stop.m_nPlatzNr ? (hasPlace ? &stop : nullptr) : M::GetSecondMagazinplatz(index);
    }
    CMagazinplatz stop;
    bool hasPlace = true;
};

class FakeJobServices : public krv::MachineJobServices {
public:
    void ReadBgKopfdaten(const CWorkInfo& record) override { read.insert(record.GetBgName()); }
    bool HasBgKopfdaten(const std::string& name) override { return counts.count(name) != 0; }
    bool IncrementBgCount(const std::string& name) override
    {
        auto it = counts.find(name);
        if (it == counts.end())
            return false;
        ++it->second;
        return true;
    }
    void StabFertigmeldungBearbeiten(const CWorkInfo& record) override { barsHandled.insert(record.GetBgName()); }
    bool HasStab(const std::string& name) override { return bars.count(name) != 0; }

    std::map<std::string, int> counts;
    std::set<std::string> read;
    std::set<std::string> bars;
    std::set<std::string> barsHandled;
};

class MachineHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        manager_->m_StringTable = {{33028, "Zaehler"}, {33715, "Spannbock ausserhalb"}, {33413, "Bereich"}};
        auto access = std::make_unique<CGlobalMachineAccess>();
        access_ = access.get();
        access_->m_pMachineData = &machineData_;
        CStoerkonturDatei boxFile;
        boxFile.m_bGelesen = true;
        boxFile.m_nSpindelTyp = 4;
        boxFile.m_dWzDrehungA = 0.0;
        boxFile.m_dWzDrehungB = 90.0;
        boxFile.m_dWzDrehungC = 0.0;
        access_->m_StoerkonturDateien.push_back(boxFile);
        krvtest::AddKrvMachine(*manager_, std::move(access));
        previous_ = krvtest::InstallManager(*manager_);
        krv::SetMachineJobServices(&services_);
        ChainContour::builds = 0;
        ChainContour::failBuild = false;
        ChainContour::noToolBox = false;
        ChainContour::offset = CVektor(0.0, 0.0, -100.0);
    }

    void TearDown() override
    {
        krv::SetMachineJobServices(nullptr);
        access_->m_pMachineData = nullptr;
        access_->m_pSaveMachine = nullptr;
        krvtest::UninstallManager(previous_);
        manager_.reset();
    }

    // Axis limits for unit index 0 that allow everything.
    void AddAxisLimits(double xMax = 5000.0)
    {
        CAxisBoundaries limits;
        limits.m_X_Max_Pos = xMax;
        machineData_.m_AxisBoundariesArray.push_back(limits);
    }

    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
    CMachineData_Krv machineData_;
    FakeJobServices services_;
};

}  // namespace machinetest
