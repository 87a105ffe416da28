// The spindle contour built from the example installation's spindle box
// file, and the tool boxes hung on its holder box.

#include <thread>

#include <gtest/gtest.h>

#include "collision/ContourSpindel.h"
#include "collision/ContourSpindelPointer.h"
#include "collision/ContourSpindel_Krv.h"
#include "collision/tests/CollisionTestSupport.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"

using collisiontest::Box;
using collisiontest::CollisionHostTest;

namespace {

// Only A is given, as 0; B and C carry kUnset, so the builds below state nothing about these two
// axes.
const CSchwenkwinkel kGrundstellung(0.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
constexpr int kMessanschlag = 4;
constexpr int kAufnahme = 3;

// The place is marked as not empty because a place with m_bLeer set yields only a marker instead
// of a tool. The cutting width is half the length, but a plain drill still becomes one box over
// its full length: Drill(100, 5) gives a box 100 high, not 50.
CToolData Drill(double length, double radius)
{
    CToolData t;
    t.m_nWzTyp = CToolData::kBohrer;
    t.m_ToolPlace = CToolPlace(1, 0, 8, 0, CToolPlace::kArtMagazine);
    t.m_ToolPlace.m_bLeer = false;
    t.m_dLaenge1 = length;
    t.m_dRadius1 = radius;
    t.m_dSchneidenbreite = length / 2;
    return t;
}

// The query is registered as a plain function, which can carry no state of its own, so the answer
// is kept here. A test sets it before each build.
bool g_StopOut = false;
bool StopQuery(const CBearbeitungseinheit&)
{
    return g_StopOut;
}

class ContourSpindelTest : public CollisionHostTest {
protected:
    void TearDown() override
    {
        // The query is registered on the class, not on a contour, so it outlives the test's
        // objects. Without this reset a later test would build its measuring stop from g_StopOut.
        CContourSpindel_Krv::SetMeasuringStopQuery(nullptr);
        CollisionHostTest::TearDown();
    }
};

}  // namespace

TEST_F(ContourSpindelTest, BuildsTheExampleSpindleWithoutMachine)
{
    CContourSpindel_Krv c;
    EXPECT_EQ(c.m_nEinheit, 0);
    EXPECT_EQ(c.m_nMaschinenTyp, 8);
    // A default tool hangs nothing on the spindle. The contour then ends with box 5, m_nId is 6,
    // the number the next box would get, and the holder itself serves as the tool box.
    ASSERT_TRUE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));
    EXPECT_EQ(c.m_nId, 6);
    EXPECT_EQ(c.m_nWerkzeugQuader, kAufnahme);
    EXPECT_EQ(c.GetPosition(), CVektor(0, 0, 0));
    EXPECT_EQ(c.GetSpindelTyp(), 4);
    // Without a machine the stop keeps its variable x and is raised by 800;
    // its y follows the second table position.
    EXPECT_EQ(c.m_Quader[kMessanschlag].Einfuegvektor, CVektor(0.0, -340.0 - 155.0, -300.0 + 800.0));

    // The holder box hangs on its chain: 482 - 400 - 82 - 220, offset -30, height 60.
    CVektor min, max;
    // The chain ends at 482 - 400 - 82 - 220 = -220. The offset of -30 puts the centre at -250,
    // and half the height of 60 to either side gives -280 to -220.
    c.m_Quader[kAufnahme].GetMinMax(min, max);
    EXPECT_NEAR(min.z, -280.0, 1e-9);
    EXPECT_NEAR(max.z, -220.0, 1e-9);
    // The sum of both limits is twice the centre, so a centre at 0.5 gives 1.0 whatever the width
    // of the box.
    EXPECT_NEAR(min.y + max.y, 1.0, 1e-9);  // centred on Schwenkversatz_Y = 0.5
}

