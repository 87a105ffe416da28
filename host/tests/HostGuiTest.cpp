#include "host/HostGui.h"
#include "host/tests/ExampleCopy.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QOpenGLWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "frame/GlobalMachineAccess.h"
#include "host/HostApp.h"
#include "host/HostCamDocument.h"
#include "host/HostProfileFrame.h"
#include "host/tests/PlcProcess.h"
#include "platform/Object.h"

namespace {

namespace fs = std::filesystem;

QApplication& GuiApp()
{
    static int argc = 1;
    static char name[] = "host_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A copy of the example installation (hosttest::ExampleCopy) and the host's
// options on it; the copy is removed with the object.
class ExampleInstallation {
public:
    explicit ExampleInstallation(const std::string& tag) : copy(tag)
    {
        options.install = copy.Install();
        options.module = KRV_MODULE_PATH;
        options.strings = fs::path(KRV_SOURCE_DIR) / "examples/host/strings.txt";
        options.out = [this](const std::string& line) { printed += line + "\n"; };
    }
    ExampleInstallation(const ExampleInstallation&) = delete;
    ExampleInstallation& operator=(const ExampleInstallation&) = delete;

    fs::path Root() const { return copy.Install(); }

    hosttest::ExampleCopy copy;
    krvhost::HostOptions options;
    std::string printed;
};

// The share of pixels in which two pictures differ by more than a little in
// any colour (1 when their sizes differ): rendering on another Mesa may move
// an edge by a pixel, not a face.
double DifferingPixelShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    long differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
                std::abs(qBlue(p) - qBlue(q)) > 40)
                ++differing;
        }
    return static_cast<double>(differing) / (static_cast<double>(x.width()) * x.height());
}

// Where the tests save what a user would see.
// A picture of the same size in the colour of its top-left pixel.
QImage BackgroundLike(const QImage& image)
{
    QImage plain(image.size(), QImage::Format_RGB32);
    plain.fill(image.pixel(0, 0));
    return plain;
}

// True when some pixel is clearly red (the view's highlight colour, lit).
bool HasReddishPixel(const QImage& image)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            if (qRed(p) > 120 && qRed(p) > 2 * qGreen(p) + 20 && qRed(p) > 2 * qBlue(p) + 20)
                return true;
        }
    return false;
}

// The share of pixels that are clearly blue (the machining view's part, lit).
double BluishShare(const QImage& image)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    long bluish = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            if (qBlue(p) > 50 && qBlue(p) > qRed(p) + 25)
                ++bluish;
        }
    return static_cast<double>(bluish) / (static_cast<double>(x.width()) * x.height());
}

// The share of clearly red pixels (the highlight colour).
double ReddishShare(const QImage& image)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    long red = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            if (qRed(p) > 120 && qRed(p) > 2 * qGreen(p) + 20 && qRed(p) > 2 * qBlue(p) + 20)
                ++red;
        }
    return static_cast<double>(red) / (static_cast<double>(x.width()) * x.height());
}

fs::path ScreenshotDir()
{
    const fs::path dir = fs::path(KRV_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    return dir;
}

// The example installation in the main window: its tools are listed and the
// tool-data dialog of every one of them opens and closes.
TEST(HostGuiTest, ListsTheExampleToolsAndOpensEachToolDialog)
{
    GuiApp();
    ExampleInstallation example("gui");
    {
        krvhost::HostApp app(example.options);
        const krvhost::StartupReport report = app.Start();
        ASSERT_TRUE(report.machineSetUp) << example.printed;
        {
            krvhost::HostGuiWindow window(app);
            // A message box of the module would wait for a user: note and close it.
            std::vector<std::string> boxes;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&boxes] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    boxes.push_back(box->text().toStdString());
                    box->done(QMessageBox::Ok);
                }
            });
            closer.start(10);
            window.show();
            QApplication::processEvents();
            ASSERT_GT(window.ToolCount(), 0);
            EXPECT_EQ(window.ToolList()->count(), window.ToolCount());
            EXPECT_GE(window.menuBar()->actions().size(), 2);
            for (int row = 0; row < window.ToolCount(); ++row)
                EXPECT_TRUE(window.OpenToolDialog(row, false)) << row;
            EXPECT_FALSE(window.OpenToolDialog(window.ToolCount(), false));

            // OK on an edited tool writes it into the machine's stock.
            QTimer::singleShot(50, [] {
                QWidget* dlg = QApplication::activeModalWidget();
                ASSERT_NE(dlg, nullptr);
                auto* description = dlg->findChild<QLineEdit*>(QStringLiteral("1956"));
                auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("1"));
                ASSERT_NE(description, nullptr);
                ASSERT_NE(ok, nullptr);
                description->setText(QStringLiteral("edited in the dialog"));
                // The example's lengths exceed its stock's maximum length (155.9).
                dlg->findChild<QLineEdit*>(QStringLiteral("1032"))->setText(QStringLiteral("150"));
                ok->click();
                if (dlg->isVisible()) {
                    ADD_FAILURE() << "OK did not close the dialog";
                    dlg->hide();
                }
            });
            EXPECT_TRUE(window.OpenToolDialog(2));
            EXPECT_EQ(window.StatusText(), "Tool saved");
            EXPECT_TRUE(window.ToolList()->item(2)->text().contains("edited in the dialog"));
            EXPECT_TRUE(window.ToolList()->item(2)->text().contains("150.00 mm"));
            for (const std::string& text : boxes)
                ADD_FAILURE() << "message: " << text;
            const fs::path dir = ScreenshotDir();
            EXPECT_TRUE(window.grab().save(QString::fromStdString((dir / "krvhost-gui.png").string()), "PNG"));
        }
        app.Stop();
    }
}

