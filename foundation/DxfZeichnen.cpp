/*
 * Draws a DXF drawing into a device context or collects it as straight segments, depending on the
 * mode. DxfDatenZeichnen prepares transform, scale and window, may read a background drawing and
 * call itself for it, and then lets a Zeichner walk the visible layers. Zeichner sends elements to
 * the method for their kind; inserts go through Block back into that dispatch. The steps share
 * scale, size, fill seed and pen flag through CDxfDaten, so these must be set before elements are
 * drawn. Pen selections nest and are undone in reverse order.
 */
#include "foundation/DxfZeichnen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "foundation/DxfDarstellung.h"
#include "foundation/Helpers.h"
#include "foundation/Linie.h"
#include "platform/DeviceContext.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

constexpr double kGradProRad = 57.29577951308232;
// An insert at depth 16 is not drawn, which ends the recursion of a block that contains itself.
constexpr int kMaxBlockTiefe = 16;

// The scale at which the larger of the two sides just fits into l: for l = 400 and sides 200 and
// 100 the candidates are 2 and 4, and 2 is returned. With l not zero, a side of 0 gives infinity,
// so the other side decides.
double Kleiner(double l, double a, double b)
{
    const double sa = std::fabs(l / a);
    const double sb = std::fabs(l / b);
    return sb < sa ? sb : sa;
}

// Offset in drawing units, added after scaling. z is carried through the blocks but enters no
// drawn point.
struct Versatz {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Factors applied before the offset. A negative x mirrors the piece, which Polyline must know to
// run its arcs the right way round.
struct Massstab {
    double x = 1.0;
    double y = 1.0;
    double z = 1.0;
};

// Selects a pen for the lifetime of the object and restores the previous one.
class StiftWahl {
public:
    // An object that never selected a pen restores nothing; an element whose colour is outside the
    // palette thus keeps the pen already in force.
    StiftWahl() = default;
    StiftWahl(krv::DeviceContext* dc, const krv::Pen& pen) { Waehlen(dc, pen); }
    // Copying is ruled out because two objects would both put the old pen back, the second one at
    // the wrong time.
    StiftWahl(const StiftWahl&) = delete;
    StiftWahl& operator=(const StiftWahl&) = delete;
    ~StiftWahl() { Zuruecksetzen(); }
    // The earlier choice is undone first, so that the remembered pen is the one from before this
    // object and not one it selected itself.
    void Waehlen(krv::DeviceContext* dc, const krv::Pen& pen)
    {
        Zuruecksetzen();
        dc_ = dc;
        alt_ = dc->SelectPen(pen);
    }
    // Clearing the device pointer makes a second call do nothing, so the destructor may follow an
    // explicit reset.
    void Zuruecksetzen()
    {
        if (dc_)
            dc_->SelectPen(alt_);
        dc_ = nullptr;
    }

private:
    krv::DeviceContext* dc_ = nullptr;
    krv::Pen alt_;
};

// Walks the elements for one of two outputs. The device is kept in drawing mode only and the
// segment flag is set in segment mode only, so at most one output is active; in another mode, or
// drawing without a device, the walk leaves no output. The drawing is held by non-const reference
// because segments, the fill seed and the scales of nested inserts are written to it.
class Zeichner {
public:
    Zeichner(CDxfDaten& d, krv::DeviceContext* dc, int relativ, int modus)
        : d_(d), dc_(modus == kDxfModusZeichnen ? dc : nullptr), relativ_(relativ),
          segmente_(modus == kDxfModusSegmente)
    {}

    void Layer(const CDxfLayerElement& layer)
    {
        // This pen stays selected during the whole layer and serves the elements that select none
        // of their own.
        StiftWahl stift;
        if (dc_ && !d_.m_nSinglePen && layer.m_nColor >= 0 && layer.m_nColor <= 7)
            stift.Waehlen(dc_, PaletteStift(layer.m_nColor));
        for (const CDxfElement& e : layer.m_Elements)
            Element(e, Versatz{}, Massstab{}, 0);
    }

private:
    // The colour is used as an index without a check here; callers must have limited it to 0..7.
    krv::Pen PaletteStift(int farbe) const { return krv::Pen{krv::kPenSolid, 0, d_.m_Palette[farbe]}; }

