// The machining elements of one generation step, built on the working copy:
// per entry the retract from the previous one, tool change, table and sync
// elements, spindle speed, head swivel, approach and the entry itself; after
// the last entry the final retract and the park swivel.

#include <cmath>
#include <map>
#include <memory>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturVariable.h"
#include "machine/AxisBoundaries.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/ServingUnit.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/Workflow_Krv.h"
#include "platform/Text.h"

namespace {

constexpr double kUnset = CVektor::kUndefiniert;
constexpr int kType = CMachineIdentifier::kTypeKrv;

void SetError(CHWQFehlerInfo& error, krv::ErrorNumber number, int kind, const std::string& text1 = {},
              const std::string& text2 = {})
{
    error.m_FehlerDaten.Reset();
    error.m_FehlerDaten.m_nFehlerNr = number;
    error.m_FehlerDaten.m_nGruppe = kind;
    error.m_FehlerDaten.m_strText1 = text1;
    error.m_FehlerDaten.m_strText2 = text2;
}

CElementAnfahrweg_Krv Approach(const CVektor& p)
{
    CElementAnfahrweg_Krv e;
    e.m_nKanal = CNcProgram_Krv::kMachiningChannel;
    e.m_nAuftrag = 1;
    e.m_bTeilekoordinaten = 1;
    e.m_bNullpunkt = 1;
    e.m_Punkte = {p};
    return e;
}

// The position at which the head of the working copy's first unit can take
// the angles, moving on to `target` afterwards: the machine's safe swivel
// position (its unset coordinates keep the axis where it is).
bool SwivelPositionFor(CMachine& working, const CSchwenkwinkel& angles, CVektor target, CVektor& out)
{
    auto* machine = dynamic_cast<CMachine_Krv*>(&working);
    return machine != nullptr && machine->GetSafeSwivelPosition(out, 0, angles, &target);
}

// Whether the axes of the unit serving the entry's place reach its start and
// end in X and Y, where the table position it is machined at has taken the
// part; when not, why names the point and the limits. Without axis limits for
// that unit nothing is refused here.
bool WithinAxisLimits(const CMachine& working, CBasisEintrag& entry, std::string& why)
{
    const CMachineData* data = krv::GetMachineDataOf(kType);
    const int unit = krv::ServingUnitIndex(working, entry.GetBearbeitungseinheit());
    if (data == nullptr || unit < 0 || unit >= static_cast<int>(data->m_AxisBoundariesArray.size()))
        return true;
    const CAxisBoundaries& limits = data->m_AxisBoundariesArray[static_cast<std::size_t>(unit)];
    const int axes = CAxisBoundaries::kAxisX | CAxisBoundaries::kAxisY;
    for (const auto& [name, point] :
         {std::pair{"start", entry.GetStartPosition()}, std::pair{"end", entry.GetEndPosition()}}) {
        std::string text;
        if (limits.CheckPosition(point, axes, text))
            continue;
        why = krv::Format("its %s at X %.1f Y %.1f lies beyond the axes' reach X %.1f to %.1f, Y %.1f to %.1f", name,
                          point.x, point.y, limits.m_X_Min_Pos, limits.m_X_Max_Pos, limits.m_Y_Min_Pos,
                          limits.m_Y_Max_Pos);
        return false;
    }
    return true;
}

CElementSpanntisch_Krv Table(int order)
{
    CElementSpanntisch_Krv e;
    e.m_nKanal = CNcProgram_Krv::kClampChannel;
    e.m_nAuftrag = order;
    return e;
}

}  // namespace

bool CNcProgram_Krv::ToolFitsAboveClamps(const CToolData& tool)
{
    const CMachineData* data = krv::GetMachineDataOf(kType);
    CStoerkonturVariableArray* variables = nullptr;
    if (data == nullptr || g_pGlobalMachineManager == nullptr ||
        !g_pGlobalMachineManager->GetMachineVariables(variables, kType) || variables == nullptr)
        return false;
    CVektor a, b;
    if (!variables->GetSpindelversatz(0, &a, &b)) {
        SetError(m_FehlerInfo, krv::kErrMachineVariableMissing, 112,
                 LoadHostTextFormatted(34547, "Spindeloffsetvektoren"));
        return false;
    }
    if (tool.m_ToolPlace.m_bExtraFlag1)
        return true;
    if (data->m_AxisBoundariesArray.empty())
        return false;
    const double zMax = data->m_AxisBoundariesArray.front().m_Z_Max_Pos;
    return !(m_dMaxSpannZ > a.z + b.z + zMax - tool.m_dLaenge1 - 10.0);
}

