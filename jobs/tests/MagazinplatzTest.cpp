// Magazine place, ident and holder: profile queries, clamp ranges, equal
// definitions, clearing, copies that keep their own objects, taking over a
// place, and the list operations.

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "jobs/tests/PlaceTestSupport.h"

using namespace placetest;

namespace {

// Workflow data with one link to an entry and one to BG data, re-pointed as
// a place's copy asks.
class LinkedWorkflow : public CPlaceWorkflowData {
public:
    // The copy constructor takes both raw links over unchanged, so the clone still points at the
    // source's objects until RepointLinks has run on it.
    std::unique_ptr<CPlaceWorkflowData> ClonePlaceWorkflow() const override
    {
        return std::make_unique<LinkedWorkflow>(*this);
    }
    void RepointLinks(const EntryMap& entries, const BgMap& bgs) override
    {
        // The old address is the key and the copied object's address the value. A link the map
        // does not know keeps its value.
        if (auto it = entries.find(m_pBasisEintrag); it != entries.end())
            m_pBasisEintrag = it->second;
        if (auto it = bgs.find(m_pBgDaten); it != bgs.end())
            m_pBgDaten = it->second;
    }
    std::vector<std::pair<int, double>> GetPlannedClampPositions() const override { return {}; }

    // Neither link owns its target; the objects belong to the place's bar, section or entry lists.
    CBgDaten* m_pBgDaten = nullptr;
    CBasisEintrag* m_pBasisEintrag = nullptr;
};

}  // namespace

TEST(MagazinePlaceIdentTest, OrdersByMachineKindAndPlace)
{
    // The arguments are place number, kind and machine key, the reverse of their weight in the
    // comparison. Thus a sorts before b by kind 2 < 3 although its place 5 is greater than 1, and
    // b before c by machine key 8 < 9 although its kind 3 is greater than 1.
    const CMagazinePlaceIdent a(5, 2, 8);
    const CMagazinePlaceIdent b(1, 3, 8);
    const CMagazinePlaceIdent c(0, 1, 9);
    EXPECT_TRUE(a < b);  // kind decides before the place
    EXPECT_TRUE(b < c);  // machine key decides first
    // An ordered container needs a strict order, in which no ident is less than itself.
    EXPECT_FALSE(a < a);
    EXPECT_EQ(CMagazinePlaceIdent(5, 2, 8), a);
    // The default place number is -1 because 0 is already a usable place number.
    const CMagazinePlaceIdent none;
    EXPECT_EQ(none.m_nPlatzNr, -1);
}

TEST(MagazinplatzTest, NewPlaceHasTheStartValues)
{
    // The object is made by its class name, as loading by runtime class does, and comes back as
    // the base CObject; the unique_ptr takes ownership of it.
    std::unique_ptr<CObject> obj = CRuntimeClass::FromName("CMagazinplatz_Krv")->CreateObject();
    auto* place = dynamic_cast<CMagazinplatz*>(obj.get());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->m_nAnschlagIndex, -1);
    EXPECT_EQ(place->m_nSeite1Nr, -1);
    EXPECT_EQ(place->m_nPlcBelegung, -1);
    EXPECT_FALSE(place->IsOccupied());
    EXPECT_EQ(place->GetProfileWidth(), 0.0);
    // The base answers false for the model's operations.
    CMagazinplatz base;
    CVektor v;
    std::string text;
    EXPECT_FALSE(base.PutPart(nullptr, 0));
    EXPECT_FALSE(base.ComputeReferencePosition(v, nullptr, nullptr, nullptr, nullptr, text));
}

