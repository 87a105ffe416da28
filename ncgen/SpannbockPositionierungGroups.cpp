// The middle clamps, the completion of a work group and the fallback of the
// clamp-block positioning.

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/ErrorTable.h"
#include "macros/BasisEintrag.h"
#include "ncgen/EntryClampRegions.h"
#include "ncgen/SpannbockPositionierung.h"
#include "platform/Text.h"

namespace {

// Bounds the loops of this code that could otherwise run on. What happens at the bound differs:
// packing reports the clamp it was working on as failed, the walk over participants stops with the
// place found so far, and moving entries ends the job with a cycle error.
constexpr int kMaxInnerLoops = 100000;

}  // namespace

// One entry as clamp S sees it. The list is built again for each clamp because the interval
// depends on the clamp. An untested entry stays in the list and still gives the walk a step at
// which a place can be taken, but it blocks nothing.
struct CSpannbockPositionierung::Participant {
    const CBasisEintrag* entry = nullptr;
    bool tested = false;
    double lo = 0.0;
    double hi = 0.0;
};

// Records nothing unless S lies strictly between the first and last clamp, so the default -1 of
// FailMiddle passes through without a reason.
void CSpannbockPositionierung::WhyMiddle(int S)
{
    if (S > m_nFirstClamp && S < m_nLastClamp) {
        const double V = m_dClampXOffset;
        // The span from..to holds the places where S overlaps neither neighbour. With V 5, a left
        // clamp at 100 of width 60 ends at 165, so S can start at 170. With the right clamp at 400
        // and S 60 wide, S can stand at 330 at most.
        const double from = Pos(S - 1) + X(S - 1) + 2.0 * V;
        const double to = Pos(S + 1) - X(S) - 2.0 * V;
        const std::string blocking = BlockingEntries(S, from, to);
        Why(krv::Format("no room for clamp %d between clamp %d at X %.1f and clamp %d at X %.1f (clamp distance at "
                        "most %.1f mm)",
                        S + 1, S, Pos(S - 1), S + 2, Pos(S + 1), m_dMaxClampDistance) +
            (blocking.empty() ? std::string() : ": " + blocking));
    }
}

int16_t CSpannbockPositionierung::FailMiddle(int S)
{
    WhyMiddle(S);
    // In the fallback the decision is left to TryFallback, which goes back to group 0 or gives up.
    // Outside it, the flag asks the rear state for another rear clamp, and the middle clamps are
    // then placed again.
    if (m_bFallback)
        return kFallback;
    m_bNewRearClamp = 1;
    return kRear;
}

// Pass 1 of the middle clamps: packing from the front.
bool CSpannbockPositionierung::MiddlePass1(int& failedAt)
{
    const double V = m_dClampXOffset;
    const double Dmax = m_dMaxClampDistance;
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;
    const EntryList sorted = SortedEntries(m_nWorkGroup);
    // Clamps not yet packed stand at their range start. The distance check against S+1 below
    // therefore uses the lowest place that clamp can have.
    for (int k = first + 1; k < last; ++k)
        Pos(k) = Lo(k);
    int S = first + 1;
    int loops = 0;
    while (S < last) {
        if (++loops > kMaxInnerLoops) {
            failedAt = S;
            return false;
        }
        // Including Pos(S) means a repeated sweep resumes where the last one left the clamp.
        // Positions only rise, which lets the sweeps come to an end.
        double Q = std::max({Pos(S - 1) + X(S - 1) + 2.0 * V, Pos(S), Lo(S)});
        for (;;) {
            if (++loops > kMaxInnerLoops) {
                failedAt = S;
                return false;
            }
            for (const CBasisEintrag* e : sorted) {
                const int kind = Kind(e);
                if (kind == 3)
                    continue;
                double lo = 0.0;
                double hi = 0.0;
                if (!Interval(e, S, lo, hi)) {
                    failedAt = S;
                    return false;
                }
                // In the fallback, kind-1 entries do not block a clamp, because FinishWorkGroup
                // moves those that a block meets to the next group.
                if (Status(e) != 0 || (m_bFallback && kind == 1))
                    continue;
                // The ascending order makes this break valid: later entries start no lower, so
                // they cannot meet the block at Q either.
                if (lo >= Q + V)
                    break;
                // Puts the block just behind the entry. With V 5 and Q 100, an entry 90..120 gives
                // Q 125.1, so the block begins at 120.1.
                if (hi > Q - V)
                    Q = hi + V + 0.1;
            }
            // Only the last clamp is already placed on the right, so Q is checked against that one
            // and not against S+1, which may still rise.
            if (Q > Up(S) || Q < Lo(S) || X(S) + Q + V > Pos(last) - V) {
                failedAt = S;
                return false;
            }
            Pos(S) = Q;
            // The clamp distance is measured over the outer edges, from Q - V to Pos(S+1) + V.
            // With V 5, Q 100, the next clamp at 700 and Dmax 500 it is 610, so Q rises by 110 to
            // 210. The entries must then be tested again at the new place.
            const double G1 = V + Pos(S + 1) - (Q - V);
            if (G1 > Dmax) {
                Q += G1 - Dmax;
                continue;
            }
            break;
        }
        // S may have been pushed too far from its left neighbour. Starting again at the first
        // middle clamp lets the check against S+1 pull the neighbours up behind it. The front
        // clamp does not move in this pass, so for the first middle clamp there is nothing to pull
        // and the pass fails.
        const double G0 = V + Q - (Pos(S - 1) - V);
        if (G0 <= Dmax)
            ++S;
        else if (S == first + 1) {
            failedAt = S;
            return false;
        } else
            S = first + 1;
    }
    return true;
}

