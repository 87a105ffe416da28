#pragma once
// An advisory lock on a folder (flock on the folder itself, so that no lock
// file is left behind): the steps that write a whole installation, such as
// the configuration import, hold it, so that a second writer, in this process
// or another, waits or is told that the folder is busy. The lock ends with
// the object, and with the process when that is killed.

#include <chrono>
#include <filesystem>
#include <string>

namespace krv {

class DirectoryLock {
public:
    // Tries to lock dir, for up to wait (zero: one try). IsLocked() says
    // whether it was had; Error() says why not.
    explicit DirectoryLock(const std::filesystem::path& dir,
                           std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    bool IsLocked() const { return fd_ >= 0; }
    explicit operator bool() const { return IsLocked(); }
    // Empty when locked; "busy" when another writer holds the folder, else the cause.
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace krv
