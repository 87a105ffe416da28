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
#include "machine/SaveMachine.h"
#include "machine/ToolStockManager.h"
#include "platform/Text.h"
#include "ui/ToolDataDlg.h"
#include "ui/UiMessages.h"

namespace krvhost {

namespace {

QString Utf8(const std::string& cp1252) { return QString::fromStdString(krv::Cp1252ToUtf8(cp1252)); }

int GuiUsage()
{
    std::fprintf(stderr,
                 "usage: krvhost gui --install DIR [--module PATH] [--strings FILE] [--registry FILE]\n"
                 "                   [--quit-after MS]\n"
                 "  gui     starts the installation in DIR inside the host's main window\n");
    return 2;
}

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
}

void HostGuiWindow::RefreshTools()
{
    m_Tools.clear();
    m_Stocks.clear();
    m_pList->clear();
    CGlobalMachineAccess* access = m_App.Access();
    CSaveMachine* proxy = access ? access->GetSaveMachine() : nullptr;
    CToolStockManager stocks;
    if (proxy != nullptr && proxy->GetAllToolStocks(stocks)) {
        for (int i = 0; i < stocks.GetStockCount(); ++i) {
            CToolStock stock;
            if (!stocks.GetToolStockAt(i, stock))
                continue;
            for (const CToolData& tool : stock.GetToolDataArray()) {
                if (tool.m_ToolPlace.m_bLeer)
                    continue;
                m_Tools.push_back(tool);
                m_Stocks.push_back(stock.GetStockNr());
                m_pList->addItem(Utf8(krv::Format("%-8s %-20s %12s %12s   %s", tool.m_ToolPlace.GetPlaceText().c_str(),
                                                  tool.GetTypName().c_str(), tool.GetDiameterText().c_str(),
                                                  tool.GetLengthText().c_str(), tool.m_strZusatz.c_str())));
            }
        }
    }
    m_pList->setFont(QFont(QStringLiteral("Monospace")));
    if (!m_Tools.empty())
        m_pList->setCurrentRow(0);
    statusBar()->showMessage(proxy ? QString("%1 tools in %2 stock(s)").arg(m_Tools.size()).arg(stocks.GetStockCount())
                                   : QStringLiteral("The machine is not set up"));
}

bool HostGuiWindow::OpenToolDialog(int row, bool run)
{
    CGlobalMachineAccess* access = m_App.Access();
    CSaveMachine* proxy = access ? access->GetSaveMachine() : nullptr;
    if (proxy == nullptr || row < 0 || row >= static_cast<int>(m_Tools.size()))
        return false;
    std::unique_ptr<CToolDataDlg> dlg;
    if (!access->CreateToolDataDlg(dlg) || !dlg)
        return false;
    const CToolData original = m_Tools[static_cast<size_t>(row)];
    CToolStock stock;
    if (!proxy->GetToolStock(m_Stocks[static_cast<size_t>(row)], stock))
        return false;
    dlg->m_ToolData = original;
    dlg->m_ToolStock = stock;
    dlg->m_bReadOnly = 0;
    if (!run) {
        dlg->show();
        QApplication::processEvents();
        dlg->EndDialog(krv::ui::kIdCancel);
        return true;
    }
    if (dlg->DoModal() != krv::ui::kIdOk)
        return true;

    // The dialog worked on copies: the stock takes the tool list and the
    // edited tool, and the machine saves its stocks (atomically) under its lock.
    CToolData edited = dlg->m_ToolData;
    if (edited.m_nIdentNr == 0)
        edited.m_nIdentNr = original.m_nIdentNr;
    if (!edited.m_ToolPlace.IsValid())
        edited.m_ToolPlace = original.m_ToolPlace;
    CToolStock result = stock;
    result.CopyToolList(dlg->m_ToolStock);
    result.UpdateTool(edited);
    CToolStockManager stocks;
    bool saved = proxy->GetAllToolStocks(stocks) && stocks.SetToolStock(result.GetStockNr(), result, false) &&
                 proxy->SetToolStocks(&stocks);
    RefreshTools();
    statusBar()->showMessage(saved ? QStringLiteral("Tool saved") : QStringLiteral("The tool could not be saved"));
    return true;
}

int RunGui(int argc, char** argv)
{
    HostOptions options;
    int quitAfter = -1;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--install" && hasValue)
            options.install = argv[++i];
        else if (arg == "--module" && hasValue)
            options.module = argv[++i];
        else if (arg == "--strings" && hasValue)
            options.strings = argv[++i];
        else if (arg == "--registry" && hasValue)
            options.registry = argv[++i];
        else if (arg == "--quit-after" && hasValue)
            quitAfter = std::atoi(argv[++i]);
        else
            return GuiUsage();
    }
    if (options.install.empty())
        return GuiUsage();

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
        if (quitAfter >= 0)
            QTimer::singleShot(quitAfter, &qt, [] { QApplication::exit(0); });
        code = qt.exec();
    }
    app.Stop();
    return code;
}

}  // namespace krvhost
