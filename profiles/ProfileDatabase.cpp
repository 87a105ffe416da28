/*
 * Loads profile data from the profile database into the CProfilDaten classes, one profile at a
 * time or in batches. A load opens a ReadScope, builds a filter, takes a prepared record set from
 * the shared cache m_Statements, binds and runs it, closes it and copies the row into the profile.
 * The main fix position and the common row come first, then the machine type's own row, then the
 * polygons, whose table depends on the values read before. m_Mutex guards the cached record sets
 * and first rows. Loads answer 0 for success and 1 for failure; database errors are mostly
 * reported here instead of thrown on.
 */
#include "profiles/ProfileDatabase.h"

#include <algorithm>
#include <exception>
#include <map>
#include <typeinfo>

#include "foundation/HeaderConstants.h"
#include "foundation/Helpers.h"
#include "platform/Archive.h"
#include "platform/Errors.h"
#include "platform/OdbcRecordset.h"
#include "platform/Text.h"
#include "profiles/ContourPolygonRows.h"
#include "profiles/ProfilKenndatenMachiningCenter.h"
#include "profiles/ProfileDataChecks.h"
#include "profiles/ProfileDataFjd.h"
#include "profiles/ProfileDataHwq.h"
#include "profiles/ProfileDataTqs.h"
#include "profiles/ProfileDataYrk.h"
#include "profiles/ProfileDataYrkLayout.h"
#include "profiles/ProfileDataZt260.h"

namespace {

constexpr unsigned kMbIconError = 0x10;  // the host's message-box style: error icon, OK button

}  // namespace

// Holds the mutex for its whole life and tries to put all queries made meanwhile into one read
// transaction. Scopes nest: LoadProfiles opens one and calls LoadProfile, which opens another. The
// inner one finds the transaction running, leaves m_bOwn unset and so does not end it early. The
// load methods lock the same mutex again on the same thread, so it has to stay a recursive one.
CProfileDatabase::ReadScope::ReadScope(CProfileDatabase& db) : m_Db(db), m_Lock(db.m_Mutex)
{
    if (!db.IsOpen() || db.InTransaction())
        return;
    try {
        // m_bOwn is set only once BeginTrans has returned, so a failed start leaves the destructor
        // nothing to undo.
        db.BeginTrans(krv::OdbcDatabase::TransactionKind::Read);
        m_bOwn = true;
    } catch (const krv::OdbcError&) {
        // Without a transaction every query takes its own snapshot: slower, not wrong.
    }
}

// Ends only the transaction this scope began. The body runs before the member m_Lock is destroyed,
// so the rollback still happens under the mutex. A rollback is enough because the scope only
// covers reading. The exception is caught here because one leaving a destructor would end the
// program.
CProfileDatabase::ReadScope::~ReadScope()
{
    if (!m_bOwn || !m_Db.InTransaction())
        return;
    try {
        m_Db.Rollback();
    } catch (const krv::OdbcError&) {
        // The connection returns to auto-commit either way.
    }
}

CProfileDatabase::~CProfileDatabase()
{
    // The cached record sets were built with a reference to this object, so they go while it is
    // still whole, before the base class is torn down.
    m_Statements.clear();
}

void CProfileDatabase::OpenAuto(std::string_view connect)
{
    {
        // The cached first rows belong to the source that was open before; kept, they would let
        // VerifyDxfRotation judge articles of the new source by old data.
        std::lock_guard lock(m_Mutex);
        m_FirstFixPosRows.clear();
    }
    Open(connect, krv::TextEncoding::Bytes);
    // SQLite keeps its texts as UTF-8, PostgreSQL hands them out in the
    // connection's client encoding; other sources speak the ANSI code page.
    SetTextEncoding(GetNativeTextEncoding());
}

void CProfileDatabase::Close()
{
    std::lock_guard lock(m_Mutex);
    // Statements are released before the connection they were prepared on is closed. The next load
    // after a reopening finds the cache empty and prepares its statement anew.
    m_Statements.clear();
    m_FirstFixPosRows.clear();
    krv::OdbcDatabase::Close();
}

