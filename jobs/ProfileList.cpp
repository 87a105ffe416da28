/*
 * Raises the produced counts of bars and parts and carries the new values to the places that show
 * or store them. A count is raised in the status file first and read back from there; if that
 * raise fails, the count in memory goes up by one instead. Then the status entry and the element's
 * own file are written and the host window is told. A changed part also updates the sections and
 * the status of the bars that contain it. The manager, its status data and its window may each be
 * absent, and the steps that need them are then skipped.
 */
#include "jobs/ProfileList.h"

#include <optional>

#include "foundation/Helpers.h"
#include "frame/BarDisplayRecords.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "jobs/BgKopfdatenSuche.h"
#include "jobs/StatusDatei.h"
#include "platform/HostWindow.h"
#include "platform/Text.h"

namespace {

// Used for successes as well as failures, so with the error display switched on a normal booking
// also brings up a message box.
void Log(const std::string& text)
{
    if (g_pGlobalMachineManager == nullptr)
        return;
    g_pGlobalMachineManager->AddProcessLog(text);
    if (g_pGlobalMachineManager->IsFertigmeldungFehlerausgabe())
        PostAfxMessageBox(text, 48);
}

krv::IHostWindow* MainWindow()
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMainWindowHandle() : nullptr;
}

void Post(unsigned msg, uintptr_t wParam, const std::string& name = {})
{
    // An empty name is sent as a null payload, so the receiver can get this message without a
    // text.
    if (krv::IHostWindow* w = MainWindow())
        w->Post(msg, wParam, name.empty() ? nullptr : std::make_unique<krv::TextPayload>(name));
}

void Send(unsigned msg, uintptr_t wParam)
{
    if (krv::IHostWindow* w = MainWindow())
        w->Send(msg, wParam);
}

}  // namespace

bool CProfileList::IncIstAnzahl(const std::string& barName)
{
    CStab* bar = StabFromName(barName);
    if (bar == nullptr) {
        Log("IncIstAnzahl: StabFromName fehlgeschlagen - " + barName);
        return false;
    }
    CStatusDatei* status = g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pStatusDaten : nullptr;
    // A copy of the bar's own name, used from here on in place of the name passed in.
    const std::string name = bar->GetStabName();
    bool ok = true;
    if (status != nullptr && status->IncIstAnzahl(name)) {
        Log("IncIstAnzahl: " + name + " wurde inkrementiert");
        // A result other than 0 counts as failure and leaves at once, before the status entry, the
        // save and the host messages.
        if (status->GetStabSollIstAnzahl(name, bar->m_nSollAnzahl, bar->m_nIstAnzahl) != 0) {
            Log("IncIstAnzahl: Soll/Ist-Anzahl konnte nicht geladen werden - " + name);
            PostAfxMessageBox(LoadHostTextFormatted(34552, name), 48);
            return false;
        }
    } else {
        // Reached without status data too. The count then rises in memory only and the result is
        // false, but the bar is still saved and reported.
        Log("IncIstAnzahl: Stab nicht in Statusdatei gefunden - " + name);
        ++bar->m_nIstAnzahl;
        ok = false;
    }
    // Has to follow the count change above, because the entry is updated from the bar's current
    // values.
    if (status != nullptr)
        status->StabEintragAktualisieren(*bar);
    if (!bar->SaveElement().ok()) {
        Log("IncIstAnzahl: Profil konnte nicht gespeichert werden in ProfileListe - " + name);
        ok = false;
    }
    // The host's display record of the bar shows the new count at once.
    if (g_pGlobalMachineManager != nullptr)
        if (std::optional<BarDisplayRecord> record = g_pGlobalMachineManager->m_BarDisplayRecords.RaiseProduced(name))
            if (krv::IHostWindow* w = MainWindow())
                w->Send(kStabMeldung, 15, std::make_unique<BarDisplayRecord>(*record));
    // Both messages go out even when ok is false, since the count in memory has risen by then.
    Post(kIstAnzahlMeldung, 30);
    Post(kStabMeldung, 6, name);
    return ok;
}

