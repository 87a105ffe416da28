/*
 * Turns rows of the profile tables into C++ structures. Each table layout is described once, in a
 * constexpr list of column name, type and member, and the SELECT text, the bound types and the
 * reading of values all follow that list, so their order cannot drift apart. A record set is
 * prepared with PrepareSelect, then executed, and each MoveNext fetches one row and refills the
 * fields through DoFieldExchange. A number outside the plausible range makes that step throw
 * krv::OdbcError. CopyYrkRowToBlock finally carries a YRK row over into the profile's data block.
 */
#include "profiles/RecordsetProfileFixPos.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "foundation/FieldTable.h"
#include "platform/OdbcDatabase.h"
#include "platform/Text.h"
#include "profiles/ProfileDataChecks.h"

// ---- CRecordsetProfile ----------------------------------------------------

CRecordsetProfile::CRecordsetProfile(krv::OdbcDatabase& db) : krv::OdbcRecordset(db) {}

std::string CRecordsetProfile::GetDefaultConnect()
{
    return "ODBC;DSN=Microsoft Access-Datenbank";
}

// Lists the columns by name instead of using "*", because ReadColumns reads them by position. The
// common record set on table "Profile" gives SELECT "ArticleNr", "MainFixPos" FROM "Profile", with
// the quotes the data source uses. Names are quoted here, but the tail is appended as it stands,
// so it must be finished SQL, with values as parameters.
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
    // Binding comes after Prepare because it applies to the prepared statement. The types stand in
    // the same order as the columns of the SELECT. A record set that gives no types is left
    // unbound.
    if (const auto types = GetColumnTypes(); !types.empty())
        BindColumns(types);
}

void CRecordsetProfile::OpenDefault()
{
    std::string table = GetDefaultSQL();
    // The default SQL may be a table name in brackets, such as [Profile]. They are removed because
    // BuildSelect adds the quotes of the data source itself. The size check also keeps front and
    // back from being called on an empty text.
    if (table.size() >= 2 && table.front() == '[' && table.back() == ']')
        table = table.substr(1, table.size() - 2);
    // No tail is given, so the statement covers every row of the table in no particular order.
    PrepareSelect(table);
    Execute();
}

// Statements must have been executed before the first call. At the end of the rows it answers
// false without touching the fields, which then still hold the last row. A damaged row does not
// answer false but throws.
bool CRecordsetProfile::MoveNext()
{
    if (!Fetch())
        return false;
    DoFieldExchange();
    return true;
}

// ---- CRecordsetProfileCommon ----------------------------------------------

