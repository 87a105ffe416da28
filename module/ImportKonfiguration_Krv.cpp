/*
 * Turns a folder of legacy machine files into the present configuration of the machine, as one
 * all-or-nothing operation. QuellenLesen first reads the sources into members; only when they pass
 * its checks and the operator agrees does DateienSchreiben write the targets. Before a step writes
 * a configuration file, Vormerken keeps a copy and enters the file in a journal on disk. A failing
 * step makes Zuruecknehmen put memory and noted files back, while AbgebrochenenImportZuruecknehmen
 * uses the journal of an import that was killed. Reasons are collected with Note and travel upward
 * as krv::Outcome, which Importieren reports.
 */
#include "module/ImportKonfiguration_Krv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>

#include "foundation/ErrorTable.h"
#include "foundation/FileHelpers.h"
#include "foundation/Helpers.h"
#include "frame/CamSettings.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturVariable.h"
#include "frame/SystemDataMaintenance.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/ToolStockManager_Krv.h"
#include "platform/Archive.h"
#include "platform/DirectoryLock.h"
#include "platform/DiskFile.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

IMPLEMENT_DYNCREATE(CImportKonfiguration_Krv, CImportKonfiguration)

namespace {

// Written as the last of the import's steps, because its absence is what makes set-up ask for an
// import.
constexpr const char* kSystemData = "SYSTEM_DATA.TXT";

std::string VariableLine(const char* name, const std::string& value)
{
    return FormatVariablenName(name) + value;
}

}  // namespace

std::string CImportKonfiguration_Krv::GetImportVerzeichnis()
{
    return kDefaultFolder;
}

// Empty when no manager is registered; callers test for that before they join a file name to it.
std::filesystem::path CImportKonfiguration_Krv::ConfigurationDirectory() const
{
    if (g_pGlobalMachineManager == nullptr)
        return {};
    return krv::FromWindowsPath(g_pGlobalMachineManager->GetDirectoryKonfiguration(CMachineIdentifier::kTypeKrv));
}

namespace {

// "cannot write <what>", with the system's reason when the failed call left
// one in errno (err).
std::string CannotWrite(const std::string& what, int err)
{
    // An err of 0 leaves the reason off. Callers set errno to 0 before the write, since a call
    // that succeeds does not reset it and an older value would otherwise be given as the reason.
    return "cannot write " + what + (err != 0 ? ": " + std::string(std::strerror(err)) : std::string());
}

}  // namespace

// Notes the text and wraps it in an outcome but shows nothing: the outcome is handed up through
// DateienSchreiben, and Importieren reports it once.
krv::Outcome CImportKonfiguration_Krv::StepFailed(const std::string& text)
{
    Note(text);
    return krv::Outcome::Fail(krv::kErrImportWrite, 2, text);
}

// Makes the copy without entering the file in m_Geschrieben or the journal, so Zuruecknehmen does
// not know of it. A step of the import that writes a file needs Vormerken instead.
bool CImportKonfiguration_Krv::KeepOldFile(const std::filesystem::path& file, std::string* error)
{
    return krv::KeepBackupCopy(file, error);
}

// Must run before the file is touched, because both the copy and the "was it there" flag describe
// the state to return to. On false the caller must not write: either there is no copy, or the
// journal could not record the file and a killed import would leave no trace of it.
bool CImportKonfiguration_Krv::Vormerken(const std::filesystem::path& file, std::string* error)
{
    Geschrieben g;
    g.datei = file;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and is not removed as a new file when the import is taken back.
    g.vorhanden = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    if (!krv::KeepBackupCopy(file, error, &g.kopie))
        return false;
    m_Geschrieben.push_back(std::move(g));
    // The journal names the file before it is written.
    return JournalSchreiben(error);
}

