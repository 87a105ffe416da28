/*
 * Runs the graphical session: it starts the module, shows the main window with tool list and
 * menus, and stops the module once the event loop has ended. Menu actions go through the window's
 * open, plan, generate and start methods to the module, and outcomes return to the status line or
 * a box. A timer compares message counts and passes news on to the open frames, so the worker's
 * messages reach widgets on the window's thread. A job must be laid on the places before its
 * program is generated or started, and the machining frame is deleted before the document it
 * reads.
 */
#include "host/HostGui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QSurfaceFormat>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "foundation/NewMenuItem.h"
#include "frame/CommonCamDoc.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/ModuleInspection.h"
#include "frame/ProfileEditFrame.h"
#include "host/CommandLine.h"
#include "host/HostApp.h"
#include "host/HostCamDocument.h"
#include "host/HostGenerateCommand.h"
#include "host/HostProfileFrame.h"
#include "host/HostWindow.h"
#include "host/Interrupt.h"
#include "platform/Object.h"
#include "platform/Text.h"

namespace krvhost {

namespace {

// Text from the module and the host is CP1252 and has to be converted first: a u umlaut is the
// single byte 0xFC there, which is not valid UTF-8 and would show as a replacement character.
QString Utf8(const std::string& cp1252)
{
    return QString::fromStdString(krv::Cp1252ToUtf8(cp1252));
}

// Messages of the worker that the views follow, and the service view's own.
constexpr unsigned kMsgClampsMoved = 1074;
constexpr unsigned kMsgPlaceStates = 1075;
constexpr unsigned kMsgCycle = 1077;
// Posted to the service view as a Qt event of type QEvent::User + 1029, that is 1000 + 1029 =
// 2029, which lies inside Qt's range for user events.
constexpr int kMsgServiceRefresh = 1029;
// The module's machining view, made by its runtime class.
constexpr const char* kMachiningViewClass = "CGLWorkings";
// The cameras the user chooses from (rotation about the view's X and Y axes,
// degrees); the view opens with the first.
// The widest the machining frame's panel grows for its texts.
constexpr int kPanelMostWidth = 560;

// One row of the camera box: text is what the user reads, name is stored as the item's data, and
// the angles go to SetViewRotation.
struct MachiningCamera {
    const char* name;
    const char* text;
    double rotX;
    double rotY;
};
// The position in this table is the index in the camera box. OpenMachiningFrame turns the view to
// row 0, which is also the row a freshly filled box shows, so the opening camera has to stay
// first.
constexpr MachiningCamera kMachiningCameras[] = {
    {"oblique", "Oblique, from above in front", 25.0, -60.0},
    {"alongBar", "Along the bar", 0.0, 0.0},
    {"fromAbove", "From above", 90.0, -90.0},
    {"fromSide", "From the side", 0.0, -90.0},
};

}  // namespace

ViewFrame::ViewFrame(const QString& title, QWidget* parent) : QMainWindow(parent)
{
    setWindowFlag(Qt::Window);
    // Closing a frame just hides it. The main window keeps plain pointers to its frames and shows
    // the same frame again later, so a frame that deleted itself on closing would leave those
    // pointers dangling.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(title);
    // AddView and AddWidget cast the body back with static_cast, so it has to remain a QSplitter.
    m_pBody = new QSplitter(Qt::Vertical, this);
    setCentralWidget(m_pBody);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Print to PDF..."), this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Print to PDF"), QString(),
                                                          QStringLiteral("PDF (*.pdf)"));
        // An empty path means the file dialog was cancelled; the status line then keeps what it
        // showed.
        if (!path.isEmpty())
            statusBar()->showMessage(PrintToPdf(path.toStdString()) ? QStringLiteral("Printed")
                                                                    : QStringLiteral("Nothing was printed"));
    });
    file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
}

// Makes a view from its runtime class and puts it below the views added before. Returns null, with
// nothing added, when the class is null, makes no object, or makes one that is not a widget.
QWidget* ViewFrame::AddView(const CRuntimeClass* runtimeClass)
{
    if (runtimeClass == nullptr)
        return nullptr;
    std::unique_ptr<CObject> object = runtimeClass->CreateObject();
    // The object arrives as a CObject, so the widget side is found by a cast at run time. Until
    // that has succeeded the unique_ptr keeps ownership and destroys an object of the wrong kind
    // on return.
    auto* widget = dynamic_cast<QWidget*>(object.get());
    if (widget == nullptr)
        return nullptr;
    object.release();  // the frame owns the view from now on
    widget->setParent(m_pBody);
    static_cast<QSplitter*>(m_pBody)->addWidget(widget);
    // A widget without the HostView interface is still shown, but it gets no updates and is not
    // asked to print. OpenFrame also judges by m_Views whether the frame has anything to offer.
    if (auto* view = dynamic_cast<krv::HostView*>(widget))
        m_Views.push_back(view);
    m_Widgets.push_back(widget);
    return widget;
}

// Adds a ready-made widget and takes ownership through the Qt parent. It is not entered in
// m_Views, so UpdateAllViews and PrintToPdf pass it by even if it is a HostView.
void ViewFrame::AddWidget(QWidget* widget)
{
    if (widget == nullptr)
        return;
    widget->setParent(m_pBody);
    static_cast<QSplitter*>(m_pBody)->addWidget(widget);
    m_Widgets.push_back(widget);
}

// The sender is handed on and not skipped here; a view that wants to ignore its own update has to
// compare it.
void ViewFrame::UpdateAllViews(const void* sender, long hint)
{
    for (krv::HostView* view : m_Views)
        view->OnHostUpdate(sender, hint);
}

// Offers the print to the views in the order they were added and stops at the first that accepts.
// Each gets the remaining views as companions: with A and B, A is asked with {B}, and if it
// declines B is asked with {A}. False means that none printed, which is also the result for a
// frame without views.
bool ViewFrame::PrintToPdf(const std::string& path)
{
    for (krv::HostView* view : m_Views) {
        std::vector<krv::HostView*> others;
        for (krv::HostView* other : m_Views)
            if (other != view)
                others.push_back(other);
        if (view->PrintToPdf(path, others))
            return true;
    }
    return false;
}

