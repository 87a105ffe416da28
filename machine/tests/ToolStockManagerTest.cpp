// The tool stock manager: its archive file of version 11 (and the older ones
// it reads), the default stock of this machine, the queries and edits the
// machine forwards to it, and the example installation's tool stock.

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "machine/MachineData.h"
#include "machine/MachineData_Krv.h"
#include "machine/ToolStockManager_Krv.h"
#include "machine/tests/ToolTestSupport.h"
#include "platform/TextFile.h"
#include "tools/ExampleToolStock.h"

using tooltest::LegacyManagerBytes;
using tooltest::ToolBytes;
using tooltest::WriteFileBytes;

namespace {

// Places are numbered through from 1, the magazine ones first and the storage ones after them:
// with 4 and 1, place 5 is the storage place. The stock belongs to machine 8.
CToolStock NumberedStock(int stockNr, int magazine, int storage)
{
    CToolStock s;
    s.Init(8, stockNr, magazine, storage);
    return s;
}

// The record is read from the stock before the defaults are set, so it keeps the place and ident
// number that UpdateTool needs to find it. A failed ASSERT leaves this helper but not the calling
// test.
void PutTool(CToolStock& stock, int placeNr, int type)
{
    CToolData t;
    ASSERT_TRUE(stock.GetToolDataByPlaceNr(placeNr, t));
    t.SetDefaultValues(type);
    ASSERT_TRUE(stock.UpdateTool(t));
}

// The first number is the total. What exceeds the magazine places becomes storage, so 20 and 16
// give four storage places.
CMachineData MachineDataWithPlaces(int toolPlaces, int magazinePlaces)
{
    CMachineData data;
    data.m_nAnzahlWerkzeugplaetze = toolPlaces;
    data.m_nAnzahlMagazinplaetze = magazinePlaces;
    return data;
}

}  // namespace

class ToolStockManagerTest : public tooltest::ToolHostTest {
protected:
    std::filesystem::path File(int version) const { return dir_ / ("ToolStockManager_" + std::to_string(version)); }
    // A file that cannot be read gives an empty string, so a missing file and an empty one look
    // alike here. Tests that care about the difference ask for existence as well.
    std::string Read(const std::filesystem::path& p) const { return krv::ReadFileBytes(p).value_or(""); }
};

// With 20 tool places and 16 in the magazine, places 1 to 16 are of kind 1 and places 17 to 20 of
// kind 2. Initialize also saves the new stock, without a separate call.
TEST_F(ToolStockManagerTest, WithoutFileTheDefaultStockIsMadeFromTheMachineData)
{
    CToolStockManager_Krv manager;
    EXPECT_EQ(manager.GetMachineKey(), 8);
    const CMachineData data = MachineDataWithPlaces(20, 16);
    ASSERT_TRUE(manager.Initialize(8, 1, &data));
    ASSERT_EQ(manager.GetStockCount(), 1);
    CToolStock stock;
    ASSERT_TRUE(manager.GetToolStock(0, stock));
    ASSERT_EQ(stock.GetToolCount(), 20);
    for (const CToolData& t : stock.GetToolDataArray())
        EXPECT_EQ(t.m_ToolPlace.m_nArt, t.m_ToolPlace.m_nPlatzNr <= 16 ? 1 : 2);
    EXPECT_EQ(stock.m_PlatzKeys, (std::vector<int>{9}));
    const double values[] = {24000.0, 300.0, 600.0, 155.9, 100.9, 60.9, 204.9, 105.0, 10.1};
    // The pointers stand in the same order as the expected values, so the loop index plus one is
    // the number of the field that fails.
    const double* got[] = {&stock.m_dStockWert1, &stock.m_dStockWert2, &stock.m_dStockWert3,
                           &stock.m_dStockWert4, &stock.m_dStockWert5, &stock.m_dStockWert6,
                           &stock.m_dStockWert7, &stock.m_dStockWert8, &stock.m_dStockWert9};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(*got[i], values[i]);

    // Saved as version 11, and it reads back the same.
    ASSERT_TRUE(std::filesystem::exists(File(11)));
    CToolStockManager_Krv again;
    // No machine data is passed this time, so the stock can come only from the file just written.
    // Writing it again must give the same bytes.
    ASSERT_TRUE(again.Load(1, nullptr));
    EXPECT_EQ(tooltest::ToString(again.WriteArchiveBytes()), Read(File(11)));
}

// 10 tool places minus 16 magazine places would be -6. The storage count is held at zero and the
// stock gets the 16 magazine places.
TEST_F(ToolStockManagerTest, StorageCountNeverBelowZero)
{
    CToolStockManager_Krv manager;
    const CMachineData data = MachineDataWithPlaces(10, 16);
    ASSERT_TRUE(manager.Load(1, &data));
    CToolStock stock;
    ASSERT_TRUE(manager.GetToolStock(0, stock));
    EXPECT_EQ(stock.GetToolCount(), 16);

    // The base manager makes no default stocks.
    std::filesystem::remove(File(11));
    CToolStockManager base;
    base.m_nMaschine = 8;
    // The file saved by the first manager had to go first, or it would be read here. Load still
    // succeeds for the base class, which is left with an empty list.
    ASSERT_TRUE(base.Load(1, &data));
    EXPECT_EQ(base.GetStockCount(), 0);
}