TEST(MagazinplatzTest, ProfileQueriesAndReferencePosition)
{
    CMagazinplatz place;
    place.SetBasePosition(CVektor(1000.0, 30.0, 40.0));
    // The height comes from the Z range, 60 - (-10) = 70. The reference takes the greatest Y off
    // the position and adds the least Z: Y is 30 - 80 = -50 and Z is 40 + (-10) = 30, while X
    // stays at 1000.
    const CProfileDataYrk profile = Profile(150.0, -5.0, 80.0, -10.0, 60.0);
    Occupy(place, Bg("BG1", &profile));
    EXPECT_DOUBLE_EQ(place.GetProfileWidth(), 150.0);
    EXPECT_DOUBLE_EQ(place.GetProfileHeight(), 70.0);
    const CVektor r = place.GetReferencePosition();
    EXPECT_EQ(r, CVektor(1000.0, 30.0 - 80.0, 40.0 - 10.0));

    // A bar on the place gives height and reference, the section the width.
    auto bar = std::make_unique<CStab>(8);
    // The width of 999 is there to show that the bar's length is not used. The height becomes 20 -
    // 0 = 20, and the reference Y is 30 - 50 = -20 with Z 40 + 0 = 40.
    const CProfileDataYrk barProfile = Profile(999.0, 0.0, 50.0, 0.0, 20.0);
    bar->SetBgDaten(0, Bg("STS00001", &barProfile));
    place.m_pStab = std::move(bar);
    EXPECT_DOUBLE_EQ(place.GetProfileWidth(), 150.0);
    EXPECT_DOUBLE_EQ(place.GetProfileHeight(), 20.0);
    EXPECT_EQ(place.GetReferencePosition(), CVektor(1000.0, -20.0, 40.0));

    // Without a profile: nothing to measure, the reference is the position.
    CMagazinplatz bare;
    bare.SetBasePosition(CVektor(500.0, 1.0, 2.0));
    // Occupy still sets the occupied mark, so the zeros below come from the missing profile and
    // not from an empty place.
    Occupy(bare, Bg("BG2", nullptr));
    EXPECT_EQ(bare.GetProfileWidth(), 0.0);
    EXPECT_EQ(bare.GetProfileHeight(), 0.0);
    EXPECT_EQ(bare.GetReferencePosition(), CVektor(500.0, 1.0, 2.0));
}

TEST(MagazinplatzTest, SetBasePositionMovesOnlyAnEmptyPlace)
{
    CMagazinplatz place;
    // On an empty place the call sets the base position and the current position together and
    // answers true.
    EXPECT_TRUE(place.SetBasePosition(CVektor(100.0, 0.0, 0.0)));
    EXPECT_EQ(place.m_Position, CVektor(100.0, 0.0, 0.0));
    const CProfileDataYrk profile = Profile(100.0);
    Occupy(place, Bg("BG1", &profile));
    // False means that the part's current position did not move; the new base position is stored
    // all the same, so the two differ from here on.
    EXPECT_FALSE(place.SetBasePosition(CVektor(200.0, 0.0, 0.0)));
    EXPECT_EQ(place.m_BasisPosition, CVektor(200.0, 0.0, 0.0));
    EXPECT_EQ(place.m_Position, CVektor(100.0, 0.0, 0.0));
}

