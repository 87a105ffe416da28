#pragma once
// CVariableProfilauflage: the variable profile support of a clamping unit.
// This module only initialises and copies its values; their readers belong to
// the clamp positioning.

#include "foundation/Vektor.h"
#include "platform/Object.h"

class CVariableProfilauflage : public CObject {
    DECLARE_DYNCREATE(CVariableProfilauflage)

public:
    CVariableProfilauflage() = default;
    CVariableProfilauflage(const CVariableProfilauflage&) = default;
    CVariableProfilauflage& operator=(const CVariableProfilauflage&) = default;
    ~CVariableProfilauflage() override = default;

    bool m_bAktiv = false;
    CVektor m_vWert1;
    CVektor m_vWert2;
    CVektor m_vWert3;
    CVektor m_vWert4;
    double m_dWert1 = 0.0;
    double m_dWert2 = 0.0;
    double m_dWert3 = 0.0;
    bool m_bFlag = true;
};
