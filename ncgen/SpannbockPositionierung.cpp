/*
 * Searches for clamp positions that hold a part without meeting its machining, as a state machine:
 * Run calls Step until the job is done or failed, and each state function returns the next state.
 * The front clamp is placed first, then the rear clamp, whose limits depend on it, then the middle
 * ones. A state that cannot place its clamp notes a reason with Why, sets the flag that asks for a
 * new clamp and returns its own state, so the next step tries another candidate. The collected
 * reasons become the text of the final error.
 */
#include "ncgen/SpannbockPositionierung.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/ErrorTable.h"
#include "machine/Magazinplatz.h"
#include "macros/BasisEintrag.h"
#include "ncgen/EntryClampRegions.h"
#include "platform/Text.h"

namespace {

// The kind recorded with the error when a bounds-checked access throws inside a state function.
constexpr int kKindIndex = 9;
// Far above any real plan: every state function does bounded work, a plan
// of three groups needs a few hundred steps.
constexpr int kMaxSteps = 100000;
// When NearestFreeRearPosition uses up this many rounds, its result is still unset, which the
// caller reports as no room.
constexpr int kMaxInnerLoops = 100000;

// Exact comparison is enough here, because the marker is assigned as it stands and not calculated.
bool IsUnset(double v)
{
    return v == CSpannbockPositionierung::kUnset;
}

}  // namespace

// The outer lists get one element per work group here. Loops that run to kGroups index them
// without a check and rely on this size.
CSpannbockPositionierung::CSpannbockPositionierung()
    : m_ClampLists(kGroups), m_GroupEntries(kGroups), m_GroupFinished(kGroups, 0), m_ReferenceClampLists(kGroups)
{}

CSpannbockPositionierung::~CSpannbockPositionierung() = default;

// Adding and removing a limit both build it here, so both carry the same part name and place
// number. The removals pass 0.0 as X.
CSpannbockBereichsGrenze CSpannbockPositionierung::Boundary(double x) const
{
    return CSpannbockBereichsGrenze(m_strPartName, static_cast<int16_t>(m_nPlaceNr), x);
}

// A copy made by this job is recognised by its pointer in m_Generated and is kind 2, whatever the
// regions say. Without regions, or for a null entry, the answer is 1, the kind that the searches
// leave out in fallback mode.
int CSpannbockPositionierung::Kind(const CBasisEintrag* entry) const
{
    for (const auto& generated : m_Generated)
        if (generated.get() == entry)
            return 2;
    return m_pRegions != nullptr && entry != nullptr ? m_pRegions->GetKind(*entry) : 1;
}

// The entries of the job's lists are the part's own (non-const) entries; a
// region query may compute and store the entry's region.
int CSpannbockPositionierung::Status(const CBasisEintrag* entry) const
{
    // The searches let an entry block a clamp only when its status is 0, so the 2 given without
    // regions or for a null entry means that it blocks nothing.
    return m_pRegions != nullptr && entry != nullptr ? m_pRegions->GetStatus(*const_cast<CBasisEintrag*>(entry)) : 2;
}

// Without regions or an entry, lo and hi stay as the caller set them. The placement searches give
// up the clamp on false, while BlockingEntries just leaves the entry out of its text.
bool CSpannbockPositionierung::Interval(const CBasisEintrag* entry, int clamp, double& lo, double& hi) const
{
    if (m_pRegions == nullptr || entry == nullptr)
        return false;
    return m_pRegions->GetInterval(*const_cast<CBasisEintrag*>(entry), clamp, lo, hi);
}

// Returns a copy in ascending order of the sort key and leaves the group's own list alone. The
// front search walks it from the start, the rear search from the end. A group number outside the
// list throws, which Step turns into a failed job.
EntryList CSpannbockPositionierung::SortedEntries(int g) const
{
    const EntryList& entries = m_GroupEntries.at(static_cast<std::size_t>(g));
    const CEntryClampRegions* regions = m_pRegions;
    const auto key = [regions](const CBasisEintrag* e) {
        return regions != nullptr && e != nullptr ? regions->GetSortX(*const_cast<CBasisEintrag*>(e))
                                                  : CEntryClampRegions::kNoMinimum;
    };
    // Each entry's key is looked up once, not at every comparison: the lookup
    // finds the entry's region, which costs far more than comparing. The sort
    // sees the same comparisons in the same order, so ties end as before.
    std::vector<std::pair<double, CBasisEintrag*>> keyed;
    keyed.reserve(entries.size());
    for (CBasisEintrag* e : entries)
        keyed.emplace_back(key(e), e);
    // Comparing the key alone keeps the pointers out of the order; the pair's own comparison would
    // settle equal keys by address.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    EntryList sorted;
    sorted.reserve(keyed.size());
    for (const auto& k : keyed)
        sorted.push_back(k.second);
    return sorted;
}

// Returns kFailed so that a state function can write "return Fail(...)". With an entry the second
// text names that entry alone. Without one it is built from the reasons gathered so far, so a
// reason that belongs in the text has to be passed to Why first.
int16_t CSpannbockPositionierung::Fail(krv::ErrorNumber number, int kind, const CBasisEintrag* entry)
{
    m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = number;
    m_FehlerInfo.m_FehlerDaten.m_nGruppe = kind;
    if (entry != nullptr)
        m_FehlerInfo.m_FehlerDaten.m_strText2 =
            "entry " + entry->GetID() + " on side " + std::to_string(entry->GetBearbeitungsseite());
    else
        m_FehlerInfo.m_FehlerDaten.m_strText2 = FailureText();
    return kFailed;
}

