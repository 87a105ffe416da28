/*
 * Turns bars, polygons, prisms, tooth rings, profiles, slots and fluted tool bodies into runs of
 * Begin, Normal, vertices and End. The functions first derive a cross-section or corner set, then
 * emit side faces and caps. The two bars share one strip-and-caps helper; the extruded polygon and
 * profile get cap triangles from CTesselation, while the chamfered prism drives a GLU tessellator
 * whose callbacks emit the vertices themselves. The twisted body takes ready cap triangles from
 * its caller and borrows its shank band from GlRoundBodies. Early returns come before the first
 * Begin or after an End, so no primitive stays open.
 */
#include "ui/GlPrisms.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "foundation/Tesselation.h"
#include "ui/GlRoundBodies.h"
#include "ui/GlSink.h"

using namespace krv::gl;

namespace {

constexpr double kPi = std::numbers::pi;
// Degrees per radian: dividing by it feeds std::sin and std::tan, multiplying by it feeds the
// Drehung calls, which take degrees. 45 / kDeg is about 0.785.
constexpr double kDeg = 180.0 / kPi;

// Works on a by-value copy, because Kreuzprodukt overwrites the vector it is called on; the
// caller's operands stay as they were.
CVektor Cross(CVektor a, const CVektor& b)
{
    a.Kreuzprodukt(b);
    return a;
}

CVektor Normalised(CVektor v)
{
    v.Normalize();
    return v;
}

void EmitNormal(const CVektor& n)
{
    Normal(n.x, n.y, n.z);
}
void EmitVertex(const CVektor& p)
{
    Vertexf(p.x, p.y, p.z);
}

// The triangles of one closed contour of the XY plane, as the caps of the
// primitives tessellate it (positive winding, tolerance 0.05).
CTriangleArray CapTriangles(const CVektorArray& contour)
{
    CTesselation tess;
    // Taken before the contour is set and held until the function returns. The returned list is
    // built before the locals are destroyed, so it is still read under the lock.
    auto lock = CTesselation::ErgebnisSperren();
    tess.KonturenLoeschen();
    tess.SetKontur(0, contour);
    // A failed tessellation gives an empty list: callers then draw their side faces without caps.
    if (!tess.Tesselieren(false, CTesselation::kWindingPositive, 0.05))
        return {};
    return tess.GetDreieckListe();
}

// Bar with a cross-section (y, z corners) at x = front and x = back: the
// side strip with one normal before each corner, then both caps.
void Bar(double front, double back, const std::vector<CVektor>& corners, const std::vector<CVektor>& normals)
{
    Begin(kQuadStrip);
    const std::size_t n = corners.size();
    // Runs one step past the last corner, so that the strip comes back to corner 0 and closes.
    for (std::size_t i = 0; i <= n; ++i) {
        const CVektor& c = corners[i % n];
        // Normal i belongs to the face that ends at corner i. A closed bar of n corners therefore
        // needs n + 1 normals, the last one for the face from corner n - 1 back to corner 0.
        if (i < normals.size())
            EmitNormal(normals[i]);
        Vertexf(front, c.y, c.z);
        Vertexf(back, c.y, c.z);
    }
    End();
    Begin(kPolygon);
    Normal(1.0, 0.0, 0.0);
    for (const CVektor& c : corners)
        Vertexf(front, c.y, c.z);
    End();
    Begin(kPolygon);
    Normal(-1.0, 0.0, 0.0);
    // The back cap lists the corners in reverse so that it faces -X. Corners must run
    // counter-clockwise seen from +X, as both bars supply them, and form a convex outline, since
    // each cap is one polygon.
    for (auto it = corners.rbegin(); it != corners.rend(); ++it)
        Vertexf(back, it->y, it->z);
    End();
}

// GLU tessellator callbacks of the prism caps.
void GLAPIENTRY CapVertex(void* data)
{
    // The pointer is the one handed to gluTessVertex: three doubles in the buffer that PrismCap
    // keeps alive.
    const double* v = static_cast<const double*>(data);
    Vertexd(v[0], v[1], v[2]);
}
void GLAPIENTRY CapEnd()
{
    End();
}
void GLAPIENTRY CapError(GLenum) {}
void GLAPIENTRY CapBeginDown(GLenum type)
{
    TessBeginFacingDown(type);
}
void GLAPIENTRY CapBeginUp(GLenum type)
{
    TessBeginFacingUp(type);
}

// Lets a unique_ptr release the tessellator through GLU, whichever way the owning function is
// left.
struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

// One cap of the prism: the points (x, y in the view plane) at height z.
void PrismCap(GLUtesselator* tess, const std::vector<CVektor>& outline, double z, bool up, bool reverse)
{
    // GLU keeps pointers to these coordinates until gluTessEndPolygon, so the buffer is filled
    // completely before the first pointer is taken and must not grow or die before that call.
    std::vector<std::array<double, 3>> buffer;
    buffer.reserve(outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const CVektor& p = reverse ? outline[outline.size() - 1 - i] : outline[i];
        buffer.push_back({p.x, p.y, z});
    }
    // The begin callback is set anew for each cap because one tessellator serves both ends and the
    // callback carries the cap's normal.
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(up ? &CapBeginUp : &CapBeginDown));
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    for (auto& v : buffer)
        gluTessVertex(tess, v.data(), v.data());
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
}

}  // namespace

