/*
 * Drives the tool data dialog as a user would: a tool record goes in, values are typed into the
 * current page, handlers are called, and the results are read back from the dialog's and the
 * page's members. The page edits its own copy of the tool and of the stock; typed values reach the
 * dialog's record on OK, and Cancel leaves them behind. The fixture supplies the temporary folder,
 * the services, the recorded messages and the answer given to questions. Where a call opens a
 * modal sub-dialog, its handler has to be armed before the call, because the call does not return
 * until that sub-dialog is closed.
 */
#include "ui/ToolDataDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/DxfElemente.h"
#include "ui/ToolCoolantDlg.h"
#include "ui/ToolDataPage.h"
#include "ui/ToolHolderDlg.h"
#include "ui/ToolPageLayout.h"
#include "ui/tests/ToolDialogFixture.h"

namespace {

using namespace krv::ui;
using namespace krv::ui::test;

// Helpers shared by the tests: opening the dialog on a record, writing small holder drawings into
// the temporary folder, and reducing a page's drawing to a few numbers that can be compared.
class ToolDataDlgTest : public ToolDialogTest {
protected:
    // Opens the dialog on the tool, editable.
    void Open(CToolDataDlg& dlg, const CToolData& tool)
    {
        // Record, stock and read-only flag are set before show(), because the page for the tool's
        // type exists as soon as show() returns and is filled from them. Values set later would
        // miss that first fill.
        dlg.m_ToolData = tool;
        dlg.m_ToolStock = services->stock;
        dlg.m_bReadOnly = 0;
        dlg.show();
        // Pending events are handled here so that geometry, visibility and focus are settled
        // before a test reads them.
        QApplication::processEvents();
    }
    // The dialog open on a tool of the layout's type; answers its current page.
    CToolDataPage* OpenOnLayout(CToolDataDlg& dlg, const ToolPageLayout& layout)
    {
        Open(dlg, MakeTool(layout.type));
        return dlg.CurrentPage();
    }

    // Lines of the tool block by DXF colour.
    static std::map<int, int> BlockColours(CToolDataPage& page)
    {
        // Maps a colour number to the count of lines drawn in it. Without the block the map stays
        // empty, so a comparison with an expected map fails instead of dereferencing null.
        // Elements that are not lines are left out of the count.
        std::map<int, int> colours;
        const CDxfBlockElement* block = page.m_DxfDaten.FindBlock("WERKZEUG");
        if (block == nullptr)
            return colours;
        for (const CDxfElement& e : block->m_Elements)
            if (const CDxfLineElement* line = e.GetLine())
                ++colours[line->m_nColor];
        return colours;
    }

    // The mask drops the alpha byte, so an opaque white pixel and a transparent white one both
    // count as blank. A null image has height 0, the loops do not run and the answer is false.
    static bool PictureHasInk(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    }

    // A holder drawing whose zone 1 is 40 wide and height high, hanging from the origin.
    void WriteDrawing(const std::string& name, bool zone2, double height = 80.0)
    {
        // The layer table names both zones even when zone2 is false, so such a drawing has a
        // declared but empty KOLL_2. In DXF each value follows a line with its group code: 8 is
        // the layer, 10 and 20 the start point, 11 and 21 the end point.
        std::string dxf = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nKOLL_1\n0\nLAYER\n2\nKOLL_2\n"
                          "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
        auto line = [&dxf](const char* layer, double x1, double y1, double x2, double y2) {
            dxf += krv::Format("0\nLINE\n8\n%s\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n", layer, x1, y1, x2, y2);
        };
        // Two lines are enough to fix the extent of zone 1: x from -20 to 20 and y from -height to
        // 0. With the default height a reader of the extents gets radius 20 and length 80.
        line("KOLL_1", -20, 0, 20, 0);
        line("KOLL_1", 20, 0, 20, -height);
        if (zone2) {
            // Zone 2 lies above the origin, x from -15 to 15 and y from 0 to 20, so its radius 15
            // and height 20 can be told apart from the values of zone 1.
            line("KOLL_2", -15, 0, 15, 0);
            line("KOLL_2", 15, 0, 15, 20);
        }
        dxf += "0\nENDSEC\n0\nEOF\n";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before a dialog opened afterwards reads it. The Tools folder has to exist
        // already.
        std::ofstream(root / "Tools" / (name + ".dxf")) << dxf;
    }

