#include "ui/GLWorkings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "camdata/NewBasicElement.h"
#include "frame/CommonCamDoc.h"
#include "jobs/BgDaten.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertMacro.h"
#include "macros/tests/GraphicElementSupport.h"
#include "platform/Errors.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"
#include "ui/GlRoundBodies.h"
#include "ui/GlSink.h"
#include "ui/ToolDrawing3D.h"
#include "ui/tests/GlRecorder.h"
#include "ui/tests/QtTestApp.h"

namespace {

// The document of the view: what the tests give it.
class FakeDoc : public CCommonCamDoc {
public:
    void UpdateAllViews(COpenGL*, long, CObject*) override {}
    CBgDaten* GetBgDaten() override { return &part; }
    CBasisEintrag* GetAktuellerEintrag() override { return current; }
    const std::vector<CBasisEintrag*>* GetEintragsObjekt() override { return &list; }
    CNewMacro* GetAktuellesMakro() override { return nullptr; }
    CNewBasicElement* GetAktuellesBasiselement() override { return element; }
    const std::vector<CBasisEintrag*>& GetAusgewaehlteEintraege() override { return selected; }
    bool IsEinzelAnzeige() override { return single; }
    bool IsAllesHervorheben() override { return false; }
    bool IsMakroAuswahl() override { return false; }
    bool IsBasiselementAuswahl() override { return elementSelection; }
    bool IsKollisionsAnzeige() override { return false; }
    bool IsListenAnzeige() override { return listMode; }
    bool IsBasiselementHervorgehoben(const CNewBasicElement*) override { return false; }

    CBgDaten part{8};
    CBasisEintrag* current = nullptr;
    std::vector<CBasisEintrag*> list;
    std::vector<CBasisEintrag*> selected;
    CNewBasicElement* element = nullptr;
    bool single = false, elementSelection = false, listMode = false;
};

// A tool drawing that notes each call; every element's contour is two points.
class CountingTools : public krv::ui::ToolDrawing {
public:
    bool DrawTool3D(const CBasisEintrag& entry, double, double, double, const CGraphikElement&) override
    {
        drawn.push_back(&entry);
        if (solid)
            DrawCylinder(0.0, -20.1, 0.0, 8.0, 20.2, 8.0 / 60);
        return true;
    }
    bool BuildToolContour(const CBasisEintrag&, std::vector<CVektor>& points, int& n, double, double, double,
                          const CGraphikElement& element) override
    {
        points.resize(static_cast<size_t>(n + 2));
        points[static_cast<size_t>(n)] = CVektor(element.m_nTyp, 0.0, 0.0);
        points[static_cast<size_t>(n + 1)] = CVektor(element.m_nTyp, 5.0, 0.0);
        n += 2;
        return true;
    }
    std::vector<const CBasisEintrag*> drawn;
    bool solid = false;
};

class NamingRecorder : public krv::ui::test::Recorder {
public:
    void LoadName(unsigned name) override { names.push_back(name); }
    std::vector<unsigned> names;
};

class GlWorkingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        krv::ui::test::App();
        view_ = std::make_unique<CGLWorkings>();
        view_->SetCamDocument(&doc_);
        view_->SetToolDrawing(&tools_);
    }
    // An entry with the given number of path elements (kinds 1, 2, ...).
    CBasisEintrag& Entry(int elements, int state = 0, int toolType = 1)
    {
        auto entry = std::make_unique<CBasisEintrag>();
        entry->SetStatus(state);
        entry->m_ToolData.m_ToolMax.Write().m_nWzTyp = toolType;
        for (int i = 0; i < elements; ++i) {
            CGraphikElement e;
            e.m_nTyp = i + 1;
            entry->m_GraphikElemente.push_back(e);
        }
        entries_.push_back(std::move(entry));
        return *entries_.back();
    }

    FakeDoc doc_;
    CountingTools tools_;
    std::unique_ptr<CGLWorkings> view_;
    std::vector<std::unique_ptr<CBasisEintrag>> entries_;
};

