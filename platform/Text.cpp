#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdexcept>

namespace krv {
namespace {

// The C locale as an object, made once. newlocale with "C" cannot fail in
// glibc short of memory exhaustion; then we keep the thread's locale.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches the calling thread to the C locale for its lifetime.
class CLocaleScope {
public:
    CLocaleScope()
    {
        if (locale_t c = CLocale())
            previous_ = uselocale(c);
    }
    ~CLocaleScope()
    {
        if (previous_)
            uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = nullptr;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strto* need a NUL-terminated string; numbers are short, so copying the
// text after the blanks (up to a generous limit) is cheap and safe.
std::string NumberPrefix(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    text.remove_prefix(i);
    // A number never needs more than this; a longer run of digits still
    // parses to the same clamped/rounded value for integers, and doubles
    // lose nothing that matters at 4096 characters.
    if (text.size() > 4096)
        text = text.substr(0, 4096);
    return std::string(text);
}

bool InSet(char c, std::string_view set)
{
    return set.find(c) != std::string_view::npos;
}

std::string_view TrimLeftIf(std::string_view text, bool (*pred)(char, std::string_view), std::string_view set)
{
    size_t i = 0;
    while (i < text.size() && pred(text[i], set))
        ++i;
    return text.substr(i);
}

std::string_view TrimRightIf(std::string_view text, bool (*pred)(char, std::string_view), std::string_view set)
{
    size_t n = text.size();
    while (n > 0 && pred(text[n - 1], set))
        --n;
    return text.substr(0, n);
}

bool BlankPred(char c, std::string_view)
{
    return IsBlank(c);
}
bool SetPred(char c, std::string_view set)
{
    return InSet(c, set);
}

// Unicode code points of Windows-1252 bytes 0x80..0x9F. The five undefined
// bytes map to the C1 control of the same value.
constexpr char32_t kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char CodePointToCp1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighBlock[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Decodes one UTF-8 sequence at text[i]. On success stores the code point and
// the length; on failure stores the length of the maximal malformed part
// (at least 1) and answers false.
bool DecodeUtf8(std::string_view text, size_t i, char32_t& cp, size_t& len)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        cp = b0;
        len = 1;
        return true;
    }
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;  // no overlong forms
        if (b0 == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;  // no overlong forms
        if (b0 == 0xF4)
            hi = 0x8F;  // nothing above U+10FFFF
    } else {
        len = 1;
        return false;
    }
    size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= text.size())
            break;
        const auto b = static_cast<unsigned char>(text[i + k]);
        const unsigned char l = (k == 1) ? lo : 0x80;
        const unsigned char h = (k == 1) ? hi : 0xBF;
        if (b < l || b > h)
            break;
        cp = (cp << 6) | (b & 0x3F);
    }
    len = k;
    return k == need + 1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The position after the leading blanks and an optional sign; negative
// tells whether the sign was '-'.
size_t SkipBlanksAndSign(std::string_view text, bool& negative)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    return i;
}

// The sign and up to 18 digits after the blanks, as strtoll reads them: the
// common short number without a copy of the rest of the line or a locale
// switch. False when more digits follow (strtoll then decides the clamping).
bool ShortDecimal(std::string_view text, long long& value)
{
    bool negative = false;
    size_t i = SkipBlanksAndSign(text, negative);
    const size_t first = i;
    long long v = 0;
    while (i < text.size() && i - first < 18 && IsDigit(text[i]))
        v = v * 10 + (text[i++] - '0');
    if (i < text.size() && IsDigit(text[i]))
        return false;
    value = negative ? -v : v;
    return true;
}

template <typename T>
T Clamped(long long v, T minValue, T maxValue)
{
    if (v < static_cast<long long>(minValue))
        return minValue;
    if (v > static_cast<long long>(maxValue))
        return maxValue;
    return static_cast<T>(v);
}

template <typename T>
T ParseSigned(std::string_view text, T minValue, T maxValue)
{
    long long shortValue = 0;
    if (ShortDecimal(text, shortValue))
        return Clamped(shortValue, minValue, maxValue);
    const std::string s = NumberPrefix(text);
    CLocaleScope cLocale;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str())
        return 0;
    return Clamped(v, minValue, maxValue);
}

}  // namespace

