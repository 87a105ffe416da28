#include "host/HostApp.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include <pugixml.hpp>

#include "foundation/HostLink.h"
#include "frame/CamRegKey.h"
#include "frame/CamSettings.h"
#include "frame/ConfigFile.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/MachineModuleEntry.h"
#include "frame/ModuleInspection.h"
#include "frame/ProgressDialog.h"
#include "frame/ScriptFileStore.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "platform/Files.h"
#include "platform/InstallationLock.h"
#include "platform/RegularFile.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace krvhost {

namespace {

using InitDllFunction = bool (*)(CMachineModuleEntry*, CGlobalMachineManager*);

// The host's progress dialog: prints the status texts.
class PrintingProgressDialog : public krv::ProgressDialog {
public:
    explicit PrintingProgressDialog(const HostApp& app) : app_(app) {}
    bool HasProgressBar() const override { return false; }
    void SetRange(int, int) override {}
    void SetPos(int) override {}
    void SetStep(int) override {}
    void StepIt() override {}
    bool SetItemText(int controlId, const std::string& text) override
    {
        if (controlId == krv::kStatusTextControl)
            app_.Print("  " + text);
        return controlId == krv::kStatusTextControl;
    }
    void RedrawNow() override {}

private:
    const HostApp& app_;
};

std::filesystem::path ExecutableDir()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool Exists(const std::filesystem::path& p)
{
    std::error_code ec;
    return !p.empty() && std::filesystem::exists(p, ec);
}

// The installation's settings file (the registry stand-in): "Registry.txt",
// else its one "*.reg" file. Empty with the reason in error when there is
// none or more than one.
std::filesystem::path FindRegistryFile(const std::filesystem::path& install, std::string& error)
{
    if (Exists(install / "Registry.txt"))
        return install / "Registry.txt";
    const std::vector<std::filesystem::path> regs = krv::ListFolder(install, "*.reg", krv::ListKind::Files);
    if (regs.size() == 1)
        return regs.front();
    if (regs.empty()) {
        error = "no settings file (*.reg or Registry.txt) in " + install.string() + ": not a KRV installation";
    } else {
        error = "more than one settings file in " + install.string() + ":";
        for (const std::filesystem::path& reg : regs)
            error += " " + reg.filename().string();
        error += " (keep one, or name it with --registry)";
    }
    return {};
}

// Label and value of a summary line, the values in one column.
// "  %-22s %s": the label left-aligned in 22 columns, then the value.
std::string Row(const std::string& label, const std::string& value)
{
    std::string row;
    row.reserve(3 + std::max<std::size_t>(label.size(), 22) + value.size());
    row += "  ";
    row += label;
    if (label.size() < 22)
        row.append(22 - label.size(), ' ');
    row += ' ';
    row += value;
    return row;
}

}  // namespace

HostApp::HostApp(HostOptions options) : options_(std::move(options))
{
    // The window shows the manager's texts: the host's string table is
    // loaded into the manager, once.
    manager_ = std::make_unique<CGlobalMachineManager>();
    const CGlobalMachineManager* texts = manager_.get();
    auto text = [texts](unsigned id) { return texts->FindText(id); };
    window_ = std::make_unique<HostMainWindow>(text, [this](const std::string& line, bool isError) {
        const std::string shown = ShownInText(line);
        if (isError) {
            PrintError(shown);  // the window counts it
        } else if (line.rfind("message: ", 0) == 0) {
            // A message box is a dialog the operator would see: it shows even
            // while the start-up's own lines are summed up in one.
            PrintUnmuted(shown);
        } else {
            Print(shown);
        }
    });
    window_->SetAutoAnswerYes(options_.answerYes);
    window_->SetImportFolder(options_.importFrom.string());
}

std::optional<std::string> HostApp::Text(unsigned id) const
{
    return manager_->FindText(id);
}

HostApp::~HostApp()
{
    Unload();
}

void HostApp::Print(const std::string& line) const
{
    if (!muted_)
        PrintUnmuted(line);
}

