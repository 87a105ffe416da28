/*
 * Builds the dialog's widgets in code and fills them when it opens. The texts live in a list of
 * strings keyed by control number, which DoDataExchange couples to the labels; the picture and the
 * check messages go straight into their widgets. OnInitDialog sets the order: strings, size of the
 * picture, picture, base class, check list, caption. Drawing may replace the profile name, so it
 * has to come before the base class's turn. The place is only referenced, and the machine is
 * touched only under its lock, for the clamping check.
 */
#include "ui/AufspannplatzDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "jobs/Stab.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"
#include "ui/DataExchange.h"
#include "ui/DialogLayout.h"
#include "ui/PlacePicture.h"
#include "ui/UiMessages.h"

using krv::ui::Qt8;

namespace {

// The controls of the strings, in the order of the exchange.
constexpr int kStringControls[] = {
    CAufspannplatzDialog::kIdBgName,      CAufspannplatzDialog::kIdOrder,       CAufspannplatzDialog::kIdPosition,
    CAufspannplatzDialog::kIdProfileNr,   CAufspannplatzDialog::kIdFixPosition, CAufspannplatzDialog::kIdLength,
    CAufspannplatzDialog::kIdTarget,      CAufspannplatzDialog::kIdActual,      CAufspannplatzDialog::kIdCutStart,
    CAufspannplatzDialog::kIdCutEnd,      CAufspannplatzDialog::kIdInfo,        CAufspannplatzDialog::kIdPlace,
    CAufspannplatzDialog::kIdProfileName, CAufspannplatzDialog::kIdSpare};

// One row: id is the control number of the value field, text the label to its left, and x and y
// the label's corner. The value field begins 70 pixels further right.
struct Caption {
    int id;
    const char* text;
    int x, y;
};

}  // namespace

