/*
 * Builds clamping places with the helpers of AllocationFixture and checks what
 * CAufspannplatzDialog makes of them: texts, fit check, button geometry and the pixels of its
 * picture. Part data and profiles have to be filled in before OnInitDialog, because the tests read
 * the controls and the picture straight after it. Tests that need the running window queue a zero
 * timer and then call DoModal, which blocks until the timer's code ends the dialog. The picture
 * tests sample single pixels, so they depend on the bar widths and margins of the drawing.
 */
#include "ui/AufspannplatzDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/DxfDaten.h"
#include "platform/Text.h"

#include "ui/UiMessages.h"
#include "ui/tests/AllocationFixture.h"
#include "ui/tests/QtTestApp.h"

namespace {

using krv::ui::test::AllocationFixture;

class AufspannplatzDialogTest : public AllocationFixture {
protected:
    // Qt needs its application object before the first widget is constructed, so it is requested
    // here, ahead of the test bodies that create dialogs.
    void SetUp() override
    {
        AllocationFixture::SetUp();
        krv::ui::test::App();
    }
};

TEST_F(AufspannplatzDialogTest, ShowsTheHeaderValuesInTheirFormats)
{
    // This place only moves the tested one to the second position, which is why kIdPlace is
    // expected to show 2.
    AddPlace(false);
    CMagazinplatz& place = AddPlace(true, 1);
    CBgKopfdaten& head = Bg(place).GetKopfdaten();
    // The profile type is split at the dot: 1234 goes to the profile number field and 10 to the
    // fix position field.
    head.m_strProfiltyp = "1234.10";
    head.m_strAuftragsnummer = "A-17";
    head.m_strPositionsnummer = "3";
    // 2450.25 has an exact binary value, so rounding it to one decimal is a true tie; the expected
    // text 2450.2 pins which way it goes.
    head.m_strProfillaenge = "2450.25";
    CAufspannplatzDialog dialog(nullptr, place, false);
    ASSERT_TRUE(dialog.OnInitDialog());
    // The blanks count: texts are compared exactly, including the padding that right-aligns the
    // profile number and the length.
    const std::pair<int, const char*> expected[] = {{CAufspannplatzDialog::kIdBgName, " BG000001.01 "},
                                                    {CAufspannplatzDialog::kIdOrder, " A-17 "},
                                                    {CAufspannplatzDialog::kIdPosition, " 3 "},
                                                    {CAufspannplatzDialog::kIdProfileNr, "   1234 "},
                                                    {CAufspannplatzDialog::kIdFixPosition, " 10 "},
                                                    {CAufspannplatzDialog::kIdLength, "  2450.2 "},
                                                    {CAufspannplatzDialog::kIdTarget, " 002 "},
                                                    {CAufspannplatzDialog::kIdActual, " 001 "},
                                                    {CAufspannplatzDialog::kIdCutStart, " || "},
                                                    {CAufspannplatzDialog::kIdCutEnd, " || "},
                                                    {CAufspannplatzDialog::kIdInfo, " info "},
                                                    {CAufspannplatzDialog::kIdPlace, " 2 "},
                                                    {CAufspannplatzDialog::kIdSpare, ""}};
    for (const auto& [id, text] : expected)
        EXPECT_EQ(dialog.Text(id), text) << id;
    // The dialog is never shown here, so isVisible would be false for each control. isVisibleTo
    // asks whether the button would appear together with the dialog; it depends on the
    // constructor's last argument, which is true in the check list test.
    EXPECT_FALSE(dialog.Control(CAufspannplatzDialog::kIdTake)->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.CheckLines().empty());  // the part fits the places
}

TEST_F(AufspannplatzDialogTest, CutSymbolsPairFirstWithThirdAndShortCodesShowBlanks)
{
    struct Case {
        const char* cut;
        const char* start;
        const char* end;
    };
    const Case cases[] = {{"/|\\|", " /\\ ", " || "}, {"/|\\", "    ", "    "}, {"", "    ", "    "}};
    for (const Case& c : cases) {
        // Places pile up over the iterations, so the expected number is computed from GetPlaceNr,
        // which counts from zero, instead of being fixed.
        CMagazinplatz& place = AddPlace(true, 1, "BG1", c.cut);
        CAufspannplatzDialog dialog(nullptr, place, false);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.Text(CAufspannplatzDialog::kIdCutStart), c.start) << c.cut;
        EXPECT_EQ(dialog.Text(CAufspannplatzDialog::kIdCutEnd), c.end) << c.cut;
        EXPECT_EQ(dialog.Text(CAufspannplatzDialog::kIdPlace), krv::Format(" %d ", place.GetPlaceNr() + 1));
    }
}

