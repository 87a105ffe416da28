#pragma once
// CConvertMacro: a macro of the CAM bar model that a part machining (BG)
// holds in converted form. Besides the macro itself it embeds the macro call
// (CMakroEintrag) through which the rest of the system handles the macro:
// steps, parameters, errors and machine entries. Converting fills that call:
// a new-style macro converts its basic elements into machine entries, an
// old-style macro runs the macro interpreter on its macro file. A basic
// element that lies directly on the bar is converted by wrapping it in a
// converted macro of its own.
//
// CConvertMacroBg: what the conversion needs of the BG that holds the
// converted macros. The part machining data of the jobs subsystem implements
// it (it extends what a macro call needs of its BG).
//
// CConvertMacro_pArray: the owned converted macros of a BG.

#include <atomic>
#include <memory>
#include <string>

#include "camdata/ElementIdentifer.h"
#include "camdata/NewMacro.h"
#include "foundation/MyTypedPtrArray.h"
#include "macros/BasisEintragPtrArray.h"
#include "macros/MakroEintrag.h"
#include "macros/MakroTeilbearbeitung.h"
#include "macros/ParameterEintrag.h"

class CCoordinateSystem;
class CBasisEintrag;
class CNewBasicElement;

class CConvertMacroBg : public CMakroTeilbearbeitung {
public:
    ~CConvertMacroBg() override = default;

    // The BG as the CAM model sees it (removal of a basic element's entries,
    // element lookup by ID).
    virtual CCamBgLink& GetCamBgLink() = 0;
    // The BG's programming planes ("oben" .. "ende", "Profil_Basis", ...), in order.
    virtual int GetProgrammingPlaneCount() const = 0;
    virtual CCoordinateSystem* GetProgrammingPlane(int i) const = 0;
    // The BG's table set (W, G, P, E, V, U, ... slots bound to its lists).
    virtual ParameterTabellen& GetBgTabellen() = 0;
    // The BG's parameter table a macro file's header is read into.
    virtual CParameterArray& GetKopfParameter() = 0;
    // The next value of the BG's running entry number (raised by one per call).
    virtual int NaechsteEintragNummer() = 0;
    // The value the machine checks an entry of this BG against.
    virtual int GetMaschinenPruefwert() const { return 0; }
    // Whether a line from point along direction enters a side plane of the BG
    // (plane and hit point out).
    virtual bool FindPlaneHitByLine(const CVektor& point, const CVektor& direction, const CCoordinateSystem*& plane,
                                    CVektor& hit) const
    {
        (void)point, (void)direction, (void)plane, (void)hit;
        return false;
    }
};

class CConvertMacro : public CNewMacro {
    DECLARE_DYNCREATE(CConvertMacro)

public:
    // An empty converted macro for the active machine type.
    CConvertMacro();
    // Wraps a copy of one loose basic element of the bar.
    explicit CConvertMacro(const CNewBasicElement& element);
    // A converted copy of a macro (with its children).
    explicit CConvertMacro(const CNewMacro& macro);
    // The same of a macro that is discarded after: basic elements its copy
    // would equal move here (CNewMacro::TakeTree).
    explicit CConvertMacro(CNewMacro&& macro);
    // An empty converted macro for machine key (-1 = the current machine).
    explicit CConvertMacro(int machineKey);
    CConvertMacro(const CConvertMacro&) = delete;
    CConvertMacro& operator=(const CConvertMacro&) = delete;
    ~CConvertMacro() override;

    // Fills the macro call and the machine entries of the BG at evaluate
    // level 0..3. False when the macro cannot be placed (no side plane, no
    // work side) or an old-style macro's file does not fit; a conversion
    // error shows as state 3.
    bool Convert(CConvertMacroBg& bg, int level);
    // Turns a macro call read from a text BG into an old-style converted
    // macro on the BG's planes; false when the plane is not found.
    bool InitFromMakroEintrag(const CMakroEintrag& call, const CConvertMacroBg& bg);
    // Appends the points of the notch polygon to the step's parameters.
    bool FillNotchPoints(CBasisEintrag& entry, const CConvertMacroBg& bg);

    bool ClearBasisEintragLinks();
    void RemoveAllBasisEintraege() { m_BasisEintraege.RemoveAll(); }
    // The machine entries of the call's steps that lie in the BG's list.
    void RebuildBasisEintragList(CConvertMacroBg& bg);

    void SetParentPointers() override;
    void RenameReferences(const std::string& oldId, const std::string& newId) override;
    void ClearID() override;

    CMakroEintrag& GetMakroEintrag() { return m_MakroEintrag; }
    const CMakroEintrag& GetMakroEintrag() const { return m_MakroEintrag; }
    bool IsSingleElementWrapper() const { return m_bSingleElement; }
    const CBasisEintragPtrArray& GetBasisEintraege() const { return m_BasisEintraege; }
    CBasisEintragPtrArray& BasisEintraege() { return m_BasisEintraege; }

private:
    bool ConvertNewStyle(CNewMacro& macro, CConvertMacroBg& bg, int level);
    bool ConvertOldStyle(CConvertMacroBg& bg, int level);
    CBasisEintrag* StepEntry(int step) const;
    bool HeldByBg() const;

    CMakroEintrag m_MakroEintrag;
    bool m_bSingleElement = false;
    CBasisEintragPtrArray m_BasisEintraege;  // not owned
};

class CConvertMacro_pArray : public CMyTypedPtrArray<CConvertMacro> {
public:
    // From the last to the first.
    void DeleteAll();
    // The converted macro that embeds exactly this call (by identity), with its index.
    CConvertMacro* GetConvertMacroFromMakroEintrag(const CMakroEintrag* call, int* index = nullptr) const;
    CNewBasicElement* GetBasicElementFromID(const std::string& id) const;
    // The call embedded in the first converted macro whose ID is exactly id.
    CMakroEintrag* GetMacroFromID(const std::string& id) const;

private:
    // Where the last call was found: calls are mostly asked for in their
    // order, so the search starts there (each call is embedded in one macro
    // only, so where the search starts does not change what it finds).
    mutable std::atomic<int> m_nLastFound{0};
};
