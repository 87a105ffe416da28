// The NC generation thread: one generation at a time, its result, the error
// record of a failed run, and the wait that asks the user to give up.

#include "production/NcCreateThread.h"

#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "foundation/ErrorTable.h"
#include "frame/FehlerDaten.h"
#include "production/tests/FakeNcProgram.h"
#include "production/tests/PlcTestSupport.h"

namespace {

using namespace std::chrono_literals;

class NcCreateThreadTest : public plctest::PlcHostTest {
protected:
    void TearDown() override
    {
        shared_->hold.store(false);
        CNcCreateThread::SetAskInterval(CNcCreateThread::kAskEvery);
        PlcHostTest::TearDown();
    }
    // Waits until the generation has ended; its result.
    int ResultAfterEnd()
    {
        int result = -1;
        for (int i = 0; i < 500 && thread_.GetResult(result, 100); ++i)
            std::this_thread::sleep_for(5ms);
        return result;
    }
    std::vector<int> PostedErrorNumbers() const
    {
        std::vector<int> numbers;
        for (const auto& m : window_.Messages())
            if (const auto* error = m.PayloadAs<krv::ErrorRecordPayload>())
                numbers.push_back(error->record.m_nFehlerNr);
        return numbers;
    }
    // The message boxes asked so far (sent, waiting for an answer) and the
    // ones only shown (posted).
    std::pair<std::size_t, std::size_t> AskedAndShownBoxes() const
    {
        std::size_t asked = 0, shown = 0;
        for (const auto& m : window_.Messages()) {
            if (m.msg == 1062 && m.sent)
                ++asked;
            if (m.msg == 1062 && !m.sent)
                ++shown;
        }
        return {asked, shown};
    }

