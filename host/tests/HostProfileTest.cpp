// The profile command on a copy of the example installation, with the
// example profile database made by its script: the profile data of an
// article through the manager's lookup (list, cache, the module's database)
// and from its profile file.

#include <cstdlib>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "host/HostApp.h"
#include "host/tests/ExampleCopyFixture.h"
#include "platform/TextFile.h"

namespace {

namespace fs = std::filesystem;

class HostProfileTest : public hosttest::ExampleCopyTest {
protected:
    HostProfileTest() : ExampleCopyTest("hostprofile") {}
    void SetUp() override
    {
        ExampleCopyTest::SetUp();
        // A database the source tree may hold from an example run is not used.
        std::error_code ec;
        fs::remove_all(root_ / "krv" / "Database", ec);
    }
};

TEST_F(HostProfileTest, PrintsAnArticleFromTheDatabaseAndItsProfileFile)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    krvhost::HostApp app(options_);
    const krvhost::ProfileReport report = app.Profile("101070", 0);
    EXPECT_EQ(report.name, "101070.00");
    EXPECT_TRUE(report.databaseOpen) << printed_;
    EXPECT_TRUE(report.fromDatabase) << printed_;
    EXPECT_TRUE(report.cached);
    EXPECT_TRUE(report.fromFile) << printed_;
    EXPECT_TRUE(report.errors.empty()) << printed_;
    // Both columns agree on the values that both sources hold; the series
    // comes only from the database.
    EXPECT_TRUE(Printed("  description                Blendrahmen 70 mm      Blendrahmen 70 mm\n")) << printed_;
    EXPECT_TRUE(Printed("  collision Y                0.00 .. 70.00 mm       0.00 .. 70.00 mm\n")) << printed_;
    EXPECT_TRUE(Printed("  contours                   1 outer, 4 inner       1 outer, 4 inner\n")) << printed_;
    EXPECT_TRUE(Printed("  series                     70                     -\n")) << printed_;
    EXPECT_FALSE(Printed("\n* ")) << printed_;
    EXPECT_FALSE(Printed("(* marks")) << printed_;
    // The outer contour runs clockwise, the chambers counter-clockwise.
    EXPECT_TRUE(Printed("    outer 1: (0.00 0.00) (0.00 61.00) (0.88 63.12)")) << printed_;
    EXPECT_TRUE(Printed("    inner 2: (4.00 4.00) (30.00 4.00) (30.00 16.00)")) << printed_;

    // A fix position that only the database holds, with the text of the
    // database in the terminal's encoding.
    const krvhost::ProfileReport sash = app.Profile("201078", 2);
    EXPECT_TRUE(sash.fromDatabase) << printed_;
    EXPECT_FALSE(sash.fromFile);
    EXPECT_TRUE(Printed("  description                Fl\xC3\xBCgel 78 mm")) << printed_;
    EXPECT_TRUE(Printed("  DXF rotation, mirror       180 deg, no")) << printed_;
    EXPECT_TRUE(app.Stop());
}

TEST_F(HostProfileTest, ValuesThatDifferAreMarkedAndTheMarkExplained)
{
    if (!MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    const fs::path file = root_ / "krv" / "Profiles" / "101070.00";
    std::string text = krv::ReadFileBytes(file).value();
    const std::string from = "max. Spannbockabstand    :    2500.0 mm";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "max. Spannbockabstand    :    2400.0 mm");
    ASSERT_TRUE(krv::WriteFileAtomically(file, text));
    krvhost::HostApp app(options_);
    ASSERT_TRUE(app.Profile("101070", 0).fromFile) << printed_;
    EXPECT_TRUE(Printed("* max. clamp distance        2500.00 mm             2400.00 mm\n")) << printed_;
    EXPECT_TRUE(Printed("  (* marks a value in which the database and the profile file differ)\n")) << printed_;
}

TEST_F(HostProfileTest, WithoutDatabaseTheProfileFileStillAnswers)
{
    krvhost::HostApp app(options_);
    const krvhost::ProfileReport report = app.Profile("201078", 0);
    EXPECT_FALSE(report.databaseOpen);
    EXPECT_FALSE(report.fromDatabase);
    EXPECT_TRUE(report.fromFile) << printed_;
    // The failed open, once, and before it the missing file by name.
    ASSERT_EQ(report.errors.size(), 2u) << printed_;
    for (const std::string& error : report.errors)
        EXPECT_NE(error.find("profiles.db"), std::string::npos) << error;
    EXPECT_TRUE(Printed("profiles.db does not exist: make the example's with")) << printed_;
    EXPECT_TRUE(Printed("  database: the profile database is not open")) << printed_;

    // Names that are no article number and fix position are refused.
    EXPECT_TRUE(app.Profile("../101070", 0).name.empty());
    EXPECT_TRUE(app.Profile("101070", 100).name.empty());
    // An article that nothing knows.
    const krvhost::ProfileReport none = app.Profile("999999", 0);
    EXPECT_FALSE(none.fromDatabase);
    EXPECT_FALSE(none.fromFile);
}

}  // namespace
