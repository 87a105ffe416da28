/*
 * Resolves a machine type to its access object and passes the caller's question on to that object.
 * GetMachineAccess is the shared lookup behind the getters that depend on it, and a null result
 * there turns into null, an empty text, false or a negative number instead of a crash. Machine
 * locks and profile lookups go through service tables of function pointers, and an entry that is
 * not set answers false. Host texts come from the installed host link or, without one, from the
 * global manager. The pending start record has its own mutex.
 */
#include "frame/GlobalMachineManager.h"

#include <filesystem>
#include <system_error>

#include "foundation/Helpers.h"
#include "frame/DateiProtokoll.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/ManagerServices.h"
#include "frame/ScriptFileStore.h"
#include "frame/StoerkonturVariable.h"
#include "platform/Files.h"
#include "platform/HostWindow.h"
#include "platform/TextFile.h"

CGlobalMachineManager* g_pGlobalMachineManager = nullptr;

// An installed host link has the last word: if it answers with an empty text, the manager is not
// asked as well.
std::string LoadHostText(unsigned id)
{
    if (krv::HostLink* link = krv::GetHostLink())
        return link->LoadText(id);
    if (g_pGlobalMachineManager != nullptr)
        return g_pGlobalMachineManager->LoadText(id);
    return {};
}

// Replaces just the first "%1": "Datei %1 fehlt" with "a.txt" gives "Datei a.txt fehlt". A text
// without the placeholder comes back unchanged and arg is dropped. The inserted text is not
// searched again, so a "%1" inside arg stays as it is.
std::string LoadHostTextFormatted(unsigned id, const std::string& arg)
{
    std::string text = LoadHostText(id);
    const std::size_t pos = text.find("%1");
    if (pos != std::string::npos)
        text.replace(pos, 2, arg);
    return text;
}

CGlobalMachineManager::CGlobalMachineManager() = default;

CGlobalMachineManager::~CGlobalMachineManager()
{
    // The comparison leaves a different host installed. Without the reset, the DXF views would
    // keep a pointer to a destroyed object.
    if (krv::GetDxfViewHost() == this)
        krv::SetDxfViewHost(nullptr);
}

// ---- krv::HostLink ------------------------------------------------------

krv::IHostWindow* CGlobalMachineManager::ManagerWindow()
{
    return m_pMainWindow;
}

krv::IHostWindow* CGlobalMachineManager::MainWindow()
{
    // Still null when neither window has been registered, so callers have to test the result.
    return m_pAppMainWindow != nullptr ? m_pAppMainWindow : m_pMainWindow;
}

std::string CGlobalMachineManager::LoadText(unsigned id)
{
    // A missing text and one stored as empty look the same here; FindText keeps them apart.
    return FindText(id).value_or(std::string());
}

std::optional<std::string> CGlobalMachineManager::FindText(unsigned id) const
{
    // An entry here wins even when its text is empty, since the test is for the number and not for
    // the content.
    auto it = m_StringTable.find(id);
    if (it != m_StringTable.end())
        return it->second;
    return m_HostTexts.Find(id);
}

std::string CGlobalMachineManager::BitmapFolder()
{
    return m_strBitmapDir;
}

// ---- Directories --------------------------------------------------------

std::string CGlobalMachineManager::GetDirectoryFehlerprotokolle(int) const
{
    return m_strDirFehlerprotokolle;
}

std::string CGlobalMachineManager::GetDirectoryKonfiguration(int type) const
{
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->m_strDirKonfiguration : std::string();
}

std::string CGlobalMachineManager::GetDirectorySystem(int type) const
{
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->m_strDirSystem : std::string();
}

std::string CGlobalMachineManager::GetDirectoryTools(int type) const
{
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->m_strDirTools : std::string();
}

std::string CGlobalMachineManager::GetDirectoryNcProgramme(int type) const
{
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    // Unlike the other directory getters, this one tells the user when there is no access object,
    // so calling it just to probe a type brings up a message box.
    if (access == nullptr) {
        SendAfxMessageBox(std::string("MaschineAccess Fehlerhaft"), krv::kMbIconExclamation);
        return {};
    }
    return access->GetDirectoryNcProgramme();
}

// ---- Access object and its objects --------------------------------------

