#include "ncgen/NcProgram_Krv.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "collision/CollisionCheck.h"
#include "collision/ContourClampCache.h"
#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturVariable.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/MachineJobServices.h"
#include "machine/MachinePlcLink.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "machine/Spanneinheit.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcChannelMotions_Krv.h"
#include "ncgen/NcProgramFiles.h"
#include "ncgen/WorkflowData.h"
#include "platform/Files.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CNcProgram_Krv, CNcProgram)

namespace {

constexpr int kType = CMachineIdentifier::kTypeKrv;

void SetError(CHWQFehlerInfo& error, krv::ErrorNumber number, int kind, const std::string& text = {})
{
    error.m_FehlerDaten.Reset();
    error.m_FehlerDaten.m_nFehlerNr = number;
    error.m_FehlerDaten.m_nGruppe = kind;
    error.m_FehlerDaten.m_strText1 = text;
}

// A step that failed: its record, or this number when it left none. False.
bool Refuse(CHWQFehlerInfo& error, krv::ErrorNumber number, const std::string& text = {})
{
    if (error.m_FehlerDaten.m_nFehlerNr == 0)
        SetError(error, number, krv::FindError(number)->kind, text);
    return false;
}

// A failure of generation as its caller reports it: the record that the
// failing step left, else this number with the text; the caller's own
// message tells it.
krv::Outcome Refused(CHWQFehlerInfo& error, krv::ErrorNumber number, const std::string& text = {})
{
    Refuse(error, number, text);
    krv::Outcome failure = krv::Outcome::ToldByCaller(number);
    failure.error() = error.m_FehlerDaten;
    return failure;
}

// A step's failure carried on: a message box stays the box the caller
// shows, while the record names the step as a plain failure does.
krv::Outcome Refused(krv::Outcome step, CHWQFehlerInfo& error, krv::ErrorNumber number, const std::string& text)
{
    krv::Outcome failure = Refused(error, number, text);
    return step.told() == krv::Outcome::Told::AsBox ? step : failure;
}

// Releases a machine lock on every way out.
struct MachineLock {
    CPointerSaveMachine handle;
    bool held = false;
    void Release()
    {
        if (held && g_pGlobalMachineManager != nullptr)
            g_pGlobalMachineManager->ReleasePointerSaveMachine(handle);
        held = false;
    }
    ~MachineLock() { Release(); }
};

// The machining entries of a place's plan, by their ID.
std::map<std::string, CBasisEintrag*> PlannedEntries(CMagazinplatz& place)
{
    std::map<std::string, CBasisEintrag*> entries;
    auto* data = dynamic_cast<CWorkflowData*>(place.m_pWorkflowData.get());
    if (data == nullptr)
        return entries;
    for (int c = 0; c < data->GetChannelCount(); ++c) {
        CVirtualNcChannel* channel = data->GetChannel(c);
        for (int g = 0; channel != nullptr && g < channel->GetSize(); ++g) {
            CWorkGroup* group = channel->GetWorkGroup(g);
            for (int i = 0; group != nullptr && i < group->GetSize(); ++i) {
                CElementBasisEintrag* e = nullptr;
                if (group->GetAt(i)->GetElementBasisEintrag(e) && e != nullptr)
                    entries.emplace(e->m_BasisEintrag.GetID(), &e->m_BasisEintrag);
            }
        }
    }
    return entries;
}

// The predecessor and successor links of the planned entries of the copy
// still name the entries of the machine the plan was made on (the caller
// holds its lock, so they can be read): each takes the copy's entry of the
// same ID in the same place's plan. A link without its counterpart stays as
// it is, so that the ordering refuses it rather than drops it.
void RelinkPlannedEntries(CMachine& original, CMachine& copy)
{
    const int places = std::min(original.m_Magazinplaetze.GetSize(), copy.m_Magazinplaetze.GetSize());
    for (int p = 0; p < places; ++p) {
        CMagazinplatz* place = copy.m_Magazinplaetze.GetAt(p);
        if (place == nullptr)
            continue;
        const std::map<std::string, CBasisEintrag*> entries = PlannedEntries(*place);
        auto counterpart = [&entries](CBasisEintrag* link) -> CBasisEintrag* {
            if (link == nullptr)
                return nullptr;
            const auto it = entries.find(link->GetID());
            return it != entries.end() ? it->second : link;
        };
        for (const auto& [id, entry] : entries) {
            entry->m_pVorgaenger = counterpart(entry->m_pVorgaenger);
            entry->m_pNachfolger = counterpart(entry->m_pNachfolger);
        }
    }
}

}  // namespace

