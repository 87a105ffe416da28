#pragma once
// Reading the module's input files safely: only a regular file (or a link to
// one) is opened, never a FIFO, a device or a folder, and never more bytes
// than a bound that fits the kind of file. Every refusal says why, naming
// the file, so that a damaged installation is reported instead of blocking
// on a FIFO, filling memory from /dev/zero or reading gigabytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace krv {

// Bounds by kind of file, far above what real files hold (the largest of the
// example installation: box files about 7 KB, the string table 25 KB, a
// CAM XML part file 17 KB, the tool stock archive 11 KB).
// Keyed text files (box files, machine variables, configuration, help texts,
// the string table, settings, status files) and script files.
inline constexpr std::uint64_t kKeyedTextLimit = 4ull << 20;
// Part and bar data (text BGs, bar files, CAM XML files, DXF drawings,
// archives), which grow with the job.
inline constexpr std::uint64_t kDataFileLimit = 256ull << 20;

enum class FileProblem {
    None,
    Missing,     // no such file (also a link that leads nowhere)
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // more bytes than the bound
    LinkLoop,    // too many levels of symbolic links
    Unreadable,  // any other open or read error
};

// Why a file could not be read: the kind, and a message that names the file.
struct FileReadError {
    FileProblem problem = FileProblem::None;
    std::string message;
};

// Opens a regular file for reading (close-on-exec) without ever blocking:
// the type is checked before the open and again on the open descriptor.
// Answers the descriptor, or -1 with the reason in *error.
int OpenRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, FileReadError* error = nullptr);

// OpenRegularFile for a reader that reads the descriptor only through
// ReadOpenedFile and closes it itself; *size is the size of what was opened.
// The descriptor may still be non-blocking, which a regular file ignores.
int OpenRegularFileForReading(const std::filesystem::path& path, std::uint64_t maxBytes, FileReadError* error,
                              std::uint64_t* size);
// The same for an entry whose type a look-up that does not follow a final
// link (lstat, FindEntryNoCase) has just found: a regular file is opened
// without asking its type first, and checked on the open descriptor only.
// Any other type (a link, file_type::none) is looked at as above. Answers and
// errors are those of the call above.
int OpenRegularFileForReading(const std::filesystem::path& path, std::uint64_t maxBytes, FileReadError* error,
                              std::uint64_t* size, std::filesystem::file_type found);

// read() on a descriptor from OpenRegularFileForReading, again when a signal
// cuts it short; a read that would block (a file system that heeds
// O_NONBLOCK) makes the descriptor blocking and reads again.
ssize_t ReadOpenedFile(int fd, void* buffer, std::size_t bytes);

// Reads bytes into buffer through ReadOpenedFile and makes sure the file
// ends there: false when it is shorter or longer, or a read fails. The
// buffer has room for bytes + 1 (the byte more tells a file that grew).
bool ReadOpenedFileWhole(int fd, char* buffer, std::size_t bytes);

// The whole file as bytes, or nothing with the reason in *error.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes,
                                           FileReadError* error = nullptr);

// Whether anything stands at path, without following a final link: a file,
// a folder, a FIFO or a link (even one that leads nowhere). A required file
// that is missing is reported at once; one that is there but cannot be read
// is reported with the reason OpenRegularFile gives.
bool PathEntryExists(const std::filesystem::path& path);

}  // namespace krv
