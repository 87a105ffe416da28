#pragma once
// CCurve: a contour, an ordered chain of line and arc elements (CCurveElement)
// in the order of travel, normally lying in one axis plane. Consecutive
// elements are expected to join (end of one = start of the next) but nothing
// enforces it. A contour counts as closed when its ends are less than 0.05
// apart; the closed flag is set only by GeschlossenPruefen (and Schliessen)
// and is not kept up to date by element changes.
//
// Triangulation (Tesselieren, AequidistanteErmitteln) goes through the
// module-wide tessellation results and holds their lock while it uses them.

#include "foundation/CurveElement.h"
#include "foundation/ValueArray.h"
#include "platform/Object.h"

class CVektorArray;
class CArchive;
class CPolygon;

class CCurve : public CObject, public CValueArray<CCurveElement> {
public:
    // Ends closer than this make a closed contour.
    static constexpr double kGeschlossenToleranz = 0.05;

    CCurve() = default;
    CCurve(const CCurve& other) : CObject(), CValueArray<CCurveElement>(other), m_bGeschlossen(other.m_bGeschlossen) {}
    CCurve& operator=(const CCurve& other)
    {
        if (this != &other) {
            m_data = other.m_data;
            m_bGeschlossen = other.m_bGeschlossen;
        }
        return *this;
    }
    ~CCurve() override = default;

    // Archive form: the element count (the archive's count encoding), then per
    // element its type as a 32-bit integer and start, end, centre and axis as
    // x, y, z doubles. A damaged archive leaves the contour unchanged.
    void Serialize(CArchive& ar) override;

    bool IstGeschlossen() const { return m_bGeschlossen; }
    void SetGeschlossen(bool geschlossen) { m_bGeschlossen = geschlossen; }

    // Sets the closed flag when there are at least two elements and the start
    // of the first lies less than 0.05 from the end of the last; clears it
    // otherwise. Answers the flag.
    bool GeschlossenPruefen();
    // Closes an open contour with a line from the last end to the first start
    // (none when the ends already meet within 0.05), then runs
    // GeschlossenPruefen and answers the flag. An empty contour stays as it is.
    bool Schliessen();

    // Removes every element whose start or end has x or y equal to the unset
    // mark -9999999, or whose start equals its end (1e-5 per axis).
    void UngueltigeElementeEntfernen();

    // Appends the contour's points to the list (the list is not emptied): a
    // line its two ends, an arc its chord points, a leading arc's start and a
    // trailing arc's end once more. False at the first arc that cannot be
    // converted (the points appended so far stay).
    bool InPunkteWandeln(CVektorArray& punkte) const;
    // Triangulates the contour's points into outline loops (positive winding,
    // tolerance 0.05) stored as contours 0, 1, ... of the polygon (contours
    // beyond the results are left as they were). False when the points cannot
    // be made or no tessellator can be created.
    bool Tesselieren(CPolygon& polygon) const;

    // Reverses the direction of travel in place; the closed flag stays.
    void Umkehren();
    // Reverses a clockwise contour (negative XY area of its points); true when
    // it reversed. An area of exactly 0 counts as counterclockwise.
    bool UmlaufsinnAusrichten();
    // For a closed contour moves the first element to the end (left) or the
    // last element to the front (right), n times; true. An open contour stays
    // unchanged: false. A closed contour without elements throws
    // krv::RangeError when n is above 0.
    bool RotierenLinks(int n);
    bool RotierenRechts(int n);

    // Signed XY sweep of arc element n: 0..360 counterclockwise, -360..0 when
    // the axis points down. False (output untouched) when n is outside the
    // array or the element is no arc.
    bool ElementWinkelXY(int n, double& winkel) const;
    // Angle between the two radius vectors of arc element n (0..180) and its
    // radius. False when n is outside the array or the element is no arc.
    bool BogenWinkelUndRadius(int n, double& winkel, double& radius) const;
    // The same values under the name some callers use: the first output is the
    // angle, the second the radius.
    bool ElementLaengeUndWinkel(int n, double& winkel, double& radius) const
    {
        return BogenWinkelUndRadius(n, winkel, radius);
    }
    // Direction (end minus start) of line element n; with snap, coordinates of
    // the start that lie 0.05 to 0.15 from the end's are taken over first (on
    // a copy). False when n is outside the array or the element is no line.
    bool LinienRichtung(int n, CVektor& richtung, bool fangen) const;
    // The same under the name some callers use.
    bool EndpunkteAngleichen(int n, CVektor& richtung, bool fangen) const
    {
        return LinienRichtung(n, richtung, fangen);
    }

    // Code of the axis plane the contour lies in and of its side of the
    // reference point: 1 / 3 for a constant Z above / not above the reference,
    // 4 / 2 for a constant Y, 6 / 5 for a constant X (Z wins over Y, Y over X),
    // -1 when no axis is constant or the contour is empty. Only element ends
    // are compared (within 0.05 of the first element's start).
    int LageErmitteln(const CVektor& referenz) const;

    // Offsets every element by d in the XY plane, to the right of its travel
    // (a counterclockwise contour grows for d > 0), and fills opened corners
    // with arcs about the corner (axis (0, 0, +-4)); two lines that meet head
    // on get a half circle. A closed contour (flag set) also treats the
    // junction from its last element back to its first. False at the first
    // line that cannot be offset (the contour stays as far as it got).
    bool Versetzen(double d);
    // The offset path at distance d as a point list. A closed contour is
    // oriented counterclockwise (d changes sign when it is reversed), offset
    // and cleaned of self-overlaps by triangulation: the output is the first
    // outline loop, closed. An open contour gives one side of the band of
    // half width |d| around it: for d > 0 the right-hand offset from the
    // contour's end back to its start, otherwise the left-hand offset from its
    // start to its end. False with an empty output when no path is found. The
    // contour is left changed (offset by d, or for an open contour lying |d|
    // to the left of where it lay).
    bool AequidistanteErmitteln(double d, CVektorArray& punkte);

private:
    bool m_bGeschlossen = false;
};