// Packs the clamps from the front, then tries to spread them evenly, and falls back on a third
// pass from the packed places if the spread fails. Needs the front and rear clamps placed already,
// since all passes measure from them.
int16_t CSpannbockPositionierung::PositionMiddleClamps()
{
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int g = m_nWorkGroup;
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;
    if (last - first < 2)
        return kFinish;

    int failedAt = -1;
    if (!MiddlePass1(failedAt))
        return FailMiddle(failedAt);
    // Pass 2 overwrites positions clamp by clamp even when it fails later, so pass 3 needs this
    // copy of the packed places.
    m_SavedPositions = m_Positions;

    const EntryList sorted = SortedEntries(g);
    bool pass2Failed = false;
    if (const std::optional<int16_t> state = MiddlePass2(sorted, pass2Failed))
        return *state;
    // Pass 2 checks distances towards the rear neighbour, so the gap from the front clamp to the
    // first middle clamp still has to be confirmed here.
    if (!pass2Failed && V + Pos(first + 1) - (Pos(first) - V) <= Dmax)
        return kFinish;
    return MiddlePass3(sorted);
}

// The entries of passes 2 and 3 for clamp S, in ascending order; false when
// one of them has no interference region.
bool CSpannbockPositionierung::MiddleParticipants(const EntryList& sorted, int S, std::vector<Participant>& list) const
{
    bool missingRegion = false;
    for (const CBasisEintrag* e : sorted) {
        const int kind = Kind(e);
        if (kind == 3)
            continue;
        Participant p;
        p.entry = e;
        if (!Interval(e, S, p.lo, p.hi)) {
            missingRegion = true;
            continue;
        }
        // In the fallback only the copies (kind 2) block a middle clamp in passes 2 and 3; other
        // entries are listed as untested.
        p.tested = Status(e) == 0 && (!m_bFallback || kind == 2);
        list.push_back(p);
    }
    return !missingRegion;
}

// Passes 2 and 3 run from the rear, so Pos(S+1) is already settled while Pos(S-1) is still the
// packed place. With V 5, S 60 wide, the next clamp at 500 and Dmax 450, these two limits alone
// allow Q from 60 to 430.
bool CSpannbockPositionierung::NoMiddleRoom(int S, double Q)
{
    const double V = m_dClampXOffset;
    return V + Pos(S + 1) - (Q - V) > m_dMaxClampDistance || Q < Lo(S) || Q > Up(S) ||
           Pos(S - 1) + X(S - 1) + V > Q - V || Q + X(S) + V > Pos(S + 1) - V;
}

// The result can lie above the place the caller started from, so callers with an upper limit
// compare it with Q. With V 5, the next clamp at 700 and Dmax 500, Y 150 has a gap of 560 and
// becomes 210.
double CSpannbockPositionierung::WithinReach(int S, double Y)
{
    const double V = m_dClampXOffset;
    const double gap = V + Pos(S + 1) - (Y - V);
    if (gap > m_dMaxClampDistance)
        Y += gap - m_dMaxClampDistance;
    return std::max(Y, Lo(S));
}

