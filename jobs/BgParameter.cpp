// The BG's parameter lists: profile dimensions P from the profile data's
// extent boxes and the side variables E of a machining side.
//
// Box 1 of the profile data is its hull (m_HuellkurveMin/Max), box 2 the
// outline of its cross-section (m_KollisionskurveMin/Max); x runs along the bar.

#include <array>

#include "jobs/BgDaten.h"
#include "macros/MakroEintrag.h"
#include "platform/Errors.h"

namespace {

void Setzen(CParameterEintrag& p, double wert, short einheit, short achse)
{
    p.m_dWert = wert;
    p.m_nEinheit = einheit;
    p.m_nAchse = achse;
}

}  // namespace

// Puts the bar length into both extent boxes. The P list is not touched; SetBereicheFromProfile
// has to run for it to follow.
void CBgDaten::ProfilLaengeSetzen(double laenge, bool anfangNull)
{
    CProfilDaten* profil = GetProfilDaten();
    if (profil == nullptr)
        return;
    PROFIL_KENNDATEN_BASIS& k = profil->m_Kenndaten;
    k.m_dProfilLaenge = laenge;
    k.m_HuellkurveMax.x = laenge;
    k.m_KollisionskurveMax.x = laenge;
    // Otherwise the old start stays: with a start of 50 and a length of 6000, P3 becomes 5950.
    if (anfangNull)
        k.m_HuellkurveMin.x = k.m_KollisionskurveMin.x = 0.0;
}

// Entries 0 to 5 come from the hull and 7 to 12 from the cross-section, each as three positions
// and three sizes; 13 is a plain number. The y positions are negated upper edges: a hull from y =
// -100 to 20 gives P1 = -20 and P4 = 120.
void CBgDaten::SetBereicheFromProfile()
{
    const CProfilDaten* profil = GetProfilDaten();
    if (profil == nullptr)
        return;
    const PROFIL_KENNDATEN_BASIS& k = profil->m_Kenndaten;
    const CVektor& amin = k.m_HuellkurveMin;
    const CVektor& amax = k.m_HuellkurveMax;
    const CVektor& bmin = k.m_KollisionskurveMin;
    const CVektor& bmax = k.m_KollisionskurveMax;
    constexpr short L = CParameterEintrag::kEinheitLaenge;
    auto& p = m_Profilmasse;
    Setzen(p[0], amin.x - bmin.x, L, 20);
    Setzen(p[1], -amax.y, L, 22);
    Setzen(p[2], amin.z, L, 24);
    Setzen(p[3], amax.x - amin.x, L, 20);
    Setzen(p[4], amax.y - amin.y, L, 22);
    Setzen(p[5], amax.z - amin.z, L, 24);
    Setzen(p[6], 0.0, L, 30);
    Setzen(p[7], 0.0, L, 20);
    Setzen(p[8], -bmax.y, L, 22);
    Setzen(p[9], bmin.z, L, 24);
    Setzen(p[10], bmax.x - bmin.x, L, 20);
    Setzen(p[11], bmax.y - bmin.y, L, 22);
    Setzen(p[12], bmax.z - bmin.z, L, 24);
    Setzen(p[13], static_cast<double>(k.m_cMehrfachbelegung), CParameterEintrag::kEinheitZahl, 30);
}

// Each table row holds the new side first and then one entry per rotation code, so rotation 2 is
// found at index 3. Side and rotation both index the table, hence the range check in front.
int CBgDaten::MakroAufSeiteSetzen(int seite, int drehung)
{
    if (seite < 0 || seite > 6 || drehung < 0 || drehung > 3)
        krv::ThrowRange("CBgDaten::MakroAufSeiteSetzen");
    const SeitenSatz& satz = m_SeitenTabelle[static_cast<std::size_t>(seite)];
    const int neueSeite = satz[0];
    SeitenVariablenSetzen(m_Tabellen, neueSeite, satz[static_cast<std::size_t>(1 + drehung)], false);
    return neueSeite;
}

// The shift that brings the outline's upper y edge and lower z edge to 0: with max y = 20 and min
// z = -5 it is (0, -20, 5).
CVektor CBgDaten::GetProfilVersatz() const
{
    const CProfilDaten* profil = GetProfilDaten();
    if (profil == nullptr)
        return CVektor(0.0, 0.0, 0.0);
    return CVektor(0.0, -profil->m_Kenndaten.m_KollisionskurveMax.y, -profil->m_Kenndaten.m_KollisionskurveMin.z);
}
