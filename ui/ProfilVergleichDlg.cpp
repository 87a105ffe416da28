/*
 * Compares two profile records in a three-column list, shows their drawings below it and ends with
 * a code that tells which button was pressed. OnInitDialog builds the list and then the pictures;
 * the row methods turn both sides into text and lead to AddRow, which decides whether a row
 * appears and marks differences. The show-all flag is shared state: switching it empties the list
 * and fills it again. A derived dialog holds a pair of records of its own type and adds further
 * rows after the common ones. The profiles, headings and file names have to be set before the
 * dialog opens.
 */
#include "ui/ProfilVergleichDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "foundation/DxfDaten.h"
#include "foundation/DxfZeichnen.h"
#include "platform/DeviceContext.h"
#include "platform/Text.h"
#include "profiles/ProfilVergleichZeilenYrk.h"
#include "ui/DataExchange.h"
#include "ui/DialogLayout.h"
#include "ui/UiMessages.h"

using namespace krv::ui;

namespace {

// Host texts of the labels and values.
constexpr unsigned kTextName = 33266;
constexpr unsigned kTextLage = 34045;
constexpr unsigned kTextProfiltyp = 33264;
constexpr unsigned kTextDarstellung = 34069;
constexpr unsigned kTextHauptlage = 34400;
constexpr unsigned kTextKeineHauptlage = 34402;
constexpr unsigned kTextInfo = 34039;
constexpr unsigned kTextFallrichtung = 34721;
constexpr unsigned kTextKonturliste = 34393;
constexpr unsigned kTextKontur = 34395;
constexpr unsigned kTextGleich = 34396;
constexpr unsigned kTextVerschieden = 34398;
constexpr unsigned kTextDatei = 34401;
constexpr unsigned kTextDatum = 33291;
constexpr unsigned kTextGroesse = 33290;
constexpr unsigned kTextAttribute = 34403;

constexpr int kPictureWidth = 220;
constexpr int kPictureHeight = 180;
// The item data under this role records whether a row differs, apart from its text and colour;
// RowData reads it back.
constexpr int kRowDataRole = Qt::UserRole;

std::string Darstellung(const CProfilDaten& p)
{
    // A leading slash stands for a mirrored display and \xB0 is the degree sign in code page 1252.
    // A mirrored profile turned by 90 gives "/90" and the sign, an unmirrored one "90" and the
    // sign.
    return krv::Format(p.m_Common.DxfMirror ? "/%d\xB0" : "%d\xB0", p.m_Common.DxfRotation);
}

std::string Hauptlage(const CProfilDaten& p)
{
    // A negative number means that there is no such position and gives the host's text for it;
    // otherwise two digits are shown, so 3 becomes "03".
    return p.m_nHauptlage < 0 ? HostText(kTextKeineHauptlage) : krv::Format("%02d", p.m_nHauptlage);
}

// The contour polygons of a record, walked once (both sides may be the same
// record, whose cursor a pairwise walk would advance twice).
std::vector<const CVektorArray*> Konturen(CProfilDaten& p)
{
    std::vector<const CVektorArray*> out;
    for (CVektorArray* k = p.GetFirstContourPolygon(); k != nullptr; k = p.GetNextContourPolygon())
        out.push_back(k);
    return out;
}

// The title format with the first "%s" replaced by the name and "%%" by "%";
// the host's text is never used as a printf format.
std::string Titel(const std::string& format, const std::string& name)
{
    // The walk covers the format alone, so percent signs inside the name are not interpreted.
    // "100%% %s" with the name "4711.01" gives "100% 4711.01".
    std::string out;
    bool ersetzt = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !ersetzt) {
                out += name;
                ersetzt = true;
                ++i;
                continue;
            }
        }
        // Everything else is copied as it stands, including a second "%s" and a single "%" at the
        // end.
        out += format[i];
    }
    return out;
}

}  // namespace

