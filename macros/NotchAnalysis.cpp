/*
 * Turns the notch data of an element into a contour on a face of the bar, orients it and returns a
 * number for its shape. KlinkungAnalysieren drives the run: it builds the contour in base
 * coordinates, sets notch vector and side, clips and opens the polygon, finds the open side with
 * its flag bits, corrects some contours of three or four elements and classifies the result. These
 * steps rewrite the same contour, so later ones rely on the start point and direction left by
 * earlier ones. Side and flags have to be worked out again once the contour has been replaced.
 */
#include "macros/NotchAnalysis.h"

#include <cmath>
#include <cstdio>

#include "camdata/NewBasicElement.h"
#include "foundation/HostLink.h"
#include "foundation/Tesselation.h"
#include "frame/DateiProtokoll.h"

namespace {

constexpr const char* kProtokoll = "PT_WANDLUNG";

// Null when the side has no name or the array has no plane of that name, so callers have to test
// the result.
const CCoordinateSystem* SidePlane(const CCoordinateSystem_pArray& planes, int side)
{
    const std::string name = GetWorkSideName(side);
    return name.empty() ? nullptr : planes.GetCoordinateSystemFromName(name);
}

// Works on its own copy of v. Pass point as true for positions and false for directions such as
// the notch vector.
CVektor ToPlane(const CCoordinateSystem& plane, CVektor v, bool point)
{
    plane.MainToRelativSystem(v, point, nullptr);
    return v;
}

CVektor FromPlane(const CCoordinateSystem& plane, CVektor v, bool point)
{
    plane.RelativToMainSystem(v, point, nullptr);
    return v;
}

// Which edges of the face (plane coordinates) a point lies within tol of:
// bit 1 x = 0, 2 x = E.x, 4 y = 0, 8 y = E.y.
int EdgeMask(const CCoordinateSystem& plane, const CVektor& pp, double tol)
{
    const CVektor e = plane.GetExpansionvector().GetVector();
    const double ex = std::fabs(e.x), ey = std::fabs(e.y);
    int m = 0;
    // An edge counts only along its own length, widened by tol at both ends. A point at a corner
    // gets two bits: (0, 0) gives 1 + 4 = 5.
    const bool inX = pp.x >= -tol && pp.x <= ex + tol;
    const bool inY = pp.y >= -tol && pp.y <= ey + tol;
    if (inY && std::fabs(pp.x) <= tol)
        m |= 1;
    if (inY && std::fabs(pp.x - ex) <= tol)
        m |= 2;
    if (inX && std::fabs(pp.y) <= tol)
        m |= 4;
    if (inX && std::fabs(pp.y - ey) <= tol)
        m |= 8;
    return m;
}

bool NearEdge(const CCoordinateSystem& plane, const CVektor& mainPoint, double tol)
{
    return EdgeMask(plane, ToPlane(plane, mainPoint, true), tol) != 0;
}

// The corner (plane coordinates) that two edge masks share through two
// adjacent edges; false when they do not.
bool SharedCorner(const CCoordinateSystem& plane, int a, int b, CVektor& corner)
{
    const CVektor e = plane.GetExpansionvector().GetVector();
    const double ex = std::fabs(e.x), ey = std::fabs(e.y);
    for (int xe : {1, 2})
        for (int ye : {4, 8}) {
            // Masks 4 and 1 meet at (0, 0), masks 2 and 8 at (E.x, E.y). Two opposite edges such
            // as 1 and 2 have no corner in common.
            if (((a & xe) && (b & ye)) || ((a & ye) && (b & xe))) {
                corner = CVektor(xe == 1 ? 0.0 : ex, ye == 4 ? 0.0 : ey, 0.0);
                return true;
            }
        }
    return false;
}

// Moves a point (plane coordinates) onto the nearest edge within tol.
void MovePointToEdge(const CCoordinateSystem& plane, CVektor& pp, double tol)
{
    const CVektor e = plane.GetExpansionvector().GetVector();
    const double ex = std::fabs(e.x), ey = std::fabs(e.y);
    // x and y are snapped independently, so a point near a corner lands exactly on it. z keeps its
    // value.
    if (std::fabs(pp.x) <= tol)
        pp.x = 0.0;
    else if (std::fabs(pp.x - ex) <= tol)
        pp.x = ex;
    if (std::fabs(pp.y) <= tol)
        pp.y = 0.0;
    else if (std::fabs(pp.y - ey) <= tol)
        pp.y = ey;
}

// Needs at least one element, as does LastEnd; callers test for an empty contour first.
CVektor FirstStart(const CNotchCurve& k)
{
    return k.GetAt(0).GetStartpunkt();
}
CVektor LastEnd(const CNotchCurve& k)
{
    return k.GetAt(k.GetSize() - 1).GetEndpunkt();
}

void WriteNotchLine(int number, const char* format, const std::string& id, const std::string& detail = {})
{
    std::string prefix;
    if (krv::HostLink* link = krv::GetHostLink()) {
        const std::string f = link->LoadText(33960);
        // The host's prefix text takes the error number; it is used as a
        // format only when it asks for exactly one integer.
        if (!f.empty() && f.find("%d") != std::string::npos && f.find('%') == f.find("%d") &&
            f.find('%', f.find("%d") + 2) == std::string::npos) {
            char buf[512];
            std::snprintf(buf, sizeof buf, f.c_str(), number);
            prefix = buf;
        } else {
            prefix = f;
        }
    }
    char line[1024];
    // The format may use fewer than three %s, because printf ignores surplus arguments. Longer
    // lines are cut to the buffer.
    std::snprintf(line, sizeof line, format, prefix.c_str(), id.c_str(), detail.c_str());
    CDateiProtokoll::AddErrorBasis(kProtokoll, line);
}

void WriteHostText(unsigned id, const std::string& a, const std::string& b)
{
    krv::HostLink* link = krv::GetHostLink();
    std::string text = link != nullptr ? link->LoadText(id) : std::string();
    // The host text carries two %s at most; anything else is written as it stands.
    size_t n = 0;
    bool plain = true;
    // Steps two characters on after each percent sign. Anything but %s, or a third %s, clears
    // plain, so that the text never reaches snprintf as a format with arguments it does not match.
    for (size_t p = text.find('%'); p != std::string::npos; p = text.find('%', p + 2)) {
        if (p + 1 < text.size() && text[p + 1] == 's' && n < 2)
            ++n;
        else
            plain = false;
    }
    if (plain && n > 0) {
        char buf[1024];
        std::snprintf(buf, sizeof buf, text.c_str(), a.c_str(), b.c_str());
        text = buf;
    }
    // Without a host text the two values are still logged, separated by a space.
    CDateiProtokoll::AddErrorBasis(kProtokoll, text.empty() ? a + " " + b : text);
}

// Tests index and type itself, so an index that was not found (-1) or an arc simply gives false.
bool LineVector(const CNotchCurve& k, int i, CVektor& v, bool snap)
{
    if (i < 0 || i >= k.GetSize() || !k.GetAt(i).IstLinie())
        return false;
    return k.EndpunkteAngleichen(i, v, snap);
}

double AngleDeg(const CVektor& a, const CVektor& b)
{
    return a.Winkel(b);
}

// One of the two sides a contour may face, with whether it sets the flag bit.
struct Seitenwahl {
    int seite;
    bool flag;
};

// ja when the test holds, else nein: its side, and its flag into the bit.
void SeiteWaehlen(bool test, Seitenwahl ja, Seitenwahl nein, int bit, int& side, int& flags)
{
    const Seitenwahl& wahl = test ? ja : nein;
    side = wahl.seite;
    // The bit is set but not cleared, so the caller has to start with flags at 0.
    if (wahl.flag)
        flags |= bit;
}

}  // namespace