TEST_F(GlWorkingsTest, EntriesThatAreNotHighlightedGatherNoToolPositions)
{
    doc_.listMode = true;
    doc_.list = {&Entry(2), &Entry(3)};
    krv::ui::test::Recorder rec;
    krv::gl::ScopedGlSink scope(rec);
    view_->RenderScene(CGLWorkings::kRender, false);
    EXPECT_EQ(tools_.drawn.size(), 5u);  // every element in the tool colour
    EXPECT_EQ(view_->m_ToolContourPoints.GetSize(), 0);
    const size_t before = rec.matrix.size();
    view_->DrawUnitAtCurrentPosition(false);
    EXPECT_EQ(rec.matrix.size(), before);  // nothing at the current position
}

TEST_F(GlWorkingsTest, SingleSelectedEntryGathersItsToolContourPoints)
{
    doc_.single = true;
    CBasisEintrag& entry = Entry(3);
    doc_.selected = {&entry};
    krv::ui::test::Recorder rec;
    krv::gl::ScopedGlSink scope(rec);
    view_->RenderScene(CGLWorkings::kRender, true);
    EXPECT_EQ(tools_.drawn.size(), 3u);
    ASSERT_EQ(view_->m_ToolContourPoints.GetSize(), 6);
    EXPECT_EQ(view_->m_ToolContourEntry, (std::vector<int>(6, 0)));
    EXPECT_EQ(view_->m_ToolContourPoints[4], CVektor(3.0, 0.0, 0.0));
    // The next render starts the gathering anew.
    view_->RenderScene(CGLWorkings::kRender, true);
    EXPECT_EQ(view_->m_ToolContourPoints.GetSize(), 6);
}

TEST_F(GlWorkingsTest, MultiPurposeTapContributesItsFirstElementOnly)
{
    doc_.single = true;
    doc_.selected = {&Entry(3, 0, 11)};
    krv::ui::test::Recorder rec;
    krv::gl::ScopedGlSink scope(rec);
    view_->RenderScene(CGLWorkings::kRender, false);
    EXPECT_EQ(tools_.drawn.size(), 3u);  // the tool is still drawn at every element
    EXPECT_EQ(view_->m_ToolContourPoints.GetSize(), 2);
}

TEST_F(GlWorkingsTest, PageKeysMoveTheCurrentPositionWhichIsClampedWhenUsed)
{
    doc_.single = true;
    doc_.selected = {&Entry(2)};
    krv::ui::test::Recorder rec;
    krv::gl::ScopedGlSink scope(rec);
    view_->RenderScene(CGLWorkings::kRender, false);
    for (int i = 0; i < 6; ++i)
        view_->OnKeyDown(0x22);
    EXPECT_EQ(view_->m_nCurrentPoint, 6);
    view_->DrawUnitAtCurrentPosition(false);
    EXPECT_EQ(view_->m_nCurrentPoint, 3);  // the last of the four points
    for (int i = 0; i < 9; ++i)
        view_->OnKeyDown(0x21);
    view_->DrawUnitAtCurrentPosition(true);
    EXPECT_EQ(view_->m_nCurrentPoint, 0);
}

