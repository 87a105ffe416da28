#pragma once
// CBgDaten: the machining data of one part (BG): its header, the macro calls
// read from its BG file, the machine entries made from them (owned here and
// nowhere else: every other holder is a non-owning view), the profile data of
// the article in its fix position and of the mirrored fix position, the
// profile contour drawing, the parameter lists that macro expressions reach,
// the side table, the programming planes, the clamp-contour cache and the
// BG's error record.
//
// Reading a BG text file: BgKopfdatenLesen (header), MakroGruppeLesen (one
// macro group), BgTextEinlesen (both, from a path); the text format is
// described in BgTextReader.h.
//
// Magazine places and combined parts read the profile data (GetProfil) and
// the combined-part values (m_nPlatzNr, m_bFlag, m_UebernahmeWerte,
// m_UebernahmeListe).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "camdata/CoordinateSystem.h"
#include "camdata/ElementIdentifer.h"
#include "camdata/TwinCoordinateSystem.h"
#include "foundation/DxfDaten.h"
#include "foundation/ErrorTable.h"
#include "foundation/KollQuader.h"
#include "foundation/Vektor.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "jobs/BgContourCache.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgMakroEintragListe.h"
#include "jobs/JobModes.h"
#include "macros/BasisEintragListe.h"
#include "macros/ConvertMacro.h"
#include "macros/ParameterEintrag.h"
#include "platform/Object.h"
#include "platform/TextFile.h"
#include "profiles/ProfilLage.h"
#include "profiles/ProfilPointer.h"

namespace krv {
struct BgCamServices;
}

class CBgDaten : public CObject, public CCamBgLink, public CConvertMacroBg {
    DECLARE_DYNCREATE(CBgDaten)

public:
    static constexpr int kAnzahlAllgemein = 40;       // G
    static constexpr int kAnzahlProfilmasse = 14;     // P
    static constexpr int kAnzahlWListe = 24;          // W
    static constexpr int kAnzahlSeitenvariablen = 9;  // E

    // One record of the side table: the side a call given for this side is
    // placed on, then the rotation codes used for 0, 90, 180 and 270 degrees.
    using SeitenSatz = std::array<int32_t, 5>;

    // -1 takes the manager's active machine type and its profile-data object
    // (0 and the base profile class without manager); any other value is kept.
    explicit CBgDaten(int machineType = 0);
    // Default construction followed by assignment.
    CBgDaten(const CBgDaten& other);
    // Deep copy; assigning a BG to itself does nothing.
    CBgDaten& operator=(const CBgDaten& other);
    ~CBgDaten() override;

    const std::string& GetName() const { return m_Kopfdaten.m_strBgName; }
    int GetMachineTyp() const { return m_nMaschinenTyp; }
    CBgKopfdaten& GetKopfdaten() { return m_Kopfdaten; }
    const CBgKopfdaten& GetKopfdaten() const { return m_Kopfdaten; }
    // The article's profile data in its fix position (never null after
    // construction) and of the mirrored fix position (null unless filled).
    CProfilDaten* GetProfilDaten() const override { return m_Profil.GetProfil(); }
    CProfilDaten* GetProfilDaten2() const { return m_Profil2.GetProfil(); }

    // The profile data when they name a profile, else null: what magazine
    // places, combined parts and the views take as the part's profile.
    CProfilDaten* GetProfil() const;

