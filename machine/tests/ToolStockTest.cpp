// One tool stock: places, idents, mounted tools and tools without a place,
// removal, the archive record and the migrations of old stocks.

#include <gtest/gtest.h>

#include <cstdint>

#include "machine/ToolStock.h"
#include "machine/tests/ToolTestSupport.h"

using tooltest::LegacyToolArchiveWriter;
using tooltest::ReadRecord;
using tooltest::WriteBytes;
using tooltest::WriteRecord;

namespace {

// Machine 8, stock 0. Places are numbered through from 1, the magazine first, and idents start out
// equal to place numbers: StockWithPlaces(8, 2) has magazine places 1 to 8, storage places 9 and
// 10 and idents 1 to 10. The tests rely on this when they pass a place number as an ident.
CToolStock StockWithPlaces(int magazine, int storage)
{
    CToolStock s;
    s.Init(8, 0, magazine, storage);
    return s;
}

// Puts a tool of that type on numbered place placeNr.
void PutTool(CToolStock& stock, int placeNr, int type, double radius1 = 0.0)
{
    // The lookup fills a copy that already carries the place and ident, so only the tool values
    // change before UpdateTool writes it back. A failing ASSERT leaves just this helper; the
    // calling test runs on.
    CToolData t;
    ASSERT_TRUE(stock.GetToolDataByPlaceNr(placeNr, t));
    t.SetDefaultValues(type);
    // A radius of 0.0 means that the default of the type stays.
    if (radius1 > 0.0)
        t.m_dRadius1 = radius1;
    ASSERT_TRUE(stock.UpdateTool(t));
}

// A double angle head on place headPlace carrying two discs; returns their idents.
std::pair<int, int> PutHead(CToolStock& stock, int headPlace)
{
    PutTool(stock, headPlace, CToolData::kDoppelWinkelkopf);
    CToolData head;
    stock.GetToolDataByPlaceNr(headPlace, head);
    CToolData disc;
    disc.SetDefaultValues(CToolData::kScheibenfraeser);
    // The idents come back from AddMountedTool and must be in the head before UpdateTool, because
    // head is a copy. They are the lowest free ones: with ten places the discs get 11 and 12.
    // EXPECT is used since ASSERT does not compile in a function that returns a value.
    int ident1 = 0, ident2 = 0;
    EXPECT_TRUE(stock.AddMountedTool(disc, ident1));
    EXPECT_TRUE(stock.AddMountedTool(disc, ident2));
    head.m_nWz1IdentNr = ident1;
    head.m_nWz2IdentNr = ident2;
    EXPECT_TRUE(stock.UpdateTool(head));
    return {ident1, ident2};
}

}  // namespace

TEST(ToolStockTest, InitMakesNumberedEmptyPlaces)
{
    CToolStock s;
    // Set before Init to show that Init keeps the marked places: after AddPlaceKey(6) the list is
    // {3, 6}.
    s.m_PlatzKeys = {3};
    s.Init(8, 1, 4, 2);
    ASSERT_EQ(s.GetToolCount(), 6);
    const int kinds[] = {1, 1, 1, 1, 2, 2};
    for (int i = 0; i < 6; ++i) {
        const CToolData& t = s.GetToolDataArray()[static_cast<std::size_t>(i)];
        EXPECT_EQ(t.m_ToolPlace.m_nPlatzNr, i + 1);
        EXPECT_EQ(t.m_nIdentNr, i + 1);
        EXPECT_EQ(t.m_ToolPlace.m_nArt, kinds[i]);
        EXPECT_EQ(t.m_ToolPlace.m_nStockNr, 1);
        EXPECT_EQ(t.m_ToolPlace.m_nMaschine, 8);
        EXPECT_TRUE(t.m_ToolPlace.m_bLeer);
        EXPECT_FALSE(t.m_ToolPlace.m_bGesperrt);
    }
    EXPECT_TRUE(s.AddPlaceKey(6));
    // The stock has 6 places, so 6 can still be marked and 7 cannot.
    EXPECT_FALSE(s.AddPlaceKey(7));
    EXPECT_EQ(s.m_PlatzKeys, (std::vector<int>{3, 6}));
    EXPECT_TRUE(s.HasPlace(CToolPlace(2, 1, 8, 0, 1)));
    // The place number alone is not enough: place 2 exists, but a different stock or machine
    // number makes the answer false.
    EXPECT_FALSE(s.HasPlace(CToolPlace(2, 0, 8, 0, 1)));
    EXPECT_FALSE(s.HasPlace(CToolPlace(2, 1, 7, 0, 1)));
}

