// The ODBC layer on a PostgreSQL server through the PostgreSQL ODBC driver,
// where that driver differs from SQLite's. tools/run-postgres-tests.sh starts
// a throwaway server and names a scratch database in KRV_PG_SCRATCH; without
// it the tests are skipped.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/OdbcDatabase.h"
#include "platform/OdbcRecordset.h"

using krv::OdbcDatabase;
using krv::OdbcError;
using krv::OdbcRecordset;
using Type = krv::OdbcRecordset::ParamType;

namespace {

std::string ScratchConnect()
{
    const char* s = std::getenv("KRV_PG_SCRATCH");
    return s != nullptr ? s : "";
}

class OdbcPostgresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connect_ = ScratchConnect();
        if (connect_.empty())
            GTEST_SKIP() << "no PostgreSQL server (tools/run-postgres-tests.sh starts one)";
        db_.Open(connect_, krv::TextEncoding::Bytes);
        db_.SetTextEncoding(db_.GetNativeTextEncoding());
        // Made without quotes, as tables on such a server are: the name folds to lower case.
        db_.ExecuteSql("DROP TABLE IF EXISTS PgValues");
        db_.ExecuteSql("CREATE TABLE PgValues (Name TEXT, Number INTEGER, Real DOUBLE PRECISION, Single REAL,"
                       " Flag INTEGER, Yes BOOLEAN, Big BIGINT, Data BYTEA)");
    }
    void TearDown() override
    {
        if (db_.IsOpen())
            db_.ExecuteSql("DROP TABLE IF EXISTS PgValues");
        db_.Close();
    }
    std::string Table() const { return db_.QuoteIdentifier("PgValues"); }
    void Insert(const std::string& name, double real, const std::vector<std::uint8_t>& data)
    {
        OdbcRecordset rs(db_);
        rs.Prepare("INSERT INTO " + Table() + " (" + db_.QuoteIdentifier("Name") + ", " + db_.QuoteIdentifier("Real") +
                   ", " + db_.QuoteIdentifier("Single") + ", " + db_.QuoteIdentifier("Data") + ") VALUES (?, ?, ?, ?)");
        rs.SetText(1, name);
        rs.SetDouble(2, real);
        rs.SetDouble(3, real);
        rs.SetBinary(4, data);
        rs.Execute();
    }
    // The backend process of a connection, to end it from another one.
    static int BackendOf(OdbcDatabase& db)
    {
        OdbcRecordset rs(db);
        rs.Prepare("SELECT pg_backend_pid()");
        rs.Execute();
        EXPECT_TRUE(rs.Fetch());
        return rs.GetLong(1).value_or(0);
    }
    void EndBackend(int pid)
    {
        OdbcDatabase other;
        other.Open(connect_);
        OdbcRecordset rs(other);
        rs.Prepare("SELECT pg_terminate_backend(?)");
        rs.SetLong(1, pid);
        rs.Execute();
        ASSERT_TRUE(rs.Fetch());
        EXPECT_TRUE(rs.GetBool(1).value_or(false));
    }

    std::string connect_;
    OdbcDatabase db_;
};

TEST_F(OdbcPostgresTest, DriverPropertiesAreKnown)
{
    EXPECT_TRUE(db_.IsPostgreSql());
    EXPECT_EQ(db_.GetMaxParameters(), 7000u);
    // The server's UTF-8 reaches the module as its Windows-1252 bytes.
    EXPECT_EQ(db_.GetNativeTextEncoding(), krv::TextEncoding::Utf8);
    EXPECT_EQ(db_.QuoteIdentifier("ProfileFixPos"), "\"profilefixpos\"");
    EXPECT_THROW(db_.QuoteIdentifier("a\"b"), OdbcError);
}