// Work groups count from 0 inside and from 1 in the text: group 1 gives the prefix "work group 2:
// ", group 0 gets none. The prefix is part of the comparison, so the same reason may be kept once
// for each group. A repeated reason keeps its old place in the list and does not count as a latest
// one.
void CSpannbockPositionierung::Why(const std::string& text)
{
    const std::string reason = m_nWorkGroup > 0 ? krv::Format("work group %d: ", m_nWorkGroup + 1) + text : text;
    if (std::find(m_Reasons.begin(), m_Reasons.end(), reason) != m_Reasons.end())
        return;
    // A long search keeps its first reason and the latest ones.
    constexpr std::size_t kKept = 32;
    // Dropping index 1 and not index 0 preserves the very first reason. The list never grows
    // beyond 32.
    if (m_Reasons.size() >= kKept)
        m_Reasons.erase(m_Reasons.begin() + 1);
    m_Reasons.push_back(reason);
}

std::string CSpannbockPositionierung::FailureText() const
{
    std::string text = krv::Format("part %s at X %.1f to %.1f cannot be clamped", m_strPartName.c_str(), m_dPlaceX,
                                   m_dPlaceX + m_dPartLength);
    // The last reasons are the ones that ended the search; a long search
    // keeps the first and the last few.
    constexpr std::size_t kShown = 4;
    for (std::size_t i = 0; i < m_Reasons.size(); ++i) {
        // With ten reasons, index 0 is shown, 1 to 6 are skipped and 7 to 9 are shown. The dots
        // are written once, at index 1. Four reasons or fewer are all shown.
        if (m_Reasons.size() > kShown && i > 0 && i < m_Reasons.size() - (kShown - 1)) {
            if (i == 1)
                text += "; ...";
            continue;
        }
        text += (i == 0 ? ": " : "; ") + m_Reasons[i];
    }
    return text;
}

// Names the machining that keeps clamp k out of the range from..to, using the same choice of
// entries as the placement searches. An empty answer means that no entry is in the way, and the
// callers then name the neighbouring clamps as the cause.
std::string CSpannbockPositionierung::BlockingEntries(int k, double from, double to)
{
    const double V = m_dClampXOffset;
    std::string text;
    int count = 0;
    for (const CBasisEintrag* e : SortedEntries(m_nWorkGroup)) {
        const int kind = Kind(e);
        if (kind == 3 || Status(e) != 0 || (m_bFallback && kind == 1))
            continue;
        double lo = 0.0;
        double hi = 0.0;
        // The interval is widened by V on both sides before it is compared. With V 50, machining
        // from 300 to 400 blocks clamp positions 250 to 450, so it is listed for the range 440 to
        // 600 but not for 450 to 600.
        if (!Interval(e, k, lo, hi) || !(hi > from - V && lo < to + V))
            continue;
        // The fifth hit only adds "and more" and ends the list.
        if (++count > 4) {
            text += " and more";
            break;
        }
        const std::string id = e->GetID().empty() ? "on side " + std::to_string(e->GetBearbeitungsseite()) : e->GetID();
        text += krv::Format("%smachining %s (it blocks clamp positions X %.1f to %.1f)", text.empty() ? "" : ", ",
                            id.c_str(), lo - V, hi + V);
    }
    return text;
}

// A failed state is handled before the next Step, so a job that starts failed runs no state
// function at all. The generated entries are removed before each return, so they do not stay in
// the work group lists after the run.
krv::Outcome CSpannbockPositionierung::Run()
{
    // A job that starts failed has not been prepared.
    if (m_nState == kFailed && m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0)
        Fail(krv::kErrClampsNotPositioned, 38);
    for (int step = 0; step < kMaxSteps; ++step) {
        if (m_nState == kFailed) {
            RemoveGeneratedEntries();
            return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
        }
        m_nState = Step();
        if (m_nState == kDone) {
            RemoveGeneratedEntries();
            return {};
        }
    }
    // The order matters: Fail builds its text from the reasons, so this one must be noted first.
    Why("the positioning did not come to an end");
    Fail(krv::kErrClampAllTried, 38);
    // The return value of Fail is not used above, so the state has to be set by hand.
    m_nState = kFailed;
    RemoveGeneratedEntries();
    return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
}

// Runs the function of the current state once and returns the next state without storing it; Run
// does that. A state number without a case fails the job.
int16_t CSpannbockPositionierung::Step()
{
    try {
        switch (m_nState) {
        case kFront: return PositionFrontClamp();
        case kRear: return PositionRearClamp(0.0);
        case kMiddle: return PositionMiddleClamps();
        case kSingleRange:
            if (m_bFallback) {
                Fail(krv::kErrClampNoFrontClamp, 38);
                // Cleared after Fail, which fills the second text only.
                m_FehlerInfo.m_FehlerDaten.m_strText1.clear();
                return kFailed;
            }
            return PositionSingleRange();
        case kFallback: return TryFallback();
        case kFinish: return FinishWorkGroup();
        case kPresetFront: return PositionFrontClampFromPresetting();
        case kPresetRear: return PositionRearClampFromPresetting(0.0);
        case kPresetMiddle: return PositionMiddleClampsFromPresetting();
        case kPresetSingleRange: return PositionSingleRangeFromPresetting();
        case kPresetFinish: return FinishPresettingGroup();
        default: return Fail(krv::kErrClampsNotPositioned, 38);
        }
    } catch (const std::out_of_range&) {
        // The state functions index clamps and groups with at(), so a bad index arrives here and
        // ends the job with an error record in place of an exception to the caller.
        return Fail(krv::kErrWorkflowEntryMissing, kKindIndex);
    }
}

