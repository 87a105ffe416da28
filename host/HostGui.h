#pragma once
// krvhost gui: the host's main window on Qt. It starts the installation as
// `krvhost start` does, then shows the module's menu items, a status bar and
// the tools of the machine's tool stocks; a double click (or Tools > Tool
// data) opens the tool-data dialog that the access object's factory makes,
// and its OK writes the tool back into the stock under the machine lock.

#include <QMainWindow>

#include <memory>
#include <vector>

#include "frame/ModuleInspection.h"

class QListWidget;
class CGlobalMachineAccess;

namespace krvhost {

class HostApp;
struct HostOptions;

class HostGuiWindow : public QMainWindow {
public:
    explicit HostGuiWindow(HostApp& app);

    // Rebuilds the tool list from the machine's stocks.
    void RefreshTools();
    // Opens the tool-data dialog for the tool in that row of the list; true
    // when the dialog could be made. run: false only makes and fills it
    // (tests), then closes it again.
    bool OpenToolDialog(int row, bool run = true);
    int ToolCount() const { return static_cast<int>(m_Tools.size()); }
    QListWidget* ToolList() const { return m_pList; }

private:
    void BuildMenus();
    std::string Text(unsigned id) const;

    HostApp& m_App;
    QListWidget* m_pList = nullptr;
    std::vector<krv::ToolRow> m_Tools;
};

// `krvhost gui`: the installation of options in the host's main window, closed by
// itself after quitAfterMs (-1: when the user closes it); argc and argv go to
// the toolkit. The exit code.
int RunGui(const HostOptions& options, int quitAfterMs, int argc, char** argv);

}  // namespace krvhost
