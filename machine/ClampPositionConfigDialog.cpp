/*
 * Moves clamp positions between the machine's clamp units and a fixed set of twelve edit fields.
 * OnInitDialog copies rounded positions and range labels into the arrays, the fields are then
 * changed through SetPosition or the window, and OnOK checks them before it writes anything back.
 * Index i means the same clamp in the list, the fields and the labels. The clamp list is borrowed
 * and read anew in each step, so it must outlive the dialog's use.
 */
#include "machine/ClampPositionConfigDialog.h"

#include <algorithm>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "machine/Spanneinheit.h"
#include "platform/Errors.h"
#include "platform/Text.h"

namespace {

// Replaces the first "%n" in text by value.
void ReplacePlaceholder(std::string& text, const char* placeholder, const std::string& value)
{
    const std::size_t at = text.find(placeholder);
    // The length 2 fits markers such as %1; a host text without the marker stays as it is.
    if (at != std::string::npos)
        text.replace(at, 2, value);
}

}  // namespace

CClampPositionConfigDialog::CClampPositionConfigDialog(ClampList* clamps, void* parent)
    : m_pClamps(clamps), m_pParent(parent)
{}

CClampPositionConfigDialog::~CClampPositionConfigDialog() = default;

int CClampPositionConfigDialog::ClampCount() const
{
    // Clamps past the twelfth have no field, so they are neither shown, checked nor written; a
    // null list counts as zero clamps.
    return m_pClamps == nullptr ? 0 : std::min(m_pClamps->GetSize(), kMaxClamps);
}

bool CClampPositionConfigDialog::OnInitDialog()
{
    const std::string text = LoadHostText(kTextRange);
    for (int i = 0; i < ClampCount(); ++i) {
        const CSpanneinheit* clamp = m_pClamps->GetAt(i);
        if (clamp == nullptr)
            continue;
        const auto k = static_cast<std::size_t>(i);
        m_dPositions[k] = DoubleRound(clamp->m_dSpannposition, 2, 5);
        m_strRanges[k] = krv::Format("( %s %10.2f - %10.2f )", text.c_str(), clamp->m_Verschiebposition_Min,
                                     clamp->m_Verschiebposition_Max);
    }
    m_strLastMessage.clear();
    m_bOpen = true;
    return true;
}

bool CClampPositionConfigDialog::OnOK()
{
    m_strLastMessage.clear();
    // The framework's field validation: every field is a number within its range.
    for (int i = 0; i < kMaxClamps; ++i) {
        const double value = m_dPositions[static_cast<std::size_t>(i)];
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(value >= kFieldMin && value <= kFieldMax)) {
            m_strLastMessage = krv::Format("Please enter a number between %.2f and %.2f.", kFieldMin, kFieldMax);
            return false;
        }
    }
    const int count = ClampCount();
    for (int i = 0; i < count; ++i) {
        const CSpanneinheit* clamp = m_pClamps->GetAt(i);
        if (clamp == nullptr)
            continue;
        const double value = m_dPositions[static_cast<std::size_t>(i)];
        if (value < clamp->m_Verschiebposition_Min || value > clamp->m_Verschiebposition_Max) {
            std::string range = LoadHostText(kTextOutOfRange);
            ReplacePlaceholder(range, "%1", krv::Format("%4.2f", clamp->m_Verschiebposition_Min));
            ReplacePlaceholder(range, "%2", krv::Format("%4.2f", clamp->m_Verschiebposition_Max));
            // The message counts clamps from 1, so index 2 is reported as clamp 3.
            m_strLastMessage = LoadHostText(kTextClamp) + krv::Format("%d:  ", i + 1) + range;
            SendAfxMessageBox(m_strLastMessage, 0);
            return false;
        }
    }
    // Writing starts only after the last check has passed, so a refused third clamp leaves the
    // first two units unchanged.
    for (int i = 0; i < count; ++i)
        if (CSpanneinheit* clamp = m_pClamps->GetAt(i))
            clamp->m_dSpannposition = m_dPositions[static_cast<std::size_t>(i)];
    m_bOpen = false;
    return true;
}

double CClampPositionConfigDialog::GetPosition(int index) const
{
    return krv::At(m_dPositions, index, "clamp position field");
}

void CClampPositionConfigDialog::SetPosition(int index, double value)
{
    krv::At(m_dPositions, index, "clamp position field") = value;
}

const std::string& CClampPositionConfigDialog::GetRangeLabel(int index) const
{
    return krv::At(m_strRanges, index, "clamp range label");
}
