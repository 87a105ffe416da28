#include "macros/WandungsAchse.h"

#include <array>
#include <cmath>
#include <cstring>

#include "macros/BasisEintrag.h"

namespace {

// The angles of the last few axes asked on this thread: the entries of a
// part lie on few sides, and the angles follow from the two vectors alone.
// Inputs are matched by their bits, so a match gives the very same angles.
struct AchsWinkel {
    double eingabe[6];
    double winkel[3];
};
struct AchsSpeicher {
    std::array<AchsWinkel, 8> eintraege;
    std::size_t belegt = 0;
    std::size_t naechster = 0;
};
thread_local AchsSpeicher t_Achsen;

bool AchsWinkelBerechnen(const CVektor& direction, const CVektor& reference, double& a, double& b, double& c)
{
    CVektor d = direction;
    CVektor r = reference;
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
    const double eingabe[6] = {direction.x, direction.y, direction.z, reference.x, reference.y, reference.z};
    AchsSpeicher& speicher = t_Achsen;
    for (std::size_t i = 0; i < speicher.belegt; ++i) {
        const AchsWinkel& e = speicher.eintraege[i];
        if (std::memcmp(e.eingabe, eingabe, sizeof eingabe) == 0) {
            a = e.winkel[0];
            b = e.winkel[1];
            c = e.winkel[2];
            return true;
        }
    }
    AchsWinkelBerechnen(direction, reference, a, b, c);
    AchsWinkel& neu = speicher.eintraege[speicher.naechster];
    std::memcpy(neu.eingabe, eingabe, sizeof eingabe);
    neu.winkel[0] = a;
    neu.winkel[1] = b;
    neu.winkel[2] = c;
    speicher.naechster = (speicher.naechster + 1) % speicher.eintraege.size();
    if (speicher.belegt < speicher.eintraege.size())
        ++speicher.belegt;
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
