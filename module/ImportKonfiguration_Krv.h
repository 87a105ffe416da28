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
//  - legacy data with more clamp blocks or clamping places than any machine
//    has (kMaxSpannboecke, kMaxAufspannplaetze) is refused as unreadable;
//  - the writing steps hold an advisory lock on the configuration directory
//    (krv::DirectoryLock): a second import into the same installation at
//    the same time is told that it is busy and writes nothing;
//  - an existing "SYSTEM_DATA.TXT", machine-data file or tool stock is first
//    copied beside itself ("<name>.<yyyymmdd-hhmmss>.bak"), and every file is
//    replaced atomically;
//  - every save is checked; a failing step gives error record 34753, ends
//    the import (false) and takes back what it wrote: files it made are
//    removed, files it replaced are put back from their copies, so no
//    half-built installation is left. While it writes, a journal in the
//    configuration directory (kJournalName) names every file it replaced or
//    made, so that the next set-up takes back an import that was killed
//    (AbgebrochenenImportZuruecknehmen). "SYSTEM_DATA.TXT" is written last;
//  - without a tool archive the import goes on without tools (the tool stock
//    is left as it is, or made from the machine data by the machine) and says
//    so in record 34758.
// The NC-files directory of the real machine is set only when the registry
// stand-in names one (value "CAM_IMPORT_NC_FILES" of the directory key).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/ConfigFile.h"
#include "frame/ErrorResult.h"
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
    // More clamp blocks or clamping places than a machine of this model has.
    static constexpr std::size_t kMaxSpannboecke = 100;
    static constexpr std::size_t kMaxAufspannplaetze = 100;
    // Host texts and error numbers.
    static constexpr unsigned kTextQuestion = 34751;   // Yes / No
    static constexpr unsigned kTextReadError = 34752;  // the text of error kErrImportRead
    static constexpr unsigned kTextDone = 513;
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
    // Tells the host of every failure and notice of the import itself.
    bool Importieren(const std::string& folder) override;

    // The steps. A writing step answers its failure (error 34753 with what
    // went wrong) to Importieren, which tells the host.
    bool KonfigurationsArchivLesen(const std::string& folder);
    krv::Outcome VariablenDateiSchreiben();
    krv::Outcome MaschinendatenSchreiben();
    krv::Outcome WerkzeugeSchreiben();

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

    // While an import writes, the configuration directory holds this journal
    // of the files it replaced or made; it goes when the import ends.
    static constexpr const char* kJournalName = ".import-journal";
    // Takes back an import that was killed while it wrote (its journal is
    // still there): files it made are removed, replaced ones put back. Machine
    // set-up calls it first. Answers how many files were taken back; nothing
    // is done while another import holds the directory. A file that cannot be
    // put back is appended to failures as error 34753 naming the file and its
    // copy, for the caller to tell the host.
    static int AbgebrochenenImportZuruecknehmen(const std::filesystem::path& directory,
                                                std::vector<CFehlerDaten>& failures);

    // Sources as read.
    CConfigFile m_ConfigFile;
    CMaschinenDaten m_MaschinenDaten;
    CSpannbockDatenArray m_SpannbockDaten;
    CAufspannplatzArray m_Aufspannplaetze;
    CMaschinenDatenTyp m_MaschinenDatenTyp;
    CWzDatenArray m_WzDaten;

private:
    // A file the running import replaces or makes: whether it was there and
    // the copy of the old one.
    struct Geschrieben {
        std::filesystem::path datei;
        bool vorhanden = false;
        std::filesystem::path kopie;
    };
    // Keeps the old file (KeepOldFile) and notes the file for Zuruecknehmen.
    bool Vormerken(const std::filesystem::path& file, std::string* error);
    // Takes back every noted file, the last first, and removes the journal.
    void Zuruecknehmen();
    // Restores the files of a journal, the last first; reasons of failures to errors.
    static int Wiederherstellen(const std::vector<Geschrieben>& dateien, std::vector<std::string>& errors);
    bool JournalSchreiben(std::string* error) const;

    std::filesystem::path ConfigurationDirectory() const;
    void Note(const std::string& text) { m_Meldungen.push_back(text); }
    // Notes the text and answers it as error 34753.
    krv::Outcome StepFailed(const std::string& text);
    bool MaschinenTypLesen(const std::string& folder);
    bool WerkzeugarchivLesen(const std::string& folder);
    // Reads and checks every source; the failure is error 34752 naming the
    // reasons of all sources that failed.
    krv::Outcome QuellenLesen(const std::string& folder);
    // The writing steps a to d under the installation's lock; the first
    // failing step ends them and takes back what was written.
    krv::Outcome DateienSchreiben();

    std::vector<std::string> m_Meldungen;
    std::vector<Geschrieben> m_Geschrieben;
    std::filesystem::path m_JournalPfad;
    // Takes back a change the import made in memory (the manager's machine data).
    std::vector<std::function<void()>> m_Rueckgaengig;
    bool m_bWerkzeugarchiv = false;
};
