// Applying NC elements to a machine model: what each kind changes, the
// states kept on a recording machine and put back, and the checks of clamp
// positions and machining entries.

#include <gtest/gtest.h>

#include "collision/ContourSpindel_Krv.h"
#include "foundation/Helpers.h"
#include "jobs/BgDaten.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Anschlag.h"
#include "machine/Magazinplatz.h"
#include "machine/tests/MachineTestSupport.h"
#include "ncgen/ElementBase.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

// Marks an axis that a point or target leaves open. The move tests expect such an axis to keep its
// value, and the tool change test expects the unit itself to hold this value in Y and Z
// afterwards.
constexpr double kUnset = CVektor::kUndefiniert;

// Fixture on top of NcHostTest: the tests build an element, apply it to machine_ and read the
// result from the clamps, from unit_ or from the messages window_ has collected. It fixes the
// clamp range and the tool offset so that the expected positions can be worked out by hand.
class ElementApply : public nctest::NcHostTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first; the range and offset below then replace whatever it left in
        // the clamps and the unit.
        NcHostTest::SetUp();
        for (const auto& clamp : machine_.m_Spanneinheiten) {
            clamp->m_Verschiebposition_Min = 0.0;
            clamp->m_Verschiebposition_Max = 3000.0;
        }
        unit_->m_WerkzeugOffset = CVektor(0.0, 0.0, 0.0);
    }

    // Counts the message box requests collected so far in the running test. The count is never
    // reset here, so a test that applies several elements has to compare the values before and
    // after.
    int MessageBoxes() const
    {
        int n = 0;
        for (const auto& m : window_.Messages())
            n += m.msg == krv::kMessageBoxRequest ? 1 : 0;
        return n;
    }

    // Builds an element for channel 1 from pairs of clamp index and position. The order code picks
    // the action: 1 positions, 10 closes, 11 opens, 15 acts on all clamps and needs no records.
    // The ready check of the element itself stays off.
    CElementSpanneinheit_Krv Clamps(int order, std::vector<std::pair<int, double>> records)
    {
        CElementSpanneinheit_Krv e;
        e.m_nKanal = 1;
        e.m_nAuftrag = order;
        e.m_bBereitPruefen = 0;
        for (auto [index, position] : records) {
            CDatenSpanneinheit d;
            d.m_nIndex = index;
            d.m_dPosition = position;
            e.m_Daten.push_back(d);
        }
        return e;
    }

    // Dereferences the list entry without a null check, so k must be an index that the clamp list
    // has, here 0 to 2.
    CSpanneinheit& Clamp(int k) { return *machine_.m_Spanneinheiten.GetAt(k); }
};

}  // namespace

