#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "macros/TabellenVorrat.h"

namespace {

// Tables lent at the same time, nested or on several threads, are never the
// same table: one run's copy must not overwrite another's.
TEST(TabellenVorratTest, TablesLentAtTheSameTimeAreDistinct)
{
    krv::GelieheneTabelle aussen;
    (*aussen).assign(3, CParameterEintrag());
    {
        krv::GelieheneTabelle innen;
        EXPECT_NE(innen.get(), aussen.get());
        (*innen).assign(5, CParameterEintrag());
    }
    krv::GelieheneTabelle wieder;
    EXPECT_NE(wieder.get(), aussen.get());
    EXPECT_EQ((*aussen).size(), 3u);

    std::vector<std::thread> threads;
    std::vector<int> ok(4, 1);
    for (size_t t = 0; t < ok.size(); ++t)
        threads.emplace_back([&ok, t] {
            for (int i = 0; i < 200; ++i) {
                krv::GelieheneTabelle a;
                krv::GelieheneTabelle b;
                (*a).assign(t + 1, CParameterEintrag());
                (*b).assign(t + 2, CParameterEintrag());
                std::this_thread::yield();
                if (a.get() == b.get() || (*a).size() != t + 1 || (*b).size() != t + 2)
                    ok[t] = 0;
            }
        });
    for (auto& th : threads)
        th.join();
    for (int b : ok)
        EXPECT_EQ(b, 1);
}

// Tables lent together are distinct from each other and from tables lent
// one by one meanwhile, and each comes back to the position it had, so a
// caller's table of one kind mostly holds that kind's values of its last
// loan.
TEST(TabellenVorratTest, TablesLentTogetherAreDistinctAndKeepTheirPositions)
{
    std::vector<const CParameterArray*> vorher;
    {
        krv::GelieheneTabellen<4> t;
        krv::GelieheneTabelle einzeln;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NE(t.get(i), einzeln.get());
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(t.get(i), t.get(j));
            t[i].assign(i + 1, CParameterEintrag());
            vorher.push_back(t.get(i));
        }
    }
    krv::GelieheneTabellen<4> wieder;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(wieder.get(i), vorher[i]);
        EXPECT_EQ(wieder[i].size(), i + 1);
    }
}

// A table left from an earlier loan, reset in place, holds default
// parameters only, whatever its earlier parameters carried.
TEST(TabellenVorratTest, TableResetInPlaceHoldsDefaultsOnly)
{
    for (size_t n : {0u, 2u, 4u, 9u}) {
        SCOPED_TRACE(n);
        CParameterArray t(4);
        for (CParameterEintrag& p : t) {
            p.m_dWert = -0.0;
            p.m_nEinheit = 2;
            p.m_nAchse = 4;
            p.m_nQuellIndex = 1000;
            p.m_strName = "a name longer than the short string room";
            p.m_nNummerA = 7;
            p.m_nNummerB = 8;
            p.SetText2("text 2");
            p.SetFormel("V0 + 1");
            p.SetSchluessel("key");
        }
        ParameterTabelleVorbelegen(t, n);
        EXPECT_TRUE(GleicheParameterTabellen(t, CParameterArray(n)));
    }
}

}  // namespace
