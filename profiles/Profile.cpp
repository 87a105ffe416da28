/*
 * Keeps a set of typed polygons with stored bounds and turns them into faces for display. Contours
 * come from point lists or drawing elements and are measured before they are added, because
 * GetMinMax reads the stored bounds and not the points. Turning, mirroring and moving therefore
 * change points and bounds together. Tesselieren keeps the tessellator's results in private
 * members; TesselationUebernehmen copies them to the public lists, so it has to be called second.
 */
#include "profiles/Profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "foundation/DxfDaten.h"
#include "foundation/DxfElemente.h"

namespace {

constexpr double kStartMin = CVectorArrayWithType::kMinStart;
constexpr double kStartMax = CVectorArrayWithType::kMaxStart;

// Exchange and negation flags that realise a symmetry code; false for codes
// that are not symmetries.
bool SymmetrieFlags(int code, bool& tauschen, bool& neg1, bool& neg2)
{
    // The flags are applied in the order exchange, then negation. Code 1 thus takes (u, v) to (v,
    // u) and then to (-v, u). Code 4 has no case and is refused like any unknown code.
    switch (code) {
    case 0:
        tauschen = false;
        neg1 = false;
        neg2 = false;
        return true;
    case 1:
        tauschen = true;
        neg1 = true;
        neg2 = false;
        return true;
    case 2:
        tauschen = false;
        neg1 = true;
        neg2 = true;
        return true;
    case 3:
        tauschen = true;
        neg1 = false;
        neg2 = true;
        return true;
    case 5:
        tauschen = true;
        neg1 = false;
        neg2 = false;
        return true;
    case 6:
        tauschen = false;
        neg1 = true;
        neg2 = false;
        return true;
    case 7:
        tauschen = true;
        neg1 = true;
        neg2 = true;
        return true;
    case 8:
        tauschen = false;
        neg1 = false;
        neg2 = true;
        return true;
    default: return false;
    }
}

void PunktAbbilden(CVektor& p, bool tauschen, bool neg1, bool neg2)
{
    // The exchange has to come first, since neg1 and neg2 refer to the coordinates after it.
    if (tauschen)
        std::swap(p.x, p.y);
    if (neg1)
        p.x = -p.x;
    if (neg2)
        p.y = -p.y;
}

// Bounds of one axis negated: start values stay start values.
void GrenzeNegieren(double& mn, double& mx)
{
    // Negation turns the upper bound into the lower one: 2 .. 5 becomes -5 .. -2. Both values are
    // computed before either is overwritten.
    const double a = -mx;
    const double b = -mn;
    mn = a;
    mx = b;
}

}  // namespace

CProfile::CProfile()
{
    // Under the odd rule a contour inside another cuts a hole whatever its direction. An anonymous
    // block in a drawing later replaces this rule.
    SetWindingRule(CTesselation::kWindingOdd);
}

bool CProfile::GetMinMax(double& min1, double& max1, double& min2, double& max2, double& min3, double& max3) const
{
    min1 = min2 = min3 = kStartMin;
    max1 = max2 = max3 = kStartMax;
    for (const CVectorArrayWithType& k : m_Konturen) {
        if (!ImMaske(k))
            continue;
        min1 = std::min(min1, k.xmin);
        max1 = std::max(max1, k.xmax);
        min2 = std::min(min2, k.ymin);
        max2 = std::max(max2, k.ymax);
        min3 = std::min(min3, k.zmin);
        max3 = std::max(max3, k.zmax);
    }
    // The two start values differ only in sign, so one test on the magnitude covers minima and
    // maxima. A single bound left at its start value is enough for false.
    for (double v : {min1, max1, min2, max2, min3, max3})
        if (std::fabs(v) == kStartMin)
            return false;
    return true;
}

bool CProfile::GetMinMax(double& min1, double& max1, double& min2, double& max2) const
{
    double min3 = 0.0;
    double max3 = 0.0;
    // The third axis is dropped from the result but still takes part in the check, so missing z
    // bounds give false here too.
    return GetMinMax(min1, max1, min2, max2, min3, max3);
}

void CProfile::Drehen(int code)
{
    bool t = false, n1 = false, n2 = false;
    if (!SymmetrieFlags(code, t, n1, n2) || code == 0)
        return;
    // The point order is kept, so the mirroring codes 5 to 8 reverse the sense in which a contour
    // runs.
    Transformieren(t, n1, n2, false);
}

