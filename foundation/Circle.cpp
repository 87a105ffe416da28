/*
 * Finds the circle through three points in space by turning their plane parallel to XY, solving
 * there with the slopes of two chords and turning the centre back. The constructor looks for an
 * order of the points that the slope formula can divide by and hands it to KreisAusDreiPunkten; a
 * radius still at -1 marks failure. The intersection of two circles stands apart from this and
 * uses no member.
 */
#include "foundation/Circle.h"

#include <algorithm>
#include <cmath>

#include "foundation/Ebene.h"

CCircle::CCircle(const CVektor& p1, const CVektor& p2, const CVektor& p3)
{
    const CEbene ebene(p1, p2, p3);
    const CVektor n = ebene.GetNormale();
    double A = 0.0, B = 0.0, C = 0.0;
    if (!n.DrehwinkelZuRichtung(CVektor(0.0, 0.0, 1.0), A, B, C))
        return;

    CVektor q[3] = {p1, p2, p3};
    for (CVektor& p : q)
        p.Drehung_ABC(A, B, C);
    const double z0 = q[0].z;
    for (CVektor& p : q)
        p.z -= z0;

    // Orders whose chords would bring a zero divisor are skipped; when all six are, the radius
    // stays -1.
    static constexpr int kFolgen[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}};
    for (const auto& f : kFolgen) {
        if (!IstSenkrecht(q[f[0]], q[f[1]], q[f[2]])) {
            KreisAusDreiPunkten(q[f[0]], q[f[1]], q[f[2]]);
            break;
        }
    }

    m_Mittelpunkt.z += z0;
    m_Mittelpunkt.Drehung_CBA(-C, -B, -A);
    m_Ebenenvektor = n;
}

bool CCircle::IstSenkrecht(const CVektor& q1, const CVektor& q2, const CVektor& q3)
{
    const double ax = q2.x - q1.x, ay = q2.y - q1.y;
    const double bx = q3.x - q2.x, by = q3.y - q2.y;
    // A vertical first chord with a horizontal second one is accepted, as the solver handles it
    // without slopes: (0,0), (0,2), (4,2) give the centre (2,1).
    if (std::fabs(ax) <= 1e-9 && std::fabs(by) <= 1e-9)
        return false;
    return std::fabs(ay) <= 1e-7 || std::fabs(by) <= 1e-7 || std::fabs(ax) <= 1e-9 || std::fabs(bx) <= 1e-9;
}

int CCircle::KreisAusDreiPunkten(const CVektor& q1, const CVektor& q2, const CVektor& q3)
{
    const double ax = q2.x - q1.x, ay = q2.y - q1.y;
    const double bx = q3.x - q2.x, by = q3.y - q2.y;
    CVektor m;
    if (std::fabs(ax) <= 1e-9 && std::fabs(by) <= 1e-9) {
        m.Setzen((q2.x + q3.x) / 2.0, (q1.y + q2.y) / 2.0, 0.0);
    } else {
        const double ma = ay / ax;
        const double mb = by / bx;
        // Equal slopes mean three points on one line; the members keep their values.
        if (std::fabs(ma - mb) <= 1e-9)
            return 0;
        m.x = (ma * mb * (q1.y - q3.y) + mb * (q1.x + q2.x) - ma * (q2.x + q3.x)) / (2.0 * (mb - ma));
        m.y = (q1.y + q2.y) / 2.0 - (m.x - (q1.x + q2.x) / 2.0) / ma;
        m.z = 0.0;
    }
    m_Mittelpunkt = m;
    m_Radius = (m - q1).Betrag();
    return 1;
}

int CCircle::IntersectionCircleCircle(const CVektor& c1, double r1, const CVektor& c2, double r2, CVektor& p1,
                                      CVektor& p2)
{
    const double dx = c2.x - c1.x;
    const double dy = c2.y - c1.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d > std::fabs(r1) + std::fabs(r2))
        return -1;
    if (std::fabs(d) < 0.0001)
        return -2;
    // One circle inside the other without touching: no common point.
    if (d < std::fabs(std::fabs(r1) - std::fabs(r2)))
        return -1;
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
    // Where the circles touch, rounding can push the difference just below zero, and the root
    // would be NaN. Centres (0,0) and (8,0) with radii 5 give a = 4, h = 3 and the points (4,3)
    // and (4,-3).
    const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
    const double fx = c1.x + (a / d) * dx;
    const double fy = c1.y + (a / d) * dy;
    const double k = h / d;
    p1.Setzen(fx - k * dy, fy + k * dx, c1.z);
    p2.Setzen(fx + k * dy, fy - k * dx, c1.z);
    return 0;
}
