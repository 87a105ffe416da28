#pragma once
// CProfileDataNE730: the profile data of the NE730 machine (machine type
// 10). It shares the YRK layout and file keys (the YRK reader and writer,
// with the same version rules) and carries a second lay-on besides: its zero
// point, designation, colour and extension flag, and the lay-on width. Those
// values have no file keys; they come from the database or the defaults.
//
// The main fix position starts unset (-1). The greatest permitted Y and Z
// are the machine variables "Aufspannung_1_Y_Max" / "Aufspannung_1_Z_Max"
// of the active machine (351 / 501 mm when missing).

#include <cstdint>

#include "profiles/ProfilKenndaten.h"
#include "profiles/ProfileDataYrkLayout.h"

// The NE730 values beyond the YRK layout.
struct PROFIL_KENNDATEN_NE730 {
    double m_dAnlage2NullpunktY = 0.0;  // zero point of the second lay-on
    double m_dAnlage2NullpunktZ = 0.0;
    ProfilTextFeld m_szAnlage2Bez;         // designation of the second lay-on
    int32_t m_nAnlage2Farbe = 0;           // colour of the second lay-on
    double m_dAnlagenBreite = 0.0;         // lay-on width (GetAnlagenBreite)
    int32_t m_nAnlage2AlsErweiterung = 0;  // second lay-on used as profile extension
    double m_dWeitererWert = 0.0;          // further values: only set by the
    int32_t m_nWeitererWert1 = 0;          // defaults (0, -1, -1), copied
    int32_t m_nWeitererWert2 = 0;          // and compared
};

class CProfileDataNE730 : public CProfileDataYrkLayout {
    DECLARE_DYNCREATE(CProfileDataNE730)
public:
    static constexpr double kMaxYStandard = 351.0;
    static constexpr double kMaxZStandard = 501.0;

    CProfileDataNE730() = default;
    CProfileDataNE730(const CProfileDataNE730& other);
    CProfileDataNE730& operator=(const CProfileDataNE730& other);
    ~CProfileDataNE730() override = default;

    // Base copy, and both blocks when the source is an NE730 profile.
    CProfilDaten& operator=(const CProfilDaten& src) override;
    // Against another NE730 profile: equal characteristic values (the list in
    // the .cpp); name, status and contours are not compared. Against any
    // other profile: the base comparison.
    bool operator==(const CProfilDaten& other) const override;

    void SetzeStandardwerte(double minY, double minZ, double maxY, double maxZ) override;
    bool UebertrageKenndaten() override;
    double GetMaxY() const override;
    double GetMaxZ() const override;
    // Either lay-on flag of the YRK block or the second lay-on's flag is 1.
    bool IsAnlageAlsErweiterung() const override;
    void GetAnlage2Nullpunkt(double& y, double& z, int& farbe) const override;
    bool GetAnlage2Bez(std::string& text, bool flag = false) const override;
    void GetAnlagenVersatz(CVektor& v) const override;
    double GetAnlagenBreite() const override;
    // The base operation with width and height rounded to 0.01 mm.
    bool UebernehmeKontur(CProfile* kontur, bool flag = false) override;
    // Collision width and height, clamp-block distance, overhang, sensor
    // offsets, then the envelope check; answers the status.
    krv::Outcome Pruefen() override;

    PROFIL_KENNDATEN_NE730 m_KenndatenNE730;

private:
    // The number of a machine variable of the active machine, or the default.
    static double MaschinenWert(const char* name, double standard);
};
