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

// ---- Types used by the box tests, motions, envelopes and outlines ----
class CEbene;
class CFlaeche;
class CKollQuader;
class CLinie;
class CVektorArray;
template <class T>
class CValueArray;
using CLinieArray = CValueArray<CLinie>;
// An array of boxes made by the envelope operations; the caller owns them.
using CKollQuaderArray = std::vector<CKollQuader>;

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

class CKollQuader : public CObject {
public:
    // Edge -> its first and second corner.
    static constexpr int cKantenEckpunkte[12][2] = {{4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5},
                                                    {2, 6}, {3, 7}, {0, 1}, {1, 2}, {2, 3}, {3, 0}};
    // Face -> its four corners: 0 local -X, 1 +X, 2 -Z, 3 +Z, 4 +Y, 5 -Y.
    static constexpr int cFlaechenEckpunkte[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                                     {2, 6, 7, 3}, {1, 5, 6, 2}, {0, 3, 7, 4}};

    // Start values of the bounds computation.
    static constexpr double kMinMaxStart = 99999.0;

    // ---- Description (fields in the order of the box files) ----
    int AnzeigeAktiv = 0;  // drawn in the views
    int ADrehenAktiv = 0;  // turns with the head's A, B or C axis
    int BDrehenAktiv = 0;
    int CDrehenAktiv = 0;
    int XVerschiebenAktiv = 1;  // moves with the X, Y or Z axis
    int YVerschiebenAktiv = 1;
    int ZVerschiebenAktiv = 1;
    int IndexQuadergruppe = 0;
    int Ausrichtung3DKoerper = 1;  // 1 X, 2 Y, 3 Z
    int IndexBezugsquader = -1;    // reference box in the same array; -1 none
    int QuaderNummer = -1;         // number in its box file; -1 for derived boxes
    int Koerper3D = kKoerperRechteck3D;
    int QuaderTyp = kQuaderNeutral;
    float FarbanteilRot = 0.0f;
    float FarbanteilGruen = 0.0f;
    float FarbanteilBlau = 0.0f;
    CVektor Offsetvektor;           // centre relative to the insertion point
    CVektor Einfuegvektor;          // insertion point
    CSchwenkwinkel Einfuegdrehung;  // insertion rotation A, B, C
    CSchwenkwinkel Achsdrehung;     // axis angles last applied (single precision)
    int Achsparallel = 0;           // edges lie along the coordinate axes
    CVektor Ausdehnvektor;          // full size along local X, Y, Z
    double Kegelradius = 0.0;       // top radius of a cone body (body kinds set by code)
    CVektor Eckpunkte[8];
    float Eckenradius = 5.0f;  // corner radius of the rectangle body
    CVektor VektorFase;
    int FasenLage = 0;  // 0 none, 1 X minus, 2 X plus, 3 both sides

    // ---- State set by the interference contours and the collision check ----
    int Kollidiert = 0;    // set on both boxes of a colliding pair
    int Seitenmarke1 = 0;  // side marks of the clamp-free search
    int Seitenmarke2 = 0;
    int Verlaengert = 0;              // stretched along a motion
    CSchwenkwinkel Bezugsdrehung;     // rotation of the reference frame, for drawing
    CObject* Bezugsobjekt = nullptr;  // object the box was built for; not owned

    // ---- Cached bounds and motion ----
    int MinMaxGueltig = 0;
    CVektor Minimum;
    CVektor Maximum;
    int HilfsvektorAktiv = 0;
    CVektor Hilfsvektor;  // motion of a box that moves obliquely to its edges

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
    // The same without touching the box: its cached bounds while they are
    // valid, else those MinMaxBerechnen would compute.
    void GrenzenErweitern(CVektor& min, CVektor& max) const;
    // The bounds the box would have after VerschiebenAchsweise(v), without
    // moving it.
    void GrenzenNachVerschiebung(const CVektor& v, CVektor& min, CVektor& max) const;
    // True when none of the three extents of the bounds is within 1e-5 of zero.
    bool HatVolumen();

