#pragma once
// Text helpers for the module's byte strings.
//
// std::string holds the bytes the files hold: Windows-1252 text. All helpers
// here work on those bytes; UTF-8 appears only through Cp1252ToUtf8 and
// Utf8ToCp1252, where a UTF-8 world begins (XML, terminal, UI toolkit).
//
// Formatting and number parsing always use the C locale, whatever locale the
// process or the calling thread has set: "%.3f" always writes a '.', and
// Atof("1.5") is always 1.5.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krv {

// printf-style formatting in the C locale (vsnprintf under a per-thread C
// locale; safe to call from any thread). Arguments follow the C rules: pass
// std::string as .c_str(), 64-bit values with "%lld"/"%ld". GCC checks the
// arguments; it warns on "%02.2d" (the '0' is ignored with a precision), so
// write the equivalent "%.2d".
[[gnu::format(printf, 1, 2)]] std::string Format(const char* fmt, ...);
std::string VFormat(const char* fmt, va_list args);

// Number parsing with the C library's atof/atoi/atol rules in the C locale:
// leading blanks (space, \t, \n, \v, \f, \r) are skipped, then the longest
// valid prefix is read ("12abc" -> 12, "1,5" -> 1, "1e" -> 1); nothing valid
// gives 0. Atof accepts what strtod does in the C locale (exponents, "inf",
// "nan", hexadecimal floats) and gives +-HUGE_VAL on overflow.
// Integer overflow is clamped: Atoi to INT_MIN/INT_MAX (as the original
// platform's atoi did; glibc's atoi would wrap), Atol to LONG_MIN/LONG_MAX
// (long has 64 bits here), Atoi64 to INT64_MIN/INT64_MAX.
double Atof(std::string_view text);
int Atoi(std::string_view text);
long Atol(std::string_view text);
int64_t Atoi64(std::string_view text);

// Trimming. Without a set, blanks are space, \t, \n, \v, \f and \r.
std::string Trim(std::string_view text);
// The same part of the text as Trim, as a view of it.
std::string_view TrimmedView(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text, std::string_view chars);
std::string TrimLeft(std::string_view text, std::string_view chars);
std::string TrimRight(std::string_view text, std::string_view chars);
// The same parts of the text as the three above, as views of it.
std::string_view TrimmedView(std::string_view text, std::string_view chars);
std::string_view TrimmedLeftView(std::string_view text, std::string_view chars);
std::string_view TrimmedRightView(std::string_view text, std::string_view chars);

// Windows-1252 casing: ASCII letters, the accented letters 0xC0-0xDE/0xE0-0xFE
// (except the signs 0xD7/0xF7), and the pairs 0x8A/0x9A (S caron),
// 0x8C/0x9C (OE), 0x8E/0x9E (Z caron), 0x9F/0xFF (Y diaeresis).
// 0xDF (sharp s) and 0xB5 (micro) have no single-byte counterpart and stay.
char ToUpperChar(char c);
char ToLowerChar(char c);
std::string MakeUpper(std::string_view text);
std::string MakeLower(std::string_view text);

// Case-insensitive comparison on Windows-1252 bytes: both sides are folded to
// lower case and compared as unsigned bytes (the _stricmp rule).
// Returns <0, 0 or >0 (exactly -1, 0, 1).
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Position of the first case-insensitive occurrence of needle at or after
// start, or std::string::npos. An empty needle is found at start (if
// start <= size). The overloads for const char* and std::string keep calls
// unambiguous next to krv::FindNoCase(path, name) of platform/Files.h.
std::string::size_type FindNoCase(std::string_view haystack, std::string_view needle, std::string::size_type start = 0);
std::string::size_type FindNoCase(const std::string& haystack, std::string_view needle,
                                  std::string::size_type start = 0);
std::string::size_type FindNoCase(const char* haystack, std::string_view needle, std::string::size_type start = 0);

// Replaces every occurrence of from (non-empty) by to, left to right,
// without rescanning replaced text (CString::Replace).
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// Windows-1252 <-> UTF-8.
// Cp1252ToUtf8: every byte maps; the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters U+0081 etc.,
// so that the conversion round-trips.
// Utf8ToCp1252: characters without a Windows-1252 byte become '?', and so does
// each malformed sequence (bad lead byte, overlong form, surrogate, truncated
// sequence) once.
std::string Cp1252ToUtf8(std::string_view cp1252);
std::string Utf8ToCp1252(std::string_view utf8);
// True when text is well-formed UTF-8 (ASCII is).
bool IsValidUtf8(std::string_view text);
// The bytes of a keyed text file as the module compares them (Windows-1252),
// whichever of the two encodings it was saved in: a file that begins with the
// UTF-8 byte-order mark, or that is well-formed UTF-8 and holds bytes above
// 0x7F, is converted (the mark dropped); any other file is taken as
// Windows-1252 as it is (its umlauts, each followed by a plain letter, are
// never well-formed UTF-8).
std::string KeyedTextAsCp1252(std::string bytes);

// Splits at every separator: n separators give n + 1 fields, empty fields
// included; an empty text gives one empty field.
std::vector<std::string> Split(std::string_view text, char separator);

// CString-like substrings. Counts and positions are clamped to the text:
// negative counts give "", a start beyond the end gives "", never a throw.
std::string Left(std::string_view text, int count);
std::string Right(std::string_view text, int count);
std::string Mid(std::string_view text, int first);
std::string Mid(std::string_view text, int first, int count);

}  // namespace krv
