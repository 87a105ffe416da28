/*
 * Implements what the profiles of both clamp-jaw machining centres share: access to their curves
 * and offsets, loading of the clamp drawings, the unloading cycle width and the search for the
 * height at which the jaws touch the profile. All values are read and stored through GetKenndaten,
 * so the concrete class owns the record. The contact calculation builds on the rest: it reloads
 * the adapter drawings, turns jaws and profile into lines in one plane and lets
 * SucheKontaktabstand raise each jaw. It also writes to the record, clearing the zero-position
 * offset when an adapter is absent.
 */
#include "profiles/ProfileDataMachiningCenter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/DxfDaten.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "machine/MachineData_Krv.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "profiles/FixPosition.h"
#include "profiles/ProfilTextMachiningCenter.h"
#include "profiles/ProfileFileSteps.h"

// Registered for type checks only; the class is abstract and cannot be created by name.
IMPLEMENT_DYNAMIC(CProfileDataMachiningCenter, CProfilDaten)

namespace mc = profiltext_mc;

namespace {

// The corner order is a contract: point 0 is the minimum and point 2 the maximum, which is where
// SetKollisionskurve and SetHuellkurve look for them. With another order, a curve that is read and
// stored again would change.
CVektorArray Rechteck(const CVektor& lo, const CVektor& hi)
{
    return CVektorArray{CVektor(0, lo.y, lo.z), CVektor(0, lo.y, hi.z), CVektor(0, hi.y, hi.z), CVektor(0, hi.y, lo.z)};
}

// Appends the segments of every polygon of the contour.
void ZuLinien(const CProfile& kontur, CLinieArray& linien)
{
    for (const CVectorArrayWithType& k : kontur.GetKonturen())
        k.InLinienZerlegen(linien);
}

// Longest run of the contact search (50 m at 0.05 mm): a longer run means
// the heights are not those of a real profile, and against a huge start
// height the step would vanish and the search never end.
constexpr double kMaxKontaktSchritte = 1'000'000.0;

}  // namespace

CProfileDataMachiningCenter::CProfileDataMachiningCenter() = default;

CProfileDataMachiningCenter::~CProfileDataMachiningCenter() = default;

// ---- Shared operations ----------------------------------------------------------

void CProfileDataMachiningCenter::GetKollisionskurve(CVektorArray& punkte) const
{
    const auto& k = GetKenndaten();
    punkte = Rechteck(k.m_KollisionskurveMin, k.m_KollisionskurveMax);
}

bool CProfileDataMachiningCenter::GetKollisionsecken(CVektor& p0, CVektor& p2) const
{
    const auto& k = GetKenndaten();
    p0 = CVektor(0, k.m_KollisionskurveMin.y, k.m_KollisionskurveMin.z);
    p2 = CVektor(0, k.m_KollisionskurveMax.y, k.m_KollisionskurveMax.z);
    return true;
}

void CProfileDataMachiningCenter::GetHuellkurve(CVektorArray& punkte) const
{
    const auto& k = GetKenndaten();
    punkte = Rechteck(k.m_HuellkurveMin, k.m_HuellkurveMax);
}

void CProfileDataMachiningCenter::SetKollisionskurve(const CVektorArray& punkte)
{
    // Both points are fetched before the record is touched, so an array that is too short cannot
    // leave a half-changed curve. Points 1 and 3 are ignored.
    const CVektor p0 = punkte.GetAt(0);
    const CVektor p2 = punkte.GetAt(2);
    auto& k = GetKenndaten();
    k.m_KollisionskurveMin.y = p0.y;
    k.m_KollisionskurveMin.z = p0.z;
    k.m_KollisionskurveMax.y = p2.y;
    k.m_KollisionskurveMax.z = p2.z;
}

void CProfileDataMachiningCenter::SetHuellkurve(const CVektorArray& punkte)
{
    const CVektor p0 = punkte.GetAt(0);
    const CVektor p2 = punkte.GetAt(2);
    auto& k = GetKenndaten();
    k.m_HuellkurveMin.y = p0.y;
    k.m_HuellkurveMin.z = p0.z;
    k.m_HuellkurveMax.y = p2.y;
    k.m_HuellkurveMax.z = p2.z;
}

// This and the next two queries answer constants, in line with GemeinsameKenndatenUebertragen,
// which sets the zero points of the base record to 0 as well.
void CProfileDataMachiningCenter::GetProfilNullpunkt(double& y, double& z) const
{
    y = 0.0;
    z = 0.0;
}

