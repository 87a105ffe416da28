/*
 * Plans how the part on a magazine place is clamped and machined, and stores the finished workflow
 * in that place. Plan drives both ways in, with and without presettings: it works on a copy of the
 * machine and passes one positioning job through setup, positioning, and the building of the clamp
 * and machining channels. The job carries clamp lists, entry groups and the error record from step
 * to step, so the steps depend on their order. A failing step ends the plan, leaves its reason in
 * m_FehlerInfo and m_Failure, and the place keeps the workflow it had. The real machine is locked
 * for reading the other places' boundaries and again for handing over the result.
 */
#include "ncgen/Workflow_Krv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "jobs/BgDaten.h"
#include "jobs/Stab.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachinePointer.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementBase.h"
#include "ncgen/EntryClampRegions.h"
#include "ncgen/SpannbockPositionierung.h"
#include "ncgen/WorkflowData.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CWorkflow_Krv, CWorkflow)

namespace {

constexpr unsigned kWarningIcon = 0x30;

// The host text with its first two "%d" replaced by a and b.
std::string FormatTwo(unsigned id, int a, int b)
{
    std::string text = LoadHostText(id);
    // Each pass replaces the first "%d" still left, so "%d of %d" with 3 and 4 gives "3 of 4". A
    // text with too few placeholders still shows both numbers, as the rest is appended: "clamps"
    // becomes "clamps 3 4".
    for (int value : {a, b}) {
        const auto at = text.find("%d");
        const std::string number = std::to_string(value);
        if (at == std::string::npos)
            text += " " + number;
        else
            text.replace(at, 2, number);
    }
    return text;
}

// Null when the place has no section or the section has no part data, so callers test the result.
CBgDaten* PartDataOf(const CMagazinplatz& place)
{
    const CTeilabschnitt* section = place.GetTeilabschnitt();
    return section != nullptr ? section->GetBgDaten() : nullptr;
}

// The clamp move of a clamp element that could not be built, as its
// failure names it: order code, clamp and work group.
std::string ClampMove(const CElementSpanneinheit& element, int g)
{
    // Indexes count from 0 and the text from 1; an element without data is therefore reported as
    // clamp 0.
    const int clamp = element.m_Daten.empty() ? -1 : element.m_Daten.front().m_nIndex;
    return krv::Format("clamp move %d of clamp %d in work group %d", element.m_nAuftrag, clamp + 1, g + 1);
}

}  // namespace

// The regions object lives as long as the workflow, not just for one plan; Plan points it at the
// current machine copy before lending it to the job.
CWorkflow_Krv::CWorkflow_Krv() : m_pRegions(std::make_unique<CEntryMachineRegions>()) {}

// Defined here, where the type behind m_pRegions is complete, because unique_ptr needs the
// complete type to delete it.
CWorkflow_Krv::~CWorkflow_Krv() = default;

// The channel builders get their elements through this method and NewElementBasisEintrag, so the
// element type is chosen in these two places and not in the builders.
std::unique_ptr<CElementSpanneinheit> CWorkflow_Krv::NewElementSpanneinheit() const
{
    return std::make_unique<CElementSpanneinheit_Krv>();
}

std::unique_ptr<CElementBasisEintrag> CWorkflow_Krv::NewElementBasisEintrag() const
{
    return std::make_unique<CElementBasisEintrag_Krv>();
}

krv::Outcome CWorkflow_Krv::ComputeWorkflow(CMagazinplatz& place, bool singlePart, std::string& message)
{
    // m_Failure is meaningful when Plan returns false: each of its false returns goes through
    // Refuse, RefuseWithBox or Failed, which set it.
    return Plan(place, singlePart, false, message) ? krv::Outcome() : m_Failure;
}

krv::Outcome CWorkflow_Krv::ComputeWorkflowFromPresettings(CMagazinplatz& place, bool singlePart, std::string& message)
{
    return Plan(place, singlePart, true, message) ? krv::Outcome() : m_Failure;
}

// Returns false so that Plan can refuse and leave in one statement. The number must be one the
// error table holds, because the kind is read from its table entry.
bool CWorkflow_Krv::Refuse(krv::ErrorNumber number, const std::string& text, const std::string& detail)
{
    m_FehlerInfo.Reset();
    m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = number;
    m_FehlerInfo.m_FehlerDaten.m_nGruppe = krv::FindError(number)->kind;
    m_FehlerInfo.m_FehlerDaten.m_strText1 = text;
    m_FehlerInfo.m_FehlerDaten.m_strText2 = detail;
    // The outcome is made from the number first and then takes the full record, so that the texts
    // and the kind reach the caller too.
    m_Failure = krv::Outcome::ToldByCaller(number);
    m_Failure.error() = m_FehlerInfo.m_FehlerDaten;
    return false;
}

bool CWorkflow_Krv::RefuseWithBox(krv::ErrorNumber number, const std::string& text, unsigned style)
{
    // Refuse comes first because it fills m_FehlerInfo but also sets m_Failure; the next line then
    // replaces that outcome with the one that carries the box style.
    Refuse(number, text);
    m_Failure = krv::Outcome::Box(number, text, style);
    return false;
}

// For failures noted in a job's error info: the whole info is taken over, and the outcome is made
// from its record.
bool CWorkflow_Krv::Failed(const CHWQFehlerInfo& error)
{
    m_FehlerInfo = error;
    m_Failure = krv::Outcome(m_FehlerInfo.m_FehlerDaten);
    return false;
}

bool CWorkflow_Krv::Failed(const krv::Outcome& failure)
{
    // Only the record is replaced here. The outcome is kept whole, so anything it carries besides
    // the record still reaches the caller.
    m_FehlerInfo.m_FehlerDaten = failure.error();
    m_Failure = failure;
    return false;
}

// Sets m_FehlerInfo but not m_Failure. The returned outcome travels up through BuildWorkGroups to
// Plan, where Failed stores it.
krv::Outcome CWorkflow_Krv::NotBuilt(krv::ErrorNumber number, const std::string& what)
{
    krv::Outcome failure = krv::Outcome::Fail(number, what);
    m_FehlerInfo.m_FehlerDaten = failure.error();
    return failure;
}

