// The bounded in-memory line reader of macro and macro table files.

#include "macros/MakroDatei.h"

#include <cctype>
#include <system_error>

#include "platform/TextFile.h"

namespace krv {

bool MakroDatei::Oeffnen(const std::filesystem::path& pfad)
{
    Schliessen();
    std::error_code ec;
    const auto size = std::filesystem::file_size(pfad, ec);
    if (ec || size > kMaxBytes)
        return false;
    auto bytes = ReadFileBytes(pfad);
    if (!bytes)
        return false;
    return OeffnenAusText(*bytes);
}

bool MakroDatei::OeffnenAusText(const std::string& text)
{
    Schliessen();
    if (text.size() > kMaxBytes)
        return false;
    auto lines = std::make_shared<std::vector<std::string>>();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lines->size() >= kMaxZeilen)
            return false;
        lines->push_back(std::move(line));
        start = end + 1;
    }
    m_Zeilen = std::move(lines);
    m_nPosition = 0;
    m_bOffen = true;
    return true;
}

void MakroDatei::Schliessen()
{
    m_Zeilen = std::make_shared<std::vector<std::string>>();
    m_nPosition = 0;
    m_bOffen = false;
}

bool MakroDatei::Lesen(std::string& zeile)
{
    if (m_nPosition >= m_Zeilen->size())
        return false;
    zeile = (*m_Zeilen)[m_nPosition++];
    return true;
}

bool IstMakroDateiName(const std::string& name)
{
    if (name.size() != 7 || name[0] != 'M')
        return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

bool IstTabellenNummer(const std::string& nummer)
{
    if (nummer.empty())
        return true;
    return nummer.size() == 2 && std::isdigit(static_cast<unsigned char>(nummer[0])) &&
           std::isdigit(static_cast<unsigned char>(nummer[1]));
}

}  // namespace krv