HostGuiWindow::HostGuiWindow(HostApp& app, std::string jobFile) : m_App(app), m_strJobFile(std::move(jobFile))
{
    setObjectName(QStringLiteral("krvhostMain"));
    m_Confirm = [this](const QString& title, const QString& text) {
        // No is the default button, so pressing Enter by habit declines a question that would set
        // the machine moving.
        return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
    m_Inform = [this](const QString& title, const QString& text, bool warning) {
        if (warning)
            QMessageBox::warning(this, title, text);
        else
            QMessageBox::information(this, title, text);
    };
    // The status bar: the last outcome at the left (a lasting widget, so
    // that the menus' tips pass over it without wiping it), the PLC link at
    // the right.
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("statusText"));
    m_pPlcState = new QLabel(this);
    m_pPlcState->setObjectName(QStringLiteral("plcState"));
    statusBar()->addWidget(m_pStatus, 1);
    statusBar()->addPermanentWidget(m_pPlcState);
    UpdateTitle();
    // The scale of the dialogs' DXF pictures: the reference size of a drawing
    // unless the host's settings gave one.
    if (m_App.Manager().m_dAnzeigeLaenge <= 0.0)
        m_App.Manager().m_dAnzeigeLaenge = 10000.0;
    resize(760, 480);
    // The tool list with its column headers, both in a fixed-width font so
    // that the columns of the module's rows line up under them.
    auto* tools = new QWidget(this);
    auto* toolsLayout = new QVBoxLayout(tools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->setSpacing(0);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* header = new QLabel(QString::fromStdString(krv::Format("%-8s %-20s %12s %12s   %s", "Place", "Tool type",
                                                                 "Diameter", "Length", "Remark")),
                              tools);
    header->setObjectName(QStringLiteral("toolHeader"));
    header->setFont(fixed);
    header->setContentsMargins(4, 2, 4, 2);
    m_pList = new QListWidget(tools);
    m_pList->setObjectName(QStringLiteral("tools"));
    m_pList->setFont(fixed);
    toolsLayout->addWidget(header, 0);
    toolsLayout->addWidget(m_pList, 1);
    setCentralWidget(tools);
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* item) { OpenToolDialog(m_pList->row(item)); });
    // Menus and tool list come after the widgets above: RefreshTools fills m_pList and reports
    // through ShowStatus, which writes to m_pStatus.
    BuildMenus();
    RefreshTools();
    // The worker's messages reach the views through this queue only.
    m_pMessageTimer = new QTimer(this);
    QObject::connect(m_pMessageTimer, &QTimer::timeout, this, [this] { ForwardModuleMessages(); });
    // Four checks a second. Messages that arrive between two checks are merged into one update,
    // since ForwardModuleMessages compares counts and does not handle messages one by one.
    m_pMessageTimer->start(250);
    UpdatePlcState();
}

void HostGuiWindow::ShowStatus(const QString& text)
{
    // A temporary message, such as a menu tip, covers the widgets at the left of a status bar;
    // without clearing it the new text would stay hidden behind it.
    statusBar()->clearMessage();
    m_pStatus->setText(text);
}

QString HostGuiWindow::StatusText() const
{
    return m_pStatus->text();
}

void HostGuiWindow::UpdateTitle()
{
    const std::string machine = m_App.Manager().GetRealMachineID().GetMachineType();
    // The call of arg with two strings fills both places in one pass, so a job name that itself
    // contains "%2" is not replaced a second time.
    setWindowTitle(QString("%1 - %2 - krvhost")
                       .arg(Utf8(m_strJobFile.empty() ? std::string("no job") : m_strJobFile),
                            machine.empty() ? QStringLiteral("no machine") : Utf8(machine)));
}

// The tests go from the most basic obstacle to the finest: no machine, office installation, no
// address, no worker, and at last the state of the link. The status is read after the office test,
// so an office installation is named as such and not as one lacking an address.
QString HostGuiWindow::PlcStateText() const
{
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (access == nullptr || inspection == nullptr)
        return QStringLiteral("PLC: machine not set up");
    if (m_App.Manager().IsBueroVersion())
        return QStringLiteral("PLC: none (office installation)");
    const krv::ProductionStatus status = inspection->GetProductionStatus(*access);
    if (status.plcAddress.empty())
        return QStringLiteral("PLC: no address in the machine data");
    const QString address = Utf8(status.plcAddress);
    if (!status.workerRunning)
        return QString("PLC %1: not linked (no worker)").arg(address);
    return status.plcConnected ? QString("PLC %1: connected").arg(address)
                               : QString("PLC %1: not connected").arg(address);
}

void HostGuiWindow::UpdatePlcState()
{
    m_pPlcState->setText(PlcStateText());
}

// Looks an action up by its visible text. The ampersands of the shortcuts are left out of the
// comparison but trailing dots are not: "&Refresh" is found as "Refresh", "Tool &data..." as "Tool
// data...". If two entries share a text the first one found is returned, and null if there is
// none.
QAction* HostGuiWindow::FindAction(const QString& text) const
{
    // The text is a copy, so removing the ampersands leaves the menu entry as it is.
    for (QAction* action : menuBar()->findChildren<QAction*>())
        if (action->text().remove(QLatin1Char('&')) == text)
            return action;
    return nullptr;
}

// Members are destroyed before the QWidget base deletes its child windows. Left to Qt, the
// machining frame would therefore outlive m_pMachiningDocument, which its view and panel refer to;
// deleting it by hand keeps the order right. The allocation and service frames hold no such
// document and go with the window as its children.
HostGuiWindow::~HostGuiWindow()
{
    // The machining view reads the document: it goes first.
    delete m_pMachiningFrame;
    m_pMachiningFrame = nullptr;
    delete m_pProfileFrame;
    m_pProfileFrame = nullptr;
}

// Opens a frame on first use and brings the same one back afterwards. The frame argument is a
// reference to the caller's member: it is filled only on success, so after a failure it stays null
// and the next call tries again. Once the frame exists, title and classes have no effect.
ViewFrame* HostGuiWindow::OpenFrame(ViewFrame*& frame, const QString& title, std::vector<const CRuntimeClass*> classes)
{
    if (frame == nullptr) {
        auto* made = new ViewFrame(title, this);
        for (const CRuntimeClass* runtimeClass : classes)
            made->AddView(runtimeClass);
        // AddView skips a class it cannot use, so a frame with two classes opens even if just one
        // of them gave a view; it is given up when neither did.
        if (made->Views().empty()) {
            delete made;
            ShowStatus(QStringLiteral("The module has no such view"));
            return nullptr;
        }
        made->resize(980, 640);
        frame = made;
    }
    // This also brings back a frame the user has closed, because closing merely hid it.
    frame->show();
    frame->raise();
    frame->UpdateAllViews(nullptr, 0);
    return frame;
}

ViewFrame* HostGuiWindow::OpenAllocationFrame()
{
    CGlobalMachineAccess* access = m_App.Access();
    if (access == nullptr)
        return nullptr;
    return OpenFrame(m_pAllocationFrame, QStringLiteral("Machine allocation - graphic and list"),
                     {access->GetRuntimeClassGraphikView(), access->GetRuntimeClassListView()});
}

ViewFrame* HostGuiWindow::OpenAllocationListFrame()
{
    CGlobalMachineAccess* access = m_App.Access();
    if (access == nullptr)
        return nullptr;
    // The title is the module's own text, the one that marks the menu entry; if the text cannot be
    // found, Text supplies "#33057".
    return OpenFrame(m_pAllocationListFrame, Utf8(Text(33057)), {access->GetRuntimeClassListView()});
}

ViewFrame* HostGuiWindow::OpenAllocationGraphicFrame()
{
    CGlobalMachineAccess* access = m_App.Access();
    if (access == nullptr)
        return nullptr;
    ViewFrame* frame = OpenFrame(m_pAllocationGraphicFrame, Utf8(Text(33070)), {access->GetRuntimeClassGraphikView()});
    return frame;
}

ViewFrame* HostGuiWindow::OpenServiceFrame()
{
    CGlobalMachineAccess* access = m_App.Access();
    if (access == nullptr)
        return nullptr;
    ViewFrame* frame = OpenFrame(m_pServiceFrame, QStringLiteral("Service"), {access->GetRuntimeClassServiceView()});
    // OpenFrame gives a new frame 980 by 640, far more than this view needs. The smaller size is
    // set on each successful call, also when an existing frame is shown again.
    if (frame != nullptr)
        frame->resize(420, 240);
    return frame;
}

