/*
 * Checks how the extents of a drawing become a view: colours, palette, orientation, scale,
 * offsets, and the mapping to a device rectangle. The fixture gives each test the same 200 x 100
 * drawing and registers a fake host, which supplies the display length that the fitted scale is
 * derived from. DxfDarstellungTransformieren writes its result into the CDxfDaten, and
 * PunktInAnsicht and PunktTransformieren then use those members, so the transformation has to run
 * before any point is converted.
 */
#include "foundation/DxfDarstellung.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "foundation/DxfDaten.h"
#include "platform/DeviceContext.h"

namespace {

// Supplies fixed display values, so the expected scales and palettes do not depend on a real
// screen. A length of 1000 over the 200 wide drawing gives a fitted scale of 5.
class FakeViewHost : public krv::DxfViewHost {
public:
    double length = 1000.0;
    std::array<uint32_t, 7> colours{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    std::string dir;
    double DisplayLength() override { return length; }
    std::array<uint32_t, 7> DisplayColours() override { return colours; }
    std::string DirectoryDxf() override { return dir; }
};

// The host is registered by address, not handed to each call. TearDown unregisters it before the
// fixture and its host_ member are destroyed, so no later test can reach a dead host.
class DxfDarstellungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        krv::SetDxfViewHost(&host_);
        // A drawing 200 wide and 100 high with its lower left corner at (10, 20).
        d_.m_dMinX = 10;
        d_.m_dMaxX = 210;
        d_.m_dMinY = 20;
        d_.m_dMaxY = 120;
    }
    void TearDown() override { krv::SetDxfViewHost(nullptr); }

    FakeViewHost host_;
    CDxfDaten d_;
};

}  // namespace

TEST(DxfFarbenTest, ColourNumbers)
{
    const uint32_t expected[8] = {0x303030, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};
    for (int i = 0; i < 8; ++i) {
        // Starts at 1, which is none of the expected colours, so a call that returns true without
        // writing is caught.
        uint32_t rgb = 1;
        EXPECT_TRUE(DxfFarbnummerZuRgb(i, rgb));
        EXPECT_EQ(rgb, expected[i]) << i;
    }
    for (int bad : {8, -1, 256}) {
        // A number outside 0 to 7 must return false and leave the caller's value as it was.
        uint32_t rgb = 1234;
        EXPECT_FALSE(DxfFarbnummerZuRgb(bad, rgb));
        EXPECT_EQ(rgb, 1234u);
    }
}

TEST_F(DxfDarstellungTest, ReferenceSizeAndPalette)
{
    DxfMassstabSetzen(d_, 500.0);
    EXPECT_DOUBLE_EQ(d_.m_dReferenceSize, 500.0);
    // Entry 0 is 0. Entries 1 to 7 take the host's colours in the index order 4, 5, 3, 6, 0, 1, 2.
    const std::array<uint32_t, 8> expected{0, 0x55, 0x66, 0x44, 0x77, 0x11, 0x22, 0x33};
    EXPECT_EQ(d_.m_Palette, expected);
}

TEST_F(DxfDarstellungTest, OrientationTable)
{
    // One row of the table: the requested orientation, then the members expected afterwards. A
    // negative sign mirrors an axis into negative values and the offset shifts it back. At
    // rotation 90, x is minus the relative Y plus 100, which runs from 100 down to 0.
    struct Case {
        int rotation;
        int mirrored;
        int mirroredFlag, swapped;
        double rot, width, height, scale, signX, signY, offX, offY;
    };
    // Drawing 200 x 100, display length 1000, no profile values.
    const Case cases[] = {
        {45, 0, 0, 0, 0, 200, 100, 7.0, 1, 1, 0, 0},  // code 0: nothing fitted
        {0, 0, 0, 0, 0, 200, 100, 5, 1, 1, 0, 0},           {90, 0, 0, 1, 90, 100, 200, 5, -1, 1, 100, 0},
        {180, 0, 0, 0, 180, 200, 100, 5, -1, -1, 200, 100}, {270, 0, 0, 1, 270, 100, 200, 5, 1, -1, 0, 200},
        {45, 1, 1, 0, 0, 200, 100, 7.0, 1, 1, 0, 0},  // code 5: only the flag
        {0, 1, 1, 0, 0, 200, 100, 5, -1, 1, 200, 0},        {90, 1, 1, 1, 90, 100, 200, 5, -1, -1, 100, 200},
        {180, 1, 1, 0, 180, 200, 100, 5, 1, -1, 0, 100},    {270, 1, 1, 1, 270, 100, 200, 5, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // The preset 7 survives only in the two rows with rotation 45, where nothing is fitted.
        // The same d_ serves each row, so the mirrored 45 row, which follows a swapped one, also
        // shows that the swap, signs and offsets are reset.
        d_.m_dScale = 7.0;
        CDxfGraphikAttribute a;
        a.m_nRotation = c.rotation;
        a.m_nMirrored = c.mirrored;
        DxfDarstellungTransformieren(d_, nullptr, a);
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " mirrored " << c.mirrored);
        EXPECT_EQ(d_.m_nMirrored, c.mirroredFlag);
        EXPECT_EQ(d_.m_nAxesSwapped, c.swapped);
        EXPECT_DOUBLE_EQ(d_.m_dRotation, c.rot);
        EXPECT_DOUBLE_EQ(d_.m_dWidth, c.width);
        EXPECT_DOUBLE_EQ(d_.m_dHeight, c.height);
        EXPECT_DOUBLE_EQ(d_.m_dScale, c.scale);
        EXPECT_DOUBLE_EQ(d_.m_dSignX, c.signX);
        EXPECT_DOUBLE_EQ(d_.m_dSignY, c.signY);
        EXPECT_DOUBLE_EQ(d_.m_dOffsetX, c.offX);
        EXPECT_DOUBLE_EQ(d_.m_dOffsetY, c.offY);
        EXPECT_DOUBLE_EQ(d_.m_dDepth, 0.0);
    }
}

