// This model's magazine place: reference X by stop type, the free search
// along the clamps, clamping limits, putting parts and bars, and the locked
// reference position.

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "jobs/tests/PlaceTestSupport.h"

using namespace placetest;

namespace {

// Works on the places, machine, machine data and variables of PlaceHostTest; a test sets up the
// place and the part, then asks for a position or puts the part.
class MagazinplatzKrvTest : public PlaceHostTest {
protected:
    // Hands the fixture's own machine, data and variables to the place, so a test can change them
    // between two calls. The message receives the name of a violated limit.
    bool Reference(CMagazinplatz_Krv& place, CBgDaten& part, CVektor& out, std::string& message)
    {
        return place.ComputeReferencePosition(out, &part, &machine_, &machineData_, variables_, message);
    }
};

// Types 1 and 5 put the part's start at the stop, X 2000; types 2 and 6 put its end there, 2000 -
// 150 = 1850. The probe distance of 20 moves to the other field accordingly. Y and Z come from the
// base position.
TEST_F(MagazinplatzKrvTest, FixedStopsGiveTheReferenceX)
{
    const CProfileDataYrk profile = Profile(150.0);
    auto part = Bg("BG1", &profile);
    struct Case {
        int stopType;
        double expectedX, probe1, probe2;
    } cases[] = {{1, 2000.0, 20.0, 0.0}, {5, 2000.0, 20.0, 0.0}, {2, 1850.0, 0.0, 20.0}, {6, 1850.0, 0.0, 20.0}};
    for (const Case& c : cases) {
        CMagazinplatz_Krv place;
        place.m_nAnschlagTyp = c.stopType;
        place.m_AnschlagPos = CVektor(2000.0, 0.0, 0.0);
        place.m_nAufspannArt = 1;
        // Far above the profile's size, so that no clamping limit interferes with the X under
        // test.
        place.m_dYMax = place.m_dZMax = 500.0;
        place.SetBasePosition(CVektor(0.0, 30.0, 40.0));
        CVektor out;
        std::string message;
        ASSERT_TRUE(Reference(place, *part, out, message)) << c.stopType;
        EXPECT_DOUBLE_EQ(out.x, c.expectedX);
        EXPECT_DOUBLE_EQ(out.y, 30.0);
        EXPECT_DOUBLE_EQ(out.z, 40.0);
        EXPECT_DOUBLE_EQ(place.m_dAntastAbstand1, c.probe1);
        EXPECT_DOUBLE_EQ(place.m_dAntastAbstand2, c.probe2);
    }
}

// Each refused call changes one thing: a third contour point at Z 151, then a Y extent of 201,
// then no profile at all. The first two must also name the limit that was hit.
TEST_F(MagazinplatzKrvTest, ClampingLimitsNameTheViolatedLimit)
{
    CMagazinplatz_Krv& place = AddPlace(1, 1000.0, 0);
    CVektor out;
    std::string message;
    const CProfileDataYrk tall = Profile(100.0, 0.0, 80.0, 0.0, 151.0);
    EXPECT_FALSE(Reference(place, *Bg("BG1", &tall), out, message));
    EXPECT_EQ(message, "Aufspannung_3_Z_Max");
    const CProfileDataYrk wide = Profile(100.0, 0.0, 201.0, 0.0, 10.0);
    EXPECT_FALSE(Reference(place, *Bg("BG2", &wide), out, message));
    EXPECT_EQ(message, "Aufspannung_3_Y_Max");
    EXPECT_FALSE(Reference(place, *Bg("BG3", nullptr), out, message));

    // Kind 3 needs a loaded second profile (status 0) and moves Y by both
    // profiles.
    place.m_nAufspannArt = 3;
    // Its lowest Y of -12 and the second profile's 70 enter the result: 30 - 12 + 70 = 88.
    const CProfileDataYrk first = Profile(100.0, -12.0, 80.0, 0.0, 10.0);
    auto two = Bg("BG4", &first);
    EXPECT_FALSE(Reference(place, *two, out, message));
    CProfileDataYrk second = Profile(100.0, 0.0, 70.0, 0.0, 10.0);
    second.m_nStatus = 3;
    two->m_Profil2.SetProfil(&second);
    EXPECT_FALSE(Reference(place, *two, out, message));
    // The profile is set again after the status change, so the test does not rely on the holder
    // following later changes of the local object.
    second.m_nStatus = 0;
    two->m_Profil2.SetProfil(&second);
    ASSERT_TRUE(Reference(place, *two, out, message));
    EXPECT_DOUBLE_EQ(out.y, 30.0 - 12.0 + 70.0);
    // The same two profiles that kind 3 accepts are refused for kind 2.
    place.m_nAufspannArt = 2;
    EXPECT_FALSE(Reference(place, *two, out, message));
}

// Type 3 takes the neighbour's position 400 as its stop. Type 4 takes the neighbour's far end, 400
// + 250 = 650, and the part's own width of 100 goes off that: 550. The computed stop is written
// back to the place, not just returned.
TEST_F(MagazinplatzKrvTest, VariableStopLeansOnTheOccupiedNeighbour)
{
    CMagazinplatz_Krv& neighbour = AddPlace(3, 0.0, 0);
    const CProfileDataYrk wide = Profile(250.0);
    Occupy(neighbour, Bg("BG0", &wide));
    // Set after Occupy, and it is this X, not the base position 0 given to AddPlace, that the stop
    // is derived from.
    neighbour.m_Position.x = 400.0;
    CMagazinplatz_Krv& place = AddPlace(3, 0.0, 0);
    const CProfileDataYrk profile = Profile(100.0);
    auto part = Bg("BG1", &profile);
    CVektor out;
    std::string message;
    ASSERT_TRUE(Reference(place, *part, out, message));
    EXPECT_DOUBLE_EQ(out.x, 400.0);
    EXPECT_DOUBLE_EQ(place.m_AnschlagPos.x, 400.0);
    EXPECT_DOUBLE_EQ(place.m_dAntastAbstand1, 20.0);  // the variable 10 raised to A

    place.m_nAnschlagTyp = 4;
    ASSERT_TRUE(Reference(place, *part, out, message));
    EXPECT_DOUBLE_EQ(place.m_AnschlagPos.x, 650.0);
    EXPECT_DOUBLE_EQ(out.x, 550.0);
}

// The occupied range 950 to 1250 covers the first free position, so the search moves on to 1255.1,
// which is 5.1 past the end of that range.
TEST_F(MagazinplatzKrvTest, FreeSearchShiftsPastAnOccupiedPlace)
{
    // Two clamps: the first is free from 1000, the next from 1100 + collision 0.
    AddClamp(1000.0, 3000.0, 0.0, 5000.0);
    AddClamp(1100.0, 3000.0, 0.0, 5000.0);
    CMagazinplatz_Krv& q = AddPlace(1, 1000.0, 0);
    const CProfileDataYrk qProfile = Profile(200.0);
    Occupy(q, Bg("BGQ", &qProfile));
    q.m_dBelegtXMin = 950.0;
    q.m_dBelegtXMax = 1250.0;
    CMagazinplatz_Krv& place = AddPlace(3, 0.0, 1);
    const CProfileDataYrk profile = Profile(100.0);
    auto part = Bg("BG1", &profile);
    CVektor out;
    std::string message;
    ASSERT_TRUE(Reference(place, *part, out, message));
    EXPECT_NEAR(out.x, 1255.1, 1e-9);
    EXPECT_NEAR(place.m_AnschlagPos.x, 1255.1, 1e-9);

    // The check with the spindle offset of the variable stop.
    (*variables_)[3].m_Wert = 5000.0;
    EXPECT_FALSE(Reference(place, *part, out, message));
    // An entry of another type than 0 or 1 stops the search.
    (*variables_)[3].m_Wert = 0.0;
    // With the spindle offset back at 0, the entry's type is what makes the search fail.
    AddEntry(*part)->m_nTyp = 2;
    EXPECT_FALSE(Reference(place, *part, out, message));
}

// Type 7 computes nothing from the stop: the office version answers the base position as it is,
// without taking off the width, and otherwise the call fails.
TEST_F(MagazinplatzKrvTest, OtherStopTypesOnlyInTheOffice)
{
    CMagazinplatz_Krv& place = AddPlace(7, 1000.0, 0);
    const CProfileDataYrk profile = Profile(100.0);
    auto part = Bg("BG1", &profile);
    CVektor out;
    std::string message;
    manager_->m_MainKonfiguration.m_bBueroVersion = false;
    EXPECT_FALSE(Reference(place, *part, out, message));
    manager_->m_MainKonfiguration.m_bBueroVersion = true;
    EXPECT_TRUE(Reference(place, *part, out, message));
    EXPECT_DOUBLE_EQ(out.x, 1000.0);  // the base position
}

// Without entries the range is the profile width plus 300 on either side: 3000 - 300 = 2700 and
// 3000 + 200 + 300 = 3500. The place ends up with a BG object other than the caller's, and the
// section length is read from the header text.
TEST_F(MagazinplatzKrvTest, PutPartOccupiesItsRange)
{
    CMagazinplatz_Krv& place = AddPlace(1, 3000.0, 0);
    const CProfileDataYrk profile = Profile(200.0);
    auto part = Bg("BG1", &profile);
    part->m_Kopfdaten.m_strProfillaenge = "1200.0";
    ASSERT_TRUE(place.PutPart(part.get(), 0));
    EXPECT_TRUE(place.IsOccupied());
    EXPECT_DOUBLE_EQ(place.m_dBelegtXMin, 2700.0);
    EXPECT_DOUBLE_EQ(place.m_dBelegtXMax, 3500.0);
    ASSERT_NE(place.GetTeilabschnitt(), nullptr);
    EXPECT_EQ(place.GetTeilabschnitt()->GetBgName(), "BG1");
    EXPECT_DOUBLE_EQ(place.GetTeilabschnitt()->GetLaenge(), 1200.0);
    EXPECT_NE(place.GetTeilabschnitt()->GetBgDaten(), part.get());
}

// With an entry, its travel range decides what is occupied instead of the profile width. The raw
// range -500 to 600 grows by the spindle's 40 and by 15, then by 2 more at either end, giving 2443
// to 3657 around the place at 3000.
TEST_F(MagazinplatzKrvTest, PutPartPlacesItsEntries)
{
    machineData_.m_Spannbock_X_Versatz = 10.0;
    CMagazinplatz_Krv& place = AddPlace(1, 3000.0, 0);
    const CProfileDataYrk profile = Profile(200.0);
    auto part = Bg("BG1", &profile);
    CBasisEintrag* entry = AddEntry(*part, 2);
    entry->m_Offset = CVektor(100.0, 0.0, 0.0);
    entry->m_VerfahrbereichMinRoh = CVektor(-500.0, 0.0, 0.0);
    entry->m_VerfahrbereichMaxRoh = CVektor(600.0, 0.0, 0.0);
    entry->m_bSpindelkontur = true;
    entry->m_SpindelMin = CVektor(-40.0, 0.0, 0.0);
    entry->m_SpindelMax = CVektor(40.0, 0.0, 0.0);
    // The unit value comes from the machine: place 0's stop type 1 takes
    // the global clamping offset. The offset is fixed as the machine's binding
    // would leave it, so that only the place's check asks the machine.
    entry->m_nMaschinenTyp = 8;
    entry->m_bOffsetFest = true;
    machineData_.m_GlobalerAufspannversatz_X = 5.0;
    ASSERT_TRUE(place.PutPart(part.get(), 0));
    EXPECT_EQ(machine_.checks, 1);
    EXPECT_EQ(machine_.lastPlace, 0);
    EXPECT_TRUE(place.m_bSeite2);
    EXPECT_FALSE(place.m_bSeite1);
    // The caller's own entry is changed by the call: its offset is now the place's X, not the 100
    // set above.
    EXPECT_DOUBLE_EQ(entry->GetOffset().x, 3000.0);
    // lo = -500 - 40 - 15, hi = 600 + 40 + 15
    EXPECT_DOUBLE_EQ(place.m_dBelegtXMin, 3000.0 - 555.0 - 2.0);
    EXPECT_DOUBLE_EQ(place.m_dBelegtXMax, 3000.0 + 655.0 + 2.0);

    // Probing from the right must stay inside the X limits.
    CMagazinplatz_Krv& far = AddPlace(1, 5900.0, 1);
    auto farPart = Bg("BG2", &profile);
    AddEntry(*farPart, 2);
    EXPECT_FALSE(far.PutPart(farPart.get(), 0));
    EXPECT_FALSE(far.IsOccupied());
}

TEST_F(MagazinplatzKrvTest, PutPartMarksTheSidesItsEntriesAreMachinedOnAndMeasuredFrom)
{
    // An entry marks its machining side, and the end of the part that its X
    // is measured from (1 start, 2 end), whose zero point its frame uses.
    struct Entry {
        int side;
        int clampingSide;
    };
    // Two marks can come from one entry: side 2 measured from 1 sets both, side 2 measured from 2
    // sets side 2 alone. A clamping side of 0 adds no mark.
    struct Case {
        std::vector<Entry> entries;
        bool side1, side2;
    };
    const Case cases[] = {
        {{{1, 1}}, true, false}, {{{2, 1}}, true, true},  {{{1, 2}}, true, true},
        {{{2, 2}}, false, true}, {{{2, 0}}, false, true}, {{{1, 1}, {2, 1}}, true, true},
    };
    const CProfileDataYrk profile = Profile(200.0);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        // Every case gets a new place on a stop index of its own. The increment comes after
        // SCOPED_TRACE has taken the value, so a failure names the right case.
        CMagazinplatz_Krv& place = AddPlace(1, 3000.0, index++);
        auto part = Bg("BG1", &profile);
        for (const Entry& e : c.entries)
            AddEntry(*part, e.side)->m_nEinheitenseite = e.clampingSide;
        ASSERT_TRUE(place.PutPart(part.get(), 0));
        EXPECT_EQ(place.m_bSeite1, c.side1);
        EXPECT_EQ(place.m_bSeite2, c.side2);
    }
}

