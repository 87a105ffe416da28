// CDxfDaten::KonturenErzeugen: closed point-list contours of a drawing's
// visible layers.

#include <cmath>

#include "foundation/DxfDaten.h"
#include "foundation/Linie.h"

namespace {

constexpr double kGradProRad = 57.29577951308232;
// An insert met at depth 16 is skipped, which ends the recursion for a block that inserts itself,
// directly or through other blocks.
constexpr int kMaxBlockTiefe = 16;

// Collects the pieces of a drawing as segments in drawing coordinates.
class Sammler {
public:
    // Only references are kept, so the drawing and the line list must outlive the collector;
    // pieces go straight into the caller's list.
    Sammler(const CDxfDaten& d, CLinieArray& linien) : d_(d), linien_(linien) {}

    // A point of a line or polyline lands at p * s + o: with scale 2 and offset (10, 0) the point
    // (1, 2) becomes (12, 4). Elements of other kinds than the six tested here are skipped.
    void Element(const CDxfElement& e, double ox, double oy, double sx, double sy, int tiefe)
    {
        if (const CDxfLineElement* l = e.GetLine()) {
            Strecke(l->m_dStartX * sx + ox, l->m_dStartY * sy + oy, l->m_dEndX * sx + ox, l->m_dEndY * sy + oy);
        } else if (const CDxfArcElement* a = e.GetArc()) {
            Bogen(a->m_dCenterX + ox, a->m_dCenterY + oy, a->m_dStartAngle, a->m_dEndAngle, a->m_dRadius);
        } else if (const CDxfCircleElement* c = e.GetCircle()) {
            Bogen(c->m_dCenterX + ox, c->m_dCenterY + oy, 0.0, 360.0, c->m_dRadius);
        } else if (const CDxfLwPolylineElement* p = e.GetLwPolyline()) {
            // Starting at 1 pairs each point with its predecessor, so a list with no point or a
            // single one adds nothing.
            for (size_t i = 1; i < p->m_Points.size(); ++i) {
                const CDxfVektor& a0 = p->m_Points[i - 1];
                const CDxfVektor& a1 = p->m_Points[i];
                // A bulge belongs to the start point of its piece. The bulge list may be shorter
                // than the point list; a missing entry counts as 0.0.
                Segment(a0.x * sx + ox, a0.y * sy + oy, a1.x * sx + ox, a1.y * sy + oy,
                        i - 1 < p->m_Bulges.size() ? p->m_Bulges[i - 1] : 0.0);
            }
        } else if (const CDxfPolylineElement* p = e.GetPolyline()) {
            for (size_t i = 1; i < p->m_Vertices.size(); ++i) {
                const CDxfVertexElement& v0 = p->m_Vertices[i - 1];
                const CDxfVertexElement& v1 = p->m_Vertices[i];
                Segment(v0.m_dX * sx + ox, v0.m_dY * sy + oy, v1.m_dX * sx + ox, v1.m_dY * sy + oy, v0.m_dBulge);
            }
        } else if (const CDxfInsertElement* ins = e.GetInsert()) {
            if (tiefe >= kMaxBlockTiefe)
                return;
            // As the drawing places blocks: the insertion point plus the
            // block's base point, the insert's scales; no rotation.
            for (const CDxfBlockElement& b : d_.m_Blocks) {
                // The search goes on after a match, so two blocks of the same name both
                // contribute.
                if (b.m_strName != ins->m_strBlock)
                    continue;
                // Scales multiply on the way down: a block inserted with 3 inside one inserted
                // with 2 is collected with 6.
                for (const CDxfElement& be : b.m_Elements)
                    Element(be, ins->m_dInsertX + ox + b.m_dBaseX, ins->m_dInsertY + oy + b.m_dBaseY,
                            ins->m_dScaleX * sx, ins->m_dScaleY * sy, tiefe + 1);
            }
        }
    }

private:
    // Pieces whose ends compare equal are dropped, so that no segment without length gets into the
    // joining of contours.
    void Strecke(double x1, double y1, double x2, double y2)
    {
        const CVektor a(x1, y1, 0.0), b(x2, y2, 0.0);
        if (a != b)
            linien_.Add(CLinie(a, b));
    }

