/*
 * Runs the ODBC layer end to end on SQLite databases in temporary folders. The driver is looked up
 * once per process, a global environment prepares a user data source before the tests start, and
 * the OdbcTest fixture gives each of its tests a fresh database with one table T. Values go in
 * through numbered parameters of a prepared record set and come back through Execute, Fetch and
 * the typed getters. Columns are read either unbound or bound by type, and several tests require
 * both ways to agree. Text is Windows-1252 in the program and UTF-8 in the database, which
 * explains the byte escapes and the differing lengths.
 */
#include "platform/OdbcDatabase.h"
#include "platform/OdbcRecordset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/tests/TempFolder.h"

namespace fs = std::filesystem;
using krv::OdbcDatabase;
using krv::OdbcError;
using krv::OdbcRecordset;

namespace {

// The SQLite driver as unixODBC knows it, else by the path of its library.
std::string SqliteConnect(const fs::path& file)
{
    // The initialiser runs on the first call only, so the probing connection is opened once
    // however many databases are asked for. Only the driver is kept; the file is added anew on
    // each call.
    static const std::string driver = [] {
        OdbcDatabase probe;
        // The process number keeps test programs that run at the same time from sharing the probe
        // file.
        const fs::path tmp = fs::temp_directory_path() / ("krv_odbc_probe_" + std::to_string(::getpid()) + ".db");
        std::string d = "SQLite3";
        // The registered name is preferred. Only if it does not connect are the library paths
        // tried, and the first that exists wins. If none does, the name stays, and the later Open
        // reports the driver manager's error.
        if (!probe.TryOpen("DRIVER=SQLite3;DATABASE=" + tmp.string())) {
            for (const char* p :
                 {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                  "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so"})
                if (fs::exists(p)) {
                    d = p;
                    break;
                }
        }
        // Closed before the file is removed, so that no connection still holds it.
        probe.Close();
        std::error_code ec;
        fs::remove(tmp, ec);
        return d;
    }();
    return "DRIVER=" + driver + ";DATABASE=" + file.string();
}

// Points ODBCINI at a file of this test program holding the user data source
// "Microsoft Access-Datenbank" (SQLite, a file in a temporary folder).
class DsnEnvironment : public ::testing::Environment {
public:
    // A function-local static exists from its first use on, independent of the order in which
    // namespace-scope objects are initialised. The path is empty until SetUp assigns it.
    static fs::path& Dir()
    {
        static fs::path dir;
        return dir;
    }
    void SetUp() override
    {
        // unixODBC's ini cache lives in libodbcinst, which the SQLite driver
        // loads and unloads again; kept loaded, the leak check still sees it.
        ::dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
        Dir() = fs::temp_directory_path() / ("krv_odbc_dsn_" + std::to_string(::getpid()));
        // A process number can come round again, so a folder left by an earlier run is emptied
        // first.
        fs::remove_all(Dir());
        fs::create_directories(Dir());
        // The order matters: ODBCINI has to be set before SqliteConnect below makes its probing
        // connection, yet the file can only be written afterwards, since its Driver entry needs
        // the result of that probe.
        const fs::path ini = Dir() / "odbc.ini";
        ::setenv("ODBCINI", ini.c_str(), 1);
        // Only the driver part of the string is used; probe.db is a filler and is never opened
        // here.
        const std::string driver = krv::GetConnectionAttribute(SqliteConnect(Dir() / "probe.db"), "DRIVER");
        std::FILE* f = std::fopen(ini.c_str(), "w");
        if (f) {
            std::fprintf(f, "[Microsoft Access-Datenbank]\nDriver=%s\nDatabase=%s\n", driver.c_str(),
                         (Dir() / "dsn.db").c_str());
            std::fclose(f);
        }
    }
    void TearDown() override
    {
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not disturb the end of the test run.
        std::error_code ec;
        fs::remove_all(Dir(), ec);
    }
};
// Initialised before main runs the tests, which is when an environment has to be registered.
// GoogleTest takes ownership of the object and deletes it, so it must not be deleted here.
const auto* const kDsnEnvironment = ::testing::AddGlobalTestEnvironment(new DsnEnvironment);

class OdbcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = krvtest::FreshTempFolder("krv_odbc_");
        connect_ = SqliteConnect(dir_ / "test.db");
        // Opened with the "ODBC;" prefix, while connect_ is kept without it, so that both
        // spellings are used. The encoding given here makes the layer convert text between UTF-8
        // and the program's bytes.
        db_.Open("ODBC;" + connect_, krv::TextEncoding::Utf8);
        // SQLite treats these types as preferences, not as constraints. Tests rely on that to put
        // texts into Real and Data.
        db_.ExecuteSql("CREATE TABLE T (Name TEXT, Number INTEGER, Real REAL, Flag INTEGER, Data BLOB)");
    }
    void TearDown() override
    {
        // The connection is closed before its database file is deleted with the folder.
        db_.Close();
        krvtest::RemoveFolder(dir_);
    }
    // Leaves Real, Flag and Data NULL. It works on a record set of its own but on the shared
    // connection, so a row inserted during a transaction belongs to that transaction.
    void Insert(const std::string& name, int32_t number)
    {
        OdbcRecordset rs(db_);
        rs.Prepare("INSERT INTO T (Name, Number) VALUES (?, ?)");
        rs.SetText(1, name);
        rs.SetLong(2, number);
        rs.Execute();
    }
    // The condition becomes part of the SQL text, unlike a value set as a parameter, so pass only
    // conditions written out in a test.
    long long Count(const std::string& where = "1=1")
    {
        OdbcRecordset rs(db_);
        rs.Prepare("SELECT COUNT(*) FROM T WHERE " + where);
        rs.Execute();
        EXPECT_TRUE(rs.Fetch());
        // COUNT(*) gives a number even for an empty table, so the optional holds a value here.
        return *rs.GetLong(1);
    }
    // The same statement read unbound and with its columns bound by type.
    static void PreparePlainAndBound(OdbcRecordset& plain, OdbcRecordset& bound, const std::string& sql,
                                     std::span<const OdbcRecordset::ParamType> types)
    {
        // Binding comes after Prepare, with one type for each result column in the order of the
        // SELECT list.
        plain.Prepare(sql);
        bound.Prepare(sql);
        bound.BindColumns(types);
    }
    fs::path dir_;
    std::string connect_;
    OdbcDatabase db_;
};