void HostApp::PrintUnmuted(const std::string& line) const
{
    if (options_.quiet)
        return;
    if (options_.out)
        options_.out(line);
    else
        std::printf("%s\n", line.c_str());
}

void HostApp::Warn(const std::string& line) const
{
    warnings_.push_back(line);
    PrintError(line);
}

void HostApp::PrintError(const std::string& line) const
{
    if (options_.err) {
        options_.err(line);
    } else {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::string HostApp::ShownInText(const std::string& text) const
{
    return ShownInText(text, CurrentFolderPrefix());
}

std::string HostApp::CurrentFolderPrefix()
{
    // Paths in the current folder are shown relative to it, as Shown does.
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec || here.empty() || here == here.root_path())
        return {};
    return here.lexically_normal().string() + "/";
}

std::string HostApp::ShownInText(const std::string& text, const std::string& prefix)
{
    return prefix.empty() ? text : krv::Replace(text, prefix, "");
}

std::string HostApp::Shown(const std::filesystem::path& path) const
{
    // One rule for every command: a path in the current folder relative to
    // it, any other absolute, so that it can be given to a shell as printed.
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec)
        return path.string();
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec && !here.empty() && here != here.root_path()) {
        const std::filesystem::path base = here.lexically_normal();
        // Both are absolute and in normal form: the path lies in the folder
        // when the folder's text and a '/' begin it, and is then the text
        // after them; any other gives a relative path that begins with "..".
        const std::string& whole = p.native();
        const std::string& folder = base.native();
        if (!folder.empty() && folder.back() != '/') {
            const bool inside = whole.compare(0, folder.size(), folder) == 0 &&
                                (whole.size() == folder.size() || whole[folder.size()] == '/');
            if (!inside)
                return whole;
            if (whole.size() > folder.size() + 1 && whole.back() != '/')
                return whole.substr(folder.size() + 1);
        }
        const std::filesystem::path rel = p.lexically_relative(base);
        if (!rel.empty() && *rel.begin() != "..")
            return rel == "." ? std::string(".") : rel.string();
    }
    return p.string();
}

std::vector<std::filesystem::path> HostApp::ModuleCandidates()
{
    std::vector<std::filesystem::path> result;
    const std::filesystem::path dir = ExecutableDir();
    if (!dir.empty()) {
        result.push_back(dir / "libkrv.so");
        result.push_back(dir / ".." / "lib" / "libkrv.so");  // installed: bin/krvhost, lib/libkrv.so
        result.push_back(dir / ".." / "module" / "libkrv.so");
        result.push_back(dir / "module" / "libkrv.so");
    }
#ifdef KRV_DEFAULT_MODULE
    result.emplace_back(KRV_DEFAULT_MODULE);
#endif
    return result;
}

CGlobalMachineAccess* HostApp::Access() const
{
    return manager_->GetMachineAccess(CMachineIdentifier::kTypeKrv);
}

void HostApp::FillManagerDirectories()
{
    CCamSettings settings;
    auto cam = [&](int id) {
        std::string dir;
        settings.GetDirectory(id, dir);
        return dir;
    };
    CGlobalMachineManager& m = *manager_;
    m.m_strDirProfile = cam(14);           // Profiles
    m.m_strDirProfilDxf = cam(8);          // ArticlesContours
    m.m_strDirDxf = cam(7);                // Articles
    m.m_strDirStatusdateien = cam(12);     // State
    m.m_strDirAuftragsdateien = cam(11);   // Jobs
    m.m_strDirStaebe = cam(13);            // Bars
    m.m_strDirMainKonfiguration = cam(5);  // Configuration
    m.m_strDirFehlerprotokolle = cam(16);  // Output
}

