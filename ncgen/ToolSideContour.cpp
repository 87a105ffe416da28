/*
 * Turns one path element of a machining entry into the corner points of the tool centre's path.
 * BuildToolContour calls Build, which first fetches the tool values and then picks a builder by
 * the element's kind number. Positions go through MapSide and the face offsets, while the extents
 * of pockets, circles and grooves are laid out in the XY plane and turned by the swivel angles.
 * Notches and angled cuts work from two mapped edge vectors instead. Missing parameters fail a
 * count check or raise a range error, and BuildToolContour answers false to both.
 */
#include "ncgen/ToolSideContour.h"

#include <cmath>

#include "frame/GlobalMachineManager.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragRecords.h"
#include "ncgen/ToolDirection.h"
#include "platform/Errors.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Parameter i of the element; a missing one ends the contour (caught in
// BuildToolContour, nothing is appended).
double P(const CGraphikElement& element, int i)
{
    if (i < 0 || i >= static_cast<int>(element.m_Parameter.size()))
        krv::ThrowRange("path element parameter");
    return element.m_Parameter[static_cast<std::size_t>(i)].m_dWert;
}

int Count(const CGraphikElement& element)
{
    return static_cast<int>(element.m_Parameter.size());
}

// Entry i of the entry's offset table (10, 11, 12: the workpiece faces).
double E(const CBasisEintrag& entry, int i)
{
    const CParameterArray& t = entry.m_T[7];
    if (i < 0 || i >= static_cast<int>(t.size()))
        krv::ThrowRange("entry offset parameter");
    return t[static_cast<std::size_t>(i)].m_dWert;
}

int Side(const CBasisEintrag& entry)
{
    return entry.GetBearbeitungsseite();
}

// The side map: element coordinates to the workpiece frame.
bool MapSide(int side, double x, double y, double z, CVektor& out)
{
    // On each side the element's z axis lands opposite to ToolDirectionOfSide, so positive z
    // points out of the material. On side 2, (10, 20, -5) becomes (10, 5, 20), 5 deep along +Y.
    // For another side out stays untouched.
    switch (side) {
    case 1: out = CVektor(x, y, z); return true;
    case 2: out = CVektor(x, -z, y); return true;
    case 3: out = CVektor(x, -y, -z); return true;
    case 4: out = CVektor(x, z, -y); return true;
    case 5: out = CVektor(-z, y, x); return true;
    case 6: out = CVektor(z, y, -x); return true;
    default: return false;
    }
}

CVektor Cross(const CVektor& a, const CVektor& b)
{
    // Kreuzprodukt overwrites the vector it is called on, so the product is made on a copy.
    CVektor c(a);
    c.Kreuzprodukt(b);
    return c;
}

// Turns an offset by the entry's swivel angles. Offsets passed here skip MapSide, so the angles
// alone must bring them into the plane of the machining side.
struct Turn {
    double a, b, c;
    CVektor operator()(double x, double y, double z) const
    {
        CVektor v(x, y, z);
        v.Drehung_ABC(a, b, c);
        return v;
    }
};

CVektor View(const CVektor& q)
{
    return CVektor(-q.y, q.z, -q.x);
}

// r at angle theta (degrees) in the XY plane.
CVektor Polar(double r, double theta)
{
    const double t = theta * kPi / 180.0;
    return CVektor(r * std::cos(t), r * std::sin(t), 0.0);
}

CVektor ScaledTo(const CVektor& v, double length)
{
    const double b = v.Betrag();
    // A zero vector has no direction; returning it as it is avoids a division by zero.
    return b > 0.0 ? v * (length / b) : v;
}

using Points = std::vector<CVektor>;

