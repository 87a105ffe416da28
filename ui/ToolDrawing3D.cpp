/*
 * Draws the body that one path element of a machining entry cuts, as a solid sent to the GL sink.
 * DrawTool3D fetches the tool values, picks a builder by the element's kind, and the builder
 * places the local frame before it draws. In that frame depth mostly runs down the negative Y axis
 * from the element's reference point. The translations and rotations go to the shared sink and are
 * not taken back here, so the caller has to keep them from reaching later drawing.
 */
#include "ui/ToolDrawing3D.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "foundation/VektorArray.h"
#include "machine/ToolData_3D.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragRecords.h"
#include "ncgen/ToolSideContour.h"
#include "platform/Errors.h"
#include "ui/GlPrisms.h"
#include "ui/GlRoundBodies.h"
#include "ui/GlSink.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int Count(const CGraphikElement& element)
{
    return static_cast<int>(element.m_Parameter.size());
}

// Parameter i of the element (the parameter list's range error when missing).
double P(const CGraphikElement& element, int i)
{
    krv::CheckIndex(i, element.m_Parameter.size(), "path element parameter");
    return element.m_Parameter[static_cast<std::size_t>(i)].m_dWert;
}

// A builder that reads up to parameter `needed - 1` refuses a shorter element
// before it sends anything.
void Require(const CGraphikElement& element, int needed)
{
    if (Count(element) < needed)
        krv::ThrowRange("path element: " + std::to_string(needed) + " parameters needed, " +
                        std::to_string(Count(element)) + " given");
}

void Translate(const CVektor& v)
{
    krv::gl::Sink().Translate(v.x, v.y, v.z);
}

// The machine point in the view frame.
CVektor View(const CVektor& p)
{
    // Machine Z becomes the view's Y, and the point (1, 2, 3) becomes (-2, 3, -1). The mapping is
    // a pure rotation, so it does not mirror the solids.
    return CVektor(-p.y, p.z, -p.x);
}

// Tool axis onto the local Y axis: the swivel angles of the entry.
void TurnByAngles(double a, double b, double c)
{
    // The signs follow from View: machine Z is view Y, machine Y is minus view X and machine X is
    // minus view Z, so b and a turn backwards.
    krv::gl::Sink().Rotate(c, 0.0, 1.0, 0.0);
    krv::gl::Sink().Rotate(-b, 1.0, 0.0, 0.0);
    krv::gl::Sink().Rotate(-a, 0.0, 0.0, 1.0);
}

// The common placement at element point P_k; false when it cannot be made.
bool PlaceAt(const CBasisEintrag& e, const CGraphikElement& el, int k, double a, double b, double c)
{
    CVektor p;
    if (!GetElementPoint(p, e, el, k))
        return false;
    // The translation has to come before the rotations, so that the body turns about the element
    // point and not about the origin. When the point cannot be found, nothing has been sent yet.
    Translate(View(p));
    TurnByAngles(a, b, c);
    return true;
}

CVektor Lengthened(const CVektor& v, double by)
{
    const double l = v.Betrag();
    // Scales by the ratio of new to old length: a vector of length 10 lengthened by 0.01 is
    // multiplied by 1.001. A zero vector has no direction and comes back unchanged, which also
    // avoids the division by zero.
    return l > 0.0 ? v * ((l + by) / l) : v;
}

CVektor Unit(const CVektor& v)
{
    CVektor u(v);
    u.Normalize();
    return u;
}

CVektor Cross(const CVektor& a, const CVektor& b)
{
    CVektor c(a);
    c.Kreuzprodukt(b);
    return c;
}

// The angle of v from the X axis, counter-clockwise in the XY plane.
double AngleFromX(const CVektor& v)
{
    const double s = v.Winkel(CVektor(1.0, 0.0, 0.0));
    // Winkel does not tell the two sides of the X axis apart, so a negative y takes the angle from
    // the other side: (0, -1) gives 360 - 90 = 270.
    return v.y < 0.0 ? 360.0 - s : s;
}