// Maps a machine type to the ending of its table names. A number outside 0 to
// kDbMashineStringAnzahl - 1 gets entry 0 instead of reading past the array.
std::string CProfileDatabase::TableSuffix(int machineType)
{
    if (machineType < 0 || machineType >= kDbMashineStringAnzahl)
        return cDbMashineString[0];
    return cDbMashineString[machineType];
}

// Runs inside the catch blocks of the loads, mostly with m_Mutex held. The text is copied into a
// string of its own because what() belongs to the exception.
void CProfileDatabase::ReportError(const std::exception& e)
{
    PostAfxMessageBox(std::string(e.what()), kMbIconError);
}

// Builds the WHERE text whose markers Run fills: the article first, then the fix position. For fix
// position 2 it asks for rows with FixPos 2 or -1. For -1 a plain load filters by article alone
// and accepts any fix position, while a polygon load insists on FixPos = -1. An empty article
// without polygons gives no filter, so the whole table matches. The text also serves as cache key,
// so values must stay markers and never be written into it.
std::string CProfileDatabase::RowFilter(const std::string& article, int fixPos, bool forPolygons) const
{
    if (article.empty() && !forPolygons)
        return {};
    const std::string a = QuoteIdentifier("ArticleNr");
    const std::string f = QuoteIdentifier("FixPos");
    std::string where = "WHERE " + a + " = ?";
    if (fixPos != -1)
        where += " AND (" + f + " = ? OR " + f + " = -1)";
    else if (forPolygons)
        where += " AND " + f + " = -1";
    // ApplyContourPolygonRows gets the rows in the order they are read, so the query has to fix
    // that order.
    if (forPolygons)
        where += " ORDER BY " + QuoteIdentifier("Polygon_Index");
    return where;
}

// Binds by the number of markers in the statement, so one call serves each form of RowFilter: none
// for an empty article, one for the article alone, two with a fix position.
void CProfileDatabase::Run(krv::OdbcRecordset& rs, const std::string& article, int fixPos)
{
    if (rs.GetParameterCount() >= 1)
        rs.SetText(1, article);
    if (rs.GetParameterCount() >= 2)
        rs.SetLong(2, fixPos);
    rs.Execute();
}

// Answers the cached record set for this class, table and key, preparing it on first use. The
// constructor arguments count only then; a later call with other arguments gets the existing
// object, so whatever changes the statement must be part of the key or table. The record set is
// shared: hold m_Mutex while using it and close it before it is run again.
template <class RS, class... Args>
RS& CProfileDatabase::Statement(const std::string& key, const std::string& table, std::string_view where,
                                Args&&... args)
{
    // The class name in the key is what makes the static_cast at the end valid: an entry found
    // under it was created as an RS.
    const std::string fullKey = std::string(typeid(RS).name()) + '|' + table + '|' + key;
    auto it = m_Statements.find(fullKey);
    if (it == m_Statements.end()) {
        auto rs = std::make_unique<RS>(*this, std::forward<Args>(args)...);
        rs->PrepareSelect(table, where);
        it = m_Statements.emplace(fullKey, std::move(rs)).first;
    }
    return static_cast<RS&>(*it->second);
}

// Answers 0 only when a row was found and there is a place to store the value; a null pointer
// gives 1 even for an existing article. Without a row the target keeps its value, which
// LoadProfile relies on.
int CProfileDatabase::LoadMainFixingPosition(const std::string& article, int32_t* pMainFixPos)
{
    std::lock_guard lock(m_Mutex);
    try {
        const std::string where = RowFilter(article, -1, false);
        auto& rs = Statement<CRecordsetProfileCommon>(where, cstrDbProfile + GetTableSuffix(), where);
        Run(rs, article, -1);
        const bool found = rs.MoveNext();
        rs.Close();
        if (!found)
            return 1;
        if (pMainFixPos)
            *pMainFixPos = rs.m_MainFixPos;
        return pMainFixPos ? 0 : 1;
    } catch (const krv::OdbcError& e) {
        ReportError(e);
        return 1;
    }
}

