/*
 * Shows the axis values of a PLC data proxy in read-only fields. The constructor builds the fields
 * with placeholder texts; values appear only with Refresh, to which OnUpdate, OnMessage and a
 * posted event all lead. Refresh copies the values, formats them and finds each field by its
 * control number, which serves as the Qt object name, then updates the link line. Since it changes
 * widgets, it must run on the GUI thread.
 */
#include "ui/ServiceView.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Text.h"
#include "production/SavePLC_Daten.h"
#include "production/TaskCoordination.h"

IMPLEMENT_DYNCREATE(CServiceView, CObject)
static const krv::ClassRegistration registerServiceView(RUNTIME_CLASS(CServiceView));

namespace {

// Serves both as the starting value of the positions when there is no proxy and as the marker that
// ServiceViewText compares exactly, so it must stay identical to the value the proxy uses for an
// unset position.
constexpr double kUnsetPosition = -9999999.0;

// Posted messages reach the view as events of this type (WM_USER + 5).
const QEvent::Type kRefreshEventType = static_cast<QEvent::Type>(QEvent::User + CServiceView::kMsgRefresh);

}  // namespace

std::string ServiceViewText(double value, double unset)
{
    return value != unset ? krv::Format("%4.3f ", value) : std::string(CServiceView::kUnsetText);
}

CServiceView::CServiceView(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    struct Field {
        int id;
        const char* label;
        const char* unit;
        int row, col;
    };
    // The PLC reports no C angle of either head of this machine: those
    // fields stay unknown and say why.
    constexpr const char* kNotReported = "\u00b0 (not reported)";
    // The column is that of the label; the edit takes the next one and the unit the one after, so
    // the second set starts at column 3. Row 0 holds the headings.
    const Field fields[] = {{kIdX1, "X", "mm", 1, 0},          {kIdY1, "Y", "mm", 2, 0},
                            {kIdZ1, "Z", "mm", 3, 0},          {kIdA1, "A", "\u00b0", 4, 0},
                            {kIdC1, "C", kNotReported, 5, 0},  {kIdX2, "X2", "mm", 1, 3},
                            {kIdY2, "Y2", "mm", 2, 3},         {kIdZ2, "Z2", "mm", 3, 3},
                            {kIdAngle2, "A2", "\u00b0", 4, 3}, {kIdSpare, "C2", kNotReported, 5, 3}};
    grid->addWidget(new QLabel(QStringLiteral("<b>First axis set</b>"), this), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("<b>Second axis set</b>"), this), 0, 3, 1, 3);
    for (const Field& f : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), this), f.row, f.col);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(f.id));
        // Values to read, not to type: no focus, no cursor, the window's
        // colour behind them.
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignRight);
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { background: palette(window); border: 1px solid palette(mid); }"));
        edit->setText(QString::fromLatin1(kUnsetText));
        // Compares pointers, not characters: it matches because the table entries hold
        // kNotReported itself. An equal text written out as its own literal need not match.
        if (f.unit == kNotReported)
            edit->setToolTip(QStringLiteral("The PLC reports no such angle for this machine"));
        grid->addWidget(edit, f.row, f.col + 1);
        grid->addWidget(new QLabel(QString::fromUtf8(f.unit), this), f.row, f.col + 2);
    }
    // Whether the values come from a PLC: they are unset while the link is down.
    auto* link = new QLabel(this);
    link->setObjectName(QStringLiteral("linkState"));
    grid->addWidget(link, 6, 0, 1, 6);
    grid->setRowStretch(7, 1);
    ShowLinkState();
}

// A null at any step, from the manager to the task coordination, counts as no machine. The state
// is that of the active machine even when SetProxy has supplied another source for the values.
void CServiceView::ShowLinkState()
{
    auto* link = findChild<QLabel*>(QStringLiteral("linkState"));
    if (link == nullptr)
        return;
    CGlobalMachineAccess* access =
        g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetMachineAccess(-1) : nullptr;
    const CTaskCoordination_Krv* coordination = access != nullptr ? access->GetTaskCoordination() : nullptr;
    link->setText(coordination == nullptr          ? QStringLiteral("PLC link: none (no machine set up)")
                  : coordination->IsPlcConnected() ? QStringLiteral("PLC link: up")
                                                   : QStringLiteral("PLC link: down (the values are unset)"));
}