namespace {

using Type = krv::OdbcRecordset::ParamType;

// A column of a record set: its name, its type (by which it is bound) and the
// field it is read into. Numbers carry the range beyond which they are damage.
template <class Row>
using Column = krv::Field<Row, Type, std::string, int32_t, double, bool, std::vector<std::uint8_t>>;

// The range is symmetric because coordinates and offsets can be negative.
constexpr krv::ValueRange kPlausible{-profildaten::kGroessterBetrag, profildaten::kGroessterBetrag};

// These helpers pair a column type with the one member type that fits it. Naming, say, a double
// member in a Long column therefore fails to compile instead of being read wrongly.
template <class Row>
constexpr Column<Row> Text(const char* name, std::string Row::*member)
{
    return {name, Type::Text, member};
}
template <class Row>
constexpr Column<Row> Long(const char* name, int32_t Row::*member)
{
    return {name, Type::Long, member};
}
template <class Row>
constexpr Column<Row> Number(const char* name, double Row::*member)
{
    // Only Number columns carry the range; integers, texts, flags and binary data are taken as the
    // database delivers them.
    return {name, Type::Double, member, {}, kPlausible};
}
template <class Row>
constexpr Column<Row> YesNo(const char* name, bool Row::*member)
{
    return {name, Type::Bool, member};
}
template <class Row>
constexpr Column<Row> Binary(const char* name, std::vector<std::uint8_t> Row::*member)
{
    return {name, Type::Binary, member};
}

// The columns and types of a table, side by side as the record set hands them out.
template <class Row, std::size_t N>
struct ColumnList {
    // Splits the table into two arrays because names and types are handed out as separate spans.
    // Index i means the same column in both. The spans point into this object, so it has to live
    // in static storage.
    explicit constexpr ColumnList(const std::array<Column<Row>, N>& table)
        : names(krv::FieldKeys(table)), types(krv::FieldColumn(table, [](const Column<Row>& c) { return c.kind; }))
    {}
    std::array<const char*, N> names;
    std::array<Type, N> types;
};

using Common = CRecordsetProfileCommon;
constexpr std::array<Column<Common>, 2> kCommonColumns = {Text("ArticleNr", &Common::m_ArticleNr),
                                                          Long("MainFixPos", &Common::m_MainFixPos)};

using C = CProfileDataCommon;
// This layout has its own list and does not use FixPosLayout, as it has neither Version nor
// SaveMachineDependent among its columns.
constexpr std::array<Column<C>, 17> kFixPosColumns = {
    Text("ArticleNr", &C::ArticleNr),           Long("FixPos", &C::FixPos),
    Text("Description", &C::Description),       Long("Series", &C::Series),
    YesNo("DxfMirror", &C::DxfMirror),          Long("DxfRotation", &C::DxfRotation),
    Number("DxfWidth", &C::DxfWidth),           Number("DxfHeight", &C::DxfHeight),
    Long("FallDirection", &C::FallDirection),   Number("CollisionMinY", &C::CollisionMinY),
    Number("CollisionMaxY", &C::CollisionMaxY), Number("CollisionMinZ", &C::CollisionMinZ),
    Number("CollisionMaxZ", &C::CollisionMaxZ), Number("WorkingMinY", &C::WorkingMinY),
    Number("WorkingMaxY", &C::WorkingMaxY),     Number("WorkingMinZ", &C::WorkingMinZ),
    Number("WorkingMaxZ", &C::WorkingMaxZ)};

// The columns from "ArticleNr" to "WorkingMaxZ" that every fix-position
// layout but the common one starts with, followed by the layout's own.
template <class R, std::size_t N>
constexpr auto FixPosLayout(const std::array<Column<R>, N>& own)
{
    // R is written out because a pointer to an inherited member has the type of the base class.
    // Deduction would then give columns of that base, which do not fit an array of Column<R>; with
    // R stated, the pointer is converted.
    const std::array<Column<R>, 12> head = {Text<R>("ArticleNr", &R::ArticleNr),
                                            Long<R>("FixPos", &R::FixPos),
                                            Number<R>("Version", &R::Version),
                                            YesNo<R>("SaveMachineDependent", &R::SaveMachineDependent),
                                            Number<R>("CollisionMinY", &R::CollisionMinY),
                                            Number<R>("CollisionMaxY", &R::CollisionMaxY),
                                            Number<R>("CollisionMinZ", &R::CollisionMinZ),
                                            Number<R>("CollisionMaxZ", &R::CollisionMaxZ),
                                            Number<R>("WorkingMinY", &R::WorkingMinY),
                                            Number<R>("WorkingMaxY", &R::WorkingMaxY),
                                            Number<R>("WorkingMinZ", &R::WorkingMinZ),
                                            Number<R>("WorkingMaxZ", &R::WorkingMaxZ)};
    // The shared columns stay in front, so the layout's own ones begin at column 13.
    return krv::JoinFields(head, own);
}

// The clamp columns of the machining centres, from "ZeroOffsetZ" to
// "LayOn_FixedSide", between the given columns before and after them.
template <class R, std::size_t N, std::size_t M>
constexpr auto AroundClampColumns(const std::array<Column<R>, N>& before, const std::array<Column<R>, M>& after)
{
    const std::array<Column<R>, 6> clamp = {
        Number<R>("ZeroOffsetZ", &R::ZeroOffsetZ),       Number<R>("LooseSideY", &R::LooseSideY),
        Number<R>("LooseSideZ", &R::LooseSideZ),         Number<R>("FixedSideZ", &R::FixedSideZ),
        Text<R>("LayOn_LooseSide", &R::LayOn_LooseSide), Text<R>("LayOn_FixedSide", &R::LayOn_FixedSide)};
    // The order of joining is the order of the SELECT: the columns before, the six clamp columns,
    // then those after.
    return krv::JoinFields(krv::JoinFields(before, clamp), after);
}

using Y = ProfileFixPosYrkRow;
// 12 shared columns and 18 of its own make the 30 asserted below. A new column goes here together
// with a member of the row struct and a higher count there.
constexpr auto kYrkColumns = FixPosLayout(
    std::array{Long("MultiOccupancyEnable", &Y::MultiOccupancyEnable), Number("FeedMotionFactor", &Y::FeedMotionFactor),
               Number("MinClampDistance", &Y::MinClampDistance), Number("MaxClampDistance", &Y::MaxClampDistance),
               Number("MaxProfileJut", &Y::MaxProfileJut), Number("MaxWorkingJut", &Y::MaxWorkingJut),
               Number("Profil_ZeroPointY", &Y::Profil_ZeroPointY), Number("Profil_ZeroPointZ", &Y::Profil_ZeroPointZ),
               Number("LayOn_ZeroPointY", &Y::LayOn_ZeroPointY), Number("LayOn_ZeroPointZ", &Y::LayOn_ZeroPointZ),
               Text("LayOn_Article", &Y::LayOn_Article), Long("LayOn_FixPos", &Y::LayOn_FixPos),
               Long("LayOn_Color", &Y::LayOn_Color), YesNo("VerticalClampDown", &Y::VerticalClampDown),
               YesNo("LayOn_As_ProfileExtension", &Y::LayOn_As_ProfileExtension),
               Number("ContactSensorOffsetY", &Y::ContactSensorOffsetY),
               Number("ContactSensorOffsetZ", &Y::ContactSensorOffsetZ), Long("Disabled", &Y::Disabled)});

using Q = ProfileFixPosTqsRow;
// 12 shared columns, 8 before the clamp columns, 6 clamp columns and 1 after them make 27.
constexpr auto kTqsColumns = FixPosLayout(AroundClampColumns(
    std::array{Number("MinClampDistance", &Q::MinClampDistance), Number("MaxClampDistance", &Q::MaxClampDistance),
               Number("MaxProfileJut", &Q::MaxProfileJut), Number("MaxWorkingJut", &Q::MaxWorkingJut),
               Number("VerticalClampY", &Q::VerticalClampY), Number("ProfileFeedMotion", &Q::ProfileFeedMotion),
               Number("StepWidthReleaseDepot", &Q::StepWidthReleaseDepot),
               Long("ClampGridHorizontal", &Q::ClampGridHorizontal)},
    std::array{Long("Disabled", &Q::Disabled)}));

using Z = ProfileFixPosZt260Row;
// 12 shared columns, 8 before the clamp columns, 6 clamp columns and 4 after them make 30.
constexpr auto kZt260Columns = FixPosLayout(AroundClampColumns(
    std::array{Number("MaxWorkingJut", &Z::MaxWorkingJut), Number("VerticalClampY", &Z::VerticalClampY),
               Number("ProfileFeedMotion", &Z::ProfileFeedMotion),
               Number("StepWidthReleaseDepot", &Z::StepWidthReleaseDepot), Number("SawDepthSave", &Z::SawDepthSave),
               Number("SawDepthBrake", &Z::SawDepthBrake), Long("ClampMask", &Z::ClampMask),
               Long("ClampOrder", &Z::ClampOrder)},
    std::array{Long("UseClampExtension", &Z::UseClampExtension), Long("Disabled", &Z::Disabled),
               Long("PrintPositionIndex", &Z::PrintPositionIndex),
               Number("StepWidthReleaseDepot2", &Z::StepWidthReleaseDepot2)}));

using P = CRecordsetProfilePolygon;
// The polygon itself is read as raw bytes; turning them into points is left to the user of the
// record set.
constexpr std::array<Column<P>, 6> kPolygonColumns = {
    Text("ArticleNr", &P::m_ArticleNr),           Long("FixPos", &P::m_FixPos),
    Long("Polygon_Index", &P::m_Polygon_Index),   Long("Polygon_Winding", &P::m_Polygon_Winding),
    Long("Polygon_Length", &P::m_Polygon_Length), Binary("Polygon", &P::m_Polygon)};

// These three belong to record sets with a class of their own. The lists of the row structs come
// from ListOf instead.
constexpr ColumnList kCommonList(kCommonColumns);
constexpr ColumnList kFixPosList(kFixPosColumns);
constexpr ColumnList kPolygonList(kPolygonColumns);

// The counts are fixed so that a column added or lost by accident stops the build. An intended
// change has to alter the number as well.
static_assert(std::size(kFixPosColumns) == 17);
static_assert(std::size(kYrkColumns) == 30);
static_assert(std::size(kTqsColumns) == 27);
static_assert(std::size(kZt260Columns) == 30);
static_assert(std::size(kPolygonColumns) == 6);

// Reads the columns from 1 on into the row's fields in table order. A number
// outside its column's range (not finite, or beyond any size a profile has)
// is damage: the row is refused.
template <class Row, std::size_t N>
void ReadColumns(CRecordsetProfile& rs, const std::array<Column<Row>, N>& table, Row& row)
{
    int column = 0;
    krv::ForEachField(table, row, [&](const Column<Row>& field, auto& value) {
        // The counter is raised for each field before the read, so the first table entry is column
        // 1, as ODBC numbers them. It matches only while the statement was built from the same
        // table.
        rs.Read(++column, value);
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(value)>>) {
            // The check follows directly on the read, so a throw leaves the fields up to the
            // damaged column filled and the later ones as they were before the call. Callers must
            // discard such a row. The message names the column and the value.
            if (!krv::InFieldRange(field, value))
                throw krv::OdbcError(
                    krv::Format("Column %s holds no valid number (%g)", field.key, static_cast<double>(value)));
        }
    });
}

}  // namespace

