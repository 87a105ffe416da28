#pragma once
// CErrorEntryArray: the PLC messages that are present, kept sorted by kind
// and number.

#include <vector>

#include "production/ErrorEntry.h"

class CErrorEntryArray {
public:
    int GetSize() const { return static_cast<int>(m_Eintraege.size()); }
    bool IsEmpty() const { return m_Eintraege.empty(); }
    // Entry i; krv::RangeError outside.
    CErrorEntry& operator[](int i);
    const CErrorEntry& operator[](int i) const;
    void Add(const CErrorEntry& e) { m_Eintraege.push_back(e); }
    void RemoveAll() { m_Eintraege.clear(); }
    const std::vector<CErrorEntry>& Eintraege() const { return m_Eintraege; }

    // Sorts by kind, then number.
    void Sortieren();
    // Index of the entry of that kind and number in the sorted list, or -1.
    int Suchen(int art, int nummer) const;

    // Takes the messages present now: every entry here not yet gone is marked
    // gone; every current message found here is marked still present, a new
    // one goes to aenderungen. Then the new ones join this list and the gone
    // ones move from this list to the end of aenderungen. A message reported
    // twice in the current list counts once.
    void Merge(CErrorEntryArray& aenderungen, const CErrorEntryArray& aktuell);

private:
    std::vector<CErrorEntry> m_Eintraege;
};

// Order of the list: by kind, then by number, ascending.
bool ErrorEntryKleiner(const CErrorEntry& a, const CErrorEntry& b);
