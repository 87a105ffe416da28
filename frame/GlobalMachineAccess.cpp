#include "frame/GlobalMachineAccess.h"

#include <atomic>

#include "foundation/Tesselation.h"
#include "frame/CamSettings.h"
#include "frame/GlobalMachineManager.h"
#include "frame/ScriptFileStore.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "frame/Vericut.h"
#include "platform/Files.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CGlobalMachineAccess, CObject)

NotchGeneratorTable& GetNotchGenerators()
{
    static NotchGeneratorTable table;
    return table;
}

CGlobalMachineAccess::CGlobalMachineAccess()
{
    if (g_pGlobalMachineManager != nullptr)
        m_MachineIdentifier = g_pGlobalMachineManager->GetRealMachineID();
}

// The objects of machine set-up belong to this model's access object, whose
// destructor has freed them (worker thread first) before this one runs.
CGlobalMachineAccess::~CGlobalMachineAccess()
{
    // The module-wide tessellation results, then the base-element files.
    CTesselation::ErgebnisFreigeben();
    m_pScriptFiles.reset();
    m_pMaschinenVariablen.reset();
}

// The generic access object sets up no machine.
bool CGlobalMachineAccess::InitMachine(krv::ProgressDialog*)
{
    return false;
}

void CGlobalMachineAccess::AssertValid() const {}

void CGlobalMachineAccess::Dump(void*) const {}

bool CGlobalMachineAccess::SetDirectory(const std::string& name)
{
    m_strMachinePath = krv::JoinPath(m_strDirHelp, name).string();
    m_strMachinePath2 = m_strMachinePath;
    LoadFehlerhilfstexte();
    return true;
}

bool CGlobalMachineAccess::InitDirectories()
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    const CMachineIdentifier machine = g_pGlobalMachineManager->GetRealMachineID();
    // Without the machine's entry every directory would stay empty and the files
    // of set-up would be written relative to nowhere: that is a failure.
    if (!machine.EnsureMachineDirectories())
        return false;
    CCamSettings settings;
    bool ok = true;
    ok = settings.GetDirectory(5, m_strDirKonfiguration, machine) && ok;
    ok = settings.GetDirectory(10, m_strDirSystem, machine) && ok;
    ok = settings.GetDirectory(3, m_strDirHelp, machine) && ok;
    ok = settings.GetDirectory(18, m_strDirNcFiles, machine) && ok;
    ok = settings.GetDirectory(6, m_strDirTools, machine) && ok;
    ok = settings.GetDirectory(2, m_strDirTemplates, machine) && ok;
    return ok;
}

bool CGlobalMachineAccess::HostHookA(void*)
{
    return false;
}

// The configuration import comes with its own issue; the base makes none.
bool CGlobalMachineAccess::CreateImportKonfiguration(std::unique_ptr<CImportKonfiguration_Krv>&)
{
    return false;
}

// The tool-data dialog belongs to the user interface, which does not exist
// yet: answered as a base without the dialog class (false, out untouched).
bool CGlobalMachineAccess::CreateToolDataDlg(std::unique_ptr<CToolDataDlg>&)
{
    return false;
}

int CGlobalMachineAccess::HostHookB()
{
    return -1;
}
bool CGlobalMachineAccess::IsStangenBearbeitung()
{
    return false;
}
bool CGlobalMachineAccess::UseOnlyMainFixPosition()
{
    return false;
}

bool CGlobalMachineAccess::IsOwnMachine(const CMachine_Krv* machine)
{
    return machine != nullptr && machine == m_pMachine;
}

bool CGlobalMachineAccess::HostHookC()
{
    return false;
}
bool CGlobalMachineAccess::IsBasicElementMachinable(CNewBasicElement*)
{
    return false;
}
CVektor CGlobalMachineAccess::GetDefaultVektor(int)
{
    return CVektor(0.0, 0.0, 0.0);
}

bool CGlobalMachineAccess::BerechneMakroGeometrie(int kind, CNewMacro* macro, CCoordinateSystem_pArray* planes,
                                                  int flags, int workSide, CCurve* contour, CBarElement* bar)
{
    const NotchGeneratorTable& g = GetNotchGenerators();
    auto call = [&](NotchGeneratorTable::Generator generator) {
        return generator != nullptr && generator(macro, planes, flags, workSide, contour, bar);
    };
    bool done = false;
    switch (kind) {
    case 1: return false;
    case 3:
    case 4: done = call(g.typ3); break;
    case 5: done = call(g.typ5); break;
    case 6: done = call(g.typ6); break;
    case 7: done = call(g.typ7); break;
    case 8: done = call(g.typ8); break;
    case 9:
        // The kind-9 generator may change flags and work side; the fallback
        // sees the changed values.
        done = g.typ9 != nullptr && g.typ9(macro, planes, flags, workSide, contour, bar);
        break;
    case 10: done = call(g.typ10); break;
    default: return call(g.standard);
    }
    return done || call(g.standard);
}

