// The profile database read through unixODBC and the SQLite driver, on a
// database made from the example installation's SQL in a temporary folder.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/VektorArray.h"
#include "platform/OdbcDatabase.h"
#include "platform/OdbcRecordset.h"
#include "platform/Settings.h"
#include "platform/tests/TempFolder.h"
#include "profiles/ProfilDB.h"
#include "profiles/ProfileDataTqs.h"
#include "profiles/ProfileDataYrk.h"
#include "profiles/ProfileDataZt260.h"
#include "profiles/ProfileDatabase.h"
#include "profiles/RecordsetProfileFixPos.h"

namespace fs = std::filesystem;

namespace {

// The tests read the source tree at run time: RunScript takes schema.sql and profiles.sql from
// here, and one test runs make-profiledb.sh.
const fs::path kExample = fs::path(KRV_SOURCE_DIR) / "examples" / "profiledb";

std::string SqliteDriver()
{
    // The static variable makes the probe run once per process; later calls return the stored
    // name.
    static const std::string driver = [] {
        const fs::path tmp = fs::temp_directory_path() / ("krv_pdb_probe_" + std::to_string(::getpid()) + ".db");
        krv::OdbcDatabase probe;
        std::string d = "SQLite3";
        // The registered name is tried first. If it does not open, DRIVER gets the full path of a
        // driver library that exists, which unixODBC accepts in place of a name. If neither path
        // exists the name stays, and the first Open of a test then shows the failure.
        if (!probe.TryOpen("DRIVER=SQLite3;DATABASE=" + tmp.string())) {
            for (const char* p : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                                  "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so"})
                if (fs::exists(p))
                    d = p;
        }
        // The probe may have created its file, so the connection is closed and the file then
        // deleted. A failed deletion is ignored.
        probe.Close();
        std::error_code ec;
        fs::remove(tmp, ec);
        return d;
    }();
    return driver;
}

std::string Connect(const fs::path& file)
{
    return "DRIVER=" + SqliteDriver() + ";DATABASE=" + file.string();
}

// Runs the statements of an SQL file: "--" comments dropped, split at ';'.
void RunScript(krv::OdbcDatabase& db, const fs::path& file)
{
    // Binary mode passes the bytes on unchanged, so UTF-8 texts reach the database as they stand
    // in the script.
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::string statement;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Outside quotes only, so a "--" inside a text value stays part of the value.
        if (!quoted && c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            // The inner loop stops on the line break and the outer loop then steps over it, so it
            // is added here. Without it the words before and after the comment would run together.
            statement += '\n';
            continue;
        }
        // A doubled quote inside a text switches the flag twice and so leaves it as it was. In
        // 'a''b' the flag goes on, off, on, off, and a semicolon after the text is seen as the end
        // of the statement.
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && c == ';') {
            db.ExecuteSql(statement);
            statement.clear();
            continue;
        }
        statement += c;
    }
    // What follows the last semicolon is not executed. Anything but blanks there means a statement
    // without its end, which would otherwise be dropped silently.
    ASSERT_TRUE(statement.find_first_not_of(" \r\n\t") == std::string::npos) << statement;
}

// The table of the ZT 260 fix positions, as the database of that machine type has it.
constexpr const char* kCreateFixPosZt260 =
    "CREATE TABLE ProfileFixPosZT260 (ArticleNr TEXT, FixPos INTEGER, Version REAL, SaveMachineDependent INTEGER,"
    " CollisionMinY REAL, CollisionMaxY REAL, CollisionMinZ REAL, CollisionMaxZ REAL, WorkingMinY REAL,"
    " WorkingMaxY REAL, WorkingMinZ REAL, WorkingMaxZ REAL, MaxWorkingJut REAL, VerticalClampY REAL,"
    " ProfileFeedMotion REAL, StepWidthReleaseDepot REAL, SawDepthSave REAL, SawDepthBrake REAL,"
    " ClampMask INTEGER, ClampOrder INTEGER, ZeroOffsetZ REAL, LooseSideY REAL, LooseSideZ REAL,"
    " FixedSideZ REAL, LayOn_LooseSide TEXT, LayOn_FixedSide TEXT, UseClampExtension INTEGER, Disabled INTEGER,"
    " PrintPositionIndex INTEGER, StepWidthReleaseDepot2 REAL)";