CGlobalMachineAccess* CGlobalMachineManager::GetMachineAccess(int type) const
{
    // Here -2 means the real machine even in an office version, whereas MapRelativeMachineTyp
    // turns -2 into the effective type. With real type 3, active type 5 and the office switch on,
    // this looks up 3 and MapRelativeMachineTyp(-2) gives 5.
    if (type == -2)
        type = m_RealMachine.GetType();
    if (type == -1)
        type = m_ActivMachine.GetType();
    // Rejecting values up to 0 first keeps a negative type from becoming a huge index in the cast
    // below. With four table slots, types 1 to 3 pass and slot 0 is not reached.
    if (type <= 0 || type >= static_cast<int>(m_MachineModules.size()))
        return nullptr;
    // A slot inside the table may be empty, so the entry is tested as well.
    const CMachineModuleEntry* entry = m_MachineModules[static_cast<std::size_t>(type)].get();
    return entry ? entry->GetMachineAccess() : nullptr;
}

CMachineData_Krv* CGlobalMachineManager::GetMachineData(int type) const
{
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->GetMachineData() : nullptr;
}

CSaveMachine* CGlobalMachineManager::GetSaveMachinePointer(int type) const
{
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->GetSaveMachine() : nullptr;
}

CSavePLC_Daten* CGlobalMachineManager::GetSavePLCDatenPointer(int type) const
{
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->GetSavePLCDaten() : nullptr;
}

CTaskCoordination_Krv* CGlobalMachineManager::GetTaskCoordination(int type) const
{
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->GetTaskCoordination() : nullptr;
}

bool CGlobalMachineManager::GetMachineVariables(CStoerkonturVariableArray*& out, int type) const
{
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    if (access == nullptr)
        return false;
    // With an access object but no array, out is overwritten with null and the result is false.
    out = access->GetMaschinenVariablen();
    return out != nullptr;
}

std::vector<std::unique_ptr<CBasisFile>>* CGlobalMachineManager::GetBasisFileList(int type) const
{
    CGlobalMachineAccess* access = GetMachineAccess(type);
    // Points into the store that the access object holds, so the list must not be used after that
    // store is gone. Null means no access object or no store; a store without files gives an empty
    // list.
    return access && access->m_pScriptFiles ? &access->m_pScriptFiles->GetBasisFiles() : nullptr;
}

std::vector<std::string>* CGlobalMachineManager::GetFehlerhilfstexte(int type) const
{
    CGlobalMachineAccess* access = GetMachineAccess(type);
    // This is the live vector that LoadFehlerhilfstexte fills again, so references to single lines
    // must not be kept across a reload.
    return access ? &access->m_Fehlerhilfstexte : nullptr;
}

CStoerkonturDatei* CGlobalMachineManager::GetStoerkonturDatei(int type, int index) const
{
    CGlobalMachineAccess* access = GetMachineAccess(type);
    if (access == nullptr)
        return nullptr;
    return access->GetStoerkonturDatei(index);
}

bool CGlobalMachineManager::GetPointerSaveMachine(CPointerSaveMachine& handle, int type, const std::string& sourceFile,
                                                  int line) const
{
    CSaveMachine* proxy = GetSaveMachinePointer(type);
    const krv::MachineLockService& service = krv::GetMachineLockService();
    // The order of the tests matters: proxy is dereferenced in the call, so its null test has to
    // come before it.
    return proxy != nullptr && service.lock != nullptr && service.lock(*proxy, handle, sourceFile, line);
}

// Takes no machine type, so a change of the active machine between lock and release does not
// matter here.
bool CGlobalMachineManager::ReleasePointerSaveMachine(CPointerSaveMachine& handle) const
{
    const krv::MachineLockService& service = krv::GetMachineLockService();
    return service.release != nullptr && service.release(handle);
}

bool CGlobalMachineManager::CreateNcProgram(std::unique_ptr<CNcProgram_Krv>& out, int type) const
{
    CGlobalMachineAccess* access = GetMachineAccess(type);
    // Without an access object, out keeps whatever it held before.
    return access ? access->CreateNcProgram(out) : false;
}

bool CGlobalMachineManager::CreateWorkflow(std::unique_ptr<CWorkflow_Krv>& out, int type) const
{
    CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->CreateWorkflow(out) : false;
}

bool CGlobalMachineManager::IsStangenBearbeitung(int type) const
{
    CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->IsStangenBearbeitung() : false;
}

bool CGlobalMachineManager::UseOnlyMainFixPosition(int type) const
{
    CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->UseOnlyMainFixPosition() : false;
}

bool CGlobalMachineManager::ForwardHostHookC(int type) const
{
    CGlobalMachineAccess* access = GetMachineAccess(type);
    return access ? access->HostHookC() : false;
}

