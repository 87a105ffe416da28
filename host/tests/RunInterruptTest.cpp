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
#include "host/tests/KrvhostProcess.h"
#include "host/tests/PlcProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

        hosttest::KrvhostProcess run({"run", "--install", copy.Install().string()});
        // Through a pipe the lines come as they happen, not at the end.
        ASSERT_TRUE(run.WaitFor("run: set-up\n", std::chrono::seconds(30))) << run.out << run.err;
        ASSERT_TRUE(run.WaitFor("run: start handshake: running\n", std::chrono::seconds(90))) << run.out << run.err;
        EXPECT_TRUE(run.Running());
        // While the PLC machines, the run says how it is stopped.
        EXPECT_NE(run.out.find("run: the PLC machines the part(s); Ctrl-C stops the run in order"), std::string::npos)
            << run.out;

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
        // The state in the operator's words; nothing was booked before the signal.
        EXPECT_NE(run.out.find("run: job Beispielauftrag.job: in progress, 0 of 12 piece(s) produced before this "
                               "run, 0 part(s) machined in this run"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("run: machine: running"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("(not aborted)"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("run: start handshake: abort"), std::string::npos) << run.out;
        // What the PLC finishes now is not booked: the parts are named, with
        // what to check and how to book a finished one.
        EXPECT_NE(run.out.find("run: the part(s) that the PLC finishes now are not booked"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("run: not booked: place 1: BGE00001.01, place 2: BGE00001.02\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("run: check on the machine whether its program ran to the end"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find(" --part BGE00001.01 --part BGE00001.02\n"), std::string::npos) << run.out;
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
        hosttest::KrvhostProcess gui({"gui", "--install", copy.Install().string()});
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