bool HostApp::Load()
{
    if (loaded_)
        return true;
    CGlobalMachineManager& m = *manager_;

    // The string table: the one asked for, else the host's own. A file
    // beside the installation folder is nobody's string table: it would set
    // every text the operator reads.
    std::filesystem::path strings = options_.strings;
    // Installed: share/krv/strings.txt beside bin/krvhost; else the build tree's.
    if (strings.empty() && Exists(ExecutableDir() / ".." / "share" / "krv" / "strings.txt"))
        strings = (ExecutableDir() / ".." / "share" / "krv" / "strings.txt").lexically_normal();
#ifdef KRV_HOST_STRINGS
    if (strings.empty())
        strings = KRV_HOST_STRINGS;
#endif
    std::string error;
    if (strings.empty() || !LoadStringTable(strings.string(), m.m_HostTexts, &error))
        Warn("krvhost: warning: no string table (" + (strings.empty() ? std::string("none found") : error) +
             "): messages show their numbers only");
    // The host's bitmaps lie beside its string table.
    if (!strings.empty() && Exists(strings.parent_path() / "bitmaps"))
        m.m_strBitmapDir = (strings.parent_path() / "bitmaps").string();

    // The host's own view of the module's helpers reports to the same window.
    g_pGlobalMachineManager = &m;
    krv::SetHostLink(&m);
    m.m_pMainWindow = window_.get();

    // The settings file (registry stand-in) names the folder of "Settings.xml".
    std::filesystem::path registry;
    if (!CheckInstallation(registry))
        return false;
    m.m_strRegistryFile = registry.string();

    FillManagerDirectories();
    if (m.m_strDirMainKonfiguration.empty()) {
        // Say which file it is, and why: a file that does not parse, or one
        // without the folder.
        CCamSettings settings;
        const std::string file = settings.GetFile();
        pugi::xml_document doc;
        // Read as every reader does: a FIFO or device in its place never blocks.
        krv::FileReadError readError;
        const std::optional<std::string> bytes =
            file.empty() ? std::nullopt : krv::ReadRegularFile(file, krv::kDataFileLimit, &readError);
        const pugi::xml_parse_result parsed =
            bytes ? doc.load_buffer(bytes->data(), bytes->size(), pugi::parse_default) : pugi::xml_parse_result();
        if (file.empty())
            Warn("krvhost: the settings file names no folder of Settings.xml");
        else if (!bytes)
            Warn("krvhost: " + readError.message);
        else if (!parsed)
            Warn("krvhost: " + Shown(file) + " cannot be read: " + parsed.description() +
                 krv::Format(" (at byte %td)", parsed.offset));
        else
            Warn("krvhost: " + Shown(file) + " names no CAM Configuration folder");
        return false;
    }

    // The main configuration: which machine this installation drives.
    const std::filesystem::path mainConfig = krv::JoinPath(m.m_strDirMainKonfiguration, CConfigFile::kFileName);
    std::error_code ec;
    if (m.m_MainKonfiguration.LeseMainKonfiguration(mainConfig)) {
        Print("main configuration: " + Shown(mainConfig));
        // A file cut short or damaged reads as a machine of no model, which
        // no module drives: say which file names it.
        const int type = m.m_MainKonfiguration.m_RealMachine.GetType();
        if (type == 0 || type == CMachineIdentifier::kTypeNone)
            Warn("krvhost: main configuration " + Shown(mainConfig) +
                 " names no machine model (REAL_MACHINE_ID missing or unreadable)");
    } else if (std::filesystem::is_regular_file(mainConfig, ec)) {
        // A file that is there but cannot be taken (a machine ID that is no bare name).
        PrintError("krvhost: main configuration " + Shown(mainConfig) +
                   " cannot be taken: REAL_MACHINE_ID must be a bare name");
        return false;
    } else {
        // A new installation has none until the import writes it.
        if (options_.importFrom.empty())
            Warn("krvhost: warning: no main configuration " + Shown(mainConfig) + ": a KRV machine is assumed");
        else
            Print("main configuration: none yet (the import writes " + Shown(mainConfig) + ")");
        m.m_MainKonfiguration.m_RealMachine = CMachineIdentifier(CMachineIdentifier::kTypeKrv, 1, "Default");
        m.m_MainKonfiguration.m_bBueroVersion = false;
    }
    m.m_RealMachine = m.m_MainKonfiguration.m_RealMachine;
    m.m_ActivMachine = m.m_MainKonfiguration.m_RealMachine;
    m.m_strHostProductName = "krvhost";
    m.m_HostFileVersion = {0, 1, 0, 0};
    m.m_bHostVersionKnown = true;

    m.m_MachineModules.clear();
    for (int type = 0; type <= CMachineIdentifier::kTypeNe730; ++type)
        m.m_MachineModules.push_back(
            type == CMachineIdentifier::kTypeKrv
                ? std::make_unique<CMachineModuleEntry>(CMachineIdentifier::kTypeKrv, "libkrv.so")
                : nullptr);

    if (!LoadModule())
        return false;
    loaded_ = true;
    OpenProfiles();
    return true;
}

