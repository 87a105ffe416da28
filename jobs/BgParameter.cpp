// The BG's parameter lists: profile dimensions P from the profile data's
// extent boxes and the side variables E of a machining side.
//
// Box 1 of the profile data is its hull (m_HuellkurveMin/Max), box 2 the
// outline of its cross-section (m_KollisionskurveMin/Max); x runs along the bar.

#include <array>

#include "jobs/BgDaten.h"
#include "platform/Errors.h"

namespace {

// Profile-dimension indexes per side (0..6) and rotation code (0..3): the
// entries that side variables 0..4 and 7 take (3 length, 4 width, 5 height
// of box 1, 6 the zero entry).
constexpr std::array<std::array<std::array<int, 6>, 4>, 7> kAuswahl = {{
    {{{6, 6, 6, 6, 6, 6}, {6, 6, 6, 6, 6, 6}, {6, 6, 6, 6, 6, 6}, {6, 6, 6, 6, 6, 6}}},
    {{{6, 6, 5, 3, 4, 5}, {3, 6, 5, 4, 3, 5}, {3, 4, 5, 3, 4, 5}, {6, 4, 5, 4, 3, 5}}},
    {{{6, 6, 6, 3, 5, 4}, {3, 6, 6, 5, 3, 4}, {3, 6, 5, 3, 5, 4}, {6, 6, 5, 5, 3, 4}}},
    {{{6, 4, 6, 3, 4, 5}, {3, 4, 6, 4, 3, 5}, {3, 6, 6, 3, 4, 5}, {6, 6, 6, 4, 3, 5}}},
    {{{6, 4, 5, 3, 5, 4}, {3, 4, 5, 5, 3, 4}, {3, 4, 6, 3, 5, 4}, {6, 4, 6, 5, 3, 4}}},
    {{{6, 6, 6, 5, 4, 3}, {6, 6, 5, 4, 5, 3}, {6, 4, 5, 5, 4, 3}, {6, 4, 6, 4, 5, 3}}},
    {{{3, 6, 5, 5, 4, 3}, {3, 6, 6, 4, 5, 3}, {3, 4, 6, 5, 4, 3}, {3, 4, 5, 4, 5, 3}}},
}};

void Setzen(CParameterEintrag& p, double wert, short einheit, short achse)
{
    p.m_dWert = wert;
    p.m_nEinheit = einheit;
    p.m_nAchse = achse;
}

}  // namespace

void SeitenVariablenSetzen(ParameterTabellen& tabellen, int seite, int drehung, bool tauschen)
{
    if (seite < 0 || seite > 6 || drehung < 0 || drehung > 3)
        krv::ThrowRange("SeitenVariablenSetzen");
    CParameterArray* e = tabellen.Tabelle(ParameterTabellen::E);
    const CParameterArray* p = tabellen.Tabelle(ParameterTabellen::P);
    if (e == nullptr || p == nullptr || e->size() < CBgDaten::kAnzahlSeitenvariablen ||
        p->size() < CBgDaten::kAnzahlProfilmasse)
        krv::ThrowRange("SeitenVariablenSetzen");
    const auto& t = kAuswahl[static_cast<std::size_t>(seite)][static_cast<std::size_t>(drehung)];
    auto masz = [&](int i) { return (*p)[static_cast<std::size_t>(t[static_cast<std::size_t>(i)])].m_dWert; };
    auto& ev = *e;

    for (int i = 0; i < 5; ++i) {
        CParameterEintrag& v = ev[static_cast<std::size_t>(i)];
        v.m_nEinheit = CParameterEintrag::kEinheitLaenge;
        v.m_dWert = masz(i);
        if (i >= 3)
            v.m_nAchse = 0;
    }
    Setzen(ev[7], masz(5), CParameterEintrag::kEinheitLaenge, 4);
    Setzen(ev[5], ev[3].m_dWert * 0.5, CParameterEintrag::kEinheitLaenge, 0);
    Setzen(ev[6], ev[4].m_dWert * 0.5, CParameterEintrag::kEinheitLaenge, 0);
    Setzen(ev[8], ev[7].m_dWert * 0.5, CParameterEintrag::kEinheitLaenge, 4);
    if (tauschen) {
        std::swap(ev[5].m_dWert, ev[6].m_dWert);
        std::swap(ev[3].m_dWert, ev[4].m_dWert);
    }
}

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

int CBgDaten::MakroAufSeiteSetzen(int seite, int drehung)
{
    if (seite < 0 || seite > 6 || drehung < 0 || drehung > 3)
        krv::ThrowRange("CBgDaten::MakroAufSeiteSetzen");
    const SeitenSatz& satz = m_SeitenTabelle[static_cast<std::size_t>(seite)];
    const int neueSeite = satz[0];
    SeitenVariablenSetzen(m_Tabellen, neueSeite, satz[static_cast<std::size_t>(1 + drehung)], false);
    return neueSeite;
}

CVektor CBgDaten::GetProfilVersatz() const
{
    const CProfilDaten* profil = GetProfilDaten();
    if (profil == nullptr)
        return CVektor(0.0, 0.0, 0.0);
    return CVektor(0.0, -profil->m_Kenndaten.m_KollisionskurveMax.y, -profil->m_Kenndaten.m_KollisionskurveMin.z);
}