// The newest readable file supplies the tools and the result is saved as version 11, while the
// version 9 file keeps its bytes. A file with a higher number is reported but not read.
TEST_F(ToolStockManagerTest, OlderFileIsReadAndWrittenAsVersion11NewerOnesAreReported)
{
    CToolStock stock = NumberedStock(0, 4, 1);
    PutTool(stock, 2, CToolData::kFraeser);
    WriteFileBytes(File(9), LegacyManagerBytes(9, {stock}));
    // The content is that of version 11 with no stocks, so it is the number in the file name that
    // makes this file count as newer.
    WriteFileBytes(File(12), LegacyManagerBytes(11, {}));
    const std::string nine = Read(File(9));

    CToolStockManager_Krv manager;
    ASSERT_TRUE(manager.Initialize(8, 1, nullptr));
    const auto texts = MessageBoxTexts();
    // The count must be exactly one: the notice appears, and it is not repeated for the same file
    // during one Initialize.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Neuere Werkzeugdatei"), 1);
    CToolData t;
    ASSERT_TRUE(manager.GetToolDataByIdent(0, 2, t));
    EXPECT_EQ(t.m_nWzTyp, CToolData::kFraeser);
    EXPECT_TRUE(std::filesystem::exists(File(11)));
    EXPECT_EQ(Read(File(9)), nine);

    // An office installation is not warned.
    window_.Clear();
    manager_->m_MainKonfiguration.m_bBueroVersion = true;
    CToolStockManager_Krv office;
    static_cast<void>(office.Initialize(8, 1, nullptr));  // what it asks the user is what counts
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(ToolStockManagerTest, FilesOfEveryOlderVersionAreTakenOver)
{
    for (unsigned schema = 1; schema <= 10; ++schema) {
        SCOPED_TRACE(schema);
        // Each round needs an empty folder. Otherwise the version 11 file written in the round
        // before would be read in place of the older one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        CToolStock stock = NumberedStock(0, 3, 1);
        PutTool(stock, 3, CToolData::kStufenbohrer);
        stock.m_PlatzKeys = {3};
        // The leading record is put in by hand for versions 1 to 3. Reading has to drop it, since
        // the stock must come back with 3 + 1 = 4 tools in all versions.
        if (schema < 4)  // old files keep a record without meaning first
            stock.m_ToolDataArray.insert(stock.m_ToolDataArray.begin(), CToolData());
        WriteFileBytes(File(static_cast<int>(schema)), LegacyManagerBytes(schema, {stock}));

        CToolStockManager_Krv manager;
        ASSERT_TRUE(manager.Load(1, nullptr));
        ASSERT_TRUE(std::filesystem::exists(File(11)));
        CToolStock back;
        ASSERT_TRUE(manager.GetToolStock(0, back));
        EXPECT_EQ(back.GetToolCount(), 4);
        EXPECT_EQ(back.m_PlatzKeys, (std::vector<int>{3}));
        CToolData t;
        ASSERT_TRUE(back.GetToolDataByPlaceNr(3, t));
        EXPECT_EQ(t.m_nWzTyp, CToolData::kStufenbohrer);
        EXPECT_EQ(t.m_nIdentNr, 3);
        // Version 1 does not bring this value along, so it reads as 0. From version 2 on the
        // default of 1.6 set by PutTool comes back.
        EXPECT_EQ(t.m_dStufe3, schema >= 2 ? 1.6 : 0.0);
        EXPECT_EQ(t.m_ToolPlace.m_nArt, 1);

        // The version 11 written holds the same and is what is read next.
        CToolStockManager_Krv again;
        ASSERT_TRUE(again.Load(1, nullptr));
        // Comparing the whole archive covers all the fields that are written, not just the few
        // checked above.
        EXPECT_EQ(again.WriteArchiveBytes(), manager.WriteArchiveBytes());
    }
}

// The end of the file is missing, so the load fails after part of the data could be read. Saving
// that part as version 11 would hide the older file on the next start, so neither the list nor the
// disk may change.
TEST_F(ToolStockManagerTest, DamagedOlderFileIsNotShadowedByAPartialVersion11)
{
    std::vector<CToolStock> stocks{NumberedStock(0, 6, 2), NumberedStock(1, 3, 0)};
    auto bytes = LegacyManagerBytes(9, stocks);
    bytes.resize(bytes.size() - 40);
    WriteFileBytes(File(9), bytes);

    CToolStockManager_Krv manager;
    // Stock 5 stands for what the manager held before. A failed load must leave it there, so new
    // stocks may enter the list only once the whole file has been read.
    manager.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(5, 2, 0)));
    EXPECT_FALSE(manager.Load(1, nullptr));
    ASSERT_EQ(MessageBoxTexts().size(), 1u);
    // Searching with rfind from position 0 can match only at the start, so the text has to begin
    // with the error line and the path.
    EXPECT_EQ(MessageBoxTexts()[0].rfind("Error loading ToolStockManager.\n" + File(9).string(), 0), 0u)
        << MessageBoxTexts()[0];
    EXPECT_FALSE(std::filesystem::exists(File(11)));
    ASSERT_EQ(manager.GetStockCount(), 1);
    EXPECT_EQ(manager.GetFirstStockNr(), 5);
    EXPECT_EQ(Read(File(9)), tooltest::ToString(bytes));
}

