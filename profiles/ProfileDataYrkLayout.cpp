/*
 * Keeps one profile's values in m_KenndatenYrk and fills that block from defaults, from the
 * database or from a profile file. The two rectangles are stored as min and max corners and handed
 * out as four-point polygons. A database load also turns the contours into the profile's
 * orientation and mirrors the block into the base block m_Kenndaten; LeseDatei and
 * SetzeStandardwerte make no such call themselves, so UebertrageKenndaten has to follow them where
 * the base block is needed. Reading and writing share one key table, so both sides of the file
 * format change together.
 */
#include "profiles/ProfileDataYrkLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "profiles/FixPosition.h"
#include "profiles/ProfilDatenbankZugriff.h"
#include "profiles/ProfilText.h"
#include "profiles/Profile.h"
#include "profiles/ProfileDataChecks.h"
#include "profiles/ProfileDataFile.h"
#include "profiles/ProfileFileKeys.h"
#include "profiles/ProfileFileSteps.h"

IMPLEMENT_DYNAMIC(CProfileDataYrkLayout, CProfilDaten)

namespace {

namespace pt = profiltext;
using profildatei::Wertart;
using Y = PROFIL_KENNDATEN_YRK;

// The plain keys of this layout's profile file, in the order of the file.
// The table writes up to "Anlagen Farbe"; "Anlage als Erweiterung" is written
// on this machine type only, the last three keys are read and kept as they
// stand in the file.
const profildatei::Schluesseltabelle<Y>& YrkSchluessel()
{
    // A null format marks a key that the table reads but does not write. Each row binds a key to a
    // member of the block, so a new row extends reading, and with a format writing too; its place
    // in the list is its place in the file.
    static const profildatei::Schluesseltabelle<Y> tabelle = {
        {pt::kMaxSpannbockabstand, {Wertart::Zahl, "%10.1f mm"}, &Y::m_dMaxSpannbockabstand},
        {pt::kMehrfachbelegung, {Wertart::Byte, "%10.1f"}, &Y::m_cMehrfachbelegung},
        {pt::kNiederhalterUnten, {Wertart::Schalter, "%10.1f"}, &Y::m_nNiederhalterUnten},
        {pt::kMesstasterOffsetY, {Wertart::Zahl, "%10.1f mm"}, &Y::m_dMesstasterOffsetY},
        {pt::kMesstasterOffsetZ, {Wertart::Zahl, "%10.1f mm"}, &Y::m_dMesstasterOffsetZ},
        {pt::kProfilNullpktY, {Wertart::Zahl, "%10.1f mm"}, &Y::m_dProfilNullpunktY},
        {pt::kProfilNullpktZ, {Wertart::Zahl, "%10.1f mm"}, &Y::m_dProfilNullpunktZ},
        {pt::kAnlagenNullpktY, {Wertart::Zahl, "%10.1f mm"}, &Y::m_dAnlagenNullpunktY},
        {pt::kAnlagenNullpktZ, {Wertart::Zahl, "%10.1f mm"}, &Y::m_dAnlagenNullpunktZ},
        {pt::kAnlagenBez, {Wertart::Text, "%s"}, &Y::m_szAnlagenBez},
        {pt::kAnlagenFarbe, {Wertart::Ganzzahl, "%5.1f"}, &Y::m_nAnlagenFarbe},
        {pt::kAnlageAlsErweiterung, {Wertart::Schalter, nullptr}, &Y::m_nAnlageAlsErweiterung},
        {pt::kMaxProfilueberstand, {Wertart::Zahl, nullptr}, &Y::m_dMaxProfilueberstand},
    };
    return tabelle;
}

// The corners run min/min, min/max, max/max, max/min in y and z, so index 0 is the lowest corner
// and index 2 the highest. SetKollisionskurve and SetHuellkurve rely on these two indices. With y
// 0 to 60 and z 0 to 40 the points are (0,0), (0,40), (60,40) and (60,0).
CVektorArray Rechteck(const CVektor& lo, const CVektor& hi)
{
    return CVektorArray{CVektor(0, lo.y, lo.z), CVektor(0, lo.y, hi.z), CVektor(0, hi.y, hi.z), CVektor(0, hi.y, lo.z)};
}

}  // namespace

// ---- Shared operations --------------------------------------------------------

