// Approach and retract between two consecutive machining entries: a direct
// move when nothing is in the way, otherwise a retract through the previous
// entry's safe position and an approach through the next one's.

#include <algorithm>
#include <cmath>

#include "frame/MachineIdentifier.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram_Krv.h"

namespace {

// The direction into the material of the entry's machining side.
CVektor ToolDirectionOf(const CBasisEintrag& entry)
{
    switch (entry.GetBearbeitungsseite()) {
    case 1: return CVektor(0.0, 0.0, -1.0);
    case 2: return CVektor(0.0, 1.0, 0.0);
    case 3: return CVektor(0.0, 0.0, 1.0);
    case 4: return CVektor(0.0, -1.0, 0.0);
    case 5: return CVektor(1.0, 0.0, 0.0);
    case 6: return CVektor(-1.0, 0.0, 0.0);
    default: return CVektor(0.0, 0.0, -1.0);
    }
}

void MarkFailed(CBasisEintrag* entry, const CHWQFehlerInfo& error)
{
    if (entry == nullptr)
        return;
    entry->m_FehlerInfo = error;
    entry->SetStatus(3);
}

// Distance of point q from the line through p in direction d (d not zero).
double DistanceFromLine(const CVektor& q, const CVektor& p, const CVektor& d)
{
    CVektor u = d * (1.0 / d.Betrag());
    CVektor w = q - p;
    return (w - u * w.Skalarprodukt(u)).Betrag();
}

// An intermediate point joins the path only more than 1 mm from the point
// named with it.
void AddIfApart(std::vector<CVektor>& points, const CVektor& p, const CVektor& from)
{
    if ((p - from).Betrag() > 1.0)
        points.push_back(p);
}

}  // namespace

bool CNcProgram_Krv::BuildTransferPoints(std::vector<CVektor>& points, const CSafePositionStandIn* r,
                                         const CSafePositionStandIn* a, bool full, bool approachSide)
{
    points.clear();
    if (approachSide) {
        if (a == nullptr)
            return false;
        if (full) {
            if (r == nullptr)
                points.push_back(a->GetLiftPoint());
            points.push_back(a->GetPlanePoint());
            AddIfApart(points, a->GetIntermediateA2(), a->GetTransferPoint(nullptr));
            AddIfApart(points, a->GetIntermediateB(), a->GetIntermediateA2());
            points.push_back(a->GetTransferPoint(nullptr));
        } else {
            points.push_back(a->GetTransferPoint(r));
        }
        points.push_back(a->GetPosition());
        return true;
    }
    if (r == nullptr)
        return false;
    points.push_back(r->GetPosition());
    if (full) {
        points.push_back(r->GetTransferPoint(nullptr));
        AddIfApart(points, r->GetIntermediateB(), r->GetTransferPoint(nullptr));
        AddIfApart(points, r->GetIntermediateA2(), r->GetIntermediateB());
        points.push_back(r->GetPlanePoint());
    } else {
        points.push_back(r->GetTransferPoint(a));
    }
    return true;
}

double CNcProgram_Krv::GetAxisReach(const CBasisEintrag& entry, const CToolData& tool)
{
    CVektor axis(0.0, 0.0, 1.0);
    switch (entry.GetBearbeitungsseite()) {
    case 5: case 6: axis = CVektor(1.0, 0.0, 0.0); break;
    case 1: case 3: axis = CVektor(0.0, 1.0, 0.0); break;
    default: break;
    }
    return std::fabs(ToolDirectionOf(entry).Skalarprodukt(axis)) * tool.m_dLaenge1;
}

bool CNcProgram_Krv::IsDirectMoveBlocked(CMachine* working, CBasisEintrag* prev, CBasisEintrag* next)
{
    const CMachineData* data = krv::GetMachineDataOf(CMachineIdentifier::kTypeKrv);
    if (working == nullptr || prev == nullptr || next == nullptr || data == nullptr)
        return true;
    const double v = data->m_Spannbock_X_Versatz;
    for (int i = 0; i < working->m_Spanneinheiten.GetSize(); ++i) {
        const CSpanneinheit* clamp = working->m_Spanneinheiten.GetAt(i);
        if (!prev->m_bStoerbereich || !next->m_bStoerbereich)
            return true;
        const double d = std::min(prev->GetStoerbereichMinimum().x, next->GetStoerbereichMinimum().x);
        const double f = std::max(prev->GetStoerbereichMaximum().x, next->GetStoerbereichMaximum().x);
        // A clamp whose position is not known may stand anywhere: it blocks.
        if (!clamp->m_bPositionBekannt)
            return true;
        const double p = clamp->m_dSpannposition;
        if (p >= d && p <= f)
            return true;
        if (prev->GetEinheit() == next->GetEinheit())
            continue;
        CToolData t1, t2;
        working->GetToolData(prev->GetWerkzeugplatz(), t1);
        working->GetToolData(next->GetWerkzeugplatz(), t2);
        const double e = prev->GetEndPosition().x, s = next->GetStartPosition().x;
        const double u1 = prev->GetBearbeitungseinheitWert(), u2 = next->GetBearbeitungseinheitWert();
        const double r1 = GetAxisReach(*prev, t1), r2 = GetAxisReach(*next, t2);
        const double lo = std::min(e - u1 - r1, s - u2 - r2);
        const double hi = std::max(e + u1 + r1, s + u2 + r2);
        if (lo - (clamp->m_X_Kollision - clamp->m_X_KollDiffRechts + v) <= p &&
            p <= v - clamp->m_X_KollDiffLinks + hi)
            return true;
    }
    return false;
}

bool CNcProgram_Krv::ComputeApproach(CMachine* working, CBasisEintrag* prev, CBasisEintrag* next, int,
                                     std::vector<CVektor>& approach, std::vector<CVektor>& retract, bool noDirect)
{
    approach.clear();
    retract.clear();
    CSafePositionStandIn r, a;
    if (prev != nullptr && !r.Berechnen(working, prev, 1)) {
        MarkFailed(next, r.m_FehlerInfo);
        return false;
    }
    if (next != nullptr && !a.Berechnen(working, next, 0)) {
        MarkFailed(next, a.m_FehlerInfo);
        return false;
    }
    bool full = prev == nullptr || next == nullptr;
    if (!full)
        full = NeedToolChange(working, *next) || NeedHeadSwivel(working, *next) || r.GetZone() != a.GetZone();
    if (!full) {
        if (!r.Compare(a)) {
            MarkFailed(next, r.m_FehlerInfo);
            return false;
        }
        if (IsDirectMoveBlocked(working, prev, next))
            full = true;
        if (!full && !noDirect) {
            const CVektor d = ToolDirectionOf(*prev);
            if (ToolDirectionOf(*next).Winkel(d) < 0.1 &&
                DistanceFromLine(a.GetPosition(), r.GetPosition(), d) < 0.1) {
                approach.push_back(a.GetPosition());
                return true;
            }
        }
    }
    if (prev != nullptr && !BuildTransferPoints(retract, &r, next ? &a : nullptr, full, false)) {
        if (next)
            next->SetStatus(3);
        return false;
    }
    if (next != nullptr && !BuildTransferPoints(approach, prev ? &r : nullptr, &a, full, true)) {
        next->SetStatus(3);
        return false;
    }
    return true;
}