CRecordsetProfileCommon::CRecordsetProfileCommon(krv::OdbcDatabase& db) : CRecordsetProfile(db) {}

std::span<const char* const> CRecordsetProfileCommon::GetColumns() const
{
    return kCommonList.names;
}
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfileCommon::GetColumnTypes() const
{
    return kCommonList.types;
}

void CRecordsetProfileCommon::SetInitialValues()
{
    m_ArticleNr.clear();
    m_MainFixPos = 0;
}

void CRecordsetProfileCommon::DoFieldExchange()
{
    // The reset comes first so that a row refused halfway does not leave values of the previous
    // row in the fields not yet read.
    SetInitialValues();
    // The record set is its own row here: the columns are members of this class, hence *this
    // twice.
    ReadColumns(*this, kCommonColumns, *this);
}

// ---- CRecordsetProfileFixPos ----------------------------------------------

CRecordsetProfileFixPos::CRecordsetProfileFixPos(krv::OdbcDatabase& db) : CRecordsetProfile(db) {}

std::span<const char* const> CRecordsetProfileFixPos::GetColumns() const
{
    return kFixPosList.names;
}
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfileFixPos::GetColumnTypes() const
{
    return kFixPosList.types;
}

void CRecordsetProfileFixPos::SetInitialValues()
{
    m_Common = CProfileDataCommon();
}