// Only builds the widgets. Nothing is read from the place until OnInitDialog, so it must still
// exist then.
CAufspannplatzDialog::CAufspannplatzDialog(QWidget* parent, CMagazinplatz& place, bool showTakeButton)
    : CKrvDialog(kTemplateId, parent), m_bShowTakeButton(showTakeButton), m_Place(place)
{
    // Creates an empty string for each control once. String() finds only these, and since the list
    // does not grow later, the references it returns stay valid.
    for (int id : kStringControls)
        m_Strings.emplace_back(id, std::string());
    setWindowTitle(QStringLiteral("Clamping place"));
    setFixedSize(630, 340);
    // Captions and value fields in two columns, the picture to the right.
    const Caption captions[] = {{kIdBgName, "BG", 10, 10},
                                {kIdOrder, "Order", 10, 36},
                                {kIdPosition, "Position", 10, 62},
                                {kIdProfileNr, "Profile", 10, 88},
                                {kIdFixPosition, "Fix pos.", 10, 114},
                                {kIdLength, "Length", 10, 140},
                                {kIdTarget, "Target", 10, 166},
                                {kIdActual, "Actual", 10, 192},
                                {kIdCutStart, "Ends top", 170, 166},
                                {kIdCutEnd, "Ends side", 170, 192},
                                {kIdInfo, "Info", 10, 218},
                                {kIdPlace, "Place", 170, 88},
                                {kIdProfileName, "Name", 170, 114},
                                {kIdSpare, "", 170, 140}};
    for (const Caption& c : captions) {
        auto* caption = new QLabel(QString::fromUtf8(c.text), this);
        caption->setGeometry(c.x, c.y, 70, 22);
        auto* value = Bind(c.id, new QLabel(this));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        // The rows with nothing on their right take the whole width: an
        // order or position such as "Beispielauftrag" is shown whole.
        const bool wide = c.id == kIdInfo || c.id == kIdBgName || c.id == kIdOrder || c.id == kIdPosition;
        // The widths follow from the neighbours. A left field runs from 80 to 160, which leaves
        // room for the unit at 163; a right one from 240 to 330, just short of the picture at 340;
        // a wide one from 80 to 320.
        value->setGeometry(c.x + 70, c.y, wide ? 240 : (c.x > 10 ? 90 : 80), 22);
        // A fixed-width font keeps the blank-padded numbers from FillStrings aligned.
        value->setFont(QFont(QStringLiteral("Monospace")));
        // The spare field stays empty: not shown.
        if (c.id == kIdSpare)
            value->hide();
        if (c.id == kIdCutStart || c.id == kIdCutEnd) {
            const QString tip = c.id == kIdCutStart
                                    ? QStringLiteral("The part's left and right end seen from above")
                                    : QStringLiteral("The part's left and right end seen from the side");
            caption->setToolTip(tip + QStringLiteral(": | square, / or \\ slanted"));
            value->setToolTip(caption->toolTip());
        }
    }
    // The length's unit, and what the end characters mean (in the spare
    // field's room).
    auto* unit = new QLabel(QStringLiteral("mm"), this);
    unit->setGeometry(163, 140, 24, 22);
    auto* ends = new QLabel(QStringLiteral("| square, / \\ slanted"), this);
    ends->setObjectName(QStringLiteral("endsLegend"));
    ends->setGeometry(190, 140, 145, 22);
    auto* checksCaption = new QLabel(QStringLiteral("Clamping check"), this);
    // ShowCheckCaption finds the label by this object name; change both together.
    checksCaption->setObjectName(QStringLiteral("checksCaption"));
    checksCaption->setGeometry(10, 244, 320, 20);
    auto* checks = Bind(kIdChecks, new QListWidget(this));
    checks->setGeometry(10, 264, 320, 66);
    auto* picture = Bind(kIdPicture, new QLabel(this));
    picture->setFrameShape(QFrame::Box);
    picture->setToolTip(QStringLiteral("The profile as it lies on the place; black bars: the place's contact edges"));
    // Reaches down to 330 and so over the buttons at 300. OnInitDialog shortens it before anything
    // is drawn.
    picture->setGeometry(340, 10, 280, 320);
    auto* ok = krv::ui::AddButton(this, krv::ui::kIdOk, "OK");
    ok->setGeometry(450, 300, 80, 28);
    auto* cancel = krv::ui::AddButton(this, krv::ui::kIdCancel, "Cancel");
    cancel->setGeometry(540, 300, 80, 28);
    auto* take = krv::ui::AddButton(this, kIdTake, "Take");
    take->setGeometry(360, 300, 80, 28);
    // OnInitDialog shows the button if m_bShowTakeButton is set by then.
    take->setVisible(false);
    // The bound OK and Cancel call OnOK and OnCancel themselves.
    QObject::connect(take, &QPushButton::clicked, this, [this] {
        // Set before OnOK, because Take closes the dialog the same way as OK; this flag alone
        // tells the caller which of the two it was.
        m_bTaken = true;
        OnOK();
    });
}

CAufspannplatzDialog::~CAufspannplatzDialog() = default;

// Returns a reference, so callers assign in place. A number missing from kStringControls throws
// instead of adding an entry.
std::string& CAufspannplatzDialog::String(int controlId)
{
    for (auto& [id, text] : m_Strings)
        if (id == controlId)
            return text;
    throw krv::RangeError("no string for that control");
}

// Reads the label, not m_Strings, so a string changed after the last exchange does not show up
// here. The label's UTF-8 goes back to code page 1252; a control that does not exist gives an
// empty text.
std::string CAufspannplatzDialog::Text(int controlId) const
{
    const auto* label = ControlAs<QLabel>(controlId);
    return label == nullptr ? std::string() : krv::Utf8ToCp1252(label->text().toStdString());
}

std::vector<std::string> CAufspannplatzDialog::CheckLines() const
{
    std::vector<std::string> lines;
    if (const auto* list = ControlAs<QListWidget>(kIdChecks))
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(krv::Utf8ToCp1252(list->item(i)->text().toStdString()));
    return lines;
}