    // ---- Placement and motion (KollQuaderBewegung.cpp) ----
    // Every rotation turns the corners, Einfuegvektor and Hilfsvektor about
    // the coordinate axis through the origin (degrees) and invalidates the bounds.

    // Einfuegvektor and every corner += v; the flag has no effect.
    void Verschieben(const CVektor& v, int flag = 1);
    // Every corner += Einfuegvektor (places freshly computed relative corners).
    void EinfuegvektorAnwenden();
    // Einfuegvektor += v, then every corner += the new Einfuegvektor.
    void EinfuegvektorAddieren(const CVektor& v);
    // Adds the components of v whose move flag is set to every corner (and,
    // with mitEinfuegvektor, to Einfuegvektor).
    void VerschiebenAchsweise(const CVektor& v, bool mitEinfuegvektor);
    void Drehung_A(double winkel);
    void Drehung_B(double winkel);
    void Drehung_C(double winkel);
    void Drehung_A(const CDrehwinkel& w);
    void Drehung_B(const CDrehwinkel& w);
    void Drehung_C(const CDrehwinkel& w);
    // Makes the box longer when v runs along one of its own edge directions;
    // otherwise keeps the box at the start and records v as its motion vector.
    // Components of v along axes whose move flag is clear are dropped.
    void InBewegungsrichtungVerlaengern(CVektor v);
    // Moves corner 0 to the origin and turns the box so that its edges run
    // along +X, +Y, +Z. A point p is taken into the same frame by p + d, then
    // turned about Z by C, Y by B, X by A. False (box unchanged) when the
    // edges are not pairwise perpendicular or an edge has no length.
    bool AchsparallelAusrichten(CVektor& d, double& A, double& B, double& C);
    // Grows the box by the margin on every side in its own orientation; with
    // ausdehnungBehalten false Ausdehnvektor grows by 2 * margin as well.
    // False (box unchanged) when the box cannot be aligned.
    bool UmAbstandErweitern(float abstand, int ausdehnungBehalten);
    // Name used by the interference contours for UmAbstandErweitern.
    bool Positionieren(float abstand, int ausdehnungBehalten)
    {
        return UmAbstandErweitern(abstand, ausdehnungBehalten);
    }
    // Achsparallel = 1 when the edges from corner 0 to corners 4 and 1 each
    // have at least two components below 1e-5; answers the new flag.
    int AchsparallelitaetPruefen();
    // The collision check's name for the Achsparallel flag ("the box may be
    // tested without turning it back"): renews it as AchsparallelitaetPruefen
    // and clears it for a degenerate box (an edge shorter than 1e-5).
    int GueltigkeitPruefen();
    // Rebuilds the box from its centre p1 and the half axes p2, p3, p4 along
    // local X, Y, Z.
    void AusPunktenErzeugen(const CVektor& p1, const CVektor& p2, const CVektor& p3, const CVektor& p4);
    // The same box given by a corner and the three full edges from it (the
    // form in which the macros' box blocks give it): centre corner + (a + b +
    // c) / 2, half axes a / 2, b / 2, c / 2.
    void AusEckeUndKantenErzeugen(const CVektor& ecke, const CVektor& a, const CVektor& b, const CVektor& c)
    {
        AusPunktenErzeugen(ecke + (a + b + c) * 0.5, a * 0.5, b * 0.5, c * 0.5);
    }