double CSpannbockPositionierung::AfterLeftNeighbour(int S, double Y)
{
    const double V = m_dClampXOffset;
    if (Pos(S - 1) + X(S - 1) + V > Y - V)
        Y = Pos(S - 1) + X(S - 1) + 2.0 * V;
    return Y;
}

// Q is changed even when the answer is false, so it must not be used as a place after that. With V
// 5, an entry starting at 200 gives Q 194.9, whose block reaches up to 199.9 in the entry's terms.
bool CSpannbockPositionierung::BelowEntry(const Participant& p, int S, double& Q)
{
    Q = p.lo - m_dClampXOffset - 0.1;
    return !(Q < Lo(S));
}

bool CSpannbockPositionierung::NextPastEntry(const Participant& p, int S, double& Q, int& i)
{
    // Lowering Q and stepping to the next entry happen together here, since the gap below p is
    // judged by the entries that remain.
    if (p.tested && p.lo < Q + m_dClampXOffset && !BelowEntry(p, S, Q))
        return false;
    --i;
    return true;
}

bool CSpannbockPositionierung::NextAfterPlace(const Participant& p, int S, double& Q, int& i)
{
    // The gap below the entry is examined with the same entry, which no
    // longer counts as lying below Q.
    if (p.tested && p.hi <= Q - m_dClampXOffset)
        return BelowEntry(p, S, Q);
    --i;
    return true;
}

// V (+ extra) plus the largest hi of the tested entries below index i, and of
// entry i itself when its hi lies below Q - V; unset when none.
double CSpannbockPositionierung::MiddleLowerBound(const std::vector<Participant>& list, int i, double Q,
                                                  double extra) const
{
    const double V = m_dClampXOffset;
    double top = kUnset;
    // The order of the list does not order the upper ends: a long entry can reach past those after
    // it. Hence the maximum over all lower entries, which may exceed Q; callers read that as no
    // gap at Q.
    for (int j = 0; j <= i; ++j) {
        const Participant& p = list[static_cast<std::size_t>(j)];
        if (!p.tested || (j == i && !(p.hi < Q - V)))
            continue;
        top = std::max(top, p.hi);
    }
    return top == kUnset ? kUnset : top + V + extra;
}

// Pass 2: even distribution from the rear. Answers the state when the pass
// ends the positioning; failed tells that a clamp found no place.
std::optional<int16_t> CSpannbockPositionierung::MiddlePass2(const EntryList& sorted, bool& failed)
{
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int g = m_nWorkGroup;
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;
    const double s0 = std::max(X(first) + Pos(first), Lo(first + 1));
    const double e0 = std::min(Pos(last), Up(last - 1) - X(last - 1));
    double sumX = 0.0;
    for (int k = first + 1; k < last; ++k)
        sumX += X(k);
    // J is the equal gap between neighbouring clamps. With s0 160, e0 1000 and two middle clamps
    // of width 60, J is (840 - 120) / 3 = 240, which puts them at 400 and 700.
    const double J = (e0 - s0 - sumX) / (last - first);
    const double K = J / 2.1;
    for (int S = last - 1; S > first && !failed; --S) {
        double E = s0 + (S - first) * J;
        for (int k = first + 1; k < S; ++k)
            E += X(k);
        double U = 0.0;
        if (!m_bFallback) {
            U = std::max(E, Pos(S));
        } else {
            // In the fallback, group 0 aims a little under half a gap behind the even place and
            // group 1 as much before it, so that the blocks of the two groups stand apart. With J
            // 240 the shift is 114.3: a clamp due at 400 aims at 514.3, then at 285.7.
            U = g == 0 ? E + K : (g == 1 ? E - K : E);
            // The inner max keeps the upper bound from falling below the lower one, for which
            // std::clamp is undefined.
            U = std::clamp(U, Lo(S), std::max(Lo(S), Up(S)));
        }
        // The clamp-distance limit keeps the gap to the front clamp,
        // V + Q - (pos(first) - V), within Dmax for the first middle clamp.
        double Q = Pos(S + 1) - X(S) - 2.0 * V;
        Q = std::min({Q, (S - first) * Dmax + Pos(first) - 2.0 * V, Up(S)});
        double best = kUnset;
        std::vector<Participant> list;
        // No clamp is passed, so a missing region records no reason about room between neighbours.
        if (!MiddleParticipants(sorted, S, list))
            return FailMiddle();
        if (list.empty()) {
            const double Y = AfterLeftNeighbour(S, WithinReach(S, std::min(Q, U)));
            if (Y > Q)
                failed = true;
            else
                best = Y;
        } else if (const std::optional<int16_t> state = EvenMiddlePosition(list, S, U, Q, best)) {
            return state;
        }
        // A failed clamp ends the loop. The clamps behind it keep their new places until pass 3
        // restores the packed ones.
        if (best == kUnset)
            failed = true;
        else
            Pos(S) = best;
    }
    return std::nullopt;
}

