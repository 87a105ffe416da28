#pragma once
// How the machining view draws a machine entry's tool at one of its path
// elements, and where the tool's side contour lies there (view frame).
//
// Stand-in: the solids of the element kinds and the tool side contours are
// not built yet; the default drawing draws nothing, answers that no tool
// values were found and gives no contour points. A view (or a test) can put
// its own drawing in place.

#include <vector>

#include "foundation/Vektor.h"

class CBasisEintrag;
class CGraphikElement;

namespace krv::ui {

class ToolDrawing {
public:
    virtual ~ToolDrawing() = default;
    // Draws the tool's solid at the element; false when no tool values were found.
    virtual bool DrawTool3D(const CBasisEintrag& entry, double a, double b, double c,
                            const CGraphikElement& element);
    // Appends the tool's side contour at the element to points from index n
    // and advances n; false when none can be made.
    virtual bool BuildToolContour(const CBasisEintrag& entry, std::vector<CVektor>& points, int& n, double a,
                                  double b, double c, const CGraphikElement& element);
};

// Lighting off, one white line strip through the points, lighting on.
void DrawToolContourStrip(const std::vector<CVektor>& points);

// The drawing the views use unless given another.
ToolDrawing& DefaultToolDrawing();

}  // namespace krv::ui