TEST(MagazinplatzTest, CheckClampRangeByClampEdges)
{
    CMagazinplatz place;
    place.SetBasePosition(CVektor(1000.0, 0.0, 0.0));
    const CProfileDataYrk profile = Profile(600.0);
    Occupy(place, Bg("BG1", &profile));
    place.m_nStatus = 2;
    // The part lies from 1000 to 1600. A clamp fully under it (1100..1200) gives 1, one fully
    // beside it (1700..1800 or 800..900) gives 2, and one that crosses an end (950..1050 over
    // 1000, 1550..1650 over 1600) gives 0.
    struct Case {
        double lo, hi;
        int expected;
    } cases[] = {{1100, 1200, 1}, {1700, 1800, 2}, {800, 900, 2}, {950, 1050, 0}, {1550, 1650, 0}};
    for (const Case& c : cases) {
        CSpanneinheit clamp;
        // With both side differences at zero the clamp reaches exactly from its position over its
        // collision width, for example from 1100 to 1100 + 100 = 1200.
        clamp.m_dSpannposition = c.lo;
        clamp.m_X_KollDiffLinks = 0.0;
        clamp.m_X_Kollision = c.hi - c.lo;
        clamp.m_X_KollDiffRechts = 0.0;
        EXPECT_EQ(place.CheckClampRange(clamp), c.expected) << c.lo << ".." << c.hi;
    }
    // This is the range 1100..1200 again, which gave 1 above, so the answers of 2 below come from
    // the place's state alone.
    CSpanneinheit under;
    under.m_dSpannposition = 1100.0;
    under.m_X_Kollision = 100.0;
    under.m_X_KollDiffLinks = 0.0;
    under.m_X_KollDiffRechts = 0.0;
    place.m_nStatus = 1;  // without the state bit 2 the clamp counts as clear
    EXPECT_EQ(place.CheckClampRange(under), 2);
    // The state bit is put back first, so that the missing occupied mark is the one cause of the
    // second answer.
    place.m_nStatus = 2;
    place.m_nBelegt = 0;
    EXPECT_EQ(place.CheckClampRange(under), 2);
}

TEST(MagazinplatzTest, HasSameDefinition)
{
    CMagazinplatz a;
    a.m_nAnschlagTyp = 3;
    a.m_AnschlagPos = CVektor(100.0, 20.0, 30.0);
    a.m_dYMax = 200.0;
    CMagazinplatz b;
    // Copying the record makes both places equal first; each check below then depends on the
    // differences set by hand.
    b.CopyPlaceRecord(a);
    b.m_AnschlagPos.x = 900.0;  // a variable stop moves along X
    // A difference of 0.0005 in the limit lies within the tolerance and does not make the
    // definitions differ.
    b.m_dYMax = 200.0005;
    EXPECT_TRUE(a.HasSameDefinition(b));
    // With stop type 1 the X position counts: 100 against 900 now makes the definitions differ,
    // though nothing else was changed.
    a.m_nAnschlagTyp = b.m_nAnschlagTyp = 1;
    EXPECT_FALSE(a.HasSameDefinition(b));
    // Back at type 3 the X difference is ignored again, so the stop's Z of 30 against 30.01 alone
    // decides. This 0.01 is already too much.
    a.m_nAnschlagTyp = b.m_nAnschlagTyp = 3;
    b.m_AnschlagPos.z = 30.01;
    EXPECT_FALSE(a.HasSameDefinition(b));
}

TEST(MagazinplatzTest, ClearKeepsRecordAndRange)
{
    CMagazinplatz place;
    place.SetBasePosition(CVektor(100.0, 0.0, 0.0));
    const CProfileDataYrk profile = Profile(100.0);
    Occupy(place, Bg("BG1", &profile));
    place.m_pWorkflowData = std::make_unique<LinkedWorkflow>();
    // These values differ from the start values, so that the checks after Clear show a real reset,
    // for example from 3 back to -1.
    place.m_nSeite1Nr = 3;
    place.m_nPlcBelegung = 2;
    place.m_Nummern = {1, 2};
    place.m_dBelegtXMin = 10.0;
    place.m_dAntastAbstand1 = 5.0;
    Entries1(place).Add(std::make_unique<CBasisEintrag>());
    place.Clear();
    EXPECT_FALSE(place.IsOccupied());
    EXPECT_EQ(place.m_pTeilabschnitt, nullptr);
    EXPECT_EQ(place.m_pWorkflowData, nullptr);
    EXPECT_EQ(place.m_nSeite1Nr, -1);
    EXPECT_EQ(place.m_nPlcBelegung, -1);
    EXPECT_TRUE(place.m_Nummern.empty());
    EXPECT_EQ(place.m_dBelegtXMin, 10.0);
    EXPECT_EQ(place.m_dAntastAbstand1, 5.0);
    // Clear leaves the place's own entry list as it is. A caller that wants the entries gone must
    // empty the list itself; TakeOver, in contrast, empties the list of the place it takes from.
    EXPECT_EQ(Entries1(place).GetSize(), 1);
    EXPECT_EQ(place.m_Position, CVektor(100.0, 0.0, 0.0));
}

