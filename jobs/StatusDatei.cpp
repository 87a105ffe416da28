/*
 * Keeps the status of a job, the target and actual counts of its bars and BG parts, in two lists
 * in memory and in a text file that is rewritten whole. StatusdateiErzeugen fills the lists from
 * the loaded bars and headers, while the update methods and IncIstAnzahl change single entries;
 * they all end in StatusdateiSchreiben. The job file name has to be set before anything is
 * written, because the path is derived from it. The written file is read back only for its bar
 * lines, to keep the counts of bars that failed to load and to find bars whose files have
 * disappeared.
 */
#include "jobs/StatusDatei.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unordered_set>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "frame/ProgressDialog.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgKopfdatenSuche.h"
#include "jobs/ProfileList.h"
#include "jobs/Stab.h"
#include "jobs/StabDatei.h"
#include "jobs/StabPtrArray.h"
#include "platform/Files.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/WriteFailures.h"

namespace {

// Without a machine manager the message is dropped, so callers need no check.
void Log(const std::string& text)
{
    if (g_pGlobalMachineManager)
        g_pGlobalMachineManager->AddProcessLog(text);
}

// The key is padded or cut to exactly 30 characters, which puts the colon in the same column on
// every header line.
std::string HeaderLine(const char* key, const std::string& value)
{
    return krv::Format("%-30.30s:", key) + value;
}

// keyIndex is 0 for bars and 1 for BG parts. The blank after the target count is written even when
// there is no information text, because BarEntriesOfFile accepts a line only if it holds three
// blanks.
std::string EntryLine(const CStatusEintrag& e, int keyIndex)
{
    std::string line =
        e.m_strTexte[static_cast<std::size_t>(keyIndex)] + " " + e.m_strTexte[2] + " " + e.m_strTexte[3] + " ";
    if (!e.m_strTexte[6].empty())
        line += e.m_strTexte[6];
    return line;
}

// The bar entries of the status file at path as it was last written, by
// key; none when there is no such file.
std::map<std::string, CStatusEintrag> BarEntriesOfFile(const std::filesystem::path& path)
{
    std::map<std::string, CStatusEintrag> entries;
    std::error_code ec;
    // The error code overload does not throw, so a missing or unreadable path simply yields an
    // empty result.
    if (!std::filesystem::is_regular_file(path, ec))
        return entries;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool inBars = false;
    while (std::getline(in, line)) {
        // The file is opened in binary mode and written with CR LF, so getline leaves the CR at
        // the end. Without this step an empty line would not be recognised as the end of the
        // section.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!inBars) {
            // Everything up to and including the section heading is skipped, so header lines are
            // not taken for entries.
            inBars = line.rfind("Stabeintraege", 0) == 0;
            continue;
        }
        if (line.empty())
            break;
        // key, blank, actual count, blank, target count, blank, information
        const auto a = line.find(' ');
        const auto b = a == std::string::npos ? a : line.find(' ', a + 1);
        const auto c = b == std::string::npos ? b : line.find(' ', b + 1);
        // In "STAB12 003 010 left side" the blanks are at 6, 10 and 14, giving the key STAB12,
        // actual 003, target 010 and the information "left side", which may itself contain blanks.
        // A line with fewer than three is passed over.
        if (c == std::string::npos)
            continue;
        CStatusEintrag e;
        e.m_strTexte[0] = line.substr(0, a);
        e.m_strTexte[2] = line.substr(a + 1, b - a - 1);
        e.m_strTexte[3] = line.substr(b + 1, c - b - 1);
        e.m_strTexte[6] = line.substr(c + 1);
        // If a key occurs twice, emplace keeps the first line.
        entries.emplace(e.m_strTexte[0], e);
    }
    return entries;
}

}  // namespace

// The name is stored in capitals because EintragSuchen compares in capitals. Counts get at least
// three digits: 7 becomes "007" and 1234 stays "1234". Texts 1, 4 and 5 remain empty for a bar.
CStatusEintrag CStatusEintrag::AusStab(const CStab& bar)
{
    CStatusEintrag e;
    e.m_strTexte[0] = krv::MakeUpper(bar.GetStabName());
    e.m_strTexte[2] = krv::Format("%03d", bar.m_nIstAnzahl);
    e.m_strTexte[3] = krv::Format("%03d", bar.m_nSollAnzahl);
    e.m_strTexte[6] = bar.m_strInfo;
    return e;
}

