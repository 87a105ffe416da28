// CProfilDaten: geometry of the clamped profile per machining side, the
// lay-on overhang, and the range and envelope checks.

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "foundation/DxfDaten.h"
#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "foundation/HostTexts.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"
#include "profiles/ProfilText.h"
#include "profiles/Profile.h"

namespace {

// Flags of an orientation type: 0 none, 1 first axis, 2 both, 3 second axis.
bool ErsteAchse(int typ)
{
    return typ == 1 || typ == 2;
}
bool ZweiteAchse(int typ)
{
    return typ == 2 || typ == 3;
}
bool Tauschen(int typ, bool flag)
{
    return flag ? (typ == 0 || typ == 2) : (typ == 1 || typ == 3);
}

// Mirrors the axes the type turns over: about the side's extents e1 and e2,
// or about 0 for a relative point.
void Spiegeln(CVektor& p, int typ, bool relativ, double e1, double e2)
{
    if (ErsteAchse(typ))
        p.x = relativ ? -p.x : e1 - p.x;
    if (ZweiteAchse(typ))
        p.y = relativ ? -p.y : e2 - p.y;
}

// The turns of a side's frame about X and Y (side 1..6).
void SeitenWinkel(int seite, double& winkelX, double& winkelY)
{
    winkelX = winkelY = 0.0;
    switch (seite) {
    case 2: winkelX = -90.0; break;
    case 3: winkelX = 180.0; break;
    case 4: winkelX = 90.0; break;
    case 5: winkelY = 90.0; break;
    case 6: winkelY = -90.0; break;
    default: break;
    }
}

// The lay-on drawings that could not be read, each told to the user once
// (the overhang is asked for every point placed on the profile) until it
// reads again.
class UnreadableDrawings {
public:
    void Unreadable(const std::string& file)
    {
        {
            std::lock_guard lock(lock_);
            if (!told_.insert(file).second)
                return;
        }
        PostAfxMessageBox(LoadHostTextFormatted(krv::kTextDateiNichtLesbar, file), kWarningIcon);
    }
    void Read(const std::string& file)
    {
        std::lock_guard lock(lock_);
        told_.erase(file);
    }

private:
    static constexpr unsigned kWarningIcon = 0x30;
    std::mutex lock_;
    std::set<std::string> told_;
};

UnreadableDrawings& LayOnDrawings()
{
    static UnreadableDrawings drawings;
    return drawings;
}

}  // namespace

CVektor CProfilDaten::GetBezugspunkt(int seite, int k) const
{
    if (m_Kenndaten.m_nAnlageAlsErweiterung == 0)
        return CVektor(0, 0, 0);
    const double a = m_Kenndaten.m_dProfilNullpunktY;
    const double b = m_Kenndaten.m_dProfilNullpunktZ;
    const double A = m_Kenndaten.m_KollisionskurveMax.y - a - m_Common.DxfWidth;
    const double B = m_Kenndaten.m_KollisionskurveMax.z - b - m_Common.DxfHeight;
    const bool k01 = k == 0 || k == 1;
    const bool k12 = k == 1 || k == 2;
    const bool k23 = k == 2 || k == 3;
    const bool k03 = k == 0 || k == 3;
    switch (seite) {
    case 1: return CVektor(0, k01 ? A : a, B);
    case 2: return CVektor(0, k23 ? B : b, A);
    case 3: return CVektor(0, k23 ? A : a, b);
    case 4: return CVektor(0, k01 ? B : b, a);
    case 5: return CVektor(k12 ? B : b, k23 ? A : a, 0);
    case 6: return CVektor(k03 ? B : a, k23 ? A : a, 0);
    default: return CVektor(0, 0, 0);
    }
}

bool CProfilDaten::GetKollisionsecken(CVektor& p0, CVektor& p2) const
{
    CVektorArray k;
    GetKollisionskurve(k);
    if (k.GetSize() < 3)
        return false;
    p0 = k.GetAt(0);
    p2 = k.GetAt(2);
    return true;
}

