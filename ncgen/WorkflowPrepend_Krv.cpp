// A work group put in front of the place's work groups from a work record of
// a part planned before.

#include "frame/GlobalMachineManager.h"
#include "machine/AxisBoundaries.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/MachineDataOf.h"
#include "machine/MachinePointer.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementBase.h"
#include "ncgen/VirtualNcChannel.h"
#include "ncgen/WorkflowData.h"
#include "ncgen/Workflow_Krv.h"

// Sets up the state in which the record's group starts, meaning the tool of unit 0 and the clamp
// positions, on the machine obtained through GetMachineCopy. Only then does it insert group 0 into
// data, adding the clamp elements first and the machining elements last. The checks before
// InsertWorkGroup do not touch data, so a failure there leaves it as it was.
bool CWorkflow_Krv::PrependWorkGroup(CWorkflowData& data, const std::vector<CWorkRecord>& records, int index)
{
    if (index < 0 || index >= static_cast<int>(records.size()))
        return false;
    const CWorkRecord& record = records[static_cast<std::size_t>(index)];
    if (record.m_Blocks.size() < 3)
        return false;

    // The entries of the earlier records count as done; the tool is that of
    // the last entry of unit 0 among them.
    EntryList done;
    CToolPlace tool;
    bool toolFound = false;
    // Goes from the nearest earlier record backwards, and through each from its last entry, so the
    // first hit is the latest use of unit 0. For index 2, record 1 is searched before record 0;
    // for index 0, done stays empty.
    for (int r = index - 1; r >= 0; --r) {
        const EntryList& entries = records[static_cast<std::size_t>(r)].m_Entries;
        done.insert(done.end(), entries.begin(), entries.end());
        for (auto e = entries.rbegin(); e != entries.rend() && !toolFound; ++e) {
            if (*e != nullptr && (*e)->GetBearbeitungseinheit() == 0) {
                tool = (*e)->GetWerkzeugplatz();
                toolFound = true;
            }
        }
    }

    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    CSaveMachine* proxy = manager ? manager->GetSaveMachinePointer(manager->GetTypRealMachine()) : nullptr;
    CMachinePointer copy;
    if (proxy == nullptr || !proxy->GetMachineCopy(copy) || copy.GetMachine() == nullptr)
        return false;
    CMachine& machine = *copy.GetMachine();
    CBearbeitungseinheit* unit = machine.GetUnitByIndex(0);
    CAxisBoundaries limits;
    if (unit == nullptr || !krv::GetAxisBoundariesOf(machine.GetMachineKey(), 0, limits))
        return false;
    // Without an earlier entry the tool stock proposes the tool (the first
    // tool place of stock 0); without a proposal the unit keeps its tool.
    if (!toolFound) {
        if (const CToolStockManager* stocks = machine.GetToolStockManager())
            stocks->GetFirstToolPlace(tool, 0);
        if (!tool.IsValid())
            tool = unit->GetToolPlace();
    }
    // The middle of the X range, and 1.0 inside the lower Y and upper Z limits: X limits of 0 and
    // 3000 give 1500.
    const CVektor park((limits.m_X_Min_Pos + limits.m_X_Max_Pos) / 2.0, limits.m_Y_Min_Pos + 1.0,
                       limits.m_Z_Max_Pos - 1.0);
    if (!unit->ChangeTool(&machine, tool, CSchwenkwinkel(-90.0, 0.0, CSchwenkwinkel::kUnset), park, 0))
        return false;

    // Block k belongs to clamp k, so the counts must agree before both loops below index m_Blocks
    // by clamp number.
    if (machine.m_Spanneinheiten.GetSize() != static_cast<int>(record.m_Blocks.size()))
        return false;
    for (int k = 0; k < machine.m_Spanneinheiten.GetSize(); ++k) {
        CSpanneinheit* clamp = machine.m_Spanneinheiten.GetAt(k);
        if (clamp == nullptr)
            return false;
        clamp->m_dSpannposition = record.m_Blocks[static_cast<std::size_t>(k)].m_dPosition;
        clamp->m_bPositionBekannt = true;
        clamp->m_bZustand1 = true;
        clamp->m_bZustand2 = false;
        clamp->m_bZustand3 = true;
        clamp->m_bZustand4 = false;
    }

    if (!data.InsertWorkGroup(0))
        return false;
    CVirtualNcChannel* channel = data.GetChannel(CWorkflowData::kClampChannel);
    if (channel == nullptr)
        return false;
    CElementSpanneinheit element;
    element.m_nKanal = CWorkflowData::kClampChannel;
    element.m_nArbeitsgruppe = 0;
    // Order code 1 in work group 0 of the clamp channel is what GetPlannedClampPositions looks
    // for.
    element.m_nAuftrag = 1;
    element.m_Daten.assign(1, CDatenSpanneinheit());
    // One element with a single record is refilled for each clamp, so three clamps give three
    // AddElement calls with the indexes 0, 1 and 2.
    for (int k = 0; k < machine.m_Spanneinheiten.GetSize(); ++k) {
        element.m_Daten[0].m_nIndex = k;
        element.m_Daten[0].m_dPosition = record.m_Blocks[static_cast<std::size_t>(k)].m_dPosition;
        if (!channel->AddElement(element, &machine, 0))
            return false;
    }
    // The group's failure stays in m_FehlerInfo.
    return BuildMachiningChannelGroup(data, machine, 0, record.m_Entries, done, true).ok();
}