std::string VFormat(const char* fmt, va_list args)
{
    if (!fmt)
        return {};
    CLocaleScope cLocale;
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    va_copy(copy, args);
    std::vsnprintf(out.data(), out.size(), fmt, copy);
    va_end(copy);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string out = VFormat(fmt, args);
    va_end(args);
    return out;
}

namespace {

// A plain decimal "[+-]digits[.digits]" of at most 15 digits, not followed by
// an exponent or a hex marker: the digits as an integer are exact in a double
// and so is every power of ten up to 1e22, so one correctly rounded division
// gives the very double strtod gives. False for everything else.
bool ShortDecimalDouble(std::string_view text, double& value)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    bool negative = false;
    size_t i = SkipBlanksAndSign(text, negative);
    long long digits = 0;
    int count = 0, decimals = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (++count > 15)
            return false;
        digits = digits * 10 + (text[i++] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (++count > 15)
                return false;
            digits = digits * 10 + (text[i++] - '0');
            ++decimals;
        }
    }
    if (count == 0)
        return false;
    if (i < text.size()) {
        const char c = text[i];
        if (c == 'e' || c == 'E' || c == 'x' || c == 'X')
            return false;
    }
    const double v = static_cast<double>(digits) / kPow10[decimals];
    value = negative ? -v : v;
    return true;
}

}  // namespace

double Atof(std::string_view text)
{
    double shortValue = 0.0;
    if (ShortDecimalDouble(text, shortValue))
        return shortValue;
    const std::string s = NumberPrefix(text);
    locale_t c = CLocale();
    char* end = nullptr;
    const double v = c ? strtod_l(s.c_str(), &end, c) : std::strtod(s.c_str(), &end);
    return end == s.c_str() ? 0.0 : v;
}

int Atoi(std::string_view text)
{
    return ParseSigned<int>(text, INT_MIN, INT_MAX);
}
long Atol(std::string_view text)
{
    return ParseSigned<long>(text, LONG_MIN, LONG_MAX);
}
int64_t Atoi64(std::string_view text)
{
    return ParseSigned<int64_t>(text, INT64_MIN, INT64_MAX);
}

// Both ends at once, in one copy: as TrimLeft(TrimRight(text)) does.
std::string_view TrimmedView(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text)
{
    return std::string(TrimmedView(text));
}
std::string TrimLeft(std::string_view text)
{
    return std::string(TrimLeftIf(text, BlankPred, {}));
}
std::string TrimRight(std::string_view text)
{
    return std::string(TrimRightIf(text, BlankPred, {}));
}
std::string_view TrimmedView(std::string_view text, std::string_view chars)
{
    return TrimLeftIf(TrimRightIf(text, SetPred, chars), SetPred, chars);
}
std::string_view TrimmedLeftView(std::string_view text, std::string_view chars)
{
    return TrimLeftIf(text, SetPred, chars);
}
std::string_view TrimmedRightView(std::string_view text, std::string_view chars)
{
    return TrimRightIf(text, SetPred, chars);
}
std::string Trim(std::string_view text, std::string_view chars)
{
    return std::string(TrimmedView(text, chars));
}
std::string TrimLeft(std::string_view text, std::string_view chars)
{
    return std::string(TrimmedLeftView(text, chars));
}
std::string TrimRight(std::string_view text, std::string_view chars)
{
    return std::string(TrimmedRightView(text, chars));
}

namespace {

// The case mappings of Windows-1252, inlined into this file's own loops.
inline char UpperOf(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char>(c - 0x20);
    switch (c) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return ch;
    }
}

inline char LowerOf(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char>(c + 0x20);
    switch (c) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return ch;
    }
}

}  // namespace

