// The clamp elements of one generation step: the clamp plan of the step's
// work group becomes target positions, checked for spacing, ordered so that
// no clamp runs into a neighbour that has not moved yet, and emitted as open,
// position and close actions.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/MachineIdentifier.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/Spanneinheit.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcProgram_Krv.h"
#include "platform/Text.h"

namespace {

// The clamp unit i of the machine; null outside the list.
CSpanneinheit* ClampUnit(CMachine* machine, int i)
{
    if (machine == nullptr || i < 0 || i >= machine->m_Spanneinheiten.GetSize())
        return nullptr;
    return machine->m_Spanneinheiten.GetAt(i);
}

double CollisionWidth(CMachine* machine, int i)
{
    CSpanneinheit* unit = ClampUnit(machine, i);
    return unit ? unit->m_X_Kollision : 0.0;
}

void SetError(CHWQFehlerInfo& error, krv::ErrorNumber number, int kind, const std::string& text = {})
{
    error.m_FehlerDaten.Reset();
    error.m_FehlerDaten.m_nFehlerNr = number;
    error.m_FehlerDaten.m_nGruppe = kind;
    error.m_FehlerDaten.m_strText1 = text;
}

// A clamp closer than this to its planned position stands where the plan
// wants it and is not moved.
constexpr double kInPlace = 1.0;
// Overlap of two neighbouring clamps that still counts as clear.
constexpr double kSpacingSlack = 2.1;

// Clamp a at xa and its right neighbour at xb overlap: less than a's
// collision width plus twice the clamp offset V between them.
bool Overlap(double widthA, double xa, double xb, double v)
{
    return widthA + xa + v - (xb - v) > kSpacingSlack;
}

}  // namespace

bool CNcProgram_Krv::BuildClampWorkGroup(CMachine* working, const CWorkGroup* clampGroup, CWorkGroup& output,
                                         CClampPositionArray& positions, bool first)
{
    if (krv::GetMachineDataOf(CMachineIdentifier::kTypeKrv) == nullptr || working == nullptr)
        return false;
    if (clampGroup == nullptr || clampGroup->GetSize() == 0)
        return true;
    ARRAY_SPANNBOCKLISTE plan(static_cast<std::size_t>(working->m_Spanneinheiten.GetSize()));
    for (int i = 0; i < static_cast<int>(plan.size()); ++i) {
        CSpanneinheit* unit = ClampUnit(working, i);
        CSpannbock& s = plan[static_cast<std::size_t>(i)];
        s.m_nSpanneinheitIndex = i;
        s.m_dVerschiebposition_Min = unit->m_Verschiebposition_Min;
        s.m_dVerschiebposition_Max = unit->m_Verschiebposition_Max;
        s.m_dX_Kollision = unit->m_X_Kollision;
        s.m_dPosition = unit->m_dSpannposition;
        s.m_bFlag = false;  // not fixed
        s.ResetGrenzen();
    }
    if (!ApplyClampElementLimits(*clampGroup, plan) || !SpreadClampPositions(working, plan))
        return false;
    std::vector<int> moves;
    if (!CollectClampMoves(working, plan, positions, moves))
        return false;
    m_bSpannplan = moves.empty() ? 0 : 1;
    if (!moves.empty()) {
        if (!OrderClampMoves(working, moves, plan, positions) ||
            !AddClampMoveElements(working, moves, plan, output, first))
            return false;
    }
    CElementComment done("{ clamps done }");
    if (!output.AddElement(done, working))
        return false;
    positions.SetSize(static_cast<int>(plan.size()));
    for (int i = 0; i < static_cast<int>(plan.size()); ++i)
        positions[i] = plan[static_cast<std::size_t>(i)].m_dPosition;
    return true;
}

bool CNcProgram_Krv::ApplyClampElementLimits(const CWorkGroup& clampGroup, ARRAY_SPANNBOCKLISTE& plan)
{
    for (int k = 0; k < clampGroup.GetSize(); ++k) {
        CElementSpanneinheit* e = nullptr;
        if (!clampGroup.GetAt(k)->GetElementSpanneinheit(e))
            continue;
        if (e->m_nAuftrag != 1 && e->m_nAuftrag != 16 && e->m_nAuftrag != 17)
            continue;
        if (e->m_Daten.size() != 1)
            return false;
        const int b = e->m_Daten[0].m_nIndex;
        const double x = e->m_Daten[0].m_dPosition;
        // A clamp index from the plan that this machine does not have is an
        // error, never a write outside the clamp list.
        if (b < 0 || b >= static_cast<int>(plan.size()))
            return false;
        CSpannbock& s = plan[static_cast<std::size_t>(b)];
        switch (e->m_nAuftrag) {
        case 1:
            s.m_dPosition = x;
            s.m_bFlag = true;
            break;
        case 16:
            if (!s.AddMinGrenze(CSpannbockBereichsGrenze("", -1, x)))
                return false;
            if (x > s.m_dPosition)
                s.m_dPosition = x;
            break;
        case 17:
            if (!s.AddMaxGrenze(CSpannbockBereichsGrenze("", -1, x)))
                return false;
            if (s.m_dPosition > x)
                s.m_dPosition = x;
            break;
        }
    }
    return true;
}

