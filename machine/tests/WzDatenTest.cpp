// The tool archive of older installations: a golden record written by hand,
// the values of each schema, the tip-length rule, the conversion into tool
// records and into the default stock, and damaged files.

#include <ctime>

#include <gtest/gtest.h>

#include "machine/ToolData.h"
#include "machine/ToolStockManager_Krv.h"
#include "machine/WzDaten.h"
#include "machine/tests/MachineDataTestSupport.h"
#include "tools/LegacyArchiveWriter.h"

namespace {

CWzDatenArray ReadTools(const std::vector<std::uint8_t>& bytes)
{
    // Reads the whole archive; leftover bytes fail the calling test without ending it, so its
    // value checks still run.
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    CWzDatenArray tools;
    tools.Serialize(ar);
    EXPECT_TRUE(ar.IsAtEnd());
    return tools;
}

CWzDaten Tool(int type, double radius)
{
    // The later fields get values that differ from what a reader fills in when they are absent (0,
    // an empty text, or 1.0 for the factor), so a test can tell a stored value from a default.
    CWzDaten w;
    w.m_nPlatzNr = 3;
    w.m_nFlags = 1;
    w.m_nWzTyp = type;
    w.m_dRadius1 = radius;
    w.m_strHalterName = "HSK63F";
    w.m_strZusatz = "Zusatz";
    w.m_dKernloch = 4.2;
    w.m_dSteigung = 0.8;
    w.m_dVorschubFaktor = 0.9;
    w.m_strFormText = "630517";
    w.m_dWinkel = 90.0;
    w.m_dSpitzenlaenge = 1.25;
    w.m_dWert23 = 23.0;
    return w;
}

}  // namespace

TEST(WzDatenTest, GoldenRecordOfSchemaOne)
{
    mdtest::Bytes b;
    // Two records, because the array index is the place number: record 0 is an all-zero filler,
    // and place 1 is found at tools[1].
    b.Count(2);
    // Only the first record spells out the class name and schema; the second refers back to it
    // with ClassRef(1). Small integers take 16 bits in this schema, although the fields they are
    // read into are wider.
    b.NewClass("CWzDaten", 1).U16(0).F64(0).F64(0).U16(0).U16(0).U16(0).U16(0);
    for (int i = 0; i < 10; ++i)
        b.F64(0);
    b.U16(0).Str("").I32(0).U16(0).F64(0).U16(0);
    // Place 1: a drill of radius 4 (lengths 120 and 30), flags defined and locked.
    b.ClassRef(1).U16(1).F64(1.5).F64(0).U16(0xFFFF).U16(0).U16(0).U16(0x21);
    // Three named doubles and seven zeros make up the same ten as in the filler record.
    b.F64(120.0).F64(30.0).F64(4.0);
    for (int i = 0; i < 7; ++i)
        b.F64(0);
    b.U16(1).Str("HSK63F").I32(-2).U16(0).F64(0).U16(1);

    const CWzDatenArray tools = ReadTools(b.Get());
    // ASSERT, because tools[1] below must exist.
    ASSERT_EQ(tools.size(), 2u);
    const CWzDaten& w = tools[1];
    EXPECT_EQ(w.m_nSchema, 1u);
    EXPECT_EQ(w.m_nPlatzNr, 1);
    EXPECT_EQ(w.m_dExtra1, 1.5);
    EXPECT_EQ(w.m_nExtra1, -1);  // int16 widened with its sign
    // 0x21 is 1 + 32, the bits for defined and locked.
    EXPECT_EQ(w.m_nFlags, 0x21);
    EXPECT_EQ(w.m_dLaenge2, 30.0);
    EXPECT_EQ(w.m_strHalterName, "HSK63F");
    EXPECT_EQ(w.m_nExtra4, -2);
    EXPECT_EQ(w.m_nRichtung, 1);
    // The record holds no tip length; the reader derives 2.9 from type 1 and radius 4.
    EXPECT_DOUBLE_EQ(w.m_dSpitzenlaenge, 2.9);
    EXPECT_EQ(w.m_dVorschubFaktor, 1.0);
    // Writing the tools back must give the hand-written bytes again. This also ties the legacy
    // writer, which the other tests use for their input, to a record it did not produce.
    EXPECT_EQ(krv::legacy::WzVerwaltungBytes(tools, 1), b.Get());
}

