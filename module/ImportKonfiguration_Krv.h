#pragma once
// CImportKonfiguration_Krv: imports an older installation's configuration
// folder into this model's configuration directory.
//
// Read from the folder: "Konfiguration.txt", the newest "Konfiguration_<n>"
// (n <= 16: legacy machine data, clamp blocks, clamping places), the newest
// "MaschineData_<n>" (n <= 5: machine-type data) and the newest
// "WzVerwaltung_<n>" (n <= 12: tools). Written, after the user agreed:
// "MainKonfiguration.txt" (barcode reader), "SYSTEM_DATA.TXT",
// "MachineData_2.xml" and the tool stock "ToolStockManager_11".
//
// Safety of the installation:
//  - everything is read and checked before anything is written: a missing,
//    truncated or malformed source gives error record 34752 with the reason
//    and changes nothing on disk;
//  - an existing "SYSTEM_DATA.TXT", machine-data file or tool stock is first
//    copied beside itself ("<name>.<yyyymmdd-hhmmss>.bak"), and every file is
//    replaced atomically;
//  - every save is checked; a failing step gives error record 34753 and the
//    import answers false (the steps after it still run, so that as much as
//    possible is in place, but the import is not reported as done);
//  - without a tool archive the import goes on without tools (the tool stock
//    is left as it is, or made from the machine data by the machine) and says
//    so in record 34758.
// The NC-files directory of the real machine is set only when the registry
// stand-in names one (value "CAM_IMPORT_NC_FILES" of the directory key).

#include <filesystem>
#include <string>
#include <vector>

#include "frame/ConfigFile.h"
#include "frame/ImportKonfiguration.h"
#include "machine/Aufspannplatz.h"
#include "machine/MaschinenDaten.h"
#include "machine/MaschinenDatenTyp.h"
#include "machine/SpannbockDaten.h"
#include "machine/WzDaten.h"

class CMachineData_Krv;

class CImportKonfiguration_Krv : public CImportKonfiguration {
    DECLARE_DYNCREATE(CImportKonfiguration_Krv)

public:
    static constexpr const char* kDefaultFolder = "C:\\QUENDRA\\_konfiguration_krv";
    static constexpr const char* kKonfigurationPrefix = "Konfiguration_";
    static constexpr int kMaxKonfigurationVersion = 16;
    // Host texts and error numbers.
    static constexpr unsigned kTextQuestion = 34751;     // Yes / No
    static constexpr unsigned kTextReadError = 34752;    // also the error number of a failed read
    static constexpr unsigned kTextDone = 513;
    static constexpr int kFehlerSchreiben = 34753;       // a write step failed
    static constexpr int kHinweisOhneWerkzeuge = 34758;  // imported without tools
    // Message-box styles.
    static constexpr unsigned kMbStop = 16;
    static constexpr unsigned kMbQuestionYesNo = 36;
    static constexpr unsigned kMbInformation = 64;
    // The registry stand-in's value that names the NC-files directory.
    static constexpr const char* kNcFilesSettingKey = "SOFTWARE\\Halvexo\\Trevan\\Directory";
    static constexpr const char* kNcFilesSettingValue = "CAM_IMPORT_NC_FILES";

    CImportKonfiguration_Krv() = default;
    ~CImportKonfiguration_Krv() override = default;

    std::string GetImportVerzeichnis() override;
    bool Importieren(const std::string& folder) override;

    // The steps.
    bool KonfigurationsArchivLesen(const std::string& folder);
    bool VariablenDateiSchreiben();
    bool MaschinendatenSchreiben();
    bool WerkzeugeSchreiben();

    // The lines of the first machine-variables file (without line ends);
    // empty without a legacy clamp block.
    std::vector<std::string> VariablenDateiZeilen() const;
    // The legacy values in machine data (the part of MaschinendatenSchreiben
    // before saving). False without a legacy clamp block.
    bool FillMachineData(CMachineData_Krv& data) const;

    // What went wrong or is worth knowing, one line each (also in the records).
    const std::vector<std::string>& GetMeldungen() const { return m_Meldungen; }
    bool HasToolArchive() const { return m_bWerkzeugarchiv; }

    // Copies an existing file to "<name>.<stamp>.bak" beside it. True when
    // there is no such file or the copy was made.
    static bool KeepOldFile(const std::filesystem::path& file, std::string* error = nullptr);

    // Sources as read.
    CConfigFile m_ConfigFile;
    CMaschinenDaten m_MaschinenDaten;
    CSpannbockDatenArray m_SpannbockDaten;
    CAufspannplatzArray m_Aufspannplaetze;
    CMaschinenDatenTyp m_MaschinenDatenTyp;
    CWzDatenArray m_WzDaten;

private:
    std::filesystem::path ConfigurationDirectory() const;
    void Note(const std::string& text) { m_Meldungen.push_back(text); }
    bool StepFailed(const std::string& text);
    bool MaschinenTypLesen(const std::string& folder);
    bool WerkzeugarchivLesen(const std::string& folder);

    std::vector<std::string> m_Meldungen;
    bool m_bWerkzeugarchiv = false;
};
