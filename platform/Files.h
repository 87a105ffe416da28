#pragma once
// Paths and folders: the directory-and-name join, Windows path conversion,
// case-insensitive lookup, Windows wildcard listing, and the safe join for
// names that come from data.
//
// Names are compared as Windows-1252 bytes without regard to case. A name on
// disk that is UTF-8 (as Linux tools write it) is also compared in its
// Windows-1252 form, so "L\xE4nge.txt" finds the file "Länge.txt".

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace krv {

// dir + '/' + name: the join the module writes as "%s\\%s". An empty dir gives
// just the name; a dir that already ends with '/' gets no second one. The name
// is taken as it is (use SafeJoin for names from data).
std::filesystem::path JoinPath(const std::filesystem::path& dir, std::string_view name);

// A path read from a file or setting written on Windows: every backslash
// becomes '/'. Nothing else changes; in particular a drive letter stays as a
// first component ("C:\\Data\\x" -> "C:/Data/x", a relative path on Linux),
// so such a path is never taken to mean the root of this machine.
// "\\\\server\\share" becomes "//server/share".
std::filesystem::path FromWindowsPath(std::string_view windowsPath);

// A folder named in a file (a settings file, "Settings.xml"): a relative
// path, written with '/' or '\\', belongs to baseDir, the folder of the file
// that names it; the result is in Linux form and lexically normal. A path
// with a root, a drive letter ("D:\\Data") or a server ("\\\\server\\share")
// is answered as written, and so is everything when baseDir is empty.
std::string ResolveNamedPath(const std::filesystem::path& baseDir, const std::string& path);

// The entry of dir whose name equals name without regard to case: the exact
// name when it exists, otherwise the first match in name order. Nothing when
// dir cannot be read or nothing matches. name must be a single component.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& dir, std::string_view name);

// What FindNoCase found, with the entry's type as far as the look-up told
// it, a final link not followed (file_type::none when it did not tell).
struct FoundEntry {
    std::filesystem::path path;
    std::filesystem::file_status status;
};
std::optional<FoundEntry> FindEntryNoCase(const std::filesystem::path& dir, std::string_view name);
// The second half of FindEntryNoCase, for a caller that has looked the exact
// name up already: the folder searched without regard to case.
std::optional<FoundEntry> FindEntryByListing(const std::filesystem::path& dir, std::string_view name);
// The entry at path itself, its type told as FindEntryNoCase tells it (a
// final link not followed); nothing when no entry is there or it cannot be
// looked at. For a caller that has the path as text: no path is made unless
// an entry is found.
std::optional<FoundEntry> FindEntryExactly(std::string path);

// Whether the entry at path is a regular file or a link to one, as
// std::filesystem::is_regular_file answers; known is its type as lstat gave
// it, which answers for everything but a link without looking again.
bool IsRegularEntry(const std::filesystem::path& path, const std::filesystem::file_status& known);

// Windows wildcard match, case-insensitive:
//   '*'  any run of characters, also empty;
//   '?'  exactly one character;
//   a pattern ending in ".*" also matches the name without that part, so
//   "*.*" matches every name, with or without a dot, and "abc.*" matches "abc".
// Every other character matches itself.
bool WildcardMatch(std::string_view pattern, std::string_view name);

enum class ListKind { All, Files, Directories };

// Entries of dir (full paths dir/name) whose names match the wildcard, sorted
// by name the way NTFS lists them (case-insensitive, upper-case order; ties in
// byte order). "." and ".." never appear. An unreadable dir gives no entries.
// Files counts everything that is not a directory; symbolic links count as
// what they point to.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& dir, std::string_view wildcard,
                                              ListKind kind = ListKind::All);

// ListFolder for several wildcards from one reading of dir: one list for
// each wildcard, in their order, as ListFolder would give it. With types,
// (*types)[w][i] is the type the folder gives for the entry out[w][i],
// without following a final link (file_type::none where it gives none): a
// reader may open a regular one without asking its type first.
std::vector<std::vector<std::filesystem::path>>
ListFolderEach(const std::filesystem::path& dir, std::span<const std::string_view> wildcards,
               ListKind kind = ListKind::All, std::vector<std::vector<std::filesystem::file_type>>* types = nullptr);

// Orders names as ListFolder does; <0, 0, >0.
int CompareFileNames(std::string_view a, std::string_view b);

// A name from data (BG, macro, profile or DXF name) used as one file name.
struct UnsafeNameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// True when name is one plain component: not empty, not "." or "..",
// without '/', '\\' or NUL.
bool IsSafeName(std::string_view name);

// dir / name for a name that IsSafeName accepts; UnsafeNameError otherwise,
// so a name from data never reaches a file outside dir.
std::filesystem::path SafeJoin(const std::filesystem::path& dir, std::string_view name);

// Creates dir and all missing parents (MakeSureDirectoryPathExists). True when
// dir exists as a directory afterwards.
bool EnsureDirectory(const std::filesystem::path& dir);

}  // namespace krv
