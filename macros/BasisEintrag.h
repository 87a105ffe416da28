#pragma once
// CBasisEintrag: one machining operation of a bar as the machine carries it
// out: a base-element script ("B000nnn", with its graphic script "G000nnn")
// evaluated against one bar, profile, machining side, the machine's units and
// its tools. It holds what it was made from (name, BG, side, parameter
// tables), what the script computed (position, vectors, ranges, polygon,
// free-cut boxes, tool requirement, graphic elements) and what the machine
// fitting found (unit, tool place, swivel angles, spindle contour), and its
// own error record with the evaluation state (0 evaluated, 2 with a warning,
// 3 failed or not evaluated).
//
// The entries of a part machining are owned by its CBasisEintragListe
// (BasisEintragListe.h); CBasisEintragPtrArray (BasisEintragPtrArray.h) is
// the array of entry pointers that does not own.
//
// Jump labels are kept per script run, which is how runs on several threads
// stay apart.

#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "camdata/CamMachineEntry.h"
#include "camdata/MachiningSetting.h"
#include "camdata/Wandung.h"
#include "foundation/BlockCache.h"
#include "foundation/ErrorTable.h"
#include "foundation/KollQuader.h"
#include "foundation/MyTypedPtrArray.h"
#include "foundation/Schwenkwinkel.h"
#include "foundation/SharedCopy.h"
#include "foundation/Vektor.h"
#include "foundation/VektorArray.h"
#include "frame/FehlerDaten.h"
#include "machine/ToolPlace.h"
#include "macros/BasisEintragRecords.h"
#include "macros/BasiselementToolData.h"
#include "macros/ParameterEintrag.h"
#include "platform/Object.h"

class CBgDaten;
class CBasisFile;
class CBasisStoerbereich;
class CUnitContour;
class CNewBasicElement;
class CProfilDaten;
class CProfile;
class CMachine;
class CSaveMachine;
class CStoerkonturVariableArray;

// The four tables a script run reads: the caller's work table, the system
// parameters (at least 36), the offset parameters (X, Y, Z offsets first) and
// the base-element parameters.
struct BasisParameterSatz {
    CParameterArray* m_pArbeit = nullptr;
    CParameterArray* m_pSystem = nullptr;
    CParameterArray* m_pOffset = nullptr;
    CParameterArray* m_pBasis = nullptr;
};

// A range of minimum and maximum corners; empty (minimum above maximum) after reset.
struct BasisBereich {
    CVektor m_Min{100000.0, 100000.0, 100000.0};
    CVektor m_Max{-100000.0, -100000.0, -100000.0};
    void Leeren() { *this = BasisBereich(); }
    void Erweitern(int achse, double wert);  // achse 0 X, 1 Y, 2 Z
};

