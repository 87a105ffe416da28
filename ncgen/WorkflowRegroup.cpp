// Regrouping of tool places before the machining order is made: the entries
// of a tool place that few entries use are evaluated again on the other tool
// places of the list, so that the program needs fewer tool changes.

#include <map>

#include "frame/GlobalMachineManager.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "ncgen/EntryClampRegions.h"
#include "ncgen/Workflow.h"

namespace {

using Groups = std::map<CToolPlace, EntryList>;

bool RadiusOf(CSaveMachine* proxy, const CToolPlace& place, double& radius)
{
    CToolData tool;
    if (proxy == nullptr || !proxy->GetToolData(place, tool))
        return false;
    radius = tool.m_dRadius1;
    return true;
}

// An entry meets a clamp when it has no interference region to test, or when
// the region's interval for the clamp overlaps [x - V, x + V].
bool MeetsAClamp(CBasisEintrag& entry, const std::vector<CSpanneinheit*>& clamps, double v)
{
    const CEntryMachineRegions regions(nullptr, entry.GetMachineKey());
    for (std::size_t i = 0; i < clamps.size(); ++i) {
        const CSpanneinheit* clamp = clamps[i];
        if (clamp == nullptr)
            continue;
        double lo = CEntryClampRegions::kNoMinimum, hi = CEntryClampRegions::kNoMaximum;
        if (!regions.GetInterval(entry, static_cast<int>(i), lo, hi))
            return true;
        const double x = clamp->m_dSpannposition;
        if (regions.GetStatus(entry) == 0 && hi > x - v - 0.00001 && lo < x + v + 0.00001)
            return true;
    }
    return false;
}

// All or nothing: every entry of the group is evaluated again on the other
// places; only when all succeed do the entries take the new contents.
bool Retool(const CWorkflow& workflow, const EntryList& group, const Groups& groups, const CToolPlace& key,
            const std::vector<CSpanneinheit*>& clamps)
{
    if (group.empty() || group.front() == nullptr || g_pGlobalMachineManager == nullptr)
        return false;
    const int type = group.front()->GetMachineKey();
    CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(type);
    const CMachineData* data = krv::GetMachineDataOf(type);
    if (proxy == nullptr || data == nullptr)
        return false;
    std::vector<std::pair<std::unique_ptr<CBasisEintrag>, CBasisEintrag*>> results;
    for (CBasisEintrag* e : group) {
        double radius = 0.0;
        if (e == nullptr || !RadiusOf(proxy, e->GetWerkzeugplatz(), radius))
            return false;
        const double limit = data->m_fMaxWzRadiusReduktion / 100.0 * radius;
        // The re-evaluation chooses its tool among the permitted places
        // only: the other groups' places whose radius is big enough.
        CBasisEintrag copy(*e);
        copy.m_ErlaubtePlaetze.clear();
        for (const auto& [place, entries] : groups) {
            double other = 0.0;
            if (place != key && RadiusOf(proxy, place, other) && other >= limit)
                copy.m_ErlaubtePlaetze.insert(place);
        }
        if (copy.m_ErlaubtePlaetze.empty())
            return false;
        std::unique_ptr<CBasisEintrag> result = workflow.ReevaluateEntry(copy);
        if (!result || result->GetStatus() >= 3 || MeetsAClamp(*result, clamps, data->m_Spannbock_X_Versatz))
            return false;
        results.emplace_back(std::move(result), e);
    }
    for (auto& [result, source] : results) {
        result->m_ToolData.SetCheckedToolPlace(source->GetWerkzeugplatz());
        result->m_pKopieQuelle = source->m_pKopieQuelle;
        *source = *result;
    }
    return true;
}

}  // namespace

std::unique_ptr<CBasisEintrag> CWorkflow::ReevaluateEntry(const CBasisEintrag& copy) const
{
    return copy.KopieNeuAuswerten(false);
}

bool CWorkflow::RegroupToolPlaces(EntryList& entries, const std::vector<CSpanneinheit*>& clamps)
{
    Groups groups;
    for (CBasisEintrag* e : entries)
        if (e != nullptr)
            groups[e->GetWerkzeugplatz()].push_back(e);

    // The last group in place order that is small, has a radius not below
    // the best so far and no entry with a priority place.
    auto select = [&groups]() {
        auto chosen = groups.end();
        if (groups.empty() || g_pGlobalMachineManager == nullptr)
            return chosen;
        const int type = groups.begin()->first.m_nMaschine;
        const CMachineData* data = krv::GetMachineDataOf(type);
        CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(type);
        if (data == nullptr || proxy == nullptr)
            return chosen;
        double best = 0.0;
        for (auto it = groups.begin(); it != groups.end(); ++it) {
            double radius = 0.0;
            if (static_cast<int>(it->second.size()) >= data->m_nWzTestgrenze || !RadiusOf(proxy, it->first, radius))
                continue;
            bool priority = false;
            for (const CBasisEintrag* e : it->second)
                priority = priority || e->GetToolData().GetPriorityToolPlace().IsValid();
            if (radius >= best && !priority) {
                best = radius;
                chosen = it;
            }
        }
        return chosen;
    };

    // Every pass removes one group, so the loop ends with the map.
    for (auto g = select(); g != groups.end(); g = select()) {
        const CToolPlace key = g->first;
        const EntryList members = g->second;
        if (Retool(*this, members, groups, key, clamps)) {
            for (CBasisEintrag* e : members) {
                const CToolPlace now = e->GetWerkzeugplatz();
                if (now == key)
                    continue;
                if (auto target = groups.find(now); target != groups.end())
                    target->second.push_back(e);
            }
        }
        groups.erase(key);
    }
    return true;
}
