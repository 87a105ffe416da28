#pragma once
// CBasisEintragListe: the machine entries that a part machining (or a
// magazine place) owns, in order. Destroying the list destroys its entries.
// It offers the link operations of CBasisEintragPtrArray, the deep copy that
// keeps the chains between the copied entries, and a non-owning view. It is
// the list that the machine's magazine places hold (krv::MachineEntryList).

#include <string>

#include "foundation/MyTypedPtrArray.h"
#include "machine/MachineEntryList.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragPtrArray.h"

class CBasisEintragListe : public CMyTypedPtrArray<CBasisEintrag>, public krv::MachineEntryList {
public:
    CBasisEintragListe() = default;
    CBasisEintragListe(const CBasisEintragListe&) = delete;
    CBasisEintragListe& operator=(const CBasisEintragListe&) = delete;
    CBasisEintragListe(CBasisEintragListe&&) noexcept = default;
    CBasisEintragListe& operator=(CBasisEintragListe&&) noexcept = default;

    // Replaces the list by copies of other's entries (copy construction keeps
    // their links), then carries the chain links over index by index, so that
    // the copies' chains link the copies; links to entries other does not hold
    // stay as they were. Copying a list onto itself does nothing.
    void DeepCopy(const CBasisEintragListe& other);
    void DeepCopy(const CBasisEintragPtrArray& other);

    // As CBasisEintragPtrArray's operations of the same names.
    bool VerkettungUebernehmen(const CBasisEintragPtrArray& other);
    void VerkettungUebertragen(int quelle, int ziel, const CBasisEintragListe& other);
    void VerkettungUebertragen(int quelle, int ziel, const CBasisEintragPtrArray& other);
    CBasisEintrag* FindByName(const std::string& name) const;
    CBasisEintrag* FindByNameUndEinheit(const std::string& name, int einheit) const;
    int Find(const CBasisEintrag* eintrag) const;
    // Find, searched from the last entry: the list owns its entries, so each
    // stands in it once and the index is Find's; an entry just made is found
    // at once.
    int FindFromBack(const CBasisEintrag* eintrag) const;
    void SetParent(CBgDaten* bg) override;

    // ---- The list as the machine works on it ----
    int EntryCount() const override { return GetSize(); }
    CBasisEintrag* EntryAt(int i) const override { return GetAt(i); }
    void DeleteEntries() override { DeleteAll(); }
    void CopyEntriesFrom(const krv::MachineEntryList& source, const BgMap& bgs) override;
    void RepointEntryLinks(const EntryMap& map) override;
    void TakeMissingPartners(const krv::MachineEntryList& source) override;

    // Moves other's entries to the end of this list, keeping their chaining,
    // and chains the first moved entry to the last one here; other is empty
    // afterwards.
    void AnhaengenVerkettet(CBasisEintragListe& other);

    // The entries as a non-owning array.
    CBasisEintragPtrArray Zeiger() const;
};

namespace krv {
// A machine-entry list (a magazine place's) as the entries' own list; every
// such list is one, anything else throws std::bad_cast.
CBasisEintragListe& AsBasisEintragListe(MachineEntryList& list);
const CBasisEintragListe& AsBasisEintragListe(const MachineEntryList& list);
}  // namespace krv