TEST_F(AufspannplatzDialogTest, PictureFitsAboveTheHigherButtonKeepingItsRatio)
{
    struct Case {
        QRect picture, ok, cancel, expected;
    };
    const QSize client(200, 300);
    // The button with the larger y sets the limit. With OK at 280 the picture must end at 270, so
    // starting from y 10 it gets 260 high and 260 * 2 / 3 = 173 wide, fraction dropped. The last
    // picture ends at 210, above the limit of 240, and keeps its size.
    const Case cases[] = {
        // Overlapping OK and Cancel at the same height: 10 above OK, ratio 2:3.
        {{100, 10, 200, 300}, {100, 250, 80, 28}, {200, 250, 80, 28}, {100, 10, 153, 230}},
        // The lower button is the reference: OK below Cancel, then Cancel below OK.
        {{100, 10, 200, 300}, {100, 280, 80, 28}, {200, 250, 80, 28}, {100, 10, 173, 260}},
        {{100, 10, 200, 300}, {100, 250, 80, 28}, {200, 280, 80, 28}, {100, 10, 173, 260}},
        // Above both buttons: unchanged.
        {{100, 10, 200, 200}, {100, 250, 80, 28}, {200, 250, 80, 28}, {100, 10, 200, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAufspannplatzDialog::FitPictureAboveButtons(c.picture, c.ok, c.cancel, client), c.expected);
}

TEST_F(AufspannplatzDialogTest, CheckListNamesAPartThatDoesNotFitTheFirstPlace)
{
    AddPlace(false);
    // Only the second of the three places gets the tight limit, while the part is on the third.
    // The check therefore has to look at places other than the part's own.
    CMagazinplatz& checked = AddPlace(false);
    checked.m_dYMax = 40.0;  // the profile reaches Y 50
    CMagazinplatz& place = AddPlace(true, 1);
    CAufspannplatzDialog dialog(nullptr, place, true);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.CheckLines(), (std::vector<std::string>{"The part does not fit", "Check the part"}));
    EXPECT_TRUE(dialog.Control(CAufspannplatzDialog::kIdTake)->isVisibleTo(&dialog));
}

TEST_F(AufspannplatzDialogTest, TakeButtonEndsWithOkAndMarksTheDialog)
{
    CMagazinplatz& place = AddPlace(true, 1);
    CAufspannplatzDialog dialog(nullptr, place, true);
    // The click is queued first because DoModal does not return until the dialog ends; the timer
    // fires once the modal event loop runs.
    QTimer::singleShot(0, [&] {
        if (auto* b = dialog.ControlAs<QAbstractButton>(CAufspannplatzDialog::kIdTake))
            b->click();
    });
    EXPECT_EQ(dialog.DoModal(), krv::ui::kIdOk);
    EXPECT_TRUE(dialog.m_bTaken);
}

// The picture's pixel at a point, as an RGB triple.
QRgb Pixel(const QImage& image, int x, int y)
{
    // QRgb carries alpha in its top byte, so opaque black reads as 0xFF000000. Masking it off lets
    // the result be compared with plain values such as 0x000000.
    return image.pixel(x, y) & 0xFFFFFFu;
}

TEST_F(AufspannplatzDialogTest, ContactEdgesFollowTheSideOfThePlace)
{
    const QRgb black = 0x000000, white = 0xFFFFFF, yellow = 0xFFFF00;
    struct Case {
        int side;
        bool fixedStop;
        QRgb leftEdge, middle, bottomLeft, bottomRight, background;
    };
    // Side 1 has bars on the left and at the bottom, side 4 in the middle and at the bottom. A
    // fixed stop turns the background yellow, and the middle sample with it, since side 1 has no
    // bar there.
    const Case cases[] = {
        {1, false, black, white, black, black, white},
        {1, true, black, yellow, black, black, yellow},
        {4, false, white, black, black, black, white},
        {2, false, white, white, white, white, white},  // no side: no bars
    };
    for (const Case& c : cases) {
        CMagazinplatz& place = AddPlace(true, c.side);
        Bg(place).GetKopfdaten().m_nFestanschlag = c.fixedStop ? 1 : 0;
        CAufspannplatzDialog dialog(nullptr, place, false);
        ASSERT_TRUE(dialog.OnInitDialog());
        const QImage picture = dialog.Picture();
        ASSERT_FALSE(picture.isNull());
        const int w = picture.width(), h = picture.height();
        EXPECT_EQ(Pixel(picture, 5, h / 3), c.leftEdge) << c.side;
        // The point lies inside the 8 pixel middle bar: at a width of 204 the bar starts at 98 and
        // the sample is taken at 104.
        EXPECT_EQ(Pixel(picture, (w - 4) / 2 + 4, h / 3), c.middle) << c.side;
        EXPECT_EQ(Pixel(picture, 12, h - 5), c.bottomLeft) << c.side;
        EXPECT_EQ(Pixel(picture, w - 10, h - 5), c.bottomRight) << c.side;
        // Right of the middle bar and well above the bottom one, so no bar of any side covers this
        // point.
        EXPECT_EQ(Pixel(picture, w * 3 / 4, h / 4), c.background) << c.side;
    }
}

// Gives the part a cross-section drawing: an outer rectangle and a chamber.
void SetDrawing(CBgDaten& bg)
{
    // Writes one DXF LINE as pairs of group code and value: 0 the entity type, 8 the layer, 10 and
    // 20 the start point, 11 and 21 the end point.
    auto line = [](double x1, double y1, double x2, double y2) {
        return krv::Format("0\nLINE\n8\nPROFIL\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n", x1, y1, x2, y2);
    };
    // The outline is 80 by 50. The chamber spans only x 5 to 30, so the drawing is lopsided and a
    // mirrored picture can be told from a plain one.
    std::string e = line(0, 0, 80, 0) + line(80, 0, 80, 50) + line(80, 50, 0, 50) + line(0, 50, 0, 0);
    e += line(5, 5, 30, 5) + line(30, 5, 30, 45) + line(30, 45, 5, 45) + line(5, 45, 5, 5);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "krv-clamping-place.dxf";
    {
        // The inner block closes the stream, which flushes the text to disk before DxfDateiLesen
        // opens the file.
        std::ofstream out(file, std::ios::binary);
        out << "0\nSECTION\n2\nENTITIES\n" << e << "0\nENDSEC\n0\nEOF\n";
    }
    bg.m_ProfilDxf.Loeschen();
    // ASSERT macros leave the current function with a plain return, so this helper has to return
    // void.
    ASSERT_EQ(bg.m_ProfilDxf.DxfDateiLesen(file.string()), kDxfGelesen);
    ASSERT_TRUE(bg.m_ProfilDxf.HatElemente());
    std::filesystem::remove(file);
}

// Columns of the picture that hold black pixels above the bottom bar.
std::vector<int> DarkColumns(const QImage& image)
{
    // Columns are visited from left to right, so front() is the leftmost dark column and back()
    // the rightmost.
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height() - 12; ++y)
            if ((image.pixel(x, y) & 0xFFFFFFu) == 0) {
                columns.push_back(x);
                // One black pixel is enough; leaving the inner loop keeps each column in the list
                // once.
                break;
            }
    return columns;
}