// Clamps at 500, 1000, 1500 with collision width 200 and range 0..3000.
TEST_F(ElementApply, ClampPositionCheckFindsEveryConflict)
{
    // Result codes: 0 fits, 1 left neighbour too close, 2 right neighbour too close, 3 not ready,
    // 4 outside the range. Clamp 1 at 650 is 150 from clamp 0 at 500, less than the width 200,
    // which gives 1; at 1350 it is 150 from clamp 2 at 1500, which gives 2. At 3000.5 it has also
    // passed clamp 2, yet the range code 4 is the one reported.
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> records;
        bool readyCheck;
        std::vector<int> expected;  // PositionPruefen per record
    } cases[] = {
        {"within range, neighbours far enough", {{1, 1100.0}}, false, {0}},
        {"beyond the travel range", {{1, 3000.5}}, false, {4}},
        {"left neighbour closer than its collision width", {{1, 650.0}}, false, {1}},
        {"left neighbour within the 0.1 tolerance", {{1, 700.05}}, false, {0}},
        {"right neighbour closer than its collision width", {{1, 1350.0}}, false, {2}},
        {"two records planned too close to each other", {{0, 500.0}, {1, 650.0}}, false, {2, 1}},
        // Records listed from the right end: each clamp is checked against
        // its own neighbours' planned positions, not the record before it.
        {"planned from the right end, far enough", {{2, 1600.0}, {1, 1100.0}}, false, {0, 0}},
        {"planned from the right end, too close", {{1, 1100.0}, {0, 950.0}}, false, {1, 2}},
        {"ready check on a clamp that was never opened", {{1, 1000.0}}, true, {3}},
    };
    for (const Case& c : cases) {
        CElementSpanneinheit_Krv e = Clamps(1, c.records);
        // The whole record list goes into each call, because a neighbour with a record counts at
        // its planned position. With clamp 1 planned at 1100 and clamp 0 at 950 the gap is 150:
        // record 0 gets 1 and record 1 gets 2, although clamp 0 still stands at 500.
        for (std::size_t i = 0; i < c.records.size(); ++i)
            EXPECT_EQ(e.PositionPruefen(&machine_, static_cast<int>(i), e.m_Daten, c.readyCheck), c.expected[i])
                << c.what << ", record " << i;
    }

    // The ready check passes after opening (marks set, clear, set, clear).
    CElementSpanneinheit_Krv open = Clamps(11, {{1, 0.0}});
    // Stops the test on failure, since the result 0 expected next depends on the marks that
    // opening leaves on the clamp.
    ASSERT_TRUE(open.AufMaschineAnwenden(&machine_));
    CElementSpanneinheit_Krv ready = Clamps(1, {{1, 1000.0}});
    EXPECT_EQ(ready.PositionPruefen(&machine_, 0, ready.m_Daten, true), 0);
    CElementSpanneinheit_Krv closed = Clamps(10, {{1, 0.0}});
    ASSERT_TRUE(closed.AufMaschineAnwenden(&machine_));
    // The same element that has just passed now gets 3: closing takes the readiness away, so it
    // belongs to the clamp on the machine and not to the element.
    EXPECT_EQ(ready.PositionPruefen(&machine_, 0, ready.m_Daten, true), 3);
}

TEST_F(ElementApply, ClampPositioningWarnsButStillMovesTheClamp)
{
    // 3100 lies above the upper limit of 3000, while the left neighbour at 1000 is far enough
    // away. The range is therefore the one conflict, matching the single message box. The conflict
    // is a warning: the application returns true and the position is taken over unchanged.
    CElementSpanneinheit_Krv e = Clamps(1, {{2, 3100.0}});
    e.m_nArbeitsgruppe = 2;
    EXPECT_TRUE(e.AufMaschineAnwenden(&machine_));
    EXPECT_EQ(MessageBoxes(), 1);
    EXPECT_DOUBLE_EQ(Clamp(2).m_dSpannposition, 3100.0);
    EXPECT_TRUE(Clamp(2).m_bPositionBekannt);
    // This machine's kind then moves the unit to the last clamp plus the mandrel offset.
    EXPECT_DOUBLE_EQ(unit_->m_Position.x, 3100.0 + 12.5);

    // A clamp index outside the clamp list fails the application.
    CElementSpanneinheit_Krv bad = Clamps(1, {{3, 100.0}});
    // The machine has clamps 0 to 2, so 3 is the first index past the end.
    EXPECT_FALSE(bad.AufMaschineAnwenden(&machine_));
    // Only the clamp channel moves clamps.
    CElementSpanneinheit_Krv wrongChannel = Clamps(1, {{0, 100.0}});
    // Index 0 and position 100 would be acceptable on channel 1, so the channel is what makes this
    // element fail.
    wrongChannel.m_nKanal = 3;
    EXPECT_FALSE(wrongChannel.AufMaschineAnwenden(&machine_));
}

