#include "platform/OdbcRecordset.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/OdbcLibrary.h"
#include "platform/Text.h"

namespace krv {

static_assert(sizeof(SQLLEN) == sizeof(long), "indicator storage must match SQLLEN");

namespace {

SQLHSTMT H(void* p)
{
    return static_cast<SQLHSTMT>(p);
}

}  // namespace

namespace {

// A text from the database as the module's bytes; the common all-ASCII text
// is its bytes already.
std::string FromUtf8(std::string_view text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    return Utf8ToCp1252(text);
}

}  // namespace

OdbcRecordset::OdbcRecordset(OdbcDatabase& db) : db_(db) {}

OdbcRecordset::~OdbcRecordset()
{
    Free();
}

bool OdbcRecordset::IsStale() const
{
    // Disconnecting freed the statements of that connection.
    return !db_.IsOpen() || db_.Handle() == nullptr || connectionNumber_ != db_.GetConnectionNumber();
}

void OdbcRecordset::Free()
{
    if (stmt_) {
        if (!IsStale())
            Odbc().FreeHandle(SQL_HANDLE_STMT, H(stmt_));
        stmt_ = nullptr;
    }
    params_.clear();
    bound_.clear();
    boundTypes_.clear();
    blobLiterals_ = false;
    readUnbound_.clear();
    columnNames_.clear();
    columnCount_ = -1;
    open_ = false;
    eof_ = true;
    onRow_ = false;
}

void OdbcRecordset::Prepare(std::string_view sql)
{
    Free();
    if (!db_.IsOpen())
        throw OdbcError("The database is not open.");
    db_.EnsureConnected();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLHDBC dbc = static_cast<SQLHDBC>(db_.Handle());
    if (!SQL_SUCCEEDED(Odbc().AllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        db_.ThrowFailure(SQL_HANDLE_DBC, dbc, "ODBC statement handle could not be created");
    stmt_ = stmt;
    connectionNumber_ = db_.GetConnectionNumber();
    sql_ = std::string(sql);
    if (!SQL_SUCCEEDED(
            Odbc().Prepare(stmt, reinterpret_cast<SQLCHAR*>(sql_.data()), static_cast<SQLINTEGER>(sql_.size())))) {
        try {
            db_.ThrowFailure(SQL_HANDLE_STMT, stmt, "The statement could not be prepared: " + sql_);
        } catch (...) {
            Free();
            throw;
        }
    }
    SQLSMALLINT n = 0;
    if (!SQL_SUCCEEDED(Odbc().NumParams(stmt, &n))) {
        // Some drivers cannot count; count the markers outside quotes.
        n = 0;
        char quote = 0;
        for (char c : sql_) {
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"' || c == '`') {
                quote = c;
            } else if (c == '[') {
                quote = ']';
            } else if (c == '?') {
                ++n;
            }
        }
    }
    params_.assign(static_cast<std::size_t>(std::max<SQLSMALLINT>(n, 0)), Param{});
    // The SQLite driver keeps every value of a row as text, a blob as the
    // literal X'..', and turns that back into bytes for a binary buffer one
    // digit at a time (a search in a string of digits per character). Its
    // text is read instead and decoded here, with the same result: a value
    // that is no such literal is its bytes as they stand.
    blobLiterals_ = db_.IsSqlite();
}

OdbcRecordset::Param& OdbcRecordset::ParamAt(int param)
{
    if (!stmt_)
        throw OdbcError("No statement is prepared.");
    if (param < 1 || static_cast<std::size_t>(param) > params_.size())
        throw OdbcError("Parameter " + std::to_string(param) + " outside 1.." + std::to_string(params_.size()) +
                        " of: " + sql_);
    return params_[static_cast<std::size_t>(param - 1)];
}

OdbcRecordset::Param& OdbcRecordset::NewParam(int param, ParamType type)
{
    Param& p = ParamAt(param);
    p = Param{};
    p.set = true;
    p.type = type;
    return p;
}

bool OdbcRecordset::GetChunk(int column, short cType, void* buffer, std::size_t size, long& indicator, bool& last)
{
    SQLLEN got = 0;
    const SQLRETURN rc = Odbc().GetData(H(stmt_), static_cast<SQLUSMALLINT>(column), static_cast<SQLSMALLINT>(cType),
                                        buffer, static_cast<SQLLEN>(size), &got);
    if (rc == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(rc))
        db_.ThrowFailure(SQL_HANDLE_STMT, stmt_, "Column " + std::to_string(column) + " could not be read: " + sql_);
    indicator = static_cast<long>(got);
    last = rc == SQL_SUCCESS;
    return true;
}

void OdbcRecordset::SetText(int param, std::string_view value)
{
    Param& p = NewParam(param, ParamType::Text);
    p.text = db_.GetTextEncoding() == TextEncoding::Utf8 ? Cp1252ToUtf8(value) : std::string(value);
}

void OdbcRecordset::SetLong(int param, int32_t value)
{
    Param& p = NewParam(param, ParamType::Long);
    p.number = value;
}

void OdbcRecordset::SetDouble(int param, double value)
{
    Param& p = NewParam(param, ParamType::Double);
    p.real = value;
}

void OdbcRecordset::SetBool(int param, bool value)
{
    Param& p = NewParam(param, ParamType::Bool);
    p.number = value ? kYes : kNo;
}

void OdbcRecordset::SetBinary(int param, std::span<const std::uint8_t> value)
{
    Param& p = NewParam(param, ParamType::Binary);
    p.bytes.assign(value.begin(), value.end());
}

void OdbcRecordset::SetNull(int param, ParamType type)
{
    Param& p = NewParam(param, type);
    p.null = true;
}

void OdbcRecordset::BindColumns(std::span<const ParamType> types)
{
    if (!stmt_)
        throw OdbcError("No statement is prepared.");
    SQLHSTMT stmt = H(stmt_);
    Odbc().FreeStmt(stmt, SQL_UNBIND);
    bound_.clear();
    boundTypes_.assign(types.begin(), types.end());
    // Blobs read as literals come with SQLGetData: a text buffer for the
    // longest blob would be filled up with zeros on every fetch. The columns
    // from the first binary one on are read that way (after the bound ones).
    if (blobLiterals_)
        types = types.first(
            static_cast<std::size_t>(std::find(types.begin(), types.end(), ParamType::Binary) - types.begin()));
    // The buffers must not move once bound.
    bound_.resize(types.size());
    const std::size_t textBytes =
        (db_.GetTextEncoding() == TextEncoding::Utf8 ? kMaxTextLength * 4 : kMaxTextLength) + 1;
    for (std::size_t i = 0; i < types.size(); ++i) {
        BoundColumn& b = bound_[i];
        b.type = types[i];
        SQLSMALLINT cType = SQL_C_CHAR;
        switch (b.type) {
        case ParamType::Text: b.buffer.resize(textBytes); break;
        case ParamType::Long:
        case ParamType::Bool:
            cType = SQL_C_SBIGINT;
            b.buffer.resize(sizeof(SQLBIGINT));
            break;
        case ParamType::Double:
            if (blobLiterals_) {
                // The SQLite driver keeps the number as its text and would
                // parse it with strtod on every fetch; the text is taken
                // instead and parsed here (see GetDouble).
                b.numberAsText = true;
                b.buffer.resize(kNumberTextBytes);
                break;
            }
            cType = SQL_C_DOUBLE;
            b.buffer.resize(sizeof(double));
            break;
        case ParamType::Binary:
            cType = SQL_C_BINARY;
            b.buffer.resize(kMaxBinaryLength);
            break;
        }
        const SQLRETURN rc =
            Odbc().BindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), cType, b.buffer.data(),
                           static_cast<SQLLEN>(b.buffer.size()), reinterpret_cast<SQLLEN*>(&b.indicator));
        if (!SQL_SUCCEEDED(rc)) {
            Odbc().FreeStmt(stmt, SQL_UNBIND);
            bound_.clear();
            db_.ThrowFailure(SQL_HANDLE_STMT, stmt, "Column " + std::to_string(i + 1) + " could not be bound: " + sql_);
        }
    }
}