TEST(OdbcConnectTest, FailedOpenGivesDiagnosticsWithoutThePassword)
{
    OdbcDatabase db;
    std::string error;
    // IM002 comes from the driver manager, before any driver is loaded. TryOpen reports it through
    // the string and returns false, where Open throws it.
    EXPECT_FALSE(db.TryOpen("ODBC;DSN=krv no such source;UID=admin;PWD=geheim", &error));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_NE(error.find("[IM002]"), std::string::npos) << error;  // data source not found
    EXPECT_EQ(error.find("geheim"), std::string::npos);
    try {
        db.Open("DSN=krv-no-such-source");
        FAIL() << "no exception";
    } catch (const OdbcError& e) {
        EXPECT_EQ(e.SqlState(), "IM002");
    }
}

// A user data source whose name holds a blank, as the Access installation's
// default "Microsoft Access-Datenbank" does; unixODBC finds it through ODBCINI
// (set before the first ODBC call, since unixODBC keeps the path it found).
TEST(OdbcConnectTest, DataSourceNameWithABlankConnects)
{
    // The same file that the Database entry of odbc.ini names, so the row written by path must
    // show up through the data source.
    const fs::path file = DsnEnvironment::Dir() / "dsn.db";
    {
        OdbcDatabase db;
        db.Open(SqliteConnect(file));
        db.ExecuteSql("CREATE TABLE IF NOT EXISTS D (Name TEXT)");
        db.ExecuteSql("INSERT INTO D VALUES ('viaDsn')");
    }
    OdbcDatabase db;
    std::string error;
    ASSERT_TRUE(db.TryOpen("ODBC;DSN=Microsoft Access-Datenbank", &error)) << error;
    OdbcRecordset rs(db);
    rs.Prepare("SELECT COUNT(*) FROM D WHERE Name = ?");
    rs.SetText(1, "viaDsn");
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    // At least one rather than exactly one: the table is created only if absent, so a repeated run
    // on the same file adds another row.
    EXPECT_GE(*rs.GetLong(1), 1);
}

