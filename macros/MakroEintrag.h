#pragma once
// A macro call of a part machining and what its interpretation produces.
//
// A macro ("M" and six digits, e.g. M000123) is a text script that places one
// or more base elements on a part. CMakroDaten is the macro's own data (file
// name, table number, side, rotation, mirror axes, directory); CMakroEintrag
// is one call with its parameter tables, its side table, the machining
// settings per step, the tool place preset, the indexes of the machine
// entries it made in its part machining and two error records (interpreter
// and steps; table file).
//
// Interpretation (Interpretieren) reads the macro file top to bottom: header
// checks against the call, assignments, test output, jumps, and one machine
// entry per "Basiselementaufruf" that is evaluated against the machine. It
// answers 0 when the macro was interpreted, 1 when it stopped (the error is
// in the call's records; nothing is posted from here).
//
// Jumps are bounded: a macro that jumps more than kMaxSpruenge times in one
// run stops with error 6039 kind 54 (a number of the interpreter's own range).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "camdata/MachiningSetting.h"
#include "foundation/ErrorTable.h"
#include "foundation/Vektor.h"
#include "frame/FehlerDaten.h"
#include "machine/ToolPlace.h"
#include "macros/MakroDatei.h"
#include "macros/ParameterEintrag.h"
#include "macros/ScriptKeywords.h"
#include "macros/SeitenTabelle.h"
#include "platform/Object.h"

class CBasisEintrag;
class CMakroTeilbearbeitung;

class CMakroDaten : public CObject {
public:
    CMakroDaten() = default;
    CMakroDaten(const CMakroDaten&) = default;
    CMakroDaten& operator=(const CMakroDaten&) = default;
    ~CMakroDaten() override = default;

    // (rotation + m) mod 4 with m = 2 for mirror axes X and Y, 1 for X, 3 for Y, else 0.
    int GetLagenIndex() const;

    int m_nXPosition = 0, m_nYPosition = 0, m_nZPosition = 0;  // position flags
    CParameterEintrag m_Vorschub;                              // the feed parameter a feed assignment sets
    int m_nWert1 = 0;                                          // copied, not read
    std::string m_strMakroDatei;                               // "M" and six digits
    std::string m_strTabellenNr;                               // two characters, empty when the call names none
    std::string m_strMakroName;                                // from the file's "Macro-Name" line
    unsigned char m_cByte = 0;                                 // copied, not read
    int m_nWert2 = 0;                                          // copied, not read
    int m_nDrehungKopie = 0;                                   // rotation as the reader gave it
    int m_nWert3 = 0;                                          // copied, not read
    int m_nSeite = 0;                                          // call side 1..6
    int m_nSpiegelachsen = 0;                                  // bits 1 X, 2 Y, 4 Z
    int m_nSpiegelUmkehr = 0;                                  // inverts the mirrored state of every step
    int m_nMakroParameterAnzahl = 0;
    int m_nWert4 = 0;                       // copied, not read
    std::string m_strVerzeichnis;           // the machine's macro directory
    std::string m_strText;                  // copied, not read
    std::string m_strSpiegelZeile;          // the "zulässige Spiegelachsen" line last met
    int m_nDrehung = 0;                     // rotation code 0..3 about the side's normal
    int m_nSeitenCode = 0;                  // scratch of the BG reader
    double m_dWert1 = 0.0, m_dWert2 = 0.0;  // copied, not read
};

// A jump mark of one interpreter run.
struct CMakroSprungmarke {
    int m_nZeilenNr = 0;
    std::string m_strLabel;
    std::size_t m_nPosition = 0;  // line index after the "Sprungziel" line
};

class CMakroEintrag : public CObject {
public:
    // Jumps one interpretation may take before it stops with 6039.
    static constexpr int kMaxSpruenge = 100000;
    // Bounds on counts read from a macro or table file before anything is sized.
    static constexpr int kMaxVariablen = 1000;
    static constexpr int kMaxBasisParameter = 1000;
    static constexpr int kMaxTabellenEintraege = 10000;

    CMakroEintrag();
    CMakroEintrag(const CMakroEintrag& other);
    CMakroEintrag& operator=(const CMakroEintrag& other);
    ~CMakroEintrag() override;

    // ---- Interpretation -----------------------------------------------------
    // Reads the macro file into machine entries of the part machining; bgTabellen
    // is the part machining's table set (its W, G, P and U slots are used),
    // auftrag the order code (8, 11 or 15). 0 interpreted, 1 stopped.
    int Interpretieren(ParameterTabellen& bgTabellen, int auftrag);
    // Reads the macro file's header into the call and the parameter array. 0 or 1.
    int MakroKopfLesen(CParameterArray& makroParameter);
    // Reads the call's table file into the O table. 0 or 1 (table error record).
    int TabelleLesen();
    // Entry count of the first standard table (01..49); -1 when none exists;
    // -2 when it exists but cannot be read (error in the table error record).
    int TabellenAnzahlErmitteln();

