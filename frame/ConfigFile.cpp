#include "frame/ConfigFile.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/WriteFailures.h"

namespace {

// Writers of "MainKonfiguration.txt" on different threads take turns.
std::mutex& MainKonfigurationLock()
{
    static std::mutex lock;
    return lock;
}

struct KeyBlock {
    std::vector<const char*> comments;  // comment lines before the key line
    const char* key;                    // nullptr: the version line
    std::string line;                   // the key line as written
};

std::string BoolLine(const char* key, bool value)
{
    return krv::Format(value ? "%s:1" : "%s:0", key);
}

std::vector<KeyBlock> BuildBlocks(const CConfigFile& c)
{
    std::vector<KeyBlock> b;
    b.push_back({{";Kommentarzeilen sind mit einem Semikolon in dieser Datei erlaubt",
                  ";nach \xC4nderungen in dieser Datei muss QUENDRA neu gestartet werden", ";"},
                 nullptr,
                 "11.0"});
    b.push_back({{";", ";Typ eigene Maschine", ";MACHINE_TYPE_NONE   = 1 ", ";MACHINE_TYPE_HWQ    = 2 ",
                  ";MACHINE_TYPE_YRK    = 3 ", ";MACHINE_TYPE_FJD    = 4 ", ";MACHINE_TYPE_JNE    = 5 ",
                  ";MACHINE_TYPE_TQS    = 6 ", ";MACHINE_TYPE_ZT260  = 7 ", ";MACHINE_TYPE_KRV    = 8 ",
                  ";MACHINE_TYPE_CONVERTER = 9 ", ";MACHINE_TYPE_NE730  = 10 ", ";"},
                 "REAL_MACHINE_TYPE",
                 krv::Format("%s:%d", "REAL_MACHINE_TYPE", c.m_RealMachine.GetType())});
    b.push_back({{";", ";Sub-Typ eigene Maschine", ";MACHINE_SUB_TYPE_NONE     = 1 ", ";MACHINE_SUB_TYPE_FJD_AL   = 2 ",
                  ";MACHINE_SUB_TYPE_FJD_AS   = 3 ", ";MACHINE_SUB_TYPE_TQS_LR   = 4 ",
                  ";MACHINE_SUB_TYPE_TQS_RL   = 5 ", ";MACHINE_SUB_TYPE_ZT260_V340_RL = 7 ",
                  ";MACHINE_SUB_TYPE_CONVERTER_JNE = 8 ", ";MACHINE_SUB_TYPE_CONVERTER_KRV = 9 ",
                  ";MACHINE_SUB_TYPE_CONVERTER_TQS = 10 ", ";MACHINE_SUB_TYPE_CONVERTER_YRK = 11 ",
                  ";MACHINE_SUB_TYPE_CONVERTER_HWQ = 12 ", ";MACHINE_SUB_TYPE_ZT260_V120_RL = 14 ", ";"},
                 "REAL_MACHINE_SUB_TYPE",
                 krv::Format("%s:%d", "REAL_MACHINE_SUB_TYPE", c.m_RealMachine.GetSubType())});
    b.push_back({{";", ";ID eigene Maschine, Serien-Bezeichner", ";"},
                 "REAL_MACHINE_ID",
                 krv::Format("%s:%s", "REAL_MACHINE_ID", c.m_RealMachine.GetID().c_str())});
    b.push_back({{";", ";Sprache Deutsch Daenisch Englisch Finnisch Flame France Griechisch Litauisch Norwegisch "
                       "Polnisch Russisch Schwedisch Slowakisch Espangna"},
                 "LANGUAGE",
                 krv::Format("%s:%s", "LANGUAGE", c.m_Language.GetLanguageName().c_str())});
    b.push_back({{";Softwareausf\xFChrung buero oder maschine"},
                 "SOFTWARE_TYPE",
                 krv::Format("%s:%s", "SOFTWARE_TYPE", c.m_bBueroVersion ? "buero" : "maschine")});
    b.push_back({{";Flag umh\xFCllendes Polygon erstellen"},
                 "HUELLPOLYGON_ERSTELLEN",
                 BoolLine("HUELLPOLYGON_ERSTELLEN", c.m_bHuellpolygonErstellen)});
    b.push_back({{";Scan-Raster f\xFCr Erstellung umh\xFCllendes Polygon in mm"},
                 "SCAN_RASTER",
                 krv::Format("%s:%7.3f", "SCAN_RASTER", c.m_dScanRaster)});
    b.push_back({{";Flag umlaufendes Polygon erstellen"},
                 "UMLAUFENDES_POLYGON_ERSTELLEN",
                 BoolLine("UMLAUFENDES_POLYGON_ERSTELLEN", c.m_bUmlaufendesPolygonErstellen)});
    b.push_back({{";Flag zus\xE4tzliche Kollisonspr\xFC"
                  "fung f\xFCr NC-Programme"},
                 "ZUSAETZLICHE_KOLL_PRUEFUNG_FUER_NC_PROG",
                 BoolLine("ZUSAETZLICHE_KOLL_PRUEFUNG_FUER_NC_PROG", c.m_bZusaetzlicheKollPruefung)});
    b.push_back({{";Flag zum erstellen neuer Profilpolygone"},
                 "PROFIL_POLYGONE_NEU_ERSTELLEN",
                 BoolLine("PROFIL_POLYGONE_NEU_ERSTELLEN", c.m_bProfilPolygoneNeuErstellen)});
    b.push_back({{";Flag serieller Barcodleser aktiv"},
                 "SERIELL_COM_BARCODE_AKTIV",
                 BoolLine("SERIELL_COM_BARCODE_AKTIV", (c.m_nSeriellComBarcodeAktiv & 0xFF) != 0)});
    b.push_back({{";Index COM-Schnittselle serieller Barcodleser"},
                 "INDEX_SERIELL_COM_BARCODE_AKTIV",
                 krv::Format("%s:%d", "INDEX_SERIELL_COM_BARCODE_AKTIV", c.m_nIndexSeriellComBarcode)});
    b.push_back({{";Wanderkennung deaktivieren"},
                 "WANDERKENNUNG_DEAKTIVIEREN",
                 BoolLine("WANDERKENNUNG_DEAKTIVIEREN", c.m_bWanderkennungDeaktivieren)});
    b.push_back(
        {{";Initprozess ist abgeschlossen"}, "INIT_DIALOG_DONE", BoolLine("INIT_DIALOG_DONE", c.m_bInitDialogDone)});
    b.push_back(
        {{";NC-Backup aktivieren"}, "NC_BACKUP_ACTIVATE", BoolLine("NC_BACKUP_ACTIVATE", c.m_bNcBackupActivate)});
    b.push_back(
        {{";Obergrenze NC-Backups"}, "MAX NC_BACKUPS", krv::Format("%s:%d", "MAX NC_BACKUPS", c.m_nMaxNcBackups)});
    b.push_back({{";Vericut-Ausgabe freischalten"}, "VERICUT", BoolLine("VERICUT", c.m_bVericut)});
    b.push_back({{";Logging aktivieren"}, "PROCESS_LOG", BoolLine("PROCESS_LOG", c.m_bProcessLog)});
    b.push_back({{";Startmeldung Fehlerausgabe"},
                 "STARTMELDUNG_FEHLERAUSGABE",
                 BoolLine("STARTMELDUNG_FEHLERAUSGABE", c.m_bStartmeldungFehlerausgabe)});
    b.push_back({{";Fertigmeldung Fehlerausgabe"},
                 "FERTIGMELDUNG_FEHLERAUSGABE",
                 BoolLine("FERTIGMELDUNG_FEHLERAUSGABE", c.m_bFertigmeldungFehlerausgabe)});
    b.push_back(
        {{";NCX Priorisierung aktivieren"}, "NCX_PRIORISIERUNG", BoolLine("NCX_PRIORISIERUNG", c.m_bNcxPriorisierung)});
    b.push_back({{";NCX einfache Bearbeitungsoptimierung aktivieren"},
                 "NCX_EINFACHE_OPTIMIERUNG",
                 BoolLine("NCX_EINFACHE_OPTIMIERUNG", c.m_bNcxEinfacheOptimierung)});
    b.push_back({{";NCX Scheibenfr\xE4serbreite bei Einschnitth\xF6he 0"},
                 "NCX_MILLING_DISC_WIDTH_CUT",
                 krv::Format("%s:%f", "NCX_MILLING_DISC_WIDTH_CUT", c.m_dNcxMillingDiscWidthCut)});
    return b;
}

bool IsVersionText(std::string_view s)
{
    return s.find_first_not_of("0123456789.") == std::string_view::npos;
}

// One line of an existing file: its text and its line end, kept as found.
struct RawLine {
    std::string text;
    std::string end;  // "\n", "\r\n" or empty for a last line without end
};

std::vector<RawLine> SplitRaw(const std::string& bytes)
{
    std::vector<RawLine> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        RawLine line;
        if (nl == std::string::npos) {
            line.text = bytes.substr(pos);
            pos = bytes.size();
        } else {
            line.text = bytes.substr(pos, nl - pos);
            line.end = "\n";
            pos = nl + 1;
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r\n";
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string KeyOf(const std::string& line)
{
    const std::size_t colon = line.find(':');
    return colon == std::string::npos ? std::string() : line.substr(0, colon);
}

std::string Merge(const std::string& existing, const std::vector<KeyBlock>& blocks)
{
    std::vector<RawLine> lines = SplitRaw(existing);
    std::vector<const KeyBlock*> missing;
    for (const KeyBlock& block : blocks) {
        bool found = false;
        for (RawLine& line : lines) {
            if (!line.text.empty() && line.text[0] == ';')
                continue;
            const bool match =
                block.key == nullptr ? (!line.text.empty() && IsVersionText(line.text)) : KeyOf(line.text) == block.key;
            if (match) {
                line.text = block.line;
                found = true;
                // A key written twice is replaced both times: the reader takes
                // the last one, which must not keep the old value.
                if (block.key == nullptr)
                    break;
            }
        }
        if (!found)
            missing.push_back(&block);
    }
    std::string out;
    for (const RawLine& line : lines)
        out += line.text + line.end;
    if (!missing.empty() && !out.empty() && out.back() != '\n')
        out += '\n';
    for (const KeyBlock* block : missing) {
        for (const char* comment : block->comments)
            out += std::string(comment) + "\n";
        out += block->line + "\n";
    }
    return out;
}

// The cause of a failed write: the cause words of a bad path and of a folder
// in the file's place, else the system's own text of errno (err), such as
// "Permission denied" or "No space left on device".
std::string WriteFailureCause(const std::filesystem::path& file, int err)
{
    std::error_code ec;
    if (file.parent_path().empty() || !std::filesystem::is_directory(file.parent_path(), ec))
        return "badPath";
    if (std::filesystem::is_directory(file, ec))
        return "invalidFile";
    return err != 0 ? std::strerror(err) : "unknown cause";
}

void ShowWriteFailure(const std::filesystem::path& file, int err)
{
    SendAfxMessageBox(krv::Format("Failure %s in File %s", WriteFailureCause(file, err).c_str(), file.string().c_str()),
                      krv::kMbIconExclamation);
}

}  // namespace

std::string CConfigFile::FormatMainKonfiguration() const
{
    std::string out;
    for (const KeyBlock& block : BuildBlocks(*this)) {
        for (const char* comment : block.comments)
            out += std::string(comment) + "\n";
        out += block.line + "\n";
    }
    return out;
}

bool CConfigFile::SchreibeMainKonfiguration()
{
    const std::string directory =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryMainKonfiguration() : std::string();
    if (directory.empty()) {
        // Without its directory the file would land in the working directory.
        SendAfxMessageBox(krv::Format("Failure %s in File %s", "badPath", kFileName), krv::kMbIconExclamation);
        return false;
    }
    return SchreibeMainKonfiguration(krv::JoinPath(directory, kFileName));
}

namespace {

// Writes the file; false with errno's value in err.
bool WriteMainKonfiguration(const CConfigFile& config, const std::filesystem::path& file, int& err)
{
    std::lock_guard lock(MainKonfigurationLock());
    const std::vector<KeyBlock> blocks = BuildBlocks(config);
    std::string content;
    if (std::optional<std::string> existing = krv::ReadFileBytes(file, krv::kKeyedTextLimit);
        existing && !existing->empty())
        content = Merge(*existing, blocks);
    else
        content = config.FormatMainKonfiguration();
    krv::ClearLastWriteFailure();
    if (!krv::WriteFileAtomically(file, content)) {
        const std::optional<krv::WriteFailure> failure = krv::LastWriteFailure();
        err = failure ? failure->error : 0;
        return false;
    }
    return true;
}

}  // namespace

bool CConfigFile::SchreibeMainKonfiguration(const std::filesystem::path& file)
{
    int err = 0;
    if (!WriteMainKonfiguration(*this, file, err)) {
        ShowWriteFailure(file, err);
        return false;
    }
    return true;
}

bool CConfigFile::SchreibeMainKonfiguration(std::string* error)
{
    const std::string directory =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryMainKonfiguration() : std::string();
    const std::filesystem::path file =
        directory.empty() ? std::filesystem::path(kFileName) : krv::JoinPath(directory, kFileName);
    int err = 0;
    if (!directory.empty() && WriteMainKonfiguration(*this, file, err))
        return true;
    if (error)
        *error = "cannot write " + file.string() + ": " +
                 (directory.empty() ? std::string("the main configuration folder is not known")
                                    : WriteFailureCause(file, err));
    return false;
}

bool CConfigFile::SetBarcodeLeser(int active, int index)
{
    m_nSeriellComBarcodeAktiv = active;
    m_nIndexSeriellComBarcode = index;
    return SchreibeMainKonfiguration();
}

bool CConfigFile::Lesen(const std::string& directory)
{
    const std::filesystem::path file = krv::JoinPath(directory, "Konfiguration.txt");
    std::vector<std::string> lines;
    if (directory.empty() || !krv::ReadKeyedTextLines(file, lines)) {
        std::error_code ec;
        unsigned textNr = 61857;
        if (directory.empty() || !std::filesystem::is_directory(file.parent_path(), ec))
            textNr = 61859;
        else if (!std::filesystem::exists(file, ec))
            textNr = 61858;
        else if (std::filesystem::is_directory(file, ec))
            textNr = 61862;
        SendAfxMessageBox(LoadHostTextFormatted(textNr, file.string()), krv::kMbIconExclamation);
        return false;
    }
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == ';')
            continue;
        if (IsVersionText(line) && m_dVersion == 0.0) {
            m_dVersion = krv::Atof(line);
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon + 1 >= line.size()) {
            SendAfxMessageBox(LoadHostTextFormatted(34750, file.string()), krv::kMbIconExclamation);
            continue;
        }
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 1);
        if (key == "LANGUAGE")
            m_Language.SetLanguage(value);
        else if (key == "TYPE")
            m_bBueroVersion = (value == "buero");
        else if (key == "HUELLPOLYGON_ERSTELLEN")
            m_bHuellpolygonErstellen = krv::Atoi(value) != 0;
        else if (key == "SCAN_RASTER")
            m_dScanRaster = krv::Atof(value);
    }
    return m_dVersion <= 2.0;
}

