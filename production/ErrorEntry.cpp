/*
 * Builds error entries from a number and the help-text lines, which supply the message text and
 * the error class. The lookup without a line list fetches the lines from the global machine
 * manager and passes them to the one that searches. Each entry it creates starts in the state
 * kGekommen, so its arrival time is stamped at creation.
 */
#include "production/ErrorEntry.h"

#include <chrono>
#include <cstdlib>
#include <vector>

#include "frame/GlobalMachineManager.h"

CErrorEntry::CErrorEntry(int art, int zustand, int nummer, std::string text, int klasse)
    : m_nArt(art), m_nZustand(0), m_nKlasse(klasse), m_nNummer(nummer), m_strText(std::move(text))
{
    // Goes through the setter so that the initial state also gets its time stamp.
    SetZustand(zustand);
}

void CErrorEntry::SetZustand(int zustand)
{
    // Each of the two states stamps only its own time; the other one is kept.
    m_nZustand = zustand;
    if (zustand == kGekommen)
        m_tGekommen = Jetzt();
    else if (zustand == kGegangen)
        m_tGegangen = Jetzt();
}

int64_t CErrorEntry::Jetzt()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The class comes from the first four characters, padding blanks included; a shorter line matches
// none and yields kKlasseUnbekannt.
int FehlerKlasseAusZeile(const std::string& zeile)
{
    const std::string p = zeile.substr(0, 4);
    if (p == "SMA ")
        return 0;
    if (p == "SFVA")
        return 1;
    if (p == "SFA ")
        return 2;
    if (p == "SVA ")
        return 3;
    if (p == "WA  ")
        return 9;
    return CErrorEntry::kKlasseUnbekannt;
}

namespace {

// Number of a help-text line: the decimal value of the five characters from
// its first digit; 0 for a line without a digit. pos gets that digit's place.
int ZeilenNummer(const std::string& zeile, std::size_t& pos)
{
    pos = zeile.find_first_of("1234567890");
    if (pos == std::string::npos)
        return 0;
    return std::atoi(zeile.substr(pos, 5).c_str());
}

}  // namespace

CErrorEntry CreateErrorEntry(int art, int nummer, const std::vector<std::string>& zeilen)
{
    const std::string standard = zeilen.empty() ? std::string() : zeilen.front();
    const long schluessel = (static_cast<long>(art) * 100000L + nummer) % 100000L;
    // Binary search over lines 1 .. n-1.
    std::size_t lo = 1, hi = zeilen.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        std::size_t pos = 0;
        const long n = ZeilenNummer(zeilen[mid], pos);
        if (n == schluessel) {
            const std::string& zeile = zeilen[mid];
            std::string text = pos == std::string::npos
                                   ? std::string()
                                   : (pos + 5 < zeile.size() ? zeile.substr(pos + 5) : std::string());
            return CErrorEntry(art, CErrorEntry::kGekommen, nummer, std::move(text), FehlerKlasseAusZeile(zeile));
        }
        if (n < schluessel)
            lo = mid + 1;
        else
            hi = mid;
    }
    return CErrorEntry(art, CErrorEntry::kGekommen, nummer, standard, CErrorEntry::kKlasseUnbekannt);
}

CErrorEntry CreateErrorEntry(int art, int nummer)
{
    static const std::vector<std::string> keine;
    const std::vector<std::string>* zeilen =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetFehlerhilfstexte(-1) : nullptr;
    // Without a manager or lines, the empty list leads to an entry with empty text and unknown
    // class.
    return CreateErrorEntry(art, nummer, zeilen ? *zeilen : keine);
}
