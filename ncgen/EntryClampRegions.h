#pragma once
// What the clamp-block positioning asks of a machine entry: whether it takes
// part in the clamp tests (its kind and the status of its interference
// region), the interval of clamp positions that meet its region for one
// clamp, the key by which entries are walked along X, and the clamp-position
// copy of an entry.
//
// Kinds: 1 an ordinary entry, 2 the clamp-position copy of an entry (made
// during positioning; region kind 2), 3 an entry that positioning never
// tests (an entry of type 1, or of region kind 3: without interference
// region). The job itself knows the copies it made; the other kinds come
// from here.

#include <memory>

class CBasisEintrag;
class CBasisStoerbereich;
class CMachine;

class CEntryClampRegions {
public:
    static constexpr double kNoMinimum = -999999.0;
    static constexpr double kNoMaximum = 999999.0;

    virtual ~CEntryClampRegions() = default;

    virtual int GetKind(const CBasisEintrag& entry) const = 0;
    // 0 when the entry takes part in the clamp tests.
    virtual int GetStatus(CBasisEintrag& entry) const = 0;
    // lo..hi: the clamp positions p for which clamp `clamp` meets the region;
    // a block at p meets it when hi > p - V and lo < p + V. False when no
    // region can be had.
    virtual bool GetInterval(CBasisEintrag& entry, int clamp, double& lo, double& hi) const = 0;
    // The X of the lower corner of the region; kNoMinimum without region.
    virtual double GetSortX(CBasisEintrag& entry) const = 0;
    // True with a null copy when no copy is wanted; true with a new entry of
    // kind 2 when one was made; false when it could not be placed.
    virtual bool SpannbockKopie(CBasisEintrag& entry, std::unique_ptr<CBasisEintrag>& copy) const = 0;
};

// The regions of the machine entries on a machine: an entry with a spindle
// contour answers with the interference region that its contour computes
// for its tool and swivel state (stored in the entry; the machine names the
// clamp-position record of each clamp); an entry without one answers with the
// region stored in it for its state, and has none when none is stored. A
// clamp-position copy (region kind 2) carries the region that its source's
// contour computed for it when it was made, and answers with that one.
//
// SpannbockKopie asks the entry for its copy: the machine decides whether
// the entry wants one (its machining-range check).
class CEntryMachineRegions : public CEntryClampRegions {
public:
    // machine: the machine (copy) whose record choice the regions follow; may
    // be null, then computed regions have no clamp records.
    explicit CEntryMachineRegions(CMachine* machine = nullptr, int machineType = 8)
        : m_pMachine(machine), m_nMachineType(machineType)
    {}
    void SetMachine(CMachine* machine) { m_pMachine = machine; }

    int GetKind(const CBasisEintrag& entry) const override;
    int GetStatus(CBasisEintrag& entry) const override;
    bool GetInterval(CBasisEintrag& entry, int clamp, double& lo, double& hi) const override;
    double GetSortX(CBasisEintrag& entry) const override;
    bool SpannbockKopie(CBasisEintrag& entry, std::unique_ptr<CBasisEintrag>& copy) const override;

private:
    // The region of the entry (status out); null when none can be had.
    CBasisStoerbereich* Region(CBasisEintrag& entry, int& status) const;

    CMachine* m_pMachine = nullptr;
    int m_nMachineType = 8;
};