TEST_F(ToolStockManagerTest, DamagedVersion11FileStaysAsItIs)
{
    CToolStockManager_Krv good;
    good.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(0, 4, 0)));
    auto bytes = good.WriteArchiveBytes();
    // Two kinds of damage are combined, a changed byte in the middle and three missing bytes at
    // the end. The shortened end alone already makes the archive incomplete.
    bytes[bytes.size() / 2] = 0xFF;  // inside a record
    bytes.resize(bytes.size() - 3);
    WriteFileBytes(File(11), bytes);

    CToolStockManager_Krv manager;
    EXPECT_FALSE(manager.Load(1, nullptr));
    EXPECT_EQ(manager.GetStockCount(), 0);
    EXPECT_EQ(Read(File(11)), tooltest::ToString(bytes));
}

// The byte layout is checked against bytes put together by hand, not just by reading back, because
// a mistake made alike in writing and reading would cancel out in a round trip.
TEST_F(ToolStockManagerTest, ArchiveFrameAndRoundTrip)
{
    CToolStockManager_Krv manager;
    manager.m_StockList.push_back(manager.CreateDefaultStock(3, 1));
    manager.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(1, 2, 0)));
    PutTool(*manager.GetToolStockById(0), 1, CToolData::kScheibenfraeser);
    ASSERT_TRUE(manager.Save());
    const std::string bytes = Read(File(11));

    ToolBytes head;
    // The manager's class record comes first, then the number of stocks, then the first stock with
    // its own class record, machine 8 and stock number 0.
    head.NewClass(11, "CToolStockManager_Krv").I32(2).NewClass(11, "CToolStock").I32(8).I32(0).U8(0);
    ASSERT_GT(bytes.size(), head.Bytes().size());
    EXPECT_EQ(bytes.substr(0, head.Bytes().size()), tooltest::ToString(head.Bytes()));
    // The second stock's record begins with a reference to the stock class (index 2).
    ToolBytes second;
    // The class name is written once. Classes are numbered as they appear, the manager's as 1 and
    // the stock's as 2, and later stocks just refer to that number.
    second.ClassRef(2).I32(8).I32(1).U8(0);
    EXPECT_NE(bytes.find(tooltest::ToString(second.Bytes())), std::string::npos);

    CToolStockManager_Krv back;
    ASSERT_TRUE(back.Load(1, nullptr));
    EXPECT_EQ(tooltest::ToString(back.WriteArchiveBytes()), bytes);
    EXPECT_EQ(back.GetStockCount(), 2);

    // Reading by Serialize appends to the stocks already there.
    CMemFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // The load flag makes Serialize read. The two stocks of the archive join the two that Load
    // brought in, which gives four.
    CArchive ar(file, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.GetStockCount(), 4);
}

// ReadStocks accepts both manager classes as the root of the archive and refuses another class
// there. The error text is optional, so the later calls leave it out.
TEST_F(ToolStockManagerTest, ArchiveOfTheBaseClassAndAnUnknownClass)
{
    ToolBytes base;
    base.NewClass(11, "CToolStockManager").I32(0);
    // Success with no stocks is an optional holding an empty list, which callers must keep apart
    // from the empty optional that means failure.
    auto stocks = CToolStockManager::ReadStocks(base.Bytes());
    ASSERT_TRUE(stocks.has_value());
    EXPECT_TRUE(stocks->empty());

    ToolBytes wrong;
    wrong.NewClass(11, "CToolStock").I32(0);
    std::string error;
    EXPECT_FALSE(CToolStockManager::ReadStocks(wrong.Bytes(), &error).has_value());
    EXPECT_FALSE(error.empty());

    ToolBytes negative;
    negative.NewClass(11, "CToolStockManager_Krv").I32(-1);
    EXPECT_FALSE(CToolStockManager::ReadStocks(negative.Bytes()).has_value());
    ToolBytes huge;
    // No records follow the count. It has to be refused as a number, before memory for two billion
    // stocks is asked for.
    huge.NewClass(11, "CToolStockManager_Krv").I32(2000000000);
    EXPECT_FALSE(CToolStockManager::ReadStocks(huge.Bytes()).has_value());
}

// For each position one copy has that byte changed and another ends just before it. The small
// stock keeps this affordable, since the work grows with the square of the archive size.
TEST_F(ToolStockManagerTest, EveryCorruptionOfAnArchiveIsRejectedOrReadWithoutHarm)
{
    CToolStockManager_Krv manager;
    manager.m_StockList.push_back(manager.CreateDefaultStock(2, 1));
    PutTool(*manager.GetToolStockById(0), 1, CToolData::kGewindebohrer);
    const auto bytes = manager.WriteArchiveBytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto corrupt = bytes;
        // The mask is not zero, so the byte is sure to change. The result is ignored because a
        // changed number may still form a readable archive; the call just has to return.
        corrupt[i] ^= 0xA5;
        (void)CToolStockManager::ReadStocks(corrupt);
        auto cut = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(i));
        // Each shortened archive, from zero bytes up to one byte less than the whole, must be
        // refused, so no prefix may pass as complete.
        EXPECT_FALSE(CToolStockManager::ReadStocks(cut).has_value()) << i;
    }
}