// Lays the job on the places if that has not happened yet, then plans them. GenerateProgram and
// StartProgram call this while m_bJobLoaded is false, so the flag is what links the three methods.
bool HostGuiWindow::PlanPlaces()
{
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (access == nullptr || inspection == nullptr)
        return false;
    // The job's parts are laid on the places once; planning again plans
    // what lies there.
    if (!m_bJobLoaded) {
        const JobCommandReport job = m_App.LoadJob(m_strJobFile);
        // A job that yields no bars leaves the flag false, so the next call loads the file again.
        // A job of two bars sets it, and later calls go straight to planning.
        m_bJobLoaded = job.bars > 0;
    }
    // Planning is skipped when nothing was loaded. The views below are told either way, because
    // loading may have laid parts on places even if planning then failed.
    const bool planned = m_bJobLoaded && m_App.PlanPlaces();
    // The place states changed: every view of the allocation follows.
    for (ViewFrame* frame : {m_pAllocationFrame, m_pAllocationListFrame, m_pAllocationGraphicFrame})
        if (frame != nullptr)
            frame->UpdateAllViews(nullptr, kMsgPlaceStates);
    return planned;
}

// Generates without starting and shows the outcome both in the status line and in a box. A loaded
// job is not planned again here; the program is made for the places as they stand.
bool HostGuiWindow::GenerateProgram()
{
    const QString title = QStringLiteral("Generate the main program");
    if (!m_bJobLoaded && !PlanPlaces()) {
        ShowStatus(QStringLiteral("\"MPF0001\" not generated: no part of the job is planned"));
        m_Inform(title,
                 QStringLiteral("No part of the job %1 is planned on a magazine place: nothing to generate.")
                     .arg(Utf8(m_strJobFile)),
                 true);
        return false;
    }
    // The error list grows over the whole session, so its length is noted to tell this
    // generation's errors from earlier ones.
    const std::size_t errorsBefore = m_App.Window().Errors().size();
    const bool written = GenerateStage(m_App);
    if (written) {
        const krv::ModuleInspection* inspection = krv::GetModuleInspection();
        // Without a known NC directory the messages fall back to the general words "the NC
        // folder"; the generation itself counts as successful all the same.
        const std::string folder = inspection != nullptr && m_App.Access() != nullptr
                                       ? inspection->GetProductionStatus(*m_App.Access()).ncDirectory
                                       : std::string();
        const QString where = folder.empty() ? QStringLiteral("the NC folder") : Utf8(folder);
        ShowStatus(QStringLiteral("\"MPF0001\" generated in %1").arg(where));
        m_Inform(title, QStringLiteral("The main program \"MPF0001\" was generated in %1.").arg(where), false);
        return true;
    }
    QString why;
    const std::vector<std::string> errors = m_App.Window().Errors();
    // Takes up the new errors alone: with 2 errors before and 3 now, just errors[2] is added. If
    // generation recorded none, the box points to the terminal, where GenerateStage has printed
    // its warning.
    for (std::size_t i = errorsBefore; i < errors.size(); ++i)
        why += QStringLiteral("\n") + Utf8(errors[i]);
    ShowStatus(QStringLiteral("\"MPF0001\" not generated"));
    m_Inform(title,
             QStringLiteral("The main program \"MPF0001\" was not generated.%1")
                 .arg(why.isEmpty() ? QStringLiteral("\nThe terminal names the reason.") : why),
             true);
    return false;
}

// Asks the user and then starts the program, at once or after the PLC has reported its clamps.
// True means that the start was handed on, not that the program runs: a timeout or a refusal comes
// later and reaches the user through StartWhenClampsReported or StartNow.
bool HostGuiWindow::StartProgram()
{
    const QString title = QStringLiteral("Start the program");
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (access == nullptr || inspection == nullptr) {
        ShowStatus(QStringLiteral("The machine is not set up: no program start"));
        return false;
    }
    if (!m_bJobLoaded && !PlanPlaces()) {
        ShowStatus(QStringLiteral("No part of the job is planned: no program start"));
        m_Inform(title, QStringLiteral("No part of the job %1 is planned on a magazine place.").arg(Utf8(m_strJobFile)),
                 true);
        return false;
    }
    // Read before the question, because the question names the number of occupied places.
    const krv::ProductionStatus status = inspection->GetProductionStatus(*access);
    if (!m_Confirm(title,
                   QStringLiteral("Generate \"MPF0001\" for the %1 occupied magazine place(s) and start it on the "
                                  "machine?\n\nThe machine's axes and clamps will move.")
                       .arg(status.occupiedPlaces))) {
        ShowStatus(QStringLiteral("Program start cancelled"));
        return false;
    }
    // The program's clamp moves start from where the clamps stand: as
    // `krvhost run` does, the start waits for the PLC's report of them.
    if (!status.clampPositionsReported) {
        ShowStatus(QStringLiteral("Program start: waiting for the PLC to report its clamp positions"));
        // This call checks the status afresh before it waits, so a report that arrived while the
        // question was open leads to the start without delay.
        StartWhenClampsReported(m_nClampReportWaitMs);
        return true;
    }
    StartNow();
    return true;
}

// Checks for the clamp report and, if it is missing, calls itself again by timer, so the window
// stays responsive. A wait of 250 ms is checked with 250, 150, 50 and -50 left, and the last check
// gives up. StartProgram has returned by then, so failure is told in the status line and a box.
void HostGuiWindow::StartWhenClampsReported(int msLeft)
{
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (access == nullptr || inspection == nullptr)
        return;
    const krv::ProductionStatus status = inspection->GetProductionStatus(*access);
    // Tested before the time left, so a report that comes in by the last check still starts the
    // program.
    if (status.clampPositionsReported) {
        StartNow();
        return;
    }
    if (msLeft <= 0) {
        // The wait is shown in seconds, with one decimal where it is not a whole number: 5000 ms
        // reads "5 s", 2500 ms reads "2.5 s".
        const QString text =
            QStringLiteral("The PLC at %1 has not reported its clamp positions within %2 s%3: the program is not "
                           "generated, since its clamp moves start from where the clamps stand. Check the PLC link "
                           "and start again.")
                .arg(Utf8(status.plcAddress))
                .arg(m_nClampReportWaitMs / 1000.0, 0, 'f', m_nClampReportWaitMs % 1000 == 0 ? 0 : 1)
                .arg(status.plcConnected ? QString() : QStringLiteral(" (the link is down)"));
        ShowStatus(QStringLiteral("Program start: no clamp positions from the PLC; not started"));
        m_Inform(QStringLiteral("Start the program"), text, true);
        return;
    }
    constexpr int kStepMs = 100;
    // With the window as context, Qt drops the pending call when the window is destroyed, so the
    // lambda does not run on a dead object.
    QTimer::singleShot(kStepMs, this, [this, msLeft] { StartWhenClampsReported(msLeft - kStepMs); });
}

// Hands the start to the module. Access and inspection are fetched again because this may run from
// a timer, some time after StartProgram tested them.
void HostGuiWindow::StartNow()
{
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (access == nullptr || inspection == nullptr)
        return;
    bool generated = false;
    std::string why;
    // The module may refuse, and then says why. On acceptance, generated tells whether the program
    // is being written first, which decides the status text further down.
    if (!inspection->StartProgram(*access, generated, why)) {
        ShowStatus(QStringLiteral("The program start was refused"));
        m_Inform(QStringLiteral("Start the program"),
                 QStringLiteral("The program start was refused: %1").arg(Utf8(why)), true);
        return;
    }
    m_nLastStartState = -1;
    ShowStatus(generated ? QStringLiteral("Program start: \"MPF0001\" is being generated, then started")
                         : QStringLiteral("Program start: the program is started"));
}

