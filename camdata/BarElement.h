#pragma once
// CBarElement: the root of the CAM model of one bar (one BG of a job): its
// header data, article and profile, programming planes, parameters,
// surfaces, shift cut, presettings and the macros and basic elements that
// machine it. It owns its children, gives them their IDs and parent
// pointers, and names the job's BG files.

#include <memory>
#include <string>

#include "camdata/CamArticle.h"
#include "camdata/MachiningSetting.h"
#include "camdata/NewMacro.h"
#include "camdata/ShiftCut.h"
#include "profiles/ProfilPointer.h"

class CBarElement : public CObject, public CElementIdentifer {
public:
    CBarElement();
    CBarElement(const CBarElement& b);
    CBarElement& operator=(const CBarElement& b);
    ~CBarElement() override;

    // "%s%05ld.%02d": "BGS" (type 1) or "BGE" (type 2), optimisation number,
    // duplex number; "" for other types.
    std::string GetBgName() const;
    // "%s%05ld.%02d" with "BGS" for type 1, "BGE" for any other.
    static std::string FormatBgName(int elementTyp, long number, int duplex);
    // Job directory / name ".xml"; the name must be a bare file name.
    static std::string GetFilePathFromBgName(const std::string& bgName);
    bool AddMacro(std::unique_ptr<CNewMacro> macro, bool unused = false);
    // Appends a macro the bar takes, without renumbering (a reader numbers
    // all children once at the end).
    void AppendMacro(std::unique_ptr<CNewMacro> macro);
    // Takes over everything of other (children, planes and profile moved,
    // not copied); other is left empty.
    void MoveFrom(CBarElement& other);
    // Appends a loose basic element (the bar takes it) and renumbers.
    bool AddBasicElement(std::unique_ptr<CNewBasicElement> element);
    CCamElementPointer GetParent() const { return m_Parent; }
    void SetParent(const CCamElementPointer& p) { m_Parent = p; }
    bool GetElementPointerFromID(const std::string& id, CCamElementPointer& out);
    static int GetReferenceCornerCode(const std::string& name)
    {
        return CNewBasicElement::GetReferenceCornerCode(name);
    }

    const CNewMacro_pArray& Macros() const { return m_Macros; }
    const CNewBasicElement_pArray& BasicElements() const { return m_BasicElements; }
    CCoordinateSystem_pArray& ProgrammingPlanes() { return m_Planes; }
    const CCoordinateSystem_pArray& ProgrammingPlanes() const { return m_Planes; }

    void SetID(const std::string& name, long number, const CCamElementPointer* parent) override;
    bool GetParentPointer(CCamElementPointer& out) const override
    {
        out = m_Parent;
        return true;
    }
    void SetParentPointers() override;
    void RenameReferences(const std::string& oldId, const std::string& newId) override;
    // Between these two, renames within the bar are skipped for as long as
    // nothing in it names an element (no presetting, no basic element with a
    // predecessor or successor): a rename could change nothing, and appending
    // thousands of macros would otherwise walk the whole bar for each one's
    // new ID. Adding a macro or basic element that names one ends the skipping.
    void BeginAppendingMacros();
    void EndAppendingMacros() { m_bNoReferences = false; }

    int m_nElementTyp = 2;
    std::string m_strOptimizationNumber;
    int m_nDuplexNumber = 1;
    CCamArticle m_Article;
    int m_nFixPosition = 0;
    CCamSurfaces m_Surfaces;
    int m_nReferenceValue = 0;
    int m_nIsNumber = 0;
    double m_dLength = 0.0;
    std::string m_strName, m_strInformation, m_strIdentity, m_strUniqueID;
    std::string m_strItemName, m_strObjectName, m_strItemNumber, m_strItemDescription, m_strProjectNumber,
        m_strProjectDescription;
    double m_dXYPlaneStart = 0.0, m_dXYPlaneEnd = 0.0, m_dXZPlaneStart = 0.0, m_dXZPlaneEnd = 0.0;
    int m_nWallDetection = 1;
    int m_nEmptyBar = 0;
    int m_nFixedMachiningSequence = 0;
    int m_nFixedStop = 0;
    CProfilPointer m_Profil;
    int m_nUsePresettings = 0;
    CPresetting_Array m_Presettings;
    CShiftCut m_ShiftCut;
    CCamParameterArray m_Parameters;
    int m_nBarVersion = 0;
    int m_nMachineTyp = 0;

protected:
    void CopyHeader(const CBarElement& b);
    void RenumberBasicElement(int index, int j, int depth);
    // Deletes children first, then planes (children point into the planes).
    void FreeChildren();

    CCamElementPointer m_Parent;
    CNewMacro_pArray m_Macros;
    CNewBasicElement_pArray m_BasicElements;
    // How many of the first macros are known to carry the IDs of their
    // positions under the bar ID m_strNumberedUnder (as SetParentPointers
    // leaves them): appending a macro to a bar of no basic elements then
    // numbers only the new one, instead of all of them for every macro.
    int m_nNumberedMacros = 0;
    std::string m_strNumberedUnder;
    CCoordinateSystem_pArray m_Planes;
    bool m_bNoReferences = false;  // see BeginAppendingMacros
};

// Every twin (macro, sub-macro, basic element at any depth) of a bar's tree:
// the systems that may point at a programming plane.
std::vector<CTwinCoordinateSystem*> CollectTwins(const CBarElement& bar);

// Job directory / name; empty for a name that is not a bare file name.
std::string GetJobFilePath(const std::string& name);
