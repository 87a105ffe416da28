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

}  // namespace