TEST(ToolStockTest, LookupsByPlaceIdentAndCarrier)
{
    CToolStock s = StockWithPlaces(8, 2);
    PutTool(s, 2, CToolData::kBohrer);
    const auto [ident1, ident2] = PutHead(s, 7);

    CToolData t;
    // -1 is the number that a tool without a place carries, so it must never find a record by
    // place.
    EXPECT_FALSE(s.GetToolDataByPlaceNr(-1, t));
    EXPECT_TRUE(s.GetToolDataByPlaceNr(2, t));
    EXPECT_EQ(t.m_nWzTyp, 1);
    EXPECT_TRUE(s.GetToolData(CToolPlace(2, 0, 8, 0, 1), t));
    EXPECT_EQ(t.m_nWzTyp, 1);
    // A place with a sub-number is looked up by ident.
    EXPECT_TRUE(s.GetToolData(CToolPlace(7, 0, 8, ident2, 4), t));
    EXPECT_EQ(t.m_nIdentNr, ident2);
    EXPECT_EQ(t.m_nWzTyp, 4);
    // For the ident of a mounted disc this gives the head that carries it (type 10), while
    // GetToolDataByIdent and a place with a sub-number give the disc itself (type 4).
    EXPECT_TRUE(s.GetToolDataByNumber(ident1, t));
    EXPECT_EQ(t.m_nWzTyp, 10);
    EXPECT_FALSE(s.GetToolDataByNumber(999, t));
    EXPECT_FALSE(s.GetToolDataByIdent(999, t));
    // FindToolData gives the very record that GetToolData copies.
    for (const CToolPlace& place : {CToolPlace(2, 0, 8, 0, 1), CToolPlace(7, 0, 8, ident2, 4),
                                    CToolPlace(-1, 0, 8, 0, 1), CToolPlace(2, 0, 8, 999, 1)}) {
        // Puts place and sub-number into one number for the failure message: place 7 with ident 12
        // shows as 7012, place 2 with 999 as 2999.
        SCOPED_TRACE(place.m_nPlatzNr * 1000 + place.m_nSubNr);
        const CToolData* found = s.FindToolData(place);
        const bool copied = s.GetToolData(place, t);
        ASSERT_EQ(found != nullptr, copied);
        if (found != nullptr) {
            // The pointer has to lie inside the stock's own array, which a pointer to a copy would
            // not. For the same reason it must not be kept across a change that adds or removes
            // records, since the array may move them.
            EXPECT_GE(found, s.m_ToolDataArray.data());
            EXPECT_LT(found, s.m_ToolDataArray.data() + s.m_ToolDataArray.size());
            EXPECT_EQ(found->m_nIdentNr, t.m_nIdentNr);
            EXPECT_EQ(found->m_ToolPlace.m_nPlatzNr, t.m_ToolPlace.m_nPlatzNr);
        }
    }
    // Reads leave the change stamp as it is, lookups by ident and of mounted
    // tools too (a shared stock is read on several threads at once); a
    // change renews it.
    const CToolStock& lesen = s;
    const std::uint64_t stamp = s.GetChangeStamp();
    EXPECT_NE(lesen.FindToolData(CToolPlace(7, 0, 8, ident2, 4)), nullptr);
    EXPECT_EQ(lesen.FindToolData(CToolPlace(7, 0, 8, 999, 4)), nullptr);
    EXPECT_TRUE(lesen.GetToolData(CToolPlace(7, 0, 8, ident1, 4), t));
    EXPECT_TRUE(lesen.GetToolDataByIdent(ident2, t));
    CToolPlace first;
    lesen.GetFirstToolPlace(first);
    EXPECT_EQ(s.GetChangeStamp(), stamp);
    // t still holds the disc just as it was read, so even writing back unchanged values renews the
    // stamp.
    EXPECT_TRUE(s.UpdateTool(t));
    EXPECT_NE(s.GetChangeStamp(), stamp);
}