ProfilDateiStatus ProfilDateiStatusLesen(const std::filesystem::path& datei)
{
    namespace fs = std::filesystem;
    // The flag gelesen is set as the very last step, so a return before that hands back a status
    // that does not count as read.
    ProfilDateiStatus s;
    // The overloads with an error code report a missing or unreadable file through ec instead of
    // throwing, so the dialog can open without it.
    std::error_code ec;
    const fs::file_status st = fs::status(datei, ec);
    if (ec || !fs::exists(st))
        return s;
    const auto zeit = fs::last_write_time(datei, ec);
    if (ec)
        return s;
    // The file clock may count from another starting point than time_t, so the time is converted
    // to the system clock first.
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(zeit));
    // The date is broken down in local time. If that fails, a fresh status is returned, so no
    // half-filled date gets out.
    if (localtime_r(&t, &s.geaendert) == nullptr)
        return ProfilDateiStatus{};
    s.verzeichnis = fs::is_directory(st);
    // The size of a directory is not defined portably, so it is not asked for; a size that cannot
    // be read counts as 0.
    if (!s.verzeichnis) {
        s.groesse = fs::file_size(datei, ec);
        if (ec)
            s.groesse = 0;
    }
    // Read-only means that the owner's write bit is missing, whoever runs the program: mode 0444
    // counts as read-only, 0644 does not.
    s.nurLesen = (st.permissions() & fs::perms::owner_write) == fs::perms::none;
    const std::string name = datei.filename().string();
    // A leading dot marks a hidden file, by the Unix convention.
    s.versteckt = !name.empty() && name[0] == '.';
    s.archiv = fs::is_regular_file(st);
    s.gelesen = true;
    return s;
}

std::string ProfilDateiDatum(const ProfilDateiStatus& s)
{
    // This text is as long as a real date. Two unread files therefore compare as equal, while one
    // read and one unread file give a marked row.
    if (!s.gelesen)
        return "00.00.00  00:00";
    // The month in tm counts from 0 and the year from 1900: tm_mon 4 and tm_year 124 are shown as
    // 05 and 24.
    return krv::Format("%02d.%02d.%02d  %02d:%02d", s.geaendert.tm_mday, s.geaendert.tm_mon + 1,
                       (s.geaendert.tm_year + 1900) % 100, s.geaendert.tm_hour, s.geaendert.tm_min);
}

std::string ProfilDateiGroesse(const ProfilDateiStatus& s)
{
    // The integer division drops the remainder before 1 is added: 3000 bytes give 2 + 1 = 3 KB.
    // Sizes that fall into the same KB give equal texts, so their row is not marked.
    return krv::Format("%d KB", static_cast<int>(s.groesse / 1024 + 1));
}

std::string ProfilDateiAttribute(const ProfilDateiStatus& s)
{
    // Each flag keeps its fixed place, with a dash when it is off, so the texts of two files can
    // be compared letter by letter. A read-only regular file with no other flag set gives "- R - -
    // - - A".
    auto c = [](bool set, char letter) { return set ? letter : '-'; };
    return krv::Format("%c %c %c %c %c %c %c", '-', c(s.nurLesen, 'R'), c(s.versteckt, 'H'), c(s.system, 'S'),
                       c(s.volumen, 'V'), c(s.verzeichnis, 'D'), c(s.archiv, 'A'));
}

