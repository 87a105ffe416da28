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
// One connection is used by one thread at a time; the caller serialises.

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

    // name in the data source's identifier quotes; throws OdbcError for an
    // empty name or one holding other bytes than letters, digits and '_'.
    std::string QuoteIdentifier(std::string_view name) const;

    // Runs a statement that takes no values (DDL, "DELETE FROM t").
    void ExecuteSql(std::string_view sql);

    // Manual-commit transaction. Commit/Rollback return to auto-commit.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    // The ODBC connection handle (SQLHDBC), null when closed.
    void* Handle() const;

private:
    void EndTrans(bool commit);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TextEncoding encoding_ = TextEncoding::Bytes;
    bool inTransaction_ = false;
    char quote_ = '"';
};

// Internal: throws OdbcError with the diagnostic records of the handle.
[[noreturn]] void ThrowOdbcError(short handleType, void* handle, const std::string& what);

}  // namespace krv