bool CWorkflow_Krv::Plan(CMagazinplatz& place, bool singlePart, bool fromPresettings, std::string& message)
{
    // The same object can plan several times, so the record and outcome of an earlier run are
    // cleared before the first check can fail.
    m_FehlerInfo.Reset();
    m_Failure = krv::Outcome();
    m_bSinglePart = singlePart ? 1 : 0;
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr)
        return Refuse(krv::kErrPlanNoMachine);
    const int type = manager->GetTypRealMachine();
    CSaveMachine* proxy = manager->GetSaveMachinePointer(type);
    CMachinePointer copy;
    // The machine reference taken from this copy is used until Plan returns, so the copy must stay
    // at function scope.
    if (proxy == nullptr || !proxy->GetMachineCopy(copy) || copy.GetMachine() == nullptr)
        return Refuse(krv::kErrPlanNoMachine);
    CMachine& machine = *copy.GetMachine();
    // This changes the copy and not the real machine; ChooseStartRange later reads the magazine
    // places of this same copy.
    if (singlePart)
        machine.ClearAllMagazinePlaces();
    proxy->SetMachineFlag(true);
    CMachineData_Krv* data = manager->GetMachineData(-1);
    if (data == nullptr)
        return Refuse(krv::kErrPlanNoMachineData);
    if (const krv::Outcome fits = CheckMagazinePlaceClamps(machine, *data); !fits)
        return RefuseWithBox(static_cast<krv::ErrorNumber>(fits.number()), fits.error().m_strMeldung, fits.boxStyle());
    if (PartDataOf(place) == nullptr)
        return Refuse(krv::kErrPlanNoPartData, {}, krv::Format("magazine place %d", place.GetPlaceNr() + 1));

    CSpannbockPositionierung job;
    m_pRegions->SetMachine(&machine);
    job.m_pRegions = m_pRegions.get();
    job.m_nMachineType = type;
    {
        // The other planned places' boundaries are read from the real machine
        // under its lock.
        CPointerSaveMachine lock;
        // Stays null for a part planned alone, and InitPositionierung then takes no boundaries
        // from other places.
        CMachine* real = nullptr;
        if (!singlePart) {
            if (!manager->GetPointerSaveMachine(lock, type, "Workflow_Krv", __LINE__))
                return Refuse(krv::kErrPlanNotLocked);
            real = lock.GetPointerMachine();
        }
        const krv::Outcome prepared = InitPositionierung(job, place, machine, *data, real);
        // Released before the outcome is looked at, so that a failed preparation gives the lock
        // back too, and the positioning below runs without it.
        if (!singlePart)
            manager->ReleasePointerSaveMachine(lock);
        if (!prepared)
            return Failed(prepared);
    }
    if (fromPresettings) {
        if (job.m_pBgDaten != nullptr) {
            GetClampPresettings(*job.m_pBgDaten, job.m_ClampPresettings);
            job.m_bClampInEmptyArea = job.m_pBgDaten->m_Kopfdaten.m_nSpannenImLeerbereich != 0;
        }
        // The first presetting supplies the number of clamps required, so it must exist and name
        // at least one clamp. The order of the two tests matters, as front() needs a list that is
        // not empty.
        if (job.m_ClampPresettings.empty() || job.m_ClampPresettings.front().empty()) {
            job.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrClampNoRange;
            job.m_FehlerInfo.m_FehlerDaten.m_nGruppe = 38;
            return Failed(job.m_FehlerInfo);
        }
        if (static_cast<int>(job.m_ClampPresettings.size()) > kMaxPresettings) {
            job.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrClampTooManyPresets;
            job.m_FehlerInfo.m_FehlerDaten.m_nGruppe = 38;
            return Failed(job.m_FehlerInfo);
        }
        // These settings must follow InitPositionierung, which clears both new-clamp flags and
        // computes its own number of required clamps from the part's length.
        job.m_nState = CSpannbockPositionierung::kPresetFront;
        job.m_bNewFrontClamp = 1;
        job.m_bNewRearClamp = 1;
        job.m_nClampsRequired = static_cast<int>(job.m_ClampPresettings.front().size());
    } else {
        job.m_nState = CSpannbockPositionierung::kFront;
    }
    job.m_nPlaceNr = place.GetPlaceNr();
    // Emptied here because the positioning fills it with the clamps of the range, and its keys
    // later become the numbers of the place.
    job.m_PlaceClampMap.clear();

    // A failed positioning is a failure also for a part planned alone.
    if (const krv::Outcome positioned = ComputeClampPositionsAndWorkGroups(job); !positioned)
        return Failed(positioned);
    // A presetting that does not fit the clamp range is refused, never
    // planned with the positions of another.
    if (fromPresettings) {
        // Must run after the positioning: it needs the final clamp range to match the offsets to
        // clamps, and the positioning would overwrite the positions and entry groups set here.
        if (const krv::Outcome applied = ApplyPresettings(machine, job, *job.m_pBgDaten); !applied)
            return Failed(applied);
    }
    // A part whose machining order is fixed keeps the order of its machining
    // settings: consecutive settings become predecessor and successor.
    if (fromPresettings && !singlePart && job.m_pBgDaten->m_Kopfdaten.m_nFixedMachiningSequence != 0)
        LinkPresettingEntries(job, *job.m_pBgDaten);

    // Built apart from the place, so a failure further down discards the half-finished data and
    // leaves the place untouched.
    auto result = std::make_unique<CWorkflowData>();
    // Entries from presettings are not sorted, as their order is already given; all others are.
    if (const krv::Outcome built = BuildWorkGroups(machine, *result, job, !fromPresettings); !built)
        return Failed(built);
    if (!singlePart) {
        // The positions go to the machine copy before the check, since the job's regions object
        // refers to that copy.
        ApplyClampPositions(machine, job);
        if (!job.CheckClampPositions()) {
            message = LoadHostText(kTextClampCheckFailed);
            return Refuse(krv::kErrClampCheckFailed, message, job.m_FehlerInfo.m_FehlerDaten.m_strText2);
        }
    }
    result->m_bGueltig = 1;

    // The place takes the result under the machine lock.
    CPointerSaveMachine lock;
    // Planning ran without this lock. If it cannot be had now, the result is dropped and the place
    // stays as it was.
    if (!manager->GetPointerSaveMachine(lock, type, "Workflow_Krv", __LINE__))
        return Refuse(krv::kErrPlanNotLocked);
    // The workflow and the numbers are stored before SendPlaceOccupation is given the place.
    place.m_pWorkflowData = std::move(result);
    place.m_Nummern.clear();
    // The positioning entered each clamp of the range under its own index, so a range of 2 to 4
    // puts 2, 3 and 4 into the place's numbers.
    for (const auto& [key, value] : job.m_PlaceClampMap)
        place.m_Nummern.insert(key);
    // The PLC learns which clamp positions the part now occupies.
    if (auto* real = dynamic_cast<CMachine_Krv*>(lock.GetPointerMachine()))
        real->SendPlaceOccupation(place);
    // The clamps of the range become the place's assigned clamps (each once).
    CArrayClampAssign& assigned = place.m_ArrayZugehoerigeSpannboecke;
    // Clamps assigned before stay assigned: {1, 2} with the range 2 to 4 becomes {1, 2, 3, 4}. The
    // next plan of this place reads the list again as its assigned clamps.
    for (int k = job.m_nFirstClamp; k <= job.m_nLastClamp; ++k)
        if (std::find(assigned.begin(), assigned.end(), k) == assigned.end())
            assigned.push_back(k);
    manager->ReleasePointerSaveMachine(lock);
    return true;
}