// Places the corners half a length and half a width from the centre, each less the tool radius, so
// that the cutting edge meets the wall. Parameters first, first + 1 and first + 2 are length,
// width and depth: 100 by 40 with radius 5 gives offsets of 45 and 15.
bool Box(const CBasisEintrag& e, Points& out, const Turn& rot, const CGraphikElement& el, const ContourToolValues& tv,
         int first, bool slotOrder)
{
    // The axial offset O goes into this depth step only; the surface points do not carry it.
    const CVektor d = rot(0.0, 0.0, tv.O - std::fabs(P(el, first + 2)));
    const CVektor x = rot(std::fabs(P(el, first)) / 2.0 - tv.R, 0.0, 0.0);
    const CVektor y = rot(0.0, std::fabs(P(el, first + 1)) / 2.0 - tv.R, 0.0);
    CVektor c;
    if (!GetElementPoint(c, e, el, 0))
        return false;
    out = {c - x - y, c - x + y, c + x + y, c + x - y};
    // The surface corners run around the rectangle. In slot order the deep ones go pairwise
    // instead, so the last two are exchanged and deep point i + 4 does not lie under surface point
    // i for i = 2 and 3.
    if (slotOrder)
        out.insert(out.end(), {c - x - y + d, c - x + y + d, c + x - y + d, c + x + y + d});
    else
        out.insert(out.end(), {c - x - y + d, c - x + y + d, c + x + y + d, c + x - y + d});
    return true;
}

bool Langloch(const CBasisEintrag& e, Points& out, const Turn& rot, const CGraphikElement& el,
              const ContourToolValues& tv)
{
    if (Count(el) < 6)
        return false;
    return Box(e, out, rot, el, tv, 3, true);
}

// Kind 3 has its length, width and depth at parameters 3 to 5, kind 14 at 9 to 11; needed is one
// more than the last index read.
bool Rechteck(const CBasisEintrag& e, Points& out, const Turn& rot, const CGraphikElement& el,
              const ContourToolValues& tv, int first, int needed)
{
    CVektor c;
    if (!GetElementPoint(c, e, el, 0) || Count(el) < needed)
        return false;
    return Box(e, out, rot, el, tv, first, false);
}

bool Kreis(const CBasisEintrag& e, Points& out, const Turn& rot, const CGraphikElement& el, const ContourToolValues& tv)
{
    CVektor c;
    if (!GetElementPoint(c, e, el, 0) || Count(el) < 5)
        return false;
    const CVektor d = rot(0.0, 0.0, tv.O - std::fabs(P(el, 4)));
    const double r = std::fabs(P(el, 3));
    // A tool smaller than the circle gets four quadrant points at r - R, so r = 20 and R = 5 give
    // 15. Otherwise it can only plunge, which takes one point at the surface and one at depth.
    if (tv.R < r) {
        const CVektor x = rot(r - tv.R, 0.0, 0.0);
        const CVektor y = rot(0.0, r - tv.R, 0.0);
        out = {c - y, c - x, c + y, c + x, c - y + d, c - x + d, c + y + d, c + x + d};
    } else {
        out = {c, c + d};
    }
    return true;
}

bool Countersink(const CBasisEintrag& e, Points& out, const Turn& rot, const CGraphikElement& el,
                 const ContourToolValues& tv)
{
    CVektor c;
    if (!GetElementPoint(c, e, el, 0) || Count(el) < 6)
        return false;
    const double r = std::fabs(P(el, 3));
    double t = std::fabs(P(el, 4));
    const double h = std::fabs(P(el, 5) / 2.0);
    double extra = 0.0;
    // Parameter 5 is the full cone angle, h its half. The limits keep the tangent away from zero
    // and from its pole; outside them the depth is t alone. Inside, extra + t comes to (r - R3) /
    // k, the depth where the cone has narrowed to R3: r = 10, R3 = 2 and h = 45 give 8.
    if (h > 0.1 && h < 89.9) {
        const double k = std::tan(h * kPi / 180.0);
        if (k * t > r)
            t = r / k;
        extra = (r - k * t - tv.R3) / k;
    }
    out = {c, c + rot(0.0, 0.0, tv.O - (extra + t))};
    return true;
}

