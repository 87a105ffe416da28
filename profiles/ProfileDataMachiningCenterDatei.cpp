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

namespace pt = profiltext;
namespace mc = profiltext_mc;

namespace {

std::string Mm(double v) { return krv::Format("%10.1f mm", v); }

}  // namespace

bool CProfileDataMachiningCenter::Schluessel(CProfileDataFile& datei, const char* key, std::string& wert)
{
    if (!datei.SchluesselAmAnfang(key))
        return false;
    if (!datei.GetWert(wert)) {
        datei.SyntaxFehler();
        return false;
    }
    return true;
}

int CProfileDataMachiningCenter::LeseDatei(const std::string& pfadOderName)
{
    CProfileDataFile datei(*this);

    // Where the file is: an argument with a separator is the path itself, a
    // bare name is a file of the profile folder. A name never leads out of
    // that folder, and a path with ".." is refused.
    std::filesystem::path pfad;
    std::string name = pfadOderName;
    const auto sep = pfadOderName.find_last_of("\\/");
    bool zulaessig = true;
    if (sep != std::string::npos) {
        pfad = krv::FromWindowsPath(pfadOderName);
        name = pfadOderName.substr(sep + 1);
        for (const auto& teil : pfad)
            if (teil == "..")
                zulaessig = false;
        zulaessig = zulaessig && !name.empty();
    } else if (!krv::IsSafeName(pfadOderName)) {
        zulaessig = false;
    } else {
        const std::string dirText = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryProfile() : "";
        const std::filesystem::path dir = krv::FromWindowsPath(dirText);
        pfad = krv::SafeJoin(dir, pfadOderName);
        std::error_code ec;
        if (!std::filesystem::exists(pfad, ec))
            if (auto gefunden = krv::FindNoCase(dir.empty() ? std::filesystem::path(".") : dir, pfadOderName))
                pfad = *gefunden;
    }
    if (!zulaessig || !datei.OeffnenLesen(pfad)) {
        if (zulaessig)
            m_strName = name;
        datei.SyntaxFehler();
        m_FehlerInfo.m_FehlerDaten.m_strText1 = zulaessig ? pfad.string() : pfadOderName;
        return 1;
    }
    m_strName = name;

    m_nStatus = 0;
    SetDateiVersion(0.0);
    m_Konturen.Leeren();
    KonturCursorZuruecksetzen();

    enum class Abschnitt { Keiner, Huelle, Kollision } abschnitt = Abschnitt::Keiner;
    PROFIL_KENNDATEN_MACHINING_CENTER& k = GetKenndaten();

    // Reads the point lines of a polygon; false (syntax error) when the file
    // ends or a line is not a point line.
    auto punkteLesen = [&](int anzahl, CVektorArray& punkte) {
        for (int i = 0; i < anzahl; ++i) {
            if (!datei.ZeileLesen()) {
                datei.SyntaxFehler();
                return false;
            }
            const std::string& z = datei.GetZeile();
            const auto posZ = z.find("Z:");
            if (z.rfind("Y:", 0) != 0 || posZ == std::string::npos) {
                datei.SyntaxFehler();
                return false;
            }
            punkte.Add(CVektor(0.0, krv::Atof(std::string_view(z).substr(2)),
                               krv::Atof(std::string_view(z).substr(posZ + 2))));
        }
        return true;
    };

    while (datei.ZeileLesen()) {
        if (datei.IstKommentar())
            continue;
        std::string wert;
        if (datei.SchluesselAmAnfang(pt::kVersion)) {
            if (datei.GetWert(wert)) {
                SetDateiVersion(krv::Atof(wert));
                continue;
            }
            datei.SyntaxFehler();
        } else if (datei.SchluesselAmAnfang(pt::kProfiltyp)) {
            if (datei.GetWert(wert)) {
                m_Common.Description = wert;
                continue;
            }
            datei.SyntaxFehler();
        }
        const bool dos = GetDateiVersion() < 2.0;
        const char* keyHuelle = dos ? pt::kHuellkurveDos : pt::kHuellkurve;
        const char* keyMinHoehe = dos ? pt::kMinHoeheDos : pt::kMinHoehe;
        const char* keyMaxHoehe = dos ? pt::kMaxHoeheDos : pt::kMaxHoehe;
        if (datei.SchluesselAmAnfang(keyHuelle)) {
            abschnitt = Abschnitt::Huelle;
            continue;
        }
        if (datei.SchluesselAmAnfang(pt::kKollisionskurve)) {
            abschnitt = Abschnitt::Kollision;
            continue;
        }

        auto key = [&](const char* schluessel) { return Schluessel(datei, schluessel, wert); };
        CVektor* minimum = abschnitt == Abschnitt::Huelle      ? &k.m_HuellkurveMin
                           : abschnitt == Abschnitt::Kollision ? &k.m_KollisionskurveMin
                                                                : nullptr;
        CVektor* maximum = abschnitt == Abschnitt::Huelle      ? &k.m_HuellkurveMax
                           : abschnitt == Abschnitt::Kollision ? &k.m_KollisionskurveMax
                                                                : nullptr;
        if (key(keyMinHoehe)) {
            if (minimum)
                minimum->z = krv::Atof(wert);
        } else if (key(keyMaxHoehe)) {
            const double v = krv::Atof(wert);
            if (v > GetMaxZ()) {
                datei.SyntaxFehler();
                return 1;
            }
            if (maximum)
                maximum->z = v;
        } else if (key(pt::kMinBreite)) {
            if (minimum)
                minimum->y = krv::Atof(wert);
        } else if (key(pt::kMaxBreite)) {
            const double v = krv::Atof(wert);
            if (v > GetMaxY()) {
                datei.SyntaxFehler();
                return 1;
            }
            if (maximum)
                maximum->y = v;
        } else if (key(pt::kFallrichtung)) {
            m_Common.FallDirection = ZahlZuInt(krv::Atof(wert));
        } else if (key(pt::kBearbDarst)) {
            m_Common.DxfMirror = false;
            m_Common.DxfRotation = 0;
            std::string_view v = wert;
            while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
                v.remove_prefix(1);
            if (!v.empty() && v.front() == '/') {
                m_Common.DxfMirror = true;
                v.remove_prefix(1);
            }
            const int rotation = krv::Atoi(v);
            if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270) {
                datei.SyntaxFehler();
                return 1;
            }
            m_Common.DxfRotation = rotation;
        } else if (key(mc::kHorzSpannerYAbstand)) {
            k.m_dHorzSpannerYAbstand = krv::Atof(wert);
        } else if (key(mc::kZOffsetNullage)) {
            k.m_dZOffsetNullage = krv::Atof(wert);
        } else if (key(mc::kZOffsetFestseite)) {
            k.m_dZOffsetFestseite = krv::Atof(wert);
        } else if (key(mc::kYOffsetLosseite)) {
            k.m_dYOffsetLosseite = krv::Atof(wert);
        } else if (key(mc::kZOffsetLosseite)) {
            k.m_dZOffsetLosseite = krv::Atof(wert);
        } else if (key(mc::kUnterlageFestseite)) {
            k.m_szUnterlageFestseite.Set(wert);
        } else if (key(mc::kUnterlageLosseite)) {
            k.m_szUnterlageLosseite.Set(wert);
        } else if (key(pt::kAnlageAlsErweiterung)) {
            AnlageAlsErweiterungFeld() = krv::Atof(wert) != 0.0 ? 1 : 0;
        } else if (key(pt::kProfilHauptlage)) {
            if (krv::Atof(wert) != 0.0)
                m_nHauptlage = krv::Atoi(krv::Right(m_strName, 2));
        } else if (key(pt::kHuellPolygon)) {
            CVektorArray punkte;
            const int anzahl = std::max(0, ZahlZuInt(krv::Atof(wert)));
            const bool ok = punkteLesen(anzahl, punkte);
            static_cast<CVektorArray&>(m_Konturen.m_HuellPolygon) = punkte;
            m_Konturen.m_HuellPolygon.BoundsBerechnen();
            if (!ok)
                return 1;
        } else if (key(pt::kAussenkontur) || key(pt::kInnenkontur)) {
            const int winding = datei.SchluesselAmAnfang(pt::kAussenkontur) ? WINDING_OUTER : WINDING_INNER;
            CVektorArray punkte;
            const int anzahl = std::max(0, ZahlZuInt(krv::Atof(wert)));
            if (!punkteLesen(anzahl, punkte))
                return 1;
            m_Konturen.KonturAnhaengen(punkte, winding);
        } else {
            TypSchluesselLesen(datei);
        }
    }
    datei.Schliessen();

    // Values that older files do not have.
    const double version = GetDateiVersion();
    if (version < 8.0)
        k.m_dZOffsetFestseite = k.m_dYOffsetLosseite = k.m_dZOffsetLosseite = 0.0;
    if (version < 9.0) {
        k.m_dZOffsetNullage = 0.0;
        k.m_dHorzSpannerYAbstand = 50.0;
    }
    // The fix position is the number after the first point of the name.
    const auto punkt = m_strName.find('.');
    m_Common.FixPos = punkt == std::string::npos ? 0 : krv::Atoi(std::string_view(m_strName).substr(punkt + 1));
    return datei.HatteSyntaxFehler() ? 1 : 0;
}

