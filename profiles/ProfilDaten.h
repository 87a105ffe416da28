#pragma once
// CProfilDaten: the profile data of one article in one fix position: its
// name ("%s.%02d" of article and fix position), the common fix-position
// values of the profile database, the machine-independent characteristic
// values, the cross-section polygons and the error record of the last
// failure. Every machine type derives its own class (this machine:
// CProfileDataYrk); the virtual operations below are what all of them offer.
//
// Results: the int operations answer 0 for success and 1 for failure (the
// profile-file read answers its failure's record); a
// check (Pruefen) answers the status (0 valid, 2 invalid).
//
// Status m_nStatus: 3 after construction and after a profile-file error, 0
// after a successful load, 2 after a value failed a range check; a failed
// database load leaves it as it was.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/DxfGraphikAttribute.h"
#include "foundation/VektorArray.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "platform/Object.h"
#include "profiles/ContourPolygons.h"
#include "profiles/ProfilKenndaten.h"
#include "profiles/ProfilLage.h"
#include "profiles/ProfileDataCommon.h"

class CProfile;

// Error numbers and kinds used by the profile data.
inline constexpr int kFehlerArtSyntax = 1;              // kind: profile-file syntax error
inline constexpr int kFehlerArtHuellpolygon = 4;        // kind: envelope-polygon warning
inline constexpr int kFehlerArtBereich = 101;           // kind: value out of range
inline constexpr unsigned kTextWertAusserhalb = 35459;  // host text: value outside its range
inline constexpr unsigned kTextHuellpolygon = 33528;    // host text: envelope polygon too small

class CProfile;

class CProfilDaten : public CObject {
    DECLARE_DYNCREATE(CProfilDaten)
public:
    CProfilDaten();
    // Builds the members, then copies through the (own class's) operator=.
    CProfilDaten(const CProfilDaten& other);
    ~CProfilDaten() override;