// A database made from schema.sql and profiles.sql, open as primary and,
// where a test wants one, a second database as secondary.
class ProfilDatenbankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test gets its own folder and its own database, so tests may change or damage rows
        // without touching each other.
        dir_ = krvtest::FreshTempFolder("krv_pdb_");
        MakeDatabase(dir_ / "primary.db", true);
        // Type 5 selects the YRK tables, which go with CProfileDataYrk. Tests that need other
        // tables change the type on m_PrimaryDatabase.
        db_.m_nMachineType = 5;
        std::string error;
        ASSERT_TRUE(db_.Open(Connect(dir_ / "primary.db"), {}, &error)) << error;
    }
    void TearDown() override
    {
        db_.Close();
        krvtest::RemoveFolder(dir_);
    }
    void MakeDatabase(const fs::path& file, bool withRows)
    {
        // The file is filled over a connection of its own, separate from db_, so it can be made
        // before db_ opens it.
        krv::OdbcDatabase db;
        db.Open(Connect(file), krv::TextEncoding::Utf8);
        // One transaction holds the whole script. Without it SQLite would commit every statement
        // by itself, which is much slower for many rows.
        db.BeginTrans();
        // The tables have to exist before the rows go in. Without rows the result is an empty
        // database with the same tables, as the secondary needs it.
        RunScript(db, kExample / "schema.sql");
        if (withRows)
            RunScript(db, kExample / "profiles.sql");
        db.CommitTrans();
    }
    // Runs a statement on the primary database's file.
    void Sql(const std::string& sql, const fs::path& file = {})
    {
        // This connection is separate from db_, which stays open. Loads afterwards see the changed
        // row, except for what db_ has kept in memory, as the rotation test shows. An empty path
        // stands for the primary file.
        krv::OdbcDatabase db;
        db.Open(Connect(file.empty() ? dir_ / "primary.db" : file), krv::TextEncoding::Utf8);
        db.ExecuteSql(sql);
    }
    void OpenSecondary()
    {
        MakeDatabase(dir_ / "secondary.db", false);
        // SetUp opened db_ without a secondary, so it is closed and opened again with both files.
        // The secondary has no rows until CopyToSecondary or Sql adds some.
        db_.Close();
        std::string error;
        ASSERT_TRUE(db_.Open(Connect(dir_ / "primary.db"), Connect(dir_ / "secondary.db"), &error)) << error;
    }
    static std::vector<std::uint8_t> Blob(const std::vector<std::pair<double, double>>& points)
    {
        CVektorArray a;
        // The pairs are y and z; x is 0 for a profile's cross-section. The bytes come from the
        // serializer of CVektorArray, so the tests do not spell out the layout themselves.
        for (auto [y, z] : points)
            a.Add(CVektor(0.0, y, z));
        std::vector<std::uint8_t> bytes;
        a.ObjektInByteArraySerialisieren(bytes, true);
        return bytes;
    }
    void InsertPolygon(const fs::path& file, const std::string& article, int fixPos, int index, int winding,
                       const std::vector<std::uint8_t>& bytes)
    {
        krv::OdbcDatabase db;
        db.Open(Connect(file), krv::TextEncoding::Utf8);
        krv::OdbcRecordset rs(db);
        // There is no column list, so the values must follow the table's order: article, fix
        // position, index, winding, length, polygon. Parameters count from 1, and the length is
        // the blob's size in bytes, not the number of points.
        rs.Prepare("INSERT INTO ContourPolygons VALUES (?, ?, ?, ?, ?, ?)");
        rs.SetText(1, article);
        rs.SetLong(2, fixPos);
        rs.SetLong(3, index);
        rs.SetLong(4, winding);
        rs.SetLong(5, static_cast<int32_t>(bytes.size()));
        rs.SetBinary(6, bytes);
        rs.Execute();
    }
    // Copies the example rows of an article into the secondary database, with
    // another description.
    void CopyToSecondary(const std::string& article, const std::string& description)
    {
        krv::OdbcDatabase db;
        db.Open(Connect(dir_ / "secondary.db"), krv::TextEncoding::Utf8);
        // The primary file is attached to the secondary's connection under the name p, so a single
        // INSERT can copy rows from one file to the other.
        db.ExecuteSql("ATTACH DATABASE '" + (dir_ / "primary.db").string() + "' AS p");
        for (const char* t : {"ProfileYRK", "ProfileFixPos", "ProfileFixPosYRK", "ContourPolygons"}) {
            krv::OdbcRecordset rs(db);
            // SELECT * relies on both files having the same column order, which holds because both
            // come from schema.sql. A table name cannot be a parameter, so it is joined from the
            // fixed list; the article is bound.
            rs.Prepare(std::string("INSERT INTO ") + t + " SELECT * FROM p." + t + " WHERE ArticleNr = ?");
            rs.SetText(1, article);
            rs.Execute();
        }
        krv::OdbcRecordset rs(db);
        rs.Prepare("UPDATE ProfileFixPos SET Description = ? WHERE ArticleNr = ?");
        rs.SetText(1, description);
        rs.SetText(2, article);
        rs.Execute();
    }

    fs::path dir_;
    CProfilDB db_;
};

TEST_F(ProfilDatenbankTest, FrameProfileLoadsWithItsFixPositionAndPolygons)
{
    CProfileDataYrk p;
    ASSERT_EQ(db_.LoadProfile("101070", 1, p, CProfilDB::kBoth), 2);
    EXPECT_FALSE(p.m_bAusZweitdatenbank);
    // This is the article's main fix position from ProfileYRK and not the position asked for,
    // which is 1 here.
    EXPECT_EQ(p.m_nHauptlage, 0);
    const CProfileDataCommon& c = p.m_Common;
    EXPECT_EQ(c.ArticleNr, "101070");
    EXPECT_EQ(c.FixPos, 1);
    EXPECT_EQ(c.Description, "Blendrahmen 70 mm");
    EXPECT_EQ(c.Series, 70);
    EXPECT_FALSE(c.DxfMirror);
    EXPECT_EQ(c.DxfRotation, 90);
    EXPECT_DOUBLE_EQ(c.DxfWidth, 64.0);
    EXPECT_DOUBLE_EQ(c.DxfHeight, 70.0);
    EXPECT_DOUBLE_EQ(c.WorkingMaxZ, 70.0);

    const PROFIL_KENNDATEN_YRK& k = p.m_KenndatenYrk;
    // The article number is text in the database and in the common record, but an integer in this
    // block.
    EXPECT_EQ(k.m_nArtikelNr, 101070);
    EXPECT_EQ(k.m_nFixPos, 1);
    EXPECT_DOUBLE_EQ(k.m_HuellkurveMax.y, 64.0);
    EXPECT_DOUBLE_EQ(k.m_KollisionskurveMax.z, 70.0);
    EXPECT_DOUBLE_EQ(k.m_dDateiVersion, 12.0);
    EXPECT_EQ(k.m_cMehrfachbelegung, 1);
    EXPECT_DOUBLE_EQ(k.m_dMaxSpannbockabstand, 2500.0);
    EXPECT_DOUBLE_EQ(k.m_dMaxProfilueberstand, 625.0);
    // The text joins the article and the two-digit fix position that the profile is laid on.
    // Without such an article it reads "0.00"; with article 101070 and position 5 it reads
    // "101070.05", as a later test shows.
    EXPECT_EQ(k.m_szAnlagenBez.Get(), "0.00");
    EXPECT_EQ(k.m_nNiederhalterUnten, 1);  // Yes/No -1
    EXPECT_DOUBLE_EQ(k.m_dMesstasterOffsetY, -30.0);
    // The block went on into the machine-independent values.
    EXPECT_EQ(p.m_Kenndaten.m_nArtikelNr, 101070);
    EXPECT_DOUBLE_EQ(p.m_Kenndaten.m_dMaxSpannbockabstand, 2500.0);

    const CContourPolygons& k2 = p.m_Konturen;
    EXPECT_EQ(k2.m_strName, "101070.-1");  // the polygon rows are those of every fix position
    ASSERT_EQ(k2.m_HuellPolygon.GetSize(), 11);
    EXPECT_EQ(k2.m_HuellPolygon[1], CVektor(0.0, 0.0, 61.0));  // clockwise, as outer contours run
    ASSERT_EQ(k2.m_KonturPolygone.GetCount(), 5);
    ASSERT_EQ(k2.m_WindingTypes.GetSize(), 5);
    EXPECT_EQ(k2.m_WindingTypes[0], 1);
    EXPECT_EQ(k2.m_WindingTypes[4], 2);
    EXPECT_EQ(k2.m_KonturPolygone.GetAt(1).GetSize(), 5);
    EXPECT_EQ(k2.m_KonturPolygone.GetAt(1)[2], CVektor(0.0, 30.0, 16.0));
}