TEST(ToolStockTest, FindToolOfTypeSkipsEmptyAndLockedPlaces)
{
    CToolStock s = StockWithPlaces(4, 0);
    PutTool(s, 1, CToolData::kFraeser);
    PutTool(s, 3, CToolData::kFraeser);
    CToolData locked;
    s.GetToolDataByPlaceNr(1, locked);
    locked.m_ToolPlace.m_bGesperrt = true;
    // locked is a copy; the lock reaches the stock only through this call.
    s.UpdateTool(locked);

    CToolData t;
    ASSERT_TRUE(s.FindToolOfType(CToolData::kFraeser, t));
    EXPECT_EQ(t.m_ToolPlace.m_nPlatzNr, 3);
    // Type 0 asks for a tool of any type. Place 1 is locked and place 2 is empty, so the answer is
    // again place 3.
    ASSERT_TRUE(s.FindToolOfType(0, t));
    EXPECT_EQ(t.m_ToolPlace.m_nPlatzNr, 3);
    EXPECT_FALSE(s.FindToolOfType(CToolData::kBohrer, t));
}

TEST(ToolStockTest, FreeIdentsAndAddingTools)
{
    CToolStock s;
    s.m_nMaschine = 8;
    s.m_nStockNr = 0;
    // The array is filled by hand, without Init, to leave a gap in the idents. The lowest free one
    // is handed out, here 3 and not 5.
    for (int ident : {1, 2, 4}) {
        CToolData t;
        t.m_nIdentNr = ident;
        s.m_ToolDataArray.push_back(t);
    }
    int ident = 0;
    ASSERT_TRUE(s.GetFreeIdentNr(ident));
    EXPECT_EQ(ident, 3);

    // An empty tool is not added, and that counts as success.
    CToolData empty;
    EXPECT_TRUE(s.AddToolWithoutPlace(empty));
    // A value no ident can have, to show that the argument is left untouched when an empty tool is
    // passed. A caller therefore cannot take a true result as proof that ident was set.
    ident = -5;
    EXPECT_TRUE(s.AddMountedTool(empty, ident));
    EXPECT_EQ(ident, -5);
    EXPECT_EQ(s.GetToolCount(), 3);

    CToolData drill;
    drill.SetDefaultValues(1);
    // Tells the two ways of adding apart: a tool without a place keeps this sub-number, a mounted
    // one has it replaced by its new ident.
    drill.m_ToolPlace.m_nSubNr = 42;
    ASSERT_TRUE(s.AddToolWithoutPlace(drill));
    const CToolData& added = s.GetToolDataArray().back();
    EXPECT_EQ(added.m_ToolPlace.m_nArt, CToolPlace::kArtNoPlace);
    EXPECT_EQ(added.m_ToolPlace.m_nPlatzNr, -1);
    EXPECT_EQ(added.m_ToolPlace.m_nStockNr, 0);
    EXPECT_EQ(added.m_ToolPlace.m_nMaschine, 8);
    EXPECT_EQ(added.m_ToolPlace.m_nSubNr, 42);  // left as it came
    EXPECT_EQ(added.m_nIdentNr, 3);

    ASSERT_TRUE(s.AddMountedTool(drill, ident));
    // The tool added above took 3, so 1 to 4 are in use.
    EXPECT_EQ(ident, 5);
    EXPECT_EQ(s.GetToolDataArray().back().m_ToolPlace.m_nArt, CToolPlace::kArtMounted);
    EXPECT_EQ(s.GetToolDataArray().back().m_ToolPlace.m_nSubNr, 5);
    EXPECT_FALSE(s.GetToolDataArray().back().m_ToolPlace.m_bGesperrt);

    // Every ident in use: nothing more can be added.
    CToolStock full;
    // Idents 1 to kMaxIdentNr without a gap. The failed calls below must also leave the number of
    // records as it was.
    full.m_ToolDataArray.resize(CToolStock::kMaxIdentNr);
    for (int i = 0; i < CToolStock::kMaxIdentNr; ++i)
        full.m_ToolDataArray[static_cast<std::size_t>(i)].m_nIdentNr = i + 1;
    EXPECT_FALSE(full.GetFreeIdentNr(ident));
    EXPECT_FALSE(full.AddToolWithoutPlace(drill));
    EXPECT_FALSE(full.AddMountedTool(drill, ident));
    EXPECT_EQ(full.GetToolCount(), CToolStock::kMaxIdentNr);
}

