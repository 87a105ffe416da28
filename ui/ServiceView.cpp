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

IMPLEMENT_DYNCREATE(CServiceView, CObject)
static const krv::ClassRegistration registerServiceView(RUNTIME_CLASS(CServiceView));

namespace {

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
        int row, col;
    };
    const Field fields[] = {{kIdX1, "X", 0, 0},      {kIdY1, "Y", 1, 0},  {kIdZ1, "Z", 2, 0},  {kIdA1, "A", 3, 0},
                            {kIdC1, "C", 4, 0},      {kIdX2, "X2", 0, 2}, {kIdY2, "Y2", 1, 2}, {kIdZ2, "Z2", 2, 2},
                            {kIdAngle2, "A2", 3, 2}, {kIdSpare, "", 4, 2}};
    for (const Field& f : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), this), f.row, f.col);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(f.id));
        edit->setReadOnly(true);
        edit->setText(QString::fromLatin1(kUnsetText));
        grid->addWidget(edit, f.row, f.col + 1);
    }
}

CServiceView::~CServiceView() = default;

void CServiceView::OnUpdate(const void* sender)
{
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
    CSavePLC_Daten* proxy = m_pProxy;
    if (proxy == nullptr && g_pGlobalMachineManager != nullptr) {
        if (CGlobalMachineAccess* access = g_pGlobalMachineManager->GetMachineAccess(-1))
            proxy = access->GetSavePLCDaten();
    }
    // The copy: each forwarder takes and releases the lock by itself; without
    // a proxy every value is shown as unset.
    CVektor p1(kUnsetPosition, kUnsetPosition, kUnsetPosition);
    CVektor p2 = p1;
    CSchwenkwinkel w1;
    CSchwenkwinkel w2;
    if (proxy != nullptr) {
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
    m_bRefreshPending = false;
}

std::string CServiceView::ControlText(int controlId) const
{
    const auto* edit = findChild<QLineEdit*>(QString::number(controlId));
    return edit == nullptr ? std::string() : krv::Utf8ToCp1252(edit->text().toStdString());
}