TEST_F(AufspannplatzDialogTest, DoublePlaceDrawsTheSecondProfileMirroredInTheLeftHalf)
{
    CMagazinplatz& place = AddPlace(true, 3);
    CBgDaten& bg = Bg(place);
    SetDrawing(bg);
    CProfilDaten first, second;
    first.m_strName = "301080.00";
    second.m_strName = "301080.01";
    // A shift other than zero makes it visible if the dialog changes the part's own profile while
    // preparing the mirrored one.
    second.m_Zeichenwerte.m_dVerschiebungY = 12.0;
    bg.m_Profil.SetProfil(&first);
    bg.m_Profil2.SetProfil(&second);
    CAufspannplatzDialog dialog(nullptr, place, false);
    ASSERT_TRUE(dialog.OnInitDialog());
    // Neither profile has this name: the second one's fix position 01 is replaced by 08, that of
    // its mirrored counterpart.
    EXPECT_EQ(dialog.Text(CAufspannplatzDialog::kIdProfileName), "301080.08");
    // The part's own second profile keeps its name and shift.
    EXPECT_EQ(bg.GetProfilDaten2()->m_strName, "301080.01");
    EXPECT_EQ(bg.GetProfilDaten2()->m_Zeichenwerte.m_dVerschiebungY, 12.0);
    const QImage picture = dialog.Picture();
    if (const char* dir = std::getenv("KRV_SCREENSHOT_DIR"))
        picture.save(QString::fromUtf8(dir) + "/clamping-place-double.png");
    // Start of the middle bar: 2 pixels of margin on each side and 8 for the bar itself. A width
    // of 204 gives 2 + 192 / 2 = 98.
    const int middle = 2 + (picture.width() - 4 - 8) / 2;
    const std::vector<int> dark = DarkColumns(picture);
    ASSERT_FALSE(dark.empty());
    EXPECT_LT(dark.front(), middle - 5);  // the drawing lies left of the middle bar
    EXPECT_GE(dark.back(), middle);       // the bar itself
    // Nothing dark may lie beyond the bar, so the right half has to stay empty.
    EXPECT_LE(dark.back(), middle + 8);
    // Mirrored: the chamber, in the left part of the drawing, shows on the right.
    const int y = picture.height() / 8;
    int chamberEdge = -1;
    // Starts 3 pixels inside the outer outline and stops 3 before the bar, so the first black
    // pixel found belongs to the chamber. Mirrored, the chamber spans x 50 to 75 of 80 and its
    // first edge lies past the half; unmirrored it would be met at 5.
    for (int x = dark.front() + 3; x < middle - 3 && chamberEdge < 0; ++x)
        if ((picture.pixel(x, y) & 0xFFFFFFu) == 0)
            chamberEdge = x;
    ASSERT_GE(chamberEdge, 0);
    EXPECT_GT(chamberEdge, (dark.front() + middle) / 2);
}

