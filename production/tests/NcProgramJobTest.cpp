// This machine's NC program as the coordination uses it: its clone is an
// independent copy of the program, and a failed generation reaches the
// generation thread's result and the host with the program's own error record.

#include "production/NcProgramJob_Krv.h"

#include <thread>

#include <gtest/gtest.h>

#include "ncgen/NcProgram_Krv.h"
#include "production/NcCreateThread.h"
#include "production/tests/PlcTestSupport.h"

namespace {

using namespace std::chrono_literals;

using NcProgramJobTest = plctest::PlcHostTest;

TEST_F(NcProgramJobTest, CloneIsAnIndependentCopyOfTheProgram)
{
    NcProgramJob_Krv job;
    job.Program().SetNcDirectory("/tmp/krv-nc");
    job.Program().m_nGeschrieben = 1;
    job.SetFinished(true);

    std::unique_ptr<CNcProgramJob> clone = job.Clone();
    auto* copy = dynamic_cast<NcProgramJob_Krv*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(&copy->Program(), &job.Program());
    EXPECT_EQ(copy->Program().GetRuntimeClass(), job.Program().GetRuntimeClass());
    EXPECT_EQ(copy->Program().GetNcDirectory(), "/tmp/krv-nc");
    EXPECT_TRUE(copy->IsFinished());
    EXPECT_TRUE(copy->Program().IsWritten());

    // The generation thread's copy changes nothing of the host's program.
    copy->SetFinished(false);
    copy->Program().SetNcDirectory("/tmp/other");
    EXPECT_TRUE(job.IsFinished());
    EXPECT_EQ(job.Program().GetNcDirectory(), "/tmp/krv-nc");
}

TEST_F(NcProgramJobTest, FailedGenerationGivesTheProgramsErrorRecordAsResult)
{
    // An NC directory at the root of the file system is refused (3001).
    NcProgramJob_Krv job;
    job.Program().SetNcDirectory("/");
    CNcCreateThread thread;
    ASSERT_TRUE(thread.SetJob(nullptr, std::shared_ptr<CNcProgramJob>(job.Clone()), 100));
    ASSERT_TRUE(thread.Start(100));
    int result = -1;
    for (int i = 0; i < 500 && thread.GetResult(result, 100); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(result, 3001);
    EXPECT_FALSE(job.IsFinished());
    bool posted = false;
    for (const auto& m : window_.Messages())
        if (const auto* error = m.PayloadAs<krv::ErrorRecordPayload>())
            posted = posted || error->record.m_nFehlerNr == 3001;
    EXPECT_TRUE(posted);
}

}  // namespace
