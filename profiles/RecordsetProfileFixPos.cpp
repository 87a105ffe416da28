#include "profiles/RecordsetProfileFixPos.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/OdbcDatabase.h"
#include "platform/Text.h"
#include "profiles/ProfileDataChecks.h"

// ---- CRecordsetProfile ----------------------------------------------------

CRecordsetProfile::CRecordsetProfile(krv::OdbcDatabase& db) : krv::OdbcRecordset(db) {}

std::string CRecordsetProfile::GetDefaultConnect()
{
    return "ODBC;DSN=Microsoft Access-Datenbank";
}

std::string CRecordsetProfile::BuildSelect(std::string_view table, std::string_view tail) const
{
    std::string sql = "SELECT ";
    bool first = true;
    for (const char* column : GetColumns()) {
        if (!first)
            sql += ", ";
        sql += GetDatabase().QuoteIdentifier(column);
        first = false;
    }
    sql += " FROM ";
    sql += GetDatabase().QuoteIdentifier(table);
    if (!tail.empty()) {
        sql += ' ';
        sql += tail;
    }
    return sql;
}

void CRecordsetProfile::PrepareSelect(std::string_view table, std::string_view tail)
{
    Prepare(BuildSelect(table, tail));
    if (const auto types = GetColumnTypes(); !types.empty())
        BindColumns(types);
}

void CRecordsetProfile::OpenDefault()
{
    std::string table = GetDefaultSQL();
    if (table.size() >= 2 && table.front() == '[' && table.back() == ']')
        table = table.substr(1, table.size() - 2);
    PrepareSelect(table);
    Execute();
}

bool CRecordsetProfile::MoveNext()
{
    if (!Fetch())
        return false;
    DoFieldExchange();
    return true;
}

// ---- CRecordsetProfileCommon ----------------------------------------------