const OdbcRecordset::BoundColumn* OdbcRecordset::Bound(int column, ParamType wanted) const
{
    if (bound_.empty() || static_cast<std::size_t>(column) > bound_.size())
        return nullptr;
    const BoundColumn& b = bound_[static_cast<std::size_t>(column - 1)];
    const bool integer = [](ParamType t) { return t == ParamType::Long || t == ParamType::Bool; }(b.type);
    const bool wantedInteger = wanted == ParamType::Long || wanted == ParamType::Bool;
    if (b.type != wanted && !(integer && wantedInteger))
        throw OdbcError("Column " + std::to_string(column) + " is bound as another type: " + sql_);
    return &b;
}

void OdbcRecordset::PrepareAgain()
{
    // The same statement on the new connection, with the values and column
    // types it had.
    std::vector<Param> params = std::move(params_);
    std::vector<ParamType> types = std::move(boundTypes_);
    stmt_ = nullptr;  // freed with the old connection
    const std::string sql = sql_;
    Prepare(sql);
    if (params.size() == params_.size())
        params_ = std::move(params);
    if (!types.empty())
        BindColumns(types);
}

void OdbcRecordset::Execute()
{
    if (!stmt_)
        throw OdbcError("No statement is prepared.");
    Close();
    db_.EnsureConnected();
    if (IsStale())
        PrepareAgain();
    SQLHSTMT stmt = H(stmt_);
    Odbc().FreeStmt(stmt, SQL_RESET_PARAMS);
    for (std::size_t i = 0; i < params_.size(); ++i) {
        Param& p = params_[i];
        if (!p.set)
            throw OdbcError("Parameter " + std::to_string(i + 1) + " has no value: " + sql_);
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN size = 0;
        SQLPOINTER data = nullptr;
        SQLLEN bufferLength = 0;
        switch (p.type) {
        case ParamType::Text:
            size = std::max<SQLULEN>(1, p.text.size());
            data = p.text.data();
            bufferLength = static_cast<SQLLEN>(p.text.size());
            p.indicator = static_cast<long>(p.text.size());
            break;
        case ParamType::Long:
        case ParamType::Bool:
            cType = SQL_C_SLONG;
            sqlType = SQL_INTEGER;
            size = 10;
            data = &p.number;
            p.indicator = 0;
            break;
        case ParamType::Double:
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            size = 15;
            data = &p.real;
            p.indicator = 0;
            break;
        case ParamType::Binary:
            cType = SQL_C_BINARY;
            sqlType = p.bytes.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
            size = std::max<SQLULEN>(1, p.bytes.size());
            // An empty value still needs a buffer: PostgreSQL's driver takes a
            // null one for a NULL value that was not asked for.
            data = p.bytes.empty() ? static_cast<SQLPOINTER>(&p.number) : p.bytes.data();
            bufferLength = static_cast<SQLLEN>(p.bytes.size());
            p.indicator = static_cast<long>(p.bytes.size());
            break;
        }
        if (p.null) {
            p.indicator = SQL_NULL_DATA;
            if (size == 0)
                size = 1;
        }
        const SQLRETURN rc =
            Odbc().BindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType, sqlType, size, 0, data,
                                 bufferLength, reinterpret_cast<SQLLEN*>(&p.indicator));
        if (!SQL_SUCCEEDED(rc))
            db_.ThrowFailure(SQL_HANDLE_STMT, stmt,
                             "Parameter " + std::to_string(i + 1) + " could not be bound: " + sql_);
    }
    const SQLRETURN rc = Odbc().Execute(stmt);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        db_.ThrowFailure(SQL_HANDLE_STMT, stmt, "The statement failed: " + sql_);
    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(Odbc().NumResultCols(stmt, &columns)))
        db_.ThrowFailure(SQL_HANDLE_STMT, stmt, "The result columns could not be read: " + sql_);
    columnCount_ = columns;
    columnNames_.clear();
    open_ = columns > 0;
    eof_ = !open_;
    onRow_ = false;
}

