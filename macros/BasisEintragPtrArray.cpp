/*
 * Keeps raw entry pointers in a vector and never creates or deletes an entry. Index checks throw
 * before the vector is touched, while searches, link transfers and parent setting pass the array
 * to the templates that the owning list also uses.
 */
#include "macros/BasisEintragPtrArray.h"

#include "macros/BasisEintragVerkettung.h"

CBasisEintrag* CBasisEintragPtrArray::GetAt(int i) const
{
    krv::CheckIndex(i, m_Eintraege.size(), "CBasisEintragPtrArray");
    return m_Eintraege[static_cast<std::size_t>(i)];
}

int CBasisEintragPtrArray::Add(CBasisEintrag* eintrag)
{
    m_Eintraege.push_back(eintrag);
    return GetSize() - 1;
}

void CBasisEintragPtrArray::SetAt(int i, CBasisEintrag* eintrag)
{
    krv::CheckIndex(i, m_Eintraege.size(), "CBasisEintragPtrArray");
    m_Eintraege[static_cast<std::size_t>(i)] = eintrag;
}

void CBasisEintragPtrArray::InsertAt(int i, CBasisEintrag* eintrag)
{
    // An index equal to the size is allowed and appends.
    if (i < 0 || i > GetSize())
        krv::ThrowRange("CBasisEintragPtrArray::InsertAt");
    m_Eintraege.insert(m_Eintraege.begin() + i, eintrag);
}

void CBasisEintragPtrArray::RemoveAt(int i, int anzahl)
{
    // Subtracting anzahl avoids the int overflow that i + anzahl could cause. With 5 entries and i
    // = 3, anzahl 2 passes (3 > 3 is false) and 3 throws.
    if (i < 0 || anzahl < 0 || i > GetSize() - anzahl)
        krv::ThrowRange("CBasisEintragPtrArray::RemoveAt");
    m_Eintraege.erase(m_Eintraege.begin() + i, m_Eintraege.begin() + i + anzahl);
}

bool CBasisEintragPtrArray::VerkettungUebernehmen(const CBasisEintragPtrArray& other)
{
    return krv::eintraege::GegenstueckeUebernehmen(*this, other);
}

// With quelle 2 and ziel 5, a predecessor at index 1 of other becomes this array's entry 4.
void CBasisEintragPtrArray::VerkettungUebertragen(int quelle, int ziel, const CBasisEintragPtrArray& other)
{
    krv::eintraege::VerkettungUebertragen(*this, quelle, ziel, other);
}

CBasisEintrag* CBasisEintragPtrArray::FindByName(const std::string& name) const
{
    return krv::eintraege::NachName(*this, name, nullptr);
}

CBasisEintrag* CBasisEintragPtrArray::FindByNameUndEinheit(const std::string& name, int einheit) const
{
    return krv::eintraege::NachName(*this, name, &einheit);
}

int CBasisEintragPtrArray::Find(const CBasisEintrag* eintrag) const
{
    return krv::eintraege::Finden(*this, eintrag);
}

void CBasisEintragPtrArray::SetParent(CBgDaten* bg)
{
    krv::eintraege::ParentSetzen(*this, bg);
}
