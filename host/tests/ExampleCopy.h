#pragma once
// A scratch copy of the example installation for the host tests, with its
// profile database made by the example's own script.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

#include "host/HostApp.h"

namespace hosttest {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The produced count (Is_Number) of a CAM XML part file; -1 when it has none.
inline int IsNumber(const fs::path& part)
{
    std::smatch m;
    const std::string text = ReadText(part);
    return std::regex_search(text, m, std::regex("Is_Number=\"([0-9]+)\"")) ? std::stoi(m[1]) : -1;
}

// Takes every macro call out of the CAM XML parts of a job folder (each call
// is one <Macro ...>...</Macro> element), so that the parts are planned with
// no machining; answers how many calls it took out.
inline int RemoveMacroCalls(const fs::path& jobs)
{
    int removed = 0;
    for (const auto& item : fs::directory_iterator(jobs)) {
        if (item.path().extension() != ".xml")
            continue;
        std::string text = ReadText(item.path());
        for (std::size_t begin = text.find("<Macro "); begin != std::string::npos; begin = text.find("<Macro ")) {
            const std::size_t end = text.find("</Macro>", begin);
            if (end == std::string::npos)
                break;
            text.erase(begin, end + std::string("</Macro>").size() - begin);
            ++removed;
        }
        std::ofstream(item.path(), std::ios::binary | std::ios::trunc) << text;
    }
    return removed;
}

// Host options that load the module on the installation and add every line
// the host prints, on stdout or stderr, to printed.
inline krvhost::HostOptions PrintingOptions(const fs::path& install, std::string& printed)
{
    krvhost::HostOptions options;
    options.install = install;
    options.module = KRV_MODULE_PATH;
    options.out = [&printed](const std::string& line) { printed += line + "\n"; };
    options.err = [&printed](const std::string& line) { printed += line + "\n"; };
    return options;
}

// The examples folder copied under a new temporary folder; the installation
// is root / "krv". Removed again with the object.
class ExampleCopy {
public:
    explicit ExampleCopy(const std::string& tag)
    {
        std::random_device rd;
        root_ =
            fs::temp_directory_path() / ("krv_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(root_);
        fs::copy(fs::path(KRV_SOURCE_DIR) / "examples", root_, fs::copy_options::recursive);
    }
    ~ExampleCopy()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    ExampleCopy(const ExampleCopy&) = delete;
    ExampleCopy& operator=(const ExampleCopy&) = delete;

    const fs::path& Root() const { return root_; }
    fs::path Install() const { return root_ / "krv"; }

    // The profile database that the installation's settings name; false when
    // neither sqlite3 nor python3 is there to make it.
    bool MakeDatabase() const
    {
        if (std::system("command -v sqlite3 >/dev/null 2>&1 || command -v python3 >/dev/null 2>&1") != 0)
            return false;
        fs::create_directories(Install() / "Database");
        const std::string cmd = "bash '" + (root_ / "profiledb" / "make-profiledb.sh").string() + "' '" +
                                (Install() / "Database" / "profiles.db").string() + "' >/dev/null";
        return std::system(cmd.c_str()) == 0;
    }

    // The parts of the job without their macro calls (RemoveMacroCalls below).
    int RemoveMacroCalls() const { return hosttest::RemoveMacroCalls(Install() / "Jobs"); }

private:
    fs::path root_;
};

}  // namespace hosttest
