#include "ncgen/NcWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

using ncformat::Arg;
using ncformat::Kind;
using ncformat::Part;

// Copies bytes with every line feed replaced by TAB CR LF; answers the end.
char* CopyNcText(char* out, const char* text, std::size_t length)
{
    while (length != 0) {
        const void* lf = std::memchr(text, '\n', length);
        if (lf == nullptr) {
            std::memcpy(out, text, length);
            return out + length;
        }
        const std::size_t k = static_cast<std::size_t>(static_cast<const char*>(lf) - text);
        std::memcpy(out, text, k);
        out += k;
        std::memcpy(out, "\t\r\n", 3);
        out += 3;
        text += k + 1;
        length -= k + 1;
    }
    return out;
}

// Copies n bytes; the short texts of the blocks with fixed-size moves
// rather than a call.
inline char* CopyShort(char* out, const char* p, std::size_t n)
{
    if (n >= 8 && n <= 16) {
        std::memcpy(out, p, 8);
        std::memcpy(out + n - 8, p + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(out, p, 4);
        std::memcpy(out + n - 4, p + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t k = 0; k < n; ++k)
            out[k] = p[k];
    } else {
        std::memcpy(out, p, n);
    }
    return out + n;
}

// Literal text of a format: line feeds as in CopyNcText, "%%" as one '%'.
char* CopyLiteral(char* out, const char* text, const Part& part)
{
    const char* p = text + part.begin;
    if (!(part.flags & (ncformat::kLineFeed | ncformat::kPercent)))
        return CopyShort(out, p, part.length);
    for (const char* end = p + part.length; p < end; ++p) {
        if (*p == '\n') {
            std::memcpy(out, "\t\r\n", 3);
            out += 3;
        } else {
            *out++ = *p;
            if (*p == '%')
                ++p;  // the second '%' of "%%"
        }
    }
    return out;
}

// Pads the field [begin, end) to the part's width, as printf pads: on the
// right for '-', with zeros after the sign when zeroPad, else with blanks on
// the left. Answers the new end.
char* Pad(char* begin, char* end, const Part& part, bool zeroPad)
{
    const std::size_t length = static_cast<std::size_t>(end - begin);
    if (length >= part.width)
        return end;
    const std::size_t fill = part.width - length;
    if (part.flags & ncformat::kLeft) {
        std::memset(end, ' ', fill);
        return end + fill;
    }
    char* digits = begin;
    if (zeroPad && length != 0 && (*begin == '-' || *begin == '+' || *begin == ' '))
        ++digits;
    std::memmove(digits + fill, digits, static_cast<std::size_t>(end - digits));
    std::memset(digits, zeroPad ? '0' : ' ', fill);
    return end + fill;
}

char* Sign(char* out, bool negative, const Part& part)
{
    if (negative)
        *out++ = '-';
    else if (part.flags & ncformat::kPlus)
        *out++ = '+';
    else if (part.flags & ncformat::kSpace)
        *out++ = ' ';
    return out;
}

// An integer as printf writes it: the precision is the least number of
// digits (a zero with precision 0 writes no digit), and the '0' flag pads
// with zeros only without a precision.
char* WriteInteger(char* out, bool negative, unsigned long magnitude, const Part& part, bool isSigned)
{
    if (part.width == 0 && part.precision < 0 && part.flags == 0) {
        // The plain "%d": sign and digits straight into the block.
        if (negative)
            *out++ = '-';
        return std::to_chars(out, out + 20, magnitude).ptr;
    }
    char* begin = out;
    out = Sign(out, negative, isSigned ? part : Part{});
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
    std::size_t count = static_cast<std::size_t>(r.ptr - digits);
    if (part.precision == 0 && magnitude == 0)
        count = 0;
    for (int k = static_cast<int>(count); k < part.precision; ++k)
        *out++ = '0';
    std::memcpy(out, digits, count);
    out += count;
    return Pad(begin, out, part, (part.flags & ncformat::kZero) && part.precision < 0);
}

char* WriteFixed(char* out, double v, const Part& part)
{
    if (!std::isfinite(v)) {
        // Infinities and NaN: the C library's own text and padding.
        char format[16];
        char* f = format;
        *f++ = '%';
        if (part.flags & ncformat::kLeft)
            *f++ = '-';
        if (part.flags & ncformat::kPlus)
            *f++ = '+';
        if (part.flags & ncformat::kSpace)
            *f++ = ' ';
        if (part.flags & ncformat::kZero)
            *f++ = '0';
        *f++ = '*';
        *f++ = '.';
        *f++ = '*';
        *f++ = 'f';
        *f = '\0';
        const std::string text = krv::Format(format, static_cast<int>(part.width), static_cast<int>(part.precision), v);
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    // std::to_chars rounds from the exact binary value, a tie to the even
    // digit, as printf does: the digits are the bytes "%.<p>f" writes. The
    // part's bound leaves room for a double's 309 digits before the point.
    char* begin = out;
    out = Sign(out, std::signbit(v), part);
    out = std::to_chars(out, out + 330 + part.precision, std::fabs(v), std::chars_format::fixed, part.precision).ptr;
    return Pad(begin, out, part, (part.flags & ncformat::kZero) != 0);
}

// Writes the parts with their arguments; out has room for their bounds.
char* WriteParts(char* out, const char* text, const Part* parts, std::size_t count, const Arg* args)
{
    for (std::size_t k = 0; k < count; ++k) {
        const Part& part = parts[k];
        switch (part.kind) {
        case Kind::Text: out = CopyLiteral(out, text, part); continue;
        case Kind::Int:
        case Kind::Long: {
            // The argument as the conversion reads it: "%d" its low 32 bits.
            const long v =
                part.kind == Kind::Int ? static_cast<int>(static_cast<long>(args->u)) : static_cast<long>(args->u);
            const unsigned long magnitude = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
            out = WriteInteger(out, v < 0, magnitude, part, true);
            break;
        }
        case Kind::Unsigned: out = WriteInteger(out, false, static_cast<unsigned>(args->u), part, false); break;
        case Kind::ULong: out = WriteInteger(out, false, args->u, part, false); break;
        case Kind::Fixed: out = WriteFixed(out, args->f, part); break;
        case Kind::String: {
            const char* s = args->s != nullptr ? args->s : "(null)";
            const std::size_t n =
                part.precision < 0 ? std::strlen(s) : strnlen(s, static_cast<std::size_t>(part.precision));
            char* begin = out;
            out = CopyNcText(out, s, n);
            out = Pad(begin, out, part, false);
            break;
        }
        }
        ++args;
    }
    return out;
}

}  // namespace

void CNcFile::Reserve(std::size_t bytes)
{
    if (bytes > m_nCapacity)
        Grow(bytes - m_nSize);
}

void CNcFile::Grow(std::size_t bytes)
{
    const std::size_t capacity = std::max({m_nSize + bytes, 2 * m_nCapacity, std::size_t{4096}});
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_nSize != 0)
        std::memcpy(data.get(), m_pData.get(), m_nSize);
    m_pData = std::move(data);
    m_nCapacity = capacity;
}