// Writes the whole list anew on each call, atomically, so a process killed in between leaves
// either the previous journal or the new one, not half a line. Without a journal path there is
// nothing to record and the answer is true.
bool CImportKonfiguration_Krv::JournalSchreiben(std::string* error) const
{
    if (m_JournalPfad.empty())
        return true;
    // One line per file: "1" or "0" (it was there), a tab, the file, a tab, its copy.
    std::string text;
    for (const Geschrieben& g : m_Geschrieben)
        text += std::string(g.vorhanden ? "1" : "0") + "\t" + g.datei.string() + "\t" + g.kopie.string() + "\n";
    errno = 0;
    if (krv::WriteFileAtomically(m_JournalPfad, text))
        return true;
    if (error)
        *error = CannotWrite("the import journal " + m_JournalPfad.string(), errno);
    return false;
}

// Goes backwards through the list so that the oldest state wins if a file was noted twice: with a
// first entry "not there" and a second "there", the second puts the copy back and the first then
// removes the file. The result counts files removed or put back; errors receives a line for each
// copy that could not be read or written back.
int CImportKonfiguration_Krv::Wiederherstellen(const std::vector<Geschrieben>& dateien,
                                               std::vector<std::string>& errors)
{
    int count = 0;
    for (auto it = dateien.rbegin(); it != dateien.rend(); ++it) {
        std::error_code ec;
        if (!it->vorhanden) {
            // Only a regular file is removed. A file that was noted but not yet written does not
            // exist and is simply not counted.
            if (std::filesystem::is_regular_file(it->datei, ec) && std::filesystem::remove(it->datei, ec))
                ++count;
            continue;
        }
        // Without a copy there is no old content to put back, so the file is left as it is.
        if (it->kopie.empty())
            continue;
        const std::optional<std::string> alt = krv::ReadFileBytes(it->kopie);
        if (alt && krv::WriteFileAtomically(it->datei, *alt)) {
            // The copy goes only after its content is back in place; until then it is the sole
            // holder of the old content, and the error text names it for the operator.
            std::filesystem::remove(it->kopie, ec);
            ++count;
        } else {
            errors.push_back("cannot put back " + it->datei.string() + ": its old content is in " + it->kopie.string());
        }
    }
    return count;
}

// Undoes the changes in memory, newest first, then the files. The journal is deleted only when no
// error came back, so that otherwise the record of which copy belongs to which file survives. It
// needs m_JournalPfad still set, which is why DateienSchreiben clears that path afterwards.
void CImportKonfiguration_Krv::Zuruecknehmen()
{
    for (auto it = m_Rueckgaengig.rbegin(); it != m_Rueckgaengig.rend(); ++it)
        (*it)();
    m_Rueckgaengig.clear();
    std::vector<std::string> errors;
    Wiederherstellen(m_Geschrieben, errors);
    for (const std::string& e : errors)
        Note(e);
    m_Geschrieben.clear();
    std::error_code ec;
    if (errors.empty() && !m_JournalPfad.empty())
        std::filesystem::remove(m_JournalPfad, ec);
}

// Clean-up after an import whose process ended before it could finish or take itself back: a
// journal that still exists is the sign of that. Answers the number of files restored, 0 when
// there is no journal, it cannot be read or the directory is locked. Each file that cannot be put
// back adds its own entry to failures, and the journal then stays.
int CImportKonfiguration_Krv::AbgebrochenenImportZuruecknehmen(const std::filesystem::path& directory,
                                                               std::vector<CFehlerDaten>& failures)
{
    const std::filesystem::path journal = krv::JoinPath(directory, kJournalName);
    std::error_code ec;
    if (directory.empty() || !std::filesystem::exists(journal, ec))
        return 0;
    // Importieren holds this same lock for as long as it writes, so getting it here shows that the
    // journal belongs to an import that is no longer running. Without the lock a running import
    // would have its files reverted under it.
    const krv::DirectoryLock lock(directory);
    if (!lock)
        return 0;  // an import is writing right now
    std::vector<std::string> lines;
    if (!krv::ReadAllLines(journal, lines, krv::kKeyedTextLimit))
        return 0;
    std::vector<Geschrieben> dateien;
    for (const std::string& line : lines) {
        // Reads back the line format of JournalSchreiben. For "1", tab, "A", tab, "B" the tabs are
        // at a = 1 and b = 3, so the file is substr(2, 1) = "A" and the copy substr(4) = "B". The
        // flag is one character, hence a must be 1; a line of another shape is skipped. The copy
        // may be empty.
        const std::size_t a = line.find('\t');
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos || a != 1 || (line[0] != '0' && line[0] != '1'))
            continue;
        Geschrieben g;
        g.vorhanden = line[0] == '1';
        g.datei = line.substr(a + 1, b - a - 1);
        g.kopie = line.substr(b + 1);
        // Only files of this directory and the main configuration file are
        // written by an import; the copy lies beside its file.
        const bool mainFile = g.datei.filename() == CConfigFile::kFileName;
        if ((g.datei.parent_path() != directory && !mainFile) ||
            (!g.kopie.empty() && g.kopie.parent_path() != g.datei.parent_path()))
            continue;
        dateien.push_back(std::move(g));
    }
    std::vector<std::string> errors;
    const int count = Wiederherstellen(dateien, errors);
    if (errors.empty())
        std::filesystem::remove(journal, ec);
    for (const std::string& e : errors)
        failures.push_back(krv::Outcome::Fail(krv::kErrImportWrite, 2, e).error());
    return count;
}