bool CNcProgram_Krv::SpreadClampPositions(CMachine* working, ARRAY_SPANNBOCKLISTE& plan)
{
    const CMachineData* data = krv::GetMachineDataOf(CMachineIdentifier::kTypeKrv);
    if (data == nullptr)
        return false;
    const double v = data->m_Spannbock_X_Versatz;
    const int n = static_cast<int>(plan.size());
    auto s = [&plan](int i) -> CSpannbock& { return plan[static_cast<std::size_t>(i)]; };
    for (int i = 0; i < n; ++i) {
        double lower = s(i).GetMinGrenze().m_dPosition;
        double upper = s(i).GetMaxGrenze().m_dPosition;
        if (lower - s(i).m_dPosition > 1.0) {
            if (s(i).m_bFlag)
                return false;
            s(i).m_dPosition = lower;
            if (s(i).m_dPosition - upper > 1.0)
                return false;
        }
        if (i > 0) {
            double b = s(i - 1).m_dPosition + CollisionWidth(working, i - 1) + 2.0 * v;
            if (s(i).m_dPosition < b) {
                if (s(i).m_bFlag)
                    return false;
                s(i).m_dPosition = b;
            }
        }
    }
    for (int j = n - 1; j >= 0; --j) {
        double lower = s(j).GetMinGrenze().m_dPosition;
        double upper = s(j).GetMaxGrenze().m_dPosition;
        if (s(j).m_dPosition - upper > 1.0) {
            if (s(j).m_bFlag)
                return false;
            s(j).m_dPosition = upper;
            if (lower - s(j).m_dPosition > 1.0)
                return false;
        }
        if (j < n - 1) {
            double f = s(j + 1).m_dPosition - CollisionWidth(working, j) - 2.0 * v;
            if (s(j).m_dPosition > f) {
                if (s(j).m_bFlag || lower - f > 1.0)
                    return false;
                s(j).m_dPosition = f;
            }
        }
    }
    return true;
}

bool CNcProgram_Krv::CollectClampMoves(CMachine* working, ARRAY_SPANNBOCKLISTE& plan,
                                       const CClampPositionArray& positions, std::vector<int>& moves)
{
    const CMachineData* data = krv::GetMachineDataOf(CMachineIdentifier::kTypeKrv);
    if (data == nullptr)
        return false;
    const double v = data->m_Spannbock_X_Versatz;
    const int n = static_cast<int>(plan.size());
    auto pos = [&plan](int i) -> double& { return plan[static_cast<std::size_t>(i)].m_dPosition; };
    for (int i = 0; i < n; ++i) {
        // A clamp without a known start position moves in any case; one that
        // already stands where the plan wants it stays there and is planned
        // where it stands, so that the spacing below and the next step see
        // the clamp's real place.
        const double before = i < positions.GetSize() ? positions[i] : CVektor::kUndefiniert;
        if (before != CVektor::kUndefiniert && std::fabs(before - pos(i)) <= kInPlace)
            pos(i) = before;
        else
            moves.push_back(i);
    }
    for (int i = 0; i < n; ++i) {
        const bool overlapLeft = i > 0 && Overlap(CollisionWidth(working, i - 1), pos(i - 1), pos(i), v);
        const bool overlapRight = i < n - 1 && Overlap(CollisionWidth(working, i), pos(i), pos(i + 1), v);
        if (overlapLeft || overlapRight) {
            moves.clear();
            SetError(m_FehlerInfo, krv::kErrClampsOverlap, 39);
            return false;
        }
    }
    return true;
}