// True when at least one row passes RowFilter. A row with FixPos -1 counts for any position:
// asking for position 3 answers true if the article only has a -1 row. False also covers a failed
// query, so a caller passing report = false cannot tell the two apart.
bool CProfileDatabase::RecordExists(const std::string& table, const std::string& article, int fixPos, bool report)
{
    std::lock_guard lock(m_Mutex);
    try {
        const std::string where = RowFilter(article, fixPos, false);
        const std::string key = std::string("count|") + table + '|' + where;
        auto it = m_Statements.find(key);
        if (it == m_Statements.end()) {
            // A count needs no field exchange: a plain record set.
            class CountRecordset : public CRecordsetProfile {
            public:
                using CRecordsetProfile::CRecordsetProfile;
                std::string GetDefaultSQL() const override { return {}; }
                std::span<const char* const> GetColumns() const override { return {}; }
                void SetInitialValues() override {}
                void DoFieldExchange() override {}
            };
            auto rs = std::make_unique<CountRecordset>(*this);
            std::string sql = "SELECT COUNT(*) FROM " + QuoteIdentifier(table);
            if (!where.empty())
                sql += " " + where;
            rs->Prepare(sql);
            it = m_Statements.emplace(key, std::move(rs)).first;
        }
        krv::OdbcRecordset& rs = *it->second;
        Run(rs, article, fixPos);
        // Stays 0 when no row can be fetched or the column is null, so both read as "does not
        // exist".
        long long count = 0;
        if (rs.Fetch())
            count = rs.GetLong(1).value_or(0);
        rs.Close();
        return count > 0;
    } catch (const krv::OdbcError& e) {
        if (report)
            ReportError(e);
        return false;
    }
}

// Common course of the single-row loads: statement supplies the prepared record set for the
// filter, take copies the fields out. The cursor is closed before take runs; the values read
// remain in the record set's members. take is called only for a found row, so after a 1 for "no
// row" the target is unchanged. It also runs inside the try, so an OdbcError from copying is
// reported like one from the query.
template <class MakeStatement, class Take>
int CProfileDatabase::LoadFixPosRow(const std::string& article, int fixPos, MakeStatement statement, Take take)
{
    std::lock_guard lock(m_Mutex);
    try {
        const std::string where = RowFilter(article, fixPos, false);
        auto& rs = statement(where);
        Run(rs, article, fixPos);
        const bool found = rs.MoveNext();
        rs.Close();
        if (!found)
            return 1;
        take(rs);
        return 0;
    } catch (const krv::OdbcError& e) {
        ReportError(e);
        return 1;
    }
}

int CProfileDatabase::LoadFixPosCommon(const std::string& article, int fixPos, CProfileDataCommon& common)
{
    return LoadFixPosRow(
        article, fixPos,
        [&](const std::string& where) -> auto& {
            return Statement<CRecordsetProfileFixPos>(where, cstrDbProfileFixpos, where);
        },
        [&](CRecordsetProfileFixPos& rs) { rs.CopyTo(common); });
}

// One record set class serves the FJD, YRK and HWQ tables. The table name goes in twice: once for
// the cache key and the SELECT, once for the record set's constructor.
int CProfileDatabase::LoadYrkLayout(const char* suffix, const std::string& article, int fixPos,
                                    PROFIL_KENNDATEN_YRK& block)
{
    const std::string table = cstrDbProfileFixpos + suffix;
    return LoadFixPosRow(
        article, fixPos,
        [&](const std::string& where) -> auto& {
            return Statement<CRecordsetProfileFixPosYrkLayout>(where, table, where, table);
        },
        [&](CRecordsetProfileFixPosYrkLayout& rs) { rs.CopyTo(block); });
}

int CProfileDatabase::LoadFixPosFjd(const std::string& article, int fixPos, PROFIL_KENNDATEN_YRK& block)
{
    return LoadYrkLayout("FJD", article, fixPos, block);
}

