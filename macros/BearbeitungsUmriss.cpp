/*
 * Works out the outline of one graphic element as lines in the (u, v) plane of the entry's
 * machining side, along with the tool-centre points and an approach number. The layer form of
 * BearbeitungsUmrissErzeugen calls the line form and turns its lines into DXF lines. The line form
 * checks the parameter counts, gathers the inputs in an UmrissZeichner and picks its method by
 * graphic type. Rectangles and arc slots are traced as turned boxes by BoxPoints, which keeps
 * results for all threads, while the other types calculate their corners directly.
 */
#include "macros/BearbeitungsUmriss.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/DxfElemente.h"
#include "foundation/KollQuader.h"
#include "foundation/VektorArray.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"

namespace {

// The parameters that each graphic type reads.
int NeededParameters(int type)
{
    // Each count is one more than the highest index read for that type: type 2 reads up to p(4)
    // and needs 5, type 14 reads up to p(11) and needs 12. A method that reads a further parameter
    // needs a higher count here, as p() does not check its index. An unknown type needs 0, passes
    // this test and is turned away by the dispatch.
    switch (type) {
    case 1:
    case 3: return 6;
    case 14: return 12;
    case 2: return 5;
    case 6: return 8;
    case 8: return 12;
    case 4: return 6;
    case 5: return 8;
    case 9:
    case 10: return 11;
    case 11:
    case 12: return 8;
    default: return 0;
    }
}

struct Outline {
    std::vector<UmrissLinie>& lines;
    // Appends through a reference, so a const Outline can still write, and lines already in the
    // caller's vector stay.
    void Line(double x1, double y1, double x2, double y2) const { lines.push_back({x1, y1, x2, y2}); }
    void Line(const CVektor& p, const CVektor& q) const { Line(p.x, p.y, q.x, q.y); }
};

// The traced outline of a box of that extent and offset, turned by A, B, C,
// in the section plane at (u, v).
// Tracing a box's outline is the costly part of drawing an element, and a
// part machining draws boxes of the same few sizes and angles again and
// again (every tool tried, every wall check): the traced points are kept by
// the exact inputs, so a repeat gives the very same points. One store behind a
// lock serves every thread (a thread-local store with a destructor would keep
// the module from being unloaded).
struct BoxKey {
    std::array<double, 9> werte;
    bool operator<(const BoxKey& o) const { return werte < o.werte; }
};
// The points are kept without (u, v), so one entry serves the same box at any position. A box
// without an outline is kept too, with ok false, and is not traced again.
struct BoxUmriss {
    bool ok = false;
    std::vector<std::pair<double, double>> yz;
};

// Writes the points of the traced outline of the box, placed at (u, v), to
// out; false when the box has no outline.
bool BoxPoints(const CVektor& extent, const CVektor& offset, double a, double b, double c, double u, double v,
               std::vector<CVektor>& out)
{
    static std::mutex sperre;
    static std::map<BoxKey, BoxUmriss> cache;
    constexpr std::size_t kMaxBoxen = 512;
    // Moves the stored points to (u, v). The first coordinate is subtracted and the second added:
    // (3, 2) placed at u = 10, v = 5 becomes (7, 7). When there is no outline, out keeps its old
    // content.
    auto place = [&](const BoxUmriss& r) {
        if (!r.ok)
            return false;
        out.clear();
        out.reserve(r.yz.size());
        for (const std::pair<double, double>& p : r.yz)
            out.emplace_back(u - p.first, p.second + v, 0.0);
        return true;
    };
    // All nine inputs that shape the outline are in the key; u and v are left out because they
    // only move it.
    const BoxKey key{{extent.x, extent.y, extent.z, offset.x, offset.y, offset.z, a, b, c}};
    // NaN has no place in an ordered key: such a box is traced every time.
    const bool ordbar = std::none_of(key.werte.begin(), key.werte.end(), [](double w) { return std::isnan(w); });
    if (ordbar) {
        std::lock_guard<std::mutex> lock(sperre);
        auto it = cache.find(key);
        // The points are copied out while the lock is held, since another thread could otherwise
        // clear the cache under the reference.
        if (it != cache.end())
            return place(it->second);
    }
    // Traced without the lock, so other threads are not held up. Two threads may trace the same
    // box at once; emplace then keeps the first result, and both are equal.
    BoxUmriss r;
    CKollQuader q;
    q.Initialisieren(&extent, &offset);
    // Turns about different axes cannot be swapped, so A, B, C must stay in this order. Kreis
    // turns its vectors in the same order.
    q.Drehung_A(a);
    q.Drehung_B(b);
    q.Drehung_C(c);
    CVektorArray pts;
    r.ok = q.UmrissErmitteln(pts, 3) && pts.GetSize() >= 2;
    if (r.ok) {
        r.yz.reserve(static_cast<std::size_t>(pts.GetSize()));
        for (int i = 0; i < pts.GetSize(); ++i)
            r.yz.emplace_back(pts.GetAt(i).y, pts.GetAt(i).z);
    }
    // Must come before the emplace below, which moves the points out of r.
    const bool ok = place(r);
    if (ordbar) {
        std::lock_guard<std::mutex> lock(sperre);
        // A full cache is emptied completely instead of tracking which box is oldest; the boxes
        // still in use are simply traced again.
        if (cache.size() >= kMaxBoxen)
            cache.clear();
        cache.emplace(key, std::move(r));
    }
    return ok;
}

void DrawChain(const Outline& o, const std::vector<CVektor>& p)
{
    // n points give n - 1 lines, and none or one give no line. Writing i + 1 < size() avoids
    // size() - 1, which would wrap round for an empty vector. No closing line is added.
    for (size_t i = 0; i + 1 < p.size(); ++i)
        o.Line(p[i], p[i + 1]);
}

}  // namespace

