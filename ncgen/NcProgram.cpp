/*
 * Keeps the state of one program while it is being built: the channels with their work groups, a
 * private machine copy, the placed entries and the status. AttachMachineCopy prepares a run by
 * taking a fresh machine copy and emptying the channels, while Copy and CopyStatus carry a
 * program's state over to another one. The Need... questions compare an entry with the state of a
 * given machine and answer true when that state cannot be determined, so a step is rather written
 * than left out. The generation hooks here only give refusing answers for derived classes to
 * override.
 */
#include "ncgen/NcProgram.h"

#include <algorithm>
#include <cmath>

#include "collision/CollisionCheck.h"
#include "foundation/ErrorTable.h"
#include "frame/DateiProtokoll.h"
#include "frame/GlobalMachineManager.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/Machine_Krv.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CNcProgram, CObject)

std::unique_ptr<CMachine> CopyMachine(const CMachine& source)
{
    std::unique_ptr<CMachine> copy = CMachine_Krv::CreateForCopy(source);
    if (copy)
        copy->Copy(source);
    return copy;
}

std::unique_ptr<CMachine> CopyMachineLight(const CMachine& source)
{
    std::unique_ptr<CMachine> copy = CMachine_Krv::CreateForCopy(source);
    if (copy)
        copy->CopyAsWorkingCopy(source);
    return copy;
}

CNcProgram::CNcProgram()
{
    InitStatus(0);
}

CNcProgram::~CNcProgram()
{
    // The machine copy goes before the channels. Left to the members' own destruction the order
    // would be the reverse, since m_Kanaele is declared later.
    m_pMaschine.reset();
    m_Kanaele.ClearAll();
}

int CNcProgram::SelectSwivelAngles(CBasisEintrag*, CSchwenkwinkel)
{
    return -1;
}

bool CNcProgram::GetPreferredSwivelAngles(int, CSchwenkwinkel&)
{
    return false;
}

krv::Outcome CNcProgram::Generate(CMachine*, bool)
{
    return krv::Outcome::ToldByCaller(krv::kErrGenerationFailed);
}

bool CNcProgram::BuildClampWorkGroup(CMachine*, const CWorkGroup*, CWorkGroup&, CClampPositionArray&, bool)
{
    return false;
}

bool CNcProgram::CheckSwivelSolution(CBasisEintrag*, CToolPlace, CSchwenkwinkel&)
{
    return false;
}

void CNcProgram::InitStatus(int mode)
{
    // The error info and the program value are not touched here; mode is cut to eight bits.
    m_bFertig = 0;
    m_nModus = static_cast<uint8_t>(mode);
    m_nGeschrieben = 0;
}

CNcProgram& CNcProgram::Copy(const CNcProgram& other)
{
    m_nMaschinentyp = other.m_nMaschinentyp;
    m_FehlerInfo = other.m_FehlerInfo;
    m_bFertig = other.m_bFertig;
    m_nModus = other.m_nModus;
    m_nGeschrieben = other.m_nGeschrieben;
    m_strNcVerzeichnis = other.m_strNcVerzeichnis;
    m_dProgrammwert = other.m_dProgrammwert;
    // Needed before the reset below, which would otherwise destroy the very machine that is to be
    // copied.
    if (&other == this)
        return *this;
    m_pMaschine.reset();
    if (other.m_pMaschine)
        m_pMaschine = CopyMachine(*other.m_pMaschine);
    // With equal sizes each channel index of other exists here as well. The placed entries and the
    // collision check are not taken over.
    m_Kanaele.SetSize(other.m_Kanaele.GetSize());
    for (int c = 0; c < other.m_Kanaele.GetSize(); ++c)
        m_Kanaele.Get(c)->CopyFrom(*other.m_Kanaele.Get(c));
    return *this;
}

// The machine type, the NC directory and the machine copy of this program stay as they are.
void CNcProgram::CopyStatus(const CNcProgram& other)
{
    m_FehlerInfo = other.m_FehlerInfo;
    m_bFertig = other.m_bFertig;
    m_nModus = other.m_nModus;
    m_nGeschrieben = other.m_nGeschrieben;
    m_dProgrammwert = other.m_dProgrammwert;
    m_Kanaele.ClearAll();
}

CWorkGroup* CNcProgram::GetWorkGroup(int channel, int group)
{
    CVirtualNcChannel* c = m_Kanaele.Get(channel);
    return c ? c->GetWorkGroup(group) : nullptr;
}

CVirtuellesNcElement* CNcProgram::GetElement(int channel, int group, int index)
{
    CWorkGroup* g = GetWorkGroup(channel, group);
    return g ? g->GetAt(index) : nullptr;
}

int CNcProgram::GetElementCount(int channel, int group)
{
    CWorkGroup* g = GetWorkGroup(channel, group);
    // -1 tells a missing channel or group from an empty group, which gives 0.
    return g ? g->GetSize() : -1;
}

int CNcProgram::FindElementIndex(int channel, int group, const CVirtuellesNcElement* holder)
{
    CVirtualNcChannel* c = m_Kanaele.Get(channel);
    return c ? c->FindElementIndex(group, holder) : -1;
}

void CNcProgram::AlignChannels()
{
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function.
    if (m_pMaschine)
        ::AlignChannels(m_Kanaele, m_pMaschine.get());
}

