#pragma once
// CCircle: the circle through three points in space; the intersection of two
// circles in the XY plane.

#include "foundation/Vektor.h"
#include "platform/Object.h"

class CCircle : public CObject {
public:
    // The circle through three points; radius -1 when they give none. The plane
    // vector is the unit normal of the points' plane in the order passed
    // (counter-clockwise points in the XY plane give (0, 0, 1)), zero when that
    // plane cannot be turned onto XY.
    CCircle(const CVektor& p1, const CVektor& p2, const CVektor& p3);

    double GetRadius() const { return m_Radius; }
    CVektor GetMittelpunkt() const { return m_Mittelpunkt; }
    CVektor GetEbenenNormale() const { return m_Ebenenvektor; }

    // Intersection of two circles in the XY plane: 0 with both points (they take
    // c1's z), -1 when the circles are too far apart, -2 when the centres lie
    // closer than 0.0001. A circle inside the other without touching gives -1.
    static int IntersectionCircleCircle(const CVektor& c1, double r1, const CVektor& c2, double r2, CVektor& p1,
                                        CVektor& p2);

    static bool IstSenkrecht(const CVektor& q1, const CVektor& q2, const CVektor& q3);

private:
    int KreisAusDreiPunkten(const CVektor& q1, const CVektor& q2, const CVektor& q3);

    double m_Radius = -1.0;
    CVektor m_Mittelpunkt;
    CVektor m_Ebenenvektor;
};
