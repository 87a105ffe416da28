#include "foundation/DxfZeichnen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "foundation/DxfDarstellung.h"
#include "foundation/tests/DxfElementSupport.h"
#include "platform/DeviceContext.h"
#include "platform/TextFile.h"

namespace fs = std::filesystem;

namespace {

class FakeViewHost : public krv::DxfViewHost {
public:
    double length = 1000.0;
    std::array<uint32_t, 7> colours{0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0x404040};
    std::string dir;
    double DisplayLength() override { return length; }
    std::array<uint32_t, 7> DisplayColours() override { return colours; }
    std::string DirectoryDxf() override { return dir; }
};

using dxftest::InsertOf;
using dxftest::MakeLine;

class DxfZeichnenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("krv_dxfdraw_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_ / "dxf");
        host_.dir = (dir_ / "dxf").string();
        krv::SetDxfViewHost(&host_);
    }
    void TearDown() override
    {
        krv::SetDxfViewHost(nullptr);
        fs::remove_all(dir_);
    }

    // A drawing of one layer; extents computed.
    static CDxfDaten Drawing(CDxfLayerElement layer)
    {
        CDxfDaten d;
        d.m_Layers.push_back(std::move(layer));
        d.AusdehnungBerechnen();
        d.m_nExtentsValid = 1;
        return d;
    }

    static void ExpectPoint(const CVektor& p, double x, double y, double tol = 1e-9)
    {
        EXPECT_NEAR(p.x, x, tol);
        EXPECT_NEAR(p.y, y, tol);
        EXPECT_DOUBLE_EQ(p.z, 0.0);
    }

    FakeViewHost host_;
    fs::path dir_;
};

// An ASCII DXF text with the entity lines given.
std::string DxfText(const std::string& entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

std::string LineEntity(const char* layer, double x1, double y1, double x2, double y2)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, "0\nLINE\n8\n%s\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n", layer, x1, y1, x2, y2);
    return buf;
}

}  // namespace

TEST_F(DxfZeichnenTest, SegmentsOfLinesAreRelativeToTheExtents)
{
    CDxfLayerElement layer("PROFIL");
    layer.AppendLine(MakeLine(0, 0, 0, 100));
    layer.AppendLine(MakeLine(-50, 0, -50, 0));
    CDxfDaten d = Drawing(layer);
    CDxfGraphikAttribute a;
    DxfDatenZeichnen(d, nullptr, a, 1, kDxfModusSegmente);
    ASSERT_EQ(d.m_Segments.GetSize(), 2);
    ExpectPoint(d.m_Segments.GetAt(0).m_Start, 50, 0);
    ExpectPoint(d.m_Segments.GetAt(0).m_Ende, 50, 100);
    EXPECT_EQ(d.m_nFillSeedX, -1);
}

TEST_F(DxfZeichnenTest, CircleAndArcChords)
{
    CDxfLayerElement layer("L");
    auto circle = std::make_unique<CDxfCircleElement>();
    circle->m_dCenterX = 20;
    circle->m_dCenterY = 20;
    circle->m_dRadius = 10;
    layer.m_Elements.emplace_back(std::move(circle));
    CDxfDaten d = Drawing(layer);
    CDxfGraphikAttribute a;
    DxfDatenZeichnen(d, nullptr, a, 1, kDxfModusSegmente);
    ASSERT_EQ(d.m_Segments.GetSize(), 23);
    for (int i = 0; i < d.m_Segments.GetSize(); ++i) {
        const CLinie& l = d.m_Segments.GetAt(i);
        EXPECT_NEAR(std::hypot(l.m_Start.x - 10, l.m_Start.y - 10), 10, 1e-9);
        if (i > 0) {
            EXPECT_TRUE(l.m_Start == d.m_Segments.GetAt(i - 1).m_Ende);
        }
    }

    // An ARC 0..90 about the origin, turned by 90 degrees or mirrored: the
    // chords run from (10, 10) to (0, 0) around the view centre (10, 0).
    for (const auto& [rotation, mirrored] : {std::pair{90, 0}, std::pair{0, 1}}) {
        CDxfLayerElement arcLayer("L");
        auto arc = std::make_unique<CDxfArcElement>();
        arc->m_dRadius = 10;
        arc->m_dStartAngle = 0;
        arc->m_dEndAngle = 90;
        arcLayer.m_Elements.emplace_back(std::move(arc));
        CDxfDaten ad = Drawing(arcLayer);
        CDxfGraphikAttribute aa;
        aa.m_nRotation = rotation;
        aa.m_nMirrored = mirrored;
        DxfDatenZeichnen(ad, nullptr, aa, 1, kDxfModusSegmente);
        SCOPED_TRACE(rotation);
        ASSERT_GT(ad.m_Segments.GetSize(), 3);
        ExpectPoint(ad.m_Segments.GetAt(0).m_Start, 10, 10);
        ExpectPoint(ad.m_Segments.GetAt(ad.m_Segments.GetUpperBound()).m_Ende, 0, 0);
        for (int i = 0; i < ad.m_Segments.GetSize(); ++i) {
            const CVektor& p = ad.m_Segments.GetAt(i).m_Ende;
            EXPECT_NEAR(std::hypot(p.x - 10, p.y), 10, 1e-9);
        }
    }
}