int CProfileDatabase::LoadFixPosYrk(const std::string& article, int fixPos, PROFIL_KENNDATEN_YRK& block)
{
    return LoadYrkLayout("YRK", article, fixPos, block);
}

int CProfileDatabase::LoadFixPosHwq(const std::string& article, int fixPos, PROFIL_KENNDATEN_YRK& block)
{
    return LoadYrkLayout("HWQ", article, fixPos, block);
}

int CProfileDatabase::LoadFixPosTqs(const std::string& article, int fixPos, int type, ProfileFixPosTqsRow& row)
{
    // Type 3 selects its own table; any other value falls back to the table of type 2.
    const std::string table = cstrDbProfileFixpos + TableSuffix(type == 3 ? 3 : 2);
    return LoadFixPosRow(
        article, fixPos,
        [&](const std::string& where) -> auto& {
            return Statement<CRecordsetProfileFixPosTQS>(where, table, where, table);
        },
        [&](CRecordsetProfileFixPosTQS& rs) { row = rs.m_Row; });
}

int CProfileDatabase::LoadFixPosZt260(const std::string& article, int fixPos, ProfileFixPosZt260Row& row)
{
    // The suffix is fixed at type 4, so this reads the ZT260 table whatever machine type the
    // database object is set to.
    const std::string table = cstrDbProfileFixpos + TableSuffix(4);
    return LoadFixPosRow(
        article, fixPos,
        [&](const std::string& where) -> auto& { return Statement<CRecordsetProfileFixPosZT260>(where, table, where); },
        [&](CRecordsetProfileFixPosZT260& rs) { row = rs.m_Row; });
}

// The contour name is cleared before anything can fail, so it is empty even after a 1. An article
// without rows is not treated as an error here: ApplyContourPolygonRows then gets an empty list.
int CProfileDatabase::LoadPolygons(const std::string& table, const std::string& article, int fixPos,
                                   CContourPolygons& contours)
{
    std::lock_guard lock(m_Mutex);
    contours.m_strName.clear();
    if (!IsOpen())
        return 1;
    try {
        const std::string where = RowFilter(article, fixPos, true);
        auto& rs = Statement<CRecordsetProfilePolygon>(where, table, where);
        Run(rs, article, fixPos);
        std::vector<ContourPolygonRow> rows;
        while (rs.MoveNext())
            rows.push_back(ContourPolygonRow{rs.m_ArticleNr, rs.m_FixPos, rs.m_Polygon_Index, rs.m_Polygon_Winding,
                                             std::move(rs.m_Polygon)});
        // All rows are collected and the cursor closed before the contours are touched, so an
        // error while reading leaves the polygons as they were.
        rs.Close();
        ApplyContourPolygonRows(rows, table, contours);
        return 0;
    } catch (const krv::OdbcError& e) {
        ReportError(e);
        return 1;
    }
}

