#include "platform/OdbcDatabase.h"

#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <exception>
#include <vector>

#include "platform/Text.h"

namespace krv {

OdbcError::OdbcError(const std::string& message, std::string sqlState, int nativeError)
    : std::runtime_error(message), sqlState_(std::move(sqlState)), nativeError_(nativeError)
{}

void ThrowOdbcError(short handleType, void* handle, const std::string& what)
{
    std::string text = what;
    std::string firstState;
    int firstNative = 0;
    if (handle) {
        for (SQLSMALLINT rec = 1; rec <= 8; ++rec) {
            SQLCHAR state[6] = {};
            SQLINTEGER native = 0;
            SQLCHAR message[1024] = {};
            SQLSMALLINT length = 0;
            const SQLRETURN rc = SQLGetDiagRec(handleType, static_cast<SQLHANDLE>(handle), rec, state, &native, message,
                                               sizeof message, &length);
            if (!SQL_SUCCEEDED(rc))
                break;
            const std::string s(reinterpret_cast<const char*>(state));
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
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            return static_cast<SQLHENV>(SQL_NULL_HENV);
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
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

std::vector<Attribute> ParseConnect(std::string_view s)
{
    std::vector<Attribute> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t eq = s.find('=', i);
        std::size_t semi = s.find(';', i);
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            // A piece without '=': keep it as a key without value.
            std::size_t end = semi == std::string_view::npos ? s.size() : semi;
            std::string key = Trim(s.substr(i, end - i));
            if (!key.empty())
                out.push_back({key, {}});
            i = end + 1;
            continue;
        }
        Attribute a;
        a.key = Trim(s.substr(i, eq - i));
        std::size_t v = eq + 1;
        if (v < s.size() && s[v] == '{') {
            std::size_t close = s.find('}', v + 1);
            if (close == std::string_view::npos)
                close = s.size();
            a.value = std::string(s.substr(v + 1, close - v - 1));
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

std::string JoinConnect(const std::vector<Attribute>& attrs)
{
    std::string out;
    for (const Attribute& a : attrs) {
        if (!out.empty())
            out += ';';
        out += a.key;
        out += '=';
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
    for (const Attribute& a : ParseConnect(StripOdbcPrefix(connect)))
        if (EqualsNoCase(a.key, key))
            return a.value;
    return {};
}

std::string SetConnectionAttribute(std::string_view connect, std::string_view key, std::string_view value)
{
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
    SQLHDBC dbc = SQL_NULL_HDBC;
};

OdbcDatabase::OdbcDatabase() : impl_(std::make_unique<Impl>()) {}

OdbcDatabase::~OdbcDatabase()
{
    try {
        OdbcDatabase::Close();
    } catch (...) {
    }
}

void OdbcDatabase::Open(std::string_view connect, TextEncoding encoding)
{
    Close();
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHENV env = Environment();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        ThrowOdbcError(SQL_HANDLE_ENV, env, "ODBC connection handle could not be created");
    std::string text = StripOdbcPrefix(connect);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc =
        SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLSMALLINT>(text.size()),
                         out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        try {
            ThrowOdbcError(SQL_HANDLE_DBC, dbc, "The ODBC data source could not be opened.");
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            throw;
        }
    }
    impl_->dbc = dbc;
    encoding_ = encoding;
    inTransaction_ = false;
    SQLCHAR q[8] = {};
    SQLSMALLINT qLength = 0;
    quote_ = '"';
    if (SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_IDENTIFIER_QUOTE_CHAR, q, sizeof q, &qLength)) && qLength == 1 && q[0] != ' ')
        quote_ = static_cast<char>(q[0]);
}

bool OdbcDatabase::TryOpen(std::string_view connect, std::string* error, TextEncoding encoding)
{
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
    if (impl_->dbc == SQL_NULL_HDBC)
        return;
    if (inTransaction_) {
        SQLEndTran(SQL_HANDLE_DBC, impl_->dbc, SQL_ROLLBACK);
        SQLSetConnectAttr(impl_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        inTransaction_ = false;
    }
    SQLDisconnect(impl_->dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, impl_->dbc);
    impl_->dbc = SQL_NULL_HDBC;
}

bool OdbcDatabase::IsOpen() const
{
    return impl_->dbc != SQL_NULL_HDBC;
}

void* OdbcDatabase::Handle() const
{
    return impl_->dbc;
}

std::string OdbcDatabase::GetDbmsName() const
{
    if (!IsOpen())
        throw OdbcError("The database is not open.");
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(impl_->dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
        ThrowOdbcError(SQL_HANDLE_DBC, impl_->dbc, "SQLGetInfo failed");
    return reinterpret_cast<const char*>(name);
}

std::string OdbcDatabase::QuoteIdentifier(std::string_view name) const
{
    if (name.empty())
        throw OdbcError("Empty table or column name.");
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            throw OdbcError("Invalid table or column name \"" + std::string(name) + "\".");
    std::string out;
    out.reserve(name.size() + 2);
    out += quote_;
    out += name;
    out += quote_ == '[' ? ']' : quote_;
    return out;
}

void OdbcDatabase::ExecuteSql(std::string_view sql)
{
    if (!IsOpen())
        throw OdbcError("The database is not open.");
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, impl_->dbc, &stmt)))
        ThrowOdbcError(SQL_HANDLE_DBC, impl_->dbc, "ODBC statement handle could not be created");
    std::string text(sql);
    const SQLRETURN rc =
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        try {
            ThrowOdbcError(SQL_HANDLE_STMT, stmt, "The statement failed.");
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw;
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

void OdbcDatabase::BeginTrans()
{
    if (!IsOpen())
        throw OdbcError("The database is not open.");
    if (inTransaction_)
        throw OdbcError("A transaction is already open.");
    if (!SQL_SUCCEEDED(
            SQLSetConnectAttr(impl_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        ThrowOdbcError(SQL_HANDLE_DBC, impl_->dbc, "The transaction could not be started.");
    inTransaction_ = true;
}

void OdbcDatabase::EndTrans(bool commit)
{
    if (!IsOpen() || !inTransaction_)
        throw OdbcError("No transaction is open.");
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, impl_->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    inTransaction_ = false;
    std::exception_ptr failure;
    if (!SQL_SUCCEEDED(rc)) {
        // Read the diagnostics before the attribute call replaces them.
        try {
            ThrowOdbcError(SQL_HANDLE_DBC, impl_->dbc,
                           commit ? "The transaction could not be committed."
                                  : "The transaction could not be rolled back.");
        } catch (...) {
            failure = std::current_exception();
        }
    }
    SQLSetConnectAttr(impl_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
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
