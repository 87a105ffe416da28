// The machine model of this machine: composition, initial state, answers and
// magazine places, on a manager with an access object that lends its machine
// data, task coordination and machine variables.

#include "machine/Machine_Krv.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "collision/ContourClamp_Krv.h"
#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "frame/tests/ManagerTestSupport.h"
#include "jobs/BgDaten.h"
#include "jobs/Teilabschnitt.h"
#include "machine/AxisBoundaries.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/KeptClampPositions.h"
#include "machine/MachineData_Krv.h"
#include "machine/Magazinplatz_Krv.h"
#include "machine/PlaceWorkflowData.h"
#include "machine/SaveMachine.h"
#include "machine/ServingUnit.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager_Krv.h"
#include "machine/tests/MachineTestSupport.h"
#include "macros/BasisEintrag.h"
#include "platform/HostWindow.h"
#include "production/PLC_Daten_Krv.h"
#include "production/SavePLC_Daten.h"
#include "production/TaskCoordination.h"
#include "profiles/ProfilDaten.h"

namespace {

namespace fs = std::filesystem;

// Test fixture that lends its own members to the access object by plain address: the machine data,
// the task coordination and, through the manager, the recording window. Members are destroyed in
// reverse order, so tc_ and data_ are gone before manager_. TearDown therefore takes the borrowed
// pointers back first. A member added here and lent to the access object needs the same treatment.
class MachineKrvTest : public ::testing::Test {
protected:
    // Prepares everything a machine reads while it is built, but builds none. Each test calls
    // InitMachine itself, so it can first change clamps, places or variables. A change to the
    // records made after InitMachine reaches a machine only where the test loads its state again
    // or builds another one.
    void SetUp() override
    {
        std::random_device rd;
        // Process id and random number together keep the folders of test processes running side by
        // side apart, as the tests write, replace and count files in it.
        dir_ =
            fs::temp_directory_path() / ("krv_machine_krv_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(dir_);
        manager_.m_pMainWindow = &window_;
        // Tests compare the finished texts, so %1 has to be filled in: a refused variable is
        // reported as "missing" with its name, and a clamp as "clamp 3 outside".
        manager_.m_StringTable = {{34547, "missing %1"}, {33505, "clamp %1 outside"}};
        access_ = krvtest::AddDefaultMachine(manager_);
        access_->m_strDirKonfiguration = dir_.string();
        // Only borrowed: data_ stays the fixture's, so a test can change a value in it and the
        // machine sees it at its next read. The variables below are different, being owned by the
        // access object through a unique_ptr.
        access_->m_pMachineData = &data_;
        access_->m_pTaskCoordination = &tc_;
        access_->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
        // Machines created through CreateObject get no access object as an argument, so they
        // depend on this global being set before a test makes one.
        g_pGlobalMachineManager = &manager_;
        krv::SetHostLink(&manager_);

        // The expected numbers of the tests come from these values. The base position of place 1,
        // for example, is checked as Y 110, which is 108 + 2 from the clamp zero and the clamp
        // back, and Z 65.
        Variable("SpannbockNullpunkt_Y", 108.0);
        Variable("SpannbockNullpunkt_Z", 65.0);
        Variable("Spannbockruecken_Y1", 2.0);
        Variable("Aufspannung_1_Y_Max", 300.0);
        Variable("Aufspannung_1_Z_Max", 220.0);
        Variable("Max_Z_Pos_Nierderhalter", 220.0);
        Variable("X_Offset_Messanschlag", 0.0);
        Variable("Y_Offset_Messanschlag", 0.0);
        Variable("Z_Offset_Messanschlag", -300.0);
        // The second position, Y -340, serves the copy test as a reference vector that differs
        // from the first one.
        data_.m_VektorTischpositionen = {CVektor(0.0, 108.0, 0.0), CVektor(0.0, -340.0, 0.0)};

        // The example's spindle box file, read with the example's variables.
        const fs::path example = fs::path(KRV_SOURCE_DIR) / "examples/krv/Machines/KRV_Default/Configuration";
        // Kept in a local array, so that the example's variables serve only to read the spindle
        // file. The machine under test sees just the variables set above, and a test can rely on
        // any other being absent.
        CStoerkonturVariableArray exampleVariables;
        // A fatal failure in SetUp skips the test body, while TearDown still runs. Missing example
        // files thus show up here and not as wrong positions later.
        ASSERT_TRUE(LeseVariablenDatei(exampleVariables, example / "SYSTEM_DATA.TXT"));
        CStoerkonturDatei spindle;
        ASSERT_TRUE(spindle.DateiLesen(&exampleVariables, example / "SPINDEL_QUADER.TXT", 0, nullptr));
        access_->m_StoerkonturDateien.push_back(spindle);

        // Minimum and maximum of X, Y and Z in turn. The X travel of 0 to 6000 decides where
        // clamps are spread without a PLC report, and the unit's start point (3000, 100, 500) is
        // the middle of X, the middle of Y and the top of Z.
        CAxisBoundaries axes(0.0, 6000.0, -100.0, 300.0, -100.0, 500.0);
        axes.m_A_Min_Pos = -360.0;
        axes.m_A_Max_Pos = 360.0;
        data_.m_AxisBoundariesArray = {axes};
        data_.m_AntastAbstand = 15.0;
        // Widens the travel of every clamp at both ends: with the limits 100 and 2000 from
        // SetClamps, positions from 90 to 2010 are accepted.
        data_.m_Spannbock_X_Versatz = 10.0;
        data_.m_fNiederhalter_max_Z_Ueberstand = 10.0;
        SetClamps(4, 4);
        SetPlaces({1, 1});
    }

    // Unhooks first and destroys later. The module's access object is reset only after it has lost
    // its pointers to fixture members and after the global manager is cleared. Proxies that live
    // in a test body are already gone at this point, so tests that set them clear the pointers
    // themselves as well.
    void TearDown() override
    {
        access_->m_pMachineData = nullptr;
        access_->m_pTaskCoordination = nullptr;
        access_->m_pSaveMachine = nullptr;
        access_->m_pSavePLCDaten = nullptr;
        krv::SetHostLink(nullptr);
        g_pGlobalMachineManager = nullptr;
        manager_.m_MachineModules[8]->ResetMachineAccess();
        // With an error code, remove_all reports trouble without throwing, so a folder that cannot
        // be deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Has to run before the InitMachine or ReloadState that is to see the value. It writes through
    // the access object's current array, so after a test has dropped that array it must set a new
    // one before calling this again.
    void Variable(const char* name, double value) { access_->m_pMaschinenVariablen->Add(name, value); }
    void Variable(const char* name, const char* text) { access_->m_pMaschinenVariablen->Add(name, std::string(text)); }

    // Clamp count and number of records are separate so that a test can give fewer records than
    // clamps. The collision value 100 + i tells which record a clamp was built from: record 1
    // gives 101.
    void SetClamps(int count, int records)
    {
        data_.m_nClampCount = count;
        data_.m_ClampDataArray.clear();
        for (int i = 0; i < records; ++i) {
            CClampData c;
            c.m_Verschiebposition_Min = 100.0;
            c.m_Verschiebposition_Max = 2000.0;
            c.m_X_Kollision = 100.0 + i;
            data_.m_ClampDataArray.push_back(c);
        }
    }

    // One place record for each stop type, 1000 apart in X from 35 on, so {1, 1} stands at 35 and
    // 1035. Type 1 gives a place; the tests use 2 as a type that gives none. Old records are
    // dropped first, so a call replaces the whole layout.
    void SetPlaces(const std::vector<int>& stopTypes)
    {
        data_.m_MagazinePlaceMainDataArray.clear();
        double x = 35.0;
        for (int type : stopTypes) {
            CMagazinePlaceMainData record;
            record.m_nAnschlagTyp = type;
            record.m_AnschlagPos = CVektor(x, 0.0, 0.0);
            data_.m_MagazinePlaceMainDataArray.push_back(record);
            x += 1000.0;
        }
    }

    fs::path dir_;
    krv::RecordingHostWindow window_;
    CGlobalMachineManager manager_;
    // Not deleted by the fixture. It comes from AddDefaultMachine and is used until TearDown
    // resets the module's machine access.
    CGlobalMachineAccess* access_ = nullptr;
    CMachineData_Krv data_;
    // Runs no worker thread unless a test starts one. The tests call CycleStep directly, which
    // keeps each step at a known point of the test.
    CTaskCoordination_Krv tc_;
};

TEST_F(MachineKrvTest, IsBuiltFromTheMachineDataAndTheMachineVariables)
{
    // Three clamps but two records: clamps 0 and 1 take their records, clamp 2 has none and must
    // keep the values of a default-constructed unit.
    SetClamps(3, 2);
    CMachine_Krv machine;
    EXPECT_TRUE(machine.InitMachine(access_));

    EXPECT_EQ(machine.GetMachineKey(), 8);
    ASSERT_EQ(machine.m_Bearbeitungseinheiten.GetSize(), 1);
    EXPECT_NE(dynamic_cast<CBearbeitungseinheit_Krv*>(machine.m_Bearbeitungseinheiten[0]), nullptr);
    ASSERT_EQ(machine.m_Spanneinheiten.GetSize(), 3);
    EXPECT_EQ(machine.m_Spanneinheiten[1]->m_X_Kollision, 101.0);
    EXPECT_EQ(machine.m_Spanneinheiten[2]->m_X_Kollision, CSpanneinheit().m_X_Kollision);  // default unit
    for (const auto& clamp : machine.m_Spanneinheiten) {
        EXPECT_NE(dynamic_cast<CContourClamp_Krv*>(clamp->GetKontur()), nullptr);
        EXPECT_TRUE(clamp->m_bZustand1);
        EXPECT_FALSE(clamp->m_bZustand2);
        EXPECT_TRUE(clamp->m_bZustand3);
        EXPECT_FALSE(clamp->m_bZustand4);
        EXPECT_TRUE(clamp->m_bPositionBekannt);
    }
    ASSERT_NE(dynamic_cast<CToolStockManager_Krv*>(machine.GetToolStockManager()), nullptr);

    ASSERT_EQ(machine.m_Magazinplaetze.GetSize(), 2);
    ASSERT_EQ(machine.m_Magazinplaetze2.GetSize(), 2);
    ASSERT_EQ(machine.m_Anschlaege.GetSize(), 2);
    // The two place lists must hold objects of their own. If they shared them, a change to a
    // working place would silently change its counterpart in the second list.
    EXPECT_NE(machine.m_Magazinplaetze[1], machine.m_Magazinplaetze2[1]);
    const CMagazinplatz& place = *machine.m_Magazinplaetze[1];
    EXPECT_NE(dynamic_cast<const CMagazinplatz_Krv*>(&place), nullptr);
    EXPECT_EQ(place.m_nPlatzNr, 1);
    EXPECT_EQ(place.m_nAnschlagIndex, 1);
    EXPECT_EQ(place.m_nAufspannArt, 1);
    EXPECT_EQ(place.m_dYMax, 300.0);
    EXPECT_EQ(place.m_dZMax, 220.0);
    EXPECT_EQ(place.m_dAntastAbstand1, 15.0);
    EXPECT_EQ(place.m_dAntastAbstand2, 15.0);
    // X is 35 + 1000 from the second place record, Y is 108 + 2, Z is the clamp zero of 65.
    EXPECT_EQ(place.m_BasisPosition, CVektor(1035.0, 110.0, 65.0));
    EXPECT_EQ(place.m_Position, place.m_BasisPosition);
    EXPECT_EQ(machine.m_Anschlaege[0]->m_nZustand, 1);
}

// A copy starts from a machine that is not set up: the copy must replace all
// that the set-up builds, so that it is the machine a copy into a set-up
// machine gives, in both kinds of copy, and holds the source's tool stocks
// as they are in memory rather than as the set-up would read them.
TEST_F(MachineKrvTest, CopyIntoAMachineNotSetUpIsTheCopyIntoASetUpOne)
{
    // Every value changed from here on is one that the set-up would not produce: clamp position
    // 777, an occupied place, the reference vector at Y -340 and a tool radius of 33. A part the
    // copy forgot would therefore show the set-up's own value in the checks below.
    CMachine_Krv source;
    ASSERT_TRUE(source.InitMachine(access_));
    source.m_Spanneinheiten[2]->m_dSpannposition = 777.0;
    source.m_Magazinplaetze[1]->m_nBelegt = 1;
    source.SetReferenzvektor(CVektor(0.0, -340.0, 0.0));
    CToolStockManager* stocks = source.GetToolStockManager();
    ASSERT_NE(stocks, nullptr);
    auto stock = std::make_unique<CToolStock>();
    stock->Init(8, 0, 4, 0);
    CToolDataArray tools;
    stock->GetAllToolData(tools);
    // Relies on Init having made at least one tool record. The tools are read out, changed and
    // written back as a whole, since the change to the local array alone does not reach the stock.
    tools[0].m_dRadius1 = 33.0;
    stock->SetAllToolData(tools);
    // Leaves the manager with exactly the one stock made here, which the check for a list size of
    // 1 counts on.
    stocks->m_StockList.clear();
    stocks->m_StockList.push_back(std::move(stock));
    // The list was changed directly, past the manager, so the change has to be announced by hand.
    stocks->NoteChange();

    struct Kind {
        const char* what;
        void (*copy)(CMachine& target, const CMachine& from);
    };
    // Lambdas without a capture convert to plain function pointers, so both kinds of copy run
    // through the same checks. A further kind of copy needs only one more row.
    const Kind kinds[] = {
        {"full copy", [](CMachine& t, const CMachine& f) { t.Copy(f); }},
        {"working copy", [](CMachine& t, const CMachine& f) { t.CopyAsWorkingCopy(f); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // The blank machine must really have no unit yet. If CreateForCopy set the machine up,
        // both targets would start alike and the comparison would prove nothing.
        std::unique_ptr<CMachine> blank = CMachine_Krv::CreateForCopy(source);
        ASSERT_NE(dynamic_cast<CMachine_Krv*>(blank.get()), nullptr);
        EXPECT_EQ(blank->m_Bearbeitungseinheiten.GetSize(), 0);  // nothing set up
        std::unique_ptr<CMachine> setUp(dynamic_cast<CMachine*>(CMachine_Krv::CreateObject()));
        ASSERT_NE(setUp, nullptr);
        ASSERT_EQ(setUp->m_Bearbeitungseinheiten.GetSize(), 1);  // set up from the access object
        kind.copy(*blank, source);
        kind.copy(*setUp, source);

        // Both targets must meet the same expectations. The sizes are asserted, not merely
        // expected, because the lines after them index into the lists.
        for (const CMachine* m : {blank.get(), setUp.get()}) {
            EXPECT_EQ(m->GetMachineKey(), 8);
            EXPECT_EQ(m->GetReferenzvektor(), CVektor(0.0, -340.0, 0.0));
            ASSERT_EQ(m->m_Bearbeitungseinheiten.GetSize(), 1);
            ASSERT_EQ(m->m_Spanneinheiten.GetSize(), source.m_Spanneinheiten.GetSize());
            for (int i = 0; i < m->m_Spanneinheiten.GetSize(); ++i) {
                EXPECT_EQ(m->m_Spanneinheiten[i]->m_dSpannposition, source.m_Spanneinheiten[i]->m_dSpannposition);
                EXPECT_NE(dynamic_cast<CContourClamp_Krv*>(m->m_Spanneinheiten[i]->GetKontur()), nullptr);
            }
            ASSERT_EQ(m->m_Magazinplaetze.GetSize(), 2);
            ASSERT_EQ(m->m_Magazinplaetze2.GetSize(), 2);
            ASSERT_EQ(m->m_Anschlaege.GetSize(), 2);
            EXPECT_EQ(m->m_Magazinplaetze[1]->m_nBelegt, 1);
            EXPECT_EQ(m->m_Magazinplaetze[1]->m_BasisPosition, source.m_Magazinplaetze[1]->m_BasisPosition);
            ASSERT_NE(dynamic_cast<CToolStockManager_Krv*>(m->GetToolStockManager()), nullptr);
            ASSERT_EQ(m->GetToolStockManager()->m_StockList.size(), 1u);
            ASSERT_FALSE(m->GetToolStockManager()->m_StockList[0]->GetToolDataArray().empty());
            EXPECT_EQ(m->GetToolStockManager()->m_StockList[0]->GetToolDataArray()[0].m_dRadius1, 33.0);
        }
    }
}

TEST_F(MachineKrvTest, WithoutPlcClampsSpreadOverTheXTravelAndTheUnitStartsInTheMiddle)
{
    CMachine_Krv machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    std::vector<double> positions;
    machine.GetClampPositions(positions);
    // Each of the four clamps gets an equal share of the 6000 travel, 1500, and stands in the
    // middle of it: 750, then 1500 further each time.
    EXPECT_EQ(positions, (std::vector<double>{750.0, 2250.0, 3750.0, 5250.0}));

    const CBearbeitungseinheit& unit = *machine.m_Bearbeitungseinheiten[0];
    CVektor p;
    unit.GetPosition(p, false);  // the tool point
    EXPECT_NEAR(p.x, 3000.0, 1e-9);
    EXPECT_NEAR(p.y, 100.0, 1e-9);
    EXPECT_NEAR(p.z, 500.0, 1e-9);
    EXPECT_EQ(unit.m_Schwenkwinkel.A, 270.0);
    EXPECT_EQ(unit.GetKontur()->m_nEinheit, 0);
}

// Three things must come together before PLC values are used: the link is up, the clamp positions
// are marked valid, and the installation is not an office one. The test starts with the second
// missing, adds it, then takes the third away.
TEST_F(MachineKrvTest, ConnectedToThePlcTheFirstEightClampsAndTheUnitTakeThePlcValues)
{
    CPLC_Daten_Krv plc;
    CSavePLC_Daten proxy(&plc);
    plc.SetConnectState(1);
    plc.m_dSpannbockPositionen = {110.0, 220.0, 330.0, 440.0, 550.0, 660.0, 770.0, 880.0};
    // X, Y, Z and the swivel angle A. The angle of 90 differs from the 270 a unit starts with when
    // there is no PLC, so taking it over is visible.
    plc.m_dAchsen1 = {1200.0, 40.0, 350.0, 90.0};
    access_->m_pSavePLCDaten = &proxy;
    manager_.m_MainKonfiguration.m_bBueroVersion = false;  // a machine installation
    // Ten clamps against the eight positions of the PLC record, to reach the two clamps for which
    // the PLC has no value.
    SetClamps(10, 4);

    // Linked, but no status reply yet: the record's values are no
    // measurement, and the clamps are spread as without a PLC.
    CMachine_Krv machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    std::vector<double> positions;
    machine.GetClampPositions(positions);
    // The spread for ten clamps: 6000 / 10 = 600 each, the first in the middle of its share at
    // 300. Clamps 9 and 10 then stand at 300 + 8 x 600 = 5100 and at 5700.
    EXPECT_EQ(positions[0], 300.0);

    plc.m_bSpannbockPositionenGueltig = true;
    ASSERT_TRUE(machine.ReloadState());
    machine.GetClampPositions(positions);
    // Clamps 9 and 10 keep the spread over the X travel (step 600).
    EXPECT_EQ(positions, (std::vector<double>{110.0, 220.0, 330.0, 440.0, 550.0, 660.0, 770.0, 880.0, 5100.0, 5700.0}));
    EXPECT_EQ(machine.m_Bearbeitungseinheiten[0]->m_Schwenkwinkel.A, 90.0);

    // The same PLC in an office installation counts as not connected.
    manager_.m_MainKonfiguration.m_bBueroVersion = true;
    // Reloading must undo the PLC positions taken before, so the first clamp goes back from 110 to
    // 300 and does not keep its last value.
    ASSERT_TRUE(machine.ReloadState());
    machine.GetClampPositions(positions);
    EXPECT_EQ(positions[0], 300.0);
    // The proxy and the record are locals of this test and end before TearDown runs, so the access
    // object must let go of them here.
    access_->m_pSavePLCDaten = nullptr;
}

// Without a PLC report the clamps stand where the installation kept the
// PLC's last report, when that report fits the machine; else they are spread
// over the X range, and the origin says why the file was not used.
TEST_F(MachineKrvTest, WithoutAPlcReportTheClampsStandWhereTheInstallationKeptThem)
{
    // The kept report is looked for in the folder for status files, so this must be set before a
    // machine is built.
    manager_.m_strDirStatusdateien = dir_.string();
    const fs::path kept = dir_ / "ClampPositions.txt";
    const std::vector<double> spread = {750.0, 2250.0, 3750.0, 5250.0};  // four clamps over X 0 to 6000
    // A report is used whole or not at all: one bad line, a wrong number of clamps or one position
    // that does not fit puts every clamp back on the spread. The travel of 90 to 2010 is the
    // record's 100 to 2000 widened by the offset of 10. The "not a number" row has a letter O
    // between its digits.
    const struct Case {
        const char* what;
        const char* file;  // null: no file
        std::vector<double> positions;
        bool kept;
        const char* problem;
    } cases[] = {
        {"no file", nullptr, spread, false, ""},
        {"a fitting report",
         "# comment\nreported 2026-12-29 10:00:00\nclamp 1 150.5\nclamp 2 800\nclamp 3 1223.808\nclamp 4 1900\n",
         {150.5, 800.0, 1223.808, 1900.0},
         true,
         ""},
        {"CR LF lines",
         "reported 2026-12-29 10:00:00\r\nclamp 1 150\r\nclamp 2 800\r\nclamp 3 1200\r\nclamp 4 1900\r\n",
         {150.0, 800.0, 1200.0, 1900.0},
         true,
         ""},
        {"too few clamps", "clamp 1 150\nclamp 2 800\nclamp 3 1200\n", spread, false,
         "names 3 clamps, the machine has 4"},
        {"outside the travel", "clamp 1 150\nclamp 2 2500\nclamp 3 2600\nclamp 4 2700\n", spread, false,
         "clamp 2 at X 2500.000 lies outside its travel 90.000 to 2010.000"},
        {"out of rail order", "clamp 1 150\nclamp 2 900\nclamp 3 800\nclamp 4 1900\n", spread, false,
         "clamp 3 at X 800.000 does not stand beyond clamp 2"},
        {"a clamp skipped", "clamp 1 150\nclamp 3 800\n", spread, false,
         "line 2 (\"clamp 3 800\"): expected clamp 2 next"},
        {"not a number", "clamp 1 150\nclamp 2 8O0\n", spread, false, "line 2"},
        {"not finite", "clamp 1 nan\n", spread, false, "line 1"},
        {"an unknown line", "clamp 1 150\nposition 2 800\n", spread, false, "line 2"},
        {"empty", "", spread, false, "names no clamp"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // Each case starts without a file, so the first one really has none and no case reads what
        // the case before left behind.
        fs::remove(kept, ec);
        // Written in binary mode, so the line ends reach the reader exactly as the case gives
        // them, CR LF included. The stream is a temporary and is closed at the end of the
        // statement, before the machine reads the file.
        if (c.file != nullptr)
            std::ofstream(kept, std::ios::binary) << c.file;
        CMachine_Krv machine;
        // A bad report must not stop the machine from being built. InitMachine answers true in
        // every case, and only the origin tells that the file was passed over.
        ASSERT_TRUE(machine.InitMachine(access_)) << c.what;
        std::vector<double> positions;
        machine.GetClampPositions(positions);
        EXPECT_EQ(positions, c.positions) << c.what;
        const CMachine_Krv::ClampPositionOrigin& origin = machine.GetClampPositionOrigin();
        EXPECT_EQ(origin.kept, c.kept) << c.what;
        // Looks for a part of the text only, so a case can name just the line number and leave the
        // wording open.
        EXPECT_NE(origin.problem.find(c.problem), std::string::npos) << c.what << ": " << origin.problem;
        if (c.kept) {
            EXPECT_EQ(origin.reported, "2026-12-29 10:00:00") << c.what;
        }
    }
    // A folder in the file's place is no report either.
    fs::remove(kept);
    fs::create_directories(kept);
    CMachine_Krv machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    EXPECT_EQ(machine.GetClampPositionOrigin().problem, "not a regular file");
}

// The PLC's report is kept in the installation: written whole when the
// positions change, as the machine reads it back, and left as it is while
// the report stays the same.
TEST_F(MachineKrvTest, ThePlcsClampReportIsKeptWhenItChanges)
{
    manager_.m_strDirStatusdateien = dir_.string();
    const fs::path kept = dir_ / "ClampPositions.txt";
    // Gets no path: the file's place comes from the manager's folder for status files, set above.
    ASSERT_TRUE(krv::KeepReportedClampPositions({119.5, 1223.808, 1500.0, 1900.0}));
    std::string error;
    std::optional<krv::KeptClampPositions> read = krv::ReadKeptClampPositions(kept, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->positions, (std::vector<double>{119.5, 1223.808, 1500.0, 1900.0}));
    // The length of a time stamp such as "2026-12-29 10:00:00", 10 characters of date, a blank and
    // 8 of time. The time itself changes with each run, so only its form is checked.
    EXPECT_EQ(read->reported.size(), 19u) << read->reported;
    // The same report again (within the file's 0.001 mm) writes nothing.
    std::ofstream(kept, std::ios::app) << "# marker\n";
    // 1223.8081 differs from the kept 1223.808 by 0.0001, less than the file can hold. The marker
    // line appended before survives only if the file was not written again, which makes the
    // skipped write visible.
    ASSERT_TRUE(krv::KeepReportedClampPositions({119.5, 1223.8081, 1500.0, 1900.0}));
    std::ifstream in(kept);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("# marker"), std::string::npos);
    // A changed one replaces the file, and nothing of the writing is left.
    ASSERT_TRUE(krv::KeepReportedClampPositions({119.5, 1300.0, 1500.0, 1900.0}));
    read = krv::ReadKeptClampPositions(kept, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->positions[1], 1300.0);
    int files = 0;
    // Counts each file whose name begins like the report's, so a leftover of the writing under
    // such a name would raise the count above one.
    for (const auto& item : fs::directory_iterator(dir_))
        files += item.path().filename().string().rfind("ClampPositions", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1);
    // A position that is no number is never written.
    EXPECT_FALSE(krv::WriteKeptClampPositions(kept, {{1.0, std::nan("")}, ""}, error));
    // Clamps are counted from 1 in messages, so the bad value at index 1 is named clamp 2. The
    // refusal must come before the file is touched: the next line still reads the 1300 written
    // earlier.
    EXPECT_NE(error.find("clamp 2"), std::string::npos) << error;
    EXPECT_EQ(krv::ReadKeptClampPositions(kept, error)->positions[1], 1300.0);
}

TEST_F(MachineKrvTest, ConnectedTheToolPointStaysOnThePlcPositionThroughTheWorkerCycles)
{
    CPLC_Daten_Krv plc;
    CSavePLC_Daten plcProxy(&plc);
    plc.SetConnectState(1);
    plc.m_bSpannbockPositionenGueltig = true;
    plc.m_nWerkzeugNr = 1;
    plc.m_dAchsen1 = {1200.0, 40.0, 350.0, 0.0};
    access_->m_pSavePLCDaten = &plcProxy;
    manager_.m_MainKonfiguration.m_bBueroVersion = false;
    // Stands in for the worker thread, which would store its client's link word here. Byte 0 not
    // being zero is what counts as connected.
    tc_.SetLinkWord(1);

    CMachine_Krv machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    CToolStock* stock = machine.GetToolStockManager()->GetToolStockById(0);
    ASSERT_NE(stock, nullptr);
    // Two drills on places 1 and 2 with lengths of 150 and 170. The difference matters for the
    // tool change below: a tool point worked out with the old tool would not lie where the PLC
    // reports it.
    std::vector<CToolData> tools(2);
    for (int i = 0; i < 2; ++i) {
        tools[i].SetDefaultValues(CToolData::kBohrer);
        tools[i].m_ToolPlace = CToolPlace(i + 1, 0, 8, 0, CToolPlace::kArtMagazine);
        tools[i].m_nIdentNr = i + 1;
        tools[i].m_dLaenge1 = 150.0 + 20.0 * i;
    }
    stock->SetAllToolData(tools);
    // The tools were put in after the machine was built, so the state is loaded again to give the
    // unit the tool the PLC names.
    ASSERT_TRUE(machine.ReloadState());
    CBearbeitungseinheit& unit = *machine.m_Bearbeitungseinheiten[0];
    // The example's spindle holds the tool well below its reference box.
    const CVektor offset = unit.GetToolOffset();
    // Guards the meaning of the test: with an offset near zero, the reference box and the tool
    // point would almost coincide, and mixing them up would go unnoticed.
    ASSERT_GT(std::fabs(offset.z), 100.0) << offset.z;
    auto toolPoint = [&unit]() {
        CVektor p;
        unit.GetPosition(p, false);
        return p;
    };
    EXPECT_EQ(toolPoint(), CVektor(1200.0, 40.0, 350.0));

    // The worker's cycles mirror the PLC into the machine: the tool point
    // stays where the PLC is, and follows it when it moves.
    CSaveMachine machineProxy(&machine);
    // The coordination finds the machine through this proxy, so it must be in place before the
    // first cycle step.
    access_->m_pSaveMachine = &machineProxy;
    tc_.CycleStep();
    // A second step with unchanged PLC values. An offset added once per cycle, not set afresh,
    // would show here as a drift.
    tc_.CycleStep();
    EXPECT_EQ(toolPoint(), CVektor(1200.0, 40.0, 350.0));
    EXPECT_EQ(unit.GetToolOffset(), offset);
    plc.m_dAchsen1 = {800.0, -20.0, 300.0, 0.0};
    tc_.CycleStep();
    EXPECT_EQ(toolPoint(), CVektor(800.0, -20.0, 300.0));
    // A tool change on the PLC's side: the new tool's point is there.
    plc.m_nWerkzeugNr = 2;
    // Tool number and axes change together before one step. The reported position already belongs
    // to the new tool, so that same step must take over the tool and place its point at (900, 10,
    // 320).
    plc.m_dAchsen1 = {900.0, 10.0, 320.0, 0.0};
    tc_.CycleStep();
    EXPECT_EQ(unit.GetToolPlace().m_nPlatzNr, 2);
    EXPECT_EQ(toolPoint(), CVektor(900.0, 10.0, 320.0));
    tc_.CycleStep();
    EXPECT_EQ(toolPoint(), CVektor(900.0, 10.0, 320.0));
    // Called before the proxies are taken away, so nothing of the coordination can still be
    // working on them. It may be called without a worker thread.
    tc_.Stop();
    access_->m_pSaveMachine = nullptr;
    access_->m_pSavePLCDaten = nullptr;
}

// A clamp count of zero ends the build with false but leaves a half-built machine: the unit is
// there, while clamps, places and tool stocks are not. Callers must therefore expect a null tool
// stock manager after a failed InitMachine.
TEST_F(MachineKrvTest, ClampCountZeroStopsAfterTheMachiningUnit)
{
    SetClamps(0, 0);
    CMachine_Krv machine;
    EXPECT_FALSE(machine.InitMachine(access_));
    EXPECT_EQ(machine.m_Bearbeitungseinheiten.GetSize(), 1);
    EXPECT_TRUE(machine.m_Spanneinheiten.IsEmpty());
    EXPECT_TRUE(machine.m_Magazinplaetze.IsEmpty());
    EXPECT_EQ(machine.GetToolStockManager(), nullptr);
    // No clamp to copy for a clamp contour.
    std::vector<std::unique_ptr<CContourClamp>> contours;
    int index = 5;
    // The index is set to -1 on failure and does not keep the caller's 5, so a stale index cannot
    // be mistaken for a result.
    EXPECT_FALSE(machine.GetClampContour(contours, index, {}, 0));
    EXPECT_EQ(index, -1);
}

TEST_F(MachineKrvTest, WithoutTaskCoordinationNothingIsBuilt)
{
    access_->m_pTaskCoordination = nullptr;
    CMachine_Krv machine;
    // The check for the coordination comes before anything is built: even the machine key stays 0,
    // unlike the case without clamps, where the unit already exists.
    EXPECT_FALSE(machine.InitMachine(access_));
    EXPECT_EQ(machine.GetMachineKey(), 0);
    EXPECT_TRUE(machine.m_Bearbeitungseinheiten.IsEmpty());
}

TEST_F(MachineKrvTest, PlaceRecordWithAnotherStopTypeEndsTheBuildAfterItsStop)
{
    // The second record still gets its stop, giving two stops, but no place. The build ends there,
    // so the third record, although of type 1, is not reached.
    SetPlaces({1, 2, 1});
    CMachine_Krv machine;
    static_cast<void>(machine.InitMachine(access_));  // the places are what counts here
    EXPECT_EQ(machine.m_Anschlaege.GetSize(), 2);
    EXPECT_EQ(machine.m_Magazinplaetze.GetSize(), 1);
    EXPECT_EQ(machine.m_Magazinplaetze2.GetSize(), 1);
}

TEST_F(MachineKrvTest, SprayEquipmentComesFromTheMachineVariables)
{
    // The number in the variable's name counts from 1 and the index from 0: device 1 is
    // m_MFunktionen[0]. The value 0.5 must give 1, where a plain conversion to int would give 0,
    // so any value like it counts as switched on.
    Variable("Sprueheinrichtung_1_Bearbeitungseinheit_1", 0.0);
    Variable("Sprueheinrichtung_2_Bearbeitungseinheit_1", 0.5);
    Variable("Anweisung_Bearbeitung_1_Spruehkuehlung_1_Ein", "M08");
    Variable("M_Funk_Bearbeitung_1_Spruehintervall_2", "M52");
    CMachine_Krv machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    const auto& unit = static_cast<const CBearbeitungseinheit_Krv&>(*machine.m_Bearbeitungseinheiten[0]);
    EXPECT_EQ(unit.m_nSprueheinrichtungTyp, 3);  // variable absent
    EXPECT_EQ(unit.m_MFunktionen[0].nWert, 0);
    EXPECT_EQ(unit.m_MFunktionen[1].nWert, 1);
    EXPECT_EQ(unit.m_MFunktionen[0].strM[0], "M08");
    // Variables that are absent leave the default text standing. A configuration thus needs to
    // name only what differs.
    EXPECT_EQ(unit.m_MFunktionen[0].strM[1], "M61");  // absent: unchanged
    EXPECT_EQ(unit.m_MFunktionen[1].strM[2], "M52");
    EXPECT_EQ(unit.m_MFunktionen[2].strM[0], "M64");  // the third device stays
}

TEST_F(MachineKrvTest, UnknownKindOfSpraySystemIsReportedAndFails)
{
    Variable("Typ_Sprueheinrichtung_Bearbeitungseinheit_1", "flachstrahlduese");
    CMachine_Krv machine;
    // An unknown text is an error and not a reason to fall back to the default, which is what an
    // absent variable gets. The operator's message names the variable.
    EXPECT_FALSE(machine.InitMachine(access_));
    bool reported = false;
    for (const auto& m : window_.Messages())
        reported = reported || m.Text() == "missing Typ_Sprueheinrichtung_Bearbeitungseinheit_1";
    EXPECT_TRUE(reported);

    access_->m_pMaschinenVariablen.reset();
    // The machine was already built once, with its clamps and places. Reloading must still notice
    // that the variables are gone and answer false.
    EXPECT_FALSE(machine.ReloadState());  // no variables: nothing set
}

TEST_F(MachineKrvTest, SmallAnswers)
{
    CMachine_Krv machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    int mask = 0;
    // The order of the rows matters, as the mask is carried from one to the next. After index 1 it
    // is 0xFFFB, so finding 0xFFFF after index 2 proves that a refused index writes the full mask
    // and does not leave the old one.
    const std::pair<int, bool> masks[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto& [index, ok] : masks) {
        EXPECT_EQ(machine.GetAxisMask(mask, 0, index), ok) << index;
        EXPECT_EQ(mask, ok ? 0xFFFB : 0xFFFF) << index;
    }
    int side = 0;
    EXPECT_TRUE(machine.TranslateWorkSide(side, 5, CVektor(1, 0, 0), nullptr));
    EXPECT_EQ(side, 5);
    EXPECT_TRUE(machine.IsValidWorkSide(6));
    EXPECT_FALSE(machine.IsValidWorkSide(7));
    double lo = 0.0, hi = 0.0;
    EXPECT_TRUE(machine.GetXTravel(lo, hi));
    EXPECT_EQ(hi, 6000.0);

    CMagazinePlaceIdent ident;
    // With two places, index 5 is outside the list, yet the call answers true and gives an ident
    // with place -1. Callers must check the ident, not only the answer.
    EXPECT_TRUE(machine.GetMagazinePlaceIdent(5, ident));
    EXPECT_EQ(ident, CMagazinePlaceIdent(-1, 2, 8));
    int count = 7;
    EXPECT_TRUE(machine.CountPlacesWith(count, "BG", 3));
    // The starting value of 7 shows that the count is set and not added to.
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(machine.ClearPlaces(0, 0, 1, -1));
    int code = 0;
    machine.GetMagazinplatzCode(CMagazinePlaceIdent(-1, 2, 8), code);
    EXPECT_EQ(code, 20);
    machine.GetMagazinplatzCode(CMagazinePlaceIdent(0, 2, 8), code);
    EXPECT_EQ(code, 23);
    // Two stops have the indexes 0 and 1. An index beyond them throws and does not give a null
    // pointer, so callers need no null check but must keep to the range.
    EXPECT_THROW(machine.GetStopPlace(2), krv::RangeError);
}

TEST_F(MachineKrvTest, EntryAnswersGoByMacroNameToolTypeSideAndUnit)
{
    // A test machine whose place answer is set by hand through stop and hasPlace, so the entry
    // tests need no occupied place.
    machinetest::PlacedMachine<CMachine_Krv> machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    CToolStockManager* stocks = machine.GetToolStockManager();
    ASSERT_NE(stocks, nullptr);
    CToolStock* stock = stocks->GetToolStockById(0);
    ASSERT_NE(stock, nullptr);
    const CToolPlace place(1, 0, 8, 0, 1);
    CToolData tool;
    tool.m_ToolPlace = place;
    tool.m_nIdentNr = 1;
    stock->SetAllToolData({tool});
    ASSERT_TRUE(machine.GetToolData(place, tool));

    CProfilDaten profile;
    profile.m_strName = "4711.01";
    CBgDaten bg(8);
    bg.m_Profil.SetProfil(&profile);
    CBasisEintrag entry;
    entry.SetBgDaten(&bg);
    entry.m_ToolData.m_AssignedPlace = place;
    entry.m_nSeite = 2;

    // A clamp-position copy is wanted unless a usable tool machines a valid side.
    const std::pair<int, bool> types[] = {{1, false}, {9, false}, {8, true}, {0, true}, {10, true}};
    // Types 1 and 9 count as usable, their neighbours 8, 0 and 10 do not. The usable types are
    // therefore a selection and not a range from 1 to 9.
    for (const auto& [type, copy] : types) {
        tool.m_nWzTyp = type;
        stock->SetAllToolData({tool});
        EXPECT_EQ(machine.CheckMachiningRange(&entry), copy) << type;
    }
    // Back to a usable tool, so that from here only one condition at a time is broken: first the
    // side, then the tool's place, then the part data. Each of them alone must ask for the copy.
    tool.m_nWzTyp = 1;
    stock->SetAllToolData({tool});
    entry.m_nSeite = 7;
    EXPECT_TRUE(machine.CheckMachiningRange(&entry));
    entry.m_nSeite = 2;
    entry.m_ToolData.m_AssignedPlace = CToolPlace(999, 0, 8, 0, 1);
    EXPECT_TRUE(machine.CheckMachiningRange(&entry));
    entry.SetBgDaten(nullptr);
    entry.m_ToolData.m_AssignedPlace = place;
    EXPECT_TRUE(machine.CheckMachiningRange(&entry));

    // Macro adjustments: unknown names are refused; "B000035" takes the first
    // adjustment, which acts on "B000024" only.
    entry.SetBasiselementName("B000099");
    EXPECT_FALSE(machine.AdjustBasisEintrag(&entry));
    entry.SetBasiselementName("B000035");
    EXPECT_FALSE(machine.AdjustBasisEintrag(&entry));

    entry.SetEinheit(3);
    // The unit is set to the given value, here from 3 to 0, and the answer is true.
    EXPECT_TRUE(machine.ResetEntryUnit(&entry, 0));
    EXPECT_EQ(entry.GetEinheit(), 0);

    // The unit takes the entry's magazine-place number unless it is -1.
    // The entry's number is the side number of the place its bound unit
    // works on, for its unit side.
    auto* unit = dynamic_cast<CBearbeitungseinheit_Krv*>(machine.GetUnitByIndex(0));
    ASSERT_NE(unit, nullptr);
    unit->m_bWerkzeugSeite = true;
    entry.SetBearbeitungseinheit(0);
    entry.m_nEinheitenseite = 1;
    machine.stop.m_nSeite1Nr = 3;
    machine.PrepareUnitForEntry(&entry);
    EXPECT_EQ(unit->m_nMagazinplatzNr, 3);
    // Without a place the entry's number is -1, and the unit keeps the 3 it was given before. A
    // missing place never clears the unit's number.
    machine.hasPlace = false;
    machine.PrepareUnitForEntry(&entry);
    EXPECT_EQ(unit->m_nMagazinplatzNr, 3);
    // The machine has the unit 0 only, so an entry for unit 1 is refused. The stop's number is
    // changed to 5 to show that the refusal leaves the unit at 3.
    entry.SetEinheit(1);
    machine.hasPlace = true;
    machine.stop.m_nSeite1Nr = 5;
    EXPECT_FALSE(machine.PrepareUnitForEntry(&entry));
    EXPECT_EQ(unit->m_nMagazinplatzNr, 3);
}

TEST_F(MachineKrvTest, ClampPositionCheckAllowsTheOffsetAndNamesTheFirstClampOutside)
{
    CMachine_Krv machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    std::string message;
    // Below the record's minimum of 100 but within the 10 allowed beyond it, so 95 still passes.
    // At the other end 2011 is just past 2000 + 10 and fails.
    machine.m_Spanneinheiten[0]->m_dSpannposition = 95.0;
    machine.m_Spanneinheiten[1]->m_dSpannposition = 500.0;
    machine.m_Spanneinheiten[2]->m_dSpannposition = 600.0;
    machine.m_Spanneinheiten[3]->m_dSpannposition = 700.0;
    EXPECT_TRUE(machine.CheckClampPositions(message));
    machine.m_Spanneinheiten[2]->m_dSpannposition = 2011.0;
    EXPECT_FALSE(machine.CheckClampPositions(message));
    // Index 2 is named as clamp 3, counted from 1 as the operator does.
    EXPECT_EQ(message, "clamp 3 outside");
}

TEST_F(MachineKrvTest, HoldDownOverAnUncoveredClampStandsAboveTheClamp)
{
    SetClamps(1, 1);
    CMachine_Krv machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    machine.m_Spanneinheiten[0]->m_dSpannposition = 500.0;
    // Zero keeps the highest clamp Z from raising the result, so the height worked out from the
    // clamp itself can be checked alone.
    data_.m_Spannbock_max_Z_Max = 0.0;
    double z = 0.0, y = 0.0;
    ASSERT_TRUE(machine.GetHoldDownHeightForRange(100.0, 900.0, z, y));
    EXPECT_DOUBLE_EQ(z, 10.0 + 140.0 + 65.0);
    // Raised to the highest clamp Z, bounded by the hold-down's highest position ...
    data_.m_Spannbock_max_Z_Max = 1000.0;
    // The assignment in the call resets z before it is passed by reference, so the result cannot
    // come from the call before. The 1000 is cut to the hold-down's highest position of 220, and
    // the 10 of allowed overhang is added on top.
    ASSERT_TRUE(machine.GetHoldDownHeightForRange(100.0, 900.0, z = 0.0, y));
    EXPECT_DOUBLE_EQ(z, 10.0 + 220.0);
    // ... and it needs that variable.
    access_->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
    Variable("SpannbockNullpunkt_Y", 108.0);
    Variable("SpannbockNullpunkt_Z", 65.0);
    EXPECT_FALSE(machine.GetHoldDownHeightForRange(100.0, 900.0, z, y));
}

TEST_F(MachineKrvTest, HoldDownOverACoveredClampStandsOnTheProfileTop)
{
    SetClamps(1, 1);
    CMachine_Krv machine;
    ASSERT_TRUE(machine.InitMachine(access_));
    machine.m_Spanneinheiten[0]->m_dSpannposition = 500.0;
    data_.m_Spannbock_max_Z_Max = 0.0;

    // A part of width 200 and height 60 at X 400 lies over the clamp.
    CProfilDaten profile;
    profile.m_strName = "4711.01";
    // At X 400 the part reaches to 600 and so covers the clamp at 500.
    profile.m_Kenndaten.m_dProfilLaenge = 200.0;
    profile.m_Kenndaten.m_KollisionskurveMax = CVektor(200.0, 80.0, 60.0);
    auto bg = std::make_unique<CBgDaten>(8);
    bg->m_Profil.SetProfil(&profile);
    auto section = std::make_unique<CTeilabschnitt>();
    section->WerteAusBgDaten(std::move(bg));
    CMagazinplatz& place = *machine.m_Magazinplaetze[0];
    place.m_pTeilabschnitt = std::move(section);
    place.m_nBelegt = 1;
    place.m_Position.x = 400.0;

    double z = 0.0, y = 0.0;
    ASSERT_TRUE(machine.GetHoldDownHeightForRange(100.0, 900.0, z, y));
    // H0 + reference Z (the clamp zero, 65) + profile height.
    EXPECT_DOUBLE_EQ(z, 10.0 + 65.0 + 60.0);
    // With the place at Y 110, as built from the fixture's variables, this is 108 - (110 - 80) =
    // 78.
    EXPECT_DOUBLE_EQ(y, 108.0 - (place.m_Position.y - 80.0));
    // A range that misses the part and the clamp keeps Z.
    ASSERT_TRUE(machine.GetHoldDownHeightForRange(700.0, 900.0, z = 5.0, y = 0.0));
    EXPECT_DOUBLE_EQ(z, 5.0);
}

// Four places; occupies places by stop with given side numbers.
class MachineKrvPlacesTest : public MachineKrvTest {
protected:
    // The five places must be set between the base set-up, which makes two, and InitMachine, which
    // reads the records. machine_ is a member and so is destroyed after TearDown, when the access
    // object has already lost its data.
    void SetUp() override
    {
        MachineKrvTest::SetUp();
        SetPlaces({1, 1, 1, 1, 1});
        ASSERT_TRUE(machine_.InitMachine(access_));
    }
    // Marks only the place by stop as taken, with numbers chosen by the test, and leaves the
    // working place free. The search for free numbers looks at these records, so a test can use up
    // any numbers it likes. A side number of -1 means that the side has none.
    void Occupied(int stop, int side1, int side2, int plc)
    {
        CMagazinplatz& s = *machine_.GetStopPlace(stop);
        s.m_nBelegt = 1;
        s.m_nSeite1Nr = side1;
        s.m_nSeite2Nr = side2;
        s.m_nPlcBelegung = plc;
    }
    // A content for working place k: its definition with the side flags.
    std::unique_ptr<CMagazinplatz_Krv> Content(int k, bool side1, bool side2)
    {
        // The definition is copied from the real place so that the content fits where it is put.
        // The side flags decide how many side numbers are asked for when it is placed.
        auto c = std::make_unique<CMagazinplatz_Krv>();
        c->CopyPlaceRecord(*machine_.m_Magazinplaetze[k]);
        c->m_bSeite1 = side1;
        c->m_bSeite2 = side2;
        c->m_nBelegt = 1;
        return c;
    }
    CMachine_Krv machine_;
};

TEST_F(MachineKrvPlacesTest, OccupyingGivesTheSmallestFreeSideNumbersAndPlcIndex)
{
    Occupied(0, 0, -1, 0);
    Occupied(1, 1, 3, 1);
    auto content = Content(2, true, true);
    // Side numbers 0, 1 and 3 are in use, so side 1 fills the gap at 2 and side 2 takes the next
    // free number, 4. The PLC indexes 0 and 1 are in use, which leaves 2.
    ASSERT_TRUE(machine_.OccupyPlace(CMagazinePlaceIdent(2, 2, 8), *content));
    const CMagazinplatz& s = *machine_.GetStopPlace(2);
    EXPECT_EQ(s.m_nSeite1Nr, 2);
    EXPECT_EQ(s.m_nSeite2Nr, 4);
    EXPECT_EQ(s.m_nPlcBelegung, 2);
    EXPECT_TRUE(machine_.m_Magazinplaetze[2]->IsOccupied());
    // The part moves from the content into the machine. A caller must not go on using the content
    // as if it still held the part.
    EXPECT_FALSE(content->IsOccupied());  // taken over
    EXPECT_TRUE(machine_.IsAnyMagazinePlaceOccupied());

    // An occupied place is not occupied again; a wrong kind is refused.
    auto again = Content(2, true, false);
    EXPECT_FALSE(machine_.OccupyPlace(CMagazinePlaceIdent(2, 2, 8), *again));
    // The second value of the ident is the kind, 1 here against 2 in the calls that succeed. Place
    // 3 itself is free, so the kind alone is the reason for the refusal.
    EXPECT_FALSE(machine_.OccupyPlace(CMagazinePlaceIdent(3, 1, 8), *Content(3, false, false)));

    // Clearing frees the place and its place by stop.
    EXPECT_TRUE(machine_.ClearPlaces(0, 0, 2, 2));
    EXPECT_FALSE(machine_.m_Magazinplaetze[2]->IsOccupied());
    EXPECT_EQ(machine_.GetStopPlace(2)->m_nSeite1Nr, -1);
    EXPECT_EQ(machine_.GetStopPlace(2)->m_nPlcBelegung, -1);
}

TEST_F(MachineKrvPlacesTest, OccupyingFailsWhenSideNumbersOrPlcIndexesRunOut)
{
    // Four places with two numbers each use up all side numbers from 0 to 7 and all PLC indexes
    // from 0 to 3. The fifth place exists but can hold nothing, so the limit on places in use is
    // four, however many the machine has.
    Occupied(0, 0, 1, 0);
    Occupied(1, 2, 3, 1);
    Occupied(2, 4, 5, 2);
    Occupied(3, 6, 7, 3);
    EXPECT_FALSE(machine_.OccupyPlace(CMagazinePlaceIdent(4, 2, 8), *Content(4, true, false)));
    // Without sides the numbers are not needed, but the four PLC indexes are used.
    EXPECT_FALSE(machine_.OccupyPlace(CMagazinePlaceIdent(4, 2, 8), *Content(4, false, false)));
    EXPECT_FALSE(machine_.m_Magazinplaetze[4]->IsOccupied());
}

TEST_F(MachineKrvPlacesTest, PlacesOccupiedOneAfterTheOtherGetNumbersOfTheirOwn)
{
    // Only the working places take the contents: the second place must not
    // get the numbers of the first again.
    ASSERT_TRUE(machine_.OccupyPlace(CMagazinePlaceIdent(0, 2, 8), *Content(0, true, false)));
    // The first place holds side number 0 and PLC index 0. The second must go on from there with 1
    // and 2 for its sides and index 1.
    ASSERT_TRUE(machine_.OccupyPlace(CMagazinePlaceIdent(1, 2, 8), *Content(1, true, true)));
    const CMagazinplatz& first = *machine_.GetStopPlace(0);
    const CMagazinplatz& second = *machine_.GetStopPlace(1);
    EXPECT_EQ(first.m_nSeite1Nr, 0);
    EXPECT_EQ(first.m_nPlcBelegung, 0);
    EXPECT_EQ(second.m_nSeite1Nr, 1);
    EXPECT_EQ(second.m_nSeite2Nr, 2);
    EXPECT_EQ(second.m_nPlcBelegung, 1);
}

TEST_F(MachineKrvPlacesTest, TheWorkingPlaceCarriesItsZeroPointsAndEntriesFindThem)
{
    // Place 3 with machining on side 2 only, place 1 on both sides.
    ASSERT_TRUE(machine_.OccupyPlace(CMagazinePlaceIdent(3, 2, 8), *Content(3, false, true)));
    ASSERT_TRUE(machine_.OccupyPlace(CMagazinePlaceIdent(1, 2, 8), *Content(1, true, true)));
    const CMagazinplatz& three = *machine_.m_Magazinplaetze[3];
    const CMagazinplatz& one = *machine_.m_Magazinplaetze[1];
    EXPECT_FALSE(three.m_Nullpunkte[0].m_bBenutzt);
    EXPECT_EQ(three.m_Nullpunkte[0].m_nRegister, -1);
    EXPECT_TRUE(three.m_Nullpunkte[1].m_bBenutzt);
    EXPECT_EQ(three.m_Nullpunkte[1].m_nRegister, 0);
    EXPECT_TRUE(one.m_Nullpunkte[0].m_bBenutzt);
    EXPECT_EQ(one.m_Nullpunkte[0].m_nRegister, 1);
    EXPECT_TRUE(one.m_Nullpunkte[1].m_bBenutzt);
    EXPECT_EQ(one.m_Nullpunkte[1].m_nRegister, 2);

    // An entry bound to a place (its unit index) answers that place's number
    // for its clamping side while the machine's one unit works with its zero
    // point; an empty place or one outside the list has none.
    ASSERT_TRUE(machine_.OccupyPlace(CMagazinePlaceIdent(0, 2, 8), *Content(0, true, false)));
    CBearbeitungseinheit& unit = *machine_.m_Bearbeitungseinheiten[0];
    unit.m_bWerkzeugSeite = true;
    CBasisEintrag entry(8);
    struct Case {
        int place;
        int side;
        int number;
    };
    // Each row is place, side and expected number. Side 0 is no side, place 4 is empty, and 7 and
    // -1 are outside the five places. All of these give -1 and none of them throws.
    for (const Case& c : {Case{3, 1, -1}, Case{3, 2, 0}, Case{1, 1, 1}, Case{1, 2, 2}, Case{0, 1, 3}, Case{0, 2, -1},
                          Case{0, 0, -1}, Case{4, 1, -1}, Case{7, 1, -1}, Case{-1, 1, -1}}) {
        entry.SetBearbeitungseinheit(c.place);
        entry.m_nEinheitenseite = c.side;
        EXPECT_EQ(entry.GetMagazinplatzNr(machine_), c.number) << c.place << " " << c.side;
    }
    // With this flag off, the unit does not work with the place's zero point, and even place 1,
    // side 1, which gave 1 before, answers -1.
    unit.m_bWerkzeugSeite = false;
    entry.SetBearbeitungseinheit(1);
    entry.m_nEinheitenseite = 1;
    EXPECT_EQ(entry.GetMagazinplatzNr(machine_), -1);
    // The one unit serves every place of the list, so even the last place, 4, gives unit 0. An
    // index of -1 is passed on as -1.
    EXPECT_EQ(krv::ServingUnitIndex(machine_, 4), 0);
    EXPECT_EQ(krv::ServingUnitIndex(machine_, -1), -1);

    // Clearing a place takes its zero points with it.
    ASSERT_TRUE(machine_.ClearPlaces(0, 0, 2, 1));
    // The references taken before are still valid here: clearing empties the place object and does
    // not replace it.
    EXPECT_FALSE(one.m_Nullpunkte[0].m_bBenutzt);
    EXPECT_FALSE(one.m_Nullpunkte[1].m_bBenutzt);
    EXPECT_EQ(machine_.GetMachineObject(5), nullptr);
}

TEST_F(MachineKrvPlacesTest, TheActiveMachineSendsThePlaceMaskOfItsClampPositions)
{
    CPLC_Daten_Krv plc;
    CSavePLC_Daten plcProxy(&plc);
    // This proxy makes machine_ the active machine. Only the machine behind it sends its
    // occupation to the PLC data, which the working copy further down relies on.
    CSaveMachine machineProxy(&machine_);
    access_->m_pSavePLCDaten = &plcProxy;
    access_->m_pSaveMachine = &machineProxy;

    // Occupying sends the clamp positions the content holds.
    auto first = Content(2, true, false);
    // Clamp i is bit i of the mask: clamps 0 and 2 give 1 + 4, that is 0b101. The slot is the PLC
    // index given to the place and not the place index, so place 2 writes slot 0.
    first->m_Nummern = {0, 2};
    ASSERT_TRUE(machine_.OccupyPlace(CMagazinePlaceIdent(2, 2, 8), *first));
    EXPECT_EQ(plcProxy.GetPlatzMaske(0), 0b101);
    // The plan places the part on other clamps: the new mask is sent.
    CMagazinplatz& place = *machine_.m_Magazinplaetze[2];
    place.m_Nummern = {1, 3, 7};
    // A change to the clamp numbers is not sent by itself; this call does it. It also carries the
    // numbers to the place by stop, so that both records of the place agree.
    machine_.SendPlaceOccupation(place);
    EXPECT_EQ(plcProxy.GetPlatzMaske(0), 0b10001010);
    EXPECT_EQ(machine_.GetStopPlace(2)->m_Nummern, (std::set<int>{1, 3, 7}));

    // A second part goes to PLC slot 1; the first keeps its mask.
    auto second = Content(4, false, true);
    second->m_Nummern = {5};
    ASSERT_TRUE(machine_.OccupyPlace(CMagazinePlaceIdent(4, 2, 8), *second));
    EXPECT_EQ(plcProxy.GetPlatzMaske(1), 0b100000);
    EXPECT_EQ(plcProxy.GetPlatzMaske(0), 0b10001010);

    // A working copy never writes to the PLC data.
    CMachine_Krv copy;
    ASSERT_TRUE(copy.InitMachine(access_));
    auto third = Content(0, true, false);
    third->m_Nummern = {6};
    // The copy's own places are free, so this part gets PLC index 0 there, the same slot as the
    // first part. Had it been sent, the mask would now be 0b1000000.
    ASSERT_TRUE(copy.OccupyPlace(CMagazinePlaceIdent(0, 2, 8), *third));
    EXPECT_EQ(plcProxy.GetPlatzMaske(0), 0b10001010);

    // Clearing the place empties its slot.
    ASSERT_TRUE(machine_.ClearPlaces(0, 0, 2, 2));
    // Only the slot of the cleared place is emptied. The part in slot 1 stays where it is, as
    // slots are not moved up.
    EXPECT_EQ(plcProxy.GetPlatzMaske(0), 0);
    EXPECT_EQ(plcProxy.GetPlatzMaske(1), 0b100000);
    access_->m_pSaveMachine = nullptr;
    access_->m_pSavePLCDaten = nullptr;
}

TEST_F(MachineKrvPlacesTest, TakingOverPlacesNeedsListsOfTheSameSize)
{
    CMachine_Krv other;
    ASSERT_TRUE(other.InitMachine(access_));
    other.m_Magazinplaetze[1]->m_nBelegt = 1;
    // The places are moved and not copied: the part is afterwards on machine_ and no longer on the
    // other machine.
    ASSERT_TRUE(machine_.TakeOverPlaces(other));
    EXPECT_TRUE(machine_.m_Magazinplaetze[1]->IsOccupied());
    EXPECT_FALSE(other.m_Magazinplaetze[1]->IsOccupied());

    CMachine_Krv small;
    // Shortens the shared records for the next machine only. machine_ has been built already and
    // keeps its five places.
    SetPlaces({1});
    ASSERT_TRUE(small.InitMachine(access_));
    EXPECT_FALSE(machine_.TakeOverPlaces(small));
}

TEST_F(MachineKrvPlacesTest, ReferencePositionOfPlaceMinusOneIsPlaceZeroWithXZero)
{
    CBgDaten part(8);
    CProfilDaten profile;
    profile.m_strName = "4711.01";
    profile.m_Kenndaten.m_dProfilLaenge = 100.0;
    part.m_Profil.SetProfil(&profile);
    CVektor r0, r;
    std::string message;
    ASSERT_TRUE(machine_.GetPlaceReferencePosition(r0, &part, 0, 0, access_->m_pMaschinenVariablen.get(), message));
    ASSERT_TRUE(machine_.GetPlaceReferencePosition(r, &part, -1, 0, access_->m_pMaschinenVariablen.get(), message));
    // Y is the same as for place 0, only X differs. Of the negative indexes only -1 has this
    // meaning; -2 is refused just like 5, the first index past the end.
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, r0.y);
    EXPECT_FALSE(machine_.GetPlaceReferencePosition(r, &part, -2, 0, access_->m_pMaschinenVariablen.get(), message));
    EXPECT_FALSE(machine_.GetPlaceReferencePosition(r, &part, 5, 0, access_->m_pMaschinenVariablen.get(), message));
}

namespace {

// A workflow result that plans one clamp position.
class PlannedClamp : public CPlaceWorkflowData {
public:
    // Takes any clamp index without a check, so that the test can plan clamps the machine does not
    // have.
    explicit PlannedClamp(int clamp) : clamp_(clamp) {}
    std::unique_ptr<CPlaceWorkflowData> ClonePlaceWorkflow() const override
    {
        return std::make_unique<PlannedClamp>(clamp_);
    }
    // Holds no links to entries or parts, so a copy has nothing to repoint.
    void RepointLinks(const EntryMap&, const BgMap&) override {}
    std::vector<std::pair<int, double>> GetPlannedClampPositions() const override { return {{clamp_, 500.0}}; }

private:
    int clamp_;
};

}  // namespace

TEST_F(MachineKrvPlacesTest, WithEveryPlaceOccupiedTheSearchFailsWhereThePlannedClampPositionsDo)
{
    // Place by stop 1 occupied: without a workflow, with a clamp outside
    // the machine's, with one inside.
    struct Case {
        const char* name;
        bool workflow;
        int clamp;
        bool readable;
    };
    const Case cases[] = {
        {"no workflow", false, 0, false},
        {"clamp below", true, -1, false},
        {"clamp above", true, 1000, false},
        {"clamp inside", true, 0, true},
    };
    CBgDaten part(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMachine_Krv machine;
        ASSERT_TRUE(machine.InitMachine(access_));
        // With a free place left, the search could succeed without needing the planned positions
        // of the others. Occupying every place leaves the readability of the plan as the only
        // difference between the cases.
        for (int i = 0; i < machine.m_Magazinplaetze.GetSize(); ++i)
            machine.m_Magazinplaetze[i]->m_nBelegt = 1;
        CMagazinplatz& stop = *machine.GetStopPlace(1);
        // The check below speaks of place 1 by its stop. This holds only while each place has a
        // stop of its own with the same number.
        ASSERT_EQ(stop.m_nAnschlagIndex, stop.m_nPlatzNr);
        stop.m_nBelegt = 1;
        if (c.workflow)
            stop.m_pWorkflowData = std::make_unique<PlannedClamp>(c.clamp);
        CClampPositionArray planned;
        EXPECT_EQ(machine.GetPlannedClampPositions(planned), c.readable);
        // Starts with an entry in it, to show that the list is emptied even when the search fails.
        std::vector<CMagazinePlaceIdent> free{CMagazinePlaceIdent(0, 2, 8)};
        // True with an empty list means that the search worked and found no free place. False
        // means that the planned positions could not be read, which callers must not take for
        // "nothing free".
        EXPECT_EQ(machine.FindFreePlacesForPart(free, &part, 0), c.readable);
        EXPECT_TRUE(free.empty());
    }
}

TEST_F(MachineKrvPlacesTest, StopProfilesAreCopiesOfThePlacesAtTheStopWithTheGivenOneOnItsPlace)
{
    // Places 1, 2 and 3 share a stop; place 3 holds a part, place 2 is empty.
    for (int i : {2, 3})
        machine_.m_Magazinplaetze[i]->m_nAnschlagIndex = machine_.m_Magazinplaetze[1]->m_nAnschlagIndex;
    auto bg = std::make_unique<CBgDaten>(8);
    bg->GetProfilDaten()->m_strName = "201078.00";
    auto section = std::make_unique<CTeilabschnitt>();
    section->WerteAusBgDaten(std::move(bg));
    machine_.m_Magazinplaetze[3]->m_pTeilabschnitt = std::move(section);
    machine_.m_Magazinplaetze[3]->m_nBelegt = 1;
    CProfilDaten given;
    given.m_strName = "101070.00";

    std::vector<std::unique_ptr<CProfilDaten>> list;
    // The list has one entry for each place at the stop, in place order: the given profile for
    // place 1, a null pointer for the empty place 2 and a copy of the part on place 3. Callers
    // must expect null entries.
    ASSERT_TRUE(machine_.CollectStopProfiles(list, CMagazinePlaceIdent(1, 2, 8), &given));
    ASSERT_EQ(list.size(), 3u);
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[0]->m_strName, "101070.00");
    EXPECT_NE(list[0].get(), &given);  // a copy: the caller keeps its own
    EXPECT_EQ(list[1], nullptr);
    ASSERT_NE(list[2], nullptr);
    EXPECT_EQ(list[2]->m_strName, "201078.00");

    // Without a given profile the empty place of the ident is an empty entry.
    list.clear();
    ASSERT_TRUE(machine_.CollectStopProfiles(list, CMagazinePlaceIdent(2, 2, 8), nullptr));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], nullptr);
    // A place alone at its stop gives a list of one.
    list.clear();
    ASSERT_TRUE(machine_.CollectStopProfiles(list, CMagazinePlaceIdent(0, 2, 8), &given));
    EXPECT_EQ(list.size(), 1u);