CServiceView::~CServiceView() = default;

void CServiceView::OnUpdate(const void* sender)
{
    // The addresses are compared as they are, so a sender must pass its CServiceView pointer; one
    // converted to the CObject base can have a different address and would not be recognised.
    if (sender != this)
        Refresh();
}

void CServiceView::OnMessage(unsigned message)
{
    if (message == kMsgRefresh)
        Refresh();
}

bool CServiceView::event(QEvent* e)
{
    if (e->type() == kRefreshEventType) {
        Refresh();
        return true;
    }
    return QWidget::event(e);
}

void CServiceView::Refresh()
{
    // A proxy set with SetProxy takes precedence; otherwise the active machine is looked up anew
    // on each refresh, so a change of machine shows at the next one.
    CSavePLC_Daten* proxy = m_pProxy;
    if (proxy == nullptr && g_pGlobalMachineManager != nullptr) {
        if (CGlobalMachineAccess* access = g_pGlobalMachineManager->GetMachineAccess(-1))
            proxy = access->GetSavePLCDaten();
    }
    // The copy: each forwarder takes and releases the lock by itself; without
    // a proxy every value is shown as unset.
    CVektor p1(kUnsetPosition, kUnsetPosition, kUnsetPosition);
    CVektor p2 = p1;
    // Nothing is assigned to the angles without a proxy, so what they show then rests on the
    // values their default constructor sets.
    CSchwenkwinkel w1;
    CSchwenkwinkel w2;
    if (proxy != nullptr) {
        // The four reads lock separately, so a position and its angle can stem from different PLC
        // updates.
        p1 = proxy->GetIstPosition();
        w1 = proxy->GetIstSchwenkwinkel();
        p2 = proxy->GetIstPosition2();
        w2 = proxy->GetIstSchwenkwinkel2();
    }
    // The second swivel angle is unset with either marker: the angle's own
    // (9999.9) or the position's.
    const std::string angle2 =
        w2.A == CSchwenkwinkel::kUnset ? std::string(kUnsetText) : ServiceViewText(w2.A, kUnsetPosition);
    const std::pair<int, std::string> texts[] = {{kIdX1, ServiceViewText(p1.x, kUnsetPosition)},
                                                 {kIdY1, ServiceViewText(p1.y, kUnsetPosition)},
                                                 {kIdZ1, ServiceViewText(p1.z, kUnsetPosition)},
                                                 {kIdA1, ServiceViewText(w1.A, CSchwenkwinkel::kUnset)},
                                                 {kIdC1, ServiceViewText(w1.C, CSchwenkwinkel::kUnset)},
                                                 {kIdX2, ServiceViewText(p2.x, kUnsetPosition)},
                                                 {kIdY2, ServiceViewText(p2.y, kUnsetPosition)},
                                                 {kIdZ2, ServiceViewText(p2.z, kUnsetPosition)},
                                                 {kIdAngle2, angle2},
                                                 {kIdSpare, kUnsetText}};
    for (const auto& [id, text] : texts)
        if (auto* edit = findChild<QLineEdit*>(QString::number(id)))
            edit->setText(QString::fromStdString(krv::Cp1252ToUtf8(text)));
    ShowLinkState();
    m_bRefreshPending = false;
}

// An unknown id gives an empty string, while an unset value gives the placeholder text, so the two
// can be told apart.
std::string CServiceView::ControlText(int controlId) const
{
    const auto* edit = findChild<QLineEdit*>(QString::number(controlId));
    return edit == nullptr ? std::string() : krv::Utf8ToCp1252(edit->text().toStdString());
}