// Runs a menu handler of the module and gathers what it said into one outcome. The handler returns
// nothing, so the result is read from the window's log, its error list and, for commands that move
// the machine, the production status before and after. An empty handler is ignored.
void HostGuiWindow::RunMachineCommand(const QString& name, const std::function<void()>& handler, bool movesMachine,
                                      bool tellInBox)
{
    if (!handler)
        return;
    if (movesMachine &&
        !m_Confirm(name,
                   QStringLiteral("%1: start it on the machine now?\n\nThe machine's axes will move.").arg(name))) {
        ShowStatus(QStringLiteral("%1: cancelled").arg(name));
        return;
    }
    // Log and error list hold the whole session; these two lengths mark where the output of this
    // command begins.
    const std::size_t logBefore = m_App.Window().Log().size();
    const std::size_t errorsBefore = m_App.Window().Errors().size();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    // A program or task under way keeps the machine: the module takes no
    // other program then.
    bool busyBefore = false;
    // This has to be read before the handler runs: afterwards a task of the command's own would
    // look the same as one that was already under way.
    if (inspection != nullptr && m_App.Access() != nullptr) {
        const krv::ProductionStatus before = inspection->GetProductionStatus(*m_App.Access());
        busyBefore = before.task != 0 || before.state != 0;
    }
    handler();
    // What the module said to the command: its status texts, notifications
    // and errors, one line each.
    const std::vector<std::string> log = m_App.Window().Log();
    QStringList said;
    for (std::size_t i = logBefore; i < log.size(); ++i) {
        std::string line = log[i];
        // The prefix has 8 characters, so "status: ready" is reported as "ready". Lines with
        // another prefix, apart from questions, are shown whole.
        if (line.rfind("status: ", 0) == 0)
            line = line.substr(8);
        else if (line.rfind("question: ", 0) == 0)
            continue;  // the user answered it already
        said << Utf8(line);
    }
    // A program of the machine menu is handed to the worker, which starts
    // it with the PLC: where it stands now, its status texts follow.
    if (movesMachine && said.isEmpty() && inspection != nullptr && m_App.Access() != nullptr) {
        // Reached only when a moving command said nothing. The order of the tests matters: a
        // program that was already busy explains the silence first, since its task or state would
        // otherwise be taken for the new command's. Then come a waiting task, a start under way,
        // and last the case that neither exists.
        const krv::ProductionStatus status = inspection->GetProductionStatus(*m_App.Access());
        if (busyBefore)
            said << QStringLiteral("not started: another program or task is under way");
        else if (status.task != 0)
            said << QStringLiteral("\"MPF0004\" is written; it starts as soon as the PLC takes it (%1)")
                        .arg(PlcStateText());
        else if (status.state != 0)
            said << QStringLiteral("the program start is under way");
        else
            said << QStringLiteral("not started: \"MPF0004\" could not be written");
    }
    // New errors suppress the closing box but not the status line, which is written in either
    // case.
    const bool failed = m_App.Window().Errors().size() > errorsBefore;
    const QString outcome = said.isEmpty() ? QStringLiteral("done") : said.join(QStringLiteral("; "));
    ShowStatus(QStringLiteral("%1: %2").arg(name, outcome));
    // Errors have their box already (the module's error window).
    if ((movesMachine || tellInBox) && !failed)
        m_Inform(name, said.isEmpty() ? QStringLiteral("%1: the module reported nothing.").arg(name) : said.join("\n"),
                 false);
}

// Tests once whether a compatibility context for OpenGL 2.1 can be created and remembers the
// answer for the rest of the process. The application object has to exist by the first call. Both
// OpenGL frames ask here, so they can report the lack of OpenGL before they create a view.
static bool OpenGlAvailable()
{
    static const bool available = [] {
        QOpenGLContext probe;
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        probe.setFormat(format);
        return probe.create();
    }();
    return available;
}

// Shows the part of the first occupied place in a new frame. The order is fixed by who reads whom:
// copy the part, make the view, wrap the part in a document, attach it, and then build the panel,
// which works on that document. Failures return null with a status text, except for a machine that
// is not set up.
ViewFrame* HostGuiWindow::OpenMachiningFrame()
{
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (access == nullptr || inspection == nullptr)
        return nullptr;
    // A new frame each time: the document shows the place as it is now. The
    // view goes with its frame before the document it reads.
    delete m_pMachiningFrame;
    m_pMachiningFrame = nullptr;
    // Frame and document are dropped together, so an early return below leaves both members empty
    // and not a document without its view.
    m_pMachiningDocument.reset();
    if (!OpenGlAvailable()) {
        ShowStatus(QStringLiteral("The session has no OpenGL"));
        return nullptr;
    }
    constexpr int kMostPlaces = 64;
    std::unique_ptr<krv::PlacePart> part;
    int place = 0;
    // The step at the end of the loop still runs after a hit, so place ends up one past the index:
    // a part found at index 0 gives the title "Machining - place 1". An empty result for all 64
    // indexes ends the search as well.
    for (; place < kMostPlaces && !part; ++place)
        part = inspection->CopyPartOfPlace(*access, place);
    const CRuntimeClass* viewClass = CRuntimeClass::FromName(kMachiningViewClass);
    if (!part || viewClass == nullptr) {
        ShowStatus(QStringLiteral("No place holds a part"));
        return nullptr;
    }
    auto* frame = new ViewFrame(QString("Machining - place %1").arg(place), this);
    QWidget* view = frame->AddView(viewClass);
    // AddView returns null for a class that makes no widget, and the cast passes null through, so
    // one test covers both that and a view without the document interface.
    auto* documentView = dynamic_cast<krv::CamDocumentView*>(view);
    if (documentView == nullptr) {
        delete frame;
        ShowStatus(QStringLiteral("The module has no machining view"));
        return nullptr;
    }
    // The callback holds frame and view as plain pointers. It is therefore valid only while the
    // frame lives, and the document must not be changed after the frame has been deleted.
    m_pMachiningDocument =
        std::make_unique<HostCamDocument>(std::move(part), [frame, view](const void* sender, long hint) {
            frame->UpdateAllViews(sender, hint);
            // Asks Qt for a repaint in addition to the update message, so the picture is redrawn
            // whatever the view does with the hint.
            view->update();
        });
    documentView->AttachCamDocument(m_pMachiningDocument.get());
    documentView->SetDisplaySwitches(m_MachiningSwitches);
    // The panel takes the document from m_pMachiningDocument, so it cannot be built before that is
    // set.
    frame->addDockWidget(Qt::RightDockWidgetArea, MakeMachiningPanel(*frame, *documentView));
    frame->resize(1180, 720);
    frame->show();
    // The part shows with its profile, seen obliquely from above and in
    // front, the bar running to the right, and the camera takes the whole
    // part in (nothing is selected yet).
    if (auto* profileView = dynamic_cast<krv::ProfileFrameView*>(view)) {
        QApplication::processEvents();  // the view has its context from now on
        // Profile first, then the rotation, then the fit: the last step adjusts the camera to what
        // the two before it have set up.
        profileView->OnFrameUpdate(krv::kHintProfileSet, m_pMachiningDocument->Part().GetProfileDrawing());
        documentView->SetViewRotation(kMachiningCameras[0].rotX, kMachiningCameras[0].rotY);
        profileView->OnFrameUpdate(krv::kHintFitContours, nullptr);
    }
    // Stored at the very end, so the member does not point to a frame that one of the failures
    // above has deleted.
    m_pMachiningFrame = frame;
    return frame;
}