// Pass 2 for middle clamp S with entries in the way: best becomes the place
// nearest to U at Q or below; answers the state when there is no room.
std::optional<int16_t> CSpannbockPositionierung::EvenMiddlePosition(const std::vector<Participant>& list, int S,
                                                                    double U, double Q, double& best)
{
    const double V = m_dClampXOffset;
    const int first = m_nFirstClamp;
    std::optional<int16_t> state;
    WalkMiddleParticipants(list, S, Q, [&](const Participant& p, int& i) {
        // The block at Q meets this entry, so Q moves below it and the same entry is looked at
        // again with the new Q.
        if (p.tested && p.hi >= Q - V && p.lo < Q + V)
            return BelowEntry(p, S, Q);
        double Y = MiddleLowerBound(list, i, Q, 0.0);
        // No tested entry limits the gap from below, so the target itself, or Q if that is lower,
        // serves as the starting point.
        if (Y == kUnset)
            Y = std::min(Q, U);
        if (Y > Q)
            return NextPastEntry(p, S, Q, i);
        double A = AfterLeftNeighbour(S, WithinReach(S, Y));
        // Y was not above Q, so it is the clamp distance, the range start or the left neighbour
        // that pushes A past Q. These limits do not depend on the gap, so a lower gap cannot help
        // and the job ends.
        if (A > Q) {
            WhyMiddle(S);
            state = Fail(krv::kErrNoRoomMiddleClamp, 38);
            return false;
        }
        if (S > first + 1) {
            // The place held in the block list for the left neighbour is respected as well, but
            // only if S then still fits at Q or below; it cannot close the gap.
            const double left = Block(S - 1).m_dPosition;
            if (left != kUnset && left + X(S - 1) + V > A - V && left + X(S - 1) + 2.0 * V <= Q)
                A = left + X(S - 1) + 2.0 * V;
        }
        double candidate = 0.0;
        // Takes the point of the gap A..Q nearest to the target. For a gap 300..420, U 350 gives
        // 350, U 500 gives 420 and U 250 gives 300.
        if (A <= U && U <= Q)
            candidate = U;
        else
            candidate = std::fabs(U - Q) <= std::fabs(U - A) ? Q : A;
        // Gaps are visited from high to low, so once one is no nearer to U than the best, the
        // search stops. On a tie the higher place stays.
        if (best != kUnset && std::fabs(U - candidate) >= std::fabs(U - best))
            return false;
        best = candidate;
        return NextAfterPlace(p, S, Q, i);
    });
    return state;
}

void CSpannbockPositionierung::WalkMiddleParticipants(const std::vector<Participant>& list, int S, double& Q,
                                                      const ParticipantStep& step)
{
    int loops = 0;
    // Q is the same variable the step function changes, so the room check at the next turn sees
    // the new value. A step has to lower i or Q, or answer false, for the walk to advance.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0;) {
        if (++loops > kMaxInnerLoops)
            break;
        const Participant& p = list[static_cast<std::size_t>(i)];
        if (NoMiddleRoom(S, Q) || !step(p, i))
            break;
    }
}

