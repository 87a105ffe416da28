#pragma once
// CPreDrillData: the pre-drilling data of a tool record - the place of the
// pre-drilling tool, a mode and two values.
//
// Archive record (schema 1): the tool place record of the pre-drilling tool,
// then the class tag of CPreDrillData, the mode (int32) and the two values
// (doubles).

#include "machine/ToolPlace.h"
#include "platform/Object.h"

class CPreDrillData : public CObject {
    DECLARE_SERIAL(CPreDrillData)

public:
    CPreDrillData() = default;
    CPreDrillData(const CPreDrillData&) = default;
    CPreDrillData& operator=(const CPreDrillData&) = default;
    ~CPreDrillData() override = default;

    void Serialize(CArchive& ar) override;

    CToolPlace m_PreDrillPlace;  // place of the pre-drilling tool
    int m_nPreDrillMode = 0;
    double m_dPreDrillWert1 = 0.0;
    double m_dPreDrillWert2 = 0.0;
};