namespace {

const char* const kCommonColumns[] = {"ArticleNr", "MainFixPos"};

const char* const kFixPosColumns[] = {
    "ArticleNr",     "FixPos",      "Description",   "Series",        "DxfMirror",     "DxfRotation",
    "DxfWidth",      "DxfHeight",   "FallDirection", "CollisionMinY", "CollisionMaxY", "CollisionMinZ",
    "CollisionMaxZ", "WorkingMinY", "WorkingMaxY",   "WorkingMinZ",   "WorkingMaxZ"};

const char* const kYrkColumns[] = {"ArticleNr",
                                   "FixPos",
                                   "Version",
                                   "SaveMachineDependent",
                                   "CollisionMinY",
                                   "CollisionMaxY",
                                   "CollisionMinZ",
                                   "CollisionMaxZ",
                                   "WorkingMinY",
                                   "WorkingMaxY",
                                   "WorkingMinZ",
                                   "WorkingMaxZ",
                                   "MultiOccupancyEnable",
                                   "FeedMotionFactor",
                                   "MinClampDistance",
                                   "MaxClampDistance",
                                   "MaxProfileJut",
                                   "MaxWorkingJut",
                                   "Profil_ZeroPointY",
                                   "Profil_ZeroPointZ",
                                   "LayOn_ZeroPointY",
                                   "LayOn_ZeroPointZ",
                                   "LayOn_Article",
                                   "LayOn_FixPos",
                                   "LayOn_Color",
                                   "VerticalClampDown",
                                   "LayOn_As_ProfileExtension",
                                   "ContactSensorOffsetY",
                                   "ContactSensorOffsetZ",
                                   "Disabled"};

const char* const kTqsColumns[] = {"ArticleNr",
                                   "FixPos",
                                   "Version",
                                   "SaveMachineDependent",
                                   "CollisionMinY",
                                   "CollisionMaxY",
                                   "CollisionMinZ",
                                   "CollisionMaxZ",
                                   "WorkingMinY",
                                   "WorkingMaxY",
                                   "WorkingMinZ",
                                   "WorkingMaxZ",
                                   "MinClampDistance",
                                   "MaxClampDistance",
                                   "MaxProfileJut",
                                   "MaxWorkingJut",
                                   "VerticalClampY",
                                   "ProfileFeedMotion",
                                   "StepWidthReleaseDepot",
                                   "ClampGridHorizontal",
                                   "ZeroOffsetZ",
                                   "LooseSideY",
                                   "LooseSideZ",
                                   "FixedSideZ",
                                   "LayOn_LooseSide",
                                   "LayOn_FixedSide",
                                   "Disabled"};

const char* const kZt260Columns[] = {"ArticleNr",
                                     "FixPos",
                                     "Version",
                                     "SaveMachineDependent",
                                     "CollisionMinY",
                                     "CollisionMaxY",
                                     "CollisionMinZ",
                                     "CollisionMaxZ",
                                     "WorkingMinY",
                                     "WorkingMaxY",
                                     "WorkingMinZ",
                                     "WorkingMaxZ",
                                     "MaxWorkingJut",
                                     "VerticalClampY",
                                     "ProfileFeedMotion",
                                     "StepWidthReleaseDepot",
                                     "SawDepthSave",
                                     "SawDepthBrake",
                                     "ClampMask",
                                     "ClampOrder",
                                     "ZeroOffsetZ",
                                     "LooseSideY",
                                     "LooseSideZ",
                                     "FixedSideZ",
                                     "LayOn_LooseSide",
                                     "LayOn_FixedSide",
                                     "UseClampExtension",
                                     "Disabled",
                                     "PrintPositionIndex",
                                     "StepWidthReleaseDepot2"};

const char* const kPolygonColumns[] = {"ArticleNr",       "FixPos",         "Polygon_Index",
                                       "Polygon_Winding", "Polygon_Length", "Polygon"};

static_assert(std::size(kFixPosColumns) == 17);
static_assert(std::size(kYrkColumns) == 30);
static_assert(std::size(kTqsColumns) == 27);
static_assert(std::size(kZt260Columns) == 30);
static_assert(std::size(kPolygonColumns) == 6);

using Type = krv::OdbcRecordset::ParamType;
constexpr Type T = Type::Text, L = Type::Long, D = Type::Double, B = Type::Bool, Bin = Type::Binary;

const Type kCommonTypes[] = {T, L};
const Type kFixPosTypes[] = {T, L, T, L, B, L, D, D, L, D, D, D, D, D, D, D, D};
const Type kYrkTypes[] = {T, L, D, B, D, D, D, D, D, D, D, D, L, D, D, D, D, D, D, D, D, D, T, L, L, B, B, D, D, L};
const Type kTqsTypes[] = {T, L, D, B, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, L, D, D, D, D, T, T, L};
const Type kZt260Types[] = {T, L, D, B, D, D, D, D, D, D, D, D, D, D, D, D, D, D, L, L, D, D, D, D, T, T, L, L, L, D};
const Type kPolygonTypes[] = {T, L, L, L, L, Bin};

static_assert(std::size(kCommonTypes) == std::size(kCommonColumns));
static_assert(std::size(kFixPosTypes) == std::size(kFixPosColumns));
static_assert(std::size(kYrkTypes) == std::size(kYrkColumns));
static_assert(std::size(kTqsTypes) == std::size(kTqsColumns));
static_assert(std::size(kZt260Types) == std::size(kZt260Columns));
static_assert(std::size(kPolygonTypes) == std::size(kPolygonColumns));

// Reads the columns from 1 on into the fields in order. A number that is
// not finite or beyond any size a profile has is damage: the row is refused.
class FieldReader {
public:
    explicit FieldReader(CRecordsetProfile& rs) : rs_(rs) {}
    template <class T>
    FieldReader& operator()(T& field)
    {
        rs_.Read(++column_, field);
        if constexpr (std::is_floating_point_v<T>) {
            if (!profildaten::IstGlaubhafteZahl(static_cast<double>(field))) {
                const auto columns = rs_.GetColumns();
                const std::size_t i = static_cast<std::size_t>(column_ - 1);
                throw krv::OdbcError(krv::Format("Column %s holds no valid number (%g)",
                                                 i < columns.size() ? columns[i] : "?", static_cast<double>(field)));
            }
        }
        return *this;
    }

private:
    CRecordsetProfile& rs_;
    int column_ = 0;
};

}  // namespace

