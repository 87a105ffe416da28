/*
 * Works on a curve held as a chain of lines and arcs in m_data: storing it, closing and cleaning
 * it, turning its direction, moving its start and measuring its elements. InPunkteWandeln flattens
 * the chain to points, on which both the tessellation and the test of the winding direction rest.
 * GeschlossenPruefen sets the closed flag that both rotations ask for, so it has to run before
 * them.
 */
#include "foundation/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/Polygon.h"
#include "foundation/Tesselation.h"
#include "platform/Archive.h"
#include "platform/Errors.h"

namespace {

void VektorSerialisieren(CArchive& ar, CVektor& v)
{
    if (ar.IsStoring())
        ar << v.x << v.y << v.z;
    else
        ar >> v.x >> v.y >> v.z;
}

// Only x and y are compared, and exactly; an undefined z alone does not count as unset.
bool IstUnset(const CVektor& p)
{
    return p.x == CVektor::kUndefiniert || p.y == CVektor::kUndefiniert;
}

}  // namespace

void CCurve::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_data.size());
        for (CCurveElement& e : m_data) {
            ar << static_cast<std::int32_t>(e.m_nTyp);
            VektorSerialisieren(ar, e.m_Start);
            VektorSerialisieren(ar, e.m_Ende);
            VektorSerialisieren(ar, e.m_Mitte);
            VektorSerialisieren(ar, e.m_Vektor4);
        }
        return;
    }
    // 4 bytes of type and 12 doubles per element; a count larger than the
    // bytes left is refused before anything is allocated for it.
    const std::uint64_t n = ar.ReadCount(4 + 12 * 8);
    // Read into a local list first, so that an exception halfway leaves the curve's old elements
    // in place. The reserve is capped at 65536 elements; longer curves grow as they are read.
    std::vector<CCurveElement> elemente;
    elemente.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(n, 1u << 16)));
    for (std::uint64_t i = 0; i < n; ++i) {
        CCurveElement e;
        std::int32_t typ = 0;
        ar >> typ;
        e.m_nTyp = typ;
        VektorSerialisieren(ar, e.m_Start);
        VektorSerialisieren(ar, e.m_Ende);
        VektorSerialisieren(ar, e.m_Mitte);
        VektorSerialisieren(ar, e.m_Vektor4);
        elemente.push_back(e);
    }
    m_data = std::move(elemente);
}

bool CCurve::GeschlossenPruefen()
{
    m_bGeschlossen = false;
    // A single element is never closed, even when its start and end coincide.
    if (GetSize() >= 2) {
        const CVektor abstand = m_data.front().m_Start - m_data.back().m_Ende;
        m_bGeschlossen = abstand.Betrag() < kGeschlossenToleranz;
    }
    return m_bGeschlossen;
}

bool CCurve::Schliessen()
{
    if (IsEmpty())
        return false;
    const CVektor start = m_data.front().m_Start;
    const CVektor ende = m_data.back().m_Ende;
    // A gap of the tolerance or more gets one more element from the end back to the start. A lone
    // line from (0,0) to (10,0) so becomes two elements and counts as closed.
    if ((start - ende).Betrag() >= kGeschlossenToleranz)
        Add(CCurveElement(ende, start));
    return GeschlossenPruefen();
}

void CCurve::UngueltigeElementeEntfernen()
{
    for (int i = 0; i < GetSize();) {
        const CCurveElement& e = m_data[static_cast<std::size_t>(i)];
        // The index stays put after a removal, because the next element has moved into this place.
        // An arc that ends where it starts is removed as well.
        if (IstUnset(e.m_Start) || IstUnset(e.m_Ende) || e.m_Start == e.m_Ende)
            RemoveAt(i);
        else
            ++i;
    }
}

// Appends to punkte without emptying it. Lines add both ends, so a corner between two lines
// appears twice. When an arc fails, the points added before it remain.
bool CCurve::InPunkteWandeln(CVektorArray& punkte) const
{
    if (!IsEmpty() && m_data.front().IstBogen())
        punkte.Add(m_data.front().m_Start);
    for (const CCurveElement& e : m_data) {
        if (e.IstLinie()) {
            punkte.Add(e.m_Start);
            punkte.Add(e.m_Ende);
        } else if (e.IstBogen()) {
            CVektorArray bogen;
            if (!e.BogenInPunkte(bogen))
                return false;
            // Starts at 1 because the arc's first point is already there, from the element before
            // or from the step ahead of the loop.
            for (int i = 1; i < bogen.GetSize(); ++i)
                punkte.Add(bogen.GetAt(i));
        }
    }
    if (!IsEmpty() && m_data.back().IstBogen())
        punkte.Add(m_data.back().m_Ende);
    return true;
}

bool CCurve::Tesselieren(CPolygon& polygon) const
{
    CVektorArray punkte;
    if (!InPunkteWandeln(punkte))
        return false;
    // The results are module-wide: hold them from the tessellation until they are read.
    auto sperre = CTesselation::ErgebnisSperren();
    CTesselation tess;
    tess.KonturenLoeschen();
    tess.SetKontur(0, punkte);
    if (!tess.Tesselieren(true, CTesselation::kWindingPositive, 0.05))
        return false;
    for (int i = 0; i < tess.GetErgebnisAnzahl(); ++i)
        polygon.SetKontur(i, tess.GetErgebnisKontur(i));
    return true;
}

