#pragma once
// CProfileDatabase: one open connection to a profile database plus the machine
// type of its tables, with the loaders that fill profile data from it.
//
// Machine types and table suffixes: 0 "NONE", 1 "FJD", 2 "TQS", 3 "TQS_LR",
// 4 "ZT260", 5 "YRK", 6 "HWQ" ("ProfileFixPos" + "YRK" = "ProfileFixPosYRK").
//
// Rows of one article are selected with the article as a bound parameter:
// with a fix position n the rows whose FixPos is n or -1, with -1 the rows of
// every fix position (the polygon loader then takes FixPos -1 only). Where
// several rows qualify, the first row the database returns is taken; the
// polygon loader reads all rows in ascending Polygon_Index. An empty article
// selects every row of the table (not for the polygons).
//
// Loaders answer 0 for success and 1 for failure. A database error is shown
// to the user (a message-box request to the host with the driver's texts) and
// fails the operation; nothing is thrown out of the loaders.
//
// Statements are prepared once per connection and run again with new values.
// The loaders of one object lock each other out, so one connection may be
// shared by threads.
//
// A profile load reads its rows in one read transaction (one snapshot, one
// lock of the database file instead of one per query); a ReadScope holds one
// read transaction around a whole batch of loads. LoadProfiles loads many
// articles with a few queries each selecting up to BatchSize() articles
// ("ArticleNr IN (?, ...)", every article a bound parameter).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OdbcDatabase.h"
#include "profiles/RecordsetProfileFixPos.h"

class CContourPolygons;
class CProfilDaten;

class CProfileDatabase : public krv::OdbcDatabase {
public:
    CProfileDatabase() = default;
    explicit CProfileDatabase(int machineType) : m_nMachineType(machineType) {}
    ~CProfileDatabase() override;

    // The machine type of the tables (1..6; see above).
    int m_nMachineType = 0;

    // Opens the connection (Open of the base class takes the encoding); this
    // one takes texts as the data source hands them out (UTF-8 for SQLite and
    // a PostgreSQL connection in UTF8) and as the module's
    // bytes otherwise. Throws krv::OdbcError.
    void OpenAuto(std::string_view connect);
    void Close() override;

    // The table suffix of a machine type; "NONE" outside 0..6.
    static std::string TableSuffix(int machineType);
    std::string GetTableSuffix() const { return TableSuffix(m_nMachineType); }

    // MainFixPos of the article's first row of "Profile" + suffix through the
    // pointer; 1 when there is no row (or no pointer).
    [[nodiscard]] int LoadMainFixingPosition(const std::string& article, int32_t* pMainFixPos);
    // Whether qualifying rows exist in the table; errors are shown only with
    // the report flag.
    bool RecordExists(const std::string& table, const std::string& article, int fixPos, bool report);
    // First qualifying row of "ProfileFixPos" into the record.
    [[nodiscard]] int LoadFixPosCommon(const std::string& article, int fixPos, CProfileDataCommon& common);
    // First qualifying row of "ProfileFixPos" + the type's suffix. The
    // YRK-layout tables copy into the YRK block.
    [[nodiscard]] int LoadFixPosFjd(const std::string& article, int fixPos, PROFIL_KENNDATEN_YRK& block);
    [[nodiscard]] int LoadFixPosYrk(const std::string& article, int fixPos, PROFIL_KENNDATEN_YRK& block);
    [[nodiscard]] int LoadFixPosHwq(const std::string& article, int fixPos, PROFIL_KENNDATEN_YRK& block);
    // type 2 reads "ProfileFixPosTQS", type 3 "ProfileFixPosTQS_LR".
    [[nodiscard]] int LoadFixPosTqs(const std::string& article, int fixPos, int type, ProfileFixPosTqsRow& row);
    [[nodiscard]] int LoadFixPosZt260(const std::string& article, int fixPos, ProfileFixPosZt260Row& row);
    // The polygons of the article into the contours; 1 when the database is
    // not open or a polygon cannot be read (the contours are then unchanged
    // apart from their name). No rows: 0 and the polygons unchanged.
    [[nodiscard]] int LoadPolygons(const std::string& table, const std::string& article, int fixPos,
                                   CContourPolygons& contours);
    // Main fix position, common row, the type's row (the profile must be of
    // the type's class), the polygons; 0 when every step succeeded.
    // withPolygons false: the polygons are left to the caller's own
    // LoadPolygons (so they are not read twice).
    [[nodiscard]] int LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile,
                                  bool withPolygons = true);
    // Whether the given fix position and DXF orientation agree with the
    // article's first fix-position row by the clamping-position table. That
    // row is read once per article and connection (a job asks for every
    // part); a database error is not kept.
    bool VerifyDxfRotation(const CProfileDataCommon& given);

    // Holds a read transaction (and the loaders' lock) while it lives, unless
    // a transaction is open already; loads inside it share it. Ends with a
    // rollback: it only reads.
    class ReadScope {
    public:
        explicit ReadScope(CProfileDatabase& db);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        CProfileDatabase& m_Db;
        std::unique_lock<std::recursive_mutex> m_Lock;
        bool m_bOwn = false;
    };

    static constexpr std::size_t kBatchArticles = 200;
    // Articles per batch query: kBatchArticles, fewer where the data source
    // takes fewer parameters in one statement.
    std::size_t BatchSize() const;
    // LoadProfile for each profile (article and fix position of the same
    // index), in one read transaction, the rows of many articles per query
    // for the YRK-layout machine types (YRK, FJD, HWQ); other types load one
    // by one. Answers LoadProfile's value per profile.
    std::vector<int> LoadProfiles(const std::vector<std::string>& articles, const std::vector<int>& fixPositions,
                                  const std::vector<CProfilDaten*>& profiles);

    // Shows a database error to the user.
    static void ReportError(const std::exception& e);

private:
    // LoadProfiles for up to kBatchArticles distinct articles of one fix
    // position (YRK-layout types); throws krv::OdbcError.
    void LoadBatch(const std::vector<std::string>& articles, int fixPos, const std::vector<std::size_t>& requests,
                   const std::vector<std::string>& requestArticles, const std::vector<CProfilDaten*>& profiles,
                   std::vector<int>& results);
    [[nodiscard]] int LoadYrkLayout(const char* table, const std::string& article, int fixPos,
                                    PROFIL_KENNDATEN_YRK& block);
    // The record set of that kind for the statement, prepared on first use.
    template <class RS, class... Args>
    RS& Statement(const std::string& key, const std::string& table, std::string_view where, Args&&... args);
    // The WHERE clause that selects the rows (see above), with the article as
    // parameter 1 and the fix position as parameter 2 where they occur.
    std::string RowFilter(const std::string& article, int fixPos, bool forPolygons) const;
    // Sets those parameters and runs the statement.
    static void Run(krv::OdbcRecordset& rs, const std::string& article, int fixPos);
    // The article's first fix-position row: the record set statement(where)
    // gives is run and take(record set) copies the row out. 0 when a row was
    // taken; 1 when there is none or the query failed (reported).
    template <class MakeStatement, class Take>
    int LoadFixPosRow(const std::string& article, int fixPos, MakeStatement statement, Take take);

    // What VerifyDxfRotation reads of an article's first fix-position row.
    struct FirstFixPosRow {
        bool found = false;
        int32_t fixPos = -1;
        int32_t dxfRotation = 0;
        bool dxfMirror = false;
    };

    std::recursive_mutex m_Mutex;
    std::map<std::string, std::unique_ptr<CRecordsetProfile>> m_Statements;
    std::map<std::string, FirstFixPosRow, std::less<>> m_FirstFixPosRows;
};
