#pragma once
// CBasisEintragPtrArray: an ordered array of pointers to machine entries that
// does not own them (work groups, the entries a macro or basic element made,
// the conversion of CAM bars). Copying copies the pointers. The entries of a
// part machining are owned by its CBasisEintragListe.
//
// Besides the array operations it hands counterpart links over between two
// parallel arrays, carries chain links from one array to another, finds
// entries by base-element name and machining unit, and sets the owning part
// machining data in every entry.

#include <string>
#include <vector>

#include "platform/Object.h"

class CBasisEintrag;
class CBgDaten;

class CBasisEintragPtrArray : public CObject {
public:
    CBasisEintragPtrArray() = default;
    CBasisEintragPtrArray(const CBasisEintragPtrArray&) = default;
    CBasisEintragPtrArray& operator=(const CBasisEintragPtrArray&) = default;
    ~CBasisEintragPtrArray() override = default;

    int GetSize() const { return static_cast<int>(m_Eintraege.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_Eintraege.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }
    // The entry at i (may be null); krv::RangeError outside 0..size-1.
    CBasisEintrag* GetAt(int i) const;
    CBasisEintrag* operator[](int i) const { return GetAt(i); }
    int Add(CBasisEintrag* eintrag);
    void SetAt(int i, CBasisEintrag* eintrag);
    void InsertAt(int i, CBasisEintrag* eintrag);
    void RemoveAt(int i, int anzahl = 1);
    // Empties the array; the entries are not touched.
    void RemoveAll() { m_Eintraege.clear(); }

    auto begin() const { return m_Eintraege.begin(); }
    auto end() const { return m_Eintraege.end(); }

    // Sets the counterpart of each entry to the entry of other at the same
    // index. False, without change, when other has fewer entries.
    bool VerkettungUebernehmen(const CBasisEintragPtrArray& other);
    // Carries the chain links (predecessor, successor) of other's entry at
    // quelle over to this array's entry at ziel, shifted by ziel - quelle; a
    // link to an entry that other does not hold leaves the target's link
    // unchanged. krv::RangeError when an index lies outside its array.
    void VerkettungUebertragen(int quelle, int ziel, const CBasisEintragPtrArray& other);
    // The first entry whose base-element name is exactly name; null when none.
    CBasisEintrag* FindByName(const std::string& name) const;
    // The first entry with that name and machining unit index; null when none.
    CBasisEintrag* FindByNameUndEinheit(const std::string& name, int einheit) const;
    // Index of the pointer, -1 when absent (the first of several).
    int Find(const CBasisEintrag* eintrag) const;
    // Every entry gets bg as its part machining data.
    void SetParent(CBgDaten* bg);

private:
    std::vector<CBasisEintrag*> m_Eintraege;
};
