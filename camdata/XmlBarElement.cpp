/*
 * Reads a bar from its XML file and writes it back. Reading runs from ReadXmlBarFile or
 * ReadXmlBarText through ReadDocument to Read_Xml, which takes the root's attributes and lets a
 * Reader walk the child elements; the finished bar is moved into the caller's object only on
 * success. Writing runs through Create_XmlFile to a Writer that mirrors the same structure. Both
 * sides share static attribute tables, apart from a few frequent elements that the Reader matches
 * by hand. The order of elements matters: the article's profile yields the standard planes, the
 * file's own planes refer to these, and the machinings refer to both. Faults travel as private
 * exceptions that Read_Xml and Create_Xml turn into results.
 */
#include "camdata/XmlBarElement.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/FieldTable.h"
#include "foundation/HostLink.h"
#include "foundation/NumberText.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Xml.h"
#include "profiles/ProfilDB.h"
#include "profiles/ProfilDaten.h"

namespace {

// Set by SetCamBgCountLookup and read when a bar is written. While it is null, the counts stored
// in the bar go out as they are.
std::atomic<CamBgCountLookup> g_countLookup{nullptr};

// Numbers under which the host keeps its message texts. Without a host HostText gives an empty
// text, and HostTextWith then shows its argument alone.
constexpr unsigned kTextLoadFailed = 34475;
constexpr unsigned kTextBg = 35307;
constexpr unsigned kTextProfileMissing = 35186;
constexpr unsigned kTextDxfRotation = 35147;
constexpr unsigned kTextUnexpected = 34005;
// Nesting of macros deeper than this is refused (a file is not a stack).
constexpr int kMaxMacroDepth = 64;

std::string HostText(unsigned id)
{
    krv::HostLink* host = krv::GetHostLink();
    return host != nullptr ? host->LoadText(id) : std::string();
}

// The host's text with its first "%s"/"%d" (or the end) filled with arg.
std::string HostTextWith(unsigned id, const std::string& arg)
{
    // One placeholder is replaced, "%s" being looked for before "%d" and "%ld". With the argument
    // 12, "BG %d missing" becomes "BG 12 missing", "BG missing" becomes "BG missing 12", and an
    // empty text becomes "12".
    std::string t = HostText(id);
    for (const char* ph : {"%s", "%d", "%ld"}) {
        const auto p = t.find(ph);
        if (p != std::string::npos)
            return t.substr(0, p) + arg + t.substr(p + std::strlen(ph));
    }
    return t.empty() ? arg : t + " " + arg;
}

// ---- value conversion ------------------------------------------------------

std::string FromFile(const char* utf8)
{
    // ASCII reads the same in UTF-8 and in code page 1252, so only a text with a byte from 0x80
    // upward needs converting. ToFile goes the other way by the same rule.
    for (const char* p = utf8; *p != 0; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return krv::Utf8ToCp1252(utf8);
    return std::string(utf8);
}

// FromFile into an existing std::string or krv::SharedText, without a
// temporary for plain ASCII.
template <class Out>
void AssignFromFile(Out& out, const char* utf8)
{
    if (*utf8 == 0) {
        out.clear();
        return;
    }
    // One pass answers two questions: if p stops at the terminator the text is plain ASCII, and
    // its distance from the start is the length. If p stops earlier, the whole text is converted,
    // not just the rest.
    const char* p = utf8;
    while (*p != 0 && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    if (*p == 0)
        out.assign(std::string_view(utf8, static_cast<std::size_t>(p - utf8)));
    else
        out = krv::Utf8ToCp1252(utf8);
}

// Whether the text is UTF-8: its leading ASCII, valid as it stands, needs
// no decoding.
[[gnu::always_inline]] inline bool IsUtf8Text(const char* text)
{
    while (*text != 0 && static_cast<unsigned char>(*text) < 0x80)
        ++text;
    return *text == 0 || krv::IsValidUtf8(text);
}

// The text holds the file's text already, and it is plain ASCII: assigning
// it would keep the text as it is.
bool HoldsAscii(const krv::SharedText& held, const char* utf8)
{
    // Every byte of the held text has to be matched before the file's text is looked at further
    // on, so the reading stops at the first difference and at the terminator.
    const std::string& t = held.str();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] != utf8[i] || utf8[i] == 0 || static_cast<unsigned char>(utf8[i]) >= 0x80)
            return false;
    // Reached only when the file's text begins with all of the held text, so the index is at most
    // that of its terminator. A held "X" against "XY" gives false here; two empty texts give true.
    return utf8[t.size()] == 0;
}

// The NUL-terminated name equals the literal from byte First on; stops at
// the first byte that differs, so it never reads past the name's end. The
// comparison is spelled out byte by byte, without a loop.
template <std::size_t First, std::size_t N, std::size_t... I>
[[gnu::always_inline]] inline bool NameIsFrom(const char* name, const char (&literal)[N], std::index_sequence<I...>)
{
    // The fold over && stops at the first false comparison, which is what keeps a short name from
    // being read past its end.
    return ((name[First + I] == literal[First + I]) && ...);
}

template <std::size_t N>
[[gnu::always_inline]] inline bool NameIs(const char* name, const char (&literal)[N])
{
    // N counts the literal's terminator, so the end of the name is compared as well: "Macro" does
    // not match a name "Macros".
    return NameIsFrom<0>(name, literal, std::make_index_sequence<N>{});
}

// The same for a name whose first byte is known to be the literal's.
template <std::size_t N>
[[gnu::always_inline]] inline bool RestOfNameIs(const char* name, const char (&literal)[N])
{
    // The caller must have tested the first byte already, as the switch statements of the Reader
    // do; it is not looked at here. For "Axis", N is 5 and the bytes 1 to 4 are compared, the last
    // being the terminator.
    return NameIsFrom<1>(name, literal, std::make_index_sequence<N - 1>{});
}

std::string ToFile(const std::string& cp1252)
{
    // The bytes are taken as unsigned, since a char from 0x80 upward may be negative and would
    // slip past the comparison.
    for (unsigned char c : cp1252)
        if (c >= 0x80)
            return krv::Cp1252ToUtf8(cp1252);
    return cp1252;
}

// Steps through a node's attributes in the file's order. The library's
// attribute iterator keeps the handle it gives (*it) in itself and moves it
// on with each step: one call into the library a step, where
// next_attribute() takes two (it builds the new handle through another).
// The walk refers into its own iterator, so it is neither copied nor moved.
class AttributeWalk {
public:
    [[gnu::always_inline]] explicit AttributeWalk(pugi::xml_node node)
        : m_First(node.first_attribute()), m_It(m_First, node),
          // *it of no attribute is refused: a node without any reads m_First.
          m_At(krv::IsAttribute(m_First) ? &*m_It : &m_First)
    {}
    AttributeWalk(const AttributeWalk&) = delete;
    AttributeWalk& operator=(const AttributeWalk&) = delete;

    // Reads through m_At, so after Next it sees the handle the iterator has moved on to.
    explicit operator bool() const { return krv::IsAttribute(*m_At); }
    const pugi::xml_attribute& operator*() const { return *m_At; }
    // To be called only while the walk is true. A node without attributes is false from the start,
    // so the loops over a walk do not step in that case.
    void Next() { ++m_It; }

private:
    // The order of these members counts: m_It is built from m_First, and m_At points into one of
    // the two.
    const pugi::xml_attribute m_First;
    pugi::xml_attribute_iterator m_It;
    const pugi::xml_attribute* const m_At;
};

// The same for a node's children: the node iterator moves its own handle on
// in one call, where next_sibling() takes two.
class ChildWalk {
public:
    [[gnu::always_inline]] explicit ChildWalk(pugi::xml_node node)
        : m_First(node.first_child()), m_It(m_First),
          // *it of no child is refused: a node without any reads m_First.
          m_At(krv::IsNode(m_First) ? &*m_It : &m_First)
    {}
    // A copy's m_At would go on pointing into the walk it was copied from.
    ChildWalk(const ChildWalk&) = delete;
    ChildWalk& operator=(const ChildWalk&) = delete;

