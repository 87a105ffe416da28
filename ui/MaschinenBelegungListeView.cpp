/*
 * Shows the occupied magazine places of the machine as a grid of rows, opens the clamping place
 * behind a row and prints the grid. The constructor builds all the labels and buttons once,
 * hidden, and names each by its number; later code finds them again by that name. Showing the view
 * or a host update refills the rows under the machine lock and records in m_RowMap which magazine
 * index stands in which row. A click on a row's button goes back through that map, copies the
 * place under a fresh lock and opens the dialog on the copy. Printing draws from the labels as
 * they were last filled and does not read the machine.
 */
#include "ui/MaschinenBelegungListeView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>

#include <chrono>
#include <mutex>

#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "jobs/BgDaten.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"
#include "profiles/ProfilDatenListe.h"
#include "ui/AufspannplatzDialog.h"
#include "ui/DialogLayout.h"
#include "ui/PlacePicture.h"

IMPLEMENT_DYNCREATE(CMaschinenBelegungListeView, CObject)
static const krv::ClassRegistration registerListView(RUNTIME_CLASS(CMaschinenBelegungListeView));

using krv::ui::Qt8;

// Indexed [column][row], not [row][column]. The numbers become the object names of the labels, so
// each must be unique in the table and must not equal a button's number, kFirstRowCommand plus the
// row.
const std::array<std::array<int, CMaschinenBelegungListeView::kRows>, CMaschinenBelegungListeView::kColumns>
    CMaschinenBelegungListeView::kControlIds = {{
        {1877, 1213, 1220, 1105, 1106, 1115, 1122, 1130},  // place number
        {1365, 1030, 2252, 2258, 2261, 2265, 2270, 1039},  // target count
        {1879, 1875, 2255, 1028, 1033, 1034, 1036, 1044},  // actual count
        {1359, 1215, 1222, 1107, 1108, 1116, 1124, 1132},  // BG name
        {1309, 1195, 1373, 1234, 1236, 1238, 1240, 1242},  // profile length
        {1210, 1217, 1101, 1109, 1111, 1118, 1126, 1134},  // profile number
        {1114, 1348, 1119, 1187, 1189, 1190, 1191, 1193},  // info text
        {1212, 1218, 1103, 1112, 1113, 1120, 1128, 1137},  // picture
        {1395, 1399, 1402, 1406, 1407, 1409, 1411, 1412},  // marker
    }};

namespace {

// Columns 0 to 6 are plain text and are filled in one loop by FillRow. The picture and marker
// columns must stay behind them, because that loop uses the position of a text as its column.
constexpr int kPictureColumn = 7;
constexpr int kMarkerColumn = 8;

// The picture of the part on a place (side by the place), as the row shows
// it and as the printout draws it in a square of size pixels.
QImage PlaceImage(const CMagazinplatz& place, const CBgDaten& bg, int width, int height)
{
    krv::DeviceContext dc(width, height);
    const int side = place.m_nAufspannArt;
    // The background comes first: it also yields the area into which the section is then drawn.
    // Without a profile the image stays at this background.
    const krv::ui::PlacePictureArea area =
        krv::ui::DrawPlaceBackground(dc, side, bg.GetKopfdaten().m_nFestanschlag != 0, krv::ui::PlaceBars::List);
    if (const CProfilDaten* profile = bg.GetProfilDaten()) {
        std::string name;
        bool draw = true;
        if (side == 3) {
            // The left half of a double place shows the mirrored fix position
            // of a profile the manager's list knows.
            draw = false;
            // For side 3 the section is left out when there is no manager or list, when the cache
            // lock is not had within a second, when the list does not know the profile, or when no
            // mirrored name results.
            CGlobalMachineManager* manager = g_pGlobalMachineManager;
            if (manager != nullptr && manager->m_pProfilDatenListe != nullptr) {
                std::unique_lock<std::timed_mutex> lock(manager->m_ProfilCacheLock, std::chrono::milliseconds(1000));
                // The order of the conditions matters: the list is searched only once the lock is
                // owned. The lock ends with this block, before the section is drawn.
                if (lock.owns_lock() && manager->m_pProfilDatenListe->FindeProfil(profile->m_strName) != nullptr)
                    draw = krv::ui::MirroredProfileName(profile->m_strName, name);
            }
        }
        if (draw)
            krv::ui::DrawPartSection(dc, area, bg, *profile, name);
    }
    return krv::ui::ToImage(dc);
}

// Null for a place that is not occupied. FillRows uses this to choose the rows, and OnRowCommand
// repeats the test on its copy.
const CBgDaten* PartOfPlace(const CMagazinplatz& place)
{
    return place.IsOccupied() ? CAufspannplatzDialog::PartOnPlace(place) : nullptr;
}

}  // namespace