void CProfileDataYrkLayout::SetzeStandardwerte(double minY, double minZ, double maxY, double maxZ)
{
    // Envelope and collision rectangle both start as the bounds handed in; y from -5 to 55 gives a
    // width of 60. The distance, overhang and probe defaults lie inside the ranges that
    // CheckLayoutValues tests. Fields not named here keep their values.
    PROFIL_KENNDATEN_YRK& k = m_KenndatenYrk;
    m_Common.DxfWidth = maxY - minY;
    m_Common.DxfHeight = maxZ - minZ;
    k.m_HuellkurveMin = k.m_KollisionskurveMin = CVektor(0, minY, minZ);
    k.m_HuellkurveMax = k.m_KollisionskurveMax = CVektor(0, maxY, maxZ);
    k.m_dDateiVersion = 12.0;
    k.m_nAnlage2AlsErweiterung = 0;
    k.m_dMaxSpannbockabstand = 2500.0;
    k.m_dMaxProfilueberstand = 625.0;
    k.m_dMesstasterOffsetY = -30.0;
    k.m_dMesstasterOffsetZ = 0.0;
    k.m_szAnlagenBez.Set("0.00");
    k.m_nAnlageAlsErweiterung = 0;
    k.m_dProfilNullpunktY = k.m_dProfilNullpunktZ = 0.0;
    k.m_dAnlagenNullpunktY = k.m_dAnlagenNullpunktZ = 0.0;
}

krv::Outcome CProfileDataYrkLayout::LadeAusDatenbank(bool ohneAnlagenausgleich)
{
    if (g_pGlobalMachineManager == nullptr)
        return DatenbankFehler();
    // b reports on the polygons and a on the other data, 0 meaning loaded. b starts as failed, so
    // it counts as a failure unless the load sets it.
    int b = 1;
    const int a = LoadProfileUnderItsKey(*this, b);
    KonturCursorZuruecksetzen();

    // The database's polygons are stored unrotated; they are turned into the
    // profile's orientation. Polygons that were not loaded are left as they are.
    if (b == 0 && !IsAnlageAlsErweiterung()) {
        CVektor v;
        GetAnlagenVersatz(v);
        // Unless the caller switches it off, the shift is measured from the lower collision
        // corner, point 0 of the rectangle. A zero point at y 10 and a corner at y -2 give a shift
        // of 12.
        if (!ohneAnlagenausgleich) {
            CVektorArray k;
            GetKollisionskurve(k);
            v.y -= k.GetAt(0).y;
            v.z -= k.GetAt(0).z;
        }
        KonturenNeuAusrichten(m_Konturen, 0, false, m_Common.DxfRotation, m_Common.DxfMirror, v);
    }
    if (a == 0 && b == 0)
        m_nStatus = 0;
    // Runs after a failed load as well, so the base block matches whatever the YRK block holds
    // now.
    UebertrageKenndaten();
    return (a != 0 || b != 0) ? DatenbankFehler() : krv::Outcome();
}

bool CProfileDataYrkLayout::UebertrageKenndaten()
{
    PROFIL_KENNDATEN_YRK& y = m_KenndatenYrk;
    // A zero overhang counts as not set and becomes a quarter of the clamp-block distance: 2500 mm
    // gives 625 mm, the same pair as the defaults. This has to happen before the copy below, so
    // that both blocks receive the value.
    if (y.m_dMaxProfilueberstand == 0.0)
        y.m_dMaxProfilueberstand = y.m_dMaxSpannbockabstand / 4.0;
    PROFIL_KENNDATEN_BASIS& b = m_Kenndaten;
    b.m_nArtikelNr = y.m_nArtikelNr;
    b.m_nFixPos = y.m_nFixPos;
    b.m_dProfilLaenge = y.m_dProfilLaenge;
    b.m_HuellkurveMin = y.m_HuellkurveMin;
    b.m_HuellkurveMax = y.m_HuellkurveMax;
    b.m_KollisionskurveMin = y.m_KollisionskurveMin;
    b.m_KollisionskurveMax = y.m_KollisionskurveMax;
    b.m_dDateiVersion = y.m_dDateiVersion;
    b.m_cMehrfachbelegung = y.m_cMehrfachbelegung;
    b.m_dReserve = y.m_dReserve1;
    b.m_dMaxSpannbockabstand = y.m_dMaxSpannbockabstand;
    b.m_dMaxProfilueberstand = y.m_dMaxProfilueberstand;
    b.m_dProfilNullpunktY = y.m_dProfilNullpunktY;
    b.m_dProfilNullpunktZ = y.m_dProfilNullpunktZ;
    b.m_dAnlagenNullpunktY = y.m_dAnlagenNullpunktY;
    b.m_dAnlagenNullpunktZ = y.m_dAnlagenNullpunktZ;
    b.m_szAnlagenBez = y.m_szAnlagenBez;
    b.m_nAnlagenFarbe = y.m_nAnlagenFarbe;
    b.m_nAnlageAlsErweiterung = y.m_nAnlageAlsErweiterung;
    // The second reserve value feeds m_dVersatz of the base block, and the first one m_dReserve;
    // the differing names matter when a field is added or moved.
    b.m_dVersatz = y.m_dReserve2;
    return true;
}