    explicit operator bool() const { return krv::IsNode(*m_At); }
    const pugi::xml_node& operator*() const { return *m_At; }
    void Next() { ++m_It; }

private:
    // Declared in the order in which they depend on each other, as in AttributeWalk.
    const pugi::xml_node m_First;
    pugi::xml_node_iterator m_It;
    const pugi::xml_node* const m_At;
};

bool IsBlank(char c)
{
    // The blanks of the C locale, compared directly so that the locale set in the process has no
    // influence.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Most numbers of a file are a sign and a few digits ("0", "1", "-1"): the
// text when it is no more than an optional '-' and one to nine digits, which
// read as exactly that whole number; false for any other text.
bool PlainDigits(const char* text, bool& negative, int& value)
{
    // Set even when the text is refused, so a caller may use it only after true. value, in
    // contrast, is left alone on false.
    negative = *text == '-';
    const char* p = negative ? text + 1 : text;
    int v = 0;
    int n = 0;
    // Nine digits reach 999999999 at most, which an int holds, so v cannot overflow. A tenth digit
    // ends the loop without being read in and makes the test below refuse the text.
    for (; n < 9 && p[n] >= '0' && p[n] <= '9'; ++n)
        v = 10 * v + (p[n] - '0');
    // An empty text and a lone "-" have no digit; anything left after the digits, such as a point
    // or a blank, belongs to the full reading.
    if (n == 0 || p[n] != 0)
        return false;
    value = v;
    return true;
}

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The decimals a file mostly writes ("2.000", "-12.5"): an optional '-',
// digits, a point and digits, fifteen digits at most; false for any other
// text. The digits without the point are a whole number below 2^53 and the
// power of ten is exact, so their quotient is the double nearest to the
// decimal, as the full reading gives it.
bool PlainDecimal(const char* text, double& value)
{
    // "-12.5" gives n = 125 with one fraction digit, 125 / 10 = 12.5, and the sign goes on last.
    // Putting the sign on at the end also keeps "-0.0" a negative zero.
    const bool negative = *text == '-';
    const char* p = negative ? text + 1 : text;
    std::int64_t n = 0;
    int digits = 0;
    int fraction = -1;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            // Leading zeros count as digits too, so a long text may go to the full reading
            // although its value is short. At least one digit stands before the point, so fraction
            // stays at 14 or below and within the table of powers.
            if (++digits > 15)
                return false;
            n = 10 * n + (*p - '0');
            if (fraction >= 0)
                ++fraction;
        } else if (*p == '.' && fraction < 0 && digits > 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    // "12" has no point and "5." no digit after it: both are left to the other readings, as are
    // ".5" and a text with a second point, where the loop breaks early.
    if (*p != 0 || fraction <= 0)
        return false;
    const double v = static_cast<double>(n) / kExactPowersOfTen[fraction];
    value = negative ? -v : v;
    return true;
}

// A number of the file: the whole text one finite number ("14x50", "nan"
// and "1e400" are none).
bool ParseReal(const char* text, double& out)
{
    // Three readings from the cheapest to the fullest, each taking only texts on which it agrees
    // with the last one. out is unchanged when the result is false, so a caller's default
    // survives.
    bool negative = false;
    int digits = 0;
    if (PlainDigits(text, negative, digits)) {
        // "-0" is the negative zero, as the full reading gives it.
        out = negative ? -static_cast<double>(digits) : static_cast<double>(digits);
        return true;
    }
    if (PlainDecimal(text, out))
        return true;
    const std::optional<double> v = krv::ReadFiniteNumber(text);
    if (v)
        out = *v;
    return v.has_value();
}

bool ParseInt(const char* text, int& out)
{
    // As ParseReal, with one short cut; "-0" is simply 0 here. out is unchanged when the result is
    // false.
    bool negative = false;
    int digits = 0;
    if (PlainDigits(text, negative, digits)) {
        out = negative ? -digits : digits;
        return true;
    }
    const std::optional<int> v = krv::ReadWholeNumber(text);
    if (v)
        out = *v;
    return v.has_value();
}

// The text without the blanks around it.
std::string_view NumberText(const char* text)
{
    // The result looks into the caller's text and is valid only as long as that is. Store uses it
    // just to tell a blank number from a given one.
    std::string_view t(text);
    while (!t.empty() && IsBlank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back()))
        t.remove_suffix(1);
    return t;
}

std::string RealText(double v)
{
    // to_chars without a precision gives the shortest text that reads back as the same double,
    // independent of the locale: 2.0 becomes "2" and 0.1 becomes "0.1". No double needs more than
    // 24 characters in this form, so the buffer cannot run out and the error code is not looked
    // at.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The one exception the reading code throws itself. It does not derive from std::exception, so
// Read_Xml catches it apart and keeps its record as m_Error.
struct ReadFailure {
    CXml_Exception record;
};

// location is the element's name and line a small number that tells the failures of one element
// apart, such as 1 to 4 for "Article"; it is not a line of the XML text. Faulty attribute values
// carry 0.
[[noreturn]] void Fail(const char* location, int line, std::string message = {})
{
    ReadFailure f;
    f.record.m_strMessage = std::move(message);
    f.record.m_strLocation = location;
    f.record.m_nLine = line;
    throw f;
}

// The most characters of a number text that krv::Atof reads.
constexpr std::size_t kAtofTextLimit = 4096;

// The longest bar any machine takes, in mm, with a wide margin.
constexpr double kMaxBarLength = 100000.0;

// ---- attribute tables ------------------------------------------------------

// WrittenInteger: a whole number the writer gives and the reader passes by.
enum class Kind { Text, SharedText, Real, Integer, WrittenInteger, Bool, Formula };

// Bounds of any real number the file carries: finite, and within what a
// length in mm or an angle in degrees of a real machine can be, far above
// both. Whole numbers (counts, identifiers) take the int range.
constexpr double kAnyValue = 1.0e9;

// The attributes of an element as a field table: the reader and the writer
// both walk it, so a key, its kind and its range stand in one place.
template <class T>
using Attr = krv::Field<T, Kind, std::string, krv::SharedText, double, int, bool, CCamParameter>;

// Wrapped in an optional because a table row may leave its range out; such a real number is then
// held by kAnyValue alone, and a whole number by the int range.
constexpr std::optional<krv::ValueRange> Range(double lo, double hi)
{
    return krv::ValueRange{lo, hi};
}

// The address of the field that a table row names, without its type. Store and Text cast it back
// according to the row's kind, so a row's kind must agree with the type of its member.
template <class T>
void* Target(const Attr<T>& e, T& object)
{
    return krv::VisitField(e, object, [](auto& value) -> void* { return &value; });
}

// A real number within the attribute's range and within kAnyValue.
bool RealWithin(double v, const std::optional<krv::ValueRange>& range)
{
    // A NaN fails the comparisons and is refused as well.
    return v >= -kAnyValue && v <= kAnyValue && (!range || range->Contains(v));
}

// An attribute table, sorted by key and found by key.
template <class E>
using Table = krv::FieldIndex<E>;

// Finds a table's attributes as a file written in key order gives them: the
// entry after the one found last is tried first, then the table's own look-up.
template <class E>
class TableCursor {
public:
    // An empty table gives two null pointers, which compare equal, so Find goes straight to the
    // table. The table must outlive the cursor; the static tables do.
    explicit TableCursor(const Table<E>& table)
        : m_Table(table), m_Next(table.size() != 0 ? &*table.begin() : nullptr), m_End(m_Next + table.size())
    {}
    const E* Find(const char* name)
    {
        // The first bytes are compared ahead of strcmp to dismiss most other names cheaply.
        if (m_Next != m_End && m_Next->key[0] == name[0] && std::strcmp(m_Next->key, name) == 0)
            return m_Next++;
        const E* e = m_Table.Find(name);
        // Continues behind the entry found: if a file leaves out "Duplex_Number" after
        // "BarVersion", "Element_Typ" is looked up once and "EmptyBar" is expected next. An
        // unknown name leaves the cursor where it is, so it does not cost the place.
        if (e != nullptr)
            m_Next = e + 1;
        return e;
    }

private:
    const Table<E>& m_Table;
    const E* m_Next;
    const E* m_End;
};

// "%s.%02d" of the article's name (up to a NUL, as "%s" takes it) and the
// fixing position, without printf: a number of one digit gets a leading
// zero, any other (a negative one has its sign) is written as it is.
std::string ProfileFileName(const std::string& article, int fixPosition)
{
    // The article "A100" with position 3 gives "A100.03", with 12 "A100.12" and with -1 "A100.-1".
    // Sixteen characters hold any 32-bit int with its sign.
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, fixPosition);
    std::string name(std::string_view(article.c_str()));
    name += r.ptr - digits < 2 ? ".0" : ".";
    name.append(digits, r.ptr);
    return name;
}

[[noreturn]] void BadValue(const char* node, const char* name, const char* value)
{
    Fail(node, 0, krv::Format("%s=\"%s\" is not a valid value", name, value));
}

double RealOf(const char* node, const char* name, const char* value)
{
    // Without a range of its own the value is still held to plus or minus kAnyValue.
    double v = 0.0;
    if (!ParseReal(value, v) || !RealWithin(v, std::nullopt))
        BadValue(node, name, value);
    return v;
}

// A lone digit, the most frequent number of a file: true with its value, as
// the full reading gives it.
bool LoneDigit(const char* text, int& value)
{
    // The second byte is read only once the first is known to be a digit, so an empty text is not
    // read past its terminator.
    if (text[0] < '0' || text[0] > '9' || text[1] != 0)
        return false;
    value = text[0] - '0';
    return true;
}

// The same for an attribute of the element n, whose name a fault names (and
// only a fault asks for). The lone digit is read in line, the rest aside.
[[gnu::noinline]] int FullIntOf(pugi::xml_node n, const char* name, const char* value)
{
    // A whole number is bounded by the int range alone; attributes with a narrower range go
    // through Store.
    int v = 0;
    if (!ParseInt(value, v))
        BadValue(n.name(), name, value);
    return v;
}

[[gnu::noinline]] double FullRealOf(pugi::xml_node n, const char* name, const char* value)
{
    double v = 0.0;
    if (!ParseReal(value, v) || !RealWithin(v, std::nullopt))
        BadValue(n.name(), name, value);
    return v;
}

[[gnu::always_inline]] inline int IntOf(pugi::xml_node n, const char* name, const char* value)
{
    int v = 0;
    return LoneDigit(value, v) ? v : FullIntOf(n, name, value);
}

[[gnu::always_inline]] inline double RealOf(pugi::xml_node n, const char* name, const char* value)
{
    int v = 0;
    return LoneDigit(value, v) ? static_cast<double>(v) : FullRealOf(n, name, value);
}

// Stores the attribute's text into its field; a number that is not a whole
// finite number within the attribute's bounds fails the read, naming the
// attribute and its text.
template <class E, class T>
void Store(pugi::xml_node node, const E& e, T& object, const char* value)
{
    // Untyped from here on; each case below casts it to the type that belongs to its kind.
    void* target = Target(e, object);
    switch (e.kind) {
    case Kind::Text: AssignFromFile(*static_cast<std::string*>(target), value); return;
    case Kind::SharedText: AssignFromFile(*static_cast<krv::SharedText*>(target), value); return;
    case Kind::Real: {
        double v = 0.0;
        int digit = 0;
        if (LoneDigit(value, digit))
            v = digit;
        else if (!ParseReal(value, v))
            BadValue(node.name(), e.key, value);
        // A lone digit passes through this test too: Length="0" is refused, because the range of
        // the bar's length begins above 0.
        if (!RealWithin(v, e.range))
            BadValue(node.name(), e.key, value);
        *static_cast<double*>(target) = v;
        return;
    }
    // Accepted whatever its text is. ReadAttributes passes such an entry by before it gets here.
    case Kind::WrittenInteger: return;
    case Kind::Integer:
    case Kind::Bool: {
        int v = 0;
        // InFieldRange applies the row's range to whole numbers, such as 0 to 8 for
        // "Fixing_Position".
        if ((!LoneDigit(value, v) && !ParseInt(value, v)) || !krv::InFieldRange(e, v))
            BadValue(node.name(), e.key, value);
        // Any number other than 0 counts as true, so "2" is stored as true and written back as
        // "1".
        if (e.kind == Kind::Bool)
            *static_cast<bool*>(target) = v != 0;
        else
            *static_cast<int*>(target) = v;
        return;
    }
    case Kind::Formula: {
        // "value[formula]": the value before the bracket is a number, or
        // empty when nothing or only a formula is given.
        // Without a bracket the whole text is the number, read where it is.
        const char* bracket = std::strchr(value, '[');
        // The number needs a terminator of its own for ParseReal, so the part before the bracket
        // is copied. "12.5[A+1]" gives "12.5", and "[A+1]" gives an empty text.
        const std::string before = bracket != nullptr ? std::string(value, bracket) : std::string();
        const char* number = bracket != nullptr ? before.c_str() : value;
        double v = 0.0;
        // Blanks alone count as no number and leave v at 0. The range is checked here for every
        // form of the text, since the parameter's own readings below are not given it.
        if (!NumberText(number).empty() && (!ParseReal(number, v) || !RealWithin(v, e.range)))
            BadValue(node.name(), e.key, value);
        // Plain ASCII is taken as it stands, without a copy.
        CCamParameter& p = *static_cast<CCamParameter*>(target);
        // Looks for the first byte outside ASCII. If there is one, the whole text is converted and
        // the parameter splits value and formula itself.
        const char* end = value;
        while (*end != 0 && static_cast<unsigned char>(*end) < 0x80)
            ++end;
        if (*end != 0) {
            p.GetValueFormulaFromString(krv::Utf8ToCp1252(value));
            return;
        }
        // end stands at the terminator here, so the view covers the whole text.
        const std::string_view text(value, static_cast<std::size_t>(end - value));
        // The number read above is the value (none read is 0): it is the whole
        // text before the bracket, which the value's own reading gives alike up
        // to the length that reading looks at.
        const std::size_t numberLength = bracket != nullptr ? static_cast<std::size_t>(bracket - value) : text.size();
        // A longer number text is left to the parameter's own reading, because that stops at the
        // limit and might give another value than v.
        if (numberLength <= kAtofTextLimit) {
            p.Value = v;
            p.GetFormulaFromString(text);
        } else {
            p.GetValueFormulaFromString(text);
        }
        return;
    }
    }
}

// Kept out of line so that the inlined check carries nothing but the test and a call.
[[noreturn, gnu::noinline]] void FailNotUtf8(pugi::xml_node node, const char* name)
{
    Fail(node.name(), 0, std::string(name) + ": not a valid UTF-8 text");
}

// A text that is not UTF-8 would come out as '?' marks: the file is
// damaged, not a text to take. The check of a plain text (most are empty)
// stands in line; the fault is raised aside.
[[gnu::always_inline]] inline void CheckUtf8(pugi::xml_node node, const char* name, const char* value)
{
    if (!IsUtf8Text(value))
        FailNotUtf8(node, name);
}

// Store, a text checked first.
template <class E, class T>
void CheckAndStore(pugi::xml_node node, const E& e, T& object, const char* value)
{
    // The check has to come before Store, which converts such a text without looking at its
    // validity. The number kinds can do without it, since Store takes only texts that read as a
    // number from end to end.
    if (e.kind == Kind::Text || e.kind == Kind::SharedText || e.kind == Kind::Formula)
        CheckUtf8(node, e.key, value);
    Store(node, e, object, value);
}

std::string Text(Kind kind, void* source)
{
    // The counterpart of Store: source must point to the type that belongs to kind. WrittenInteger
    // goes out like any whole number although the reader does not take it in.
    switch (kind) {
    case Kind::Text: return ToFile(*static_cast<std::string*>(source));
    case Kind::SharedText: return ToFile(static_cast<krv::SharedText*>(source)->str());
    case Kind::Real: return RealText(*static_cast<double*>(source));
    case Kind::Integer:
    case Kind::WrittenInteger: return std::to_string(*static_cast<int*>(source));
    case Kind::Bool: return *static_cast<bool*>(source) ? "1" : "0";
    case Kind::Formula: return ToFile(static_cast<CCamParameter*>(source)->CreateValueFormulaString());
    }
    return {};
}

// The attributes of the table into the object, in the file's order; other
// calls other(name, attribute) for each attribute the table does not hold.
template <class E, class T, class Other>
void ReadAttributes(pugi::xml_node node, const Table<E>& table, T& object, Other&& other)
{
    // One cursor serves the whole walk, so a file in key order finds nearly each attribute at the
    // first try. A WrittenInteger counts as known: it is neither stored nor handed to other.
    TableCursor<E> cursor(table);
    for (AttributeWalk walk(node); walk; walk.Next()) {
        const pugi::xml_attribute& a = *walk;
        const char* name = a.name();
        const E* e = cursor.Find(name);
        if (e == nullptr) {
            other(name, a);
        } else if (e->kind != Kind::WrittenInteger) {
            CheckAndStore(node, *e, object, a.value());
        }
    }
}

// Attributes the table does not hold are dropped without a fault, so a file with additional
// attributes can still be read.
template <class E, class T>
void ReadAttributes(pugi::xml_node node, const Table<E>& table, T& object)
{
    ReadAttributes(node, table, object, [](const char*, pugi::xml_attribute) {});
}

template <class E, class T>
void WriteAttributes(pugi::xml_node node, const Table<E>& table, T& object)
{
    // The table is sorted, so the attributes come out in key order, which is the order TableCursor
    // reads fastest.
    for (const E& e : table)
        node.append_attribute(e.key).set_value(Text(e.kind, Target(e, object)).c_str());
}

// The table's attributes and the texts given beside it (values the table
// does not hold), all in key order.
template <class E, class T>
void WriteAttributesWith(pugi::xml_node node, const Table<E>& table, T& object,
                         std::initializer_list<std::pair<const char*, std::string>> extras)
{
    // The added texts come first here and find their place by the sorting below. For the bar,
    // "ElementID" ends up ahead of "Element_Typ", because 'I' has a lower code than '_'.
    std::vector<std::pair<const char*, std::string>> attrs(extras);
    for (const E& e : table)
        attrs.emplace_back(e.key, Text(e.kind, Target(e, object)));
    std::sort(attrs.begin(), attrs.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    for (const auto& a : attrs)
        node.append_attribute(a.first).set_value(a.second.c_str());
}

// An end cut's angle to the bar's axis in degrees: 90 is a square cut; a cut
// flatter than one degree to the axis is no cut a saw makes. 0 stands for a
// cut not given: a bar element made without its angles is written so.
constexpr double kMinCutAngle = 0.0;
// Together with kMinCutAngle the bounds for all four cut angles in BarTable, both ends included.
constexpr double kMaxCutAngle = 179.0;
// The bar's counts: whole numbers from 0 within the int range.
constexpr double kMaxCount = std::numeric_limits<int>::max();

// Bar
const Table<Attr<CBarElement>>& BarTable()
{
    using B = CBarElement;
    // Built at the first call and shared from then on; the language makes that first call sound
    // across threads. The other tables work the same way. "ElementID" has no row: the writer adds
    // it beside the table, and the reader ignores it on the bar, whose identifier Read_Xml forms
    // anew.
    static const Table<Attr<B>> t({
        {"BarVersion", Kind::Integer, &B::m_nBarVersion},
        {"Duplex_Number", Kind::Integer, &B::m_nDuplexNumber, {}, Range(0, 99)},
        {"Element_Typ", Kind::Integer, &B::m_nElementTyp},
        {"EmptyBar", Kind::Integer, &B::m_nEmptyBar},
        {"FixedMachiningSequence", Kind::Integer, &B::m_nFixedMachiningSequence},
        {"FixedStop", Kind::Integer, &B::m_nFixedStop},
        {"Fixing_Position", Kind::Integer, &B::m_nFixPosition, {}, Range(0, 8)},
        {"Identity", Kind::Text, &B::m_strIdentity},
        {"Information", Kind::Text, &B::m_strInformation},
        {"Is_Number", Kind::Integer, &B::m_nIsNumber, {}, Range(0, kMaxCount)},
        {"ItemDescription", Kind::Text, &B::m_strItemDescription},
        {"ItemName", Kind::Text, &B::m_strItemName},
        {"ItemNumber", Kind::Text, &B::m_strItemNumber},
        // Above 0 and not beyond any machine.
        {"Length", Kind::Real, &B::m_dLength, {}, Range(std::numeric_limits<double>::denorm_min(), kMaxBarLength)},
        {"Name", Kind::Text, &B::m_strName},
        {"ObjectName", Kind::Text, &B::m_strObjectName},
        {"OptimizationNumber", Kind::Text, &B::m_strOptimizationNumber},
        {"ProjectDescription", Kind::Text, &B::m_strProjectDescription},
        {"ProjectNumber", Kind::Text, &B::m_strProjectNumber},
        {"ReferenceValue", Kind::Integer, &B::m_nReferenceValue, {}, Range(0, kMaxCount)},
        {"UniqueID", Kind::Text, &B::m_strUniqueID},
        {"Use_Presettings", Kind::Integer, &B::m_nUsePresettings},
        {"WallDetection", Kind::Integer, &B::m_nWallDetection},
        {"XYPlaneEnd", Kind::Real, &B::m_dXYPlaneEnd, {}, Range(kMinCutAngle, kMaxCutAngle)},
        {"XYPlaneStart", Kind::Real, &B::m_dXYPlaneStart, {}, Range(kMinCutAngle, kMaxCutAngle)},
        {"XZPlaneEnd", Kind::Real, &B::m_dXZPlaneEnd, {}, Range(kMinCutAngle, kMaxCutAngle)},
        {"XZPlaneStart", Kind::Real, &B::m_dXZPlaneStart, {}, Range(kMinCutAngle, kMaxCutAngle)},
    });
    return t;
}

const Table<Attr<CCamParameter>>& ParameterTable()
{
    using P = CCamParameter;
    // Used by the writer. Reader::ReadParameter matches the same five names by hand, so an
    // attribute added here has to be added there as well.
    static const Table<Attr<P>> t({
        {"Axis", Kind::Integer, &P::Axis},
        {"Formula", Kind::SharedText, &P::Formula},
        {"Name", Kind::SharedText, &P::Name},
        {"Unit", Kind::Integer, &P::Unit},
        {"Value", Kind::Real, &P::Value},
    });
    return t;
}

const Table<Attr<CCamArticle>>& ArticleTable()
{
    using A = CCamArticle;
    // "Name" does more than describe: LoadProfile builds the name of the profile to load from it
    // and the fixing position.
    static const Table<Attr<A>> t({
        {"Height", Kind::Real, &A::Height},
        {"Length", Kind::Real, &A::Length},
        {"Manufacturer", Kind::Text, &A::Manufacturer},
        {"Name", Kind::Text, &A::Name},
        {"System", Kind::Text, &A::System},
        {"Width", Kind::Real, &A::Width},
    });
    return t;
}

const Table<Attr<CCamSurface>>& SurfaceTable()
{
    using S = CCamSurface;
    static const Table<Attr<S>> t({
        {"Coating", Kind::Text, &S::Coating},
        {"CoatingID", Kind::Text, &S::CoatingID},
        {"Colour", Kind::Text, &S::Colour},
        {"ColourID", Kind::Text, &S::ColourID},
    });
    return t;
}

const Table<Attr<CShiftCut>>& ShiftCutTable()
{
    using S = CShiftCut;
    // m_dReserved has no row, so it is neither read nor written.
    static const Table<Attr<S>> t({
        {"BaseOffsetEnd", Kind::Real, &S::BaseOffsetEnd},
        {"BaseOffsetStart", Kind::Real, &S::BaseOffsetStart},
        {"Cut_Direction", Kind::Integer, &S::Cut_Direction},
        {"CuttingWidth", Kind::Real, &S::CuttingWidth},
        {"DataVersion", Kind::Real, &S::DataVersion},
        {"Max_Cut_Overlap", Kind::Real, &S::Max_Cut_Overlap},
        {"No_Cut_Mode", Kind::Integer, &S::No_Cut_Mode},
        {"Profile_Length", Kind::Real, &S::Profile_Length},
        {"Repetion", Kind::Integer, &S::Repetion},
        {"ShiftCut_Active", Kind::Integer, &S::ShiftCut_Active},
        {"Use_max_Repetion", Kind::Integer, &S::Use_max_Repetion},
    });
    return t;
}

// "Mashining": the setting with the tool number and cutting edge as the file has them.
struct XmlMachining : CMachiningSetting {
    // -1 stands for no tool: ReadPresettings then leaves the tool place as it was constructed, and
    // the writer gives -1 for a place that is not valid.
    int tool = -1;
    int cuttingEdge = -1;
};
const Table<Attr<XmlMachining>>& MachiningTable()
{
    using M = XmlMachining;
    // The angles are missing here because they stand in a child element of their own,
    // "RotateAngle".
    static const Table<Attr<M>> t({
        {"CuttingEdge", Kind::WrittenInteger, &M::cuttingEdge},
        {"EvaluateLevel", Kind::Integer, &M::m_nEvaluateLevel},
        {"ID", Kind::Text, &M::m_strID},
        {"TablePosition", Kind::Integer, &M::m_nTablePosition},
        {"Tool", Kind::Integer, &M::tool},
        {"WorkDirection", Kind::Integer, &M::m_nWorkDirection},
        {"Workunit", Kind::Integer, &M::m_nWorkUnit},
    });
    return t;
}

const Table<Attr<CSchwenkwinkel>>& RotateTable()
{
    using R = CSchwenkwinkel;
    static const Table<Attr<R>> t({
        {"Angle_A_Axis", Kind::Real, &R::A},
        {"Angle_B_Axis", Kind::Real, &R::B},
        {"Angle_C_Axis", Kind::Real, &R::C},
    });
    return t;
}

const Table<Attr<CNewMacro>>& MacroTable()
{
    using M = CNewMacro;
    // Keys are compared byte for byte, so their spelling, "Macro_Disabeld" included, is part of
    // the file format. "ElementID" is read and written beside the table.
    static const Table<Attr<M>> t({
        {"Identity", Kind::Text, &M::m_strIdentity},
        {"Macro_Disabeld", Kind::Bool, &M::m_bMacroDisabled},
        {"Macro_Priority", Kind::Integer, &M::m_nMacroPriority},
        {"Name", Kind::Text, &M::m_strName},
        {"ReferencePoint", Kind::Text, &M::m_strReferencePoint},
    });
    return t;
}

const Table<Attr<COldMacroData>>& OldMacroTable()
{
    using O = COldMacroData;
    // ReadMacro checks Macro_Name after the attributes are in; the table itself takes any valid
    // text.
    static const Table<Attr<O>> t({
        {"Cross_Cut_Macro", Kind::Bool, &O::Cross_Cut_Macro},
        {"Macro_Name", Kind::Text, &O::Macro_Name},
        {"Macro_Path", Kind::Text, &O::Macro_Path},
        {"Table_Index", Kind::Integer, &O::Table_Index},
    });
    return t;
}

// Written from the table; Reader::ReadSystem reads it by hand.
const Table<Attr<CCoordinateSystem>>& SystemTable()
{
    using C = CCoordinateSystem;
    // "Righthand-System" has no row, as handedness goes through SetRightHanded and IsRightHanded
    // instead of a field.
    static const Table<Attr<C>> t({
        {"Zero_Point_Index", Kind::Integer, &C::Zero_Point_Index},
    });
    return t;
}

// Written from the table; Reader::ReadIdentifer reads the same three by hand.
const Table<Attr<CCoordinateSystemIdentifer>>& IdentiferTable()
{
    using I = CCoordinateSystemIdentifer;
    static const Table<Attr<I>> t({
        {"Identifer", Kind::Integer, &I::Identifer},
        {"Name", Kind::Text, &I::Name},
        {"Type", Kind::Integer, &I::Type},
    });
    return t;
}

// The element attributes of a basic element ("ElementID" is handled beside
// the table).
struct XmlElement {
    CNewBasicElement* e;
    // -1 means that the file has no such attribute, which has to be told apart from a given mode
    // 0. ReadBasicElement decides on that difference.
    int broach = -1;
    int countersink = -1;
    // Arc slot legacy angles.
    double editingangle = 0.0;
    // Stays 0 unless the file gives the legacy attribute, and that 0 is then taken as the angle.
    double beginningangle = 0.0;
};

// The countersink mode as older and newer files carry it; the reader settles
// the element's mode from both.
const Table<Attr<XmlElement>>& CounterSinkTable()
{
    static const Table<Attr<XmlElement>> t({
        {"Broach", Kind::Integer, &XmlElement::broach},
        {"CounterSink", Kind::Integer, &XmlElement::countersink},
    });
    return t;
}

// An arc slot's angles under their legacy names, taken where the file lacks
// the current ones.
const Table<Attr<XmlElement>>& LegacyArcslotTable()
{
    static const Table<Attr<XmlElement>> t({
        {"Beginningangle", Kind::Real, &XmlElement::beginningangle},
        {"Editingangle", Kind::Real, &XmlElement::editingangle},
    });
    return t;
}
const Table<Attr<CNewBasicElement>>& ElementTable()
{
    // Looked at first for each attribute of a basic element, before the data set's tables, so a
    // key that stood in both would be taken here.
    static const Table<Attr<CNewBasicElement>> t({
        {"Basicelement_Disabeld", Kind::Bool, &CNewBasicElement::m_bDisabled},
        {"CounterDirection", Kind::Integer, &CNewBasicElement::m_nCounterDirection},
        {"FeedRateDrill", Kind::Real, &CNewBasicElement::m_dFeedRateDrill},
        {"FeedRateFactor", Kind::Real, &CNewBasicElement::m_dFeedRateFactor},
        {"FeedRateMill", Kind::Real, &CNewBasicElement::m_dFeedRateMill},
        {"ForceInfeed", Kind::Real, &CNewBasicElement::m_dForceInfeed},
        {"HighLight", Kind::Integer, &CNewBasicElement::m_nHighLight},
        {"Identity", Kind::Text, &CNewBasicElement::m_strIdentity},
        {"MaxInfeed", Kind::Real, &CNewBasicElement::m_dMaxInfeed},
        {"PreDrillOperation", Kind::Integer, &CNewBasicElement::m_nPreDrillOperation},
        {"PredecessorElement", Kind::Text, &CNewBasicElement::m_strPredecessor},
        {"ReferencePoint", Kind::Text, &CNewBasicElement::m_strReferencePoint},
        {"SpeedRate", Kind::Real, &CNewBasicElement::m_dSpeedRate},
        {"StartPointInProfileAllowed", Kind::Bool, &CNewBasicElement::m_bStartPointInProfileAllowed},
        {"SuccessorElement", Kind::Text, &CNewBasicElement::m_strSuccessor},
        {"ToolBreakageCheck", Kind::Integer, &CNewBasicElement::m_nToolBreakageCheck},
        {"ToolIdentifier", Kind::Text, &CNewBasicElement::m_strToolIdentifier},
        {"WallDetection", Kind::Bool, &CNewBasicElement::m_bWallDetection},
    });
    return t;
}

// Calls fn(table, data) with the attribute table of the data set's kind and
// a getter of that kind's data (taken out of sharing when reached); false
// for a kind without attributes of its own. They are written on the basic
// element, first.
using DS = CBasicElementDataSet;
template <class Fn>
bool WithKindTable(DS& ds, int type, Fn&& fn)
{
    // The kinds have different row types, so each case has its own static table and fn has to be a
    // generic callable. The result is what fn returns, which lets the reader use it for "name
    // found".
    switch (type) {
    case 1: {
        using D = CBasicElementCircleDataSet;
        static const Table<Attr<D>> t({
            {"Depth", Kind::Formula, &D::Depth},
            {"Diameter", Kind::Formula, &D::Diameter},
        });
        return fn(t, [&]() -> D& { return ds.Circle.Write(); });
    }
    case 2: {
        using D = CBasicElementCountersinkDataSet;
        static const Table<Attr<D>> t({
            {"Angle", Kind::Formula, &D::Angle},
            {"Depth", Kind::Formula, &D::Depth},
            {"Diameter", Kind::Formula, &D::Diameter},
        });
        return fn(t, [&]() -> D& { return ds.Countersink.Write(); });
    }
    // "EditingAngle" and "StartAngle" may be missing or empty in a file; ReadBasicElement then
    // takes the legacy angles in their place.
    case 3: {
        using D = CBasicElementArcslotDataSet;
        static const Table<Attr<D>> t({
            {"Depth", Kind::Formula, &D::Depth},
            {"EditingAngle", Kind::Formula, &D::EditingAngle},
            {"Radius", Kind::Formula, &D::Radius},
            {"StartAngle", Kind::Formula, &D::StartAngle},
            {"Width", Kind::Formula, &D::Width},
        });
        return fn(t, [&]() -> D& { return ds.Arcslot.Write(); });
    }
    case 4: {
        using D = CBasicElementSlotDataSet;
        static const Table<Attr<D>> t({
            {"Depth", Kind::Formula, &D::Depth},
            {"Length", Kind::Formula, &D::Length},
            {"Width", Kind::Formula, &D::Width},
        });
        return fn(t, [&]() -> D& { return ds.Slot.Write(); });
    }
    case 5: {
        using D = CBasicElementRectangleDataSet;
        static const Table<Attr<D>> t({
            {"CornerRadius", Kind::Formula, &D::CornerRadius},
            {"Depth", Kind::Formula, &D::Depth},
            {"Length", Kind::Formula, &D::Length},
            {"Width", Kind::Formula, &D::Width},
        });
        return fn(t, [&]() -> D& { return ds.Rectangle.Write(); });
    }
    case 6: {
        using D = CBasicElementKeyholeDataSet;
        static const Table<Attr<D>> t({
            {"Depth", Kind::Formula, &D::Depth},
            {"Diameter", Kind::Formula, &D::Diameter},
            {"Length", Kind::Formula, &D::Length},
            {"Width", Kind::Formula, &D::Width},
        });
        return fn(t, [&]() -> D& { return ds.Keyhole.Write(); });
    }
    case 7: {
        using D = CBasicElementTapedholeDataSet;
        static const Table<Attr<D>> t({
            {"Depth", Kind::Formula, &D::Depth},
            {"Diameter", Kind::Formula, &D::Diameter},
            {"TappingDrillHoleDepthOffset", Kind::Formula, &D::TappingDrillHoleDepthOffset},
        });
        return fn(t, [&]() -> D& { return ds.Tapedhole.Write(); });
    }
    case 8: {
        using D = CBasicElementLineDataSet;
        static const Table<Attr<D>> t({
            {"Depth", Kind::Formula, &D::Depth},
            {"Width", Kind::Formula, &D::Width},
        });
        return fn(t, [&]() -> D& { return ds.Line.Write(); });
    }
    // The polyline's three measures are plain numbers without formulas, unlike those of the kinds
    // above.
    case 9: {
        using D = CBasicElementPolylineDataSet;
        static const Table<Attr<D>> t({
            {"CornerRadius", Kind::Real, &D::CornerRadius},
            {"Depth", Kind::Real, &D::Depth},
            {"Width", Kind::Real, &D::Width},
        });
        return fn(t, [&]() -> D& { return ds.Polyline.Write(); });
    }
    case 10: {
        using D = CBasicElementSimpleCutDataSet;
        static const Table<Attr<D>> t({
            {"CuttingDirection", Kind::Integer, &D::CuttingDirection},
            {"CuttingWidth", Kind::Formula, &D::CuttingWidth},
            {"Depth", Kind::Formula, &D::Depth},
            {"Length", Kind::Formula, &D::Length},
        });
        return fn(t, [&]() -> D& { return ds.SimpleCut.Write(); });
    }
    // The two cut vectors are child elements and therefore not in the table.
    case 11: {
        using D = CBasicElementAngleCutDataSet;
        static const Table<Attr<D>> t({
            {"CuttingWidth", Kind::Formula, &D::CuttingWidth},
        });
        return fn(t, [&]() -> D& { return ds.AngleCut.Write(); });
    }
    // Vector, curves and description of a notch are child elements; only the version is an
    // attribute.
    case 12: {
        using D = CBasicElementNotchDataSet;
        static const Table<Attr<D>> t({
            {"NotchDataVersion", Kind::Real, &D::NotchDataVersion},
        });
        return fn(t, [&]() -> D& { return ds.Notch.Write(); });
    }
    default: return false;
    }
}

const Table<Attr<DS>>& DataSetBaseTable()
{
    // These two belong to the data set of each kind and are written ahead of the kind's own
    // attributes.
    static const Table<Attr<DS>> t(
        {{"SerialNumber", Kind::Integer, &DS::SerialNumber}, {"Zeropoint_Index", Kind::Integer, &DS::Zeropoint_Index}});
    return t;
}

// The element's name is the literal: most names asked about differ in their
// first byte, told in line.
template <std::size_t N>
bool Is(pugi::xml_node n, const char (&name)[N])
{
    return NameIs(n.name(), name);
}

}  // namespace

namespace {

// ---- reading -----------------------------------------------------------------

class Reader {
public:
    Reader(CBarElement& bar, const CamProfileLoader& loader) : m_Bar(bar), m_Loader(loader) {}

