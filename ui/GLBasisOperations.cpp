/*
 * Draws a profile's contours and lets the user snap to them, pick and drag a vertex or segment,
 * and insert or delete points. UpdateSnapPoint turns the cursor position m_vCursor into m_vSnap,
 * which picking and dragging use as their target. A press stores the pick as a state (0 nothing, 1
 * vertex, 2 segment) with a contour and a point index; release, keys and drawing read it back and
 * check it with ValidPick. Separate type masks choose which contours are shown, snapped to and
 * editable. Edits go straight into m_pProfile, and PublishEdit then notifies the document.
 */
#include "ui/GLBasisOperations.h"

#include <GL/gl.h>

#include <cmath>

#include "foundation/VektorArray.h"
#include "frame/ViewDocument.h"
#include "profiles/Profile.h"
#include "ui/GlSink.h"
#include "ui/UiMessages.h"

using namespace krv::gl;

namespace {

// Red sits in the lowest byte: Rgb(154, 0, 0) is 0x00009A and Rgb(0, 0, 180) is 0xB40000.
// SetBackgroundColorRef and DrawOverlay unpack in the same order.
constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}

double Distance(const CVektor& a, const CVektor& b)
{
    return (a - b).Betrag();
}

}  // namespace

CGLBasisOperations::CGLBasisOperations(QWidget* parent) : COpenGL(parent)
{
    // Indexed by the bit number of a contour type, not by its value: type 0x4 is bit 2 and gets
    // Rgb(154, 0, 0).
    static constexpr std::uint32_t kPreset[16] = {
        Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(154, 0, 0),     Rgb(0, 0, 180),
        Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(200, 200, 200), Rgb(200, 200, 200),
        Rgb(255, 0, 0),     Rgb(0, 0, 255),     Rgb(0, 255, 0),     Rgb(255, 255, 0),
        Rgb(255, 100, 100), Rgb(100, 100, 255), Rgb(100, 255, 100), Rgb(255, 255, 100)};
    for (int i = 0; i < kTypeColorCount; ++i)
        m_crTypeColors[i] = i < 16 ? kPreset[i] : Rgb(128, 128, 128);  // no preset beyond bit 15: grey
}

int CGLBasisOperations::SetTypeMasks(std::uint32_t snapMask, std::uint32_t showMask, std::uint32_t editMask)
{
    // Bits 2 and 3 are always snapped to, whatever the caller asks for: a snapMask of 0x1 becomes
    // 0xD.
    m_nSnapTypeMask = snapMask | 0xC;
    m_nShowTypeMask = showMask;
    m_nEditTypeMask = editMask;
    // The old pick may lie on a contour that the new edit mask excludes, so it is dropped together
    // with the snap.
    m_nPickState = 0;
    m_bSnapped = false;
    return 0;
}

void CGLBasisOperations::ResetInteraction()
{
    m_nPickState = 0;
    m_bSnapped = false;
    m_bZoomWindow = false;
    m_bDragging = false;
    m_bMeasureDone = false;
}

// Searches the contours admitted by the snap mask for the feature with the smallest distance,
// where the caller's function defines what distance means. Without a profile or a candidate it
// returns kNoDistance, so callers must compare the return value with their tolerance before they
// use result.
template <class Distance>
double CGLBasisOperations::NearestSnapFeature(Distance distance, CVektor& result)
{
    double best = kNoDistance;
    result = CVektor();
    if (!m_pProfile)
        return best;
    for (int c = 0; c < m_pProfile->GetKonturAnzahl(); ++c) {
        const CVectorArrayWithType& k = m_pProfile->GetKontur(c);
        if ((static_cast<std::uint32_t>(k.GetType()) & m_nSnapTypeMask) == 0)
            continue;
        const int n = k.GetSize();
        for (int j = 0; j < n; ++j) {
            // Bit 1 of m_nSnapFeatures offers the vertices, bit 2 the middles of the edges. The
            // comparison is strict, so on a tie the feature found first stays.
            if (m_nSnapFeatures & 1) {
                const double d = distance(k[j]);
                if (d < best) {
                    best = d;
                    result = k[j];
                    m_nSnapKind = 1;
                }
            }
            if (m_nSnapFeatures & 2) {
                // The last point is joined to the first, matching the closed loop that is drawn:
                // with 4 points, j = 3 pairs with point 0.
                const CVektor& next = k[j + 1 < n ? j + 1 : 0];
                const CVektor m = k[j] + (next - k[j]) / 2.0;
                const double d = distance(m);
                if (d < best) {
                    best = d;
                    result = m;
                    m_nSnapKind = 2;
                }
            }
        }
    }
    return best;
}

