// Opens the tool-data dialog on a tool of the example installation's stock
// and saves what a user sees as a PNG (KRV_SCREENSHOT_DIR, else the build
// folder's "screenshots"). Runs on the offscreen platform under CTest and on
// a real X server under Xvfb (tools/run-tests.sh).

#include <QDir>
#include <QImage>
#include <QPixmap>

#include <cstdlib>

#include "ui/ToolDataDlg.h"
#include "ui/ToolDataPage.h"
#include "ui/tests/ToolDialogFixture.h"

namespace {

using namespace krv::ui;
using namespace krv::ui::test;

class Screenshot : public ToolDialogTest {};

TEST_F(Screenshot, ToolDataDialogOnTheExampleStock)
{
    const CToolStock stock = ExampleStock();
    ASSERT_FALSE(HasFailure());

    // The first milling cutter of the stock, else its first tool with a page.
    const CToolData* chosen = nullptr;
    for (const CToolData& t : stock.GetToolDataArray()) {
        if (!t.m_ToolPlace.m_bLeer && t.m_nWzTyp == CToolData::kFraeser) {
            chosen = &t;
            break;
        }
        if (chosen == nullptr && !t.m_ToolPlace.m_bLeer && FindToolPageLayout(t.m_nWzTyp) != nullptr &&
            t.m_nWzTyp != CToolData::kStufenbohrer)
            chosen = &t;
    }
    ASSERT_NE(chosen, nullptr) << "the example stock holds a tool";

    link.bitmapFolder = kHostBitmaps.string();
    CToolDataDlg_Krv dlg;
    dlg.m_ToolData = *chosen;
    dlg.m_ToolStock = stock;
    dlg.m_bReadOnly = 0;
    dlg.show();
    QApplication::processEvents();
    ASSERT_NE(dlg.CurrentPage(), nullptr);
    const QImage image = dlg.grab().toImage();
    ASSERT_FALSE(image.isNull());

    const char* dirEnv = std::getenv("KRV_SCREENSHOT_DIR");
    const fs::path dir = dirEnv != nullptr ? fs::path(dirEnv) : fs::path(KRV_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    const fs::path file = dir / "tool-data-dialog.png";
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
    ASSERT_TRUE(dlg.CurrentPage()->Picture().save(QString::fromStdString((dir / "tool-picture.png").string()), "PNG"));
    dlg.OnCancel();

    // Every tool of the example stock that has a page, one picture each.
    for (const CToolData& t : stock.GetToolDataArray()) {
        if (t.m_ToolPlace.m_bLeer || FindToolPageLayout(t.m_nWzTyp) == nullptr)
            continue;
        CToolDataDlg_Krv each;
        each.m_ToolData = t;
        each.m_ToolStock = stock;
        each.show();
        QApplication::processEvents();
        if (each.CurrentPage() == nullptr)
            continue;
        const fs::path png = dir / krv::Format("tool-data-%d.png", t.m_ToolPlace.m_nPlatzNr);
        EXPECT_TRUE(each.grab().save(QString::fromStdString(png.string()), "PNG"));
        each.OnCancel();
    }
}

}  // namespace