    // ---- The call -------------------------------------------------------------
    // Machinability from the records and the steps' entries; returns the new status.
    int IstBearbeitbar();
    const CHWQFehlerInfo* GetFehlerInfo() const;
    bool GetFehler(CHWQFehlerInfo& out) const;
    bool SetMachiningSetting(const CMachiningSetting& setting);
    bool SetMachiningSettings(const CMachining_Array& settings);
    bool SetWerkzeugplatz(const CToolPlace& place);
    // Machine entry i of the part machining was removed: later indexes move down.
    void SchrittIndexEntfernen(int index);
    // Removes and deletes all the call's machine entries from the part machining.
    bool BasisEintraegeLoeschen();
    // The machine entry of step i (null outside or without part machining).
    CBasisEintrag* GetSchrittEintrag(int i) const;

    // ---- Steps (used by the interpreter) -----------------------------------------
    int BasiselementAufrufen(std::string& zeile, int spiegelachsen, int auftrag);
    int SchrittAuswerten(std::string& zeile, int spiegelachsen, int auftrag, CBasisEintrag& eintrag);
    int SchrittAttributeLesen(CBasisEintrag& eintrag, std::string& zeile, int spiegelachsen, int& spiegelbits,
                              int auftrag, bool& sprung, std::string& sprungLabel, bool& aktuellesWz);
    bool BasiselementTestaufruf(std::string& zeile, int spiegelachsen);
    bool USchnittTesten(CBasisEintrag& eintrag);
    bool SchrittAufteilen(int schritt);
    int SprungBearbeiten(std::string& zeile, int drehung, std::vector<CMakroSprungmarke>& marken);
    int PositionsZuweisungPruefen(const std::string& zeile);

    // ---- The keyword tables -------------------------------------------------------
    // A macro line is dispatched by its keyword to its handler; a line of a
    // keyword that needs a colon and has none stops the run with the row's
    // error. What the interpreter does after a handler:
    enum class LineStep {
        ReadNext,  // read the next line
        HaveLine,  // the handler has read the next line already
        Finish,    // the macro ends here ("Auswertung beenden", end of file)
        Stop,      // the run stops (status and error set)
    };
    struct MacroRun;        // one interpretation's running state
    struct StepAttributes;  // the attribute lines of one step
    using MacroHandler = LineStep (CMakroEintrag::*)(MacroRun&);
    using StepHandler = void (CMakroEintrag::*)(StepAttributes&);
    // The keywords of a macro's body and of a step's attribute lines.
    static std::span<const krv::skript::Schluessel<MacroHandler>> MacroKeywords();
    static std::span<const krv::skript::Schluessel<StepHandler>> StepKeywords();

