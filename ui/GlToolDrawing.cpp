/*
 * The default drawing reports failure for both queries and leaves points and n untouched, while
 * the strip helper sends a finished contour to the current sink.
 */
#include "ui/GlToolDrawing.h"

#include "ui/GlSink.h"

namespace krv::ui {

bool ToolDrawing::DrawTool3D(const CBasisEintrag&, double, double, double, const CGraphikElement&) { return false; }

bool ToolDrawing::BuildToolContour(const CBasisEintrag&, std::vector<CVektor>&, int&, double, double, double,
                                   const CGraphikElement&)
{
    return false;
}

void DrawToolContourStrip(const std::vector<CVektor>& points)
{
    krv::gl::Sink().Lighting(false);
    krv::gl::Color(1.0f, 1.0f, 1.0f, 1.0f);
    krv::gl::Begin(krv::gl::kLineStrip);
    for (const CVektor& p : points)
        krv::gl::Vertexd(p.x, p.y, p.z);
    krv::gl::End();
    // Lighting is switched on whatever its state was before the call.
    krv::gl::Sink().Lighting(true);
}

ToolDrawing& DefaultToolDrawing()
{
    static ToolDrawing drawing;
    return drawing;
}

}  // namespace krv::ui
