#pragma once
// The characteristic values of a profile as plain records:
// PROFIL_KENNDATEN_BASIS, the machine-independent copy that every profile-data
// class fills (CProfilDaten::m_Kenndaten), and PROFIL_KENNDATEN_YRK, the
// type block of the YRK-layout classes (YRK, FJD, HWQ).
//
// Points are (x along the bar, y = width, z = height) in mm.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/Vektor.h"

// A zero-terminated text field of 51 characters (at most 50 kept).
struct ProfilTextFeld {
    static constexpr size_t kLaenge = 50;
    std::array<char, kLaenge + 1> m_sz{};

    void Set(std::string_view text)
    {
        m_sz.fill('\0');
        const size_t n = text.size() < kLaenge ? text.size() : kLaenge;
        if (n > 0)
            std::memcpy(m_sz.data(), text.data(), n);
    }
    std::string Get() const { return std::string(m_sz.data()); }
    bool operator==(const ProfilTextFeld& o) const { return Get() == o.Get(); }
};

struct PROFIL_KENNDATEN_BASIS {
    int32_t m_nArtikelNr = 0;
    int32_t m_nFixPos = 0;
    double m_dProfilLaenge = 0.0;
    CVektor m_HuellkurveMin;  // y = least width, z = least height
    CVektor m_HuellkurveMax;
    CVektor m_KollisionskurveMin;
    CVektor m_KollisionskurveMax;
    double m_dDateiVersion = 0.0;
    int8_t m_cMehrfachbelegung = 0;
    double m_dReserve = 0.0;
    double m_dMaxSpannbockabstand = 0.0;
    double m_dMaxProfilueberstand = 0.0;
    double m_dProfilNullpunktY = 0.0;
    double m_dProfilNullpunktZ = 0.0;
    double m_dAnlagenNullpunktY = 0.0;
    double m_dAnlagenNullpunktZ = 0.0;
    ProfilTextFeld m_szAnlagenBez;
    int32_t m_nAnlagenFarbe = 0;
    int32_t m_nAnlageAlsErweiterung = 0;
    double m_dAnlagenBreite = 0.0;  // answered by CProfilDaten::GetAnlagenBreite
    double m_dVersatz = 0.0;        // offset value of the subclass's choosing
};

// The YRK-layout block, in the order of its fields; the comments give the
// profile-file key and the database column.
struct PROFIL_KENNDATEN_YRK {
    int32_t m_nArtikelNr = 0;              // ArticleNr as a number
    int32_t m_nFixPos = 0;                 // FixPos
    double m_dProfilLaenge = 0.0;          // not set by the class itself
    CVektor m_HuellkurveMin;               // "min. Breite"/"min. Höhe" of "Hüllkurve"; WorkingMinY/Z
    CVektor m_HuellkurveMax;               // "max. Breite"/"max. Höhe"; WorkingMaxY/Z
    CVektor m_KollisionskurveMin;          // section "Kollisionskurve"; CollisionMinY/Z
    CVektor m_KollisionskurveMax;          // CollisionMaxY/Z
    double m_dDateiVersion = 0.0;          // "Profil-Datei-Version"; Version
    int32_t m_nGesperrt = 0;               // Disabled (non-zero becomes 1)
    int32_t m_nAnlage2AlsErweiterung = 0;  // second lay-on flag; no key or column
    int8_t m_cMehrfachbelegung = 0;        // "Mehrfachbelegung"; MultiOccupancyEnable (low byte)
    double m_dVorschubFaktor = 1.0;        // FeedMotionFactor
    double m_dReserve1 = 0.0;
    double m_dMaxSpannbockabstand = 0.0;  // "max. Spannbockabstand"; MaxClampDistance
    double m_dMaxProfilueberstand = 0.0;  // "max. Profilueberstand"; MaxProfileJut
    double m_dProfilNullpunktY = 0.0;     // "Profil Nullpkt. Y"; Profil_ZeroPointY
    double m_dProfilNullpunktZ = 0.0;     // "Profil Nullpkt. Z"; Profil_ZeroPointZ
    double m_dAnlagenNullpunktY = 0.0;    // "Anlagen Nullpkt. Y"; LayOn_ZeroPointY
    double m_dAnlagenNullpunktZ = 0.0;    // "Anlagen Nullpkt. Z"; LayOn_ZeroPointZ
    ProfilTextFeld m_szAnlagenBez;        // "Anlagen Bez."; "%s.%02d" of LayOn_Article, LayOn_FixPos
    int32_t m_nAnlagenFarbe = 0;          // "Anlagen Farbe"; LayOn_Color
    int32_t m_nNiederhalterUnten = 0;     // "Niederhalter unten"; VerticalClampDown (0/1)
    int32_t m_nAnlageAlsErweiterung = 0;  // "Anlage als Erweiterung"; LayOn_As_ProfileExtension (0/1)
    double m_dMesstasterOffsetY = 0.0;    // "Meßtasteroffset Y"; ContactSensorOffsetY
    double m_dMesstasterOffsetZ = 0.0;    // "Meßtasteroffset Z"; ContactSensorOffsetZ
    double m_dReserve2 = 0.0;
};