TEST_F(ToolStockManagerTest, QueriesAndUnknownStocks)
{
    CToolStockManager_Krv manager;
    // -1 stands for "no stock". GetNextStockNr uses it too, both after the last stock and for a
    // number that is not in the list.
    EXPECT_EQ(manager.GetFirstStockNr(), -1);
    manager.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(0, 4, 1)));
    manager.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(3, 2, 0)));
    PutTool(*manager.GetToolStockById(0), 2, CToolData::kBohrer);
    PutTool(*manager.GetToolStockById(3), 1, CToolData::kScheibenfraeser);
    // GetToolStockById gives access to the manager's own stock, so this changes the list directly.
    // GetToolStock and GetToolStockAt fill a separate object.
    manager.GetToolStockById(3)->m_ToolDataArray[0].m_dRadius1 = 150.0;

    EXPECT_EQ(manager.GetFirstStockNr(), 0);
    EXPECT_EQ(manager.GetNextStockNr(0), 3);
    EXPECT_EQ(manager.GetNextStockNr(3), -1);
    EXPECT_EQ(manager.GetNextStockNr(7), -1);
    CToolStock stock;
    // GetToolStockAt counts positions in the list, whereas GetToolStock and GetToolStockById go by
    // stock number. Here position 1 holds stock 3.
    EXPECT_TRUE(manager.GetToolStockAt(1, stock));
    EXPECT_EQ(stock.GetStockNr(), 3);
    EXPECT_FALSE(manager.GetToolStockAt(2, stock));
    EXPECT_FALSE(manager.GetToolStockAt(-1, stock));
    EXPECT_FALSE(manager.GetToolStock(7, stock));
    EXPECT_EQ(manager.GetToolStockById(7), nullptr);

    CToolData t;
    EXPECT_TRUE(manager.FindTool(CToolData::kBohrer, 0, t));
    EXPECT_FALSE(manager.FindTool(CToolData::kBohrer, 3, t));
    EXPECT_FALSE(manager.FindTool(CToolData::kBohrer, 7, t));
    // The arguments used here are the place number 2, the stock 0, the machine 8 and, as the last
    // one, the kind 1 for the magazine.
    EXPECT_TRUE(manager.GetToolData(CToolPlace(2, 0, 8, 0, 1), t));
    EXPECT_EQ(t.m_nWzTyp, 1);
    EXPECT_FALSE(manager.GetToolData(CToolPlace(2, 7, 8, 0, 1), t));
    EXPECT_FALSE(manager.GetToolDataByIdent(7, 1, t));
    // Stock 0 has 4 + 1 places, so place 5 is its last one and 6 is beyond it. The third call
    // names the right place on another machine.
    EXPECT_TRUE(manager.HasPlace(CToolPlace(5, 0, 8, 0, 2)));
    EXPECT_FALSE(manager.HasPlace(CToolPlace(6, 0, 8, 0, 2)));
    EXPECT_FALSE(manager.HasPlace(CToolPlace(5, 0, 7, 0, 2)));

    std::vector<int> types;
    ASSERT_TRUE(manager.GetToolTypeList(types));
    // The order is part of what is checked: type 12 stands second, directly after the drill, so
    // the list is not sorted by number.
    EXPECT_EQ(types, (std::vector<int>{1, 12, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(manager.GetStockText(3), "Werkzeuglager");

    CToolDataArray all;
    manager.GetAllToolData(all);
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(manager.GetMaxSawBladeWidth(), 3.5);

    // The entry put in beforehand shows that the map is emptied even when the stock is unknown.
    // The call returns true all the same, so the caller must look at the map.
    CToolStock::ToolPlaceMap map{{CToolPlace(1, 9, 9, 0, 1), true}};
    EXPECT_TRUE(manager.GetStockToolMap(7, map, 0));
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(manager.GetStockToolMap(0, map, CToolData::kBohrer));
    EXPECT_EQ(map.size(), 1u);

    CToolPlace place(4, 4, 4, 4, 4);
    // The place is reset to the default for an unknown stock, so no old values remain. In stock 0
    // place 1 is empty, and the first one with a tool is place 2.
    EXPECT_EQ(manager.GetFirstToolPlace(place, 7), CToolPlace());
    EXPECT_EQ(manager.GetFirstToolPlace(place, 0), CToolPlace(2, 0, 8, 0, 1));
}

// The second argument of UpdateTool decides about saving: without it the change stays in memory
// and the file does not yet exist.
TEST_F(ToolStockManagerTest, EditsReachTheFileOnlyWhenAsked)
{
    CToolStockManager_Krv manager;
    manager.m_StockList.push_back(manager.CreateDefaultStock(4, 0));
    CToolData t;
    manager.GetToolDataByIdent(0, 3, t);
    t.SetDefaultValues(CToolData::kFraeser);
    ASSERT_TRUE(manager.UpdateTool(t, false));
    EXPECT_FALSE(std::filesystem::exists(File(11)));
    ASSERT_TRUE(manager.UpdateTool(t, true));
    EXPECT_TRUE(std::filesystem::exists(File(11)));

    CToolData unknown = t;
    // A stock that does not exist and an ident number that the stock does not have are both
    // refused; an update does not create a record.
    unknown.m_ToolPlace.m_nStockNr = 5;
    EXPECT_FALSE(manager.UpdateTool(unknown, true));
    unknown = t;
    unknown.m_nIdentNr = 99;
    EXPECT_FALSE(manager.UpdateTool(unknown, false));

    CToolStock stock;
    manager.GetToolStock(0, stock);
    stock.m_dStockWert1 = 1.0;
    // SetToolStock replaces a stock that is already in the list. Number 4 is not there, so the
    // call fails and does not add it.
    EXPECT_FALSE(manager.SetToolStock(4, stock, false));
    ASSERT_TRUE(manager.SetToolStock(0, stock, false));
    EXPECT_EQ(manager.GetToolStockById(0)->m_dStockWert1, 1.0);

    // Removing a tool empties its place but keeps the record, so the ident number can still be
    // looked up afterwards and shows the place as free.
    ASSERT_TRUE(manager.RemoveTool(t));
    manager.GetToolDataByIdent(0, 3, t);
    EXPECT_TRUE(t.m_ToolPlace.m_bLeer);
    unknown.m_ToolPlace.m_nStockNr = 5;
    EXPECT_FALSE(manager.RemoveTool(unknown));

    // Without a directory nothing can be saved.
    access_->m_strDirKonfiguration.clear();
    EXPECT_FALSE(manager.Save());
    // The tool was just read from the manager, so the update itself has a valid target. With
    // saving requested, the failed save makes the whole call return false.
    EXPECT_FALSE(manager.UpdateTool(t, true));
}

// The target's own stock 9 must be gone after the copy. Changing the copied stock to 5.0 while the
// source keeps 24000 shows that no stock object is shared.
TEST_F(ToolStockManagerTest, CopiesAreDeep)
{
    CToolStockManager_Krv source;
    source.m_StockList.push_back(source.CreateDefaultStock(3, 0));
    CToolStockManager target;
    target.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(9, 1, 0)));
    ASSERT_TRUE(source.CopyTo(target));
    EXPECT_EQ(target.GetMachineKey(), 8);
    ASSERT_EQ(target.GetStockCount(), 1);
    EXPECT_NE(target.GetToolStockById(0), source.GetToolStockById(0));
    target.GetToolStockById(0)->m_dStockWert1 = 5.0;
    EXPECT_EQ(source.GetToolStockById(0)->m_dStockWert1, 24000.0);

    // Copying a manager into itself keeps its stocks.
    source.Copy(source);
    EXPECT_EQ(source.GetStockCount(), 1);

    ASSERT_TRUE(target.CopyAndSave(source));
    EXPECT_TRUE(std::filesystem::exists(File(11)));
    ASSERT_TRUE(target.Copy(source, false));
}