    // The most frequent element of the file, matched by hand.
    void ReadParameter(pugi::xml_node n, CCamParameter& p)
    {
        // The switch on the first letter leaves one name at most to compare in full. Attributes
        // that are absent leave their field as the caller had it, and unknown names are skipped.
        for (AttributeWalk walk(n); walk; walk.Next()) {
            const pugi::xml_attribute& a = *walk;
            const char* name = a.name();
            switch (name[0]) {
            case 'A':
                if (RestOfNameIs(name, "Axis"))
                    p.Axis = IntOf(n, name, a.value());
                break;
            case 'F':
                if (RestOfNameIs(name, "Formula")) {
                    // Most parameters have none.
                    if (const char* value = a.value(); *value == 0) {
                        // Clearing is asked for only when there is something to release.
                        if (!p.Formula.empty())
                            p.Formula.clear();
                    } else {
                        CheckUtf8(n, name, value);
                        AssignFromFile(p.Formula, value);
                    }
                }
                break;
            case 'N':
                if (RestOfNameIs(name, "Name")) {
                    // A vector's coordinates come named as the file names them.
                    if (const char* value = a.value(); !HoldsAscii(p.Name, value)) {
                        // Not reached when the name is the same already: the parameter then keeps
                        // the text it shares and no new one is allocated.
                        CheckUtf8(n, name, value);
                        AssignFromFile(p.Name, value);
                    }
                }
                break;
            case 'U':
                if (RestOfNameIs(name, "Unit"))
                    p.Unit = IntOf(n, name, a.value());
                break;
            case 'V':
                if (RestOfNameIs(name, "Value"))
                    p.Value = RealOf(n, name, a.value());
                break;
            default: break;
            }
        }
        // Done after the walk because the attributes may come in any order. Value keeps what the
        // file gave for it; it is not taken from the formula dropped here.
        if (!p.Formula.empty() && IsPlainNumberFormula(p.Formula))
            p.Formula.clear();
    }

