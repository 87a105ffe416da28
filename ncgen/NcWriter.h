#pragma once
// The NC line writer of the controller programs "MPF0001" and "MPF0004".
//
// CNcFile collects the program text in memory: the text mode of the
// controller's files (every line feed stored as CR LF) is applied here, so
// the bytes are final. Save() replaces the program file atomically: a failed
// or abandoned write leaves the previous program, or none, never a part of
// one that the controller could start.
//
// Blocks are formatted with printf conventions in the C locale, but the
// format strings are checked and split into their parts when the program is
// compiled (NcFormat): a conversion that does not fit its argument does not
// build, and writing a block parses nothing. Numbers are written with
// std::to_chars, which gives the bytes "%d" and "%.3f" give.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace ncformat {

// What one part of a format writes.
enum class Kind : unsigned char {
    Text,      // literal text of the format
    Int,       // %d %i: int
    Unsigned,  // %u: unsigned int
    Long,      // %ld %li: long
    ULong,     // %lu: unsigned long
    Fixed,     // %f %lf with its precision (6 when none is given)
    String,    // %s: a C string (null gives "(null)")
};

enum Flag : unsigned char {
    kLeft = 1,       // '-'
    kPlus = 2,       // '+'
    kSpace = 4,      // ' '
    kZero = 8,       // '0'
    kLineFeed = 16,  // Text: holds a "\n"
    kPercent = 32,   // Text: holds "%%", written as one '%'
};

struct Part {
    Kind kind = Kind::Text;
    unsigned char flags = 0;
    unsigned char width = 0;
    signed char precision = -1;  // -1: none given
    unsigned short begin = 0;    // Text: where in the format
    unsigned short length = 0;
};

// One argument as the formatter reads it; the format says which member.
// Integers are kept as their 64-bit two's-complement pattern.
union Arg {
    unsigned long u;
    double f;
    const char* s;
};

// The conversions an argument type may meet: 1 int (and smaller, bool,
// enumerations), 2 long, 3 double, 4 C string; 0 none.
template <class T>
consteval int ArgClass()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool> || std::is_enum_v<U> || (std::is_integral_v<U> && sizeof(U) <= sizeof(int)))
        return 1;
    else if constexpr (std::is_integral_v<U> && sizeof(U) <= sizeof(long))
        return 2;
    else if constexpr (std::is_floating_point_v<U> && sizeof(U) <= sizeof(double))
        return 3;
    else if constexpr (std::is_same_v<std::decay_t<U>, const char*> || std::is_same_v<std::decay_t<U>, char*>)
        return 4;
    else
        return 0;
}

template <class T>
Arg MakeArg(const T& value)
{
    using U = std::remove_cv_t<T>;
    Arg a{};
    if constexpr (std::is_floating_point_v<U>)
        a.f = static_cast<double>(value);
    else if constexpr (std::is_pointer_v<std::decay_t<U>>)
        a.s = value;
    else if constexpr (std::is_enum_v<U>)
        a.u = static_cast<unsigned long>(static_cast<long>(value));
    else if constexpr (std::is_signed_v<U>)
        a.u = static_cast<unsigned long>(static_cast<long>(value));
    else
        a.u = static_cast<unsigned long>(value);
    return a;
}

// The room that a string argument's text may take in NC text (a line feed
// becomes three bytes); none for other arguments.
template <class T>
std::size_t TextRoom(const T& value)
{
    if constexpr (std::is_pointer_v<std::decay_t<T>>) {
        const char* text = value;
        return text != nullptr ? 3 * std::char_traits<char>::length(text) : 6;
    } else {
        return 0;
    }
}

// Called while a format is checked at compile time: a format that reaches
// it does not build (the call is not a constant expression).
inline void BadFormat(const char*) {}

}  // namespace ncformat