bool OdbcRecordset::Fetch()
{
    if (!open_ || eof_)
        return false;
    const SQLRETURN rc = Odbc().Fetch(H(stmt_));
    if (rc == SQL_NO_DATA) {
        eof_ = true;
        onRow_ = false;
        return false;
    }
    if (!SQL_SUCCEEDED(rc)) {
        eof_ = true;
        onRow_ = false;
        db_.ThrowFailure(SQL_HANDLE_STMT, stmt_, "The next row could not be read: " + sql_);
    }
    onRow_ = true;
    if (anyUnboundRead_) {
        std::fill(readUnbound_.begin(), readUnbound_.end(), false);
        anyUnboundRead_ = false;
    }
    return true;
}

void OdbcRecordset::Close()
{
    if (stmt_ && open_ && !IsStale())
        Odbc().FreeStmt(H(stmt_), SQL_CLOSE);
    open_ = false;
    eof_ = true;
    onRow_ = false;
}

long long OdbcRecordset::GetRowsAffected() const
{
    if (!stmt_)
        throw OdbcError("No statement is prepared.");
    SQLLEN n = 0;
    if (!SQL_SUCCEEDED(Odbc().RowCount(H(stmt_), &n)))
        db_.ThrowFailure(SQL_HANDLE_STMT, stmt_, "The row count could not be read.");
    return n;
}