void DrawRectangularBar(double x, double y, double z, double length, double depth, double width)
{
    const double f = x + length / 2.0 + 0.1;
    const double b = x - length / 2.0 - 0.1;
    const std::vector<CVektor> corners = {
        CVektor(0.0, y + width / 2.0 + 0.1, z - depth - 0.1), CVektor(0.0, y + width / 2.0 + 0.1, z + 0.1),
        CVektor(0.0, y - width / 2.0 - 0.1, z + 0.1), CVektor(0.0, y - width / 2.0 - 0.1, z - depth - 0.1)};
    // Entry 0 goes with the starting corner; entries 1 to 4 are the +Y, top, -Y and bottom faces
    // in strip order.
    const std::vector<CVektor> normals = {CVektor(0, 1, 0), CVektor(0, 1, 0), CVektor(0, 0, 1), CVektor(0, -1, 0),
                                          CVektor(0, 0, -1)};
    Bar(f, b, corners, normals);
}

void DrawChamferedBar(double x, double y, double z, double length, double depth, double width, double cutWidth,
                      double cutAngle)
{
    const double f = x + length / 2.0 + 0.1;
    const double b = x - length / 2.0 - 0.1;
    // For width 10, cutWidth 6, angle 45 and depth 20, the cut spans 4 in Y and rises 1 * 4, so
    // the +Y side is h = 16 deep while the -Y side keeps the full 20.
    const double k = std::tan(cutAngle / kDeg);
    const double cut = std::fabs(width - cutWidth);
    const double h = depth - k * cut;
    const std::vector<CVektor> corners = {
        CVektor(0.0, y + width / 2.0 + 0.1, z - h - 0.1), CVektor(0.0, y + width / 2.0 + 0.1, z + 0.1),
        CVektor(0.0, y - width / 2.0 - 0.1, z + 0.1), CVektor(0.0, y - width / 2.0 - 0.1, z - depth - 0.1),
        CVektor(0.0, y - width / 2.0 + cutWidth + 0.1, z - depth - 0.1)};
    // The cut face's normal: perpendicular to the cut in the YZ plane, y >= 0.
    CVektor cutNormal = Normalised(Cross(CVektor(0.0, width - cutWidth, k * cut), CVektor(-length, 0.0, 0.0)));
    // The sign of the cross product depends on its operands, so the normal is turned to the +Y
    // side, where the cut lies. In the example above it becomes (0, 0.71, -0.71).
    if (cutNormal.y < 0.0)
        cutNormal = cutNormal * -1.0;
    const std::vector<CVektor> normals = {CVektor(0, 1, 0),  CVektor(0, 1, 0),  CVektor(0, 0, 1),
                                          CVektor(0, -1, 0), CVektor(0, 0, -1), cutNormal};
    Bar(f, b, corners, normals);
}

