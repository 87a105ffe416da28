#pragma once
// A connection to an ODBC data source through the unixODBC driver manager.
//
// The connection string is handed to SQLDriverConnect unchanged except for a
// leading "ODBC;" (the form the module's older settings use), which is
// dropped: "DSN=Profiles", "DSN=Microsoft Access-Datenbank" (a data source
// name may hold blanks) or "DRIVER=SQLite3;DATABASE=/path/profiles.db".
//
// Values never go into SQL text: statements are prepared with '?' markers and
// the values are bound (OdbcRecordset). Identifiers that the module builds
// (table and column names) go through QuoteIdentifier, which accepts only
// letters, digits and '_'.
//
// Failures throw OdbcError, the database exception: it carries the texts of
// SQLGetDiagRec ("[SQLSTATE] message (native code)"). Connection strings are
// never part of an error text, since they may hold a password.
//
// Texts: the module holds Windows-1252 bytes. A data source whose texts are
// UTF-8 (SQLite) is opened with TextEncoding::Utf8; texts are then converted
// on the way in and out (OdbcRecordset). The default passes bytes unchanged
// (the Access driver speaks the ANSI code page).
//
// Drivers differ; what the layer evens out (tests in platform/tests):
// - Names: a data source that folds unquoted names (PostgreSQL: to lower
//   case) gets them folded inside the quotes too, so that tables made without
//   quotes are found whatever case the module writes.
// - Parameters: GetMaxParameters is the most '?' markers one statement may
//   hold on the data source (SQLite 999; PostgreSQL 7000: libpq takes no
//   more than 7498 for a prepared statement; others 255).
// - Transactions: where a failed statement aborts the whole transaction
//   (PostgreSQL), a read transaction (BeginTrans(kRead)) is rolled back at
//   the failure and goes on with the next statement in a fresh one; in a
//   write transaction every statement throws until Rollback (the server
//   refuses them, or the driver has rolled the transaction back already and
//   would run them outside it).
// - Lost connections (the server went away: SQLSTATE class 08): the failure
//   names the data source (its connection string with the password masked),
//   and the next statement connects again with the same connection string.
//   Record sets prepared before prepare again. A write transaction open at
//   the loss is gone: until Rollback every statement throws.
//
// One connection is used by one thread at a time; the caller serialises.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace krv {

class OdbcError : public std::runtime_error {
public:
    explicit OdbcError(const std::string& message, std::string sqlState = {}, int nativeError = 0);
    // Five-character SQLSTATE of the first diagnostic record, empty when none.
    const std::string& SqlState() const { return sqlState_; }
    int NativeError() const { return nativeError_; }

private:
    std::string sqlState_;
    int nativeError_ = 0;
};

enum class TextEncoding { Bytes, Utf8 };

// The connection string without a leading "ODBC;" (case-insensitive).
std::string StripOdbcPrefix(std::string_view connect);
// The connection string with the values of PWD and PASSWORD replaced by "***",
// for messages and logs.
std::string MaskConnectionString(std::string_view connect);
// The value of attribute `key` (case-insensitive) of a connection string
// "KEY=value;KEY={value};..."; empty when absent.
std::string GetConnectionAttribute(std::string_view connect, std::string_view key);
// The connection string with attribute `key` set to value (replaced where it
// exists, else appended). Values holding ';' or braces are written as {value}.
std::string SetConnectionAttribute(std::string_view connect, std::string_view key, std::string_view value);

class OdbcDatabase {
public:
    OdbcDatabase();
    OdbcDatabase(const OdbcDatabase&) = delete;
    OdbcDatabase& operator=(const OdbcDatabase&) = delete;
    virtual ~OdbcDatabase();

    enum class TransactionKind { Write, Read };

    // Connects (closing an open connection first). Throws OdbcError on failure.
    virtual void Open(std::string_view connect, TextEncoding encoding = TextEncoding::Bytes);
    // The same, answering false with the error text instead of throwing.
    bool TryOpen(std::string_view connect, std::string* error = nullptr, TextEncoding encoding = TextEncoding::Bytes);
    // Rolls back an open transaction and disconnects; nothing when closed.
    // A derived class that keeps statements frees them in its override first
    // (and in its destructor: the base destructor calls only this version).
    virtual void Close();
    bool IsOpen() const;

    TextEncoding GetTextEncoding() const { return encoding_; }
    void SetTextEncoding(TextEncoding encoding) { encoding_ = encoding; }
    // Name of the DBMS (SQLGetInfo SQL_DBMS_NAME), e.g. "SQLite".
    std::string GetDbmsName() const;
    bool IsSqlite() const { return kind_ == Kind::Sqlite; }
    bool IsPostgreSql() const { return kind_ == Kind::PostgreSql; }
    // How the data source hands out texts: UTF-8 for SQLite, for PostgreSQL
    // by the connection's client encoding (UTF8: UTF-8; WIN1252 and others:
    // bytes as they stand); bytes for other sources.
    TextEncoding GetNativeTextEncoding() const { return nativeEncoding_; }
    // The data source for messages: the connection string with its password
    // masked; empty when never opened.
    const std::string& GetDataSourceName() const { return shownName_; }
    // The most parameter markers one statement may hold.
    std::size_t GetMaxParameters() const;
    // Whether the last failure lost the connection (see above); the next
    // statement connects again.
    bool IsConnectionLost() const { return lost_; }
    // Connects again after a lost connection; nothing when the connection
    // stands. Throws OdbcError naming the data source when it fails.
    void EnsureConnected();
    // Counts the connections made; a statement of an older one is stale.
    unsigned long GetConnectionNumber() const { return connectionNumber_; }

    // name in the data source's identifier quotes; throws OdbcError for an
    // empty name or one holding other bytes than letters, digits and '_'.
    std::string QuoteIdentifier(std::string_view name) const;

    // Runs a statement that takes no values (DDL, "DELETE FROM t").
    void ExecuteSql(std::string_view sql);

    // Manual-commit transaction. Commit/Rollback return to auto-commit.
    // A read transaction only reads: after a failure it goes on (see above).
    void BeginTrans(TransactionKind kind = TransactionKind::Write);
    void CommitTrans();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    // The ODBC connection handle (SQLHDBC), null when closed.
    void* Handle() const;

    // Throws OdbcError with the diagnostics of a handle of this connection
    // after a failed call, and first does what the failure asks for: notes
    // a lost connection (and names the data source in the text), or ends an
    // aborted read transaction (see above).
    [[noreturn]] void ThrowFailure(short handleType, void* handle, const std::string& what);

private:
    enum class Kind { Other, Sqlite, PostgreSql };
    enum class Fold { None, Lower, Upper };
    void Connect(const std::string& connect);
    void Disconnect();
    void EndTrans(bool commit);
    void SetAutoCommit(bool on);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TextEncoding encoding_ = TextEncoding::Bytes;
    bool inTransaction_ = false;
    TransactionKind transactionKind_ = TransactionKind::Write;
    bool lost_ = false;                // the connection went away
    bool transactionAborted_ = false;  // a write transaction lost or aborted
    bool restartRead_ = false;         // the read transaction was aborted
    unsigned long connectionNumber_ = 0;
    std::string connect_;  // kept to connect again; never shown
    std::string shownName_;
    Kind kind_ = Kind::Other;
    TextEncoding nativeEncoding_ = TextEncoding::Bytes;
    Fold fold_ = Fold::None;
    char quote_ = '"';
};

// Internal: throws OdbcError with the diagnostic records of the handle.
[[noreturn]] void ThrowOdbcError(short handleType, void* handle, const std::string& what);

}  // namespace krv
