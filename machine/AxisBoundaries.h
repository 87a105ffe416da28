#pragma once
// CAxisBoundaries: the travel limits of one machining unit's axes - X, Y, Z
// positions in mm and A, B, C angles in degrees - with the checks of a
// position or a set of swivel angles against them.
//
// A new record admits every position (+-9999999) and no angle: the angle
// ranges start empty (minimum 9999.9 above maximum -9999.9) until they are set.
//
// Archive record (schema 1, versionable): the class tag of CAxisBoundaries and
// the twelve doubles in member order; loading reads the same whatever the
// schema. XML: the twelve values under their member names in the element
// section the machine data give ("AxisBoundariesArray/AxisBoundaries[@Name='%d']").

#include <string>

#include "foundation/Schwenkwinkel.h"
#include "platform/Object.h"

class CVektor;

class CArchive;
class CCamXmlData;

class CAxisBoundaries : public CObject {
    DECLARE_SERIAL(CAxisBoundaries)

public:
    // Axis bits of CheckPosition and CheckRotation.
    static constexpr int kAxisX = 0x01;
    static constexpr int kAxisY = 0x02;
    static constexpr int kAxisZ = 0x04;
    static constexpr int kAxisA = 0x10;
    static constexpr int kAxisB = 0x20;
    static constexpr int kAxisC = 0x40;

    CAxisBoundaries() = default;
    // X, Y and Z ranges; the angle ranges stay empty.
    CAxisBoundaries(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax);
    CAxisBoundaries(const CAxisBoundaries& other) = default;
    CAxisBoundaries& operator=(const CAxisBoundaries& other) = default;
    ~CAxisBoundaries() override = default;

    void Serialize(CArchive& ar) override;
    virtual void AssertValid() const {}
    virtual void Dump(void* /*dumpContext*/) const {}
    virtual void Copy(const CAxisBoundaries& other);
    // True when every angle whose bit is set in axes (0x10 A, 0x20 B, 0x40 C)
    // and which is set (not 9999.9) lies within its range, bounds included.
    // Otherwise the angles and the ranges are appended to text.
    virtual bool CheckRotation(const CSchwenkwinkel& angles, int axes, std::string& text) const;
    // The same for the coordinates (1 X, 2 Y, 4 Z; -9999999 is not given).
    virtual bool CheckPosition(const CVektor& position, int axes, std::string& text) const;
    // X, Y and Z together, without a text.
    bool CheckPosition(const CVektor& position) const
    {
        std::string text;
        return CheckPosition(position, kAxisX | kAxisY | kAxisZ, text);
    }

    void WriteXml(CCamXmlData& xml, const std::string& section) const;
    void ReadXml(const CCamXmlData& xml, const std::string& section);

    bool operator==(const CAxisBoundaries& other) const;

    double m_X_Min_Pos = -9999999.0;
    double m_X_Max_Pos = 9999999.0;
    double m_Y_Min_Pos = -9999999.0;
    double m_Y_Max_Pos = 9999999.0;
    double m_Z_Min_Pos = -9999999.0;
    double m_Z_Max_Pos = 9999999.0;
    double m_A_Min_Pos = 9999.9;
    double m_A_Max_Pos = -9999.9;
    double m_B_Min_Pos = 9999.9;
    double m_B_Max_Pos = -9999.9;
    double m_C_Min_Pos = 9999.9;
    double m_C_Max_Pos = -9999.9;
};