TEST_F(DxfDarstellungTest, ProfileValuesOffsetsAndPointTransform)
{
    CProfilZeichenwerte werte;
    werte.m_dProfilLaenge = 6000;
    werte.m_dRandX = 50;
    werte.m_dRandY = 25;
    CDxfGraphikAttribute a;
    a.m_nRotation = 90;
    a.m_pProfilWerte = &werte;
    a.m_nPixelOriginX = 3;
    a.m_nPixelOriginY = -4;
    a.m_nSinglePen = 1;
    const double offset[2] = {1.5, 2.5};
    DxfDarstellungTransformieren(d_, nullptr, a, offset);
    // Rotation 90: width = H + MX, height = W + MY.
    EXPECT_DOUBLE_EQ(d_.m_dWidth, 150.0);
    EXPECT_DOUBLE_EQ(d_.m_dHeight, 225.0);
    // The larger side decides the fit: 225 is greater than 150.
    EXPECT_DOUBLE_EQ(d_.m_dScale, 1000.0 / 225.0);
    // The mirrored X axis starts at the full width: 150 + 1.5. The Y axis keeps its sign, so its
    // offset is only the margin: 25 + 2.5.
    EXPECT_DOUBLE_EQ(d_.m_dOffsetX, 151.5);
    EXPECT_DOUBLE_EQ(d_.m_dOffsetY, 27.5);
    EXPECT_DOUBLE_EQ(d_.m_dMaxZ, 6000.0);
    EXPECT_DOUBLE_EQ(d_.m_dDepth, 6000.0);
    EXPECT_EQ(d_.m_nSinglePen, 1);

    // The drawing's corner (210, 120) is (200, 100) relative; swapped and
    // signed: (-100, 200); offset: (51.5, 227.5).
    double vx = 0, vy = 0;
    d_.PunktInAnsicht(210, 120, 1, vx, vy);
    EXPECT_DOUBLE_EQ(vx, 51.5);
    EXPECT_DOUBLE_EQ(vy, 227.5);
    d_.PunktInAnsicht(210, 120, 0, vx, vy);  // not relative
    // Without the relative flag the lower left corner is not subtracted, so the swapped X comes
    // from the raw Y of 120.
    EXPECT_DOUBLE_EQ(vx, 151.5 - 120);
    int x = 0, y = 0;
    d_.m_dScale = 2.0;
    d_.PunktTransformieren(210, 120, 1, x, y);
    // The view point (51.5, 227.5) is scaled by 2 first. The pixel origin (3, -4) is added
    // afterwards and is not scaled.
    EXPECT_EQ(x, 103 + 3);
    EXPECT_EQ(y, 455 - 4);
    // Truncation toward zero.
    d_.m_dScale = 0.1;
    d_.PunktTransformieren(10 + 0, 20 + 0, 1, x, y);  // view (151.5, 27.5)
    EXPECT_EQ(x, 15 + 3);
    // The scaled Y is 2.75. It is cut to 2 before the origin is added, giving -2; adding first
    // would give -1.25 and so -1.
    EXPECT_EQ(y, 2 - 4);
}