    // ---- machine entries and macro calls --------------------------------
    // Removes and destroys machine entry i: the entry is unlinked from its
    // chain and a partner that links back to it is cleared. False when i is
    // outside the entries.
    bool BasisEintragLoeschen(int index) { return BasisEintragLoeschen(index, true); }
    // As above; every macro call drops index i from its steps and renumbers
    // the later ones. The entry is destroyed with either flag: the list is
    // its only owner (BasisEintragEntnehmen hands one out instead).
    bool BasisEintragLoeschen(int index, bool loeschen) override;
    // As BasisEintragLoeschen, but hands the entry to the caller (its partner
    // link stays); null when i is outside the entries.
    std::unique_ptr<CBasisEintrag> BasisEintragEntnehmen(int index);
    // Removes macro call i and the machine entries it made; 0 when removed,
    // 1 when i is outside the calls or its entries cannot be removed.
    int MakroEintragLoeschen(int index);
    // Forgets all machine entries (every macro call empties its steps).
    void AuswertungZuruecksetzen();
    // The macro call whose steps hold the entry, null when none does.
    CMakroEintrag* GetMakroEintragFromBasisEintrag(const CBasisEintrag* eintrag) const;
    // Appends a new owned macro call for this BG (machine type, owner set).
    CMakroEintrag& MakroEintragHinzufuegen();
    // Position of the macro call that the converted macro embeds, -1 if none.
    int GetMakroEintragIndex(const CConvertMacro& makro) const;

    // ---- converted macros of the CAM model ----------------------------------
    // Appends the converted macro (machine type set, IDs renewed below the
    // BG's, parent = this BG); true. Null is refused.
    bool AddConvertMacro(std::unique_ptr<CConvertMacro> makro);
    // The same at an index (clamped to the list).
    bool InsertConvertMacro(int index, std::unique_ptr<CConvertMacro> makro);
    // Removes converted macro i and its machining settings in the header's
    // presettings; a macro call that is its embedded call leaves the calls
    // too. False when i is outside the list.
    bool DeleteConvertMacro(int index);
    // The converted macro at i, null outside the list.
    CConvertMacro* GetConvertMacro(int index) const;
    int GetConvertMacroCount() const { return m_ConvertMacros.GetSize(); }
    // Removes the old-style separating-cut macros an earlier bar preparation added.
    void TrennschnittMakrosEntfernen();
    // Converted macro i gets the ID "<BG ID>.<i+1>" with this BG as parent.
    void ConvertMacroIDsErneuern();
    // Whether a rename of element IDs could change anything in the BG: a
    // presetting names an element, or a macro of the new kind (whose elements
    // name their neighbours) is held. Macros of the old kind hold no references.
    bool KannReferenzenHalten() const;

    // ---- evaluation ---------------------------------------------------------
    // Evaluates the BG again from its profile and macro calls: entries and
    // planes rebuilt, then every converted macro converted (evaluate level 0
    // for mode 8, else 1) and every macro call of its own interpreted (order
    // code 8 for mode 8, else 15). Machine type -1 the active, -2 the
    // effective machine. Fails with status 3 when the profile, its name,
    // the profile type, the planes or the header are not usable; the failure
    // carries its error record, which m_FehlerInfo keeps too. konturGelesen:
    // the caller has just read the BG with its contour drawing and nothing
    // changed its profile since, so the drawing is kept, not loaded again.
    krv::Outcome BgAuswerten(krv::ReadMode modus, int16_t teilabschnittIndex, int maschinenTyp,
                             bool konturGelesen = false);
    // Interprets one macro call again: its entries go, its stored angle
    // (0..3 or 90/180/270) gives the rotation, it is placed on its side and
    // interpreted with the BG's tables. A failure leaves the call's status
    // 3 and carries its record: 7009 for any other angle, 7007 for a side
    // outside 0..6, 55050 when its old entries cannot be removed, else the
    // call's own record (6031 when it has none).
    krv::Outcome MakroEintragNeuAuswerten(CMakroEintrag& aufruf, krv::ReadMode auftrag);

