// Positioning from the part's clamp presettings: the clamps of work group g
// stand at the part start plus the offsets of presetting group g; each clamp
// is pinned there by a lower and an upper boundary of this part. Every
// position check has the tolerance 0.02.

#include <algorithm>

#include "foundation/ErrorTable.h"
#include "macros/BasisEintrag.h"
#include "ncgen/EntryClampRegions.h"
#include "ncgen/SpannbockPositionierung.h"

namespace {
constexpr double kTol = 0.02;
}

// Returns false and leaves offset untouched when the group or the offset index lies outside the
// presettings, so callers must test the result before using offset.
bool CSpannbockPositionierung::PresetOffset(int g, int j, double& offset) const
{
    if (g < 0 || j < 0 || g >= static_cast<int>(m_ClampPresettings.size()))
        return false;
    const std::vector<double>& group = m_ClampPresettings[static_cast<std::size_t>(g)];
    if (j >= static_cast<int>(group.size()))
        return false;
    offset = group[static_cast<std::size_t>(j)];
    return true;
}

int CSpannbockPositionierung::PresetCount(int g) const
{
    if (g < 0 || g >= static_cast<int>(m_ClampPresettings.size()))
        return 0;
    return static_cast<int>(m_ClampPresettings[static_cast<std::size_t>(g)].size());
}

// A prescribed position within 0.02 beyond a boundary of the block is taken
// at that boundary, so that the block accepts it as its limit.
double CSpannbockPositionierung::PinToRange(int k, double t)
{
    // With an upper boundary of 500, 500.015 becomes 500, while 500.03 comes back unchanged and is
    // then rejected by the caller's range check.
    const double lo = Lo(k);
    const double up = Up(k);
    if (t > up && t <= up + kTol)
        return up;
    if (t < lo && t >= lo - kTol)
        return lo;
    return t;
}

// Sends the search back to the front step with a new front clamp demanded. A struck candidate is
// not picked again, which lets the retries run out; bothFlags also demands a new rear clamp.
int16_t CSpannbockPositionierung::PresetFail(bool bothFlags, bool clearFront, bool clearRear)
{
    if (clearFront)
        m_FrontCandidatesLeft.at(static_cast<std::size_t>(m_nFirstClamp)) = 0;
    if (clearRear)
        m_RearCandidatesLeft.at(static_cast<std::size_t>(m_nLastClamp)) = 0;
    m_bNewFrontClamp = 1;
    if (bothFlags)
        m_bNewRearClamp = 1;
    return kPresetFront;
}

// Chooses the front clamp in work group 0 and keeps it for later groups, where only its position
// changes. A failure leads to the next candidate through PresetFail.
int16_t CSpannbockPositionierung::PositionFrontClampFromPresetting()
{
    const double V = m_dClampXOffset;
    const double M = m_dMinOverhang;
    const double X0 = m_dPlaceX;
    const double Xmax = m_dMaxClampWidth;
    const int g = m_nWorkGroup;
    const int n = m_nClampCount;
    int& first = m_nFirstClamp;
    const int C = m_nFirstAssigned;
    int& E = m_nFrontZoneEnd;
    const auto fail = [this]() { return PresetFail(false, true, false); };

    if (m_bNewFrontClamp) {
        m_bNewRearClamp = 1;
        if (g != 0) {
            ResetWorkGroups();
            return kPresetFront;
        }
        m_PlaceClampMap.clear();
        // Every new front candidate starts from the reference state, so shifts made for the
        // previous candidate do not carry over.
        for (int h = 0; h <= std::min(m_nWorkGroupCount, kGroups - 1); ++h)
            m_ClampLists[static_cast<std::size_t>(h)] = m_ReferenceClampLists[static_cast<std::size_t>(h)];
        for (int k = 0; k < n; ++k)
            Pos(k) = m_ReferenceClampLists[0].at(static_cast<std::size_t>(k)).m_dPosition;
        // Rear clamps struck out under the previous front clamp may fit this one, so the full set
        // is restored.
        m_RearCandidatesLeft = m_RearCandidates;
        int found = -1;
        for (int k = std::max(C, 0); k <= E && k < n; ++k)
            if (m_FrontCandidatesLeft.at(static_cast<std::size_t>(k))) {
                found = k;
                break;
            }
        // With the front candidates used up, the search ends in the single-range step, which
        // reports an error.
        if (found < 0) {
            TakeSingleRangeCandidates();
            m_bNewRearClamp = 0;
            return kPresetSingleRange;
        }
        first = found;
        m_bNewFrontClamp = 0;
    }

    // Clear the front as free positioning does; every failure is a fail.
    for (int k = first - 1; k >= 0; --k) {
        if (k >= m_nFirstReachable && !Block(k).AddMaxGrenze(Boundary(m_dRangeStart - X(k) - V)))
            return fail();
        double J = k == first - 1 ? m_dRangeStart - Xmax - V : Pos(k + 1) - Xmax - 2.0 * V;
        J = std::min(J, Up(k));
        if (J >= Pos(k))
            continue;
        if (IsFixed(Block(k)) || Lo(k) - kTol > J)
            return fail();
        Pos(k) = J;
        Block(k).m_dPosition = J;
    }
    // In a later group the clamp still carries its boundaries from the group before; they must go
    // before Lo and Up are read for the new position.
    if (g != 0) {
        Block(first).RemoveMinGrenze(Boundary(0.0));
        Block(first).RemoveMaxGrenze(Boundary(0.0));
    }
    double offset = 0.0;
    // A missing first offset is an error rather than a retry, since another front clamp would need
    // the same offset.
    if (PresetCount(g) < 1 || !PresetOffset(g, 0, offset))
        return Fail(krv::kErrClampNoRange, 38);
    const double T = PinToRange(first, X0 + offset);
    if (Up(first) < T - kTol || Lo(first) > T + kTol)
        return fail();
    // The negated comparison also fails when a value is NaN.
    if (!(M + X0 + V - XL(first) <= T + kTol))
        return fail();
    for (int k = 0; k < first; ++k) {
        // An unplaced clamp is counted at Up(k), so the gap is tested for its least favourable
        // position.
        const double at = Placed(k) ? Pos(k) : Up(k);
        if (T + kTol - V < at + X(k) + V)
            return fail();
    }
    if (!Block(first).AddMinGrenze(Boundary(T)) || !Block(first).AddMaxGrenze(Boundary(T)))
        return fail();
    // Pos and the block's own position must stay equal, because later steps read either one.
    Pos(first) = T;
    Block(first).m_dPosition = T;
    // Struck out on success too: if the rear or middle step fails later, the front step then moves
    // on to another clamp.
    m_FrontCandidatesLeft.at(static_cast<std::size_t>(first)) = 0;
    return kPresetRear;
}