CProfilVergleichDlg::CProfilVergleichDlg(QWidget* parent) : CKrvDialog(kTemplateId, parent)
{
    auto* grid = new QGridLayout(this);
    m_listCompare = Bind(kIdList, new QTreeWidget(this));
    m_listCompare->setRootIsDecorated(false);
    m_listCompare->setColumnCount(3);
    m_listCompare->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The width is the sum of the three column widths set in InitCompareList plus 20; change both
    // together.
    m_listCompare->setMinimumSize(135 + 165 + 165 + 20, 260);
    grid->addWidget(m_listCompare, 0, 0, 1, 2);

    grid->addWidget(Bind(kIdCaption1, new QLabel(this)), 1, 0);
    grid->addWidget(Bind(kIdCaption2, new QLabel(this)), 1, 1);
    for (int id : {kIdPicture1, kIdPicture2}) {
        auto* picture = Bind(id, new QLabel(this));
        // DrawProfilePicture takes its drawing surface from the label's size, so the size has to
        // be fixed before a picture is drawn.
        picture->setFixedSize(kPictureWidth, kPictureHeight);
        picture->setFrameShape(QFrame::Box);
        grid->addWidget(picture, 2, id == kIdPicture1 ? 0 : 1);
    }
    grid->addWidget(Bind(kIdShowAll, new QCheckBox(QStringLiteral("Show all"), this)), 3, 0);
    grid->addWidget(Bind(kIdCheck2279, new QCheckBox(QStringLiteral("Apply to all"), this)), 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(this, kIdOk, "OK"));
    buttons->addWidget(AddButton(this, kIdButton3, "Take first"));
    buttons->addWidget(AddButton(this, kIdButton5, "Take second"));
    buttons->addWidget(AddButton(this, kIdButton35170, "Skip"));
    buttons->addWidget(AddButton(this, kIdCancel, "Cancel"));
    grid->addLayout(buttons, 4, 0, 1, 2);

    // The dialog ends with 3 for the first profile, 5 for the second and 4 for skipping. These
    // numbers are the dialog's result, so callers depend on them.
    OnClicked(kIdButton3, [this] { EndDialog(3); });
    OnClicked(kIdButton5, [this] { EndDialog(5); });
    OnClicked(kIdButton35170, [this] { EndDialog(4); });
    OnClicked(kIdShowAll, [this] { OnShowAll(); });
}

CProfilVergleichDlg::~CProfilVergleichDlg() = default;

// The base setters ignore their argument, and both base getters answer the same m_Profile. A
// dialog that compares two records has to bring its own pair, as CProfilVergleichDlg_Yrk does.
void CProfilVergleichDlg::SetProfile1(const CProfilDaten&) {}
void CProfilVergleichDlg::SetProfile2(const CProfilDaten&) {}
CProfilDaten& CProfilVergleichDlg::GetProfile1()
{
    return m_Profile;
}
CProfilDaten& CProfilVergleichDlg::GetProfile2()
{
    return m_Profile;
}

void CProfilVergleichDlg::DoDataExchange(CDataExchange* dx)
{
    // The list and the pictures have no member to exchange; they are filled directly by the row
    // methods and DrawProfilePicture.
    dx->PrepareCtrl(kIdList);
    DDX_Text(dx, kIdCaption1, m_strCaption1);
    DDX_Text(dx, kIdCaption2, m_strCaption2);
    dx->PrepareCtrl(kIdPicture1);
    dx->PrepareCtrl(kIdPicture2);
    DDX_Check(dx, kIdShowAll, m_bShowAll);
    DDX_Check(dx, kIdCheck2279, m_bCheck2279);
}

bool CProfilVergleichDlg::OnInitDialog()
{
    CKrvDialog::OnInitDialog();
    // The flag has to be reset before InitCompareList, because AddRow reads it. The list thus
    // starts with the forced rows and the differences.
    m_bShowAll = 0;
    // With a single profile there is nothing to choose between, so the buttons for the second
    // profile, OK and skipping go, together with the "Apply to all" box.
    if (m_bSingleProfile) {
        for (int id : {kIdButton5, kIdOk, kIdCheck2279, kIdButton35170})
            Control(id)->hide();
    }
    if (m_bHideButton35170)
        Control(kIdButton35170)->hide();

    CProfilDaten& erstes = GetProfile1();
    setWindowTitle(Qt8(Titel(m_strTitleFormat.empty() ? "Profil : %s" : m_strTitleFormat, erstes.m_strName)));
    InitCompareList();

    if (!m_bSingleProfile && !m_strDxfFile2.empty()) {
        // The captions are set before drawing, because DrawProfilePicture ends with
        // UpdateData(false), which writes the members into the controls.
        m_strCaption1 = m_strHeading1;
        m_strCaption2 = m_strHeading2;
        DrawProfilePicture(erstes, kIdPicture1, m_strDxfFile1, false);
        // The second drawing is red to set it apart from the first, unless m_bSecondProfileBlack
        // is set.
        DrawProfilePicture(GetProfile2(), kIdPicture2, m_strDxfFile2, !m_bSecondProfileBlack);
    } else {
        Control(kIdCaption2)->hide();
        Control(kIdPicture2)->hide();
        m_strCaption1 = erstes.m_strName;
        DrawProfilePicture(erstes, kIdPicture1, m_strDxfFile1, false);
    }
    UpdateData(false);
    return true;
}

