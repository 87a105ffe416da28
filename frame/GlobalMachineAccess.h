#pragma once
// CGlobalMachineAccess: the generic machine access object that every machine
// module shares. The host calls its virtual operations by their position in the
// class's table of operations, so the order of the virtual declarations below is
// the host boundary: after CObject's own (destructor, GetRuntimeClass,
// Serialize) come AssertValid and Dump, then the module's operations. Never
// reorder, insert or remove a virtual operation.
//
// Operations whose bodies live elsewhere in frame/:
//   LoadBasisElementFiles, LoadFehlerhilfstexte      - base-element and help files
//   UpdateSystemData ... SetVariable (except CheckSpannhoehen)
//                                                    - machine-variables maintenance
// The machine set-up itself (InitMachine of this model) and the objects it
// makes and owns belong to the module (module/MachineSetup.cpp); the rows
// below only point at them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NewMenuItem.h"
#include "frame/MachineIdentifier.h"
#include "platform/Object.h"

class CVektor;

namespace krv {

class ProgressDialog;
}

class CTaskCoordination_Krv;
class CSaveMachine;
class CMachine_Krv;
class CMachineData_Krv;
class CSavePLC_Daten;
class CPLC_Daten_Krv;
class CStoerkonturVariableArray;
class CStoerkonturDatei;
class CStoerkonturDateiText;
class CBasisFile;
class CMakroListenElement;
class CScriptFileStore;
class CClampPositionConfigDialog;
class CImportKonfiguration_Krv;
class CToolDataDlg;
class CNewBasicElement;
class CNewMacro;
class CCoordinateSystem_pArray;
class CCurve;
class CBarElement;
class CWorkflow_Krv;
class CNcProgram_Krv;
class CProfilDaten;
class CToolStock;
class CProfilVergleichDlg;

// The notch generators that BerechneMakroGeometrie chooses from. They belong to
// the notch macros; until those register themselves, every slot is empty and an
// empty generator answers false.
struct NotchGeneratorTable {
    using Generator = bool (*)(CNewMacro* macro, CCoordinateSystem_pArray* planes, int flags, int workSide,
                               CCurve* contour, CBarElement* bar);
    using GeneratorByRef = bool (*)(CNewMacro* macro, CCoordinateSystem_pArray* planes, int& flags, int& workSide,
                                    CCurve* contour, CBarElement* bar);
    Generator typ3 = nullptr;
    Generator typ4 = nullptr;
    Generator typ5 = nullptr;
    Generator typ6 = nullptr;
    Generator typ7 = nullptr;
    Generator typ8 = nullptr;
    GeneratorByRef typ9 = nullptr;
    Generator typ10 = nullptr;
    Generator standard = nullptr;
};
// The module-wide table (filled by the notch macros at start-up).
NotchGeneratorTable& GetNotchGenerators();

class CGlobalMachineAccess : public CObject {
    DECLARE_DYNCREATE(CGlobalMachineAccess)

public:
    CGlobalMachineAccess();
    CGlobalMachineAccess(const CGlobalMachineAccess&) = delete;
    CGlobalMachineAccess& operator=(const CGlobalMachineAccess&) = delete;
    ~CGlobalMachineAccess() override;

