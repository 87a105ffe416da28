// Generation of "MPF0001" for one planned place: the program is written
// through every step (clamp moves, opening moves, probing, tool change, head
// swivel, the machining, the park swivel, the tail) and compared whole with
// a golden file whose key blocks were checked by hand.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "collision/tests/DrillingEntry.h"
#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/ErrorResult.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "machine/Anschlag.h"
#include "machine/MachineJobServices.h"
#include "machine/MachinePlcLink.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/WorkflowData.h"
#include "ncgen/tests/FakePlcLink.h"
#include "ncgen/tests/GenerationPlaceSupport.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

nctest::FakePlcLink g_plc(3);

using Part = nctest::PartOfWidth<1000>;

std::map<std::string, std::pair<int, int>> g_counts;

// The job's header list: the counts of the BGs in g_counts.
class FakeJobServices : public krv::MachineJobServices {
public:
    void ReadBgKopfdaten(const CWorkInfo&) override {}
    bool HasBgKopfdaten(const std::string& name) override { return g_counts.count(name) != 0; }
    bool IncrementBgCount(const std::string&) override { return false; }
    void StabFertigmeldungBearbeiten(const CWorkInfo&) override {}
    bool HasStab(const std::string&) override { return false; }
    bool GetBgCounts(const std::string& name, int& target, int& produced) override
    {
        auto it = g_counts.find(name);
        if (it == g_counts.end())
            return false;
        target = it->second.first;
        produced = it->second.second;
        return true;
    }
};