    // Where the holder ends and the tool begins in the page's drawing: the
    // lowest y of layer "KOLL_1" and the highest y of the tool block.
    struct HolderAndTool {
        double holderEnd = 0.0;
        double toolTop = 0.0;
    };
    static HolderAndTool HolderEndAndToolTop(CToolDataPage& page)
    {
        // The start values lie far outside any drawing. If the layer or the block is missing, its
        // value stays at 1e9 or -1e9, and the callers' check that the tool top is at least the
        // holder end minus 0.2 fails.
        HolderAndTool r{1e9, -1e9};
        for (const CDxfLayerElement& layer : page.m_DxfDaten.m_Layers)
            if (layer.m_strName == "KOLL_1")
                r.holderEnd = std::min(r.holderEnd, layer.m_dMinY);
        // Both ends of a line are compared, since the block's lines may run upwards or downwards.
        if (const CDxfBlockElement* block = page.m_DxfDaten.FindBlock("WERKZEUG"))
            for (const CDxfElement& e : block->m_Elements)
                if (const CDxfLineElement* line = e.GetLine())
                    r.toolTop = std::max({r.toolTop, line->m_dStartY, line->m_dEndY});
        return r;
    }
};

// Every page of the generic dialog, on a tool of its type: each field takes a
// valid value (with a decimal comma), refuses one beyond its limit, and OK
// hands the edited record back.
TEST_F(ToolDataDlgTest, EveryPageEditsItsFieldsAndOkKeepsThem)
{
    for (const ToolPageLayout& layout : ToolPageLayouts()) {
        SCOPED_TRACE(layout.className);
        // A fresh dialog for each layout, because OnOK at the end of the pass closes it and the
        // edited record must not carry over to the next type.
        CToolDataDlg dlg;
        CToolDataPage* page = OpenOnLayout(dlg, layout);
        ASSERT_NE(page, nullptr);
        // Addresses are compared: the page has to refer to the very entry of the layout table, not
        // to an equal copy.
        EXPECT_EQ(&page->Layout(), &layout);
        EXPECT_EQ(page->TemplateId(), layout.templateId);
        EXPECT_EQ(page->geometry(), dlg.m_rectPage) << "the page sits in the frame";
        EXPECT_TRUE(PictureHasInk(page->Picture())) << "the 2-D drawing is rendered";
        for (int id : {1865, 1035, 1235, 1956, 1232, 1270})
            EXPECT_NE(page->Control(id), nullptr) << id;
        // These three controls are optional: they must exist when the layout asks for them and be
        // absent when it does not, hence the comparison of two truth values.
        EXPECT_EQ(page->Control(1288) != nullptr, layout.coolant);
        EXPECT_EQ(page->Control(1272) != nullptr, layout.preDrill);
        EXPECT_EQ(page->Control(1699) != nullptr, layout.drillParams);

        for (const ToolPageField& f : layout.fields) {
            // Leaves the numeric fields. Check boxes, the thread and material texts and fields
            // bound to a text have no number to type, and reading them through f.member below
            // would not make sense.
            if (f.id == kCheckBoxesHere || f.id == kIdThreadText || f.id == kIdMaterialText || f.text != nullptr)
                continue;
            SCOPED_TRACE(f.id);
            // The standard exchange of the speeds reads no decimal comma.
            const bool checked = layout.checkAllFields || f.id == 1032 || f.id == 1064;
            if (f.decimals == 0 && checked) {
                messages.clear();
                Type(*page, f.id, "1,5");
                EXPECT_EQ(messages.size(), 1u) << "no comma in a speed";
            }
            Type(*page, f.id, f.decimals == 0 ? "1.5" : "1,5");
            // On pages that do not check all fields, a typed value stays in the control until the
            // whole page is exchanged, so the record is up to date only after UpdateData(true).
            if (!layout.checkAllFields && f.id != 1032 && f.id != 1064) {
                ASSERT_TRUE(page->UpdateData(true)) << "taken over by the next full exchange";
            }
            // Diameter fields show the diameter while the record keeps the radius, so typing 1,5
            // must store 0.75. Other numeric fields store 1.5 as typed.
            const double shown = f.diameter != 0 ? 0.75 : 1.5;
            // f.diameter picks one of the three radii; with 0 the field has its own accessor in
            // f.member.
            const double stored = f.diameter == 1   ? page->m_ToolData.m_dRadius1
                                  : f.diameter == 2 ? page->m_ToolData.m_dRadius2
                                  : f.diameter == 3 ? page->m_ToolData.m_dRadius3
                                                    : f.member(page->m_ToolData);
            EXPECT_DOUBLE_EQ(stored, shown);
            // Only fields that check at once can report a range error directly after typing, so
            // the limit is tried on those alone.
            if (f.limit != FieldLimit::None && (layout.checkAllFields || f.id == 1032 || f.id == 1064)) {
                messages.clear();
                Type(*page, f.id, "99999");
                EXPECT_EQ(messages.size(), 1u) << "the range is reported";
                const double after = f.diameter == 1   ? page->m_ToolData.m_dRadius1
                                     : f.diameter == 2 ? page->m_ToolData.m_dRadius2
                                     : f.diameter == 3 ? page->m_ToolData.m_dRadius3
                                                       : f.member(page->m_ToolData);
                EXPECT_DOUBLE_EQ(after, shown) << "the old value stays";
                // Puts a valid text back into the control. Otherwise 99999 could still stand there
                // when the next field or OnOK exchanges the whole page.
                page->ControlAs<QLineEdit>(f.id)->setText("1.5");
            }
        }
        Type(*page, 1956, "my tool");
        EXPECT_TRUE(dlg.m_bModified);
        // Taken after all fields have been edited, so the comparison below shows that OK hands
        // over the page's final value and not the one the dialog was opened with.
        const double length = page->m_ToolData.m_dLaenge1;
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), kIdOk);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.m_ToolData.m_strZusatz, "my tool");
        EXPECT_DOUBLE_EQ(dlg.m_ToolData.m_dLaenge1, length);
        EXPECT_EQ(dlg.m_ToolData.m_nWzTyp, layout.type);
    }
}

TEST_F(ToolDataDlgTest, CancelKeepsTheRecordAndAsksOnlyAfterAChange)
{
    CToolDataDlg_Krv dlg;
    const CToolData tool = MakeTool(CToolData::kFraeser);
    Open(dlg, tool);
    dlg.OnCancel();
    EXPECT_TRUE(messages.empty()) << "nothing changed: no question";
    EXPECT_EQ(dlg.result(), kIdCancel);

    CToolDataDlg_Krv changed;
    Open(changed, tool);
    Type(*changed.CurrentPage(), 1032, "90");
    // The answer has to be set before OnCancel, because the question is put and answered within
    // that call. With No the dialog stays open, so the same dialog can be cancelled again with
    // Yes.
    answer = kIdNo;
    changed.OnCancel();
    EXPECT_TRUE(Asked(32931));
    EXPECT_TRUE(changed.isVisible()) << "No keeps the dialog open";
    answer = kIdYes;
    changed.OnCancel();
    EXPECT_EQ(changed.result(), kIdCancel);
    // The typed 90 went into the page's copy; the dialog's own record still has the 100 it was
    // opened with.
    EXPECT_DOUBLE_EQ(changed.m_ToolData.m_dLaenge1, 100.0) << "the record is not touched";
}

// The sizes the page takes from the tool's drawing when it opens are no
// change of the user's: Cancel asks nothing then, and asks again once the
// user has changed something.
// Every number of every page says its unit: mm for lengths, m/min for
// feeds, 1/min for speeds, degrees for angles.
TEST_F(ToolDataDlgTest, EveryNumberFieldSaysItsUnit)
{
    for (const ToolPageLayout& layout : ToolPageLayouts()) {
        SCOPED_TRACE(layout.className);
        CToolDataDlg dlg;
        CToolDataPage* page = OpenOnLayout(dlg, layout);
        ASSERT_NE(page, nullptr);
        QStringList captions;
        // All labels are collected first and the expected captions looked up in the list, so the
        // test does not depend on which label belongs to which field.
        for (const QLabel* label : page->findChildren<QLabel*>())
            captions << label->text();
        for (const ToolPageField& f : layout.fields) {
            if (f.id == kCheckBoxesHere || f.text != nullptr || (f.member == nullptr && f.diameter == 0))
                continue;
            const QString label = QString::fromUtf8(f.label);
            // The unit is derived from how the label begins, with mm as the fallback: a label
            // starting with "Speed" must be shown followed by " (1/min)".
            const QString unit = label.startsWith("Feed")    ? "m/min"
                                 : label.startsWith("Speed") ? "1/min"
                                 : label.startsWith("Angle") ? QString::fromUtf8("\u00b0")
                                                             : "mm";
            // contains() on a string list compares whole entries, so a caption with extra text or
            // another unit does not count as a match.
            EXPECT_TRUE(captions.contains(label + " (" + unit + ")")) << f.label;
        }
    }
}