// Pass 3: from the rear, starting from the packed arrangement.
int16_t CSpannbockPositionierung::MiddlePass3(const EntryList& sorted)
{
    const double V = m_dClampXOffset;
    const double Dmax = m_dMaxClampDistance;
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;
    m_Positions = m_SavedPositions;
    for (int S = last - 1; S > first; --S) {
        double Q = std::min(Pos(S + 1) - X(S) - 2.0 * V, Up(S));
        double result = kUnset;
        std::vector<Participant> list;
        if (!MiddleParticipants(sorted, S, list))
            return FailMiddle();
        if (list.empty()) {
            result = AfterLeftNeighbour(S, WithinReach(S, Q));
        } else {
            bool noRoom = false;
            WalkMiddleParticipants(list, S, Q, [&](const Participant& p, int& i) {
                if (p.tested && p.hi >= Q - V && p.lo < Q + V) {
                    // No range check is needed here, because the walk tests the room at the new Q
                    // before the next step.
                    Q = p.lo - V - 0.1;
                    return true;
                }
                const double Y = MiddleLowerBound(list, i, Q, 0.1);
                if (Y != kUnset && Y > Q)
                    return NextPastEntry(p, S, Q, i);
                if (Y != kUnset && AfterLeftNeighbour(S, WithinReach(S, Y)) > Q) {
                    noRoom = true;
                    return false;
                }
                // A later place replaces an earlier one, so the clamp ends in the lowest gap the
                // walk accepts. With V 5, Q 300 and a lone entry 200..260, the result is first 300
                // and then 194.9 if there is room. This helps to close the distance to the front
                // clamp.
                result = Q;
                return NextAfterPlace(p, S, Q, i);
            });
            if (noRoom) {
                WhyMiddle(S);
                return Fail(krv::kErrNoRoomMiddleClampBehind, 38);
            }
        }
        if (result == kUnset)
            return FailMiddle(S);
        Pos(S) = result;
    }
    // The walk limits the distance only towards the rear neighbour, so the gap to the front clamp
    // is decided here.
    if (V + Pos(first + 1) - (Pos(first) - V) <= Dmax)
        return kFinish;
    return FailMiddle(first + 1);
}

// ---------------------------------------------------------------------------
// States 8, 7 and 5.

void CSpannbockPositionierung::RecordGroupClamps(bool withPlaceIdent)
{
    // Turns the working positions into the result of the current group. It has to run before
    // CarryForward, which takes the following lists from the one before.
    for (int k = m_nFirstClamp; k <= m_nLastClamp; ++k) {
        CSpannbock& block = Block(k);
        block.m_dPosition = Pos(k);
        block.m_strName = m_strPartName;
        block.m_nId = static_cast<int16_t>(withPlaceIdent && m_pMagazinplatz != nullptr ? m_nPlaceIdent : 0);
        SetFixed(block, true);
        m_PlaceClampMap[k] = k;
    }
}

// Works on the current work group, so the group walked by the caller must be m_nWorkGroup. After
// the erase the next entry stands at index i, which is why the caller does not advance after a
// move.
int16_t CSpannbockPositionierung::MoveWithSuccessors(int i, krv::ErrorNumber chainError, bool& restart)
{
    const int g = m_nWorkGroup;
    EntryList& here = Entries(g);
    EntryList& next = Entries(g + 1);
    CBasisEintrag* entry = here.at(static_cast<std::size_t>(i));
    here.erase(here.begin() + i);
    next.push_back(entry);
    std::set<const CBasisEintrag*> visited{entry};
    for (CBasisEintrag* q = entry->m_pNachfolger; q != nullptr; q = q->m_pNachfolger) {
        // A chain that leads back to an entry already visited would loop forever; it ends as a
        // cycle error.
        if (!visited.insert(q).second)
            return Fail(krv::kErrWorkflowCycle, CWorkflow::kKindCycle);
        double lo = 0.0;
        double hi = 0.0;
        if (Kind(q) != 3 && !Interval(q, m_nFirstClamp, lo, hi))
            return Fail(chainError, 53, q);
        const auto at = std::find(here.begin(), here.end(), q);
        if (at != here.end()) {
            here.erase(at);
            next.push_back(q);
            // The removed successor may have stood before index i, which would make the caller
            // skip an entry, so the caller starts again.
            restart = true;
        } else if (std::find(next.begin(), next.end(), q) == next.end()) {
            // A successor must be in this group or already in the next one. If it is in neither,
            // the chain cannot be kept together and the job fails.
            return Fail(krv::kErrWorkflowCycle, CWorkflow::kKindCycle);
        }
    }
    return 0;
}