bool CNcProgram_Krv::OrderClampMoves(CMachine* working, std::vector<int>& moves, const ARRAY_SPANNBOCKLISTE& plan,
                                     const CClampPositionArray& positions)
{
    const CMachineData* data = krv::GetMachineDataOf(CMachineIdentifier::kTypeKrv);
    if (data == nullptr)
        return false;
    const double v = data->m_Spannbock_X_Versatz;
    const int n = static_cast<int>(plan.size());
    auto target = [&plan](int k) { return plan[static_cast<std::size_t>(k)].m_dPosition; };
    // Where each clamp stands while the moves are taken one by one.
    std::vector<double> t(static_cast<std::size_t>(n), CVektor::kUndefiniert);
    for (int i = 0; i < n && i < positions.GetSize(); ++i)
        t[static_cast<std::size_t>(i)] = positions[i];
    auto at = [&t](int k) { return t[static_cast<std::size_t>(k)]; };
    // The clamps share one rail: each stands beyond its left neighbour. A
    // clamp whose place is unknown, or a layout out of that order, leaves no
    // move that can be proven clear.
    for (int k = 0; k < n; ++k) {
        if (at(k) == CVektor::kUndefiniert) {
            SetError(m_FehlerInfo, krv::kErrClampsNotPositioned, 38,
                     krv::Format("clamp %d: where it stands is not known, so no move can be ordered safely", k + 1));
            return false;
        }
        if (k > 0 && !(at(k) > at(k - 1))) {
            SetError(m_FehlerInfo, krv::kErrClampsNotPositioned, 38,
                     krv::Format("clamp %d stands at X %.3f and clamp %d at X %.3f: the clamps are not in the order "
                                 "of the rail, so no move can be ordered safely",
                                 k, at(k - 1), k + 1, at(k)));
            return false;
        }
    }
    // The clamp that a move of k toward its target would come too close to
    // or pass, where that clamp stands now; -1 when the move is clear. A
    // move away from a neighbour never comes closer to it.
    auto blocker = [&](int k) {
        const double x = target(k);
        if (x > at(k) && k < n - 1 && Overlap(CollisionWidth(working, k), x, at(k + 1), v))
            return k + 1;
        if (x < at(k) && k > 0 && Overlap(CollisionWidth(working, k - 1), at(k - 1), x, v))
            return k - 1;
        return -1;
    };
    // Each round takes the first pending move, in the plan's order, that is
    // clear now; a blocked move waits until its blocker has moved. With the
    // clamps in rail order and a target layout without overlap some move is
    // always clear, so a round without one is refused rather than forced.
    std::vector<int> pending = moves;
    std::vector<int> ordered;
    ordered.reserve(pending.size());
    while (!pending.empty()) {
        auto next = pending.end();
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (blocker(*it) < 0) {
                next = it;
                break;
            }
        }
        if (next == pending.end()) {
            std::string text;
            for (int k : pending) {
                const int b = blocker(k);
                text += krv::Format("%sclamp %d cannot move from X %.3f to X %.3f: clamp %d stands at X %.3f",
                                    text.empty() ? "" : "; ", k + 1, at(k), target(k), b + 1, at(b));
            }
            SetError(m_FehlerInfo, krv::kErrClampsNotPositioned, 38,
                     text + " (no order of the moves keeps the clamps apart)");
            return false;
        }
        const int k = *next;
        t[static_cast<std::size_t>(k)] = target(k);
        ordered.push_back(k);
        pending.erase(next);
    }
    moves = std::move(ordered);
    return true;
}

bool CNcProgram_Krv::AddClampMoveElements(CMachine* working, const std::vector<int>& moves,
                                          const ARRAY_SPANNBOCKLISTE& plan, CWorkGroup& output, bool first)
{
    CElementSpanneinheit_Krv e;
    e.m_nKanal = kClampChannel;
    e.m_nArbeitsgruppe = 0;
    e.m_bBereitPruefen = 0;
    e.m_Daten.resize(1);
    for (int k : moves) {
        e.m_Daten[0] = CDatenSpanneinheit();
        e.m_Daten[0].m_nIndex = k;
        if (!first) {
            e.m_nAuftrag = 11;
            if (!output.AddElement(e, working))
                return false;
        }
        e.m_nAuftrag = 1;
        e.m_Daten[0].m_dPosition = plan[static_cast<std::size_t>(k)].m_dPosition;
        if (!output.AddElement(e, working))
            return false;
        e.m_nAuftrag = first ? 11 : 10;
        if (!output.AddElement(e, working))
            return false;
    }
    e.m_nAuftrag = 15;
    e.m_bSchliessen = first ? 0 : 1;
    return output.AddElement(e, m_pMaschine.get());
}
