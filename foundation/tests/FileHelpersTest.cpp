/*
 * Runs the file functions against real files in a new temporary directory for each test, so the
 * answers come from the actual file system. The fixture makes that directory and installs a host
 * link whose manager window records messages. Tests then call the helpers and read the disk back,
 * to see what changed and just as often what had to stay. A failed removal or rename is judged by
 * the record it returns, while the read-only notice of the old-file cleanup is read from the
 * recording window.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/FileHelpers.h"
#include "foundation/HostLink.h"
#include "platform/HostWindow.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the host: the manager window records what it is sent, and there is no main window
// to fall back on. The one text it knows is 34544, whose %s takes a file name; other numbers give
// an empty text.
class RecordingLink : public krv::HostLink {
public:
    krv::IHostWindow* ManagerWindow() override { return &window; }
    krv::IHostWindow* MainWindow() override { return nullptr; }
    std::string LoadText(unsigned id) override { return id == 34544 ? "File %s is read-only." : ""; }
    krv::RecordingHostWindow window;
};

class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number makes it unlikely that two test runs, or a directory left by an
        // aborted run, meet in one place.
        std::random_device rd;
        dir = fs::temp_directory_path() / ("krv_filehelpers_" + std::to_string(rd()));
        fs::create_directories(dir);
        krv::SetHostLink(&link);
    }
    void TearDown() override
    {
        // The link is a member of the fixture, so its registered pointer must go before the
        // fixture is destroyed.
        krv::SetHostLink(nullptr);
        std::error_code ec;
        // Deleting entries needs write access to the directory holding them. Both calls report
        // failure through ec, so a cleanup that fails does not throw out of the teardown.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    void Write(const fs::path& p, const std::string& text = "x")
    {
        // An output stream does not create missing directories, so the parents come first. The
        // stream is a temporary and closes at the end of its statement, so the text is on disk
        // before the test goes on.
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string Read(const fs::path& p)
    {
        // A missing file reads as an empty string, so comparing with non-empty text also proves
        // that the file exists.
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string D() const { return dir.string(); }

    fs::path dir;
    RecordingLink link;
};

TEST_F(FileHelpersTest, ChangeFileExtension)
{
    // Only what follows the last dot is replaced, and a name without a dot gets one. A leading dot
    // counts too, so ".hidden" keeps nothing but its new extension.
    EXPECT_EQ(ChangeFileExtension("TOOLS.TXT", "BAK"), "TOOLS.BAK");
    EXPECT_EQ(ChangeFileExtension("TOOLS", "BAK"), "TOOLS.BAK");
    EXPECT_EQ(ChangeFileExtension("A.B.C", "D"), "A.B.D");
    EXPECT_EQ(ChangeFileExtension(".hidden", "x"), ".x");
}

TEST_F(FileHelpersTest, LatestVersionFile)
{
    // Versions compare as numbers: 11 beats 3, though it sorts before it as text. "Data_7.bak" and
    // the directory "Data_9" would both fit under the limit of 10 but must not count, which leaves
    // 3.
    for (const char* n : {"Data_3", "Data_11", "Data_7.bak", "Data_X", "Other_15"})
        Write(dir / n);
    fs::create_directories(dir / "Data_9");
    std::string path;
    EXPECT_EQ(GetLatestVersionFile(path, D() + "/Data_*", 10), 3);
    EXPECT_EQ(path, (dir / "Data_3").string());
    EXPECT_EQ(GetLatestVersionFile(path, D() + "\\Data_*", 20), 11);
    EXPECT_EQ(path, (dir / "Data_11").string());
    EXPECT_EQ(GetLatestVersionFile(path, D() + "/Data_*", 2), 0);  // Data_X counts as 0
    // A limit of -1 shuts out even version 0. The path still holds a name from the call before, so
    // this also shows that a search without a hit clears it.
    EXPECT_EQ(GetLatestVersionFile(path, D() + "/Data_*", -1), -1);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(GetLatestVersionFile(path, D() + "/missing/Data_*", 10), -1);
}

TEST_F(FileHelpersTest, ExistsRemoveAndRename)
{
    Write(dir / "system_data.txt", "v");
    // Names match whatever their case, also on a file system that tells cases apart. A third
    // argument replaces the extension before the search: "system_data.bak" with "txt" looks for
    // "system_data.txt".
    EXPECT_TRUE(FileExists(D(), "SYSTEM_DATA.TXT", ""));
    EXPECT_TRUE(FileExists(D(), "system_data.bak", "txt"));
    EXPECT_FALSE(FileExists(D(), "other.txt", ""));

    const FileChange missing = RemoveFile(D(), "missing.txt", "");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error);  // a missing file is no error
    fs::create_directories(dir / "sub");
    // A directory is not a file to remove, even when it is empty.
    EXPECT_FALSE(RemoveFile(D(), "sub", ""));
    EXPECT_TRUE(fs::exists(dir / "sub"));

    Write(dir / "a.txt", "A");
    Write(dir / "b.txt", "B");
    EXPECT_FALSE(RenameFile(D(), "a.txt", "b.txt", ""));  // never replaces the target
    EXPECT_EQ(Read(dir / "a.txt"), "A");
    EXPECT_EQ(Read(dir / "b.txt"), "B");
    // The extension applies to both names, so "a.x" to "c.x" renames "a.txt" to "c.txt".
    const FileChange renamed = RenameFile(D(), "a.x", "c.x", "txt");
    EXPECT_TRUE(renamed);
    EXPECT_FALSE(renamed.error);
    EXPECT_EQ(Read(dir / "c.txt"), "A");
    EXPECT_FALSE(RenameFile(D(), "nothing.txt", "d.txt", ""));

    EXPECT_TRUE(RemoveFile(D(), "SYSTEM_DATA.TXT", ""));
    EXPECT_FALSE(fs::exists(dir / "system_data.txt"));
}

// A removal or rename that fails answers its record (number 1000, the words
// of what failed and the files) for the caller to report; nothing is posted.
TEST_F(FileHelpersTest, FailedChangeAnswersItsRecord)
{
    Write(dir / "a.txt", "A");
    Write(dir / "b.txt", "B");
    fs::create_directories(dir / "sub");
    const std::string rm = "Error: Can't remove file.", mv = "Error: Can't rename file.";
    // The change is kept as a function so that it runs inside the loop, under its own trace. For a
    // rename, file is the target and detail1 the source; for a removal both name the same file.
    // Names refused for their form come back as given, the others with their directory.
    struct Case {
        const char* what;
        std::function<FileChange()> change;
        std::string words, file, detail1;
    };
    const std::vector<Case> cases = {
        {"a directory", [&] { return RemoveFile(D(), "sub", ""); }, rm, (dir / "sub").string(), (dir / "sub").string()},
        {"a name with ..", [&] { return RemoveFile(D(), "../x.txt", ""); }, rm, "../x.txt", "../x.txt"},
        {"an existing target", [&] { return RenameFile(D(), "a.txt", "b.txt", ""); }, mv, (dir / "b.txt").string(),
         (dir / "a.txt").string()},
        {"a missing source", [&] { return RenameFile(D(), "none.txt", "d.txt", ""); }, mv, (dir / "d.txt").string(),
         (dir / "none.txt").string()},
        {"a target in a subfolder", [&] { return RenameFile(D(), "a.txt", "sub/c.txt", ""); }, mv, "sub/c.txt",
         "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileChange result = c.change();
        EXPECT_FALSE(result);
        // Stops the test here when there is no record, since the lines below dereference it.
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->number, 1000);
        EXPECT_EQ(result.error->group, 0);
        EXPECT_EQ(result.error->detail3, c.words);
        EXPECT_EQ(result.error->messageText, c.file);
        EXPECT_EQ(result.error->detail1, c.detail1);
    }
    EXPECT_EQ(link.window.Count(), 0u);
    // The cases run one after another on the same two files, so each refusal must leave them as
    // they were for the next.
    EXPECT_EQ(Read(dir / "a.txt"), "A");
    EXPECT_EQ(Read(dir / "b.txt"), "B");
}

// Names reach only the directory they are given: no ".." and no separators.
TEST_F(FileHelpersTest, RemoveAndRenameTakeBareNamesOnly)
{
    Write(dir / "inner" / "keep.txt", "K");
    Write(dir / "outside.txt", "O");
    const std::string inner = (dir / "inner").string();
    // Every refusal answers its record.
    const auto refused = [](const FileChange& change) { return !change && change.error.has_value(); };
    // The file behind "../outside.txt" exists, so the refusal comes from the form of the name and
    // not from a missing file. The backslash is refused as well, even where the platform allows it
    // in a name.
    EXPECT_TRUE(refused(RemoveFile(inner, "../outside.txt", "")));
    EXPECT_TRUE(refused(RemoveFile(inner, "..\\outside.txt", "")));
    EXPECT_TRUE(refused(RemoveFile(inner, "..", "")));
    EXPECT_TRUE(fs::exists(dir / "outside.txt"));
    // Source and target are checked separately: one bad name is enough, whichever side it is on.
    EXPECT_TRUE(refused(RenameFile(inner, "keep.txt", "../moved.txt", "")));
    EXPECT_TRUE(refused(RenameFile(inner, "../outside.txt", "taken.txt", "")));
    EXPECT_TRUE(refused(RenameFile(inner, "keep.txt", "sub/moved.txt", "")));
    EXPECT_TRUE(fs::exists(dir / "inner" / "keep.txt"));
    EXPECT_TRUE(fs::exists(dir / "outside.txt"));
    EXPECT_FALSE(fs::exists(dir / "moved.txt"));
    EXPECT_FALSE(fs::exists(dir / "inner" / "taken.txt"));
}

TEST_F(FileHelpersTest, CopyDirectoryTree)
{
    const fs::path src = dir / "src", dst = dir / "out" / "dst";
    // An empty source or target is refused before any directory is made, hence the look for "out"
    // afterwards.
    EXPECT_FALSE(CopyDirectory("", dst.string(), "", true));
    EXPECT_FALSE(CopyDirectory(src.string(), "", "", true));
    EXPECT_FALSE(fs::exists(dir / "out"));

    Write(src / "a.txt", "a");
    Write(src / "noext", "n");
    Write(src / "sub" / "b.dxf", "b");
    // The copy of a read-only file must be writable again; the Write into the target further down
    // relies on it.
    fs::permissions(src / "a.txt", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_TRUE(CopyDirectory(src.string(), dst.string(), "", false));
    EXPECT_EQ(Read(dst / "a.txt"), "a");
    EXPECT_EQ(Read(dst / "noext"), "n");
    EXPECT_EQ(Read(dst / "sub" / "b.dxf"), "b");
    EXPECT_NE(fs::status(dst / "a.txt").permissions() & fs::perms::owner_write, fs::perms::none);

    Write(dst / "a.txt", "changed");
    // Without the overwrite flag an existing target makes the call answer false and keeps its
    // text; with it the same call replaces the file.
    EXPECT_FALSE(CopyDirectory(src.string(), dst.string(), "*.txt", false));
    EXPECT_EQ(Read(dst / "a.txt"), "changed");
    EXPECT_TRUE(CopyDirectory(src.string(), dst.string(), "*.txt", true));
    EXPECT_EQ(Read(dst / "a.txt"), "a");

    const fs::path only = dir / "only";
    // A pattern may bring its own directory: the files then come from "src/sub" and land directly
    // in the target, with no "sub" level. "*.DXF" also finds "b.dxf".
    EXPECT_TRUE(CopyDirectory(src.string(), only.string(), (src / "sub" / "*.DXF").string(), false));
    EXPECT_TRUE(fs::exists(only / "b.dxf"));
    EXPECT_FALSE(fs::exists(only / "a.txt"));
}

TEST_F(FileHelpersTest, CopyIntoOwnSubdirectoryAndLinksEnd)
{
    const fs::path src = dir / "src";
    Write(src / "a.txt", "a");
    Write(dir / "outside" / "secret.txt", "s");
    fs::create_directory_symlink(dir / "outside", src / "link");
    // The target lies inside the source, so a copy that also walked into its own output would
    // never end. The link is copied as a link, so the files behind it are not duplicated.
    EXPECT_TRUE(CopyDirectory(src.string(), (src / "copy").string(), "", true));
    EXPECT_EQ(Read(src / "copy" / "a.txt"), "a");
    EXPECT_FALSE(fs::exists(src / "copy" / "copy"));
    EXPECT_TRUE(fs::is_symlink(src / "copy" / "link"));
}

TEST_F(FileHelpersTest, CreateDirectoryTree)
{
    // A trailing separator is accepted, a directory that already exists counts as success, and
    // backslashes divide the path too.
    EXPECT_EQ(CreateDirectoryTree((dir / "a" / "b" / "c").string() + "/"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
    EXPECT_EQ(CreateDirectoryTree((dir / "a" / "b").string()), 0);
    EXPECT_EQ(CreateDirectoryTree(D() + "\\w\\x"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "w" / "x"));

    // A failure at the very first creation removes nothing that was there.
    Write(dir / "keep" / "file.txt", "k");
    EXPECT_EQ(CreateDirectoryTree((dir / "keep" / "file.txt" / "x").string()), krv::kErrorPathNotFound);
    EXPECT_EQ(Read(dir / "keep" / "file.txt"), "k");
    // A later failure removes only what this call created.
    const std::string tooLong(300, 'n');
    // 300 characters exceed the 255 that common file systems allow for one name. "new" is created
    // before that step fails and must be gone again, while "keep" was there before and stays.
    EXPECT_EQ(CreateDirectoryTree((dir / "keep" / "new" / tooLong).string()), krv::kErrorFilenameTooLong);
    EXPECT_FALSE(fs::exists(dir / "keep" / "new"));
    EXPECT_EQ(Read(dir / "keep" / "file.txt"), "k");
}

TEST_F(FileHelpersTest, RemoveDirectoryTree)
{
    EXPECT_EQ(RemoveDirectoryTree(D(), "missing"), krv::kErrorPathNotFound);
    Write(dir / "t" / "u" / "f.txt");
    Write(dir / "outside" / "keep.txt", "k");
    fs::create_directory_symlink(dir / "outside", dir / "t" / "u" / "link");
    Write(dir / "plain.txt");
    EXPECT_EQ(RemoveDirectoryTree(D(), "plain.txt"), krv::kErrorDirectory);
    EXPECT_TRUE(fs::exists(dir / "plain.txt"));
    // Surplus separators around the name and after the base are ignored. The link inside the tree
    // is deleted without being followed, or "keep.txt" would be lost.
    EXPECT_EQ(RemoveDirectoryTree(D() + "/", "\\t\\"), 0);
    EXPECT_FALSE(fs::exists(dir / "t"));
    EXPECT_EQ(Read(dir / "outside" / "keep.txt"), "k");
}

TEST_F(FileHelpersTest, RemoveFilesFromDirectory)
{
    fs::create_directories(dir / "empty");
    EXPECT_TRUE(RemoveFilesFromDirectory((dir / "empty").string(), ""));
    Write(dir / "f" / "a.tmp");
    Write(dir / "f" / "b.TMP");
    Write(dir / "f" / "c.txt");
    // A directory whose name fits the pattern: it must survive both the pattern and the empty
    // pattern that takes every file.
    fs::create_directories(dir / "f" / "sub.tmp");
    EXPECT_TRUE(RemoveFilesFromDirectory((dir / "f").string(), "*.tmp"));
    EXPECT_FALSE(fs::exists(dir / "f" / "a.tmp"));
    EXPECT_FALSE(fs::exists(dir / "f" / "b.TMP"));
    EXPECT_TRUE(fs::exists(dir / "f" / "c.txt"));
    EXPECT_TRUE(fs::exists(dir / "f" / "sub.tmp"));
    EXPECT_TRUE(RemoveFilesFromDirectory((dir / "f").string(), ""));
    EXPECT_FALSE(fs::exists(dir / "f" / "c.txt"));
    EXPECT_TRUE(fs::exists(dir / "f" / "sub.tmp"));
}

TEST_F(FileHelpersTest, RemoveOldFilesKeepsTodaysAndReadOnlyFiles)
{
    const fs::path logs = dir / "logs";
    Write(logs / "old.log");
    Write(logs / "new.log");
    Write(logs / "locked.log");
    Write(logs / "old.txt");
    // 49 hours make two whole days with an hour to spare. With a limit of 2 the file stays, as 2
    // is not more than 2; with 0 it goes, while "new.log" at zero days stays.
    const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(49);
    for (const char* n : {"old.log", "locked.log", "old.txt"})
        fs::last_write_time(logs / n, twoDaysAgo);
    // With no write permission left for anyone the file counts as read-only: it is kept, and the
    // window is told.
    fs::permissions(logs / "locked.log", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const fs::path cwd = fs::current_path();

    EXPECT_TRUE(RemoveOldFiles(logs.string(), "log", 2));  // two whole days are not more than 2
    EXPECT_TRUE(fs::exists(logs / "old.log"));
    EXPECT_TRUE(RemoveOldFiles(logs.string(), "log", 0));
    EXPECT_FALSE(fs::exists(logs / "old.log"));
    EXPECT_TRUE(fs::exists(logs / "new.log"));
    EXPECT_TRUE(fs::exists(logs / "locked.log"));
    EXPECT_TRUE(fs::exists(logs / "old.txt"));
    // The cleanup must not leave the process in another working directory, which all threads
    // share.
    EXPECT_EQ(fs::current_path(), cwd);
    auto messages = link.window.Messages();
    ASSERT_EQ(messages.size(), 1u);  // only the second call found it old enough
    EXPECT_EQ(messages[0].msg, 1062u);
    EXPECT_EQ(messages[0].Text(), "File locked.log is read-only.");
    EXPECT_TRUE(RemoveOldFiles((dir / "missing").string(), "log", 0));
}

}  // namespace
