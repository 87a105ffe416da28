#pragma once
// CWorkflowData: the workflow result of the part on one magazine place, owned
// by the place: a valid flag (set only by a successful planning; the NC
// program uses only valid data), a counter and six virtual NC channels of 100
// work groups each. Channel 1 holds the clamp-unit elements of each work group
// and channel 3 its machining elements; the workflow writes no other channel.

#include <cstdint>
#include <memory>

#include "machine/PlaceWorkflowData.h"
#include "ncgen/VirtualNcChannel.h"

class CWorkflowData : public CPlaceWorkflowData {
    DECLARE_DYNCREATE(CWorkflowData)

public:
    static constexpr int kChannelCount = 6;
    static constexpr int kClampChannel = 1;
    static constexpr int kMachiningChannel = 3;

    CWorkflowData();
    CWorkflowData(const CWorkflowData& other);
    CWorkflowData& operator=(const CWorkflowData& other);
    ~CWorkflowData() override = default;

    int GetChannelCount() const { return m_Kanaele.GetSize(); }
    // Null outside 0 .. count-1.
    CVirtualNcChannel* GetChannel(int n) { return m_Kanaele.Get(n); }
    const CVirtualNcChannel* GetChannel(int n) const { return m_Kanaele.Get(n); }
    // Empties every work group of every channel; the groups stay.
    void ClearChannels();
    // False when index is above 99 or above the group count of channel 0;
    // otherwise inserts an empty group at index in every channel, false as
    // soon as one channel refuses.
    bool InsertWorkGroup(int index);

    std::unique_ptr<CPlaceWorkflowData> ClonePlaceWorkflow() const override;
    // Re-points the source entry and the predecessor and successor links of
    // every machining element's entry copy, and the copy's part data.
    void RepointLinks(const EntryMap& entries, const BgMap& bgs) override;
    // The order-code-1 records of the clamp elements of work group 0 of the
    // clamp channel.
    std::vector<std::pair<int, double>> GetPlannedClampPositions() const override;

    uint8_t m_bGueltig = 0;  // valid flag
    int32_t m_nZaehler = 0;  // counter, copied with the data
    CArrayVirtualNcChannel m_Kanaele;
};