namespace krv::notch {

const CCoordinateSystem* BaseSystem(const CCoordinateSystem_pArray& planes)
{
    for (int i = 0; i < planes.GetSize(); ++i)
        if (const CCoordinateSystem* s = planes.GetAt(i); s != nullptr && (s->GetIdentifer().Type & 2) != 0)
            return s;
    return nullptr;
}

// The corners come back in main coordinates, in the order origin, end of x, far corner, end of y.
// NearCorner returns an index into this order.
void FaceCorners(const CCoordinateSystem& plane, CVektor corners[4])
{
    const CVektor e = plane.GetExpansionvector().GetVector();
    const double ex = std::fabs(e.x), ey = std::fabs(e.y);
    const CVektor c[4] = {{0, 0, 0}, {ex, 0, 0}, {ex, ey, 0}, {0, ey, 0}};
    for (int i = 0; i < 4; ++i)
        corners[i] = FromPlane(plane, c[i], true);
}

int NearCorner(const CCoordinateSystem& plane, const CVektor& p, double tol)
{
    CVektor c[4];
    FaceCorners(plane, c);
    // Returns the first corner within tol, not the nearest; on a face smaller than the tolerance
    // the two can differ.
    for (int i = 0; i < 4; ++i)
        if ((c[i] - p).Betrag() <= tol)
            return i;
    return -1;
}

// A zero vector has no direction and counts as not perpendicular, which sends callers into their
// other branch.
bool IsPerpendicular(const CVektor& v, const CVektor& axis, double tolDegrees)
{
    if (v.Betrag() <= 0.0 || axis.Betrag() <= 0.0)
        return false;
    return std::fabs(AngleDeg(v, axis) - 90.0) <= tolDegrees;
}

}  // namespace krv::notch

using krv::notch::IsPerpendicular;
using krv::notch::NearCorner;