TEST(OdbcConnectTest, ConnectionStringHelpers)
{
    EXPECT_EQ(krv::StripOdbcPrefix("ODBC;DSN=A"), "DSN=A");
    EXPECT_EQ(krv::StripOdbcPrefix("odbc;DSN=A"), "DSN=A");
    EXPECT_EQ(krv::StripOdbcPrefix("DSN=A"), "DSN=A");
    // Braces shield a semicolon. Were {a;b} split at it, the rest "b}" would remain readable
    // behind the mask.
    EXPECT_EQ(krv::MaskConnectionString("ODBC;DSN=A;PWD=x;Password={a;b}"), "DSN=A;PWD=***;Password=***");
    // Without braces the value ends at the semicolon, so "/a;b.db" gives "/a"; in braces it comes
    // back whole and without them. Attribute names match in any case.
    EXPECT_EQ(krv::GetConnectionAttribute("DRIVER={SQLite3};database=/a;b.db", "DATABASE"), "/a");
    EXPECT_EQ(krv::GetConnectionAttribute("DRIVER={SQLite3};DATABASE={/a;b.db}", "Database"), "/a;b.db");
    EXPECT_EQ(krv::GetConnectionAttribute("DSN=A", "DATABASE"), "");
    // An attribute that is present is replaced where it stands and keeps its own spelling; one
    // that is missing is added at the end.
    EXPECT_EQ(krv::SetConnectionAttribute("DRIVER=SQLite3;Database=p.db", "DATABASE", "/x/p.db"),
              "DRIVER=SQLite3;Database=/x/p.db");
    EXPECT_EQ(krv::SetConnectionAttribute("DSN=A", "Timeout", "100"), "DSN=A;Timeout=100");
}

TEST_F(OdbcTest, ValuesRoundTripThroughBoundParametersWithNulls)
{
    // Holds zero bytes in the middle, so a value taken as a zero-terminated string would come back
    // too short.
    const std::vector<std::uint8_t> bytes = {0x04, 0x00, 0xFF, 0x00, 0x10};
    OdbcRecordset ins(db_);
    ins.Prepare("INSERT INTO T (Name, Number, Real, Flag, Data) VALUES (?, ?, ?, ?, ?)");
    ASSERT_EQ(ins.GetParameterCount(), 5);
    ins.SetText(1, "Fl\xFCgel 68");
    // The lowest 32-bit number, written as a difference because 2147483648 does not fit an int. It
    // has to pass as an ordinary value.
    ins.SetLong(2, -2147483647 - 1);
    ins.SetDouble(3, 0.1);
    ins.SetBool(4, true);
    ins.SetBinary(5, bytes);
    ins.Execute();
    EXPECT_EQ(ins.GetRowsAffected(), 1);
    // The same statement again, now with NULLs.
    ins.SetNull(1, OdbcRecordset::ParamType::Text);
    // A NULL is given a type too, since ODBC binds every parameter with one.
    ins.SetNull(2, OdbcRecordset::ParamType::Long);
    ins.SetNull(3, OdbcRecordset::ParamType::Double);
    ins.SetNull(4, OdbcRecordset::ParamType::Bool);
    ins.SetNull(5, OdbcRecordset::ParamType::Binary);
    ins.Execute();
    db_.ExecuteSql("INSERT INTO T (Name, Data) VALUES ('', X'')");

    OdbcRecordset rs(db_);
    // Ordering by rowid gives the order of insertion: first the row of values, then the NULLs,
    // then the empty values.
    rs.Prepare("SELECT Name, Number, Real, Flag, Data FROM T ORDER BY rowid");
    rs.Execute();
    ASSERT_EQ(rs.GetColumnCount(), 5);
    EXPECT_EQ(rs.GetColumnName(3), "Real");
    // Columns count from 1 and names match in any case; -1 means there is no such column.
    EXPECT_EQ(rs.FindColumn("flag"), 4);
    EXPECT_EQ(rs.FindColumn("Missing"), -1);
    ASSERT_TRUE(rs.Fetch());
    EXPECT_EQ(rs.GetText(1), std::optional<std::string>("Fl\xFCgel 68"));
    EXPECT_EQ(rs.GetLong(2), std::optional<int32_t>(-2147483647 - 1));
    EXPECT_EQ(rs.GetDouble(3), std::optional<double>(0.1));
    EXPECT_EQ(rs.GetBool(4), std::optional<bool>(true));
    EXPECT_EQ(rs.GetBinary(5), std::optional<std::vector<std::uint8_t>>(bytes));
    ASSERT_TRUE(rs.Fetch());
    // Field exchange keeps the member's value for NULL.
    std::string name = "keep";
    // Each variable starts with a value that differs from its type's default, so a Read that
    // cleared it on NULL would be noticed.
    int32_t number = 7;
    double real = 2.5;
    bool flag = true;
    std::vector<std::uint8_t> data = {1};
    EXPECT_FALSE(rs.Read(1, name));
    EXPECT_FALSE(rs.Read(2, number));
    EXPECT_FALSE(rs.Read(3, real));
    EXPECT_FALSE(rs.Read(4, flag));
    EXPECT_FALSE(rs.Read(5, data));
    EXPECT_EQ(name, "keep");
    EXPECT_EQ(number, 7);
    EXPECT_EQ(real, 2.5);
    EXPECT_TRUE(flag);
    EXPECT_EQ(data, std::vector<std::uint8_t>{1});
    // Empty values are values, not NULL.
    ASSERT_TRUE(rs.Fetch());
    EXPECT_EQ(rs.GetText(1), std::optional<std::string>(""));
    EXPECT_FALSE(rs.GetLong(2).has_value());
    EXPECT_FALSE(rs.GetDouble(3).has_value());
    EXPECT_FALSE(rs.GetBool(4).has_value());
    EXPECT_EQ(rs.GetBinary(5), std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{}));
    EXPECT_FALSE(rs.Fetch());
    EXPECT_TRUE(rs.IsEOF());
    // Fetching again after the end keeps returning false and does not throw.
    EXPECT_FALSE(rs.Fetch());
}

