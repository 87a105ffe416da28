#include "collision/ContourClamp_Krv.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "collision/ContourClampCache.h"
#include "foundation/DxfDaten.h"
#include "foundation/FileHelpers.h"
#include "foundation/Helpers.h"
#include "foundation/HostTexts.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturDateiText.h"
#include "frame/StoerkonturVariable.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "machine/Spanneinheit.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "profiles/ProfilDaten.h"

IMPLEMENT_DYNCREATE(CContourClamp_Krv, CContourClamp)

namespace {
constexpr unsigned kWarnung = 48;
std::atomic<long> g_nKonturAufbauten{0};

// The profile's values that the clamp box formulas read, given after the
// machine's variables.
struct ProfilWert {
    const char* name;
    double wert;
};
using ProfilWerte = std::array<ProfilWert, 9>;

// The variables of a clamp's box file: the machine's, then the profile's.
CStoerkonturVariableArray KlemmVariablen(const CStoerkonturVariableArray& maschine, const ProfilWerte& profil)
{
    CStoerkonturVariableArray variablen(maschine);
    for (const ProfilWert& p : profil)
        variablen.Add(p.name, p.wert);
    return variablen;
}

// Whether a holds the same names and values, in the same order, as
// KlemmVariablen(maschine, profil) would (compared without making that list).
bool GleicheVariablen(const CStoerkonturVariableArray& a, const CStoerkonturVariableArray& maschine,
                      const ProfilWerte& profil)
{
    const auto& va = a.Variablen();
    const auto& vm = maschine.Variablen();
    if (va.size() != vm.size() + profil.size())
        return false;
    if (!std::equal(vm.begin(), vm.end(), va.begin(),
                    [](const auto& x, const auto& y) { return x.m_strName == y.m_strName && x.m_Wert == y.m_Wert; }))
        return false;
    for (std::size_t i = 0; i < profil.size(); ++i) {
        const CStoerkonturVariable& v = va[vm.size() + i];
        if (v.m_strName != profil[i].name || v.m_Wert != CStoerkonturVariable::Wert(profil[i].wert))
            return false;
    }
    return true;
}

// The clamp box text evaluated for the last set of values: the clamps of a
// machine mostly ask with the same values (every clamp at start-up), and the
// evaluation is a function of the text's lines, the values and the state
// alone. Kept only for an evaluation that succeeded; it holds copies, nothing
// of the module that gave the text.
struct KlemmQuaderAuswertung {
    std::filesystem::path pfad;
    std::string text;  // the text's bytes, which give its lines
    CStoerkonturVariableArray variablen;
    std::string zustand;
    CStoerkonturDatei datei;
};

std::mutex g_AuswertungSperre;

// Made once and never destroyed: clamps may still be built while the
// program ends, and the boxes it holds need nothing at exit.
KlemmQuaderAuswertung& LetzteAuswertung()
{
    static KlemmQuaderAuswertung* const letzte = new KlemmQuaderAuswertung();
    return *letzte;
}

// The text evaluated with the machine's and the profile's variables into a
// file of its own, which then becomes datei.
krv::Outcome KlemmQuaderAuswerten(CStoerkonturDatei& datei, const CStoerkonturDateiText& text,
                                  const CStoerkonturVariableArray& maschine, const ProfilWerte& profil,
                                  const std::string& zustand)
{
    const bool gelesenerText = text.IstGelesen();
    if (gelesenerText) {
        std::lock_guard<std::mutex> lock(g_AuswertungSperre);
        const KlemmQuaderAuswertung& letzte = LetzteAuswertung();
        if (letzte.zustand == zustand && letzte.pfad == text.GetPfad() && letzte.text == text.GetText() &&
            GleicheVariablen(letzte.variablen, maschine, profil)) {
            datei = letzte.datei;
            return {};
        }
    }
    CStoerkonturVariableArray variablen = KlemmVariablen(maschine, profil);
    CStoerkonturDatei neu;
    krv::Outcome gelesen = neu.DateiAuswerten(text, &variablen, -1, &zustand);
    datei = neu;
    if (gelesen && gelesenerText) {
        std::lock_guard<std::mutex> lock(g_AuswertungSperre);
        KlemmQuaderAuswertung& letzte = LetzteAuswertung();
        letzte.pfad = text.GetPfad();
        letzte.text = text.GetText();
        letzte.variablen = std::move(variablen);
        letzte.zustand = zustand;
        letzte.datei = std::move(neu);
    }
    return gelesen;
}

// The clamp box file read from disk with those variables.
krv::Outcome LeseKlemmQuader(CStoerkonturDatei& datei, const std::filesystem::path& pfad,
                             const CStoerkonturVariableArray& variablen, const std::string& zustand)
{
    return datei.LeseQuaderDatei(pfad, -1, &zustand, &variablen);
}

}  // namespace

