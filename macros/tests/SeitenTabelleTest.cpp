#include <array>

#include <gtest/gtest.h>

#include "frame/FehlerDaten.h"
#include "macros/SeitenTabelle.h"
#include "macros/tests/QuarterTurns.h"
#include "platform/Errors.h"

namespace {

using namespace turns;

int SideOf(const Vec& n)
{
    for (int s = 1; s <= 6; ++s)
        if (kNormal[s] == n)
            return s;
    return 0;
}

// Approach code 0 of a side points along the side's own X (its placement's
// image of X); code a is a quarter turns about the outward normal.
Vec Approach(int side, int code)
{
    const Vec& n = kNormal[side];
    int axis = 0;
    while (n[axis] == 0)
        ++axis;
    return Mul(Turn(axis, n[axis] * code), Mul(Placement(side), Vec{1, 0, 0}));
}

// Side and shift of written side k under the turn q: the side its normal
// lands on, and the code there of the image of its approach code 0.
krv::SeitenZelle Cell(const Mat& q, int k)
{
    krv::SeitenZelle c;
    c.seite = SideOf(Mul(q, kNormal[k]));
    const Vec image = Mul(q, Approach(k, 0));
    c.verschiebung = -1;
    for (int b = 0; b < 4; ++b)
        if (Approach(c.seite, b) == image)
            c.verschiebung = b;
    return c;
}

TEST(SeitenTabelle, TablesABCAreQuarterTurnsAboutZYX)
{
    // A: about Z, B: about Y, C: about X, column j = j quarter turns.
    const struct {
        char table;
        int axis;
    } tables[] = {{'A', 2}, {'B', 1}, {'C', 0}};
    for (const auto& t : tables)
        for (int j = 1; j <= 3; ++j)
            for (int row = 1; row <= 6; ++row) {
                const krv::SeitenZelle expected = Cell(Turn(t.axis, j), row);
                const krv::SeitenZelle cell = krv::SeitenTabellenZelle(t.table, row, j);
                SCOPED_TRACE(testing::Message() << t.table << " row " << row << " column " << j);
                EXPECT_EQ(cell.seite, expected.seite);
                EXPECT_EQ(cell.verschiebung, expected.verschiebung);
            }
    EXPECT_THROW(krv::SeitenTabellenZelle('D', 1, 1), krv::RangeError);
    EXPECT_THROW(krv::SeitenTabellenZelle('A', 7, 1), krv::RangeError);
}

TEST(SeitenTabelle, PlacementAndRotationOfEveryCall)
{
    // A call on side c turned by r places the written sides by the side's
    // placement after r quarter turns about the top side's normal.
    for (int c = 1; c <= 6; ++c)
        for (int r = 0; r < 4; ++r) {
            CSeitenTabelle tabelle;
            CHWQFehlerInfo f;
            ASSERT_EQ(tabelle.SeitenTabelleSetzen(1, c, r, f), 0);
            const Mat q = Compose(Placement(c), Turn(2, r));
            for (int k = 1; k <= 6; ++k) {
                const krv::SeitenZelle expected = Cell(q, k);
                SCOPED_TRACE(testing::Message() << "call side " << c << " rotation " << r << " written side " << k);
                EXPECT_EQ(tabelle.Seite(k), expected.seite);
                for (int a = 0; a < 4; ++a)
                    EXPECT_EQ(tabelle.Anfahrlage(k, a), (a + expected.verschiebung) % 4);
            }
        }
}

TEST(SeitenTabelle, ResultRowsAndComposition)
{
    CHWQFehlerInfo f;
    CSeitenTabelle oben;
    oben.SeitenTabelleSetzen(1, 1, 0, f);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(oben.Seite(k), k);
    // Call side rechts, rotation 0: written "anfang" stays with shift 3.
    CSeitenTabelle rechts;
    rechts.SeitenTabelleSetzen(1, 2, 0, f);
    EXPECT_EQ(rechts.Seite(5), 5);
    EXPECT_EQ(rechts.Anfahrlage(5, 1), 0);
    // Rows of the result table: 5 anfang, r 1: 5/1 1/1 6/1 3/3 2/2 4/0.
    CSeitenTabelle anfang;
    anfang.SeitenTabelleSetzen(1, 5, 1, f);
    const int sides[] = {5, 1, 6, 3, 2, 4}, shifts[] = {1, 1, 1, 3, 2, 0};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(anfang.Seite(k), sides[k - 1]);
        EXPECT_EQ(anfang.Anfahrlage(k, 0), shifts[k - 1]);
    }
    // A second line applies the steps again on the records: the placement
    // takes the cell of the record's own row (its side is set again, its
    // shift adds up), the rotation the row of its current side.
    CSeitenTabelle zweimal;
    zweimal.SeitenTabelleSetzen(1, 2, 0, f);
    zweimal.SeitenTabelleSetzen(1, 2, 0, f);
    EXPECT_EQ(zweimal.Seite(1), 2);
    EXPECT_EQ(zweimal.Seite(5), 5);
    EXPECT_EQ(zweimal.Anfahrlage(5, 0), 2);
    zweimal.SeitenTabelleSetzen(1, 1, 1, f);
    EXPECT_EQ(zweimal.Seite(1), krv::SeitenTabellenZelle('A', 2, 1).seite);
    EXPECT_EQ(zweimal.Anfahrlage(5, 0), (2 + krv::SeitenTabellenZelle('A', 5, 1).verschiebung) % 4);
    EXPECT_THROW(zweimal.Seite(0), krv::RangeError);
    EXPECT_THROW(zweimal.Anfahrlage(1, 4), krv::RangeError);
}