void CProfileDataYrkLayout::GetKollisionskurve(CVektorArray& punkte) const
{
    punkte = Rechteck(m_KenndatenYrk.m_KollisionskurveMin, m_KenndatenYrk.m_KollisionskurveMax);
}

bool CProfileDataYrkLayout::GetKollisionsecken(CVektor& p0, CVektor& p2) const
{
    const CVektor& lo = m_KenndatenYrk.m_KollisionskurveMin;
    const CVektor& hi = m_KenndatenYrk.m_KollisionskurveMax;
    p0 = CVektor(0, lo.y, lo.z);
    p2 = CVektor(0, hi.y, hi.z);
    return true;
}

void CProfileDataYrkLayout::GetHuellkurve(CVektorArray& punkte) const
{
    punkte = Rechteck(m_KenndatenYrk.m_HuellkurveMin, m_KenndatenYrk.m_HuellkurveMax);
}

// Needs at least three points in the order GetKollisionskurve returns them. Points 0 and 2 are
// taken as min and max without sorting, and x is ignored, so another starting corner would swap
// the limits of an axis.
void CProfileDataYrkLayout::SetKollisionskurve(const CVektorArray& punkte)
{
    const CVektor p0 = punkte.GetAt(0);
    const CVektor p2 = punkte.GetAt(2);
    m_KenndatenYrk.m_KollisionskurveMin.y = p0.y;
    m_KenndatenYrk.m_KollisionskurveMin.z = p0.z;
    m_KenndatenYrk.m_KollisionskurveMax.y = p2.y;
    m_KenndatenYrk.m_KollisionskurveMax.z = p2.z;
}

// Same demands on the points as in SetKollisionskurve, here for the envelope.
void CProfileDataYrkLayout::SetHuellkurve(const CVektorArray& punkte)
{
    const CVektor p0 = punkte.GetAt(0);
    const CVektor p2 = punkte.GetAt(2);
    m_KenndatenYrk.m_HuellkurveMin.y = p0.y;
    m_KenndatenYrk.m_HuellkurveMin.z = p0.z;
    m_KenndatenYrk.m_HuellkurveMax.y = p2.y;
    m_KenndatenYrk.m_HuellkurveMax.z = p2.z;
}

// Either flag is enough, but only the value 1 counts.
bool CProfileDataYrkLayout::IsAnlageAlsErweiterung() const
{
    return m_KenndatenYrk.m_nAnlage2AlsErweiterung == 1 || m_KenndatenYrk.m_nAnlageAlsErweiterung == 1;
}

void CProfileDataYrkLayout::GetProfilNullpunkt(double& y, double& z) const
{
    y = m_KenndatenYrk.m_dProfilNullpunktY;
    z = m_KenndatenYrk.m_dProfilNullpunktZ;
}

void CProfileDataYrkLayout::GetAnlagenNullpunkt(double& y, double& z, int& farbe) const
{
    y = m_KenndatenYrk.m_dAnlagenNullpunktY;
    z = m_KenndatenYrk.m_dAnlagenNullpunktZ;
    farbe = m_KenndatenYrk.m_nAnlagenFarbe;
}

bool CProfileDataYrkLayout::GetAnlagenBez(std::string& text, bool) const
{
    return profildaten::AnlagenBezLesen(m_KenndatenYrk.m_szAnlagenBez.Get(), text);
}

