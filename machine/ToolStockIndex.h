#pragma once
// ToolStockIndex: the positions of the tools of one tool array by place number
// and by ident, for work that looks up many tools at once (the import of an
// old tool stock). A look-up answers the first position with that number, as
// a search from the front of the array would; Replace keeps the index right
// when a tool is overwritten.

#include <cstddef>
#include <set>
#include <utility>

#include "machine/ToolData.h"

class ToolStockIndex {
public:
    static constexpr std::ptrdiff_t kNone = -1;

    explicit ToolStockIndex(const CToolDataArray& tools);

    // Position of the first tool with that place number / ident, or kNone.
    std::ptrdiff_t ByPlaceNr(int placeNr) const { return First(m_byPlace, placeNr); }
    std::ptrdiff_t ByIdent(int ident) const { return First(m_byIdent, ident); }

    // tools[pos] = tool; tools is the indexed array.
    void Replace(CToolDataArray& tools, std::size_t pos, CToolData tool);

private:
    using Positions = std::set<std::pair<int, std::size_t>>;  // (number, position)
    static std::ptrdiff_t First(const Positions& set, int key);
    static void Move(Positions& set, int from, int to, std::size_t pos);

    Positions m_byPlace;
    Positions m_byIdent;
};
