#include "host/HostGui.h"
#include "host/tests/ExampleCopy.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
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
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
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
    const char* chosen = std::getenv("KRV_SCREENSHOT_DIR");
    const fs::path dir =
        chosen != nullptr && *chosen != 0 ? fs::path(chosen) : fs::path(KRV_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    return dir;
}

// A window as the user sees it: from the screen on a real X server (the
// views' OpenGL pixels come only from there), else the widget's own drawing.
QImage Picture(QWidget& window)
{
    QApplication::processEvents();
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        if (QScreen* screen = window.screen())
            return screen->grabWindow(window.winId()).toImage();
    return window.grab().toImage();
}

// Each modal window that opens while it lives is saved under the next of
// its names and closed: a question is answered no (yes with answerYes), a
// box with OK, a dialog with its Cancel.
class ModalGrabber {
public:
    explicit ModalGrabber(std::vector<std::string> names, bool answerYes = false)
        : names_(std::move(names)), answerYes_(answerYes)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(30);
    }
    std::vector<std::string> saved;  // the files written
    std::vector<QString> texts;      // the boxes' texts, in order

private:
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == last_ || next_ >= names_.size())
            return;
        last_ = modal;
        const fs::path file = ScreenshotDir() / names_[next_++];
        if (Picture(*modal).save(QString::fromStdString(file.string()), "PNG"))
            saved.push_back(file.filename().string());
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts.push_back(box->windowTitle() + ": " + box->text());
            QAbstractButton* button = box->button(answerYes_ ? QMessageBox::Yes : QMessageBox::No);
            if (button == nullptr)
                button = box->button(QMessageBox::Ok);
            if (button != nullptr)
                QTimer::singleShot(0, button, &QAbstractButton::click);
            else
                QTimer::singleShot(0, box, &QDialog::reject);
        } else if (auto* cancel = modal->findChild<QPushButton*>(QStringLiteral("2"))) {
            QTimer::singleShot(0, cancel, &QAbstractButton::click);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            QTimer::singleShot(0, dialog, &QDialog::reject);
        } else {
            QTimer::singleShot(0, modal, &QWidget::close);
        }
    }

    std::vector<std::string> names_;
    bool answerYes_;
    std::size_t next_ = 0;
    QPointer<QWidget> last_;
    QTimer timer_;
};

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

// The main window says which job and machine are open and how the PLC link
// stands; its status text outlasts the menus' passing tips; the tool list's
// header sits right on top of the list.
TEST(HostGuiTest, TheMainWindowSaysWhatIsOpenAndKeepsItsStatus)
{
    GuiApp();
    ExampleInstallation example("gui_main");
    {
        krvhost::HostApp app(example.options);
        ASSERT_TRUE(app.Start().machineSetUp) << example.printed;
        {
            krvhost::HostGuiWindow window(app, "Other job.job");
            window.resize(760, 480);
            window.show();
            QApplication::processEvents();
            EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Other job.job")))
                << window.windowTitle().toStdString();
            EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("KRV"))) << window.windowTitle().toStdString();
            auto* plc = window.findChild<QLabel*>(QStringLiteral("plcState"));
            ASSERT_NE(plc, nullptr);
            EXPECT_TRUE(plc->text().startsWith(QStringLiteral("PLC"))) << plc->text().toStdString();
            EXPECT_EQ(plc->text(), window.PlcStateText());
            for (const char* command :
                 {"Plan magazine places", "Generate main program", "Start program on the machine...", "About krvhost",
                  "Exit", "Machine allocation list", "Machine allocation graphic"})
                EXPECT_NE(window.FindAction(QString::fromUtf8(command)), nullptr) << command;

            window.ShowStatus(QStringLiteral("The places are planned"));
            // Passing over a menu entry sends its (empty) tip to the window.
            QStatusTipEvent tip{QString()};
            QApplication::sendEvent(&window, &tip);
            QApplication::processEvents();
            EXPECT_EQ(window.StatusText(), QStringLiteral("The places are planned"));
            EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
            EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("statusText"))->isVisible());

            const auto* header = window.findChild<QLabel*>(QStringLiteral("toolHeader"));
            ASSERT_NE(header, nullptr);
            EXPECT_LE(window.ToolList()->geometry().top() - header->geometry().bottom(), 1);
        }
        app.Stop();
    }
}

