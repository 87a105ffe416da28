/*
 * Checks how a tracer turns loose line segments into one walked contour, and how it cleans those
 * segments beforehand. The helpers build segments from corner points, run a new tracer from a
 * given start and compare the path point by point. Tests of the cleaning call LinienAufbereiten
 * themselves and look at the resulting lines instead of a path. The inputs cover crossings,
 * overlaps, gaps, short pieces, dead ends and NaN coordinates, and the last test runs many tracers
 * in parallel.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include "foundation/UmlaufenderKonturzug.h"

namespace {

using Punkte = std::vector<CVektor>;

// Joins each point to the next. Closing adds a line from the last point to the first and therefore
// needs at least one point.
std::vector<CLinie> Linienzug(const Punkte& p, bool schliessen)
{
    std::vector<CLinie> l;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        l.emplace_back(p[i], p[i + 1]);
    if (schliessen)
        l.emplace_back(p.back(), p.front());
    return l;
}

std::vector<CLinie> Quadrat()
{
    return Linienzug({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
}

CVektorArray Verfolgen(const std::vector<CLinie>& linien, const CVektor& start, bool modus = false)
{
    CUmlaufenderKonturzug zug(linien, start, modus);
    CVektorArray punkte;
    punkte.Add({99, 99, 99});  // emptied first
    zug.KonturzugErmitteln(punkte);
    return punkte;
}

void ExpectWeg(const CVektorArray& ist, const Punkte& soll)
{
    // A wrong size leaves this helper at once, which keeps the indexing below in range. The
    // calling test itself goes on.
    ASSERT_EQ(ist.GetSize(), static_cast<int>(soll.size()));
    for (std::size_t i = 0; i < soll.size(); ++i)
        EXPECT_TRUE(ist[static_cast<int>(i)] == soll[i])
            << i << ": " << ist[static_cast<int>(i)].x << ", " << ist[static_cast<int>(i)].y;
}

// Accepts a line in either direction, so tests need not fix which end the cleaning puts first.
bool HatLinie(const std::vector<CLinie>& linien, const CVektor& a, const CVektor& b)
{
    for (const CLinie& l : linien)
        if ((l.m_Start == a && l.m_Ende == b) || (l.m_Start == b && l.m_Ende == a))
            return true;
    return false;
}

// Two overlapping squares, (0,0)-(10,10) and (5,5)-(15,15), as eight loose sides.
std::vector<CLinie> ZweiQuadrate()
{
    std::vector<CLinie> l = Quadrat();
    // The sides of the two squares cross at (10, 5) and (5, 10), where no input line has an end.
    const std::vector<CLinie> zweites = Linienzug({{5, 5, 0}, {15, 5, 0}, {15, 15, 0}, {5, 15, 0}}, true);
    l.insert(l.end(), zweites.begin(), zweites.end());
    return l;
}

// Holds the two crossing points but not the corners (10, 10) and (5, 5), which lie inside the
// union. The start is repeated at the end, which makes 9 points.
const Punkte kUmrissZweiQuadrate = {{0, 0, 0},  {0, 10, 0}, {5, 10, 0}, {5, 15, 0}, {15, 15, 0},
                                    {15, 5, 0}, {10, 5, 0}, {10, 0, 0}, {0, 0, 0}};

}  // namespace

TEST(ContourTracerTest, SquareIsWalkedClockwise)
{
    // The sides are listed counter-clockwise, so the clockwise path comes from the walk and not
    // from the input.
    ExpectWeg(Verfolgen(Quadrat(), {0, 0, 0}), {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}});
    // With the mode flag the walk starts upwards: from the top left it also runs clockwise.
    ExpectWeg(Verfolgen(Quadrat(), {0, 10, 0}, true), {{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}, {0, 10, 0}});
}

TEST(ContourTracerTest, InnerDiagonalIsPassedBy)
{
    std::vector<CLinie> l = Quadrat();
    // Three lines now meet at (0, 10) and at (10, 0). At both corners the walk has to stay on the
    // outside.
    l.emplace_back(CVektor(10, 0, 0), CVektor(0, 10, 0));
    ExpectWeg(Verfolgen(l, {0, 0, 0}), {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}});
}

TEST(ContourTracerTest, OverlappingSquaresGiveTheirUnionOutline)
{
    ExpectWeg(Verfolgen(ZweiQuadrate(), {0, 0, 0}), kUmrissZweiQuadrate);
    // The order of the loose sides does not matter.
    std::vector<CLinie> rueckwaerts = ZweiQuadrate();
    std::vector<CLinie> gemischt(rueckwaerts.rbegin(), rueckwaerts.rend());
    // Every second side also swaps its ends, so the result must not depend on the direction of a
    // line either.
    for (std::size_t i = 0; i < gemischt.size(); i += 2)
        gemischt[i] = CLinie(gemischt[i].m_Ende, gemischt[i].m_Start);
    ExpectWeg(Verfolgen(gemischt, {0, 0, 0}), kUmrissZweiQuadrate);
}

TEST(ContourTracerTest, SmallGapsAreJoinedLargerOnesStopTheWalk)
{
    // 0.2 apart: both ends take the later-listed one.
    const std::vector<CLinie> nah = {CLinie({0, 0, 0}, {10, 0, 0}), CLinie({10.2, 0, 0}, {10.2, 10, 0})};
    ExpectWeg(Verfolgen(nah, {0, 0, 0}), {{0, 0, 0}, {10.2, 0, 0}, {10.2, 10, 0}});
    // A gap of 0.3 stays open, so the path ends at the end of the first line.
    const std::vector<CLinie> fern = {CLinie({0, 0, 0}, {10, 0, 0}), CLinie({10.3, 0, 0}, {10.3, 10, 0})};
    ExpectWeg(Verfolgen(fern, {0, 0, 0}), {{0, 0, 0}, {10, 0, 0}});
}

TEST(ContourTracerTest, ShortSegmentsAreIgnored)
{
    const std::vector<CLinie> kurz = {CLinie({20, 20, 0}, {20.1, 20, 0})};
    ExpectWeg(Verfolgen(kurz, {20, 20, 0}), {{20, 20, 0}});
    // The path alone would not show whether the line of length 0.1 was dropped or just not
    // followed, so the cleaned lines are checked too.
    CUmlaufenderKonturzug zug(kurz, {20, 20, 0}, false);
    zug.LinienAufbereiten();
    EXPECT_TRUE(zug.GetLinien().empty());
}

TEST(ContourTracerTest, PointsThatAreNoNumbersDoNotStopTheCleaning)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<CLinie> l = Quadrat();
    // Comparisons with NaN are false, so no exact path is expected. The test asks that the work
    // ends, that the start is kept and that the 5 lines give at most 6 points.
    l.emplace_back(CVektor(nan, 0, 0), CVektor(5, nan, 0));
    const CVektorArray weg = Verfolgen(l, {0, 0, 0});
    ASSERT_GE(weg.GetSize(), 1);
    EXPECT_LE(weg.GetSize(), static_cast<int>(l.size()) + 1);
    EXPECT_TRUE(weg[0] == CVektor(0, 0, 0));
}

TEST(ContourTracerTest, BranchIsCutAndTheWalkEndsAtItsDeadEnd)
{
    // The second line starts in the middle of the first, which is cut there: two halves and the
    // branch make 3 lines.
    const std::vector<CLinie> t = {CLinie({0, 0, 0}, {10, 0, 0}), CLinie({5, 0, 0}, {5, 5, 0})};
    CUmlaufenderKonturzug zug(t, {0, 0, 0}, false);
    zug.LinienAufbereiten();
    ASSERT_EQ(zug.GetLinien().size(), 3u);
    EXPECT_TRUE(HatLinie(zug.GetLinien(), {0, 0, 0}, {5, 0, 0}));
    EXPECT_TRUE(HatLinie(zug.GetLinien(), {5, 0, 0}, {10, 0, 0}));
    // At (5, 0) the walk takes the branch instead of going straight on to (10, 0), and it stops at
    // (5, 5), where no other line begins.
    ExpectWeg(Verfolgen(t, {0, 0, 0}), {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
}

TEST(ContourTracerTest, CleaningCutsCrossingsAndMergesOverlaps)
{
    {
        CUmlaufenderKonturzug x(std::vector<CLinie>{CLinie({0, 0, 0}, {10, 10, 0}), CLinie({0, 10, 0}, {10, 0, 0})},
                                {0, 0, 0}, false);
        x.LinienAufbereiten();
        const std::vector<CLinie>& l = x.GetLinien();
        ASSERT_EQ(l.size(), 4u);
        // Both diagonals are cut at (5, 5), so each of the four outer ends must have its own half.
        for (const CVektor& ende : {CVektor(0, 0, 0), CVektor(10, 10, 0), CVektor(0, 10, 0), CVektor(10, 0, 0)})
            EXPECT_TRUE(HatLinie(l, ende, {5, 5, 0})) << ende.x << ", " << ende.y;
    }
    {
        // The lines share the stretch from x = 8 to x = 10 and become one line from 0 to 15.
        CUmlaufenderKonturzug m(std::vector<CLinie>{CLinie({0, 0, 0}, {10, 0, 0}), CLinie({8, 0, 0}, {15, 0, 0})},
                                {0, 0, 0}, false);
        m.LinienAufbereiten();
        ASSERT_EQ(m.GetLinien().size(), 1u);
        EXPECT_TRUE(HatLinie(m.GetLinien(), {0, 0, 0}, {15, 0, 0}));
    }
    {
        // An end that meets no other end but lies on a line is moved onto it; the line is cut there.
        CUmlaufenderKonturzug d(std::vector<CLinie>{CLinie({0, 0, 0}, {10, 0, 0}), CLinie({10, 0, 0}, {5, 0.1, 0})},
                                {0, 0, 0}, false);
        d.LinienAufbereiten();
        const std::vector<CLinie>& l = d.GetLinien();
        ASSERT_EQ(l.size(), 3u);
        EXPECT_TRUE(HatLinie(l, {0, 0, 0}, {5, 0, 0}));
        // These two lines cover the same stretch in opposite directions. HatLinie could not tell
        // them apart, so they are checked by position and direction.
        EXPECT_TRUE(l[1].m_Start == CVektor(10, 0, 0) && l[1].m_Ende == CVektor(5, 0, 0));
        EXPECT_TRUE(l[2].m_Start == CVektor(5, 0, 0) && l[2].m_Ende == CVektor(10, 0, 0));
    }
}

TEST(ContourTracerTest, TracersOnSeveralThreadsDoNotMeet)
{
    constexpr int kThreads = 4;
    // One counter per thread: each thread writes to its own element, so no lock is needed. The
    // vector outlives the threads that refer to it.
    std::vector<int> fehler(kThreads, 0);
    {
        // A jthread joins when it is destroyed, so the end of this block waits for all threads
        // before the counters are read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &fehler] {
                for (int i = 0; i < 100; ++i) {
                    // Threads with neighbouring numbers use different inputs in the same round.
                    // State shared between tracers could then show as a wrong count, 9 points
                    // against 5.
                    const bool quadrate = (i + t) % 2 == 0;
                    const CVektorArray weg =
                        quadrate ? Verfolgen(ZweiQuadrate(), {0, 0, 0}) : Verfolgen(Quadrat(), {0, 0, 0});
                    const std::size_t soll = quadrate ? kUmrissZweiQuadrate.size() : 5u;
                    if (weg.size() != soll)
                        ++fehler[static_cast<std::size_t>(t)];
                }
            });
        }
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(fehler[static_cast<std::size_t>(t)], 0) << t;
}