TEST_F(DxfZeichnenTest, PolylineBulgesGiveArcsOnTheirSide)
{
    for (double bulge : {1.0, -1.0}) {
        CDxfLayerElement layer("L");
        auto p = std::make_unique<CDxfPolylineElement>();
        CDxfVertexElement v0, v1;
        v0.m_dBulge = bulge;
        v1.m_dX = 10;
        p->m_Vertices = {v0, v1};
        p->GrenzenBerechnen();
        layer.m_Elements.emplace_back(std::move(p));
        CDxfDaten d = Drawing(layer);
        CDxfGraphikAttribute a;
        DxfDatenZeichnen(d, nullptr, a, 1, kDxfModusSegmente);
        SCOPED_TRACE(bulge);
        // A positive bulge turns counterclockwise from (0, 0) to (10, 0):
        // below the chord (min Y -5, so the centre is at view (5, 5)).
        const double cy = bulge > 0 ? 5.0 : 0.0;
        ASSERT_GT(d.m_Segments.GetSize(), 4);
        for (int i = 0; i < d.m_Segments.GetSize(); ++i) {
            const CVektor& q = d.m_Segments.GetAt(i).m_Start;
            EXPECT_NEAR(std::hypot(q.x - 5, q.y - cy), 5, 1e-9);
            if (bulge > 0) {
                EXPECT_LE(q.y, cy + 1e-9);
            } else {
                EXPECT_GE(q.y, cy - 1e-9);
            }
        }
    }
}

TEST_F(DxfZeichnenTest, InsertsPlaceBlocksAndOverwriteNestedScales)
{
    CDxfDaten d;
    CDxfBlockElement b;
    b.m_strName = "B";
    b.m_dBaseX = 1;
    b.m_dBaseY = 2;
    b.m_Elements.push_back(CDxfElement(std::make_unique<CDxfLineElement>(MakeLine(0, 0, 1, 0))));
    d.m_Blocks.push_back(b);
    CDxfBlockElement outer;
    outer.m_strName = "A";
    outer.m_Elements.push_back(InsertOf("B", 0, 0, 5, 5));
    d.m_Blocks.push_back(outer);
    CDxfBlockElement loop;  // inserts itself: drawing must end
    loop.m_strName = "SCHLEIFE";
    loop.m_Elements.push_back(InsertOf("SCHLEIFE", 1, 0));
    d.m_Blocks.push_back(loop);
    CDxfLayerElement layer("L");
    layer.m_Elements.push_back(InsertOf("B", 10, 20, 2, 3));
    layer.m_Elements.push_back(InsertOf("A", 100, 0, 2, 2));
    layer.m_Elements.push_back(InsertOf("SCHLEIFE", 0, 0));
    d.m_Layers.push_back(layer);
    d.m_dMinX = d.m_dMinY = 0;
    d.m_dMaxX = d.m_dMaxY = 200;
    CDxfGraphikAttribute a;
    DxfDatenZeichnen(d, nullptr, a, 1, kDxfModusSegmente);
    ASSERT_EQ(d.m_Segments.GetSize(), 2);
    // Insertion point plus base point, the insert's own scales.
    ExpectPoint(d.m_Segments.GetAt(0).m_Start, 11, 22);
    ExpectPoint(d.m_Segments.GetAt(0).m_Ende, 13, 22);
    // Nested: the inner insert's scales became the block's (1) times 2.
    EXPECT_DOUBLE_EQ(d.m_Blocks[1].m_Elements[0].GetInsert()->m_dScaleX, 2.0);
    ExpectPoint(d.m_Segments.GetAt(1).m_Start, 101, 2);
    ExpectPoint(d.m_Segments.GetAt(1).m_Ende, 103, 2);
}

