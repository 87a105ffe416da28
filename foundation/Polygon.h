#pragma once
// CPolygon: assembles closed contours out of loose segments and generated
// point runs (lines and arcs of a drawing, in no particular order or
// direction). Each segment is attached to the end or the start of an open
// contour that it continues, contours that meet are joined, and at the end
// every contour is closed and oriented: the outer contour clockwise, all
// others counter-clockwise. Points match within 0.05 per axis.
//
// Segment mode `op`: 0 matches points in 3-D; any other value matches on x
// and y only, and z then carries a value of the segment that starts at that
// point (negated when the segment is traversed backwards; 0 at a contour's end).

#include <functional>

#include "foundation/ValueArray.h"
#include "foundation/VektorArray.h"
#include "platform/Object.h"

using CVectorArrayWithTypeArray = CValueArray<CVectorArrayWithType>;

class CPolygon : public CObject {
public:
    // Writes the point with the given index of a run into `punkt` and returns it.
    using KonturGenerator = std::function<CVektor&(CVektor& punkt, int index, void* daten)>;

    CPolygon() = default;
    CPolygon(const CPolygon&) = default;
    CPolygon& operator=(const CPolygon&) = default;
    ~CPolygon() override = default;

    int GetKonturAnzahl() const { return m_Konturen.GetSize(); }
    void SetKonturAnzahl(int n) { m_Konturen.SetSize(n); }
    // Contour i; outside the array throws krv::RangeError.
    CVectorArrayWithType& GetKontur(int i) { return m_Konturen.ElementAt(i); }
    const CVectorArrayWithType& GetKontur(int i) const { return m_Konturen.GetAt(i); }
    CVectorArrayWithTypeArray& GetKonturen() { return m_Konturen; }
    const CVectorArrayWithTypeArray& GetKonturen() const { return m_Konturen; }
    void KonturenEntfernen() { m_Konturen.RemoveAll(); }

    // Contour n (the array grows to n + 1 when needed) becomes a copy of the
    // points and gets the type; answers the type. A negative n throws.
    int SetKontur(int n, const CVektorArray& punkte, int typ);
    // The same, keeping the contour's type.
    int SetKontur(int n, const CVektorArray& punkte);

    // Contours added from now on are the ones that KonturenSchliessen treats.
    void KonturStartSetzen() { m_nStartIndex = m_Konturen.GetSize(); }
    int GetKonturStart() const { return m_nStartIndex; }

    // Tessellation winding rule of the polygon set (GLU value; odd by default).
    // The polygon itself does not use it.
    int GetWindingRule() const { return m_nWindingRule; }
    void SetWindingRule(int rule) { m_nWindingRule = rule; }

    // Adds the segment a -> b; true when it joined two contours.
    bool SegmentAnhaengen(const CVektor& a, const CVektor& b, int op = 0);
    // Adds the run of generated points 0..count-1 (matching in 3-D); with
    // `verbinden` a run whose ends meet is closed. A run of fewer than two
    // points adds nothing and answers false.
    bool KonturAusGeneratorErzeugen(int anzahl, bool verbinden, void* daten, const KonturGenerator& generator);
    // Closes and orients the contours from the start index on.
    void KonturenSchliessen();

    // Copies the part of a contour that follows the segment p1 -> p2, up to p3.
    bool TeilkonturErmitteln(CVektorArray& teil, const CVektor& p1, const CVektor& p2, const CVektor& p3);
    // Appends dst to an open contour that meets src; its index or -1.
    int SegmentAnschlussSuchen(const CVektor& src, CVektor dst, int op);
    // Joins contour n, which ends at the point, with another open contour that
    // begins or ends there.
    bool KonturVerbinden(int n, const CVektor& punkt, int op);
    // Index of the outer contour (the one reaching the smallest x, first points
    // left out) among the contours from..to; -1 when none.
    int AussenkonturIndex(int von, int bis) const;
    // Makes point k of a closed point list its first point; false when k is
    // not below the number of points.
    static bool StartpunktVerschieben(CVektorArray& liste, int k);

protected:
    bool Passt(const CVektor& a, const CVektor& b, int op) const;
    bool IstOffen(const CVektorArray& k, int op) const;

    int m_nStartIndex = 0;
    // Reserved number: kept for derived classes, which hold their tessellation
    // winding rule here.
    int m_nWindingRule = 100130;
    CVectorArrayWithTypeArray m_Konturen;
};
