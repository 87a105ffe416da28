// What InitDll installs besides the manager pointer: the manager as the DXF
// views' host, and the module's profile database behind the manager's profile
// lookups of this model's profile data.

#include <cstdlib>
#include <string>

#include "foundation/DxfDarstellung.h"
#include "foundation/DxfDaten.h"
#include "foundation/Helpers.h"
#include "frame/tests/FrameTestFixture.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "platform/Settings.h"
#include "profiles/ProfilDB.h"
#include "profiles/ProfilDatenCache.h"
#include "profiles/ProfilDatenListe.h"
#include "profiles/ProfilPointer.h"
#include "profiles/ProfileDataYrk.h"

namespace {

namespace fs = std::filesystem;

class ManagerModuleRolesTest : public FrameHostTest {
protected:
    void SetUp() override
    {
        FrameHostTest::SetUp();
        manager_->m_RealMachine = CMachineIdentifier(8, 1, "Default");
        manager_->m_ActivMachine = manager_->m_RealMachine;
        manager_->m_MachineModules.resize(9);
        manager_->m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
        ASSERT_TRUE(InitDll(manager_->m_MachineModules[8].get(), manager_.get()));
    }
};

TEST_F(ManagerModuleRolesTest, DxfViewsReadTheManagersDisplayValues)
{
    ASSERT_EQ(krv::GetDxfViewHost(), manager_.get());
    manager_->m_dAnzeigeLaenge = 1250.0;
    manager_->m_strDirDxf = "/data/dxf";
    EXPECT_EQ(krv::DxfDisplayLength(), 1250.0);
    EXPECT_EQ(krv::DxfDirectory(), "/data/dxf");

    // The standard colours give the palette of the DXF colour numbers.
    CDxfDaten daten;
    DxfMassstabSetzen(daten, 100.0);
    EXPECT_EQ(daten.m_Palette[0], 0u);
    for (int n = 1; n <= 7; ++n) {
        uint32_t rgb = 0;
        ASSERT_TRUE(DxfFarbnummerZuRgb(n, rgb));
        EXPECT_EQ(daten.m_Palette[static_cast<std::size_t>(n)], rgb) << "colour " << n;
    }
    // A host's own colours come through in the palette's order.
    manager_->m_AnzeigeFarben = {1, 2, 3, 4, 5, 6, 7};
    DxfMassstabSetzen(daten, 100.0);
    const uint32_t expected[8] = {0, 5, 6, 4, 7, 1, 2, 3};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(daten.m_Palette[i], expected[i]) << "entry " << i;
}

TEST_F(ManagerModuleRolesTest, AManagerThatGoesRemovesItself)
{
    {
        CGlobalMachineManager other;
        CMachineModuleEntry entry(8);
        ASSERT_TRUE(InitDll(&entry, &other));
        EXPECT_EQ(krv::GetDxfViewHost(), &other);
        entry.ResetMachineAccess();
        g_pGlobalMachineManager = manager_.get();
        krv::SetHostLink(manager_.get());
    }
    EXPECT_EQ(krv::GetDxfViewHost(), nullptr);
    EXPECT_EQ(krv::DxfDisplayLength(), 0.0);
    // A manager that is not installed leaves the installed one alone.
    krv::SetDxfViewHost(manager_.get());
    {
        CGlobalMachineManager bystander;
    }
    EXPECT_EQ(krv::GetDxfViewHost(), manager_.get());
}

// The module's profile database: the host's when it handed one over, else
// the module's own, opened from the registry stand-in on the first load.
class ModuleProfileDatabaseTest : public ManagerModuleRolesTest {
protected:
    void SetUp() override
    {
        ManagerModuleRolesTest::SetUp();
        access_ = dynamic_cast<CGlobalMachineAccess_Krv*>(manager_->GetMachineAccess(8));
        ASSERT_NE(access_, nullptr);
        ASSERT_NE(access_->GetProfileDatabase(), nullptr);
        ASSERT_EQ(GetProfilDatenbankZugriff(), access_->GetProfileDatabase());
    }
    void TearDown() override
    {
        manager_->m_pProfilDatenListe = nullptr;
        manager_->m_pProfilDatenCache = nullptr;
        static_cast<void>(krv::Settings::Instance().Load(dir_ / "none.reg"));  // no values
        ManagerModuleRolesTest::TearDown();
    }
    // The example database, made by its script.
    fs::path MakeExampleDatabase()
    {
        const fs::path file = dir_ / "Database" / "profiles.db";
        fs::create_directories(file.parent_path());
        const std::string cmd = "bash '" +
                                (fs::path(KRV_SOURCE_DIR) / "examples/profiledb/make-profiledb.sh").string() + "' '" +
                                file.string() + "' >/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return file;
    }
    void UseSettings(const std::string& connect)
    {
        WriteFile(dir_ / "krv-settings.reg",
                  "[SOFTWARE\\Halvexo\\Trevan\\ProfileDatabase]\n\"Connect\"=\"" + connect + "\"\n");
        ASSERT_TRUE(krv::Settings::Instance().Load(dir_ / "krv-settings.reg"));
    }
    // The manager's profile list with name-only entries, and its cache.
    void UseList()
    {
        for (const char* name : {"101070.00", "201078.00"}) {
            auto entry = std::make_unique<CProfileDataYrk>();
            entry->m_strName = name;
            liste_.Hinzufuegen(std::move(entry));
        }
        liste_.Sortieren();
        manager_->m_pProfilDatenListe = &liste_;
        manager_->m_pProfilDatenCache = &cache_;
    }
    static bool HasSqlTool()
    {
        return std::system("command -v sqlite3 >/dev/null 2>&1 || command -v python3 >/dev/null 2>&1") == 0;
    }

