#pragma once
// Box files: "SPINDEL_QUADER.TXT", "SPANNBOCK_QUADER.TXT", angle-head ".wk"
// files. A box file describes the spindle head, the clamp blocks, angle heads
// or magazines as collision boxes (CKollQuader) for the collision check.
//
// Layout (keys are prefixes, case-sensitive, Windows-1252; a key line is
// key = value):
//   head comment      "/*" lines at the top; one containing "Version" gives
//                     the file version (after its '=' or ':')
//   header            "Typ Quader-Datei", "Typ Spindel", "Spindelhersteller",
//                     "Anzahl Zust\xE4nde", "Anzahl Quadergruppen", the special
//                     box indexes, "Index Einf\xFCgquader Aufnahme" (repeatable),
//                     "Wz-Drehung A-Achse" ...
//   compounds         "Anfang Verbund" ... "Ende Verbund": "Anzahl Quader",
//                     "Verbundbezeichnung", "Quaderindex" + box blocks
//   states            "Zustand = ..." with "Beschreibung", "Quaderindex" + box
//                     blocks and "Verbund einf\xFCgen" + four lines
//   box block         the keys of the box fields, up to the first other line
// Every numeric value may be a formula over the numeric machine variables; it
// is evaluated by the formula host (CVbScript) behind one "name = value" line
// per variable. Values made only of digits, points and blanks are read directly.
//
// This file holds the model; StoerkonturDateiLesen.cpp reads it, from the
// lines that CStoerkonturDateiText read once.

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KollQuader.h"
#include "frame/ErrorResult.h"
#include "platform/Object.h"
#include "platform/PathFwd.h"

class CStoerkonturDateiText;
class CStoerkonturVariableArray;
class CVbScript;

inline constexpr const char* kSpindelQuaderDatei = "SPINDEL_QUADER.TXT";
inline constexpr const char* kSpannbockQuaderDatei = "SPANNBOCK_QUADER.TXT";
// State of the clamp file that the clamp contour reads.
inline constexpr const char* kSpannbockZustandRueckenLinks = "Spannbock mit Ruecken links";

// Slots of the special-box table.
enum StoerkonturSonderQuader {
    kSonderAAchse = 0,
    kSonderA1Achse = 1,
    kSonderA2Achse = 2,
    kSonderBAchse = 3,
    kSonderCAchse = 4,
    kSonderWZW = 5,
    kSonderSpruehkuehl = 6,
    kSonderSpruehGabel = 7,
    kSonderMessanschlag = 8,
    kSonderVertikaleSpannbruecke = 13,
    kSonderMaschinenbett = 16,
    kAnzahlSonderQuader = 19
};

// File types ("Typ Quader-Datei").
inline constexpr int kQuaderDateiSpindel = 1;
inline constexpr int kQuaderDateiSpannbock = 2;
inline constexpr int kQuaderDateiWinkelkopf = 3;
inline constexpr int kQuaderDateiMagazin = 4;

// A compound: boxes defined once in a file and inserted into states by name.
class CStoerkonturVerbund : public CObject {
public:
    std::string m_strName;
    std::vector<CKollQuader> m_Quader;
};

class CStoerkonturDatei : public CObject {
    DECLARE_DYNCREATE(CStoerkonturDatei)

public:
    CStoerkonturDatei();
    // Copies every field but the open file and the formula host.
    CStoerkonturDatei(const CStoerkonturDatei& other);
    CStoerkonturDatei& operator=(const CStoerkonturDatei& other);
    ~CStoerkonturDatei() override;