TEST_F(ToolDataDlgTest, CancelAsksNothingAboutWhatTheDrawingSet)
{
    // Zone 1 is 65 long and zone 2 is present, which differs from the sizes in the records used
    // here, so opening the page changes the page's copy at once.
    WriteDrawing("A300", true, 65.0);
    for (const int type : {CToolData::kBohrer, CToolData::kFraeser}) {
        SCOPED_TRACE(type);
        CToolData tool = MakeTool(type);
        tool.m_strHalterName = "A300";
        CToolDataDlg_Krv dlg;
        Open(dlg, tool);
        ASSERT_NE(dlg.CurrentPage(), nullptr);
        // m_bModified is already true from the drawing, yet Cancel must stay silent. The flag
        // alone therefore cannot decide whether to ask; changes made by the user have to be told
        // apart from those made while opening.
        ASSERT_TRUE(dlg.m_bModified) << "the drawing's zones differ from the record";
        messages.clear();
        dlg.OnCancel();
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(dlg.result(), kIdCancel);

        CToolDataDlg_Krv edited;
        // The counterpart with the same drawing: one typed value is enough to bring the question
        // back.
        Open(edited, tool);
        Type(*edited.CurrentPage(), 1032, "90");
        answer = kIdNo;
        edited.OnCancel();
        EXPECT_TRUE(Asked(32931));
        EXPECT_TRUE(edited.isVisible());
        answer = kIdYes;
        edited.OnCancel();
    }
}

TEST_F(ToolDataDlgTest, SameValueWithOtherDecimalsIsNoChange)
{
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kBohrer));
    // The comma is the decimal sign, so this is 100.000 and not a hundred thousand. It equals the
    // record's 100, and the change flag must follow the number, not the text. 12,5 below is a real
    // change.
    Type(*dlg.CurrentPage(), 1032, "100,000");
    EXPECT_FALSE(dlg.m_bModified);
    Type(*dlg.CurrentPage(), 1032, "12,5");
    EXPECT_TRUE(dlg.m_bModified);
    EXPECT_DOUBLE_EQ(dlg.CurrentPage()->m_ToolData.m_dLaenge1, 12.5);
}

// The dialog is as large as its page: on every type's page the lowest
// control ends near the page's bottom (no empty band below the content),
// nothing is cut off, and the page fills the frame; after a new tool of
// another type the dialog fits the new page.
TEST_F(ToolDataDlgTest, TheDialogFitsItsPage)
{
    // An ASSERT inside this lambda leaves only the lambda, so the loops below go on with the next
    // page after a fatal failure.
    auto expectFits = [](CToolDataDlg& dlg, const char* what) {
        CToolDataPage* page = dlg.CurrentPage();
        ASSERT_NE(page, nullptr) << what;
        int lowest = 0;
        for (QWidget* child : page->findChildren<QWidget*>()) {
            // findChildren also returns nested widgets, whose geometry is relative to their own
            // parent. Only direct, visible children can be compared with the page's rectangle.
            if (child->parentWidget() != page || !child->isVisible())
                continue;
            EXPECT_TRUE(page->rect().contains(child->geometry()))
                << what << ": control " << child->objectName().toStdString() << " is cut off";
            lowest = std::max(lowest, child->geometry().bottom());
        }
        // Up to 24 pixels below the lowest control count as margin; more is an empty band, a sign
        // that the dialog has kept the size of a larger page.
        EXPECT_LE(page->height() - lowest, 24) << what << ": empty band below the page's controls";
        const QWidget* frame = dlg.Control(CToolDataDlg::kIdPageFrame);
        ASSERT_NE(frame, nullptr);
        // frame->rect() starts at 0,0, so the page has to sit 2 pixels inside the frame on each
        // side: a frame of 400 x 300 gives a page at 2,2 of 396 x 296.
        EXPECT_EQ(page->geometry(), frame->rect().adjusted(2, 2, -2, -2)) << what;
        EXPECT_EQ(page->geometry(), dlg.m_rectPage) << what;
    };
    for (const ToolPageLayout& layout : ToolPageLayouts()) {
        CToolDataDlg dlg;
        Open(dlg, MakeTool(layout.type));
        expectFits(dlg, layout.className);
    }
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kScheibenfraeser));
    expectFits(dlg, "disc cutter");
    for (int type : {CToolData::kBohrer, CToolData::kGewindebohrer, CToolData::kFraeser}) {
        // With a scripted type set, OnNewTool takes that type without a modal choice, so no
        // handler has to be armed here.
        dlg.m_nScriptedNewToolType = type;
        dlg.OnNewTool();
        QApplication::processEvents();
        ASSERT_EQ(dlg.CurrentPage()->Layout().type, type);
        expectFits(dlg, "after a new tool");
    }
}

// CToolDataDlg_Krv has pages for fewer types than the general dialog. A tool whose type is not
// among them still opens, but without a page: OK then leaves the dialog open and Cancel is the way
// out.
TEST_F(ToolDataDlgTest, ThisMachineRegistersItsSubsetOfPages)
{
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kStufenbohrer));
    for (int type : {1, 2, 4, 5, 6, 7})
        EXPECT_TRUE(dlg.IsRegistered(type)) << type;
    for (int type : {3, 8, 9, 10, 11, 12})
        EXPECT_FALSE(dlg.IsRegistered(type)) << type;
    EXPECT_EQ(dlg.CurrentPage(), nullptr) << "a step drill has no page here";
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible()) << "OK needs a page";
    dlg.OnCancel();
    EXPECT_EQ(dlg.result(), kIdCancel);
}

TEST_F(ToolDataDlgTest, NewToolOffersOnlyTypesWithAPage)
{
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kBohrer));
    CToolDataPage* drillPage = dlg.CurrentPage();
    // A refused type must leave everything alone: the same page object, no new-tool flag, and the
    // old type in the record.
    dlg.m_nScriptedNewToolType = CToolData::kStufenbohrer;
    dlg.OnNewTool();
    EXPECT_EQ(dlg.CurrentPage(), drillPage);
    EXPECT_FALSE(dlg.m_bNewTool) << "a type without a page is not taken";
    EXPECT_EQ(dlg.m_ToolData.m_nWzTyp, CToolData::kBohrer);

    dlg.m_nScriptedNewToolType = CToolData::kFraeser;
    dlg.OnNewTool();
    ASSERT_NE(dlg.CurrentPage(), nullptr);
    EXPECT_EQ(dlg.CurrentPage()->Layout().type, CToolData::kFraeser);
    EXPECT_TRUE(dlg.m_bNewTool);
    EXPECT_TRUE(dlg.m_bModified);
    // Unlike typed values, the defaults of a new tool go into the dialog's own record at once,
    // before OK.
    EXPECT_DOUBLE_EQ(dlg.m_ToolData.m_dLaenge1, 170.0) << "the milling cutter's defaults";
    dlg.OnOK();
    // OK checks the record against the stock's limits, so the untouched default length of 170
    // keeps the dialog open. Typing 150 brings it within the limit and the next OK closes it.
    EXPECT_TRUE(dlg.isVisible()) << "170 exceeds the stock's maximum length";
    Type(*dlg.CurrentPage(), 1032, "150");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), kIdOk);
    EXPECT_EQ(dlg.m_ToolData.m_nWzTyp, CToolData::kFraeser);

    // The choice dialog on its own: its rows follow the offered types, so row 1 gives type 2.
    CNewToolDlg choice;
    choice.SetOfferedTypes({1, 2, 4, 5, 6, 7});
    choice.show();
    QApplication::processEvents();
    ASSERT_EQ(choice.m_lbToolTypes->count(), 6);
    EXPECT_EQ(choice.m_lbToolTypes->item(0)->text(), "Drill");
    choice.m_lbToolTypes->setCurrentRow(1);
    choice.OnOK();
    EXPECT_EQ(choice.GetToolType(), 2);
}