TEST_F(AufspannplatzDialogTest, DoublePlaceWithoutMirroredSecondProfileOpensEmpty)
{
    struct Case {
        const char* what;
        const char* secondName;  // null: no second profile
    };
    // A usable second profile needs a fix position after the dot, and one that has a mirrored
    // counterpart, as 01 has in the test above.
    const Case cases[] = {
        {"no second profile", nullptr}, {"no fix position", "301080"}, {"no mirrored counterpart", "301080.04"}};
    for (const Case& c : cases) {
        AddPlace(false);
        CMagazinplatz& checked = AddPlace(false);
        checked.m_dYMax = 1.0;  // would fail the fit check
        CMagazinplatz& place = AddPlace(true, 3);
        CBgDaten& bg = Bg(place);
        SetDrawing(bg);
        CProfilDaten second;
        if (c.secondName != nullptr) {
            second.m_strName = c.secondName;
            bg.m_Profil2.SetProfil(&second);
        }
        CAufspannplatzDialog dialog(nullptr, place, false);
        EXPECT_FALSE(dialog.OnInitDialog()) << c.what;
        EXPECT_EQ(dialog.Text(CAufspannplatzDialog::kIdBgName), "") << c.what;
        // The limit of 1.0 would produce lines if the check ran, so an empty list shows that
        // initialisation stopped before it.
        EXPECT_TRUE(dialog.CheckLines().empty()) << c.what;
        // Empties the machine so that the next case starts without the places of this one.
        machine_.m_Magazinplaetze.RemoveAt(0, machine_.m_Magazinplaetze.GetSize());
    }
}

// TEST_F takes the suite name from the class, so the empty subclass lets the screenshot be
// filtered separately with the same set-up.
class ScreenshotClampingPlace : public AufspannplatzDialogTest {};

TEST_F(ScreenshotClampingPlace, DialogOfAPartOnAPlace)
{
    AddPlace(false);
    CMagazinplatz& place = AddPlace(true, 1);
    Bg(place).GetKopfdaten().m_strProfiltyp = "301080.00";
    Bg(place).GetKopfdaten().m_strAuftragsnummer = "Beispielauftrag";
    SetDrawing(Bg(place));
    CProfilDaten profile;
    profile.m_strName = "301080.00";
    Bg(place).m_Profil.SetProfil(&profile);
    CAufspannplatzDialog dialog(nullptr, place, false);
    QImage image;
    QTimer::singleShot(0, [&] {
        // The picture has to be taken while the dialog is open, hence before EndDialog and inside
        // the timer.
        image = dialog.grab().toImage();
        dialog.EndDialog(krv::ui::kIdCancel);
    });
    dialog.DoModal();
    ASSERT_FALSE(image.isNull());
    // The file is written only if the variable is set; the test's result does not depend on it.
    if (const char* dir = std::getenv("KRV_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/clamping-place.png");
}

}  // namespace