    // The pen of an element's colour when it is within [von, 7] and no single pen is used.
    void ElementStift(StiftWahl& stift, int farbe, int von = 0)
    {
        // With von = 1 colour 0 selects nothing, so the pen of the surrounding polyline, block or
        // layer stays in use.
        if (dc_ && !d_.m_nSinglePen && farbe >= von && farbe <= 7)
            stift.Waehlen(dc_, PaletteStift(farbe));
    }

    // Point for the device, in logical units. Ansicht is its counterpart for collected segments
    // and keeps floating-point values.
    krv::Point Logisch(double x, double y) const
    {
        krv::Point p;
        d_.PunktTransformieren(x, y, relativ_, p.x, p.y);
        return p;
    }

    CVektor Ansicht(double x, double y) const
    {
        CVektor v;
        d_.PunktInAnsicht(x, y, relativ_, v.x, v.y);
        return v;
    }

    // The getters serve as type tests: the first one that does not return null decides, and an
    // element of another kind is passed over.
    void Element(const CDxfElement& e, const Versatz& o, const Massstab& s, int tiefe)
    {
        if (const CDxfLineElement* l = e.GetLine())
            Line(*l, o, s);
        else if (const CDxfArcElement* a = e.GetArc())
            Arc(*a, o);
        else if (const CDxfCircleElement* c = e.GetCircle())
            Circle(*c, o);
        else if (const CDxfLwPolylineElement* p = e.GetLwPolyline())
            LwPolyline(*p, o, s);
        else if (const CDxfPolylineElement* p = e.GetPolyline())
            Polyline(*p, o, s);
        else if (const CDxfInsertElement* i = e.GetInsert())
            Insert(*i, o, tiefe);
    }

    // A straight piece between two drawing points (offset and scale applied).
    void Strecke(double x1, double y1, double x2, double y2)
    {
        // This test must come before the one for the device, because in segment mode the device
        // pointer is null.
        if (segmente_) {
            d_.m_Segments.Add(CLinie(Ansicht(x1, y1), Ansicht(x2, y2)));
            return;
        }
        if (!dc_)
            return;
        const krv::Point p1 = Logisch(x1, y1);
        const krv::Point p2 = Logisch(x2, y2);
        // Both ways, so that both end pixels are drawn.
        dc_->MoveTo(p1.x, p1.y);
        dc_->LineTo(p2.x, p2.y);
        dc_->MoveTo(p2.x, p2.y);
        dc_->LineTo(p1.x, p1.y);
        FuellpunktPruefen(p1, p2);
    }

    // The fill seed lies two device units right of the leftmost vertical
    // piece, at the middle of its part not below the reference Y.
    void FuellpunktPruefen(krv::Point p1, krv::Point p2)
    {
        // Compared and stored in device units, so that the seed stays valid when the window
        // changes; the fill converts it back to logical units.
        const krv::Point d1 = dc_->LPtoDP(p1);
        const krv::Point d2 = dc_->LPtoDP(p2);
        const int r = d_.m_nUseViewportOrigin ? dc_->GetViewportOrg().y : d_.m_nReferenceY;
        // The smaller value clips the piece at r. With r = 100 a piece from Y 20 to 140 at X 30
        // gives 100 and 20, hence the seed (32, 60). A piece wholly beyond r is clipped to r at
        // both ends and drops out with a difference of 0.
        const int ya = std::min(r, d2.y);
        const int yb = std::min(r, d1.y);
        const long long diff = static_cast<long long>(ya) - yb;
        if ((diff > 2 || diff < -2) && d1.x == d2.x) {
            // -1 means that no seed has been found yet. The first comparison keeps the addition of
            // 2 from overflowing.
            if (d1.x < INT_MAX - 2 && (d1.x + 2 < d_.m_nFillSeedX || d_.m_nFillSeedX == -1)) {
                d_.m_nFillSeedX = d1.x + 2;
                d_.m_nFillSeedY = static_cast<int>((static_cast<long long>(ya) + yb) / 2);
            }
        }
    }