    // ---- what the macro calls ask of the BG -------------------------------
    CBgDaten* GetBgDaten() override { return this; }
    int GetMaschinenTyp() const override { return m_nMaschinenTyp; }
    CBasisEintragListe& GetBasisEintraege() override { return m_BasisEintraege; }
    bool IstWandungserkennungEin() const override { return m_Kopfdaten.m_bWallDetection != 0; }
    int GetTeilabschnittIndex() const override { return m_nTeilabschnittIndex; }
    // The ID the entries of a call take: that of its converted macro, or
    // for a call of its own the BG's ID and the call's number (from 1).
    bool GetKonvertiertesMakroID(const CMakroEintrag& aufruf, std::string& id) override;
    bool HatAltmakroDaten(const CMakroEintrag& aufruf) override;
    void SetKonvertiertesMakroStatus(const CMakroEintrag& aufruf, int status) override;
    void KonvertiertesMakroIDErneuern(const CMakroEintrag& aufruf) override;
    CCamBgLink& GetCamBgLink() override { return *this; }
    int GetProgrammingPlaneCount() const override { return m_ProgrammingPlanes.GetSize(); }
    CCoordinateSystem* GetProgrammingPlane(int i) const override
    {
        return i >= 0 && i < m_ProgrammingPlanes.GetSize() ? m_ProgrammingPlanes.GetAt(i) : nullptr;
    }
    ParameterTabellen& GetBgTabellen() override { return m_Tabellen; }
    // The macro parameters U: a macro file's header is read into them and
    // they are the parameters the converted call is interpreted with.
    CParameterArray& GetKopfParameter() override { return m_MakroParameter; }
    int NaechsteEintragNummer() override { return ++m_nEintragNummer; }

    // ---- the BG in the CAM model ------------------------------------------
    // Renames an element ID in the presettings of the header.
    bool RenameElementID(const std::string& oldId, const std::string& newId) override;
    // True for the BG's own ID (out then points at this BG).
    bool GetElementPointerFromID(const std::string& id, CCamElementPointer& out) override;
    // Removes and deletes the entry when it is one of this BG's machine entries.
    bool DeleteMachineEntry(CCamMachineEntry* entry) override;
    // The BG's ID: "<prefix ID>." (SetID of prefix and number) when a prefix
    // is given, then the name up to its last '.' with the number after it.
    void SetElementIdFromBgName(const std::string& praefix, long nummer, const CCamElementPointer* parent);
    // Clears the modified flag of the BG and of its converted macros.
    void ModifiedFlagsLoeschen();

    // ---- evaluation state and names -------------------------------------
    // Computes the machinability 0..3 from the macro calls, the header's
    // validity and the profile data's state, sets the header's flags and
    // stores and answers it.
    int BearbeitbarkeitPruefen();
    // Copies the BG's first error (its own record, the profile's, a macro
    // call's); false when the BG is machinable or has none.
    bool GetFehler(CHWQFehlerInfo& fehler) const;
    // ---- presettings ---------------------------------------------------------
    // Merges the bar's presetting groups into the header's (by setting ID),
    // then hands every setting to the element it names. A setting for an
    // element the part does not have is an error (35169, posted and kept in
    // the BG's record): the presettings stay as they were and the answer is false.
    bool ApplyPresettings(const CPresetting_Array& vorgaben);
    // Every call and every converted macro's basic elements lose their settings.
    void ClearMachiningSettings();
    // Hands the header's settings to the basic elements, calls (by setting ID)
    // or, by element ID, to the call as its tool place. With the shift cut
    // active only settings of the bar's section 1 apply. False (35169
    // posted, presettings kept) when a setting names nothing of the part.
    bool ApplyMachiningSettings();

    // Makes the BG a placeholder part of that name (ID, counts, length
    // 1000.0); false when the name is empty or has no '.'.
    bool InitFromBgName(const std::string& bgName);