TEST(DxfDoubleToIntTest, TruncatesLikeTheProcessor)
{
    struct Case {
        double in;
        int out;
    };
    // Values that no int can hold, NaN and the infinities included, must give INT_MIN. A plain
    // cast of such a value is undefined behaviour in C++, so the conversion has to handle them
    // itself.
    const Case cases[] = {{2.9, 2},
                          {-2.9, -2},
                          {2147483647.0, INT_MAX},
                          {-2147483648.0, INT_MIN},
                          {2147483648.0, INT_MIN},
                          {1e300, INT_MIN},
                          {-1e300, INT_MIN},
                          {std::numeric_limits<double>::quiet_NaN(), INT_MIN},
                          {std::numeric_limits<double>::infinity(), INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(krv::DxfDoubleToInt(c.in), c.out) << c.in;
}

TEST_F(DxfDarstellungTest, GivenScaleAndMappingToTheRectangle)
{
    // Not mapping: only the reference Y is taken from the rectangle.
    CDxfGraphikAttribute a;
    a.m_nTop = 77;
    a.m_nScaleGiven = 1;
    a.m_dScale = 2.0;
    DxfDarstellungTransformieren(d_, nullptr, a);
    EXPECT_DOUBLE_EQ(d_.m_dScale, 2.0);
    EXPECT_EQ(d_.m_nReferenceY, 77);

    struct Case {
        int mode;
        krv::Point windowOrg;
    };
    // Window 1000 x 500 (fitted scale 5 times 200 x 100, also when the
    // request gives its scale); rectangle 240 x 240 at (10, 20): isotropic
    // mapping shrinks the viewport to 240 x 120, so the rectangle is
    // 1000 x 1000 logical units.
    for (const Case& c : {Case{1, {0, 0}}, Case{2, {0, 0}}, Case{3, {0, 1500}}, Case{4, {0, 0}}}) {
        // A new context for each mode keeps the origins and extents of the previous mode out of
        // the check.
        krv::DeviceContext dc(300, 300);
        CDxfGraphikAttribute m;
        m.m_nMapToRectangle = 1;
        m.m_nScaleGiven = 1;
        m.m_dScale = 3.0;
        m.m_nLeft = 10;
        m.m_nTop = 20;
        m.m_nRight = 250;
        m.m_nBottom = 260;
        m.m_nPlacementMode = c.mode;
        // With mapping on, the reference Y must not be taken from the rectangle's top, so this
        // value has to survive.
        d_.m_nReferenceY = -5;
        DxfDarstellungTransformieren(d_, &dc, m);
        SCOPED_TRACE(c.mode);
        EXPECT_DOUBLE_EQ(d_.m_dScale, 3.0);
        EXPECT_EQ(d_.m_nReferenceY, -5);
        EXPECT_EQ(dc.GetMapMode(), krv::kMapModeIsotropic);
        EXPECT_EQ(dc.GetWindowExt(), (krv::Size{1000, 500}));
        // For mode 3 the 1500 equals the window height of 500 plus the 1000 logical units of the
        // rectangle. For mode 2 the window width of 1000 minus those 1000 units gives 0, so this
        // rectangle cannot tell mode 2 from mode 1.
        EXPECT_EQ(dc.GetWindowOrg(), c.windowOrg);
        if (c.mode <= 3) {
            EXPECT_EQ(dc.GetViewportExt(), (krv::Size{240, 120}));
            EXPECT_EQ(dc.GetViewportOrg(), (krv::Point{10, 20}));
        } else {
            EXPECT_EQ(dc.GetViewportOrg(), (krv::Point{0, 0}));  // other modes place nothing
        }
    }
    // Placement mode 2 aligns to the rectangle's right edge: a rectangle
    // narrower than the window moves the window origin.
    krv::DeviceContext dc(300, 300);
    CDxfGraphikAttribute m;
    m.m_nMapToRectangle = 1;
    m.m_nRight = 100;
    m.m_nBottom = 20;
    m.m_nPlacementMode = 2;
    DxfDarstellungTransformieren(d_, &dc, m);
    // Window 1000 x 500, viewport 100 x 20 -> 40 x 20: logical width 2500.
    EXPECT_EQ(dc.GetViewportExt(), (krv::Size{40, 20}));
    // 40 pixels show 1000 logical units, so the 100 pixel wide rectangle spans 2500 and the origin
    // moves to -1500.
    EXPECT_EQ(dc.GetWindowOrg(), (krv::Point{1000 - 2500, 0}));
}

TEST_F(DxfDarstellungTest, NoHostMeansNoDisplayLength)
{
    // With no host the display length counts as 0, so the fitted scale is 0 / 200 and the palette
    // is all zeros.
    krv::SetDxfViewHost(nullptr);
    CDxfGraphikAttribute a;
    DxfDarstellungTransformieren(d_, nullptr, a);
    EXPECT_DOUBLE_EQ(d_.m_dScale, 0.0);
    DxfMassstabSetzen(d_, 1.0);
    EXPECT_EQ(d_.m_Palette, (std::array<uint32_t, 8>{}));
}