void CProfilVergleichDlg::InitCompareList()
{
    m_listCompare->setHeaderLabels({QString(), Qt8(m_strHeading1), Qt8(m_strHeading2)});
    m_listCompare->setColumnWidth(0, 135);
    m_listCompare->setColumnWidth(1, 165);
    m_listCompare->setColumnWidth(2, 165);
    FillCompareList();
}

void CProfilVergleichDlg::AddCompareRow(unsigned labelId, const std::string& wert1, const std::string& wert2,
                                        bool forced)
{
    AddCompareRow(HostText(labelId), wert1, wert2, forced);
}

void CProfilVergleichDlg::AddCompareRow(const std::string& label, const std::string& wert1, const std::string& wert2,
                                        bool forced)
{
    // What counts is the formatted text: values that look the same after formatting are equal
    // here.
    AddRow(label, wert1, wert2, forced, wert1 != wert2);
}

void CProfilVergleichDlg::AddEqualityRow(unsigned labelId, bool equal)
{
    // Both columns get the same word, so comparing the texts would find no difference. The result
    // is therefore passed to AddRow on its own.
    const std::string text = HostText(equal ? kTextGleich : kTextVerschieden);
    AddRow(HostText(labelId), text, text, false, !equal);
}

void CProfilVergleichDlg::AddRow(const std::string& label, const std::string& wert1, const std::string& wert2,
                                 bool forced, bool differs)
{
    // A row appears when it is forced, when it differs or when all rows are wanted. The test comes
    // before the item is created, so a skipped row leaves nothing to free.
    if (!forced && m_bShowAll == 0 && !differs)
        return;
    auto* item = new QTreeWidgetItem({Qt8(label), Qt8(wert1), Qt8(wert2)});
    item->setData(0, kRowDataRole, differs ? 1 : 0);
    if (differs) {
        const QColor mark(kMarkRed, kMarkGreen, kMarkBlue);
        for (int c = 0; c < 3; ++c)
            item->setBackground(c, mark);
    }
    // After the last row inserted; a list emptied since then takes it at its end.
    const int index = std::min(m_nLastRow + 1, m_listCompare->topLevelItemCount());
    // When a list of eight rows has been cleared, m_nLastRow is still 7: min(8, 0) puts the first
    // new row at 0, and the next ones follow at 1 and 2. The list owns the item from here on.
    m_listCompare->insertTopLevelItem(index, item);
    m_nLastRow = m_listCompare->indexOfTopLevelItem(item);
}