int OdbcRecordset::GetColumnCount() const
{
    if (columnCount_ < 0) {
        if (!stmt_)
            throw OdbcError("No statement is prepared.");
        SQLSMALLINT columns = 0;
        if (!SQL_SUCCEEDED(Odbc().NumResultCols(H(stmt_), &columns)))
            db_.ThrowFailure(SQL_HANDLE_STMT, stmt_, "The result columns could not be read: " + sql_);
        columnCount_ = columns;
    }
    return columnCount_;
}

std::string OdbcRecordset::GetColumnName(int column) const
{
    const int n = GetColumnCount();
    if (column < 1 || column > n)
        throw OdbcError("Column " + std::to_string(column) + " outside 1.." + std::to_string(n) + " of: " + sql_);
    if (columnNames_.empty()) {
        columnNames_.resize(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            SQLCHAR name[256] = {};
            SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(Odbc().DescribeCol(H(stmt_), static_cast<SQLUSMALLINT>(i), name, sizeof name, &length,
                                                  &type, &size, &digits, &nullable)))
                db_.ThrowFailure(SQL_HANDLE_STMT, stmt_, "The column could not be described: " + sql_);
            columnNames_[static_cast<std::size_t>(i - 1)] = reinterpret_cast<const char*>(name);
        }
    }
    return columnNames_[static_cast<std::size_t>(column - 1)];
}

int OdbcRecordset::FindColumn(std::string_view name) const
{
    const int n = GetColumnCount();
    for (int i = 1; i <= n; ++i)
        if (EqualsNoCase(GetColumnName(i), name))
            return i;
    return -1;
}

void OdbcRecordset::CheckRow(int column) const
{
    if (!onRow_)
        throw OdbcError("No current row: " + sql_);
    if (column < 1 || column > columnCount_)
        throw OdbcError("Column " + std::to_string(column) + " outside 1.." + std::to_string(columnCount_) +
                        " of: " + sql_);
}