double CGLBasisOperations::FindNearestFeature(const CVektor& p, CVektor& result)
{
    return NearestSnapFeature([&](const CVektor& c) { return Distance(c, p); }, result);
}

// Measures along one axis only, so a feature far away still counts if it is level with p
// (compareY) or directly above or below it.
double CGLBasisOperations::FindNearestAligned(const CVektor& p, bool compareY, CVektor& result)
{
    return NearestSnapFeature([&](const CVektor& c) { return compareY ? std::fabs(p.y - c.y) : std::fabs(p.x - c.x); },
                              result);
}

void CGLBasisOperations::UpdateSnapPoint()
{
    if (!m_pProfile)
        return;
    // Ten pixels expressed in model units, so the catch range looks the same at any zoom: a pixel
    // size of 0.05 gives 0.5.
    const double tol = 10.0 * GetPixelSize();
    const CVektor p = m_vCursor;
    double d1 = kNoDistance, dY = kNoDistance, dX = kNoDistance;
    CVektor s1, sY, sX;
    if (m_nSnapTargets & 1)
        d1 = FindNearestFeature(p, s1);
    if (m_nSnapTargets & 2)
        dY = FindNearestAligned(p, true, sY);
    if (m_nSnapTargets & 4)
        dX = FindNearestAligned(p, false, sX);
    m_bSnapped = false;
    // A feature close to the cursor beats the alignments and sets all coordinates at once.
    if (d1 < tol) {
        m_vSnap = s1;
        m_bSnapped = true;
        return;
    }
    // Starts from the cursor, so m_vSnap is usable even when nothing is caught. The two alignments
    // are independent and may come from different features: with a tolerance of 0.5, a cursor at
    // (10.2, 5.1) and a vertex at (10, 40), x becomes 10 while y stays 5.1.
    m_vSnap = p;
    if (dY < tol) {
        m_vSnap.y = sY.y;
        m_bSnapped = true;
    }
    if (dX < tol) {
        m_vSnap.x = sX.x;
        m_bSnapped = true;
    }
}

// Shared search for vertices and segments on the editable contours. tail is the number of points
// needed after point j: 0 for a vertex, 1 for a segment, which keeps k[j + 1] inside the array, so
// 4 points give segments 0 to 2. If nothing is found, contour and point keep the caller's values
// and kNoDistance is returned.
template <class Distance>
double CGLBasisOperations::NearestEdited(int& contour, int& point, int tail, Distance distance) const
{
    double best = kNoDistance;
    if (!m_pProfile)
        return best;
    for (int c = 0; c < m_pProfile->GetKonturAnzahl(); ++c) {
        const CVectorArrayWithType& k = m_pProfile->GetKontur(c);
        if ((static_cast<std::uint32_t>(k.GetType()) & m_nEditTypeMask) == 0)
            continue;
        for (int j = 0; j + tail < k.GetSize(); ++j) {
            const double d = distance(k, j);
            if (d < best) {
                best = d;
                contour = c;
                point = j;
            }
        }
    }
    return best;
}

double CGLBasisOperations::FindNearestVertex(const CVektor& p, int& contour, int& point) const
{
    return NearestEdited(contour, point, 0, [&](const CVectorArrayWithType& k, int j) { return Distance(p, k[j]); });
}

double CGLBasisOperations::FindNearestSegment(const CVektor& p, int& contour, int& point) const
{
    return NearestEdited(contour, point, 1,
                         [&](const CVectorArrayWithType& k, int j) { return AbstandPunktStrecke(p, k[j], k[j + 1]); });
}

