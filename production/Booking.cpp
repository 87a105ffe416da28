#include "production/Booking.h"

#include <filesystem>
#include <string>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/UnbookedParts.h"
#include "jobs/BgDaten.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "platform/Files.h"
#include "platform/WriteFailures.h"

namespace krv {

CWorkInfo MakeWorkInfo(const CMagazinplatz& place, std::time_t now)
{
    const CPlaceContent* part = place.m_pTeilabschnitt ? place.m_pTeilabschnitt.get() : place.m_pStab.get();
    CWorkInfo info(part ? part->GetBgName() : std::string(), true);
    info.m_strTexte[CWorkInfo::kElementName] = info.GetBgName();
    // The profile name stays empty: it names the logged profile (bar) that a
    // part belongs to, and a part is logged as a part of its own.
    if (const CBgDaten* bg = part ? part->GetBgDaten() : nullptr) {
        const CBgKopfdaten& head = bg->m_Kopfdaten;
        info.m_strTexte[CWorkInfo::kArtikel] = head.m_strProfiltyp;
        info.m_strTexte[CWorkInfo::kProfilLaenge] = head.m_strProfillaenge;
        info.m_strTexte[CWorkInfo::kJobName] = head.m_strAuftragsnummer;
        info.m_strTexte[CWorkInfo::kObjektName] = head.m_strPositionsnummer;
        info.m_strTexte[CWorkInfo::kText2] = head.m_strPositionsnummer;
        info.m_strTexte[CWorkInfo::kText3] = head.m_strInfoDaten;
    }
    info.m_nBgCount = 1;
    info.m_nElementCount = 1;
    info.m_tEndSignal = now;
    if (place.m_pStab && !place.m_pTeilabschnitt) {
        CBarInfo bar;
        bar.m_strTexte[0] = info.m_strTexte[CWorkInfo::kArtikel];
        bar.m_strTexte[1] = info.m_strTexte[CWorkInfo::kObjektName];
        bar.m_strTexte[2] = info.GetBgName();
        bar.m_strTexte[4] = info.GetBgName();
        info.m_BarInfos.push_back(bar);
    }
    return info;
}

namespace {

// The folders whose files make up a booking: the job's parts, its bars and
// the status file. A failed write elsewhere (the produced-bar log) is that
// file's own error, not a lost booking.
bool IsBookingFile(const std::filesystem::path& file)
{
    if (g_pGlobalMachineManager == nullptr)
        return true;
    // "Jobs/" and "Jobs" name the same folder.
    auto folderOf = [](std::filesystem::path p) {
        p = p.lexically_normal();
        return p.has_filename() ? p : p.parent_path();
    };
    const std::filesystem::path dir = folderOf(file.parent_path());
    for (const std::string& folder :
         {g_pGlobalMachineManager->GetDirectoryAuftragsdateien(), g_pGlobalMachineManager->GetDirectoryStaebe(),
          g_pGlobalMachineManager->GetDirectoryStatusdateien()})
        if (!folder.empty() && folderOf(FromWindowsPath(folder)) == dir)
            return true;
    return false;
}

std::string LocalTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// Keeps the parts whose booking failed in the installation's record and
// tells the host at once (the run's report, the window's message box).
void ReportUnbooked(const std::vector<UnbookedPart>& parts)
{
    BookingFailure failure;
    failure.parts = parts;
    const std::string statusDir = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryStatusdateien() : "";
    std::string text =
        "booking: the machine finished " + UnbookedPartNames(parts) + ", but the booking could not be written: ";
    std::string seen;
    for (const UnbookedPart& p : parts) {
        const std::string cause = "cannot write " + p.file.string() + ": " + p.reason;
        if (seen.find(cause) != std::string::npos)
            continue;
        text += (seen.empty() ? "" : "; ") + cause;
        seen += cause + "\n";
    }
    text += ". They are not booked: book them, or decide to machine them again, before the job goes on.";
    if (statusDir.empty()) {
        failure.recordError = "no status-files folder";
    } else {
        const std::filesystem::path record = UnbookedPartsFile(FromWindowsPath(statusDir));
        if (AddUnbookedParts(record, parts, &failure.recordError))
            failure.record = record;
    }
    if (!failure.record.empty())
        text +=
            " They are kept in " + failure.record.string() + ", which krvhost job and run name until it is deleted.";
    else
        text += " They could not be kept in the installation either (" + failure.recordError + "): note them.";
    NoteBookingFailure(failure);
    if (g_pGlobalMachineManager != nullptr)
        g_pGlobalMachineManager->AddProcessLog(text);
    PostAfxMessageBox(text, 0x10);
}

}  // namespace

std::vector<CWorkInfo> BookMachinedParts(CMachine& machine, std::time_t now)
{
    std::vector<CMagazinplatz*> finished;
    for (const auto& place : machine.m_Magazinplaetze)
        if (place && place->m_nStatus == CMachine::kStatusFinishedPart && (place->m_pTeilabschnitt || place->m_pStab))
            finished.push_back(place.get());
    // The machine reports the parts of every place at "finished" at once;
    // to know which part's files could not be written, the places are
    // handed to it one at a time (the caller holds the machine, so no one
    // sees the others wait).
    for (CMagazinplatz* place : finished)
        place->m_nStatus = CMachine::kStatusReported;
    std::vector<CWorkInfo> booked;
    std::vector<UnbookedPart> unbooked;
    for (CMagazinplatz* place : finished) {
        CWorkInfo record = MakeWorkInfo(*place, now);
        place->m_nStatus = CMachine::kStatusFinishedPart;
        // The job services count the part and log it in the produced-bar
        // log, and a whole bar also as a finished profile.
        const WriteFailureLog writes;
        machine.ProcessFinishedParts();
        if (place->m_pStab && !place->m_pTeilabschnitt)
            machine.BarFinished(record);
        bool failed = false;
        for (const WriteFailure& w : writes.Failures()) {
            if (!IsBookingFile(w.file))
                continue;
            failed = true;
            unbooked.push_back({record.GetBgName(), LocalTime(now), w.file, w.Reason()});
        }
        if (!failed)
            booked.push_back(std::move(record));
    }
    if (!unbooked.empty())
        ReportUnbooked(unbooked);
    return booked;
}

}  // namespace krv