// The first application runs without recording and moves the clamps to 300 and 800. The second
// runs with recording, keeps these two values and moves on to 200 and 900. Putting back must
// therefore give 300 and 800, not the 500 and 1000 the clamps had at the start.
TEST_F(ElementApply, ClampStatesAreKeptAndPutBackOnARecordingMachine)
{
    CElementSpanneinheit_Krv e = Clamps(1, {{0, 300.0}, {1, 800.0}});
    EXPECT_TRUE(e.AufMaschineAnwenden(&machine_));
    // The qualified name calls the function of CElementSpanneinheit directly, without virtual
    // dispatch.
    EXPECT_FALSE(e.CElementSpanneinheit::HatMaschinenzustand(&machine_)) << "nothing stored without recording";

    // Recording takes effect at the moment of application: switching it on here does not give the
    // earlier element e a stored state.
    machine_.m_bZustandAufzeichnen = true;
    CElementSpanneinheit_Krv again = Clamps(1, {{0, 200.0}, {1, 900.0}});
    EXPECT_TRUE(again.AufMaschineAnwenden(&machine_));
    EXPECT_TRUE(again.CElementSpanneinheit::HatMaschinenzustand(&machine_));
    // A copy of the element carries the stored clamps.
    std::unique_ptr<CElementBase> copy = CloneElement(again);
    EXPECT_TRUE(copy->MaschinenzustandAnwenden(&machine_));
    EXPECT_DOUBLE_EQ(Clamp(0).m_dSpannposition, 300.0);
    EXPECT_DOUBLE_EQ(Clamp(1).m_dSpannposition, 800.0);

    // Closing all clamps sets the machine's clamp state only.
    CElementSpanneinheit_Krv all = Clamps(15, {});
    // For order 15 the direction comes from this flag and not from the order code; the record list
    // stays empty.
    all.m_bSchliessen = 1;
    EXPECT_TRUE(all.AufMaschineAnwenden(&machine_));
    EXPECT_TRUE(machine_.m_bSpannzustandGesetzt);
    EXPECT_TRUE(machine_.m_bSpannerGeschlossen);
}

TEST_F(ElementApply, ApproachPathEndsAtTheLastSetCoordinatePerAxis)
{
    // A known start position, different from the end of the path in all three axes, so that both
    // the move and the later return can be seen.
    unit_->m_Position = CVektor(100.0, 0.0, 300.0);
    machine_.m_bZustandAufzeichnen = true;
    CElementAnfahrweg_Krv path;
    path.m_nKanal = 3;
    path.m_nAuftrag = 1;
    path.m_bNullpunkt = 1;
    path.m_nNullpunktRegister = 4;
    // Traced per axis: X goes from 100 to 200 and ends at 220, Y is set once to 50, Z once to 250.
    // The last point gives X alone and must not disturb the Y and Z of the point before it.
    path.m_Punkte = {CVektor(200.0, kUnset, kUnset), CVektor(kUnset, 50.0, 250.0), CVektor(220.0, kUnset, kUnset)};
    EXPECT_TRUE(path.AufMaschineAnwenden(&machine_));
    EXPECT_EQ(unit_->m_Position, CVektor(220.0, 50.0, 250.0));
    EXPECT_EQ(unit_->m_nNullpunktRegister, 4);
    EXPECT_TRUE(path.CElementAnfahrweg::HatMaschinenzustand(&machine_));

    // The stored unit is this machine's kind, so its register comes back too.
    std::unique_ptr<CElementBase> copy = CloneElement(path);
    // The stored state belongs to the moment before the path was applied. The register therefore
    // returns to -1, which stands for no register, and not to the 4 the path had set.
    EXPECT_TRUE(copy->MaschinenzustandAnwenden(&machine_));
    EXPECT_EQ(unit_->m_Position, CVektor(100.0, 0.0, 300.0));
    EXPECT_EQ(unit_->m_nNullpunktRegister, -1);

    // Without the zero-point flag an enabled unit loses its register.
    unit_->m_nNullpunktRegister = 4;
    unit_->m_bWerkzeugSeite = true;
    // The copy keeps channel 3, order 1 and register number 4. With the flag cleared that number
    // must be ignored, so the unit ends at -1 instead of 4.
    CElementAnfahrweg_Krv plain = path;
    plain.m_bNullpunkt = 0;
    plain.m_Punkte = {CVektor(kUnset, 10.0, kUnset)};
    EXPECT_TRUE(plain.AufMaschineAnwenden(&machine_));
    EXPECT_EQ(unit_->m_nNullpunktRegister, -1);

    CElementAnfahrweg_Krv notOrdered = path;
    // Everything else is taken from the path that was applied successfully, so order code 0 alone
    // causes the refusal.
    notOrdered.m_nAuftrag = 0;
    EXPECT_FALSE(notOrdered.AufMaschineAnwenden(&machine_));
}