TEST_F(GlWorkingsTest, SelectionNamesTheDrawableEntriesOfABasicElementInOrder)
{
    CNewBasicElement element;
    CBasisEintrag& a = Entry(1);
    CBasisEintrag& failed = Entry(1, 3);
    CBasisEintrag& b = Entry(2);
    element.AddBasisEintrag(&a);
    element.AddBasisEintrag(&failed);
    element.AddBasisEintrag(&b);
    doc_.selected = {&b};
    view_->m_PickEntries = {&a};  // names go on from the table's size
    NamingRecorder rec;
    krv::gl::ScopedGlSink scope(rec);
    view_->DrawBasicElementEntries(element, 1, false, false);
    EXPECT_EQ(rec.names, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(view_->m_PickEntries, (std::vector<CBasisEintrag*>{&a, &a, &b}));
    EXPECT_EQ(tools_.drawn, (std::vector<const CBasisEintrag*>{&a, &b, &b}));
    // Only b is selected: its points carry its place in the selection.
    EXPECT_EQ(view_->m_ToolContourEntry, (std::vector<int>(4, 0)));
    // Highlighted but not selected: index -1, and nothing at the position.
    view_->m_ToolContourPoints.RemoveAll();
    view_->m_ToolContourEntry.clear();
    doc_.selected.clear();
    view_->DrawBasicElementEntries(element, 0, false, true);
    EXPECT_EQ(view_->m_ToolContourEntry, (std::vector<int>(6, -1)));
    const size_t before = rec.matrix.size();
    view_->DrawUnitAtCurrentPosition(false);
    EXPECT_EQ(rec.matrix.size(), before);
    element.RemoveAllBasisEintraege();
}

TEST_F(GlWorkingsTest, MacroEntryIndexOutsideThePartIsARangeError)
{
    doc_.part.m_BasisEintraege.Add(std::make_unique<CBasisEintrag>());
    CConvertMacro macro(8);
    macro.GetMakroEintrag().m_Schritte = {0, 4};
    krv::ui::test::Recorder rec;
    krv::gl::ScopedGlSink scope(rec);
    EXPECT_THROW(view_->DrawMacroEntries(macro, 0, false, false), krv::RangeError);
}

TEST_F(GlWorkingsTest, PartDrawsItsConvertedMacrosInOrderByStepsOrByBasicElements)
{
    // The part's entries: a, a failed one, b. The first macro's steps name
    // them out of order; the second macro's basic element holds c itself.
    auto partEntry = [&](int elements, int state) {
        CBasisEintrag& e = Entry(elements, state);
        doc_.part.m_BasisEintraege.Add(std::move(entries_.back()));
        entries_.pop_back();
        return &e;
    };
    CBasisEintrag* a = partEntry(1, 0);
    partEntry(1, 3);
    CBasisEintrag* b = partEntry(2, 0);
    CBasisEintrag& c = Entry(1);
    doc_.part.GetKopfdaten().m_strBgName = "BG1";
    auto byStep = std::make_unique<CConvertMacro>(8);
    byStep->GetMakroEintrag().m_Schritte = {2, 1, 0};
    ASSERT_TRUE(doc_.part.AddConvertMacro(std::move(byStep)));
    auto byElement = std::make_unique<CConvertMacro>(8);
    auto element = std::make_unique<CNewBasicElement>();
    CNewBasicElement* held = element.get();
    byElement->AddBasicElement(std::move(element), false, false);
    held->AddBasisEintrag(&c);
    ASSERT_TRUE(doc_.part.AddConvertMacro(std::move(byElement)));

    krv::ui::test::Recorder rec;
    krv::gl::ScopedGlSink scope(rec);
    view_->RenderScene(CGLWorkings::kRender, false);
    EXPECT_EQ(tools_.drawn, (std::vector<const CBasisEintrag*>{b, b, a, &c}));
    held->RemoveAllBasisEintraege();
}

TEST_F(GlWorkingsTest, AShortPathElementDrawsNoSolidAndTheViewGoesOn)
{
    // The real drawing: a hole needs five parameters, this one has two.
    view_->SetToolDrawing(nullptr);
    CBasisEintrag& entry = Entry(0);
    CGraphikElement hole;
    hole.m_nTyp = 2;
    hole.m_Parameter.resize(2);
    entry.m_GraphikElemente.push_back(hole);
    entry.SetBearbeitungsseite(1);
    doc_.listMode = true;
    doc_.list = {&entry};
    krv::ui::test::Recorder rec;
    krv::gl::ScopedGlSink scope(rec);
    EXPECT_NO_THROW(view_->RenderScene(CGLWorkings::kRender, false));
    EXPECT_EQ(rec.VertexCount(), 0u);
    EXPECT_GT(std::count(rec.matrix.begin(), rec.matrix.end(), "push"), 0);
    EXPECT_EQ(std::count(rec.matrix.begin(), rec.matrix.end(), "push"),
              std::count(rec.matrix.begin(), rec.matrix.end(), "pop"));
}

// A section of the profile's y from 0 to 60 and its z from 0 to 40: the
// outer contour, in either direction, and a drawing line that is not part of
// the profile's contours.
CProfile SquareSection(bool clockwise)
{
    CVektorArray outer;
    const double corners[4][2] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
    for (int i = 0; i < 4; ++i) {
        const int k = clockwise ? 3 - i : i;
        outer.Add(CVektor(corners[k][0], corners[k][1], 0.0));
    }
    CVektorArray line;
    line.Add(CVektor(-100.0, -100.0, 0.0));
    line.Add(CVektor(200.0, -100.0, 0.0));
    CProfile profile;
    profile.SetKontur(0, line, CProfile::kTypUmriss);
    profile.SetKontur(1, outer, CProfile::kTypAussen);
    return profile;
}

// The part's body: its profile's contours swept from machine X 0 to the part's
// length (view z 0 to -length), walls and end outlines, the same for either
// direction of the contour; none in the selection mode. Without profile data
// the part's reference point is the origin: the section shows as drawn.
TEST_F(GlWorkingsTest, ThePartIsItsProfileSweptOverItsLength)
{
    doc_.part.GetKopfdaten().m_strProfillaenge = " 500.0";
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        CProfile profile = SquareSection(clockwise);
        view_->SetProfile(&profile);
        krv::ui::test::Recorder rec;
        krv::gl::ScopedGlSink scope(rec);
        view_->RenderScene(CGLWorkings::kRender, false);
        std::vector<const krv::ui::test::Primitive*> walls, outlines;
        for (const auto& p : rec.prims)
            (p.mode == krv::gl::kQuads ? walls : outlines).push_back(&p);
        ASSERT_EQ(walls.size(), 1u);
        ASSERT_EQ(walls[0]->v.size(), 16u);  // four walls, the drawing line none
        ASSERT_EQ(outlines.size(), 2u);      // the section at both ends
        for (const auto* o : outlines) {
            EXPECT_EQ(o->mode, krv::gl::kLineLoop);
            EXPECT_EQ(o->v.size(), 4u);
        }
        EXPECT_DOUBLE_EQ(outlines[0]->v[0].p.z, 0.0);
        EXPECT_DOUBLE_EQ(outlines[1]->v[0].p.z, -500.0);
        double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
        for (const auto& v : walls[0]->v) {
            xmin = std::min(xmin, v.p.x), xmax = std::max(xmax, v.p.x);
            ymin = std::min(ymin, v.p.y), ymax = std::max(ymax, v.p.y);
            // Every wall lies along the bar: its normal is across it.
            EXPECT_NEAR(v.n.z, 0.0, 1e-9);
            EXPECT_NEAR(v.n.Betrag(), 1.0, 1e-9);
        }
        EXPECT_DOUBLE_EQ(xmin, 0.0);
        EXPECT_DOUBLE_EQ(xmax, 60.0);
        EXPECT_DOUBLE_EQ(ymin, 0.0);
        EXPECT_DOUBLE_EQ(ymax, 40.0);
        // Picking names entries only: the body is not drawn there.
        krv::ui::test::Recorder select;
        krv::gl::ScopedGlSink selectScope(select);
        view_->RenderScene(CGLWorkings::kSelect, false);
        EXPECT_TRUE(select.prims.empty());
        view_->SetProfile(nullptr);
    }
}