TEST_F(ContourSpindelTest, MeasuringStopFollowsTheMachineAndTheUnitFlag)
{
    CMachine machine;
    machine.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>());
    // The query has to be registered before KonturErzeugen, since its answer goes into the stop's
    // position during the build.
    CContourSpindel_Krv::SetMeasuringStopQuery(&StopQuery);
    CContourSpindel_Krv c;

    g_StopOut = true;
    ASSERT_TRUE(c.KonturErzeugen(&machine, CToolData(), kGrundstellung, 0));
    // With a machine x is 12.5 instead of the 0.0 of the build without one. The query answers
    // true, so z keeps its -300 and the 800 are not added.
    EXPECT_EQ(c.m_Quader[kMessanschlag].Einfuegvektor, CVektor(12.5, -495.0, -300.0));

    g_StopOut = false;
    ASSERT_TRUE(c.KonturErzeugen(&machine, CToolData(), kGrundstellung, 0));
    // The same contour is built again with only the flag changed: -300 + 800 = 500, while x and y
    // stay as they were.
    EXPECT_EQ(c.m_Quader[kMessanschlag].Einfuegvektor, CVektor(12.5, -495.0, 500.0));
}

TEST_F(ContourSpindelTest, RefusesOtherSpindleTypesAndBrokenFiles)
{
    CContourSpindel_Krv c;
    SpindleFile().m_nSpindelTyp = 5;
    EXPECT_FALSE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));

    // The type goes back to 4 first, so that the refusal can only come from the box number. The
    // spindle's own boxes end at 5, so 40 points past them.
    SpindleFile().m_nSpindelTyp = 4;
    SpindleFile().m_SonderQuader[kSonderMessanschlag] = 40;  // names no box
    EXPECT_FALSE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));

    // The stop's box is valid again before the table positions are cut to one. The stop takes its
    // y from the second position, so the build must fail even without a machine.
    SpindleFile().m_SonderQuader[kSonderMessanschlag] = kMessanschlag;
    machineData_.m_VektorTischpositionen.resize(1);
    EXPECT_FALSE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));
}

TEST_F(ContourSpindelTest, ToolHangsBelowTheHolderAndGivesTheToolOffset)
{
    CContourSpindel_Krv c;
    ASSERT_TRUE(c.KonturErzeugen(nullptr, Drill(100.0, 5.0), kGrundstellung, 0));
    EXPECT_EQ(c.m_nId, 7);
    // The tool box follows the six spindle boxes 0 to 5, and m_nWerkzeugQuader moves from the
    // holder to it.
    ASSERT_EQ(c.m_nWerkzeugQuader, 6);
    CVektor min, max;
    c.m_Quader[6].GetMinMax(min, max);
    // The tool hangs from the holder's insertion point at -220, not from its lower face at -280. A
    // length of 100 therefore puts the tip at -320.
    EXPECT_NEAR(min.z, -320.0, 1e-9);
    EXPECT_NEAR(max.z, -220.0, 1e-9);
    EXPECT_NEAR(max.x - min.x, 10.0, 1e-9);
    CVektor offset;
    // The z is the holder's -220 less the tool length of 100, and y is the swivel offset of 0.5
    // that the holder box already showed.
    ASSERT_TRUE(c.GetQuaderOffset(offset));
    // The machine box, the root of the chain, stands at the axes' point: the
    // offset is where the tool hangs from there.
    EXPECT_EQ(offset, CVektor(0.0, 0.5, -320.0));

    // A tool shown as a marker only is not hung on the spindle.
    CToolData marker = Drill(100.0, 5.0);
    marker.m_ToolPlace.m_bLeer = true;
    ASSERT_TRUE(c.KonturErzeugen(nullptr, marker, kGrundstellung, 0));
    // The id falls from 7 back to 6: a build replaces the boxes of the one before and does not
    // append to them.
    EXPECT_EQ(c.m_nId, 6);
}

TEST_F(ContourSpindelTest, SwivelTurnsTheHeadAboutX)
{
    CContourSpindel_Krv c;
    ASSERT_TRUE(c.KonturErzeugen(nullptr, Drill(100.0, 5.0),
                                 CSchwenkwinkel(90.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset), 0));
    // The turning boxes leave the Z axis; the column (no A flag) stays.
    CVektor min, max;
    c.m_Quader[6].GetMinMax(min, max);
    // Before the turn the tool lies between -320 and -220 in z. A quarter turn about X moves this
    // distance into Y. The larger absolute value is taken, so the check holds for either direction
    // of rotation.
    EXPECT_GT(std::max(std::fabs(min.y), std::fabs(max.y)), 200.0);
    c.m_Quader[0].GetMinMax(min, max);
    EXPECT_NEAR(max.y - min.y, 320.0, 1e-9);
    EXPECT_NEAR(c.m_Schwenkwinkel.A, 90.0, 1e-12);
}