// ---- reading ---------------------------------------------------------------

bool CImportKonfiguration_Krv::KonfigurationsArchivLesen(const std::string& folder)
{
    std::string path;
    const std::string pattern =
        krv::JoinPath(krv::FromWindowsPath(folder), std::string(kKonfigurationPrefix) + "*").string();
    // The archive with the highest version up to kMaxKonfigurationVersion is taken; a negative
    // answer means that no file matched.
    if (GetLatestVersionFile(path, pattern, kMaxKonfigurationVersion) < 0) {
        Note("no configuration archive " + std::string(kKonfigurationPrefix) + "<n> (n <= 16) in " + folder);
        return false;
    }
    CDiskFile file;
    std::string error;
    if (!file.Open(path, CDiskFile::modeRead, &error)) {
        Note("cannot open " + path + ": " + error);
        return false;
    }
    // Read into fresh records, taken over only when all three were read.
    CMaschinenDaten maschinenDaten;
    CSpannbockDatenArray spannboecke;
    CAufspannplatzArray plaetze;
    try {
        // The three reads follow the order in which the records lie in the archive. They share one
        // stream position, so swapping or dropping one would make the next read start in the wrong
        // place.
        CArchive ar(&file, CArchive::load, 4096);
        maschinenDaten.ReadForImport(ar);
        spannboecke.ReadForImport(ar);
        plaetze.ReadForImport(ar);
        ar.Close();
    } catch (const CArchiveException& e) {
        Note("damaged configuration archive " + path + ": " + e.what());
        return false;
    } catch (const CFileException& e) {
        Note("cannot read " + path + ": " + e.what());
        return false;
    }
    m_MaschinenDaten = std::move(maschinenDaten);
    m_SpannbockDaten = std::move(spannboecke);
    m_Aufspannplaetze = std::move(plaetze);
    return true;
}

bool CImportKonfiguration_Krv::MaschinenTypLesen(const std::string& folder)
{
    CMaschinenDatenTyp typ;
    std::string path;
    try {
        // The path tells two failures apart: still empty, no archive was found; filled in, one was
        // found but could not be opened.
        if (!typ.LoadLegacyFile(krv::FromWindowsPath(folder), &path)) {
            Note(path.empty() ? "no machine-type archive " + std::string(CMaschinenDatenTyp::kFilePrefix) +
                                    "<n> (n <= 5) in " + folder
                              : "cannot open " + path);
            return false;
        }
    } catch (const CArchiveException& e) {
        Note("damaged machine-type archive " + path + ": " + e.what());
        return false;
    } catch (const CFileException& e) {
        Note("cannot read " + path + ": " + e.what());
        return false;
    }
    m_MaschinenDatenTyp = typ;
    return true;
}

