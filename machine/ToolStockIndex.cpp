/*
 * Fills two ordered sets with pairs of number and position from a tool array, so that tools
 * sharing a number stay apart and a search yields the lowest position.
 */
#include "machine/ToolStockIndex.h"

ToolStockIndex::ToolStockIndex(const CToolDataArray& tools)
{
    for (std::size_t i = 0; i < tools.size(); ++i) {
        m_byPlace.emplace_hint(m_byPlace.end(), tools[i].m_ToolPlace.m_nPlatzNr, i);
        m_byIdent.emplace_hint(m_byIdent.end(), tools[i].m_nIdentNr, i);
    }
}

std::ptrdiff_t ToolStockIndex::First(const Positions& set, int key)
{
    // Position 0 sorts first within a key, so with the pairs (5, 2) and (5, 9) the key 5 gives 2.
    auto it = set.lower_bound({key, 0});
    if (it == set.end() || it->first != key)
        return kNone;
    return static_cast<std::ptrdiff_t>(it->second);
}

void ToolStockIndex::Move(Positions& set, int from, int to, std::size_t pos)
{
    if (from == to)
        return;
    set.erase({from, pos});
    set.emplace(to, pos);
}

// The sets are updated before the record, since Move needs the old numbers to find the pairs it
// erases.
void ToolStockIndex::Replace(CToolDataArray& tools, std::size_t pos, CToolData tool)
{
    CToolData& target = tools[pos];
    Move(m_byPlace, target.m_ToolPlace.m_nPlatzNr, tool.m_ToolPlace.m_nPlatzNr, pos);
    Move(m_byIdent, target.m_nIdentNr, tool.m_nIdentNr, pos);
    target = std::move(tool);
}
