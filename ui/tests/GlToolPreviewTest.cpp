// The tool's 3-D preview of the tool pages: the boxes it rebuilds for the
// tool, its orientation, the dimensions of the focused fields, and what a
// user sees of every example tool under a real X server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>

#include <cstdlib>

#include "ui/GLViewTool3D.h"
#include "ui/ToolDataDlg.h"
#include "ui/ToolDataPage.h"
#include "ui/tests/GlRecorder.h"
#include "ui/tests/ToolDialogFixture.h"

namespace {

using namespace krv::ui;
using namespace krv::ui::test;

class GlToolPreview : public ToolDialogTest {};
class ScreenshotToolPreview : public ToolDialogTest {};

TEST_F(GlToolPreview, BuildsTheToolBoxesAndLaysALongToolAlongAWideView)
{
    CGLViewTool3D view;
    view.resize(390, 260);
    CToolData t = MakeTool(CToolData::kFraeser);
    t.m_dLaenge1 = 170.0;
    t.m_dRadius1 = 4.0;
    view.SetTool(t);
    ASSERT_TRUE(view.m_pSpindleContour);
    const auto& boxes = view.m_pSpindleContour->m_Quader;
    ASSERT_GE(boxes.size(), 3u);  // the root, the holder and shank boxes, the cutting part last
    EXPECT_EQ(boxes.front().Einfuegdrehung.A, -90.0);
    CGLViewTool3D tall;
    tall.resize(260, 390);
    tall.SetTool(t);
    ASSERT_TRUE(tall.m_pSpindleContour);
    EXPECT_EQ(tall.m_pSpindleContour->m_Quader.front().Einfuegdrehung.A, 0.0);
    // Every shown box is drawn; the cutting part is a red cylinder.
    Capture c;
    tall.DrawObjects();
    EXPECT_GT(c.rec.VertexCount(), 0u);
    EXPECT_GE(c.rec.materials, 2);
}

// The preview's disc hangs at its own distance from the spindle nose (L - C)
// and its holder reaches down to it, 0.2 mm above, also when the record's
// holder is longer than that.
TEST_F(GlToolPreview, DiscMeetsItsHolderAtEveryHolderLength)
{
    struct Case {
        double radius, length, width, holderLength;
    };
    const std::vector<Case> cases = {
        {210.0, 128.5, 4.2, 124.1},  // saw blade 420 x 4.2 on its arbor
        {40.0, 122.0, 6.0, 115.8},   // disc cutter 80 x 6
        {40.0, 122.0, 6.0, 140.0},   // a holder too long for the disc ends above it
        {30.0, 100.0, 10.0, 89.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disc " << 2 * c.radius << " x " << c.width << ", holder "
                                        << c.holderLength);
        CToolData t = MakeTool(CToolData::kScheibenfraeser);
        t.m_dRadius1 = c.radius;
        t.m_dLaenge1 = c.length;
        t.m_dSchneidenbreite = c.width;
        t.m_dHalterLaenge = c.holderLength;
        CGLViewTool3D view;
        // The view that shows the tool upright: its axis is z.
        if (c.length > 2.0 * c.radius)
            view.resize(260, 390);
        else
            view.resize(390, 260);
        view.SetTool(t);
        ASSERT_TRUE(view.m_pSpindleContour);
        const auto& boxes = view.m_pSpindleContour->m_Quader;
        ASSERT_EQ(boxes.front().Einfuegdrehung.A, 0.0);
        ASSERT_GE(boxes.size(), 3u);  // the root, the holder, the disc last
        auto span = [](const CKollQuader& q) {
            double lo = 1e9, hi = -1e9;
            for (const CVektor& p : q.Eckpunkte) {
                lo = std::min(lo, p.z);
                hi = std::max(hi, p.z);
            }
            return std::pair{lo, hi};
        };
        const auto [holderLo, holderHi] = span(boxes[boxes.size() - 2]);
        const auto [discLo, discHi] = span(boxes.back());
        EXPECT_NEAR(holderHi, 0.0, 1e-6) << "the holder hangs from the spindle nose";
        EXPECT_NEAR(holderLo, -std::min(c.holderLength, c.length - c.width - 0.2), 1e-6);
        EXPECT_NEAR(discHi, -(c.length - c.width), 1e-6);
        EXPECT_NEAR(discLo, -c.length, 1e-6);
        EXPECT_NEAR(holderLo - discHi, 0.2, 1e-6) << "the disc meets its holder";
    }
}

TEST_F(GlToolPreview, DimensionsOfTheFocusedFields)
{
    CGLViewTool3D view;
    view.resize(260, 390);
    view.SetTool(MakeTool(CToolData::kFraeser));
    view.ShowDimension(1032);  // L: along the tool
    ASSERT_TRUE(view.m_bShowDimension);
    EXPECT_FALSE(view.m_bDimAcross);
    view.ShowDimension(2263);  // D1: across the tool
    ASSERT_TRUE(view.m_bShowDimension);
    EXPECT_TRUE(view.m_bDimAcross);
    EXPECT_NEAR((view.m_vDimEnd - view.m_vDimStart).Betrag(), 10.0, 1e-6);  // the diameter
    view.ShowDimension(1958);                                               // a check box: no dimension
    EXPECT_FALSE(view.m_bShowDimension);
    view.ShowDimension(1866);  // H2 without a second zone
    EXPECT_FALSE(view.m_bShowDimension);
    // A distance of 20 has its arrows outside with stubs of 12; 40 has them inside.
    for (auto [distance, outside] : {std::pair{20.0, true}, std::pair{40.0, false}}) {
        view.m_bShowDimension = true;
        view.m_bDimAcross = false;
        view.m_vDimStart = CVektor(0, 0, 0);
        view.m_vDimEnd = CVektor(0, distance, 0);
        Capture c;
        view.DrawDimension();
        double lowest = 1e9;
        for (const auto& p : c.rec.prims)
            for (const auto& v : p.v)
                lowest = std::min(lowest, v.p.y);
        EXPECT_NEAR(lowest, outside ? -12.0 : 0.0, 1e-6) << distance;
    }
}

TEST_F(ScreenshotToolPreview, PageShowsThePreviewOnlyWhenTheMachineAsksForIt)
{
    if (!COpenGL::IsOpenGlAvailable())
        GTEST_SKIP() << "no OpenGL in this session";
    CToolDataDlg_Krv plain;
    plain.m_ToolData = MakeTool(CToolData::kBohrer);
    plain.show();
    QApplication::processEvents();
    ASSERT_NE(plain.CurrentPage(), nullptr);
    EXPECT_FALSE(plain.CurrentPage()->HasPreview());
    plain.OnCancel();
    services->detailed3d = true;
    CToolDataDlg_Krv dlg;
    dlg.m_ToolData = MakeTool(CToolData::kBohrer);
    dlg.show();
    QApplication::processEvents();
    ASSERT_NE(dlg.CurrentPage(), nullptr);
    ASSERT_TRUE(dlg.CurrentPage()->HasPreview());
    CGLViewTool3D* preview = dlg.CurrentPage()->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->m_ToolData.m_nWzTyp, CToolData::kBohrer);
    dlg.CurrentPage()->ShowDimension(1032);
    EXPECT_TRUE(preview->m_bShowDimension);
    dlg.OnCancel();
}