CMaschinenBelegungListeView::CMaschinenBelegungListeView(QWidget* parent) : QWidget(parent)
{
    // -1 marks a row without a place; OnRowCommand does nothing for such a row.
    m_RowMap.fill(-1);
    setWindowTitle(QStringLiteral("Machine allocation"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* grid = new QGridLayout(this);
    // The row's button stands beside its place number; the columns keep
    // their width and the room left over goes to the right.
    struct Header {
        const char* text;
        const char* tip;
    };
    // One entry for each column, in the order of kControlIds; the loop below indexes this array up
    // to kColumns.
    const Header headers[] = {
        {"Place", "The magazine place that holds the part"},
        {"Target", "How many parts of this BG the job asks for"},
        {"Done", "How many parts of this BG are produced"},
        {"Part (BG)", "The BG: the part's name in the job"},
        {"Length", "The length of the part's profile bar"},
        {"Profile", "The article number of the part's profile"},
        {"Info", "The part's info text from the job"},
        {"Section", "The profile's cross-section as it lies on the place"},
        {"Stop", "\u25C6: the part lies against the fixed stop"},
    };
    // Turns a list column into a grid column and leaves grid column 1 free for the button: 0 stays
    // 0, 1 becomes 2, 8 becomes 9.
    auto column = [](int c) { return c == 0 ? 0 : c + 1; };
    for (int c = 0; c < kColumns; ++c) {
        auto* header = new QLabel(QString::fromUtf8(headers[c].text), this);
        header->setToolTip(QString::fromUtf8(headers[c].tip));
        grid->addWidget(header, 0, column(c));
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            auto* label = new QLabel(this);
            label->setObjectName(QString::number(kControlIds[static_cast<size_t>(c)][static_cast<size_t>(r)]));
            if (c == kPictureColumn) {
                // The same size at which FillRow renders the image, so the pixmap fits without
                // scaling.
                label->setFixedSize(kPictureSize, kPictureSize);
                label->setFrameShape(QFrame::Box);
            } else if (c == kMarkerColumn) {
                label->setText(QStringLiteral("\u25C6"));  // a diamond marks the fixed stop
                label->setStyleSheet(QStringLiteral("color: rgb(200, 160, 0);"));
            } else {
                label->setFrameShape(QFrame::Panel);
                label->setFrameShadow(QFrame::Sunken);
                label->setFont(QFont(QStringLiteral("Monospace")));
            }
            label->setVisible(false);
            grid->addWidget(label, r + 1, column(c));
        }
        auto* button = new QPushButton(QStringLiteral("..."), this);
        button->setObjectName(QString::number(kFirstRowCommand + r));
        button->setFixedWidth(32);
        button->setToolTip(QStringLiteral("Opens the clamping place of the part"));
        button->setEnabled(false);  // until the row shows a part
        button->setVisible(false);
        // The row is captured by value, so each button keeps its own number after the loop has
        // moved on.
        QObject::connect(button, &QPushButton::clicked, this, [this, r] { OnRowCommand(r); });
        grid->addWidget(button, r + 1, 1);
    }
    // An empty list says so instead of showing nothing.
    auto* empty = new QLabel(QStringLiteral("No magazine place holds a part."), this);
    empty->setObjectName(QStringLiteral("noParts"));
    grid->addWidget(empty, kRows + 1, 0, 1, kColumns + 1);
    // The stretch sits in the first grid row and column behind the content. They take up spare
    // room, so the rows stay packed at the top left.
    grid->setRowStretch(kRows + 2, 1);
    grid->setColumnStretch(kColumns + 1, 1);
}

CMaschinenBelegungListeView::~CMaschinenBelegungListeView() = default;

void CMaschinenBelegungListeView::showEvent(QShowEvent* event)
{
    FillRows();
    QWidget::showEvent(event);
}

// Sender and hint are ignored: whatever changed, the whole list is read again.
void CMaschinenBelegungListeView::OnHostUpdate(const void*, long)
{
    FillRows();
    update();
}

CSaveMachine* CMaschinenBelegungListeView::Proxy() const
{
    // A proxy set on the view wins over the one from the global manager; with neither, the result
    // is null and callers give up.
    if (m_pProxy != nullptr)
        return m_pProxy;
    return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetSaveMachinePointer(-1) : nullptr;
}

bool CMaschinenBelegungListeView::FillRows()
{
    // Cleared before the early returns. When the machine cannot be had, the labels keep their last
    // content but the buttons find no place behind them.
    m_RowMap.fill(-1);
    CSaveMachine* proxy = Proxy();
    if (proxy == nullptr)
        return false;
    CPointerSaveMachine handle;
    if (!proxy->LockMachine(handle, "MaschinenBelegungListeView", __LINE__))
        return false;
    int row = 0;
    if (const CMachine* machine = handle.GetPointerMachine()) {
        // Places without a part take no row, so row and magazine index drift apart: parts at
        // indices 0, 2 and 5 fill rows 0, 1 and 2. The list ends at kRows; further parts are not
        // shown.
        for (int j = 0; j < machine->m_Magazinplaetze.GetSize() && row < kRows; ++j) {
            const CMagazinplatz* place = machine->m_Magazinplaetze[j];
            if (place == nullptr || PartOfPlace(*place) == nullptr)
                continue;
            m_RowMap[static_cast<size_t>(row)] = j;
            // Runs with the machine locked, because the place is read straight from it. For side 3
            // the profile cache lock is taken inside this one, so code that needs both should take
            // the machine first.
            FillRow(row, *place);
            ++row;
        }
    }
    // No return may come between the lock and this call. From here on only widgets are touched.
    proxy->ReleasePointer(handle);
    if (auto* empty = findChild<QLabel*>(QStringLiteral("noParts")))
        empty->setVisible(row == 0);
    // Goes on from the first row not filled above, so rows left from a longer list disappear.
    for (; row < kRows; ++row)
        HideRow(row);
    // True means that the machine could be locked, not that a part was found; a null machine gives
    // an empty list and still true.
    return true;
}

namespace {

// The part's profile length: the header's, else the part's own length along X
// (a part put on a place without a header length still shows how long it is).
double ProfileLength(const CBgDaten& bg)
{
    // A header text that yields zero or less counts as no length.
    const double length = krv::Atof(bg.GetKopfdaten().m_strProfillaenge);
    if (length > 0.0)
        return length;
    const CProfilDaten* profile = bg.GetProfil();
    return profile != nullptr ? profile->m_Kenndaten.m_dProfilLaenge : 0.0;
}

// The article number of the part's profile ("301080.00" -> 301080): the
// header's profile type, else the name of the part's profile.
long ProfileNumber(const CBgDaten& bg)
{
    const std::string& type = bg.GetKopfdaten().m_strProfiltyp;
    // Any header text that is not empty decides the number; the profile's name is used only when
    // the header is empty.
    if (!type.empty())
        return static_cast<long>(krv::Atoi64(type));
    const CProfilDaten* profile = bg.GetProfil();
    return profile != nullptr ? static_cast<long>(krv::Atoi64(profile->m_strName)) : 0L;
}

// A count of the job as a person reads it: "002" is 2; a text that is not a
// plain number stays as it is.
std::string CountText(const std::string& count)
{
    // A sign, a blank or a decimal point also makes the text not plain, so "-3" and "2.5" are
    // returned unchanged, as is an empty text.
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
        return count;
    // Only leading zeros go: "010" becomes "10". A text of zeros alone has no other digit to start
    // from and becomes "0".
    const std::size_t first = count.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : count.substr(first);
}

}  // namespace

// The place must hold a part, since the result of PartOfPlace is dereferenced unchecked; FillRows
// tests this before the call.
void CMaschinenBelegungListeView::FillRow(int row, const CMagazinplatz& place)
{
    const CBgDaten& bg = *PartOfPlace(place);
    const CBgKopfdaten& head = bg.GetKopfdaten();
    // The position in this array is the column in kControlIds. The place number is shown from one,
    // so number 0 reads 1, and a length of 1234.56 reads 1234.6 mm.
    const std::string texts[] = {
        krv::Format(" %d ", place.GetPlaceNr() + 1),
        krv::Format(" %s ", CountText(head.m_strSollAnzahl).c_str()),
        krv::Format(" %s ", CountText(head.m_strIstAnzahl).c_str()),
        krv::Format(" %s ", head.m_strBgName.c_str()),
        krv::Format(" %6.1f mm ", ProfileLength(bg)),
        krv::Format(" %6ld ", ProfileNumber(bg)),
        krv::Format(" %s ", head.m_strInfoDaten.c_str()),
    };
    const size_t r = static_cast<size_t>(row);
    for (size_t c = 0; c < std::size(texts); ++c)
        if (auto* label = findChild<QLabel*>(QString::number(kControlIds[c][r]))) {
            label->setText(Qt8(texts[c]));
            label->setVisible(true);
        }
    if (auto* picture = findChild<QLabel*>(QString::number(kControlIds[kPictureColumn][r]))) {
        picture->setPixmap(QPixmap::fromImage(PlaceImage(place, bg, kPictureSize, kPictureSize)));
        picture->setVisible(true);
    }
    // The marker follows the job's header of the BG, not the copy on the place.
    bool marked = false;
    // A BG that the job's list does not know gets no marker. The picture takes the fixed stop from
    // the part's own header, so the two can differ.
    if (g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->m_pBgKopfdatenListe != nullptr)
        if (const CBgKopfdaten* listed =
                g_pGlobalMachineManager->m_pBgKopfdatenListe->GetBgKopfDatenPtr(head.m_strBgName))
            marked = listed->m_nFestanschlag != 0;
    // Set both ways, because the row may have shown a marked part before.
    if (auto* marker = findChild<QLabel*>(QString::number(kControlIds[kMarkerColumn][r]))) {
        marker->setVisible(marked);
        marker->setEnabled(marked);
    }
    if (auto* button = findChild<QPushButton*>(QString::number(kFirstRowCommand + row))) {
        button->setEnabled(true);
        button->setVisible(true);
    }
}

// Only hides and disables; the old texts and picture stay in the labels until the next FillRow.
// Print skips hidden labels, so they do not reach the paper.
void CMaschinenBelegungListeView::HideRow(int row)
{
    for (size_t c = 0; c < kColumns; ++c)
        if (auto* label = findChild<QLabel*>(QString::number(kControlIds[c][static_cast<size_t>(row)]))) {
            label->setVisible(false);
            if (c == kMarkerColumn)
                label->setEnabled(false);
        }
    // A row without a part has no clamping place to open.
    if (auto* button = findChild<QPushButton*>(QString::number(kFirstRowCommand + row))) {
        button->setEnabled(false);
        button->setVisible(false);
    }
}

// Returns the magazine index once the dialog has been shown, however it was closed, and -1 when it
// was not opened.
int CMaschinenBelegungListeView::OnRowCommand(int row)
{
    if (row < 0 || row >= kRows)
        return -1;
    const int index = m_RowMap[static_cast<size_t>(row)];
    if (index < 0)
        return -1;
    CSaveMachine* proxy = Proxy();
    if (proxy == nullptr)
        return -1;
    // The dialog works on a copy: the machine is not held while it is open.
    CMagazinplatzPointer copy;
    {
        CPointerSaveMachine handle;
        if (!proxy->LockMachine(handle, "MaschinenBelegungListeView", __LINE__))
            return -1;
        const CMachine* machine = handle.GetPointerMachine();
        // The index dates from the last fill and the machine was unlocked since, so it is checked
        // against the present size before use.
        const CMagazinplatz* place = machine != nullptr && index < machine->m_Magazinplaetze.GetSize()
                                         ? machine->m_Magazinplaetze[index]
                                         : nullptr;
        const bool copied = place != nullptr && copy.SetCopy(*place);
        // Released before the result is looked at, so the failing path gives the lock back too.
        proxy->ReleasePointer(handle);
        if (!copied)
            return -1;
    }
    CMagazinplatz* place = copy.GetPlatz();
    // The place may have lost its part between the fill and the click; then no dialog opens.
    if (place == nullptr || PartOfPlace(*place) == nullptr)
        return -1;
    CAufspannplatzDialog dialog(this, *place, false);
    dialog.DoModal();
    return index;
}

// The text comes back in code page 1252, with the padding blanks from FillRow. A hidden label
// still gives its last text; an unknown id gives an empty string.
std::string CMaschinenBelegungListeView::ControlText(int controlId) const
{
    const auto* label = findChild<QLabel*>(QString::number(controlId));
    return label == nullptr ? std::string() : krv::Utf8ToCp1252(label->text().toStdString());
}

// Asks for the label's own hidden flag. isVisible would also be false for a shown row while the
// window itself is not on screen.
bool CMaschinenBelegungListeView::IsControlVisible(int controlId) const
{
    const auto* label = findChild<QLabel*>(QString::number(controlId));
    return label != nullptr && !label->isHidden();
}

// Scales the view to the full page width and returns the height used, so a caller can put the next
// drawing below. A client of 800 x 300 on a page 1600 wide has scale 2 and returns 600. A view
// without size draws nothing and returns 0.
int CMaschinenBelegungListeView::Print(QPainter& painter, int top, int pageWidth) const
{
    const QSize client = size();
    if (client.width() <= 0 || client.height() <= 0)
        return 0;
    const double scale = static_cast<double>(pageWidth) / client.width();
    painter.save();
    painter.translate(0, top);
    painter.scale(scale, scale);
    QFont font(QStringLiteral("Monospace"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Takes in the headings and the notice of an empty list as well; the buttons are no labels and
    // stay off the print.
    for (const QLabel* label : findChildren<QLabel*>()) {
        if (label->isHidden())
            continue;
        // The labels are direct children of the view, so their geometry is already in the
        // coordinates that the painter was scaled for.
        const QRect r = label->geometry();
        if (!label->pixmap().isNull())
            painter.drawPixmap(r, label->pixmap());
        else
            painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, label->text());
    }
    // A rectangle's outline reaches one unit beyond its size, hence one less, to keep the right
    // and bottom edges inside the client.
    painter.drawRect(QRect(QPoint(0, 0), client - QSize(1, 1)));
    painter.restore();
    return static_cast<int>(client.height() * scale);
}

// Prints this list alone; the other views passed in are not used. False when the file cannot be
// opened for painting or the painter cannot finish.
bool CMaschinenBelegungListeView::PrintToPdf(const std::string& path, const std::vector<krv::HostView*>&)
{
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(96);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    Print(painter, 0, writer.width());
    return painter.end();
}