// Builds the contour in base coordinates, beginning at the element's reference position O. The old
// content of contour is dropped even if the conversion then fails. Succeeds with two or more
// elements.
bool KlinkungKonturAusElement(const CNewBasicElement& element, CNotchCurve& contour)
{
    const CCoordinateSystem* base = element.FindReferenceSystem(CCoordinateSystemIdentifer::kBase);
    if (base == nullptr)
        return false;
    const CVektor o = element.GetReferencepositionImHauptsystem(base);
    contour.RemoveAll();
    const auto& notch = element.m_DataSet.Notch.Read();
    if (!notch.GeoCurve.InKonturUmwandeln(contour, &element.GetZeroPointCoordinateSystem(), base))
        return false;
    if (contour.IsEmpty())
        return false;
    // A curve that starts more than 0.05 away from O gets a straight element in front that leads
    // from O to it.
    if ((FirstStart(contour) - o).Betrag() > 0.05)
        contour.InsertAt(0, CCurveElement(o, FirstStart(contour)));
    if (notch.NotchDataVersion < 1.0 && contour.GetSize() >= 2) {
        // The closing leg of older notch data: along element 0 (or element 1
        // of a 5-element contour whose element 1 is at an odd angle),
        // projected onto the span back to O.
        int ref = 0;
        if (contour.GetSize() == 5) {
            // Angles near 0, 90 and 180 degrees count as regular; with 45 degrees, for instance,
            // element 1 gives the direction instead.
            const double w = AngleDeg(contour.GetAt(1).GetRichtung(), contour.GetAt(0).GetRichtung());
            if (std::fabs(w) > 0.2 && std::fabs(w - 90.0) > 0.2 && std::fabs(w - 180.0) > 0.2)
                ref = 1;
        }
        CVektor d = contour.GetAt(ref).GetRichtung();
        const CVektor last = LastEnd(contour);
        const CVektor span = FirstStart(contour) - last;
        const double dl = d.Betrag();
        if (dl > 0.0) {
            d = d / dl;
            // Keeps the part of the way back that runs along d. With d = (1, 0, 0) and span =
            // (-40, -25, 0) the leg is (-40, 0, 0), and 25 across stays open.
            const CVektor proj = d * span.Skalarprodukt(d);
            if (proj.Betrag() > 1e-5) {
                CVektor end = last + proj;
                const CVektor lastDir = contour.GetAt(contour.GetSize() - 1).GetRichtung();
                if (lastDir.Betrag() > 0.0) {
                    const double w = AngleDeg(proj, lastDir);
                    // A leg parallel to the last element would merely lengthen it or run back over
                    // it, so the contour goes straight to its start instead.
                    if (w <= 0.2 || std::fabs(w - 180.0) <= 0.2)
                        end = FirstStart(contour);
                }
                if ((end - last).Betrag() > 1e-5)
                    contour.Add(CCurveElement(last, end));
            }
        }
    }
    return contour.GetSize() > 1;
}

// Hands the face to the tesselation as contour 0 and the notch as contour 1, both in plane
// coordinates. Elements contribute their end points only, so an arc would become its chord.
// Without a plane for the side both lists stay empty and the result is still true.
bool KlinkungKonturAusPunktlisten(const CNotchCurve& contour, const CCoordinateSystem_pArray& planes,
                                  CTesselation& tesselation)
{
    const CCoordinateSystem* plane = SidePlane(planes, contour.Seite);
    CVektorArray face, points;
    if (plane != nullptr) {
        const CVektor e = plane->GetExpansionvector().GetVector();
        const double ex = std::fabs(e.x), ey = std::fabs(e.y);
        face.Add(CVektor(0, 0, 0));
        face.Add(CVektor(ex, 0, 0));
        face.Add(CVektor(ex, ey, 0));
        face.Add(CVektor(0, ey, 0));
        for (const CCurveElement& el : contour)
            points.Add(ToPlane(*plane, el.GetStartpunkt(), true));
        if (!contour.IsEmpty())
            points.Add(ToPlane(*plane, LastEnd(contour), true));
    }
    // Both outlines must turn the same way: where they overlap the winding number then reaches 2,
    // which is what the caller's winding rule selects. Opposite turns would cancel to 0.
    for (CVektorArray* a : {&face, &points})
        if (a->GetUmlaufsinn() < 0)
            a->Umkehren();
    tesselation.SetKontur(0, face);
    tesselation.SetKontur(1, points);
    return true;
}

