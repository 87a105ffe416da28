#pragma once
// CClampData: the configured geometry of one clamping unit (clamp block,
// vice): contour and collision widths in X, shifting range, positions and the
// vertical clamp. The machine data keep one per clamping unit; every run-time
// clamping unit (CSpanneinheit) begins with one.
//
// Archive record (schema 1, versionable): the class tag of CClampData, the
// five doubles of the vertical clamp and hold-down, the nine doubles from
// m_X_Kontur to m_dMarkierung_X_Versatz, a bool byte, an int32, a bool byte,
// an int32, then the two extent vectors (three doubles each, no tag).
// Loading reads the same layout whatever the stored schema.
//
// XML: the keys below under the element section the machine data give
// ("ClampDataArray/ClampData[@Name='%d']"), in archive order.

#include <string>

#include "foundation/Vektor.h"
#include "platform/Object.h"

class CArchive;
class CCamXmlData;

class CClampData : public CObject {
    DECLARE_SERIAL(CClampData)

public:
    CClampData() = default;
    CClampData(const CClampData& other) = default;
    CClampData& operator=(const CClampData& other) = default;
    ~CClampData() override = default;

    void Serialize(CArchive& ar) override;
    virtual void AssertValid() const {}
    virtual void Dump(void* /*dumpContext*/) const {}
    // Copies every member.
    virtual void Copy(const CClampData& other);

    // Writes the members as values of section; reading leaves a member whose
    // key is missing as it is.
    void WriteXml(CCamXmlData& xml, const std::string& section) const;
    void ReadXml(const CCamXmlData& xml, const std::string& section);

    bool operator==(const CClampData& other) const;

    double m_dX_VerschiebOffsetVertikalerSpanner = 0.0;
    double m_dY_Min_PosVertikalerSpanner = 0.0;
    double m_dY_Max_PosVertikalerSpanner = 0.0;
    double m_dZ_VerschiebPosVertikalerSpanner = 0.0;
    double m_dNiederhalter_Z_Offset = 0.0;
    CVektor m_AusdehnungVertikalerSpanner;      // extent of the vertical clamp
    CVektor m_AusdehnungVertikalerSpannfinger;  // extent of its finger
    double m_X_Kontur = 0.0;                    // X contour width
    double m_X_Kollision = 0.0;                 // X collision width
    double m_X_KollDiffLinks = 0.0;
    double m_X_KollDiffRechts = 0.0;
    double m_Verschiebposition_Min = 0.0;  // shifting range
    double m_Verschiebposition_Max = 0.0;
    double m_Y_Position = 0.0;
    double m_Z_Position = 0.0;
    double m_dMarkierung_X_Versatz = 0.0;
    bool m_bEinzelspannungErlaubt = false;  // single clamping allowed
    int m_nSpannbockVariante = 0;
    bool m_bVertikalerSpannerVorhanden = false;
    int m_nSpannbockRuecken_Y_Nr = -1;  // number of the back clamp in Y
};