    void Line(const CDxfLineElement& l, const Versatz& o, const Massstab& s)
    {
        StiftWahl stift;
        ElementStift(stift, l.m_nColor);
        Strecke(l.m_dStartX * s.x + o.x, l.m_dStartY * s.y + o.y, l.m_dEndX * s.x + o.x, l.m_dEndY * s.y + o.y);
    }

    void LwPolyline(const CDxfLwPolylineElement& p, const Versatz& o, const Massstab& s)
    {
        // A single point has no piece to draw, so no pen is selected for it.
        if (p.m_Points.size() < 2)
            return;
        StiftWahl stift;
        ElementStift(stift, p.m_nColor);
        for (size_t i = 1; i < p.m_Points.size(); ++i) {
            const CDxfVektor& a = p.m_Points[i - 1];
            const CDxfVektor& b = p.m_Points[i];
            Strecke(a.x * s.x + o.x, a.y * s.y + o.y, b.x * s.x + o.x, b.y * s.y + o.y);
        }
    }

    // Chords of an arc about a view point from a0 counterclockwise to a1.
    void Sehnen(const CVektor& mitte, double a0, double a1, double radius)
    {
        BogenInLinienZerlegen(d_.m_Segments, mitte, a0, a1, radius, d_.m_dArcStep);
    }

    void Polyline(const CDxfPolylineElement& p, const Versatz& o, const Massstab& s)
    {
        if (p.m_Vertices.empty())
            return;
        StiftWahl stift;
        ElementStift(stift, p.m_nColor);
        // Mirroring reverses the sense of an arc. A mirrored drawing and a negative X scale cancel
        // each other, so only one of the two alone leads to a reversal.
        const bool umkehren = (d_.m_nMirrored != 0) != (s.x < 0.0);
        for (size_t i = 1; i < p.m_Vertices.size(); ++i) {
            const CDxfVertexElement& v0 = p.m_Vertices[i - 1];
            const CDxfVertexElement& v1 = p.m_Vertices[i];
            StiftWahl segmentStift;
            // The piece takes the colour of its end vertex, while its bulge comes from the start
            // vertex. Colour 0 keeps the pen of the polyline.
            ElementStift(segmentStift, v1.m_nColor, 1);
            const double x0 = v0.m_dX * s.x + o.x, y0 = v0.m_dY * s.y + o.y;
            const double x1 = v1.m_dX * s.x + o.x, y1 = v1.m_dY * s.y + o.y;
            const double b = v0.m_dBulge;
            // A bulge over a chord of no length has no arc: a straight piece.
            BulgeBogen bogen;
            if (!BulgeZuBogen(x0, y0, x1, y1, b, bogen)) {
                Strecke(x0, y0, x1, y1);
                continue;
            }
            const double theta = bogen.theta, rho = bogen.rho, cx = bogen.cx, cy = bogen.cy;
            const double r = std::fabs(rho);
            if (segmente_) {
                const CVektor c = Ansicht(cx, cy);
                // A counterclockwise arc starts at the first point for a positive bulge and at the
                // second for a negative one; alpha is the direction to that point as seen in the
                // view.
                const CVektor z = b >= 0.0 ? Ansicht(x0, y0) : Ansicht(x1, y1);
                double alpha = std::atan2(z.y - c.y, z.x - c.x) * kGradProRad;
                if (alpha < 0.0)
                    alpha += 360.0;
                // The full angle of the arc in degrees. A bulge of 1 is a half circle: from alpha
                // = 0 the chords cover 0 to 180, or -180 to 0 when the sense is reversed.
                const double winkel = std::fabs(theta) * kGradProRad;
                CLinieArray sehnen;
                if (umkehren)
                    BogenInLinienZerlegen(sehnen, c, alpha - winkel, alpha, r, d_.m_dArcStep);
                else
                    BogenInLinienZerlegen(sehnen, c, alpha, alpha + winkel, r, d_.m_dArcStep);
                // Without mirroring, the chords of a negative bulge begin at the end of the piece;
                // adding them last to first keeps the segments in the order of the polyline.
                if (b < 0.0)
                    for (int k = sehnen.GetSize() - 1; k >= 0; --k)
                        d_.m_Segments.Add(sehnen.GetAt(k));
                else
                    for (int k = 0; k < sehnen.GetSize(); ++k)
                        d_.m_Segments.Add(sehnen.GetAt(k));
                continue;
            }
            if (!dc_)
                continue;
            // Opposite corners of the square around the full circle; the device takes this box and
            // two points that limit the arc.
            const krv::Point q1 = Logisch(cx - rho, cy - rho);
            const krv::Point q2 = Logisch(cx + rho, cy + rho);
            krv::Point von = Logisch(x0, y0);
            krv::Point bis = Logisch(x1, y1);
            // The arc is drawn from the first point to the second in a fixed sense, so a negative
            // bulge swaps them and a mirrored view swaps them once more. With both, the original
            // order is back.
            if (b < 0.0)
                std::swap(von, bis);
            if (umkehren)
                std::swap(von, bis);
            dc_->Arc(q1.x, q1.y, q2.x, q2.y, von.x, von.y, bis.x, bis.y);
        }
    }

