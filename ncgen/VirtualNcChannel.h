#pragma once
// A virtual NC channel: its work groups (owned, with their element holders),
// the state of its generation state machine and its sync-point table; the
// six channels of an NC program; and the sync-point operations between them.

#include <cstdint>
#include <vector>

#include "ncgen/NcSyncPunkte.h"
#include "ncgen/VirtuellesNcElement.h"

class CVirtualNcChannel {
public:
    static constexpr int kMaxWorkGroups = 100;

    CVirtualNcChannel() = default;
    CVirtualNcChannel(CVirtualNcChannel&&) noexcept = default;
    CVirtualNcChannel& operator=(CVirtualNcChannel&&) noexcept = default;
    CVirtualNcChannel(const CVirtualNcChannel&) = delete;
    CVirtualNcChannel& operator=(const CVirtualNcChannel&) = delete;

    int GetSize() const { return static_cast<int>(m_Gruppen.size()); }
    // Null / -1 when out of range.
    CWorkGroup* GetWorkGroup(int index);
    const CWorkGroup* GetWorkGroup(int index) const;
    CVirtuellesNcElement* GetElement(int group, int index) const;
    int FindElementIndex(int group, const CVirtuellesNcElement* holder) const;

    // False without change when the group is out of range; else the result of
    // applying the copy to the machine (the holder is appended in any case).
    bool AddElement(const CElementBase& element, CMachine* machine, int group);
    bool InsertWorkGroup(int index);
    // Grows to other's number of groups and appends copies of its elements.
    void MergeWorkGroups(const CVirtualNcChannel& other);
    // Copies the state, the sync points and (merged) the work groups of other.
    void CopyFrom(const CVirtualNcChannel& other);

    void Clear() { m_Gruppen.clear(); }
    void ClearElements();
    bool SetWorkGroupCount(int count);
    // The reset of a new generation: no elements, sync table of kind `kind`.
    void Reset(int kind);

    int32_t m_nZaehler = 0;
    uint8_t m_bWartet = 0;
    int32_t m_nZustand = 0;
    int32_t m_nFortsetzZustand = -1;
    int32_t m_nIndex1 = -1;
    int32_t m_nIndex2 = -1;
    CNcSyncPunkte m_SyncPunkte;

private:
    std::vector<CWorkGroup> m_Gruppen;
};

class CArrayVirtualNcChannel {
public:
    explicit CArrayVirtualNcChannel(int count = 6) : m_Kanaele(static_cast<std::size_t>(count)) {}

    int GetSize() const { return static_cast<int>(m_Kanaele.size()); }
    void SetSize(int count) { m_Kanaele.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }
    // Null when out of range.
    CVirtualNcChannel* Get(int index);
    const CVirtualNcChannel* Get(int index) const;

    void ClearAll();
    void ResetAll();

private:
    std::vector<CVirtualNcChannel> m_Kanaele;
};

// Pads work group 0 of every channel with empty entries (applied to the
// machine) up to the longest group 0; nothing without a machine.
bool AlignChannels(CArrayVirtualNcChannel& channels, CMachine* machine);

// The sync-point number of a point of the setting channel's table, or -2.
// Modes 1 and 2 address fixed points, 7 and 8 dynamic ones; 1 and 7 are the
// waiting side, 2 and 8 the setting side.
int GetSyncNumber(int point, int mode, int settingChannel, CArrayVirtualNcChannel& channels);

// Kind 4 sets fixed point `point`, kind 10 dynamic point `point`.
bool SetSyncPoint(int point, int kind, int channel, CArrayVirtualNcChannel& channels, CMachine* machine,
                  CElementSyncPunkt& element);
// Kind 5 waits for a fixed point of the setting channel, kind 11 for a dynamic one.
bool WaitForSyncPoint(int settingChannel, int point, int kind, int ownChannel, CArrayVirtualNcChannel& channels,
                      CMachine* machine, CElementSyncPunkt& element);
// Kind 6 (fixed) or 12 (dynamic): pads the own channel's group 0 with empty
// entries up to where the setting channel set the point.
bool PadToSyncPoint(int settingChannel, int point, int kind, int ownChannel, CArrayVirtualNcChannel& channels,
                    CElementLeereintrag& empty);