// The name goes into texts 0 and 1, the latter being the key for lookup and output. The counts are
// already text in the header and are taken over without reformatting.
CStatusEintrag CStatusEintrag::AusKopfdaten(const CBgKopfdaten& header)
{
    CStatusEintrag e;
    e.m_strTexte[0] = header.m_strBgName;
    e.m_strTexte[1] = header.m_strBgName;
    e.m_strTexte[2] = header.m_strIstAnzahl;
    e.m_strTexte[3] = header.m_strSollAnzahl;
    e.m_strTexte[4] = header.m_strAuftragsnummer;
    e.m_strTexte[5] = header.m_strPositionsnummer;
    e.m_strTexte[6] = header.m_strInfoDaten;
    return e;
}

// The prefix STAB, in either case, decides which list is searched. The pointer returned belongs to
// that list and becomes invalid when StatusdateiErzeugen rebuilds it.
CStatusEintrag* CStatusDatei::EintragSuchen(const std::string& name)
{
    const std::string upper = krv::MakeUpper(name);
    if (upper.rfind("STAB", 0) == 0) {
        for (const auto& e : m_StabEintraege)
            if (e->m_strTexte[0] == upper)
                return e.get();
        return nullptr;
    }
    for (const auto& e : m_BgEintraege)
        if (e->m_strTexte[1] == upper)
            return e.get();
    return nullptr;
}

// Hands out the counts as text, and leaves both outputs untouched when there is no such entry.
bool CStatusDatei::GetBGSollIstAnzahl(const std::string& name, std::string& target, std::string& actual)
{
    const CStatusEintrag* e = EintragSuchen(name);
    if (e == nullptr)
        return false;
    target = e->m_strTexte[3];
    actual = e->m_strTexte[2];
    return true;
}

// Returns 0 for success and 1 for an unknown name, the reverse of the bool in GetBGSollIstAnzahl.
int CStatusDatei::GetStabSollIstAnzahl(const std::string& name, int& target, int& actual)
{
    const CStatusEintrag* e = EintragSuchen(name);
    if (e == nullptr)
        return 1;
    target = krv::Atoi(e->m_strTexte[3]);
    actual = krv::Atoi(e->m_strTexte[2]);
    return 0;
}

bool CStatusDatei::IncIstAnzahl(const std::string& name)
{
    CStatusEintrag* e = EintragSuchen(name);
    if (e == nullptr) {
        Log("CStatusDatei::IncIstAnzahl: Statuseintrag konnte nicht gefunden werden - " + name);
        return false;
    }
    const int n = krv::Atoi(e->m_strTexte[2]) + 1;
    const int target = krv::Atoi(e->m_strTexte[3]);
    // The actual count may reach the target but not pass it: with a target of 5, going from 4 to 5
    // is accepted and from 5 to 6 refused, leaving entry and file unchanged.
    if (target < n) {
        Log(krv::Format("CStatusDatei::IncIstAnzahl: IstAnzahl > SollAnzahl %d > %d", n, target));
        return false;
    }
    const std::string old = e->m_strTexte[2];
    e->m_strTexte[2] = krv::Format("%03d", n);
    if (StatusdateiSchreiben(nullptr) != 0) {
        // The file still holds the old count: so does the entry.
        e->m_strTexte[2] = old;
        Log("CStatusdatei::IncIstAnzahl: Fehler Statusdateischreiben");
        return false;
    }
    return true;
}

// Shared path for bars and BG parts; the caller supplies the error number to report when no job is
// set. Returns 0 when the file is up to date afterwards.
int CStatusDatei::EintragAktualisieren(const CStatusEintrag& entry, bool bar, krv::ErrorNumber errorNumber)
{
    m_FehlerInfo.Reset();
    if (m_strJobDatei.empty()) {
        CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
        d.m_nFehlerNr = errorNumber;
        d.m_nGruppe = 1;
        d.m_strText1 = LoadHostText(34548);
        m_FehlerInfo.FehlerMelden();
        return 1;
    }
    CStatusEintrag* stored = EintragSuchen(bar ? entry.m_strTexte[0] : entry.m_strTexte[1]);
    // An unknown entry is not appended. Both lists are rebuilt from the loaded data instead, which
    // also restores order and drops entries that no longer apply.
    if (stored == nullptr)
        return StatusdateiErzeugen(m_strJobDatei, nullptr);
    // An unchanged entry causes no write.
    if (*stored == entry)
        return 0;
    *stored = entry;
    return StatusdateiSchreiben(nullptr);
}