    // ---- Intersection tests (KollQuaderSchnitt.cpp) ----
    // The other box is the Grundquader: axis-parallel with its minimum at the
    // origin. True when the bounds overlap and one of this box's edges meets
    // the region from the origin to the other's maximum.
    bool KanteSchneidetQuader(CKollQuader& other);
    // This box, swept along m when given, meets the bounded face.
    bool SchneidetFlaeche(const CFlaeche& flaeche, const CVektor* m = nullptr);
    // This box swept along eigeneBewegung meets the other swept along andereBewegung.
    bool SchneidetQuader(CKollQuader& other, const CVektor* andereBewegung = nullptr,
                         const CVektor* eigeneBewegung = nullptr);
    // p lies inside the box or on its surface, in any orientation.
    bool PunktInQuader(const CVektor& p) const;
    // Empties the list and fills it with the points where the box's faces (and
    // its sweep) cut the plane, without points within 1e-5 of one another.
    int SchnittpunkteMitEbene(const CEbene& ebene, CVektorArray& punkte) const;
    // Appends the two end points of every common segment of the box's faces
    // (and its sweep) with the face; answers the number appended.
    int SchnittpunkteMitFlaeche(const CFlaeche& flaeche, CVektorArray& punkte) const;
    // Widens min and max by the part of the box at or below height z.
    void MinMaxUnterhalbErweitern(CVektor& min, CVektor& max, double z);
    // Name used by the interference contours for MinMaxUnterhalbErweitern.
    void SchneidetStrecke(CVektor& min, CVektor& max, double h) { MinMaxUnterhalbErweitern(min, max, h); }
    // The points where the box's faces cut the plane of a planar point list
    // (the plane through its first three points that span one). Empty list and
    // 0 when the list spans no plane.
    int SchneidetPolygon(const CVektorArray& polygon, CVektorArray& punkte) const;
    // True when the box (with its sweep, when it has a motion vector) meets
    // the bounded face; punkt receives a point of the intersection.
    bool SchnittpunkteMitGerade(const CFlaeche& flaeche, CVektor& punkt);

    // ---- Swept envelopes (KollQuaderHuelle.cpp, KollQuaderSchwenkHuelle.cpp) ----
    // Results stand in the frame of the pivot: the pivot offset is added to
    // the box first. Slice boxes are appended to L (which is emptied first)
    // and belong to the caller. Angles in degrees, 9999.9 = not set.

    // Envelope of the box turned about axis achse (1 A, 2 B, 3 C) by the sweep,
    // from the current angles W (each possibly unset).
    bool HuellquaderDrehungABC(CKollQuader& E, CKollQuaderArray* L, const CVektor& drehpunktversatz, int achse,
                               double schwenk, const CSchwenkwinkel& W) const;
    // The sweep about B from the start angle s.
    bool HuellquaderDrehungB(CKollQuader& E, CKollQuaderArray* L, const CVektor& drehpunktversatz, double schwenk,
                             double startwinkel) const;
    // The sweep about A with the B angle b (or unset) held.
    bool HuellquaderDrehungAB(CKollQuader& E, CKollQuaderArray* L, const CVektor& drehpunktversatz, double schwenk,
                              double winkelB) const;
    // Extends the four bounds (first: the coordinate whose plus half-axis is
    // crossed from quadrant 0 to 1, second: the other) by the arc of radius R
    // from quadrant q0 to q1; false when a quadrant is missing (outside 0..3).
    static bool QuadrantenUebergangAuswerten(double& min1, double& max1, double& min2, double& max2, double schwenk,
                                             double radius, int q0, int q1);
    // Slice boxes covering the circle (sphere) of radius r about the origin,
    // cut to lo..hi: A in YZ, B in XZ, plain in XY, sphere sliced along Z.
    static void KreisInQuaderZerlegenA(CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r, int n);
    static void KreisInQuaderZerlegenB(CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r, int n);
    static void KreisInQuaderZerlegen(CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r, int n);
    static void KugelInQuaderZerlegen(CKollQuaderArray& L, const CVektor& lo, const CVektor& hi, double r, int n);
    // Combined motion about A (pivot w, sweep dA from sA) and B (pivot v, sweep
    // dB at angle b).
    bool HuellquaderBewegung(CKollQuader& E, CKollQuaderArray& L, const CVektor& w, double dA, double sA,
                             const CVektor& v, double dB, double b) const;
    // Combined motion about B (pivot w, sweep dB from sB) and C (pivot v, sweep
    // dC at angle c).
    bool HuellquaderDrehungBC(CKollQuader& E, CKollQuaderArray& L, const CVektor& w, double dB, double sB,
                              const CVektor& v, double dC, double c) const;
    // The same with the list first, as the interference contours call them.
    bool HuellquaderBewegung(CKollQuaderArray& L, CKollQuader& E, const CVektor& w, double dA, double sA,
                             const CVektor& v, double dB, double b) const
    {
        return HuellquaderBewegung(E, L, w, dA, sA, v, dB, b);
    }
    bool HuellquaderDrehungBC(CKollQuaderArray& L, CKollQuader& E, const CVektor& w, double dB, double sB,
                              const CVektor& v, double dC, double c) const
    {
        return HuellquaderDrehungBC(E, L, w, dB, sB, v, dC, c);
    }

