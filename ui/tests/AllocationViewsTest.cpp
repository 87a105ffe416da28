/*
 * Checks the two allocation views at three depths. The list tests fill a real list view from the
 * fixture's machine and read its controls back by column and row. The layout and scene tests need
 * no machine: they compute the drawing from plain input and compare shapes, colours and
 * coordinates. The graphic tests join both, reading a prepared machine into the view, printing it
 * and grabbing its pixels.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "machine/PointerSaveMachine.h"
#include "machine/Spanneinheit.h"
#include "platform/Text.h"
#include "ui/AufspannplatzDialog.h"
#include "ui/MaschinenBelegungGraphikView.h"
#include "ui/MaschinenBelegungListeView.h"
#include "ui/UiMessages.h"
#include "ui/tests/AllocationFixture.h"
#include "ui/tests/QtTestApp.h"

namespace {

using krv::ui::AllocationInput;
using krv::ui::AllocationLayout;
using krv::ui::AllocationScene;
using krv::ui::AllocationShape;
using krv::ui::test::AllocationFixture;
using List = CMaschinenBelegungListeView;

// Widgets need an application object, so SetUp asks for it before a test body builds its first
// view.
class AllocationListTest : public AllocationFixture {
protected:
    void SetUp() override
    {
        AllocationFixture::SetUp();
        krv::ui::test::App();
    }
    // Control ids are looked up by column first and row second, both from 0.
    static int Id(int column, int row) { return List::kControlIds[size_t(column)][size_t(row)]; }
};

// Of six places, 0, 2 and 5 hold parts. They fill rows 0 to 2 without gaps and the remaining rows
// map to -1. Row 1 is thus place index 2, shown as " 3 ", and its stored counts "002" and "001"
// appear as 2 and 1.
TEST_F(AllocationListTest, RowsShowTheOccupiedPlacesInOrder)
{
    for (int i = 0; i < 6; ++i)
        AddPlace(i == 0 || i == 2 || i == 5, 1, krv::Format("BG00000%d.01", i));
    List view;
    ASSERT_TRUE(view.FillRows());
    EXPECT_EQ(view.RowMap(), (std::array<int, 8>{0, 2, 5, -1, -1, -1, -1, -1}));
    EXPECT_EQ(view.ControlText(Id(0, 1)), " 3 ");
    EXPECT_EQ(view.ControlText(Id(1, 1)), " 2 ");
    EXPECT_EQ(view.ControlText(Id(2, 1)), " 1 ");
    EXPECT_EQ(view.ControlText(Id(3, 1)), " BG000002.01 ");
    EXPECT_EQ(view.ControlText(Id(4, 1)), " 1000.0 mm ");
    EXPECT_EQ(view.ControlText(Id(5, 1)), " 301080 ");
    EXPECT_EQ(view.ControlText(Id(6, 1)), " info ");
    for (int row = 0; row < List::kRows; ++row)
        for (int column = 0; column < List::kColumns - 1; ++column)
            EXPECT_EQ(view.IsControlVisible(Id(column, row)), row < 3) << row << " " << column;
    // The marker follows the job's header list.
    EXPECT_FALSE(view.IsControlVisible(Id(8, 0)));
    auto header = std::make_unique<CBgKopfdaten>();
    // The name matches the part on place 0 alone, so after the update the marker shows in row 0
    // and stays hidden in row 1.
    header->m_strBgName = "BG000000.01";
    header->m_nFestanschlag = 1;
    headers_.Add(std::move(header));
    view.OnHostUpdate(nullptr, 1075);
    EXPECT_TRUE(view.IsControlVisible(Id(8, 0)));
    EXPECT_FALSE(view.IsControlVisible(Id(8, 1)));
}

// The job's counts read as numbers: leading zeros go, a count that is not
// a plain number is shown as the job has it.
TEST_F(AllocationListTest, CountsReadAsNumbers)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {{"002", " 2 "}, {"000", " 0 "}, {"120", " 120 "}, {"7", " 7 "}, {"", "  "}, {"0a1", " 0a1 "}};
    for (const Case& c : cases) {
        // Starting from an empty magazine puts the one part into row 0 for each case.
        machine_.m_Magazinplaetze.DeleteAll();
        CMagazinplatz& place = AddPlace(true);
        Bg(place).GetKopfdaten().m_strSollAnzahl = c.stored;
        Bg(place).GetKopfdaten().m_strIstAnzahl = c.stored;
        List view;
        ASSERT_TRUE(view.FillRows());
        EXPECT_EQ(view.ControlText(Id(1, 0)), c.shown) << c.stored;
        EXPECT_EQ(view.ControlText(Id(2, 0)), c.shown) << c.stored;
    }
}

// Each row's button stands beside its row and only rows with a part have
// one; an empty list says that no place holds a part.
TEST_F(AllocationListTest, RowButtonsStandBesideTheirRows)
{
    for (int i = 0; i < 3; ++i)
        AddPlace(i != 1, 1, krv::Format("BG00000%d.01", i));
    // The positions compared below exist only after a layout pass, hence the fixed size, the show
    // and the event processing. The second pass follows FillRows because that changes which rows
    // are visible.
    List view;
    view.resize(900, 500);
    view.show();
    QApplication::processEvents();
    ASSERT_TRUE(view.FillRows());
    QApplication::processEvents();
    const auto* empty = view.findChild<QLabel*>(QStringLiteral("noParts"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isHidden());
    for (int row = 0; row < List::kRows; ++row) {
        const auto* button = view.findChild<QPushButton*>(QString::number(List::kFirstRowCommand + row));
        ASSERT_NE(button, nullptr);
        // Places 0 and 2 are occupied, so two rows have a button and six do not. isHidden asks for
        // the widget's own state, whatever its parent's.
        EXPECT_EQ(!button->isHidden(), row < 2) << row;
        if (row >= 2)
            continue;
        const auto* place = view.findChild<QLabel*>(QString::number(Id(0, row)));
        const auto* name = view.findChild<QLabel*>(QString::number(Id(3, row)));
        ASSERT_NE(place, nullptr);
        ASSERT_NE(name, nullptr);
        // On the row's line, between its place number and its part.
        EXPECT_LT(std::abs(button->geometry().center().y() - place->geometry().center().y()), place->height()) << row;
        EXPECT_GT(button->geometry().left(), place->geometry().right()) << row;
        EXPECT_LT(button->geometry().right(), name->geometry().left()) << row;
    }
    // The same label object is checked again after the refill, this time with one place that holds
    // nothing.
    machine_.m_Magazinplaetze.DeleteAll();
    AddPlace(false);
    ASSERT_TRUE(view.FillRows());
    EXPECT_FALSE(empty->isHidden());
}

// The header's values come first and the profile's are used when the header is empty. In the first
// case the profile says 3500 but the header's 1000.0 is shown. A name that does not start with
// digits gives 0, right-aligned to six characters like a full number.
TEST_F(AllocationListTest, LengthAndProfileNumberFallBackToThePartsProfile)
{
    struct Case {
        const char* what;
        const char* headerLength;
        const char* headerType;
        const char* profileName;
        const char* length;
        const char* number;
    };
    const Case cases[] = {
        {"header values", "1000.0", "301080.00", "301080.00", " 1000.0 mm ", " 301080 "},
        {"no header values", "", "", "101070.00", " 3500.0 mm ", " 101070 "},
        {"profile name without a number", "", "", "EXAMPLE.00", " 3500.0 mm ", "      0 "},
    };
    for (const Case& c : cases) {
        machine_.m_Magazinplaetze.DeleteAll();
        CBgDaten& bg = Bg(AddPlace(true));
        bg.GetKopfdaten().m_strProfillaenge = c.headerLength;
        bg.GetKopfdaten().m_strProfiltyp = c.headerType;
        CProfilDaten profile;
        profile.m_strName = c.profileName;
        profile.m_Kenndaten.m_dProfilLaenge = 3500.0;
        // Replaces the profile that AddPlace set, whose length of 1000 could not be told from the
        // header's.
        bg.m_Profil.SetProfil(&profile);
        List view;
        ASSERT_TRUE(view.FillRows()) << c.what;
        EXPECT_EQ(view.ControlText(Id(4, 0)), c.length) << c.what;
        EXPECT_EQ(view.ControlText(Id(5, 0)), c.number) << c.what;
    }
}

// Ten parts compete for eight rows; the last row shows index 7, and places 8 and 9 do not appear.
TEST_F(AllocationListTest, OnlyTheFirstEightOccupiedPlacesAreListed)
{
    for (int i = 0; i < 10; ++i)
        AddPlace(true, 1, krv::Format("BG%06d.01", i));
    List view;
    ASSERT_TRUE(view.FillRows());
    EXPECT_EQ(view.RowMap(), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(view.ControlText(Id(3, 7)), " BG000007.01 ");
}

TEST_F(AllocationListTest, RowButtonOpensTheDialogOfItsPlaceOnly)
{
    for (int i = 0; i < 6; ++i)
        AddPlace(i == 0 || i == 2 || i == 5);
    List view;
    ASSERT_TRUE(view.FillRows());
    std::string shownPlace;
    // Starts as true so that the check for false below passes only when the callback has really
    // found the dialog and read the control.
    bool takeShown = true;
    // OnRowCommand blocks while its modal dialog is open, so the reading and closing is queued
    // beforehand and runs inside the dialog's own event loop. The captured locals are alive
    // throughout, as the call returns only after the dialog has ended.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CAufspannplatzDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        shownPlace = dialog->Text(CAufspannplatzDialog::kIdPlace);
        // isVisible is true only while the dialog itself is on the screen, so it has to be read
        // before EndDialog.
        takeShown = dialog->Control(CAufspannplatzDialog::kIdTake)->isVisible();
        dialog->EndDialog(krv::ui::kIdCancel);
    });
    // Row 1 answers place index 2, which the dialog shows as 3; row 5 has no part and answers -1.
    EXPECT_EQ(view.OnRowCommand(1), 2);  // command 1660
    EXPECT_EQ(shownPlace, " 3 ");
    EXPECT_FALSE(takeShown);
    EXPECT_EQ(view.OnRowCommand(5), -1);  // command 1664: an empty row
    // Only the rows that show a part offer their button.
    for (int row = 0; row < 8; ++row) {
        const auto* button = view.findChild<QPushButton*>(QString::number(List::kFirstRowCommand + row));
        ASSERT_NE(button, nullptr) << row;
        EXPECT_EQ(button->isEnabled(), row < 3) << row;
    }
    // The machine is free again.
    CPointerSaveMachine handle;
    // Taking the lock here succeeds only if the row command gave it back when its dialog closed.
    EXPECT_TRUE(proxy_->LockMachine(handle, "test", __LINE__));
    proxy_->ReleasePointer(handle);
}

// A failed lock must not blank the list: FillRows reports false and the rows of the last
// successful fill stay visible.
TEST_F(AllocationListTest, MachineHeldElsewhereLeavesTheRowsAsTheyWere)
{
    AddPlace(true);
    List view;
    ASSERT_TRUE(view.FillRows());
    // The test itself holds the machine, so the lock in FillRows cannot succeed; the short wait
    // keeps the failure quick.
    proxy_->SetLockWait(1, std::chrono::milliseconds(1));
    CPointerSaveMachine handle;
    ASSERT_TRUE(proxy_->LockMachine(handle, "test", __LINE__));
    EXPECT_FALSE(view.FillRows());
    EXPECT_TRUE(view.IsControlVisible(Id(0, 0)));
    proxy_->ReleasePointer(handle);
}

// ---- The graphic view's drawing ----

AllocationInput::Place PartPlace(int number, int state, const std::string& cut, int side = 1)
{
    AllocationInput::Place p;
    p.number = number;
    p.markX = 500.0 + 2000.0 * number;
    p.hasPart = true;
    p.side = side;
    p.state = state;
    p.placeX = p.markX;
    p.length = 1000.0;
    p.ymax = 50.0;
    p.zmax = 30.0;
    p.cutCode = cut;
    p.rangeStart = p.placeX - 300.0;
    p.rangeEnd = p.placeX + 1300.0;
    return p;
}

// Picks shapes by kind and pen colour and keeps their drawing order, which the tests index into.
// The pointers refer to the scene passed in, so a temporary scene serves only for checks within
// the same statement.
std::vector<const AllocationShape*> Shapes(const AllocationScene& scene, AllocationShape::Kind kind, const QColor& pen)
{
    std::vector<const AllocationShape*> out;
    for (const AllocationShape& s : scene)
        if (s.kind == kind && s.pen == pen)
            out.push_back(&s);
    return out;
}

TEST(AllocationLayoutTest, BaseComesFromTheRasterStartAndPositionsMapThroughIt)
{
    // The first four arguments give 10000 / 800 = 12.5 units a pixel, so a client of 800 by 200
    // pixels becomes 10000 by 2500.
    const AllocationLayout a = AllocationLayout::ForClient(800, 200, 10000.0, 300.0, 300.0, 300.0, 6000.0);
    EXPECT_EQ(a.base, 0.0);
    EXPECT_DOUBLE_EQ(a.pixelFactor, 12.5);
    EXPECT_EQ(a.width, 10000);
    EXPECT_EQ(a.height, 2500);
    EXPECT_DOUBLE_EQ(a.tableLevel, 600.0 + 915.0 + 35.0);
    EXPECT_DOUBLE_EQ(a.topClampLevel, 600.0 + a.tableLevel);
    EXPECT_DOUBLE_EQ(a.upperClampLevel, a.topClampLevel + 50.0);
    // The smaller of the two scales wins so that the drawing fits both ways. Here the height
    // decides: the levels are 1550, 2150 and 2200, and 2500 / 2235 is about 1.12 against 10000 /
    // 6700, about 1.49.
    EXPECT_DOUBLE_EQ(a.scale, std::min(10000.0 / 6700.0, 2500.0 / (a.upperClampLevel + 35.0)));
    // A position moves by 350 less the base before scaling, so 1000 lands at 1350 with base 0.
    // With the base of 900 used in the ruler test it lands at 450.
    EXPECT_DOUBLE_EQ(a.X(1000.0), 1350.0 * a.scale);
    const AllocationLayout b = AllocationLayout::ForClient(800, 200, 10000.0, 300.0, 300.0, 1250.0, 6000.0);
    EXPECT_EQ(b.base, 900.0);
}

TEST(AllocationSceneTest, RulerTicksGrowAtHalfMetresAndMetresAreLabelled)
{
    const AllocationLayout l = AllocationLayout::ForClient(800, 200, 10000.0, 300.0, 300.0, 1250.0, 3000.0);
    AllocationInput in;
    in.rasterStart = 1250.0;
    in.rasterEnd = 3000.0;
    const AllocationScene scene = BuildAllocationScene(l, in, false);
    // Without places or clamps in the input, the white lines are the ruler's own and the dark
    // texts its labels.
    const auto lines = Shapes(scene, AllocationShape::Kind::Line, QColor(255, 255, 255));
    const auto labels = Shapes(scene, AllocationShape::Kind::Text, QColor(0, 0, 0));
    // On the screen the ticks are white, the labels dark.
    EXPECT_TRUE(Shapes(scene, AllocationShape::Kind::Text, QColor(255, 255, 255)).empty());
    ASSERT_GE(lines.size(), 22u);  // 900 .. 3000: 22 ticks and the baseline
    // Ticks stand every 100 mm from the base, so tick k is at 900 + 100 * k: k = 1 is 1000 and k =
    // 6 is 1500. The height is divided by the pixel factor to compare in screen pixels.
    auto tickLength = [&](size_t k) { return (lines[k]->points[0].y() - lines[k]->points[1].y()) / l.pixelFactor; };
    EXPECT_DOUBLE_EQ(tickLength(0), 4.0);   // 900
    EXPECT_DOUBLE_EQ(tickLength(1), 10.0);  // 1000
    EXPECT_DOUBLE_EQ(tickLength(6), 7.0);   // 1500
    EXPECT_DOUBLE_EQ(lines[1]->points[0].x(), 450.0 * l.scale);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->text, "1 m");
    EXPECT_DOUBLE_EQ(labels[0]->points[0].x(), 450.0 * l.scale);
    EXPECT_EQ(labels[2]->text, "3 m");
    // Printed, the whole ruler is black.
    const AllocationScene printed = BuildAllocationScene(l, in, true);
    EXPECT_EQ(Shapes(printed, AllocationShape::Kind::Text, QColor(0, 0, 0)).size(), 3u);
    EXPECT_TRUE(Shapes(printed, AllocationShape::Kind::Line, QColor(255, 255, 255)).empty());
}

TEST(AllocationSceneTest, ClampsOnlyWithVariableClampUnits)
{
    const AllocationLayout l = AllocationLayout::ForClient(800, 200, 10000.0, 300.0, 300.0, 300.0, 6000.0);
    AllocationInput in;
    in.rasterStart = 300.0;
    in.rasterEnd = 6000.0;
    // Two clamps 100 wide, inset by 10 on the left and 20 on the right; only the second is closed.
    // They are in the input for both scenes, so the flag alone makes the difference.
    in.clamps = {{1000.0, 100.0, 10.0, 20.0, false}, {2000.0, 100.0, 10.0, 20.0, true}};
    const QColor blue(0, 0, 255);
    EXPECT_TRUE(Shapes(BuildAllocationScene(l, in, false), AllocationShape::Kind::Polygon, blue).empty());
    in.variableClamps = true;
    const AllocationScene scene = BuildAllocationScene(l, in, false);
    const auto outlines = Shapes(scene, AllocationShape::Kind::Polygon, blue);
    ASSERT_EQ(outlines.size(), 2u);
    // With base 0 the clamp at 1000 starts at 1350. Its inset edges are then 1350 + 10 = 1360 and
    // 1350 + 100 - 20 = 1430.
    EXPECT_DOUBLE_EQ(outlines[0]->points[0].x(), 1350.0 * l.scale);
    EXPECT_DOUBLE_EQ(outlines[0]->points[3].x(), 1360.0 * l.scale);
    EXPECT_DOUBLE_EQ(outlines[0]->points[4].x(), 1430.0 * l.scale);
    const auto boxes = Shapes(scene, AllocationShape::Kind::Rectangle, blue);
    ASSERT_EQ(boxes.size(), 3u);  // the second clamp is closed: its jaw is filled
    EXPECT_EQ(boxes[2]->fill, AllocationShape::Fill::Solid);
    EXPECT_DOUBLE_EQ(boxes[2]->points[1].y(), l.topClampLevel * l.scale);
}

TEST(AllocationSceneTest, PartsTakeTheColourOfTheirPlaceState)
{
    const AllocationLayout l = AllocationLayout::ForClient(800, 200, 10000.0, 300.0, 300.0, 300.0, 9000.0);
    AllocationInput in;
    in.rasterStart = 300.0;
    in.rasterEnd = 9000.0;
    // States 3 and 4 are blue and 5 is green; 0 and 2 share the red. The input has no clamps, so
    // the blue polygons can only be the part's.
    const std::pair<int, QColor> cases[] = {{0, QColor(250, 0, 0)},
                                            {3, QColor(0, 0, 255)},
                                            {4, QColor(0, 0, 255)},
                                            {5, QColor(0, 255, 0)},
                                            {2, QColor(250, 0, 0)}};
    for (const auto& [state, colour] : cases) {
        in.places = {PartPlace(0, state, "||||")};
        const AllocationScene scene = BuildAllocationScene(l, in, false);
        const auto views = Shapes(scene, AllocationShape::Kind::Polygon, colour);
        // A part is drawn twice, as a side view and a top view, in the same colour.
        EXPECT_EQ(views.size(), 2u) << state;
    }
}

TEST(AllocationSceneTest, EndCutsSlantTheSideViewOfAPart)
{
    const AllocationLayout l = AllocationLayout::ForClient(800, 200, 10000.0, 300.0, 300.0, 300.0, 9000.0);
    AllocationInput in;
    in.rasterStart = 300.0;
    in.rasterEnd = 9000.0;
    const QColor red(250, 0, 0);
    // The slant is twice the part's ymax: 2 * 50 = 100 mm.
    const double s = l.scale, x0 = l.X(500.0), h2 = 100.0;  // slant 2H
    // Lengths are cut to whole drawing units before they are added to the part's start. The scale
    // is 10000 / 9700, about 1.031, so the slant of 100 mm becomes 103 units and the length of
    // 1000 mm 1030.
    auto x = [&](double mm) { return x0 + std::trunc(mm * s); };
    const double upper = l.topClampLevel * s, lower = (l.topClampLevel - 100.0) * s;
    struct Case {
        const char* cut;
        // Each outline is closed by repeating its first corner, which makes five points for four
        // corners.
        std::vector<QPointF> side;  // ymin (upper) left, ymax left, ymax right, ymin right, first
    };
    // The characters at index 1 and 3 shape the ends of the side view. A slash moves the upper
    // left and lower right corners inwards by the slant, a backslash the lower left and upper
    // right ones, and a bar leaves the end square.
    const Case cases[] = {
        {"|/|/", {{x(h2), upper}, {x(0), lower}, {x(1000 - h2), lower}, {x(1000), upper}, {x(h2), upper}}},
        {"||||", {{x(0), upper}, {x(0), lower}, {x(1000), lower}, {x(1000), upper}, {x(0), upper}}},
        {"|\\|\\", {{x(0), upper}, {x(h2), lower}, {x(1000), lower}, {x(1000 - h2), upper}, {x(0), upper}}},
    };
    for (const Case& c : cases) {
        in.places = {PartPlace(0, 0, c.cut)};
        const AllocationScene scene = BuildAllocationScene(l, in, false);
        const auto views = Shapes(scene, AllocationShape::Kind::Polygon, red);
        // The checks below rely on the order of drawing: the side view comes first, the top view
        // second.
        ASSERT_EQ(views.size(), 2u);
        EXPECT_EQ(views[0]->points, c.side) << c.cut;
        // The top view keeps square ends: characters 0 and 2 are '|'.
        EXPECT_EQ(views[1]->points[0].x(), views[1]->points[1].x()) << c.cut;
    }
}

TEST(AllocationSceneTest, EveryPlaceIsMarkedButOnlyPlacesWithABarShowAPart)
{
    const AllocationLayout l = AllocationLayout::ForClient(800, 200, 10000.0, 300.0, 300.0, 300.0, 9000.0);
    AllocationInput in;
    in.rasterStart = 300.0;
    in.rasterEnd = 9000.0;
    in.places = {PartPlace(0, 0, "||||"), PartPlace(1, 0, "||||"), PartPlace(2, 0, "||||")};
    // The middle place loses its part but keeps its mark and number.
    in.places[1].hasPart = false;
    const AllocationScene scene = BuildAllocationScene(l, in, false);
    // The place numbers, without the ruler's metre labels.
    auto labels = Shapes(scene, AllocationShape::Kind::Text, QColor(0, 0, 0));
    // Metre labels share the dark pen with the place numbers, so they are told apart by their
    // ending.
    std::erase_if(labels, [](const AllocationShape* t) { return t->text.ends_with(" m"); });
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->text, "3");  // from the last place to the first
    EXPECT_EQ(labels[2]->text, "1");
    // Two parts with two views each.
    EXPECT_EQ(Shapes(scene, AllocationShape::Kind::Polygon, QColor(250, 0, 0)).size(), 4u);
}

class AllocationGraphicTest : public AllocationListTest {
protected:
    void SetUp() override
    {
        AllocationListTest::SetUp();
        machineData_.m_ArraySpannraster = {300.0, 9000.0};
        machineData_.m_bVariableSpanneinheitenVorhanden = true;
        // Clamps stand at 700, 2500, 4300 and 6100, and the odd ones, 1 and 3, are closed.
        for (int i = 0; i < 4; ++i) {
            auto clamp = std::make_unique<CSpanneinheit>();
            clamp->m_dSpannposition = 700.0 + 1800.0 * i;
            clamp->m_X_Kollision = 120.0;
            clamp->m_X_KollDiffLinks = 15.0;
            clamp->m_X_KollDiffRechts = 15.0;
            clamp->m_nExtraA = i % 2;
            machine_.m_Spanneinheiten.Add(std::move(clamp));
        }
        // Places start at 400, 2500, 4600 and 6700. Place 2 is empty, place 3 is clamped on side
        // 4, and place 1 has state 5, the green one. The last occupied range ends at 8000, inside
        // the raster's end at 9000.
        for (int i = 0; i < 4; ++i) {
            CMagazinplatz& place = AddPlace(i != 2, i == 3 ? 4 : 1);
            place.m_AnschlagPos.x = 400.0 + 2100.0 * i;
            place.m_Position.x = place.m_AnschlagPos.x;
            place.m_nStatus = i == 1 ? 5 : (i == 3 ? 3 : 0);
            place.m_dBelegtXMin = place.m_Position.x - 300.0;
            place.m_dBelegtXMax = place.m_Position.x + 1300.0;
        }
        Bg(*machine_.m_Magazinplaetze[0]).GetKopfdaten().m_strSchnittlage = "/|\\/";
    }
};

TEST_F(AllocationGraphicTest, ReadsTheMachineAndFollowsClampHints)
{
    CMaschinenBelegungGraphikView view;
    AllocationInput in;
    ASSERT_TRUE(view.ReadMachine(in));
    ASSERT_EQ(in.places.size(), 4u);
    EXPECT_TRUE(in.places[0].hasPart);
    EXPECT_FALSE(in.places[2].hasPart);
    EXPECT_EQ(in.places[3].side, 4);
    EXPECT_DOUBLE_EQ(in.places[0].length, 1000.0);
    EXPECT_EQ(in.places[0].cutCode, "/|\\/");
    ASSERT_EQ(in.clamps.size(), 4u);
    EXPECT_TRUE(in.clamps[1].closed);
    // The clamp moves in the machine first; the view takes up the new position only when a hint
    // from another sender arrives.
    machine_.m_Spanneinheiten[0]->m_dSpannposition = 900.0;
    view.OnHostUpdate(&view, CMaschinenBelegungGraphikView::kHintClampsMoved);  // its own: ignored
    EXPECT_TRUE(view.ClampPositions().empty());
    view.OnHostUpdate(nullptr, CMaschinenBelegungGraphikView::kHintClampsMoved);
    ASSERT_EQ(view.ClampPositions().size(), 4u);
    EXPECT_EQ(view.ClampPositions()[0], 900.0);
    // Clearing the raster makes the same view refuse, although places and clamps are still there.
    machineData_.m_ArraySpannraster.clear();  // no raster: nothing to draw
    EXPECT_FALSE(view.ReadMachine(in));
}

TEST_F(AllocationGraphicTest, PrintsDrawingListAndClampTableIntoAPdf)
{
    CMaschinenBelegungGraphikView view;
    List list;
    list.resize(700, 420);
    list.FillRows();
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "krv-allocation.pdf";
    // Removing an older file first makes sure that the size checked below comes from this run.
    std::filesystem::remove(pdf);
    ASSERT_TRUE(view.PrintWithLists(pdf.string(), {&list}));
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    std::filesystem::remove(pdf);
    // A folder that cannot take the file: the host's box, no success.
    std::string shown;
    // Without an answerer the failure would open a modal box and the test would wait for a click.
    // The lambda refers to a local of this test, so it is uninstalled before the test ends.
    krv::ui::SetMessageAnswerer([&](const std::string& text, unsigned) {
        shown = text;
        return krv::ui::kIdOk;
    });
    EXPECT_FALSE(view.PrintWithLists("/nonexistent-dir/x.pdf", {}));
    krv::ui::SetMessageAnswerer(nullptr);
    // The text is the fixture's string 33097, which shows that the message went through the host's
    // string table.
    EXPECT_EQ(shown, "No printer");
}

// The separate suite name lets a run select or leave out this test by filter.
class ScreenshotAllocation : public AllocationGraphicTest {};

TEST_F(ScreenshotAllocation, GraphicAndListOfFourPlaces)
{
    CMaschinenBelegungGraphikView graphic;
    graphic.resize(900, 260);
    graphic.show();
    List list;
    list.resize(720, 420);
    list.show();
    // Lets the layout and the first painting happen before the widgets are grabbed.
    QApplication::processEvents();
    const QImage a = graphic.grab().toImage();
    const QImage b = list.grab().toImage();
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    // Somewhere the green part of the machined place shows.
    bool green = false;
    // Looks for a single pixel of pure green, which place 1 with state 5 provides; the mask drops
    // the alpha byte. Both loops stop at the first hit.
    for (int y = 0; y < a.height() && !green; ++y)
        for (int x = 0; x < a.width() && !green; ++x)
            green = (a.pixel(x, y) & 0xFFFFFFu) == 0x00FF00u;
    EXPECT_TRUE(green);
    // The pictures are written only when the variable names a folder; an ordinary run leaves no
    // files.
    if (const char* dir = std::getenv("KRV_SCREENSHOT_DIR")) {
        a.save(QString::fromUtf8(dir) + "/allocation-graphic.png");
        b.save(QString::fromUtf8(dir) + "/allocation-list.png");
    }
}

}  // namespace