void CRecordsetProfileFixPos::DoFieldExchange()
{
    SetInitialValues();
    // Unlike the common record set, this one fills a CProfileDataCommon member, which can be
    // copied out as a whole or with CopyRow.
    ReadColumns(*this, kFixPosColumns, m_Common);
}

// Copies by the column table, so members of the target that are not columns of the table are not
// meant to change, and a column added to the table is copied without a change here.
void CRecordsetProfileFixPos::CopyRow(const CProfileDataCommon& c, CProfileDataCommon& common)
{
    krv::CopyFields(kFixPosColumns, c, common);
}

// ---- Row record sets ------------------------------------------------------

namespace {

// The column table of each row struct.
constexpr const auto& ColumnsOf(const ProfileFixPosYrkRow*)
{
    // The pointer argument only selects the overload by its type; callers pass a null pointer and
    // it is never dereferenced.
    return kYrkColumns;
}
constexpr const auto& ColumnsOf(const ProfileFixPosTqsRow*)
{
    return kTqsColumns;
}
constexpr const auto& ColumnsOf(const ProfileFixPosZt260Row*)
{
    return kZt260Columns;
}

// Gives one list per row struct. It is static, so the spans that GetColumns and GetColumnTypes
// return stay valid after the call and for as long as the program runs.
template <class Row>
const auto& ListOf()
{
    static constexpr ColumnList list(ColumnsOf(static_cast<const Row*>(nullptr)));
    return list;
}

}  // namespace

