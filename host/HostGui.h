#pragma once
// krvhost gui: the host's main window on Qt. It starts the installation as
// `krvhost start` does, then shows the module's menu items, a status bar and
// the tools of the machine's tool stocks; a double click (or Tools > Tool
// data) opens the tool-data dialog that the access object's factory makes,
// and its OK writes the tool back into the stock under the machine lock.

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/CommonCamDoc.h"
#include "frame/ModuleInspection.h"

class QAction;
class QDockWidget;
class QLabel;
class QListWidget;
class QTimer;
class CGlobalMachineAccess;
struct CRuntimeClass;

namespace krvhost {

class HostApp;
class HostCamDocument;
struct HostOptions;

// A frame of the host with the module's views of one document: every update
// of the document reaches each view with its hint.
class ViewFrame : public QMainWindow {
public:
    ViewFrame(const QString& title, QWidget* parent);
    // Creates a view of the runtime class into the frame; null when the
    // class makes no view.
    QWidget* AddView(const CRuntimeClass* runtimeClass);
    // Takes a view the module made as a child of the frame's body.
    void AddWidget(QWidget* widget);
    QWidget* Body() const { return m_pBody; }
    void UpdateAllViews(const void* sender, long hint);
    // Prints through the first view that prints (with the others).
    bool PrintToPdf(const std::string& path);
    const std::vector<krv::HostView*>& Views() const { return m_Views; }

private:
    QWidget* m_pBody = nullptr;
    std::vector<krv::HostView*> m_Views;
    std::vector<QWidget*> m_Widgets;
};

class HostGuiWindow : public QMainWindow {
public:
    // jobFile: the job whose parts the window lays on the magazine places
    // (PlanPlaces); its name stands in the title.
    explicit HostGuiWindow(HostApp& app, std::string jobFile = "Beispielauftrag.job");
    ~HostGuiWindow() override;

    // What the window asks before a command that moves the machine (true:
    // go ahead) and how it tells the outcome of a command (warning: it
    // failed); message boxes unless a test puts its own in.
    using Confirm = std::function<bool(const QString& title, const QString& text)>;
    using Inform = std::function<void(const QString& title, const QString& text, bool warning)>;
    void SetConfirm(Confirm confirm) { m_Confirm = std::move(confirm); }
    void SetInform(Inform inform) { m_Inform = std::move(inform); }

    // The status bar's lasting text (menus hovered over do not wipe it).
    void ShowStatus(const QString& text);
    QString StatusText() const;
    // The PLC's link as the status bar shows it.
    QString PlcStateText() const;
    const std::string& JobFile() const { return m_strJobFile; }