CRecordsetProfileCommon::CRecordsetProfileCommon(krv::OdbcDatabase& db) : CRecordsetProfile(db) {}

std::span<const char* const> CRecordsetProfileCommon::GetColumns() const
{
    return kCommonColumns;
}
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfileCommon::GetColumnTypes() const
{
    return kCommonTypes;
}

void CRecordsetProfileCommon::SetInitialValues()
{
    m_ArticleNr.clear();
    m_MainFixPos = 0;
}

void CRecordsetProfileCommon::DoFieldExchange()
{
    SetInitialValues();
    FieldReader (*this)(m_ArticleNr)(m_MainFixPos);
}

// ---- CRecordsetProfileFixPos ----------------------------------------------

CRecordsetProfileFixPos::CRecordsetProfileFixPos(krv::OdbcDatabase& db) : CRecordsetProfile(db) {}

std::span<const char* const> CRecordsetProfileFixPos::GetColumns() const
{
    return kFixPosColumns;
}
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfileFixPos::GetColumnTypes() const
{
    return kFixPosTypes;
}

void CRecordsetProfileFixPos::SetInitialValues()
{
    m_Common = CProfileDataCommon();
}

void CRecordsetProfileFixPos::DoFieldExchange()
{
    SetInitialValues();
    CProfileDataCommon& c = m_Common;
    FieldReader (*this)(c.ArticleNr)(c.FixPos)(c.Description)(c.Series)(c.DxfMirror)(c.DxfRotation)(c.DxfWidth)(
        c.DxfHeight)(c.FallDirection)(c.CollisionMinY)(c.CollisionMaxY)(c.CollisionMinZ)(c.CollisionMaxZ)(
        c.WorkingMinY)(c.WorkingMaxY)(c.WorkingMinZ)(c.WorkingMaxZ);
}

void CRecordsetProfileFixPos::CopyRow(const CProfileDataCommon& c, CProfileDataCommon& common)
{
    common.ArticleNr = c.ArticleNr;
    common.FixPos = c.FixPos;
    common.Description = c.Description;
    common.Series = c.Series;
    common.DxfMirror = c.DxfMirror;
    common.DxfRotation = c.DxfRotation;
    common.DxfWidth = c.DxfWidth;
    common.DxfHeight = c.DxfHeight;
    common.FallDirection = c.FallDirection;
    common.CollisionMinY = c.CollisionMinY;
    common.CollisionMaxY = c.CollisionMaxY;
    common.CollisionMinZ = c.CollisionMinZ;
    common.CollisionMaxZ = c.CollisionMaxZ;
    common.WorkingMinY = c.WorkingMinY;
    common.WorkingMaxY = c.WorkingMaxY;
    common.WorkingMinZ = c.WorkingMinZ;
    common.WorkingMaxZ = c.WorkingMaxZ;
}

// ---- YRK layout -----------------------------------------------------------

CRecordsetProfileFixPosYrkLayout::CRecordsetProfileFixPosYrkLayout(krv::OdbcDatabase& db, std::string table)
    : CRecordsetProfile(db), m_strTable(std::move(table))
{}

std::span<const char* const> CRecordsetProfileFixPosYrkLayout::GetColumns() const
{
    return kYrkColumns;
}
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfileFixPosYrkLayout::GetColumnTypes() const
{
    return kYrkTypes;
}

void CRecordsetProfileFixPosYrkLayout::SetInitialValues()
{
    m_Row = ProfileFixPosYrkRow();
}

