/*
 * Computes the entry's own point and the point above it at the safe height, which the getters hand
 * out once Berechnen has succeeded, and completes a swivel position from the unit's X and Y.
 */
#include "ncgen/SafePositionStandIn.h"

#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "macros/BasisEintrag.h"

bool CSafePositionStandIn::Berechnen(CMachine*, CBasisEintrag* entry, int mode)
{
    const CMachineData* data = krv::GetMachineDataOf(8);
    if (entry == nullptr || data == nullptr) {
        // On this path m_E and m_P keep their earlier values.
        m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = 40001;
        m_FehlerInfo.m_FehlerDaten.m_nGruppe = 84;
        return false;
    }
    m_nModus = mode;
    m_E = mode == 1 ? entry->GetEndPosition() : entry->GetStartPosition();
    m_P = CVektor(m_E.x, m_E.y, data->m_Z_SicherheitAbsolut);
    return true;
}

CVektor CSafePositionStandIn::GetTransferPoint(const CSafePositionStandIn*) const
{
    return m_P;
}

bool SwivelPositionFor(CMachine& machine, const CSchwenkwinkel&, const CVektor& hint, CVektor& out)
{
    CBearbeitungseinheit* unit = machine.GetUnitByIndex(0);
    if (unit == nullptr)
        return false;
    CVektor p;
    unit->GetPosition(p, true);
    out = hint;
    if (out.x == CVektor::kUndefiniert)
        out.x = p.x;
    if (out.y == CVektor::kUndefiniert)
        out.y = p.y;
    // Z is dropped even when the hint has one: hint X 500 with Y unset and a unit at Y 300 gives
    // 500, 300, unset.
    out.z = CVektor::kUndefiniert;
    return out.x != CVektor::kUndefiniert && out.y != CVektor::kUndefiniert;
}