bool CProfileList::IncBgIstAnzahl(CBgKopfdaten& header)
{
    CStatusDatei* status = g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pStatusDaten : nullptr;
    if (status != nullptr && status->IncIstAnzahl(header.m_strBgName)) {
        // Target and produced count are both read back into the header, so it takes over what the
        // status file holds.
        if (!status->GetBGSollIstAnzahl(header.m_strBgName, header.m_strSollAnzahl, header.m_strIstAnzahl))
            return false;
    } else {
        // The count is kept as text with at least three digits: "007" becomes "008", "099" becomes
        // "100", and "999" grows to "1000".
        header.m_strIstAnzahl = krv::Format("%03d", krv::Atoi(header.m_strIstAnzahl) + 1);
    }
    // The part's file is read again and saved with the new counts.
    CBgDaten bg(-1);
    const krv::Outcome read =
        bg.BgDateiEinlesen(header.m_strBgName, 14, -1, false, true, -1, CGlobalMachineManager::UseAllProfileRoations());
    // The hints are reported before the result is checked, so they appear for a successful read as
    // well.
    krv::Report(bg.m_Hinweise);
    if (!read) {
        krv::Report(read);
        return false;
    }
    // Only the counts go into the part: the rest of its header stays as
    // the file gives it, so that a booking changes nothing else.
    header.m_Presettings = bg.m_Kopfdaten.m_Presettings;
    bg.m_Kopfdaten.m_strSollAnzahl = header.m_strSollAnzahl;
    bg.m_Kopfdaten.m_strIstAnzahl = header.m_strIstAnzahl;
    BgSpeichern(header, bg);
    // Reports every header that shares the first eight characters, so parts whose names differ
    // only after them are refreshed together. A shorter name is used whole.
    BgKopfdatenMelden(header.m_strBgName.substr(0, 8));
    return true;
}

// Stores the part in order: status entry, part file, header list, host message, bars. The result
// tells only whether the file was written; the later steps run in either case.
bool CProfileList::BgSpeichern(CBgKopfdaten& header, CBgDaten& bg)
{
    if (CStatusDatei* status = g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pStatusDaten : nullptr)
        status->BgEintragAktualisieren(header);
    const bool saved = bg.BgDateiSchreiben().ok();
    if (CBgKopfdatenPtrArray* headers =
            g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pBgKopfdatenListe : nullptr) {
        bool changed = false;
        headers->AusBgDatenAktualisieren(bg, changed);
    }
    Post(kBgKopfdatenMeldung, 3, header.m_strBgName);
    StabStatusAktualisieren(header);
    return saved;
}

void CProfileList::BgKopfdatenMelden(const std::string& prefix)
{
    for (const CBgKopfdaten* header : krv::BgKopfdatenAlle())
        if (header->m_strBgName.rfind(prefix, 0) == 0)
            Post(kBgKopfdatenMeldung, 3, header->m_strBgName);
}

void CProfileList::StabStatusAktualisieren(const CBgKopfdaten& header)
{
    // The header lists the indices of its bars; an index for which no bar is found is skipped.
    for (uint32_t index : header.m_StabNummern) {
        CStab* bar = StabFromIndex(static_cast<int>(index));
        if (bar == nullptr)
            continue;
        bool sectionsChanged = false;
        for (CTeilabschnitt& section : bar->m_Teilabschnitte)
            if (section.m_strBgName == header.m_strBgName) {
                bool changed = false;
                section.WerteAusBgKopfdaten(header, &changed);
                // The flag is collected over all matching sections: if the first changed and the
                // second did not, it stays true.
                sectionsChanged = sectionsChanged || changed;
            }
        bool statusChanged = false;
        // Called after the sections have taken over the header's values, and also when none of
        // them changed, because the status can change by itself.
        bar->StatusAktualisieren(statusChanged);
        // The host hears of a bar only if a section or the status really changed.
        if (sectionsChanged || statusChanged)
            if (krv::IHostWindow* w = MainWindow())
                w->Send(kStabMeldung, 6, std::make_unique<krv::TextPayload>(bar->GetStabName()));
    }
}

void CProfileList::StabListeInitalisieren(krv::ProgressDialog* progress)
{
    // One message goes out before the list is loaded and another after it, so the two enclose the
    // loading; keep this order.
    Send(kStabMeldung, 22);
    StabListeLaden(progress);
    Send(kBgKopfdatenMeldung, 20);
}
