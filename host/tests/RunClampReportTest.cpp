// krvhost run and the PLC's clamp report: the program is generated only once
// the PLC has said where the clamps stand, its clamp moves start there, the
// installation keeps the report, and a PLC that never reports ends the run
// with an error that says what it waited for.

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/tests/ExampleCopy.h"
#include "host/tests/PlcProcess.h"

namespace {

namespace fs = std::filesystem;
using krvhost::test::PlcProcess;

const fs::path kProgram = fs::path("Machines") / "KRV_Default" / "NCFiles" / "MPF0001";

struct RunOutput {
    int status = -1;
    std::string out;
    std::string err;
};

// krvhost run on the installation, its stdout and stderr collected.
RunOutput KrvhostRun(const hosttest::ExampleCopy& copy)
{
    const fs::path out = copy.Root() / "run-out.txt";
    const fs::path err = copy.Root() / "run-err.txt";
    const std::string cmd = "'" + std::string(KRVHOST_PATH) + "' run --install '" + copy.Install().string() + "' > '" +
                            out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    RunOutput r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = hosttest::ReadText(out);
    r.err = hosttest::ReadText(err);
    return r;
}

// The clamp moves of a program: clamp number (1 on), where the carriage
// fetches it and where it sets it down.
struct Move {
    int clamp = 0;
    double fetch = 0.0;
    double to = 0.0;
};

std::vector<Move> ClampMoves(const std::string& program)
{
    std::vector<Move> moves;
    std::istringstream lines(program);
    Move m;
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t x = line.find("G53 G0 D0 X="); x != std::string::npos) {
            m.fetch = std::stod(line.substr(x + 12));
        } else if (const std::size_t k = line.find("R521="); k != std::string::npos) {
            m.clamp = std::stoi(line.substr(k + 5));
        } else if (const std::size_t t = line.find("R520="); t != std::string::npos) {
            m.to = std::stod(line.substr(t + 5));
            moves.push_back(m);
        }
    }
    return moves;
}

class RunClampReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!copy_.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
    }

    // The PLC simulator with its clamps at these positions, named as the
    // installation's PLC; false when it did not start.
    bool StartPlc(const std::string& clamps, const std::string& more = {})
    {
        // The simulator before goes first, and each one logs into a file of
        // its own: the port is read from the log, never the old one's.
        plc_.reset();
        const std::string log = "krvplc-" + std::to_string(++plcStarts_) + ".txt";
        plc_ = std::make_unique<PlcProcess>(copy_.Root() / log, "--clamps " + clamps + " " + more);
        return plc_->Port() > 0 && krvhost::test::UsePlcPort(copy_.Install() / "krv-settings.reg", plc_->Port());
    }

    hosttest::ExampleCopy copy_{"run_clamp_report"};
    std::unique_ptr<PlcProcess> plc_;
    int plcStarts_ = 0;
};

// The PLC reports its clamps before the program is generated, and the moves
// start from there: clamps that already stand where the plan wants them
// (the example's plan puts clamps 1, 2, 5 and 6 at 119.5, 1223.808, 3684.5
// and 4788.808) are not moved at all, the others are fetched where the PLC
// says they stand. The installation keeps the report.
TEST_F(RunClampReport, TheProgramIsGeneratedFromThePlcsClampReport)
{
    const struct Case {
        const char* clamps;
        std::vector<double> standing;
        std::vector<int> moved;
    } cases[] = {
        {"119.5,1223.808,2250,3150,3684.5,4788.808,5850,6750",
         {119.5, 1223.808, 2250, 3150, 3684.5, 4788.808, 5850, 6750},
         {}},
        {"300,1223.808,2000,3150,3684.5,5000,5850,6500", {300, 1223.808, 2000, 3150, 3684.5, 5000, 5850, 6500}, {1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clamps);
        ASSERT_TRUE(StartPlc(c.clamps)) << hosttest::ReadText(copy_.Root() /
                                                              ("krvplc-" + std::to_string(plcStarts_) + ".txt"));
        const RunOutput r = KrvhostRun(copy_);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const std::size_t reported = r.out.find("run: the PLC reports the clamps at 1 ");
        const std::size_t generation = r.out.find("run: generation of \"MPF0001\"");
        ASSERT_NE(reported, std::string::npos) << r.out;
        EXPECT_LT(reported, generation) << r.out;
        std::vector<double> at = c.standing;
        std::vector<int> moved;
        for (const Move& m : ClampMoves(hosttest::ReadText(copy_.Install() / kProgram))) {
            ASSERT_TRUE(m.clamp >= 1 && m.clamp <= 8);
            EXPECT_NEAR(m.fetch, at[static_cast<std::size_t>(m.clamp - 1)], 1e-3) << "clamp " << m.clamp;
            at[static_cast<std::size_t>(m.clamp - 1)] = m.to;
            moved.push_back(m.clamp);
        }
        EXPECT_EQ(moved, c.moved);
        // The report the installation keeps for programs generated without
        // the PLC.
        const std::string kept = hosttest::ReadText(copy_.Install() / "State" / "ClampPositions.txt");
        EXPECT_NE(kept.find("clamp 2 1223.808\n"), std::string::npos) << kept;
        char last[64];
        std::snprintf(last, sizeof last, "clamp 8 %.3f\n", c.standing[7]);
        EXPECT_NE(kept.find(last), std::string::npos) << kept;
        plc_.reset();
    }
}

// A PLC that links but never replies never reports its clamps: the run
// waits a bounded time, then ends with an error that says what it waited for
// and where, and no program is generated.
TEST_F(RunClampReport, APlcThatNeverReportsItsClampsEndsTheRunWithoutAProgram)
{
    ASSERT_TRUE(StartPlc("450,1350,2250,3150,4050,4950,5850,6750", "--fault silent:always"))
        << hosttest::ReadText(copy_.Root() / ("krvplc-" + std::to_string(plcStarts_) + ".txt"));
    const auto start = std::chrono::steady_clock::now();
    const RunOutput r = KrvhostRun(copy_);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(40));
    EXPECT_NE(r.status, 0);
    const std::string where = "127.0.0.1:" + std::to_string(plc_->Port());
    // While it waits, the run says what for.
    EXPECT_NE(r.out.find("run: waiting for the PLC to report its clamp positions (at most 15 s)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("run: the PLC at " + where +
                         " has not reported its clamp positions within 15 s; the program "
                         "is not generated"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("generation of \"MPF0001\""), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(copy_.Install() / kProgram));
}

}  // namespace