// New tool asks for the type in a dialog that names the place the tool will
// take; Cancel there changes nothing, OK puts the chosen type's defaults on
// the same place, and the stock keeps its tool until OK of the tool data.
TEST_F(ToolDataDlgTest, NewToolAsksForTheTypeOnTheToolsPlace)
{
    struct Case {
        int place;
        bool choose;  // OK on the milling cutter, else Cancel
        // Cases that name no kind get a magazine place through this default; the last case
        // overrides it with a storage place.
        int kind = CToolPlace::kArtMagazine;
    };
    for (const Case& c :
         {Case{8, false}, Case{8, true}, Case{23, false}, Case{23, true}, Case{4, true, CToolPlace::kArtStorage}}) {
        SCOPED_TRACE(testing::Message() << "place " << c.place << (c.choose ? " OK" : " Cancel"));
        CToolDataDlg_Krv dlg;
        CToolData tool = MakeTool(CToolData::kBohrer);
        tool.m_ToolPlace.m_nPlatzNr = c.place;
        tool.m_ToolPlace.m_nArt = c.kind;
        tool.m_strZusatz = "old drill";
        Open(dlg, tool);
        CToolDataPage* drillPage = dlg.CurrentPage();
        ASSERT_NE(drillPage, nullptr);
        QString title, prompt;
        int offered = 0;
        // Armed before OnNewTool, which blocks in the modal dialog; the zero timer fires in that
        // dialog's event loop. The captured locals outlive it because OnNewTool returns only after
        // the click below.
        QTimer::singleShot(0, [&] {
            auto* choice = dynamic_cast<CNewToolDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(choice, nullptr) << "New tool asks first";
            title = choice->windowTitle();
            if (auto* label = choice->findChild<QLabel*>(QStringLiteral("newToolPrompt")))
                prompt = label->text();
            offered = choice->m_lbToolTypes->count();
            // The wrapped prompt leaves the buttons below the list.
            const QPushButton* ok = choice->findChild<QPushButton*>(QString::number(kIdOk));
            ASSERT_NE(ok, nullptr);
            EXPECT_GE(ok->geometry().top(), choice->m_lbToolTypes->geometry().bottom()) << "OK covers the list";
            // The row is found by the type stored with it, not by its position. It is selected in
            // the Cancel cases too, so these also show that a selection alone changes nothing.
            for (int row = 0; row < offered; ++row)
                if (choice->m_lbToolTypes->item(row)->data(Qt::UserRole).toInt() == CToolData::kFraeser)
                    choice->m_lbToolTypes->setCurrentRow(row);
            choice->findChild<QPushButton*>(QString::number(c.choose ? kIdOk : kIdCancel))->click();
        });
        dlg.OnNewTool();
        // The text comes from the test's own copy of the tool, so it does not depend on what the
        // dialog did to its record. Titles name a magazine place by number, "place 8", and other
        // places by this text.
        const std::string placeText = tool.m_ToolPlace.GetPlaceText();
        const QString place = c.kind != CToolPlace::kArtMagazine ? QString::fromStdString(placeText)
                                                                 : QStringLiteral("place %1").arg(c.place);
        // Guards the two checks below: an empty string is contained in every title and would make
        // them pass.
        ASSERT_FALSE(place.isEmpty());
        EXPECT_TRUE(title.contains(place)) << title.toStdString();
        EXPECT_TRUE(prompt.contains(place)) << prompt.toStdString();
        EXPECT_EQ(offered, 6) << "the types with a page";
        if (!c.choose) {
            EXPECT_EQ(dlg.CurrentPage(), drillPage);
            EXPECT_FALSE(dlg.m_bModified);
            EXPECT_FALSE(dlg.m_bNewTool);
            EXPECT_EQ(dlg.m_ToolData.m_nWzTyp, CToolData::kBohrer);
            EXPECT_EQ(dlg.m_ToolData.m_strZusatz, "old drill");
            dlg.OnCancel();
            EXPECT_EQ(dlg.result(), kIdCancel) << "nothing to discard";
            continue;
        }
        ASSERT_NE(dlg.CurrentPage(), nullptr);
        EXPECT_EQ(dlg.CurrentPage()->Layout().type, CToolData::kFraeser);
        EXPECT_TRUE(dlg.m_bNewTool);
        EXPECT_EQ(dlg.m_ToolData.m_ToolPlace.m_nPlatzNr, c.place) << "the new tool keeps the place";
        EXPECT_DOUBLE_EQ(dlg.m_ToolData.m_dLaenge1, 170.0) << "the milling cutter's defaults";
        // The page names the same place the choice named.
        EXPECT_EQ(dlg.CurrentPage()->m_strPlace, placeText);
        // Ends the dialog directly instead of through OnCancel, which may ask about the new tool.
        dlg.EndDialog(kIdCancel);
    }
}