// Finds the side the notch opens to from the span between its ends and from the bar's centre h.
// Bit 1 of flags concerns the x direction, bit 2 the y or z direction. The contour may be reversed
// here, and the result is that of its projection check.
bool PolygonseitePruefen(const CCoordinateSystem_pArray& planes, const CVektor& h, CNotchCurve& contour, int& flags,
                         int& side, std::string& text)
{
    if (contour.IsEmpty())
        return false;
    // Without a valid face there is no side to find, so side becomes -1 and just the projection
    // check decides.
    if (contour.Seite < 1 || contour.Seite > 6) {
        flags = 0;
        side = -1;
        return contour.ProjektionPruefen();
    }
    const CCoordinateSystem* plane = SidePlane(planes, contour.Seite);
    if (plane == nullptr)
        return false;
    // If just the end lies on a corner the contour is reversed, so that the corner becomes its
    // start.
    if (NearCorner(*plane, FirstStart(contour), 0.1) < 0 && NearCorner(*plane, LastEnd(contour), 0.1) >= 0)
        contour.Umkehren();
    const CVektor first = FirstStart(contour), last = LastEnd(contour);
    const CVektor d = last - first;
    // The point compared with the centre is the start corner, or the middle of the span when the
    // start is not on a corner.
    const CVektor r = NearCorner(*plane, first, 0.1) >= 0 ? first : (first + last) * 0.5;
    flags = 0;
    side = -1;
    const int s = contour.Seite;
    // This is the one failure that fills text; the others leave it as the caller passed it.
    if (s == 5 || s == 6) {
        text = "Polygonseite falsch";
        return false;
    }
    if (s == 2 || s == 4) {
        // A span with a part along z opens to side 1 or 3, one across z to 5 or 6. On side 2 with
        // r.z = 10 and h.z = 50 a span along z gives side 3 and sets bit 2.
        if (!IsPerpendicular(d, CVektor(0, 0, 1), 0.2)) {
            SeiteWaehlen(h.z > r.z, {3, s == 2}, {1, s == 4}, 2, side, flags);
            if (r.x > h.x)
                flags |= 1;
        } else {
            SeiteWaehlen(h.x > r.x, {5, r.z > h.z}, {6, h.z > r.z}, 1, side, flags);
            if (r.y > h.y)
                flags |= 2;
        }
    } else {
        // The same choice for sides 1 and 3, with y in the place of z and sides 2 and 4 as the
        // first pair.
        if (!IsPerpendicular(d, CVektor(0, 1, 0), 0.2)) {
            SeiteWaehlen(r.y > h.y, {4, s == 3}, {2, s == 1}, 2, side, flags);
            if (r.x > h.x)
                flags |= 1;
        } else {
            SeiteWaehlen(h.x > r.x, {5, s == 1}, {6, s == 3}, 1, side, flags);
            if (r.y > h.y)
                flags |= 2;
        }
    }
    const int n = contour.GetSize();
    // Start of the last element, or the contour's end when there is just one element. Sides 2 and
    // 4 judge the direction by this point.
    const CVektor pre = n >= 2 ? contour.GetAt(n - 2).GetEndpunkt() : last;
    bool reverse = false;
    // Gives the contour a fixed direction per side: z rising on 3 and falling on 1, x rising on 5
    // and falling on 6, y falling on 4 and rising on 2. Equal coordinates keep the direction.
    switch (side) {
    case 3: reverse = first.z > last.z; break;
    case 1: reverse = last.z > first.z; break;
    case 5: reverse = first.x > last.x; break;
    case 6: reverse = last.x > first.x; break;
    case 4: reverse = pre.y > first.y; break;
    case 2: reverse = first.y > pre.y; break;
    default: break;
    }
    if (reverse)
        contour.Umkehren();
    return contour.ProjektionPruefen();
}

// Brings a contour of four elements into the order the classification expects, with elements 0 and
// 2 at right angles. Elements 0 and 2 must be lines.
bool KlinkungVierkantAusrichten(bool& changed, const CCoordinateSystem_pArray& planes, CNotchCurve& contour, int)
{
    CVektor l0, l2;
    if (contour.GetSize() != 4 || !LineVector(contour, 0, l0, false) || !LineVector(contour, 2, l2, false))
        return false;
    // Reversing puts the former elements 3 and 1 in places 0 and 2, so the other pair is compared
    // later.
    if (std::fabs(AngleDeg(l0, l2) - 90.0) > 0.001)
        contour.Umkehren();
    const CCoordinateSystem* plane = SidePlane(planes, contour.Seite);
    if (plane == nullptr)
        return false;
    if (NearCorner(*plane, FirstStart(contour), 0.1) < 0 &&
        NearCorner(*plane, contour.GetAt(3).GetStartpunkt(), 0.1) >= 0) {
        // The points are copied before RemoveAll empties the contour. The new run goes backwards
        // from the corner, s3, s2, s1, s0, and ends in the old end point. It consists of straight
        // lines, so the caller must keep arcs away.
        const CVektor s0 = contour.GetAt(0).GetStartpunkt(), s1 = contour.GetAt(1).GetStartpunkt(),
                      s2 = contour.GetAt(2).GetStartpunkt(), s3 = contour.GetAt(3).GetStartpunkt(),
                      e3 = contour.GetAt(3).GetEndpunkt();
        contour.RemoveAll();
        contour.Add(CCurveElement(s3, s2));
        contour.Add(CCurveElement(s2, s1));
        contour.Add(CCurveElement(s1, s0));
        contour.Add(CCurveElement(s0, e3));
        changed = true;
    }
    return true;
}