struct Rechteck {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// What a macro step sets on the entry it makes (the steps of a macro call).
struct BasisMakroDaten {
    std::string m_strMakroDatei;      // "M" and six digits
    bool m_bVonMakro = false;         // made by a macro step
    int m_nGeschriebeneSeite = 1;     // the step's side as the macro writes it
    int m_nAnfahrseite = 0;           // approach side preset
    int m_nAnfahrcode = 0;            // approach code 0..3
    int m_nSpiegelbits = 0;           // bits 1 X, 2 Y, 4 Z
    CVektor m_Nullpunkt;              // the macro's zero point
    bool m_bSeiteGesperrt = false;    // its side is locked automatically
    bool m_bFolgtVorgaenger = false;  // "Reihenfolge: Vorgänger bearbeitet"
};

class CBasisEintrag : public CObject, public CCamMachineEntry {
    DECLARE_DYNCREATE(CBasisEintrag)

public:
    CBasisEintrag();
    // -1: the manager's active machine type; without manager, or 0, the key stays 0.
    explicit CBasisEintrag(int machineKey);
    CBasisEintrag(const CBasisEintrag& other);
    CBasisEintrag& operator=(const CBasisEintrag& other);
    ~CBasisEintrag() override;
    // A job makes and drops thousands of entries (copies for the tool search
    // and the wall checks): their blocks are kept for the next ones.
    static void* operator new(std::size_t size) { return krv::TakeBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { krv::GiveBlock(block, size); }

    // Back to the state of a new entry (state 3, empty names and ranges,
    // unset swivel angles, nine offset-table elements).
    void Reset();

    // ---- Identification --------------------------------------------------
    // The element ID (the CAM element's ID, a point and a number).
    using CElementIdentifer::SetID;
    void SetID(const std::string& id) { StoreID(id); }
    int GetMachineKey() const { return m_nMaschinenTyp; }
    int GetStatus() const { return m_nStatus; }
    void SetStatus(int status) { m_nStatus = status; }
    const std::string& GetBasiselementName() const { return *m_pStrings[kNameBasiselement]; }
    void SetBasiselementName(const std::string& name) { *m_pStrings[kNameBasiselement] = name; }
    const std::string& GetNcUnterprogramm() const { return *m_pStrings[kNameNcUnterprogramm]; }
    const std::string& GetWeitereSeiten() const { return *m_pStrings[kNameWeitereSeiten]; }
    const std::string& GetMakroName() const { return *m_pStrings[kNameMakro]; }
    void SetMakroName(const std::string& name) { *m_pStrings[kNameMakro] = name; }
    const std::string& GetMakroText() const { return *m_pStrings[kNameMakroText]; }
    int GetTyp() const { return m_nTyp; }

    // ---- The CAM model's view of a machine entry -------------------------
    int GetCamState() const override { return m_nStatus; }
    double GetCamPositionX() const override { return m_dPosX; }
    int GetCamMillingDirection() const override { return IstWerkzeugGeeignet() ? 1 : 0; }
    std::unique_ptr<CCamMachineEntry> CloneCamEntry() const override { return std::make_unique<CBasisEintrag>(*this); }

    // ---- Side, mirror and position ----------------------------------------
    int GetBearbeitungsseite() const { return m_nSeite; }
    void SetBearbeitungsseite(int side) { m_nSeite = side; }
    int GetSpiegelachse() const { return m_nSpiegelachse; }
    void SetSpiegelachse(int axis) { m_nSpiegelachse = axis; }
    bool IstGespiegelt() const { return m_bGespiegelt; }
    void SetGespiegelt(bool mirrored) { m_bGespiegelt = mirrored; }
    int GetEinheitenseite() const { return m_nEinheitenseite; }
    CVektor GetElementPosition() const { return CVektor(m_dPosX, m_dPosY, m_dPosZ); }
    // 0 after setting the side direction and reference vectors for sides 1..6; 1 otherwise.
    int SeitenvektorenSetzen(int side);
    CVektor GetRichtungsvektor() const { return m_Richtung; }
    CVektor GetReferenzvektor() const { return m_Referenz; }
    CVektor GetEintauchvektor() const { return m_Eintauch; }
    double GetRichtungswert() const { return m_dRichtungswert; }

    // ---- Script run ------------------------------------------------------
    // Runs the entry's base-element script at the pass level (8 from the
    // evaluation): 0 when it ran to its end and the end check passed; 1 when
    // it stopped (state and error record say why).
    int SkriptAuswerten(const BasisParameterSatz& satz, int level);
    // Resets the run's results and finds the script (null when not loaded).
    CBasisFile* SkriptVorbereiten(const BasisParameterSatz& satz);
    // The graphic script pass; 0 normal end, 1 after an error (state 3).
    int GraphikAuswerten(const BasisParameterSatz& satz, int level);
    // GraphikAuswerten at level 11 with the caller's tables of satz, as
    // Auswerten runs it (offsetWieT7: the entry's T7, system parameters and
    // T5 hold the offset, system and base tables of satz already, T5 but
    // the value of the depth parameter): a pass on the same inputs, these
    // tables among them, takes over what a kept one wrote instead of running
    // again.
    int GraphikLaufAuswerten(const BasisParameterSatz& satz, bool offsetWieT7);
    // The graphic pass again on private copies of the tables.
    bool GraphikNeuAuswerten();
    // An entry that took over a kept graphic pass (GraphikUebernehmen): the
    // fields the pass sets, on the other side. While the entry holds the
    // pass they are what it held before; Zuruecksetzen puts that back and
    // keeps the pass here, Wiederholen gives it to the entry once more.
    struct GraphikStand {
        CBasisEintrag* eintrag = nullptr;
        bool angewendet = false;  // whether the entry holds the pass now
        std::vector<CGraphikElement> elemente;
        BasisBereich bereich;
        int aktuelleZeile = 0, testausgabe = 0, einheitenseite = 0;
        short seiteGelesen = 0;
        std::string meldung;
        std::array<bool, 9> mitTabelle{};  // T0..T7, system parameters the pass wrote
        std::array<CParameterTabelle, 9> tabellen;
        GraphikStand() = default;
        GraphikStand(GraphikStand&&) = default;
        GraphikStand& operator=(GraphikStand&&) = default;
        ~GraphikStand() { Zuruecksetzen(); }
        void Zuruecksetzen()
        {
            if (angewendet)
                Tauschen();
        }
        // False when no pass is kept here or the entry holds it already.
        bool Wiederholen()
        {
            if (eintrag == nullptr || angewendet)
                return false;
            Tauschen();
            return true;
        }
        void Tauschen();
    };
    // For an entry without graphic elements: takes over what the graphic
    // pass on its probe copy (ProbeKopie, then GraphikNeuAuswerten) would
    // take over from a pass kept before, so that the entry reads as that copy
    // would until stand puts it back. False, and nothing changed, when no
    // kept pass fits or when the copy would bind a table otherwise (one the
    // entry holds by its record's address). stand is one no entry took over.
    bool GraphikUebernehmen(GraphikStand& stand);
    // Evaluates the entry against the machine over table positions and units.
    // describing: type name of the CAM element or null.
    bool Auswerten(const BasisParameterSatz& satz, const char* describing, bool allowDiscCutterVariant,
                   bool rebindUnit);
    // Sets state, number and kind, the current line, clears the value and
    // line texts and reports the record.
    bool SetFehler(int state, krv::ErrorNumber number, int kind);

    static int GetTiefenParameterIndex(const std::string& baseElementName);
    static int GetTiefenBezugIndex(const std::string& baseElementName);
    int GetTiefenParameterIndex() const { return GetTiefenParameterIndex(GetBasiselementName()); }
    int GetTiefenBezugIndex() const { return GetTiefenBezugIndex(GetBasiselementName()); }

    // ---- Tool ------------------------------------------------------------
    CBasiselementToolData& GetToolData() { return m_ToolData; }
    const CBasiselementToolData& GetToolData() const { return m_ToolData; }
    const CToolPlace& GetWerkzeugplatz() const { return m_ToolData.m_AssignedPlace; }
    // The candidate the tool choice takes (invalid when none qualifies).
    // known (optional): the records that the search read through machine.
    CToolPlace GetWerkzeugplatz(CSaveMachine* machine,
                                const std::vector<std::pair<CToolPlace, const CToolData*>>* known = nullptr);
    // The tool search's checks. Keep check: the NC program's tool-place check
    // (WerkzeugplatzPruefen) when the module installed its services; a module
    // without them has no NC program to object, and every place is kept.
    // By tool record: the check of the record's own place.
    bool WerkzeugplatzBehalten(const CToolPlace& place);
    bool WerkzeugPruefen(const CToolData& tool);
    // Disc check: the disc must reach beyond its holder; wert receives the
    // clearance (radius minus the largest holder radius minus 2 mm) from the
    // NC program. Where no NC program gives a clearance the disc is accepted
    // and wert is left as it was.
    bool ScheibenfraeserPruefen(double& wert, const CToolPlace& place, double breite);
    // Acceptance: the machine must know the place's tool, the keep check must
    // keep it, and the assignment takes the place; callerPlace (when given)
    // receives the accepted place.
    bool WerkzeugplatzUebernehmen(const CToolPlace& place, CToolPlace* callerPlace);
    // Milling direction: false climb, true conventional.
    bool IstWerkzeugGeeignet() const;
    double GetSeitenAbstand() const;
    void TiefeAnWerkzeugAnpassen(double& allowance, const CToolData& tool);
    // What the wall-depth checks of one tool search keep between their
    // calls (the search does not change what the graphic pass reads): the
    // copy with its graphic elements drawn by a trial graphic pass, and the
    // walls found for each tool shape (tool type, radius, cutting width, the
    // radius asked for and the machining axes, which are all that shape
    // the swept outline, and the tool type the entry asks for, which decides
    // how the walls merge), and the section contour of the profile they were
    // found in.
    struct WandTiefenProbe {
        struct Waende {
            int typ = 0, eigenerTyp = 0;
            double radius1 = 0.0, breite = 0.0, radius = 0.0, a = 0.0, b = 0.0, c = 0.0;
            bool ok = false;
            CWandungArray walls;
        };
        std::unique_ptr<CBasisEintrag> kopie;
        GraphikStand stand;  // a kept pass the entry took over instead of a copy
        std::vector<Waende> waende;
        const CProfilDaten* schnittProfil = nullptr;
        std::shared_ptr<const CProfile> schnitt;
    };
    // Depth over the walls that a cutter of that radius meets. Without
    // graphic elements they come from a trial graphic pass on a copy; a
    // caller that asks for several tools of one search passes probe to keep
    // that copy and the walls found between the calls.
    bool TiefeUeberWandungen(double& depth, double radius, const CToolData& tool, WandTiefenProbe* probe = nullptr);
    bool IstEinfacheBearbeitung() const;
    bool KetteIstEinfacheBearbeitung() const;
    // The tool-search unit (-1 none yet).
    int GetEinheit() const { return m_nEinheit; }
    void SetEinheit(int unitIndex) { m_nEinheit = unitIndex; }
    // Collects the places of the tool-search unit into the place map.
    bool WerkzeugplaetzeSammeln(int toolType);

    // ---- Unit and positions ----------------------------------------------
    int GetBearbeitungseinheit() const { return m_nBearbeitungseinheit; }
    // Binds the entry to a unit index and marks its offset as fixed.
    void SetBearbeitungseinheit(int unitIndex)
    {
        m_nBearbeitungseinheit = unitIndex;
        m_bOffsetFest = true;
    }
    // The offset of the bound place in the frame the entry is machined in:
    // the table carries the part, so at the second table position the
    // place's Y is that table position's Y (as the clamp table element moves
    // the places); at the first position it is the offset bound.
    CVektor GetOffset();
    CVektor GetOffset() const;
    CVektor GetPosition() const { return m_Position; }
    // The bound unit's clamping offset, asked of the machine of the entry's
    // key under its lock on every call (0.0 when the lock is not granted).
    double GetBearbeitungseinheitWert() const;
    CVektor GetVerfahrbereichMinRoh() const { return m_VerfahrbereichMinRoh; }
    CVektor GetVerfahrbereichMaxRoh() const { return m_VerfahrbereichMaxRoh; }
    CVektor GetVerfahrbereichMin() { return m_VerfahrbereichMinRoh + GetOffset(); }
    CVektor GetVerfahrbereichMax() { return m_VerfahrbereichMaxRoh + GetOffset(); }
    CVektor GetBereichMin() const { return m_BereichA.m_Min; }
    CVektor GetBereichMax() const { return m_BereichA.m_Max; }
    CVektor GetBereichMinMitOffset() { return m_BereichA.m_Min + GetOffset(); }
    CVektor GetBereichMaxMitOffset() { return m_BereichA.m_Max + GetOffset(); }
    const BasisBereich& GetZeichenbereich() const { return m_BereichC; }
    CVektor GetStartPositionRoh() const { return m_Start; }
    CVektor GetEndPositionRoh() const { return m_Ende; }
    CVektor GetStartPosition() { return m_Start + GetOffset(); }
    CVektor GetEndPosition() { return m_Ende + GetOffset(); }
    void GetVerfahrpolygon(std::vector<CVektor>& out) const
    {
        if (&out != &m_Verfahrpolygon)
            out = m_Verfahrpolygon;
    }
    bool HatFreischnittquader() const { return m_nFreischnittVolumen != 0; }
    const CKollQuader& GetFreischnittquader() const
    {
        return m_pFreischnittquader ? *m_pFreischnittquader : KeinQuader();
    }
    bool HatFreiQuaderNachBearbeitung() const { return m_nFreiNachVolumen != 0; }
    const CKollQuader& GetFreiQuaderNachBearbeitung() const
    {
        return m_pFreiNachQuader ? *m_pFreiNachQuader : KeinQuader();
    }
    // The free-cut boxes to write: made (as new boxes) when not there yet.
    CKollQuader& Freischnittquader();
    CKollQuader& FreiQuaderNachBearbeitung();
    const CParameterArray& GetNcParameter() const { return m_T[4]; }
    const CParameterArray& GetOffsetTabelle() const { return m_T[1]; }
    // Table i (T0..T7) to change, and to read.
    CParameterArray& Tabelle(int i) { return i == 6 ? Systemparameter() : m_T[static_cast<size_t>(i)].Schreiben(); }
    const CParameterArray& Tabelle(int i) const
    {
        return i == 6 ? GetSystemparameter() : m_T[static_cast<size_t>(i)].Lesen();
    }
    // T6, the system parameters the entry was evaluated with: to read, to
    // change (the entry's own then), and to take anew (shared with other
    // entries that took equal ones lately).
    const CParameterArray& GetSystemparameter() const { return m_Systemparameter.Lesen(); }
    CParameterArray& Systemparameter() { return m_Systemparameter.Schreiben(); }
    void SetSystemparameter(const CParameterArray& table);
    // T7, the offset parameters, taken anew in the same way.
    void SetOffsetparameter(const CParameterArray& table);
    const std::vector<CGraphikElement>& GetGraphikElemente() const { return m_GraphikElemente; }

    // Error record: null when its kind is 0.
    const CHWQFehlerInfo* GetFehlerInfo() const
    {
        return m_FehlerInfo.m_FehlerDaten.m_nGruppe == 0 ? nullptr : &m_FehlerInfo;
    }
    CHWQFehlerInfo& FehlerInfo() { return m_FehlerInfo; }
    bool GetFehlerKopie(CHWQFehlerInfo& out) const;

    // ---- Swivel angles and candidates ------------------------------------
    bool GetSchwenkwinkelWerte(double& a, double& b, double& c) const;
    bool GetSchwenkwinkel(CSchwenkwinkel& out) const;
    void SetSchwenkwinkel(double a, double b, double c);
    CSchwenkwinkel GetSchwenkwinkelVorgabe(int* mode = nullptr) const;
    int GetSchwenkwinkelModus() const { return m_nVorgabeModus; }
    bool SchwenkwinkelVorgabeSetzen(const CSchwenkwinkel& w, int pass);
    bool SchwenkwinkelZuruecksetzen(int pass);
    int SchwenkwinkelIndexSuchen(const CSchwenkwinkel& w) const;
    int NaechsterSchwenkwinkelIndex() const;
    std::vector<CSchwenkwinkel>& Schwenkwinkeltripel() { return m_Schwenkwinkel; }
    int GetKandidat(int* rank = nullptr) const;
    bool KandidatMerken(int candidate, int rank);

    // ---- Links -----------------------------------------------------------
    CBgDaten* GetBgDaten() const { return m_pBgDaten; }
    // The profile of its part machining data (not owned), null when none.
    const CProfilDaten* GetProfil() const { return m_pProfil; }
    void SetProfil(const CProfilDaten* profil) { m_pProfil = profil; }
    void SetBgDaten(CBgDaten* bg) { m_pBgDaten = bg; }
    // Moves offset and position by dx along X.
    void VerschiebenXVektor(double dx);
    // A new entry evaluated again from this entry's persistent tables (base
    // element, system and offset parameters, a fresh work table); never null.
    // When that evaluation fails without an error of its own, the copy has
    // state 3 with error 1080 (kind 84). The copy keeps no reference into the
    // temporary tables.
    std::unique_ptr<CBasisEintrag> KopieNeuAuswerten(bool rebindUnit) const;
    // The same evaluation on the entry itself, for a copy the caller made and
    // no longer needs (saves copying it once more); never null.
    static std::unique_ptr<CBasisEintrag> NeuAuswerten(std::unique_ptr<CBasisEintrag> entry, bool rebindUnit);
    // A copy for a trial run of the graphic pass (GraphikNeuAuswerten) and the
    // outline and wall tests that read what it draws. It leaves out what only
    // the machine fitting holds, the spindle contour and the interference
    // regions: none of them reads it, and the copy is thrown away after
    // them. Null when the pass would refuse the entry (its spindle contour
    // belongs to another unit than the entry's).
    std::unique_ptr<CBasisEintrag> ProbeKopie() const;
    // Widens the traverse range (range pair B) by the point minus the offset,
    // per axis whose value is not the unset mark -9999999.
    void VerfahrbereichErweitern(double x, double y, double z, const CVektor& offset);
    void Verschieben(const CVektor& v) { m_Position += v; }
    void StoerbereicheLeeren();
    // The interference regions computed for this entry, one per tool and
    // swivel state (owned). FindStoerbereich answers the one whose key is the
    // entry's current state on the machine type, null when none.
    CBasisStoerbereich* FindStoerbereich(int machineType);
    // Stores the region and answers it.
    CBasisStoerbereich* StoerbereichHinzufuegen(std::unique_ptr<CBasisStoerbereich> region);
    const std::vector<std::unique_ptr<CBasisStoerbereich>>& GetStoerbereiche() const { return m_Stoerbereiche; }
    // Extent of the spindle contour over its tool boxes, relative to the
    // entry; (0, 0, 0) twice when the entry has none.
    void GetSpindelAusdehnung(CVektor& min, CVektor& max) const;
    // The spindle contour to read (null when none); it may be shared.
    const CUnitContour* GetSpindelkontur() const { return m_pSpindelkontur.get(); }
    // The entry's own spindle contour to change (null when none), which no
    // other entry and no unit shares: a shared one is copied here first.
    CUnitContour* GetSpindelkontur() { return EigeneSpindelkontur(); }
    void SetSpindelkontur(std::unique_ptr<CUnitContour> contour);
    // Once the spindle contour is changed for good: reads an equal contour
    // that other entries hold in place of its own.
    void SpindelkonturTeilen();

    // ---- Members ----------------------------------------------------------
    enum NameIndex {
        kNameNcUnterprogramm,
        kNameBasiselement,
        kNameDritter,
        kNameWeitereSeiten,
        kNameMakro,
        kNameMakroText
    };

    std::array<int, 3> m_nWerte{};
    int m_nTestausgabe = 0;
    int m_nStatus = 3;
    int m_nAktuelleZeile = 0;
    bool m_bGespiegelt = false;
    CBasiselementToolData m_ToolData;
    CBgDaten* m_pBgDaten = nullptr;  // not owned
    // The six names, held in the entry itself (*m_pStrings[i] is name i).
    struct Name {
        std::string text;
        std::string& operator*() { return text; }
        const std::string& operator*() const { return text; }
    };
    std::array<Name, 6> m_pStrings;
    short m_nTischposition = 0;
    const CProfilDaten* m_pProfil = nullptr;  // the part machining data's profile (not owned)
    bool m_bCamFlag1 = false;
    bool m_bCamWinkel = false;  // CAM-angle flag: graphic angles not turned by the mirror axis
    short m_nSeite = 1;
    short m_nZuweisungsAchse = 0;
    short m_nSpiegelachse = 0;
    int m_nEinheitenseite = 0;
    short m_nSeiteGelesen = 0;
    CHWQFehlerInfo m_FehlerInfo;
    CBasisEintrag* m_pVerweis = nullptr;  // entry of another part this one refers to (not owned)
    CBasisEintrag* m_pVerweis2 = nullptr;
    // T0..T7 but T6, which m_Systemparameter holds (m_T[6] stays empty).
    // Copies of an entry share each table until one of them changes its own.
    std::array<CParameterTabelle, 8> m_T;
    // T6: forty parameters that the entries of a part mostly have alike.
    CParameterTabelle m_Systemparameter;
    // Parameter environment of a running script: R0..R8 and the block index.
    ParameterTabellen m_Umgebung;
    std::array<std::array<int, 5>, 7> m_SeitenAchsen{};
    double m_dPosX = 0.0, m_dPosY = 0.0, m_dPosZ = 0.0;  // element position
    void* m_pTeilabschnitt = nullptr;                    // bar section (not owned)
    int m_nTeilabschnittIndex = -1;
    int m_nFlags = 0;              // 4: not copied to another unit; 512: small disc cutters
    uint8_t m_bStabAnfordern = 0;  // wants its bar when evaluated for a machining unit
    CVektor m_Vektor1, m_Vektor2;
    Rechteck m_Rechteck1, m_Rechteck2;
    CBasisEintrag* m_pVorgaenger = nullptr;  // chaining (not owned)
    CBasisEintrag* m_pNachfolger = nullptr;
    BasisBereich m_BereichC;  // drawing range
    std::vector<CGraphikElement> m_GraphikElemente;
    int m_nBearbeitungseinheit = -1;  // bound machining unit
    bool m_bOffsetFest = false;
    CVektor m_Offset;    // unit offset
    CVektor m_Position;  // second unit vector
    double m_dXVerschiebung = 0.0;
    BasisBereich m_BereichA;
    CVektor m_VerfahrbereichMinRoh{100000.0, 100000.0, 100000.0};  // range pair B
    CVektor m_VerfahrbereichMaxRoh{-100000.0, -100000.0, -100000.0};
    CVektor m_Start, m_Ende;
    std::vector<CVektor> m_Verfahrpolygon;
    double m_dTiefenkorrektur = 0.0;
    int m_nGespeicherteAntwort = 0;  // milling direction: 0 none, else answer + 1
    bool m_bStartImProfil = false;
    CVektor m_Richtung{0.0, 0.0, 1.0};
    CVektor m_Referenz{1.0, 0.0, 0.0};
    double m_dRichtungswert = 0.0;
    CVektor m_Eintauch;
    int m_nVorgabeModus = 0;
    CSchwenkwinkel m_Vorgabe;
    int m_nAusgeschlossen = -1;
    std::vector<CSchwenkwinkel> m_Schwenkwinkel;
    double m_dA = CSchwenkwinkel::kUnset, m_dB = CSchwenkwinkel::kUnset, m_dC = CSchwenkwinkel::kUnset;
    int m_nMaschinenTyp = 0;
    int m_nEinheit = -1;  // tool-search unit
    int m_nKandidatRang = 0;
    int m_nKandidat = -1;
    int m_nFreischnittVolumen = 0;
    int m_nFreiNachVolumen = 0;
    // The free-cut boxes, before and after the machining. Few entries have
    // them and an entry is copied often: a box takes room only once it is
    // written; one not there reads as a new box.
    std::unique_ptr<CKollQuader> m_pFreischnittquader;
    std::unique_ptr<CKollQuader> m_pFreiNachQuader;
    static const CKollQuader& KeinQuader();
    // Copies of an entry share its spindle contour (a part holds one entry in
    // several copies), and entries share the one their unit hands out, until
    // one of them is to change it: EigeneSpindelkontur gives that one a copy
    // of its own first. A shared contour is never changed.
    std::shared_ptr<CUnitContour> m_pSpindelkontur;
    CUnitContour* EigeneSpindelkontur();
    std::vector<std::unique_ptr<CBasisStoerbereich>> m_Stoerbereiche;
    // Region kind: 3 no interference region, 2 region from the machining
    // range and the clamps alone (a clamp-position copy), else the full one.
    int m_nStoerbereichArt = 0;
    CVektor m_SpannbockNullpunkt;  // clamp zero point; y = "SpannbockNullpunkt_Y" + table y
    // Own length: the entry machines a piece of its own start and length
    // instead of the whole profile.
    bool m_bEigenlaenge = false;
    CVektor m_EigenlaengeStart;
    double m_dEigenlaenge = 0.0;
    // The part's profile along X: its lower start and its length (set with
    // the part machining data; the interference tests place the profile here).
    double m_dProfilStartX = 0.0;
    double m_dProfilLaenge = 0.0;

    // Kept from the magazine-place model: the type (0 machining, 1 without
    // interference region) and the spindle extent that the clamp planning
    // reads.
    int m_nTyp = 0;
    bool m_bSpindelkontur = false;
    CVektor m_SpindelMin, m_SpindelMax;
    // What the conversion of a parameter into the machine frame reads.
    CBasisEintrag* m_pGegenstueck = nullptr;  // counterpart in a parallel array (not owned)
    int m_nDrehung = 0;                       // rotation code 0..3 of the side
    bool m_bCamKonvertiert = false;
    CVektor m_Bezugspunkt;    // reference point
    BasisMakroDaten m_Makro;  // set by the macro step that made the entry

    // Converts the parameter from the frame of the entry's machining side into
    // machine axes as the definition line (its source field) asks. 0; or 1
    // with the state 3 and the error in the entry's record.
    int ParameterDefinitionUmrechnen(CParameterEintrag& parameter, const std::string& zeile);

    // The side number of the magazine place the bound unit works on, for the
    // entry's unit side (1 or 2); -1 without a bound unit, when the machine
    // has no such unit, when the unit's magazine flag is clear, when the
    // machine gives no place or for another unit side. The entries of this
    // machine are bound to magazine places while it has one machining unit,
    // so a unit the machine lacks is an answer, not an error. With
    // movingWithZeroPoint the unit's flag is taken as set: a path that moves
    // with the place's zero point sets it, whatever the unit's last move
    // (a head swivel or a tool change moves without it).
    int GetMagazinplatzNr(CMachine& machine, bool movingWithZeroPoint = false) const;

    // ---- Macro steps and the machine ---------------------------------------
    // The number of the base element name ("B000019" -> 19; 0 without name).
    int GetBasiselementNummer() const;
    // False for base element 6 and for required tool types 4, 6, 7 and 8.
    bool IstStandardbearbeitung() const;
    // Holds the spindle contour of that unit (fetched when missing or made
    // for another unit); false when the machine cannot give it.
    bool SpindelkonturFuerEinheit(int unit);
    // Reads a "Werkzeugparameter" block of a macro file (zeile is its first
    // line, position the index of the line after it) and chooses the tool for
    // the entry's unit. zeile and position end at the first line after the
    // block. True when a tool was chosen.
    bool WerkzeugparameterLesen(std::shared_ptr<const std::vector<std::string>> zeilen, std::size_t& position,
                                int auftrag, std::string& zeile, const BasisParameterSatz& satz);

    // ---- Parameter updates ---------------------------------------------------
    // A machining setting's switch (on for mode 1, the value's low byte for
    // modes 0 and 2): base elements 4 and 5 become "B000008" and "B000019",
    // and 71 (parameter 12), 73/75 (14), 74 (15) take it as 1.0 or 0.0.
    void SchalterSetzen(int modus, int32_t wert);
    // The tool-suitability flag into the B/T table and the base-element
    // parameters (base element 71 index 11, 73 and 75 index 13).
    void WerkzeugEignungEintragen();
    // The entry made for one wall: the wall's position (in the side's frame)
    // added to parameters 0..2 and its thickness written to the parameter of
    // the base element; 7540 (reported) for a base element without one.
    bool WandungUebernehmen(const CWandung& wand);
    // An end-face entry (sides 5, 6; base elements 24, 35, 60) turned for the
    // other machining unit; false leaves the entry as it was.
    bool StirnseiteWenden();
    // Texts of the first failed tool requirement (flags of the tool match).
    void WerkzeugFehlertextSetzen(int werkzeugtyp, const std::vector<bool>& flags);

    // ---- Swivel angles -------------------------------------------------------
    bool SetSchwenkwinkel(const CSchwenkwinkel& w);
    // Both triples unset and the list of swivel-angle sets emptied.
    void SchwenkwinkelLoeschen();
    // Turns the vector by the current swivel angles as the spindle turns the
    // tool (spindle type 14 through its cardan angle); false without spindle
    // contour, for spindle types 12 and 13, or type 14 without machine data.
    bool VektorSchwenken(CVektor& v) const;
    bool SetKopieKennung(int wert);
    // Moves everything the entry holds in machine X by the distance: traverse
    // polygon and range, interference range, first range pair, start and end,
    // reference point, the free-cut boxes, X-absolute parameters of the first
    // table and the X-relative (sides 1..4) or Z-relative (end faces)
    // lengths of the graphic elements. False, and nothing moved, for a side
    // outside 1..6.
    bool VerschiebenX(double d);
    int GetKopieKennung() const { return m_nKopieKennung; }
    CSchwenkwinkel m_ZweiteSchwenkwinkel;
    int m_nKopieKennung = 0;

    // Walls of the profile that a standard machining goes through.
    CWandungArray m_Wandungen;
    // The walls from the section polygons of the swept area (axis angles A, B,
    // C in degrees, the entry's first graphic element): origin by side 1..4
    // from P11/P12 and the element's P1/P2; neighbours closer than 1 mm merge,
    // or, for machinings that cut through everything (base elements 6, 14,
    // 39, 76, tool types 4..8, 12, here or in a successor), the first wall
    // spans to the last. False for sides 5, 6 or a missing parameter.
    bool WandungenAusSchnittflaechen(const std::vector<CVektorArray>& polygone, double a, double b, double c,
                                     const CGraphikElement* element, CWandungArray& walls);
    // The same for an outline as the outline store shares it: the walls of
    // an outline met before with the same origin and angles are taken as
    // they were found. False for a null outline.
    bool WandungenAusSchnittflaechen(const std::shared_ptr<const std::vector<CVektorArray>>& polygone, double a,
                                     double b, double c, const CGraphikElement* element, CWandungArray& walls);
    // Merges walls closer than 3 mm for the tool of the place; false (walls
    // unchanged) without machine or tool data.
    bool WandungenZusammenfassen(CWandungArray& walls, const CToolPlace& place, double a, double b, double c);
    // ---- Machining unit, its tool places, tool take-over -----------------------
    // Binds the entry to the unit and holds the unit's spindle contour
    // (rebuilt for the entry when aktualisieren); false when another unit is
    // the kept candidate or the machine cannot give the contour.
    bool MaschinenHelferSetzen(int unit, bool aktualisieren, int ohneNeutrale);
    // After the machine reset the entry's unit: its contour and tool places
    // again; false when the unit is then none.
    bool BearbeitungseinheitNeuBinden();
    // The tool places of the bound unit into the place map (only the
    // permitted ones, flagged, when some are permitted).
    bool WerkzeugplatzListeAktualisieren(int durchreichen);
    // The NC program's check of the place for this entry and its tool
    // clearance; false without NC program.
    bool WerkzeugplatzPruefen(const CToolPlace& place, int flag);
    bool WerkzeugFreiraumHolen(double& freiraum, double wert, const CToolPlace& place);
    // Takes the place's tool: W table, assignment, depth by tool, machine
    // adjustment of special tools; false when the machine or the tool is
    // missing or the W table is too short.
    bool WerkzeugUebernehmen(const CToolPlace& place, double& depth);
    // W0..W23 from the tool; the answer is that of the axis code.
    bool WerkzeugparameterFuellen(CToolData tool);
    // W22: the axis code of the tool on the entry's spindle.
    bool WerkzeugachseBestimmen(const CToolData& tool);
    std::set<CToolPlace> m_ErlaubtePlaetze;  // permitted tool places (empty: all)
    // A copy of region kind 2 (its interference region from the clamps alone)
    // when the machine wants one for this entry's machining range; true and
    // none when it does not. False, with error 22001 reported, when the
    // copy's region cannot be computed.
    bool SpannbockKopie(std::unique_ptr<CBasisEintrag>& kopie);
    CBasisEintrag* m_pKopieQuelle = nullptr;  // on a clamp-position copy: its source (not owned)
    // Re-applies the side variables for the entry's side, mirror axis and
    // mirrored flag to its parameter environment.
    void ParameterZuordnungAnwenden();
    // A point (or, relative, a vector) of the entry's side frame in the
    // profile's frame for that mirror axis and mirrored flag, with or without
    // the profile's offset; false without profile or for an invalid side.
    bool ProfilPunkt(CVektor& punkt, int achse, bool gespiegelt, bool mitOffset, bool relativ) const;

    // ---- Walls along the machining axis ------------------------------------
    // The walls of the profile's section that the machining crosses, ordered
    // along its axis, and the free depth behind the last one (500 when no
    // material follows). End faces, axes not square to the bar and a switched
    // off wall detection give one wall of the machining depth. False without
    // profile or graphic elements, or when the outline cannot be built.
    // probe: a trial graphic pass on a copy of the entry as it stands, taken
    // for the entry's missing graphic elements (null: made here when needed).
    bool WandungenErmitteln(CWandungArray& walls, double& freeDepth, std::unique_ptr<CBasisEintrag> probe = nullptr);
    // The same into the entry's own wall list.
    bool WandungenErmitteln();
    // The free depth behind the machining depth (0 on end faces).
    bool FreieTiefeErmitteln(double& freeDepth);
    // The depth parameter's value of the base-element parameters ("B000006":
    // system parameter 4); false when there is none.
    bool GetTiefe(double& depth) const;
    // The value of the first variable parameter (T2) whose code field is 1000
    // (the depth variable); false when none has it.
    bool GetParameterCode1000(double& value) const;

    // ---- Entries for the walls of a machining -------------------------------
    // The through-variant mode that leaves the variant as it is.
    static constexpr int kDurchgangBelassen = -1;
    // One re-evaluated entry per wall (linked, in wall order) appended to
    // liste, the walls copied to wandListe when given. settings: one per
    // wall, missing ones repeat the last. False, with nothing appended, when
    // detection fails or no wall is found (then state 2, error 1120/131).
    // graphikProbe as the probe of WandungenErmitteln, for the entry as it
    // stands at the call.
    bool EintraegeFuerWandungenErzeugen(std::vector<std::unique_ptr<CBasisEintrag>>& liste, CWandungArray* wandListe,
                                        int modus, bool& passtUeberlauf, const CMachining_Array& einstellungen,
                                        const CNewBasicElement* element,
                                        std::unique_ptr<CBasisEintrag> graphikProbe = nullptr);
    // A copy placed at the wall and evaluated again; null on failure.
    std::unique_ptr<CBasisEintrag> EintragFuerWandungErzeugen(const CWandung& wand, int modus, bool ueberlauf,
                                                              const CMachiningSetting& einstellung) const;
    // One re-evaluated entry without a split; null on failure.
    std::unique_ptr<CBasisEintrag> EintragOhneWandungenErzeugen(int modus, bool& passtUeberlauf,
                                                                const CNewBasicElement* element);
    // A copy shifted along its axis with another depth, evaluated again.
    std::unique_ptr<CBasisEintrag> KopieMitVersatz(double versatz, double tiefe) const;
    bool IstElement6Oder18Oder21() const;
    void GraphikelementeUndFreitiefeLeeren();
    // The entries that replace a standard machining, one per wall; empty when
    // none can be made.
    void WandungenAufteilen(const CMachining_Array& einstellungen, std::vector<std::unique_ptr<CBasisEintrag>>& neue);

    // ---- From the CAM conversion ------------------------------------------------
    // The BG's running entry number the conversion gave the entry.
    int m_nEintragNummer = 0;
    // Table position of the machining setting applied to the entry (-1 none).
    int m_nEinstellungsTabellenPosition = -1;
    // A pre-drilling entry made in front of the entry it drills for.
    bool m_bVorbohrung = false;

    // ---- Derived entries and interference regions ----------------------------
    // Shifts the unit offset (and the accumulated X shift) and every
    // interference region by v; the traverse geometry stays. Always 1.
    int VerschiebenVektor(const CVektor& v);
    // The region of the entry's current state, null when none is stored; with
    // verschieben a region computed at another unit offset X is moved onto
    // the current one.
    CBasisStoerbereich* FindStoerbereich(bool verschieben);
    // The stored region, else the one the spindle contour computes (null when
    // it gives none or the entry has no contour).
    CBasisStoerbereich* GetStoerbereich(bool verschieben);
    // Status of that region; 0 when there is none.
    int GetStoerbereichStatus();
    // Corners of the region moved onto the current offset: the zero vector
    // without spindle contour, +-999999 when the contour gives no region.
    CVektor GetStoerbereichMaximumRoh();
    CVektor GetStoerbereichMinimumRoh();
    // The corners minus the offset the region was computed at; +-999999 without region.
    CVektor GetStoerbereichMaximum();
    CVektor GetStoerbereichMinimum();
    // Turns both boxes by the entry's swivel angles (C, then B, then A as the
    // first box's flags ask); false without spindle contour, for spindle
    // types 12 and 13, or when an asked angle is not set.
    bool StoerbereichDrehen(CKollQuader& first, CKollQuader& second) const;

private:
    friend class BasisSkriptLeser;
    // The copy without the spindle contour and the interference regions.
    struct OhneMaschinenanpassung {};
    CBasisEintrag(const CBasisEintrag& other, OhneMaschinenanpassung);
    // The copy without the graphic elements, for an entry whose graphics its
    // own evaluation makes anew.
    struct OhneGraphik {};
    CBasisEintrag(const CBasisEintrag& other, OhneGraphik);
    // Every member but the tool data, which the callers copy themselves.
    void Kopieren(const CBasisEintrag& other, bool mitMaschinenanpassung, bool mitGraphik = true);
    // GraphikNeuAuswerten; with stand only the kept passes are looked at, as
    // GraphikUebernehmen says.
    bool GraphikNeuAuswerten(GraphikStand* stand);
    // Auswerten; with tabellenVomEintrag the offset, system and base tables of
    // satz hold what the entry's own T7, system parameters and T5 hold, so the
    // entry does not take them again before the first run.
    bool AuswertenMit(const BasisParameterSatz& satz, const char* describing, bool allowDiscCutterVariant,
                      bool rebindUnit, bool tabellenVomEintrag);
    // GraphikAuswerten; with offsetWieT7 the entry's T7 holds the values of
    // the offset table of satz already, so the pass does not take them again.
    int GraphikAuswerten(const BasisParameterSatz& satz, int level, bool offsetWieT7);
    // ziel takes the table, sharing the record of an equal one taken lately.
    void TabelleUebernehmen(CParameterTabelle& ziel, const CParameterArray& table,
                            krv::RecentShares<CParameterArray, 4>& zuletzt);
};

// Entry order of the clamp-block positioning: -1, 0, 1 by the X of the
// entries' reference points (the lower corner of the interference region).
int BasisEintragVergleich(const CBasisEintrag* a, const CBasisEintrag* b);

namespace krv {

// What the entry needs of the objects above it (the BG, the NC program),
// installed by the module; without it the profile values are 0 and the
// approach check answers 2 (no NC program).
class BasisEintragDienste {
public:
    virtual ~BasisEintragDienste() = default;
    // Collision maximum Z of the BG's profile (the "fits" test); false without profile.
    virtual bool GetProfilKollisionMaxZ(const CBgDaten* bg, double& z) = 0;
    // The NC program's approach check: 0 possible, 3/4/5 warnings, else not.
    virtual int CheckApproach(CBasisEintrag& entry, std::string& text) = 0;
    // The NC program's tool-place check and tool clearance of an entry.
    // Services without a tool-place check of their own object to no place;
    // without a clearance of their own there is none (false).
    virtual bool WerkzeugplatzPruefen(CBasisEintrag& entry, const CToolPlace& place, int flag)
    {
        (void)entry, (void)place, (void)flag;
        return true;
    }
    virtual bool WerkzeugFreiraumBerechnen(CBasisEintrag& entry, double& freiraum, double wert, const CToolPlace& place)
    {
        (void)entry, (void)freiraum, (void)wert, (void)place;
        return false;
    }
};
void SetBasisEintragDienste(BasisEintragDienste* services);
BasisEintragDienste* GetBasisEintragDienste();

// The module's error-report switch for the script readers (on by default).
void SetBasisFehlerMelden(bool on);
bool IsBasisFehlerMelden();

}  // namespace krv
