// The profile data of 1,000 articles from an SQLite profile database: through
// the profile cache (first cold, then warm), through the ODBC loader, and as a
// direct SQLite query of the same rows that fills the same profile data
// (sqlite3 C API, prepared statements, the same columns read with the same
// checks, texts converted from UTF-8 to Windows-1252, the loader's row copies,
// polygon blobs decoded into the contours); the program checks that both
// sides load equal profiles. The comparisons run interleaved (PairedRatio.h)
// and print the median of the paired ratios last:
//   batch:  the ODBC loader's LoadProfiles of all 1,000 (one read transaction,
//           200 articles per query) against the direct query of each article's
//           rows, also in one read transaction;
//   single: the ODBC loader's LoadProfile of each article (its own read
//           transaction) against the direct query of each article's rows in
//           SQLite's auto-commit;
//   mixed:  the batch against the direct queries in auto-commit (how the
//           direct query ran before the loader had batches).
// With a PostgreSQL server (KRV_PG_SCRATCH: an ODBC connection string of a
// scratch database, KRV_PG_LIBPQ: libpq's of the same; tools/run-postgres-
// tests.sh sets both) the same 1,000 articles go into its tables as well:
//   postgres: the ODBC loader's LoadProfiles of all 1,000 through the
//           PostgreSQL ODBC driver against a direct libpq query of the same
//           rows with the same work: one read transaction, the loader's four
//           statements (main fix position, common rows, YRK rows, polygons
//           ordered by article and index) with its batch shape (200 article
//           markers and the fix position's, a short chunk repeating its last
//           article), prepared once, results in binary form, decoded with the
//           loader's checks and conversions into the same profile data.
// Goals: a warm lookup far below a millisecond; the ODBC loader within 1.5
// times the direct query, on SQLite and on PostgreSQL.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#ifdef KRV_HAVE_LIBPQ
#include <arpa/inet.h>
#include <libpq-fe.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "PairedRatio.h"
#include "foundation/VektorArray.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Text.h"
#include "profiles/ContourPolygonRows.h"
#include "profiles/ProfilDB.h"
#include "profiles/ProfilDatenCache.h"
#include "profiles/ProfilDatenbankZugriff.h"
#include "profiles/ProfileDataChecks.h"
#include "profiles/ProfileDataYrk.h"
#include "profiles/ProfileDatabase.h"
#include "profiles/RecordsetProfileFixPos.h"

namespace fs = std::filesystem;

