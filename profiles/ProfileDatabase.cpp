#include "profiles/ProfileDatabase.h"

#include <exception>
#include <typeinfo>

#include "foundation/HeaderConstants.h"
#include "foundation/Helpers.h"
#include "platform/Archive.h"
#include "platform/Errors.h"
#include "platform/OdbcRecordset.h"
#include "platform/Text.h"
#include "profiles/ProfileDataFjd.h"
#include "profiles/ProfileDataHwq.h"
#include "profiles/ProfileDataTqs.h"
#include "profiles/ProfileDataYrk.h"
#include "profiles/ProfileDataYrkLayout.h"
#include "profiles/ProfileDataZt260.h"
#include "profiles/ProfilKenndatenMachiningCenter.h"

namespace {

constexpr unsigned kMbIconError = 0x10;  // the host's message-box style: error icon, OK button

}  // namespace

CProfileDatabase::~CProfileDatabase()
{
    m_Statements.clear();
}

void CProfileDatabase::OpenAuto(std::string_view connect)
{
    Open(connect, krv::TextEncoding::Bytes);
    // SQLite keeps its texts as UTF-8; other sources speak the ANSI code page.
    if (krv::StartsWithNoCase(GetDbmsName(), "SQLite"))
        SetTextEncoding(krv::TextEncoding::Utf8);
}

void CProfileDatabase::Close()
{
    std::lock_guard lock(m_Mutex);
    m_Statements.clear();
    krv::OdbcDatabase::Close();
}

std::string CProfileDatabase::TableSuffix(int machineType)
{
    if (machineType < 0 || machineType >= kDbMashineStringAnzahl)
        return cDbMashineString[0];
    return cDbMashineString[machineType];
}

void CProfileDatabase::ReportError(const std::exception& e)
{
    PostAfxMessageBox(std::string(e.what()), kMbIconError);
}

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
    if (forPolygons)
        where += " ORDER BY " + QuoteIdentifier("Polygon_Index");
    return where;
}

void CProfileDatabase::Run(krv::OdbcRecordset& rs, const std::string& article, int fixPos)
{
    if (rs.GetParameterCount() >= 1)
        rs.SetText(1, article);
    if (rs.GetParameterCount() >= 2)
        rs.SetLong(2, fixPos);
    rs.Execute();
}

template <class RS, class... Args>
RS& CProfileDatabase::Statement(const std::string& key, const std::string& table, std::string_view where,
                                Args&&... args)
{
    const std::string fullKey = std::string(typeid(RS).name()) + '|' + table + '|' + key;
    auto it = m_Statements.find(fullKey);
    if (it == m_Statements.end()) {
        auto rs = std::make_unique<RS>(*this, std::forward<Args>(args)...);
        rs->Prepare(rs->BuildSelect(table, where));
        it = m_Statements.emplace(fullKey, std::move(rs)).first;
    }
    return static_cast<RS&>(*it->second);
}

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

int CProfileDatabase::LoadFixPosCommon(const std::string& article, int fixPos, CProfileDataCommon& common)
{
    std::lock_guard lock(m_Mutex);
    try {
        const std::string where = RowFilter(article, fixPos, false);
        auto& rs = Statement<CRecordsetProfileFixPos>(where, cstrDbProfileFixpos, where);
        Run(rs, article, fixPos);
        const bool found = rs.MoveNext();
        rs.Close();
        if (!found)
            return 1;
        rs.CopyTo(common);
        return 0;
    } catch (const krv::OdbcError& e) {
        ReportError(e);
        return 1;
    }
}

int CProfileDatabase::LoadYrkLayout(const char* suffix, const std::string& article, int fixPos,
                                    PROFIL_KENNDATEN_YRK& block)
{
    std::lock_guard lock(m_Mutex);
    try {
        const std::string table = cstrDbProfileFixpos + suffix;
        const std::string where = RowFilter(article, fixPos, false);
        auto& rs = Statement<CRecordsetProfileFixPosYrkLayout>(where, table, where, table);
        Run(rs, article, fixPos);
        const bool found = rs.MoveNext();
        rs.Close();
        if (!found)
            return 1;
        rs.CopyTo(block);
        return 0;
    } catch (const krv::OdbcError& e) {
        ReportError(e);
        return 1;
    }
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
    std::lock_guard lock(m_Mutex);
    try {
        const std::string table = cstrDbProfileFixpos + TableSuffix(type == 3 ? 3 : 2);
        const std::string where = RowFilter(article, fixPos, false);
        auto& rs = Statement<CRecordsetProfileFixPosTQS>(where, table, where, table);
        Run(rs, article, fixPos);
        const bool found = rs.MoveNext();
        rs.Close();
        if (!found)
            return 1;
        row = rs.m_Row;
        return 0;
    } catch (const krv::OdbcError& e) {
        ReportError(e);
        return 1;
    }
}