// The installation folder, its settings file, the folder of "Settings.xml"
// that the settings file names and "Settings.xml" itself: each missing piece
// is said once, by name, before the module is asked for anything.
bool HostApp::CheckInstallation(std::filesystem::path& registry)
{
    std::error_code ec;
    const std::filesystem::path& install = options_.install;
    const std::filesystem::file_status installStatus =
        install.empty() ? std::filesystem::file_status() : std::filesystem::status(install, ec);
    if (!std::filesystem::exists(installStatus)) {
        Warn("krvhost: installation folder not found: " + install.string());
        return false;
    }
    if (!std::filesystem::is_directory(installStatus)) {
        Warn("krvhost: not a folder: " + install.string() + " (--install names the installation folder)");
        return false;
    }

    std::string error;
    registry = options_.registry;
    if (registry.empty()) {
        if (const char* env = std::getenv("KRV_SETTINGS"); env != nullptr && *env != '\0')
            registry = env;
        else
            registry = FindRegistryFile(install, error);
        if (registry.empty()) {
            Warn("krvhost: " + error);
            return false;
        }
    }
    if (!std::filesystem::is_regular_file(registry, ec)) {
        Warn("krvhost: settings file not found: " + registry.string());
        return false;
    }
    registry = std::filesystem::absolute(registry, ec).lexically_normal();
    // A line that cannot be read is not taken as unset (a PLC port that is
    // not read would be the default one): the installation does not start.
    if (!krv::Settings::Instance().Load(registry, &error)) {
        const std::string prefix = "settings " + registry.string() + ": ";
        if (error.rfind(prefix, 0) == 0)
            error.erase(0, prefix.size());
        Warn("krvhost: settings file " + Shown(registry) + ": " + error);
        return false;
    }
    Print("installation: " + std::filesystem::absolute(install, ec).lexically_normal().string());
    Print("settings file: " + Shown(registry));

    // The one value the module reads from it: the folder of "Settings.xml".
    std::string camConfiguration;
    if (!CCamRegKey().GetDirectory(5, camConfiguration, error)) {
        const bool empty = std::filesystem::file_size(registry, ec) == 0;
        Warn("krvhost: the settings file " + Shown(registry) + (empty ? " is empty: it" : "") +
             " names no folder of Settings.xml (value \"" + CCamRegKey::GetValueName(5) + "\" in [" +
             CCamRegKey::GetKeyPath().substr(0, CCamRegKey::GetKeyPath().size() - 1) + "])");
        return false;
    }
    const std::filesystem::path settingsXml = krv::JoinPath(camConfiguration, "Settings.xml");
    if (!Exists(settingsXml)) {
        Warn("krvhost: Settings.xml not found: " + Shown(settingsXml) + " (the folder that " + Shown(registry) +
             " names in " + CCamRegKey::GetValueName(5) + ")");
        return false;
    }
    return true;
}

