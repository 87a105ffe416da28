/*
 * Drives krv::Settings, a store of string and dword values addressed by key and name, through its
 * text form and through real files in a temporary folder. A typical test loads a path, sets
 * values, saves, and then loads the same path into a second object, so that what it checks must
 * have come from the file. Load also decides where a later Save without a path writes, which is
 * why Load comes first even when the file does not exist yet. The remaining cases cover damaged
 * lines, paths that cannot be read as files, the environment variable and use from several
 * threads.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/TextFile.h"
#include "platform/tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Ends in a backslash on purpose: look-ups below spell the same key without it and must still
// match.
constexpr const char* kDirKey = "SOFTWARE\\Halvexo\\Trevan\\Directory\\";

class SettingsTest : public krvtest::TempFolderTest {
protected:
    SettingsTest() : TempFolderTest("krv_settings_") {}
};

TEST_F(SettingsTest, SavedValuesLoadBackWithKeyAndNameRules)
{
    const fs::path file = dir_ / "krv.settings";
    {
        krv::Settings s;
        // Loading the absent path succeeds and still records it, so the plain Save() below knows
        // where to create the file.
        ASSERT_TRUE(s.Load(file));  // missing file: no values yet
        EXPECT_FALSE(s.GetString(kDirKey, "CAM_CONFIGURATION").has_value());
        // Backslashes, quotes and a single byte above 0x7F must all survive being written to text
        // and parsed again.
        ASSERT_TRUE(s.SetString(kDirKey, "CAM_CONFIGURATION", "C:\\Data\\ \"quoted\" L\xE4nge"));
        ASSERT_TRUE(s.SetDword("Software\\Quendra\\KRV", "Timeout", 1000));
        ASSERT_TRUE(s.SetDword("Software\\Quendra\\KRV", "Max", 0xFFFFFFFFu));
        ASSERT_TRUE(s.SetExpandString("Software\\Quendra\\KRV", "Home", "%HOME%\\cam"));
        // An empty name is the key's default value, which the text form writes as @.
        ASSERT_TRUE(s.SetString("Software\\Quendra\\KRV", "", "default"));
        ASSERT_TRUE(s.SetString("Software\\Quendra\\KRV", "Multi", "a\nb\tc"));
        ASSERT_TRUE(s.Save());
    }
    // A second object holds nothing from the first, so each value found here was read from the
    // file.
    krv::Settings s;
    std::string error;
    ASSERT_TRUE(s.Load(file, &error)) << error;
    // Hive prefix, case, separators and trailing backslashes do not matter.
    EXPECT_EQ(s.GetString("HKEY_LOCAL_MACHINE\\software\\halvexo\\TREVAN\\Directory", "cam_configuration"),
              "C:\\Data\\ \"quoted\" L\xE4nge");
    EXPECT_EQ(s.GetString("/SOFTWARE/Halvexo/Trevan/Directory/", "CAM_CONFIGURATION"),
              "C:\\Data\\ \"quoted\" L\xE4nge");
    EXPECT_EQ(s.GetDword("software\\quendra\\krv", "TIMEOUT"), 1000u);
    EXPECT_EQ(s.GetDword("Software\\Quendra\\KRV", "Max"), 0xFFFFFFFFu);
    EXPECT_EQ(s.GetString("Software\\Quendra\\KRV", "Home"), "%HOME%\\cam");  // never expanded
    EXPECT_EQ(s.GetType("Software\\Quendra\\KRV", "Home"), krv::Settings::ValueType::ExpandString);
    EXPECT_EQ(s.GetString("Software\\Quendra\\KRV", ""), "default");
    EXPECT_EQ(s.GetString("Software\\Quendra\\KRV", "Multi"), "a\nb\tc");
    // Types do not mix; other keys and names find nothing.
    EXPECT_FALSE(s.GetString("Software\\Quendra\\KRV", "Timeout").has_value());
    EXPECT_FALSE(s.GetDword(kDirKey, "CAM_CONFIGURATION").has_value());
    EXPECT_FALSE(s.GetString("Software\\Quendra", "Timeout").has_value());
    EXPECT_FALSE(s.GetString("", "Timeout").has_value());
    // Two backslashes leave no key once the separators are stripped, so the set is refused.
    EXPECT_FALSE(s.SetString("\\\\", "x", "y"));

    // Saving again changes nothing in the file.
    const auto first = krv::ReadFileBytes(file);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(krv::ReadFileBytes(file), first);
}

TEST_F(SettingsTest, ReadsHandWrittenFile)
{
    // Mixes CRLF and LF line ends, indentation, blanks around the equals sign and after the value,
    // and keys with and without the hive prefix.
    const std::string text = "Windows Registry Editor Version 5.00\r\n"
                             "; directories\r\n"
                             "\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvexo\\Trevan\\Directory]\r\n"
                             "\"CAM_CONFIGURATION\"=\"C:\\\\Data\\\\\"\r\n"
                             "  \"CAM_JOBS\" = \"/srv/jobs\"   \r\n"
                             "@=\"root\"\r\n"
                             "[Software\\Quendra\\KRV]\n"
                             "\"Steps\"=dword:000003E8\n"
                             "# done\n";
    krv::Settings s;
    std::string error;
    ASSERT_TRUE(s.FromText(text, &error)) << error;
    EXPECT_EQ(s.GetString(kDirKey, "CAM_CONFIGURATION"), "C:\\Data\\");
    EXPECT_EQ(s.GetString(kDirKey, "CAM_JOBS"), "/srv/jobs");
    EXPECT_EQ(s.GetString(kDirKey, ""), "root");
    // The digits after dword: are hexadecimal: 3E8 is 3*256 + 14*16 + 8 = 1000.
    EXPECT_EQ(s.GetDword("Software\\Quendra\\KRV", "Steps"), 1000u);
    // Comments survive a rewrite.
    const std::string out = s.ToText();
    EXPECT_NE(out.find("; directories"), std::string::npos);
    EXPECT_NE(out.find("# done"), std::string::npos);
}

TEST_F(SettingsTest, UnreadableLinesAreReportedAndKept)
{
    const fs::path file = dir_ / "bad.settings";
    const std::string text = "\"early\"=\"outside\"\n"
                             "[Software\\Quendra\\KRV]\n"
                             "\"Good\"=\"yes\"\n"
                             "garbage line\n"
                             "\"Big\"=dword:123456789\n"
                             "\"Open\"=\"unterminated\n"
                             "\"After\"=dword:7\n";
    ASSERT_TRUE(krv::WriteFileAtomically(file, text));
    krv::Settings s;
    std::string error;
    // False here means that some lines were not understood; the good ones are loaded all the same,
    // and the path stays usable for Save below.
    EXPECT_FALSE(s.Load(file, &error));
    for (const char* where : {"line 1", "line 4", "line 5", "line 6"})
        EXPECT_NE(error.find(where), std::string::npos) << where << " in " << error;
    EXPECT_EQ(error.find("line 3"), std::string::npos) << error;
    EXPECT_EQ(s.GetString("Software\\Quendra\\KRV", "Good"), "yes");
    // Parsing goes on after a bad line and stays in the same key, so the value after the three bad
    // ones is found.
    EXPECT_EQ(s.GetDword("Software\\Quendra\\KRV", "After"), 7u);
    EXPECT_FALSE(s.GetDword("Software\\Quendra\\KRV", "Big").has_value());

    ASSERT_TRUE(s.SetString("Software\\Quendra\\KRV", "Good", "changed"));
    ASSERT_TRUE(s.Save());
    const std::string saved = krv::ReadFileBytes(file).value_or("");
    for (const char* kept :
         {"\"early\"=\"outside\"", "garbage line", "\"Big\"=dword:123456789", "\"Open\"=\"unterminated"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;
    EXPECT_NE(saved.find("\"Good\"=\"changed\""), std::string::npos);
}

TEST_F(SettingsTest, UnreadableFileIsNeverOverwritten)
{
    fs::create_directory(dir_ / "adir");
    krv::Settings s;
    std::string error;
    EXPECT_FALSE(s.Load(dir_ / "adir", &error));
    EXPECT_FALSE(error.empty());
    // The value is kept in memory although the load failed; only Save is refused, as there is no
    // path to write to. SaveAs below then supplies one.
    s.SetString("Software\\Quendra\\KRV", "x", "y");
    EXPECT_FALSE(s.Save(&error));
    EXPECT_TRUE(fs::is_directory(dir_ / "adir"));
    // A failed save leaves the old file as it was.
    const fs::path file = dir_ / "ok.settings";
    ASSERT_TRUE(s.SaveAs(file));
    const auto before = krv::ReadFileBytes(file);
    EXPECT_FALSE(s.SaveAs(dir_ / "adir", &error));
    // The failed SaveAs must not move the path to the folder, or the next Save would go to the
    // wrong place.
    EXPECT_EQ(s.GetPath(), file);
    EXPECT_EQ(krv::ReadFileBytes(file), before);
}

// Only a settings file that is not there gives the defaults (and is where a
// save goes); one that is there but is no readable file is an error.
TEST_F(SettingsTest, MissingFileGivesDefaultsAndAnyOtherEntryIsAnError)
{
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    fs::create_symlink(dir_ / "loop", dir_ / "loop");
    // Committing without writing anything creates an empty file. It serves as a parent that is no
    // folder, so the entry "below" it counts as missing.
    ASSERT_TRUE(krv::AtomicFileWriter(dir_ / "file").Commit());
    const struct {
        fs::path path;
        // Also tells what else to expect: a successful load records the path and leaves the error
        // empty, a failed one does the reverse.
        bool loads;
    } cases[] = {
        {dir_ / "missing", true}, {dir_ / "dangling", true}, {dir_ / "file" / "below", true},
        {dir_ / "folder", false}, {dir_ / "fifo", false},    {dir_ / "loop", false},
    };
    for (const auto& c : cases) {
        krv::Settings s;
        std::string error;
        EXPECT_EQ(s.Load(c.path, &error), c.loads) << c.path;
        EXPECT_EQ(s.GetPath(), c.loads ? c.path : fs::path()) << c.path;
        EXPECT_EQ(error.empty(), c.loads) << c.path << ": " << error;
    }
}

TEST_F(SettingsTest, EnvironmentAndInstance)
{
    const fs::path file = dir_ / "env.settings";
    // Fewer than eight digits and lower case are accepted: 2a is 2*16 + 10 = 42.
    ASSERT_TRUE(krv::WriteFileAtomically(file, "[Software\\Quendra\\KRV]\n\"FromEnv\"=dword:2a\n"));
    ::setenv("KRV_SETTINGS", file.c_str(), 1);
    krv::Settings s;
    EXPECT_TRUE(s.LoadFromEnvironment());
    EXPECT_EQ(s.GetDword("Software\\Quendra\\KRV", "FromEnv"), 42u);
    EXPECT_EQ(s.GetPath(), file);
    ::unsetenv("KRV_SETTINGS");
    std::string error;
    // The variable is looked up at each call, so the same object now fails, and the error names
    // the variable.
    EXPECT_FALSE(s.LoadFromEnvironment(&error));
    EXPECT_NE(error.find("KRV_SETTINGS"), std::string::npos);
    EXPECT_EQ(&krv::Settings::Instance(), &krv::Settings::Instance());
}

TEST_F(SettingsTest, ConcurrentSetAndGet)
{
    krv::Settings s;
    ASSERT_TRUE(s.Load(dir_ / "threads.settings"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&s, t] {
            // Eight threads share three keys (threads 0, 3 and 6 use T0), so they change the same
            // key at once, while the thread number in the name keeps their values apart.
            const std::string key = "Software\\Quendra\\KRV\\T" + std::to_string(t % 3);
            for (int i = 0; i < 100; ++i) {
                const std::string name = "v" + std::to_string(t) + "_" + std::to_string(i);
                s.SetDword(key, name, static_cast<uint32_t>(i));
                s.GetDword(key, name);
                // Saves at i = 0, 25, 50 and 75, so files are written while other threads are
                // still setting values.
                if (i % 25 == 0)
                    s.Save();
            }
        });
    for (auto& th : threads)
        th.join();
    // Needed after the joins: a thread's own last save comes at i = 75, before its values 76 to 99
    // are set.
    ASSERT_TRUE(s.Save());
    krv::Settings back;
    ASSERT_TRUE(back.Load(dir_ / "threads.settings"));
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(back.GetDword("Software\\Quendra\\KRV\\T" + std::to_string(t % 3),
                                    "v" + std::to_string(t) + "_" + std::to_string(i)),
                      static_cast<uint32_t>(i));
}

}  // namespace