// The machine menu: the list and the graphic open each in its own window;
// the reference run and the vice search move the machine and ask first
// (nothing starts when the user says no), then say in the window what the
// module answered; the display switch shows its state.
TEST(HostGuiTest, MachineCommandsAskFirstAndTellTheirOutcome)
{
    GuiApp();
    ExampleInstallation example("gui_machine");
    {
        krvhost::HostApp app(example.options);
        ASSERT_TRUE(app.Start().machineSetUp) << example.printed;
        {
            krvhost::HostGuiWindow window(app);
            window.show();
            std::vector<QString> asked, told;
            bool agree = false;
            window.SetConfirm([&](const QString& title, const QString& text) {
                asked.push_back(title + ": " + text);
                return agree;
            });
            window.SetInform(
                [&](const QString& title, const QString& text, bool) { told.push_back(title + ": " + text); });

            QAction* list = window.FindAction(QStringLiteral("Machine allocation list"));
            QAction* graphic = window.FindAction(QStringLiteral("Machine allocation graphic"));
            ASSERT_NE(list, nullptr);
            ASSERT_NE(graphic, nullptr);
            list->trigger();
            graphic->trigger();
            krvhost::ViewFrame* both = window.OpenAllocationFrame();
            ASSERT_NE(both, nullptr);
            const auto frames = window.findChildren<krvhost::ViewFrame*>();
            std::set<QString> titles;
            for (const krvhost::ViewFrame* frame : frames) {
                titles.insert(frame->windowTitle());
                EXPECT_EQ(frame->Views().size(), frame == both ? 2u : 1u) << frame->windowTitle().toStdString();
            }
            EXPECT_EQ(frames.size(), 3);
            EXPECT_EQ(titles.count(QStringLiteral("Machine allocation list")), 1u);
            EXPECT_EQ(titles.count(QStringLiteral("Machine allocation graphic")), 1u);

            for (const char* name : {"Reference run", "Find vice"}) {
                SCOPED_TRACE(name);
                QAction* action = window.FindAction(QString::fromUtf8(name) + QStringLiteral("..."));
                ASSERT_NE(action, nullptr);
                asked.clear();
                told.clear();
                const std::size_t logged = app.Window().Log().size();
                agree = false;
                action->trigger();
                ASSERT_EQ(asked.size(), 1u);
                EXPECT_TRUE(asked[0].contains(QStringLiteral("move"))) << asked[0].toStdString();
                EXPECT_EQ(app.Window().Log().size(), logged);  // nothing was started
                EXPECT_TRUE(told.empty());
                EXPECT_TRUE(window.StatusText().contains(QStringLiteral("cancelled")));
                agree = true;
                action->trigger();
                EXPECT_EQ(asked.size(), 2u);
                ASSERT_EQ(told.size(), 1u);
                // The first is handed to the worker and waits for the PLC;
                // the second finds it waiting and is not started.
                EXPECT_TRUE(told[0].contains(std::string(name) == "Reference run" ? QStringLiteral("is written")
                                                                                  : QStringLiteral("not started")))
                    << told[0].toStdString();
                EXPECT_TRUE(told[0].startsWith(QString::fromUtf8(name))) << told[0].toStdString();
                EXPECT_TRUE(window.StatusText().startsWith(QString::fromUtf8(name) + QStringLiteral(": ")))
                    << window.StatusText().toStdString();
                EXPECT_FALSE(window.StatusText().contains(QStringLiteral("status: ")));
            }

            QAction* display = window.FindAction(QStringLiteral("Display switch"));
            ASSERT_NE(display, nullptr);
            const bool before = app.Manager().IsAnzeigeSchalter();
            asked.clear();
            display->trigger();
            EXPECT_TRUE(asked.empty());  // switching the display moves nothing
            EXPECT_NE(app.Manager().IsAnzeigeSchalter(), before);
            EXPECT_EQ(display->isChecked(), !before);
            EXPECT_EQ(window.StatusText(), QStringLiteral("Display switch: ") + (before ? "off" : "on"));
        }
        app.Stop();
    }
}

