#pragma once
// CNewMacro: a group of machinings of the CAM bar model, placed on a
// programming plane or inside another macro, with named parameters and the
// sub-macros and basic elements positioned relative to its zero-point
// system. A macro with old macro data is an old-style macro: its machining
// comes from a macro file through the macro interpreter.

#include <memory>
#include <string>

#include "camdata/NewBasicElement.h"

class COldMacroData {
public:
    std::string Macro_Name;  // joins the macro directory only as a bare file name
    std::string Macro_Path;
    int Table_Index = 0;
    bool Cross_Cut_Macro = false;
};

class CNewMacro;
class CNewMacro_pArray : public CMyTypedPtrArray<CNewMacro> {
public:
    // From the last to the first.
    void DeleteAll();
};

class CNewMacro : public CTwinCoordinateSystem, public CElementIdentifer {
    DECLARE_DYNCREATE(CNewMacro)

public:
    CNewMacro() = default;
    CNewMacro(const CNewMacro& m);
    // Own data, then copies of the children (basic elements by their copy
    // constructor: no settings, no machine entries).
    CNewMacro& operator=(const CNewMacro& m);
    // As operator=, but each basic element of m that its copy would equal
    // (CNewBasicElement::CopiesWhole) moves here instead of being copied: m,
    // which is to be discarded, is left without those.
    void TakeTree(CNewMacro& m);
    // The same with full copies of the basic elements (settings, parameters,
    // walls and own copies of their machine entries).
    void CopyMacro(const CNewMacro& m);
    // As CopyMacro, but each machine entry of a basic element leaves an empty
    // slot in the copy (CNewBasicElement::AssignWithEntrySlots).
    void CopyMacroWithEntrySlots(const CNewMacro& m);
    ~CNewMacro() override;

    bool AddMacro(std::unique_ptr<CNewMacro> macro, bool adjust);
    bool AddBasicElement(std::unique_ptr<CNewBasicElement> element, bool adjust, bool keepHandedness);
    // Append without moving or renumbering (a reader numbers once at the end).
    void AppendMacro(std::unique_ptr<CNewMacro> macro);
    void AppendBasicElement(std::unique_ptr<CNewBasicElement> element);
    bool RemoveBasicElement(CNewBasicElement* element, CCamBgLink* bg);
    bool SetMacroLevel(int level);
    bool MoveToReferenceSystem(const CCoordinateSystem* newReference, const CCoordinateSystem* main, int zeroPointIndex,
                               bool rightHanded);
    void ToggleHandedness();

    CCamElementPointer GetParent() const { return m_Parent; }
    void SetParent(const CCamElementPointer& p) { m_Parent = p; }
    int GetMacroCount() const { return m_SubMacros.GetSize(); }
    int GetBasicElementCount() const { return m_BasicElements.GetSize(); }
    CNewMacro* GetMacro(int i) const { return i >= 0 && i < GetMacroCount() ? m_SubMacros[i] : nullptr; }
    CNewBasicElement* GetBasicElement(int i) const
    {
        return i >= 0 && i < GetBasicElementCount() ? m_BasicElements[i] : nullptr;
    }
    const CNewMacro_pArray& SubMacros() const { return m_SubMacros; }
    const CNewBasicElement_pArray& BasicElements() const { return m_BasicElements; }
    bool IsOldStyle() const { return m_pOldMacroData != nullptr; }
    COldMacroData* GetOldMacroData() const { return m_pOldMacroData.get(); }
    void SetOldMacroData(std::unique_ptr<COldMacroData> d) { m_pOldMacroData = std::move(d); }

    int GetPlaneZeroPointIndex() const;
    bool GetElementPointerFromID(const std::string& id, CCamElementPointer& out);
    CNewBasicElement* GetBasicElementFromID(const std::string& id) const;
    CNewMacro* GetMacroOfBasicElement(const CNewBasicElement* element);
    void CollectBasicElements(std::vector<CNewBasicElement*>& out) const;
    bool HasDisabledElements() const;

    void SetParameterCount(int n) { m_Parameters.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
    bool SetParameter(int index, double value, unsigned nameTextId, int axis, const std::string& formula, bool error);
    bool SetParameter(int index, double value, const std::string& name, int axis, const std::string& formula,
                      bool error);
    bool IsFormulaOk() const;
    bool EvaluateFormulas(std::string_view script);
    // Whether a value that EvaluateFormulas evaluates has a formula (without
    // one, the variable script is not read).
    bool HasFormulas() const;
    void GetVariableList(CCamVariableList& list) const;
    // The keys and values of GetVariableList's entries to sink, in its order,
    // without the list.
    void VisitVariables(CamVariableSink sink, void* context) const;
    int CheckState(bool recursive);
    bool ClearBasisEintragLinks();
    void RemoveMachiningSettings();
    void ClearModifiedFlags();

    bool GetParentPointer(CCamElementPointer& out) const override
    {
        out = m_Parent;
        return true;
    }
    void SetParentPointers() override;
    void RenameReferences(const std::string& oldId, const std::string& newId) override;
    void ClearID() override;

    std::string m_strName;
    std::string m_strIdentity;
    std::string m_strReferencePoint;
    int m_nMacroPriority = 0;
    bool m_bMacroDisabled = false;
    int m_nWallMode = 2;
    int m_nState = 0;
    CCamParameterArray m_Parameters;
    CCoordinateSystemIdentifer m_PlaneIdentifer;
    int m_nMachineTyp = 0;
    int m_bModified = 0;
    int m_nLevel = 0;

private:
    void CopyOwnData(const CNewMacro& m);
    // How CopyTree copies the children.
    enum class ChildCopy {
        kConstructors,  // copy constructors
        kFull,          // CopyMacro, the basic elements by assignment
        kEntrySlots,    // CopyMacroWithEntrySlots, AssignWithEntrySlots
    };
    // The own data and copies of the children of m, which this macro then
    // owns and parents; with takeFrom (m's basic elements) the elements that
    // CopiesWhole are moved out of it instead.
    void CopyTree(const CNewMacro& m, ChildCopy how, CNewBasicElement_pArray* takeFrom = nullptr);
    void NumberBasicElement(int j, int n, int depth);
    // Re-points every child's origin system at this macro's zero-point system.
    void RelinkChildren();

    std::unique_ptr<COldMacroData> m_pOldMacroData;
    CCamElementPointer m_Parent;
    CNewMacro_pArray m_SubMacros;
    CNewBasicElement_pArray m_BasicElements;
};
