/*
 * Books a finished part or bar as the machine reports it. Both handlers check the name's prefix,
 * look the element up, fill the caller's work record, pass it to the installed produced log and
 * have the profile list raise the count. They differ in order: a part is logged before its count
 * is raised, a bar only after the raise succeeded. The global manager supplies the profile list,
 * the status data and the pending start record, and the code checks for its absence. The bar
 * handler reports each failure through the process log, while the part handler just returns false.
 */
#include "jobs/Fertigmeldung.h"

#include <atomic>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgKopfdatenSuche.h"
#include "jobs/ProfileList.h"
#include "jobs/StatusDatei.h"
#include "machine/WorkInfo.h"
#include "platform/HostWindow.h"
#include "platform/Text.h"

namespace {

// Holds a pointer that is stored and loaded here but not deleted. Whoever installs a log has to
// keep it alive until another pointer or null is set.
std::atomic<krv::ProducedLog*> g_ProducedLog{nullptr};

// The article of a profile type: without its fix-position suffix when longer than three.
std::string Artikel(const std::string& profileType)
{
    // "4711.01" has seven characters and gives "4711"; a text of three characters or fewer is
    // returned whole, which also keeps the length from going below zero.
    return profileType.size() > 3 ? profileType.substr(0, profileType.size() - 3) : profileType;
}

void Melden(const std::string& text, bool alwaysShow)
{
    // Without a manager there is neither a log entry nor a message box, even when alwaysShow is
    // set.
    if (g_pGlobalMachineManager == nullptr)
        return;
    g_pGlobalMachineManager->AddProcessLog(text);
    if (alwaysShow || g_pGlobalMachineManager->IsFertigmeldungFehlerausgabe())
        PostAfxMessageBox(text, 48);
}

}  // namespace

krv::ProducedLog::~ProducedLog() = default;

krv::ProducedLog* krv::GetProducedLog()
{
    return g_ProducedLog.load();
}

void krv::SetProducedLog(ProducedLog* log)
{
    g_ProducedLog.store(log);
}

std::string krv::GetJobName()
{
    const CStatusDatei* status = g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pStatusDaten : nullptr;
    return status ? status->GetJobName() : std::string();
}

bool BgFertigmeldungBearbeiten(CWorkInfo& record)
{
    const std::string& name = record.GetBgName();
    // rfind with start 0 can match at the first character only, so this is a prefix test that does
    // not search the rest of the name.
    if (name.rfind("BG", 0) != 0)
        return false;
    CBgKopfdaten* header = krv::BgKopfdatenSuchen(name);
    if (header == nullptr)
        return false;
    // The part's count before this piece tells one finished piece from the
    // next in the produced-bar log, which keeps one entry per element name
    // and count: the first piece of a part is logged with 0, the next with 1.
    record.m_nBgCount = krv::Atoi(header->m_strIstAnzahl);
    // Both counts must be taken before IncBgIstAnzahl below, which changes the header's count.
    record.m_nElementCount = record.m_nBgCount;
    // The log names the finished part: a record made from the BG's name
    // alone carries no element name of its own.
    if (record.m_strTexte[CWorkInfo::kElementName].empty())
        record.m_strTexte[CWorkInfo::kElementName] = name;
    record.m_strTexte[CWorkInfo::kJobName] = krv::GetJobName();
    record.m_strTexte[CWorkInfo::kObjektName] = header->m_strAuftragsnummer;
    record.m_strTexte[CWorkInfo::kProfilLaenge] = krv::Trim(header->m_strProfillaenge);
    record.m_strTexte[CWorkInfo::kArtikel] = Artikel(header->m_strProfiltyp);
    record.m_strColor =
        krv::Trim(header->m_Surfaces.GetInsideCoatingID() + " " + header->m_Surfaces.GetOutsideCoatingID());
    if (krv::ProducedLog* log = krv::GetProducedLog())
        log->BarNotifyReady(record);
    CProfileList* list = g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pProfileList : nullptr;
    if (list == nullptr || !list->IncBgIstAnzahl(*header))
        return false;
    // The manager needs no check here: list is non-null only when the manager was.
    if (krv::IHostWindow* w = g_pGlobalMachineManager->GetMainWindowHandle())
        w->Post(kIstAnzahlMeldung, 30);
    return true;
}

