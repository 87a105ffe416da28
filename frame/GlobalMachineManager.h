#pragma once
// CGlobalMachineManager: created and owned by the host; the module reaches it
// through the one global pointer that InitDll stores (g_pGlobalMachineManager).
// It answers the host's directories, switches and display values, finds the
// access object of a machine type and hands out the objects that object owns,
// forwards some questions to the access object, keeps the current-job file and
// writes the process log.
//
// It is also the foundation's view of the host (krv::HostLink): the window that
// takes message requests, the main window and the host's string table; and
// the display values of the DXF views (krv::DxfViewHost). InitDll installs it
// in both roles.
//
// Machine types: -2 means the real machine, -1 the active machine (see
// GetMachineAccess); 0 and types outside the module table have no access object.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DxfViewHost.h"
#include "foundation/HostLink.h"
#include "frame/BarDisplayRecords.h"
#include "frame/ConfigFile.h"
#include "frame/MachineIdentifier.h"
#include "frame/MachineModuleEntry.h"
#include "platform/TextTable.h"

namespace krv {
class IHostWindow;
}

class CGlobalMachineAccess;
class CMachineData_Krv;
class CSaveMachine;
class CPointerSaveMachine;
class CProfilPointer;
class CSavePLC_Daten;
class CTaskCoordination_Krv;
class CStoerkonturVariableArray;
class CStoerkonturDatei;
class CBasisFile;
class CNcProgram_Krv;
class CWorkflow_Krv;
class CBgKopfdatenPtrArray;
class CProfilDatenListe;
class CStatusDatei;
class CProfileList;
class ProfilDatenCache;
class CProfilDB;

// The display colours a manager starts with (COLORREF 0x00BBGGRR), chosen so
// that the DXF palette (DxfMassstabSetzen) comes out as the standard DXF
// colours 1 to 7: blue, magenta, white, green, red, yellow, cyan.
inline constexpr std::array<uint32_t, 7> kStandardAnzeigeFarben{0xFF0000, 0xFF00FF, 0xFFFFFF, 0x00FF00,
                                                                0x0000FF, 0x00FFFF, 0xFFFF00};

class CGlobalMachineManager : public krv::HostLink, public krv::DxfViewHost {
public:
    CGlobalMachineManager();
    CGlobalMachineManager(const CGlobalMachineManager&) = delete;
    CGlobalMachineManager& operator=(const CGlobalMachineManager&) = delete;
    // Removes itself as DXF view host when it is still installed.
    ~CGlobalMachineManager() override;

    // ---- krv::HostLink ---------------------------------------------------
    krv::IHostWindow* ManagerWindow() override;  // the registered window (m_pMainWindow)
    krv::IHostWindow* MainWindow() override;     // the application's main window
    std::string LoadText(unsigned id) override;  // FindText's, empty when missing
    // The host's text of a number: from m_StringTable, else m_HostTexts.
    std::optional<std::string> FindText(unsigned id) const;
    std::string BitmapFolder() override;  // m_strBitmapDir

    // ---- krv::DxfViewHost --------------------------------------------------
    double DisplayLength() override { return m_dAnzeigeLaenge; }
    std::array<uint32_t, 7> DisplayColours() override { return m_AnzeigeFarben; }
    std::string DirectoryDxf() override { return m_strDirDxf; }

    // ---- Directories (copies) --------------------------------------------
    std::string GetDirectoryProfile() const { return m_strDirProfile; }
    std::string GetDirectoryProfilDxf() const { return m_strDirProfilDxf; }
    std::string GetDirectoryDxf() const { return m_strDirDxf; }
    std::string GetDirectoryStatusdateien() const { return m_strDirStatusdateien; }
    std::string GetDirectoryAuftragsdateien() const { return m_strDirAuftragsdateien; }
    std::string GetDirectoryStaebe() const { return m_strDirStaebe; }
    std::string GetDirectoryMainKonfiguration() const { return m_strDirMainKonfiguration; }
    std::string GetDirectoryFehlerprotokolle(int unused = 0) const;
    // The access object's directories of that machine type; empty without one.
    std::string GetDirectoryKonfiguration(int type) const;
    std::string GetDirectorySystem(int type) const;
    std::string GetDirectoryTools(int type) const;
    // The access object's NC output directory; without one a message box
    // "MaschineAccess Fehlerhaft" and an empty text.
    std::string GetDirectoryNcProgramme(int type) const;
    // The host's second program directory (mounted NC programs are copied
    // there too); empty: none.
    std::string GetDirectoryNcProgramme2() const { return m_strDirNcProgramme2; }

