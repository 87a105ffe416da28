#include "machine/AxisData.h"

#include "frame/CamXmlData.h"

IMPLEMENT_DYNCREATE(CAxisData, CObject)

void CAxisData::Copy(const CAxisData& other)
{
    if (this != &other)
        CAxisData::operator=(other);
}

void CAxisData::WriteXml(CCamXmlData& xml, const std::string& s) const
{
    // The section normally exists (made with the document's structure); when it
    // does not, the first value creates it so that the version has a home.
    if (!xml.SetVersionNr(s, 1.0)) {
        xml.SetData(s, "m_X_RapidFeedSpeed", m_X_RapidFeedSpeed);
        xml.SetVersionNr(s, 1.0);
    }
    xml.SetData(s, "m_X_RapidFeedSpeed", m_X_RapidFeedSpeed);
    xml.SetData(s, "m_Y_RapidFeedSpeed", m_Y_RapidFeedSpeed);
    xml.SetData(s, "m_Z_RapidFeedSpeed", m_Z_RapidFeedSpeed);
    xml.SetData(s, "m_A_RapidFeedSpeed", m_A_RapidFeedSpeed);
    xml.SetData(s, "m_B_RapidFeedSpeed", m_B_RapidFeedSpeed);
    xml.SetData(s, "m_C_RapidFeedSpeed", m_C_RapidFeedSpeed);
}

void CAxisData::ReadXml(const CCamXmlData& xml, const std::string& s)
{
    (void)xml.GetVersionNr(s);  // version 1.0 is the only one; nothing depends on it
    xml.GetData(s, "m_X_RapidFeedSpeed", m_X_RapidFeedSpeed);
    xml.GetData(s, "m_Y_RapidFeedSpeed", m_Y_RapidFeedSpeed);
    xml.GetData(s, "m_Z_RapidFeedSpeed", m_Z_RapidFeedSpeed);
    xml.GetData(s, "m_A_RapidFeedSpeed", m_A_RapidFeedSpeed);
    xml.GetData(s, "m_B_RapidFeedSpeed", m_B_RapidFeedSpeed);
    xml.GetData(s, "m_C_RapidFeedSpeed", m_C_RapidFeedSpeed);
}

bool CAxisData::operator==(const CAxisData& o) const
{
    return m_X_RapidFeedSpeed == o.m_X_RapidFeedSpeed && m_Y_RapidFeedSpeed == o.m_Y_RapidFeedSpeed &&
           m_Z_RapidFeedSpeed == o.m_Z_RapidFeedSpeed && m_A_RapidFeedSpeed == o.m_A_RapidFeedSpeed &&
           m_B_RapidFeedSpeed == o.m_B_RapidFeedSpeed && m_C_RapidFeedSpeed == o.m_C_RapidFeedSpeed;
}