// A printf format for NC text, checked against the argument types Args and
// split into its parts at compile time. It accepts literal text, "%%" and
// the conversions d, i, u, ld, li, lu, f, lf, s with the flags "-+ 0", a
// width and a precision.
template <class... Args>
class NcFormat {
public:
    template <std::size_t N>
    consteval NcFormat(const char (&text)[N]) : m_pText(text)
    {
        static_assert(N < 65536, "an NC format is a short text");
        constexpr int classes[] = {ncformat::ArgClass<Args>()..., 0};
        std::size_t arg = 0;
        const std::size_t end = N - 1;
        std::size_t i = 0;
        while (i < end) {
            if (text[i] != '%' || (i + 1 < end && text[i + 1] == '%')) {
                // Literal text up to the next conversion; "%%" stays in it.
                ncformat::Part& t = NewPart();
                t.begin = static_cast<unsigned short>(i);
                while (i < end && !(text[i] == '%' && (i + 1 >= end || text[i + 1] != '%'))) {
                    if (text[i] == '\n')
                        t.flags |= ncformat::kLineFeed;
                    if (text[i] == '%') {
                        t.flags |= ncformat::kPercent;
                        ++i;
                    }
                    ++i;
                }
                t.length = static_cast<unsigned short>(i - t.begin);
                m_nBound += t.flags & ncformat::kLineFeed ? 3u * t.length : t.length;
                continue;
            }
            ++i;
            ncformat::Part p;
            for (; i < end; ++i) {
                const char c = text[i];
                if (c == '-')
                    p.flags |= ncformat::kLeft;
                else if (c == '+')
                    p.flags |= ncformat::kPlus;
                else if (c == ' ')
                    p.flags |= ncformat::kSpace;
                else if (c == '0')
                    p.flags |= ncformat::kZero;
                else
                    break;
            }
            int width = 0;
            for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
                width = width * 10 + (text[i] - '0');
            int precision = -1;
            if (i < end && text[i] == '.') {
                precision = 0;
                for (++i; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
                    precision = precision * 10 + (text[i] - '0');
            }
            if (width > 100 || precision > 100)
                ncformat::BadFormat("a width or precision above 100");
            p.width = static_cast<unsigned char>(width);
            p.precision = static_cast<signed char>(precision);
            bool isLong = false;
            if (i < end && text[i] == 'l') {
                isLong = true;
                ++i;
            }
            if (i >= end)
                ncformat::BadFormat("the format ends inside a conversion");
            if (arg >= sizeof...(Args))
                ncformat::BadFormat("more conversions than arguments");
            const int given = classes[arg++];
            switch (text[i]) {
            case 'd':
            case 'i':
            case 'u':
                if (given != 1 && !(isLong && given == 2))
                    ncformat::BadFormat("an integer conversion needs an integer of its size");
                if (text[i] == 'u')
                    p.kind = isLong ? ncformat::Kind::ULong : ncformat::Kind::Unsigned;
                else
                    p.kind = isLong ? ncformat::Kind::Long : ncformat::Kind::Int;
                break;
            case 'f':
                if (given != 3)
                    ncformat::BadFormat("%f needs a floating-point argument");
                p.kind = ncformat::Kind::Fixed;
                if (p.precision < 0)
                    p.precision = 6;
                break;
            case 's':
                if (isLong || given != 4)
                    ncformat::BadFormat("%s needs a C string");
                p.kind = ncformat::Kind::String;
                break;
            default: ncformat::BadFormat("a conversion the NC writer does not know");
            }
            // The most a conversion writes: a long's 20 characters and its
            // sign, a double's 309 digits before the point, a string's width
            // (its text is counted when the block is written).
            const std::size_t padding = p.width + static_cast<std::size_t>(p.precision < 0 ? 0 : p.precision);
            m_nBound += p.kind == ncformat::Kind::Fixed    ? 330 + padding
                        : p.kind == ncformat::Kind::String ? p.width
                                                           : 24 + padding;
            NewPart() = p;
            ++i;
        }
        if (arg != sizeof...(Args))
            ncformat::BadFormat("more arguments than conversions");
    }

    const char* Text() const { return m_pText; }
    const ncformat::Part* Parts() const { return m_Parts.data(); }
    std::size_t Count() const { return m_nCount; }
    // The most bytes the format writes, its strings' own text not counted.
    std::size_t Bound() const { return m_nBound; }

private:
    constexpr ncformat::Part& NewPart()
    {
        if (m_nCount >= m_Parts.size())
            ncformat::BadFormat("a format of too many parts");
        return m_Parts[m_nCount++];
    }

    const char* m_pText;
    // Text and conversions alternate: at most one text more than conversions.
    std::array<ncformat::Part, 2 * sizeof...(Args) + 1> m_Parts{};
    std::size_t m_nCount = 0;
    std::size_t m_nBound = 0;
};

// The format type of a call: the argument types come from the arguments.
template <class... Args>
using NcFormatFor = NcFormat<std::type_identity_t<Args>...>;

class CNcFile {
public:
    CNcFile() = default;
    CNcFile(const CNcFile&) = delete;
    CNcFile& operator=(const CNcFile&) = delete;

