// The view base, navigation, snapping, picking and common commands of the 3-D
// views, on hidden views of a known size (no OpenGL context needed), and a
// rendered frame under a real X server.
#include <gtest/gtest.h>

#include <QImage>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/VektorArray.h"
#include "frame/ViewDocument.h"
#include "profiles/Profile.h"
#include "ui/GLCommon.h"
#include "ui/GlRoundBodies.h"
#include "ui/UiMessages.h"
#include "ui/tests/GlRecorder.h"
#include "ui/tests/QtTestApp.h"

namespace {

using krv::ui::test::Capture;

struct SnapCase {
    double angle;
    double expected;
};

TEST(GlView, SnapRotationAnglesTakesWholeDegreesFirst)
{
    for (const SnapCase& c : {SnapCase{0, 0}, SnapCase{-30, 0}, SnapCase{44.9, 0}, SnapCase{45.9, 0}, SnapCase{46, 90},
                              SnapCase{134.5, 90}, SnapCase{135, 180}, SnapCase{224, 180}, SnapCase{225, 270},
                              SnapCase{315, 0}, SnapCase{400, 0}, SnapCase{-100, 270}, SnapCase{1e12, 0}}) {
        double x = c.angle, y = c.angle;
        COpenGL::SnapRotationAngles(x, y);
        EXPECT_EQ(x, c.expected) << c.angle;
        EXPECT_EQ(y, c.expected) << c.angle;
    }
}

class GlViewSized : public ::testing::Test {
protected:
    void SetUp() override { view.resize(400, 300); }
    QApplication& app = krv::ui::test::App();  // before any widget
    CGLCommon view;
};

TEST_F(GlViewSized, PixelSizeAndModelPointFollowTheSmallerClientSide)
{
    EXPECT_FLOAT_EQ(view.GetPixelSize(), 500.0f / 300.0f);  // wider than high: the extent spans the height
    view.m_dPanX = 10.0;
    view.m_dPanY = -20.0;
    const CVektor p = view.ScreenToModel(200, 150);
    EXPECT_NEAR(p.x, -10.0, 1e-9);
    EXPECT_NEAR(p.y, 20.0, 1e-9);
    const CVektor q = view.ScreenToModel(230, 120);  // 30 pixels right and up
    EXPECT_NEAR(q.x, -10.0 + 30.0 * 500.0 / 300.0, 1e-4);
    EXPECT_NEAR(q.y, 20.0 + 30.0 * 500.0 / 300.0, 1e-4);
    EXPECT_EQ(view.GetCursorPoint(), q);
    CGLCommon empty;
    empty.resize(0, 100);
    EXPECT_EQ(empty.GetPixelSize(), 1.0f);
}

TEST_F(GlViewSized, WheelZoomsTwelvePercentPerNotchWithinItsLimits)
{
    EXPECT_TRUE(view.OnMouseWheel(0, 120, QPoint(-1, -1)));
    EXPECT_DOUBLE_EQ(view.m_dExtent, 440.0);
    EXPECT_EQ(view.m_dPanX, 0.0);
    EXPECT_EQ(view.m_dPanY, 0.0);
    for (int i = 0; i < 100; ++i)
        view.OnMouseWheel(0, 120, QPoint(-1, -1));
    EXPECT_EQ(view.m_dExtent, 1.0);
    for (int i = 0; i < 100; ++i)
        view.OnMouseWheel(0, -120, QPoint(-1, -1));
    EXPECT_EQ(view.m_dExtent, 6000.0);
    // Off the centre the point under the cursor stays where it is.
    view.ResetView();
    const QPoint origin = view.mapToGlobal(QPoint(0, 0));
    const CVektor before = view.ScreenToModel(300, 100);
    ASSERT_TRUE(view.OnMouseWheel(0, 120, origin + QPoint(300, 100)));
    const CVektor after = view.ScreenToModel(300, 100);
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    // Outside the window nothing changes.
    const double extent = view.m_dExtent;
    EXPECT_FALSE(view.OnMouseWheel(0, 120, origin + QPoint(401, 10)));
    EXPECT_EQ(view.m_dExtent, extent);
}

TEST_F(GlViewSized, RotatedBoundsUndoTheViewRotation)
{
    view.SetRotation(0.0, 90.0);
    double xmin = 0, xmax = 10, ymin = 0, ymax = 20, zmin = 0, zmax = 30;
    view.GetRotatedBounds(xmin, xmax, ymin, ymax, zmin, zmax);
    EXPECT_NEAR(ymin, 0.0, 1e-9);
    EXPECT_NEAR(ymax, 20.0, 1e-9);
    EXPECT_NEAR(xmax - xmin, 30.0, 1e-9);  // x and z change places under a quarter turn about Y
    EXPECT_NEAR(zmax - zmin, 10.0, 1e-9);
}

// A profile of one square contour of type 4 and one of type 2, and a document
// that counts its updates.
struct Doc : CViewDocument {
    std::vector<long> hints;
    void UpdateAllViews(COpenGL*, long hint, CObject*) override { hints.push_back(hint); }
};

class GlPicking : public GlViewSized {
protected:
    void SetUp() override
    {
        GlViewSized::SetUp();
        profile.SetKontur(0, CVektorArray{CVektor(0, 0, 0), CVektor(100, 0, 0), CVektor(100, 60, 0), CVektor(0, 60, 0)},
                          4);
        profile.SetKontur(1, CVektorArray{CVektor(200, 200, 0), CVektor(210, 200, 0)}, 2);
        view.SetProfile(&profile);
        view.SetDocument(&doc);
        view.SetTypeMasks(0, 0xFFFF, 4);
        view.m_bEditContours = true;
        px = view.GetPixelSize();
    }
    // Puts the snap point at p and presses the button there.
    void PressAt(const CVektor& p)
    {
        view.m_vSnap = p;
        view.m_vCursor = p;
        view.CGLBasisOperations::OnLButtonDown(0, QPoint(-5, -5));
        // The press took the cursor from the client point; the test's point stands for it.
        view.m_vCursor = p;
        view.m_vDragStart = p;
    }
    CVektorArray& Square() { return profile.GetKontur(0); }
    CProfile profile;
    Doc doc;
    double px = 0;
};

TEST_F(GlPicking, VertexWithinTenPixelsIsPickedAndSegmentsWinWhenNearer)
{
    PressAt(CVektor(100 + 9 * px * 0.6, 60 + 9 * px * 0.8, 0));  // 9 pixels from the corner
    EXPECT_EQ(view.m_nPickState, 1);
    EXPECT_EQ(view.m_nPickPoint, 2);
    PressAt(CVektor(100 + 10 * px * 0.6, 60 + 10 * px * 0.8, 0));  // 10 pixels: nothing
    EXPECT_EQ(view.m_nPickState, 0);
    PressAt(CVektor(100 + 3 * px, 50, 0));  // 3 pixels from the right edge, 10 from its end
    EXPECT_EQ(view.m_nPickState, 2);
    EXPECT_EQ(view.m_nPickPoint, 1);
    PressAt(CVektor(4 * px, 4.5 * px, 0));  // both within reach, the segment nearer
    EXPECT_EQ(view.m_nPickState, 2);
}

TEST_F(GlPicking, DragsMoveOnlyBeyondTenPixelsAndKeepAxisParallelSegments)
{
    PressAt(CVektor(100, 60, 0));
    ASSERT_EQ(view.m_nPickState, 1);
    view.m_vSnap = CVektor(100 + 10 * px, 60, 0);
    view.OnLButtonUp(0, QPoint());
    EXPECT_EQ(Square()[2], CVektor(100, 60, 0));
    EXPECT_TRUE(doc.hints.empty());
    PressAt(CVektor(100, 60, 0));
    view.m_vSnap = CVektor(130, 70, 0);
    view.OnLButtonUp(0, QPoint());
    EXPECT_EQ(Square()[2], CVektor(130, 70, 0));
    EXPECT_EQ(doc.hints, std::vector<long>{CViewDocument::kHintContoursEdited});
    // The right edge (its ends differ by < 0.05 in x) moves only in x, to the snap point.
    Square()[2] = CVektor(100.03, 60, 0);
    PressAt(CVektor(100.01, 30, 0));
    ASSERT_EQ(view.m_nPickState, 2);
    ASSERT_EQ(view.m_nPickPoint, 1);
    view.m_vSnap = CVektor(140, 35, 0);
    view.OnLButtonUp(0, QPoint());
    EXPECT_EQ(Square()[1], CVektor(140, 0, 0));
    EXPECT_EQ(Square()[2], CVektor(140, 60, 0));
    // A slanted segment moves by the drag.
    Square()[2] = CVektor(120, 60, 0);
    PressAt(CVektor(130, 30, 0));
    ASSERT_EQ(view.m_nPickState, 2);
    view.m_vSnap = CVektor(110, 40, 0);
    view.OnLButtonUp(0, QPoint());
    EXPECT_EQ(Square()[1], CVektor(120, 10, 0));
    EXPECT_EQ(Square()[2], CVektor(100, 70, 0));
}

TEST_F(GlPicking, DeleteAndInsertCheckWhatIsPicked)
{
    // A segment whose first point is the last point of the contour: nothing removed.
    view.m_nPickState = 2;
    view.m_nPickContour = 0;
    view.m_nPickPoint = 3;
    view.DeletePicked();
    EXPECT_EQ(Square().GetSize(), 4);
    EXPECT_EQ(view.m_nPickState, 2);
    // Insert on segment 3 (closing) puts the midpoint after it.
    view.InsertMidpoint();
    ASSERT_EQ(Square().GetSize(), 5);
    EXPECT_EQ(Square()[4], CVektor(0, 30, 0));
    // Insert with a vertex picked shows 34284, changes nothing, but the update is sent.
    std::vector<std::string> shown;
    krv::ui::SetMessageAnswerer([&](const std::string& text, unsigned) {
        shown.push_back(text);
        return krv::ui::kIdOk;
    });
    view.m_nPickState = 1;
    view.m_nPickPoint = 1;
    doc.hints.clear();
    view.OnKeyDown(COpenGL::kKeyInsert);
    krv::ui::SetMessageAnswerer({});
    EXPECT_EQ(shown, std::vector<std::string>{krv::ui::HostText(34284)});
    EXPECT_EQ(Square().GetSize(), 5);
    EXPECT_EQ(doc.hints.size(), 1u);
    // A stale pick (the contour was shortened) changes nothing.
    view.m_nPickPoint = 17;
    view.DeletePicked();
    EXPECT_EQ(Square().GetSize(), 5);
}

TEST_F(GlPicking, SnappingToFeaturesAndAlignments)
{
    // A snap mask of 0 still snaps to types 4 and 8.
    view.SetTypeMasks(0, 0, 0);
    view.m_nSnapTargets = 1;
    view.m_vCursor = CVektor(100 + 5 * px, 60 - 5 * px, 0);
    view.UpdateSnapPoint();
    EXPECT_TRUE(view.m_bSnapped);
    EXPECT_EQ(view.m_vSnap, CVektor(100, 60, 0));
    // Align X alone: the cursor's y, the x of the nearest feature, a vertical guide line.
    view.m_nSnapTargets = 4;
    view.m_vCursor = CVektor(100 + 4 * px, 33.3, 0);
    view.UpdateSnapPoint();
    EXPECT_TRUE(view.m_bSnapped);
    EXPECT_NEAR(view.m_vSnap.x, 100.0, 1e-9);
    EXPECT_NEAR(view.m_vSnap.y, 33.3, 1e-9);
    Capture c;
    view.m_pShownProfile = nullptr;
    view.DrawPickOverlay();
    bool vertical = false;
    for (const auto& p : c.rec.prims)
        if (p.v.size() == 2 && p.v[0].p.x == p.v[1].p.x && std::fabs(p.v[0].p.y - p.v[1].p.y) > 1e6)
            vertical = true;
    EXPECT_TRUE(vertical);
    // Midpoints are candidates when asked for; the closing segment counts.
    view.m_nSnapTargets = 1;
    view.m_nSnapFeatures = 2;
    view.m_vCursor = CVektor(2 * px, 30, 0);
    view.UpdateSnapPoint();
    EXPECT_EQ(view.m_nSnapKind, 2);
    EXPECT_EQ(view.m_vSnap, CVektor(0, 30, 0));
}

TEST(GlRuler, TextsOfAMeasurement)
{
    krv::ui::test::App();
    CRuler ruler;
    ruler.SetStart(CVektor(0, 0, 0));
    EXPECT_EQ(ruler.m_strX, "X:  0.000 mm");
    EXPECT_TRUE(ruler.m_strDistance.empty());
    ruler.SetEnd(CVektor(3, 4, 0));
    EXPECT_EQ(ruler.m_strDistance, " 5.000 mm");
    EXPECT_EQ(ruler.m_strDeltaX, "delta X:  3.000 mm");
    EXPECT_EQ(ruler.m_strDeltaY, "delta Y:  4.000 mm");
    EXPECT_EQ(ruler.m_strAngle, "angle: 53.130 \xB0");
    ruler.SetEnd(CVektor(0, 2, 2));
    EXPECT_EQ(ruler.m_strAngle, "angle: 135.000 \xB0");
    ruler.m_bExchangeCoordinates = true;
    ruler.SetStart(CVektor(1, 2, 3));  // taken as (z, -x, y)
    EXPECT_EQ(ruler.m_vStart, CVektor(3, -1, 2));
}

TEST_F(GlViewSized, MeasuringClicksAlternateAndShortMeasurementsDrawNoLine)
{
    CProfile profile;
    view.SetProfile(&profile);
    EXPECT_FALSE(view.OnRulerClick());  // no dialog
    view.OnCommand(CGLCommon::kCmdRuler);
    ASSERT_TRUE(view.m_pRuler);
    view.m_vSnap = CVektor(0, 0, 0);
    EXPECT_TRUE(view.OnRulerClick());
    EXPECT_FALSE(view.m_bMeasureDone);
    view.m_vSnap = CVektor(0.03, 0.0, 0.0);
    view.OnRulerMove();
    EXPECT_TRUE(view.OnRulerClick());
    EXPECT_TRUE(view.m_bMeasureDone);
    {
        Capture c;
        view.DrawRuler();
        ASSERT_EQ(c.rec.prims.size(), 2u);  // two markers, no line, no arrow heads
        EXPECT_EQ(c.rec.prims[0].mode, krv::gl::kLineLoop);
    }
    view.m_vSnap = CVektor(50, 0, 0);
    view.OnRulerClick();  // a third click starts anew
    view.m_vSnap = CVektor(80, 0, 0);
    view.OnRulerClick();
    Capture c;
    view.DrawRuler();
    EXPECT_EQ(c.rec.prims.size(), 5u);  // markers, line, both arrow heads
    view.OnCommand(CGLCommon::kCmdRuler);
    EXPECT_FALSE(view.m_pRuler);
}

TEST_F(GlViewSized, TransparencyCommandsAndCheckMarks)
{
    QMenu* sub = view.m_menu.addMenu("View");
    for (int id = CGLCommon::kCmdTransparency100; id <= CGLCommon::kCmdTransparency0; ++id)
        sub->addAction(QString::number(id))->setData(id);
    sub->addAction("perspective")->setData(CGLCommon::kCmdProjection);
    const double expected[] = {1.0, 0.8, 0.6, 0.4, 0.2, 0.0};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(view.OnCommand(CGLCommon::kCmdTransparency100 + i));
        EXPECT_EQ(view.getTransparency(), expected[i]);
        for (QAction* a : sub->actions()) {
            if (a->data().toInt() <= CGLCommon::kCmdTransparency0) {
                EXPECT_EQ(a->isChecked(), a->data().toInt() == CGLCommon::kCmdTransparency100 + i);
            }
        }
    }
    view.OnTransparency(12345);
    EXPECT_EQ(view.getTransparency(), 0.8);
    EXPECT_TRUE(view.OnCommand(CGLCommon::kCmdProjection));
    EXPECT_FALSE(view.m_bParallel);
    EXPECT_TRUE(sub->actions().back()->isChecked());
    EXPECT_FALSE(view.OnCommand(1));
}