TEST(ToolStockTest, RemovingKeepsNumberedPlacesAndTakesMountedTools)
{
    CToolStock s = StockWithPlaces(8, 0);
    PutTool(s, 3, CToolData::kBohrer);
    // On a numbered place only the tool goes. The record stays as an empty place with its ident
    // and place number, so the count remains 8.
    ASSERT_TRUE(s.RemoveToolByIdent(3));
    CToolData t;
    ASSERT_TRUE(s.GetToolDataByPlaceNr(3, t));
    EXPECT_TRUE(t.m_ToolPlace.m_bLeer);
    EXPECT_EQ(t.m_nWzTyp, 0);
    EXPECT_EQ(t.m_nIdentNr, 3);
    EXPECT_EQ(s.GetToolCount(), 8);

    const auto [ident1, ident2] = PutHead(s, 7);
    EXPECT_EQ(s.GetToolCount(), 10);
    // The head's own record stays as empty place 7, but both discs leave the array with it: 10
    // records become 8. Left behind, they would be mounted tools without a carrier.
    ASSERT_TRUE(s.RemoveToolByIdent(7));
    EXPECT_EQ(s.GetToolCount(), 8);
    EXPECT_FALSE(s.GetToolDataByIdent(ident1, t));
    EXPECT_FALSE(s.GetToolDataByIdent(ident2, t));
    EXPECT_FALSE(s.RemoveToolByIdent(999));

    // A tool without a place leaves the array.
    CToolData drill;
    drill.SetDefaultValues(1);
    s.AddToolWithoutPlace(drill);
    const int ident = s.GetToolDataArray().back().m_nIdentNr;
    ASSERT_TRUE(s.RemoveToolByIdent(ident));
    EXPECT_EQ(s.GetToolCount(), 8);
}

