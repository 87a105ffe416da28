#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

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

TEST(WandungsAchse, AnglesStayTheirAxisWhenManyAxesAreAskedInTurns)
{
    // Axes that share the direction or the reference, and more of them than
    // any short memory of recent axes holds, asked over and over in changing
    // orders: each gives its own angles every time.
    struct Case {
        CVektor d, r;
        double a, b, c;
    };
    std::vector<Case> cases = {
        {{0, 0, -1}, {1, 0, 0}, 0, 0, 0},
        {{0, 1, 0}, {1, 0, 0}, 90, 0, 0},
        {{0, 0, -1}, {0, 1, 0}, 0, 0, 90},
        {{0, 0, -1}, {0, -1, 0}, 0, 0, -90},
    };
    for (int i = 1; i <= 12; ++i) {
        // Turned about X by i degrees from straight down, reference along X.
        const double w = i * M_PI / 180.0;
        cases.push_back({{0, std::sin(w), -std::cos(w)}, {1, 0, 0}, 0, 0, 0});
    }
    std::vector<std::array<double, 3>> first(cases.size());
    for (int round = 0; round < 4; ++round) {
        for (std::size_t n = 0; n < cases.size(); ++n) {
            const std::size_t i = round % 2 == 0 ? n : cases.size() - 1 - n;
            const Case& k = cases[i];
            double a = 1, b = 1, c = 1;
            ASSERT_TRUE(KoordinatensystemErmitteln(k.d, k.r, a, b, c));
            if (i < 4) {
                EXPECT_NEAR(a, k.a, 1e-9) << "case " << i << " round " << round;
                EXPECT_NEAR(b, k.b, 1e-9) << "case " << i << " round " << round;
                EXPECT_NEAR(c, k.c, 1e-9) << "case " << i << " round " << round;
            } else {
                // The turn about X shows in A alone.
                EXPECT_NEAR(std::fabs(a), static_cast<double>(i - 3), 1e-9) << "case " << i << " round " << round;
            }
            if (round == 0)
                first[i] = {a, b, c};
            else
                EXPECT_EQ(first[i], (std::array<double, 3>{a, b, c})) << "case " << i << " round " << round;
        }
    }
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