TEST_F(OdbcTest, YesNoIsStoredAsMinusOneAndAnyNonZeroReadsTrue)
{
    OdbcRecordset ins(db_);
    ins.Prepare("INSERT INTO T (Name, Flag) VALUES (?, ?)");
    ins.SetText(1, "yes");
    ins.SetBool(2, true);
    ins.Execute();
    ins.SetText(1, "no");
    ins.SetBool(2, false);
    ins.Execute();
    db_.ExecuteSql("INSERT INTO T (Name, Flag) VALUES ('one', 1), ('two', 2), ('text', '-1')");

    OdbcRecordset rs(db_);
    // Flag is selected twice so that GetLong and GetBool each have a column of their own to read.
    rs.Prepare("SELECT Flag, Flag FROM T WHERE Name = ?");
    struct Case {
        const char* name;
        int32_t stored;
        bool value;
    };
    // The number read shows what is stored, the Boolean how it is understood: a stored 2 reads as
    // 2 and as true. The text '-1' becomes a number on insertion, because the column is declared
    // INTEGER.
    for (const Case& c : {Case{"yes", -1, true}, Case{"no", 0, false}, Case{"one", 1, true}, Case{"two", 2, true},
                          Case{"text", -1, true}}) {
        // The next round sets a new value and executes again without fetching to the end, which
        // the record set has to allow.
        rs.SetText(1, c.name);
        rs.Execute();
        ASSERT_TRUE(rs.Fetch()) << c.name;
        EXPECT_EQ(rs.GetLong(1), std::optional<int32_t>(c.stored)) << c.name;
        EXPECT_EQ(rs.GetBool(2), std::optional<bool>(c.value)) << c.name;
    }
}