// A null image when the label is missing or has no picture yet.
QImage CAufspannplatzDialog::Picture() const
{
    const auto* label = ControlAs<QLabel>(kIdPicture);
    return label == nullptr ? QImage() : label->pixmap().toImage();
}

// dx decides the direction of the copy. A new text field needs an entry in kStringControls and a
// row in the constructor's captions.
void CAufspannplatzDialog::DoDataExchange(krv::ui::CDataExchange* dx)
{
    for (auto& [id, text] : m_Strings)
        krv::ui::DDX_Text(dx, id, text);
}

// The bar takes precedence: if it exists but has no BG, the result is null and the section is not
// looked at.
CBgDaten* CAufspannplatzDialog::PartOnPlace(const CMagazinplatz& place)
{
    if (const CStab* bar = place.GetStab())
        return bar->GetBgDaten();
    if (const CTeilabschnitt* section = place.GetTeilabschnitt())
        return section->GetBgDaten();
    return nullptr;
}

QRect CAufspannplatzDialog::FitPictureAboveButtons(const QRect& picture, const QRect& ok, const QRect& cancel,
                                                   const QSize& clientSize)
{
    // Windows rectangles: the bottom is one past the last row.
    const int bottom = picture.y() + picture.height();
    if (bottom <= cancel.y() && bottom <= ok.y())
        return picture;
    const QRect& reference = cancel.y() <= ok.y() ? ok : cancel;
    const int newBottom = reference.y() - 10;
    // A height of zero would divide by zero below, and a new bottom at or above the picture's top
    // would leave no picture.
    if (clientSize.height() <= 0 || newBottom <= picture.y())
        return picture;
    // With the constructor's values, the picture at (340, 10) sized 280 x 320 and both buttons at
    // 300, the new bottom is 290. The height becomes 280 and the width 280 * 280 / 320 = 245, so
    // the right edge lies at 585.
    const int newRight = picture.x() + static_cast<int>(static_cast<double>(newBottom - picture.y()) *
                                                        clientSize.width() / clientSize.height());
    return QRect(picture.x(), picture.y(), newRight - picture.x(), newBottom - picture.y());
}

// Sets every string, most with a blank on each side as a margin. The part must exist; OnInitDialog
// handles the empty place itself.
void CAufspannplatzDialog::FillStrings(const CBgDaten& bg)
{
    const CBgKopfdaten& head = bg.GetKopfdaten();
    String(kIdBgName) = krv::Format(" %s ", head.m_strBgName.c_str());
    String(kIdOrder) = krv::Format(" %s ", head.m_strAuftragsnummer.c_str());
    String(kIdPosition) = krv::Format(" %s ", head.m_strPositionsnummer.c_str());
    const std::string& type = head.m_strProfiltyp;
    String(kIdProfileNr) = krv::Format(" %6ld ", static_cast<long>(krv::Atoi64(type)));
    const size_t point = type.find('.');
    // At most two characters after the point count: "123.04" gives "04" and is shown as 4. A point
    // at the very end is allowed, since substr accepts a start equal to the length. Without a
    // point the fix position is 0.
    const long fix = point == std::string::npos ? 0 : static_cast<long>(krv::Atoi(type.substr(point + 1, 2)));
    String(kIdFixPosition) = krv::Format(" %2ld ", fix);
    String(kIdLength) = krv::Format(" %7.1f ", krv::Atof(head.m_strProfillaenge));
    String(kIdTarget) = krv::Format(" %s ", head.m_strSollAnzahl.c_str());
    String(kIdActual) = krv::Format(" %s ", head.m_strIstAnzahl.c_str());
    const std::string& cut = head.m_strSchnittlage;
    // Characters 0 and 2 are the left and right end seen from above, 1 and 3 the same ends seen
    // from the side: "abcd" becomes " ac " and " bd ". The size test guards the indexing; a
    // shorter text gives four blanks, the same width.
    if (cut.size() >= 4) {
        String(kIdCutStart) = krv::Format(" %c%c ", cut[0], cut[2]);
        String(kIdCutEnd) = krv::Format(" %c%c ", cut[1], cut[3]);
    } else {
        String(kIdCutStart) = "    ";
        String(kIdCutEnd) = "    ";
    }
    String(kIdInfo) = krv::Format(" %s ", head.m_strInfoDaten.c_str());
    // Places are counted from 0 inside and shown from 1.
    String(kIdPlace) = krv::Format(" %d ", m_Place.GetPlaceNr() + 1);
    const CProfilDaten* profile = bg.GetProfilDaten();
    String(kIdProfileName) = profile != nullptr ? profile->m_strName : std::string();
    String(kIdSpare).clear();
}

