#pragma once
// CNewBasicElement: one machining of the CAM bar model (drilling, slot,
// notch, cut, ...), placed in its own pair of coordinate systems, with its
// data set of dimensions, the machining options of the host's user, its
// machining settings and, after conversion, the machine entries generated
// for it. It belongs to a macro or directly to the bar.
//
// Machine entries: the element owns its entry template; the generated entries
// belong to the part's entry list and are only referenced here, except the
// copies an assignment makes, which the element owns. A copy never shares
// entries with its source.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "camdata/BasicElementDataSet.h"
#include "camdata/CamMachineEntry.h"
#include "camdata/ElementIdentifer.h"
#include "camdata/MachiningSetting.h"
#include "camdata/TwinCoordinateSystem.h"
#include "camdata/Wandung.h"
#include "foundation/MyTypedPtrArray.h"

class CNewBasicElement : public CTwinCoordinateSystem, public CElementIdentifer {
    DECLARE_DYNCREATE(CNewBasicElement)

public:
    CNewBasicElement();
    CNewBasicElement(int type, int machineType);
    // Every member as in operator=, but no machining settings and no machine entries.
    CNewBasicElement(const CNewBasicElement& e);
    // A full copy; the machine entries become new copies owned by this element.
    CNewBasicElement& operator=(const CNewBasicElement& e);
    // As operator=, but an empty slot stands for each of e's machine entries
    // instead of a copy of it: the caller fills the slots (SetBasisEintrag).
    void AssignWithEntrySlots(const CNewBasicElement& e);
    ~CNewBasicElement() override;

    void InitNewBasicElement();

    // "Drilling"/"Circle" 1 ... "Notch"/"Polygon" 12 (exact); 0 for any other name.
    static int GetBasicTypeFromNodeName(std::string_view name);
    // The type name a typed constructor stores for a code ("" for others).
    static std::string GetTypeName(int type);
    // "Start" 1, "StartZ" 3, "StartYZ" 4, "StartY" 5, "End" 6, "EndZ" 8,
    // "EndYZ" 9, "EndY" 10; 0 otherwise.
    static int GetReferenceCornerCode(const std::string& name);
    int GetBarReferenceCorner() const { return GetReferenceCornerCode(m_strReferencePoint); }

    int GetMachineTyp() const { return m_nMachineTyp; }
    bool SetMachineTyp(int type)
    {
        m_nMachineTyp = type;
        return true;
    }
    int GetType() const { return m_DataSet.GetType(); }
    bool IsCut() const { return GetType() == 10 || GetType() == 11; }

    int GetBasisEintragCount() const { return static_cast<int>(m_GeneratedEntries.size()); }
    CCamMachineEntry* GetBasisEintrag(int i) const;
    // Replaces entry i (an entry the element owns is freed); false outside the list.
    bool SetBasisEintrag(int i, CCamMachineEntry* entry);
    // Appends the entry and gives it the ID element ID "." k.
    void AddBasisEintrag(CCamMachineEntry* entry);
    bool RemoveAllBasisEintraege();
    // The entry template. Copies of the element share it until one of them
    // is to change it: GetOwnTemplateEntry gives that one a copy of its own.
    const CCamMachineEntry* GetTemplateEntry() const { return m_pTemplate.get(); }
    CCamMachineEntry* GetOwnTemplateEntry();
    void SetTemplateEntry(std::unique_ptr<CCamMachineEntry> entry) { m_pTemplate = std::move(entry); }
    // Removes the generated entries from the part's list, deleting them; the
    // list is emptied in every case.
    bool DeleteGeneratedEntries(CCamBgLink* bg);

    // Whether the copy constructor gives an element equal to this one: it
    // leaves out only the machining settings and the machine entries.
    bool CopiesWhole() const
    {
        return m_MachiningSettings.empty() && m_GeneratedEntries.empty() && m_OwnedEntries.empty();
    }

    // Stores the setting at its machining index - 1; false for index -1.
    bool SetMachiningSetting(const CMachiningSetting& s);
    const CMachining_Array& GetMachiningSettings() const { return m_MachiningSettings; }
    CMachining_Array& MachiningSettings() { return m_MachiningSettings; }