long CContourClamp_Krv::GetBuildCount()
{
    return g_nKonturAufbauten.load();
}

CContourClamp_Krv::CContourClamp_Krv()
{
    if (g_pGlobalMachineManager != nullptr)
        m_nMaschinenTyp = g_pGlobalMachineManager->GetTypRealMachine();
}

double CContourClamp_Krv::GetProfilhoehe(const CSpanneinheit& unit)
{
    return unit.m_dExtraA;
}

void CContourClamp_Krv::SetProfilhoehe(CSpanneinheit& unit, double height)
{
    unit.m_dExtraA = height;
}

bool CContourClamp_Krv::GetSpannzustand(const CSpanneinheit& unit)
{
    // Each state follows its valid mark: m_bZustand1 marks m_bZustand2.
    return unit.m_bZustand1 ? unit.m_bZustand2 : false;
}

bool CContourClamp_Krv::IstKonturSpanner(const CSpanneinheit& unit)
{
    return unit.m_bVertikalerSpannerVorhanden;
}

bool CContourClamp_Krv::KonturErzeugen(CMachine* machine, int k, CGlobalMachineAccess* access,
                                       CContourClampCache* cache)
{
    if (machine == nullptr || g_pGlobalMachineManager == nullptr)
        return false;
    std::vector<CSpanneinheit*> clamps;
    machine->GetClampList(clamps);
    if (k < 0 || k >= static_cast<int>(clamps.size()) || clamps[static_cast<std::size_t>(k)] == nullptr)
        return false;
    CContourClampProfile profiles;
    for (const auto& place : machine->m_Magazinplaetze) {
        if (!profiles.empty())
            break;
        if (place == nullptr || !machine->PlaceReachesClamp(k, *place))
            continue;
        const CPlaceContent* part = place->GetPartContent();
        const CProfilDaten* profile = part ? part->GetProfilDaten() : nullptr;
        if (profile == nullptr)
            return false;
        profiles.push_back(profile);
    }
    return KonturAusDatenErzeugen(*clamps[static_cast<std::size_t>(k)], k, profiles, machine->GetReferenceVector(),
                                  access, cache);
}

bool CContourClamp_Krv::KonturAusDatenErzeugen(CSpanneinheit& u, int k, const CContourClampProfile& L, const CVektor& r,
                                               CGlobalMachineAccess* a, CContourClampCache* c)
{
    try {
        return Erzeugen(u, k, L, r, a, c);
    } catch (const krv::RangeError&) {
        // A box file whose references name no box: no contour.
        return false;
    }
}

void CContourClamp_Krv::ProfilAusdehnung(const CProfilDaten& profil, double& breite, double& hoehe)
{
    CVektorArray huelle;
    profil.GetHuellkurve(huelle);
    CVektor min = profil.m_Kenndaten.m_HuellkurveMin;
    CVektor max = profil.m_Kenndaten.m_HuellkurveMax;
    if (huelle.GetSize() >= 3) {
        min = huelle.GetAt(0);
        max = huelle.GetAt(2);
    }
    breite = std::fabs(max.y - min.y);
    hoehe = std::fabs(max.z - min.z);
}