// The machine passed in must not be this program's own copy, because the first step destroys that
// copy.
bool CNcProgram::AttachMachineCopy(CMachine* machine)
{
    m_pMaschine.reset();
    CPointerSaveMachine handle;
    bool locked = false;
    // The manager is asked only when no machine was passed; m_nMaschinentyp selects which one it
    // locks.
    if (machine == nullptr && g_pGlobalMachineManager != nullptr) {
        locked = g_pGlobalMachineManager->GetPointerSaveMachine(handle, m_nMaschinentyp, "NcProgram", __LINE__);
        machine = locked ? handle.GetPointerMachine() : nullptr;
    }
    if (machine != nullptr)
        m_pMaschine = CopyMachine(*machine);
    // Released only after the copy is made, since the pointer comes from the locked handle, and
    // only when the lock was obtained.
    if (locked)
        g_pGlobalMachineManager->ReleasePointerSaveMachine(handle);
    m_Kanaele.ResetAll();
    for (int c = 0; c < m_Kanaele.GetSize(); ++c) {
        m_Kanaele.Get(c)->Clear();
        m_Kanaele.Get(c)->SetWorkGroupCount(1);
    }
    m_Eintraege.clear();
    m_nGeschrieben = 0;
    m_dProgrammwert = 0.0;
    // Also true when no machine could be had; GetMachineCopy then answers null.
    return true;
}

bool CNcProgram::NeedToolChange(CMachine* machine, const CBasisEintrag& entry)
{
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByIndex(entry.GetEinheit()) : nullptr;
    if (unit == nullptr)
        return true;
    if (g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->IsProcessLog())
        AddProcessLogEntry(krv::Format("NeedToolChange: actual machine tool-place=%d  place known=%d",
                                       unit->GetStockPlaceNr(), unit->IsToolLoaded() ? 1 : 0));
    // Without a loaded tool the unit's place number is not compared at all, and the change is
    // always needed.
    if (!unit->IsToolLoaded())
        return true;
    return entry.GetWerkzeugplatz().GetStockPlaceNr() != unit->GetStockPlaceNr();
}

bool CNcProgram::NeedHeadSwivel(CMachine* machine, const CBasisEintrag& entry)
{
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByIndex(entry.GetEinheit()) : nullptr;
    if (unit == nullptr || !unit->IsPositionKnown())
        return true;
    CSchwenkwinkel wanted;
    entry.GetSchwenkwinkel(wanted);
    CSchwenkwinkel current = unit->GetSchwenkwinkel();
    // Both angle sets go through Normieren so that they are compared in the same form; these are
    // local copies, and neither the entry nor the unit changes.
    wanted.Normieren();
    current.Normieren();
    // No swivel is needed only if all three angles differ by less than 0.01: 10.000 against 10.005
    // stays, against 10.020 swivels. Written as a negation, so an angle that is not a number also
    // leads to a swivel.
    return !(std::fabs(wanted.A - current.A) < 0.01 && std::fabs(wanted.B - current.B) < 0.01 &&
             std::fabs(wanted.C - current.C) < 0.01);
}

bool CNcProgram::NeedTablePositionChange(CMachine* machine, const CBasisEintrag* entry)
{
    if (entry == nullptr || machine == nullptr)
        return true;
    const CMachineData* data = krv::GetMachineDataOf(-1);
    if (data == nullptr)
        return true;
    // The position is used as a flag: 0 takes the first table vector, and all other values take
    // the second.
    std::size_t index = entry->m_nTischposition != 0 ? 1 : 0;
    if (index >= data->m_VektorTischpositionen.size())
        return true;
    return !(machine->GetReferenzvektor() == data->m_VektorTischpositionen[index]);
}

bool CNcProgram::GetToolClearance(double& clearance, CToolPlace place)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(place.m_nMaschine);
    CToolData tool;
    // On failure clearance keeps the caller's value, so it may be read only after true.
    if (proxy == nullptr || !proxy->GetToolData(place, tool))
        return false;
    // Radius 40 with holder radii 20, 25 and 18 gives 40 - 25 - 2 = 13. A holder wider than the
    // tool gives a negative clearance: 10 with 16 gives -8.
    clearance = tool.m_dRadius1 - std::max({tool.m_dRadius2, tool.m_dRadius3, tool.m_dRadius4}) - 2.0;
    return true;
}

bool CNcProgram::ResetFirstUnitTool(CMachine* machine)
{
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByIndex(0) : nullptr;
    if (unit == nullptr)
        return false;
    unit->ResetToolPlace();
    return true;
}

const CSyncCollAreaQuaderGroups* CNcProgram::FindKollisionsbereich(int channel, int element) const
{
    if (!m_pKollisionspruefung)
        return nullptr;
    // Both ends belong to the area: one from 5 to 9 contains elements 5 and 9. The first match in
    // list order wins, and empty slots are passed over. The area stays owned by the check, so the
    // pointer must not outlive it.
    for (const auto& area : m_pKollisionspruefung->m_Bereiche)
        if (area && area->m_nKanal == channel && element >= area->m_nStart && element <= area->m_nEnde)
            return area.get();
    return nullptr;
}

const CSyncCollAreaQuaderGroups* CNcProgram::GetKollisionsbereich() const
{
    if (!m_pKollisionspruefung)
        return nullptr;
    // Area and channel come from the collision data kept in the check, so the answer follows its
    // latest state.
    return m_pKollisionspruefung->FindSyncArea(m_pKollisionspruefung->m_KollData.m_nBereich,
                                               m_pKollisionspruefung->m_KollData.m_nKanal);
}
