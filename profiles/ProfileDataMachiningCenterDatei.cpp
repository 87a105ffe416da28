// CProfileDataMachiningCenter: the profile file of the machining centres.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "profiles/ProfilText.h"
#include "profiles/ProfilTextMachiningCenter.h"
#include "profiles/ProfileDataFile.h"
#include "profiles/ProfileDataMachiningCenter.h"
#include "profiles/ProfileFileKeys.h"
#include "profiles/ProfileFileSteps.h"

namespace pt = profiltext;
namespace mc = profiltext_mc;

namespace {

using profildatei::Wertart;
using M = PROFIL_KENNDATEN_MACHINING_CENTER;

// The clamp keys that every machining centre's file holds, in the order of the file.
const profildatei::Schluesseltabelle<M>& SpannerSchluessel()
{
    // Each row ties a file key to its kind of value, its print format and the member that holds
    // it. LeseDatei and SpannerWerteSchreiben both walk this one table, so a new row is read and
    // written without further code, and a changed key changes both directions at once.
    static const profildatei::Schluesseltabelle<M> tabelle = {
        {mc::kHorzSpannerYAbstand, {Wertart::Zahl, "%10.1f mm"}, &M::m_dHorzSpannerYAbstand},
        {mc::kZOffsetNullage, {Wertart::Zahl, "%10.1f mm"}, &M::m_dZOffsetNullage},
        {mc::kZOffsetFestseite, {Wertart::Zahl, "%10.1f mm"}, &M::m_dZOffsetFestseite},
        {mc::kYOffsetLosseite, {Wertart::Zahl, "%10.1f mm"}, &M::m_dYOffsetLosseite},
        {mc::kZOffsetLosseite, {Wertart::Zahl, "%10.1f mm"}, &M::m_dZOffsetLosseite},
        {mc::kUnterlageFestseite, {Wertart::Text, "%s"}, &M::m_szUnterlageFestseite},
        {mc::kUnterlageLosseite, {Wertart::Text, "%s"}, &M::m_szUnterlageLosseite},
    };
    return tabelle;
}

}  // namespace

bool CProfileDataMachiningCenter::Schluessel(CProfileDataFile& datei, const char* key, std::string& wert)
{
    return profildatei::Schluessel(datei, key, wert);
}

// Reads line by line: the header and curves come first, then the single keys, then the contour
// polygons, and last the keys of the derived type. Values missing from older files are filled in
// after the loop, when the version is known.
krv::Outcome CProfileDataMachiningCenter::LeseDatei(const std::string& pfadOderName)
{
    CProfileDataFile datei(*this);

    if (!profildatei::OeffnenLesen(datei, *this, pfadOderName))
        return LeseFehler();

    m_nStatus = 0;
    // Starting from 0.0 makes a file that states no version count as older than 8.0, so it gets
    // all the fallback values below.
    SetDateiVersion(0.0);
    m_Konturen.Leeren();
    KonturCursorZuruecksetzen();

    // Lives outside the loop because a curve section can span several lines; wert, in contrast,
    // starts empty for each line.
    profildatei::KurvenAbschnitt abschnitt = profildatei::KurvenAbschnitt::Keiner;
    PROFIL_KENNDATEN_MACHINING_CENTER& k = GetKenndaten();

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

        // The order of the chain matters, since the first match takes the line. The table lookup
        // stores its value within the condition itself, which is why its branch is empty.
        auto key = [&](const char* schluessel) { return Schluessel(datei, schluessel, wert); };
        if (key(pt::kFallrichtung)) {
            m_Common.FallDirection = ZahlZuInt(krv::Atof(wert));
        } else if (key(pt::kBearbDarst)) {
            if (!profildatei::BearbDarstLesen(wert, m_Common)) {
                datei.SyntaxFehler();
                return LeseFehler();
            }
        } else if (profildatei::TabelleLesen(datei, SpannerSchluessel(), k, wert)) {
        } else if (key(pt::kAnlageAlsErweiterung)) {
            AnlageAlsErweiterungFeld() = krv::Atof(wert) != 0.0 ? 1 : 0;
        } else if (key(pt::kProfilHauptlage)) {
            // The value is only a flag; the position itself comes from the last two characters of
            // the name, so "4711.02" gives 2.
            if (krv::Atof(wert) != 0.0)
                m_nHauptlage = krv::Atoi(krv::Right(m_strName, 2));
        } else if (const auto polygon = profildatei::PolygonSchluesselLesen(datei, *this, wert);
                   polygon != profildatei::Gelesen::Nein) {
            if (polygon == profildatei::Gelesen::Abbruch)
                return LeseFehler();
        } else {
            // The answer is dropped, so a key that the derived type does not know either does not
            // end the reading here.
            TypSchluesselLesen(datei);
        }
    }
    datei.Schliessen();

    // Values that older files do not have.
    const double version = GetDateiVersion();
    // Overrides even values that the file did supply. Version 7.0 runs through both blocks,
    // version 8.5 only through the second.
    if (version < 8.0)
        k.m_dZOffsetFestseite = k.m_dYOffsetLosseite = k.m_dZOffsetLosseite = 0.0;
    if (version < 9.0) {
        k.m_dZOffsetNullage = 0.0;
        k.m_dHorzSpannerYAbstand = 50.0;
    }
    // The fix position is the number after the first point of the name.
    const auto punkt = m_strName.find('.');
    m_Common.FixPos = punkt == std::string::npos ? 0 : krv::Atoi(std::string_view(m_strName).substr(punkt + 1));
    // Syntax errors noted without an abort surface only here, after the whole file has been read.
    return datei.HatteSyntaxFehler() ? LeseFehler() : krv::Outcome();
}

void CProfileDataMachiningCenter::SpannerWerteSchreiben(CProfileDataFile& datei) const
{
    profildatei::TabelleSchreiben(datei, SpannerSchluessel(), GetKenndaten());
}

// Answers 1 on failure. Everything goes to the temporary path first, and the target is replaced
// only once that file is complete.
int CProfileDataMachiningCenter::SchreibeDatei(const std::string& verzeichnis)
{
    std::filesystem::path temp, ziel;
    if (!profildatei::SchreibZiel(verzeichnis, m_strName, temp, ziel))
        return 1;

    CProfileDataFile datei(*this);
    if (!datei.OeffnenSchreiben(temp, ziel))
        return 1;
    // Changes the version of the object too, not just of the file. 12.0 lies above the 8.0 and 9.0
    // limits in LeseDatei, so clamp values of this version are kept as read.
    SetDateiVersion(12.0);
    const auto& k = GetKenndaten();
    profildatei::KopfSchreiben(datei, m_Common.Description, k.m_HuellkurveMin, k.m_HuellkurveMax,
                               k.m_KollisionskurveMin, k.m_KollisionskurveMax);
    datei.SchreibeZeile(pt::kFallrichtung, krv::Format("%.1f", static_cast<double>(m_Common.FallDirection)));
    profildatei::BearbDarstSchreiben(datei, m_Common);
    TypWerteSchreiben(datei);
    datei.SchreibeZeile(pt::kAnlageAlsErweiterung, krv::Format("%.1f", AnlageAlsErweiterungFeld() != 0 ? 1.0 : 0.0));
    profildatei::HauptlageSchreiben(datei, *this);
    profildatei::HuellPolygonSchreiben(datei, m_Konturen);
    profildatei::KonturPolygoneSchreiben(datei, m_Konturen);
    // Closing must be checked before the replacement, because buffered output can still fail at
    // this point.
    if (!datei.Schliessen())
        return 1;

    return profildatei::DateiErsetzen(temp, ziel);
}