// A double angle head refers to its two discs by ident number, and those numbers hold only within
// one stock. Adding, editing or replacing a head therefore has to treat the discs along with it.
TEST_F(ToolStockManagerTest, DoubleAngleHeadsMoveWithTheirMountedTools)
{
    CToolStockManager_Krv manager;
    manager.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(0, 8, 0)));
    manager.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(1, 2, 0)));
    CToolStock& s0 = *manager.GetToolStockById(0);
    PutTool(s0, 5, CToolData::kDoppelWinkelkopf);
    CToolData head;
    s0.GetToolDataByPlaceNr(5, head);
    CToolData disc;
    disc.SetDefaultValues(CToolData::kScheibenfraeser);
    disc.m_dSchneidenbreite = 6.0;
    // AddMountedTool puts the disc into the stock and writes its ident number into the head. The
    // head is a copy here, so UpdateTool must follow once both numbers are set.
    s0.AddMountedTool(disc, head.m_nWz1IdentNr);
    disc.m_dSchneidenbreite = 8.0;
    s0.AddMountedTool(disc, head.m_nWz2IdentNr);
    s0.UpdateTool(head);

    // Added to another stock as a tool without a place, with copies of both discs.
    ASSERT_TRUE(manager.AddTool(1, head));
    const CToolStock& s1 = *manager.GetToolStockById(1);
    // Two places, the head and its two discs make five. The head is the last record, because the
    // discs have to be there before it can carry their numbers.
    ASSERT_EQ(s1.GetToolCount(), 5);
    const CToolData& added = s1.GetToolDataArray().back();
    EXPECT_EQ(added.m_ToolPlace.m_nArt, CToolPlace::kArtNoPlace);
    CToolData m1, m2;
    ASSERT_TRUE(s1.GetToolDataByIdent(added.m_nWz1IdentNr, m1));
    ASSERT_TRUE(s1.GetToolDataByIdent(added.m_nWz2IdentNr, m2));
    // The different widths 6 and 8 show not only that both discs came along but also that they
    // were not exchanged.
    EXPECT_EQ(m1.m_dSchneidenbreite, 6.0);
    EXPECT_EQ(m2.m_dSchneidenbreite, 8.0);
    EXPECT_FALSE(manager.AddTool(7, head));

    // Editing the head in place keeps its discs (the old code removed them
    // before it looked them up).
    CToolData edited = head;
    edited.m_dHalterLaenge = 190.0;
    // The first argument is the new record, the second the one being replaced, which supplies the
    // stock and the place.
    ASSERT_TRUE(manager.ReplaceTool(edited, head));
    CToolData now;
    s0.GetToolDataByPlaceNr(5, now);
    EXPECT_EQ(now.m_dHalterLaenge, 190.0);
    ASSERT_TRUE(s0.GetToolDataByIdent(now.m_nWz1IdentNr, m1));
    ASSERT_TRUE(s0.GetToolDataByIdent(now.m_nWz2IdentNr, m2));
    EXPECT_EQ(m1.m_dSchneidenbreite, 6.0);
    EXPECT_EQ(m2.m_dSchneidenbreite, 8.0);
    // Eight places and two discs. A larger number would mean that the edit had left the old discs
    // behind next to new ones.
    EXPECT_EQ(s0.GetToolCount(), 10);

    // Replacing the head by a drill removes the discs.
    CToolData drill;
    drill.SetDefaultValues(CToolData::kBohrer);
    ASSERT_TRUE(manager.ReplaceTool(drill, now));
    // The drill refers to no discs, so 10 - 2 = 8 records remain. The place itself stays and now
    // holds the drill.
    EXPECT_EQ(s0.GetToolCount(), 8);
    CToolData orphan = now;
    orphan.m_ToolPlace.m_nStockNr = 9;
    EXPECT_FALSE(manager.ReplaceTool(drill, orphan));
}

