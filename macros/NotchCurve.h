#pragma once
// CNotchCurve: the contour of a notch as it lies on one face of the bar, a
// chain of line and arc elements, with the face's work side (Seite: 1 "oben",
// 2 "rechts", 3 "unten", 4 "links", 5 "anfang", 6 "ende", other values none)
// and the notch vector VektorB, which points from the face into the material
// and whose length is the depth of the notch across the face.

#include "foundation/Curve.h"

class CNotchCurve : public CCurve {
public:
    CNotchCurve() = default;
    // A copy starts open, whatever the source's closed flag says.
    CNotchCurve(const CNotchCurve& other) : CCurve(other), Seite(other.Seite), VektorB(other.VektorB)
    {
        SetGeschlossen(false);
    }
    // Copies side, vector and elements; the closed flag stays as it was.
    CNotchCurve& operator=(const CNotchCurve& other)
    {
        if (this != &other) {
            m_data = other.m_data;
            Seite = other.Seite;
            VektorB = other.VektorB;
        }
        return *this;
    }
    ~CNotchCurve() override = default;

    CVektor GetVektor() const { return VektorB; }
    // Element i; an index outside the contour throws krv::RangeError.
    const CCurveElement& GetElement(int i) const { return GetAt(i); }

    // An element whose direction has at least two components above 0.2 in
    // absolute value (not parallel to an axis).
    static bool IstSchraeg(const CCurveElement& e);
    // Number of oblique elements; first is the index of the first one (-1 none).
    int SchraegeElementeZaehlen(int& first) const;
    // False when the last element is no line (or there is none); else true
    // when it is not oblique.
    bool IstLetztesElementAchsparallel() const;
    // True when VektorB points into the profile from Seite.
    bool NotchVektorPruefen() const;
    // The running projection of the elements onto the opening (first start to
    // last considered end) stays within -0.1 and its length + 0.1.
    bool ProjektionPruefen() const;
    // Moves every element by VektorB, negates it and takes the opposite side:
    // 1; -255 (Seite becomes 255) when Seite is not 1 to 6.
    int AufGegenseiteVerschieben();

    int Seite = 0;
    CVektor VektorB;
};

// The opposite work side (1-3, 2-4, 5-6); 0 for any other value.
int NotchGegenseite(int seite);
