#pragma once
// CStab: a bar of profile with its sections (one part each), its rest-piece
// section and its three part machining data: the bar BG data (all sections'
// entries in bar coordinates), the rest-piece (separating-cut) BG data and
// the complete BG data. The bar also holds counts, offsets, flags, surfaces
// and the presetting groups that the host planned for it.
//
// The bar files (text and bar element XML) are read and written by
// StabDatei.h and StabElementXml.h; the rest length is computed in
// Restlaenge.cpp. A magazine place holds a bar as a CPlaceContent.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "camdata/CamArticle.h"
#include "camdata/MachiningSetting.h"
#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "jobs/BgDaten.h"
#include "jobs/JobModes.h"
#include "jobs/Teilabschnitt.h"
#include "machine/PlaceContent.h"
#include "platform/Object.h"

class CMakroEintrag;

class CStab : public CObject, public CPlaceContent {
    DECLARE_DYNCREATE(CStab)

public:
    // Index of the three BG data in m_BgDaten.
    enum BgIndex { kStabBg = 0, kRestBg = 1, kKomplettBg = 2 };
    static constexpr int kBgDatenAnzahl = 3;

    // -1 takes the manager's active machine type (0 without manager).
    explicit CStab(int machineType = -1);
    // Deep copy of the sections and the three BG data, links restored.
    CStab(const CStab& other);
    CStab& operator=(const CStab& other);
    ~CStab() override;

    // Initial values of every field; sections emptied, offsets from the
    // machine data of the machine type, rest length determined once.
    void Initialisieren(int machineType);
    // Every value field except the sections and the three BG data.
    void KopiereWerte(const CStab& other);
    // Values and sections (CTeilabschnitt::CopyWithBgDaten); of the bar and
    // rest-piece BG data only the profiles and the header.
    void CopyWithBgDaten(const CStab& other);
    void BgDatenLoeschen();

    // ---- Names ----------------------------------------------------------
    // "Stab_S"/"Stab_E" + "%05u"; empty for kinds other than 1 and 2.
    std::string GetStabName() const;
    static std::string StabNameFromIndex(int index);
    int GetIndex() const { return m_nArt + 10 * m_nNummer; }
    // "STAB_S%05d.txt" (or .xml); with withDirectory the bar-files
    // directory is put in front. Empty for kinds other than 1 and 2.
    std::string GetDateiName(bool withDirectory, bool xml) const;
    // The same with a directory of the caller's (empty: the bar-files directory).
    std::string GetDateiName(const std::string& directory, bool xml) const;
    std::string GetStabBgName() const;      // "STS"/"STE" + "%05d"
    std::string GetRestBgName() const;      // "TRS"/"TRE" + "%05d" + ".01"
    std::string GetKomplettBgName() const;  // "ALS"/"ALE" + "%05d"

    // ---- Getters and setters ----------------------------------------------
    int GetMachineTyp() const { return m_nMaschinenTyp; }
    std::string GetProfilTyp() const { return m_strProfilTyp; }
    int GetDxfRotation() const { return m_nDxfRotation; }
    bool GetDxfMirrow() const { return m_bDxfMirrow; }
    // The fix position after the last "." of the profile type; -1 without.
    int GetProfilExt() const;
    // Stores the type; rotation -1 asks the profile data for rotation and
    // mirroring (false when it cannot be had, the type stays stored).
    bool SetProfilTyp(const std::string& type, int dxfRotation, bool dxfMirror);
    bool SetProfilTypWithoutDB(const std::string& type, int dxfRotation, bool dxfMirror);
    // Offsets from that type's machine data; false (type 0, offsets 0) without.
    bool SetMachineTyp(int type);
    // Sections with the header's BG name take its values.
    void TeilabschnitteAktualisieren(const CBgKopfdaten& header);
    int GetTeilabschnittAnzahl() const { return static_cast<int>(m_Teilabschnitte.size()); }
    // Section k; k equal to the section count is the rest-piece section.
    // Throws krv::RangeError for other indexes.
    CTeilabschnitt& GetTeilabschnitt(int k);

    // ---- Rest length ---------------------------------------------------
    double RestlaengeBerechnen(double& separatingCut) const;
    double RestlaengeBestimmen();
    // For an error about sections that do not fit on the bar: the sections
    // (first and last name), the rest they leave and the bar's length.
    std::string AbschnitteText() const;