// Turns the three parameters from index k on into a position in the section plane. Sides 1 to 4
// use the second and third of them, sides 5 and 6 the first and third. On side 1 with o11 = 600,
// o12 = 19 and the values 50, 100, -5, the result is u = 500, v = 14. On failure u and v are not
// touched.
bool ZeichenPositionErmitteln(const CBasisEintrag& entry, const CGraphikElement& element, double& u, double& v, int k)
{
    const CParameterArray& p = element.m_Parameter;
    const CParameterArray& t7 = entry.m_T[7];
    // Index 12 of T[7] is read below, hence at least 13 values, even for a side that uses neither
    // offset.
    if (k < 0 || static_cast<int>(p.size()) < k + 3 || t7.size() < 13)
        return false;
    const double a = p[k].m_dWert, b = p[k + 1].m_dWert, c = p[k + 2].m_dWert;
    const double o11 = t7[11].m_dWert, o12 = t7[12].m_dWert;
    switch (entry.GetBearbeitungsseite()) {
    case 1:
        u = o11 - b;
        v = c + o12;
        return true;
    case 2:
        u = c + o11;
        v = b;
        return true;
    case 3:
        u = b;
        v = -c;
        return true;
    case 4:
        u = -c;
        v = o12 - b;
        return true;
    case 5:
        u = -c;
        v = a;
        return true;
    case 6:
        u = -c;
        v = o12 - a;
        return true;
    default: return false;
    }
}

