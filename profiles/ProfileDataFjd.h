#pragma once
// CProfileDataFjd: the profile data of the FJD machine (machine type 4), in
// the YRK layout. Differences from the YRK class: the main fix position
// starts unset (-1), the profile zero point can be set, a file below
// version 3 gets the contact-sensor offsets -30 / 0, and the writer always
// writes the lay-on flag, the main fix position and all polygons.

#include "profiles/ProfileDataYrkLayout.h"

class CProfileDataFjd : public CProfileDataYrkLayout {
    DECLARE_DYNCREATE(CProfileDataFjd)
public:
    CProfileDataFjd() = default;
    CProfileDataFjd(const CProfileDataFjd& other);
    CProfileDataFjd& operator=(const CProfileDataFjd& other);
    ~CProfileDataFjd() override = default;

    // Base copy, and the block when the source is an FJD profile.
    CProfilDaten& operator=(const CProfilDaten& src) override;
    // Sets "Profil Nullpkt. Y" and "Profil Nullpkt. Z".
    void SetProfilNullpunkt(double y, double z) override;

protected:
    void DateiVersionsRegeln() override;
    // "Anlage als Erweiterung", "Profil-Hauptlage", an empty line, the
    // envelope polygon and every contour polygon.
    void DateiEndeSchreiben(CProfileDataFile& datei) override;
};