TEST_F(ElementApply, HeadSwivelMovesInXAndYOnly)
{
    unit_->m_Position = CVektor(100.0, 0.0, 300.0);
    CElementKopfschwenken_Krv swivel;
    swivel.m_nKanal = 3;
    swivel.m_nAuftrag = 1;
    swivel.m_dA = 90.0;
    swivel.m_dB = 0.0;
    swivel.m_dC = 0.0;
    swivel.m_bVerfahren = 1;
    // Z is left open, so the unit must keep its 300 while X and Y go to 400 and 20.
    swivel.m_Zielposition = CVektor(400.0, 20.0, kUnset);
    EXPECT_TRUE(swivel.AufMaschineAnwenden(&machine_));
    EXPECT_DOUBLE_EQ(unit_->m_Schwenkwinkel.A, 90.0);
    EXPECT_DOUBLE_EQ(unit_->m_Position.x, 400.0);
    EXPECT_DOUBLE_EQ(unit_->m_Position.y, 20.0);
    EXPECT_DOUBLE_EQ(unit_->m_Position.z, 300.0);

    // One change to an element that has just been accepted: a set Z is enough to refuse the
    // swivel, even together with valid X and Y targets.
    swivel.m_Zielposition.z = 100.0;
    EXPECT_FALSE(swivel.AufMaschineAnwenden(&machine_)) << "a swivel with a move in Z";

    // The frame off drops the zero-point register; unknown codes fail.
    unit_->m_nNullpunktRegister = 3;
    CElementKopfschwenken_Krv off;
    off.m_nKanal = 3;
    off.m_nAuftrag = 2;
    EXPECT_TRUE(off.AufMaschineAnwenden(&machine_));
    EXPECT_EQ(unit_->m_nNullpunktRegister, -1);
    // The element keeps the channel that worked with order 2, so the unknown order code is the
    // reason for the failure.
    off.m_nAuftrag = 4;
    EXPECT_FALSE(off.AufMaschineAnwenden(&machine_));
}