FakeJobServices g_jobServices;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Generation : public nctest::NcHostTest {
public:
    // Clamp 2 stands in a box that fills the machine: every move of the
    // spindle runs into it.
    void PutClampTwoInAMachineFillingBox()
    {
        auto contour = std::make_unique<CContourClamp>();
        CKollQuader box;
        box.QuaderTyp = kQuaderSpannbock;
        box.Ausdehnvektor = CVektor(20000.0, 20000.0, 20000.0);
        box.Offsetvektor = CVektor(0, 0, 0);
        box.EckpunkteBerechnen();
        box.MinMaxUngueltig();
        contour->m_Quader.push_back(box);
        machine_.m_Spanneinheiten.GetAt(2)->SetKontur(std::move(contour));
    }

    void SetUp() override
    {
        NcHostTest::SetUp();
        krv::SetMachinePlcLinkLookup([](int) -> CMachinePlcLink* { return &g_plc; });
        g_plc.swivelOffsetsValid = true;
        g_plc.connected = false;
        g_plc.reported = true;
        krv::SetMachineJobServices(&g_jobServices);
        g_counts.clear();
        manager_->m_MainKonfiguration.m_bBueroVersion = true;
        manager_->m_strHostProductName = "Quendra";
        manager_->m_HostFileVersion = {4, 2, 0, 7};
        SetVariables("");
        machineData_.m_VektorTischpositionen = {CVektor(0, 0, 0), CVektor(0, 120.0, 0)};
        machineData_.m_Spannbock_X_Versatz = 10.0;
        machineData_.m_OffsetSicherheitsebene = 20.0;
        machineData_.m_dAufspannung_1_MaxKoll_Z = 300.0;
        machineData_.m_GlobalerAufspannversatz_X = 1.5;
        machineData_.m_Freifahren_min_X_Position = 0.0;
        machineData_.m_Freifahren_max_X_Position = 5000.0;
        machineData_.m_Kabine_X_RechtsOffset = 100.0;
        machineData_.m_Kabine_X_LinksOffset = 50.0;
        machineData_.m_MinEinlegeAbstand = 200.0;
        for (int i = 0; i < machine_.m_Spanneinheiten.GetSize(); ++i) {
            machine_.m_Spanneinheiten.GetAt(i)->m_Verschiebposition_Min = 0.0;
            machine_.m_Spanneinheiten.GetAt(i)->m_Verschiebposition_Max = 5000.0;
        }
        unit_->m_Werkzeugplatz = Place(3);
        unit_->m_bWerkzeugGeladen = true;
        unit_->m_nNullpunktRegister = -1;

        auto place = nctest::PlaceWithPartAtStop<Part>(machine_, 4);
        place_ = place.get();
        auto data = std::make_unique<CWorkflowData>();
        data->m_bGueltig = 1;
        data->GetChannel(1)->AddElement(nctest::ClampElement(900.0, 0), nullptr, 0);
        CElementBasisEintrag_Krv machining;
        machining.m_nKanal = 3;
        machining.m_nAuftrag = 1;
        machining.m_nArbeitsgruppe = 0;
        // A drilling from the top face of a 100 x 80 section, 20 deep.
        CBasisEintrag& e = machining.m_BasisEintrag;
        e.SetSchwenkwinkel(30.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
        part_.Make(e, Drilling(450.0));
        e.SetEinheit(0);
        nctest::SetZeroPointInputs(e, 450.0);
        data->GetChannel(3)->AddElement(machining, nullptr, 0);
        place_->m_pWorkflowData = std::move(data);
        machine_.m_Magazinplaetze.Add(std::move(place));

        dir_ = std::filesystem::temp_directory_path() /
               ("krv-generate-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        program_.SetNcDirectory(dir_.string());
    }

    void TearDown() override
    {
        krv::SetMachinePlcLinkLookup(nullptr);
        krv::SetMachineJobServices(nullptr);
        std::filesystem::remove_all(dir_);
        NcHostTest::TearDown();
    }

    // The drilling at x of the part's machinings, with the tool at place 3.
    collisiontest::DrillingShape Drilling(double x)
    {
        collisiontest::DrillingShape shape;
        shape.x = x;
        shape.y = 10.0;
        shape.z0 = 60.0;
        shape.z1 = 80.0;
        shape.tool = Place(3);
        return shape;
    }

    // The machine variables of the example, without the one named.
    void SetVariables(const std::string& without)
    {
        auto variables = std::make_unique<CStoerkonturVariableArray>();
        const std::pair<const char*, double> all[] = {
            {"SpannbockNullpunkt_Z", 50.0},    {"SpannbockNullpunkt_Y", 0.0},  {"Max_Z_Pos_Nierderhalter", 500.0},
            {"X_Offset_Messanschlag", 0.0},    {"Y_Offset_Messanschlag", 0.0}, {"Z_Offset_Messanschlag", 0.0},
            {"OffsetFestanschlagAnfang", 5.0}, {"Spindelversatz_X", 0.0},      {"Spindelversatz_Y", 0.0},
            {"Spindelversatz_Z", 0.0},         {"Schwenkversatz_X", 0.0},      {"Schwenkversatz_Y", 0.0},
            {"Schwenkversatz_Z", 0.0}};
        for (const auto& [name, value] : all)
            if (without != name)
                variables->Add(name, value);
        access_->m_pMaschinenVariablen = std::move(variables);
    }

    // A further occupied place at x holding a copy of the first place's plan.
    CMagazinplatz* AddPlace(double x, int registerIndex)
    {
        auto place = std::make_unique<CMagazinplatz>();
        CMagazinplatz* p = place.get();
        p->m_nPlatzNr = machine_.m_Magazinplaetze.GetSize();
        // This machine builds one stop per place.
        p->m_nAnschlagIndex = machine_.m_Anschlaege.Add(std::make_unique<CAnschlag>());
        p->m_nBelegt = 1;
        p->m_Position = CVektor(x, 0.0, 0.0);
        p->m_pTeilabschnitt = std::make_unique<Part>();
        p->m_Nullpunkte[0] = {true, registerIndex};
        machine_.m_Magazinplaetze.Add(std::move(place));
        return p;
    }

    std::size_t MessageBoxes() const { return window_.CountOf(krv::kMessageBoxRequest); }

    // The program with its date line (N4) taken out.
    std::string Written() const
    {
        std::string s = ReadFile(dir_ / "MPF0001");
        std::size_t a = s.find("N4 {");
        if (a != std::string::npos)
            s.replace(a, s.find('\n', a) - a, "N4 { date }\t\r");
        return s;
    }

    collisiontest::DrillingPart part_;
    CMagazinplatz* place_ = nullptr;
    CNcProgram_Krv program_;
    std::filesystem::path dir_;
};

std::filesystem::path Golden(const char* name)
{
    return std::filesystem::path(KRV_SOURCE_DIR) / "ncgen/tests/golden" / name;
}

}  // namespace

TEST_F(Generation, WritesTheMainProgramOfOnePlace)
{
    ASSERT_TRUE(program_.Generate(&machine_, false)) << program_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    EXPECT_TRUE(program_.IsWritten());
    EXPECT_TRUE(program_.IsFinished());
    const std::string written = Written();
    if (std::getenv("KRV_UPDATE_GOLDEN"))
        std::ofstream(Golden("MPF0001_generated"), std::ios::binary) << written;
    EXPECT_EQ(written, ReadFile(Golden("MPF0001_generated")));
}

TEST_F(Generation, RefusesAnNcDirectoryThatIsEmptyOrTheRoot)
{
    for (const char* dir : {"", "/", "//"}) {
        program_.SetNcDirectory(dir);
        EXPECT_FALSE(program_.Generate(&machine_, false)) << dir;
        EXPECT_EQ(program_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrFileAccess) << dir;
        EXPECT_FALSE(program_.IsWritten());
    }
}

TEST_F(Generation, CheckOnlyWritesNothingButSetsTheFlags)
{
    ASSERT_TRUE(program_.Generate(&machine_, true));
    EXPECT_TRUE(program_.IsWritten());
    EXPECT_TRUE(program_.IsFinished());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "MPF0001"));
}

