/*
 * Keeps the limits between which a clamp block may be shifted. SetSpanneinheitFromMachine supplies
 * the shifting range but leaves lists and limits alone, so ResetGrenzen has to follow before the
 * limits reflect a new range. After that the Add and Remove methods change one list at a time and
 * derive the matching limit from that list and the range. Adding also checks against the opposite
 * limit, so the order in which boundaries arrive decides which are accepted.
 */
#include "machine/Spannbock.h"

#include <algorithm>

#include "frame/GlobalMachineManager.h"
#include "machine/ClampData.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"

namespace {

// A limit set by the range itself and not by a boundary; it carries the id -1.
CSpannbockBereichsGrenze RangeEnd(double position)
{
    return CSpannbockBereichsGrenze(std::string(), -1, position);
}

// On a match the caller's boundary receives the position of the first such element in the list;
// otherwise it stays as it was.
bool Contains(const std::vector<CSpannbockBereichsGrenze>& list, CSpannbockBereichsGrenze& boundary)
{
    for (const CSpannbockBereichsGrenze& element : list)
        if (element.IsSame(boundary)) {
            boundary.m_dPosition = element.m_dPosition;
            return true;
        }
    return false;
}

// Removes every element of that name and id; true when one was removed.
bool RemoveAll(std::vector<CSpannbockBereichsGrenze>& list, const CSpannbockBereichsGrenze& boundary)
{
    const auto end =
        std::remove_if(list.begin(), list.end(), [&](const CSpannbockBereichsGrenze& e) { return e.IsSame(boundary); });
    // Has to be determined before the erase, which invalidates the iterator end.
    const bool removed = end != list.end();
    list.erase(end, list.end());
    return removed;
}

}  // namespace

void CSpannbock::SetSpanneinheitFromMachine(int clampIndex, int machineKey)
{
    if (!g_pGlobalMachineManager)
        return;
    CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(-1);
    CClampData clamp;
    if (!proxy || !proxy->GetClampData(clamp, clampIndex))
        return;
    const CMachineData* machineData = g_pGlobalMachineManager->GetMachineData(-1);
    if (!machineData)
        return;
    // Members are written only from here on, once clamp data and machine data are both at hand, so
    // a failure above leaves no half-updated record.
    m_nMachineKey = machineKey;
    m_nSpanneinheitIndex = clampIndex;
    m_dVerschiebposition_Min = clamp.m_Verschiebposition_Min;
    m_dVerschiebposition_Max = clamp.m_Verschiebposition_Max;
    m_dX_Kollision = clamp.m_X_Kollision;
    m_dSpannbock_X_Versatz = machineData->m_Spannbock_X_Versatz;
}

void CSpannbock::ResetGrenzen()
{
    m_MinGrenzenListe.clear();
    m_MaxGrenzenListe.clear();
    m_MinGrenze = RangeEnd(m_dVerschiebposition_Min);
    m_MaxGrenze = RangeEnd(m_dVerschiebposition_Max);
}

bool CSpannbock::ContainsMinGrenze(CSpannbockBereichsGrenze& boundary) const
{
    return Contains(m_MinGrenzenListe, boundary);
}

bool CSpannbock::ContainsMaxGrenze(CSpannbockBereichsGrenze& boundary) const
{
    return Contains(m_MaxGrenzenListe, boundary);
}

// With a range of 0 to 1000, adding 600 makes the upper limit 600; adding 800 afterwards leaves it
// at 600 but keeps 800 in the list for later. A boundary exactly at the lower limit is accepted.
bool CSpannbock::AddMaxGrenze(const CSpannbockBereichsGrenze& boundary)
{
    if (m_MinGrenze.m_dPosition > boundary.m_dPosition)
        return false;
    m_MaxGrenzenListe.push_back(boundary);
    // The search starts at the range end, so a boundary beyond it, say 1200 with an end of 1000,
    // joins the list without becoming the limit.
    m_MaxGrenze = RangeEnd(m_dVerschiebposition_Max);
    for (const CSpannbockBereichsGrenze& element : m_MaxGrenzenListe)
        if (m_MaxGrenze.m_dPosition > element.m_dPosition)
            m_MaxGrenze = element;
    if (m_MaxGrenze.m_dPosition < m_dVerschiebposition_Min) {
        // The limit no longer carries the name and id of the boundary that caused it, although
        // that boundary remains in the list.
        m_MaxGrenze = RangeEnd(m_dVerschiebposition_Min);
        return false;
    }
    if (m_MaxGrenze.m_dPosition > m_dVerschiebposition_Max) {
        m_MaxGrenze = RangeEnd(m_dVerschiebposition_Max);
        return false;
    }
    return true;
}

