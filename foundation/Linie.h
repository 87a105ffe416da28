#pragma once
// CLinie: a line segment from a start to an end point, with its intersection
// tests in the XY plane; BogenInLinienZerlegen divides an arc into chords.

#include "foundation/ValueArray.h"
#include "foundation/Vektor.h"
#include "platform/Object.h"

class CLinie : public CObject {
public:
    CVektor m_Start;
    CVektor m_Ende;

    CLinie() = default;
    CLinie(const CVektor& start, const CVektor& ende) : m_Start(start), m_Ende(ende) {}
    CLinie(const CLinie& l) : CObject(), m_Start(l.m_Start), m_Ende(l.m_Ende) {}
    CLinie& operator=(const CLinie& l)
    {
        m_Start = l.m_Start;
        m_Ende = l.m_Ende;
        return *this;
    }
    ~CLinie() override = default;

    const CVektor& GetStartpunkt() const { return m_Start; }
    const CVektor& GetEndpunkt() const { return m_Ende; }
    void SetPunkte(const CVektor& start, const CVektor& ende)
    {
        m_Start = start;
        m_Ende = ende;
    }
    void Verschieben(const CVektor& v)
    {
        m_Start += v;
        m_Ende += v;
    }

    // Start equals start and end equals end (1e-5 per axis).
    bool operator==(const CLinie& l) const { return m_Start == l.m_Start && m_Ende == l.m_Ende; }
    bool operator!=(const CLinie& l) const { return !(*this == l); }
    // Order of the starts when they differ (1e-5 test), else of the ends.
    bool operator<(const CLinie& l) const;

    // Both lines at least 1e-5 long and |d1.d2| / |d2| equal to |d1| within 1e-5.
    bool IstParallel(const CLinie& l) const;
    // 1 and the intersection of the two infinite lines in the XY plane (only x
    // and y of the output change), 0 when both are vertical or parallel.
    int SchnittpunktXY(const CLinie& l, CVektor& schnitt) const;
    // True when the two segments cross within both segments' extents in XY;
    // the output's z is set to 0.
    bool SchneidetLinie(const CLinie& l, CVektor& schnitt) const;
    // Distance of the point from the segment.
    double AbstandPunktLinie(const CVektor& p) const;
};

using CLinieArray = CValueArray<CLinie>;

// Appends chords of the arc about `mitte` from `startWinkel` to `endWinkel`
// (degrees, counterclockwise) with the given radius; each chord's height is at
// most `sehnenhoehe`. Answers the number of chords appended. Without a valid
// chord height (0 < h <= radius) or a finite sweep nothing is appended.
int BogenInLinienZerlegen(CLinieArray& linien, const CVektor& mitte, double startWinkel, double endWinkel,
                          double radius, double sehnenhoehe);

// The arc of a polyline piece from (x0, y0) to (x1, y1) with the bulge of its
// start point: the included angle theta (radians, 4 atan bulge), the signed
// radius rho and the centre. False when the piece is straight: no bulge, a
// bulge that is not finite, or a chord of no length.
struct BulgeBogen {
    double theta = 0.0;
    double rho = 0.0;
    double cx = 0.0;
    double cy = 0.0;
};
bool BulgeZuBogen(double x0, double y0, double x1, double y1, double bulge, BulgeBogen& bogen);
