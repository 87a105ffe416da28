#pragma once
// Solid drawing primitives with round surfaces, for the 3-D views: the
// material colour, the disc, band and profile of a body of revolution about
// the view's Y axis, the cylinder, the truncated cone, the arc slot and the
// box with rounded vertical edges. Each call sends its geometry anew to the
// calling thread's sink (GlSink.h) under the current model-view matrix; none
// pushes or pops a matrix or changes the enable state. Millimetres, degrees.
//
// Circles start at their point of smallest x and run "forward" through +z
// (x = cx - r cos(k g), z = cz + r sin(k g), g = 2 pi / n) or "backward"
// through -z. Segment counts follow from a chord height t: one chord spans
// 2 asin(sqrt(2 t r - t^2) / r), so t = r / 40 gives 15 segments for a circle
// of any radius.

#include <optional>

class CVektorArray;

namespace krv::gl {

// Radii below this draw nothing; so do radii above kMaxRadius.
inline constexpr double kMinRadius = 0.05;
inline constexpr double kMaxRadius = 9999999.0;
// A chord height so small that it would ask for more segments than this is
// refused (nothing drawn) rather than sending millions of vertices.
inline constexpr int kMaxSegments = 100000;

// Segments of an arc of `angle` radians with radius r and chord height t:
// ceil(angle / chord angle). None when t is not a usable chord height for r
// (t <= 0, t > 2 r, not finite) or the count would pass kMaxSegments.
std::optional<int> SegmentsForChordHeight(double r, double t, double angle);

}  // namespace krv::gl

// Material of front and back faces: ambient 0.4 of the colour, diffuse the
// colour, specular 0.6 of it, each with the alpha.
void SetMaterialColor(float red, float green, float blue, float alpha);

// Disc of radius |p.x| at height p.y about the Y axis, facing +Y or -Y.
void DrawRevolvedDisc(const class CVektor& p, bool facingUp, int segments);
// Band between the circles of radius |A.x| at A.y and |B.x| at B.y.
void DrawRevolvedBand(const CVektor& a, const CVektor& b, int segments);
// Closed body of revolution of a profile from bottom to top (x = radius,
// y = height): a disc at the first point facing down, a band per edge, a disc
// at the last point facing up; every height raised by offset.
void DrawRevolvedProfile(const CVektorArray& points, int segments, double offset);

void DrawCylinder(double x, double y, double z, double radius, double height, double chordHeight);
void DrawTruncatedCone(double x, double y, double z, double bottomRadius, double topRadius, double height,
                       double chordHeight);
// Slot along an arc about (x, z) with round ends; angles from +Z towards +X.
void DrawArcSlot(double x, double y, double z, double width, double height, double radius, double startAngle,
                 double endAngle, double chordHeight);
// Box of width (X) by depth (Z) by height (Y) from base y upwards, centred on
// (x, z), with vertical edges rounded by the corner radius (reduced to half the
// width and half the depth).
void DrawRoundedBox(double x, double y, double z, double cornerRadius, double width, double depth, double height,
                    double chordHeight);