// ---- Machine identity ---------------------------------------------------

int CGlobalMachineManager::GetTypEffectiveMachine() const
{
    return IsBueroVersion() ? m_ActivMachine.GetType() : m_RealMachine.GetType();
}

bool CGlobalMachineManager::IsBueroVersion() const
{
    return m_MainKonfiguration.m_bBueroVersion || m_RealMachine.IsConverter();
}

int CGlobalMachineManager::MapRelativeMachineTyp(int type)
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr)
        return 0;
    if (type == -1)
        return manager->GetTypCurrentActivMachine();
    if (type == -2)
        return manager->GetTypEffectiveMachine();
    return type;
}

// The active machine decides first: if it uses only the main fix position, the answer is false.
// Otherwise the real machine decides, and a converter gives false too. Without a manager nothing
// restricts the rotations, hence true.
bool CGlobalMachineManager::UseAllProfileRoations()
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr)
        return true;
    CGlobalMachineAccess* access = manager->GetMachineAccess(manager->GetTypCurrentActivMachine());
    if (access != nullptr && access->UseOnlyMainFixPosition())
        return false;
    return !manager->m_RealMachine.IsConverter();
}

// ---- Switches and values ------------------------------------------------

bool CGlobalMachineManager::SetBarcodeLeser(int active, int index)
{
    return m_MainKonfiguration.SetBarcodeLeser(active, index);
}

// ---- Other services -----------------------------------------------------

double CGlobalMachineManager::GetVersionNrPlcInterface(int type) const
{
    // Each negative result names the stage that failed, so these checks must keep their order and
    // their separate values.
    const CGlobalMachineAccess* access = GetMachineAccess(type);
    if (access == nullptr)
        return -3.0;
    const CStoerkonturVariableArray* variablen = access->GetMaschinenVariablen();
    if (variablen == nullptr)
        return -2.0;
    double wert = 0.0;
    if (!variablen->GetWert(&wert, "Versions_Nr_PLC_Schnittstelle", 0))
        return -1.0;
    return wert;
}

void CGlobalMachineManager::AddProcessLog(const std::string& text, bool withTime, bool flag) const
{
    // The switch is tested here, so callers can log without asking IsProcessLog first.
    if (m_MainKonfiguration.m_bProcessLog)
        AddProcessLogEntry(text, withTime, flag);
}

bool CGlobalMachineManager::SetAktuelleJobDatei(const char* jobName) const
{
    // Without a status files directory the file would land in the working
    // directory (the original: at the root), so nothing is written then.
    if (m_strDirStatusdateien.empty())
        return false;
    const std::filesystem::path file = krv::JoinPath(m_strDirStatusdateien, "AktuelleJobDatei.TXT");
    // False is also the answer after a successful delete, so it does not signal an error in this
    // case. The error_code overload keeps a failed delete from throwing, and a file that is
    // already gone is no error. An empty job name is not nullptr and takes the write path below.
    if (jobName == nullptr) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return false;
    }
    return krv::WriteFileAtomically(file, jobName);
}

void CGlobalMachineManager::SetPendingStartRecord(std::unique_ptr<std::array<int32_t, 2>> record)
{
    std::lock_guard lock(m_StartRecordLock);
    // There is one slot and no queue: a record not yet taken is freed and replaced by the new one,
    // and passing null clears the slot.
    m_pStartRecord = std::move(record);
}

std::unique_ptr<std::array<int32_t, 2>> CGlobalMachineManager::TakePendingStartRecord()
{
    std::lock_guard lock(m_StartRecordLock);
    // Moving out leaves the member null, so a record is handed over once and a second call gets
    // null. The return value is built before the guard unlocks, which keeps the take whole against
    // a concurrent set.
    return std::move(m_pStartRecord);
}

bool CGlobalMachineManager::GetProfileData(const std::string& name, CProfilPointer& holder, int unused, int type)
{
    const krv::ProfileLookupService& service = krv::GetProfileLookupService();
    // The manager passes itself along, as the service is a plain function table. The type goes on
    // unresolved, so -1 and -2 reach the service as they are.
    return service.get != nullptr && service.get(*this, name, holder, unused, type);
}

bool CGlobalMachineManager::GetProfileDataFromTyp(const std::string& name, CProfilPointer& holder, int a, int type,
                                                  int b)
{
    const krv::ProfileLookupService& service = krv::GetProfileLookupService();
    return service.getFromType != nullptr && service.getFromType(*this, name, holder, a, type, b);
}
