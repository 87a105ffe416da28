// Approach and retract between two consecutive machining entries: a direct
// move when nothing is in the way, otherwise a retract through the previous
// entry's safe position and an approach through the next one's; and the
// planning of a single entry's approach and retract with the check of its
// points against the axis limits.

#include <algorithm>
#include <cmath>
#include <string>

#include "collision/ContourSpindel.h"
#include "collision/SavePosition.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/PointerSaveMachine.h"
#include "machine/ServingUnit.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/ToolDirection.h"

namespace {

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

// The machine of the type, held through the manager's lock while it lives.
struct HeldMachine {
    explicit HeldMachine(int type)
    {
        if (g_pGlobalMachineManager != nullptr &&
            g_pGlobalMachineManager->GetPointerSaveMachine(handle, type, "NcProgram_Krv", __LINE__))
            machine = handle.GetPointerMachine();
    }
    ~HeldMachine()
    {
        if (handle.IsHolding() && g_pGlobalMachineManager != nullptr)
            g_pGlobalMachineManager->ReleasePointerSaveMachine(handle);
    }
    HeldMachine(const HeldMachine&) = delete;
    HeldMachine& operator=(const HeldMachine&) = delete;
    CPointerSaveMachine handle;
    CMachine* machine = nullptr;
};

// The path points of a safe position: from the entry's point E out onto
// the interference-free plane (transfer point C), out to the side plane (B)
// and the retract plane (A2), up to the safety level (plane point P), and
// the safety level alone (lift point L).
CNcProgram_Krv::SafePathPoints PathOf(const CSavePosition& s, const CSavePosition* other)
{
    CNcProgram_Krv::SafePathPoints p;
    p.position = s.GetPosition();
    p.transfer = s.GetEbenenPosition(nullptr);
    p.transferTowardsOther = s.GetEbenenPosition(other);
    p.intermediateB = s.GetSeitenPosition();
    p.intermediateA2 = s.GetRueckzugPosition(nullptr);
    p.plane = s.GetSicherheitsPosition(nullptr);
    p.lift = s.GetSicherheitsPositionMaskiert(nullptr);
    p.zone = s.GetSeite();
    return p;
}

}  // namespace

bool CNcProgram_Krv::BuildTransferPoints(std::vector<CVektor>& points, const SafePathPoints* r, const SafePathPoints* a,
                                         bool full, bool approachSide)
{
    points.clear();
    if (approachSide) {
        if (a == nullptr)
            return false;
        if (full) {
            if (r == nullptr)
                points.push_back(a->lift);
            points.push_back(a->plane);
            AddIfApart(points, a->intermediateA2, a->transfer);
            AddIfApart(points, a->intermediateB, a->intermediateA2);
            points.push_back(a->transfer);
        } else {
            points.push_back(a->transferTowardsOther);
        }
        points.push_back(a->position);
        return true;
    }
    if (r == nullptr)
        return false;
    points.push_back(r->position);
    if (full) {
        points.push_back(r->transfer);
        AddIfApart(points, r->intermediateB, r->transfer);
        AddIfApart(points, r->intermediateA2, r->intermediateB);
        points.push_back(r->plane);
    } else {
        points.push_back(r->transferTowardsOther);
    }
    return true;
}

