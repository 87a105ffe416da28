#include "ncgen/EntryClampRegions.h"

#include "macros/BasisEintrag.h"

int CEntryBoxRegions::GetKind(const CBasisEintrag& entry) const
{
    return entry.m_nTyp == 1 ? 3 : 1;
}

int CEntryBoxRegions::GetStatus(const CBasisEintrag&) const
{
    return 0;
}

bool CEntryBoxRegions::GetInterval(const CBasisEintrag& entry, int, double clampWidth, double& lo,
                                   double& hi) const
{
    if (!entry.m_bStoerbereich)
        return false;
    lo = entry.m_StoerbereichMin.x - clampWidth;
    hi = entry.m_StoerbereichMax.x;
    return true;
}

double CEntryBoxRegions::GetSortX(const CBasisEintrag& entry) const
{
    return entry.m_bStoerbereich ? entry.m_StoerbereichMin.x : kNoMinimum;
}

bool CEntryBoxRegions::SpannbockKopie(const CBasisEintrag&, std::unique_ptr<CBasisEintrag>& copy) const
{
    copy.reset();
    return true;
}