    void Arc(const CDxfArcElement& a, const Versatz& o)
    {
        StiftWahl stift;
        ElementStift(stift, a.m_nColor);
        const double cx = a.m_dCenterX + o.x;
        const double cy = a.m_dCenterY + o.y;
        const double r = a.m_dRadius;
        if (segmente_) {
            double a0 = std::fmod(a.m_dStartAngle + d_.m_dRotation, 360.0);
            double a1 = std::fmod(a.m_dEndAngle + d_.m_dRotation, 360.0);
            // Mirroring turns an angle w into 180 - w and reverses the sense, so start and end
            // change places: 0 to 90 becomes 90 to 180. fmod keeps the sign of its argument; the
            // added 360 keeps angles up to 360 from ending up negative at rotations of 0 or more.
            if (d_.m_nMirrored) {
                a0 = std::fmod(180.0 - a.m_dEndAngle + d_.m_dRotation + 360.0, 360.0);
                a1 = std::fmod(180.0 - a.m_dStartAngle + d_.m_dRotation + 360.0, 360.0);
            }
            Sehnen(Ansicht(cx, cy), a0, a1, r);
            return;
        }
        if (!dc_)
            return;
        const krv::Point q1 = Logisch(cx - r, cy - r);
        const krv::Point q2 = Logisch(cx + r, cy + r);
        // The device wants points and not angles, so both ends are computed on the circle in
        // drawing coordinates, with the angles in radians, and then transformed like other points.
        const double s0 = a.m_dStartAngle / kGradProRad;
        const double s1 = a.m_dEndAngle / kGradProRad;
        krv::Point von = Logisch(cx + r * std::cos(s0), cy + r * std::sin(s0));
        krv::Point bis = Logisch(cx + r * std::cos(s1), cy + r * std::sin(s1));
        if (d_.m_nMirrored)
            std::swap(von, bis);
        dc_->Arc(q1.x, q1.y, q2.x, q2.y, von.x, von.y, bis.x, bis.y);
    }

