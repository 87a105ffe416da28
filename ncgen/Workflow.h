#pragma once
// CWorkflow: turns the part on one magazine place into work groups of clamp
// actions and machining elements (this machine's kind: CWorkflow_Krv). The
// base holds the ordering of the machine entries of a work group:
// SortEntries orders them so that tool changes are few, one work side is
// machined at a time, travel along X stays short and no entry comes before
// its predecessor; CheckPredecessors verifies the last; CollectLinkedEntries
// pulls chains of successors into a group.
//
// Entry lists hold pointers; they own nothing. Every walk over predecessor or
// successor links keeps a visited set, so a cycle ends the operation (false,
// error 11012 in the workflow's error record) instead of hanging it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/FehlerDaten.h"
#include "platform/Object.h"

class CBasisEintrag;
class CElementBasisEintrag;
class CElementSpanneinheit;
class CMachine;
class CSpanneinheit;
class CWorkflowData;

using EntryList = std::vector<CBasisEintrag*>;

class CWorkflow : public CObject {
    DECLARE_DYNCREATE(CWorkflow)

public:
    static constexpr int kKindCycle = 56;

    CWorkflow() = default;
    ~CWorkflow() override = default;

    virtual bool Reserved1() { return false; }
    virtual bool Reserved2() { return false; }
    virtual bool ComputeWorkflowFromPresettings() { return false; }
    virtual bool ComputeWorkflow() { return false; }
    virtual std::unique_ptr<CElementSpanneinheit> NewElementSpanneinheit() const;
    virtual std::unique_ptr<CElementBasisEintrag> NewElementBasisEintrag() const;

    // Orders entries in place, preferring tool places of stock place number
    // stockPlace (-1: none) first. False when the predecessor links cannot be
    // met: a predecessor found neither in the list nor (when given) in done,
    // an entry that is its own predecessor (error 11013), or a cycle of
    // predecessors, also one over several tools (11012).
    virtual bool SortEntries(int stockPlace, EntryList& entries, const EntryList* done);
    // True when every entry with a predecessor finds it earlier in entries
    // or, when done is given, in done; else false with error 11013.
    virtual bool CheckPredecessors(const EntryList& entries, const EntryList* done);
    // For every entry of group (also those appended on the way) follows its
    // successors: one already in group or in exclusion is passed over, any
    // other is moved from source to the end of group; false when a successor
    // is in none of the three lists (error 11013) or the chain returns to
    // itself (11012).
    virtual bool CollectLinkedEntries(EntryList& source, EntryList& group, const EntryList* exclusion);

    // Moves the entries of rarely used tool places (fewer entries than the
    // machine data's test limit) onto the other tool places of the list when
    // every entry of such a place can be evaluated again on them (radius not
    // below the allowed reduction, no clamp in its way); a place whose
    // entries cannot all move keeps them all; an entry that moves keeps its
    // own source link. Always true.
    virtual bool RegroupToolPlaces(EntryList& entries, const std::vector<CSpanneinheit*>& clamps);
    // The re-evaluation that regrouping asks of an entry copy whose permitted
    // places it has set: the copy re-evaluated on the same unit (null when it
    // cannot be).
    virtual std::unique_ptr<CBasisEintrag> ReevaluateEntry(const CBasisEintrag& copy) const;

    // The comparison of the sort: negative when a goes first, positive when
    // b goes first, 0 when equal; stockPlace as in SortEntries.
    static int CompareEntries(const CBasisEintrag& a, const CBasisEintrag& b, int stockPlace);

protected:
    // The links of the entries cannot be met: the record says why (a cycle,
    // 11012, or a link missing, later or to itself, 11013). False.
    bool LinksFail(krv::ErrorNumber number);
    bool Cycle() { return LinksFail(krv::kErrWorkflowCycle); }
    bool LinkMissing() { return LinksFail(krv::kErrWorkflowLinkMissing); }

public:
    uint8_t m_bSinglePart = 0;
    int32_t m_nReserved = 0;
    CHWQFehlerInfo m_FehlerInfo;  // the last failure of an operation of this workflow
};
