#pragma once
// A length or angle of the job listing as "%.1f" writes it, appended to a
// line without the format function (a C-locale scope and vsnprintf each).

#include <charconv>
#include <cmath>
#include <string>

#include "platform/Text.h"

namespace krv {

inline void ZehntelAnhaengen(std::string& text, double value)
{
    // Most lengths and angles are whole tenths: ten times the value is then
    // a whole number (within far less than half a tenth of the exact
    // product), and its digits with the point before the last are what %.1f
    // writes, the sign of -0.0 included.
    const double tenths = value * 10.0;
    if (std::fabs(tenths) < 1.0e15 && tenths == std::trunc(tenths)) {
        const auto whole = static_cast<long long>(std::fabs(tenths));
        char digits[24];
        char* end = digits;
        if (std::signbit(value))
            *end++ = '-';
        end = std::to_chars(end, digits + sizeof digits, whole / 10).ptr;
        text.append(digits, end);
        text += '.';
        text += static_cast<char>('0' + whole % 10);
        return;
    }
    // Room for the longest double in fixed notation.
    char digits[400];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
    if (ec == std::errc())
        text.append(digits, end);
    else
        text += Format("%.1f", value);
}

}  // namespace krv
