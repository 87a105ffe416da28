/*
 * Builds discs, revolved bands, cylinders, cones, arc slots and rounded boxes as polygons and quad
 * strips around the view's Y axis. A permitted chord height is turned into a segment count, and
 * caps and walls of a body then use the same count so that their edges meet. Circles start at -X,
 * and upward caps run through +Z while downward ones run the opposite way to face down. The
 * revolved functions take their segment count from the caller instead. Radii, counts or chord
 * heights that cannot be used make a function return before it begins a primitive.
 */
#include "ui/GlRoundBodies.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/Vektor.h"
#include "foundation/VektorArray.h"
#include "ui/GlSink.h"

using namespace krv::gl;

namespace krv::gl {

std::optional<int> SegmentsForChordHeight(double r, double t, double angle)
{
    // The negated comparisons also refuse NaN, which would pass a plain t <= 0 test.
    if (!(t > 0.0) || !(r > 0.0) || !std::isfinite(angle) || angle <= 0.0)
        return std::nullopt;
    // Square of half the chord whose arc rises t above it. For r = 10 and t = 0.1 it is 1.99, so q
    // is 0.141, one chord spans 0.283 rad and a full turn needs ceil(22.2) = 23 segments. From t =
    // 2r on there is no such chord.
    const double s = 2.0 * t * r - t * t;
    if (!(s > 0.0))
        return std::nullopt;
    const double q = std::sqrt(s) / r;
    // The small tolerance admits a quotient that rounding lifted above 1; the min below then keeps
    // asin in its domain.
    if (!(q <= 1.0 + 1e-12))
        return std::nullopt;
    const double chord = 2.0 * std::asin(std::min(q, 1.0));
    const double n = std::ceil(angle / chord);
    // Tested while still a double, since converting a value beyond the int range would be
    // undefined.
    if (!(n >= 1.0) || n > kMaxSegments)
        return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace krv::gl

namespace {

constexpr double kPi = std::numbers::pi;

bool UsableRadius(double r)
{
    return r >= kMinRadius && r <= kMaxRadius;
}

// Point k of n of the forward (+z) or backward (-z) circle about (cx, cz).
void CirclePoint(double cx, double cz, double r, int k, int n, bool forward, double& px, double& pz)
{
    const double a = k * 2.0 * kPi / n;
    px = cx - r * std::cos(a);
    pz = forward ? cz + r * std::sin(a) : cz - r * std::sin(a);
}

// Disc or cap: the start point, then the circle's points up to the start again.
void Cap(double cx, double y, double cz, double r, int n, bool up)
{
    Begin(kPolygon);
    Normal(0.0, up ? 1.0 : -1.0, 0.0);
    Vertexf(cx - r, y, cz);
    // Point n falls on the start point again and closes the ring. For an upward cap the circle
    // runs counter-clockwise seen from above, for a downward one clockwise.
    for (int k = 1; k <= n; ++k) {
        double px, pz;
        CirclePoint(cx, cz, r, k, n, up, px, pz);
        Vertexf(px, y, pz);
    }
    End();
}

// Side strip between a bottom ring (r1 at y0) and a top ring (r2 at y1) with
// horizontal normals: the start pair, one pair per chord, the start pair again.
void Side(double cx, double y0, double y1, double cz, double r1, double r2, int n)
{
    const double g = 2.0 * kPi / n;
    Begin(kQuadStrip);
    Normal(-1.0, 0.0, 0.0);
    Vertexf(cx - r2, y1, cz);
    Vertexf(cx - r1, y0, cz);
    for (int k = 0; k <= n; ++k) {
        // The angle of the middle of chord k. That normal is set before the pair of points ending
        // the chord, so it is the normal of the face just being completed.
        const double theta = k * g + g / 2.0;
        Normal(-std::cos(theta), 0.0, std::sin(theta));
        const int i = k < n ? k + 1 : n;
        double tx, tz, bx, bz;
        CirclePoint(cx, cz, r2, i, n, true, tx, tz);
        CirclePoint(cx, cz, r1, i, n, true, bx, bz);
        Vertexf(tx, y1, tz);
        Vertexf(bx, y0, bz);
    }
    End();
}

CVektor Normalised(CVektor v)
{
    v.Normalize();
    return v;
}

CVektor Cross(CVektor a, const CVektor& b)
{
    a.Kreuzprodukt(b);
    return a;
}

// The chord step k of a forward circle of radius r (n segments).
CVektor ChordStep(double r, int k, int n)
{
    const double g = 2.0 * kPi / n;
    const double theta = k * g + g / 2.0;
    // The straight distance between neighbouring circle points, along the tangent at the chord's
    // middle. For r = 1 and n = 4, step 0 is (1, 0, 1), leading from (-1, 0) to (0, 1) in x and z.
    const double len = 2.0 * r * std::sin(g / 2.0);
    return CVektor(std::sin(theta) * len, 0.0, std::cos(theta) * len);
}

}  // namespace

void SetMaterialColor(float red, float green, float blue, float alpha)
{
    // Ambient and specular follow the colour at fixed shares: a red of 1 gives 0.4 and 0.6. All
    // three carry the same alpha, so blending treats them alike.
    const float ambient[4] = {0.4f * red, 0.4f * green, 0.4f * blue, alpha};
    const float diffuse[4] = {red, green, blue, alpha};
    const float specular[4] = {0.6f * red, 0.6f * green, 0.6f * blue, alpha};
    Sink().Material(ambient, diffuse, specular);
}

void DrawRevolvedDisc(const CVektor& p, bool facingUp, int segments)
{
    // The profile point's x serves as the radius, so its sign does not matter; a point on the axis
    // yields no disc.
    const double r = std::fabs(p.x);
    if (!UsableRadius(r) || segments < 1)
        return;
    Cap(0.0, p.y, 0.0, r, segments, facingUp);
}

void DrawRevolvedBand(const CVektor& a, const CVektor& b, int segments)
{
    // Coincident points span no surface and would leave the normal undefined.
    if ((a - b).Betrag() < kMinRadius || segments < 1)
        return;
    const double ra = std::fabs(a.x);
    const double rb = std::fabs(b.x);
    if ((ra < kMinRadius && rb < kMinRadius) || ra > kMaxRadius || rb > kMaxRadius)
        return;
    // Both rings start at -X and advance by adding chord steps. The order of a and b decides the
    // facing: swapping them turns both the winding and the normals over.
    CVektor pa(-ra, a.y, 0.0);
    CVektor pb(-rb, b.y, 0.0);
    Begin(kQuadStrip);
    const CVektor n0 = Normalised(Cross(CVektor(0.0, 0.0, 1.0), pa - pb));
    Normal(n0.x, n0.y, n0.z);
    Vertexf(pa.x, pa.y, pa.z);
    Vertexf(pb.x, pb.y, pb.z);
    for (int k = 0; k < segments; ++k) {
        const CVektor sa = ChordStep(ra, k, segments);
        const CVektor sb = ChordStep(rb, k, segments);
        pa += sa;
        pb += sb;
        // A ring on the axis has no step of its own: the other ring's step gives
        // the same direction, so the band keeps a usable normal.
        const CVektor& step = ra >= kMinRadius ? sa : sb;
        const CVektor n = Normalised(Cross(step, pa - pb));
        Normal(n.x, n.y, n.z);
        Vertexf(pa.x, pa.y, pa.z);
        Vertexf(pb.x, pb.y, pb.z);
    }
    End();
}

void DrawRevolvedProfile(const CVektorArray& points, int segments, double offset)
{
    const int n = points.GetSize();
    if (n < 2)
        return;
    const CVektor first = points[0];
    // The discs close the two ends of the profile. Where an end lies on the axis its disc is
    // dropped, and the neighbouring band already runs to a point there.
    DrawRevolvedDisc(CVektor(first.x, first.y + offset, first.z), false, segments);
    for (int i = 0; i + 1 < n; ++i) {
        const CVektor& a = points[i];
        const CVektor& b = points[i + 1];
        DrawRevolvedBand(CVektor(a.x, a.y + offset, a.z), CVektor(b.x, b.y + offset, b.z), segments);
    }
    const CVektor last = points[n - 1];
    DrawRevolvedDisc(CVektor(last.x, last.y + offset, last.z), true, segments);
}

void DrawCylinder(double x, double y, double z, double radius, double height, double chordHeight)
{
    if (!UsableRadius(radius))
        return;
    const std::optional<int> n = SegmentsForChordHeight(radius, chordHeight, 2.0 * kPi);
    if (!n)
        return;
    Cap(x, y + height, z, radius, *n, true);
    Cap(x, y, z, radius, *n, false);
    Side(x, y, y + height, z, radius, radius, *n);
}

void DrawTruncatedCone(double x, double y, double z, double bottomRadius, double topRadius, double height,
                       double chordHeight)
{
    // The larger radius sets the count for both rings, which keeps the chord error within the
    // limit on the wider end and lets the side strip pair the rings point by point.
    const std::optional<int> n = SegmentsForChordHeight(std::max(bottomRadius, topRadius), chordHeight, 2.0 * kPi);
    if (!n || bottomRadius < 0.0 || topRadius < 0.0 || std::max(bottomRadius, topRadius) > kMaxRadius)
        return;
    Side(x, y, y + height, z, bottomRadius, topRadius, *n);
    Cap(x, y + height, z, topRadius, *n, true);
    Cap(x, y, z, bottomRadius, *n, false);
}

void DrawArcSlot(double x, double y, double z, double width, double height, double radius, double startAngle,
                 double endAngle, double chordHeight)
{
    double a1 = std::fmod(startAngle, 360.0) * kPi / 180.0;
    double a2 = std::fmod(endAngle, 360.0) * kPi / 180.0;
    // Carries a slot across the zero direction: 350 to 10 degrees becomes 350 to 370, a sweep of
    // 20.
    if (a1 > a2)
        a2 += 2.0 * kPi;
    const double hw = width / 2.0;
    const double ro = radius + hw;
    const double ri = radius - hw;
    if (ro < kMinRadius || !(radius > 0.0))
        return;
    // The chord angle of the outer wall, taken over the centre line's diameter.
    const double s = 2.0 * chordHeight * ro - chordHeight * chordHeight;
    if (!(s > 0.0))
        return;
    const double q = std::sqrt(s) / (2.0 * radius);
    if (!(q <= 1.0))
        return;
    const double full = std::ceil(2.0 * kPi / (2.0 * std::asin(q)));
    if (!(full >= 1.0) || full > kMaxSegments)
        return;
    // At least one step, so that a short slot still has its walls.
    const int n = std::max(1, static_cast<int>((a2 - a1) / (2.0 * kPi) * full));
    const double d = (a2 - a1) / n;
    // Angles count from +Z towards +X, unlike the circles above, which start at -X.
    auto px = [&](double rho, double th) { return x + rho * std::sin(th); };
    auto pz = [&](double rho, double th) { return z + rho * std::cos(th); };

    // Full cylinders at both ends of the centre line form the slot's round ends; the inner half of
    // each is hidden inside the slot.
    DrawCylinder(px(radius, a1), y, pz(radius, a1), hw, height, chordHeight);
    DrawCylinder(px(radius, a2), y, pz(radius, a2), hw, height, chordHeight);

    Begin(kQuadStrip);
    for (int k = 0; k <= n; ++k) {
        const double th = a1 + k * d;
        Normal(std::sin(th), 0.0, std::cos(th));
        Vertexf(px(ro, th), y + height, pz(ro, th));
        Vertexf(px(ro, th), y, pz(ro, th));
    }
    End();
    // A slot whose half width reaches the centre radius has no inner wall. Its vertex pairs run
    // bottom first, opposite to the outer wall, so that it faces the axis.
    if (ri > kMinRadius) {
        Begin(kQuadStrip);
        for (int k = 0; k <= n; ++k) {
            const double th = a1 + k * d;
            Normal(-std::sin(th), 0.0, -std::cos(th));
            Vertexf(px(ri, th), y, pz(ri, th));
            Vertexf(px(ri, th), y + height, pz(ri, th));
        }
        End();
    }
    Begin(kQuadStrip);
    Normal(0.0, 1.0, 0.0);
    for (int k = 0; k <= n; ++k) {
        const double th = a1 + k * d;
        Vertexf(px(ri, th), y + height, pz(ri, th));
        Vertexf(px(ro, th), y + height, pz(ro, th));
    }
    End();
    Begin(kQuadStrip);
    Normal(0.0, -1.0, 0.0);
    for (int k = 0; k <= n; ++k) {
        const double th = a1 + k * d;
        Vertexf(px(ro, th), y, pz(ro, th));
        Vertexf(px(ri, th), y, pz(ri, th));
    }
    End();
}

void DrawRoundedBox(double x, double y, double z, double cornerRadius, double width, double depth, double height,
                    double chordHeight)
{
    const double hw = width / 2.0;
    const double hd = depth / 2.0;
    // Limits the radius so that neighbouring arcs cannot overlap: width 10, depth 6 and radius 5
    // give r = 3. As min returns one of its inputs unchanged, the later tests hw > r and hd > r
    // are exact.
    const double r = std::min({cornerRadius, hw, hd});
    if (r < kMinRadius)
        return;
    const double s = 2.0 * chordHeight * r - chordHeight * chordHeight;
    if (!(s > 0.0) || 2.0 * std::sqrt(s) < kMinRadius)
        return;
    // Counts the chords of a quarter turn, because each corner contributes one quarter.
    const std::optional<int> segments = SegmentsForChordHeight(r, chordHeight, kPi / 2.0);
    if (!segments)
        return;
    const int m = *segments;
    const double lambda = (kPi / 2.0) / m;

    // The outline counter-clockwise seen from +Y, with the vertex normal of each
    // point: corner q's arc runs over the outline indices q m .. (q + 1) m, and
    // an arc's first point is a new point only where a straight edge leads to it.
    struct OutlinePoint {
        double px, pz, nx, nz;
    };
    const double cxs[4] = {x - hw + r, x + hw - r, x + hw - r, x - hw + r};
    const double czs[4] = {z + hd - r, z + hd - r, z - hd + r, z - hd + r};
    // Whether a straight edge leads into each corner. Without one, the previous arc already ended
    // on this arc's first point, and adding it again would give a face of zero width.
    const bool edgeBefore[4] = {true, hw > r, hd > r, hw > r};
    std::vector<OutlinePoint> outline;
    outline.reserve(static_cast<std::size_t>(4 * m + 2));
    for (int q = 0; q < 4; ++q) {
        for (int k = q * m + (edgeBefore[q] ? 0 : 1); k <= (q + 1) * m; ++k) {
            const double c = std::cos(k * lambda);
            const double sn = std::sin(k * lambda);
            outline.push_back({cxs[q] - r * c, czs[q] + r * sn, -c, sn});
        }
    }
    // The edge from corner 3 back to corner 0 runs along the depth, so it exists under the same
    // condition as the one between corners 1 and 2.
    const bool closingEdge = hd > r;
    if (!closingEdge)
        outline.pop_back();  // the last arc ends on the start point

    Begin(kPolygon);
    Normal(0.0, 1.0, 0.0);
    for (const OutlinePoint& p : outline)
        Vertexf(p.px, y + height, p.pz);
    End();
    Begin(kPolygon);
    Normal(0.0, -1.0, 0.0);
    for (auto it = outline.rbegin(); it != outline.rend(); ++it)
        Vertexf(it->px, y, it->pz);
    End();
    Begin(kQuadStrip);
    // Both ends of a straight edge carry the same normal, so the edge shades flat while the arcs
    // shade round.
    for (const OutlinePoint& p : outline) {
        Normal(p.nx, 0.0, p.nz);
        Vertexf(p.px, y + height, p.pz);
        Vertexf(p.px, y, p.pz);
    }
    // The outline does not repeat its first point, so the strip needs this pair to close.
    Normal(-1.0, 0.0, 0.0);
    Vertexf(outline.front().px, y + height, outline.front().pz);
    Vertexf(outline.front().px, y, outline.front().pz);
    End();
}
