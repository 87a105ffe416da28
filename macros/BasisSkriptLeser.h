#pragma once
// The reader of base-element and graphic scripts: one run of one script for
// one entry. It walks the script's line snapshot with a cursor of its own,
// so runs on several threads never share a read position; the entry gets
// every result and every error.

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "macros/BasisEintrag.h"
#include "macros/BasisFile.h"
#include "macros/ScriptKeywords.h"

class CToolData;
class CAxisBoundaries;

namespace krv::basis {

// The keywords, the line fields and the cursor the script readers share.
using namespace krv::skript;

// Machine axis (20, 22, 24) and sign of an element axis code 0..5 for a side
// and mirror axis; axis 0 for side 0 or codes outside 0..5.
int MaschinenAchse(int side, int mirror, int code);
int Vorzeichen(int side, int mirror, int code);
// Unit side 1 or 2 for a side 0..6 and mirror 0..3 (0 otherwise).
int Einheitenseite(int side, int mirror);

// The jump marks of one run. Most runs jump nowhere: the table of marks is
// made when the first label is looked up or met, and emptied by dropping it.
class Sprungmarken {
public:
    CBasisSprungmarken* operator->()
    {
        if (!m_pMarken)
            m_pMarken = std::make_unique<CBasisSprungmarken>();
        return m_pMarken.get();
    }
    void Leeren() { m_pMarken.reset(); }

private:
    std::unique_ptr<CBasisSprungmarken> m_pMarken;
};

// Finds the script of that name for the machine type; null when none.
CBasisFile* SkriptSuchen(int machineType, const std::string& name, int* listState = nullptr);

// The errors of a parameter block group: one set for the base parameters'
// groups, one for those of the NC and graphic parameters.
struct BlockGruppenFehler {
    ErrorNumber ohneAnfang;          // the group's start line is missing
    ErrorNumber anzahl;              // its block count has no colon or is out of range
    ErrorNumber endeVorBlock;        // the script ends before a block line
    ErrorNumber ohneBlockzeile;      // a block does not begin with its block line
    ErrorNumber ohneDoppelpunkt;     // a block line has no colon
    ErrorNumber ohneZweiten;         // ... no second colon
    ErrorNumber nummer;              // a block number beyond the group's count
    ErrorNumber ohneZeilenzahl;      // ... no colon before its line count
    ErrorNumber endeImBlock;         // the script ends within a block's lines
    ErrorNumber endeVorGruppenende;  // the script ends before the group's end line
    ErrorNumber ohneGruppenende;     // the group's end line is missing
};
inline constexpr BlockGruppenFehler kBasisBlockFehler = {
    kErrToolTypeLineOrBlockGroupMissing,  kErrToolTypeNoColonOrBlockCount,        kErrToolTypeUnknownOrBlockGroupEnds,
    kErrNoVariableOrBlockLineOrToolType,  kErrToolParameterNoColonOrBlockLine,    kErrToolParameterUnknownOrBlockName,
    kErrToolTypeNeedsSearchOrBlockNumber, kErrBlockLineLineCountMissing,          kErrBlockGroupEndsInBlock,
    kErrToolNotOnMachineOrBlockGroupEnds, kErrGraphicScriptMissingOrBlockGroupEnd};
inline constexpr BlockGruppenFehler kNcBlockFehler = {
    kErrNcBlockGroupStartMissing,  kErrNcBlockCountBad,         kErrNcBlockGroupEnds,
    kErrNcBlockLineMissing,        kErrNcBlockLineNoColon,      kErrNcBlockLineNoSecondColon,
    kErrNcBlockNumberBeyondCount,  kErrNcBlockLineCountMissing, kErrNcBlockGroupEndsInBlock,
    kErrNcBlockGroupEndsBeforeEnd, kErrNcBlockGroupEndMissing};

// One run over a script for an entry.
class Leser {
public:
    Leser(CBasisEintrag& e, const BasisParameterSatz& satz) : e_(e), satz_(satz) {}

    // Main pass (base-element script); 0 / 1.
    int Hauptlauf(int level);
    // Graphic pass (graphic script); 0 / 1. offsetWieT7: the entry's T7
    // holds the values of the offset table already.
    int Graphiklauf(int level, bool offsetWieT7 = false);

    // ---- used by the parts of the reader ----
    // Abbruch: the tool selection stopped the run; the state stays as it set it.
    enum class Ende { Weiter, Zeile, Dateiende, Stopp, Fertig, Abbruch };