// The pick consists of indices, not pointers, and a contour can shrink after the press, so the
// indices are checked again before each access. m_nPickState is not examined here.
bool CGLBasisOperations::ValidPick() const
{
    return m_pProfile && m_nPickContour >= 0 && m_nPickContour < m_pProfile->GetKonturAnzahl() && m_nPickPoint >= 0 &&
           m_nPickPoint < m_pProfile->GetKontur(m_nPickContour).GetSize();
}

void CGLBasisOperations::DeletePicked()
{
    if (!ValidPick())
        return;
    CVectorArrayWithType& k = m_pProfile->GetKontur(m_nPickContour);
    if (m_nPickState == 1) {
        k.PunktEntfernen(m_nPickPoint);
        m_nPickState = 0;
    } else if (m_nPickState == 2 && m_nPickPoint + 1 < k.GetSize()) {
        k.PunktEntfernen(m_nPickPoint);
        // Same index on purpose: after the first removal the segment's end point has moved down
        // into its place. Picking segment 1 of A, B, C, D removes B, then C, and leaves A, D.
        k.PunktEntfernen(m_nPickPoint);
        m_nPickState = 0;
    }
}

void CGLBasisOperations::InsertMidpoint()
{
    if (m_nPickState != 2 || !ValidPick()) {
        krv::ui::ShowHostMessage(kTextNoSegmentPicked, krv::ui::kMbOk);
        return;
    }
    CVectorArrayWithType& k = m_pProfile->GetKontur(m_nPickContour);
    const int n = k.GetSize();
    // The modulo lets the last point pair with the first one.
    const CVektor m = (k[m_nPickPoint] + k[(m_nPickPoint + 1) % n]) / 2.0;
    // The pick stays on the segment's start, which now bounds the first half, so repeated calls
    // keep halving: from (0, 0) and (8, 0) come (4, 0), then (2, 0).
    k.PunktEinfuegen(m_nPickPoint + 1, m);
}

void CGLBasisOperations::ArmZoomWindow()
{
    m_bZoomWindow = true;
    // No rectangle is drawn until a press sets m_bDragging along with both corners.
    m_bDragging = false;
    m_bMeasureDone = false;
}

// Returns true only if the mode was armed, which tells the caller whether there was anything to
// end.
bool CGLBasisOperations::DisarmZoomWindow()
{
    if (!m_bZoomWindow)
        return false;
    m_bZoomWindow = false;
    m_bDragging = false;
    return true;
}