int DrawExtrudedPolygon(CVektorArray& points, double thickness)
{
    const int n = points.GetSize();
    if (n == 0)
        return 0;
    // The wall normals and cap triangles below presume a counter-clockwise list; a clockwise one
    // would turn the walls inside out.
    if (points.GetUmlaufsinn() == 1)
        points.Umkehren();
    const double t = thickness / 2.0;
    Begin(kQuads);
    for (int k = 0; k < n; ++k) {
        const CVektor& p = points[k];
        const CVektor& q = points[(k + 1) % n];
        // The edge crossed with -Z points outward on a counter-clockwise list: from (0,0) to (1,0)
        // it gives (0,-1,0).
        const CVektor nrm = Cross(p - q, CVektor(0.0, 0.0, -1.0));
        // The length of this cross product equals the edge length, so coincident neighbours, such
        // as a closing point that repeats the first, get no wall and no undefined normal.
        if (nrm.Betrag() < 1e-5)
            continue;
        EmitNormal(Normalised(nrm));
        Vertexf(p.x, p.y, t);
        Vertexf(p.x, p.y, -t);
        Vertexf(q.x, q.y, -t);
        Vertexf(q.x, q.y, t);
    }
    End();
    const CTriangleArray triangles = CapTriangles(points);
    Begin(kTriangles);
    for (const CTriangle& tri : triangles) {
        Normal(0.0, 0.0, 1.0);
        for (int i = 0; i < 3; ++i)
            Vertexf(tri.m_Punkte[i].x, tri.m_Punkte[i].y, t);
        Normal(0.0, 0.0, -1.0);
        // The lower cap reuses the same triangles in reverse order, so its winding agrees with the
        // -Z normal.
        for (int i = 2; i >= 0; --i)
            Vertexf(tri.m_Punkte[i].x, tri.m_Punkte[i].y, -t);
    }
    End();
    return n;
}

// Sets the normal once after Begin; it then holds for the vertices the tessellator sends until the
// matching end callback.
void TessBeginFacingDown(unsigned type)
{
    Begin(type);
    Normal(0.0, 0.0, -1.0);
}

void TessBeginFacingUp(unsigned type)
{
    Begin(type);
    Normal(0.0, 0.0, 1.0);
}