// Fits a contour on face 5 or 6 to the corners of that face. True means that the face was handled;
// whether the contour was replaced is told by changed.
bool KlinkungStirnseiteEinpassen(bool& changed, CNotchCurve& contour, const CVektor&, const CVektor&,
                                 const CCoordinateSystem_pArray& planes)
{
    if (contour.Seite != 5 && contour.Seite != 6)
        return false;
    const CCoordinateSystem* plane = SidePlane(planes, contour.Seite);
    if (plane == nullptr || contour.GetSize() < 2)
        return false;
    // Works on a copy, so the caller's contour stays as it was unless the projection check at the
    // end succeeds.
    CNotchCurve copy(contour);
    CVektor corners[4];
    krv::notch::FaceCorners(*plane, corners);
    bool fitted = false;
    const int n = copy.GetSize();
    // An open end near a corner: the end element is moved onto it.
    for (int end = 0; end < 2 && !fitted; ++end) {
        const CVektor p = end == 0 ? FirstStart(copy) : LastEnd(copy);
        const int c = NearCorner(*plane, p, 3.0);
        // An end that already sits on its corner needs no move and must not count as fitted; the
        // other end gets its turn.
        if (c < 0 || (corners[c] - p).Betrag() <= 1e-9)
            continue;
        const CVektor delta = corners[c] - p;
        if (end == 0) {
            // The whole end element is shifted, which keeps its direction and length. Its
            // neighbour is stretched to meet it, so the contour stays connected.
            copy[0].Verschieben(delta);
            if (n > 1)
                copy[1].SetStartpunkt(copy[0].GetEndpunkt());
        } else {
            copy[n - 1].Verschieben(delta);
            if (n > 1)
                copy[n - 2].SetEndpunkt(copy[n - 1].GetStartpunkt());
        }
        fitted = true;
    }
    if (fitted) {
        copy.Schliessen();
    } else {
        const bool corners2 =
            NearCorner(*plane, FirstStart(copy), 0.1) >= 0 && NearCorner(*plane, LastEnd(copy), 0.1) >= 0;
        const bool edges2 = NearEdge(*plane, FirstStart(copy), 0.1) && NearEdge(*plane, LastEnd(copy), 0.1);
        // With no end to move, both ends must already lie on corners or on edges; otherwise the
        // contour is left unchanged.
        if (!corners2 && !edges2)
            return true;
        if (!copy.ProjektionPruefen())
            copy.Umkehren();
        copy.Schliessen();
    }
    if (copy.ProjektionPruefen()) {
        contour = copy;
        // The closed state is carried over explicitly after the assignment.
        contour.SetGeschlossen(copy.IstGeschlossen());
        changed = true;
    }
    return true;
}

bool KlinkungStirnseitePruefen(bool& changed, const CCoordinateSystem_pArray& planes, CNotchCurve& contour, int side)
{
    if ((side == 5 || side == 6) && !contour.IsEmpty())
        KlinkungStirnseiteEinpassen(changed, contour, FirstStart(contour), LastEnd(contour), planes);
    return true;
}

namespace {

// The closed contour starts after the end farthest from the bar's centre h
// and runs the way its projection check wants.
void VomFernstenPunktAusRichten(CNotchCurve& contour, const CVektor& h)
{
    // The end of the last element is left out of the search. On equal distances the first one
    // found wins.
    int l = 0;
    double far = -1.0;
    for (int i = 0; i + 1 < contour.GetSize(); ++i) {
        const double d = (contour.GetAt(i).GetEndpunkt() - h).Betrag();
        if (d > far) {
            far = d;
            l = i;
        }
    }
    contour.SetGeschlossen(true);
    // With l = 1 of four elements e0 to e3, the left turn gives e1 e2 e3 e0, reversing gives e0 e3
    // e2 e1, and the right turn brings e1 to the front, starting at its former end. If the check
    // then reverses the run, it still starts at that same point, with e2.
    contour.RotierenLinks(l);
    contour.Umkehren();
    contour.RotierenRechts(1);
    if (!contour.ProjektionPruefen())
        contour.Umkehren();
}

}  // namespace

