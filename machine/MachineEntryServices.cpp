// The machine's services for one machine entry: usable tool dimensions, the
// binding of an entry to a magazine place as its machining unit, and the
// speed a unit takes from the entry's tool.

#include <algorithm>

#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "machine/Machine.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"

bool CMachine::GetToolDimensions(const CToolData& tool, double& length, double& usableRadius)
{
    length = tool.m_dLaenge1;
    usableRadius = tool.m_dRadius1 - std::max({tool.m_dRadius2, tool.m_dHalterRadius, tool.m_dRadius4}) - 2.0;
    return true;
}

bool CMachine::CheckBasisEintragMachine(int placeIndex, CBasisEintrag* entry)
{
    if (entry == nullptr || g_pGlobalMachineManager == nullptr)
        return false;
    const CBgDaten* bg = entry->GetBgDaten();
    const CPartProfile* profile = bg != nullptr ? bg->GetProfil() : nullptr;
    CStoerkonturVariableArray* variables = nullptr;
    if (profile == nullptr || !g_pGlobalMachineManager->GetMachineVariables(variables, entry->GetMachineKey()))
        return false;
    // A place whose position cannot be had leaves the entry as it was.
    CVektor offset = entry->m_Offset;
    if (placeIndex == -1) {
        std::string text;
        if (!CheckMagazinePlace(offset, nullptr, -1, -1, variables, text))
            return false;
    } else {
        CMagazinePlaceIdent ident;
        if (!GetMagazinePlaceIdent(placeIndex, ident) || !GetMagazinePlacePosition(offset, ident))
            return false;
    }
    entry->m_Offset = offset;
    entry->SetBearbeitungseinheit(placeIndex);
    entry->m_Position.y = -profile->m_dMaxY;
    entry->m_Position.z = profile->m_dMinZ;
    return true;
}

bool CMachine::TakeEntrySpeed(CBasisEintrag* entry)
{
    if (entry == nullptr)
        return false;
    const int i = entry->GetEinheit();
    if (i < 0 || i >= m_Bearbeitungseinheiten.GetSize())
        return false;
    CBearbeitungseinheit* unit = GetUnitByIndex(i);
    CToolData tool;
    if (unit == nullptr || !GetToolData(entry->GetWerkzeugplatz(), tool))
        return false;
    unit->m_dDrehzahl = tool.m_dDrehzahl;
    return true;
}
