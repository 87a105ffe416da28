#include "machine/ClampData.h"

#include "frame/CamXmlData.h"
#include "platform/Archive.h"

IMPLEMENT_SERIAL(CClampData, CObject, VERSIONABLE_SCHEMA | 1)

void CClampData::Copy(const CClampData& other)
{
    if (this != &other)
        CClampData::operator=(other);
}

void CClampData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CClampData));
        ar << m_dX_VerschiebOffsetVertikalerSpanner << m_dY_Min_PosVertikalerSpanner << m_dY_Max_PosVertikalerSpanner
           << m_dZ_VerschiebPosVertikalerSpanner << m_dNiederhalter_Z_Offset;
        ar << m_X_Kontur << m_X_Kollision << m_X_KollDiffLinks << m_X_KollDiffRechts << m_Verschiebposition_Min
           << m_Verschiebposition_Max << m_Y_Position << m_Z_Position << m_dMarkierung_X_Versatz;
        ar << m_bEinzelspannungErlaubt << m_nSpannbockVariante << m_bVertikalerSpannerVorhanden
           << m_nSpannbockRuecken_Y_Nr;
    } else {
        unsigned schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CClampData), &schema);
        ar >> m_dX_VerschiebOffsetVertikalerSpanner >> m_dY_Min_PosVertikalerSpanner >> m_dY_Max_PosVertikalerSpanner >>
            m_dZ_VerschiebPosVertikalerSpanner >> m_dNiederhalter_Z_Offset;
        ar >> m_X_Kontur >> m_X_Kollision >> m_X_KollDiffLinks >> m_X_KollDiffRechts >> m_Verschiebposition_Min >>
            m_Verschiebposition_Max >> m_Y_Position >> m_Z_Position >> m_dMarkierung_X_Versatz;
        ar >> m_bEinzelspannungErlaubt >> m_nSpannbockVariante >> m_bVertikalerSpannerVorhanden >>
            m_nSpannbockRuecken_Y_Nr;
    }
    m_AusdehnungVertikalerSpanner.Serialize(ar);
    m_AusdehnungVertikalerSpannfinger.Serialize(ar);
}

void CClampData::WriteXml(CCamXmlData& xml, const std::string& s) const
{
    xml.SetData(s, "m_dX_VerschiebOffsetVertikalerSpanner", m_dX_VerschiebOffsetVertikalerSpanner);
    xml.SetData(s, "m_dY_Min_PosVertikalerSpanner", m_dY_Min_PosVertikalerSpanner);
    xml.SetData(s, "m_dY_Max_PosVertikalerSpanner", m_dY_Max_PosVertikalerSpanner);
    xml.SetData(s, "m_dZ_VerschiebPosVertikalerSpanner", m_dZ_VerschiebPosVertikalerSpanner);
    xml.SetData(s, "m_dNiederhalter_Z_Offset", m_dNiederhalter_Z_Offset);
    xml.SetData(s, "m_X_Kontur", m_X_Kontur);
    xml.SetData(s, "m_X_Kollision", m_X_Kollision);
    xml.SetData(s, "m_X_KollDiffLinks", m_X_KollDiffLinks);
    xml.SetData(s, "m_X_KollDiffRechts", m_X_KollDiffRechts);
    xml.SetData(s, "m_Verschiebposition_Min", m_Verschiebposition_Min);
    xml.SetData(s, "m_Verschiebposition_Max", m_Verschiebposition_Max);
    xml.SetData(s, "m_Y_Position", m_Y_Position);
    xml.SetData(s, "m_Z_Position", m_Z_Position);
    xml.SetData(s, "m_dMarkierung_X_Versatz", m_dMarkierung_X_Versatz);
    xml.SetData(s, "m_bEinzelspannungErlaubt", m_bEinzelspannungErlaubt);
    xml.SetData(s, "m_nSpannbockVariante", m_nSpannbockVariante);
    xml.SetData(s, "m_bVertikalerSpannerVorhanden", m_bVertikalerSpannerVorhanden);
    xml.SetData(s, "m_nSpannbockRuecken_Y_Nr", m_nSpannbockRuecken_Y_Nr);
    xml.SetData(s, "m_AusdehnungVertikalerSpanner.m_fx", m_AusdehnungVertikalerSpanner.x);
    xml.SetData(s, "m_AusdehnungVertikalerSpanner.m_fy", m_AusdehnungVertikalerSpanner.y);
    xml.SetData(s, "m_AusdehnungVertikalerSpanner.m_fz", m_AusdehnungVertikalerSpanner.z);
    xml.SetData(s, "m_AusdehnungVertikalerSpannfinger.m_fx", m_AusdehnungVertikalerSpannfinger.x);
    xml.SetData(s, "m_AusdehnungVertikalerSpannfinger.m_fy", m_AusdehnungVertikalerSpannfinger.y);
    xml.SetData(s, "m_AusdehnungVertikalerSpannfinger.m_fz", m_AusdehnungVertikalerSpannfinger.z);
}