    // The program's bytes as stored on disk; valid until the next write.
    std::string_view Bytes() const { return {m_pData.get(), m_nSize}; }
    // Makes room for a program of about `bytes`, so that writing it grows
    // the buffer no more.
    void Reserve(std::size_t bytes);
    // Appends text; each "\n" is stored as CR LF (text mode of the file).
    void Put(std::string_view text);
    // Appends NC text: each "\n" is stored as TAB CR LF (what WriteNcText writes).
    void PutNcText(std::string_view text);
    // Appends formatted NC text (line feeds as in PutNcText); `bound` is the
    // most it can take.
    void PutFormatted(std::size_t bound, const char* text, const ncformat::Part* parts, std::size_t count,
                      const ncformat::Arg* args);
    // Appends a numbered block: "N<number> ", the formatted text, TAB CR LF
    // (CR LF without tab).
    void PutBlock(long number, std::size_t bound, const char* text, const ncformat::Part* parts, std::size_t count,
                  const ncformat::Arg* args, bool tab = true);
    // Replaces the collected bytes by these, stored as they are.
    void Assign(std::string_view bytes);
    // Writes the collected bytes to path through a temporary file in the same
    // folder and renames it when complete. False on any failure.
    bool Save(const std::filesystem::path& path) const;

private:
    // Where `bytes` more go; the buffer grows (doubling) only when they do
    // not fit.
    char* Room(std::size_t bytes)
    {
        if (m_nCapacity - m_nSize < bytes)
            Grow(bytes);
        return m_pData.get() + m_nSize;
    }
    void Grow(std::size_t bytes);
    void Append(std::string_view text, std::string_view lineEnd);

    std::unique_ptr<char[]> m_pData;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};

// Writes text; every line feed becomes TAB + line feed; text after the last
// line feed gets no line end. Always true.
bool WriteNcText(CNcFile& file, std::string_view text);

// Formatted NC text, written as WriteNcText writes it: no block number and no
// line end unless the format holds one.
template <class... Args>
void WriteNcFormatted(CNcFile& file, NcFormatFor<Args...> format, const Args&... args)
{
    const ncformat::Arg values[] = {ncformat::MakeArg(args)..., ncformat::Arg{}};
    file.PutFormatted(format.Bound() + (ncformat::TextRoom(args) + ... + 0), format.Text(), format.Parts(),
                      format.Count(), values);
}

// Adds 2 to the block counter and answers it. The counter keeps the 32-bit
// range of the controller's numbering (it wraps as a 32-bit value).
long NextBlockNumber(int32_t& blockNumber);

// Adds 2 to the block counter, then writes "N<counter> ", the formatted block
// text and a line feed, each through WriteNcText. Always true.
template <class... Args>
bool WriteNcLine(CNcFile& file, int32_t& blockNumber, NcFormatFor<Args...> format, const Args&... args)
{
    const ncformat::Arg values[] = {ncformat::MakeArg(args)..., ncformat::Arg{}};
    file.PutBlock(NextBlockNumber(blockNumber), format.Bound() + (ncformat::TextRoom(args) + ... + 0), format.Text(),
                  format.Parts(), format.Count(), values);
    return true;
}

// Text from data that reaches an NC block. A sub-program name is safe when it
// is not empty and holds only letters, digits, '_' and '.'; a comment is safe
// when it holds no control character (a line feed would start a new,
// unnumbered block).
bool IsSafeNcSubprogramName(std::string_view name);
bool IsSafeNcComment(std::string_view text);

// The path "<NC directory>\\<name>" on this platform: the program file in the
// NC directory.
std::filesystem::path NcProgramPath(const std::string& ncDirectory, std::string_view name);
