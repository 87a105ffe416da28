#pragma once
// CProfileDataTqs: the profile data of the TQS machining centre (machine
// type 6, built left-running "RL" or right-running "LR"): the
// machining-centre data plus clamp-block distances, profile and working
// overhang, the index into the machine's horizontal clamp raster, profile
// feed and unloading cycle width. The counter-profile and adapter drawings
// are named after the running direction of the active machine.
//
// Machine data used: of the active machine the running direction and the
// clamp raster; of machine type 6 its clamp raster values and the machine
// variable "Versatz_Spannraster_Spannbacke".

#include "profiles/ProfileDataMachiningCenter.h"

class CProfileDataTqs : public CProfileDataMachiningCenter {
    DECLARE_DYNCREATE(CProfileDataTqs)
public:
    CProfileDataTqs();
    CProfileDataTqs(const CProfileDataTqs& other);
    CProfileDataTqs& operator=(const CProfileDataTqs& other);
    ~CProfileDataTqs() override = default;

    // Base copy, and the record when the source is a TQS profile; the clamp
    // contours stay as they are.
    CProfilDaten& operator=(const CProfilDaten& src) override;

    double GetDateiVersion() const override { return m_KenndatenTqs.m_dDateiVersion; }
    void SetDateiVersion(double v) override { m_KenndatenTqs.m_dDateiVersion = v; }
    int IstGesperrt() const override { return m_KenndatenTqs.m_nGesperrt; }
    void SetzeStandardwerte(double minY, double minZ, double maxY, double maxZ) override;
    // The database's fix-position data and polygons (turned into the
    // profile's orientation, shifted by the zero offset with mitNullage).
    // 0 when both loads succeeded; 1 without manager.
    krv::Outcome LadeAusDatenbank(bool mitNullage) override;
    bool UebertrageKenndaten() override;
    double GetMaxY() const override { return 300.0; }
    double GetMaxZ() const override { return 350.0; }
    // Machining centres take no lay-on as extension: clears the flag, FALSE.
    // The range checks and the raster checks; answers the status.
    krv::Outcome Pruefen() override;
    // Contour 7 from "Losseite_RL"/"Losseite_LR" + loose-side support name,
    // contour 6 from "Festseite_RL"/"Festseite_LR" + fixed-side support name.
    void LadeSpannerKonturen() override;
    // Answers 0; 1 without machine data of the active machine.
    int BerechneSpannerVersatz(bool erzwingen, bool anpassen) override;
    // Contours 9 and 8 from "Losseite_RL_"/"Festseite_RL_" (or "_LR_") +
    // support name, for names of two or more characters.
    void LadeAdapterKonturen() override;

    // Whether the raster entry of type-6 machine data suits the profile:
    // raster value + "Versatz_Spannraster_Spannbacke" - 5 > |collision max y|.
    // False without type-6 machine data or variables, for an index outside
    // the raster, and when the variable cannot be evaluated (a warning box
    // names it).
    bool PruefeSpannraster(int index);

    PROFIL_KENNDATEN_TQS& GetKenndaten() override { return m_KenndatenTqs; }
    const PROFIL_KENNDATEN_TQS& GetKenndaten() const override { return m_KenndatenTqs; }

    PROFIL_KENNDATEN_TQS m_KenndatenTqs;

protected:
    double& TaktweiteEntladeMagazin() override { return m_KenndatenTqs.m_dTaktweiteEntladeMagazin; }
    int32_t& AnlageAlsErweiterungFeld() override { return m_KenndatenTqs.m_nAnlageAlsErweiterung; }
    bool TypSchluesselLesen(CProfileDataFile& datei) override;
    void TypWerteSchreiben(CProfileDataFile& datei) override;

private:
    // The same; the warning box only while gewarnt is false (then set).
    bool PruefeSpannraster(int index, bool& gewarnt);
    // "RL" or "LR" by the running direction of the active machine; false
    // without machine data of the active machine.
    static bool Richtung(std::string& richtung);
    // The clamp raster of type-6 machine data; null without them.
    static const std::vector<double>* Spannraster();
};