bool HostApp::LoadModule()
{
    std::filesystem::path path = options_.module;
    if (path.empty()) {
        for (const std::filesystem::path& candidate : ModuleCandidates()) {
            if (Exists(candidate)) {
                path = candidate;
                break;
            }
        }
    }
    if (path.empty() || !Exists(path)) {
        Warn("krvhost: libkrv.so not found" + (path.empty() ? std::string() : ": " + path.string()) +
             " (give it with --module PATH)");
        return false;
    }
    path = std::filesystem::absolute(path).lexically_normal();
    // Its functions are bound as they are first called: the module and its
    // libraries link with every name resolved, and binding the hundreds of
    // functions a start never calls took a tenth of its time. Its data
    // (vtables, type information) is still bound here: a library of another
    // build that lacks one of them fails at this point.
    module_ = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module_ == nullptr) {
        Warn(std::string("krvhost: cannot load ") + path.string() + ": " + dlerror());
        return false;
    }
    auto init = reinterpret_cast<InitDllFunction>(dlsym(module_, "InitDll"));
    if (init == nullptr) {
        Warn("krvhost: " + path.string() + " is not a machine module (it has no InitDll)");
        return false;
    }
    CMachineModuleEntry* entry = manager_->m_MachineModules[CMachineIdentifier::kTypeKrv].get();
    entry->m_hModule = module_;
    const bool ok = init(entry, manager_.get()) && entry->GetMachineAccess() != nullptr;
    if (!ok) {
        Warn("krvhost: the module " + path.string() + " refused to start (InitDll answered false)");
        return false;
    }
    Print("module: " + path.string());
    return true;
}

void HostApp::Unload()
{
    // The profile list and cache hold the module's objects: they go first.
    profiles_.reset();
    if (manager_) {
        // The access object is the module's: it goes before the module does.
        for (auto& entry : manager_->m_MachineModules) {
            if (entry)
                entry->ResetMachineAccess();
        }
    }
    if (g_pGlobalMachineManager == manager_.get()) {
        krv::SetHostLink(nullptr);
        g_pGlobalMachineManager = nullptr;
    }
    if (module_ != nullptr) {
        krv::SetModuleInspection(nullptr);
        dlclose(module_);
        module_ = nullptr;
    }
    loaded_ = false;
}

// What the machine set-up built, as the module's inspection tells it.
void HostApp::DescribeMachine(CGlobalMachineAccess& access, StartupReport& report)
{
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (inspection == nullptr)
        return;
    krv::MachineSummary summary;
    inspection->DescribeMachine(access, summary);
    report.machiningUnits = summary.machiningUnits;
    report.clampPositions = summary.clampPositions;
    report.magazinePlaces = summary.magazinePlaces;
    report.magazinePlacesInData = summary.magazinePlacesInData;
    report.toolPlaces = summary.toolPlaces;
    report.toolMagazinePlaces = summary.toolMagazinePlaces;
    report.toolStocks = summary.toolStocks;
    report.toolsInStock = summary.toolsInStock;
    report.stockPlaces = summary.stockPlaces;
    report.contoursBuilt = summary.contoursBuilt;
    report.plcData = summary.plcData;
    report.workerThreadRunning = summary.workerThreadRunning;
}

void HostApp::PrintSummary(const StartupReport& report) const
{
    auto count = [](int n, const char* what) {
        return n < 0 ? std::string("not read") : std::to_string(n) + ' ' + what;
    };
    Print("");
    Print("start-up summary");
    Print(Row("directories", report.directories ? "6 of 6 read" : "not read"));
    Print(Row("machine variables", count(report.variables, "from SYSTEM_DATA.TXT")));
    for (const auto& [file, n] : report.boxFiles)
        Print(Row(file, count(n, "boxes")));
    Print(Row("base-element files", count(report.baseElementFiles, "scripts")));
    Print(Row("macro headers", count(report.macroHeaders, "macros")));
    Print(Row("error help lines", count(report.helpLines, "lines")));
    Print(Row("machine set-up", report.machineSetUp ? "done" : "failed"));
    if (report.machineSetUp) {
        Print(Row("machining units", krv::Format("%d", report.machiningUnits)));
        std::string clamps;
        for (double p : report.clampPositions)
            clamps += krv::Format(" %.1f", p);
        Print(Row("clamp units", krv::Format("%zu, at X%s mm", report.clampPositions.size(), clamps.c_str())));
        std::string places = krv::Format("%d", report.magazinePlaces);
        if (report.magazinePlaces != report.magazinePlacesInData)
            places += krv::Format(" of the %d the machine data describe", report.magazinePlacesInData);
        Print(Row("magazine places", places + " (clamping places with a stop)"));
        Print(Row("tool places", krv::Format("%d in the tool magazine, %d in storage", report.toolMagazinePlaces,
                                             std::max(report.toolPlaces - report.toolMagazinePlaces, 0))));
        Print(Row("tools in stock",
                  krv::Format("%d in %d stock%s (of its %d places; the GUI lists these tools)", report.toolsInStock,
                              report.toolStocks, report.toolStocks == 1 ? "" : "s", report.stockPlaces)));
        Print(Row("contours built", krv::Format("%d (spindle and clamps)", report.contoursBuilt)));
        Print(Row("PLC data", report.plcData ? "ready (no PLC link)" : "missing"));
        Print(Row("worker thread", report.workerThreadRunning ? "running" : "not running"));
    }
    // Each error and warning was printed (on stderr) when it came.
    Print(Row("errors and warnings",
              krv::Format("%zu%s", report.errors.size(), report.errors.empty() ? "" : " (printed on stderr)")));
}