TEST_F(OdbcTest, TextIsCutAtTheAccessLimitAndConvertedFromUtf8)
{
    const std::string longText(300, 'x');
    Insert(longText, 1);
    Insert("H\xF6he \xDF", 2);  // Windows-1252 in the module
    OdbcRecordset rs(db_);
    // On a text, length counts characters; the cast to BLOB makes it count the stored bytes. Name
    // appears twice so that it can be read with two different limits.
    rs.Prepare("SELECT Name, length(CAST(Name AS BLOB)), Name FROM T WHERE Number = ?");
    rs.SetLong(1, 1);
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    EXPECT_EQ(rs.GetText(1), std::optional<std::string>(std::string(255, 'x')));
    EXPECT_EQ(rs.GetLong(2), std::optional<int32_t>(300));  // stored whole
    // The second argument replaces the default limit of 255, so all 300 characters come back.
    EXPECT_EQ(rs.GetText(3, 1000)->size(), 300u);
    rs.SetLong(1, 2);
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    EXPECT_EQ(rs.GetText(1), std::optional<std::string>("H\xF6he \xDF"));
    // Six characters, of which the two beyond ASCII take two bytes each in UTF-8: 4 + 2 * 2 = 8.
    EXPECT_EQ(rs.GetLong(2), std::optional<int32_t>(8));  // UTF-8 in the database

    // A text longer than one read chunk comes back whole.
    std::string big;
    // The letters run through the alphabet, so a piece that is lost, doubled or out of place
    // between two reads changes the result, which a single repeated letter might hide.
    for (int i = 0; i < 3000; ++i)
        big += static_cast<char>('a' + i % 26);
    Insert(big, 3);
    rs.SetLong(1, 3);
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    EXPECT_EQ(rs.GetText(1, 5000), std::optional<std::string>(big));
}

