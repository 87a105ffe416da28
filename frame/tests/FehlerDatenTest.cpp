/*
 * Sends error records through CHWQFehlerInfo and krv::Report and inspects what the recording main
 * window received. SetFehler fills the record and posts it at once, while FehlerMelden posts the
 * record as it stands and answers whether the window took it. The posted payload is a copy, so the
 * holder can be reset and used again while the message waits. The notice counter runs apart from
 * posting and rises even when there is no window.
 */
#include "frame/FehlerDaten.h"

#include "foundation/Helpers.h"
#include "frame/ErrorResult.h"
#include "frame/tests/FrameTestFixture.h"

using FehlerDatenTest = FrameHostTest;

TEST_F(FehlerDatenTest, EachReportPostsAnIndependentCopy)
{
    CHWQFehlerInfo info;
    // SetFehler leaves the line number alone, so a line set beforehand travels with the report:
    // the first record arrives with 12.
    info.GetFehlerDaten().m_nZeile = 12;
    info.SetFehler(33501, 2, "first");
    info.Reset();
    info.SetFehler(33502, 1, "second");

    const auto messages = window_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    const auto* first = messages[0].PayloadAs<krv::ErrorRecordPayload>();
    const auto* second = messages[1].PayloadAs<krv::ErrorRecordPayload>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The record travels in the payload; wParam stays 0.
    EXPECT_EQ(messages[0].msg, 1060u);
    EXPECT_EQ(messages[0].wParam, 0u);
    EXPECT_EQ(first->record.m_nFehlerNr, 33501);
    EXPECT_EQ(first->record.m_nZeile, 12);
    EXPECT_EQ(first->record.m_strText1, "first");
    EXPECT_EQ(second->record.m_nFehlerNr, 33502);
    EXPECT_EQ(second->record.m_nZeile, 0);  // the reset came after the first post
}

TEST_F(FehlerDatenTest, TextNumberWithEmptyExtraGivesExactlyTheHostText)
{
    CHWQFehlerInfo info;
    // The unsigned third argument is the id of a host text, here "Cannot open" from the fixture's
    // table, unlike the first argument, which is the error number. The extra text is appended with
    // nothing in between.
    info.SetFehler(33502, 1, 33502u, "");
    const auto messages = window_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].PayloadAs<krv::ErrorRecordPayload>()->record.m_strText1, "Cannot open");

    info.SetFehler(33502, 1, 33502u, ": x.txt");
    // The window was not cleared, so the second report is at index 1.
    EXPECT_EQ(window_.Messages()[1].PayloadAs<krv::ErrorRecordPayload>()->record.m_strText1, "Cannot open: x.txt");
}

TEST_F(FehlerDatenTest, WithoutMainWindowNothingIsPostedAndTheRecordStays)
{
    manager_->m_pMainWindow = nullptr;
    CHWQFehlerInfo info;
    // The record is filled before posting is tried, so number and text can still be read after the
    // post fails.
    info.SetFehler(3001, 1, "lost");
    EXPECT_FALSE(info.FehlerMelden());
    EXPECT_EQ(info.GetFehlerDaten().m_nFehlerNr, 3001);
    EXPECT_EQ(info.GetFehlerDaten().m_strText1, "lost");

    manager_->m_pMainWindow = &window_;
    window_.SetAlive(false);  // a window that is gone refuses and frees the copy
    EXPECT_FALSE(info.FehlerMelden());
    EXPECT_EQ(window_.Count(), 0u);
}

// Every report counts as a notice of its thread, posted or not: a trial run
// that reported something is never taken in place of running it again.
TEST_F(FehlerDatenTest, EveryReportCountsAsANotice)
{
    CHWQFehlerInfo info;
    // The counter is not reset between tests on the same thread, so only the difference can be
    // checked.
    const unsigned before = krv::NoticesOnThisThread();
    info.SetFehler(3001, 1, "posted");
    manager_->m_pMainWindow = nullptr;
    info.SetFehler(3002, 1, "not posted");
    krv::ErrorReport report;
    report.number = 19000;
    // The main window is still null here, so this report is counted without being posted, as is
    // the one before.
    krv::Report(CFehlerDaten::FromReport(report));
    EXPECT_EQ(krv::NoticesOnThisThread(), before + 3);
}

TEST_F(FehlerDatenTest, FoundationReportsArriveAsErrorRecords)
{
    krv::ErrorReport report;
    report.number = 19000;
    report.group = 62;
    report.detail2 = "a = b";
    krv::Report(CFehlerDaten::FromReport(report));
    const auto messages = window_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The reference points into the payload held by messages, which must outlive it.
    const CFehlerDaten& d = messages[0].PayloadAs<krv::ErrorRecordPayload>()->record;
    EXPECT_EQ(d.m_nFehlerNr, 19000);
    EXPECT_EQ(d.m_nGruppe, 62);
    EXPECT_EQ(d.m_strText2, "a = b");
}
