// Intersection tests of collision boxes: against the Grundquader of the
// collision check, against faces, planes and other boxes (each optionally
// swept along a motion vector), point containment and the bounds of the part
// of a box below a height.

#include <cmath>

#include "foundation/Ebene.h"
#include "foundation/Flaeche.h"
#include "foundation/KollQuader.h"
#include "foundation/VektorArray.h"

namespace {

// Region code of a point against the region 0..S (0 inside, boundaries included).
int Bereichscode(const CVektor& S, const CVektor& P)
{
    int c = 0;
    if (P.x < 0.0)
        c |= 1;
    if (P.x > S.x)
        c |= 2;
    if (P.y < 0.0)
        c |= 4;
    if (P.y > S.y)
        c |= 8;
    if (P.z < 0.0)
        c |= 16;
    if (P.z > S.z)
        c |= 32;
    return c;
}

constexpr int kHalbierungen = 15;

// The bounds of the two boxes overlap (touching counts).
bool GrenzenUeberlappen(CKollQuader& a, CKollQuader& b)
{
    CVektor *amin = nullptr, *amax = nullptr, *bmin = nullptr, *bmax = nullptr;
    a.GetMinMaxZeiger(amin, amax);
    b.GetMinMaxZeiger(bmin, bmax);
    return !(bmin->x > amax->x || amin->x > bmax->x || bmin->y > amax->y || amin->y > bmax->y || bmin->z > amax->z ||
             amin->z > bmax->z);
}

// Face f of the six used by the face and box tests, built from base corner E
// and the edge vectors D and W as (E, E + W, E + W + D, E + D), moved by v.
CFlaeche Testflaeche(const CVektor (&c)[8], int f, const CVektor& v)
{
    static constexpr int kTabelle[6][3] = {{0, 1, 4}, {1, 2, 5}, {2, 3, 6}, {3, 0, 7}, {0, 1, 3}, {4, 5, 7}};
    const CVektor& E = c[kTabelle[f][0]];
    const CVektor D = c[kTabelle[f][1]] - E;
    const CVektor W = c[kTabelle[f][2]] - E;
    const CVektor Ev = E + v;
    return CFlaeche(Ev, Ev + W, Ev + W + D, Ev + D);
}

// The face swept by the edge from corner a to corner b under the motion m.
CFlaeche Kantenflaeche(const CVektor& a, const CVektor& b, const CVektor& m)
{
    return CFlaeche(a, a + m, b + m, b);
}

// The faces used by the plane and face cuts, in this corner order.
constexpr int kSchnittflaechen[6][4] = {{0, 1, 2, 3}, {0, 4, 7, 3}, {4, 5, 6, 7},
                                        {5, 1, 2, 6}, {3, 7, 6, 2}, {0, 1, 5, 4}};

// Calls f for every face of the box and of its sweep (when it has a motion
// vector): the faces at rest, the same moved by the motion, then the faces
// swept by the twelve edges.
template <class F>
void FuerAlleSchnittflaechen(const CKollQuader& q, F&& f)
{
    CVektor m;
    const bool bewegt = q.GetHilfsvektor(m) != 0;
    for (const auto& t : kSchnittflaechen) {
        CFlaeche fl(q.Eckpunkte[t[0]], q.Eckpunkte[t[1]], q.Eckpunkte[t[2]], q.Eckpunkte[t[3]]);
        f(fl);
        if (bewegt) {
            fl.Verschieben(m);
            f(fl);
        }
    }
    if (bewegt) {
        for (const auto& k : CKollQuader::cKantenEckpunkte)
            f(Kantenflaeche(q.Eckpunkte[k[0]], q.Eckpunkte[k[1]], m));
    }
}

// The segment P-Q pierces the face (boundary included); X is the point.
bool StreckeDurchFlaeche(const CFlaeche& f, const CVektor& P, const CVektor& Q, CVektor& X)
{
    const CVektor r = Q - P;
    const double rr = r.Skalarprodukt(r);
    if (!(rr > 1e-18))
        return false;
    if (!f.SchnittpunkteMitGeradeBestimmen2(P, r, X, 0.0, true))
        return false;
    const double t = (X - P).Skalarprodukt(r) / rr;
    return t >= -1e-9 && t <= 1.0 + 1e-9;
}

}  // namespace

namespace {

// Halves the segment AB toward the box region about S: true as soon as a
// point lies in the region or treffer(code, code) holds for an end and the
// middle, false when the segment lies wholly on one outer side of it.
template <class Treffer>
bool SegmentHalbieren(const CVektor& S, CVektor A, CVektor B, Treffer treffer)
{
    int cA = Bereichscode(S, A);
    int cB = Bereichscode(S, B);
    if (cA == 0 || cB == 0)
        return true;
    if (cA & cB)
        return false;
    if (treffer(cA, cB))
        return true;
    for (int i = 0; i < kHalbierungen; ++i) {
        const CVektor M = (A + B) / 2.0;
        const int cM = Bereichscode(S, M);
        if (cM == 0)
            return true;
        if ((cM & cB) && (cM & cA))
            return false;
        if (treffer(cA, cM) || treffer(cB, cM))
            return true;
        if (cM & cB) {
            B = M;
            cB = cM;
        } else if (cM & cA) {
            A = M;
            cA = cM;
        }
    }
    return false;
}

}  // namespace

