/*
 * Stores the NC elements of a program by channel and work group, and matches up the channels'
 * progress through sync points. The setting channel's sync table is the shared state: the set,
 * wait and pad functions get a point's number from GetSyncNumber and append their elements to work
 * group 0. Setting a point records its index in that group; padding reads this index and fills the
 * waiting channel up to it. A waiting channel therefore pads first and places its waiting element
 * afterwards, so that both elements can stand at the same index.
 */
#include "ncgen/VirtualNcChannel.h"

#include <algorithm>
#include <memory>

CWorkGroup* CVirtualNcChannel::GetWorkGroup(int index)
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return &m_Gruppen[static_cast<std::size_t>(index)];
}

const CWorkGroup* CVirtualNcChannel::GetWorkGroup(int index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return &m_Gruppen[static_cast<std::size_t>(index)];
}

CVirtuellesNcElement* CVirtualNcChannel::GetElement(int group, int index) const
{
    const CWorkGroup* g = GetWorkGroup(group);
    return g ? g->GetAt(index) : nullptr;
}

int CVirtualNcChannel::FindElementIndex(int group, const CVirtuellesNcElement* holder) const
{
    const CWorkGroup* g = GetWorkGroup(group);
    return g ? g->FindIndex(holder) : -1;
}

bool CVirtualNcChannel::AddElement(const CElementBase& element, CMachine* machine, int group)
{
    CWorkGroup* g = GetWorkGroup(group);
    if (g == nullptr)
        return false;
    return g->AddElement(element, machine);
}

// Opens an empty group at index and moves the groups from there on up by one. The index may equal
// the size, which appends. Elements carry their own group number, so these numbers have to move
// along with the groups.
bool CVirtualNcChannel::InsertWorkGroup(int index)
{
    if (index < 0 || index > kMaxWorkGroups - 1 || index > GetSize())
        return false;
    // At the limit the last group makes room, but only when it is empty; otherwise nothing has
    // changed yet and the answer is false. It is dropped before the renumbering loop, which then
    // sees just the groups that stay.
    if (GetSize() >= kMaxWorkGroups) {
        if (m_Gruppen[kMaxWorkGroups - 1].GetSize() > 0)
            return false;
        m_Gruppen.erase(m_Gruppen.begin() + (kMaxWorkGroups - 1), m_Gruppen.end());
    }
    // With 3 groups and index 1, groups 1 and 2 become 2 and 3, and the numbers in their elements
    // rise by one. The value -1 is left alone, as it is no group number that could move.
    for (std::size_t g = static_cast<std::size_t>(index); g < m_Gruppen.size(); ++g) {
        CWorkGroup& group = m_Gruppen[g];
        for (int i = 0; i < group.GetSize(); ++i) {
            CVirtuellesNcElement* holder = group.GetAt(i);
            CElementBasisEintrag* entry = nullptr;
            CElementSpanneinheit* clamp = nullptr;
            if (holder->GetElementBasisEintrag(entry)) {
                if (entry->m_nArbeitsgruppe != -1)
                    ++entry->m_nArbeitsgruppe;
            } else if (holder->GetElementSpanneinheit(clamp)) {
                if (clamp->m_nArbeitsgruppe != -1)
                    ++clamp->m_nArbeitsgruppe;
            }
        }
    }
    m_Gruppen.insert(m_Gruppen.begin() + index, CWorkGroup());
    return true;
}

void CVirtualNcChannel::MergeWorkGroups(const CVirtualNcChannel& other)
{
    // Merging appends, so a channel merged with itself would double its elements.
    if (&other == this)
        return;
    if (GetSize() < other.GetSize())
        m_Gruppen.resize(other.m_Gruppen.size());
    for (std::size_t g = 0; g < other.m_Gruppen.size(); ++g)
        m_Gruppen[g].CopyFrom(other.m_Gruppen[g]);
}

// The state is replaced but the groups are merged: elements already here stay in front of the
// copies. The sync table's positions are indexes into other's group 0, so they fit this channel
// only if its own group 0 was empty before.
void CVirtualNcChannel::CopyFrom(const CVirtualNcChannel& other)
{
    if (&other == this)
        return;
    m_nZaehler = other.m_nZaehler;
    m_bWartet = other.m_bWartet;
    m_nZustand = other.m_nZustand;
    m_nFortsetzZustand = other.m_nFortsetzZustand;
    m_nIndex1 = other.m_nIndex1;
    m_nIndex2 = other.m_nIndex2;
    MergeWorkGroups(other);
    m_SyncPunkte = other.m_SyncPunkte;
}

// The groups themselves stay, so GetSize is unchanged; Clear removes them as well.
void CVirtualNcChannel::ClearElements()
{
    for (CWorkGroup& g : m_Gruppen)
        g.RemoveAll();
}

// Starts from nothing: all elements are deleted even when the count stays the same. A negative
// count gives no groups.
bool CVirtualNcChannel::SetWorkGroupCount(int count)
{
    Clear();
    m_Gruppen.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    return true;
}

