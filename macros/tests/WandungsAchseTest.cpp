#include <gtest/gtest.h>

#include "macros/BasisEintrag.h"
#include "macros/WandungsAchse.h"

namespace {

TEST(WandungsAchse, AnglesOfTheMachiningAxis)
{
    struct Case {
        const char* what;
        CVektor d, r;
        double a, b, c;
    } cases[] = {
        {"down the Z axis", {0, 0, -1}, {1, 0, 0}, 0, 0, 0},
        {"reference not square is made square", {0, 0, -1}, {1, 0, 0.5}, 0, 0, 0},
        {"from the right side", {0, 1, 0}, {1, 0, 0}, 90, 0, 0},
        {"reference along +Y", {0, 0, -1}, {0, 1, 0}, 0, 0, 90},
    };
    for (const Case& k : cases) {
        double a = 1, b = 1, c = 1;
        EXPECT_TRUE(KoordinatensystemErmitteln(k.d, k.r, a, b, c));
        EXPECT_NEAR(a, k.a, 1e-9) << k.what;
        EXPECT_NEAR(b, k.b, 1e-9) << k.what;
        EXPECT_NEAR(c, k.c, 1e-9) << k.what;
    }
    // An entry's side vectors give the same.
    CBasisEintrag e;
    e.m_Richtung = CVektor(0, 1, 0);
    e.m_Referenz = CVektor(1, 0, 0);
    double a = 0, b = 0, c = 0;
    KoordinatensystemErmitteln(e, a, b, c);
    EXPECT_NEAR(a, 90.0, 1e-9);
}

TEST(WandungsAchse, PointsInsideATurnedBoxAreRemoved)
{
    std::vector<CVektor> points{{1, 1, 1}, {3, 1, 1}, {-1e-6, 0, 0}, {2.000001, 2, 2}, {-0.1, 1, 1}};
    PunkteImQuaderEntfernen(points, CVektor(0, 0, 0), CVektor(2, 2, 2), 0, 0, 0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], CVektor(3, 1, 1));
    EXPECT_EQ(points[1], CVektor(-0.1, 1, 1));

    // Moved first, then turned about Z: (6, -1, 1) - 5 in X = (1, -1, 1), turned by 90 = (1, 1, 1).
    std::vector<CVektor> turned{{6, -1, 1}, {6, 1, 1}};
    PunkteImQuaderEntfernen(turned, CVektor(-5, 0, 0), CVektor(2, 2, 2), 0, 0, 90);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0], CVektor(6, 1, 1));
}

}  // namespace