TEST(WzDatenTest, ValuesOfEachSchema)
{
    // Type 12 is used because the tip-length rule leaves it alone, so the stored 1.25 can be seen
    // from schema 11 on.
    const CWzDatenArray source = {Tool(12, 5.0)};
    for (unsigned schema = 1; schema <= 12; ++schema) {
        SCOPED_TRACE(schema);
        // at(0) throws on an empty result, so a failed read ends the test instead of reaching past
        // the array.
        const CWzDaten w = ReadTools(krv::legacy::WzVerwaltungBytes(source, schema)).at(0);
        EXPECT_EQ(w.m_strHalterName, "HSK63F");
        EXPECT_EQ(w.m_strZusatz, schema >= 5 ? "Zusatz" : "");
        EXPECT_EQ(w.m_dKernloch, schema >= 5 ? 4.2 : 0.0);
        EXPECT_EQ(w.m_dSteigung, schema >= 5 ? 0.8 : 0.0);
        // A missing factor becomes 1.0, which changes nothing when multiplied, while the other
        // missing numbers become 0.
        EXPECT_EQ(w.m_dVorschubFaktor, schema >= 5 ? 0.9 : 1.0);
        EXPECT_EQ(w.m_strFormText, schema >= 8 ? "630517" : "");
        EXPECT_EQ(w.m_dWinkel, schema >= 10 ? 90.0 : 0.0);
        EXPECT_EQ(w.m_dSpitzenlaenge, schema >= 11 ? 1.25 : 0.0);  // type 12 keeps its value
        EXPECT_EQ(w.m_dWert23, schema >= 12 ? 23.0 : 0.0);
    }
}

TEST(WzDatenTest, TipLengthRule)
{
    // Every source tool carries a stored tip length of 1.25. For types 1, 2, 3, 5 and 9 the
    // expected value is a derived one, even in schemas that store the field: type 1 with radius
    // 0.5 gives 2.0 in schema 12. Types 4 and 12 keep what was read, so they show 0 in schema 10,
    // and type 4 shows 1.25 in schema 11.
    struct Case {
        int type;
        double radius;
        unsigned schema;
        double tip;
    } cases[] = {
        {1, 0.5, 4, 2.0},  {1, 0.5, 12, 2.0},  {1, 4.0, 10, 2.9},   {1, 4.0, 12, 2.9},
        {2, 3.0, 12, 2.0}, {9, 3.0, 11, 2.0},  {3, 5.0, 12, 0.8},   {5, 2.5, 4, 6.5},
        {5, 2.5, 12, 6.5}, {4, 40.0, 10, 0.0}, {4, 40.0, 11, 1.25}, {12, 5.0, 10, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " schema " << c.schema);
        const CWzDaten w = ReadTools(krv::legacy::WzVerwaltungBytes({Tool(c.type, c.radius)}, c.schema)).at(0);
        // Derived values may differ in the last bits, hence the comparison with tolerance; values
        // merely read back are compared exactly elsewhere.
        EXPECT_DOUBLE_EQ(w.m_dSpitzenlaenge, c.tip);
    }
}