bool CProfilDaten::GetSeitenDaten(int seite, CVektor& basis, double& e1, double& e2, double& winkelX,
                                  double& winkelY) const
{
    if (seite < 1 || seite > 6)
        return false;
    // A profile without its collision rectangle has no side frame.
    CVektor p0, p2;
    if (!GetKollisionsecken(p0, p2))
        return false;
    // y and z of the collision rectangle; x along the bar as the job data set
    // it in the characteristic values (0 at the start, the length at the end).
    p0.x = m_Kenndaten.m_KollisionskurveMin.x;
    p2.x = m_Kenndaten.m_KollisionskurveMax.x;
    const double breite = p2.y - p0.y;
    const double hoehe = p2.z - p0.z;
    const double laenge = m_Kenndaten.m_dProfilLaenge;
    SeitenWinkel(seite, winkelX, winkelY);
    switch (seite) {
    case 1:
        basis = CVektor(p0.x, p0.y, p2.z);
        e1 = laenge;
        e2 = breite;
        break;
    case 2:
        basis = p0;
        e1 = laenge;
        e2 = hoehe;
        break;
    case 3:
        basis = CVektor(p0.x, p2.y, p0.z);
        e1 = laenge;
        e2 = breite;
        break;
    case 4:
        basis = CVektor(p0.x, p2.y, p2.z);
        e1 = laenge;
        e2 = hoehe;
        break;
    case 5:
        basis = p0;
        e1 = hoehe;
        e2 = breite;
        break;
    default:
        basis = CVektor(p2.x, p0.y, p2.z);
        e1 = hoehe;
        e2 = breite;
        break;
    }
    return true;
}

bool CProfilDaten::GetKonturPunkt(int seite, int typ, bool tauschen, CVektor& punkt, bool relativ) const
{
    CVektor basis;
    double e1 = 0, e2 = 0, ax = 0, ay = 0;
    if (typ < 0 || typ > 3)
        return false;
    // A relative point is only turned: of the side data it takes the turns,
    // and that the side has a frame.
    auto hatRahmen = [&] {
        CVektor p0, p2;
        return seite >= 1 && seite <= 6 && GetKollisionsecken(p0, p2);
    };
    if (relativ ? !hatRahmen() : !GetSeitenDaten(seite, basis, e1, e2, ax, ay))
        return false;
    if (relativ)
        SeitenWinkel(seite, ax, ay);
    CVektor p = punkt;
    if (!relativ) {
        double y0 = 0, z0 = 0;
        GetProfilNullpunkt(y0, z0);
        p -= basis;
        if (z0 > 0.0)
            p.z += z0;
        const double e = GetAnlagenUeberstand(y0);
        if (e > 0.0)
            p.y += e;
    }
    p.Drehung_A(ax);
    p.Drehung_B(ay);
    Spiegeln(p, typ, relativ, e1, e2);
    if (Tauschen(typ, tauschen))
        std::swap(p.x, p.y);
    punkt = p;
    return true;
}

bool CProfilDaten::GetKonturPunktMitOffset(int seite, int typ, bool tauschen, CVektor& punkt, bool relativ) const
{
    CVektor basis;
    double e1 = 0, e2 = 0, ax = 0, ay = 0;
    if (typ < 0 || typ > 3 || !GetSeitenDaten(seite, basis, e1, e2, ax, ay))
        return false;
    CVektor p = punkt;
    if (Tauschen(typ, tauschen))
        std::swap(p.x, p.y);
    Spiegeln(p, typ, relativ, e1, e2);
    p.Drehung_B(-ay);
    p.Drehung_A(-ax);
    if (!relativ) {
        double y0 = 0, z0 = 0;
        GetProfilNullpunkt(y0, z0);
        p += basis;
        if (z0 > 0.0)
            p.z -= z0;
        const double e = GetAnlagenUeberstand(y0);
        if (e > 0.0)
            p.y -= e;
    }
    punkt = p;
    return true;
}

double CProfilDaten::GetAnlagenUeberstand(double x) const
{
    std::string bez;
    if (!(x > 0.0) || !GetAnlagenBez(bez))
        return 0.0;
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr)
        return 0.0;
    const auto punkt = bez.rfind('.');
    const std::string datei = bez.substr(0, punkt) + ".dxf";
    // The designation comes from profile data: it names a file in the DXF
    // folder and nothing else. Without a DXF folder in the settings there is
    // no file to read: the working directory is no folder of the
    // installation. A drawing that cannot be had gives no overhang, and the
    // user is told which file is missing.
    const std::string dirText = manager->GetDirectoryDxf();
    std::filesystem::path pfad = datei;
    CDxfDaten dxf;
    bool gelesen = false;
    if (krv::IsSafeName(datei) && !dirText.empty()) {
        const std::filesystem::path dir = krv::FromWindowsPath(dirText);
        pfad = krv::SafeJoin(dir, datei);
        std::error_code ec;
        if (!std::filesystem::exists(pfad, ec))
            if (auto gefunden = krv::FindNoCase(dir, datei))
                pfad = *gefunden;
        gelesen = dxf.DxfDateiLesen(pfad) == kDxfGelesen;
    }
    if (!gelesen) {
        LayOnDrawings().Unreadable(pfad.string());
        return 0.0;
    }
    LayOnDrawings().Read(pfad.string());
    bool gespiegelt = false;
    int rotation = 0;
    DrehungAusDateiendung(bez, gespiegelt, rotation);
    // Mirroring keeps the extents; a quarter turn exchanges them.
    const double breite = (rotation == 90 || rotation == 270) ? dxf.m_dHeight : dxf.m_dWidth;
    CVektor p0, p2;
    if (!GetKollisionsecken(p0, p2))
        return 0.0;
    const double maxY = p2.y;
    if (breite > maxY)
        return breite - (maxY + x);
    return 0.0;
}

