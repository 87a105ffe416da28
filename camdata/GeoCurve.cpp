/*
 * Converts outlines between a contour and a chain of line and arc elements, and reverses such a
 * chain. On the way in, an arc's centre and axis are replaced by a third point on the arc; on the
 * way back, a circle through the three points supplies them again. Elements are handled one by one
 * in list order, so the order of travel survives both conversions.
 */
#include "camdata/GeoCurve.h"

#include <utility>
#include <vector>

#include "camdata/CoordinateSystem.h"
#include "foundation/Circle.h"
#include "foundation/Curve.h"

CGeoCurveElement& CGeoCurveElement::operator=(const CGeoCurveElement& e)
{
    if (this == &e)
        return *this;
    Type = e.Type;
    // The part that is not selected keeps what the target held before, so it may be stale after a
    // change of type.
    if (Type == kBogen)
        Arc = e.Arc;
    else if (Type == kLinie)
        Line = e.Line;
    return *this;
}

bool CGeoCurveElement::Umkehren()
{
    // The point between the ends lies on the same arc in either direction, so swapping the ends is
    // enough.
    if (Type == kBogen) {
        std::swap(Arc.StartPoint, Arc.EndPoint);
        return true;
    }
    if (Type == kLinie) {
        std::swap(Line.StartPoint, Line.EndPoint);
        return true;
    }
    return false;
}

bool CGeoCurve::AusCurveErzeugen(const CCurve& kontur)
{
    RemoveAll();
    for (const CCurveElement& e : kontur) {
        if (e.BogenWinkelXY() != CCurveElement::kKeinBogen) {
            double A = 0.0, B = 0.0, start = 0.0, ende = 0.0, bogen = 0.0;
            e.BogenWinkelBestimmen(A, B, start, ende, bogen);
            // The middle of the arc: the start turned about the axis by half the sweep.
            CVektor s = e.GetStartpunkt() - e.GetMittelpunkt();
            // B and A turn the arc's axis onto the axis of Drehung_C; the last two turns undo them
            // in reverse order. With a sweep of 90 the point ends up 45 from the start.
            s.Drehung_B(B);
            s.Drehung_A(A);
            s.Drehung_C(bogen / 2.0);
            s.Drehung_A(-A);
            s.Drehung_B(-B);
            CGeoArcElement arc;
            arc.StartPoint.SetVector(e.GetStartpunkt());
            arc.EndPoint.SetVector(e.GetEndpunkt());
            arc.ArcPoint.SetVector(s + e.GetMittelpunkt());
            Add(CGeoCurveElement(arc));
        } else {
            Add(CGeoCurveElement(CGeoLineElement(CCamVector(e.GetStartpunkt()), CCamVector(e.GetEndpunkt()))));
        }
    }
    return true;
}

bool CGeoCurve::InCurveWandeln(CCurve& kontur, const CCoordinateSystem* system,
                               const CCoordinateSystem* stopSystem) const
{
    auto punkt = [&](const CCamVector& v) {
        CVektor p = v.GetVector();
        if (system != nullptr)
            system->RelativToMainSystem(p, true, stopSystem);
        return p;
    };
    for (const CGeoCurveElement& e : m_data) {
        if (e.Type == CGeoCurveElement::kLinie) {
            kontur.Add(CCurveElement(punkt(e.Line.StartPoint), punkt(e.Line.EndPoint)));
        } else if (e.Type == CGeoCurveElement::kBogen) {
            const CVektor start = punkt(e.Arc.StartPoint);
            const CVektor ende = punkt(e.Arc.EndPoint);
            const CVektor mitte = punkt(e.Arc.ArcPoint);
            // The element stores no direction, so the arc's sense comes from the circle's normal.
            // Its factor -1 belongs to the point order passed here; change both together.
            const CCircle kreis(mitte, start, ende);
            if (kreis.GetRadius() < 1e-5)
                kontur.Add(CCurveElement(start, ende));
            else
                kontur.Add(CCurveElement(start, ende, kreis.GetMittelpunkt(), kreis.GetEbenenNormale() * -1.0));
        } else {
            return false;
        }
    }
    kontur.GeschlossenPruefen();
    return true;
}

bool CGeoCurve::EnthaeltBogen() const
{
    for (const CGeoCurveElement& e : m_data)
        if (e.Type == CGeoCurveElement::kBogen)
            return true;
    return false;
}

void CGeoCurve::PolygonUmsortieren()
{
    // Both the order and the ends must change: A-B, B-C becomes C-B, B-A. Reversing only one of
    // them would break the chain.
    std::vector<CGeoCurveElement> neu;
    neu.reserve(m_data.size());
    for (auto it = m_data.rbegin(); it != m_data.rend(); ++it) {
        CGeoCurveElement e = *it;
        e.Umkehren();
        neu.push_back(e);
    }
    m_data = std::move(neu);
}