// Fills one profile step by step, so a 1 can leave it partly filled. Without a common row it stops
// at once. Without a machine row it notes the failure but still calls UebertrageKenndaten and
// loads the polygons. A profile of the wrong class is refused before the cast, by which time its
// main fix position and common data are already replaced.
int CProfileDatabase::LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile, bool withPolygons)
{
    ReadScope scope(*this);
    // An article without a main fix position keeps the field as it was.
    static_cast<void>(LoadMainFixingPosition(article, &profile.m_nHauptlage));
    if (LoadFixPosCommon(article, fixPos, profile.m_Common) != 0)
        return 1;
    int result = 0;
    // These numbers are the database's machine types and also pick the table suffix. They differ
    // from the machine data's numbering: the ZT260 is 4 here, while CProfileDataZt260 works with
    // machine type 7. Types without a case load only common data and polygons.
    switch (m_nMachineType) {
    case 5: {  // YRK
        if (!profile.IsKindOf(RUNTIME_CLASS(CProfileDataYrk)))
            return 1;
        auto& yrk = static_cast<CProfileDataYrkLayout&>(profile);
        if (LoadFixPosYrk(article, fixPos, yrk.m_KenndatenYrk) != 0)
            result = 1;
        yrk.UebertrageKenndaten();
        break;
    }
    case 1:    // FJD
    case 6: {  // HWQ
        const CRuntimeClass* cls =
            m_nMachineType == 1 ? RUNTIME_CLASS(CProfileDataFjd) : RUNTIME_CLASS(CProfileDataHwq);
        if (!profile.IsKindOf(cls))
            return 1;
        auto& layout = static_cast<CProfileDataYrkLayout&>(profile);
        const int rc = m_nMachineType == 1 ? LoadFixPosFjd(article, fixPos, layout.m_KenndatenYrk)
                                           : LoadFixPosHwq(article, fixPos, layout.m_KenndatenYrk);
        if (rc != 0)
            result = 1;
        layout.UebertrageKenndaten();
        break;
    }
    case 2:    // TQS
    case 3: {  // TQS_LR
        if (!profile.IsKindOf(RUNTIME_CLASS(CProfileDataTqs)))
            return 1;
        auto& tqs = static_cast<CProfileDataTqs&>(profile);
        ProfileFixPosTqsRow row;
        if (LoadFixPosTqs(article, fixPos, m_nMachineType, row) == 0)
            CopyTqsRowToRecord(row, tqs.m_KenndatenTqs);
        else
            result = 1;
        tqs.UebertrageKenndaten();
        break;
    }
    case 4: {  // ZT260
        if (!profile.IsKindOf(RUNTIME_CLASS(CProfileDataZt260)))
            return 1;
        auto& zt = static_cast<CProfileDataZt260&>(profile);
        ProfileFixPosZt260Row row;
        if (LoadFixPosZt260(article, fixPos, row) == 0)
            CopyZt260RowToRecord(row, zt.m_KenndatenZt260);
        else
            result = 1;
        zt.UebertrageKenndaten();
        break;
    }
    default: break;
    }
    if (!withPolygons)
        return result;
    // IsAnlageAlsErweiterung can depend on the machine row just loaded, so the table is chosen
    // only after the switch.
    const std::string table =
        profile.IsAnlageAlsErweiterung() ? cstrDbContourPolygons + GetTableSuffix() : cstrDbContourPolygons;
    if (LoadPolygons(table, article, fixPos, profile.m_Konturen) != 0)
        result = 1;
    return result;
}

namespace {

// The rows of a batch query by article: the first row of each article, as the
// single loads take it. The database may match articles without regard to
// case (Access), so a request finds its rows by exact text first, then
// case-insensitively.
template <class Row>
const Row* FindRow(const std::map<std::string, Row>& rows, const std::string& article)
{
    // The result points into the map and is valid as long as the map lives. The scan below runs
    // only after an exact miss: a request for "ab1" then finds the row "AB1", but never takes it
    // while a row "ab1" exists.
    if (auto it = rows.find(article); it != rows.end())
        return &it->second;
    for (const auto& [key, row] : rows)
        if (krv::EqualsNoCase(key, article))
            return &row;
    return nullptr;
}

// The types whose rows share the YRK layout and can therefore go through LoadBatch. LoadBatch
// treats whatever is neither 5 nor 1 as HWQ, so a type added here needs its class added there too.
bool IsYrkLayoutType(int machineType)
{
    return machineType == 5 || machineType == 1 || machineType == 6;
}

}  // namespace

// If the source allows 100 markers, at most 99 are articles and the last is left for the fix
// position. LoadProfiles relies on a result of at least 1 to take in a request per round.
std::size_t CProfileDatabase::BatchSize() const
{
    // The article markers and the fix position's within the data source's limit.
    return std::min(kBatchArticles, GetMaxParameters() - 1);
}

