#include "module/DialogLibraryLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace krv {

namespace {

constexpr const char* kDialogLibraryName = "libkrvui.so";

// The folder of the library that holds this code (libkrv.so).
std::filesystem::path OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OpenDialogLibrary), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

}  // namespace

DialogLibrary* OpenDialogLibrary()
{
    if (DialogLibrary* loaded = GetDialogLibrary())
        return loaded;
    static std::mutex mutex;
    static bool failed = false;
    std::lock_guard lock(mutex);
    if (DialogLibrary* loaded = GetDialogLibrary())
        return loaded;
    if (failed)
        return nullptr;
    const std::filesystem::path path = OwnFolder() / kDialogLibraryName;
    // Kept open for the rest of the process: its classes and widgets live
    // until exit. Loading it installs its implementation.
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
        const char* error = dlerror();
        std::fprintf(stderr, "libkrv: the dialog library cannot be loaded: %s\n",
                     error != nullptr ? error : path.c_str());
        failed = true;
        return nullptr;
    }
    return GetDialogLibrary();
}

}  // namespace krv