void DrawChamferedPrism(const double (*points)[3], int n, double halfLength, bool /*winding*/, double chamferX,
                        double chamferY, double chamferZ, int chamferPosition)
{
    if (!points || n < 3)
        return;
    const double H = halfLength;
    // The inset of the chamfer measured in the cross-section: chamferY 3 and chamferZ 4 give w =
    // 5.
    const double w = std::sqrt(chamferY * chamferY + chamferZ * chamferZ);
    const double cx = chamferX;
    const bool minusEnd = chamferPosition == 2 || chamferPosition == 3;
    const bool plusEnd = chamferPosition == 1 || chamferPosition == 3;
    const bool chamfered = minusEnd || plusEnd;

    // The cross-section as drawn, (-y, z).
    std::vector<CVektor> drawn(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        drawn[j] = CVektor(-points[j][1], points[j][2], 0.0);

    // The chamfer outline: every corner moved along its inner bisector by
    // w / sin(alpha / 2), so that each outline edge runs parallel to its edge at
    // the distance w. A corner without an angle (a spike) stays where it is.
    std::vector<CVektor> outline = drawn;
    if (chamfered) {
        for (int j = 0; j < n; ++j) {
            const double* prev = points[(j + n - 1) % n];
            const double* cur = points[j];
            const double* next = points[(j + 1) % n];
            // Edge vectors from the corner to its two neighbours, still in unmirrored (y, z)
            // coordinates; the mirroring follows when the moved corner is stored.
            const CVektor a(0.0, prev[1] - cur[1], prev[2] - cur[2]);
            const CVektor b(0.0, next[1] - cur[1], next[2] - cur[2]);
            const double la = a.Betrag();
            const double lb = b.Betrag();
            // A neighbour on the same spot gives no direction to measure an angle from, so the
            // corner keeps its drawn position.
            if (la <= 0.0 || lb <= 0.0)
                continue;
            // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
            const double cosAlpha = std::clamp(a.Skalarprodukt(b) / (la * lb), -1.0, 1.0);
            const double alpha = std::acos(cosAlpha) * kDeg;
            const double sinHalf = std::sin(alpha / 2.0 / kDeg);
            if (sinHalf < 1e-9)
                continue;
            // Starts along the next edge with the full shift length. For w = 1 at a right angle
            // that is 1 / sin 45 = 1.414, which ends up 1 away from both edges.
            CVektor d = b * (w / sinHalf / lb);
            const double crossX = Cross(a, b).x;
            // acos yields the angle below 180 even at a reflex corner. With points
            // counter-clockwise in (y, z), a convex corner turns by half the angle (90 gives 45);
            // at a reflex corner the inner bisector lies 180 minus half of it away (90 gives 135).
            d.Drehung_A(crossX <= 0.0 ? alpha / 2.0 : 180.0 - alpha / 2.0);
            outline[j] = CVektor(-(cur[1] + d.y), cur[2] + d.z, 0.0);
        }
    }

    // Chamfer bands.
    if (chamfered) {
        Begin(kQuads);
        for (int j = 0; j < n; ++j) {
            const CVektor& A = drawn[j];
            const CVektor& B = drawn[(j + 1) % n];
            const CVektor& A2 = outline[j];
            const CVektor& B2 = outline[(j + 1) % n];
            const CVektor N = Normalised(Cross(B - A, CVektor(B2.x - B.x, B2.y - B.y, cx)));
            if (minusEnd) {
                EmitNormal(N);
                Vertexf(A.x, A.y, -(H - cx));
                Vertexf(B.x, B.y, -(H - cx));
                Vertexf(B2.x, B2.y, -H);
                Vertexf(A2.x, A2.y, -H);
            }
            if (plusEnd) {
                EmitNormal(N * -1.0);
                Vertexf(A2.x, A2.y, H);
                Vertexf(B2.x, B2.y, H);
                Vertexf(B.x, B.y, H - cx);
                Vertexf(A.x, A.y, H - cx);
            }
        }
        End();
    }

    // Side walls.
    const double z0 = minusEnd ? -(H - cx) : -H;
    const double z1 = plusEnd ? H - cx : H;
    Begin(kQuads);
    for (int j = 0; j < n; ++j) {
        const CVektor& A = drawn[j];
        const CVektor& B = drawn[(j + 1) % n];
        EmitNormal(Normalised(Cross(B - A, CVektor(A.x, A.y, -H))));
        Vertexf(A.x, A.y, z0);
        Vertexf(A.x, A.y, z1);
        Vertexf(B.x, B.y, z1);
        Vertexf(B.x, B.y, z0);
    }
    End();

    // End caps.
    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    // Without a tessellator the prism keeps its walls and bands but goes without end caps.
    if (!tess)
        return;
    gluTessCallback(tess.get(), GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&CapVertex));
    gluTessCallback(tess.get(), GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&CapEnd));
    gluTessCallback(tess.get(), GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(&CapError));
    // No normal is given to GLU, so each cap's triangles follow the winding of its contour.
    // Mirroring to -y turns a counter-clockwise list clockwise, which faces -Z as it stands; the
    // +Z cap must reverse it. A chamfered end is closed by the inset outline, a plain one by the
    // full section.
    PrismCap(tess.get(), minusEnd ? outline : drawn, -H, false, false);
    PrismCap(tess.get(), plusEnd ? outline : drawn, H, true, true);
}

