// The profile comparison dialog on the example installation's profiles: the
// rows it shows and marks, the file rows, single-profile mode, the end codes,
// and that comparing never touches a profile file.

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Text.h"
#include "ui/ProfilVergleichDlg.h"
#include "ui/tests/ToolDialogFixture.h"

namespace {

using namespace krv::ui;
using namespace krv::ui::test;

const fs::path kProfiles = fs::path(KRV_SOURCE_DIR) / "examples" / "krv" / "Profiles";

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A cross-section drawing: an outer rectangle and one chamber.
std::string ProfileDxf(double w, double h)
{
    // One DXF LINE entity as pairs of group code and value: 8 is the layer, 10 and 20 the start
    // point, 11 and 21 the end point.
    auto line = [](double x1, double y1, double x2, double y2) {
        return krv::Format("0\nLINE\n8\nPROFIL\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n", x1, y1, x2, y2);
    };
    std::string e = line(0, 0, w, 0) + line(w, 0, w, h) + line(w, h, 0, h) + line(0, h, 0, 0);
    // The chamber keeps 5 units from the left, lower and upper edges and ends at half the width.
    // For 78 x 77 it spans x 5 to 39 and y 5 to 72, so both w and h must be above 10.
    e += line(5, 5, w / 2, 5) + line(w / 2, 5, w / 2, h - 5) + line(w / 2, h - 5, 5, h - 5) + line(5, h - 5, 5, 5);
    return "0\nSECTION\n2\nENTITIES\n" + e + "0\nENDSEC\n0\nEOF\n";
}

// Helpers for the tests below, which follow one order: set the records, headings and file paths,
// call Show, then read the rows. Files written by a test go under root, apart from the example
// profiles.
class ProfilVergleich : public ToolDialogTest {
protected:
    // EXPECT is used because the ASSERT macros need a function returning void. A failed load is
    // therefore reported, but the test goes on with whatever record p holds.
    static CProfileDataYrk Example(const char* name)
    {
        CProfileDataYrk p;
        EXPECT_TRUE(p.LeseDatei((kProfiles / name).string()).ok()) << name;
        return p;
    }
    // The label ids of the rows, by the host's texts.
    std::vector<std::string> Labels(const CProfilVergleichDlg& dlg)
    {
        std::vector<std::string> out;
        for (int r = 0; r < dlg.RowCount(); ++r)
            out.push_back(dlg.RowText(r, 0));
        return out;
    }
    // Finds a row by its label text and returns the first match, as contour rows share one label.
    // -1 means the row is not shown, which several tests expect.
    int FindRow(const CProfilVergleichDlg& dlg, unsigned id)
    {
        for (int r = 0; r < dlg.RowCount(); ++r)
            if (dlg.RowText(r, 0) == Text(id))
                return r;
        return -1;
    }
    // show() does not block as DoModal would. Processing the events lets the pending work of
    // showing finish before a test reads rows or visibility.
    void Show(CProfilVergleichDlg& dlg)
    {
        dlg.show();
        QApplication::processEvents();
    }
    // The temporary stream closes at the end of its statement, so the bytes are on disk before the
    // path is returned. Binary mode keeps the size exact, which the size rows depend on.
    fs::path WriteFile(const char* name, const std::string& bytes)
    {
        const fs::path p = root / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

TEST_F(ProfilVergleich, IdenticalRecordsShowOnlyTheForcedRowsUnmarked)
{
    const CProfileDataYrk p = Example("201078.00");
    CProfilVergleichDlg_Yrk dlg;
    dlg.SetProfile1(p);
    dlg.SetProfile2(p);
    Show(dlg);
    // These five rows appear even though nothing differs, and in this order. The checks below on
    // rows 0 and 2 rely on it.
    EXPECT_EQ(Labels(dlg), (std::vector<std::string>{Text(33266), Text(34045), Text(34069), Text(34400), Text(34721)}));
    for (int r = 0; r < dlg.RowCount(); ++r)
        EXPECT_EQ(dlg.RowData(r), 0) << r;
    EXPECT_EQ(dlg.RowText(0, 1), "201078.00");
    // \xB0 is the degree sign as a single byte, so row texts are compared in the host's 8-bit
    // encoding and not as UTF-8.
    EXPECT_EQ(dlg.RowText(2, 1), "0\xB0");
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Profil : 201078.00");

    // The base dialog compares its one record with itself: the same rows.
    CProfilVergleichDlg base;
    base.m_Profile = p;
    Show(base);
    EXPECT_EQ(Labels(base), Labels(dlg));
}

TEST_F(ProfilVergleich, DifferingRowsAreAddedAndMarked)
{
    const CProfileDataYrk a = Example("201078.00");
    // One change to the second record, the label id of the row it must bring up, and the expected
    // texts of both columns.
    struct Case {
        const char* what;
        std::function<void(CProfileDataYrk&)> change;
        unsigned row;
        std::string first, second;
    };
    // Mirroring shows as a slash before the angle, so a mirrored 90 degrees reads "/90\xB0". A
    // main position of -1 is shown as text 34402 instead of a number, and the series row appends
    // each side's info text.
    const std::vector<Case> cases = {
        {"profile type", [](CProfileDataYrk& b) { b.m_Common.Description = "Blendrahmen"; }, 33264,
         a.m_Common.Description, "Blendrahmen"},
        {"mirrored orientation",
         [](CProfileDataYrk& b) {
             b.m_Common.DxfMirror = true;
             b.m_Common.DxfRotation = 90;
         },
         34069, "0\xB0", "/90\xB0"},
        {"no main fix position", [](CProfileDataYrk& b) { b.m_nHauptlage = -1; }, 34400, "00", Text(34402)},
        {"series", [](CProfileDataYrk& b) { b.m_Common.Series = 7; }, 34039,
         krv::Format("%d : info A", a.m_Common.Series), "7 : info B"},
        // A list that differs says so in both columns.
        {"envelope", [](CProfileDataYrk& b) { b.GetHuellPolygon().ElementAt(0).y += 1.0; }, 34393, Text(34398),
         Text(34398)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a fresh copy keeps the changes of earlier cases out, so the one change in
        // this case is the only difference.
        CProfileDataYrk b = a;
        c.change(b);
        CProfilVergleichDlg_Yrk dlg;
        dlg.SetProfile1(a);
        dlg.SetProfile2(b);
        dlg.m_strInfo1 = "info A";
        dlg.m_strInfo2 = "info B";
        Show(dlg);
        const int r = FindRow(dlg, c.row);
        // ASSERT ends the test here, since -1 must not be used as a row index below.
        ASSERT_GE(r, 0);
        EXPECT_EQ(dlg.RowText(r, 1), c.first);
        EXPECT_EQ(dlg.RowText(r, 2), c.second);
        // Row data 1 marks a differing row, 0 an equal one.
        EXPECT_EQ(dlg.RowData(r), 1);
    }
}

TEST_F(ProfilVergleich, ContourRowsOnlyForThePairsThatExist)
{
    CProfileDataYrk a = Example("201078.00");
    CProfileDataYrk b = Example("301080.00");
    int na = 0, nb = 0;
    // GetNextContourPolygon takes no position, so the record itself keeps the place of the walk.
    // That is why a and b are not const, and why two walks over one record would disturb each
    // other.
    for (auto* k = a.GetFirstContourPolygon(); k != nullptr; k = a.GetNextContourPolygon())
        ++na;
    for (auto* k = b.GetFirstContourPolygon(); k != nullptr; k = b.GetNextContourPolygon())
        ++nb;
    // The counts must differ for the row check to mean something: with na above nb, the extra
    // contours of a have no partner and must get no row.
    ASSERT_GT(na, nb);
    CProfilVergleichDlg_Yrk dlg;
    dlg.SetProfile1(a);
    dlg.SetProfile2(b);
    Show(dlg);
    int rows = 0;
    for (int r = 0; r < dlg.RowCount(); ++r)
        if (dlg.RowText(r, 0) == Text(34395)) {
            ++rows;
            // Pairs of different profiles differ: both columns say so.
            EXPECT_EQ(dlg.RowText(r, 1), Text(34398));
            EXPECT_EQ(dlg.RowText(r, 2), Text(34398));
            EXPECT_EQ(dlg.RowData(r), 1);
        }
    EXPECT_EQ(rows, nb);

    // The base dialog walks its one record for both columns: every contour
    // is paired with itself, none is skipped.
    CProfilVergleichDlg base;
    base.m_Profile = a;
    Show(base);
    // setChecked changes the box without sending a clicked signal, so the dialog's handler is
    // called by hand in the next line.
    base.ControlAs<QCheckBox>(CProfilVergleichDlg::kIdShowAll)->setChecked(true);
    base.NotifyClicked(CProfilVergleichDlg::kIdShowAll);
    rows = 0;
    for (int r = 0; r < base.RowCount(); ++r)
        if (base.RowText(r, 0) == Text(34395)) {
            ++rows;
            // An equal list shows text 34396 in both columns, where a differing one shows 34398.
            EXPECT_EQ(base.RowText(r, 1), Text(34396));
            EXPECT_EQ(base.RowText(r, 2), Text(34396));
            EXPECT_EQ(base.RowData(r), 0);
        }
    EXPECT_EQ(rows, na);
}

TEST_F(ProfilVergleich, FileValues)
{
    const fs::path empty = WriteFile("empty.dxf", "");
    const fs::path kb = WriteFile("kb.dxf", std::string(1024, 'x'));
    const fs::path ro = WriteFile("ro.dxf", "x");
    fs::permissions(ro, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // The sizes fit whole kilobytes plus one: 0 / 1024 + 1 gives 1 and 1024 / 1024 + 1 gives 2. A
    // missing file counts as size 0 and also shows "1 KB".
    EXPECT_EQ(ProfilDateiGroesse(ProfilDateiStatusLesen(empty)), "1 KB");
    EXPECT_EQ(ProfilDateiGroesse(ProfilDateiStatusLesen(kb)), "2 KB");
    // The attributes have seven fixed places, with a dash for each one not set. R is the second, D
    // the sixth and A the seventh; files carry A, the folder does not.
    EXPECT_EQ(ProfilDateiAttribute(ProfilDateiStatusLesen(ro)), "- R - - - - A");
    EXPECT_EQ(ProfilDateiAttribute(ProfilDateiStatusLesen(kb)), "- - - - - - A");
    EXPECT_EQ(ProfilDateiAttribute(ProfilDateiStatusLesen(root)), "- - - - - D -");

    const ProfilDateiStatus missing = ProfilDateiStatusLesen(root / "missing.dxf");
    EXPECT_EQ(ProfilDateiDatum(missing), "00.00.00  00:00");
    EXPECT_EQ(ProfilDateiGroesse(missing), "1 KB");
    EXPECT_EQ(ProfilDateiAttribute(missing), "- - - - - - -");

    // std::tm counts months from 0 and years from 1900, so month 2 is March and 2026 is stored as
    // 126. Each part is printed with two digits. No file stands behind this status, so gelesen is
    // set by hand.
    std::tm t{};
    t.tm_mday = 4;
    t.tm_mon = 2;
    t.tm_year = 2026 - 1900;
    t.tm_hour = 9;
    t.tm_min = 7;
    ProfilDateiStatus s;
    s.gelesen = true;
    s.geaendert = t;
    EXPECT_EQ(ProfilDateiDatum(s), "04.03.26  09:07");
    fs::permissions(ro, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ProfilVergleich, FileRowsAndShowAll)
{
    const CProfileDataYrk p = Example("201078.00");
    const fs::path f1 = WriteFile("a.dxf", ProfileDxf(78, 77));
    // The added line ends leave the drawing the same but make the file 2048 bytes longer, which
    // moves the size row by 2 KB.
    const fs::path f2 = WriteFile("b.dxf", ProfileDxf(78, 77) + std::string(2048, '\n'));
    CProfilVergleichDlg_Yrk dlg;
    dlg.SetProfile1(p);
    dlg.SetProfile2(p);
    dlg.m_strDxfFile1 = f1.string();
    dlg.m_strDxfFile2 = f2.string();
    Show(dlg);
    // Only the size differs; the heading row shows only with all rows.
    EXPECT_GE(FindRow(dlg, 33290), 0);
    EXPECT_EQ(dlg.RowData(FindRow(dlg, 33290)), 1);
    EXPECT_LT(FindRow(dlg, 34401), 0);

    auto* showAll = dlg.ControlAs<QCheckBox>(CProfilVergleichDlg::kIdShowAll);
    // Unlike setChecked, click() toggles the box and also sends clicked, so the dialog refills its
    // rows without further help.
    showAll->click();
    EXPECT_EQ(dlg.m_bShowAll, 1);
    const std::vector<std::string> all = Labels(dlg);
    EXPECT_EQ(all.front(), Text(33266));
    // Row 33264 is hidden while the records agree. Its place at index 2 shows that a refill puts
    // it among the forced rows instead of appending it.
    EXPECT_EQ(all.at(2), Text(33264)) << "rows keep their order after a refill";
    EXPECT_GE(FindRow(dlg, 34401), 0);
    EXPECT_GE(FindRow(dlg, 34051), 0) << "this machine's rows follow the base rows";
    EXPECT_EQ(dlg.RowData(FindRow(dlg, 33264)), 0);

    showAll->click();
    EXPECT_LT(FindRow(dlg, 34401), 0);
    EXPECT_LT(FindRow(dlg, 33264), 0);
}

TEST_F(ProfilVergleich, SingleProfileModeHidesTheSecondProfile)
{
    const CProfileDataYrk p = Example("201078.00");
    CProfilVergleichDlg_Yrk dlg;
    dlg.SetProfile1(p);
    dlg.SetProfile2(p);
    dlg.m_bSingleProfile = true;
    dlg.m_strDxfFile1 = WriteFile("a.dxf", ProfileDxf(78, 77)).string();
    dlg.m_strDxfFile2 = WriteFile("b.dxf", ProfileDxf(60, 77)).string();
    // Passed to printf, %d and %n would ask for arguments that do not exist, and %n would even
    // write through one.
    dlg.m_strTitleFormat = "Compare %s %d%% %n";
    Show(dlg);
    // isVisible is also false while the parent window is hidden, so these checks need Show first.
    // The check on kIdButton3 below proves that the dialog itself is on screen.
    for (int id :
         {CProfilVergleichDlg::kIdButton5, kIdOk, CProfilVergleichDlg::kIdCheck2279,
          CProfilVergleichDlg::kIdButton35170, CProfilVergleichDlg::kIdCaption2, CProfilVergleichDlg::kIdPicture2})
        EXPECT_FALSE(dlg.Control(id)->isVisible()) << id;
    EXPECT_TRUE(dlg.Control(CProfilVergleichDlg::kIdButton3)->isVisible());
    EXPECT_LT(FindRow(dlg, 33290), 0);
    // No heading is set here, so the caption falls back to the profile's name.
    EXPECT_EQ(dlg.ControlAs<QLabel>(CProfilVergleichDlg::kIdCaption1)->text().toStdString(), "201078.00");
    EXPECT_FALSE(dlg.Picture(CProfilVergleichDlg::kIdPicture1).isNull());
    // The host's format is no printf format: only "%s" and "%%" are filled.
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Compare 201078.00 %d% %n");
}

TEST_F(ProfilVergleich, ButtonsEndWithTheirCodesAndNoProfileFileChanges)
{
    const CProfileDataYrk a = Example("201078.00");
    const CProfileDataYrk b = Example("301080.00");
    // Keeps the bytes of each profile file by name for the comparison at the end. A file deleted
    // meanwhile would read as empty and so differ, unless it was empty before.
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(kProfiles))
        before[e.path().filename().string()] = ReadBytes(e.path());
    struct Case {
        int button;
        int code;
    };
    // Button ids and end codes agree except for 35170, which ends with 4.
    for (const Case c : {Case{kIdOk, 1}, Case{kIdCancel, 2}, Case{3, 3}, Case{5, 5}, Case{35170, 4}}) {
        SCOPED_TRACE(c.button);
        CProfilVergleichDlg_Yrk dlg;
        dlg.SetProfile1(a);
        dlg.SetProfile2(b);
        dlg.m_bCheck2279 = 1;
        // DoModal blocks until the dialog ends, so the click has to be registered beforehand. The
        // lambda runs later and takes its own copy of c.
        OnNextModal([c](CKrvDialog& d) {
            d.ControlAs<QCheckBox>(CProfilVergleichDlg::kIdCheck2279)->setChecked(false);
            d.ControlAs<QPushButton>(c.button)->click();
        });
        EXPECT_EQ(dlg.DoModal(), c.code);
        if (c.code == 1) {
            EXPECT_EQ(dlg.m_bCheck2279, 0) << "OK takes the check box over";
        }
    }
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(ReadBytes(kProfiles / name), bytes) << name;
}

TEST_F(ProfilVergleich, RecordsOfAnotherClassAreIgnored)
{
    CProfilDaten other;
    other.m_strName = "fremd.00";
    CProfilVergleichDlg_Yrk dlg;
    dlg.SetProfile1(Example("201078.00"));
    // The call accepts the foreign record but leaves the second profile as it was, so its name
    // still equals that of a newly built record.
    dlg.SetProfile2(other);
    EXPECT_EQ(dlg.GetProfile1().m_strName, "201078.00");
    EXPECT_EQ(dlg.GetProfile2().m_strName, CProfileDataYrk().m_strName);
}

// Adds nothing to the fixture; the separate suite name lets a test filter select or skip the
// screenshots.
class ScreenshotProfilVergleich : public ProfilVergleich {};

TEST_F(ScreenshotProfilVergleich, TwoExampleProfilesSideBySide)
{
    CProfilVergleichDlg_Yrk dlg;
    dlg.SetProfile1(Example("201078.00"));
    dlg.SetProfile2(Example("301080.00"));
    dlg.m_strHeading1 = "201078.00 (file)";
    dlg.m_strHeading2 = "301080.00 (database)";
    dlg.m_strDxfFile1 = WriteFile("201078.dxf", ProfileDxf(78, 77)).string();
    dlg.m_strDxfFile2 = WriteFile("301080.dxf", ProfileDxf(80, 60)).string();
    Show(dlg);

    // Compares red, green and blue without the alpha byte. One exact pixel is enough, while
    // blended edge pixels do not count.
    auto hasColour = [](const QImage& img, QRgb want) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF))
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(dlg.Picture(CProfilVergleichDlg::kIdPicture1), qRgb(0, 0, 0)));
    EXPECT_TRUE(hasColour(dlg.Picture(CProfilVergleichDlg::kIdPicture2), qRgb(255, 0, 0)));
    EXPECT_EQ(dlg.ControlAs<QLabel>(CProfilVergleichDlg::kIdCaption2)->text().toStdString(), "301080.00 (database)");

    const QImage image = dlg.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const char* dirEnv = std::getenv("KRV_SCREENSHOT_DIR");
    const fs::path dir = dirEnv != nullptr ? fs::path(dirEnv) : fs::path(KRV_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    EXPECT_TRUE(image.save(QString::fromStdString((dir / "profile-comparison-dialog.png").string()), "PNG"));
}

}  // namespace
