// Two krvhost on one installation at once: while one runs the job against
// the PLC, every other command that writes the installation ends at once with
// 1, names the installation and the process that holds it, and writes
// nothing; a command that only reads runs. When the holder is killed, the
// next one runs.

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/tests/ExampleCopy.h"
#include "host/tests/KrvhostProcess.h"
#include "host/tests/PlcProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Every file of a folder with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, long long>> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::pair<std::uintmax_t, long long>> files;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        struct stat st {};
        if (::lstat(item.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        files[fs::relative(item.path(), dir).string()] = {static_cast<std::uintmax_t>(st.st_size),
                                                          st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return files;
}

TEST(InstallationInUseTest, ASecondKrvhostEndsAtOnceNamingTheHolderAndWritesNothing)
{
    hosttest::ExampleCopy copy("inuse");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    // The part takes a minute on the simulator: the first run holds the
    // installation while the others try.
    krvhost::test::PlcProcess plc(copy.Root() / "krvplc.txt", "--part-ms 60000");
    ASSERT_GT(plc.Port(), 0);
    ASSERT_TRUE(krvhost::test::UsePlcPort(copy.Install() / "krv-settings.reg", plc.Port()));
    const std::string install = copy.Install().string();

    hosttest::KrvhostProcess first({"run", "--install", install});
    ASSERT_TRUE(first.WaitFor("run: start handshake: running\n", std::chrono::seconds(90))) << first.out << first.err;
    const auto before = Snapshot(copy.Install());

    const std::string holder =
        "in use by process " + std::to_string(first.Pid()) + " (krvhost run --install " + install + ")";
    const std::vector<std::vector<std::string>> writers = {
        {"run", "--install", install},   {"generate", "--install", install},
        {"job", "--install", install},   {"plan", "--install", install},
        {"start", "--install", install}, {"import", "--from", (copy.Root() / "legacy").string(), "--install", install},
        {"gui", "--install", install},
    };
    for (const std::vector<std::string>& args : writers) {
        SCOPED_TRACE(args[0]);
        const auto started = Clock::now();
        hosttest::KrvhostProcess second(args, {"QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(second.Finish(std::chrono::seconds(30)), 1) << second.out << second.err;
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
        EXPECT_NE(second.err.find("krvhost: the installation " + install + " is " + holder), std::string::npos)
            << second.err;
        EXPECT_EQ(second.out, "");  // no start-up, nothing loaded
    }
    EXPECT_EQ(Snapshot(copy.Install()), before);

    // Reading takes no lock.
    hosttest::KrvhostProcess profile({"profile", "--install", install, "101070", "0"});
    EXPECT_EQ(profile.Finish(std::chrono::seconds(60)), 0) << profile.out << profile.err;
    hosttest::KrvhostProcess help({"run", "--help"});
    EXPECT_EQ(help.Finish(std::chrono::seconds(10)), 0) << help.err;

    // Killed, the holder leaves its lock file behind; it blocks no one.
    EXPECT_TRUE(first.Running());
    first.Signal(SIGKILL);
    EXPECT_EQ(first.Finish(std::chrono::seconds(10)), 1000 + SIGKILL);
    ASSERT_TRUE(fs::exists(copy.Install() / ".krvhost.lock"));
    hosttest::KrvhostProcess next({"job", "--install", install});
    EXPECT_EQ(next.Finish(std::chrono::seconds(120)), 0) << next.out << next.err;
    EXPECT_NE(next.out.find("job: 2 of 2 bar(s) prepared"), std::string::npos) << next.out;
    EXPECT_EQ(next.err.find("in use"), std::string::npos) << next.err;
}

}  // namespace