TEST_F(ContourSpindelTest, PositionMovesBoxesAndKeepsUnsetCoordinates)
{
    CContourSpindel_Krv c;
    ASSERT_TRUE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));
    // This must be a copy, because SetPosition rewrites the corners in place.
    const CVektor before = c.m_Quader[2].Eckpunkte[0];
    ASSERT_TRUE(c.SetPosition(CVektor(100.0, 20.0, 30.0)));
    // An unset coordinate leaves that axis where it is, so y stays at 20 from the call before.
    ASSERT_TRUE(c.SetPosition(CVektor(150.0, CVektor::kUndefiniert, 10.0)));
    EXPECT_EQ(c.GetPosition(), CVektor(150.0, 20.0, 10.0));
    // Positions are absolute and do not add up. After x 100 and then x 150 the corner is 150 from
    // its start, not 250.
    EXPECT_EQ(c.m_Quader[2].Eckpunkte[0], before + CVektor(150.0, 20.0, 10.0));
}

TEST_F(ContourSpindelTest, RebuildIsSkippedWhenAnglesAndToolPlaceMatch)
{
    CContourSpindel_Krv c;
    ASSERT_TRUE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));
    c.SetPosition(CVektor(10, 10, 10));
    const CVektor corner = c.m_Quader[1].Eckpunkte[3];
    CMachine machine;  // no tool stocks: a rebuild would fail
    // The angles are compared with a tolerance: 0.004 against the built 0 counts as equal, while
    // the 5.0 below does not. True is only possible here if no rebuild is tried.
    EXPECT_TRUE(c.KonturAktualisieren(&machine, CSchwenkwinkel(0.004, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset),
                                      c.m_Werkzeugplatz, 0));
    EXPECT_EQ(c.GetPosition(), CVektor(10, 10, 10));
    EXPECT_EQ(c.m_Quader[1].Eckpunkte[3], corner);
    // The tool place is still the same, so the angle alone is enough to demand a rebuild.
    EXPECT_FALSE(c.KonturAktualisieren(&machine, CSchwenkwinkel(5.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset),
                                       c.m_Werkzeugplatz, 0));
    // An entry is read for its angles and tool place: the same state needs
    // no rebuild, another one is rebuilt (and fails without tool stocks).
    CBasisEintrag gleich;
    gleich.SetSchwenkwinkel(c.m_Schwenkwinkel.A, c.m_Schwenkwinkel.B, c.m_Schwenkwinkel.C);
    gleich.m_ToolData.m_AssignedPlace = c.m_Werkzeugplatz;
    EXPECT_TRUE(c.KonturAktualisieren(&machine, &gleich, 0, CVektor()));
    // The copy takes over the assigned place, so the two entries differ in their angles only.
    CBasisEintrag anders(gleich);
    anders.SetSchwenkwinkel(5.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    EXPECT_FALSE(c.KonturAktualisieren(&machine, &anders, 0, CVektor()));
}