int CProfileDatabase::LoadFixPosZt260(const std::string& article, int fixPos, ProfileFixPosZt260Row& row)
{
    std::lock_guard lock(m_Mutex);
    try {
        const std::string table = cstrDbProfileFixpos + TableSuffix(4);
        const std::string where = RowFilter(article, fixPos, false);
        auto& rs = Statement<CRecordsetProfileFixPosZT260>(where, table, where);
        Run(rs, article, fixPos);
        const bool found = rs.MoveNext();
        rs.Close();
        if (!found)
            return 1;
        row = rs.m_Row;
        return 0;
    } catch (const krv::OdbcError& e) {
        ReportError(e);
        return 1;
    }
}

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
        // Everything is read and decoded first, so that a damaged row leaves
        // the contours as they were.
        bool any = false;
        std::string name;
        CVektorArray envelope;
        bool haveEnvelope = false;
        CVektorArrayList list;
        CWindingTypesList windings;
        while (rs.MoveNext()) {
            if (!any) {
                name = krv::Format("%s.%02d", rs.m_ArticleNr.c_str(), rs.m_FixPos);
                any = true;
            }
            CVektorArray points;
            if (!rs.m_Polygon.empty()) {
                try {
                    points.ObjektInByteArraySerialisieren(rs.m_Polygon, false);
                } catch (const CArchiveException& e) {
                    throw krv::OdbcError(krv::Format("Polygon %d of %s in %s is damaged: %s", rs.m_Polygon_Index,
                                                     name.c_str(), table.c_str(), e.what()));
                }
            }
            if (points.GetSize() < 4)
                points.RemoveAll();
            if (rs.m_Polygon_Index == 0) {
                envelope = points;
                haveEnvelope = true;
            } else {
                list.AddTail(points);
                windings.AddTail(rs.m_Polygon_Winding);
            }
        }
        rs.Close();
        if (!any)
            return 0;
        contours.m_strName = name;
        if (haveEnvelope)
            static_cast<CVektorArray&>(contours.m_HuellPolygon) = envelope;
        contours.m_KonturPolygone = list;
        contours.m_WindingTypes = windings;
        return 0;
    } catch (const krv::OdbcError& e) {
        ReportError(e);
        return 1;
    }
}

int CProfileDatabase::LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile)
{
    std::lock_guard lock(m_Mutex);
    // An article without a main fix position keeps the field as it was.
    static_cast<void>(LoadMainFixingPosition(article, &profile.m_nHauptlage));
    if (LoadFixPosCommon(article, fixPos, profile.m_Common) != 0)
        return 1;
    int result = 0;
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
        const CRuntimeClass* cls = m_nMachineType == 1 ? RUNTIME_CLASS(CProfileDataFjd) : RUNTIME_CLASS(CProfileDataHwq);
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
    default:
        break;
    }
    const std::string table =
        profile.IsAnlageAlsErweiterung() ? cstrDbContourPolygons + GetTableSuffix() : cstrDbContourPolygons;
    if (LoadPolygons(table, article, fixPos, profile.m_Konturen) != 0)
        result = 1;
    return result;
}

bool CProfileDatabase::VerifyDxfRotation(const CProfileDataCommon& given)
{
    std::lock_guard lock(m_Mutex);
    CProfileDataCommon first;
    try {
        const std::string where = RowFilter(given.ArticleNr, -1, false);
        auto& rs = Statement<CRecordsetProfileFixPos>(where, cstrDbProfileFixpos, where);
        Run(rs, given.ArticleNr, -1);
        const bool found = rs.MoveNext();
        rs.Close();
        if (!found)
            return true;
        rs.CopyTo(first);
    } catch (const krv::OdbcError& e) {
        ReportError(e);
        return false;
    }
    if (first.FixPos == -1)
        return true;
    const int g = given.DxfRotation / 90 + (given.DxfMirror ? 4 : 0);
    const int d = first.DxfRotation / 90 + (first.DxfMirror ? 4 : 0);
    try {
        const int a = SpannlagenTabelleLesen(d, SpannlagenTabelleZeileSuchen(g, given.FixPos));
        const int b = SpannlagenTabelleLesen(g, SpannlagenTabelleZeileSuchen(d, first.FixPos));
        return a == first.FixPos && b == given.FixPos;
    } catch (const krv::RangeError&) {
        // An orientation or fix position outside the table has no relation.
        return false;
    }
}
