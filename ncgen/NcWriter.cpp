#include "ncgen/NcWriter.h"

#include <cstdarg>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

void CNcFile::Put(std::string_view text)
{
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            m_Bytes.append(text.substr(start));
            return;
        }
        m_Bytes.append(text.substr(start, lf - start));
        m_Bytes.append("\r\n");
        start = lf + 1;
    }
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
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            file.Put(text.substr(start));
            return true;
        }
        file.Put(text.substr(start, lf - start));
        file.Put("\t\n");
        start = lf + 1;
    }
}

bool WriteNcLine(CNcFile& file, int32_t& blockNumber, const char* format, ...)
{
    // 32-bit wrap as the controller's counter, without signed overflow.
    blockNumber = static_cast<int32_t>(static_cast<uint32_t>(blockNumber) + 2u);
    char number[24];
    int n = std::snprintf(number, sizeof number, "N%ld ", static_cast<long>(blockNumber));
    WriteNcText(file, std::string_view(number, static_cast<std::size_t>(n)));
    va_list args;
    va_start(args, format);
    std::string text = krv::VFormat(format, args);
    va_end(args);
    WriteNcText(file, text);
    WriteNcText(file, "\n");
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