TEST_F(ScreenshotToolPreview, EveryExampleToolInThreeDimensions)
{
    if (!COpenGL::IsOpenGlAvailable())
        GTEST_SKIP() << "no OpenGL in this session";
    const CToolStock stock = ExampleStock();
    ASSERT_FALSE(HasFailure());
    services->detailed3d = true;
    link.bitmapFolder = kHostBitmaps.string();
    const char* dirEnv = std::getenv("KRV_SCREENSHOT_DIR");
    const fs::path dir = dirEnv != nullptr ? fs::path(dirEnv) : fs::path(KRV_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    int shown = 0;
    for (const CToolData& t : stock.GetToolDataArray()) {
        if (t.m_ToolPlace.m_bLeer || FindToolPageLayout(t.m_nWzTyp) == nullptr)
            continue;
        CToolDataDlg_Krv dlg;
        dlg.m_ToolData = t;
        dlg.m_ToolStock = stock;
        dlg.show();
        QApplication::processEvents();
        CToolDataPage* page = dlg.CurrentPage();
        if (page == nullptr || page->GetPreview() == nullptr)
            continue;
        CGLViewTool3D* preview = page->GetPreview();
        if (!preview->context() || !preview->context()->isValid())
            GTEST_SKIP() << "no OpenGL context";
        page->ShowDimension(1032);
        const QImage image = preview->grabFramebuffer();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(
            QString::fromStdString((dir / krv::Format("tool-preview-%d.png", t.m_ToolPlace.m_nPlatzNr)).string()),
            "PNG"));
        EXPECT_TRUE(
            dlg.grab().save(QString::fromStdString(
                                (dir / krv::Format("tool-preview-dialog-%d.png", t.m_ToolPlace.m_nPlatzNr)).string()),
                            "PNG"));
        // The tool is drawn on the white background: enough pixels are not white.
        int drawn = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (image.pixelColor(x, y).lightness() < 230)
                    ++drawn;
        EXPECT_GT(drawn, 100) << "tool at place " << t.m_ToolPlace.m_nPlatzNr;
        ++shown;
        dlg.OnCancel();
    }
    EXPECT_GT(shown, 0);
}

}  // namespace