bool CImportKonfiguration_Krv::WerkzeugarchivLesen(const std::string& folder)
{
    // Cleared first so that a second import with this object does not go on with the tools of an
    // earlier one. A true result alone does not mean there are tools: WerkzeugeSchreiben and
    // Importieren look at this flag.
    m_bWerkzeugarchiv = false;
    CWzDatenArray tools;
    std::string path;
    try {
        if (!tools.LoadLegacyFile(krv::FromWindowsPath(folder), &path)) {
            // A found archive that cannot be opened fails the reading, unlike an absent one;
            // otherwise tools that do exist would be left out as if there were none.
            if (!path.empty()) {
                Note("cannot open " + path);
                return false;
            }
            // No tool archive at all: the import goes on without tools.
            return true;
        }
    } catch (const CArchiveException& e) {
        Note("damaged tool archive " + path + ": " + e.what());
        return false;
    } catch (const CFileException& e) {
        Note("cannot read " + path + ": " + e.what());
        return false;
    }
    m_WzDaten = std::move(tools);
    m_bWerkzeugarchiv = true;
    return true;
}

// ---- the import ------------------------------------------------------------

bool CImportKonfiguration_Krv::Importieren(const std::string& folder)
{
    // The answer is false for an empty folder, which is not reported, and for every failure, which
    // is. It is true after a complete import and also when the operator declines the question, in
    // which case nothing has been written.
    m_Meldungen.clear();
    if (folder.empty())
        return false;
    const std::filesystem::path dir = ConfigurationDirectory();
    if (dir.empty()) {
        Note("the configuration directory of the machine is not known");
        krv::Report(krv::Outcome::Fail(krv::kErrImportRead, 1, m_Meldungen.back()));
        return false;
    }
    const krv::Outcome read = QuellenLesen(folder);
    if (!read) {
        krv::Report(read);
        SendAfxMessageBox(kTextReadError, kMbStop);
        return false;
    }

    // Asked after the sources were read and checked, so the operator decides only about data that
    // can be imported, and before the directory is created or the lock taken, so a "no" leaves the
    // disk untouched.
    if (SendAfxMessageBox(kTextQuestion, kMbQuestionYesNo) != krv::kIdYes)
        return true;

    // The directory has to exist before it can be locked, as on a first import.
    if (!krv::EnsureDirectory(dir)) {
        krv::Report(StepFailed("cannot create the configuration directory " + dir.string()));
        return false;
    }
    // One writer of an installation at a time.
    const krv::DirectoryLock lock(dir);
    // The lock lives until this method returns and so covers the writing, a possible undo and the
    // removal of the journal.
    if (!lock) {
        krv::Report(StepFailed(lock.Error() == "busy"
                                   ? "the installation " + dir.string() + " is busy: another import writes to it"
                                   : lock.Error()));
        return false;
    }
    // Reported but not a failure: the import continues, and WerkzeugeSchreiben leaves the tool
    // stock alone.
    if (!m_bWerkzeugarchiv) {
        const std::string text =
            "no tool archive WzVerwaltung_<n> (n <= 12) in " + folder + ": the configuration is imported without tools";
        Note(text);
        krv::Report(krv::Outcome::Fail(krv::kErrImportWithoutTools, 0, text));
    }
    const krv::Outcome written = DateienSchreiben();
    if (!written) {
        krv::Report(written);
        return false;
    }
    SendAfxMessageBox(kTextDone, kMbInformation);
    return true;
}

krv::Outcome CImportKonfiguration_Krv::QuellenLesen(const std::string& folder)
{
    // Every source is read, also after one failed, so that the record names all.
    bool ok = true;
    if (!m_ConfigFile.Lesen(krv::FromWindowsPath(folder).string())) {
        Note("Konfiguration.txt of " + folder + " is missing, unreadable or of a version above 2");
        ok = false;
    }
    // The call stands to the left of && on purpose: with "ok && KonfigurationsArchivLesen(folder)"
    // a first failure would skip the reading and its reason would be absent from the record.
    ok = KonfigurationsArchivLesen(folder) && ok;
    ok = MaschinenTypLesen(folder) && ok;
    ok = WerkzeugarchivLesen(folder) && ok;
    // The counts are checked only when all was read, since a failed read leaves the lists as they
    // were before. At least one clamp block is required because the variables file and the machine
    // data are built on the first; an empty list of clamping places is accepted. A count equal to
    // its maximum still passes.
    if (ok && m_SpannbockDaten.empty()) {
        Note("the configuration archive holds no clamp block");
        ok = false;
    }
    if (ok && m_SpannbockDaten.size() > kMaxSpannboecke) {
        Note(krv::Format("the configuration archive holds %zu clamp blocks, more than a machine has (%zu)",
                         m_SpannbockDaten.size(), kMaxSpannboecke));
        ok = false;
    }
    if (ok && m_Aufspannplaetze.size() > kMaxAufspannplaetze) {
        Note(krv::Format("the configuration archive holds %zu clamping places, more than a machine has (%zu)",
                         m_Aufspannplaetze.size(), kMaxAufspannplaetze));
        ok = false;
    }
    if (ok)
        return {};
    std::string reasons;
    for (const std::string& line : m_Meldungen)
        reasons += (reasons.empty() ? "" : "; ") + line;
    return krv::Outcome::Fail(krv::kErrImportRead, 2, reasons);
}