void Langloch(const CBasisEintrag& e, const CGraphikElement& el, double a, double b, double c)
{
    Require(el, 6);
    if (!PlaceAt(e, el, 0, a, b, c))
        return;
    // Half the shorter side as corner radius rounds the narrow ends into full half circles.
    const double r = std::min(std::fabs(P(el, 3)), std::fabs(P(el, 4))) / 2.0;
    const double d = std::fabs(P(el, 5));
    // The body runs from 0.1 below the cut depth to 0.1 above the reference point, for a depth of
    // 20 from -20.1 to 0.1, so its end faces do not coincide with those planes. The other pocket
    // and slot builders use the same margin.
    DrawRoundedBox(0.0, -d - 0.1, 0.0, r, std::fabs(P(el, 4)), std::fabs(P(el, 3)), d + 0.2, r / 40.0);
}

void Kreis(const CBasisEintrag& e, const CGraphikElement& el, double a, double b, double c)
{
    Require(el, 5);
    if (!PlaceAt(e, el, 0, a, b, c))
        return;
    const double r = static_cast<float>(std::fabs(P(el, 3)));
    const double depth = P(el, 4);
    DrawCylinder(0.0, -depth - 0.1, 0.0, r, depth + 0.2, r / 60.0);
}

// A pocket: corner radius, width, depth from the parameters `first`.. (depth
// of cut and corner radius after them). A corner radius below 0.05 would draw
// no box at all, so such a pocket gets the smallest corner the solid shows.
void Pocket(const CBasisEintrag& e, const CGraphikElement& el, double a, double b, double c, int first)
{
    // Kind 3 passes 3 as first and so needs 7 parameters; kind 14 passes 9 and needs 13.
    Require(el, first + 4);
    if (!PlaceAt(e, el, 0, a, b, c))
        return;
    double corner = std::fabs(P(el, first + 3));
    if (corner < 0.05)
        corner = 0.2;
    const double d = std::fabs(P(el, first + 2));
    DrawRoundedBox(0.0, -d - 0.1, 0.0, corner, std::fabs(P(el, first + 1)), std::fabs(P(el, first)), d + 0.2,
                   corner / 40.0);
}

void Kreisnut(const CBasisEintrag& e, const CGraphikElement& el, double a, double b, double c)
{
    Require(el, 8);
    if (!PlaceAt(e, el, 0, a, b, c))
        return;
    const double w = std::fabs(P(el, 4));
    double s = P(el, 5) + 180.0;
    double en = s + P(el, 6);
    // A negative sweep would leave the end before the start. With a start of 30 and a sweep of
    // -90, the values are 210 and 120 and are exchanged, so the slot runs from 120 to 210.
    if (s > en)
        std::swap(s, en);
    const double d = std::fabs(P(el, 7));
    DrawArcSlot(0.0, -d - 0.1, 0.0, w, d + 0.2, std::fabs(P(el, 3)), s, en, w / 40.0);
}

void Kreisbogen(const CBasisEintrag& e, const CGraphikElement& el, double a, double b, double c)
{
    Require(el, 12);
    // Start and end are taken relative to the centre in parameters 6 to 8, because the frame is
    // placed at that centre below.
    CVektor start(P(el, 0) - P(el, 6), P(el, 1) - P(el, 7), P(el, 2) - P(el, 8));
    CVektor end(P(el, 3) - P(el, 6), P(el, 4) - P(el, 7), P(el, 5) - P(el, 8));
    const bool mirrored = e.IstGespiegelt();
    // Mirroring reverses the sense of the arc, so the same direction value needs the exchange in
    // one case and not in the other. A value other than 0 or 1 leaves the order as it is.
    if ((P(el, 10) == 1.0 && !mirrored) || (P(el, 10) == 0.0 && mirrored))
        std::swap(start, end);
    if (!PlaceAt(e, el, 6, a, b, c))
        return;
    const double w = std::fabs(P(el, 9));
    const double d = std::fabs(P(el, 11));
    DrawArcSlot(0.0, -d - 0.1, 0.0, w, d + 0.2, start.Betrag(), AngleFromX(start) + 180.0, AngleFromX(end) + 180.0,
                w / 40.0);
}

void Countersink(const CBasisEintrag& e, const CGraphikElement& el, double a, double b, double c)
{
    Require(el, 6);
    if (!PlaceAt(e, el, 0, a, b, c))
        return;
    const double r = std::fabs(P(el, 3));
    double t = P(el, 4) + 0.05;
    const double h = P(el, 5) / 2.0;
    double bottom = r;
    // h is half the opening angle, and k tells how much radius is lost per unit of depth. With r =
    // 5, t = 3 and an angle of 90 degrees, k is 1 and the bottom radius 2. With t = 6 the walls
    // would cross, so t is cut to 5 and the body ends in a point. An angle of 0.2 degrees or less
    // stays a cylinder, which also keeps k away from zero.
    if (h > 0.1) {
        const double k = std::tan(h * kPi / 180.0);
        if (r < k * t)
            t = r / k;
        bottom = r - k * t;
    }
    const CVektorArray profile{CVektor(bottom, -t, 0.0), CVektor(r, 0.0, 0.0)};
    DrawRevolvedProfile(profile, 60, 0.0);
}