// A place with a bar, a section, entries on both lists that refer to the BG
// data, and workflow data whose fourth channel points into the bar.
class MagazinplatzCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.m_nPlatzNr = 2;
        source.m_nAnschlagTyp = 1;
        // This must come before Occupy: on an occupied place the call would change the base
        // position and leave m_Position behind, and the take-over test expects 400 in it.
        source.SetBasePosition(CVektor(400.0, 0.0, 0.0));
        const CProfileDataYrk profile = Profile(120.0);
        CTeilabschnitt* section = Occupy(source, Bg("BG1", &profile));
        sectionEntry = AddEntry(*section->GetBgDaten());
        auto bar = std::make_unique<CStab>(8);
        bar->SetBgDaten(0, Bg("STS00001", &profile));
        barEntry = AddEntry(*bar->GetBgDaten(0));
        // The raw pointers into the bar are fetched before the move below, since the local bar is
        // null afterwards. The objects keep their addresses when ownership goes to the place.
        barBg = bar->GetBgDaten(0);
        source.m_pStab = std::move(bar);
        // This entry belongs to the place's own list but points into the section, at its BG data
        // and at one of its entries. A copy has to translate both links.
        auto own = std::make_unique<CBasisEintrag>();
        own->m_pBgDaten = section->GetBgDaten();
        own->m_pVerweis = sectionEntry;
        Entries1(source).Add(std::move(own));
        auto workflow = std::make_unique<LinkedWorkflow>();
        workflow->m_pBgDaten = barBg;
        workflow->m_pBasisEintrag = barEntry;
        source.m_pWorkflowData = std::move(workflow);
        source.m_nStatus = 4;
        source.m_dBelegtXMax = 900.0;
    }

    CMagazinplatz_Krv source;
    // These three pointers own nothing. They point into source and serve the tests as the old
    // addresses to compare with.
    CBasisEintrag* sectionEntry = nullptr;
    CBasisEintrag* barEntry = nullptr;
    CBgDaten* barBg = nullptr;
};

TEST_F(MagazinplatzCopyTest, FullCopyRefersOnlyToItsOwnObjects)
{
    // The copy constructor must copy the bar and section first in effect: the links of entries and
    // workflow data can be translated once the new objects exist.
    CMagazinplatz_Krv copy(source);
    ASSERT_NE(copy.GetStab(), nullptr);
    ASSERT_NE(copy.GetTeilabschnitt(), nullptr);
    EXPECT_NE(copy.GetStab(), source.GetStab());
    EXPECT_EQ(copy.m_nPlatzNr, 2);
    EXPECT_EQ(copy.m_nStatus, 4);
    EXPECT_EQ(copy.m_dBelegtXMax, 900.0);

    CBgDaten* copySectionBg = copy.GetTeilabschnitt()->GetBgDaten();
    ASSERT_EQ(Entries1(copy).GetSize(), 1);
    EXPECT_EQ(Entries1(copy)[0]->m_pBgDaten, copySectionBg);
    // The source's link led to the section's first entry, so the copy's link must lead to the
    // first entry of the copied section.
    EXPECT_EQ(Entries1(copy)[0]->m_pVerweis, copySectionBg->m_BasisEintraege[0]);
    EXPECT_EQ(copySectionBg->m_BasisEintraege[0]->m_pBgDaten, copySectionBg);

    ASSERT_NE(copy.m_pWorkflowData, nullptr);
    // The reference cast throws if the cloned workflow data lost their class, so it also checks
    // that ClonePlaceWorkflow was used to keep it.
    const auto& element = dynamic_cast<const LinkedWorkflow&>(*copy.m_pWorkflowData);
    EXPECT_EQ(element.m_pBgDaten, copy.GetStab()->GetBgDaten(0));
    EXPECT_EQ(element.m_pBasisEintrag, copy.GetStab()->GetBgDaten(0)->m_BasisEintraege[0]);

    // The source is untouched and survives the copy's destruction.
    EXPECT_EQ(Entries1(source)[0]->m_pVerweis, sectionEntry);
}

