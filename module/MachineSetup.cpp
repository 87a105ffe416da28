// Machine set-up and tear-down of this model's access object: InitMachine
// brings up the machine from the installation, the destructor frees what it
// made, in a fixed order.
//
// The worker thread of the task coordination reads the machine variables,
// the machine data, the machine and the PLC data. A repeated set-up therefore
// stops it (and waits for it) before it replaces the first of them, and the
// tear-down stops it before it deletes anything. Proxies go before the
// objects they guard.

#include "foundation/Helpers.h"
#include "foundation/HostTexts.h"
#include "foundation/Tesselation.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturDateiText.h"
#include "frame/StoerkonturVariable.h"
#include "machine/ClampPositionConfigDialog.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/SaveMachine.h"
#include "macros/ScriptFileSet.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "module/ImportKonfiguration_Krv.h"
#include "module/LoadedJob_Krv.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "production/PLC_Daten_Krv.h"
#include "production/SavePLC_Daten.h"
#include "production/TaskCoordination.h"

namespace {

constexpr double kSystemDataVersion = 2.0;

// The host's text shown before the configuration of an older installation is imported.
constexpr unsigned kTextVariablesMissing = 35085;
constexpr unsigned kMbOk = 0;

// A set-up step that failed: the host's text with the number's own id, shown
// in a message box with an OK button.
krv::Outcome StepFailed(krv::ErrorNumber number)
{
    return krv::Outcome::Box(number, LoadHostText(number), kMbOk);
}

// A box file that cannot be read: the host's "file not readable" text names it.
krv::Outcome BoxFileFailed(const std::filesystem::path& pfad)
{
    return krv::Outcome::Box(krv::kErrBoxFileNotReadable,
                             LoadHostTextFormatted(krv::kErrBoxFileNotReadable, pfad.string()),
                             krv::kMbIconExclamation);
}

// The clamp box file is evaluated for each clamp with the clamped profile's
// sizes; here it is evaluated once with those sizes at 0, so that a file that
// can never give boxes stops the set-up instead of every later contour.
bool SpannbockQuaderPruefen(const CStoerkonturDateiText& text, const CStoerkonturVariableArray& variablen)
{
    CStoerkonturVariableArray mitProfil(variablen);
    for (const char* name : {"Profil_1_Huellkurve_Min_Y", "Profil_1_Huellkurve_Min_Z", "Profil_1_Kollkurve_Min_Y",
                             "Profil_1_Kollkurve_Min_Z", "Profil_1_Huellkurve_Max_Y", "Profil_1_Huellkurve_Max_Z",
                             "Profil_1_Kollkurve_Max_Y", "Profil_1_Kollkurve_Max_Z", "Z_Pos_Horiz_Spanner"})
        mitProfil.Add(name, 0.0);
    const std::string zustand = kSpannbockZustandRueckenLinks;
    CStoerkonturDatei datei;
    const krv::Outcome ergebnis = datei.DateiAuswerten(text, &mitProfil, -1, &zustand);
    CStoerkonturDatei::Melden(ergebnis);
    return ergebnis.ok();
}

}  // namespace

void CGlobalMachineAccess_Krv::StopWorkerThread()
{
    if (m_pTaskCoordination != nullptr)
        m_pTaskCoordination->Stop();
}

void CGlobalMachineAccess_Krv::TearDownMachine()
{
    if (m_pTaskCoordination != nullptr) {
        m_pTaskCoordination->Stop();
        m_pTaskCoordination = nullptr;
        m_ownTaskCoordination.reset();
    }
    // The booking no longer runs: the job can go.
    m_ownJob.reset();
    m_pSaveMachine = nullptr;
    m_ownSaveMachine.reset();
    m_pMachine = nullptr;
    m_ownMachine.reset();
    m_pSavePLCDaten = nullptr;
    m_ownSavePLCDaten.reset();
    m_pPLCDaten = nullptr;
    m_ownPLCDaten.reset();
    m_pMachineData = nullptr;
    m_ownMachineData.reset();
    m_pMaschinenVariablen.reset();
}

void CGlobalMachineAccess_Krv::SetLoadedJob(std::unique_ptr<CLoadedJob_Krv> job)
{
    m_ownJob = std::move(job);
}