krv::Outcome CNcProgram_Krv::AddToolChange(CMachine* working, CWorkGroup& output, const CToolPlace& place)
{
    const CMachineData* data = krv::GetMachineDataOf(kType);
    if (data == nullptr)
        return StepFailure();
    if (!place.IsValid())
        return krv::Outcome::Box(krv::kErrToolNotInStock, LoadHostText(204), 0);
    CBearbeitungseinheit* unit = working->GetUnitByIndex(0);
    if (unit != nullptr && unit->IsToolLoaded() && unit->GetToolPlace() == place)
        return {};
    CElementAnfahrweg_Krv up = Approach(CVektor(kUnset, kUnset, data->m_Z_SicherheitAbsolut));
    CElementWerkzeugwechsel_Krv change;
    change.m_nKanal = kMachiningChannel;
    change.m_nAuftrag = 1;
    change.m_Werkzeugplatz = place;
    if (!output.AddElement(up, working) || !output.AddElement(change, working) || !output.AddElement(up, working))
        return StepFailure();
    return {};
}

bool CNcProgram_Krv::AddHeadSwivel(CMachine* working, CWorkGroup& output, CBasisEintrag& entry, CVektor v)
{
    const CMachineData* data = krv::GetMachineDataOf(kType);
    CBearbeitungseinheit* u = working ? working->GetUnitByIndex(0) : nullptr;
    if (data == nullptr || u == nullptr)
        return false;
    CSchwenkwinkel angles;
    entry.GetSchwenkwinkel(angles);
    angles.Normieren();
    v.z = kUnset;
    CVektor p;
    if (!SwivelPositionFor(*working, angles, v, p)) {
        const std::string wanted =
            krv::Format("A=%.3f B=%.3f C=%.3f  X=%.3f Y=%.3f Z=%.3f", angles.A, angles.B, angles.C, v.x, v.y, v.z);
        if (working->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr != 0) {
            m_FehlerInfo = working->m_FehlerInfo;
            m_FehlerInfo.m_FehlerDaten.m_strText2 = wanted;
        }
        if (m_FehlerInfo.m_FehlerDaten.m_nGruppe == 0) {
            CSchwenkwinkel c = u->GetSchwenkwinkel();
            CVektor pos;
            u->GetPosition(pos, true);
            SetError(m_FehlerInfo, krv::kErrToolOutOfReach, 84, krv::Format("WZ=%d", u->GetStockPlaceNr()),
                     krv::Format("A=%.3f B=%.3f C=%.3f  X=%.3f Y=%.3f Z=%.3f", c.A, c.B, c.C, pos.x, pos.y, pos.z));
        }
        return false;
    }
    CElementAnfahrweg_Krv toSwivel = Approach(p);
    toSwivel.m_bNullpunkt = 0;
    if (!output.AddElement(toSwivel, working))
        return false;
    CBearbeitungseinheit* u3 = working->GetUnitByIndex(0);
    if (u3 == nullptr || !u3->SetSchwenkwinkel(working, angles, 1, false))
        return false;
    double y = entry.GetStartPosition().y;
    CElementAnfahrweg_Krv side = Approach(CVektor(v.x, y, data->m_Z_SicherheitAbsolut));
    side.m_bNullpunkt = 0;
    if (!output.AddElement(side, working))
        return false;
    CElementKopfschwenken_Krv swivel;
    swivel.m_nKanal = kMachiningChannel;
    swivel.m_nAuftrag = 1;
    swivel.m_bWert1 = 1;
    swivel.m_bVerfahren = 1;
    swivel.m_bTeilekoordinaten = 1;
    swivel.m_bWert2 = 0;
    double a = angles.A;
    if (a != CSchwenkwinkel::kUnset) {
        a = std::fmod(a, 360.0);
        if (a < -180.0)
            a += 360.0;
        else if (a > 180.0)
            a -= 360.0;
    }
    swivel.m_dA = a;
    swivel.m_dB = angles.B;
    swivel.m_dC = angles.C;
    swivel.m_Zielposition = CVektor(v.x, v.y, kUnset);
    return output.AddElement(swivel, working);
}

