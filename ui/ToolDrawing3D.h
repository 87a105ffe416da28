#pragma once
// The solid that a machine entry's tool occupies at one of its path elements,
// drawn by element kind: a cylinder for a hole, a rounded box for a slot or
// pocket, an arc slot for a circular groove or arc, a cone for a countersink,
// the tool's form contour swept along a notch or an angled cut, a slot prism
// along a straight cut, bars for the AK notches and a question-mark symbol
// for kinds without a solid. The kind is the element's, not the tool's type.
//
// Placement: the element point is mapped into the view frame (x, y, z) ->
// (-y, z, -x) and turned by the entry's swivel angles; in the local frame the
// tool axis is Y, the workpiece surface y = 0 and the material below it.
// Depth-bounded solids reach 0.1 below the depth and 0.1 above the surface.
// The geometry goes to the calling thread's sink (GlSink.h); the caller pushes
// and pops the matrix around each call.

#include <vector>

#include "foundation/Vektor.h"

class CBasisEintrag;
class CGraphikElement;

// Draws the tool's solid at the element. False, drawing nothing, when the
// entry has no tool values for it; true otherwise (also when the element's
// point or geometry cannot be made and nothing is drawn). An element with
// fewer parameters than its kind reads throws krv::RangeError before anything
// is sent.
bool DrawTool3D(const CBasisEintrag& entry, double a, double b, double c, const CGraphikElement& element);

// Lighting off, one white line strip through the points, lighting on.
void DrawToolContourStrip(const std::vector<CVektor>& points);

namespace krv::ui {

// What the machining view calls for an entry's tools: the solids above and the
// tool side contours of the NC elements. Tests put a recording one in place.
class ToolDrawing {
public:
    virtual ~ToolDrawing() = default;
    virtual bool DrawTool3D(const CBasisEintrag& entry, double a, double b, double c, const CGraphikElement& element);
    // Appends the tool's side contour at the element to points from index n
    // and advances n; false when none can be made.
    virtual bool BuildToolContour(const CBasisEintrag& entry, std::vector<CVektor>& points, int& n, double a, double b,
                                  double c, const CGraphikElement& element);
};

// The drawing the views use unless given another.
ToolDrawing& DefaultToolDrawing();

}  // namespace krv::ui
