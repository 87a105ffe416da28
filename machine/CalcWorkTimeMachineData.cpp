#include "machine/CalcWorkTimeMachineData.h"

#include "frame/CamXmlData.h"

IMPLEMENT_DYNCREATE(CCalcWorkTimeMachineData, CObject)

void CCalcWorkTimeMachineData::Copy(const CCalcWorkTimeMachineData& other)
{
    if (this != &other)
        CCalcWorkTimeMachineData::operator=(other);
}

void CCalcWorkTimeMachineData::WriteXml(CCamXmlData& xml) const
{
    const std::string s = kSection;
    if (!xml.SetVersionNr(s, 2.0)) {
        // Without the document's structure the first value makes the section.
        xml.SetData(s, "m_TimeOpenCloseClamps", m_TimeOpenCloseClamps);
        xml.SetVersionNr(s, 2.0);
    }
    xml.SetData(s, "m_TimeOpenCloseClamps", m_TimeOpenCloseClamps);
    xml.SetData(s, "m_ClampMoveFeed", m_ClampMoveFeed);
    xml.SetData(s, "m_TimeToolChange", m_TimeToolChange);
    xml.SetData(s, "m_TimeMeasureCycleProfileHeight", m_TimeMeasureCycleProfileHeight);
    xml.SetData(s, "m_TimeMeasureCycleProfileWidth", m_TimeMeasureCycleProfileWidth);
    xml.SetData(s, "m_TimeMeasureCycleProfile_X_Pos", m_TimeMeasureCycleProfile_X_Pos);
    xml.SetData(s, "m_TimeLoadCycle", m_TimeLoadCycle);
    xml.SetData(s, "m_TimeUnloadCycle", m_TimeUnloadCycle);
    xml.SetData(s, "m_CalcWorktimeActive", m_CalcWorktimeActive);
    xml.SetData(s, "m_CreateSequenceList", m_CreateSequenceList);
    xml.SetData(s, "m_bCalcWorkTiomeOnCheckCycle", m_bCalcWorkTiomeOnCheckCycle);
}

void CCalcWorkTimeMachineData::ReadXml(const CCamXmlData& xml)
{
    const std::string s = kSection;
    const double version = xml.GetVersionNr(s);
    xml.GetData(s, "m_TimeOpenCloseClamps", m_TimeOpenCloseClamps);
    xml.GetData(s, "m_ClampMoveFeed", m_ClampMoveFeed);
    xml.GetData(s, "m_TimeToolChange", m_TimeToolChange);
    xml.GetData(s, "m_TimeMeasureCycleProfileHeight", m_TimeMeasureCycleProfileHeight);
    xml.GetData(s, "m_TimeMeasureCycleProfileWidth", m_TimeMeasureCycleProfileWidth);
    xml.GetData(s, "m_TimeMeasureCycleProfile_X_Pos", m_TimeMeasureCycleProfile_X_Pos);
    xml.GetData(s, "m_TimeLoadCycle", m_TimeLoadCycle);
    xml.GetData(s, "m_TimeUnloadCycle", m_TimeUnloadCycle);
    xml.GetData(s, "m_CalcWorktimeActive", m_CalcWorktimeActive);
    xml.GetData(s, "m_CreateSequenceList", m_CreateSequenceList);
    if (version >= 2.0)
        xml.GetData(s, "m_bCalcWorkTiomeOnCheckCycle", m_bCalcWorkTiomeOnCheckCycle);
}

bool CCalcWorkTimeMachineData::operator==(const CCalcWorkTimeMachineData& o) const
{
    return m_TimeOpenCloseClamps == o.m_TimeOpenCloseClamps && m_ClampMoveFeed == o.m_ClampMoveFeed &&
           m_TimeToolChange == o.m_TimeToolChange &&
           m_TimeMeasureCycleProfileHeight == o.m_TimeMeasureCycleProfileHeight &&
           m_TimeMeasureCycleProfileWidth == o.m_TimeMeasureCycleProfileWidth &&
           m_TimeMeasureCycleProfile_X_Pos == o.m_TimeMeasureCycleProfile_X_Pos &&
           m_TimeLoadCycle == o.m_TimeLoadCycle && m_TimeUnloadCycle == o.m_TimeUnloadCycle &&
           m_CalcWorktimeActive == o.m_CalcWorktimeActive && m_CreateSequenceList == o.m_CreateSequenceList &&
           m_bCalcWorkTiomeOnCheckCycle == o.m_bCalcWorkTiomeOnCheckCycle;
}