TEST_F(Generation, StopsBeforeWritingWhenAPreconditionFails)
{
    // Each case breaks one thing; none may leave a program behind, and a
    // previous program stays as it was.
    struct Case {
        const char* what;
        std::function<void(Generation&)> breakIt;
        int error;        // the number in the program's record: never 0
        bool messageBox;  // the failure is a message box that the caller shows
    };
    const Case cases[] = {
        {"swivel offsets not valid", [](Generation&) { g_plc.swivelOffsetsValid = false; },
         krv::kErrGenerateSwivelOffset, true},
        // Linked to the PLC, which has not said yet where the clamps stand.
        {"clamp positions not reported",
         [](Generation& t) {
             t.manager_->m_MainKonfiguration.m_bBueroVersion = false;
             g_plc.connected = true;
             g_plc.reported = false;
         },
         krv::kErrNoClampReport, false},
        {"part count reached",
         [](Generation&) {
             g_counts["BG000001.001"] = {4, 4};
         },
         krv::kErrGeneratePartCounts, false},
        {"measuring stop variable missing", [](Generation& t) { t.SetVariables("Y_Offset_Messanschlag"); },
         krv::kErrMachineVariableMissing, false},
        {"clamp zero Z missing", [](Generation& t) { t.SetVariables("SpannbockNullpunkt_Z"); },
         krv::kErrMachineVariableMissing, false},
        {"zero-point register used twice", [](Generation& t) { t.AddPlace(1600.0, 4); }, krv::kErrGenerateWorkGroup,
         true},
        {"nine places",
         [](Generation& t) {
             for (int i = 0; i < 8; ++i)
                 t.AddPlace(1500.0 + 10 * i, 10 + i);
         },
         krv::kErrMachineVariableMissing, false},
        {"no workflow data", [](Generation& t) { t.place_->m_pWorkflowData.reset(); }, krv::kErrGenerateNothingPlanned,
         false},
        {"unit without tool", [](Generation& t) { t.unit_->m_bWerkzeugGeladen = false; },
         krv::kErrMachineVariableMissing, false},
        {"machining without spindle contour",
         [](Generation& t) {
             auto* data = dynamic_cast<CWorkflowData*>(t.place_->m_pWorkflowData.get());
             CElementBasisEintrag* e = nullptr;
             data->GetChannel(3)->GetElement(0, 0)->GetElementBasisEintrag(e);
             e->m_BasisEintrag.SetSpindelkontur(nullptr);
         },
         16002, false},
        {"clamp plan outside the clamps",
         [](Generation& t) {
             auto* data = dynamic_cast<CWorkflowData*>(t.place_->m_pWorkflowData.get());
             CElementSpanneinheit* e = nullptr;
             data->GetChannel(1)->GetElement(0, 0)->GetElementSpanneinheit(e);
             e->m_Daten[0].m_nIndex = 7;
         },
         krv::kErrGenerateWorkGroup, false},
    };
    for (const Case& c : cases) {
        // A fresh machine, manager and folder for every case.
        TearDown();
        machine_.Clear();
        SetUp();
        std::ofstream(dir_ / "MPF0001", std::ios::binary) << "previous";
        c.breakIt(*this);
        window_.Clear();
        CNcProgram_Krv program;
        program.SetNcDirectory(dir_.string());
        const krv::Outcome failure = program.Generate(&machine_, false);
        EXPECT_FALSE(failure) << c.what;
        EXPECT_EQ(program.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, c.error) << c.what;
        // The failure travels to the caller, which tells it in its words or
        // shows its box: neither an error record nor a box is posted from
        // inside.
        EXPECT_EQ(MessageBoxes(), 0u) << c.what;
        EXPECT_EQ(failure.number(), c.error) << c.what;
        EXPECT_EQ(failure.told(), c.messageBox ? krv::Outcome::Told::AsBox : krv::Outcome::Told::ByCaller) << c.what;
        EXPECT_EQ(window_.CountOf(kFehlerMeldungMessage), 0u) << c.what;
        krv::Report(failure);
        EXPECT_EQ(MessageBoxes(), c.messageBox ? 1u : 0u) << c.what;
        EXPECT_EQ(window_.CountOf(kFehlerMeldungMessage), 0u) << c.what;
        EXPECT_EQ(ReadFile(dir_ / "MPF0001"), "previous") << c.what;
        EXPECT_FALSE(program.IsWritten()) << c.what;
    }
}