void OdbcRecordset::MarkUnboundRead(int column)
{
    // SQLGetData hands out the rest of a value that was read before, which
    // is nothing or a part: a second read would pass for an empty value.
    if (readUnbound_.size() < static_cast<std::size_t>(columnCount_))
        readUnbound_.resize(static_cast<std::size_t>(columnCount_), false);
    auto flag = readUnbound_.begin() + (column - 1);
    if (*flag)
        throw OdbcError("Column " + std::to_string(column) + " was read already in this row: " + sql_);
    *flag = true;
    anyUnboundRead_ = true;
}

std::optional<std::string> OdbcRecordset::GetText(int column, std::size_t maxLength)
{
    CheckRow(column);
    const bool utf8 = db_.GetTextEncoding() == TextEncoding::Utf8;
    if (const BoundColumn* b = Bound(column, ParamType::Text)) {
        if (b->indicator == SQL_NULL_DATA)
            return std::nullopt;
        // A longer value was cut to the buffer (zero-terminated).
        std::size_t got = b->buffer.size() - 1;
        if (b->indicator != SQL_NO_TOTAL && b->indicator < static_cast<long>(got))
            got = static_cast<std::size_t>(b->indicator);
        const std::string_view value(b->buffer.data(), got);
        std::string out = utf8 ? FromUtf8(value) : std::string(value);
        if (out.size() > maxLength)
            out.resize(maxLength);
        return out;
    }
    MarkUnboundRead(column);
    // Enough bytes for maxLength characters; the rest of a longer value is
    // never read.
    const std::size_t wanted = utf8 ? maxLength * 4 : maxLength;
    std::string out;
    char buffer[1024];
    for (;;) {
        long indicator = 0;
        bool last = false;
        if (!GetChunk(column, SQL_C_CHAR, buffer, sizeof buffer, indicator, last))
            break;
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        std::size_t got;
        if (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer))
            got = sizeof buffer - 1;  // a full chunk, zero-terminated
        else
            got = static_cast<std::size_t>(indicator);
        out.append(buffer, got);
        if (last || out.size() >= wanted)
            break;
    }
    if (utf8)
        out = FromUtf8(out);
    if (out.size() > maxLength)
        out.resize(maxLength);
    return out;
}

std::optional<long long> OdbcRecordset::GetInteger(int column)
{
    CheckRow(column);
    if (const BoundColumn* b = Bound(column, ParamType::Long)) {
        if (b->indicator == SQL_NULL_DATA)
            return std::nullopt;
        SQLBIGINT value = 0;
        std::memcpy(&value, b->buffer.data(), sizeof value);
        return static_cast<long long>(value);
    }
    MarkUnboundRead(column);
    SQLBIGINT value = 0;
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        Odbc().GetData(H(stmt_), static_cast<SQLUSMALLINT>(column), SQL_C_SBIGINT, &value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(rc))
        db_.ThrowFailure(SQL_HANDLE_STMT, stmt_, "Column " + std::to_string(column) + " could not be read: " + sql_);
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return static_cast<long long>(value);
}

std::optional<int32_t> OdbcRecordset::GetLong(int column)
{
    const std::optional<long long> v = GetInteger(column);
    if (!v)
        return std::nullopt;
    if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        throw OdbcError("Column " + std::to_string(column) + ": value " + std::to_string(*v) +
                        " outside the 32-bit range: " + sql_);
    return static_cast<int32_t>(*v);
}

std::optional<bool> OdbcRecordset::GetBool(int column)
{
    const std::optional<long long> v = GetInteger(column);
    if (!v)
        return std::nullopt;
    return *v != 0;
}

std::optional<double> OdbcRecordset::GetDouble(int column)
{
    CheckRow(column);
    if (const BoundColumn* b = Bound(column, ParamType::Double)) {
        if (b->indicator == SQL_NULL_DATA)
            return std::nullopt;
        if (b->numberAsText)
            return ParseNumberText(b->buffer.data());
        double value = 0.0;
        std::memcpy(&value, b->buffer.data(), sizeof value);
        return value;
    }
    MarkUnboundRead(column);
    double value = 0.0;
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        Odbc().GetData(H(stmt_), static_cast<SQLUSMALLINT>(column), SQL_C_DOUBLE, &value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(rc))
        db_.ThrowFailure(SQL_HANDLE_STMT, stmt_, "Column " + std::to_string(column) + " could not be read: " + sql_);
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return value;
}