TEST(ToolStockTest, ReplaceAndResetTool)
{
    CToolStock s = StockWithPlaces(4, 0);
    CToolData mill;
    mill.SetDefaultValues(2);
    // Place, stock, machine and kind all differ from the target's, so the checks below show that
    // the address of the replaced record wins over that of the new tool.
    mill.m_ToolPlace = CToolPlace(99, 5, 3, 0, 3);
    // Cleared on purpose: this flag is taken from the new tool, so a set one would leave the
    // filled place marked as empty.
    mill.m_ToolPlace.m_bLeer = false;
    ASSERT_TRUE(s.ReplaceTool(2, mill));
    CToolData t;
    s.GetToolDataByIdent(2, t);
    EXPECT_EQ(t.m_nWzTyp, 2);
    EXPECT_EQ(t.m_ToolPlace.m_nPlatzNr, 2);
    EXPECT_EQ(t.m_ToolPlace.m_nStockNr, 0);
    EXPECT_EQ(t.m_ToolPlace.m_nArt, 1);
    EXPECT_EQ(t.m_ToolPlace.m_nSubNr, 2);
    EXPECT_FALSE(t.m_ToolPlace.m_bLeer);  // from the new tool
    EXPECT_FALSE(s.ReplaceTool(77, mill));

    const auto [ident1, ident2] = PutHead(s, 4);
    CToolData head;
    s.GetToolDataByPlaceNr(4, head);
    // Changing the type of a head also removes its two discs, and the caller's copy is brought up
    // to date with the new type.
    ASSERT_TRUE(s.ResetTool(CToolData::kBohrer, head));
    EXPECT_EQ(head.m_nWzTyp, 1);
    EXPECT_FALSE(s.GetToolDataByIdent(ident1, t));
    EXPECT_FALSE(s.GetToolDataByIdent(ident2, t));
    EXPECT_TRUE(s.PrepareNewTool(CToolData::kFraeser, head));

    CToolStock other = StockWithPlaces(2, 0);
    other.CopyToolList(s);
    EXPECT_EQ(other.GetToolCount(), s.GetToolCount());
    // Copying a stock onto itself must keep the list; clearing the target first would lose it.
    other.CopyToolList(other);
    EXPECT_EQ(other.GetToolCount(), s.GetToolCount());
}

TEST(ToolStockTest, CollectedPlacesFirstPlaceAndSawBladeWidth)
{
    CToolStock s = StockWithPlaces(8, 0);
    PutTool(s, 1, CToolData::kBohrer);
    PutTool(s, 2, CToolData::kScheibenfraeser, 100.0);  // exactly 100: not a saw blade
    PutTool(s, 3, CToolData::kScheibenfraeser, 210.0);
    const auto [ident1, ident2] = PutHead(s, 5);
    CToolData wide;
    s.GetToolDataByPlaceNr(2, wide);
    // Wider than the real saw blade, so the width check fails if a radius of exactly 100 is ever
    // counted.
    wide.m_dSchneidenbreite = 9.0;
    s.UpdateTool(wide);
    EXPECT_EQ(s.GetMaxSawBladeWidth(0.0), 3.5);
    // The argument is a lower bound: the widest blade has 3.5, so 5.0 comes back.
    EXPECT_EQ(s.GetMaxSawBladeWidth(5.0), 5.0);

    CToolStock::ToolPlaceMap map;
    // Type 0 collects every type and empty places too. Of the 8 numbered places the head's own
    // drops out, which leaves 7, and its two discs add 2, hence 9.
    s.CollectToolPlaces(map, 0);
    // Every numbered place is usable (not locked), the head gives two kind-4 places.
    EXPECT_EQ(map.size(), 9u);
    EXPECT_TRUE(map.count(CToolPlace(5, 0, 8, ident1, 4)));
    EXPECT_TRUE(map.count(CToolPlace(5, 0, 8, ident2, 4)));
    EXPECT_FALSE(map.count(CToolPlace(5, 0, 8, 0, 1)));
    map.clear();
    s.CollectToolPlaces(map, CToolData::kScheibenfraeser);
    EXPECT_EQ(map.size(), 2u);

    CToolPlace first;
    s.GetFirstToolPlace(first);
    EXPECT_EQ(first, CToolPlace(1, 0, 8, 0, 1));
    CToolStock headFirst = StockWithPlaces(4, 0);
    const auto idents = PutHead(headFirst, 1);
    // A head is represented by its second disc, not its first: with 4 places the discs have idents
    // 5 and 6, and the sub-number is 6.
    EXPECT_EQ(headFirst.GetFirstToolPlace(first).m_nSubNr, idents.second);
    CToolStock none = StockWithPlaces(2, 0);
    // Without any tool the argument is still overwritten, with place -1 and kind 0 but the stock's
    // own machine and stock number.
    EXPECT_EQ(none.GetFirstToolPlace(first), CToolPlace(-1, 0, 8, 0, 0));
}