void CRecordsetProfileFixPosYrkLayout::DoFieldExchange()
{
    SetInitialValues();
    ProfileFixPosYrkRow& r = m_Row;
    FieldReader (*this)(r.ArticleNr)(r.FixPos)(r.Version)(r.SaveMachineDependent)(r.CollisionMinY)(r.CollisionMaxY)(
        r.CollisionMinZ)(r.CollisionMaxZ)(r.WorkingMinY)(r.WorkingMaxY)(r.WorkingMinZ)(r.WorkingMaxZ)(
        r.MultiOccupancyEnable)(r.FeedMotionFactor)(r.MinClampDistance)(r.MaxClampDistance)(r.MaxProfileJut)(
        r.MaxWorkingJut)(r.Profil_ZeroPointY)(r.Profil_ZeroPointZ)(r.LayOn_ZeroPointY)(r.LayOn_ZeroPointZ)(
        r.LayOn_Article)(r.LayOn_FixPos)(r.LayOn_Color)(r.VerticalClampDown)(r.LayOn_As_ProfileExtension)(
        r.ContactSensorOffsetY)(r.ContactSensorOffsetZ)(r.Disabled);
}

void CopyYrkRowToBlock(const ProfileFixPosYrkRow& row, PROFIL_KENNDATEN_YRK& block)
{
    block.m_nArtikelNr = krv::Atoi(row.ArticleNr);
    block.m_nFixPos = row.FixPos;
    block.m_HuellkurveMin.y = row.WorkingMinY;
    block.m_HuellkurveMin.z = row.WorkingMinZ;
    block.m_HuellkurveMax.y = row.WorkingMaxY;
    block.m_HuellkurveMax.z = row.WorkingMaxZ;
    block.m_KollisionskurveMin.y = row.CollisionMinY;
    block.m_KollisionskurveMin.z = row.CollisionMinZ;
    block.m_KollisionskurveMax.y = row.CollisionMaxY;
    block.m_KollisionskurveMax.z = row.CollisionMaxZ;
    block.m_dDateiVersion = row.Version;
    block.m_nGesperrt = row.Disabled != 0 ? 1 : 0;
    // The low byte, as the one-byte field keeps it.
    block.m_cMehrfachbelegung = static_cast<int8_t>(static_cast<uint8_t>(row.MultiOccupancyEnable & 0xFF));
    block.m_dVorschubFaktor = row.FeedMotionFactor;
    block.m_dMaxSpannbockabstand = row.MaxClampDistance;
    block.m_dMaxProfilueberstand = row.MaxProfileJut;
    block.m_dProfilNullpunktY = row.Profil_ZeroPointY;
    block.m_dProfilNullpunktZ = row.Profil_ZeroPointZ;
    block.m_dAnlagenNullpunktY = row.LayOn_ZeroPointY;
    block.m_dAnlagenNullpunktZ = row.LayOn_ZeroPointZ;
    block.m_szAnlagenBez.Set(krv::Format("%s.%02d", row.LayOn_Article.c_str(), row.LayOn_FixPos));
    block.m_nAnlagenFarbe = row.LayOn_Color;
    block.m_nNiederhalterUnten = row.VerticalClampDown ? 1 : 0;
    block.m_nAnlageAlsErweiterung = row.LayOn_As_ProfileExtension ? 1 : 0;
    block.m_dMesstasterOffsetY = row.ContactSensorOffsetY;
    block.m_dMesstasterOffsetZ = row.ContactSensorOffsetZ;
}

// ---- TQS ------------------------------------------------------------------

CRecordsetProfileFixPosTQS::CRecordsetProfileFixPosTQS(krv::OdbcDatabase& db, std::string table)
    : CRecordsetProfile(db), m_strTable(std::move(table))
{}

