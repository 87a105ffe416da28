/*
 * Works out the three swivel angles for a machining direction and its reference, and drops points
 * that lie in a box turned by such angles. The entry overload passes its two vectors to the vector
 * overload, which gets the angles through a memo keyed by their six components.
 */
#include "macros/WandungsAchse.h"

#include <cmath>

#include "foundation/AngleMemo.h"
#include "macros/BasisEintrag.h"

namespace {

struct AchsWinkel;

bool AchsWinkelBerechnen(const CVektor& direction, const CVektor& reference, double& a, double& b, double& c)
{
    CVektor d = direction;
    CVektor r = reference;
    // (D x R) x D is the part of R square to D: D (0, 0, -1) and R (1, 0, 1) give (1, 0, 0). When
    // the product is zero, as for parallel vectors, R stays as it came.
    if (std::fabs(r.Winkel(d) - 90.0) > 0.001) {
        CVektor v = d;
        v.Kreuzprodukt(r);  // D x R
        v.Kreuzprodukt(d);  // (D x R) x D
        if (v.Skalarprodukt(r) < 0.0)
            v = v * -1.0;
        const double l = v.Betrag();
        if (l > 0.0)
            r = v / l;
    }
    CVektor u(r.x, r.y, 0.0);
    c = 0.0;
    if (u.Betrag() > 1e-5) {
        c = u.Winkel(CVektor(1, 0, 0));
        if (u.y > 0.0)
            c = -c;
    }
    // R goes into the XZ plane first, so that b can be measured against X alone. D must take the
    // same turns, or a would not fit.
    d.Drehung_C(c);
    r.Drehung_C(c);
    b = r.Winkel(CVektor(1, 0, 0));
    if (r.z < 0.0)
        b = -b;
    d.Drehung_B(b);
    r.Drehung_B(b);
    a = d.Winkel(CVektor(0, 0, -1));
    if (d.y > 0.0)
        a = -a;
    a = -a;
    b = -b;
    c = -c;
    return true;
}

}  // namespace

bool KoordinatensystemErmitteln(const CVektor& direction, const CVektor& reference, double& a, double& b, double& c)
{
    // The angles follow from the two vectors alone.
    const double eingabe[6] = {direction.x, direction.y, direction.z, reference.x, reference.y, reference.z};
    double winkel[3];
    krv::AngleMemo<AchsWinkel>::Get(
        eingabe, winkel, [&](double(&aus)[3]) { AchsWinkelBerechnen(direction, reference, aus[0], aus[1], aus[2]); });
    a = winkel[0];
    b = winkel[1];
    c = winkel[2];
    return true;
}

bool KoordinatensystemErmitteln(const CBasisEintrag& entry, double& a, double& b, double& c)
{
    return KoordinatensystemErmitteln(entry.m_Richtung, entry.m_Referenz, a, b, c);
}

void PunkteImQuaderEntfernen(std::vector<CVektor>& points, const CVektor& offset, const CVektor& extent, double a,
                             double b, double c)
{
    constexpr double tol = 1e-5;
    // Runs from the back, so an erase shifts only points already tested.
    for (size_t i = points.size(); i-- > 0;) {
        CVektor p = points[i] + offset;
        p.Drehung_C(c);
        p.Drehung_B(b);
        p.Drehung_A(a);
        if (p.x > -tol && p.y > -tol && p.z > -tol && p.x <= extent.x + tol && p.y <= extent.y + tol &&
            p.z <= extent.z + tol)
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