// The three vectors belong together by index, and the result for profile i is at index i. Results
// start at 1, so a null profile or one without a matching article or fix position simply keeps its
// 1. Requests are grouped by fix position because a batch statement has a single marker for it.
std::vector<int> CProfileDatabase::LoadProfiles(const std::vector<std::string>& articles,
                                                const std::vector<int>& fixPositions,
                                                const std::vector<CProfilDaten*>& profiles)
{
    std::vector<int> results(profiles.size(), 1);
    ReadScope scope(*this);
    // Requests by fix position; those the batch does not serve load one by one.
    std::map<int, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i] == nullptr || i >= articles.size() || i >= fixPositions.size())
            continue;
        if (!IsOpen() || !IsYrkLayoutType(m_nMachineType) || articles[i].empty())
            results[i] = LoadProfile(articles[i], fixPositions[i], *profiles[i]);
        else
            groups[fixPositions[i]].push_back(i);
    }
    for (auto& [fixPos, requests] : groups) {
        std::size_t next = 0;
        while (next < requests.size()) {
            // Up to kBatchArticles distinct articles and every request for them.
            std::vector<std::string> chunk;
            std::vector<std::size_t> chunkRequests;
            // A repeated article costs no further marker. With a batch size of 2 and requests A,
            // B, A, C the first chunk holds A and B and serves three requests; C opens the next
            // one. next has moved past the chunk before LoadBatch runs, so the loop advances even
            // when that throws.
            while (next < requests.size()) {
                const std::string& a = articles[requests[next]];
                if (std::find(chunk.begin(), chunk.end(), a) == chunk.end()) {
                    if (chunk.size() == BatchSize())
                        break;
                    chunk.push_back(a);
                }
                chunkRequests.push_back(requests[next++]);
            }
            try {
                LoadBatch(chunk, fixPos, chunkRequests, articles, profiles, results);
            } catch (const krv::OdbcError& e) {
                // Without a connection the chunk fails as a whole, reported
                // once; otherwise the single loads report what fails.
                if (IsConnectionLost()) {
                    // LoadBatch may have set some results to 0 before it failed, so the whole
                    // chunk is put back to 1.
                    ReportError(e);
                    for (std::size_t i : chunkRequests)
                        results[i] = 1;
                    continue;
                }
                for (std::size_t i : chunkRequests)
                    results[i] = LoadProfile(articles[i], fixPositions[i], *profiles[i]);
            }
        }
    }
    return results;
}