// The page shows its type's sketch from the host's bitmap folder; without a
// folder, or with one that lacks the file, control 1251 stays empty.
TEST_F(ToolDataDlgTest, TypeSketchComesFromTheHostBitmaps)
{
    const fs::path emptyFolder = root / "NoBitmaps";
    fs::create_directories(emptyFolder);
    // The folder with the bitmaps, no folder, and an existing folder without the files. The link
    // is set before the dialog opens, since the page is filled then.
    for (const std::string& folder : {kHostBitmaps.string(), std::string(), emptyFolder.string()}) {
        link.bitmapFolder = folder;
        for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
            const ToolPageLayout* layout = FindToolPageLayout(type);
            ASSERT_NE(layout, nullptr) << type;
            CToolDataDlg dlg;
            Open(dlg, MakeTool(type));
            ASSERT_NE(dlg.CurrentPage(), nullptr) << type;
            auto* sketch = dlg.CurrentPage()->ControlAs<QLabel>(CToolDataPage::kIdSketch);
            ASSERT_NE(sketch, nullptr) << type;
            // Some layouts have no sketch number; for these the control stays empty even with the
            // right folder.
            const bool shown = folder == kHostBitmaps.string() && layout->sketch != 0;
            EXPECT_EQ(!sketch->pixmap().isNull(), shown) << "type " << type << " folder '" << folder << "'";
            if (shown) {
                // The two constants are upper bounds: a sketch may be smaller, but must not be
                // larger in either direction.
                EXPECT_LE(sketch->pixmap().width(), CToolDataPage::kSketchWidth);
                EXPECT_LE(sketch->pixmap().height(), CToolDataPage::kSketchHeight);
            }
            // The sketch fits the page and covers no other control.
            CToolDataPage& page = *dlg.CurrentPage();
            EXPECT_TRUE(page.rect().contains(sketch->geometry())) << type;
            for (QWidget* other : page.findChildren<QWidget*>()) {
                if (other != sketch && other->parentWidget() == &page && other->isVisible()) {
                    EXPECT_FALSE(other->geometry().intersects(sketch->geometry()))
                        << "type " << type << " control " << other->objectName().toStdString();
                }
            }
            dlg.OnCancel();
        }
    }
}

// Each type in the new-tool list carries its image (index = type - 1) from
// the host's strip, and none without the host's bitmaps.
TEST_F(ToolDataDlgTest, NewToolListShowsTheTypeImages)
{
    for (bool withBitmaps : {true, false}) {
        link.bitmapFolder = withBitmaps ? kHostBitmaps.string() : std::string();
        CNewToolDlg choice;
        choice.show();
        QApplication::processEvents();
        // No offered types were set here, so the list has its full length, unlike the six rows
        // after SetOfferedTypes.
        ASSERT_EQ(choice.m_lbToolTypes->count(), 10);
        for (int row = 0; row < choice.m_lbToolTypes->count(); ++row)
            EXPECT_EQ(!choice.m_lbToolTypes->item(row)->icon().isNull(), withBitmaps) << row;
        if (withBitmaps) {
            // The strip's images differ from type to type (1, 12, 2, ...).
            const QImage first = choice.m_lbToolTypes->item(0)->icon().pixmap(48).toImage();
            const QImage second = choice.m_lbToolTypes->item(1)->icon().pixmap(48).toImage();
            // Compares the pixels of two rows, which catches every row being given the same part
            // of the strip. The icon checks above would not notice that.
            EXPECT_NE(first, second);
        }
        choice.OnCancel();
    }
}

TEST_F(ToolDataDlgTest, OkCopiesTheToolListButNoOtherStockValue)
{
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kBohrer));
    CToolDataPage* page = dlg.CurrentPage();
    // The page has its own copy of the stock. This value is changed only there and must not come
    // back with OK, whereas the tool list set below must; the dialog's stock keeps its 300.
    page->m_ToolStock.m_dStockWert2 = 1.0;
    CToolData added = MakeTool(CToolData::kFraeser);
    page->m_ToolStock.SetAllToolData({added});
    dlg.OnOK();
    EXPECT_EQ(dlg.m_ToolStock.GetToolCount(), 1);
    EXPECT_DOUBLE_EQ(dlg.m_ToolStock.m_dStockWert2, 300.0);
}

TEST_F(ToolDataDlgTest, ReadOnlyLocksFieldsButNotTheSubDialogButtons)
{
    CToolDataDlg_Krv dlg;
    // Set up by hand because Open() would switch read-only off.
    dlg.m_ToolData = MakeTool(CToolData::kGewindebohrer);
    dlg.m_ToolData.m_ToolPlace.m_nArt = CToolPlace::kArtNoPlace;
    dlg.m_bReadOnly = 1;
    dlg.show();
    CToolDataPage* page = dlg.CurrentPage();
    ASSERT_NE(page, nullptr);
    // The text field is made read-only and not disabled, while the combo box, the check box and
    // the drilling parameters are disabled. The buttons 1270 and 1288 stay usable.
    EXPECT_TRUE(page->ControlAs<QLineEdit>(1032)->isReadOnly());
    EXPECT_FALSE(page->Control(1235)->isEnabled());
    EXPECT_FALSE(page->Control(1139)->isEnabled());
    EXPECT_FALSE(page->Control(1699)->isEnabled());
    EXPECT_TRUE(page->Control(1270)->isEnabled());
    EXPECT_TRUE(page->Control(1288)->isEnabled());

    // 1958 locks the tool's place, so it is disabled for a tool without one, even when the dialog
    // is editable.
    CToolDataDlg_Krv editable;
    CToolData noPlace = MakeTool(CToolData::kBohrer);
    noPlace.m_ToolPlace.m_nArt = CToolPlace::kArtNoPlace;
    Open(editable, noPlace);
    EXPECT_FALSE(editable.CurrentPage()->Control(1958)->isEnabled()) << "a tool without a place keeps 1958";
}

TEST_F(ToolDataDlgTest, DrawingsOfTheTypes)
{
    struct Case {
        int type;
        double l2, r1;
        std::map<int, int> colours;
    };
    // Each map gives line counts by colour and must match exactly, so an extra line or colour
    // fails as well. The pairs differ in one size: a drill with second length 0 has no lines of
    // colour 4, with 30 it gets four; the disc's second colour is 5 at radius 25 and 4 at radius
    // 20.
    const std::vector<Case> cases = {
        {CToolData::kBohrer, 0.0, 5.0, {{1, 4}}},
        {CToolData::kBohrer, 30.0, 5.0, {{1, 4}, {4, 4}}},
        {CToolData::kScheibenfraeser, 10.0, 25.0, {{1, 4}, {5, 4}}},
        {CToolData::kScheibenfraeser, 10.0, 20.0, {{1, 4}, {4, 4}}},
        {CToolData::kFraeser, 30.0, 5.0, {{1, 4}, {3, 2}, {4, 4}, {6, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CToolDataDlg dlg;
        CToolData tool = MakeTool(c.type);
        tool.m_dLaenge2 = c.l2;
        tool.m_dRadius1 = c.r1;
        Open(dlg, tool);
        EXPECT_EQ(BlockColours(*dlg.CurrentPage()), c.colours);
    }
}

TEST_F(ToolDataDlgTest, FormCutterNeckFollowsTheThirdDiameter)
{
    CToolDataDlg_Krv dlg;
    CToolData tool = MakeTool(CToolData::kFormfraeserAK);
    // Starts at a radius other than those typed below, so that each entry is a change and makes
    // the page work out the neck again.
    tool.m_dRadius3 = 2.0;
    Open(dlg, tool);
    CToolDataPage& page = *dlg.CurrentPage();
    // D3 is typed as a diameter: 8 gives radius 4, equal to the second radius. There is no step
    // left, so the neck length becomes 0 and its lines, colour 5, disappear.
    Type(page, 2271, "8");  // D3 = D2
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dRadius3, 4.0);
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dLaenge3, 0.0);
    EXPECT_EQ(BlockColours(page).count(5), 0u) << "no neck";
    Type(page, 2271, "6");
    // With a smaller D3 the neck is 5 long as long as there is room, and is drawn with four lines.
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dLaenge3, 5.0);
    EXPECT_EQ(BlockColours(page)[5], 4);
    // A length of 62 leaves only 2 for the neck, so the next change of D3 must give 2 instead of
    // 5. The length is typed first because the neck is worked out from the length in force when D3
    // changes.
    Type(page, 1032, "62");  // L - C - H1 = 2
    Type(page, 2271, "5");
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dLaenge3, 2.0);
}