TEST_F(ToolStockManagerTest, DiscCuttersAreClampedIntoTheSawBladeLimits)
{
    CMachineData_Krv data;
    // The first two numbers bound the radius, 50 to 150, and 4000 is the highest speed allowed.
    // The disc's default speed of 5000 lies above that and is brought down to it.
    data.m_BladeBoundariesArray.Add(CBladeBoundaries(50.0, 150.0, 1.0, 3.0, 1000.0, 4000.0, 6000.0));
    // access_ gets just the address of this local object, so the object has to live for as long as
    // the pointer is set.
    access_->m_pMachineData = &data;

    CToolStockManager_Krv manager;
    manager.m_StockList.push_back(manager.CreateDefaultStock(3, 0));
    PutTool(*manager.GetToolStockById(0), 1, CToolData::kScheibenfraeser);  // speed 5000, feed 1.8
    PutTool(*manager.GetToolStockById(0), 2, CToolData::kBohrer);
    // The check corrects the disc in the stock, saves the file itself and tells the user once. The
    // drill in place 2 causes no message.
    ASSERT_TRUE(manager.CheckDiscCutters());
    CToolData disc;
    manager.GetToolDataByIdent(0, 1, disc);
    EXPECT_EQ(disc.m_dDrehzahl, 4000.0);
    EXPECT_EQ(disc.m_dVorschubFraesen, 1.8);
    EXPECT_TRUE(std::filesystem::exists(File(11)));
    EXPECT_EQ(MessageBoxTexts(), (std::vector<std::string>{"Drehzahl angepasst"}));

    // A disc outside every radius range.
    manager.GetToolStockById(0)->m_ToolDataArray[0].m_dRadius1 = 20.0;
    EXPECT_FALSE(manager.CheckDiscCutters());
    access_->m_pMachineData = nullptr;
    EXPECT_FALSE(manager.CheckDiscCutters());
}

// The import discards the stock 4 that was there and builds stock 0. The converter is called with
// indices from 1, so index 1 fills the first record and index 3 the third.
TEST_F(ToolStockManagerTest, ImportOfOldRecordsFillsTheDefaultStock)
{
    CToolStockManager_Krv manager;
    manager.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(4, 2, 0)));
    std::vector<int> asked;
    auto convert = [&asked](int index, CToolData& tool) {
        asked.push_back(index);
        // Returning false skips just this record: its place stays empty and the import goes on to
        // the end.
        if (index == 3)
            return false;  // a record that cannot be taken over
        tool.m_nFlags |= CToolData::kFlagDefined;
        tool.m_nWzTyp = index == 1 ? CToolData::kScheibenfraeser : CToolData::kBohrer;
        tool.m_ToolPlace.m_bLeer = false;
        return true;
    };
    ASSERT_TRUE(manager.ImportToolStock(25, 4, convert));
    ASSERT_EQ(manager.GetStockCount(), 1);
    CToolStock stock;
    ASSERT_TRUE(manager.GetToolStock(0, stock));
    // A count of 25 yields 24 tools. The second argument is the number of storage places, so the
    // first 24 - 4 = 20 are magazine places and the last four are storage.
    ASSERT_EQ(stock.GetToolCount(), 24);
    EXPECT_EQ(stock.GetToolDataArray()[19].m_ToolPlace.m_nArt, 1);
    EXPECT_EQ(stock.GetToolDataArray()[20].m_ToolPlace.m_nArt, 2);
    EXPECT_EQ(asked.size(), 24u);
    // The main fixed position is set according to the type: the disc cutter from index 1 does not
    // get it, the drill from index 2 does.
    EXPECT_FALSE(stock.GetToolDataArray()[0].m_bHauptfixlage);  // disc cutter
    EXPECT_TRUE(stock.GetToolDataArray()[1].m_bHauptfixlage);
    EXPECT_TRUE(stock.GetToolDataArray()[2].m_ToolPlace.m_bLeer);  // not converted
    // The caller saves.
    EXPECT_FALSE(std::filesystem::exists(File(11)));
}

// ---- the example installation's tool stock ----------------------------------

namespace {

// The source folder is a macro set by the build. Within one source file such constants are
// initialised in the order of their definition, so this one must stay above the two that use it.
const std::filesystem::path kSourceDir = KRV_SOURCE_DIR;
const std::filesystem::path kListing = kSourceDir / "tools" / "example-toolstock.txt";
const std::filesystem::path kShipped =
    kSourceDir / "examples" / "krv" / "Machines" / "KRV_Default" / "Configuration" / "ToolStockManager_11";

}  // namespace

