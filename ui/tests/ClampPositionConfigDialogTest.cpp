/*
 * Checks CClampPositionConfigDialog in two ways: by calling OnInitDialog, SetPosition and OnOK
 * directly, and by driving its real window from a timer while DoModal blocks. The fixture owns the
 * clamp list that the dialog receives by pointer, so accepted positions can be read back from it.
 * OK first validates the fields, then compares them with the limits of the clamps, and writes only
 * when everything passes. Messages about clamp limits reach the recording host window, those of
 * the window's field validation the message answerer.
 */
#include "ui/ClampPositionConfigDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "machine/Spanneinheit.h"
#include "platform/HostWindow.h"
#include "ui/KrvDialog.h"
#include "ui/UiMessages.h"
#include "ui/tests/QtTestApp.h"

namespace {

class ClampPositionConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These texts make up the expected strings: the label uses "Range", and the message joins
        // "Clamp ", the number and the limits put in for %1 and %2.
        manager_.m_StringTable[32878] = "Range";
        manager_.m_StringTable[33098] = "Clamp ";
        manager_.m_StringTable[33406] = "outside %1 .. %2";
        manager_.m_pMainWindow = &window_;
        // The global pointer and the host link refer to fixture members, so they must be set
        // before a dialog is used and reset in TearDown before the members are destroyed.
        g_pGlobalMachineManager = &manager_;
        krv::SetHostLink(&manager_);
    }
    void TearDown() override
    {
        krv::SetHostLink(nullptr);
        g_pGlobalMachineManager = nullptr;
    }
    CSpanneinheit& AddClamp(double position, double min, double max)
    {
        auto clamp = std::make_unique<CSpanneinheit>();
        clamp->m_dSpannposition = position;
        clamp->m_Verschiebposition_Min = min;
        clamp->m_Verschiebposition_Max = max;
        // The reference is taken before the move empties the pointer. Moving a unique_ptr does not
        // move the clamp itself, so the reference holds until the list deletes it.
        CSpanneinheit& ref = *clamp;
        clamps_.Add(std::move(clamp));
        return ref;
    }

    CGlobalMachineManager manager_;
    // Keeps the messages sent to it, so tests can count box requests without a box opening.
    krv::RecordingHostWindow window_;
    CClampPositionConfigDialog::ClampList clamps_;
};

TEST_F(ClampPositionConfigDialogTest, ShowsPositionsRoundedHalfAwayFromZeroWithTheirRanges)
{
    AddClamp(123.456, 100.0, 2000.0);
    // 0.125 is exact in binary and thus a real tie at two decimals. Rounding half to even would
    // give 0.12; the dialog has to give 0.13, and -0.13 for the negative value.
    AddClamp(0.125, 0.0, 10.0);
    AddClamp(-0.125, -10.0, 10.0);
    CClampPositionConfigDialog dialog(&clamps_, nullptr);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_DOUBLE_EQ(dialog.GetPosition(0), 123.46);
    EXPECT_DOUBLE_EQ(dialog.GetPosition(1), 0.13);
    EXPECT_DOUBLE_EQ(dialog.GetPosition(2), -0.13);
    // Both limits are padded to ten characters with two decimals, hence the runs of blanks.
    EXPECT_EQ(dialog.GetRangeLabel(0), "( Range     100.00 -    2000.00 )");
    // Only rows 0 to 2 have a clamp; a row without one has an empty label.
    EXPECT_EQ(dialog.GetRangeLabel(3), "");
    // Rows run from 0 to 11, so 12 is the first index outside and raises an error instead of
    // returning a value.
    EXPECT_THROW(dialog.GetPosition(12), krv::RangeError);
}

TEST_F(ClampPositionConfigDialogTest, EmptyListShowsZeroFieldsAndOkWritesNothing)
{
    CClampPositionConfigDialog dialog(&clamps_, nullptr);
    dialog.OnInitDialog();
    for (int i = 0; i < CClampPositionConfigDialog::kMaxClamps; ++i) {
        EXPECT_EQ(dialog.GetPosition(i), 0.0);
        EXPECT_TRUE(dialog.GetRangeLabel(i).empty());
    }
    // The zeros of unused rows lie within the validation range, so they do not block OK.
    EXPECT_TRUE(dialog.OnOK());
}

