#pragma once
// The generated job of the benchmarks that run krvhost: a scratch copy of the
// example installation whose job has n bars (bench/make-bench-job.sh).

#include <cstdlib>
#include <filesystem>
#include <string>

namespace krv::bench {

// Makes the installation in root / n; answers its "krv" folder, or an empty
// path when the script fails.
inline std::filesystem::path MakeJob(const std::filesystem::path& root, int n)
{
    const std::filesystem::path target = root / std::to_string(n);
    const std::string command = "bash '" + std::string(KRV_SOURCE_DIR) + "/bench/make-bench-job.sh' " +
                                std::to_string(n) + " '" + target.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return target / "krv";
}

}  // namespace krv::bench
