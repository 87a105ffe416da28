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
    const int status = contour->GetStoerbereich(entry, region, nullptr, nullptr, machineKey);
    // The computation leaves the contour built for the entry's tool and
    // angles; the part's other entries of that tool and angles hold it alike.
    entry.SpindelkonturTeilen();
    return status;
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
