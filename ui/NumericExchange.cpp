/*
 * Moves a number between a member and a line edit, with a fixed count of decimals going out and a
 * tolerant parse coming back. The three DDX_Double wrappers choose the decimals and pass the
 * member twice, as address and as value; DDX_DoubleText then formats and trims, or parses and
 * stores, as m_bSaveAndValidate says.
 */
#include "ui/NumericExchange.h"

#include <QLineEdit>

#include <cstdlib>

#include "platform/Text.h"
#include "ui/DataExchange.h"
#include "ui/UiMessages.h"

namespace krv::ui {

void TrimTrailingZeros(std::string& text)
{
    const auto point = text.find('.');
    if (point == std::string::npos)
        return;
    // Stopping at point + 2 keeps the point and one digit: "12.500" becomes "12.5" and "3.000"
    // becomes "3.0".
    while (text.size() > point + 2 && text.back() == '0')
        text.pop_back();
}

bool ParseDoubleText(const std::string& text, double& value)
{
    std::string buffer = text;
    size_t pos = 0;
    while (pos < buffer.size() && (buffer[pos] == ' ' || buffer[pos] == '\t'))
        ++pos;
    const auto comma = buffer.find(',');
    if (comma != std::string::npos)
        buffer[comma] = '.';
    const char* begin = buffer.c_str() + pos;
    char* end = nullptr;
    const double parsed = StrtodC(begin, &end);
    if (end == begin)
        return false;
    // Text such as ".0" converts to 0 but starts with a point, so it is refused, while "0,0" and
    // "-0" pass.
    if (parsed == 0.0 && *begin != '+' && *begin != '-' && *begin != '0')
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    // Written on success alone, so a refused text leaves the caller's number as it was.
    value = parsed;
    return true;
}

void DDX_DoubleText(CDataExchange* dx, int controlId, void* member, double current, int decimals, int kind)
{
    QWidget* w = dx->PrepareEditCtrl(controlId);
    auto* edit = dynamic_cast<QLineEdit*>(w);
    if (!dx->m_bSaveAndValidate) {
        std::string text = krv::Format("%.*f", decimals, current);
        TrimTrailingZeros(text);
        if (edit != nullptr)
            edit->setText(QString::fromStdString(text));
        return;
    }
    // The control's text, as far as the original's 64-character buffer held it.
    std::string text = edit != nullptr ? krv::Utf8ToCp1252(edit->text().toStdString()) : std::string();
    if (text.size() > 63)
        text.resize(63);
    double value = 0.0;
    if (!ParseDoubleText(text, value)) {
        ShowHostMessage(kTextNotANumber, kMbOk);
        dx->Fail();
    }
    // The void pointer carries no type, so kind must match what member really points to.
    if (kind == kKindFloat)
        *static_cast<float*>(member) = static_cast<float>(value);
    else
        *static_cast<double*>(member) = value;
}

void DDX_Double1(CDataExchange* dx, int controlId, double& value)
{
    DDX_DoubleText(dx, controlId, &value, value, 1, kKindDouble);
}

void DDX_Double2(CDataExchange* dx, int controlId, double& value)
{
    DDX_DoubleText(dx, controlId, &value, value, 2, kKindDouble);
}

void DDX_Double3(CDataExchange* dx, int controlId, double& value)
{
    DDX_DoubleText(dx, controlId, &value, value, 3, kKindDouble);
}

}  // namespace krv::ui