// Both the order and each element are reversed, otherwise the ends would no longer meet: A-B, B-C
// becomes C-B, B-A.
void CCurve::Umkehren()
{
    std::vector<CCurveElement> neu;
    neu.reserve(m_data.size());
    for (auto it = m_data.rbegin(); it != m_data.rend(); ++it) {
        CCurveElement e = *it;
        e.Umkehren();
        neu.push_back(e);
    }
    m_data = std::move(neu);
}

// True only when the curve was turned round, which a negative signed area brings about.
bool CCurve::UmlaufsinnAusrichten()
{
    CVektorArray punkte;
    InPunkteWandeln(punkte);
    if (punkte.Flaeche() < 0.0) {
        Umkehren();
        return true;
    }
    return false;
}

// Moves the first element to the end n times: 0 1 2 becomes 1 2 0 for n = 1. In a closed curve
// this shifts only the starting point; an open one would get its gap in the middle.
bool CCurve::RotierenLinks(int n)
{
    if (!m_bGeschlossen)
        return false;
    for (int i = 0; i < n; ++i) {
        const CCurveElement erstes = GetAt(0);
        RemoveAt(0);
        Add(erstes);
    }
    return true;
}

bool CCurve::RotierenRechts(int n)
{
    if (!m_bGeschlossen)
        return false;
    for (int i = 0; i < n; ++i) {
        const CCurveElement letztes = GetAt(GetUpperBound());
        RemoveAt(GetUpperBound());
        InsertAt(0, letztes);
    }
    return true;
}

bool CCurve::ElementWinkelXY(int n, double& winkel) const
{
    if (n < 0 || n >= GetSize() || !m_data[static_cast<std::size_t>(n)].IstBogen())
        return false;
    const CCurveElement& e = m_data[static_cast<std::size_t>(n)];
    // Signed sweep in degrees, negative when the arc's fourth vector points down in z. With the
    // start at 90 and the end at 0 the difference is -90, which gives 270, or -90 for a downward
    // vector.
    double d = (e.m_Ende - e.m_Mitte).WinkelXY() - (e.m_Start - e.m_Mitte).WinkelXY();
    if (d < 0.0)
        d += 360.0;
    if (e.m_Vektor4.z < 0.0)
        d -= 360.0;
    winkel = d;
    return true;
}

bool CCurve::BogenWinkelUndRadius(int n, double& winkel, double& radius) const
{
    if (n < 0 || n >= GetSize() || !m_data[static_cast<std::size_t>(n)].IstBogen())
        return false;
    const CCurveElement& e = m_data[static_cast<std::size_t>(n)];
    const CVektor s = e.m_Start - e.m_Mitte;
    // The angle comes from the two radii alone; unlike ElementWinkelXY, the arc's fourth vector
    // plays no part. The radius is measured at the start point.
    winkel = s.Winkel(e.m_Ende - e.m_Mitte);
    radius = s.Betrag();
    return true;
}

bool CCurve::LinienRichtung(int n, CVektor& richtung, bool fangen) const
{
    if (n < 0 || n >= GetSize() || !m_data[static_cast<std::size_t>(n)].IstLinie())
        return false;
    const CCurveElement& e = m_data[static_cast<std::size_t>(n)];
    CVektor start = e.m_Start;
    // Adjusts a copy, so the stored element keeps its start. The direction is not normalised.
    if (fangen)
        start.NaheWerteUebernehmen(e.m_Ende);
    richtung = e.m_Ende - start;
    return true;
}

int CCurve::LageErmitteln(const CVektor& referenz) const
{
    if (IsEmpty())
        return -1;
    const CVektor p = m_data.front().m_Start;
    bool xVariiert = false, yVariiert = false, zVariiert = false;
    for (const CCurveElement& e : m_data) {
        // Only element ends are compared with the first start, so the bulge of an arc between them
        // goes unnoticed.
        xVariiert = xVariiert || std::fabs(p.x - e.m_Ende.x) > kGeschlossenToleranz;
        yVariiert = yVariiert || std::fabs(p.y - e.m_Ende.y) > kGeschlossenToleranz;
        zVariiert = zVariiert || std::fabs(p.z - e.m_Ende.z) > kGeschlossenToleranz;
    }
    // Later axes overwrite earlier ones: a line along x has constant y and z, and z decides. At z
    // = 10 with a reference of 5 the code is 1; equal values fall to the lower side, 3. It stays
    // -1 when all three coordinates vary.
    int code = -1;
    if (!xVariiert)
        code = p.x > referenz.x ? 6 : 5;
    if (!yVariiert)
        code = p.y > referenz.y ? 4 : 2;
    if (!zVariiert)
        code = p.z > referenz.z ? 1 : 3;
    return code;
}
