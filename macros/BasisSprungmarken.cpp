/*
 * Keeps jump marks in a fixed table whose first m_nAnzahl slots count as in use. Hinzufuegen fills
 * the next slot and Suchen scans the used ones, while GetMarke reaches the whole table, whatever
 * the count.
 */
#include "macros/BasisSprungmarken.h"

#include "platform/Errors.h"

void CBasisSprungmarken::SetAnzahl(int anzahl)
{
    if (anzahl < 0 || anzahl > kMaxMarken)
        krv::ThrowRange("CBasisSprungmarken: count outside 0..100");
    m_nAnzahl = anzahl;
}

CBasisSprungmarken::Sprungmarke& CBasisSprungmarken::GetMarke(int i)
{
    krv::CheckIndex(i, m_Marken.size(), "CBasisSprungmarken");
    return m_Marken[static_cast<size_t>(i)];
}

const CBasisSprungmarken::Sprungmarke& CBasisSprungmarken::GetMarke(int i) const
{
    krv::CheckIndex(i, m_Marken.size(), "CBasisSprungmarken");
    return m_Marken[static_cast<size_t>(i)];
}

bool CBasisSprungmarken::Hinzufuegen(int zeilenNr, const std::string& label, int position)
{
    if (m_nAnzahl >= kMaxMarken)
        return false;
    Sprungmarke& marke = m_Marken[static_cast<size_t>(m_nAnzahl)];
    marke.m_nZeilenNr = zeilenNr;
    marke.m_strLabel = label;
    marke.m_nPosition = position;
    ++m_nAnzahl;
    return true;
}

// Hinzufuegen accepts a label twice; the earlier mark then wins.
int CBasisSprungmarken::Suchen(const std::string& label) const
{
    for (int i = 0; i < m_nAnzahl; ++i) {
        if (m_Marken[static_cast<size_t>(i)].m_strLabel == label)
            return i;
    }
    return -1;
}

void CBasisSprungmarken::Leeren()
{
    // Slots beyond the count are reset too, because SetAnzahl can raise the count without writing
    // them and would bring old labels back into use.
    for (Sprungmarke& marke : m_Marken)
        marke = Sprungmarke();
    m_nAnzahl = 0;
}
