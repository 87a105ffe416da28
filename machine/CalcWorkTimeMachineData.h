#pragma once
// CCalcWorkTimeMachineData: the machine's times and feeds for the estimate of
// the work time (seconds and metres per minute), and its switches. Kept only
// in the machine-data XML, in the section "CalcWorkTimeMachineData" (version
// 2.0; m_bCalcWorkTiomeOnCheckCycle is read from version 2.0 on).

#include <string>

#include "platform/Object.h"

class CCamXmlData;

class CCalcWorkTimeMachineData : public CObject {
    DECLARE_DYNCREATE(CCalcWorkTimeMachineData)

public:
    static constexpr const char* kSection = "CalcWorkTimeMachineData";

    CCalcWorkTimeMachineData() = default;
    CCalcWorkTimeMachineData(const CCalcWorkTimeMachineData& other) = default;
    CCalcWorkTimeMachineData& operator=(const CCalcWorkTimeMachineData& other) = default;
    ~CCalcWorkTimeMachineData() override = default;

    virtual void AssertValid() const {}
    virtual void Dump(void* /*dumpContext*/) const {}
    virtual void Copy(const CCalcWorkTimeMachineData& other);

    // Sets the section's version to 2.0, then writes the eleven values.
    void WriteXml(CCamXmlData& xml) const;
    void ReadXml(const CCamXmlData& xml);

    bool operator==(const CCalcWorkTimeMachineData& other) const;

    double m_TimeOpenCloseClamps = 0.0;
    double m_ClampMoveFeed = 0.0;
    double m_TimeToolChange = 0.0;
    double m_TimeMeasureCycleProfileHeight = 0.0;
    double m_TimeMeasureCycleProfileWidth = 0.0;
    double m_TimeMeasureCycleProfile_X_Pos = 0.0;
    double m_TimeLoadCycle = 0.0;
    double m_TimeUnloadCycle = 0.0;
    bool m_CalcWorktimeActive = false;
    bool m_CreateSequenceList = false;
    bool m_bCalcWorkTiomeOnCheckCycle = false;
};