TEST_F(Generation, EachFailureReachesTheCallerWithItsNumberAndWords)
{
    // What the module's boundary receives from generation and posts once:
    // the number, and the box's or the record's words.
    struct Case {
        const char* what;
        std::function<krv::Outcome(Generation&)> fail;
        int number;
        krv::Outcome::Told told;
        std::string boxText;  // the box's words; empty for a record
        unsigned boxStyle;
    };
    const auto generate = [](Generation& t) {
        CNcProgram_Krv program;
        program.SetNcDirectory(t.dir_.string());
        krv::Outcome failure = program.Generate(&t.machine_, false);
        EXPECT_FALSE(failure);
        return failure;
    };
    const Case cases[] = {
        {"swivel offsets not valid",
         [&](Generation& t) {
             g_plc.swivelOffsetsValid = false;
             return generate(t);
         },
         krv::kErrGenerateSwivelOffset, krv::Outcome::Told::AsBox, "Schwenkversatz ungueltig", krv::kMbIconExclamation},
        {"zero-point register used twice",
         [&](Generation& t) {
             t.AddPlace(1600.0, 4);
             return generate(t);
         },
         krv::kErrGenerateWorkGroup, krv::Outcome::Told::AsBox, "Nullpunktindex doppelt verwendet",
         krv::kMbIconExclamation},
        {"tool change to a tool place that is not valid",
         [](Generation& t) {
             CNcProgram_Krv program;
             CWorkGroup output;
             return program.AddToolChange(&t.machine_, output, CToolPlace());
         },
         krv::kErrToolNotInStock, krv::Outcome::Told::AsBox, "Werkzeugplatz ungueltig", 0u},
        {"a collision",
         [&](Generation& t) {
             t.PutClampTwoInAMachineFillingBox();
             return generate(t);
         },
         krv::kErrCollision, krv::Outcome::Told::AsRecord, "", 0u},
        {"the program cannot be written",
         [](Generation& t) {
             // A folder where the program's file should be.
             std::filesystem::create_directories(t.dir_ / "MPF0001" / "inside");
             CNcProgram_Krv program;
             program.SetNcDirectory(t.dir_.string());
             krv::Outcome failure = program.Generate(&t.machine_, false);
             EXPECT_FALSE(failure);
             return failure;
         },
         krv::kErrFileAccess, krv::Outcome::Told::ByCaller, "", 0u},
    };
    for (const Case& c : cases) {
        TearDown();
        machine_.Clear();
        SetUp();
        manager_->m_StringTable = {{35081, "Schwenkversatz ungueltig"}, {204, "Werkzeugplatz ungueltig"}};
        const krv::Outcome failure = c.fail(*this);
        window_.Clear();
        ASSERT_FALSE(failure.ok()) << c.what;
        EXPECT_EQ(failure.number(), c.number) << c.what;
        EXPECT_EQ(failure.told(), c.told) << c.what;
        krv::Report(failure);
        const std::vector<krv::RecordingHostWindow::Message> posted = window_.Messages();
        if (c.told == krv::Outcome::Told::ByCaller) {
            // The caller's own message tells it from the record, which names
            // the file.
            EXPECT_TRUE(posted.empty()) << c.what;
            EXPECT_NE(failure.error().m_strText1.find("MPF0001"), std::string::npos) << c.what;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.what;
        if (c.told == krv::Outcome::Told::AsBox) {
            EXPECT_EQ(posted[0].msg, krv::kMessageBoxRequest) << c.what;
            EXPECT_EQ(posted[0].Text(), c.boxText) << c.what;
            EXPECT_EQ(posted[0].wParam, c.boxStyle) << c.what;
        } else {
            EXPECT_EQ(PostedErrors(), std::to_string(c.number) + "/" + std::to_string(failure.error().m_nGruppe) + "\n")
                << c.what;
            // The record names the entry the collision is at.
            EXPECT_NE(failure.error().m_strText2.find("entry "), std::string::npos) << c.what;
        }
    }
}

TEST_F(Generation, MissingMeasuringStopVariableIsNamed)
{
    SetVariables("Z_Offset_Messanschlag");
    manager_->m_StringTable = {{34547, "Variable %1 fehlt"}};
    EXPECT_FALSE(program_.Generate(&machine_, false));
    EXPECT_NE(program_.m_FehlerInfo.m_FehlerDaten.m_strText1.find("Z_Offset_Messanschlag"), std::string::npos)
        << program_.m_FehlerInfo.m_FehlerDaten.m_strText1;
}

TEST_F(Generation, AMotionErrorOfAnEntryStopsGenerationWithThatError)
{
    // The planned entry gives its X twice: the moves cannot be written, so
    // no program is written and the program's error is the entry's.
    std::ofstream(dir_ / "MPF0001") << "previous";
    auto* data = dynamic_cast<CWorkflowData*>(place_->m_pWorkflowData.get());
    ASSERT_NE(data, nullptr);
    CElementBasisEintrag* entry = nullptr;
    ASSERT_TRUE(data->GetChannel(3)->GetWorkGroup(0)->GetAt(0)->GetElementBasisEintrag(entry));
    CParameterArray& table = entry->m_BasisEintrag.Tabelle(4);
    table.insert(table.begin() + 1, table.front());
    EXPECT_FALSE(program_.Generate(&machine_, false));
    EXPECT_EQ(program_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 15003);
    EXPECT_EQ(program_.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 71);
    EXPECT_EQ(ReadFile(dir_ / "MPF0001"), "previous");
}

TEST_F(Generation, PartCountsOfPlacesWithTheSamePart)
{
    AddPlace(1600.0, 5);
    CNcProgram_Krv program;
    g_counts["BG000001.001"] = {5, 4};  // 4 made + 2 on the machine > 5
    EXPECT_FALSE(program.CheckPartCounts(&machine_));
    g_counts["BG000001.001"] = {6, 4};
    EXPECT_TRUE(program.CheckPartCounts(&machine_));
}

TEST_F(Generation, ACollisionIsNeverWrittenAsGood)
{
    PutClampTwoInAMachineFillingBox();
    for (bool checkOnly : {false, true}) {
        // On an office installation, too.
        std::ofstream(dir_ / "MPF0001", std::ios::binary) << "previous";
        window_.Clear();
        CNcProgram_Krv program;
        program.SetNcDirectory(dir_.string());
        const krv::Outcome failure = program.Generate(&machine_, checkOnly);
        EXPECT_FALSE(failure) << checkOnly;
        EXPECT_EQ(program.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 40001) << checkOnly;
        EXPECT_FALSE(program.IsWritten());
        EXPECT_EQ(ReadFile(dir_ / "MPF0001"), "previous");
        // The collision's record is carried to the caller, which posts it.
        EXPECT_EQ(PostedErrors(), "");
        EXPECT_EQ(failure.told(), krv::Outcome::Told::AsRecord);
        krv::Report(failure);
        EXPECT_EQ(PostedErrors(), "40001/84\n");
    }
}

TEST_F(Generation, ChainedEntriesOfThePlanAreOrderedOnTheCopies)
{
    // The plan's entries name their predecessor as the part's entry they
    // were copied from; generation works on copies of the plan, whose links
    // must lead to the copies of the same ID.
    auto* data = dynamic_cast<CWorkflowData*>(place_->m_pWorkflowData.get());
    ASSERT_NE(data, nullptr);
    CWorkGroup* group = data->GetChannel(3)->GetWorkGroup(0);
    CElementBasisEintrag* first = nullptr;
    ASSERT_TRUE(group->GetAt(0)->GetElementBasisEintrag(first));
    first->m_BasisEintrag.SetID("M01");
    CBasisEintrag original = first->m_BasisEintrag;  // the part's entry the plan was made from
    CElementBasisEintrag_Krv second;
    second.m_nKanal = 3;
    second.m_nAuftrag = 1;
    second.m_BasisEintrag = first->m_BasisEintrag;
    part_.Make(second.m_BasisEintrag, Drilling(600.0));
    second.m_BasisEintrag.SetID("M02");
    second.m_BasisEintrag.m_pVorgaenger = &original;
    data->GetChannel(3)->AddElement(second, nullptr, 0);
    ASSERT_TRUE(program_.Generate(&machine_, false)) << program_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    std::vector<std::string> order;
    const CWorkGroup* machined = program_.GetWorkGroup(3, 0);
    ASSERT_NE(machined, nullptr);
    for (int i = 0; i < machined->GetSize(); ++i) {
        CElementBasisEintrag* e = nullptr;
        if (machined->GetAt(i)->GetElementBasisEintrag(e) && e != nullptr)
            order.push_back(e->m_BasisEintrag.GetID());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"M01", "M02"}));
    // The entries of the run's steps are let go with the run.
    EXPECT_TRUE(program_.PlacedEntries().empty());
}