// Turns the raw contour into an open polygon on the face: lay it on the face, fit the notch vector
// to the depth, choose the face, clip, close, orient, and drop the closing element. Seite and
// VektorB must be set before. On failure the contour is left partly changed.
bool KlinkungPolygonAufbereiten(const CCoordinateSystem_pArray& planes, const CNewBasicElement& element,
                                CNotchCurve& contour, bool arcFlag)
{
    const CCoordinateSystem* base = element.FindReferenceSystem(CCoordinateSystemIdentifer::kBase);
    if (base == nullptr || contour.IsEmpty())
        return false;
    const CVektor h = base->GetExpansionvector().GetVector() / 2.0;
    const CCoordinateSystem* plane = SidePlane(planes, contour.Seite);
    if (plane == nullptr)
        return false;

    // Lay the contour onto the face.
    const CVektor s = ToPlane(*plane, FirstStart(contour), true);
    const double b = contour.VektorB.Betrag();
    if (std::fabs(s.z) > 1e-5 && b > 0.0) {
        // Moves the contour by s.z along the notch vector and shortens the vector by the same
        // amount, so the far end of the notch stays in place. With s.z = 5 and a vector of 100
        // straight into the face, 95 remain.
        const CVektor move = contour.VektorB * (s.z / b);
        for (CCurveElement& e : contour)
            e.Verschieben(move);
        contour.VektorB -= move;
        if (std::fabs(s.z) > 0.5)
            WriteHostText(35251, element.GetID(), element.m_DataSet.Notch->Description);
    }
    // Snap the ends of the first and the last element onto the face's edges.
    for (int i : {0, contour.GetSize() - 1}) {
        CVektor a = ToPlane(*plane, contour[i].GetStartpunkt(), true);
        CVektor z = ToPlane(*plane, contour[i].GetEndpunkt(), true);
        MovePointToEdge(*plane, a, 0.21);
        MovePointToEdge(*plane, z, 0.21);
        contour[i].SetStartpunkt(FromPlane(*plane, a, true));
        contour[i].SetEndpunkt(FromPlane(*plane, z, true));
    }
    // The notch vector goes through the whole face depth.
    CVektor bp = ToPlane(*plane, contour.VektorB, false);
    // In plane coordinates the notch has to run towards negative z, into the bar.
    if (bp.z > 0.0)
        return false;
    const double depth = -std::fabs(plane->GetExpansionvector().GetVector().z);
    if (std::fabs(bp.z - depth) > 1e-5 && std::fabs(bp.z) > 0.0) {
        if (std::fabs(bp.z - depth) > 0.5)
            WriteHostText(35226, element.GetID(), element.m_DataSet.Notch->Description);
        // Scaling the whole vector keeps the direction of a slanted notch: depth -100 and bp.z =
        // -80 give the factor 1.25. The test for bp.z above prevents a division by zero.
        contour.VektorB = contour.VektorB * (depth / bp.z);
    }
    // Side check by the centroid of the start points.
    CVektorArray starts;
    for (const CCurveElement& e : contour)
        starts.Add(ToPlane(*plane, e.GetStartpunkt(), true));
    const CVektor centroid = FromPlane(*plane, starts.Schwerpunkt(), true);
    // The vector should lead from the contour towards the bar's centre. If it does not, the
    // contour changes to the opposite face, and the plane has to be fetched again for the new
    // side.
    if ((h - centroid).Skalarprodukt(contour.VektorB) < 0.1) {
        contour.AufGegenseiteVerschieben();
        plane = SidePlane(planes, contour.Seite);
        if (plane == nullptr)
            return false;
    }
    // The part of the face that the contour covers.
    if (!arcFlag) {
        CVektorArray outline;
        bool found = false;
        for (int attempt = 0; attempt < 2 && !found; ++attempt) {
            CTesselation t;
            KlinkungKonturAusPunktlisten(contour, planes, t);
            // Clipping has to give exactly one outline. If it does not, the second attempt tries
            // the opposite face.
            if (t.Tesselieren(true, CTesselation::kWindingAbsGeqTwo, 0.05) && t.GetErgebnisAnzahl() == 1) {
                outline = t.GetErgebnisKontur(0);
                found = true;
            } else if (attempt == 0) {
                contour.AufGegenseiteVerschieben();
                plane = SidePlane(planes, contour.Seite);
                if (plane == nullptr)
                    return false;
            }
        }
        const int m = outline.GetSize();
        if (!found || m < 2)
            return false;
        // Start where the outline leaves the face's edges: the closing segment
        // (last to first) is the one that runs along an edge.
        int startAt = -1;
        for (int i = 0; i < m && startAt < 0; ++i) {
            const int prev = (i + m - 1) % m;
            const int a = EdgeMask(*plane, outline.GetAt(prev), 0.3), c = EdgeMask(*plane, outline.GetAt(i), 0.3);
            if ((a & c) != 0)
                startAt = i;
        }
        if (startAt < 0)
            return false;
        CNotchCurve rebuilt;
        rebuilt.Seite = contour.Seite;
        rebuilt.VektorB = contour.VektorB;
        // Adds m - 1 segments and leaves out the one along the edge. With m = 5 and startAt = 2
        // the points run 2, 3, 4, 0, 1, and the way from 1 to 2 stays open.
        for (int k = 0; k + 1 < m; ++k) {
            const CVektor p = FromPlane(*plane, outline.GetAt((startAt + k) % m), true);
            const CVektor q = FromPlane(*plane, outline.GetAt((startAt + k + 1) % m), true);
            rebuilt.Add(CCurveElement(p, q));
        }
        contour = rebuilt;
    }
    // Close along the face's corner and orient.
    {
        const CVektor first = FirstStart(contour), last = LastEnd(contour);
        const CVektor v = ToPlane(*plane, last, true) - ToPlane(*plane, first, true);
        int big = 0;
        for (double k : {v.x, v.y, v.z})
            if (std::fabs(k) > 0.3)
                ++big;
        // Two large components mean that the ends lie on different edges, so the contour has to go
        // round a corner. From last = (0, 20) to first = (30, 0) it passes (0, 0), and the next
        // step closes the rest.
        if (big >= 2) {
            CVektor corner;
            const int ma = EdgeMask(*plane, ToPlane(*plane, first, true), 0.6);
            const int mb = EdgeMask(*plane, ToPlane(*plane, last, true), 0.6);
            if (!SharedCorner(*plane, ma, mb, corner))
                return false;
            contour.Add(CCurveElement(last, FromPlane(*plane, corner, true)));
        }
        if ((LastEnd(contour) - FirstStart(contour)).Betrag() >= 0.04999)
            contour.Add(CCurveElement(LastEnd(contour), FirstStart(contour)));
        contour.GeschlossenPruefen();
    }
    if (contour.GetSize() < 3)
        return false;
    VomFernstenPunktAusRichten(contour, h);
    if (contour.Seite >= 1 && contour.Seite <= 4) {
        const CVektor axis = (contour.Seite == 1 || contour.Seite == 3) ? CVektor(0, 1, 0) : CVektor(0, 0, 1);
        // The last element is removed further down, so its start will be the end of the open
        // contour. This is the span that matters here.
        const CVektor w = contour.GetAt(contour.GetSize() - 1).GetStartpunkt() - FirstStart(contour);
        if (IsPerpendicular(w, axis, 0.2)) {
            CNotchCurve reversed(contour);
            reversed.SetGeschlossen(contour.IstGeschlossen());
            reversed.Umkehren();
            // The reversed run is taken only if it passes the projection check and both ends of
            // its open part lie on an edge.
            if (reversed.ProjektionPruefen() && NearEdge(*plane, FirstStart(reversed), 0.3) &&
                NearEdge(*plane, reversed.GetAt(reversed.GetSize() - 1).GetStartpunkt(), 0.3))
                contour = reversed;
        }
    }
    // The element removed next must be the closing one, which is parallel to an axis. Reversing
    // the contour offers the element at its other end.
    if (!contour.IstLetztesElementAchsparallel()) {
        contour.Umkehren();
        if (!contour.IstLetztesElementAchsparallel())
            return false;
    }
    contour.RemoveAt(contour.GetSize() - 1);
    contour.GeschlossenPruefen();
    if (!contour.ProjektionPruefen())
        return false;
    // centroid still dates from before the clipping. If the vector leads from there towards the
    // centre, the contour moves through the bar to the far face and the vector is turned round, so
    // both describe the same notch from the opposite side.
    if ((h - centroid).Skalarprodukt(contour.VektorB) > 0.1) {
        for (CCurveElement& e : contour)
            e.Verschieben(contour.VektorB);
        contour.VektorB = contour.VektorB * -1.0;
        contour.Seite = NotchGegenseite(contour.Seite);
    }
    return true;
}

