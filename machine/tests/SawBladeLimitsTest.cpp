// Saw-blade limits.

#include <gtest/gtest.h>

#include "machine/BladeBoundariesArray.h"
#include "machine/MachineData.h"
#include "machine/ToolData.h"
#include "machine/tests/MachineDataTestSupport.h"
#include "platform/Errors.h"

namespace {

// Exercises the lookup, checking, correction and archiving of blade limits against a two-record
// list that is filled afresh before each test. A radius selects a record by list order, and that
// record alone supplies the feed and speed bounds for the range queries, the tool check and the
// correction. When no record fits, the outcome depends on the call: the range queries fall back to
// machine defaults, which come through the global machine manager, while the tool check and the
// correction return false. The archive test covers current records, older six-value records and
// damaged counts.
class SawBladeLimitsTest : public MachineDataHostTest {
protected:
    void SetUp() override
    {
        MachineDataHostTest::SetUp();
        // Argument order: minimum and maximum radius, minimum and maximum feed, minimum and
        // maximum speed, then the maximum rotation speed. Radii from 150 to 200 fit both records,
        // so the order of these two calls matters to the tests.
        limits_.Add(CBladeBoundaries(100.0, 200.0, 1.0, 3.0, 2000.0, 4000.0, 4500.0));
        limits_.Add(CBladeBoundaries(150.0, 300.0, 0.5, 2.0, 1500.0, 3000.0, 3200.0));  // overlaps the first
    }

    static CToolData Disc(double radius, double speed, double feed)
    {
        CToolData tool;
        tool.m_nWzTyp = CToolData::kScheibenfraeser;
        tool.m_dRadius1 = radius;
        tool.m_dDrehzahl = speed;
        tool.m_dVorschubFraesen = feed;
        return tool;
    }

    CBladeBoundariesArray limits_;
};

TEST_F(SawBladeLimitsTest, FirstRecordCoveringTheRadiusDecides)
{
    // 175 lies in both 100..200 and 150..300; the record added first wins, not the narrower or the
    // later one.
    EXPECT_EQ(limits_.FindByRadius(175.0), &limits_[0]);
    EXPECT_EQ(limits_.FindByRadius(200.0), &limits_[0]);  // the maximum radius belongs to the record
    EXPECT_EQ(limits_.FindByRadius(250.0), &limits_[1]);
    EXPECT_EQ(limits_.FindByRadius(99.9), nullptr);
    EXPECT_EQ(limits_.GetMaxSpeed(250.0), 3000.0);
    EXPECT_EQ(limits_.GetMaxRotateSpeed(120.0), 4500.0);
    // Without a record this getter returns 0, unlike GetMaxSpeed, which then answers with the
    // machine default.
    EXPECT_EQ(limits_.GetMaxRotateSpeed(50.0), 0.0);
    // Two records make 0 and 1 the valid indexes, so 2 is the first one that must throw.
    EXPECT_THROW(limits_.GetAt(2), krv::RangeError);
}

TEST_F(SawBladeLimitsTest, RangesAndDefaultsOfTheMachine)
{
    double min = 0, max = 0;
    EXPECT_TRUE(limits_.GetFeedRange(120.0, 2.0, min, max));
    EXPECT_EQ(min, 1.0);
    EXPECT_EQ(max, 3.0);
    EXPECT_FALSE(limits_.GetFeedRange(120.0, 3.5, min, max));
    // Only the second record covers 250, and 3100 exceeds its 3000. The bounds are written even
    // when the answer is false, so a caller can still show or use them.
    EXPECT_FALSE(limits_.GetSpeedRange(250.0, 3100.0, min, max));
    EXPECT_EQ(max, 3000.0);
    // No record: this machine's defaults, and the answer is true.
    EXPECT_TRUE(limits_.GetFeedRange(20.0, 99.0, min, max));
    EXPECT_EQ(min, 1.0);
    EXPECT_EQ(max, 3.0);
    EXPECT_TRUE(limits_.GetSpeedRange(20.0, 99999.0, min, max));
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 8000.0);
    EXPECT_EQ(limits_.GetMaxSpeed(20.0), 8000.0);
    // Without a manager the defaults are 0.
    g_pGlobalMachineManager = nullptr;
    // EXPECT rather than ASSERT matters here: a failed ASSERT would leave the function before the
    // global pointer is put back.
    EXPECT_EQ(limits_.GetMaxSpeed(20.0), 0.0);
    g_pGlobalMachineManager = manager_.get();
}

TEST_F(SawBladeLimitsTest, ToolWithinLimits)
{
    // Radius 150 fits both records and the first decides. Speed 2000 equals its minimum and feed
    // 3.0 its maximum, so both bounds are inclusive; the second record would refuse this feed.
    EXPECT_TRUE(limits_.IsToolWithinLimits(Disc(150.0, 2000.0, 3.0)));
    // 4100 is above the maximum speed of 4000 but below the rotation limit of 4500, so the former
    // is the bound that counts.
    EXPECT_FALSE(limits_.IsToolWithinLimits(Disc(150.0, 4100.0, 2.0)));
    // The second record would accept speed 3000 and feed 0.9, yet the search does not go on to it
    // once the first record has matched.
    EXPECT_FALSE(limits_.IsToolWithinLimits(Disc(150.0, 3000.0, 0.9)));
    EXPECT_FALSE(limits_.IsToolWithinLimits(Disc(50.0, 3000.0, 2.0)));  // no record
}

