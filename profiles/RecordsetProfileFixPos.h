#pragma once
// The record sets of the profile database: one class per table layout. Each
// names the columns it reads, in field order; the loaders of CProfileDatabase
// select exactly these columns (by name), so DoFieldExchange reads them by
// position. A NULL column keeps the field's initial value.
//
// Types as the Access database had them: text of at most 255 characters,
// 32-bit integers, Yes/No (-1 yes; any non-zero reads as yes), doubles and
// binary values of at most 65520 bytes (krv::OdbcRecordset maps them).
//
// A record set runs its statement again with new parameter values; every
// run starts each row from the initial values.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OdbcRecordset.h"
#include "platform/Text.h"
#include "profiles/ProfileDataCommon.h"

struct PROFIL_KENNDATEN_YRK;

// Base of the profile record sets: the column list, the default table and
// connection, and reading a row into the fields. Constructed on an open
// profile database (CProfileDatabase).
class CRecordsetProfile : public krv::OdbcRecordset {
public:
    explicit CRecordsetProfile(krv::OdbcDatabase& db);

    // "ODBC;DSN=Microsoft Access-Datenbank" for every class.
    static std::string GetDefaultConnect();
    // The default table in Access brackets, e.g. "[ProfileFixPosYRK]".
    virtual std::string GetDefaultSQL() const = 0;
    // The columns in field order.
    virtual std::span<const char* const> GetColumns() const = 0;
    // Their types, in the same order (none: the columns are not bound).
    virtual std::span<const ParamType> GetColumnTypes() const { return {}; }
    // Resets the fields to the class's initial values.
    virtual void SetInitialValues() = 0;
    // Reads the current row into the fields (initial values first).
    virtual void DoFieldExchange() = 0;

    // "SELECT <columns> FROM <table>" followed by " " + tail when given; the
    // names go through the database's identifier quoting.
    std::string BuildSelect(std::string_view table, std::string_view tail = {}) const;
    // Prepares BuildSelect(table, tail) and binds the columns by their types,
    // so each fetch fills the whole row.
    void PrepareSelect(std::string_view table, std::string_view tail = {});
    // Opens every row of the default table.
    void OpenDefault();
    // Fetch and DoFieldExchange; false at the end.
    bool MoveNext();
};

// "Profile" + suffix.
class CRecordsetProfileCommon : public CRecordsetProfile {
public:
    explicit CRecordsetProfileCommon(krv::OdbcDatabase& db);
    std::string GetDefaultSQL() const override { return "[ProfileFJD]"; }
    std::span<const char* const> GetColumns() const override;
    std::span<const ParamType> GetColumnTypes() const override;
    void SetInitialValues() override;
    void DoFieldExchange() override;

    std::string m_ArticleNr;
    int32_t m_MainFixPos = 0;
};

// "ProfileFixPos": binds straight into a CProfileDataCommon.
class CRecordsetProfileFixPos : public CRecordsetProfile {
public:
    explicit CRecordsetProfileFixPos(krv::OdbcDatabase& db);
    std::string GetDefaultSQL() const override { return "[ProfileFixPos]"; }
    std::span<const char* const> GetColumns() const override;
    std::span<const ParamType> GetColumnTypes() const override;
    void SetInitialValues() override;
    void DoFieldExchange() override;
    // Every column into the field of the same name.
    void CopyTo(CProfileDataCommon& common) const { CopyRow(m_Common, common); }
    // The same from a row read before.
    static void CopyRow(const CProfileDataCommon& row, CProfileDataCommon& common);

    CProfileDataCommon m_Common;
};

// A record set whose row is one struct of the values in column order: the
// columns, their types and the reading come from the row's column table.
// Instantiated for the fix-position rows below.
template <class Row>
class CRecordsetProfileRow : public CRecordsetProfile {
public:
    CRecordsetProfileRow(krv::OdbcDatabase& db, std::string table) : CRecordsetProfile(db), m_strTable(std::move(table))
    {}
    std::string GetDefaultSQL() const override { return "[" + m_strTable + "]"; }
    std::span<const char* const> GetColumns() const override;
    std::span<const ParamType> GetColumnTypes() const override;
    void SetInitialValues() override { m_Row = Row(); }
    void DoFieldExchange() override;

    Row m_Row;

private:
    std::string m_strTable;
};

// The columns every fix-position layout but the common one starts with.
struct ProfileFixPosHead {
    std::string ArticleNr;
    int32_t FixPos = 0;
    double Version = 0.0;
    bool SaveMachineDependent = false;
    double CollisionMinY = 0.0, CollisionMaxY = 0.0, CollisionMinZ = 0.0, CollisionMaxZ = 0.0;
    double WorkingMinY = 0.0, WorkingMaxY = 0.0, WorkingMinZ = 0.0, WorkingMaxZ = 0.0;
};

// The values of a YRK-layout fix-position row ("ProfileFixPosFJD", "...YRK",
// "...HWQ"), in column order.
struct ProfileFixPosYrkRow : ProfileFixPosHead {
    int32_t MultiOccupancyEnable = 0;
    double FeedMotionFactor = 0.0;
    double MinClampDistance = 0.0;
    double MaxClampDistance = 0.0;
    double MaxProfileJut = 0.0;
    double MaxWorkingJut = 0.0;
    double Profil_ZeroPointY = 0.0, Profil_ZeroPointZ = 0.0;
    double LayOn_ZeroPointY = 0.0, LayOn_ZeroPointZ = 0.0;
    std::string LayOn_Article;
    int32_t LayOn_FixPos = 0;
    int32_t LayOn_Color = 0;
    bool VerticalClampDown = false;
    bool LayOn_As_ProfileExtension = false;
    double ContactSensorOffsetY = 0.0, ContactSensorOffsetZ = 0.0;
    int32_t Disabled = 0;
};

