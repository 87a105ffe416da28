#pragma once
// Texts of the profile subsystem: the keys of the profile file (Windows-1252
// bytes; versions below 2 spell the envelope header and the height keys in
// code page 437) and the host texts that profile records carry.

#include <string>

namespace profiltext {

inline constexpr const char* kVersion = "Profil-Datei-Version";
inline constexpr const char* kProfiltyp = "Profiltyp";
inline constexpr const char* kHuellkurve = "H\xFCllkurve";
inline constexpr const char* kHuellkurveDos = "H\x81llkurve";
inline constexpr const char* kKollisionskurve = "Kollisionskurve";
inline constexpr const char* kMinHoehe = "min. H\xF6he";
inline constexpr const char* kMinHoeheDos = "min. H\x94he";
inline constexpr const char* kMaxHoehe = "max. H\xF6he";
inline constexpr const char* kMaxHoeheDos = "max. H\x94he";
inline constexpr const char* kMinBreite = "min. Breite";
inline constexpr const char* kMaxBreite = "max. Breite";
inline constexpr const char* kMaxSpannbockabstand = "max. Spannbockabstand";
inline constexpr const char* kMehrfachbelegung = "Mehrfachbelegung";
inline constexpr const char* kNiederhalterUnten = "Niederhalter unten";
inline constexpr const char* kMesstasterOffsetY = "Me\xDFtasteroffset Y";
inline constexpr const char* kMesstasterOffsetZ = "Me\xDFtasteroffset Z";
inline constexpr const char* kBearbDarst = "Bearb.-Darst.";
inline constexpr const char* kProfilNullpktY = "Profil Nullpkt. Y";
inline constexpr const char* kProfilNullpktZ = "Profil Nullpkt. Z";
inline constexpr const char* kAnlagenNullpktY = "Anlagen Nullpkt. Y";
inline constexpr const char* kAnlagenNullpktZ = "Anlagen Nullpkt. Z";
inline constexpr const char* kAnlagenBez = "Anlagen Bez.";
inline constexpr const char* kAnlagenFarbe = "Anlagen Farbe";
inline constexpr const char* kAnlageAlsErweiterung = "Anlage als Erweiterung";
inline constexpr const char* kHuellPolygon = "umh\xFCllendes Polygon";
inline constexpr const char* kMaxProfilueberstand = "max. Profilueberstand";
inline constexpr const char* kFallrichtung = "Fallrichtung";
inline constexpr const char* kProfilHauptlage = "Profil-Hauptlage";
inline constexpr const char* kAussenkontur = "au\xDF"
                                             "enkontur Polygon";
inline constexpr const char* kInnenkontur = "innenkontur Polygon";

// The temporary file through which a profile file is replaced.
inline constexpr const char* kTempDatei = "TEMP_PROFIL.TXT";

}  // namespace profiltext

// The host's text of that number; "Text <id>" when the host has none.
std::string ProfilHostTextOderNummer(unsigned id);

// The host's range text with "%1".."%4" replaced by the value, the lower and
// the upper limit ("%.3f") and the name. The host text is never used as a
// format string.
std::string ProfilHostText(unsigned id, double wert, double lo, double hi, const std::string& name);
