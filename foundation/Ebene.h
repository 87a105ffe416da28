#pragma once
// CEbene: an infinite plane a*x + b*y + c*z + d = 0 with its unit normal;
// GleichungssystemLoesen: a small linear solver for up to three unknowns.

#include "foundation/Vektor.h"
#include "platform/Object.h"

class CEbene : public CObject {
public:
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
    CVektor m_Normale;

    // An unusable plane (all zero) until an equation is set.
    CEbene() = default;
    CEbene(const CVektor& p1, const CVektor& p2, const CVektor& p3) { GleichungBestimmen(p1, p2, p3); }
    CEbene(const CEbene& e) : CObject(), a(e.a), b(e.b), c(e.c), d(e.d), m_Normale(e.m_Normale) {}
    CEbene& operator=(const CEbene& e)
    {
        a = e.a;
        b = e.b;
        c = e.c;
        d = e.d;
        m_Normale = e.m_Normale;
        return *this;
    }
    ~CEbene() override = default;

    // The plane through three points, normal (p1 - p2) x (p1 - p3) normalised.
    // Two points closer than 1e-5, or three points on one line, give the
    // all-zero plane. Answers true.
    bool GleichungBestimmen(const CVektor& p1, const CVektor& p2, const CVektor& p3);
    // The plane through p spanned by the two directions (through p, p + r1, p + r2).
    bool GleichungAusPunktUndRichtungen(const CVektor& p, const CVektor& r1, const CVektor& r2)
    {
        return GleichungBestimmen(p, p + r1, p + r2);
    }
    static CEbene AusPunktUndRichtungen(const CVektor& p, const CVektor& r1, const CVektor& r2)
    {
        CEbene e;
        e.GleichungAusPunktUndRichtungen(p, r1, r2);
        return e;
    }

    const CVektor& GetNormale() const { return m_Normale; }

    // The point where the line p + t * richtung meets the plane; false when
    // there is none (the line is parallel to the plane).
    bool SchnittpunktMitGerade(const CVektor& p, const CVektor& richtung, CVektor& schnitt) const;
    // The line in which this plane and the other meet; false for parallel planes.
    bool SchnittgeradeMitEbene(CVektor& punkt, CVektor& richtung, const CEbene& andere) const;
};

// Solves n (1..3) linear equations in place. Row r holds the coefficients in
// columns 0..n-1 and the right side in column n; the solution is written to
// loesung[0..n-1]. True when solved and every row is met within 1e-5.
bool GleichungssystemLoesen(int n, const double system[3][4], double loesung[3]);