void CProfilVergleichDlg::FillCompareList()
{
    CProfilDaten& a = GetProfile1();
    CProfilDaten& b = GetProfile2();
    AddCompareRow(kTextName, a.m_strName, b.m_strName, true);
    AddCompareRow(kTextLage, krv::Format("%02d", a.m_Common.FixPos), krv::Format("%02d", b.m_Common.FixPos), true);
    AddCompareRow(kTextProfiltyp, a.m_Common.Description, b.m_Common.Description, false);
    AddCompareRow(kTextDarstellung, Darstellung(a), Darstellung(b), true);
    AddCompareRow(kTextHauptlage, Hauptlage(a), Hauptlage(b), true);
    AddCompareRow(kTextInfo, krv::Format("%d : %s", a.m_Common.Series, m_strInfo1.c_str()),
                  krv::Format("%d : %s", b.m_Common.Series, m_strInfo2.c_str()), false);
    AddCompareRow(kTextFallrichtung, krv::Format("%d", a.m_Common.FallDirection),
                  krv::Format("%d", b.m_Common.FallDirection), true);

    const CVektorArray& huelleA = a.GetHuellPolygon();
    const CVektorArray& huelleB = b.GetHuellPolygon();
    // Two empty hulls do not count as equal; the row says "equal" only when both sides have points
    // and these match.
    const bool gleich = !huelleA.IsEmpty() && !huelleB.IsEmpty() && huelleA == huelleB;
    AddEqualityRow(kTextKonturliste, gleich);

    const std::vector<const CVektorArray*> konturenA = Konturen(a);
    const std::vector<const CVektorArray*> konturenB = Konturen(b);
    // Contours are compared by position up to the shorter count: with three on one side and two on
    // the other, two rows are tested.
    for (size_t i = 0; i < konturenA.size() && i < konturenB.size(); ++i)
        AddEqualityRow(kTextKontur, *konturenA[i] == *konturenB[i]);

    // The file rows need a second file, so the comparison ends here for a single profile or an
    // empty second name.
    if (m_bSingleProfile || m_strDxfFile2.empty())
        return;
    const ProfilDateiStatus dateiA = ProfilDateiStatusLesen(m_strDxfFile1);
    const ProfilDateiStatus dateiB = ProfilDateiStatusLesen(m_strDxfFile2);
    // This row has no values and serves as a heading for the three below. As it neither differs
    // nor is forced, it shows up only with all rows switched on.
    AddCompareRow(kTextDatei, std::string(), std::string(), false);
    AddCompareRow(kTextDatum, ProfilDateiDatum(dateiA), ProfilDateiDatum(dateiB), false);
    AddCompareRow(kTextGroesse, ProfilDateiGroesse(dateiA), ProfilDateiGroesse(dateiB), false);
    AddCompareRow(kTextAttribute, ProfilDateiAttribute(dateiA), ProfilDateiAttribute(dateiB), false);
}

void CProfilVergleichDlg::OnShowAll()
{
    // The check box has to reach m_bShowAll before the list is filled again; if the exchange
    // fails, the old rows stay.
    if (!UpdateData(true))
        return;
    m_listCompare->clear();
    FillCompareList();
}

int CProfilVergleichDlg::RowCount() const
{
    return m_listCompare->topLevelItemCount();
}

std::string CProfilVergleichDlg::RowText(int row, int column) const
{
    // Qt answers a null item for a row outside the list, which becomes an empty text here and 0 in
    // RowData.
    const QTreeWidgetItem* item = m_listCompare->topLevelItem(row);
    return item == nullptr ? std::string() : krv::Utf8ToCp1252(item->text(column).toStdString());
}

int CProfilVergleichDlg::RowData(int row) const
{
    const QTreeWidgetItem* item = m_listCompare->topLevelItem(row);
    return item == nullptr ? 0 : item->data(0, kRowDataRole).toInt();
}

QImage CProfilVergleichDlg::Picture(int controlId) const
{
    const auto* label = ControlAs<QLabel>(controlId);
    return label == nullptr ? QImage() : label->pixmap().toImage();
}