CNcProgram_Krv::CNcProgram_Krv()
{
    m_nMaschinentyp = kType;
    m_bErsteGruppe = 0;
    m_bSpannplan = 1;
    InitStatus(0);
}

bool CNcProgram_Krv::GetPreferredSwivelAngles(int, CSchwenkwinkel& out)
{
    out = CSchwenkwinkel(CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    return true;
}

CNcProgram& CNcProgram_Krv::Copy(const CNcProgram& other)
{
    CNcProgram::Copy(other);
    if (auto* o = dynamic_cast<const CNcProgram_Krv*>(&other); o != nullptr && o != this) {
        m_dParkX = o->m_dParkX;
        m_dMaxSpannZ = o->m_dMaxSpannZ;
        m_bErsteGruppe = o->m_bErsteGruppe;
        m_bSpannplan = o->m_bSpannplan;
    }
    return *this;
}

std::filesystem::path CNcProgram_Krv::GetMainProgramPath() const
{
    if (m_strNcVerzeichnis.empty())
        return {};
    std::filesystem::path dir(m_strNcVerzeichnis);
    // Nothing is written at the root of a file system.
    if (dir.relative_path().empty() || dir.lexically_normal() == dir.root_path())
        return {};
    return krv::JoinPath(dir, "MPF0001");
}

bool CNcProgram_Krv::CheckPartCounts(CMachine* machine)
{
    if (machine == nullptr)
        return false;
    std::map<std::string, int> onMachine;
    for (int i = 0; i < machine->m_Magazinplaetze.GetSize(); ++i) {
        CMagazinplatz* place = machine->m_Magazinplaetze.GetAt(i);
        if (place != nullptr && place->m_nBelegt == 1)
            if (const CPlaceContent* content = place->GetPartContent())
                ++onMachine[content->GetBgName()];
    }
    // Without the job's header list no counts are known and nothing is refused.
    krv::MachineJobServices* job = krv::GetMachineJobServices();
    for (const auto& [name, count] : onMachine) {
        int target = 0, produced = 0;
        if (job == nullptr || !job->GetBgCounts(name, target, produced))
            continue;
        if (target < produced + count)
            return Refuse(
                m_FehlerInfo, krv::kErrGeneratePartCounts,
                krv::Format("%s: %d on the places, %d of %d produced", name.c_str(), count, produced, target));
    }
    return true;
}

bool CNcProgram_Krv::TakeStateFromPlc()
{
    CMachinePlcLink* plc = krv::GetMachinePlcLink(kType);
    if (plc == nullptr || !plc->GetConnectState() || !m_pMaschine)
        return false;
    // Before the PLC has reported its clamp positions the copy keeps those
    // of the machine: zeros from an empty record are no positions.
    if (plc->GetSpannbockPositionenGueltig())
        for (int i = 0; i < m_pMaschine->m_Spanneinheiten.GetSize(); ++i)
            m_pMaschine->m_Spanneinheiten.GetAt(i)->m_dSpannposition = plc->GetSpannbockPosition(i);
    auto* unit = dynamic_cast<CBearbeitungseinheit_Krv*>(m_pMaschine->GetUnitByIndex(0));
    const CMachineData* data = krv::GetMachineDataOf(kType);
    if (unit == nullptr || data == nullptr)
        return false;
    if (!unit->ChangeTool(m_pMaschine.get(), plc->GetWerkzeugplatz(),
                          CSchwenkwinkel(CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset),
                          CVektor(300.0, 0.0, data->m_Z_SicherheitAbsolut), 1))
        return false;
    unit->m_nMagazinplatzNr = -1;
    return true;
}

bool CNcProgram_Krv::AttachMachineCopy(CMachine* machine)
{
    const CMachineData* data = krv::GetMachineDataOf(kType);
    CStoerkonturVariableArray* variables = nullptr;
    if (data == nullptr || g_pGlobalMachineManager == nullptr ||
        !g_pGlobalMachineManager->GetMachineVariables(variables, kType) || variables == nullptr)
        return Refuse(m_FehlerInfo, krv::kErrGenerateNoMachineData);
    for (int c = 0; c < m_Kanaele.GetSize(); ++c)
        m_Kanaele.Get(c)->m_SyncPunkte.SetDynamischeAnzahl(1000);
    if (!CNcProgram::AttachMachineCopy(machine) || !m_pMaschine)
        return Refuse(m_FehlerInfo, krv::kErrGenerateMachineCopy);
    // The copy and the copies made from it during generation build each
    // clamp contour once for every clamp state they meet.
    m_pMaschine->m_pClampContourCache = std::make_shared<CContourClampCache>();
    if (machine != nullptr)
        RelinkPlannedEntries(*machine, *m_pMaschine);
    auto* unit = m_pMaschine->GetUnitByIndex(0);
    if (unit == nullptr) {
        SetError(m_FehlerInfo, krv::kErrMachineVariableMissing, 43);
        return false;
    }
    const bool office =
        g_pGlobalMachineManager->IsBueroVersion() ||
        g_pGlobalMachineManager->GetTypCurrentActivMachine() != g_pGlobalMachineManager->GetTypEffectiveMachine();
    if (office) {
        if (data->m_AxisBoundariesArray.empty())
            return Refuse(m_FehlerInfo, krv::kErrGenerateNoAxisLimits);
        const CAxisBoundaries& b = data->m_AxisBoundariesArray.front();
        CVektor middle((b.m_X_Min_Pos + b.m_X_Max_Pos) / 2.0, (b.m_Y_Min_Pos + b.m_Y_Max_Pos) / 2.0,
                       b.m_Z_Max_Pos - 10.0);
        if (!unit->Move(m_pMaschine.get(), middle, false, false))
            return Refuse(m_FehlerInfo, krv::kErrGenerateUnitNotMoved);
    } else {
        TakeStateFromPlc();
    }
    if (!unit->IsToolLoaded()) {
        SetError(m_FehlerInfo, krv::kErrMachineVariableMissing, 43);
        return false;
    }
    double z = 0.0;
    if (!variables->GetWert(&z, "SpannbockNullpunkt_Z", 0)) {
        SetError(m_FehlerInfo, krv::kErrMachineVariableMissing, 112,
                 LoadHostTextFormatted(34547, "SpannbockNullpunkt_Z"));
        return false;
    }
    m_dMaxSpannZ = z;
    std::vector<std::pair<double, double>> intervals;
    for (int i = 0; i < m_pMaschine->m_Magazinplaetze.GetSize(); ++i) {
        CMagazinplatz* place = m_pMaschine->m_Magazinplaetze.GetAt(i);
        if (place == nullptr || place->m_nBelegt != 1)
            continue;
        CVektor r = place->GetReferencePosition();
        intervals.emplace_back(r.x, r.x + place->GetProfileWidth());
        if (intervals.size() > 8) {
            SetError(m_FehlerInfo, krv::kErrMachineVariableMissing, 96);
            return false;
        }
        if (place->GetProfileHeight() + r.z > m_dMaxSpannZ)
            m_dMaxSpannZ = place->GetProfileHeight() + r.z;
    }
    m_dParkX = data->m_Freifahren_min_X_Position + 1.0;
    for (const auto& [s, e] : intervals) {
        if (m_dParkX + data->m_Kabine_X_RechtsOffset > s - data->m_MinEinlegeAbstand)
            m_dParkX = e + data->m_Kabine_X_LinksOffset;
        if (m_dParkX > data->m_Freifahren_max_X_Position) {
            m_dParkX = data->m_Freifahren_max_X_Position;
            break;
        }
    }
    return true;
}

krv::Outcome CNcProgram_Krv::Generate(CMachine* machine, bool checkOnly)
{
    m_FehlerInfo.Reset();
    if (g_pGlobalMachineManager == nullptr)
        return Refused(m_FehlerInfo, krv::kErrGenerateNoManager);
    // An empty NC directory, or the root of a file system, is refused before
    // anything is locked.
    const std::filesystem::path path = GetMainProgramPath();
    if (!checkOnly && path.empty()) {
        SetError(m_FehlerInfo, krv::kErrFileAccess, 1, m_strNcVerzeichnis);
        return Refused(m_FehlerInfo, krv::kErrFileAccess);
    }
    MachineLock lock;
    if (machine == nullptr) {
        lock.held = g_pGlobalMachineManager->GetPointerSaveMachine(lock.handle, kType, "NcProgram_Krv", __LINE__);
        machine = lock.held ? lock.handle.GetPointerMachine() : nullptr;
        if (machine == nullptr)
            return Refused(m_FehlerInfo, krv::kErrGenerateNotLocked);
    }
    if (!CheckPartCounts(machine))
        return Refused(m_FehlerInfo, krv::kErrGeneratePartCounts);
    CMachinePlcLink* plc = krv::GetMachinePlcLink(kType);
    if (plc == nullptr)
        return Refused(m_FehlerInfo, krv::kErrGenerateNoPlcLink);
    if (!plc->GetSchwenkversatzGueltig()) {
        // The caller shows the host's box; the record says it in words too.
        Refuse(m_FehlerInfo, krv::kErrGenerateSwivelOffset, LoadHostText(35081));
        return krv::Outcome::Box(krv::kErrGenerateSwivelOffset, LoadHostText(35081), krv::kMbIconExclamation);
    }
    // A PLC that is linked but has not reported its clamps yet leaves their
    // places unknown: no clamp move is planned from guessed positions.
    if (!g_pGlobalMachineManager->IsBueroVersion() && plc->GetConnectState() && !plc->GetSpannbockPositionenGueltig()) {
        SetError(m_FehlerInfo, krv::kErrNoClampReport, 38,
                 "the PLC is linked but has not reported where the clamps stand; no clamp move is planned");
        return Refused(m_FehlerInfo, krv::kErrNoClampReport);
    }
    // The machine copy takes every place with its workflow data while the
    // machine is locked; from here on generation reads only its own copies.
    const bool attached = AttachMachineCopy(machine);
    lock.Release();
    if (!attached)
        return Refused(m_FehlerInfo, krv::kErrGenerateMachineCopy);
    // The entries placed in earlier steps point into the merged channels
    // below: they are let go together when generation ends.
    struct ForgetPlacedEntries {
        std::vector<CBasisEintrag*>& placed;
        ~ForgetPlacedEntries() { placed.clear(); }
    } forgetPlaced{m_Eintraege};
    CVirtualNcChannel merged;  // M: the machining channels of all places
    CVirtualNcChannel clamps;  // K: the clamp channels of all places
    for (int i = 0; i < m_pMaschine->m_Magazinplaetze.GetSize(); ++i) {
        CMagazinplatz* place = m_pMaschine->m_Magazinplaetze.GetAt(i);
        auto* data = place ? dynamic_cast<CWorkflowData*>(place->m_pWorkflowData.get()) : nullptr;
        if (data == nullptr || !data->m_bGueltig)
            continue;
        if (const CVirtualNcChannel* c = data->GetChannel(CWorkflowData::kMachiningChannel))
            merged.MergeWorkGroups(*c);
        if (const CVirtualNcChannel* c = data->GetChannel(CWorkflowData::kClampChannel))
            clamps.MergeWorkGroups(*c);
    }
    if (merged.GetSize() == 0 || clamps.GetSize() == 0)
        return Refused(m_FehlerInfo, krv::kErrGenerateNothingPlanned);
    // The steps are built on a working copy, and the check and the writing
    // read the start state; both are read for their units, clamps and tools
    // and for the places' records, state, sections and profiles, while the
    // entries and plans come from the merged channels. So neither takes a
    // copy of the places' entry lists, workflow data or whole BG data.
    std::unique_ptr<CMachine> working = CopyMachineLight(*m_pMaschine);
    std::unique_ptr<CMachine> start = CopyMachineLight(*m_pMaschine);
    if (!working || !start)
        return Refused(m_FehlerInfo, krv::kErrGenerateMachineCopy);
    // Where the clamps stand, as the machine copy holds them: with a PLC
    // link the PLC's report, which the copy took when it was attached;
    // without one (an office installation, or a program generated before a
    // run) the positions the machine last knew. The moves are planned from
    // there and the blocks fetch each clamp there, so both read one source.
    std::vector<double> standing;
    m_pMaschine->GetSpannbockPositionen(standing);
    m_Spannpositionen.SetSize(static_cast<int>(standing.size()));
    for (int i = 0; i < static_cast<int>(standing.size()); ++i)
        m_Spannpositionen[i] = standing[static_cast<std::size_t>(i)];
    m_StartSpannpositionen = m_Spannpositionen;

    bool first = true;
    m_bErsteGruppe = 1;
    int i = 0;
    for (; i < merged.GetSize(); ++i) {
        CWorkGroupArray groups(kChannelCount);
        if (!BuildClampWorkGroup(working.get(), clamps.GetWorkGroup(i), groups[kClampChannel], m_Spannpositionen,
                                 first))
            return Refused(m_FehlerInfo, krv::kErrGenerateWorkGroup, krv::Format("clamp work group %d", i + 1));
        if (krv::Outcome built =
                BuildMachiningWorkGroup(working.get(), merged.GetWorkGroup(i), groups[kMachiningChannel], first);
            !built)
            return Refused(std::move(built), m_FehlerInfo, krv::kErrGenerateWorkGroup,
                           krv::Format("machining work group %d", i + 1));
        first = false;
        const CWorkGroup* step = merged.GetWorkGroup(i);
        const bool empty = step == nullptr || step->GetSize() == 0;
        if (krv::Outcome appended = AppendWorkGroup(groups); !appended)
            return Refused(std::move(appended), m_FehlerInfo, krv::kErrGenerateWorkGroup,
                           krv::Format("work group %d", i + 1));
        if (empty)
            break;
        m_bErsteGruppe = 0;
    }
    working.reset();
    AlignChannels();
    for (int g = i; g < merged.GetSize(); ++g)
        if (merged.GetWorkGroup(g)->GetSize() > 0)
            return Refused(m_FehlerInfo, krv::kErrGenerateAfterEmptyGroup, krv::Format("work group %d", g + 1));

    // The start state becomes the program's machine (the check reads it and
    // leaves it as it found it), instead of being copied into it.
    m_pMaschine = std::move(start);
    {
        CNcProgramMotions motions(*m_pMaschine, *this);
        m_pKollisionspruefung = std::make_unique<CCollisionCheck>();
        CollisionCheckResult check = m_pKollisionspruefung->Pruefen(motions);
        if (!check.Ran()) {
            m_FehlerInfo.m_FehlerDaten = check.outcome.error();
            return Refused(m_FehlerInfo, krv::kErrGenerateCheckNotRun);
        }
        if (check.collision) {
            // A program known to collide is never written or reported as
            // good, on an office installation neither.
            m_FehlerInfo.m_FehlerDaten = check.outcome.error();
            return std::move(check.outcome);
        }
    }
    if (checkOnly) {
        m_nGeschrieben = 1;
        m_bFertig = 1;
        return {};
    }
    return WriteProgram(path);
}

krv::Outcome CNcProgram_Krv::WriteProgram(const std::filesystem::path& path)
{
    NcHeaderValues header;
    const CMachineData* data = krv::GetMachineDataOf(kType);
    if (data == nullptr)
        return Refused(m_FehlerInfo, krv::kErrGenerateNoMachineData);
    header.productName = g_pGlobalMachineManager->m_strHostProductName;
    const auto& v = g_pGlobalMachineManager->m_HostFileVersion;
    header.productVersion = krv::Format("%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
    header.machineTypeName = g_pGlobalMachineManager->GetRealMachineID().GetMachineType();
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &header.time);
    header.zSicherheitAbsolut = data->m_Z_SicherheitAbsolut;
    header.offsetSicherheitsebene = data->m_OffsetSicherheitsebene;
    header.aufspannungMaxKollZ = data->m_dAufspannung_1_MaxKoll_Z;
    // The highest hold-down over the machine's X range, as the machine copy
    // stands at the start; without it R501 falls back to the safe Z.
    if (auto* krvMachine = dynamic_cast<CMachine_Krv*>(m_pMaschine.get())) {
        double holdDown = 0.0;
        if (krvMachine->GetHoldDownHeight(holdDown, nullptr, nullptr, true, 0))
            header.maxNiederhalterZ = holdDown;
    }
    // The file is replaced atomically when complete: a failed write keeps
    // the previous program rather than deleting it first.
    // An entry that cannot write its moves stops generation with its error.
    if (const krv::Outcome written = WriteMainProgram(path, m_Kanaele, m_pMaschine.get(), header, m_dParkX); !written) {
        m_FehlerInfo.m_FehlerDaten = written.error();
        return Refused(m_FehlerInfo, krv::kErrFileAccess);
    }
    m_nGeschrieben = 1;
    m_bFertig = 1;
    return {};
}