// The views of the running machine open from the Views menu on the example
// installation, after the job's first part has been laid on the place and
// planned, and follow the worker's messages.
TEST(HostGuiTest, OpensTheAllocationAndServiceViewsOfTheExample)
{
    GuiApp();
    ExampleInstallation example("gui_views");
    if (!example.copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    {
        krvhost::HostApp app(example.options);
        const krvhost::StartupReport report = app.Start();
        ASSERT_TRUE(report.machineSetUp) << example.printed;
        {
            krvhost::HostGuiWindow window(app);
            window.show();
            EXPECT_TRUE(window.PlanPlaces());
            // krvhost gui plans at its start; the menu plans the same job again.
            EXPECT_TRUE(window.PlanPlaces());
            krvhost::ViewFrame* allocation = window.OpenAllocationFrame();
            ASSERT_NE(allocation, nullptr);
            EXPECT_EQ(allocation->Views().size(), 2u);
            krvhost::ViewFrame* service = window.OpenServiceFrame();
            ASSERT_NE(service, nullptr);
            EXPECT_EQ(service->Views().size(), 1u);
            EXPECT_EQ(window.OpenAllocationFrame(), allocation);  // one frame per document
            window.ForwardModuleMessages();
            QApplication::processEvents();
            // The button of the list's first row opens the clamping-place
            // dialog of the example part lying on the place.
            {
                auto* row1 = allocation->findChild<QPushButton*>(QStringLiteral("1659"));
                ASSERT_NE(row1, nullptr);
                QString bgName, placeNumber, profileName;
                bool opened = false;
                QTimer::singleShot(200, [&] {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (modal == nullptr)
                        return;
                    opened = true;
                    auto text = [modal](const char* id) {
                        const auto* label = modal->findChild<QLabel*>(QString::fromLatin1(id));
                        return label != nullptr ? label->text() : QString();
                    };
                    bgName = text("1014");
                    placeNumber = text("1179");
                    profileName = text("1264");
                    modal->grab().save(
                        QString::fromStdString((ScreenshotDir() / "krvhost-clamping-place.png").string()));
                    QTimer::singleShot(0, modal, [modal] { modal->close(); });
                });
                row1->click();
                EXPECT_TRUE(opened);
                EXPECT_EQ(bgName, QStringLiteral(" BGE00001.01 "));
                EXPECT_EQ(placeNumber, QStringLiteral(" 1 "));
                EXPECT_TRUE(profileName.startsWith(QStringLiteral("101070"))) << profileName.toStdString();
            }
            const fs::path pdf = example.Root() / "allocation.pdf";
            EXPECT_TRUE(allocation->PrintToPdf(pdf.string()));
            EXPECT_TRUE(fs::exists(pdf));
            const fs::path dir = ScreenshotDir();
            EXPECT_TRUE(allocation->grab().save(QString::fromStdString((dir / "krvhost-allocation.png").string())));
            EXPECT_TRUE(service->grab().save(QString::fromStdString((dir / "krvhost-service.png").string())));
            // The machining view needs OpenGL (none on the offscreen platform).
            // It shows the host's document of the part, which follows the
            // user's choices in the panel beside it.
            if (krvhost::ViewFrame* machining = window.OpenMachiningFrame()) {
                QApplication::processEvents();
                EXPECT_GE(machining->Body()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
                krvhost::HostCamDocument* document = window.MachiningDocument();
                ASSERT_NE(document, nullptr);
                EXPECT_NE(document->GetBgDaten(), nullptr);
                auto* entries = machining->findChild<QListWidget*>(QStringLiteral("entries"));
                ASSERT_NE(entries, nullptr);
                ASSERT_EQ(entries->count(), static_cast<int>(document->Part().Entries().size()));
                if (entries->count() > 0) {
                    entries->item(0)->setSelected(true);
                    ASSERT_EQ(document->GetAusgewaehlteEintraege().size(), 1u);
                    EXPECT_EQ(document->GetAktuellerEintrag(), document->Part().Entries()[0].entry);
                }
                for (const char* name : {"listDisplay", "singleDisplay", "collisionDisplay"}) {
                    auto* box = machining->findChild<QCheckBox*>(QString::fromLatin1(name));
                    ASSERT_NE(box, nullptr) << name;
                    box->toggle();
                }
                EXPECT_FALSE(document->IsListenAnzeige());
                EXPECT_TRUE(document->IsEinzelAnzeige());
                EXPECT_TRUE(document->IsKollisionsAnzeige());
                QApplication::processEvents();
                EXPECT_TRUE(QGuiApplication::primaryScreen()
                                ->grabWindow(machining->winId())
                                .save(QString::fromStdString((dir / "krvhost-machining.png").string())));
            }
        }
        app.Stop();
    }
}

// The machining view of the example's first part, planned with its own
// machine entries: the panel lists them, and what the user selects there is
// what the view highlights (needs OpenGL: skipped on the offscreen platform).
TEST(HostGuiTest, TheMachiningViewShowsTheUsersSelectionOfTheExamplePart)
{
    GuiApp();
    ExampleInstallation example("gui_machining");
    if (!example.copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    krvhost::HostApp app(example.options);
    ASSERT_TRUE(app.Start().machineSetUp) << example.printed;
    {
        krvhost::HostGuiWindow window(app);
        window.show();
        ASSERT_TRUE(window.PlanPlaces());
        krvhost::ViewFrame* machining = window.OpenMachiningFrame();
        if (machining == nullptr) {
            app.Stop();
            GTEST_SKIP() << "no OpenGL in this session";
        }
        krvhost::HostCamDocument* document = window.MachiningDocument();
        ASSERT_NE(document, nullptr);
        auto* entries = machining->findChild<QListWidget*>(QStringLiteral("entries"));
        ASSERT_NE(entries, nullptr);
        ASSERT_GT(entries->count(), 1);
        ASSERT_EQ(entries->count(), static_cast<int>(document->Part().Entries().size()));
        auto* body = qobject_cast<QSplitter*>(machining->Body());
        ASSERT_NE(body, nullptr);
        auto* view = qobject_cast<QOpenGLWidget*>(body->widget(0));
        ASSERT_NE(view, nullptr);
        // The part as it opens: the whole bar seen obliquely, its profile
        // swept over its length, with the tools of its slot and drillings.
        QApplication::processEvents();
        const QImage opened = view->grabFramebuffer();
        EXPECT_TRUE(opened.save(QString::fromStdString((ScreenshotDir() / "krvhost-machining-part.png").string())));
        const QImage reference(QString::fromStdString(
            (fs::path(KRV_SOURCE_DIR) / "host/tests/reference/krvhost-machining-part.png").string()));
        ASSERT_FALSE(reference.isNull());
        EXPECT_LE(DifferingPixelShare(opened, reference), 0.02);
        EXPECT_GT(DifferingPixelShare(opened, BackgroundLike(opened)), 0.02);
        EXPECT_GT(BluishShare(opened), 0.02);
        // Highlighting every entry leaves the list display, which highlights
        // none: every tool shows in the highlight colour (red).
        auto* listDisplay = machining->findChild<QCheckBox*>(QStringLiteral("listDisplay"));
        auto* highlightAll = machining->findChild<QCheckBox*>(QStringLiteral("highlightAll"));
        ASSERT_NE(highlightAll, nullptr);
        highlightAll->setChecked(true);
        EXPECT_TRUE(document->IsAllesHervorheben());
        EXPECT_FALSE(document->IsListenAnzeige());
        EXPECT_FALSE(listDisplay->isChecked());
        QApplication::processEvents();
        const QImage highlighted = view->grabFramebuffer();
        EXPECT_TRUE(
            highlighted.save(QString::fromStdString((ScreenshotDir() / "krvhost-machining-highlighted.png").string())));
        EXPECT_TRUE(HasReddishPixel(highlighted));
        // Every entry again: none highlighted.
        listDisplay->setChecked(true);
        EXPECT_FALSE(highlightAll->isChecked());
        EXPECT_FALSE(document->IsAllesHervorheben());
        // Every entry first; then only the entry the user picks, highlighted.
        listDisplay->setChecked(false);
        machining->findChild<QCheckBox*>(QStringLiteral("singleDisplay"))->setChecked(true);
        entries->item(1)->setSelected(true);
        EXPECT_EQ(document->GetAusgewaehlteEintraege(),
                  std::vector<CBasisEintrag*>{document->Part().Entries()[1].entry});
        EXPECT_TRUE(document->IsEinzelAnzeige());
        EXPECT_FALSE(document->IsListenAnzeige());
        QApplication::processEvents();
        // The frame as the screen shows it (a widget grab would show the
        // view's translucent faces by their alpha, not as composed).
        EXPECT_TRUE(QGuiApplication::primaryScreen()
                        ->grabWindow(machining->winId())
                        .save(QString::fromStdString((ScreenshotDir() / "krvhost-machining-selection.png").string())));
        const QImage selection = view->grabFramebuffer();
        EXPECT_TRUE(selection.save(QString::fromStdString((ScreenshotDir() / "krvhost-machining-view.png").string())));
        // The picked entry's tool in the highlight colour (red), alone.
        EXPECT_TRUE(HasReddishPixel(selection));
        EXPECT_FALSE(HasReddishPixel(opened));
        // Zooming to the selection makes its tool fill the view; along the
        // bar the part shows its section outlined, with the tool in it.
        auto* fit = machining->findChild<QPushButton*>(QStringLiteral("fitSelection"));
        ASSERT_NE(fit, nullptr);
        fit->click();
        QApplication::processEvents();
        const QImage zoomed = view->grabFramebuffer();
        EXPECT_TRUE(zoomed.save(QString::fromStdString((ScreenshotDir() / "krvhost-machining-zoomed.png").string())));
        EXPECT_GT(ReddishShare(zoomed), 20 * ReddishShare(selection));
        auto* camera = machining->findChild<QComboBox*>(QStringLiteral("camera"));
        ASSERT_NE(camera, nullptr);
        camera->setCurrentIndex(camera->findData(QStringLiteral("alongBar")));
        QApplication::processEvents();
        const QImage along = view->grabFramebuffer();
        EXPECT_TRUE(along.save(QString::fromStdString((ScreenshotDir() / "krvhost-machining-along.png").string())));
        EXPECT_GT(DifferingPixelShare(along, zoomed), 0.05);
        EXPECT_TRUE(HasReddishPixel(along));
        EXPECT_GT(BluishShare(along), 0.001);
        // S snaps the camera to the nearest axis view and takes the whole part
        // in again: from the oblique start that is the bar's side.
        camera->setCurrentIndex(camera->findData(QStringLiteral("oblique")));
        QApplication::processEvents();
        QKeyEvent snap(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
        QApplication::sendEvent(view, &snap);
        QApplication::processEvents();
        const QImage side = view->grabFramebuffer();
        EXPECT_TRUE(side.save(QString::fromStdString((ScreenshotDir() / "krvhost-machining-snapped.png").string())));
        EXPECT_GT(BluishShare(side), 0.02);
        EXPECT_GT(DifferingPixelShare(side, opened), 0.02);
    }
    app.Stop();
}

// The DXF contour view of the example part's profile: the access object
// hands out its runtime class, and the host's profile frame shows it with
// the part's profile data (the view needs OpenGL: skipped on the offscreen
// platform).
TEST(HostGuiTest, TheProfileFrameShowsTheContourViewOfThePartsProfile)
{
    GuiApp();
    ExampleInstallation example("gui_profile");
    if (!example.copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    krvhost::HostApp app(example.options);
    ASSERT_TRUE(app.Start().machineSetUp) << example.printed;
    {
        const CRuntimeClass* viewClass = app.Access()->GetRuntimeClassDxfView();
        ASSERT_NE(viewClass, nullptr);
        EXPECT_STREQ(viewClass->m_lpszClassName, "CGLViewDxfBasic");
        krvhost::HostGuiWindow window(app);
        window.show();
        ASSERT_TRUE(window.PlanPlaces());
        auto* frame = dynamic_cast<krvhost::HostProfileFrame*>(window.OpenProfileFrame());
        if (frame == nullptr) {
            app.Stop();
            GTEST_SKIP() << "no OpenGL in this session";
        }
        ASSERT_NE(frame->View(), nullptr);
        EXPECT_NE(frame->GetProfilDaten(), nullptr);
        QApplication::processEvents();
        auto* body = qobject_cast<QSplitter*>(frame->Body());
        ASSERT_NE(body, nullptr);
        auto* view = qobject_cast<QOpenGLWidget*>(body->widget(0));
        ASSERT_NE(view, nullptr);
        const QImage image = view->grabFramebuffer();
        EXPECT_TRUE(image.save(QString::fromStdString((ScreenshotDir() / "krvhost-profile-contours.png").string())));
        // The profile as it was looked at: the same faces, chambers and stop angle.
        const QImage reference(QString::fromStdString(
            (fs::path(KRV_SOURCE_DIR) / "host/tests/reference/krvhost-profile-contours.png").string()));
        ASSERT_FALSE(reference.isNull());
        EXPECT_LE(DifferingPixelShare(image, reference), 0.02);
    }
    app.Stop();
}

// The service view of the gui follows a running krvplc: once the worker's
// link has a status reply, the axis values show what the PLC reports, the
// first C angle and the spare field stay unset. When the PLC goes away, the
// view shows every value unset again, not the last ones as live.
TEST(HostGuiTest, TheServiceViewFollowsARunningKrvplc)
{
    GuiApp();
    ExampleInstallation example("gui_plc");
    auto plc = std::make_unique<krvhost::test::PlcProcess>(example.copy.Root() / "krvplc.txt",
                                                           "--axes 1234.5,-20.25,850,-45,2000,10,700,12.5");
    ASSERT_GT(plc->Port(), 0);
    ASSERT_TRUE(krvhost::test::UsePlcPort(example.Root() / "krv-settings.reg", plc->Port()));
    {
        krvhost::HostApp app(example.options);
        ASSERT_TRUE(app.Start().machineSetUp) << example.printed;
        {
            krvhost::HostGuiWindow window(app);
            window.show();
            krvhost::ViewFrame* service = window.OpenServiceFrame();
            ASSERT_NE(service, nullptr);
            auto text = [service](const char* id) {
                const auto* edit = service->findChild<QLineEdit*>(QString::fromLatin1(id));
                return edit != nullptr ? edit->text().toStdString() : std::string("(no control)");
            };
            auto waitFor = [&](const char* id, bool unset) {
                QElapsedTimer waited;
                waited.start();
                while (waited.elapsed() < 15000 && (text(id) == "????.??? ") != unset) {
                    QApplication::processEvents();
                    QThread::msleep(20);
                }
            };
            waitFor("1192", false);
            const std::pair<const char*, const char*> expected[] = {
                {"1192", "1234.500 "}, {"1282", "-20.250 "},  {"1350", "850.000 "}, {"1845", "-45.000 "},
                {"1289", "????.??? "}, {"1194", "2000.000 "}, {"1354", "10.000 "},  {"1294", "700.000 "},
                {"1846", "12.500 "},   {"1872", "????.??? "}};
            for (const auto& [id, value] : expected)
                EXPECT_EQ(text(id), value) << id;
            EXPECT_TRUE(
                service->grab().save(QString::fromStdString((ScreenshotDir() / "krvhost-service-plc.png").string())));

            // The PLC ends: the link drops and the view no longer shows its values.
            plc.reset();
            waitFor("1192", true);
            for (const auto& [id, value] : expected)
                EXPECT_EQ(text(id), "????.??? ") << id;
            EXPECT_TRUE(service->grab().save(
                QString::fromStdString((ScreenshotDir() / "krvhost-service-plc-lost.png").string())));
        }
        app.Stop();
    }
}

}  // namespace