// A rebuild for other angles takes the tool of its place in the unit's stock,
// from the machine given or, without one, through the machine's proxy: from
// its snapshot on another thread, from the machine itself on the thread
// that holds it.
TEST_F(ContourSpindelTest, RebuildTakesTheToolOfThePlaceFromTheStock)
{
    CMachine machine;
    machine.SetMachineKey(8);
    machine.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>(8));
    auto stocks = std::make_unique<CToolStockManager>();
    stocks->m_nMaschine = 8;
    auto stock = std::make_unique<CToolStock>();
    stock->Init(8, 0, 4, 0);
    // The drill becomes the first record of the stock, and the place passed to the rebuilds below
    // is the one this same drill carries.
    stock->SetAllToolData({Drill(120.0, 4.0)});
    stocks->m_StockList.push_back(std::move(stock));
    machine.SetToolStockManager(std::move(stocks));
    CSaveMachine proxy(&machine);
    // From here on, calls without a machine reach it through this proxy, which must exist as long
    // as the pointer is set.
    access_->m_pSaveMachine = &proxy;

    const CSchwenkwinkel side(90.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    const CToolPlace place = Drill(120.0, 4.0).m_ToolPlace;

    enum class Way { Machine, OtherThread, Holder };
    for (Way way : {Way::Machine, Way::OtherThread, Way::Holder}) {
        SCOPED_TRACE(static_cast<int>(way));
        // What building it for the drill gives (the machine places the
        // measuring stop).
        CContourSpindel_Krv expected;
        // Corners of all boxes are compared below, the stop's included. Its x is 12.5 with a
        // machine and 0.0 without, so the expected contour has to be built the same way as the
        // rebuilt one.
        ASSERT_TRUE(expected.KonturErzeugen(way == Way::Machine ? &machine : nullptr, Drill(120.0, 4.0), side, 0));
        CContourSpindel_Krv c;
        // The start is the basic position without a tool, so the change from A 0 to 90 forces a
        // real rebuild each time.
        ASSERT_TRUE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));
        bool rebuilt = false;
        if (way == Way::Machine) {
            rebuilt = c.KonturAktualisieren(&machine, side, place, 0);
        } else if (way == Way::OtherThread) {
            std::thread reader([&] { rebuilt = c.KonturAktualisieren(nullptr, side, place, 0); });
            // The join comes before rebuilt and c are read, as the thread writes both by
            // reference.
            reader.join();
        } else {
            CPointerSaveMachine handle;
            // The lock is taken on the thread that then calls KonturAktualisieren, which is the
            // case of the holder reading the machine itself. It is released before the result is
            // asserted, so a failed rebuild does not leave the test with the machine still locked.
            ASSERT_TRUE(proxy.LockMachine(handle, "ContourSpindelTest", __LINE__));
            rebuilt = c.KonturAktualisieren(nullptr, side, place, 0);
            proxy.ReleasePointer(handle);
        }
        ASSERT_TRUE(rebuilt);
        ASSERT_EQ(c.m_Quader.size(), expected.m_Quader.size());
        EXPECT_EQ(c.m_nWerkzeugQuader, expected.m_nWerkzeugQuader);
        for (std::size_t i = 0; i < c.m_Quader.size(); ++i)
            EXPECT_EQ(c.m_Quader[i].Eckpunkte[0], expected.m_Quader[i].Eckpunkte[0]) << i;
    }
    // A unit whose stock the machine does not have cannot be rebuilt.
    CContourSpindel_Krv other;
    ASSERT_TRUE(other.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));
    // The machine has only stock 0, so no tool can be found for unit 3, neither directly nor
    // through the proxy.
    other.m_nEinheit = 3;
    EXPECT_FALSE(other.KonturAktualisieren(&machine, side, place, 0));
    EXPECT_FALSE(other.KonturAktualisieren(nullptr, side, place, 0));
    // The proxy is a local of this test, so the shared pointer is cleared before it goes out of
    // scope.
    access_->m_pSaveMachine = nullptr;
}

TEST_F(ContourSpindelTest, ExtentOfAFailedRebuildStaysAtItsStartValues)
{
    CContourSpindel_Krv c;
    ASSERT_TRUE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));
    CMachine machine;
    CVektor min, max;
    // The machine has no tool stocks, so the rebuild fails and no box is measured. Min stays above
    // max, which tells a caller that there is no extent.
    c.GetAusdehnung(nullptr, min, max, false, &machine);
    EXPECT_EQ(min, CVektor(99999, 99999, 99999));
    EXPECT_EQ(max, CVektor(-99999, -99999, -99999));

    // With the flag set and no machine the contour is measured as it stands, and the start values
    // are replaced by real limits.
    c.GetAusdehnung(nullptr, min, max, true, nullptr);
    CVektor hmin, hmax;
    c.m_Quader[kAufnahme].GetMinMax(hmin, hmax);
    EXPECT_NEAR(min.z, hmin.z, 1e-9);  // the holder is the lowest spindle box
    EXPECT_LT(max.z, 482.0);           // the column (machine box) is left out
}