TEST_F(ProfilDatenbankTest, TextsArriveInTheModulesCodePage)
{
    CProfileDataYrk p;
    ASSERT_EQ(db_.LoadProfile("201078", 7, p, CProfilDB::kBoth), 2);
    EXPECT_EQ(p.m_Common.Description, "Fl\xFCgel 78 mm");
    EXPECT_TRUE(p.m_Common.DxfMirror);
    EXPECT_EQ(p.m_Common.DxfRotation, 180);
}

TEST_F(ProfilDatenbankTest, RowForAllFixPositionsServesEveryPosition)
{
    for (int fixPos : {0, 3, 7, -1}) {
        CProfileDataYrk p;
        ASSERT_EQ(db_.LoadProfile("301080", fixPos, p, CProfilDB::kPrimary), 2) << fixPos;
        // The loaded record carries the -1 of the row and not the position asked for. A caller
        // that needs the requested position has to keep it.
        EXPECT_EQ(p.m_Common.FixPos, -1);
        EXPECT_EQ(p.m_Common.Description, "Pfosten 80 mm");
        EXPECT_EQ(p.m_KenndatenYrk.m_nFixPos, -1);
        EXPECT_EQ(p.m_Konturen.m_KonturPolygone.GetCount(), 2);
    }
}

TEST_F(ProfilDatenbankTest, MissingOrHostileArticlesLoadNothing)
{
    // Besides an unknown article and quotes meant to break out of the SQL, the empty text and a
    // trailing blank must not match anything either.
    for (const char* article : {"999999", "101070' OR '1'='1", "101070\" OR 1=1 --", "", "101070 "}) {
        CProfileDataYrk p;
        p.m_Common.Description = "unchanged";
        EXPECT_EQ(db_.LoadProfile(article, 1, p, CProfilDB::kBoth), 1) << article;
        // A load through the facade that fails leaves the values already in the profile untouched,
        // while the status reads 3 afterwards.
        EXPECT_EQ(p.m_Common.Description, "unchanged") << article;
        EXPECT_EQ(p.m_nStatus, 3);
    }
    // A fix position the article does not have.
    CProfileDataYrk p;
    // Article 101070 exists, but it has neither a row for position 3 nor one for all positions, so
    // there is nothing to fall back on.
    EXPECT_EQ(db_.LoadProfile("101070", 3, p, CProfilDB::kBoth), 1);
    int32_t main = 42;
    // Not found gives 0 and leaves main at 42. Found gives 2 and sets main, here to 0, so the
    // position itself cannot serve as the sign of success.
    EXPECT_EQ(db_.LoadMainFixingPosition("101070' OR '1'='1", &main, CProfilDB::kBoth), 0);
    EXPECT_EQ(main, 42);
    EXPECT_EQ(db_.LoadMainFixingPosition("201078", &main, CProfilDB::kBoth), 2);
    EXPECT_EQ(main, 0);
    EXPECT_TRUE(db_.ProfileExists("101070", 5, true, CProfilDB::kBoth));
    EXPECT_FALSE(db_.ProfileExists("101070", 6, false, CProfilDB::kBoth));
    EXPECT_FALSE(db_.ProfileExists("101070", 5, true, CProfilDB::kSecondary));  // no secondary
}

TEST_F(ProfilDatenbankTest, YrkRowCopyFollowsTheAccessValueRules)
{
    // Columns left out of these two rows are NULL, which the checks below rely on.
    Sql("INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description) VALUES ('4711', 0, 'Test')");
    Sql("INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Disabled, MultiOccupancyEnable, LayOn_Article, "
        "LayOn_FixPos, VerticalClampDown, LayOn_As_ProfileExtension) VALUES ('4711', 0, 2, 257, '101070', 5, 1, -1)");
    CProfileDatabase& db = db_.m_PrimaryDatabase;
    PROFIL_KENNDATEN_YRK k;
    // The preset value shows that a NULL column overwrites what the block held before. If the
    // loader skipped NULL, the 7 would still be there.
    k.m_dVorschubFaktor = 7.0;
    ASSERT_EQ(db.LoadFixPosYrk("4711", 0, k), 0);
    // Numbers are brought to 0 or 1: the row's 2 for Disabled and 257 for MultiOccupancyEnable
    // both arrive as 1, and so do the 1 and the -1 of the two yes/no columns further down.
    EXPECT_EQ(k.m_nGesperrt, 1);
    EXPECT_EQ(k.m_cMehrfachbelegung, 1);
    EXPECT_EQ(k.m_szAnlagenBez.Get(), "101070.05");
    EXPECT_EQ(k.m_nNiederhalterUnten, 1);
    EXPECT_EQ(k.m_nAnlageAlsErweiterung, 1);
    EXPECT_DOUBLE_EQ(k.m_dVorschubFaktor, 0.0);  // NULL: the record set's initial value
    EXPECT_DOUBLE_EQ(k.m_dDateiVersion, 0.0);

    // A NULL common column keeps the record's default.
    CProfileDataCommon c;
    // The common record treats NULL differently from the YRK block above: Series and DxfRotation
    // stay at -1 and FallDirection at 3, the defaults of a new CProfileDataCommon.
    ASSERT_EQ(db.LoadFixPosCommon("4711", 0, c), 0);
    EXPECT_EQ(c.Series, -1);
    EXPECT_EQ(c.DxfRotation, -1);
    EXPECT_EQ(c.FallDirection, 3);
    EXPECT_FALSE(c.DxfMirror);
}