TEST_F(SawBladeLimitsTest, CorrectionClampsSpeedThenFeedAndWarns)
{
    CToolData tool = Disc(120.0, 5000.0, 0.2);
    int changed = 0;
    EXPECT_TRUE(limits_.CorrectToolValues(tool, changed, true));
    // Speed and feed are both corrected, 5000 to 4000 and 0.2 to 1.0, but the result is 1: it
    // tells that something changed, not how many values did.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(tool.m_dDrehzahl, 4000.0);
    EXPECT_EQ(tool.m_dVorschubFraesen, 1.0);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, "Drehzahl angepasst");
    EXPECT_EQ(boxes[1].first, "Vorschub angepasst");
    EXPECT_EQ(boxes[0].second, 48u);

    // Within the limits: nothing changes; without warn no message.
    changed = 0;
    CToolData ok = Disc(120.0, 3000.0, 2.0);
    EXPECT_TRUE(limits_.CorrectToolValues(ok, changed, false));
    EXPECT_EQ(changed, 0);
    // Opposite directions to the first case: the speed is raised to the minimum and the feed
    // lowered to the maximum.
    CToolData low = Disc(120.0, 100.0, 9.0);
    EXPECT_TRUE(limits_.CorrectToolValues(low, changed, false));
    EXPECT_EQ(low.m_dDrehzahl, 2000.0);
    EXPECT_EQ(low.m_dVorschubFraesen, 3.0);
    // Still the two messages from the first call, since the correction of the low tool ran without
    // warn.
    EXPECT_EQ(MessageBoxes().size(), 2u);
    // No record for the radius: false, tool unchanged.
    CToolData far = Disc(500.0, 99999.0, 99.0);
    EXPECT_FALSE(limits_.CorrectToolValues(far, changed, true));
    EXPECT_EQ(far.m_dDrehzahl, 99999.0);

    // The machine data forward to their list.
    CMachineData data;
    data.m_BladeBoundariesArray = limits_;
    CToolData viaData = Disc(250.0, 9000.0, 1.0);
    EXPECT_TRUE(data.CorrectToolValues(viaData, changed, false));
    EXPECT_EQ(viaData.m_dDrehzahl, 3000.0);
}

TEST_F(SawBladeLimitsTest, ArchiveFormsAndSchema1Records)
{
    // One record of schema 2: tag FFFF 0200 1000 "CBladeBoundaries", seven doubles.
    CBladeBoundaries record(1.0, 2.0, 0.0, 0.0, 0.0, 0.0, -2.0);
    std::vector<std::uint8_t> golden = {0xFF, 0xFF, 0x02, 0x00, 0x10, 0x00};
    for (char ch : std::string("CBladeBoundaries"))
        golden.push_back(static_cast<std::uint8_t>(ch));
    const std::uint8_t values[7][2] = {{0xF0, 0x3F}, {0x00, 0x40}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0x00, 0xC0}};
    for (const auto& hi : values) {
        // Each double takes eight bytes: six zero bytes first, then its pair from the table. The
        // values given to the record were picked so that this holds for all seven.
        golden.insert(golden.end(), 6, 0);
        golden.push_back(hi[0]);
        golden.push_back(hi[1]);
    }
    EXPECT_EQ(mdtest::Store(record), golden);

    // The list: its own tag, an int32 count, then the records (the second one
    // refers back to the record class).
    mdtest::Bytes list;
    list.NewClass("CBladeBoundariesArray", 1).I32(2);
    // Schema 1 carries six doubles per record, without the rotation limit.
    list.NewClass("CBladeBoundaries", 1).F64(100).F64(200).F64(1).F64(3).F64(2000).F64(4000);
    list.ClassRef(2).F64(200).F64(300).F64(0.5).F64(2).F64(1500).F64(3000);
    CBladeBoundariesArray back;
    // A value set beforehand shows whether loading touches this member.
    back.m_dVersion = 2.5;
    mdtest::Load(back, list.Get());
    ASSERT_EQ(back.GetSize(), 2u);
    EXPECT_EQ(back[0].m_MaxRotateSpeed, 4000.0);  // schema 1: the maximum speed
    EXPECT_EQ(back[1].m_MaxRotateSpeed, 3000.0);
    EXPECT_EQ(back.m_dVersion, 2.5);  // not in the archive

    CBladeBoundariesArray stored = limits_;
    CBladeBoundariesArray again;
    // Round trip in the current form: the rotation limits 4500 and 3200 differ from the maximum
    // speeds, so losing them would show up in the comparison.
    mdtest::Load(again, mdtest::Store(stored));
    EXPECT_EQ(again.Records(), limits_.Records());

    // A count the archive cannot hold, or a negative one, is an archive error.
    for (std::int32_t count : {-1, 1000000}) {
        mdtest::Bytes bad;
        bad.NewClass("CBladeBoundariesArray", 1).I32(count);
        // The target starts out filled so that the check after the throw can prove a failed load
        // leaves the old records in place.
        CBladeBoundariesArray target = limits_;
        EXPECT_THROW(mdtest::Load(target, bad.Get()), CArchiveException) << count;
        EXPECT_EQ(target.Records(), limits_.Records());
    }
}

}  // namespace
