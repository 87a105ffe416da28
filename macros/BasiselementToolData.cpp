/*
 * Holds what one entry knows about its tool and asks the machine about the tool at a place. The
 * checked, found, alternative and assigned places are stored only after ToolKnown has confirmed
 * them, while the priority place is ruled by its priority and the entry's candidate. Requirement
 * records and candidate maps are shared between entries, so a change goes through Write() or
 * through a store of recent values, and the other entries keep theirs. DisableCandidate first asks
 * for a result already worked out, then for an equal recent map, and builds a new map last.
 */
#include "macros/BasiselementToolData.h"

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>

#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "machine/ToolStockManager.h"
#include "machine/ToolStockMaps.h"
#include "macros/BasisEintrag.h"

namespace {

// The measures take bound, so -100000.0 in the lower and 100000.0 in the upper record leave a wide
// range between them. The type fields and m_dSpitzenlaenge do not follow bound and start alike in
// both records.
void ResetRecord(CToolData& t, double bound)
{
    t.m_dLaenge1 = t.m_dLaenge2 = t.m_dRadius1 = t.m_dRadius2 = t.m_dSchneidenbreite = bound;
    t.m_dVorschubBohren = t.m_dVorschubFraesen = t.m_dDrehzahl = t.m_dHalterLaenge = t.m_dHalterRadius = bound;
    t.m_dExtra10 = t.m_dRadius4 = t.m_dGewindegroesse = bound;
    t.m_nWzTyp = t.m_nGewindeart = t.m_nRichtung = -1;
    t.m_dSpitzenlaenge = 0.0;
}

bool SamePlaces(const CBasiselementToolData::PlaceMap& a, const CBasiselementToolData::PlaceMap& b)
{
    // The loop tests only i for its end, so the sizes must be compared first or j could run past
    // the end of b. Both maps are sorted by the same order, so equal maps hold equal pairs at
    // equal positions.
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->second != j->second || !SameToolPlace(i->first, j->first))
            return false;
    return true;
}

}  // namespace

namespace {

// The requirement records of a new entry, shared by all new entries.
const krv::SharedCopy<CToolData>& StartRecord(bool upper)
{
    // Built once, on first use: index 0 is the lower record, index 1 the upper one.
    static const krv::SharedCopy<CToolData> records[2] = {[] {
                                                              CToolData t;
                                                              ResetRecord(t, -100000.0);
                                                              return t;
                                                          }(),
                                                          [] {
                                                              CToolData t;
                                                              ResetRecord(t, 100000.0);
                                                              return t;
                                                          }()};
    return records[upper ? 1 : 0];
}

// Entries of one unit take a few different maps by turns (a chosen place
// disabled or not).
krv::RecentShares<CBasiselementToolData::PlaceMap, 4>& RecentMaps()
{
    static krv::RecentShares<CBasiselementToolData::PlaceMap, 4> recent;
    return recent;
}

}  // namespace

CBasiselementToolData::CBasiselementToolData() : m_ToolMin(StartRecord(false)), m_ToolMax(StartRecord(true)) {}

void CBasiselementToolData::SetCandidateMap(PlaceMap map)
{
    // An empty map is settled here and does not go through the recent maps.
    if (map.empty()) {
        m_CandidateMap.clear();
        return;
    }
    RecentMaps().Take(m_CandidateMap, std::move(map), SamePlaces);
}

namespace {

// The maps that disabling a place made of a shared map: the searches of the
// entries of one unit disable the same place in the same map again and
// again. A map is found by the record it shares (kept here, so it is not
// changed nor its address taken by another while it is known) and by the
// place's machine, stock, place and ident, all that disabling compares.
class DisabledMaps {
public:
    using Map = krv::SharedCopy<CBasiselementToolData::PlaceMap>;

    bool Find(const Map& source, const CToolPlace& key, Map& result)
    {
        // source and result may be the same object, as in DisableCandidate: source is not read
        // again once result is assigned. The result is copied under the lock because Keep may
        // overwrite the entry from another thread.
        const std::lock_guard lock(mutex_);
        for (const Entry& e : entries_)
            if (source.SharesWith(e.source) && e.key == key) {
                result = e.result;
                return true;
            }
        return false;
    }
    void Keep(const Map& source, const CToolPlace& key, const Map& result)
    {
        const std::lock_guard lock(mutex_);
        // The entries form a ring: calls 0 to 7 fill the eight slots and call 8 lands on slot 0
        // again, replacing the oldest. Two threads that miss at the same time may keep the same
        // result twice, which only costs a slot.
        entries_[next_++ % entries_.size()] = Entry{source, key, result};
    }

private:
    struct Entry {
        Map source;
        CToolPlace key;
        Map result;
    };
    std::mutex mutex_;
    std::array<Entry, 8> entries_;
    std::size_t next_ = 0;
};

DisabledMaps& TheDisabledMaps()
{
    static DisabledMaps maps;
    return maps;
}

}  // namespace