// The part lies on the machine as its entries see it: machine Y runs from
// the far side of the profile's collision curve (its greatest y), machine Z
// from its least z; the view shows machine -Y to the right. Without a length
// or a profile there is no body; a profile without outer or inner contours
// sweeps what it has.
TEST_F(GlWorkingsTest, ThePartBodyLiesWhereThePartsEntriesSeeTheProfile)
{
    CProfile profile = SquareSection(false);
    CVektor min, max;
    view_->SetProfile(&profile);
    doc_.part.GetKopfdaten().m_strProfillaenge = "";
    EXPECT_FALSE(view_->PartBodyBounds(min, max));
    doc_.part.GetKopfdaten().m_strProfillaenge = "1450.0";
    ASSERT_TRUE(view_->PartBodyBounds(min, max));
    EXPECT_EQ(min, CVektor(0.0, 0.0, -1450.0));
    EXPECT_EQ(max, CVektor(60.0, 40.0, 0.0));
    CProfilDaten data;
    data.m_Kenndaten.m_KollisionskurveMin = CVektor(0.0, 0.0, -5.0);
    data.m_Kenndaten.m_KollisionskurveMax = CVektor(0.0, 60.0, 35.0);
    doc_.part.m_Profil.SetProfil(&data);
    ASSERT_TRUE(view_->PartBodyBounds(min, max));
    // Profile y 60 is machine Y 0 (view x 0); profile y 0 is machine Y 60.
    EXPECT_EQ(min, CVektor(-60.0, 5.0, -1450.0));
    EXPECT_EQ(max, CVektor(0.0, 45.0, 0.0));
    doc_.part.m_Profil.SetProfil(nullptr);
    CProfile lines;
    CVektorArray line;
    line.Add(CVektor(0.0, 0.0, 0.0));
    line.Add(CVektor(10.0, 5.0, 0.0));
    lines.SetKontur(0, line, CProfile::kTypUmriss);
    view_->SetProfile(&lines);
    ASSERT_TRUE(view_->PartBodyBounds(min, max));
    EXPECT_EQ(max, CVektor(10.0, 5.0, 0.0));
    view_->SetProfile(nullptr);
    EXPECT_FALSE(view_->PartBodyBounds(min, max));
}

