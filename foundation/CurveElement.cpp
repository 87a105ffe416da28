#include "foundation/CurveElement.h"

#include <climits>
#include <cmath>
#include <utility>

#include "foundation/VektorArray.h"

namespace {

const CVektor kZAchse(0.0, 0.0, 1.0);
const CVektor kXAchse(1.0, 0.0, 0.0);

// Start or end angle of a radius vector turned into the arc's plane: 0..360.
double EbenenWinkel(const CVektor& v)
{
    const double w = v.Winkel(kXAchse);
    return v.y >= 0.0 ? w : 360.0 - w;
}

// The radius vector s turned by the angle about the arc's axis, whose plane
// angles are A and B.
CVektor UmAchseDrehen(CVektor s, double A, double B, double winkel)
{
    s.Drehung_B(B);
    s.Drehung_A(A);
    s.Drehung_C(winkel);
    s.Drehung_A(-A);
    s.Drehung_B(-B);
    return s;
}

}  // namespace

bool CCurveElement::Umkehren()
{
    std::swap(m_Start, m_Ende);
    if (m_nTyp == kBogen)
        m_Vektor4 = m_Vektor4 * -1.0;
    return m_nTyp == kLinie || m_nTyp == kBogen;
}

double CCurveElement::BogenWinkelXY() const
{
    if (m_nTyp != kBogen)
        return kKeinBogen;
    double d = (m_Ende - m_Mitte).WinkelXY() - (m_Start - m_Mitte).WinkelXY();
    if (d <= -180.0)
        d += 360.0;
    if (d > 180.0)
        d -= 360.0;
    return d;
}

void CCurveElement::BogenWinkelBestimmen(double& A, double& B, double& startWinkel, double& endWinkel,
                                         double& bogen) const
{
    const CVektor ohneY(m_Vektor4.x, 0.0, m_Vektor4.z);
    B = 0.0;
    if (ohneY.Betrag() > 1e-5) {
        B = ohneY.Winkel(kZAchse);
        if (m_Vektor4.x > 0.0)
            B = -B;
    }
    CVektor achse = m_Vektor4;
    achse.Drehung_B(B);
    A = achse.Winkel(kZAchse);
    if (achse.y < 0.0)
        A = -A;

    CVektor s = m_Start - m_Mitte;
    CVektor e = m_Ende - m_Mitte;
    s.Drehung_B(B);
    s.Drehung_A(A);
    e.Drehung_B(B);
    e.Drehung_A(A);
    startWinkel = EbenenWinkel(s);
    endWinkel = EbenenWinkel(e);
    bogen = endWinkel - startWinkel;
    if (bogen < 0.0)
        bogen += 360.0;
}

bool CCurveElement::BogenInPunkte(CVektorArray& punkte) const
{
    if (m_nTyp != kBogen)
        return false;
    double A = 0.0, B = 0.0, start = 0.0, ende = 0.0, bogen = 0.0;
    BogenWinkelBestimmen(A, B, start, ende, bogen);
    const double r = (m_Start - m_Mitte).Betrag();

    // The step angle whose chord has the height 0.1 on radius r.
    const double h2 = kSehnenhoehe * kSehnenhoehe;
    const double schrittWinkel = 2.0 * std::asin(std::sqrt(0.2 * r - h2) / r) * 57.29577951308232;
    const double anzahl = std::ceil(bogen / schrittWinkel);

    punkte.RemoveAll();
    punkte.Add(m_Start);
    // Rule for the step count: a radius too small for the chord rule (no finite,
    // non-negative count) gives no steps, so the list holds the start point alone.
    if (!std::isfinite(anzahl) || anzahl < 0.0 || anzahl >= static_cast<double>(INT_MAX))
        return true;
    const int n = static_cast<int>(anzahl);
    const double schritt = n > 0 ? bogen / n : 0.0;
    const CVektor s = m_Start - m_Mitte;
    for (int i = 0; i <= n; ++i)
        punkte.Add(UmAchseDrehen(s, A, B, i * schritt) + m_Mitte);
    return true;
}

bool CCurveElement::LinieVersetzen(double d)
{
    const CVektor v = m_Ende - m_Start;
    if (v.Betrag() < 1e-5)
        return false;
    CVektor n = v;
    n.Kreuzprodukt(kZAchse);
    const double laenge = n.Betrag();
    // A line along Z has no sideways direction in XY.
    if (laenge < 1e-5)
        return false;
    const CVektor w = n * (d / laenge);
    m_Start += w;
    m_Ende += w;
    return true;
}

bool CCurveElement::BogenVersetzen(double d)
{
    auto versetzen = [&](CVektor& p) {
        const CVektor radius = p - m_Mitte;
        const double r = radius.Betrag();
        if (r < 1e-5)
            return false;
        const double m = (r + d) / r;
        if (m <= 0.0)
            return false;
        p = m_Mitte + radius * m;
        return true;
    };
    if (!versetzen(m_Start))
        return false;
    return versetzen(m_Ende);
}

void CCurveElement::NormaleAmEnde(CVektor& normale, int amEnde) const
{
    if (m_nTyp == kLinie) {
        normale = kZAchse;
        normale.Kreuzprodukt(amEnde == 1 ? m_Ende - m_Start : m_Start - m_Ende);
        return;
    }
    normale = kXAchse;
    normale.Drehung_C(amEnde == 1 ? (m_Ende - m_Mitte).WinkelXY() : (m_Mitte - m_Start).WinkelXY());
}
