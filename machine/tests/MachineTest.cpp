// The generic machine model: deep copies, place queries, finished parts, the
// clamp checks against the machine data and the tool stock forwards.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/Machine.h"
#include "machine/MachinePointer.h"
#include "machine/MagazinePlaceMainData.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/tests/MachineTestSupport.h"

namespace {

using machinetest::ChainContour;
using machinetest::FakeContent;

// The real machine: counts the reports it gets through its proxy.
class ReportingMachine : public CMachine {
public:
    // Only stores the name and forwards nothing, so the vectors keep the exact order and number of
    // the calls, with a repeated name counted twice.
    bool ReportPartFinished(const std::string& name) override
    {
        parts.push_back(name);
        return true;
    }
    bool ReportBarFinished(const std::string& name) override
    {
        bars.push_back(name);
        return true;
    }
    std::vector<std::string> parts;
    std::vector<std::string> bars;
};

// The list takes ownership of the new place. The pointer handed back lets a test set further
// fields, and it must not be used once the list has dropped the place.
CMagazinplatz* AddPlace(CMagazinplatzList& list, double x, int stopType = 0, bool occupied = false)
{
    auto place = std::make_unique<CMagazinplatz>();
    place->m_Position = CVektor(x, 0, 0);
    place->m_nAnschlagTyp = stopType;
    place->m_nBelegt = occupied ? 1 : 0;
    // Has to be fetched before the move, because the unique_ptr is null afterwards.
    CMagazinplatz* raw = place.get();
    list.Add(std::move(place));
    return raw;
}

// Ownership goes to the machine's clamp list. The clamp starts active through m_bZustand1, since
// an inactive one would be ignored in the neighbour check and those tests would prove nothing.
CSpanneinheit* AddClamp(CMachine& m, double pos, double min, double max, double collision = 100.0)
{
    auto clamp = std::make_unique<CSpanneinheit>();
    clamp->m_dSpannposition = pos;
    clamp->m_Verschiebposition_Min = min;
    clamp->m_Verschiebposition_Max = max;
    clamp->m_X_Kollision = collision;
    clamp->m_bZustand1 = true;
    CSpanneinheit* raw = clamp.get();
    m.m_Spanneinheiten.Add(std::move(clamp));
    return raw;
}

// Ties the host fixture's machine data, box file and job services to a machine with key 8, the
// type of the installed access object. A test can therefore change machineData_ and see the effect
// in the answers of machine_.
class MachineTest : public machinetest::MachineHostTest {
protected:
    void SetUp() override
    {
        // The base part runs first because it installs the manager through which machine data is
        // found.
        MachineHostTest::SetUp();
        machine_.SetMachineKey(8);
    }
    CMachine machine_;
};

// Uses a plain TEST without the host fixture, so no manager, machine data, units or stocks exist.
// The values here are what a derived machine inherits for a method it doesn't override.
TEST(MachineBaseTest, NeutralAnswersOfTheBase)
{
    CMachine m;
    double v = 0.0;
    // The out value is written although the answer is false: v starts at 0.0 and ends at 999999.0.
    EXPECT_FALSE(m.GetMaxValue(v, 0));
    EXPECT_DOUBLE_EQ(v, 999999.0);
    EXPECT_TRUE(m.GetUnitValue(v, 1, 42.5, 2));
    EXPECT_DOUBLE_EQ(v, 42.5);
    // Starts with a text so that the emptiness check proves the method clears it.
    std::string text = "old";
    EXPECT_TRUE(m.GetMachineText(0, text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(m.GetMachineSwitch(0));
    EXPECT_TRUE(m.HookG());
    EXPECT_TRUE(m.HookJ());
    EXPECT_FALSE(m.HookK());
    EXPECT_TRUE(m.GetMachineOption());
    EXPECT_TRUE(m.AdjustBasisEintrag(nullptr));
    // Set beforehand because ClearAllMagazinePlaces answers false here and yet has to drop the
    // flag. Without this line the last flag check would pass on a method that does nothing.
    m.SetMachineFlag(true);
    EXPECT_TRUE(m.GetMachineFlag());
    EXPECT_FALSE(m.ClearAllMagazinePlaces());
    EXPECT_FALSE(m.GetMachineFlag());
    EXPECT_EQ(m.FindPlaceByStatus(4), -1);
    // The 0 is the number of places in the empty list, not an error value.
    EXPECT_EQ(m.ChangePlaceStatus(4, 5), 0);
    EXPECT_EQ(m.m_bFlags, (std::array<bool, 5>{false, false, false, true, true}));
    // Without machine data.
    EXPECT_EQ(m.CheckNullpunktverschiebung(0, 100, 0, 1000), 0);
    // The 3 stands apart from 0, 1 and 2, the results when machine data is present. With data,
    // even an unknown clamp index answers 0.
    EXPECT_EQ(m.CheckClampNeighbours(0, 100), 3);
    EXPECT_FALSE(m.GetBearbeitungslaenge(v));
    EXPECT_DOUBLE_EQ(m.GetAufspannversatz(-1), 0.0);
    // Without managements, tool stock manager or units.
    EXPECT_FALSE(m.GetMagazineValue(v));
    EXPECT_FALSE(m.GetMagazineFlag());
    EXPECT_FALSE(m.SetMagazineFlag(true));
    CToolData tool;
    EXPECT_FALSE(m.GetToolData(CToolPlace(1, 0, 8, 0, 1), tool));
    EXPECT_FALSE(m.AddTool(tool));
    EXPECT_TRUE(m.GetToolStockText(0).empty());
    EXPECT_EQ(m.GetUnitByIndex(0), nullptr);
    EXPECT_EQ(m.GetSpindleType(0), 0);
}

TEST(MachineBaseTest, ChangePlaceStatusAnswersThePlaceCount)
{
    CMachine m;
    // The statuses 4, 1, 4 make two matches among three places, so that the number of changes and
    // the number of places can't be confused.
    AddPlace(m.m_Magazinplaetze, 0)->m_nStatus = 4;
    AddPlace(m.m_Magazinplaetze, 0)->m_nStatus = 1;
    AddPlace(m.m_Magazinplaetze, 0)->m_nStatus = 4;
    EXPECT_EQ(m.FindPlaceByStatus(4), 0);
    // The answer is the size of the list, 3, although just two places go from 4 to 5. A caller
    // can't read from it how many were changed.
    EXPECT_EQ(m.ChangePlaceStatus(4, 5), 3);
    // No 4 is left, so the change doesn't stop at the first match.
    EXPECT_EQ(m.FindPlaceByStatus(4), -1);
    EXPECT_EQ(m.FindPlaceByStatus(5), 0);
    EXPECT_EQ(m.m_Magazinplaetze[2]->m_nStatus, 5);
}

// Fills a source machine with values that differ from the defaults, copies it in two ways and
// compares. A member forgotten in either copy path shows up as a default value, a null pointer or
// a shared address.
TEST(MachineBaseTest, CopiesAreDeepAndKeepRuntimeClasses)
{
    CMachine source;
    source.SetMachineKey(8);
    // The inverse of the default flags {false, false, false, true, true}, so a copy that skips
    // them fails.
    source.m_bFlags = {true, true, true, false, false};
    source.m_bFlags2 = {true, false};
    source.SetMachineFlag(true);
    source.SetReferenceVector(CVektor(1, 2, 3));
    auto unit = std::make_unique<CBearbeitungseinheit>(8);
    // The unit holds its contour through a base class pointer. The copy has to recreate the
    // derived class, which the dynamic_cast in the loop checks.
    unit->SetKontur(std::make_unique<ChainContour>());
    source.m_Bearbeitungseinheiten.Add(std::move(unit));
    CSpanneinheit* clamp = AddClamp(source, 700, 0, 2000);
    clamp->SetKontur(std::make_unique<CContourClamp>());
    source.m_Anschlaege.Add(std::make_unique<CAnschlag>());
    source.m_Anschlaege[0]->m_nAnschlagTyp = 3;
    source.SetToolStockManager(std::make_unique<CToolStockManager>());
    source.m_pMagazinVerwaltung1 = std::make_unique<CMagazinVerwaltung>();
    source.m_pMagazinVerwaltung1->m_dWert = 2.5;
    // Goes into the management's own list, which is separate from the machine's two place lists
    // and has to be copied with the management.
    AddPlace(source.m_pMagazinVerwaltung1->m_Plaetze, 10, 0, true);
    CMagazinplatz* place = AddPlace(source.m_Magazinplaetze, 100, 0, true);
    place->m_pTeilabschnitt = std::make_unique<FakeContent>("BG1", 600);
    AddPlace(source.m_Magazinplaetze2, 100);

    for (bool working : {false, true}) {
        SCOPED_TRACE(working ? "working copy" : "full copy");
        // Lives until the end of the loop pass, because the checks go on using the pointer that
        // SetCopy answers.
        CMachinePointer holder;
        CMachine plain;
        CMachine* copy = &plain;
        if (working)
            copy = holder.SetCopy(source);
        else
            plain.Copy(source);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetMachineKey(), 8);
        EXPECT_EQ(copy->m_bFlags, source.m_bFlags);
        EXPECT_EQ(copy->m_bFlags2, source.m_bFlags2);
        EXPECT_FALSE(copy->GetMachineFlag());  // the busy flag is not copied
        EXPECT_EQ(copy->GetReferenceVector(), CVektor(1, 2, 3));
        ASSERT_EQ(copy->m_Bearbeitungseinheiten.GetSize(), 1);
        // The addresses have to differ, as both machines own their units. A shared unit would be
        // destroyed twice.
        EXPECT_NE(copy->m_Bearbeitungseinheiten[0], source.m_Bearbeitungseinheiten[0]);
        EXPECT_NE(dynamic_cast<ChainContour*>(copy->m_Bearbeitungseinheiten[0]->GetKontur()), nullptr);
        ASSERT_EQ(copy->m_Spanneinheiten.GetSize(), 1);
        EXPECT_DOUBLE_EQ(copy->m_Spanneinheiten[0]->m_dSpannposition, 700);
        ASSERT_NE(copy->m_Spanneinheiten[0]->GetKontur(), nullptr);
        EXPECT_NE(copy->m_Spanneinheiten[0]->GetKontur(), clamp->GetKontur());
        EXPECT_EQ(copy->m_Anschlaege[0]->m_nAnschlagTyp, 3);
        ASSERT_NE(copy->GetToolStockManager(), nullptr);
        EXPECT_NE(copy->GetToolStockManager(), source.GetToolStockManager());
        ASSERT_NE(copy->m_pMagazinVerwaltung1, nullptr);
        EXPECT_DOUBLE_EQ(copy->m_pMagazinVerwaltung1->m_dWert, 2.5);
        EXPECT_EQ(copy->m_pMagazinVerwaltung1->m_Plaetze.GetSize(), 1);
        // The source has no second management, and the copy must not make one up.
        EXPECT_EQ(copy->m_pMagazinVerwaltung2, nullptr);
        ASSERT_EQ(copy->m_Magazinplaetze.GetSize(), 1);
        EXPECT_NE(copy->m_Magazinplaetze[0], place);
        ASSERT_NE(copy->m_Magazinplaetze[0]->m_pTeilabschnitt, nullptr);
        // The content of a place is owned too, so the copy needs its own object and not just its
        // own place around a shared one.
        EXPECT_NE(copy->m_Magazinplaetze[0]->m_pTeilabschnitt.get(), place->m_pTeilabschnitt.get());
        EXPECT_EQ(copy->m_Magazinplaetze2.GetSize(), 1);
    }
}

// The first number of the ident is the index from zero, the second the kind of place and the third
// the machine key. Kind 2 reaches m_Magazinplaetze, so (1, 2, 8) is the second place added, at x =
// 250.
TEST_F(MachineTest, PlacePositionComparesTheMachineKeyObjectLookupDoesNot)
{
    AddPlace(machine_.m_Magazinplaetze, 100);
    AddPlace(machine_.m_Magazinplaetze, 250);
    CVektor pos;
    EXPECT_TRUE(machine_.GetMagazinePlacePosition(pos, CMagazinePlaceIdent(1, 2, 8)));
    EXPECT_DOUBLE_EQ(pos.x, 250);
    // Same place with key 3 instead of 8: the position query refuses it.
    EXPECT_FALSE(machine_.GetMagazinePlacePosition(pos, CMagazinePlaceIdent(1, 2, 3)));
    // Two places exist, so index 2 is one past the end.
    EXPECT_FALSE(machine_.GetMagazinePlacePosition(pos, CMagazinePlaceIdent(2, 2, 8)));
    EXPECT_FALSE(machine_.GetMagazinePlacePosition(pos, CMagazinePlaceIdent(0, 1, 8)));  // no management

    CMagazinplatz* found = nullptr;
    // The ident that the position query refused is accepted here, because this lookup ignores the
    // key. A caller who depends on the key has to compare it separately.
    EXPECT_TRUE(machine_.GetObjectByKind(found, CMagazinePlaceIdent(1, 2, 3)));
    EXPECT_EQ(found, machine_.m_Magazinplaetze[1]);
    // found still points to the place from the call before, so the null check shows that a failed
    // lookup resets it.
    EXPECT_FALSE(machine_.GetObjectByKind(found, CMagazinePlaceIdent(0, 3, 8)));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(machine_.GetObjectByKind(found, CMagazinePlaceIdent(0, 4, 8)));
}

// Index -1 asks without naming a place: the types 3, 4, 7 give the offset and 3, 5, 6 don't, so it
// comes from 4, 7 or both. A real index looks at that place: type 2 at index 1 gives 12.5, type 3
// at index 0 gives 0, and index 5 of two places gives 0.
TEST_F(MachineTest, GlobalClampingOffsetByStopType)
{
    machineData_.m_GlobalerAufspannversatz_X = 12.5;
    struct Case {
        std::vector<int> stopTypes;
        int index;
        double expected;
    };
    const Case cases[] = {
        {{3, 4, 7}, -1, 12.5}, {{3, 5, 6}, -1, 0.0}, {{}, -1, 0.0},
        {{3, 2}, 1, 12.5},     {{3, 2}, 0, 0.0},     {{3, 2}, 5, 0.0},
    };
    for (const Case& c : cases) {
        // A new machine per row keeps the places of earlier rows out of the result. It needs key 8
        // as well, or it would not find the offset in the machine data.
        CMachine m;
        m.SetMachineKey(8);
        for (int t : c.stopTypes)
            AddPlace(m.m_Magazinplaetze, 0, t);
        EXPECT_DOUBLE_EQ(m.GetAufspannversatz(c.index), c.expected) << c.stopTypes.size() << " " << c.index;
    }
}

TEST_F(MachineTest, OccupiedPlacesAndPartsForAKey)
{
    machine_.m_pMagazinVerwaltung1 = std::make_unique<CMagazinVerwaltung>();
    CMagazinplatz* m1 = AddPlace(machine_.m_pMagazinVerwaltung1->m_Plaetze, 1, 0, true);
    AddPlace(machine_.m_pMagazinVerwaltung1->m_Plaetze, 2, 0, false);
    CMagazinplatz extra;
    extra.m_nBelegt = 1;
    // The holder keeps a copy of extra, so the expected pointer further down is the holder's place
    // and not the local variable.
    machine_.m_pMagazinVerwaltung1->m_ExtraPlatz.SetCopy(extra);
    CMagazinplatz* p0 = AddPlace(machine_.m_Magazinplaetze, 3, 0, true);
    CMagazinplatz* p1 = AddPlace(machine_.m_Magazinplaetze, 4, 0, false);
    // Starts with the free place p1 in the list. The result has three entries without it, which
    // shows that the method empties the list before filling it.
    std::vector<CMagazinplatz*> list{p1};
    ASSERT_TRUE(machine_.CollectOccupiedPlaces(list));
    ASSERT_EQ(list.size(), 3u);
    // The order is fixed: places of the management, then its extra place, then the places of the
    // machine. The management's free second place is left out.
    EXPECT_EQ(list[0], m1);
    EXPECT_EQ(list[1], machine_.m_pMagazinVerwaltung1->m_ExtraPlatz.GetPlatz());
    EXPECT_EQ(list[2], p0);

    // Keys live on the linked place of the second list; parts come from the first.
    p0->m_nAnschlagIndex = 0;
    // Both places link to entry 0 of the second list, where key 17 will stand. p1 is free and has
    // no content, so it adds no part and the result stays at one.
    p1->m_nAnschlagIndex = 0;
    p0->m_pTeilabschnitt = std::make_unique<FakeContent>("BG1", 600);
    AddPlace(machine_.m_Magazinplaetze2, 3)->m_Nummern = {17};
    std::vector<CProfilDaten*> parts;
    EXPECT_TRUE(machine_.CollectPartsForKey(17, parts));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], p0->m_pTeilabschnitt->GetProfilDaten());
    parts.clear();
    // A key that nobody has is no failure: the answer is true with an empty list. Callers have to
    // look at the list to know whether something was found.
    EXPECT_TRUE(machine_.CollectPartsForKey(18, parts));
    EXPECT_TRUE(parts.empty());