    void Circle(const CDxfCircleElement& c, const Versatz& o)
    {
        StiftWahl stift;
        ElementStift(stift, c.m_nColor, 1);
        const double cx = c.m_dCenterX + o.x;
        const double cy = c.m_dCenterY + o.y;
        const double r = c.m_dRadius;
        if (segmente_) {
            Sehnen(Ansicht(cx, cy), 0.0, 360.0, r);
            return;
        }
        if (!dc_)
            return;
        const krv::Point q1 = Logisch(cx - r, cy - r);
        const krv::Point q2 = Logisch(cx + r, cy + r);
        // Start and end on the same ray: the whole circle.
        dc_->Arc(q1.x, q1.y, q2.x, q2.y, q2.x, q2.y, q2.x, q2.y);
    }

    // The scale is read from the insert alone. For a nested insert Block has already written the
    // combined factors into it, which is how the outer scale gets down to the inner block.
    void Insert(const CDxfInsertElement& ins, const Versatz& o, int tiefe)
    {
        if (tiefe >= kMaxBlockTiefe)
            return;
        StiftWahl stift;
        ElementStift(stift, ins.m_nColor);
        const Versatz versatz{ins.m_dInsertX + o.x, ins.m_dInsertY + o.y, o.z};
        const Massstab massstab{ins.m_dScaleX, ins.m_dScaleY, ins.m_dScaleZ};
        // No stop after a match: blocks that share the name are drawn one after the other.
        for (CDxfBlockElement& b : d_.m_Blocks)
            if (b.m_strName == ins.m_strBlock)
                Block(b, versatz, massstab, tiefe + 1);
    }

    void Block(CDxfBlockElement& block, const Versatz& o, const Massstab& s, int tiefe)
    {
        StiftWahl stift;
        ElementStift(stift, block.m_nColor);
        // Elements are placed relative to the insertion point plus the base point: an insert at
        // (100, 50) of a block with base (5, 0) gives the offset (105, 50).
        const Versatz versatz{block.m_dBaseX + o.x, block.m_dBaseY + o.y, block.m_dBaseZ + o.z};
        // Index access: a nested insert may draw this same block again.
        for (size_t i = 0; i < block.m_Elements.size(); ++i) {
            CDxfElement& e = block.m_Elements[i];
            if (CDxfInsertElement* ins = e.GetInsert()) {
                // The nested insert's scales become the block's times the given ones.
                ins->m_dScaleX = block.m_dScaleX * s.x;
                ins->m_dScaleY = block.m_dScaleY * s.y;
                ins->m_dScaleZ = block.m_dScaleZ * s.z;
                // A copy is passed down because a recursion into the same block writes new scales
                // into this very element. The factors are assigned and not multiplied onto the old
                // ones, so they do not grow with repeated drawing.
                const CDxfInsertElement kopie = *ins;
                Insert(kopie, versatz, tiefe);
            } else {
                Element(e, versatz, s, tiefe);
            }
        }
    }

    CDxfDaten& d_;
    krv::DeviceContext* dc_;
    int relativ_;
    bool segmente_;
};

// "4711.07" -> "4711.dxf": the name cut at its last '.', completed with ".dxf".
std::string HintergrundDateiname(const std::string& name)
{
    // A name without a dot is kept whole: "4711" gives "4711.dxf".
    const std::string::size_type punkt = name.rfind('.');
    return (punkt == std::string::npos ? name : name.substr(0, punkt)) + ".dxf";
}

void RechteckZeichnen(krv::DeviceContext& dc, const CDxfDaten& d, int platzierung, double x1, double y1, double x2,
                      double y2)
{
    auto ecke = [&](double x, double y) {
        // Placement 2 measures from the right edge: with width 200 and scale 2 a corner at X 30
        // lies at 170 and ends up at 340 plus the pixel origin.
        const double px = platzierung == 2 ? (d.m_dWidth - x) : x;
        // The sum is formed in 64 bits and then limited to the int range, so a large origin cannot
        // overflow.
        const long long ex = static_cast<long long>(krv::DxfDoubleToInt(px * d.m_dScale)) + d.m_nPixelOriginX;
        const long long ey = static_cast<long long>(krv::DxfDoubleToInt(y * d.m_dScale)) + d.m_nPixelOriginY;
        return krv::Point{static_cast<int>(std::clamp<long long>(ex, INT_MIN, INT_MAX)),
                          static_cast<int>(std::clamp<long long>(ey, INT_MIN, INT_MAX))};
    };
    krv::Point a = ecke(x1, y1);
    krv::Point b = ecke(x2, y2);
    // Measuring from the right turns left and right round, and the values may come in any order;
    // sorting makes a the corner with the smaller coordinates.
    if (a.x > b.x)
        std::swap(a.x, b.x);
    if (a.y > b.y)
        std::swap(a.y, b.y);
    dc.Rectangle(a.x, a.y, b.x, b.y);
}

// Adds in 64 bits and stops at the int limits: INT_MAX + 1 stays INT_MAX.
int Summe(long long a, long long b)
{
    return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX));
}

