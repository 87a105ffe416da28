#include "profiles/ProfileDataFjd.h"

#include "platform/Text.h"
#include "profiles/ProfilText.h"
#include "profiles/ProfileDataFile.h"

IMPLEMENT_DYNCREATE(CProfileDataFjd, CProfileDataYrkLayout)

CProfileDataFjd::CProfileDataFjd(const CProfileDataFjd& other) : CProfileDataFjd() { *this = other; }

CProfileDataFjd& CProfileDataFjd::operator=(const CProfileDataFjd& other)
{
    operator=(static_cast<const CProfilDaten&>(other));
    return *this;
}

CProfilDaten& CProfileDataFjd::operator=(const CProfilDaten& src)
{
    if (this == &src)
        return *this;
    CProfilDaten::operator=(src);
    if (src.IsKindOf(RUNTIME_CLASS(CProfileDataFjd)))
        BlockKopieren(static_cast<const CProfileDataFjd&>(src));
    return *this;
}

void CProfileDataFjd::SetProfilNullpunkt(double y, double z)
{
    m_KenndatenYrk.m_dProfilNullpunktY = y;
    m_KenndatenYrk.m_dProfilNullpunktZ = z;
}

void CProfileDataFjd::DateiVersionsRegeln()
{
    CProfileDataYrkLayout::DateiVersionsRegeln();
    if (m_KenndatenYrk.m_dDateiVersion < 3.0) {
        m_KenndatenYrk.m_dMesstasterOffsetY = -30.0;
        m_KenndatenYrk.m_dMesstasterOffsetZ = 0.0;
    }
}

void CProfileDataFjd::DateiEndeSchreiben(CProfileDataFile& datei)
{
    namespace pt = profiltext;
    datei.SchreibeZeile(pt::kAnlageAlsErweiterung,
                        krv::Format("%.1f", m_KenndatenYrk.m_nAnlageAlsErweiterung != 0 ? 1.0 : 0.0));
    const bool hauptlage = krv::Atoi(krv::Right(m_strName, 2)) == m_nHauptlage;
    datei.SchreibeZeile(pt::kProfilHauptlage, krv::Format("%.1f", hauptlage ? 1.0 : 0.0));
    datei.SchreibeLeerzeile();
    const CVectorArrayWithType& h = m_Konturen.m_HuellPolygon;
    datei.SchreibeZeile(pt::kHuellPolygon, krv::Format("%5.1f", static_cast<double>(h.GetSize())));
    datei.SchreibePolygon(h);
    int i = 0;
    for (const CVektorArray& polygon : m_Konturen.m_KonturPolygone) {
        const bool innen = i < m_Konturen.m_WindingTypes.GetSize() && m_Konturen.m_WindingTypes.GetAt(i) == WINDING_INNER;
        datei.SchreibeZeile(innen ? pt::kInnenkontur : pt::kAussenkontur,
                            krv::Format("%5.1f", static_cast<double>(polygon.GetSize())));
        datei.SchreibePolygon(polygon);
        ++i;
    }
}