// Starts from the profile's zero point. With the lay-on as extension and a designation that
// GetAnlagenBez accepts, each axis takes the smaller of the two zero points on its own: profile
// (10, 5) and lay-on (4, 8) give (4, 5).
void CProfileDataYrkLayout::GetAnlagenVersatz(CVektor& v) const
{
    const PROFIL_KENNDATEN_YRK& k = m_KenndatenYrk;
    v = CVektor(0, k.m_dProfilNullpunktY, k.m_dProfilNullpunktZ);
    std::string bez;
    if (k.m_nAnlageAlsErweiterung != 0 && GetAnlagenBez(bez)) {
        v.y = std::min(k.m_dAnlagenNullpunktY, k.m_dProfilNullpunktY);
        v.z = std::min(k.m_dAnlagenNullpunktZ, k.m_dProfilNullpunktZ);
    }
}

void CProfileDataYrkLayout::GetKollisionsEcke(CVektor& v) const
{
    // Largest y with smallest z, which is point 3 of the collision polygon.
    v = CVektor(0, m_KenndatenYrk.m_KollisionskurveMax.y, m_KenndatenYrk.m_KollisionskurveMin.z);
}

void CProfileDataYrkLayout::GetProfilNullpunktRechts(CVektor& v) const
{
    // Depends on a current section width, which LeseDatei derives from the contours: zero point y
    // 10 and width 60 give 70.
    v = CVektor(0, m_KenndatenYrk.m_dProfilNullpunktY + m_Common.DxfWidth, m_KenndatenYrk.m_dProfilNullpunktZ);
}

krv::Outcome CProfileDataYrkLayout::Pruefen()
{
    // The curve checks open the run; CheckLayoutValues then continues on the same m_nStatus, which
    // becomes the answer.
    profildaten::StartCheckWithCurves(*this, m_KenndatenYrk);
    return PruefAntwort(CheckLayoutValues());
}

int CProfileDataYrkLayout::CheckLayoutValues()
{
    const PROFIL_KENNDATEN_YRK& k = m_KenndatenYrk;
    const std::string leer;
    // The results are collected in m_nStatus, so a failed check does not stop the ones after it.
    WertImBereich(k.m_dMaxSpannbockabstand, 1.0, 7000.0, leer);
    WertImBereich(k.m_dMaxProfilueberstand, 1.0, 1750.0, leer);
    WertImBereich(k.m_dMesstasterOffsetY, -200.0, 30.0, leer);
    WertImBereich(k.m_dMesstasterOffsetZ, -30.0, 200.0, leer);
    PruefeHuellpolygon(0.0);
    return m_nStatus;
}

// ---- The profile file ---------------------------------------------------------

void CProfileDataYrkLayout::DateiVersionsRegeln()
{
    // Values that older files carry for these keys are overruled. The rules add up: version 1
    // meets all three, version 4 just the last, version 5 none. A file without a version counts as
    // 0.0, because LeseDatei sets that before reading.
    PROFIL_KENNDATEN_YRK& k = m_KenndatenYrk;
    if (k.m_dDateiVersion < 2.0)
        k.m_nNiederhalterUnten = 0;
    if (k.m_dDateiVersion < 3.0)
        k.m_dMesstasterOffsetY = k.m_dMesstasterOffsetZ = 0.0;
    if (k.m_dDateiVersion < 5.0)
        k.m_nAnlageAlsErweiterung = 0;
}

