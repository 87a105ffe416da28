// The DXF contour view: its editing modes and type masks, the contours it
// loads from and writes back to the profile data, and the contours it traces
// from the drawing lines. Hidden views of a known size; no OpenGL context.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>

#include "foundation/VektorArray.h"
#include "frame/ViewDocument.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"
#include "ui/GLViewDXF.h"
#include "ui/UiMessages.h"
#include "ui/tests/QtTestApp.h"

namespace {

// Profile data with the rectangles and zero points the view reads.
class Data : public CProfilDaten {
public:
    void GetKollisionskurve(CVektorArray& p) const override { p = kollision; }
    void GetHuellkurve(CVektorArray& p) const override { p = huelle; }
    void SetKollisionskurve(const CVektorArray& p) override { gesetztKollision = p; }
    void SetHuellkurve(const CVektorArray& p) override { gesetztHuelle = p; }
    void GetProfilNullpunkt(double& y, double& z) const override { y = z = 0.0; }
    void GetAnlagenNullpunkt(double& y, double& z, int& farbe) const override
    {
        y = z = 0.0;
        farbe = 1;
    }
    CVektorArray kollision{CVektor(0, 0, 0), CVektor(0, 50, 0), CVektor(0, 50, 30), CVektor(0, 0, 30)};
    CVektorArray huelle{CVektor(0, -5, -5), CVektor(0, 55, -5), CVektor(0, 55, 35), CVektor(0, -5, 35)};
    CVektorArray gesetztKollision, gesetztHuelle;
};

class Frame : public CProfileEditFrame {
public:
    CProfilDaten* GetProfilDaten() override { return &data; }
    Data data;
};

struct Doc : CViewDocument {
    int updates = 0;
    void UpdateAllViews(COpenGL*, long, CObject*) override { ++updates; }
};

class GlViewDxf : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(400, 300);
        view.SetFrame(&frame);
        view.SetDocument(&doc);
    }
    QApplication& app = krv::ui::test::App();
    CGLViewDxfBasic view;
    Frame frame;
    Doc doc;
    CProfile profile, fixture;
};

TEST_F(GlViewDxf, ModesSetMenusTransparencyAndTypeMasks)
{
    view.OnInitialUpdate();
    EXPECT_EQ(view.m_ModeManager.m_nMenuId, 138);
    EXPECT_TRUE(view.IsMenuChecked(CGLViewDXF::kCmdCollisionCurve));
    EXPECT_TRUE(view.IsMenuChecked(CGLViewDXF::kCmdEnvelopeRect));
    EXPECT_FALSE(view.IsMenuChecked(CGLViewDXF::kCmdEnvelopePolygon));
    EXPECT_TRUE(view.IsMenuChecked(CGLViewDXF::kCmdSnapNearest));
    EXPECT_EQ(view.m_nSnapTypeMask, 0xFFFF03FCu);
    EXPECT_EQ(view.m_nShowTypeMask, 0xFFFF03F0u);
    EXPECT_EQ(view.m_nEditTypeMask, 0xFFFF03F0u);
    view.OnUpdate(nullptr, 1237, nullptr);  // mode 1, then the enveloping polygon off
    EXPECT_EQ(view.m_nSnapTypeMask, 0x40Cu);
    view.OnViewCommand(CGLViewDXF::kCmdEnvelopePolygon);
    EXPECT_EQ(view.m_nSnapTypeMask, 12u);
    EXPECT_EQ(view.m_nShowTypeMask, 0u);
    EXPECT_EQ(view.m_nEditTypeMask, 0u);
    view.OnUpdate(nullptr, 1238, nullptr);  // mode 2: the edit mask stays 12 whatever is shown
    EXPECT_EQ(view.m_nSnapTypeMask, 0x0Fu);
    EXPECT_EQ(view.m_nEditTypeMask, 12u);
    view.OnViewCommand(CGLViewDXF::kCmdCollisionCurve);
    EXPECT_EQ(view.m_nEditTypeMask, 12u);
    // The snap commands toggle their bit with the check mark.
    view.OnViewCommand(CGLViewDXF::kCmdSnapAlignX);
    EXPECT_EQ(view.m_nSnapTargets & 4, 4);
    view.OnViewCommand(CGLViewDXF::kCmdSnapAlignX);
    EXPECT_EQ(view.m_nSnapTargets & 4, 0);
    // Hint 33132 zooms out by one step.
    const double extent = view.m_dExtent;
    view.OnUpdate(nullptr, 33132, nullptr);
    EXPECT_DOUBLE_EQ(view.m_dExtent, extent * 1.12);
}