// Shows the profile contours of the first part found on a place. No document is needed: the part
// moves into the frame, which is rebuilt on each call so that it shows a current copy.
ViewFrame* HostGuiWindow::OpenProfileFrame()
{
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (access == nullptr || inspection == nullptr)
        return nullptr;
    delete m_pProfileFrame;
    m_pProfileFrame = nullptr;
    if (!OpenGlAvailable()) {
        ShowStatus(QStringLiteral("The session has no OpenGL"));
        return nullptr;
    }
    constexpr int kMostPlaces = 64;
    std::unique_ptr<krv::PlacePart> part;
    for (int place = 0; place < kMostPlaces && !part; ++place)
        part = inspection->CopyPartOfPlace(*access, place);
    // The search ends at the first part; if that one has no profile data, the message appears and
    // further places are not looked at.
    if (!part || part->GetProfilDaten() == nullptr) {
        ShowStatus(QStringLiteral("No place holds a part with profile data"));
        return nullptr;
    }
    // Built before the part is moved into the frame, since the pointer is empty afterwards.
    const std::string title = "Profile contours - " + part->PartName();
    auto* frame = new HostProfileFrame(std::move(part), this);
    frame->setWindowTitle(Utf8(title));
    // If the contour view cannot be shown, the frame is deleted together with the part it was
    // given, and the member stays null.
    if (!frame->ShowView(access->GetRuntimeClassDxfView())) {
        delete frame;
        ShowStatus(QStringLiteral("The module has no contour view"));
        return nullptr;
    }
    m_pProfileFrame = frame;
    return frame;
}

// Builds the panel beside the machining view: lists that choose entries and macros, the camera,
// and the display modes. The handlers hold document and view by reference and are tied to the
// frame, so they end with it; the document has to live at least that long. Nothing is returned to
// the caller but the dock, which owns the widgets.
QDockWidget* HostGuiWindow::MakeMachiningPanel(ViewFrame& frame, krv::CamDocumentView& view)
{
    HostCamDocument& document = *m_pMachiningDocument;
    auto* dock = new QDockWidget(QStringLiteral("Part"), &frame);
    dock->setObjectName(QStringLiteral("machiningPanel"));
    // Without these features the panel cannot be closed, floated or moved, so the selection stays
    // at hand for as long as the frame is open.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* body = new QWidget(dock);
    auto* layout = new QVBoxLayout(body);
    // The part with its length and profile: the size the drawing stands for.
    QString partLine = Utf8(document.Part().PartName());
    // Length and profile are added only where the part has them: a part "A1" of 1234.5 with
    // profile "P" reads "A1, 1234.5 mm long, profile P".
    if (const double length = document.Part().PartLength(); length > 0.0)
        partLine += QStringLiteral(", %1 mm long").arg(length, 0, 'f', 1);
    if (const std::string profile = document.Part().ProfileName(); !profile.empty())
        partLine += QStringLiteral(", profile ") + Utf8(profile);
    auto* partLabel = new QLabel(partLine, body);
    partLabel->setObjectName(QStringLiteral("partLine"));
    layout->addWidget(partLabel);

    // The entries: the user's selection.
    auto* entries = new QListWidget(body);
    entries->setObjectName(QStringLiteral("entries"));
    entries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const krv::PlacePart::Entry& entry : document.Part().Entries())
        entries->addItem(Utf8(entry.text));
    QObject::connect(entries, &QListWidget::itemSelectionChanged, &frame, [entries, &document] {
        // The rows are collected from top to bottom, whatever order the user clicked them in, so
        // the topmost selected row becomes the document's current entry. Clicking row 4 and then
        // row 1 gives {1, 4}, with entry 1 current. The list is filled in the order of Entries,
        // which makes row and entry index the same.
        std::vector<int> rows;
        for (int i = 0; i < entries->count(); ++i)
            if (entries->item(i)->isSelected())
                rows.push_back(i);
        document.SelectEntries(rows);
    });
    layout->addWidget(new QLabel(QStringLiteral("Machine entries"), body));
    layout->addWidget(entries, 1);

    // The macros and their basic elements: the current macro or basic element.
    auto* macros = new QTreeWidget(body);
    macros->setObjectName(QStringLiteral("macros"));
    macros->setHeaderHidden(true);
    const auto& partMacros = document.Part().Macros();
    for (std::size_t m = 0; m < partMacros.size(); ++m) {
        auto* item = new QTreeWidgetItem(macros, QStringList(Utf8(partMacros[m].text)));
        // Each tree item carries its macro index in UserRole and its element index in the role
        // after it. An element index of -1 marks the macro itself; the handler below uses it to
        // choose between SelectMacro and SelectBasicElement.
        item->setData(0, Qt::UserRole, static_cast<int>(m));
        item->setData(0, Qt::UserRole + 1, -1);
        for (std::size_t e = 0; e < partMacros[m].elements.size(); ++e) {
            auto* child = new QTreeWidgetItem(item, QStringList(Utf8(partMacros[m].elements[e].text)));
            child->setData(0, Qt::UserRole, static_cast<int>(m));
            child->setData(0, Qt::UserRole + 1, static_cast<int>(e));
        }
    }
    macros->expandAll();
    // The panel is as wide as the longest entry or element text, so that
    // both lists read without scrolling sideways (at most half the frame).
    macros->resizeColumnToContents(0);
    const int scrollBar = entries->verticalScrollBar()->sizeHint().width();
    // The tree's indentation is added to its column, and the wider of the two lists decides.
    const int textWidth = std::max(entries->sizeHintForColumn(0), macros->columnWidth(0) + macros->indentation());
    // Room is added for the frame, the scroll bar and a small margin. With a text width of 300, a
    // frame of 1 and a scroll bar of 16 this gives 300 + 2 + 16 + 4 = 322; a text of 700 is cut to
    // kPanelMostWidth.
    entries->setMinimumWidth(std::min(textWidth + 2 * entries->frameWidth() + scrollBar + 4, kPanelMostWidth));
    QObject::connect(macros, &QTreeWidget::currentItemChanged, &frame, [&document](QTreeWidgetItem* item) {
        if (item == nullptr) {
            // No current item, as when the tree loses its items, clears both the macro and the
            // basic element.
            document.SelectMacro(-1);
            return;
        }
        const int macro = item->data(0, Qt::UserRole).toInt();
        const int element = item->data(0, Qt::UserRole + 1).toInt();
        if (element < 0)
            document.SelectMacro(macro);
        else
            document.SelectBasicElement(macro, element);
    });
    layout->addWidget(new QLabel(QStringLiteral("Macros and basic elements"), body));
    layout->addWidget(macros, 2);

    // The camera, and the zoom to what is chosen (the whole part when nothing is).
    auto fit = [&view] {
        // Fitting belongs to another interface than the document view's, so it is looked up at run
        // time; for a view that lacks it the button has no effect and the camera box merely turns
        // the view.
        if (auto* profileView = dynamic_cast<krv::ProfileFrameView*>(&view))
            profileView->OnFrameUpdate(krv::kHintFitContours, nullptr);
    };
    auto* camera = new QComboBox(body);
    camera->setObjectName(QStringLiteral("camera"));
    for (const MachiningCamera& c : kMachiningCameras)
        camera->addItem(QString::fromUtf8(c.text), QString::fromUtf8(c.name));
    // Connected after the box is filled: adding the first item changes the current index from -1
    // to 0 and would otherwise turn and fit the view while the panel is still being built.
    QObject::connect(camera, &QComboBox::currentIndexChanged, &frame, [&view, fit](int index) {
        if (index < 0 || index >= static_cast<int>(std::size(kMachiningCameras)))
            return;
        view.SetViewRotation(kMachiningCameras[index].rotX, kMachiningCameras[index].rotY);
        // What fits the window depends on the direction of view, so the fit follows the rotation.
        fit();
    });
    layout->addWidget(new QLabel(QStringLiteral("View"), body));
    layout->addWidget(camera);
    auto* fitButton = new QPushButton(QStringLiteral("Zoom to the selection"), body);
    fitButton->setObjectName(QStringLiteral("fitSelection"));
    QObject::connect(fitButton, &QPushButton::clicked, &frame, fit);
    layout->addWidget(fitButton);

    // The display modes of the document and the view's switches.
    auto addCheck = [&](const char* name, const char* text, bool on, std::function<void(bool)> set) {
        auto* box = new QCheckBox(QString::fromUtf8(text), body);
        box->setObjectName(QString::fromUtf8(name));
        // The starting state is set before the handler is connected, so building the panel does
        // not send changes to the document.
        box->setChecked(on);
        QObject::connect(box, &QCheckBox::toggled, &frame, std::move(set));
        layout->addWidget(box);
        return box;
    };
    // Kept in an array so that the handler below can reach the other two boxes; it copies the
    // pointers, as the array itself ends with this function.
    QCheckBox* const modes[] = {addCheck("listDisplay", "All entries, none highlighted", document.IsListenAnzeige(),
                                         [&document](bool on) { document.SetListDisplay(on); }),
                                addCheck("singleDisplay", "Only the selected entry", document.IsEinzelAnzeige(),
                                         [&document](bool on) { document.SetSingleDisplay(on); }),
                                addCheck("highlightAll", "Highlight every entry", document.IsAllesHervorheben(),
                                         [&document](bool on) { document.SetHighlightAll(on); })};
    // The view draws by the first of these modes that is on, so one switched
    // on switches the others off: each shows what it says.
    for (QCheckBox* box : modes)
        QObject::connect(box, &QCheckBox::toggled, &frame, [box, modes](bool on) {
            // Acts on switching on alone. If "Only the selected entry" is on and "Highlight every
            // entry" is ticked, the latter's setter runs first, then this unticks the former,
            // whose own setter clears its mode. That second signal carries false and stops here,
            // so the boxes do not trigger each other endlessly. Unticking the active box leaves
            // the three modes off.
            if (on)
                for (QCheckBox* other : modes)
                    if (other != box)
                        other->setChecked(false);
        });
    addCheck("collisionDisplay", "Current entry with its collision boxes", document.IsKollisionsAnzeige(),
             [this, &document, &view](bool on) {
                 // The view's switch is set before the document's mode, because
                 // SetCollisionDisplay already triggers the redraw, which should find both
                 // changed. No separate update call is needed here.
                 m_MachiningSwitches.entryCollision = on;
                 view.SetDisplaySwitches(m_MachiningSwitches);
                 document.SetCollisionDisplay(on);
             });
    addCheck("toolContour", "Tool contours", m_MachiningSwitches.toolContour, [this, &document, &view](bool on) {
        // The switch is stored in the window and not in the document, so a machining frame opened
        // later starts with it and its box shows the same state.
        m_MachiningSwitches.toolContour = on;
        view.SetDisplaySwitches(m_MachiningSwitches);
        // The view's switches are no part of the document, so no setter reports this change and
        // the update has to be sent by hand.
        document.UpdateAllViews(nullptr, 0, nullptr);
    });
    addCheck("boxGroups", "Spindle and tool boxes of the selection", m_MachiningSwitches.entryBoxGroups,
             [this, &document, &view](bool on) {
                 m_MachiningSwitches.entryBoxGroups = on;
                 view.SetDisplaySwitches(m_MachiningSwitches);
                 document.UpdateAllViews(nullptr, 0, nullptr);
             });
    dock->setWidget(body);
    return dock;
}