// Takes entries of kind 2 and 3 out of the work groups in use. The group count is limited to the
// size of the lists because they are indexed unchecked.
void CSpannbockPositionierung::RemoveGeneratedEntries()
{
    const int count = std::clamp(m_nWorkGroupCount, 0, kGroups);
    for (int g = 0; g < count; ++g) {
        EntryList& list = m_GroupEntries[static_cast<std::size_t>(g)];
        // Counting down keeps the indexes still to be visited valid after an erase.
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
            CBasisEintrag* entry = list[static_cast<std::size_t>(i)];
            // The kind has to be read while the copy is still in m_Generated, since Kind
            // recognises it there.
            const int kind = Kind(entry);
            if (kind == 2 || kind == 3) {
                // Only the copies this job made are deleted; entries of kind 3
                // belong to the part data and just leave the list.
                list.erase(list.begin() + i);
                // The pointer has left the list before its object is deleted here. For kind 3
                // nothing in m_Generated matches and nothing is deleted.
                m_Generated.erase(std::remove_if(m_Generated.begin(), m_Generated.end(),
                                                 [entry](const auto& p) { return p.get() == entry; }),
                                  m_Generated.end());
            }
        }
    }
}

// Puts all entries back into group 0 so that they can be divided anew: groups {a}, {b, c} and {d}
// become {a, b, c, d}, {} and {}. The generated copies go first, otherwise they would be merged as
// if they were the part's own entries.
void CSpannbockPositionierung::ResetWorkGroups()
{
    RemoveGeneratedEntries();
    const int count = std::clamp(m_nWorkGroupCount, 0, kGroups);
    for (int g = 1; g < count; ++g) {
        EntryList& list = m_GroupEntries[static_cast<std::size_t>(g)];
        m_GroupEntries[0].insert(m_GroupEntries[0].end(), list.begin(), list.end());
        list.clear();
    }
    m_PlaceClampMap.clear();
    std::fill(m_GroupFinished.begin(), m_GroupFinished.end(), 0);
    m_nWorkGroup = 0;
}

// Takes the clamps of the previous work group over into group h. With h = 0 the index of the
// previous group is out of range and at() throws.
void CSpannbockPositionierung::CarryForward(int h)
{
    ARRAY_SPANNBOCKLISTE& to = m_ClampLists.at(static_cast<std::size_t>(h));
    const ARRAY_SPANNBOCKLISTE& from = m_ClampLists.at(static_cast<std::size_t>(h - 1));
    // The clamps of the current range are copied even when they are fixed or marked as moved. The
    // loop after this one leaves such clamps alone and so matters for those outside the range.
    for (int k = m_nFirstClamp; k <= m_nLastClamp; ++k)
        to.at(static_cast<std::size_t>(k)) = from.at(static_cast<std::size_t>(k));
    for (std::size_t k = 0; k < to.size() && k < from.size(); ++k)
        if (!IsMoveMarked(to[k]) && !IsFixed(to[k]))
            to[k] = from[k];
}