bool HostApp::Stop()
{
    CGlobalMachineAccess* access = loaded_ ? Access() : nullptr;
    const bool hadMachine = access != nullptr && access->GetMachine() != nullptr;
    // The access object's destructor stops the worker thread and waits for
    // it before it frees anything the thread uses.
    Unload();
    if (hadMachine)
        Print("machine shut down");
    return true;
}

StartupReport HostApp::Start()
{
    // The commands that work on a job say in one line how the start-up went;
    // start and --verbose print it in full.
    muted_ = !options_.startupInFull;
    StartupReport report = StartInstallation();
    muted_ = false;
    if (!options_.startupInFull && !report.initDll) {
        Print("start-up: failed (the reason is printed on stderr)");
    } else if (!options_.startupInFull && manager_ != nullptr) {
        const CMachineIdentifier machine = manager_->GetRealMachineID();
        Print(krv::Format("start-up: %s (%s), machine set-up %s, %zu error(s) and warning(s)%s",
                          machine.GetMachineType().c_str(), machine.GetKeyName().c_str(),
                          report.machineSetUp ? "done" : "failed", report.errors.size(),
                          report.errors.empty() ? "" : " (printed on stderr)"));
    }
    return report;
}

StartupReport HostApp::StartInstallation()
{
    StartupReport report;
    report.moduleLoaded = Load();
    CGlobalMachineAccess* access = report.moduleLoaded ? Access() : nullptr;
    report.initDll = access != nullptr;
    if (access == nullptr) {
        // Load said why.
        report.errors = window_->Errors();
        return report;
    }
    const CMachineIdentifier machine = manager_->GetRealMachineID();
    Print("machine: " + machine.GetMachineType() + " (" + machine.GetKeyName() + ")");

    // Directories.
    report.directories = access->InitDirectories();
    const std::pair<const char*, const std::string*> dirs[] = {{"Configuration", &access->m_strDirKonfiguration},
                                                               {"System", &access->m_strDirSystem},
                                                               {"Help", &access->m_strDirHelp},
                                                               {"NcFiles", &access->m_strDirNcFiles},
                                                               {"Tools", &access->m_strDirTools},
                                                               {"Templates", &access->m_strDirTemplates}};
    for (const auto& [name, value] : dirs) {
        report.directoryValues[name] = *value;
        Print(krv::Format("  %-14s %s", name, value->empty() ? "(missing)" : Shown(*value).c_str()));
    }
    if (!report.directories) {
        Warn("krvhost: the machine's directories could not be read from Settings.xml");
    } else {
        // Help texts of the machine path.
        access->SetDirectory(machine.GetKeyName());
        report.helpLines = static_cast<int>(access->m_Fehlerhilfstexte.size());

        // Machine variables: raised to version 2.0, then read.
        const std::filesystem::path conf = krv::FromWindowsPath(access->m_strDirKonfiguration);
        errno = 0;
        if (!access->UpgradeSystemData(access->m_strDirKonfiguration, 2.0)) {
            const int err = errno;
            Warn("krvhost: " + Shown(krv::JoinPath(conf, kSystemDataFileName)) + ": upgrade to version 2.00 failed" +
                 (err != 0 ? std::string(": ") + std::strerror(err) : std::string()));
        }
        CStoerkonturVariableArray variablen;
        const bool varsOk = LeseVariablenDatei(variablen, krv::JoinPath(conf, kSystemDataFileName));
        report.variables = varsOk ? variablen.GetSize() : -1;

        // Box files.
        const std::pair<const char*, const std::string*> boxes[] = {{kSpindelQuaderDatei, nullptr},
                                                                    {kSpannbockQuaderDatei, nullptr}};
        for (const auto& [file, unused] : boxes) {
            (void)unused;
            CStoerkonturDatei datei;
            const std::string zustand = kSpannbockZustandRueckenLinks;
            const bool clamp = std::string(file) == kSpannbockQuaderDatei;
            std::vector<CKollQuader> quader;
            bool ok = varsOk;
            if (ok) {
                const krv::Outcome gelesen =
                    datei.DateiLesen(&variablen, krv::JoinPath(conf, file), 0, clamp ? &zustand : nullptr);
                CStoerkonturDatei::Melden(gelesen);
                ok = gelesen.ok() && datei.GetQuaderListe(quader);
            }
            report.boxFiles[file] = ok ? static_cast<int>(quader.size()) : -1;
        }

        // Machine set-up (machine, PLC link, worker thread); it loads the
        // base-element and macro files on its way.
        PrintingProgressDialog progress(*this);
        report.machineSetUp = access->InitMachine(&progress);
        if (report.machineSetUp)
            DescribeMachine(*access, report);

        // A set-up that stopped before the script files still has them
        // counted in the summary, loaded quietly on their own.
        if (report.machineSetUp || access->LoadBasisElementFiles(nullptr)) {
            report.baseElementFiles = access->m_pScriptFiles ? access->m_pScriptFiles->GetBasisFileCount() : 0;
            report.macroHeaders = access->m_pScriptFiles ? access->m_pScriptFiles->GetMakroCount() : 0;
        }
    }

    report.errors = window_->Errors();
    report.errors.insert(report.errors.end(), warnings_.begin(), warnings_.end());
    PrintSummary(report);
    return report;
}

