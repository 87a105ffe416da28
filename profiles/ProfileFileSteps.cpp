// The shared steps of reading and writing profile files.

#include "profiles/ProfileFileSteps.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <system_error>

#include <unistd.h>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"
#include "profiles/ProfilText.h"
#include "profiles/ProfileDataFile.h"

namespace pt = profiltext;

namespace profildatei {

// The double is checked against the int range before the cast because casting a value that does
// not fit is undefined in C++. Callers can rely on INT_MIN as the one answer for unusable numbers.
int ZahlZuInt(double v)
{
    // Both comparisons are negated so that NaN, for which each comparison is false, is caught as
    // well. The limits lie one beyond the int range because the cast drops the fraction:
    // 2147483647.9 still fits and gives 2147483647, while 2147483648.0 gives INT_MIN.
    if (!(v > static_cast<double>(INT_MIN) - 1.0) || !(v < static_cast<double>(INT_MAX) + 1.0))
        return INT_MIN;
    return static_cast<int>(v);
}

bool OeffnenLesen(CProfileDataFile& datei, CProfilDaten& profil, const std::string& pfadOderName)
{
    std::filesystem::path pfad;
    std::string name = pfadOderName;
    const auto sep = pfadOderName.find_last_of("\\/");
    bool zulaessig = true;
    // A path is split at its last separator of either kind, and the part behind it becomes the
    // profile name: "C:\profiles\4711.01" gives "4711.01".
    if (sep != std::string::npos) {
        pfad = krv::FromWindowsPath(pfadOderName);
        name = pfadOderName.substr(sep + 1);
        for (const auto& teil : pfad)
            if (teil == "..")
                zulaessig = false;
        // A path that ends in a separator names no file and is refused like one with "..".
        zulaessig = zulaessig && !name.empty();
    } else if (!krv::IsSafeName(pfadOderName)) {
        zulaessig = false;
    } else {
        // Without a machine manager the folder text is empty, and the search for another spelling
        // below then looks in the current directory.
        const std::string dirText = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryProfile() : "";
        const std::filesystem::path dir = krv::FromWindowsPath(dirText);
        pfad = krv::SafeJoin(dir, pfadOderName);
        std::error_code ec;
        // The exact spelling wins. Only when no such file exists is the folder searched without
        // regard to case, since names may have been stored with other capitals than the file has.
        // The error_code overload keeps a file system error from being thrown here.
        if (!std::filesystem::exists(pfad, ec))
            if (auto gefunden = krv::FindNoCase(dir.empty() ? std::filesystem::path(".") : dir, pfadOderName))
                pfad = *gefunden;
    }
    // A refused argument never reaches the open call. It also leaves the profile's name as it was,
    // whereas an acceptable path that cannot be opened still sets the name. The error text is the
    // resolved path in the second case and the argument as given in the first.
    if (!zulaessig || !datei.OeffnenLesen(pfad)) {
        if (zulaessig)
            profil.m_strName = name;
        datei.SyntaxFehler();
        profil.m_FehlerInfo.m_FehlerDaten.m_strText1 = zulaessig ? pfad.string() : pfadOderName;
        return false;
    }
    profil.m_strName = name;
    return true;
}

bool Schluessel(CProfileDataFile& datei, const char* key, std::string& wert)
{
    // False here only means that the line holds another key, so callers can try their keys one
    // after the other. No error is recorded for that.
    if (!datei.SchluesselAmAnfang(key))
        return false;
    if (!datei.GetWert(wert)) {
        datei.SyntaxFehler();
        return false;
    }
    return true;
}

// Takes the next anzahl lines of the file, each of the form "Y:10.0 Z:25.5", which becomes the
// point (0, 10, 25.5). Points are appended as they are read, so after a failure the array still
// holds those before the bad line. Afterwards the current line is the last one read, no longer the
// key line of the polygon.
bool PunkteLesen(CProfileDataFile& datei, int anzahl, CVektorArray& punkte)
{
    for (int i = 0; i < anzahl; ++i) {
        if (!datei.ZeileLesen()) {
            datei.SyntaxFehler();
            return false;
        }
        const std::string& z = datei.GetZeile();
        const auto posZ = z.find("Z:");
        // Y must open the line, while Z may follow at any distance behind it.
        if (z.rfind("Y:", 0) != 0 || posZ == std::string::npos) {
            datei.SyntaxFehler();
            return false;
        }
        const double y = krv::Atof(std::string_view(z).substr(2));
        const double zWert = krv::Atof(std::string_view(z).substr(posZ + 2));
        // An infinite or NaN coordinate counts as a syntax error, so that none gets into a polygon
        // or its bounds.
        if (!std::isfinite(y) || !std::isfinite(zWert)) {
            datei.SyntaxFehler();
            return false;
        }
        punkte.Add(CVektor(0.0, y, zWert));
    }
    return true;
}

// Called once for each line, with abschnitt carrying the section from one call to the next. The
// height and width keys are the same in both sections, so only the last header read decides
// whether they fill the envelope or the collision curve.
Gelesen KopfUndKurvenLesen(CProfileDataFile& datei, CProfilDaten& profil, KurvenAbschnitt& abschnitt,
                           CVektor& huelleMin, CVektor& huelleMax, CVektor& kollisionMin, CVektor& kollisionMax,
                           std::string& wert)
{
    if (datei.SchluesselAmAnfang(pt::kVersion)) {
        if (datei.GetWert(wert)) {
            profil.SetDateiVersion(krv::Atof(wert));
            return Gelesen::Ja;
        }
        // After this error the line is still compared with the remaining keys, so the answer
        // normally ends as Nein and the reading goes on.
        datei.SyntaxFehler();
    } else if (datei.SchluesselAmAnfang(pt::kProfiltyp)) {
        if (datei.GetWert(wert)) {
            profil.m_Common.Description = wert;
            return Gelesen::Ja;
        }
        datei.SyntaxFehler();
    }
    // Files below version 2 spell the envelope header and the height keys differently. The choice
    // uses the version the profile holds at this moment, so the version line has to come before
    // those keys.
    const bool dos = profil.GetDateiVersion() < 2.0;
    if (datei.SchluesselAmAnfang(dos ? pt::kHuellkurveDos : pt::kHuellkurve)) {
        abschnitt = KurvenAbschnitt::Huelle;
        return Gelesen::Ja;
    }
    if (datei.SchluesselAmAnfang(pt::kKollisionskurve)) {
        abschnitt = KurvenAbschnitt::Kollision;
        return Gelesen::Ja;
    }
    // Before the first section header both pointers stay null: the height and width keys are then
    // recognised and their maxima checked, but nothing is stored.
    CVektor* minimum = abschnitt == KurvenAbschnitt::Huelle      ? &huelleMin
                       : abschnitt == KurvenAbschnitt::Kollision ? &kollisionMin
                                                                 : nullptr;
    CVektor* maximum = abschnitt == KurvenAbschnitt::Huelle      ? &huelleMax
                       : abschnitt == KurvenAbschnitt::Kollision ? &kollisionMax
                                                                 : nullptr;
    return KurvenSchluesselLesen(datei, profil, dos ? pt::kMinHoeheDos : pt::kMinHoehe,
                                 dos ? pt::kMaxHoeheDos : pt::kMaxHoehe, wert, minimum, maximum);
}

// Heights go into z and widths into y; x is not touched. The maxima are compared with the
// profile's GetMaxZ and GetMaxY even when there is no curve to store them in, and a value equal to
// the limit is accepted.
Gelesen KurvenSchluesselLesen(CProfileDataFile& datei, const CProfilDaten& profil, const char* keyMinHoehe,
                              const char* keyMaxHoehe, std::string& wert, CVektor* minimum, CVektor* maximum)
{
    if (Schluessel(datei, keyMinHoehe, wert)) {
        if (minimum)
            minimum->z = krv::Atof(wert);
    } else if (Schluessel(datei, keyMaxHoehe, wert)) {
        const double v = krv::Atof(wert);
        if (v > profil.GetMaxZ()) {
            // Abbruch differs from Nein: the key was recognised, but its value makes the reader
            // stop instead of trying other keys.
            datei.SyntaxFehler();
            return Gelesen::Abbruch;
        }
        if (maximum)
            maximum->z = v;
    } else if (Schluessel(datei, pt::kMinBreite, wert)) {
        if (minimum)
            minimum->y = krv::Atof(wert);
    } else if (Schluessel(datei, pt::kMaxBreite, wert)) {
        const double v = krv::Atof(wert);
        if (v > profil.GetMaxY()) {
            datei.SyntaxFehler();
            return Gelesen::Abbruch;
        }
        if (maximum)
            maximum->y = v;
    } else {
        return Gelesen::Nein;
    }
    return Gelesen::Ja;
}

// The envelope polygon replaces the one the profile had, while each contour is appended to those
// already there. A reader that reuses a profile therefore has to empty the contours itself if it
// wants only those of the file.
Gelesen PolygonSchluesselLesen(CProfileDataFile& datei, CProfilDaten& profil, std::string& wert)
{
    CContourPolygons& konturen = profil.m_Konturen;
    if (Schluessel(datei, pt::kHuellPolygon, wert)) {
        CVektorArray punkte;
        // The count is written as a decimal such as "12.0", hence the way through a double. A
        // negative count becomes 0, and so does NaN or a number too large for an int, since
        // ZahlZuInt turns these into INT_MIN. With 0 no point line is read.
        const int anzahl = std::max(0, ZahlZuInt(krv::Atof(wert)));
        const bool ok = PunkteLesen(datei, anzahl, punkte);
        // Only the points are assigned, through the base class, so the other members of the
        // envelope are not overwritten. This happens even when the polygon was cut short, and the
        // bounds are computed afterwards from the points that were read.
        static_cast<CVektorArray&>(konturen.m_HuellPolygon) = punkte;
        konturen.m_HuellPolygon.BoundsBerechnen();
        return ok ? Gelesen::Ja : Gelesen::Abbruch;
    }
    if (Schluessel(datei, pt::kAussenkontur, wert) || Schluessel(datei, pt::kInnenkontur, wert)) {
        // The winding has to be taken now, while the key line is still the current line;
        // PunkteLesen moves on to the point lines.
        const int winding = datei.SchluesselAmAnfang(pt::kAussenkontur) ? WINDING_OUTER : WINDING_INNER;
        CVektorArray punkte;
        const int anzahl = std::max(0, ZahlZuInt(krv::Atof(wert)));
        // Unlike the envelope, a contour that is cut short is dropped and not appended.
        if (!PunkteLesen(datei, anzahl, punkte))
            return Gelesen::Abbruch;
        konturen.KonturAnhaengen(punkte, winding);
        return Gelesen::Ja;
    }
    return Gelesen::Nein;
}

bool BearbDarstLesen(const std::string& wert, CProfileDataCommon& common)
{
    // Both fields are reset first, so a refused angle leaves rotation 0 and not the former one.
    // The mirror flag may already be set by then: "/45" answers false with DxfMirror true, while
    // "/90.0" gives mirrored and 90.
    common.DxfMirror = false;
    common.DxfRotation = 0;
    std::string_view v = wert;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    if (!v.empty() && v.front() == '/') {
        common.DxfMirror = true;
        v.remove_prefix(1);
    }
    const int rotation = krv::Atoi(v);
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
        return false;
    common.DxfRotation = rotation;
    return true;
}

bool SchreibZiel(const std::string& verzeichnis, const std::string& name, std::filesystem::path& temp,
                 std::filesystem::path& ziel)
{
    // A given folder comes first, then the machine manager's profile folder, then an empty path.
    const std::string dirText = !verzeichnis.empty()      ? verzeichnis
                                : g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryProfile()
                                                          : std::string();
    const std::filesystem::path dir = krv::FromWindowsPath(dirText);
    // The profile name is the file name; a name that is not one plain file
    // name is not written anywhere.
    if (!krv::IsSafeName(name))
        return false;
    // The temporary name is unique per write, so that two writers in one
    // folder never hand each other their contents.
    static std::atomic<unsigned> zaehler{0};
    // Process id and counter go in front of the extension: a name of the form stem.ext becomes
    // stem_1234_0.ext for the first write of process 1234. The id keeps processes apart and the
    // counter the threads of one process. The constant must contain a dot, otherwise substr
    // throws. The temporary file lies in the target's folder, so that DateiErsetzen can rename it
    // within one file system.
    const std::string tempDatei = pt::kTempDatei;
    const std::size_t punkt = tempDatei.rfind('.');
    temp =
        krv::JoinPath(dir, krv::Format("%s_%ld_%u%s", tempDatei.substr(0, punkt).c_str(), static_cast<long>(::getpid()),
                                       zaehler.fetch_add(1), tempDatei.substr(punkt).c_str()));
    ziel = krv::SafeJoin(dir, name);
    return true;
}

void KopfSchreiben(CProfileDataFile& datei, const std::string& profiltyp, const CVektor& huelleMin,
                   const CVektor& huelleMax, const CVektor& kollisionMin, const CVektor& kollisionMax)
{
    auto mm = [](double v) { return krv::Format("%10.1f mm", v); };
    // The spellings of files before version 2 are replaced by these keys.
    for (const char* alt : {pt::kHuellkurveDos, pt::kMinHoeheDos, pt::kMaxHoeheDos})
        datei.SchluesselErsetzt(alt);
    // The version comes first because KopfUndKurvenLesen picks the key spellings by it; 12.0
    // selects the present ones.
    datei.SchreibeZeile(pt::kVersion, "12.0");
    datei.SchreibeZeile(pt::kProfiltyp, profiltyp);
    // Each header has to stand before its four values, since the same four keys follow again for
    // the collision curve.
    datei.SchreibeZeile(pt::kHuellkurve, "");
    datei.SchreibeZeile(pt::kMinHoehe, mm(huelleMin.z));
    datei.SchreibeZeile(pt::kMaxHoehe, mm(huelleMax.z));
    datei.SchreibeZeile(pt::kMinBreite, mm(huelleMin.y));
    datei.SchreibeZeile(pt::kMaxBreite, mm(huelleMax.y));
    datei.SchreibeZeile(pt::kKollisionskurve, "");
    datei.SchreibeZeile(pt::kMinHoehe, mm(kollisionMin.z));
    datei.SchreibeZeile(pt::kMaxHoehe, mm(kollisionMax.z));
    datei.SchreibeZeile(pt::kMinBreite, mm(kollisionMin.y));
    datei.SchreibeZeile(pt::kMaxBreite, mm(kollisionMax.y));
}

void BearbDarstSchreiben(CProfileDataFile& datei, const CProfileDataCommon& common)
{
    // An orientation that is not set is written as 0 degrees: the reader
    // accepts only 0, 90, 180 and 270.
    const int rotation = common.DxfRotation < 0 ? 0 : common.DxfRotation;
    datei.SchreibeZeile(pt::kBearbDarst,
                        krv::Format("%s%.1f", common.DxfMirror ? "/" : "", static_cast<double>(rotation)));
}

void HauptlageSchreiben(CProfileDataFile& datei, const CProfilDaten& profil)
{
    // The last two characters of the profile name are taken as its fix position: "4711.02" is the
    // main position when m_nHauptlage is 2, and 1.0 is written, otherwise 0.0.
    const bool hauptlage = krv::Atoi(krv::Right(profil.m_strName, 2)) == profil.m_nHauptlage;
    datei.SchreibeZeile(pt::kProfilHauptlage, krv::Format("%.1f", hauptlage ? 1.0 : 0.0));
}

void HuellPolygonSchreiben(CProfileDataFile& datei, const CContourPolygons& konturen)
{
    datei.SchreibeLeerzeile();
    const CVectorArrayWithType& h = konturen.m_HuellPolygon;
    // The point count precedes the points because PunkteLesen reads exactly that many lines.
    datei.SchreibeZeile(pt::kHuellPolygon, krv::Format("%5.1f", static_cast<double>(h.GetSize())));
    datei.SchreibePolygon(h);
}

void KonturPolygoneSchreiben(CProfileDataFile& datei, const CContourPolygons& konturen)
{
    int i = 0;
    for (const CVektorArray& polygon : konturen.m_KonturPolygone) {
        // The winding list runs parallel to the polygons. A polygon beyond the end of that list is
        // written as an outer contour.
        const bool innen = i < konturen.m_WindingTypes.GetSize() && konturen.m_WindingTypes.GetAt(i) == WINDING_INNER;
        datei.SchreibeZeile(innen ? pt::kInnenkontur : pt::kAussenkontur,
                            krv::Format("%5.1f", static_cast<double>(polygon.GetSize())));
        datei.SchreibePolygon(polygon);
        ++i;
    }
}

int DateiErsetzen(const std::filesystem::path& temp, const std::filesystem::path& ziel)
{
    std::error_code ec;
    // The temporary file must be completely written and closed before this call, as its contents
    // become the profile file at once.
    std::filesystem::rename(temp, ziel, ec);
    if (ec) {
        // The result of the removal overwrites ec and is not looked at; the failed rename is what
        // gets reported.
        std::filesystem::remove(temp, ec);
        PostAfxMessageBox("Error: Can't rename file. " + ziel.string(), krv::kMbIconExclamation);
        return 1;
    }
    return 0;
}

}  // namespace profildatei
