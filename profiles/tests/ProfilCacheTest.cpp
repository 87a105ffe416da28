#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "profiles/ProfilDatenCache.h"
#include "profiles/ProfilDatenHolen.h"
#include "profiles/ProfilDatenListe.h"
#include "profiles/ProfilPointer.h"
#include "profiles/tests/ProfilTestSupport.h"

using profiltest::Rect;

namespace {

std::unique_ptr<CProfilDaten> Eintrag(const std::string& name)
{
    auto p = std::make_unique<CProfilDaten>();
    p->m_strName = name;
    return p;
}

void Fuellen(CProfilDatenListe& liste, std::initializer_list<const char*> namen)
{
    for (const char* n : namen)
        liste.Hinzufuegen(Eintrag(n));
    liste.Sortieren();
}

}  // namespace

TEST(ProfilListeTest, LookupsByNameAndByArticle)
{
    CProfilDatenListe liste;
    Fuellen(liste, {"201078.02", "101070.00", "101070.05", "Z.00", "a.00"});
    EXPECT_EQ(liste.IndexOf("101070.00"), 0);
    EXPECT_EQ(liste.IndexOf("a.00"), 4);  // case-sensitive order: lower case after upper
    EXPECT_EQ(liste.IndexOf("A.00"), -1);
    ASSERT_NE(liste.FindeProfil("201078.02"), nullptr);
    EXPECT_EQ(liste.FindeProfil("201078.00"), nullptr);
    const CProfilDaten* irgendeine = liste.ProfilPointerFromTyp("201078.07");
    ASSERT_NE(irgendeine, nullptr);
    EXPECT_EQ(irgendeine->m_strName, "201078.02");
    EXPECT_EQ(liste.ProfilPointerFromTyp("301000.00"), nullptr);
    EXPECT_THROW(liste.GetAt(5), krv::RangeError);

    CProfileDataYrk p;
    EXPECT_TRUE(liste.GetProfile(p, "C:\\Profile\\101070.00", false));
    EXPECT_EQ(p.m_strName, "101070.00");
    EXPECT_TRUE(liste.GetProfile(p, "C:\\Profile\\101070.00", true));
    EXPECT_EQ(p.m_strName, "101070.05");
    EXPECT_FALSE(liste.GetProfile(p, "C:\\Profile\\201078.02", true));  // 201078.07 is not listed
    EXPECT_FALSE(liste.GetProfile(p, "101070", true));                  // no fix position
}

TEST(ProfilListeTest, AliasChains)
{
    CProfilDatenListe liste;
    Fuellen(liste, {"B.03", "C.00"});
    liste.SetAlias("A", "B");
    liste.SetAlias("B", "A");
    ASSERT_NE(liste.FindeProfilMitLage("A.03", false), nullptr);
    EXPECT_EQ(liste.FindeProfilMitLage("A.03", false)->m_strName, "B.03");
    // A -> B -> A: stops at the second step, B has no position 5.
    EXPECT_EQ(liste.FindeProfilMitLage("A.05", false), nullptr);
    EXPECT_EQ(liste.FindeProfilMitLage("A.05", true)->m_strName, "B.03");

    // A chain of ten aliases: the ninth lookup is the last.
    CProfilDatenListe lang;
    Fuellen(lang, {"K9.00", "K10.00"});
    for (int i = 0; i < 10; ++i)
        lang.SetAlias("K" + std::to_string(i), "K" + std::to_string(i + 1));
    EXPECT_EQ(lang.FindeProfilMitLage("K0.00", false)->m_strName, "K9.00");
    lang.SetAlias("K8", "K10");
    EXPECT_EQ(lang.FindeProfilMitLage("K0.00", false)->m_strName, "K10.00");
    lang.SetAlias("K0", "X");
    lang.SetAlias("X", "K1");
    EXPECT_EQ(lang.FindeProfilMitLage("K0.00", false), nullptr);  // K10 would be the tenth step
}

class ProfilCacheTest : public profiltest::ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        db_.fill = profiltest::FillValidBlock;
        db_.polygons.KonturAnhaengen(Rect(0, 0, 70, 64), WINDING_OUTER);
        static_cast<CVektorArray&>(db_.polygons.m_HuellPolygon) = Rect(0, 0, 70, 64);
        Fuellen(liste_, {"101070.00", "201078.00"});
        manager_->m_pProfilDatenListe = &liste_;
        manager_->m_pProfilDatenCache = &cache_;
    }
    void TearDown() override
    {
        manager_->m_pProfilDatenListe = nullptr;
        manager_->m_pProfilDatenCache = nullptr;
        ManagerFixture::TearDown();
    }
    CProfilDatenListe liste_;
    ProfilDatenCache cache_;
};

TEST_F(ProfilCacheTest, SecondRequestComesFromTheCache)
{
    CProfileDataYrk p;
    p.m_strName = "101070.00";
    EXPECT_EQ(cache_.Abrufen(p), 0);
    EXPECT_EQ(db_.profileCalls.load(), 1);
    EXPECT_TRUE(cache_.Enthaelt("CProfileDataYrk", "101070.00"));

    CProfileDataYrk q;
    q.m_strName = "101070.00";
    EXPECT_EQ(cache_.Abrufen(q), 0);
    EXPECT_EQ(db_.profileCalls.load(), 1);
    EXPECT_DOUBLE_EQ(q.m_KenndatenYrk.m_KollisionskurveMax.y, 70.0);
    EXPECT_EQ(q.m_Konturen.m_KonturPolygone.GetCount(), 1);
    EXPECT_EQ(q.m_nStatus, 0);

    CProfilDaten basis;
    basis.m_strName = "101070.00";
    EXPECT_EQ(cache_.Abrufen(basis), 1);  // not a cached class
}

