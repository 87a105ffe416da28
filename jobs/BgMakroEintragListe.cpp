/*
 * Keeps two vectors in step: the calls in order and, at the same index, their owners, where a null
 * owner marks an embedded call. Look-ups go by the first vector, and each change is made to both,
 * so an index means the same call in either. An index outside the list is answered with null,
 * false or -1 and changes nothing.
 */
#include "jobs/BgMakroEintragListe.h"

CMakroEintrag* CBgMakroEintragListe::GetAt(int i) const
{
    return i >= 0 && i < GetSize() ? m_Eintraege[static_cast<std::size_t>(i)] : nullptr;
}

bool CBgMakroEintragListe::IstEingebettet(int i) const
{
    return i >= 0 && i < GetSize() && m_Eigene[static_cast<std::size_t>(i)] == nullptr;
}

int CBgMakroEintragListe::IndexVon(const CMakroEintrag* aufruf) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_Eintraege[static_cast<std::size_t>(i)] == aufruf)
            return i;
    return -1;
}

CMakroEintrag& CBgMakroEintragListe::Hinzufuegen(std::unique_ptr<CMakroEintrag> aufruf)
{
    // Null still adds a slot, filled with a default call, so the returned reference has an object
    // behind it.
    if (!aufruf)
        aufruf = std::make_unique<CMakroEintrag>();
    // Taken before the move, which leaves the argument empty.
    CMakroEintrag* p = aufruf.get();
    m_Eintraege.push_back(p);
    m_Eigene.push_back(std::move(aufruf));
    return *p;
}

bool CBgMakroEintragListe::EingebettetHinzufuegen(CMakroEintrag* aufruf)
{
    if (aufruf == nullptr)
        return false;
    m_Eintraege.push_back(aufruf);
    m_Eigene.push_back(nullptr);
    return true;
}

bool CBgMakroEintragListe::EingebettetSetzen(int i, CMakroEintrag* aufruf)
{
    if (aufruf == nullptr || i < 0 || i >= GetSize())
        return false;
    m_Eintraege[static_cast<std::size_t>(i)] = aufruf;
    // Deletes a call the list owned; the null owner is also what IstEingebettet tests.
    m_Eigene[static_cast<std::size_t>(i)].reset();
    return true;
}

bool CBgMakroEintragListe::Entfernen(int i)
{
    if (i < 0 || i >= GetSize())
        return false;
    // Later calls move down by one, so a loop that removes by index has to run from the end.
    m_Eintraege.erase(m_Eintraege.begin() + i);
    m_Eigene.erase(m_Eigene.begin() + i);
    return true;
}

void CBgMakroEintragListe::Leeren()
{
    m_Eintraege.clear();
    m_Eigene.clear();
}
