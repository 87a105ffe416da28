#pragma once
// krvhost as a library: the stand-in for the host CAM application. It owns the
// CGlobalMachineManager, the module entry of the KRV module, the main window
// (a message sink), the string table and the installation's folders; it loads
// libkrv.so with dlopen, calls InitDll and drives the module.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/HostWindow.h"

class CGlobalMachineManager;
class CGlobalMachineAccess;

namespace krvhost {

struct HostOptions {
    std::filesystem::path install;      // the installation folder
    std::filesystem::path module;       // libkrv.so; empty: found next to the build tree
    std::filesystem::path strings;      // string table; empty: <install>/../host/strings.txt or the shipped one
    std::filesystem::path registry;     // registry stand-in; empty: KRV_SETTINGS, <install>/Registry.txt or the one <install>/*.reg
    bool answerYes = false;             // automatic answer to the module's questions
    std::function<void(const std::string&)> out;  // printed lines (nullptr: stdout)
};

// What a start-up found, for the summary and for tests.
struct StartupReport {
    bool moduleLoaded = false;
    bool initDll = false;
    bool directories = false;
    std::map<std::string, std::string> directoryValues;  // "Configuration" -> path ...
    int variables = -1;          // machine variables read; -1 when not read
    std::map<std::string, int> boxFiles;  // file -> boxes (-1 when it could not be read)
    int baseElementFiles = -1;
    int macroHeaders = -1;
    int helpLines = -1;
    bool machineSetUp = false;
    std::vector<std::string> errors;  // every error the module reported
};

class HostApp {
public:
    explicit HostApp(HostOptions options);
    ~HostApp();
    HostApp(const HostApp&) = delete;
    HostApp& operator=(const HostApp&) = delete;

    // Reads the string table, the registry stand-in, "Settings.xml" and
    // "MainKonfiguration.txt", fills the manager, loads the module and calls
    // InitDll. False (with the reason printed) when any of that fails.
    bool Load();
    // The start-up of the installation: directories, machine variables, box
    // files, script and help files, then a summary. Loads first when needed.
    StartupReport Start();

    CGlobalMachineManager& Manager() { return *manager_; }
    HostMainWindow& Window() { return *window_; }
    CGlobalMachineAccess* Access() const;
    const std::map<unsigned, std::string>& Strings() const { return strings_; }

    // Where the module is looked for when the options name none.
    static std::vector<std::filesystem::path> ModuleCandidates();

    void Print(const std::string& line) const;

private:
    bool LoadModule();
    void FillManagerDirectories();
    void Unload();

    HostOptions options_;
    std::map<unsigned, std::string> strings_;
    std::unique_ptr<HostMainWindow> window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    void* module_ = nullptr;
    bool loaded_ = false;
};

}  // namespace krvhost