TEST_F(ProfilCacheTest, FailedLoadIsTriedAgain)
{
    db_.fail = true;
    CProfileDataYrk p;
    p.m_strName = "101070.00";
    EXPECT_EQ(cache_.Abrufen(p), 1);
    EXPECT_FALSE(cache_.Enthaelt("CProfileDataYrk", "101070.00"));
    db_.fail = false;
    CProfileDataYrk q;
    q.m_strName = "101070.00";
    EXPECT_EQ(cache_.Abrufen(q), 0);
    EXPECT_EQ(db_.profileCalls.load(), 2);
    EXPECT_EQ(q.m_nStatus, 0);
}

TEST_F(ProfilCacheTest, HitAnswersTheCheck)
{
    db_.fill = [](CProfileDataYrk& p) {
        profiltest::FillValidBlock(p);
        p.m_KenndatenYrk.m_dMesstasterOffsetY = -250.0;  // out of range
    };
    CProfileDataYrk p;
    p.m_strName = "201078.00";
    EXPECT_EQ(cache_.Abrufen(p), 0);  // the load itself succeeded
    CProfileDataYrk q;
    q.m_strName = "201078.00";
    EXPECT_EQ(cache_.Abrufen(q), 1);
    EXPECT_EQ(q.m_nStatus, 2);
}

TEST_F(ProfilCacheTest, ManagerLookupFillsTheHolder)
{
    CProfilPointer holder;
    ASSERT_TRUE(ProfilDatenHolen(*manager_, "101070.00", holder, 0, 8));
    auto* p = dynamic_cast<CProfileDataYrk*>(holder.GetProfil());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strName, "101070.00");
    EXPECT_EQ(p->m_nStatus, 0);
    EXPECT_FALSE(ProfilDatenHolen(*manager_, "999.00", holder, 0, 8));
    EXPECT_FALSE(ProfilDatenHolen(*manager_, "101070.00", holder, 0, 3));  // no access object
}

TEST_F(ProfilCacheTest, ManagerLookupFromTheCacheIsTheLoadedRecordOfItsOwnName)
{
    CProfilPointer geladen;
    ASSERT_TRUE(ProfilDatenHolen(*manager_, "101070.00", geladen, 0, 8));
    CProfilPointer anderes;
    ASSERT_TRUE(ProfilDatenHolen(*manager_, "201078.00", anderes, 0, 8));
    CProfilPointer treffer;
    ASSERT_TRUE(ProfilDatenHolen(*manager_, "101070.00", treffer, 0, 8));
    EXPECT_EQ(db_.profileCalls.load(), 2);
    const auto* a = dynamic_cast<const CProfileDataYrk*>(geladen.GetProfil());
    const auto* b = dynamic_cast<const CProfileDataYrk*>(treffer.GetProfil());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_strName, "101070.00");
    EXPECT_EQ(anderes.GetProfil()->m_strName, "201078.00");
    EXPECT_EQ(b->m_nStatus, a->m_nStatus);
    EXPECT_EQ(b->m_Common.FixPos, a->m_Common.FixPos);
    EXPECT_EQ(b->m_Common.DxfRotation, a->m_Common.DxfRotation);
    EXPECT_EQ(b->m_Konturen.m_KonturPolygone.GetCount(), a->m_Konturen.m_KonturPolygone.GetCount());
    EXPECT_DOUBLE_EQ(b->m_KenndatenYrk.m_KollisionskurveMax.y, a->m_KenndatenYrk.m_KollisionskurveMax.y);
    // Without a cache the entry is copied and loaded each time.
    manager_->m_pProfilDatenCache = nullptr;
    CProfilPointer ohne;
    ASSERT_TRUE(ProfilDatenHolen(*manager_, "101070.00", ohne, 0, 8));
    EXPECT_EQ(ohne.GetProfil()->m_strName, "101070.00");
    EXPECT_EQ(db_.profileCalls.load(), 3);
}

TEST_F(ProfilCacheTest, ManagerLookupGivesUpWhileTheLockIsHeld)
{
    std::unique_lock lock(manager_->m_ProfilCacheLock);
    CProfilPointer holder;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ProfilDatenHolen(*manager_, "101070.00", holder, 0, 8));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    ASSERT_NE(holder.GetProfil(), nullptr);  // already a fresh, empty object
    EXPECT_EQ(holder.GetProfil()->m_nStatus, 3);
}

TEST_F(ProfilCacheTest, LookupByTypeTurnsAnotherFixPosition)
{
    CProfilPointer holder;
    ASSERT_TRUE(ProfilDatenVomTypHolen(*manager_, "101070.01", holder, 1, 8, 0));
    auto* p = dynamic_cast<CProfileDataYrk*>(holder.GetProfil());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strName, "101070.01");
    EXPECT_EQ(p->m_Common.FixPos, 1);
    EXPECT_EQ(p->m_Common.DxfRotation, 90);
    EXPECT_DOUBLE_EQ(p->m_KenndatenYrk.m_KollisionskurveMax.y, 64.0);
    // The cached record of position 0 is unchanged.
    CProfileDataYrk q;
    q.m_strName = "101070.00";
    EXPECT_EQ(cache_.Abrufen(q), 0);
    EXPECT_EQ(q.m_Common.DxfRotation, 0);
    EXPECT_EQ(db_.profileCalls.load(), 1);
}

TEST_F(ProfilCacheTest, ThreadsShareTheCache)
{
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                CProfilPointer holder;
                if (ProfilDatenVomTypHolen(*manager_, i % 2 ? "101070.00" : "201078.00", holder, 0, 8, 0))
                    ++ok;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(ok.load(), 200);
    EXPECT_EQ(db_.profileCalls.load(), 2);
    EXPECT_EQ(cache_.GetAnzahl(), 2);
}
