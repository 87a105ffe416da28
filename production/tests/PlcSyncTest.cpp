// What the worker's cycle takes over from the PLC into the machine: the
// clamps' states and positions (kept in the installation too), the release
// of machined places whose part no clamp holds any more, and the flag that
// switches the mirroring off.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/tests/ManagerTestSupport.h"
#include "machine/AxisBoundaries.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/KeptClampPositions.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "platform/HostWindow.h"
#include "production/PLC_Daten_Krv.h"
#include "production/SavePLC_Daten.h"
#include "production/TaskCoordination.h"

namespace {

using TC = CTaskCoordination_Krv;

class Section : public CPlaceContent {
public:
    std::unique_ptr<CPlaceContent> Clone() const override { return std::make_unique<Section>(*this); }
    std::string GetBgName() const override { return "BG0001"; }
    CProfilDaten* GetProfilDaten() const override { return nullptr; }
    bool GetProfileWidth(double& width) const override
    {
        width = 0.0;
        return false;
    }
    CBgDaten* GetBgDaten() const override { return nullptr; }
};

class PlcSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_.m_pMainWindow = &window_;
        access_ = krvtest::AddDefaultMachine(manager_);
        manager_.m_MainKonfiguration.m_bBueroVersion = false;
        access_->m_pSavePLCDaten = &plcProxy_;
        access_->m_pSaveMachine = &machineProxy_;
        g_pGlobalMachineManager = &manager_;
        plc_.m_bSpannbockPositionenGueltig = true;  // the PLC has sent a status reply
        krv::SetHostLink(&manager_);
        krv::ResetMainWindowCheck();
        tc_.SetLinkWord(1);
        for (int i = 0; i < 3; ++i)
            machine_.m_Spanneinheiten.Add(std::make_unique<CSpanneinheit>());
    }
    void TearDown() override
    {
        tc_.Stop();
        access_->m_pSavePLCDaten = nullptr;
        access_->m_pSaveMachine = nullptr;
        krv::SetHostLink(nullptr);
        krv::ResetMainWindowCheck();
        g_pGlobalMachineManager = nullptr;
    }
    // A machined part on working place `index` of stop `stop`, whose place by
    // stop holds the clamps given and PLC place slot `slot`.
    void AddMachinedPlace(int index, int stop, std::set<int> clamps, int slot)
    {
        auto place = std::make_unique<CMagazinplatz>();
        place->m_nPlatzNr = index;
        place->m_nAnschlagIndex = stop;
        place->m_nBelegt = 1;
        place->m_nStatus = 5;
        place->m_pTeilabschnitt = std::make_unique<Section>();
        machine_.m_Magazinplaetze.Add(std::move(place));
        auto owner = std::make_unique<CMagazinplatz>();
        owner->m_nPlatzNr = index;
        owner->m_nAnschlagIndex = stop;
        owner->m_nBelegt = 1;
        owner->m_Nummern = std::move(clamps);
        owner->m_nPlcBelegung = slot;
        machine_.m_Magazinplaetze2.Add(std::move(owner));
    }
    int Posted(unsigned msg, uintptr_t wParam) const
    {
        int n = 0;
        for (const auto& m : window_.Messages())
            n += m.msg == msg && m.wParam == wParam ? 1 : 0;
        return n;
    }

    krv::RecordingHostWindow window_;
    CGlobalMachineManager manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CPLC_Daten_Krv plc_;
    CSavePLC_Daten plcProxy_{&plc_};
    CMachine_Krv machine_;
    CSaveMachine machineProxy_{&machine_};
    TC tc_;
};