bool StabFertigmeldungBearbeiten(CWorkInfo& record)
{
    const std::string name = record.GetBgName();
    const std::string prefix = "StabFertigmeldungBearbeiten: ";
    if (name.rfind("Stab", 0) != 0) {
        Melden(prefix + "Falscher Elementname " + name, false);
        return false;
    }
    CProfileList* list = g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pProfileList : nullptr;
    CStab* bar = list ? list->StabFromName(name) : nullptr;
    if (bar == nullptr) {
        Melden(prefix + "Stab konnte nicht geladen werden. " + name, false);
        return false;
    }
    // The preparation works on a copy, so the bar kept in the profile list is not changed by
    // reading its parts.
    CStab copy(*bar);
    if (!copy.StabAufbereiten(-1, krv::PrepareMode::ReadOnly, true).ok()) {
        // The literal is split because a hex escape takes in all hex digits that follow; unsplit,
        // the "fe" of "fen" would become part of the character code.
        Melden(prefix + "BgDaten einlesen fehlgeschlagen. Pr\xFC"
                        "fen ob Spannlagen vorhanden sind.",
               true);
        return false;
    }
    // Taken before IncIstAnzahl runs, so the record carries the bar's count without the piece
    // reported now.
    record.m_nBgCount = copy.m_nIstAnzahl;
    record.m_strTexte[CWorkInfo::kJobName] = krv::GetJobName();
    record.m_nElementCount = copy.GetTeilabschnittAnzahl();
    std::vector<std::string> orders;
    // Runs from the last section to the first, so the bar infos and the order numbers are in
    // reverse section order. Sections with orders A, B, B give the list B, A and the text "B;A".
    for (int i = copy.GetTeilabschnittAnzahl() - 1; i >= 0; --i) {
        const CTeilabschnitt& section = copy.m_Teilabschnitte[static_cast<std::size_t>(i)];
        CBarInfo info;
        // A section without part data still gets its entry, with texts 0 to 2 left as they are and
        // only name and order number set.
        if (const CBgDaten* bg = section.GetBgDaten()) {
            info.m_strTexte[0] = Artikel(bg->m_Kopfdaten.m_strProfiltyp);
            info.m_strTexte[1] = bg->m_Kopfdaten.m_strPositionsnummer;
            info.m_strTexte[2] = bg->m_Kopfdaten.m_strUniqueID;
        }
        info.m_strTexte[4] = section.m_strBgName;
        info.m_strTexte[5] = section.m_strAuftragsNr;
        record.m_BarInfos.push_back(info);
        // Each order number is compared with the first one collected only.
        if (orders.empty() || section.m_strAuftragsNr != orders.front())
            orders.push_back(section.m_strAuftragsNr);
    }
    std::string joined;
    // The address test singles out the first element even when its text is empty: the orders ""
    // and "A" join to ";A", so the empty one keeps its place.
    for (const std::string& o : orders)
        joined += (joined.empty() && &o == &orders.front() ? "" : ";") + o;
    record.m_strTexte[CWorkInfo::kObjektName] = joined;
    // The pending start record moves into the record: the manager's is gone afterwards.
    record.m_StartRecord.reset();
    if (g_pGlobalMachineManager)
        if (auto pending = g_pGlobalMachineManager->TakePendingStartRecord())
            record.m_StartRecord = *pending;
    // list needs no check, since a bar was found through it. A bar that is not counted leaves
    // before the log call.
    if (!list->IncIstAnzahl(name)) {
        Melden(prefix + "Stab wurde nicht inkrementiert - " + name, false);
        record.m_StartRecord.reset();
        return false;
    }
    if (g_pGlobalMachineManager)
        g_pGlobalMachineManager->AddProcessLog(prefix + "Stab wurde inkrementiert - " + name);
    if (krv::ProducedLog* log = krv::GetProducedLog())
        log->ProfileNotifyReady(record);
    // The start record is in the caller's record only for the log call; both the failing and the
    // successful path clear it.
    record.m_StartRecord.reset();
    return true;
}