// Loads one chunk with one query each for main positions, common rows and machine rows, and one
// per polygon table. chunk must not be empty and hold at most BatchSize() articles. Requests left
// out by a continue keep the 1 that LoadProfiles wrote beforehand. Query errors pass through to
// LoadProfiles, which then decides between failing the chunk and loading singly.
void CProfileDatabase::LoadBatch(const std::vector<std::string>& chunk, int fixPos,
                                 const std::vector<std::size_t>& requests,
                                 const std::vector<std::string>& requestArticles,
                                 const std::vector<CProfilDaten*>& profiles, std::vector<int>& results)
{
    // Every statement has BatchSize() markers (a short chunk repeats its
    // last article), so each is prepared once.
    const std::size_t batch = BatchSize();
    const std::string a = QuoteIdentifier("ArticleNr");
    const std::string f = QuoteIdentifier("FixPos");
    std::string in = "WHERE " + a + " IN (";
    for (std::size_t i = 0; i < batch; ++i)
        in += i == 0 ? "?" : ", ?";
    in += ")";
    const std::string withFixPos = fixPos != -1 ? in + " AND (" + f + " = ? OR " + f + " = -1)" : in;
    // With 4 markers and the chunk A, B this binds A, B, B, B; repeated values in an IN list add
    // no rows. Markers count from 1, so the fix position is number batch + 1, matching its place
    // after the list.
    auto bind = [&](krv::OdbcRecordset& rs, bool fix) {
        for (std::size_t i = 0; i < batch; ++i)
            rs.SetText(static_cast<int>(i) + 1, chunk[std::min(i, chunk.size() - 1)]);
        if (fix && fixPos != -1)
            rs.SetLong(static_cast<int>(batch) + 1, fixPos);
        rs.Execute();
    };

    // emplace ignores an article already present, so the first row wins as in the single load.
    std::map<std::string, int32_t> mains;
    {
        auto& rs = Statement<CRecordsetProfileCommon>("batch|" + in, cstrDbProfile + GetTableSuffix(), in);
        bind(rs, false);
        while (rs.MoveNext())
            mains.emplace(rs.m_ArticleNr, rs.m_MainFixPos);
        rs.Close();
    }
    std::map<std::string, CProfileDataCommon> commons;
    {
        auto& rs = Statement<CRecordsetProfileFixPos>("batch|" + withFixPos, cstrDbProfileFixpos, withFixPos);
        bind(rs, true);
        // Each row starts from the initial values: the fields can be moved out.
        while (rs.MoveNext())
            commons.try_emplace(rs.m_Common.ArticleNr, std::move(rs.m_Common));
        rs.Close();
    }
    // try_emplace leaves a later row of the same article alone, and for a new one it copies the
    // key before moving out the row that contains it.
    std::map<std::string, ProfileFixPosYrkRow> layouts;
    {
        const std::string table = cstrDbProfileFixpos + GetTableSuffix();
        auto& rs = Statement<CRecordsetProfileFixPosYrkLayout>("batch|" + withFixPos, table, withFixPos, table);
        bind(rs, true);
        while (rs.MoveNext())
            layouts.try_emplace(rs.m_Row.ArticleNr, std::move(rs.m_Row));
        rs.Close();
    }

    // The profile data as LoadProfile fills them; the polygons' table depends
    // on what the row says, so they come after.
    const CRuntimeClass* cls = m_nMachineType == 5   ? RUNTIME_CLASS(CProfileDataYrk)
                               : m_nMachineType == 1 ? RUNTIME_CLASS(CProfileDataFjd)
                                                     : RUNTIME_CLASS(CProfileDataHwq);
    // Grouping by table keeps it to at most two polygon queries per chunk, since a profile uses
    // either the plain table or the one with the machine suffix.
    std::map<std::string, std::vector<std::size_t>> byTable;
    for (std::size_t i : requests) {
        CProfilDaten& profile = *profiles[i];
        const std::string& article = requestArticles[i];
        if (const int32_t* main = FindRow(mains, article))
            profile.m_nHauptlage = *main;
        const CProfileDataCommon* common = FindRow(commons, article);
        if (common == nullptr)
            continue;  // 1
        // The row is copied, not moved, because several requests in the chunk may name the same
        // article.
        CRecordsetProfileFixPos::CopyRow(*common, profile.m_Common);
        if (!profile.IsKindOf(cls))
            continue;  // 1
        auto& layout = static_cast<CProfileDataYrkLayout&>(profile);
        int result = 0;
        if (const ProfileFixPosYrkRow* row = FindRow(layouts, article))
            CopyYrkRowToBlock(*row, layout.m_KenndatenYrk);
        else
            result = 1;
        layout.UebertrageKenndaten();
        results[i] = result;
        byTable[profile.IsAnlageAlsErweiterung() ? cstrDbContourPolygons + GetTableSuffix() : cstrDbContourPolygons]
            .push_back(i);
    }

    // Same choice of rows as RowFilter makes for polygons, with the article put before the index
    // in the order.
    const std::string polygonWhere = (fixPos != -1 ? withFixPos : in + " AND " + f + " = -1") + " ORDER BY " + a +
                                     ", " + QuoteIdentifier("Polygon_Index");
    for (auto& [table, tableRequests] : byTable) {
        std::map<std::string, std::vector<ContourPolygonRow>> polygons;
        auto& rs = Statement<CRecordsetProfilePolygon>("batch|" + polygonWhere, table, polygonWhere);
        for (std::size_t i = 0; i < batch; ++i)
            rs.SetText(static_cast<int>(i) + 1, chunk[std::min(i, chunk.size() - 1)]);
        if (fixPos != -1)
            rs.SetLong(static_cast<int>(batch) + 1, fixPos);
        rs.Execute();
        // The rows come ordered by article: the list of the previous row's
        // article takes the next row unless the article changes.
        std::vector<ContourPolygonRow>* list = nullptr;
        // Points to the key in the map, since the record set's own article text is moved away with
        // each row. Map entries do not move on insertion, so both pointers stay good. Should an
        // earlier article turn up again, try_emplace finds its list and the rows are appended
        // there.
        const std::string* listArticle = nullptr;
        while (rs.MoveNext()) {
            if (list == nullptr || rs.m_ArticleNr != *listArticle) {
                auto it = polygons.try_emplace(rs.m_ArticleNr).first;
                list = &it->second;
                listArticle = &it->first;
            }
            list->push_back(ContourPolygonRow{std::move(rs.m_ArticleNr), rs.m_FixPos, rs.m_Polygon_Index,
                                              rs.m_Polygon_Winding, std::move(rs.m_Polygon)});
        }
        rs.Close();
        for (std::size_t i : tableRequests) {
            CContourPolygons& contours = profiles[i]->m_Konturen;
            contours.m_strName.clear();
            std::vector<ContourPolygonRow>* rows = nullptr;
            if (auto it = polygons.find(requestArticles[i]); it != polygons.end()) {
                rows = &it->second;
            } else {
                for (auto& [key, list] : polygons)
                    if (krv::EqualsNoCase(key, requestArticles[i]))
                        rows = &list;
            }
            if (rows == nullptr)
                continue;
            // Caught per request, so a polygon that cannot be applied fails only its own profile
            // and does not send the whole chunk back to single loading.
            try {
                ApplyContourPolygonRows(*rows, table, contours);
            } catch (const krv::OdbcError& e) {
                ReportError(e);
                results[i] = 1;
            }
        }
    }
}