    // Here the key is set on the machine place itself, not on the linked place of the second list.
    p0->m_Nummern = {5};
    EXPECT_TRUE(machine_.IsKeyOnOccupiedPlace(5));
    p1->m_Nummern = {6};
    EXPECT_FALSE(machine_.IsKeyOnOccupiedPlace(6));  // p1 is empty
    // p0 and p1 both link to 0, and the first match wins.
    EXPECT_EQ(machine_.FindPlaceByLink(0), 0);
    EXPECT_EQ(machine_.FindPlaceByLink(1), -1);
}

// The reported place is the occupied one with status 5. On the way, an occupied place counted 5
// times or more yields a notice, the reported one included: counter 4 gives none, counter 5 gives
// one, and 6, 9 and 5 together give three.
TEST_F(MachineTest, ReportedPlaceAndCounterError)
{
    struct Case {
        const char* what;
        std::vector<int> counters;  // of the occupied places before the reported one
        int reportedCounter;
        std::size_t notices;
    };
    const Case cases[] = {
        {"no place counted often", {4, 0}, 4, 0},
        {"one place counted 5 times", {5, 1}, 0, 1},
        {"two places and the reported one", {6, 9}, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.Clear();
        // The machine is shared by the rows, and the expected index counts from the start of the
        // list, so old places must go.
        machine_.m_Magazinplaetze.clear();
        AddPlace(machine_.m_Magazinplaetze, 0, 0, false)->m_nStatus = 5;  // not occupied: skipped
        for (int counter : c.counters)
            AddPlace(machine_.m_Magazinplaetze, 0, 0, true)->m_nZaehler = counter;
        CMagazinplatz* reported = AddPlace(machine_.m_Magazinplaetze, 0, 0, true);
        reported->m_nStatus = 5;
        reported->m_nZaehler = c.reportedCounter;
        std::vector<CFehlerDaten> notices;
        // The skipped place takes index 0 and the counted ones follow. With two counters the
        // reported place is therefore at 3.
        EXPECT_EQ(machine_.FindReportedPlace(notices), static_cast<int>(c.counters.size()) + 1);
        EXPECT_EQ(window_.CountOf(kFehlerMeldungMessage), 0u);  // the caller reports
        ASSERT_EQ(notices.size(), c.notices);
        for (const CFehlerDaten& notice : notices) {
            EXPECT_EQ(notice.m_nFehlerNr, 1006);
            EXPECT_EQ(notice.m_nGruppe, 0);
            // The text comes from the string table that the host fixture fills.
            EXPECT_EQ(notice.m_strText1, "Zaehler");
        }
    }
    // Now the free place at index 0 is the last one with status 5, and a free place doesn't count,
    // hence -1.
    machine_.m_Magazinplaetze[machine_.m_Magazinplaetze.GetSize() - 1]->m_nStatus = 1;
    std::vector<CFehlerDaten> notices;
    EXPECT_EQ(machine_.FindReportedPlace(notices), -1);
}

TEST_F(MachineTest, FinishedPartsAreReportedAndCountedEvenAfterAnUnknownBg)
{
    ReportingMachine real;
    // The proxy wraps another machine than machine_. The reports have to travel through the access
    // object to arrive at real, so a direct call on machine_ would leave the vectors empty.
    CSaveMachine proxy(&real);
    access_->m_pSaveMachine = &proxy;
    // BG2 has a header and BG1 has none, which makes BG1 the unknown one.
    services_.counts = {{"BG2", 3}};
    CMagazinplatz* unknown = AddPlace(machine_.m_Magazinplaetze, 0, 0, true);
    unknown->m_nStatus = 4;
    unknown->m_pTeilabschnitt = std::make_unique<FakeContent>("BG1", 100);
    // Occupied but with status 2: it must be neither reported nor changed.
    AddPlace(machine_.m_Magazinplaetze, 0, 0, true)->m_nStatus = 2;
    CMagazinplatz* known = AddPlace(machine_.m_Magazinplaetze, 0, 0, true);
    known->m_nStatus = 4;
    known->m_pTeilabschnitt = std::make_unique<FakeContent>("BG2", 100);

    // BG1's header is missing: the answer says so, but BG2 is still handled.
    EXPECT_FALSE(machine_.ProcessFinishedParts());
    EXPECT_EQ(real.parts, (std::vector<std::string>{"BG1", "BG2"}));
    // The status moves to 5 even without a header, so the next run doesn't report the part again.
    EXPECT_EQ(unknown->m_nStatus, 5);
    EXPECT_EQ(known->m_nStatus, 5);
    EXPECT_EQ(services_.counts["BG2"], 4);
    EXPECT_EQ(machine_.m_Magazinplaetze[1]->m_nStatus, 2);
    // Nothing left to process.
    EXPECT_FALSE(machine_.ProcessFinishedParts());

    // BG1 stays at 5 and no longer spoils the answer. With BG2 alone the result is true and its
    // count goes from 4 to 5.
    known->m_nStatus = 4;
    EXPECT_TRUE(machine_.ProcessFinishedParts());
    EXPECT_EQ(services_.counts["BG2"], 5);
}

TEST_F(MachineTest, PartAndBarFinished)
{
    ReportingMachine real;
    CSaveMachine proxy(&real);
    access_->m_pSaveMachine = &proxy;
    services_.counts = {{"BG7", 0}};
    services_.bars = {"BAR1"};
    EXPECT_TRUE(machine_.PartFinished(CWorkInfo("BG7", true)));
    EXPECT_FALSE(machine_.PartFinished(CWorkInfo("BG8", false)));
    EXPECT_EQ(real.parts, (std::vector<std::string>{"BG7"}));
    // The header is read for both names before it is known whether one exists; BG8 was read but
    // not reported.
    EXPECT_EQ(services_.read, (std::set<std::string>{"BG7", "BG8"}));
    EXPECT_TRUE(machine_.BarFinished(CWorkInfo("BAR1", true)));
    EXPECT_FALSE(machine_.BarFinished(CWorkInfo("BAR2", false)));
    EXPECT_EQ(real.bars, (std::vector<std::string>{"BAR1"}));
    // Bars follow the same pattern: both records are handled, but only the bar that the services
    // know afterwards is reported.
    EXPECT_EQ(services_.barsHandled.size(), 2u);
}

TEST_F(MachineTest, ClampPositionsAgainstTheirRanges)
{
    CSpanneinheit* a = AddClamp(machine_, 100, 50, 500);
    CSpanneinheit* b = AddClamp(machine_, 600, 550, 900);
    std::vector<CClampData> data(2);
    data[1].m_dMarkierung_X_Versatz = 10.0;
    std::string text;
    // This check answers true when a clamp is outside its range, so false is the good case and
    // leaves the text empty.
    EXPECT_FALSE(machine_.CheckClampPositions(text, data, 0.0));
    EXPECT_TRUE(text.empty());
    // With the offset of 10 the position becomes 905 - 10 = 895 and the range 540 to 890.
    // Tolerance 5 reaches exactly 895 and passes, tolerance 4 ends at 894 and fails. The text
    // shows the shifted values and counts clamps from 1.
    b->m_dSpannposition = 905;
    EXPECT_FALSE(machine_.CheckClampPositions(text, data, 5.0));
    EXPECT_TRUE(machine_.CheckClampPositions(text, data, 4.0));
    EXPECT_EQ(text, "Spannbock ausserhalb 895.00 2\nBereich 540.00 890.00\n");
    (void)a;

    machineData_.m_Spannbock_X_Versatz = 20.0;
    std::vector<double> positions;
    machine_.GetClampPositions(positions);
    // Positions come back as stored, without the offset of 20.
    EXPECT_EQ(positions, (std::vector<double>{100, 905}));
    EXPECT_FALSE(machine_.SetClampPositions({100}));       // one per unit
    EXPECT_FALSE(machine_.SetClampPositions({100, 921}));  // above 900 + 20
    EXPECT_DOUBLE_EQ(a->m_dSpannposition, 100);            // nothing changed
    // Both values sit exactly on the widened limits, 50 - 20 = 30 and 900 + 20 = 920, and the
    // limits themselves are allowed.
    EXPECT_TRUE(machine_.SetClampPositions({30, 920}));
    EXPECT_DOUBLE_EQ(a->m_dSpannposition, 30);
    EXPECT_DOUBLE_EQ(b->m_dSpannposition, 920);
}

// Result 1 needs both of its conditions, and 2 means that the clamp lies too far off to one side.
// The first row meets the upper limit exactly, 220 against 220. Shortening the length from 115 to
// 100 lowers that limit to 205 and turns the result into 0.
TEST_F(MachineTest, ZeroPointShiftAndClampNeighbours)
{
    machineData_.m_Spannbock_X_Versatz = 10.0;
    machineData_.m_dMinSpannlaenge = 100.0;
    machineData_.m_dMinNullpunktverschiebung = 5.0;
    machineData_.m_dMaxNullpunktverschiebung = 50.0;
    struct Case {
        double x, start, length;
        int expected;
    };
    // o = 10, e = start + length.
    const Case cases[] = {
        {110, 100, 115, 1},  // x - o = 100 >= 100, 100 + 110 + 10 = 220 <= 215 + 5
        {110, 100, 100, 0},  // 220 > 205, but start 100 <= 220 and x - o = 100 <= 250
        {-50, 100, 100, 2},  // start 100 > 100 - 50 + 10
        {300, 100, 100, 2},  // x - o = 290 > 200 + 50
        {105, 100, 400, 0},  // x - o = 95 < 100 - 1e-5; start 100 <= 215; 95 <= 550
    };
    // No clamps exist yet, so this check works from its arguments and the machine data alone.
    for (const Case& c : cases)
        EXPECT_EQ(machine_.CheckNullpunktverschiebung(0, c.x, c.start, c.length), c.expected)
            << c.x << " " << c.start << " " << c.length;

    AddClamp(machine_, 100, 0, 5000, 50);
    AddClamp(machine_, 300, 0, 5000, 50);
    AddClamp(machine_, 500, 0, 5000, 50);
    // Unit 1 at x: previous at 100 + 50 + 10 = 160 > x + 0.1; next: 50 + x + 10 > 500 - 0.1.
    EXPECT_EQ(machine_.CheckClampNeighbours(1, 300), 0);
    EXPECT_EQ(machine_.CheckClampNeighbours(1, 150), 1);
    // The x passed in is a trial position; the stored 300 of this clamp plays no part. At 445 the
    // sum is 50 + 445 + 10 = 505, which is above 499.9.
    EXPECT_EQ(machine_.CheckClampNeighbours(1, 445), 2);
    machine_.m_Spanneinheiten[2]->m_bZustand1 = false;  // an inactive neighbour does not count
    EXPECT_EQ(machine_.CheckClampNeighbours(1, 445), 0);
    // The first clamp has no predecessor, so only the next one is compared: 50 + 0 + 10 = 60 is
    // well below 300.
    EXPECT_EQ(machine_.CheckClampNeighbours(0, 0), 0);
    EXPECT_EQ(machine_.CheckClampNeighbours(7, 0), 0);
}

TEST_F(MachineTest, MachiningLength)
{
    double length = 0.0;
    EXPECT_FALSE(machine_.GetBearbeitungslaenge(length));  // no axis limits yet
    AddAxisLimits(6500.0);
    EXPECT_TRUE(machine_.GetBearbeitungslaenge(length));
    EXPECT_DOUBLE_EQ(length, 6500.0);
    // The axis limits are still there, so 4200 shows that the flag picks the source and not a
    // missing limit.
    machineData_.m_bBearbeitungslaengeMaschine = false;
    machineData_.m_dBearbeitungslaengeAlternativ = 4200.0;
    EXPECT_TRUE(machine_.GetBearbeitungslaenge(length));
    EXPECT_DOUBLE_EQ(length, 4200.0);
}

TEST_F(MachineTest, PlacesThatReachAClamp)
{
    // The clamp's near edge for this check is 1200 + 100 - 20 = 1280. A part of 300 on the place
    // at 1000 ends at 1300 and reaches it; a bar of 250 ends at 1250 and doesn't.
    AddClamp(machine_, 1200, 0, 5000, 100)->m_X_KollDiffRechts = 20;
    CMagazinplatz* place = AddPlace(machine_.m_Magazinplaetze, 1000, 0, true);
    place->m_pTeilabschnitt = std::make_unique<FakeContent>("BG1", 300);
    place->m_nAnschlagIndex = 0;
    // s = 1200 > p = 1000 and 1000 + 300 > 1200 + 100 - 20.
    EXPECT_TRUE(machine_.PlaceReachesClamp(0, *place));
    place->m_pStab = std::make_unique<FakeContent>("BAR", 250);  // the bar's BG decides
    EXPECT_FALSE(machine_.PlaceReachesClamp(0, *place));
    // A bar without a profile has no width. The method doesn't fall back to the part section of
    // 300, which is still on the place.
    place->m_pStab = std::make_unique<FakeContent>("BAR", 0, false);
    EXPECT_FALSE(machine_.PlaceReachesClamp(0, *place));
    place->m_pStab.reset();
    EXPECT_TRUE(machine_.AnyPlaceReachesClamp(0, -1));
    // Places whose linked-place index equals the given index are skipped.
    EXPECT_FALSE(machine_.AnyPlaceReachesClamp(0, 0));
    // With the link at -1 the index -1 skips this place too, so -1 is compared like another index
    // and doesn't mean "skip nothing".
    place->m_nAnschlagIndex = -1;
    EXPECT_FALSE(machine_.AnyPlaceReachesClamp(0, -1));
    EXPECT_TRUE(machine_.AnyPlaceReachesClamp(0, 0));
    // Index 3 lies beyond the single place in the list and gives false, although the same place
    // reaches the clamp for index 0.
    EXPECT_FALSE(machine_.AnyPlaceReachesClamp(0, 3));
    EXPECT_FALSE(machine_.PlaceReachesClamp(4, *place));
    // The same call was true a moment ago; an unoccupied place can't reach a clamp.
    place->m_nBelegt = 0;
    EXPECT_FALSE(machine_.AnyPlaceReachesClamp(0, 0));
}

TEST_F(MachineTest, UnitsContoursAndToolForwards)
{
    auto unit = std::make_unique<CBearbeitungseinheit>(8);
    auto contour = std::make_unique<ChainContour>();
    contour->m_nMaschinenTyp = 8;
    contour->m_nEinheit = 0;
    unit->SetKontur(std::move(contour));
    machine_.m_Bearbeitungseinheiten.Add(std::move(unit));
    EXPECT_EQ(machine_.GetUnitByChannel(3), machine_.m_Bearbeitungseinheiten[0]);
    EXPECT_EQ(machine_.GetUnitByChannel(0), nullptr);  // axis index 10
    EXPECT_EQ(machine_.GetSpindleType(0), 4);          // from the unit's box file
    EXPECT_EQ(machine_.GetSpindleType(1), 0);
    std::unique_ptr<CUnitContour> spindle;
    // The caller gets a contour of its own in the unique_ptr, again with the runtime class of the
    // unit's contour.
    ASSERT_TRUE(machine_.GetSpindleContour(spindle, 0));
    EXPECT_NE(dynamic_cast<ChainContour*>(spindle.get()), nullptr);
    EXPECT_FALSE(machine_.GetSpindleContour(spindle, 1));
    CToolData tool;
    tool.m_ToolPlace = CToolPlace(1, 0, 8, 0, 1);
    double a = 0, b = 0, c = 0;
    ASSERT_TRUE(machine_.GetToolSchwenkwinkel(tool, a, b, c));
    // The angle comes from the box file of the host fixture, where B is set to 90.
    EXPECT_DOUBLE_EQ(b, 90.0);

    AddClamp(machine_, 0, 0, 100)->SetKontur(std::make_unique<CContourClamp>());
    // Has no contour, so index 1 fails for the missing contour and index 2 for the missing clamp.
    AddClamp(machine_, 0, 0, 100);
    std::unique_ptr<CContourClamp> clampContour;
    EXPECT_TRUE(machine_.GetClampContourObject(clampContour, 0));
    EXPECT_NE(clampContour, nullptr);
    EXPECT_FALSE(machine_.GetClampContourObject(clampContour, 1));  // the unit has none
    EXPECT_FALSE(machine_.GetClampContourObject(clampContour, 2));
    std::vector<const CStoerkontur*> contours;
    EXPECT_TRUE(machine_.CollectInterferenceContours(contours));
    // One contour from the machining unit and one from the first clamp; the clamp without a
    // contour adds no null entry.
    EXPECT_EQ(contours.size(), 2u);
    CClampData data;
    EXPECT_TRUE(machine_.GetClampData(data, 1));
    EXPECT_FALSE(machine_.GetClampData(data, 2));

    auto stocks = std::make_unique<CToolStockManager>();
    stocks->m_nMaschine = 8;
    auto stock = std::make_unique<CToolStock>();
    // Creates three tools for machine 8, so place 2 and number 3 exist in stock 0, while stock 1
    // doesn't exist at all.
    stock->Init(8, 0, 3, 0);
    stocks->m_StockList.push_back(std::move(stock));
    // The machine takes over the manager, so it has to be filled before this line.
    machine_.SetToolStockManager(std::move(stocks));
    EXPECT_TRUE(machine_.GetToolData(CToolPlace(2, 0, 8, 0, 1), tool));
    EXPECT_EQ(tool.m_ToolPlace.m_nPlatzNr, 2);
    EXPECT_TRUE(machine_.GetToolDataByNumber(0, 3, tool));
    EXPECT_FALSE(machine_.GetToolDataByNumber(1, 3, tool));
    CToolStock copy;
    EXPECT_TRUE(machine_.GetToolStock(0, copy));
    EXPECT_EQ(copy.GetToolCount(), 3);
    CToolStockManager all;
    EXPECT_TRUE(machine_.GetAllToolStocks(all));
    EXPECT_EQ(all.GetStockCount(), 1);
    std::vector<int> types;
    EXPECT_TRUE(machine_.GetToolTypeList(types));
    EXPECT_FALSE(types.empty());
    CMachine::ToolPlaceMap map;
    EXPECT_TRUE(machine_.GetStockToolMap(0, map, 0));
}

}  // namespace
