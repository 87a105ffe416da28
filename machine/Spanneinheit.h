#pragma once
// CSpanneinheit: one clamping unit of the machine at run time - the clamp-data
// record it was made from, its clamp position and state flags, an owned
// variable profile support and an owned clamp interference contour.
//
// A copy gets new objects of the same runtime classes as the source's profile
// support and contour, never shared ones. The archive form is the clamp-data
// record's.

#include <memory>

#include "machine/ClampData.h"
#include "machine/ContourClamp.h"
#include "machine/VariableProfilauflage.h"

class CSpanneinheit : public CClampData {
    DECLARE_SERIAL(CSpanneinheit)

public:
    // Clamp-data defaults of a unit that no record describes: an empty shift
    // range (minimum 99999.0 above maximum -99999.0), collision width 99999.0,
    // vertical clamp present, variant and back-clamp number -1.
    CSpanneinheit();
    // The clamp-data part copied from the record, own fields at their defaults.
    explicit CSpanneinheit(const CClampData& record);
    CSpanneinheit(const CSpanneinheit& other);
    CSpanneinheit& operator=(const CSpanneinheit& other);
    ~CSpanneinheit() override;

    // Takes the clamp-data part of the record only.
    void CopyClampData(const CClampData& record);

    CVariableProfilauflage* GetVariableProfilauflage() const { return m_pVariableProfilauflage.get(); }
    CContourClamp* GetKontur() const { return m_pKontur.get(); }
    void SetKontur(std::unique_ptr<CContourClamp> kontur) { m_pKontur = std::move(kontur); }

    bool m_bExtraA = false;
    double m_dExtraA = 0.0;
    bool m_bExtraB = false;
    int m_nExtraA = 0;
    bool m_bExtraC = false;
    bool m_bExtraD = false;
    double m_dExtraB = 0.0;
    bool m_bExtraE = false;
    std::unique_ptr<CVariableProfilauflage> m_pVariableProfilauflage;
    bool m_bPositionBekannt = false;  // the clamp position is known
    double m_dSpannposition = 0.0;    // clamp position along X, mm
    bool m_bZustand1 = false;         // state flags (initial machine state: true, false, true, false)
    bool m_bZustand2 = false;
    bool m_bZustand3 = false;
    bool m_bZustand4 = false;
    double m_dExtraC = 0.0;
    std::unique_ptr<CContourClamp> m_pKontur;  // null until the machine gives one

private:
    void CopyOwnFields(const CSpanneinheit& other);
};
