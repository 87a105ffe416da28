#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/TextFile.h"

using namespace krv;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

int CountPixels(const DeviceContext& dc, COLORREF c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
{
    if (x1 < 0)
        x1 = dc.Width();
    if (y1 < 0)
        y1 = dc.Height();
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (dc.GetPixel(x, y) == c)
                ++n;
    return n;
}

std::filesystem::path FreshDir()
{
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("krv_canvas_" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(CanvasMappingTest, IsotropicShrinksTheLargerUnit)
{
    struct Case {
        Size window;
        Size viewport;
        Size expected;
    };
    const Case cases[] = {
        {{200, 100}, {400, 400}, {400, 200}},    // x unit 2, y unit 4 -> y shrinks
        {{100, 200}, {400, 400}, {200, 400}},    // x shrinks
        {{100, 100}, {300, -300}, {300, -300}},  // equal units, sign kept
        {{100000, 1}, {10, 10}, {10, 1}},        // never below one pixel
    };
    for (const Case& c : cases) {
        DeviceContext dc(10, 10);
        EXPECT_EQ(dc.SetMapMode(kMapModeIsotropic), kMapModeText);
        dc.SetWindowExt(c.window.cx, c.window.cy);
        dc.SetViewportExt(c.viewport.cx, c.viewport.cy);
        EXPECT_EQ(dc.GetViewportExt(), c.expected) << c.window.cx << "x" << c.window.cy;
    }
}

TEST(CanvasMappingTest, LogicalAndDeviceConversion)
{
    DeviceContext dc(50, 50);
    // Text mode: extents are fixed at 1, origins still apply.
    dc.SetWindowExt(5, 5);
    EXPECT_EQ(dc.GetWindowExt(), (Size{1, 1}));
    dc.SetViewportOrg(10, 20);
    EXPECT_EQ(dc.LPtoDP(Point{1, 2}), (Point{11, 22}));

    dc.SetMapMode(kMapModeAnisotropic);
    dc.SetWindowOrg(100, 0);
    dc.SetWindowExt(1000, 500);
    dc.SetViewportExt(100, -100);  // anisotropic: no adjustment
    EXPECT_EQ(dc.GetViewportExt(), (Size{100, -100}));
    EXPECT_EQ(dc.LPtoDP(Point{600, 250}), (Point{60, -30}));
    EXPECT_EQ(dc.DPtoLP(Point{60, -30}), (Point{600, 250}));
    // Rounding to the nearest pixel, halves away from zero.
    EXPECT_EQ(dc.LPtoDP(Point{105, 0}), (Point{11, 20}));
    EXPECT_EQ(dc.LPtoDP(Point{94, 0}), (Point{9, 20}));
    // A zero extent is refused.
    dc.SetWindowExt(0, 10);
    EXPECT_EQ(dc.GetWindowExt(), (Size{1000, 500}));
    EXPECT_EQ(dc.SetMapMode(99), 0);
    EXPECT_EQ(dc.GetMapMode(), kMapModeAnisotropic);
}

TEST(CanvasDrawTest, LineLeavesOutItsLastPixel)
{
    DeviceContext dc(20, 20);
    dc.SelectPen(Pen{kPenSolid, 0, kRed});
    dc.MoveTo(2, 5);
    dc.LineTo(12, 5);
    EXPECT_EQ(CountPixels(dc, kRed), 10);
    EXPECT_EQ(dc.GetPixel(2, 5), kRed);
    EXPECT_EQ(dc.GetPixel(11, 5), kRed);
    EXPECT_EQ(dc.GetPixel(12, 5), kWhite);
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{12, 5}));
    // A diagonal line touches every row once.
    dc.Clear(kWhite);
    dc.MoveTo(0, 0);
    dc.LineTo(10, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(dc.GetPixel(i, i), kRed);
    // Off-surface parts are clipped, a null pen draws nothing.
    dc.Clear(kWhite);
    dc.MoveTo(-100, 3);
    dc.LineTo(100, 3);
    EXPECT_EQ(CountPixels(dc, kRed), 20);
    // Far-off ends are clipped, not walked.
    dc.Clear(kWhite);
    dc.MoveTo(-2000000000, 4);
    dc.LineTo(2000000000, 4);
    EXPECT_EQ(CountPixels(dc, kRed, 0, 4, 20, 5), 20);
    dc.MoveTo(-2000000000, -2000000000);
    dc.LineTo(2000000000, 2000000000);
    EXPECT_EQ(dc.GetPixel(10, 10), kRed);
    dc.Clear(kWhite);
    dc.SelectPen(Pen{kPenNull, 0, kRed});
    dc.MoveTo(0, 8);
    dc.LineTo(19, 8);
    EXPECT_EQ(CountPixels(dc, kRed, 0, 8, 20, 9), 0);
}

TEST(CanvasDrawTest, ArcRunsCounterclockwiseOnTheSurface)
{
    // Box 0..101 has its centre at (50, 50), radius 50.
    DeviceContext dc(101, 101);
    dc.SelectPen(Pen{kPenSolid, 0, kBlue});
    // From the right ray to the top ray: the upper right quarter.
    dc.Arc(0, 0, 101, 101, 100, 50, 50, 0);
    EXPECT_GT(CountPixels(dc, kBlue, 51, 0, 101, 50), 50);
    EXPECT_EQ(CountPixels(dc, kBlue, 0, 0, 48, 101), 0);
    EXPECT_EQ(CountPixels(dc, kBlue, 0, 53, 101, 101), 0);
    // From the top ray to the right ray: the other three quarters.
    dc.Clear(kWhite);
    dc.Arc(0, 0, 101, 101, 50, 0, 100, 50);
    EXPECT_EQ(CountPixels(dc, kBlue, 53, 0, 101, 48), 0);
    EXPECT_GT(CountPixels(dc, kBlue, 0, 0, 48, 101), 100);
    // Equal rays: the whole circle, closed so that a fill stays inside.
    dc.Clear(kWhite);
    dc.Arc(0, 0, 101, 101, 100, 100, 100, 100);
    dc.SelectBrush(Brush::Solid(kRed));
    ASSERT_TRUE(dc.ExtFloodFill(50, 50, kWhite, kFloodFillSurface));
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dc.GetPixel(100, 100), kWhite);
    const int inside = CountPixels(dc, kRed);
    EXPECT_NEAR(inside, 3.14159 * 49 * 49, 300);
}

TEST(CanvasDrawTest, RectangleOutlineAndBrush)
{
    DeviceContext dc(20, 20);
    dc.SelectPen(Pen{kPenSolid, 0, kRed});
    dc.SelectBrush(Brush::Solid(kBlue));
    dc.Rectangle(12, 12, 2, 2);  // corners are sorted
    // Outline on 2..11, inside 3..10.
    EXPECT_EQ(dc.GetPixel(2, 2), kRed);
    EXPECT_EQ(dc.GetPixel(11, 11), kRed);
    EXPECT_EQ(dc.GetPixel(12, 12), kWhite);
    EXPECT_EQ(CountPixels(dc, kBlue), 8 * 8);
    EXPECT_EQ(CountPixels(dc, kRed), 4 * 9);
    dc.Clear(kWhite);
    dc.SelectBrush(Brush::Null());
    dc.Rectangle(2, 2, 12, 12);
    EXPECT_EQ(CountPixels(dc, kBlue), 0);
    EXPECT_EQ(dc.GetPixel(5, 5), kWhite);
}

TEST(CanvasDrawTest, FloodFillSurfaceAndBorder)
{
    DeviceContext dc(30, 30);
    dc.SelectPen(Pen{kPenSolid, 0, kRed});
    dc.SelectBrush(Brush::Null());
    dc.Rectangle(5, 5, 20, 20);
    dc.SelectBrush(Brush::Solid(kBlue));
    EXPECT_TRUE(dc.ExtFloodFill(10, 10, kWhite, kFloodFillSurface));
    EXPECT_EQ(CountPixels(dc, kBlue), 13 * 13);
    EXPECT_EQ(dc.GetPixel(2, 2), kWhite);
    // The seed no longer has the colour: nothing to fill.
    EXPECT_FALSE(dc.ExtFloodFill(10, 10, kWhite, kFloodFillSurface));
    // Border fill: everything outside the red outline up to it.
    dc.SelectBrush(Brush::Solid(0x00FF00));
    EXPECT_TRUE(dc.ExtFloodFill(0, 0, kRed, kFloodFillBorder));
    EXPECT_EQ(CountPixels(dc, 0x00FF00), 30 * 30 - 15 * 15);
    // Outside the surface, on the border colour, or with a hollow brush: false.
    EXPECT_FALSE(dc.ExtFloodFill(-1, 0, kRed, kFloodFillBorder));
    EXPECT_FALSE(dc.ExtFloodFill(5, 5, kRed, kFloodFillBorder));
    dc.SelectBrush(Brush::Null());
    EXPECT_FALSE(dc.ExtFloodFill(0, 0, 0x00FF00, kFloodFillSurface));
    // A fill colour equal to the filled colour ends.
    dc.SelectBrush(Brush::Solid(0x00FF00));
    EXPECT_TRUE(dc.ExtFloodFill(0, 0, 0x00FF00, kFloodFillSurface));
}

TEST(CanvasDrawTest, MappingAppliesToDrawing)
{
    DeviceContext dc(100, 100);
    dc.SetMapMode(kMapModeIsotropic);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(100, 100);
    dc.SetViewportOrg(0, 0);
    dc.SelectPen(Pen{kPenSolid, 0, kRed});
    dc.MoveTo(0, 500);
    dc.LineTo(1000, 500);
    EXPECT_EQ(CountPixels(dc, kRed), 100);
    EXPECT_EQ(CountPixels(dc, kRed, 0, 50, 100, 51), 100);
    // A wide pen is stroked by its mapped width.
    dc.Clear(kWhite);
    dc.SelectPen(Pen{kPenSolid, 50, kBlue});
    dc.MoveTo(200, 500);
    dc.LineTo(800, 500);
    EXPECT_EQ(dc.GetPixel(50, 48), kBlue);
    EXPECT_EQ(dc.GetPixel(50, 52), kBlue);
    EXPECT_EQ(dc.GetPixel(50, 60), kWhite);
}

TEST(CanvasOutputTest, SavesPng)
{
    const auto dir = FreshDir();
    DeviceContext dc(16, 8, kBlue);
    ASSERT_TRUE(dc.SavePng(dir / "p.png"));
    const auto bytes = ReadFileBytes(dir / "p.png");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // A folder that does not exist: false, nothing left behind.
    EXPECT_FALSE(dc.SavePng(dir / "missing" / "p.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
    EXPECT_THROW(DeviceContext(0, 10), std::runtime_error);
}