bool CGlobalMachineAccess::BerechneMakroGeometrieTyp4(int kind, CNewMacro* macro, CCoordinateSystem_pArray* planes,
                                                      int flags, int workSide, CCurve* contour, CBarElement* bar)
{
    const NotchGeneratorTable& g = GetNotchGenerators();
    if (kind != 4 || g.typ4 == nullptr)
        return false;
    return g.typ4(macro, planes, flags, workSide, contour, bar);
}

bool CGlobalMachineAccess::HostHookD(void*)
{
    return true;
}

bool CGlobalMachineAccess::HostHookE()
{
    return true;
}

bool CGlobalMachineAccess::GetToolFileName(const std::string& toolNumber, std::string& fileName, std::string& directory,
                                           int& flag)
{
    directory = m_strMachinePath;
    fileName = krv::Format("%s%04d.%s", "FT", krv::Atoi(toolNumber), "txt");
    flag = 1;
    return true;
}

bool CGlobalMachineAccess::CheckSpannhoehen(std::vector<std::string>&, double)
{
    return true;
}

// The workflow, the NC program and the machine set-up come with their own
// subsystems; until then the base answers.
bool CGlobalMachineAccess::CreateWorkflow(std::unique_ptr<CWorkflow_Krv>&)
{
    return false;
}
bool CGlobalMachineAccess::CreateNcProgram(std::unique_ptr<CNcProgram_Krv>&)
{
    return false;
}
bool CGlobalMachineAccess::HostHookF(void*)
{
    return false;
}
bool CGlobalMachineAccess::HostHookG(int*)
{
    return false;
}
bool CGlobalMachineAccess::CreateProfileData(std::unique_ptr<CProfilDaten>&)
{
    return false;
}

// The generic access object makes no tool stock (false, out untouched); this
// model's access object does.
bool CGlobalMachineAccess::CreateToolStock(std::unique_ptr<CToolStock>&)
{
    return false;
}

double CGlobalMachineAccess::GetDefaultMaxBladeSpeed()
{
    return 0.0;
}
double CGlobalMachineAccess::GetDefaultMinBladeFeed()
{
    return 0.0;
}
double CGlobalMachineAccess::GetDefaultMaxBladeFeed()
{
    return 0.0;
}

// The profile-comparison dialog belongs to the user interface; none yet.
CProfilVergleichDlg* CGlobalMachineAccess::CreateProfilVergleichDlg()
{
    return nullptr;
}

const CRuntimeClass* CGlobalMachineAccess::GetRuntimeClassListView()
{
    return nullptr;
}
const CRuntimeClass* CGlobalMachineAccess::GetRuntimeClassGraphikView()
{
    return nullptr;
}
const CRuntimeClass* CGlobalMachineAccess::HostHookH()
{
    return nullptr;
}
// The DXF view class belongs to the user interface; until it exists there is no
// runtime class to answer.
// The DXF contour view is the module's own (its user-interface layer
// registers it); the access base hands it out by its class name.
const CRuntimeClass* CGlobalMachineAccess::GetRuntimeClassDxfView()
{
    return CRuntimeClass::FromName("CGLViewDxfBasic");
}
const CRuntimeClass* CGlobalMachineAccess::GetRuntimeClassServiceView()
{
    return nullptr;
}
const CRuntimeClass* CGlobalMachineAccess::HostHookI()
{
    return nullptr;
}
const CRuntimeClass* CGlobalMachineAccess::HostHookJ()
{
    return nullptr;
}
const CRuntimeClass* CGlobalMachineAccess::HostHookK()
{
    return nullptr;
}

bool CGlobalMachineAccess::AddMachineMenuItems(int, std::vector<CNewMenuItem>&)
{
    return true;
}

std::string CGlobalMachineAccess::GetDirectoryNcProgramme() const
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager != nullptr && manager->IsBueroVersion() && manager->IsVericutActivated()) {
        CVericut vericut;
        if (vericut.IsActive())
            return vericut.getMachineDataSet().m_strNCPath;
    }
    return m_strDirNcFiles;
}

CStoerkonturDatei* CGlobalMachineAccess::GetStoerkonturDatei(int index)
{
    if (index < 0 || index >= static_cast<int>(m_StoerkonturDateien.size()))
        return nullptr;
    return &m_StoerkonturDateien[static_cast<std::size_t>(index)];
}

namespace {
std::atomic<BasicElementMachinableCheck> g_machinableCheck{nullptr};
}

void SetBasicElementMachinableCheck(BasicElementMachinableCheck check)
{
    g_machinableCheck.store(check);
}

BasicElementMachinableCheck GetBasicElementMachinableCheck()
{
    return g_machinableCheck.load();
}
