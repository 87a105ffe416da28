// The plan command on a copy of the example installation: the job is loaded,
// its parts are laid on the magazine place, and the part on the place is
// planned with its clamps and work groups printed.

#include <filesystem>

#include <gtest/gtest.h>

#include "host/HostApp.h"
#include "host/tests/ExampleCopy.h"

namespace {

namespace fs = std::filesystem;

class HostPlanTest : public ::testing::Test {
protected:
    void SetUp() override { options_ = hosttest::PrintingOptions(copy_.Install(), printed_); }
    bool Plan()
    {
        krvhost::HostApp app(options_);
        const bool planned = app.Plan("Beispielauftrag.job");
        EXPECT_TRUE(app.Stop());
        return planned;
    }
    bool Printed(const std::string& text) const { return printed_.find(text) != std::string::npos; }

    hosttest::ExampleCopy copy_{"plan"};
    krvhost::HostOptions options_;
    std::string printed_;
};

TEST_F(HostPlanTest, PlansTheJobsFirstPartsOnTheMagazinePlaces)
{
    if (!copy_.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    // The parts without their macro calls: planned with no machining.
    ASSERT_EQ(copy_.RemoveMacroCalls(), 12);
    EXPECT_TRUE(Plan()) << printed_;
    // The machine has two places: the first two parts take them, each at its
    // place's stop, the others wait.
    EXPECT_TRUE(Printed("  part BGE00001.01: on magazine place 1 at X 35.0\n")) << printed_;
    EXPECT_TRUE(Printed("  part BGE00001.02: on magazine place 2 at X 3600.0\n")) << printed_;
    EXPECT_TRUE(Printed("  part BGE00001.03: not put on a place: no free magazine place takes it")) << printed_;
    EXPECT_TRUE(Printed("place 1: part BGE00001.01 planned")) << printed_;
    EXPECT_TRUE(Printed("place 2: part BGE00001.02 planned")) << printed_;
    EXPECT_FALSE(Printed("BG900000")) << printed_;
}

TEST_F(HostPlanTest, PlansTheJobsPartWithItsOwnMachineEntries)
{
    if (!copy_.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    EXPECT_TRUE(Plan()) << printed_;
    EXPECT_TRUE(Printed("  part BGE00001.01: on magazine place 1 at X ")) << printed_;
    EXPECT_TRUE(Printed("place 1: part BGE00001.01 planned")) << printed_;
    EXPECT_TRUE(Printed("  work group 1: clamps 1:")) << printed_;
    // The second place's part stands on the clamps of its half of the bed.
    EXPECT_TRUE(Printed("place 2: part BGE00001.02 planned")) << printed_;
    EXPECT_TRUE(Printed("  work group 1: clamps 5:")) << printed_;
    // The entries are the part's own, named after its bar, section and calls.
    EXPECT_TRUE(Printed("    entries Stab_S00001.1.BGE00001.1.")) << printed_;
}

TEST_F(HostPlanTest, WithoutAPartOnAPlaceThereIsNothingToPlan)
{
    if (!copy_.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    // A job without bars lays nothing on the places.
    for (const auto& bar : fs::directory_iterator(copy_.Install() / "Bars"))
        fs::remove(bar.path());
    EXPECT_FALSE(Plan()) << printed_;
    EXPECT_TRUE(Printed("no magazine place holds a part")) << printed_;
    EXPECT_FALSE(Printed("place 1: part")) << printed_;
}

}  // namespace