namespace {

// Fills a temporary SQLite database with generated articles, then loads the same articles along
// several paths and compares both their times and their contents. The database and the module's
// side are function-local statics made on first use and shared by the benchmarks and main. The
// direct readers step through their own statements, pass the columns through a typed reader and
// then call the loader's copy functions, so the sides end in comparable CProfileDataYrk objects.
// main wraps the paths in lambdas that each make one pass over the articles, runs them once
// untimed for the comparison of contents, and then hands them in pairs to krv::bench::Paired.
constexpr int kArticles = 1000;

// Gives names of equal length, from "700000" for 0 to "700999" for 999. The loaders take this name
// and the fix position separately, while the cache is asked for the name with ".00" appended.
std::string Article(int i)
{
    return krv::Format("7%05d", i);
}

// Accepts the two good results of sqlite3_step, a row and the end of the rows, besides SQLITE_OK,
// so one check serves for steps and other calls. Anything else ends the program, since times from
// a half-filled database would mean nothing.
void Check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Turns (y, z) corners into the serialized form stored in the Polygon column, with x at 0. The
// corner lists do not repeat their first point; Schliessen is called once after the last corner.
std::vector<std::uint8_t> Blob(std::initializer_list<std::pair<double, double>> pts)
{
    CVektorArray a;
    for (auto [y, z] : pts)
        a.Add(CVektor(0.0, y, z));
    a.Schliessen();
    std::vector<std::uint8_t> bytes;
    a.ObjektInByteArraySerialisieren(bytes, true);
    return bytes;
}

// The example installation's schema with 1,000 frame-like articles, one fix
// position each, six polygons per article.
struct Database {
    // Builds the database file in its constructor and removes the directory in its destructor. The
    // polygon blobs stay in memory because the PostgreSQL side stores the same bytes.
    fs::path dir;
    fs::path file;
    std::vector<std::vector<std::uint8_t>> polygons;  // of every article
    Database()
    {
        // The process number keeps two runs at the same time apart. The directory is emptied first
        // in case an earlier process with the same number left one behind.
        dir = fs::temp_directory_path() / ("krv_profiledb_bench_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "profiles.db";
        sqlite3* db = nullptr;
        Check(sqlite3_open(file.c_str(), &db), db, "open");
        std::ifstream in(fs::path(KRV_SOURCE_DIR) / "examples" / "profiledb" / "schema.sql");
        std::stringstream schema;
        schema << in.rdbuf();
        Check(sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr), db, "schema");
        // One transaction covers all inserts, 9 rows per article and 9,000 in total. Without it
        // SQLite would commit each row on its own, which makes the setup far slower.
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        // The first two blobs are the same outline, and the other four are rectangles inside it.
        // The position in this list becomes Polygon_Index, and the insert loop gives the first two
        // winding 1 and the rest winding 2.
        polygons = {
            Blob({{0, 0}, {70, 0}, {70, 48}, {58, 48}, {58, 20}, {22, 20}, {22, 64}, {0, 64}}),
            Blob({{0, 0}, {70, 0}, {70, 48}, {58, 48}, {58, 20}, {22, 20}, {22, 64}, {0, 64}}),
            Blob({{4, 4}, {30, 4}, {30, 16}, {4, 16}}),
            Blob({{34, 4}, {66, 4}, {66, 16}, {34, 16}}),
            Blob({{4, 24}, {18, 24}, {18, 60}, {4, 60}}),
            Blob({{61, 24}, {67, 24}, {67, 44}, {61, 44}}),
        };
        sqlite3_stmt* main = nullptr;
        sqlite3_stmt* common = nullptr;
        sqlite3_stmt* yrk = nullptr;
        sqlite3_stmt* poly = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ProfileYRK VALUES (?, 0)", -1, &main, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO ProfileFixPos VALUES (?, 0, 'Blendrahmen 70 mm', 70, 0, 0, 70.0, 64.0, 3,"
                           " 0, 70, 0, 64, 0, 70, 0, 64)",
                           -1, &common, nullptr);
        // The values are given by position, without column names, so their order must follow the
        // table in schema.sql. PgSide repeats the same literals; if only one of the two is
        // changed, the profiles of the two databases count as differing.
        sqlite3_prepare_v2(db,
                           "INSERT INTO ProfileFixPosYRK VALUES (?, 0, 12.0, 0, 0, 70, 0, 64, 0, 70, 0, 64, 1, 1.0,"
                           " 0, 2500, 625, 300, 0, 0, 0, 0, '0', 0, 0, -1, 0, -30, 0, 0)",
                           -1, &yrk, nullptr);
        // Polygons are stored under fix position -1. The queries ask for the wanted position or
        // -1, so a load for position 0 finds them.
        sqlite3_prepare_v2(db, "INSERT INTO ContourPolygons VALUES (?, -1, ?, ?, ?, ?)", -1, &poly, nullptr);
        for (int i = 0; i < kArticles; ++i) {
            const std::string a = Article(i);
            for (sqlite3_stmt* s : {main, common, yrk}) {
                sqlite3_bind_text(s, 1, a.c_str(), -1, SQLITE_TRANSIENT);
                Check(sqlite3_step(s), db, "insert");
                // A statement that has been stepped must be reset before new values can be bound
                // to it. The reset keeps the old bindings, and the next round overwrites them.
                sqlite3_reset(s);
            }
            for (int k = 0; k < static_cast<int>(polygons.size()); ++k) {
                sqlite3_bind_text(poly, 1, a.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(poly, 2, k);
                sqlite3_bind_int(poly, 3, k < 2 ? 1 : 2);
                sqlite3_bind_int(poly, 4, static_cast<int>(polygons[k].size()));
                // SQLITE_STATIC lets SQLite use the bytes without copying them. That holds because
                // polygons is not changed while the statement is in use.
                sqlite3_bind_blob(poly, 5, polygons[k].data(), static_cast<int>(polygons[k].size()), SQLITE_STATIC);
                Check(sqlite3_step(poly), db, "insert polygon");
                sqlite3_reset(poly);
            }
        }
        // Statements must be finalized before the connection is closed; sqlite3_close refuses with
        // SQLITE_BUSY while one is left.
        for (sqlite3_stmt* s : {main, common, yrk, poly})
            sqlite3_finalize(s);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        sqlite3_close(db);
    }
    ~Database()
    {
        // The overload with an error code does not throw on a file system error. An exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Connect() const { return "DRIVER=SQLite3;DATABASE=" + file.string(); }
};

// The constructor of Module calls this function, so the database is complete before the module is.
// Statics are destroyed in reverse order, so the module goes first and the files are removed after
// it.
const Database& TheDatabase()
{
    static const Database db;
    return db;
}

// Reads the columns of the current row from the first on, as the loader's
// field exchange does: a NULL keeps the field, texts are converted from UTF-8
// and cut at 255 characters, 32-bit integers are range-checked, doubles must
// be plausible numbers.
class Columns {
public:
    explicit Columns(sqlite3_stmt* s) : s_(s) {}
    template <class T>
    Columns& operator()(T& field)
    {
        // The column is counted before the test for NULL, so a NULL also uses up its place and the
        // next field does not read the wrong column. The chain of calls must therefore name the
        // fields in the order of the SELECT list, with none left out.
        const int c = column_++;
        if (sqlite3_column_type(s_, c) == SQLITE_NULL)
            return *this;
        if constexpr (std::is_same_v<T, std::string>) {
            field = krv::Utf8ToCp1252(std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s_, c)),
                                                       static_cast<std::size_t>(sqlite3_column_bytes(s_, c))));
            // The cut comes after the conversion, so it counts Windows-1252 characters: a letter
            // that takes two bytes in UTF-8 counts once.
            if (field.size() > 255)
                field.resize(255);
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s_, c));
            field.assign(p, p + sqlite3_column_bytes(s_, c));
        } else if constexpr (std::is_same_v<T, bool>) {
            // This branch must stand before the integer one. There a bool would go through the
            // 32-bit check, while here any value other than 0 is true.
            field = sqlite3_column_int64(s_, c) != 0;
        } else if constexpr (std::is_floating_point_v<T>) {
            field = sqlite3_column_double(s_, c);
            if (!profildaten::IstGlaubhafteZahl(field))
                Fail("no valid number");
        } else {
            // Read with 64 bits so that a value too large is noticed. Read as 32 bits, 4294967297
            // would arrive as 1 and pass the check.
            const sqlite3_int64 v = sqlite3_column_int64(s_, c);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                Fail("outside the 32-bit range");
            field = static_cast<T>(v);
        }
        return *this;
    }

private:
    // column_ has already moved on when this is called, so the number printed counts from 1.
    [[noreturn]] void Fail(const char* what)
    {
        std::fprintf(stderr, "column %d: %s\n", column_, what);
        std::exit(1);
    }
    sqlite3_stmt* s_;
    int column_ = 0;
};

