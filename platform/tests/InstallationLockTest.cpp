#include "platform/InstallationLock.h"

#include <gtest/gtest.h>

#include "platform/tests/TempFolder.h"
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class InstallationLockTest : public krvtest::TempFolderTest {
protected:
    InstallationLockTest() : TempFolderTest("krv_installlock_") {}

    // A child process that takes the lock, tells the parent through a pipe
    // that it holds it, and waits to be killed. Answers its id (-1 on failure).
    pid_t HoldInChild(const std::string& command)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            const krv::InstallationLock lock(dir_, command);
            const char c = lock.IsLocked() ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        const bool held = ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
        if (!held && child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return -1;
        }
        return child;
    }
};

TEST_F(InstallationLockTest, ASecondLockerIsToldWhoHoldsTheFolder)
{
    auto first = std::make_unique<krv::InstallationLock>(dir_, "krvhost run --install site");
    ASSERT_TRUE(first->IsLocked()) << first->Error();
    EXPECT_TRUE(first->Error().empty());
    EXPECT_EQ(first->LockFile(), dir_ / krv::InstallationLock::kFileName);

    // A second open of the lock file, in this process or another, does not get it.
    const krv::InstallationLock second(dir_, "krvhost generate --install site");
    EXPECT_FALSE(second.IsLocked());
    EXPECT_TRUE(second.Busy());
    EXPECT_EQ(second.HolderPid(), ::getpid());
    EXPECT_EQ(second.HolderCommand(), "krvhost run --install site");
    EXPECT_EQ(second.Error(), "in use by process " + std::to_string(::getpid()) + " (krvhost run --install site)");

    // Once the first has gone the folder is free again, and the file names the new holder.
    first.reset();
    const krv::InstallationLock third(dir_, "krvhost job --install site");
    ASSERT_TRUE(third.IsLocked()) << third.Error();
    std::ifstream in(dir_ / krv::InstallationLock::kFileName);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, std::to_string(::getpid()) + " krvhost job --install site");
}

TEST_F(InstallationLockTest, AKilledHolderNeverBlocksTheNextOne)
{
    const pid_t child = HoldInChild("krvhost run --install I --verbose");
    ASSERT_GT(child, 0);
    {
        const krv::InstallationLock busy(dir_, "krvhost plan --install I");
        EXPECT_FALSE(busy.IsLocked());
        EXPECT_TRUE(busy.Busy());
        EXPECT_EQ(busy.HolderPid(), child);
        EXPECT_EQ(busy.HolderCommand(), "krvhost run --install I --verbose");
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The killed holder's line is still in the file; it does not matter.
    // The next one's shorter line replaces all of it.
    const krv::InstallationLock next(dir_, "krvhost run --install I");
    EXPECT_TRUE(next.IsLocked()) << next.Error();
    std::ifstream in(dir_ / krv::InstallationLock::kFileName);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, std::to_string(::getpid()) + " krvhost run --install I\n");
}

TEST_F(InstallationLockTest, AHolderIsNamedByTheFirstLineWhileTheFileIsStillLonger)
{
    // A holder that has written its line but not yet cut the file leaves the
    // end of a longer earlier line behind its own.
    const fs::path file = dir_ / krv::InstallationLock::kFileName;
    const krv::InstallationLock holder(dir_, "krvhost run");
    ASSERT_TRUE(holder.IsLocked());
    std::ofstream(file, std::ios::trunc) << ::getpid() << " krvhost job\nall --install site --verbose\n";
    const krv::InstallationLock other(dir_, "krvhost plan");
    EXPECT_TRUE(other.Busy());
    EXPECT_EQ(other.HolderPid(), ::getpid());
    EXPECT_EQ(other.HolderCommand(), "krvhost job");
}

TEST_F(InstallationLockTest, AHolderThatWroteNothingIsStillReportedAsBusy)
{
    // A lock file with nothing in it, held by another open file description:
    // the holder is unknown but the folder is busy all the same.
    const fs::path file = dir_ / krv::InstallationLock::kFileName;
    const krv::InstallationLock holder(dir_, "");
    ASSERT_TRUE(holder.IsLocked());
    fs::resize_file(file, 0);
    const krv::InstallationLock other(dir_, "krvhost job");
    EXPECT_FALSE(other.IsLocked());
    EXPECT_TRUE(other.Busy());
    EXPECT_EQ(other.HolderPid(), 0);
    EXPECT_EQ(other.Error(), "in use by another process");
}

TEST_F(InstallationLockTest, ALineOfAnEndedProcessDoesNotNameTheHolder)
{
    // The holder could not write its line (another user's lock file): the
    // line of an earlier holder, long gone, is not taken for it.
    const fs::path file = dir_ / krv::InstallationLock::kFileName;
    const krv::InstallationLock holder(dir_, "krvhost run");
    ASSERT_TRUE(holder.IsLocked());
    pid_t gone = 4194000;
    while (gone > 2 && ::kill(gone, 0) == 0)
        --gone;
    std::ofstream(file, std::ios::trunc) << gone << " krvhost job --install old\n";
    const krv::InstallationLock other(dir_, "krvhost plan");
    EXPECT_TRUE(other.Busy());
    EXPECT_EQ(other.HolderPid(), 0);
    EXPECT_EQ(other.Error(), "in use by another process");
}

TEST_F(InstallationLockTest, ALockFileThatCannotBeWrittenStillLocks)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes any file";
    const fs::path file = dir_ / krv::InstallationLock::kFileName;
    std::ofstream(file) << "1 krvhost of another user\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const krv::InstallationLock first(dir_, "krvhost run");
    ASSERT_TRUE(first.IsLocked()) << first.Error();
    const krv::InstallationLock second(dir_, "krvhost job");
    EXPECT_FALSE(second.IsLocked());
    EXPECT_TRUE(second.Busy());
}

TEST_F(InstallationLockTest, AFolderThatCannotHoldTheLockFileIsAnErrorNotBusy)
{
    const krv::InstallationLock missing(dir_ / "no such folder", "krvhost job");
    EXPECT_FALSE(missing.IsLocked());
    EXPECT_FALSE(missing.Busy());
    EXPECT_EQ(missing.Error(), "cannot open " + (dir_ / "no such folder" / krv::InstallationLock::kFileName).string() +
                                   ": No such file or directory");

    // A lock file that is a symbolic link is not followed.
    fs::create_symlink(dir_ / "elsewhere", dir_ / krv::InstallationLock::kFileName);
    const krv::InstallationLock link(dir_, "krvhost job");
    EXPECT_FALSE(link.IsLocked());
    EXPECT_FALSE(link.Busy());
    EXPECT_NE(link.Error().find("cannot open"), std::string::npos) << link.Error();
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
}

}  // namespace