// Failure must leave the place as it was, neither occupied nor holding a section. Side 3 is
// refused outright; the second part has a valid side, so there it is the machine's refusal that
// makes the call fail.
TEST_F(MagazinplatzKrvTest, PutPartFailsOnAnUnusableEntry)
{
    CMagazinplatz_Krv& place = AddPlace(1, 3000.0, 0);
    const CProfileDataYrk profile = Profile(200.0);
    auto part = Bg("BG1", &profile);
    AddEntry(*part, 3);
    EXPECT_FALSE(place.PutPart(part.get(), 0));
    EXPECT_FALSE(place.IsOccupied());
    EXPECT_EQ(place.m_pTeilabschnitt, nullptr);

    auto checked = Bg("BG2", &profile);
    AddEntry(*checked, 1);
    machine_.accept = false;
    EXPECT_FALSE(place.PutPart(checked.get(), 0));
}

// The bar's first BG is 50 wide and the one at index 2 is 400 wide. The end at 1000 + 400 + 300 =
// 1700 shows that the latter counts; the first would give 1350. The place holds a bar object other
// than the local one.
TEST_F(MagazinplatzKrvTest, PutBarTakesTheWidthOfTheCompleteBg)
{
    CMagazinplatz_Krv& place = AddPlace(1, 1000.0, 0);
    CStab bar(8);
    bar.m_nArt = 1;
    bar.m_nNummer = 7;
    const CProfileDataYrk barProfile = Profile(50.0);
    const CProfileDataYrk complete = Profile(400.0);
    bar.SetBgDaten(0, Bg("STS00007", &barProfile));
    bar.SetBgDaten(2, Bg("ALS00007", &complete));
    ASSERT_TRUE(place.PutBar(&bar, 0));
    EXPECT_DOUBLE_EQ(place.m_dBelegtXMax, 1000.0 + 400.0 + 300.0);
    ASSERT_NE(place.GetStab(), nullptr);
    EXPECT_EQ(place.GetStab()->GetStabName(), "Stab_S00007");
    EXPECT_NE(place.GetStab(), &bar);
}

