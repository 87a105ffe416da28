/*
 * Checks the path, wildcard, listing, look-up and folder functions of krv against tables of fixed
 * cases and against real entries on disk. The pure string functions run in plain TESTs; tests that
 * need entries use the FilesTest fixture, fill dir_ through Touch and std::filesystem, and then
 * compare what krv returns. Lists are compared as ordered vectors, so the sort order is tested
 * along with the content. Some tests take another krv function or std::filesystem as the measure,
 * which ties those functions together: changing the order or the link handling in one of them
 * shows up in several tests.
 */
#include "platform/Files.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include "platform/tests/TempFolder.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture object for each TEST_F, so no member carries anything over from one
// test to the next.
class FilesTest : public krvtest::TempFolderTest {
protected:
    FilesTest() : TempFolderTest("krv_files_") {}
    // Mode "wb" creates an empty file, or empties one that is already there.
    void Touch(const std::string& name)
    {
        FILE* f = std::fopen((dir_ / name).c_str(), "wb");
        // ASSERT_NE leaves only Touch, not the calling test, and needs a function returning void.
        // The calling test records the failure and goes on without the file.
        ASSERT_NE(f, nullptr) << name;
        std::fclose(f);
    }
    // Keeps order and duplicates, so a comparison with Names also checks the sorting. The folder
    // part is dropped; tests that care about it compare whole paths.
    static std::vector<std::string> NamesOf(const std::vector<fs::path>& paths)
    {
        std::vector<std::string> names;
        for (const auto& p : paths)
            names.push_back(p.filename().string());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST(FilesPathTest, JoinPath)
{
    // fs::path compares element by element, so these cases check the parts of the joined path; the
    // string() case below checks its exact text.
    EXPECT_EQ(krv::JoinPath("dir", "x.txt"), fs::path("dir/x.txt"));
    EXPECT_EQ(krv::JoinPath("/a/b", "c"), fs::path("/a/b/c"));
    // An empty folder must not add a separator, or the name would become the rooted path "/x.txt".
    EXPECT_EQ(krv::JoinPath("", "x.txt"), fs::path("x.txt"));
    EXPECT_EQ(krv::JoinPath("dir/", "x"), fs::path("dir/x"));
    EXPECT_EQ(krv::JoinPath("/", "x"), fs::path("/x"));
    EXPECT_EQ(krv::JoinPath("d", "Konfiguration_3.txt").string(), "d/Konfiguration_3.txt");
}

TEST(FilesPathTest, FromWindowsPath)
{
    EXPECT_EQ(krv::FromWindowsPath("C:\\Data\\x.txt").string(), "C:/Data/x.txt");
    // On POSIX a drive letter is no root: "C:" is just the first element, so the converted path
    // counts as relative although it was absolute on Windows.
    EXPECT_TRUE(krv::FromWindowsPath("C:\\Data").is_relative());
    EXPECT_EQ(krv::FromWindowsPath("Profiles\\a.dxf").string(), "Profiles/a.dxf");
    EXPECT_EQ(krv::FromWindowsPath("\\\\server\\share\\f").string(), "//server/share/f");
    EXPECT_EQ(krv::FromWindowsPath("/srv/krv/jobs").string(), "/srv/krv/jobs");
    EXPECT_EQ(krv::FromWindowsPath("").string(), "");
}

TEST(FilesWildcardTest, Table)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*", "abc", true},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"?", "", false},
        {"?", "a", true},
        {"*?", "", false},
        {"*?", "a", true},
        {"*.*", "abc", true},
        {"*.*", "a.b.c", true},
        {"*.*", ".hidden", true},
        {"*.dxf", "Teil.DXF", true},
        {"*.dxf", "Teil.dxf.bak", false},
        {"*.dxf", "dxf", false},
        {"A*.dxf", "a1.dxf", true},
        {"A*.dxf", "b1.dxf", false},
        {"G000???", "G000123", true},
        {"G000???", "g000abc", true},
        {"G000???", "G00012", false},
        {"G000???", "G0001234", false},
        {"G000???", "G000", false},
        {"M??????", "M000001", true},
        {"M??????", "M00001", false},
        {"BG??????.??", "BG000001.01", true},
        {"BG??????.??", "BG000001.01.xml", false},
        {"BG??????.??.xml", "bg000001.01.XML", true},
        {"T000964.??", "T000964.01", true},
        {"T000964.??", "T000964.1", false},
        {"Konfiguration_*", "KONFIGURATION_3.txt", true},
        {"Konfiguration_*", "Konfiguration", false},
        {"abc.*", "abc", true},
        {"abc.*", "abc.txt", true},
        {"abc.*", "abcd", false},
        {"STAB_*.*", "STAB_S12", true},
        {"STAB_*.*", "stab_e1.txt", true},
        {"STAB_*.*", "STA_1", false},
        {"L\xE4nge*", "L\xC4NGE 1", true},  // Windows-1252 case folding
        {"*a*b", "xaybzb", true},
        {"a*b*c", "abxbc", true},
        {"a*b*c", "abxbcx", false},
        {"*.txt", "a.txt.txt", true},
        {"ab", "abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(krv::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST_F(FilesTest, ListFolderFiltersAndSortsLikeWindows)
{
    for (const char* n : {"b.txt", "A.txt", "c.DXF", "noext", "_u.txt", "Z.txt", "G000001", "G000002", "G00003"})
        Touch(n);
    fs::create_directory(dir_ / "sub");
    // A folder with a .txt name separates the two filters: it fits the wildcard, yet must be
    // missing when only files are asked for.
    fs::create_directory(dir_ / "sub.txt");

    // Upper-case order: '_' (0x5F) comes after the letters.
    EXPECT_EQ(NamesOf(krv::ListFolder(dir_, "*.txt", krv::ListKind::Files)),
              (Names{"A.txt", "b.txt", "Z.txt", "_u.txt"}));
    EXPECT_EQ(NamesOf(krv::ListFolder(dir_, "*.TXT")), (Names{"A.txt", "b.txt", "sub.txt", "Z.txt", "_u.txt"}));
    EXPECT_EQ(NamesOf(krv::ListFolder(dir_, "*.*", krv::ListKind::Directories)), (Names{"sub", "sub.txt"}));
    // Nine files and two folders; "*.*" also takes names without a dot, such as noext and sub.
    EXPECT_EQ(krv::ListFolder(dir_, "*.*").size(), 11u);
    EXPECT_EQ(NamesOf(krv::ListFolder(dir_, "G000???")), (Names{"G000001", "G000002"}));
    const auto dxf = krv::ListFolder(dir_, "*.dxf");
    ASSERT_EQ(dxf.size(), 1u);
    // The name comes back in the case it has on disk, not in that of the wildcard.
    EXPECT_EQ(dxf[0], dir_ / "c.DXF");
    EXPECT_TRUE(krv::ListFolder(dir_ / "missing", "*").empty());
}

// Several wildcards from one reading give each the list ListFolder gives it,
// also where wildcards overlap, for each kind, and for a folder that is not there.
TEST_F(FilesTest, ListFolderEachGivesWhatListFolderGivesForEachWildcard)
{
    for (const char* n : {"G000001", "g000002", "B000001", "M000101", "M000101.bak", "b.txt", "_u.txt", "Z.TXT"})
        Touch(n);
    fs::create_directory(dir_ / "B000009");
    fs::create_directory_symlink(dir_ / "B000009", dir_ / "B000010");
    const std::string_view wildcards[] = {"G000???", "B000???", "M??????", "*.txt", "*", "nothing*", "?000001"};
    for (const krv::ListKind kind : {krv::ListKind::All, krv::ListKind::Files, krv::ListKind::Directories}) {
        for (const fs::path& dir : {dir_, dir_ / "missing"}) {
            const auto each = krv::ListFolderEach(dir, wildcards, kind);
            // A missing folder still gives one empty list per wildcard. The assertion also guards
            // the indexing below.
            ASSERT_EQ(each.size(), std::size(wildcards));
            for (size_t w = 0; w < each.size(); ++w)
                EXPECT_EQ(each[w], krv::ListFolder(dir, wildcards[w], kind))
                    << wildcards[w] << " in " << dir << ", kind " << static_cast<int>(kind);
            // The types asked for stand beside their entries, each as lstat tells it.
            std::vector<std::vector<fs::file_type>> types;
            // Asking for the types must not change the lists themselves.
            EXPECT_EQ(krv::ListFolderEach(dir, wildcards, kind, &types), each);
            ASSERT_EQ(types.size(), each.size());
            for (size_t w = 0; w < each.size(); ++w) {
                ASSERT_EQ(types[w].size(), each[w].size()) << wildcards[w];
                // symlink_status does not follow links, so B000010 has to be reported as a link
                // even where it is listed among the directories.
                for (size_t i = 0; i < each[w].size(); ++i)
                    EXPECT_EQ(types[w][i], fs::symlink_status(each[w][i]).type()) << each[w][i];
            }
        }
    }
    EXPECT_EQ(NamesOf(krv::ListFolderEach(dir_, wildcards)[1]), (Names{"B000001", "B000009", "B000010"}));
    EXPECT_TRUE(krv::ListFolderEach(dir_, std::span<const std::string_view>()).empty());
}

TEST_F(FilesTest, ListFolderCountsLinksAsWhatTheyPointTo)
{
    Touch("file.txt");
    fs::create_directory(dir_ / "real");
    fs::create_directory_symlink(dir_ / "real", dir_ / "toDir");
    fs::create_symlink(dir_ / "file.txt", dir_ / "toFile");
    // The target is never created, so the link cannot count as a directory and is expected among
    // the files.
    fs::create_symlink(dir_ / "nothing", dir_ / "dangling");
    EXPECT_EQ(NamesOf(krv::ListFolder(dir_, "*", krv::ListKind::Directories)), (Names{"real", "toDir"}));
    EXPECT_EQ(NamesOf(krv::ListFolder(dir_, "*", krv::ListKind::Files)), (Names{"dangling", "file.txt", "toFile"}));
    // A folder named with a closing slash gives the same paths; a file or an
    // empty name in place of the folder gives none.
    const auto slashed = krv::ListFolder(dir_.string() + "/", "f*");
    ASSERT_EQ(slashed.size(), 1u);
    EXPECT_EQ(slashed[0], dir_ / "file.txt");
    EXPECT_TRUE(krv::ListFolder(dir_ / "file.txt", "*").empty());
    EXPECT_TRUE(krv::ListFolder(fs::path(), "*").empty());
}

TEST_F(FilesTest, ListFolderOrdersAsCompareFileNames)
{
    // Names equal but for case, one a prefix of another, letters beyond
    // ASCII (Windows-1252) and punctuation between the letters' cases.
    const Names names = {"ab",      "AB",      "Ab",      "abc",  "a",   "A_",     "a[",     "a~",
                         "L\xE4ng", "L\xC4NG", "L\xC4ng", "lb",   "S10", "S9",     "s10",    "x.TXT",
                         "x.txt",   "\xFF",    "\x9A",    "\x8A", "0",   "STAB_1", "Stab_1", "stab_10"};
    // Needs a file system that tells case apart and takes names that are not valid UTF-8;
    // otherwise "ab", "AB" and "Ab" would end up as one file.
    for (const std::string& n : names)
        Touch(n);
    Names expected = names;
    // std::sort does not keep equal elements in order, so names that differ only in case have a
    // fixed place only if CompareFileNames returns nonzero for them.
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return krv::CompareFileNames(a, b) < 0; });
    EXPECT_EQ(NamesOf(krv::ListFolder(dir_, "*")), expected);
}

TEST_F(FilesTest, FindNoCase)
{
    Touch("System_Data.txt");
    Touch("a.txt");
    Touch("A.TXT");
    Touch("L\xC3\xA4nge.txt");  // UTF-8 name as Linux tools write it
    EXPECT_EQ(krv::FindNoCase(dir_, "SYSTEM_DATA.TXT"), dir_ / "System_Data.txt");
    EXPECT_EQ(krv::FindNoCase(dir_, "System_Data.txt"), dir_ / "System_Data.txt");
    EXPECT_EQ(krv::FindNoCase(dir_, "a.txt"), dir_ / "a.txt");  // exact name first
    EXPECT_EQ(krv::FindNoCase(dir_, "a.Txt"), dir_ / "A.TXT");  // else first in order
    // The name asked for is Windows-1252, where the letter is the single byte E4, while the name
    // on disk holds the two bytes C3 A4. The look-up has to bridge encoding and case, and return
    // the bytes found on disk.
    EXPECT_EQ(krv::FindNoCase(dir_, "L\xE4NGE.TXT"), dir_ / "L\xC3\xA4nge.txt");
    EXPECT_FALSE(krv::FindNoCase(dir_, "missing.txt").has_value());
    EXPECT_FALSE(krv::FindNoCase(dir_ / "nodir", "a.txt").has_value());
    // This path leads back to dir_ itself, which exists, but it is not the name of an entry in the
    // folder and so must not be found.
    EXPECT_FALSE(krv::FindNoCase(dir_, "../" + dir_.filename().string()).has_value());
    // The text search of the same name stays callable with strings next to this one.
    const std::string text = "abc";
    EXPECT_EQ(krv::FindNoCase(text, "B"), 1u);
    EXPECT_EQ(krv::FindNoCase("abc", "C"), 2u);
}

// The type a look-up found answers whether the entry is a regular file just
// as a look at the entry does, for every kind of entry, found by its exact
// name or in another case.
TEST_F(FilesTest, FoundEntriesTellRegularFilesAsIsRegularFileDoes)
{
    Touch("file");
    fs::create_directory(dir_ / "folder");
    // A fifo is neither a regular file nor a folder, so a test for "not a folder" would get it
    // wrong.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir_ / "file", dir_ / "link-to-file");
    fs::create_symlink(dir_ / "folder", dir_ / "link-to-folder");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    for (const char* name : {"file", "folder", "fifo", "link-to-file", "link-to-folder", "dangling"}) {
        // The first form hits the exact name; the upper-case form is not on disk and must be found
        // by ignoring case. Both must return the path as stored.
        for (const std::string& asked : {std::string(name), krv::MakeUpper(name)}) {
            const std::optional<krv::FoundEntry> found = krv::FindEntryNoCase(dir_, asked);
            ASSERT_TRUE(found) << asked;
            EXPECT_EQ(found->path, dir_ / name) << asked;
            // is_regular_file follows links: "link-to-file" must answer true, "link-to-folder",
            // "dangling" and "fifo" false.
            EXPECT_EQ(krv::IsRegularEntry(found->path, found->status), fs::is_regular_file(dir_ / name)) << asked;
            // The folder search alone finds the same entry, in either case.
            const std::optional<krv::FoundEntry> listed = krv::FindEntryByListing(dir_, asked);
            ASSERT_TRUE(listed) << asked;
            EXPECT_EQ(listed->path, dir_ / name) << asked;
        }
        // The look-up of the path as text tells the type symlink_status tells.
        const std::optional<krv::FoundEntry> exact = krv::FindEntryExactly((dir_ / name).string());
        ASSERT_TRUE(exact) << name;
        EXPECT_EQ(exact->path, dir_ / name);
        // Here the link itself is described, so all three links, the dangling one included, must
        // report the link type and not that of their target.
        EXPECT_EQ(exact->status.type(), fs::symlink_status(dir_ / name).type()) << name;
        EXPECT_EQ(exact->status.permissions(), fs::symlink_status(dir_ / name).permissions()) << name;
    }
    EXPECT_FALSE(krv::FindEntryNoCase(dir_, "missing"));
    EXPECT_FALSE(krv::FindEntryExactly((dir_ / "missing").string()));
    // A path that goes through a regular file is simply not found, like a missing name.
    EXPECT_FALSE(krv::FindEntryExactly((dir_ / "file" / "below").string()));
    EXPECT_FALSE(krv::FindEntryExactly(""));
    EXPECT_FALSE(krv::FindEntryByListing(dir_, "missing"));
    EXPECT_FALSE(krv::FindEntryByListing(dir_, "../file"));
}

// Folders from the settings: relative ones belong to the base folder and
// come out in normal form; rooted and drive paths stay as they are.
TEST(FilesResolveNamedPathTest, Table)
{
    struct Case {
        const char* base;
        const char* path;
        const char* resolved;
    };
    // ".." removes one element of the base. With "/inst/Conf" and "../../../Help" the first two
    // remove Conf and inst, and the third is dropped at the root, giving "/Help". A relative base
    // has no root to stop at, so "rel/dir" with "../../../x" keeps one and gives "../x". "..." and
    // ".hidden" are ordinary names. Backslashes become slashes in relative paths only; rooted and
    // drive paths keep theirs. An empty path stays empty and does not turn into the base.
    const Case cases[] = {
        {"/inst/Conf", "Help", "/inst/Conf/Help"},
        {"/inst/Conf", "Machines/KRV_Default/System", "/inst/Conf/Machines/KRV_Default/System"},
        {"/inst/Conf", "...", "/inst/Conf/..."},
        {"/inst/Conf", ".hidden", "/inst/Conf/.hidden"},
        {"rel/dir", "x", "rel/dir/x"},
        {"/inst/Conf", "../Help", "/inst/Help"},
        {"/inst/Conf/Sub", "../../Help", "/inst/Help"},
        {"/inst/Conf", "../../Help", "/Help"},
        {"/inst/Conf", "../../../Help", "/Help"},
        {"rel/dir", "../x", "rel/x"},
        {"rel/dir", "../../x", "x"},
        {"rel/dir", "../../../x", "../x"},
        {"/inst/Conf", "..", "/inst/"},
        {"/inst/Conf", "../a/../b", "/inst/b"},
        {"/inst/Conf", "../Help/", "/inst/Help/"},
        {"/inst/Conf", "..\\Help", "/inst/Help"},
        {"/inst/Conf", "../.hidden", "/inst/.hidden"},
        {"/inst/x/../Conf", "../Help", "/inst/Help"},
        {"/inst/Conf", "./Help/", "/inst/Conf/Help/"},
        {"/inst/Conf", "a\\b", "/inst/Conf/a/b"},
        {"/inst/Conf", "a//b", "/inst/Conf/a/b"},
        {"/inst/Conf/", "Help", "/inst/Conf/Help"},
        {"/inst/./Conf", "Help", "/inst/Conf/Help"},
        {"/inst/x/../Conf", "Help", "/inst/Conf/Help"},
        {"//inst", "Help", "/inst/Help"},
        {"/", "Help", "/Help"},
        {"/inst/Conf", "/abs/Help", "/abs/Help"},
        {"/inst/Conf", "\\server\\Help", "\\server\\Help"},
        {"/inst/Conf", "C:\\Help", "C:\\Help"},
        {"", "Help", "Help"},
        {"/inst/Conf", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(krv::ResolveNamedPath(c.base, c.path), c.resolved) << c.base << " + " << c.path;
}

TEST(FilesSafeNameTest, Table)
{
    struct Case {
        // A std::string, because one case holds a NUL byte; as a const char* it would end there
        // and be tested as plain "a".
        std::string name;
        bool safe;
    };
    // Only the whole names "." and ".." are refused, so "a..b" and "..." pass. Either kind of
    // slash is refused wherever it stands, even at the end.
    const Case cases[] = {
        {"G000001", true},
        {"a..b", true},
        {"...", true},
        {"L\xE4nge 1.dxf", true},
        {".hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"/etc", false},
        {"..\\x", false},
        {"../x", false},
        {"x/", false},
        {std::string("a\0b", 3), false},
    };
    const fs::path dir = "/srv/krv/profiles";
    for (const auto& c : cases) {
        EXPECT_EQ(krv::IsSafeName(c.name), c.safe) << c.name;
        // IsSafeName and SafeJoin must agree on every name: SafeJoin joins exactly those the check
        // accepts and throws for the rest.
        if (c.safe) {
            EXPECT_EQ(krv::SafeJoin(dir, c.name), dir / c.name);
        } else {
            EXPECT_THROW(krv::SafeJoin(dir, c.name), krv::UnsafeNameError) << c.name;
        }
    }
    try {
        krv::SafeJoin(dir, "../secret");
        FAIL() << "no exception";
    } catch (const krv::UnsafeNameError& e) {
        // The message has to contain the refused name, so that a log shows which one it was.
        EXPECT_NE(std::string(e.what()).find("../secret"), std::string::npos);
    }
}

TEST_F(FilesTest, EnsureDirectory)
{
    EXPECT_TRUE(krv::EnsureDirectory(dir_ / "a" / "b" / "c"));
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
    // True means that the folder exists afterwards, not that this call made it;
    // std::filesystem::create_directories would return false here.
    EXPECT_TRUE(krv::EnsureDirectory(dir_ / "a" / "b"));         // already there
    EXPECT_TRUE(krv::EnsureDirectory(dir_.string() + "/x/y/"));  // trailing separator
    EXPECT_TRUE(fs::is_directory(dir_ / "x" / "y"));
    Touch("file");
    // A file in the folder's place, or further up the path, gives false and no exception.
    EXPECT_FALSE(krv::EnsureDirectory(dir_ / "file"));
    EXPECT_FALSE(krv::EnsureDirectory(dir_ / "file" / "below"));
    EXPECT_FALSE(krv::EnsureDirectory(""));
}

}  // namespace
