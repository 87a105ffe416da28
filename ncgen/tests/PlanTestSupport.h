#pragma once
// Support for the planning tests: a manager with a machine of type 8 behind
// its locked proxy (clamp units, magazine places), machine data with the
// clamp-block offset and the minimum overhang, and builders for parts with
// machine entries whose interference boxes lie where the test puts them.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/tests/ManagerTestSupport.h"
#include "jobs/BgDaten.h"
#include "jobs/Teilabschnitt.h"
#include "machine/AxisBoundaries.h"
#include "machine/ContourClamp.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "ncgen/tests/EntryRegionSupport.h"
#include "platform/HostWindow.h"

namespace plantest {

// A tool stock manager of machine 8 whose stock 1 holds tools of type 1
// (radius 5) on places 1 to count.
inline std::unique_ptr<CToolStockManager> ToolsOnPlaces(int count)
{
    auto stocks = std::make_unique<CToolStockManager>();
    auto stock = std::make_unique<CToolStock>();
    stock->Init(8, 1, 30, 0);
    CToolDataArray tools;
    for (int nr = 1; nr <= count; ++nr) {
        CToolData tool;
        tool.m_ToolPlace.m_nMaschine = 8;
        tool.m_ToolPlace.m_nStockNr = 1;
        tool.m_ToolPlace.m_nPlatzNr = nr;
        tool.m_ToolPlace.m_nArt = CToolPlace::kArtMagazine;
        tool.m_ToolPlace.m_bLeer = false;
        tool.m_nWzTyp = 1;
        tool.m_dRadius1 = 5.0;
        tool.m_nIdentNr = nr;
        tools.push_back(tool);
    }
    stock->SetAllToolData(tools);
    stocks->m_StockList.push_back(std::move(stock));
    return stocks;
}

// The machine: n clamps of collision width 80; clamp k may stand between
// 100 k and 3300 + 100 k; X axis 0 .. 4000; V = 10, minimum overhang 30.
struct MachineShape {
    int clamps = 8;
    double width = 80.0;
    double offset = 10.0;       // V
    double minOverhang = 30.0;  // M
};

class PlanHostTest : public ::testing::Test {
protected:
    void SetUp() override { Install(MachineShape()); }

    void Install(const MachineShape& shape)
    {
        shape_ = shape;
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        manager_->m_StringTable = {{35278, "Spannbock im Stoerbereich"}};
        auto access = std::make_unique<CGlobalMachineAccess>();
        access_ = access.get();
        machineData_ = std::make_unique<CMachineData_Krv>();
        machineData_->m_Spannbock_X_Versatz = shape.offset;
        machineData_->m_MinProfilueberstand = shape.minOverhang;
        CAxisBoundaries limits;
        limits.m_X_Min_Pos = 0.0;
        limits.m_X_Max_Pos = 4000.0;
        machineData_->m_AxisBoundariesArray.push_back(limits);
        access_->m_pMachineData = machineData_.get();
        machine_ = std::make_unique<CMachine_Krv>();
        machine_->SetMachineKey(8);
        for (int k = 0; k < shape.clamps; ++k) {
            auto clamp = std::make_unique<CSpanneinheit>();
            clamp->m_X_Kollision = shape.width;
            clamp->m_Verschiebposition_Min = 100.0 * k;
            clamp->m_Verschiebposition_Max = 3300.0 + 100.0 * k;
            clamp->m_dSpannposition = 500.0 * k;
            clamp->SetKontur(std::make_unique<CContourClamp>());
            machine_->m_Spanneinheiten.Add(std::move(clamp));
        }
        // Tools on places 1 to 9 of stock 1: the machine can judge the
        // entries on them, so it wants no clamp-position copy of them.
        machine_->SetToolStockManager(ToolsOnPlaces(9));
        proxy_ = std::make_unique<CSaveMachine>(machine_.get());
        access_->m_pSaveMachine = proxy_.get();
        krvtest::AddKrvMachine(*manager_, std::move(access));
        previous_ = krvtest::InstallManager(*manager_);
    }

    void TearDown() override
    {
        access_->m_pMachineData = nullptr;
        access_->m_pSaveMachine = nullptr;
        krvtest::UninstallManager(previous_);
        manager_.reset();
        proxy_.reset();
        machine_.reset();
    }

    // A place whose part of length L (clamp distance dmax, overhang o)
    // starts at x0; all clamps are assigned to it.
    CMagazinplatz& AddPlace(double x0, double L, double dmax = 1200.0, double o = 300.0)
    {
        auto place = std::make_unique<CMagazinplatz_Krv>();
        const int nr = machine_->m_Magazinplaetze.GetSize();
        place->m_nPlatzNr = nr;
        place->m_nAnschlagIndex = nr;
        place->m_Position = CVektor(x0, 0.0, 0.0);
        place->m_AnschlagPos = CVektor(x0, 0.0, 0.0);
        place->m_dBelegtXMin = x0 - 300.0;
        place->m_dBelegtXMax = x0 + L + 300.0;
        for (int k = 0; k < shape_.clamps; ++k)
            place->m_ArrayZugehoerigeSpannboecke.push_back(k);
        CProfilDaten profile;
        profile.m_strName = "4711.01";
        profile.m_Kenndaten.m_dProfilLaenge = L;
        profile.m_Kenndaten.m_dMaxSpannbockabstand = dmax;
        profile.m_Kenndaten.m_dMaxProfilueberstand = o;
        auto bg = std::make_unique<CBgDaten>(8);
        bg->m_Kopfdaten.m_strBgName = "BG" + std::to_string(100000 + nr);
        bg->m_Profil.SetProfil(&profile);
        auto section = std::make_unique<CTeilabschnitt>();
        section->WerteAusBgDaten(std::move(bg));
        place->m_pTeilabschnitt = std::move(section);
        place->m_nBelegt = 1;
        CMagazinplatz& raw = *place;
        machine_->m_Magazinplaetze.Add(std::move(place));
        return raw;
    }

    static CBgDaten& Part(CMagazinplatz& place) { return *place.GetTeilabschnitt()->GetBgDaten(); }

    // An entry whose interference region covers lo..hi along X (machine
    // coordinates); tool place `tool`, side 1, starting at X = (lo + hi) / 2.
    CBasisEintrag* AddEntry(CBgDaten& bg, double lo, double hi, int tool = 1, int side = 1)
    {
        auto entry = std::make_unique<CBasisEintrag>();
        entry->m_pBgDaten = &bg;
        entry->m_nMaschinenTyp = 8;
        entry->m_nSeite = static_cast<short>(side);
        entry->m_Start = CVektor((lo + hi) / 2.0, 0.0, 0.0);
        entry->m_Ende = entry->m_Start;
        entry->GetToolData().m_AssignedPlace.m_nMaschine = 8;
        entry->GetToolData().m_AssignedPlace.m_nStockNr = 1;
        entry->GetToolData().m_AssignedPlace.m_nPlatzNr = tool;
        entry->GetToolData().m_AssignedPlace.m_nArt = CToolPlace::kArtMagazine;
        nctest::GiveRegion(*entry, CVektor(lo, -50.0, -50.0), CVektor(hi, 50.0, 50.0), shape_.width);
        CBasisEintrag* raw = entry.get();
        bg.m_BasisEintraege.Add(std::move(entry));
        return raw;
    }

    MachineShape shape_;
    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
    std::unique_ptr<CMachineData_Krv> machineData_;
    std::unique_ptr<CMachine_Krv> machine_;
    std::unique_ptr<CSaveMachine> proxy_;
};

}  // namespace plantest
