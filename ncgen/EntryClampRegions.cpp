#include "ncgen/EntryClampRegions.h"

#include <utility>

#include "collision/ContourSpindel.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"

CBasisStoerbereich* CEntryMachineRegions::Region(CBasisEintrag& entry, int& status) const
{
    status = CBasisStoerbereich::kKeinBereich;
    // A region the entry holds is answered without a contour of its own: a
    // shared one stays shared.
    CContourSpindel* contour = nullptr;
    if (krv::SpindleContour(std::as_const(entry).GetSpindelkontur()) != nullptr) {
        CBasisStoerbereich* stored = nullptr;
        if (CContourSpindel::GespeicherterStoerbereich(entry, m_nMachineType, stored, status))
            return stored;
        contour = krv::SpindleContour(entry.GetSpindelkontur());
    }
    if (contour == nullptr) {
        // Without a contour only a stored region can answer. A clamp-position
        // copy has no contour of its own: its region was computed by its
        // source's contour when the copy was made.
        CBasisStoerbereich* stored = entry.FindStoerbereich(m_nMachineType);
        if (stored == nullptr && entry.m_nStoerbereichArt == 2 && entry.m_pKopieQuelle != nullptr)
            contour = krv::SpindleContour(entry.m_pKopieQuelle->GetSpindelkontur());
        if (stored != nullptr || contour == nullptr) {
            if (stored != nullptr)
                status = stored->m_nStatus;
            return stored;
        }
    }
    CBasisStoerbereich* region = nullptr;
    status = contour->GetStoerbereich(entry, region, nullptr, nullptr, m_nMachineType);
    return region;
}

int CEntryMachineRegions::GetKind(const CBasisEintrag& entry) const
{
    if (entry.m_nStoerbereichArt == 2)
        return 2;
    return entry.m_nTyp == 1 || entry.m_nStoerbereichArt == 3 ? 3 : 1;
}

int CEntryMachineRegions::GetStatus(CBasisEintrag& entry) const
{
    int status = 0;
    Region(entry, status);
    return status;
}

bool CEntryMachineRegions::GetInterval(CBasisEintrag& entry, int clamp, double& lo, double& hi) const
{
    int status = 0;
    const CBasisStoerbereich* region = Region(entry, status);
    if (region == nullptr)
        return false;
    lo = region->GetMinPosition(m_pMachine, clamp);
    hi = region->GetMaxPosition(m_pMachine, clamp);
    return true;
}

double CEntryMachineRegions::GetSortX(CBasisEintrag& entry) const
{
    int status = 0;
    const CBasisStoerbereich* region = Region(entry, status);
    return region != nullptr ? region->m_PunktUnten.x : kNoMinimum;
}

bool CEntryMachineRegions::SpannbockKopie(CBasisEintrag& entry, std::unique_ptr<CBasisEintrag>& copy) const
{
    copy.reset();
    if (!entry.SpannbockKopie(copy)) {
        copy.reset();
        return false;
    }
    return true;
}
