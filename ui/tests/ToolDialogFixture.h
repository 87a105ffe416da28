/*
 * Gives each dialog test fakes in place of the running host and takes them away again. SetUp
 * registers the fixture's own link and display objects, hands a FakeServices to the dialog layer
 * and diverts message boxes into a list; TearDown undoes all of it before the fixture dies. A test
 * steers the dialogs by changing the public fields of the fakes, which are read at the time of
 * each call, then checks the dialog and the recorded messages.
 */
#pragma once
// Shared set-up of the tool dialog tests: the host's string table, services
// over a temporary installation (tool and configuration directories copied
// from the example), a stock with this machine's default limits, and message
// boxes answered without a window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collision/ContourSpindel.h"
#include "foundation/DxfDarstellung.h"
#include "foundation/HostLink.h"
#include "machine/ToolData.h"
#include "machine/ToolData_3D.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "platform/Text.h"
#include "ui/KrvDialog.h"
#include "ui/ToolDialogServices.h"
#include "ui/ToolFields.h"
#include "ui/UiMessages.h"
#include "ui/tests/QtTestApp.h"

namespace krv::ui::test {

namespace fs = std::filesystem;

inline const fs::path kExample = fs::path(KRV_SOURCE_DIR) / "examples" / "krv" / "Machines" / "KRV_Default";

// The example string table, as the host would load it.
class StringTableLink : public krv::HostLink {
public:
    // Each entry is a decimal id, a tab and the text. Only the first tab splits, so later tabs
    // stay in the text, and a repeated id keeps its last text. A file that cannot be opened leaves
    // the table empty.
    StringTableLink()
    {
        std::ifstream in(fs::path(KRV_SOURCE_DIR) / "examples" / "host" / "strings.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos)
                continue;
            // stoul throws when the part before the tab does not begin with a number, which fails
            // the test that builds the fixture.
            texts[static_cast<unsigned>(std::stoul(line.substr(0, tab)))] = krv::Utf8ToCp1252(line.substr(tab + 1));
        }
    }
    krv::IHostWindow* ManagerWindow() override { return nullptr; }
    krv::IHostWindow* MainWindow() override { return nullptr; }
    std::string LoadText(unsigned id) override
    {
        // find is used so that asking for an unknown id gives an empty string without adding an
        // entry.
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    std::string BitmapFolder() override { return bitmapFolder; }
    std::map<unsigned, std::string> texts;
    std::string bitmapFolder;  // empty: the host has no bitmaps
};

// The example host's bitmaps.
inline const fs::path kHostBitmaps = fs::path(KRV_SOURCE_DIR) / "examples" / "host" / "bitmaps";

// The manager's display settings for the DXF drawing.
class DisplayHost : public krv::DxfViewHost {
public:
    double DisplayLength() override { return 10000.0; }
    std::array<uint32_t, 7> DisplayColours() override
    {
        return {0, 0xFF, 0xFF00, 0xFF0000, 0xFFFF, 0xFF00FF, 0xFFFF00};
    }
    std::string DirectoryDxf() override { return {}; }
};

// Owned by the dialog layer once SetUp has handed it over; tests reach it through the fixture's
// raw pointer.
class FakeServices : public ToolDialogServices {
public:
    std::string ToolDirectory() override { return toolDir; }
    std::string ConfigurationDirectory() override { return configDir; }
    bool Detailed3dToolView() override { return detailed3d; }
    bool IsZT260() override { return false; }
    double SawSpeed() override { return 8000.0; }
    double DisplayLength() override { return 10000.0; }
    std::vector<int> ToolTypes(int) override { return {1, 12, 2, 3, 4, 5, 6, 7, 8, 9}; }
    bool GetToolData(const CToolPlace& place, CToolData& tool) override
    {
        // The first tool on the place wins. Without a match the caller's tool stays untouched.
        for (const CToolData& t : tools)
            if (t.m_ToolPlace == place) {
                tool = t;
                return true;
            }
        return false;
    }
    std::vector<CToolData> AllTools(int& count) override
    {
        // The count is the number of stocks, not of tools, and is set independently of the list.
        count = stockCount;
        return tools;
    }
    std::string StockText(int stockNr) override { return krv::Format("Stock %d", stockNr); }
    bool GetToolStock(int stockNr, CToolStock& out) override
    {
        // Only the one stock held here can be found; haveStock = false makes even that one
        // missing.
        if (!haveStock || stockNr != stock.GetStockNr())
            return false;
        out = stock;
        return true;
    }

    // A spindle contour of one box, as the tool preview rebuilds it for the tool.
    bool GetSpindleContour(const CToolPlace&, int, std::unique_ptr<CContourSpindel>& contour) override
    {
        // A refusal leaves the caller's pointer as it was.
        if (!spindle)
            return false;
        contour = std::make_unique<CContourSpindel>();
        return true;
    }
    const CStoerkonturVariableArray* MachineVariables() override { return nullptr; }
    std::unique_ptr<CToolData_3D> ToolShapes(const CToolPlace&) override { return std::make_unique<CToolData_3D>(); }