TEST_F(DxfZeichnenTest, PensOfLayersAndElements)
{
    CDxfLayerElement layer("L");
    layer.m_nColor = 9;  // no palette pen: the white default pen
    layer.AppendLine(MakeLine(0, 10, 100, 10));
    layer.AppendLine(MakeLine(0, 50, 100, 50, 1));
    auto circle = std::make_unique<CDxfCircleElement>();
    circle->m_dCenterX = 50;
    circle->m_dCenterY = 80;
    circle->m_dRadius = 10;
    circle->m_nColor = 0;  // circles keep the current pen for colour 0
    layer.m_Elements.emplace_back(std::move(circle));
    CDxfDaten d = Drawing(layer);
    DxfMassstabSetzen(d, 10000);
    krv::DeviceContext dc(100, 100, 0x000000);
    const krv::Pen pen{krv::kPenDot, 0, 0x123456};
    const krv::Brush brush = krv::Brush::Solid(0x654321);
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    CDxfGraphikAttribute a;
    a.m_nMapToRectangle = 1;
    a.m_nRight = 100;
    a.m_nBottom = 80;
    a.m_nPlacementMode = 1;
    host_.length = 100;
    DxfDatenZeichnen(d, &dc, a, 1, kDxfModusZeichnen);
    // Drawing 100 x 80 from (0, 10) into 100 x 80 pixels: scale 1, y down.
    EXPECT_EQ(dc.GetPixel(50, 0), 0xFFFFFFu);
    EXPECT_EQ(dc.GetPixel(50, 40), d.m_Palette[1]);
    EXPECT_EQ(dc.GetPixel(50, 60), 0xFFFFFFu);  // top of the circle
    EXPECT_EQ(dc.GetPixel(40, 70), 0xFFFFFFu);  // its left side
    EXPECT_EQ(dc.CurrentPen(), pen);
    EXPECT_EQ(dc.CurrentBrush(), brush);

    // A single pen draws everything in its colour.
    dc.Clear(0);
    a.m_nSinglePen = 1;
    a.m_PenColor = 0x00FF00;
    DxfDatenZeichnen(d, &dc, a, 1, kDxfModusZeichnen);
    EXPECT_EQ(dc.GetPixel(50, 40), 0x00FF00u);
    EXPECT_EQ(dc.GetPixel(50, 0), 0x00FF00u);
    EXPECT_EQ(dc.CurrentPen(), pen);
}

TEST_F(DxfZeichnenTest, BackgroundFromTheProfileName)
{
    // The profile's own drawing: a line from (0, 0) to (10, 0) and one up to (0, 5).
    krv::WriteFileAtomically(dir_ / "dxf" / "4711.dxf",
                             DxfText(LineEntity("P", 0, 0, 10, 0) + LineEntity("P", 0, 0, 0, 5)));
    krv::WriteFileAtomically(dir_ / "x.dxf", DxfText(LineEntity("P", 0, 0, 99, 0)));

    struct Case {
        const char* name;
        int segments;   // 2 from the background, 1 own
        double firstY;  // y of the first background segment's start
    };
    const Case cases[] = {
        {"4711.07", 3, 5.0},         // mirrored and turned by 180: y flipped
        {"4711.00", 3, 0.0},         // as drawn
        {"4711", 3, 0.0},            // no extension: file 4711.dxf, no turn
        {"ABC.00", 1, -1},           // atol gives 0: no background
        {"4712.00", 1, -1},          // no such file
        {"4711/../../x.00", 1, -1},  // not a bare file name: never read
    };
    for (const Case& c : cases) {
        CDxfLayerElement own("OWN");
        own.AppendLine(MakeLine(0, 0, 1, 1));
        CDxfDaten d = Drawing(own);
        CProfilZeichenwerte werte;
        werte.SetDxfName(c.name);
        CDxfGraphikAttribute a;
        a.m_pProfilWerte = &werte;
        a.m_nDrawBackground = 1;
        DxfDatenZeichnen(d, nullptr, a, 1, kDxfModusSegmente);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(d.m_Segments.GetSize(), c.segments);
        if (c.segments == 3) {
            EXPECT_NEAR(d.m_Segments.GetAt(0).m_Start.y, c.firstY, 1e-9);
            EXPECT_NEAR(d.m_Segments.GetAt(0).m_Ende.y, c.firstY, 1e-9);
        }
    }
}