// Turns off the places equal to key and leaves the others as they are; a place that is already off
// stays off. With P1 and P2 both enabled and key P1, the map becomes P1 false, P2 true.
void CBasiselementToolData::DisableCandidate(const CToolPlace& key)
{
    const PlaceMap& current = m_CandidateMap.Read();
    if (current.empty())
        return;
    if (TheDisabledMaps().Find(m_CandidateMap, key, m_CandidateMap))
        return;
    // Taken before TakeMatching replaces m_CandidateMap, because Keep below needs the map as it
    // was before the change to find the result again.
    const krv::SharedCopy<PlaceMap> source = m_CandidateMap;
    // The map wanted is mostly a recent one: it is compared with the recent
    // maps as it would be and copied only when none is equal.
    auto enabledAfter = [&](const CToolPlace& place, bool enabled) { return enabled && !(place == key); };
    // Answers whether a recent map equals the current one with key disabled, without building that
    // map. As in SamePlaces, the size check protects the second iterator.
    auto matches = [&](const PlaceMap& recent) {
        if (recent.size() != current.size())
            return false;
        for (auto i = recent.begin(), j = current.begin(); i != recent.end(); ++i, ++j)
            if (i->second != enabledAfter(j->first, j->second) || !SameToolPlace(i->first, j->first))
                return false;
        return true;
    };
    auto make = [&] {
        PlaceMap map = current;
        // Only the enabled flags change, never the keys, so the order of the map stays intact.
        for (auto& [place, enabled] : map)
            enabled = enabledAfter(place, enabled);
        return map;
    };
    RecentMaps().TakeMatching(m_CandidateMap, matches, make);
    TheDisabledMaps().Keep(source, key, m_CandidateMap);
}

void CBasiselementToolData::ResetRequirement()
{
    // Write() gives this object records of its own before they are changed, so entries that shared
    // the old ones are not reset with it.
    ResetRecord(m_ToolMin.Write(), -100000.0);
    ResetRecord(m_ToolMax.Write(), 100000.0);
}

void CBasiselementToolData::ShareRequirement()
{
    // Lower and upper bounds have separate stores, each common to all entries because it is
    // static.
    static krv::RecentShares<CToolData, 4> lower;
    static krv::RecentShares<CToolData, 4> upper;
    lower.Share(m_ToolMin, SameToolRecord);
    upper.Share(m_ToolMax, SameToolRecord);
}

CToolPlace CBasiselementToolData::GetPriorityToolPlace(int* priority) const
{
    if (priority)
        *priority = m_nPriority;
    return m_PriorityPlace;
}

// False covers three cases alike: no machine manager, no machine for the key, and no tool at the
// place. With tool given, the record is copied out; without it, only the answer counts.
bool CBasiselementToolData::ToolKnown(const CToolPlace& place, CToolData* tool)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(place.m_nMaschine);
    if (proxy == nullptr)
        return false;
    if (tool != nullptr)
        return proxy->GetToolData(place, *tool);
    // Whether the place holds a tool needs no copy of its record: the
    // snapshot's maps find it by its place.
    if (const std::shared_ptr<const krv::ToolStockMaps> maps = proxy->GetToolSnapshotMaps())
        return maps->FindToolData(place) != nullptr;
    // Without a snapshot the machine can only answer by filling a record, so one is filled and
    // thrown away.
    CToolData scratch;
    return proxy->GetToolData(place, scratch);
}

bool CBasiselementToolData::GetToolData(CToolData& tool) const
{
    return ToolKnown(m_AssignedPlace, &tool);
}