TEST_F(ToolDataDlgTest, CountersinkKeepsItsSecondLengthAndConeHeight)
{
    CToolDataDlg dlg;
    CToolData tool = MakeTool(CToolData::kSenker);
    tool.m_dRadius1 = 15.0;
    tool.m_dRadius3 = 2.0;
    tool.m_dWinkel = 90.0;
    Open(dlg, tool);
    CToolDataPage& page = *dlg.CurrentPage();
    // The second length is derived during the full exchange, so it is read only after this call:
    // 100 - 40 - 20 = 40.
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dLaenge2, 100.0 - 40.0 - 20.0);
    // The cone starts 13 above the tip: R1 - R3 over tan(45 degrees).
    const CDxfBlockElement* block = page.m_DxfDaten.FindBlock("WERKZEUG");
    ASSERT_NE(block, nullptr);
    bool cone = false;
    for (const CDxfElement& e : block->m_Elements)
        if (const CDxfLineElement* l = e.GetLine())
            cone = cone || (std::fabs(l->m_dStartX + 15.0) < 1e-9 && std::fabs(l->m_dEndX + 2.0) < 1e-9 &&
                            std::fabs(l->m_dStartY - l->m_dEndY - 13.0) < 1e-9);
    EXPECT_TRUE(cone);
    messages.clear();
    // The angle has to stay below 180. At 180 the half angle is 90 degrees, whose tangent has no
    // finite value to work out a cone height from.
    Type(page, 1061, "179,9");
    EXPECT_TRUE(messages.empty());
    Type(page, 1061, "180");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ToolDataDlgTest, ToolDrawingGivesTheCollisionZones)
{
    WriteDrawing("A100", true);
    WriteDrawing("A200", false);
    CToolDataDlg_Krv dlg;
    CToolData tool = MakeTool(CToolData::kBohrer);
    tool.m_strHalterName = "A100";
    Open(dlg, tool);
    CToolDataPage& page = *dlg.CurrentPage();
    // Zone 1 gives the holder's radius and length, zone 2 gives m_dExtra4 as its radius and
    // m_dExtra3 as its height. These come from the extents of the two layers in A100.
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dHalterRadius, 20.0);
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dHalterLaenge, 80.0);
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dExtra4, 15.0);
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dExtra3, 20.0);
    auto* combo = page.ControlAs<QComboBox>(1235);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "A100");
    combo->setCurrentIndex(1);
    page.OnDrawingChanged();
    EXPECT_EQ(page.m_ToolData.m_strHalterName, "A200");
    // A drawing without zone 2 must reset both values; otherwise the 20 and 15 of the previous
    // drawing would stay in the record.
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dExtra3, 0.0) << "no zone 2 in that drawing";
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dExtra4, 0.0);
}

// A tool hangs from the lower face of its holder, whatever the holder's
// length: a disc at its own distance from the spindle nose (L - C), which its
// arbor reaches down to within 0.2 mm, a drill from the holder's face. The
// holder is a drawing or, without one, the outline built from the zones.
TEST_F(ToolDataDlgTest, ToolDrawingMeetsItsHolderAtEveryHolderLength)
{
    struct Case {
        int type;
        double holderLength, length, width;
        bool drawing;
    };
    const std::vector<Case> cases = {
        {CToolData::kScheibenfraeser, 124.1, 128.5, 4.2, true},   // saw blade 420 x 4.2 on its arbor
        {CToolData::kScheibenfraeser, 115.8, 122.0, 6.0, true},   // disc cutter 80 x 6
        {CToolData::kScheibenfraeser, 70.0, 80.0, 9.8, true},     // a short arbor
        {CToolData::kScheibenfraeser, 115.8, 122.0, 6.0, false},  // the outline from the zones
        {CToolData::kBohrer, 70.0, 168.0, 0.0, true},             // the drill in HSK63F
        {CToolData::kBohrer, 110.0, 168.0, 0.0, false},
        {CToolData::kFraeser, 80.0, 165.0, 15.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", holder " << c.holderLength
                                        << (c.drawing ? " drawn" : " from the zones"));
        CToolData tool = MakeTool(c.type);
        tool.m_dRadius1 = c.type == CToolData::kScheibenfraeser ? 40.0 : 4.0;
        tool.m_dLaenge1 = c.length;
        tool.m_dSchneidenbreite = c.width;
        tool.m_dHalterLaenge = c.holderLength;
        if (c.drawing) {
            // One decimal of the length goes into the name, so 124.1 becomes A1241 and two
            // different holder lengths do not share a file.
            tool.m_strHalterName = krv::Format("A%.0f", c.holderLength * 10.0);
            WriteDrawing(tool.m_strHalterName, false, c.holderLength);
            // A wrong length on purpose: the check for c.holderLength below can then pass only if
            // the page took the length from the drawing.
            tool.m_dHalterLaenge = 10.0;  // the drawing gives the holder length
        }
        CToolDataDlg_Krv dlg;
        Open(dlg, tool);
        CToolDataPage& page = *dlg.CurrentPage();
        EXPECT_NEAR(page.m_ToolData.m_dHalterLaenge, c.holderLength, 1e-9);
        const HolderAndTool at = HolderEndAndToolTop(page);
        // Y runs downwards from the origin into the negative, so the holder ends at minus its
        // length. This holds without a drawing too, as the outline built from the zones is put on
        // the same layer.
        EXPECT_NEAR(at.holderEnd, -c.holderLength, 1e-9);
        // For the saw blade 128.5 - 4.2 = 124.3, so its top is at -124.3 while the holder ends at
        // -124.1. That gap is the full 0.2 allowed below, which is why the comparisons carry a
        // slack of 1e-9.
        const double top = c.type == CToolData::kScheibenfraeser ? -(c.length - c.width) : -c.holderLength;
        EXPECT_NEAR(at.toolTop, top, 1e-9);
        EXPECT_LE(at.toolTop, at.holderEnd + 1e-9) << "the tool does not reach into its holder";
        EXPECT_GE(at.toolTop, at.holderEnd - 0.2 - 1e-9) << "the tool meets its holder";
    }
}