TEST_F(ProfilDatenbankTest, OtherLayoutsStartFromTheirInitialValues)
{
    // The example schema has no table for this layout, so the test creates it. The third argument
    // of LoadFixPosTqs picks the table: 3 reads ProfileFixPosTQS_LR, 2 reads ProfileFixPosTQS.
    Sql("CREATE TABLE ProfileFixPosTQS_LR (ArticleNr TEXT, FixPos INTEGER, Version REAL, SaveMachineDependent INTEGER,"
        " CollisionMinY REAL, CollisionMaxY REAL, CollisionMinZ REAL, CollisionMaxZ REAL, WorkingMinY REAL,"
        " WorkingMaxY REAL, WorkingMinZ REAL, WorkingMaxZ REAL, MinClampDistance REAL, MaxClampDistance REAL,"
        " MaxProfileJut REAL, MaxWorkingJut REAL, VerticalClampY REAL, ProfileFeedMotion REAL,"
        " StepWidthReleaseDepot REAL, ClampGridHorizontal INTEGER, ZeroOffsetZ REAL, LooseSideY REAL,"
        " LooseSideZ REAL, FixedSideZ REAL, LayOn_LooseSide TEXT, LayOn_FixedSide TEXT, Disabled INTEGER)");
    Sql("INSERT INTO ProfileFixPosTQS_LR (ArticleNr, FixPos, SaveMachineDependent, LayOn_FixedSide)"
        " VALUES ('5', 2, -1, 'Auflage_A')");
    Sql(kCreateFixPosZt260);
    Sql("INSERT INTO ProfileFixPosZT260 (ArticleNr, FixPos, ClampOrder) VALUES ('5', -1, 2)");
    CProfileDatabase& db = db_.m_PrimaryDatabase;
    ProfileFixPosTqsRow t;
    // MaxClampDistance is NULL in the row. The 1.0 set here has to give way to the initial value
    // 2500, so a used row object carries nothing over into the next load.
    t.MaxClampDistance = 1.0;
    ASSERT_EQ(db.LoadFixPosTqs("5", 2, 3, t), 0);
    EXPECT_TRUE(t.SaveMachineDependent);
    EXPECT_EQ(t.LayOn_FixedSide, "Auflage_A");
    EXPECT_DOUBLE_EQ(t.MaxClampDistance, 2500.0);
    EXPECT_DOUBLE_EQ(t.MaxProfileJut, 500.0);
    EXPECT_DOUBLE_EQ(t.MaxWorkingJut, 300.0);
    EXPECT_DOUBLE_EQ(t.ProfileFeedMotion, 20.0);
    EXPECT_EQ(db.LoadFixPosTqs("5", 2, 2, t), 1);  // "ProfileFixPosTQS" does not exist: reported, failed
    ProfileFixPosZt260Row z;
    // The row has FixPos -1 and therefore serves position 0. ClampOrder comes from the row, while
    // the columns left NULL show their initial values, such as 3 for ClampMask.
    ASSERT_EQ(db.LoadFixPosZt260("5", 0, z), 0);
    EXPECT_EQ(z.ClampOrder, 2);
    EXPECT_EQ(z.ClampMask, 3);
    EXPECT_EQ(z.PrintPositionIndex, 1);
    EXPECT_DOUBLE_EQ(z.VerticalClampY, 15.0);
    EXPECT_DOUBLE_EQ(z.MaxWorkingJut, 300.0);

    // The default table of a record set (Access brackets) opens as well.
    CRecordsetProfileFixPosYRK rs(db);
    // The default table name carries Access brackets, which SQLite accepts too. The 9 rows counted
    // below are the YRK fix position rows of the example, so a row added to profiles.sql changes
    // this number.
    rs.OpenDefault();
    int rows = 0;
    while (rs.MoveNext())
        ++rows;
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(CRecordsetProfile::GetDefaultConnect(), "ODBC;DSN=Microsoft Access-Datenbank");
}

// Each record set hands out its columns and their types in the order in which
// the database's tables carry them (the loaders select and read by position).
TEST_F(ProfilDatenbankTest, RecordSetsListTheirColumnsAndTypesInTableOrder)
{
    CProfileDatabase& db = db_.m_PrimaryDatabase;
    // These 12 columns open the FJD, TQS and ZT260 tables alike and match the first 12 letters of
    // their type strings, "TLDBDDDDDDDD".
    const std::string head = "ArticleNr FixPos Version SaveMachineDependent CollisionMinY CollisionMaxY "
                             "CollisionMinZ CollisionMaxZ WorkingMinY WorkingMaxY WorkingMinZ WorkingMaxZ ";
    const std::string clamp = "ZeroOffsetZ LooseSideY LooseSideZ FixedSideZ LayOn_LooseSide LayOn_FixedSide ";
    CRecordsetProfileCommon common(db);
    CRecordsetProfileFixPos fixPos(db);
    CRecordsetProfileFixPosFJD fjd(db);
    CRecordsetProfileFixPosTQS tqs(db);
    // The record sets are built but not opened, so this works although the database has no FJD,
    // TQS or ZT260 tables.
    CRecordsetProfileFixPosZT260 zt260(db);
    CRecordsetProfilePolygon polygon(db);
    const struct {
        const CRecordsetProfile* rs;
        std::string columns;
        const char* types;  // T text, L long, D double, B yes/no, X binary
    } faelle[] = {
        {&common, "ArticleNr MainFixPos ", "TL"},
        {&fixPos,
         "ArticleNr FixPos Description Series DxfMirror DxfRotation DxfWidth DxfHeight FallDirection CollisionMinY "
         "CollisionMaxY CollisionMinZ CollisionMaxZ WorkingMinY WorkingMaxY WorkingMinZ WorkingMaxZ ",
         "TLTLBLDDLDDDDDDDD"},
        {&fjd,
         head + "MultiOccupancyEnable FeedMotionFactor MinClampDistance MaxClampDistance MaxProfileJut MaxWorkingJut "
                "Profil_ZeroPointY Profil_ZeroPointZ LayOn_ZeroPointY LayOn_ZeroPointZ LayOn_Article LayOn_FixPos "
                "LayOn_Color VerticalClampDown LayOn_As_ProfileExtension ContactSensorOffsetY ContactSensorOffsetZ "
                "Disabled ",
         "TLDBDDDDDDDDLDDDDDDDDDTLLBBDDL"},
        {&tqs,
         head +
             "MinClampDistance MaxClampDistance MaxProfileJut MaxWorkingJut VerticalClampY ProfileFeedMotion "
             "StepWidthReleaseDepot ClampGridHorizontal " +
             clamp + "Disabled ",
         "TLDBDDDDDDDDDDDDDDDLDDDDTTL"},
        {&zt260,
         head +
             "MaxWorkingJut VerticalClampY ProfileFeedMotion StepWidthReleaseDepot SawDepthSave SawDepthBrake "
             "ClampMask ClampOrder " +
             clamp +
             "UseClampExtension Disabled PrintPositionIndex "
             "StepWidthReleaseDepot2 ",
         "TLDBDDDDDDDDDDDDDDLLDDDDTTLLLD"},
        {&polygon, "ArticleNr FixPos Polygon_Index Polygon_Winding Polygon_Length Polygon ", "TLLLLX"},
    };
    using Type = krv::OdbcRecordset::ParamType;
    for (const auto& f : faelle) {
        std::string columns;
        // A blank follows every name, also the last one, so the expected lists have to end with a
        // blank as well.
        for (const char* c : f.rs->GetColumns())
            columns += std::string(c) + " ";
        std::string types;
        // One letter per column in column order. A type that is not listed becomes X, so a new
        // parameter type would show up as binary. A column that is added or moved has to change in
        // the names and in the letters.
        for (const Type t : f.rs->GetColumnTypes())
            types += t == Type::Text     ? 'T'
                     : t == Type::Long   ? 'L'
                     : t == Type::Double ? 'D'
                     : t == Type::Bool   ? 'B'
                                         : 'X';
        EXPECT_EQ(columns, f.columns) << f.rs->GetDefaultSQL();
        EXPECT_EQ(types, f.types) << f.rs->GetDefaultSQL();
    }
}

