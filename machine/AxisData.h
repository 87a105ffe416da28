#pragma once
// CAxisData: the rapid speeds of one machining unit's axes in metres per
// minute. Not part of the machine-data archive; in the XML its element section
// ("AxisDataArray/AxisData[@Name='%d']") carries version 1.0.

#include <string>

#include "platform/Object.h"

class CCamXmlData;

class CAxisData : public CObject {
    DECLARE_DYNCREATE(CAxisData)

public:
    CAxisData() = default;
    CAxisData(const CAxisData& other) = default;
    CAxisData& operator=(const CAxisData& other) = default;
    ~CAxisData() override = default;

    virtual void AssertValid() const {}
    virtual void Dump(void* /*dumpContext*/) const {}
    virtual void Copy(const CAxisData& other);

    // Sets the section's version to 1.0, then writes the six speeds.
    void WriteXml(CCamXmlData& xml, const std::string& section) const;
    // Reads the six speeds; missing keys leave their values.
    void ReadXml(const CCamXmlData& xml, const std::string& section);

    bool operator==(const CAxisData& other) const;

    double m_X_RapidFeedSpeed = 0.0;
    double m_Y_RapidFeedSpeed = 0.0;
    double m_Z_RapidFeedSpeed = 0.0;
    double m_A_RapidFeedSpeed = 0.0;
    double m_B_RapidFeedSpeed = 0.0;
    double m_C_RapidFeedSpeed = 0.0;
};