    // ---- Faces and outlines (KollQuaderFlaechen.cpp) ----
    // The faces bounding the volume swept along Hilfsvektor: side faces swept
    // by the edges, the faces at rest and at the end (at most 36). The vector
    // is emptied first; answers the number of faces.
    int SeitenflaechenErzeugen(std::vector<CFlaeche>& flaechen) const;
    // The six faces of the box moved by v, each with its corners in reverse
    // order of the face table. flaechen must hold at least 6 faces.
    void SeitenflaechenBilden(std::span<CFlaeche> flaechen, const CVektor& v) const;
    // Index 0..5 of the first face the segment pierces strictly between its
    // ends, or -1.
    static int SeitenflaecheDurchstossen(const CLinie& linie, std::span<const CFlaeche> flaechen, double toleranz);
    // The outline of the box projected onto a coordinate plane (1 XY, 2 XZ,
    // 3 ZY) as a closed point list; false (empty list) for another type.
    bool UmrissErmitteln(CVektorArray& punkte, int projektion) const;
    // Inserts the projected edge from corner i to corner j at the front of the list.
    void KanteAlsLinie(CLinieArray& linien, int i, int j, int projektion) const;

private:
    // Every field but the polygon block.
    void FelderKopieren(const CKollQuader& other);

    std::vector<CVektor> m_Polygonpunkte;
};

// True when box a is box b or lies on b's chain of reference boxes
// (IndexBezugsquader) within the array. False when b is outside the array or
// a is -1, when the chain leaves the array, and when it loops.
bool IstBezugsquaderKette(std::span<const CKollQuader> quader, int a, int b);

// ---- Free operations on boxes (KollQuaderBewegung.cpp, KollQuaderSchnitt.cpp) ----

// Places an array of boxes with relative corners along their reference chains:
// insertion rotations accumulate along the chain, the boxes turn with the axis
// angles W for their turn flags (storing them in Achsdrehung), then the
// insertion vectors accumulate and every box is placed. For spindle type 14
// the cardanic angles (when given) replace W from the first box with all three
// turn flags on. A reference outside the array counts as none.
void EinfuegdrehungenAnwenden(std::span<CKollQuader> quader, const CSchwenkwinkel& W, int spindeltyp,
                              const CSchwenkwinkel* kardanwinkel = nullptr);

// Does the segment A-B meet the region 0 <= x <= S.x, 0 <= y <= S.y, 0 <= z <= S.z?
// Decided by region codes and at most 15 halvings.
bool StreckeSchneidetQuaderbereich(const CVektor& S, CVektor A, CVektor B);
// The same for a region of zero thickness on one axis.
bool StreckeSchneidetFlachbereich(const CVektor& S, CVektor A, CVektor B);

// One corner of a box with its distance from a swivel axis (envelope sort).
struct KollQuaderEckradius {
    double Radius = 0.0;
    int Eckpunkt = 0;
};
// Larger radius first.
bool RadiusAbsteigendVergleichen(const KollQuaderEckradius& a, const KollQuaderEckradius& b);