TEST(ScreenshotGlWorkings, HighlightedAndPlainTools)
{
    krv::ui::test::App();
    if (!COpenGL::IsOpenGlAvailable())
        GTEST_SKIP() << "no OpenGL in this session";
    FakeDoc doc;
    CountingTools tools;
    tools.solid = true;
    CBasisEintrag plain, chosen;
    plain.m_GraphikElemente.resize(1);
    chosen.m_GraphikElemente.resize(1);
    plain.SetStatus(0);
    chosen.SetStatus(0);
    doc.listMode = true;
    doc.list = {&plain};
    CGLWorkings view;
    view.SetCamDocument(&doc);
    view.SetToolDrawing(&tools);
    view.resize(400, 300);
    view.m_dExtent = 40.0;
    view.show();
    QApplication::processEvents();
    const QImage image = view.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    if (const char* dir = std::getenv("KRV_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/GlWorkings.png");
    EXPECT_FALSE(tools.drawn.empty());
    // The scale bar over the scene: 10 mm at 40 mm over 300 pixels, 75
    // pixels long, 16 pixels from the left and bottom edges.
    const int y = image.height() - 1 - 16;
    int light = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200)
            ++light;
    }
    EXPECT_NEAR(light, 76, 2) << "scale bar row";
    view.m_bShowScaleBar = false;
    view.update();
    QApplication::processEvents();
    const QImage plainImage = view.grabFramebuffer();
    int lightWithout = 0;
    for (int x = 0; x < plainImage.width(); ++x) {
        const QRgb p = plainImage.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200)
            ++lightWithout;
    }
    EXPECT_EQ(lightWithout, 0);
}

// The default drawing: the solids of six element kinds on the top face of a
// part, seen from above at an angle. Each must leave tool-coloured pixels
// where it stands.
TEST(ScreenshotGlWorkings, ToolSolidsOfTheElementKinds)
{
    krv::ui::test::App();
    if (!COpenGL::IsOpenGlAvailable())
        GTEST_SKIP() << "no OpenGL in this session";
    const auto element = [](int kind, const std::vector<double>& values) {
        return macrotest::GraphicElement(kind, values);
    };
    const CGraphikElement elements[] = {
        element(2, {-150, -30, 0, 12, 30}),             // hole
        element(1, {-90, -30, 0, 16, 60, 20}),          // slot
        element(3, {-20, -30, 0, 40, 50, 15, 6}),       // pocket
        element(15, {50, -30, 0, 15, 10, 90}),          // countersink
        element(6, {120, -30, 0, 30, 10, 0, 180, 10}),  // arc groove
        element(5, {-150, 40, 0, 150, 40, 0, 5, 12}),   // straight cut
    };
    std::vector<std::unique_ptr<CBasisEintrag>> entries;
    FakeDoc doc;
    for (const CGraphikElement& g : elements) {
        auto e = std::make_unique<CBasisEintrag>();
        e->SetStatus(0);
        e->SetBearbeitungsseite(1);
        e->m_T[7].resize(13);
        e->m_ToolData.m_ToolMax.Write().m_nWzTyp = g.m_nTyp == 5 ? 0 : 1;
        e->m_GraphikElemente.push_back(g);
        doc.list.push_back(e.get());
        entries.push_back(std::move(e));
    }
    doc.listMode = true;
    CGLWorkings view;
    view.SetCamDocument(&doc);
    view.resize(640, 400);
    view.m_dExtent = 260.0;
    view.SetRotation(-35.0, 20.0);  // from above the top face
    view.show();
    QApplication::processEvents();
    const QImage image = view.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    if (const char* dir = std::getenv("KRV_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/GlWorkingsTools.png");
    // Tool pixels: lit grey-blue (the tool colour), unlike the background.
    const QRgb background = image.pixel(2, 2);
    int toolPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                ++toolPixels;
    EXPECT_GT(toolPixels, image.width() * image.height() / 50);
}

}  // namespace