    CGlobalMachineAccess_Krv* access_ = nullptr;
    CProfilDatenListe liste_;
    ProfilDatenCache cache_;
};

TEST_F(ModuleProfileDatabaseTest, ThisModelsProfileDataAndAFailedOpen)
{
    std::unique_ptr<CProfilDaten> made;
    ASSERT_TRUE(access_->CreateProfileData(made));
    EXPECT_NE(dynamic_cast<CProfileDataYrk*>(made.get()), nullptr);

    // A database file that does not exist: reported once, loads fail and
    // leave the profile alone, nothing is kept in the manager.
    UseSettings("DRIVER=SQLite3;DATABASE=Database/missing.db;NoCreat=1");
    CProfileDataYrk profile;
    profile.m_Common.Description = "unchanged";
    CContourPolygons polygons;
    IProfilDatenbankZugriff* db = GetProfilDatenbankZugriff();
    EXPECT_EQ(db->LoadProfile("101070", 0, profile, CProfilDB::kBoth), 1);
    EXPECT_EQ(db->LoadPolygons("101070", 0, polygons, false, CProfilDB::kBoth), 1);
    EXPECT_EQ(profile.m_Common.Description, "unchanged");
    EXPECT_EQ(manager_->m_pProfilDB, nullptr);
    EXPECT_FALSE(access_->GetProfileDatabase()->OwnDatabaseOpen());
    EXPECT_NE(access_->GetProfileDatabase()->OpenError().find("missing.db"), std::string::npos);
    EXPECT_EQ(window_.CountOf(krv::kMessageBoxRequest), 1u);
}

TEST_F(ModuleProfileDatabaseTest, OwnDatabaseFromTheSettingsGoesWithTheAccessObject)
{
    if (!HasSqlTool())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    MakeExampleDatabase();
    // A relative DATABASE belongs to the folder of the settings file.
    UseSettings("DRIVER=SQLite3;DATABASE=Database/profiles.db;NoCreat=1");
    UseList();

    CProfilPointer holder;
    ASSERT_TRUE(manager_->GetProfileData("101070.00", holder, 0, 8));
    const auto* yrk = dynamic_cast<const CProfileDataYrk*>(holder.GetProfil());
    ASSERT_NE(yrk, nullptr);
    EXPECT_EQ(yrk->m_Common.Description, "Blendrahmen 70 mm");
    EXPECT_EQ(yrk->m_Kenndaten.m_KollisionskurveMax.y, 70.0);
    EXPECT_EQ(yrk->m_Kenndaten.m_KollisionskurveMax.z, 64.0);
    EXPECT_EQ(yrk->m_Kenndaten.m_dMaxSpannbockabstand, 2500.0);
    EXPECT_GT(yrk->m_Konturen.m_KonturPolygone.GetCount(), 0);
    EXPECT_TRUE(cache_.Enthaelt("CProfileDataYrk", "101070.00"));
    ASSERT_NE(manager_->m_pProfilDB, nullptr);
    EXPECT_TRUE(access_->GetProfileDatabase()->OwnDatabaseOpen());
    EXPECT_EQ(window_.CountOf(krv::kMessageBoxRequest), 0u);

    // The access object goes: its database leaves the manager and the module.
    manager_->m_MachineModules[8]->ResetMachineAccess();
    EXPECT_EQ(manager_->m_pProfilDB, nullptr);
    EXPECT_EQ(GetProfilDatenbankZugriff(), nullptr);
    // Cached profiles still come from the cache; others are not found.
    CProfilPointer missing;
    EXPECT_FALSE(manager_->GetProfileDataFromTyp("201078.00", missing, 0, 8, 0));
}

TEST_F(ModuleProfileDatabaseTest, TheHostsDatabaseComesFirst)
{
    if (!HasSqlTool())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path file = MakeExampleDatabase();
    CProfilDB db;
    std::string error;
    ASSERT_TRUE(db.Open("DRIVER=SQLite3;DATABASE=" + file.string(), {}, &error)) << error;
    manager_->m_pProfilDB = &db;
    UseSettings("DRIVER=SQLite3;DATABASE=Database/missing.db;NoCreat=1");  // not used
    UseList();

    CProfilPointer holder;
    ASSERT_TRUE(manager_->GetProfileData("201078.00", holder, 0, 8));
    EXPECT_EQ(holder.GetProfil()->m_Common.Description, "Fl\xFCgel 78 mm");
    EXPECT_FALSE(access_->GetProfileDatabase()->OwnDatabaseOpen());
    EXPECT_EQ(window_.CountOf(krv::kMessageBoxRequest), 0u);

    // Once the host has cleared its database, the cached profile still comes
    // from the cache; one never loaded fails and is not kept.
    manager_->m_pProfilDB = nullptr;
    db.Close();
    CProfilPointer again;
    ASSERT_TRUE(manager_->GetProfileData("201078.00", again, 0, 8));
    EXPECT_EQ(again.GetProfil()->m_Common.Description, "Fl\xFCgel 78 mm");
    CProfilPointer other;
    EXPECT_FALSE(manager_->GetProfileData("101070.00", other, 0, 8));
    EXPECT_FALSE(cache_.Enthaelt("CProfileDataYrk", "101070.00"));
}

}  // namespace