// Derives the shape number, 1 to 10, from element count, angles and slanted elements of an open
// contour. It expects the order and direction left by the preparation steps. 1 and 2 are the
// results when no particular shape fits.
int KlinkungKlassifizieren(const CNotchCurve& k, bool arc)
{
    const int n = k.GetSize();
    if (n < 2)
        return 1;
    const CVektor c = LastEnd(k) - FirstStart(k);
    // The span between the open ends has to lie along z or across it; any other angle gives 1.
    if (!c.IstParallelOderSenkrecht(CVektor(0, 0, 1), 0.2))
        return 1;
    auto perp = [](const CVektor& a, const CVektor& b) { return std::fabs(AngleDeg(a, b) - 90.0) <= 0.2; };
    CVektor l0, l1, l2, l3;
    switch (n) {
    case 2: return 5;
    case 3:
        if (arc)
            return 1;
        // Legs (0, 0, -20), (40, 0, 0), (0, 0, 20) have the span (40, 0, 0): both outer legs are
        // at right angles to it, as are legs 0 and 1, which gives 3. With a last leg of (30, 0,
        // 20) the angle is about 34 degrees and the result 6.
        if (!LineVector(k, 0, l0, true) || !LineVector(k, 2, l2, true) || !perp(l0, c))
            return 2;
        if (!perp(l2, c))
            return 6;
        if (!LineVector(k, 1, l1, true))
            return 2;
        if (!l1.KleinwertePruefen())
            return 3;
        return perp(l0, l1) ? 3 : 6;
    case 4: {
        int first = -1;
        k.SchraegeElementeZaehlen(first);
        // Slanted elements are judged first: one in place 1 that turns back by more than 90
        // degrees gives 10, one longer than 30 gives 9. Shorter ones go on to the angle tests.
        if (!arc && first >= 0) {
            const CVektor o = k.GetAt(first).GetRichtung();
            if (first == 1 && AngleDeg(o, k.GetAt(0).GetRichtung()) > 90.0)
                return 10;
            CVektor lo;
            if (LineVector(k, first, lo, false) && lo.Betrag() > 30.0)
                return 9;
        }
        if (!LineVector(k, 0, l0, false) || !LineVector(k, 2, l2, false) || !LineVector(k, 3, l3, false))
            return 2;
        if (!perp(l0, l2) || !perp(l2, l3))
            return 2;
        if (arc) {
            double w = 0.0, r = 0.0;
            // An arc in place 1 between 10 and 93.1 degrees counts as a rounded corner.
            if (k.GetAt(1).IstBogen() && k.ElementLaengeUndWinkel(1, w, r) && w >= 10.0 && w <= 93.1)
                return 7;
            return 2;
        }
        if (!LineVector(k, 1, l1, false))
            return 1;
        // A bevelled corner: l1 = (10, 0, -10) against l2 = (0, 0, -30) is 45 degrees and gives 5.
        const double w = AngleDeg(l1, l2);
        return (w >= 10.0 && w <= 80.0) ? 5 : 2;
    }
    case 5:
    case 7: {
        if (arc)
            return 1;
        int first = -1;
        if (k.SchraegeElementeZaehlen(first) > 0)
            return 9;
        // With seven elements, outer legs that differ by more than 0.1 in length give 8; equal
        // ones share the result 4 with five elements.
        if (n == 7 && std::fabs(k.GetAt(0).SehnenLaenge() - k.GetAt(6).SehnenLaenge()) > 0.1)
            return 8;
        return 4;
    }
    case 6: return 9;
    default: {
        if (n % 2 == 0 || arc)
            return 2;
        // From nine elements on, neighbouring elements must all be lines at right angles, as in a
        // staircase.
        for (int i = 0; i + 1 < n; ++i) {
            CVektor a, b;
            if (!LineVector(k, i, a, false) || !LineVector(k, i + 1, b, false) || !perp(a, b))
                return 2;
        }
        return 8;
    }
    }
}

