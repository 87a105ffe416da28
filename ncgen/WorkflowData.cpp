/*
 * Keeps the planned work groups of one magazine place in a set of virtual NC channels, and copies,
 * extends and reads them. Copying goes through the assignment operator, which brings over the
 * channel count and then the content channel by channel. RepointLinks exchanges the pointers
 * inside the machining elements for those given in the caller's maps. Groups are inserted across
 * the whole set, so that one group index means the same work group in every channel.
 */
#include "ncgen/WorkflowData.h"

#include "jobs/BgDaten.h"
#include "macros/BasisEintrag.h"

IMPLEMENT_DYNCREATE(CWorkflowData, CObject)

namespace {

// A link that is null or not in the map stays as it is: with a map from A to B, a link to A
// becomes B and a link to C remains C.
template <class T>
void Repoint(T*& link, const std::map<const T*, T*>& map)
{
    if (link == nullptr)
        return;
    auto it = map.find(link);
    if (it != map.end())
        link = it->second;
}

}  // namespace

CWorkflowData::CWorkflowData() : m_Kanaele(kChannelCount)
{
    for (int c = 0; c < kChannelCount; ++c)
        m_Kanaele.Get(c)->SetWorkGroupCount(CVirtualNcChannel::kMaxWorkGroups);
}

CWorkflowData::CWorkflowData(const CWorkflowData& other) : CPlaceWorkflowData(other), m_Kanaele(0)
{
    *this = other;
}

CWorkflowData& CWorkflowData::operator=(const CWorkflowData& other)
{
    // Needed because the loop clears each own channel before it copies; on self-assignment that
    // channel would also be the source.
    if (this == &other)
        return *this;
    m_bGueltig = other.m_bGueltig;
    m_nZaehler = other.m_nZaehler;
    m_Kanaele.SetSize(other.m_Kanaele.GetSize());
    for (int c = 0; c < m_Kanaele.GetSize(); ++c) {
        CVirtualNcChannel* own = m_Kanaele.Get(c);
        own->Clear();
        own->CopyFrom(*other.m_Kanaele.Get(c));
    }
    return *this;
}

void CWorkflowData::ClearChannels()
{
    for (int c = 0; c < m_Kanaele.GetSize(); ++c)
        m_Kanaele.Get(c)->ClearElements();
}

bool CWorkflowData::InsertWorkGroup(int index)
{
    const CVirtualNcChannel* first = m_Kanaele.Get(0);
    // An index equal to the group count of channel 0 is allowed and appends: with 5 groups, 0 to 5
    // pass and 6 fails.
    if (first == nullptr || index < 0 || index > CVirtualNcChannel::kMaxWorkGroups - 1 || index > first->GetSize())
        return false;
    for (int c = 0; c < m_Kanaele.GetSize(); ++c)
        if (!m_Kanaele.Get(c)->InsertWorkGroup(index))
            return false;
    return true;
}

std::unique_ptr<CPlaceWorkflowData> CWorkflowData::ClonePlaceWorkflow() const
{
    return std::make_unique<CWorkflowData>(*this);
}

void CWorkflowData::RepointLinks(const EntryMap& entries, const BgMap& bgs)
{
    for (int c = 0; c < m_Kanaele.GetSize(); ++c) {
        CVirtualNcChannel* channel = m_Kanaele.Get(c);
        for (int g = 0; g < channel->GetSize(); ++g) {
            CWorkGroup* group = channel->GetWorkGroup(g);
            for (int i = 0; i < group->GetSize(); ++i) {
                CElementBasisEintrag* element = nullptr;
                if (!group->GetAt(i)->GetElementBasisEintrag(element))
                    continue;
                Repoint(element->m_pQuellEintrag, entries);
                Repoint(element->m_BasisEintrag.m_pVorgaenger, entries);
                Repoint(element->m_BasisEintrag.m_pNachfolger, entries);
                Repoint(element->m_BasisEintrag.m_pBgDaten, bgs);
            }
        }
    }
}

std::vector<std::pair<int, double>> CWorkflowData::GetPlannedClampPositions() const
{
    std::vector<std::pair<int, double>> positions;
    const CVirtualNcChannel* channel = m_Kanaele.Get(kClampChannel);
    const CWorkGroup* group = channel != nullptr ? channel->GetWorkGroup(0) : nullptr;
    if (group == nullptr)
        return positions;
    for (int i = 0; i < group->GetSize(); ++i) {
        CElementSpanneinheit* element = nullptr;
        // Elements of another kind or order code are skipped; a clamp element with several records
        // yields one pair for each.
        if (!group->GetAt(i)->GetElementSpanneinheit(element) || element->m_nAuftrag != 1)
            continue;
        for (const CDatenSpanneinheit& record : element->m_Daten)
            positions.emplace_back(record.m_nIndex, record.m_dPosition);
    }
    return positions;
}
