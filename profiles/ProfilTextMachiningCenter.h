#pragma once
// Profile-file keys and names of the machining-centre profile classes (ZT260
// and TQS), Windows-1252 bytes; the keys they share with the YRK layout are
// in ProfilText.h.

namespace profiltext_mc {

inline constexpr const char* kMaxArbeitsueberstand = "max. Arbeitsueberstand";
inline constexpr const char* kProfilvorschub = "Profilvorschub";
inline constexpr const char* kTaktweiteEntladeMagazin = "Taktweite EntladeMagazin";
inline constexpr const char* kSaegeSicherheitsdistanz = "Saege Sicherheitsdistanz";
inline constexpr const char* kSaegePositionBremse = "Saege Position Bremse";
inline constexpr const char* kSpannerMaske = "Spanner Maske";
inline constexpr const char* kHorzSpannerYAbstand = "horz. Spanner Y-Abstand";
inline constexpr const char* kZOffsetNullage = "Z-Offset Nullage";
inline constexpr const char* kZOffsetFestseite = "Z-Offset Festseite";
inline constexpr const char* kYOffsetLosseite = "Y-Offset Losseite";
inline constexpr const char* kZOffsetLosseite = "Z-Offset Losseite";
inline constexpr const char* kUnterlageFestseite = "Unterlage Festseite";
inline constexpr const char* kUnterlageLosseite = "Unterlage Losseite";
inline constexpr const char* kSpannadapterNutzen = "Spannadapter nutzen";
inline constexpr const char* kMinSpannbockabstand = "min. Spannbockabstand";
inline constexpr const char* kIndexHorizSpannraster = "Index Horiz. Spannraster";

// DXF base names of the clamp contours in the tool directory.
inline constexpr const char* kSpannerObenFest = "Spanner_Oben_Fest";
inline constexpr const char* kSpannerObenLos = "Spanner_Oben_Los";
inline constexpr const char* kSpannerSeiteFest = "Spanner_Seite_Fest";
inline constexpr const char* kSpannerSeiteLos = "Spanner_Seite_Los";
inline constexpr const char* kEtpZangeFest = "ETP_Zange_Fest";
inline constexpr const char* kEtpZangeLos = "ETP_Zange_Los";
inline constexpr const char* kKonterprofilFest = "Konterprofil_Fest";
inline constexpr const char* kKonterprofilLos = "Konterprofil_Los";
inline constexpr const char* kFestseite = "Festseite_";
inline constexpr const char* kLosseite = "Losseite_";

// Machine variables.
inline constexpr const char* kVarAusfoerderweg = "Ausfoerderweg_Quer_Entlademagazin";
inline constexpr const char* kVarPfadDxfAusgabe = "Pfad_DXF_Ausgabe";
inline constexpr const char* kVarZNullPosKonterprofil = "Z_Null_Pos_Konterprofil";
inline constexpr const char* kVarVersatzSpannraster = "Versatz_Spannraster_Spannbacke";
inline constexpr const char* kZt260MaxProfileZPos = "ZT_260_MAX_PROFILE_Z_POS";

// Host texts.
inline constexpr unsigned kTextKeinSpanner = 35434;  // no clamp selected in the clamp mask
inline constexpr unsigned kTextSpannraster = 119;    // raster index does not fit the machine's raster

}  // namespace profiltext_mc
