#pragma once
// CTesselation: closed contours turned into filled triangles or into the
// outline loops of the filled region, by the GLU polygon tessellator.
//
// The results are module-wide and shared by every CTesselation: they stay
// valid until the next tessellation of the same mode, KonturenLoeschen or
// ErgebnisFreigeben. A tessellation collects its results privately and then
// publishes them under a module-wide lock, so two threads never interleave
// inside the results. The getters hand out copies. A thread that must read
// the results of its own tessellation while others may tessellate holds
// ErgebnisSperren() from before Tesselieren until it has read them.

#include <list>
#include <mutex>

#include "foundation/Triangle.h"
#include "foundation/ValueArray.h"
#include "foundation/VektorArray.h"

// A vertex record as the tessellator sees it: x, y, z, then three values that
// are always 1.0.
struct CGLVertex {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
};

using CGLVertexList = std::list<CGLVertex>;
using CVektorArrayArray = CValueArray<CVektorArray>;

class CTesselation {
public:
    // GLU winding rules.
    static constexpr int kWindingOdd = 100130;
    static constexpr int kWindingNonZero = 100131;
    static constexpr int kWindingPositive = 100132;
    static constexpr int kWindingNegative = 100133;
    static constexpr int kWindingAbsGeqTwo = 100134;

    CTesselation() = default;
    ~CTesselation();

    // Contour i of the contour array (grown to i + 1 when needed) becomes a copy
    // of the list; a negative index throws krv::RangeError.
    void SetKontur(int i, const CVektorArray& kontur);
    // Appends a copy of the list to the contour list (tessellated after the array).
    void KonturAnhaengen(const CVektorArray& kontur);
    // Empties the contour array and list, and the module-wide result contours
    // and triangles.
    void KonturenLoeschen();

    // Tessellates the contours of the array in index order, then those of the
    // list, with the normal (0, 0, 1). In outline mode (nurUmriss) the result
    // is the outline loops (each corner once, the first point not repeated),
    // otherwise triangles with z = 0. Coordinates are cut to six decimals
    // (floor); points with a coordinate that is not finite are left out.
    // Errors that the tessellator reports are ignored; false only when no
    // tessellator could be created.
    bool Tesselieren(bool nurUmriss, int windingRule, double toleranz);

    int GetErgebnisAnzahl() const;
    // Result contour i; outside 0..count-1 throws krv::RangeError.
    CVektorArray GetErgebnisKontur(int i) const;
    CTriangleArray GetDreieckListe() const;
    // The vertex records that the tessellator created where edges cross.
    CGLVertexList GetVertexListe() const;

    // Empties the vertex list, the result contours and the triangles; true.
    static bool ErgebnisFreigeben();
    // The lock that guards the module-wide results (recursive: Tesselieren and
    // the getters may be called while holding it).
    static std::unique_lock<std::recursive_mutex> ErgebnisSperren();

    int GetKonturAnzahl() const { return m_Konturen.GetSize(); }
    const CVektorArrayArray& GetKonturen() const { return m_Konturen; }
    const CVektorArrayList& GetKonturListe() const { return m_KonturListe; }

private:
    CVektorArrayArray m_Konturen;
    CVektorArrayList m_KonturListe;
};