TEST(ToolStockArchiveTest, RoundTripAndGoldenHead)
{
    CToolStock s = StockWithPlaces(3, 1);
    s.m_dStockWert1 = 24000.0;
    s.m_dStockWert9 = 10.1;
    s.AddPlaceKey(2);
    PutTool(s, 2, CToolData::kGewindebohrer);
    const auto bytes = WriteRecord(s);

    // Built by hand so that a change of the record layout shows even when writer and reader change
    // together. In order: class tag with schema 11, machine, stock number, empty string, nine
    // doubles and the 16-bit number of tools, 3 + 1 = 4.
    tooltest::ToolBytes head;
    head.NewClass(11, "CToolStock").I32(8).I32(0).U8(0).F64(24000.0);
    for (int i = 0; i < 7; ++i)
        head.F64(0.0);
    head.F64(10.1).U16(4);
    // Must come before the comparison, which would otherwise read past the end of a record that is
    // too short.
    ASSERT_GE(bytes.size(), head.Bytes().size());
    EXPECT_TRUE(std::equal(head.Bytes().begin(), head.Bytes().end(), bytes.begin()));
    // The marked places end the record: count 1, place 2.
    const std::vector<std::uint8_t> tail{1, 0, 2, 0, 0, 0};
    // Six bytes, low byte first: a 16-bit count and one 32-bit place number.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 6));

    const CToolStock back = ReadRecord<CToolStock>(bytes);
    // Writing the read stock again compares all stored values at once; one lost on reading would
    // change the bytes.
    EXPECT_EQ(WriteRecord(back), bytes);
    EXPECT_EQ(back.m_PlatzKeys, (std::vector<int>{2}));

    // The string in the record is skipped on reading.
    tooltest::ToolBytes withText;
    withText.NewClass(11, "CToolStock").I32(8).I32(3).Str("old text");
    for (int i = 0; i < 9; ++i)
        withText.F64(1.0);
    // No tools and no marked places. Both counts are needed, as the reader expects them after the
    // nine doubles.
    withText.U16(0).U16(0);
    EXPECT_EQ(ReadRecord<CToolStock>(withText.Bytes()).m_nStockNr, 3);
}

TEST(ToolStockArchiveTest, Schema11RunsNoMigration)
{
    CToolStock s = StockWithPlaces(2, 0);
    const CToolStock back = ReadRecord<CToolStock>(WriteRecord(s));
    // The schema 3 migration would drop the record at index 0 and leave one tool.
    EXPECT_EQ(back.GetToolCount(), 2);
    EXPECT_EQ(back.GetToolDataArray()[0].m_nIdentNr, 1);
}

namespace {

// A record as schema 3 kept it, with its state in flag bits: 1 defined, 8 without a place, 32
// locked, 64 the third flag. The place itself has kind 0, so the migration has to derive the kind.
CToolData OldTool(int flags, int type, int placeNr, int aufDoppelWinkelkopf = 0)
{
    CToolData t;
    t.m_nFlags = flags;
    t.m_nWzTyp = type;
    t.m_ToolPlace = CToolPlace(placeNr, 2, 8, 0, 0);
    t.m_nAufDoppelWinkelkopf = aufDoppelWinkelkopf;
    return t;
}

CToolStock ReadLegacyStock(unsigned schema, const CToolStock& stock)
{
    // The migration runs inside the normal reading of the record, so the returned stock is already
    // converted.
    const auto bytes = WriteBytes([&](CArchive& ar) { LegacyToolArchiveWriter(ar, schema).Stock(stock); });
    return ReadRecord<CToolStock>(bytes);
}

}  // namespace