TEST_F(GlViewDxf, RectanglesRoundTripThroughTheProfileData)
{
    view.SetProfile(&profile);
    view.SetSecondProfile(&fixture);
    view.LoadContours();
    CVektorArray rect;
    ASSERT_GE(profile.GetPolygonVomTyp(CGLViewDXF::kTypeCollisionCurve, rect), 0);
    ASSERT_EQ(rect.GetSize(), 5);
    EXPECT_EQ(rect[0], rect[4]);           // the fourth corner in front closes it
    EXPECT_EQ(rect[1], CVektor(0, 0, 0));  // (0, Y, Z) became (Y, Z, 0)
    EXPECT_EQ(rect[3], CVektor(50, 30, 0));
    view.StoreContours();
    ASSERT_EQ(frame.data.gesetztKollision.GetSize(), 4);
    EXPECT_EQ(frame.data.gesetztKollision[0], frame.data.kollision[0]);
    EXPECT_EQ(frame.data.gesetztKollision[2], frame.data.kollision[2]);
    // Fewer than four corners: loading stops, nothing half-read is kept.
    frame.data.huelle.RemoveAll();
    CProfile other;
    view.SetProfile(&other);
    view.LoadContours();
    CVektorArray none;
    EXPECT_LT(other.GetPolygonVomTyp(CGLViewDXF::kTypeEnvelopeRect, none), 0);
}

TEST_F(GlViewDxf, OuterContourIsTracedClockwiseFromTheLeftmostDrawingPoint)
{
    // A square of drawing lines drawn counter-clockwise, and an old outer contour.
    profile.SetKontur(0, CVektorArray{CVektor(0, 0, 0), CVektor(40, 0, 0), CVektor(40, 40, 0), CVektor(0, 40, 0)},
                      CGLViewDXF::kTypeDrawing);
    profile.SetKontur(1, CVektorArray{CVektor(1, 1, 0), CVektor(2, 1, 0), CVektor(2, 2, 0)}, CGLViewDXF::kTypeOuter);
    view.SetProfile(&profile);
    view.OnTakeOuterContour();
    int outer = 0;
    for (int c = 0; c < profile.GetKonturAnzahl(); ++c) {
        const CVectorArrayWithType& k = profile.GetKontur(c);
        if (k.GetType() == CGLViewDXF::kTypeOuter) {
            ++outer;
            EXPECT_EQ(k.GetUmlaufsinn(), 1);  // clockwise
            EXPECT_GE(k.GetSize(), 4);
        }
    }
    EXPECT_EQ(outer, 1);
    EXPECT_FALSE(profile.m_Dreiecke1.IsEmpty());  // its face was rebuilt
    EXPECT_EQ(doc.updates, 0);                    // no hint for the other views here
    // A start that is no junction of the lines encloses nothing and adds nothing.
    const int count = profile.GetKonturAnzahl();
    view.TraceContour(profile, CVektor(20, 20, 0), true);
    EXPECT_EQ(profile.GetKonturAnzahl(), count);
}

TEST_F(GlViewDxf, DoubleClickOutsideAPointShowsTheHostMessage)
{
    std::vector<std::string> shown;
    krv::ui::SetMessageAnswerer([&](const std::string& text, unsigned) {
        shown.push_back(text);
        return krv::ui::kIdOk;
    });
    profile.SetKontur(0, CVektorArray{CVektor(0, 0, 0), CVektor(40, 0, 0), CVektor(40, 40, 0)}, CGLViewDXF::kTypeOuter);
    view.SetProfile(&profile);
    view.SetTypeMasks(0, 0, 0);
    view.m_nSnapTargets = 1;
    view.OnLButtonDblClk(0, QPoint(5, 5));  // far from every point
    krv::ui::SetMessageAnswerer({});
    EXPECT_EQ(shown, std::vector<std::string>{krv::ui::HostText(CGLViewDXF::kTextNotOnAPoint)});
    EXPECT_EQ(profile.GetKonturAnzahl(), 1);
}

}  // namespace

namespace {

TEST(ScreenshotGlViewDxf, TracedProfileOnTheDrawing)
{
    QApplication& app = krv::ui::test::App();
    (void)app;
    if (!COpenGL::IsOpenGlAvailable())
        GTEST_SKIP() << "no OpenGL in this session";
    // The drawing of a hollow rectangular profile, 60 x 40 with 3 mm walls.
    CProfile profile, fixture;
    profile.SetKontur(0, CVektorArray{CVektor(0, 0, 0), CVektor(60, 0, 0), CVektor(60, 40, 0), CVektor(0, 40, 0)},
                      CGLViewDXF::kTypeDrawing);
    profile.SetKontur(1, CVektorArray{CVektor(3, 3, 0), CVektor(57, 3, 0), CVektor(57, 37, 0), CVektor(3, 37, 0)},
                      CGLViewDXF::kTypeDrawing);
    CGLViewDxfBasic view;
    view.resize(480, 360);
    view.SetProfile(&profile);
    view.SetSecondProfile(&fixture);
    view.show();
    QApplication::processEvents();
    view.OnInitialUpdate();
    view.OnUpdate(nullptr, CGLViewDXF::kHintMode0 + 2, nullptr);
    view.OnTakeOuterContour();
    view.TraceContour(profile, CVektor(3, 37, 0), true);  // a corner of the inner lines
    CGLViewDXF::RebuildFaces(profile);
    view.FitToContours();
    const QImage image = view.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    if (const char* dir = std::getenv("KRV_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/GlViewDxf_Profile.png");
    int white = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixelColor(x, y).lightness() > 140)
                ++white;
    EXPECT_GT(white, 200);  // the lit face of the traced contours, lighter than the grey background
}

}  // namespace
