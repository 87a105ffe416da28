#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace krv {
namespace {

std::string Named(const std::filesystem::path& path)
{
    return path.string();
}

int Fail(FileReadError* error, FileProblem problem, std::string message)
{
    if (error) {
        error->problem = problem;
        error->message = std::move(message);
    }
    return -1;
}

int FailErrno(FileReadError* error, const std::filesystem::path& path, int err, const char* what)
{
    FileProblem problem = FileProblem::Unreadable;
    if (err == ENOENT || err == ENOTDIR)
        problem = FileProblem::Missing;
    else if (err == ELOOP)
        problem = FileProblem::LinkLoop;
    else if (err == EISDIR)
        problem = FileProblem::NotRegular;
    return Fail(error, problem, std::string("cannot ") + what + " " + Named(path) + ": " + std::strerror(err));
}

const char* KindWord(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Checks what the descriptor or path stands for: a regular file within the bound.
bool CheckStat(const struct stat& st, const std::filesystem::path& path, std::uint64_t maxBytes, FileReadError* error)
{
    if (!S_ISREG(st.st_mode)) {
        Fail(error, FileProblem::NotRegular,
             "cannot read " + Named(path) + ": not a regular file (" + KindWord(st.st_mode) + ")");
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        Fail(error, FileProblem::TooLarge,
             "cannot read " + Named(path) + ": " + std::to_string(st.st_size) + " bytes, more than the " +
                 std::to_string(maxBytes) + " such a file may hold");
        return false;
    }
    return true;
}

// OpenRegularFile's work; st holds what the open descriptor stands for.
// knownRegular: a look-up without following links has just found a regular
// file at path, so its type is not asked again before the open.
int OpenChecked(const std::filesystem::path& path, std::uint64_t maxBytes, FileReadError* error, struct stat& st,
                bool knownRegular = false)
{
    if (error)
        *error = {};
    if (path.empty())
        return Fail(error, FileProblem::Missing, "cannot open a file without a name");
    // The type first (the caller's look-up told it, or a look here): opening
    // a FIFO would wait for a writer, and opening a device may do more than
    // read.
    if (!knownRegular) {
        if (::stat(path.c_str(), &st) != 0)
            return FailErrno(error, path, errno, "open");
        if (!CheckStat(st, path, maxBytes, error))
            return -1;
    }
    // O_NONBLOCK in case the entry was swapped for a FIFO since; it has no
    // effect on reading a regular file.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        // A failed open gives the error the look before the open would have
        // given: the entry's type and size come first.
        if (knownRegular) {
            if (::stat(path.c_str(), &st) != 0)
                return FailErrno(error, path, errno, "open");
            if (!CheckStat(st, path, maxBytes, error))
                return -1;
        }
        return FailErrno(error, path, err, "open");
    }
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return FailErrno(error, path, err, "read");
    }
    if (!CheckStat(st, path, maxBytes, error)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// O_NONBLOCK is the only status flag the descriptor was opened with that
// F_SETFL changes: setting none clears it.
bool MakeBlocking(int fd)
{
    return ::fcntl(fd, F_SETFL, 0) == 0;
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, FileReadError* error)
{
    struct stat st {};
    const int fd = OpenChecked(path, maxBytes, error, st);
    if (fd >= 0)
        MakeBlocking(fd);
    return fd;
}

int OpenRegularFileForReading(const std::filesystem::path& path, std::uint64_t maxBytes, FileReadError* error,
                              std::uint64_t* size)
{
    return OpenRegularFileForReading(path, maxBytes, error, size, std::filesystem::file_type::none);
}

int OpenRegularFileForReading(const std::filesystem::path& path, std::uint64_t maxBytes, FileReadError* error,
                              std::uint64_t* size, std::filesystem::file_type found)
{
    struct stat st {};
    const int fd = OpenChecked(path, maxBytes, error, st, found == std::filesystem::file_type::regular);
    if (fd >= 0 && size != nullptr)
        *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

ssize_t ReadOpenedFile(int fd, void* buffer, std::size_t bytes)
{
    bool blocking = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, bytes);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && !blocking) {
            const int err = errno;
            blocking = MakeBlocking(fd);
            if (!blocking) {
                errno = err;
                return -1;
            }
            continue;
        }
        return -1;
    }
}

bool ReadOpenedFileWhole(int fd, char* buffer, std::size_t bytes)
{
    // Each read asks for one byte more than is left: a regular file's read
    // stops short only at the file's end, so reaching the size with a read
    // that stopped short is its end, and no read of its own is needed for
    // it; a file that grew gives the byte more.
    std::size_t got = 0;
    for (;;) {
        const ssize_t n = ReadOpenedFile(fd, buffer + got, bytes + 1 - got);
        if (n < 0)
            return false;
        if (n == 0)
            return got == bytes;
        got += static_cast<std::size_t>(n);
        if (got > bytes)
            return false;
        if (got == bytes)
            return true;
    }
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes,
                                           FileReadError* error)
{
    std::uint64_t size = 0;
    const int fd = OpenRegularFileForReading(path, maxBytes, error, &size);
    if (fd < 0)
        return std::nullopt;
    // Read straight into the string, sized by the open with a byte more; a
    // file that grows while it is read (or tells no size, as the kernel's
    // own files do) gets more room as it goes, within the bound.
    const std::uint64_t most = std::min<std::uint64_t>(maxBytes, std::numeric_limits<std::size_t>::max() - 1) + 1;
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size + 1, most)), '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(
                static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(used * 2, 4096), most)));
        const ssize_t n = ReadOpenedFile(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            FailErrno(error, path, err, "read");
            return std::nullopt;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
        if (used > maxBytes) {
            ::close(fd);
            Fail(error, FileProblem::TooLarge,
                 "cannot read " + Named(path) + ": more than the " + std::to_string(maxBytes) +
                     " bytes such a file may hold");
            return std::nullopt;
        }
    }
    bytes.resize(used);
    ::close(fd);
    return bytes;
}

bool PathEntryExists(const std::filesystem::path& path)
{
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

}  // namespace krv
