/*
 * Opens a connection to an ODBC data source, runs statements and transactions on it and carries on
 * after failures. Open passes the connection string to Connect, which also asks the driver how to
 * quote, fold and encode. A failed call goes through ThrowFailure, which throws but does not
 * repair: it leaves its findings in lost_, transactionAborted_ and restartRead_. ExecuteSql and
 * BeginTrans call EnsureConnected before they use the handle, and that is where these flags are
 * acted on. EndTrans and Close end the transaction and reset its flags.
 */
#include "platform/OdbcDatabase.h"

#include <cctype>
#include <exception>
#include <vector>

#include "platform/OdbcLibrary.h"
#include "platform/Text.h"

namespace krv {

OdbcError::OdbcError(const std::string& message, std::string sqlState, int nativeError)
    : std::runtime_error(message), sqlState_(std::move(sqlState)), nativeError_(nativeError)
{}

// Collects the handle's diagnostic records into one text. With a null handle the error holds just
// `what`, with an empty state and native code 0.
void ThrowOdbcError(short handleType, void* handle, const std::string& what)
{
    std::string text = what;
    std::string firstState;
    int firstNative = 0;
    if (handle) {
        // Diagnostic records count from 1. The loop ends at the first record that cannot be read,
        // so eight is just an upper bound.
        for (SQLSMALLINT rec = 1; rec <= 8; ++rec) {
            SQLCHAR state[6] = {};
            SQLINTEGER native = 0;
            // A longer message arrives cut and with SQL_SUCCESS_WITH_INFO, which still counts as
            // succeeded.
            SQLCHAR message[1024] = {};
            SQLSMALLINT length = 0;
            const SQLRETURN rc = Odbc().GetDiagRec(handleType, static_cast<SQLHANDLE>(handle), rec, state, &native,
                                                   message, sizeof message, &length);
            if (!SQL_SUCCEEDED(rc))
                break;
            const std::string s(reinterpret_cast<const char*>(state));
            // State and native code come from the same record, the first one; ThrowFailure
            // classifies the failure by that state.
            if (firstState.empty()) {
                firstState = s;
                firstNative = static_cast<int>(native);
            }
            text += "\n[" + s + "] " + reinterpret_cast<const char*>(message) + " (" + std::to_string(native) + ")";
        }
    }
    throw OdbcError(text, firstState, firstNative);
}

namespace {

// The one ODBC environment of the process (ODBC 3 behaviour).
SQLHENV Environment()
{
    // The initialiser runs once, even with several threads. A null handle stays stored, so later
    // calls throw as well.
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(Odbc().AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            return static_cast<SQLHENV>(SQL_NULL_HENV);
        // The version has to be set before a connection handle is allocated from this environment.
        // The number itself travels in the pointer argument.
        Odbc().SetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    if (env == SQL_NULL_HENV)
        throw OdbcError("ODBC environment could not be created");
    return env;
}

// Splits a connection string into (key, value) pairs; braces keep ';'.
struct Attribute {
    std::string key;
    std::string value;
};

// Keeps order and duplicates; keys are trimmed, values are taken as they stand. "DSN=a;PWD={x;y}"
// gives (DSN, a) and (PWD, x;y).
std::vector<Attribute> ParseConnect(std::string_view s)
{
    std::vector<Attribute> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t eq = s.find('=', i);
        std::size_t semi = s.find(';', i);
        // The next '=' may belong to a later piece. In "A;B=1" the ';' is at 1 and the '=' at 3,
        // so "A" becomes a key without value and parsing goes on at 2.
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            // A piece without '=': keep it as a key without value.
            std::size_t end = semi == std::string_view::npos ? s.size() : semi;
            std::string key = Trim(s.substr(i, end - i));
            if (!key.empty())
                out.push_back({key, {}});
            // May lie one past the end of the string, which ends the loop.
            i = end + 1;
            continue;
        }
        Attribute a;
        a.key = Trim(s.substr(i, eq - i));
        std::size_t v = eq + 1;
        // A brace counts just as the first character of the value. Without a closing one the value
        // runs to the end of the string.
        if (v < s.size() && s[v] == '{') {
            std::size_t close = s.find('}', v + 1);
            if (close == std::string_view::npos)
                close = s.size();
            a.value = std::string(s.substr(v + 1, close - v - 1));
            // Searches from the closing brace, so a ';' inside the braces does not end the value.
            // For "PWD={x;y}" v is 4 and close is 8, which makes the value the 3 characters from
            // 5.
            i = s.find(';', close);
            i = i == std::string_view::npos ? s.size() : i + 1;
        } else {
            std::size_t end = s.find(';', v);
            if (end == std::string_view::npos)
                end = s.size();
            a.value = std::string(s.substr(v, end - v));
            i = end + 1;
        }
        out.push_back(std::move(a));
    }
    return out;
}

// Not an exact inverse of ParseConnect: a key without value comes back with '=', so "A;B=1" turns
// into "A=;B=1".
std::string JoinConnect(const std::vector<Attribute>& attrs)
{
    std::string out;
    for (const Attribute& a : attrs) {
        if (!out.empty())
            out += ';';
        out += a.key;
        out += '=';
        // ParseConnect took the braces off. A value with ';' needs them again, or the next parse
        // would end it there; "DRIVER={SQLite3}" comes back without them.
        if (a.value.find_first_of(";{}") != std::string::npos)
            out += '{' + a.value + '}';
        else
            out += a.value;
    }
    return out;
}

}  // namespace