    // ---- Files -----------------------------------------------------------
    // Loads the bar from "<directory><barName>.xml" or, without one, ".txt".
    // A failure's record names the file as its message: 3001 a name that is
    // no bar file's or an entry that is no readable file, 3009 a CAM XML
    // file that cannot be read, 3006 sections that do not fit on the bar,
    // else the bar text reader's (see StabDateiLesen).
    [[nodiscard]] krv::Outcome StabLaden(int machineType, const std::string& directory, const std::string& barName);
    // Writes the bar element XML; the text file goes only after the XML
    // file was written and read back. A failure leaves the files as they
    // were: 55053 without a machine, 3005 for a bar kind that names no bar
    // file, 3001 (naming the directory or file as its message) when the bar
    // directory cannot be had or the file not be written, 3009 when the
    // written file does not read back.
    [[nodiscard]] krv::Outcome SaveElement();
    // Turns the bar to another fix position: the profile type takes the
    // position that orientation (quarter turns) and mirror lead to, every
    // section's BG is read again and turned where its header is in another
    // position. On failure the sections stay as they were and the profile
    // type is set back; the failure carries the read's record (which the
    // bar keeps too) or the turn's message box, and 55045 when the type has
    // no fix position. The caller reports it.
    [[nodiscard]] krv::Outcome StabDrehen(int orientation, bool mirror, bool profileDatabase, krv::ReadMode readMode);
    // Evaluates and saves the BG data of every section that has one; a
    // failure carries the record of the first part that could not be saved
    // (which that part keeps too), the others are saved all the same.
    [[nodiscard]] krv::Outcome TeilabschnitteSpeichern();

    // ---- Preparation -----------------------------------------------------
    // Prepares the bar for machining: machineType -1 active, -2 effective;
    // mode 1 reload, read, evaluate, merge; 2 merge what is in memory; 3
    // reload, read, evaluate; 4 read without evaluation. Success when
    // prepared (or nothing was to be done); else the bar's error record,
    // which the bar keeps too, always with a number.
    [[nodiscard]] krv::Outcome StabAufbereiten(int machineType, krv::PrepareMode mode, bool continueAfterErrors);
    // The bar BG data with the rest piece's machine entries appended; null
    // without bar BG data.
    std::unique_ptr<CBgDaten> KomplettBgErzeugen() const;

    // ---- Status ----------------------------------------------------------
    // Worst status and flags from the sections' BG data or part headers.
    void StatusAusTeilabschnitten();
    // Worst status and flags from the macro calls and machine entries of the
    // complete BG data.
    void KomplettStatusPruefen(CBgDaten& complete);
    // The full evaluation: sections, rest-piece and complete BG data, rest
    // length and the DXF orientation check.
    int StatusErmitteln(bool withoutRestPiece);
    // The worst status re-evaluated from the part headers of the job.
    int StatusAktualisieren(bool& changed);

    // BG data 0 (bar), 1 (rest piece) or 2 (complete); null when missing or
    // for another index.
    CBgDaten* GetBgDaten(int index) const;
    CBgDaten* GetBgDaten() const override { return GetBgDaten(kStabBg); }
    void SetBgDaten(int index, std::unique_ptr<CBgDaten> bg);
    CHWQFehlerInfo& GetFehlerInfo() { return m_FehlerInfo; }

    // ---- Merging the sections into the bar BG data ------------------------
    // Copies every section's machine entries (and the rest piece's when it
    // is to be cut up) into the bar BG data, shifted to the section's place
    // and checked, then joins base elements across section boundaries.
    // Fails with 55009 without bar BG data (the bar's record untouched);
    // else a failure carries the bar's record (m_FehlerInfo keeps it too):
    // 55009 when entries or calls cannot be joined, 55008 when a copied
    // entry does not fit the bar.
    [[nodiscard]] krv::Outcome StabBgAufbauen(bool continueAfterErrors);
    // Shifts the entry to its section's place on the bar and checks it: the
    // space it needs before and after its section and, for cuts, special
    // tools and stock tools, its travel.
    bool BasisEintragPruefen(CBasisEintrag& entry, int sectionIndex);
    // Raises the section's space before and after to what the entry needs
    // beyond the section (flag bits 0x1 and 0x2 of the entry say it does).
    bool BasisEintragRaumPruefen(CBasisEintrag& entry, int toolType, int sectionIndex);
    // Hands the bar's presettings for the BG's element to the BG. When they
    // cannot be applied the BG gets status 3 and the failure carries the
    // BG's record (35169, which the BG keeps too).
    [[nodiscard]] krv::Outcome VorgabenAnwenden(CBgDaten& bg) const;
    // Joins grooves, slots and pockets that continue from section i into j.
    void BasisEintraegeZusammenfassen(int i, int j);
    // Joins the "M000757" calls that continue from section i into j into
    // one call of section i stretched over the gap. Fails with 55009 when
    // neither the stretched nor the unchanged call can be evaluated, or an
    // entry of the joined call does not fit the bar.
    [[nodiscard]] krv::Outcome MakrosZusammenfassen(int i, int j);
    // Section k; k at or beyond the section count is the rest-piece section.
    CTeilabschnitt& AbschnittOderRest(int k);