TEST(ToolStockArchiveTest, Schema3StockMigratesFlagsIntoPlaces)
{
    CToolStock old;
    old.m_nMaschine = 8;
    old.m_nStockNr = 0;
    // Eight records go in and five come out. Index 0 is dropped although its flags say defined,
    // places 1 to 4 stay, the empty one included, and of the three records without a place only
    // the defined one that is not a head's disc is kept.
    old.m_ToolDataArray = {
        OldTool(1, 1, 0),         // the record without meaning at index 0
        OldTool(1, 1, 1),         // defined drill
        OldTool(1 | 32, 2, 2),    // locked place
        OldTool(0, 0, 3),         // empty place
        OldTool(1 | 64, 5, 4),    // third flag
        OldTool(1 | 8, 1, 0),     // defined tool without a place
        OldTool(8, 1, 0),         // undefined tool without a place: dropped
        OldTool(1 | 8, 4, 0, 1),  // disc of the head without a place: dropped
    };
    old.m_PlatzKeys = {2};
    const CToolStock s = ReadLegacyStock(3, old);
    ASSERT_EQ(s.GetToolCount(), 5);
    const auto& tools = s.GetToolDataArray();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tools[static_cast<std::size_t>(i)].m_nIdentNr, i + 1);
    EXPECT_EQ(tools[0].m_ToolPlace.m_nArt, 1);
    EXPECT_FALSE(tools[0].m_ToolPlace.m_bGesperrt);
    EXPECT_FALSE(tools[0].m_ToolPlace.m_bLeer);
    EXPECT_TRUE(tools[1].m_ToolPlace.m_bGesperrt);
    EXPECT_TRUE(tools[2].m_ToolPlace.m_bLeer);
    EXPECT_TRUE(tools[3].m_ToolPlace.m_bExtraFlag1);
    EXPECT_EQ(tools[4].m_ToolPlace.m_nArt, CToolPlace::kArtNoPlace);
    // The old record had place number 0; -1 now marks it as having no place.
    EXPECT_EQ(tools[4].m_ToolPlace.m_nPlatzNr, -1);
    EXPECT_FALSE(tools[4].m_ToolPlace.m_bLeer);
    EXPECT_FALSE(tools[4].m_ToolPlace.m_bGesperrt);
    EXPECT_EQ(s.m_PlatzKeys, (std::vector<int>{2}));

    // Schema 4 has kinds and idents of its own: nothing is dropped or renumbered.
    CToolStock four = StockWithPlaces(3, 0);
    const CToolStock s4 = ReadLegacyStock(4, four);
    // Dropping index 0 here would lose place 1 and give 2.
    EXPECT_EQ(s4.GetToolCount(), 3);
    EXPECT_EQ(s4.GetToolDataArray()[2].m_nIdentNr, 3);
}

TEST(ToolStockArchiveTest, EmptySchema3StockReadsAsEmpty)
{
    // The old code failed the whole archive on a stock without records.
    CToolStock old;
    old.m_nStockNr = 1;
    const CToolStock s = ReadLegacyStock(3, old);
    EXPECT_EQ(s.GetToolCount(), 0);
    EXPECT_EQ(s.m_nStockNr, 1);
}

class ToolStockZt260Test : public tooltest::ToolHostTest {
protected:
    void SetUp() override
    {
        ToolHostTest::SetUp();
        // Set before any stock is read, because the conversion goes by the manager's machine while
        // loading and not by the machine number 8 stored in the stock.
        manager_->m_RealMachine = CMachineIdentifier(7, 7, "ZT260");
    }