TEST_F(ProfilDatenbankTest, PolygonRowsShortListsAndDamagedBlobs)
{
    const fs::path file = dir_ / "primary.db";
    // Index 2 goes in before index 1, so the ascending order checked below comes from the query
    // and not from the order of insertion.
    InsertPolygon(file, "4711", 2, 2, 2, Blob({{0, 0}, {1, 0}, {0, 0}}));  // 3 points: empty
    InsertPolygon(file, "4711", 2, 1, 1, Blob({{0, 0}, {9, 0}, {9, 9}, {0, 0}}));
    InsertPolygon(file, "4711", 3, 1, 1, Blob({{0, 0}, {5, 0}, {5, 5}, {0, 0}}));  // other fix position
    CProfileDatabase& db = db_.m_PrimaryDatabase;
    CContourPolygons c;
    ASSERT_EQ(db.LoadPolygons("ContourPolygons", "4711", 2, c), 0);
    EXPECT_EQ(c.m_strName, "4711.02");
    ASSERT_EQ(c.m_KonturPolygone.GetCount(), 2);  // ascending Polygon_Index
    EXPECT_EQ(c.m_KonturPolygone.GetAt(0).GetSize(), 4);
    // The polygon with 3 points becomes an empty contour but keeps its place, so the contours and
    // the winding types stay in step by index.
    EXPECT_EQ(c.m_KonturPolygone.GetAt(1).GetSize(), 0);
    ASSERT_EQ(c.m_WindingTypes.GetSize(), 2);
    EXPECT_EQ(c.m_WindingTypes[1], 2);

    // No rows: only the name is emptied by the database; the facade empties the lists.
    EXPECT_EQ(db.LoadPolygons("ContourPolygons", "4712", 2, c), 0);
    EXPECT_EQ(c.m_strName, "");
    EXPECT_EQ(c.m_KonturPolygone.GetCount(), 2);
    // The fourth argument decides which rows are read: true takes those of the given position,
    // false those with FixPos -1.
    EXPECT_EQ(db_.LoadPolygons("4712", 2, c, true, CProfilDB::kBoth), 0);
    EXPECT_EQ(c.m_KonturPolygone.GetCount(), 0);
    EXPECT_EQ(c.m_WindingTypes.GetSize(), 0);
    // Without suffix the facade reads the rows of every fix position (FixPos -1).
    ASSERT_EQ(db_.LoadPolygons("101070", 2, c, false, CProfilDB::kBoth), 0);
    EXPECT_EQ(c.m_KonturPolygone.GetCount(), 5);

    // A blob whose count promises more points than it holds fails the load and
    // leaves the polygons as they were.
    std::vector<std::uint8_t> damaged = Blob({{0, 0}, {9, 0}, {9, 9}, {0, 0}});
    // The missing 8 bytes are the size of one double, so the last of the four points is incomplete
    // while the stored count still says four.
    damaged.resize(damaged.size() - 8);
    InsertPolygon(file, "4711", 2, 3, 1, damaged);
    CContourPolygons before;
    ASSERT_EQ(db.LoadPolygons("ContourPolygons", "101070", 0, before), 0);
    // The target starts with good polygons. Rows 1 and 2 of the article are sound and row 3 is
    // damaged, so the loader may not write to the target before it has read every row.
    CContourPolygons d = before;
    EXPECT_EQ(db.LoadPolygons("ContourPolygons", "4711", 2, d), 1);
    EXPECT_EQ(d.m_KonturPolygone.GetCount(), before.m_KonturPolygone.GetCount());
    EXPECT_EQ(d.m_HuellPolygon, before.m_HuellPolygon);
    // A table name from outside that is no plain name is refused.
    EXPECT_EQ(db.LoadPolygons("ContourPolygons; DROP TABLE ProfileFixPos", "4711", 2, d), 1);
    EXPECT_TRUE(db.RecordExists("ProfileFixPos", "101070", -1, true));
}

TEST_F(ProfilDatenbankTest, SecondaryDatabaseWinsWhereItHasTheArticle)
{
    OpenSecondary();
    CopyToSecondary("201078", "Kundenfl\xFCgel");
    CProfileDataYrk fromSecondary;
    // With kBoth the secondary is asked first, and the flag tells the caller where the data came
    // from. An article that is missing there, such as 101070 below, comes from the primary.
    ASSERT_EQ(db_.LoadProfile("201078", 0, fromSecondary, CProfilDB::kBoth), 2);
    EXPECT_TRUE(fromSecondary.m_bAusZweitdatenbank);
    EXPECT_EQ(fromSecondary.m_Common.Description, "Kundenfl\xFCgel");
    CProfileDataYrk fromPrimary;
    ASSERT_EQ(db_.LoadProfile("101070", 0, fromPrimary, CProfilDB::kBoth), 2);
    EXPECT_FALSE(fromPrimary.m_bAusZweitdatenbank);
    // Primary only, and the secondary switched off.
    CProfileDataYrk p;
    ASSERT_EQ(db_.LoadProfile("201078", 0, p, CProfilDB::kPrimary), 2);
    EXPECT_EQ(p.m_Common.Description, "Fl\xFCgel 78 mm");
    // The switch works at once and does not need a new Open; kBoth then behaves like a load from
    // the primary.
    db_.m_bSecondaryOff = true;
    CProfileDataYrk q;
    ASSERT_EQ(db_.LoadProfile("201078", 0, q, CProfilDB::kBoth), 2);
    EXPECT_FALSE(q.m_bAusZweitdatenbank);
    db_.m_bSecondaryOff = false;
    int32_t main = -5;
    // Only the secondary's main position changes, so the two sources give different values. The
    // return value 2 means found and has nothing to do with main, which also happens to be 2 in
    // the first case.
    Sql("UPDATE ProfileYRK SET MainFixPos = 2", dir_ / "secondary.db");
    EXPECT_EQ(db_.LoadMainFixingPosition("201078", &main, CProfilDB::kBoth), 2);
    EXPECT_EQ(main, 2);
    EXPECT_EQ(db_.LoadMainFixingPosition("201078", &main, CProfilDB::kPrimary), 2);
    EXPECT_EQ(main, 0);
}

