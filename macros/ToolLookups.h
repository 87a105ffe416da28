#pragma once
// The tool lookups that connect the machine's tool stocks with the tool
// assignment of a machine entry.

#include <cstddef>
#include <utility>
#include <vector>

#include "machine/ToolData.h"
#include "machine/ToolPlace.h"

class CBasisEintrag;
class CNewBasicElement;
class CSaveMachine;

// Tool records read before, by place.
using KnownToolRecords = std::vector<std::pair<CToolPlace, const CToolData*>>;

// Whether two places hold the same tool: stock, place and ident decide which
// tool a place holds (SameToolPlace, by contrast, compares every field).
inline bool SameToolAtPlace(const CToolPlace& a, const CToolPlace& b)
{
    return a.m_nStockNr == b.m_nStockNr && a.m_nPlatzNr == b.m_nPlatzNr && a.m_nSubNr == b.m_nSubNr;
}
// The record in known of the tool at place (any record of the same tool),
// or null. next: the position tried first, then the one after the record
// found; places asked for in the order of known are found at once.
const CToolData* FindKnownToolFromFront(const KnownToolRecords& known, const CToolPlace& place, std::size_t& next);
inline const CToolData* FindKnownTool(const KnownToolRecords& known, const CToolPlace& place, std::size_t& next)
{
    if (next < known.size() && SameToolAtPlace(known[next].first, place))
        return known[next++].second;
    return FindKnownToolFromFront(known, place, next);
}

// Offers every tool of the element's machine whose article number equals the
// element's tool identifier to the entry's tool assignment with priority 2.
// True without an identifier (nothing changes); false without a machine.
bool SetPriorityToolByIdentifier(const CNewBasicElement* element, CBasisEintrag* entry);

// Removes the candidates whose tool's place carries the fourth flag (the one
// that is also the assignment's priority place becomes the chosen place) and
// finds the flagged priority place among the enabled places of the place map
// as the preferred place while no chosen place is valid. Always true.
// known (optional): tool records that the search already read through the
// machine proxy from, by place; the places found there are not read again.
// knownCoverMapUnflagged: known holds a record for every enabled place of the
// entry's place map and none of them carries the flag, so that the walk over
// the map finds no preferred place through from and is left out.
bool ChooseFlaggedToolPlace(CBasisEintrag* entry, CToolPlaceArray& candidates, CToolPlace& chosenPlace,
                            CToolPlace& preferredPlace,
                            const std::vector<std::pair<CToolPlace, const CToolData*>>* known = nullptr,
                            const CSaveMachine* from = nullptr, bool knownCoverMapUnflagged = false);
