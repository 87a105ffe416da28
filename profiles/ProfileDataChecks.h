#pragma once
// Checks that the profile data of several machine types share.

#include <cmath>
#include <string>

#include "profiles/ProfilDaten.h"

namespace profildaten {

// Largest magnitude of any size, offset or factor a profile row holds (mm):
// beyond it a number from the database is damage, not data.
inline constexpr double kGroessterBetrag = 1.0e7;

inline bool IstGlaubhafteZahl(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kGroessterBetrag;
}

// A clamp designation is valid with a point after its third character;
// false (text unchanged) otherwise.
inline bool AnlagenBezLesen(const std::string& bez, std::string& text)
{
    const auto punkt = bez.rfind('.');
    if (punkt == std::string::npos || punkt <= 2)
        return false;
    text = bez;
    return true;
}

// The envelope and collision curve lie in the machine's range, and the
// collision curve is at least 2 mm wide and high.
inline void KurvenPruefen(CProfilDaten& profil, const CVektor& huelleMin, const CVektor& huelleMax,
                          const CVektor& kollisionMin, const CVektor& kollisionMax)
{
    const double minY = profil.GetMinY(), maxY = profil.GetMaxY(), minZ = profil.GetMinZ(), maxZ = profil.GetMaxZ();
    const std::string leer;
    profil.WertImBereich(huelleMin.y, minY, maxY, leer);
    profil.WertImBereich(huelleMax.y, minY, maxY, leer);
    profil.WertImBereich(huelleMin.z, minZ, maxZ, leer);
    profil.WertImBereich(huelleMax.z, minZ, maxZ, leer);
    profil.WertImBereich(kollisionMin.y, minY, maxY, leer);
    profil.WertImBereich(kollisionMax.y, minY, maxY, leer);
    profil.WertImBereich(kollisionMin.z, minZ, maxZ, leer);
    profil.WertImBereich(kollisionMax.z, minZ, maxZ, leer);
    profil.WertImBereich(kollisionMax.y - kollisionMin.y, 2.0, maxY, leer);
    profil.WertImBereich(kollisionMax.z - kollisionMin.z, 2.0, maxZ, leer);
}

// The start of a profile's check: the status cleared and the error record
// reset, naming the profile.
inline void StartCheck(CProfilDaten& profil)
{
    profil.m_nStatus = 0;
    profil.m_FehlerInfo.Reset();
    profil.m_FehlerInfo.m_FehlerDaten.m_strText1 = profil.m_strName;
}

// StartCheck, then the record's envelope and collision curve checked.
template <class Record>
void StartCheckWithCurves(CProfilDaten& profil, const Record& k)
{
    StartCheck(profil);
    KurvenPruefen(profil, k.m_HuellkurveMin, k.m_HuellkurveMax, k.m_KollisionskurveMin, k.m_KollisionskurveMax);
}

}  // namespace profildaten
