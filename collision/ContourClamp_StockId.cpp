/*
 * Builds and compares the keys of the cache's std::map, which orders them by IstKleiner alone,
 * through operator<. The constructor leaves the profile height at 0.0, so the caller sets it
 * before using the key.
 */
#include "collision/ContourClamp_StockId.h"

IMPLEMENT_DYNCREATE(CContourClamp_StockId, CObject)

CContourClamp_StockId::CContourClamp_StockId(int maschinenTyp, int spannIndex, bool zustand, const CVektor& position,
                                             std::vector<std::string> profilnamen)
    : m_nMaschinenTyp(maschinenTyp), m_nSpannIndex(spannIndex), m_bZustand(zustand), m_Position(position),
      m_Profilnamen(std::move(profilnamen))
{}

bool CContourClamp_StockId::IstGleich(const CContourClamp_StockId& o) const
{
    return m_nMaschinenTyp == o.m_nMaschinenTyp && m_nSpannIndex == o.m_nSpannIndex && m_bZustand == o.m_bZustand &&
           m_Position == o.m_Position && m_Profilnamen == o.m_Profilnamen && m_dProfilhoehe == o.m_dProfilhoehe;
}

bool CContourClamp_StockId::IstKleiner(const CContourClamp_StockId& o) const
{
    if (m_nMaschinenTyp != o.m_nMaschinenTyp)
        return m_nMaschinenTyp < o.m_nMaschinenTyp;
    if (m_nSpannIndex != o.m_nSpannIndex)
        return m_nSpannIndex < o.m_nSpannIndex;
    // Coordinates are compared exactly: closeness within a tolerance is not transitive, and the
    // map needs a strict weak order.
    if (m_Position.x != o.m_Position.x)
        return m_Position.x < o.m_Position.x;
    if (m_Position.y != o.m_Position.y)
        return m_Position.y < o.m_Position.y;
    if (m_Position.z != o.m_Position.z)
        return m_Position.z < o.m_Position.z;
    // Once the counts match, the index below stays within both lists; {"b"} sorts before {"a",
    // "a"}.
    if (m_Profilnamen.size() != o.m_Profilnamen.size())
        return m_Profilnamen.size() < o.m_Profilnamen.size();
    for (std::size_t i = 0; i < m_Profilnamen.size(); ++i)
        if (m_Profilnamen[i] != o.m_Profilnamen[i])
            return m_Profilnamen[i] < o.m_Profilnamen[i];
    if (m_dProfilhoehe != o.m_dProfilhoehe)
        return m_dProfilhoehe < o.m_dProfilhoehe;
    // Unclamped sorts before clamped; identical keys yield false both ways, which the map takes as
    // the same key.
    return !m_bZustand && o.m_bZustand;
}