// Runs on the window's timer and turns changed message counts into updates. Messages are not taken
// out of a queue: the window counts them, and a count that differs from the one seen last means
// news.
void HostGuiWindow::ForwardModuleMessages()
{
    HostMainWindow& window = m_App.Window();
    // The three counts are read once and the same values are stored at the end. A message that
    // arrives while this runs is thus not lost but makes a difference at the next tick; reading
    // the counts again at the end would swallow it.
    const std::size_t clamps = window.CountOf(kMsgClampsMoved);
    const std::size_t places = window.CountOf(kMsgPlaceStates);
    const std::size_t cycles = window.CountOf(kMsgCycle);
    for (ViewFrame* frame : {m_pAllocationFrame, m_pAllocationListFrame, m_pAllocationGraphicFrame}) {
        // A frame not opened yet misses nothing, since OpenFrame updates its views when it shows
        // them.
        if (frame == nullptr)
            continue;
        if (clamps != m_nSeen1074)
            frame->UpdateAllViews(nullptr, kMsgClampsMoved);
        if (places != m_nSeen1075)
            frame->UpdateAllViews(nullptr, kMsgPlaceStates);
    }
    // The worker posts its cycle message only while the PLC link is up: when
    // the messages stop, the link went down, and the service view is
    // refreshed once more so that it shows what the link left (unknown
    // values, not the last ones as live).
    const bool cyclesFlowing = cycles != m_nSeen1077;
    // True for a single tick after the flow ends. Counts of 5, 7, 7, 7 on successive ticks mean
    // flowing at the second, stopped at the third and quiet at the fourth, so the service view is
    // refreshed twice.
    const bool cyclesStopped = !cyclesFlowing && m_bCyclesFlowing;
    m_bCyclesFlowing = cyclesFlowing;
    // The refresh is posted as an event and not sent through UpdateAllViews. Qt takes ownership of
    // a posted event and deletes it after delivery, which is why it is created with new and not
    // deleted here.
    if (m_pServiceFrame != nullptr && (cyclesFlowing || cyclesStopped))
        for (QObject* view : m_pServiceFrame->findChildren<QWidget*>())
            if (dynamic_cast<krv::HostView*>(view) != nullptr)
                QCoreApplication::postEvent(view,
                                            new QEvent(static_cast<QEvent::Type>(QEvent::User + kMsgServiceRefresh)));
    m_nSeen1074 = clamps;
    m_nSeen1075 = places;
    m_nSeen1077 = cycles;
    UpdatePlcState();
}

// Returns the text for a number, or the number itself as a visible placeholder such as "#33070",
// so that a menu entry or title is not left blank.
std::string HostGuiWindow::Text(unsigned id) const
{
    std::optional<std::string> text = m_App.Text(id);
    return text ? std::move(*text) : krv::Format("#%u", id);
}

// The module's menu entries, by text number.
constexpr int kTextAllocationList = 33057;
// These numbers are compared with the text number of each menu item; they decide which entries
// open a host view, ask before moving the machine, or show a check mark.
constexpr int kTextAllocationGraphic = 33070;
constexpr int kTextDisplaySwitch = 35119;
constexpr int kTextReferenceRun = 32817;
constexpr int kTextFindVice = 32802;
constexpr int kTextShutdown = 32943;