// Derives the rear clamp from the front clamp and the number of offsets, clears the clamps behind
// it, then pins it. It must run after the front step, which sets m_nFirstClamp.
int16_t CSpannbockPositionierung::PositionRearClampFromPresetting(double e)
{
    const double V = m_dClampXOffset;
    const double M = m_dMinOverhang;
    const double X0 = m_dPlaceX;
    const double L = m_dPartLength;
    const double Xmax = m_dMaxClampWidth;
    const int g = m_nWorkGroup;
    const int n = m_nClampCount;
    const int first = m_nFirstClamp;
    int& last = m_nLastClamp;
    const int D = m_nLastAssigned;
    const auto fail = [this]() { return PresetFail(true, false, true); };

    // j is the index of the last offset. With fewer than two offsets there is no separate rear
    // clamp, and another front clamp is tried.
    const int j = PresetCount(g) - 1;
    if (j < 1) {
        m_bNewFrontClamp = 1;
        m_bNewRearClamp = 1;
        return kPresetFront;
    }
    if (m_bNewRearClamp) {
        if (g != 0)
            return kPresetFront;
        m_PlaceClampMap.clear();
        // Offsets belong to consecutive clamps, so only one rear clamp is possible: front clamp 2
        // with four offsets gives clamp 5, leaving 3 and 4 for the middle step.
        const int k = first + j;
        if (k <= D && k < n && m_RearCandidatesLeft.at(static_cast<std::size_t>(k))) {
            last = k;
            m_bNewRearClamp = 0;
        }
        if (m_bNewRearClamp) {
            m_bNewFrontClamp = 1;
            return kPresetFront;
        }
    }
    // Later groups keep the clamps chosen in group 0, so their presetting group must hold the same
    // number of offsets.
    if (last - first != j)
        return fail();

    // Mirrors the front clearing: with range end 3000, e 0, Xmax 100 and V 5, the nearest clamp
    // behind must stand at 3005 or beyond, the next at 3115.
    for (int k = last + 1; k < n; ++k) {
        if (k <= m_nLastReachable && !Block(k).AddMinGrenze(Boundary(m_dRangeEnd + e + V)))
            return fail();
        double J = k == last + 1 ? m_dRangeEnd + e + V : Pos(k - 1) + Xmax + 2.0 * V;
        J = std::max(J, Lo(k));
        if (J > Up(k) + kTol)
            return fail();
        if (J <= Pos(k))
            continue;
        if (IsFixed(Block(k)))
            return fail();
        Pos(k) = J;
        Block(k).m_dPosition = J;
    }
    double offset = 0.0;
    if (!PresetOffset(g, j, offset))
        return fail();
    if (g != 0) {
        Block(last).RemoveMinGrenze(Boundary(0.0));
        Block(last).RemoveMaxGrenze(Boundary(0.0));
    }
    const double T = PinToRange(last, X0 + offset);
    if (Up(last) < T - kTol || Lo(last) > T + kTol)
        return fail();
    if (L + X0 + XR(last) - X(last) - M < T - kTol + V)
        return fail();
    for (int k = last + 1; k < n; ++k)
        if (Lo(k) - V < X(last) + T - kTol + V)
            return fail();
    if (!Block(last).AddMinGrenze(Boundary(T)) || !Block(last).AddMaxGrenze(Boundary(T)))
        return fail();
    Pos(last) = T;
    Block(last).m_dPosition = T;
    m_RearCandidatesLeft.at(static_cast<std::size_t>(last)) = 0;
    return kPresetMiddle;
}

