/*
 * Supplies what the FJD profile does differently from the shared YRK layout: copying, the zero
 * point, the defaults for old files and the end of the written file. Both assignment operators and
 * the copy constructor end in the virtual assignment, so there is one place that decides what is
 * copied.
 */
#include "profiles/ProfileDataFjd.h"

#include "platform/Text.h"
#include "profiles/ProfilText.h"
#include "profiles/ProfileDataFile.h"
#include "profiles/ProfileFileSteps.h"

IMPLEMENT_DYNCREATE(CProfileDataFjd, CProfileDataYrkLayout)

CProfileDataFjd::CProfileDataFjd(const CProfileDataFjd& other) : CProfileDataFjd()
{
    *this = other;
}

CProfileDataFjd& CProfileDataFjd::operator=(const CProfileDataFjd& other)
{
    // The cast selects the virtual overload; without it this operator would call itself endlessly.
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
    // Runs after the base rules and replaces whatever offsets were there: version 2.9 gets -30 and
    // 0, version 3.0 keeps its values.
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
    profildatei::HauptlageSchreiben(datei, *this);
    profildatei::HuellPolygonSchreiben(datei, m_Konturen);
    profildatei::KonturPolygoneSchreiben(datei, m_Konturen);
}
