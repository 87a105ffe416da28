#include "machine/BladeBoundaries.h"

#include "frame/CamXmlData.h"
#include "platform/Archive.h"

IMPLEMENT_SERIAL(CBladeBoundaries, CObject, VERSIONABLE_SCHEMA | 2)

CBladeBoundaries::CBladeBoundaries(double minRadius, double maxRadius, double minFeed, double maxFeed, double minSpeed,
                                   double maxSpeed, double maxRotateSpeed)
    : m_MinRadius(minRadius), m_MaxRadius(maxRadius), m_MinFeed(minFeed), m_MaxFeed(maxFeed), m_MinSpeed(minSpeed),
      m_MaxSpeed(maxSpeed), m_MaxRotateSpeed(maxRotateSpeed)
{}

void CBladeBoundaries::Copy(const CBladeBoundaries& other)
{
    if (this != &other)
        CBladeBoundaries::operator=(other);
}

void CBladeBoundaries::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CBladeBoundaries));
        ar << m_MinRadius << m_MaxRadius << m_MinFeed << m_MaxFeed << m_MinSpeed << m_MaxSpeed << m_MaxRotateSpeed;
    } else {
        unsigned schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CBladeBoundaries), &schema);
        ar >> m_MinRadius >> m_MaxRadius >> m_MinFeed >> m_MaxFeed >> m_MinSpeed >> m_MaxSpeed;
        if (schema >= 2)
            ar >> m_MaxRotateSpeed;
        else
            m_MaxRotateSpeed = m_MaxSpeed;
    }
}

void CBladeBoundaries::WriteXml(CCamXmlData& xml, const std::string& s) const
{
    xml.SetData(s, "m_MinRadius", m_MinRadius);
    xml.SetData(s, "m_MaxRadius", m_MaxRadius);
    xml.SetData(s, "m_MinFeed", m_MinFeed);
    xml.SetData(s, "m_MaxFeed", m_MaxFeed);
    xml.SetData(s, "m_MinSpeed", m_MinSpeed);
    xml.SetData(s, "m_MaxSpeed", m_MaxSpeed);
    xml.SetData(s, "m_MaxRotateSpeed", m_MaxRotateSpeed);
}

void CBladeBoundaries::ReadXml(const CCamXmlData& xml, const std::string& s)
{
    xml.GetData(s, "m_MinRadius", m_MinRadius);
    xml.GetData(s, "m_MaxRadius", m_MaxRadius);
    xml.GetData(s, "m_MinFeed", m_MinFeed);
    xml.GetData(s, "m_MaxFeed", m_MaxFeed);
    xml.GetData(s, "m_MinSpeed", m_MinSpeed);
    xml.GetData(s, "m_MaxSpeed", m_MaxSpeed);
    xml.GetData(s, "m_MaxRotateSpeed", m_MaxRotateSpeed);
}

bool CBladeBoundaries::operator==(const CBladeBoundaries& o) const
{
    return m_MinRadius == o.m_MinRadius && m_MaxRadius == o.m_MaxRadius && m_MinFeed == o.m_MinFeed &&
           m_MaxFeed == o.m_MaxFeed && m_MinSpeed == o.m_MinSpeed && m_MaxSpeed == o.m_MaxSpeed &&
           m_MaxRotateSpeed == o.m_MaxRotateSpeed;
}
