#pragma once
// krvhost gui: the host's main window on Qt. It starts the installation as
// `krvhost start` does, then shows the module's menu items, a status bar and
// the tools of the machine's tool stocks; a double click (or Tools > Tool
// data) opens the tool-data dialog that the access object's factory makes,
// and its OK writes the tool back into the stock under the machine lock.

#include <QMainWindow>

#include <memory>
#include <vector>

#include "frame/CommonCamDoc.h"
#include "frame/ModuleInspection.h"

class QDockWidget;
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
    explicit HostGuiWindow(HostApp& app);
    ~HostGuiWindow() override;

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

private:
    void BuildMenus();
    std::string Text(unsigned id) const;

    ViewFrame* OpenFrame(ViewFrame*& frame, const QString& title, std::vector<const CRuntimeClass*> classes);
    QDockWidget* MakeMachiningPanel(ViewFrame& frame, krv::CamDocumentView& view);

    HostApp& m_App;
    QListWidget* m_pList = nullptr;
    QTimer* m_pMessageTimer = nullptr;
    ViewFrame* m_pAllocationFrame = nullptr;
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
// the toolkit. The exit code.
int RunGui(const HostOptions& options, int quitAfterMs, int argc, char** argv);

}  // namespace krvhost