    void ReadVector(pugi::xml_node n, CCamVector& v)
    {
        // A coordinate without an element keeps the value v came with, and of two elements for one
        // coordinate the later one overwrites what it names.
        for (ChildWalk walk(n); walk; walk.Next()) {
            const pugi::xml_node& c = *walk;
            const char* name = c.name();
            // Lets through names of exactly one byte. The first test covers nodes without a name,
            // such as text, and keeps the second from reading past the terminator.
            if (name[0] == 0 || name[1] != 0)
                continue;
            if (name[0] == 'X')
                ReadParameter(c, v.X);
            else if (name[0] == 'Y')
                ReadParameter(c, v.Y);
            else if (name[0] == 'Z')
                ReadParameter(c, v.Z);
        }
    }

    // The attributes of IdentiferTable, matched by hand: each system has two.
    static void ReadIdentifer(pugi::xml_node n, CCoordinateSystemIdentifer& id)
    {
        // Fields whose attribute is missing keep the caller's values, so id should come in
        // default-constructed where leftovers would matter.
        for (AttributeWalk walk(n); walk; walk.Next()) {
            const pugi::xml_attribute& a = *walk;
            const char* name = a.name();
            switch (name[0]) {
            case 'I':
                if (RestOfNameIs(name, "Identifer"))
                    id.Identifer = IntOf(n, name, a.value());
                break;
            case 'N':
                if (RestOfNameIs(name, "Name")) {
                    const char* value = a.value();
                    CheckUtf8(n, name, value);
                    AssignFromFile(id.Name, value);
                }
                break;
            case 'T':
                if (RestOfNameIs(name, "Type"))
                    id.Type = IntOf(n, name, a.value());
                break;
            default: break;
            }
        }
    }