TEST(DxfProfilZeichenwerteTest, NameIsBounded)
{
    CProfilZeichenwerte w;
    EXPECT_EQ(w.GetDxfName(), "");
    EXPECT_DOUBLE_EQ(w.m_dProfilLaenge, 0.0);
    w.SetDxfName(std::string(80, '7'));
    EXPECT_EQ(w.GetDxfName(), std::string(50, '7'));
    w.SetDxfName("4711.07");
    EXPECT_EQ(w.GetDxfName(), "4711.07");
}

// A profile section over its own DXF drawing, filled and framed, saved as
// PNG for a person to look at (KRV_KEEP_PNG=1 keeps it in the build folder).
TEST_F(DxfZeichnenTest, DrawsAFilledProfileAsPng)
{
    // An aluminium-like section 60 x 40 with rounded corners and a chamber.
    const std::string outline = "0\nPOLYLINE\n8\nPROFIL\n66\n1\n70\n1\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n5\n20\n0\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n55\n20\n0\n42\n0.41421356\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n60\n20\n5\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n60\n20\n35\n42\n0.41421356\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n55\n20\n40\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n5\n20\n40\n42\n0.41421356\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n0\n20\n35\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n0\n20\n5\n42\n0.41421356\n"
                                "0\nSEQEND\n";
    const std::string chamber = LineEntity("PROFIL", 15, 10, 45, 10) + LineEntity("PROFIL", 45, 10, 45, 30) +
                                LineEntity("PROFIL", 45, 30, 15, 30) + LineEntity("PROFIL", 15, 30, 15, 10) +
                                "0\nCIRCLE\n8\nPROFIL\n10\n30\n20\n20\n40\n4\n";
    krv::WriteFileAtomically(dir_ / "dxf" / "4711.dxf", DxfText(outline + chamber));

    // The drawing shown over it: the section's outer edge as lines.
    CDxfLayerElement own("KONTUR");
    own.m_nColor = 5;
    own.AppendLine(MakeLine(0, 5, 0, 35));
    own.AppendLine(MakeLine(60, 5, 60, 35));
    own.AppendLine(MakeLine(5, 0, 55, 0));
    own.AppendLine(MakeLine(5, 40, 55, 40));
    CDxfDaten d = Drawing(own);
    uint32_t c = 0;
    for (int i = 0; i < 7; ++i) {
        DxfFarbnummerZuRgb(i + 1, c);
        host_.colours[i] = c;
    }
    DxfMassstabSetzen(d, 10000);

    CProfilZeichenwerte werte;
    werte.SetDxfName("4711.00");
    werte.m_nFuellfarbe = 3;
    werte.m_dProfilLaenge = 6000;
    CDxfGraphikAttribute a;
    a.m_nMapToRectangle = 1;
    a.m_nFitToBackground = 1;
    // y up: the rectangle's top is its lower edge.
    a.m_nLeft = 20;
    a.m_nTop = 280;
    a.m_nRight = 380;
    a.m_nBottom = 20;
    a.m_nPlacementMode = 3;
    a.m_nDrawBackground = 1;
    a.m_pProfilWerte = &werte;
    a.m_nPenStyle = krv::kPenSolid;
    a.m_PenColor = 0x000000;
    a.m_FillColor = 0xFFFFFF;
    krv::DeviceContext dc(400, 300);
    DxfDatenZeichnen(d, &dc, a, 1, kDxfModusZeichnen);

    const fs::path png = dir_ / "profil.png";
    ASSERT_TRUE(dc.SavePng(png));
    if (const char* keep = std::getenv("KRV_KEEP_PNG"); keep && *keep == '1')
        fs::copy_file(png, fs::path(KRV_BINARY_DIR) / "DxfZeichnenTest_profil.png",
                      fs::copy_options::overwrite_existing);

    // Green between the outer edge and the chamber, white inside the chamber,
    // white outside the section.
    uint32_t gruen = 0;
    DxfFarbnummerZuRgb(3, gruen);
    const krv::Point wand = dc.LPtoDP([&] {
        int x = 0, y = 0;
        d.PunktTransformieren(7, 20, 1, x, y);
        return krv::Point{x, y};
    }());
    const krv::Point kammer = dc.LPtoDP([&] {
        int x = 0, y = 0;
        d.PunktTransformieren(20, 15, 1, x, y);
        return krv::Point{x, y};
    }());
    EXPECT_EQ(dc.GetPixel(wand.x, wand.y), gruen);
    EXPECT_EQ(dc.GetPixel(kammer.x, kammer.y), 0xFFFFFFu);
    EXPECT_EQ(dc.GetPixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(dc.GetPixel(395, 295), 0xFFFFFFu);
}

// Placement mode 1 frames the section with the profile's two rectangles in
// palette colours 2 and 4. The rectangle maps y up (its top is the lower
// edge), as the views do: then arcs keep their DXF direction.
TEST_F(DxfZeichnenTest, FramesWithTheProfileRectangles)
{
    const std::string section = "0\nPOLYLINE\n8\nPROFIL\n66\n1\n70\n1\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n0\n20\n0\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n50\n20\n0\n42\n1\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n50\n20\n20\n"
                                "0\nVERTEX\n8\nPROFIL\n10\n0\n20\n20\n"
                                "0\nSEQEND\n";
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(DxfText(section)), kDxfGelesen);
    uint32_t c = 0;
    for (int i = 0; i < 7; ++i) {
        DxfFarbnummerZuRgb(i + 1, c);
        host_.colours[i] = c;
    }
    DxfMassstabSetzen(d, 10000);
    d.m_Palette[4] = 0x808080;  // the seventh colour is white: grey shows on white
    CProfilZeichenwerte werte;
    werte.m_dRechteck1X1 = 2;
    werte.m_dRechteck1Y1 = 2;
    werte.m_dRechteck1X2 = 70;
    werte.m_dRechteck1Y2 = 25;
    werte.m_dRechteck2X1 = 5;
    werte.m_dRechteck2Y1 = 30;
    werte.m_dRechteck2X2 = 40;
    werte.m_dRechteck2Y2 = 38;
    CDxfGraphikAttribute a;
    a.m_nMapToRectangle = 1;
    a.m_nTop = 300;
    a.m_nRight = 400;
    a.m_nBottom = 0;
    a.m_nPlacementMode = 1;
    a.m_nDrawRectangles = 1;
    a.m_pProfilWerte = &werte;
    host_.length = 400;
    krv::DeviceContext dc(400, 300);
    DxfDatenZeichnen(d, &dc, a, 1, kDxfModusZeichnen);
    // Width 70, height 38 after the rectangles: the fitted scale is written back.
    EXPECT_DOUBLE_EQ(a.m_dScale, 400.0 / 70.0);
    EXPECT_DOUBLE_EQ(d.m_dScale, 400.0 / 70.0);
    const uint32_t farbe2 = d.m_Palette[2];  // the manager's sixth colour
    const uint32_t farbe4 = d.m_Palette[4];
    auto device = [&](double x, double y) {
        return dc.LPtoDP(krv::Point{krv::DxfDoubleToInt(x * d.m_dScale), krv::DxfDoubleToInt(y * d.m_dScale)});
    };
    const krv::Point r1 = device(2, 2);
    const krv::Point r2 = device(5, 30);
    // With y up the lower edge is the device's bottom row of the rectangle,
    // which lies one pixel above the mapped corner.
    EXPECT_EQ(dc.GetPixel(r1.x + 20, r1.y - 1), farbe2);
    EXPECT_EQ(dc.GetPixel(r2.x, r2.y - 10), farbe4);
    // The bulge arc runs counterclockwise from (50, 0) to (50, 20): it
    // reaches out to x = 60, right of the chord.
    const krv::Point aussen = device(60, 10);
    EXPECT_TRUE(dc.GetPixel(aussen.x - 1, aussen.y) == 0 || dc.GetPixel(aussen.x, aussen.y) == 0);
    const krv::Point innen = device(40, 10);
    EXPECT_EQ(dc.GetPixel(innen.x, innen.y), 0xFFFFFFu);
    if (const char* keep = std::getenv("KRV_KEEP_PNG"); keep && *keep == '1')
        dc.SavePng(fs::path(KRV_BINARY_DIR) / "DxfZeichnenTest_rechtecke.png");
}