TEST(SeitenTabelle, MirroredSides)
{
    const struct {
        int s, c, m, r, expected;
    } cases[] = {
        {5, 1, 1, 0, 6}, {2, 1, 2, 0, 4}, {1, 1, 2, 0, 1}, {2, 1, 1, 1, 4}, {3, 1, 0, 2, 3}, {6, 1, 3, 0, 5},
        {2, 1, 3, 0, 4},  // X and Y: only the swap that fits changes
        {1, 2, 2, 0, 3}, {5, 4, 1, 0, 6}, {1, 6, 1, 0, 3}, {4, 5, 2, 0, 2}, {2, 1, 3, 1, 4},  // bits 3 are not exchanged
        {5, 1, 4, 1, 6}, {2, 1, 4, 3, 4},  // Z alone with 90/270 acts as X and Y
        {1, 1, 1, 1, 1},                   // s = c: no exchange
        {2, 7, 1, 0, 2},
    };
    for (const auto& t : cases)
        EXPECT_EQ(SeiteSpiegeln(t.s, t.c, t.m, t.r), t.expected) << t.s << " " << t.c << " " << t.m << " " << t.r;
}

TEST(SeitenTabelle, MirroredApproachCodes)
{
    const struct {
        int k, s, c, m, r, expected;
    } cases[] = {
        {0, 1, 1, 2, 0, 3}, {3, 1, 1, 1, 0, 0}, {1, 1, 1, 3, 0, 3}, {2, 2, 2, 4, 0, 1},
        {2, 1, 1, 0, 0, 2}, {0, 2, 1, 1, 0, 1}, {1, 2, 1, 1, 0, 0},  // X on another side
        {0, 2, 5, 1, 0, 3}, {1, 2, 5, 1, 0, 2},                      // X, call on an end, side not an end
        {0, 2, 1, 2, 0, 3}, {1, 2, 1, 2, 0, 2},                      // Y
        {0, 5, 2, 2, 0, 1}, {3, 6, 4, 2, 0, 2},                      // Y, call on a long side, side an end
        {0, 2, 1, 1, 1, 3},                                          // 90 degrees: X acts as Y
        {0, 2, 1, 3, 0, 2},                                          // X, then Y on the code X gave: 0 -> 1 -> 2
    };
    for (const auto& t : cases)
        EXPECT_EQ(AnfahrLageSpiegeln(t.k, t.s, t.c, t.m, t.r), t.expected)
            << t.k << " " << t.s << " " << t.c << " " << t.m << " " << t.r;
}

}  // namespace