// Keeps the number of work groups, so group 0 is still there for the sync functions if it was
// before. State 0 is where the step state machines begin; -1 means that no resume state is noted.
void CVirtualNcChannel::Reset(int kind)
{
    ClearElements();
    m_SyncPunkte.Init(kind, true);
    m_nZaehler = 0;
    m_bWartet = 0;
    m_nZustand = 0;
    m_nFortsetzZustand = -1;
    m_nIndex1 = -1;
    m_nIndex2 = -1;
}

CVirtualNcChannel* CArrayVirtualNcChannel::Get(int index)
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return &m_Kanaele[static_cast<std::size_t>(index)];
}

const CVirtualNcChannel* CArrayVirtualNcChannel::Get(int index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return &m_Kanaele[static_cast<std::size_t>(index)];
}

// Drops the groups, while the state and the sync points of the channels stay; ResetAll is the
// counterpart that keeps the groups and resets the rest.
void CArrayVirtualNcChannel::ClearAll()
{
    for (CVirtualNcChannel& c : m_Kanaele)
        c.Clear();
}

// The channel's index serves as the kind of its sync table.
void CArrayVirtualNcChannel::ResetAll()
{
    for (std::size_t i = 0; i < m_Kanaele.size(); ++i)
        m_Kanaele[i].Reset(static_cast<int>(i));
}

bool AlignChannels(CArrayVirtualNcChannel& channels, CMachine* machine)
{
    if (machine == nullptr)
        return true;
    // The longest group 0 is found before anything is added. Lengths of 5, 8 and 3 give a target
    // of 8 and 3, 0 and 5 pads.
    int target = 0;
    for (int c = 0; c < channels.GetSize(); ++c)
        if (const CWorkGroup* g = channels.Get(c)->GetWorkGroup(0))
            target = std::max(target, g->GetSize());
    // The loop below calls AddElement before it looks at ok. The other way round, one failure
    // would stop the adding, the group would not grow any more and the loop would not end.
    bool ok = true;
    for (int c = 0; c < channels.GetSize(); ++c) {
        CWorkGroup* g = channels.Get(c)->GetWorkGroup(0);
        if (g == nullptr)
            continue;
        CElementLeereintrag_Krv empty;
        empty.m_nKanal = c;
        // Each pad is a copy of the empty element made by its own class,
        // without the lookup by runtime class of a clone.
        while (g->GetSize() < target)
            ok = g->AddElement(std::make_unique<CElementLeereintrag_Krv>(empty), machine) && ok;
    }
    return ok;
}

namespace {

// The result points into the table's own list, so flags and numbers changed through it are changed
// in the table.
CNcSyncPunkte::Punkt* FindPoint(CNcSyncPunkte& table, int point, bool dynamic)
{
    std::vector<CNcSyncPunkte::Punkt>& list = dynamic ? table.m_Dynamisch : table.m_Fest;
    if (point < 0 || point >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<std::size_t>(point)];
}

// Work group 0 of a channel, null when the channel or the group is missing.
CWorkGroup* Group0(CArrayVirtualNcChannel& channels, int channel)
{
    CVirtualNcChannel* c = channels.Get(channel);
    return c ? c->GetWorkGroup(0) : nullptr;
}

}  // namespace

// A waiting request marks the point and gets its present number. The first setting request fixes
// the number above those of the points already set, and corrects waiting elements that were placed
// with the old one.
int GetSyncNumber(int point, int mode, int settingChannel, CArrayVirtualNcChannel& channels)
{
    CVirtualNcChannel* setting = channels.Get(settingChannel);
    if (setting == nullptr)
        return -2;
    CNcSyncPunkte& table = setting->m_SyncPunkte;
    bool dynamic;
    switch (mode) {
    case 1:
    case 2: dynamic = false; break;
    case 7:
    case 8: dynamic = true; break;
    default: return -2;
    }
    CNcSyncPunkte::Punkt* p = FindPoint(table, point, dynamic);
    if (p == nullptr)
        return -2;
    // A fixed point must exist already. A dynamic one is allocated by the first request for it,
    // whether that comes from the waiting or the setting side.
    if (!(p->flags & CNcSyncPunkte::kVorhanden)) {
        if (!dynamic || !table.AllocateDynamic(point))
            return -2;
    }
    if (mode == 1 || mode == 7) {
        p->flags |= CNcSyncPunkte::kGewartet;
        return p->nummer;
    }
    // A point that is set keeps its number, so setting it again answers the same one.
    if (p->flags & CNcSyncPunkte::kGesetzt)
        return p->nummer;
    p->flags |= CNcSyncPunkte::kGesetzt;
    int32_t candidate = p->nummer;
    // Ends with the larger of the point's own number and one more than the highest number set. Own
    // number 3 with 3 and 5 set gives 6; with 1 and 2 set it stays 3. Points not yet set do not
    // count.
    auto raise = [&](const std::vector<CNcSyncPunkte::Punkt>& list) {
        for (const CNcSyncPunkte::Punkt& o : list) {
            if (&o == p)
                continue;
            if ((o.flags & CNcSyncPunkte::kVorhanden) && (o.flags & CNcSyncPunkte::kGesetzt) && o.nummer >= candidate)
                candidate = o.nummer + 1;
        }
    };
    raise(table.m_Dynamisch);
    raise(table.m_Fest);
    if (candidate == p->nummer)
        return candidate;
    // Elements already waiting for this point carry the old number and would miss the new one.
    // They are recognised by channel, table index and old number, so this has to run before
    // p->nummer is overwritten.
    if (p->flags & CNcSyncPunkte::kGewartet) {
        for (int c = 0; c < channels.GetSize(); ++c) {
            if (c == settingChannel)
                continue;
            CWorkGroup* g = Group0(channels, c);
            if (g == nullptr)
                continue;
            for (int i = 0; i < g->GetSize(); ++i) {
                CElementSyncPunkt* s = nullptr;
                if (g->GetAt(i)->GetElementSyncPunkt(s) && s->m_nAuftrag == 2 && s->m_nBezugsKanal == settingChannel &&
                    s->m_nTabellenIndex == p->tabellenIndex && s->m_nNummer == p->nummer)
                    s->m_nNummer = candidate;
            }
        }
    }
    p->nummer = candidate;
    return candidate;
}