TEST_F(Generation, AnEntryWithoutSwivelAnglesGetsTheAnglesOfItsToolDirection)
{
    // The drilling straight down on an A head whose tool sits turned by 30
    // degrees about X: the head must turn to A = 330 (written as -30, the
    // controller's "D0 A=30.00"). With the A axis limited to 0..90 no angle
    // reaches the direction, and the swivel is refused with 3069.
    struct Case {
        double aMax;
        bool found;
    };
    for (const Case c : {Case{359.999, true}, Case{90.0, false}}) {
        TearDown();
        machine_.Clear();
        SetUp();
        CStoerkonturDatei box;
        box.m_bGelesen = true;
        box.m_nSpindelTyp = 4;
        box.m_dWzDrehungA = 30.0;
        box.m_dWzDrehungB = 0.0;
        box.m_dWzDrehungC = 0.0;
        access_->m_StoerkonturDateien = {box};
        unit_->GetKontur()->m_nMaschinenTyp = 8;
        unit_->GetKontur()->m_nEinheit = 0;
        machineData_.m_AxisBoundariesArray[0].m_A_Min_Pos = 0.0;
        machineData_.m_AxisBoundariesArray[0].m_A_Max_Pos = c.aMax;
        // The tool stock of the unit: number 0 (a tool place's stock number
        // names its unit), holding the drill of place 3.
        CToolData drill;
        ASSERT_TRUE(machine_.GetToolData(Place(3), drill));
        auto stock = std::make_unique<CToolStock>();
        stock->Init(8, 0, 30, 0);
        drill.m_ToolPlace.m_nStockNr = 0;
        stock->SetAllToolData({drill});
        machine_.GetToolStockManager()->m_StockList.push_back(std::move(stock));
        proxy_ = std::make_unique<CSaveMachine>(&machine_);  // its tool snapshot with the new stock
        access_->m_pSaveMachine = proxy_.get();
        auto* data = dynamic_cast<CWorkflowData*>(place_->m_pWorkflowData.get());
        CElementBasisEintrag* machining = nullptr;
        ASSERT_TRUE(data->GetChannel(3)->GetElement(0, 0)->GetElementBasisEintrag(machining));
        CBasisEintrag& e = machining->m_BasisEintrag;
        // The entry's spindle contour is made for the angles the head takes
        // (a contour of a real unit follows the angles; this one cannot).
        e.SetSchwenkwinkel(330.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
        collisiontest::DrillingShape shape = Drilling(450.0);
        shape.tool.m_nStockNr = 0;
        part_.Make(e, shape);
        e.SetSchwenkwinkel(CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);

        CNcProgram_Krv program;
        program.SetNcDirectory(dir_.string());
        const bool generated = program.Generate(&machine_, false).ok();
        const CFehlerDaten& error = program.m_FehlerInfo.m_FehlerDaten;
        if (c.found) {
            ASSERT_TRUE(generated) << error.m_nFehlerNr << " " << error.m_strText2;
            const std::string written = Written();
            EXPECT_NE(written.find(" D0 A=30.00\t\r\n"), std::string::npos) << written;
        } else {
            EXPECT_FALSE(generated);
            EXPECT_EQ(error.m_nFehlerNr, 3069);
            EXPECT_EQ(error.m_nGruppe, 84);
            EXPECT_FALSE(std::filesystem::exists(dir_ / "MPF0001"));
        }
    }
}

TEST_F(Generation, EachEntryIsFramedInTheZeroPointOfThePartEndItsXIsMeasuredFrom)
{
    // The part is probed at its start into R664 and at its end into R665.
    place_->m_bSeite1 = place_->m_bSeite2 = true;
    place_->m_nSeite1Nr = 4;
    place_->m_nSeite2Nr = 5;
    place_->m_Nullpunkte[1] = {true, 5};
    auto stop = std::make_unique<CMagazinplatz>();
    stop->m_nPlatzNr = 0;
    stop->m_nBelegt = 1;
    stop->m_bSeite1 = stop->m_bSeite2 = true;
    stop->m_nSeite1Nr = 4;
    stop->m_nSeite2Nr = 5;
    machine_.m_Magazinplaetze2.Add(std::move(stop));
    unit_->m_bWerkzeugSeite = true;

    // The fixture's drilling at X 450 on side 1 is measured from the start;
    // one at X 650 on side 2 from the start too, one at X 800 on side 1 from
    // the part's end.
    auto* data = dynamic_cast<CWorkflowData*>(place_->m_pWorkflowData.get());
    ASSERT_NE(data, nullptr);
    CElementBasisEintrag* first = nullptr;
    ASSERT_TRUE(data->GetChannel(3)->GetWorkGroup(0)->GetAt(0)->GetElementBasisEintrag(first));
    first->m_BasisEintrag.m_nEinheitenseite = 1;
    struct Entry {
        double x;
        int side, clampingSide;
    };
    for (const Entry& e : {Entry{650.0, 2, 1}, Entry{800.0, 1, 2}}) {
        CElementBasisEintrag_Krv element;
        element.m_nKanal = 3;
        element.m_nAuftrag = 1;
        element.m_BasisEintrag = first->m_BasisEintrag;
        part_.Make(element.m_BasisEintrag, Drilling(e.x));
        element.m_BasisEintrag.SetBearbeitungsseite(e.side);
        if (e.side == 2)
            element.m_BasisEintrag.m_Richtung = CVektor(0, 1, 0);
        element.m_BasisEintrag.m_nEinheitenseite = e.clampingSide;
        element.m_BasisEintrag.Tabelle(4)[0].m_dWert = e.x;
        data->GetChannel(3)->AddElement(element, nullptr, 0);
    }
    ASSERT_TRUE(program_.Generate(&machine_, false)) << program_.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    const std::string text = Written();

    // Both ends are probed, and the drillings measured from the start run in
    // the frame of the start whatever side they machine; the one measured
    // from the end has its end's frame, although it is the first entry and
    // follows the head swivel, which moves without a zero point.
    EXPECT_NE(text.find("R534=664"), std::string::npos) << text;
    EXPECT_NE(text.find("R534=665"), std::string::npos) << text;
    struct Framed {
        const char* x;
        int reg;
    };
    for (const Framed& f : {Framed{"450", 664}, Framed{"650", 664}, Framed{"800", 665}}) {
        const std::size_t drilling = text.find(std::string("G01 X") + f.x + ".000");
        ASSERT_NE(drilling, std::string::npos) << f.x << "\n" << text;
        const std::size_t g59 = text.rfind("G59 X=R392+R", drilling);
        ASSERT_NE(g59, std::string::npos) << f.x << "\n" << text;
        EXPECT_EQ(std::atoi(text.c_str() + g59 + 12), f.reg) << f.x << "\n" << text;
    }
}

// The clamp moves start from where the machine's clamps stand, on a machine
// installation without a PLC link as on an office installation: only the
// planned clamp moves (clamp 2 to 900), fetched where it stands, and a clamp
// already at its planned place is not moved at all.
TEST_F(Generation, ClampMovesStartFromWhereTheClampsStand)
{
    struct Case {
        const char* what;
        bool office;
        std::vector<double> standing;
        const char* moves;  // the clamp blocks of the program
    } cases[] = {
        {"office installation", true, {500.0, 1000.0, 1500.0}, "G53 G0 D0 X=1012.500|R521=2|R520=912.500|"},
        {"no PLC link", false, {500.0, 1000.0, 1500.0}, "G53 G0 D0 X=1012.500|R521=2|R520=912.500|"},
        {"no PLC link, clamps elsewhere", false, {300.0, 1200.0, 2500.0}, "G53 G0 D0 X=1212.500|R521=2|R520=912.500|"},
        {"already in place", false, {500.0, 900.4, 1500.0}, ""},
    };
    for (const Case& c : cases) {
        TearDown();
        machine_.Clear();
        SetUp();
        manager_->m_MainKonfiguration.m_bBueroVersion = c.office;
        for (int i = 0; i < 3; ++i)
            machine_.m_Spanneinheiten.GetAt(i)->m_dSpannposition = c.standing[static_cast<std::size_t>(i)];
        CNcProgram_Krv program;
        program.SetNcDirectory(dir_.string());
        ASSERT_TRUE(program.Generate(&machine_, false))
            << c.what << ": error " << program.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
        std::istringstream in(ReadFile(dir_ / "MPF0001"));
        std::string line, moves;
        while (std::getline(in, line))
            for (const char* block : {"G53 G0 D0 X=", "R521=", "R520="})
                if (const std::size_t at = line.find(block); at != std::string::npos)
                    moves += line.substr(at, line.find('\t') - at) + "|";
        EXPECT_EQ(moves, c.moves) << c.what;
        EXPECT_EQ(program.GetStartSpannpositionen().Werte(), c.standing) << c.what;
    }
}