    // Angles are in degrees. With radius 2 an arc step of 0.1 is used as it is, while a step of 5,
    // or of 0, is replaced by 2.
    void Bogen(double cx, double cy, double a0, double a1, double r)
    {
        // A chord height above the radius cannot be met: one chord per quarter at least.
        const double schritt = d_.m_dArcStep > 0.0 && d_.m_dArcStep <= std::fabs(r) ? d_.m_dArcStep : std::fabs(r);
        BogenInLinienZerlegen(linien_, CVektor(cx, cy, 0.0), a0, a1, std::fabs(r), schritt);
    }

    // A polyline piece with the bulge of its start point.
    void Segment(double x0, double y0, double x1, double y1, double bulge)
    {
        BulgeBogen bogen;
        if (!BulgeZuBogen(x0, y0, x1, y1, bulge, bogen)) {
            Strecke(x0, y0, x1, y1);
            return;
        }
        const double rho = bogen.rho, cx = bogen.cx, cy = bogen.cy;
        // Both directions from the centre lie between -180 and 180 degrees, so the end may be the
        // smaller number: counterclockwise from 170 to -170 is a piece of 20 degrees.
        const double w0 = std::atan2(y0 - cy, x0 - cx) * kGradProRad;
        const double w1 = std::atan2(y1 - cy, x1 - cx) * kGradProRad;
        // Counterclockwise for a positive bulge, else from the end point.
        CLinieArray sehnen;
        const double schritt = d_.m_dArcStep > 0.0 && d_.m_dArcStep <= std::fabs(rho) ? d_.m_dArcStep : std::fabs(rho);
        if (bulge > 0.0)
            BogenInLinienZerlegen(sehnen, CVektor(cx, cy, 0.0), w0, w1, std::fabs(rho), schritt);
        else
            BogenInLinienZerlegen(sehnen, CVektor(cx, cy, 0.0), w1, w0, std::fabs(rho), schritt);
        // Without any chord the straight piece stands in, so that the outline is not interrupted
        // here.
        if (sehnen.GetSize() == 0) {
            Strecke(x0, y0, x1, y1);
            return;
        }
        // The chords run from the piece's start to its end point exactly.
        CVektor von(x0, y0, 0.0);
        // For a negative bulge the chords were made from the end point E to the start S, say E-a,
        // a-b, b-S. They are walked backwards and left at their start points, which gives S-b,
        // b-a, a-E.
        const int n = sehnen.GetSize();
        for (int k = 0; k < n; ++k) {
            const CLinie& l = sehnen.GetAt(bulge > 0.0 ? k : n - 1 - k);
            CVektor bis = bulge > 0.0 ? l.m_Ende : l.m_Start;
            // The computed end of the last chord carries rounding errors; the given end point
            // replaces it, so that the next piece starts at exactly the same coordinates.
            if (k == n - 1)
                bis = CVektor(x1, y1, 0.0);
            Strecke(von.x, von.y, bis.x, bis.y);
            von = bis;
        }
    }

    const CDxfDaten& d_;
    CLinieArray& linien_;
};

}  // namespace

// Rebuilds the contours from nothing: collect pieces as lines, append them to a scratch polygon,
// join them there, then copy the usable contours. Joining has to wait until the last segment is
// in. The result is the number of contours kept.
int CDxfDaten::KonturenErzeugen()
{
    AusdehnungBerechnen();
    CLinieArray linien;
    Sammler sammler(*this, linien);
    for (const CDxfLayerElement& layer : m_Layers) {
        if (!layer.m_nVisible)
            continue;
        for (const CDxfElement& e : layer.m_Elements)
            sammler.Element(e, 0.0, 0.0, 1.0, 1.0, 0);
    }
    CPolygon polygon;
    for (int i = 0; i < linien.GetSize(); ++i)
        polygon.SegmentAnhaengen(linien.GetAt(i).m_Start, linien.GetAt(i).m_Ende, 0);
    polygon.KonturenSchliessen();
    // Contours that were joined into others are left empty: drop them.
    m_Konturen = CPolygon();
    // Writing at the current count appends, which closes the gaps: of contours with 5, 0 and 3
    // points the first and third are kept as numbers 0 and 1. A contour of one point is dropped
    // too.
    for (int i = 0; i < polygon.GetKonturAnzahl(); ++i)
        if (polygon.GetKontur(i).GetSize() >= 2)
            m_Konturen.SetKontur(m_Konturen.GetKonturAnzahl(), polygon.GetKontur(i), 0);
    return m_Konturen.GetKonturAnzahl();
}