void CProfile::Transformieren(bool tauschen, bool negiere1, bool negiere2, bool umkehren)
{
    for (CVectorArrayWithType& k : m_Konturen) {
        if (!ImMaske(k))
            continue;
        for (CVektor& p : k)
            PunktAbbilden(p, tauschen, negiere1, negiere2);
        if (umkehren)
            k.Umkehren();
        // The bounds are mapped like the points instead of being computed anew. With x 0 .. 10 and
        // y 2 .. 5, code 1 first exchanges them and then negates the first, giving x -5 .. -2 and
        // y 0 .. 10.
        if (tauschen) {
            std::swap(k.xmin, k.ymin);
            std::swap(k.xmax, k.ymax);
        }
        if (negiere1)
            GrenzeNegieren(k.xmin, k.xmax);
        if (negiere2)
            GrenzeNegieren(k.ymin, k.ymax);
    }
}

void CProfile::PunkteTransformieren(int code, CVektorArray& punkte)
{
    bool t = false, n1 = false, n2 = false;
    if (!SymmetrieFlags(code, t, n1, n2))
        return;
    for (CVektor& p : punkte)
        PunktAbbilden(p, t, n1, n2);
}

void CProfile::PunkteSpiegeln(bool tauschen, bool negiere1, bool negiere2, bool umkehren, CVektorArray& punkte)
{
    for (CVektor& p : punkte)
        PunktAbbilden(p, tauschen, negiere1, negiere2);
    if (umkehren)
        punkte.Umkehren();
}

void CProfile::Verschieben(double d1, double d2)
{
    for (CVectorArrayWithType& k : m_Konturen) {
        if (!ImMaske(k))
            continue;
        for (CVektor& p : k) {
            p.x += d1;
            p.y += d2;
        }
        // A bound at its start value means "nothing measured yet". Shifting it would make
        // GetMinMax take it for a real coordinate.
        auto schieben = [](double& v, double d) {
            if (std::fabs(v) != kStartMin)
                v += d;
        };
        schieben(k.xmin, d1);
        schieben(k.xmax, d1);
        schieben(k.ymin, d2);
        schieben(k.ymax, d2);
    }
}

void CProfile::VerschiebenAufPunkt(double p1, double p2, bool rechts, CVektorArray* liste1, CVektorArray* liste2)
{
    double min1, max1, min2, max2;
    // Without usable bounds there is no reference point, so neither the polygons nor the lists
    // move.
    if (!GetMinMax(min1, max1, min2, max2))
        return;
    // A box of 10 .. 30 by 5 .. 8 sent to (0, 0) with rechts moves by -30 and -5 and ends at -20
    // .. 0 by 0 .. 3.
    const double d1 = p1 - (rechts ? max1 : min1);
    const double d2 = p2 - min2;
    Verschieben(d1, d2);
    for (CVektorArray* l : {liste1, liste2})
        if (l != nullptr)
            for (CVektor& p : *l) {
                p.x += d1;
                p.y += d2;
            }
}

int CProfile::GetPolygonVomTyp(int typ, CVektorArray& punkte) const
{
    for (int i = 0; i < m_Konturen.GetSize(); ++i)
        if (m_Konturen.GetAt(i).GetType() == typ) {
            punkte = m_Konturen.GetAt(i);
            return i;
        }
    return -1;
}

void CProfile::LoeschePolygone()
{
    // Running backwards keeps the indices still to be visited valid after a removal.
    for (int i = m_Konturen.GetSize() - 1; i >= 0; --i)
        if (ImMaske(m_Konturen.GetAt(i)))
            m_Konturen.RemoveAt(i);
    m_nStartIndex = std::min(m_nStartIndex, m_Konturen.GetSize());
}

void CProfile::GrenzenNeuBerechnen()
{
    for (CVectorArrayWithType& k : m_Konturen)
        if (ImMaske(k))
            k.BoundsBerechnen();
}

void CProfile::PolygonUebernehmen(const CVektorArray& profilPunkte, int typ)
{
    CVectorArrayWithType k;
    k.AchsenZyklischZurueckKopieren(profilPunkte);  // (0, y, z) -> (y, z, 0)
    k.SetType(typ);
    // Must follow the copying of the points, since the bounds are taken from them.
    k.BoundsBerechnen();
    m_Konturen.Add(std::move(k));
}