std::span<const char* const> CRecordsetProfileFixPosTQS::GetColumns() const
{
    return kTqsColumns;
}
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfileFixPosTQS::GetColumnTypes() const
{
    return kTqsTypes;
}

void CRecordsetProfileFixPosTQS::SetInitialValues()
{
    m_Row = ProfileFixPosTqsRow();
}

void CRecordsetProfileFixPosTQS::DoFieldExchange()
{
    SetInitialValues();
    ProfileFixPosTqsRow& r = m_Row;
    FieldReader (*this)(r.ArticleNr)(r.FixPos)(r.Version)(r.SaveMachineDependent)(r.CollisionMinY)(r.CollisionMaxY)(
        r.CollisionMinZ)(r.CollisionMaxZ)(r.WorkingMinY)(r.WorkingMaxY)(r.WorkingMinZ)(r.WorkingMaxZ)(
        r.MinClampDistance)(r.MaxClampDistance)(r.MaxProfileJut)(r.MaxWorkingJut)(r.VerticalClampY)(
        r.ProfileFeedMotion)(r.StepWidthReleaseDepot)(r.ClampGridHorizontal)(r.ZeroOffsetZ)(r.LooseSideY)(r.LooseSideZ)(
        r.FixedSideZ)(r.LayOn_LooseSide)(r.LayOn_FixedSide)(r.Disabled);
}

// ---- ZT260 ----------------------------------------------------------------

CRecordsetProfileFixPosZT260::CRecordsetProfileFixPosZT260(krv::OdbcDatabase& db) : CRecordsetProfile(db) {}

std::span<const char* const> CRecordsetProfileFixPosZT260::GetColumns() const
{
    return kZt260Columns;
}
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfileFixPosZT260::GetColumnTypes() const
{
    return kZt260Types;
}

void CRecordsetProfileFixPosZT260::SetInitialValues()
{
    m_Row = ProfileFixPosZt260Row();
}

void CRecordsetProfileFixPosZT260::DoFieldExchange()
{
    SetInitialValues();
    ProfileFixPosZt260Row& r = m_Row;
    FieldReader (*this)(r.ArticleNr)(r.FixPos)(r.Version)(r.SaveMachineDependent)(r.CollisionMinY)(r.CollisionMaxY)(
        r.CollisionMinZ)(r.CollisionMaxZ)(r.WorkingMinY)(r.WorkingMaxY)(r.WorkingMinZ)(r.WorkingMaxZ)(r.MaxWorkingJut)(
        r.VerticalClampY)(r.ProfileFeedMotion)(r.StepWidthReleaseDepot)(r.SawDepthSave)(r.SawDepthBrake)(r.ClampMask)(
        r.ClampOrder)(r.ZeroOffsetZ)(r.LooseSideY)(r.LooseSideZ)(r.FixedSideZ)(r.LayOn_LooseSide)(r.LayOn_FixedSide)(
        r.UseClampExtension)(r.Disabled)(r.PrintPositionIndex)(r.StepWidthReleaseDepot2);
}

// ---- Polygons -------------------------------------------------------------

CRecordsetProfilePolygon::CRecordsetProfilePolygon(krv::OdbcDatabase& db) : CRecordsetProfile(db) {}

std::span<const char* const> CRecordsetProfilePolygon::GetColumns() const
{
    return kPolygonColumns;
}
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfilePolygon::GetColumnTypes() const
{
    return kPolygonTypes;
}

void CRecordsetProfilePolygon::SetInitialValues()
{
    m_ArticleNr.clear();
    m_FixPos = 0;
    m_Polygon_Index = 0;
    m_Polygon_Winding = 0;
    m_Polygon_Length = 0;
    m_Polygon.clear();
}

void CRecordsetProfilePolygon::DoFieldExchange()
{
    SetInitialValues();
    FieldReader (*this)(m_ArticleNr)(m_FixPos)(m_Polygon_Index)(m_Polygon_Winding)(m_Polygon_Length)(m_Polygon);
}