TEST_F(ContourSpindelTest, OffsetOfARootToolBoxIsZeroAndCopiesKeepTheirClass)
{
    CContourSpindel_Krv c;
    ASSERT_TRUE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));
    // Box 0 is the root and hangs on nothing, so the sum along its chain is empty. The offset
    // starts at (1, 1, 1) to show that the zero is really written.
    c.m_nWerkzeugQuader = 0;
    CVektor offset(1, 1, 1);
    ASSERT_TRUE(c.GetQuaderOffset(offset));
    EXPECT_EQ(offset, CVektor(0, 0, 0));
    c.m_nWerkzeugQuader = 99;
    EXPECT_FALSE(c.GetQuaderOffset(offset));

    // CreateCopy gets and returns the base type. The cast proves that the derived class survives,
    // which a plain copy of the base would lose.
    std::unique_ptr<CContourSpindel> copy = CContourSpindel::CreateCopy(c);
    ASSERT_NE(dynamic_cast<CContourSpindel_Krv*>(copy.get()), nullptr);
    EXPECT_EQ(copy->m_Quader.size(), c.m_Quader.size());
    CContourSpindelPointer holder;
    ASSERT_NE(holder.SetContour(c), nullptr);
    // The source is the contour the holder itself owns, so SetContour must finish copying before
    // it lets go of the old one.
    ASSERT_NE(holder.SetContour(*holder.GetContour()), nullptr);  // from its own contour
    EXPECT_EQ(holder.GetContour()->m_nId, c.m_nId);
}

TEST_F(ContourSpindelTest, SwivelCheckFindsBoxesInTheWayOfTheHead)
{
    CContourSpindel_Krv c;
    ASSERT_TRUE(c.KonturErzeugen(nullptr, CToolData(), kGrundstellung, 0));
    // True means a box is in the way: this one lies on the spindle axis at z -250 to -240, inside
    // the holder's -280 to -220. The second box is 900 away in x and y.
    EXPECT_TRUE(c.SchwenkenPruefen(Box(CVektor(-20, -20, -250), CVektor(20, 20, -240), kQuaderMaschine), 0, 0, 0));
    EXPECT_FALSE(c.SchwenkenPruefen(Box(CVektor(900, 900, 0), CVektor(950, 950, 50), kQuaderMaschine), 0, 0, 0));
}

// ---- Tool boxes ----------------------------------------------------------

namespace {

// A contour of one holder box at the origin.
CContourSpindel HolderOnly()
{
    // The constructor already provides box 0, which is overwritten here. The turning flag and
    // group 2 are set so that tests can see them passed on to appended boxes, and m_nId is kept
    // equal to the number of boxes.
    CContourSpindel c;
    c.m_Quader[0] = Box(CVektor(-10, -10, 0), CVektor(10, 10, 20));
    c.m_Quader[0].ADrehenAktiv = 1;
    c.m_Quader[0].IndexQuadergruppe = 2;
    c.m_nId = 1;
    return c;
}

}  // namespace

TEST(ToolBoxTest, MarkerToolGivesOneRedNeutralBox)
{
    CContourSpindel c = HolderOnly();
    CToolData t = Drill(80, 4);
    t.m_ToolPlace.m_bLeer = true;
    // The return value is the index of the last box appended, here 1 after the holder's 0.
    ASSERT_EQ(c.WerkzeugQuaderAnhaengen(nullptr, &t, 0, nullptr, 0, 0, 0), 1);
    ASSERT_EQ(c.m_Quader.size(), 2u);
    const CKollQuader& m = c.m_Quader[1];
    EXPECT_EQ(m.QuaderTyp, kQuaderNeutralSpindel);
    // The marker has a fixed size of 2 x 2 x 1; the drill's length of 80 and radius of 4 play no
    // part.
    EXPECT_EQ(m.Ausdehnvektor, CVektor(2, 2, 1));
    EXPECT_EQ(m.Einfuegvektor, CVektor(0, 0, -1));
    EXPECT_EQ(m.IndexBezugsquader, 0);
    EXPECT_EQ(m.ADrehenAktiv, 1);
    EXPECT_EQ(m.IndexQuadergruppe, 2);
    EXPECT_FLOAT_EQ(m.FarbanteilRot, 1.0f);
    EXPECT_FLOAT_EQ(m.FarbanteilGruen, 0.0f);
    EXPECT_EQ(c.m_nId, 2);
    // Without a tool the result is -1, which cannot be taken for a box index.
    EXPECT_EQ(c.WerkzeugQuaderAnhaengen(nullptr, nullptr, 0, nullptr, 0, 0, 0), -1);
}