void CProfile::KonturenUebernehmen(const CVektorArrayList& konturen, const CWindingTypesList& windings)
{
    m_Konturen.Reserve(m_Konturen.GetSize() + std::min(konturen.GetCount(), windings.GetSize()));
    int i = 0;
    // The shorter list ends the loop: three contours with two windings add two polygons.
    for (auto it = konturen.begin(); it != konturen.end() && i < windings.GetSize(); ++it, ++i)
        PolygonUebernehmen(*it, windings.GetAt(i) == WINDING_OUTER ? kTypAussen : kTypInnen);
}

void CProfile::KonturenZurueckgeben(CVektorArrayList& konturen, CWindingTypesList& windings) const
{
    konturen.RemoveAll();
    windings.RemoveAll();
    for (const CVectorArrayWithType& k : m_Konturen) {
        const int typ = k.GetType();
        if (typ != kTypAussen && typ != kTypInnen)
            continue;
        CVektorArray profil;
        profil.AchsenZyklischKopieren(k);  // (y, z, 0) -> (0, y, z)
        konturen.AddTail(profil);
        windings.AddTail(typ == kTypAussen ? WINDING_OUTER : WINDING_INNER);
    }
}

CVektor CProfile::GetPunktKleinstesX() const
{
    CVektor best;
    bool gefunden = false;
    for (const CVectorArrayWithType& k : m_Konturen) {
        if (!ImMaske(k))
            continue;
        // Because index 0 is skipped, a polygon of one point contributes nothing. On equal values
        // the point found first stays.
        for (int i = 1; i < k.GetSize(); ++i)
            if (!gefunden || k.GetAt(i).x < best.x) {
                best = k.GetAt(i);
                gefunden = true;
            }
    }
    return gefunden ? best : CVektor();
}

void CProfile::Tesselieren()
{
    // Held across both runs and the copying of their results, so that another profile cannot
    // replace the shared results in between.
    auto sperre = CTesselation::ErgebnisSperren();
    m_Tess.KonturenLoeschen();
    int n = 0;
    // n counts only the polygons handed over, so the tessellator's contour numbers have no gaps.
    for (const CVectorArrayWithType& k : m_Konturen)
        if (ImMaske(k))
            m_Tess.SetKontur(n++, k);
    m_Tess.Tesselieren(true, GetWindingRule(), kTessToleranz);
    // The outlines are copied out here, before the second run produces the faces.
    m_ErgebnisUmrisse.RemoveAll();
    for (int i = 0; i < m_Tess.GetErgebnisAnzahl(); ++i)
        m_ErgebnisUmrisse.AddTail(m_Tess.GetErgebnisKontur(i));
    m_Tess.Tesselieren(false, GetWindingRule(), kTessToleranz);
    m_ErgebnisDreiecke = m_Tess.GetDreieckListe();
}

void CProfile::TesselationUebernehmen()
{
    // The second pair of lists is only emptied and stays empty. Without an earlier Tesselieren the
    // first pair ends up empty as well.
    m_Dreiecke1.RemoveAll();
    m_Dreiecke2.RemoveAll();
    m_Umrisse1.RemoveAll();
    m_Umrisse2.RemoveAll();
    // The results of the last Tesselieren: its faces and its outline.
    m_Dreiecke1 = m_ErgebnisDreiecke;
    m_Umrisse1 = m_ErgebnisUmrisse;
}

int CProfile::BogenSchritte(double radius, double sweep)
{
    // Chords of sagitta h: half chord c = sqrt(2hr - h^2), step angle
    // 2 asin(c / r). An arc whose radius is at most the sagitta, or not a
    // number, has no such chord: it becomes one straight step.
    const double h = kBogenHoehe;
    if (!(radius > h) || !std::isfinite(radius) || !std::isfinite(sweep) || sweep <= 0.0)
        return 1;
    const double c = std::sqrt(2.0 * h * radius - h * h);
    // For radius 10, c is about 1.411 and the step about 16.2 degrees, so a full circle takes 23
    // steps. The min keeps rounding from pushing the argument of asin above 1.
    const double schritt = 2.0 * std::asin(std::min(1.0, c / radius)) * 180.0 / std::numbers::pi;
    // The small deduction stops a quotient that rounding lifted just above a whole number from
    // costing an extra step.
    const double n = std::ceil(sweep / schritt - 1e-9);
    if (!(n >= 1.0))
        return 1;
    // The cap limits the number of points and keeps the conversion to int in range.
    return n > 100000.0 ? 100000 : static_cast<int>(n);
}

