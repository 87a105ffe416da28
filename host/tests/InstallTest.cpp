// An installed krvhost (cmake --install under a prefix) works from any
// folder: it finds the module, its string table and the template of new
// installations relative to itself, not in the build or source tree.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "host/tests/ExampleCopy.h"

namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command)
{
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(InstallTest, AnInstalledKrvhostFindsItsFilesBesideItself)
{
    hosttest::ExampleCopy copy("install");
    const fs::path prefix = copy.Root() / "prefix";
    ASSERT_EQ(Shell("'" + std::string(KRV_CMAKE_COMMAND) + "' --install '" + KRV_BINARY_DIR + "' --prefix '" +
                    prefix.string() + "' >/dev/null"),
              0);
    for (const char* file : {"bin/krvhost", "bin/krvplc", "lib/libkrv.so", "lib/libkrvbase.so", "share/krv/strings.txt",
                             "share/krv/examples/krv/krv-settings.reg"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    EXPECT_FALSE(fs::exists(prefix / "share/krv/examples/krv/Database"));

    // The installed string table, told apart by one text.
    const fs::path strings = prefix / "share/krv/strings.txt";
    std::string table = hosttest::ReadText(strings);
    const std::size_t at = table.find("Loading macro headers ...");
    ASSERT_NE(at, std::string::npos);
    table.replace(at, 25, "Loading installed macro headers ...");
    std::ofstream(strings, std::ios::binary | std::ios::trunc) << table;

    // The installation is not beside the string table of the examples; the
    // command runs from a folder of its own.
    const fs::path install = copy.Root() / "site" / "krv";
    fs::create_directories(install.parent_path());
    fs::rename(copy.Install(), install);
    const fs::path out = copy.Root() / "out.txt";
    EXPECT_EQ(Shell("cd / && '" + (prefix / "bin/krvhost").string() + "' start --install '" + install.string() +
                    "' >'" + out.string() + "' 2>&1"),
              0)
        << hosttest::ReadText(out);
    const std::string printed = hosttest::ReadText(out);
    EXPECT_NE(printed.find("module: " + (prefix / "lib/libkrv.so").string() + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Loading installed macro headers ..."), std::string::npos) << printed;

    // A new installation is laid out from the installed template.
    const fs::path fresh = copy.Root() / "site" / "new";
    EXPECT_EQ(Shell("cd / && '" + (prefix / "bin/krvhost").string() + "' import --from '" +
                    (copy.Root() / "legacy").string() + "' --install '" + fresh.string() + "' >'" + out.string() +
                    "' 2>&1"),
              0)
        << hosttest::ReadText(out);
    EXPECT_TRUE(fs::exists(fresh / "krv-settings.reg"));
}

}  // namespace