TEST(WzDatenTest, CopyToToolData)
{
    CWzDaten w = Tool(7, 10.0);
    w.m_nSchema = 8;
    // The three bits together turn into the place flags checked below: not empty, locked and the
    // extra flag set.
    w.m_nFlags = 1 | 32 | 64;
    CToolData tool;
    tool.m_ToolPlace = CToolPlace(3, 0, 8, 0, CToolPlace::kArtMagazine);
    tool.m_ToolPlace.m_bGesperrt = false;
    // These fields start with values of their own to show which the copy overwrites: the two
    // numbers must fall to 0 and the article number must change, while the main fix position must
    // survive.
    tool.m_nExtra10 = 5;
    tool.m_dExtra14 = 5.0;
    tool.m_bHauptfixlage = true;
    tool.m_strArtikelNr = "old";
    ASSERT_TRUE(w.CopyToToolData(tool));
    EXPECT_EQ(tool.m_nWzTyp, 7);
    EXPECT_EQ(tool.m_strArtikelNr, "630517");  // type 7 from schema 8
    EXPECT_FALSE(tool.m_ToolPlace.m_bLeer);
    EXPECT_TRUE(tool.m_ToolPlace.m_bGesperrt);
    EXPECT_TRUE(tool.m_ToolPlace.m_bExtraFlag1);
    EXPECT_EQ(tool.m_ToolPlace.m_nArt, CToolPlace::kArtMagazine);
    // The ident number is the place number.
    EXPECT_EQ(tool.m_nIdentNr, 3);
    EXPECT_EQ(tool.m_nExtra10, 0);
    EXPECT_EQ(tool.m_dExtra14, 0.0);
    EXPECT_TRUE(tool.m_bHauptfixlage);  // kept

    // A record of schema 7 has no form text to take; an undefined tool leaves its place empty.
    w.m_nSchema = 7;
    // With no bit set the place becomes empty and its extra flag stays off, yet the copy still
    // reports success.
    w.m_nFlags = 0;
    CToolData other;
    other.m_ToolPlace = CToolPlace(3, 0, 8, 0, CToolPlace::kArtStorage);
    other.m_strArtikelNr = "kept";
    ASSERT_TRUE(w.CopyToToolData(other));
    EXPECT_EQ(other.m_strArtikelNr, "kept");
    EXPECT_TRUE(other.m_ToolPlace.m_bLeer);
    EXPECT_FALSE(other.m_ToolPlace.m_bExtraFlag1);
}

TEST(WzDatenTest, ImportIntoTheDefaultStock)
{
    // Record 0 keeps its defaults and yields no tool, so 25 records make 24 places.
    CWzDatenArray records(25);
    for (int i = 1; i < 25; ++i) {
        records[static_cast<std::size_t>(i)].m_nPlatzNr = i;
        // Only places 2 and 22 hold a defined tool, one on each side of the border between
        // magazine and storage.
        records[static_cast<std::size_t>(i)].m_nFlags = i == 2 || i == 22 ? 1 : 0;
        records[static_cast<std::size_t>(i)].m_nWzTyp = i == 2 ? 1 : 4;
        records[static_cast<std::size_t>(i)].m_dRadius1 = 40.0;
    }
    CToolStockManager_Krv manager;
    // The last argument is the number of storage places, taken from the end: of 24 places, 1 to 20
    // are magazine and 21 to 24 storage.
    ASSERT_TRUE(ImportToolStock(manager, records, 4));
    CToolStock stock;
    ASSERT_TRUE(manager.GetToolStock(0, stock));
    int magazine = 0, storage = 0;
    for (const CToolData& t : stock.GetToolDataArray())
        (t.m_ToolPlace.m_nArt == CToolPlace::kArtMagazine ? magazine : storage)++;
    EXPECT_EQ(magazine, 20);
    EXPECT_EQ(storage, 4);
    CToolData drill, disc;
    ASSERT_TRUE(stock.GetToolDataByPlaceNr(2, drill));
    EXPECT_EQ(drill.m_nWzTyp, 1);
    EXPECT_FALSE(drill.m_ToolPlace.m_bLeer);
    EXPECT_TRUE(drill.m_bHauptfixlage);
    ASSERT_TRUE(stock.GetToolDataByPlaceNr(22, disc));
    EXPECT_EQ(disc.m_ToolPlace.m_nArt, CToolPlace::kArtStorage);
    EXPECT_FALSE(disc.m_bHauptfixlage);  // disc cutters are not put in their main fix position
}