TEST_F(ClampPositionConfigDialogTest, OkNamesTheFirstClampOutsideItsLimitsAndWritesNothing)
{
    for (int i = 0; i < 6; ++i)
        AddClamp(500.0, 100.0, 2000.0);
    CClampPositionConfigDialog dialog(&clamps_, nullptr);
    dialog.OnInitDialog();
    dialog.SetPosition(0, 2000.0);  // the limit itself is allowed
    // Rows 2 and 4 are both outside 100 to 2000, but a single message is expected, naming row 2 as
    // clamp 3 because the text counts from one.
    dialog.SetPosition(2, 50.0);
    dialog.SetPosition(4, 2500.0);
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(dialog.GetLastMessage(), "Clamp 3:  outside 100.00 .. 2000.00");
    EXPECT_TRUE(dialog.IsOpen());
    // Row 0 held a valid 2000, yet its clamp still has 500: all rows are checked before the first
    // one is written.
    EXPECT_EQ(clamps_[0]->m_dSpannposition, 500.0);
    EXPECT_EQ(window_.CountOf(krv::kMessageBoxRequest), 1u);

    // Exactly the lower limit, which is allowed like the upper one. The other typed values stay in
    // the dialog, so the second OK also writes the 2000 of row 0.
    dialog.SetPosition(2, 100.0);
    dialog.SetPosition(4, 1500.0);
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(clamps_[0]->m_dSpannposition, 2000.0);
    EXPECT_EQ(clamps_[2]->m_dSpannposition, 100.0);
    EXPECT_EQ(clamps_[4]->m_dSpannposition, 1500.0);
}

TEST_F(ClampPositionConfigDialogTest, FieldOutsideTheValidationRangeIsRefused)
{
    // The upper limit of 20000 is deliberately wide: 10000.5 fits the clamp, so only the field
    // validation can refuse it.
    AddClamp(500.0, 100.0, 20000.0);
    CClampPositionConfigDialog dialog(&clamps_, nullptr);
    dialog.OnInitDialog();
    dialog.SetPosition(0, 10000.5);
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(clamps_[0]->m_dSpannposition, 500.0);
    // An untouched field beyond the clamps counts as well.
    dialog.SetPosition(0, 600.0);
    // Row 0 is valid again at this point, so the refusal comes from row 11 alone, although no
    // clamp belongs to it.
    dialog.SetPosition(11, -1.0);
    EXPECT_FALSE(dialog.OnOK());
}

TEST_F(ClampPositionConfigDialogTest, ClampsFromTheThirteenthOnAreNeitherShownNorWritten)
{
    for (int i = 0; i < 13; ++i)
        AddClamp(500.0, 100.0, 2000.0);
    clamps_[12]->m_dSpannposition = 5.0;  // outside its limits, but not handled
    CClampPositionConfigDialog dialog(&clamps_, nullptr);
    dialog.OnInitDialog();
    for (int i = 0; i < 12; ++i)
        dialog.SetPosition(i, 700.0);
    EXPECT_TRUE(dialog.OnOK());
    // Index 11 is the last one written, index 12 the first one left alone.
    EXPECT_EQ(clamps_[11]->m_dSpannposition, 700.0);
    EXPECT_EQ(clamps_[12]->m_dSpannposition, 5.0);
}

}  // namespace

namespace {

// The dialog's window: typed positions go through the field validation and the
// clamps' limits before OK writes them.
TEST_F(ClampPositionConfigDialogTest, WindowTakesTypedPositionsAfterTheirChecks)
{
    // The fixture starts no Qt application, so a test that opens the window has to do it first.
    krv::ui::test::App();
    AddClamp(500.0, 100.0, 2000.0);
    AddClamp(700.0, 100.0, 2000.0);
    CClampPositionConfigDialog dialog(&clamps_, nullptr);
    std::vector<std::string> steps;
    std::vector<std::string> shown;
    // Answers boxes in code, since a real one would wait for a user in the middle of the timer's
    // steps.
    krv::ui::SetMessageAnswerer([&](const std::string& text, unsigned) {
        shown.push_back(text);
        return krv::ui::kIdOk;
    });
    QTimer::singleShot(0, [&] {
        // DoModal creates the window, so it is looked up as the active modal widget once the event
        // loop runs.
        auto* window = dynamic_cast<krv::ui::CKrvDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT returns from this lambda only, not from the test.
        ASSERT_NE(window, nullptr);
        // Whatever happens below, the window closes so that DoModal returns.
        struct Closer {
            krv::ui::CKrvDialog* w;
            ~Closer()
            {
                if (w->isVisible())
                    w->EndDialog(krv::ui::kIdCancel);
            }
        } closer{window};
        auto* field = window->ControlAs<QLineEdit>(CClampPositionConfigDialog::kPositionFieldIds[0]);
        auto* label = window->ControlAs<QLabel>(CClampPositionConfigDialog::kRangeLabelIds[0]);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(label, nullptr);
        steps.push_back(field->text().toStdString());
        steps.push_back(label->text().toStdString());
        field->setText(QStringLiteral("20000"));  // outside the field's range: stays open
        window->OnOK();
        steps.push_back(window->isVisible() ? "open" : "closed");
        // 50 passes the field validation but is below the clamp's minimum of 100. That message
        // goes to the host window, which is why the answerer sees just one text in the end.
        field->setText(QStringLiteral("50"));  // outside the clamp's limits: stays open
        window->OnOK();
        steps.push_back(window->isVisible() ? "open" : "closed");
        // Within both ranges, so this OK closes the window. Closer then finds it invisible and
        // leaves the result kIdOk as it is.
        field->setText(QStringLiteral("1999.5"));
        window->OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), krv::ui::kIdOk);
    // The answerer refers to a local vector, so it must be removed before the test returns.
    krv::ui::SetMessageAnswerer({});
    EXPECT_EQ(shown.size(), 1u);  // the field validation's message
    // Stops here if the lambda returned early, because the lines below index all four entries.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0], "500");
    EXPECT_EQ(steps[1], "( Range     100.00 -    2000.00 )");
    EXPECT_EQ(steps[2], "open");
    EXPECT_EQ(steps[3], "open");
    EXPECT_EQ(clamps_[0]->m_dSpannposition, 1999.5);
    EXPECT_EQ(clamps_[1]->m_dSpannposition, 700.0);
}

}  // namespace

