#pragma once
// CGlobalMachineAccess_Krv: the machine access object of this model (KRV,
// machine type 8). InitDll hands one to the host's module entry; it overrides
// the operations that this model answers differently from the generic base.

#include "frame/ErrorResult.h"
#include "frame/GlobalMachineAccess.h"
#include "module/ModuleProfileDatabase.h"

class CMachineModuleEntry;
class CGlobalMachineManager;
class CTaskCoordination_Krv;
class CSaveMachine;
class CMachine_Krv;
class CMachineData_Krv;
class CSavePLC_Daten;
class CPLC_Daten_Krv;
class CClampPositionConfigDialog;
class CLoadedJob_Krv;

class CGlobalMachineAccess_Krv : public CGlobalMachineAccess {
    DECLARE_DYNCREATE(CGlobalMachineAccess_Krv)

public:
    // The base constructor, then model level 2 and the store of script files.
    CGlobalMachineAccess_Krv();
    ~CGlobalMachineAccess_Krv() override;

    bool CreateImportKonfiguration(std::unique_ptr<CImportKonfiguration_Krv>& out) override;
    bool CreateToolDataDlg(std::unique_ptr<CToolDataDlg>& out) override;
    bool IsBasicElementMachinable(CNewBasicElement* element) override;
    bool BerechneMakroGeometrie(int kind, CNewMacro* macro, CCoordinateSystem_pArray* planes, int flags, int workSide,
                                CCurve* contour, CBarElement* bar) override;
    bool CheckSpannhoehen(std::vector<std::string>& lines, double version) override;
    bool CreateWorkflow(std::unique_ptr<CWorkflow_Krv>& out) override;
    bool CreateNcProgram(std::unique_ptr<CNcProgram_Krv>& out) override;
    bool InitMachine(krv::ProgressDialog* progress = nullptr) override;
    bool HostHookG(int* out) override;
    bool CreateProfileData(std::unique_ptr<CProfilDaten>& out) override;
    bool CreateToolStock(std::unique_ptr<CToolStock>& out) override;
    double GetDefaultMaxBladeSpeed() override;
    double GetDefaultMinBladeFeed() override;
    double GetDefaultMaxBladeFeed() override;
    CProfilVergleichDlg* CreateProfilVergleichDlg() override;
    const CRuntimeClass* GetRuntimeClassListView() override;
    const CRuntimeClass* GetRuntimeClassGraphikView() override;
    const CRuntimeClass* GetRuntimeClassDxfView() override;
    const CRuntimeClass* GetRuntimeClassServiceView() override;
    bool AddMachineMenuItems(int menuType, std::vector<CNewMenuItem>& items) override;

    // Menu callbacks (the host calls them without arguments).
    static void OnMenuToggleAnzeige();
    static void OnMenuReferenceRun();
    static void OnMenuFindVice();
    static void OnMenuShutdown();

    // The module's profile database while this object is the module entry's
    // access object (InitDll makes it); null otherwise.
    ModuleProfileDatabase* GetProfileDatabase() const { return m_pProfilDatenbank.get(); }
    void SetProfileDatabase(std::unique_ptr<ModuleProfileDatabase> db) { m_pProfilDatenbank = std::move(db); }

    // Stops and joins the worker thread of the held task coordination.
    void StopWorkerThread() override;

    // The job loaded last (JobInspection_Krv.cpp); the access object keeps
    // it until the next one or the tear-down. Null for none.
    void SetLoadedJob(std::unique_ptr<CLoadedJob_Krv> job);
    CLoadedJob_Krv* GetLoadedJob() const { return m_ownJob.get(); }

private:
    // Frees what machine set-up made, in this order: task coordination
    // (stopped first), the loaded job, machine proxy, machine, PLC data
    // proxy, PLC data, machine data, machine variables. Each pointer is
    // cleared.
    void TearDownMachine();
    // The steps of InitMachine. A failed step answers the message box it
    // shows (the host's text of its number), which InitMachine reports.
    // Directories, the clean-up of killed saves and imports, the
    // machine-variables file (imported when missing, raised to version 2.0)
    // and the machine variables.
    krv::Outcome SetUpConfiguration();
    // The clamp and spindle box files, the machine data, the base-element
    // files and a new task coordination.
    krv::Outcome SetUpMachineData(krv::ProgressDialog* progress);
    // The machine, the PLC data, their proxies and the clamp-position dialog.
    void SetUpMachineAndPlc();

    std::unique_ptr<ModuleProfileDatabase> m_pProfilDatenbank;

    // What set-up made; the base's rows point to these.
    std::unique_ptr<CTaskCoordination_Krv> m_ownTaskCoordination;
    std::unique_ptr<CSaveMachine> m_ownSaveMachine;
    std::unique_ptr<CMachine_Krv> m_ownMachine;
    std::unique_ptr<CMachineData_Krv> m_ownMachineData;
    std::unique_ptr<CSavePLC_Daten> m_ownSavePLCDaten;
    std::unique_ptr<CPLC_Daten_Krv> m_ownPLCDaten;
    std::unique_ptr<CClampPositionConfigDialog> m_ownClampPositionDialog;
    std::unique_ptr<CLoadedJob_Krv> m_ownJob;
};

// What the shutdown menu item does once the user has agreed: sets the PLC's
// shutdown request (when the PLC data exists) and tells the host. The module
// never powers off or reboots the computer and never changes a privilege; the
// host or the operator decides what follows.
//   kShutdownRequestMessage: posted to the main window, wParam 1 when the PLC
//   took the request, 0 when there was no PLC data.
inline constexpr unsigned kShutdownRequestMessage = 0x0400 + 61;  // 1085

// The PLC side of the shutdown request. The production subsystem installs a
// handler that locks the PLC data of machine type 8 and sets its request flag;
// without one there is no PLC data. Answers whether the request was set.
using ShutdownRequestHandler = bool (*)();
void SetShutdownRequestHandler(ShutdownRequestHandler handler);

// The wait after the PLC took the request (10 s; tests shorten it).
void SetShutdownWaitMilliseconds(int ms);

// The module's entry point: stores the manager in the module global, creates the
// access object of this model and hands it to the entry (which keeps an access
// object it already holds). Answers true.
extern "C" __attribute__((visibility("default"))) bool InitDll(CMachineModuleEntry* entry,
                                                               CGlobalMachineManager* manager);