// ---- Import of an older installation -----------------------------------------

std::filesystem::path HostApp::DefaultTemplate()
{
    // Installed: share/krv/examples/krv beside bin/krvhost; else the source tree's.
    const std::filesystem::path installed = ExecutableDir() / ".." / "share" / "krv" / "examples" / "krv";
    if (Exists(installed))
        return installed.lexically_normal();
#ifdef KRV_HOST_TEMPLATE
    return KRV_HOST_TEMPLATE;
#else
    return {};
#endif
}

bool HostApp::LayOutInstallation(const std::filesystem::path& templ, const std::filesystem::path& install,
                                 std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    std::error_code ec;
    if (templ.empty() || !std::filesystem::is_directory(templ, ec))
        return fail("no template installation at " + templ.string());
    if (Exists(install / "Registry.txt") || !krv::ListFolder(install, "*.reg", krv::ListKind::Files).empty())
        return true;  // already an installation
    std::filesystem::create_directories(install, ec);
    // The files that the import writes, and a lock file, are not taken from
    // the template.
    auto written = [](const std::filesystem::path& p) {
        const std::string name = p.filename().string();
        return krv::WildcardMatch("SYSTEM_DATA.TXT*", name) || krv::WildcardMatch("MachineData*.xml", name) ||
               krv::WildcardMatch("MachineInitData_*", name) || krv::WildcardMatch("ToolStockManager_*", name) ||
               krv::WildcardMatch(CConfigFile::kFileName, name) || name == krv::InstallationLock::kFileName;
    };
    for (auto it = std::filesystem::recursive_directory_iterator(templ, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::filesystem::path rel = std::filesystem::relative(it->path(), templ, ec);
        const std::filesystem::path target = install / rel;
        if (it->is_directory(ec)) {
            std::filesystem::create_directories(target, ec);
        } else if (!written(it->path()) && !Exists(target)) {
            std::filesystem::copy_file(it->path(), target, ec);
            if (ec)
                return fail("cannot copy " + it->path().string() + " to " + target.string() + ": " + ec.message());
        }
    }
    if (ec)
        return fail("cannot lay out " + install.string() + " from " + templ.string() + ": " + ec.message());
    return true;
}

bool HostApp::Import(const std::filesystem::path& from)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(from, ec)) {
        Warn("krvhost: nothing to import: " + from.string() +
             (std::filesystem::exists(from, ec) ? " is not a folder" : " does not exist") +
             " (--from names the configuration folder of the older installation)");
        return false;
    }
    // A new installation is laid out for the import; when the import does
    // not go through, what was laid out goes again, so a second try starts
    // from the same point and nothing half made is left.
    const bool isNew = !Exists(options_.install / "Registry.txt") &&
                       krv::ListFolder(options_.install, "*.reg", krv::ListKind::Files).empty();
    // Only a folder that krvhost made or found empty is cleared: nothing of
    // the user's is removed.
    // The installation's lock file (krvhost holds it while it writes) does
    // not count as the user's, and stays while the lock is held.
    auto isLockFile = [](const std::filesystem::path& p) { return p.filename() == krv::InstallationLock::kFileName; };
    const bool folderExisted = std::filesystem::exists(options_.install, ec);
    bool folderEmpty = folderExisted;
    for (const auto& item : std::filesystem::directory_iterator(options_.install, ec))
        folderEmpty = folderEmpty && isLockFile(item.path());
    const bool ok = ImportInto(from);
    if (!ok && isNew && (!folderExisted || folderEmpty)) {
        Unload();
        if (folderExisted) {
            for (const auto& item : std::filesystem::directory_iterator(options_.install, ec))
                if (!isLockFile(item.path()))
                    std::filesystem::remove_all(item.path(), ec);
        } else {
            std::filesystem::remove_all(options_.install, ec);
        }
        Print("import: the new installation " + options_.install.string() + " was removed again");
    }
    return ok;
}