    std::shared_ptr<FakeNcProgram::Shared> shared_ = std::make_shared<FakeNcProgram::Shared>();
    std::shared_ptr<FakeNcProgram> program_ = std::make_shared<FakeNcProgram>(shared_);
    CNcCreateThread thread_;
};

TEST_F(NcCreateThreadTest, StartWithoutAJobFailsWithResultOne)
{
    EXPECT_FALSE(thread_.Start(100));
    int result = -1;
    EXPECT_FALSE(thread_.GetResult(result, 100));
    EXPECT_EQ(result, 1);
}

TEST_F(NcCreateThreadTest, ResultsOfSuccessfulAndFailedGenerations)
{
    struct Case {
        const char* what;
        bool answer;
        int errorNumber;
        int expectedResult;
        std::vector<int> expectedErrors;
        int expectedAligned;
        bool box = false;  // the failure asks for a message box of its own
    };
    const Case cases[] = {
        {"success aligns the channels", true, 0, 0, {}, 1},
        {"failure reports the program's own record", false, 3001, 3001, {3001}, 0},
        {"failure without a record reports 7042", false, 0, 1, {krv::kErrGenerationFailed}, 0},
        {"a failure that is a box shows it, then its record",
         false,
         krv::kErrGenerateSwivelOffset,
         krv::kErrGenerateSwivelOffset,
         {krv::kErrGenerateSwivelOffset},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.Clear();
        shared_->aligned.store(0);
        shared_->answer.store(c.answer);
        shared_->errorNumber.store(c.errorNumber);
        shared_->failsWithBox.store(c.box);
        auto program = std::make_shared<FakeNcProgram>(shared_);
        ASSERT_TRUE(thread_.SetJob(nullptr, program, 100));
        ASSERT_TRUE(thread_.Start(100));
        EXPECT_EQ(ResultAfterEnd(), c.expectedResult);
        EXPECT_EQ(PostedErrorNumbers(), c.expectedErrors);
        const std::vector<krv::RecordingHostWindow::Message> posted = window_.Messages();
        EXPECT_EQ(window_.CountOf(krv::kMessageBoxRequest), c.box ? 1u : 0u);
        if (c.box) {
            ASSERT_FALSE(posted.empty());
            EXPECT_EQ(posted.front().msg, krv::kMessageBoxRequest);
            EXPECT_EQ(posted.front().Text(), FakeNcProgram::kBoxText);
        }
        EXPECT_EQ(shared_->aligned.load(), c.expectedAligned);
        EXPECT_TRUE(thread_.WaitForEnd(100, 1s));
    }
}

TEST_F(NcCreateThreadTest, ARunningGenerationKeepsItsJobAndItsOwnResult)
{
    shared_->hold.store(true);
    ASSERT_TRUE(thread_.SetJob(nullptr, program_, 100));
    ASSERT_TRUE(thread_.Start(100));
    for (int i = 0; i < 500 && !shared_->entered.load(); ++i)
        std::this_thread::sleep_for(2ms);

    int result = 77;
    EXPECT_TRUE(thread_.GetResult(result, 100));  // running: result untouched
    EXPECT_EQ(result, 77);
    auto other = std::make_shared<FakeNcProgram>();
    EXPECT_FALSE(thread_.SetJob(nullptr, other, 100));
    EXPECT_FALSE(thread_.Start(100));  // one at a time

    shared_->hold.store(false);
    EXPECT_EQ(ResultAfterEnd(), 0);  // its own result replaces the 1 of the refused start
    EXPECT_EQ(shared_->generated.load(), 1);
    EXPECT_EQ(other->m_pShared->generated.load(), 0);
}

TEST_F(NcCreateThreadTest, WaitAsksAfterEachIntervalAndYesCancelsTheGeneration)
{
    CNcCreateThread::SetAskInterval(150ms);
    shared_->hold.store(true);
    ASSERT_TRUE(thread_.SetJob(nullptr, program_, 100));
    ASSERT_TRUE(thread_.Start(100));
    window_.QueueAnswer(7);  // no: keep waiting, ask again later
    window_.QueueAnswer(6);  // yes: give it up
    const CNcCreateThread::WaitEnd end = thread_.WaitForEnd(100, 10s);
    EXPECT_TRUE(end);
    EXPECT_TRUE(end.givenUp);
    const auto [asked, shown] = AskedAndShownBoxes();
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(shown, 0u);  // the caller shows that it was given up
    int result = -1;
    EXPECT_FALSE(thread_.GetResult(result, 100));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(PostedErrorNumbers().empty());  // a cancelled run is no generation error
}

// A generation that does not end at once when cancelled: after the user's
// yes the wait ends without asking again, the result is 1 at once, and the
// generation's own end later changes nothing; a new generation can start.
TEST_F(NcCreateThreadTest, YesEndsTheWaitEvenWhenTheGenerationEndsLater)
{
    CNcCreateThread::SetAskInterval(100ms);
    shared_->hold.store(true);
    shared_->honourCancel.store(false);
    ASSERT_TRUE(thread_.SetJob(nullptr, program_, 100));
    ASSERT_TRUE(thread_.Start(100));
    window_.QueueAnswer(6);  // yes
    window_.QueueAnswer(6);  // a second question would be answered yes too
    const auto start = std::chrono::steady_clock::now();
    const CNcCreateThread::WaitEnd end = thread_.WaitForEnd(100, 10s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(end);
    EXPECT_TRUE(end.givenUp);
    const auto [asked, shown] = AskedAndShownBoxes();
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(shown, 0u);
    int result = -1;
    EXPECT_FALSE(thread_.GetResult(result, 100));
    EXPECT_EQ(result, 1);

    shared_->hold.store(false);  // the given-up generation ends now
    ASSERT_TRUE(thread_.WaitForEnd(100, 2s));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(thread_.GetResult(result, 100));
    EXPECT_EQ(result, 1);  // its own end stored nothing

    auto next = std::make_shared<FakeNcProgram>();
    ASSERT_TRUE(thread_.SetJob(nullptr, next, 100));
    ASSERT_TRUE(thread_.Start(100));
    EXPECT_EQ(ResultAfterEnd(), 0);
}

TEST_F(NcCreateThreadTest, BoundedWaitLeavesAGenerationThatIgnoresCancelToEndOnItsOwn)
{
    CNcCreateThread::SetAskInterval(10s);
    shared_->hold.store(true);
    shared_->honourCancel.store(false);
    ASSERT_TRUE(thread_.SetJob(nullptr, program_, 100));
    ASSERT_TRUE(thread_.Start(100));
    program_.reset();  // the thread keeps its job alive
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread_.WaitForEnd(100, 300ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_TRUE(thread_.WasAbandoned());
    shared_->hold.store(false);
    EXPECT_EQ(ResultAfterEnd(), 0);
    EXPECT_EQ(shared_->generated.load(), 1);
}

}  // namespace