namespace {

// A binary value of the longest length a read takes, of varied bytes.
std::vector<std::uint8_t> BinaryAtTheLimit()
{
    std::vector<std::uint8_t> bytes(OdbcRecordset::kMaxBinaryLength);
    // The cast keeps the value modulo 256: index 36 gives 252 and index 37 gives 3. As 7 and 256
    // have no common factor, each byte value occurs, zero included.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

}  // namespace

TEST_F(OdbcTest, BinaryIsReadInChunksUpToTheLimit)
{
    const std::vector<std::uint8_t> atLimit = BinaryAtTheLimit();
    // One byte beyond the limit, the smallest value that has to be refused.
    std::vector<std::uint8_t> tooLong = atLimit;
    tooLong.push_back(0x42);
    OdbcRecordset ins(db_);
    ins.Prepare("INSERT INTO T (Number, Data) VALUES (?, ?)");
    ins.SetLong(1, 1);
    ins.SetBinary(2, atLimit);
    ins.Execute();
    ins.SetLong(1, 2);
    ins.SetBinary(2, tooLong);
    ins.Execute();

    OdbcRecordset rs(db_);
    rs.Prepare("SELECT Data FROM T WHERE Number = ?");
    rs.SetLong(1, 1);
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    EXPECT_EQ(rs.GetBinary(1), std::optional<std::vector<std::uint8_t>>(atLimit));
    rs.SetLong(1, 2);
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    EXPECT_THROW(rs.GetBinary(1), OdbcError);
    // The refused value is read from a fresh execution. The parameter still holds 2, so it is not
    // set again.
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    // A limit given by the caller replaces the default, so the same value now comes back whole.
    EXPECT_EQ(rs.GetBinary(1, tooLong.size()), std::optional<std::vector<std::uint8_t>>(tooLong));
}

// Bound columns read what SQLGetData reads: NULLs, the cut and converted
// text, Yes/No, binary values up to the limit, over several executions.
TEST_F(OdbcTest, BoundColumnsReadLikeUnboundOnes)
{
    const std::vector<std::uint8_t> atLimit = BinaryAtTheLimit();
    std::vector<std::uint8_t> tooLong = atLimit;
    tooLong.push_back(0x42);
    OdbcRecordset ins(db_);
    ins.Prepare("INSERT INTO T (Name, Number, Real, Flag, Data) VALUES (?, ?, ?, ?, ?)");
    auto insert = [&](std::string_view name, int32_t number, double real, bool flag,
                      const std::vector<std::uint8_t>& data) {
        ins.SetText(1, name);
        ins.SetLong(2, number);
        ins.SetDouble(3, real);
        ins.SetBool(4, flag);
        ins.SetBinary(5, data);
        ins.Execute();
    };
    // 300 characters but 500 bytes in UTF-8, since each of the first 200 takes two. Cutting before
    // the conversion would end among those 200; cutting after it leaves 200 + 55.
    insert(std::string(200, '\xE4') + std::string(100, 'x'), 1, -0.1, true, atLimit);
    insert("H\xF6he", 2, 1e300, false, {1, 2, 3});
    insert("long", 3, 0.0, true, tooLong);
    // Name, Real and Data stay NULL in this row, and the Flag of 2 is a true that is not stored as
    // -1.
    db_.ExecuteSql("INSERT INTO T (Number, Flag) VALUES (4, 2)");

    using Type = OdbcRecordset::ParamType;
    const Type types[] = {Type::Text, Type::Long, Type::Double, Type::Bool, Type::Binary};
    const std::string sql = "SELECT Name, Number, Real, Flag, Data FROM T WHERE Number = ?";
    OdbcRecordset bound(db_);
    bound.Prepare(sql);
    bound.BindColumns(types);
    OdbcRecordset plain(db_);
    plain.Prepare(sql);
    // Row 1 comes again after the NULLs of row 4, so anything left over in the bound columns from
    // an earlier row would show. Row 3 is left out because its Data is over the limit; it is
    // tested on its own below.
    for (int number : {1, 2, 4, 1}) {
        // Both record sets have a result open at the same time on one connection.
        for (OdbcRecordset* rs : {&bound, &plain}) {
            rs->SetLong(1, number);
            rs->Execute();
            ASSERT_TRUE(rs->Fetch()) << number;
        }
        EXPECT_EQ(bound.GetText(1), plain.GetText(1)) << number;
        EXPECT_EQ(bound.GetLong(2), plain.GetLong(2)) << number;
        EXPECT_EQ(bound.GetDouble(3), plain.GetDouble(3)) << number;
        EXPECT_EQ(bound.GetBool(4), plain.GetBool(4)) << number;
        EXPECT_EQ(bound.GetBinary(5), plain.GetBinary(5)) << number;
        EXPECT_FALSE(bound.Fetch());
    }
    // Values as read: cut at 255 characters after the conversion; NULLs.
    bound.SetLong(1, 1);
    bound.Execute();
    ASSERT_TRUE(bound.Fetch());
    EXPECT_EQ(bound.GetText(1), std::optional<std::string>(std::string(200, '\xE4') + std::string(55, 'x')));
    EXPECT_EQ(bound.GetBinary(1 + 4), std::optional<std::vector<std::uint8_t>>(atLimit));
    // A bound column can be read only as the type it was bound with.
    EXPECT_THROW(bound.GetDouble(1), OdbcError);  // bound as text
    bound.SetLong(1, 4);
    bound.Execute();
    ASSERT_TRUE(bound.Fetch());
    EXPECT_FALSE(bound.GetText(1).has_value());
    EXPECT_FALSE(bound.GetBinary(5).has_value());
    EXPECT_EQ(bound.GetBool(4), std::optional<bool>(true));
    // A value beyond the limit is refused, never handed back cut off.
    bound.SetLong(1, 3);
    bound.Execute();
    ASSERT_TRUE(bound.Fetch());
    EXPECT_THROW(bound.GetBinary(5), OdbcError);
    // An unbound read accepts a larger limit, but for a bound column it does not help: the value
    // is still refused.
    EXPECT_THROW(bound.GetBinary(5, tooLong.size()), OdbcError);
    // The refusal concerns that one value; the other columns of the row can still be read.
    EXPECT_EQ(bound.GetText(1), std::optional<std::string>("long"));
}

// The SQLite driver hands a blob out as the text of a literal X'..', which
// the record set decodes itself: every kind of stored value reads as the
// driver's own binary conversion gives it, bound or not.
TEST_F(OdbcTest, BinaryValuesReadAsTheDriverConvertsThem)
{
    struct Case {
        const char* stored;  // SQL literal of the Data column
        std::vector<std::uint8_t> bytes;
    };
    // Inside an SQL text a doubled quote stands for one quote. So the fourth case stores the text
    // X'4142' and reads as the two bytes 41 and 42, while the fifth stores X'41 without a closing
    // quote and reads as its four characters.
    const Case cases[] = {
        {"X'00FF10ab'", {0x00, 0xFF, 0x10, 0xAB}},
        {"X''", {}},
        {"'hello'", {'h', 'e', 'l', 'l', 'o'}},  // a text: its bytes
        {"'X''4142'''", {0x41, 0x42}},           // a text that is a literal: as the driver reads it
        {"'X''41'", {'X', '\'', '4', '1'}},      // no literal: its bytes
        {"123", {'1', '2', '3'}},
    };
    // The literals go into the SQL text itself because their form decides whether SQLite stores a
    // blob, a text or a number. The index is stored as Number to find the row again.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        db_.ExecuteSql("INSERT INTO T (Number, Data) VALUES (" + std::to_string(i) + ", " + cases[i].stored + ")");
    using Type = OdbcRecordset::ParamType;
    const Type types[] = {Type::Long, Type::Binary};
    OdbcRecordset plain(db_), bound(db_);
    PreparePlainAndBound(plain, bound, "SELECT Number, Data FROM T WHERE Number = ?", types);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        for (OdbcRecordset* rs : {&plain, &bound}) {
            rs->SetLong(1, static_cast<int32_t>(i));
            rs->Execute();
            ASSERT_TRUE(rs->Fetch()) << cases[i].stored;
            // The number is read before the blob: unbound columns are read from left to right, the
            // order that works with any ODBC driver.
            EXPECT_EQ(rs->GetLong(1), std::optional<int32_t>(static_cast<int32_t>(i)));
            EXPECT_EQ(rs->GetBinary(2), std::optional<std::vector<std::uint8_t>>(cases[i].bytes)) << cases[i].stored;
            // The driver has handed the value out: a second read is refused,
            // never taken for an empty value.
            EXPECT_THROW(rs->GetBinary(2), OdbcError) << cases[i].stored;
        }
    }
    // The next row reads again.
    plain.SetLong(1, 0);
    plain.Execute();
    ASSERT_TRUE(plain.Fetch());
    EXPECT_EQ(plain.GetBinary(2), std::optional<std::vector<std::uint8_t>>(cases[0].bytes));
}