TEST(ToolBoxTest, StacksFollowTheToolDimensions)
{
    struct Fall {
        const char* name;
        CToolData tool;
        std::vector<std::pair<double, double>> boxes;  // (insertion z, extent z) after the holder
    };
    CToolData drill = Drill(100, 5);
    // The length of 120 covers the whole stack: 40 holder and 20 shank leave 60 for the cutting
    // part. Its height is this remainder, not the cutting width of 30.
    CToolData mill = Drill(120, 8);
    mill.m_nWzTyp = CToolData::kFraeser;
    mill.m_dSchneidenbreite = 30;
    mill.m_dLaenge2 = 20;  // shank
    mill.m_dRadius2 = 6;
    mill.m_dHalterLaenge = 40;
    mill.m_dHalterRadius = 25;
    // A holder of 95 and a disc of 10 would exceed the length of 100. The holder is cut to 100 -
    // 10 - 0.2 = 89.8, and the disc hangs 10.2 lower, which leaves a gap of 0.2 between them.
    CToolData disc = Drill(100, 30);
    disc.m_nWzTyp = CToolData::kScheibenfraeser;
    disc.m_dSchneidenbreite = 10;
    disc.m_dHalterLaenge = 95;
    disc.m_dHalterRadius = 20;
    // The substitute box is 1 high instead of 30, and the drill takes the rest: 1 + 99 = 100, so
    // the tip stays in place.
    CToolData noRadius = Drill(100, 5);
    noRadius.m_dHalterLaenge = 30;  // a holder without radius: a small hidden box
    const Fall faelle[] = {
        {"drill", drill, {{-100, 100}}},
        {"mill", mill, {{-40, 40}, {-20, 20}, {-60, 60}}},
        {"disc", disc, {{-89.8, 89.8}, {-10.2, 10}}},
        {"holder without radius", noRadius, {{-1, 1}, {-99, 99}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CContourSpindel c = HolderOnly();
        const int last = c.WerkzeugQuaderErzeugen(f.tool, 0, nullptr, 0, 0, 0);
        ASSERT_EQ(c.m_Quader.size(), 1 + f.boxes.size());
        EXPECT_EQ(last, static_cast<int>(f.boxes.size()));
        for (std::size_t i = 0; i < f.boxes.size(); ++i) {
            const CKollQuader& q = c.m_Quader[i + 1];
            EXPECT_NEAR(q.Einfuegvektor.z, f.boxes[i].first, 1e-9) << "box " << i;
            EXPECT_NEAR(q.Ausdehnvektor.z, f.boxes[i].second, 1e-9) << "box " << i;
            // Half the extent as offset makes a box reach from its insertion point upwards, so the
            // box of the plain drill spans -100 to 0.
            EXPECT_NEAR(q.Offsetvektor.z, f.boxes[i].second / 2, 1e-9) << "box " << i;
            // Each part hangs on the one before it, so the insertion values are relative and add
            // up along the chain: -40, -60, -120 for the mill.
            EXPECT_EQ(q.IndexBezugsquader, static_cast<int>(i));
            EXPECT_EQ(q.Ausrichtung3DKoerper, 3);
            EXPECT_EQ(q.Koerper3D, kKoerperZylinder3D);  // 3-D view off: display kind 2
        }
    }
}

TEST(ToolBoxTest, HiddenHolderAndRedShankWithoutThe3DView)
{
    CToolData mill = Drill(120, 8);
    mill.m_nWzTyp = CToolData::kFraeser;
    mill.m_dLaenge2 = 20;
    mill.m_dRadius2 = 6;
    mill.m_dHalterLaenge = 40;
    mill.m_dHalterRadius = 0;  // substitution case
    CContourSpindel c = HolderOnly();
    c.WerkzeugQuaderErzeugen(mill, 0, nullptr, 0, 0, 0);
    ASSERT_EQ(c.m_Quader.size(), 4u);
    // The substitute is not displayed but stays in the list, because the shank refers to it as its
    // parent box.
    EXPECT_EQ(c.m_Quader[1].AnzeigeAktiv, 0);
    EXPECT_EQ(c.m_Quader[1].Ausdehnvektor, CVektor(2, 2, 1));
    EXPECT_FLOAT_EQ(c.m_Quader[2].FarbanteilRot, 1.0f);
    EXPECT_FLOAT_EQ(c.m_Quader[2].FarbanteilGruen, 0.0f);
    EXPECT_EQ(c.m_Quader[2].QuaderTyp, kQuaderSpindel);
}

TEST(ToolBoxTest, InsertionRotationIsStoredAtSinglePrecision)
{
    CContourSpindel c = HolderOnly();
    CToolData mill = Drill(120, 8);
    mill.m_dHalterLaenge = 40;
    mill.m_dHalterRadius = 25;
    // The angles pass through a float before they are stored as double. Near 12 neighbouring
    // floats are about 0.00000095 apart, so the last digits are lost, and the exact comparisons
    // below depend on that.
    c.WerkzeugQuaderErzeugen(mill, 0, nullptr, 12.345678901, 0.0, 3.3);
    EXPECT_EQ(c.m_Quader[1].Einfuegdrehung.A, static_cast<double>(12.345678901f));
    EXPECT_NE(c.m_Quader[1].Einfuegdrehung.A, 12.345678901);
    EXPECT_EQ(c.m_Quader[1].Einfuegdrehung.C, static_cast<double>(3.3f));
    EXPECT_EQ(c.m_Quader[2].Einfuegdrehung.A, 0.0);  // only the first holder part

    // Without holder parts the rotation goes to box 0 of the contour.
    CContourSpindel d = HolderOnly();
    d.WerkzeugQuaderErzeugen(Drill(50, 3), 0, nullptr, 7.5, 0, 0);
    // 7.5 has an exact float value, so it can be compared without a cast.
    EXPECT_EQ(d.m_Quader[0].Einfuegdrehung.A, 7.5);
}

TEST_F(ContourSpindelTest, DetailedViewUsesThe3DHolderAndCarriesTheToolIdentity)
{
    // The setting is read from the machine data when the boxes are made, so it must be set before
    // the call. That is also why this test needs the fixture.
    machineData_.m_bDetailierte_3D_Werkzeugansicht = true;
    CContourSpindel c = HolderOnly();
    CToolData mill = Drill(120, 8);
    mill.m_dHalterLaenge = 40;
    mill.m_dHalterRadius = 25;
    mill.m_dRadius4 = 30;  // upper holder radius
    const ToolDisplayInfo info{true, 5};
    const int last = c.WerkzeugQuaderErzeugen(mill, 0, nullptr, 0, 0, 0, &info);
    ASSERT_EQ(c.m_Quader.size(), 4u);  // 3-D holder, holder, cutting part
    EXPECT_EQ(c.m_Quader[1].Koerper3D, 6);
    EXPECT_EQ(c.m_Quader[1].QuaderTyp, kQuaderNeutralSpindel);
    // The width is twice the upper holder radius of 30, not twice the holder radius of 25.
    EXPECT_NEAR(c.m_Quader[1].Ausdehnvektor.x, 60.0, 1e-12);
    ASSERT_EQ(c.m_Quader[1].GetAnzahlPolygonpunkte(), 2);
    // The ordinary holder is hidden as the 3-D holder takes its place on display, yet it remains a
    // link of the chain.
    EXPECT_EQ(c.m_Quader[2].AnzeigeAktiv, 0);
    EXPECT_NEAR(c.m_Quader[2].Einfuegvektor.z, 0.0, 1e-12);  // 40 - 40 below the 3-D holder
    EXPECT_EQ(c.m_Quader[last].Koerper3D, 7);
    EXPECT_EQ(c.m_Quader[last].GetAnzahlPolygonpunkte(), 2);
}
