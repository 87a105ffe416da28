#pragma once
// CKollQuader: the collision box. One rectangular box in space, described by an
// offset of its centre, its full extent along its local axes, an insertion
// point and an insertion rotation, with flags that say which machine axes move
// or turn it. Its eight corners are computed from that description; once the
// box is placed, the corners are the box and every test works on them.
//
// Corner k = Offsetvektor + (sx*hx, sy*hy, sz*hz) with h = Ausdehnvektor / 2:
//   corner  0  1  2  3  4  5  6  7
//   sx      -  -  -  -  +  +  +  +
//   sy      -  +  +  -  -  +  +  -
//   sz      -  -  +  +  -  -  +  +
// Corners 0-3 form the face at local -X, 4-7 the face at local +X; the edges
// from corner 0 to corners 4, 1 and 3 run along local +X, +Y and +Z.

#include <span>
#include <vector>

#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "platform/Object.h"

// Body kinds (Koerper3D).
inline constexpr int kKoerperRechteck3D = 1;
inline constexpr int kKoerperZylinder3D = 2;
inline constexpr int kKoerperPolygon3D = 4;
inline constexpr int kKoerperRotation3D = 5;

// Box types (QuaderTyp), one bit each.
inline constexpr int kQuaderNeutral = 1;
inline constexpr int kQuaderNeutralSpindel = 2;
inline constexpr int kQuaderNeutralMaschine = 4;
inline constexpr int kQuaderNeutralSpannbock = 8;
inline constexpr int kQuaderSpindel = 16;
inline constexpr int kQuaderMaschine = 32;
inline constexpr int kQuaderSpannbock = 64;

