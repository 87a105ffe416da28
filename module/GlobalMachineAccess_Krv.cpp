#include "module/GlobalMachineAccess_Krv.h"

#include "ncgen/NcProgram_Krv.h"

#include "module/DialogLibraryLoader.h"
#include "module/ImportKonfiguration_Krv.h"
#include "module/ModuleInspection_Krv.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/Helpers.h"
#include "frame/ErrorResult.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturVariable.h"
#include "machine/ToolStock.h"
#include "ncgen/Workflow_Krv.h"
#include "platform/HostWindow.h"
#include "platform/Settings.h"
#include "production/TaskCoordination.h"
#include "profiles/ProfileDataYrk.h"

IMPLEMENT_DYNCREATE(CGlobalMachineAccess_Krv, CGlobalMachineAccess)

namespace {

// Message to the window of the display toggle.
constexpr unsigned kAnzeigeUmschaltenMessage = krv::WM_USER + 60;  // 1084

std::atomic<ShutdownRequestHandler> g_ShutdownHandler{nullptr};
std::atomic<int> g_ShutdownWaitMs{10000};

bool HasLine(const std::vector<std::string>& lines, std::string_view name)
{
    for (const std::string& line : lines) {
        if (line.compare(0, name.size(), name) == 0)
            return true;
    }
    return false;
}

}  // namespace

void SetShutdownRequestHandler(ShutdownRequestHandler handler)
{
    g_ShutdownHandler.store(handler);
}

void SetShutdownWaitMilliseconds(int ms)
{
    g_ShutdownWaitMs.store(ms);
}

// Constructor and destructor: MachineSetup.cpp, where the objects of set-up
// are complete types.

// The workflow, the NC program and the comparison dialog
// of this model come with their own subsystems; until their classes exist
// these factories answer as the base does.
bool CGlobalMachineAccess_Krv::CreateImportKonfiguration(std::unique_ptr<CImportKonfiguration_Krv>& out)
{
    out = std::make_unique<CImportKonfiguration_Krv>();
    return true;
}

// This model's tool-data dialog, with its own subset of tool pages.
bool CGlobalMachineAccess_Krv::CreateToolDataDlg(std::unique_ptr<CToolDataDlg>& out)
{
    krv::DialogLibrary* dialogs = krv::OpenDialogLibrary();
    if (dialogs == nullptr)
        return false;
    dialogs->CreateToolDataDlg(out);
    return true;
}

bool CGlobalMachineAccess_Krv::IsBasicElementMachinable(CNewBasicElement* element)
{
    const BasicElementMachinableCheck check = GetBasicElementMachinableCheck();
    if (check == nullptr || element == nullptr)
        return CGlobalMachineAccess::IsBasicElementMachinable(element);
    return check(element, this);
}

bool CGlobalMachineAccess_Krv::BerechneMakroGeometrie(int kind, CNewMacro* macro, CCoordinateSystem_pArray* planes,
                                                      int flags, int workSide, CCurve* contour, CBarElement* bar)
{
    return CGlobalMachineAccess::BerechneMakroGeometrie(kind, macro, planes, flags, workSide, contour, bar);
}

bool CGlobalMachineAccess_Krv::CheckSpannhoehen(std::vector<std::string>& lines, double version)
{
    if (version >= 2.0)
        return true;
    int index = 0;
    if (!FindRechenwerteZeile(lines, index))
        return false;
    if (index < 0 || index > static_cast<int>(lines.size()))
        index = static_cast<int>(lines.size());
    static constexpr const char* kNiederhalter = "Max_Z_Pos_Nierderhalter";
    static constexpr const char* kHorizontalspanner = "Max_Z_Pos_Horizontalspanner";
    auto at = lines.begin() + index;
    if (!HasLine(lines, kNiederhalter)) {
        at = lines.insert(at, FormatVariablenName(kNiederhalter) + "220.0") + 1;
    }
    if (!HasLine(lines, kHorizontalspanner)) {
        lines.insert(at, FormatVariablenName(kHorizontalspanner) + "120.0");
    }
    AddUpgradeNote(lines, 2.0);
    return true;
}

