#pragma once
// What the clamp-block positioning asks of a machine entry: whether it takes
// part in the clamp tests (its kind and the status of its interference
// region), the interval of clamp positions that meet its region for one
// clamp, the key by which entries are walked along X, and the clamp-position
// copy of an entry.
//
// Kinds: 1 an ordinary entry, 2 the clamp-position copy of an entry (made
// during positioning), 3 an entry that positioning never tests. The job
// itself knows the copies it made; the other kinds come from here.

#include <memory>

class CBasisEintrag;
class CClampData;

class CEntryClampRegions {
public:
    static constexpr double kNoMinimum = -999999.0;
    static constexpr double kNoMaximum = 999999.0;

    virtual ~CEntryClampRegions() = default;

    virtual int GetKind(const CBasisEintrag& entry) const = 0;
    // 0 when the entry takes part in the clamp tests.
    virtual int GetStatus(const CBasisEintrag& entry) const = 0;
    // lo..hi: the clamp positions p for which clamp `clamp` (at p, of collision
    // width clampWidth) meets the region; a block at p meets it when
    // hi > p - V and lo < p + V. False when no region can be had.
    virtual bool GetInterval(const CBasisEintrag& entry, int clamp, double clampWidth, double& lo,
                             double& hi) const = 0;
    // The X of the lower corner of the region; kNoMinimum without region.
    virtual double GetSortX(const CBasisEintrag& entry) const = 0;
    // True with a null copy when no copy is wanted; true with a new entry of
    // kind 2 when one was made; false when it could not be placed.
    virtual bool SpannbockKopie(const CBasisEintrag& entry, std::unique_ptr<CBasisEintrag>& copy) const = 0;
};

// Stand-in: answers from the interference box that an entry holds today
// (m_bStoerbereich, m_StoerbereichMin/Max in machine coordinates): a clamp
// at p of width Xk meets the box [a, b] along X when p + Xk > a and p < b
// (the clamp-block offset V is added by the tests), so lo = a - Xk and hi = b.
// Entries of type 1 (no interference region) are of kind 3, all others of
// kind 1 with status 0; no clamp-position copies are made. The interference
// regions computed by the collision subsystem replace it.
class CEntryBoxRegions : public CEntryClampRegions {
public:
    int GetKind(const CBasisEintrag& entry) const override;
    int GetStatus(const CBasisEintrag& entry) const override;
    bool GetInterval(const CBasisEintrag& entry, int clamp, double clampWidth, double& lo,
                     double& hi) const override;
    double GetSortX(const CBasisEintrag& entry) const override;
    bool SpannbockKopie(const CBasisEintrag& entry, std::unique_ptr<CBasisEintrag>& copy) const override;
};