    // A list that is not empty, and an ident of no place (as the machine
    // hands out for an index outside its list), are refused.
    EXPECT_FALSE(machine_.CollectStopProfiles(list, CMagazinePlaceIdent(0, 2, 8), &given));
    list.clear();
    CMagazinePlaceIdent outside;
    ASSERT_TRUE(machine_.GetMagazinePlaceIdent(5, outside));
    // The ident has place -1. The list is empty here, so the ident alone is the reason for the
    // refusal, and the list must stay empty.
    EXPECT_FALSE(machine_.CollectStopProfiles(list, outside, &given));
    EXPECT_TRUE(list.empty());
}

TEST_F(MachineKrvTest, WorkingCopiesThroughTheRuntimeClassAreMachinesOfThisModel)
{
    // The returned pointer owns the object, and the cast below only borrows it, so made must
    // outlive every use of machine.
    std::unique_ptr<CObject> made = CMachine_Krv::GetThisClass()->CreateObject();
    auto* machine = dynamic_cast<CMachine_Krv*>(made.get());
    ASSERT_NE(machine, nullptr);
    // Initialised from the real machine's access object.
    EXPECT_EQ(machine->GetMachineKey(), 8);
    EXPECT_EQ(machine->m_Spanneinheiten.GetSize(), 4);
}

}  // namespace