TEST_F(PlcSyncTest, ClampsTakeTheirStateAndPositionFromThePlc)
{
    struct Case {
        const char* what;
        bool state, valid;  // both state flags and both valid marks before
        bool positionKnown;
        double position;  // the clamp's position before
        bool plcClosed;   // its bit in the magazine word
        double plcPosition;
    };
    const Case cases[] = {
        {"in step", true, true, true, 500.0, true, 500.0},
        {"within 1e-5", false, true, true, 500.0, false, 500.000005},
        {"moved", true, true, true, 500.0, true, 620.0},
        {"opened", true, true, true, 500.0, false, 500.0},
        {"states never reported", true, false, true, 500.0, true, 500.0},
        {"position not known", false, true, false, 500.0, false, 500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSpanneinheit& clamp = *machine_.m_Spanneinheiten[1];
        clamp.m_bZustand1 = clamp.m_bZustand3 = c.valid;
        clamp.m_bZustand2 = clamp.m_bZustand4 = c.state;
        clamp.m_bPositionBekannt = c.positionKnown;
        clamp.m_dSpannposition = c.position;
        plc_.m_nMagazinWort = static_cast<int16_t>(c.plcClosed ? 0x2 : 0x0);
        plc_.m_dSpannbockPositionen[1] = c.plcPosition;
        tc_.CycleStep();
        EXPECT_EQ(clamp.m_bZustand2, c.plcClosed);
        EXPECT_EQ(clamp.m_bZustand4, c.plcClosed);
        EXPECT_TRUE(clamp.m_bZustand1 && clamp.m_bZustand3 && clamp.m_bPositionBekannt);
        // A difference within the tolerance keeps the machine's own value.
        const bool inStep =
            c.valid && c.positionKnown && c.state == c.plcClosed && std::fabs(c.position - c.plcPosition) <= 1e-5;
        EXPECT_DOUBLE_EQ(clamp.m_dSpannposition, inStep ? c.position : c.plcPosition);
    }
    // Bit i belongs to clamp i: clamp 0 and 2 follow their own bits.
    plc_.m_nMagazinWort = 0x4;
    tc_.CycleStep();
    EXPECT_FALSE(machine_.m_Spanneinheiten[0]->m_bZustand2);
    EXPECT_TRUE(machine_.m_Spanneinheiten[2]->m_bZustand2);
    // An open clamp that the PLC reports is the ready state of the machine's
    // initial clamps: set, clear, set, clear.
    const CSpanneinheit& open = *machine_.m_Spanneinheiten[0];
    EXPECT_TRUE(open.m_bZustand1 && !open.m_bZustand2 && open.m_bZustand3 && !open.m_bZustand4);
}

TEST_F(PlcSyncTest, TheUnitsToolPointTakesThePlcPositionWhateverTheToolOffset)
{
    CMachineData_Krv data;
    data.m_AxisBoundariesArray = {CAxisBoundaries(0.0, 6000.0, -100.0, 300.0, -100.0, 500.0)};
    access_->m_pMachineData = &data;
    plc_.SetConnectState(1);
    plc_.m_nWerkzeugNr = 3;
    plc_.m_dAchsen1 = {1500.0, 20.0, 250.0, 0.0};
    machine_.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>(8));
    CBearbeitungseinheit& unit = *machine_.m_Bearbeitungseinheiten[0];
    unit.m_nEinheitIndex = 0;
    unit.m_Werkzeugplatz = plc_.GetWerkzeugplatz();
    unit.m_bSchwenkwinkelGesetzt = true;
    unit.m_Schwenkwinkel = CSchwenkwinkel(0.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    // A tool at the reference box itself, and tools held below or beside it.
    for (const CVektor& offset : {CVektor(0.0, 0.0, 0.0), CVektor(0.0, 0.5, -220.0), CVektor(12.0, -3.0, -95.0)}) {
        SCOPED_TRACE(offset.z);
        unit.m_WerkzeugOffset = offset;
        unit.m_Position = CVektor(100.0, 0.0, 400.0);
        const CVektor plc(1500.0 + offset.z, 20.0, 250.0);
        plc_.m_dAchsen1 = {plc.x, plc.y, plc.z, 0.0};
        for (int cycle = 0; cycle < 2; ++cycle) {
            tc_.CycleStep();
            CVektor toolPoint;
            unit.GetPosition(toolPoint, false);
            EXPECT_EQ(toolPoint, plc) << cycle;
            EXPECT_EQ(unit.m_Position, plc + offset) << cycle;
        }
    }
    access_->m_pMachineData = nullptr;
}

TEST_F(PlcSyncTest, NothingIsMirroredWhileTheSyncIsOffOrThePlcIsAway)
{
    CSpanneinheit& clamp = *machine_.m_Spanneinheiten[0];
    clamp.m_dSpannposition = 100.0;
    plc_.m_dSpannbockPositionen[0] = 300.0;

    // Linked, but before the PLC's first status reply: its record holds no
    // clamp positions yet.
    plc_.m_bSpannbockPositionenGueltig = false;
    tc_.CycleStep();
    EXPECT_DOUBLE_EQ(clamp.m_dSpannposition, 100.0);
    plc_.m_bSpannbockPositionenGueltig = true;

    machine_.SetPlcSyncOff(true);
    tc_.CycleStep();
    EXPECT_DOUBLE_EQ(clamp.m_dSpannposition, 100.0);

    machine_.SetPlcSyncOff(false);
    tc_.SetLinkWord(0);
    tc_.CycleStep();
    EXPECT_DOUBLE_EQ(clamp.m_dSpannposition, 100.0);

    // A program start switches the sync on again.
    machine_.SetPlcSyncOff(true);
    ASSERT_TRUE(tc_.StartTask(nullptr, CTaskCoordination::kTaskProgramStart));
    tc_.CycleStep();  // the task is dispatched after the sync of this cycle
    EXPECT_FALSE(machine_.IsPlcSyncOff());
    tc_.SetLinkWord(1);
    tc_.CycleStep();
    EXPECT_DOUBLE_EQ(clamp.m_dSpannposition, 300.0);
}

// A clamp report that cannot be kept is told once per set of positions,
// naming the file and the system's reason; after a report was kept again, the
// next failure is told again.
TEST_F(PlcSyncTest, AClampReportThatCannotBeKeptIsToldOncePerPositions)
{
    namespace fs = std::filesystem;
    std::random_device rd;
    const fs::path dir =
        fs::temp_directory_path() / ("krv_plc_sync_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    fs::create_directories(dir);
    struct Removed {
        fs::path dir;
        ~Removed()
        {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } removed{dir};
    manager_.m_strDirStatusdateien = dir.string();
    const fs::path file = dir / krv::kKeptClampPositionsFile;
    // A folder in the file's place: not even root can replace it by a file.
    fs::create_directories(file);
    auto warnings = [&] {
        std::vector<std::string> texts;
        for (const auto& m : window_.Messages())
            if (m.msg == krv::kMessageBoxRequest && m.wParam == krv::kMbIconExclamation)
                texts.push_back(m.Text());
        return texts;
    };
    auto report = [&](std::initializer_list<double> positions) {
        std::copy(positions.begin(), positions.end(), plc_.m_dSpannbockPositionen.begin());
        tc_.CycleStep();
    };

    report({450.0, 1350.0, 2100.0});
    report({450.0, 1350.0, 2100.0});
    std::vector<std::string> told = warnings();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("cannot write " + file.string() + ": Is a directory"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("1 450.000, 2 1350.000, 3 2100.000"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("without the PLC would not plan from these positions"), std::string::npos) << told[0];
    // Other positions that cannot be kept either are told in their turn.
    report({460.0, 1350.0, 2100.0});
    report({460.0, 1350.0, 2100.0});
    EXPECT_EQ(warnings().size(), 2u);

    // The folder gone, the next report is kept, and nothing more is told.
    fs::remove(file);
    report({470.0, 1350.0, 2100.0});
    std::string error;
    const std::optional<krv::KeptClampPositions> kept = krv::ReadKeptClampPositions(file, error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->positions, (std::vector<double>{470.0, 1350.0, 2100.0}));
    EXPECT_EQ(warnings().size(), 2u);

    // Once a report was kept, a failure is news again, even for positions
    // that failed before.
    fs::remove(file);
    fs::create_directories(file);
    report({450.0, 1350.0, 2100.0});
    report({450.0, 1350.0, 2100.0});
    told = warnings();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_NE(told[2].find(file.string()), std::string::npos) << told[2];
}

TEST_F(PlcSyncTest, MachinedPlacesAreReleasedWhenNoClampHoldsTheirPart)
{
    struct Case {
        const char* what;
        int magazineWord;
        int placeState;
        bool released;
    };
    const Case cases[] = {
        {"clamp 3 still closed", 0x8, 5, false},
        {"only other clamps closed", 0x1 | 0x10, 5, true},
        {"not machined yet", 0x0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.Clear();
        machine_.m_Magazinplaetze.clear();
        machine_.m_Magazinplaetze2.clear();
        AddMachinedPlace(0, 0, {2, 3}, 1);
        AddMachinedPlace(1, 1, {5}, 2);
        machine_.m_Magazinplaetze[0]->m_nStatus = c.placeState;
        machine_.m_Magazinplaetze[1]->m_nStatus = 4;  // the other part is still in machining
        plc_.m_nPlatzMaske = {0, 0xC, 0x20, 0};
        plc_.m_nMagazinWort = static_cast<int16_t>(c.magazineWord);

        tc_.CycleStep();
        const CMagazinplatz& place = *machine_.m_Magazinplaetze[0];
        const CMagazinplatz& owner = *machine_.m_Magazinplaetze2[0];
        EXPECT_EQ(place.IsOccupied(), !c.released);
        EXPECT_EQ(owner.IsOccupied(), !c.released);
        EXPECT_EQ(owner.m_Nummern.empty(), c.released);
        EXPECT_EQ(plc_.m_nPlatzMaske[1], c.released ? 0 : 0xC);
        EXPECT_EQ(Posted(CTaskCoordination::kMsgPlacesReleased, 0), c.released ? 1 : 0);
        EXPECT_EQ(Posted(CTaskCoordination::kMsgNotification, 30), c.released ? 1 : 0);
        // The other identifier's part stays where it is.
        EXPECT_TRUE(machine_.m_Magazinplaetze[1]->IsOccupied());
        EXPECT_EQ(plc_.m_nPlatzMaske[2], 0x20);
    }
}

}  // namespace