// Doubles keep every bit (DOUBLE PRECISION; REAL has 4 bytes), blobs come
// as their bytes bound and unbound, up to the limit and no further; a
// BOOLEAN column reads as Yes/No; NULLs read as none.
TEST_F(OdbcPostgresTest, ValuesRoundTripWithTheDriversTypes)
{
    std::vector<std::uint8_t> small = {0, 1, 2, 0xFF, 0x5C, 0x27, 0};
    std::vector<std::uint8_t> limit(OdbcRecordset::kMaxBinaryLength);
    for (std::size_t i = 0; i < limit.size(); ++i)
        limit[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::vector<std::uint8_t> tooLong(OdbcRecordset::kMaxBinaryLength + 1, 0x42);
    const struct {
        const char* name;
        double real;
        const std::vector<std::uint8_t>* data;
    } rows[] = {
        {"a", 0.1, &small},
        {"b", -1.0 / 3.0, &limit},
        {"c", 1e-30, &tooLong},
        {"d", 123456.78901234567, nullptr},
    };
    const std::vector<std::uint8_t> none;
    for (const auto& r : rows)
        Insert(r.name, r.real, r.data ? *r.data : none);
    db_.ExecuteSql("UPDATE " + Table() + " SET Data = NULL, Yes = TRUE, Flag = -1, Big = 3000000000 WHERE Name = 'd'");
    db_.ExecuteSql("UPDATE " + Table() + " SET Yes = FALSE, Flag = 0, Number = -7 WHERE Name = 'a'");

    const std::string sql = "SELECT " + db_.QuoteIdentifier("Name") +
                            ", Real, Single, Yes, Flag, Number, Big, Data FROM " + Table() + " ORDER BY Name";
    const Type types[] = {Type::Text, Type::Double, Type::Double, Type::Bool,
                          Type::Bool, Type::Long,   Type::Long,   Type::Binary};
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        OdbcRecordset rs(db_);
        rs.Prepare(sql);
        if (bound)
            rs.BindColumns(types);
        rs.Execute();
        for (const auto& r : rows) {
            SCOPED_TRACE(r.name);
            ASSERT_TRUE(rs.Fetch());
            EXPECT_EQ(rs.GetText(1), r.name);
            EXPECT_EQ(rs.GetDouble(2), r.real);  // exactly
            // REAL has 4 bytes: the float's value, as the server prints it.
            EXPECT_EQ(static_cast<float>(rs.GetDouble(3).value_or(0.0)), static_cast<float>(r.real));
            if (r.data == &tooLong) {
                EXPECT_THROW(rs.GetBinary(8), OdbcError);
                continue;
            }
            if (std::string(r.name) == "a") {
                EXPECT_EQ(rs.GetBool(4), false);
                EXPECT_EQ(rs.GetBool(5), false);
                EXPECT_EQ(rs.GetLong(6), -7);
            } else if (std::string(r.name) == "d") {
                EXPECT_EQ(rs.GetBool(4), true);
                EXPECT_EQ(rs.GetBool(5), true);
                EXPECT_EQ(rs.GetLong(6), std::nullopt);
                EXPECT_THROW(rs.GetLong(7), OdbcError);  // beyond 32 bits
            } else {
                EXPECT_EQ(rs.GetBool(4), std::nullopt);
            }
            if (r.data != nullptr)
                EXPECT_EQ(rs.GetBinary(8), *r.data);
            else
                EXPECT_EQ(rs.GetBinary(8), std::nullopt);
        }
        EXPECT_FALSE(rs.Fetch());
    }
}

TEST_F(OdbcPostgresTest, TextsAreStoredAsUtf8AndReadAsTheModulesBytes)
{
    const std::string fluegel = "Fl\xFCgel \x80 \x84"
                                "a\x93";  // u-umlaut, euro sign, low and high quotes
    Insert(fluegel, 1.0, {});
    OdbcRecordset rs(db_);
    rs.Prepare("SELECT " + db_.QuoteIdentifier("Name") + ", length(Name), octet_length(Name) FROM " + Table() +
               " WHERE Name = ?");
    rs.SetText(1, fluegel);
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    EXPECT_EQ(rs.GetText(1), fluegel);
    EXPECT_EQ(rs.GetLong(2), 12);  // characters
    EXPECT_EQ(rs.GetLong(3), 19);  // UTF-8 bytes on the server
    // Longer than the limit: cut at 255 characters, not at 255 bytes of UTF-8.
    const std::string longText(300, '\xE4');
    Insert(longText, 2.0, {});
    rs.SetText(1, longText);
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    EXPECT_EQ(rs.GetText(1), std::string(255, '\xE4'));
}

// The most markers the data source takes, in one IN list, as the batch
// loads of the profile database use them.
TEST_F(OdbcPostgresTest, ParameterLimitHoldsForInLists)
{
    Insert("x17", 1.0, {});
    const std::size_t n = db_.GetMaxParameters();
    std::string sql = "SELECT COUNT(*) FROM " + Table() + " WHERE Name IN (";
    for (std::size_t i = 0; i < n; ++i)
        sql += i == 0 ? "?" : ", ?";
    sql += ")";
    OdbcRecordset rs(db_);
    rs.Prepare(sql);
    ASSERT_EQ(rs.GetParameterCount(), static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i)
        rs.SetText(static_cast<int>(i) + 1, "x" + std::to_string(i));
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    EXPECT_EQ(rs.GetLong(1), 1);
}

