#pragma once
// Exchange of lengths, diameters, feeds and angles in edit fields with a fixed
// number of decimals: shown without trailing zeros (one digit after the point
// always stays), read back with a decimal comma or point.

#include <string>

namespace krv::ui {

class CDataExchange;

// Host text shown when a field is not a number.
inline constexpr unsigned kTextNotANumber = 61713;

// Value kinds of DDX_DoubleText: kind 6 stores a float, every other a double.
inline constexpr int kKindFloat = 6;
inline constexpr int kKindDouble = 15;

void DDX_Double1(CDataExchange* dx, int controlId, double& value);
void DDX_Double2(CDataExchange* dx, int controlId, double& value);
void DDX_Double3(CDataExchange* dx, int controlId, double& value);
// member points to a float (kind 6) or a double; current is its value.
void DDX_DoubleText(CDataExchange* dx, int controlId, void* member, double current, int decimals, int kind);

// Leading blanks and tabs skipped, the first comma read as a point, the C
// library's conversion (signs, exponents); a result of exactly 0 only when the
// text starts with '+', '-' or '0'; trailing blanks and tabs; then the end.
bool ParseDoubleText(const std::string& text, double& value);
// Removes trailing zero digits but keeps one digit after the decimal point.
void TrimTrailingZeros(std::string& text);

}  // namespace krv::ui