    // ---- Fields -----------------------------------------------------------------
    int m_nWert1 = 0;
    int m_nStatus = 3;
    double m_dVersion = -1.0;
    unsigned char m_cByte = 0;
    int m_nGruppe = -1;
    std::string m_strGruppe;
    int m_nTestausgabe = 0;
    int m_nInterpretiert = 0;
    int m_nGelesen = 1;
    int m_nWert2 = 0;
    int m_nSchritteEingeschraenkt = 0;
    int m_nGesperrt = 0;
    int m_nSeitensperreAus = 0;
    int m_nAufteilen = 1;
    int m_nZeile = 0;
    CMakroDaten m_MakroDaten;
    CSeitenTabelle m_SeitenTabelle;
    double m_dNullpunkt[3] = {0.0, 0.0, 0.0};
    CParameterArray m_SeitenVariablen;  // E (nine)
    CParameterArray m_BasisParameter;   // U of the current step
    CParameterArray m_Variablen;        // V
    CParameterArray m_Tabelle;          // O
    CParameterArray m_Reserve;          // S
    CParameterArray m_MakroParameter;   // B/T
    ParameterTabellen m_Tabellen;
    CHWQFehlerInfo m_FehlerInfo;
    CHWQFehlerInfo m_TabellenFehler;
    CMakroTeilbearbeitung* m_pTeilbearbeitung = nullptr;  // not owned
    CMakroEintrag* m_pPartner = nullptr;                  // not owned
    std::vector<std::uint16_t> m_Schritte;
    std::array<unsigned char, 7> m_SeitenMitSchritt{};
    krv::MakroDatei m_Datei;
    CMachining_Array m_Bearbeitungen;
    int m_nMaschinenTyp = -1;
    CToolPlace m_Werkzeugvorgabe;

private:
    void TabellenBinden();
    // Status 3, number, kind, line counter and the line as fourth text; returns 1.
    int Fehler(krv::ErrorNumber nummer, int art, const std::string& zeile, const std::string& text2 = {},
               const std::string& text3 = {});
    int WerkzeugparameterBlock(std::string& zeile, int auftrag);
    // A step error: the call and its entry fail; only the first error of a step counts.
    void SchrittFehler(CBasisEintrag& e, krv::ErrorNumber nummer, int art, const std::string& zeile,
                       const std::string& text2 = {}, const std::string& text3 = {});
    // The n "Parameter Definition" lines after a parameter-count line into
    // the array, each checked for the side (pruefen) or only read; 0, or 1
    // with the error set. naechste is the line after them (empty at the end).
    int DefinitionenLesen(CParameterArray& parameter, int n, int seite, bool pruefen, std::string& naechste);
    // Opening, version and table of an interpretation; 0, or 1 with the error set.
    int InterpretationBeginnen(ParameterTabellen& bgTabellen, int auftrag, std::string& zeile);
    // The body: every line through the keyword table; 0 or 1.
    int RumpfLesen(MacroRun& run);
    // The handlers of the macro keywords.
    LineStep ReadTestOutputSwitch(MacroRun& run);
    LineStep ReadTestOutput(MacroRun& run);
    LineStep ReadMacroName(MacroRun& run);
    LineStep StopEvaluation(MacroRun& run);
    LineStep FinishEvaluation(MacroRun& run);
    LineStep ReadJump(MacroRun& run);
    LineStep ReadMachiningSide(MacroRun& run);
    LineStep ReadMirrorAxes(MacroRun& run);
    LineStep ReadVariableCount(MacroRun& run);
    LineStep ReadParameterDefinitions(MacroRun& run);
    LineStep ReadZeroPoint(MacroRun& run);
    LineStep ReadToolParameters(MacroRun& run);
    LineStep CallTestElement(MacroRun& run);
    LineStep CallElement(MacroRun& run);
    LineStep ReadAssignment(MacroRun& run);
    // The handlers of a step's attribute lines.
    void ReadStepSide(StepAttributes& a);
    void ReadApproachSide(StepAttributes& a);
    void ReadToolPreset(StepAttributes& a);
    void ReadMachiningUnit(StepAttributes& a);
    void ReadStepMirrorAxes(StepAttributes& a);
    void ReadJumpIfNotMachinable(StepAttributes& a);
    void ReadOrder(StepAttributes& a);
    // The parts of a step after its attributes.
    void SchrittSeiteSetzen(CBasisEintrag& e, int spiegelachsen);
    // The base-element parameter count and assignments; false when the
    // step stops before them (the call fails).
    bool SchrittParameterLesen(CBasisEintrag& e, std::string& zeile);
    // Wall detection or splitting, the jump of a failed step and the call's
    // status; 0.
    int SchrittAbschliessen(CBasisEintrag* e, std::string& zeile, bool sprung, const std::string& sprungLabel,
                            bool aktuellesWz);
    void SeitenMitSchrittSetzen();
    void SeitenSperrenAnwenden();
    int m_nSpruenge = 0;
    std::size_t m_nErsterAufrufZeile = 0;
    std::string m_strErsterAufruf;
    bool m_bErsterAufruf = false;
};

// Fills the side variables (the E slot of the table set, nine entries) from
// the profile dimensions (P slot) for side 0..6 and rotation 0..3; with swap
// set, entries 5/6 and then 3/4 are exchanged. Nothing happens when either
// slot is missing or P is shorter than 7 entries.
void SeitenVariablenSetzen(ParameterTabellen& tabellen, int seite, int drehung, bool tauschen);

// The U-cut geometry: whether the tool of the place can make the U from p1
// along p2 (depth) across p3 (width) in the profile; a, b, c are the depths.
class CProfilDaten;
bool USchnittBerechnen(const CToolPlace& platz, const CProfilDaten* profil, CVektor p1, CVektor p2, CVektor p3,
                       double& a, double& b, double& c);

// The path of a file of the macro directory (MakroDatei::Oeffnen looks the
// name up without regard to case when the exact name is missing).
std::filesystem::path MakroPfad(const CMakroDaten& daten, const std::string& name);

// The side word at the start of text: 1 "oben" .. 6 "ende", 0 for none.
int SeiteAusWort(const std::string& text);
// Appends a line to the error protocol "PT_WANDLUNG".
void WandlungsFehlerProtokollieren(const std::string& text);