    // ---- Virtual operations (the class's table, in order) ----------------
    void Serialize(CArchive& ar) override;
    virtual void AssertValid() const {}
    // Same name (trailing white space ignored, case-sensitive), main fix
    // position, series, description, DXF mirror and rotation, and the same
    // envelope and contour polygons after both sides were completed from the
    // database. Neither operand is changed: the database is read into copies.
    virtual bool operator==(const CProfilDaten& other) const;
    bool operator!=(const CProfilDaten& other) const { return !(*this == other); }
    // Copies the base fields; subclasses copy their block when the source is
    // of their class. The contour cursor and the orientation record are not copied.
    virtual CProfilDaten& operator=(const CProfilDaten& src);
    virtual double GetDateiVersion() const { return 0.0; }
    virtual void SetDateiVersion(double) {}
    virtual void SetzeStandardwerte(double minY, double minZ, double maxY, double maxZ);
    // Completes the profile from the profile database. A failure answers
    // number 3072 naming the profile; the status is left as it was.
    virtual krv::Outcome LadeAusDatenbank(bool ohneAnlagenausgleich)
    {
        (void)ohneAnlagenausgleich;
        return DatenbankFehler();
    }
    virtual bool HatHauptlage() const { return false; }
    virtual bool UebertrageKenndaten() { return false; }
    virtual double GetMinY() const { return 0.0; }
    virtual double GetMinZ() const { return 0.0; }
    virtual double GetMaxY() const { return 0.0; }
    virtual double GetMaxZ() const { return 0.0; }
    // Four corners (x = 0): (min y, min z), (min y, max z), (max y, max z), (max y, min z).
    virtual void GetKollisionskurve(CVektorArray& punkte) const { (void)punkte; }
    // Corners 0 and 2 of the collision curve, as GetKollisionskurve gives
    // them; false when it has fewer than three points. A layout that keeps
    // the rectangle as its two corners answers without building the list.
    virtual bool GetKollisionsecken(CVektor& p0, CVektor& p2) const;
    virtual void GetHuellkurve(CVektorArray& punkte) const { (void)punkte; }
    // Minimum from point 0, maximum from point 2; fewer than three points
    // throw krv::RangeError and store nothing.
    virtual void SetKollisionskurve(const CVektorArray& punkte) { (void)punkte; }
    virtual void SetHuellkurve(const CVektorArray& punkte) { (void)punkte; }
    virtual int IstGesperrt() const { return 0; }
    virtual bool IsAnlageAlsErweiterung() const { return false; }
    virtual void GetProfilNullpunkt(double& y, double& z) const
    {
        (void)y;
        (void)z;
    }
    virtual void SetProfilNullpunkt(double y, double z)
    {
        (void)y;
        (void)z;
    }
    virtual void GetAnlagenNullpunkt(double& y, double& z, int& farbe) const
    {
        (void)y;
        (void)z;
        (void)farbe;
    }
    virtual void GetAnlage2Nullpunkt(double& y, double& z, int& farbe) const
    {
        (void)y;
        (void)z;
        (void)farbe;
    }
    virtual bool GetAnlagenBez(std::string& text, bool flag = false) const
    {
        (void)text;
        (void)flag;
        return false;
    }
    virtual bool GetAnlage2Bez(std::string& text, bool flag = false) const
    {
        (void)text;
        (void)flag;
        return false;
    }
    virtual void SetAnlagenBez(const std::string& text) { (void)text; }
    virtual void GetNullageVektor(CVektor& v) const { (void)v; }
    virtual void GetAnlagenVersatz(CVektor& v) const { (void)v; }
    virtual void GetKollisionsEcke(CVektor& v) const { (void)v; }
    virtual void GetProfilNullpunktRechts(CVektor& v) const { (void)v; }
    virtual double GetAnlagenBreite() const { return m_Kenndaten.m_dAnlagenBreite; }
    virtual void GetSpannerOffsets(double& a, double& b, double& c, double& d) const
    {
        (void)a;
        (void)b;
        (void)c;
        (void)d;
    }
    virtual std::string GetUnterlageFestseite() const { return {}; }
    virtual std::string GetUnterlageLosseite() const { return {}; }
    // Takes over a drawing's contour (widens the collision rectangle, sets
    // the DXF width and height) and brings the polygons into the unrotated
    // drawing orientation. K may be null. Always true.
    virtual bool UebernehmeKontur(CProfile* kontur, bool flag = false);
    // Checks the profile's values; the status (0, 2 or 3) stays in m_nStatus
    // and a failure answers the record that m_FehlerInfo also keeps.
    virtual krv::Outcome Pruefen() { return PruefAntwort(3); }
    virtual void LadeSpannerKonturen() {}
    virtual void BerechneTaktweite(bool flag) { (void)flag; }
    virtual int BerechneSpannerVersatz(bool a, bool b)
    {
        (void)a;
        (void)b;
        return 0;
    }
    virtual void BerechneDruckPosition() {}
    // Reads the profile file; a failure answers its record (the number, the
    // file and the line), which also stays in m_FehlerInfo.
    virtual krv::Outcome LeseDatei(const std::string& pfadOderName)
    {
        return krv::Outcome::Fail(krv::kErrProfileFileLine, kFehlerArtSyntax, pfadOderName);
    }
    virtual int SchreibeDatei(const std::string& verzeichnis)
    {
        (void)verzeichnis;
        return 1;
    }

    // ---- Contour polygons -------------------------------------------------
    // Cursor walk over the contour polygons; null at the end (and after it).
    CVektorArray* GetFirstContourPolygon();
    CVektorArray* GetNextContourPolygon();
    CVectorArrayWithType& GetHuellPolygon() { return m_Konturen.m_HuellPolygon; }
    const CVectorArrayWithType& GetHuellPolygon() const { return m_Konturen.m_HuellPolygon; }
    CContourPolygons& GetKonturPolygone() { return m_Konturen; }
    const CContourPolygons& GetKonturPolygone() const { return m_Konturen; }

    // Copies the error record when the status is not 0 and the record's kind
    // is set; false (argument untouched) otherwise.
    bool GetFehlerInfo(CHWQFehlerInfo& info) const;

    // ---- Fix positions and orientation -------------------------------------
    // Re-orients the profile to the fix position of the name's suffix ("...nn").
    // With ohneVerschiebung the rectangles keep their place; without
    // auchMitAnlage a profile whose lay-on is an extension is refused. False
    // when the name has no suffix, the profile has no outer contour or no
    // collision rectangle; the profile is then unchanged.
    bool SetzeLageAusName(const std::string& name, bool ohneVerschiebung, bool auchMitAnlage);
    // Permutes the axes of the four stored points of m_Kenndaten for the
    // record's side and index and keeps the record (not owned). Null: ignored.
    void SetLage(const CProfilLage* lage);
    const CProfilLage* GetLage() const { return m_pLage; }