namespace {

// One element of path for each point.
bool AddPathPoints(CMachine* working, CWorkGroup& output, CElementAnfahrweg_Krv& path,
                   const std::vector<CVektor>& points)
{
    for (const CVektor& p : points) {
        path.m_Punkte = {p};
        if (!output.AddElement(path, working))
            return false;
    }
    return true;
}

// The entries of the step's machining elements; false with the error record
// filled when an entry's tool is missing or does not fit above the clamps.
bool CollectMachiningEntries(CNcProgram_Krv& program, CMachine* working, const CWorkGroup* input,
                             std::vector<CBasisEintrag*>& entries)
{
    for (int k = 0; k < input->GetSize(); ++k) {
        CElementBasisEintrag* e = nullptr;
        if (!input->GetAt(k)->GetElementBasisEintrag(e))
            continue;
        CToolData tool;
        if (!working->GetToolData(e->m_BasisEintrag.GetWerkzeugplatz(), tool) || !program.ToolFitsAboveClamps(tool)) {
            if (program.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0)
                SetError(program.m_FehlerInfo, krv::kErrSwivelOffsetsOutOfReach, 101, LoadHostText(33862),
                         LoadHostText(32968) +
                             krv::Format(" %d", e->m_BasisEintrag.GetWerkzeugplatz().GetStockPlaceNr()));
            return false;
        }
        entries.push_back(&e->m_BasisEintrag);
    }
    return true;
}

// The merged channels hold copies of the planned entries, whose links still
// name the entries they were copied from: each link takes the entry of this
// generation (this step or an earlier one) of the same place and ID.
void RelinkToOwnEntries(CMachine* working, std::vector<CBasisEintrag*>& earlier, std::vector<CBasisEintrag*>& entries)
{
    std::map<std::pair<int, std::string>, CBasisEintrag*> own;
    for (std::vector<CBasisEintrag*>* list : {&earlier, &entries})
        for (CBasisEintrag* e : *list)
            if (e != nullptr)
                own[{e->GetMagazinplatzNr(*working), e->GetID()}] = e;
    auto relinked = [&own, working](CBasisEintrag* link) -> CBasisEintrag* {
        if (link == nullptr)
            return nullptr;
        const auto it = own.find({link->GetMagazinplatzNr(*working), link->GetID()});
        return it != own.end() ? it->second : link;
    };
    for (CBasisEintrag* e : entries) {
        e->m_pVorgaenger = relinked(e->m_pVorgaenger);
        e->m_pNachfolger = relinked(e->m_pNachfolger);
    }
}

// The move to the last occupied place and the table order opening the step.
bool AddMachiningStart(CMachine* working, CWorkGroup& output, bool clampPlan)
{
    CMagazinplatz* last = nullptr;
    for (int i = 0; i < working->m_Magazinplaetze.GetSize(); ++i)
        if (CMagazinplatz* p = working->m_Magazinplaetze.GetAt(i); p != nullptr && p->m_nBelegt != 0)
            last = p;
    if (last != nullptr) {
        double x = last->GetReferencePosition().x;
        if (last->m_Nullpunkte[1].m_bBenutzt)
            x += last->GetProfileWidth();
        if (!output.AddElement(Approach(CVektor(x, kUnset, kUnset)), working))
            return false;
    }
    if (!output.AddElement(Table(clampPlan ? 0 : 1), working))
        return false;
    return true;
}

// False with the error record filled when the entry's tool direction or its
// machining lies beyond the head's or the axes' reach.
bool CheckEntryReach(CNcProgram_Krv& program, CMachine& working, const CBearbeitungseinheit& unit, CBasisEintrag& j)
{
    CSchwenkwinkel given;
    j.GetSchwenkwinkel(given);
    if (given.A == CSchwenkwinkel::kUnset && given.B == CSchwenkwinkel::kUnset && given.C == CSchwenkwinkel::kUnset &&
        !program.ComputeSwivelAngles(&j, j.GetWerkzeugplatz(), nullptr)) {
        // No head position reaches the entry's tool direction.
        SetError(program.m_FehlerInfo, krv::kErrToolOutOfReach, 84, krv::Format("WZ=%d", unit.GetStockPlaceNr()),
                 krv::Format("side %d", j.GetBearbeitungsseite()));
        return false;
    }
    std::string beyond;
    if (!WithinAxisLimits(working, j, beyond)) {
        // Beyond the axes' reach (at the second table position the far
        // side of the part may be): the machining is not written.
        SetError(program.m_FehlerInfo, krv::kErrToolOutOfReach, 84, krv::Format("WZ=%d", unit.GetStockPlaceNr()),
                 krv::Format("entry %s on side %d: %s", j.GetID().c_str(), j.GetBearbeitungsseite(), beyond.c_str()));
        return false;
    }
    return true;
}

// The tool change or table position change the entry needs, with its sync
// point, and the spindle speed of its tool; tc tells that the tool changes.
krv::Outcome AddToolAndSpeed(CNcProgram_Krv& program, CMachine* working, CWorkGroup& output, CBasisEintrag* j,
                             int& syncCounter, bool& tc)
{
    tc = program.NeedToolChange(working, *j);
    bool tp = false;
    if (tc) {
        if (!j->GetWerkzeugplatz().IsValid()) {
            SetError(program.m_FehlerInfo, krv::kErrToolNotInStock, 9,
                     krv::Format("%d", j->GetWerkzeugplatz().GetStockPlaceNr()));
            return program.StepFailure();
        }
        if (krv::Outcome change = program.AddToolChange(working, output, j->GetWerkzeugplatz()); !change)
            return change;
    } else {
        tp = program.NeedTablePositionChange(working, j);
    }
    if (tc || tp) {
        CElementSyncPunkt_Krv sync;
        sync.m_nKanal = CNcProgram_Krv::kMachiningChannel;
        sync.m_nAuftrag = 1;
        sync.m_nTabellenIndex = syncCounter++;
        sync.m_nNummer = 0;
        sync.m_nBezugsKanal = CNcProgram_Krv::kMachiningChannel;
        if (!output.AddElement(sync, working) || !output.AddElement(Table(j->m_nTischposition == 1 ? 1 : 0), working))
            return program.StepFailure();
    }
    CToolData tool;
    if (!working->GetToolData(j->GetWerkzeugplatz(), tool))
        return program.StepFailure();
    CElementSpindeldrehzahl_Krv speed;
    speed.m_nKanal = CNcProgram_Krv::kMachiningChannel;
    speed.m_nAuftrag = 1;
    speed.m_dDrehzahl = tool.m_dDrehzahl;
    if (!output.AddElement(speed, working))
        return program.StepFailure();
    return {};
}

// The retract from the last entry, the park move and the head's park swivel.
bool AddMachiningTail(CMachine* working, CWorkGroup& output, CBasisEintrag* prev, const std::vector<CVektor>& retract,
                      const CMachineData* data)
{
    CElementAnfahrweg_Krv path = Approach(CVektor());
    path.m_nNullpunktRegister = prev->GetMagazinplatzNr(*working, true);
    path.m_nWegart = 2;
    if (!AddPathPoints(working, output, path, retract))
        return false;
    CVektor park;
    const CSchwenkwinkel parkAngles(270.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    if (!SwivelPositionFor(*working, parkAngles, prev->GetEndPosition(), park))
        return false;
    CElementAnfahrweg_Krv toPark = Approach(CVektor(park.x, park.y, data->m_Z_SicherheitAbsolut));
    toPark.m_bNullpunkt = 0;
    if (!output.AddElement(toPark, working))
        return false;
    CElementKopfschwenken_Krv swivel;
    swivel.m_nKanal = CNcProgram_Krv::kMachiningChannel;
    swivel.m_nAuftrag = 1;
    swivel.m_dA = 270.0;
    swivel.m_bWert1 = 1;
    swivel.m_bVerfahren = 0;
    return output.AddElement(swivel, working);
}

}  // namespace

krv::Outcome CNcProgram_Krv::BuildMachiningWorkGroup(CMachine* working, const CWorkGroup* input, CWorkGroup& output,
                                                     bool first)
{
    output.RemoveAll();
    if (input == nullptr || input->GetSize() == 0)
        return {};
    const CMachineData* data = krv::GetMachineDataOf(kType);
    CBearbeitungseinheit* unit = working ? working->GetUnitByIndex(0) : nullptr;
    if (data == nullptr || unit == nullptr)
        return StepFailure();
    const int current = unit->GetStockPlaceNr();
    if (first) {
        unit->ResetToolPlace();
        unit->InvalidateX();
        unit->InvalidateY();
        unit->InvalidateZ();
    }
    // The entries of the step, in the workflow's machining order.
    std::vector<CBasisEintrag*> entries;
    if (!CollectMachiningEntries(*this, working, input, entries))
        return StepFailure();
    if (entries.empty())
        return {};
    RelinkToOwnEntries(working, m_Eintraege, entries);
    // Few tool changes, sides kept together, predecessors first; the entries
    // of earlier steps count as done.
    {
        CWorkflow_Krv workflow;
        if (!workflow.SortEntries(current, entries, &m_Eintraege))
            return StepFailure();
    }
    if (!AddMachiningStart(working, output, m_bSpannplan != 0))
        return StepFailure();

    int syncCounter = 0;
    std::vector<CVektor> approach, retract;
    CBasisEintrag* prev = nullptr;
    for (CBasisEintrag* j : entries) {
        // An entry whose script gave no swivel angles takes the head's angles
        // for its tool direction before its moves are planned: the retract,
        // the approach and the swivel all depend on how the head stands.
        if (!CheckEntryReach(*this, *working, *unit, *j))
            return StepFailure();
        if (!ComputeApproach(working, prev, j, 0, approach, retract, false)) {
            // The entry carries the failing safe position's record: the
            // generation reports it rather than a failure without cause.
            if (m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0)
                m_FehlerInfo = j->m_FehlerInfo;
            return StepFailure();
        }
        CElementAnfahrweg_Krv path = Approach(CVektor());
        path.m_nNullpunktRegister = prev ? prev->GetMagazinplatzNr(*working, true) : -1;
        path.m_nWegart = 2;
        if (!AddPathPoints(working, output, path, retract))
            return StepFailure();
        bool tc = false;
        if (krv::Outcome tool = AddToolAndSpeed(*this, working, output, j, syncCounter, tc); !tool)
            return tool;
        if (tc || NeedHeadSwivel(working, *j)) {
            CVektor v(kUnset, kUnset, kUnset);
            for (const CVektor& p : approach)
                if (v.x == kUnset && p.x != kUnset)
                    v.x = p.x;
            for (const CVektor& p : approach)
                if (v.y == kUnset && p.y != kUnset)
                    v.y = p.y;
            if (approach.size() < 2 || !AddHeadSwivel(working, output, *j, v))
                return StepFailure();
        }
        // The approach moves with the place's zero point, so its register is
        // the entry's even right after a head swivel or a tool change, which
        // move without it.
        path.m_nNullpunktRegister = j->GetMagazinplatzNr(*working, true);
        path.m_nWegart = 1;
        if (!AddPathPoints(working, output, path, approach))
            return StepFailure();
        // The element takes the one copy of the entry it keeps.
        auto machining = std::make_unique<CElementBasisEintrag_Krv>();
        machining->m_nKanal = kMachiningChannel;
        machining->m_nAuftrag = 1;
        machining->m_BasisEintrag = *j;
        if (!output.AddElement(std::move(machining), working))
            return StepFailure();
        m_Eintraege.push_back(j);
        prev = j;
    }
    if (!ComputeApproach(working, prev, nullptr, 0, approach, retract, false) ||
        !AddMachiningTail(working, output, prev, retract, data))
        return StepFailure();
    return {};
}