TEST_F(MagazinplatzCopyTest, LightCopyKeepsProfilesAndHeadersOnly)
{
    CMagazinplatz_Krv copy;
    // The target starts with an entry of its own, so the empty list checked below shows that
    // CopyLight removes old entries as well as leaving out the source's.
    Entries1(copy).Add(std::make_unique<CBasisEintrag>());
    copy.CopyLight(source);
    ASSERT_NE(copy.GetTeilabschnitt(), nullptr);
    const CBgDaten* bg = copy.GetTeilabschnitt()->GetBgDaten();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->GetName(), "BG1");
    ASSERT_NE(bg->GetProfil(), nullptr);
    // The profile data keep their class (and with it their contour).
    EXPECT_EQ(bg->GetProfil()->GetRuntimeClass(), RUNTIME_CLASS(CProfileDataYrk));
    EXPECT_TRUE(bg->m_BasisEintraege.IsEmpty());
    EXPECT_TRUE(Entries1(copy).IsEmpty());
    EXPECT_EQ(copy.m_pWorkflowData, nullptr);
    EXPECT_DOUBLE_EQ(copy.GetProfileWidth(), 120.0);
    // The generation's copies of the machine are light: the bar, the place's
    // geometry and the part-length change of a machining entry stay as the
    // full copy has them.
    ASSERT_NE(copy.GetStab(), nullptr);
    ASSERT_NE(copy.GetStab()->GetBgDaten(0), nullptr);
    EXPECT_NE(copy.GetStab()->GetBgDaten(0)->GetProfil(), nullptr);
    EXPECT_TRUE(copy.GetStab()->GetBgDaten(0)->m_BasisEintraege.IsEmpty());
    EXPECT_EQ(copy.GetReferencePosition(), source.GetReferencePosition());
    EXPECT_DOUBLE_EQ(copy.GetProfileHeight(), source.GetProfileHeight());
    ASSERT_NE(copy.GetTeilabschnitt()->GetBgDaten()->GetProfilDaten(), nullptr);
    // Changing the length from 120 to 95 in the copy must not reach the source, which proves that
    // the light copy holds profile data of its own. The width is read from these data at each
    // query.
    copy.GetTeilabschnitt()->GetBgDaten()->GetProfilDaten()->m_Kenndaten.m_dProfilLaenge = 95.0;
    EXPECT_DOUBLE_EQ(copy.GetProfileWidth(), 95.0);
    EXPECT_DOUBLE_EQ(source.GetProfileWidth(), 120.0);
}

TEST_F(MagazinplatzCopyTest, TakeOverEmptiesTheOtherPlace)
{
    CMagazinplatz_Krv target;
    target.m_nPlatzNr = 7;
    target.SetBasePosition(CVektor(50.0, 0.0, 0.0));
    // The target keeps its identity, number 7 and base position 50, and receives the content,
    // including the current position 400 at which the part lies.
    target.TakeOver(source);
    EXPECT_TRUE(target.IsOccupied());
    EXPECT_EQ(target.m_nPlatzNr, 7);
    EXPECT_EQ(target.m_BasisPosition, CVektor(50.0, 0.0, 0.0));
    EXPECT_EQ(target.m_Position, CVektor(400.0, 0.0, 0.0));
    // The same address as before shows that the bar was moved and not copied, so pointers into it
    // stay valid.
    EXPECT_EQ(target.GetStab()->GetBgDaten(0), barBg);
    EXPECT_EQ(Entries1(target).GetSize(), 1);
    EXPECT_NE(target.m_pWorkflowData, nullptr);
    EXPECT_FALSE(source.IsOccupied());
    EXPECT_EQ(source.m_pStab, nullptr);
    EXPECT_EQ(source.m_pTeilabschnitt, nullptr);
    EXPECT_TRUE(Entries1(source).IsEmpty());
    EXPECT_EQ(source.m_pWorkflowData, nullptr);
}

