/*
 * Manages a profile with two lay-ons, the first held in the YRK block of the base class and the
 * second in m_KenndatenNE730. The geometry methods combine both blocks with m_Common.DxfWidth,
 * which UebernehmeKontur measures from the contour, so their results follow the contour last taken
 * over. The permitted sizes come from the machine variables and feed the checks in Pruefen.
 * Copying and comparing test the runtime class first and fall back to the base behaviour for other
 * profile types.
 */
#include "profiles/ProfileDataNE730.h"

#include <algorithm>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "profiles/Profile.h"
#include "profiles/ProfileDataChecks.h"

IMPLEMENT_DYNCREATE(CProfileDataNE730, CProfileDataYrkLayout)

CProfileDataNE730::CProfileDataNE730(const CProfileDataNE730& other) : CProfileDataNE730()
{
    *this = other;
}

CProfileDataNE730& CProfileDataNE730::operator=(const CProfileDataNE730& other)
{
    // The cast selects the overload for CProfilDaten; without it this operator would call itself
    // endlessly.
    operator=(static_cast<const CProfilDaten&>(other));
    return *this;
}

CProfilDaten& CProfileDataNE730::operator=(const CProfilDaten& src)
{
    if (this == &src)
        return *this;
    CProfilDaten::operator=(src);
    // The runtime test must precede the static_cast. From a profile of another type only the base
    // part is taken, and this code leaves both blocks as they were.
    if (src.IsKindOf(RUNTIME_CLASS(CProfileDataNE730))) {
        const auto& o = static_cast<const CProfileDataNE730&>(src);
        BlockKopieren(o);
        m_KenndatenNE730 = o.m_KenndatenNE730;
    }
    return *this;
}