// Expects sources that QuellenLesen accepted and the directory lock held by Importieren. Each step
// runs only if the one before succeeded, and any failure leads to the one undo block below, so a
// new step has to note its files with Vormerken and enter its changes to memory in m_Rueckgaengig
// to take part in it.
krv::Outcome CImportKonfiguration_Krv::DateienSchreiben()
{
    m_Geschrieben.clear();
    m_Rueckgaengig.clear();
    m_JournalPfad = krv::JoinPath(ConfigurationDirectory(), kJournalName);

    // a. The main configuration takes the barcode reader.
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    // Remembered here because putting the file back does not change the manager's object in
    // memory. Steps a and c both set these two values, and the undo block resets them for either.
    const int barcodeActive = manager ? manager->m_MainKonfiguration.m_nSeriellComBarcodeAktiv : 0;
    const int barcodeIndex = manager ? manager->m_MainKonfiguration.m_nIndexSeriellComBarcode : 0;
    krv::Outcome done;
    if (manager != nullptr) {
        std::string error;
        const std::filesystem::path mainFile =
            krv::JoinPath(manager->GetDirectoryMainKonfiguration(), CConfigFile::kFileName);
        if (manager->GetDirectoryMainKonfiguration().empty() || !Vormerken(mainFile, &error)) {
            done = StepFailed(error.empty() ? "cannot write " + std::string(CConfigFile::kFileName) : error);
        } else {
            manager->m_MainKonfiguration.m_nSeriellComBarcodeAktiv =
                m_MaschinenDatenTyp.m_nBarcodeLeserSeriell != 0 ? 1 : 0;
            manager->m_MainKonfiguration.m_nIndexSeriellComBarcode = m_MaschinenDatenTyp.m_nBarcodeLeserComIndex;
            if (!manager->m_MainKonfiguration.SchreibeMainKonfiguration(&error))
                done = StepFailed(error);
        }
    }
    // c, d, then b: the variables file last, so that an import that ends
    // early leaves none and set-up asks for the import again. The first
    // failing step ends the import.
    if (done)
        done = MaschinendatenSchreiben();
    if (done)
        done = WerkzeugeSchreiben();
    if (done)
        done = VariablenDateiSchreiben();
    if (!done) {
        Zuruecknehmen();
        m_JournalPfad.clear();
        if (manager != nullptr) {
            manager->m_MainKonfiguration.m_nSeriellComBarcodeAktiv = barcodeActive;
            manager->m_MainKonfiguration.m_nIndexSeriellComBarcode = barcodeIndex;
        }
        return done;
    }
    // The import counts as complete once the journal is gone; a process killed before that has its
    // import taken back by the next clean-up. The undo list is dropped without being run.
    m_Geschrieben.clear();
    m_Rueckgaengig.clear();
    std::error_code ec;
    std::filesystem::remove(m_JournalPfad, ec);
    m_JournalPfad.clear();
    return {};
}

