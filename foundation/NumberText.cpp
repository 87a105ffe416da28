#include "foundation/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/Text.h"

namespace krv {

namespace {

std::string_view WithoutBlanks(std::string_view t)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blank(t.back()))
        t.remove_suffix(1);
    // One leading '+' is the number's sign; a second sign after it makes no number.
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && (t.front() == '+' || t.front() == '-'))
            return {};
    }
    return t;
}

// Trims "12.500000" to "12.5" and "7.000" to "7" for messages.
std::string Shortest(double v)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

}  // namespace

std::optional<double> ReadFiniteNumber(std::string_view text)
{
    const std::string_view t = WithoutBlanks(text);
    if (t.empty())
        return std::nullopt;
    // from_chars takes "nan" and "inf" and no leading '+': the text must start
    // like a decimal number.
    const std::string_view digits = t.front() == '-' ? t.substr(1) : t;
    if (digits.empty() || !((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.'))
        return std::nullopt;
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> ReadWholeNumber(std::string_view text)
{
    const std::string_view t = WithoutBlanks(text);
    if (t.empty())
        return std::nullopt;
    long long v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

std::string ValueRangeText(std::string_view key, std::string_view value, const ValueRange& range)
{
    return Format("%.*s = %.*s is not a valid value (allowed %s to %s)", static_cast<int>(key.size()), key.data(),
                  static_cast<int>(value.size()), value.data(), Shortest(range.lo).c_str(), Shortest(range.hi).c_str());
}

}  // namespace krv
