#pragma once
// krvplc on a free loopback port for the tests that talk to a PLC: the
// process this helper starts, ended again by its id when the helper goes.

#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace krvhost::test {

class PlcProcess {
public:
    // extraArgs: further options of krvplc, as they stand on its command line.
    explicit PlcProcess(const std::filesystem::path& log, const std::string& extraArgs = "")
    {
        // exec: the id that $! names is the simulator's own; $! is escaped so
        // that the outer shell leaves it to bash.
        const std::string cmd = "bash -c \"exec '" + std::string(KRVPLC_PATH) +
                                "' --port 0 --part-ms 300 --clamps 450,1350,2250,3150,4050,4950,5850,6750 " +
                                extraArgs + " > '" + log.string() + "' 2>&1 & echo \\$!\"";
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buffer[32] = {};
            if (std::fgets(buffer, sizeof buffer, p) != nullptr)
                pid_ = std::atoi(buffer);
            ::pclose(p);
        }
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            std::ifstream in(log);
            std::string line;
            while (std::getline(in, line))
                if (const std::size_t at = line.find("127.0.0.1:"); at != std::string::npos)
                    port_ = std::atoi(line.c_str() + at + 10);
            if (port_ == 0)
                ::usleep(10000);
        }
    }
    ~PlcProcess()
    {
        if (pid_ <= 0)
            return;
        // Asked to stop first; a simulator that has not ended after two
        // seconds is killed, so no test leaves a process behind.
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200 && ::kill(pid_, 0) == 0; ++i)
            ::usleep(10000);
        if (::kill(pid_, 0) == 0)
            ::kill(pid_, SIGKILL);
    }
    int Port() const { return port_; }

private:
    int pid_ = 0;
    int port_ = 0;
};

// Names the port in an installation's settings file as the PLC's; false when
// the file has no port value.
inline bool UsePlcPort(const std::filesystem::path& settings, int port)
{
    std::string reg;
    {
        std::ifstream in(settings, std::ios::binary);
        reg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t at = reg.find("\"Port\"=dword:");
    if (at == std::string::npos || at + 21 > reg.size())
        return false;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", port);
    reg.replace(at + 13, 8, hex);
    std::ofstream(settings, std::ios::binary) << reg;
    return true;
}

}  // namespace krvhost::test
