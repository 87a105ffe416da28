#pragma once
// One writer at a time in a folder: an advisory lock (flock) on a lock file
// inside it, held while the object lives. The holder writes its process id
// and command into the file once it has the lock, so that a second process is
// told who holds the folder. A holder that is killed loses the lock with its
// descriptor: what it left in the file never blocks the next one, which
// simply writes its own.

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace krv {

class InstallationLock {
public:
    // The lock file's name inside the folder.
    static constexpr const char* kFileName = ".krvhost.lock";

    // One try to lock dir for the process whose command is command (written
    // into the lock file for the next one to read).
    InstallationLock(const std::filesystem::path& dir, const std::string& command);
    ~InstallationLock();
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

    bool IsLocked() const { return fd_ >= 0; }
    explicit operator bool() const { return IsLocked(); }

    // When not locked: true when another process holds the folder (then
    // HolderPid and HolderCommand say who, as far as it has written them),
    // false when the lock file could not be opened or locked (Error says why).
    bool Busy() const { return busy_; }
    pid_t HolderPid() const { return holderPid_; }
    const std::string& HolderCommand() const { return holderCommand_; }
    // Empty when locked; otherwise why not, in words ("in use by process 123
    // (krvhost run ...)", or "cannot open <file>: Permission denied").
    const std::string& Error() const { return error_; }

    const std::filesystem::path& LockFile() const { return file_; }

private:
    void ReadHolder(int fd);

    std::filesystem::path file_;
    int fd_ = -1;
    bool busy_ = false;
    pid_t holderPid_ = 0;
    std::string holderCommand_;
    std::string error_;
};

}  // namespace krv
