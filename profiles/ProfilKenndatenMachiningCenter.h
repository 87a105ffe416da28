#pragma once
// The characteristic-data records of the machining-centre profile classes:
// PROFIL_KENNDATEN_MACHINING_CENTER (envelope and collision rectangles, clamp
// offsets, support names), extended by PROFIL_KENNDATEN_ZT260 and
// PROFIL_KENNDATEN_TQS. Plain records: a profile copies its record as one
// block. The comments give the profile-file key and the database column.
//
// Points are (x, y = width, z = height) in mm; x is always 0.

#include <cstdint>

#include "foundation/Vektor.h"
#include "platform/Object.h"
#include "profiles/ProfilKenndaten.h"

struct ProfileFixPosTqsRow;
struct ProfileFixPosZt260Row;

struct PROFIL_KENNDATEN_MACHINING_CENTER : public CObject {
    PROFIL_KENNDATEN_MACHINING_CENTER() = default;
    PROFIL_KENNDATEN_MACHINING_CENTER(const PROFIL_KENNDATEN_MACHINING_CENTER&) = default;
    PROFIL_KENNDATEN_MACHINING_CENTER& operator=(const PROFIL_KENNDATEN_MACHINING_CENTER&) = default;
    ~PROFIL_KENNDATEN_MACHINING_CENTER() override = default;

    CVektor m_HuellkurveMin;                // "min. Breite"/"min. Höhe" of "Hüllkurve"; WorkingMinY/Z
    CVektor m_HuellkurveMax;                // "max. Breite"/"max. Höhe"; WorkingMaxY/Z
    CVektor m_KollisionskurveMin;           // section "Kollisionskurve"; CollisionMinY/Z
    CVektor m_KollisionskurveMax;           // CollisionMaxY/Z
    double m_dHorzSpannerYAbstand = 0.0;    // "horz. Spanner Y-Abstand"; VerticalClampY
    double m_dZOffsetNullage = 0.0;         // "Z-Offset Nullage"; ZeroOffsetZ
    double m_dZOffsetFestseite = 0.0;       // "Z-Offset Festseite"; FixedSideZ
    double m_dYOffsetLosseite = 0.0;        // "Y-Offset Losseite"; LooseSideY
    double m_dZOffsetLosseite = 0.0;        // "Z-Offset Losseite"; LooseSideZ
    ProfilTextFeld m_szUnterlageFestseite;  // "Unterlage Festseite"; LayOn_FixedSide
    ProfilTextFeld m_szUnterlageLosseite;   // "Unterlage Losseite"; LayOn_LooseSide
};

struct PROFIL_KENNDATEN_ZT260 : public PROFIL_KENNDATEN_MACHINING_CENTER {
    int32_t m_nArtikelNr = 0;                  // ArticleNr as a number
    int32_t m_nFixPos = 0;                     // FixPos
    double m_dDateiVersion = 0.0;              // "Profil-Datei-Version"; Version
    int32_t m_nGesperrt = 0;                   // Disabled (0/1)
    double m_dMaxArbeitsueberstand = 0.0;      // "max. Arbeitsueberstand"; MaxWorkingJut
    double m_dProfilvorschub = 0.0;            // "Profilvorschub" (m/min); ProfileFeedMotion
    double m_dTaktweiteEntladeMagazin = 0.0;   // "Taktweite EntladeMagazin"; StepWidthReleaseDepot
    double m_dSaegeSicherheitsdistanz = 0.0;   // "Saege Sicherheitsdistanz"; SawDepthSave
    double m_dSaegePositionBremse = 0.0;       // "Saege Position Bremse"; SawDepthBrake
    int32_t m_nSpannerMaske = 0;               // "Spanner Maske" (bits 1, 2); ClampMask
    int32_t m_nSpannreihenfolge = 0;           // ClampOrder
    int32_t m_nDruckPositionIndex = 0;         // PrintPositionIndex (0..6)
    double m_dTaktweiteEntladeMagazin2 = 0.0;  // StepWidthReleaseDepot2
    int32_t m_nSpannadapterNutzen = 0;         // "Spannadapter nutzen"; UseClampExtension
    int32_t m_nAnlageAlsErweiterung = 0;       // "Anlage als Erweiterung"; SaveMachineDependent
};

struct PROFIL_KENNDATEN_TQS : public PROFIL_KENNDATEN_MACHINING_CENTER {
    int32_t m_nArtikelNr = 0;                 // ArticleNr as a number
    int32_t m_nFixPos = 0;                    // FixPos
    double m_dDateiVersion = 0.0;             // "Profil-Datei-Version"; Version
    int32_t m_nGesperrt = 0;                  // Disabled (0/1)
    double m_dMinSpannbockabstand = 0.0;      // "min. Spannbockabstand"; MinClampDistance
    double m_dMaxSpannbockabstand = 0.0;      // "max. Spannbockabstand"; MaxClampDistance
    double m_dMaxProfilueberstand = 0.0;      // "max. Profilueberstand"; MaxProfileJut
    double m_dMaxArbeitsueberstand = 0.0;     // "max. Arbeitsueberstand"; MaxWorkingJut
    int32_t m_nIndexHorizSpannraster = 0;     // "Index Horiz. Spannraster" (0-based); ClampGridHorizontal
    double m_dProfilvorschub = 0.0;           // "Profilvorschub" (m/min); ProfileFeedMotion
    double m_dTaktweiteEntladeMagazin = 0.0;  // "Taktweite EntladeMagazin"; StepWidthReleaseDepot
    int32_t m_nAnlageAlsErweiterung = 0;      // "Anlage als Erweiterung"; SaveMachineDependent
};

// Row copies of the profile database: a "ProfileFixPosZT260" or
// "ProfileFixPosTQS" row into the record of a ZT260 or TQS profile (the
// article number as a number, Disabled as 0/1, the support names cut to 50
// characters, SaveMachineDependent as the lay-on-as-extension flag).
void CopyZt260RowToRecord(const ProfileFixPosZt260Row& row, PROFIL_KENNDATEN_ZT260& record);
void CopyTqsRowToRecord(const ProfileFixPosTqsRow& row, PROFIL_KENNDATEN_TQS& record);