// Both checks hand back indexes through their reference arguments. An index is shown from 1, while
// b of the first check goes into the text unchanged.
krv::Outcome CWorkflow_Krv::CheckMagazinePlaceClamps(CMachine& machine, CMachineData_Krv& data)
{
    int a = -1;
    int b = -1;
    if (!data.m_MagazinePlaceMainDataArray.CheckZugehoerigeSpannboecke(a, b))
        return krv::Outcome::Box(krv::kErrPlanPlaceClamps, FormatTwo(kTextPlaceClampCount, a + 1, b), kWarningIcon);
    int c = -1;
    std::vector<int> variants;
    // A missing clamp is entered as variant 0 and not skipped, so that position k in the list
    // still means clamp k.
    for (const auto& unit : machine.m_Spanneinheiten)
        variants.push_back(unit ? unit->m_nSpannbockVariante : 0);
    if (!data.m_MagazinePlaceMainDataArray.CheckSpannbockVariante(variants, c, a))
        return krv::Outcome::Box(krv::kErrPlanPlaceClamps, FormatTwo(kTextPlaceClampVariant, c + 1, a + 1),
                                 kWarningIcon);
    return {};
}

namespace {

using Job = CSpannbockPositionierung;

// A failure with a reason names the part and says why, in the words of the
// clamp positioning's own failures; the job's record keeps it too.
struct PositioningFailure {
    Job& job;
    krv::Outcome operator()(krv::ErrorNumber number, int kind, const std::string& why = {}) const
    {
        // Writes into the job's own record through the reference. Without a reason, m_strText2
        // keeps what it held before.
        job.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = number;
        job.m_FehlerInfo.m_FehlerDaten.m_nGruppe = kind;
        if (!why.empty())
            job.m_FehlerInfo.m_FehlerDaten.m_strText2 =
                krv::Format("part %s at X %.1f to %.1f cannot be clamped: ", job.m_strPartName.c_str(), job.m_dPlaceX,
                            job.m_dPlaceX + job.m_dPartLength) +
                why;
        return krv::Outcome(job.m_FehlerInfo.m_FehlerDaten);
    }
};

// The machine's n clamps: their data, the widest one, and reference list 0
// (copied to the other groups) with every block where its clamp stands.
krv::Outcome ReadClampUnits(Job& job, const CMachine& machine, const CMachineData_Krv& data, int n)
{
    const PositioningFailure fail{job};
    job.m_ClampUnits.clear();
    job.m_dMaxClampWidth = 0.0;
    for (int k = 0; k < n; ++k) {
        const CSpanneinheit* unit = machine.m_Spanneinheiten[k];
        // The second loop below dereferences every clamp without a test and relies on this
        // refusal.
        if (unit == nullptr)
            return fail(krv::kErrClampNoRange, 38);
        // Takes just the CClampData part of the unit. Position k in m_ClampUnits is clamp k, which
        // the lookups by index further down rely on.
        job.m_ClampUnits.push_back(static_cast<const CClampData&>(*unit));
        job.m_dMaxClampWidth = std::max(job.m_dMaxClampWidth, unit->m_X_Kollision);
    }
    const double V = data.m_Spannbock_X_Versatz;
    ARRAY_SPANNBOCKLISTE& ref0 = job.m_ReferenceClampLists[0];
    ref0.assign(static_cast<std::size_t>(n), CSpannbock());
    for (int k = 0; k < n; ++k) {
        CSpannbock& block = ref0[static_cast<std::size_t>(k)];
        const CSpanneinheit& unit = *machine.m_Spanneinheiten[k];
        block.m_nMachineKey = job.m_nMachineType;
        block.m_nSpanneinheitIndex = k;
        block.m_dVerschiebposition_Min = unit.m_Verschiebposition_Min;
        block.m_dVerschiebposition_Max = unit.m_Verschiebposition_Max;
        block.m_dX_Kollision = unit.m_X_Kollision;
        block.m_dSpannbock_X_Versatz = V;
        block.m_dPosition = unit.m_dSpannposition;
        block.ResetGrenzen();
    }
    // Copied once list 0 is complete, so all groups start alike; the boundaries of other places
    // are added to single groups afterwards.
    for (int g = 1; g < Job::kGroups; ++g)
        job.m_ReferenceClampLists[static_cast<std::size_t>(g)] = ref0;
    return {};
}

// The boundaries that the other planned places set on shared clamps.
krv::Outcome TakeOtherPlacesBoundaries(Job& job, const CMagazinplatz& place, const CMachine& realMachine, int n)
{
    const PositioningFailure fail{job};
    for (int i = 0; i < realMachine.m_Magazinplaetze.GetSize(); ++i) {
        const CMagazinplatz* other = realMachine.m_Magazinplaetze[i];
        // Places that share this place's m_nAnschlagIndex set no boundaries for it, just as
        // ChooseStartRange does not count them as later places.
        if (other == nullptr || !other->IsOccupied() || other == &place ||
            other->m_nAnschlagIndex == place.m_nAnschlagIndex)
            continue;
        const CBgDaten* otherPart = PartDataOf(*other);
        const auto* otherData = dynamic_cast<const CWorkflowData*>(other->m_pWorkflowData.get());
        // A place not planned (yet) sets no boundaries.
        if (otherPart == nullptr || otherData == nullptr || !otherData->m_bGueltig)
            continue;
        const CVirtualNcChannel* clamps = otherData->GetChannel(CWorkflowData::kClampChannel);
        // Group L of the other place limits group L of this job and no other: what the neighbour
        // clamps in its second group goes into reference list 1. Groups beyond kGroups have no
        // list here.
        for (int L = 0; clamps != nullptr && L < clamps->GetSize() && L < Job::kGroups; ++L) {
            const CWorkGroup* group = clamps->GetWorkGroup(L);
            for (int e = 0; e < group->GetSize(); ++e) {
                CElementSpanneinheit* element = nullptr;
                // Elements of other kinds in the clamp channel are passed over.
                if (!group->GetAt(e)->GetElementSpanneinheit(element))
                    continue;
                // BuildClampChannelGroup gives every element exactly one record, and the lines
                // below read record 0.
                if (element->m_Daten.size() != 1)
                    return fail(krv::kErrClampTooManyPresets, 39);
                const int k = element->m_Daten[0].m_nIndex;
                const double p = element->m_Daten[0].m_dPosition;
                if (k < 0 || k >= n)
                    return fail(krv::kErrWorkflowEntryMissing, 9);
                const CSpannbockBereichsGrenze boundary(otherPart->GetName(), static_cast<int16_t>(i), p);
                CSpannbock& block = job.m_ReferenceClampLists[static_cast<std::size_t>(L)][static_cast<std::size_t>(k)];
                // Order codes 16 and 17 are the lower and upper boundaries as
                // BuildClampChannelGroup writes them. Plain clamp positions, order code 1, set no
                // boundary.
                if (element->m_nAuftrag == 16 && !block.AddMinGrenze(boundary))
                    return fail(krv::kErrClampTooManyPresets, 39);
                if (element->m_nAuftrag == 17 && !block.AddMaxGrenze(boundary))
                    return fail(krv::kErrClampTooManyPresets, 39);
            }
        }
    }
    return {};
}

// The search indexes over working list 0: A, B the first and last clamp
// reaching the part's range, C, D the first and last assigned clamp under
// the part, E the end of the front zone, F the start of the rear zone.
struct SearchIndexes {
    // -1 means not found. A successful FindSearchIndexes leaves none of the six at -1.
    int A = -1, B = -1, C = -1, D = -1, E = -1, F = -1;
};

// Makes two passes in index order: the first finds A, C and E, the second B, D and F. The result
// is written to found on success only; otherwise the failure says which end of the part lacks a
// clamp.
krv::Outcome FindSearchIndexes(Job& job, const CMagazinplatz& place, const std::vector<uint8_t>& assigned, int n,
                               SearchIndexes& found)
{
    const PositioningFailure fail{job};
    const double V = job.m_dClampXOffset;
    const double O = job.m_dMaxOverhang;
    const double X0 = job.m_dPlaceX;
    const double L = job.m_dPartLength;
    const ARRAY_SPANNBOCKLISTE& list0 = job.m_ClampLists[0];
    // These lookups use at(), so a wrong index throws out_of_range, which InitPositionierung
    // catches and turns into a failure.
    const auto Up = [&list0](int k) { return list0.at(static_cast<std::size_t>(k)).GetMaxGrenze().m_dPosition; };
    const auto Lo = [&list0](int k) { return list0.at(static_cast<std::size_t>(k)).GetMinGrenze().m_dPosition; };
    const auto Xk = [&job](int k) { return job.m_ClampUnits.at(static_cast<std::size_t>(k)).m_X_Kollision; };
    int A = -1, B = -1, C = -1, D = -1, E = -1, F = -1;
    for (int k = 0; k < n; ++k) {
        // Tests whether the clamp's far edge can reach the part when it stands at its upper
        // boundary: with a width of 150 and a boundary of 900 it reaches 1050, enough for a range
        // start of 1000.
        if (A < 0 && Xk(k) + Up(k) >= job.m_dRangeStart)
            A = k;
        if (!assigned[static_cast<std::size_t>(k)])
            continue;
        // Assigned clamps that cannot reach the start of the range are passed over until the first
        // one that can, which becomes C.
        if (C < 0) {
            if (Xk(k) + Up(k) >= job.m_dRangeStart)
                C = k;
            else
                continue;
        }
        // The front zone grows while a clamp can stand close enough to the part's start. With X0
        // 1000, offset 20 and overhang 300, a lower boundary below 1320 still counts; the first
        // assigned clamp beyond that ends the pass.
        if (X0 + V + O > Lo(k)) {
            E = k;
            continue;
        }
        if (E < 0)
            E = k;
        break;
    }
    bool passedEnd = false;
    for (int k = 0; k < n; ++k) {
        // The first assigned clamp behind C that can move far enough to keep the rear overhang
        // within its limit. With X0 1000, length 3000, overhang 300, width 150 and offset 20, its
        // upper boundary must exceed 3570.
        if (assigned[static_cast<std::size_t>(k)] && F < 0 && C >= 0 && k - C >= 1 && Up(k) > L + X0 - O - Xk(k) + V)
            F = k;
        // Once one clamp starts beyond the range, D no longer moves, whereas B still takes any
        // later clamp whose lower boundary lies within the range.
        if (Lo(k) > job.m_dRangeEnd)
            passedEnd = true;
        if (!passedEnd && assigned[static_cast<std::size_t>(k)])
            D = k;
        if (Lo(k) <= job.m_dRangeEnd)
            B = k;
    }
    // C and D must differ, because the part needs at least two assigned clamps.
    if (A < 0 || B < 0 || C < 0 || D < 0 || E < 0 || F < 0 || C >= D) {
        // The reasons are tried from cause to consequence: F is searched behind C, so a missing C
        // also leaves F unset and has to be reported first.
        std::string why;
        if (C < 0)
            why = krv::Format("no clamp assigned to magazine place %d reaches the part's front (X %.1f)",
                              place.GetPlaceNr() + 1, job.m_dRangeStart);
        else if (D < 0 || C >= D)
            why = krv::Format("the clamps assigned to magazine place %d from clamp %d on leave no second clamp "
                              "under the part (up to X %.1f)",
                              place.GetPlaceNr() + 1, C + 1, job.m_dRangeEnd);
        else if (F < 0)
            why = krv::Format("no clamp assigned to magazine place %d behind clamp %d reaches the part's rear "
                              "end (X %.1f, overhang at most %.1f mm)",
                              place.GetPlaceNr() + 1, C + 1, X0 + L, O);
        else
            why = krv::Format("no clamp of the machine reaches the part's range X %.1f to %.1f", job.m_dRangeStart,
                              job.m_dRangeEnd);
        return fail(krv::kErrClampNoRange, 38, why);
    }
    found = {A, B, C, D, E, F};
    return {};
}

// The front and rear candidates and the clamp range to start from: towards
// the front when a later place follows on the machine, else towards the rear.
void ChooseStartRange(Job& job, const CMachine& machine, const CMagazinplatz& place, int R, double xMax,
                      SearchIndexes& at)
{
    // References, so the narrowed E and F go back to the caller, which stores them in the job.
    int& C = at.C;
    int& D = at.D;
    int& E = at.E;
    int& F = at.F;
    int first = job.m_nFirstClamp;
    int last = job.m_nLastClamp;
    // FindSearchIndexes guarantees C below D, but the fixed blocks may since have moved the two
    // together or past each other; the else branch handles that.
    if (D > C) {
        // Keeps E within C to D - 1 and F within C + 1 to D, so each end has at least one
        // candidate. With C 2 and D 6, an E of 7 becomes 5 and an F of 1 becomes 3. The two
        // candidate ranges may overlap.
        E = std::min(E, D - 1);
        F = std::max(F, C + 1);
        E = std::max(E, C);
        F = std::min(F, D);
        for (int k = C; k <= E; ++k)
            job.m_FrontCandidates.at(static_cast<std::size_t>(k)) = 1;
        for (int k = F; k <= D; ++k)
            job.m_RearCandidates.at(static_cast<std::size_t>(k)) = 1;
        // A later place is one whose stop lies behind this place's stop but still within the
        // machine's travel.
        bool laterPlace = false;
        for (int i = 0; i < machine.m_Magazinplaetze.GetSize(); ++i) {
            const CMagazinplatz* other = machine.m_Magazinplaetze[i];
            if (other != nullptr && other->m_nAnschlagIndex != place.m_nAnschlagIndex &&
                other->m_AnschlagPos.x <= xMax && other->m_AnschlagPos.x > place.m_AnschlagPos.x)
                laterPlace = true;
        }
        if (laterPlace) {
            first = C;
            last = F;
            // Takes R clamps from the front on: with C 2, F 5, D 7 and R 3 the range 2 to 5
            // shrinks to 2 to 4. It never goes past D, so it may hold fewer than R.
            if (F - C + 1 != R)
                last = std::min(D, C + R - 1);
        } else {
            first = E;
            last = D;
            // The same counted back from the rear: with C 2, E 4, D 7 and R 3 the range becomes 5
            // to 7, and it never starts before C.
            if (D - E + 1 != R)
                first = std::max(C, D - R + 1);
        }
    } else {
        // C becomes the sole front candidate, no rear candidate is set, and the end of the range
        // stays as the job had it.
        E = C;
        job.m_FrontCandidates.at(static_cast<std::size_t>(C)) = 1;
        first = C;
    }
    job.m_nFirstClamp = first;
    job.m_nLastClamp = last;
}

}  // namespace

