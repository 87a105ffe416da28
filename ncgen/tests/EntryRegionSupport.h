#pragma once
// Gives a machine entry an interference region as its spindle contour would
// have computed and stored it for the entry's current state.

#include <memory>

#include "foundation/Vektor.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"

namespace nctest {

// The box min..max (machine coordinates) with status `status`; one
// clamp-position record, which the machine of type 8 reads for every clamp:
// a clamp of collision width clampWidth at p meets the box when
// p + clampWidth > min.x and p < max.x. Answers the stored region, null
// when the entry has no part machining data.
inline CBasisStoerbereich* GiveRegion(CBasisEintrag& entry, const CVektor& min, const CVektor& max, double clampWidth,
                                      int status = CBasisStoerbereich::kKeineStoerung)
{
    auto region = std::make_unique<CBasisStoerbereich>();
    if (!region->Initialisieren(&entry, nullptr))
        return nullptr;  // the entry belongs to no part machining data
    region->m_Ident.m_nMaschine = entry.GetMachineKey();
    region->m_PunktUnten = min;
    region->m_PunktOben = max;
    region->m_nStatus = status;
    region->m_SpannbockPos.emplace_back(min.x - clampWidth, max.x, clampWidth);
    return entry.StoerbereichHinzufuegen(std::move(region));
}

}  // namespace nctest
