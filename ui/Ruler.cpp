/*
 * Turns one or two measured points into eight label texts. Each setter stores its point already
 * converted, raises its flag and calls UpdateTexts, which rebuilds the member strings and hands
 * them to the labels through UpdateData and DoDataExchange. ClearStart and ClearEnd only lower a
 * flag, so the labels change at the next UpdateTexts.
 */
#include "ui/Ruler.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>

#include "platform/Text.h"
#include "ui/DataExchange.h"

using krv::Format;

CRuler::CRuler(QWidget* parent) : CKrvDialog(kTemplate, parent)
{
    auto* grid = new QGridLayout(this);
    const int ids[8] = {kIdX, kIdY, kIdZ, kIdDeltaX, kIdDeltaY, kIdDeltaZ, kIdDistance, kIdAngle};
    for (int i = 0; i < 8; ++i) {
        auto* label = Bind(ids[i], new QLabel(this));
        label->setMinimumWidth(160);
        grid->addWidget(label, i % 4, i / 4);
    }
}

// The conversion happens when a point is stored, so changing m_bExchangeCoordinates later leaves
// the points already set as they are.
CVektor CRuler::Taken(const CVektor& p) const
{
    return m_bExchangeCoordinates ? CVektor(p.z, -p.x, p.y) : p;
}

void CRuler::SetStart(const CVektor& p)
{
    m_vStart = Taken(p);
    m_bStart = true;
    UpdateTexts();
}

void CRuler::SetEnd(const CVektor& p)
{
    m_vEnd = Taken(p);
    m_bEnd = true;
    UpdateTexts();
}

void CRuler::UpdateTexts()
{
    if (!m_bStart) {
        m_strX.clear(), m_strY.clear(), m_strZ.clear(), m_strAngle.clear();
    } else {
        m_strX = Format("X: %6.3lf mm", m_vStart.x);
        m_strY = Format("Y: %6.3lf mm", m_vStart.y);
        m_strZ = Format("Z: %6.3lf mm", m_vStart.z);
        if (!m_bEnd) {
            m_strDistance.clear(), m_strDeltaX.clear(), m_strDeltaY.clear(), m_strDeltaZ.clear(), m_strAngle.clear();
        } else {
            const CVektor d = m_vEnd - m_vStart;
            m_strDistance = Format("%6.3lf mm", d.Betrag());
            m_strDeltaX = Format("delta X: %6.3lf mm", d.x);
            m_strDeltaY = Format("delta Y: %6.3lf mm", d.y);
            m_strDeltaZ = Format("delta Z: %6.3lf mm", d.z);
            // Without a z difference the angle lies in the x-y plane; otherwise it is taken from z
            // and the negated y, and x does not enter. A difference of (1, 1, 0) gives 45 degrees,
            // and so does (5, -1, 1).
            const double rad = d.z == 0.0 ? std::atan2(d.y, d.x) : std::atan2(d.z, -d.y);
            m_strAngle = Format("angle: %6.3lf \xB0", rad * 180.0 / 3.141592653589793);
        }
    }
    UpdateData(false);
    update();
}

void CRuler::DoDataExchange(krv::ui::CDataExchange* dx)
{
    krv::ui::DDX_Text(dx, kIdDeltaX, m_strDeltaX);
    krv::ui::DDX_Text(dx, kIdDeltaY, m_strDeltaY);
    krv::ui::DDX_Text(dx, kIdDeltaZ, m_strDeltaZ);
    krv::ui::DDX_Text(dx, kIdDistance, m_strDistance);
    krv::ui::DDX_Text(dx, kIdX, m_strX);
    krv::ui::DDX_Text(dx, kIdY, m_strY);
    krv::ui::DDX_Text(dx, kIdZ, m_strZ);
    krv::ui::DDX_Text(dx, kIdAngle, m_strAngle);
}