// Doubles read bound as unbound, whatever the column holds: numbers that need
// every digit, extremes, and texts that are no plain number (the SQLite
// driver's own conversion decides what those give).
TEST_F(OdbcTest, BoundDoublesReadAsTheDriverConvertsThem)
{
    // A quoted text that is wholly a number, such as '2.5', is turned into one by the REAL column,
    // while '1.5abc' stays a text and is converted only when read.
    const char* const stored[] = {
        "0.1",
        "-0.0",
        "1e300",
        "-2.2250738585072014e-308",
        "4.9406564584124654e-324",
        "123456789012345678",
        "0.30000000000000004",
        "70",
        "'2.5'",
        "' 7.25'",
        "'+3'",
        "'1.5abc'",
        "'abc'",
        "''",
        "'0x10'",
        "'1e400'",
        "'inf'",
        "'-nan'",
        "'.5'",
        "'5.'",
        "'1,5'",
        "X'41'",
    };
    // Number follows the order of the array, so ordering by it lets the loop below walk the array
    // and both results in step.
    for (std::size_t i = 0; i < std::size(stored); ++i)
        db_.ExecuteSql("INSERT INTO T (Number, Real) VALUES (" + std::to_string(i) + ", " + stored[i] + ")");
    using Type = OdbcRecordset::ParamType;
    const Type types[] = {Type::Long, Type::Double};
    OdbcRecordset plain(db_), bound(db_);
    PreparePlainAndBound(plain, bound, "SELECT Number, Real FROM T ORDER BY Number", types);
    plain.Execute();
    bound.Execute();
    for (const char* value : stored) {
        ASSERT_TRUE(plain.Fetch()) << value;
        ASSERT_TRUE(bound.Fetch()) << value;
        const std::optional<double> a = plain.GetDouble(2);
        const std::optional<double> b = bound.GetDouble(2);
        // Both must agree on whether there is a value at all before the values themselves are
        // compared.
        ASSERT_EQ(a.has_value(), b.has_value()) << value;
        if (!a)
            continue;
        // NaN is not equal to itself, so here it is enough that both are NaN, whatever their bits.
        if (std::isnan(*a)) {
            EXPECT_TRUE(std::isnan(*b)) << value;
        } else {
            // Compares the bits, since == would take -0.0 and 0.0 for the same number.
            EXPECT_EQ(std::memcmp(&*a, &*b, sizeof(double)), 0) << value << ": " << *a << " / " << *b;
        }
    }
    EXPECT_FALSE(bound.Fetch());
}

