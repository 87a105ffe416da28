// The interference-region service of the machine entries: the spindle
// contour of the entry computes the region, while the module is loaded.

#include "collision/ContourSpindel.h"
#include "macros/BasisEintrag.h"
#include "macros/StoerbereichDienst.h"

namespace {

int Berechnen(CBasisEintrag& entry, CBasisStoerbereich*& region, int machineKey)
{
    CUnitContour* contour = entry.GetSpindelkontur();
    if (contour == nullptr)
        return 2;
    return contour->GetStoerbereich(entry, region, nullptr, nullptr, machineKey);
}

int SpindelTyp(const CBasisEintrag& entry)
{
    const CUnitContour* contour = entry.GetSpindelkontur();
    return contour != nullptr ? contour->GetSpindelTyp() : -1;
}

int SpindelEinheit(const CBasisEintrag& entry)
{
    const CUnitContour* contour = entry.GetSpindelkontur();
    return contour != nullptr ? contour->m_nEinheit : -1;
}

struct Installieren {
    Installieren() { krv::SetStoerbereichDienst({&Berechnen, &SpindelTyp, &SpindelEinheit}); }
    ~Installieren() { krv::SetStoerbereichDienst({}); }
} g_Installieren;

}  // namespace