bool CProfileDataNE730::operator==(const CProfilDaten& other) const
{
    if (!other.IsKindOf(RUNTIME_CLASS(CProfileDataNE730)))
        return CProfilDaten::operator==(other);
    const auto& o = static_cast<const CProfileDataNE730&>(other);
    const PROFIL_KENNDATEN_YRK& a = m_KenndatenYrk;
    const PROFIL_KENNDATEN_YRK& b = o.m_KenndatenYrk;
    const PROFIL_KENNDATEN_NE730& n = m_KenndatenNE730;
    const PROFIL_KENNDATEN_NE730& m = o.m_KenndatenNE730;
    auto punktGleich = [](const CVektor& p, const CVektor& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    // Numbers are compared exactly, without tolerance, so 60.0 and 60.001 count as different. The
    // list is kept by hand: a new field has to be added here, or two profiles that differ only in
    // it compare as equal.
    return a.m_nArtikelNr == b.m_nArtikelNr && a.m_nFixPos == b.m_nFixPos &&
           a.m_cMehrfachbelegung == b.m_cMehrfachbelegung && a.m_dVorschubFaktor == b.m_dVorschubFaktor &&
           a.m_dReserve1 == b.m_dReserve1 && a.m_dMaxSpannbockabstand == b.m_dMaxSpannbockabstand &&
           a.m_dMaxProfilueberstand == b.m_dMaxProfilueberstand && punktGleich(a.m_HuellkurveMin, b.m_HuellkurveMin) &&
           punktGleich(a.m_HuellkurveMax, b.m_HuellkurveMax) &&
           punktGleich(a.m_KollisionskurveMin, b.m_KollisionskurveMin) &&
           punktGleich(a.m_KollisionskurveMax, b.m_KollisionskurveMax) &&
           a.m_dProfilNullpunktY == b.m_dProfilNullpunktY && a.m_dProfilNullpunktZ == b.m_dProfilNullpunktZ &&
           a.m_dAnlagenNullpunktY == b.m_dAnlagenNullpunktY && a.m_dAnlagenNullpunktZ == b.m_dAnlagenNullpunktZ &&
           n.m_dAnlage2NullpunktY == m.m_dAnlage2NullpunktY && n.m_dAnlage2NullpunktZ == m.m_dAnlage2NullpunktZ &&
           a.m_szAnlagenBez == b.m_szAnlagenBez && n.m_szAnlage2Bez == m.m_szAnlage2Bez &&
           a.m_nAnlagenFarbe == b.m_nAnlagenFarbe && n.m_nAnlage2Farbe == m.m_nAnlage2Farbe &&
           a.m_nNiederhalterUnten == b.m_nNiederhalterUnten && a.m_nAnlageAlsErweiterung == b.m_nAnlageAlsErweiterung &&
           n.m_nAnlage2AlsErweiterung == m.m_nAnlage2AlsErweiterung && n.m_dWeitererWert == m.m_dWeitererWert &&
           n.m_nWeitererWert1 == m.m_nWeitererWert1 && a.m_dMesstasterOffsetY == b.m_dMesstasterOffsetY &&
           a.m_dMesstasterOffsetZ == b.m_dMesstasterOffsetZ && n.m_dAnlagenBreite == m.m_dAnlagenBreite &&
           n.m_nWeitererWert2 == m.m_nWeitererWert2;
}

void CProfileDataNE730::SetzeStandardwerte(double minY, double minZ, double maxY, double maxZ)
{
    CProfileDataYrkLayout::SetzeStandardwerte(minY, minZ, maxY, maxZ);
    PROFIL_KENNDATEN_NE730& n = m_KenndatenNE730;
    n.m_nAnlage2AlsErweiterung = 0;
    n.m_dAnlage2NullpunktY = n.m_dAnlage2NullpunktZ = 0.0;
    n.m_dAnlagenBreite = 0.0;
    n.m_szAnlage2Bez.Set("0.00");
    n.m_dWeitererWert = 0.0;
    // The struct itself starts these two at 0, so a freshly constructed profile and one with the
    // default values are unequal for operator==.
    n.m_nWeitererWert1 = -1;
    n.m_nWeitererWert2 = -1;
}

bool CProfileDataNE730::UebertrageKenndaten()
{
    CProfileDataYrkLayout::UebertrageKenndaten();
    // Set after the base transfer so that the width of this block is the one that stands. The
    // answer of the base is not passed on.
    m_Kenndaten.m_dAnlagenBreite = m_KenndatenNE730.m_dAnlagenBreite;
    return true;
}

double CProfileDataNE730::MaschinenWert(const char* name, double standard)
{
    CStoerkonturVariableArray* variablen = nullptr;
    // The default covers every gap: no manager, no variables, an unknown name or a variable
    // without a number. The null test has to come first, as the call needs the manager.
    if (g_pGlobalMachineManager == nullptr || !g_pGlobalMachineManager->GetMachineVariables(variablen, -1))
        return standard;
    const CStoerkonturVariable* v = variablen->Suchen(name);
    double wert = standard;
    if (v == nullptr || !v->GetZahl(wert))
        return standard;
    return wert;
}

// Looked up afresh on each call, so the limit follows the variables of the active machine.
double CProfileDataNE730::GetMaxY() const
{
    return MaschinenWert("Aufspannung_1_Y_Max", kMaxYStandard);
}

double CProfileDataNE730::GetMaxZ() const
{
    return MaschinenWert("Aufspannung_1_Z_Max", kMaxZStandard);
}

bool CProfileDataNE730::IsAnlageAlsErweiterung() const
{
    return m_KenndatenYrk.m_nAnlage2AlsErweiterung == 1 || m_KenndatenYrk.m_nAnlageAlsErweiterung == 1 ||
           m_KenndatenNE730.m_nAnlage2AlsErweiterung == 1;
}

void CProfileDataNE730::GetAnlage2Nullpunkt(double& y, double& z, int& farbe) const
{
    const PROFIL_KENNDATEN_NE730& n = m_KenndatenNE730;
    // With a profile zero point of 10, a width of 60, a lay-on width of 5 and an own zero point of
    // 8, y becomes 10 + 60 + 5 - 8 = 67. Z is taken over directly.
    y = m_KenndatenYrk.m_dProfilNullpunktY + m_Common.DxfWidth + n.m_dAnlagenBreite - n.m_dAnlage2NullpunktY;
    z = n.m_dAnlage2NullpunktZ;
    farbe = n.m_nAnlage2Farbe;
}

bool CProfileDataNE730::GetAnlage2Bez(std::string& text, bool) const
{
    return profildaten::AnlagenBezLesen(m_KenndatenNE730.m_szAnlage2Bez.Get(), text);
}

void CProfileDataNE730::GetAnlagenVersatz(CVektor& v) const
{
    const PROFIL_KENNDATEN_YRK& k = m_KenndatenYrk;
    const PROFIL_KENNDATEN_NE730& n = m_KenndatenNE730;
    std::string bez;
    // A lay-on counts only if its flag is set and its designation can be read. The text in bez is
    // not used further, so the second call may overwrite it.
    const bool erste = k.m_nAnlageAlsErweiterung != 0 && GetAnlagenBez(bez);
    const bool zweite = n.m_nAnlage2AlsErweiterung != 0 && GetAnlage2Bez(bez);
    if (!erste && !zweite) {
        v = CVektor(0, k.m_dProfilNullpunktY, k.m_dProfilNullpunktZ);
        return;
    }
    // Y becomes 0 and Z the lowest zero point involved: with the profile at 20, the first lay-on
    // at -5 and the second at 3, both together give -5, the second alone gives 3.
    double z = k.m_dProfilNullpunktZ;
    if (erste)
        z = std::min(z, k.m_dAnlagenNullpunktZ);
    if (zweite)
        z = std::min(z, n.m_dAnlage2NullpunktZ);
    v = CVektor(0, 0, z);
}

double CProfileDataNE730::GetAnlagenBreite() const
{
    const PROFIL_KENNDATEN_NE730& n = m_KenndatenNE730;
    // As an extension, the width is what reaches past the collision curve: 10 + 60 + 5 with a
    // curve maximum of 70 leaves 5. A curve that reaches further makes the result negative.
    if (m_KenndatenYrk.m_nAnlageAlsErweiterung != 0 || n.m_nAnlage2AlsErweiterung != 0)
        return m_KenndatenYrk.m_dProfilNullpunktY + m_Common.DxfWidth + n.m_dAnlagenBreite -
               m_KenndatenYrk.m_KollisionskurveMax.y;
    return n.m_dAnlagenBreite;
}

bool CProfileDataNE730::UebernehmeKontur(CProfile* kontur, bool flag)
{
    const bool ergebnis = CProfilDaten::UebernehmeKontur(kontur, flag);
    if (kontur != nullptr) {
        const int maske = kontur->GetTyp();
        // The contour carries the outline type only while it is measured; its own type is put back
        // below, whether or not the measurement succeeds. If GetMinMax fails, the width and height
        // stay as the base operation left them.
        kontur->SetTyp(CProfile::kTypUmriss);
        double min1, max1, min2, max2;
        if (kontur->GetMinMax(min1, max1, min2, max2)) {
            m_Common.DxfWidth = DoubleRound(max1 - min1, 2, 5);
            m_Common.DxfHeight = DoubleRound(max2 - min2, 2, 5);
        }
        kontur->SetTyp(maske);
    }
    return ergebnis;
}

krv::Outcome CProfileDataNE730::Pruefen()
{
    profildaten::StartCheck(*this);
    const PROFIL_KENNDATEN_YRK& k = m_KenndatenYrk;
    const std::string leer;
    // The extent is checked, not the position: a curve from -10 to 60 counts as 70 and must lie
    // between 2 and the machine limit.
    WertImBereich(k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y, 2.0, GetMaxY(), leer);
    WertImBereich(k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z, 2.0, GetMaxZ(), leer);
    return PruefAntwort(CheckLayoutValues());
}
