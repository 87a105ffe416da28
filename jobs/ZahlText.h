#pragma once
// Numbers of the bar listing and the bar's BG data written as the format
// function writes them ("%.1f", "%7.1f", "%05d"), without it: the format
// function takes a C-locale scope and vsnprintf for each text.

#include <charconv>
#include <cmath>
#include <string>

#include "platform/Text.h"

namespace krv {

// Appends the value as "%.1f" writes it.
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

// "%*.1f": the value, spaces in front up to width characters.
inline std::string ZehntelText(double value, std::size_t width)
{
    std::string text;
    ZehntelAnhaengen(text, value);
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// "%05d" after the prefix: the sign, then the digits with zeros in front up
// to five characters in all.
inline std::string MitNummer05(const char* prefix, int value)
{
    std::string text(prefix);
    const auto magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const std::size_t length = static_cast<std::size_t>(end - digits) + (value < 0 ? 1 : 0);
    if (value < 0)
        text += '-';
    if (length < 5)
        text.append(5 - length, '0');
    text.append(digits, end);
    return text;
}

}  // namespace krv