// 32,000 old records (the most a stock's idents allow, nearly): the import
// looks up each place and ident through an index, so it takes milliseconds.
TEST(WzDatenTest, ImportOfManyRecordsIsLinear)
{
    constexpr int kRecords = 32000;
    constexpr int kStorage = 1000;
    CWzDatenArray records(kRecords);
    for (int i = 1; i < kRecords; ++i) {
        CWzDaten& r = records[static_cast<std::size_t>(i)];
        r.m_nPlatzNr = i;
        // The cycles of 3, 7 and 50 let each place's expected content be computed from its number
        // alone.
        r.m_nFlags = i % 3 == 0 ? 1 : 0;
        r.m_nWzTyp = i % 7 == 0 ? 4 : 1;
        r.m_dRadius1 = 10.0 + i % 50;
    }
    CToolStockManager_Krv manager;
    // The thread's CPU time, so that a loaded machine does not count: a
    // quadratic import takes seconds here, a linear one some 0.05 s.
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double t0 = cpu();
    ASSERT_TRUE(ImportToolStock(manager, records, kStorage));
    const double seconds = cpu() - t0;
    // The time is recorded in every build, also where the bound below is not compiled in.
    RecordProperty("ImportSeconds", std::to_string(seconds));
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The bound holds for optimised builds; sanitizers slow every allocation.
    EXPECT_LT(seconds, 0.25);
#endif
    CToolStock stock;
    ASSERT_TRUE(manager.GetToolStock(0, stock));
    // Record 0 yields no tool, which leaves 31,999.
    ASSERT_EQ(stock.GetToolCount(), kRecords - 1);
    // The places sit at both ends and on both sides of the border: 32,000 - 1,000 - 1 = 30,999 is
    // the last magazine place and 31,000 the first in storage. Place 30,999 divides by 3, so it is
    // not empty, and its radius is 10 + 49 = 59.
    for (int place : {1, 3, 21, 30999, 31000, 31998, 31999}) {
        CToolData tool;
        ASSERT_TRUE(stock.GetToolDataByPlaceNr(place, tool)) << place;
        EXPECT_EQ(tool.m_nIdentNr, place);
        EXPECT_EQ(tool.m_dRadius1, 10.0 + place % 50) << place;
        EXPECT_EQ(tool.m_ToolPlace.m_bLeer, place % 3 != 0) << place;
        EXPECT_EQ(tool.m_ToolPlace.m_nArt,
                  place <= kRecords - kStorage - 1 ? CToolPlace::kArtMagazine : CToolPlace::kArtStorage);
    }
}

TEST_F(MachineDataHostTest, LegacyToolFileNewestAndDamaged)
{
    CWzDatenArray tools;
    // A folder without a tool file is no error: the load just returns false.
    EXPECT_FALSE(tools.LoadLegacyFile(dir_));
    const std::vector<std::uint8_t> twelve = krv::legacy::WzVerwaltungBytes({Tool(2, 4.0), Tool(2, 4.0)}, 12);
    mdtest::WriteBytes(dir_ / "WzVerwaltung_12", twelve);
    // A readable file with a higher number but only one tool. The size of 2 below shows that
    // WzVerwaltung_12 was loaded and this one passed over.
    mdtest::WriteBytes(dir_ / "WzVerwaltung_13", krv::legacy::WzVerwaltungBytes({Tool(2, 4.0)}, 12));
    ASSERT_TRUE(tools.LoadLegacyFile(dir_));
    EXPECT_EQ(tools.size(), 2u);

    // Cutting three bytes off the end makes the last record run out of data. The file numbered 13
    // is still there but does not step in for the damaged one.
    mdtest::WriteBytes(dir_ / "WzVerwaltung_12", std::vector<std::uint8_t>(twelve.begin(), twelve.end() - 3));
    CWzDatenArray damaged = {Tool(3, 1.0)};
    // The cast drops the result on purpose, as only the exception matters here.
    EXPECT_THROW(static_cast<void>(damaged.LoadLegacyFile(dir_)), CArchiveException);
    EXPECT_EQ(damaged.size(), 1u);  // unchanged
}
