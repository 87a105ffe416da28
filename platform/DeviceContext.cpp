/*
 * Draws lines, arcs, rectangles and flood fills on a Cairo image surface, first turning logical
 * coordinates into pixels with LPtoDP. Thin outlines are written pixel by pixel through DeviceLine
 * and PlotPen, wide ones are stroked by Cairo. Both routes write the same memory, so direct access
 * through Row needs surface_flush before it and surface_mark_dirty after a write. The setters keep
 * the mapping extents non-zero, which lets the conversions divide without a check. Pen, brush,
 * current position and dash counter persist from one call to the next.
 */
#include "platform/DeviceContext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/CairoLibrary.h"
#include "platform/TextFile.h"

namespace krv {

namespace {

constexpr double kPi = 3.141592653589793;

// Cairo's RGB24 pixels are 0x00RRGGBB.
std::uint32_t ToPixel(COLORREF c)
{
    // Red and blue change places and the top byte is dropped: 0x00332211 (red 0x11, blue 0x33)
    // becomes 0x00112233.
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

COLORREF FromPixel(std::uint32_t p)
{
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// Nearest integer, halves away from zero, saturated to the int range; NaN gives 0.
int RoundToInt(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::round(v);
    // The range is tested while the value is still a double, since converting an out-of-range
    // double to int is undefined. Infinities end here too.
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (r <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

// On/off run lengths in pixels of the dashed pen styles.
const std::vector<int>& DashPattern(int style)
{
    static const std::vector<int> none;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    // Entries at even positions are drawn and those at odd positions skipped. An empty pattern
    // means an unbroken line.
    switch (style) {
    case kPenDash: return dash;
    case kPenDot: return dot;
    case kPenDashDot: return dashDot;
    case kPenDashDotDot: return dashDotDot;
    default: return none;
    }
}

// The drawing library's functions; loaded by the first surface, which every
// other call needs.
const CairoFunctions& Cairo()
{
    // Dereferenced without a check: the constructor has already refused to build an object when
    // LoadCairo gives null, and that answer does not change later.
    return *LoadCairo();
}

// Cairo calls this repeatedly with successive pieces of the PNG stream; closure is the string that
// PngBytes passed in.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

DeviceContext::DeviceContext(int width, int height, COLORREF background)
{
    // Tested before LoadCairo, so a bad size throws without loading the library.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        throw std::runtime_error("DeviceContext: invalid surface size");
    if (LoadCairo() == nullptr)
        throw std::runtime_error("DeviceContext: the drawing library cannot be loaded");
    surface_ = Cairo().image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (Cairo().surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run when a constructor throws, so the failed surface has to be
        // released here.
        Cairo().surface_destroy(surface_);
        surface_ = nullptr;
        throw std::runtime_error("DeviceContext: the surface cannot be created");
    }
    // The size must be stored before Clear, which loops over width_ and height_.
    width_ = width;
    height_ = height;
    Clear(background);
}

DeviceContext::~DeviceContext()
{
    if (surface_)
        Cairo().surface_destroy(surface_);
}

Pen DeviceContext::SelectPen(const Pen& pen)
{
    Pen old = pen_;
    pen_ = pen;
    // Each selection restarts the dash pattern, even when the same pen is selected again. Lines
    // drawn without a selection in between continue the pattern where the last one stopped.
    styleCounter_ = 0;
    return old;
}

Brush DeviceContext::SelectBrush(const Brush& brush)
{
    Brush old = brush_;
    brush_ = brush;
    return old;
}

// ---- Mapping ---------------------------------------------------------------

int DeviceContext::SetMapMode(int mode)
{
    if (mode != kMapModeText && mode != kMapModeIsotropic && mode != kMapModeAnisotropic)
        return 0;
    const int old = mapMode_;
    mapMode_ = mode;
    if (mode == kMapModeText) {
        windowExt_ = Size{1, 1};
        viewportExt_ = Size{1, 1};
    } else if (mode == kMapModeIsotropic) {
        FixIsotropic();
    }
    return old;
}

Point DeviceContext::SetWindowOrg(int x, int y)
{
    Point old = windowOrg_;
    windowOrg_ = Point{x, y};
    return old;
}

// The extent parameter refers to windowExt_ or viewportExt_ itself, so FixIsotropic already sees
// the new value. In isotropic mode the shrunk viewport replaces the requested one: a window extent
// set afterwards works from the shrunk numbers, so the order of the two setters can change the
// result.
Size DeviceContext::SetExtent(Size& extent, int cx, int cy)
{
    Size old = extent;
    if (mapMode_ == kMapModeText || cx == 0 || cy == 0)
        return old;
    extent = Size{cx, cy};
    if (mapMode_ == kMapModeIsotropic)
        FixIsotropic();
    return old;
}

Size DeviceContext::SetWindowExt(int cx, int cy)
{
    return SetExtent(windowExt_, cx, cy);
}

Point DeviceContext::SetViewportOrg(int x, int y)
{
    Point old = viewportOrg_;
    viewportOrg_ = Point{x, y};
    return old;
}

Size DeviceContext::SetViewportExt(int cx, int cy)
{
    return SetExtent(viewportExt_, cx, cy);
}

void DeviceContext::FixIsotropic()
{
    // Pixels are square: the logical unit's size in x and y must agree, so the
    // direction with the larger unit shrinks to the other's.
    const double xdim = std::fabs(static_cast<double>(viewportExt_.cx) / windowExt_.cx);
    const double ydim = std::fabs(static_cast<double>(viewportExt_.cy) / windowExt_.cy);
    // With window 100 x 100 and viewport 200 x 100, xdim is 2 and ydim is 1, so the viewport's cx
    // becomes 200 * (1 / 2) = 100. The sign survives because only magnitudes enter the ratio.
    if (xdim > ydim) {
        int cx = RoundToInt(viewportExt_.cx * (ydim / xdim));
        // A viewport extent of 0 would make the scale 0 and DPtoLP divide by it, so one pixel is
        // kept, with the old sign.
        if (cx == 0)
            cx = viewportExt_.cx >= 0 ? 1 : -1;
        viewportExt_.cx = cx;
    } else if (ydim > xdim) {
        int cy = RoundToInt(viewportExt_.cy * (xdim / ydim));
        if (cy == 0)
            cy = viewportExt_.cy >= 0 ? 1 : -1;
        viewportExt_.cy = cy;
    }
}

double DeviceContext::ScaleX() const
{
    return static_cast<double>(viewportExt_.cx) / windowExt_.cx;
}

double DeviceContext::ScaleY() const
{
    return static_cast<double>(viewportExt_.cy) / windowExt_.cy;
}

Point DeviceContext::LPtoDP(Point p) const
{
    // The subtraction is done in double, so distant coordinates cannot overflow int. With window
    // origin 10, scale 0.5 and viewport origin 5, x = 31 gives 21 * 0.5 + 5 = 15.5, which rounds
    // to 16. Extents of opposite sign flip the axis.
    return Point{RoundToInt((static_cast<double>(p.x) - windowOrg_.x) * ScaleX() + viewportOrg_.x),
                 RoundToInt((static_cast<double>(p.y) - windowOrg_.y) * ScaleY() + viewportOrg_.y)};
}

Point DeviceContext::DPtoLP(Point p) const
{
    return Point{RoundToInt((static_cast<double>(p.x) - viewportOrg_.x) / ScaleX() + windowOrg_.x),
                 RoundToInt((static_cast<double>(p.y) - viewportOrg_.y) / ScaleY() + windowOrg_.y)};
}

void DeviceContext::LPtoDP(Point* points, int count) const
{
    // Converts in place; a count of 0 or less leaves the array untouched.
    for (int i = 0; i < count; ++i)
        points[i] = LPtoDP(points[i]);
}

void DeviceContext::DPtoLP(Point* points, int count) const
{
    for (int i = 0; i < count; ++i)
        points[i] = DPtoLP(points[i]);
}

Size DeviceContext::LPtoDP(Size s) const
{
    return Size{RoundToInt(static_cast<double>(s.cx) * std::fabs(static_cast<double>(viewportExt_.cx)) /
                           std::fabs(static_cast<double>(windowExt_.cx))),
                RoundToInt(static_cast<double>(s.cy) * std::fabs(static_cast<double>(viewportExt_.cy)) /
                           std::fabs(static_cast<double>(windowExt_.cy)))};
}

Size DeviceContext::DPtoLP(Size s) const
{
    return Size{RoundToInt(static_cast<double>(s.cx) * std::fabs(static_cast<double>(windowExt_.cx)) /
                           std::fabs(static_cast<double>(viewportExt_.cx))),
                RoundToInt(static_cast<double>(s.cy) * std::fabs(static_cast<double>(windowExt_.cy)) /
                           std::fabs(static_cast<double>(viewportExt_.cy)))};
}

// ---- Pixels ----------------------------------------------------------------

std::uint32_t* DeviceContext::Row(int y) const
{
    // The stride is in bytes, so the offset is added before the cast to pixels, and it is widened
    // first because a large surface exceeds the int range. Neither y nor the need for a flush is
    // checked here: both are up to the caller.
    unsigned char* data = Cairo().image_surface_get_data(surface_);
    const int stride = Cairo().image_surface_get_stride(surface_);
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
}

COLORREF DeviceContext::GetPixel(int x, int y) const
{
    // The answer for a point outside cannot be mistaken for a colour, since FromPixel leaves the
    // top byte 0.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0xFFFFFFFFu;
    // Completes any drawing Cairo still has pending, so that the memory read next is current.
    Cairo().surface_flush(surface_);
    return FromPixel(Row(y)[x] & 0xFFFFFFu);
}

void DeviceContext::SetPixel(int x, int y, COLORREF color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    Cairo().surface_flush(surface_);
    Row(y)[x] = ToPixel(color);
    Cairo().surface_mark_dirty(surface_);
}

void DeviceContext::Clear(COLORREF color)
{
    Cairo().surface_flush(surface_);
    const std::uint32_t p = ToPixel(color);
    for (int y = 0; y < height_; ++y)
        std::fill_n(Row(y), width_, p);
    Cairo().surface_mark_dirty(surface_);
}

// ---- Pens ------------------------------------------------------------------

double DeviceContext::PenDeviceWidth() const
{
    // Only the horizontal scale is applied, also for vertical lines. Width 3 at scale -0.5 gives
    // 1.5, which ThinPen counts as wide; width 2 gives 1.0, which is thin.
    if (pen_.width <= 0)
        return 1.0;
    return std::fabs(pen_.width * ScaleX());
}

bool DeviceContext::ThinPen() const
{
    return PenDeviceWidth() < 1.5;
}

// Plots one pixel of a thin line if the dash pattern is in a drawn run. For dash-dot {9, 6, 3, 6}
// the period is 24: counter 40 gives position 16, less 9 and 6 leaves 1, which lies in the third
// run (index 2, even), so the pixel is drawn. The counter also advances for skipped pixels and for
// those off the surface. The caller does the flush and mark_dirty.
void DeviceContext::PlotPen(int x, int y)
{
    const std::vector<int>& pattern = DashPattern(pen_.style);
    bool on = true;
    if (!pattern.empty()) {
        int period = 0;
        for (int n : pattern)
            period += n;
        int pos = static_cast<int>(styleCounter_ % static_cast<unsigned>(period));
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pos < pattern[i]) {
                on = (i % 2) == 0;
                break;
            }
            pos -= pattern[i];
        }
        ++styleCounter_;
    }
    if (on && x >= 0 && y >= 0 && x < width_ && y < height_)
        Row(y)[x] = ToPixel(pen_.color);
}

cairo_t* DeviceContext::WidePenContext()
{
    cairo_t* cr = Cairo().create(surface_);
    Cairo().set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Cairo().set_source_rgb(cr, GetRValue(pen_.color) / 255.0, GetGValue(pen_.color) / 255.0,
                           GetBValue(pen_.color) / 255.0);
    Cairo().set_line_width(cr, PenDeviceWidth());
    Cairo().set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    return cr;
}

// A line between device points. Thin pens: the pixels of the line from
// (x0, y0) to (x1, y1) (Bresenham), the last one only when asked for.
void DeviceContext::DeviceLine(double x0, double y0, double x1, double y1, bool lastPixel)
{
    if (pen_.style == kPenNull)
        return;
    if (!ThinPen()) {
        cairo_t* cr = WidePenContext();
        // Integer coordinates name pixels here but pixel corners in Cairo, so half a pixel moves
        // the stroke to the pixel centres. The lastPixel argument has no effect on this path.
        Cairo().move_to(cr, x0 + 0.5, y0 + 0.5);
        Cairo().line_to(cr, x1 + 0.5, y1 + 0.5);
        Cairo().stroke(cr);
        Cairo().destroy(cr);
        return;
    }
    // Clip to the surface (one pixel around it), so that the loop stays
    // bounded whatever the coordinates.
    const double lo[2] = {-1.0, -1.0};
    const double hi[2] = {static_cast<double>(width_), static_cast<double>(height_)};
    // The visible part of the line is the range t0..t1 of its length, narrowed by each axis in
    // turn. On a surface 100 wide, a line from x = -101 to 99 gives ta = 100 / 200 = 0.5 and tb =
    // 1.005, so it is drawn from t0 = 0.5 (x = -1) to its end.
    double t0 = 0.0, t1 = 1.0;
    const double p0[2] = {x0, y0};
    const double dd[2] = {x1 - x0, y1 - y0};
    for (int k = 0; k < 2; ++k) {
        if (!std::isfinite(p0[k]) || !std::isfinite(dd[k]))
            return;
        // A line parallel to this axis's limits would divide by zero below. It is either wholly
        // within them or not drawn.
        if (dd[k] == 0.0) {
            if (p0[k] < lo[k] || p0[k] > hi[k])
                return;
            continue;
        }
        double ta = (lo[k] - p0[k]) / dd[k];
        double tb = (hi[k] - p0[k]) / dd[k];
        // A line running towards smaller coordinates meets the high limit first, so the two
        // crossings are put in order.
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return;
    }
    if (t1 < 1.0)
        lastPixel = true;  // the end lies outside: draw up to the edge
    // The clipped start is held apart because x1 and y1 are still computed from the unclipped x0
    // and y0.
    const double cx0 = x0 + dd[0] * t0, cy0 = y0 + dd[1] * t0;
    x1 = x0 + dd[0] * t1;
    y1 = y0 + dd[1] * t1;
    x0 = std::round(cx0);
    y0 = std::round(cy0);
    x1 = std::round(x1);
    y1 = std::round(y1);
    Cairo().surface_flush(surface_);
    int ax = static_cast<int>(x0), ay = static_cast<int>(y0);
    const int bx = static_cast<int>(x1), by = static_cast<int>(y1);
    const int dx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
    const int dy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
    // dy is held negative, so err weighs both axes at once. From (0, 0) to (3, 1), err starts at 2
    // and the loop plots (0, 0), (1, 0) and (2, 1); (3, 1) is plotted only with lastPixel.
    int err = dx + dy;
    while (true) {
        if (ax == bx && ay == by) {
            if (lastPixel)
                PlotPen(ax, ay);
            break;
        }
        PlotPen(ax, ay);
        // Both tests below use this one value, taken before err changes, so a single pass can step
        // in x and y together and move diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ax += sx;
        }
        if (e2 <= dx) {
            err += dx;
            ay += sy;
        }
    }
    Cairo().surface_mark_dirty(surface_);
}

// ---- Drawing ---------------------------------------------------------------

Point DeviceContext::MoveTo(int x, int y)
{
    Point old = current_;
    current_ = Point{x, y};
    return old;
}

void DeviceContext::LineTo(int x, int y)
{
    // The current position is kept in logical units and mapped anew each time, so a mapping change
    // after MoveTo moves the start of the line too.
    const Point a = LPtoDP(current_);
    const Point b = LPtoDP(Point{x, y});
    DeviceLine(a.x, a.y, b.x, b.y, false);
    current_ = Point{x, y};
}

void DeviceContext::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (pen_.style == kPenNull)
        return;
    Point p1 = LPtoDP(Point{left, top});
    Point p2 = LPtoDP(Point{right, bottom});
    // The corners are sorted after mapping, because a mapping with a flipped axis can reverse
    // their order.
    if (p1.x > p2.x)
        std::swap(p1.x, p2.x);
    if (p1.y > p2.y)
        std::swap(p1.y, p2.y);
    const Point s = LPtoDP(Point{xStart, yStart});
    const Point e = LPtoDP(Point{xEnd, yEnd});
    // The ellipse covers the box's pixels left..right-1 and top..bottom-1.
    const double cx = (p1.x + p2.x - 1) / 2.0;
    const double cy = (p1.y + p2.y - 1) / 2.0;
    // A box from 0 to 10 covers pixels 0 to 9, giving centre 4.5 and radius 4.5. An empty box
    // would give -0.5, which is raised to 0.
    const double rx = std::max(0.0, (p2.x - p1.x - 1) / 2.0);
    const double ry = std::max(0.0, (p2.y - p1.y - 1) / 2.0);
    // Also bounds the number of steps in the thin-pen loop.
    if (rx > 1e6 || ry > 1e6)
        return;
    // Angles as seen on the surface (y points down, so it is negated).
    const double a0 = std::atan2(-(s.y - cy), s.x - cx);
    double a1 = std::atan2(-(e.y - cy), e.x - cx);
    double sweep = a1 - a0;
    // Brings the sweep into the counterclockwise range above 0 and up to a full turn. A start at
    // 90 degrees and an end at 0 give -90, which becomes 270.
    while (sweep <= 0.0)
        sweep += 2.0 * kPi;
    // Without this, a tiny positive difference left by rounding would draw almost nothing instead
    // of the whole ellipse.
    if (std::fabs(a1 - a0) < 1e-12 || (s.x == e.x && s.y == e.y))
        sweep = 2.0 * kPi;
    if (!ThinPen()) {
        cairo_t* cr = WidePenContext();
        Cairo().save(cr);
        Cairo().translate(cr, cx + 0.5, cy + 0.5);
        // A scale of 0 cannot be inverted and would put the Cairo context into an error state, so
        // flat ellipses keep a minimal radius.
        Cairo().scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
        // Cairo's angles grow clockwise on the surface.
        Cairo().arc_negative(cr, 0.0, 0.0, 1.0, -a0, -(a0 + sweep));
        // Restoring before the stroke keeps the path but drops the scale, so the pen has the same
        // width all round instead of being stretched with the ellipse.
        Cairo().restore(cr);
        Cairo().stroke(cr);
        Cairo().destroy(cr);
        return;
    }
    // Thin pen: a polyline whose steps are at most about half a pixel.
    const double r = std::max({rx, ry, 0.5});
    // A full circle of radius 4.5 needs 2 * pi * 4.5 / 0.5 = 56.5, so 57 steps. The minimum of 0.5
    // for r and of 1 for steps keeps the division in the loop valid.
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep * r / 0.5)));
    double px = cx + rx * std::cos(a0);
    double py = cy - ry * std::sin(a0);
    for (int i = 1; i <= steps; ++i) {
        // Computed from the index, not by adding up increments, so rounding errors do not build up
        // and the last step ends at a0 + sweep.
        const double a = a0 + sweep * i / steps;
        const double qx = cx + rx * std::cos(a);
        const double qy = cy - ry * std::sin(a);
        // Each segment leaves its end pixel to the next one, so joints are not plotted twice and
        // the dash counter does not advance twice there. A segment that rounds to a single pixel
        // plots nothing unless it is the last.
        DeviceLine(std::round(px), std::round(py), std::round(qx), std::round(qy), i == steps);
        px = qx;
        py = qy;
    }
}

void DeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    Point p1 = LPtoDP(Point{left, top});
    Point p2 = LPtoDP(Point{right, bottom});
    if (p1.x > p2.x)
        std::swap(p1.x, p2.x);
    if (p1.y > p2.y)
        std::swap(p1.y, p2.y);
    if (p2.x - p1.x < 1 || p2.y - p1.y < 1)
        return;
    // The inside is filled first so that the outline drawn afterwards stays on top. The clipped
    // limits keep the direct writes within the surface.
    if (!brush_.hollow) {
        Cairo().surface_flush(surface_);
        const std::uint32_t fill = ToPixel(brush_.color);
        const int x0 = std::max(p1.x, 0), x1 = std::min(p2.x, width_);
        for (int y = std::max(p1.y, 0); y < std::min(p2.y, height_); ++y)
            for (int x = x0; x < x1; ++x)
                Row(y)[x] = fill;
        Cairo().surface_mark_dirty(surface_);
    }
    const double l = p1.x, t = p1.y, r = p2.x - 1, b = p2.y - 1;
    // The edges run round the box, each leaving its last pixel to the next. With a thin pen, a box
    // of 4 x 3 pixels gets 3 + 2 + 3 + 2 = 10 pixels, each corner once.
    DeviceLine(l, t, r, t, false);
    DeviceLine(r, t, r, b, false);
    DeviceLine(r, b, l, b, false);
    DeviceLine(l, b, l, t, false);
}