// A place made while no entry-list factory is installed holds no lists: it
// is cleared, copied and taken over without them, gets them on first use
// once a factory is there, and refuses that use while none is.
TEST(MagazinplatzTest, PlaceMadeWithoutEntryListFactory)
{
    krv::MachineEntryListFactory* factory = krv::GetMachineEntryListFactory();
    ASSERT_NE(factory, nullptr);
    // Up to the line that restores the factory the checks are EXPECT and not ASSERT: an ASSERT
    // that failed would leave the test early and later tests would run without a factory.
    krv::SetMachineEntryListFactory(nullptr);
    CMagazinplatz_Krv bare;
    // The count answers 0 without asking for a list, whereas GetEntries1 has to create one and
    // therefore throws.
    EXPECT_EQ(bare.EntryCount1(), 0);
    EXPECT_THROW(bare.GetEntries1(), std::logic_error);
    CMagazinplatz_Krv other;
    // None of these three calls may ask for the lists, or they would throw as GetEntries1 does.
    other.CopyFrom(bare);
    bare.TakeOver(other);
    bare.Clear();
    krv::SetMachineEntryListFactory(factory);

    Entries1(bare).Add(std::make_unique<CBasisEintrag>());
    EXPECT_EQ(bare.EntryCount1(), 1);
    CMagazinplatz_Krv copy(bare);
    EXPECT_EQ(copy.EntryCount1(), 1);
    EXPECT_NE(Entries1(copy)[0], Entries1(bare)[0]);
}

TEST(MagazinplatzListTest, FullListCopyRelinksAcrossPlaces)
{
    CMagazinplatzList places;
    const CProfileDataYrk profile = Profile(100.0);
    for (int i = 0; i < 2; ++i) {
        auto place = std::make_unique<CMagazinplatz_Krv>();
        place->m_nPlatzNr = i;
        Occupy(*place, Bg("BG" + std::to_string(i), &profile));
        AddEntry(*place->GetTeilabschnitt()->GetBgDaten());
        places.Add(std::move(place));
    }
    CBasisEintrag* second = places[1]->GetTeilabschnitt()->GetBgDaten()->m_BasisEintraege[0];
    // Place 0 now refers to an entry of place 1. The copied link can be set only when the copy of
    // place 1 exists too, so the list has to be re-pointed as a whole.
    places[0]->GetTeilabschnitt()->GetBgDaten()->m_BasisEintraege[0]->m_pVerweis = second;
    auto workflow = std::make_unique<LinkedWorkflow>();
    workflow->m_pBasisEintrag = second;
    places[0]->m_pWorkflowData = std::move(workflow);

    CMagazinplatzList copy;
    // With false the copy is a full one: entries and workflow data come along, which the checks
    // below need.
    krv::CopyMagazinplatzList(copy, places, false);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_NE(dynamic_cast<CMagazinplatz_Krv*>(copy[0]), nullptr);
    CBasisEintrag* copiedSecond = copy[1]->GetTeilabschnitt()->GetBgDaten()->m_BasisEintraege[0];
    EXPECT_EQ(copy[0]->GetTeilabschnitt()->GetBgDaten()->m_BasisEintraege[0]->m_pVerweis, copiedSecond);
    EXPECT_EQ(dynamic_cast<const LinkedWorkflow&>(*copy[0]->m_pWorkflowData).m_pBasisEintrag, copiedSecond);

    places.DeleteAll();  // the copy must not refer to the deleted places
    EXPECT_EQ(copiedSecond->m_pBgDaten, copy[1]->GetTeilabschnitt()->GetBgDaten());
}

