/*
 * Copies, bounds and moves a contour through its list of boxes, whose order the index tables rely
 * on.
 */
#include "collision/Stoerkontur.h"

IMPLEMENT_DYNCREATE(CStoerkontur, CObject)

CStoerkontur::CStoerkontur() : m_SonderQuader(kSonderQuaderAnzahl, -1) {}

CStoerkontur& CStoerkontur::operator=(const CStoerkontur& other)
{
    m_nId = other.m_nId;
    if (this != &other) {
        m_Quader = other.m_Quader;
        m_AufnahmeQuader = other.m_AufnahmeQuader;
        m_SonderQuader = other.m_SonderQuader;
    }
    return *this;
}

bool CStoerkontur::GetMinMax(CVektor& min, CVektor& max)
{
    if (m_Quader.empty())
        return false;
    // The first box seeds the bounds, so whatever the caller had in min and max does not widen
    // them.
    m_Quader[0].GetMinMax(min, max);
    for (std::size_t i = 1; i < m_Quader.size(); ++i)
        m_Quader[i].MinMaxErweitern(min, max);
    return true;
}

bool CStoerkontur::Verschieben(const CVektor& v)
{
    for (CKollQuader& q : m_Quader) {
        // With only the X flag set, v (100, 200, 300) moves the box by (100, 0, 0).
        const CVektor d(q.XVerschiebenAktiv ? v.x : 0.0, q.YVerschiebenAktiv ? v.y : 0.0,
                        q.ZVerschiebenAktiv ? v.z : 0.0);
        q.Einfuegvektor += d;
        for (CVektor& p : q.Eckpunkte)
            p += d;
        // The corners were shifted directly, so bounds computed earlier no longer fit.
        q.MinMaxUngueltig();
    }
    return true;
}
