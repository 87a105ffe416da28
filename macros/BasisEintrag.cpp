#include "macros/BasisEintrag.h"

#include <map>

IMPLEMENT_DYNCREATE(CBasisEintrag, CObject)

void CBasisEintrag::VerschiebenXVektor(double dx)
{
    m_Offset.x += dx;
    m_Position.x += dx;
}

void CBasisEintrag::StoerbereicheLeeren()
{
    m_bStoerbereich = false;
    m_StoerbereichMin = CVektor();
    m_StoerbereichMax = CVektor();
}

void CBasisEintrag::GetSpindelAusdehnung(CVektor& min, CVektor& max) const
{
    if (m_bSpindelkontur) {
        min = m_SpindelMin;
        max = m_SpindelMax;
    } else {
        min = CVektor();
        max = CVektor();
    }
}

void CBasisEintragPtrArray::DeepCopy(const CBasisEintragPtrArray& source)
{
    if (this == &source)
        return;
    CMyTypedPtrArray<CBasisEintrag> copies;
    std::map<const CBasisEintrag*, CBasisEintrag*> map;
    for (const auto& entry : source) {
        auto copy = entry ? std::make_unique<CBasisEintrag>(*entry) : nullptr;
        if (entry)
            map[entry.get()] = copy.get();
        copies.Add(std::move(copy));
    }
    auto repoint = [&map](CBasisEintrag*& link) {
        auto it = map.find(link);
        if (it != map.end())
            link = it->second;
    };
    for (auto& copy : copies) {
        if (!copy)
            continue;
        repoint(copy->m_pVerweis);
        repoint(copy->m_pVorgaenger);
        repoint(copy->m_pNachfolger);
    }
    DeleteAll();
    for (auto& copy : copies)
        Add(std::move(copy));
}

void CBasisEintragPtrArray::SetParent(CBgDaten* bg)
{
    for (auto& entry : *this)
        if (entry)
            entry->m_pBgDaten = bg;
}

int CBasisEintragPtrArray::Find(const CBasisEintrag* entry) const
{
    if (entry == nullptr)
        return -1;
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) == entry)
            return i;
    return -1;
}

void CBasisEintragPtrArray::VerkettungUebernehmen(CBasisEintragPtrArray& other)
{
    if (&other == this)
        return;
    CBasisEintrag* last = IsEmpty() ? nullptr : back().get();
    if (!other.IsEmpty() && last != nullptr && other.front()) {
        last->m_pNachfolger = other.front().get();
        other.front()->m_pVorgaenger = last;
    }
    for (auto& entry : other)
        Add(std::move(entry));
    other.clear();
}
