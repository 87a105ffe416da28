#include "foundation/Vektor.h"

#include <cmath>

#include "foundation/Helpers.h"
#include "platform/Archive.h"

IMPLEMENT_SERIAL(CVektor, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr double kGradZuRad = 0.017453292519943295;
constexpr double kRadZuGrad = 57.29577951308232;

// fmod(winkel, 360), which is exact: an angle below 360 in size is its own
// remainder, and the library call is left out for it.
double Rest360(double winkel)
{
    return std::fabs(winkel) < 360.0 ? winkel : std::fmod(winkel, 360.0);
}

double ZuRad(double winkel)
{
    return Rest360(winkel) * kGradZuRad;
}

}  // namespace

void CVektor::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << x << y << z;
    else
        ar >> x >> y >> z;
}

bool CVektor::IstParallelOderSenkrecht(const CVektor& v, double toleranz) const
{
    const double w = Winkel(v);
    return toleranz >= std::fabs(w) || toleranz >= std::fabs(w - 90.0) || toleranz >= std::fabs(w - 180.0);
}

bool CVektor::KleinwertePruefen() const
{
    for (double k : {x, y, z}) {
        const double a = std::fabs(k);
        if (a > 0.05 && a < 0.25)
            return false;
    }
    return true;
}

void CVektor::NaheWerteUebernehmen(const CVektor& p)
{
    // The upper bound is the double just above 0.15, so that a difference of
    // exactly 0.15 (as computed) is still taken over.
    constexpr double kObergrenze = 0.15000000000000002;
    auto nahe = [](double& k, double soll) {
        const double d = std::fabs(k - soll);
        if (d > 0.05 && d < kObergrenze)
            k = soll;
    };
    nahe(x, p.x);
    nahe(y, p.y);
    nahe(z, p.z);
}

void CVektor::Trim(double epsilon)
{
    if (std::fabs(x) < epsilon)
        x = 0.0;
    if (std::fabs(y) < epsilon)
        y = 0.0;
    if (std::fabs(z) < epsilon)
        z = 0.0;
}

void CVektor::Runden(int decimals, int digit)
{
    x = DoubleRound(x, decimals, digit);
    y = DoubleRound(y, decimals, digit);
    z = DoubleRound(z, decimals, digit);
}

void CVektor::KoordinatenBegrenzen()
{
    auto begrenzen = [](double& k) {
        if (k < -1.0)
            k = -1.0;
        else if (k > 1.0)
            k = 1.0;
    };
    begrenzen(x);
    begrenzen(y);
    begrenzen(z);
}

void CDrehwinkel::Berechnen(double winkel)
{
    const double r = ZuRad(winkel);
    c = std::cos(r);
    s = std::sin(r);
}

void CVektor::Drehung_ABC(double a, double b, double c)
{
    if (a != CSchwenkwinkel::kUnset)
        Drehung_A(a);
    if (b != CSchwenkwinkel::kUnset)
        Drehung_B(b);
    if (c != CSchwenkwinkel::kUnset)
        Drehung_C(c);
}

void CVektor::Drehung_CBA(double c, double b, double a)
{
    if (c != CSchwenkwinkel::kUnset)
        Drehung_C(c);
    if (b != CSchwenkwinkel::kUnset)
        Drehung_B(b);
    if (a != CSchwenkwinkel::kUnset)
        Drehung_A(a);
}

double CVektor::Winkel(const CVektor& v) const
{
    const double h = Betrag() * v.Betrag();
    if (h == 0.0)
        return 0.0;
    double q = Skalarprodukt(v) / h;
    if (q < -1.0)
        q = -1.0;
    else if (q > 1.0)
        q = 1.0;
    return Rest360(std::acos(q) * kRadZuGrad);
}

double CVektor::WinkelXY() const
{
    if (x == 0.0)
        return y >= 0.0 ? 90.0 : 270.0;
    double w = std::atan(y / x) * 180.0 / 3.141592653589793;
    if (x < 0.0)
        w += 180.0;
    if (w < 0.0)
        w += 360.0;
    return w;
}