// The head swivel is refused when a spindle box of the unit's contour meets
// the contour's tool-change box at the new angles.
TEST_F(ElementApply, HeadSwivelIsRefusedWhenTheToolChangeBoxIsInTheWay)
{
    // Builds a box from two opposite corners: the size is set first, the corners are computed from
    // it, then the box is moved to the midpoint. For (-20,-20,-250) and (20,20,-240) the size is
    // (40,40,10) and the midpoint (0,0,-245). Keep this order, as each step works on the result of
    // the one before.
    auto box = [](const CVektor& lo, const CVektor& hi, int type) {
        CKollQuader q;
        q.QuaderTyp = type;
        q.Ausdehnvektor = hi - lo;
        q.EckpunkteBerechnen();
        q.Verschieben((lo + hi) * 0.5, 1);
        q.MinMaxUngueltig();
        return q;
    };
    // The spindle box spans -30 to 30 in X and Y and -300 to 0 in Z. The first box lies wholly
    // inside it and is refused; the second starts at 900 and cannot touch it. The third has the
    // coordinates of the first, so its type alone turns the refusal into acceptance.
    const struct {
        const char* what;
        CVektor lo, hi;
        int type;
        bool ok;
    } cases[] = {
        {"tool-change box at the spindle", CVektor(-20, -20, -250), CVektor(20, 20, -240), kQuaderMaschine, false},
        {"tool-change box far away", CVektor(900, 900, 0), CVektor(950, 950, 50), kQuaderMaschine, true},
        {"a box of the spindle itself swivels with it", CVektor(-20, -20, -250), CVektor(20, 20, -240), kQuaderSpindel,
         true},
    };
    for (const auto& c : cases) {
        // One spindle box around the tool axis, then the tool-change box.
        auto contour = std::make_unique<CContourSpindel_Krv>();
        contour->m_Quader = {box(CVektor(-30, -30, -300), CVektor(30, 30, 0), kQuaderSpindel), box(c.lo, c.hi, c.type)};
        contour->m_nId = 1;
        // Slot 5 names the tool-change box by its place in m_Quader: 1 is the second entry,
        // counted from 0.
        contour->m_SonderQuader.at(5) = 1;
        // The unit takes over the contour and the local pointer is empty afterwards, which is why
        // a new one is built per case and later changes go through GetKontur().
        unit_->SetKontur(std::move(contour));
        CElementKopfschwenken_Krv swivel;
        swivel.m_nKanal = 3;
        swivel.m_nAuftrag = 1;
        swivel.m_dA = 0.0;
        swivel.m_dB = 0.0;
        swivel.m_dC = 0.0;
        EXPECT_EQ(swivel.AufMaschineAnwenden(&machine_), c.ok) << c.what;
    }
    // A tool-change slot naming no box of the contour is refused too.
    unit_->GetKontur()->m_SonderQuader.at(5) = 999;
    CElementKopfschwenken_Krv swivel;
    swivel.m_nKanal = 3;
    swivel.m_nAuftrag = 1;
    EXPECT_FALSE(swivel.AufMaschineAnwenden(&machine_));
}

TEST_F(ElementApply, ToolChangeLoadsTheToolAndLeavesYAndZUnknown)
{
    // Register and enabled side are set beforehand because the tool change must leave the register
    // alone, unlike an approach path without the zero-point flag, which drops it.
    unit_->m_nNullpunktRegister = 5;
    unit_->m_bWerkzeugSeite = true;
    CElementWerkzeugwechsel_Krv change;
    change.m_nKanal = 3;
    change.m_nAuftrag = 1;
    change.m_Werkzeugplatz = Place(3);
    EXPECT_TRUE(change.AufMaschineAnwenden(&machine_));
    EXPECT_EQ(unit_->GetToolPlace(), Place(3));
    EXPECT_DOUBLE_EQ(unit_->m_Schwenkwinkel.A, 0.0);
    // The marker value is assigned and not calculated, so an exact comparison is right here.
    EXPECT_EQ(unit_->m_Position.y, kUnset);
    EXPECT_EQ(unit_->m_Position.z, kUnset);
    EXPECT_EQ(unit_->m_nNullpunktRegister, 5);

    // The accepted combination is channel 3, order 1, place 3. Each row departs from it in a
    // single value, which ties the failure to that value.
    struct Case {
        const char* what;
        int channel;
        int order;
        int place;
    } failing[] = {
        {"not the machining channel", 1, 1, 3},
        {"not order code 1", 3, 0, 3},
        {"a place without tool", 3, 1, 7},
    };
    for (const Case& c : failing) {
        CElementWerkzeugwechsel_Krv e;
        e.m_nKanal = c.channel;
        e.m_nAuftrag = c.order;
        e.m_Werkzeugplatz = Place(c.place);
        EXPECT_FALSE(e.AufMaschineAnwenden(&machine_)) << c.what;
    }
    // Same valid values as the accepted change, but the generic class: loading the tool is the
    // work of the _Krv class, and the generic one reports failure.
    CElementWerkzeugwechsel generic;
    generic.m_nKanal = 3;
    generic.m_nAuftrag = 1;
    generic.m_Werkzeugplatz = Place(3);
    EXPECT_FALSE(generic.AufMaschineAnwenden(&machine_));
}

