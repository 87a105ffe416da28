// The combined part of the places of one stop: one part section on the
// target place whose BG gathers the entries of every occupied place of the
// stop, moved onto the target, with the profile grown to the highest part
// and the widest width. Installed when the library that holds the part
// machining data is loaded.

#include <algorithm>

#include "frame/GlobalMachineManager.h"
#include "jobs/BasisEintraegeAbgleichen.h"
#include "jobs/BgDaten.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/StopPartCombiner.h"

namespace {

constexpr double kUnset = 9999999.0;

class StopPartCombiner_Jobs final : public krv::StopPartCombiner {
public:
    bool CombineStopParts(CMagazinplatzList& places, CMagazinplatz& source, CMagazinplatz& target,
                          CMachine* machine) override;
};

// Starts the combined part on the place from the first place of the stop and
// the part machining data of the source.
void StartCombinedPart(CMagazinplatz& place, const CMagazinplatz* first, const CBgDaten* bg)
{
    if (first == nullptr || bg == nullptr)
        return;
    auto combinedBg = std::make_unique<CBgDaten>(bg->GetMachineTyp());
    combinedBg->m_Kopfdaten.m_strBgName = "OrgBG";
    combinedBg->m_Profil = bg->m_Profil;
    combinedBg->m_Profil2 = bg->m_Profil2;
    combinedBg->m_UebernahmeWerte = bg->m_UebernahmeWerte;
    combinedBg->m_UebernahmeListe = bg->m_UebernahmeListe;
    auto section = std::make_unique<CTeilabschnitt>();
    section->m_strBgName = "OrgBG";
    section->m_strInfo = "Combined BG from front and back";
    section->m_pBgDaten = std::move(combinedBg);
    place.m_pTeilabschnitt = std::move(section);
    if (bg->GetProfil() != nullptr) {
        place.m_dBelegtXMin = kUnset;
        place.m_dBelegtXMax = -kUnset;
        place.CopyPlaceRecord(*first);
        place.m_nBelegt = 1;
    }
}

// Adds the part of place r (its entries given) to the combined part on target.
bool AddPlacePart(const CMagazinplatz& r, CMagazinplatz& target, CBasisEintragListe& entries, CMachine* machine)
{
    CTeilabschnitt* targetSection = target.GetTeilabschnitt();
    CBgDaten* targetBg = targetSection ? targetSection->GetBgDaten() : nullptr;
    if (targetBg == nullptr)
        return false;
    const CVektor shift = r.m_Position - target.m_Position;
    for (auto& entry : entries) {
        if (!entry)
            continue;
        if (machine != nullptr)
            machine->CheckBasisEintragMachine(target.m_nPlatzNr, entry.get());
        entry->Verschieben(shift);
        entry->StoerbereicheLeeren();
        entry->SetBearbeitungseinheit(r.m_nPlatzNr);
    }
    targetBg->m_BasisEintraege.AnhaengenVerkettet(entries);
    const CTeilabschnitt* rSection = r.GetTeilabschnitt();
    if (rSection != nullptr && rSection != targetSection) {
        targetSection->m_Sammelliste1.insert(targetSection->m_Sammelliste1.end(), rSection->m_Sammelliste1.begin(),
                                             rSection->m_Sammelliste1.end());
        targetSection->m_Sammelliste2.insert(targetSection->m_Sammelliste2.end(), rSection->m_Sammelliste2.begin(),
                                             rSection->m_Sammelliste2.end());
    }

    target.m_dBelegtXMin = std::min(target.m_dBelegtXMin, r.m_dBelegtXMin);
    target.m_dBelegtXMax = std::max(target.m_dBelegtXMax, r.m_dBelegtXMax);
    if (rSection != nullptr && rSection->GetLaenge() > targetSection->GetLaenge())
        targetSection->SetLaenge(rSection->GetLaenge());

    const CBgDaten* rBg = rSection ? rSection->GetBgDaten() : nullptr;
    CProfilDaten* targetProfile = targetBg->GetProfil();
    const CProfilDaten* rProfile = rBg ? rBg->GetProfil() : nullptr;
    if (targetProfile == nullptr || rProfile == nullptr)
        return false;
    // The contour points are the corners of the collision rectangle; the
    // third is the one of the highest Y and Z.
    CVektorArray targetContour;
    CVektorArray rContour;
    targetProfile->GetKollisionskurve(targetContour);
    rProfile->GetKollisionskurve(rContour);
    if (targetContour.GetSize() <= 2 || rContour.GetSize() <= 2)
        return false;
    if (rContour[2].z > targetContour[2].z) {
        targetContour[2].z = rContour[2].z;
        targetProfile->m_Kenndaten.m_KollisionskurveMax.z = rContour[2].z;
        targetProfile->SetKollisionskurve(targetContour);
    }
    // The combined part may not have its clamps further apart than any of
    // its parts allows.
    PROFIL_KENNDATEN_BASIS& k = targetProfile->m_Kenndaten;
    k.m_dMaxSpannbockabstand = std::min(k.m_dMaxSpannbockabstand, rProfile->m_Kenndaten.m_dMaxSpannbockabstand);
    if (!rBg->m_bFlag)
        targetBg->m_bFlag = false;
    return true;
}

}  // namespace

