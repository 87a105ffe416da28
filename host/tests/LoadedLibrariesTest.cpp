// The commands of krvhost other than gui load no toolkit, OpenGL, GLU or
// display library: the host's window and the module's dialogs come from
// libraries opened on demand. The dynamic loader's own record
// (LD_DEBUG=files) names every library a run loads, those opened with dlopen
// included. The ODBC driver manager, too, is opened when it is first needed.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/tests/ExampleCopy.h"

namespace {

namespace fs = std::filesystem;

// What only a window needs: Qt, OpenGL and GLU, the X11 and xcb client
// libraries, and cairo, which brings those with it.
bool IsWindowLibrary(const std::string& file)
{
    const std::string name = fs::path(file).filename().string();
    for (const char* prefix : {"libQt", "libGL", "libOpenGL", "libEGL", "libX", "libxcb", "libxkb", "libcairo"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

class LoadedLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!example_.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3 to make the profile database";
    }

    // Runs krvhost with the arguments on the example; the file names of the
    // libraries it loaded, and its exit code in code.
    // From the folder given, when one is.
    std::set<std::string> Run(const std::vector<std::string>& args, int& code, const fs::path& from = {})
    {
        const fs::path logs = example_.Root() / ("ld" + std::to_string(++runs_));
        fs::create_directories(logs);
        std::string cmd = from.empty() ? std::string() : "cd '" + from.string() + "' && ";
        cmd += "LD_DEBUG=files LD_DEBUG_OUTPUT='" + (logs / "ld").string() + "' '" + std::string(KRVHOST_PATH) + "'";
        for (const std::string& a : args)
            cmd += " '" + a + "'";
        cmd += " --install '" + example_.Install().string() + "' --module '" + std::string(KRV_MODULE_PATH) +
               "' >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::set<std::string> loaded;
        for (const auto& item : fs::directory_iterator(logs)) {
            std::ifstream in(item.path());
            std::string word;
            while (in >> word)
                if (word.rfind("file=", 0) == 0)
                    loaded.insert(fs::path(word.substr(5)).filename().string());
        }
        return loaded;
    }

    hosttest::ExampleCopy example_{"loaded_libraries"};
    int runs_ = 0;
};

TEST_F(LoadedLibrariesTest, CommandsWithoutAWindowLoadNoWindowLibrary)
{
    const std::vector<std::vector<std::string>> commands = {
        {"start"}, {"job"}, {"plan"}, {"generate"}, {"profile", "101070", "0"}};
    for (const std::vector<std::string>& args : commands) {
        int code = -1;
        const std::set<std::string> loaded = Run(args, code);
        EXPECT_EQ(code, 0) << args[0];
        // The record is there: the module was loaded.
        EXPECT_TRUE(loaded.count("libkrv.so")) << args[0];
        for (const std::string& file : loaded)
            EXPECT_FALSE(IsWindowLibrary(file)) << args[0] << " loads " << file;
    }
}

TEST_F(LoadedLibrariesTest, TheWindowLoadsItsLibrariesWhenItOpens)
{
    // The same record shows the window's libraries where they belong.
    int code = -1;
    const std::set<std::string> loaded = Run({"gui", "--quit-after", "300"}, code);
    EXPECT_TRUE(loaded.count("libkrvhostgui.so"));
    EXPECT_TRUE(loaded.count("libQt6Widgets.so.6"));
}

TEST_F(LoadedLibrariesTest, TheDatabaseLibraryLoadsWithTheFirstDatabaseRead)
{
    // A start reads no database: the ODBC driver manager stays unloaded. The
    // profile command reads its profile from the database and loads it.
    int code = -1;
    const std::set<std::string> started = Run({"start"}, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(started.count("libkrv.so"));
    EXPECT_FALSE(started.count("libodbc.so.2"));
    EXPECT_FALSE(started.count("libltdl.so.7"));
    const std::set<std::string> profile = Run({"profile", "101070", "0"}, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(profile.count("libodbc.so.2"));
}

TEST_F(LoadedLibrariesTest, LibrariesInTheCurrentFolderAreNeverLoaded)
{
    // A folder holding libraries named as those krvhost needs from the
    // system, which are not them: run from there, krvhost loads its own.
    const fs::path here = example_.Root() / "decoys";
    fs::create_directories(here);
    const fs::path decoy = fs::path(KRV_MODULE_PATH).parent_path().parent_path() / "libkrvbase.so";
    for (const char* name : {"libstdc++.so.6", "libpugixml.so.1", "libc.so.6", "libkrvmachine.so"})
        fs::copy_file(decoy, here / name);
    int code = -1;
    const std::set<std::string> loaded = Run({"start"}, code, here);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(loaded.count("libkrv.so"));
}

TEST(GuiLibraryTest, AKrvhostWithoutItsWindowLibrarySaysSoAndFails)
{
    // krvhost with the base library it needs but without its window library,
    // laid out as in the build tree: it still runs, but gui has no window to
    // open.
    hosttest::ExampleCopy example("no_window_library");
    const fs::path lone = example.Root() / "host" / "krvhost";
    fs::create_directories(lone.parent_path());
    fs::copy_file(KRVHOST_PATH, lone);
    fs::copy_file(fs::path(KRVHOST_PATH).parent_path().parent_path() / "libkrvbase.so",
                  example.Root() / "libkrvbase.so");
    const fs::path err = example.Root() / "err.txt";
    const std::string cmd = "'" + lone.string() + "' gui --install '" + example.Install().string() +
                            "' --quit-after 100 >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    const std::string printed((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(printed.find("krvhost: gui: the window library cannot be loaded: libkrvhostgui.so not found"),
              std::string::npos)
        << printed;
}

}  // namespace
