/*
 * Deep copies, moves and searches machine entries in a list that owns them. A copy runs in two
 * passes, entries first and chain links second, because a link may point forward to an entry whose
 * copy does not exist yet. CopyEntriesFrom does only the first pass and leaves the links to
 * RepointEntryLinks, which needs a map from old to new entries. Searches and link transfers go to
 * templates shared with the non-owning array. Static initialization also registers a factory that
 * makes these lists for krv code.
 */
#include "macros/BasisEintragListe.h"

#include <algorithm>
#include <map>

#include "macros/BasisEintragVerkettung.h"

namespace {

template <class Other>
void TiefKopieren(CBasisEintragListe& liste, const Other& other)
{
    // other must not depend on entries of liste, since they are destroyed here before other is
    // read; both DeepCopy overloads see to that.
    liste.DeleteAll();
    for (int i = 0; i < other.GetSize(); ++i) {
        const CBasisEintrag* e = other.GetAt(i);
        // A null entry keeps its slot, so copy i always stands at the index of original i, as the
        // link pass requires.
        liste.Add(e != nullptr ? std::make_unique<CBasisEintrag>(*e) : nullptr);
    }
    // Source and target index are equal, so the shift is 0: if original 2 has original 1 as
    // predecessor, copy 2 gets copy 1.
    for (int i = 0; i < liste.GetSize(); ++i)
        krv::eintraege::VerkettungUebertragen(liste, i, i, other);
}

}  // namespace

void CBasisEintragListe::DeepCopy(const CBasisEintragListe& other)
{
    if (&other != this)
        TiefKopieren(*this, other);
}

// Pointers in other to entries of this list dangle afterwards, because the old entries are gone.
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

int CBasisEintragListe::FindFromBack(const CBasisEintrag* eintrag) const
{
    // Slots can be null, so without this test a null argument would yield the index of an empty
    // slot.
    if (eintrag == nullptr)
        return -1;
    for (int i = GetSize() - 1; i >= 0; --i)
        if (GetAt(i) == eintrag)
            return i;
    return -1;
}

void CBasisEintragListe::SetParent(CBgDaten* bg)
{
    krv::eintraege::ParentSetzen(*this, bg);
}

void CBasisEintragListe::AnhaengenVerkettet(CBasisEintragListe& other)
{
    if (&other == this)
        return;
    // Fetched before the loop, as back() would later be a moved entry. The raw pointer stays valid
    // because moving a unique_ptr does not move the entry. With 3 entries here and 2 in other,
    // entry 2 is chained to the later entry 3.
    CBasisEintrag* letzter = IsEmpty() ? nullptr : back().get();
    if (!other.IsEmpty() && letzter != nullptr && other.front()) {
        letzter->m_pNachfolger = other.front().get();
        other.front()->m_pVorgaenger = letzter;
    }
    for (auto& e : other)
        Add(std::move(e));
    // The moved-from slots are null but still count, so they are removed.
    other.clear();
}

// Null slots are kept, so indices match the list's; the pointers are valid only while their
// entries live.
CBasisEintragPtrArray CBasisEintragListe::Zeiger() const
{
    CBasisEintragPtrArray a;
    for (const auto& e : *this)
        a.Add(e.get());
    return a;
}

namespace {

template <class T>
void Umlenken(T*& link, const std::map<const T*, T*>& map)
{
    auto it = map.find(link);
    if (it != map.end())
        link = it->second;
}

}  // namespace

void CBasisEintragListe::CopyEntriesFrom(const krv::MachineEntryList& source, const BgMap& bgs)
{
    if (&source == this)
        return;
    // Copy first: the source may hold entries of this list's BG.
    CBasisEintragListe kopie;
    for (int i = 0; i < source.EntryCount(); ++i) {
        const CBasisEintrag* e = source.EntryAt(i);
        auto copy = e != nullptr ? std::make_unique<CBasisEintrag>(*e) : nullptr;
        // Only the part machining pointer is redirected here; one that bgs does not hold stays as
        // copied.
        if (copy)
            Umlenken(copy->m_pBgDaten, bgs);
        kopie.Add(std::move(copy));
    }
    DeleteAll();
    *this = std::move(kopie);
}

// Links missing from the map stay unchanged, and m_pGegenstueck is not touched.
void CBasisEintragListe::RepointEntryLinks(const EntryMap& map)
{
    for (auto& e : *this) {
        if (!e)
            continue;
        Umlenken(e->m_pVerweis, map);
        Umlenken(e->m_pVorgaenger, map);
        Umlenken(e->m_pNachfolger, map);
    }
}

void CBasisEintragListe::TakeMissingPartners(const krv::MachineEntryList& source)
{
    const int n = std::min(GetSize(), source.EntryCount());
    for (int i = 0; i < n; ++i) {
        CBasisEintrag* e = GetAt(i);
        const CBasisEintrag* from = source.EntryAt(i);
        // An existing partner is never overwritten, and the source's pointer is taken as it
        // stands, without redirection to a copy.
        if (e != nullptr && from != nullptr && e->m_pVerweis == nullptr)
            e->m_pVerweis = from->m_pVerweis;
    }
}

CBasisEintragListe& krv::AsBasisEintragListe(MachineEntryList& list)
{
    return dynamic_cast<CBasisEintragListe&>(list);
}

const CBasisEintragListe& krv::AsBasisEintragListe(const MachineEntryList& list)
{
    return dynamic_cast<const CBasisEintragListe&>(list);
}

namespace {

// The lists that magazine places hold are the entries' own lists.
class EntryListFactory final : public krv::MachineEntryListFactory {
public:
    std::unique_ptr<krv::MachineEntryList> NewList() override { return std::make_unique<CBasisEintragListe>(); }
};

EntryListFactory g_Factory;

// Defined after g_Factory, so it is destroyed first and the registered pointer never outlives the
// factory.
struct Install {
    Install() { krv::SetMachineEntryListFactory(&g_Factory); }
    ~Install() { krv::SetMachineEntryListFactory(nullptr); }
} g_Install;

}  // namespace