    // The next line where the script keeps it, without a copy; null at the
    // end. Each line read is counted.
    const std::string* LesenOhneKopie()
    {
        const std::string* next = cursor_.NaechsteZeile();
        if (next != nullptr)
            ++e_.m_nAktuelleZeile;
        return next;
    }
    // The next line into line; false at the end (line unchanged).
    bool Lesen(std::string& line)
    {
        const std::string* next = LesenOhneKopie();
        if (next == nullptr)
            return false;
        Kopieren(line, *next);
        return true;
    }
    // A line the script keeps into line. The line is remembered: when line
    // still holds its text at the next dispatch, its keyword is looked up
    // where the script keeps it (Zeilenlauf).
    void Kopieren(std::string& line, const std::string& zeile)
    {
        line = zeile;
        kopieVon_ = &zeile;
    }
    // How a section reader takes one line: on to the next, the line ends the
    // section, or an error stops the run.
    enum class Zeilenschritt { Weiter, Ende, Stopp };
    // Reads the lines after a section's head while take answers Weiter. take
    // gets each line where the script keeps it; after Ende, line holds a copy
    // of the line that ended the section, after Stopp of the line that
    // stopped the run, at the file's end of the last line read. False when
    // take answered Stopp; eof tells that the file ended first.
    template <class Take>
    bool AbschnittLesenOhneKopie(std::string& line, bool& eof, Take&& take)
    {
        eof = false;
        const std::string* zuletzt = nullptr;
        while (const std::string* zeile = LesenOhneKopie()) {
            zuletzt = zeile;
            const Zeilenschritt schritt = take(*zeile);
            if (schritt != Zeilenschritt::Weiter) {
                Kopieren(line, *zeile);
                return schritt == Zeilenschritt::Ende;
            }
        }
        if (zuletzt != nullptr)
            Kopieren(line, *zuletzt);
        eof = true;
        return true;
    }
    // The same for a take that gets each line with its kept form (null when
    // the script keeps none): over a snapshot with parsed lines the lines
    // are walked where it holds them, cursor and line count advancing as
    // reading them one by one advances them (a take may read on).
    template <class Take>
    bool AbschnittLesenMitFormen(std::string& line, bool& eof, Take&& take)
    {
        const krv::GeleseneZeilen* skript = cursor_.Skript();
        if (skript == nullptr)
            return AbschnittLesenOhneKopie(line, eof, [&](const std::string& zeile) { return take(zeile, nullptr); });
        eof = false;
        const std::string* const zeilen = skript->zeilen.data();
        const size_t anzahl = skript->zeilen.size();
        const auto* const formen = skript->formen.data();
        const size_t formAnzahl = skript->formen.size();
        const std::string* zuletzt = nullptr;
        for (size_t pos = cursor_.Position(); pos < anzahl; pos = cursor_.Position()) {
            cursor_.SetPosition(pos + 1);
            ++e_.m_nAktuelleZeile;
            zuletzt = &zeilen[pos];
            const Zeilenschritt schritt = take(*zuletzt, pos < formAnzahl ? formen[pos].get() : nullptr);
            if (schritt != Zeilenschritt::Weiter) {
                Kopieren(line, *zuletzt);
                return schritt == Zeilenschritt::Ende;
            }
        }
        if (zuletzt != nullptr)
            Kopieren(line, *zuletzt);
        eof = true;
        return true;
    }
    // What a handler answers after its section: the file's end, the next line
    // when the line that ended the section is empty, else that line.
    static Ende AbschnittsEnde(bool eof, const std::string& line)
    {
        if (eof)
            return Ende::Dateiende;
        return line.empty() ? Ende::Weiter : Ende::Zeile;
    }
    // The assignment line into coordinate i of the buffer nc (taken from Nc()
    // at the section's start: an assignment neither shares nor replaces the
    // buffer), with the element's assignment axis (i is the index its
    // formulas see); null on an error.
    CParameterEintrag* Koordinatenzuweisung(CParameterArray& nc, const std::string& line, size_t i)
    {
        e_.m_Umgebung.m_nAktuellerIndex = static_cast<int>(i);
        CParameterEintrag& p = nc[i];
        return Zuweisung(line, &p, e_.m_nZuweisungsAchse, false) ? &p : nullptr;
    }
    // Fills the error record (state 3) and reports it.
    void Fehler(ErrorNumber nr, int kind, const std::string& a = {}, const std::string& b = {},
                const std::string& c = {});
    void Melden();
    // Evaluates an assignment into the holder (null: a scratch parameter).
    // Most lines of a script come here: the call is made where the line is
    // read, the rarer cases out of line.
    bool Zuweisung(const std::string& line, CParameterEintrag* holder, int axis, bool keepTexts)
    {
        if (holder == nullptr)
            return ZuweisungOhneHalter(line, axis, keepTexts);
        return Zuweisung(line, cursor_.Form(line), *holder, axis, keepTexts);
    }
    // The same with the line's kept form (null: none).
    bool Zuweisung(const std::string& line, const krv::ZuweisungsForm* form, CParameterEintrag& holder, int axis,
                   bool keepTexts)
    {
        if (holder.ParameterZuweisungAuswerten(line, form, e_.m_Umgebung, axis, e_.m_FehlerInfo, true, keepTexts) != 0)
            return ZeileGescheitert();
        return true;
    }
    bool ZuweisungOhneHalter(const std::string& line, int axis, bool keepTexts);
    // The error record the parameter's check filled: the run's state 3, the
    // line number, and the report; false.
    bool ZeileGescheitert();
    // Checks the parameter against a definition line; GeleseneDefinition for
    // the line Lesen gave last, unchanged since.
    bool Definition(const std::string& line, CParameterEintrag& p);
    bool GeleseneDefinition(const std::string& line, CParameterEintrag& p)
    {
        return Definition(line, cursor_.GeleseneDefinitionsForm(), p);
    }
    bool Definition(const std::string& line, const krv::DefinitionsForm* form, CParameterEintrag& p)
    {
        if (p.ParameterDefinitionPruefen(line, form, e_.m_nSeite, e_.m_FehlerInfo) != 0)
            return ZeileGescheitert();
        return true;
    }
    // Point conversion of a coordinate (element axes to machine axes); made
    // for every coordinate line of the main pass, so inline where its
    // blocks are read (macros/BasisSkript.cpp).
    inline bool Punktkonvertierung(CParameterEintrag& p, ErrorNumber badCode, ErrorNumber badUnit,
                                   bool incrementalToMachine = false);
    CParameterArray& Basis() { return *satz_.m_pBasis; }
    CParameterArray& System() { return *satz_.m_pSystem; }
    CParameterArray& Offset() { return *satz_.m_pOffset; }
    CParameterArray& Arbeit() { return *satz_.m_pArbeit; }
    // The coordinate buffer (R8): the NC parameters in the main pass.
    CParameterArray& Nc() { return *e_.m_Umgebung.Tabelle(ParameterTabellen::U); }
    // The coordinate buffer made n default parameters, as Nc() and
    // ParameterTabelleVorbelegen make it.
    CParameterArray& NcVorbelegen(size_t n);
    CParameterArray& Variablen() { return e_.m_T[2].Schreiben(); }
    bool Sprung(const std::string& line);
    Ende Testausgabe(const std::string& kopf, std::string& line);