template <class Row>
std::span<const char* const> CRecordsetProfileRow<Row>::GetColumns() const
{
    return ListOf<Row>().names;
}

template <class Row>
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfileRow<Row>::GetColumnTypes() const
{
    return ListOf<Row>().types;
}

template <class Row>
void CRecordsetProfileRow<Row>::DoFieldExchange()
{
    SetInitialValues();
    // The table is chosen at compile time from the row type. A struct without a ColumnsOf overload
    // does not compile.
    ReadColumns(*this, ColumnsOf(static_cast<const Row*>(nullptr)), m_Row);
}

// The member functions are defined in this source file only, so other files can link just the row
// types instantiated here. A further row struct needs its table, a ColumnsOf overload and a line
// here.
template class CRecordsetProfileRow<ProfileFixPosYrkRow>;
template class CRecordsetProfileRow<ProfileFixPosTqsRow>;
template class CRecordsetProfileRow<ProfileFixPosZt260Row>;

// Translates names and types between the database row and the block that profile files fill too.
// Fields are assigned one by one because the two sides differ in both.
void CopyYrkRowToBlock(const ProfileFixPosYrkRow& row, PROFIL_KENNDATEN_YRK& block)
{
    CopyFixPosHead(row, block);
    // The low byte, as the one-byte field keeps it.
    block.m_cMehrfachbelegung = static_cast<int8_t>(static_cast<uint8_t>(row.MultiOccupancyEnable & 0xFF));
    block.m_dVorschubFaktor = row.FeedMotionFactor;
    block.m_dMaxSpannbockabstand = row.MaxClampDistance;
    block.m_dMaxProfilueberstand = row.MaxProfileJut;
    block.m_dProfilNullpunktY = row.Profil_ZeroPointY;
    block.m_dProfilNullpunktZ = row.Profil_ZeroPointZ;
    block.m_dAnlagenNullpunktY = row.LayOn_ZeroPointY;
    block.m_dAnlagenNullpunktZ = row.LayOn_ZeroPointZ;
    // The fix position is appended with at least two digits: article "4711" with LayOn_FixPos 1
    // gives "4711.01", and 12 gives "4711.12". An empty article still yields the suffix, for
    // example ".00" for position 0.
    block.m_szAnlagenBez.Set(krv::Format("%s.%02d", row.LayOn_Article.c_str(), row.LayOn_FixPos));
    block.m_nAnlagenFarbe = row.LayOn_Color;
    // The block keeps its flags as integers, so the booleans become exactly 1 or 0.
    block.m_nNiederhalterUnten = row.VerticalClampDown ? 1 : 0;
    block.m_nAnlageAlsErweiterung = row.LayOn_As_ProfileExtension ? 1 : 0;
    block.m_dMesstasterOffsetY = row.ContactSensorOffsetY;
    block.m_dMesstasterOffsetZ = row.ContactSensorOffsetZ;
}

// ---- Polygons -------------------------------------------------------------

CRecordsetProfilePolygon::CRecordsetProfilePolygon(krv::OdbcDatabase& db) : CRecordsetProfile(db) {}

std::span<const char* const> CRecordsetProfilePolygon::GetColumns() const
{
    return kPolygonList.names;
}
std::span<const krv::OdbcRecordset::ParamType> CRecordsetProfilePolygon::GetColumnTypes() const
{
    return kPolygonList.types;
}

// Clearing the byte vector matters most here: otherwise a row refused before its last column would
// still offer the previous row's polygon under the new index and winding.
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
    // The polygon bytes are read after Polygon_Length but are not compared with it here, so
    // whoever decodes them has to check that the two agree.
    ReadColumns(*this, kPolygonColumns, *this);
}