    // ---- Access object and its objects, by machine type -------------------
    CGlobalMachineAccess* GetMachineAccess(int type) const;
    CMachineData_Krv* GetMachineData(int type) const;
    CSaveMachine* GetSaveMachinePointer(int type) const;
    CSavePLC_Daten* GetSavePLCDatenPointer(int type) const;
    CTaskCoordination_Krv* GetTaskCoordination(int type) const;
    // out := the machine-variables array; true when it exists (out untouched
    // when there is no access object).
    bool GetMachineVariables(CStoerkonturVariableArray*& out, int type) const;
    std::vector<std::unique_ptr<CBasisFile>>* GetBasisFileList(int type) const;
    std::vector<std::string>* GetFehlerhilfstexte(int type) const;
    // Box file number index; null outside 0 .. count-1.
    CStoerkonturDatei* GetStoerkonturDatei(int type, int index) const;
    // Locks the machine of that type for the handle through its CSaveMachine;
    // the caller's source file and line travel with the lock. False without a
    // proxy or when the lock is not granted.
    bool GetPointerSaveMachine(CPointerSaveMachine& handle, int type, const std::string& sourceFile, int line) const;
    // Hands the handle's machine back through the proxy that granted it; false
    // when the handle holds nothing.
    bool ReleasePointerSaveMachine(CPointerSaveMachine& handle) const;
    bool CreateNcProgram(std::unique_ptr<CNcProgram_Krv>& out, int type) const;
    bool CreateWorkflow(std::unique_ptr<CWorkflow_Krv>& out, int type) const;
    bool IsStangenBearbeitung(int type) const;
    bool UseOnlyMainFixPosition(int type) const;
    bool ForwardHostHookC(int type) const;

    // ---- Machine identity -------------------------------------------------
    // The manager's own record, read in place (a copy is the caller's to take).
    const CMachineIdentifier& GetRealMachineID() const { return m_RealMachine; }
    int GetTypRealMachine() const { return m_RealMachine.GetType(); }
    int GetTypCurrentActivMachine() const { return m_ActivMachine.GetType(); }
    // Active machine's type for an office version or a converter, else the real one's.
    int GetTypEffectiveMachine() const;
    bool IsBueroVersion() const;
    // 0 without manager; -1 -> active type, -2 -> effective type; else unchanged.
    static int MapRelativeMachineTyp(int type);
    static bool UseAllProfileRoations();

    // ---- Switches and values ----------------------------------------------
    krv::IHostWindow* GetMainWindowHandle() const { return m_pMainWindow; }
    double GetAnzeigeLaenge() const { return m_dAnzeigeLaenge; }
    double GetBelegungGrafikMassstab() const { return m_dBelegungGrafikMassstab; }
    double GetBelegungGrafikWert() const { return m_dBelegungGrafikWert; }
    bool IsAnzeigeSchalter() const { return m_bAnzeigeSchalter.load(); }
    void SetAnzeigeSchalter(bool on) { m_bAnzeigeSchalter.store(on); }
    bool IsWanderkennungDeaktiviert() const { return m_MainKonfiguration.m_bWanderkennungDeaktivieren; }
    bool IsFertigmeldungFehlerausgabe() const { return m_MainKonfiguration.m_bFertigmeldungFehlerausgabe; }
    bool IsVericutActivated() const { return m_MainKonfiguration.m_bVericut; }
    bool IsProcessLog() const { return m_MainKonfiguration.m_bProcessLog; }
    bool IsNCXPriorityActivated() const { return m_MainKonfiguration.m_bNcxPriorisierung; }
    bool IsNCXSimpleMergeWorkingsActivated() const { return m_MainKonfiguration.m_bNcxEinfacheOptimierung; }
    double GetNCXMillingDiscWidth() const { return m_MainKonfiguration.m_dNcxMillingDiscWidthCut; }
    // Hands both values to the main configuration, which rewrites its file.
    bool SetBarcodeLeser(int active, int index);

