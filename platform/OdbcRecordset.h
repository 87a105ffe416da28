#pragma once
// A prepared statement on an OdbcDatabase with bound parameters and a
// forward-only result set.
//
//   krv::OdbcRecordset rs(db);
//   rs.Prepare("SELECT \"FixPos\" FROM \"ProfileFixPos\" WHERE \"ArticleNr\" = ?");
//   rs.SetText(1, article);
//   rs.Execute();
//   while (rs.Fetch()) { std::optional<int32_t> fixPos = rs.GetLong(1); ... }
//
// Values go in only as parameters ('?' markers, numbered from 1); the SQL text
// is the caller's constant. A prepared statement runs again with new values
// (Set..., Execute) without preparing it anew.
//
// Columns are numbered from 1 and are read with SQLGetData, in ascending order
// within a row (what every driver supports); each column is read once per row
// (a second read throws OdbcError: the driver would hand out nothing).
// A NULL value answers an empty optional. BindColumns binds the columns to
// buffers of the record set instead, so that the driver fills a whole row
// per fetch; the same Get.../Read calls then read the buffers, in any order.
// (From the SQLite driver, binary columns and those after them stay unbound:
// its blobs are read as their text and decoded, which is much faster; bound
// doubles are taken as its text too and parsed here, with strtod's result.)
//
// The type mapping follows the Access types the profile database was made
// with, so that any data source reads the same:
// - Yes/No (bool): written as -1 for true and 0 for false, as Access stores
//   it; any non-zero number reads as true.
// - Text: at most kMaxTextLength (255) characters; longer values are cut
//   there, as the Access record sets did. With TextEncoding::Utf8 texts are
//   converted between UTF-8 (database) and Windows-1252 (module).
// - Long (int32): a stored value outside the 32-bit range throws OdbcError
//   instead of wrapping.
// - Binary: read in chunks; a value longer than the limit (kMaxBinaryLength,
//   65520 bytes, unless the caller gives another) throws OdbcError instead of
//   handing back a cut-off byte string. (The SQLite driver stores an empty
//   binary parameter as NULL.)
// Every failure throws OdbcError with the driver's diagnostics. After the
// database connected again (a lost connection, OdbcDatabase), Execute
// prepares the statement again on the new connection.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OdbcDatabase.h"

namespace krv {

class OdbcRecordset {
public:
    static constexpr std::size_t kMaxTextLength = 255;
    static constexpr std::size_t kMaxBinaryLength = 65520;
    // The numbers that stand for Yes and No.
    static constexpr int32_t kYes = -1;
    static constexpr int32_t kNo = 0;

    enum class ParamType { Text, Long, Double, Bool, Binary };

    explicit OdbcRecordset(OdbcDatabase& db);
    OdbcRecordset(const OdbcRecordset&) = delete;
    OdbcRecordset& operator=(const OdbcRecordset&) = delete;
    virtual ~OdbcRecordset();

    OdbcDatabase& GetDatabase() const { return db_; }

    // Prepares the statement (dropping a previous one and its parameters).
    void Prepare(std::string_view sql);
    bool IsPrepared() const { return stmt_ != nullptr; }
    const std::string& GetSql() const { return sql_; }
    // Number of '?' markers of the prepared statement.
    int GetParameterCount() const { return static_cast<int>(params_.size()); }

    // Parameter values (1-based); kept for later executions until changed.
    // A number outside 1..GetParameterCount() throws OdbcError.
    void SetText(int param, std::string_view value);
    void SetLong(int param, int32_t value);
    void SetDouble(int param, double value);
    void SetBool(int param, bool value);
    void SetBinary(int param, std::span<const std::uint8_t> value);
    void SetNull(int param, ParamType type);

    // Binds the result columns (1..types.size()) to buffers of the given
    // types for every later execution of the prepared statement: a text
    // column holds up to kMaxTextLength characters, a binary column up to
    // kMaxBinaryLength bytes (a longer value throws OdbcError on reading, as
    // unbound). Reading a bound column as another type throws OdbcError.
    void BindColumns(std::span<const ParamType> types);
    bool HasBoundColumns() const { return !bound_.empty(); }

