// How a run ends when the PLC does not finish the part as asked: krvhost run
// against krvplc, each with a fault, on a copy of the example installation.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "host/tests/ExampleCopy.h"
#include "host/tests/PlcProcess.h"

namespace {

namespace fs = std::filesystem;

struct Ended {
    int status = -1;
    std::string out;
    std::string err;
};

Ended RunKrvhost(const fs::path& install, const fs::path& scratch)
{
    const fs::path out = scratch / "run.out", err = scratch / "run.err";
    const std::string cmd = "'" + std::string(KRVHOST_PATH) + "' run --install '" + install.string() + "' > '" +
                            out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    Ended e;
    e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    e.out = hosttest::ReadText(out);
    e.err = hosttest::ReadText(err);
    return e;
}

// A PLC that ends the program without its part, once it was seen running or
// at once at every start: the run ends with the PLC's message, what to check
// and how to start again, and its summary; it books nothing and asks the PLC
// for the start once only.
TEST(RunEndsTest, AnAbortOfThePlcEndsTheRunWithAdviceAndSummaryAndOneStart)
{
    for (const char* fault : {"abort-start", "abort"}) {
        SCOPED_TRACE(fault);
        hosttest::ExampleCopy copy("runends");
        if (!copy.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
        krvhost::test::PlcProcess plc(copy.Root() / "krvplc.txt", std::string("--fault ") + fault);
        ASSERT_GT(plc.Port(), 0);
        ASSERT_TRUE(krvhost::test::UsePlcPort(copy.Install() / "krv-settings.reg", plc.Port()));

        const Ended r = RunKrvhost(copy.Install(), copy.Root());
        const std::string plcLog = hosttest::ReadText(copy.Root() / "krvplc.txt");
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("status: The program ended without a finished part."), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("run: the PLC ended the program without a finished part: nothing is booked"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.out.find("run: check the machine's display for the message that stopped the program"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\nrun summary\n  produced               0 part(s) booked\n"), std::string::npos) << r.out;
        EXPECT_NE(plcLog.find("krvplc: program started (1)"), std::string::npos) << plcLog;
        EXPECT_EQ(plcLog.find("krvplc: program started (2)"), std::string::npos) << plcLog;
        EXPECT_NE(hosttest::ReadText(copy.Install() / "Jobs/BGE00001.01.xml").find("Is_Number=\"0\""),
                  std::string::npos);
    }
}

}  // namespace