double CNcProgram_Krv::GetAxisReach(const CBasisEintrag& entry, const CToolData& tool)
{
    CVektor axis(0.0, 0.0, 1.0);
    switch (entry.GetBearbeitungsseite()) {
    case 5:
    case 6: axis = CVektor(1.0, 0.0, 0.0); break;
    case 1:
    case 3: axis = CVektor(0.0, 1.0, 0.0); break;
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
    const CBasisStoerbereich* a = nullptr;
    const CBasisStoerbereich* b = nullptr;
    for (int i = 0; i < working->m_Spanneinheiten.GetSize(); ++i) {
        const CSpanneinheit* clamp = working->m_Spanneinheiten.GetAt(i);
        // The two regions are asked for at the first clamp only: a region
        // found or computed then is the one found again under the entry's
        // key, already at the entry's offset, and nothing here changes them.
        if (i == 0) {
            a = prev->GetStoerbereich(true);
            b = next->GetStoerbereich(true);
        }
        if (a == nullptr || b == nullptr)
            return true;
        // The clamp positions at which clamp i meets either region.
        const double d = std::min(a->GetMinPosition(working, i), b->GetMinPosition(working, i));
        const double f = std::max(a->GetMaxPosition(working, i), b->GetMaxPosition(working, i));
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
        if (lo - (clamp->m_X_Kollision - clamp->m_X_KollDiffRechts + v) <= p && p <= v - clamp->m_X_KollDiffLinks + hi)
            return true;
    }
    return false;
}

bool CNcProgram_Krv::ComputeApproach(CMachine* working, CBasisEintrag* prev, CBasisEintrag* next, int,
                                     std::vector<CVektor>& approach, std::vector<CVektor>& retract, bool noDirect)
{
    approach.clear();
    retract.clear();
    if (working == nullptr)
        return false;
    // The safe positions are computed on the working copy, which the
    // generation owns.
    CSavePosition r, a;
    std::string text;
    if (prev != nullptr && !r.Berechnen(*working, next, *prev, next == nullptr, true, nullptr, text)) {
        MarkFailed(next, r.m_FehlerInfo);
        return false;
    }
    if (next != nullptr && !a.Berechnen(*working, prev, *next, true, false, nullptr, text)) {
        MarkFailed(next, a.m_FehlerInfo);
        return false;
    }
    bool full = prev == nullptr || next == nullptr;
    if (!full)
        full = NeedToolChange(working, *next) || NeedHeadSwivel(working, *next) || r.GetSeite() != a.GetSeite();
    if (!full) {
        // One safety level serves the retract and the approach; positions
        // whose safety planes differ in kind cannot share it.
        if (!r.Angleichen(a)) {
            MarkFailed(next, r.m_FehlerInfo);
            return false;
        }
        // A clamp in the way forces the full transfer, except between two
        // entries of one part on one unit whose interference status keeps
        // both out of the clamps' tests: those may still move directly
        // along the tool axis.
        if (IsDirectMoveBlocked(working, prev, next) &&
            !(prev->GetStoerbereichStatus() != 0 && next->GetStoerbereichStatus() != 0 &&
              prev->GetEinheit() == next->GetEinheit() && prev->GetBgDaten() == next->GetBgDaten()))
            full = true;
        if (!full && !noDirect) {
            const CVektor d = ToolDirectionOf(*prev);
            if (ToolDirectionOf(*next).Winkel(d) < 0.1 && DistanceFromLine(a.GetPosition(), r.GetPosition(), d) < 0.1) {
                approach.push_back(a.GetPosition());
                return true;
            }
        }
    }
    const SafePathPoints rp = PathOf(r, next ? &a : nullptr);
    const SafePathPoints ap = PathOf(a, prev ? &r : nullptr);
    if (prev != nullptr && !BuildTransferPoints(retract, &rp, next ? &ap : nullptr, full, false)) {
        if (next)
            next->SetStatus(3);
        return false;
    }
    if (next != nullptr && !BuildTransferPoints(approach, prev ? &rp : nullptr, &ap, full, true)) {
        next->SetStatus(3);
        return false;
    }
    return true;
}

int CNcProgram_Krv::PlanEntryMoves(CBasisEintrag& entry, int mode)
{
    std::vector<CVektor> approach, retract;
    if (!BuildEntryTransfer(entry, approach, retract, mode))
        return 2;
    return CheckEntryMoves(entry, approach, retract, mode);
}

bool CNcProgram_Krv::BuildEntryTransfer(CBasisEintrag& entry, std::vector<CVektor>& approach,
                                        std::vector<CVektor>& retract, int)
{
    approach.clear();
    retract.clear();
    HeldMachine held(entry.GetMachineKey());
    if (held.machine == nullptr)
        return false;
    std::string text;
    CSavePosition a;
    if (!a.Berechnen(*held.machine, nullptr, entry, true, false, nullptr, text)) {
        MarkFailed(&entry, a.m_FehlerInfo);
        return false;
    }
    const SafePathPoints ap = PathOf(a, nullptr);
    if (!BuildTransferPoints(approach, nullptr, &ap, true, true))
        return false;
    // The first point (the safety level alone) takes the plane point's
    // other coordinates, so that the path starts from a known position.
    CVektor& first = approach.front();
    if (first.x == CVektor::kUndefiniert)
        first.x = ap.plane.x;
    if (first.y == CVektor::kUndefiniert)
        first.y = ap.plane.y;
    if (first.z == CVektor::kUndefiniert)
        first.z = ap.plane.z;
    CSavePosition r;
    if (!r.Berechnen(*held.machine, nullptr, entry, true, true, nullptr, text)) {
        MarkFailed(&entry, r.m_FehlerInfo);
        approach.clear();
        return false;
    }
    const SafePathPoints rp = PathOf(r, nullptr);
    if (!BuildTransferPoints(retract, &rp, nullptr, true, false))
        return false;
    // In the entry's coordinates: relative to its unit offset.
    const CVektor offset = entry.GetOffset();
    for (std::vector<CVektor>* list : {&approach, &retract})
        for (CVektor& p : *list)
            p = p - offset;
    return true;
}

int CNcProgram_Krv::CheckEntryMoves(CBasisEintrag& entry, const std::vector<CVektor>& approach,
                                    const std::vector<CVektor>& retract, int)
{
    const CMachineData* data = krv::GetMachineDataOf(entry.GetMachineKey());
    int unit = -1;
    {
        HeldMachine held(entry.GetMachineKey());
        if (held.machine == nullptr)
            return 2;
        // The entry's unit index is its magazine place; the unit serving
        // that place gives the axis limits.
        unit = krv::ServingUnitIndex(*held.machine, entry.GetBearbeitungseinheit());
    }
    const CBasisEintrag& read = entry;
    if (data == nullptr || unit < 0 || unit >= static_cast<int>(data->m_AxisBoundariesArray.size()) ||
        krv::SpindleContour(read.GetSpindelkontur()) == nullptr)
        return 2;
    const CAxisBoundaries& limits = data->m_AxisBoundariesArray[static_cast<std::size_t>(unit)];
    // The entry's interference region (found, or computed and stored: only
    // that changes the contour).
    CBasisStoerbereich* region = nullptr;
    int status = 0;
    if (!CContourSpindel::GespeicherterStoerbereich(entry, entry.GetMachineKey(), region, status))
        status = krv::SpindleContour(entry.GetSpindelkontur())
                     ->GetStoerbereich(entry, region, nullptr, nullptr, entry.GetMachineKey());
    if (status != 0)
        return status;
    const CContourSpindel* contour = krv::SpindleContour(read.GetSpindelkontur());
    CVektor root;
    if (contour == nullptr || !contour->GetQuaderOffset(root))
        return 2;
    const CVektor o = CVektor(0.0, 0.0, 0.0) - root;
    std::vector<CVektor> points(approach);
    points.insert(points.end(), retract.begin(), retract.end());
    // The traverse range in the same coordinates as the points: without the
    // unit offset.
    points.push_back(entry.GetVerfahrbereichMinRoh());
    points.push_back(entry.GetVerfahrbereichMaxRoh());
    for (const CVektor& p : points)
        if (!limits.CheckPosition(p + o))
            return 5;
    return 0;
}
