// The profile database on a PostgreSQL server through the PostgreSQL ODBC
// driver, compared with the same rows in SQLite. tools/run-postgres-tests.sh
// starts the server, loads the example database (KRV_PG_CONNECT), names a
// scratch database (KRV_PG_SCRATCH) and the commands that stop and start the
// server (KRV_PG_STOP, KRV_PG_START); without them the tests are skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "platform/HostWindow.h"
#include "platform/OdbcDatabase.h"
#include "platform/Settings.h"
#include "profiles/ProfilDB.h"
#include "profiles/ProfileDataTqs.h"
#include "profiles/ProfileDataYrk.h"
#include "profiles/ProfileDatabase.h"

namespace fs = std::filesystem;

namespace {

// An unset variable comes back as an empty string, since building a std::string from the null
// pointer of getenv would be undefined. Callers therefore test empty() and treat unset and empty
// alike.
std::string Env(const char* name)
{
    const char* s = std::getenv(name);
    return s != nullptr ? s : "";
}

const fs::path kExample = fs::path(KRV_SOURCE_DIR) / "examples" / "profiledb";

// Every field that a profile load fills, side by side.
void ExpectSameProfile(const CProfileDataYrk& a, const CProfileDataYrk& b)
{
    // The comparisons are exact, also for floating-point values, because both databases hold the
    // same rows. A value that changed in its last digits on the way through a driver counts as a
    // difference.
    EXPECT_EQ(a.m_nHauptlage, b.m_nHauptlage);
    const CProfileDataCommon& c = a.m_Common;
    const CProfileDataCommon& d = b.m_Common;
    EXPECT_EQ(c.ArticleNr, d.ArticleNr);
    EXPECT_EQ(c.FixPos, d.FixPos);
    EXPECT_EQ(c.Description, d.Description);
    EXPECT_EQ(c.Series, d.Series);
    EXPECT_EQ(c.DxfMirror, d.DxfMirror);
    EXPECT_EQ(c.DxfRotation, d.DxfRotation);
    EXPECT_EQ(c.DxfWidth, d.DxfWidth);
    EXPECT_EQ(c.DxfHeight, d.DxfHeight);
    EXPECT_EQ(c.FallDirection, d.FallDirection);
    EXPECT_EQ(c.CollisionMinY, d.CollisionMinY);
    EXPECT_EQ(c.CollisionMaxY, d.CollisionMaxY);
    EXPECT_EQ(c.CollisionMinZ, d.CollisionMinZ);
    EXPECT_EQ(c.CollisionMaxZ, d.CollisionMaxZ);
    EXPECT_EQ(c.WorkingMinY, d.WorkingMinY);
    EXPECT_EQ(c.WorkingMaxY, d.WorkingMaxY);
    EXPECT_EQ(c.WorkingMinZ, d.WorkingMinZ);
    EXPECT_EQ(c.WorkingMaxZ, d.WorkingMaxZ);
    const PROFIL_KENNDATEN_YRK& k = a.m_KenndatenYrk;
    const PROFIL_KENNDATEN_YRK& l = b.m_KenndatenYrk;
    EXPECT_EQ(k.m_nArtikelNr, l.m_nArtikelNr);
    EXPECT_EQ(k.m_nFixPos, l.m_nFixPos);
    EXPECT_EQ(k.m_HuellkurveMin, l.m_HuellkurveMin);
    EXPECT_EQ(k.m_HuellkurveMax, l.m_HuellkurveMax);
    EXPECT_EQ(k.m_KollisionskurveMin, l.m_KollisionskurveMin);
    EXPECT_EQ(k.m_KollisionskurveMax, l.m_KollisionskurveMax);
    EXPECT_EQ(k.m_dDateiVersion, l.m_dDateiVersion);
    EXPECT_EQ(k.m_nGesperrt, l.m_nGesperrt);
    EXPECT_EQ(k.m_cMehrfachbelegung, l.m_cMehrfachbelegung);
    EXPECT_EQ(k.m_dVorschubFaktor, l.m_dVorschubFaktor);
    EXPECT_EQ(k.m_dMaxSpannbockabstand, l.m_dMaxSpannbockabstand);
    EXPECT_EQ(k.m_dMaxProfilueberstand, l.m_dMaxProfilueberstand);
    EXPECT_EQ(k.m_dProfilNullpunktY, l.m_dProfilNullpunktY);
    EXPECT_EQ(k.m_dProfilNullpunktZ, l.m_dProfilNullpunktZ);
    EXPECT_EQ(k.m_dAnlagenNullpunktY, l.m_dAnlagenNullpunktY);
    EXPECT_EQ(k.m_dAnlagenNullpunktZ, l.m_dAnlagenNullpunktZ);
    EXPECT_EQ(k.m_szAnlagenBez.Get(), l.m_szAnlagenBez.Get());
    EXPECT_EQ(k.m_nAnlagenFarbe, l.m_nAnlagenFarbe);
    EXPECT_EQ(k.m_nNiederhalterUnten, l.m_nNiederhalterUnten);
    EXPECT_EQ(k.m_nAnlageAlsErweiterung, l.m_nAnlageAlsErweiterung);
    EXPECT_EQ(k.m_dMesstasterOffsetY, l.m_dMesstasterOffsetY);
    EXPECT_EQ(k.m_dMesstasterOffsetZ, l.m_dMesstasterOffsetZ);
    EXPECT_EQ(a.m_Kenndaten.m_dMaxSpannbockabstand, b.m_Kenndaten.m_dMaxSpannbockabstand);
    EXPECT_EQ(a.m_Kenndaten.m_szAnlagenBez.Get(), b.m_Kenndaten.m_szAnlagenBez.Get());
    const CContourPolygons& p = a.m_Konturen;
    const CContourPolygons& q = b.m_Konturen;
    EXPECT_EQ(p.m_strName, q.m_strName);
    EXPECT_EQ(p.m_HuellPolygon, q.m_HuellPolygon);
    // ASSERT leaves this helper when the counts differ, so the loop below cannot index past the
    // end of the shorter list. It does not end the calling test, which goes on after the call.
    ASSERT_EQ(p.m_KonturPolygone.GetCount(), q.m_KonturPolygone.GetCount());
    for (int i = 0; i < p.m_KonturPolygone.GetCount(); ++i)
        EXPECT_EQ(p.m_KonturPolygone.GetAt(i), q.m_KonturPolygone.GetAt(i)) << "polygon " << i;
    ASSERT_EQ(p.m_WindingTypes.GetSize(), q.m_WindingTypes.GetSize());
    for (int i = 0; i < p.m_WindingTypes.GetSize(); ++i)
        EXPECT_EQ(p.m_WindingTypes[i], q.m_WindingTypes[i]);
}

// The example database on the server and the same rows in an SQLite file;
// message-box requests of the loaders are recorded.
class ProfilDatenbankPostgresTest : public ::testing::Test {
protected:
    // The skip comes before anything global is touched. TearDown runs after a skip or a failed
    // assertion in SetUp too, and uses connect_ to tell whether the host link and the global
    // manager were replaced.
    void SetUp() override
    {
        connect_ = Env("KRV_PG_CONNECT");
        if (connect_.empty())
            GTEST_SKIP() << "no PostgreSQL server (tools/run-postgres-tests.sh starts one)";
        // The window has to be in the manager before the manager becomes the global one, so that
        // message requests of the loaders end up in window_, where MessageBoxTexts reads them.
        manager_.m_pMainWindow = &window_;
        previous_ = g_pGlobalMachineManager;
        g_pGlobalMachineManager = &manager_;
        krv::SetHostLink(&manager_);
        // The process id keeps two test programs that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("krv_pdb_pg_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const fs::path file = dir_ / "profiles.db";
        if (!fs::exists(file)) {
            // The single quotes keep a path with spaces one shell word. Standard output is
            // dropped, while error messages of the script still show in the test log.
            const std::string cmd =
                "bash '" + (kExample / "make-profiledb.sh").string() + "' '" + file.string() + "' >/dev/null";
            ASSERT_EQ(std::system(cmd.c_str()), 0);
        }
        std::string error;
        // The empty second argument means that there is no secondary database, so a load with
        // kBoth can be answered by the primary alone. This holds for the server and for the SQLite
        // file.
        ASSERT_TRUE(sqlite_.Open("DRIVER=SQLite3;DATABASE=" + file.string(), {}, &error)) << error;
        ASSERT_TRUE(pg_.Open(connect_, {}, &error)) << error;
    }
    void TearDown() override
    {
        // Both databases are closed before the folder goes, so that no connection still has the
        // SQLite file open when it is deleted.
        pg_.Close();
        sqlite_.Close();
        if (!connect_.empty()) {
            krv::SetHostLink(nullptr);
            g_pGlobalMachineManager = previous_;
        }
        // With an error code remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not turn a passed test into a failed one.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::vector<std::string> MessageBoxTexts() const
    {
        // Filters the recorded messages by their number and keeps the order in which they came. An
        // empty result means that the loads so far asked for no message box.
        std::vector<std::string> texts;
        for (const auto& m : window_.Messages())
            if (m.msg == 1062)
                texts.push_back(m.Text());
        return texts;
    }

    std::string connect_;
    fs::path dir_;
    // Members are destroyed in reverse order, so manager_, which points to window_, goes first.
    // Keep the window declared before the manager.
    krv::RecordingHostWindow window_;
    CGlobalMachineManager manager_;
    CGlobalMachineManager* previous_ = nullptr;
    CProfilDB sqlite_;
    CProfilDB pg_;
};

// The installation's settings name the server; its database is a name, no
// file beside the settings.
TEST_F(ProfilDatenbankPostgresTest, ConnectionComesFromTheSettings)
{
    krv::Settings settings;
    // Nothing in this fixture writes krv.settings, so Load has to succeed for a file that does not
    // exist and start with no values.
    ASSERT_TRUE(settings.Load(dir_ / "krv.settings"));
    settings.SetString(CProfilDB::kSettingsKey, "Connect", "ODBC;" + connect_);
    CProfilDB db;
    std::string error;
    ASSERT_TRUE(db.OpenFromSettings(settings, &error)) << error;
    CProfileDataYrk p;
    // The facade CProfilDB answers 2 for a loaded profile and 1 for one that was not loaded.
    // CProfileDatabase below it answers 0 for success and 1 for failure, so the two codes must not
    // be mixed up.
    ASSERT_EQ(db.LoadProfile("201078", 0, p, CProfilDB::kBoth), 2);
    // The umlaut is the single byte FC of the module's code page, although the server's text is
    // UTF-8. The hex escape ends before the "g", which is no hex digit.
    EXPECT_EQ(p.m_Common.Description, "Fl\xFCgel 78 mm");
}

// The last article has no rows. Together with the nine positions below, some of which an article
// lacks, this gives 36 pairs that cover loads that succeed and loads that find nothing.
const char* const kArticles[] = {"101070", "201078", "301080", "999999"};
const int kFixPositions[] = {-1, 0, 1, 2, 3, 5, 6, 7, 8};

TEST_F(ProfilDatenbankPostgresTest, ExampleProfilesEqualTheSqliteOnes)
{
    int loaded = 0;
    for (const char* article : kArticles)
        for (int fixPos : kFixPositions) {
            SCOPED_TRACE(std::string(article) + " " + std::to_string(fixPos));
            CProfileDataYrk a, b;
            // Both start at the same value, so they still compare equal if a load returns without
            // setting them.
            int pa = -1, pb = -1;
            const int ra = pg_.LoadProfileAndPolygons(article, fixPos, a, CProfilDB::kBoth, pa);
            const int rb = sqlite_.LoadProfileAndPolygons(article, fixPos, b, CProfilDB::kBoth, pb);
            ASSERT_EQ(ra, rb);
            EXPECT_EQ(pa, pb);
            loaded += ra == 2;
            ExpectSameProfile(a, b);
            EXPECT_EQ(pg_.ProfileExists(article, fixPos, true, CProfilDB::kBoth),
                      sqlite_.ProfileExists(article, fixPos, true, CProfilDB::kBoth));
            // Only agreement between the two databases matters here. Whether 90 degrees is right
            // for the article and position is left open, and both answers occur in the loop's
            // range.
            CProfileDataCommon g;
            g.ArticleNr = article;
            g.FixPos = fixPos;
            g.DxfRotation = 90;
            EXPECT_EQ(pg_.m_PrimaryDatabase.VerifyDxfRotation(g), sqlite_.m_PrimaryDatabase.VerifyDxfRotation(g));
        }
    // Two databases that both load nothing would agree as well. At least 14 of the 36 pairs must
    // really load, or the comparison above proves little.
    EXPECT_GE(loaded, 14);
    EXPECT_EQ(pg_.m_PrimaryDatabase.GetTextEncoding(), krv::TextEncoding::Utf8);
    CProfileDataYrk p;
    ASSERT_EQ(pg_.LoadProfile("201078", 0, p, CProfilDB::kBoth), 2);
    EXPECT_EQ(p.m_Common.Description, "Fl\xFCgel 78 mm");
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(ProfilDatenbankPostgresTest, BatchLoadGivesWhatSqliteGives)
{
    std::vector<std::string> articles;
    std::vector<int> fixPositions;
    // Each turn adds an example article and one that does not exist, so the list needs more than
    // one query. For i = 5 these are "201078" at position 0 and "85" at position 0. After 36 turns
    // the example pairs repeat, which brings duplicates into the batch.
    for (int i = 0; i < static_cast<int>(CProfileDatabase::kBatchArticles) * 2 + 17; ++i) {
        articles.push_back(kArticles[i % 4]);
        fixPositions.push_back(kFixPositions[(i / 4) % 9]);
        articles.push_back("8" + std::to_string(i));
        fixPositions.push_back(0);
    }
    std::vector<CProfileDataYrk> a(articles.size()), b(articles.size());
    std::vector<CProfilDaten*> pa, pb;
    // The pointers go into a and b, so both vectors have their final size beforehand. Growing them
    // later would move the profiles and leave the pointers dangling.
    for (std::size_t i = 0; i < articles.size(); ++i) {
        pa.push_back(&a[i]);
        pb.push_back(&b[i]);
    }
    const std::vector<int> ra = pg_.m_PrimaryDatabase.LoadProfiles(articles, fixPositions, pa);
    const std::vector<int> rb = sqlite_.m_PrimaryDatabase.LoadProfiles(articles, fixPositions, pb);
    ASSERT_EQ(ra, rb);
    // The step is odd, so the sample alternates between the example articles at even indexes and
    // the missing ones at odd indexes: 0, 7, 14 and so on.
    for (std::size_t i = 0; i < articles.size(); i += 7) {
        SCOPED_TRACE(articles[i] + " " + std::to_string(fixPositions[i]));
        ExpectSameProfile(a[i], b[i]);
        CProfileDataYrk single;
        EXPECT_EQ(pg_.m_PrimaryDatabase.LoadProfile(articles[i], fixPositions[i], single), ra[i]);
        ExpectSameProfile(single, a[i]);
    }
    EXPECT_FALSE(pg_.m_PrimaryDatabase.InTransaction());
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(ProfilDatenbankPostgresTest, HostileArticlesLoadNothing)
{
    // Each text has to be compared as a plain value. Pasted into the SQL the quotes would change
    // the query, a pattern match would let "%" fit every article, and the trailing blank must not
    // be ignored.
    for (const char* article : {"101070' OR '1'='1", "101070\" OR 1=1 --", "101070'; DROP TABLE profilefixpos; --",
                                "101070 ", "101070\\", "%"}) {
        CProfileDataYrk p;
        p.m_Common.Description = "unchanged";
        EXPECT_EQ(pg_.LoadProfile(article, 1, p, CProfilDB::kBoth), 1) << article;
        EXPECT_EQ(p.m_Common.Description, "unchanged") << article;
        // A main position that is not found gives 0 and leaves the target alone, so 42 must
        // survive. A caller has to look at the result before using the number.
        int32_t main = 42;
        EXPECT_EQ(pg_.LoadMainFixingPosition(article, &main, CProfilDB::kBoth), 0) << article;
        EXPECT_EQ(main, 42);
    }
    // This also shows that the fix position table is still there after the article that contains a
    // DROP TABLE.
    EXPECT_TRUE(pg_.ProfileExists("101070", -1, false, CProfilDB::kBoth));
}

// A query that fails (here: the TQS tables are missing) aborts the
// server's transaction; the rest of the load reads on.
TEST_F(ProfilDatenbankPostgresTest, FailedQueryLeavesTheRestOfTheLoadReading)
{
    CProfileDatabase& db = pg_.m_PrimaryDatabase;
    // Type 2 makes the loader look for the TQS tables, which the example database does not have.
    db.m_nMachineType = 2;
    CProfileDataTqs tqs;
    EXPECT_EQ(db.LoadProfile("101070", 0, tqs), 1);  // the type row cannot be read
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back. The common values stay in the profile although the load returned 1, because this call
    // goes to the database object directly and not through the facade.
    EXPECT_EQ(tqs.m_Common.Description, "Blendrahmen 70 mm");
    EXPECT_EQ(tqs.m_Konturen.m_KonturPolygone.GetCount(), 5);  // read after the failure
    EXPECT_EQ(MessageBoxTexts().size(), 2u);                   // "ProfileTQS" and "ProfileFixPosTQS" are missing
    // Back on the type whose tables exist, the same connection has to serve a batch load, so the
    // failure above must not leave an aborted transaction behind.
    db.m_nMachineType = 5;
    std::vector<std::string> articles = {"101070", "201078"};
    std::vector<int> fixPositions = {0, 0};
    CProfileDataYrk a, b;
    EXPECT_EQ(db.LoadProfiles(articles, fixPositions, {&a, &b}), (std::vector<int>{0, 0}));
}

// The server stops between two loads of a job: the load fails with an error
// that names the data source, and once the server is back the next load
// works on the same database object.
TEST_F(ProfilDatenbankPostgresTest, ServerStoppedBetweenTwoLoads)
{
    // Both commands are needed before anything is stopped, because a server that stays down would
    // fail the tests that come after this one.
    const std::string stop = Env("KRV_PG_STOP");
    const std::string start = Env("KRV_PG_START");
    if (stop.empty() || start.empty())
        GTEST_SKIP() << "KRV_PG_STOP and KRV_PG_START not set";
    CProfileDataYrk first;
    // This load makes sure that the connection was in use before the stop, so the next load meets
    // a broken connection and not one that was never tried.
    ASSERT_EQ(pg_.LoadProfile("101070", 1, first, CProfilDB::kBoth), 2);

    ASSERT_EQ(std::system(stop.c_str()), 0);
    CProfileDataYrk during;
    during.m_Common.Description = "unchanged";
    EXPECT_EQ(pg_.LoadProfile("201078", 0, during, CProfilDB::kBoth), 1);
    EXPECT_EQ(during.m_Common.Description, "unchanged");
    std::vector<std::string> articles = {"101070", "201078"};
    std::vector<int> fixPositions = {0, 0};
    CProfileDataYrk a, b;
    // The batch load reports the failure for each article instead of throwing or returning a
    // shorter list.
    EXPECT_EQ(pg_.m_PrimaryDatabase.LoadProfiles(articles, fixPositions, {&a, &b}), (std::vector<int>{1, 1}));
    const std::vector<std::string> texts = MessageBoxTexts();
    ASSERT_FALSE(texts.empty());
    const std::string source = pg_.m_PrimaryDatabase.GetDataSourceName();
    EXPECT_FALSE(source.empty());
    for (const std::string& t : texts)
        EXPECT_NE(t.find(source), std::string::npos) << t;

    ASSERT_EQ(std::system(start.c_str()), 0);
    CProfileDataYrk after, expected;
    // The test does not call Open again, so the load itself has to renew the lost connection. The
    // result is then checked against SQLite, and the batch load has to work as well.
    ASSERT_EQ(pg_.LoadProfile("201078", 0, after, CProfilDB::kBoth), 2);
    ASSERT_EQ(sqlite_.LoadProfile("201078", 0, expected, CProfilDB::kBoth), 2);
    ExpectSameProfile(after, expected);
    EXPECT_EQ(pg_.m_PrimaryDatabase.LoadProfiles(articles, fixPositions, {&a, &b}), (std::vector<int>{0, 0}));
}

}  // namespace