int CStatusDatei::BgEintragAktualisieren(const CBgKopfdaten& header)
{
    // Only names starting with BGS are kept in the status file. Others are no error, hence 0.
    if (header.m_strBgName.rfind("BGS", 0) != 0)
        return 0;
    return EintragAktualisieren(CStatusEintrag::AusKopfdaten(header), false, krv::kErrStatusNoJobForPart);
}

int CStatusDatei::StabEintragAktualisieren(const CStab& bar)
{
    // Only bars of kind 1 have a line in the status file, matching the selection in
    // StatusdateiErzeugen.
    if (bar.m_nArt != 1)
        return 0;
    return EintragAktualisieren(CStatusEintrag::AusStab(bar), true, krv::kErrStatusNoJobForBar);
}

// jobFileName may refer to m_strJobDatei itself, as EintragAktualisieren passes it, so the member
// must not be cleared or altered before the parameter's last use.
int CStatusDatei::StatusdateiErzeugen(const std::string& jobFileName, krv::ProgressDialog* progress)
{
    if (jobFileName.empty()) {
        m_FehlerInfo.Reset();
        CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
        d.m_nFehlerNr = krv::kErrStatusNoJobForBar;
        d.m_nGruppe = 1;
        d.m_strText1 = LoadHostText(34548);
        m_FehlerInfo.FehlerMelden();
        return 1;
    }
    // The current job file is replaced below in one step, never deleted
    // first: a process killed in between would leave none.
    m_StabEintraege.clear();
    // From here on, pointers obtained earlier from EintragSuchen are dangling.
    m_BgEintraege.clear();
    if (g_pGlobalMachineManager && g_pGlobalMachineManager->m_pProfileList) {
        const CProfileList& bars = *g_pGlobalMachineManager->m_pProfileList;
        for (const auto& bar : bars.m_Staebe)
            if (bar->m_nArt == 1)
                m_StabEintraege.push_back(std::make_unique<CStatusEintrag>(CStatusEintrag::AusStab(*bar)));
        // A start bar whose file could not be loaded is still a bar of the
        // job: it keeps the line the status file gave it (its counts are
        // not to be had from its damaged file), or counts of 0.
        if (!bars.m_NichtGeladen.empty()) {
            // GetPfad builds the path from this member, so it is set before the old file is read.
            // The reading in turn has to come before StatusdateiSchreiben replaces that file.
            m_strJobDatei = jobFileName;
            const std::map<std::string, CStatusEintrag> before = BarEntriesOfFile(GetPfad());
            for (const CFehlerDaten& d : bars.m_NichtGeladen) {
                int kind = 0;
                int number = 0;
                // A file the load deleted (no section left) is no bar any more;
                // a link that leads nowhere is still the bar's entry.
                if (!krv::PathEntryExists(d.m_strMeldung) ||
                    !StabDateiNameZerlegen(std::filesystem::path(d.m_strMeldung).stem().string(), kind, number) ||
                    kind != 1)
                    continue;
                CStatusEintrag e;
                // The index carries the kind in its last digit: kind 1 and number 12 give 121.
                e.m_strTexte[0] = krv::MakeUpper(CStab::StabNameFromIndex(kind + 10 * number));
                // Its text file beside its XML file is the same bar.
                if (std::any_of(m_StabEintraege.begin(), m_StabEintraege.end(),
                                [&](const auto& x) { return x->m_strTexte[0] == e.m_strTexte[0]; }))
                    continue;
                // Zero counts are the fallback; a line found in the old file replaces the whole
                // entry, information text included.
                e.m_strTexte[2] = e.m_strTexte[3] = "000";
                if (const auto it = before.find(e.m_strTexte[0]); it != before.end())
                    e = it->second;
                m_StabEintraege.push_back(std::make_unique<CStatusEintrag>(e));
            }
        }
        // Puts the bars that failed to load in their place among the others. The order is by text,
        // so STAB10 comes before STAB2.
        std::stable_sort(m_StabEintraege.begin(), m_StabEintraege.end(),
                         [](const auto& a, const auto& b) { return a->m_strTexte[0] < b->m_strTexte[0]; });
    }
    for (const CBgKopfdaten* header : krv::BgKopfdatenAlle())
        if (header->m_strBgName.rfind("BGS", 0) == 0)
            m_BgEintraege.push_back(std::make_unique<CStatusEintrag>(CStatusEintrag::AusKopfdaten(*header)));
    // Taken only when the lists are rebuilt, so later count changes write the same conversion date
    // again.
    m_tWandlungszeit = std::time(nullptr);
    m_strJobDatei = jobFileName;
    // Until the current job file is written whole it keeps the previous
    // job's name; a job that could not be made current is an error, not a
    // success.
    krv::ClearLastWriteFailure();
    const bool current =
        g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->SetAktuelleJobDatei(jobFileName.c_str());
    // Read straight after the call and before the status file is written, so that a failure
    // recorded by that write cannot be mistaken for this one.
    const std::optional<krv::WriteFailure> currentFailure = krv::LastWriteFailure();
    // The status file is written even if the job could not be made current, and its own error
    // takes precedence.
    if (const int rc = StatusdateiSchreiben(progress); rc != 0)
        return rc;
    if (!current) {
        // The manager cannot be null here: without one StatusdateiSchreiben fails and the method
        // has already returned.
        const std::string dir = g_pGlobalMachineManager->GetDirectoryStatusdateien();
        return DateiFehler(krv::JoinPath(krv::FromWindowsPath(dir), "AktuelleJobDatei.TXT"), 1,
                           currentFailure ? currentFailure->error : 0);
    }
    return 0;
}