void CProfilVergleichDlg::DrawProfilePicture(const CProfilDaten& profil, int controlId, const std::string& datei,
                                             bool rot)
{
    auto* picture = ControlAs<QLabel>(controlId);
    if (picture == nullptr)
        return;
    CDxfDaten daten;
    daten.Loeschen();
    // If there is no file name, the file cannot be read or it has no elements, the label keeps
    // what it showed before.
    if (!datei.empty() && daten.DxfDateiLesen(datei) == kDxfGelesen && daten.HatElemente()) {
        const int w = picture->width(), h = picture->height();
        krv::DeviceContext dc(w, h, 0xFFFFFF);
        dc.SelectBrush(krv::Brush::Solid(0));
        // The position data without its two boxes.
        CProfilZeichenwerte werte = profil.m_Zeichenwerte;
        // The boxes are zeroed in a local copy, so the profile keeps its own. The attributes hold
        // a pointer to this copy, which therefore has to live until the drawing call is over.
        werte.m_dRechteck1X1 = werte.m_dRechteck1Y1 = werte.m_dRechteck1X2 = werte.m_dRechteck1Y2 = 0.0;
        werte.m_dRechteck2X1 = werte.m_dRechteck2Y1 = werte.m_dRechteck2X2 = werte.m_dRechteck2Y2 = 0.0;
        CDxfGraphikAttribute attribut;
        attribut.m_nMapToRectangle = 1;
        // A border of 5 pixels stays free on each side: the label of 220 by 180 gives a drawing
        // area from 5 to 215 and from 5 to 175.
        attribut.m_nLeft = 5;
        attribut.m_nTop = 5;
        attribut.m_nRight = w - 5;
        attribut.m_nBottom = h - 5;
        attribut.m_nMirrored = profil.m_Common.DxfMirror ? 1 : 0;
        attribut.m_nRotation = profil.m_Common.DxfRotation;
        attribut.m_pProfilWerte = &werte;
        attribut.m_nSinglePen = 1;
        attribut.m_nPenStyle = krv::kPenSolid;
        attribut.m_PenColor = rot ? krv::Rgb(255, 0, 0) : krv::Rgb(0, 0, 0);
        attribut.m_FillColor = 0xFFFFFF;
        DxfDatenZeichnen(daten, &dc, attribut, 1, kDxfModusZeichnen);
        // The surface goes over to Qt as PNG data in memory; no file is written.
        const std::string png = dc.PngBytes();
        QImage image;
        image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
        picture->setPixmap(QPixmap::fromImage(image));
        picture->update();
    }
    UpdateData(false);
}

CProfilVergleichDlg_Yrk::CProfilVergleichDlg_Yrk(QWidget* parent) : CProfilVergleichDlg(parent) {}

void CProfilVergleichDlg_Yrk::SetProfile1(const CProfilDaten& profil)
{
    // A record of another type is ignored and the previous copy stays. The dialog works on its own
    // copy, so later changes to the caller's record do not show.
    if (const auto* yrk = dynamic_cast<const CProfileDataYrk*>(&profil))
        m_Profile1 = *yrk;
}

void CProfilVergleichDlg_Yrk::SetProfile2(const CProfilDaten& profil)
{
    if (const auto* yrk = dynamic_cast<const CProfileDataYrk*>(&profil))
        m_Profile2 = *yrk;
}

void CProfilVergleichDlg_Yrk::FillCompareList()
{
    // The common rows go first; AddRow places each new row after the last one, so the type's own
    // rows follow below them.
    CProfilVergleichDlg::FillCompareList();
    // This adapter lets the row function write through its list interface without knowing the
    // dialog. It lives on the stack and must not be kept beyond the call.
    struct Liste : IProfilVergleichListe {
        CProfilVergleichDlg* dlg;
        explicit Liste(CProfilVergleichDlg* d) : dlg(d) {}
        // The label by its number: a text the host lacks still shows as "#<number>".
        void AddCompareRow(unsigned labelId, const std::string&, const std::string& wert1, const std::string& wert2,
                           bool erzwungen) override
        {
            // The call goes through the dialog's own method, so these rows obey the same filter
            // and marking as the common ones.
            dlg->AddCompareRow(labelId, wert1, wert2, erzwungen);
        }
    } liste(this);
    ProfilVergleichZeilenYrk(liste, m_Profile1, m_Profile2);
}