// The job menu generates the main program of the planned places as
// `krvhost generate` does and says where it went; the program start asks
// first and starts nothing when the user says no.
TEST(HostGuiTest, TheJobMenuGeneratesAndAsksBeforeTheStart)
{
    GuiApp();
    ExampleInstallation example("gui_job");
    if (!example.copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    {
        krvhost::HostApp app(example.options);
        ASSERT_TRUE(app.Start().machineSetUp) << example.printed;
        {
            krvhost::HostGuiWindow window(app);
            window.show();
            std::vector<QString> asked;
            std::vector<std::pair<QString, bool>> told;
            window.SetConfirm([&](const QString& title, const QString&) {
                asked.push_back(title);
                return false;
            });
            window.SetInform(
                [&](const QString&, const QString& text, bool warning) { told.emplace_back(text, warning); });
            ASSERT_TRUE(window.PlanPlaces()) << example.printed;
            const fs::path program = example.Root() / "NcFiles" / "MPF0001";
            fs::remove(program);
            window.FindAction(QStringLiteral("Generate main program"))->trigger();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_FALSE(told[0].second) << told[0].first.toStdString();
            EXPECT_TRUE(told[0].first.contains(QStringLiteral("MPF0001")));
            EXPECT_TRUE(window.StatusText().contains(QStringLiteral("generated"))) << window.StatusText().toStdString();

            window.FindAction(QStringLiteral("Start program on the machine..."))->trigger();
            EXPECT_EQ(asked.size(), 1u);
            EXPECT_TRUE(window.StatusText().contains(QStringLiteral("cancelled")));
            const krv::ProductionStatus status = krv::GetModuleInspection()->GetProductionStatus(*app.Access());
            EXPECT_EQ(status.task, 0);
            EXPECT_EQ(status.state, 0);

            // Agreed, but no PLC has reported its clamps: the start waits for
            // the report, then says what it waited for and starts nothing.
            window.SetConfirm([&](const QString& title, const QString&) {
                asked.push_back(title);
                return true;
            });
            window.SetClampReportWait(300);
            told.clear();
            window.FindAction(QStringLiteral("Start program on the machine..."))->trigger();
            EXPECT_TRUE(window.StatusText().contains(QStringLiteral("waiting for the PLC")))
                << window.StatusText().toStdString();
            EXPECT_TRUE(told.empty());
            for (int i = 0; i < 100 && told.empty(); ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(10);
            }
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].second);
            EXPECT_TRUE(told[0].first.contains(QStringLiteral("has not reported its clamp positions")))
                << told[0].first.toStdString();
            const krv::ProductionStatus after = krv::GetModuleInspection()->GetProductionStatus(*app.Access());
            EXPECT_EQ(after.task, 0);
            EXPECT_EQ(after.state, 0);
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

// Every window of krvhost gui on the example job, as a user sees it, for a
// person to look at (tools/run-tests.sh runs it on Xvfb): the main window,
// its boxes, the views and the dialogs. Docs take the main window from here.
TEST(ScreenshotHostGui, EveryWindowOfTheExampleJob)
{
    GuiApp();
    ExampleInstallation example("gui_shots");
    if (!example.copy.MakeDatabase())
        GTEST_SKIP() << "neither sqlite3 nor python3";
    krvhost::HostApp app(example.options);
    ASSERT_TRUE(app.Start().machineSetUp) << example.printed;
    {
        krvhost::HostGuiWindow window(app);
        window.resize(900, 560);
        window.show();
        ASSERT_TRUE(window.PlanPlaces()) << example.printed;
        window.ShowStatus(QStringLiteral("The places are planned"));
        auto save = [](QWidget& shown, const char* name) {
            shown.raise();
            QApplication::processEvents();
            const QImage image = Picture(shown);
            EXPECT_FALSE(image.isNull()) << name;
            EXPECT_TRUE(image.save(QString::fromStdString((ScreenshotDir() / name).string()), "PNG")) << name;
        };
        save(window, "krvhost-main-window.png");
        {
            ModalGrabber grabber({"krvhost-about.png"});
            window.FindAction(QStringLiteral("About krvhost"))->trigger();
            EXPECT_EQ(grabber.saved.size(), 1u);
        }
        {
            // The question before the machine moves; answered no.
            ModalGrabber grabber({"krvhost-reference-run-question.png"});
            window.FindAction(QStringLiteral("Reference run..."))->trigger();
            EXPECT_EQ(grabber.saved.size(), 1u);
            EXPECT_TRUE(window.StatusText().contains(QStringLiteral("cancelled")));
        }
        {
            ModalGrabber grabber({"krvhost-generated.png"});
            window.FindAction(QStringLiteral("Generate main program"))->trigger();
            EXPECT_EQ(grabber.saved.size(), 1u);
        }
        save(window, "krvhost-main-window-generated.png");
        for (const auto& [command, file] :
             {std::pair{"Machine allocation list", "krvhost-allocation-list.png"},
              std::pair{"Machine allocation graphic", "krvhost-allocation-graphic.png"}}) {
            window.FindAction(QString::fromUtf8(command))->trigger();
            for (krvhost::ViewFrame* frame : window.findChildren<krvhost::ViewFrame*>())
                if (frame->windowTitle() == QString::fromUtf8(command))
                    save(*frame, file);
        }
        if (krvhost::ViewFrame* both = window.OpenAllocationFrame()) {
            save(*both, "krvhost-allocation-both.png");
            if (auto* row1 = both->findChild<QPushButton*>(QStringLiteral("1659"))) {
                ModalGrabber grabber({"krvhost-clamping-place-dialog.png"});
                row1->click();
                EXPECT_EQ(grabber.saved.size(), 1u);
            }
        }
        if (krvhost::ViewFrame* service = window.OpenServiceFrame())
            save(*service, "krvhost-service-view.png");
        if (krvhost::ViewFrame* machining = window.OpenMachiningFrame())
            save(*machining, "krvhost-machining-frame.png");
        if (krvhost::ViewFrame* profile = window.OpenProfileFrame())
            save(*profile, "krvhost-profile-frame.png");
        {
            ModalGrabber grabber({"krvhost-clamp-positions.png"});
            window.FindAction(QStringLiteral("Clamp positions..."))->trigger();
            EXPECT_EQ(grabber.saved.size(), 1u);
        }
        {
            // Cancel on a dialog in which nothing changed closes it at once.
            ModalGrabber grabber({"krvhost-tool-data.png", "krvhost-tool-data-cancel.png"}, true);
            EXPECT_TRUE(window.OpenToolDialog(0));
            EXPECT_EQ(grabber.saved.size(), 1u);
            for (const QString& text : grabber.texts)
                ADD_FAILURE() << "box on Cancel: " << text.toStdString();
        }
        {
            // New tool in the tool data: the type choice, naming the place,
            // cancelled; the tool data then close without a question.
            QString choiceTitle;
            QTimer::singleShot(100, [&choiceTitle] {
                QWidget* tool = QApplication::activeModalWidget();
                ASSERT_NE(tool, nullptr);
                QTimer::singleShot(100, [&choiceTitle, tool] {
                    QWidget* choice = QApplication::activeModalWidget();
                    if (choice == nullptr || choice == tool) {
                        ADD_FAILURE() << "New tool opened no choice";
                    } else {
                        choiceTitle = choice->windowTitle();
                        // The wrapped prompt leaves the buttons below the list.
                        const auto* list = choice->findChild<QListWidget*>();
                        const auto* ok = choice->findChild<QPushButton*>(QStringLiteral("1"));
                        if (list != nullptr && ok != nullptr) {
                            EXPECT_GE(ok->geometry().top(), list->geometry().bottom()) << "OK covers the types";
                        }
                        Picture(*choice).save(
                            QString::fromStdString((ScreenshotDir() / "krvhost-new-tool.png").string()), "PNG");
                        choice->findChild<QPushButton*>(QStringLiteral("2"))->click();
                    }
                    QTimer::singleShot(50, [tool] {
                        EXPECT_EQ(QApplication::activeModalWidget(), tool);
                        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                            ADD_FAILURE() << "box after a cancelled new tool: " << box->text().toStdString();
                            box->done(QMessageBox::Yes);
                        }
                        tool->findChild<QPushButton*>(QStringLiteral("2"))->click();
                    });
                });
                tool->findChild<QPushButton*>(QStringLiteral("2009"))->click();
            });
            EXPECT_TRUE(window.OpenToolDialog(0));
            EXPECT_TRUE(choiceTitle.startsWith(QStringLiteral("New tool for place "))) << choiceTitle.toStdString();
        }
    }
    app.Stop();
}

}  // namespace