CGlobalMachineAccess_Krv::CGlobalMachineAccess_Krv()
{
    m_nModelLevel = 2;
    m_pScriptFiles = std::make_unique<CScriptFileSet>();
}

CGlobalMachineAccess_Krv::~CGlobalMachineAccess_Krv()
{
    // Nothing is freed while the worker thread still runs.
    StopWorkerThread();
    // The dialog borrows the machine's clamp units: it goes first.
    m_pClampPositionDialog = nullptr;
    m_ownClampPositionDialog.reset();
    // The module-wide tessellation results, the base-element files, then the
    // objects of set-up.
    CTesselation::ErgebnisFreigeben();
    m_pScriptFiles.reset();
    TearDownMachine();
}

bool CGlobalMachineAccess_Krv::InitMachine(krv::ProgressDialog* progress)
{
    // A worker thread of an earlier set-up reads what the steps below
    // replace, beginning with the machine variables: it ends first. It is
    // started again only at the end of a successful set-up.
    StopWorkerThread();

    krv::Outcome done = SetUpConfiguration();
    if (done)
        done = SetUpMachineData(progress);
    if (!done) {
        krv::Report(done);
        return false;
    }
    SetUpMachineAndPlc();

    // 13. The worker thread, now that everything it uses exists. A set-up
    // whose worker thread could not be started has not succeeded.
    return m_pTaskCoordination->StartWorkerThread();
}

krv::Outcome CGlobalMachineAccess_Krv::SetUpConfiguration()
{
    // 1. Directories.
    if (!InitDirectories())
        return StepFailed(krv::kErrSetUpDirectories);
    // Temporary files of saves that were killed before they finished, and
    // what an import that was killed while it wrote had replaced or made.
    // Every folder the module writes is cleaned: the configuration folders,
    // the NC programs, the job's state, parts and bars, and the output logs.
    std::vector<std::string> written = {m_strDirKonfiguration, m_strDirTools, m_strDirSystem, m_strDirNcFiles};
    if (const CGlobalMachineManager* manager = g_pGlobalMachineManager)
        for (std::string dir : {manager->GetDirectoryStatusdateien(), manager->GetDirectoryAuftragsdateien(),
                                manager->GetDirectoryStaebe(), manager->GetDirectoryFehlerprotokolle(-2),
                                manager->GetDirectoryNcProgramme2()})
            written.push_back(std::move(dir));
    for (const std::string& dir : written)
        if (!dir.empty())
            krv::RemoveStaleTemporaryFiles(krv::FromWindowsPath(dir));
    std::vector<CFehlerDaten> notTakenBack;
    CImportKonfiguration_Krv::AbgebrochenenImportZuruecknehmen(krv::FromWindowsPath(m_strDirKonfiguration),
                                                               notTakenBack);
    for (const CFehlerDaten& record : notTakenBack)
        krv::Report(record);

    // 2. A new, empty machine-variables array; it stays even when a later step fails.
    m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();

    // 3. The machine-variables file; an older installation's configuration is
    // imported when it is missing.
    const std::filesystem::path configuration = krv::FromWindowsPath(m_strDirKonfiguration);
    const std::filesystem::path variablesPath = krv::JoinPath(configuration, kSystemDataFileName);
    std::error_code ec;
    if (!std::filesystem::exists(variablesPath, ec)) {
        PostAfxMessageBox(kTextVariablesMissing, kMbOk);
        // An empty source folder: the import asks the user for it.
        CImportKonfiguration_Krv import;
        if (!import.ImportStarten(std::string()))
            return StepFailed(krv::kErrSetUpVariables);
    }

    // 4. The variables file at version 2.0.
    const std::string configurationDir =
        g_pGlobalMachineManager != nullptr
            ? g_pGlobalMachineManager->GetDirectoryKonfiguration(CMachineIdentifier::kTypeKrv)
            : m_strDirKonfiguration;
    if (!UpgradeSystemData(configurationDir, kSystemDataVersion))
        return StepFailed(krv::kErrSystemDataUpgrade);

    // 5. The machine variables.
    std::vector<CFehlerDaten> notices;
    const krv::Outcome variablesRead = ReadMachineVariables(*m_pMaschinenVariablen, variablesPath, notices);
    for (const CFehlerDaten& notice : notices)
        krv::Report(notice);
    if (!variablesRead) {
        krv::Report(variablesRead);
        return StepFailed(krv::kErrSetUpVariables);
    }
    return {};
}

