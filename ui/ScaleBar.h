#pragma once
// The scale bar of the 3-D views: a bar in the lower left corner of the view
// whose length is a round number of millimetres (1, 2 or 5 times a power of
// ten), with ticks at its ends and its middle and the length written above
// it. The drawing takes a painter and the view's millimetres per pixel, so
// that it draws into any paint device, an image as well as the view.

#include <QRect>

#include <string>

class QPainter;

namespace krv::ui {

struct ScaleBarLength {
    double millimetres = 0.0;  // 0: no bar (no usable scale)
    double pixels = 0.0;
};

// The longest round length whose bar spans at most mostPixels.
ScaleBarLength ChooseScaleBar(double mmPerPixel, double mostPixels);
// The length as the bar's label: "50 mm", "0.5 mm", "2000 mm".
std::string ScaleBarText(double millimetres);
// Draws the bar into the area (the view's client rectangle): at most a
// quarter of its width, and no bar in an area too small to hold one.
// Returns the bar's rectangle with its label, empty when none was drawn.
QRect DrawScaleBar(QPainter& painter, const QRect& area, double mmPerPixel);

}  // namespace krv::ui