    // ---- the table of operations, in host order --------------------------
    virtual void AssertValid() const;
    virtual void Dump(void* dumpContext) const;
    // Both machine paths := Help directory joined with name; then the help texts.
    virtual bool SetDirectory(const std::string& name);
    // Reads the six directories of the real machine from "Settings.xml".
    [[nodiscard]] virtual bool InitDirectories();
    virtual bool HostHookA(void* pointer);
    virtual bool CreateImportKonfiguration(std::unique_ptr<CImportKonfiguration_Krv>& out);
    virtual bool CreateToolDataDlg(std::unique_ptr<CToolDataDlg>& out);
    virtual int HostHookB();
    virtual bool IsStangenBearbeitung();
    virtual bool UseOnlyMainFixPosition();
    virtual bool IsOwnMachine(const CMachine_Krv* machine);
    virtual bool HostHookC();
    virtual bool IsBasicElementMachinable(CNewBasicElement* element);
    virtual CVektor GetDefaultVektor(int ignored);
    virtual bool BerechneMakroGeometrie(int kind, CNewMacro* macro, CCoordinateSystem_pArray* planes, int flags,
                                        int workSide, CCurve* contour, CBarElement* bar);
    virtual bool BerechneMakroGeometrieTyp4(int kind, CNewMacro* macro, CCoordinateSystem_pArray* planes, int flags,
                                            int workSide, CCurve* contour, CBarElement* bar);
    virtual bool HostHookD(void* pointer);
    // Writes the values (name -> new value text) into "SYSTEM_DATA.TXT" of directory.
    virtual bool UpdateSystemData(const std::string& directory, const std::map<std::string, std::string>& values);
    virtual bool HostHookE();
    // "FT%04.4d.txt" of the tool number in the machine path; flag := 1.
    virtual bool GetToolFileName(const std::string& toolNumber, std::string& fileName, std::string& directory,
                                 int& flag);
    // SystemDataMaintenance::UpgradeSystemData with CheckSpannhoehen as its
    // step; posts the records of a file that does not read as a
    // machine-variables file.
    [[nodiscard]] virtual bool UpgradeSystemData(const std::string& directory, double newVersion);
    virtual bool FindRechenwerteZeile(const std::vector<std::string>& lines, int& index);
    // The machine's upgrade step of "SYSTEM_DATA.TXT"; the base changes nothing.
    virtual bool CheckSpannhoehen(std::vector<std::string>& lines, double version);
    virtual bool DeleteVariablenZeile(std::vector<std::string>& lines, const std::string& key);
    virtual bool AddUpgradeNote(std::vector<std::string>& lines, double version);
    virtual bool AddUpdateNote(std::vector<std::string>& lines, const std::string& changeLog);
    virtual int FindVariablenZeile(const std::vector<std::string>& lines, const std::string& key);
    virtual bool SetVariable(std::vector<std::string>& lines, const std::string& key, const std::string& value,
                             std::string& changeLog);
    [[nodiscard]] virtual bool LoadBasisElementFiles(krv::ProgressDialog* progress);
    virtual void LoadFehlerhilfstexte();
    virtual bool CreateWorkflow(std::unique_ptr<CWorkflow_Krv>& out);
    virtual bool CreateNcProgram(std::unique_ptr<CNcProgram_Krv>& out);
    virtual bool HostHookF(void* pointer);
    // Machine set-up: directories, machine variables, machine data, script
    // files, task coordination, spindle box file, machine, PLC data, their
    // proxies, and last the worker thread. progress: the host's progress
    // dialog for the script files (may be null). The base answers false.
    [[nodiscard]] virtual bool InitMachine(krv::ProgressDialog* progress = nullptr);
    virtual bool HostHookG(int* out);
    virtual bool CreateProfileData(std::unique_ptr<CProfilDaten>& out);
    virtual bool CreateToolStock(std::unique_ptr<CToolStock>& out);
    virtual double GetDefaultMaxBladeSpeed();
    virtual double GetDefaultMinBladeFeed();
    virtual double GetDefaultMaxBladeFeed();
    // A new dialog that the caller owns (the host takes it into its own holder).
    virtual CProfilVergleichDlg* CreateProfilVergleichDlg();
    virtual const CRuntimeClass* GetRuntimeClassListView();
    virtual const CRuntimeClass* GetRuntimeClassGraphikView();
    virtual const CRuntimeClass* HostHookH();
    virtual const CRuntimeClass* GetRuntimeClassDxfView();
    virtual const CRuntimeClass* GetRuntimeClassServiceView();
    virtual const CRuntimeClass* HostHookI();
    virtual const CRuntimeClass* HostHookJ();
    virtual const CRuntimeClass* HostHookK();
    virtual bool AddMachineMenuItems(int menuType, std::vector<CNewMenuItem>& items);
    // ---- end of the table of operations -----------------------------------

    // NC output directory: the simulation's NC path for an office installation
    // with active simulation output, else the NcFiles directory.
    std::string GetDirectoryNcProgramme() const;