// Runs after the front and rear steps, whose clamps bound the row. With only two clamps the loop
// does nothing.
int16_t CSpannbockPositionierung::PositionMiddleClampsFromPresetting()
{
    const double V = m_dClampXOffset;
    const double X0 = m_dPlaceX;
    const int g = m_nWorkGroup;
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;
    const auto fail = [this]() { return PresetFail(true, false, false); };
    for (int i = 1; i <= last - first - 1; ++i) {
        const int k = first + i;
        double offset = 0.0;
        if (!PresetOffset(g, i, offset))
            return fail();
        if (g != 0) {
            Block(k).RemoveMinGrenze(Boundary(0.0));
            Block(k).RemoveMaxGrenze(Boundary(0.0));
        }
        const double T = PinToRange(k, X0 + offset);
        // Set before the checks; a failure needs no undo here, because the front step reloads
        // positions from the reference lists.
        Pos(k) = T;
        Block(k).m_dPosition = T;
        if (Up(k) < T - kTol || Lo(k) > T + kTol)
            return fail();
        const CSpannbock& left = Block(k - 1);
        const double leftAt = left.m_dPosition == kUnset ? Up(k - 1) : left.m_dPosition;
        if (leftAt + X(k - 1) + V > T + kTol - V)
            return fail();
        // Other clamps are checked as the left neighbour of the next one; only the last middle
        // clamp must be checked against the rear clamp.
        if (i == last - first - 1 && Block(k + 1).m_dPosition - V < X(k) + T - kTol + V)
            return fail();
        if (!Block(k).AddMinGrenze(Boundary(T)) || !Block(k).AddMaxGrenze(Boundary(T)))
            return fail();
    }
    return kPresetFinish;
}

int16_t CSpannbockPositionierung::PositionSingleRangeFromPresetting()
{
    return Fail(krv::kErrClampTooManyPresets, 38);
}

// Tests the entries against the pinned clamps, and either finishes, restarts with another front
// clamp or opens the next work group for the entries moved there.
int16_t CSpannbockPositionierung::FinishPresettingGroup()
{
    const double V = m_dClampXOffset;
    int& g = m_nWorkGroup;
    const int first = m_nFirstClamp;
    const int last = m_nLastClamp;
    if (first < 0 || last >= m_nClampCount || first > last)
        return Fail(krv::kErrWorkflowEntryMissing, 9);
    RecordGroupClamps(true);
    bool moved = false;
    for (int k = first; k <= last; ++k) {
        const double p = Block(k).m_dPosition;
        const auto decide = [&](const CBasisEintrag* e, int kind, double lo, double hi) -> EntryAction {
            const bool tested = Status(e) == 0 && (kind != 2 || !m_bClampInEmptyArea);
            // With a clamp at 500 and V 5, an entry span collides when it ends above 495.02 and
            // starts below 504.98.
            if (!tested || !(hi > p + kTol - V && lo < p - kTol + V))
                return {};
            // Only kind 1 can move to the next group, and only if one exists; any other collision
            // discards this clamp choice.
            if (kind != 1 || g + 1 >= kGroups) {
                m_GroupFinished.at(static_cast<std::size_t>(g)) = 0;
                m_bNewFrontClamp = 1;
                m_bNewRearClamp = 1;
                return {.end = kPresetFront};
            }
            moved = true;
            return {.move = true, .end = std::nullopt};
        };
        if (const auto end = MoveEntriesAtClamp(g, k, krv::kErrPresetNoRegion, krv::kErrPresetChainedNoRegion, decide))
            return *end;
    }
    m_GroupFinished.at(static_cast<std::size_t>(g)) = 1;
    for (int h = g + 1; h <= std::min(m_nWorkGroupCount, kGroups - 1); ++h)
        CarryForward(h);
    if (!moved)
        return kDone;
    if (const auto failed = CopyClampEntries(g, first, krv::kErrPresetGroupNoRegion, krv::kErrPresetClampCopyFailed))
        return *failed;
    // m_bNewFrontClamp is still 0, so the next round repositions the same clamps. With two
    // presetting groups, g going from 0 to 1 continues and from 1 to 2 ends.
    ++g;
    if (g < m_nWorkGroupCount && g < static_cast<int>(m_ClampPresettings.size()))
        return kPresetFront;
    return kDone;
}