// The pointer returned leads either into the stock held by snapshot or to copy, so the caller must
// keep both alive while reading it. A null result can still leave snapshot set, when the stock is
// there but the place holds no tool.
const CToolData* CBasiselementToolData::FindToolData(std::shared_ptr<const CToolStockManager>& snapshot,
                                                     CToolData& copy) const
{
    if (g_pGlobalMachineManager == nullptr)
        return nullptr;
    CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(m_AssignedPlace.m_nMaschine);
    if (proxy == nullptr)
        return nullptr;
    // The snapshot's maps find the record by its place; snapshot keeps it.
    if (const std::shared_ptr<const krv::ToolStockMaps> maps = proxy->GetToolSnapshotMaps()) {
        // maps goes out of scope on return, so the stock is handed to the caller before the
        // record's address is.
        snapshot = maps->GetStocks();
        return maps->FindToolData(m_AssignedPlace);
    }
    // Lets go of a stock the caller may have held from an earlier call, since the record now lies
    // in copy.
    snapshot = nullptr;
    return proxy->GetToolData(m_AssignedPlace, copy) ? &copy : nullptr;
}

bool CBasiselementToolData::GetToolDataOrDefault(CToolData& tool) const
{
    // The order is the ranking: the first place with a known tool wins and the later ones are not
    // asked.
    for (const CToolPlace* p : {&m_AssignedPlace, &m_FoundPlace, &m_AlternativePlace})
        if (ToolKnown(*p, &tool))
            return true;
    return tool.SetDefaultValues(GetToolType());
}

bool CBasiselementToolData::SetSelectedPlacePointer(const CToolPlace* place)
{
    // Only the address is stored, so the place must outlive its use here.
    m_pSelectedPlace = place;
    return true;
}

bool CBasiselementToolData::SetFoundToolPlace(const CToolPlace& place, int value)
{
    if (!ToolKnown(place))
        return false;
    // Place and value change together, or not at all when the tool is unknown.
    m_FoundPlace = place;
    m_nFoundValue = value;
    return true;
}

bool CBasiselementToolData::SetCheckedToolPlace(const CToolPlace& place)
{
    if (!ToolKnown(place))
        return false;
    m_CheckedPlace = place;
    return true;
}

bool CBasiselementToolData::SetAlternativeToolPlace(const CToolPlace& place)
{
    if (!ToolKnown(place))
        return false;
    m_AlternativePlace = place;
    return true;
}

// A lower priority than the one held changes nothing and returns true only if the same place is
// already held. An equal one replaces it: with 3 held, 2 is turned away and 3 takes over. Unlike
// the other setters, this one does not ask the machine for the tool.
bool CBasiselementToolData::SetPriorityToolPlace(const CToolPlace& place, int priority, CBasisEintrag* entry)
{
    if (priority < m_nPriority)
        return place == m_PriorityPlace;
    if (entry != nullptr) {
        // -1 means that no candidate is kept. If the entry keeps another stock, it must accept the
        // new one, and a refusal leaves place and priority untouched.
        const int kept = entry->GetKandidat();
        if (kept != -1 && kept != place.m_nStockNr && !entry->KandidatMerken(place.m_nStockNr, priority))
            return false;
    }
    m_PriorityPlace = place;
    m_nPriority = priority;
    return true;
}

bool CBasiselementToolData::SetToolPlace(CBasisEintrag* entry, const CToolPlace& place, int)
{
    if (!ToolKnown(place))
        return false;
    m_AssignedPlace = place;
    // Reached only when ToolKnown accepted the place. ResetToolPlace is the way to clear the
    // assignment without asking the machine.
    if (!place.IsValid()) {
        if (entry)
            entry->SetSchwenkwinkel(CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
        return true;
    }
    // The entry's own tool-search unit follows the place's stock.
    if (entry && entry->GetEinheit() != place.m_nStockNr)
        entry->SetEinheit(place.m_nStockNr);
    return true;
}

bool CBasiselementToolData::ResetToolPlace(CBasisEintrag* entry)
{
    if (entry)
        entry->SetSchwenkwinkel(CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    m_AssignedPlace.Reset();
    return true;
}

bool CBasiselementToolData::ResetFoundToolPlace()
{
    m_FoundPlace.Reset();
    m_nFoundValue = 0;
    return true;
}

bool CBasiselementToolData::ResetCheckedToolPlace()
{
    m_CheckedPlace.Reset();
    return true;
}

bool CBasiselementToolData::ResetAlternativeToolPlace()
{
    m_AlternativePlace.Reset();
    return true;
}

bool CBasiselementToolData::ResetPriorityToolPlace(int priority)
{
    // Clearing needs at least the priority held: with 5 held, 4 is refused and 5 clears. The
    // priority then drops to 0, so any later place with a priority of 0 or more can be set.
    if (priority < m_nPriority)
        return false;
    m_nPriority = 0;
    m_PriorityPlace.Reset();
    return true;
}
