// Envelopes of combined swivel motions (A with B, B with C): the motion about
// the first axis is enveloped and cut into slice boxes, each slice is swept
// about the second axis, and the union is cut once more into slices of a
// sphere about the second pivot.

#include <algorithm>
#include <cmath>

#include "foundation/KollQuader.h"
#include "foundation/KollQuaderHuelleIntern.h"

namespace {

constexpr double kUnset = CSchwenkwinkel::kUnset;
constexpr double kRadiusZuschlag = 10.0;
constexpr int kScheiben = 9;

bool Steht(double d)
{
    return std::fabs(d) < 1e-5;
}
bool Bewegt(double d)
{
    return std::fabs(d) > 1e-5;
}
// The motion from s by d passes through the zero angle.
bool DurchNull(double s, double d)
{
    return (s < -1e-5 && s + d > 1e-5) || (s > 1e-5 && s + d < -1e-5);
}

void AlleVerschieben(CKollQuader& E, CKollQuaderArray& L, const CVektor& v)
{
    E.Verschieben(v);
    for (CKollQuader& q : L)
        q.Verschieben(v);
}

// The two halves of a sweep through the zero angle: their slices one after
// the other in L, and the envelope of both in E; false when it is no valid
// envelope.
bool HaelftenVereinigen(CKollQuader& E, CKollQuaderArray& L, CKollQuaderArray& L1, CKollQuaderArray& L2,
                        CKollQuader& E1, CKollQuader& E2)
{
    CVektor min, max;
    KollQuaderHaelftenVereinigen(&L, L1, L2, E1, E2, min, max);
    KollQuaderHuelleBilden(E, min, max);
    return KollQuaderHuelleGueltig(E);
}

}  // namespace

bool CKollQuader::HuellquaderBewegung(CKollQuader& E, CKollQuaderArray& L, const CVektor& w, double dA, double sA,
                                      const CVektor& v, double dB, double b) const
{
    if (Steht(dA) && Steht(dB)) {
        KollQuaderRuhend(*this, E, &L, v);
        return true;
    }
    if (Bewegt(dA) && Steht(dB)) {
        if (!HuellquaderDrehungAB(E, &L, w, dA, b))
            return false;
        AlleVerschieben(E, L, v - w);
        return true;
    }
    if (Steht(dA) && Bewegt(dB))
        return HuellquaderDrehungB(E, &L, v, dB, b);

    if (Bewegt(dA) && Bewegt(dB) && DurchNull(sA, dA)) {
        L.clear();
        CKollQuaderArray L1, L2;
        CKollQuader E1, E2;
        if (!HuellquaderBewegung(E1, L1, w, -sA, sA, v, dB, b))
            return false;
        // The box at A = 0.
        CKollQuader h(*this);
        h.Verschieben(w);
        h.Drehung_B(-b);
        h.Drehung_A(-sA);
        h.Drehung_B(b);
        h.Verschieben(w * -1.0);
        if (!h.HuellquaderBewegung(E2, L2, w, sA + dA, 0.0, v, dB, b))
            return false;
        return HaelftenVereinigen(E, L, L1, L2, E1, E2);
    }

    // Both move (or a sweep of exactly 1e-5): sweep every slice of the A
    // envelope about B.
    CKollQuaderArray L1;
    CKollQuader m;
    if (!HuellquaderDrehungAB(m, &L1, w, dA, b))
        return false;
    CVektor t = w - v;
    t.y = 0.0;
    auto versetzen = [&](CKollQuader& q) {
        q.Drehung_B(-b);
        q.Verschieben(t);
        q.Drehung_B(b);
    };
    versetzen(m);
    CVektor min, max;
    m.GetMinMax(min, max);
    for (const CKollQuader& scheibe : L1) {
        CKollQuader h(scheibe);
        versetzen(h);
        KollQuaderGrenzenVereinigen(h, min, max);
        CKollQuader eh;
        if (!h.HuellquaderDrehungB(eh, nullptr, CVektor(0.0, 0.0, 0.0), dB, b))
            return false;
        KollQuaderGrenzenVereinigen(eh, min, max);
        h.Drehung_B(dB);
        KollQuaderGrenzenVereinigen(h, min, max);
    }
    L1.clear();

    double R = 0.0;
    for (const CVektor& e : Eckpunkte) {
        const CVektor p = e + w;
        R = std::max(R, std::sqrt(p.y * p.y + p.z * p.z) + kRadiusZuschlag);
    }
    for (const CVektor& e : m.Eckpunkte)
        R = std::max(R, std::sqrt(e.x * e.x + e.z * e.z));

    KugelInQuaderZerlegen(L, min, max, R, kScheiben);
    const CVektor versatz(0.0, v.y - w.y, 0.0);
    for (CKollQuader& q : L)
        q.Verschieben(versatz);
    KollQuaderHuelleBilden(E, min, max);
    E.Verschieben(versatz);
    return KollQuaderHuelleGueltig(E);
}