TEST_F(ElementApply, StopsProbeMeasureAndMarkPlaces)
{
    unit_->m_Position = CVektor(100.0, 0.0, 300.0);
    unit_->m_nNullpunktRegister = 2;
    CElementAnschlag_Krv probe;
    probe.m_nKanal = 3;
    // Order 3 on channel 3 measures with the probe: afterwards the unit's position counts as
    // unknown and its register is gone, although both were set just before.
    probe.m_nAuftrag = 3;
    EXPECT_TRUE(probe.AufMaschineAnwenden(&machine_));
    EXPECT_FALSE(unit_->IsPositionKnown());
    EXPECT_EQ(unit_->m_nNullpunktRegister, -1);
    // The stop keeps the unit even on a machine that does not record states.
    EXPECT_TRUE(probe.MaschinenzustandAnwenden(&machine_));
    EXPECT_EQ(unit_->m_Position, CVektor(100.0, 0.0, 300.0));

    CElementAnschlag_Krv out;
    out.m_nKanal = 1;
    out.m_nAuftrag = 1;
    EXPECT_TRUE(out.AufMaschineAnwenden(&machine_));
    EXPECT_EQ(unit_->m_nWerkzeugAnfahrt, 1);
    EXPECT_TRUE(out.MaschinenzustandAnwenden(&machine_));
    EXPECT_EQ(unit_->m_nWerkzeugAnfahrt, 0);

    // The generic stop sets the stop states and marks the free places of a stop.
    machine_.m_Anschlaege.Add(std::make_unique<CAnschlag>());
    auto place = std::make_unique<CMagazinplatz>();
    place->m_nAnschlagIndex = 0;
    place->m_nBelegt = 1;
    // Taken before the list becomes the owner of the place; the pointer stays usable as long as
    // the list keeps the place.
    CMagazinplatz* p = place.get();
    machine_.m_Magazinplaetze.Add(std::move(place));
    CElementAnschlag stop;
    stop.m_nKanal = 1;
    stop.m_nAuftrag = 1;
    stop.m_Daten.resize(1);
    stop.m_Daten[0].m_nIndex = 0;
    EXPECT_TRUE(stop.AufMaschineAnwenden(&machine_));
    EXPECT_EQ(machine_.m_Anschlaege.GetAt(0)->m_nZustand, 2);
    // The same record now reaches another object: with order 1 index 0 set the state of the stop
    // itself, with order 4 it marks the place whose m_nAnschlagIndex is 0.
    stop.m_nAuftrag = 4;
    EXPECT_TRUE(stop.AufMaschineAnwenden(&machine_));
    EXPECT_EQ(p->m_nStatus, 2);
    stop.m_Daten[0].m_nIndex = 1;
    EXPECT_FALSE(stop.AufMaschineAnwenden(&machine_)) << "a stop index outside the list";
}

TEST_F(ElementApply, ClampTableMovesOccupiedPlacesAndBack)
{
    // Order 0 selects the first table position. Its Y of 100 becomes the machine's reference, and
    // the place moves from 300 to 100.
    machineData_.m_VektorTischpositionen = {CVektor(0.0, 100.0, 0.0), CVektor(0.0, 700.0, 0.0)};
    auto place = std::make_unique<CMagazinplatz>();
    place->m_nBelegt = 1;
    place->m_Position = CVektor(50.0, 300.0, 0.0);
    CMagazinplatz* p = place.get();
    machine_.m_Magazinplaetze.Add(std::move(place));
    CElementSpanntisch_Krv table;
    table.m_nKanal = 1;
    table.m_nAuftrag = 0;
    EXPECT_TRUE(table.AufMaschineAnwenden(&machine_));
    EXPECT_DOUBLE_EQ(p->m_Position.y, 100.0);
    EXPECT_DOUBLE_EQ(machine_.GetReferenzvektor().y, 100.0);
    // Recording was not switched on in this test, so the table element keeps what it needs for the
    // way back by itself.
    EXPECT_TRUE(table.MaschinenzustandAnwenden(&machine_));
    EXPECT_DOUBLE_EQ(p->m_Position.y, 300.0);

    machineData_.m_VektorTischpositionen.resize(1);
    // The first position, the one order 0 uses, is still there. The element fails all the same,
    // because it needs both positions to be defined.
    EXPECT_FALSE(table.AufMaschineAnwenden(&machine_)) << "one table position only";
}

