// The positions of a bar section: every slot reads, only written ones take room.

#include <gtest/gtest.h>

#include "jobs/AbschnittPositionen.h"
#include "platform/Errors.h"

namespace {

TEST(AbschnittPositionen, UnwrittenSlotsReadZeroAndWritesStayWithTheirCopy)
{
    CAbschnittPositionen p;
    const CAbschnittPositionen& read = p;
    EXPECT_EQ(p.GetSize(), CAbschnittPositionen::kAnzahl);
    EXPECT_EQ(read[99], CVektor(0.0, 0.0, 0.0));
    p[3] = CVektor(7.0, 1.0, 2.0);
    EXPECT_EQ(read[3], CVektor(7.0, 1.0, 2.0));
    EXPECT_EQ(read[2], CVektor(0.0, 0.0, 0.0));
    EXPECT_EQ(read[4], CVektor(0.0, 0.0, 0.0));

    CAbschnittPositionen copy = p;
    copy[3].x = 8.0;
    copy[50] = CVektor(5.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(read[3].x, 7.0);
    EXPECT_EQ(read[50], CVektor(0.0, 0.0, 0.0));
    EXPECT_DOUBLE_EQ(copy[3].x, 8.0);

    for (int outside : {-1, CAbschnittPositionen::kAnzahl}) {
        EXPECT_THROW(p[outside], krv::RangeError) << outside;
        EXPECT_THROW(read[outside], krv::RangeError) << outside;
    }
}

// A position handed out stays valid while others are written, as the cut
// layout copies the first into every other one.
TEST(AbschnittPositionen, APositionStaysWhereItIsWhileOthersAreWritten)
{
    CAbschnittPositionen p;
    p[0] = CVektor(4.0, 5.0, 6.0);
    for (int k = 1; k < p.GetSize(); ++k)
        p[k] = p[0];
    const CAbschnittPositionen& read = p;
    EXPECT_EQ(read[99], CVektor(4.0, 5.0, 6.0));
    CVektor& second = p[1];
    p[98].x = 1.0;
    second.y = 2.0;
    EXPECT_EQ(read[1], CVektor(4.0, 2.0, 6.0));
}

}  // namespace
