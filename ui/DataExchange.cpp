/*
 * Moves values between a dialog's members and its Qt controls, in the direction given by
 * m_bSaveAndValidate. A DDX_ function fetches its control through PrepareCtrl or PrepareEditCtrl,
 * which also notes the control number in the exchange object; the DDV_ checks have no control
 * number of their own and rely on that note, so a check must come right after the DDX_ call for
 * its field. A failed conversion or check goes through FailWith to Fail, whose exception leaves
 * DoDataExchange at once. Texts are Windows-1252 bytes on the member side and Unicode on the Qt
 * side.
 */
#include "ui/DataExchange.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <locale.h>

#include "platform/Text.h"
#include "ui/KrvDialog.h"
#include "ui/UiMessages.h"

namespace krv::ui {

namespace {

// Goes through UTF-8, since std::string carries no encoding of its own; the result has one byte
// per character, which DDV_MaxChars relies on when it counts bytes.
std::string ToBytes(const QString& text)
{
    return krv::Utf8ToCp1252(text.toStdString());
}
QString FromBytes(const std::string& text)
{
    return QString::fromStdString(krv::Cp1252ToUtf8(text));
}

// Tries the widget kinds in turn; a widget of another kind yields an empty text instead of a
// failure.
std::string WindowText(QWidget* w)
{
    if (auto* edit = dynamic_cast<QLineEdit*>(w))
        return ToBytes(edit->text());
    if (auto* combo = dynamic_cast<QComboBox*>(w))
        return ToBytes(combo->currentText());
    if (auto* label = dynamic_cast<QLabel*>(w))
        return ToBytes(label->text());
    if (auto* button = dynamic_cast<QAbstractButton*>(w))
        return ToBytes(button->text());
    if (auto* text = dynamic_cast<QPlainTextEdit*>(w))
        return ToBytes(text->toPlainText());
    return {};
}

// For a combo box this reaches only the edit line: Qt ignores setEditText on a box that is not
// editable.
void SetWindowText(QWidget* w, const std::string& value)
{
    if (auto* edit = dynamic_cast<QLineEdit*>(w))
        edit->setText(FromBytes(value));
    else if (auto* combo = dynamic_cast<QComboBox*>(w))
        combo->setEditText(FromBytes(value));
    else if (auto* label = dynamic_cast<QLabel*>(w))
        label->setText(FromBytes(value));
    else if (auto* button = dynamic_cast<QAbstractButton*>(w))
        button->setText(FromBytes(value));
    else if (auto* text = dynamic_cast<QPlainTextEdit*>(w))
        text->setPlainText(FromBytes(value));
}

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

bool SkipBlanksAtEnd(const char* p)
{
    return *SkipBlanks(p) == '\0';
}

// The C library's integer conversion of the whole text (blanks around it allowed).
bool ParseInt(const std::string& text, int& value)
{
    const char* begin = SkipBlanks(text.c_str());
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    // Refuses text without digits, values outside long or int, and leftovers: "12 " gives 12,
    // while "12.5" stops at the point and fails.
    if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX || !SkipBlanksAtEnd(end))
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Leaves value untouched on failure, as ParseInt does. The decimal sign is the point in any
// process locale, so "3,5" stops at the comma and is refused.
bool ParseReal(const std::string& text, double& value)
{
    const char* begin = SkipBlanks(text.c_str());
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    const double parsed = StrtodC(begin, &end);
    if (end == begin || !SkipBlanksAtEnd(end))
        return false;
    value = parsed;
    return true;
}

// Does not return, because Fail throws; the DDX_ functions count on this and assign the parsed
// value right after the call without an else. The message comes first, so the focus is set after
// it has been shown.
void FailWith(CDataExchange* dx, const std::string& text)
{
    ShowMessage(text, kMbIconExclamation);
    dx->Fail();
}

}  // namespace

double StrtodC(const char* text, char** end)
{
    // Created on the first call and kept for the life of the process. If it cannot be created, the
    // conversion falls back to the process locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c != nullptr ? strtod_l(text, end, c) : std::strtod(text, end);
}

CDataExchange::CDataExchange(CKrvDialog* dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{}

QWidget* CDataExchange::PrepareCtrl(int controlId)
{
    QWidget* w = m_pDlgWnd->Control(controlId);
    // Thrown directly, without a message and before the number is noted, so m_idLastControl still
    // names the control before it.
    if (w == nullptr)
        throw DataExchangeFailure{};
    m_idLastControl = controlId;
    // Cleared for each control so that a check box following an edit does not inherit the edit's
    // flag.
    m_bEditLastControl = false;
    return w;
}

QWidget* CDataExchange::PrepareEditCtrl(int controlId)
{
    QWidget* w = PrepareCtrl(controlId);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = true;
    return w;
}

void CDataExchange::Fail()
{
    // While showing values, or before a control was prepared, there is nothing to focus and only
    // the exception remains.
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        if (QWidget* w = m_pDlgWnd->Control(m_idLastControl)) {
            w->setFocus(Qt::OtherFocusReason);
            if (m_bEditLastControl) {
                if (auto* edit = dynamic_cast<QLineEdit*>(w))
                    edit->selectAll();
            }
        }
    }
    throw DataExchangeFailure{};
}

void DDX_Text(CDataExchange* dx, int controlId, std::string& value)
{
    QWidget* w = dx->PrepareEditCtrl(controlId);
    if (dx->m_bSaveAndValidate)
        value = WindowText(w);
    else
        SetWindowText(w, value);
}

void DDX_Text(CDataExchange* dx, int controlId, int& value)
{
    QWidget* w = dx->PrepareEditCtrl(controlId);
    if (dx->m_bSaveAndValidate) {
        int parsed = 0;
        if (!ParseInt(WindowText(w), parsed))
            FailWith(dx, kTextParseInt);
        value = parsed;
    } else {
        SetWindowText(w, krv::Format("%d", value));
    }
}

void DDX_Text(CDataExchange* dx, int controlId, double& value)
{
    QWidget* w = dx->PrepareEditCtrl(controlId);
    if (dx->m_bSaveAndValidate) {
        double parsed = 0.0;
        if (!ParseReal(WindowText(w), parsed))
            FailWith(dx, kTextParseReal);
        value = parsed;
    } else {
        // DBL_DIG is 15, so 0.1 appears as 0.1 and not with the binary rounding digits that 17
        // would bring out.
        SetWindowText(w, krv::Format("%.*g", DBL_DIG, value));
    }
}

void DDX_Check(CDataExchange* dx, int controlId, int& value)
{
    auto* box = dynamic_cast<QCheckBox*>(dx->PrepareCtrl(controlId));
    // A control of another kind is skipped and value stays as it is, unlike a missing control,
    // which ends the exchange.
    if (box == nullptr)
        return;
    if (dx->m_bSaveAndValidate) {
        value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    } else {
        box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

void DDX_CBString(CDataExchange* dx, int controlId, std::string& value)
{
    auto* combo = dynamic_cast<QComboBox*>(dx->PrepareCtrl(controlId));
    if (combo == nullptr)
        return;
    if (dx->m_bSaveAndValidate) {
        value = ToBytes(combo->currentText());
        return;
    }
    const QString text = FromBytes(value);
    for (int i = 0; i < combo->count(); ++i) {
        // The first match in list order wins and case is ignored: "pro" selects "Profile".
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    if (combo->isEditable())
        combo->setEditText(text);
}

void DDX_CBIndex(CDataExchange* dx, int controlId, int& value)
{
    auto* combo = dynamic_cast<QComboBox*>(dx->PrepareCtrl(controlId));
    if (combo == nullptr)
        return;
    if (dx->m_bSaveAndValidate)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value);
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue)
{
    if (!dx->m_bSaveAndValidate)
        return;
    // Both limits are allowed values: with 0 to 100, 100 passes and 100.5 fails.
    if (value < minValue || value > maxValue) {
        std::string text = krv::Replace(kTextRange, "%1", krv::Format("%.*g", DBL_DIG, minValue));
        text = krv::Replace(text, "%2", krv::Format("%.*g", DBL_DIG, maxValue));
        FailWith(dx, text);
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    if (!dx->m_bSaveAndValidate)
        return;
    if (value < minValue || value > maxValue) {
        std::string text = krv::Replace(kTextRange, "%1", krv::Format("%d", minValue));
        text = krv::Replace(text, "%2", krv::Format("%d", maxValue));
        FailWith(dx, text);
    }
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars)
{
    if (dx->m_bSaveAndValidate) {
        if (static_cast<int>(value.size()) > maxChars)
            FailWith(dx, krv::Replace(kTextMaxChars, "%1", krv::Format("%d", maxChars)));
    } else if (auto* edit = dynamic_cast<QLineEdit*>(dx->m_pDlgWnd->Control(dx->m_idLastControl))) {
        // Works on the control prepared last, so this call has to follow the DDX_Text of the same
        // edit.
        edit->setMaxLength(maxChars);
    }
}

}  // namespace krv::ui
