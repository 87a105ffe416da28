#pragma once
// CBladeBoundaries: the limits of disc tools (saw blades, disc cutters) for a
// range of tool radii: feed, speed and largest rotation speed.
//
// Archive record (schema 2, versionable): the class tag and the seven doubles
// in member order. A schema-1 record holds the first six; its largest rotation
// speed is taken from m_MaxSpeed.
// XML: the seven values under their member names in the element section the
// machine data give ("BladeBoundariesArray/BladeBoundaries[@Name='%d']").

#include <string>

#include "platform/Object.h"

class CArchive;
class CCamXmlData;

class CBladeBoundaries : public CObject {
    DECLARE_SERIAL(CBladeBoundaries)

public:
    CBladeBoundaries() = default;
    CBladeBoundaries(double minRadius, double maxRadius, double minFeed, double maxFeed, double minSpeed,
                     double maxSpeed, double maxRotateSpeed);
    CBladeBoundaries(const CBladeBoundaries& other) = default;
    CBladeBoundaries& operator=(const CBladeBoundaries& other) = default;
    ~CBladeBoundaries() override = default;

    void Serialize(CArchive& ar) override;
    virtual void AssertValid() const {}
    virtual void Dump(void* /*dumpContext*/) const {}
    virtual void Copy(const CBladeBoundaries& other);

    // True when minimum radius <= radius <= maximum radius.
    bool CoversRadius(double radius) const { return m_MinRadius <= radius && radius <= m_MaxRadius; }

    void WriteXml(CCamXmlData& xml, const std::string& section) const;
    void ReadXml(const CCamXmlData& xml, const std::string& section);

    bool operator==(const CBladeBoundaries& other) const;

    double m_MinRadius = 0.0;  // radius range the record applies to (mm)
    double m_MaxRadius = 0.0;
    double m_MinFeed = 0.0;
    double m_MaxFeed = 0.0;
    double m_MinSpeed = 0.0;
    double m_MaxSpeed = 0.0;
    double m_MaxRotateSpeed = 0.0;
};