// A failed statement aborts a PostgreSQL transaction: a read transaction
// goes on with the next statement, a write transaction stays aborted until
// it is rolled back.
TEST_F(OdbcPostgresTest, FailedStatementInATransaction)
{
    Insert("kept", 1.0, {});
    OdbcRecordset count(db_);
    count.Prepare("SELECT COUNT(*) FROM " + Table());
    OdbcRecordset bad(db_);
    bad.Prepare("SELECT 1 / (Number - Number) FROM " + Table());  // NULL / division by zero
    db_.ExecuteSql("UPDATE " + Table() + " SET Number = 1");

    db_.BeginTrans(OdbcDatabase::TransactionKind::Read);
    EXPECT_THROW(
        {
            bad.Execute();
            bad.Fetch();
        },
        OdbcError);
    count.Execute();
    ASSERT_TRUE(count.Fetch());
    EXPECT_EQ(count.GetLong(1), 1);
    db_.Rollback();

    db_.BeginTrans();
    Insert("gone", 2.0, {});
    EXPECT_THROW(
        {
            bad.Execute();
            bad.Fetch();
        },
        OdbcError);
    EXPECT_THROW(count.Execute(), OdbcError);  // aborted: nothing runs outside it
    EXPECT_THROW(db_.CommitTrans(), OdbcError);
    EXPECT_FALSE(db_.InTransaction());
    count.Execute();
    ASSERT_TRUE(count.Fetch());
    EXPECT_EQ(count.GetLong(1), 1);
}

// The server ends the connection: the next statement fails with an error
// that names the data source (without its password), the one after it
// connects again and runs, prepared statements included; a read transaction
// goes on, a write transaction must be rolled back first.
TEST_F(OdbcPostgresTest, LostConnectionNamesTheSourceAndConnectsAgain)
{
    Insert("one", 1.0, {});
    OdbcDatabase db;
    db.Open(connect_ + ";PWD=geheim");
    OdbcRecordset rs(db);
    rs.Prepare("SELECT COUNT(*) FROM " + Table() + " WHERE Name = ?");
    rs.SetText(1, "one");
    const Type types[] = {Type::Long};
    rs.BindColumns(types);
    auto count = [&] {
        rs.Execute();
        EXPECT_TRUE(rs.Fetch());
        return rs.GetLong(1).value_or(-1);
    };
    ASSERT_EQ(count(), 1);

    EndBackend(BackendOf(db));
    try {
        count();
        ADD_FAILURE() << "no error after the connection was ended";
    } catch (const OdbcError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(db.GetDataSourceName()), std::string::npos) << text;
        EXPECT_NE(text.find("PWD=***"), std::string::npos) << text;
        EXPECT_EQ(text.find("geheim"), std::string::npos) << text;
    }
    EXPECT_TRUE(db.IsConnectionLost());
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(db.IsConnectionLost());

    db.BeginTrans(OdbcDatabase::TransactionKind::Read);
    EndBackend(BackendOf(db));
    EXPECT_THROW(count(), OdbcError);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(db.InTransaction());
    db.Rollback();

    db.BeginTrans();
    EndBackend(BackendOf(db));
    EXPECT_THROW(count(), OdbcError);
    EXPECT_THROW(count(), OdbcError);  // the transaction's work is gone
    EXPECT_THROW(db.CommitTrans(), OdbcError);
    EXPECT_EQ(count(), 1);
}

// Rows fetched from the server a few at a time: the connection ends in the
// middle of the result, and the next fetch fails instead of ending the rows.
TEST_F(OdbcPostgresTest, LostConnectionInTheMiddleOfARecordSet)
{
    for (int i = 0; i < 5; ++i)
        Insert("r" + std::to_string(i), i, {});
    OdbcDatabase db;
    db.Open(connect_ + ";UseDeclareFetch=1;Fetch=2");
    const int pid = BackendOf(db);
    db.BeginTrans(OdbcDatabase::TransactionKind::Read);
    OdbcRecordset rs(db);
    rs.Prepare("SELECT " + db.QuoteIdentifier("Name") + " FROM " + Table() + " ORDER BY Name");
    rs.Execute();
    ASSERT_TRUE(rs.Fetch());
    ASSERT_TRUE(rs.Fetch());
    EndBackend(pid);
    EXPECT_THROW(
        {
            while (rs.Fetch()) {
            }
        },
        OdbcError);
    db.Rollback();
    rs.Execute();
    int rows = 0;
    while (rs.Fetch())
        ++rows;
    EXPECT_EQ(rows, 5);
}

}  // namespace