bool CConfigFile::LeseMainKonfiguration(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    if (!krv::ReadKeyedTextLines(file, lines))
        return false;
    bool versionRead = false;
    bool keyOk = true;
    for (const std::string& raw : lines) {
        const std::string line = krv::TrimRight(raw);
        if (line.empty() || line[0] == ';')
            continue;
        if (!versionRead && IsVersionText(line)) {
            m_dVersion = krv::Atof(line);
            versionRead = true;
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        const std::string value = krv::Trim(line.substr(colon + 1));
        const bool on = krv::Atoi(value) != 0;
        if (key == "REAL_MACHINE_TYPE")
            m_RealMachine.SetType(krv::Atoi(value));
        else if (key == "REAL_MACHINE_SUB_TYPE")
            m_RealMachine.SetSubType(krv::Atoi(value));
        else if (key == "REAL_MACHINE_ID") {
            // The ID names a folder and an element of "Settings.xml": a
            // bare name, or the file is not taken as it stands.
            if (!CMachineIdentifier::IsValidKey(value)) {
                PostAfxMessageBox(krv::Format("%s: REAL_MACHINE_ID \"%s\" is no bare machine name",
                                              file.string().c_str(), value.c_str()),
                                  krv::kMbIconExclamation);
                keyOk = false;
            } else {
                m_RealMachine.SetID(value);
            }
        } else if (key == "LANGUAGE")
            m_Language.SetLanguage(value);
        else if (key == "SOFTWARE_TYPE")
            m_bBueroVersion = (value == "buero");
        else if (key == "HUELLPOLYGON_ERSTELLEN")
            m_bHuellpolygonErstellen = on;
        else if (key == "SCAN_RASTER")
            m_dScanRaster = krv::Atof(value);
        else if (key == "UMLAUFENDES_POLYGON_ERSTELLEN")
            m_bUmlaufendesPolygonErstellen = on;
        else if (key == "ZUSAETZLICHE_KOLL_PRUEFUNG_FUER_NC_PROG")
            m_bZusaetzlicheKollPruefung = on;
        else if (key == "PROFIL_POLYGONE_NEU_ERSTELLEN")
            m_bProfilPolygoneNeuErstellen = on;
        else if (key == "SERIELL_COM_BARCODE_AKTIV")
            m_nSeriellComBarcodeAktiv = krv::Atoi(value);
        else if (key == "INDEX_SERIELL_COM_BARCODE_AKTIV")
            m_nIndexSeriellComBarcode = krv::Atoi(value);
        else if (key == "WANDERKENNUNG_DEAKTIVIEREN")
            m_bWanderkennungDeaktivieren = on;
        else if (key == "INIT_DIALOG_DONE")
            m_bInitDialogDone = on;
        else if (key == "NC_BACKUP_ACTIVATE")
            m_bNcBackupActivate = on;
        else if (key == "MAX NC_BACKUPS")
            m_nMaxNcBackups = krv::Atoi(value);
        else if (key == "VERICUT")
            m_bVericut = on;
        else if (key == "PROCESS_LOG")
            m_bProcessLog = on;
        else if (key == "STARTMELDUNG_FEHLERAUSGABE")
            m_bStartmeldungFehlerausgabe = on;
        else if (key == "FERTIGMELDUNG_FEHLERAUSGABE")
            m_bFertigmeldungFehlerausgabe = on;
        else if (key == "NCX_PRIORISIERUNG")
            m_bNcxPriorisierung = on;
        else if (key == "NCX_EINFACHE_OPTIMIERUNG")
            m_bNcxEinfacheOptimierung = on;
        else if (key == "NCX_MILLING_DISC_WIDTH_CUT")
            m_dNcxMillingDiscWidthCut = krv::Atof(value);
    }
    return keyOk;
}