// Fills the job in the order its parts depend on one another: clamp lists, boundaries of other
// places, search indexes, fixed blocks, number of clamps, start range. realMachine may be null;
// otherwise the caller must hold its lock.
krv::Outcome CWorkflow_Krv::InitPositionierung(CSpannbockPositionierung& job, const CMagazinplatz& place,
                                               CMachine& machine, const CMachineData_Krv& data, CMachine* realMachine)
{
    const PositioningFailure fail{job};
    try {
        const int n = machine.m_Spanneinheiten.GetSize();
        job.m_nWorkGroup = 0;
        job.m_bFallback = 0;
        job.m_nWorkGroupCount = 3;
        job.m_nPlaceNr = place.GetPlaceNr();
        job.m_bMoveEntries = 1;
        job.m_bNewFrontClamp = 1;
        job.m_bNewRearClamp = 1;
        job.m_nClampCount = n;
        job.m_nFirstClamp = 0;
        job.m_nLastClamp = n - 1;
        if (n < 1)
            return fail(krv::kErrClampNoRange, 38);
        std::fill(job.m_GroupFinished.begin(), job.m_GroupFinished.end(), 0);
        // One flag per clamp, all zero. The lists below, including the local assigned, start as
        // copies and so have the same length.
        job.m_FrontCandidates.assign(static_cast<std::size_t>(n), 0);
        job.m_RearCandidates = job.m_FrontCandidates;
        job.m_FrontCandidatesLeft = job.m_FrontCandidates;
        job.m_RearCandidatesLeft = job.m_FrontCandidates;
        std::vector<uint8_t> assigned = job.m_FrontCandidates;
        job.m_Positions.assign(static_cast<std::size_t>(n), Job::kUnset);
        job.m_SavedPositions = job.m_Positions;

        job.m_pMagazinplatz = &place;
        job.m_pBgDaten = nullptr;
        // A bar without a section supplies its own part data; in the other cases the section's
        // data are used.
        if (const CStab* bar = place.GetStab(); bar != nullptr && place.GetTeilabschnitt() == nullptr)
            job.m_pBgDaten = bar->GetBgDaten();
        if (job.m_pBgDaten == nullptr)
            job.m_pBgDaten = PartDataOf(place);
        if (job.m_pBgDaten == nullptr)
            return fail(krv::kErrPlanNoPartData, krv::FindError(krv::kErrPlanNoPartData)->kind);
        for (EntryList& list : job.m_GroupEntries)
            list.clear();
        // All entries start in the first work group; the positioning or the presettings distribute
        // them later. The pointers are borrowed from the part data.
        for (const auto& entry : job.m_pBgDaten->m_BasisEintraege)
            if (entry)
                job.m_GroupEntries[0].push_back(entry.get());
        job.m_strPartName = job.m_pBgDaten->GetName();
        job.m_nPlaceIdent = place.m_nAnschlagIndex;
        job.m_dPlaceX = place.m_Position.x;
        job.m_dPartLength = place.GetProfileWidth();
        job.m_dRangeStart = place.m_dBelegtXMin;
        job.m_dRangeEnd = place.m_dBelegtXMax;
        const CProfilDaten* profile = job.m_pBgDaten->GetProfil();
        if (profile == nullptr)
            return fail(krv::kErrClampNoRange, 38);
        job.m_dMaxClampDistance = profile->m_Kenndaten.m_dMaxSpannbockabstand;

        if (krv::Outcome read = ReadClampUnits(job, machine, data, n); !read)
            return read;
        const double V = data.m_Spannbock_X_Versatz;

        // The boundaries that the other planned places set on shared clamps.
        if (realMachine != nullptr)
            if (krv::Outcome taken = TakeOtherPlacesBoundaries(job, place, *realMachine, n); !taken)
                return taken;
        // Copied after the other places' boundaries are in, so the working lists contain them.
        // What follows changes working lists only, and the reference lists keep the state without
        // this part.
        for (int g = 0; g < Job::kGroups; ++g)
            job.m_ClampLists[static_cast<std::size_t>(g)] = job.m_ReferenceClampLists[static_cast<std::size_t>(g)];

        job.m_dMinOverhang = data.m_MinProfilueberstand;
        job.m_dClampXOffset = V;
        // Indexes in the place's list that the machine does not have are ignored.
        for (int k : place.m_ArrayZugehoerigeSpannboecke)
            if (k >= 0 && k < n)
                assigned[static_cast<std::size_t>(k)] = 1;
        job.m_dMaxOverhang = profile->m_Kenndaten.m_dMaxProfilueberstand;
        const double L = job.m_dPartLength;

        SearchIndexes at;
        if (krv::Outcome found = FindSearchIndexes(job, place, assigned, n, at); !found)
            return found;
        const auto Xk = [&job](int k) { return job.m_ClampUnits.at(static_cast<std::size_t>(k)).m_X_Kollision; };
        const int A = at.A, B = at.B;
        // References into at, so the shifts made by the fixed blocks below reach ChooseStartRange.
        int& C = at.C;
        int& D = at.D;

        // Fixed blocks at the front and at the rear.
        ARRAY_SPANNBOCKLISTE& work0 = job.m_ClampLists[0];
        for (int k = A; k <= B && IsFixed(work0.at(static_cast<std::size_t>(k))); ++k) {
            CSpannbock& block = work0[static_cast<std::size_t>(k)];
            // A fixed clamp at the front cannot move away, so it must end before the part. With
            // width 150, position 800 and offset 20 it ends at 970, which is fine for a start of
            // 1000; its upper boundary becomes 830 and C moves behind it.
            if (Xk(k) + block.m_dPosition + V > job.m_dRangeStart)
                return fail(krv::kErrClampFixedInRange, 39,
                            krv::Format("clamp %d is fixed at X %.1f, inside the part's front (X %.1f)", k + 1,
                                        block.m_dPosition, job.m_dRangeStart));
            if (!block.AddMaxGrenze(CSpannbockBereichsGrenze(job.m_strPartName, static_cast<int16_t>(job.m_nPlaceNr),
                                                             job.m_dRangeStart - Xk(k) - V)))
                return fail(krv::kErrClampTooManyPresets, 39);
            C = std::max(C, k + 1);
        }
        for (int k = B; k >= A && IsFixed(work0.at(static_cast<std::size_t>(k))); --k) {
            CSpannbock& block = work0[static_cast<std::size_t>(k)];
            // The mirror case at the rear, where the width plays no part: with the range ending at
            // 4000 and an offset of 20, the clamp must stand at 4020 or beyond, and that is also
            // its new lower boundary.
            if (job.m_dRangeEnd > block.m_dPosition - V)
                return fail(krv::kErrClampFixedInRange, 39,
                            krv::Format("clamp %d is fixed at X %.1f, inside the part's rear end (X %.1f)", k + 1,
                                        block.m_dPosition, job.m_dRangeEnd));
            if (!block.AddMinGrenze(CSpannbockBereichsGrenze(job.m_strPartName, static_cast<int16_t>(job.m_nPlaceNr),
                                                             job.m_dRangeEnd + V)))
                return fail(krv::kErrClampTooManyPresets, 39);
            D = std::min(D, k - 1);
        }

        // Pitch and the number of clamps required; refused before any
        // division by zero.
        if (data.m_AxisBoundariesArray.empty())
            return fail(krv::kErrClampNoRange, 38);
        const double xMin = data.m_AxisBoundariesArray.front().m_X_Min_Pos;
        const double xMax = data.m_AxisBoundariesArray.front().m_X_Max_Pos;
        // Written as a negated comparison so that a value that is not a number is refused as well;
        // the test of P below works the same way.
        if (!(xMax > xMin))
            return fail(krv::kErrClampNoRange, 38);
        // Two thirds of the smaller of the permitted clamp distance and the part's length: 1500
        // and 3000 give a pitch of 1000.5.
        const double P = std::min(0.667 * job.m_dMaxClampDistance, 0.667 * L);
        if (!(P > 0.0))
            return fail(krv::kErrClampNoRange, 38);
        job.m_dClampPitch = P;
        job.m_dPitchSixth = P / 6.0;
        // Rounds length over pitch to the nearest whole number, with a minimum of 2: 3000 at a
        // pitch of 1000.5 gives 3.
        int R = std::max(2, static_cast<int>(std::trunc((0.5 * P + L) / P)));
        R = std::min(R, n);
        // Raises the number to the part's share of the machine: a part of 3000 on a travel of 6000
        // with 8 clamps takes 4, even if the pitch asks for 3.
        R = std::max(R, static_cast<int>(std::trunc(L / (xMax - xMin) * n + 0.5)));
        job.m_nClampsRequired = R;

        ChooseStartRange(job, machine, place, R, xMax, at);
        // The states read pos(k), the block's position in the working list;
        // before any state has placed a clamp it is where the clamp stands now.
        for (int k = 0; k < n; ++k)
            job.m_Positions[static_cast<std::size_t>(k)] = work0.at(static_cast<std::size_t>(k)).m_dPosition;
        job.m_nFirstReachable = A;
        job.m_nLastReachable = B;
        job.m_nFirstAssigned = C;
        job.m_nLastAssigned = D;
        job.m_nFrontZoneEnd = at.E;
        job.m_nRearZoneStart = at.F;
        job.m_bNewFrontClamp = 0;
        job.m_bNewRearClamp = 0;
        // Copied again because ChooseStartRange has only now set the candidates; the copies made
        // further up were all zero.
        job.m_FrontCandidatesLeft = job.m_FrontCandidates;
        job.m_RearCandidatesLeft = job.m_RearCandidates;
        return {};
    } catch (const std::out_of_range&) {
        // Every at() in this method and its helpers ends here when an index lies outside its list,
        // so the planning gets a failure and not an exception.
        return fail(krv::kErrWorkflowEntryMissing, 9);
    }
}