TEST_F(ProfilDatenbankTest, SecondaryFailingPartWayLeavesThePrimaryData)
{
    OpenSecondary();
    CopyToSecondary("101070", "Kundenrahmen");
    // The secondary's common and type rows read, then its polygons fail.
    Sql("UPDATE ContourPolygons SET Polygon = X'0500' WHERE Polygon_Index = 2", dir_ / "secondary.db");
    CProfileDataYrk p;
    ASSERT_EQ(db_.LoadProfile("101070", 0, p, CProfilDB::kBoth), 2);
    // The facade drops what it had already read from the secondary and loads the whole profile
    // from the primary. A mix would show the secondary's description with the primary's polygons.
    EXPECT_FALSE(p.m_bAusZweitdatenbank);
    EXPECT_EQ(p.m_Common.Description, "Blendrahmen 70 mm");
    EXPECT_EQ(p.m_Konturen.m_KonturPolygone.GetCount(), 5);
    // Secondary only: nothing loaded.
    CProfileDataYrk q;
    // Without the primary to fall back on the load fails, and the description already read must
    // not show up in the profile.
    EXPECT_EQ(db_.LoadProfile("101070", 0, q, CProfilDB::kSecondary), 1);
    EXPECT_EQ(q.m_Common.Description, "");
}

TEST_F(ProfilDatenbankTest, ProfileOfAnotherClassIsNotLoaded)
{
    // The base class has no block for any machine type's values, so the load is refused although
    // the article and its tables exist.
    CProfilDaten base;
    EXPECT_EQ(db_.m_PrimaryDatabase.LoadProfile("101070", 0, base), 1);
    // The machine type and the class of the profile have to fit together. Type 1 stands for the
    // FJD tables, so no clamp distance may get into the YRK block.
    db_.m_PrimaryDatabase.m_nMachineType = 1;  // FJD tables for a YRK profile
    CProfileDataYrk p;
    EXPECT_EQ(db_.m_PrimaryDatabase.LoadProfile("101070", 0, p), 1);
    EXPECT_EQ(p.m_KenndatenYrk.m_dMaxSpannbockabstand, 0.0);
    db_.m_PrimaryDatabase.m_nMachineType = 5;
    db_.Close();
    CContourPolygons c;
    // After Close both levels report a failed load with 1; neither throws nor crashes.
    EXPECT_EQ(db_.m_PrimaryDatabase.LoadPolygons("ContourPolygons", "101070", 0, c), 1);
    EXPECT_EQ(db_.LoadProfile("101070", 0, p, CProfilDB::kBoth), 1);
}

TEST_F(ProfilDatenbankTest, OtherMachineTypesLoadIntoTheirOwnClasses)
{
    Sql(kCreateFixPosZt260);
    // The row is for all positions, so it serves the load of position 1 below, while the common
    // values come from the article's own row for position 1.
    Sql("INSERT INTO ProfileFixPosZT260 (ArticleNr, FixPos, ClampMask, ClampOrder) VALUES ('101070', -1, 5, 2)");
    CProfileDatabase& db = db_.m_PrimaryDatabase;
    // Type 4 selects the ZT260 table and expects a CProfileDataZt260. The loads here go to the
    // database object, so success is 0 and not 2.
    db.m_nMachineType = 4;

    CProfileDataZt260 zt;
    ASSERT_EQ(db.LoadProfile("101070", 1, zt), 0);
    EXPECT_EQ(zt.m_KenndatenZt260.m_nSpannerMaske, 5);
    EXPECT_EQ(zt.m_KenndatenZt260.m_nSpannreihenfolge, 2);
    EXPECT_EQ(zt.m_Common.ArticleNr, "101070");

    // A profile of another class, or a type whose table is missing, loads nothing.
    CProfileDataYrk yrk;
    EXPECT_EQ(db.LoadProfile("101070", 1, yrk), 1);
    db.m_nMachineType = 2;
    CProfileDataTqs tqs;
    EXPECT_EQ(db.LoadProfile("101070", 1, tqs), 1);
    db.m_nMachineType = 5;
}

TEST_F(ProfilDatenbankTest, DxfRotationMustMatchTheFirstFixPositionRow)
{
    CProfileDatabase& db = db_.m_PrimaryDatabase;
    // Builds the record to be checked with just the four values that matter here; the rest keeps
    // its defaults.
    auto given = [](const char* article, int fixPos, int rotation, bool mirror) {
        CProfileDataCommon c;
        c.ArticleNr = article;
        c.FixPos = fixPos;
        c.DxfRotation = rotation;
        c.DxfMirror = mirror;
        return c;
    };
    EXPECT_TRUE(db.VerifyDxfRotation(given("999999", 1, 0, false)));    // no row
    // A profile that has one row for all positions has no separate first position to compare with,
    // so the given rotation is accepted.
    EXPECT_TRUE(db.VerifyDxfRotation(given("301080", 3, 270, false)));  // row for every position
    // The frame's first row is fix position 0 with the drawing unrotated.
    EXPECT_TRUE(db.VerifyDxfRotation(given("101070", 0, 0, false)));
    EXPECT_TRUE(db.VerifyDxfRotation(given("101070", 1, 90, false)));
    EXPECT_TRUE(db.VerifyDxfRotation(given("101070", 5, 0, true)));
    // The expected rotation depends on the position: with the first row at 0 degrees, position 1
    // needs 90, so 0 is refused here and 90 was accepted above.
    EXPECT_FALSE(db.VerifyDxfRotation(given("101070", 1, 0, false)));
    EXPECT_FALSE(db.VerifyDxfRotation(given("101070", 0, 450, false)));  // outside the table
    EXPECT_TRUE(db.VerifyDxfRotation(given("301080", 3, 270, false)));   // another article's row kept apart
    EXPECT_FALSE(db.VerifyDxfRotation(given("101070", 0, 90, false)));

    // The first row is read once per connection; a new connection reads it again.
    Sql("UPDATE ProfileFixPos SET DxfRotation = 90 WHERE ArticleNr = '101070' AND FixPos = 0");
    // The table now holds 90, but the answer is still the old one, because the first row was kept
    // from the calls above. Code that changes this table has to reopen the database before the
    // check sees it.
    EXPECT_FALSE(db.VerifyDxfRotation(given("101070", 0, 90, false)));
    db_.Close();
    std::string error;
    ASSERT_TRUE(db_.Open(Connect(dir_ / "primary.db"), {}, &error)) << error;
    // With the row read again as 90, position 0 accepts 90 and refuses 0, the reverse of the
    // answers before.
    EXPECT_TRUE(db_.m_PrimaryDatabase.VerifyDxfRotation(given("101070", 0, 90, false)));
    EXPECT_FALSE(db_.m_PrimaryDatabase.VerifyDxfRotation(given("101070", 0, 0, false)));
}

