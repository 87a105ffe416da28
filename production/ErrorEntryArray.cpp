/*
 * Keeps the messages in one order, given by ErrorEntryKleiner, that the sort and the binary search
 * share. Merge compares the list with a fresh set of messages; it needs that order on entry and
 * restores it at the end. Add appends without sorting, so Sortieren has to run before Suchen or
 * Merge.
 */
#include "production/ErrorEntryArray.h"

#include <algorithm>

#include "platform/Errors.h"

bool ErrorEntryKleiner(const CErrorEntry& a, const CErrorEntry& b)
{
    if (a.m_nArt != b.m_nArt)
        return a.m_nArt < b.m_nArt;
    return a.m_nNummer < b.m_nNummer;
}

CErrorEntry& CErrorEntryArray::operator[](int i)
{
    return krv::At(m_Eintraege, i, "PLC error entries");
}

const CErrorEntry& CErrorEntryArray::operator[](int i) const
{
    return krv::At(m_Eintraege, i, "PLC error entries");
}

void CErrorEntryArray::Sortieren()
{
    std::stable_sort(m_Eintraege.begin(), m_Eintraege.end(), ErrorEntryKleiner);
}

int CErrorEntryArray::Suchen(int art, int nummer) const
{
    CErrorEntry key;
    key.m_nArt = art;
    key.m_nNummer = nummer;
    const auto it = std::lower_bound(m_Eintraege.begin(), m_Eintraege.end(), key, ErrorEntryKleiner);
    // The search gives the first entry not below the key, which can be a different message.
    if (it == m_Eintraege.end() || it->m_nArt != art || it->m_nNummer != nummer)
        return -1;
    return static_cast<int>(it - m_Eintraege.begin());
}

// With 5 and 7 here, 7 and 9 in aktuell, one kind throughout and aenderungen empty, this list ends
// as 7, 9 and aenderungen as 9, 5.
void CErrorEntryArray::Merge(CErrorEntryArray& aenderungen, const CErrorEntryArray& aktuell)
{
    for (CErrorEntry& e : m_Eintraege)
        if (e.m_nZustand != CErrorEntry::kGegangen)
            e.SetZustand(CErrorEntry::kGegangen);
    for (const CErrorEntry& neu : aktuell.m_Eintraege) {
        // Only states have changed so far, so the list is still sorted for Suchen.
        const int i = Suchen(neu.m_nArt, neu.m_nNummer);
        if (i >= 0) {
            m_Eintraege[static_cast<std::size_t>(i)].m_nZustand = CErrorEntry::kAnstehend;
            continue;
        }
        const bool schonNeu =
            std::any_of(aenderungen.m_Eintraege.begin(), aenderungen.m_Eintraege.end(),
                        [&](const CErrorEntry& e) { return e.m_nArt == neu.m_nArt && e.m_nNummer == neu.m_nNummer; });
        if (!schonNeu)
            aenderungen.m_Eintraege.push_back(neu);
    }
    if (&aenderungen != this) {
        m_Eintraege.insert(m_Eintraege.end(), aenderungen.m_Eintraege.begin(), aenderungen.m_Eintraege.end());
        // Runs backwards so that an erase shifts only entries already looked at.
        for (std::size_t k = m_Eintraege.size(); k-- > 0;) {
            if (m_Eintraege[k].m_nZustand == CErrorEntry::kGegangen) {
                aenderungen.m_Eintraege.push_back(m_Eintraege[k]);
                m_Eintraege.erase(m_Eintraege.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
    Sortieren();
}
