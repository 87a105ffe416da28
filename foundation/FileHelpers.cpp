#include "foundation/FileHelpers.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

fs::path Native(const std::string& p)
{
    return krv::FromWindowsPath(p);
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

int WindowsError(const std::error_code& ec)
{
    if (!ec)
        return 0;
    switch (ec.value()) {
    case ENOENT:
    case ENOTDIR: return krv::kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY: return krv::kErrorAccessDenied;
    case EEXIST: return krv::kErrorAlreadyExists;
    case ENOTEMPTY: return krv::kErrorDirNotEmpty;
    case ENOSPC:
    case EDQUOT: return krv::kErrorDiskFull;
    case ENAMETOOLONG: return krv::kErrorFilenameTooLong;
    default: return krv::kErrorGeneral;
    }
}

bool Exists(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::string FileName(const std::string& name, const std::string& extension)
{
    return extension.empty() ? name : ChangeFileExtension(name, extension);
}

// dir/name, or the entry of dir whose name differs only in case.
fs::path Resolve(const fs::path& dir, const std::string& name)
{
    fs::path p = krv::JoinPath(dir, name);
    if (Exists(p) || !krv::IsSafeName(name))
        return p;
    if (auto found = krv::FindNoCase(dir, name))
        return *found;
    return p;
}

// The record of a file that could not be changed, for the caller to report.
FileChange FileError(const std::string& messageText, const std::string& detail1, const char* detail3)
{
    krv::ErrorReport r;
    r.number = krv::kErrStartOrFileFailed;
    r.group = 0;
    r.messageText = messageText;
    r.detail1 = detail1;
    r.detail3 = detail3;
    return FileChange{false, std::move(r)};
}

void MakeWritable(const fs::path& p)
{
    std::error_code ec;
    fs::permissions(p, fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ec);
}

bool IsReadOnly(const fs::path& p)
{
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    return !ec && (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// True when p is root or lies inside it.
bool IsWithin(const fs::path& p, const fs::path& root)
{
    if (root.empty())
        return false;
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(p, ec);
    if (ec)
        return false;
    auto r = root.begin(), x = a.begin();
    for (; r != root.end(); ++r, ++x)
        if (x == a.end() || *x != *r)
            return false;
    return true;
}

bool CopyEntries(const fs::path& dir, const std::string& wildcard, const fs::path& target, bool overwrite,
                 const fs::path& guard);

bool CopyTree(const fs::path& source, const fs::path& target, const std::string& pattern, bool overwrite,
              const fs::path& guard)
{
    if (!krv::EnsureDirectory(target))
        return false;
    if (pattern.empty())
        return CopyEntries(source, "*", target, overwrite, guard);
    std::size_t sep = pattern.find_last_of("/\\");
    if (sep == std::string::npos)
        return CopyEntries(source, pattern, target, overwrite, guard);
    return CopyEntries(Native(pattern.substr(0, sep)), pattern.substr(sep + 1), target, overwrite, guard);
}

bool CopyEntries(const fs::path& dir, const std::string& wildcard, const fs::path& target, bool overwrite,
                 const fs::path& guard)
{
    bool ok = true;
    for (const fs::path& entry : krv::ListFolder(dir, wildcard)) {
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(entry, ec);
        const fs::path dest = target / entry.filename();
        if (fs::is_directory(st)) {
            if (IsWithin(entry, guard))
                continue;  // the target itself, inside the source
            ok = CopyTree(entry, dest, "", true, guard) && ok;
        } else if (fs::is_symlink(st) && fs::is_directory(fs::status(entry, ec))) {
            // A linked directory is copied as the link, never followed.
            if (Exists(dest)) {
                if (!overwrite) {
                    ok = false;
                    continue;
                }
                fs::remove(dest, ec);
            }
            fs::copy_symlink(entry, dest, ec);
            if (ec)
                ok = false;
        } else {
            fs::copy_file(entry, dest, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
            if (ec) {
                ok = false;
                continue;
            }
            MakeWritable(dest);
        }
    }
    return ok;
}

}  // namespace

std::string ChangeFileExtension(const std::string& name, const std::string& extension)
{
    const std::size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + "." + extension;
}

bool FileExists(const std::string& directory, const std::string& name, const std::string& extension)
{
    return Exists(Resolve(Native(directory), FileName(name, extension)));
}

FileChange RemoveFile(const std::string& directory, const std::string& name, const std::string& extension)
{
    const std::string file = FileName(name, extension);
    if (!krv::IsSafeName(name) || !krv::IsSafeName(file)) {
        // Only a bare name is joined: nothing outside the directory is touched.
        return FileError(file, file, "Error: Can't remove file.");
    }
    const fs::path p = Resolve(Native(directory), file);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (!fs::exists(st))
        return FileChange{};
    // Only files are removed, as the Windows file removal does.
    if (fs::is_directory(st) || !fs::remove(p, ec) || ec)
        return FileError(p.string(), p.string(), "Error: Can't remove file.");
    return FileChange{true, std::nullopt};
}

FileChange RenameFile(const std::string& directory, const std::string& oldName, const std::string& newName,
                      const std::string& extension)
{
    const fs::path dir = Native(directory);
    const std::string oldFile = FileName(oldName, extension);
    const std::string newFile = FileName(newName, extension);
    if (!krv::IsSafeName(oldName) || !krv::IsSafeName(newName) || !krv::IsSafeName(oldFile) ||
        !krv::IsSafeName(newFile)) {
        // Only bare names are joined: nothing leaves the directory.
        return FileError(newFile, oldFile, "Error: Can't rename file.");
    }
    const fs::path from = Resolve(dir, oldFile);
    const fs::path to = krv::JoinPath(dir, newFile);
    // An existing target is never replaced (Linux rename would replace it).
    int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // The file system does not know the flag: test, then rename.
        rc = Exists(to) ? -1 : std::rename(from.c_str(), to.c_str());
    }
    if (rc != 0)
        return FileError(to.string(), from.string(), "Error: Can't rename file.");
    return FileChange{true, std::nullopt};
}

bool CopyDirectory(const std::string& source, const std::string& target, const std::string& pattern, bool overwrite)
{
    if (source.empty() || target.empty())
        return false;
    const fs::path src = Native(source), dst = Native(target);
    std::error_code ec;
    // A target inside the source would otherwise be copied into itself.
    fs::path guard = IsWithin(dst, fs::weakly_canonical(src, ec)) ? fs::weakly_canonical(dst, ec) : fs::path();
    // "*" matches every name, so a single pass copies what "*.*" and "*" found.
    return CopyTree(src, dst, pattern, overwrite, guard);
}

int CreateDirectoryTree(const std::string& pathText, const void*)
{
    std::string path = Native(pathText).string();
    while (path.size() > 1 && IsSeparator(path.back()))
        path.pop_back();
    if (path.empty())
        return krv::kErrorPathNotFound;

    std::vector<fs::path> created;  // by this call, outermost first
    auto step = [&](const std::string& part) -> int {
        if (part.empty())
            return 0;
        std::error_code ec;
        if (fs::exists(fs::status(part, ec)))
            return 0;
        if (fs::create_directory(part, ec)) {
            created.emplace_back(part);
            return 0;
        }
        return ec ? WindowsError(ec) : krv::kErrorGeneral;
    };
    int rc = 0;
    for (std::size_t i = 1; i < path.size() && rc == 0; ++i)
        if (IsSeparator(path[i]) && !IsSeparator(path[i - 1]))
            rc = step(path.substr(0, i));
    if (rc == 0)
        rc = step(path);
    if (rc != 0) {
        // Undo only what this call made, innermost first; a directory that is
        // no longer empty (someone else wrote into it) stays.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            std::error_code ec;
            fs::remove(*it, ec);
        }
    }
    return rc;
}

int RemoveDirectoryTree(const std::string& directory, const std::string& subPath)
{
    std::size_t b = 0, e = subPath.size();
    while (b < e && IsSeparator(subPath[b]))
        ++b;
    while (e > b && IsSeparator(subPath[e - 1]))
        --e;
    fs::path full = Native(directory);
    if (e > b)
        full /= Native(subPath.substr(b, e - b));
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(full, ec);
    if (!fs::exists(st))
        return krv::kErrorPathNotFound;
    if (!fs::is_directory(st))
        return krv::kErrorDirectory;
    fs::remove_all(full, ec);  // removes links, never what they point to
    return WindowsError(ec);
}

bool RemoveFilesFromDirectory(const std::string& directory, const std::string& pattern)
{
    for (const fs::path& p :
         krv::ListFolder(Native(directory), pattern.empty() ? "*.*" : pattern, krv::ListKind::Files)) {
        std::error_code ec;
        if (!fs::remove(p, ec) || ec)
            return false;
    }
    return true;
}

bool RemoveOldFiles(const std::string& directory, const std::string& extension, int days)
{
    const auto now = fs::file_time_type::clock::now();
    for (const fs::path& p : krv::ListFolder(Native(directory), "*." + extension, krv::ListKind::Files)) {
        std::error_code ec;
        const auto written = fs::last_write_time(p, ec);
        if (ec)
            continue;
        const std::int64_t age = std::chrono::duration_cast<std::chrono::seconds>(now - written).count() / 86400;
        if (age <= days)
            continue;
        if (IsReadOnly(p)) {
            std::string text;
            if (krv::HostLink* link = krv::GetHostLink())
                text = link->LoadText(krv::kTextReadOnlyOldFile);
            // The host's text names the file at "%s"; it is never used as a format.
            const std::size_t at = text.find("%s");
            const std::string name = p.filename().string();
            text = at == std::string::npos ? (text.empty() ? name : text + " " + name)
                                           : text.substr(0, at) + name + text.substr(at + 2);
            SendAfxMessageBox(text, 0);
            continue;
        }
        if (!fs::remove(p, ec) || ec)
            return false;
    }
    return true;
}

int GetLatestVersionFile(std::string& outPath, const std::string& pattern, int maximum)
{
    outPath.clear();
    int best = -1;
    const std::size_t sep = pattern.find_last_of("/\\");
    const fs::path dir = sep == std::string::npos ? fs::path(".") : Native(pattern.substr(0, sep));
    const std::string wildcard = sep == std::string::npos ? pattern : pattern.substr(sep + 1);
    for (const fs::path& p : krv::ListFolder(dir, wildcard, krv::ListKind::Files)) {
        const std::string name = p.filename().string();
        if (name.find('.') != std::string::npos)
            continue;
        const std::size_t us = name.find('_');
        if (us == std::string::npos)
            continue;
        const int n = krv::Atoi(std::string_view(name).substr(us + 1));
        if (n > best && n <= maximum) {
            outPath = (sep == std::string::npos ? fs::path(name) : p).string();
            best = n;
        }
    }
    return best;
}
