#pragma once
// CGeoCurve: a chain of line and arc elements whose points are CAM points
// (values that may carry formulas), the form in which the CAM bar model keeps
// the outlines of notches and polylines. It converts to and from the contour
// CCurve. An arc is given by three points on it (start, a point between,
// end), so its direction is not stored.
//
// Element type codes are the reverse of CCurveElement's: 1 = arc, 2 = line.

#include "camdata/CamVector.h"
#include "foundation/ValueArray.h"
#include "platform/Object.h"

class CCurve;
class CCoordinateSystem;

class CGeoLineElement {
public:
    CCamVector StartPoint;
    CCamVector EndPoint;

    CGeoLineElement() = default;
    CGeoLineElement(const CCamVector& start, const CCamVector& end) : StartPoint(start), EndPoint(end) {}
};

class CGeoArcElement {
public:
    CCamVector StartPoint;
    CCamVector EndPoint;
    // A point of the arc between the two (the middle of the arc when built from a contour).
    CCamVector ArcPoint;
};

class CGeoCurveElement {
public:
    static constexpr int kKeinElement = 0;
    static constexpr int kBogen = 1;
    static constexpr int kLinie = 2;

    // Both parts always exist; only the one that the type selects is copied and read.
    int Type = kKeinElement;
    CGeoArcElement Arc;
    CGeoLineElement Line;

    CGeoCurveElement() = default;
    explicit CGeoCurveElement(const CGeoArcElement& arc) : Type(kBogen), Arc(arc) {}
    explicit CGeoCurveElement(const CGeoLineElement& line) : Type(kLinie), Line(line) {}
    CGeoCurveElement(const CGeoCurveElement& e) { *this = e; }
    CGeoCurveElement& operator=(const CGeoCurveElement& e);
    virtual ~CGeoCurveElement() = default;

    int GetType() const { return Type; }

    // Swaps start and end point of the arc (its ArcPoint stays) or of the
    // line; true. Any other type: false, nothing changes.
    bool Umkehren();
};

class CGeoCurve : public CObject, public CValueArray<CGeoCurveElement> {
public:
    CGeoCurve() = default;
    CGeoCurve(const CGeoCurve& other) : CObject(), CValueArray<CGeoCurveElement>(other) {}
    CGeoCurve& operator=(const CGeoCurve& other)
    {
        if (this != &other)
            m_data = other.m_data;
        return *this;
    }
    ~CGeoCurve() override = default;

    // Replaces the elements by those of the contour: an arc becomes an arc
    // element through its middle, anything else a line element; values only,
    // formulas empty. True.
    bool AusCurveErzeugen(const CCurve& kontur);

    // Appends the elements to the contour (which is not emptied): a line
    // element as a line, an arc element as the arc from its start through its
    // ArcPoint to its end (as a line when the circle through the three points
    // has a radius below 1e-5). With a coordinate system every point is first
    // taken into the main system, up to the stop system. Then the contour's
    // closed flag is checked; true. False at once for an element of any other
    // type (the elements appended so far stay, the closed flag is not checked).
    bool InCurveWandeln(CCurve& kontur, const CCoordinateSystem* system,
                        const CCoordinateSystem* stopSystem = nullptr) const;
    // The same conversion under the names other callers use.
    bool AusKonturErzeugen(CCurve& kontur, const CCoordinateSystem* system = nullptr,
                           const CCoordinateSystem* stopSystem = nullptr) const
    {
        return InCurveWandeln(kontur, system, stopSystem);
    }
    bool InKonturUmwandeln(CCurve& kontur, const CCoordinateSystem* system, const CCoordinateSystem* stopSystem) const
    {
        return InCurveWandeln(kontur, system, stopSystem);
    }

    // True when at least one element is an arc.
    bool EnthaeltBogen() const;
    // Reverses the direction of travel: the elements from the last to the
    // first, each reversed.
    void PolygonUmsortieren();
};
