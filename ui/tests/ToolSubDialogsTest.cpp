/*
 * Drives the dialogs opened from the tool data (holder zones, coolant, pre-drilling, tap
 * parameters) through their control ids and handlers. Nearly all are opened with show() instead of
 * a modal loop, so the test can enter text, call OnOK or OnCancel itself and look at the dialog
 * afterwards. A dialog still visible after OnOK has refused the input; result(), the dialog's
 * members and the fixture's recorded messages tell the rest. Dialogs that edit a tool record get a
 * pointer to it, so the record is checked after they close.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "machine/XmlGewindedaten.h"
#include "platform/TextFile.h"
#include "ui/PreDrillDlg.h"
#include "ui/ToolCoolantDlg.h"
#include "ui/ToolHolderDlg.h"
#include "ui/WzBohrparameterDialog.h"
#include "ui/tests/ToolDialogFixture.h"

namespace {

using namespace krv::ui;
using namespace krv::ui::test;

class ToolSubDialogs : public ToolDialogTest {};

// Sends no kill-focus notification, unlike the fixture's Type, so a following OnOK must pick up
// the text itself. The id must belong to a line edit of the dialog, as the pointer is used
// unchecked.
void SetText(CKrvDialog& dlg, int id, const char* text)
{
    dlg.ControlAs<QLineEdit>(id)->setText(text);
}

// ---- collision zones ------------------------------------------------------

struct HolderSetup {
    // Puts in a valid set of zones before the dialog is shown, so that a test has to spoil just
    // one field to be refused.
    explicit HolderSetup(CToolHolderDlg& dlg)
    {
        dlg.m_dHeight1 = 40.0;
        dlg.m_dWidth1 = 30.0;
        dlg.m_dHeight2 = 10.0;
        dlg.m_dWidth2 = 20.0;
        dlg.m_dMaxHeight = 100.0;
        // The test below enters 61, the next whole number above this limit.
        dlg.m_dMaxWidth = 60.9;
        dlg.show();
        QApplication::processEvents();
    }
};

TEST_F(ToolSubDialogs, HolderRefusesZonesOutOfRangeAndKeepsTheDialogOpen)
{
    struct Case {
        int id;
        const char* text;
    };
    // Each case spoils one field of an otherwise valid dialog, so exactly one message is expected.
    // For field 2284, 120 exceeds the maximum height of 100, 5 is too low and "abc" is no number.
    for (const Case& c : {Case{2284, "5"}, Case{2284, "120"}, Case{2273, "61"}, Case{1866, "50"}, Case{1868, "-1"},
                          Case{2284, "abc"}}) {
        SCOPED_TRACE(c.text);
        CToolHolderDlg dlg;
        HolderSetup setup(dlg);
        // The recorded messages outlive the loop pass, so the count has to start again for each
        // case.
        messages.clear();
        SetText(dlg, c.id, c.text);
        dlg.OnOK();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(dlg.isVisible()) << "a failed check keeps the dialog open";
    }
    CToolHolderDlg dlg;
    HolderSetup setup(dlg);
    // A decimal comma is accepted: "55,5" is stored as 55.5. Leaving the field already marks the
    // dialog as modified, before OK.
    SetText(dlg, 2284, "55,5");
    dlg.NotifyKillFocus(2284);
    EXPECT_EQ(dlg.m_bModified, 1);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), kIdOk);
    EXPECT_DOUBLE_EQ(dlg.m_dHeight1, 55.5);
}

TEST_F(ToolSubDialogs, HolderZoneTwoNeedsAWidth)
{
    CToolHolderDlg dlg;
    HolderSetup setup(dlg);
    SetText(dlg, 1868, "0");
    dlg.NotifyKillFocus(1868);
    SetText(dlg, 1866, "5");
    dlg.NotifyKillFocus(1866);
    dlg.OnOK();
    EXPECT_TRUE(Asked(33868));
    EXPECT_TRUE(dlg.isVisible());
    // The edits above have modified the dialog, so Cancel asks first. With No as the answer it
    // must stay open; the fixture's default of Yes would not show this.
    answer = kIdNo;
    dlg.OnCancel();
    EXPECT_TRUE(Asked(32931));
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(ToolSubDialogs, HolderOfADrawingOnlyShowsTheZones)
{
    CToolHolderDlg dlg;
    dlg.m_bReadOnly = true;
    dlg.m_strDrawing = "A100";
    dlg.m_dHeight1 = 5.0;  // would fail the range checks
    dlg.m_dHeight2 = 10.0;
    dlg.show();
    QApplication::processEvents();
    EXPECT_TRUE(dlg.ControlAs<QLineEdit>(2284)->isReadOnly());
    // Control 1 is disabled here, which is why the test leaves through OnCancel.
    EXPECT_FALSE(dlg.Control(1)->isEnabled());
    EXPECT_EQ(dlg.ControlAs<QLabel>(1235)->text(), "A100");
    // The same height of 5 is refused for an editable holder in the first test.
    EXPECT_TRUE(dlg.UpdateData(true)) << "no range check on a drawing's zones";
    dlg.OnCancel();
    EXPECT_EQ(dlg.result(), kIdCancel);
}

// ---- coolant --------------------------------------------------------------

TEST_F(ToolSubDialogs, CoolantWritesTheRecordOnlyOnValidOk)
{
    CToolData tool = MakeTool(CToolData::kBohrer);
    {
        CToolTwoCoolantDlg dlg(&tool);
        dlg.show();
        // 151 is refused and 150 accepted further down, so 150 is the highest value allowed. After
        // the refusal the record still holds the 10 it started with.
        SetText(dlg, 1293, "151");
        dlg.OnOK();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(tool.m_nExtra5, 10);
        SetText(dlg, 1293, "x");
        dlg.OnOK();
        EXPECT_TRUE(dlg.isVisible());
        SetText(dlg, 1293, "150");
        // The two switches get opposite states, so that exchanging m_nExtra6 and m_nExtra7 would
        // make the checks below fail.
        dlg.ControlAs<QCheckBox>(1290)->setChecked(true);
        dlg.ControlAs<QCheckBox>(1353)->setChecked(false);
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), kIdOk);
    }
    EXPECT_EQ(tool.m_nExtra5, 150);
    EXPECT_EQ(tool.m_nExtra6, 0);
    EXPECT_EQ(tool.m_nExtra7, 1);
    {
        CToolCoolantDlg dlg(&tool);
        dlg.show();
        EXPECT_EQ(dlg.Control(1290), nullptr) << "one switch in the generic dialog";
        // Differs from the stored 150, so a write on Cancel would be noticed.
        SetText(dlg, 1293, "20");
        dlg.OnCancel();
    }
    EXPECT_EQ(tool.m_nExtra5, 150) << "Cancel leaves the record";
}

// ---- pre-drilling -----------------------------------------------------------

CToolData Candidate(int type, int place, double r1, double r2 = 0.0, int kind = CToolPlace::kArtMagazine)
{
    // Builds a tool on an occupied place, since tools on an empty place are never candidates. r2
    // matters for the step tools, whose second radius decides whether they fit.
    CToolData t;
    t.SetDefaultValues(type);
    t.m_ToolPlace = CToolPlace(place, 0, 8, 0, kind);
    t.m_ToolPlace.m_bLeer = false;
    t.m_dRadius1 = r1;
    t.m_dRadius2 = r2;
    return t;
}

TEST_F(ToolSubDialogs, PreDrillListsOnlyToolsThatFit)
{
    struct Case {
        CToolData tool;
        bool listed;
    };
    // Its radius of 2.0 would fit, so only the empty place can keep it off the list.
    CToolData emptyPlace = Candidate(CToolData::kBohrer, 9, 2.0);
    emptyPlace.m_ToolPlace.m_bLeer = true;
    // Judged against a limit radius of 4.0, which is itself allowed: 4.0 is listed, 4.5 is not.
    // The step drill passes with 6.0 and 3.0 because its second radius counts, while the step
    // cutter fails with 5.0. The countersink is refused by type despite its radius of 1.0, and
    // places outside the magazine are refused whatever the radius.
    const std::vector<Case> cases = {
        {Candidate(CToolData::kBohrer, 1, 4.0), true},
        {Candidate(CToolData::kBohrer, 2, 4.5), false},
        {Candidate(CToolData::kFraeser, 3, 3.0), true},
        {Candidate(CToolData::kStufenbohrer, 4, 6.0, 3.0), true},
        {Candidate(CToolData::kStufenfraeser, 5, 6.0, 5.0), false},
        {Candidate(CToolData::kSenker, 6, 1.0), false},
        {Candidate(CToolData::kBohrer, 7, 2.0, 0.0, CToolPlace::kArtStorage), false},
        {Candidate(CToolData::kBohrer, 8, 2.0, 0.0, CToolPlace::kArtNoPlace), false},
        {emptyPlace, false},
    };
    // The rule is checked alone first, so a failure here can be told from one in filling the list.
    for (const Case& c : cases)
        EXPECT_EQ(CPreDrillSelectToolDlg::IsCandidate(c.tool, 4.0), c.listed) << c.tool.m_ToolPlace.m_nPlatzNr;

    for (const Case& c : cases)
        services->tools.push_back(c.tool);
    // A second stock adds a sixth column naming the stock; with a single stock it is left out.
    for (int stocks : {1, 2}) {
        services->stockCount = stocks;
        CPreDrillSelectToolDlg dlg;
        dlg.m_dLimitRadius = 4.0;
        // The place set before opening decides the selected row: place 3 here, shown right-aligned
        // as "  3".
        dlg.m_Place = cases[2].tool.m_ToolPlace;
        dlg.show();
        QApplication::processEvents();
        // The tools on places 1, 3 and 4 remain of the nine.
        EXPECT_EQ(dlg.m_pTree->topLevelItemCount(), 3);
        EXPECT_EQ(dlg.m_pTree->columnCount(), stocks == 2 ? 6 : 5);
        EXPECT_EQ(dlg.m_pTree->headerItem()->text(0), "Place");
        ASSERT_EQ(dlg.m_pTree->selectedItems().size(), 1);
        EXPECT_EQ(dlg.m_pTree->selectedItems()[0]->text(0), "  3");
        if (stocks == 2) {
            EXPECT_EQ(dlg.m_pTree->topLevelItem(0)->text(5), "Stock 0");
        }
        dlg.m_pTree->clearSelection();
        dlg.OnOK();
        EXPECT_TRUE(dlg.isVisible()) << "OK without a row does nothing";
        // The first row is the tool on place 1, so OK must replace the preset place 3 with it.
        dlg.m_pTree->topLevelItem(0)->setSelected(true);
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), kIdOk);
        EXPECT_EQ(dlg.m_Place, cases[0].tool.m_ToolPlace);
    }
}

// The choice opens over the lower edge of the dialog that asks for it, keeping
// its own width, height and left edge, and its rows carry the tool images.
TEST_F(ToolSubDialogs, PreDrillChoiceLiesOverItsParentsLowerEdge)
{
    // Set before the dialogs are made, because the fixture's default of an empty folder means that
    // there are no tool images.
    link.bitmapFolder = kHostBitmaps.string();
    services->tools = {Candidate(CToolData::kBohrer, 1, 2.0), Candidate(CToolData::kFraeser, 2, 2.0)};
    CPreDrillDataDlg parent;
    parent.setGeometry(100, 100, 400, 300);
    parent.show();
    QApplication::processEvents();
    CPreDrillSelectToolDlg dlg(&parent);
    dlg.m_dLimitRadius = 4.0;
    // The top of 50 is expected to be replaced on showing, while left edge, width and height must
    // survive.
    dlg.setGeometry(150, 50, 480, 320);
    const int left = dlg.geometry().left();
    dlg.show();
    QApplication::processEvents();
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the row below it; the
    // choice then overlaps the parent by 40 pixels. A parent frame from 100 with height 300 has
    // its bottom at 399, which puts the choice at 400 - 40 = 360.
    EXPECT_EQ(dlg.frameGeometry().top(), parent.frameGeometry().bottom() + 1 - 40);
    EXPECT_EQ(dlg.geometry().left(), left);
    EXPECT_EQ(dlg.size(), QSize(480, 320));
    ASSERT_EQ(dlg.m_pTree->topLevelItemCount(), 2);
    EXPECT_FALSE(dlg.m_pTree->topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(dlg.m_pTree->topLevelItem(1)->icon(0).isNull());
    // The child is closed before the parent it lies on.
    dlg.OnCancel();
    parent.OnCancel();
}

TEST_F(ToolSubDialogs, PreDrillTextsAndTheDiameter)
{
    CToolData drill = Candidate(CToolData::kBohrer, 1, 3.4);
    CToolData cutter = Candidate(CToolData::kFraeser, 2, 3.0);
    services->tools = {drill, cutter};
    CPreDrillDataDlg dlg;
    dlg.m_PreDrill.m_dPreDrillWert1 = 8.0;
    dlg.m_PreDrill.m_dPreDrillWert2 = 2.0;
    dlg.show();
    QApplication::processEvents();
    // No place has been chosen yet, so dashes stand in for the place number.
    EXPECT_EQ(dlg.ControlAs<QLabel>(2552)->text(), "--");

    // The cutter's diameter is 2 * 3.0 = 6.0, below the 8.0 already entered, so the value stays.
    // The place is assigned directly, hence the explicit update of the texts.
    dlg.m_PreDrill.m_PreDrillPlace = cutter.m_ToolPlace;
    dlg.UpdatePreDrillTexts();
    EXPECT_DOUBLE_EQ(dlg.m_PreDrill.m_dPreDrillWert1, 8.0) << "a smaller cutter leaves the value";
    EXPECT_EQ(dlg.ControlAs<QLabel>(2552)->text(), "2");
    EXPECT_EQ(dlg.ControlAs<QLabel>(2553)->text(), "Milling cutter");

    // The drill gives 2 * 3.4 = 6.8 and replaces the 8.0, even though that is smaller.
    dlg.m_PreDrill.m_PreDrillPlace = drill.m_ToolPlace;
    dlg.UpdatePreDrillTexts();
    EXPECT_DOUBLE_EQ(dlg.m_PreDrill.m_dPreDrillWert1, 6.8) << "a drill sets its diameter";

    // Dropping the pre-drill tool clears the texts only; both values stay as they were.
    dlg.OnNoPreDrill();
    EXPECT_EQ(dlg.ControlAs<QLabel>(2553)->text(), "--");
    EXPECT_DOUBLE_EQ(dlg.m_PreDrill.m_dPreDrillWert1, 6.8);
    EXPECT_DOUBLE_EQ(dlg.m_PreDrill.m_dPreDrillWert2, 2.0);
    SetText(dlg, 2550, "7,5");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), kIdOk);
    EXPECT_DOUBLE_EQ(dlg.m_PreDrill.m_dPreDrillWert1, 7.5);
}

// ---- drilling parameters of taps ----------------------------------------------

class DrillParameters : public ToolSubDialogs {
protected:
    // Fills in the values before showing the dialog. OkSavesACustomerPreset looks for the same
    // speed, core diameter and factor in the saved file, so a change here has to be made there
    // too.
    void Open(CWzBohrparameterDialog& dlg, const char* thread, short material)
    {
        dlg.m_strThread = thread;
        dlg.m_nMaterial = material;
        dlg.m_dSpeed = 700;
        dlg.m_dCoreDiameter = 6.8;
        dlg.m_dPitch = 1.25;
        dlg.m_dFactorPercent = 95;
        dlg.show();
        QApplication::processEvents();
    }
    // The dialogs hold a pointer to this tool; as a fixture member it outlives them.
    CToolData tap = MakeTool(CToolData::kGewindebohrer);
};

TEST_F(DrillParameters, RefusesWhatTheMachineCannotTap)
{
    {
        CWzBohrparameterDialog dlg(&tap);
        Open(dlg, "M3", 2);
        dlg.OnOK();
        EXPECT_TRUE(Asked(33854)) << "M3 in steel";
        EXPECT_TRUE(dlg.isVisible());
    }
    // The next block counts messages, so the refusal of M3 must not remain in the list.
    messages.clear();
    {
        CWzBohrparameterDialog dlg(&tap);
        Open(dlg, "M8", 1);
        // Lies below the lower limit of 300. The text is compared in full because it has the
        // limits filled in, which Asked could not match.
        SetText(dlg, 1047, "250");
        dlg.OnOK();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "The speed must lie between 300.00 and 24000.00.");
        EXPECT_TRUE(dlg.isVisible());
        // The speed is put right first, so that the next OK is refused for field 1058 alone.
        SetText(dlg, 1047, "400");
        SetText(dlg, 1058, "0");
        dlg.OnOK();
        EXPECT_TRUE(Asked(61713));
        EXPECT_TRUE(dlg.isVisible());
    }
    messages.clear();
    services->haveStock = false;  // without the tool's stock nothing is checked
    CWzBohrparameterDialog dlg(&tap);
    Open(dlg, "M8", 1);
    // The same speed that was refused above now passes without a message.
    SetText(dlg, 1047, "250");
    dlg.OnOK();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dlg.result(), kIdOk);
}

TEST_F(DrillParameters, PresetsAndANewThreadSize)
{
    CWzBohrparameterDialog dlg(&tap);
    Open(dlg, "M6", 2);
    // Materials count from 1 and the list's rows from 0, so material 2 is row 1.
    EXPECT_EQ(dlg.ControlAs<QComboBox>(1060)->currentIndex(), 1);
    // The preset replaces speed and factor and also switches the material from 2 to 1, which the
    // list must follow.
    dlg.NotifyClicked(1733);  // maker's aluminium preset of M6
    EXPECT_DOUBLE_EQ(dlg.m_dSpeed, 1000.0);
    EXPECT_DOUBLE_EQ(dlg.m_dFactorPercent, 100.0);
    EXPECT_EQ(dlg.m_nMaterial, 1);
    EXPECT_EQ(dlg.ControlAs<QComboBox>(1060)->currentIndex(), 0);
    EXPECT_EQ(dlg.ControlAs<QLineEdit>(1047)->text(), "1000");

    auto* thread = dlg.ControlAs<QComboBox>(1237);
    // findText gives -1 if M10 is not in the list, and the check of m_strThread below would then
    // fail.
    thread->setCurrentIndex(thread->findText("M10"));
    dlg.OnThreadChanged();
    EXPECT_EQ(dlg.m_strThread, "M10");
    // Values of the old size must not carry over to the new one, so speed and pitch go back to 0.
    EXPECT_DOUBLE_EQ(dlg.m_dSpeed, 0.0);
    EXPECT_DOUBLE_EQ(dlg.m_dPitch, 0.0);
    const double before = dlg.m_dSpeed;
    // A button without a matching preset must leave the values alone, not fill in others.
    dlg.NotifyClicked(1975);  // no customer's steel preset of M10
    EXPECT_DOUBLE_EQ(dlg.m_dSpeed, before);
}

TEST_F(DrillParameters, OkSavesACustomerPreset)
{
    {
        CWzBohrparameterDialog dlg(&tap);
        Open(dlg, "M8", 2);
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), kIdOk);
    }
    {
        CWzBohrparameterDialog dlg(&tap);
        Open(dlg, "M10", 2);  // no customer's preset of M10 in steel yet
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), kIdOk);
    }
    // Reads the file back from the temporary installation after both dialogs are gone, so only
    // what was really written counts.
    CXmlGewindedaten presets;
    ASSERT_TRUE(presets.Load(root / "Configuration" / "Gewindevorgaben.xml", true));
    for (const char* size : {"M8", "M10"}) {
        int found = 0;
        // Looks at customer's presets for steel of the given size only.
        for (const CGewindeVariable& p : presets.m_GewindeListe)
            if (p.m_nArt == 2 && p.m_strMaterial == "Stahl" && p.m_strGewindegroesse == size) {
                ++found;
                // The dialog works in percent and the file in a plain factor: 95 becomes 0.95.
                EXPECT_DOUBLE_EQ(p.m_dKorrekturfaktor, 0.95);
                EXPECT_DOUBLE_EQ(p.m_dDrehzahl, 700.0);
                EXPECT_DOUBLE_EQ(p.m_dKernbohrung, 6.8);
            }
        // Exactly one entry means that saving updates an existing preset of the size instead of
        // adding a second one.
        EXPECT_EQ(found, 1) << size;
    }
}

TEST_F(DrillParameters, DamagedPresetsFileIsReportedAndKept)
{
    const auto file = root / "Configuration" / "Gewindevorgaben.xml";
    // The elements are left unclosed, so the file is not well-formed XML. The temporary stream
    // closes at the end of this statement, before the dialog reads the file.
    std::ofstream(file, std::ios::trunc) << "<Gewindevorgaben><Kundenvorgaben>";
    CWzBohrparameterDialog dlg(&tap);
    dlg.m_strThread = "M8";
    dlg.m_dSpeed = 123.0;
    // Run modally without Open, to show that the dialog ends by itself; if it stayed open, the
    // test would wait here for input.
    const int result = dlg.DoModal();
    EXPECT_EQ(result, kIdCancel) << "the dialog closes at once, as cancelled";
    ASSERT_EQ(messages.size(), 1u);
    // The message has to name the damaged file with its full path.
    EXPECT_NE(messages[0].find(file.string()), std::string::npos);
    // The value set by the caller survives the failed opening.
    EXPECT_DOUBLE_EQ(dlg.m_dSpeed, 123.0);
    std::ifstream in(file);
    // The extra parentheses keep this from being read as a function declaration. The stream
    // iterators take over white space too, so the comparison covers the whole content.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "<Gewindevorgaben><Kundenvorgaben>") << "never overwritten";
}

}  // namespace
