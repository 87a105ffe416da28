/*
 * Orders the machining entries of a work group by tool, side and travel while keeping to their
 * predecessor links, and gathers linked successors into a group. SortEntries works in passes: it
 * sorts the open part with CompareEntries, repairs one block after another and defers to the end
 * what must wait for another tool; the deferred entries form the next pass. Lists are changed in
 * place and entries are found by address. A failure is recorded through LinksFail, and the lists
 * then keep the moves made so far.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/ErrorTable.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementBase.h"
#include "ncgen/Workflow.h"

IMPLEMENT_DYNCREATE(CWorkflow, CObject)

namespace {

int IndexOf(const EntryList& list, const CBasisEintrag* entry)
{
    const auto it = std::find(list.begin(), list.end(), entry);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool Holds(const EntryList* list, const CBasisEintrag* entry)
{
    return list != nullptr && IndexOf(*list, entry) >= 0;
}

int Ascending(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool SameBlock(const CBasisEintrag& a, const CBasisEintrag& b)
{
    return a.GetWerkzeugplatz() == b.GetWerkzeugplatz() && a.GetBearbeitungsseite() == b.GetBearbeitungsseite();
}

// The end of the block that starts at s: the last index before end whose
// entry has the tool place and the side of the entry at s.
int BlockEnd(const EntryList& list, int s, int end)
{
    int e = s;
    while (e + 1 < end && SameBlock(*list[static_cast<std::size_t>(e + 1)], *list[static_cast<std::size_t>(s)]))
        ++e;
    return e;
}

// The target index counts after the removal: in a list of 5, Move(list, 1, 4) leaves 4 entries and
// inserts at the end.
void Move(EntryList& list, int from, int to)
{
    CBasisEintrag* entry = list.at(static_cast<std::size_t>(from));
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, entry);
}

}  // namespace

std::unique_ptr<CElementSpanneinheit> CWorkflow::NewElementSpanneinheit() const
{
    return std::make_unique<CElementSpanneinheit>();
}

std::unique_ptr<CElementBasisEintrag> CWorkflow::NewElementBasisEintrag() const
{
    return std::make_unique<CElementBasisEintrag>();
}

// The first criterion that differs decides. X descends, so of two starts at X 500 and X 200 the
// one at 500 goes first. Y and Z count only when X is exactly equal, and their directions depend
// on the side.
int CWorkflow::CompareEntries(const CBasisEintrag& a, const CBasisEintrag& b, int stockPlace)
{
    if (stockPlace != -1) {
        const bool aOn = a.GetWerkzeugplatz().GetStockPlaceNr() == stockPlace;
        const bool bOn = b.GetWerkzeugplatz().GetStockPlaceNr() == stockPlace;
        if (aOn && !bOn)
            return -1;
        if (bOn && !aOn)
            return 1;
    }
    if (a.GetWerkzeugplatz() < b.GetWerkzeugplatz())
        return -1;
    if (b.GetWerkzeugplatz() < a.GetWerkzeugplatz())
        return 1;
    if (int r = Ascending(a.GetBearbeitungsseite(), b.GetBearbeitungsseite()))
        return r;
    if (int r = Ascending(a.m_nTischposition, b.m_nTischposition))
        return r;
    const CVektor sa = a.GetStartPositionRoh() + a.GetOffset();
    const CVektor sb = b.GetStartPositionRoh() + b.GetOffset();
    if (int r = -Ascending(sa.x, sb.x))
        return r;
    switch (a.GetBearbeitungsseite()) {
    case 1:
        if (int r = -Ascending(sa.y, sb.y))
            return r;
        return Ascending(sa.z, sb.z);
    case 2:
        if (int r = Ascending(sa.z, sb.z))
            return r;
        return Ascending(sa.y, sb.y);
    case 3:
        if (int r = -Ascending(sa.y, sb.y))
            return r;
        return -Ascending(sa.z, sb.z);
    case 4:
        if (int r = Ascending(sa.z, sb.z))
            return r;
        return -Ascending(sa.y, sb.y);
    case 5:
    case 6: return Ascending(sa.z, sb.z);
    default: return 0;
    }
}

bool CWorkflow::LinksFail(krv::ErrorNumber number)
{
    m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = number;
    m_FehlerInfo.m_FehlerDaten.m_nGruppe = kKindCycle;
    return false;
}

bool CWorkflow::SortEntries(int stockPlace, EntryList& entries, const EntryList* done)
{
    const int count = static_cast<int>(entries.size());
    if (count == 0)
        return true;
    for (const CBasisEintrag* e : entries)
        if (e == nullptr)
            return LinkMissing();
    int stock = stockPlace;  // the state of this run only
    int start = 0;
    int n = count;
    int d = 0;
    const auto at = [&entries](int i) -> CBasisEintrag& { return *entries.at(static_cast<std::size_t>(i)); };
    // Entries before start are final, the next n are open and the last d are deferred, so start +
    // n + d stays equal to count. A pass that places nothing ends in Cycle, so count passes are
    // enough.
    for (int pass = 0; pass <= count; ++pass) {
        std::sort(
            entries.begin() + start, entries.begin() + start + n,
            [stock](const CBasisEintrag* a, const CBasisEintrag* b) { return CompareEntries(*a, *b, stock) < 0; });
        int s = start;
        while (s < start + n) {
            int e = BlockEnd(entries, s, start + n);
            // Predecessor repair of the block; a predecessor pulled forward a
            // second time means the links form a cycle.
            std::set<const CBasisEintrag*> pulled;
            int k = s;
            while (k <= e) {
                const CBasisEintrag* p = at(k).m_pVorgaenger;
                if (p == nullptr) {
                    ++k;
                    continue;
                }
                const int j = IndexOf(entries, p);
                if (j < 0) {
                    // Without a done list, a predecessor outside entries is accepted here, whereas
                    // CheckPredecessors rejects it.
                    if (done != nullptr && !Holds(done, p))
                        return LinkMissing();
                    ++k;
                } else if (j == k) {
                    return LinkMissing();
                } else if (j < k) {
                    ++k;
                } else if (p->GetWerkzeugplatz() == at(k).GetWerkzeugplatz() && j < count - d) {
                    // With the same tool and not yet deferred, the predecessor is pulled directly
                    // before its entry, even out of a block of another side; this block then grows
                    // by one. Restarting at s also checks the pulled entry's own predecessor.
                    if (!pulled.insert(p).second)
                        return Cycle();
                    Move(entries, j, k);
                    if (j > e)
                        ++e;
                    k = s;
                } else {
                    // The predecessor needs another tool or is deferred itself, so the entry waits
                    // too. If A sorts first but needs B on another tool, A moves behind B, d and n
                    // become 1 and the block is empty; B is placed in this pass and A in the next.
                    Move(entries, k, count - 1);
                    ++d;
                    --n;
                    --e;
                    k = s;
                }
            }
            // Look-ahead: the next block is machined backwards when its last
            // entry starts nearer to where this block ends.
            const int s2 = e + 1;
            // When the pass has placed nothing yet, e lies below start and there is no end
            // position to measure from. With an end at X 100 and a next block running from 900 to
            // 150, the distances are 800 and 50, so it is reversed. Its own repair follows in the
            // next turn and restores the predecessor order.
            if (s2 < start + n && e >= start) {
                const int e2 = BlockEnd(entries, s2, start + n);
                const double zx = (at(e).GetEndPositionRoh() + at(e).GetOffset()).x;
                const double firstX = (at(s2).GetStartPositionRoh() + at(s2).GetOffset()).x;
                const double lastX = (at(e2).GetStartPositionRoh() + at(e2).GetOffset()).x;
                if (std::fabs(firstX - zx) > std::fabs(lastX - zx))
                    std::reverse(entries.begin() + s2, entries.begin() + e2 + 1);
            }
            s = e + 1;
        }
        // Every entry left waits for another: the links form a cycle.
        if (n == 0 || start + d + n > count)
            return Cycle();
        start += n;
        n = d;
        d = 0;
        // The next pass prefers the stock place of the tool used last, which saves a tool change.
        stock = at(start - 1).GetWerkzeugplatz().GetStockPlaceNr();
        if (n == 0)
            return true;
    }
    return Cycle();
}

bool CWorkflow::CheckPredecessors(const EntryList& entries, const EntryList* done)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CBasisEintrag* entry = entries[i];
        if (entry == nullptr || entry->m_pVorgaenger == nullptr)
            continue;
        const int j = IndexOf(entries, entry->m_pVorgaenger);
        if (j > static_cast<int>(i))
            return LinkMissing();
        if (j < 0 && !Holds(done, entry->m_pVorgaenger))
            return LinkMissing();
    }
    return true;
}

bool CWorkflow::CollectLinkedEntries(EntryList& source, EntryList& group, const EntryList* exclusion)
{
    // Runs by index because push_back extends group during the loop. With group {A}, source {B, C}
    // and links A to B to C, the first walk moves both; the walks from B and C then add nothing.
    for (std::size_t i = 0; i < group.size(); ++i) {
        std::set<const CBasisEintrag*> visited{group[i]};
        for (CBasisEintrag* q = group[i] ? group[i]->m_pNachfolger : nullptr; q != nullptr; q = q->m_pNachfolger) {
            if (!visited.insert(q).second)
                return Cycle();
            // The walk goes on past such an entry, since its successors may still be in source.
            if (Holds(&group, q) || Holds(exclusion, q))
                continue;
            const int j = IndexOf(source, q);
            if (j < 0)
                return LinkMissing();
            group.push_back(q);
            source.erase(source.begin() + j);
        }
    }
    return true;
}
