/*
 * Takes an exclusive flock on a folder by trying without blocking until it succeeds, fails for
 * good or runs out of time. fd_ is set only on success, so it alone decides IsLocked() and what
 * the destructor closes.
 */
#include "platform/DirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace krv {

DirectoryLock::DirectoryLock(const std::filesystem::path& dir, std::chrono::milliseconds wait)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error_ = "cannot open " + dir.string() + ": " + std::strerror(errno);
        return;
    }
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error_ = "cannot lock " + dir.string() + ": " + std::strerror(errno);
            break;
        }
        // Tested only after a failed try: with a wait of 50 ms, tries come at about 0, 20, 40 and
        // 60 ms.
        if (std::chrono::steady_clock::now() >= end) {
            error_ = "busy";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fd);
}

DirectoryLock::~DirectoryLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing the descriptor releases the lock
}

}  // namespace krv
