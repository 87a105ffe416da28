#pragma once
// CBasiselementToolData: what one base-element entry knows about its tool:
// the requirement its script states as a lower and an upper tool record, the
// assigned place, and the places the tool search keeps while it works
// (checked, priority, found, alternative) with its candidate places and maps.
// Embedded in every CBasisEintrag and copied with it.

#include <map>
#include <memory>

#include "foundation/SharedCopy.h"
#include "machine/ToolData.h"
#include "machine/ToolPlace.h"
#include "platform/Object.h"

class CBasisEintrag;
class CToolStockManager;

class CBasiselementToolData : public CObject {
public:
    using PlaceMap = std::map<CToolPlace, bool>;

    CBasiselementToolData();
    CBasiselementToolData(const CBasiselementToolData&) = default;
    CBasiselementToolData& operator=(const CBasiselementToolData&) = default;
    ~CBasiselementToolData() override = default;

    // Both requirement records back to their start values (bounds of
    // -100000.0 / +100000.0, types -1).
    void ResetRequirement();
    // The requirement bounds share the records of equal bounds taken lately
    // (entries of one element mostly end with the same ones).
    void ShareRequirement();

    CToolPlace GetToolPlace() const { return m_AssignedPlace; }
    CToolPlace GetCheckedToolPlace() const { return m_CheckedPlace; }
    CToolPlace GetFoundToolPlace() const { return m_FoundPlace; }
    CToolPlace GetAlternativeToolPlace() const { return m_AlternativePlace; }
    int GetFoundToolPlaceValue() const { return m_nFoundValue; }
    CToolPlace GetPriorityToolPlace(int* priority = nullptr) const;
    int GetToolType() const { return m_ToolMax->m_nWzTyp; }

    // The tool of the assigned place from the machine of its machine key.
    bool GetToolData(CToolData& tool) const;
    // The same record without a copy where the machine keeps a stock
    // snapshot (held in snapshot while the record is read), else copied into
    // copy; null when the place holds no tool.
    const CToolData* FindToolData(std::shared_ptr<const CToolStockManager>& snapshot, CToolData& copy) const;
    // The tool of the assigned, else found, else alternative place; the
    // defaults of the required type when none answers.
    bool GetToolDataOrDefault(CToolData& tool) const;

    bool SetSelectedPlacePointer(const CToolPlace* place);
    // Store the place only when the machine knows its tool.
    bool SetFoundToolPlace(const CToolPlace& place, int value);
    bool SetCheckedToolPlace(const CToolPlace& place);
    bool SetAlternativeToolPlace(const CToolPlace& place);
    bool SetPriorityToolPlace(const CToolPlace& place, int priority, CBasisEintrag* entry);
    // Assigns the place (when the machine knows its tool); an invalid place
    // unsets the entry's swivel angles.
    bool SetToolPlace(CBasisEintrag* entry, const CToolPlace& place, int checkValue);

    bool ResetToolPlace(CBasisEintrag* entry);
    bool ResetFoundToolPlace();
    bool ResetCheckedToolPlace();
    bool ResetAlternativeToolPlace();
    bool ResetPriorityToolPlace(int priority);

    // Whether the machine of the place's key knows a tool there.
    static bool ToolKnown(const CToolPlace& place, CToolData* tool = nullptr);

    const CToolPlace* m_pSelectedPlace = nullptr;  // not owned
    CToolPlace m_AssignedPlace;
    CToolPlace m_CheckedPlace;
    int m_nPriority = 0;
    CToolPlace m_PriorityPlace;
    CToolPlace m_FoundPlace;
    int m_nFoundValue = 0;
    CToolPlace m_AlternativePlace;
    // The requirement records: copies of an entry share them until one of
    // them changes its own (Write()).
    krv::SharedCopy<CToolData> m_ToolMin;
    krv::SharedCopy<CToolData> m_ToolMax;
    CToolPlaceArray m_CandidatePlaces;
    // Tool places of the bound unit -> enabled. The entries of a unit mostly
    // have the same places: entries share one map until one changes its own.
    krv::SharedCopy<PlaceMap> m_CandidateMap;
    // Takes the candidate places, sharing a map taken lately (on any thread)
    // when that one is equal in every field.
    void SetCandidateMap(PlaceMap map);
    // Disables the places equal to key in the candidate map, sharing a recent
    // map as SetCandidateMap does.
    void DisableCandidate(const CToolPlace& key);
    int m_nErsterWert = 0;  // the required type recorded by a level-11 pass
};