    // The keyword tables of the two passes: each line goes to the handler of
    // its keyword; a line of a keyword that needs a colon and has none ends
    // the run with the row's error. A handler that only looks at its line
    // gets it where the script keeps it, without a copy; so does the head of
    // a section, whose reader leaves the line it hands back in the run's
    // buffer (the head may be that buffer: a section reader is done with
    // its head before it writes the buffer). Any other handler takes its
    // line in the buffer.
    using Zeilenleser = Ende (Leser::*)(std::string& line);
    using Zeilenpruefer = Ende (Leser::*)(const std::string& line);
    using Abschnittsleser = Ende (Leser::*)(const std::string& kopf, std::string& line);
    struct Zeilenhandler {
        constexpr Zeilenhandler(Zeilenleser l) : lesen(l) {}          // NOLINT: table rows name the handler only
        constexpr Zeilenhandler(Zeilenpruefer p) : pruefen(p) {}      // NOLINT: table rows name the handler only
        constexpr Zeilenhandler(Abschnittsleser a) : abschnitt(a) {}  // NOLINT: table rows name the handler only
        friend constexpr bool operator==(const Zeilenhandler&, const Zeilenhandler&) = default;
        Zeilenleser lesen = nullptr;
        Zeilenpruefer pruefen = nullptr;
        Abschnittsleser abschnitt = nullptr;
    };
    using Schluessel = krv::skript::Schluessel<Zeilenhandler>;
    static std::span<const Schluessel> HauptSchluessel();
    static std::span<const Schluessel> GraphikSchluessel();
    // Every line of a pass through its table, from erste (a line the script
    // keeps; null: the one in line); 0 at the end (after the end check of
    // the main pass), 1 after an error. line is the run's buffer.
    int Zeilenlauf(std::string& line, std::span<const Schluessel> tabelle, bool endePruefen,
                   const std::string* erste = nullptr);
    // The line handlers the passes share.
    Ende TestOutputSwitch(const std::string& line);
    Ende FinishRun(const std::string& line);
    Ende JumpLine(const std::string& line);
    Ende AssignmentLine(const std::string& line);
    // Main pass.
    Ende StopRun(const std::string& line);
    Ende TopSide(const std::string& line);
    Ende AllowedSides(const std::string& line);
    Ende FurtherSides(const std::string& line);
    Ende MirrorAxes(const std::string& line);
    Ende VariableCount(const std::string& line);
    Ende NcSubprogram(const std::string& line);
    Ende ToolLine(std::string& line);
    Ende ClearanceBox(const std::string& kopf, std::string& line);
    Ende FreeBoxAfter(const std::string& kopf, std::string& line);
    Ende DirectionVector(const std::string& kopf, std::string& line);
    Ende ReferenceVector(const std::string& kopf, std::string& line);
    Ende PlungeVector(const std::string& kopf, std::string& line);
    // Graphic pass.
    Ende GraphicSide(const std::string& line);
    Ende Ignored(const std::string& line);
    Ende GraphicMirrorAxes(const std::string& line);
    Ende GraphicVariableCount(const std::string& line);
    Ende GraphicRange(std::string& line);
    Ende GraphicBlock(std::string& line);
    Ende GraphicElementCall(std::string& line);

