#pragma once
// A list of machine entries as the machine works on it: the two lists a
// magazine place owns and the entries of a place's part machining data. The
// entries live above the machine (macros/), whose library implements the
// list and installs the factory with SetMachineEntryListFactory. Without a
// factory a place makes no list and holds no entries.

#include <map>
#include <memory>

class CBasisEintrag;
class CBgDaten;

namespace krv {

class MachineEntryList {
public:
    // Entries or part machining data of one place mapped to their copies.
    using EntryMap = std::map<const CBasisEintrag*, CBasisEintrag*>;
    using BgMap = std::map<const CBgDaten*, CBgDaten*>;

    virtual ~MachineEntryList();

    virtual int EntryCount() const = 0;
    // The entry at index i (null for an empty slot); i outside the list throws.
    virtual CBasisEintrag* EntryAt(int i) const = 0;
    // Destroys every entry and empties the list.
    virtual void DeleteEntries() = 0;
    // Replaces the entries by copies of the source's (copy construction keeps
    // their links); a copy whose part machining data is in bgs takes the
    // mapped one.
    virtual void CopyEntriesFrom(const MachineEntryList& source, const BgMap& bgs) = 0;
    // Partner, predecessor and successor links found in map are re-pointed.
    virtual void RepointEntryLinks(const EntryMap& map) = 0;
    // An entry without a partner takes the partner of the source's entry at
    // the same index.
    virtual void TakeMissingPartners(const MachineEntryList& source) = 0;
    // Every entry gets bg as its part machining data.
    virtual void SetParent(CBgDaten* bg) = 0;
};

class MachineEntryListFactory {
public:
    virtual ~MachineEntryListFactory();
    virtual std::unique_ptr<MachineEntryList> NewList() = 0;
};

// The installed factory (not owned), or null.
MachineEntryListFactory* GetMachineEntryListFactory();
void SetMachineEntryListFactory(MachineEntryListFactory* factory);

// An empty list from the installed factory; null without one.
std::unique_ptr<MachineEntryList> NewMachineEntryList();

// Maps the entries of from to the entries at the same index of to.
void MapEntriesByIndex(MachineEntryList::EntryMap& map, const MachineEntryList& from, const MachineEntryList& to);

}  // namespace krv
