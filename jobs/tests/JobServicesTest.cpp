// The counts that the job services answer for a BG of the header list.

#include <gtest/gtest.h>

#include "jobs/JobServices.h"
#include "jobs/tests/JobTestSupport.h"

namespace {

class JobServicesCounts : public jobtest::JobHostTest {};

}  // namespace

TEST_F(JobServicesCounts, TargetAndProducedOfAKnownBg)
{
    AddHeader("BG000001.001", "101070.00", 1000.0).m_strIstAnzahl = "001";
    CJobServices services;
    int target = -1, produced = -1;
    ASSERT_TRUE(services.GetBgCounts("BG000001.001", target, produced));
    EXPECT_EQ(target, 2);
    EXPECT_EQ(produced, 1);
    // An unknown BG has no counts and leaves the outputs alone.
    target = produced = -1;
    EXPECT_FALSE(services.GetBgCounts("BG000002.001", target, produced));
    EXPECT_EQ(target, -1);
    EXPECT_EQ(produced, -1);
}