// Builds the fixed menus and fills the machine menu from the module. It runs once, from the
// constructor; without machine access the machine menu stays empty. The handlers look up access
// when they are triggered, not when the menu is built.
void HostGuiWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setStatusTip(QStringLiteral("Closes the window; the machine is shut down in order"));

    QMenu* machine = menuBar()->addMenu(QStringLiteral("&Machine"));
    if (CGlobalMachineAccess* access = m_App.Access()) {
        // The entries of the four menu types go into one menu, in the order of the types.
        for (int menuType = 1; menuType <= 4; ++menuType) {
            std::vector<CNewMenuItem> items;
            access->AddMachineMenuItems(menuType, items);
            for (const CNewMenuItem& item : items) {
                // A text supplied by the item wins; the number is looked up when there is none.
                const std::string text =
                    item.m_strText.empty() ? Text(static_cast<unsigned>(item.m_nTextNumber)) : item.m_strText;
                const QString name = Utf8(text);
                const int number = item.m_nTextNumber;
                // The machine moves for the reference run and the vice search.
                const bool moves = number == kTextReferenceRun || number == kTextFindVice;
                // The dots mark an entry that asks first. They are added to the menu alone: name
                // stays without them, since it is used again in questions and status lines.
                QAction* action = machine->addAction(name + (moves ? QStringLiteral("...") : QString()));
                // The module's view entries (the machine allocation's list and
                // graphic) carry no handler: the host opens their views.
                const bool list = number == kTextAllocationList;
                const bool graphic = number == kTextAllocationGraphic;
                action->setEnabled(item.m_pHandler != nullptr || list || graphic);
                // Copied because the items live in a vector that ends with this pass of the loop,
                // while the action keeps the handler for the life of the menu.
                CNewMenuItem::Handler handler = item.m_pHandler;
                if (number == kTextDisplaySwitch) {
                    action->setCheckable(true);
                    action->setChecked(m_App.Manager().IsAnzeigeSchalter());
                }
                action->setStatusTip(list      ? QStringLiteral("Opens the list of the occupied magazine places")
                                     : graphic ? QStringLiteral("Opens the machine seen from the front")
                                     : moves   ? QStringLiteral("Starts a program on the machine after asking")
                                     : number == kTextShutdown ? QStringLiteral("Asks, then shuts the machine down")
                                                               : QStringLiteral("Switches the machine's display"));
                QObject::connect(action, &QAction::triggered, this,
                                 [this, action, handler, list, graphic, moves, name, number] {
                                     // List and graphic are tested ahead of the handler, so these
                                     // two open the host's frames even if the module supplies a
                                     // handler for them.
                                     if (list) {
                                         OpenAllocationListFrame();
                                     } else if (graphic) {
                                         OpenAllocationGraphicFrame();
                                     } else if (handler) {
                                         // The last argument asks for a closing box for the
                                         // shutdown entry, which is not among the entries marked
                                         // as moving and would otherwise report in the status line
                                         // alone.
                                         RunMachineCommand(name, handler, moves, number == kTextShutdown);
                                         // Qt flips the check mark as soon as the entry is
                                         // clicked, whether or not the module followed. The real
                                         // state is therefore read back and set; setChecked does
                                         // not raise triggered, so this does not run the handler
                                         // again.
                                         if (action->isCheckable()) {
                                             const bool on = m_App.Manager().IsAnzeigeSchalter();
                                             action->setChecked(on);
                                             ShowStatus(QStringLiteral("%1: %2").arg(name, on ? QStringLiteral("on")
                                                                                              : QStringLiteral("off")));
                                         }
                                     }
                                 });
            }
        }
    }

    QMenu* job = menuBar()->addMenu(QStringLiteral("&Job"));
    job->addAction(QStringLiteral("&Plan magazine places"), this,
                   [this] {
                       ShowStatus(PlanPlaces() ? QStringLiteral("The places are planned")
                                               : QStringLiteral("The places could not be planned"));
                   })
        ->setStatusTip(QStringLiteral("Lays the job's parts on the magazine places and plans them"));
    job->addAction(QStringLiteral("&Generate main program"), this, [this] { GenerateProgram(); })
        ->setStatusTip(QStringLiteral("Writes \"MPF0001\" for the planned places"));
    job->addAction(QStringLiteral("&Start program on the machine..."), this, [this] { StartProgram(); })
        ->setStatusTip(QStringLiteral("Generates \"MPF0001\" and starts it on the machine after asking"));

    QMenu* views = menuBar()->addMenu(QStringLiteral("&Views"));
    views->addAction(QStringLiteral("Machine &allocation"), this, [this] { OpenAllocationFrame(); })
        ->setStatusTip(QStringLiteral("The machine allocation: graphic and list in one window"));
    views->addAction(QStringLiteral("&Service view"), this, [this] { OpenServiceFrame(); })
        ->setStatusTip(QStringLiteral("The axis values the PLC reports"));
    views->addAction(QStringLiteral("&Machining view"), this, [this] { OpenMachiningFrame(); })
        ->setStatusTip(QStringLiteral("The part of the first occupied place with its machinings"));
    views->addAction(QStringLiteral("&Profile contours"), this, [this] { OpenProfileFrame(); })
        ->setStatusTip(QStringLiteral("The contours of the part's profile"));
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    // With no row selected currentRow is -1, which OpenToolDialog rejects without opening
    // anything.
    tools->addAction(QStringLiteral("Tool &data..."), this, [this] { OpenToolDialog(m_pList->currentRow()); })
        ->setStatusTip(QStringLiteral("Edits the tool of the selected row"));
    tools->addAction(QStringLiteral("&Refresh"), this, [this] { RefreshTools(); })
        ->setStatusTip(QStringLiteral("Reads the tool list again"));
    tools
        ->addAction(QStringLiteral("&Clamp positions..."), this,
                    [this] {
                        CGlobalMachineAccess* access = m_App.Access();
                        const krv::ModuleInspection* inspection = krv::GetModuleInspection();
                        // A missing machine is mapped to -1, so it shares the message for a
                        // negative answer from the module.
                        const int shown = access != nullptr && inspection != nullptr
                                              ? inspection->ShowClampPositions(*access, true)
                                              : -1;
                        ShowStatus(shown < 0 ? QStringLiteral("The machine has no clamp positions to edit")
                                             : QStringLiteral("Clamp positions: dialog closed"));
                    })
        ->setStatusTip(QStringLiteral("Edits the positions of the clamps"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&About krvhost"), this, [this] { ShowAbout(); });
    help->addAction(QStringLiteral("About &Qt"), this, [this] { QMessageBox::aboutQt(this); });
}

void HostGuiWindow::ShowAbout()
{
    // The box shows rich text, so the inserted values are escaped: a "<" or "&" in a job path
    // would otherwise be read as markup.
    const QString text =
        QStringLiteral("<b>krvhost %1</b><p>The host stand-in for the KRV machine module: it loads the module, "
                       "shows its views and dialogs and drives the machine's PLC.</p>"
                       "<p>Job: %2<br>Machine: %3<br>Job folder: %4</p>")
            .arg(QStringLiteral(KRV_VERSION), Utf8(m_strJobFile).toHtmlEscaped(),
                 Utf8(m_App.Manager().GetRealMachineID().GetMachineType()).toHtmlEscaped(),
                 Utf8(m_App.Manager().m_strDirAuftragsdateien).toHtmlEscaped());
    QMessageBox::about(this, QStringLiteral("About krvhost"), text);
}

// Reads the tools again and rebuilds the list. Row n of the list has to match m_Tools[n], because
// OpenToolDialog uses the row as an index; the two are therefore cleared and filled together.
void HostGuiWindow::RefreshTools()
{
    m_Tools.clear();
    m_pList->clear();
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    int stockCount = 0;
    const bool listed =
        access != nullptr && inspection != nullptr && inspection->ListTools(*access, m_Tools, stockCount);
    for (const krv::ToolRow& row : m_Tools)
        m_pList->addItem(Utf8(row.text));
    m_pList->setFont(QFont(QStringLiteral("Monospace")));
    // The first row is selected so that the tool dialog has a subject right away. After a refresh
    // the selection is back at the top, wherever it was before.
    if (!m_Tools.empty())
        m_pList->setCurrentRow(0);
    ShowStatus(listed ? QString("%1 tools in %2 stock(s)").arg(m_Tools.size()).arg(stockCount)
                      : QStringLiteral("The machine is not set up"));
}

// Edits the tool of one row. True means that the dialog was opened, also if the user cancelled it
// or saving failed; false stands for a missing machine, a row outside the list, or a dialog that
// did not open.
bool HostGuiWindow::OpenToolDialog(int row, bool run)
{
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (access == nullptr || inspection == nullptr || row < 0 || row >= static_cast<int>(m_Tools.size()))
        return false;
    const krv::ToolEdit result = inspection->EditTool(*access, m_Tools[static_cast<size_t>(row)], run);
    if (result == krv::ToolEdit::NotOpened)
        return false;
    if (result == krv::ToolEdit::Saved || result == krv::ToolEdit::SaveFailed) {
        // RefreshTools writes a status text of its own, the tool count, so the outcome of saving
        // has to be shown after it.
        RefreshTools();
        ShowStatus(result == krv::ToolEdit::Saved ? QStringLiteral("Tool saved")
                                                  : QStringLiteral("The tool could not be saved"));
    }
    return true;
}

namespace {

bool OnGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The module's messages and questions in the window: questions as dialogs,
// message boxes as message boxes, error records in the status bar and in one
// message box that collects them. Questions from other threads keep the
// automatic answer: the window's thread may be waiting for them.
void ShowModuleDialogs(HostApp& app, QPointer<HostGuiWindow>& window)
{
    // Shared by the copies of the show handler, so that later errors find the box that is already
    // open. The box deletes itself when closed; the QPointer then turns null and the next error
    // opens a new one.
    auto errorBox = std::make_shared<QPointer<QMessageBox>>();
    HostMainWindow::Dialogs dialogs;
    dialogs.ask = [&window](const std::string& text, bool& yes) {
        // False tells the caller that no answer was given here, and leaves yes untouched.
        if (!OnGuiThread())
            return false;
        // During start-up there is no main window yet and the pointer is null; the question then
        // appears without a parent.
        yes = QMessageBox::question(window, QStringLiteral("KRV"), QString::fromStdString(text),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        return true;
    };
    dialogs.show = [&window, errorBox](const std::string& text, bool isError) {
        const QString line = QString::fromStdString(text);
        // Modules may report from a worker thread, but widgets belong to the GUI thread, so the
        // work is queued there and the text travels along as a copy. The reporting thread does not
        // wait for the box.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&window, errorBox, line, isError] {
                if (window)
                    window->ShowStatus(line);
                // Plain messages are shown one by one and wait for the user, whereas errors gather
                // in one box that does not block the window.
                if (!isError) {
                    QMessageBox::information(window, QStringLiteral("KRV"), line);
                    return;
                }
                if (!*errorBox) {
                    *errorBox = new QMessageBox(QMessageBox::Warning, QStringLiteral("KRV: errors of the module"), line,
                                                QMessageBox::Ok, window);
                    (*errorBox)->setAttribute(Qt::WA_DeleteOnClose);
                    (*errorBox)->setModal(false);
                    (*errorBox)->show();
                } else {
                    (*errorBox)->setText((*errorBox)->text() + "\n" + line);
                }
            },
            Qt::QueuedConnection);
    };
    dialogs.status = [&window](const std::string& text) {
        const QString line = QString::fromStdString(text);
        // Queued for the same reason as above. The window is tested when the call runs, not when
        // it is queued, since it may have been closed in between.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&window, line] {
                if (window)
                    window->ShowStatus(line);
            },
            Qt::QueuedConnection);
    };
    app.Window().SetDialogs(std::move(dialogs));
}

}  // namespace