    // A coordinate system with a default reference; Reference_Identifer_Data
    // must name one of the bar's planes.
    void ReadSystem(pugi::xml_node n, CCoordinateSystem& s, const CCoordinateSystem* defaultReference)
    {
        // The attribute of SystemTable, matched by hand; the first
        // "Righthand-System" counts, taken once the attributes are in.
        const char* rightHanded = nullptr;
        // rightHanded points into the document's memory; that is sound because nothing changes the
        // document while it is read.
        for (AttributeWalk walk(n); walk; walk.Next()) {
            const pugi::xml_attribute& a = *walk;
            const char* name = a.name();
            if (NameIs(name, "Zero_Point_Index"))
                s.Zero_Point_Index = IntOf(n, name, a.value());
            else if (rightHanded == nullptr && NameIs(name, "Righthand-System"))
                rightHanded = a.value();
        }
        // Any number other than 0 means right-handed. Without the attribute the system keeps the
        // handedness it came with.
        if (int digit = 0; rightHanded != nullptr)
            s.SetRightHanded((LoneDigit(rightHanded, digit) ? digit : krv::Atoi(rightHanded)) != 0);
        // A file may leave out the expansion; the system then has none, instead of what it held
        // before. The other three vectors are not reset.
        s.ExpansionVector.SetVector(CVektor(0, 0, 0));
        const CCoordinateSystem* reference = defaultReference;
        for (ChildWalk walk(n); walk; walk.Next()) {
            const pugi::xml_node& c = *walk;
            // Each name once; only an element of the name counts.
            const char* name = c.name();
            CCamVector* vector = nullptr;
            switch (name[0]) {
            case 'R':
                if (RestOfNameIs(name, "ReferencePosition"))
                    vector = &s.ReferencePosition;
                else if (RestOfNameIs(name, "ReferenceVector"))
                    vector = &s.ReferenceVector;
                else if (RestOfNameIs(name, "Reference_Identifer_Data") && c.type() == pugi::node_element) {
                    // The identifier is looked up among the planes present at this moment, so the
                    // planes have to be read before anything that refers to them. An unknown plane
                    // fails the whole read, as the position would have no meaning without it.
                    CCoordinateSystemIdentifer id;
                    ReadIdentifer(c, id);
                    reference = m_Bar.ProgrammingPlanes().GetCoordinateSystemFromIdentifer(id);
                    if (reference == nullptr)
                        Fail("Coordinatesystem", 1);
                }
                break;
            case 'D':
                if (RestOfNameIs(name, "DirectionVector"))
                    vector = &s.DirectionVector;
                break;
            case 'E':
                if (RestOfNameIs(name, "ExpansionVector"))
                    vector = &s.ExpansionVector;
                break;
            case 'I':
                if (RestOfNameIs(name, "Identifer_Data") && c.type() == pugi::node_element)
                    ReadIdentifer(c, s.Identifer());
                break;
            default: break;
            }
            // All four vectors share this one test and call; for other names vector is still null.
            if (vector != nullptr && c.type() == pugi::node_element)
                ReadVector(c, *vector);
        }
        // The caller computes the angles once the reference is final.
        s.SetReferenceSystem(reference);
    }

    // A system of a twin read in place: the origin replaces the twin's origin
    // system, the zero-point system keeps the twin's origin as reference.
    // The zero-point system's angles follow the origin's handedness: after
    // an origin they are stale, and the caller computes them once its walk
    // over the element is done (nothing in the walk reads them).
    void ReadTwinSystem(pugi::xml_node n, CTwinCoordinateSystem& twin, bool origin,
                        const CCoordinateSystem* defaultReference, bool& zeroPointStale)
    {
        CCoordinateSystem& s = origin ? twin.OriginSystem() : twin.ZeroPointSystem();
        // The zero-point system gets no default reference here because its reference is set right
        // below. A plane named in the file for it must still exist, but is not kept.
        ReadSystem(n, s, origin ? defaultReference : nullptr);
        if (!origin)
            s.SetReferenceSystem(&twin.GetOriginCoordinateSystem());
        s.ComputeRotationAngle();
        // Origin first and zero point second ends with false, as the zero point's angles were
        // computed against the new origin. The reverse order, or an origin alone, ends with true
        // and makes the caller compute them once more.
        zeroPointStale = origin;
    }