    // Turns the BG to another fix position of its profile: o quarter turns
    // (1..3), mirrored first when spiegeln is set. The BG changes only when
    // every step succeeds; otherwise the failure is told as a message box
    // (icon 48) whose text, in the record's message, is the host's (55046
    // the new profile cannot be had); it is empty for 55045 (the profile
    // type has no fix position) and 55047 (a converted macro cannot be
    // turned).
    krv::Outcome BgDrehen(int o, bool spiegeln, krv::ReadMode leseModus, bool alleDrehungen);
    // One copy per machining side that has machinings (calls or converted
    // macros), in side order: each keeps only the elements of its side, is
    // turned so that side is worked from above (sides 2 to 4; sides 1, 5, 6
    // stay) and evaluated again. A failure leaves no copies: BgDrehen's when
    // a copy cannot be turned, 55050 when a call of another side cannot be
    // removed.
    krv::Outcome BearbeitungsseitenAufteilen(std::vector<std::unique_ptr<CBgDaten>>& teile, krv::ReadMode leseModus,
                                             bool alleDrehungen) const;
    // The machining side of call i: for a converted macro's call the side of
    // the plane the macro refers to; -1 outside the calls.
    int ElementSeite(int aufrufIndex) const;
    // The side a machining side becomes when the BG is turned (see BgDrehen).
    static int SeiteDrehen(int o, bool spiegeln, int seite);
    // Turns the header's four cut angles and cut-position characters.
    static void SchnittdatenDrehen(CBgKopfdaten& kopf, int o, bool spiegeln);

    // ---- parameter lists and side variables -----------------------------
    // The parameter table set macro expressions of this BG are evaluated
    // against (slots W, E, V, G, P, U bound to this BG's lists).
    ParameterTabellen& GetParameterTabellen() { return m_Tabellen; }
    // Profile dimensions P from the profile data's two extent boxes.
    void SetBereicheFromProfile();
    // The profile data's three length values along the bar: the profile
    // length and the x of the envelope's and of the collision outline's
    // maximum corner; with anfangNull the x of both minimum corners is 0.
    void ProfilLaengeSetzen(double laenge, bool anfangNull);
    // Places a call given on side s with rotation code r: answers the side it
    // lies on and sets the side variables up for it. RangeError outside 0..6 / 0..3.
    int MakroAufSeiteSetzen(int seite, int drehung);
    // (0, -Bmax.y, -Bmin.z) of the profile's outline box.
    CVektor GetProfilVersatz() const;

    // ---- geometry ---------------------------------------------------------
    // Appends one box per mitred end (angle further than 0.01 from 90); true.
    bool GetCutEndBoxes(std::vector<CKollQuader>& boxes) const;
    // Adds a rectangular layer "PROFIL" of width W and height H to the
    // drawing; nothing when either is below 1.
    static void CreateProfileDxfLayer(CDxfDaten& drawing, double height, double width);
    // The point where the line a + t b enters the profile through one of the
    // BG's side planes; false (out = a) when a is outside the profile's hull
    // or no plane is hit against the direction b.
    bool FindPlaneHitByLine(const CVektor& a, const CVektor& b, CVektor& out) const;
    // The same with the side plane that was hit (null when none).
    bool FindPlaneHitByLine(const CVektor& a, const CVektor& b, const CCoordinateSystem*& ebene,
                            CVektor& out) const override;

    // ---- BG text files ----------------------------------------------------
    // Reads the header section of the BG's text file in the job directory
    // (name: a bare BG name, found there without regard to case). With
    // schliessen false the file stays open at the first macro line. Null
    // with the error record filled on failure; null without an error when
    // there is no manager or no machine data.
    std::unique_ptr<CBgKopfdaten> BgKopfdatenLesen(const std::string& bgName, bool schliessen);
    // The same from a given file with G machining groups of the machine.
    std::unique_ptr<CBgKopfdaten> BgKopfdatenLesenAusDatei(const std::filesystem::path& datei,
                                                           const std::string& bgName, int gruppenAnzahl,
                                                           bool schliessen);
    // Interprets the macro call with the BG's tables and closes its file; 1
    // (the call's state 3) when it fails, 0 with a warning when it made no
    // entries, else 0.
    int AufrufInterpretieren(CMakroEintrag& aufruf, int modus);
    // The header of the file into m_Kopfdaten, the file left open at the
    // first macro line; false (state 3, the file closed) when it cannot be
    // read.
    bool KopfdatenUebernehmen(const std::filesystem::path& datei, const std::string& bgName, int gruppenAnzahl);
    // Reads one macro group starting at the current line; 0 on success (the
    // line then holds the line that ended the group), 1 on failure.
    int MakroGruppeLesen(std::string& zeile, int leseModus);
    // Header and macro groups of a BG text file; 0 on success, 1 on failure
    // (status 3, error record filled). Profile data, interpretation and the
    // CAM conversion are not touched.
    int BgTextEinlesen(const std::filesystem::path& datei, const std::string& bgName, int gruppenAnzahl, int leseModus);

