#pragma once
// CProfileDataZt260: the profile data of the ZT260 machining centre (machine
// type 7): the machining-centre data plus saw values, clamp mask and order,
// profile feed, unloading cycle widths, the print position index and the
// clamp-adapter switch. Reads and writes its profile-file variant, takes its
// data from the profile database with the ZT260 machine's offsets added,
// exports the taken-over contour as a DXF file and checks its values against
// the machine's limits.
//
// It needs the ZT260 machine data (CMachineData_Zt260, the stand-in of that
// model's class) as the machine data of type 7, and the machine variables
// "Ausfoerderweg_Quer_Entlademagazin" and "Pfad_DXF_Ausgabe" of type 7 and
// "Z_Null_Pos_Konterprofil" of the active machine.

#include "foundation/ErrorTable.h"
#include "profiles/ProfileDataMachiningCenter.h"

class CProfileDataZt260 : public CProfileDataMachiningCenter {
    DECLARE_DYNCREATE(CProfileDataZt260)
public:
    // Highest Z position of a profile on the machine (mm).
    static constexpr double kMaxProfilZPos = 335.0;
    // Default of "Ausfoerderweg_Quer_Entlademagazin" (mm).
    static constexpr double kAusfoerderwegStandard = 320.0;

    CProfileDataZt260();
    CProfileDataZt260(const CProfileDataZt260& other);
    CProfileDataZt260& operator=(const CProfileDataZt260& other);
    ~CProfileDataZt260() override = default;

    // Base copy, and the record when the source is a ZT260 profile; the clamp
    // contours stay as they are.
    CProfilDaten& operator=(const CProfilDaten& src) override;

    double GetDateiVersion() const override { return m_KenndatenZt260.m_dDateiVersion; }
    void SetDateiVersion(double v) override { m_KenndatenZt260.m_dDateiVersion = v; }
    int IstGesperrt() const override { return m_KenndatenZt260.m_nGesperrt; }
    void SetzeStandardwerte(double minY, double minZ, double maxY, double maxZ) override;
    // 1 without manager or without ZT260 machine data of type 7, 1 also
    // without machine variables of type 7 (nothing changed then); otherwise
    // the database's fix-position data with the machine offsets added and
    // the polygons turned into the profile's orientation (shifted by the
    // zero offset with mitNullage). 0 when both loads succeeded.
    krv::Outcome LadeAusDatenbank(bool mitNullage) override;
    bool UebertrageKenndaten() override;
    // The collision limits of fix position 1 of the active machine's data;
    // 0 without machine data.
    double GetMaxY() const override;
    double GetMaxZ() const override;
    // Machining centres take no lay-on as extension: clears the flag, FALSE.
    // Takes the machine offsets off again, takes over the contour and
    // exports it as "<Pfad_DXF_Ausgabe>/<article>_<nn>.dxf".
    bool UebernehmeKontur(CProfile* kontur, bool flag = false) override;
    // The range checks; answers the status (0 valid, 2 invalid).
    krv::Outcome Pruefen() override;
    void LadeSpannerKonturen() override;
    // Answers 0; 1 (nothing changed) without ZT260 machine data.
    int BerechneSpannerVersatz(bool erzwingen, bool anpassen) override;
    void BerechneDruckPosition() override;

    PROFIL_KENNDATEN_ZT260& GetKenndaten() override { return m_KenndatenZt260; }
    const PROFIL_KENNDATEN_ZT260& GetKenndaten() const override { return m_KenndatenZt260; }

    PROFIL_KENNDATEN_ZT260 m_KenndatenZt260;

protected:
    double& TaktweiteEntladeMagazin() override { return m_KenndatenZt260.m_dTaktweiteEntladeMagazin; }
    int32_t& AnlageAlsErweiterungFeld() override { return m_KenndatenZt260.m_nAnlageAlsErweiterung; }
    bool TypSchluesselLesen(CProfileDataFile& datei) override;
    void TypWerteSchreiben(CProfileDataFile& datei) override;

private:
    // The checks of Pruefen; answers the status (0 or 2).
    int WertePruefen();
    // The machine checks cannot run without the machine's data or
    // variables: the record names why unless a value already failed; 2.
    int MaschinePruefungFehlt(krv::ErrorNumber number);
    // DxfWidth + DxfHeight + "Ausfoerderweg_Quer_Entlademagazin" (320 when missing).
    double BerechneTaktweite2(const CStoerkonturVariableArray* variablen) const;
};