// Runs the whole session and returns the exit code. The order is: application, module start,
// window, event loop, window gone, module stop. The dialog handlers refer to the local variable
// shown, so they are removed before this function returns on either path.
int RunGui(const HostOptions& options, int quitAfterMs, int argc, char** argv, const std::string& jobFile)
{
    // Ctrl-C and SIGTERM close the window; the tear-down below runs as after
    // File > Exit.
    CatchInterrupts();
    QApplication qt(argc, argv);
    HostApp app(options);
    QPointer<HostGuiWindow> shown;
    // Set before Start, so that messages and questions of the start-up already reach the user as
    // dialogs.
    ShowModuleDialogs(app, shown);
    const StartupReport report = app.Start();
    if (!report.initDll || !report.machineSetUp) {
        app.Window().SetDialogs({});
        app.Stop();
        return kExitFailed;
    }
    int code = 0;
    {
        // The job named, else the installation's current job.
        HostGuiWindow window(app, app.ChosenJob(jobFile.empty() ? options.job : jobFile));
        // A QPointer, so it turns null by itself when the window is destroyed at the end of the
        // block; status texts arriving later then find no window and are dropped.
        shown = &window;
        window.show();
        // The installation's job shows in every view from the start: its
        // parts are laid on the magazine places and planned there.
        if (!window.PlanPlaces())
            window.ShowStatus(QStringLiteral("No part of the job is planned on a place"));
        // A negative value means no time limit; 0 ends the session as soon as the event loop runs.
        if (quitAfterMs >= 0)
            QTimer::singleShot(quitAfterMs, &qt, [] { QApplication::exit(0); });
        QTimer interrupts;
        // The signal is noted elsewhere and polled here, because Qt calls are not allowed inside a
        // signal handler. The exit code follows the shell's custom: SIGINT, 2, gives 130 and
        // SIGTERM, 15, gives 143.
        QObject::connect(&interrupts, &QTimer::timeout, &qt, [] {
            if (const int signal = InterruptSignal(); signal != 0) {
                std::printf("krvhost: %s: the window closes, the machine is shut down\n", SignalName(signal));
                QApplication::exit(128 + signal);
            }
        });
        interrupts.start(100);
        code = qt.exec();
    }
    // The tear-down's messages go to the terminal only: the window is gone.
    app.Window().SetDialogs({});
    // Stops the module after the block above has destroyed the window and its frames, so no view
    // is left that could still ask the module for data.
    app.Stop();
    // Asked again after the stop, so a signal that came when the event loop had already ended
    // still sets the exit code, and takes precedence over reported errors.
    if (const int signal = InterruptSignal(); signal != 0)
        return 128 + signal;
    // As on the command line: errors the module reported fail the session.
    if (code == 0 && (!app.Window().Errors().empty() || app.JobMissing()))
        code = kExitFailed;
    return code;
}

}  // namespace krvhost
