// A test double of the file system for krvhost's process tests, loaded with
// LD_PRELOAD: fsync fails, with the errno that KRV_TEST_WRITE_ERRNO gives
// (default ENOSPC, a full disk), for every open file whose path contains
// KRV_TEST_FAIL_WRITES (one or more texts separated by ":"). Every file that
// krvhost replaces goes through fsync before its rename, so the write fails
// there as it would on a full or read-only disk, and the old file stays.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Matches(const char* path)
{
    const char* patterns = std::getenv("KRV_TEST_FAIL_WRITES");
    if (patterns == nullptr || *patterns == '\0')
        return false;
    const std::string all = patterns;
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = all.find(':', start);
        const std::string one = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!one.empty() && std::strstr(path, one.c_str()) != nullptr)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n > 0) {
        path[n] = '\0';
        if (Matches(path)) {
            const char* code = std::getenv("KRV_TEST_WRITE_ERRNO");
            errno = code != nullptr && std::atoi(code) > 0 ? std::atoi(code) : ENOSPC;
            return -1;
        }
    }
    return real != nullptr ? real(fd) : 0;
}