// Gives the bounding rectangle of a slot bent around the origin, running from startAngle upwards
// to endAngle. Its ends are square and reach half the width beyond both angles. For radius 10,
// width 4, from 45 to 135 degrees, the corners alone reach y = 7.07, but the slot passes 90
// degrees, so maximum.y becomes 12.
bool BogenUmriss(double radius, double width, double startAngle, double endAngle, CVektor& minimum, CVektor& maximum)
{
    // fmod keeps the sign of its first argument, so a negative rest is lifted by one turn: -90
    // becomes 270, and 360 becomes 0.
    auto norm = [](double w) {
        w = std::fmod(w, 360.0);
        return w < 0.0 ? w + 360.0 : w;
    };
    const double s = norm(startAngle);
    double e = norm(endAngle);
    const double h = width / 2.0;
    // The first two corners belong to the start and lie half a width before it; the last two
    // belong to the end and lie half a width past it.
    CVektor corners[4] = {{radius - h, -h, 0}, {radius + h, -h, 0}, {radius - h, h, 0}, {radius + h, h, 0}};
    corners[0].Drehung_C(s);
    corners[1].Drehung_C(s);
    corners[2].Drehung_C(e);
    corners[3].Drehung_C(e);
    minimum = maximum = corners[0];
    for (const CVektor& p : corners) {
        minimum.x = std::min(minimum.x, p.x);
        minimum.y = std::min(minimum.y, p.y);
        maximum.x = std::max(maximum.x, p.x);
        maximum.y = std::max(maximum.y, p.y);
    }
    // The axis directions that the slot passes from start to end bound it too.
    if (e < s)
        e += 360.0;
    const double outer = radius + h;
    // An end below the start was raised by one turn, so axes up to 630 have to be tried. From 300
    // to 30 the end is 390, and the axis at 360 counts as 0 and widens maximum.x.
    for (double axis = 0.0; axis < 720.0; axis += 90.0) {
        // An axis exactly at the start or end needs no step of its own, because the outer corner
        // turned there already reaches radius + h.
        if (axis <= s || axis >= e)
            continue;
        switch (static_cast<int>(axis) % 360) {
        case 0: maximum.x = std::max(maximum.x, outer); break;
        case 90: maximum.y = std::max(maximum.y, outer); break;
        case 180: minimum.x = std::min(minimum.x, -outer); break;
        default: minimum.y = std::min(minimum.y, -outer); break;
        }
    }
    minimum.z = maximum.z = 0.0;
    return true;
}

bool BearbeitungsUmrissErzeugen(const CBasisEintrag& entry, CDxfLayerElement& layer, std::vector<CVektor>& toolPath,
                                int& pointCount, int& approach, double a, double b, double c,
                                const CGraphikElement& element, const CToolData* tool)
{
    // A refused element adds no line to the layer, since every method that returns false does so
    // before it draws.
    std::vector<UmrissLinie> lines;
    const bool ok = BearbeitungsUmrissErzeugen(entry, lines, toolPath, pointCount, approach, a, b, c, element, tool);
    for (const UmrissLinie& line : lines) {
        CDxfLineElement l;
        l.m_dStartX = line.x1;
        l.m_dStartY = line.y1;
        l.m_dEndX = line.x2;
        l.m_dEndY = line.y2;
        l.m_strLayer = layer.m_strName;
        l.m_nColor = layer.m_nColor;
        l.m_dCode42 = 1.0;
        layer.AppendLine(l);
    }
    return ok;
}

namespace {

// The rectangle of a notch, by its centre (cu, cv) and half extents (eu, ev),
// and the tool centre's two points.
struct SchnittLage {
    // The half extents keep the sign of the element's length and may be negative. The rectangle is
    // the same either way, but the two tool points depend on that sign.
    double cu = 0, eu = 0, cv = 0, ev = 0;
    CVektor q0, q1;
};

// What every graphic type's outline reads (the entry, the element's
// parameters, the tool's measures, the offsets and the machining side) and
// where it writes: the outline's lines, the tool-centre points and the
// approach.
struct UmrissZeichner {
    // Lives for one call only: it holds references to the caller's objects, and its const methods
    // write results through them.
    const CBasisEintrag& entry;
    const CGraphikElement& element;
    const CToolData* tool;
    const CParameterArray& prm;
    double a, b, c;
    // Tool radius and cutting width, both 0 without a tool. Schnitt and Schraege therefore ask for
    // the tool itself before they use them.
    double r, w;
    double o10, o11, o12;
    int side;
    Outline out;
    std::vector<CVektor>& toolPath;
    int& pointCount;
    int& approach;

    // Does not check the index; the count from NeededParameters, tested before this object is
    // built, keeps it in range.
    double p(int i) const { return prm[static_cast<size_t>(i)].m_dWert; }