std::optional<int16_t> CSpannbockPositionierung::MoveEntriesAtClamp(int g, int k, krv::ErrorNumber noRegion,
                                                                    krv::ErrorNumber chainError,
                                                                    const EntryDecision& decide)
{
    EntryList& list = Entries(g);
    std::size_t i = 0;
    int loops = 0;
    while (i < list.size()) {
        if (++loops > kMaxInnerLoops)
            return Fail(krv::kErrWorkflowCycle, CWorkflow::kKindCycle);
        const CBasisEintrag* e = list[i];
        const int kind = Kind(e);
        if (kind == 3) {
            ++i;
            continue;
        }
        double lo = 0.0;
        double hi = 0.0;
        if (!Interval(e, k, lo, hi))
            return Fail(noRegion, 53, e);
        const EntryAction action = decide(e, kind, lo, hi);
        if (action.end)
            return action.end;
        if (!action.move) {
            ++i;
            continue;
        }
        bool restart = false;
        if (MoveWithSuccessors(static_cast<int>(i), chainError, restart) == kFailed)
            return kFailed;
        if (restart)
            i = 0;
    }
    return std::nullopt;
}

std::optional<int16_t> CSpannbockPositionierung::CopyClampEntries(int g, int first, krv::ErrorNumber noRegion,
                                                                  krv::ErrorNumber copyFailed)
{
    for (CBasisEintrag* e : EntryList(Entries(g))) {
        const int kind = Kind(e);
        if (kind == 3)
            continue;
        double lo = 0.0;
        double hi = 0.0;
        if (!Interval(e, first, lo, hi))
            return Fail(noRegion, 53, e);
        if (kind != 1 || m_pRegions == nullptr)
            continue;
        std::unique_ptr<CBasisEintrag> copy;
        if (!m_pRegions->SpannbockKopie(*e, copy))
            return Fail(copyFailed, 53, e);
        // A successful call may deliver no copy, and then nothing is added. The group list holds
        // the plain pointer while m_Generated owns the object; the move does not change its
        // address.
        if (copy) {
            Entries(g + 1).push_back(copy.get());
            m_Generated.push_back(std::move(copy));
        }
    }
    return std::nullopt;
}

int16_t CSpannbockPositionierung::FinishWorkGroup()
{
    const double V = m_dClampXOffset;
    const int n = m_nClampCount;
    // A reference to the member: raising g below also switches Block and Entries to the next
    // group.
    int& g = m_nWorkGroup;
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;

    if (first < 0 || last >= n || first > last)
        return Fail(krv::kErrWorkflowEntryMissing, 9);
    RecordGroupClamps(true);
    // The last group has no successor to take entries, so its blocks are carried into all
    // remaining lists, in ascending order because each list builds on the one before.
    if (g >= m_nWorkGroupCount - 1) {
        for (int h = g + 1; h < kGroups; ++h)
            CarryForward(h);
        m_GroupFinished.at(static_cast<std::size_t>(g)) = 1;
        return kDone;
    }

    bool movedKind1 = false;
    for (int k = last; k >= first; --k) {
        const double p = Pos(k);
        const auto decide = [&](const CBasisEintrag* e, int kind, double lo, double hi) -> EntryAction {
            // Touching does not count as meeting. With V 5 and p 300, an entry 290..360 moves,
            // while one starting at 305 stays. Copies (kind 2) go on to the next group wherever
            // they lie.
            const bool move = (Status(e) == 0 && hi > p - V && lo < p + V) || kind == 2;
            if (!move)
                return {};
            if (!m_bMoveEntries)
                return {.end = Fail(krv::kErrWorkflowEntryNotBuilt, 38, e)};
            if (kind == 1)
                movedKind1 = true;
            return {.move = true, .end = std::nullopt};
        };
        if (const auto end = MoveEntriesAtClamp(g, k, krv::kErrWorkflowEntryNotBuilt, krv::kErrChainedNoRegion, decide))
            return *end;
    }
    // Unless the walk itself moved a kind-1 entry, no further group is placed and the job is done.
    if (!movedKind1) {
        for (int h = g + 1; h <= std::min(m_nWorkGroupCount, kGroups - 1); ++h)
            CarryForward(h);
        m_GroupFinished.at(static_cast<std::size_t>(g)) = 1;
        return kDone;
    }
    // Must follow the moves, so that only entries staying in this group get a copy in the next
    // one, where the copy counts when clamps are placed.
    if (const auto failed = CopyClampEntries(g, first, krv::kErrWorkGroupNoRegion, krv::kErrClampCopyFailed))
        return *failed;
    m_GroupFinished.at(static_cast<std::size_t>(g)) = 1;
    ++g;
    for (int h = g; h < kGroups; ++h)
        CarryForward(h);
    if (!Entries(g).empty()) {
        // The new group starts with the normal search again and enters the fallback only if that
        // fails too.
        m_bFallback = 0;
        return kFront;
    }
    m_GroupFinished.at(static_cast<std::size_t>(g)) = 1;
    return kDone;
}