    // Index 0 has no meaning, places 1 and 2 hold the two discs marked as sitting on a head, and
    // place 3 holds a drill. The text goes to the first disc only and decides which head is
    // created.
    static CToolStock OldHeadStock(const std::string& zusatz)
    {
        CToolStock old;
        old.m_nMaschine = 8;
        old.m_nStockNr = 2;
        CToolData disc1 = OldTool(1, 4, 1, 1);
        disc1.m_strZusatz = zusatz;
        old.m_ToolDataArray = {OldTool(0, 0, 0), disc1, OldTool(1, 4, 2, 1), OldTool(1, 1, 3)};
        return old;
    }
};

TEST_F(ToolStockZt260Test, Schema3DiscsBecomeADoubleAngleHead)
{
    const CToolStock s = ReadLegacyStock(3, OldHeadStock(""));
    // Drill on place 3, the head on place 1, and its two mounted discs.
    ASSERT_EQ(s.GetToolCount(), 4);
    const CToolData& head = s.GetToolDataArray()[0];
    EXPECT_EQ(head.m_nWzTyp, CToolData::kDoppelWinkelkopf);
    EXPECT_EQ(head.m_ToolPlace.m_nPlatzNr, 1);
    EXPECT_EQ(head.m_strArtikelNr, "47-2653-862");
    EXPECT_EQ(head.m_dHalterLaenge, 213.5);
    EXPECT_EQ(head.m_dHalterRadius, 60.0);
    EXPECT_EQ(head.m_dWz2Versatz_Z, 173.5);
    CToolData m1, m2;
    // The head's links must match the idents the discs have after renumbering, or the head would
    // point to nothing or to another tool.
    ASSERT_TRUE(s.GetToolDataByIdent(head.m_nWz1IdentNr, m1));
    ASSERT_TRUE(s.GetToolDataByIdent(head.m_nWz2IdentNr, m2));
    EXPECT_EQ(m1.m_ToolPlace.m_nArt, CToolPlace::kArtMounted);
    EXPECT_EQ(m1.m_strZusatz, "47-2653-862");
    EXPECT_EQ(m2.m_strZusatz, "47-2653-862");
    // Schema 3 also runs the schema-4 step: discs off the main fix position,
    // the second mounted tool marked.
    EXPECT_FALSE(m1.m_bHauptfixlage);
    EXPECT_EQ(m2.m_nExtra9, 1);
    EXPECT_EQ(m1.m_nExtra9, 0);

    // With this text on the first disc another head is chosen: the holder length is 185.5 instead
    // of 213.5.
    const CToolStock marked = ReadLegacyStock(3, OldHeadStock("DoppelWinkelkopf_Scheibenfraeser 1"));
    EXPECT_EQ(marked.GetToolDataArray()[0].m_strArtikelNr, "704639");
    EXPECT_EQ(marked.GetToolDataArray()[0].m_dHalterLaenge, 185.5);
}

TEST_F(ToolStockZt260Test, OnlyStockTwoOfTheZt260IsChanged)
{
    CToolStock other = OldHeadStock("");
    // Same content on the right machine, but in stock 1. After index 0 is dropped, the first
    // record is still the plain disc (type 4) of place 1.
    other.m_nStockNr = 1;
    EXPECT_EQ(ReadLegacyStock(3, other).GetToolDataArray()[0].m_nWzTyp, 4);

    manager_->m_RealMachine = CMachineIdentifier(8, 1, "KRV");
    EXPECT_EQ(ReadLegacyStock(3, OldHeadStock("")).GetToolDataArray()[0].m_nWzTyp, 4);

    // A stock 2 too short for the head stays as it is (the old code failed).
    manager_->m_RealMachine = CMachineIdentifier(7, 14, "ZT260");
    CToolStock shortStock;
    shortStock.m_nStockNr = 2;
    // Without index 0 a single drill is left, too few records for the two discs of a head, so it
    // is simply kept.
    shortStock.m_ToolDataArray = {OldTool(0, 0, 0), OldTool(1, 1, 1)};
    EXPECT_EQ(ReadLegacyStock(3, shortStock).GetToolCount(), 1);
}