    // ---- Separating cuts and the rest piece -------------------------------
    // The largest cut width, projected by the section's cut angles, over the
    // entries of bg at the section's start (end 1) or end (end 2). A failure
    // carries 55010: for another end, or when there are none and the bar's
    // record has kind 0 (the bar keeps that record too).
    [[nodiscard]] krv::Outcome SchnittbreiteBestimmen(double& width, const CBgDaten& bg, int sectionIndex, int end);
    // The separating cuts of a bar whose rest is prepared alone: the
    // sections are packed against the bar end with the gap between them.
    // A failure carries the bar's record, else 55035 naming the bar.
    [[nodiscard]] krv::Outcome RestBgAllein(double gap, bool continueAfterErrors);
    // Places the sections on the bar, plans the separating and finishing
    // cuts in the separating-cut BG data, gives the rest piece its BG data
    // (cut up into waste when too short to be carried out) and merges the
    // sections into the bar BG data. A failure says why: 55043 without the
    // machine or its variables, 35169 when the presettings give none for the
    // work BG, 55035 when the rest cannot be cut up, else the failing step's
    // record. The bar's record is filled as by each step (55002 with the
    // missing machine variable, 55035 for a rest not cut, 55036 for a rest
    // not at the start), not for the failures that bring their own number.
    [[nodiscard]] krv::Outcome TrennschnitteErzeugen(bool continueAfterErrors);
    // Cut a rest piece longer than maxWaste into waste pieces with cuts at
    // the bar start (end); success when nothing is to be cut. A failure
    // carries 55035 saying why, or the record of a cut call not taken.
    [[nodiscard]] krv::Outcome ReststueckAmAnfangZerschneiden(CBgDaten& work, double maxWaste);
    [[nodiscard]] krv::Outcome ReststueckAmEndeZerschneiden(CBgDaten& work, double maxWaste);
    // Evaluates a macro call of the separating-cut BG in the frame of
    // section k (k = section count: the rest piece). A failure carries the
    // bar's record (m_FehlerInfo keeps it too): that of the last entry that
    // failed, its message naming bar, BG and part, else the call's own.
    [[nodiscard]] krv::Outcome TeilabschnittMakroAuswerten(CMakroEintrag& call, CBgDaten& workBg, int k);