    void ReadCurve(pugi::xml_node n, CGeoCurve& curve)
    {
        // The curve is replaced, not extended. Lines and arcs go in as they stand in the file,
        // since their sequence is the contour; elements of other names are skipped.
        curve.RemoveAll();
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (Is(c, "GeoArc")) {
                CGeoArcElement a;
                for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling()) {
                    if (Is(p, "StartPoint"))
                        ReadVector(p, a.StartPoint);
                    else if (Is(p, "EndPoint"))
                        ReadVector(p, a.EndPoint);
                    else if (Is(p, "ArcPoint"))
                        ReadVector(p, a.ArcPoint);
                }
                curve.Add(CGeoCurveElement(a));
            } else if (Is(c, "GeoLine")) {
                CGeoLineElement l;
                for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling()) {
                    if (Is(p, "StartPoint"))
                        ReadVector(p, l.StartPoint);
                    else if (Is(p, "EndPoint"))
                        ReadVector(p, l.EndPoint);
                }
                curve.Add(CGeoCurveElement(l));
            }
        }
    }

    std::unique_ptr<CNewBasicElement> ReadBasicElement(pugi::xml_node n, int type,
                                                       const CCoordinateSystem* defaultReference,
                                                       const CCamElementPointer& parent)
    {
        auto e = std::make_unique<CNewBasicElement>();
        e->SetParent(parent);
        e->SetMachineTyp(CGlobalMachineManager::MapRelativeMachineTyp(m_Bar.m_nMachineTyp));
        // Comes before the attributes and children, which are stored into the data of this kind.
        e->m_DataSet.SetType(type);
        e->m_strTypeName = FromFile(n.name());

        XmlElement x{e.get()};
        bool hasEditing = false, hasStart = false;
        CBasicElementDataSet& ds = e->m_DataSet;
        // Two cursors, because the writer puts out the data set's attributes and the element's
        // attributes as separate runs, each in key order.
        TableCursor<Attr<CNewBasicElement>> elementTable(ElementTable());
        TableCursor<Attr<DS>> dataSetTable(DataSetBaseTable());
        for (AttributeWalk walk(n); walk; walk.Next()) {
            const pugi::xml_attribute& a = *walk;
            const char* name = a.name();
            if (const Attr<CNewBasicElement>* el = elementTable.Find(name)) {
                CheckAndStore(n, *el, *e, a.value());
            } else if (const Attr<DS>* d = dataSetTable.Find(name)) {
                // The places for a name are tried in a fixed order: element, data set, kind,
                // "ElementID", countersink modes, legacy angles. A name found in none of them is
                // ignored.
                CheckAndStore(n, *d, ds, a.value());
            } else if (WithKindTable(ds, type, [&](const auto& kind, auto data) {
                           // data() is called only when the kind knows the name, so a look-up that
                           // fails does not take the data out of sharing.
                           const auto* k = kind.Find(name);
                           if (k != nullptr)
                               CheckAndStore(n, *k, data(), a.value());
                           return k != nullptr;
                       })) {
                // An attribute that is present but empty counts as not given, so a legacy angle
                // may still replace it.
                if (type == 3 && std::strcmp(name, "EditingAngle") == 0)
                    hasEditing = a.value()[0] != 0;
                if (type == 3 && std::strcmp(name, "StartAngle") == 0)
                    hasStart = a.value()[0] != 0;
            } else if (std::strcmp(name, "ElementID") == 0) {
                e->SetID(FromFile(a.value()), -1, nullptr);
            } else if (const Attr<XmlElement>* c = CounterSinkTable().Find(name)) {
                // Store without the UTF-8 check is enough, as both rows are whole numbers; the
                // same goes for the two legacy angles below.
                Store(n, *c, x, a.value());
            } else if (const Attr<XmlElement>* o = type == 3 ? LegacyArcslotTable().Find(name) : nullptr) {
                Store(n, *o, x, a.value());
            }
        }
        if (type == 3) {
            // A legacy angle not given stays 0.
            if (!hasEditing) {
                // Value and formula are replaced together, since a formula left behind would no
                // longer belong to the legacy value.
                ds.Arcslot.Write().EditingAngle.Value = x.editingangle;
                ds.Arcslot.Write().EditingAngle.Formula.clear();
            }
            if (!hasStart) {
                ds.Arcslot.Write().StartAngle.Value = x.beginningangle;
                ds.Arcslot.Write().StartAngle.Formula.clear();
            }
        }
        // Broach="2" gives mode 2 in any file. Without it, a file of version 0 with
        // CounterSink="3" gives 3, and with neither attribute 0. A file of version 1 without
        // "Broach" leaves the element's own default.
        if (x.broach >= 0 || m_Bar.m_nBarVersion > 0) {
            if (x.broach >= 0)
                e->m_nCounterSink = x.broach;
        } else {
            e->m_nCounterSink = x.countersink == -1 ? 0 : x.countersink;
        }
        // Both are kept as the file had them, -1 for absent, next to the mode settled above. The
        // writer looks at m_nBroach again.
        e->m_nBroach = x.broach;
        e->m_nCounterSinkOld = x.countersink;

        bool zeroPointStale = false;
        for (ChildWalk walk(n); walk; walk.Next()) {
            const pugi::xml_node& c = *walk;
            if (c.type() != pugi::node_element)
                continue;
            const char* name = c.name();
            if (NameIs(name, "Origin_Coordinatesystem")) {
                ReadTwinSystem(c, *e, true, defaultReference, zeroPointStale);
            } else if (NameIs(name, "Zero_Point_Coordinatesystem")) {
                ReadTwinSystem(c, *e, false, defaultReference, zeroPointStale);
            } else if (NameIs(name, "WallDetails")) {
                CWandung w;
                // A missing attribute reads as an empty text here and goes through the same number
                // check as a given one.
                w.m_dWert = RealOf(name, "Depth", c.attribute("Depth").value());
                if (pugi::xml_node p = c.child("ReferencePosition")) {
                    // Read as a full vector and reduced to its three values, because a wall stores
                    // no names or formulas. Without the child the wall keeps its default position.
                    CCamVector v;
                    ReadVector(p, v);
                    w.m_Position = v.GetVector();
                }
                e->m_Walls.push_back(w);
            } else if (type == 8 && NameIs(name, "EndPoint")) {
                ReadVector(c, ds.Line.Write().EndPoint);
            } else if ((type == 9 || type == 12) && NameIs(name, "GeoCurve")) {
                ReadCurve(c, type == 9 ? ds.Polyline.Write().GeoCurve : ds.Notch.Write().GeoCurve);
            } else if ((type == 9 || type == 12) && NameIs(name, "Description")) {
                (type == 9 ? ds.Polyline.Write().Description : ds.Notch.Write().Description) = FromFile(c.text().get());
            } else if (type == 11 && NameIs(name, "CutVector_A")) {
                ReadVector(c, ds.AngleCut.Write().CutVector_A);
            } else if (type == 11 && NameIs(name, "CutVector_B")) {
                ReadVector(c, ds.AngleCut.Write().CutVector_B);
            } else if (type == 12 && NameIs(name, "NotchVector")) {
                ReadVector(c, ds.Notch.Write().NotchVector);
            } else if (type == 12 && NameIs(name, "NotchToolContour")) {
                ReadCurve(c, ds.Notch.Write().NotchToolContour);
            }
        }
        // Left until the walk is over, because an origin may follow the zero-point system in the
        // file.
        if (zeroPointStale)
            e->ZeroPointSystem().ComputeRotationAngle();
        return e;
    }

    std::unique_ptr<CNewMacro> ReadMacro(pugi::xml_node n, int level, const CCoordinateSystem* defaultReference)
    {
        // The top level is 0, so levels 0 to 64 are read and a macro at 65 fails the file. The
        // limit keeps the recursion below from exhausting the stack.
        if (level > kMaxMacroDepth)
            Fail("Macro", 1);
        auto m = std::make_unique<CNewMacro>();
        m->m_nLevel = level;
        m->m_nMachineTyp = CGlobalMachineManager::MapRelativeMachineTyp(m_Bar.m_nMachineTyp);
        ReadAttributes(n, MacroTable(), *m);
        if (pugi::xml_attribute id = n.attribute("ElementID"))
            m->SetID(FromFile(id.value()), -1, nullptr);
        // Points at the object on the heap, so it stays right when ownership passes out of this
        // function. The children get it as their parent.
        const CCamElementPointer self(CCamElementPointer::kMacro, m.get());
        bool zeroPointStale = false;
        for (ChildWalk walk(n); walk; walk.Next()) {
            const pugi::xml_node& c = *walk;
            if (c.type() != pugi::node_element)
                continue;
            const char* name = c.name();
            if (NameIs(name, "Origin_Coordinatesystem")) {
                // The default is null for a top-level macro and the enclosing macro's zero-point
                // system for a nested one. An origin that names no plane is thereby placed
                // relative to the macro around it.
                ReadTwinSystem(c, *m, true, defaultReference, zeroPointStale);
            } else if (NameIs(name, "Zero_Point_Coordinatesystem")) {
                ReadTwinSystem(c, *m, false, defaultReference, zeroPointStale);
            } else if (NameIs(name, "Parameter")) {
                CCamParameter p;
                ReadParameter(c, p);
                m->m_Parameters.push_back(p);
            } else if (NameIs(name, "Old_Macro_Data")) {
                auto d = std::make_unique<COldMacroData>();
                ReadAttributes(c, OldMacroTable(), *d);
                // The macro name is later joined to the macro directory: a bare file name only.
                if (!d->Macro_Name.empty() && !krv::IsSafeName(d->Macro_Name))
                    Fail("Old_Macro_Data", 1, "Macro_Name: " + d->Macro_Name);
                m->SetOldMacroData(std::move(d));
            } else if (NameIs(name, "Macro")) {
                // Only the address of the zero-point system is handed down, so it does not matter
                // for the reference itself whether this macro's own systems have been read yet.
                auto sub = ReadMacro(c, level + 1, &m->GetZeroPointCoordinateSystem());
                m->AppendMacro(std::move(sub));
            } else {
                const int type = CNewBasicElement::GetBasicTypeFromNodeName(name);
                // Type 0 stands for a name that is no machining; such elements inside a macro are
                // skipped.
                if (type != 0) {
                    auto e = ReadBasicElement(c, type, &m->GetZeroPointCoordinateSystem(), self);
                    m->AppendBasicElement(std::move(e));
                }
            }
        }
        if (zeroPointStale)
            m->ZeroPointSystem().ComputeRotationAngle();
        // A top-level macro is numbered with the whole bar after the walk.
        if (level > 0) {
            // The parent is taken out for the call and put back afterwards, so that
            // SetParentPointers treats this macro as a tree of its own. Read_Xml does the same
            // with the bar.
            const CCamElementPointer parent = m->GetParent();
            m->SetParent(CCamElementPointer());
            m->SetParentPointers();
            m->SetParent(parent);
        }
        return m;
    }

    void ReadPresettings(pugi::xml_node n)
    {
        // Counting first lets the list grow once. The groups already in the bar stay, and those
        // read are added behind them.
        std::size_t groups = 0;
        for (pugi::xml_node g = n.first_child(); g; g = g.next_sibling())
            groups += Is(g, "Group") ? 1 : 0;
        m_Bar.m_Presettings.reserve(m_Bar.m_Presettings.size() + groups);
        for (pugi::xml_node g = n.first_child(); g; g = g.next_sibling()) {
            if (!Is(g, "Group"))
                continue;
            CPresetting group;
            for (pugi::xml_node l = g.first_child(); l; l = l.next_sibling()) {
                if (Is(l, "ClampList")) {
                    for (pugi::xml_node c = l.first_child(); c; c = c.next_sibling())
                        if (Is(c, "Clamp")) {
                            CClampPresetting cp;
                            cp.Position = RealOf(c.name(), "Position", c.attribute("Position").value());
                            group.m_Clamps.push_back(cp);
                        }
                } else if (Is(l, "MashiningList")) {
                    for (pugi::xml_node c = l.first_child(); c; c = c.next_sibling()) {
                        if (!Is(c, "Mashining"))
                            continue;
                        // A fresh record for each entry, so attributes missing in one do not
                        // inherit the values of the entry before.
                        XmlMachining x;
                        ReadAttributes(c, MachiningTable(), x);
                        if (pugi::xml_node r = c.child("RotateAngle"))
                            ReadAttributes(r, RotateTable(), x.m_RotateAngle);
                        if (x.tool != -1) {
                            // The file has no machine type for the tool, so the one active now is
                            // used, or 0 without a machine manager.
                            const int machine = g_pGlobalMachineManager != nullptr
                                                    ? g_pGlobalMachineManager->GetTypCurrentActivMachine()
                                                    : 0;
                            x.m_ToolPlace = CToolPlace(x.tool, x.m_nWorkUnit, machine, 0, CToolPlace::kArtMagazine);
                        }
                        // Cuts the record down to its base on purpose: the tool number lives on in
                        // the tool place, and the two helper fields are needed only while reading.
                        group.m_Machinings.push_back(static_cast<const CMachiningSetting&>(x));
                    }
                }
            }
            m_Bar.m_Presettings.push_back(std::move(group));
        }
    }

    // The "Article": profile, standard planes and the base plane.
    void LoadProfile(bool useProfileType, int profileType)
    {
        const std::string profileName = ProfileFileName(m_Bar.m_Article.Name, m_Bar.m_nFixPosition);
        const std::string bgText = HostTextWith(kTextBg, m_Bar.m_strOptimizationNumber);
        const std::string shownName = useProfileType ? m_Bar.m_Article.Name : profileName;
        // The name comes out of the file and serves to find the profile, so it is checked before
        // the loader or the manager sees it. When it is refused, neither is called and the read
        // ends in the failure below.
        bool ok = krv::IsSafeName(profileName);
        if (ok) {
            // A loader that was set takes precedence over the machine manager; with neither of
            // them no profile can be had, and the bar is not read. A loader is not told the
            // profile type.
            if (m_Loader) {
                ok = m_Loader(profileName, m_Bar.m_Profil, m_Bar.m_nMachineTyp);
            } else if (g_pGlobalMachineManager != nullptr) {
                ok = useProfileType
                         ? g_pGlobalMachineManager->GetProfileDataFromTyp(profileName, m_Bar.m_Profil, 1,
                                                                          m_Bar.m_nMachineTyp, profileType)
                         : g_pGlobalMachineManager->GetProfileData(profileName, m_Bar.m_Profil, 1, m_Bar.m_nMachineTyp);
            } else {
                ok = false;
            }
        }
        CProfilDaten* profile = m_Bar.m_Profil.GetProfil();
        // Success of the loading call is not enough, as the profile itself has to be there for the
        // planes below.
        if (!ok || profile == nullptr) {
            std::string msg = HostTextWith(kTextProfileMissing, shownName) + bgText;
            CHWQFehlerInfo info;
            // The profile's own fault text is appended when there is one, so the message tells the
            // cause and not just the name.
            if (profile != nullptr && profile->GetFehlerInfo(info) && !info.m_FehlerDaten.m_strText1.empty())
                msg += " => " + info.m_FehlerDaten.m_strText1;
            Fail("Article", 1, msg);
        }
        // Applies to profiles from the manager's database only; a loader's profile is taken
        // without this comparison.
        if (!m_Loader && g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->m_pProfilDB != nullptr &&
            !g_pGlobalMachineManager->m_pProfilDB->m_PrimaryDatabase.VerifyDxfRotation(profile->m_Common)) {
            // The byte B0 is the degree sign in code page 1252, the encoding of the texts in
            // memory. A mirrored profile gets a backslash before the number.
            const std::string rot =
                krv::Format(profile->m_Common.DxfMirror ? "\\%d\xB0" : "%d\xB0", profile->m_Common.DxfRotation);
            Fail("Article", 2,
                 HostTextWith(kTextDxfRotation, " Spannlage: " + profile->m_strName + " Dxf Lage: " + rot));
        }
        // The standard planes are about to be replaced. Twins that refer to old ones are collected
        // first, so that their references can be moved to the new planes before the old ones are
        // freed.
        const std::vector<CTwinCoordinateSystem*> dependents = ::CollectTwins(m_Bar);
        if (!CConvertBarElement::LoadProgrammingPlanesFromProfile(*profile, m_Bar.m_dLength, true,
                                                                  m_Bar.ProgrammingPlanes(), &dependents))
            Fail("Article", 3, HostTextWith(kTextProfileMissing, m_Bar.m_Article.Name) + bgText);
        // Found by the name that InitCoordinateSystem_pArray gives it. From here on it is the
        // default reference of the planes in the file.
        m_Base = m_Bar.ProgrammingPlanes().GetCoordinateSystemFromName("Profil_Basis");
        if (m_Base == nullptr)
            Fail("Article", 4);
    }

    void ReadChildren(pugi::xml_node root, bool headerOnly, bool useProfileType, int profileType)
    {
        const CCamElementPointer barPointer(CCamElementPointer::kBar, &m_Bar);
        // Elements are handled as they come. A "ProcessingList" has to stand behind the "Article",
        // since the planes its machinings name exist only once the profile is loaded.
        for (pugi::xml_node c = root.first_child(); krv::IsNode(c); c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            const char* name = c.name();
            if (NameIs(name, "ParameterList")) {
                for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling())
                    if (Is(p, "Parameter")) {
                        CCamParameter cp;
                        ReadParameter(p, cp);
                        m_Bar.m_Parameters.push_back(cp);
                    }
            } else if (NameIs(name, "Article")) {
                // A header read takes the article's attributes but no profile. Parameters,
                // surfaces and shift-cut data are read in both cases; planes, presettings and
                // machinings are not.
                ReadAttributes(c, ArticleTable(), m_Bar.m_Article);
                if (!headerOnly)
                    LoadProfile(useProfileType, profileType);
            } else if (NameIs(name, "Surface")) {
                for (pugi::xml_node s = c.first_child(); krv::IsNode(s); s = s.next_sibling())
                    if (const char* side = s.name(); NameIs(side, "Inside") || NameIs(side, "Outside")) {
                        // Starts empty, so a second element for the same side replaces the first
                        // as a whole.
                        CCamSurface surface;
                        ReadAttributes(s, SurfaceTable(), surface);
                        m_Bar.m_Surfaces[side] = surface;
                    }
            } else if (NameIs(name, "Programming_Planes")) {
                if (headerOnly)
                    continue;
                // Planes written ahead of the article wait for the base plane.
                if (m_Base == nullptr) {
                    // The handle is enough to come back to the element later, because the document
                    // stays loaded for the whole read.
                    m_PendingPlanes = c;
                    continue;
                }
                ReadPlanes(c);
            } else if (NameIs(name, "ShiftCut")) {
                ReadAttributes(c, ShiftCutTable(), m_Bar.m_ShiftCut);
            } else if (NameIs(name, "Presettings")) {
                if (!headerOnly)
                    ReadPresettings(c);
            } else if (NameIs(name, "ProcessingList")) {
                if (headerOnly)
                    continue;
                // The last moment for planes that stood ahead of the article: the machinings read
                // next look up their references among them.
                ReadPendingPlanes();
                for (pugi::xml_node e = c.first_child(); krv::IsNode(e); e = e.next_sibling()) {
                    if (e.type() != pugi::node_element)
                        continue;
                    const char* element = e.name();
                    if (NameIs(element, "Macro")) {
                        // AppendMacro does not number; Read_Xml does that once for the whole bar.
                        m_Bar.AppendMacro(ReadMacro(e, 0, nullptr));
                    } else {
                        const int type = CNewBasicElement::GetBasicTypeFromNodeName(element);
                        m_Bar.AddBasicElement(ReadBasicElement(e, type, nullptr, barPointer));
                    }
                }
            }
        }
        // Covers a file that has planes ahead of its article but no "ProcessingList" after them.
        ReadPendingPlanes();
    }

    void ReadPlanes(pugi::xml_node c)
    {
        for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling()) {
            if (!Is(p, "Coordinatesystem"))
                continue;
            // Tested inside the loop, so a list without any plane is accepted even when there is
            // no base to refer to.
            if (m_Base == nullptr)
                Fail("Programming_Planes", 1);
            auto s = std::make_unique<CCoordinateSystem>();
            // The new plane joins the array only after it is read, so it can name standard planes
            // and those standing before it in the file, but not itself or a later one.
            ReadSystem(p, *s, m_Base);
            s->ComputeRotationAngle();
            m_Bar.ProgrammingPlanes().Add(std::move(s));
        }
    }

    void ReadPendingPlanes()
    {
        if (m_PendingPlanes) {
            const pugi::xml_node p = m_PendingPlanes;
            // Forgotten before the planes are read, so the second call at the end of ReadChildren
            // does not add them again.
            m_PendingPlanes = pugi::xml_node();
            ReadPlanes(p);
        }
    }