    // ---- Other services ---------------------------------------------------
    // -3.0 without access object, -2.0 without machine variables, -1.0 when
    // "Versions_Nr_PLC_Schnittstelle" is missing, else its value.
    double GetVersionNrPlcInterface(int type) const;
    // Appends to today's process log when "PROCESS_LOG" is on.
    void AddProcessLog(const std::string& text, bool withTime = true, bool flag = false) const;
    // With a job name: writes it (no line end) into "AktuelleJobDatei.TXT" in the
    // status files directory. With nullptr: deletes that file and answers false.
    bool SetAktuelleJobDatei(const char* jobName) const;
    // The profile of that name into the holder, as a new profile-data object
    // of the machine type's access object, completed from the profile cache.
    // GetProfileData waits at most 1000 ms for the profile lock (its third
    // argument has no effect); GetProfileDataFromTyp waits without limit and
    // may turn another fix position of the article into the one asked for (b).
    bool GetProfileData(const std::string& name, CProfilPointer& holder, int unused, int type);
    bool GetProfileDataFromTyp(const std::string& name, CProfilPointer& holder, int a, int type, int b);

    // The pending start record (two 32-bit values) that a finished bar takes over.
    void SetPendingStartRecord(std::unique_ptr<std::array<int32_t, 2>> record);
    std::unique_ptr<std::array<int32_t, 2>> TakePendingStartRecord();

    // ---- Fields (the host fills them before it calls the module) ----------
    std::timed_mutex m_ProfilCacheLock;  // guards profile list and cache
    double m_dAnzeigeLaenge = 0.0;
    double m_dBelegungGrafikMassstab = 1.0;
    double m_dBelegungGrafikWert = 0.0;
    std::atomic<bool> m_bAnzeigeSchalter{false};
    // The seven display colours of the DXF views (COLORREF), in the order the
    // palette takes them from (DxfMassstabSetzen).
    std::array<uint32_t, 7> m_AnzeigeFarben = kStandardAnzeigeFarben;
    CConfigFile m_MainKonfiguration;
    CBgKopfdatenPtrArray* m_pBgKopfdatenListe = nullptr;
    CProfilDatenListe* m_pProfilDatenListe = nullptr;
    CStatusDatei* m_pStatusDaten = nullptr;
    CProfileList* m_pProfileList = nullptr;
    // The host's display records of the machine-allocation view by bar name.
    BarDisplayRecords m_BarDisplayRecords;
    ProfilDatenCache* m_pProfilDatenCache = nullptr;
    // The profile database (not owned) that the profile loads use. A host
    // may hand over one it opened (set it while no profile lookup runs and
    // clear it before it closes it); without one the module opens its own
    // from the registry stand-in and keeps it here while it is open
    // (ModuleProfileDatabase.h).
    CProfilDB* m_pProfilDB = nullptr;
    CMachineIdentifier m_RealMachine{0, 0, "Default"};
    CMachineIdentifier m_ActivMachine{0, 0, "Default"};
    std::vector<std::unique_ptr<CMachineModuleEntry>> m_MachineModules;  // index = machine type
    krv::IHostWindow* m_pMainWindow = nullptr;                           // registered with the manager
    krv::IHostWindow* m_pAppMainWindow = nullptr;  // application's main window (m_pMainWindow when null)
    // The host's texts by number: the host's string table file, with the
    // texts set here one by one taking precedence.
    krv::TextTable m_HostTexts;
    std::map<unsigned, std::string> m_StringTable;
    std::string m_strBitmapDir;  // the host's bitmaps ("<number>.png"); empty: none
    std::string m_strDirProfile;
    std::string m_strDirProfilDxf;
    std::string m_strDirDxf;
    std::string m_strDirStatusdateien;
    std::string m_strDirAuftragsdateien;
    std::string m_strDirStaebe;
    std::string m_strDirMainKonfiguration;
    std::string m_strDirFehlerprotokolle;
    std::string m_strDirNcProgramme2;
    // The registry stand-in file that the host gives (krv::Settings); empty:
    // the environment variable KRV_SETTINGS. InitDll loads it.
    std::string m_strRegistryFile;
    // The host program's product name and file version (CCamVersion).
    std::string m_strHostProductName;
    std::array<int, 4> m_HostFileVersion{0, 0, 0, 0};
    bool m_bHostVersionKnown = false;

private:
    mutable std::mutex m_StartRecordLock;
    std::unique_ptr<std::array<int32_t, 2>> m_pStartRecord;
};

// The module's one manager pointer: written by InitDll, never cleared.
extern CGlobalMachineManager* g_pGlobalMachineManager;

// The host's text of that number through the manager; empty without manager.
std::string LoadHostText(unsigned id);
// The host's text with "%1" replaced by arg (the original's AfxFormatString1).
std::string LoadHostTextFormatted(unsigned id, const std::string& arg);