class CKollQuader : public CObject
{
public:
    // Edge -> its first and second corner.
    static constexpr int cKantenEckpunkte[12][2] = {
        {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {1, 2}, {2, 3}, {3, 0}};
    // Face -> its four corners: 0 local -X, 1 +X, 2 -Z, 3 +Z, 4 +Y, 5 -Y.
    static constexpr int cFlaechenEckpunkte[6][4] = {
        {0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {2, 6, 7, 3}, {1, 5, 6, 2}, {0, 3, 7, 4}};

    // Start values of the bounds computation.
    static constexpr double kMinMaxStart = 99999.0;

    // ---- Description (fields in the order of the box files) ----
    int AnzeigeAktiv = 0;            // drawn in the views
    int ADrehenAktiv = 0;            // turns with the head's A, B or C axis
    int BDrehenAktiv = 0;
    int CDrehenAktiv = 0;
    int XVerschiebenAktiv = 1;       // moves with the X, Y or Z axis
    int YVerschiebenAktiv = 1;
    int ZVerschiebenAktiv = 1;
    int IndexQuadergruppe = 0;
    int Ausrichtung3DKoerper = 1;    // 1 X, 2 Y, 3 Z
    int IndexBezugsquader = -1;      // reference box in the same array; -1 none
    int QuaderNummer = -1;           // number in its box file; -1 for derived boxes
    int Koerper3D = kKoerperRechteck3D;
    int QuaderTyp = kQuaderNeutral;
    float FarbanteilRot = 0.0f;
    float FarbanteilGruen = 0.0f;
    float FarbanteilBlau = 0.0f;
    CVektor Offsetvektor;            // centre relative to the insertion point
    CVektor Einfuegvektor;           // insertion point
    CSchwenkwinkel Einfuegdrehung;   // insertion rotation A, B, C
    CSchwenkwinkel Achsdrehung;      // axis angles last applied (single precision)
    int Achsparallel = 0;            // edges lie along the coordinate axes
    CVektor Ausdehnvektor;           // full size along local X, Y, Z
    double Kegelradius = 0.0;        // top radius of a cone body (body kinds set by code)
    CVektor Eckpunkte[8];
    float Eckenradius = 5.0f;        // corner radius of the rectangle body
    CVektor VektorFase;
    int FasenLage = 0;               // 0 none, 1 X minus, 2 X plus, 3 both sides

    // ---- State set by the interference contours and the collision check ----
    int Kollidiert = 0;              // set on both boxes of a colliding pair
    int Seitenmarke1 = 0;            // side marks of the clamp-free search
    int Seitenmarke2 = 0;
    int Verlaengert = 0;             // stretched along a motion
    CSchwenkwinkel Bezugsdrehung;    // rotation of the reference frame, for drawing
    CObject* Bezugsobjekt = nullptr; // object the box was built for; not owned

    // ---- Cached bounds and motion ----
    int MinMaxGueltig = 0;
    CVektor Minimum;
    CVektor Maximum;
    int HilfsvektorAktiv = 0;
    CVektor Hilfsvektor;             // motion of a box that moves obliquely to its edges

    // Default box: every vector (0, 0, 0), then Initialisieren() without extent,
    // so both angle triples end as (0, 0, 0).
    CKollQuader();
    // Box from p1 to p2: extent p2 - p1, corners centred on the origin, the
    // insertion vector (p1 + p2) / 2 not yet applied to the corners.
    CKollQuader(const CVektor& p1, const CVektor& p2);
    CKollQuader(const CKollQuader& other);
    CKollQuader(CKollQuader&& other) noexcept;
    CKollQuader& operator=(const CKollQuader& other);
    CKollQuader& operator=(CKollQuader&& other) noexcept;
    ~CKollQuader() override;

    // Copies only the geometric state: Achsparallel, the turn flags, both angle
    // triples, the bounds and their flag, the motion vector and its flag, and
    // the corners. Everything else of this box stays.
    void GeometrieKopieren(const CKollQuader& other);

    // Resets flags, indexes, types, angles, the corner radius, the polygon and
    // the marks. With an extent also sets Ausdehnvektor, Offsetvektor (offset
    // or (0, 0, 0)) and computes the corners. The colour, Einfuegvektor,
    // Ausrichtung3DKoerper, QuaderNummer and VektorFase are left as they were.
    void Initialisieren(const CVektor* ausdehnung = nullptr, const CVektor* offset = nullptr);

    // Corners from Offsetvektor and Ausdehnvektor; the insertion vector is not
    // added and the bounds flag is not touched.
    void EckpunkteBerechnen();

    // The corners of an edge; an edge outside 0..11 writes nothing.
    void KantenEckpunkte(int kante, CVektor& erster, CVektor& zweiter) const;

    // Shows the box in the views with the colour (0.8, 0.8, 0.8).
    void AnzeigeAktivieren();

    // v = Hilfsvektor when it is active, else (0, 0, 0); answers the flag.
    int GetHilfsvektor(CVektor& v) const;

    // ---- Polygon of a polygon body (count and owned points) ----
    int GetAnzahlPolygonpunkte() const { return static_cast<int>(m_Polygonpunkte.size()); }
    // Replaces the block by anzahl points (0, 0, 0); 0 or less frees it.
    void PolygonpunkteAnlegen(int anzahl);
    // The point at i; throws krv::RangeError outside 0..count-1.
    CVektor& Polygonpunkt(int i);
    const CVektor& Polygonpunkt(int i) const;
    const std::vector<CVektor>& GetPolygonpunkte() const { return m_Polygonpunkte; }
    void SetPolygonpunkte(std::vector<CVektor> punkte) { m_Polygonpunkte = std::move(punkte); }

    // ---- Axis-parallel bounds, cached ----
    void MinMaxBerechnen();
    void MinMaxUngueltig() { MinMaxGueltig = 0; }
    void GetMinMax(CVektor& min, CVektor& max);
    // Pointers to the box's own Minimum and Maximum, valid until it changes or goes.
    void GetMinMaxZeiger(CVektor*& min, CVektor*& max);
    // Lowers min and raises max per axis to enclose the box.
    void MinMaxErweitern(CVektor& min, CVektor& max);
    // True when none of the three extents of the bounds is within 1e-5 of zero.
    bool HatVolumen();

private:
    // Every field but the polygon block.
    void FelderKopieren(const CKollQuader& other);

    std::vector<CVektor> m_Polygonpunkte;
};

// True when box a is box b or lies on b's chain of reference boxes
// (IndexBezugsquader) within the array. False when b is outside the array or
// a is -1, when the chain leaves the array, and when it loops.
bool IstBezugsquaderKette(std::span<const CKollQuader> quader, int a, int b);