bool CProfilDaten::IsPunktInHuelle(const CVektor& p, double tol) const
{
    const CVektor& lo = m_Kenndaten.m_KollisionskurveMin;
    const CVektor& hi = m_Kenndaten.m_KollisionskurveMax;
    return p.y >= lo.y - tol && p.y <= hi.y + tol && p.z >= lo.z - tol && p.z <= hi.z + tol;
}

void CProfilDaten::ErzeugeProfilKontur(CProfile& kontur) const
{
    kontur.KonturenUebernehmen(m_Konturen.m_KonturPolygone, m_Konturen.m_WindingTypes);
}

namespace {

bool Gleich(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Whether the profile is what ErzeugeProfilKontur makes of the polygons (it
// moves each point's axes round, so the comparison goes back the same way).
bool KonturWieQuelle(const CProfile& kontur, const CContourPolygons& quelle)
{
    const CWindingTypesList& windings = quelle.m_WindingTypes;
    int i = 0;
    for (auto it = quelle.m_KonturPolygone.begin(); it != quelle.m_KonturPolygone.end() && i < windings.GetSize();
         ++it, ++i) {
        if (i >= kontur.GetKonturAnzahl())
            return false;
        const CVectorArrayWithType& k = kontur.GetKontur(i);
        const int typ = windings.GetAt(i) == WINDING_OUTER ? CProfile::kTypAussen : CProfile::kTypInnen;
        if (k.GetType() != typ || k.GetSize() != it->GetSize())
            return false;
        for (int j = 0; j < k.GetSize(); ++j) {
            const CVektor& q = it->GetAt(j);
            const CVektor& p = k.GetAt(j);
            if (!Gleich(p.x, q.y) || !Gleich(p.y, q.z) || !Gleich(p.z, q.x))
                return false;
        }
    }
    return i == kontur.GetKonturAnzahl();
}

}  // namespace

std::shared_ptr<const CProfile> CProfilDaten::GetProfilKontur() const
{
    std::lock_guard<std::mutex> lock(m_KonturSperre);
    if (!m_pProfilKontur || !KonturWieQuelle(*m_pProfilKontur, m_Konturen)) {
        auto neu = std::make_shared<CProfile>();
        ErzeugeProfilKontur(*neu);
        m_pProfilKontur = std::move(neu);
    }
    return m_pProfilKontur;
}

bool CProfilDaten::WertImBereich(double v, double lo, double hi, const std::string& name)
{
    if (!(lo > v) && !(v > hi))
        return true;
    m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrProfileValueOutOfRange;
    m_FehlerInfo.m_FehlerDaten.m_strMeldung = ProfilHostText(kTextWertAusserhalb, v, lo, hi, name);
    m_FehlerInfo.m_FehlerDaten.m_nGruppe = kFehlerArtBereich;
    m_nStatus = 2;
    return false;
}

void CProfilDaten::PruefeHuellpolygon(double rand)
{
    std::string bez;
    if (IsAnlageAlsErweiterung() && !GetAnlagenBez(bez))
        return;
    CVectorArrayWithType& h = m_Konturen.m_HuellPolygon;
    h.BoundsBerechnen();
    const double w = h.ymax - h.ymin;
    const double hh = h.zmax - h.zmin;
    CVektor r0, r2;
    bool fehler = !GetKollisionsecken(r0, r2);
    if (!fehler) {
        fehler = std::fabs(r0.y) > GetMaxY() - rand || std::fabs(r0.z) > GetMaxZ() - rand || (r2.y - r0.y - 5.0) > w ||
                 (r2.z - r0.z - 5.0) > hh;
    }
    if (fehler && m_nStatus == 0) {
        m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kWarnProfileEnvelopeSmall;
        m_FehlerInfo.m_FehlerDaten.m_strMeldung = ProfilHostTextOderNummer(kTextHuellpolygon);
        m_FehlerInfo.m_FehlerDaten.m_strText2 = krv::Format("%d", h.GetSize());
        m_FehlerInfo.m_FehlerDaten.m_nGruppe = kFehlerArtHuellpolygon;
    }
}