// Runs the positioning and then settles its result: positions go into the current group's list,
// later groups inherit them, an empty group is closed up, and no entry may be left out of the
// groups that get built.
krv::Outcome CWorkflow_Krv::ComputeClampPositionsAndWorkGroups(CSpannbockPositionierung& job)
{
    using Job = CSpannbockPositionierung;
    if (krv::Outcome positioned = job.Run(); !positioned)
        return positioned;
    try {
        const int count = std::clamp(job.m_nWorkGroupCount, 1, Job::kGroups);
        const int g0 = job.m_nWorkGroup;
        // Limits the index, so that a group number past the end still selects the last list.
        ARRAY_SPANNBOCKLISTE& current = job.m_ClampLists.at(static_cast<std::size_t>(std::min(g0, Job::kGroups - 1)));
        for (int k = job.m_nFirstClamp; k <= job.m_nLastClamp; ++k) {
            CSpannbock& block = current.at(static_cast<std::size_t>(k));
            block.m_dPosition = job.m_Positions.at(static_cast<std::size_t>(k));
            block.m_strName = job.m_strPartName;
            block.m_nId = static_cast<int16_t>(job.m_nPlaceIdent);
            // The mark also keeps the block from being overwritten by carry, which skips fixed
            // blocks.
            SetFixed(block, true);
            job.m_PlaceClampMap[k] = k;
        }
        // Copies each clamp that is neither marked to move nor fixed from the group before.
        // Working upwards lets a position pass through several groups. It starts at group 1 at the
        // earliest, as group 0 has nothing before it.
        const auto carry = [&job, count](int from) {
            for (int g = std::max(from, 1); g <= std::min(count, Job::kGroups - 1); ++g) {
                ARRAY_SPANNBOCKLISTE& to = job.m_ClampLists[static_cast<std::size_t>(g)];
                const ARRAY_SPANNBOCKLISTE& prev = job.m_ClampLists[static_cast<std::size_t>(g - 1)];
                for (std::size_t k = 0; k < to.size() && k < prev.size(); ++k)
                    if (!IsMoveMarked(to[k]) && !IsFixed(to[k]))
                        to[k] = prev[k];
            }
        };
        carry(g0);
        // Only the first empty work group is removed.
        for (int g = 0; g < count - 1; ++g) {
            // Closes the gap by moving the later groups down by one: with three groups a, empty, c
            // the result is a, c, empty. Of the clamp lists only the blocks of the clamp range
            // move along.
            if (!job.m_GroupEntries[static_cast<std::size_t>(g)].empty())
                continue;
            for (int h = g; h < count - 1; ++h) {
                job.m_GroupEntries[static_cast<std::size_t>(h)] = job.m_GroupEntries[static_cast<std::size_t>(h + 1)];
                for (int k = job.m_nFirstClamp; k <= job.m_nLastClamp; ++k)
                    job.m_ClampLists[static_cast<std::size_t>(h)].at(static_cast<std::size_t>(k)) =
                        job.m_ClampLists[static_cast<std::size_t>(h + 1)].at(static_cast<std::size_t>(k));
            }
            // Without this the last group's entries would stand in two groups. The group count is
            // not lowered; BuildWorkGroups stops at the empty group instead.
            job.m_GroupEntries[static_cast<std::size_t>(count - 1)].clear();
            break;
        }
        // Repeated because the shift has given some groups a different predecessor.
        carry(g0);
        if (g_pGlobalMachineManager != nullptr) {
            const ARRAY_SPANNBOCKLISTE& list0 = job.m_ClampLists[0];
            for (std::size_t k = 0; k < list0.size(); ++k) {
                char line[160];
                std::snprintf(
                    line, sizeof line,
                    "ComputeClampPositionsAndWorkGroups: clamp=%d, position=%5.2f, bewegen=%d, festgelegt=%d ",
                    static_cast<int>(k), list0[k].m_dPosition, IsMoveMarked(list0[k]) ? 1 : 0,
                    IsFixed(list0[k]) ? 1 : 0);
                g_pGlobalMachineManager->AddProcessLog(line, true, true);
            }
        }
        // Every entry of the part must lie in a work group that is built.
        std::set<const CBasisEintrag*> built;
        // Stops at the first empty group exactly as BuildWorkGroups does. If groups 1 and 2 of
        // three were empty, the shift leaves group 1 empty and the entries in group 2, which would
        // not be built, so the plan fails here.
        for (int g = 0; g < count && !job.m_GroupEntries[static_cast<std::size_t>(g)].empty(); ++g)
            built.insert(job.m_GroupEntries[static_cast<std::size_t>(g)].begin(),
                         job.m_GroupEntries[static_cast<std::size_t>(g)].end());
        for (const auto& list : job.m_GroupEntries)
            for (const CBasisEintrag* entry : list)
                if (built.count(entry) == 0) {
                    job.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrWorkflowEntryNotBuilt;
                    job.m_FehlerInfo.m_FehlerDaten.m_nGruppe = 38;
                    return krv::Outcome(job.m_FehlerInfo.m_FehlerDaten);
                }
        return {};
    } catch (const std::out_of_range&) {
        job.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrWorkflowEntryMissing;
        job.m_FehlerInfo.m_FehlerDaten.m_nGruppe = 9;
        return krv::Outcome(job.m_FehlerInfo.m_FehlerDaten);
    }
}

