#pragma once
// The job status file "ST_<job>" in the status-files directory: every start
// bar and every part whose BG name begins with "BGS", with produced ("Ist")
// and target ("Soll") counts, headed by totals and dates. CStatusDatei holds
// the entries and rewrites the whole file (atomically) whenever one changes.

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/FehlerDaten.h"
#include "platform/Object.h"

class CBgKopfdaten;
class CStab;
class CStabPtrArray;

namespace krv {
class ProgressDialog;
}

class CStatusEintrag : public CObject {
public:
    // 0 key, 1 BG name, 2 actual count, 3 target count, 4 order number,
    // 5 position number, 6 information.
    std::array<std::string, 7> m_strTexte;
    bool operator==(const CStatusEintrag& other) const { return m_strTexte == other.m_strTexte; }

    static CStatusEintrag AusStab(const CStab& bar);
    static CStatusEintrag AusKopfdaten(const CBgKopfdaten& header);
};

class CStatusDatei {
public:
    // The entry of that name: bar entries for names beginning with "STAB"
    // (upper-cased), else BG entries by BG name; null when none.
    CStatusEintrag* EintragSuchen(const std::string& name);
    bool GetBGSollIstAnzahl(const std::string& name, std::string& target, std::string& actual);
    // 0 and the counts when the entry exists, else 1.
    int GetStabSollIstAnzahl(const std::string& name, int& target, int& actual);
    // Raises the actual count by one unless it would pass the target; the
    // file is written. False (logged) when missing, full or not written.
    bool IncIstAnzahl(const std::string& name);
    int BgEintragAktualisieren(const CBgKopfdaten& header);
    int StabEintragAktualisieren(const CStab& bar);
    // Rebuilds the entries from the manager's bar and header lists, makes the
    // job the current one ("AktuelleJobDatei.TXT") and writes; 1 with error
    // 3010 when either file could not be written.
    int StatusdateiErzeugen(const std::string& jobFileName, krv::ProgressDialog* progress = nullptr);
    int StatusdateiSchreiben(krv::ProgressDialog* progress = nullptr);
    // The start bars that the job's status file, as it was last written,
    // lists and that the bar list neither holds nor could not load: their
    // bar files have gone from the bar directory, so the bars leave the job
    // when the file is rebuilt. Their names as the file has them (upper case).
    std::vector<std::string> StaebeOhneDatei(const std::string& jobFileName, const CStabPtrArray& bars) const;
    // The job file name up to its first "." (empty without ".").
    std::string GetJobName() const;
    // Where the file lies: the status-files directory, "ST_" and the job
    // file name without its last extension.
    std::filesystem::path GetPfad() const;

    int m_nDateiStatus = 0;
    double m_dVersion = 5.0;
    std::time_t m_tWandlungszeit = 0;
    std::string m_strJobDatei;
    std::string m_strInfo;
    std::string m_strErzeugungsdatum;
    std::vector<std::unique_ptr<CStatusEintrag>> m_StabEintraege;
    std::vector<std::unique_ptr<CStatusEintrag>> m_BgEintraege;
    CHWQFehlerInfo m_FehlerInfo;

private:
    int EintragAktualisieren(const CStatusEintrag& entry, bool bar, krv::ErrorNumber errorNumber);
    // Error 3010 (kind 1) for a file of the job's status that could not be
    // written: the file status and the path in the record, posted; 1.
    // Error 3010 for the file, with the system's reason (errno; 0 unknown) as its second text.
    int DateiFehler(const std::filesystem::path& path, int fileStatus, int error = 0);
};
