// Swept envelopes of a collision box turned about one swivel axis: the
// envelope box (Huellquader) that encloses the whole sweep, the slice boxes
// (Scheibenquader) that follow the arc more closely, and the circle and sphere
// decompositions that make them. The arcs are evaluated by the quadrants the
// corners pass, not by sampled angles: the four corners farthest from the axis
// with a margin, the other four as far as they reach.

#include <algorithm>
#include <cmath>

#include "foundation/KollQuader.h"
#include "foundation/KollQuaderHuelleIntern.h"

namespace {

constexpr double kUnset = CSchwenkwinkel::kUnset;
// Added to every corner's distance from the axis.
constexpr double kRadiusZuschlag = 10.0;
// Sweeps beyond this are split into halves of 180 degrees.
constexpr double kTeilungsgrenze = 180.00001;
constexpr int kScheiben = 9;

double Einfach(double w)
{
    return static_cast<double>(static_cast<float>(w));
}

// Plane coordinates of the axis: u is the coordinate whose plus half-axis is
// crossed from quadrant 0 to 1, w the other (A: z, y; B: x, z; C: y, x).
void EbenenKoordinaten(int achse, const CVektor& p, double& u, double& w)
{
    switch (achse) {
    case 1:
        u = p.z;
        w = p.y;
        break;
    case 2:
        u = p.x;
        w = p.z;
        break;
    default:
        u = p.y;
        w = p.x;
        break;
    }
}

double Radius(int achse, const CVektor& p)
{
    switch (achse) {
    case 1: return std::sqrt(p.y * p.y + p.z * p.z);
    case 2: return std::sqrt(p.x * p.x + p.z * p.z);
    default: return std::sqrt(p.x * p.x + p.y * p.y);
    }
}

// Quadrant 0..3 of a point in the plane of rotation, -1 on the axis.
int Quadrant(int achse, const CVektor& p)
{
    // Quadrant 0 holds the plus half-axis of w (A: +y, B: +z, C: +x); a
    // positive sweep goes on across the plus half-axis of u into quadrant 1.
    double u = 0.0, w = 0.0;
    EbenenKoordinaten(achse, p, u, w);
    switch (achse) {
    case 1:  // y = w, z = u
        if (w >= 0.0 && u > 0.0)
            return 0;
        if (w < 0.0 && u >= 0.0)
            return 1;
        if (w <= 0.0 && u < 0.0)
            return 2;
        if (w > 0.0 && u <= 0.0)
            return 3;
        return -1;
    case 2:   // x = u, z = w
    default:  // y = u, x = w
        if (u > 0.0 && w >= 0.0)
            return 0;
        if (u >= 0.0 && w < 0.0)
            return 1;
        if (u < 0.0 && w <= 0.0)
            return 2;
        if (u <= 0.0 && w > 0.0)
            return 3;
        return -1;
    }
}

void Drehen(CVektor& p, int achse, double winkel)
{
    if (achse == 1)
        p.Drehung_A(winkel);
    else if (achse == 2)
        p.Drehung_B(winkel);
    else
        p.Drehung_C(winkel);
}

// The bounds of u as references into (min, max) along the coordinates (u, w)
// of the axis, in the order QuadrantenUebergangAuswerten takes them.
struct Ebenengrenzen {
    double* min1;
    double* max1;
    double* min2;
    double* max2;
};
Ebenengrenzen GrenzenDerEbene(int achse, CVektor& min, CVektor& max)
{
    switch (achse) {
    case 1: return {&min.z, &max.z, &min.y, &max.y};
    case 2: return {&min.x, &max.x, &min.z, &max.z};
    default: return {&min.y, &max.y, &min.x, &max.x};
    }
}

// Sweeps the prepared copy u about the axis by d: the bounds of the sweep into
// (min, max) and the largest corner radius (margin included). False when one
// of the four outermost corners lies on the axis.
bool BogenAuswerten(CKollQuader& u, int achse, double d, CVektor& min, CVektor& max, double& rMax)
{
    u.GetMinMax(min, max);
    KollQuaderEckradius radien[8];
    for (int k = 0; k < 8; ++k) {
        radien[k].Radius = Radius(achse, u.Eckpunkte[k]) + kRadiusZuschlag;
        radien[k].Eckpunkt = k;
    }
    std::stable_sort(radien, radien + 8, RadiusAbsteigendVergleichen);
    rMax = radien[0].Radius;
    const Ebenengrenzen g = GrenzenDerEbene(achse, min, max);
    for (int i = 0; i < 4; ++i) {
        CVektor p = u.Eckpunkte[radien[i].Eckpunkt];
        const int q0 = Quadrant(achse, p);
        Drehen(p, achse, d);
        const int q1 = Quadrant(achse, p);
        if (!CKollQuader::QuadrantenUebergangAuswerten(*g.min1, *g.max1, *g.min2, *g.max2, d, radien[i].Radius, q0, q1))
            return false;
    }
    // The inner corners: around the axis (a box the axis passes through) the
    // four outermost may share only two positions in the plane of rotation,
    // and an inner corner can pass a half-axis that none of them passes. Their
    // arcs extend the bounds only as far as they really reach (no margin), so
    // the envelope stays as it is wherever it already encloses the sweep.
    for (int i = 4; i < 8; ++i) {
        CVektor p = u.Eckpunkte[radien[i].Eckpunkt];
        const int q0 = Quadrant(achse, p);
        Drehen(p, achse, d);
        const int q1 = Quadrant(achse, p);
        if (q0 < 0 || q1 < 0)
            continue;  // a corner on the axis does not move
        CKollQuader::QuadrantenUebergangAuswerten(*g.min1, *g.max1, *g.min2, *g.max2, d,
                                                  radien[i].Radius - kRadiusZuschlag, q0, q1);
    }
    if (achse == 1)
        u.Drehung_A(d);
    else if (achse == 2)
        u.Drehung_B(d);
    else
        u.Drehung_C(d);
    CVektor umin, umax;
    u.GetMinMax(umin, umax);
    min = VektorMinimum(min, umin);
    max = VektorMaximum(max, umax);
    return true;
}

void QuaderDrehen(CKollQuader& q, int achse, double winkel)
{
    if (achse == 1)
        q.Drehung_A(winkel);
    else if (achse == 2)
        q.Drehung_B(winkel);
    else
        q.Drehung_C(winkel);
}

// Turns a slice box by the set angles of W (A, then B, then C), storing them
// with their turn flags.
void ScheibeDrehen(CKollQuader& q, const CSchwenkwinkel& W)
{
    if (W.A != kUnset) {
        q.Drehung_A(W.A);
        q.Achsdrehung.A = Einfach(W.A);
        q.ADrehenAktiv = 1;
    }
    if (W.B != kUnset) {
        q.Drehung_B(W.B);
        q.Achsdrehung.B = Einfach(W.B);
        q.BDrehenAktiv = 1;
    }
    if (W.C != kUnset) {
        q.Drehung_C(W.C);
        q.Achsdrehung.C = Einfach(W.C);
        q.CDrehenAktiv = 1;
    }
}

void ZerlegenFuerAchse(int achse, CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r)
{
    if (achse == 1)
        CKollQuader::KreisInQuaderZerlegenA(L, lo, hi, r, kScheiben);
    else if (achse == 2)
        CKollQuader::KreisInQuaderZerlegenB(L, lo, hi, r, kScheiben);
    else
        CKollQuader::KreisInQuaderZerlegen(L, lo, hi, r, kScheiben);
}

// Axis indexes 0 x, 1 y, 2 z.
double& Komponente(CVektor& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
double Komponente(const CVektor& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Slices of a circle (one chord axis) or a sphere (two chord axes) of radius
// r about the origin along the slicing axis s, cut to lo..hi.
void Zerlegen(CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r, int n, int s, int sehne1, int sehne2)
{
    L.clear();
    if (n <= 0)
        return;
    const double schritt = r / n;
    auto scheibe = [&](double unten, double oben, double c) {
        if (unten > oben)
            return;
        CVektor min = lo, max = hi;
        Komponente(min, s) = unten;
        Komponente(max, s) = oben;
        for (int a : {sehne1, sehne2}) {
            if (a < 0)
                continue;
            double von = -c, bis = c;
            if (von < Komponente(lo, a))
                von = Komponente(lo, a);
            if (bis > Komponente(hi, a))
                bis = Komponente(hi, a);
            // The circle's chord misses the bounds: this slice holds no part of both.
            if (von > bis)
                return;
            Komponente(min, a) = von;
            Komponente(max, a) = bis;
        }
        CKollQuader q;
        q.Ausdehnvektor = max - min;
        q.Einfuegvektor = (max + min) / 2.0;
        q.EckpunkteBerechnen();
        q.MinMaxUngueltig();
        q.EinfuegvektorAnwenden();
        L.push_back(std::move(q));
    };
    const double los = Komponente(lo, s), his = Komponente(hi, s);
    for (int i = 1; i <= n; ++i) {
        double unten = (i - 1) * schritt - r;
        double oben = i * schritt - r;
        const double h = r - i * schritt;
        const double c = std::sqrt(std::max(0.0, r * r - h * h));
        if (oben > his)
            oben = his;
        if (los > oben)
            continue;
        if (los > unten)
            unten = los;
        scheibe(unten, oben, c);
    }
    for (int j = 0; j < n; ++j) {
        double unten = j * schritt;
        double oben = (j + 1) * schritt;
        const double h = j * schritt;
        const double c = std::sqrt(std::max(0.0, r * r - h * h));
        if (los > unten)
            unten = los;
        if (unten > his)
            break;
        if (oben > his)
            oben = his;
        scheibe(unten, oben, c);
    }
}

}  // namespace

bool RadiusAbsteigendVergleichen(const KollQuaderEckradius& a, const KollQuaderEckradius& b)
{
    return a.Radius > b.Radius;
}

void KollQuaderHuelleBilden(CKollQuader& E, const CVektor& min, const CVektor& max)
{
    E.Offsetvektor.NullVektor();
    E.Ausdehnvektor = max - min;
    E.Einfuegvektor = min + E.Ausdehnvektor / 2.0;
    E.EckpunkteBerechnen();
    E.HilfsvektorAktiv = 0;
    E.Hilfsvektor.NullVektor();
    E.MinMaxUngueltig();
    for (CVektor& e : E.Eckpunkte)
        e += E.Einfuegvektor;
}

bool KollQuaderHuelleGueltig(const CKollQuader& E)
{
    return std::fabs(E.Ausdehnvektor.x) >= 1e-5 && std::fabs(E.Ausdehnvektor.y) >= 1e-5 &&
           std::fabs(E.Ausdehnvektor.z) >= 1e-5;
}

void KollQuaderGrenzenVereinigen(CKollQuader& q, CVektor& min, CVektor& max)
{
    CVektor qmin, qmax;
    q.GetMinMax(qmin, qmax);
    min = VektorMinimum(min, qmin);
    max = VektorMaximum(max, qmax);
}

void KollQuaderHaelftenVereinigen(CKollQuaderArray* L, CKollQuaderArray& L1, CKollQuaderArray& L2, CKollQuader& E1,
                                  CKollQuader& E2, CVektor& min, CVektor& max)
{
    if (L != nullptr) {
        for (CKollQuader& q : L1)
            L->push_back(std::move(q));
        for (CKollQuader& q : L2)
            L->push_back(std::move(q));
    }
    E1.GetMinMax(min, max);
    KollQuaderGrenzenVereinigen(E2, min, max);
}

void KollQuaderRuhend(const CKollQuader& quelle, CKollQuader& E, CKollQuaderArray* L, const CVektor& versatz)
{
    CKollQuader kopie(quelle);
    kopie.Verschieben(versatz);
    E = kopie;
    if (L != nullptr) {
        L->clear();
        L->push_back(std::move(kopie));
    }
}

bool CKollQuader::QuadrantenUebergangAuswerten(double& min1, double& max1, double& min2, double& max2, double schwenk,
                                               double radius, int q0, int q1)
{
    if (q0 < 0 || q0 > 3 || q1 < 0 || q1 > 3)
        return false;
    // Boundary q -> q + 1 crosses: 0 -> 1 plus first, 1 -> 2 minus second,
    // 2 -> 3 minus first, 3 -> 0 plus second.
    auto erweitern = [&](int grenze) {
        switch (grenze) {
        case 0:
            if (max1 < radius)
                max1 = radius;
            break;
        case 1:
            if (min2 > -radius)
                min2 = -radius;
            break;
        case 2:
            if (min1 > -radius)
                min1 = -radius;
            break;
        default:
            if (max2 < radius)
                max2 = radius;
            break;
        }
    };
    int von = q0, bis = q1;
    if (schwenk < 0.0)
        std::swap(von, bis);
    if (von == bis) {
        if (std::fabs(schwenk) > 91.0)
            for (int g = 0; g < 4; ++g)
                erweitern(g);
        return true;
    }
    for (int q = von; q != bis; q = (q + 1) % 4)
        erweitern(q);
    return true;
}

void CKollQuader::KreisInQuaderZerlegenA(CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r, int n)
{
    Zerlegen(L, lo, hi, r, n, 2, 1, -1);
}

void CKollQuader::KreisInQuaderZerlegenB(CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r, int n)
{
    Zerlegen(L, lo, hi, r, n, 2, 0, -1);
}

void CKollQuader::KreisInQuaderZerlegen(CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r, int n)
{
    Zerlegen(L, lo, hi, r, n, 1, 0, -1);
}

void CKollQuader::KugelInQuaderZerlegen(CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r, int n)
{
    Zerlegen(L, lo, hi, r, n, 2, 0, 1);
}

bool CKollQuader::HuellquaderDrehungABC(CKollQuader& E, CKollQuaderArray* L, const CVektor& p, int achse, double d,
                                        const CSchwenkwinkel& W) const
{
    if (std::fabs(d) < 1e-5) {
        KollQuaderRuhend(*this, E, L, p);
        return true;
    }
    if (achse < 1 || achse > 3)
        return false;
    CKollQuader u(*this);
    u.Verschieben(p);
    if (W.C != kUnset)
        u.Drehung_C(-W.C);
    if (W.B != kUnset)
        u.Drehung_B(-W.B);
    if (W.A != kUnset)
        u.Drehung_A(-W.A);

    CVektor min, max;
    if (std::fabs(d) > kTeilungsgrenze) {
        const double h = d > 0.0 ? 180.0 : -180.0;
        CSchwenkwinkel W1(W.A != kUnset ? 0.0 : kUnset, W.B != kUnset ? 0.0 : kUnset, W.C != kUnset ? 0.0 : kUnset);
        CSchwenkwinkel W2(W1);
        // The entry of the swept axis is raised by the half, an unset one as well.
        (achse == 1 ? W2.A : (achse == 2 ? W2.B : W2.C)) += h;

        if (L != nullptr)
            L->clear();
        CKollQuaderArray L1, L2;
        CKollQuader E1, E2;
        u.Verschieben(p * -1.0);
        if (!u.HuellquaderDrehungABC(E1, L != nullptr ? &L1 : nullptr, p, achse, h, W1))
            return false;
        u.Verschieben(p);
        QuaderDrehen(u, achse, h);
        u.Verschieben(p * -1.0);
        if (!u.HuellquaderDrehungABC(E2, L != nullptr ? &L2 : nullptr, p, achse, d - h, W2))
            return false;
        KollQuaderHaelftenVereinigen(L, L1, L2, E1, E2, min, max);
    } else {
        double rMax = 0.0;
        if (!BogenAuswerten(u, achse, d, min, max, rMax))
            return false;
        if (L != nullptr)
            ZerlegenFuerAchse(achse, *L, min, max, rMax);
    }

    if (L != nullptr)
        for (CKollQuader& q : *L)
            ScheibeDrehen(q, W);
    KollQuaderHuelleBilden(E, min, max);
    if (!KollQuaderHuelleGueltig(E))
        return false;
    if (W.A != kUnset)
        E.Drehung_A(W.A);
    if (W.B != kUnset)
        E.Drehung_B(W.B);
    if (W.C != kUnset)
        E.Drehung_C(W.C);
    return true;
}

bool CKollQuader::HuellquaderDrehungB(CKollQuader& E, CKollQuaderArray* L, const CVektor& p, double d, double s) const
{
    if (std::fabs(d) < 1e-5) {
        KollQuaderRuhend(*this, E, L, p);
        return true;
    }
    CVektor min, max;
    if (std::fabs(d) > kTeilungsgrenze) {
        const double h = d > 0.0 ? 180.0 : -180.0;
        if (L != nullptr)
            L->clear();
        CKollQuaderArray L1, L2;
        CKollQuader E1, E2;
        if (!HuellquaderDrehungB(E1, L != nullptr ? &L1 : nullptr, p, h, s))
            return false;
        CKollQuader zweite(*this);
        zweite.Verschieben(p);
        zweite.Drehung_B(h);
        zweite.Verschieben(p * -1.0);
        if (!zweite.HuellquaderDrehungB(E2, L != nullptr ? &L2 : nullptr, p, d - h, s + h))
            return false;
        KollQuaderHaelftenVereinigen(L, L1, L2, E1, E2, min, max);
        KollQuaderHuelleBilden(E, min, max);
        return KollQuaderHuelleGueltig(E);
    }

    CKollQuader u(*this);
    u.Verschieben(p);
    u.Drehung_B(-s);
    double rMax = 0.0;
    if (!BogenAuswerten(u, 2, d, min, max, rMax))
        return false;
    if (L != nullptr) {
        KreisInQuaderZerlegenB(*L, min, max, rMax, kScheiben);
        for (CKollQuader& q : *L) {
            q.Drehung_B(s);
            q.Achsdrehung.B = Einfach(s);
            q.BDrehenAktiv = 1;
        }
    }
    KollQuaderHuelleBilden(E, min, max);
    if (!KollQuaderHuelleGueltig(E))
        return false;
    E.Drehung_B(s);
    return true;
}

bool CKollQuader::HuellquaderDrehungAB(CKollQuader& E, CKollQuaderArray* L, const CVektor& p, double d, double b) const
{
    if (std::fabs(d) < 1e-5) {
        KollQuaderRuhend(*this, E, L, p);
        return true;
    }
    const bool bGesetzt = b != kUnset;
    CKollQuader u(*this);
    u.Verschieben(p);
    if (bGesetzt)
        u.Drehung_B(-b);
    CVektor min, max;
    double rMax = 0.0;
    if (!BogenAuswerten(u, 1, d, min, max, rMax))
        return false;

    auto nachB = [&](CKollQuader& q) {
        if (bGesetzt) {
            q.Drehung_B(b);
            q.BDrehenAktiv = 1;
            q.Achsdrehung.B = Einfach(b);
        } else {
            q.BDrehenAktiv = 0;
        }
    };
    KollQuaderHuelleBilden(E, min, max);
    if (!KollQuaderHuelleGueltig(E))
        return false;
    nachB(E);
    if (L != nullptr) {
        KreisInQuaderZerlegenA(*L, min, max, rMax, kScheiben);
        for (CKollQuader& q : *L)
            nachB(q);
    }
    return true;
}