bool CVektor::DrehwinkelZuRichtung(const CVektor& t, double& outA, double& outB, double& outC) const
{
    const CVektor& v = *this;
    const double lv = v.Betrag();
    const double lt = t.Betrag();
    if (lv < 0.0001 || lt < 0.0001)
        return false;

    double A = 0.0;
    const CVektor p(0.0, v.y, v.z);
    if (p.Betrag() > 0.00001) {
        const double w = p.Winkel(CVektor(0.0, 0.0, 1.0));
        A = v.y > 0.0 ? w : 360.0 - w;
    }

    const double et = std::asin(t.z / lt) * kRadZuGrad;
    const CVektor n = v / lv;
    const double ra = ZuRad(A);
    const double ev = std::asin(std::sin(ra) * n.y + std::cos(ra) * n.z) * kRadZuGrad;
    const double B = n.x >= 0.0 ? ev - et : et - ev;

    double C = 0.0;
    const CVektor txy(t.x, t.y, 0.0);
    if (txy.Betrag() > 0.00001) {
        const double w = txy.Winkel(CVektor(1.0, 0.0, 0.0));
        C = t.y > 0.0 ? w : 360.0 - w;
        const double rb = ZuRad(B);
        const double x2 = std::sin(rb) * (std::cos(ra) * v.z + std::sin(ra) * v.y) + std::cos(rb) * v.x;
        if (x2 < 0.0)
            C -= 180.0;
    }

    outA = A;
    outB = B;
    outC = C;

    CVektor probe(v);
    probe.Drehung_ABC(A, B, C);
    return std::fabs(probe.x - t.x) < 0.00001 && std::fabs(probe.y - t.y) < 0.00001 &&
           std::fabs(probe.z - t.z) < 0.00001;
}

bool CVektor::LotfusspunktAufStrecke(CVektor& result, const CVektor& a, const CVektor& b) const
{
    const CVektor w = b - a;
    const double lw = w.Betrag();
    if (lw < 1e-5)
        return false;
    const CVektor ap = *this - a;
    const double dot = w.Skalarprodukt(ap);
    const double t = dot / lw;
    if (t < 0.0 || t > lw)
        return false;
    result = a + w * (dot / (lw * lw));
    return true;
}

double AbstandPunktGerade(const CVektor& p, const CVektor& a, const CVektor& b)
{
    const CVektor d = p - a;
    CVektor u = b - a;
    u /= u.Betrag();
    u.Kreuzprodukt(d);
    return u.Betrag();
}

double AbstandPunktStrecke(const CVektor& p, const CVektor& a, const CVektor& b)
{
    const CVektor d = p - a;
    const CVektor ab = b - a;
    const double r = ab.Betrag();
    const double t = ab.Skalarprodukt(d) / r;
    if (t < 0.0)
        return (p - a).Betrag();
    if (t > r)
        return (p - b).Betrag();
    CVektor u = ab / r;
    u.Kreuzprodukt(d);
    return u.Betrag();
}

bool WinkelImBereich(double winkel, double start, double ende)
{
    if (!std::isfinite(winkel) || !std::isfinite(start) || !std::isfinite(ende))
        return false;
    // Far-out values are reduced first so that the stepping below stays short.
    if (std::fabs(winkel) > 3600.0)
        winkel = std::fmod(winkel, 360.0);
    if (start < -3600.0)
        start = std::fmod(start, 360.0);
    if (ende < -3600.0)
        ende = std::fmod(ende, 360.0);
    while (winkel < 0.0)
        winkel += 360.0;
    while (winkel > 360.0)
        winkel -= 360.0;
    while (start < 0.0)
        start += 360.0;
    while (ende < 0.0)
        ende += 360.0;
    if (ende >= start)
        return start <= winkel && winkel <= ende;
    return (0.0 <= winkel && winkel <= ende) || (start <= winkel && winkel <= 360.0);
}

void CSchwenkwinkel::Normieren()
{
    auto normieren = [](double& a) {
        if (std::fabs(a - kUnset) <= 1e-5)
            return;
        a = std::fmod(a, 360.0);
        if (std::fabs(std::fabs(a) - 360.0) <= 1e-5 || std::fabs(a) < 1e-5)
            a = 0.0;
        if (a < 0.0)
            a += 360.0;
    };
    normieren(A);
    normieren(B);
    normieren(C);
}