TEST_F(ElementApply, MacroEntriesAreCheckedAgainstTheUnit)
{
    auto place = std::make_unique<CMagazinplatz>();
    place->m_nBelegt = 1;
    machine_.m_Magazinplaetze.Add(std::move(place));
    unit_->m_dDrehzahl = 18000.0;
    unit_->m_nNullpunktRegister = 1;
    unit_->m_bWerkzeugSeite = true;
    // The entry's zero point is the side-1 number of the place its unit works on.
    machinetest::PlacedMachine<CMachine_Krv> machine;
    // The copy is made after place, speed and register are set, so the second machine starts with
    // them. It adds the stop through which the cases choose the zero-point number.
    machine.Copy(machine_);

    // The speed goes into the entry's variables (table 2); an NC parameter
    // (table 4) of code 1000 must not be taken for it.
    auto entry = [this](bool macro, int reg, double speed, double ncSpeed = -1.0) {
        CElementBasisEintrag_Krv e;
        e.m_nKanal = 3;
        e.m_nAuftrag = 1;
        CBasisEintrag& b = e.m_BasisEintrag;
        b.m_Makro.m_bVonMakro = macro;
        b.m_nEinheitenseite = reg == -1 ? 0 : 1;
        b.SetBearbeitungseinheit(0);
        // Status 0 keeps the speed check active; the part length test uses status 2 to skip it.
        b.SetStatus(0);
        b.m_ToolData.m_AssignedPlace = Place(3);
        CParameterEintrag p;
        p.m_nQuellIndex = 1000;
        p.m_dWert = ncSpeed;
        // push_back stores a copy, so p can be given the other speed and go into table 2 with the
        // same code 1000.
        b.Tabelle(4).push_back(p);
        p.m_dWert = speed;
        b.Tabelle(2).push_back(p);
        return e;
    };
    // The unit stands at register 1 and 18000. The first row differs in both values and still
    // passes, because the checks apply to macro entries. In the last row 18000 appears in table 4
    // while table 2 says 12000, so it must be refused.
    struct Case {
        const char* what;
        bool macro;
        int reg;
        double speed;
        double ncSpeed;
        bool ok;
    } cases[] = {
        {"not made by a macro: no checks", false, 7, 1.0, 1.0, true},
        {"macro entry on the unit's zero point and speed", true, 1, 18000.0, 12000.0, true},
        {"macro entry on another zero point", true, 2, 18000.0, 18000.0, false},
        {"macro entry with another speed", true, 1, 12000.0, 12000.0, false},
        {"unit's speed only among the NC parameters", true, 1, 12000.0, 18000.0, false},
    };
    for (const Case& c : cases) {
        CElementBasisEintrag_Krv e = entry(c.macro, c.reg, c.speed, c.ncSpeed);
        machine.stop.m_nSeite1Nr = c.reg;
        // The counter runs on through all cases, hence the difference: a refused entry raises
        // exactly one message box, an accepted one none.
        const int before = MessageBoxes();
        EXPECT_EQ(e.AufMaschineAnwenden(&machine), c.ok) << c.what;
        EXPECT_EQ(MessageBoxes() - before, c.ok ? 0 : 1) << c.what;
    }
    // The tool's own speed counts for a place of cutting edge 2.
    CElementBasisEintrag_Krv second = entry(true, 1, 0.0);
    // The entry's own speed is 0.0 and would not match 18000. With m_nZusatz 2 the comparison uses
    // the tool's speed instead, so the entry passes.
    second.m_BasisEintrag.m_ToolData.m_AssignedPlace.m_nZusatz = 2;
    machine.stop.m_nSeite1Nr = 1;
    EXPECT_TRUE(second.AufMaschineAnwenden(&machine));
}

