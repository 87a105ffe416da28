#pragma once
// CProfileDataMachiningCenter: the common base of the profile data of the
// machining centres that hold a bar between clamp jaws (ZT260, machine type
// 7, and TQS, machine type 6): a fixed side ("Festseite") and a loose side
// ("Losseite"), each with an upper clamp, a side clamp, an end-piece tong, a
// counter-profile jaw and optionally a support adapter.
//
// Besides the base data a profile holds its characteristic-data record (of
// the concrete class, reached through GetKenndaten) and ten clamp contours
// read from DXF drawings of the tool directory. Copies take the base data and
// the record, never the contours (they are reloaded from their drawings).
//
// The profile file of both types: the frame of the YRK file (keys, colon,
// value; "/*" comments; sections "Hüllkurve"/"Kollisionskurve"; old
// spellings below version 2; polygons), with type keys that the concrete
// class reads and writes through the hooks below. A file with a syntax error
// answers 1 and the error record names the file and the line.
//
// Never created by itself: the concrete classes are.

#include <array>
#include <string>

#include "foundation/Linie.h"
#include "profiles/ProfilDaten.h"
#include "profiles/ProfilKenndatenMachiningCenter.h"
#include "profiles/Profile.h"

class CProfileDataFile;
class CStoerkonturVariableArray;

class CProfileDataMachiningCenter : public CProfilDaten {
    DECLARE_DYNAMIC(CProfileDataMachiningCenter)
public:
    // The ten clamp contours.
    enum SpannerKontur {
        kSpannerObenFest = 0,
        kSpannerObenLos = 1,
        kSpannerSeiteFest = 2,
        kSpannerSeiteLos = 3,
        kEtpZangeFest = 4,
        kEtpZangeLos = 5,
        kKonterprofilFest = 6,
        kKonterprofilLos = 7,
        kAdapterFest = 8,
        kAdapterLos = 9,
        kAnzahlKonturen = 10
    };
    // The contact search reports "no contact" by this value.
    static constexpr double kKeinKontakt = -9999999.0;
    // Step of the contact search (mm).
    static constexpr double kKontaktSchritt = 0.05;

    CProfileDataMachiningCenter();
    CProfileDataMachiningCenter(const CProfileDataMachiningCenter&) = delete;
    CProfileDataMachiningCenter& operator=(const CProfileDataMachiningCenter&) = delete;
    ~CProfileDataMachiningCenter() override;

    using CProfilDaten::operator=;

    // ---- Operations both types share -----------------------------------------
    // TRUE when the main fix position is not 0 (also for -1, "not set").
    bool HatHauptlage() const override { return m_nHauptlage != 0; }
    void GetKollisionskurve(CVektorArray& punkte) const final;
    bool GetKollisionsecken(CVektor& p0, CVektor& p2) const final;
    void GetHuellkurve(CVektorArray& punkte) const override;
    // Minimum from point 0, maximum from point 2; fewer than three points
    // throw krv::RangeError and store nothing.
    void SetKollisionskurve(const CVektorArray& punkte) override;
    void SetHuellkurve(const CVektorArray& punkte) override;
    void GetProfilNullpunkt(double& y, double& z) const override;
    void GetAnlagenNullpunkt(double& y, double& z, int& farbe) const override;
    void GetAnlage2Nullpunkt(double& y, double& z, int& farbe) const override;
    // (0, 0, Z offset of the zero position).
    void GetNullageVektor(CVektor& v) const override;
    void GetAnlagenVersatz(CVektor& v) const override { v = CVektor(0, 0, 0); }
    void GetKollisionsEcke(CVektor& v) const override;
    void GetProfilNullpunktRechts(CVektor& v) const override { v = CVektor(0, m_Common.DxfWidth, 0); }
    // Z fixed side, Z loose side, Y loose side, Z offset of the zero position.
    void GetSpannerOffsets(double& zFest, double& zLos, double& yLos, double& zNullage) const override;
    std::string GetUnterlageFestseite() const override;
    std::string GetUnterlageLosseite() const override;
    // Contours 0-5, then 7 and 6 from "Konterprofil_Los" and "Konterprofil_Fest".
    void LadeSpannerKonturen() override;
    // False: a machining centre never uses the lay-on as an extension. The
    // question resets the flag the database's machine-dependence column may
    // have set.
    bool IsAnlageAlsErweiterung() const override;
    // With erzwingen, or while the unloading cycle width is 0: the width
    // BerechneDiagonale gives, rounded half away from zero to 0.1 mm.
    void BerechneTaktweite(bool erzwingen) override;

    krv::Outcome LeseDatei(const std::string& pfadOderName) override;
    int SchreibeDatei(const std::string& verzeichnis) override;

    // ---- Operations of the family -------------------------------------------
    virtual PROFIL_KENNDATEN_MACHINING_CENTER& GetKenndaten() = 0;
    virtual const PROFIL_KENNDATEN_MACHINING_CENTER& GetKenndaten() const = 0;
    // With a manager and machine data of the active machine: contour 9 from
    // "Losseite_" + loose-side support name, contour 8 from "Festseite_" +
    // fixed-side support name, each only for a name of two or more characters.
    virtual void LadeAdapterKonturen();