private:
    CBarElement& m_Bar;
    const CamProfileLoader& m_Loader;
    // Owned by the bar's plane array and null until LoadProfile has succeeded. It would dangle if
    // the standard planes were rebuilt without looking it up again.
    const CCoordinateSystem* m_Base = nullptr;
    pugi::xml_node m_PendingPlanes;
};

// ---- writing -----------------------------------------------------------------

struct WriteFailure {};

// Builds the document's nodes from the bar, in the structure the Reader expects. What cannot be
// written raises WriteFailure; the document is then incomplete, and Create_Xml returns false so
// that it is not saved.
class Writer {
public:
    explicit Writer(CBarElement& bar) : m_Bar(bar) {}

    void Parameter(pugi::xml_node parent, const char* name, const CCamParameter& p)
    {
        pugi::xml_node n = parent.append_child(name);
        // The tables work on objects that are not const, for the reader's sake. Writing only reads
        // through them, so casting const away changes nothing here.
        WriteAttributes(n, ParameterTable(), const_cast<CCamParameter&>(p));
    }

    void Vector(pugi::xml_node parent, const char* name, const CCamVector& v)
    {
        pugi::xml_node n = parent.append_child(name);
        Parameter(n, "X", v.X);
        Parameter(n, "Y", v.Y);
        Parameter(n, "Z", v.Z);
    }

    void Identifer(pugi::xml_node parent, const char* name, const CCoordinateSystemIdentifer& id)
    {
        pugi::xml_node n = parent.append_child(name);
        WriteAttributes(n, IdentiferTable(), const_cast<CCoordinateSystemIdentifer&>(id));
    }

    void System(pugi::xml_node parent, const char* name, const CCoordinateSystem& s)
    {
        pugi::xml_node n = parent.append_child(name);
        Identifer(n, "Identifer_Data", s.GetIdentifer());
        // A reference goes out only for the types 4 and 8. In other cases the reader uses its
        // default, such as the enclosing macro's zero-point system, so the nesting of the elements
        // carries that link.
        const CCoordinateSystem* r = s.GetReferenceSystem();
        if (r != nullptr && (r->GetIdentifer().Type == 4 || r->GetIdentifer().Type == 8))
            Identifer(n, "Reference_Identifer_Data", r->GetIdentifer());
        Vector(n, "ReferencePosition", s.ReferencePosition);
        Vector(n, "DirectionVector", s.DirectionVector);
        Vector(n, "ReferenceVector", s.ReferenceVector);
        Vector(n, "ExpansionVector", s.ExpansionVector);
        // Written as 1 or 0, the form the reader's lone-digit path takes. It stands before the
        // table's single attribute to keep the key order.
        n.append_attribute("Righthand-System").set_value(s.IsRightHanded() ? "1" : "0");
        WriteAttributes(n, SystemTable(), const_cast<CCoordinateSystem&>(s));
    }

    void Curve(pugi::xml_node parent, const char* name, const CGeoCurve& curve)
    {
        pugi::xml_node n = parent.append_child(name);
        for (int i = 0; i < curve.GetSize(); ++i) {
            const CGeoCurveElement& e = curve[i];
            if (e.Type == CGeoCurveElement::kBogen) {
                pugi::xml_node a = n.append_child("GeoArc");
                Vector(a, "StartPoint", e.Arc.StartPoint);
                Vector(a, "EndPoint", e.Arc.EndPoint);
                Vector(a, "ArcPoint", e.Arc.ArcPoint);
            } else if (e.Type == CGeoCurveElement::kLinie) {
                pugi::xml_node l = n.append_child("GeoLine");
                Vector(l, "StartPoint", e.Line.StartPoint);
                Vector(l, "EndPoint", e.Line.EndPoint);
            } else {
                // A curve with a piece left out would be another contour, so an unknown type gives
                // up the whole file.
                throw WriteFailure();
            }
        }
    }

    void Description(pugi::xml_node parent, const std::string& text)
    {
        parent.append_child("Description").text().set(ToFile(text).c_str());
    }

    void BasicElement(pugi::xml_node parent, CNewBasicElement& e)
    {
        // The type name becomes the name of an XML element, by which the reader finds the kind
        // again. An empty name or one refused by IsSafeName therefore stops the writing.
        if (e.m_strTypeName.empty() || !krv::IsSafeName(e.m_strTypeName))
            throw WriteFailure();
        pugi::xml_node n = parent.append_child(ToFile(e.m_strTypeName).c_str());
        // append_child gives an empty handle when it cannot add the node; going on would lose the
        // machining without notice.
        if (!n)
            throw WriteFailure();
        System(n, "Origin_Coordinatesystem", e.GetOriginCoordinateSystem());
        System(n, "Zero_Point_Coordinatesystem", e.GetZeroPointCoordinateSystem());
        CBasicElementDataSet& ds = e.m_DataSet;
        const int type = ds.GetType();
        // Only vectors, curves and texts are written here, as child elements. The kind's single
        // values follow below as attributes.
        switch (type) {
        case 8: Vector(n, "EndPoint", ds.Line->EndPoint); break;
        case 9:
            Curve(n, "GeoCurve", ds.Polyline->GeoCurve);
            Description(n, ds.Polyline->Description);
            break;
        case 11:
            Vector(n, "CutVector_A", ds.AngleCut->CutVector_A);
            Vector(n, "CutVector_B", ds.AngleCut->CutVector_B);
            break;
        case 12:
            Vector(n, "NotchVector", ds.Notch->NotchVector);
            Curve(n, "GeoCurve", ds.Notch->GeoCurve);
            Curve(n, "NotchToolContour", ds.Notch->NotchToolContour);
            Description(n, ds.Notch->Description);
            break;
        default: break;
        }
        for (const CWandung& w : e.m_Walls) {
            pugi::xml_node wd = n.append_child("WallDetails");
            // The wall holds bare coordinates, so a full vector is made from them to get the form
            // ReadVector expects.
            Vector(wd, "ReferencePosition", CCamVector(w.m_Position));
            wd.append_attribute("Depth").set_value(RealText(w.m_dWert).c_str());
        }
        // Attributes: the data set's, then the element's, each in name order.
        WriteAttributes(n, DataSetBaseTable(), ds);
        // The result is not used: a kind without a table adds no attributes, and that is no
        // failure.
        WithKindTable(ds, type, [&](const auto& kind, auto data) {
            WriteAttributes(n, kind, data());
            return true;
        });
        // The version of this writer's files is 1: the mode goes out as "Broach".
        if (e.m_nBroach >= 0)
            e.m_nBroach = e.m_nCounterSink;
        XmlElement x{&e};
        // The mode goes out under this one key even when the file it came from had "CounterSink"
        // only.
        x.broach = e.m_nCounterSink;
        WriteAttributesWith(n, ElementTable(), e,
                            {{"Broach", std::to_string(x.broach)}, {"ElementID", ToFile(e.GetID())}});
    }

    void Macro(pugi::xml_node parent, CNewMacro& m)
    {
        pugi::xml_node n = parent.append_child("Macro");
        System(n, "Origin_Coordinatesystem", m.GetOriginCoordinateSystem());
        System(n, "Zero_Point_Coordinatesystem", m.GetZeroPointCoordinateSystem());
        if (COldMacroData* d = m.GetOldMacroData()) {
            pugi::xml_node o = n.append_child("Old_Macro_Data");
            WriteAttributes(o, OldMacroTable(), *d);
        }
        for (const CCamParameter& p : m.m_Parameters)
            Parameter(n, "Parameter", p);
        // Sub-macros are written ahead of the basic elements. Each group keeps its order, but a
        // mixture of the two in a file that was read is not restored, because the macro holds them
        // in separate arrays.
        for (const auto& s : m.SubMacros())
            Macro(n, *s);
        for (const auto& e : m.BasicElements())
            BasicElement(n, *e);
        n.append_attribute("ElementID").set_value(ToFile(m.GetID()).c_str());
        // "ElementID" sorts first among the macro's attribute names.
        WriteAttributes(n, MacroTable(), m);
    }

    // Article and planes are put ahead of the "ProcessingList", as the reader needs them. The
    // root's attributes are set at the end, after the counts have been brought up to date.
    void Bar(pugi::xml_node root)
    {
        pugi::xml_node params = root.append_child("ParameterList");
        for (const CCamParameter& p : m_Bar.m_Parameters)
            Parameter(params, "Parameter", p);
        pugi::xml_node article = root.append_child("Article");
        WriteAttributes(article, ArticleTable(), m_Bar.m_Article);
        pugi::xml_node planes = root.append_child("Programming_Planes");
        // The other planes are left out: the base and the side planes are created anew from the
        // profile when the file is read, and writing them would double them.
        for (const auto& s : m_Bar.ProgrammingPlanes())
            if (s && s->GetIdentifer().Type == CCoordinateSystemIdentifer::kFilePlane)
                System(planes, "Coordinatesystem", *s);
        pugi::xml_node surface = root.append_child("Surface");
        for (auto& [name, s] : m_Bar.m_Surfaces) {
            // The map's key becomes an element name, so it has to pass the same test as a
            // machining's type name.
            if (!krv::IsSafeName(name))
                throw WriteFailure();
            pugi::xml_node n = surface.append_child(ToFile(name).c_str());
            WriteAttributes(n, SurfaceTable(), s);
        }
        pugi::xml_node list = root.append_child("ProcessingList");
        for (const auto& m : m_Bar.Macros()) {
            // Cross-cut macros stay out of the file. Macros with old macro data but without that
            // mark are written like the others.
            const COldMacroData* d = m->GetOldMacroData();
            if (d != nullptr && d->Cross_Cut_Macro)
                continue;
            Macro(list, *m);
        }
        for (const auto& e : m_Bar.BasicElements())
            BasicElement(list, *e);
        pugi::xml_node shift = root.append_child("ShiftCut");
        WriteAttributes(shift, ShiftCutTable(), m_Bar.m_ShiftCut);
        pugi::xml_node pres = root.append_child("Presettings");
        for (const CPresetting& g : m_Bar.m_Presettings) {
            pugi::xml_node gn = pres.append_child("Group");
            pugi::xml_node cl = gn.append_child("ClampList");
            for (const CClampPresetting& c : g.m_Clamps)
                cl.append_child("Clamp").append_attribute("Position").set_value(RealText(c.Position).c_str());
            pugi::xml_node ml = gn.append_child("MashiningList");
            for (const CMachiningSetting& s : g.m_Machinings) {
                pugi::xml_node mn = ml.append_child("Mashining");
                pugi::xml_node r = mn.append_child("RotateAngle");
                // A copy, because the table needs an object that is not const.
                CSchwenkwinkel angles = s.m_RotateAngle;
                WriteAttributes(r, RotateTable(), angles);
                XmlMachining x;
                static_cast<CMachiningSetting&>(x) = s;
                const bool valid = s.m_ToolPlace.IsValid();
                // A place that is not valid gives -1 for both numbers, which the reader takes as
                // no tool for this entry.
                x.tool = valid ? s.m_ToolPlace.GetStockPlaceNr() : -1;
                x.cuttingEdge = valid ? s.m_ToolPlace.m_nZusatz : -1;
                WriteAttributes(mn, MachiningTable(), x);
            }
            // A fixed value, which ReadPresettings does not look at; the clamps carry their own
            // positions.
            gn.append_attribute("Position").set_value("0");
        }
        std::string bg = m_Bar.GetBgName();
        std::string target, produced;
        // Loaded once, so the pointer tested is the one called even if another thread sets a new
        // lookup in between.
        const CamBgCountLookup lookup = g_countLookup.load();
        if (!bg.empty() && lookup != nullptr && lookup(bg, target, produced)) {
            // Stored in the bar itself, not just in the file, and before the attributes are
            // written below. If the lookup returns false, the counts the bar had go out.
            m_Bar.m_nReferenceValue = krv::Atoi(target);
            m_Bar.m_nIsNumber = krv::Atoi(produced);
        }
        WriteAttributesWith(root, BarTable(), static_cast<CBarElement&>(m_Bar), {{"ElementID", ToFile(m_Bar.GetID())}});
    }

private:
    CBarElement& m_Bar;
};

}  // namespace

void SetCamBgCountLookup(CamBgCountLookup lookup)
{
    // Null is allowed and switches the lookup off.
    g_countLookup.store(lookup);
}

