// The start-up command on a copy of the example installation: the machine
// comes up and is torn down again without an error.

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "host/HostApp.h"

namespace {

namespace fs = std::filesystem;

TEST(HostStartupTest, BringsTheExampleMachineUpAndDownAgain)
{
    std::random_device rd;
    const fs::path root =
        fs::temp_directory_path() / ("krv_startup_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    fs::create_directories(root);
    fs::copy(fs::path(KRV_SOURCE_DIR) / "examples", root, fs::copy_options::recursive);

    std::string printed;
    krvhost::HostOptions options;
    options.install = root / "krv";
    options.module = KRV_MODULE_PATH;
    options.out = [&printed](const std::string& line) { printed += line + "\n"; };
    options.err = options.out;
    {
        krvhost::HostApp app(options);
        const krvhost::StartupReport report = app.Start();
        ASSERT_TRUE(report.machineSetUp) << printed;
        EXPECT_TRUE(report.errors.empty()) << printed;
        EXPECT_EQ(report.machiningUnits, 1);
        EXPECT_EQ(report.clampPositions.size(), 8u);
        EXPECT_GE(report.magazinePlaces, 1);
        EXPECT_GT(report.toolsInStock, 0);
        // The spindle contour and one contour per clamp.
        EXPECT_EQ(report.contoursBuilt, 9) << printed;
        EXPECT_TRUE(report.plcData);
        EXPECT_TRUE(report.workerThreadRunning);
        EXPECT_TRUE(app.Stop());
    }
    EXPECT_NE(printed.find("machine shut down"), std::string::npos) << printed;
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
