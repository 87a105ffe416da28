#include "ncgen/EntryClampRegions.h"

#include "collision/ContourSpindel.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"

CBasisStoerbereich* CEntryMachineRegions::Region(CBasisEintrag& entry, int& status) const
{
    status = CBasisStoerbereich::kKeinBereich;
    CContourSpindel* contour = entry.GetSpindelkontur();
    if (contour == nullptr)
        return nullptr;
    CBasisStoerbereich* region = nullptr;
    status = contour->GetStoerbereich(entry, region, nullptr, nullptr, m_nMachineType);
    return region;
}

int CEntryMachineRegions::GetKind(const CBasisEintrag& entry) const
{
    return entry.m_nTyp == 1 ? 3 : 1;
}

int CEntryMachineRegions::GetStatus(CBasisEintrag& entry) const
{
    if (entry.GetSpindelkontur() == nullptr)
        return entry.m_bStoerbereich ? CBasisStoerbereich::kKeineStoerung : CBasisStoerbereich::kKeinBereich;
    int status = 0;
    Region(entry, status);
    return status;
}

bool CEntryMachineRegions::GetInterval(CBasisEintrag& entry, int clamp, double clampWidth, double& lo,
                                       double& hi) const
{
    if (entry.GetSpindelkontur() == nullptr) {
        if (!entry.m_bStoerbereich)
            return false;
        lo = entry.m_StoerbereichMin.x - clampWidth;
        hi = entry.m_StoerbereichMax.x;
        return true;
    }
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
    if (entry.GetSpindelkontur() == nullptr)
        return entry.m_bStoerbereich ? entry.m_StoerbereichMin.x : kNoMinimum;
    int status = 0;
    const CBasisStoerbereich* region = Region(entry, status);
    return region != nullptr ? region->m_PunktUnten.x : kNoMinimum;
}

bool CEntryMachineRegions::SpannbockKopie(CBasisEintrag&, std::unique_ptr<CBasisEintrag>& copy) const
{
    copy.reset();
    return true;
}
