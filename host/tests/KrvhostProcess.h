#pragma once
// krvhost as a process of its own for the tests that run it as an operator
// would: its stdout and stderr on pipes, read as the lines come, and killed by
// its id when the helper goes while it still runs.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace hosttest {

// krvhost started with its stdout and stderr on pipes, read as they come.
class KrvhostProcess {
public:
    // env: "NAME=value" entries added to the environment of krvhost.
    explicit KrvhostProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            for (const std::string& e : env)
                ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(KRVHOST_PATH)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(KRVHOST_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~KrvhostProcess()
    {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
        if (err_ >= 0)
            ::close(err_);
    }
    KrvhostProcess(const KrvhostProcess&) = delete;
    KrvhostProcess& operator=(const KrvhostProcess&) = delete;

    // Reads until stdout holds text (true) or the time is up or the
    // process has ended (false).
    bool WaitFor(const std::string& text, std::chrono::seconds bound)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (out.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !ReadSome(100))
                return out.find(text) != std::string::npos;
        }
        return true;
    }
    bool Running()
    {
        Reap(false);
        return status_ < 0;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    pid_t Pid() const { return pid_; }
    // Reads to the end and answers the exit status (-1 when not ended in time).
    int Finish(std::chrono::seconds bound)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (ReadSome(100) && std::chrono::steady_clock::now() < end) {
        }
        while (status_ < 0 && std::chrono::steady_clock::now() < end) {
            Reap(false);
            if (status_ < 0)
                ::usleep(20000);
        }
        return status_;
    }

    std::string out;
    std::string err;

private:
    // False once both pipes are at their end.
    bool ReadSome(int ms)
    {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (out_ < 0 && err_ < 0)
            return false;
        ::poll(fds, 2, ms);
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? out_ : err_;
            if (fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fd);
                fd = -1;
            }
        }
        return out_ >= 0 || err_ >= 0;
    }
    void Reap(bool block)
    {
        int raw = 0;
        if (status_ < 0 && ::waitpid(pid_, &raw, block ? 0 : WNOHANG) == pid_)
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int status_ = -1;
};

}  // namespace hosttest
