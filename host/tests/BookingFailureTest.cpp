// A booking that cannot be written, on real processes: the run exits 1, names
// each part the machine finished that is not booked with the file and the
// system's reason, keeps them in the installation, and the next job names
// them until the record is deleted. The failure comes from a test double of
// the write call (always) and from a real file system that fills up during
// the run (where the test may mount one).

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/tests/ExampleCopy.h"
#include "host/tests/KrvhostProcess.h"
#include "host/tests/PlcProcess.h"

namespace {

namespace fs = std::filesystem;

using hosttest::IsNumber;

// krvhost with writes of the files whose path contains `failing` failing with `error`.
std::vector<std::string> FailingWrites(const std::string& failing, int error)
{
    return {"LD_PRELOAD=" + std::string(KRV_FAILING_WRITES_PATH), "KRV_TEST_FAIL_WRITES=" + failing,
            "KRV_TEST_WRITE_ERRNO=" + std::to_string(error),
            // The sanitizer runtime of a sanitized build need not come first.
            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
}

// The job of an installation whose record names unbooked parts fails and
// names them; once the record is deleted it goes through.
void ExpectNextJobNames(const hosttest::ExampleCopy& copy, const std::string& parts)
{
    const fs::path record = copy.Install() / "State" / "UnbookedParts.txt";
    ASSERT_TRUE(fs::exists(record));
    hosttest::KrvhostProcess job({"job", "--install", copy.Install().string()});
    EXPECT_EQ(job.Finish(std::chrono::seconds(120)), 1) << job.out << job.err;
    EXPECT_NE(job.err.find("krvhost: finished by the machine but not booked: " + parts + " (since "), std::string::npos)
        << job.err;
    EXPECT_NE(job.err.find("then delete " + record.string()), std::string::npos) << job.err;
    fs::remove(record);
    hosttest::KrvhostProcess again({"job", "--install", copy.Install().string()});
    EXPECT_EQ(again.Finish(std::chrono::seconds(120)), 0) << again.out << again.err;
    EXPECT_EQ(again.err.find("not booked"), std::string::npos) << again.err;
}

TEST(BookingFailureTest, APartFileThatCannotBeWrittenLeavesItsPartUnbookedAndSaysWhy)
{
    struct Case {
        const char* failing;  // the file whose writes fail
        int error;
        const char* unbooked;
        const char* booked;
    };
    const Case cases[] = {
        {"BGE00001.01.xml", ENOSPC, "BGE00001.01", "BGE00001.02"},
        {"BGE00001.02.xml", EACCES, "BGE00001.02", "BGE00001.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        hosttest::ExampleCopy copy("bookfail");
        if (!copy.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
        krvhost::test::PlcProcess plc(copy.Root() / "krvplc.txt");
        ASSERT_GT(plc.Port(), 0);
        ASSERT_TRUE(krvhost::test::UsePlcPort(copy.Install() / "krv-settings.reg", plc.Port()));

        hosttest::KrvhostProcess run({"run", "--install", copy.Install().string()}, FailingWrites(c.failing, c.error));
        EXPECT_EQ(run.Finish(std::chrono::seconds(180)), 1) << run.out << run.err;
        const std::string cause = "cannot write " + (copy.Install() / "Jobs" / c.failing).string() + ": " +
                                  std::string(std::strerror(c.error));
        EXPECT_NE(run.err.find("run: booking failed: finished by the machine but not booked: " +
                               std::string(c.unbooked) + " (" + cause + ")"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("kept in " + (copy.Install() / "State" / "UnbookedParts.txt").string()),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.out.find("run: booking: 1 part(s) booked"), std::string::npos) << run.out;
        EXPECT_EQ(IsNumber(copy.Install() / "Jobs" / (std::string(c.unbooked) + ".xml")), 0);
        EXPECT_EQ(IsNumber(copy.Install() / "Jobs" / (std::string(c.booked) + ".xml")), 1);
        const std::string record = hosttest::ReadText(copy.Install() / "State" / "UnbookedParts.txt");
        EXPECT_NE(record.find(std::string(c.unbooked) + "\t"), std::string::npos) << record;
        EXPECT_EQ(record.find(std::string(c.booked) + "\t"), std::string::npos) << record;
        ExpectNextJobNames(copy, c.unbooked);
    }
}

TEST(BookingFailureTest, AMainProgramThatCannotBeWrittenNamesItsFileAndTheReason)
{
    hosttest::ExampleCopy copy("mpffail");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    hosttest::KrvhostProcess generate({"generate", "--install", copy.Install().string()},
                                      FailingWrites("MPF0001", ENOSPC));
    EXPECT_EQ(generate.Finish(std::chrono::seconds(120)), 1) << generate.out << generate.err;
    const fs::path program = copy.Install() / "Machines" / "KRV_Default" / "NCFiles" / "MPF0001";
    EXPECT_NE(generate.err.find(program.string() + ": not written: No space left on device"), std::string::npos)
        << generate.err;
    EXPECT_EQ(generate.err.find("base-element script"), std::string::npos) << generate.err;
    EXPECT_FALSE(fs::exists(program));
}

// A produced-bar log that cannot be written keeps the entries of earlier runs:
// the run's summary must not name their parts as the ones it booked.
TEST(BookingFailureTest, AProducedBarLogThatCannotBeWrittenNamesNoEarlierPartsAsBooked)
{
    hosttest::ExampleCopy copy("logfail");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    krvhost::test::PlcProcess plc(copy.Root() / "krvplc.txt");
    ASSERT_GT(plc.Port(), 0);
    ASSERT_TRUE(krvhost::test::UsePlcPort(copy.Install() / "krv-settings.reg", plc.Port()));
    // Today's log, with two parts an earlier run produced.
    char day[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(day, sizeof day, "Produced_%y_%m_%d.prd", &local);
    const fs::path log = copy.Install() / "Output" / day;
    fs::create_directories(log.parent_path());
    std::string entries;
    for (const char* part : {"BGE00007.01", "BGE00007.02"})
        entries += std::string("<ProducedBar Job=\"Frueher\" ElementName=\"") + part +
                   "\" Laenge=\"900.0\" ArtikelNr=\"201078\" Objekt=\"Frueher\" Color=\"\" BG_Count=\"0\" "
                   "TimeOfStartSignal=\"\" TimeOfEndSignal=\"01.01.2026  08:00:00\" ElementCount=\"0\" "
                   "ManualReadyMessage=\"false\"><m_ProducedBarList /></ProducedBar>";
    const std::string earlier = "<?xml version=\"1.0\"?>\n<CProduced_Data ProducedProfile_Count=\"0\" "
                                "ProducedBar_Count=\"2\"><m_ProducedBarList>" +
                                entries + "</m_ProducedBarList><m_ProducedProfileList /></CProduced_Data>\n";
    std::ofstream(log, std::ios::binary) << earlier;

    hosttest::KrvhostProcess run({"run", "--install", copy.Install().string()}, FailingWrites("Produced_", ENOSPC));
    EXPECT_EQ(run.Finish(std::chrono::seconds(180)), 1) << run.out << run.err;
    EXPECT_NE(run.out.find("run: booking: 2 part(s) booked"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("BGE00007"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  produced               2 part(s) booked\n"), std::string::npos) << run.out;
    const std::string note = " (2 of the 2 booked part(s) not in it: it could not be written)";
    EXPECT_NE(run.out.find("run: produced-bar log: " + log.string() + note + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  produced-bar log       " + log.string() + note + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(hosttest::ReadText(log), earlier);
}

// A small file system mounted over the job folder, which fills up while the
// machine works on the parts.
class MountedJobFolder {
public:
    explicit MountedJobFolder(const fs::path& jobs) : jobs_(jobs)
    {
        if (::geteuid() != 0)
            return;
        const fs::path keep = jobs.parent_path() / "Jobs.kept";
        fs::rename(jobs, keep);
        fs::create_directory(jobs);
        if (::mount("tmpfs", jobs.c_str(), "tmpfs", 0, "size=1m") != 0) {
            fs::remove(jobs);
            fs::rename(keep, jobs);
            return;
        }
        mounted_ = true;
        for (const auto& item : fs::directory_iterator(keep))
            fs::copy_file(item.path(), jobs / item.path().filename());
    }
    ~MountedJobFolder()
    {
        if (mounted_)
            ::umount2(jobs_.c_str(), MNT_DETACH);
    }
    MountedJobFolder(const MountedJobFolder&) = delete;
    MountedJobFolder& operator=(const MountedJobFolder&) = delete;

    bool Mounted() const { return mounted_; }
    // Writes a filler file until nothing more fits.
    void Fill() const
    {
        std::FILE* f = std::fopen((jobs_ / "filler").c_str(), "wb");
        if (f == nullptr)
            return;
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    void Free() const { fs::remove(jobs_ / "filler"); }

private:
    fs::path jobs_;
    bool mounted_ = false;
};

TEST(BookingFailureTest, AJobFolderThatFillsUpDuringTheRunLeavesThePartsUnbooked)
{
    hosttest::ExampleCopy copy("diskfull");
    if (!copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const MountedJobFolder jobs(copy.Install() / "Jobs");
    if (!jobs.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root and tmpfs)";
    // The parts take three seconds: the disk fills while the PLC machines them.
    krvhost::test::PlcProcess plc(copy.Root() / "krvplc.txt", "--part-ms 3000");
    ASSERT_GT(plc.Port(), 0);
    ASSERT_TRUE(krvhost::test::UsePlcPort(copy.Install() / "krv-settings.reg", plc.Port()));

    hosttest::KrvhostProcess run({"run", "--install", copy.Install().string()});
    ASSERT_TRUE(run.WaitFor("run: start handshake: running\n", std::chrono::seconds(90))) << run.out << run.err;
    jobs.Fill();
    EXPECT_EQ(run.Finish(std::chrono::seconds(120)), 1) << run.out << run.err;
    const std::string folder = (copy.Install() / "Jobs").string();
    EXPECT_NE(run.err.find("run: booking failed: finished by the machine but not booked: BGE00001.01, BGE00001.02 "
                           "(cannot write " +
                           folder + "/BGE00001.01.xml: No space left on device; cannot write " + folder +
                           "/BGE00001.02.xml: No space left on device)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("run: booking: 0 part(s) booked"), std::string::npos) << run.out;
    EXPECT_EQ(IsNumber(copy.Install() / "Jobs" / "BGE00001.01.xml"), 0);
    EXPECT_EQ(IsNumber(copy.Install() / "Jobs" / "BGE00001.02.xml"), 0);
    jobs.Free();
    ExpectNextJobNames(copy, "BGE00001.01, BGE00001.02");
}

}  // namespace