// The cut width of a straight cut: the first entry of the chain from this one
// whose first path element is a straight cut with a width of 0.1 or more.
double StreckeWidth(const CBasisEintrag& entry)
{
    double w = 0.0;
    std::unordered_set<const CBasisEintrag*> seen;
    // The set of visited entries ends the walk when the chain leads back to an entry already seen.
    // An entry whose first element is not a straight cut ends it too, so widths of later cuts
    // beyond it do not count.
    for (const CBasisEintrag* e = &entry; e != nullptr && seen.insert(e).second; e = e->m_pNachfolger) {
        const std::vector<CGraphikElement>& elements = e->GetGraphikElemente();
        if (elements.empty())
            krv::ThrowRange("straight cut chain: entry without path elements");
        const CGraphikElement& first = elements.front();
        if (first.m_nTyp != 5)
            break;
        Require(first, 8);
        if (P(first, 7) >= 0.1) {
            w = P(first, 7);
            break;
        }
    }
    // When no cut in the chain reaches 0.1, the result is 0.1, so the slot never gets a zero
    // width.
    return w < 0.1 ? 0.1 : w;
}

void Strecke(const CBasisEintrag& e, const CGraphikElement& el, double a, double b, double c, double radius)
{
    Require(el, 8);
    const double width = StreckeWidth(e);
    const CVektor d = CVektor(P(el, 3) - P(el, 0), P(el, 4) - P(el, 1), P(el, 5) - P(el, 2)) / 2.0;
    CVektor s, m;
    if (!GetElementPoint(s, e, el, 0) || !GetStreckeMidpoint(s, m, d, e))
        return;
    Translate(View(s));
    TurnByAngles(a, b, c);
    // The two vectors are View(d) with both signs, so the prism reaches half the cut length to
    // either side of the local origin. A cut of 100 along machine X gives ends at z = 50 and z =
    // -50.
    DrawSlotPrism(CVektor(d.y, -d.z, d.x), CVektor(-d.y, d.z, -d.x), 2.0 * radius, width, std::fabs(P(el, 7)),
                  radius / 40.0);
}

// The tool's form contour swept along a notch (kind 4) or an angled cut
// (kinds 9 and 10).
void Swept(const CBasisEintrag& e, const CGraphikElement& el, double a, double b, double c, const ContourToolValues& tv)
{
    const int kind = el.m_nTyp;
    CVektor p, u, v;
    if (!GetElementPoint(p, e, el, 0))
        return;
    if (!(kind == 4 ? GetNotchVectors(u, v, e, el) : GetAngledCutVectors(u, v, e, el)))
        return;
    // tv is constant, so the contour call works on its own copy of the tool.
    CToolData tool = tv.tool;
    CVektorArray contour;
    if (!GetFormContour(tool, contour, nullptr) || contour.GetSize() == 0)
        return;
    const double length = kind == 4 ? tv.L : tv.tool.m_dSchneidenbreite;
    CVektor g;
    if (!GetCutDepthVector(g, v, u, length, e))
        return;
    if (kind == 10) {
        const CParameterArray& table = e.m_T[7];
        krv::CheckIndex(19, table.size(), "entry parameter table");
        // A value other than zero in this parameter sweeps the contour from the opposite side. The
        // start point moves back by the length along the reference vector, g is reversed, and the
        // contour is read backwards with its z lowered by the length: for a length of 10, z values
        // from 0 to 10 become -10 to 0. These changes belong together. With a zero reference
        // vector only the start point stays.
        if (table[19].m_dWert != 0.0) {
            const CVektor w = e.GetReferenzvektor();
            if (w.Betrag() > 0.0)
                p = p - w * (length / w.Betrag());
            g = g * -1.0;
            CVektorArray reversed;
            for (int i = contour.GetSize() - 1; i >= 0; --i) {
                CVektor q = contour[i];
                q.z -= length;
                reversed.Add(q);
            }
            contour = reversed;
        }
    }
    const CVektor u1 = Lengthened(u, 0.01);
    const CVektor v1 = Lengthened(v, 0.01);
    // Both legs are 0.01 longer, and this shift moves the body back by 0.005 along each, which
    // spreads the excess over both ends. With the legs at right angles, one of length 30 reaches
    // from -0.005 to 30.005.
    const CVektor h = (Unit(u) + Unit(v)) * -0.005;
    const CVektor n = Unit(Cross(u, g));
    CVektorArray swept;
    for (int i = 0; i < contour.GetSize(); ++i) {
        CVektor q = contour[i];
        q.Drehung_ABC(a, b, c);
        if (kind == 10 && q.Betrag() > 0.02) {
            // Onto the plane through the origin perpendicular to N, along the
            // perpendicular to q; a point along N has no such foot and stays.
            const CVektor w = Unit(Cross(Cross(q, n), n));
            // w lies in the plane, so scaling it by q·q / w·q gives the plane point whose
            // connection to q is perpendicular to q. For n along Z and q = (3, 0, 4), w is (-1, 0,
            // 0) and the result (25/3, 0, 0). The sign of w cancels out. The limit catches points
            // along n, where the division would fail.
            const double wq = w.Skalarprodukt(q);
            if (std::fabs(wq) > 1e-9)
                q = w * (q.Skalarprodukt(q) / wq);
        }
        q.AchsenTauschenYZX();
        swept.Add(q + u1);
    }
    // No TurnByAngles follows, because the contour points have already been turned by a, b and c
    // one by one.
    Translate(h + View(p));
    DrawExtrudedProfile(v1, g, swept);
}