    bool Rechteck(int type) const;
    bool Kreis() const;
    bool Bogen(int type) const;
    bool Schnitt() const;
    bool SchnittLageErmitteln(SchnittLage& lage) const;
    bool Linie() const;
    bool Schraege() const;
    bool Trennung() const;
};

// Types 1, 3 and 14: the box of the rectangle and the box that the tool
// centre keeps inside it.
bool UmrissZeichner::Rechteck(int type) const
{
    double u = 0.0, v = 0.0;
    if (side == 5 || side == 6 || !ZeichenPositionErmitteln(entry, element, u, v))
        return false;
    // Type 14 has its two lengths and its depth at 9 to 11, where types 1 and 3 have them at 3 to
    // 5.
    const int i = type == 14 ? 9 : 3;
    const double x = std::fabs(p(i)), y = std::fabs(p(i + 1)), d = std::fabs(p(i + 2));
    std::vector<CVektor> pts;
    // Shifting the box by half its depth puts its top at the element's position and the whole
    // depth below it: a depth of 20 runs from 0 to -20.
    if (!BoxPoints(CVektor(x, y, d), CVektor(0, 0, -d / 2.0), a, b, c, u, v, pts))
        return false;
    DrawChain(out, pts);
    std::vector<CVektor> tp;
    // The tool centre stays one radius away from each edge, so a length of 100 with a radius of 10
    // leaves 80. If this inner box has no outline, the rectangle is still drawn and pointCount
    // stays 0.
    if (BoxPoints(CVektor(x - 2 * r, y - 2 * r, d), CVektor(0, 0, -d / 2.0), a, b, c, u, v, tp)) {
        // The last traced point is left out of the path. BoxPoints succeeds only with two points
        // or more, so at least one remains.
        toolPath.assign(tp.begin(), tp.end() - 1);
        pointCount = static_cast<int>(tp.size()) - 1;
    }
    return true;
}

// Type 2: the circle seen from the side, and the tool centre's path in it.
bool UmrissZeichner::Kreis() const
{
    double u = 0.0, v = 0.0;
    if (!ZeichenPositionErmitteln(entry, element, u, v))
        return false;
    // Three vectors describe the side view: dv runs down the depth, rv to the rim and tv to the
    // tool centre at the rim. The last two start along y on sides 1 to 4 and along x on sides 5
    // and 6.
    const double rad = std::fabs(p(3));
    CVektor dv(0, 0, -std::fabs(p(4)));
    CVektor rv = side <= 4 ? CVektor(0, rad, 0) : CVektor(rad, 0, 0);
    CVektor tv = side <= 4 ? CVektor(0, rad - r, 0) : CVektor(rad - r, 0, 0);
    for (CVektor* x : {&dv, &rv, &tv}) {
        x->Drehung_A(a);
        x->Drehung_B(b);
        x->Drehung_C(c);
    }
    // On the sides up to 4, the rim is drawn at right angles to the turned depth within the y-z
    // plane, with the full radius as its length. The cross product with the x axis gives that
    // direction. It is zero when the depth is zero or runs along x; rv then becomes zero too, and
    // nothing is divided by zero.
    if (side <= 4) {
        const double len = rv.Betrag();
        CVektor n = dv;
        n.Kreuzprodukt(CVektor(1, 0, 0));
        const double nl = n.Betrag();
        rv = nl > 0.0 ? n * (len / nl) : n;
    }
    auto plane = [this](const CVektor& x) {
        if (side <= 4)
            return std::pair{x.y, x.z};
        if (side == 5)
            return std::pair{-x.x, x.z};
        return std::pair{x.x, x.z};
    };
    const auto [a1, a2] = plane(rv);
    const auto [t1, t2] = plane(tv);
    const auto [d1, d2] = plane(dv);
    // Draws the opening, the two walls down to the depth, and the bottom.
    out.Line(u - a1, v + a2, u + a1, v - a2);
    out.Line(u + a1, v - a2, u + a1 - d1, v - a2 + d2);
    out.Line(u - a1, v + a2, u - a1 - d1, v + a2 + d2);
    out.Line(u - a1 - d1, v + a2 + d2, u + a1 - d1, v - a2 + d2);
    toolPath.clear();
    // A tool narrower than the circle gets four points, both sides at the top and then both at the
    // depth: radius 35 with a tool radius of 10 puts them 25 from the centre. A tool as large or
    // larger only goes straight down the middle, with two points.
    if (r < rad) {
        toolPath = {
            {u - t1, v + t2, 0}, {u + t1, v - t2, 0}, {u - t1 - d1, v + t2 + d2, 0}, {u + t1 - d1, v - t2 + d2, 0}};
    } else {
        toolPath = {{u, v, 0}, {u - d1, v + d2, 0}};
    }
    pointCount = static_cast<int>(toolPath.size());
    return true;
}

// Types 6 and 8: the box around the arc slot.
bool UmrissZeichner::Bogen(int type) const
{
    double u = 0.0, v = 0.0;
    // The position is taken from the arc's centre, which type 8 has at index 6, after its start
    // and end points, and type 6 at index 0.
    if (side == 5 || side == 6 || !ZeichenPositionErmitteln(entry, element, u, v, type == 8 ? 6 : 0))
        return false;
    double radius = 0.0, width = 0.0, start = 0.0, end = 0.0, depth = 0.0;
    if (type == 6) {
        radius = std::fabs(p(3));
        width = std::fabs(p(4));
        start = p(5);
        end = p(5) + p(6);
        // BogenUmriss runs from start upwards, so a negative sweep is turned round: start 90 with
        // sweep -60 becomes 30 to 90.
        if (p(6) < 0.0)
            std::swap(start, end);
        depth = std::fabs(p(7));
    } else {
        const CVektor m(p(6), p(7), p(8));
        CVektor s = CVektor(p(0), p(1), p(2)) - m;
        CVektor e = CVektor(p(3), p(4), p(5)) - m;
        // Start and end are swapped for p(10) = 1, and for an entry with IstGespiegelt() for p(10)
        // = 0 instead, so that the arc again runs upwards from s to e.
        if ((p(10) == 1.0 && !entry.IstGespiegelt()) || (p(10) == 0.0 && entry.IstGespiegelt()))
            std::swap(s, e);
        // The angle to the x axis alone does not tell which side of it a point lies on, so a
        // negative y selects the other half: (0, -1) gives 270, not 90.
        auto angle = [](const CVektor& d) {
            const double x = d.Winkel(CVektor(1, 0, 0));
            return d.y < 0.0 ? 360.0 - x : x;
        };
        start = angle(s);
        end = angle(e);
        radius = s.Betrag();
        width = std::fabs(p(9));
        depth = std::fabs(p(11));
    }
    CVektor mn, mx;
    BogenUmriss(radius, width, start, end, mn, mx);
    const CVektor size = mx - mn;
    const CVektor centre = mn + size * 0.5;
    std::vector<CVektor> pts;
    // The box takes size and centre from the slot's bounding rectangle. No tool-centre points are
    // set for arc slots, so pointCount stays 0.
    if (!BoxPoints(CVektor(size.x, size.y, depth), CVektor(centre.x, centre.y, -depth / 2.0), a, b, c, u, v, pts))
        return false;
    DrawChain(out, pts);
    return true;
}

// Type 4 on the machining side: the notch's rectangle and the tool centre's
// two points, and the approach; false on the side faces, which no outline
// shows.
bool UmrissZeichner::SchnittLageErmitteln(SchnittLage& lage) const
{
    // q keeps the sign of p(3), and that sign decides below on which side of the cut's ends the
    // tool centre lies.
    const double h = w / 2.0, q = p(3) / 2.0;
    const bool p5zero = p(5) == 0.0;
    double cu = 0, eu = 0, cv = 0, ev = 0, rho = r;
    CVektor q0, q1;
    switch (side) {
    case 1:
    case 3: {
        const bool top = side == 1;
        // On side 1 the notch reaches from o12 + p(2) up by the cutting width: o12 = 19, p(2) = -5
        // and w = 4 give 14 to 18, and edge is 14.
        cv = top ? o12 + p(2) + h : h - p(2);
        ev = h;
        eu = q;
        const double edge = top ? cv - ev : cv + ev;
        if (p5zero) {
            approach = p(3) > 0.0 ? 2 : 3;
            if (p(3) > 0.0)
                rho = -r;
            cu = p(3) > 0.0 ? p(0) + q : p(0) - o10 + q;
            const double sgn = top ? 1.0 : -1.0;
            // Both points move by rho in the same direction. With p(0) = 100, p(3) = 40 and r = 10
            // on side 1, the notch spans 100 to 140 and the points lie at 130 and 90; on side 3
            // they come in the opposite order.
            q0 = CVektor(cu + sgn * eu + rho, edge, 0);
            q1 = CVektor(cu - sgn * eu + rho, edge, 0);
        } else {
            approach = 1;
            if (q > 0.0)
                rho = -r;
            cu = top ? o11 + p(1) + q : p(1) + q;
            const double sgn = top ? -1.0 : 1.0;
            q0 = CVektor(cu + sgn * eu + rho, edge, 0);
            q1 = CVektor(cu - sgn * eu + rho, edge, 0);
        }
        break;
    }
    case 5:
        approach = 2;
        // The depth runs along u here and the length along v. With p(2) = -5 and w = 4 the
        // rectangle spans u from 1 to 5, and both points lie at 5, which is -p(2).
        cu = -h - p(2);
        eu = h;
        cv = p(0) + q;
        ev = q;
        if (p5zero) {
            if (q > 0.0)
                rho = -r;
            q0 = CVektor(cu + eu, cv + ev + rho, 0);
            q1 = CVektor(cu + eu, cv - ev + rho, 0);
        } else {
            q0 = CVektor(cu + eu, cv + ev, 0);
            q1 = CVektor(cu + eu, cv - ev, 0);
        }
        break;
    case 6:
        approach = 3;
        cu = p(2) + h;
        eu = h;
        // v counts down from o12 on this side, so the radius is subtracted for a negative q, the
        // reverse of side 5. With o12 = 500, p(0) = 100, p(3) = 40 and r = 10, the points lie at v
        // = 410 and 370.
        cv = o12 - q - p(0);
        ev = q;
        if (p5zero) {
            if (q < 0.0)
                rho = -r;
            q0 = CVektor(cu - eu, cv + ev + rho, 0);
            q1 = CVektor(cu - eu, cv - ev + rho, 0);
        } else {
            q0 = CVektor(cu - eu, cv + ev, 0);
            q1 = CVektor(cu - eu, cv - ev, 0);
        }
        break;
    case 2:
    case 4:
        // Cut from the side faces: no tool-centre point and no outline.
        approach = 1;
        return false;
    default: return false;
    }
    lage = SchnittLage{cu, eu, cv, ev, q0, q1};
    return true;
}

// Type 4: the rectangle of the notch and the tool centre's two points.
bool UmrissZeichner::Schnitt() const
{
    // Width and radius come from the tool, so there is no notch to draw without one.
    if (tool == nullptr)
        return false;
    SchnittLage l;
    if (!SchnittLageErmitteln(l))
        return false;
    out.Line(l.cu + l.eu, l.cv + l.ev, l.cu + l.eu, l.cv - l.ev);
    out.Line(l.cu - l.eu, l.cv + l.ev, l.cu - l.eu, l.cv - l.ev);
    out.Line(l.cu + l.eu, l.cv + l.ev, l.cu - l.eu, l.cv + l.ev);
    out.Line(l.cu + l.eu, l.cv - l.ev, l.cu - l.eu, l.cv - l.ev);
    toolPath = {l.q0, l.q1};
    pointCount = 2;
    return true;
}

// Type 5: the line from its start to its end, widened by the tool.
bool UmrissZeichner::Linie() const
{
    // Without a tool, p(6) stands in for the radius as the amount by which the line is widened.
    const double d = tool != nullptr ? r : p(6);
    // The sign follows the direction from start to end, so that the ends are moved apart whichever
    // way the line runs. Equal coordinates count as running upwards.
    const double sx = p(3) - p(0) >= 0.0 ? d : -d;
    const double sy = p(4) - p(1) >= 0.0 ? d : -d;
    CVektor f, g, s;
    bool moveV = true;
    double depth = p(7);
    switch (side) {
    // Each side sets the start f, the end g, the signed depth, the end extension s and the
    // approach. moveV tells whether the depth runs along v, as on sides 1 and 3, or along u.
    case 1:
        f = {o11 - p(1), o12 + p(2), 0};
        g = {o11 - p(4), o12 + p(5), 0};
        depth = -p(7);
        s = {-sy, 0, 0};
        approach = 1;
        break;
    case 2:
        f = {o11 + p(2), p(1), 0};
        g = {o11 + p(5), p(4), 0};
        moveV = false;
        depth = -p(7);
        s = {0, sy, 0};
        approach = 1;
        break;
    case 3:
        f = {p(1), -p(2), 0};
        g = {p(4), -p(5), 0};
        depth = p(7);
        s = {sy, 0, 0};
        approach = 1;
        break;
    case 4:
        f = {-p(2), o12 - p(1), 0};
        g = {-p(5), o12 - p(4), 0};
        moveV = false;
        depth = p(7);
        s = {0, -sy, 0};
        approach = 1;
        break;
    case 5:
        f = {-p(2), p(0), 0};
        g = {-p(5), p(3), 0};
        moveV = false;
        depth = p(7);
        s = {0, sx, 0};
        approach = 2;
        break;
    case 6:
        f = {p(2), o12 - p(0), 0};
        g = {p(5), o12 - p(3), 0};
        moveV = false;
        depth = -p(7);
        s = {0, -sx, 0};
        approach = 3;
        break;
    default: return false;
    }
    const CVektor shift = moveV ? CVektor(0, depth, 0) : CVektor(depth, 0, 0);
    const CVektor fm = f + shift, gm = g + shift;
    // On side 3 the two points shifted by the depth come first; on the other sides the unshifted
    // pair does.
    if (side == 3)
        toolPath = {fm, gm, f, g};
    else
        toolPath = {f, g, fm, gm};
    pointCount = 4;
    const CVektor& a0 = toolPath[0];
    const CVektor& a1 = toolPath[1];
    const CVektor& a2 = toolPath[2];
    const CVektor& a3 = toolPath[3];
    // Subtracting s at the start and adding it at the end lengthens the line both ways. On side 3
    // a line from 100 to 300 with radius 10 is drawn from 90 to 310, and so is one from 300 to
    // 100, as s is then negative.
    out.Line(a0 - s, a1 + s);
    out.Line(a2 - s, a3 + s);
    out.Line(a0 - s, a2 - s);
    out.Line(a1 + s, a3 + s);
    return true;
}

// Types 9 and 10: the face spanned by two edges from a base point.
bool UmrissZeichner::Schraege() const
{
    if (tool == nullptr)
        return false;
    const CVektor base(p(0), p(1), p(2)), e1(p(3), p(4), p(5)), e2(p(6), p(7), p(8));
    const double l1 = e1.Betrag(), l2 = e2.Betrag();
    // Both lengths are divisors below, but l2 only when p(10) is 0, so a zero second edge is
    // accepted otherwise.
    if (l1 <= 0.0 || (p(10) == 0.0 && l2 <= 0.0))
        return false;
    // e moves the tool centre back against the first edge by one radius: an edge of (0, 100, 0)
    // with r = 10 gives (0, -10, 0). With p(10) = 0 it also moves back along the second edge.
    CVektor e = e1 * (-r / l1);
    if (p(10) == 0.0)
        e -= e2 * (r / l2);
    if (entry.GetSystemparameter().size() > 19 && entry.GetSystemparameter()[19].m_dWert != 0.0)
        e += entry.m_Richtung * -w;
    // pi places a point in the section plane, offsets included, while la does the same for a
    // direction and leaves the offsets out. The signs of both must match side by side, so that
    // adding la of an edge to a placed corner gives the next corner.
    auto pi = [&](const CVektor& x) -> CVektor {
        switch (side) {
        case 1: return {o11 - x.y, o12 + x.z, 0};
        case 2: return {o11 + x.z, x.y, 0};
        case 3: return {x.y, -x.z, 0};
        case 4: return {-x.z, o12 - x.y, 0};
        case 5: return {-x.z, x.x, 0};
        default: return {x.z, o12 - x.x, 0};
        }
    };
    auto la = [&](const CVektor& x) -> CVektor {
        switch (side) {
        case 1: return {-x.y, x.z, 0};
        case 2: return {x.z, x.y, 0};
        case 3: return {x.y, -x.z, 0};
        case 4: return {-x.z, -x.y, 0};
        case 5: return {-x.z, x.x, 0};
        default: return {x.z, -x.x, 0};
        }
    };
    // Both lambdas treat every other value as side 6, so an unknown side has to be turned away
    // before they are called.
    if (side < 1 || side > 6)
        return false;
    approach = side == 5 ? 2 : side == 6 ? 3 : 1;
    const CVektor a0 = pi(base + e), a1 = a0 + la(e1), a2 = a0 + la(e1) + la(e2), a3 = a0 + la(e2);
    // The corners a0 to a3 already contain the tool offset e. Adding back cancels it, so the
    // outline shows the face itself and not the path of the tool.
    const CVektor back = la(e) * -1.0;
    out.Line(a0 + back, a1 + back);
    out.Line(a1 + back, a2 + back);
    out.Line(a2 + back, a3 + back);
    out.Line(a3 + back, a0 + back);
    if (p(10) == 0.0) {
        // The first point keeps the offset e and the second takes its opposite: a2 already
        // contains e once, so it is subtracted twice.
        toolPath = {a1, a2 - la(e) * 2.0};
        pointCount = 2;
    } else {
        toolPath = {a0, a1, a2, a3};
        pointCount = 4;
    }
    return true;
}

// Types 11 and 12: the band across the face between two depths.
bool UmrissZeichner::Trennung() const
{
    // The band lies between the depths lo and hi. On side 1 it spans the whole width from 0 to
    // o11; on sides 2 and 4 it spans v from 0 to o12. With o12 = 19, p(2) = -5 and p(7) = 5, side
    // 1 gets v from 14 to 19.
    const double lo = p(2), hi = p(2) + p(7);
    switch (side) {
    case 1: toolPath = {{0, o12 + hi, 0}, {0, o12 + lo, 0}, {o11, o12 + lo, 0}, {o11, o12 + hi, 0}}; break;
    case 2: toolPath = {{o11 + hi, o12, 0}, {o11 + lo, o12, 0}, {o11 + lo, 0, 0}, {o11 + hi, 0, 0}}; break;
    case 4: toolPath = {{-hi, o12, 0}, {-lo, o12, 0}, {-lo, 0, 0}, {-hi, 0, 0}}; break;
    default: return false;  // no points on sides 3, 5 and 6
    }
    approach = 1;
    pointCount = 4;
    // The four points serve as both tool path and outline; the index modulo 4 joins the last
    // corner to the first.
    for (size_t i = 0; i < 4; ++i)
        out.Line(toolPath[i], toolPath[(i + 1) % 4]);
    return true;
}

}  // namespace