    // ---- Geometry queries and checks ----------------------------------------
    // The reference point of a machining side (1..6) for an orientation type (0..3).
    CVektor GetBezugspunkt(int seite, int typ) const;
    void GetBezugspunkt(CVektor& punkt, int seite, int typ) const { punkt = GetBezugspunkt(seite, typ); }
    // Base point, extents and angles of a side; false for sides outside 1..6.
    // Throws krv::RangeError when the collision rectangle has fewer than three points.
    bool GetSeitenDaten(int seite, CVektor& basis, double& ausdehnung1, double& ausdehnung2, double& winkelX,
                        double& winkelY) const;
    // Profile point -> side coordinates, and back.
    bool GetKonturPunkt(int seite, int typ, bool tauschen, CVektor& punkt, bool relativ) const;
    bool GetKonturPunktMitOffset(int seite, int typ, bool tauschen, CVektor& punkt, bool relativ) const;
    // How far the lay-on drawing stands out beyond the collision rectangle
    // (reads "<DXF directory>/<designation up to its last point>.dxf").
    double GetAnlagenUeberstand(double x) const;
    bool IsPunktInHuelle(const CVektor& punkt, double toleranz) const;
    // Appends the contour polygons: outer ones as type 4, inner ones as type 8.
    void ErzeugeProfilKontur(CProfile& kontur) const;
    // The same contour as a new profile shared by every caller: built once
    // and kept while the contour polygons and their winding types stay the
    // same to the bit (they are public and may change at any time).
    std::shared_ptr<const CProfile> GetProfilKontur() const;
    // False (error kind 101, status 2, host text 35459) when v is outside [lo, hi].
    bool WertImBereich(double v, double lo, double hi, const std::string& name);
    // Envelope-polygon check; a failure leaves a warning (kind 4) in the
    // error record while the status is 0.
    void PruefeHuellpolygon(double rand);

    // ---- Fields ---------------------------------------------------------------
    int32_t m_nStatus = 3;
    int32_t m_nZaehler = 0;  // the profile's counter; bar preparation resets it
    std::string m_strName;
    CProfileDataCommon m_Common;
    PROFIL_KENNDATEN_BASIS m_Kenndaten;
    CHWQFehlerInfo m_FehlerInfo;
    const CProfilLage* m_pLage = nullptr;  // not owned, not copied
    int32_t m_nHauptlage = -1;
    CContourPolygons m_Konturen;
    bool m_bFlag9 = true;                // copied, not read here
    bool m_bAusZweitdatenbank = false;   // fix-position data came from the secondary database
    CProfilZeichenwerte m_Zeichenwerte;  // drawing values of the section views

protected:
    // The article part of the name (up to its last point) and the database
    // key used by the loaders: m_Common.ArticleNr, or the name's article part.
    std::string GetArtikel() const;
    // The failure of a profile-file read: the record the reading left.
    krv::Outcome LeseFehler() const { return krv::Outcome(m_FehlerInfo.m_FehlerDaten); }
    // The failure of a database load: the profile is not known there.
    krv::Outcome DatenbankFehler() const { return krv::Outcome::Fail(krv::kErrPartProfileUnknown, m_strName); }
    // The answer of a check that ended with this status: success for 0,
    // otherwise the check's record.
    krv::Outcome PruefAntwort(int status) const
    {
        return status == 0 ? krv::Outcome() : krv::Outcome(m_FehlerInfo.m_FehlerDaten);
    }
    // Ends a running walk over the contour polygons (after the list changed).
    void KonturCursorZuruecksetzen() { m_nKonturPos = -1; }

private:
    int m_nKonturPos = -1;  // cursor of GetFirst/GetNextContourPolygon
    // GetProfilKontur's last contour (a copy starts from its source's).
    mutable std::mutex m_KonturSperre;
    mutable std::shared_ptr<const CProfile> m_pProfilKontur;
};

// Splits a profile name at its last point: article and fix position
// (-1 without a point, or when the suffix is no number).
void ProfilNameZerlegen(const std::string& name, std::string& artikel, int& fixPos);