bool Strecke(const CBasisEintrag& e, Points& out, const Turn& rot, const CGraphikElement& el,
             const ContourToolValues& tv)
{
    if (Count(el) < 8)
        return false;
    CVektor s;
    if (!GetElementPoint(s, e, el, 0))
        return false;
    const CVektor h = CVektor(P(el, 3) - P(el, 0), P(el, 4) - P(el, 1), P(el, 5) - P(el, 2)) / 2.0;
    const double depth = std::fabs(P(el, 7));
    const CVektor d = rot(0.0, 0.0, tv.O - depth);
    CVektor m;
    // Moves s from the start point to the middle and sets m to the mapped half vector, so s - m is
    // the start and s + m the end of the line.
    if (!GetStreckeMidpoint(s, m, h, e))
        return false;
    out = {s - m, s + m};
    // A line of depth 0 keeps only its two surface points, even when O is not 0.
    if (depth != 0.0)
        out.insert(out.end(), {s - m + d, s + m + d});
    return true;
}

// The notch-like cuts: a parallelogram, or its far edge lengthened by the
// radius at both ends.
bool Notch(const CBasisEintrag& e, Points& out, const CGraphikElement& el, double radius, double length, bool angled,
           bool parallelogram)
{
    CVektor c, u, v;
    if (!GetElementPoint(c, e, el, 0))
        return false;
    if (!(angled ? GetAngledCutVectors(u, v, e, el) : GetNotchVectors(u, v, e, el)))
        return false;
    CVektor n;
    GetPerpendicularPart(n, v, u);
    // k points along u, square to v, and is one tool radius long. Subtracting it sets the path
    // back by the radius from the edge that runs along v.
    const CVektor k = ScaledTo(n, radius);
    CVektor g;
    // Called for its verdict: a cut plane that contains the side's axis ends the contour here.
    if (!GetCutDepthVector(g, v, u, length, e))
        return false;
    if (angled && Count(el) < 11)
        return false;
    // An angled cut carries its own choice of form in parameter 10, which replaces the caller's
    // value.
    if (angled)
        parallelogram = P(el, 10) != 0.0;
    if (parallelogram) {
        out = {c - k, c - k + u, c - k + u + v, c - k + v};
        return true;
    }
    const double lv = v.Betrag();
    // A cut without length along its edge has no line to lengthen.
    if (lv == 0.0)
        return false;
    // q is the radius as a fraction of v. With u = (100, 0, 0), v = (0, 40, 0) and radius 5, q is
    // 0.125 and the points lie at x = 95 from c, with y = -5, 0, 40 and 45.
    const double q = radius / lv;
    out = {c - k + u - v * q, c - k + u, c - k + u + v, c - k + u + v * (1.0 + q)};
    return true;
}

bool UmlaufSchraegschnitt(const CBasisEintrag& e, Points& out, const CGraphikElement& el)
{
    CToolData tool;
    CVektor c, u, v;
    if (!e.GetToolData().GetToolDataOrDefault(tool) || !GetElementPoint(c, e, el, 0) ||
        !GetAngledCutVectors(u, v, e, el))
        return false;
    out.clear();
    // The path points are stored as triples from parameter 11 on; 17 parameters hold two of them,
    // at 11 and 14. With none stored the call still succeeds and adds no points.
    for (int k = 11; k < Count(el); k += 3) {
        CVektor p;
        // A triple cut short by the end of the list ends the contour.
        if (k + 2 >= Count(el))
            krv::ThrowRange("path element point triple");
        if (!GetElementPoint(p, e, el, k))
            return false;
        out.push_back(p);
    }
    return true;
}

bool AkKlinkschnitt(const CBasisEintrag& e, Points& out, const CGraphikElement& el, const ContourToolValues& tv)
{
    CVektor q;
    const bool farHalf = GetAkNotchPoint(q, e, el);
    CVektor a1, b1, a2, b2;
    GetAkNotchCorners(q, a1, b1, a2, b2, e, el, tv.R);
    // Both orders start and end at the second pair of corners and pass through the first pair
    // between them; the far half runs the same path in the opposite sense.
    if (farHalf)
        out = {b2, b1, a1, a2};
    else
        out = {a2, a1, b1, b2};
    return true;
}

double Normalized(double w)
{
    w = std::fmod(w, 360.0);
    // fmod keeps the sign of its argument, so -90 stays -90 and needs the full turn to become 270.
    return w < 0.0 ? w + 360.0 : w;
}