// The example installation's tools, each with its holder drawing: each tool
// meets its holder, and the holder drawing and the record agree on the
// holder length of a disc (which the collision check reads from the record).
TEST_F(ToolDataDlgTest, ExampleToolsMeetTheirHolders)
{
    const CToolStock stock = ExampleStock();
    // Reading the example stock may itself record failures; stopping here keeps them from showing
    // up again as misleading errors for each tool.
    ASSERT_FALSE(HasFailure());
    int discs = 0;
    for (const CToolData& t : stock.GetToolDataArray()) {
        if (t.m_ToolPlace.m_bLeer || FindToolPageLayout(t.m_nWzTyp) == nullptr)
            continue;
        SCOPED_TRACE(testing::Message() << "place " << t.m_ToolPlace.m_nPlatzNr << ", drawing " << t.m_strHalterName);
        messages.clear();
        CToolDataDlg_Krv dlg;
        // Set by hand because Open() would put in the fixture's stock instead of the one these
        // tools belong to.
        dlg.m_ToolData = t;
        dlg.m_ToolStock = stock;
        dlg.show();
        QApplication::processEvents();
        if (dlg.CurrentPage() == nullptr)
            continue;  // a type this machine has no page for
        CToolDataPage& page = *dlg.CurrentPage();
        EXPECT_TRUE(messages.empty()) << "the holder drawing is read";
        const HolderAndTool at = HolderEndAndToolTop(page);
        EXPECT_LE(at.toolTop, at.holderEnd + 1e-9);
        EXPECT_GE(at.toolTop, at.holderEnd - 0.2 - 1e-9) << "the tool meets its holder";
        if (t.m_nWzTyp == CToolData::kScheibenfraeser) {
            ++discs;
            // The page's value comes from the drawing and t's from the stored record, so this
            // compares the two sources.
            EXPECT_NEAR(page.m_ToolData.m_dHalterLaenge, t.m_dHalterLaenge, 1e-9);
            EXPECT_NEAR(page.m_ToolData.m_dHalterRadius, t.m_dHalterRadius, 1e-9);
        }
        dlg.OnCancel();
    }
    // Shows that the loop really reached the discs; without the count, tools skipped by the
    // conditions above would let the test pass unnoticed.
    EXPECT_EQ(discs, 2) << "the saw blade and the disc cutter";
}

TEST_F(ToolDataDlgTest, UnreadableOrForeignDrawingFallsBackToNoDrawing)
{
    // One name without a drawing behind it and two that lead out of the Tools folder. All are
    // treated alike: a message appears, and the name in the page's record is replaced by the text
    // for no drawing.
    for (const char* name : {"A999", "../Configuration/A1", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        messages.clear();
        CToolDataDlg_Krv dlg;
        CToolData tool = MakeTool(CToolData::kBohrer);
        tool.m_strHalterName = name;
        Open(dlg, tool);
        CToolDataPage& page = *dlg.CurrentPage();
        EXPECT_TRUE(Asked(33115) || !messages.empty());
        EXPECT_EQ(page.m_ToolData.m_strHalterName, Text(33104));
        // Replacing the name changes the record, so the dialog counts as modified although nothing
        // has been typed.
        EXPECT_TRUE(dlg.m_bModified);
        EXPECT_TRUE(PictureHasInk(page.Picture())) << "the default drawing is shown";
    }
}

TEST_F(ToolDataDlgTest, MissingSpindleDrawingLeavesThePictureButTheFieldsWork)
{
    // Removed before the dialog opens, as the drawing is built at that time. The picture is then
    // null, but typing a length must still reach the record.
    std::filesystem::remove(root / "Tools" / "Spindel.dxf");
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kBohrer));
    CToolDataPage& page = *dlg.CurrentPage();
    EXPECT_TRUE(page.Picture().isNull());
    Type(page, 1032, "80");
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dLaenge1, 80.0);
}

TEST_F(ToolDataDlgTest, CheckBoxesMirrorTheRecordAndThePlace)
{
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kFraeser));
    CToolDataPage& page = *dlg.CurrentPage();
    // Each box says what its flag does.
    for (const auto& [id, text] : {std::pair{1139, "Show collision zones"}, std::pair{1955, "Main fix position"},
                                   std::pair{1958, "Place locked"}, std::pair{2645, "Reserved: only when named"}})
        EXPECT_EQ(page.ControlAs<QCheckBox>(id)->text().toStdString(), text) << id;
    page.ControlAs<QCheckBox>(1139)->setChecked(true);
    // The handler takes the control's id and reads its state, so the box has to be set first.
    page.OnCheckBox(1139);
    // This box is tried first because the ones after it do set the flag, and a false flag could no
    // longer be checked.
    EXPECT_FALSE(dlg.m_bModified) << "showing the zones is no change";
    page.ControlAs<QCheckBox>(1955)->setChecked(true);
    page.OnCheckBox(1955);
    EXPECT_TRUE(page.m_ToolData.m_bHauptfixlage);
    page.ControlAs<QCheckBox>(1958)->setChecked(true);
    page.OnCheckBox(1958);
    EXPECT_TRUE(page.m_ToolData.m_ToolPlace.m_bGesperrt);
    // Locking the place adds a cross of two elements, found in the last layer of the drawing.
    EXPECT_EQ(page.m_DxfDaten.m_Layers.back().m_Elements.size(), 2u) << "the cross of a locked place";
    page.ControlAs<QCheckBox>(2645)->setChecked(true);
    page.OnCheckBox(2645);
    EXPECT_TRUE(page.m_ToolData.m_ToolPlace.m_bExtraFlag2);
    EXPECT_TRUE(dlg.m_bModified);
    auto* kind = page.ControlAs<QComboBox>(1198);
    ASSERT_EQ(kind->count(), 3);
    kind->setCurrentIndex(2);
    page.OnPreDrillKindChanged();
    EXPECT_EQ(page.m_ToolData.m_PreDrillData.m_nPreDrillMode, 2);
}

