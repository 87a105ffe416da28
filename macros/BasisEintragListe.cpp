#include "macros/BasisEintragListe.h"

#include "macros/BasisEintragVerkettung.h"

namespace {

template <class Other>
void TiefKopieren(CBasisEintragListe& liste, const Other& other)
{
    liste.DeleteAll();
    for (int i = 0; i < other.GetSize(); ++i) {
        const CBasisEintrag* e = other.GetAt(i);
        liste.Add(e != nullptr ? std::make_unique<CBasisEintrag>(*e) : nullptr);
    }
    for (int i = 0; i < liste.GetSize(); ++i) krv::eintraege::VerkettungUebertragen(liste, i, i, other);
}

}  // namespace

void CBasisEintragListe::DeepCopy(const CBasisEintragListe& other)
{
    if (&other != this) TiefKopieren(*this, other);
}

void CBasisEintragListe::DeepCopy(const CBasisEintragPtrArray& other)
{
    // Copy first: other may point at entries of this list.
    CBasisEintragListe kopie;
    TiefKopieren(kopie, other);
    *this = std::move(kopie);
}

bool CBasisEintragListe::VerkettungUebernehmen(const CBasisEintragPtrArray& other)
{
    return krv::eintraege::GegenstueckeUebernehmen(*this, other);
}

void CBasisEintragListe::VerkettungUebertragen(int quelle, int ziel, const CBasisEintragListe& other)
{
    krv::eintraege::VerkettungUebertragen(*this, quelle, ziel, other);
}

void CBasisEintragListe::VerkettungUebertragen(int quelle, int ziel, const CBasisEintragPtrArray& other)
{
    krv::eintraege::VerkettungUebertragen(*this, quelle, ziel, other);
}

CBasisEintrag* CBasisEintragListe::FindByName(const std::string& name) const
{
    return krv::eintraege::NachName(*this, name, nullptr);
}

CBasisEintrag* CBasisEintragListe::FindByNameUndEinheit(const std::string& name, int einheit) const
{
    return krv::eintraege::NachName(*this, name, &einheit);
}

int CBasisEintragListe::Find(const CBasisEintrag* eintrag) const
{
    return krv::eintraege::Finden(*this, eintrag);
}

void CBasisEintragListe::SetParent(CBgDaten* bg)
{
    krv::eintraege::ParentSetzen(*this, bg);
}

void CBasisEintragListe::AnhaengenVerkettet(CBasisEintragListe& other)
{
    if (&other == this) return;
    CBasisEintrag* letzter = IsEmpty() ? nullptr : back().get();
    if (!other.IsEmpty() && letzter != nullptr && other.front()) {
        letzter->m_pNachfolger = other.front().get();
        other.front()->m_pVorgaenger = letzter;
    }
    for (auto& e : other) Add(std::move(e));
    other.clear();
}

CBasisEintragPtrArray CBasisEintragListe::Zeiger() const
{
    CBasisEintragPtrArray a;
    for (const auto& e : *this) a.Add(e.get());
    return a;
}