    // Loads the BG from the job directory: its CAM XML file "<name>.xml" when
    // there is one, else its text file (profile data looked up, contour
    // loaded when asked, macro calls read; then converted and saved as CAM
    // XML, and the text file deleted only once the XML file was written).
    // Machine type -1 the active, -2 the effective machine. A failure
    // carries its error record (which m_FehlerInfo keeps too) and leaves
    // status 3.
    krv::Outcome BgDateiEinlesen(const std::string& bgName, int leseModus, int16_t teilabschnittIndex, bool konturLaden,
                                 bool profilFehltFatal, int maschinenTyp, bool profilDatenbank, int camOption = 0);
    // Writes the BG as CAM XML into the job directory. A failure carries
    // error 3001/101 naming the file (m_FehlerInfo keeps it too).
    [[nodiscard]] krv::Outcome BgDateiSchreiben();
    // Loads the profile contour drawing (a rectangle of the outline when the
    // DXF file cannot be read). Without zeichnen only what the loading does
    // to the profiles is done: the mirrored fix position's profile fetched
    // and the article number set; the drawing stays as it is.
    void ProfilDxfLaden(bool zeichnen = true);

    // ---- fields (in the order of the original record) -----------------------
    int32_t m_nMaschinenTyp = 0;
    int32_t m_nReserve1 = 0;
    int32_t m_nStatus = 3;  // machinability 0..3; 3 = not machinable or not read
    int32_t m_nReserve2 = 0;
    int32_t m_nReserve3 = 0;
    double m_dReserve1 = -9999999.0;
    double m_dReserve2 = -9999999.0;
    int16_t m_nTeilabschnittIndex = -1;
    CBasisEintragListe m_BasisEintraege;    // owned, parent = this
    CBgMakroEintragListe m_MakroEintraege;  // macro calls in file order
    CProfilPointer m_Profil;
    CDxfDaten m_ProfilDxf;   // contour of the cross-section
    CDxfDaten m_ProfilDxf2;  // not copied
    // Height and width of the outline the CAM XML reading drew into the
    // empty drawing (BgAusBarAuswerten); only BgXmlEinlesen looks at it, right
    // after the reading. Not copied.
    std::optional<std::pair<double, double>> m_GelesenerUmriss;
    CProfilPointer m_Profil2;  // mirrored fix position
    CBgKopfdaten m_Kopfdaten;
    ParameterTabellen m_Tabellen;
    CParameterArray m_MakroParameter;  // U
    CHWQFehlerInfo m_FehlerInfo;
    // The warnings that reading and evaluating the BG gave (a call that makes
    // no machining), in order, for the operation that asked for the
    // evaluation to report; a copy of the BG does not take them.
    krv::Notices m_Hinweise;
    std::array<SeitenSatz, 7> m_SeitenTabelle{};
    // Side and first rotation code of side-table record 1: the fix-position
    // record the profile data takes when the profile is not found.
    CProfilLage m_FixLageSatz{1, 0};
    CParameterArray m_Allgemein;                                // G, 40
    CParameterArray m_Profilmasse;                              // P, 14
    CParameterArray m_WListe;                                   // W, 24
    CCoordinateSystem_pArray m_ProgrammingPlanes;               // owned
    std::unique_ptr<krv::BgContourCache> m_pClampContourCache;  // owned, may be null
    CConvertMacro_pArray m_ConvertMacros;                       // owned; they embed their macro calls
    // How many of the first converted macros are known to carry the IDs of
    // their positions under the BG ID m_strNummerierteIDsBg (as
    // ConvertMacroIDsErneuern leaves them): appending one more then numbers
    // only the new one, instead of all of them for every macro of a part.
    int m_nNummerierteIDs = 0;
    std::string m_strNummerierteIDsBg;
    // Set while ConvertMacroIDsErneuern numbers the macros of a BG in which
    // nothing could hold a reference: the renames their new IDs ask for are
    // skipped (each would walk every macro for nothing).
    bool m_bOhneReferenzen = false;
    CElementIdentifer m_ElementId;
    uint8_t m_bModified = 0;
    uint8_t m_bGedrehtGelesen = 0;  // read anew for a bar turned to another fix position
    krv::TextFileReader m_Datei;    // open only while the BG file is read
    int32_t m_nZeilenZaehler = 0;   // number of the BG-file line last read
    double m_dBgVersion = 11.0;
    int32_t m_nEintragNummer = 0;           // running number the converted calls' entries take
    std::array<double, 3> m_MakroOffset{};  // X, Y, Z added to axis-related macro parameters
    CParameterArray m_Seitenvariablen;      // E, 9
    CParameterArray m_VariablenListe;       // V, empty