krv::Outcome CGlobalMachineAccess_Krv::SetUpMachineData(krv::ProgressDialog* progress)
{
    const std::filesystem::path configuration = krv::FromWindowsPath(m_strDirKonfiguration);
    std::error_code ec;
    // The clamp box file, read once for every clamp contour of this set-up
    // (the machine data below build the first); a damaged one stops the set-up.
    m_pSpannbockQuaderText.reset();
    {
        auto text = std::make_shared<CStoerkonturDateiText>();
        const std::filesystem::path pfad = krv::JoinPath(configuration, kSpannbockQuaderDatei);
        if (text->Laden(pfad) != CStoerkonturDateiText::Ergebnis::NichtGeoeffnet) {
            if (!SpannbockQuaderPruefen(*text, *m_pMaschinenVariablen))
                return BoxFileFailed(pfad);
            m_pSpannbockQuaderText = std::move(text);
        }
    }

    // 6. The machine data.
    m_pMachineData = nullptr;
    m_ownMachineData = std::make_unique<CMachineData_Krv>();
    m_pMachineData = m_ownMachineData.get();
    if (const krv::Outcome prepared = m_pMachineData->LoadAndPrepare(this); !prepared) {
        krv::Report(prepared);
        return StepFailed(krv::kErrMachineDataWrite);
    }

    // 7. Base-element files and macro headers.
    if (!LoadBasisElementFiles(progress))
        return StepFailed(krv::kErrSetUpScriptFiles);

    // 8. A new task coordination (its worker thread has already ended).
    m_pTaskCoordination = nullptr;
    m_ownTaskCoordination.reset();
    m_ownTaskCoordination = std::make_unique<CTaskCoordination_Krv>();
    m_pTaskCoordination = m_ownTaskCoordination.get();

    // 9. The spindle box file; a missing one does not stop the set-up, a
    // damaged one does (its error names the file and the line).
    m_StoerkonturDateien.assign(1, CStoerkonturDatei());
    const std::filesystem::path spindelPfad = krv::JoinPath(configuration, kSpindelQuaderDatei);
    const krv::Outcome spindel =
        m_StoerkonturDateien[0].DateiLesen(m_pMaschinenVariablen.get(), spindelPfad, 0, nullptr);
    CStoerkonturDatei::Melden(spindel);
    if (!spindel && std::filesystem::exists(spindelPfad, ec))
        return BoxFileFailed(spindelPfad);
    return {};
}

void CGlobalMachineAccess_Krv::SetUpMachineAndPlc()
{
    // The clamp-position dialog borrows the old machine's clamp units.
    m_pClampPositionDialog = nullptr;
    m_ownClampPositionDialog.reset();

    // 10. The machine and its proxy (the proxy goes first).
    m_pSaveMachine = nullptr;
    m_ownSaveMachine.reset();
    m_pMachine = nullptr;
    m_ownMachine.reset();
    m_ownMachine = std::make_unique<CMachine_Krv>();
    m_pMachine = m_ownMachine.get();
    // The machine's own answer does not stop the set-up: a machine whose
    // initial state could not be set keeps the state of its constructor.
    static_cast<void>(m_pMachine->InitMachine(this));
    m_ownSaveMachine = std::make_unique<CSaveMachine>(m_pMachine);
    m_pSaveMachine = m_ownSaveMachine.get();

    // 11. The PLC data and their proxy.
    m_pSavePLCDaten = nullptr;
    m_ownSavePLCDaten.reset();
    m_pPLCDaten = nullptr;
    m_ownPLCDaten.reset();
    m_ownPLCDaten = std::make_unique<CPLC_Daten_Krv>();
    m_pPLCDaten = m_ownPLCDaten.get();
    m_ownSavePLCDaten = std::make_unique<CSavePLC_Daten>(m_pPLCDaten);
    m_pSavePLCDaten = m_ownSavePLCDaten.get();

    // 12. The clamp-position dialog on the machine's clamp units, without parent.
    m_ownClampPositionDialog = std::make_unique<CClampPositionConfigDialog>(&m_pMachine->m_Spanneinheiten, nullptr);
    m_pClampPositionDialog = m_ownClampPositionDialog.get();
}