TEST_F(ToolDataDlgTest, CoolantButtonOpensTheTwoSwitchDialogOnThisMachine)
{
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kBohrer));
    CToolDataPage& page = *dlg.CurrentPage();
    bool twoSwitches = false;
    // The lambda runs while OnCoolant is blocked in the sub-dialog. The dialog is recognised by
    // its dynamic type, and the result is kept in a local so that it can be checked afterwards.
    OnNextModal([&twoSwitches](CKrvDialog& coolant) {
        twoSwitches = dynamic_cast<CToolTwoCoolantDlg*>(&coolant) != nullptr;
        coolant.ControlAs<QLineEdit>(1293)->setText("55");
        coolant.OnOK();
    });
    page.OnCoolant();
    EXPECT_TRUE(twoSwitches);
    EXPECT_EQ(page.m_ToolData.m_nExtra5, 55);
    EXPECT_TRUE(dlg.m_bModified);
    // Three copies are involved: the sub-dialog writes 55 into the page's record, and the dialog's
    // own record keeps 10 until OK.
    EXPECT_EQ(dlg.m_ToolData.m_nExtra5, 10) << "the dialog's record changes only on OK";
    // The general dialog creates CToolCoolantDlg instead. The created object is a temporary that
    // lives until the end of the full expression, so the cast still sees a valid pointer.
    EXPECT_NE(dynamic_cast<CToolCoolantDlg*>(CToolDataDlg().CreateCoolantDlg(&page.m_ToolData, nullptr).get()),
              nullptr);
}

TEST_F(ToolDataDlgTest, HolderButtonHandsTheZonesAndTakesThemBack)
{
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kBohrer));
    CToolDataPage& page = *dlg.CurrentPage();
    double maxHeight = 0.0, maxWidth = 0.0, width1 = 0.0;
    OnNextModal([&](CKrvDialog& d) {
        // A cast to a reference throws std::bad_cast if another kind of dialog appears, so a wrong
        // dialog cannot go unnoticed. The limits are copied to locals to be checked once the
        // dialog has closed.
        auto& holder = dynamic_cast<CToolHolderDlg&>(d);
        maxHeight = holder.m_dMaxHeight;
        maxWidth = holder.m_dMaxWidth;
        width1 = holder.m_dWidth1;
        holder.ControlAs<QLineEdit>(2284)->setText("50");
        // Setting the text alone does not amount to leaving the field. This call does, so the
        // field is processed before OnOK, as it would be for a user.
        holder.NotifyKillFocus(2284);
        holder.OnOK();
    });
    page.OnHolder();
    EXPECT_DOUBLE_EQ(maxHeight, 100.0);
    EXPECT_DOUBLE_EQ(maxWidth, 60.9);
    EXPECT_DOUBLE_EQ(width1, 40.0);
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dHalterLaenge, 50.0);
    EXPECT_TRUE(dlg.m_bModified);
}

TEST_F(ToolDataDlgTest, TapPagesTakeTheDrillingParameters)
{
    struct Case {
        int type;
        double speed;
        const char* thread;
        double pitch;
    };
    for (const Case& c :
         {Case{CToolData::kGewindebohrer, 400.0, "M8", 1.25}, Case{CToolData::kKombiGewindebohrer, 445.0, "M5", 0.8}}) {
        SCOPED_TRACE(c.type);
        CToolDataDlg dlg;
        Open(dlg, MakeTool(c.type));
        CToolDataPage& page = *dlg.CurrentPage();
        OnNextModal([&c](CKrvDialog& d) {
            auto* combo = d.ControlAs<QComboBox>(1237);
            // findText answers -1 for an unknown thread, which clears the selection; the thread
            // check after OnDrillParams would then fail.
            combo->setCurrentIndex(combo->findText(c.thread));
            d.ControlAs<QComboBox>(1060)->setCurrentIndex(0);
            // The values are typed after the two combo boxes are set, so that these are the texts
            // in the fields when OK is pressed.
            d.ControlAs<QLineEdit>(1047)->setText(QString::number(c.speed));
            d.ControlAs<QLineEdit>(1057)->setText("6.8");
            d.ControlAs<QLineEdit>(1710)->setText("95");
            d.ControlAs<QLineEdit>(1058)->setText(QString::number(c.pitch));
            d.OnOK();
        });
        page.OnDrillParams();
        const CToolData& t = page.m_ToolData;
        EXPECT_EQ(page.m_strThread, c.thread);
        EXPECT_EQ(t.m_nExtra4, 1);
        // The 95 typed as a percentage is stored as a factor and enters the feeds below.
        EXPECT_DOUBLE_EQ(t.m_dVorschubFaktor, 0.95);
        if (c.type == CToolData::kGewindebohrer) {
            EXPECT_DOUBLE_EQ(t.m_dRadius1, 4.0);
            // Feed in m/min is speed x pitch x factor / 1000: 400 x 1.25 x 0.95 / 1000 = 0.475.
            // The radius is half the M8 thread's nominal diameter.
            EXPECT_NEAR(t.m_dVorschubBohren, 0.475, 1e-12);
        } else {
            // The combined tool keeps thread and drill apart: the feed 445 x 0.8 x 0.95 / 1000 =
            // 0.3382 goes to the thread feed, M5 gives radius 2.5 in m_dRadius2, and the typed 6.8
            // gives 3.4 in m_dRadius1.
            EXPECT_NEAR(t.m_dGewindeVorschub, 0.3382, 1e-12);
            EXPECT_DOUBLE_EQ(t.m_dRadius2, 2.5);
            EXPECT_DOUBLE_EQ(t.m_dRadius1, 3.4);
        }
        EXPECT_EQ(page.m_strMaterial, Text(33858));
    }
}

}  // namespace

namespace {

TEST_F(ToolDataDlgTest, TapPageTakesNothingWhenThePresetsCannotBeRead)
{
    // Replaces the presets with text that is not well-formed XML, before the page asks for them.
    std::ofstream(root / "Configuration" / "Gewindevorgaben.xml", std::ios::trunc) << "<broken";
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kGewindebohrer));
    CToolDataPage& page = *dlg.CurrentPage();
    const double feed = page.m_ToolData.m_dVorschubBohren;
    // No handler is armed: a message is expected in place of the parameter dialog. m_nExtra4,
    // which is 1 after the parameters have been taken, stays 0, the feed is unchanged and the
    // dialog is not marked as modified.
    page.OnDrillParams();
    EXPECT_TRUE(Asked(33861) || !messages.empty());
    EXPECT_EQ(page.m_ToolData.m_nExtra4, 0);
    EXPECT_DOUBLE_EQ(page.m_ToolData.m_dVorschubBohren, feed);
    EXPECT_FALSE(dlg.m_bModified);
}

}  // namespace

namespace {

TEST_F(ToolDataDlgTest, ReturnMovesToTheNextFieldAndNeverCloses)
{
    CToolDataDlg_Krv dlg;
    Open(dlg, MakeTool(CToolData::kBohrer));
    // Qt reports a focus widget only for the active window, so the dialog is activated before the
    // focus is set; the ASSERT below confirms that this worked.
    dlg.activateWindow();
    QWidget* length = dlg.CurrentPage()->Control(1032);
    length->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), length);
    // In a plain QDialog the Return key can trigger the default button and close it. Here it must
    // move the focus on and leave the dialog open; which control gets the focus is not fixed by
    // this test.
    QTest::keyClick(length, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), length);
    EXPECT_TRUE(dlg.isVisible());
}

}  // namespace
