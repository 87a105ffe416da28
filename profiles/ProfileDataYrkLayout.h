#pragma once
// CProfileDataYrkLayout: the common part of the profile-data classes with the
// YRK layout (YRK, and the sibling FJD and HWQ classes): the type block
// PROFIL_KENNDATEN_YRK, the operations they share, and the profile-file
// reader and writer with the hooks in which the siblings differ. It is not
// created by itself; runtime-class tests name the concrete classes.

#include <string>

#include "profiles/ProfilDaten.h"
#include "profiles/ProfilKenndaten.h"

class CProfileDataFile;

class CProfileDataYrkLayout : public CProfilDaten {
    DECLARE_DYNAMIC(CProfileDataYrkLayout)
public:
    CProfileDataYrkLayout() = default;
    CProfileDataYrkLayout(const CProfileDataYrkLayout&) = delete;
    ~CProfileDataYrkLayout() override = default;

    using CProfilDaten::operator=;

    // ---- Shared operations --------------------------------------------------
    double GetDateiVersion() const override { return m_KenndatenYrk.m_dDateiVersion; }
    void SetDateiVersion(double v) override { m_KenndatenYrk.m_dDateiVersion = v; }
    void SetzeStandardwerte(double minY, double minZ, double maxY, double maxZ) override;
    // Reads the fix-position data and the polygons of the profile's article
    // and fix position from the profile database and brings the polygons
    // into the profile's orientation. 0 loaded, 1 failed (status unchanged).
    krv::Outcome LadeAusDatenbank(bool ohneAnlagenausgleich) override;
    bool HatHauptlage() const override { return m_nHauptlage != 0; }
    bool UebertrageKenndaten() override;
    double GetMinY() const override { return -0.5; }
    double GetMinZ() const override { return -0.5; }
    double GetMaxY() const override { return 300.0; }
    double GetMaxZ() const override { return 300.0; }
    void GetKollisionskurve(CVektorArray& punkte) const final;
    bool GetKollisionsecken(CVektor& p0, CVektor& p2) const final;
    void GetHuellkurve(CVektorArray& punkte) const override;
    void SetKollisionskurve(const CVektorArray& punkte) override;
    void SetHuellkurve(const CVektorArray& punkte) override;
    int IstGesperrt() const override { return m_KenndatenYrk.m_nGesperrt; }
    bool IsAnlageAlsErweiterung() const override;
    void GetProfilNullpunkt(double& y, double& z) const override;
    void GetAnlagenNullpunkt(double& y, double& z, int& farbe) const override;
    // True with the designation when it has a point after its third character.
    bool GetAnlagenBez(std::string& text, bool flag = false) const override;
    void SetAnlagenBez(const std::string& text) override { m_KenndatenYrk.m_szAnlagenBez.Set(text); }
    void GetNullageVektor(CVektor& v) const override { v = CVektor(0, 0, 0); }
    void GetAnlagenVersatz(CVektor& v) const override;
    void GetKollisionsEcke(CVektor& v) const override;
    void GetProfilNullpunktRechts(CVektor& v) const override;
    // The 14 range checks and the envelope check; answers the status.
    krv::Outcome Pruefen() override;

    // The profile file: reads it (a bare name from the profile folder, or a
    // path); 0 read without error, 1 failed or with a syntax error (the
    // error record names the file and the line).
    krv::Outcome LeseDatei(const std::string& pfadOderName) override;
    // Writes the profile file under the profile name into the directory (the
    // profile folder when empty) through "TEMP_PROFIL.TXT", replacing the old
    // file atomically. 0 written, 1 failed.
    int SchreibeDatei(const std::string& verzeichnis) override;

    PROFIL_KENNDATEN_YRK m_KenndatenYrk;

protected:
    // The clamp-block distance, the overhang and the probe offsets in their
    // ranges, then the envelope polygon; the status.
    int CheckLayoutValues();
    // Copies the block from another YRK-layout object.
    void BlockKopieren(const CProfileDataYrkLayout& src) { m_KenndatenYrk = src.m_KenndatenYrk; }
    // The version rules at the end of reading a file.
    virtual void DateiVersionsRegeln();
    // The lines after "Anlagen Farbe".
    virtual void DateiEndeSchreiben(CProfileDataFile& datei);
};
