/*
 * Finds the window library near the running program, opens it at run time and hands control to its
 * entry function, whose result is returned unchanged. Candidates are tried in order, and one that
 * fails leaves its reason for the final message.
 */
#include "host/GuiLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/CommandLine.h"

namespace krvhost {

namespace {

// The folder comes from the running executable's own link, so neither PATH nor the current folder
// matters. When the link cannot be read, the list is empty and the caller reports the library as
// not found.
std::vector<std::filesystem::path> GuiLibraryCandidates()
{
    std::vector<std::filesystem::path> result;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path dir = exe.parent_path();
        result.push_back(dir / kGuiLibraryName);
        result.push_back(dir / ".." / "lib" / kGuiLibraryName);  // installed: bin/krvhost, lib/
    }
    return result;
}

}  // namespace

int RunGuiFromLibrary(const HostOptions& options, int quitAfterMs, int argc, char** argv)
{
    // Holds the latest failure; a candidate that does not exist leaves it unchanged.
    std::string why = std::string(kGuiLibraryName) + " not found beside krvhost";
    for (const std::filesystem::path& candidate : GuiLibraryCandidates()) {
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec))
            continue;
        // Kept open for the rest of the process: the toolkit's objects and
        // handlers live until exit.
        void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = dlerror();
            why = error != nullptr ? error : candidate.string();
            continue;
        }
        auto entry = reinterpret_cast<GuiEntry>(dlsym(library, kGuiEntryName));
        if (entry == nullptr) {
            why = candidate.string() + " has no " + kGuiEntryName;
            continue;
        }
        return entry(options, quitAfterMs, argc, argv);
    }
    std::fprintf(stderr, "krvhost: gui: the window library cannot be loaded: %s\n", why.c_str());
    return kExitFailed;
}

}  // namespace krvhost
