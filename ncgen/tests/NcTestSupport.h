#pragma once
// Support for the generation tests: a manager with an access object of this
// machine type (machine data, a recording main window, the machine behind
// its proxy), this machine with its unit, clamps and a tool stock, and a
// spindle contour of this machine that builds a root box and one tool box
// whose insertion vector is given.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "collision/ContourSpindel_Krv.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/tests/ManagerTestSupport.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/ContourClamp.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "platform/HostWindow.h"

class CNcTestContour : public CContourSpindel_Krv {
    DECLARE_DYNCREATE(CNcTestContour)

public:
    bool KonturErzeugen(CMachine*, const CToolData& tool, const CSchwenkwinkel& angles, int) override
    {
        if (failBuild)
            return false;
        m_Quader.assign(2, CKollQuader());
        m_Quader[1].IndexBezugsquader = 0;
        // The tool box hangs below the root by the tool's length.
        m_Quader[1].Einfuegvektor = offset + CVektor(0.0, 0.0, -tool.m_dLaenge1);
        m_Quader[1].QuaderTyp = kQuaderSpindel;
        m_Quader[1].Ausdehnvektor = CVektor(20.0, 20.0, 20.0);
        m_Quader[1].EckpunkteBerechnen();
        m_Quader[1].MinMaxUngueltig();
        m_AufnahmeQuader = {1};
        m_nWerkzeugQuader = 1;
        m_Schwenkwinkel = angles;
        return true;
    }

    inline static bool failBuild = false;
    inline static CVektor offset{10.0, -20.0, -100.0};
};

namespace nctest {

class NcHostTest : public ::testing::Test {
public:
    void SetUp() override
    {
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        auto access = std::make_unique<CGlobalMachineAccess>();
        access_ = access.get();
        access_->m_pMachineData = &machineData_;
        krvtest::AddKrvMachine(*manager_, std::move(access));
        previous_ = krvtest::InstallManager(*manager_);
        CNcTestContour::failBuild = false;
        CNcTestContour::offset = CVektor(10.0, -20.0, -100.0);

        CAxisBoundaries limits(0.0, 6000.0, -500.0, 500.0, -200.0, 800.0);
        machineData_.m_AxisBoundariesArray.push_back(limits);
        machineData_.m_Dornversatz_X = 12.5;
        machineData_.m_Z_SicherheitAbsolut = 400.0;

        machine_.m_nMaschine = 8;
        auto u = std::make_unique<CBearbeitungseinheit_Krv>();
        unit_ = u.get();
        unit_->m_nMaschine = 8;
        unit_->m_nEinheitIndex = 0;
        unit_->SetKontur(std::make_unique<CNcTestContour>());
        machine_.m_Bearbeitungseinheiten.Add(std::move(u));
        for (double x : {500.0, 1000.0, 1500.0}) {
            auto clamp = std::make_unique<CSpanneinheit>();
            clamp->m_dSpannposition = x;
            clamp->m_bPositionBekannt = true;
            clamp->m_X_Kollision = 200.0;
            clamp->SetKontur(std::make_unique<CContourClamp>());  // no boxes: nothing to hit
            machine_.m_Spanneinheiten.Add(std::move(clamp));
        }
        auto stocks = std::make_unique<CToolStockManager>();
        auto stock = std::make_unique<CToolStock>();
        stock->Init(8, 1, 30, 0);
        CToolData tool;
        tool.m_ToolPlace = Place(3);
        tool.m_ToolPlace.m_bLeer = false;
        tool.m_nWzTyp = 1;
        tool.m_dLaenge1 = 150.0;
        tool.m_dRadius1 = 8.0;
        tool.m_dRadius2 = 3.0;
        tool.m_dDrehzahl = 18000.0;
        tool.m_nExtra5 = 20;  // coolant value
        tool.m_nExtra6 = 1;   // coolant switch 1
        tool.m_nExtra7 = 0;   // coolant switch 2
        tool.m_nIdentNr = 1;
        stock->SetAllToolData({tool});
        stocks->m_StockList.push_back(std::move(stock));
        machine_.SetToolStockManager(std::move(stocks));
        // The proxy reads its tool snapshot from the machine as it stands.
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        access_->m_pSaveMachine = proxy_.get();
    }

    void TearDown() override
    {
        access_->m_pMachineData = nullptr;
        access_->m_pSaveMachine = nullptr;
        krvtest::UninstallManager(previous_);
        manager_.reset();
        proxy_.reset();
    }

    static CToolPlace Place(int placeNr)
    {
        CToolPlace p;
        p.m_nMaschine = 8;
        p.m_nStockNr = 1;
        p.m_nPlatzNr = placeNr;
        p.m_nArt = CToolPlace::kArtMagazine;
        return p;
    }

    // The error records posted to the main window, as "number/kind" lines.
    std::string PostedErrors() const;

    // A head that swivels about A from 0 to 360: a second tool stock, number
    // 0 (the stock number names the unit), whose place 3 holds the tool of
    // stock 1's place 3, and the unit's contour of this machine and unit 0.
    void SwivellingHeadWithStockOfTheUnit()
    {
        CToolData tool;
        machine_.GetToolData(Place(3), tool);
        auto stock = std::make_unique<CToolStock>();
        stock->Init(8, 0, 30, 0);
        tool.m_ToolPlace.m_nStockNr = 0;
        stock->SetAllToolData({tool});
        machine_.GetToolStockManager()->m_StockList.push_back(std::move(stock));
        unit_->GetKontur()->m_nMaschinenTyp = 8;
        unit_->GetKontur()->m_nEinheit = 0;
        machineData_.m_AxisBoundariesArray[0].m_A_Min_Pos = 0.0;
        machineData_.m_AxisBoundariesArray[0].m_A_Max_Pos = 359.999;
    }

    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
    CMachineData_Krv machineData_;
    CMachine_Krv machine_;
    std::unique_ptr<CSaveMachine> proxy_;
    CBearbeitungseinheit_Krv* unit_ = nullptr;
};

}  // namespace nctest