void CProfileDataMachiningCenter::GetAnlagenNullpunkt(double& y, double& z, int& farbe) const
{
    y = 0.0;
    z = 0.0;
    farbe = 0;
}

void CProfileDataMachiningCenter::GetAnlage2Nullpunkt(double& y, double& z, int& farbe) const
{
    y = 0.0;
    z = 0.0;
    farbe = 0;
}

void CProfileDataMachiningCenter::GetNullageVektor(CVektor& v) const
{
    // Reflects the record at the time of the call: BerechneSpannerKontakt sets this offset to 0
    // when an adapter is absent, so a vector fetched earlier can be out of date.
    v = CVektor(0, 0, GetKenndaten().m_dZOffsetNullage);
}

void CProfileDataMachiningCenter::GetKollisionsEcke(CVektor& v) const
{
    const auto& k = GetKenndaten();
    // Mixes the two extremes, largest Y with smallest Z: a rectangle from (0, 0) to (60, 40) gives
    // (60, 0).
    v = CVektor(0, k.m_KollisionskurveMax.y, k.m_KollisionskurveMin.z);
}

void CProfileDataMachiningCenter::GetSpannerOffsets(double& zFest, double& zLos, double& yLos, double& zNullage) const
{
    const auto& k = GetKenndaten();
    zFest = k.m_dZOffsetFestseite;
    zLos = k.m_dZOffsetLosseite;
    yLos = k.m_dYOffsetLosseite;
    zNullage = k.m_dZOffsetNullage;
}

std::string CProfileDataMachiningCenter::GetUnterlageFestseite() const
{
    return GetKenndaten().m_szUnterlageFestseite.Get();
}

std::string CProfileDataMachiningCenter::GetUnterlageLosseite() const
{
    return GetKenndaten().m_szUnterlageLosseite.Get();
}

void CProfileDataMachiningCenter::SetDrawingBounds(double minY, double minZ, double maxY, double maxZ)
{
    // Both curves are overwritten with the same rectangle, so a collision curve stored earlier is
    // lost. Bounds of -2 to 58 in Y give a width of 60, while the curves keep -2 and 58.
    PROFIL_KENNDATEN_MACHINING_CENTER& k = GetKenndaten();
    m_Common.DxfWidth = maxY - minY;
    m_Common.DxfHeight = maxZ - minZ;
    k.m_HuellkurveMin = k.m_KollisionskurveMin = CVektor(0, minY, minZ);
    k.m_HuellkurveMax = k.m_KollisionskurveMax = CVektor(0, maxY, maxZ);
}

bool CProfileDataMachiningCenter::IsAnlageAlsErweiterung() const
{
    // Profile objects are never created const.
    const_cast<CProfileDataMachiningCenter*>(this)->AnlageAlsErweiterungFeld() = 0;
    return false;
}

int CProfileDataMachiningCenter::DatenbankLadenAbschliessen(bool mitNullage, int a, int b)
{
    KonturCursorZuruecksetzen();
    CVektor v(0, 0, 0);
    if (mitNullage)
        GetNullageVektor(v);
    // The vector stays zero unless the zero position was asked for, so the contours are then only
    // rotated and mirrored.
    KonturenNeuAusrichten(m_Konturen, 0, false, m_Common.DxfRotation, m_Common.DxfMirror, v);
    // A failed part leaves the status as it was; the caller learns of the failure from the return
    // value only. The alignment and the transfer of the record happen in both cases.
    if (a == 0 && b == 0)
        m_nStatus = 0;
    UebertrageKenndaten();
    return (a != 0 || b != 0) ? 1 : 0;
}

void CProfileDataMachiningCenter::LadeSpannerKonturen()
{
    SpannerKonturenLaden(mc::kKonterprofilLos, mc::kKonterprofilFest);
}