// The angle of v from the X axis, counter-clockwise in the XY plane.
double AngleFromX(const CVektor& v)
{
    const double s = v.Winkel(CVektor(1.0, 0.0, 0.0));
    // The angle s carries no sign, so y decides the half plane: (0, -1, 0) measures 90 and becomes
    // 270.
    return v.y < 0.0 ? 360.0 - s : s;
}

bool Arc(const CBasisEintrag& e, Points& out, const Turn& rot, const CGraphikElement& el, const ContourToolValues& tv,
         double a, double b, double c)
{
    double rc = 0.0, w = 0.0, t = 0.0, s = 0.0, en = 0.0;
    int centre = 0;
    if (el.m_nTyp == 6) {
        if (Count(el) < 8)
            return false;
        rc = std::fabs(P(el, 3));
        w = std::fabs(P(el, 4)) / 2.0 - tv.R;
        t = std::fabs(P(el, 7));
        s = P(el, 5);
        en = P(el, 5) + P(el, 6);
        // The code below runs counter-clockwise from s to en, so a negative sweep exchanges its
        // ends: start 30 with sweep -60 becomes -30 to 30.
        if (P(el, 6) < 0.0) {
            s = P(el, 5) + P(el, 6);
            en = P(el, 5);
        }
    } else {
        if (Count(el) < 12)
            return false;
        CVektor start(P(el, 0) - P(el, 6), P(el, 1) - P(el, 7), P(el, 2) - P(el, 8));
        CVektor end(P(el, 3) - P(el, 6), P(el, 4) - P(el, 7), P(el, 5) - P(el, 8));
        const bool mirrored = e.IstGespiegelt();
        // Mirroring reverses the sense of the arc, so it also reverses which value of parameter 10
        // exchanges the ends.
        if ((P(el, 10) == 1.0 && !mirrored) || (P(el, 10) == 0.0 && mirrored))
            std::swap(start, end);
        rc = start.Betrag();
        w = std::fabs(P(el, 9)) / 2.0 - tv.R;
        t = std::fabs(P(el, 11));
        s = AngleFromX(start);
        en = AngleFromX(end);
        centre = 6;
    }
    // A tool wider than the groove has no side contour.
    if (w < 0.0)
        return false;
    CVektor m;
    if (!GetElementPoint(m, e, el, centre))
        return false;
    const double s1 = Normalized(s);
    double e1 = Normalized(en);
    // Keeps the end above the start when the arc crosses the X axis: 330 to 30 becomes 330 to 390.
    if (e1 < s1)
        e1 += 360.0;
    const double ro = rc + w, ri = rc - w;
    // The first quadrant angle strictly above s1, so the start point is not made twice; the loop
    // stops before e1 for the same reason. From 330 to 390 the only step is 360.
    const double k0 = s1 < 90.0 ? 90.0 : s1 < 180.0 ? 180.0 : s1 < 270.0 ? 270.0 : 360.0;
    std::vector<double> steps;
    for (double k = k0; k < e1; k += 90.0)
        steps.push_back(k);
    Points q;
    q.push_back(Polar(ro, s1));
    for (double k : steps)
        q.push_back(Polar(ro, k));
    q.push_back(Polar(ro, e1));
    // When the tool nearly fills the groove, the inner and outer edges almost coincide and the
    // outer run is enough. Otherwise the inner run goes back from e1 to s1, which makes the
    // outline a ring.
    if (w > 0.1) {
        q.push_back(Polar(ri, e1));
        for (auto k = steps.rbegin(); k != steps.rend(); ++k)
            if (*k > s1)
                q.push_back(Polar(ri, *k));
        q.push_back(Polar(ri, s1));
    }
    const CVektor d = rot(0.0, 0.0, tv.O - t);
    out.clear();
    for (CVektor p : q) {
        p.Drehung_ABC(a, b, c);
        out.push_back(m + p);
    }
    // The size is taken before the loop because the loop itself lengthens out.
    const std::size_t surface = out.size();
    for (std::size_t j = 0; j < surface; ++j)
        out.push_back(out[j] + d);
    return true;
}