bool StreckeSchneidetQuaderbereich(const CVektor& S, CVektor A, CVektor B)
{
    return SegmentHalbieren(S, A, B, [](int, int) { return false; });
}

bool StreckeSchneidetFlachbereich(const CVektor& S, CVektor A, CVektor B)
{
    int w = 0;
    if (S.x == 0.0)
        w = 3;
    if (S.y == 0.0)
        w = 12;
    if (S.z == 0.0)
        w = 48;
    if (w == 0)
        return true;
    // Both points inside on the other two axes and on opposite sides of the flat plane.
    return SegmentHalbieren(S, A, B,
                            [w](int cP, int cQ) { return (cP & ~w) == 0 && (cQ & ~w) == 0 && ((cP ^ cQ) & w) != 0; });
}

bool CKollQuader::KanteSchneidetQuader(CKollQuader& other)
{
    if (!GrenzenUeberlappen(*this, other))
        return false;
    CVektor *omin = nullptr, *omax = nullptr;
    other.GetMinMaxZeiger(omin, omax);
    const CVektor S = *omax;
    const bool flach = S.x == 0.0 || S.y == 0.0 || S.z == 0.0;
    for (const auto& k : cKantenEckpunkte) {
        const CVektor& a = Eckpunkte[k[0]];
        const CVektor& b = Eckpunkte[k[1]];
        if (flach ? StreckeSchneidetFlachbereich(S, a, b) : StreckeSchneidetQuaderbereich(S, a, b))
            return true;
    }
    return false;
}

bool CKollQuader::SchneidetFlaeche(const CFlaeche& F, const CVektor* m)
{
    CVektor *min = nullptr, *max = nullptr;
    GetMinMaxZeiger(min, max);
    if (F.GetMinX() > max->x || F.GetMinY() > max->y || F.GetMinZ() > max->z || min->x > F.GetMaxX() ||
        min->y > F.GetMaxY() || min->z > F.GetMaxZ())
        return false;

    CVektor s, e;
    if (m != nullptr) {
        for (const auto& k : cKantenEckpunkte)
            if (Kantenflaeche(Eckpunkte[k[0]], Eckpunkte[k[1]], *m).SchnittpunkteMitFlaecheBestimmen(F, s, e))
                return true;
    }
    const CVektor null(0.0, 0.0, 0.0);
    for (int f = 0; f < 6; ++f) {
        if (Testflaeche(Eckpunkte, f, null).SchnittpunkteMitFlaecheBestimmen(F, s, e))
            return true;
        if (m != nullptr && Testflaeche(Eckpunkte, f, *m).SchnittpunkteMitFlaecheBestimmen(F, s, e))
            return true;
    }
    return false;
}

bool CKollQuader::SchneidetQuader(CKollQuader& other, const CVektor* om, const CVektor* tm)
{
    if (!GrenzenUeberlappen(*this, other))
        return false;
    if (om != nullptr) {
        for (const auto& k : cKantenEckpunkte)
            if (SchneidetFlaeche(Kantenflaeche(other.Eckpunkte[k[0]], other.Eckpunkte[k[1]], *om), tm))
                return true;
    }
    const CVektor null(0.0, 0.0, 0.0);
    for (int f = 0; f < 6; ++f) {
        if (SchneidetFlaeche(Testflaeche(other.Eckpunkte, f, null), tm))
            return true;
        if (om != nullptr && SchneidetFlaeche(Testflaeche(other.Eckpunkte, f, *om), tm))
            return true;
    }
    return false;
}

bool CKollQuader::PunktInQuader(const CVektor& p) const
{
    CKollQuader kopie(*this);
    CVektor d;
    double A = 0.0, B = 0.0, C = 0.0;
    if (!kopie.AchsparallelAusrichten(d, A, B, C))
        return false;
    kopie.MinMaxBerechnen();
    CVektor q = p + d;
    q.Drehung_C(C);
    q.Drehung_B(B);
    q.Drehung_A(A);
    return q.x >= kopie.Minimum.x && q.x <= kopie.Maximum.x && q.y >= kopie.Minimum.y && q.y <= kopie.Maximum.y &&
           q.z >= kopie.Minimum.z && q.z <= kopie.Maximum.z;
}

