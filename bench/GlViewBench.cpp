// Frame times of the 3-D views on Mesa's software renderer: the tool preview
// of a milling cutter and a scene of 500 interference boxes. Needs an X
// server (tools/run-bench.sh starts one with xvfb-run); without OpenGL it says
// so and does nothing.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "collision/ContourSpindel.h"
#include "foundation/KollQuader.h"
#include "machine/ToolData_3D.h"
#include "ui/GLCommon.h"
#include "ui/GLViewTool3D.h"
#include "ui/GlCollisionBox.h"
#include "ui/ToolDialogServices.h"

namespace {

// Services that give the preview a spindle contour without a machine.
class BenchServices : public krv::ui::ToolDialogServices {
public:
    // Every call hands over a new default-constructed contour and reports success; the place and
    // the number are ignored.
    bool GetSpindleContour(const CToolPlace&, int, std::unique_ptr<CContourSpindel>& contour) override
    {
        contour = std::make_unique<CContourSpindel>();
        return true;
    }
    const CStoerkonturVariableArray* MachineVariables() override { return nullptr; }
    std::unique_ptr<CToolData_3D> ToolShapes(const CToolPlace&) override { return std::make_unique<CToolData_3D>(); }
};

// Renders one frame into the view's framebuffer and waits for it.
template <class View>
class Timed : public View {
public:
    // Calls paintGL directly instead of waiting for Qt to schedule a repaint, so each call draws
    // one frame. Both views are alive during the runs, so this view's context has to be made
    // current first.
    void Frame()
    {
        this->makeCurrent();
        this->paintGL();
    }
};

class BoxScene : public CGLCommon {
public:
    std::vector<CKollQuader> boxes;
    void DrawObjects() override
    {
        for (const CKollQuader& b : boxes)
            DrawCollisionBox(b, 0.8f);
    }
};

std::vector<CKollQuader> FiveHundredBoxes()
{
    // The fixed seed gives the same scene on every run of one build, which keeps frame times
    // comparable between runs.
    std::mt19937 rng(28);
    std::uniform_real_distribution<double> pos(-200.0, 200.0), size(10.0, 80.0);
    std::vector<CKollQuader> boxes;
    for (int i = 0; i < 500; ++i) {
        CKollQuader q;
        // Kind and orientation together repeat every six boxes: i = 0 is a box with orientation 1,
        // i = 1 a cylinder with 2, i = 2 a box with 3, i = 3 a cylinder with 1. The scene holds
        // 250 of each kind.
        q.Koerper3D = i % 2 ? kKoerperZylinder3D : kKoerperRechteck3D;
        q.Ausrichtung3DKoerper = 1 + i % 3;
        q.Ausdehnvektor = CVektor(size(rng), size(rng), size(rng));
        q.Einfuegvektor = CVektor(pos(rng), pos(rng), pos(rng));
        // Red rises from 0.2 at i = 0 to 0.699 at i = 499, so no two boxes share a colour.
        q.FarbanteilRot = 0.2f + 0.001f * i;
        q.FarbanteilGruen = 0.5f;
        q.FarbanteilBlau = 0.7f;
        boxes.push_back(q);
    }
    return boxes;
}

// Benchmark functions receive only their state, so the views reach them through these globals.
// They do not own the views: main does, and it must set both before the benchmarks run, because
// the loops dereference them unchecked.
Timed<CGLViewTool3D>* g_preview = nullptr;
Timed<BoxScene>* g_scene = nullptr;

void BM_ToolPreviewFrame(benchmark::State& state)
{
    for (auto _ : state)
        g_preview->Frame();
}
BENCHMARK(BM_ToolPreviewFrame)->Unit(benchmark::kMillisecond);

void BM_FiveHundredBoxesFrame(benchmark::State& state)
{
    for (auto _ : state)
        g_scene->Frame();
}
BENCHMARK(BM_FiveHundredBoxesFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which ends the process when it cannot connect to a display.
    // Exit status 0 makes a skipped run count as success.
    if (!std::getenv("DISPLAY")) {
        std::printf("3-D view frames: skipped, no X server\n");
        return 0;
    }
    QApplication app(argc, argv);
    if (!COpenGL::IsOpenGlAvailable()) {
        std::printf("3-D view frames: skipped, no OpenGL\n");
        return 0;
    }
    // QApplication has already taken its own options out of argv and this call takes out the
    // benchmark ones, so whatever is left is reported as unrecognized and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    krv::ui::SetToolDialogServices(std::make_unique<BenchServices>());
    auto preview = std::make_unique<Timed<CGLViewTool3D>>();
    preview->resize(260, 390);
    preview->show();
    // No event loop runs in main, so the events that follow show are handled here.
    QApplication::processEvents();
    preview->OnInitialUpdate();
    CToolData cutter;
    cutter.SetDefaultValues(CToolData::kFraeser);
    cutter.m_dLaenge1 = 120.0;
    cutter.m_dRadius1 = 8.0;
    cutter.m_dSchneidenbreite = 30.0;
    cutter.m_dHalterLaenge = 40.0;
    cutter.m_dHalterRadius = 25.0;
    preview->SetTool(cutter);
    auto scene = std::make_unique<Timed<BoxScene>>();
    scene->boxes = FiveHundredBoxes();
    scene->resize(640, 480);
    scene->show();
    QApplication::processEvents();
    scene->m_dExtent = 600.0;
    scene->SetRotation(30.0, 40.0);
    g_preview = preview.get();
    g_scene = scene.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n3-D view frames on Mesa: goal below 30 ms per frame (tool preview, 500 interference boxes)\n");
    g_preview = nullptr;
    g_scene = nullptr;
    krv::ui::SetToolDialogServices(nullptr);
    return 0;
}