// Builds the text of SYSTEM_DATA.TXT from fixed defaults and a few legacy values. Empty without a
// clamp block, since the zero point comes from the first one; VariablenDateiSchreiben treats an
// empty result as a failure.
std::vector<std::string> CImportKonfiguration_Krv::VariablenDateiZeilen() const
{
    if (m_SpannbockDaten.empty())
        return {};
    const CSpannbockDaten& first = m_SpannbockDaten.front();
    const double shift = m_MaschinenDaten.Wert(18);
    std::vector<std::string> lines = {
        "/*", "/* Variablen-Datei", "/* Maschinentyp = KRV", "/* Datum = " + krv::SystemDataMaintenance::DateText(),
        "/*",
    };
    auto add = [&](const char* name, const std::string& value) { lines.push_back(VariableLine(name, value)); };
    // Deliberately below 2.0 in effect: CheckSpannhoehen of the machine access object adds the
    // height limits of hold-down and horizontal clamp only to files of a version under 2.0.
    add("Version Variablen-Datei", "1.0");
    add("Schwenkversatz_X", "0.0");
    add("Schwenkversatz_Y", "0.5");
    add("Schwenkversatz_Z", "82.0");
    add("Max_Fuehrungsbahn_Z_Position", krv::Format("%2.2lf", m_MaschinenDatenTyp.m_dMaxFuehrungsbahnZPosition));
    add("Spindelversatz_X", "0.0");
    add("Spindelversatz_Y", "0.0");
    add("Spindelversatz_Z", "0.0");
    add("TischNullpunkt_X_Pos1", "0.0");
    add("TischNullpunkt_Y_Pos1", krv::Format("%2.2lf", 108.0));
    add("TischNullpunkt_Z_Pos1", "0.0");
    add("TischNullpunkt_X_Pos2", "0.0");
    add("TischNullpunkt_Y_Pos2", krv::Format("%2.2lf", -340.0));
    add("TischNullpunkt_Z_Pos2", "0.0");
    add("SpannbockNullpunkt_X", "0.0");
    add("SpannbockNullpunkt_Y", krv::Format("%.2f", first.Wert(8)));
    add("SpannbockNullpunkt_Z", krv::Format("%.2f", first.Wert(12)));
    add("Spannbockruecken_Y1", "0.0");
    add("Aufspannung_1_Y_Max", "300.0");
    add("Aufspannung_1_Z_Max", "220.0");
    add("Min_Spannlaenge_Spannbock", "125.0");
    add("X_Offset_Messanschlag", "0.0");
    add("Y_Offset_Messanschlag", "0.0");
    add("Z_Offset_Messanschlag", "-300.0");
    add("OffsetFestanschlagAnfang", krv::Format("%2.2lf", m_MaschinenDatenTyp.m_dOffsetFestanschlagAnfang));
    add("Anfahr_Kollisionspruefung_Spindel_Profil", krv::Format("%2.2lf", 1.0));
    // One decimal is kept: a shift of 12.34 gives a maximum of "12.3" and a minimum of "-12.3".
    add("MaxNullpunktverschiebung", krv::Format("%.1f", shift));
    // The negated shift, so that a negative legacy value gives no "--".
    add("MinNullpunktverschiebung", krv::Format("%.1f", -shift));
    return lines;
}

krv::Outcome CImportKonfiguration_Krv::VariablenDateiSchreiben()
{
    const std::filesystem::path dir = ConfigurationDirectory();
    const std::vector<std::string> lines = VariablenDateiZeilen();
    if (dir.empty() || lines.empty())
        return StepFailed("SYSTEM_DATA.TXT: no configuration directory or no legacy clamp block");
    const std::filesystem::path file = krv::JoinPath(dir, kSystemData);
    {
        // Held across noting and writing, so that no other holder of this mutex changes the file
        // between the copy and the new content. The block ends before the settings are touched.
        std::lock_guard lock(krv::SystemDataMaintenance::SystemDataMutex());
        std::string error;
        if (!Vormerken(file, &error))
            return StepFailed(error);
        errno = 0;
        if (!krv::SystemDataMaintenance::WriteLines(file, lines, "\n"))
            return StepFailed(CannotWrite(file.string(), errno));
    }

    // The NC-files directory of the real machine, when the installation names one.
    const std::optional<std::string> ncFiles =
        krv::Settings::Instance().GetString(kNcFilesSettingKey, kNcFilesSettingValue);
    // An absent or empty setting leaves Settings.xml alone. A failure here still fails the whole
    // step, and the variables file just written is then taken back.
    if (ncFiles && !ncFiles->empty() && g_pGlobalMachineManager != nullptr) {
        CCamSettings settings;
        if (!settings.Open() || !settings.SetDirectory(18, *ncFiles, g_pGlobalMachineManager->GetRealMachineID()) ||
            !settings.Save())
            return StepFailed("cannot set the NcFiles directory in Settings.xml to " + *ncFiles);
    }
    return {};
}