namespace {

// A click on OK with a position outside its clamp's range says so once,
// without a prefix, and the dialog stays open; a click with a good value closes it.
TEST_F(ClampPositionConfigDialogTest, OneClickOnOkWithABadValueGivesOneBox)
{
    krv::ui::test::App();
    // 50 is tried on the first clamp, below its 100 to 700, and 2500 on the second, above its 800
    // to 2000, so each limit is broken once.
    for (const double bad : {50.0, 2500.0}) {
        SCOPED_TRACE(bad);
        // List and recorded messages belong to the fixture and outlive an iteration; without
        // clearing both, the second round would count the first one's clamps and boxes.
        clamps_.DeleteAll();
        AddClamp(400.0, 100.0, 700.0);
        AddClamp(1000.0, 800.0, 2000.0);
        window_.Clear();
        CClampPositionConfigDialog dialog(&clamps_, nullptr);
        std::size_t boxes = 0;
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            auto* window = dynamic_cast<krv::ui::CKrvDialog*>(QApplication::activeModalWidget());
            if (window == nullptr)
                return;
            // The controls carry their numeric id as object name, so they can be found by that
            // number as text.
            auto* field = window->findChild<QLineEdit*>(
                QString::number(CClampPositionConfigDialog::kPositionFieldIds[bad < 100.0 ? 0 : 1]));
            auto* ok = window->findChild<QPushButton*>(QString::number(krv::ui::kIdOk));
            if (field == nullptr || ok == nullptr) {
                window->EndDialog(krv::ui::kIdCancel);
                return;
            }
            field->setText(QString::number(bad));
            // Clicking the button runs the whole path from its signal, so a box raised twice on
            // the way would show in the count.
            ok->click();
            boxes = window_.CountOf(krv::WM_USER + 38);
            // Has to be read before EndDialog, which closes the window in either case.
            stayedOpen = window->isVisible();
            window->EndDialog(krv::ui::kIdCancel);
        });
        dialog.DoModal();
        EXPECT_EQ(boxes, 1u);
        EXPECT_TRUE(stayedOpen);
        const auto messages = window_.Messages();
        ASSERT_FALSE(messages.empty());
        // rfind with position 0 can match only at the very start, so a result of 0 means the text
        // begins with "Clamp ".
        EXPECT_EQ(messages.front().Text().rfind("Clamp ", 0), 0u) << messages.front().Text();
    }
}

// Gives the screenshot its own suite name while keeping the manager and string table of the
// fixture.
class ScreenshotClampPositions : public ClampPositionConfigDialogTest {};

TEST_F(ScreenshotClampPositions, DialogOverFourClamps)
{
    krv::ui::test::App();
    for (int i = 0; i < 4; ++i)
        AddClamp(400.0 + 600.0 * i, 100.0 + 600.0 * i, 700.0 + 600.0 * i);
    CClampPositionConfigDialog dialog(&clamps_, nullptr);
    QImage image;
    QTimer::singleShot(0, [&] {
        auto* window = dynamic_cast<krv::ui::CKrvDialog*>(QApplication::activeModalWidget());
        if (window == nullptr)
            return;
        // Grabbed while the window is still open; if no window was found, the image stays null and
        // the assertion below fails.
        image = window->grab().toImage();
        window->EndDialog(krv::ui::kIdCancel);
    });
    dialog.DoModal();
    ASSERT_FALSE(image.isNull());
    if (const char* dir = std::getenv("KRV_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/clamp-positions.png");
    EXPECT_EQ(clamps_[0]->m_dSpannposition, 400.0);  // Cancel writes nothing
}

}  // namespace