bool CGlobalMachineAccess_Krv::CreateWorkflow(std::unique_ptr<CWorkflow_Krv>& out)
{
    out = std::make_unique<CWorkflow_Krv>();
    return true;
}

bool CGlobalMachineAccess_Krv::CreateNcProgram(std::unique_ptr<CNcProgram_Krv>& out)
{
    out = std::make_unique<CNcProgram_Krv>();
    return true;
}

// InitMachine: MachineSetup.cpp.

bool CGlobalMachineAccess_Krv::HostHookG(int* out)
{
    if (out == nullptr)
        return false;
    *out = 5;
    return true;
}

bool CGlobalMachineAccess_Krv::CreateProfileData(std::unique_ptr<CProfilDaten>& out)
{
    out = std::make_unique<CProfileDataYrk>();
    return true;
}

bool CGlobalMachineAccess_Krv::CreateToolStock(std::unique_ptr<CToolStock>& out)
{
    out = std::make_unique<CToolStock>();
    return true;
}

double CGlobalMachineAccess_Krv::GetDefaultMaxBladeSpeed()
{
    return 8000.0;
}
double CGlobalMachineAccess_Krv::GetDefaultMinBladeFeed()
{
    return 1.0;
}
double CGlobalMachineAccess_Krv::GetDefaultMaxBladeFeed()
{
    return 3.0;
}

CProfilVergleichDlg* CGlobalMachineAccess_Krv::CreateProfilVergleichDlg()
{
    krv::DialogLibrary* dialogs = krv::OpenDialogLibrary();
    return dialogs != nullptr ? dialogs->CreateProfilVergleichDlg() : nullptr;
}

const CRuntimeClass* CGlobalMachineAccess_Krv::GetRuntimeClassListView()
{
    krv::DialogLibrary* dialogs = krv::OpenDialogLibrary();
    return dialogs != nullptr ? dialogs->ListView() : nullptr;
}

const CRuntimeClass* CGlobalMachineAccess_Krv::GetRuntimeClassGraphikView()
{
    krv::DialogLibrary* dialogs = krv::OpenDialogLibrary();
    return dialogs != nullptr ? dialogs->GraphikView() : nullptr;
}

// The contour view is registered by the dialog library: loaded first.
const CRuntimeClass* CGlobalMachineAccess_Krv::GetRuntimeClassDxfView()
{
    static_cast<void>(krv::OpenDialogLibrary());
    return CGlobalMachineAccess::GetRuntimeClassDxfView();
}

const CRuntimeClass* CGlobalMachineAccess_Krv::GetRuntimeClassServiceView()
{
    krv::DialogLibrary* dialogs = krv::OpenDialogLibrary();
    return dialogs != nullptr ? dialogs->ServiceView() : nullptr;
}

bool CGlobalMachineAccess_Krv::AddMachineMenuItems(int menuType, std::vector<CNewMenuItem>& items)
{
    switch (menuType) {
    case 1: {
        items.emplace_back(2, 33057, 422, 118, std::string(), nullptr);
        items.emplace_back(2, 33070, 441, 119, std::string(), nullptr);
        const bool on = g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->IsAnzeigeSchalter();
        items.emplace_back(4, 35119, on ? 8 : 9, -1, std::string(), &OnMenuToggleAnzeige);
        break;
    }
    case 2: items.emplace_back(2, 32817, 482, 120, std::string(), &OnMenuReferenceRun); break;
    case 3: items.emplace_back(2, 32802, 462, 113, std::string(), &OnMenuFindVice); break;
    case 4:
        if (g_pGlobalMachineManager != nullptr && !g_pGlobalMachineManager->IsBueroVersion() && m_nModelLevel == 2)
            items.emplace_back(2, 32943, 396, 123, std::string(), &OnMenuShutdown);
        break;
    default: break;
    }
    return true;
}

