/*
 * Empties or extends the contour list and the winding list together, so that equal positions in
 * both belong together.
 */
#include "profiles/ContourPolygons.h"

IMPLEMENT_DYNCREATE(CContourPolygons, CObject)

void CContourPolygons::Leeren()
{
    m_HuellPolygon.RemoveAll();
    m_HuellPolygon.BoundsZuruecksetzen();
    m_KonturPolygone.RemoveAll();
    m_WindingTypes.RemoveAll();
}

void CContourPolygons::KonturAnhaengen(const CVektorArray& kontur, int winding)
{
    m_KonturPolygone.AddTail(kontur);
    m_WindingTypes.AddTail(winding);
}