bool Build(const CBasisEintrag& e, Points& out, double a, double b, double c, const CGraphikElement& el)
{
    ContourToolValues tv;
    if (!GetContourToolValues(e, el, tv))
        return false;
    const Turn rot{a, b, c};
    switch (el.m_nTyp) {
    case 1: return Langloch(e, out, rot, el, tv);
    case 2: return Kreis(e, out, rot, el, tv);
    case 3: return Rechteck(e, out, rot, el, tv, 3, 6);
    case 4: {
        // Without a machine manager the type is -1, which selects the lengthened far edge and not
        // the parallelogram.
        const int type = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetTypCurrentActivMachine() : -1;
        return Notch(e, out, el, tv.R, tv.L, false, type == 8 || type == 4);
    }
    case 5: return Strecke(e, out, rot, el, tv);
    case 6:
    case 8: return Arc(e, out, rot, el, tv, a, b, c);
    // Takes the first radius and cutting width straight from the tool record, so a place that
    // selects cutting edge 2 has no effect on this kind.
    case 9: return Notch(e, out, el, tv.tool.m_dRadius1, tv.tool.m_dSchneidenbreite, true, false);
    case 10: return UmlaufSchraegschnitt(e, out, el);
    case 11:
    case 12: return AkKlinkschnitt(e, out, el, tv);
    case 14: return Rechteck(e, out, rot, el, tv, 9, 12);
    case 15: return Countersink(e, out, rot, el, tv);
    default: return false;  // 7 "Schifterschnitt", 13 "Polyline" and unknown kinds
    }
}

}  // namespace

bool BuildToolContour(const CBasisEintrag& entry, std::vector<CVektor>& points, int& n, double a, double b, double c,
                      const CGraphikElement& element)
{
    if (n < 0)
        return false;
    // The points are gathered here first, so a failure halfway leaves the caller's list and n as
    // they were.
    Points made;
    try {
        if (!Build(entry, made, a, b, c, element))
            return false;
    } catch (const krv::RangeError&) {
        return false;
    }
    // Entries from n on are overwritten or cut off: a list of 10 with n = 3 and 4 new points ends
    // with 7 entries.
    points.resize(static_cast<std::size_t>(n) + made.size());
    for (std::size_t i = 0; i < made.size(); ++i)
        points[static_cast<std::size_t>(n) + i] = View(made[i]);
    n += static_cast<int>(made.size());
    return true;
}

bool GetContourToolValues(const CBasisEintrag& entry, const CGraphikElement& element, ContourToolValues& out)
{
    out = ContourToolValues();
    const CBasiselementToolData& assignment = entry.GetToolData();
    if (assignment.GetToolDataOrDefault(out.tool)) {
        const CToolData& t = out.tool;
        out.hasTool = true;
        out.R = t.m_dRadius1;
        out.L = t.m_dSchneidenbreite;
        out.O = 0.0;
        // Cutting edge 2 sits further up or down the tool, so O moves the deep points along the
        // axis: lengths of 150, 40 for the holder and 60 give O = -50.
        if (assignment.GetToolPlace().m_nZusatz == 2) {
            out.R = t.m_dRadius2;
            out.L = t.m_dStufe1;  // second cutting length
            out.O = -(t.m_dLaenge1 - t.m_dHalterLaenge - t.m_dLaenge2);
        }
        out.R3 = t.m_dRadius3;
        return true;
    }
    // Without a tool record only kinds 5 and 8 can go on; hasTool stays false, and R3 and O stay
    // 0.
    int radius = -1, length = -1;
    if (element.m_nTyp == 5) {
        radius = 6;
        length = 7;
    } else if (element.m_nTyp == 8) {
        radius = 9;
        length = 11;
    } else {
        return false;
    }
    // The length index is the higher of the two, so this one test covers both reads.
    if (Count(element) <= length)
        return false;
    out.R = P(element, radius);
    out.L = P(element, length);
    if (out.L == 0.0)
        out.L = 5.0;
    return true;
}