void CNcFile::Append(std::string_view text, std::string_view lineEnd)
{
    std::size_t lineFeeds = 0;
    for (const char *p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr; ++p)
        ++lineFeeds;
    char* out = Room(text.size() + lineFeeds * lineEnd.size());
    const char* p = text.data();
    for (std::size_t left = text.size(); left != 0;) {
        const void* lf = std::memchr(p, '\n', left);
        const std::size_t k = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : left;
        std::memcpy(out, p, k);
        out += k;
        if (lf == nullptr)
            break;
        std::memcpy(out, lineEnd.data(), lineEnd.size());
        out += lineEnd.size();
        p += k + 1;
        left -= k + 1;
    }
    m_nSize = static_cast<std::size_t>(out - m_pData.get());
}

void CNcFile::Assign(std::string_view bytes)
{
    m_nSize = 0;
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    m_nSize = bytes.size();
}

void CNcFile::Put(std::string_view text)
{
    Append(text, "\r\n");
}

void CNcFile::PutNcText(std::string_view text)
{
    Append(text, "\t\r\n");
}

void CNcFile::PutFormatted(std::size_t bound, const char* text, const Part* parts, std::size_t count, const Arg* args)
{
    char* end = WriteParts(Room(bound), text, parts, count, args);
    m_nSize = static_cast<std::size_t>(end - m_pData.get());
}

void CNcFile::PutBlock(long number, std::size_t bound, const char* text, const Part* parts, std::size_t count,
                       const Arg* args, bool tab)
{
    // "N", the number (at most 20 characters with its sign), a blank, the
    // text, the line end.
    char* out = Room(bound + 25);
    *out++ = 'N';
    out = std::to_chars(out, out + 20, number).ptr;
    *out++ = ' ';
    out = WriteParts(out, text, parts, count, args);
    if (tab) {
        std::memcpy(out, "\t\r\n", 3);
        out += 3;
    } else {
        std::memcpy(out, "\r\n", 2);
        out += 2;
    }
    m_nSize = static_cast<std::size_t>(out - m_pData.get());
}

bool CNcFile::Save(const std::filesystem::path& path) const
{
    krv::AtomicFileWriter writer(path);
    if (!writer.IsOk() || !writer.Write(Bytes()))
        return false;
    return writer.Commit();
}

bool WriteNcText(CNcFile& file, std::string_view text)
{
    file.PutNcText(text);
    return true;
}

long NextBlockNumber(int32_t& blockNumber)
{
    // 32-bit wrap as the controller's counter, without signed overflow.
    blockNumber = static_cast<int32_t>(static_cast<uint32_t>(blockNumber) + 2u);
    return blockNumber;
}

bool IsSafeNcSubprogramName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

bool IsSafeNcComment(std::string_view text)
{
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

std::filesystem::path NcProgramPath(const std::string& ncDirectory, std::string_view name)
{
    return krv::JoinPath(ncDirectory, name);
}