bool SetSyncPoint(int point, int kind, int channel, CArrayVirtualNcChannel& channels, CMachine* machine,
                  CElementSyncPunkt& element)
{
    int mode = kind == 4 ? 2 : kind == 10 ? 8 : 0;
    CWorkGroup* g = Group0(channels, channel);
    if (mode == 0 || g == nullptr)
        return false;
    CNcSyncPunkte& table = channels.Get(channel)->m_SyncPunkte;
    if (FindPoint(table, point, mode == 8) == nullptr)
        return false;
    int number = GetSyncNumber(point, mode, channel, channels);
    if (number == -2)
        return false;
    // Read after GetSyncNumber, because that call may just have allocated the dynamic point.
    int ti = FindPoint(table, point, mode == 8)->tabellenIndex;
    if (ti < 0 || ti >= table.TabellenGroesse())
        return false;
    element.m_nKanal = channel;
    element.m_nBezugsKanal = channel;
    element.m_nNummer = number;
    element.m_nAuftrag = 1;
    element.m_nTabellenIndex = ti;
    bool ok = g->AddElement(element, machine);
    std::size_t t = static_cast<std::size_t>(ti);
    // The position is the index of the element just appended, which is in the group even if its
    // application failed. The first setting wins: a repeated one adds an element but does not move
    // the place to which others pad.
    if (table.m_TabPosition[t] == -1) {
        table.m_TabPosition[t] = g->GetSize() - 1;
        table.m_TabNummer[t] = number;
    }
    return ok;
}

bool WaitForSyncPoint(int settingChannel, int point, int kind, int ownChannel, CArrayVirtualNcChannel& channels,
                      CMachine* machine, CElementSyncPunkt& element)
{
    int mode = kind == 5 ? 1 : kind == 11 ? 7 : 0;
    CWorkGroup* own = Group0(channels, ownChannel);
    if (mode == 0 || own == nullptr || Group0(channels, settingChannel) == nullptr)
        return false;
    CNcSyncPunkte& table = channels.Get(settingChannel)->m_SyncPunkte;
    if (FindPoint(table, point, mode == 7) == nullptr)
        return false;
    // Marks the point as waited for, which lets a later setting find and renumber the element
    // placed here.
    int number = GetSyncNumber(point, mode, settingChannel, channels);
    if (number == -2)
        return false;
    int ti = FindPoint(table, point, mode == 7)->tabellenIndex;
    if (ti < 0 || ti >= table.TabellenGroesse())
        return false;
    element.m_nTabellenIndex = ti;
    element.m_nNummer = number;
    element.m_nKanal = ownChannel;
    element.m_nAuftrag = 2;
    element.m_nBezugsKanal = settingChannel;
    return own->AddElement(element, machine);
}

// False also means "not set yet", so a caller can try again later. Nothing has been appended in
// that case, though the point is already marked as waited for.
bool PadToSyncPoint(int settingChannel, int point, int kind, int ownChannel, CArrayVirtualNcChannel& channels,
                    CElementLeereintrag& empty)
{
    int mode = kind == 6 ? 1 : kind == 12 ? 7 : 0;
    CWorkGroup* own = Group0(channels, ownChannel);
    if (mode == 0 || own == nullptr || Group0(channels, settingChannel) == nullptr)
        return false;
    CNcSyncPunkte& table = channels.Get(settingChannel)->m_SyncPunkte;
    if (GetSyncNumber(point, mode, settingChannel, channels) == -2)
        return false;
    int ti = FindPoint(table, point, mode == 7)->tabellenIndex;
    if (ti < 0 || ti >= table.TabellenGroesse())
        return false;
    std::size_t t = static_cast<std::size_t>(ti);
    if (table.m_TabNummer[t] == -1)
        return false;
    empty.m_nKanal = ownChannel;
    // With the point at index 7 and 4 own entries, three pads fill 4 to 6 and the waiting element
    // lands on 7. A group that is already longer gets no pads. The pads are not applied to a
    // machine.
    while (own->GetSize() < table.m_TabPosition[t])
        own->AddElement(empty, nullptr);
    return true;
}