bool CContourClamp_Krv::Erzeugen(CSpanneinheit& u, int k, const CContourClampProfile& L, const CVektor& r,
                                 CGlobalMachineAccess* a, CContourClampCache* c)
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr)
        return false;
    const CStoerkonturVariableArray* V = nullptr;
    const CMachineData_Krv* D = nullptr;
    std::string dir;
    if (a != nullptr) {
        V = a->GetMaschinenVariablen();
        D = a->GetMachineData();
        dir = a->m_strDirKonfiguration;
    } else {
        CStoerkonturVariableArray* vars = nullptr;
        if (manager->GetMachineVariables(vars, m_nMaschinenTyp))
            V = vars;
        D = manager->GetMachineData(m_nMaschinenTyp);
        dir = manager->GetDirectoryKonfiguration(m_nMaschinenTyp);
    }
    if (V == nullptr || D == nullptr)
        return false;
    if (D->m_VektorTischpositionen.empty())
        return false;

    const CVektor p(u.m_dSpannposition + r.x, u.m_Y_Position + r.y, u.m_Z_Position + r.z);
    const bool s = GetSpannzustand(u);
    const bool konturSpanner = IstKonturSpanner(u);
    double H0 = 120.0;
    double Y0 = D->m_dAufspannung_1_MaxKoll_Y;
    // The profile height the clamp keeps is set before the cache is asked, so
    // that a contour taken from it leaves the clamp as a build would.
    if (konturSpanner) {
        if (!L.empty() && L[0] != nullptr) {
            // Height and width of the profile's cross-section (its envelope
            // curve), not the limits that its values may take.
            ProfilAusdehnung(*L[0], Y0, H0);
            SetProfilhoehe(u, H0);
        } else if (GetProfilhoehe(u) == 0.0) {
            SetProfilhoehe(u, 120.0);
        }
    }
    std::vector<std::string> namen;
    for (const CProfilDaten* profil : L)
        namen.push_back(profil ? profil->m_strName : std::string());
    CContourClamp_StockId key(manager->GetTypRealMachine(), k, s, p, namen);
    key.m_dProfilhoehe = GetProfilhoehe(u);
    if (c != nullptr && c->CopyInto(key, *this))
        return true;

    if (!konturSpanner)
        return false;
    const std::filesystem::path pfad = krv::JoinPath(dir, kSpannbockQuaderDatei);
    ++g_nKonturAufbauten;

    double h = GetProfilhoehe(u) + (s ? 0.0 : 20.0);
    h = std::max(h, 100.0);
    double niederhalter = 0.0;
    if (!V->GetWert(&niederhalter, "Max_Z_Pos_Nierderhalter", 1))
        return false;
    if (niederhalter < h)
        h = niederhalter;
    double horizontal = 0.0;
    if (!V->GetWert(&horizontal, "Max_Z_Pos_Horizontalspanner", 1))
        return false;
    const double Zh = std::min(H0, horizontal);

    const double y1 = D->m_dAnschlagPos_Y1;
    const ProfilWerte profil = {{{"Profil_1_Huellkurve_Min_Y", y1},
                                 {"Profil_1_Huellkurve_Min_Z", 0.0},
                                 {"Profil_1_Kollkurve_Min_Y", y1},
                                 {"Profil_1_Kollkurve_Min_Z", 0.0},
                                 {"Profil_1_Huellkurve_Max_Y", y1 - Y0},
                                 {"Profil_1_Huellkurve_Max_Z", H0},
                                 {"Profil_1_Kollkurve_Max_Y", y1 - Y0},
                                 {"Profil_1_Kollkurve_Max_Z", h},
                                 {"Z_Pos_Horiz_Spanner", Zh}}};

    // The clamp box file as set-up read it, when it is this file; else from
    // disk. The machine's variables are copied with the profile's only when
    // the box file is evaluated: most clamps find the last evaluation's.
    const CGlobalMachineAccess* access = a != nullptr ? a : manager->GetMachineAccess(m_nMaschinenTyp);
    const std::shared_ptr<const CStoerkonturDateiText> text =
        access != nullptr ? access->m_pSpannbockQuaderText : nullptr;
    const std::string zustand = kSpannbockZustandRueckenLinks;
    const krv::Outcome gelesen = text != nullptr && text->GetPfad() == pfad
                                     ? KlemmQuaderAuswerten(m_QuaderDatei, *text, *V, profil, zustand)
                                     : LeseKlemmQuader(m_QuaderDatei, pfad, KlemmVariablen(*V, profil), zustand);
    if (!gelesen) {
        CStoerkonturDatei::Melden(gelesen);
        return false;
    }
    m_Quader.clear();
    if (!m_QuaderDatei.GetQuaderListe(m_Quader, &m_AufnahmeQuader, &m_SonderQuader, false))
        return false;
    m_SonderQuader.resize(kSonderQuaderAnzahl, -1);
    if (!ProfilQuaderHinzufuegen(L, 1))
        return false;

    for (std::size_t i = 0; i < m_Quader.size(); ++i) {
        CKollQuader& q = m_Quader[i];
        q.EckpunkteBerechnen();
        if (q.IndexBezugsquader != -1)
            q.EinfuegvektorAddieren(Quader(q.IndexBezugsquader).Einfuegvektor);
        else
            q.EinfuegvektorAnwenden();
    }
    for (CKollQuader& q : m_Quader)
        q.Verschieben(p, 1);
    m_nId = static_cast<int>(m_Quader.size());
    if (c != nullptr)
        c->Store(key, *this);
    return true;
}