// The rows one profile load reads, straight from SQLite: main fix position,
// common row, YRK row and polygons, every column of the loaders.
class DirectQuery {
public:
    // Opens the file read-only and prepares the four statements once. A load then only binds,
    // steps and resets, so the cost of parsing SQL stays out of the measured passes.
    DirectQuery()
    {
        sqlite3_open_v2(TheDatabase().file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        auto prep = [&](const char* sql) {
            sqlite3_stmt* s = nullptr;
            Check(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr), db_, sql);
            return s;
        };
        main_ = prep("SELECT ArticleNr, MainFixPos FROM ProfileYRK WHERE ArticleNr = ?");
        // The condition can match two rows, one for the wanted position and one for -1. Load uses
        // the first row that SQLite returns; the fixture stores one row per article here.
        common_ = prep(
            "SELECT ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection,"
            " CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ,"
            " WorkingMaxZ FROM ProfileFixPos WHERE ArticleNr = ? AND (FixPos = ? OR FixPos = -1)");
        yrk_ = prep(
            "SELECT ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ,"
            " CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable,"
            " FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY,"
            " Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color,"
            " VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled"
            " FROM ProfileFixPosYRK WHERE ArticleNr = ? AND (FixPos = ? OR FixPos = -1)");
        // Sorted by index, so the rows reach ApplyContourPolygonRows in the order of their
        // indexes.
        poly_ = prep(
            "SELECT ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon FROM ContourPolygons"
            " WHERE ArticleNr = ? AND (FixPos = ? OR FixPos = -1) ORDER BY Polygon_Index");
    }
    ~DirectQuery()
    {
        for (sqlite3_stmt* s : {main_, common_, yrk_, poly_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    // Reads the rows of the article into the profile as the loader fills it:
    // main fix position, common row, YRK row (with the loader's checks and
    // row copies), then the polygons decoded into the contours. 0 when the
    // common row was found.
    int Load(const std::string& article, int fixPos, CProfileDataYrk& profile)
    {
        // The article is bound without a copy, so the string must outlive the step. It does,
        // because each statement is stepped and reset within this call, and the next load binds
        // anew. Only the main statement has no second marker.
        auto bind = [&](sqlite3_stmt* s, bool withFixPos) {
            sqlite3_bind_text(s, 1, article.c_str(), static_cast<int>(article.size()), SQLITE_STATIC);
            if (withFixPos)
                sqlite3_bind_int(s, 2, fixPos);
        };
        bind(main_, false);
        // Without a row, m_nHauptlage keeps the value it had. The article number is read only to
        // get past the first column.
        if (sqlite3_step(main_) == SQLITE_ROW) {
            Columns c(main_);
            std::string articleNr;
            c(articleNr)(profile.m_nHauptlage);
        }
        // The reset ends the read. Outside of Begin and End, a statement left open would hold
        // SQLite's read transaction and its lock.
        sqlite3_reset(main_);

        bind(common_, true);
        // The result is kept in a variable so that the statement is reset before the early return
        // as well.
        const bool found = sqlite3_step(common_) == SQLITE_ROW;
        if (found) {
            CProfileDataCommon row;
            Columns{common_}(row.ArticleNr)(row.FixPos)(row.Description)(row.Series)(row.DxfMirror)(row.DxfRotation)(
                row.DxfWidth)(row.DxfHeight)(row.FallDirection)(row.CollisionMinY)(row.CollisionMaxY)(
                row.CollisionMinZ)(row.CollisionMaxZ)(row.WorkingMinY)(row.WorkingMaxY)(row.WorkingMinZ)(
                row.WorkingMaxZ);
            CRecordsetProfileFixPos::CopyRow(row, profile.m_Common);
        }
        sqlite3_reset(common_);
        if (!found)
            return 1;

        bind(yrk_, true);
        // A missing YRK row is no failure: m_KenndatenYrk stays as it was and the load goes on.
        if (sqlite3_step(yrk_) == SQLITE_ROW) {
            ProfileFixPosYrkRow r;
            Columns{yrk_}(r.ArticleNr)(r.FixPos)(r.Version)(r.SaveMachineDependent)(r.CollisionMinY)(r.CollisionMaxY)(
                r.CollisionMinZ)(r.CollisionMaxZ)(r.WorkingMinY)(r.WorkingMaxY)(r.WorkingMinZ)(r.WorkingMaxZ)(
                r.MultiOccupancyEnable)(r.FeedMotionFactor)(r.MinClampDistance)(r.MaxClampDistance)(r.MaxProfileJut)(
                r.MaxWorkingJut)(r.Profil_ZeroPointY)(r.Profil_ZeroPointZ)(r.LayOn_ZeroPointY)(r.LayOn_ZeroPointZ)(
                r.LayOn_Article)(r.LayOn_FixPos)(r.LayOn_Color)(r.VerticalClampDown)(r.LayOn_As_ProfileExtension)(
                r.ContactSensorOffsetY)(r.ContactSensorOffsetZ)(r.Disabled);
            CopyYrkRowToBlock(r, profile.m_KenndatenYrk);
        }
        sqlite3_reset(yrk_);
        // Called after both rows have been copied in, and also when there was no YRK row.
        // PgSide::LoadChunk keeps the same order, which the comparison of the profiles depends on.
        profile.UebertrageKenndaten();

        // The fixture's profiles are no lay-on extensions: the common polygon table.
        bind(poly_, true);
        std::vector<ContourPolygonRow> rows;
        while (sqlite3_step(poly_) == SQLITE_ROW) {
            ContourPolygonRow row;
            // Read only to step past the Polygon_Length column. The size of the blob itself
            // decides how many bytes row.bytes holds.
            int32_t length = 0;
            Columns{poly_}(row.articleNr)(row.fixPos)(row.index)(row.winding)(length)(row.bytes);
            rows.push_back(std::move(row));
        }
        sqlite3_reset(poly_);
        ApplyContourPolygonRows(rows, "ContourPolygons", profile.m_Konturen);
        return 0;
    }

    // Between Begin and End the statements share one read transaction. Without them each of the
    // four statements of a load opens its own, which makes 4,000 in a pass over 1,000 articles.
    void Begin() { sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr); }
    void End() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* main_ = nullptr;
    sqlite3_stmt* common_ = nullptr;
    sqlite3_stmt* yrk_ = nullptr;
    sqlite3_stmt* poly_ = nullptr;
};

#ifdef KRV_HAVE_LIBPQ

// The PostgreSQL side: the fixture's rows in the scratch database, written
// through libpq, and the direct query of them.
class PgSide {
public:
    // Writes the fixture anew into the given database and prepares the statements. It drops the
    // six tables named below with whatever they hold, so the connection must name a scratch
    // database.
    PgSide(const std::string& conninfo, const std::vector<std::vector<std::uint8_t>>& polygons)
    {
        conn_ = PQconnectdb(conninfo.c_str());
        if (PQstatus(conn_) != CONNECTION_OK)
            Fail("connect");
        Exec("SET client_min_messages = warning");  // no notices of the tables dropped
        // The example schema in PostgreSQL's types, as make-profiledb-postgres.sh makes it.
        std::ifstream in(fs::path(KRV_SOURCE_DIR) / "examples" / "profiledb" / "schema.sql");
        std::stringstream schema;
        schema << in.rdbuf();
        // REAL has only four bytes in PostgreSQL, while Fields reads eight for a floating-point
        // column and SQLite stores eight. PostgreSQL has no type BLOB, hence BYTEA. The word
        // boundaries keep the replacement away from longer names that contain these words.
        std::string sql = std::regex_replace(schema.str(), std::regex("\\bREAL\\b"), "DOUBLE PRECISION");
        sql = std::regex_replace(sql, std::regex("\\bBLOB\\b"), "BYTEA");
        Exec("DROP TABLE IF EXISTS Series, ProfileYRK, ProfileFixPos, ProfileFixPosYRK, ContourPolygons,"
             " ContourPolygonsYRK");
        Exec(sql);
        Exec("BEGIN");
        for (int i = 0; i < kArticles; ++i) {
            const std::string a = Article(i);
            const char* v[1] = {a.c_str()};
            Params("INSERT INTO ProfileYRK VALUES ($1, 0)", 1, v);
            Params("INSERT INTO ProfileFixPos VALUES ($1, 0, 'Blendrahmen 70 mm', 70, 0, 0, 70.0, 64.0, 3,"
                   " 0, 70, 0, 64, 0, 70, 0, 64)",
                   1, v);
            Params("INSERT INTO ProfileFixPosYRK VALUES ($1, 0, 12.0, 0, 0, 70, 0, 64, 0, 70, 0, 64, 1, 1.0,"
                   " 0, 2500, 625, 300, 0, 0, 0, 0, '0', 0, 0, -1, 0, -30, 0, 0)",
                   1, v);
            for (int k = 0; k < static_cast<int>(polygons.size()); ++k) {
                // These strings own the text that pv points to, so they must live until
                // PQexecParams has returned.
                const std::string index = std::to_string(k), winding = k < 2 ? "1" : "2",
                                  length = std::to_string(polygons[k].size());
                const char* pv[5] = {a.c_str(), index.c_str(), winding.c_str(), length.c_str(),
                                     reinterpret_cast<const char*>(polygons[k].data())};
                // Lengths count only for parameters in binary form, and text parameters end at
                // their zero byte. The polygon is sent as binary with its length because its bytes
                // may contain zeros.
                const int lengths[5] = {0, 0, 0, 0, static_cast<int>(polygons[k].size())};
                const int formats[5] = {0, 0, 0, 0, 1};
                PGresult* r = PQexecParams(conn_, "INSERT INTO ContourPolygons VALUES ($1, -1, $2, $3, $4, $5)", 5,
                                           nullptr, pv, lengths, formats, 0);
                Check(r, "insert polygon");
            }
        }
        Exec("COMMIT");
        // Gives the planner statistics of the rows just written, so that it does not plan the
        // queries on guesses about new tables.
        Exec("ANALYZE");
        // The loader's statements: kBatch article markers, the fix position's
        // after them.
        std::string where = " WHERE ArticleNr IN (";
        // Writes "$1, $2" and so on up to "$200"; the fix position then takes $201. The main
        // statement uses only the list, so it has one parameter fewer than the other three.
        for (int i = 1; i <= kBatch; ++i)
            where += (i == 1 ? "$" : ", $") + std::to_string(i);
        where += ")";
        const std::string tail = where + " AND (FixPos = $" + std::to_string(kBatch + 1) + " OR FixPos = -1)";
        Prepare("main", "SELECT ArticleNr, MainFixPos FROM ProfileYRK" + where);
        Prepare("common", std::string("SELECT ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth,"
                                      " DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ,"
                                      " CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ"
                                      " FROM ProfileFixPos") +
                              tail);
        Prepare("yrk",
                std::string("SELECT ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY,"
                            " CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ,"
                            " WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance,"
                            " MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY,"
                            " Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article,"
                            " LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension,"
                            " ContactSensorOffsetY, ContactSensorOffsetZ, Disabled FROM ProfileFixPosYRK") +
                    tail);
        Prepare("poly", std::string("SELECT ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon"
                                    " FROM ContourPolygons") +
                            tail + " ORDER BY ArticleNr, Polygon_Index");
    }
    ~PgSide() { PQfinish(conn_); }
    // The object owns its connection, and a copy would close it a second time.
    PgSide(const PgSide&) = delete;
    PgSide& operator=(const PgSide&) = delete;

    // The rows of all the articles into their profiles as the loader fills
    // them, kBatch articles per query in one read transaction; the number of
    // profiles without a common row.
    int Load(const std::vector<std::string>& articles, int fixPos, std::vector<CProfileDataYrk>& profiles)
    {
        Exec("BEGIN");
        int failed = 0;
        for (std::size_t first = 0; first < articles.size(); first += kBatch) {
            // The 1,000 articles make five full chunks. With 1,050 the sixth would have n = 50 and
            // LoadChunk would fill the rest of the markers.
            const std::size_t n = std::min<std::size_t>(kBatch, articles.size() - first);
            failed += LoadChunk(articles, first, n, fixPos, profiles);
        }
        // The transaction has only read, so there is nothing to commit.
        Exec("ROLLBACK");
        return failed;
    }

private:
    // Fixed at compile time because the prepared statements contain exactly this many markers. A
    // chunk of another size needs padding, not another statement.
    static constexpr int kBatch = 200;

    // Articles first .. first + n - 1; a short chunk repeats its last article.
    int LoadChunk(const std::vector<std::string>& articles, std::size_t first, std::size_t n, int fixPos,
                  std::vector<CProfileDataYrk>& profiles)
    {
        const std::string fix = std::to_string(fixPos);
        const char* v[kBatch + 1];
        // With n = 50, markers 51 to 200 all name the fiftieth article. A repeated value in an IN
        // list does not return its row twice, so the padding adds no rows. n must be at least 1,
        // which the loop in Load ensures. The pointers lead into articles and fix, and both
        // outlive the four queries.
        for (std::size_t i = 0; i < kBatch; ++i)
            v[i] = articles[first + std::min(i, n - 1)].c_str();
        v[kBatch] = fix.c_str();
        auto run = [&](const char* name) {
            // The number of values must match the statement: 200 for main, 201 for the others. The
            // final 1 asks for results in binary form, which Fields expects.
            PGresult* r = PQexecPrepared(conn_, name, std::strcmp(name, "main") == 0 ? kBatch : kBatch + 1, v, nullptr,
                                         nullptr, 1);
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                Fail(name);
            return r;
        };
        // The rows of a chunk come back in no promised order, so they are collected by article
        // first and put together afterwards. The keys are converted texts; the fixture's names are
        // plain digits, which are the same in both encodings.
        std::map<std::string, int32_t> mains;
        PGresult* r = run("main");
        for (int i = 0; i < PQntuples(r); ++i) {
            std::string article;
            int32_t main = 0;
            Fields{r, i}(article)(main);
            mains.emplace(std::move(article), main);
        }
        PQclear(r);
        std::map<std::string, CProfileDataCommon> commons;
        r = run("common");
        for (int i = 0; i < PQntuples(r); ++i) {
            CProfileDataCommon row;
            Fields{r, i}(row.ArticleNr)(row.FixPos)(row.Description)(row.Series)(row.DxfMirror)(row.DxfRotation)(
                row.DxfWidth)(row.DxfHeight)(row.FallDirection)(row.CollisionMinY)(row.CollisionMaxY)(
                row.CollisionMinZ)(row.CollisionMaxZ)(row.WorkingMinY)(row.WorkingMaxY)(row.WorkingMinZ)(
                row.WorkingMaxZ);
            // try_emplace keeps the first row of an article and ignores a second, as DirectQuery
            // steps its statement only once. The key is copied from the row before the row is
            // moved into the map.
            commons.try_emplace(row.ArticleNr, std::move(row));
        }
        PQclear(r);
        std::map<std::string, ProfileFixPosYrkRow> layouts;
        r = run("yrk");
        for (int i = 0; i < PQntuples(r); ++i) {
            ProfileFixPosYrkRow y;
            Fields{r, i}(y.ArticleNr)(y.FixPos)(y.Version)(y.SaveMachineDependent)(y.CollisionMinY)(y.CollisionMaxY)(
                y.CollisionMinZ)(y.CollisionMaxZ)(y.WorkingMinY)(y.WorkingMaxY)(y.WorkingMinZ)(y.WorkingMaxZ)(
                y.MultiOccupancyEnable)(y.FeedMotionFactor)(y.MinClampDistance)(y.MaxClampDistance)(y.MaxProfileJut)(
                y.MaxWorkingJut)(y.Profil_ZeroPointY)(y.Profil_ZeroPointZ)(y.LayOn_ZeroPointY)(y.LayOn_ZeroPointZ)(
                y.LayOn_Article)(y.LayOn_FixPos)(y.LayOn_Color)(y.VerticalClampDown)(y.LayOn_As_ProfileExtension)(
                y.ContactSensorOffsetY)(y.ContactSensorOffsetZ)(y.Disabled);
            layouts.try_emplace(y.ArticleNr, std::move(y));
        }
        PQclear(r);
        std::map<std::string, std::vector<ContourPolygonRow>> polygons;
        r = run("poly");
        for (int i = 0; i < PQntuples(r); ++i) {
            ContourPolygonRow row;
            int32_t length = 0;
            Fields{r, i}(row.articleNr)(row.fixPos)(row.index)(row.winding)(length)(row.bytes);
            // The query sorts by article and index, so each vector receives its polygons in the
            // order of their indexes.
            polygons[row.articleNr].push_back(std::move(row));
        }
        PQclear(r);

        int failed = 0;
        // Runs over the n real articles only, so the repeated markers of a short chunk are not
        // counted or filled again.
        for (std::size_t i = first; i < first + n; ++i) {
            CProfileDataYrk& p = profiles[i];
            if (auto m = mains.find(articles[i]); m != mains.end())
                p.m_nHauptlage = m->second;
            auto c = commons.find(articles[i]);
            // Only a missing common row makes a load fail. The main fix position has already been
            // set by then, just as in DirectQuery::Load.
            if (c == commons.end()) {
                ++failed;
                continue;
            }
            CRecordsetProfileFixPos::CopyRow(c->second, p.m_Common);
            if (auto y = layouts.find(articles[i]); y != layouts.end())
                CopyYrkRowToBlock(y->second, p.m_KenndatenYrk);
            p.UebertrageKenndaten();
            if (auto k = polygons.find(articles[i]); k != polygons.end())
                ApplyContourPolygonRows(k->second, "ContourPolygons", p.m_Konturen);
        }
        return failed;
    }

    // Reads the binary columns of a row from the first on, with the checks
    // and conversions of the loader's field exchange.
    class Fields {
    public:
        Fields(PGresult* r, int row) : r_(r), row_(row) {}
        template <class T>
        Fields& operator()(T& field)
        {
            // Taken before the test for NULL, so that a NULL still uses up its column. The fields
            // must follow the order of the SELECT list.
            const int c = column_++;
            if (PQgetisnull(r_, row_, c))
                return *this;
            const char* v = PQgetvalue(r_, row_, c);
            const int n = PQgetlength(r_, row_, c);
            if constexpr (std::is_same_v<T, std::string>) {
                field = krv::Utf8ToCp1252(std::string_view(v, static_cast<std::size_t>(n)));
                if (field.size() > 255)
                    field.resize(255);
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                const auto* b = reinterpret_cast<const std::uint8_t*>(v);
                field.assign(b, b + n);
            } else if constexpr (std::is_floating_point_v<T>) {
                // PostgreSQL sends an eight-byte float with the highest byte first. The two halves
                // are turned into host order and joined: 1.0 arrives as 3F F0 and six zero bytes,
                // hi becomes 0x3FF00000 and lo 0. The field must be a double and the column DOUBLE
                // PRECISION, or the sizes do not fit.
                std::uint32_t hi, lo;
                std::memcpy(&hi, v, 4);
                std::memcpy(&lo, v + 4, 4);
                const std::uint64_t bits = static_cast<std::uint64_t>(ntohl(hi)) << 32 | ntohl(lo);
                std::memcpy(&field, &bits, sizeof field);
                if (!profildaten::IstGlaubhafteZahl(field)) {
                    // c counts from 0, so the first column is reported as column 0.
                    std::fprintf(stderr, "PostgreSQL: column %d: no valid number\n", c);
                    std::exit(1);
                }
            } else {
                // Takes the column for a four-byte integer, sent highest byte first. An eight-byte
                // column would give only its upper half here. Flags are stored as integers too, so
                // bool shares this path and any value other than 0 is true.
                std::uint32_t x;
                std::memcpy(&x, v, 4);
                const auto value = static_cast<int32_t>(ntohl(x));
                if constexpr (std::is_same_v<T, bool>)
                    field = value != 0;
                else
                    field = static_cast<T>(value);
            }
            return *this;
        }

    private:
        PGresult* r_;
        int row_;
        int column_ = 0;
    };
    [[noreturn]] void Fail(const char* what) const
    {
        std::fprintf(stderr, "PostgreSQL: %s: %s\n", what, PQerrorMessage(conn_));
        std::exit(1);
    }
    void Check(PGresult* r, const char* what) const
    {
        // The status is read before PQclear frees the result. The message that Fail prints belongs
        // to the connection and is still there afterwards. The result is freed here, so callers
        // must not use it again.
        const ExecStatusType s = PQresultStatus(r);
        PQclear(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            Fail(what);
    }
    // PQexec accepts several statements in one string, which the schema script needs; PQexecParams
    // takes only one. The SQL itself serves as the label of an error.
    void Exec(const std::string& sql) { Check(PQexec(conn_, sql.c_str()), sql.c_str()); }
    // With no types and no formats given, the values go as text and the server works out their
    // types from the columns.
    void Params(const char* sql, int n, const char* const* values)
    {
        Check(PQexecParams(conn_, sql, n, nullptr, values, nullptr, nullptr, 0), sql);
    }
    void Prepare(const char* name, const std::string& sql)
    {
        // The types of the markers are left to the server, which takes them from the columns they
        // are compared with. That lets LoadChunk send the fix position as text.
        Check(PQprepare(conn_, name, sql.c_str(), 0, nullptr), name);
    }
    PGconn* conn_ = nullptr;
};

#endif

// The module's side: the profile database installed for the profile data, a
// manager (the profile data load only with one) and the cache.
struct Module {
    CGlobalMachineManager manager;
    CProfilDB db;
    Module()
    {
        // Set before the database is opened, so the manager is in place before a profile is
        // loaded.
        g_pGlobalMachineManager = &manager;
        db.m_nMachineType = 5;
        std::string error;
        if (!db.Open(TheDatabase().Connect(), {}, &error)) {
            std::fprintf(stderr, "profile database: %s\n", error.c_str());
            std::exit(1);
        }
        SetProfilDatenbankZugriff(&db);
    }
    // Takes the pointer to db out of the profile data before db is destroyed.
    ~Module() { SetProfilDatenbankZugriff(nullptr); }
};

Module& TheModule()
{
    static Module m;
    return m;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// One pass over the 1,000 articles; the best of `runs` passes in seconds.
template <class F>
double BestOf(int runs, F&& pass)
{
    // The shortest pass is the one least disturbed by other load. With no runs the start value
    // 1e30 comes back.
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        pass();
        best = std::min(best, Seconds(Clock::now() - t0));
    }
    return best;
}

void BM_DirectSqliteQuery(benchmark::State& state)
{
    DirectQuery q;
    int i = 0;
    for (auto _ : state) {
        CProfileDataYrk p;
        // The index goes round the articles, so successive calls load different ones. Building the
        // name and an empty profile is part of the measured time, here and in the two benchmarks
        // below.
        benchmark::DoNotOptimize(q.Load(Article(i++ % kArticles), 0, p));
    }
}
BENCHMARK(BM_DirectSqliteQuery)->Unit(benchmark::kMicrosecond);

void BM_OdbcLoadProfile(benchmark::State& state)
{
    Module& m = TheModule();
    int i = 0;
    for (auto _ : state) {
        CProfileDataYrk p;
        // Calls the loader directly, so no cache stands between the benchmark and the database.
        benchmark::DoNotOptimize(m.db.m_PrimaryDatabase.LoadProfile(Article(i++ % kArticles), 0, p));
    }
}
BENCHMARK(BM_OdbcLoadProfile)->Unit(benchmark::kMicrosecond);

void BM_CacheWarmLookup(benchmark::State& state)
{
    // Called only for its effect: the first call opens the database and installs it, which the
    // cache needs to load from.
    TheModule();
    ProfilDatenCache cache;
    // Fills the cache before the timed loop, so that the loop finds the profiles there and
    // measures the lookup alone.
    for (int i = 0; i < kArticles; ++i) {
        CProfileDataYrk p;
        p.m_strName = Article(i) + ".00";
        cache.Abrufen(p);
    }
    int i = 0;
    for (auto _ : state) {
        CProfileDataYrk p;
        p.m_strName = Article(i++ % kArticles) + ".00";
        benchmark::DoNotOptimize(cache.Abrufen(p));
    }
}
BENCHMARK(BM_CacheWarmLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Comes first because the passes below need the manager and the database access that it
    // installs.
    Module& m = TheModule();
    std::vector<std::string> names;
    for (int i = 0; i < kArticles; ++i)
        names.push_back(Article(i));

    // Through the cache: the first pass loads from the database, the second
    // finds every profile in the cache.
    ProfilDatenCache cache;
    int failed = 0;
    // Adds to failed without resetting it. The cold count is therefore saved and failed set back
    // to 0 before the warm passes, whose count sums five passes and can reach 5,000.
    auto cachePass = [&] {
        for (const std::string& a : names) {
            CProfileDataYrk p;
            p.m_strName = a + ".00";
            if (cache.Abrufen(p) != 0)
                ++failed;
        }
    };
    const auto t0 = Clock::now();
    cachePass();
    const double cold = Seconds(Clock::now() - t0);
    const int coldFailed = failed;
    failed = 0;
    const double warm = BestOf(5, cachePass);
    const int warmFailed = failed;

    // Each side fills a fresh profile per article; the last pass of each is
    // kept to check that both read the same data.
    DirectQuery direct;
    int directFailed = 0;
    std::vector<CProfileDataYrk> directProfiles;
    // The new vector is part of the measured time, as it is in odbcBatch. The failure count is
    // reset in each pass, so the number printed later is that of the last one.
    auto directSingle = [&] {
        directProfiles = std::vector<CProfileDataYrk>(names.size());
        directFailed = 0;
        for (std::size_t i = 0; i < names.size(); ++i)
            directFailed += direct.Load(names[i], 0, directProfiles[i]) != 0;
    };
    auto directBatch = [&] {
        direct.Begin();
        directSingle();
        direct.End();
    };
    int odbcFailed = 0;
    auto odbcSingle = [&] {
        odbcFailed = 0;
        for (const std::string& a : names) {
            CProfileDataYrk p;
            if (m.db.m_PrimaryDatabase.LoadProfile(a, 0, p) != 0)
                ++odbcFailed;
        }
    };
    int batchFailed = 0;
    const std::vector<int> fixPositions(names.size(), 0);
    std::vector<CProfileDataYrk> batchProfiles;
    auto odbcBatch = [&] {
        batchProfiles = std::vector<CProfileDataYrk>(names.size());
        // The pointers are taken once the vector has its full size; a later change of its size
        // would leave them dangling. names, fixPositions and pointers belong together by index.
        std::vector<CProfilDaten*> pointers;
        for (CProfileDataYrk& p : batchProfiles)
            pointers.push_back(&p);
        batchFailed = 0;
        for (int r : m.db.m_PrimaryDatabase.LoadProfiles(names, fixPositions, pointers))
            batchFailed += r != 0;
    };
    // One untimed pass of each side fills the vectors for the comparison and lets both sides meet
    // warmed-up files and statements in the timed rounds.
    directSingle();
    odbcBatch();
    odbcSingle();
    int differing = 0;
    // Counts profiles, not differences: the conditions are joined by ||, so a profile adds at most
    // 1. The number of polygons and the name of the contours are compared in addition to
    // operator==.
    for (std::size_t i = 0; i < names.size(); ++i)
        differing += !(directProfiles[i] == batchProfiles[i]) ||
                     directProfiles[i].m_Konturen.m_KonturPolygone.GetSize() !=
                         batchProfiles[i].m_Konturen.m_KonturPolygone.GetSize() ||
                     directProfiles[i].m_Konturen.m_strName != batchProfiles[i].m_Konturen.m_strName;
    const char* only = std::getenv("KRV_PROFILE_ONLY");
    const char* passes = std::getenv("KRV_PROFILE_PASSES");
    const int profilePasses = passes ? std::atoi(passes) : 40;
    // rfind with position 0 tests only the start of the text. "batch" runs the loader here and
    // other values the direct query, while values beginning with "pg" pass on to the PostgreSQL
    // part.
    if (only != nullptr && std::string(only).rfind("pg", 0) != 0) {
        // For a profiler: one side alone, many passes (KRV_PROFILE_PASSES, 40
        // unless set); pgbatch and pgdirect the PostgreSQL sides.
        for (int r = 0; r < profilePasses; ++r) {
            if (std::string(only) == "batch")
                odbcBatch();
            else
                directBatch();
        }
        return 0;
    }
    const int rounds = krv::bench::Rounds(21);
    // The loader is side A in the three comparisons, so 1.20 means that it takes 20 percent longer
    // than the direct query.
    const krv::bench::PairedResult batch = krv::bench::Paired(rounds, odbcBatch, directBatch);
    const krv::bench::PairedResult single = krv::bench::Paired(rounds, odbcSingle, directSingle);
    const krv::bench::PairedResult mixed = krv::bench::Paired(rounds, odbcBatch, directSingle);

    // The same on PostgreSQL, when a server is named.
    std::string pgLine = "Profile loads in a batch, ODBC loader / direct libpq (PostgreSQL): not measured (no server:"
                         " KRV_PG_SCRATCH and KRV_PG_LIBPQ unset; tools/run-tests.sh postgres runs it)";
    // Without a server these stay 0, so they have to be read together with pgLine, which then says
    // that nothing was measured.
    int pgFailed = 0, pgDirectFailed = 0, pgDiffering = 0;
#ifdef KRV_HAVE_LIBPQ
    const char* pgOdbc = std::getenv("KRV_PG_SCRATCH");
    const char* pgLibpq = std::getenv("KRV_PG_LIBPQ");
    std::unique_ptr<PgSide> pg;
    CProfilDB pgDb;
    // Both variables must be set and not empty, since one opens the loader's connection and the
    // other that of libpq.
    if (pgOdbc != nullptr && pgLibpq != nullptr && *pgOdbc && *pgLibpq) {
        // Must come before pgDb is opened, because this constructor creates and fills the tables
        // that the loader reads.
        pg = std::make_unique<PgSide>(pgLibpq, TheDatabase().polygons);
        pgDb.m_nMachineType = 5;
        std::string error;
        if (!pgDb.Open(pgOdbc, {}, &error)) {
            std::fprintf(stderr, "PostgreSQL profile database: %s\n", error.c_str());
            return 1;
        }
        std::vector<CProfileDataYrk> pgOdbcProfiles, pgDirectProfiles;
        auto pgOdbcBatch = [&] {
            pgOdbcProfiles = std::vector<CProfileDataYrk>(names.size());
            std::vector<CProfilDaten*> pointers;
            for (CProfileDataYrk& p : pgOdbcProfiles)
                pointers.push_back(&p);
            pgFailed = 0;
            for (int r : pgDb.m_PrimaryDatabase.LoadProfiles(names, fixPositions, pointers))
                pgFailed += r != 0;
        };
        auto pgDirect = [&] {
            pgDirectProfiles = std::vector<CProfileDataYrk>(names.size());
            pgDirectFailed = pg->Load(names, 0, pgDirectProfiles);
        };
        // Both sides run once before the comparison, which needs their vectors filled, and before
        // the timed rounds.
        pgOdbcBatch();
        pgDirect();
        if (only != nullptr && (std::string(only) == "pgbatch" || std::string(only) == "pgdirect")) {
            for (int i = 0; i < profilePasses; ++i)
                std::string(only) == "pgbatch" ? pgOdbcBatch() : pgDirect();
            return 0;
        }
        // Checks the direct query against the loader on PostgreSQL, and the loader there against
        // the profiles read from SQLite. The hull polygons are compared as well, so a blob that
        // changed on its way through BYTEA would show up.
        for (std::size_t i = 0; i < names.size(); ++i)
            pgDiffering +=
                !(pgDirectProfiles[i] == pgOdbcProfiles[i]) || !(pgOdbcProfiles[i] == directProfiles[i]) ||
                pgDirectProfiles[i].m_Konturen.m_KonturPolygone.GetSize() !=
                    pgOdbcProfiles[i].m_Konturen.m_KonturPolygone.GetSize() ||
                pgDirectProfiles[i].m_Konturen.m_strName != pgOdbcProfiles[i].m_Konturen.m_strName ||
                !(pgOdbcProfiles[i].m_Konturen.m_HuellPolygon == directProfiles[i].m_Konturen.m_HuellPolygon) ||
                !(pgDirectProfiles[i].m_Konturen.m_HuellPolygon == pgOdbcProfiles[i].m_Konturen.m_HuellPolygon);
        const krv::bench::PairedResult r = krv::bench::Paired(rounds, pgOdbcBatch, pgDirect);
        char line[512];
        std::snprintf(line, sizeof line,
                      "Profile loads in a batch, ODBC loader / direct libpq (PostgreSQL): ODBC loader %.3f us, direct"
                      " %.3f us per item; median of %d paired ratios %.2f (quartiles %.2f .. %.2f); goal: below 1.5",
                      r.medianA / kArticles * 1e6, r.medianB / kArticles * 1e6, r.rounds, r.median, r.low, r.high);
        // Kept as a string because the line is printed only after the registered benchmarks have
        // run, when the buffer is gone.
        pgLine = line;
    }
#endif

    // Turns the seconds of a pass into microseconds per article: 0.05 s for 1,000 articles is 50
    // us.
    const double us = 1e6 / kArticles;
    std::printf("Profile data of %d articles (one fix position, six polygons each), time per article:\n", kArticles);
    std::printf("  cache, cold (database load)      %9.2f us   (%d failed)\n", cold * us, coldFailed);
    std::printf("  cache, warm (lookup)             %9.2f us   (%d failed)   goal: far below 1000 us\n", warm * us,
                warmFailed);
    std::printf(
        "  (loads failed: batch %d, single %d, direct %d; profiles that differ between direct and batch: %d)\n\n",
        batchFailed, odbcFailed, directFailed, differing);

    // The registered benchmarks run after the paired rounds have been measured but before their
    // results are printed, so the ratios stand at the end of the output.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n");
    krv::bench::PrintPaired("Profile loads in a batch, ODBC loader / direct SQLite", batch, kArticles, "ODBC loader",
                            "direct", "below 1.5");
    std::printf("%s\n", pgLine.c_str());
    std::printf("  (PostgreSQL loads failed: ODBC %d, direct %d; profiles that differ between the two or from SQLite:"
                " %d)\n",
                pgFailed, pgDirectFailed, pgDiffering);
    krv::bench::PrintPaired("Profile loads one by one, ODBC loader / direct SQLite", single, kArticles, "ODBC loader",
                            "direct", "");
    krv::bench::PrintPaired("Profile loads, ODBC loader's batch / direct SQLite one by one in auto-commit", mixed,
                            kArticles, "ODBC loader", "direct", "");
    // Failed loads and differing profiles appear only in the printed counts and do not change the
    // exit code.
    return 0;
}