void CProfileDataMachiningCenter::SpannerKonturenLaden(const std::string& konterLos, const std::string& konterFest)
{
    // The results are ignored on purpose of the loop-free sequence: a missing drawing leaves its
    // contour empty and the others are still loaded.
    LadeDxfKontur(mc::kSpannerObenFest, GetSpannerKontur(kSpannerObenFest));
    LadeDxfKontur(mc::kSpannerObenLos, GetSpannerKontur(kSpannerObenLos));
    LadeDxfKontur(mc::kSpannerSeiteFest, GetSpannerKontur(kSpannerSeiteFest));
    LadeDxfKontur(mc::kSpannerSeiteLos, GetSpannerKontur(kSpannerSeiteLos));
    LadeDxfKontur(mc::kEtpZangeFest, GetSpannerKontur(kEtpZangeFest));
    LadeDxfKontur(mc::kEtpZangeLos, GetSpannerKontur(kEtpZangeLos));
    LadeDxfKontur(konterLos, GetSpannerKontur(kKonterprofilLos));
    LadeDxfKontur(konterFest, GetSpannerKontur(kKonterprofilFest));
}

void CProfileDataMachiningCenter::LadeAdapterKonturen()
{
    if (g_pGlobalMachineManager == nullptr || g_pGlobalMachineManager->GetMachineData(-1) == nullptr)
        return;
    const auto& k = GetKenndaten();
    const std::string los = k.m_szUnterlageLosseite.Get();
    const std::string fest = k.m_szUnterlageFestseite.Get();
    // The support name completes the drawing's name: "A12" on the loose side leads to
    // "Losseite_A12.dxf".
    if (los.size() > 1)
        LadeDxfKontur(mc::kLosseite + los, GetSpannerKontur(kAdapterLos));
    if (fest.size() > 1)
        LadeDxfKontur(mc::kFestseite + fest, GetSpannerKontur(kAdapterFest));
}

void CProfileDataMachiningCenter::BerechneTaktweite(bool erzwingen)
{
    // A reference into the concrete record, so the assignment below stores the result there. A
    // width of 0 means not yet determined; any other value survives unless erzwingen is set.
    double& taktweite = TaktweiteEntladeMagazin();
    if (erzwingen || taktweite == 0.0)
        taktweite = DoubleRound(BerechneDiagonale(), 1, 5);
}

// ---- Helpers ---------------------------------------------------------------------

CProfile& CProfileDataMachiningCenter::GetSpannerKontur(int i)
{
    krv::CheckIndex(i, m_SpannerKonturen.size(), "CProfileDataMachiningCenter::GetSpannerKontur");
    return m_SpannerKonturen[static_cast<size_t>(i)];
}

const CProfile& CProfileDataMachiningCenter::GetSpannerKontur(int i) const
{
    krv::CheckIndex(i, m_SpannerKonturen.size(), "CProfileDataMachiningCenter::GetSpannerKontur");
    return m_SpannerKonturen[static_cast<size_t>(i)];
}

bool CProfileDataMachiningCenter::LadeDxfKontur(const std::string& name, CProfile& kontur)
{
    // Cleared before the first check, so no early return leaves the clamp polygons of the previous
    // drawing in use.
    kontur.LoeschePolygone();
    if (g_pGlobalMachineManager == nullptr)
        return false;
    const std::string dirText = g_pGlobalMachineManager->GetDirectoryTools(-1);
    const std::string datei = name + ".dxf";
    // The name comes from profile or machine data: only a plain file name of
    // the tool directory is read.
    if (dirText.empty() || !krv::IsSafeName(datei))
        return false;
    const std::filesystem::path dir = krv::FromWindowsPath(dirText);
    std::filesystem::path pfad = krv::SafeJoin(dir, datei);
    std::error_code ec;
    // The exact name is tried first; the search without regard to case serves file systems that
    // distinguish it, where "Clamp.DXF" would otherwise not be found.
    if (!std::filesystem::exists(pfad, ec)) {
        auto gefunden = krv::FindNoCase(dir, datei);
        if (!gefunden)
            return false;
        pfad = *gefunden;
    }
    CDxfDaten dxf;
    dxf.Loeschen();
    if (dxf.DxfDateiLesen(pfad) != 0)
        return false;
    dxf.KonturenErzeugen();
    for (int i = 0; i < dxf.m_Konturen.GetKonturAnzahl(); ++i) {
        // Works on a copy, since the drawing's own contours are discarded below. The type marks
        // the polygon as a clamp, and the bounds are computed before the polygon is moved into the
        // contour.
        CVectorArrayWithType k = dxf.m_Konturen.GetKontur(i);
        k.SetType(CProfile::kTypSpanner);
        k.BoundsBerechnen();
        kontur.GetKonturen().Add(std::move(k));
    }
    dxf.Loeschen();
    return true;
}