TEST(MagazinplatzListTest, GreatestWidthAndPlacesOfStop)
{
    CMagazinplatzList places;
    // An empty list gives this large negative start value and not 0, so a caller must not use the
    // result as a width unchecked.
    EXPECT_EQ(krv::GreatestProfileWidth(places), -9999999.0);
    const CProfileDataYrk narrow = Profile(80.0);
    const CProfileDataYrk wide = Profile(250.0);
    for (int i = 0; i < 3; ++i) {
        places.Add(std::make_unique<CMagazinplatz>());
        // Places 0 and 1 belong to stop 0, place 2 to stop 1.
        places[i]->m_nAnschlagIndex = i == 2 ? 1 : 0;
    }
    Occupy(*places[0], Bg("A", &narrow));
    auto* unoccupied = Occupy(*places[2], Bg("B", &wide));
    (void)unoccupied;
    places[2]->m_nBelegt = 0;  // not occupied: counts 0
    // The widths that count are 80, 0 for the place without a section, and 0 for the one no longer
    // marked occupied, so 250 does not win.
    EXPECT_DOUBLE_EQ(krv::GreatestProfileWidth(places), 80.0);
    std::vector<CMagazinplatz*> stop;
    krv::PlacesOfStop(places, 0, stop);
    ASSERT_EQ(stop.size(), 2u);
    // The result holds pointers to the list's own places in list order, not copies.
    EXPECT_EQ(stop[1], places[1]);
}

TEST(MagazinplatzPointerTest, CopiesCreatesAndSwaps)
{
    CMagazinplatz_Krv place;
    place.m_nPlatzNr = 4;
    const CProfileDataYrk profile = Profile(100.0);
    Occupy(place, Bg("BG1", &profile));
    CMagazinplatzPointer holder;
    // A record copy keeps the model's class and the place number but leaves the part behind, so it
    // is not occupied.
    ASSERT_TRUE(holder.SetCopy(place, CMagazinplatzPointer::CopyKind::Record));
    EXPECT_NE(dynamic_cast<CMagazinplatz_Krv*>(holder.GetPlatz()), nullptr);
    EXPECT_EQ(holder.GetPlatz()->m_nPlatzNr, 4);
    EXPECT_FALSE(holder.GetPlatz()->IsOccupied());
    // The holder is already filled here; the second copy replaces the first.
    ASSERT_TRUE(holder.SetCopy(place, CMagazinplatzPointer::CopyKind::Full));
    EXPECT_TRUE(holder.GetPlatz()->IsOccupied());

    CMagazinplatzPointer empty;
    holder.CopyFrom(empty);  // an empty holder copies nothing
    EXPECT_NE(holder.GetPlatz(), nullptr);

    CMagazinplatzList list;
    list.Add(std::make_unique<CMagazinplatz>());
    CMagazinplatz* inList = list[0];
    // Both addresses are noted before the swap, to show that the objects themselves change owners
    // and nothing is copied.
    CMagazinplatz* held = holder.GetPlatz();
    EXPECT_TRUE(holder.Swap(list, 0));
    EXPECT_EQ(list[0], held);
    EXPECT_EQ(holder.GetPlatz(), inList);
    // The list has one place, so index 1 is out of range and the swap is refused.
    EXPECT_FALSE(holder.Swap(list, 1));

    // The place passed in gives the class alone; its part is not taken over although it is
    // occupied.
    ASSERT_TRUE(empty.CreateEmptyLike(place));
    EXPECT_NE(dynamic_cast<CMagazinplatz_Krv*>(empty.GetPlatz()), nullptr);
    EXPECT_FALSE(empty.GetPlatz()->IsOccupied());
}