// Mirror of AddMaxGrenze: with a range of 0 to 1000, lower boundaries 200 and 350 give the limit
// 350. Of two boundaries at the same position the one added first remains the limit.
bool CSpannbock::AddMinGrenze(const CSpannbockBereichsGrenze& boundary)
{
    if (boundary.m_dPosition > m_MaxGrenze.m_dPosition)
        return false;
    m_MinGrenzenListe.push_back(boundary);
    m_MinGrenze = RangeEnd(m_dVerschiebposition_Min);
    for (const CSpannbockBereichsGrenze& element : m_MinGrenzenListe)
        if (element.m_dPosition > m_MinGrenze.m_dPosition)
            m_MinGrenze = element;
    if (m_MinGrenze.m_dPosition < m_dVerschiebposition_Min) {
        m_MinGrenze = RangeEnd(m_dVerschiebposition_Min);
        return false;
    }
    if (m_MinGrenze.m_dPosition > m_dVerschiebposition_Max) {
        m_MinGrenze = RangeEnd(m_dVerschiebposition_Max);
        return false;
    }
    return true;
}

void CSpannbock::RemoveMaxGrenze(const CSpannbockBereichsGrenze& boundary)
{
    // An unknown boundary leaves the limit untouched.
    if (!RemoveAll(m_MaxGrenzenListe, boundary))
        return;
    if (m_MaxGrenze.IsSame(boundary))
        m_MaxGrenze = RangeEnd(m_dVerschiebposition_Max);
    if (m_MaxGrenzenListe.empty()) {
        m_MaxGrenze = RangeEnd(m_dVerschiebposition_Max);
        return;
    }
    // The search starts at a remaining boundary, not at the range end as in AddMaxGrenze. From 600
    // and 800, removing 600 raises the limit to 800.
    m_MaxGrenze = m_MaxGrenzenListe.front();
    for (const CSpannbockBereichsGrenze& element : m_MaxGrenzenListe)
        if (element.m_dPosition < m_MaxGrenze.m_dPosition)
            m_MaxGrenze = element;
    if (m_MaxGrenze.m_dPosition < m_dVerschiebposition_Min)
        m_MaxGrenze.m_dPosition = m_dVerschiebposition_Min;
    // Only the position is held at the range end; name and id stay those of the boundary. The list
    // element keeps its own position, since the limit is a copy.
    if (m_MaxGrenze.m_dPosition > m_dVerschiebposition_Max)
        m_MaxGrenze.m_dPosition = m_dVerschiebposition_Max;
}

void CSpannbock::RemoveMinGrenze(const CSpannbockBereichsGrenze& boundary)
{
    if (!RemoveAll(m_MinGrenzenListe, boundary))
        return;
    if (m_MinGrenze.IsSame(boundary))
        m_MinGrenze = RangeEnd(m_dVerschiebposition_Min);
    if (m_MinGrenzenListe.empty()) {
        m_MinGrenze = RangeEnd(m_dVerschiebposition_Min);
        return;
    }
    // As for the upper limit, the result keeps a boundary's name: with a range from 100, a sole
    // remaining boundary at 40 gives a limit of that name at 100.
    m_MinGrenze = m_MinGrenzenListe.front();
    for (const CSpannbockBereichsGrenze& element : m_MinGrenzenListe)
        if (element.m_dPosition > m_MinGrenze.m_dPosition)
            m_MinGrenze = element;
    if (m_MinGrenze.m_dPosition < m_dVerschiebposition_Min)
        m_MinGrenze.m_dPosition = m_dVerschiebposition_Min;
    if (m_MinGrenze.m_dPosition > m_dVerschiebposition_Max)
        m_MinGrenze.m_dPosition = m_dVerschiebposition_Max;
}