// Final check of all groups and clamps against the entries with status 0. It does not filter by
// kind, so entries that a search passed over in fallback mode are tested here too. The first
// conflict ends it.
bool CSpannbockPositionierung::CheckClampPositions()
{
    const double V = m_dClampXOffset;
    // A refusal says in the record's second text which clamp and machining.
    const auto refuse = [this](const std::string& why) {
        m_FehlerInfo.m_FehlerDaten.m_strText2 = why;
        return false;
    };
    for (int g = 0; g < kGroups; ++g) {
        if (m_pBgDaten == nullptr)
            return refuse("the part has no machining data");
        const ARRAY_SPANNBOCKLISTE& blocks = m_ClampLists[static_cast<std::size_t>(g)];
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const double p = blocks[k].m_dPosition;
            for (const CBasisEintrag* entry : m_GroupEntries[static_cast<std::size_t>(g)]) {
                if (Status(entry) != 0)
                    continue;
                double lo = 0.0;
                double hi = 0.0;
                // A clamp without a unit, or an entry without an interval, cannot be checked and
                // therefore counts as a refusal, not as free.
                if (k >= m_ClampUnits.size() || !Interval(entry, static_cast<int>(k), lo, hi))
                    return refuse(krv::Format("machining %s of work group %d has no interference region at clamp %d",
                                              entry->GetID().c_str(), g + 1, static_cast<int>(k) + 1));
                // The searches place clamps exactly at the edge of an interval, so touching must
                // pass despite rounding. With p 1000 and V 50, an entry that ends at 950 passes,
                // and one that ends at 950.1 is refused.
                if (lo < p + V - 0.05 && hi > p - V + 0.05)
                    return refuse(krv::Format("clamp %d of work group %d at X %.1f meets machining %s (X %.1f to %.1f)",
                                              static_cast<int>(k) + 1, g + 1, p, entry->GetID().c_str(), lo, hi));
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// State 2: the front clamp.

void CSpannbockPositionierung::TakeSingleRangeCandidates()
{
    // Lets rear candidates serve as the front clamp too, for the case where no front candidate is
    // left. The list is refilled from m_FrontCandidates first, so clamps ticked off earlier are
    // tried again. The search then starts at the first assigned clamp, and the front zone reaches
    // to the last assigned one.
    const int C = m_nFirstAssigned;
    m_nFrontZoneEnd = std::max(C, m_nLastAssigned);
    m_FrontCandidatesLeft = m_FrontCandidates;
    for (int k = C; k <= m_nFrontZoneEnd; ++k)
        if (m_RearCandidates.at(static_cast<std::size_t>(k)))
            m_FrontCandidatesLeft.at(static_cast<std::size_t>(k)) = 1;
    m_nFirstClamp = C;
    m_bNewFrontClamp = 0;
}

// Step 1: chooses the front clamp when a new one is wanted. Answers the next
// state when the choice ends this one, none to go on with the chosen clamp.
std::optional<int16_t> CSpannbockPositionierung::ChooseFrontClamp()
{
    const int g = m_nWorkGroup;
    const int n = m_nClampCount;
    // These references write straight to the members, so a choice made here holds for the states
    // that follow.
    int& first = m_nFirstClamp;
    int& last = m_nLastClamp;
    const int C = m_nFirstAssigned, D = m_nLastAssigned, F = m_nRearZoneStart;
    int& E = m_nFrontZoneEnd;

    // A clamp that is no longer a candidate cannot stay the front clamp, even if no new one was
    // asked for.
    if (!m_bNewFrontClamp && !m_FrontCandidatesLeft.at(static_cast<std::size_t>(first)))
        m_bNewFrontClamp = 1;
    if (!m_bNewFrontClamp)
        return std::nullopt;
    // Only the first work group may choose other clamps; a later group that cannot keep its front
    // clamp goes to the fallback state.
    if (g != 0)
        return kFallback;
    // A new front clamp makes all later decisions void, so the clamp lists of all groups, the
    // positions and the rear candidates go back to their starting values.
    m_PlaceClampMap.clear();
    for (int h = 0; h < kGroups; ++h)
        m_ClampLists[static_cast<std::size_t>(h)] = m_ReferenceClampLists[static_cast<std::size_t>(h)];
    for (int k = 0; k < n; ++k)
        Pos(k) = m_ReferenceClampLists[0].at(static_cast<std::size_t>(k)).m_dPosition;
    m_RearCandidatesLeft = m_RearCandidates;
    // ClearPartFront gives clamps before the front clamp a maximum limit. It is taken back here,
    // as the next choice may use one of them as the front clamp.
    for (int k = first - 1; k >= 0; --k)
        Block(k).RemoveMaxGrenze(Boundary(0.0));
    // Ticking off the current clamp makes the search move on, because each new choice has one
    // candidate fewer.
    m_FrontCandidatesLeft.at(static_cast<std::size_t>(first)) = 0;
    int found = -1;
    // Goes towards the part's front first, then backwards through the front zone. With C 1, E 5
    // and clamp 3 just ticked off, the order is 2, 1, 4, 5.
    for (int k = first; k >= C && k >= 0; --k)
        if (m_FrontCandidatesLeft.at(static_cast<std::size_t>(k))) {
            found = k;
            break;
        }
    if (found < 0)
        for (int k = first; k <= E && k < n; ++k)
            if (m_FrontCandidatesLeft.at(static_cast<std::size_t>(k))) {
                found = k;
                break;
            }
    if (found < 0) {
        // Running out of front candidates leads to the single range, unless the job was restarted;
        // then the fallback comes next.
        if (m_bRestarted)
            return kFallback;
        TakeSingleRangeCandidates();
        return kSingleRange;
    }
    first = found;
    m_bNewFrontClamp = 0;
    last = F;
    // Counts the clamps from the front clamp to the start of the rear zone. If they are too few, a
    // rear clamp further back is asked for; if even the last assigned clamp gives too few, this
    // front clamp is given up. With a minimum of 2 and first, F and D all 4, the count is 1 and
    // the next front clamp is tried.
    if (F - first + 1 < m_nMinClampsPerRange) {
        m_bNewRearClamp = 1;
        if (D - first + 1 < m_nMinClampsPerRange) {
            Why(krv::Format("no clamp from clamp %d on can hold the part", first + 1));
            m_bNewFrontClamp = 1;
            return kFront;
        }
    } else {
        m_bNewRearClamp = 0;
        // Extends the range to the number of clamps the part needs, but not past the last assigned
        // clamp. With first 2, F 4, D 6 and 4 clamps required, last becomes 5.
        if (F - first + 1 < m_nClampsRequired)
            last = std::min(D, first + m_nClampsRequired - 1);
        if (first >= last) {
            Why(krv::Format("no clamp behind clamp %d can hold the part's rear end (the part needs %d clamps)",
                            first + 1, m_nClampsRequired));
            m_bNewFrontClamp = 1;
            return kFront;
        }
    }
    return std::nullopt;
}

// Places the front clamp of the current work group and hands over to the rear clamp. The steps
// depend on each other: the clamps before the part move first, because the lower bound is measured
// from them, and target and search both start from that bound. Any failure asks for a new front
// clamp and repeats this state.
int16_t CSpannbockPositionierung::PositionFrontClamp()
{
    if (const std::optional<int16_t> next = ChooseFrontClamp())
        return *next;
    const auto failFront = [this]() -> int16_t {
        m_bNewFrontClamp = 1;
        return kFront;
    };
    const int first = m_nFirstClamp;
    if (!ClearPartFront())
        return failFront();
    double B0 = 0.0;
    if (!FrontClampLowerBound(B0))
        return failFront();

    // A front clamp without a clamp behind it has no room.
    if (first + 1 >= m_nClampCount) {
        Why(krv::Format("clamp %d is the machine's last clamp: no clamp behind it can hold the part's rear end",
                        first + 1));
        return failFront();
    }
    // FrontClampTarget reads the values of clamp first + 1, which the check above guarantees to
    // exist.
    const double T = FrontClampTarget(B0);
    double result = kUnset;
    if (!NearestFreeFrontPosition(B0, T, result))
        return failFront();

    // The position is kept in two places. The steps that follow read Pos, while the final check
    // reads the clamp list, so both have to be written together.
    Pos(first) = result;
    Block(first).m_dPosition = result;
    return kRear;
}

// Step 2: moves the clamps before the front clamp clear of the part's front.
bool CSpannbockPositionierung::ClearPartFront()
{
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int first = m_nFirstClamp;
    // Runs from the front clamp outwards, since each clamp has to keep clear of the one placed
    // just before it. With a range start of 1000, Xmax 100 and V 50, the nearest clamp may stand
    // at 850 at most and the next one at 650.
    for (int k = first - 1; k >= 0; --k) {
        // The limit is tried only for clamps from m_nFirstReachable on; the ones before it are
        // still moved below if they stand in the way.
        if (k >= m_nFirstReachable && !Block(k).AddMaxGrenze(Boundary(m_dRangeStart - X(k) - V))) {
            Why(krv::Format("clamp %d before the part cannot stand clear of the part's range, which starts at X "
                            "%.1f: it stands at X %.1f at the least",
                            k + 1, m_dRangeStart, Lo(k)));
            return false;
        }
        double J = k == first - 1 ? m_dRangeStart - Xmax - V : Pos(k + 1) - Xmax - 2.0 * V;
        J = std::min(J, Up(k));
        // A clamp that already stands far enough out keeps its position, so a fixed clamp is an
        // obstacle only when it would have to move.
        if (J >= Pos(k))
            continue;
        if (IsFixed(Block(k)) || Lo(k) - 0.02 > J) {
            Why(IsFixed(Block(k))
                    ? krv::Format("clamp %d is fixed at X %.1f, in the way of the part's front", k + 1, Pos(k))
                    : krv::Format("clamp %d cannot move out of the part's front: it would have to stand at X %.1f, "
                                  "its lowest position is X %.1f",
                                  k + 1, J, Lo(k)));
            return false;
        }
        Pos(k) = J;
        Block(k).m_dPosition = J;
    }
    return true;
}

// Step 3: the limits of the front clamp; B0 becomes its lowest position.
bool CSpannbockPositionierung::FrontClampLowerBound(double& B0)
{
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int first = m_nFirstClamp;
    // Read before the limits are added, so that the message gives the range the clamp had without
    // them.
    const double frontLo = Lo(first);
    const double frontUp = Up(first);
    if (!Block(first).AddMinGrenze(Boundary(X0 + M + V)) || !Block(first).AddMaxGrenze(Boundary(X0 + O + V))) {
        Why(krv::Format("clamp %d cannot hold the part's front end: for an overhang of %.1f to %.1f mm it must stand "
                        "between X %.1f and X %.1f, it can stand between X %.1f and X %.1f",
                        first + 1, M, O, X0 + M + V, X0 + O + V, frontLo, frontUp));
        return false;
    }
    // With X0 1000, M 20 and V 50 the overhang demands at least 1070. Each clamp before the front
    // clamp can push this further: one at 950 with X(k) 100 reaches 1100, which is not below 1020,
    // so B0 becomes 1150.
    B0 = std::max(Lo(first), X0 + M + V);
    for (int k = 0; k < first; ++k) {
        const double at = Placed(k) ? Pos(k) : Up(k);
        if (at + X(k) + V >= B0 - V)
            B0 = at + X(k) + 2.0 * V;
    }
    if (B0 > Up(first)) {
        Why(krv::Format("clamp %d cannot hold the part's front end: it must stand at X %.1f or beyond (overhang and "
                        "the clamps before it), it reaches X %.1f at most",
                        first + 1, B0, Up(first)));
        return false;
    }
    return true;
}

// Step 4: the position the front clamp aims at, at B0 or beyond.
double CSpannbockPositionierung::FrontClampTarget(double B0)
{
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int g = m_nWorkGroup;
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;
    double T = 0.0;
    // The first group aims a fixed pitch behind the part's start, the second as far forward as
    // possible. Later groups start from the clamp's position in the first group, shifted by its X
    // value and 240.
    if (g == 0) {
        T = X0 + m_dPitchSixth;
    } else if (g == 1) {
        T = B0;
    } else {
        double S = 2.0 * V;
        for (int k = first; k <= last; ++k)
            S += X(k) + V;
        T = X(first) + m_ClampLists[0].at(static_cast<std::size_t>(first)).m_dPosition + 240.0;
        // Pulls the target back until the whole range still fits before the part's end. With L
        // 2000, X0 1000, M 20, V 50 and three clamps of X 100, S is 550; a target of 2500 would
        // need 3050, beyond 2980, and becomes 2430.
        if (S + T > L + X0 - M)
            T = L + X0 - M - S;
    }
    // In every group at least the next clamp must still fit behind this one.
    if (X(first) + T + X(first + 1) + 3.0 * V > L + X0 - M)
        T = L + X0 - M - (X(first + 1) + X(first) + 3.0 * V);
    if (O < V + T - X0)
        T = X0 - V + O;
    T = std::min(T, Up(first));
    // Applied last so that the lower bound wins over all earlier corrections.
    T = std::max(T, B0);
    return T;
}

// Step 5: the position in the free interval nearest to the target T.
bool CSpannbockPositionierung::NearestFreeFrontPosition(double B0, double T, double& result)
{
    // Walks the entries in ascending order and keeps a free interval Lb..Ub. An entry that covers
    // Lb pushes it up, an entry to the right closes the interval. With V 50, B0 1070 and T 1300,
    // machining 1100 to 1180 moves Lb to 1230 and machining 1400 to 1500 sets Ub to 1350; T lies
    // between and is taken, provided the other limits lie further out.
    const EntryList sorted = SortedEntries(m_nWorkGroup);
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int n = m_nClampCount;
    const int first = m_nFirstClamp;
    double Lb = B0;
    double Ub = Lb;
    double best = kUnset;
    bool moved = false;
    bool rightRegion = false;
    double firstStart = kUnset;
    result = kUnset;
    bool finished = false;
    bool stopped = false;
    const auto skip = [this](const CBasisEintrag* e) {
        const int kind = Kind(e);
        return kind == 3 || Status(e) != 0 || (m_bFallback && kind == 1);
    };
    for (std::size_t idx = 0; idx < sorted.size() && !finished && !stopped; ++idx) {
        const CBasisEintrag* e = sorted[idx];
        if (skip(e))
            continue;
        double lo = 0.0;
        double hi = 0.0;
        if (!Interval(e, first, lo, hi)) {
            Why("machining " + e->GetID() + " has no interference region");
            // Without a region the entry cannot be judged, so this clamp is given up and not
            // placed blindly.
            return false;
        }
        if (hi >= Lb - V && lo <= Lb + V) {
            moved = true;
            double top = hi + V;
            // The list is ordered by sort key, so an earlier entry may still end further right
            // than this one. Lb has to clear that one as well.
            for (std::size_t j = 0; j < idx; ++j) {
                const int kind = Kind(sorted[j]);
                double l2 = 0.0;
                double h2 = 0.0;
                if (kind == 3 || (m_bFallback && kind == 1) || !Interval(sorted[j], first, l2, h2))
                    continue;
                top = std::max(top, h2 + V);
            }
            Lb = top;
            // The right-hand end belonged to the old interval and has to be found anew from the
            // moved Lb.
            firstStart = kUnset;
            rightRegion = false;
            Ub = Lb;
        } else {
            rightRegion = rightRegion || lo > Lb + V;
            if (IsUnset(firstStart)) {
                firstStart = lo - V;
                Ub = lo - V;
            } else {
                Ub = std::min(firstStart, lo - V);
            }
            Ub = std::max(Ub, Lb);
        }
        // Lb only ever rises, so once it is beyond a limit no later entry can open a usable
        // interval.
        if (Lb > Up(first) || O < V + Lb - X0) {
            stopped = true;
            break;
        }
        Ub = std::min(Ub, Up(first));
        if (O < V + Ub - X0)
            Ub = X0 - V + O;
        // Leaves room for each clamp behind the front clamp. A placed clamp after m_nLastReachable
        // counts with its actual position, the others with Up(k).
        for (int k = first + 1; k < n; ++k) {
            if (Placed(k) && k > m_nLastReachable)
                Ub = std::min(Ub, Pos(k) - X(first) - 2.0 * V);
            else
                Ub = std::min(Ub, Up(k) - X(first) - 2.0 * V);
        }
        if (Ub < Lb) {
            stopped = true;
            break;
        }
        // No entry to the right has closed the interval yet, so it cannot be compared with the
        // target.
        if (!rightRegion)
            continue;
        if (Lb <= T && T <= Ub) {
            result = T;
            finished = true;
            break;
        }
        if (IsUnset(best)) {
            best = std::fabs(Lb - T) > std::fabs(Ub - T) ? Ub : Lb;
        } else if (std::fabs(Lb - T) > std::fabs(best - T) && std::fabs(Ub - T) > std::fabs(best - T)) {
            result = best;
            finished = true;
            break;
        } else {
            if (std::fabs(Lb - T) < std::fabs(best - T))
                best = Lb;
            if (std::fabs(Ub - T) < std::fabs(best - T))
                best = Ub;
        }
        if ((!m_bFallback || Kind(e) == 2) && lo < V + Lb && hi > Lb - V)
            Lb = hi + V;
        rightRegion = false;
        if (Lb > Up(first)) {
            stopped = true;
            break;
        }
    }
    bool haveFallbackValue = true;
    if (!finished) {
        result = best;
        if (stopped) {
            // Setting moved as well makes an unset result after a stop count as no room, not as an
            // undisturbed target.
            moved = true;
            haveFallbackValue = false;
        }
    }
    // With no entries the loop has not run, and the target is free as it is.
    if (sorted.empty())
        result = T;
    // The search ended without comparing an interval. After a stop there is no room. If Lb was
    // pushed and nothing follows, the clamp goes right behind the obstacle: machining up to 1180
    // with V 50 gives 1230. If nothing was in the way, the target itself is taken.
    if (IsUnset(result)) {
        if (moved) {
            if (!haveFallbackValue) {
                const double to = std::min(Up(first), X0 - V + O);
                const std::string blocking = BlockingEntries(first, B0, to);
                Why(krv::Format("no room for clamp %d at the part's front between X %.1f and X %.1f", first + 1, B0,
                                to) +
                    (blocking.empty() ? std::string(": the clamps behind it leave none") : ": " + blocking));
                return false;
            }
            result = Lb;
        } else {
            result = T;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// State 3: the rear clamp.

// Step 1: chooses the rear clamp when a new one is wanted. Answers the next
// state when the choice ends this one, none to go on with the chosen clamp.
std::optional<int16_t> CSpannbockPositionierung::ChooseRearClamp()
{
    const int g = m_nWorkGroup;
    const int n = m_nClampCount;
    const int first = m_nFirstClamp;
    int& last = m_nLastClamp;
    const int D = m_nLastAssigned, F = m_nRearZoneStart;

    if (!m_bNewRearClamp && !m_RearCandidatesLeft.at(static_cast<std::size_t>(last)))
        m_bNewRearClamp = 1;
    if (!m_bNewRearClamp)
        return std::nullopt;
    // As with the front clamp, only the first work group may change the choice.
    if (g != 0)
        return kFallback;
    m_PlaceClampMap.clear();
    const ARRAY_SPANNBOCKLISTE& ref0 = m_ReferenceClampLists[0];
    // Only clamps behind the front clamp go back to their starting values; the front clamp found
    // before stays. Clamps fixed in the reference list are left untouched.
    for (int h = 0; h < kGroups; ++h)
        for (int k = first + 1; k < n; ++k)
            if (!IsFixed(ref0.at(static_cast<std::size_t>(k))))
                Block(h, k) = ref0.at(static_cast<std::size_t>(k));
    for (int k = first + 1; k < n; ++k)
        Pos(k) = m_ReferenceClampLists.at(static_cast<std::size_t>(g)).at(static_cast<std::size_t>(k)).m_dPosition;
    m_RearCandidatesLeft.at(static_cast<std::size_t>(last)) = 0;
    // Takes back the minimum limits that ClearPartRear gave to the clamps behind the old rear
    // clamp, since one of them may now become the rear clamp.
    for (int k = last + 1; k < n; ++k)
        Block(k).RemoveMinGrenze(Boundary(0.0));
    int found = -1;
    // Looks towards the front first, as far as the rear zone reaches, then further back. With
    // first 1, F 3, D 6 and clamp 4 just ticked off, the order is 3, 5, 6. With the two clamps
    // side by side there is nothing between them to try.
    if (last - first > 1)
        for (int k = last; k >= F && k > first; --k)
            if (m_RearCandidatesLeft.at(static_cast<std::size_t>(k))) {
                found = k;
                break;
            }
    if (found < 0)
        for (int k = last; k <= D; ++k)
            if (m_RearCandidatesLeft.at(static_cast<std::size_t>(k))) {
                found = k;
                break;
            }
    if (found < 0) {
        // All rear clamps failed with this front clamp, so the front clamp has to change. Choosing
        // a new one refills the rear candidates.
        m_bNewFrontClamp = 1;
        m_bNewRearClamp = 1;
        return kFront;
    }
    last = found;
    m_bNewRearClamp = 0;
    return std::nullopt;
}

// Places the rear clamp, relying on the position of the front clamp. The argument e moves the
// clamps behind the part that much further away; Step passes 0.0. A failure asks for a new rear
// clamp and repeats this state, until ChooseRearClamp runs out and goes back to the front.
int16_t CSpannbockPositionierung::PositionRearClamp(double e)
{
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int g = m_nWorkGroup;
    const int first = m_nFirstClamp;
    int& last = m_nLastClamp;
    const int D = m_nLastAssigned;
    const auto failRear = [this]() -> int16_t {
        m_bNewRearClamp = 1;
        return kRear;
    };

    if (const std::optional<int16_t> next = ChooseRearClamp())
        return *next;

    // Step 2: the range size.
    if (last - first + 1 < m_nClampsRequired)
        for (int k = first + m_nClampsRequired - 1; k <= D; ++k)
            if (m_RearCandidatesLeft.at(static_cast<std::size_t>(k))) {
                // With first 1 and 4 clamps required, the search starts at 4, which makes the
                // range 1 to 4. If no candidate is left from there on, the shorter range is kept.
                last = k;
                break;
            }
    if (last <= first) {
        Why(krv::Format("no clamp behind clamp %d can hold the part's rear end", first + 1));
        return failRear();
    }

    // This comes before the upper bound, because it also gives the clamps behind the rear clamp
    // their minimum limits, and the bound is measured from Lo of those clamps.
    if (!ClearPartRear(e))
        return failRear();
    double H = 0.0;
    if (!RearClampUpperBound(H))
        return failRear();
    const double rearFrom = Lo(last);
    const double rearTo = H;

    // Step 5: the target.
    double T = 0.0;
    // Measured back from the part's end: with L 2000, X0 1000, X(last) 100 and a pitch of 300 the
    // target is 2600. The second group moves in from the first group's position, later groups aim
    // as far back as allowed.
    if (g == 0)
        T = L + X0 - X(last) - m_dPitchSixth;
    else if (g == 1)
        T = m_ClampLists[0].at(static_cast<std::size_t>(last)).m_dPosition - X(last) - 240.0;
    else
        T = H;
    // RearClampUpperBound has already refused a clamp whose Lo lies above H, so these two limits
    // cannot contradict each other.
    T = std::max(T, Lo(last));
    T = std::min(T, H);

    // Step 6: the free interval nearest to T, from the part end down.
    double result = kUnset;
    // False means that an entry had no region, and that reason is already noted. A search without
    // a free place returns true with an unset result, which is explained below.
    if (!NearestFreeRearPosition(H, T, result))
        return failRear();
    if (IsUnset(result)) {
        const std::string blocking = BlockingEntries(last, rearFrom, rearTo);
        Why(krv::Format("no room for clamp %d at the part's rear end between X %.1f and X %.1f", last + 1, rearFrom,
                        rearTo) +
            (blocking.empty() ? std::string(": the clamps before it leave none") : ": " + blocking));
        return failRear();
    }

    // Step 7.
    Pos(last) = result;
    // Both copies of the position are written, as for the front clamp.
    Block(last).m_dPosition = result;
    return kMiddle;
}

// Step 3: moves the clamps behind the rear clamp clear of the part's rear
// end, e beyond the part's range.
bool CSpannbockPositionierung::ClearPartRear(double e)
{
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int n = m_nClampCount;
    const int last = m_nLastClamp;
    // Runs from the part outwards, since each clamp builds on the position of the one before it.
    // With a range end of 3000, e 0, Xmax 100 and V 50, the first clamp behind goes to 3050 and
    // the next one to 3250.
    for (int k = last + 1; k < n; ++k) {
        if (k <= m_nLastReachable && !Block(k).AddMinGrenze(Boundary(m_dRangeEnd + e + V))) {
            Why(krv::Format("clamp %d behind the part cannot stand clear of the part's range, which ends at X "
                            "%.1f: it reaches X %.1f at most",
                            k + 1, m_dRangeEnd + e, Up(k)));
            return false;
        }
        double J = k == last + 1 ? m_dRangeEnd + e + V : Pos(k - 1) + Xmax + 2.0 * V;
        J = std::max(J, Lo(k));
        if (J > Up(k) + 0.02) {
            Why(krv::Format("clamp %d cannot move out of the part's rear end: it would have to stand at X %.1f, it "
                            "reaches X %.1f at most",
                            k + 1, J, Up(k)));
            return false;
        }
        // Clamps far enough behind the part stay where they are, and a fixed one is accepted
        // there.
        if (J <= Pos(k))
            continue;
        if (IsFixed(Block(k))) {
            Why(krv::Format("clamp %d is fixed at X %.1f, in the way of the part's rear end", k + 1, Pos(k)));
            return false;
        }
        Pos(k) = J;
        Block(k).m_dPosition = J;
    }
    return true;
}

// Step 4: the limits of the rear clamp; H becomes its highest position.
bool CSpannbockPositionierung::RearClampUpperBound(double& H)
{
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int n = m_nClampCount;
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;
    // Kept from before the new limits, for the message.
    const double rearLo = Lo(last);
    const double rearUp = Up(last);
    if (!Block(last).AddMaxGrenze(Boundary(L + X0 - X(last) + XR(last) - V - M)) ||
        !Block(last).AddMinGrenze(Boundary(L + X0 - O - X(last) + XR(last) - V))) {
        Why(krv::Format("clamp %d cannot hold the part's rear end at X %.1f: for an overhang of %.1f to %.1f mm it "
                        "must stand between X %.1f and X %.1f, it can stand between X %.1f and X %.1f",
                        last + 1, L + X0, M, O, L + X0 - O - X(last) + XR(last) - V,
                        L + X0 - X(last) + XR(last) - V - M, rearLo, rearUp));
        return false;
    }
    H = Up(last);
    if (H + V > L + X0 - X(last) - M)
        H = L + X0 - X(last) - V - M;
    // The caller has made sure that last lies behind first, so this is at least 1 and the
    // divisions are defined.
    const double gaps = last - first;
    // Keeps the average clamp distance within Dmax. With the front clamp at 1100, three gaps, V 50
    // and Dmax 600, an H of 2900 gives 1900 / 3 = 633, so H drops to 2800, where the distance is
    // exactly 600.
    if ((H + V - (Pos(first) - V)) / gaps > Dmax)
        H = gaps * Dmax + Pos(first) - 2.0 * V;
    // Room is measured to Lo(k), not to the position the clamp has now.
    for (int k = last + 1; k < n; ++k)
        if (X(last) + H + V > Lo(k) - V)
            H = Lo(k) - X(last) - 2.0 * V;
    if (Lo(last) > H) {
        Why(krv::Format("clamp %d cannot hold the part's rear end: it stands at X %.1f at the least, the overhang, "
                        "the largest clamp distance of %.1f mm and the clamps behind it allow X %.1f at most",
                        last + 1, Lo(last), Dmax, H));
        return false;
    }
    return true;
}

// Step 6: the position in the free interval below H nearest to the target T;
// result stays unset when there is none.
bool CSpannbockPositionierung::NearestFreeRearPosition(double H, double T, double& result)
{
    // The mirror of the front search: each round finds one free interval Z..H, starting at the
    // top. With V 50, H 2800 and T 2600, machining 2700 to 2850 lowers H to 2650 and machining
    // 2300 to 2400 sets W to 2450; T lies between and is taken.
    const auto [V, M, O, X0, L, Xmax, Dmax] = Measure();
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;
    const double gaps = last - first;
    const EntryList sorted = SortedEntries(m_nWorkGroup);
    double best = kUnset;
    result = kUnset;
    // Structured bindings are copied in: clang 14 does not capture them.
    const auto rearOverhang = [&, L = L, X0 = X0, V = V](double z) { return L + X0 - (z - V + X(last) - XR(last)); };
    for (int round = 0; round < kMaxInnerLoops; ++round) {
        double W = kUnset;
        bool ended = false;
        // Walks down from the end of the list, so the entries furthest back are met first.
        for (int i = static_cast<int>(sorted.size()) - 1; i >= 0; --i) {
            const CBasisEintrag* en = sorted[static_cast<std::size_t>(i)];
            const int kind = Kind(en);
            if (kind == 3 || Status(en) != 0 || (m_bFallback && kind == 1))
                continue;
            double lo = 0.0;
            double hi = 0.0;
            if (!Interval(en, last, lo, hi)) {
                Why("machining " + en->GetID() + " has no interference region");
                return false;
            }
            if (hi >= H - V && lo <= H + V) {
                const double H2 = lo - V;
                // H may only drop past the entry if the clamp can still stand there, the clamp
                // distance stays within Dmax and the overhang stays within O.
                const bool ok = H2 >= Lo(last) && (V + H2 - (Pos(first) - V)) / gaps <= Dmax && rearOverhang(H2) <= O;
                H = H2;
                if (ok) {
                    // The lower end belonged to the interval above the obstacle and is searched
                    // again below it.
                    W = kUnset;
                    continue;
                }
                ended = true;
                break;
            }
            // Only an entry below H can raise W; for one above, H is already smaller than lo - V.
            if (W < hi + V && H > lo - V)
                W = hi + V;
        }
        if (ended) {
            // No position below the obstacle is allowed, so the best end of the earlier rounds is
            // the answer. It is unset if there was none.
            result = best;
            break;
        }
        for (int k = 0; k < last; ++k) {
            // Clamps between front and rear have no final place yet and count with Lo(k).
            const double at = k <= first ? (Placed(k) ? Pos(k) : Up(k)) : Lo(k);
            if (at + X(k) + V >= W - V)
                W = at + X(k) + 2.0 * V;
        }
        W = std::max(W, Lo(last));
        double Z = W;
        // Raises the lower end to the point where the overhang is exactly O.
        if (rearOverhang(Z) > O)
            Z = L + X0 + V - X(last) + XR(last) - O;
        if (Z > H) {
            result = best;
            break;
        }
        if (Z <= T && T <= H) {
            result = T;
            break;
        }
        if (IsUnset(best)) {
            // The end nearer to the target is kept; when both are equally far, H is.
            best = std::fabs(H - T) > std::fabs(Z - T) ? Z : H;
        } else if (std::fabs(H - T) >= std::fabs(best - T) && std::fabs(Z - T) >= std::fabs(best - T)) {
            result = best;
            break;
        } else {
            if (std::fabs(H - T) < std::fabs(best - T))
                best = H;
            if (std::fabs(Z - T) < std::fabs(best - T))
                best = Z;
        }
        // The next round starts at the lower end. If an entry set it, that entry touches H there
        // and pushes it further down. If another limit set it, the next interval is a single
        // point, no nearer than best, and the search ends.
        H = Z;
    }
    return true;
}