void CProfile::ElementeAbbilden(const CDxfDaten& dxf, const std::vector<CDxfElement>& elemente, int typ, int tiefe,
                                const Abbildung& m)
{
    auto anhaengen = [&](CVectorArrayWithType&& k) {
        if (k.GetSize() < 2)
            return;
        k.SetType(typ);
        k.BoundsBerechnen();
        m_Konturen.Add(std::move(k));
    };
    auto bogen = [&](double cx, double cy, double r, double start, double ende) {
        // Angles run counter-clockwise and may pass zero: from 350 to 10 gives -340, corrected to
        // 20. A circle arrives as 0 to 360 and keeps its full sweep.
        double sweep = ende - start;
        if (sweep < 0.0)
            sweep += 360.0;
        const int n = BogenSchritte(r, sweep);
        const double schritt = sweep / n;
        CVectorArrayWithType k;
        // n steps need n + 1 points, so both ends of the arc are included. The map is applied to
        // the finished points, which lets unequal scales turn a circle into an ellipse.
        for (int i = 0; i <= n; ++i) {
            const double a = (start + i * schritt) * std::numbers::pi / 180.0;
            k.Add(m(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
        anhaengen(std::move(k));
    };

    for (const CDxfElement& el : elemente) {
        if (const CDxfLineElement* l = el.GetLine()) {
            CVectorArrayWithType k;
            k.Add(m(l->m_dStartX, l->m_dStartY));
            k.Add(m(l->m_dEndX, l->m_dEndY));
            anhaengen(std::move(k));
        } else if (const CDxfArcElement* a = el.GetArc()) {
            bogen(a->m_dCenterX, a->m_dCenterY, a->m_dRadius, a->m_dStartAngle, a->m_dEndAngle);
        } else if (const CDxfCircleElement* c = el.GetCircle()) {
            bogen(c->m_dCenterX, c->m_dCenterY, c->m_dRadius, 0.0, 360.0);
        } else if (const CDxfPolylineElement* p = el.GetPolyline()) {
            if (p->m_Vertices.size() < 2)
                continue;
            CVectorArrayWithType k;
            for (const CDxfVertexElement& v : p->m_Vertices)
                k.Add(m(v.m_dX, v.m_dY));
            anhaengen(std::move(k));
        } else if (const CDxfLwPolylineElement* lw = el.GetLwPolyline()) {
            if (lw->m_Points.size() < 2)
                continue;
            CVectorArrayWithType k;
            for (const CDxfVektor& v : lw->m_Points)
                k.Add(m(v.x, v.y));
            anhaengen(std::move(k));
        } else if (const CDxfInsertElement* ins = el.GetInsert()) {
            // Ends the recursion for blocks that insert themselves, directly or through others.
            if (tiefe >= kMaxBlockTiefe)
                continue;
            for (const CDxfBlockElement& block : dxf.m_Blocks) {
                if (block.m_strName != ins->m_strBlock)
                    continue;
                const bool anonym = !block.m_strName.empty() && block.m_strName[0] == '*';
                // The non-zero rule applies to the whole profile and remains set afterwards. The
                // start has to be marked before the block's polygons are added, as
                // KonturenSchliessen follows once they are in.
                if (anonym) {
                    SetWindingRule(CTesselation::kWindingNonZero);
                    KonturStartSetzen();
                }
                const double w = ins->m_dRotation * std::numbers::pi / 180.0;
                Abbildung im;
                im.a = std::cos(w) * ins->m_dScaleX;
                im.b = -std::sin(w) * ins->m_dScaleY;
                im.d = std::sin(w) * ins->m_dScaleX;
                im.e = std::cos(w) * ins->m_dScaleY;
                // The offset puts the block's base point on the insertion point. With base (1, 0),
                // both scales 2, rotation 90 and insertion (10, 5), c is 10 and f is 3, so (1, 0)
                // lands on (10, 5).
                im.c = ins->m_dInsertX - (im.a * block.m_dBaseX + im.b * block.m_dBaseY);
                im.f = ins->m_dInsertY - (im.d * block.m_dBaseX + im.e * block.m_dBaseY);
                // The block's own map acts first and the surrounding one after it; the reverse
                // order would misplace nested blocks.
                ElementeAbbilden(dxf, block.m_Elements, typ, tiefe + 1, m.Nach(im));
                if (anonym)
                    KonturenSchliessen();
            }
        }
    }
}

void CProfile::PolygoneAusDxf(const CDxfDaten& dxf, int typ)
{
    // Each layer starts at depth 0 with the identity map, and polygons already present are kept.
    for (const CDxfLayerElement& layer : dxf.m_Layers)
        ElementeAbbilden(dxf, layer.m_Elements, typ, 0, Abbildung{});
}
