#pragma once
// CWorkflow_Krv: this machine's workflow. Its two entry operations plan the
// part that lies on a magazine place: ComputeWorkflow lets the clamp-block
// positioning choose the clamp positions and work groups (at most three) and
// sorts each group's entries; ComputeWorkflowFromPresettings takes them from
// the part's clamp presettings. Both plan on a working copy of the real
// machine (the PLC data's place masks are never touched) and, on success,
// replace the place's workflow data under the machine lock; whoever reads it
// later takes a copy under the same lock.
//
// Failures post nothing: the record stays in m_FehlerInfo and the answer
// (also Failure()) carries it to the caller, which reports it (a
// positioning or work-group error as an error record, a place clamp
// mismatch as its message box, the rest in the caller's own words); a plan
// that fails the final clamp check also leaves host text 35278 in message.

#include <memory>
#include <string>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "machine/Spannbock.h"
#include "ncgen/Workflow.h"

class CBgDaten;
class CMachine;
class CMachineData_Krv;
class CMagazinplatz;
class CSpannbockPositionierung;
class CWorkflowData;
class CEntryMachineRegions;
class CWorkGroup;

class CWorkflow_Krv : public CWorkflow {
    DECLARE_DYNCREATE(CWorkflow_Krv)

public:
    static constexpr unsigned kTextClampCheckFailed = 35278;
    static constexpr unsigned kTextPlaceClampCount = 158;
    static constexpr unsigned kTextPlaceClampVariant = 159;
    static constexpr int kMaxPresettings = 100;

    CWorkflow_Krv();
    ~CWorkflow_Krv() override;

    // The base's entry operations without a place stay callable beside these.
    using CWorkflow::ComputeWorkflow;
    using CWorkflow::ComputeWorkflowFromPresettings;
    // Both answer the plan's failure as the caller reports it (krv::Report),
    // or success; Failure() keeps it.
    krv::Outcome ComputeWorkflow(CMagazinplatz& place, bool singlePart, std::string& message);
    krv::Outcome ComputeWorkflowFromPresettings(CMagazinplatz& place, bool singlePart, std::string& message);
    // The last plan's failure as the caller reports it (krv::Report);
    // success after a plan that succeeded.
    const krv::Outcome& Failure() const { return m_Failure; }

    std::unique_ptr<CElementSpanneinheit> NewElementSpanneinheit() const override;
    std::unique_ptr<CElementBasisEintrag> NewElementBasisEintrag() const override;

    // The steps of planning, on a working copy of the machine.
    // The clamps assigned to the magazine places must fit the machine's
    // clamps and their variants; a failure is the message box (host text
    // 158 or 159, number 20115) that the caller shows.
    krv::Outcome CheckMagazinePlaceClamps(CMachine& machine, CMachineData_Krv& data);
    // Prepares the job for the part on place. realMachine (null for a part
    // planned alone) gives the boundaries that the other planned places set.
    // A failure carries the job's record (the job keeps it too).
    krv::Outcome InitPositionierung(CSpannbockPositionierung& job, const CMagazinplatz& place, CMachine& machine,
                                    const CMachineData_Krv& data, CMachine* realMachine);
    // Runs the prepared job to its end; after state 6 records the clamps,
    // carries blocks forward, removes the first empty group and logs. A
    // failure carries the job's record, as InitPositionierung.
    krv::Outcome ComputeClampPositionsAndWorkGroups(CSpannbockPositionierung& job);
    // The work groups of the job into data's channels, group by group,
    // until the first empty entry list. A failure carries the cause of the
    // group that could not be built: the ordering's 11012 or 11013, a clamp
    // move (11021) or a machining element (11018) not built, each with the
    // work group it names; m_FehlerInfo holds it too.
    krv::Outcome BuildWorkGroups(CMachine& machine, CWorkflowData& data, CSpannbockPositionierung& job, bool sort);
    krv::Outcome BuildClampChannelGroup(CMachine& machine, CWorkflowData& data, int g, CSpannbockPositionierung& job);
    krv::Outcome BuildMachiningChannelGroup(CWorkflowData& data, CMachine& machine, int g, const EntryList& entries,
                                            EntryList& done, bool sort);
    void ApplyClampPositions(CMachine& machine, const CSpannbockPositionierung& job);

    // Per presetting of the part data c: block first + j of working list c
    // stands at the part start plus the offset of clamp presetting j, and
    // the entries named by the machining settings (by ID) become entry list
    // c. A failure names the presetting: more presettings than the job
    // holds (11006), a clamp count that differs from the clamp range or a
    // range outside the clamp list (11007), a setting that names no entry
    // of the part (11017); the job's record holds it too.
    krv::Outcome ApplyPresettings(CMachine& machine, CSpannbockPositionierung& job, const CBgDaten& bg);
    // Chains the entries of consecutive machining settings of every
    // presetting as predecessor and successor, and their source entries
    // where both have one; a setting that names no entry links nothing, so
    // it cannot fail. Called for a part whose machining order is fixed
    // ("FixedMachiningSequence") unless it is planned alone.
    void LinkPresettingEntries(CSpannbockPositionierung& job, const CBgDaten& bg);
    // A work record of a part planned before: its entries and one clamp
    // block per clamp of the machine.
    struct CWorkRecord {
        EntryList m_Entries;
        ARRAY_SPANNBOCKLISTE m_Blocks;
    };
    // Puts the work of records[index] in front of the place's work groups:
    // on a machine copy the unit takes the tool of the earlier records and
    // its park position, the clamps the record's positions; work group 0 of
    // every channel is inserted and filled with the record's clamp moves and
    // its entries (sorted, the earlier records' entries counting as done).
    bool PrependWorkGroup(CWorkflowData& data, const std::vector<CWorkRecord>& records, int index);

    // The clamp presettings of the part data: per presetting the offset of
    // each clamp of the range from the part start.
    static void GetClampPresettings(const CBgDaten& bg, std::vector<std::vector<double>>& out);

private:
    bool Plan(CMagazinplatz& place, bool singlePart, bool fromPresettings, std::string& message);
    bool Failed(const CHWQFehlerInfo& error);
    bool Failed(const krv::Outcome& failure);
    // A work group that could not be built: the number, its kind and what
    // was not built into the record, which the failure carries.
    krv::Outcome NotBuilt(krv::ErrorNumber number, const std::string& what);
    // Fills the record with this number, its kind and the texts, without
    // posting it: the caller reports it in its own words. False.
    bool Refuse(krv::ErrorNumber number, const std::string& text = {}, const std::string& detail = {});
    // As Refuse, and the caller shows text as a message box of this style.
    bool RefuseWithBox(krv::ErrorNumber number, const std::string& text, unsigned style);

    // The last plan's failure; Failed and Refuse set it.
    krv::Outcome m_Failure;

    // The entries' interference regions on the machine copy being planned.
    std::unique_ptr<CEntryMachineRegions> m_pRegions;
};
