// The bounded in-memory line reader of macro and macro table files.

#include "macros/MakroDatei.h"

#include <cctype>
#include <map>
#include <mutex>
#include <system_error>

#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace krv {

namespace {

// Files read before, kept while their time stamp and size stay the same: a
// part machining interprets the same few macros again and again.
struct Gelesen {
    // Time stamp in nanoseconds, compared for equality only.
    std::int64_t zeit = 0;
    std::uintmax_t groesse = 0;
    std::shared_ptr<const GeleseneZeilen> zeilen;
};
// Guards g_Cache; the line lists themselves are const and shared, so they are read without it.
std::mutex g_CacheMutex;
std::map<std::string, Gelesen> g_Cache;
constexpr std::size_t kMaxCache = 256;

}  // namespace

// Closes the reader first, so a failed call leaves it closed and empty, not on the previous file.
// A cached file gets a new cursor over the shared lines and is not read again.
bool MakroDatei::Oeffnen(const std::filesystem::path& gesucht)
{
    Schliessen();
    std::filesystem::path pfad = gesucht;
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0) {
        // File names in the directory are matched without regard to case.
        auto gefunden = FindNoCase(pfad.parent_path(), pfad.filename().string());
        if (!gefunden || ::stat(gefunden->c_str(), &st) != 0)
            return false;
        // The spelling found on disk becomes the cache key, so differently cased requests can
        // share one entry.
        pfad = *gefunden;
    }
    if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kMaxBytes)
        return false;
    const std::uintmax_t size = static_cast<std::uintmax_t>(st.st_size);
    // Taken before the file is read: if the file changes in between, the entry carries the old
    // stamp and the next call reads it again.
    const std::int64_t zeit = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    {
        // Held for the lookup only, so other threads are not blocked while a file is read. Two
        // threads may load the same file; the later one replaces the entry.
        std::lock_guard<std::mutex> lock(g_CacheMutex);
        auto it = g_Cache.find(pfad.string());
        if (it != g_Cache.end() && it->second.zeit == zeit && it->second.groesse == size) {
            m_Zeilen = it->second.zeilen;
            m_Cursor = skript::Cursor(m_Zeilen);
            m_bOffen = true;
            return true;
        }
    }
    // A macro file saved in UTF-8 reads as the same Windows-1252 lines.
    auto bytes = ReadFileBytes(pfad, kKeyedTextLimit);
    if (!bytes || !OeffnenAusText(KeyedTextAsCp1252(std::move(*bytes))))
        return false;
    std::lock_guard<std::mutex> lock(g_CacheMutex);
    // Readers still open on a dropped entry keep its lines through their own shared_ptr.
    if (g_Cache.size() >= kMaxCache)
        g_Cache.clear();
    g_Cache[pfad.string()] = Gelesen{zeit, size, m_Zeilen};
    return true;
}

bool MakroDatei::OeffnenAusText(const std::string& text)
{
    Schliessen();
    if (text.size() > kMaxBytes)
        return false;
    std::vector<std::string> lines = krv::SplitTextLines(text);
    if (lines.size() > kMaxZeilen)
        return false;
    m_Zeilen = ZeilenMitFormen(std::move(lines));
    m_Cursor = skript::Cursor(m_Zeilen);
    m_bOffen = true;
    return true;
}

std::shared_ptr<const GeleseneZeilen> MakroDatei::LeereZeilen()
{
    // One empty list serves all closed readers, so m_Zeilen is not null after closing.
    static const std::shared_ptr<const GeleseneZeilen> leer = std::make_shared<const GeleseneZeilen>();
    return leer;
}

void MakroDatei::Schliessen()
{
    m_Zeilen = LeereZeilen();
    m_Cursor = skript::Cursor(m_Zeilen);
    m_bOffen = false;
}

// Accepts a capital M and exactly six digits: "M012345" passes, "m012345" and "M12345" do not.
bool IstMakroDateiName(const std::string& name)
{
    if (name.size() != 7 || name[0] != 'M')
        return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// An empty number is accepted; otherwise exactly two digits are needed, so "07" passes and "7"
// does not.
bool IstTabellenNummer(const std::string& nummer)
{
    if (nummer.empty())
        return true;
    return nummer.size() == 2 && std::isdigit(static_cast<unsigned char>(nummer[0])) &&
           std::isdigit(static_cast<unsigned char>(nummer[1]));
}

}  // namespace krv