std::string StripOdbcPrefix(std::string_view connect)
{
    if (StartsWithNoCase(connect, "ODBC;"))
        connect.remove_prefix(5);
    return std::string(connect);
}

// Masks each matching attribute, duplicates included. The result is put together anew from the
// parsed pairs, so spacing and braces can differ from the input.
std::string MaskConnectionString(std::string_view connect)
{
    std::string s = StripOdbcPrefix(connect);
    std::vector<Attribute> attrs = ParseConnect(s);
    for (Attribute& a : attrs)
        if (EqualsNoCase(a.key, "PWD") || EqualsNoCase(a.key, "PASSWORD"))
            a.value = "***";
    return JoinConnect(attrs);
}

std::string GetConnectionAttribute(std::string_view connect, std::string_view key)
{
    // The attributes own their texts, so they outlive the temporary string that StripOdbcPrefix
    // returns. The first match wins, and an empty value looks the same as an absent attribute.
    for (const Attribute& a : ParseConnect(StripOdbcPrefix(connect)))
        if (EqualsNoCase(a.key, key))
            return a.value;
    return {};
}

std::string SetConnectionAttribute(std::string_view connect, std::string_view key, std::string_view value)
{
    // Duplicates of the key all get the new value, so it does not matter which of them a driver
    // reads.
    std::vector<Attribute> attrs = ParseConnect(StripOdbcPrefix(connect));
    bool found = false;
    for (Attribute& a : attrs)
        if (EqualsNoCase(a.key, key)) {
            a.value = std::string(value);
            found = true;
        }
    if (!found)
        attrs.push_back({std::string(key), std::string(value)});
    return JoinConnect(attrs);
}

struct OdbcDatabase::Impl {
    // Null while there is no connection; Disconnect, IsOpen and Handle rely on it.
    SQLHDBC dbc = SQL_NULL_HDBC;
};

