#include "host/HostApp.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "foundation/HostLink.h"
#include "frame/CamSettings.h"
#include "frame/ConfigFile.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/ModuleInspection.h"
#include "frame/ProgressDialog.h"
#include "frame/ScriptFileStore.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "frame/MachineIdentifier.h"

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

// The installation's registry stand-in: "Registry.txt", else its one "*.reg" file.
std::filesystem::path FindRegistryFile(const std::filesystem::path& install)
{
    if (Exists(install / "Registry.txt"))
        return install / "Registry.txt";
    const std::vector<std::filesystem::path> regs = krv::ListFolder(install, "*.reg", krv::ListKind::Files);
    return regs.size() == 1 ? regs.front() : install / "Registry.txt";
}

}  // namespace

HostApp::HostApp(HostOptions options) : options_(std::move(options))
{
    window_ = std::make_unique<HostMainWindow>(&strings_, [this](const std::string& line) { Print("[host window] " + line); });
    window_->SetAutoAnswerYes(options_.answerYes);
    window_->SetImportFolder(options_.importFrom.string());
    manager_ = std::make_unique<CGlobalMachineManager>();
}

HostApp::~HostApp()
{
    Unload();
}

void HostApp::Print(const std::string& line) const
{
    if (options_.out)
        options_.out(line);
    else
        std::printf("%s\n", line.c_str());
}

std::vector<std::filesystem::path> HostApp::ModuleCandidates()
{
    std::vector<std::filesystem::path> result;
    const std::filesystem::path dir = ExecutableDir();
    if (!dir.empty()) {
        result.push_back(dir / "libkrv.so");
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

    // The string table.
    std::filesystem::path strings = options_.strings;
    if (strings.empty() && Exists(options_.install / ".." / "host" / "strings.txt"))
        strings = options_.install / ".." / "host" / "strings.txt";
#ifdef KRV_HOST_STRINGS
    if (strings.empty())
        strings = KRV_HOST_STRINGS;
#endif
    std::string error;
    if (strings.empty() || !LoadStringTable(strings.string(), strings_, &error))
        Print("krvhost: no string table (" + (strings.empty() ? std::string("none found") : error) + ")");
    m.m_StringTable = strings_;

    // The host's own view of the module's helpers reports to the same window.
    g_pGlobalMachineManager = &m;
    krv::SetHostLink(&m);
    m.m_pMainWindow = window_.get();

    // The registry stand-in names the folder of "Settings.xml".
    std::filesystem::path registry = options_.registry;
    if (registry.empty()) {
        if (const char* env = std::getenv("KRV_SETTINGS"); env != nullptr && *env != '\0')
            registry = env;
        else
            registry = FindRegistryFile(options_.install);
    }
    if (!Exists(registry)) {
        Print("krvhost: registry stand-in not found: " + registry.string());
        return false;
    }
    registry = std::filesystem::absolute(registry);
    m.m_strRegistryFile = registry.string();
    if (!krv::Settings::Instance().Load(registry, &error))
        Print("krvhost: registry stand-in " + registry.string() + ": " + error);
    Print("registry stand-in: " + registry.string());

    FillManagerDirectories();
    if (m.m_strDirMainKonfiguration.empty()) {
        Print("krvhost: Settings.xml names no CAM Configuration folder");
        return false;
    }

    // The main configuration: which machine this installation drives.
    const std::filesystem::path mainConfig = krv::JoinPath(m.m_strDirMainKonfiguration, CConfigFile::kFileName);
    if (m.m_MainKonfiguration.LeseMainKonfiguration(mainConfig)) {
        Print("main configuration: " + mainConfig.string());
    } else {
        Print("main configuration not found (" + mainConfig.string() + "): a KRV machine installation is assumed");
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
        m.m_MachineModules.push_back(type == CMachineIdentifier::kTypeKrv ? std::make_unique<CMachineModuleEntry>(CMachineIdentifier::kTypeKrv, "libkrv.so") : nullptr);

    if (!LoadModule())
        return false;
    loaded_ = true;
    OpenProfiles();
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
        Print("krvhost: libkrv.so not found (give it with --module PATH)");
        return false;
    }
    path = std::filesystem::absolute(path).lexically_normal();
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        Print(std::string("krvhost: cannot load ") + path.string() + ": " + dlerror());
        return false;
    }
    auto init = reinterpret_cast<InitDllFunction>(dlsym(module_, "InitDll"));
    if (init == nullptr) {
        Print("krvhost: " + path.string() + " has no InitDll");
        return false;
    }
    CMachineModuleEntry* entry = manager_->m_MachineModules[CMachineIdentifier::kTypeKrv].get();
    entry->m_hModule = module_;
    const bool ok = init(entry, manager_.get());
    Print(std::string("module: ") + path.string() + (ok ? " (InitDll true)" : " (InitDll false)"));
    return ok && entry->GetMachineAccess() != nullptr;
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
    report.toolStocks = summary.toolStocks;
    report.toolsInStock = summary.toolsInStock;
    report.contoursBuilt = summary.contoursBuilt;
    report.plcData = summary.plcData;
    report.workerThreadRunning = summary.workerThreadRunning;
}

