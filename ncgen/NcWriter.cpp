#include "ncgen/NcWriter.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

// One block under construction: kept on the stack, spilled to the heap only
// for long texts, and appended to the file in one piece.
class BlockBuffer {
public:
    void append(const char* p, std::size_t n)
    {
        if (!m_bSpilled && m_nSize + n <= sizeof m_Data) {
            std::memcpy(m_Data + m_nSize, p, n);
            m_nSize += n;
            return;
        }
        if (!m_bSpilled) {
            m_Spill.assign(m_Data, m_nSize);
            m_bSpilled = true;
        }
        m_Spill.append(p, n);
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void push_back(char c) { append(&c, 1); }
    std::string_view view() const
    {
        return m_bSpilled ? std::string_view(m_Spill) : std::string_view(m_Data, m_nSize);
    }

private:
    char m_Data[256];
    std::size_t m_nSize = 0;
    bool m_bSpilled = false;
    std::string m_Spill;
};

// Appends bytes with every line feed replaced by `lineEnd`.
template <class Out>
void AppendTranslated(Out& out, std::string_view text, std::string_view lineEnd)
{
    while (!text.empty()) {
        const void* lf = std::memchr(text.data(), '\n', text.size());
        if (lf == nullptr) {
            out.append(text);
            return;
        }
        std::size_t k = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
        out.append(text.data(), k);
        out.append(lineEnd.data(), lineEnd.size());
        text.remove_prefix(k + 1);
    }
}

template <class Out, class T>
void AppendNumber(Out& out, T value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// The conversions the NC blocks use, formatted without the C library:
// %s, %d, %i, %u, %ld, %li, %lu, %f, %lf with an optional precision ".N",
// and %%. Anything else (flags, widths, other conversions) answers false
// before any argument is taken, and the caller formats with the C library.
bool IsSimpleFormat(const char* format)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        if (*p == '.') {
            ++p;
            if (*p < '0' || *p > '9')
                return false;
            while (*p >= '0' && *p <= '9')
                ++p;
            if (*p == 'l')
                ++p;
            if (*p != 'f')
                return false;
            continue;
        }
        if (*p == 'l')
            ++p;
        if (*p != 's' && *p != 'd' && *p != 'i' && *p != 'u' && *p != 'f')
            return false;
        if (*p == 's' && p[-1] == 'l')
            return false;
    }
    return true;
}

// Formats a format that IsSimpleFormat accepted. Doubles are rounded to their
// precision from their exact binary value, as "%.3f" rounds in the C library.
void SimpleFormat(BlockBuffer& out, const char* format, va_list args)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            const char* q = p;
            while (*q && *q != '%')
                ++q;
            AppendTranslated(out, std::string_view(p, static_cast<std::size_t>(q - p)), "\t\r\n");
            p = q - 1;
            continue;
        }
        ++p;
        int precision = 6;
        bool isLong = false;
        if (*p == '%') {
            out.push_back('%');
            continue;
        }
        if (*p == '.') {
            precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                precision = precision * 10 + (*p - '0');
        }
        if (*p == 'l') {
            isLong = true;
            ++p;
        }
        switch (*p) {
        case 's': {
            const char* text = va_arg(args, const char*);
            AppendTranslated(out, text ? std::string_view(text) : std::string_view("(null)"),
                             "\t\r\n");
            break;
        }
        case 'd':
        case 'i':
            if (isLong)
                AppendNumber(out, va_arg(args, long));
            else
                AppendNumber(out, va_arg(args, int));
            break;
        case 'u':
            if (isLong)
                AppendNumber(out, va_arg(args, unsigned long));
            else
                AppendNumber(out, va_arg(args, unsigned));
            break;
        case 'f': {
            double value = va_arg(args, double);
            if (!std::isfinite(value) || precision > 40) {
                out.append(krv::Format("%.*f", precision, value));
                break;
            }
            char buffer[400];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                        std::chars_format::fixed, precision);
            if (result.ec == std::errc())
                out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
            else
                out.append(krv::Format("%.*f", precision, value));
            break;
        }
        }
    }
}

}  // namespace

void CNcFile::Put(std::string_view text)
{
    AppendTranslated(m_Bytes, text, "\r\n");
}

void CNcFile::PutNcText(std::string_view text)
{
    AppendTranslated(m_Bytes, text, "\t\r\n");
}

bool CNcFile::Save(const std::filesystem::path& path) const
{
    krv::AtomicFileWriter writer(path);
    if (!writer.IsOk() || !writer.Write(m_Bytes))
        return false;
    return writer.Commit();
}

bool WriteNcText(CNcFile& file, std::string_view text)
{
    file.PutNcText(text);
    return true;
}

bool WriteNcLine(CNcFile& file, int32_t& blockNumber, const char* format, ...)
{
    // 32-bit wrap as the controller's counter, without signed overflow.
    blockNumber = static_cast<int32_t>(static_cast<uint32_t>(blockNumber) + 2u);
    BlockBuffer out;
    out.push_back('N');
    AppendNumber(out, static_cast<long>(blockNumber));
    out.push_back(' ');
    va_list args;
    va_start(args, format);
    if (IsSimpleFormat(format))
        SimpleFormat(out, format, args);
    else
        AppendTranslated(out, krv::VFormat(format, args), "\t\r\n");
    va_end(args);
    out.append("\t\r\n");
    file.m_Bytes.append(out.view());
    return true;
}

bool IsSafeNcSubprogramName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '.';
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