namespace {

// Whether a failure means the connection is gone: SQLSTATE class 08, the
// server's shutdown states, or the driver saying so when asked.
bool IsConnectionFailure(SQLHDBC dbc, const std::string& state)
{
    // rfind with position 0 tests the beginning alone: "08S01" matches, "42080" does not.
    if (state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03")
        return true;
    // Stays "alive" when the driver cannot answer, so such a failure is treated as one of the
    // statement.
    SQLUINTEGER dead = SQL_CD_FALSE;
    return dbc != SQL_NULL_HDBC &&
           SQL_SUCCEEDED(Odbc().GetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, sizeof dead, nullptr)) &&
           dead == SQL_CD_TRUE;
}

// The one value that a constant query gives; empty when it fails.
std::string ShowSetting(SQLHDBC dbc, const char* sql)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(Odbc().AllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return {};
    std::string value;
    SQLCHAR buffer[128] = {};
    SQLLEN indicator = 0;
    // The chain stops at the first failing step and still reaches FreeHandle below. The indicator
    // is negative for NULL and 0 for an empty text; both give an empty result.
    if (SQL_SUCCEEDED(Odbc().ExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS)) &&
        SQL_SUCCEEDED(Odbc().Fetch(stmt)) &&
        SQL_SUCCEEDED(Odbc().GetData(stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator)) && indicator > 0)
        value = reinterpret_cast<const char*>(buffer);
    Odbc().FreeHandle(SQL_HANDLE_STMT, stmt);
    return value;
}

}  // namespace

OdbcDatabase::OdbcDatabase() : impl_(std::make_unique<Impl>()) {}

OdbcDatabase::~OdbcDatabase()
{
    // An exception that left the destructor would end the program.
    try {
        OdbcDatabase::Close();
    } catch (...) {
    }
}

// Expects that no connection is held, since it overwrites the handle; its callers disconnect
// first. It leaves connect_ and the transaction flags alone, so EnsureConnected can use it in the
// middle of a read transaction.
void OdbcDatabase::Connect(const std::string& connect)
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHENV env = Environment();
    if (!SQL_SUCCEEDED(Odbc().AllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        ThrowOdbcError(SQL_HANDLE_ENV, env, "ODBC connection handle could not be created");
    std::string text = connect;
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc =
        Odbc().DriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                             static_cast<SQLSMALLINT>(text.size()), out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // The diagnostics belong to the handle, so they are read before it is freed.
        try {
            ThrowOdbcError(SQL_HANDLE_DBC, dbc, "The ODBC data source could not be opened.");
        } catch (...) {
            Odbc().FreeHandle(SQL_HANDLE_DBC, dbc);
            throw;
        }
    }
    // From here on Disconnect frees the handle, also when something below throws.
    impl_->dbc = dbc;
    ++connectionNumber_;
    SQLCHAR q[8] = {};
    SQLSMALLINT qLength = 0;
    // The default stays when the driver reports a blank, which in ODBC means that it does not
    // support quoted identifiers.
    quote_ = '"';
    if (SQL_SUCCEEDED(Odbc().GetInfo(dbc, SQL_IDENTIFIER_QUOTE_CHAR, q, sizeof q, &qLength)) && qLength == 1 &&
        q[0] != ' ')
        quote_ = static_cast<char>(q[0]);
    SQLCHAR name[256] = {};
    SQLSMALLINT nameLength = 0;
    kind_ = Kind::Other;
    if (SQL_SUCCEEDED(Odbc().GetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &nameLength))) {
        const std::string dbms = reinterpret_cast<const char*>(name);
        if (StartsWithNoCase(dbms, "SQLite"))
            kind_ = Kind::Sqlite;
        else if (StartsWithNoCase(dbms, "PostgreSQL"))
            kind_ = Kind::PostgreSql;
    }
    // PostgreSQL's driver wraps every statement of a transaction in a
    // savepoint of its own (a round trip more each) unless told to roll back
    // the whole transaction on an error, which the server does anyway for a
    // failed statement (see ThrowFailure). Unless the connect string chooses,
    // the connection is opened again with that.
    if (kind_ == Kind::PostgreSql && GetConnectionAttribute(connect, "Protocol").empty() &&
        GetConnectionAttribute(connect, "A1").empty()) {
        // Recurses once: "DSN=p" becomes "DSN=p;Protocol=7.4-1", and the second pass finds
        // Protocol set. That pass also fills in the settings below for the new handle; dbc is
        // freed by now, hence the return.
        Disconnect();
        Connect(SetConnectionAttribute(connect, "Protocol", "7.4-1"));
        return;
    }
    nativeEncoding_ = kind_ == Kind::Sqlite ? TextEncoding::Utf8 : TextEncoding::Bytes;
    // When the query fails, ShowSetting answers empty and the texts stay bytes.
    if (kind_ == Kind::PostgreSql && EqualsNoCase(ShowSetting(dbc, "SHOW client_encoding"), "UTF8"))
        nativeEncoding_ = TextEncoding::Utf8;
    // Names fold only where unquoted ones fold and quoted ones keep their case.
    SQLUSMALLINT unquoted = 0, quoted = 0;
    // Reset first, as a new connection may lead to another data source.
    fold_ = Fold::None;
    if (SQL_SUCCEEDED(Odbc().GetInfo(dbc, SQL_IDENTIFIER_CASE, &unquoted, sizeof unquoted, nullptr)) &&
        SQL_SUCCEEDED(Odbc().GetInfo(dbc, SQL_QUOTED_IDENTIFIER_CASE, &quoted, sizeof quoted, nullptr)) &&
        quoted == SQL_IC_SENSITIVE)
        fold_ = unquoted == SQL_IC_LOWER ? Fold::Lower : unquoted == SQL_IC_UPPER ? Fold::Upper : Fold::None;
}