bool GetElementPoint(CVektor& out, const CBasisEintrag& entry, const CGraphikElement& element, int k)
{
    const int side = Side(entry);
    if (side < 1 || side > 6)
        return false;
    // A missing parameter throws here instead of giving false, so a caller outside
    // BuildToolContour has to expect the range error.
    const double a = P(element, k), b = P(element, k + 1), c = P(element, k + 2);
    CVektor face;
    // Adds the faces that do not lie at zero, and the far edge where MapSide reverses an axis. On
    // side 3 with entry 11 at 80, (10, 20, -5) maps to (10, -20, 5) and ends at (10, 60, 5). Sides
    // 2 and 5 need no offset.
    switch (side) {
    case 1: face = CVektor(0.0, 0.0, E(entry, 12)); break;
    case 3: face = CVektor(0.0, E(entry, 11), 0.0); break;
    case 4: face = CVektor(0.0, E(entry, 11), E(entry, 12)); break;
    case 6: face = CVektor(E(entry, 10), 0.0, E(entry, 12)); break;
    default: break;
    }
    CVektor mapped;
    MapSide(side, a, b, c, mapped);
    out = mapped + face;
    return true;
}

bool GetNotchVectors(CVektor& u, CVektor& v, const CBasisEintrag& entry, const CGraphikElement& element)
{
    if (Count(element) < 6)
        return false;
    CVektor x, y;
    if (!MapSide(Side(entry), P(element, 3), 0.0, 0.0, x) || !MapSide(Side(entry), 0.0, P(element, 4), 0.0, y))
        return false;
    u = P(element, 5) == 0.0 ? x : y;
    v = P(element, 5) == 0.0 ? y : x;
    const int code = entry.m_nDrehung;
    const bool mirrored = entry.IstGespiegelt();
    // Exchanging u and v reverses the sense of the notch. Mirroring swaps the roles of the even
    // and odd codes; a code outside 0 to 3 leaves the pair as parameter 5 set it.
    if (((code == 0 || code == 2) && mirrored) || ((code == 1 || code == 3) && !mirrored))
        std::swap(u, v);
    return true;
}

bool GetAngledCutVectors(CVektor& u, CVektor& v, const CBasisEintrag& entry, const CGraphikElement& element)
{
    if (Count(element) < 9)
        return false;
    return MapSide(Side(entry), P(element, 3), P(element, 4), P(element, 5), u) &&
           MapSide(Side(entry), P(element, 6), P(element, 7), P(element, 8), v);
}

void GetPerpendicularPart(CVektor& n, const CVektor& v, const CVektor& u)
{
    // w lies in the plane of u and v, square to v, and u is then projected onto it. For v = (10,
    // 0, 0) and u = (3, 4, 0), w is (0, 400, 0) and n is (0, 4, 0).
    const CVektor w = Cross(Cross(v, u), v);
    const double ww = w.Skalarprodukt(w);
    n = ww > 0.0 ? w * (w.Skalarprodukt(u) / ww) : CVektor(0.0, 0.0, 0.0);
}

bool GetCutDepthVector(CVektor& g, const CVektor& v, const CVektor& u, double length, const CBasisEintrag& entry)
{
    g = Cross(v, u);
    if (g.Betrag() > 1e-5)
        g = ScaledTo(g, length);
    const double gg = g.Skalarprodukt(g);
    auto along = [&](double component, const CVektor& axis) {
        if (component == 0.0)
            return false;
        // Stretches the depth along the side's axis until its share along the plane's normal
        // equals the old length. A normal of length 10 with component 5 gives 100 / 5 = 20.
        // Parallel edges give component 0 and end in false.
        g = axis * (gg / std::fabs(component));
        return true;
    };
    switch (Side(entry)) {
    case 1:
        if (!along(g.z, CVektor(0.0, 0.0, 1.0)))
            return false;
        break;
    case 2:
        if (!along(g.y, CVektor(0.0, -1.0, 0.0)))
            return false;
        break;
    case 3:
        if (!along(g.z, CVektor(0.0, 0.0, -1.0)))
            return false;
        break;
    case 4:
        if (!along(g.y, CVektor(0.0, 1.0, 0.0)))
            return false;
        break;
    case 5:
        if (!along(g.x, CVektor(-1.0, 0.0, 0.0)))
            return false;
        break;
    case 6:
        if (!along(g.x, CVektor(1.0, 0.0, 0.0)))
            return false;
        break;
    default: break;
    }
    // The axes chosen above already point against the tool direction; the test matters for a side
    // outside 1 to 6, which counts as the top.
    if (g.Skalarprodukt(ToolDirectionOfSide(Side(entry))) > 0.0)
        g = g * -1.0;
    return true;
}