bool StopPartCombiner_Jobs::CombineStopParts(CMagazinplatzList& places, CMagazinplatz& sourcePlace,
                                             CMagazinplatz& targetPlace, CMachine* machine)
{
    CMagazinplatz* source = &sourcePlace;
    CMagazinplatz* target = &targetPlace;
    std::vector<CMagazinplatz*> stop;
    krv::PlacesOfStop(places, source->m_nAnschlagIndex, stop);
    if (stop.empty())
        return false;
    const CTeilabschnitt* sourceSection = source->GetTeilabschnitt();
    const CBgDaten* sourceBg = sourceSection ? sourceSection->GetBgDaten() : nullptr;
    if (sourceBg == nullptr)
        return false;
    // Copy the source's entries before the target (which may be the source)
    // receives its new part.
    CBasisEintragListe entries;
    entries.DeepCopy(sourceBg->m_BasisEintraege);
    StartCombinedPart(*target, stop.front(), sourceBg);

    const bool fjd = g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->GetRealMachineID().IsFJD();
    for (CMagazinplatz* r : stop) {
        // The source's own part is added once, after the others.
        if (r == source || r == target || !r->IsOccupied())
            continue;
        CBasisEintragListe rEntries;
        const CTeilabschnitt* rSection = r->GetTeilabschnitt();
        if (rSection != nullptr && rSection->GetBgDaten() != nullptr)
            rEntries.DeepCopy(rSection->GetBgDaten()->m_BasisEintraege);
        if (fjd)
            BasisEintraegeAbgleichen(entries, rEntries, *source, *r, false);
        if (!AddPlacePart(*r, *target, rEntries, machine))
            return false;
    }
    if (!AddPlacePart(*source, *target, entries, machine))
        return false;

    stop.push_back(source);
    std::vector<const CMagazinplatz*> widths(stop.begin(), stop.end());
    CBgDaten* targetBg = target->GetTeilabschnitt()->GetBgDaten();
    if (CProfilDaten* profile = targetBg->GetProfil())
        profile->m_Kenndaten.m_dProfilLaenge = krv::GreatestProfileWidth(widths);
    targetBg->m_BasisEintraege.SetParent(targetBg);
    target->m_Position = source->m_Position;
    targetBg->m_nPlatzNr = source->m_nPlatzNr;
    return true;
}

namespace {

StopPartCombiner_Jobs g_Combiner;

struct Install {
    Install() { krv::SetStopPartCombiner(&g_Combiner); }
    ~Install() { krv::SetStopPartCombiner(nullptr); }
} g_Install;

}  // namespace
