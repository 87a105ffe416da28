#include "host/HostGui.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/NewMenuItem.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "host/HostApp.h"
#include "frame/ModuleInspection.h"
#include "platform/Text.h"

namespace krvhost {

namespace {

QString Utf8(const std::string& cp1252) { return QString::fromStdString(krv::Cp1252ToUtf8(cp1252)); }

}  // namespace

HostGuiWindow::HostGuiWindow(HostApp& app) : m_App(app)
{
    setWindowTitle(QStringLiteral("krvhost"));
    // The scale of the dialogs' DXF pictures: the reference size of a drawing
    // unless the host's settings gave one.
    if (m_App.Manager().m_dAnzeigeLaenge <= 0.0)
        m_App.Manager().m_dAnzeigeLaenge = 10000.0;
    resize(760, 480);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("tools"));
    setCentralWidget(m_pList);
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* item) { OpenToolDialog(m_pList->row(item)); });
    BuildMenus();
    RefreshTools();
}

std::string HostGuiWindow::Text(unsigned id) const
{
    auto it = m_App.Strings().find(id);
    return it != m_App.Strings().end() ? it->second : krv::Format("#%u", id);
}

void HostGuiWindow::BuildMenus()
{
    QMenu* machine = menuBar()->addMenu(QStringLiteral("&Machine"));
    if (CGlobalMachineAccess* access = m_App.Access()) {
        for (int menuType = 1; menuType <= 4; ++menuType) {
            std::vector<CNewMenuItem> items;
            access->AddMachineMenuItems(menuType, items);
            for (const CNewMenuItem& item : items) {
                const std::string text = item.m_strText.empty() ? Text(static_cast<unsigned>(item.m_nTextNumber))
                                                                : item.m_strText;
                QAction* action = machine->addAction(Utf8(text));
                action->setEnabled(item.m_pHandler != nullptr);
                CNewMenuItem::Handler handler = item.m_pHandler;
                QObject::connect(action, &QAction::triggered, this, [handler] {
                    if (handler)
                        handler();
                });
            }
        }
    }
    machine->addSeparator();
    machine->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addAction(QStringLiteral("Tool &data..."), this, [this] { OpenToolDialog(m_pList->currentRow()); });
    tools->addAction(QStringLiteral("&Refresh"), this, [this] { RefreshTools(); });
    tools->addAction(QStringLiteral("&Clamp positions..."), this, [this] {
        CGlobalMachineAccess* access = m_App.Access();
        const krv::ModuleInspection* inspection = krv::GetModuleInspection();
        if (access == nullptr || inspection == nullptr || inspection->ShowClampPositions(*access, true) < 0)
            statusBar()->showMessage(QStringLiteral("The machine has no clamp positions to edit"));
    });
}

void HostGuiWindow::RefreshTools()
{
    m_Tools.clear();
    m_pList->clear();
    CGlobalMachineAccess* access = m_App.Access();
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    int stockCount = 0;
    const bool listed = access != nullptr && inspection != nullptr &&
                        inspection->ListTools(*access, m_Tools, stockCount);
    for (const krv::ToolRow& row : m_Tools)
        m_pList->addItem(Utf8(row.text));
    m_pList->setFont(QFont(QStringLiteral("Monospace")));
    if (!m_Tools.empty())
        m_pList->setCurrentRow(0);
    statusBar()->showMessage(listed ? QString("%1 tools in %2 stock(s)").arg(m_Tools.size()).arg(stockCount)
                                    : QStringLiteral("The machine is not set up"));
}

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
        RefreshTools();
        statusBar()->showMessage(result == krv::ToolEdit::Saved ? QStringLiteral("Tool saved")
                                                                : QStringLiteral("The tool could not be saved"));
    }
    return true;
}

int RunGui(const HostOptions& options, int quitAfterMs, int argc, char** argv)
{
    QApplication qt(argc, argv);
    HostApp app(options);
    const StartupReport report = app.Start();
    if (!report.initDll || !report.machineSetUp) {
        app.Stop();
        return 1;
    }
    int code = 0;
    {
        HostGuiWindow window(app);
        window.show();
        if (quitAfterMs >= 0)
            QTimer::singleShot(quitAfterMs, &qt, [] { QApplication::exit(0); });
        code = qt.exec();
    }
    app.Stop();
    return code;
}

}  // namespace krvhost