void OdbcDatabase::Disconnect()
{
    if (impl_->dbc == SQL_NULL_HDBC)
        return;
    // A connection has to be disconnected before its handle can be freed. lost_ is left as it is,
    // because EnsureConnected calls this while it is still set.
    Odbc().Disconnect(impl_->dbc);
    Odbc().FreeHandle(SQL_HANDLE_DBC, impl_->dbc);
    impl_->dbc = SQL_NULL_HDBC;
}

void OdbcDatabase::Open(std::string_view connect, TextEncoding encoding)
{
    // Virtual, so a derived class can free its statements before their connection goes.
    Close();
    const std::string text = StripOdbcPrefix(connect);
    // Connects before anything is stored: when this throws, the object is closed and connect_ and
    // shownName_ keep their former values.
    Connect(text);
    connect_ = text;
    shownName_ = MaskConnectionString(text);
    encoding_ = encoding;
    inTransaction_ = false;
    lost_ = false;
    transactionAborted_ = false;
}

bool OdbcDatabase::TryOpen(std::string_view connect, std::string* error, TextEncoding encoding)
{
    // On success *error is not touched. Exceptions other than OdbcError pass through.
    try {
        Open(connect, encoding);
        return true;
    } catch (const OdbcError& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

void OdbcDatabase::Close()
{
    // ODBC refuses to disconnect while a transaction is open. On a lost connection there is
    // nothing left to roll back.
    if (impl_->dbc != SQL_NULL_HDBC && inTransaction_ && !lost_) {
        Odbc().EndTran(SQL_HANDLE_DBC, impl_->dbc, SQL_ROLLBACK);
        SetAutoCommit(true);
    }
    // lost_ has to be cleared too, or IsOpen would still answer true after Close.
    inTransaction_ = false;
    lost_ = false;
    transactionAborted_ = false;
    restartRead_ = false;
    Disconnect();
}

bool OdbcDatabase::IsOpen() const
{
    // A lost connection counts as open: the next statement connects again.
    return impl_->dbc != SQL_NULL_HDBC || lost_;
}

void* OdbcDatabase::Handle() const
{
    return impl_->dbc;
}

void OdbcDatabase::SetAutoCommit(bool on)
{
    Odbc().SetConnectAttr(impl_->dbc, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
}

void OdbcDatabase::EnsureConnected()
{
    // Comes before reconnecting: otherwise the rest of a lost write transaction would run in the
    // new connection without its first part.
    if (transactionAborted_)
        throw OdbcError(lost_ ? "The connection to the data source " + shownName_ +
                                    " was lost with a transaction open; the transaction must be rolled back."
                              : "A statement failed in the open transaction, which the data source " + shownName_ +
                                    " has aborted; the transaction must be rolled back.");
    // The rollback that ThrowFailure put off. Manual commit stays on, so the next statement begins
    // a new transaction. After a lost connection there is none to roll back.
    if (restartRead_) {
        restartRead_ = false;
        if (impl_->dbc != SQL_NULL_HDBC && inTransaction_ && !lost_)
            Odbc().EndTran(SQL_HANDLE_DBC, impl_->dbc, SQL_ROLLBACK);
    }
    if (!lost_)
        return;
    Disconnect();
    // If this fails, lost_ stays true: IsOpen still holds and the next statement tries again.
    try {
        Connect(connect_);
    } catch (const OdbcError& e) {
        throw OdbcError("The data source " + shownName_ + " cannot be reached.\n" + e.what(), e.SqlState(),
                        e.NativeError());
    }
    lost_ = false;
    // A read transaction goes on in the new connection.
    if (inTransaction_)
        SetAutoCommit(false);
}

void OdbcDatabase::ThrowFailure(short handleType, void* handle, const std::string& what)
{
    // Throws and catches at once to get at the SQLSTATE. The diagnostics are thereby read before
    // IsConnectionFailure makes another call on the connection, which would replace them.
    try {
        ThrowOdbcError(handleType, handle, what);
    } catch (const OdbcError& e) {
        if (impl_->dbc != SQL_NULL_HDBC && IsConnectionFailure(impl_->dbc, e.SqlState())) {
            // Just noted here, not disconnected: the caller may still hold a statement of this
            // connection and frees it after the throw, as ExecuteSql does.
            lost_ = true;
            if (inTransaction_ && transactionKind_ == TransactionKind::Write)
                transactionAborted_ = true;
            throw OdbcError("The connection to the data source " + shownName_ + " was lost.\n" + e.what(), e.SqlState(),
                            e.NativeError());
        }
        // The failure aborted the transaction (the server refuses the rest
        // of it, or the driver has rolled it back already): a read
        // transaction starts afresh with the next statement (manual commit
        // stays on); a write transaction must be rolled back first.
        if (inTransaction_ && kind_ == Kind::PostgreSql) {
            if (transactionKind_ == TransactionKind::Read)
                restartRead_ = true;  // before the next statement, once the failed one is freed
            else
                transactionAborted_ = true;
        }
        throw;
    }
}

std::string OdbcDatabase::GetDbmsName() const
{
    if (impl_->dbc == SQL_NULL_HDBC)
        throw OdbcError("The database is not open.");
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(Odbc().GetInfo(impl_->dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
        ThrowOdbcError(SQL_HANDLE_DBC, impl_->dbc, "SQLGetInfo failed");
    return reinterpret_cast<const char*>(name);
}

std::size_t OdbcDatabase::GetMaxParameters() const
{
    switch (kind_) {
    case Kind::Sqlite:
        return 999;  // SQLITE_MAX_VARIABLE_NUMBER of older builds
    // libpq refuses a parameter description of more than 30000 bytes (4 a
    // marker) where the server takes 65535 markers.
    case Kind::PostgreSql: return 7000;
    case Kind::Other: break;
    }
    return 255;  // what every driver takes (Access, SQL Server: more)
}

std::string OdbcDatabase::QuoteIdentifier(std::string_view name) const
{
    if (name.empty())
        throw OdbcError("Empty table or column name.");
    // Names cannot be bound like values, so they are checked instead. As no quote character
    // passes, none has to be doubled below. The cast matters: isalnum is undefined for negative
    // char values.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            throw OdbcError("Invalid table or column name \"" + std::string(name) + "\".");
    std::string out;
    out.reserve(name.size() + 2);
    out += quote_;
    // With Fold::Upper and '"' as the quote, tbl_1 becomes "TBL_1" with its quotes.
    for (char c : name)
        out += fold_ == Fold::Lower   ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
               : fold_ == Fold::Upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                      : c;
    out += quote_ == '[' ? ']' : quote_;
    return out;
}

void OdbcDatabase::ExecuteSql(std::string_view sql)
{
    if (!IsOpen())
        throw OdbcError("The database is not open.");
    // Must come before the statement is allocated, since it may replace the connection handle.
    EnsureConnected();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(Odbc().AllocHandle(SQL_HANDLE_STMT, impl_->dbc, &stmt)))
        ThrowFailure(SQL_HANDLE_DBC, impl_->dbc, "ODBC statement handle could not be created");
    std::string text(sql);
    const SQLRETURN rc =
        Odbc().ExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    // SQL_NO_DATA is no failure: an UPDATE or DELETE that matches no row returns it.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        // The statement is freed after its diagnostics are read and before the next
        // EnsureConnected, which may roll back or disconnect.
        try {
            ThrowFailure(SQL_HANDLE_STMT, stmt, "The statement failed.");
        } catch (...) {
            Odbc().FreeHandle(SQL_HANDLE_STMT, stmt);
            throw;
        }
    }
    Odbc().FreeHandle(SQL_HANDLE_STMT, stmt);
}

void OdbcDatabase::BeginTrans(TransactionKind kind)
{
    if (!IsOpen())
        throw OdbcError("The database is not open.");
    if (inTransaction_)
        throw OdbcError("A transaction is already open.");
    EnsureConnected();
    // Not through SetAutoCommit, which drops the result: a failure has to reach the caller here.
    if (!SQL_SUCCEEDED(Odbc().SetConnectAttr(impl_->dbc, SQL_ATTR_AUTOCOMMIT,
                                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        ThrowFailure(SQL_HANDLE_DBC, impl_->dbc, "The transaction could not be started.");
    // Set after the switch succeeded, so a failed start leaves no transaction to end. ODBC has no
    // begin call; the next statement starts the transaction.
    inTransaction_ = true;
    transactionKind_ = kind;
}

void OdbcDatabase::EndTrans(bool commit)
{
    if (!IsOpen() || !inTransaction_)
        throw OdbcError("No transaction is open.");
    // The transaction ends here either way, so no restart is pending any more.
    restartRead_ = false;
    if (lost_ || transactionAborted_) {
        // Gone with the connection (the next statement connects again), or
        // aborted by a failed statement.
        if (!lost_) {
            Odbc().EndTran(SQL_HANDLE_DBC, impl_->dbc, SQL_ROLLBACK);
            SetAutoCommit(true);
        }
        // Cleared before the throw, so after a failed commit no Rollback is needed. lost_ stays
        // set for the next EnsureConnected.
        inTransaction_ = false;
        transactionAborted_ = false;
        if (commit)
            throw OdbcError("The transaction on the data source " + shownName_ +
                            (lost_ ? " was lost with the connection" : " was aborted by a failed statement") +
                            ": it was not committed.");
        return;
    }
    const SQLRETURN rc = Odbc().EndTran(SQL_HANDLE_DBC, impl_->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    // Cleared before ThrowFailure runs, which would otherwise mark the ended transaction as
    // aborted or due for a restart.
    inTransaction_ = false;
    // Holds the error until auto-commit is back on; thrown at once, it would leave the connection
    // in manual commit.
    std::exception_ptr failure;
    if (!SQL_SUCCEEDED(rc)) {
        // Read the diagnostics before the attribute call replaces them.
        try {
            ThrowFailure(SQL_HANDLE_DBC, impl_->dbc,
                         commit ? "The transaction could not be committed."
                                : "The transaction could not be rolled back.");
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // After a loss there is nothing to switch back, as the next connection starts in auto-commit.
    if (!lost_)
        SetAutoCommit(true);
    else
        transactionAborted_ = false;
    if (failure)
        std::rethrow_exception(failure);
}

void OdbcDatabase::CommitTrans()
{
    EndTrans(true);
}
void OdbcDatabase::Rollback()
{
    EndTrans(false);
}

}  // namespace krv
