#pragma once
// A small 2-D device context over a Cairo image surface, in place of the
// Windows GDI device context that the two-dimensional views draw into.
//
// It offers what the module's drawing code uses: pens and brushes selected by
// value, MoveTo/LineTo, Arc, Rectangle, a flood fill of our own, and the
// mapping of logical to device coordinates (text mode and the isotropic and
// anisotropic modes with window and viewport origin and extent). The picture
// can be saved as a PNG file.
//
// Rules (those of GDI's compatible graphics mode):
// - Device coordinates are pixels, x to the right, y downwards, (0, 0) top left.
// - Logical to device: D = (L - windowOrg) * viewportExt / windowExt + viewportOrg,
//   rounded to the nearest pixel (halves away from zero); device to logical the
//   other way round.
// - A pen of width 0 or 1 (after mapping) is a one-pixel pen drawn without
//   smoothing; a line leaves out its last pixel, as LineTo does. Wider pens
//   are stroked by Cairo with round ends.
// - Arc runs counterclockwise as seen on the device surface, from the ray
//   through the start point to the ray through the end point; equal rays give
//   the whole ellipse.
// - Rectangle covers left..right-1 and top..bottom-1 (after sorting the
//   corners): the outline with the pen, the inside with the brush.
// - Colours are COLORREF values 0x00BBGGRR.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace krv {

using COLORREF = std::uint32_t;

constexpr COLORREF Rgb(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned GetRValue(COLORREF c)
{
    return c & 0xFFu;
}
constexpr unsigned GetGValue(COLORREF c)
{
    return (c >> 8) & 0xFFu;
}
constexpr unsigned GetBValue(COLORREF c)
{
    return (c >> 16) & 0xFFu;
}

// Mapping modes (GDI numbers).
inline constexpr int kMapModeText = 1;
inline constexpr int kMapModeIsotropic = 7;
inline constexpr int kMapModeAnisotropic = 8;

// Pen styles (GDI numbers).
inline constexpr int kPenSolid = 0;
inline constexpr int kPenDash = 1;
inline constexpr int kPenDot = 2;
inline constexpr int kPenDashDot = 3;
inline constexpr int kPenDashDotDot = 4;
inline constexpr int kPenNull = 5;

// Flood fill kinds (GDI numbers).
inline constexpr int kFloodFillBorder = 0;   // fill up to pixels of the given colour
inline constexpr int kFloodFillSurface = 1;  // fill the pixels of the given colour

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

struct Pen {
    int style = kPenSolid;
    int width = 0;  // logical units; 0 = one pixel whatever the mapping
    COLORREF color = 0;
    bool operator==(const Pen&) const = default;
};

struct Brush {
    bool hollow = false;  // the stock null brush: nothing is filled
    COLORREF color = 0xFFFFFF;
    static Brush Solid(COLORREF c) { return Brush{false, c}; }
    static Brush Null() { return Brush{true, 0}; }
    bool operator==(const Brush&) const = default;
};

class DeviceContext {
public:
    // A surface of width x height pixels cleared to the background colour, in
    // text mode, with a black one-pixel pen and a white brush selected.
    // Throws std::runtime_error when the surface cannot be made (sizes of 0
    // or less, or too large).
    DeviceContext(int width, int height, COLORREF background = 0xFFFFFF);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Select a pen or brush; answer the one selected before.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    const Pen& CurrentPen() const { return pen_; }
    const Brush& CurrentBrush() const { return brush_; }

    // ---- Mapping ---------------------------------------------------------
    // Answers the previous mode; an unknown mode changes nothing and answers 0.
    // Text mode resets the extents to (1, 1).
    int SetMapMode(int mode);
    int GetMapMode() const { return mapMode_; }
    // Each setter answers the previous value. Extents are ignored in text
    // mode; an extent with a 0 component is refused (answers the old value,
    // nothing changes). In isotropic mode the viewport extent is then
    // shrunk in one direction so that a logical unit has the same size in x
    // and y (rounded, at least one pixel, sign kept).
    Point SetWindowOrg(int x, int y);
    Size SetWindowExt(int cx, int cy);
    Point SetViewportOrg(int x, int y);
    Size SetViewportExt(int cx, int cy);
    Point GetWindowOrg() const { return windowOrg_; }
    Size GetWindowExt() const { return windowExt_; }
    Point GetViewportOrg() const { return viewportOrg_; }
    Size GetViewportExt() const { return viewportExt_; }

    Point LPtoDP(Point p) const;
    Point DPtoLP(Point p) const;
    void LPtoDP(Point* points, int count) const;
    void DPtoLP(Point* points, int count) const;
    // Sizes convert by the extents' magnitudes only (no origins, no signs).
    Size LPtoDP(Size s) const;
    Size DPtoLP(Size s) const;

    // ---- Drawing (logical coordinates) ------------------------------------
    // Moves the current position; answers the previous one.
    Point MoveTo(int x, int y);
    Point GetCurrentPosition() const { return current_; }
    // Line from the current position to (x, y), which becomes current.
    void LineTo(int x, int y);
    // Elliptic arc in the box (left, top)-(right, bottom), see above.
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void Rectangle(int left, int top, int right, int bottom);
    // Fills the whole surface with a colour (mapping and pen ignored).
    void Clear(COLORREF color);

    // Fills from (x, y) (logical) with the current brush: kFloodFillSurface
    // fills the four-connected area of pixels that have the colour,
    // kFloodFillBorder the area bounded by pixels of the colour. False when
    // the point is outside the surface, the brush is hollow, or the seed
    // pixel does not qualify.
    bool ExtFloodFill(int x, int y, COLORREF color, int fillType);

    // Pixel access in device coordinates; outside the surface GetPixel
    // answers 0xFFFFFFFF (GDI's CLR_INVALID) and SetPixel does nothing.
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);

    // Writes the picture as a PNG file (replaced atomically); false on failure.
    bool SavePng(const std::filesystem::path& path) const;
    // The PNG bytes of the picture (empty on failure).
    std::string PngBytes() const;

private:
    void FixIsotropic();
    double ScaleX() const;
    double ScaleY() const;
    void DeviceLine(double x0, double y0, double x1, double y1, bool lastPixel);
    void PlotPen(int x, int y);
    bool ThinPen() const;
    double PenDeviceWidth() const;
    // A drawing context on the surface set up for the wide pen: its colour,
    // width and round caps, no antialiasing (the caller destroys it).
    cairo_t* WidePenContext();
    // Sets a window or viewport extent as the map mode allows; the old one.
    Size SetExtent(Size& extent, int cx, int cy);
    std::uint32_t* Row(int y) const;

    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Pen pen_;
    Brush brush_;
    int mapMode_ = kMapModeText;
    Point windowOrg_;
    Size windowExt_{1, 1};
    Point viewportOrg_;
    Size viewportExt_{1, 1};
    Point current_;
    unsigned styleCounter_ = 0;  // position in the pen's dash pattern
};

}  // namespace krv