// Builds the clamp moves of a group before its machining. After a failure data is left partly
// filled, which does no harm to the place because Plan then discards it.
krv::Outcome CWorkflow_Krv::BuildWorkGroups(CMachine& machine, CWorkflowData& data, CSpannbockPositionierung& job,
                                            bool sort)
{
    data.ClearChannels();
    // Collects the entries of the groups already built, so that sorting and the predecessor check
    // of a later group can take them into account.
    EntryList done;
    for (int g = 0; g < job.m_nWorkGroupCount && g < CSpannbockPositionierung::kGroups &&
                    !job.m_GroupEntries[static_cast<std::size_t>(g)].empty();
         ++g) {
        if (krv::Outcome clamps = BuildClampChannelGroup(machine, data, g, job); !clamps)
            return clamps;
        if (krv::Outcome machining = BuildMachiningChannelGroup(
                data, machine, g, job.m_GroupEntries[static_cast<std::size_t>(g)], done, sort);
            !machining)
            return machining;
    }
    return {};
}

// One element serves all the moves of the group; its order code and position are set anew before
// each AddElement. A clamp can yield up to three: its position, its lower boundary and its upper
// boundary.
krv::Outcome CWorkflow_Krv::BuildClampChannelGroup(CMachine& machine, CWorkflowData& data, int g,
                                                   CSpannbockPositionierung& job)
{
    CVirtualNcChannel* channel = data.GetChannel(CWorkflowData::kClampChannel);
    if (channel == nullptr)
        return NotBuilt(krv::kErrWorkflowClampMoveNotBuilt, "the workflow data have no clamp channel");
    if (g < 0 || g >= CSpannbockPositionierung::kGroups)
        return NotBuilt(krv::kErrWorkflowClampMoveNotBuilt, krv::Format("work group %d does not exist", g + 1));
    std::unique_ptr<CElementSpanneinheit> element = NewElementSpanneinheit();
    element->m_nKanal = CWorkflowData::kClampChannel;
    element->m_nArbeitsgruppe = g;
    element->m_Daten.assign(1, CDatenSpanneinheit());
    // Name and place number identify this part's own boundaries among those of a block. The
    // lookups work on copies of the key, whose position is read afterwards.
    const CSpannbockBereichsGrenze key(job.m_strPartName, static_cast<int16_t>(job.m_nPlaceNr), 0.0);
    const ARRAY_SPANNBOCKLISTE& blocks = job.m_ClampLists[static_cast<std::size_t>(g)];
    const double X0 = job.m_dPlaceX;
    const double L = job.m_dPartLength;
    for (std::size_t k = 0; k < blocks.size() && k < job.m_ClampUnits.size(); ++k) {
        const CSpannbock& block = blocks[k];
        const CClampData& unit = job.m_ClampUnits[k];
        CDatenSpanneinheit& record = element->m_Daten[0];
        record.m_nIndex = static_cast<int32_t>(k);
        const bool inRange = static_cast<int>(k) >= job.m_nFirstClamp && static_cast<int>(k) <= job.m_nLastClamp;
        CSpannbockBereichsGrenze lower = key;
        CSpannbockBereichsGrenze upper = key;
        const bool hasLower = block.ContainsMinGrenze(lower);
        const bool hasUpper = block.ContainsMaxGrenze(upper);
        if (inRange) {
            element->m_nAuftrag = 1;
            record.m_dPosition = block.m_dPosition;
            if (!channel->AddElement(*element, nullptr, g))
                return NotBuilt(krv::kErrWorkflowClampMoveNotBuilt, ClampMove(*element, g));
        }
        if (hasLower) {
            element->m_nAuftrag = 16;
            // Within the range the boundary is the part's start, but not below the clamp's travel:
            // X0 1000 with a travel from 1200 gives 1200. For other clamps the boundary stored in
            // the block is passed on.
            record.m_dPosition = inRange ? std::max(X0, unit.m_Verschiebposition_Min) : lower.m_dPosition;
            if (!channel->AddElement(*element, &machine, g))
                return NotBuilt(krv::kErrWorkflowClampMoveNotBuilt, ClampMove(*element, g));
        }
        if (hasUpper) {
            element->m_nAuftrag = 17;
            // The mirror value at the part's end: length 3000, X0 1000, a right-hand difference of
            // 10 and width 150 give 3860, capped at the end of the travel.
            // TakeOtherPlacesBoundaries reads these moves when another place is planned.
            record.m_dPosition =
                inRange ? std::min(L + X0 + unit.m_X_KollDiffRechts - unit.m_X_Kollision, unit.m_Verschiebposition_Max)
                        : upper.m_dPosition;
            if (!channel->AddElement(*element, &machine, g))
                return NotBuilt(krv::kErrWorkflowClampMoveNotBuilt, ClampMove(*element, g));
        }
    }
    return {};
}