void CGLBasisOperations::SetBackgroundColorRef(std::uint32_t color)
{
    m_crBackground = color;
    // Scales each byte to the range 0 to 1: 0x0000FF becomes (1, 0, 0), pure red.
    SetBackgroundColor((color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, ((color >> 16) & 0xFF) / 255.0f);
}

void CGLBasisOperations::OnZoomAll()
{
    if (!m_pProfile)
        return;
    double xmin, xmax, ymin, ymax, zmin, zmax;
    // Without bounds the view stays as it is.
    if (!m_pProfile->GetMinMax(xmin, xmax, ymin, ymax, zmin, zmax))
        return;
    GetRotatedBounds(xmin, xmax, ymin, ymax, zmin, zmax);
    // The rotated bounds are what the screen shows, so only x and y matter for the fit and z is
    // passed as 0.
    ZoomToBoxWithMargin(CVektor(xmin, ymin, 0.0), CVektor(xmax, ymax, 0.0));
}

void CGLBasisOperations::OnInitialUpdate()
{
    SetBackgroundColor(0.0f, 0.0f, 0.0f);
}

void CGLBasisOperations::OnLButtonDown(unsigned flags, const QPoint& point)
{
    COpenGL::OnLButtonDown(flags, point);
    if (m_bEditContours) {
        const double tol = 10.0 * GetPixelSize();
        int vc = 0, vp = 0, sc = 0, sp = 0;
        const double dv = FindNearestVertex(m_vSnap, vc, vp);
        const double ds = FindNearestSegment(m_vSnap, sc, sp);
        m_nPickState = 0;
        // The segment must be strictly nearer to win. When m_vSnap lies exactly on a corner both
        // distances are 0, and the vertex is taken.
        if (dv > ds && ds < tol) {
            m_nPickState = 2;
            m_nPickContour = sc;
            m_nPickPoint = sp;
        } else if (dv < tol) {
            m_nPickState = 1;
            m_nPickContour = vc;
            m_nPickPoint = vp;
        }
        m_bDragging = true;
        // The unsnapped cursor is the reference from which a segment's drag distance is measured
        // on release.
        m_vDragStart = m_vCursor;
    }
    if (m_bZoomWindow) {
        m_bDragging = true;
        m_vDragStart = m_vDragEnd = m_vCursor;
    }
}

void CGLBasisOperations::OnMouseMove(unsigned flags, const QPoint& point)
{
    COpenGL::OnMouseMove(flags, point);
    if (m_bZoomWindow)
        m_vDragEnd = m_vCursor;
    // The snap marks, guide lines and zoom rectangle follow the cursor, so each move needs a new
    // picture.
    Redraw();
}

void CGLBasisOperations::OnLButtonUp(unsigned /*flags*/, const QPoint& /*point*/)
{
    if (!m_bEditContours)
        return;
    const double tol = 10.0 * GetPixelSize();
    const bool contourValid = m_pProfile && m_nPickContour >= 0 && m_nPickContour < m_pProfile->GetKonturAnzahl();
    if (m_nPickState == 1 && contourValid) {
        if (!ValidPick())
            return;
        CVektor& p = m_pProfile->GetKontur(m_nPickContour)[m_nPickPoint];
        // A move within the tolerance counts as a plain click: it selects the vertex without
        // shifting it. Otherwise x and y take the snap point and z is kept.
        if (Distance(m_vSnap, p) > tol) {
            p.x = m_vSnap.x;
            p.y = m_vSnap.y;
            PublishEdit();
        }
        m_bDragging = false;
    } else if (m_nPickState == 2 && contourValid) {
        if (!ValidPick())
            return;
        if (Distance(m_vSnap, m_vDragStart) > tol) {
            CVectorArrayWithType& k = m_pProfile->GetKontur(m_nPickContour);
            CVektor& a = k[m_nPickPoint];
            CVektor& b = k[(m_nPickPoint + 1) % k.GetSize()];
            // A nearly vertical segment moves sideways only, and both ends get the same x, which
            // also straightens it: with x values of 10.00 and 10.03 and a snap at 12, both become
            // 12. The next branch does the same for horizontal segments in y.
            if (std::fabs(a.x - b.x) < 0.05) {
                a.x = b.x = m_vSnap.x;
            } else if (std::fabs(a.y - b.y) < 0.05) {
                a.y = b.y = m_vSnap.y;
            } else {
                // A slanted segment keeps its length and direction, as both ends shift by the same
                // amount: from (1, 1) to (4, 3) adds (3, 2).
                const CVektor d = m_vSnap - m_vDragStart;
                a.x += d.x, a.y += d.y;
                // In a contour of one point the modulo makes both references the same element,
                // which would otherwise be shifted twice.
                if (&a != &b)
                    b.x += d.x, b.y += d.y;
            }
            PublishEdit();
        }
        m_bDragging = false;
    }
    if (m_bZoomWindow)
        m_vDragEnd = m_vCursor;
}

// Call after the contour has been changed, since the views are told to update at once. This view
// is passed along as the sender and redraws itself, which also works without a document.
void CGLBasisOperations::PublishEdit()
{
    if (m_pDocument)
        m_pDocument->UpdateAllViews(this, CViewDocument::kHintContoursEdited, nullptr);
    Redraw();
}

void CGLBasisOperations::OnKeyDown(int key)
{
    switch (key) {
    case kKeyEscape:
        m_nPickState = 0;
        Redraw();
        break;
    case kKeyInsert:
        InsertMidpoint();
        PublishEdit();
        break;
    case kKeyDelete:
        DeletePicked();
        PublishEdit();
        break;
    case kKeyS:
        OnLButtonDblClk(0, QPoint());
        OnZoomAll();
        break;
    case kKeyZ: OnZoomAll(); break;
    case kKeyAdd: OnZoomIn(); break;
    case kKeySubtract: OnZoomOut(); break;
    default: COpenGL::OnKeyDown(key); break;
    }
}

// Needs a profile; DrawOverlay checks for it. A contour is drawn once per matching bit, so type
// 0x5 is drawn in the colours of bit 0 and bit 2.
void CGLBasisOperations::DrawTypeContours(std::uint32_t typeBit)
{
    for (int c = 0; c < m_pProfile->GetKonturAnzahl(); ++c) {
        const CVectorArrayWithType& k = m_pProfile->GetKontur(c);
        const auto type = static_cast<std::uint32_t>(k.GetType());
        if ((type & m_nShowTypeMask) == 0 || (type & typeBit) == 0)
            continue;
        Begin(kLineLoop);
        for (const CVektor& p : k)
            Vertexf(p.x, p.y, p.z);
        End();
    }
}

void CGLBasisOperations::DrawOverlay()
{
    if (!m_pProfile)
        return;
    for (int i = 0; i < kTypeColorCount; ++i) {
        const std::uint32_t c = m_crTypeColors[i];
        Color((c & 0xFF) / 256.0f, ((c >> 8) & 0xFF) / 256.0f, ((c >> 16) & 0xFF) / 256.0f, 1.0f);
        // The shift is defined only for i below 32, so kTypeColorCount must not exceed that.
        DrawTypeContours(std::uint32_t{1} << i);
    }
    DrawPickOverlay();
}

void CGLBasisOperations::DrawPickOverlay()
{
    Color(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_nPickState == 1 || m_nPickState == 2) {
        if (!ValidPick())
            return;
        const CVectorArrayWithType& k = m_pProfile->GetKontur(m_nPickContour);
        const CVektor& a = k[m_nPickPoint];
        if (m_nPickState == 1) {
            DrawOctagonMarker(a.x, a.y, a.z);
            // During a drag the second marker previews where the vertex will land; the profile
            // itself changes only on release.
            if (m_bDragging)
                DrawOctagonMarker(m_vSnap.x, m_vSnap.y, m_vSnap.z);
        } else {
            const CVektor& b = k[(m_nPickPoint + 1) % k.GetSize()];
            Begin(kLineStrip);
            Vertexf(a.x, a.y, a.z);
            Vertexf(b.x, b.y, b.z);
            End();
        }
    }
    if (m_bSnapped) {
        // Kind 2 is an edge middle and gets the diamond; vertices get the octagon.
        if (m_nSnapKind == 2)
            DrawDiamondMarker(m_vSnap.x, m_vSnap.y, m_vSnap.z);
        else
            DrawOctagonMarker(m_vSnap.x, m_vSnap.y, m_vSnap.z);
    }
    // Vertical guide for the x alignment, with kNoDistance serving as a far-off coordinate so that
    // the line crosses the view. Bit 2 below draws the horizontal one.
    if (m_nSnapTargets & 4) {
        Begin(kLineStrip);
        Vertexf(m_vSnap.x, -kNoDistance, m_vSnap.z);
        Vertexf(m_vSnap.x, kNoDistance, m_vSnap.z);
        End();
    }
    if (m_nSnapTargets & 2) {
        Begin(kLineStrip);
        Vertexf(-kNoDistance, m_vSnap.y, m_vSnap.z);
        Vertexf(kNoDistance, m_vSnap.y, m_vSnap.z);
        End();
    }
    if (m_bZoomWindow && m_bDragging) {
        Begin(kLineLoop);
        Vertexf(m_vDragStart.x, m_vDragStart.y, 0.0);
        Vertexf(m_vDragEnd.x, m_vDragStart.y, 0.0);
        Vertexf(m_vDragEnd.x, m_vDragEnd.y, 0.0);
        Vertexf(m_vDragStart.x, m_vDragEnd.y, 0.0);
        End();
    }
}