bool CXmlBarElement::CreateFullBgName(std::string& out) const
{
    const long n = krv::Atol(m_strOptimizationNumber);
    // The number may have five digits: 99999 is accepted, 100000 is not, and out is then left
    // unchanged.
    if (n > 99999)
        return false;
    out = FormatBgName(m_nElementTyp, n, m_nDuplexNumber);
    return true;
}

krv::Outcome CXmlBarElement::ReadFailed() const
{
    // Passes on the message alone. Location and number of the failure remain in m_Error.
    return krv::Outcome::Fail(krv::kErrCamXmlNotRead, m_Error.m_strMessage);
}

krv::Outcome CXmlBarElement::Read_Xml(pugi::xml_node root, bool headerOnly, bool useProfileType, int profileType)
{
    // Clears the fault of an earlier read, so a record found afterwards belongs to this one.
    m_Error = CXml_Exception();
    try {
        // The root's attributes come before the children, which depend on them: the fixing
        // position is part of the profile's name, and the bar version decides how the countersink
        // mode is read.
        ReadAttributes(root, BarTable(), static_cast<CBarElement&>(*this));
        std::string bg;
        // Called for its check alone. A bar whose name cannot be formed is refused before a
        // profile is loaded for it.
        if (!CreateFullBgName(bg)) {
            m_Error.m_strMessage = HostTextWith(kTextBg, m_strOptimizationNumber);
            return ReadFailed();
        }
        const CCamElementPointer self(CCamElementPointer::kBar, this);
        // The identifier in the file is not used; the bar gets a new one from its own data.
        SetID("", -1, &self);
        Reader reader(*this, m_Loader);
        reader.ReadChildren(root, headerOnly, useProfileType, profileType);
    } catch (const ReadFailure& f) {
        // When reading fails, the bar may be partly filled. ReadDocument therefore reads into an
        // object of its own and throws it away.
        m_Error = f.record;
        return ReadFailed();
    } catch (const std::exception&) {
        // Covers faults from the libraries, such as a lack of memory. Location and number stay
        // empty, as no element can be named.
        m_Error.m_strMessage = HostText(kTextUnexpected);
        return ReadFailed();
    }
    // Numbers the whole tree once, after all children are in. The parent is put aside meanwhile,
    // so the bar counts as the root, and comes back afterwards.
    const CCamElementPointer parent = m_Parent;
    m_Parent = CCamElementPointer();
    SetParentPointers();
    m_Parent = parent;
    // An empty number falls back on the matching name: the item's on ItemName, the project's on
    // ObjectName. A number that was given is kept.
    if (m_strItemNumber.empty())
        m_strItemNumber = m_strItemName;
    if (m_strProjectNumber.empty())
        m_strProjectNumber = m_strObjectName;
    // try_emplace adds an empty surface only where none was read, so both sides can be relied on
    // later.
    m_Surfaces.try_emplace(CCamSurfaces::kInside);
    m_Surfaces.try_emplace(CCamSurfaces::kOutside);
    // After a header read the lists are empty because they were skipped, which says nothing about
    // the bar. The flag is only set here and not cleared, so a value from the file stays when
    // there are machinings.
    if (!headerOnly && m_Macros.IsEmpty() && m_BasicElements.IsEmpty())
        m_nEmptyBar = 1;
    m_Presettings.SetMachineTyp(m_nMachineTyp);
    return {};
}

bool CXmlBarElement::Create_Xml(pugi::xml_node root)
{
    // Catches whatever is thrown, WriteFailure included; the caller learns only that root is
    // incomplete.
    try {
        Writer(*this).Bar(root);
    } catch (...) {
        return false;
    }
    return true;
}

bool CXmlBarElement::Create_XmlFile()
{
    std::string bg;
    if (!CreateFullBgName(bg))
        return false;
    // An empty path means there is no place to save to and counts as a failure.
    const std::string path = GetFilePathFromBgName(bg);
    return !path.empty() && Create_XmlFile(path);
}

bool CXmlBarElement::Create_XmlFile(const std::string& path)
{
    // Set before the attributes go out: a reader that sees version 1 takes the mode from "Broach"
    // and does not fall back on "CounterSink".
    m_nBarVersion = 1;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Bar");
    if (!Create_Xml(root))
        return false;
    std::string bg;
    // The name itself is not needed, but a bar for which it cannot be formed would be refused by
    // Read_Xml, so it is not saved either.
    if (!CreateFullBgName(bg))
        return false;
    // The target path is first touched here, so each failure above leaves an existing file as it
    // was.
    return krv::SaveXmlFileAtomically(doc, path);
}

bool CConvertBarElement::ReadXmlBarFile(const std::string& path, std::string& message, bool useProfileType,
                                        int profileType)
{
    // file_type::none says that the kind of file has not been determined beforehand.
    return ReadXmlBarFile(std::filesystem::path(path), std::filesystem::file_type::none, message, useProfileType,
                          profileType);
}

bool CConvertBarElement::ReadXmlBarFile(const std::filesystem::path& path, std::filesystem::file_type found,
                                        std::string& message, bool useProfileType, int profileType)
{
    pugi::xml_document doc;
    if (!krv::LoadXmlFile(doc, path, found)) {
        message = HostTextWith(kTextLoadFailed, path.string());
        return false;
    }
    return ReadDocument(doc, message, useProfileType, profileType);
}

bool CConvertBarElement::ReadXmlBarText(std::string_view utf8, const std::string& path, std::string& message,
                                        bool useProfileType, int profileType)
{
    // The path serves the message only; the content comes entirely from utf8.
    pugi::xml_document doc;
    if (!krv::LoadXmlText(doc, utf8)) {
        message = HostTextWith(kTextLoadFailed, path);
        return false;
    }
    return ReadDocument(doc, message, useProfileType, profileType);
}

bool CConvertBarElement::ReadDocument(const pugi::xml_document& doc, std::string& message, bool useProfileType,
                                      int profileType)
{
    pugi::xml_node root = doc.document_element();
    // message is left as it was in this case, so a caller has to go by the result and not by the
    // text.
    if (!root || std::strcmp(root.name(), "Bar") != 0)
        return false;
    // Read into a separate object: this bar changes only when everything has succeeded.
    auto xml = std::make_unique<CXmlBarElement>();
    xml->SetProfileLoader(m_Loader);
    // A file without "BarVersion" thereby counts as version 0, and its countersink mode may come
    // from "CounterSink".
    xml->m_nBarVersion = 0;
    if (const krv::Outcome read = xml->Read_Xml(root, false, useProfileType, profileType); !read) {
        if (!read.error().m_strText1.empty())
            message = read.error().m_strText1;
        return false;
    }
    // The tree is moved, not copied. xml is discarded right after, so nothing may use it from here
    // on.
    MoveFrom(*xml);
    m_strErrorText.clear();
    return true;
}

bool CConvertBarElement::SaveXmlFile()
{
    // Writing changes the bar's version and perhaps its counts and broach marks; on a copy these
    // changes stay away from this bar.
    CXmlBarElement xml(*this);
    xml.m_nBarVersion = 0;
    return xml.Create_XmlFile();
}

bool CConvertBarElement::SaveXmlFile(const std::string& path)
{
    // A copy for the same reason as above.
    CXmlBarElement xml(*this);
    xml.m_nBarVersion = 0;
    return xml.Create_XmlFile(path);
}

std::vector<CTwinCoordinateSystem*> CConvertBarElement::PlaneDependents()
{
    return CollectTwins(*this);
}

bool CConvertBarElement::LoadProgrammingPlanesFromProfile(const CProfilDaten& profile, double barLength,
                                                          bool useExtents, CCoordinateSystem_pArray& planes,
                                                          const std::vector<CTwinCoordinateSystem*>* dependents)
{
    const CVektor extents(barLength, profile.m_Common.DxfWidth, profile.m_Common.DxfHeight);
    CVektor offset(0, 0, 0);
    if (useExtents) {
        // The offset leads from the collision corner to the right-hand zero point, with y turned
        // round. For rechts (0, 10, 5) and ecke (0, -2, 1) the difference is (0, 12, 4) and the
        // offset (0, -12, 4).
        CVektor rechts, ecke;
        profile.GetProfilNullpunktRechts(rechts);
        profile.GetKollisionsEcke(ecke);
        offset = rechts - ecke;
        offset.y = -offset.y;
    }
    CMyTypedPtrArray<CCoordinateSystem> keep;
    CMyTypedPtrArray<CCoordinateSystem> discard;
    discard.reserve(planes.size());
    // Goes from the last plane to the first, so kept planes follow the standard ones in the
    // reverse of their former order, numbered from 7: A, B becomes B, A. Empty slots are dropped.
    for (int i = planes.GetSize() - 1; i >= 0; --i) {
        std::unique_ptr<CCoordinateSystem>& s = planes.ElementAt(i);
        if (!s)
            continue;
        // The base and the side planes depend on the profile and are made anew; all others are
        // kept. Discarded ones stay alive until the end, as references to them are still compared
        // by address and name.
        if ((s->GetIdentifer().Type & (CCoordinateSystemIdentifer::kSidePlane | CCoordinateSystemIdentifer::kBase)) !=
            0)
            discard.Add(std::move(s));
        else
            keep.Add(std::move(s));
    }
    planes.clear();
    // Plain pointers to the kept planes, noted now because InitCoordinateSystem_pArray empties
    // keep. The planes themselves do not move.
    std::vector<CCoordinateSystem*> kept;
    kept.reserve(keep.size());
    for (const auto& k : keep)
        kept.push_back(k.get());
    planes.InitCoordinateSystem_pArray(offset, extents, &keep);

    // Nothing may keep pointing at a plane that is about to be freed: each
    // reference to a discarded plane moves to the new plane of the same type
    // and name (or to none).
    auto counterpart = [&](const CCoordinateSystem* old) -> const CCoordinateSystem* {
        // Only the address of old is compared until it is found among the discarded planes, so a
        // pointer to a plane from elsewhere, or null, comes back unchanged.
        for (const auto& d : discard)
            if (d.get() == old) {
                for (const auto& p : planes)
                    if (p->GetIdentifer().Type == old->GetIdentifer().Type && p->GetName() == old->GetName())
                        return p.get();
                return nullptr;
            }
        return old;
    };
    // Kept planes may have stood on the old base or a side plane and move over to its successor.
    for (CCoordinateSystem* k : kept)
        k->SetReferenceSystem(counterpart(k->GetReferenceSystem()));
    // The same for the twins outside the array. Their vectors are not converted; they keep their
    // values and now apply to the new plane.
    if (dependents != nullptr)
        for (CTwinCoordinateSystem* t : *dependents)
            if (t != nullptr)
                t->OriginSystem().SetReferenceSystem(counterpart(t->GetOriginCoordinateSystem().GetReferenceSystem()));
    // Has to be last, when no reference to these planes is left among the kept planes and the
    // dependents given.
    discard.DeleteAll();
    return true;
}

bool GetProgrammingPlaneForDirection(const CVektor& direction, const CProfilDaten& profile, CCoordinateSystem& plane,
                                     const CCoordinateSystem* reference, bool useCollisionExtents)
{
    int side = -1;
    // Without a matching work side, plane is left unchanged.
    if (!CCoordinateSystem::GetIndexWorkSideFromDirectionvector(side, direction))
        return false;
    const PROFIL_KENNDATEN_BASIS& k = profile.m_Kenndaten;
    const double l = k.m_dProfilLaenge;
    double w = 0, h = 0;
    CVektor o(0, 0, 0);
    // The collision box starts at offset 0. The hull lies inside that frame and needs an offset:
    // collision maximum y 60 and hull maximum y 55 give 5, hull minimum z 3 and collision minimum
    // z 0 give 3, so o is (0, 5, 3).
    if (useCollisionExtents) {
        w = k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y;
        h = k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z;
    } else {
        w = k.m_HuellkurveMax.y - k.m_HuellkurveMin.y;
        h = k.m_HuellkurveMax.z - k.m_HuellkurveMin.z;
        o = CVektor(0, k.m_KollisionskurveMax.y - k.m_HuellkurveMax.y, k.m_HuellkurveMin.z - k.m_KollisionskurveMin.z);
    }
    // The plane keeps the pointer to reference, which therefore has to live at least as long as
    // the plane uses it.
    plane = MakeWorkSidePlane(side, o, CVektor(l, w, h), reference);
    return true;
}
