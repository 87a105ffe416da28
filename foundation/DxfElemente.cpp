/*
 * Copies the type-erased element holder deeply and computes X/Y bounds for arcs and polylines. A
 * copy picks the concrete class from the stored kind code; blocks and layers hold lists of such
 * holders, so copying one recurses through its contents. Arc bounds come from a single routine
 * working in degrees, which serves both arc entities and the bulged segments of a polyline.
 * Polyline bounds are first reset to the empty start values and then widened point by point, so
 * they can be recomputed after any change.
 */
#include "foundation/DxfElemente.h"

#include <algorithm>
#include <cmath>

#include "foundation/Vektor.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kGradZuRad = kPi / 180.0;
constexpr double kRadZuGrad = 57.29577951308232;

// The cast is unchecked: the caller must pass the class that matches the object's kind code, a
// pairing that Setzen establishes through T::kTyp.
template <class T>
std::unique_ptr<CObject> Kopie(const CObject& objekt)
{
    return std::make_unique<T>(static_cast<const T&>(objekt));
}

// An angle in degrees brought into 0 <= angle < 360.
double WinkelNormiert(double winkel)
{
    double w = std::fmod(winkel, 360.0);
    if (w < 0.0)
        w += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which would break the half-open
    // range.
    if (w >= 360.0)
        w = 0.0;
    return w;
}

// The tests are independent rather than else-if because the first point put into empty bounds must
// set both minimum and maximum: x = 5 replaces 1e7 and -1e7 alike.
template <class T>
void PunktInGrenzen(T& e, double x, double y)
{
    if (x < e.m_dMinX)
        e.m_dMinX = x;
    if (x > e.m_dMaxX)
        e.m_dMaxX = x;
    if (y < e.m_dMinY)
        e.m_dMinY = y;
    if (y > e.m_dMaxY)
        e.m_dMaxY = y;
}

template <class T>
void GrenzenInGrenzen(T& e, double minX, double minY, double maxX, double maxY)
{
    if (minX < e.m_dMinX)
        e.m_dMinX = minX;
    if (maxX > e.m_dMaxX)
        e.m_dMaxX = maxX;
    if (minY < e.m_dMinY)
        e.m_dMinY = minY;
    if (maxY > e.m_dMaxY)
        e.m_dMaxY = maxY;
}

// The direction of angle a mirrored at the Y axis, as an angle.
double GespiegelterWinkel(double a)
{
    CVektor d(1.0, 0.0, 0.0);
    d.Drehung_C(a);
    d.x = -d.x;
    return d.WinkelXY();
}

}  // namespace

// ---- CDxfElement ------------------------------------------------------------

CDxfElement::CDxfElement(const CDxfElement& other) : CObject()
{
    *this = other;
}

CDxfElement::~CDxfElement() = default;

CDxfElement& CDxfElement::operator=(const CDxfElement& other)
{
    if (this == &other)
        return *this;
    // The copy is finished before the old object is released, so a failed allocation leaves this
    // element unchanged, and other may even lie inside the object being replaced.
    std::unique_ptr<CObject> neu;
    if (other.m_pObjekt) {
        switch (other.m_nTyp) {
        case kDxfLine: neu = Kopie<CDxfLineElement>(*other.m_pObjekt); break;
        case kDxfArc: neu = Kopie<CDxfArcElement>(*other.m_pObjekt); break;
        case kDxfInsert: neu = Kopie<CDxfInsertElement>(*other.m_pObjekt); break;
        case kDxfBlock: neu = Kopie<CDxfBlockElement>(*other.m_pObjekt); break;
        case kDxfLayer: neu = Kopie<CDxfLayerElement>(*other.m_pObjekt); break;
        case kDxfPolyline: neu = Kopie<CDxfPolylineElement>(*other.m_pObjekt); break;
        case kDxfLwPolyline: neu = Kopie<CDxfLwPolylineElement>(*other.m_pObjekt); break;
        case kDxfVertex: neu = Kopie<CDxfVertexElement>(*other.m_pObjekt); break;
        case kDxfCircle: neu = Kopie<CDxfCircleElement>(*other.m_pObjekt); break;
        default: break;
        }
    }
    // Must precede the move, which leaves neu null. A kind without a case yields an empty element.
    m_nTyp = neu ? other.m_nTyp : kDxfLeer;
    m_pObjekt = std::move(neu);
    return *this;
}

// ---- Bounds -------------------------------------------------------------------

void DxfBogenGrenzen(double cx, double cy, double r, double a0, double a1, double sx, double sy, double ex, double ey,
                     double& minX, double& maxX, double& minY, double& maxY)
{
    // The arc reaches cx + |r| when it passes 0 degrees, cy + |r| at 90,
    // cx - |r| at 180 and cy - |r| at 270; otherwise its ends bound it.
    const double ar = std::fabs(r);
    const double start = WinkelNormiert(a0);
    // Sweep from start to end; a negative difference means the arc crosses 0 degrees. For 350 to
    // 10 it is -340, hence 20, and direction 0 lies 10 degrees past the start, so it is reached.
    double bogen = WinkelNormiert(a1) - start;
    if (bogen < 0.0)
        bogen += 360.0;
    auto erreicht = [&](double richtung) {
        double d = richtung - start;
        if (d < 0.0)
            d += 360.0;
        return d <= bogen;
    };
    minX = erreicht(180.0) ? cx - ar : std::min(sx, ex);
    maxX = erreicht(0.0) ? cx + ar : std::max(sx, ex);
    maxY = erreicht(90.0) ? cy + ar : std::max(sy, ey);
    minY = erreicht(270.0) ? cy - ar : std::min(sy, ey);
}