int16_t CSpannbockPositionierung::TryFallback()
{
    const int C = m_nFirstAssigned, D = m_nLastAssigned, F = m_nRearZoneStart;
    int& g = m_nWorkGroup;
    if (!m_bFallback) {
        // The fallback lets clamps stand on kind-1 entries and relies on moving these to the next
        // group, so it is ruled out when entries may not move.
        if (!m_bMoveEntries)
            return Fail(krv::kErrClampMachiningFixed, 38);
        m_bFallback = 1;
        // The first failure in group 0 restarts the whole job from the reference lists;
        // m_bRestarted keeps this from repeating.
        if (!m_bRestarted && g == 0) {
            m_bRestarted = 1;
            ResetWorkGroups();
            for (int h = 0; h <= std::min(m_nWorkGroupCount, kGroups - 1); ++h)
                m_ClampLists[static_cast<std::size_t>(h)] = m_ReferenceClampLists[static_cast<std::size_t>(h)];
            for (int k = 0; k < m_nClampCount; ++k)
                Pos(k) = m_ReferenceClampLists[0].at(static_cast<std::size_t>(k)).m_dPosition;
            m_nFirstClamp = C;
            m_nLastClamp = F;
            // Widens the range when it holds too few clamps, but not past the last assigned one.
            // With C 2, F 4 and 5 clamps required, the last clamp becomes 6, or 5 if D is 5.
            if (F - C + 1 < m_nClampsRequired)
                m_nLastClamp = std::min(C + m_nClampsRequired - 1, D);
            if (m_nLastClamp <= C) {
                Why(krv::Format("the assigned clamps from clamp %d on leave no room for a rear clamp", C + 1));
                return Fail(krv::kErrClampNoRearClamp, 38);
            }
            m_FrontCandidatesLeft = m_FrontCandidates;
            m_RearCandidatesLeft = m_RearCandidates;
            m_bNewFrontClamp = 0;
            m_bNewRearClamp = 0;
            return kFront;
        }
        if (g < m_nWorkGroupCount - 1) {
            m_GroupFinished.at(static_cast<std::size_t>(g)) = 0;
            // Starts at 1 at the earliest because each list copies from the one before it. The
            // groups from here on thus begin with the blocks of the preceding group.
            for (int h = std::max(g, 1); h <= std::min(m_nWorkGroupCount, kGroups - 1); ++h)
                for (int k = m_nFirstClamp; k <= m_nLastClamp; ++k)
                    Block(h, k) = Block(h - 1, k);
            m_bNewFrontClamp = 0;
            m_bNewRearClamp = 0;
            return kFront;
        }
        ResetWorkGroups();
        m_bNewFrontClamp = 0;
        m_bNewRearClamp = 1;
        // The next state is the rear one, so the front clamp is not placed again and has to get
        // back its place from group 0.
        Pos(m_nFirstClamp) = Block(0, m_nFirstClamp).m_dPosition;
        return kRear;
    }
    // Already in the fallback and back at group 0, so no further arrangement is left to try.
    if (g == 0)
        return Fail(krv::kErrClampAllTried, 38);
    ResetWorkGroups();
    m_bNewRearClamp = 1;
    if (m_bNewFrontClamp)
        return kFront;
    Pos(m_nFirstClamp) = Block(0, m_nFirstClamp).m_dPosition;
    return kRear;
}

int16_t CSpannbockPositionierung::PositionSingleRange()
{
    // The flag takes effect in TryFallback only when the fallback is already on, where it selects
    // the front state instead of the rear one. On entering the fallback it is cleared again.
    if (!m_bNewFrontClamp && !m_FrontCandidatesLeft.at(static_cast<std::size_t>(m_nFirstClamp)))
        m_bNewFrontClamp = 1;
    return kFallback;
}