bool GetAkNotchPoint(CVektor& out, const CBasisEintrag& entry, const CGraphikElement& element)
{
    const int code = entry.m_nDrehung;
    const bool farHalf = code != 0 && code != 1;
    const int side = Side(entry);
    out = CVektor(0.0, 0.0, 0.0);
    if (side < 1 || side > 4)
        return farHalf;
    // The point is moved by half the part's size across the side, up for codes 0 and 1 and down
    // for the others: with entry 11 at 80 on side 1, y is p1 + 40 or p1 - 40.
    const double sign = farHalf ? -1.0 : 1.0;
    const double p0 = P(element, 0), p1 = P(element, 1), p2 = P(element, 2), h7 = P(element, 7) / 2.0;
    switch (side) {
    case 1: out = CVektor(p0, p1 + sign * E(entry, 11) / 2.0, E(entry, 12) + p2 + h7); break;
    case 2: out = CVektor(p0, -p2 - h7, p1 + sign * E(entry, 12) / 2.0); break;
    case 3: out = CVektor(p0, p1 + sign * E(entry, 11) / 2.0, -p2 - h7); break;
    default: out = CVektor(p0, E(entry, 11) + p2 + h7, p1 + sign * E(entry, 12) / 2.0); break;
    }
    return farHalf;
}

bool GetAkNotchCorners(const CVektor& q, CVektor& a1, CVektor& b1, CVektor& a2, CVektor& b2, const CBasisEintrag& entry,
                       const CGraphikElement& element, double r)
{
    a1 = b1 = a2 = b2 = CVektor(0.0, 0.0, 0.0);
    const int side = Side(entry);
    if (side < 1 || side > 4)
        return true;
    CVektor shift(0.0, 0.0, 0.0), step(0.0, 0.0, 0.0);
    const int code = entry.m_nDrehung;
    // The code decides which way along X the notch extends. With parameter 4 at 60 and r = 5,
    // codes 0 and 3 put the first pair at +55 and the second at -5; codes 1 and 2 give -55 and +5.
    if (code == 1 || code == 2) {
        shift = CVektor(r - P(element, 4), 0.0, 0.0);
        step = CVektor(P(element, 4), 0.0, 0.0);
    } else if (code == 0 || code == 3) {
        shift = CVektor(P(element, 4) - r, 0.0, 0.0);
        step = CVektor(-P(element, 4), 0.0, 0.0);
    }
    const double h3 = P(element, 3) / 2.0, h7 = P(element, 7) / 2.0;
    CVektor a, b;
    // Half of parameter 3 spreads a and b across the side. Half of parameter 7 takes back the
    // height that GetAkNotchPoint added, so both must keep the same sign convention per side.
    switch (side) {
    case 1:
        a = q + CVektor(0.0, -h3, -h7);
        b = q + CVektor(0.0, h3, -h7);
        break;
    case 2:
        a = q + CVektor(0.0, h7, -h3);
        b = q + CVektor(0.0, h7, h3);
        break;
    case 3:
        a = q + CVektor(0.0, h3, h7);
        b = q + CVektor(0.0, -h3, h7);
        break;
    default:
        a = q + CVektor(0.0, -h7, h3);
        b = q + CVektor(0.0, -h7, -h3);
        break;
    }
    a1 = a + shift;
    b1 = b + shift;
    a2 = a1 + step;
    b2 = b1 + step;
    return true;
}

bool GetStreckeMidpoint(CVektor& s, CVektor& m, const CVektor& h, const CBasisEintrag& entry)
{
    // s must hold the start point on entry; on an unknown side it stays unchanged.
    if (!MapSide(Side(entry), h.x, h.y, h.z, m))
        return false;
    s = s + m;
    return true;
}