// Mirroring reverses the sense of rotation, so the ends swap to keep the arc counterclockwise: 0
// to 90 becomes 90 to 180. The extrusion is neither tested nor changed here, so a second call
// mirrors the arc back. Bounds computed earlier no longer fit afterwards.
void CDxfArcElement::SpiegelungAufheben()
{
    m_dCenterX = -m_dCenterX;
    // Both angles are computed before either is stored, since each new one depends on the opposite
    // old one.
    const double start = GespiegelterWinkel(m_dEndAngle);
    const double ende = GespiegelterWinkel(m_dStartAngle);
    m_dStartAngle = start;
    m_dEndAngle = ende;
}

void CDxfArcElement::GrenzenBerechnen()
{
    const double sx = m_dCenterX + m_dRadius * std::cos(m_dStartAngle * kGradZuRad);
    const double sy = m_dCenterY + m_dRadius * std::sin(m_dStartAngle * kGradZuRad);
    const double ex = m_dCenterX + m_dRadius * std::cos(m_dEndAngle * kGradZuRad);
    const double ey = m_dCenterY + m_dRadius * std::sin(m_dEndAngle * kGradZuRad);
    DxfBogenGrenzen(m_dCenterX, m_dCenterY, m_dRadius, m_dStartAngle, m_dEndAngle, sx, sy, ex, ey, m_dMinX, m_dMaxX,
                    m_dMinY, m_dMaxY);
}

void CDxfLwPolylineElement::GrenzenBerechnen()
{
    m_dMinX = m_dMinY = m_dMinZ = kDxfGrenzeStart;
    m_dMaxX = m_dMaxY = m_dMaxZ = -kDxfGrenzeStart;
    for (const CDxfVektor& p : m_Points)
        PunktInGrenzen(*this, p.x, p.y);
}

void CDxfPolylineElement::GrenzenBerechnen()
{
    m_dMinX = m_dMinY = m_dMinZ = kDxfGrenzeStart;
    m_dMaxX = m_dMaxY = m_dMaxZ = -kDxfGrenzeStart;
    // Writing i + 1 < size avoids the unsigned wrap of size - 1 on an empty list.
    for (size_t i = 0; i + 1 < m_Vertices.size(); ++i) {
        const CDxfVertexElement& p0 = m_Vertices[i];
        const CDxfVertexElement& p1 = m_Vertices[i + 1];
        const double b = p0.m_dBulge;
        const double dx = p1.m_dX - p0.m_dX;
        const double dy = p1.m_dY - p0.m_dY;
        const double sehne = std::sqrt(dx * dx + dy * dy);
        // A straight segment, or one whose ends coincide in X and Y (no arc
        // can be built on a chord of length 0), adds its two points.
        if (b == 0.0 || sehne == 0.0) {
            PunktInGrenzen(*this, p0.m_dX, p0.m_dY);
            PunktInGrenzen(*this, p1.m_dX, p1.m_dY);
            continue;
        }
        // The bulge is the tangent of a quarter of the included angle, negative for a clockwise
        // arc. From (0,0) to (2,0) with bulge 1, theta is pi, rho 1, phi 0 and the centre (1,0);
        // the arc runs from 180 to 360 degrees, giving X 0 to 2 and Y -1 to 0.
        const double theta = 4.0 * std::atan(b);
        // Takes the sign of the bulge, which places the centre on the correct side of the chord;
        // DxfBogenGrenzen uses only its magnitude.
        const double rho = sehne / (2.0 * std::sin(theta / 2.0));
        const double mx = dx * rho / sehne;
        const double my = dy * rho / sehne;
        const double phi = (kPi - theta) / 2.0;
        const double cx = p0.m_dX + (mx * std::cos(phi) - my * std::sin(phi));
        const double cy = p0.m_dY + (my * std::cos(phi) + mx * std::sin(phi));
        const double ux0 = p0.m_dX - cx;
        const double uy0 = p0.m_dY - cy;
        const double lu = std::sqrt(ux0 * ux0 + uy0 * uy0);
        // Rounding can push the quotient just past 1, where acos would return NaN.
        const double ux = std::clamp(ux0 / lu, -1.0, 1.0);
        const double uy = uy0 / lu;
        double alpha = std::acos(ux) * kRadZuGrad;
        // acos covers only 0 to 180 degrees, so the sign of uy selects the lower half.
        if (uy < 0.0)
            alpha = 360.0 - alpha;
        const double thetaGrad = theta * kRadZuGrad;
        double a0 = alpha;
        double a1 = alpha + thetaGrad;
        // A clockwise segment is described as the counterclockwise arc from p1 back to p0, as
        // DxfBogenGrenzen expects.
        if (theta < 0.0) {
            a0 = alpha + 360.0 + thetaGrad;
            a1 = alpha;
        }
        double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
        DxfBogenGrenzen(cx, cy, rho, a0, a1, p0.m_dX, p0.m_dY, p1.m_dX, p1.m_dY, minX, maxX, minY, maxY);
        PunktInGrenzen(*this, minX, minY);
        PunktInGrenzen(*this, maxX, maxY);
    }
}

void CDxfGrenzen::PunktAufnehmen(double x, double y)
{
    PunktInGrenzen(*this, x, y);
}

void CDxfGrenzen::GrenzenAufnehmen(double minX, double minY, double maxX, double maxY)
{
    GrenzenInGrenzen(*this, minX, minY, maxX, maxY);
}

void CDxfLayerElement::AppendLine(const CDxfLineElement& linie)
{
    // The new element owns its copy and takes its kind from the pointer's class.
    m_Elements.emplace_back(std::make_unique<CDxfLineElement>(linie));
}
