/*
 * Finds, lists and joins file names without regard to case, comparing each disk name as stored
 * and, where it is UTF-8 beyond ASCII, in its CP1252 form too. FindEntryNoCase tries the exact
 * name before it reads the folder, and the status it returns lets IsRegularEntry often skip a
 * second disk access. These lookups and SafeJoin accept a single path part only, as IsSafeName
 * checks, while JoinPath, FindEntryExactly and ResolveNamedPath take their text unchecked. An
 * unsafe name makes SafeJoin throw, but the lookups answer it with an empty result, as they do
 * when the disk reports an error.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "platform/Text.h"

namespace fs = std::filesystem;

namespace krv {
namespace {

bool HasNonAscii(std::string_view s)
{
    // The cast matters where char is signed: byte 0xE9 would be -23 there and never reach 0x80.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The name as the module's strings hold it, when the disk name is UTF-8.
std::optional<std::string> Cp1252FormOf(std::string_view diskName)
{
    // ASCII has the same bytes in both encodings, so a second form would only repeat the first
    // comparison.
    if (!HasNonAscii(diskName) || !IsValidUtf8(diskName))
        return std::nullopt;
    return Utf8ToCp1252(diskName);
}

// True for a path that lexically_normal leaves as it is: no empty, "." or
// ".." part, no closing slash and no backslash; rooted or relative as asked.
bool IsNormalPlain(std::string_view p, bool rooted)
{
    if (p.empty() || p.back() == '/' || p.find('\\') != std::string_view::npos || (p.front() == '/') != rooted)
        return false;
    // The loop walks the parts between slashes. "a/b" gives "a" and "b" and then stops with i at
    // 4; "a//b" gives an empty part and is refused.
    for (std::size_t i = rooted ? 1 : 0; i <= p.size();) {
        std::size_t end = p.find('/', i);
        if (end == std::string_view::npos)
            end = p.size();
        const std::string_view part = p.substr(i, end - i);
        if (part.empty() || part == "." || part == "..")
            return false;
        i = end + 1;
    }
    return true;
}

// Matches without recursion by remembering only the last '*' and how much of the name it has
// swallowed. For "*ab" and "aab", the star first takes nothing, 'b' then fails against the second
// 'a', and the retry with one character swallowed matches. Going back to the last star is enough,
// because an earlier one gains nothing by taking more.
bool MatchCore(std::string_view p, std::string_view n)
{
    size_t pi = 0, ni = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == '?' || ToLowerChar(p[pi]) == ToLowerChar(n[ni]))) {
            ++pi;
            ++ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

bool NameMatches(std::string_view pattern, std::string_view diskName)
{
    if (WildcardMatch(pattern, diskName))
        return true;
    // '?' stands for one byte, so "caf?" misses the UTF-8 form of "café", which has five bytes,
    // but matches its four-byte CP1252 form.
    const auto alt = Cp1252FormOf(diskName);
    return alt && WildcardMatch(pattern, *alt);
}

// The type std::filesystem::symlink_status gives for an lstat's mode.
fs::file_type TypeOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return fs::file_type::regular;
    if (S_ISDIR(mode))
        return fs::file_type::directory;
    if (S_ISLNK(mode))
        return fs::file_type::symlink;
    if (S_ISFIFO(mode))
        return fs::file_type::fifo;
    if (S_ISCHR(mode))
        return fs::file_type::character;
    if (S_ISBLK(mode))
        return fs::file_type::block;
    if (S_ISSOCK(mode))
        return fs::file_type::socket;
    return fs::file_type::unknown;
}

// The type of a folder entry as readdir tells it (a final link not
// followed); none where the file system does not tell it.
fs::file_type TypeOfEntry(unsigned char type)
{
    switch (type) {
    case DT_REG: return fs::file_type::regular;
    case DT_DIR: return fs::file_type::directory;
    case DT_LNK: return fs::file_type::symlink;
    case DT_FIFO: return fs::file_type::fifo;
    case DT_CHR: return fs::file_type::character;
    case DT_BLK: return fs::file_type::block;
    case DT_SOCK: return fs::file_type::socket;
    // none is not an error: IsRegularEntry takes it as a sign to ask the disk.
    default: return fs::file_type::none;
    }
}

bool NameEquals(std::string_view name, std::string_view diskName)
{
    if (EqualsNoCase(name, diskName))
        return true;
    const auto alt = Cp1252FormOf(diskName);
    return alt && EqualsNoCase(name, *alt);
}

}  // namespace

fs::path JoinPath(const fs::path& dir, std::string_view name)
{
    std::string d = dir.string();
    if (d.empty())
        return fs::path(std::string(name));
    // Joined as text because operator/ would drop dir when the name starts with a slash; here "/a"
    // and "/b" give "/a//b".
    if (d.back() != '/')
        d += '/';
    d.append(name);
    return fs::path(std::move(d));
}

fs::path FromWindowsPath(std::string_view windowsPath)
{
    std::string s(windowsPath);
    // Only the separators change; a drive prefix such as "C:" stays in the path.
    std::replace(s.begin(), s.end(), '\\', '/');
    return fs::path(std::move(s));
}

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    if (MatchCore(pattern, name))
        return true;
    // As in Windows, a closing ".*" also covers names without an extension: "job.*" matches "job",
    // and "*.*" matches "README".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return MatchCore(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

// Orders names by their capitals, a shorter name before a longer one that begins with it, and
// settles ties by the raw bytes. The result is 0 only for identical names, so "A.txt" and "a.txt"
// still have a fixed order. ListFolderEach sorts by the same rule, and the two must be changed
// together.
int CompareFileNames(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(ToUpperChar(a[i]));
        const auto cb = static_cast<unsigned char>(ToUpperChar(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<fs::path> FindNoCase(const fs::path& dir, std::string_view name)
{
    std::optional<FoundEntry> found = FindEntryNoCase(dir, name);
    if (!found)
        return std::nullopt;
    return std::move(found->path);
}

bool IsRegularEntry(const fs::path& path, const fs::file_status& known)
{
    switch (known.type()) {
    case fs::file_type::regular: return true;
    case fs::file_type::directory:
    case fs::file_type::fifo:
    case fs::file_type::block:
    case fs::file_type::character:
    case fs::file_type::socket: return false;
    default: break;
    }
    // A link, or an entry whose type is not known, is looked up on disk, following the link to its
    // target.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<FoundEntry> FindEntryNoCase(const fs::path& dir, std::string_view name)
{
    if (!IsSafeName(name))
        return std::nullopt;
    std::error_code ec;
    fs::path exact = dir / std::string(name);
    // symlink_status does not follow a final link, so a link whose target is gone still counts as
    // found. An exact hit also wins over names that differ only in case, whatever their order.
    if (const fs::file_status status = fs::symlink_status(exact, ec); fs::exists(status))
        return FoundEntry{std::move(exact), status};
    return FindEntryByListing(dir, name);
}

std::optional<FoundEntry> FindEntryByListing(const fs::path& dir, std::string_view name)
{
    if (!IsSafeName(name))
        return std::nullopt;
    std::error_code ec;
    std::optional<fs::path> best;
    std::string bestName;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string diskName = it->path().filename().string();
        if (!NameEquals(name, diskName))
            continue;
        // Several disk names can equal the wanted one. The first by CompareFileNames is taken, so
        // the answer does not depend on the order in which the folder returns its entries.
        if (!best || CompareFileNames(diskName, bestName) < 0) {
            best = it->path();
            bestName = diskName;
        }
    }
    if (!best)
        return std::nullopt;
    // The listing does not keep the entry's type, so none is returned and IsRegularEntry will look
    // it up.
    return FoundEntry{std::move(*best), fs::file_status(fs::file_type::none)};
}

std::optional<FoundEntry> FindEntryExactly(std::string path)
{
    struct stat st {};
    // The path is taken as given, with no search for another case; lstat reports a final link as a
    // link.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    const fs::file_status status(TypeOfMode(st.st_mode), static_cast<fs::perms>(st.st_mode) & fs::perms::mask);
    return FoundEntry{fs::path(std::move(path)), status};
}

std::vector<std::vector<fs::path>> ListFolderEach(const fs::path& dir, std::span<const std::string_view> wildcards,
                                                  ListKind kind, std::vector<std::vector<fs::file_type>>* types)
{
    struct Found {
        std::string upper;  // the name in capitals, CompareFileNames's first key
        std::string name;
        fs::path path;
        fs::file_type type;  // as the folder gives it, a final link not followed
    };
    std::vector<std::vector<Found>> found(wildcards.size());
    std::vector<std::vector<fs::path>> out(wildcards.size());
    if (types != nullptr)
        types->assign(wildcards.size(), {});
    // Read with readdir: a path is made only for the names that match, and
    // the start lists its folders many times.
    DIR* folder = dir.empty() ? nullptr : opendir(dir.c_str());
    if (folder == nullptr)
        return out;
    while (const dirent* entry = readdir(folder)) {
        const std::string_view diskName = entry->d_name;
        if (diskName == "." || diskName == "..")
            continue;
        // The first and the last wildcard that match; those between are
        // tried again when the entry is taken.
        size_t first = 0;
        while (first < wildcards.size() && !NameMatches(wildcards[first], diskName))
            ++first;
        if (first == wildcards.size())
            continue;
        // Cannot wrap below zero: with no wildcards, first equals the size and the entry was
        // skipped above.
        size_t last = wildcards.size() - 1;
        while (last > first && !NameMatches(wildcards[last], diskName))
            --last;
        fs::path path = dir / diskName;
        if (kind != ListKind::All) {
            // A link counts as what it points to; an entry whose type cannot
            // be told is no directory.
            bool isDir = entry->d_type == DT_DIR;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat st {};
                // stat follows links where lstat would not. A link to nothing makes it fail, so
                // the entry is listed with the files.
                isDir = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            }
            if (isDir != (kind == ListKind::Directories))
                continue;
        }
        // This stays the entry's own type, so a link to a folder can pass as a directory above and
        // still be reported as a symlink.
        const fs::file_type type = TypeOfEntry(entry->d_type);
        // For "*.a", "*.b" and "*.*", the name "x.b" has first 1 and last 2: list 1 gets a copy of
        // the path here, and list 2 takes the original below. With a single match the loop does
        // not run and nothing is copied. The names are copied as well, since the next readdir may
        // overwrite the entry.
        for (size_t w = first; w < last; ++w)
            if (w == first || NameMatches(wildcards[w], diskName))
                found[w].push_back({MakeUpper(diskName), std::string(diskName), path, type});
        found[last].push_back({MakeUpper(diskName), std::string(diskName), std::move(path), type});
    }
    closedir(folder);
    // The order of CompareFileNames, with each name put in capitals once
    // instead of at every comparison, and the entries' places sorted instead
    // of the entries: a folder of a large job holds thousands of files.
    for (size_t w = 0; w < wildcards.size(); ++w) {
        std::vector<Found>& list = found[w];
        std::vector<size_t> order(list.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&list](size_t a, size_t b) {
            const int c = list[a].upper.compare(list[b].upper);
            return c != 0 ? c < 0 : list[a].name < list[b].name;
        });
        out[w].reserve(list.size());
        // Paths and types are both written in this order, so (*types)[w][i] belongs to out[w][i].
        for (const size_t i : order)
            out[w].push_back(std::move(list[i].path));
        if (types != nullptr) {
            (*types)[w].reserve(list.size());
            for (const size_t i : order)
                (*types)[w].push_back(list[i].type);
        }
    }
    return out;
}

std::vector<fs::path> ListFolder(const fs::path& dir, std::string_view wildcard, ListKind kind)
{
    const std::string_view wildcards[] = {wildcard};
    // One wildcard gives exactly one list, even when the folder cannot be opened, so front() is
    // valid.
    return std::move(ListFolderEach(dir, wildcards, kind).front());
}

std::string ResolveNamedPath(const fs::path& baseDir, const std::string& path)
{
    if (baseDir.empty() || path.empty())
        return path;
    const bool rooted = path[0] == '/' || path[0] == '\\';
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    // Returned untouched, backslashes included. The drive test also takes in "C:name", which has
    // no slash.
    if (rooted || drive)
        return path;
    // Both already in normal form, the path perhaps after leading "../" parts
    // (the usual case, met at every start some forty times): joined as they
    // are, which is what normalising gives.
    const std::string& base = baseDir.native();
    const bool baseRooted = base[0] == '/';
    if (!IsNormalPlain(base, baseRooted))
        return (baseDir / FromWindowsPath(path)).lexically_normal().string();
    // Each leading "../" takes the base's last part while there are parts to take.
    std::string_view rest = path;
    std::size_t end = base.size();
    while (rest.starts_with("../")) {
        // With base "/a/b" and path "../c.txt", end goes from 4 to 2 and the result is "/a/c.txt".
        // When a step would use up the last part, as with "/a", the general route takes over and
        // gives "/c.txt".
        end = base.rfind('/', end - 1);
        if (end == std::string::npos || (end == 0 && baseRooted))
            return (baseDir / FromWindowsPath(path)).lexically_normal().string();
        rest.remove_prefix(3);
    }
    // What remains may still hold backslashes, "." or inner ".." parts; those need the full
    // normalising below.
    if (IsNormalPlain(rest, false)) {
        std::string joined;
        joined.reserve(end + 1 + rest.size());
        joined.append(base, 0, end).append(1, '/').append(rest);
        return joined;
    }
    return (baseDir / FromWindowsPath(path)).lexically_normal().string();
}

bool IsSafeName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The length 3 is given because the set contains a zero byte, at which a plain C string would
    // end.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

fs::path SafeJoin(const fs::path& dir, std::string_view name)
{
    if (!IsSafeName(name)) {
        std::string shown;
        // what() returns a C string, so a raw zero byte would cut the message short; it is shown
        // as \0 instead.
        for (char c : name)
            shown += (c == '\0') ? std::string("\\0") : std::string(1, c);
        throw UnsafeNameError("unsafe file name \"" + shown +
                              "\": a name from data must be one "
                              "plain file name without separators or \"..\"");
    }
    // The checked name cannot start with a slash, so operator/ appends it and never replaces dir.
    return dir / std::string(name);
}

bool EnsureDirectory(const fs::path& dir)
{
    if (dir.empty())
        return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The answer rests on what is there now, not on the creation's error code: a folder that
    // already existed gives true, a file in its place false.
    return fs::is_directory(dir, ec);
}

}  // namespace krv
