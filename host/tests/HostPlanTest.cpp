// The plan command on a copy of the example installation: the example part
// on the magazine place is planned and its clamps and work groups printed.

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "host/HostApp.h"

namespace {

namespace fs = std::filesystem;

TEST(HostPlanTest, PlansTheExamplePartOnTheMagazinePlace)
{
    std::random_device rd;
    const fs::path root =
        fs::temp_directory_path() / ("krv_plan_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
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
        EXPECT_TRUE(app.Plan()) << printed;
        EXPECT_TRUE(app.Stop());
    }
    EXPECT_NE(printed.find("place 1: part BG900000.01 planned"), std::string::npos) << printed;
    EXPECT_NE(printed.find("  work group 1: clamps 1:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("    entries M01("), std::string::npos) << printed;
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