// Without entries the range is the bare profile, 1000 to 1200. With one it follows the entry's
// travel, widened by the clamping offset 5; the 2 shifts both ends the same way here: 897 to 1407.
TEST_F(MagazinplatzKrvTest, GetPartXRangeWithEntries)
{
    CMagazinplatz_Krv& place = AddPlace(1, 1000.0, 0);
    machineData_.m_GlobalerAufspannversatz_X = 5.0;
    const CProfileDataYrk profile = Profile(200.0);
    auto part = Bg("BG1", &profile);
    std::pair<double, double> range;
    ASSERT_TRUE(place.GetPartXRange(range, CVektor(1000.0, 0.0, 0.0), part.get(), &machine_));
    EXPECT_EQ(range, std::make_pair(1000.0, 1200.0));
    CBasisEintrag* entry = AddEntry(*part);
    entry->m_VerfahrbereichMinRoh = CVektor(-100.0, 0.0, 0.0);
    entry->m_VerfahrbereichMaxRoh = CVektor(400.0, 0.0, 0.0);
    ASSERT_TRUE(place.GetPartXRange(range, CVektor(1000.0, 0.0, 0.0), part.get(), &machine_));
    EXPECT_DOUBLE_EQ(range.first, 1000.0 - 100.0 - 5.0 + 2.0);
    EXPECT_DOUBLE_EQ(range.second, 1000.0 + 400.0 + 5.0 + 2.0);
}