namespace {

// The byte that two hex digits give, by the two characters (the first in the
// low byte of the index); -1 where either is no hex digit.
const std::array<std::int16_t, 65536>& HexPairs()
{
    static const auto table = [] {
        auto digit = [](int c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        std::array<std::int16_t, 65536> t{};
        for (int i = 0; i < 65536; ++i) {
            const int hi = digit(i & 0xFF);
            const int lo = digit(i >> 8);
            t[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(hi < 0 || lo < 0 ? -1 : hi << 4 | lo);
        }
        return t;
    }();
    return table;
}

// The bytes of a literal X'..' (an even number of hex digits) into out;
// false when the text is no such literal.
bool DecodeBlobLiteral(std::string_view text, std::vector<std::uint8_t>& out)
{
    if (text.size() < 3 || (text[0] != 'X' && text[0] != 'x') || text[1] != '\'' || text.back() != '\'')
        return false;
    const std::string_view digits = text.substr(2, text.size() - 3);
    if (digits.size() % 2 != 0)
        return false;
    out.resize(digits.size() / 2);
    // A pair that is no byte makes `bad` negative; checked once at the end.
    const auto& pairs = HexPairs();
    int bad = 0;
    const auto* d = reinterpret_cast<const unsigned char*>(digits.data());
    for (std::uint8_t& byte : out) {
        const int v = pairs[static_cast<std::size_t>(d[0] | d[1] << 8)];
        d += 2;
        bad |= v;
        byte = static_cast<std::uint8_t>(v);
    }
    return bad >= 0;
}

}  // namespace

std::optional<double> OdbcRecordset::ParseNumberText(const char* text)
{
    // A complete decimal number gives what strtod gives (both round
    // correctly), only faster; anything else goes to strtod as the driver's
    // own conversion does (leading blanks, a sign, hexadecimal, trailing
    // characters). A text without a number (or an empty one) reads as NULL.
    const char* end = text + std::strlen(text);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec == std::errc() && ptr == end && ptr != text)
        return value;
    char* stop = nullptr;
    value = std::strtod(text, &stop);
    if (stop == text)
        return std::nullopt;
    return value;
}

std::optional<std::vector<std::uint8_t>> OdbcRecordset::GetBlobLiteral(int column, std::size_t maxLength)
{
    // The longest text a value within the limit has: X', two digits a byte, '.
    const std::size_t longest = 2 * maxLength + 3;
    auto tooLong = [&](std::size_t textLength) {
        return OdbcError("Column " + std::to_string(column) + ": binary value of " +
                         std::to_string(textLength > 3 ? (textLength - 3) / 2 : textLength) +
                         " bytes exceeds the limit of " + std::to_string(maxLength) + " bytes: " + sql_);
    };
    // The driver writes straight into the kept buffer, which grows to the
    // longest value read so far.
    std::string& buffer = literal_;
    if (buffer.size() < 4096)
        buffer.resize(4096);
    std::size_t size = 0;
    for (;;) {
        const std::size_t room = buffer.size() - size;  // with the terminator
        long indicator = 0;
        bool last = false;
        if (!GetChunk(column, SQL_C_CHAR, buffer.data() + size, room, indicator, last))
            break;
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        // The indicator gives what is left of the text (or no total).
        if (indicator != SQL_NO_TOTAL && size + static_cast<std::size_t>(indicator) > longest)
            throw tooLong(size + static_cast<std::size_t>(indicator));
        std::size_t got;
        if (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(room))
            got = room - 1;  // a full chunk, zero-terminated
        else
            got = static_cast<std::size_t>(indicator);
        size += got;
        if (size > longest)
            throw tooLong(size);
        if (last)
            break;
        // Room for the rest, as far as the driver has told its length.
        const std::size_t rest = indicator == SQL_NO_TOTAL ? buffer.size() : static_cast<std::size_t>(indicator) - got;
        buffer.resize(size + rest + 1);
    }
    const std::string_view text(buffer.data(), size);
    std::vector<std::uint8_t> out;
    if (!DecodeBlobLiteral(text, out)) {
        if (text.size() > maxLength)
            throw OdbcError("Column " + std::to_string(column) + ": binary value of " + std::to_string(text.size()) +
                            " bytes exceeds the limit of " + std::to_string(maxLength) + " bytes: " + sql_);
        out.assign(text.begin(), text.end());
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> OdbcRecordset::GetBinary(int column, std::size_t maxLength)
{
    CheckRow(column);
    if (const BoundColumn* b = Bound(column, ParamType::Binary)) {
        if (b->indicator == SQL_NULL_DATA)
            return std::nullopt;
        // The indicator is the whole value's length; a value beyond the
        // buffer was cut and is refused like one beyond the limit.
        if (b->indicator == SQL_NO_TOTAL || b->indicator < 0 ||
            static_cast<std::size_t>(b->indicator) > std::min(maxLength, b->buffer.size()))
            throw OdbcError("Column " + std::to_string(column) + ": binary value of " +
                            (b->indicator >= 0 ? std::to_string(b->indicator) : std::string("unknown length")) +
                            " bytes exceeds the limit of " + std::to_string(std::min(maxLength, b->buffer.size())) +
                            " bytes: " + sql_);
        const auto* p = reinterpret_cast<const std::uint8_t*>(b->buffer.data());
        return std::vector<std::uint8_t>(p, p + b->indicator);
    }
    MarkUnboundRead(column);
    if (blobLiterals_)
        return GetBlobLiteral(column, maxLength);
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[4096];
    for (;;) {
        long indicator = 0;
        bool last = false;
        if (!GetChunk(column, SQL_C_BINARY, buffer, sizeof buffer, indicator, last))
            break;
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        // The indicator gives what is left of the value (or no total).
        if (indicator != SQL_NO_TOTAL && out.size() + static_cast<std::size_t>(indicator) > maxLength)
            throw OdbcError("Column " + std::to_string(column) + ": binary value of " +
                            std::to_string(out.size() + static_cast<std::size_t>(indicator)) +
                            " bytes exceeds the limit of " + std::to_string(maxLength) + " bytes: " + sql_);
        std::size_t got;
        if (indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(sizeof buffer))
            got = sizeof buffer;
        else
            got = static_cast<std::size_t>(indicator);
        out.insert(out.end(), buffer, buffer + got);
        if (out.size() > maxLength)
            throw OdbcError("Column " + std::to_string(column) + ": binary value exceeds the limit of " +
                            std::to_string(maxLength) + " bytes: " + sql_);
        if (last)
            break;
    }
    return out;
}

namespace {
// A value that was not NULL goes into out; a NULL leaves out as it is.
template <class T>
bool Store(std::optional<T> value, T& out)
{
    if (!value)
        return false;
    out = std::move(*value);
    return true;
}
}  // namespace

bool OdbcRecordset::Read(int column, std::string& out, std::size_t maxLength)
{
    return Store(GetText(column, maxLength), out);
}

bool OdbcRecordset::Read(int column, int32_t& out)
{
    return Store(GetLong(column), out);
}
bool OdbcRecordset::Read(int column, double& out)
{
    return Store(GetDouble(column), out);
}
bool OdbcRecordset::Read(int column, bool& out)
{
    return Store(GetBool(column), out);
}

bool OdbcRecordset::Read(int column, std::vector<std::uint8_t>& out, std::size_t maxLength)
{
    return Store(GetBinary(column, maxLength), out);
}

}  // namespace krv