    // Reads the box file at pfad with the variables for its formulas. aufrufer
    // is stored and not used. pZustand: null reads a file of one state; an
    // empty name reads every state as one list; a name selects the state whose
    // "Beschreibung" equals it. Answers the result and sets the read flag to
    // it. Nothing is posted: the failure is answered for the caller to tell
    // through Melden. A file that cannot be opened within 20 tries 100 ms
    // apart is answered as a box with the host's message 33861, without
    // touching the read flag; any other failure as error 33520 (group 2, the
    // path as message text and the line where the failure showed). A file cut short (its last line
    // without line end, a state with fewer boxes than its "Anzahl Quader"),
    // one that gives no box, and one of comments only are failures too.
    // Lines may end with CR LF, LF or CR alone.
    krv::Outcome DateiLesen(const CStoerkonturVariableArray* pVariablen, const std::filesystem::path& pfad,
                            int aufrufer, const std::string* pZustand);
    // The same from the lines of a box file read before: a file evaluated with
    // other variables is not read again. Lines that were damaged (cut short,
    // nothing but comments) fail as a damaged file does.
    krv::Outcome DateiAuswerten(const CStoerkonturDateiText& text, const CStoerkonturVariableArray* pVariablen,
                                int aufrufer, const std::string* pZustand);
    // The same with the arguments in the order other callers pass them.
    krv::Outcome LeseQuaderDatei(const std::filesystem::path& pfad, int aufrufer, const std::string* pZustand,
                                 const CStoerkonturVariableArray* pVariablen)
    {
        return DateiLesen(pVariablen, pfad, aufrufer, pZustand);
    }
    // Tells the host of a failed read as the reader once did itself: the box
    // is sent and waits for the user, the record is posted as error 33520.
    static void Melden(const krv::Outcome& ergebnis);

    // Copies the boxes and, when asked, the insertion-box list and the 19
    // special indexes. ohneNeutrale leaves out the boxes of type 1 and 4 and
    // renumbers references and indexes behind them. False when the last read failed.
    bool GetQuaderListe(std::vector<CKollQuader>& quader, std::vector<int>* pEinfuegQuader = nullptr,
                        std::vector<int>* pSonderQuader = nullptr, bool ohneNeutrale = false) const;

    bool IstGelesen() const { return m_bGelesen; }
    double GetVersion() const { return m_dVersion; }
    int GetDateiTyp() const { return m_nDateiTyp; }
    int GetSpindelTyp() const { return m_nSpindelTyp; }
    const std::string& GetSpindelHersteller() const { return m_strSpindelHersteller; }
    const std::string& GetBeschreibung() const { return m_strBeschreibung; }
    int GetAufrufer() const { return m_nAufrufer; }
    const std::array<int, kAnzahlSonderQuader>& GetSonderQuader() const { return m_SonderQuader; }
    const std::vector<int>& GetEinfuegQuader() const { return m_EinfuegQuader; }
    const std::vector<CKollQuader>& GetQuader() const { return m_Quader; }

    // Wait between two attempts to open the file (100 ms; tests shorten it).
    static void SetOeffnenWartezeit(std::chrono::milliseconds wartezeit);

    // ---- Fields ----
    bool m_bGelesen = false;
    double m_dVersion = 1.0;
    int m_nDateiTyp = 0;
    std::string m_strBeschreibung;
    int m_nAufrufer = -1;
    int m_nSpindelTyp = 0;
    std::string m_strSpindelHersteller;
    double m_dWzDrehungA = 9999.9;
    double m_dWzDrehungB = 9999.9;
    double m_dWzDrehungC = 9999.9;
    std::array<int, kAnzahlSonderQuader> m_SonderQuader;
    std::vector<int> m_EinfuegQuader;
    std::vector<CKollQuader> m_Quader;
    std::string m_strZeile;
    int m_nZeilenZaehler = 0;

private:
    struct Leser;  // the state of one read

    bool VerbundLesen(Leser& leser);
    bool ZustandLesen(Leser& leser);
    bool QuaderLesen(Leser& leser, CKollQuader& quader);
    bool WertBerechnen(Leser& leser, const std::string& text, double& wert);
    // Whether the work box has its extent from this block or one before.
    bool AusdehnungBekannt(const Leser& leser, bool& bekannt);
    // False for a box key outside any box block (after an unknown line).
    bool AusserhalbKeinQuaderSchluessel(const Leser& leser);
    // Error 33520 with the path and the current line.
    krv::Outcome Fehler(const std::filesystem::path& pfad) const;
    // DateiAuswerten without looking for an evaluation kept.
    krv::Outcome Auswerten(const CStoerkonturDateiText& text, const CStoerkonturVariableArray* pVariablen, int aufrufer,
                           const std::string* pZustand);
    // Whether every field an evaluation starts from holds what a new file
    // object holds.
    bool WieNeu() const;

    std::string m_strFehlerGrund;          // what is wrong, for the error record
    std::unique_ptr<CVbScript> m_pScript;  // the formula host of this file
};

using CStoerkonturDateiArray = std::vector<CStoerkonturDatei>;