// The shipped binary file has to match its text listing byte for byte. Whoever changes the
// listing, or the archive format, must write the file anew, as the failure message says.
TEST(ExampleToolStockTest, ShippedFileIsWrittenFromTheListing)
{
    const auto listing = krv::ReadFileBytes(kListing);
    ASSERT_TRUE(listing.has_value()) << kListing;
    CToolStockManager_Krv manager;
    std::string error;
    ASSERT_TRUE(krv::example::BuildExampleToolStock(*listing, manager, &error)) << error;

    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("krv_example_tools_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    // This test runs without the host fixture and its configured folder, so the manager is told
    // where to save. Process id and random number keep the folder separate from those of other
    // runs.
    manager.SetArchiveDirectory(dir.string());
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(manager.Save());
    // The bytes are read before the folder is removed. A file that could not be read leaves this
    // value empty, and the comparison with the shipped bytes then fails.
    const auto written = krv::ReadFileBytes(dir / "ToolStockManager_11");
    std::filesystem::remove_all(dir);
    const auto shipped = krv::ReadFileBytes(kShipped);
    ASSERT_TRUE(shipped.has_value()) << kShipped;
    EXPECT_TRUE(written == shipped) << "regenerate with tools/WriteExampleToolStock";
}

TEST_F(ToolStockManagerTest, ShippedExampleLoadsAndWritesBackUnchanged)
{
    const auto shipped = krv::ReadFileBytes(kShipped);
    ASSERT_TRUE(shipped.has_value());
    // The test works on a copy, because Save writes to the manager's file and must not touch the
    // shipped one in the source tree.
    std::filesystem::copy_file(kShipped, File(11));
    CToolStockManager_Krv manager;
    ASSERT_TRUE(manager.Initialize(8, 1, nullptr));
    EXPECT_TRUE(MessageBoxTexts().empty());
    ASSERT_TRUE(manager.Save());
    EXPECT_EQ(Read(File(11)), *shipped);

    // What the example offers.
    CToolData tool;
    ASSERT_TRUE(manager.GetToolData(CToolPlace(1, 0, 8, 0, 1), tool));
    EXPECT_EQ(tool.m_nWzTyp, CToolData::kScheibenfraeser);
    EXPECT_GT(tool.m_dRadius1, 100.0);
    EXPECT_EQ(manager.GetMaxSawBladeWidth(), 4.2);
    ASSERT_TRUE(manager.GetToolData(CToolPlace(10, 0, 8, 0, 1), tool));
    EXPECT_EQ(tool.GetThreadSizeText(), "M6");
    int drills = 0, mills = 0;
    CToolDataArray all;
    manager.GetAllToolData(all);
    for (const CToolData& t : all) {
        // The comparison counts as 1 or 0, so the sums are the numbers of drills and milling tools
        // over all stocks.
        drills += t.m_nWzTyp == CToolData::kBohrer;
        mills += t.m_nWzTyp == CToolData::kFraeser;
    }
    EXPECT_EQ(drills, 3);
    EXPECT_EQ(mills, 3);
}

// The refused listings are, in turn, a place before any stock line, place 3 in a stock of two, an
// unknown key and an unknown tool type. Line numbers in the messages count from 1.
TEST(ExampleToolStockTest, ListingErrorsNameTheLine)
{
    CToolStockManager_Krv manager;
    std::string error;
    EXPECT_FALSE(krv::example::BuildExampleToolStock("place 1 1\n", manager, &error));
    EXPECT_EQ(error.rfind("line 1:", 0), 0u);
    EXPECT_FALSE(krv::example::BuildExampleToolStock("stock 0 magazine 2 storage 0\nplace 3 1\n", manager, &error));
    EXPECT_EQ(error.rfind("line 2:", 0), 0u);
    EXPECT_FALSE(
        krv::example::BuildExampleToolStock("stock 0 magazine 2 storage 0\nplace 1 1 colour=red\n", manager, &error));
    EXPECT_FALSE(krv::example::BuildExampleToolStock("stock 0 magazine 2 storage 0\nplace 1 13\n", manager, &error));
}

// A tool stock file that cannot be read leaves the machine without tools: the
// user is warned (a message box with the exclamation icon, which the host
// counts as an error), whatever the damage.
TEST_F(ToolStockManagerTest, DamagedFilesAreReportedAsWarnings)
{
    CToolStockManager_Krv good;
    good.m_StockList.push_back(std::make_unique<CToolStock>(NumberedStock(0, 4, 0)));
    const auto bytes = good.WriteArchiveBytes();
    struct Fall {
        const char* name;
        std::vector<std::uint8_t> inhalt;
    };
    const Fall faelle[] = {
        {"empty", {}},
        {"cut short", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2)},
        {"garbage", {'n', 'o', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e', 0xFF, 0xFF, 0x01}},
    };
    for (const Fall& f : faelle) {
        WriteFileBytes(File(11), f.inhalt);
        window_.Clear();
        CToolStockManager_Krv manager;
        EXPECT_FALSE(manager.Load(1, nullptr)) << f.name;
        EXPECT_EQ(manager.GetStockCount(), 0) << f.name;
        std::vector<uintptr_t> icons;
        // Bits 4 to 7 of the message box style hold the icon, so the mask removes the button
        // choice. Messages with other numbers are passed over.
        for (const auto& m : window_.Messages())
            if (m.msg == 1062)
                icons.push_back(m.wParam & 0xF0);
        // Comparing whole lists also checks the count: one damaged file gives exactly one box.
        EXPECT_EQ(icons, (std::vector<uintptr_t>{0x30})) << f.name;
        EXPECT_EQ(Read(File(11)), tooltest::ToString(f.inhalt)) << f.name;
    }
}

// Without any tool stock file a new installation starts with the stocks of
// the machine data, and says so naming the file; an entry of the name that
// is no file (a folder, a link that leads nowhere) is an error naming it, and
// nothing is written over it.
TEST_F(ToolStockManagerTest, MissingOrUnreadableFileIsNamed)
{
    const CMachineData data = MachineDataWithPlaces(20, 16);
    {
        CToolStockManager_Krv manager;
        window_.Clear();
        // A missing file is no error: Load succeeds, makes the stocks from the machine data and
        // writes them. The user still gets one message, in case the file was expected to be there.
        ASSERT_TRUE(manager.Load(1, &data));
        ASSERT_EQ(MessageBoxTexts().size(), 1u);
        EXPECT_NE(MessageBoxTexts()[0].find(File(11).string()), std::string::npos) << MessageBoxTexts()[0];
        EXPECT_NE(MessageBoxTexts()[0].find("start empty"), std::string::npos) << MessageBoxTexts()[0];
        EXPECT_TRUE(std::filesystem::is_regular_file(File(11)));
    }
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path&);
        const char* reason;
    } faelle[] = {
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "a folder"},
        {"dangling link",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.parent_path() / "nowhere", p); },
         "No such file"},
    };
    for (const auto& fall : faelle) {
        // In the first round this removes the file saved above, later the entry of the round
        // before. For a link it is the link that goes, not its target.
        std::filesystem::remove_all(File(11));
        fall.make(File(11));
        window_.Clear();
        CToolStockManager_Krv manager;
        // Machine data is passed on purpose: default stocks could be made from it, but an entry of
        // that name blocks this, so the list stays empty.
        EXPECT_FALSE(manager.Load(1, &data)) << fall.name;
        EXPECT_EQ(manager.GetStockCount(), 0) << fall.name;
        ASSERT_EQ(MessageBoxTexts().size(), 1u) << fall.name;
        EXPECT_NE(MessageBoxTexts()[0].find(File(11).string()), std::string::npos) << MessageBoxTexts()[0];
        EXPECT_NE(MessageBoxTexts()[0].find(fall.reason), std::string::npos) << MessageBoxTexts()[0];
        std::error_code ec;
        // The query follows links. Had Load written through the dangling link, its target would
        // now exist as a regular file and this would fail.
        EXPECT_FALSE(std::filesystem::is_regular_file(File(11), ec)) << fall.name;
    }
}

