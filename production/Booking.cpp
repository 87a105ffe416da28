#include "production/Booking.h"

#include "jobs/BgDaten.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"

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

std::vector<CWorkInfo> BookMachinedParts(CMachine& machine, std::time_t now)
{
    std::vector<CWorkInfo> booked;
    std::vector<bool> wholeBar;
    for (const auto& place : machine.m_Magazinplaetze) {
        if (!place || place->m_nStatus != CMachine::kStatusFinishedPart)
            continue;
        if (!place->m_pTeilabschnitt && !place->m_pStab)
            continue;
        booked.push_back(MakeWorkInfo(*place, now));
        wholeBar.push_back(place->m_pStab && !place->m_pTeilabschnitt);
    }
    // The machine reports the parts and moves their places on; the job
    // services count each part and log it in the produced-bar log, and a
    // whole bar also as a finished profile.
    machine.ProcessFinishedParts();
    for (std::size_t i = 0; i < booked.size(); ++i)
        if (wholeBar[i])
            machine.BarFinished(booked[i]);
    return booked;
}

}  // namespace krv