// The rotation angles (about Z, X and Y) of the plane of a point list: the
// angles that turn (0, 0, 1) into the plane's normal (Newell's method).
bool PlaneAngles(const CVektorArray& points, double& u, double& s, double& r)
{
    CVektor normal(0.0, 0.0, 0.0);
    const int n = points.GetSize();
    // Each edge adds its share, and the modulo closes the ring from the last point to the first. A
    // unit square running counter-clockwise in XY gives (0, 0, 2): the direction is the normal,
    // the length twice the area. Points that are slightly out of plane yield an averaged normal.
    for (int i = 0; i < n; ++i) {
        const CVektor& p = points[i];
        const CVektor& q = points[(i + 1) % n];
        normal += CVektor((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
    }
    double a = 0.0, b = 0.0, c = 0.0;
    if (!CVektor(0.0, 0.0, 1.0).DrehwinkelZuRichtung(normal, a, b, c))
        return false;
    u = c;
    s = a;
    // The caller negates r again when it rotates about Y, so the turn sent there is b.
    r = -b;
    return true;
}

void AkKlinkschnitt(const CBasisEintrag& e, const CGraphikElement& el, double a, double b, double c, double radius)
{
    Require(el, 8);
    CVektor q;
    GetAkNotchPoint(q, e, el);
    CVektor a1, b1, a2, b2;
    // Only the answer matters for the drawing: without corners the notch is left out, and the
    // corner points are not used further.
    if (!GetAkNotchCorners(q, a1, b1, a2, b2, e, el, radius))
        return;
    double b2Angle = b, c2Angle = c;
    const int side = e.GetBearbeitungsseite();
    // For these rotations the bar gets an extra half turn, about the view's X axis on sides 2 and
    // 4 and about its Y axis on sides 1 and 3. Rotations 0 and 3 and other sides keep the entry's
    // angles.
    if (e.m_nDrehung != 0 && e.m_nDrehung != 3 && side >= 1 && side <= 4) {
        if (side == 2 || side == 4)
            b2Angle = b + 180.0;
        else
            c2Angle = c + 180.0;
    }
    Translate(View(q));
    TurnByAngles(a, b2Angle, c2Angle);
    if (el.m_nTyp == 11) {
        DrawChamferedBar(0.0, 0.0, 0.0, P(el, 3), P(el, 4), P(el, 7), P(el, 6), P(el, 5));
        return;
    }
    if (Count(el) == 8) {
        DrawRectangularBar(0.0, 0.0, 0.0, P(el, 3), P(el, 4), P(el, 7));
        return;
    }
    CVektorArray points;
    // Everything from parameter 8 on is read as point triples, so 17 parameters give three points.
    // An incomplete triple at the end is ignored.
    for (int k = 8; k + 2 < Count(el); k += 3)
        points.Add(CVektor(P(el, k), P(el, k + 1), P(el, k + 2)));
    double u = 0.0, s = 0.0, r = 0.0;
    // A polygon needs three points and a usable normal. When this gives up, the placement above
    // has already been sent to the sink.
    if (points.GetSize() < 3 || !PlaneAngles(points, u, s, r))
        return;
    krv::gl::Sink().Rotate(u, 0.0, 0.0, 1.0);
    krv::gl::Sink().Rotate(s, 1.0, 0.0, 0.0);
    krv::gl::Sink().Rotate(-r, 0.0, 1.0, 0.0);
    krv::gl::Sink().Rotate(90.0, 0.0, 0.0, 1.0);
    krv::gl::Sink().Rotate(90.0, 0.0, 1.0, 0.0);
    DrawExtrudedPolygon(points, P(el, 3));
}

// A question-mark-like symbol at the current origin, for kinds without a solid.
void UnknownElementSymbol()
{
    DrawArcSlot(0.0, 0.0, 0.0, 10.0, 1.0, 15.0, 90.0, 320.0, 0.1);
    krv::gl::Sink().Translate(30.0, 0.0, 0.0);
    DrawArcSlot(40.0, 0.0, 0.0, 10.0, 1.0, 15.0, -90.0, 135.0, 0.1);
    DrawRoundedBox(35.0, 0.0, 0.0, 5.0, 10.0, 10.0, 1.0, 0.1);
}

}  // namespace

bool DrawTool3D(const CBasisEintrag& entry, double a, double b, double c, const CGraphikElement& element)
{
    ContourToolValues tv;
    // Fetched for every kind, also for those that do not use the values, so without them not even
    // the symbol for unknown kinds appears.
    if (!GetContourToolValues(entry, element, tv))
        return false;
    switch (element.m_nTyp) {
    case 1: Langloch(entry, element, a, b, c); break;
    case 2: Kreis(entry, element, a, b, c); break;
    case 3: Pocket(entry, element, a, b, c, 3); break;
    case 4:
    case 9:
    case 10: Swept(entry, element, a, b, c, tv); break;
    case 5: Strecke(entry, element, a, b, c, tv.R); break;
    case 6: Kreisnut(entry, element, a, b, c); break;
    case 8: Kreisbogen(entry, element, a, b, c); break;
    case 11:
    case 12: AkKlinkschnitt(entry, element, a, b, c, tv.R); break;
    case 14: Pocket(entry, element, a, b, c, 9); break;
    case 15: Countersink(entry, element, a, b, c); break;
    default: UnknownElementSymbol(); break;  // 7 "Schifterschnitt", 13 "Polyline", unknown kinds
    }
    // True means that the tool values were found and a builder ran. A builder that cannot place
    // its element returns silently, so true does not prove that something was drawn, while too few
    // parameters raise the range error.
    return true;
}

void DrawToolContourStrip(const std::vector<CVektor>& points)
{
    // The strip carries no normals, so lighting would shade it arbitrarily; it is off for these
    // vertices to show in plain white. Afterwards lighting is switched on whatever its state was
    // before.
    krv::gl::Sink().Lighting(false);
    krv::gl::Color(1.0f, 1.0f, 1.0f, 1.0f);
    krv::gl::Begin(krv::gl::kLineStrip);
    for (const CVektor& p : points)
        krv::gl::Vertexd(p.x, p.y, p.z);
    krv::gl::End();
    krv::gl::Sink().Lighting(true);
}

namespace krv::ui {

bool ToolDrawing::DrawTool3D(const CBasisEintrag& entry, double a, double b, double c, const CGraphikElement& element)
{
    // The leading :: is required: without it the name would find this member, and the call would
    // recurse without end. The same holds for BuildToolContour below.
    return ::DrawTool3D(entry, a, b, c, element);
}

bool ToolDrawing::BuildToolContour(const CBasisEintrag& entry, std::vector<CVektor>& points, int& n, double a, double b,
                                   double c, const CGraphikElement& element)
{
    return ::BuildToolContour(entry, points, n, a, b, c, element);
}

ToolDrawing& DefaultToolDrawing()
{
    static ToolDrawing drawing;
    return drawing;
}

}  // namespace krv::ui