// Checks that rotation, mirroring and fix position of the given data fit those of the article's
// first stored row. That row is read once per article and kept until OpenAuto or Close; "not
// found" is kept as well, whereas a failed query is not, so the next call tries again. Without a
// stored row, or with one at FixPos -1, there is nothing to compare and the answer is true.
bool CProfileDatabase::VerifyDxfRotation(const CProfileDataCommon& given)
{
    std::lock_guard lock(m_Mutex);
    auto it = m_FirstFixPosRows.find(given.ArticleNr);
    if (it == m_FirstFixPosRows.end()) {
        FirstFixPosRow row;
        try {
            const std::string where = RowFilter(given.ArticleNr, -1, false);
            auto& rs = Statement<CRecordsetProfileFixPos>(where, cstrDbProfileFixpos, where);
            Run(rs, given.ArticleNr, -1);
            row.found = rs.MoveNext();
            rs.Close();
            if (row.found) {
                CProfileDataCommon first;
                rs.CopyTo(first);
                row.fixPos = first.FixPos;
                row.dxfRotation = first.DxfRotation;
                row.dxfMirror = first.DxfMirror;
            }
        } catch (const krv::OdbcError& e) {
            ReportError(e);
            return false;
        }
        it = m_FirstFixPosRows.emplace(given.ArticleNr, row).first;
    }
    const FirstFixPosRow& first = it->second;
    if (!first.found || first.fixPos == -1)
        return true;
    // Turns rotation and mirroring into one orientation number from 0 to 7 for rotations of 0, 90,
    // 180 and 270: 90 degrees unmirrored gives 1, 180 mirrored gives 2 + 4 = 6.
    const int g = given.DxfRotation / 90 + (given.DxfMirror ? 4 : 0);
    const int d = first.dxfRotation / 90 + (first.dxfMirror ? 4 : 0);
    try {
        // The relation must hold both ways: the given position, looked up under g and read under
        // d, has to give the stored position, and the stored one, looked up under d and read under
        // g, the given position.
        const int a = SpannlagenTabelleLesen(d, SpannlagenTabelleZeileSuchen(g, given.FixPos));
        const int b = SpannlagenTabelleLesen(g, SpannlagenTabelleZeileSuchen(d, first.fixPos));
        return a == first.fixPos && b == given.FixPos;
    } catch (const krv::RangeError&) {
        // An orientation or fix position outside the table has no relation.
        return false;
    }
}