TEST_F(ProfilDatenbankTest, ConnectionComesFromTheSettings)
{
    // The database is named without a folder in the settings below, so it has to be found beside
    // krv.settings and not in the working directory.
    fs::create_directories(dir_ / "inst");
    fs::copy_file(dir_ / "primary.db", dir_ / "inst" / "profiles.db");
    krv::Settings settings;
    const fs::path file = dir_ / "inst" / "krv.settings";
    // The settings file itself does not exist. Load still succeeds and fixes the folder that
    // relative database names refer to.
    ASSERT_TRUE(settings.Load(file));
    settings.SetString(CProfilDB::kSettingsKey, "Connect", "ODBC;DRIVER=" + SqliteDriver() + ";DATABASE=profiles.db");
    // This source cannot be opened. The primary alone is enough for OpenFromSettings to return
    // true, so error can hold a text although the call succeeded.
    settings.SetString(CProfilDB::kSettingsKey, "ConnectSecondary", "DSN=krv no such source;PWD=geheim");
    settings.SetDword(CProfilDB::kSettingsKey, "MachineType", 5);
    CProfilDB db;
    std::string error;
    ASSERT_TRUE(db.OpenFromSettings(settings, &error)) << error;
    EXPECT_FALSE(db.m_bSecondaryAvailable);
    EXPECT_NE(error.find("Secondary profile database"), std::string::npos) << error;
    // The connection text contains a password, which must not appear in a message that may be
    // shown or logged.
    EXPECT_EQ(error.find("geheim"), std::string::npos) << error;
    CProfileDataYrk p;
    ASSERT_EQ(db.LoadProfile("201078", 0, p, CProfilDB::kBoth), 2);
    EXPECT_EQ(p.m_Common.Description, "Fl\xFCgel 78 mm");

    // Without a value the default data source is tried, and its failure named.
    krv::Settings empty;
    CProfilDB none;
    EXPECT_FALSE(none.OpenFromSettings(empty, &error));
    EXPECT_NE(error.find("DSN=Microsoft Access-Datenbank"), std::string::npos) << error;
}

TEST_F(ProfilDatenbankTest, ExampleScriptMakesTheSameDatabase)
{
    // The script needs one of these two programs to make the file. Without either the test is
    // skipped instead of failing.
    if (std::system("command -v sqlite3 >/dev/null 2>&1 || command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path made = dir_ / "made.db";
    const std::string cmd =
        "bash '" + (kExample / "make-profiledb.sh").string() + "' '" + made.string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    CProfilDB db;
    std::string error;
    ASSERT_TRUE(db.Open(Connect(made), {}, &error)) << error;
    CProfileDataYrk a, b;
    // One side was made by the shell script, the other by RunScript from the same SQL, so a
    // difference here points to the way the file was made. Position 3 of the wing profile stands
    // for the rest.
    ASSERT_EQ(db.LoadProfile("201078", 3, a, CProfilDB::kBoth), 2);
    ASSERT_EQ(db_.LoadProfile("201078", 3, b, CProfilDB::kBoth), 2);
    EXPECT_EQ(a.m_Common.Description, b.m_Common.Description);
    EXPECT_EQ(a.m_Konturen.m_HuellPolygon, b.m_Konturen.m_HuellPolygon);
    EXPECT_EQ(a.m_Konturen.m_KonturPolygone.GetCount(), b.m_Konturen.m_KonturPolygone.GetCount());
}

// Many articles at once: the batch load gives every profile what its own load
// gives, for present and missing articles, several fix positions, repeated
// articles and more articles than one query takes.
TEST_F(ProfilDatenbankTest, BatchLoadGivesWhatSingleLoadsGive)
{
    // The list holds the pair 101070 at position 0 twice, an article without rows, and 301080,
    // whose row for all positions has to serve position 2.
    std::vector<std::string> articles = {"101070", "201078", "999999", "101070", "201078", "101070", "301080"};
    std::vector<int> fixPositions = {0, 0, 0, 1, 3, 0, 2};
    // Two of three turns add a new missing article. With a batch size of 100 that would be 150
    // turns and 100 such articles; the four above push the number of different articles past one
    // query. Every third turn repeats 201078.
    for (int i = 0; i < static_cast<int>(CProfileDatabase::kBatchArticles) * 3 / 2; ++i) {
        articles.push_back(i % 3 == 0 ? "201078" : "8" + std::to_string(i));
        fixPositions.push_back(0);
    }
    // Both vectors have their final size before pointers into batch are taken, as growing would
    // move the profiles.
    std::vector<CProfileDataYrk> batch(articles.size()), single(articles.size());
    std::vector<CProfilDaten*> pointers;
    for (CProfileDataYrk& p : batch)
        pointers.push_back(&p);
    const std::vector<int> results = db_.m_PrimaryDatabase.LoadProfiles(articles, fixPositions, pointers);
    // The results are read by index below, so a shorter list has to end the test here.
    ASSERT_EQ(results.size(), articles.size());
    int loaded = 0;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        SCOPED_TRACE(articles[i] + "." + std::to_string(fixPositions[i]));
        const int expected = db_.m_PrimaryDatabase.LoadProfile(articles[i], fixPositions[i], single[i]);
        EXPECT_EQ(results[i], expected);
        loaded += results[i] == 0;
        const CProfileDataYrk& a = batch[i];
        const CProfileDataYrk& b = single[i];
        EXPECT_EQ(a.m_nHauptlage, b.m_nHauptlage);
        EXPECT_EQ(a.m_Common.ArticleNr, b.m_Common.ArticleNr);
        EXPECT_EQ(a.m_Common.FixPos, b.m_Common.FixPos);
        EXPECT_EQ(a.m_Common.Description, b.m_Common.Description);
        EXPECT_EQ(a.m_KenndatenYrk.m_dMaxSpannbockabstand, b.m_KenndatenYrk.m_dMaxSpannbockabstand);
        EXPECT_EQ(a.m_KenndatenYrk.m_HuellkurveMax, b.m_KenndatenYrk.m_HuellkurveMax);
        EXPECT_EQ(a.m_Konturen.m_strName, b.m_Konturen.m_strName);
        EXPECT_EQ(a.m_Konturen.m_HuellPolygon, b.m_Konturen.m_HuellPolygon);
        ASSERT_EQ(a.m_Konturen.m_KonturPolygone.GetCount(), b.m_Konturen.m_KonturPolygone.GetCount());
        EXPECT_EQ(a.m_Konturen.m_WindingTypes.GetCount(), b.m_Konturen.m_WindingTypes.GetCount());
    }
    // The batch and the single loads could agree by both failing, so a minimum of loaded profiles
    // is required too. The comparison with 0 above counts successes at the database level.
    EXPECT_GE(loaded, 25);
    EXPECT_FALSE(db_.m_PrimaryDatabase.InTransaction());
}

// A profile's whole load reads its polygons once and gives what a load and a
// separate polygon load give.
TEST_F(ProfilDatenbankTest, LoadWithPolygonsMatchesTheTwoLoads)
{
    // Article 101070 has positions 0 and 1 but not 3, so the last turn compares two loads that
    // fail.
    for (int fixPos : {0, 1, 3}) {
        SCOPED_TRACE(fixPos);
        CProfileDataYrk a, b;
        int polygons = -1;
        const int loaded = db_.LoadProfileAndPolygons("101070", fixPos, a, CProfilDB::kBoth, polygons);
        EXPECT_EQ(loaded, db_.LoadProfile("101070", fixPos, b, CProfilDB::kBoth));
        // The separate load has to read the same rows as the combined one, so it gets the
        // profile's own setting on whether the fix position counts. It overwrites the polygons
        // that LoadProfile had put into b.
        EXPECT_EQ(polygons,
                  db_.LoadPolygons("101070", fixPos, b.m_Konturen, b.IsAnlageAlsErweiterung(), CProfilDB::kBoth));
        EXPECT_EQ(a.m_Common.Description, b.m_Common.Description);
        EXPECT_EQ(a.m_Konturen.m_strName, b.m_Konturen.m_strName);
        EXPECT_EQ(a.m_Konturen.m_HuellPolygon, b.m_Konturen.m_HuellPolygon);
        EXPECT_EQ(a.m_Konturen.m_KonturPolygone.GetCount(), b.m_Konturen.m_KonturPolygone.GetCount());
        EXPECT_FALSE(db_.m_PrimaryDatabase.InTransaction());
    }
}

}  // namespace