int CKollQuader::SchnittpunkteMitEbene(const CEbene& ebene, CVektorArray& punkte) const
{
    punkte.RemoveAll();
    FuerAlleSchnittflaechen(*this, [&](const CFlaeche& fl) {
        CVektor s, e;
        if (!fl.SchnittstreckeMitEbene(ebene, s, e))
            return;
        if (!punkte.PunktInNaehe(s, 1e-5))
            punkte.Add(s);
        if (!punkte.PunktInNaehe(e, 1e-5))
            punkte.Add(e);
    });
    return punkte.GetSize();
}

int CKollQuader::SchnittpunkteMitFlaeche(const CFlaeche& flaeche, CVektorArray& punkte) const
{
    int angehaengt = 0;
    FuerAlleSchnittflaechen(*this, [&](const CFlaeche& fl) {
        CVektor s, e;
        if (!fl.SchnittpunkteMitFlaecheBestimmen(flaeche, s, e))
            return;
        punkte.Add(s);
        punkte.Add(e);
        angehaengt += 2;
    });
    return angehaengt;
}

void CKollQuader::MinMaxUnterhalbErweitern(CVektor& min, CVektor& max, double z)
{
    if (!MinMaxGueltig)
        MinMaxBerechnen();
    if (z <= Minimum.z)
        return;
    if (z >= Maximum.z || Achsparallel) {
        MinMaxErweitern(min, max);
        return;
    }
    const CFlaeche schnitt(CVektor(Minimum.x - 1.0, Minimum.y - 1.0, z), CVektor(Maximum.x + 1.0, Minimum.y - 1.0, z),
                           CVektor(Maximum.x + 1.0, Maximum.y + 1.0, z), CVektor(Minimum.x - 1.0, Maximum.y + 1.0, z));
    CVektorArray punkte;
    SchnittpunkteMitFlaeche(schnitt, punkte);
    for (const CVektor& e : Eckpunkte)
        if (e.z <= z)
            punkte.Add(e);
    for (const CVektor& p : punkte) {
        min = VektorMinimum(min, p);
        max = VektorMaximum(max, p);
    }
}

int CKollQuader::SchneidetPolygon(const CVektorArray& polygon, CVektorArray& punkte) const
{
    punkte.RemoveAll();
    const int n = polygon.GetSize();
    // The plane through the first point and the first two further points that
    // span one with it.
    for (int j = 1; j < n; ++j) {
        for (int k = j + 1; k < n; ++k) {
            const CEbene ebene(polygon[0], polygon[j], polygon[k]);
            if (!ebene.GetNormale().IstNullVektor())
                return SchnittpunkteMitEbene(ebene, punkte);
        }
    }
    return 0;
}

bool CKollQuader::SchnittpunkteMitGerade(const CFlaeche& flaeche, CVektor& punkt)
{
    CVektor *min = nullptr, *max = nullptr;
    GetMinMaxZeiger(min, max);
    if (flaeche.GetMinX() > max->x || flaeche.GetMinY() > max->y || flaeche.GetMinZ() > max->z ||
        min->x > flaeche.GetMaxX() || min->y > flaeche.GetMaxY() || min->z > flaeche.GetMaxZ())
        return false;

    CVektor m;
    const bool bewegt = GetHilfsvektor(m) != 0;
    CVektor X;
    // The box's edges (at rest, moved and the corners' paths) through the face.
    for (const auto& k : cKantenEckpunkte) {
        if (StreckeDurchFlaeche(flaeche, Eckpunkte[k[0]], Eckpunkte[k[1]], X) ||
            (bewegt && StreckeDurchFlaeche(flaeche, Eckpunkte[k[0]] + m, Eckpunkte[k[1]] + m, X))) {
            punkt = X;
            return true;
        }
    }
    if (bewegt) {
        for (const CVektor& e : Eckpunkte) {
            if (StreckeDurchFlaeche(flaeche, e, e + m, X)) {
                punkt = X;
                return true;
            }
        }
    }
    // The face's edges through the faces of the box and of its sweep.
    bool gefunden = false;
    FuerAlleSchnittflaechen(*this, [&](const CFlaeche& fl) {
        for (int i = 0; i < 4 && !gefunden; ++i) {
            if (StreckeDurchFlaeche(fl, flaeche.m_Eckpunkte[i], flaeche.m_Eckpunkte[(i + 1) % 4], X)) {
                punkt = X;
                gefunden = true;
            }
        }
    });
    if (gefunden)
        return true;
    // A face lying wholly inside the box.
    for (const CVektor& c : flaeche.m_Eckpunkte) {
        if (PunktInQuader(c)) {
            punkt = c;
            return true;
        }
        if (bewegt) {
            CKollQuader ende(*this);
            ende.Verschieben(m);
            ende.HilfsvektorAktiv = 0;
            if (ende.PunktInQuader(c)) {
                punkt = c;
                return true;
            }
        }
    }
    return false;
}
