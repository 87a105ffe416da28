#pragma once
// CProfile: a profile cross-section as typed polygons in the drawing plane
// (first coordinate = the profile's y, second = its z). Built from a
// profile's contour lists or from a DXF drawing; measured, turned and
// mirrored by the eight symmetries, moved, handed back, and tessellated
// into filled faces for display.
//
// Operations act on the polygons whose type shares a bit with the type
// mask (all bits after construction).
//
// The eight symmetries (code: image of (u, v)): 0 (u, v); 1 (-v, u), a
// quarter turn; 2 (-u, -v); 3 (v, -u); 5 (v, u); 6 (-u, v); 7 (-v, -u);
// 8 (u, -v). Other codes change nothing.

#include <string>
#include <vector>

#include "foundation/Polygon.h"
#include "foundation/Tesselation.h"
#include "foundation/Triangle.h"
#include "foundation/VektorArray.h"
#include "foundation/WindingTypesList.h"

class CDxfDaten;
class CDxfBlockElement;
class CDxfElement;

class CProfile : public CPolygon {
public:
    // Polygon types.
    static constexpr int kTypUmriss = 1;     // outline taken from a drawing
    static constexpr int kTypAussen = 4;     // outer contour
    static constexpr int kTypInnen = 8;      // inner contour
    static constexpr int kTypSpanner = 16;   // clamp contour
    static constexpr int kTypHuelle = 1024;  // envelope polygon
    static constexpr int kAlleTypen = -1;
    // Sagitta of the chords that replace arcs (mm).
    static constexpr double kBogenHoehe = 0.1;
    // Tessellation tolerance.
    static constexpr double kTessToleranz = 0.05;
    // Nesting depth of DXF blocks that PolygoneAusDxf follows.
    static constexpr int kMaxBlockTiefe = 10;

    CProfile();
    CProfile(const CProfile&) = default;
    CProfile& operator=(const CProfile&) = default;
    ~CProfile() override = default;

    void SetTyp(int maske) { m_nTypMaske = maske; }
    int GetTyp() const { return m_nTypMaske; }

    // Least and greatest coordinates over the polygons in the mask, from
    // 9999999 / -9999999; false when nothing was folded in.
    bool GetMinMax(double& min1, double& max1, double& min2, double& max2, double& min3, double& max3) const;
    bool GetMinMax(double& min1, double& max1, double& min2, double& max2) const;

    void Drehen(int code);
    void Transformieren(bool tauschen, bool negiere1, bool negiere2, bool umkehren);
    static void PunkteTransformieren(int code, CVektorArray& punkte);
    static void PunkteSpiegeln(bool tauschen, bool negiere1, bool negiere2, bool umkehren, CVektorArray& punkte);
    // Moves the polygons in the mask and their bounds (bounds still at a
    // start value stay there).
    void Verschieben(double d1, double d2);
    // Moves so that the least first coordinate (the greatest with rechts) comes
    // to p1 and the least second coordinate to p2; the optional lists move along.
    void VerschiebenAufPunkt(double p1, double p2, bool rechts, CVektorArray* liste1 = nullptr,
                             CVektorArray* liste2 = nullptr);
    // Copies the first polygon of that type; its index, or -1.
    int GetPolygonVomTyp(int typ, CVektorArray& punkte) const;
    int GetPolygon(int typ, CVektorArray& punkte) const { return GetPolygonVomTyp(typ, punkte); }
    // The points of polygon `index`; an index outside the set throws krv::RangeError.
    const CVectorArrayWithType& GetPolygon(int index) const { return GetKontur(index); }
    void LoeschePolygone();
    // Computes the bounds of the polygons in the mask anew, as Tesselieren
    // needs them after an edit (the tessellator's odd and non-zero rules need
    // no particular order or direction of the contours).
    void GrenzenNeuBerechnen();
    // Appends the profile contours (profile points (0, y, z)) as drawing
    // polygons: winding 1 gives type 4, others type 8.
    void KonturenUebernehmen(const CVektorArrayList& konturen, const CWindingTypesList& windings);
    // Appends one profile point list as a drawing polygon of the type.
    void PolygonUebernehmen(const CVektorArray& profilPunkte, int typ);
    // Empties both lists and hands back every polygon of type 4 or 8 (mask
    // ignored) as profile points, winding 1 for type 4 and 2 for type 8.
    void KonturenZurueckgeben(CVektorArrayList& konturen, CWindingTypesList& windings) const;
    // The point with the least first coordinate (first points skipped); zero when none.
    CVektor GetPunktKleinstesX() const;
    // Runs the tessellator twice (outline only, then filled faces).
    void Tesselieren();
    // Takes the tessellator's triangles and outline contours.
    void TesselationUebernehmen();
    // Appends the elements of every layer of the drawing as polygons of the type.
    void PolygoneAusDxf(const CDxfDaten& dxf, int typ);

    // Number of chord steps of an arc of that radius and sweep (degrees).
    static int BogenSchritte(double radius, double sweep);

    std::string m_strName;
    CTriangleArray m_Dreiecke1;
    CTriangleArray m_Dreiecke2;
    CVektorArrayList m_Umrisse1;
    CVektorArrayList m_Umrisse2;
    double m_dAnzeige1 = 0.0;
    double m_dAnzeige2 = 0.0;

private:
    bool ImMaske(const CVectorArrayWithType& k) const { return (k.GetType() & m_nTypMaske) != 0; }
    // A 2-D affine map (x, y) -> (a x + b y + c, d x + e y + f).
    struct Abbildung {
        double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
        CVektor operator()(double x, double y) const { return CVektor(a * x + b * y + c, d * x + e * y + f, 0.0); }
        // p -> this(inner(p)).
        Abbildung Nach(const Abbildung& in) const
        {
            Abbildung r;
            r.a = a * in.a + b * in.d;
            r.b = a * in.b + b * in.e;
            r.c = a * in.c + b * in.f + c;
            r.d = d * in.a + e * in.d;
            r.e = d * in.b + e * in.e;
            r.f = d * in.c + e * in.f + f;
            return r;
        }
    };
    void ElementeAbbilden(const CDxfDaten& dxf, const std::vector<CDxfElement>& elemente, int typ, int tiefe,
                          const Abbildung& m);

    int m_nTypMaske = kAlleTypen;
    CTesselation m_Tess;
    // What the last Tesselieren produced (the tessellator's results are shared
    // module-wide, so they are taken while its lock is held).
    CTriangleArray m_ErgebnisDreiecke;
    CVektorArrayList m_ErgebnisUmrisse;
};