// Overlays the legacy values on d, which keeps whatever they do not cover. False when there is no
// clamp block or no axis boundary; d may then be half changed, so callers pass a copy and not the
// live machine data.
bool CImportKonfiguration_Krv::FillMachineData(CMachineData_Krv& d) const
{
    if (m_SpannbockDaten.empty())
        return false;
    // The same limits that VariablenDateiZeilen writes as Aufspannung_1_Y_Max and
    // Aufspannung_1_Z_Max.
    d.m_dAufspannung_1_MaxKoll_Y = 300.0;
    d.m_dAufspannung_1_MaxKoll_Z = 220.0;
    // d may start as a copy of existing data. Without the clear the legacy boundaries would be
    // appended behind the old ones, and front() would still be an old entry.
    d.m_AxisBoundariesArray.clear();
    m_MaschinenDaten.AppendAxisBoundaries(d.m_AxisBoundariesArray);
    if (d.m_AxisBoundariesArray.empty())
        return false;
    CAxisBoundaries& axis = d.m_AxisBoundariesArray.front();
    axis.m_A_Min_Pos = -181.0;
    axis.m_A_Max_Pos = 1.0;

    m_MaschinenDaten.CopyToMachineData(d);
    m_SpannbockDaten.CopyToMachineData(d);
    m_MaschinenDatenTyp.CopyToMachineData(d);

    // Taken from the array again, not through axis: that reference would dangle if one of the
    // copies above resized the array. The safety height is capped at the top of the Z axis: with a
    // limit of 400, 450 becomes 400 and 350 stays.
    const double zMax = d.m_AxisBoundariesArray.front().m_Z_Max_Pos;
    if (d.m_Z_SicherheitAbsolut > zMax)
        d.m_Z_SicherheitAbsolut = zMax;
    // Values under 50 are replaced by 70, not raised to 50: 49 becomes 70, while 50 is kept.
    if (d.m_fMaxWzRadiusReduktion < 50.0)
        d.m_fMaxWzRadiusReduktion = 70.0;
    if (d.m_nWzTestgrenze == 0)
        d.m_nWzTestgrenze = 4;

    d.m_MagazinePlaceMainDataArray.resize(m_Aufspannplaetze.size());
    for (std::size_t j = 0; j < m_Aufspannplaetze.size(); ++j) {
        const CAufspannplatz& legacy = m_Aufspannplaetze[j];
        CMagazinePlaceMainData& place = d.m_MagazinePlaceMainDataArray[j];
        place.m_AnschlagPos.x = legacy.m_dAnschlagPos_X;
        place.m_AnschlagPos.y = legacy.m_dAnschlagPos_Y;
        place.m_nAnschlagTyp = legacy.m_nAnschlagTyp;
        place.m_nSpannbockRuecken_Y_Nr = legacy.m_nSpannbockRuecken_Y_Nr;
        place.m_nSpannbockVariante = legacy.m_nSpannbockVariante;
        // Places that survive the resize may still hold the list of the copied data; without the
        // clear each import would append the numbers again. Every place gets all clamps, so a
        // count of 3 gives 0, 1, 2.
        place.m_ArrayZugehoerigeSpannboecke.clear();
        for (int k = 0; k < d.m_nClampCount; ++k)
            place.m_ArrayZugehoerigeSpannboecke.push_back(k);
    }

    d.m_fNiederhalter_max_Z_Ueberstand = 0.0;
    d.m_bHaltenMitEinemSpannbock = false;
    d.m_bVariableSpanneinheitenVorhanden = true;
    d.m_nAnzahlBearbeitungsgruppen = 3;
    return true;
}

