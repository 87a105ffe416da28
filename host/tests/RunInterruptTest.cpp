// krvhost run as an operator stops it: Ctrl-C (SIGINT) or SIGTERM while the
// PLC runs the program. The output comes line by line through a pipe, the run
// ends in order within seconds with 130 or 143, says that it was interrupted
// and in what state it leaves the job and the machine.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/tests/ExampleCopy.h"
#include "host/tests/PlcProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// krvhost started with its stdout and stderr on pipes, read as they come.
class KrvhostProcess {
public:
    explicit KrvhostProcess(const std::vector<std::string>& args)
    {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            std::vector<char*> argv{const_cast<char*>(KRVHOST_PATH)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(KRVHOST_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~KrvhostProcess()
    {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
        if (err_ >= 0)
            ::close(err_);
    }
    KrvhostProcess(const KrvhostProcess&) = delete;
    KrvhostProcess& operator=(const KrvhostProcess&) = delete;

    // Reads until stdout holds text (true) or the time is up or the
    // process has ended (false).
    bool WaitFor(const std::string& text, std::chrono::seconds bound)
    {
        const auto end = Clock::now() + bound;
        while (out.find(text) == std::string::npos) {
            if (Clock::now() > end || !ReadSome(100))
                return out.find(text) != std::string::npos;
        }
        return true;
    }
    bool Running()
    {
        Reap(false);
        return status_ < 0;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // Reads to the end and answers the exit status (-1 when not ended in time).
    int Finish(std::chrono::seconds bound)
    {
        const auto end = Clock::now() + bound;
        while (ReadSome(100) && Clock::now() < end) {
        }
        while (status_ < 0 && Clock::now() < end) {
            Reap(false);
            if (status_ < 0)
                ::usleep(20000);
        }
        return status_;
    }

    std::string out;
    std::string err;

private:
    // False once both pipes are at their end.
    bool ReadSome(int ms)
    {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (out_ < 0 && err_ < 0)
            return false;
        ::poll(fds, 2, ms);
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? out_ : err_;
            if (fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fd);
                fd = -1;
            }
        }
        return out_ >= 0 || err_ >= 0;
    }
    void Reap(bool block)
    {
        int raw = 0;
        if (status_ < 0 && ::waitpid(pid_, &raw, block ? 0 : WNOHANG) == pid_)
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int status_ = -1;
};

TEST(RunInterruptTest, ASignalDuringTheProgramEndsTheRunInOrderAndLeavesThePlcRunning)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        hosttest::ExampleCopy copy("interrupt");
        if (!copy.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
        // The part takes a minute on the simulator: the signal comes while
        // the PLC runs the program.
        krvhost::test::PlcProcess plc(copy.Root() / "krvplc.txt", "--part-ms 60000");
        ASSERT_GT(plc.Port(), 0);
        ASSERT_TRUE(krvhost::test::UsePlcPort(copy.Install() / "krv-settings.reg", plc.Port()));

        KrvhostProcess run({"run", "--install", copy.Install().string()});
        // Through a pipe the lines come as they happen, not at the end.
        ASSERT_TRUE(run.WaitFor("run: set-up\n", std::chrono::seconds(30))) << run.out << run.err;
        ASSERT_TRUE(run.WaitFor("run: start handshake: running\n", std::chrono::seconds(90))) << run.out << run.err;
        EXPECT_TRUE(run.Running());

        const auto sent = Clock::now();
        run.Signal(signal);
        const int status = run.Finish(std::chrono::seconds(20));
        EXPECT_LT(Clock::now() - sent, std::chrono::seconds(10));
        EXPECT_EQ(status, 128 + signal) << run.out << run.err;
        const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
        EXPECT_NE(run.err.find("run: interrupted by " + name + " during the program run\n"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("run: interrupted by " + name + ": exit " + std::to_string(128 + signal) + "\n"),
                  std::string::npos)
            << run.err;
        // The job stays in progress; the machine's program is not aborted.
        EXPECT_NE(run.out.find("run: job Beispielauftrag.job: in Bearbeitung, 0 of "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("run: machine: running"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("(not aborted)"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("run: start handshake: abort"), std::string::npos) << run.out;
        // Then the tear-down as always, and nothing cut off mid-line.
        EXPECT_NE(run.out.find("run: tear-down\nmachine shut down\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.back(), '\n');
        EXPECT_EQ(run.out.find("run summary"), std::string::npos) << run.out;
        EXPECT_NE(hosttest::ReadText(copy.Install() / "State/ST_Beispielauftrag").find("in Bearbeitung"),
                  std::string::npos);
    }
}

// krvhost gui in a terminal: Ctrl-C or SIGTERM closes the window and the
// machine is torn down as after File > Exit, with the shell's status.
TEST(RunInterruptTest, ASignalClosesTheWindowAndTearsTheMachineDown)
{
    // The window needs no screen here.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        hosttest::ExampleCopy copy("gui_interrupt");
        KrvhostProcess gui({"gui", "--install", copy.Install().string()});
        ASSERT_TRUE(gui.WaitFor("planning the magazine places\n", std::chrono::seconds(60))) << gui.out << gui.err;
        ::usleep(300000);  // the window's event loop runs
        ASSERT_TRUE(gui.Running()) << gui.out << gui.err;
        gui.Signal(signal);
        const int status = gui.Finish(std::chrono::seconds(20));
        EXPECT_EQ(status, 128 + signal) << gui.out << gui.err;
        EXPECT_NE(gui.out.find("machine shut down\n"), std::string::npos) << gui.out;
    }
}

}  // namespace