void CGlobalMachineAccess_Krv::OnMenuToggleAnzeige()
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr)
        return;
    manager->SetAnzeigeSchalter(!manager->IsAnzeigeSchalter());
    // The host calls the handler without arguments: the menu's window is the
    // window registered with the manager.
    if (krv::IHostWindow* window = manager->ManagerWindow())
        window->Post(kAnzeigeUmschaltenMessage, 0);
}

// The reference run and the vice search write "MPF0004" and start it
// through the task coordination of production control; a start that is
// refused (a task under way, a program that cannot be written) is told.
void CGlobalMachineAccess_Krv::OnMenuReferenceRun()
{
    CTaskCoordination_Krv* tc = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetTaskCoordination(-2) : nullptr;
    if (tc != nullptr)
        krv::Report(tc->StartReferenceProgram());
}

void CGlobalMachineAccess_Krv::OnMenuFindVice()
{
    CTaskCoordination_Krv* tc =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetTaskCoordination(CMachineIdentifier::kTypeKrv) : nullptr;
    if (tc != nullptr)
        krv::Report(tc->StartFindViceProgram());
}

void CGlobalMachineAccess_Krv::OnMenuShutdown()
{
    if (SendAfxMessageBox(35302u, krv::kMbYesNoQuestion) != krv::kIdYes)
        return;
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    bool plcTookRequest = false;
    if (manager != nullptr && !manager->IsBueroVersion()) {
        // The PLC part: production control installs the handler that locks the
        // PLC data of machine type 8 and sets its shutdown request.
        ShutdownRequestHandler handler = g_ShutdownHandler.load();
        plcTookRequest = handler != nullptr && handler();
        if (plcTookRequest) {
            std::this_thread::sleep_for(std::chrono::milliseconds(g_ShutdownWaitMs.load()));
        } else if (SendAfxMessageBox(35303u, krv::kMbYesNoQuestion) != krv::kIdYes) {
            return;
        }
    }
    // The computer itself is never shut down from here: the host is told and
    // decides, with the operator, what follows.
    if (manager != nullptr) {
        if (krv::IHostWindow* window = manager->MainWindow())
            window->Post(kShutdownRequestMessage, plcTookRequest ? 1 : 0);
    }
}

extern "C" __attribute__((visibility("default"))) bool InitDll(CMachineModuleEntry* entry,
                                                               CGlobalMachineManager* manager)
{
    try {
        g_pGlobalMachineManager = manager;
        krv::SetHostLink(manager);
        // The manager's display values for the DXF views. The module never
        // lets go of the manager; a manager that goes removes itself
        // (~CGlobalMachineManager).
        krv::SetDxfViewHost(manager);
        // What the host shows of the module beyond the access object.
        krv::SetModuleInspection(&ModuleInspectionOfKrv());
        // The registry stand-in: the file the host names, else KRV_SETTINGS.
        // Without one that can be read the module runs on the defaults.
        if (manager != nullptr && !manager->m_strRegistryFile.empty())
            static_cast<void>(krv::Settings::Instance().Load(manager->m_strRegistryFile));
        else
            static_cast<void>(krv::Settings::Instance().LoadFromEnvironment());
        auto access = std::make_unique<CGlobalMachineAccess_Krv>();
        // The access object that the entry takes carries the module's profile
        // database; it goes with that object.
        if (entry != nullptr && entry->GetMachineAccess() == nullptr)
            access->SetProfileDatabase(std::make_unique<ModuleProfileDatabase>(manager));
        if (entry != nullptr)
            entry->SetMachineAccess(std::move(access));  // an entry that holds one keeps it
        return true;
    } catch (...) {
        return false;  // nothing crosses the host boundary
    }
}