    // Getters the manager hands out (non-owning).
    const CMachineIdentifier& GetMachineIdentifier() const { return m_MachineIdentifier; }
    CTaskCoordination_Krv* GetTaskCoordination() const { return m_pTaskCoordination; }
    CSaveMachine* GetSaveMachine() const { return m_pSaveMachine; }
    CMachine_Krv* GetMachine() const { return m_pMachine; }
    CMachineData_Krv* GetMachineData() const { return m_pMachineData; }
    CSavePLC_Daten* GetSavePLCDaten() const { return m_pSavePLCDaten; }
    CPLC_Daten_Krv* GetPLCDaten() const { return m_pPLCDaten; }
    CStoerkonturVariableArray* GetMaschinenVariablen() const { return m_pMaschinenVariablen.get(); }
    int GetModelLevel() const { return m_nModelLevel; }
    // Box file number index; null outside 0 .. count-1.
    CStoerkonturDatei* GetStoerkonturDatei(int index);

    // Rows of the access object, in order.
    CMachineIdentifier m_MachineIdentifier;  // copy of the real machine's identifier
    // The objects of machine set-up, as the manager hands them out. This
    // model's access object makes and owns them; a caller may also lend objects
    // of its own here, which the access object then neither replaces nor
    // deletes unless set-up runs.
    CTaskCoordination_Krv* m_pTaskCoordination = nullptr;
    CSaveMachine* m_pSaveMachine = nullptr;
    CMachine_Krv* m_pMachine = nullptr;
    CMachineData_Krv* m_pMachineData = nullptr;
    CSavePLC_Daten* m_pSavePLCDaten = nullptr;
    CPLC_Daten_Krv* m_pPLCDaten = nullptr;
    std::unique_ptr<CStoerkonturVariableArray> m_pMaschinenVariablen;  // loaded "SYSTEM_DATA.TXT"
    std::vector<CStoerkonturDatei> m_StoerkonturDateien;               // box files (the spindle's first)
    // The clamp box file as set-up read it, once: every clamp contour of the
    // machine evaluates these lines with its own variables.
    std::shared_ptr<const CStoerkonturDateiText> m_pSpannbockQuaderText;
    std::vector<std::string> m_Fehlerhilfstexte;  // error help lines, sorted
    // Base-element files and macro headers (the store that the module gives;
    // null in a bare access object, which then loads none).
    std::unique_ptr<CScriptFileStore> m_pScriptFiles;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    CClampPositionConfigDialog* m_pClampPositionDialog = nullptr;  // this model: made by set-up
    int m_nReserved4 = 0;
    int m_nModelLevel = 1;              // 1 base, 2 this model
    std::string m_strDirKonfiguration;  // "Configuration" (id 5)
    std::string m_strDirSystem;         // "System" (id 10)
    std::string m_strDirHelp;           // "Help" (id 3)
    std::string m_strDirNcFiles;        // "NcFiles" (id 18)
    std::string m_strDirTools;          // "Tools" (id 6)
    std::string m_strDirTemplates;      // "Templates" (id 2)
    std::string m_strMachinePath;       // Help directory + name (SetDirectory)
    std::string m_strMachinePath2;      // the same value

    // Asks the worker thread of this model's task coordination to stop and
    // waits until it has ended (nothing when none runs). Everything the
    // thread reads may be replaced or deleted afterwards. The manager's entry
    // calls it before it lets go of the access object, which the thread reads
    // through the manager. The base has no worker thread.
    virtual void StopWorkerThread() {}

    // Whether the conversion moves the start of a rotated basic element onto
    // the profile (asked of the active machine's access object). The base
    // answers false, and so does this model's access object.
    virtual bool MoveRotatedElementsOntoProfile() const { return false; }
};

// IsBasicElementMachinable needs the basic elements of the CAM data model,
// which live above this folder: the CAM model installs the check (element,
// access object whose machine data hold the depth threshold). Without one
// the answer is the base's (false).
using BasicElementMachinableCheck = bool (*)(CNewBasicElement* element, CGlobalMachineAccess* access);
void SetBasicElementMachinableCheck(BasicElementMachinableCheck check);
BasicElementMachinableCheck GetBasicElementMachinableCheck();
