#include "foundation/Linie.h"

#include <algorithm>
#include <climits>
#include <cmath>

bool CLinie::operator<(const CLinie& l) const
{
    if (m_Start != l.m_Start)
        return m_Start < l.m_Start;
    if (m_Ende != l.m_Ende)
        return m_Ende < l.m_Ende;
    return false;
}

bool CLinie::IstParallel(const CLinie& l) const
{
    const CVektor d1 = m_Ende - m_Start;
    const CVektor d2 = l.m_Ende - l.m_Start;
    const double b1 = d1.Betrag();
    const double b2 = d2.Betrag();
    if (b1 < 1e-5 || b2 < 1e-5)
        return false;
    return std::fabs(std::fabs(d1.Skalarprodukt(d2)) / b2 - b1) < 1e-5;
}

int CLinie::SchnittpunktXY(const CLinie& l, CVektor& schnitt) const
{
    struct Gerade {
        bool senkrecht;
        double m;
        double c;
    };
    auto gerade = [](const CLinie& g) {
        const double dx = g.m_Ende.x - g.m_Start.x;
        if (std::fabs(dx) < 1e-5)
            return Gerade{true, 0.0, 0.0};
        const double m = (g.m_Ende.y - g.m_Start.y) / dx;
        return Gerade{false, m, g.m_Start.y - g.m_Start.x * m};
    };
    const Gerade g1 = gerade(*this);
    const Gerade g2 = gerade(l);
    if (g1.senkrecht && g2.senkrecht)
        return 0;
    if (g1.senkrecht) {
        schnitt.x = m_Start.x;
        schnitt.y = m_Start.x * g2.m + g2.c;
        return 1;
    }
    if (g2.senkrecht) {
        schnitt.x = l.m_Start.x;
        schnitt.y = l.m_Start.x * g1.m + g1.c;
        return 1;
    }
    if (std::fabs(g1.m - g2.m) < 1e-5)
        return 0;
    const double x = (g2.c - g1.c) / (g1.m - g2.m);
    schnitt.x = x;
    schnitt.y = x * g1.m + g1.c;
    return 1;
}

bool CLinie::SchneidetLinie(const CLinie& l, CVektor& schnitt) const
{
    schnitt.z = 0.0;
    const double ax0 = std::min(m_Start.x, m_Ende.x), ax1 = std::max(m_Start.x, m_Ende.x);
    const double ay0 = std::min(m_Start.y, m_Ende.y), ay1 = std::max(m_Start.y, m_Ende.y);
    const double bx0 = std::min(l.m_Start.x, l.m_Ende.x), bx1 = std::max(l.m_Start.x, l.m_Ende.x);
    const double by0 = std::min(l.m_Start.y, l.m_Ende.y), by1 = std::max(l.m_Start.y, l.m_Ende.y);
    if (ax1 < bx0 || bx1 < ax0 || ay1 < by0 || by1 < ay0)
        return false;
    if (SchnittpunktXY(l, schnitt) != 1)
        return false;
    const double x = schnitt.x, y = schnitt.y;
    return x >= ax0 && x <= ax1 && y >= ay0 && y <= ay1 && x >= bx0 && x <= bx1 && y >= by0 && y <= by1;
}

double CLinie::AbstandPunktLinie(const CVektor& p) const
{
    return AbstandPunktStrecke(p, m_Start, m_Ende);
}

int BogenInLinienZerlegen(CLinieArray& linien, const CVektor& mitte, double startWinkel, double endWinkel,
                          double radius, double sehnenhoehe)
{
    const double r = radius;
    const double h = sehnenhoehe;
    // A chord height outside 0 < h <= r has no step angle.
    if (!(h > 0.0) || !(h <= r) || !std::isfinite(r))
        return 0;
    double s = (endWinkel - startWinkel) * 0.017453292519943295;
    if (s < 0.0)
        s += 6.283185307179586;
    const double w = 2.0 * std::asin(2.0 * std::sqrt(2.0 * r * h - h * h) / (2.0 * r));
    const double anzahl = std::ceil(s / w);
    // Rule for the conversion to a count: no chords for a NaN, zero, negative or
    // unrepresentable number of steps.
    if (!(anzahl >= 1.0) || anzahl > static_cast<double>(INT_MAX))
        return 0;
    const int n = static_cast<int>(anzahl);
    const double schritt = (s / n) * 57.29577951308232;
    for (int i = 0; i < n; ++i) {
        CVektor p(r, 0.0, 0.0);
        CVektor q(r, 0.0, 0.0);
        p.Drehung_C(startWinkel + i * schritt);
        q.Drehung_C(startWinkel + (i + 1) * schritt);
        linien.Add(CLinie(p + mitte, q + mitte));
    }
    return n;
}

bool BulgeZuBogen(double x0, double y0, double x1, double y1, double bulge, BulgeBogen& bogen)
{
    constexpr double kPi = 3.141592653589793;
    const double sehne = std::hypot(x1 - x0, y1 - y0);
    if (bulge == 0.0 || !(sehne > 1e-12) || !std::isfinite(bulge))
        return false;
    const double theta = 4.0 * std::atan(bulge);
    const double rho = sehne / (2.0 * std::sin(theta / 2.0));
    const double mx = (x1 - x0) * rho / sehne;
    const double my = (y1 - y0) * rho / sehne;
    const double phi = (kPi - theta) / 2.0;
    bogen.theta = theta;
    bogen.rho = rho;
    bogen.cx = x0 + (mx * std::cos(phi) - my * std::sin(phi));
    bogen.cy = y0 + (my * std::cos(phi) + mx * std::sin(phi));
    return true;
}