void CProfileDataMachiningCenter::SpannerWerteSchreiben(CProfileDataFile& datei) const
{
    const auto& k = GetKenndaten();
    datei.SchreibeZeile(mc::kHorzSpannerYAbstand, Mm(k.m_dHorzSpannerYAbstand));
    datei.SchreibeZeile(mc::kZOffsetNullage, Mm(k.m_dZOffsetNullage));
    datei.SchreibeZeile(mc::kZOffsetFestseite, Mm(k.m_dZOffsetFestseite));
    datei.SchreibeZeile(mc::kYOffsetLosseite, Mm(k.m_dYOffsetLosseite));
    datei.SchreibeZeile(mc::kZOffsetLosseite, Mm(k.m_dZOffsetLosseite));
    datei.SchreibeZeile(mc::kUnterlageFestseite, k.m_szUnterlageFestseite.Get());
    datei.SchreibeZeile(mc::kUnterlageLosseite, k.m_szUnterlageLosseite.Get());
}

int CProfileDataMachiningCenter::SchreibeDatei(const std::string& verzeichnis)
{
    const std::string dirText = !verzeichnis.empty() ? verzeichnis
                                : g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryProfile()
                                                          : std::string();
    const std::filesystem::path dir = krv::FromWindowsPath(dirText);
    // The profile name is the file name; a name that is not one plain file
    // name is not written anywhere.
    if (!krv::IsSafeName(m_strName))
        return 1;
    const std::filesystem::path temp = krv::JoinPath(dir, pt::kTempDatei);
    const std::filesystem::path ziel = krv::SafeJoin(dir, m_strName);

    CProfileDataFile datei(*this);
    if (!datei.OeffnenSchreiben(temp))
        return 1;
    SetDateiVersion(12.0);
    const auto& k = GetKenndaten();
    datei.SchreibeZeile(pt::kVersion, "12.0");
    datei.SchreibeZeile(pt::kProfiltyp, m_Common.Description);
    datei.SchreibeZeile(pt::kHuellkurve, "");
    datei.SchreibeZeile(pt::kMinHoehe, Mm(k.m_HuellkurveMin.z));
    datei.SchreibeZeile(pt::kMaxHoehe, Mm(k.m_HuellkurveMax.z));
    datei.SchreibeZeile(pt::kMinBreite, Mm(k.m_HuellkurveMin.y));
    datei.SchreibeZeile(pt::kMaxBreite, Mm(k.m_HuellkurveMax.y));
    datei.SchreibeZeile(pt::kKollisionskurve, "");
    datei.SchreibeZeile(pt::kMinHoehe, Mm(k.m_KollisionskurveMin.z));
    datei.SchreibeZeile(pt::kMaxHoehe, Mm(k.m_KollisionskurveMax.z));
    datei.SchreibeZeile(pt::kMinBreite, Mm(k.m_KollisionskurveMin.y));
    datei.SchreibeZeile(pt::kMaxBreite, Mm(k.m_KollisionskurveMax.y));
    datei.SchreibeZeile(pt::kFallrichtung, krv::Format("%.1f", static_cast<double>(m_Common.FallDirection)));
    // An orientation that is not set is written as 0 degrees: the reader
    // accepts only 0, 90, 180 and 270.
    const int rotation = m_Common.DxfRotation < 0 ? 0 : m_Common.DxfRotation;
    datei.SchreibeZeile(pt::kBearbDarst,
                        krv::Format("%s%.1f", m_Common.DxfMirror ? "/" : "", static_cast<double>(rotation)));
    TypWerteSchreiben(datei);
    const bool hauptlage = krv::Atoi(krv::Right(m_strName, 2)) == m_nHauptlage;
    datei.SchreibeZeile(pt::kProfilHauptlage, krv::Format("%.1f", hauptlage ? 1.0 : 0.0));
    datei.SchreibeLeerzeile();
    const CVectorArrayWithType& h = m_Konturen.m_HuellPolygon;
    datei.SchreibeZeile(pt::kHuellPolygon, krv::Format("%5.1f", static_cast<double>(h.GetSize())));
    datei.SchreibePolygon(h);
    int i = 0;
    for (const CVektorArray& polygon : m_Konturen.m_KonturPolygone) {
        const bool innen = i < m_Konturen.m_WindingTypes.GetSize() && m_Konturen.m_WindingTypes.GetAt(i) == WINDING_INNER;
        datei.SchreibeZeile(innen ? pt::kInnenkontur : pt::kAussenkontur,
                            krv::Format("%5.1f", static_cast<double>(polygon.GetSize())));
        datei.SchreibePolygon(polygon);
        ++i;
    }
    if (!datei.Schliessen())
        return 1;

    // "TEMP_PROFIL.TXT" replaces the profile file in one step: readers see
    // the old file or the new one, and a failed rename keeps the old one.
    std::error_code ec;
    std::filesystem::rename(temp, ziel, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        PostAfxMessageBox("Error: Can't rename file. " + ziel.string(), krv::kMbIconExclamation);
        return 1;
    }
    return 0;
}