bool CKollQuader::HuellquaderDrehungBC(CKollQuader& E, CKollQuaderArray& L, const CVektor& w, double dB, double sB,
                                       const CVektor& v, double dC, double c) const
{
    if (Steht(dB) && Steht(dC)) {
        KollQuaderRuhend(*this, E, &L, v);
        return true;
    }
    if (Bewegt(dB) && Steht(dC)) {
        if (!HuellquaderDrehungABC(E, &L, w, 2, dB, CSchwenkwinkel(kUnset, sB, c)))
            return false;
        AlleVerschieben(E, L, v - w);
        return true;
    }
    if (Steht(dB) && Bewegt(dC))
        return HuellquaderDrehungABC(E, &L, v, 3, dC, CSchwenkwinkel(kUnset, kUnset, c));

    if (Bewegt(dB) && Bewegt(dC) && DurchNull(sB, dB)) {
        L.clear();
        CKollQuaderArray L1, L2;
        CKollQuader E1, E2;
        if (!HuellquaderDrehungBC(E1, L1, w, -sB, sB, v, dC, c))
            return false;
        // The box at B = 0.
        CKollQuader h(*this);
        h.Verschieben(w);
        h.Drehung_C(-c);
        h.Drehung_B(-sB);
        h.Drehung_C(c);
        h.Verschieben(w * -1.0);
        if (!h.HuellquaderDrehungBC(E2, L2, w, sB + dB, 0.0, v, dC, c))
            return false;
        return HaelftenVereinigen(E, L, L1, L2, E1, E2);
    }

    // Both move (or a sweep of exactly 1e-5): sweep every slice of the B
    // envelope about C.
    CKollQuaderArray L1;
    CKollQuader m;
    if (!HuellquaderDrehungABC(m, &L1, w, 2, dB, CSchwenkwinkel(kUnset, sB, c)))
        return false;
    // Without slices there is nothing to gather bounds from.
    if (L1.empty())
        return false;
    CVektor t = w - v;
    t.z = 0.0;
    double R = 0.0;
    CVektor min, max;
    const CSchwenkwinkel ohneWinkel(kUnset, kUnset, kUnset);
    bool erste = true;
    for (const CKollQuader& scheibe : L1) {
        CKollQuader h(scheibe);
        for (const CVektor& e : h.Eckpunkte)
            R = std::max(R, e.Betrag());
        h.Drehung_C(-c);
        h.Verschieben(t);
        h.Drehung_C(c);
        if (erste) {
            h.GetMinMax(min, max);
            erste = false;
        } else {
            KollQuaderGrenzenVereinigen(h, min, max);
        }
        CKollQuader eh;
        if (!h.HuellquaderDrehungABC(eh, nullptr, CVektor(0.0, 0.0, 0.0), 3, dC, ohneWinkel))
            return false;
        KollQuaderGrenzenVereinigen(eh, min, max);
        h.Drehung_C(dC);
        KollQuaderGrenzenVereinigen(h, min, max);
    }
    L1.clear();

    for (const CVektor& e : Eckpunkte) {
        const CVektor p = e + w;
        R = std::max(R, std::sqrt(p.x * p.x + p.y * p.y) + kRadiusZuschlag);
    }
    KugelInQuaderZerlegen(L, min, max, R, kScheiben);
    const CVektor versatz(0.0, 0.0, v.z - w.z);
    for (CKollQuader& q : L)
        q.Verschieben(versatz);
    KollQuaderHuelleBilden(E, min, max);
    E.Verschieben(versatz);
    return KollQuaderHuelleGueltig(E);
}