// Returns 0 when the notch cannot be analysed, otherwise the shape number. On 0 the contour, flags
// and side may already be changed, and not every failure writes a log line.
int KlinkungAnalysieren(const CCoordinateSystem_pArray& planes, const CNewBasicElement& element, CNotchCurve& contour,
                        int& flags, int& side)
{
    const CCoordinateSystem* base = element.FindReferenceSystem(CCoordinateSystemIdentifer::kBase);
    if (base == nullptr)
        return 0;
    const CVektor h = base->GetExpansionvector().GetVector() / 2.0;
    const std::string id = element.GetID();
    if (!KlinkungKonturAusElement(element, contour))
        return 0;
    const auto& notch = element.m_DataSet.Notch.Read();
    bool arc = false;
    // Arcs are looked up in the source curve, before clipping and closing change the contour.
    for (const auto& e : notch.GeoCurve)
        if (e.Type == CGeoCurveElement::kBogen)
            arc = true;
    CVektor b = notch.NotchVector.GetVector();
    // Converted as a direction, without the origin, into the same base system as the contour. Side
    // and vector must be in place before the preparation, which picks the face by them.
    element.GetZeroPointCoordinateSystem().RelativToMainSystem(b, false, base);
    contour.VektorB = b;
    contour.Seite = contour.LageErmitteln(h);
    if (!contour.NotchVektorPruefen()) {
        WriteNotchLine(17071, "%s Klinkung ID=%s : Polygon oder Notch-Vektor(VektorB) falsch", id);
        return 0;
    }
    if (!KlinkungPolygonAufbereiten(planes, element, contour, arc))
        return 0;
    std::string text;
    if (!PolygonseitePruefen(planes, h, contour, flags, side, text)) {
        WriteNotchLine(17072, "\n%s Klinkung ID=%s : %s", id, text);
        return 0;
    }
    const int n = contour.GetSize();
    if (n == 3) {
        bool changed = false;
        KlinkungStirnseitePruefen(changed, planes, contour, side);
        // A replaced contour makes side and flags out of date, so they are found again.
        if (changed && !PolygonseitePruefen(planes, h, contour, flags, side, text)) {
            WriteNotchLine(17080, "\n%s Klinkung ID=%s : %s", id, text);
            return 0;
        }
    } else if (n == 4 && !arc) {
        int first = -1;
        double len = 0.0;
        if (contour.SchraegeElementeZaehlen(first) > 0) {
            CVektor lo;
            if (LineVector(contour, first, lo, false))
                len = lo.Betrag();
        }
        // Contours with a slanted element of 30 or more skip the alignment. Without a slanted line
        // len stays 0 and the alignment runs.
        if (len < 30.0) {
            bool changed = false;
            if (!KlinkungVierkantAusrichten(changed, planes, contour, side)) {
                WriteNotchLine(17075, "%s Klinkung ID=%s : Polygon falsch", id);
                return 0;
            }
            if (changed && !PolygonseitePruefen(planes, h, contour, flags, side, text)) {
                WriteNotchLine(17080, "\n%s Klinkung ID=%s : %s", id, text);
                return 0;
            }
        }
    } else if (n == 4 && arc && (side == 5 || side == 6)) {
        contour.Schliessen();
        // For arcs at the bar ends a failed check gives the general shape 1, not the failure 0.
        if (!PolygonseitePruefen(planes, h, contour, flags, side, text))
            return 1;
    }
    // A notch vector with a part along x on side 5 or 6 is assigned to side 1 or 3 and returns 2
    // without classification.
    if ((side == 5 || side == 6) && std::fabs(contour.VektorB.x) > 0.1) {
        contour.Schliessen();
        if (side == 5) {
            // Bit 1 picks the new side and is then cleared. Side 5 with flags 1 becomes side 1
            // with flags 0; with flags 0 it becomes side 3 with flags 2.
            if (flags & 1) {
                flags &= ~1;
                side = 1;
            } else {
                side = 3;
                flags ^= 2;
            }
        } else {
            // Mirrored for side 6: flags 3 lead to side 3 with flags 0, while flags 0 lead to side
            // 1 and stay 0.
            if (flags & 1) {
                side = 3;
                flags ^= 2;
                flags &= ~1;
            } else {
                side = 1;
            }
        }
        return 2;
    }
    return KlinkungKlassifizieren(contour, arc);
}