void CClampData::ReadXml(const CCamXmlData& xml, const std::string& s)
{
    xml.GetData(s, "m_dX_VerschiebOffsetVertikalerSpanner", m_dX_VerschiebOffsetVertikalerSpanner);
    xml.GetData(s, "m_dY_Min_PosVertikalerSpanner", m_dY_Min_PosVertikalerSpanner);
    xml.GetData(s, "m_dY_Max_PosVertikalerSpanner", m_dY_Max_PosVertikalerSpanner);
    xml.GetData(s, "m_dZ_VerschiebPosVertikalerSpanner", m_dZ_VerschiebPosVertikalerSpanner);
    xml.GetData(s, "m_dNiederhalter_Z_Offset", m_dNiederhalter_Z_Offset);
    xml.GetData(s, "m_X_Kontur", m_X_Kontur);
    xml.GetData(s, "m_X_Kollision", m_X_Kollision);
    xml.GetData(s, "m_X_KollDiffLinks", m_X_KollDiffLinks);
    xml.GetData(s, "m_X_KollDiffRechts", m_X_KollDiffRechts);
    xml.GetData(s, "m_Verschiebposition_Min", m_Verschiebposition_Min);
    xml.GetData(s, "m_Verschiebposition_Max", m_Verschiebposition_Max);
    xml.GetData(s, "m_Y_Position", m_Y_Position);
    xml.GetData(s, "m_Z_Position", m_Z_Position);
    xml.GetData(s, "m_dMarkierung_X_Versatz", m_dMarkierung_X_Versatz);
    xml.GetData(s, "m_bEinzelspannungErlaubt", m_bEinzelspannungErlaubt);
    xml.GetData(s, "m_nSpannbockVariante", m_nSpannbockVariante);
    xml.GetData(s, "m_bVertikalerSpannerVorhanden", m_bVertikalerSpannerVorhanden);
    xml.GetData(s, "m_nSpannbockRuecken_Y_Nr", m_nSpannbockRuecken_Y_Nr);
    xml.GetData(s, "m_AusdehnungVertikalerSpanner.m_fx", m_AusdehnungVertikalerSpanner.x);
    xml.GetData(s, "m_AusdehnungVertikalerSpanner.m_fy", m_AusdehnungVertikalerSpanner.y);
    xml.GetData(s, "m_AusdehnungVertikalerSpanner.m_fz", m_AusdehnungVertikalerSpanner.z);
    xml.GetData(s, "m_AusdehnungVertikalerSpannfinger.m_fx", m_AusdehnungVertikalerSpannfinger.x);
    xml.GetData(s, "m_AusdehnungVertikalerSpannfinger.m_fy", m_AusdehnungVertikalerSpannfinger.y);
    xml.GetData(s, "m_AusdehnungVertikalerSpannfinger.m_fz", m_AusdehnungVertikalerSpannfinger.z);
}

bool CClampData::operator==(const CClampData& o) const
{
    auto same = [](const CVektor& a, const CVektor& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return m_dX_VerschiebOffsetVertikalerSpanner == o.m_dX_VerschiebOffsetVertikalerSpanner &&
           m_dY_Min_PosVertikalerSpanner == o.m_dY_Min_PosVertikalerSpanner &&
           m_dY_Max_PosVertikalerSpanner == o.m_dY_Max_PosVertikalerSpanner &&
           m_dZ_VerschiebPosVertikalerSpanner == o.m_dZ_VerschiebPosVertikalerSpanner &&
           m_dNiederhalter_Z_Offset == o.m_dNiederhalter_Z_Offset &&
           same(m_AusdehnungVertikalerSpanner, o.m_AusdehnungVertikalerSpanner) &&
           same(m_AusdehnungVertikalerSpannfinger, o.m_AusdehnungVertikalerSpannfinger) && m_X_Kontur == o.m_X_Kontur &&
           m_X_Kollision == o.m_X_Kollision && m_X_KollDiffLinks == o.m_X_KollDiffLinks &&
           m_X_KollDiffRechts == o.m_X_KollDiffRechts && m_Verschiebposition_Min == o.m_Verschiebposition_Min &&
           m_Verschiebposition_Max == o.m_Verschiebposition_Max && m_Y_Position == o.m_Y_Position &&
           m_Z_Position == o.m_Z_Position && m_dMarkierung_X_Versatz == o.m_dMarkierung_X_Versatz &&
           m_bEinzelspannungErlaubt == o.m_bEinzelspannungErlaubt && m_nSpannbockVariante == o.m_nSpannbockVariante &&
           m_bVertikalerSpannerVorhanden == o.m_bVertikalerSpannerVorhanden &&
           m_nSpannbockRuecken_Y_Nr == o.m_nSpannbockRuecken_Y_Nr;
}