void DrawToothRing(const CVektor& position, const CVektor& size, double startAngle, double stepAngle)
{
    // Checked before the loop below, which ends by adding up steps: a step of 0 would never finish
    // it, and NaN or infinity are refused too.
    if (!std::isfinite(stepAngle) || std::fabs(stepAngle) * kMaxSegments < 360.0)
        return;
    // The second size component lies along the view's Z and the third along its Y. Corners 0 to 3
    // form the lower face, and 4 to 7 repeat them at the upper height.
    const double sx = size.x / 2.0;
    const double sz = size.y / 2.0;
    const double hy = size.z;
    // The third corner sits 0.3 further towards +Z than the second, so the tooth is slightly
    // narrower at its -X end; with size.y = 10 the two lie at -4.7 and -5.
    CVektor c[8] = {CVektor(sx, -hy / 2.0, sz), CVektor(sx, -hy / 2.0, -sz), CVektor(-sx, -hy / 2.0, 0.3 - sz),
                    CVektor(-sx, -hy / 2.0, sz)};
    for (int i = 0; i < 4; ++i)
        c[i + 4] = CVektor(c[i].x, hy / 2.0, c[i].z);
    const CVektor shift(position.x, position.z, -position.y);
    // The shift must precede the turns: the tooth then orbits the Y axis at its distance instead
    // of spinning in place. The normals are directions and are turned without being shifted.
    for (CVektor& p : c)
        p += shift;
    CVektor normals[6] = {CVektor(0, 1, 0),  CVektor(0, -1, 0), CVektor(0, 0, 1),
                          CVektor(0, 0, -1), CVektor(1, 0, 0),  CVektor(-1, 0, 0)};
    for (CVektor& p : c)
        p.Drehung_B(startAngle);
    for (CVektor& nrm : normals)
        nrm.Drehung_B(startAngle);
    static constexpr int kFaces[6][4] = {{4, 5, 6, 7}, {3, 2, 1, 0}, {1, 2, 6, 5},
                                         {4, 7, 3, 0}, {0, 1, 5, 4}, {7, 6, 2, 3}};
    // Face order of the quads and the normal each takes: +Y, -Y, -Z, +Z, +X, -X.
    static constexpr int kNormalOf[6] = {0, 1, 3, 2, 4, 5};
    double sum = 0.0;
    Begin(kQuads);
    do {
        for (int f = 0; f < 6; ++f) {
            EmitNormal(normals[kNormalOf[f]]);
            for (int v : kFaces[f])
                EmitVertex(c[v]);
        }
        for (CVektor& p : c)
            p.Drehung_B(stepAngle);
        for (CVektor& nrm : normals)
            nrm.Drehung_B(stepAngle);
        // Half a step of slack absorbs the rounding of the running sum. A step of 90 continues at
        // 270 (limit 315) and stops at 360, giving 4 teeth; a negative step works alike through
        // fabs.
        sum += stepAngle;
    } while (std::fabs(sum) <= 360.0 - std::fabs(stepAngle) / 2.0);
    End();
}

void DrawExtrudedProfile(const CVektor& extrusion, const CVektor& closingPoint, CVektorArray points)
{
    // The list is a by-value copy, so the caller's profile does not gain these two points.
    points.Add(closingPoint);
    points.Add(CVektor(0.0, 0.0, 0.0));
    const int n = points.GetSize();
    // Two points have just been added, so this catches an empty profile.
    if (n < 3)
        return;
    // The plane is taken from the corner at the first point, between its following neighbour and
    // the origin at the end of the list.
    CVektor N = Normalised(Cross(points[1] - points[0], points[n - 1] - points[0]));
    double A = 0.0, B = 0.0, C = 0.0;
    if (!N.DrehwinkelZuRichtung(CVektor(0.0, 0.0, 1.0), A, B, C))
        return;  // the profile spans no plane
    // The tessellation works in the XY plane, so a copy is turned until N points along +Z; the
    // original points remain for the walls.
    CVektorArray flat = points;
    for (CVektor& p : flat)
        p.Drehung_ABC(A, B, C);
    flat.Schliessen();
    CVektor up(0.0, 0.0, 1.0);
    // Afterwards up is the axis about which the unreversed points run counter-clockwise, which the
    // wall normals depend on.
    if (flat.GetUmlaufsinn() == 1) {
        up = up * -1.0;
        flat.Umkehren();
    }
    // Undoes the turn to the plane: the same angles negated and applied in opposite order.
    up.Drehung_CBA(-C, -B, -A);
    const CTriangleArray triangles = CapTriangles(flat);
    // From here N is the outward normal of the starting cap, so it has to point against the
    // extrusion; the far cap takes its negative.
    if (N.Skalarprodukt(extrusion) > 0.0)
        N = N * -1.0;
    Begin(kTriangles);
    for (const CTriangle& tri : triangles) {
        CVektor t[3] = {tri.m_Punkte[0], tri.m_Punkte[1], tri.m_Punkte[2]};
        for (CVektor& p : t)
            p.Drehung_CBA(-C, -B, -A);
        // Turning back and flipping N can leave a triangle wound against its normal, so the order
        // is decided per triangle by the sign of this product.
        const bool reversed = Cross(t[1] - t[0], t[2] - t[0]).Skalarprodukt(N) < 0.0;
        EmitNormal(N);
        for (int i = 0; i < 3; ++i)
            EmitVertex(t[reversed ? 2 - i : i]);
        EmitNormal(N * -1.0);
        for (int i = 0; i < 3; ++i)
            EmitVertex(t[reversed ? i : 2 - i] + extrusion);
    }
    End();
    // If the extrusion runs against up, the corner order p, p + e, p + e + extrusion would face
    // inward, so the walls are walked the other way round. Their normal e x up stays outward in
    // both cases.
    const bool against = extrusion.Skalarprodukt(up) < 0.0;
    for (int j = 0; j < n; ++j) {
        const CVektor& p = points[j];
        const CVektor e = points[(j + 1) % n] - p;
        Begin(kPolygon);
        EmitNormal(Cross(e, up));
        if (against) {
            EmitVertex(p);
            EmitVertex(p + extrusion);
            EmitVertex(p + extrusion + e);
            EmitVertex(p + e);
        } else {
            EmitVertex(p);
            EmitVertex(p + e);
            EmitVertex(p + e + extrusion);
            EmitVertex(p + extrusion);
        }
        End();
    }
}