    // Combined-part values that magazine places read and write.
    int m_nPlatzNr = -1;                        // magazine place the BG was combined for
    bool m_bFlag = false;                       // a combined part keeps it only when every gathered part has it
    std::array<double, 4> m_UebernahmeWerte{};  // four values a combined part takes over
    std::vector<double> m_UebernahmeListe;      // the list a combined part takes over

private:
    void Initialisieren();
    // The header's settings handed out; fehlend gets the IDs nothing took.
    bool EinstellungenVerteilen(std::vector<std::string>& fehlend);
    void UnbekannteEinstellungenMelden(const std::vector<std::string>& fehlend);
    void TabellenBinden();
    // Deep copies of the source's converted macros, their entry links moved
    // onto this BG's entries at the same positions.
    void KonvertierteMakrosKopieren(const CBgDaten& quelle);
    bool MakroOffsetAnwenden(CParameterEintrag& p);
    int GruppenFehler(CMakroEintrag& aufruf);
    // The macro-group reader's steps: an error of the group's line (the call
    // fails, 1); the next line (false at the end of the file); a line with a
    // NUL byte, which fails the call; the lines from the group line to the
    // parameter count, and the assignment lines (0 read, 1 failed).
    int GruppeFehler(CMakroEintrag& aufruf, krv::ErrorNumber nummer, int art, const std::string& zeile,
                     const std::string& text2 = {});
    bool GruppeZeileLesen(std::string& zeile);
    bool GruppeZeileBeschaedigt(CMakroEintrag& aufruf, const std::string& zeile);
    int MakroKopfLesen(CMakroEintrag& aufruf, std::string& zeile);
    int MakroZuweisungenLesen(CMakroEintrag& aufruf, std::string& zeile);
    // The failure of a read or an evaluation: the error record m_FehlerInfo
    // was given.
    krv::Outcome ReadFailure() const;
    // The CAM XML branch of BgDateiEinlesen: reads the file at the read
    // mode's level; 0 read, 1 failed. found is the entry's type as the
    // look-up told it (a final link not followed).
    int BgXmlEinlesen(const std::filesystem::path& xml, std::filesystem::file_type found, int leseModus,
                      bool konturLaden, bool profilDatenbank, int camOption, const krv::BgCamServices& services);
    // Whether ProfilDxfLaden would draw just this outline, looking for no DXF
    // file; then it does what the loading does to the profiles and answers
    // true, and the drawing stays.
    bool UmrissBehalten(const std::pair<double, double>& umriss);
    // The profile data of the text BG's profile type typ, by name or else
    // (profilDatenbank) by type; false when it is missing and that is fatal.
    bool ProfilSuchen(const std::string& typ, bool profilFehltFatal, bool profilDatenbank);
    // Reads the macro groups from the open BG file up to its end, then closes
    // it; false when some group could not be read (its call has state 3).
    bool MakroGruppenLesen(int leseModus);
};

// The side variables E of a table set come from SeitenVariablenSetzen of the
// macro calls (macros/MakroEintrag.h), shared with the macro interpreter.