char ToUpperChar(char ch)
{
    return UpperOf(ch);
}

char ToLowerChar(char ch)
{
    return LowerOf(ch);
}

std::string MakeUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperOf(c);
    return out;
}

std::string MakeLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerOf(c);
    return out;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(LowerOf(a[i]));
        const auto cb = static_cast<unsigned char>(LowerOf(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string::size_type FindNoCase(std::string_view haystack, std::string_view needle, std::string::size_type start)
{
    if (start > haystack.size())
        return std::string::npos;
    if (needle.size() > haystack.size() - start)
        return std::string::npos;
    const size_t last = haystack.size() - needle.size();
    for (size_t i = start; i <= last; ++i) {
        size_t k = 0;
        while (k < needle.size() && LowerOf(haystack[i + k]) == LowerOf(needle[k]))
            ++k;
        if (k == needle.size())
            return i;
    }
    return std::string::npos;
}

std::string::size_type FindNoCase(const std::string& haystack, std::string_view needle, std::string::size_type start)
{
    return FindNoCase(std::string_view(haystack), needle, start);
}

std::string::size_type FindNoCase(const char* haystack, std::string_view needle, std::string::size_type start)
{
    return FindNoCase(std::string_view(haystack ? haystack : ""), needle, start);
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

namespace {

// The end of the run of ASCII bytes that starts at text[at], looked at eight
// bytes at a time while none of them has its high bit set.
std::size_t AsciiRunEnd(std::string_view text, std::size_t at)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    while (at + sizeof(std::uint64_t) <= text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((word & kHighBits) != 0)
            break;
        at += sizeof word;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
        ++at;
    return at;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp1252[i]);
        if (c < 0x80) {
            // A run of ASCII is the same in both: copied at once.
            const std::size_t end = AsciiRunEnd(cp1252, i);
            out.append(cp1252.substr(i, end - i));
            i = end - 1;
        } else if (c < 0xA0)
            AppendUtf8(out, kHighBlock[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            const std::size_t end = AsciiRunEnd(utf8, i);
            out.append(utf8.substr(i, end - i));
            i = end;
            continue;
        }
        char32_t cp = 0;
        size_t len = 1;
        if (DecodeUtf8(utf8, i, cp, len))
            out += CodePointToCp1252(cp);
        else
            out += '?';
        i += len;
    }
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        size_t len = 1;
        if (!DecodeUtf8(text, i, cp, len))
            return false;
        i += len;
    }
    return true;
}

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> fields;
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(separator, pos);
        if (hit == std::string_view::npos)
            break;
        fields.emplace_back(text.substr(pos, hit - pos));
        pos = hit + 1;
    }
    fields.emplace_back(text.substr(pos));
    return fields;
}

std::string Left(std::string_view text, int count)
{
    if (count <= 0)
        return {};
    return std::string(text.substr(0, static_cast<size_t>(count)));
}

std::string Right(std::string_view text, int count)
{
    if (count <= 0)
        return {};
    const size_t n = static_cast<size_t>(count);
    if (n >= text.size())
        return std::string(text);
    return std::string(text.substr(text.size() - n));
}

std::string Mid(std::string_view text, int first)
{
    if (first < 0)
        first = 0;
    if (static_cast<size_t>(first) >= text.size())
        return {};
    return std::string(text.substr(static_cast<size_t>(first)));
}

std::string Mid(std::string_view text, int first, int count)
{
    if (first < 0)
        first = 0;
    if (count <= 0 || static_cast<size_t>(first) >= text.size())
        return {};
    return std::string(text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

std::string KeyedTextAsCp1252(std::string bytes)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (std::string_view(bytes).substr(0, kBom.size()) == kBom)
        return Utf8ToCp1252(std::string_view(bytes).substr(kBom.size()));
    const bool high = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    if (high && IsValidUtf8(bytes))
        return Utf8ToCp1252(bytes);
    return bytes;
}

}  // namespace krv