    // ---- Helpers -------------------------------------------------------------
    // Clamp contour i (0..9); krv::RangeError outside.
    CProfile& GetSpannerKontur(int i);
    const CProfile& GetSpannerKontur(int i) const;
    // Reads "<tool directory of the active machine>/<name>.dxf" into the
    // contour as clamp polygons (type 16), replacing the polygons of the
    // contour's type mask. A missing or unreadable file, or a name that is
    // not a plain file name, leaves the contour empty (false); nothing is
    // reported.
    bool LadeDxfKontur(const std::string& name, CProfile& kontur);
    // Diagonal of the collision rectangle by fall direction: 0 or 1 the
    // diagonal, 2 the width, otherwise twice the diagonal.
    double BerechneDiagonale() const;
    // The clamp contact of both jaws (see the .cpp). Answers 0.
    int BerechneSpannerKontakt(double& zLos, double& zFest, double& yStartLos, double& yStartFest, double& zusatz,
                               double& halbeHoehe, CProfile& jawLos, CProfile& jawFest, CProfile* adapterLos,
                               CProfile* adapterFest, double zVersatz, bool setzeStart);
    // Moves the jaw lines upward from s in steps until one crosses a profile
    // line; answers the height of the first touch above r, rounded to 0.1 mm,
    // or kKeinKontakt. Only profile lines on the jaw's side of the threshold
    // s.x + w take part (below it for w > 0, above it otherwise).
    static double SucheKontaktabstand(const CLinieArray& profil, double w, const CLinieArray& jaw, const CVektor& s,
                                      double r, double e, double schritt);

protected:
    // The end of a database load whose profile part answered a and polygon
    // part b (0 each when loaded): the contours aligned to the drawing's
    // rotation and mirror (moved by the zero-position vector when asked), the
    // status cleared when both loaded, the record's values handed on. 1 when a
    // part failed, else 0.
    int DatenbankLadenAbschliessen(bool mitNullage, int a, int b);
    // The drawing's width and height, and the envelope and collision curves
    // of the record, from the drawing's bounds.
    void SetDrawingBounds(double minY, double minZ, double maxY, double maxZ);
    // The clamp contours from their DXF files, the counter-profiles from the
    // given names.
    void SpannerKonturenLaden(const std::string& konterLos, const std::string& konterFest);
    // Hands the values both machining centres' records share on to the base
    // record; reserve and maximal clamp-block distance as given.
    template <class Record>
    void GemeinsameKenndatenUebertragen(const Record& k, double reserve, double maxSpannbockabstand)
    {
        PROFIL_KENNDATEN_BASIS& b = m_Kenndaten;
        b.m_nArtikelNr = k.m_nArtikelNr;
        b.m_nFixPos = k.m_nFixPos;
        b.m_HuellkurveMin = k.m_HuellkurveMin;
        b.m_HuellkurveMax = k.m_HuellkurveMax;
        b.m_KollisionskurveMin = k.m_KollisionskurveMin;
        b.m_KollisionskurveMax = k.m_KollisionskurveMax;
        b.m_dDateiVersion = k.m_dDateiVersion;
        b.m_cMehrfachbelegung = 0;
        b.m_dReserve = reserve;
        b.m_dMaxSpannbockabstand = maxSpannbockabstand;
        b.m_dProfilNullpunktY = b.m_dProfilNullpunktZ = 0.0;
        b.m_dAnlagenNullpunktY = b.m_dAnlagenNullpunktZ = 0.0;
        b.m_szAnlagenBez.Set("");
        b.m_nAnlageAlsErweiterung = k.m_nAnlageAlsErweiterung;
        b.m_dVersatz = k.m_dZOffsetNullage;
    }

    // The unloading-magazine cycle width of the concrete record.
    virtual double& TaktweiteEntladeMagazin() = 0;
    // The lay-on-as-extension flag of the concrete record.
    virtual int32_t& AnlageAlsErweiterungFeld() = 0;

    // Reads the current line when it holds a key of the type; true when one
    // matched (whether or not its value was well-formed).
    virtual bool TypSchluesselLesen(CProfileDataFile& datei) = 0;
    // Writes the type's lines between "Bearb.-Darst." and "Anlage als Erweiterung".
    virtual void TypWerteSchreiben(CProfileDataFile& datei) = 0;
    // The lines "horz. Spanner Y-Abstand" to "Unterlage Losseite".
    void SpannerWerteSchreiben(CProfileDataFile& datei) const;
    // The key at the start of the current line with its value; a key without
    // colon records a syntax error and answers false.
    static bool Schluessel(CProfileDataFile& datei, const char* key, std::string& wert);

    // The machine variables of that machine type, or null.
    static const CStoerkonturVariableArray* MaschinenVariablen(int maschinenTyp);
    // A number of the file truncated to an integer (toward zero; NaN and
    // values outside the int range give INT_MIN, as the x86 conversion does).
    static int ZahlZuInt(double v);

private:
    std::array<CProfile, kAnzahlKonturen> m_SpannerKonturen;
};