bool DeviceContext::ExtFloodFill(int x, int y, COLORREF color, int fillType)
{
    const Point d = LPtoDP(Point{x, y});
    if (brush_.hollow || d.x < 0 || d.y < 0 || d.x >= width_ || d.y >= height_)
        return false;
    Cairo().surface_flush(surface_);
    const std::uint32_t key = ToPixel(color) & 0xFFFFFFu;
    const std::uint32_t fill = ToPixel(brush_.color) & 0xFFFFFFu;
    const bool surface = fillType == kFloodFillSurface;
    // A pixel is filled when it qualifies and has not been filled yet; the
    // visited map keeps a fill colour that itself qualifies from looping.
    std::vector<unsigned char> done(static_cast<size_t>(width_) * height_, 0);
    // Does no bounds check, so callers must keep px and py on the surface. The top byte is masked
    // off because RGB24 leaves it unused.
    auto qualifies = [&](int px, int py) {
        if (done[static_cast<size_t>(py) * width_ + px])
            return false;
        const std::uint32_t p = Row(py)[px] & 0xFFFFFFu;
        return surface ? p == key : p != key;
    };
    if (!qualifies(d.x, d.y))
        return false;
    std::vector<Point> stack{d};
    while (!stack.empty()) {
        Point p = stack.back();
        stack.pop_back();
        // A point may have been filled through another span since it was pushed, so it is tested
        // again.
        if (!qualifies(p.x, p.y))
            continue;
        // The seed is widened to the whole horizontal run, which is filled at once and marked as
        // done.
        int lx = p.x;
        while (lx > 0 && qualifies(lx - 1, p.y))
            --lx;
        int rx = p.x;
        while (rx + 1 < width_ && qualifies(rx + 1, p.y))
            ++rx;
        for (int i = lx; i <= rx; ++i) {
            Row(p.y)[i] = fill;
            done[static_cast<size_t>(p.y) * width_ + i] = 1;
        }
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < 0 || ny >= height_)
                continue;
            // One seed is enough for each unbroken run, since popping it widens it in both
            // directions, even beyond lx..rx. If the span is 2..9 and the next row qualifies at
            // 2..4 and 7..9, only x = 2 and x = 7 are pushed. Only pixels directly above and below
            // are looked at, which keeps the fill four-connected.
            bool inRun = false;
            for (int i = lx; i <= rx; ++i) {
                if (qualifies(i, ny)) {
                    if (!inRun) {
                        stack.push_back(Point{i, ny});
                        inRun = true;
                    }
                } else {
                    inRun = false;
                }
            }
        }
    }
    Cairo().surface_mark_dirty(surface_);
    return true;
}

// ---- Output ----------------------------------------------------------------

std::string DeviceContext::PngBytes() const
{
    std::string bytes;
    Cairo().surface_flush(surface_);
    // Pieces received before an error are thrown away, so a caller gets either the complete
    // picture or an empty string.
    if (Cairo().surface_write_to_png_stream(surface_, &AppendPng, &bytes) != CAIRO_STATUS_SUCCESS)
        return std::string();
    return bytes;
}

bool DeviceContext::SavePng(const std::filesystem::path& path) const
{
    const std::string bytes = PngBytes();
    // Returning here on a failed encoding leaves the file at path untouched.
    if (bytes.empty())
        return false;
    return WriteFileAtomically(path, bytes);
}

}  // namespace krv