// A view that draws a cylinder, rendered under a real X server.
class CylinderView : public CGLCommon {
public:
    void DrawObjects() override
    {
        SetMaterialColor(0.9f, 0.3f, 0.1f, 1.0f);
        DrawCylinder(0.0, -100.0, 0.0, 80.0, 200.0, 2.0);
    }
};

TEST(ScreenshotGlView, RendersACylinderOnMesa)
{
    krv::ui::test::App();
    if (!COpenGL::IsOpenGlAvailable())
        GTEST_SKIP() << "no OpenGL in this session";
    CylinderView view;
    view.resize(320, 240);
    view.show();
    QImage image = view.grabFramebuffer();
    if (!view.context() || !view.context()->isValid())
        GTEST_SKIP() << "no OpenGL context";
    view.SetRotation(30.0, 20.0);
    view.SetBackgroundColor(0.1f, 0.1f, 0.2f);
    image = view.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    if (const char* dir = std::getenv("KRV_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/GlView_Cylinder.png");
    const QColor centre = image.pixelColor(160, 120);
    const QColor corner = image.pixelColor(5, 5);
    EXPECT_GT(centre.red(), centre.blue());  // the lit orange body
    EXPECT_LT(corner.red(), 60);             // the dark background
    EXPECT_GT(corner.blue(), corner.red());
}

}  // namespace
