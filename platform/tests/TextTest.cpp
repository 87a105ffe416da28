/*
 * Checks formatting, number parsing, trimming, letter case, searching, code page conversion and
 * splitting, largely through tables of inputs and expected results. One fixture puts the process
 * into a locale with a decimal comma, which it finds or builds once for its tests, to show that
 * Format and Atof keep to the point. Windows-1252 letters are written as byte escapes, 0xE4 for
 * a-umlaut, so they do not depend on the encoding of the source. Where a hex digit follows such an
 * escape the literal is split, as the escape would otherwise swallow it.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <locale>
#include <sstream>
#include <string>

namespace {

using krv::Format;

// Puts the process into a locale whose decimal point is ',' for one test.
// Uses an installed German/French locale when there is one; otherwise builds
// de_DE with localedef into a temporary LOCPATH. Restores "C" afterwards.
class CommaLocaleTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. If no locale can be found or built, nothing
    // fails here: localeName_ stays empty and SetUp skips the tests.
    static void SetUpTestSuite()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE.ISO-8859-1", "fr_FR.UTF-8"}) {
            if (TryLocale(name))
                return;
        }
        namespace fs = std::filesystem;
        // localedef compiles this source file; without it there is nothing to build from.
        if (!fs::exists("/usr/share/i18n/locales/de_DE"))
            return;
        // The process id keeps test runs at the same time out of each other's folder.
        localeDir_ = fs::temp_directory_path() / ("krv_text_locale_" + std::to_string(::getpid()));
        fs::create_directories(localeDir_);
        const std::string cmd =
            "localedef -i de_DE -f ISO-8859-1 '" + (localeDir_ / "de_DE.ISO-8859-1").string() + "' >/dev/null 2>&1";
        // The exit status is not used: whether the locale can be loaded is what counts, and
        // TryLocale finds that out.
        [[maybe_unused]] const int rc = std::system(cmd.c_str());
        ::setenv("LOCPATH", localeDir_.c_str(), 1);
        // glibc looks for locales in LOCPATH, so it has to be set before this attempt. On success
        // it stays set, since SetUp loads the locale by name again for each test.
        if (!TryLocale("de_DE.ISO-8859-1"))
            ::unsetenv("LOCPATH");
    }

    static void TearDownTestSuite()
    {
        std::setlocale(LC_ALL, "C");
        // A name in localeDir_ means that this suite may have set LOCPATH; with an installed
        // locale the environment is left alone.
        if (!localeDir_.empty()) {
            ::unsetenv("LOCPATH");
            std::error_code ec;
            std::filesystem::remove_all(localeDir_, ec);
        }
    }

    // Switches to the locale and straight back to "C", so the process does not stay in it between
    // tests. The name is stored only if the switch worked.
    static bool TryLocale(const char* name)
    {
        if (!std::setlocale(LC_ALL, name))
            return false;
        std::setlocale(LC_ALL, "C");
        localeName_ = name;
        return true;
    }

    void SetUp() override
    {
        // A skip in SetUp keeps the test's body from running; TearDown still runs and sets "C"
        // again.
        if (localeName_.empty())
            GTEST_SKIP() << "no locale with a decimal comma can be made here";
        ASSERT_NE(std::setlocale(LC_ALL, localeName_.c_str()), nullptr);
        // The check must be able to fail: the plain C library now writes a comma.
        char raw[32];
        std::snprintf(raw, sizeof raw, "%.3f", 1.5);
        ASSERT_STREQ(raw, "1,500");
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // Static because googletest makes a new fixture object for each test, while the locale is
    // looked for only once.
    static inline std::string localeName_;
    static inline std::filesystem::path localeDir_;
};

TEST_F(CommaLocaleTest, FormatWritesPointUnderProcessLocale)
{
    EXPECT_EQ(Format("%.3f", 1.5), "1.500");
    // The width counts sign and point: "-2.250" has six characters, so "%7.3f" puts one blank
    // before it.
    EXPECT_EQ(Format("%7.3f|%g|%e", -2.25, 0.5, 1250.0), " -2.250|0.5|1.250000e+03");
    EXPECT_EQ(Format("%5.2lf mm", 3.14159), " 3.14 mm");
}

TEST_F(CommaLocaleTest, ParsingReadsPointUnderProcessLocale)
{
    EXPECT_DOUBLE_EQ(krv::Atof("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(krv::Atof("1,5"), 1.0);  // strtod in de_DE would read 1.5
    EXPECT_DOUBLE_EQ(krv::Atof(" -0.25e1"), -2.5);
}

TEST_F(CommaLocaleTest, FormatWritesPointUnderThreadLocale)
{
    // A copy of the comma locale for this thread only (duplocale rather than
    // newlocale: glibc's newlocale leaks its LOCPATH list).
    locale_t comma = duplocale(LC_GLOBAL_LOCALE);
    ASSERT_NE(comma, static_cast<locale_t>(nullptr));
    // The copy above was taken while the comma locale was still global. With the process back in
    // "C", the comma can now come only from the thread's locale.
    std::setlocale(LC_ALL, "C");
    const locale_t old = uselocale(comma);
    EXPECT_EQ(Format("%.2f", 0.5), "0.50");
    EXPECT_DOUBLE_EQ(krv::Atof("0.75"), 0.75);
    // A locale must not be freed while a thread uses it, so the thread goes back to its old one
    // first.
    uselocale(old);
    freelocale(comma);
}

// A C++ global locale with a ',' decimal point (no C locale change): a
// stream-based formatter would follow it.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(TextFormatTest, IgnoresCppGlobalLocale)
{
    // The locale owns the facet and deletes it with the last locale that refers to it. A locale
    // combined in this way has no name, so making it global leaves the C locale as it was.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // A stream takes the global locale when it is constructed, so the probe has to be made after
    // the change.
    std::ostringstream probe;
    probe << 1.5;
    const std::string viaStream = probe.str();
    const std::string viaFormat = Format("%.1f", 1.5);
    // Put back before the checks, because a failing ASSERT leaves the function at once.
    std::locale::global(previous);
    ASSERT_EQ(viaStream, "1,5");  // the probe is sensitive to the facet
    EXPECT_EQ(viaFormat, "1.5");
}

TEST(TextFormatTest, PrintfConventions)
{
    EXPECT_EQ(Format("%.2d:%.2d:%.2d", 5, 7, 12), "05:07:12");
    // "%02.2d" as old sources write it (GCC warns on it as a literal): same result.
    const char* oldStyle = "%02.2d|%04.4d";
    // For integers a precision makes printf ignore the 0 flag, so the zeros come from ".2" and
    // ".4" and the result equals that of "%.2d|%.4d".
    EXPECT_EQ(Format(oldStyle, 5, 42), "05|0042");
    EXPECT_EQ(Format("%s\\%s", "C:", "L\xE4nge.txt"), "C:\\L\xE4nge.txt");  // bytes pass through
    // 5000000000 does not fit into 32 bits; it shows that "%ld" takes the whole long.
    EXPECT_EQ(Format("G%02d|%.4d|%ld", 7, 42, 5000000000L), "G07|0042|5000000000");
    // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
    // The precision comes from the argument list.
    EXPECT_EQ(Format("%.*f", 2, 1.005), "1.00");
    // Longer than any internal first buffer.
    const std::string longText(2000, 'x');
    EXPECT_EQ(Format("[%s]%d", longText.c_str(), 9), "[" + longText + "]9");
    EXPECT_EQ(Format("%s", ""), "");
}

TEST(TextParseTest, AtofTable)
{
    struct Case {
        const char* text;
        double value;
    };
    // The longest start that forms a number counts: "1e" and "1e+" give 1 because an exponent
    // needs digits, and "- 1" gives 0 because a sign must stand directly before the number. "0x10"
    // is read as hexadecimal, as strtod does.
    const Case cases[] = {
        {"12.5abc", 12.5}, {" \t\n-3e2x", -300.0}, {"", 0.0},    {"abc", 0.0},   {"+7", 7.0},    {".5", 0.5},
        {"1e", 1.0},       {"1e+", 1.0},           {"- 1", 0.0}, {"0x10", 16.0}, {"1.2.3", 1.2}, {"  ", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(krv::Atof(c.text), c.value) << '"' << c.text << '"';
    // A value too large for a double becomes infinity and is not clamped to the largest finite
    // one.
    EXPECT_TRUE(std::isinf(krv::Atof("1e999")));
}

// Short decimals take a quicker path than strtod: the doubles must be the very
// same, to the last bit, and the forms it leaves to strtod read as before.
TEST(TextParseTest, AtofGivesStrtodsDoubleBitForBit)
{
    // Several rows sit around 15 and 16 digits. Whole numbers are exact in a double up to 2^53 =
    // 9007199254740992, so fifteen nines fit, while sixteen nines have to be rounded.
    const char* cases[] = {
        "0.1",
        "0.3",
        "-0.7",
        "2.675",
        "1.005",
        "123456789012345",
        "12345678901234.5",
        "0.000000000000001",
        "999999999999999",
        "9999999999999999",
        "0.1234567890123456",
        "1.",
        "-.5",
        "-0",
        "00000000000000000001.5",
        "4.35",
        "1e5",
        "1.5E-3",
        "0x1p3",
        "inf",
        "-nan",
        "  \t17.25:1",
        "3.14159265358979",
        "1234567.1234567",
    };
    // An explicit "C" locale makes strtod_l a reference that does not depend on the locale of the
    // process.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, static_cast<locale_t>(nullptr));
    for (const char* text : cases) {
        const double expected = strtod_l(text, nullptr, c);
        const double got = krv::Atof(text);
        // NaN has many bit patterns, so here it is enough that both are NaN; the bytes are not
        // compared.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
            continue;
        }
        // Comparing bytes tells -0.0 from 0.0, which == treats as equal; the "-0" row depends on
        // this.
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << '"' << text << "\" " << got << " vs " << expected;
    }
    freelocale(c);
}

TEST(TextParseTest, AtoiTableWithClamping)
{
    struct Case {
        const char* text;
        int value;
    };
    // Reading is decimal throughout: "0x1A" stops at the x and gives 0, and "007" is 7. Values
    // outside int stop at its ends, so 2147483648, one above INT_MAX, gives INT_MAX.
    const Case cases[] = {
        {"  42x", 42},
        {"-17", -17},
        {"+5", 5},
        {"12.9", 12},
        {"", 0},
        {"- 5", 0},
        {"0x1A", 0},
        {"007", 7},
        {"\v\f\r 3", 3},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999", INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(krv::Atoi(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextParseTest, AtolAndAtoi64)
{
    // 3000000000 is beyond int but within a 64-bit long, so it must come back unclamped.
    EXPECT_EQ(krv::Atol(" 3000000000"), 3000000000L);
    EXPECT_EQ(krv::Atol("-99999999999999999999999"), LONG_MIN);
    // The text is one above INT64_MAX and is clamped to it.
    EXPECT_EQ(krv::Atoi64("9223372036854775808"), INT64_MAX);
    EXPECT_EQ(krv::Atoi64("-42abc"), -42);
}

TEST(TextParseTest, ViewsAreNotReadPastTheirEnd)
{
    const std::string digits = "123456";
    // No zero byte ends this view; more digits follow it in the same string. Reading on from
    // data() would give 123456 instead of 123.
    EXPECT_EQ(krv::Atoi(std::string_view(digits).substr(0, 3)), 123);
    EXPECT_EQ(krv::Atol(std::string_view(digits).substr(1, 2)), 23);
    const std::string number = "2.5e3";
    // Here the text goes on with "e3", which would turn 2.5 into 2500.
    EXPECT_DOUBLE_EQ(krv::Atof(std::string_view(number).substr(0, 3)), 2.5);
}

TEST(TextTrimTest, BlanksAndSets)
{
    EXPECT_EQ(krv::Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(krv::TrimLeft("  a "), "a ");
    EXPECT_EQ(krv::TrimRight("  a \t"), "  a");
    EXPECT_EQ(krv::Trim("   "), "");
    // The set is a group of single characters, not a word: "xy" goes in front and "yx" at the end,
    // while the x between a and b stays.
    EXPECT_EQ(krv::Trim("xyaxbyx", "xy"), "axb");
    EXPECT_EQ(krv::TrimLeft("..a.", "."), "a.");
    EXPECT_EQ(krv::TrimRight("..a.", "."), "..a");
    EXPECT_EQ(krv::Trim("\xE4 ", " "), "\xE4");  // high bytes are not blanks
}

// The views with a set are the parts the copies give, inside the text itself.
TEST(TextTrimTest, ViewsWithASetAreThePartsOfTheCopies)
{
    for (const std::string_view text : {" \t a \tb \t", "\t\t", "", "a", "  a;b  ", "\ta\n "}) {
        const std::string_view set = " \t";
        // An empty view is accepted wherever it points, since it refers to no characters.
        auto inside = [&](std::string_view view) {
            return view.empty() ||
                   (view.data() >= text.data() && view.data() + view.size() <= text.data() + text.size());
        };
        EXPECT_EQ(krv::TrimmedView(text, set), krv::Trim(text, set)) << text;
        EXPECT_EQ(krv::TrimmedLeftView(text, set), krv::TrimLeft(text, set)) << text;
        EXPECT_EQ(krv::TrimmedRightView(text, set), krv::TrimRight(text, set)) << text;
        EXPECT_TRUE(inside(krv::TrimmedView(text, set)) && inside(krv::TrimmedLeftView(text, set)) &&
                    inside(krv::TrimmedRightView(text, set)))
            << text;
    }
    EXPECT_EQ(krv::TrimmedView("\ta\n ", " \t"), "a\n");  // only the set's characters go
}

TEST(TextCaseTest, Windows1252Casing)
{
    // The distance between the cases varies: 0xE4 and 0xC4 are 0x20 apart, 0x9A and 0x8A only
    // 0x10, and 0xFF pairs with 0x9F. 0xDF has no capital in the code page and stays.
    EXPECT_EQ(krv::MakeUpper("stra\xDF"
                             "e \xE4\xF6\xFC \xE9 \xFF \x9A\x9C\x9E az"),
              "STRA\xDF"
              "E \xC4\xD6\xDC \xC9 \x9F \x8A\x8C\x8E AZ");
    EXPECT_EQ(krv::MakeLower("\xC4\xD6\xDC \x9F \x8A\x8C\x8E AZ \xDF"), "\xE4\xF6\xFC \xFF \x9A\x9C\x9E az \xDF");
    // Multiplication and division signs are not letters; micro sign has no pair.
    EXPECT_EQ(krv::MakeUpper("\xF7\xB5"), "\xF7\xB5");
    // 0xD7 and 0xF7 are 0x20 apart just like the letter pairs around them, so a plain shift of the
    // range would turn one sign into the other.
    EXPECT_EQ(krv::MakeLower("\xD7\xB5"), "\xD7\xB5");
}

TEST(TextCaseTest, CompareNoCaseTable)
{
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // The results are compared as exactly -1, 0 or 1, not merely by sign. Folding to capitals
    // would reverse the "_" row, as 0x5F lies above 'A' (0x41) but below 'a' (0x61).
    const Case cases[] = {
        {"\xC4pfel", "\xE4PFEL", 0},
        {"Fr\xE4ser", "FR\xC4SER", 0},
        {"a", "B", -1},
        {"B", "a", 1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"", "a", -1},
        {"_", "a", -1},    // lower-case folding: '_' (0x5F) sorts before 'a'
        {"\xE4", "z", 1},  // bytes compare unsigned
    };
    for (const auto& c : cases) {
        EXPECT_EQ(krv::CompareNoCase(c.a, c.b), c.result) << c.a << " / " << c.b;
        EXPECT_EQ(krv::EqualsNoCase(c.a, c.b), c.result == 0);
    }
    EXPECT_TRUE(krv::StartsWithNoCase("L\xC4NGE 1:", "l\xE4nge"));
    // A text shorter than the prefix does not match, even though it agrees as far as it goes.
    EXPECT_FALSE(krv::StartsWithNoCase("L\xC4", "l\xE4nge"));
}

TEST(TextFindTest, FindNoCase)
{
    const std::string text = "Gewindegr\xD6\xDF"
                             "e gr\xF6\xDF";
    EXPECT_EQ(krv::FindNoCase(text, "GR\xF6\xDF"), 7u);
    // Starting at 8 passes the match at 7, so the next one is found. The result 13 counts from the
    // beginning of the text, not from the start position.
    EXPECT_EQ(krv::FindNoCase(text, "gr\xD6\xDF", 8), 13u);
    EXPECT_EQ(krv::FindNoCase(text, "xyz"), std::string::npos);
    // An empty search text is found at the start position itself, while a start beyond the end
    // finds nothing.
    EXPECT_EQ(krv::FindNoCase(text, "", 3), 3u);
    EXPECT_EQ(krv::FindNoCase(text, "e", 100), std::string::npos);
    EXPECT_EQ(krv::FindNoCase("abc", "abcd"), std::string::npos);
    EXPECT_EQ(krv::FindNoCase(std::string_view("abcABC"), "cA"), 2u);
}

TEST(TextReplaceTest, ReplacesWithoutRescanning)
{
    EXPECT_EQ(krv::Replace("a\\b\\c", "\\", "/"), "a/b/c");
    // Inserted text is not searched again: three "a" become six. Scanning the result again would
    // find a new "a" each time and not come to an end.
    EXPECT_EQ(krv::Replace("aaa", "a", "aa"), "aaaaaa");
    // An empty search text would match at every place; it leaves the text unchanged.
    EXPECT_EQ(krv::Replace("abc", "", "x"), "abc");
}

TEST(TextCodePageTest, Cp1252ToUtf8)
{
    EXPECT_EQ(krv::Cp1252ToUtf8("L\xE4nge \xC4\xD6\xDC\xDF"), "L\u00e4nge \u00c4\u00d6\u00dc\u00df");
    struct Case {
        const char* cp;
        const char* utf8;
    };
    // From 0x80 to 0x9F the code page has assignments of its own, such as 0x80 for U+20AC. From
    // 0xA0 on the byte equals the code point, so 0xFF is U+00FF.
    const Case high[] = {
        {"\x80", "\u20ac"}, {"\x82", "\u201a"},   {"\x84", "\u201e"},   {"\x8A", "\u0160"}, {"\x8C", "\u0152"},
        {"\x93", "\u201c"}, {"\x96", "\u2013"},   {"\x99", "\u2122"},   {"\x9F", "\u0178"}, {"\xA0", "\u00a0"},
        {"\xFF", "\u00ff"}, {"\x81", "\xC2\x81"}, {"\x9D", "\xC2\x9D"},  // undefined bytes: C1 controls
    };
    for (const auto& c : high)
        EXPECT_EQ(krv::Cp1252ToUtf8(c.cp), c.utf8) << int(static_cast<unsigned char>(c.cp[0]));
}

TEST(TextCodePageTest, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = krv::Cp1252ToUtf8(all);
    EXPECT_TRUE(krv::IsValidUtf8(utf8));
    // This holds for all 256 values only because bytes without a character become control codes
    // and are turned back; a "?" for them would lose the byte. The zero byte is in the text too,
    // so lengths must come from the string.
    EXPECT_EQ(krv::Utf8ToCp1252(utf8), all);
}

// A letter beyond ASCII at every place of texts of up to twenty letters:
// whatever the place relative to a run of eight ASCII bytes, it is converted
// and every byte around it is kept.
TEST(TextCodePageTest, HighLettersAtEveryPlaceOfARun)
{
    for (std::size_t n = 1; n <= 20; ++n) {
        for (std::size_t at = 0; at < n; ++at) {
            std::string cp(n, 'a');
            // Different letters in a row make a lost, doubled or shifted byte visible, which equal
            // ones could hide.
            for (std::size_t i = 0; i < n; ++i)
                cp[i] = static_cast<char>('a' + i);
            cp[at] = '\xE4';
            const std::string utf8 = krv::Cp1252ToUtf8(cp);
            // The letter takes two bytes in UTF-8, 0xC3 0xA4, so everything behind it moves on by
            // one.
            EXPECT_EQ(utf8, cp.substr(0, at) + "\u00e4" + cp.substr(at + 1)) << n << " " << at;
            EXPECT_EQ(krv::Utf8ToCp1252(utf8), cp) << n << " " << at;
        }
        const std::string ascii(n, 'z');
        EXPECT_EQ(krv::Cp1252ToUtf8(ascii), ascii);
        EXPECT_EQ(krv::Utf8ToCp1252(ascii), ascii);
    }
}

TEST(TextCodePageTest, Utf8ToCp1252UnmappableAndMalformed)
{
    struct Case {
        const char* utf8;
        const char* cp;
    };
    // A valid character without a place in the code page gives one "?", whatever its length. In
    // malformed text one "?" stands for the longest start that could still have become a
    // character: 0xE2 0x82 gives one. After 0xE0 the byte 0x80 is not allowed, so 0xE0, 0x80 and
    // 0xAF give one each.
    const Case cases[] = {
        {"\u20ac 5", "\x80 5"},
        {"Gr\u00fc\u00df", "Gr\xFC\xDF"},
        {"\u0161\u017e", "\x9A\x9E"},
        {"\u4e2d", "?"},
        {"\U0001F600x", "?x"},
        {"\u0085", "?"},  // not in the code page
        {"\xC3", "?"},
        {"\xE2\x82"
         "A",
         "?A"},  // truncated
        {"\xC0\xAF", "??"},
        {"\xE0\x80\xAF", "???"},  // overlong
        {"\xED\xA0\x80", "???"},  // surrogate
        {"\xF4\x90\x80\x80", "????"},
        {"\xFF", "?"},  // above U+10FFFF, bad lead
    };
    for (const auto& c : cases)
        EXPECT_EQ(krv::Utf8ToCp1252(c.utf8), c.cp) << c.utf8;
    // 0xE4 opens a sequence of three bytes, and nothing follows it.
    EXPECT_FALSE(krv::IsValidUtf8("\xE4"));
    EXPECT_TRUE(krv::IsValidUtf8("plain"));
}

TEST(TextSplitTest, FieldsIncludingEmpty)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(krv::Split("a,,b", ','), (V{"a", "", "b"}));
    // There is always one field more than there are separators, so an empty text gives one empty
    // field and not none.
    EXPECT_EQ(krv::Split("", ','), (V{""}));
    EXPECT_EQ(krv::Split(",", ','), (V{"", ""}));
    EXPECT_EQ(krv::Split("Key:Value:x", ':'), (V{"Key", "Value", "x"}));
}

TEST(TextSubstringTest, LeftRightMidClamp)
{
    struct Case {
        std::string got;
        const char* want;
    };
    // A negative start counts as 0 and does not shorten the count: Mid("abc", -1, 2) is "ab", not
    // "a". Negative counts give "". In the INT_MAX rows start plus count does not fit into an int,
    // so the count has to be limited without adding the two as ints.
    const Case cases[] = {
        {krv::Left("abc", -1), ""},
        {krv::Left("abc", 0), ""},
        {krv::Left("abc", 2), "ab"},
        {krv::Left("abc", 9), "abc"},
        {krv::Right("abc", 2), "bc"},
        {krv::Right("abc", 9), "abc"},
        {krv::Right("abc", -3), ""},
        {krv::Mid("abc", -2), "abc"},
        {krv::Mid("abc", 1), "bc"},
        {krv::Mid("abc", 3), ""},
        {krv::Mid("abc", 7), ""},
        {krv::Mid("abcdef", 2, 2), "cd"},
        {krv::Mid("abc", 1, 99), "bc"},
        {krv::Mid("abc", -1, 2), "ab"},
        {krv::Mid("abc", 3, 1), ""},
        {krv::Mid("abc", 1, -1), ""},
        {krv::Mid("abc", INT_MAX, INT_MAX), ""},
        {krv::Mid("abc", 1, INT_MAX), "bc"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

}  // namespace