bool CContourClamp_Krv::ProfilQuaderHinzufuegen(const CContourClampProfile& L, int b)
{
    for (std::size_t i = 0; i < L.size(); ++i) {
        const CProfilDaten* profil = L[i];
        if (profil == nullptr)
            continue;
        // The contour drawing is named after the profile; a name without a
        // fix position after its article has none, and no further profile is
        // looked at.
        const std::string& name = profil->m_strName;
        const std::size_t punkt = name.rfind('.');
        if (punkt == std::string::npos || punkt < 3)
            return true;
        const std::string dxfName = ChangeFileExtension(name, "dxf");
        CDxfDaten dxf;
        bool gelesen = false;
        std::filesystem::path pfad;
        // Without a DXF folder in the settings there is no drawing to read:
        // the working directory is no folder of the installation.
        const std::string dxfDir = g_pGlobalMachineManager->GetDirectoryDxf();
        if (krv::IsSafeName(dxfName) && !dxfDir.empty()) {
            pfad = krv::JoinPath(dxfDir, dxfName);
            gelesen = dxf.DxfDateiLesen(pfad, nullptr) == kDxfGelesen;
        } else {
            pfad = dxfName;
        }
        if (!gelesen) {
            PostAfxMessageBox(LoadHostTextFormatted(krv::kTextDateiNichtLesbar, pfad.string()), kWarnung);
            return false;
        }

        int f = std::atoi(name.c_str() + name.find('.') + 1);
        if (f > 4)
            --f;
        double minX = dxf.m_dMinX, minY = dxf.m_dMinY, maxX = dxf.m_dMaxX, maxY = dxf.m_dMaxY;
        if (f % 2 != 0) {
            std::swap(minX, minY);
            std::swap(maxX, maxY);
        }
        maxY -= 2.6;

        const CKollQuader R = Quader(b);
        const double sign = i == 0 ? -1.0 : 1.0;
        double offY = 0.0, offZ = 0.0, unused1 = 0.0, unused2 = 0.0;
        profil->GetSpannerOffsets(offY, offZ, unused1, unused2);
        CKollQuader q;
        q.QuaderTyp = kQuaderSpannbock;
        q.AnzeigeAktivieren();
        q.Koerper3D = kKoerperRechteck3D;
        q.QuaderNummer = -1;
        q.IndexBezugsquader = b;
        q.Ausdehnvektor = CVektor(R.Ausdehnvektor.x, maxX - minX, maxY - minY);
        q.Einfuegvektor = CVektor(0.0, sign * 0.5 * R.Ausdehnvektor.y, -0.5 * R.Ausdehnvektor.z) + R.Offsetvektor;
        q.Offsetvektor = CVektor(0.0, (0.5 * q.Ausdehnvektor.y + offY) * sign, 0.5 * q.Ausdehnvektor.z + offZ);
        m_Quader.push_back(std::move(q));
    }
    return true;
}