    // ---- Cut macro calls ---------------------------------------------------
    // A new separating ("M000642", "M000645") or finishing ("M000646") cut
    // call in target: work side 5 (section start) or 6 (end), its X
    // position and two angles.
    CMakroEintrag* SchnittMakroErzeugen(const std::string& name, int side, int mirrorAxes, CBgDaten& target, double x,
                                        double angleA, double angleB, double direction);
    // Interprets the call in bg for section k and counts its entries in the
    // section. A failure carries the bar's record (m_FehlerInfo keeps it
    // too): 55010 when k is no section, 55009 when the call cannot be
    // interpreted. A call that only lacks a tool in its stock is kept: it
    // succeeds, the bar's record (55009) naming the place and the stock.
    [[nodiscard]] krv::Outcome SchnittMakroUebernehmen(CMakroEintrag& call, CBgDaten& bg, int k);
    // Moves position p from section k to the section before it, with the
    // gap g that the cuts between them need. A failure carries 55010 when k
    // is no section, 55052 when the sections would share a cut but the last
    // call is at a section start, 55020 (the bar keeps it too) when the cut
    // widths differ after the move, else the failing step's record.
    [[nodiscard]] krv::Outcome PositionVorherigerTeilabschnitt(double& p, double& g, CBgDaten& bg, int k);

private:
    // Copies section s's entries into the bar BG data with their twin and
    // chain links, and checks every copy. A failure carries the bar's
    // record (55009 for a copy without twin, 55008 for one that does not
    // fit); after errors it goes on and succeeds.
    [[nodiscard]] krv::Outcome EintraegeUebernehmen(int s, bool continueAfterErrors);
    // The preparation of a bar whose rest piece is prepared alone.
    [[nodiscard]] krv::Outcome RestAlleinAufbereiten();
    // Step of the preparation for section i: reads, presets and evaluates
    // its part and takes its status; a failure carries the bar's record.
    [[nodiscard]] krv::Outcome AbschnittAufbereiten(std::size_t i, krv::PrepareMode mode, CBgDaten& barBg,
                                                    bool allRotations);
    // Brings an older bar file up to the current version, saving each step.
    void VersionAnheben();
    // The BG data the separating cuts are planned in: the rest BG name, the
    // bar's profile type and length, the bar BG data's profile.
    std::unique_ptr<CBgDaten> ArbeitsBgErzeugen() const;
    // The bar BG data's profile from the first section's BG, and its header.
    void StabBgFuellen(CBgDaten& barBg, const CBgDaten& first) const;
    // New BG data of the rest-piece section for a rest of that length.
    void RestBgErzeugen(double restLength);
    [[nodiscard]] krv::Outcome ReststueckZerschneiden(CBgDaten& work, double maxWaste, bool atStart);
    // Numbers the work BG's calls for the n sections, takes its status and
    // first error into the bar and keeps it as the rest-piece BG data.
    void RestBgUebernehmen(CBgDaten& work, int n);
    // Copies section s's macro calls into the bar BG data, linked to their
    // twins, their steps pointing at the copied entries.
    void MakroEintraegeUebernehmen(int s);
    // Appends to the bar BG data a copy of the call linked to it as its twin.
    CMakroEintrag& MakroKopieAnhaengen(CMakroEintrag& source);
    // True when the bar's DXF orientation matches its profile data; else the
    // error record says why (kinds 31, 32).
    bool DxfPruefen();
    // A preparation that failed: the record keeps a number it has, else it
    // takes this one (with text as its first text when it has none); the
    // failure carries that record.
    krv::Outcome Refuse(krv::ErrorNumber number, const std::string& text = {});

public:
    // CPlaceContent: the bar BG data's name and profile.
    std::unique_ptr<CPlaceContent> Clone() const override { return std::make_unique<CStab>(*this); }
    std::string GetBgName() const override;
    CProfilDaten* GetProfilDaten() const override;
    bool GetProfileWidth(double& width) const override;
    const CProfilDaten* GetPartProfile() const override;

    // Fields in the order of the bar record.
    int m_nArt = 0;  // 1 start bar ("STAB_S"), 2 end bar ("STAB_E")
    int m_nNummer = 0;
    int m_nIstAnzahl = 0;
    int m_nSollAnzahl = 1;
    double m_dLaenge = 6000.0;
    double m_dOffsetAnfang = 0.0;
    double m_dOffsetEnde = 0.0;
    int m_bNullMarkierung = 0;
    double m_dTiefeNullMarkierung = 0.0;
    double m_dVerschnittoffset = 10.0;
    CTeilabschnitt m_Reststueck;
    std::string m_strInfo;
    CCamSurfaces m_Surfaces;
    std::vector<CTeilabschnitt> m_Teilabschnitte;
    uint8_t m_nFlag = 0;    // copied with the bar
    int m_bRestAllein = 0;  // rest prepared alone
    int m_bSpannenImLeerbereich = 0;
    int m_bVorgabenGueltig = 0;
    int m_bVorgabenBenutzen = 0;
    int m_bReststueckAmAnfang = 1;
    int m_bSequenzOptimiert = 0;
    int m_nSequenzIndexStart = -1;
    int m_nSequenzIndexEnde = -1;
    CProfilePresetting_Array m_Vorgaben;
    int m_bGesperrteMakros = 0;
    int m_bNichtBearbeitbar = 0;      // a section is not machinable
    int m_bTeilweiseBearbeitbar = 0;  // a section is partly machinable
    int m_bRestZuKurz = 0;
    int m_nStatus = 0;  // worst machinability status 0..3
    std::array<std::unique_ptr<CBgDaten>, kBgDatenAnzahl> m_BgDaten;
    CHWQFehlerInfo m_FehlerInfo;
    std::string m_strProfilTyp;  // article, ".", two-digit fix position
    int m_nDxfRotation = -1;
    bool m_bDxfMirrow = false;
    int m_nMaschinenTyp = 0;
    double m_dVersion = 4.0;
};

// The largest cutting width over all tool stocks of the active machine;
// 0.0 when the machine or its stocks cannot be had.
double GetMaxSawBladeWidthOfMachine();