double CProfileDataMachiningCenter::BerechneDiagonale() const
{
    const auto& k = GetKenndaten();
    const double w = k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y;
    const double h = k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z;
    const double d = std::sqrt(w * w + h * h);
    // For a rectangle 60 wide and 80 high, directions 0 and 1 give 100, direction 2 gives 60 and
    // any other, including the default 3, gives 200.
    switch (m_Common.FallDirection) {
    case 0:
    case 1: return d;
    case 2: return w;
    default: return 2.0 * d;
    }
}

double CProfileDataMachiningCenter::SucheKontaktabstand(const CLinieArray& profil, double w, const CLinieArray& jaw,
                                                        const CVektor& s, double r, double e, double schritt)
{
    // The threshold moves with the jaw's start position. A line takes part as soon as one of its
    // ends lies on the jaw's side, so a long line crossing the threshold is included.
    const double t = s.x + w;
    std::vector<const CLinie*> teilnehmer;
    for (const CLinie& l : profil) {
        const bool dabei = w > 0.0 ? (l.m_Start.x < t || l.m_Ende.x < t) : (l.m_Start.x > t || l.m_Ende.x > t);
        if (dabei)
            teilnehmer.push_back(&l);
    }
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (teilnehmer.empty() || jaw.IsEmpty() || !(schritt > 0.0))
        return kKeinKontakt;
    // From -20 to 60 in steps of 0.05 there are about 1601 positions. The negated comparison also
    // refuses NaN and infinity, which must not reach the conversion to long below.
    const double laeufe = std::floor((e - s.y) / schritt) + 1.0;
    if (!(laeufe <= kMaxKontaktSchritte))
        return kKeinKontakt;

    CVektor v = s;
    CVektor schnitt;
    // One run more than calculated, because adding up the step carries rounding errors; normally
    // v.y <= e ends the loop. A start above e gives no run at all and thus no contact.
    const long anzahl = static_cast<long>(std::max(laeufe, 0.0)) + 1;
    for (long n = 0; v.y <= e && n < anzahl; ++n) {
        for (const CLinie& j : jaw) {
            // Each position shifts a fresh copy of the original line by the whole offset, so the
            // jaw's shape collects no rounding errors.
            CLinie bewegt(j);
            bewegt.Verschieben(v);
            // All jaw lines are tested at one height before the next, so the first hit is the
            // lowest touch. With r = 5, a touch at v.y = -7.3 answers -12.3.
            for (const CLinie* p : teilnehmer)
                if (bewegt.SchneidetLinie(*p, schnitt))
                    return DoubleRound(v.y - r, 1, 5);
        }
        v.y += schritt;
    }
    return kKeinKontakt;
}