// An entry that defines the part length gives its start X to the section,
// to the machining data's length text and to the length of the profile.
TEST_F(ElementApply, PartLengthEntrySetsSectionAndProfileLength)
{
    auto bg = std::make_unique<CBgDaten>(8);
    CProfilDaten article;
    article.m_strName = "4711.01";
    // Starts at 2500 so that the later 1834.5 can come from nothing but the entry.
    article.m_Kenndaten.m_dProfilLaenge = 2500.0;
    bg->m_Profil.SetProfil(&article);
    auto section = std::make_unique<CTeilabschnitt>();
    // Ownership is handed down in a chain: the section takes the data, the place takes the section
    // and the machine's list takes the place. From then on p is the way to reach them.
    section->WerteAusBgDaten(std::move(bg));
    auto place = std::make_unique<CMagazinplatz>();
    place->m_nBelegt = 1;
    place->m_pTeilabschnitt = std::move(section);
    CMagazinplatz* p = place.get();
    machine_.m_Magazinplaetze.Add(std::move(place));

    // Flags 0 goes first and 4 second on the same place, so the lengths read after the loop are
    // those left by the entry with flags 4.
    for (int flags : {0, 4}) {
        CElementBasisEintrag_Krv e;
        e.m_nKanal = 3;
        e.m_nAuftrag = 1;
        CBasisEintrag& b = e.m_BasisEintrag;
        b.m_Makro.m_bVonMakro = true;
        b.SetBearbeitungseinheit(0);  // the machine gives no place: no zero-point check
        b.SetStatus(2);               // not evaluated cleanly: no speed check
        b.m_nFlags = flags;
        b.m_Start = CVektor(1834.5, 0.0, 0.0);
        ASSERT_TRUE(e.AufMaschineAnwenden(&machine_)) << flags;
    }
    CTeilabschnitt* s = p->GetTeilabschnitt();
    CBgDaten* data = s->GetBgDaten();
    EXPECT_DOUBLE_EQ(s->GetLaenge(), 1834.5);
    EXPECT_EQ(data->m_Kopfdaten.m_strProfillaenge, "1834.5");
    EXPECT_DOUBLE_EQ(data->GetProfilDaten()->m_Kenndaten.m_dProfilLaenge, 1834.5);
    EXPECT_DOUBLE_EQ(p->GetProfileWidth(), 1834.5);
}

TEST_F(ElementApply, SyncPointsAndSpindleSpeed)
{
    // Channels 0 and 4 are accepted and 5 is not. The last row uses channel 3, inside that span,
    // so its order code 3 is what gets refused.
    struct Case {
        int channel;
        int order;
        bool ok;
    } syncs[] = {{0, 1, true}, {4, 2, true}, {5, 1, false}, {3, 3, false}};
    for (const Case& c : syncs) {
        CElementSyncPunkt_Krv s;
        s.m_nKanal = c.channel;
        s.m_nAuftrag = c.order;
        EXPECT_EQ(s.AufMaschineAnwenden(&machine_), c.ok) << c.channel << "/" << c.order;
    }
    CElementSpindeldrehzahl_Krv speed;
    speed.m_nKanal = 3;
    speed.m_nAuftrag = 1;
    speed.m_dDrehzahl = 9000.0;
    EXPECT_TRUE(speed.AufMaschineAnwenden(&machine_));
    EXPECT_DOUBLE_EQ(unit_->m_dDrehzahl, 9000.0);
    // Channel and speed stay as they were in the accepted call; order code 0 alone makes it fail.
    speed.m_nAuftrag = 0;
    EXPECT_FALSE(speed.AufMaschineAnwenden(&machine_));
}