bool BearbeitungsUmrissErzeugen(const CBasisEintrag& entry, std::vector<UmrissLinie>& lines,
                                std::vector<CVektor>& toolPath, int& pointCount, int& approach, double a, double b,
                                double c, const CGraphikElement& element, const CToolData* tool)
{
    // Set first, so that every refusal leaves it at 0. A refusal, like an arc slot, does not touch
    // toolPath, so callers must go by pointCount and not by the vector's size. The approach is not
    // preset: rectangles, circles and arc slots leave the caller's value as it is.
    pointCount = 0;
    const int type = element.m_nTyp;
    const CParameterArray& prm = element.m_Parameter;
    if (static_cast<int>(prm.size()) < NeededParameters(type) || entry.m_T[7].size() < 13)
        return false;
    const CParameterArray& t7 = entry.m_T[7];
    // The values are assigned by position, so their order must match the fields of UmrissZeichner;
    // several neighbours are plain doubles, and swapping them would still compile.
    const UmrissZeichner z{entry,
                           element,
                           tool,
                           prm,
                           a,
                           b,
                           c,
                           tool != nullptr ? tool->m_dRadius1 : 0.0,
                           tool != nullptr ? tool->m_dSchneidenbreite : 0.0,
                           t7[10].m_dWert,
                           t7[11].m_dWert,
                           t7[12].m_dWert,
                           entry.GetBearbeitungsseite(),
                           Outline{lines},
                           toolPath,
                           pointCount,
                           approach};
    switch (type) {
    case 1:
    case 3:
    case 14: return z.Rechteck(type);
    case 2: return z.Kreis();
    case 6:
    case 8: return z.Bogen(type);
    case 4: return z.Schnitt();
    case 5: return z.Linie();
    case 9:
    case 10: return z.Schraege();
    case 11:
    case 12: return z.Trennung();
    default: return false;
    }
}