// Covers who may hold the machine: free, it is locked and released within the call; held
// elsewhere, the call fails. IsFreeAndUsable depends on occupation as well as on a usable
// position.
TEST_F(MagazinplatzKrvTest, LockedReferencePositionAndFitTest)
{
    CMagazinplatz_Krv& place = AddPlace(2, 2000.0, 0);
    const CProfileDataYrk profile = Profile(150.0);
    auto part = Bg("BG1", &profile);
    CVektor out;
    // Without a machine the real machine is locked for the call and given back.
    ASSERT_TRUE(place.ComputeReferencePositionLocked(out, part.get(), nullptr));
    EXPECT_DOUBLE_EQ(out.x, 1850.0);
    EXPECT_EQ(proxy_->GetOwner(), nullptr);
    EXPECT_TRUE(place.IsFreeAndUsable(part.get(), 0));

    // A part of another machine type does not fit.
    auto other = Bg("BG2", &profile, 5);
    EXPECT_FALSE(place.ComputeReferencePositionLocked(out, other.get(), nullptr));

    // A machine that somebody else holds cannot be had.
    CPointerSaveMachine holder;
    ASSERT_TRUE(proxy_->LockMachine(holder, "test", 1));
    // The attempt comes from a second thread while this one holds the machine. join() waits for
    // its end, so the refusal is seen before the holder is released below and the captured locals
    // are still alive.
    std::thread([&] { EXPECT_FALSE(place.ComputeReferencePositionLocked(out, part.get(), nullptr)); }).join();
    proxy_->ReleasePointer(holder);

    // The same part fitted a moment ago, so the occupation is what turns the answer round.
    Occupy(place, Bg("BG3", &profile));
    EXPECT_FALSE(place.IsFreeAndUsable(part.get(), 0));
}

}  // namespace