void DrawSlotPrism(const CVektor& a, const CVektor& b, double width, double height, double lowering, double chordHeight)
{
    const double r = width / 2.0;
    if ((b - a).Betrag() < kMinRadius || r < kMinRadius)
        return;
    // The chord count covers a half turn, because each end of the slot is a half disc.
    const std::optional<int> segments = SegmentsForChordHeight(r, chordHeight, kPi);
    if (!segments)
        return;
    const int m = *segments;
    const double delta = kPi / m;
    CVektor h = (b - a) / 2.0;
    // The slot looks the same from either end, so the half vector may be negated; x >= 0 keeps the
    // angle within the -90 to 90 degrees that asin can return.
    if (h.x < 0.0)
        h = h * -1.0;
    const double flat = std::sqrt(h.x * h.x + h.z * h.z);
    // A vertical slot (A above B) has no direction in the plane: no turn.
    const double beta = flat > 0.0 ? std::asin(std::clamp(-h.z / flat, -1.0, 1.0)) * kDeg : 0.0;
    // Brings the half vector onto the X axis, while the matrix turn by beta restores the
    // direction. For h = (3, 0, 4), flat is 5, beta is -53.13 degrees and h becomes (5, 0, 0).
    h.Drehung_B(-beta);
    // The returns above come before this, so the matrix changes just when a slot is drawn. A and B
    // give direction and length alone; the slot is centred on the current origin.
    Sink().Translate(0.0, -lowering, 0.0);
    Sink().Rotate(beta, 0.0, 1.0, 0.0);
    const double hx = h.x;
    const double hy = h.y;

    // The minus end runs from z = -r round to +r and the plus end from +r back to -r, so one
    // follows the other around the outline. Their heights -hy and hy let the slot slope with A to
    // B.
    auto minusPoint = [&](int k, double y) {
        return CVektor(-hx - r * std::sin(k * delta), y, -r * std::cos(k * delta));
    };
    auto plusPoint = [&](int k, double y) { return CVektor(hx + r * std::sin(k * delta), y, r * std::cos(k * delta)); };
    auto minusNormal = [&](int k) { return CVektor(-std::sin(k * delta), 0.0, -std::cos(k * delta)); };
    auto plusNormal = [&](int k) { return CVektor(std::sin(k * delta), 0.0, std::cos(k * delta)); };

    // Top and bottom half discs.
    Begin(kPolygon);
    Normal(0.0, 1.0, 0.0);
    for (int k = 0; k <= m; ++k)
        EmitVertex(minusPoint(k, -hy + height));
    EmitVertex(minusPoint(0, -hy + height));
    End();
    Begin(kPolygon);
    Normal(0.0, 1.0, 0.0);
    for (int k = 0; k <= m; ++k)
        EmitVertex(plusPoint(k, hy + height));
    EmitVertex(plusPoint(0, hy + height));
    End();
    Begin(kPolygon);
    Normal(0.0, -1.0, 0.0);
    for (int k = m; k >= 0; --k)
        EmitVertex(minusPoint(k, -hy));
    EmitVertex(minusPoint(m, -hy));
    End();
    Begin(kPolygon);
    Normal(0.0, -1.0, 0.0);
    for (int k = m; k >= 0; --k)
        EmitVertex(plusPoint(k, hy));
    EmitVertex(plusPoint(m, hy));
    End();

    // The side, once around the outline.
    Begin(kQuadStrip);
    for (int k = 0; k <= m; ++k) {
        EmitNormal(minusNormal(k));
        EmitVertex(minusPoint(k, -hy + height));
        EmitVertex(minusPoint(k, -hy));
    }
    // The step from the last minus point to the first plus point, both at z = r, forms one
    // straight side wall; returning to minus point 0 forms the other at z = -r.
    for (int k = 0; k <= m; ++k) {
        EmitNormal(plusNormal(k));
        EmitVertex(plusPoint(k, hy + height));
        EmitVertex(plusPoint(k, hy));
    }
    EmitNormal(minusNormal(0));
    EmitVertex(minusPoint(0, -hy + height));
    EmitVertex(minusPoint(0, -hy));
    End();

    // The rectangles between the half discs.
    const CVektor across(0.0, 0.0, -2.0 * r);
    Begin(kQuads);
    // Crossing the slot's width with its sloping length gives a normal that tilts with the floor;
    // the reversed length serves the underside.
    EmitNormal(Normalised(Cross(across, h * -2.0)));
    Vertexf(hx, hy + height, r);
    Vertexf(hx, hy + height, -r);
    Vertexf(-hx, -hy + height, -r);
    Vertexf(-hx, -hy + height, r);
    EmitNormal(Normalised(Cross(across, h * 2.0)));
    Vertexf(-hx, -hy, r);
    Vertexf(-hx, -hy, -r);
    Vertexf(hx, hy, -r);
    Vertexf(hx, hy, r);
    End();
}