// Besides drawing, this may change the profile name string. On false the label keeps its previous
// picture, because the pixmap is set only at the end.
bool CAufspannplatzDialog::DrawPlacePicture(const CBgDaten& bg)
{
    auto* picture = ControlAs<QLabel>(kIdPicture);
    if (picture == nullptr)
        return false;
    // The area inside the frame sets the size of the image, so the label must have its final
    // geometry before this call.
    const QRect client = picture->contentsRect();
    if (client.width() <= 0 || client.height() <= 0)
        return false;
    krv::DeviceContext dc(client.width(), client.height());
    const int side = m_Place.m_nAufspannArt;
    // Removes the first profile's name set by FillStrings. It stays empty if the part has no
    // drawing of its own; otherwise the mirrored name replaces it below.
    if (side == 3)
        String(kIdProfileName).clear();
    // The background comes first, so that the section is drawn over it, and it yields the area the
    // section is placed in.
    const krv::ui::PlacePictureArea area =
        krv::ui::DrawPlaceBackground(dc, side, bg.GetKopfdaten().m_nFestanschlag != 0, krv::ui::PlaceBars::Dialog);
    // A part with its own drawing uses the second profile on side 3 and the first one elsewhere.
    // Without a drawing the first profile serves on every side. If that profile is missing, the
    // background alone is shown and the result is still true.
    if (bg.m_ProfilDxf.HatElemente()) {
        if (side == 3) {
            // The part of the left half lies in the mirrored fix position of
            // its second profile. The name goes into a copy of the position
            // data only, with the Y shift 0; the part's data keep theirs.
            const CProfilDaten* second = bg.GetProfilDaten2();
            std::string name;
            if (second == nullptr || !krv::ui::MirroredProfileName(second->m_strName, name))
                return false;
            CProfilDaten shown;
            shown.m_Zeichenwerte = second->m_Zeichenwerte;
            shown.m_Zeichenwerte.m_dVerschiebungY = 0.0;
            // The common data come from the first profile although the drawing values are the
            // second's; without a first profile they keep their defaults.
            if (const CProfilDaten* first = bg.GetProfilDaten())
                shown.m_Common = first->m_Common;
            String(kIdProfileName) = name;
            krv::ui::DrawPartSection(dc, area, bg, shown, name);
        } else if (const CProfilDaten* first = bg.GetProfilDaten()) {
            krv::ui::DrawPartSection(dc, area, bg, *first, std::string());
        }
    } else if (const CProfilDaten* first = bg.GetProfilDaten()) {
        // A part without a drawing of its own: its profile's contours.
        krv::ui::DrawPartSection(dc, area, bg, *first, std::string());
    }
    picture->setPixmap(QPixmap::fromImage(krv::ui::ToImage(dc)));
    picture->update();
    return true;
}