    bool detailed3d = false;
    bool spindle = true;
    std::string toolDir;
    std::string configDir;
    std::vector<CToolData> tools;
    int stockCount = 1;
    bool haveStock = true;
    CToolStock stock;
};

class ToolDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first, since Qt needs its application object before a widget is made.
        App();
        krv::SetHostLink(&link);
        krv::SetDxfViewHost(&display);
        // Process id and test name keep test processes running in parallel out of each other's
        // directories.
        root = fs::temp_directory_path() / ("krv_ui_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an aborted run must go, because copy_file without options fails on an
        // existing target.
        fs::remove_all(root);
        fs::create_directories(root / "Tools");
        fs::create_directories(root / "Configuration");
        fs::copy_file(kExample / "Tools" / "Spindel.dxf", root / "Tools" / "Spindel.dxf");
        fs::copy_file(kExample / "Configuration" / "Gewindevorgaben.xml",
                      root / "Configuration" / "Gewindevorgaben.xml");
        auto fake = std::make_unique<FakeServices>();
        // Taken before the move below, which leaves fake empty.
        services = fake.get();
        services->toolDir = (root / "Tools").string();
        services->configDir = (root / "Configuration").string();
        services->stock.Init(8, 0, 20, 0);
        tool::SetDefaultStockValues(services->stock);
        SetToolDialogServices(std::move(fake));
        SetMessageAnswerer([this](const std::string& text, unsigned flags) {
            messages.push_back(text);
            // The low four bits select the buttons; higher bits are masked off, so 0x24 compares
            // as 4. Only Yes/No questions get the test's answer, other boxes get OK.
            return (flags & 0xF) == kMbYesNo ? answer : kIdOk;
        });
    }
    void TearDown() override
    {
        // The answerer captures this, and link and display are members, so none of them may stay
        // registered after the test.
        SetMessageAnswerer({});
        SetToolDialogServices(nullptr);
        krv::SetHostLink(nullptr);
        krv::SetDxfViewHost(nullptr);
        fs::remove_all(root);
    }

    // A tool of the type on magazine place 3 of stock 0 with plain values.
    static CToolData MakeTool(int type)
    {
        CToolData t;
        // The type's defaults go in first, so that the plain values below replace them.
        t.SetDefaultValues(type);
        t.m_ToolPlace = CToolPlace(3, 0, 8, 0, CToolPlace::kArtMagazine);
        t.m_ToolPlace.m_bLeer = false;
        t.m_ToolPlace.m_bGesperrt = false;
        t.m_dLaenge1 = 100.0;
        t.m_dRadius1 = 5.0;
        t.m_dRadius2 = 4.0;
        t.m_dHalterLaenge = 40.0;
        t.m_dHalterRadius = 20.0;
        t.m_dSchneidenbreite = 20.0;
        return t;
    }

    // The example installation's holder drawings, into the tool directory.
    void CopyExampleHolderDrawings()
    {
        for (const fs::directory_entry& e : fs::directory_iterator(kExample / "Tools"))
            if (e.path().extension() == ".dxf")
                fs::copy_file(e.path(), root / "Tools" / e.path().filename(), fs::copy_options::overwrite_existing);
    }

    // The example installation's tool stock with its holder drawings, as the
    // dialogs find them in this fixture's installation.
    CToolStock ExampleStock()
    {
        // The drawings and the stock file must be in place before Load reads the directory.
        CopyExampleHolderDrawings();
        fs::copy_file(kExample / "Configuration" / "ToolStockManager_11",
                      root / "Configuration" / "ToolStockManager_11");
        CToolStockManager stocks;
        stocks.SetArchiveDirectory((root / "Configuration").string());
        CToolStock stock;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. After a failure the stock is still returned.
        EXPECT_TRUE(stocks.Load(1, nullptr));
        EXPECT_TRUE(stocks.GetToolStockAt(0, stock));
        return stock;
    }

    std::string Text(unsigned id) { return link.LoadText(id); }
    bool Asked(unsigned id)
    {
        // Compares whole texts, so a message with values filled in has to be checked in messages
        // directly. Earlier messages count until the test clears them.
        for (const std::string& m : messages)
            if (m == Text(id))
                return true;
        return false;
    }

    // Types text into an edit and leaves it, as the user does.
    static void Type(CKrvDialog& dlg, int id, const char* text)
    {
        auto* edit = dlg.ControlAs<QLineEdit>(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(QString::fromUtf8(text));
        // setText does not move the focus, so the notification is sent by hand.
        dlg.NotifyKillFocus(id);
    }

    // Runs action on the next modal dialog that opens (after it is shown).
    static void OnNextModal(std::function<void(CKrvDialog&)> action)
    {
        // Call this before the modal dialog is started: the timer fires once, from the dialog's
        // event loop. If no CKrvDialog is the active modal window then, the action is dropped.
        // Whatever the action captures by reference must live until that moment.
        QTimer::singleShot(0, [action] {
            auto* dlg = dynamic_cast<CKrvDialog*>(QApplication::activeModalWidget());
            if (dlg != nullptr)
                action(*dlg);
        });
    }

    StringTableLink link;
    DisplayHost display;
    fs::path root;
    // Not owned; valid from SetUp until TearDown replaces the services.
    FakeServices* services = nullptr;
    std::vector<std::string> messages;
    // Reply to Yes/No questions; set it to kIdNo before the step that asks.
    int answer = kIdYes;
};

}  // namespace krv::ui::test