bool HostApp::Stop()
{
    CGlobalMachineAccess* access = loaded_ ? Access() : nullptr;
    const bool hadMachine = access != nullptr && access->GetMachine() != nullptr;
    // The access object's destructor stops the worker thread and waits for
    // it before it frees anything the thread uses.
    Unload();
    if (hadMachine)
        Print("machine torn down: worker thread stopped, machine, PLC data and machine data freed");
    return true;
}

StartupReport HostApp::Start()
{
    StartupReport report;
    report.moduleLoaded = Load();
    CGlobalMachineAccess* access = report.moduleLoaded ? Access() : nullptr;
    report.initDll = access != nullptr;
    if (access == nullptr) {
        Print("start-up stopped: the module is not loaded");
        report.errors = window_->Errors();
        return report;
    }
    const CMachineIdentifier machine = manager_->GetRealMachineID();
    Print("machine: " + machine.GetMachineType() + " (" + machine.GetKeyName() + ")");

    // Directories.
    report.directories = access->InitDirectories();
    const std::pair<const char*, const std::string*> dirs[] = {
        {"Configuration", &access->m_strDirKonfiguration}, {"System", &access->m_strDirSystem},
        {"Help", &access->m_strDirHelp},                   {"NcFiles", &access->m_strDirNcFiles},
        {"Tools", &access->m_strDirTools},                 {"Templates", &access->m_strDirTemplates}};
    for (const auto& [name, value] : dirs) {
        report.directoryValues[name] = *value;
        Print(krv::Format("  %-13s %s", name, value->empty() ? "(missing)" : value->c_str()));
    }
    if (!report.directories) {
        Print("directories: the machine's directories could not be read from Settings.xml");
    } else {
        // Help texts of the machine path.
        access->SetDirectory(machine.GetKeyName());
        report.helpLines = static_cast<int>(access->m_Fehlerhilfstexte.size());

        // Machine variables: raised to version 2.0, then read.
        const std::filesystem::path conf = krv::FromWindowsPath(access->m_strDirKonfiguration);
        if (!access->UpgradeSystemData(access->m_strDirKonfiguration, 2.0))
            Print("SYSTEM_DATA.TXT: upgrade to version 2.00 failed");
        CStoerkonturVariableArray variablen;
        const bool varsOk = LeseVariablenDatei(variablen, krv::JoinPath(conf, kSystemDataFileName));
        report.variables = varsOk ? variablen.GetSize() : -1;

        // Box files.
        const std::pair<const char*, const std::string*> boxes[] = {
            {kSpindelQuaderDatei, nullptr}, {kSpannbockQuaderDatei, nullptr}};
        for (const auto& [file, unused] : boxes) {
            (void)unused;
            CStoerkonturDatei datei;
            const std::string zustand = kSpannbockZustandRueckenLinks;
            const bool clamp = std::string(file) == kSpannbockQuaderDatei;
            std::vector<CKollQuader> quader;
            const bool ok = varsOk &&
                            datei.DateiLesen(&variablen, krv::JoinPath(conf, file), 0, clamp ? &zustand : nullptr) &&
                            datei.GetQuaderListe(quader);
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
    Print("");
    Print("start-up summary");
    Print(krv::Format("  directories         %s", report.directories ? "6 of 6 read" : "not read"));
    auto count = [](int n, const char* what) {
        return n < 0 ? std::string("not read") : krv::Format("%d %s", n, what);
    };
    Print("  machine variables   " + count(report.variables, "from SYSTEM_DATA.TXT"));
    for (const auto& [file, n] : report.boxFiles)
        Print(krv::Format("  %-19s %s", file.c_str(), count(n, "boxes").c_str()));
    Print("  base-element files  " + count(report.baseElementFiles, "scripts"));
    Print("  macro headers       " + count(report.macroHeaders, "macros"));
    Print("  error help lines    " + count(report.helpLines, "lines"));
    Print(std::string("  machine set-up      ") + (report.machineSetUp ? "done" : "failed"));
    if (report.machineSetUp) {
        Print(krv::Format("  machining units     %d", report.machiningUnits));
        std::string clamps;
        for (double p : report.clampPositions)
            clamps += krv::Format(" %.1f", p);
        Print(krv::Format("  clamps              %zu at X%s", report.clampPositions.size(), clamps.c_str()));
        Print(krv::Format("  magazine places     %d", report.magazinePlaces));
        Print(krv::Format("  tools in stock      %d in %d stock(s)", report.toolsInStock, report.toolStocks));
        Print(krv::Format("  contours built      %d", report.contoursBuilt));
        Print(std::string("  PLC data            ") + (report.plcData ? "ready (no PLC link)" : "missing"));
        Print(std::string("  worker thread       ") + (report.workerThreadRunning ? "running" : "not running"));
    }
    Print(krv::Format("  errors reported     %zu", report.errors.size()));
    for (const std::string& e : report.errors)
        Print("    " + krv::Cp1252ToUtf8(e));
    return report;
}

// ---- Import of an older installation -----------------------------------------

std::filesystem::path HostApp::DefaultTemplate()
{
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
    // The files that the import writes are not taken from the template.
    auto written = [](const std::filesystem::path& p) {
        const std::string name = p.filename().string();
        return krv::WildcardMatch("SYSTEM_DATA.TXT*", name) || krv::WildcardMatch("MachineData*.xml", name) ||
               krv::WildcardMatch("MachineInitData_*", name) || krv::WildcardMatch("ToolStockManager_*", name) ||
               krv::WildcardMatch(CConfigFile::kFileName, name);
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
    std::string error;
    const std::filesystem::path templ = options_.templateDir.empty() ? DefaultTemplate() : options_.templateDir;
    if (!LayOutInstallation(templ, options_.install, &error)) {
        Print("krvhost: " + error);
        return false;
    }
    if (!Load())
        return false;
    CGlobalMachineAccess* access = Access();
    if (access == nullptr || !access->InitDirectories()) {
        Print("import stopped: the machine's directories could not be read from Settings.xml");
        return false;
    }
    Print("configuration directory: " + access->m_strDirKonfiguration);
    // The access object's factory makes the import of the module's model.
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    std::vector<std::string> messages;
    const bool ok =
        inspection != nullptr &&
        inspection->ImportConfiguration(*access, std::filesystem::absolute(from).string(), messages);
    for (const std::string& line : messages)
        Print("  " + krv::Cp1252ToUtf8(line));
    Print(ok ? "import: done" : "import: failed");
    return ok;
}

}  // namespace krvhost
