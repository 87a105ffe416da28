#pragma once
// File and directory helpers that many subsystems share: a name with another
// extension, testing, deleting and renaming files, copying a directory tree,
// creating and removing directory trees, deleting the files of a directory or
// the old ones, and finding the newest numbered version "base_N" of a file.
//
// Paths may be written with "\" or "/"; a "\" counts as a separator. Nothing
// here changes the process's working directory, follows a symbolic link into
// another tree, or keeps state. A failed removal or rename answers error
// record 1000, which the caller reports; nothing here posts to the host.

#include <optional>
#include <string>

#include "foundation/HostLink.h"

// Windows error codes that the tree functions answer.
namespace krv {
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorDiskFull = 112;
inline constexpr int kErrorDirNotEmpty = 145;
inline constexpr int kErrorAlreadyExists = 183;
inline constexpr int kErrorFilenameTooLong = 206;
inline constexpr int kErrorDirectory = 267;  // the name is not a directory
inline constexpr int kErrorGeneral = 31;
// The host's text shown for an old file that is read-only ("%s": its name).
inline constexpr unsigned kTextReadOnlyOldFile = 34544;
}  // namespace krv

// The name without its last "." and what follows (when it has one), then "."
// and the extension: ("TOOLS.TXT", "BAK") -> "TOOLS.BAK", ("TOOLS", "BAK") ->
// "TOOLS.BAK".
std::string ChangeFileExtension(const std::string& name, const std::string& extension);

// True when dir/name exists (a name differing only in case counts, as on
// Windows); a non-empty extension first replaces the name's own.
bool FileExists(const std::string& directory, const std::string& name, const std::string& extension);

// What a removal or rename did: done, or not; when it failed (rather than
// found nothing to do) error holds the record for the caller to report.
struct [[nodiscard]] FileChange {
    bool done = false;
    std::optional<krv::ErrorReport> error;
    explicit operator bool() const { return done; }
};

// Deletes dir/name (extension as in FileExists): done when deleted; not done
// when there is no such file, or (with error record 1000) when it cannot be
// deleted or the name is not a bare file name (a separator or "..").
FileChange RemoveFile(const std::string& directory, const std::string& name, const std::string& extension);

// Renames dir/old to dir/new (the extension, when not empty, replaces that of
// both). An existing new name is not replaced. Both names must be bare file
// names (no separator, no ".."). Not done, with error record 1000, on failure.
FileChange RenameFile(const std::string& directory, const std::string& oldName, const std::string& newName,
                      const std::string& extension);

// Copies the files matching the pattern and all subdirectories from source
// into target (made with its parents). The pattern is a wildcard in source, or
// a path with its own directory; empty copies everything. Existing target
// files are replaced only with overwrite. Copies are made writable. True when
// everything was copied; a target inside source is not copied into itself.
bool CopyDirectory(const std::string& source, const std::string& target, const std::string& pattern, bool overwrite);

// Creates every missing directory of the path: 0, else the Windows error code
// of the failure, after removing the directories this call created (never one
// that existed before). The security attributes are not used on Linux.
int CreateDirectoryTree(const std::string& path, const void* securityAttributes = nullptr);

// Deletes directory/subPath with everything in it (symbolic links are removed,
// not followed): 0, 3 when it does not exist, 267 when it is not a directory,
// else the Windows error code.
int RemoveDirectoryTree(const std::string& directory, const std::string& subPath);

// Deletes every file (not subdirectory) of the directory that matches the
// pattern ("*.*" when empty); false at the first file that cannot be deleted.
bool RemoveFilesFromDirectory(const std::string& directory, const std::string& pattern);

// Deletes the files "*.<extension>" of the directory whose last write lies
// more than the given number of whole days (86400 s) back. A read-only one is
// kept and shown to the user with the host's text 34544. False when a
// deletion failed (the remaining files are then left).
bool RemoveOldFiles(const std::string& directory, const std::string& extension, int days);

// The file "base_N" matching the pattern (a wildcard in a directory, e.g.
// "<dir>/ToolStockManager_*") with the highest N not above maximum: sets
// outPath and answers N; -1 (outPath empty) when none. Names with a "." and
// names without "_" are skipped; N is the decimal value after the first "_"
// (0 when it is none); of equal N the first in name order wins.
int GetLatestVersionFile(std::string& outPath, const std::string& pattern, int maximum);