// Rows that cannot describe a profile are refused: the load fails, the
// polygons stay as they were.
TEST_F(ProfilDatenbankTest, DamagedPolygonRowsAreRefused)
{
    const fs::path file = dir_ / "primary.db";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::uint8_t> gut = Blob({{0, 0}, {9, 0}, {9, 9}, {0, 0}});
    // An empty blob and a NULL are different values in the database, so NULL has a flag of its
    // own. Good rows elsewhere in these tests use windings 1 and 2; the cases take 0 and 7. The
    // point 1e300 is finite, so a test for infinity alone would let it through.
    const struct {
        const char* name;
        int winding;
        std::vector<std::uint8_t> blob;
        bool null;
    } faelle[] = {
        {"empty blob", 1, {}, false},
        {"NULL blob", 1, {}, true},
        {"garbage blob", 1, {'n', 'o', ' ', 'p', 'o', 'l', 'y', 'g', 'o', 'n'}, false},
        {"winding 0", 0, gut, false},
        {"winding 7", 7, gut, false},
        {"NaN point", 1, Blob({{0, 0}, {nan, 0}, {9, 9}, {0, 0}}), false},
        {"infinite point", 1, Blob({{0, 0}, {9, inf}, {9, 9}, {0, 0}}), false},
        {"absurd point", 1, Blob({{0, 0}, {9, 1e300}, {9, 9}, {0, 0}}), false},
    };
    CProfileDatabase& db = db_.m_PrimaryDatabase;
    int n = 0;
    for (const auto& f : faelle) {
        // Every case has its own article, 900, 901 and so on, so a damaged row of one case cannot
        // make the next one fail.
        const std::string article = "90" + std::to_string(n++);
        // A sound polygon comes first at index 1. The load still has to fail because of the second
        // row, so one bad row rejects the whole article.
        InsertPolygon(file, article, 2, 1, 1, gut);
        if (f.null)
            Sql("INSERT INTO ContourPolygons VALUES ('" + article + "', 2, 2, 1, 0, NULL)");
        else
            InsertPolygon(file, article, 2, 2, f.winding, f.blob);
        // The target holds the polygons of a good article, so the count afterwards shows whether
        // the refused load changed them.
        CContourPolygons before;
        ASSERT_EQ(db.LoadPolygons("ContourPolygons", "101070", 0, before), 0);
        CContourPolygons c = before;
        EXPECT_EQ(db.LoadPolygons("ContourPolygons", article, 2, c), 1) << f.name;
        EXPECT_EQ(c.m_KonturPolygone.GetCount(), before.m_KonturPolygone.GetCount()) << f.name;
    }
}

TEST_F(ProfilDatenbankTest, DamagedFixPositionRowsAreRefused)
{
    // 9e999 is beyond the range of a double, and SQLite reads it as infinity; -9e999 gives minus
    // infinity. 1e300 fits into a double, so the size of the value has to be checked as well.
    const struct {
        const char* name;
        const char* table;
        const char* column;
        const char* value;
    } faelle[] = {
        {"infinite width", "ProfileFixPos", "DxfWidth", "9e999"},
        {"absurd height", "ProfileFixPos", "DxfHeight", "1e300"},
        {"minus infinity", "ProfileFixPos", "CollisionMaxY", "-9e999"},
        {"infinite clamp distance", "ProfileFixPosYRK", "MaxClampDistance", "9e999"},
    };
    CProfileDatabase& db = db_.m_PrimaryDatabase;
    int n = 0;
    for (const auto& f : faelle) {
        const std::string article = "91" + std::to_string(n++);
        // The columns not named here are NULL, which loads without trouble in other tests. The
        // refusal therefore comes from the one damaged value.
        Sql(std::string("INSERT INTO ") + f.table + " (ArticleNr, FixPos, " + f.column + ") VALUES ('" + article +
            "', 0, " + f.value + ")");
        // The two tables have separate loaders, so each case calls the one that reads its table.
        // The other table has no row for the article, and its loader would have nothing to refuse.
        if (std::string(f.table) == "ProfileFixPos") {
            CProfileDataCommon common;
            EXPECT_EQ(db.LoadFixPosCommon(article, 0, common), 1) << f.name;
        } else {
            PROFIL_KENNDATEN_YRK block;
            EXPECT_EQ(db.LoadFixPosYrk(article, 0, block), 1) << f.name;
        }
    }
    // A sound row still loads.
    CProfileDataCommon common;
    // This rules out that the checks refuse every row, and that a refused row leaves the database
    // object unable to load.
    EXPECT_EQ(db.LoadFixPosCommon("101070", 0, common), 0);
}