// The clamp contact: both jaws, each with its support adapter below it when
// there is one, rise from below the profile until they touch it; the touch
// heights above the profile's lowest point become zLos and zFest, corrected
// by zusatz. With setzeStart the jaws start just outside the profile on
// either side (loose side at -1, fixed side 1 mm beyond its width).
int CProfileDataMachiningCenter::BerechneSpannerKontakt(double& zLos, double& zFest, double& yStartLos,
                                                        double& yStartFest, double& zusatz, double& halbeHoehe,
                                                        CProfile& jawLos, CProfile& jawFest, CProfile* adapterLos,
                                                        CProfile* adapterFest, double zVersatz, bool setzeStart)
{
    // Comes first, so that adapter pointers to this object's own contours see the current drawings
    // before their polygons and heights are taken.
    LadeAdapterKonturen();
    auto& k = GetKenndaten();

    double losMin1, losMax1, losMin2, losMax2;
    double festMin1, festMax1, festMin2, festMax2;
    jawLos.GetMinMax(losMin1, losMax1, losMin2, losMax2);
    jawFest.GetMinMax(festMin1, festMax1, festMin2, festMax2);
    CLinieArray linienLos;
    CLinieArray linienFest;
    ZuLinien(jawLos, linienLos);
    ZuLinien(jawFest, linienFest);

    // An absent adapter also means the profile lies without one: its zero
    // offset is then 0.
    double hoeheAdapterLos = 0.0;
    double hoeheAdapterFest = 0.0;
    double a1, a2, a3, a4;
    if (adapterLos != nullptr && adapterLos->GetKonturAnzahl() > 0) {
        ZuLinien(*adapterLos, linienLos);
        adapterLos->GetMinMax(a1, a2, a3, a4);
        // The upper bound on the second axis serves as the adapter's height, which holds for a
        // drawing whose base lies at 0.
        hoeheAdapterLos = a4;
    } else {
        k.m_dZOffsetNullage = 0.0;
    }
    if (adapterFest != nullptr && adapterFest->GetKonturAnzahl() > 0) {
        ZuLinien(*adapterFest, linienFest);
        adapterFest->GetMinMax(a1, a2, a3, a4);
        hoeheAdapterFest = a4;
    } else {
        k.m_dZOffsetNullage = 0.0;
    }
    // Only a zusatz of 0 is replaced: adapters of 12 and 10 give 10, and one absent adapter gives
    // 0. A value set by the caller stays.
    if (zusatz == 0.0)
        zusatz = std::min(hoeheAdapterLos, hoeheAdapterFest);

    // The profile in the plane of the jaws, lowered a little so that a jaw
    // resting exactly on an edge counts as touching it.
    CProfile profil;
    // The bounds come from this contour, which is not lowered; they fix the start heights, the end
    // of the search and the reference height of the result.
    ErzeugeProfilKontur(profil);
    double pMin1, pMax1, pMin2, pMax2;
    profil.GetMinMax(pMin1, pMax1, pMin2, pMax2);
    CLinieArray profilLinien;
    for (const CVektorArray& polygon : m_Konturen.m_KonturPolygone) {
        CVektorArray ebene;
        // Turns the profile's Y and Z into the x and y of the jaw drawings. It fills a copy, so
        // lowering the points does not alter the stored contour.
        ebene.AchsenZyklischZurueckKopieren(polygon);
        for (CVektor& p : ebene)
            p.y -= 0.025;
        ebene.InLinienZerlegen(profilLinien);
    }

    if (setzeStart) {
        yStartLos = -1.0;
        yStartFest = pMax1 + 1.0;
    }
    // The threshold lies 1 mm inside the tip of the jaw. A loose jaw reaching to 30 and starting
    // at -1 has its tip at 29 and its threshold at 28.00001, so profile lines touched only by the
    // last millimetre are left out. w must be positive here and negative for the fixed side, as
    // its sign selects the side.
    zLos = SucheKontaktabstand(profilLinien, losMax1 - 1.0 + 0.00001, linienLos,
                               CVektor(yStartLos, pMin2 - hoeheAdapterFest + zVersatz, 0.0), pMin2, pMax2,
                               kKontaktSchritt);
    zFest = SucheKontaktabstand(profilLinien, festMin1 + 1.0 - 0.00001, linienFest,
                                CVektor(yStartFest, pMin2 - hoeheAdapterLos + zVersatz, 0.0), pMin2, pMax2,
                                kKontaktSchritt);

    if (!(zLos == kKeinKontakt && zFest == kKeinKontakt)) {
        // The comparison of zusatz with its negative holds only for positive values, so the sign
        // turns at most once even if both sides qualify. With a zusatz of 10, a touch at -15
        // becomes -5, but a touch at 3.2 turns it to -10 and becomes -6.8. The other side gets the
        // same correction, and the caller receives the changed zusatz.
        for (double ergebnis : {zLos, zFest})
            if (ergebnis != kKeinKontakt && ergebnis > -0.01 && zusatz > -zusatz)
                zusatz = -zusatz;
    }
    // A side without contact keeps the no-contact value plus zusatz: the
    // range check of the type (-60 to 0) rejects it, so the profile shows as
    // invalid until the clamping is corrected.
    zLos += zusatz;
    zFest += zusatz;
    halbeHoehe = pMax1 / 2.0;
    return 0;
}

// Null stands both for a missing manager and for a machine type without variables, so callers must
// test the answer.
const CStoerkonturVariableArray* CProfileDataMachiningCenter::MaschinenVariablen(int maschinenTyp)
{
    CStoerkonturVariableArray* variablen = nullptr;
    if (g_pGlobalMachineManager == nullptr || !g_pGlobalMachineManager->GetMachineVariables(variablen, maschinenTyp))
        return nullptr;
    return variablen;
}

int CProfileDataMachiningCenter::ZahlZuInt(double v)
{
    // Uses the conversion shared with the other profile files: 3.9 gives 3 and -3.9 gives -3.
    return profildatei::ZahlZuInt(v);
}