// Lists the bars that the job's status file names but that were neither loaded nor refused. It
// works on the name passed in and leaves the object unchanged, so it can be asked about a job that
// is not the current one.
std::vector<std::string> CStatusDatei::StaebeOhneDatei(const std::string& jobFileName, const CStabPtrArray& bars) const
{
    std::string name = "ST_" + jobFileName;
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    const std::string dir = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryStatusdateien() : "";
    // The names of the bars loaded and of those refused, in capitals, each
    // made once: the status file's entries are looked up in them.
    std::unordered_set<std::string> known;
    for (const auto& bar : bars.m_Staebe)
        known.insert(krv::MakeUpper(bar->GetStabName()));
    // A refused bar still has a file, whose name without extension stands for the bar name.
    for (const CFehlerDaten& d : bars.m_NichtGeladen)
        known.insert(krv::MakeUpper(std::filesystem::path(d.m_strMeldung).stem().string()));
    std::vector<std::string> gone;
    // The map is ordered by key, so the result comes out sorted. A missing status file yields an
    // empty list.
    for (const auto& [key, entry] : BarEntriesOfFile(krv::JoinPath(krv::FromWindowsPath(dir), name)))
        if (!known.count(key))
            gone.push_back(key);
    return gone;
}

std::filesystem::path CStatusDatei::GetPfad() const
{
    // Only the extension of the job file name is cut off, never a part of
    // the directory that happens to hold a ".".
    std::string name = "ST_" + m_strJobDatei;
    // The last dot counts and the status file has no extension: "A.B.TXT" gives "ST_A.B".
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    const std::string dir = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryStatusdateien() : "";
    return krv::JoinPath(krv::FromWindowsPath(dir), name);
}

// Always returns 1, so callers can report and return in one statement. The system's text is added
// only for a nonzero error number, as 0 would describe a success.
int CStatusDatei::DateiFehler(const std::filesystem::path& path, int fileStatus, int error)
{
    m_FehlerInfo.Reset();
    CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
    d.m_nFehlerNr = krv::kErrStatusFileNotWritten;
    d.m_nGruppe = 1;
    d.m_nWert = fileStatus;
    d.m_strMeldung = path.string();
    if (error != 0)
        d.m_strText1 = std::strerror(error);
    m_FehlerInfo.FehlerMelden();
    return 1;
}

