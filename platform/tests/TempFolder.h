#pragma once
// Fresh temporary folders for tests: one below the system's temporary folder
// whose name is unique to this process and call, and a fixture that gives
// every test its own and removes it afterwards.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

namespace krvtest {

// A new empty folder below the temporary folder named prefix, the process id
// and a number counted up per call; what a killed earlier run of the same
// process id left there is removed first.
inline std::filesystem::path FreshTempFolder(const std::string& prefix)
{
    static std::atomic<int> counter{0};
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      (prefix + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir;
}

// Removes the folder and all in it; a folder already gone is no fault.
inline void RemoveFolder(const std::filesystem::path& dir)
{
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A fixture whose every test has a fresh folder dir_, removed after the test.
class TempFolderTest : public ::testing::Test {
protected:
    explicit TempFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override { dir_ = FreshTempFolder(prefix_); }
    void TearDown() override { RemoveFolder(dir_); }

    std::filesystem::path dir_;

private:
    std::string prefix_;
};

}  // namespace krvtest
