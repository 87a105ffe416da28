// The angle memo computes an input it does not hold, gives a held one
// without computing it again, tells zeros of both signs apart, keeps the
// last eight inputs only and keeps the inputs of each tag apart.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/AngleMemo.h"

namespace {

struct MemoA;
struct MemoB;

// The angles of an input: its first three numbers, and the computations
// counted.
template <typename Tag>
std::vector<double> Angles(const double (&input)[6], int& computed)
{
    double angles[3];
    krv::AngleMemo<Tag>::Get(input, angles, [&](double(&out)[3]) {
        ++computed;
        out[0] = input[0];
        out[1] = input[1];
        out[2] = input[2];
    });
    return {angles[0], angles[1], angles[2]};
}

}  // namespace

TEST(AngleMemo, ComputesOnlyInputsItDoesNotHold)
{
    int computed = 0;
    const double plus[6] = {1, 2, 3, 0.0, 0, 0};
    const double minus[6] = {4, 5, 6, -0.0, 0, 0};
    EXPECT_EQ(Angles<MemoA>(plus, computed), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Angles<MemoA>(plus, computed), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(Angles<MemoA>(minus, computed), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(computed, 2);
    // Another tag holds nothing of these.
    EXPECT_EQ(Angles<MemoB>(plus, computed), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(computed, 3);

    // Eight more inputs push the first two out; the last eight stay held.
    for (int i = 0; i < 8; ++i) {
        const double other[6] = {10.0 + i, 0, 0, 0, 0, 1};
        Angles<MemoA>(other, computed);
    }
    EXPECT_EQ(computed, 11);
    for (int i = 0; i < 8; ++i) {
        const double other[6] = {10.0 + i, 0, 0, 0, 0, 1};
        EXPECT_EQ(Angles<MemoA>(other, computed)[0], 10.0 + i);
    }
    EXPECT_EQ(computed, 11);
    EXPECT_EQ(Angles<MemoA>(plus, computed), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(computed, 12);
}
