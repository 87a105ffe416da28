/*
 * Checks that assigning one presetting group to another replaces both of its lists, whether they
 * shrink or grow, and that a new profile presetting starts empty.
 */
#include <gtest/gtest.h>

#include "camdata/MachiningSetting.h"

TEST(Presetting, AssignmentTakesTheOtherGroupsSizesAndValues)
{
    CPresetting ziel;
    ziel.m_Clamps.resize(3);
    ziel.m_Machinings.resize(2);
    CPresetting leer;
    // Three clamps and two machinings must vanish, not stay as leftovers.
    ziel = leer;
    EXPECT_TRUE(ziel.m_Clamps.empty());
    EXPECT_TRUE(ziel.m_Machinings.empty());

    CPresetting quelle;
    quelle.m_Clamps.resize(2);
    quelle.m_Clamps[1].Position = 812.5;
    CMachiningSetting s;
    s.SetID("BGS00001.1.3.2");
    s.m_nWorkUnit = 1;
    quelle.m_Machinings.push_back(s);
    // The target is empty by now, so it must grow.
    ziel = quelle;
    ASSERT_EQ(ziel.m_Clamps.size(), 2u);
    EXPECT_DOUBLE_EQ(ziel.m_Clamps[1].Position, 812.5);
    ASSERT_EQ(ziel.m_Machinings.size(), 1u);
    EXPECT_EQ(ziel.m_Machinings[0].GetID(), "BGS00001.1.3.2");
    EXPECT_EQ(ziel.m_Machinings[0].m_nWorkUnit, 1);

    const CProfilePresetting neu;
    EXPECT_DOUBLE_EQ(neu.Position, 0.0);
    EXPECT_EQ(neu.m_BgPositionen.GetSize(), 0);
}