// Makes the window as large as the scaled drawing. It has to be called again after a change of
// scale, width or height, because later DPtoLP conversions depend on this extent.
void FensterSetzen(krv::DeviceContext& dc, const CDxfDaten& d)
{
    dc.SetWindowExt(krv::DxfDoubleToInt(d.m_dScale * d.m_dWidth), krv::DxfDoubleToInt(d.m_dScale * d.m_dHeight));
}

}  // namespace

// The device may be null, for instance when only segments are wanted; device steps are then left
// out. The request is also an output: a scale fitted here is written back to it.
void DxfDatenZeichnen(CDxfDaten& daten, krv::DeviceContext* dc, CDxfGraphikAttribute& attribut, int relativ, int modus)
{
    daten.m_nReferenceY = 0;
    daten.m_nUseViewportOrigin = attribut.m_nMapToRectangle;
    const krv::Brush fuellung = krv::Brush::Solid(attribut.m_FillColor);

    // Declared before the other pens and reset last. This white pen remains in use wherever
    // neither layer nor element selects one.
    StiftWahl grundStift;
    krv::Brush alterPinsel;
    if (dc) {
        grundStift.Waehlen(dc, krv::Pen{krv::kPenSolid, 0, 0xFFFFFF});
        alterPinsel = dc->SelectBrush(fuellung);
    }

    // Both values must be reset before drawing, since the search for the leftmost piece would
    // otherwise compare with a seed from an earlier call.
    daten.m_nFillSeedX = -1;
    daten.m_nFillSeedY = -1;
    DxfDarstellungTransformieren(daten, dc, attribut, nullptr);

    const CProfilZeichenwerte* profil = attribut.m_pProfilWerte;
    if (profil && attribut.m_nDrawRectangles) {
        // Only the second corners count, measured from 0: width 100 with rectangles reaching to
        // 120 and 90 becomes 120.
        daten.m_dWidth = std::max({daten.m_dWidth, profil->m_dRechteck1X2, profil->m_dRechteck2X2});
        daten.m_dHeight = std::max({daten.m_dHeight, profil->m_dRechteck1Y2, profil->m_dRechteck2Y2});
        // The larger area needs a new fit, unless the caller fixed the scale.
        if (!attribut.m_nScaleGiven) {
            daten.m_dScale = Kleiner(krv::DxfDisplayLength(), daten.m_dWidth, daten.m_dHeight);
            attribut.m_dScale = daten.m_dScale;
        }
    }
    if (attribut.m_nMapToRectangle && dc)
        FensterSetzen(*dc, daten);

    const std::string dxfName = profil ? profil->GetDxfName() : std::string();
    // The name has to begin with a number other than 0; an empty name, as used without a profile,
    // gives 0 and no background.
    if (attribut.m_nDrawBackground && profil && krv::Atol(dxfName) != 0) {
        std::filesystem::path datei;
        bool sicher = true;
        try {
            datei = krv::SafeJoin(krv::FromWindowsPath(krv::DxfDirectory()), HintergrundDateiname(dxfName));
        } catch (const krv::UnsafeNameError&) {
            sicher = false;  // a name from data never leaves the DXF directory
        }
        CDxfDaten hintergrund;
        if (sicher) {
            hintergrund.Loeschen();
            hintergrund.DxfDateiLesen(datei);
        }
        // The extents flag, not a result of the read, decides whether the background is shown;
        // without it the rest of the drawing goes on alone.
        if (sicher && hintergrund.m_nExtentsValid) {
            // The nested call gets its own copy of the request. It must not touch the window set
            // here, hence no mapping to the rectangle, and it uses the scale of this drawing so
            // that both lie on each other to size.
            CDxfGraphikAttribute hAttribut = attribut;
            hAttribut.m_nMapToRectangle = 0;
            bool gespiegelt = false;
            int drehung = 0;
            DrehungAusDateiendung(dxfName, gespiegelt, drehung);
            hAttribut.m_nMirrored = gespiegelt ? 1 : 0;
            hAttribut.m_nRotation = drehung;
            hAttribut.m_nScaleGiven = 1;
            hAttribut.m_dScale = daten.m_dScale;
            hAttribut.m_nDrawRectangles = 0;
            // Without profile values the nested call finds neither rectangles nor a further
            // background, so the recursion ends after one level.
            hAttribut.m_pProfilWerte = nullptr;
            hAttribut.m_nSinglePen = 1;

            // Lowering the minimum shifts the drawing and widens it: X from 10 to 50 with a shift
            // of 3 becomes 7 to 50, and the width 43 instead of 40. The width below must therefore
            // be taken afterwards.
            hintergrund.m_dMinX -= profil->m_dVerschiebungX;
            hintergrund.m_dMinY -= profil->m_dVerschiebungY;
            const double hBreite = hintergrund.m_dMaxX - hintergrund.m_dMinX;
            daten.m_dWidth = std::max(daten.m_dWidth, hBreite);
            daten.m_dHeight = std::max(daten.m_dHeight, hintergrund.m_dMaxY - hintergrund.m_dMinY);

            if (attribut.m_nFitToBackground) {
                if (!attribut.m_nScaleGiven) {
                    // The new scale has to reach the drawing, the caller's request and the
                    // background's request alike, or foreground and background would differ in
                    // size.
                    daten.m_dScale = Kleiner(krv::DxfDisplayLength(), daten.m_dWidth, daten.m_dHeight);
                    attribut.m_dScale = daten.m_dScale;
                    hAttribut.m_dScale = daten.m_dScale;
                }
                if (attribut.m_nMapToRectangle && dc) {
                    FensterSetzen(*dc, daten);
                    if (attribut.m_nPlacementMode == 2) {
                        const krv::Size logisch = dc->DPtoLP(
                            krv::Size{attribut.m_nRight - attribut.m_nLeft, attribut.m_nBottom - attribut.m_nTop});
                        // The right edge of the background is brought to that of the rectangle:
                        // 300 units wide in a rectangle of 500 logical units gives the origin
                        // -200, so that logical X 300 appears at distance 500.
                        const int breite = krv::DxfDoubleToInt(hBreite * daten.m_dScale);
                        dc->SetWindowOrg(Summe(breite, -static_cast<long long>(logisch.cx)), 0);
                    }
                }
            }

            // The background comes before this drawing's own layers, so that their lines lie on
            // top.
            DxfDatenZeichnen(hintergrund, dc, hAttribut, relativ, modus);

            uint32_t farbe = 0;
            if (modus == kDxfModusSegmente) {
                // This assignment replaces the segment list, so it must precede the Zeichner,
                // which appends the segments of this drawing.
                daten.m_Segments = hintergrund.m_Segments;
            } else if (modus == kDxfModusZeichnen && dc && hintergrund.m_nFillSeedX != -1 &&
                       DxfFarbnummerZuRgb(profil->m_nFuellfarbe, farbe)) {
                // The fill spreads from the seed over the connected white area and stops at other
                // colours. It runs before the foreground is drawn, so only the background's lines,
                // and what was already on the surface, limit it.
                const krv::Brush vorher = dc->SelectBrush(krv::Brush::Solid(farbe));
                const krv::Point p = dc->DPtoLP(krv::Point{hintergrund.m_nFillSeedX, hintergrund.m_nFillSeedY});
                dc->ExtFloodFill(p.x, p.y, 0xFFFFFF, krv::kFloodFillSurface);
                dc->SelectBrush(vorher);
            }
        }
    }

    if (attribut.m_nMapToRectangle && dc) {
        // Width, height or scale may have changed through the background. The extent is set before
        // the origin because the conversions in the switch use it.
        FensterSetzen(*dc, daten);
        const int fensterBreite = krv::DxfDoubleToInt(daten.m_dScale * daten.m_dWidth);
        const int fensterHoehe = krv::DxfDoubleToInt(daten.m_dScale * daten.m_dHeight);
        const krv::Size rechteck{attribut.m_nRight - attribut.m_nLeft, attribut.m_nBottom - attribut.m_nTop};
        // Another placement mode leaves the window origin as it is.
        switch (attribut.m_nPlacementMode) {
        case 1: dc->SetWindowOrg(0, 0); break;
        case 2: dc->SetWindowOrg(Summe(fensterBreite, -static_cast<long long>(dc->DPtoLP(rechteck).cx)), 0); break;
        case 3: dc->SetWindowOrg(0, Summe(dc->DPtoLP(rechteck).cy, fensterHoehe)); break;
        default: break;
        }
    }

    StiftWahl einzelStift;
    if (attribut.m_nSinglePen && dc)
        einzelStift.Waehlen(dc, krv::Pen{attribut.m_nPenStyle, 0, attribut.m_PenColor});
    // Zeichner reads this flag before choosing a colour pen, so it must be set before the layers
    // are walked; otherwise layer and element colours would replace the single pen.
    daten.m_nSinglePen = attribut.m_nSinglePen;

    Zeichner zeichner(daten, dc, relativ, modus);
    for (const CDxfLayerElement& layer : daten.m_Layers)
        if (layer.m_nVisible)
            zeichner.Layer(layer);
    // Resetting explicitly puts the white base pen back before the rectangles select theirs.
    einzelStift.Zuruecksetzen();

    if (modus == kDxfModusZeichnen && dc && profil && attribut.m_nDrawRectangles &&
        (attribut.m_nPlacementMode == 1 || attribut.m_nPlacementMode == 2)) {
        // An empty brush keeps the rectangles, which are drawn last, from covering the section.
        // The inner blocks end the life of one pen before the next is selected.
        const krv::Brush vorher = dc->SelectBrush(krv::Brush::Null());
        {
            StiftWahl s(dc, krv::Pen{krv::kPenSolid, 0, daten.m_Palette[2]});
            RechteckZeichnen(*dc, daten, attribut.m_nPlacementMode, profil->m_dRechteck1X1, profil->m_dRechteck1Y1,
                             profil->m_dRechteck1X2, profil->m_dRechteck1Y2);
        }
        {
            StiftWahl s(dc, krv::Pen{krv::kPenSolid, 0, daten.m_Palette[4]});
            RechteckZeichnen(*dc, daten, attribut.m_nPlacementMode, profil->m_dRechteck2X1, profil->m_dRechteck2Y1,
                             profil->m_dRechteck2X2, profil->m_dRechteck2Y2);
        }
        dc->SelectBrush(vorher);
    }

    // The brush has no object that restores it, so it is put back by hand; the caller gets the
    // device with its former brush and pen.
    if (dc)
        dc->SelectBrush(alterPinsel);
    grundStift.Zuruecksetzen();
}