bool DrawTwistedProfile(const CVektorArray& pointsIn, const CTriangleArray& caps, double offset, float alpha)
{
    const int n = pointsIn.GetSize();
    if (n <= 5)
        return false;
    // A private copy, since point 9 may be moved below. The last five entries hold parameters, so
    // the section proper is the first n - 5 points.
    CVektorArray points = pointsIn;
    const CVektor colour1 = points[n - 1];
    const CVektor colour2 = points[n - 2];
    const double lift = points[n - 3].x;
    const double tipRadius = points[n - 3].y;
    const double tipAngle = points[n - 3].z;
    const double twist = points[n - 4].x;
    const int layers = static_cast<int>(points[n - 4].y);
    const double fluted = points[n - 4].z;
    const double total = points[n - 5].x;
    const double shank = points[n - 5].y;
    const double reference = points[n - 5].z;
    // Bounded, so a damaged record cannot ask for millions of layers.
    if (!(points[n - 4].y >= 1.0) || points[n - 4].y > kMaxSegments)
        return false;
    const int sectionCount = n - 5;

    const double y0 = -total / 2.0 + offset + lift;
    const double layer = fluted / layers;
    double s = 1.0;
    double next = 1.0;
    double step = 0.0;
    if (tipAngle > 0.0 && layer > 0.0) {
        // Number of whole layers over which the tip widens to full section. With tipRadius 0,
        // shank 5.5, an angle of 45 and layers of 1, it is 5, so step is 0.2 and the scale runs
        // 0.02, 0.2, 0.4, 0.6, 0.8, 1.
        const double count = std::floor(std::tan(tipAngle / kDeg) * (shank - tipRadius) / layer);
        if (count > 0.0) {
            if (tipRadius > 0.0) {
                // A blunt tip starts at its share of the reference radius: 2 of 8 gives 0.25, and
                // 5 layers then add 0.15 each. The floor of 0.02 keeps the first ring from
                // shrinking to a point, which would leave its faces without a normal.
                s = std::max(reference != 0.0 ? tipRadius / reference : 0.0, 0.02);
                step = (1.0 - s) / count;
                next = s + step;
            } else {
                step = 1.0 / count;
                s = std::max(step / 10.0, 0.02);
                next = step;
            }
        }
    }
    // A section of eleven points closes its flute over 30 more layers: point 9
    // moves across the axis to opposite point 5.
    const bool closing = sectionCount == 11;
    const int extraLayers = closing ? 30 : 0;
    const double extraHalf = closing ? fluted / 2.0 : 0.0;

    SetMaterialColor(static_cast<float>(colour1.x), static_cast<float>(colour1.y), static_cast<float>(colour1.z),
                     alpha);
    // The difference between the two sides is the length of the shank band above the slack of 0.1;
    // offset moves both band ends and cancels out. Total 100, fluted 40 and lift 0 leave a band of
    // 60.
    if (total > fluted + 0.1 + extraHalf + lift)
        DrawRevolvedBand(CVektor(shank, y0 + fluted + extraHalf, 0.0), CVektor(shank, total / 2.0 + offset, 0.0), 30);

    SetMaterialColor(static_cast<float>(colour2.x), static_cast<float>(colour2.y), static_cast<float>(colour2.z),
                     alpha);
    Begin(kTriangles);
    Normal(0.0, 1.0, 0.0);
    // Section coordinates (x, y) become (x, -y) in the view's XZ plane, as for the flanks below.
    // This is a pure turn, so a counter-clockwise triangle faces up and the lower cap has to
    // reverse it.
    for (const CTriangle& t : caps)
        for (int i = 0; i < 3; ++i)
            Vertexf(t.m_Punkte[i].x, y0 + fluted, -t.m_Punkte[i].y);
    End();
    Begin(kTriangles);
    Normal(0.0, -1.0, 0.0);
    for (const CTriangle& t : caps)
        for (int i = 2; i >= 0; --i)
            Vertexf(t.m_Punkte[i].x, y0, -t.m_Punkte[i].y);
    End();

    const CVektor saved9 = closing ? points[9] : CVektor();
    // One thirtieth of the way from point 9 to the mirror image of point 5 through the axis, so
    // the 30 extra layers arrive there exactly.
    const CVektor move9 = closing ? (points[5] * -1.0 - points[9]) / 30.0 : CVektor();
    double y = y0;
    double theta = 0.0;
    for (int l = 0; l < layers + extraLayers; ++l) {
        if (l >= layers)
            points[9] += move9;
        Begin(kQuadStrip);
        // The wrapped indices let the strip end on the section's first point again and close the
        // ring.
        for (int k = 0; k <= sectionCount; ++k) {
            const CVektor& pi = points[k % sectionCount];
            const CVektor& pj = points[(k + 1) % sectionCount];
            // w lies on the lower ring, u above it on the next ring with one more twist, and v is
            // w's neighbour; together they give the facet's normal. The twist is per layer, so 60
            // layers of 6 degrees make one full turn.
            CVektor w(s * pi.x, y, -s * pi.y);
            CVektor u(next * pi.x, y + layer, -next * pi.y);
            CVektor v(s * pj.x, y, -s * pj.y);
            w.Drehung_B(theta);
            u.Drehung_B(theta + twist);
            v.Drehung_B(theta);
            EmitNormal(Normalised(Cross(v - w, u - w)));
            EmitVertex(u);
            EmitVertex(w);
        }
        End();
        // The upper ring's scale, height and angle become the lower ring's for the next layer, so
        // adjoining strips share an edge. The scale stops at the full section, 1.
        s = next;
        y += layer;
        theta += twist;
        next = std::min(next + step, 1.0);
    }
    if (closing)
        points[9] = saved9;
    return true;
}