krv::Outcome CProfileDataYrkLayout::LeseDatei(const std::string& pfadOderName)
{
    namespace pt = profiltext;
    CProfileDataFile datei(*this);

    if (!profildatei::OeffnenLesen(datei, *this, pfadOderName))
        return LeseFehler();

    // Reached only once the file is open, so a failed opening returns before this reset. The block
    // is not cleared as a whole: a value whose key is absent from the file stays as it was, apart
    // from the version rules.
    m_nStatus = 0;
    m_KenndatenYrk.m_dDateiVersion = 0.0;
    m_Konturen.Leeren();
    KonturCursorZuruecksetzen();

    // Lives outside the loop so that the current curve section carries over from one line to the
    // next.
    profildatei::KurvenAbschnitt abschnitt = profildatei::KurvenAbschnitt::Keiner;
    PROFIL_KENNDATEN_YRK& k = m_KenndatenYrk;

    while (datei.ZeileLesen()) {
        if (datei.IstKommentar())
            continue;
        std::string wert;
        const auto kopf = profildatei::KopfUndKurvenLesen(datei, *this, abschnitt, k.m_HuellkurveMin, k.m_HuellkurveMax,
                                                          k.m_KollisionskurveMin, k.m_KollisionskurveMax, wert);
        if (kopf == profildatei::Gelesen::Abbruch)
            return LeseFehler();
        if (kopf == profildatei::Gelesen::Ja)
            continue;

        // The remaining keys: a matched key needs its colon.
        auto key = [&](const char* schluessel) { return profildatei::Schluessel(datei, schluessel, wert); };
        // The branch is empty because TabelleLesen has already stored the value; a match just
        // keeps the later keys from being tried.
        if (profildatei::TabelleLesen(datei, YrkSchluessel(), k, wert)) {
        } else if (key(pt::kBearbDarst)) {
            if (!profildatei::BearbDarstLesen(wert, m_Common)) {
                datei.SyntaxFehler();
                return LeseFehler();
            }
        } else if (key(pt::kFallrichtung)) {
            m_Common.FallDirection = profildatei::ZahlZuInt(krv::Atof(wert));
        } else if (key(pt::kProfilHauptlage)) {
            // The number comes from the profile name, not from the file: a name ending in "07"
            // gives 7. A zero in the file leaves m_nHauptlage unchanged.
            if (krv::Atof(wert) != 0.0)
                m_nHauptlage = krv::Atoi(krv::Right(m_strName, 2));
        } else if (const auto polygon = profildatei::PolygonSchluesselLesen(datei, *this, wert);
                   polygon == profildatei::Gelesen::Abbruch) {
            return LeseFehler();
        }
    }
    datei.Schliessen();

    // Must wait for the end of the file, since a later line could otherwise set a value again that
    // the rules have reset.
    DateiVersionsRegeln();
    // Width and height of the section from its contours; a file without
    // contours keeps the values the profile had.
    CProfile profil;
    profil.KonturenUebernehmen(m_Konturen.m_KonturPolygone, m_Konturen.m_WindingTypes);
    double min1, max1, min2, max2;
    if (profil.GetMinMax(min1, max1, min2, max2)) {
        m_Common.DxfWidth = max1 - min1;
        m_Common.DxfHeight = max2 - min2;
    }
    // A syntax error that did not end the loop still makes the answer a failure, although the
    // values read stay in the profile.
    return datei.HatteSyntaxFehler() ? LeseFehler() : krv::Outcome();
}

void CProfileDataYrkLayout::DateiEndeSchreiben(CProfileDataFile& datei)
{
    const CMachineIdentifier real =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetRealMachineID() : CMachineIdentifier();
    // For other machines the file ends with the table. The KRV kinds get two more parts: the
    // lay-on flag, written by hand because its table row has no format, and the envelope polygon.
    if (!real.IsConverterKRV() && !real.IsKRV())
        return;
    datei.SchreibeZeile(profiltext::kAnlageAlsErweiterung,
                        krv::Format("%.1f", m_KenndatenYrk.m_nAnlageAlsErweiterung != 0 ? 1.0 : 0.0));
    profildatei::HuellPolygonSchreiben(datei, m_Konturen);
}

int CProfileDataYrkLayout::SchreibeDatei(const std::string& verzeichnis)
{
    namespace pt = profiltext;
    std::filesystem::path temp, ziel;
    if (!profildatei::SchreibZiel(verzeichnis, m_strName, temp, ziel))
        return 1;

    CProfileDataFile datei(*this);
    // The lines go to the temporary file. The old file is replaced in the last step, after closing
    // has succeeded, so an earlier failure returns before the replacement.
    if (!datei.OeffnenSchreiben(temp, ziel))
        return 1;
    const PROFIL_KENNDATEN_YRK& k = m_KenndatenYrk;
    // The written format is version 12, and the object takes on that version too, even if a later
    // step fails. k refers to the same block and sees the change.
    m_KenndatenYrk.m_dDateiVersion = 12.0;
    profildatei::KopfSchreiben(datei, m_Common.Description, k.m_HuellkurveMin, k.m_HuellkurveMax,
                               k.m_KollisionskurveMin, k.m_KollisionskurveMax);
    // The drawing orientation stands before the profile's zero point.
    profildatei::TabelleSchreiben(datei, YrkSchluessel(), k, [&](const char* key) {
        if (std::string_view(key) == pt::kProfilNullpktY)
            profildatei::BearbDarstSchreiben(datei, m_Common);
    });
    DateiEndeSchreiben(datei);
    if (!datei.Schliessen())
        return 1;

    return profildatei::DateiErsetzen(temp, ziel);
}
