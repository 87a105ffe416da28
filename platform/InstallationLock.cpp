#include "platform/InstallationLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace krv {

namespace {

std::string Reason(const char* what, const std::filesystem::path& file)
{
    return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

// The whole content of an open file from its start (at most 4 KiB: a process
// id and a command line).
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n > 0)
        text.assign(buffer, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

InstallationLock::InstallationLock(const std::filesystem::path& dir, const std::string& command)
    : file_(dir / kFileName)
{
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    // A lock file that another user made, which this one may not write:
    // the lock works on a descriptor for reading as well, only the holder's
    // line then stays as the last one wrote it.
    bool canWrite = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error_ = Reason("cannot open", file_);
        return;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK) {
            busy_ = true;
            ReadHolder(fd);
            error_ = holderPid_ > 0 ? "in use by process " + std::to_string(holderPid_) : "in use by another process";
            if (!holderCommand_.empty())
                error_ += " (" + holderCommand_ + ")";
        } else {
            error_ = Reason("cannot lock", file_);
        }
        ::close(fd);
        return;
    }
    // The holder's line for the next process to read: "<pid> <command>\n".
    // What a killed holder left is overwritten. A failed write leaves the
    // lock held all the same; only the holder's name is then missing. The
    // line goes in first and the file is cut to its length after: a file
    // truncated to nothing and written again is flushed to disk on close by
    // ext4, which costs the start more than the whole write.
    const std::string line = std::to_string(::getpid()) + " " + command + "\n";
    if (canWrite && ::pwrite(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size()))
        (void)!::ftruncate(fd, static_cast<off_t>(line.size()));
    fd_ = fd;
}

InstallationLock::~InstallationLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing the descriptor releases the lock
}

void InstallationLock::ReadHolder(int fd)
{
    // The holder writes its line just after taking the lock: a moment's
    // wait lets it finish, so that the message can name it.
    std::string text;
    for (int i = 0; i < 25; ++i) {
        text = ReadAll(fd);
        if (!text.empty() && text.back() == '\n')
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The holder's line is the first: a holder that has written it but not
    // yet cut the file leaves the end of a longer earlier line behind it.
    text.erase(std::min(text.find('\n'), text.size()));
    while (!text.empty() && text.back() == '\r')
        text.pop_back();
    const std::size_t blank = text.find(' ');
    const std::string pid = text.substr(0, blank);
    if (!pid.empty() && pid.size() < 10 && pid.find_first_not_of("0123456789") == std::string::npos)
        holderPid_ = static_cast<pid_t>(std::atol(pid.c_str()));
    if (blank != std::string::npos)
        holderCommand_ = text.substr(blank + 1);
    // A line that names a process that has ended was left by an earlier
    // holder (one that could not write its own): the holder is not known.
    if (holderPid_ > 0 && ::kill(holderPid_, 0) != 0 && errno == ESRCH) {
        holderPid_ = 0;
        holderCommand_.clear();
    }
}

}  // namespace krv