    // Main-pass handlers (return 0 on success with the next line read).
    Ende BasisParameter(const std::string& kopf, std::string& line);
    // The errors of a counted "Anzahl Basiselement Parameter" section.
    struct ZaehlFehler {
        ErrorNumber ohneDoppelpunkt;  // the count line has no colon
        ErrorNumber anzahl;           // the count differs from the base parameters
        ErrorNumber zuViele;          // more definitions than parameters
        ErrorNumber zuWenige;         // fewer definitions than parameters
    };
    // Takes one of the first three definitions as the element position;
    // false after an error.
    using PositionsRegel = bool (Leser::*)(const std::string& line, const CParameterEintrag& p);
    // The counted section: its definition lines and parameter blocks, each
    // checked against the base parameters, the first three through the
    // pass's position rule.
    Ende BasisDefinitionen(const std::string& kopf, std::string& line, const ZaehlFehler& nr, PositionsRegel position);
    Ende BasisDefinitionen(std::string& line, const ZaehlFehler& nr, PositionsRegel position)
    {
        return BasisDefinitionen(line, line, nr, position);
    }
    // The definition lines that follow, from parameter i on, as long as the
    // script keeps a form for them and parameters remain; false after an
    // error (zuletzt: the line that failed, else the last line checked).
    bool DefinitionsfolgePruefen(int& i, int size, const std::string*& zuletzt);
    bool HauptPosition(const std::string& line, const CParameterEintrag& p);
    bool GraphikPosition(const std::string& line, const CParameterEintrag& p);
    // The block a selection parameter names (axis code 30, its value the
    // block's index, its name the block's); null with the error ausserhalb
    // or falscherName (kind 123) otherwise.
    const CBasisEintragBlock* GewaehlterBlock(const CParameterEintrag& sel,
                                              const std::vector<CBasisEintragBlock>& blocks, ErrorNumber ausserhalb,
                                              ErrorNumber falscherName);
    int BlockGruppeLesen(std::string& line, const BlockGruppenFehler& nr, std::vector<CBasisEintragBlock>& blocks,
                         bool recordPositions);
    int BasisBlockParser(std::string& line, int& i);
    Ende NcParameter(const std::string& kopf, std::string& line);
    int NcBlockParser(std::string& line, int& j);
    // The errors of a counted block of coordinates.
    struct KoordinatenFehler {
        ErrorNumber zuViele;   // more assignments than coordinates
        ErrorNumber code;      // an assignment with a bad axis code
        ErrorNumber einheit;   // an assignment that is not a length
        ErrorNumber zuWenige;  // fewer assignments than coordinates
    };
    // Reads the n assignment lines of a block into the coordinate buffer,
    // each converted into machine axes; false after an error. eof says
    // whether the script ended after them.
    bool Koordinaten(std::string& line, size_t n, const KoordinatenFehler& nr, bool incremental, bool& eof);
    Ende Polygon(const std::string& kopf, std::string& line);
    Ende Bereich(const std::string& kopf, std::string& line);
    Ende Quader(const std::string& kopf, std::string& line, bool freischnitt);
    Ende Vektor(const std::string& kopf, std::string& line, int which);
    Ende Werkzeug(std::string& line, int level);
    int Tiefenkorrektur(bool& korrigiert, double& gemerkt);
    bool AnfahrwegPruefen();
    bool EndePruefen();