TEST_F(OdbcTest, ValuesNeverChangeTheStatement)
{
    Insert("A", 1);
    Insert("B", 2);
    OdbcRecordset rs(db_);
    rs.Prepare("SELECT COUNT(*) FROM T WHERE Name = ?");
    // Pasted into the statement, the first text would make the condition Name = 'A' OR '1'='1' and
    // count both rows. As a parameter it is compared as one long name and matches none.
    for (const char* hostile : {"A' OR '1'='1", "A'; DELETE FROM T; --", "\" OR 1=1 --"}) {
        rs.SetText(1, hostile);
        rs.Execute();
        ASSERT_TRUE(rs.Fetch());
        EXPECT_EQ(rs.GetLong(1), std::optional<int32_t>(0)) << hostile;
    }
    // Both rows are still there, so the DELETE inside the second text did not run.
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(db_.QuoteIdentifier("ProfileFixPosYRK"), "\"ProfileFixPosYRK\"");
    // Identifiers cannot be parameters, so QuoteIdentifier refuses such names, the empty one
    // included, instead of trying to escape them.
    for (const char* bad : {"", "a;b", "a\"b", "T WHERE 1=1", "a]b", "T--"})
        EXPECT_THROW(db_.QuoteIdentifier(bad), OdbcError) << bad;
}

TEST_F(OdbcTest, MisuseThrowsTheDatabaseException)
{
    Insert("A", 1);
    // Fits SQLite's 64-bit integers but is above 2147483647, the highest value GetLong can return.
    db_.ExecuteSql("INSERT INTO T (Name, Number) VALUES ('big', 3000000000)");
    OdbcRecordset rs(db_);
    EXPECT_THROW(rs.Execute(), OdbcError);  // nothing prepared
    // A missing table is reported by Prepare already, and the record set can be prepared again
    // afterwards.
    EXPECT_THROW(rs.Prepare("SELECT * FROM NoSuchTable"), OdbcError);
    rs.Prepare("SELECT Number FROM T WHERE Name = ?");
    EXPECT_THROW(rs.Execute(), OdbcError);  // parameter without value
    // Parameters count from 1 and the statement has a single marker, so 0 and 2 both lie outside.
    EXPECT_THROW(rs.SetText(0, "A"), OdbcError);
    EXPECT_THROW(rs.SetText(2, "A"), OdbcError);
    rs.SetText(1, "A");
    rs.Execute();
    // Execute leaves the position before the first row; a getter needs a successful Fetch first.
    EXPECT_THROW(rs.GetLong(1), OdbcError);  // before the first Fetch
    ASSERT_TRUE(rs.Fetch());
    EXPECT_THROW(rs.GetLong(2), OdbcError);  // no such column
    rs.SetText(1, "big");
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    EXPECT_THROW(rs.GetLong(1), OdbcError);  // does not fit 32 bits
    EXPECT_THROW(db_.ExecuteSql("INSERT INTO NoSuchTable VALUES (1)"), OdbcError);
    OdbcDatabase closed;
    // A record set may be made on a database that is not open; the error comes when it is used.
    OdbcRecordset none(closed);
    EXPECT_THROW(none.Prepare("SELECT 1"), OdbcError);
}

TEST_F(OdbcTest, TransactionsCommitAndRollBack)
{
    db_.BeginTrans();
    EXPECT_TRUE(db_.InTransaction());
    // Transactions do not nest. The refused call leaves the first one running, as the rollback
    // below still undoes the insert.
    EXPECT_THROW(db_.BeginTrans(), OdbcError);
    Insert("gone", 1);
    db_.Rollback();
    EXPECT_EQ(Count(), 0);
    db_.BeginTrans();
    Insert("kept", 2);
    db_.CommitTrans();
    EXPECT_FALSE(db_.InTransaction());
    Insert("auto", 3);  // back in auto-commit
    // Reopening the file shows what was really written: the committed row and the one inserted
    // after it, but not the one rolled back, hence 2.
    db_.Close();
    db_.Open(connect_, krv::TextEncoding::Utf8);
    EXPECT_EQ(Count(), 2);
    EXPECT_THROW(db_.CommitTrans(), OdbcError);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // name begins with "SQLite".
    EXPECT_EQ(db_.GetDbmsName().rfind("SQLite", 0), 0u);
}

}  // namespace
