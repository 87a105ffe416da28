/*
 * Points the manager's log folder at the fixture's temporary folder, writes entries through
 * CDateiProtokoll and the manager's process log, and reads the files back to check their exact
 * bytes. The base name passed in becomes a file name with ".txt" added. Because the folder is read
 * from the manager, each test sets m_strDirFehlerprotokolle before its first entry. Besides the
 * line format, the tests cover a missing or empty folder and appends from several threads.
 */
#include "frame/DateiProtokoll.h"

#include <ctime>
#include <regex>
#include <thread>

#include "frame/tests/FrameTestFixture.h"
#include "platform/Text.h"

using DateiProtokollTest = FrameHostTest;

TEST_F(DateiProtokollTest, LinesWithAndWithoutTime)
{
    manager_->m_strDirFehlerprotokolle = dir_.string();
    CDateiProtokoll::AddErrorBasis("Fehler", "ohne Zeit", false);
    CDateiProtokoll::AddErrorBasis("Fehler", "mit Zeit", true);
    std::vector<std::string> lines;
    ASSERT_TRUE(krv::ReadAllLines(dir_ / "Fehler.txt", lines));
    ASSERT_EQ(lines.size(), 2u);
    // The blank that parts time and text is written even when the time is left out.
    EXPECT_EQ(lines[0], " ohne Zeit");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9] mit Zeit")));
}

TEST_F(DateiProtokollTest, MissingDirectoryWritesNothing)
{
    manager_->m_strDirFehlerprotokolle = (dir_ / "missing").string();
    CDateiProtokoll::AddErrorBasis("Fehler", "x");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
    // An empty folder must not turn into a relative path, so the next check looks in the working
    // directory.
    manager_->m_strDirFehlerprotokolle.clear();
    CDateiProtokoll::AddErrorBasis("KrvFrameStrayLog", "x");
    EXPECT_FALSE(std::filesystem::exists("KrvFrameStrayLog.txt"));
}

TEST_F(DateiProtokollTest, ProcessLogOnlyWithSwitchAndNamedByDay)
{
    manager_->m_strDirFehlerprotokolle = dir_.string();
    manager_->AddProcessLog("off");
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    manager_->m_MainKonfiguration.m_bProcessLog = true;
    manager_->AddProcessLog("on", false);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // Day and month carry no leading zero: 5 March 2024 gives ProcessLog_5_3_2024.txt. tm_mon
    // counts from 0 and tm_year from 1900.
    const auto file = dir_ / krv::Format("ProcessLog_%d_%d_%d.txt", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    EXPECT_EQ(ReadFile(file), " on\n");
}

TEST_F(DateiProtokollTest, ConcurrentAppendsKeepWholeLines)
{
    manager_->m_strDirFehlerprotokolle = dir_.string();
    const std::string payload(300, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&payload, t] {
            for (int i = 0; i < 50; ++i)
                CDateiProtokoll::AddErrorBasis("Parallel", std::to_string(t) + payload, false);
        });
    for (auto& t : threads)
        t.join();
    std::vector<std::string> lines;
    ASSERT_TRUE(krv::ReadAllLines(dir_ / "Parallel.txt", lines));
    ASSERT_EQ(lines.size(), 300u);
    // 6 threads times 50 entries make the 300 lines. Each holds the leading blank, one digit for
    // the thread and 300 x, so 302 characters; two entries run into each other would change a
    // length.
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), payload.size() + 2);
}
