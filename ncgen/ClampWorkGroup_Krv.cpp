// The clamp elements of one generation step: the clamp plan of the step's
// work group becomes target positions, checked for spacing, ordered so that
// no clamp runs into a neighbour that has not moved yet, and emitted as open,
// position and close actions.

#include <cmath>

#include "frame/MachineIdentifier.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/Spanneinheit.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcProgram_Krv.h"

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

void SetError(CHWQFehlerInfo& error, int number, int kind)
{
    error.m_FehlerDaten.Reset();
    error.m_FehlerDaten.m_nFehlerNr = number;
    error.m_FehlerDaten.m_nGruppe = kind;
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

bool CNcProgram_Krv::CollectClampMoves(CMachine* working, const ARRAY_SPANNBOCKLISTE& plan,
                                       const CClampPositionArray& positions, std::vector<int>& moves)
{
    const CMachineData* data = krv::GetMachineDataOf(CMachineIdentifier::kTypeKrv);
    if (data == nullptr)
        return false;
    const double v = data->m_Spannbock_X_Versatz;
    const int n = static_cast<int>(plan.size());
    auto pos = [&plan](int i) { return plan[static_cast<std::size_t>(i)].m_dPosition; };
    for (int i = 0; i < n; ++i) {
        bool overlapLeft = i > 0 && CollisionWidth(working, i - 1) + pos(i - 1) + v - (pos(i) - v) > 2.1;
        bool overlapRight = i < n - 1 && CollisionWidth(working, i) + pos(i) + v - (pos(i + 1) - v) > 2.1;
        if (overlapLeft || overlapRight) {
            SetError(m_FehlerInfo, 20011, 39);
            return false;
        }
        // A clamp without a known start position moves in any case.
        double before = i < positions.GetSize() ? positions[i] : CVektor::kUndefiniert;
        if (std::fabs(before - pos(i)) > 1.0)
            moves.push_back(i);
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
    auto fresh = [&]() {
        std::vector<double> t(static_cast<std::size_t>(n), CVektor::kUndefiniert);
        for (int i = 0; i < n && i < positions.GetSize(); ++i)
            t[static_cast<std::size_t>(i)] = positions[i];
        return t;
    };
    std::vector<double> t = fresh();
    // Every swap moves a right neighbour before its left one; more restarts
    // than pairs of moves would mean the order cycles.
    std::size_t restarts = 0;
    const std::size_t maxRestarts = moves.size() * moves.size() + 1;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const int k = moves[i];
        t[static_cast<std::size_t>(k)] = plan[static_cast<std::size_t>(k)].m_dPosition;
        if (k < n - 1 &&
            CollisionWidth(working, k) + t[static_cast<std::size_t>(k)] + v - (t[static_cast<std::size_t>(k + 1)] - v) >
                2.1) {
            std::size_t j = 0;
            while (j < moves.size() && moves[j] != k + 1)
                ++j;
            if (j == moves.size() || ++restarts > maxRestarts) {
                SetError(m_FehlerInfo, 20012, 38);
                return false;
            }
            moves[j] = k;
            moves[i] = k + 1;
            t = fresh();
            i = static_cast<std::size_t>(-1);
        }
    }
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
