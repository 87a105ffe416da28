#pragma once
// Solid drawing primitives with flat sides, for the 3-D views: bars along X,
// polygons extruded along Z, a polygon prism with chamfered ends, a ring of
// teeth, a profile extruded along a vector, a slot prism and the twisted body
// of a fluted tool. Conventions as in GlRoundBodies.h: the geometry goes to
// the calling thread's sink, millimetres and degrees. Caps of polygons are
// triangulated by the GLU tessellator.

#include "foundation/Triangle.h"
#include "foundation/Vektor.h"
#include "foundation/VektorArray.h"

// Bar of length l along X centred on x, from z down to z - depth and of width
// w in Y about y, 0.1 larger on every side.
void DrawRectangularBar(double x, double y, double z, double length, double depth, double width);
// The same with the corner at +Y, bottom cut at angle phi over the width
// w - cutWidth.
void DrawChamferedBar(double x, double y, double z, double length, double depth, double width, double cutWidth,
                      double cutAngle);
// Extrudes a closed polygon of the XY plane by thickness t about z = 0. A
// clockwise list is reversed in place (the caller's list stays reversed).
// Answers 0 for an empty list, else the number of points.
int DrawExtrudedPolygon(CVektorArray& points, double thickness);
// Prism along Z from -H to +H over the cross-section (-y, z) of n points of
// three doubles; chamferPosition 1 chamfers the +Z end, 2 the -Z end, 3 both
// (chamfer width = |(cy, cz)|, depth cx). Every caller passes the winding flag
// set; a cleared flag draws the same.
void DrawChamferedPrism(const double (*points)[3], int n, double halfLength, bool winding, double chamferX,
                        double chamferY, double chamferZ, int chamferPosition);
// Begin callbacks of the cap tessellation: begin the primitive with the cap's normal.
void TessBeginFacingDown(unsigned type);
void TessBeginFacingUp(unsigned type);
// Teeth of size S (x width, y depth, z height) at P, repeated about the Y axis
// every step degrees from the start angle for a whole turn. A step of 0 (or one
// so small that a turn would need more than 100000 teeth) draws nothing.
void DrawToothRing(const CVektor& position, const CVektor& size, double startAngle, double stepAngle);
// Extrudes along D the half profile of a tool closed by Q and the origin.
void DrawExtrudedProfile(const CVektor& extrusion, const CVektor& closingPoint, CVektorArray points);
// Slot of width w and height h over the length and direction of A to B,
// lowered by c; leaves the model-view matrix translated and turned.
void DrawSlotPrism(const CVektor& a, const CVektor& b, double width, double height, double lowering,
                   double chordHeight);
// The fluted body of a drill or cutter: the cross-section followed by five
// parameter points (colours, tip, twist and layers, lengths and radii), with
// its cap triangles. False, drawing nothing, for a list of five points or
// fewer or a layer count below 1.
bool DrawTwistedProfile(const CVektorArray& points, const CTriangleArray& caps, double offset, float alpha);
