// Clamp data, magazine place records and clamp blocks.

#include <gtest/gtest.h>

#include "frame/CamXmlData.h"
#include "machine/ClampData.h"
#include "machine/MagazinePlaceMainData.h"
#include "machine/Spannbock.h"
#include "machine/tests/MachineDataTestSupport.h"

namespace {

// The golden bytes pin the storage order: class header, 14 doubles, a flag, the variant, a flag,
// the back number, then two vectors of three doubles. Storing and loading are checked against the
// same bytes, so a matching mistake in both directions cannot cancel out. Moving or inserting a
// field breaks this test, just as it would break the reading of archives already stored.
TEST(ClampDataTest, ArchiveRecordMatchesGoldenBytes)
{
    CClampData c;
    c.m_dX_VerschiebOffsetVertikalerSpanner = 1.0;
    c.m_X_Kontur = 2.0;
    c.m_dMarkierung_X_Versatz = -2.0;
    c.m_bEinzelspannungErlaubt = true;
    c.m_nSpannbockVariante = 2;
    c.m_AusdehnungVertikalerSpanner = CVektor(0.5, 0.0, 0.0);
    c.m_AusdehnungVertikalerSpannfinger = CVektor(0.0, 0.0, 4.0);
    // Header of a class met for the first time: tag 0xFFFF, schema word 1, name length word 10,
    // then the ten characters of the name without a closing zero. Words are stored low byte first.
    std::vector<std::uint8_t> golden = {0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'C', 'C',
                                        'l',  'a',  'm',  'p',  'D',  'a',  't', 'a'};
    auto f64 = [&](std::initializer_list<std::uint8_t> hi) {  // a double whose six low bytes are 0
        // With the low byte first, sign, exponent and the top fraction bits come last: 1.0 is
        // 0x3FF0000000000000 and so ends in 0xF0, 0x3F. A value that needs lower fraction bits,
        // such as 0.1, cannot be written with this helper.
        golden.insert(golden.end(), 6, 0);
        golden.insert(golden.end(), hi);
    };
    f64({0xF0, 0x3F});  // 1.0
    for (int i = 0; i < 4; ++i)
        f64({0, 0});
    f64({0x00, 0x40});  // m_X_Kontur 2.0
    for (int i = 0; i < 7; ++i)
        f64({0, 0});
    f64({0x00, 0xC0});                                                                 // m_dMarkierung_X_Versatz -2.0
    golden.insert(golden.end(), {0x01, 0x02, 0, 0, 0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});  // bool, 2, bool, -1
    f64({0xE0, 0x3F});                                                                 // extent x 0.5
    f64({0, 0});
    f64({0, 0});
    f64({0, 0});
    f64({0, 0});
    f64({0x10, 0x40});  // finger z 4.0
    EXPECT_EQ(mdtest::Store(c), golden);

    CClampData back;
    // The default is already -1, the value in the bytes. Starting from 7 proves that loading
    // overwrites the field.
    back.m_nSpannbockRuecken_Y_Nr = 7;
    mdtest::Load(back, golden);
    EXPECT_EQ(back, c);
}

TEST(ClampDataTest, DefaultsAndCopy)
{
    const CClampData fresh;
    EXPECT_EQ(fresh.m_nSpannbockRuecken_Y_Nr, -1);
    EXPECT_EQ(fresh.m_X_Kollision, 0.0);
    EXPECT_FALSE(fresh.m_bVertikalerSpannerVorhanden);
    // Copy and operator== both list what belongs to a clamp, so a new field has to go into both
    // for this comparison to cover it.
    CClampData c = mdtest::SampleClamp(2);
    CClampData d;
    d.Copy(c);
    EXPECT_EQ(d, c);
}

// Covers the growth of the record from schema 1 to 2, which appended the list of assigned clamps
// at the end. Old archives stay readable because the reader stops before the list when the schema
// is 1.
TEST(MagazinePlaceTest, ArchiveRecordOfSchema2AndSchema1)
{
    CMagazinePlaceMainData p;
    p.m_nAnschlagTyp = 3;
    p.m_nSpannbockRuecken_Y_Nr = 1;
    p.m_AnschlagPos = CVektor(2.0, 0.0, 0.0);
    p.m_ArrayZugehoerigeSpannboecke = {0, 5};
    std::vector<std::uint8_t> golden = {0xFF, 0xFF, 0x02, 0x00, 0x16, 0x00};
    for (char ch : std::string("CMagazinePlaceMainData"))
        golden.push_back(static_cast<std::uint8_t>(ch));
    // Three 32-bit integers: stop type 3, one left at 0, back number 1.
    golden.insert(golden.end(), {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    golden.insert(golden.end(), {0, 0, 0, 0, 0, 0, 0x00, 0x40});  // 2.0
    // The five doubles left over from two vectors: y and z of the stop position and the whole
    // second vector.
    golden.insert(golden.end(), 5 * 8, 0);
    golden.insert(golden.end(), {2, 0, 0, 0, 0, 0, 5, 0, 0, 0});  // count 2, then 0 and 5
    EXPECT_EQ(mdtest::Store(p), golden);

    // Schema 1 ends after the vectors: the assigned clamps come back empty.
    std::vector<std::uint8_t> schema1(golden.begin(), golden.end() - 10);
    // Byte 2, right behind the 0xFFFF tag, is the low byte of the schema word. The 10 bytes cut
    // off above are the count word and two 32-bit entries.
    schema1[2] = 1;
    CMagazinePlaceMainData back;
    back.m_ArrayZugehoerigeSpannboecke = {7, 8};
    // The list was filled with 7 and 8 beforehand, so an empty list shows that loading an old
    // record clears it instead of leaving stale clamps.
    mdtest::Load(back, schema1);
    EXPECT_TRUE(back.m_ArrayZugehoerigeSpannboecke.empty());
    EXPECT_EQ(back.m_nAnschlagTyp, 3);
    EXPECT_EQ(back.m_AnschlagPos.x, 2.0);
}

// A place needs at least two different clamps: {3, 3, 4} passes with two, {3, 3} fails because the
// duplicate counts once. The index reported is that of the first failing place, and without places
// the check passes.
TEST(MagazinePlaceTest, AssignedClampsCheck)
{
    struct Case {
        std::vector<std::vector<int>> places;
        bool ok;
        int failingPlace;
    };
    const Case cases[] = {
        {{{3, 4}}, true, -1},      {{{3, 3, 4}}, true, -1},  {{{3, 4}, {3, 3}}, false, 1},
        {{{3, 4}, {1}}, false, 1}, {{{}, {1, 2}}, false, 0}, {{}, true, -1},
    };
    for (const Case& c : cases) {
        CMagazinePlaceMainDataArray places;
        for (const auto& clamps : c.places) {
            places.emplace_back();
            places.back().m_ArrayZugehoerigeSpannboecke = clamps;
        }
        // Both start at values that tell whether the check wrote them: the place index must stay
        // -1 on success, while the minimum must become 2 even then.
        int placeIndex = -1, minimum = 0;
        EXPECT_EQ(places.CheckZugehoerigeSpannboecke(placeIndex, minimum), c.ok);
        EXPECT_EQ(minimum, 2);
        EXPECT_EQ(placeIndex, c.failingPlace);
    }
}

// The check also writes: on success each place takes over the variant its clamps share. On failure
// it reports the clamp that does not fit and the index of its place.
TEST(MagazinePlaceTest, ClampVariantCheckTakesTheVariantsOfTheClamps)
{
    std::vector<CClampData> units(4);
    units[0].m_nSpannbockVariante = 2;
    units[1].m_nSpannbockVariante = 2;
    units[2].m_nSpannbockVariante = 1;
    CMagazinePlaceMainDataArray places(2);
    places[0].m_ArrayZugehoerigeSpannboecke = {0, 1};
    places[1].m_ArrayZugehoerigeSpannboecke = {2};
    int clamp = -1, place = -1;
    EXPECT_TRUE(places.CheckSpannbockVariante(units, clamp, place));
    EXPECT_EQ(places[0].m_nSpannbockVariante, 2);
    EXPECT_EQ(places[1].m_nSpannbockVariante, 1);

    // Clamp 2 comes first and sets variant 1 for the place. Clamp 0 has variant 2 and is therefore
    // the one reported.
    places[1].m_ArrayZugehoerigeSpannboecke = {2, 0};  // variants 1 and 2 on one place
    EXPECT_FALSE(places.CheckSpannbockVariante(units, clamp, place));
    EXPECT_EQ(clamp, 0);
    EXPECT_EQ(place, 1);

    // Four units give the indices 0 to 3, so 4 is the first one out of range. It is reported like
    // a variant conflict, here through the overload that takes pointers.
    places[1].m_ArrayZugehoerigeSpannboecke = {4};  // no such clamping unit
    std::vector<const CClampData*> pointers = {&units[0], &units[1], &units[2], &units[3]};
    EXPECT_FALSE(places.CheckSpannbockVariante(pointers, clamp, place));
    EXPECT_EQ(clamp, 4);
    EXPECT_EQ(place, 1);
    places[1].m_ArrayZugehoerigeSpannboecke = {-1};
    EXPECT_FALSE(places.CheckSpannbockVariante(pointers, clamp, place));
}

class ClampXmlTest : public MachineDataHostTest {};

TEST_F(ClampXmlTest, ClampAndPlaceElementsRoundTrip)
{
    CCamXmlData xml;
    ASSERT_TRUE(xml.Create(dir_, "Clamps", "Spanner"));
    ASSERT_TRUE(xml.CreateDataRootNode("MachineData", "x", 1));
    xml.SetData("ClampDataArray", "Size", 1);
    xml.SetData("MagazinePlaceMainDataArray", "Size", 1);
    const std::string clampSection = "ClampDataArray/ClampData[@Name='0']";
    const std::string placeSection = "MagazinePlaceMainDataArray/MagazinePlaceMainData[@Name='0']";
    const CClampData clamp = mdtest::SampleClamp(1);
    clamp.WriteXml(xml, clampSection);
    CMagazinePlaceMainData place;
    place.m_nAnschlagTyp = 4;
    place.m_AnschlagAusdehnung = CVektor(1.0, 2.0, 3.0);
    place.m_ArrayZugehoerigeSpannboecke = {1, 2, 3};
    xml.AppendNode("MagazinePlaceMainData", "0", "MagazinePlaceMainDataArray");
    // The list of a place has nodes of its own below the place, so node and structure are created
    // before the values are written.
    place.CreateXmlStructure(xml, placeSection);
    place.WriteXml(xml, placeSection);

    std::string value;
    EXPECT_TRUE(xml.GetData(clampSection, "m_AusdehnungVertikalerSpannfinger.m_fy", value));
    EXPECT_EQ(value, "25");
    // The names of the list nodes count from 0, so '2' is the third entry and holds clamp 3.
    EXPECT_TRUE(xml.GetData(placeSection + "/ArrayZugehoerigeSpannboecke/ZugehoerigeSpannboecke[@Name='2']",
                            "Spannbock", value));
    EXPECT_EQ(value, "3");

    CClampData clampBack;
    clampBack.ReadXml(xml, clampSection);
    EXPECT_EQ(clampBack, clamp);
    CMagazinePlaceMainData placeBack;
    // A leftover entry shows whether reading replaces the list. Appending would give 9, 1, 2, 3
    // and fail the comparison.
    placeBack.m_ArrayZugehoerigeSpannboecke = {9};
    placeBack.ReadXml(xml, placeSection);
    EXPECT_EQ(placeBack, place);
}

// ---- clamp blocks -----------------------------------------------------------

CSpannbock Block(double rangeMin, double rangeMax)
{
    CSpannbock b;
    b.m_dVerschiebposition_Min = rangeMin;
    b.m_dVerschiebposition_Max = rangeMax;
    // The reset takes the limits from the shifting range, so it has to follow the two assignments.
    // Before them it would leave the limits at their unset values.
    b.ResetGrenzen();
    return b;
}

// An unset range is inverted, with 999999 as minimum and -999999 as maximum, and the reset carries
// it into the limits. The id -1 marks a limit that stems from the range and not from an added
// boundary.
TEST(SpannbockTest, NewBlockAndReset)
{
    CSpannbock b;
    EXPECT_EQ(b.m_nId, -1);
    EXPECT_EQ(b.m_nSpanneinheitIndex, -1);
    EXPECT_EQ(b.m_dX_Kollision, 999999.0);
    b.ResetGrenzen();
    EXPECT_EQ(b.GetMinGrenze().m_dPosition, 999999.0);
    EXPECT_EQ(b.GetMaxGrenze().m_dPosition, -999999.0);
    EXPECT_EQ(b.GetMaxGrenze().m_nId, -1);
}

// The smallest upper boundary is the limit: 700, 600 and 800 give 600. The others stay in the
// list, because removing the tightest one has to bring back the next.
TEST(SpannbockTest, UpperBoundaries)
{
    CSpannbock b = Block(0.0, 1000.0);
    EXPECT_TRUE(b.AddMaxGrenze({"Bock2", 1, 700.0}));
    EXPECT_TRUE(b.AddMaxGrenze({"Bohrung", 4, 600.0}));
    EXPECT_TRUE(b.AddMaxGrenze({"Bock3", 2, 800.0}));
    EXPECT_EQ(b.GetMaxGrenze().m_strName, "Bohrung");
    EXPECT_EQ(b.GetMaxGrenze().m_dPosition, 600.0);

    // Below the lower limit: refused, nothing changes.
    EXPECT_TRUE(b.AddMinGrenze({"Bock1", 0, 200.0}));
    EXPECT_FALSE(b.AddMaxGrenze({"X", 9, 150.0}));
    EXPECT_EQ(b.GetMaxGrenzen().size(), 3u);

    // Above the shifting range: kept in the list, the limit stays at the range end.
    CSpannbock c = Block(0.0, 1000.0);
    EXPECT_TRUE(c.AddMaxGrenze({"Far", 1, 1200.0}));
    EXPECT_EQ(c.GetMaxGrenze().m_dPosition, 1000.0);
    EXPECT_EQ(c.GetMaxGrenze().m_strName, "");
    // Below the shifting range (the lower limit was never set): false, held at the range start.
    CSpannbock d = Block(100.0, 1000.0);
    // The reset had put the lower limit at 100, which would refuse 50 outright. Lowering it by
    // hand lets 50 pass that check and reach the one against the range start, where the boundary
    // is listed although the result is false.
    d.m_MinGrenze.m_dPosition = -50.0;
    EXPECT_FALSE(d.AddMaxGrenze({"Near", 1, 50.0}));
    EXPECT_EQ(d.GetMaxGrenze().m_dPosition, 100.0);
    EXPECT_EQ(d.GetMaxGrenzen().size(), 1u);

    // Removing: name and id identify a boundary.
    b.RemoveMaxGrenze({"Bohrung", 5, 0.0});
    EXPECT_EQ(b.GetMaxGrenze().m_strName, "Bohrung");
    CSpannbockBereichsGrenze probe("Bohrung", 4, 0.0);
    EXPECT_TRUE(b.ContainsMaxGrenze(probe));
    // The lookup ignores the position passed in and fills in the stored one, so the probe changes
    // from 0 to 600.
    EXPECT_EQ(probe.m_dPosition, 600.0);
    b.RemoveMaxGrenze({"Bohrung", 4, 0.0});
    EXPECT_FALSE(b.ContainsMaxGrenze(probe));
    EXPECT_EQ(b.GetMaxGrenze().m_strName, "Bock2");
    EXPECT_EQ(b.GetMaxGrenze().m_dPosition, 700.0);
    b.RemoveMaxGrenze({"Bock2", 1, 0.0});
    b.RemoveMaxGrenze({"Bock3", 2, 0.0});
    EXPECT_EQ(b.GetMaxGrenze().m_dPosition, 1000.0);
    EXPECT_TRUE(b.GetMaxGrenzen().empty());
}

// Here the largest boundary is the limit: 100, 300 and 200 give 300, and removing it falls back to
// 200. A boundary of 600 is refused because the upper limit stands at 500.
TEST(SpannbockTest, LowerBoundariesMirrorTheUpperOnes)
{
    CSpannbock b = Block(0.0, 1000.0);
    EXPECT_TRUE(b.AddMinGrenze({"A", 1, 100.0}));
    EXPECT_TRUE(b.AddMinGrenze({"B", 1, 300.0}));
    EXPECT_TRUE(b.AddMinGrenze({"C", 1, 200.0}));
    EXPECT_EQ(b.GetMinGrenze().m_strName, "B");
    EXPECT_TRUE(b.AddMaxGrenze({"U", 1, 500.0}));
    EXPECT_FALSE(b.AddMinGrenze({"D", 1, 600.0}));  // above the upper limit
    EXPECT_EQ(b.GetMinGrenzen().size(), 3u);
    EXPECT_TRUE(b.AddMinGrenze({"E", 1, -20.0}));  // below the others: the limit stays
    EXPECT_EQ(b.GetMinGrenze().m_strName, "B");
    b.RemoveMinGrenze({"B", 1, 0.0});
    EXPECT_EQ(b.GetMinGrenze().m_strName, "C");
    b.RemoveMinGrenze({"nothing", 1, 0.0});
    EXPECT_EQ(b.GetMinGrenze().m_strName, "C");
    CSpannbock copy(b);
    EXPECT_EQ(copy.GetMinGrenzen().size(), b.GetMinGrenzen().size());
    EXPECT_EQ(copy.GetMinGrenze().m_dPosition, 200.0);
}

TEST(SpannbockTest, WithoutAMachineNothingIsTaken)
{
    // The global pointer is saved and put back at the end, since later tests in the same process
    // share it. The checks in between are EXPECTs, which do not leave the function, so the last
    // line is reached.
    CGlobalMachineManager* previous = g_pGlobalMachineManager;
    g_pGlobalMachineManager = nullptr;
    CSpannbock b;
    b.SetSpanneinheitFromMachine(0, 8);
    EXPECT_EQ(b.m_nSpanneinheitIndex, -1);
    EXPECT_EQ(b.m_dVerschiebposition_Min, 999999.0);
    g_pGlobalMachineManager = previous;
}

}  // namespace