// Orders a copy of the group, so the job's own list keeps its order, and adds one element per
// entry to the machining channel.
krv::Outcome CWorkflow_Krv::BuildMachiningChannelGroup(CWorkflowData& data, CMachine& machine, int g,
                                                       const EntryList& entries, EntryList& done, bool sort)
{
    EntryList ordered = entries;
    if (sort) {
        int stock = -1;
        // Sorting starts from the tool already loaded in the first unit; -1 stands for no loaded
        // tool.
        if (const CBearbeitungseinheit* unit = machine.GetUnitByIndex(0); unit != nullptr && unit->IsToolLoaded())
            stock = unit->GetToolPlace().GetStockPlaceNr();
        if (!SortEntries(stock, ordered, &done))
            return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
    }
    // Also runs when nothing was sorted, so an order given by presettings must pass the
    // predecessor check as well.
    if (!CheckPredecessors(ordered, &done))
        return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
    CVirtualNcChannel* channel = data.GetChannel(CWorkflowData::kMachiningChannel);
    if (channel == nullptr)
        return NotBuilt(krv::kErrWorkflowEntryNotBuilt, "the workflow data have no machining channel");
    std::unique_ptr<CElementBasisEintrag> element = NewElementBasisEintrag();
    element->m_nKanal = CWorkflowData::kMachiningChannel;
    element->m_nArbeitsgruppe = g;
    element->m_nAuftrag = 1;
    for (CBasisEintrag* entry : ordered) {
        element->m_BasisEintrag = *entry;
        // The element refers back to the part's own entry, which must therefore stay alive as long
        // as this pointer is used.
        element->m_pQuellEintrag = entry;
        // Not applied here: the copy's unit has neither the spindle speed nor
        // the zero point that generation sets before each entry, so the
        // entry checks of a macro entry would refuse every such part. They
        // run when the program is generated.
        if (!channel->AddElement(*element, nullptr, g))
            return NotBuilt(krv::kErrWorkflowEntryNotBuilt,
                            krv::Format("machining entry \"%s\" of work group %d", entry->GetID().c_str(), g + 1));
    }
    // Added at the end, so that the sort and the check above saw the entries of earlier groups
    // only.
    done.insert(done.end(), entries.begin(), entries.end());
    return {};
}

// Uses the first work group's list and hands over one position for every clamp in index order,
// including clamps outside the part's range. Plan calls it with the machine copy, so no real clamp
// moves here.
void CWorkflow_Krv::ApplyClampPositions(CMachine& machine, const CSpannbockPositionierung& job)
{
    std::vector<double> positions;
    for (const CSpannbock& block : job.m_ClampLists[0])
        positions.push_back(block.m_dPosition);
    machine.SetClampPositions(positions);
}