bool HostApp::ImportInto(const std::filesystem::path& from)
{
    std::string error;
    const std::filesystem::path templ = options_.templateDir.empty() ? DefaultTemplate() : options_.templateDir;
    if (!LayOutInstallation(templ, options_.install, &error)) {
        Warn("krvhost: " + error);
        return false;
    }
    if (!Load())
        return false;
    CGlobalMachineAccess* access = Access();
    if (access == nullptr || !access->InitDirectories()) {
        Warn("krvhost: import stopped: the machine's directories could not be read from Settings.xml");
        return false;
    }
    Print("configuration directory: " + Shown(access->m_strDirKonfiguration));
    // The access object's factory makes the import of the module's model.
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    std::vector<std::string> messages;
    const std::size_t declinedBefore = window_->DeclinedQuestions();
    const bool ok = inspection != nullptr &&
                    inspection->ImportConfiguration(*access, std::filesystem::absolute(from).string(), messages);
    // The import's notes that no error record carried already are printed
    // here; each fault shows once.
    const std::vector<std::string> shown = window_->Log();
    for (const std::string& note : messages) {
        const bool already = std::any_of(shown.begin(), shown.end(), [&note](const std::string& line) {
            return line.find(note) != std::string::npos;
        });
        if (!already)
            (ok ? Print(krv::Cp1252ToUtf8(note)) : Warn("krvhost: " + krv::Cp1252ToUtf8(note)));
    }
    if (ok && window_->DeclinedQuestions() > declinedBefore) {
        Warn("krvhost: import declined: nothing was imported");
        return false;
    }
    if (ok)
        Print("import: done");
    else
        Warn("krvhost: import failed");
    return ok;
}

}  // namespace krvhost