    // 0 climb, 1 conventional.
    int GetMillingDirection() const;
    CNewBasicElement* GetPredecessor() const;
    CNewBasicElement* GetSuccessor() const;
    bool FindByID(const std::string& id, CCamElementPointer& out);
    bool IsPositionBefore(double x) const;
    bool GetVariableList(CCamVariableList& list) const;
    // The keys and values of GetVariableList's entries to sink, in its order,
    // without the list; false, before any, where GetVariableList fails.
    bool VisitVariables(CamVariableSink sink, void* context) const;
    bool EvaluateFormulas(std::string_view script);
    // Whether a value that EvaluateFormulas evaluates has a formula (without
    // one, the variable script is not read).
    bool HasFormulas() const;
    bool GetRotationAngles(double& a, double& b, double& c) const;
    bool IsRotated() const;
    int UpdateState();
    int CheckState();
    bool MoveToReferenceSystem(const CCoordinateSystem* newReference, const CCoordinateSystem* main, int zeroPointIndex,
                               bool rightHanded, bool rebuild);
    void SetZeroPointVectors(const CVektor& direction, const CVektor& reference);
    void SetPosition(const CVektor& v) { m_Origin.ReferencePosition.SetVector(v); }

    CCamElementPointer GetParent() const { return m_Parent; }
    void SetParent(const CCamElementPointer& p) { m_Parent = p; }
    bool GetParentPointer(CCamElementPointer& out) const override
    {
        out = m_Parent;
        return true;
    }
    void SetParentPointers() override;
    void RenameReferences(const std::string& oldId, const std::string& newId) override;
    void ClearID() override;

    // Data members (the CAM bar file reads and writes them).
    std::string m_strTypeName;  // node name
    std::string m_strIdentity;
    std::string m_strReferencePoint;
    int m_nState = 0;
    bool m_bDisabled = false;
    int m_nCounterDirection = 0;
    int m_nCounterSink = 0;
    int m_nCounterSinkOld = 0;
    int m_nBroach = -1;
    int m_nPreDrillOperation = 0;
    double m_dFeedRateFactor = 100.0;
    bool m_bWallDetection = true;
    bool m_bStartPointInProfileAllowed = false;
    int m_nReserved = 0;
    int m_nToolBreakageCheck = 0;
    std::string m_strPredecessor;
    std::string m_strSuccessor;
    std::string m_strToolIdentifier;
    double m_dSpeedRate = 0.0;
    double m_dFeedRateDrill = 0.0;
    double m_dFeedRateMill = 0.0;
    double m_dForceInfeed = 0.0;
    double m_dMaxInfeed = 0.0;
    CBasicElementDataSet m_DataSet;
    CWandungArray m_Walls;
    CCoordinateSystemIdentifer m_PlaneIdentifer;
    int m_nHighLight = 0;
    CCamParameterArray m_Parameters;
    int m_nMachineTyp = 0;
    bool m_bModified = false;

private:
    void CopyOwnData(const CNewBasicElement& e);
    // What operator= copies besides the machine entries.
    void CopyMembers(const CNewBasicElement& e);

    std::shared_ptr<CCamMachineEntry> m_pTemplate;  // never changed while shared
    CMachining_Array m_MachiningSettings;
    std::vector<CCamMachineEntry*> m_GeneratedEntries;              // not owned, unless also below
    std::vector<std::unique_ptr<CCamMachineEntry>> m_OwnedEntries;  // copies made by assignment
    CCamElementPointer m_Parent;
};

class CNewBasicElement_pArray : public CMyTypedPtrArray<CNewBasicElement> {
public:
    // After its predecessor when that is in the array, else before its
    // successor, else at the end; answers the index.
    int Add(std::unique_ptr<CNewBasicElement> e);
    int FindIndexByID(const std::string& id) const;
    // The same for the ID formed of a name and a number, not formed.
    int FindIndexByID(const CFormedID& id) const;
    void Unlink(int i);
    // Deletes element i's generated entries from the part, unlinks and deletes it.
    void RemoveAndDelete(int i, CCamBgLink* bg);
    // From the last to the first: unlink, delete, remove.
    void DeleteAll();
};

class CMachineData;
// This model's machinability check of a basic element (see BasicElementMachinable.cpp).
bool IsBasicElementMachinableKrv(const CNewBasicElement& element, const CMachineData* machineData);