    // Runs the prepared statement with the parameter values set; every
    // parameter must have a value. A previous result set is closed first.
    void Execute();
    // Moves to the next row; false (and IsEOF) after the last.
    bool Fetch();
    // True while a result set is open and not at its end.
    bool IsOpen() const { return open_; }
    bool IsEOF() const { return !open_ || eof_; }
    // Closes the result set; the statement stays prepared.
    void Close();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    long long GetRowsAffected() const;

    int GetColumnCount() const;
    // Column name as the driver reports it (1-based).
    std::string GetColumnName(int column) const;
    // The column of that name (case-insensitive), -1 when absent.
    int FindColumn(std::string_view name) const;

    std::optional<std::string> GetText(int column, std::size_t maxLength = kMaxTextLength);
    std::optional<int32_t> GetLong(int column);
    std::optional<double> GetDouble(int column);
    std::optional<bool> GetBool(int column);
    std::optional<std::vector<std::uint8_t>> GetBinary(int column, std::size_t maxLength = kMaxBinaryLength);

    // Field exchange: the column's value into out; a NULL leaves out as it is.
    // Answer: whether a value was stored.
    bool Read(int column, std::string& out, std::size_t maxLength = kMaxTextLength);
    bool Read(int column, int32_t& out);
    bool Read(int column, double& out);
    bool Read(int column, bool& out);
    bool Read(int column, std::vector<std::uint8_t>& out, std::size_t maxLength = kMaxBinaryLength);

private:
    struct Param {
        bool set = false;
        bool null = false;
        ParamType type = ParamType::Text;
        std::string text;
        std::vector<std::uint8_t> bytes;
        int32_t number = 0;
        double real = 0.0;
        long indicator = 0;  // SQLLEN
    };
    // A column bound to a buffer of the record set.
    struct BoundColumn {
        ParamType type = ParamType::Text;
        bool numberAsText = false;  // a Double bound as the driver's text
        std::vector<char> buffer;
        long indicator = 0;  // SQLLEN
    };
    // Room for the text of a number (the SQLite driver writes at most 24
    // characters for a double; a longer text is read as far as it goes).
    static constexpr std::size_t kNumberTextBytes = 64;
    // A number from its text as strtod reads it; empty when there is none.
    static std::optional<double> ParseNumberText(const char* text);
    Param& ParamAt(int param);
    // The parameter cleared and set to be given as that type.
    Param& NewParam(int param, ParamType type);
    // The next chunk of an unbound column (SQLGetData into buffer as the C
    // type cType): its indicator, and whether it ends the value; false when
    // the column has no more data. A driver failure throws.
    bool GetChunk(int column, short cType, void* buffer, std::size_t size, long& indicator, bool& last);
    // The bound column, or null when the column is read with SQLGetData;
    // throws OdbcError when it is bound as another type.
    const BoundColumn* Bound(int column, ParamType wanted) const;
    void CheckRow(int column) const;
    // Notes that an unbound column is read in this row; throws OdbcError
    // when it was read already.
    void MarkUnboundRead(int column);
    // GetBinary of an unbound column from the SQLite driver's literal text.
    std::optional<std::vector<std::uint8_t>> GetBlobLiteral(int column, std::size_t maxLength);
    void Free();
    // Whether the statement belongs to a connection that is gone.
    bool IsStale() const;
    // Prepares the statement again on the database's new connection.
    void PrepareAgain();
    std::optional<long long> GetInteger(int column);

    OdbcDatabase& db_;
    void* stmt_ = nullptr;  // SQLHSTMT
    std::string sql_;
    std::vector<Param> params_;
    std::vector<BoundColumn> bound_;
    std::vector<ParamType> boundTypes_;  // as BindColumns was given them
    unsigned long connectionNumber_ = 0;
    bool blobLiterals_ = false;      // binary values come as the driver's text X'..'
    std::string literal_;            // buffer of that text, kept for the next value
    std::vector<bool> readUnbound_;  // unbound columns read in this row
    bool anyUnboundRead_ = false;
    mutable std::vector<std::string> columnNames_;
    mutable int columnCount_ = -1;
    bool open_ = false;
    bool eof_ = true;
    bool onRow_ = false;
};

}  // namespace krv
