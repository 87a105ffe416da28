// The part's clamp presettings: clamp offsets and the machinings of each
// presetting, turned into the working clamp lists and entry lists of the
// positioning job.

#include "camdata/MachiningSetting.h"
#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "macros/BasisEintrag.h"
#include "ncgen/SpannbockPositionierung.h"
#include "ncgen/Workflow_Krv.h"
#include "platform/Text.h"

namespace {

// The entry of the part data whose ID is the setting's ID.
CBasisEintrag* EntryById(const CBgDaten& bg, const std::string& id)
{
    // The pointer is borrowed: m_BasisEintraege keeps ownership, so the part must outlive every
    // list that stores the result. With duplicate IDs the first entry in list order wins, and
    // empty slots are passed over.
    for (const auto& entry : bg.m_BasisEintraege)
        if (entry && entry->GetID() == id)
            return entry.get();
    return nullptr;
}

// A presetting the job cannot take: the number, kind and why into the job's
// record, which the failure carries.
krv::Outcome PresettingFailure(CSpannbockPositionierung& job, krv::ErrorNumber number, int kind, const std::string& why)
{
    // Just these three fields are overwritten; whatever else the job's record already holds
    // travels with the failure.
    CFehlerDaten& record = job.m_FehlerInfo.m_FehlerDaten;
    record.m_nFehlerNr = number;
    record.m_nGruppe = kind;
    record.m_strText2 = why;
    return krv::Outcome(record);
}

}  // namespace

// Gives one inner list per presetting, in presetting order. The values are offsets from the part's
// X position, not machine coordinates; a presetting without clamps gives an empty inner list.
void CWorkflow_Krv::GetClampPresettings(const CBgDaten& bg, std::vector<std::vector<double>>& out)
{
    out.clear();
    for (const CPresetting& presetting : bg.m_Kopfdaten.m_Presettings) {
        std::vector<double> offsets;
        for (const CClampPresetting& clamp : presetting.m_Clamps)
            offsets.push_back(clamp.Position);
        out.push_back(std::move(offsets));
    }
}

krv::Outcome CWorkflow_Krv::ApplyPresettings(CMachine&, CSpannbockPositionierung& job, const CBgDaten& bg)
{
    // Drops the entries that the positioning has put into the groups, so that the presettings
    // alone decide which work group an entry belongs to.
    for (EntryList& list : job.m_GroupEntries)
        list.clear();
    const CPresetting_Array& presettings = bg.m_Kopfdaten.m_Presettings;
    // Presetting c becomes work group c, so c must be a valid index in both the entry lists and
    // the clamp lists.
    if (presettings.size() > static_cast<std::size_t>(kMaxPresettings) ||
        presettings.size() > job.m_GroupEntries.size() || presettings.size() > job.m_ClampLists.size())
        return PresettingFailure(job, krv::kErrClampTooManyPresets, 38,
                                 krv::Format("%d presettings", static_cast<int>(presettings.size())));
    if (presettings.size() < static_cast<std::size_t>(kMaxPresettings))
        job.m_nWorkGroupCount = static_cast<int32_t>(presettings.size());
    const bool krv = g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->m_RealMachine.IsKRV();
    // Both ends of the range count: clamps 2 to 5 make 4.
    const int count = job.m_nLastClamp - job.m_nFirstClamp + 1;
    for (std::size_t c = 0; c < presettings.size(); ++c) {
        const CPresetting& presetting = presettings[c];
        const int number = static_cast<int>(c) + 1;
        // An offset does not name its clamp. Offset j belongs to clamp m_nFirstClamp + j, which
        // holds only when the presetting has as many offsets as the range has clamps.
        if (static_cast<int>(presetting.m_Clamps.size()) != count)
            return PresettingFailure(job, krv::kErrPresetClampRange, 38,
                                     krv::Format("presetting %d names %d clamps, the clamp range %d to %d holds %d",
                                                 number, static_cast<int>(presetting.m_Clamps.size()),
                                                 job.m_nFirstClamp + 1, job.m_nLastClamp + 1, count));
        ARRAY_SPANNBOCKLISTE& blocks = job.m_ClampLists[c];
        for (int j = 0; j < count; ++j) {
            const auto k = static_cast<std::size_t>(job.m_nFirstClamp + j);
            if (job.m_nFirstClamp + j < 0 || k >= blocks.size())
                return PresettingFailure(job, krv::kErrPresetClampRange, 38,
                                         krv::Format("presetting %d: clamp %d of the range is not on the machine",
                                                     number, job.m_nFirstClamp + j + 1));
            // Turns the offset into a machine position: a part at X 1000 with an offset of 250
            // puts the clamp at 1250. The other fields of the block stay as the positioning left
            // them.
            blocks[k].m_dPosition = job.m_dPlaceX + presetting.m_Clamps[static_cast<std::size_t>(j)].Position;
        }
        for (const CMachiningSetting& setting : presetting.m_Machinings) {
            CBasisEintrag* entry = EntryById(bg, setting.GetID());
            // A machining left out of the plan would silently not be made.
            if (entry == nullptr)
                return PresettingFailure(
                    job, krv::kErrWorkflowEntryMissing, 9,
                    krv::Format("presetting %d names the machining \"%s\", which the part does not hold", number,
                                setting.GetID().c_str()));
            // The order of the machining settings becomes the order of the group, and Plan turns
            // sorting off for presettings to keep it.
            job.m_GroupEntries[c].push_back(entry);
            // This writes to the part's own entry, not to a copy, although bg itself is const.
            if (krv)
                entry->m_nTischposition = static_cast<short>(setting.GetTablePosition());
        }
    }
    return {};
}

// Entries that were copied from another keep a link to their source; when
// both entries of a pair have one, their sources are chained the same way.
void CWorkflow_Krv::LinkPresettingEntries(CSpannbockPositionierung&, const CBgDaten& bg)
{
    // Links are made within one presetting; the last machining of one and the first of the next
    // stay unlinked.
    for (const CPresetting& presetting : bg.m_Kopfdaten.m_Presettings) {
        for (std::size_t i = 1; i < presetting.m_Machinings.size(); ++i) {
            CBasisEintrag* first = EntryById(bg, presetting.m_Machinings[i - 1].GetID());
            CBasisEintrag* second = EntryById(bg, presetting.m_Machinings[i].GetID());
            // A setting ID that occurs twice in a row would otherwise make the entry its own
            // predecessor and successor.
            if (first == nullptr || second == nullptr || first == second)
                continue;
            first->m_pNachfolger = second;
            second->m_pVorgaenger = first;
            CBasisEintrag* firstSource = first->m_pKopieQuelle;
            CBasisEintrag* secondSource = second->m_pKopieQuelle;
            // If A and B were copied from S and T, then A before B also gives S before T. Two
            // copies of the same source are left out, as the source would follow itself.
            if (firstSource != nullptr && secondSource != nullptr && firstSource != secondSource) {
                firstSource->m_pNachfolger = secondSource;
                secondSource->m_pVorgaenger = firstSource;
            }
        }
    }
}
