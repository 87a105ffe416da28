#pragma once
// CConfigFile: the installation's main switches, as "MainKonfiguration.txt"
// carries them. The host keeps one inside the manager; the module writes the file
// when the barcode reader setting changes and when an older installation's
// configuration is imported, and reads that older "Konfiguration.txt".

#include <string>

#include "frame/LanguageIdentifier.h"
#include "frame/MachineIdentifier.h"
#include "platform/Object.h"
#include "platform/PathFwd.h"

class CConfigFile : public CObject {
public:
    static constexpr const char* kFileName = "MainKonfiguration.txt";

    CConfigFile() = default;
    CConfigFile(const CConfigFile&) = default;
    CConfigFile& operator=(const CConfigFile&) = default;
    ~CConfigFile() override = default;

    // Reads "Konfiguration.txt" of an older installation from the directory.
    // True when its version is at most 2.
    [[nodiscard]] bool Lesen(const std::string& directory);

    // Writes "MainKonfiguration.txt" into the manager's main-configuration
    // directory. An existing file keeps every line that is not one of ours byte
    // for byte; our key lines are replaced in place, missing ones are appended with
    // their comments; a new file gets the whole layout. The file is replaced
    // atomically, and writers on different threads are serialised.
    // A file that cannot be written is shown in a message box with the cause.
    bool SchreibeMainKonfiguration();
    // The same into an explicit file (the manager's directory is not asked).
    bool SchreibeMainKonfiguration(const std::filesystem::path& file);
    // The same without a message box: a failure comes back in *error, naming
    // the file and the cause ("cannot write <file>: Permission denied").
    bool SchreibeMainKonfiguration(std::string* error);

    // Stores both values, then SchreibeMainKonfiguration.
    bool SetBarcodeLeser(int active, int index);

    // Reads "MainKonfiguration.txt" as written above (the host's side of the
    // format): key lines "KEY:value", ";" comments, the version line. Unknown keys
    // are ignored. False when the file cannot be read, or when its
    // "REAL_MACHINE_ID" is no bare name (CMachineIdentifier::IsValidKey; the
    // host is told, the key stays as it was).
    [[nodiscard]] bool LeseMainKonfiguration(const std::filesystem::path& file);

    // The whole file as a new installation gets it.
    std::string FormatMainKonfiguration() const;

    CMachineIdentifier m_RealMachine{0, 0, "Default"};
    CLanguageIdentifier m_Language;
    double m_dVersion = 0.0;
    bool m_bBueroVersion = true;                  // "SOFTWARE_TYPE": buero / maschine
    double m_dScanRaster = 0.1;                   // "SCAN_RASTER"
    bool m_bHuellpolygonErstellen = false;        // "HUELLPOLYGON_ERSTELLEN"
    bool m_bUmlaufendesPolygonErstellen = false;  // "UMLAUFENDES_POLYGON_ERSTELLEN"
    bool m_bProfilPolygoneNeuErstellen = false;   // "PROFIL_POLYGONE_NEU_ERSTELLEN"
    bool m_bZusaetzlicheKollPruefung = true;      // "ZUSAETZLICHE_KOLL_PRUEFUNG_FUER_NC_PROG"
    int m_nSeriellComBarcodeAktiv = 0;            // "SERIELL_COM_BARCODE_AKTIV"
    int m_nIndexSeriellComBarcode = 0;            // "INDEX_SERIELL_COM_BARCODE_AKTIV"
    bool m_bWanderkennungDeaktivieren = false;    // "WANDERKENNUNG_DEAKTIVIEREN"
    bool m_bInitDialogDone = false;               // "INIT_DIALOG_DONE"
    bool m_bProcessLog = false;                   // "PROCESS_LOG"
    bool m_bFertigmeldungFehlerausgabe = false;   // "FERTIGMELDUNG_FEHLERAUSGABE"
    bool m_bStartmeldungFehlerausgabe = false;    // "STARTMELDUNG_FEHLERAUSGABE"
    double m_dWeitererWert1 = 0.0;                // not carried by the file
    double m_dWeitererWert2 = 0.0;                // not carried by the file
    bool m_bWeitererSchalter = true;              // not carried by the file
    bool m_bNcBackupActivate = true;              // "NC_BACKUP_ACTIVATE"
    int m_nMaxNcBackups = 120;                    // "MAX NC_BACKUPS"
    bool m_bVericut = false;                      // "VERICUT"
    bool m_bNcxPriorisierung = false;             // "NCX_PRIORISIERUNG"
    bool m_bNcxEinfacheOptimierung = false;       // "NCX_EINFACHE_OPTIMIERUNG"
    double m_dNcxMillingDiscWidthCut = 3.5;       // "NCX_MILLING_DISC_WIDTH_CUT"
};
