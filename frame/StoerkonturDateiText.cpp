#include "frame/StoerkonturDateiText.h"

#include <cstring>

#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

// The position of the next '\r' or '\n' from anfang on, npos when there is
// none: the '\n' found with memchr, then a '\r' before it.
std::size_t ZeilenEnde(const std::string& bytes, std::size_t anfang)
{
    if (anfang >= bytes.size())
        return std::string::npos;
    const char* beginn = bytes.data() + anfang;
    const std::size_t rest = bytes.size() - anfang;
    const void* nl = std::memchr(beginn, '\n', rest);
    const std::size_t bisNl = nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - beginn) : rest;
    if (const void* cr = std::memchr(beginn, '\r', bisNl))
        return anfang + static_cast<std::size_t>(static_cast<const char*>(cr) - beginn);
    return nl != nullptr ? anfang + bisNl : std::string::npos;
}

}  // namespace

CStoerkonturDateiText::Ergebnis CStoerkonturDateiText::Laden(const std::filesystem::path& pfad)
{
    std::optional<std::string> bytes = krv::ReadFileBytes(pfad, krv::kKeyedTextLimit, &m_Grund);
    if (!bytes) {
        m_Pfad = pfad;
        m_Zeilen.clear();
        m_Text.clear();
        m_nFehlerZeile = 0;
        m_Ergebnis = Ergebnis::NichtGeoeffnet;
        return m_Ergebnis;
    }
    m_Grund = {};
    return AusBytes(pfad, *bytes);
}

CStoerkonturDateiText::Ergebnis CStoerkonturDateiText::AusBytes(const std::filesystem::path& pfad,
                                                                const std::string& gespeichert)
{
    // The keys are compared in Windows-1252; a file saved in UTF-8 reads alike.
    m_Zeilen.clear();
    m_Text = krv::KeyedTextAsCp1252(gespeichert);
    const std::string& bytes = m_Text;
    m_Pfad = pfad;
    m_nFehlerZeile = 0;
    bool inhalt = false;
    std::size_t anfang = 0;
    while (anfang < bytes.size()) {
        const std::size_t ende = ZeilenEnde(bytes, anfang);
        const std::size_t stop = ende == std::string::npos ? bytes.size() : ende;
        // The line without the blanks at its end, made in its place.
        std::size_t zeilenEnde = stop;
        while (zeilenEnde > anfang && (bytes[zeilenEnde - 1] == ' ' || bytes[zeilenEnde - 1] == '\t'))
            --zeilenEnde;
        const std::string_view zeile = m_Zeilen.emplace_back(bytes.data() + anfang, zeilenEnde - anfang);
        if (!zeile.empty() && !zeile.starts_with("/*"))
            inhalt = true;
        if (ende == std::string::npos) {
            // The last line has no line end: the file was cut short.
            m_nFehlerZeile = static_cast<int>(m_Zeilen.size());
            m_Ergebnis = Ergebnis::Beschaedigt;
            return m_Ergebnis;
        }
        anfang = ende + 1;
        if (bytes[ende] == '\r' && anfang < bytes.size() && bytes[anfang] == '\n')
            ++anfang;
    }
    if (!inhalt) {
        m_nFehlerZeile = static_cast<int>(m_Zeilen.size());
        m_Ergebnis = Ergebnis::Beschaedigt;
        return m_Ergebnis;
    }
    m_Ergebnis = Ergebnis::Gelesen;
    return m_Ergebnis;
}