// A value of the tool stock file that no tool or stock can have (no finite
// number, a negative size or speed, an angle beyond a turn) refuses the file
// with a message that names the file, the stock, the value's name and the
// value; nothing of it is taken and the file stays as it is.
TEST_F(ToolStockManagerTest, ImpossibleToolValuesRefuseTheFileNamingTheValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Fall {
        const char* name;
        // The lambdas capture nothing, so they fit into a plain function pointer. They get the
        // tool and its stock, because the last case damages a value of the stock itself.
        void (*damage)(CToolData&, CToolStock&, double);
        double value;
        const char* text;
    };
    // The length 1e308 is finite and positive and still refused, so there is an upper bound too.
    // The texts show the values in short form, such as -1e+06 for -1000000.
    const Fall faelle[] = {
        {"radius nan", [](CToolData& t, CToolStock&, double v) { t.m_dRadius1 = v; }, nan, "radius 1 = nan"},
        {"negative speed", [](CToolData& t, CToolStock&, double v) { t.m_dDrehzahl = v; }, -24000.0,
         "spindle speed = -24000"},
        {"length huge", [](CToolData& t, CToolStock&, double v) { t.m_dLaenge1 = v; }, 1e308, "length 1 = 1e+308"},
        {"infinite feed", [](CToolData& t, CToolStock&, double v) { t.m_dVorschubFraesen = v; },
         std::numeric_limits<double>::infinity(), "milling feed = inf"},
        {"angle beyond a turn", [](CToolData& t, CToolStock&, double v) { t.m_dWinkel = v; }, 999.0, "angle = 999"},
        {"offset huge", [](CToolData& t, CToolStock&, double v) { t.m_dWz1Versatz_Y = v; }, -1e6,
         "tool 1 offset Y = -1e+06"},
        {"stock value nan", [](CToolData&, CToolStock& s, double v) { s.m_dStockWert4 = v; }, nan,
         "stock 0: value 4 = nan"},
    };
    for (const Fall& f : faelle) {
        CToolStockManager_Krv good;
        good.m_StockList.push_back(good.CreateDefaultStock(3, 1));
        CToolStock& stock = *good.GetToolStockById(0);
        CToolData t;
        ASSERT_TRUE(stock.GetToolDataByPlaceNr(2, t));
        t.SetDefaultValues(CToolData::kBohrer);
        f.damage(t, stock, f.value);
        // UpdateTool accepts the impossible value, and so does the writing that follows. The check
        // sits in the loading, which is why a damaged file can be produced this way.
        ASSERT_TRUE(stock.UpdateTool(t)) << f.name;
        const auto bytes = good.WriteArchiveBytes();
        WriteFileBytes(File(11), bytes);
        window_.Clear();
        CToolStockManager_Krv manager;
        EXPECT_FALSE(manager.Load(1, nullptr)) << f.name;
        EXPECT_EQ(manager.GetStockCount(), 0) << f.name;
        ASSERT_EQ(MessageBoxTexts().size(), 1u) << f.name;
        const std::string text = MessageBoxTexts()[0];
        EXPECT_NE(text.find(File(11).string()), std::string::npos) << text;
        EXPECT_NE(text.find(f.text), std::string::npos) << text;
        // The bytes are compared rather than the values, since nan is not equal to itself.
        EXPECT_EQ(Read(File(11)), tooltest::ToString(bytes)) << f.name;
    }
}
