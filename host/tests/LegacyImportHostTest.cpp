// End to end: the example of an older installation (examples/legacy) is
// imported into an empty folder, and the installation that results starts
// without an error.

#include <filesystem>
#include <random>

#include <unistd.h>

#include <gtest/gtest.h>

#include "host/HostApp.h"
#include "platform/TextFile.h"

namespace {

// Runs a legacy import and the start-up that follows as one flow inside a throwaway folder. Each
// test gets its own root_, with the imported installation in its "new" subfolder, so the example
// in the source tree is only read. Options builds the settings for every HostApp and routes its
// output into printed_, which the tests show on failure or search for a message. One test imports
// and then starts the result with a second HostApp; the other cuts an archive short and expects
// the import to refuse it.
class LegacyImportHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("krv_legacy_host_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(root_);
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failed deletion there instead of throwing out
        // of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    krvhost::HostOptions Options(bool yes)
    {
        krvhost::HostOptions o;
        o.install = root_ / "new";
        o.module = KRV_MODULE_PATH;
        o.strings = std::filesystem::path(KRV_SOURCE_DIR) / "examples/host/strings.txt";
        o.answerYes = yes;
        // The lambda holds this, so the fixture must outlive the HostApp; a HostApp local to the
        // test body is destroyed before TearDown.
        o.out = [this](const std::string& line) { printed_ += line + "\n"; };
        o.err = o.out;
        return o;
    }

    std::filesystem::path root_;
    std::string printed_;
};

}  // namespace

TEST_F(LegacyImportHostTest, ImportedExampleStartsWithoutErrors)
{
    const std::filesystem::path legacy = std::filesystem::path(KRV_SOURCE_DIR) / "examples/legacy";
    {
        // The block ends the importing HostApp before a second one opens the same installation.
        krvhost::HostApp app(Options(true));
        ASSERT_TRUE(app.Import(legacy)) << printed_;
    }
    const std::filesystem::path conf = root_ / "new/Machines/KRV_Default/Configuration";
    for (const char* name : {"SYSTEM_DATA.TXT", "MachineData_2.xml", "ToolStockManager_11"})
        EXPECT_TRUE(std::filesystem::exists(conf / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(root_ / "new/Configuration/MainKonfiguration.txt"));
    // The machine-type archive's values arrived: guide track and stop offset
    // in the machine variables, the barcode reader in the main configuration,
    // the controller's address in the machine data.
    const std::string variables = krv::ReadFileBytes(conf / "SYSTEM_DATA.TXT").value_or("");
    EXPECT_NE(variables.find("Max_Fuehrungsbahn_Z_Position               = 650.00"), std::string::npos) << variables;
    EXPECT_NE(variables.find("OffsetFestanschlagAnfang                   = 12.50"), std::string::npos) << variables;
    const std::string main = krv::ReadFileBytes(root_ / "new/Configuration/MainKonfiguration.txt").value_or("");
    // The line end makes the value exact: 1 does not match 10. The INDEX_ line contains the same
    // name, but its value 2 keeps it from satisfying this search.
    EXPECT_NE(main.find("SERIELL_COM_BARCODE_AKTIV:1\n"), std::string::npos);
    EXPECT_NE(main.find("INDEX_SERIELL_COM_BARCODE_AKTIV:2\n"), std::string::npos);
    const std::string data = krv::ReadFileBytes(conf / "MachineData_2.xml").value_or("");
    EXPECT_NE(data.find("<Data Name=\"IpAdresseCNC_Server\" Value=\"127\" />"), std::string::npos);

    // Drops the import's lines, so a failure below prints only the start-up.
    printed_.clear();
    krvhost::HostApp app(Options(false));
    const krvhost::StartupReport report = app.Start();
    EXPECT_TRUE(report.initDll);
    EXPECT_TRUE(report.directories);
    EXPECT_GT(report.variables, 20);
    EXPECT_TRUE(report.errors.empty()) << printed_;
}

TEST_F(LegacyImportHostTest, DamagedArchiveLeavesTheNewInstallationWithoutItsFiles)
{
    const std::filesystem::path old = root_ / "old";
    std::filesystem::copy(std::filesystem::path(KRV_SOURCE_DIR) / "examples/legacy", old);
    const std::string bytes = krv::ReadFileBytes(old / "Konfiguration_16").value();
    // Keeps the first half of the archive, rounded down: 1001 bytes would become 500.
    ASSERT_TRUE(krv::WriteFileAtomically(old / "Konfiguration_16", bytes.substr(0, bytes.size() / 2)));
    krvhost::HostApp app(Options(true));
    EXPECT_FALSE(app.Import(old));
    EXPECT_FALSE(std::filesystem::exists(root_ / "new/Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT"));
    EXPECT_NE(printed_.find("damaged configuration archive"), std::string::npos) << printed_;
}