krv::Outcome CImportKonfiguration_Krv::MaschinendatenSchreiben()
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    CGlobalMachineAccess* access = manager ? manager->GetMachineAccess(CMachineIdentifier::kTypeKrv) : nullptr;
    if (access == nullptr)
        return StepFailed("machine data: no machine access object of the KRV");

    // Filled in a copy: the manager's machine data change only once the file is written.
    CMachineData_Krv* existing = manager->GetMachineData(CMachineIdentifier::kTypeKrv);
    CMachineData_Krv data;
    // Starting from the present data keeps the fields that the legacy files do not supply.
    if (existing != nullptr)
        data.Copy(*existing);
    if (!FillMachineData(data))
        return StepFailed("machine data: the legacy data hold no clamp block");

    // A new file in every case, so that its structure fits the new lists.
    const std::filesystem::path file = krv::JoinPath(krv::FromWindowsPath(access->m_strDirKonfiguration),
                                                     std::string(CMachineData::kXmlFileName) + "_2.xml");
    std::string error;
    // The noted path has to be the file that CreateXmlFile writes; if the two names drift apart,
    // an undo misses the new file.
    if (!Vormerken(file, &error))
        return StepFailed(error);
    errno = 0;
    if (!data.CreateXmlFile(access))
        return StepFailed(CannotWrite(file.string(), errno));
    if (existing != nullptr) {
        auto before = std::make_shared<CMachineData_Krv>();
        before->Copy(*existing);
        // Entered before the live data change, so a later failing step can reverse them. The
        // lambda outlives this method, hence the shared copy; existing is a bare pointer and must
        // stay valid until the list is run or cleared.
        m_Rueckgaengig.push_back([existing, before] { existing->Copy(*before); });
        existing->Copy(data);
    }

    // The barcode reader in the manager's main configuration, as in step a;
    // a failure carries the same text as there, so that it shows once.
    CConfigFile& main = manager->m_MainKonfiguration;
    main.m_nSeriellComBarcodeAktiv = m_MaschinenDatenTyp.m_nBarcodeLeserSeriell != 0 ? 1 : 0;
    main.m_nIndexSeriellComBarcode = m_MaschinenDatenTyp.m_nBarcodeLeserComIndex;
    // Not noted again: step a already kept the content from before the import, and a copy made now
    // would hold the imported values.
    if (!main.SchreibeMainKonfiguration(&error))
        return StepFailed(error);
    return {};
}

krv::Outcome CImportKonfiguration_Krv::WerkzeugeSchreiben()
{
    if (!m_bWerkzeugarchiv)
        return {};  // without tools: the tool stock stays as it is
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    const std::filesystem::path dir = ConfigurationDirectory();
    if (manager == nullptr || dir.empty())
        return StepFailed("tool stock: the configuration directory of the machine is not known");

    CToolStockManager_Krv stocks;
    stocks.SetArchiveDirectory(dir.string());
    // Tool places that are not in the magazine: 40 places with 24 in the magazine leave 16. Legacy
    // data with more magazine places than tool places give 0 rather than a negative count.
    const int storage =
        std::max(m_MaschinenDaten.m_nAnzahlWerkzeugplaetze - m_MaschinenDaten.m_nAnzahlMagazinplaetze, 0);
    if (!ImportToolStock(stocks, m_WzDaten, storage))
        return StepFailed("tool stock: the legacy tools could not be converted");

    std::string error;
    if (!Vormerken(stocks.GetArchivePath(), &error))
        return StepFailed(error);
    bool saved = false;
    errno = 0;
    // An existing machine proxy takes the new stock itself; without one the stock manager writes
    // its archive directly, to the directory set above.
    if (CSaveMachine* machine = manager->GetSaveMachinePointer(CMachineIdentifier::kTypeKrv))
        saved = machine->SetToolStocks(&stocks);
    else
        saved = stocks.Save();
    if (!saved)
        return StepFailed(CannotWrite("the tool stock " + stocks.GetArchivePath().string(), errno));
    return {};
}