// Each early return before the lock is taken leaves m_bCheckRan false, which ShowCheckCaption
// turns into "not run" as long as the list is empty.
void CAufspannplatzDialog::FillCheckList(const CBgDaten& bg)
{
    auto* list = ControlAs<QListWidget>(kIdChecks);
    if (list == nullptr || g_pGlobalMachineManager == nullptr)
        return;
    auto add = [list](unsigned textId) { list->addItem(Qt8(krv::ui::HostText(textId))); };
    const CProfilDaten* second = bg.GetProfilDaten2();
    // A second profile with a status other than 0 ends the check here on this machine type. The
    // limits are not tested, but the list is no longer empty, so the caption does not claim a
    // result.
    if (g_pGlobalMachineManager->GetRealMachineID().IsFJD() && second != nullptr && second->m_nStatus != 0) {
        add(kTextSecondProfile);
        add(kTextCheckHint);
        return;
    }
    CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(-1);
    if (proxy == nullptr)
        return;
    bool fits = true;
    {
        // The block keeps the lock short: only the lookup and the check run under it, and the list
        // is filled after the release. If locking fails, there is nothing to release.
        CPointerSaveMachine handle;
        if (!proxy->LockMachine(handle, "AufspannplatzDialog", __LINE__))
            return;
        CMagazinplatz* place = nullptr;
        // The machine and the place found in it may be used only until ReleasePointer; just the
        // result in fits leaves the block.
        if (CMachine* machine = handle.GetPointerMachine();
            machine != nullptr &&
            machine->GetObjectByKind(place, CMagazinePlaceIdent(1, CMagazinePlaceIdent::kMachinePlace, -1)) &&
            place != nullptr) {
            // out and message are there because the call needs them. Only its return value is
            // used, and the list shows fixed host texts.
            CVektor out;
            std::string message;
            fits = place->CheckClampingLimits(out, const_cast<CBgDaten*>(&bg), message);
        }
        proxy->ReleasePointer(handle);
    }
    m_bCheckRan = true;
    if (!fits) {
        add(kTextDoesNotFit);
        add(kTextCheckHint);
    }
}

void CAufspannplatzDialog::ShowCheckCaption()
{
    auto* caption = findChild<QLabel*>(QStringLiteral("checksCaption"));
    const auto* list = ControlAs<QListWidget>(kIdChecks);
    // Messages come first, whether or not the limits were tested. Only for an empty list does
    // m_bCheckRan decide between "fits" and "not run".
    if (caption != nullptr && list != nullptr)
        caption->setText(list->count() > 0 ? QStringLiteral("Clamping check:")
                         : m_bCheckRan     ? QStringLiteral("Clamping check: the part fits the place")
                                           : QStringLiteral("Clamping check: not run (no machine)"));
}

bool CAufspannplatzDialog::OnInitDialog()
{
    if (m_bShowTakeButton)
        if (QWidget* take = Control(kIdTake))
            take->setVisible(true);
    // Null for an empty place: then only the place number is filled in, and neither picture nor
    // check follows.
    const CBgDaten* bg = PartOnPlace(m_Place);
    if (bg != nullptr)
        FillStrings(*bg);
    else
        String(kIdPlace) = krv::Format(" %d ", m_Place.GetPlaceNr() + 1);
    if (QWidget* picture = Control(kIdPicture)) {
        const QWidget* ok = Control(krv::ui::kIdOk);
        const QWidget* cancel = Control(krv::ui::kIdCancel);
        if (ok != nullptr && cancel != nullptr) {
            // Fitted before DrawPlacePicture, which takes the image size from the label. Take lies
            // level with OK and Cancel, so the shortened picture clears it as well.
            const QRect fitted =
                FitPictureAboveButtons(picture->geometry(), ok->geometry(), cancel->geometry(), picture->size());
            if (fitted != picture->geometry())
                picture->setGeometry(fitted);
        }
    }
    // A picture that cannot be drawn ends the start-up here, before the base class and the check
    // list have had their turn.
    if (bg != nullptr && !DrawPlacePicture(*bg))
        return false;
    // All strings are final at this point; nothing below changes them.
    CKrvDialog::OnInitDialog();
    if (bg != nullptr)
        FillCheckList(*bg);
    // Must stay last, as it reads the list and the flag that FillCheckList leaves behind.
    ShowCheckCaption();
    return true;
}