extern template class CRecordsetProfileRow<ProfileFixPosYrkRow>;

// Copies the columns every fix-position layout starts with into a type's
// block: the article number (as a number), the position, the working and
// collision curves (Y and Z), the file version and the lock.
template <class Row, class Block>
void CopyFixPosHead(const Row& row, Block& block)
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
}

// Copies a YRK-layout row into the block of a YRK-layout profile (FJD, YRK
// and HWQ share it). SaveMachineDependent, MinClampDistance and MaxWorkingJut
// are not copied.
void CopyYrkRowToBlock(const ProfileFixPosYrkRow& row, PROFIL_KENNDATEN_YRK& block);

class CRecordsetProfileFixPosYrkLayout : public CRecordsetProfileRow<ProfileFixPosYrkRow> {
public:
    using CRecordsetProfileRow::CRecordsetProfileRow;
    void CopyTo(PROFIL_KENNDATEN_YRK& block) const { CopyYrkRowToBlock(m_Row, block); }
};

class CRecordsetProfileFixPosFJD : public CRecordsetProfileFixPosYrkLayout {
public:
    explicit CRecordsetProfileFixPosFJD(krv::OdbcDatabase& db)
        : CRecordsetProfileFixPosYrkLayout(db, "ProfileFixPosFJD")
    {}
};
class CRecordsetProfileFixPosYRK : public CRecordsetProfileFixPosYrkLayout {
public:
    explicit CRecordsetProfileFixPosYRK(krv::OdbcDatabase& db)
        : CRecordsetProfileFixPosYrkLayout(db, "ProfileFixPosYRK")
    {}
};
class CRecordsetProfileFixPosHWQ : public CRecordsetProfileFixPosYrkLayout {
public:
    explicit CRecordsetProfileFixPosHWQ(krv::OdbcDatabase& db)
        : CRecordsetProfileFixPosYrkLayout(db, "ProfileFixPosHWQ")
    {}
};

// The values of a "ProfileFixPosTQS" row (TQS_LR uses the same layout).
struct ProfileFixPosTqsRow : ProfileFixPosHead {
    double MinClampDistance = 0.0;
    double MaxClampDistance = 2500.0;
    double MaxProfileJut = 500.0;
    double MaxWorkingJut = 300.0;
    double VerticalClampY = 0.0;
    double ProfileFeedMotion = 20.0;
    double StepWidthReleaseDepot = 0.0;
    int32_t ClampGridHorizontal = 0;
    double ZeroOffsetZ = 0.0, LooseSideY = 0.0, LooseSideZ = 0.0, FixedSideZ = 0.0;
    std::string LayOn_LooseSide;
    std::string LayOn_FixedSide;
    int32_t Disabled = 0;
};

class CRecordsetProfileFixPosTQS : public CRecordsetProfileRow<ProfileFixPosTqsRow> {
public:
    // table: "ProfileFixPosTQS" or "ProfileFixPosTQS_LR".
    explicit CRecordsetProfileFixPosTQS(krv::OdbcDatabase& db, std::string table = "ProfileFixPosTQS")
        : CRecordsetProfileRow(db, std::move(table))
    {}
};

extern template class CRecordsetProfileRow<ProfileFixPosTqsRow>;

// The values of a "ProfileFixPosZT260" row.
struct ProfileFixPosZt260Row : ProfileFixPosHead {
    double MaxWorkingJut = 300.0;
    double VerticalClampY = 15.0;
    double ProfileFeedMotion = 20.0;
    double StepWidthReleaseDepot = 0.0;
    double SawDepthSave = 0.0;
    double SawDepthBrake = 0.0;
    int32_t ClampMask = 3;
    int32_t ClampOrder = 0;
    double ZeroOffsetZ = 0.0, LooseSideY = 0.0, LooseSideZ = 0.0, FixedSideZ = 0.0;
    std::string LayOn_LooseSide;
    std::string LayOn_FixedSide;
    int32_t UseClampExtension = 0;
    int32_t Disabled = 0;
    int32_t PrintPositionIndex = 1;
    double StepWidthReleaseDepot2 = 0.0;
};

class CRecordsetProfileFixPosZT260 : public CRecordsetProfileRow<ProfileFixPosZt260Row> {
public:
    explicit CRecordsetProfileFixPosZT260(krv::OdbcDatabase& db) : CRecordsetProfileRow(db, "ProfileFixPosZT260") {}
};

extern template class CRecordsetProfileRow<ProfileFixPosZt260Row>;

// "ContourPolygons" (+ suffix): no row copy; the polygon loader reads the fields.
class CRecordsetProfilePolygon : public CRecordsetProfile {
public:
    explicit CRecordsetProfilePolygon(krv::OdbcDatabase& db);
    std::string GetDefaultSQL() const override { return "[ContourPolygonsCommon]"; }
    std::span<const char* const> GetColumns() const override;
    std::span<const ParamType> GetColumnTypes() const override;
    void SetInitialValues() override;
    void DoFieldExchange() override;

    std::string m_ArticleNr;
    int32_t m_FixPos = 0;
    int32_t m_Polygon_Index = 0;
    int32_t m_Polygon_Winding = 0;
    int32_t m_Polygon_Length = 0;
    std::vector<std::uint8_t> m_Polygon;
};