    // Tool requirement and selection.
    bool WerkzeugparameterLesen(std::string& line);
    int WerkzeugAuswaehlen(std::string& line, int level, CToolPlace* callerPlace, bool keepCheck);
    using ToolList = std::vector<std::pair<CToolPlace, const CToolData*>>;
    // What the keep checks of the type passes leave: the place of the last
    // check left out, when no other was made after it, and the place of the
    // last check made, when that check kept it (a place of tools).
    struct Behaltung {
        std::optional<CToolPlace> ausgelassen;
        const CToolPlace* behalten = nullptr;
    };
    Behaltung CollectCandidatePlaces(const ToolList& tools, int required, bool keepCheck, double s,
                                     const CAxisBoundaries& limits);
    void ReportNoTool(int required, int unit, CSaveMachine* proxy);
    bool WerkzeugmassePruefen(int type, const CToolPlace& place, const CToolData& tool, double s,
                              const CAxisBoundaries& limits, int pass);
    bool ScheibenfraeserSchwenkwinkel();
    bool Uebernehmen(CToolPlace place, CToolPlace* callerPlace);

    // Graphic pass.
    int GraphikelementLesen(std::string& line, CGraphikElement& element, bool withoutHeader, bool& hatZeile);
    int GraphikBereichLesen(std::string& line, bool& hatZeile);
    int GraphikBlockParser(std::string& line, bool& hatZeile);
    Ende GraphikBasisParameter(std::string& line);

    // The cursor over a script's snapshot; the snapshot is kept for the
    // keyword rows of its lines (SchluesselZeilen).
    void SkriptSetzen(std::shared_ptr<const krv::GeleseneZeilen> skript)
    {
        skript_ = skript;
        kopieVon_ = nullptr;
        cursor_ = Cursor(std::move(skript));
    }

    CBasisEintrag& e_;
    BasisParameterSatz satz_;
    Cursor cursor_;
    // The main pass's lines so far would come to the same again when read
    // once more from the start after the machine set the unit (Werkzeug):
    // each was one of the kinds that only set what they read from the line,
    // the side and the base values, and no check of a definition changed a
    // base value. basisBenannt_: a base definition section was read whole,
    // so every base parameter took its name from its definition.
    bool kopfWiederholbar_ = false;
    bool basisBenannt_ = false;
    // Whether a line of that kind keeps kopfWiederholbar_.
    static bool Wiederholbar(const Zeilenhandler& h);
    // The snapshot SkriptSetzen gave the cursor (null when the cursor was
    // set otherwise: its lines then get no kept keyword rows).
    std::shared_ptr<const krv::GeleseneZeilen> skript_;
    // The kept line last copied into a line buffer (Kopieren); the buffer
    // may hold another text since.
    const std::string* kopieVon_ = nullptr;
    CBasisFile* file_ = nullptr;
    Sprungmarken marken_;  // the run's jump marks
    // The holder of the assignments that keep no result of their own and no
    // texts: such an evaluation leaves its holder untouched.
    CParameterEintrag leer_;
    // Graphic pass values.
    double a_ = 0.0, b_ = 0.0, g_ = 0.0;
    double sX_ = 1.0, sY_ = 1.0, baseX_ = 0.0, baseY_ = 0.0;
    int level_ = 8;
    int blockIndex_ = 0;
    int ncGrenze_ = 0;
    static constexpr int kMaxSpruenge = 100000;
    // The room a run's line buffer takes at its start: script lines are
    // seldom longer, so the copies into it allocate no more.
    static constexpr size_t kZeilenRaum = 256;
    // The room the coordinate buffer takes when it grows: the largest
    // coordinate block (a box's twelve), so the blocks of a run that follow
    // grow it no more.
    static constexpr size_t kKoordinatenRaum = 12;
    // The trial graphic pass of the tool search's wall depth, kept for the
    // candidates of one search.
    CBasisEintrag::WandTiefenProbe wandProbe_;
    int spruenge_ =
        0;  // the size the NC parameter table may reach  // the parameter-block index of the NC and graphic block parsers
};

// The line buffer of a pass. Each pass of a thread takes one of the buffers
// its earlier passes gave back (a pass may run within another), so a
// buffer's room is allocated once per thread and depth, not per run.
class Zeilenpuffer {
public:
    Zeilenpuffer();
    ~Zeilenpuffer();
    Zeilenpuffer(const Zeilenpuffer&) = delete;
    Zeilenpuffer& operator=(const Zeilenpuffer&) = delete;
    std::string& Text() { return text_; }

private:
    static std::vector<std::string>& Frei();
    // The thread's list, looked up once per buffer: the look-up of a
    // thread's own variable is not free.
    std::vector<std::string>& frei_;
    std::string text_;
};

}  // namespace krv::basis