int CStatusDatei::StatusdateiSchreiben(krv::ProgressDialog* progress)
{
    m_dVersion = 5.0;
    long bgTarget = 0, bgActual = 0, barTarget = 0, barActual = 0;
    // The totals are added up from the entries on each write, so the header cannot drift away from
    // the lines below it.
    for (const auto& e : m_BgEintraege) {
        bgTarget += krv::Atoi(e->m_strTexte[3]);
        bgActual += krv::Atoi(e->m_strTexte[2]);
    }
    for (const auto& e : m_StabEintraege) {
        barTarget += krv::Atoi(e->m_strTexte[3]);
        barActual += krv::Atoi(e->m_strTexte[2]);
    }
    const std::filesystem::path path = GetPfad();
    m_nDateiStatus = 0;
    // Used before a writer exists, when no manager or directory is available; the file status is
    // then still 0 and there is no system error to pass on.
    auto fail = [&]() { return DateiFehler(path, m_nDateiStatus); };
    if (g_pGlobalMachineManager == nullptr || g_pGlobalMachineManager->GetDirectoryStatusdateien().empty())
        return fail();
    // The lines go to the writer first and take the place of the existing file only with Commit,
    // so leaving early keeps the previous status file.
    krv::AtomicFileWriter file(path);
    if (!file.IsOk()) {
        m_nDateiStatus = 1;
        return DateiFehler(path, m_nDateiStatus, file.ErrorNumber());
    }
    file.SetLineEnding("\r\n");
    const int bars = static_cast<int>(m_StabEintraege.size());
    const int bgs = static_cast<int>(m_BgEintraege.size());
    const bool withBar = progress != nullptr && progress->HasProgressBar();
    // One range covers both lists; the BG loop continues at the number of bars instead of starting
    // again at 0.
    if (withBar)
        progress->SetRange(0, bars + bgs);

    std::tm local{};
    localtime_r(&m_tWandlungszeit, &local);
    file.WriteLine(HeaderLine("Version", krv::Format("%.1f", m_dVersion)));
    file.WriteLine(HeaderLine("Job-Datei", m_strJobDatei));
    file.WriteLine(HeaderLine("Info-Daten", m_strInfo));
    file.WriteLine(HeaderLine("Bearbeitungsstatus", "in Bearbeitung   "));
    // The umlaut is written as the single byte E4. The escape ends there because the following n
    // is not a hexadecimal digit.
    file.WriteLine(HeaderLine("Anzahl Bearbeitungsg\xE4nge", krv::Format("%5d", bgs)));
    file.WriteLine(HeaderLine("Anzahl Teile", krv::Format("%6ld", bgTarget)));
    file.WriteLine(HeaderLine("Anzahl bearbeitete Teile", krv::Format("%6ld", bgActual)));
    file.WriteLine(HeaderLine("Anzahl Stab-Dateien", krv::Format("%5d", bars)));
    file.WriteLine(HeaderLine("Anzahl Staebe", krv::Format("%6ld", barTarget)));
    file.WriteLine(HeaderLine("Anzahl bearbeitete Staebe", krv::Format("%6ld", barActual)));
    // tm_mon counts from 0 and tm_year from 1900, so the values 0 and 124 are written as month 01
    // and year 24.
    file.WriteLine(
        HeaderLine("Wandlungsdatum", krv::Format("%.2d.%.2d.%.2d %.2d:%.2d:%.2d", local.tm_mday, local.tm_mon + 1,
                                                 local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec)));
    file.WriteLine(HeaderLine("Erzeugungsdatum des Jobs", m_strErzeugungsdatum));
    file.WriteLine("");
    // BarEntriesOfFile looks for this heading and stops at the empty line after the bars, so both
    // must stay in step with it.
    file.WriteLine(HeaderLine("Stabeintraege", ""));
    for (int k = 0; k < bars; ++k) {
        if (withBar)
            progress->SetPos(k);
        file.WriteLine(EntryLine(*m_StabEintraege[static_cast<std::size_t>(k)], 0));
    }
    file.WriteLine("");
    file.WriteLine(HeaderLine("BG-Eintraege", ""));
    for (int l = 0; l < bgs; ++l) {
        if (withBar)
            progress->SetPos(bars + l);
        file.WriteLine(EntryLine(*m_BgEintraege[static_cast<std::size_t>(l)], 1));
    }
    // Errors while writing the lines surface here, with file status 2 to tell them from a failure
    // to open, which has status 1.
    if (!file.Commit()) {
        m_nDateiStatus = 2;
        return DateiFehler(path, m_nDateiStatus, file.ErrorNumber());
    }
    return 0;
}

// The name ends at the first dot, so "A.B.TXT" gives "A"; a job file name without a dot gives an
// empty string.
std::string CStatusDatei::GetJobName() const
{
    const auto dot = m_strJobDatei.find('.');
    if (dot == std::string::npos)
        return std::string();
    return m_strJobDatei.substr(0, dot);
}