    // Rebuilds the tool list from the machine's stocks.
    void RefreshTools();
    // Opens the tool-data dialog for the tool in that row of the list; true
    // when the dialog could be made. run: false only makes and fills it
    // (tests), then closes it again.
    bool OpenToolDialog(int row, bool run = true);
    int ToolCount() const { return static_cast<int>(m_Tools.size()); }
    QListWidget* ToolList() const { return m_pList; }
    // Opens (or raises) the frame of the machine allocation (graphic and
    // list) and the frame of the service view; null when the module hands
    // out no such views.
    ViewFrame* OpenAllocationFrame();
    ViewFrame* OpenServiceFrame();
    // The list alone and the graphic alone, each in a frame of its own (the
    // machine menu's two entries).
    ViewFrame* OpenAllocationListFrame();
    ViewFrame* OpenAllocationGraphicFrame();
    // The machining view of the first magazine place that holds a part, on
    // the host's document of that part, with the panel in which the user
    // selects entries, the current macro or basic element and the display
    // modes; null when no place holds a part or the session has no OpenGL.
    ViewFrame* OpenMachiningFrame();
    HostCamDocument* MachiningDocument() const { return m_pMachiningDocument.get(); }
    // The DXF contour view of the profile of the first magazine place's
    // part, in the host's profile frame; null when no place holds a part,
    // the module hands out no contour view or the session has no OpenGL.
    ViewFrame* OpenProfileFrame();
    // Forwards what the module's worker posted since the last look: place
    // states (1075) and clamps (1074) to the allocation frame, the PLC
    // cycle (1077) to the service view as its refresh message, and one more
    // refresh when the cycle messages stop (the link went down).
    void ForwardModuleMessages();
    // Loads the job (its parts laid on the free magazine places) and plans
    // the parts on the places, so that the views show them.
    bool PlanPlaces();
    // Generates the main program of the planned places, as `krvhost
    // generate` does after its planning; the outcome in the window.
    bool GenerateProgram();
    // Starts the program on the machine after the user agreed: the task
    // coordination generates "MPF0001" and runs the start handshake with
    // the PLC, as in `krvhost run`. False when declined or refused.
    bool StartProgram();
    // How long the start waits for the PLC's report of its clamp positions
    // before it gives up (the program's clamp moves start from there).
    void SetClampReportWait(int ms) { m_nClampReportWaitMs = ms; }
    // Runs a machine command of the module's menu: asks first when it moves
    // the machine, then tells in the window what the module answered (in a
    // box too when it moves the machine or tellInBox).
    void RunMachineCommand(const QString& name, const std::function<void()>& handler, bool movesMachine,
                           bool tellInBox = false);
    // The menu bar's action with that text (without "&"), null when none.
    QAction* FindAction(const QString& text) const;

private:
    void BuildMenus();
    void UpdateTitle();
    void UpdatePlcState();
    void ShowAbout();
    std::string Text(unsigned id) const;

    ViewFrame* OpenFrame(ViewFrame*& frame, const QString& title, std::vector<const CRuntimeClass*> classes);
    QDockWidget* MakeMachiningPanel(ViewFrame& frame, krv::CamDocumentView& view);

    HostApp& m_App;
    std::string m_strJobFile;
    bool m_bJobLoaded = false;
    QListWidget* m_pList = nullptr;
    QLabel* m_pStatus = nullptr;    // the lasting status text
    QLabel* m_pPlcState = nullptr;  // the PLC link, at the status bar's right
    QTimer* m_pMessageTimer = nullptr;
    Confirm m_Confirm;
    Inform m_Inform;
    int m_nLastStartState = -1;  // the program-start state shown last
    int m_nClampReportWaitMs = 15000;
    // Starts once the PLC has reported its clamps, polling without blocking
    // the window; a box when the wait is over without a report.
    void StartWhenClampsReported(int msLeft);
    void StartNow();
    ViewFrame* m_pAllocationFrame = nullptr;
    ViewFrame* m_pAllocationListFrame = nullptr;
    ViewFrame* m_pAllocationGraphicFrame = nullptr;
    ViewFrame* m_pServiceFrame = nullptr;
    ViewFrame* m_pMachiningFrame = nullptr;
    ViewFrame* m_pProfileFrame = nullptr;
    std::unique_ptr<HostCamDocument> m_pMachiningDocument;  // what the machining view shows
    krv::MachiningViewSwitches m_MachiningSwitches;
    std::size_t m_nSeen1074 = 0, m_nSeen1075 = 0, m_nSeen1077 = 0;
    bool m_bCyclesFlowing = false;  // cycle messages came since the look before
    std::vector<krv::ToolRow> m_Tools;
};

// `krvhost gui`: the installation of options in the host's main window, closed by
// itself after quitAfterMs (-1: when the user closes it); argc and argv go to
// the toolkit; jobFile is the job the window opens (empty: the one the
// options name, else the installation's current job). Ctrl-C or SIGTERM closes
// the window and runs the tear-down; the exit code is then 128 + the signal.
int RunGui(const HostOptions& options, int quitAfterMs, int argc, char** argv, const std::string& jobFile = {});

}  // namespace krvhost
