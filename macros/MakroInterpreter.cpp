// The macro interpreter: reads a macro file top to bottom and turns it into
// machine entries of the part machining; the header reader of the CAM
// conversion; jumps and position assignments.

#include <string_view>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/MakroEintrag.h"
#include "macros/MakroKonvertierung.h"
#include "macros/MakroTeilbearbeitung.h"
#include "macros/ScriptKeywords.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

using std::string;
using std::string_view;

using namespace krv::skript;

// Gives the entry unit 4 and axis 30, the pair SprungBearbeiten also uses for its condition
// result. A missing or too short G table is passed over without an error.
void GSetzen(CParameterArray* g, size_t i, double wert)
{
    if (g == nullptr || g->size() <= i)
        return;
    (*g)[i].m_dWert = wert;
    (*g)[i].m_nEinheit = 4;
    (*g)[i].m_nAchse = 30;
}

// Only the value is cleared; unit and axis stay as they were.
void GNull(CParameterArray* g, size_t i)
{
    if (g != nullptr && g->size() > i)
        (*g)[i].m_dWert = 0.0;
}

}  // namespace

// The name is joined as it stands, so InterpretationBeginnen and MakroKopfLesen check its form
// before they call this.
std::filesystem::path MakroPfad(const CMakroDaten& d, const std::string& name)
{
    return krv::JoinPath(krv::FromWindowsPath(d.m_strVerzeichnis), name);
}

// One interpretation's running state: the line in hand and what the
// handlers of the body share.
struct CMakroEintrag::MacroRun {
    // A handler that answers HaveLine must leave the next line to dispatch here, or an empty
    // string when the file has ended.
    string zeile;
    std::vector<CMakroSprungmarke> marken;
    // The entry on which plain assignments and test output lines are evaluated.
    CParameterEintrag scratch;
    CParameterArray* g = nullptr;
    int auftrag = 0;
    int seite = 0;
    int drehung = 0;
    int spiegel = 0;
};

// Each row pairs a keyword with its handler and the error for a missing colon. Rows without an
// error are not checked by RumpfLesen; ReadJump, for one, leaves that check to SprungBearbeiten.
// The table is static because the returned span only refers to it.
std::span<const krv::skript::Schluessel<CMakroEintrag::MacroHandler>> CMakroEintrag::MacroKeywords()
{
    static constexpr krv::skript::Schluessel<MacroHandler> kTabelle[] = {
        {kTestausgabeEinAus, &CMakroEintrag::ReadTestOutputSwitch, krv::kErrLineNoColonOrField},
        {kAnfangTestausgabe, &CMakroEintrag::ReadTestOutput},
        {kMacroName, &CMakroEintrag::ReadMacroName, krv::kErrLineNoColonOrField},
        {kAuswertungAbbrechen, &CMakroEintrag::StopEvaluation, krv::kErrMacroStopLineNoColon},
        {kAuswertungBeenden, &CMakroEintrag::FinishEvaluation},
        {kSprungziel, &CMakroEintrag::ReadJump},
        {kSprungbedingung, &CMakroEintrag::ReadJump},
        {kBearbeitungsseite, &CMakroEintrag::ReadMachiningSide, krv::kErrMacroSideLineNoColon},
        {kZulSpiegelachsen, &CMakroEintrag::ReadMirrorAxes, krv::kErrMacroMirrorAxesNoColon},
        {kAnzahlVariablen, &CMakroEintrag::ReadVariableCount, krv::kErrMacroVariableCountBad},
        {kAnzahlMakroParameter, &CMakroEintrag::ReadParameterDefinitions, krv::kErrMacroParameterCountNoColon},
        {kMakroNullpunkt, &CMakroEintrag::ReadZeroPoint},
        {kWerkzeugparameter, &CMakroEintrag::ReadToolParameters},
        {kBasiselementTestaufruf, &CMakroEintrag::CallTestElement},
        {kBasiselementaufruf, &CMakroEintrag::CallElement},
        {kZuweisung, &CMakroEintrag::ReadAssignment},
    };
    return kTabelle;
}

// Prepares the run, reads the body and then judges the result as a whole. When the start or the
// body fails, the final steps are skipped, so the status set at the point of failure stands.
int CMakroEintrag::Interpretieren(ParameterTabellen& bgTabellen, int auftrag)
{
    MacroRun run;
    run.auftrag = auftrag;
    if (InterpretationBeginnen(bgTabellen, auftrag, run.zeile) != 0)
        return 1;
    // This must follow InterpretationBeginnen, which binds the part machining's G table to the
    // slot.
    run.g = m_Tabellen.Tabelle(ParameterTabellen::G);
    run.seite = m_MakroDaten.m_nSeite;
    run.drehung = m_MakroDaten.m_nDrehung;
    run.spiegel = m_MakroDaten.m_nSpiegelachsen;
    if (RumpfLesen(run) != 0)
        return 1;

    // End processing.
    if (!m_Schritte.empty()) {
        // The first step may not have a predecessor. If it has one, the line counter is set back
        // to the first element call, so that the record names that line and not the last one read.
        CBasisEintrag* erster = GetSchrittEintrag(0);
        if (erster != nullptr && erster->m_pVorgaenger != nullptr) {
            m_nZeile = static_cast<int>(m_nErsterAufrufZeile);
            return Fehler(krv::kErrMacroZeroPointTooFewOrCallFailed, 55, m_strErsterAufruf);
        }
    }
    // Recomputes the status from the records and all steps before the part machining is told about
    // the finished call.
    IstBearbeitbar();
    m_pTeilbearbeitung->KonvertiertesMakroIDErneuern(*this);
    // Only status 3 counts as stopped; a call whose steps are merely restricted (2) still answers
    // 0.
    return m_nStatus == 3 ? 1 : 0;
}

int CMakroEintrag::InterpretationBeginnen(ParameterTabellen& bgTabellen, int auftrag, std::string& zeile)
{
    // 1. Reset.
    m_nZeile = 0;
    m_nTestausgabe = 0;
    m_nSchritteEingeschraenkt = 0;
    m_nStatus = 0;
    m_nSpruenge = 0;
    m_bErsterAufruf = false;
    // Only the interpreter's record is reset here; the table file has its own.
    m_FehlerInfo.Reset();
    CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
    // For errors met before a macro line is in hand: the record gets neither line text nor line
    // number.
    auto ohneZeile = [&](krv::ErrorNumber nummer, int art, const string& text2 = {}) {
        Fehler(nummer, art, {}, text2);
        f.m_nZeile = 0;
        return 1;
    };

    // 2., 3. Order code and part machining.
    if (auftrag != 8 && auftrag != 11 && auftrag != 15)
        return ohneZeile(krv::kErrMacroCannotBeEvaluated, 95,
                         krv::Format("Auftrag= %XH", static_cast<unsigned>(auftrag)));
    // The steps below and the end of Interpretieren use this pointer without another check.
    if (m_pTeilbearbeitung == nullptr)
        return ohneZeile(krv::kErrMacroCannotBeEvaluated, 8);

    // 4. The entries of a previous run go.
    if (!BasisEintraegeLoeschen())
        return ohneZeile(krv::kErrPartMachiningFull, 15);

    // 5. Call parameters and the part machining's tables.
    const CParameterArray* u = bgTabellen.Tabelle(ParameterTabellen::U);
    // The parameters are copied, so what the run does to them stays in this call. Without a U
    // table the array is empty, and the macro must then declare 0 parameters.
    m_MakroParameter = u ? *u : CParameterArray();
    // W, G and P are bound and not copied: an assignment to G changes the table of the part
    // machining itself.
    m_Tabellen.Tabelle(ParameterTabellen::W) = bgTabellen.Tabelle(ParameterTabellen::W);
    m_Tabellen.Tabelle(ParameterTabellen::G) = bgTabellen.Tabelle(ParameterTabellen::G);
    m_Tabellen.Tabelle(ParameterTabellen::P) = bgTabellen.Tabelle(ParameterTabellen::P);
    m_Tabellen.Tabelle(ParameterTabellen::E) = &m_SeitenVariablen;
    m_SeitenTabelle.Zuruecksetzen();

    // 6., 7. Version, conversion check, open. Only names "M" and six digits
    // are joined onto the directory.
    const string& name = m_MakroDaten.m_strMakroDatei;
    const bool nameGut = krv::IstMakroDateiName(name);
    const std::filesystem::path pfad = nameGut ? MakroPfad(m_MakroDaten, name) : std::filesystem::path(name);
    // The path is stored before the attempt to open, so that the record of a failure already names
    // the file.
    f.m_strMeldung = pfad.string();
    m_Datei.Schliessen();
    if (!nameGut || !m_Datei.Oeffnen(pfad)) {
        // This is also the value of a newly made call, so no version of an earlier run remains.
        m_dVersion = -1.0;
        return ohneZeile(krv::kErrMacroFileNotOpened, 1);
    }
    // Version and conversion check over the lines just read (the conversion
    // step has nothing to do).
    m_dVersion = CMakroKonvertierung::VersionAusZeilen(*m_Datei.Zeilen());
    if (CMakroKonvertierung::KonvertierungNoetigAusZeilen(*m_Datei.Zeilen()) == 1) {
        CMakroKonvertierung konvertierung(m_MakroDaten.m_strVerzeichnis, pfad.filename().string());
        konvertierung.Konvertieren();
    }
    f.m_strMeldung = pfad.string();

    // 8. First line.
    if (!m_Datei.Lesen(zeile))
        return ohneZeile(krv::kErrMacroFileEmpty, 2);
    m_nZeile = 1;

    // 9. Variables, table entries and the table file. A table that cannot be
    // read stops the run (status 3) after the macro's name is taken.
    m_Variablen.clear();
    m_Tabelle.clear();
    if (TabelleLesen() != 0) {
        // The run is already lost here; the remaining lines are searched only for the macro name,
        // beginning with the line already read.
        string z = zeile;
        for (;;) {
            if (Beginnt(z, kMacroName)) {
                if (!HatDoppelpunkt(z))
                    Fehler(krv::kErrLineNoColonOrField, 2, z);
                else
                    m_MakroDaten.m_strMakroName = Wert(z);
                break;
            }
            if (!m_Datei.Lesen(z))
                break;
            ++m_nZeile;
        }
        m_nStatus = 3;
        // With this flag at 0, a later IstBearbeitbar gives 3 again (unless the call is locked),
        // although the table error sits in the other record.
        m_nInterpretiert = 0;
        m_Tabelle.clear();
        return 1;
    }
    m_nInterpretiert = 1;
    return 0;
}

// Dispatches line after line. A line without a known keyword is skipped, and reaching the end of
// the file is a normal end with 0.
int CMakroEintrag::RumpfLesen(MacroRun& run)
{
    for (;;) {
        LineStep schritt = LineStep::ReadNext;
        if (const auto* k = krv::skript::Finden(MacroKeywords(), run.zeile)) {
            // Checked before the handler runs, so handlers of these rows can take the text after
            // the colon without looking for it.
            if (k->ohneDoppelpunkt != krv::kErrNone && !HatDoppelpunkt(run.zeile))
                return Fehler(k->ohneDoppelpunkt, 2, run.zeile);
            schritt = (this->*k->handler)(run);
        }
        switch (schritt) {
        case LineStep::Stop: return 1;
        case LineStep::Finish: return 0;
        // The line in hand has not been dispatched yet; reading on here would lose it.
        case LineStep::HaveLine: continue;
        case LineStep::ReadNext: break;
        }
        if (!m_Datei.Lesen(run.zeile))
            return 0;
        // Counted with each line read, because Fehler takes the line number of its record from
        // this counter.
        ++m_nZeile;
    }
}

CMakroEintrag::LineStep CMakroEintrag::ReadTestOutputSwitch(MacroRun& run)
{
    m_nTestausgabe = krv::Atoi(Rest(run.zeile)) != 0 ? 1 : 0;
    return LineStep::ReadNext;
}

// Collects the lines of a test output block into one message, which goes out when the first other
// line is met. With test output switched off the lines are still read past, but neither checked
// nor evaluated.
CMakroEintrag::LineStep CMakroEintrag::ReadTestOutput(MacroRun& run)
{
    CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
    string text;
    string z;
    while (m_Datei.Lesen(z)) {
        ++m_nZeile;
        if (!Beginnt(z, kZeileTestausgabe)) {
            // The test output goes to the host as a message, never as a
            // modal box on the interpreting thread.
            if (m_nTestausgabe)
                PostAfxMessageBox(text, 0);
            run.zeile = z;
            // The line that ended the block was already read, so it goes back to RumpfLesen for
            // dispatch.
            return LineStep::HaveLine;
        }
        if (!m_nTestausgabe)
            continue;
        if (!HatDoppelpunkt(z)) {
            Fehler(krv::kErrLineNoColonOrField, 2, z);
            return LineStep::Stop;
        }
        if (run.scratch.ParameterZuweisungAuswerten(z, m_Datei.Form(z), m_Tabellen, 0, m_FehlerInfo, true, true) != 0) {
            f.m_nZeile = m_nZeile;
            m_nStatus = 3;
            return LineStep::Stop;
        }
        // The value shown is that of the first variable after the line was evaluated, or 0 when
        // there are no variables. A 12.5 appears as 12.500, padded to nine characters.
        const double v0 = m_Variablen.empty() ? 0.0 : m_Variablen[0].m_dWert;
        text += Wert(z) + krv::Format("%9.3f", v0) + "\n";
    }
    // The file ended inside the block; with an empty line in hand, RumpfLesen tries to read on and
    // ends the macro.
    run.zeile.clear();
    return LineStep::HaveLine;
}

CMakroEintrag::LineStep CMakroEintrag::ReadMacroName(MacroRun& run)
{
    m_MakroDaten.m_strMakroName = Wert(run.zeile);
    return LineStep::ReadNext;
}

CMakroEintrag::LineStep CMakroEintrag::StopEvaluation(MacroRun& run)
{
    // The number after the colon becomes the kind in the error record.
    Fehler(krv::kErrMacroStopped, krv::Atoi(Rest(run.zeile)), run.zeile);
    // This must come after Fehler, which sets 3. Since the run stops here, IstBearbeitbar is not
    // called at its end and the 2 remains.
    m_nStatus = 2;
    return LineStep::Stop;
}

CMakroEintrag::LineStep CMakroEintrag::FinishEvaluation(MacroRun&)
{
    return LineStep::Finish;
}

CMakroEintrag::LineStep CMakroEintrag::ReadJump(MacroRun& run)
{
    if (SprungBearbeiten(run.zeile, run.drehung, run.marken) != 0) {
        m_nStatus = 3;
        return LineStep::Stop;
    }
    // After a jump the file position has already been moved, so the next read delivers the line
    // behind the jump mark.
    return LineStep::ReadNext;
}

CMakroEintrag::LineStep CMakroEintrag::ReadMachiningSide(MacroRun& run)
{
    const string wert = Rest(run.zeile);
    // Only a macro written for the top side is accepted; the side table set below relates that
    // side to the side and rotation of the call.
    if (!Beginnt(wert, "oben")) {
        Fehler(krv::kErrMacroSideNotTop, 19, run.zeile, BisDoppelpunkt(wert));
        return LineStep::Stop;
    }
    m_SeitenTabelle.SeitenTabelleSetzen(1, run.seite, run.drehung, m_FehlerInfo);
    return LineStep::ReadNext;
}

CMakroEintrag::LineStep CMakroEintrag::ReadMirrorAxes(MacroRun& run)
{
    static constexpr struct {
        int bit;
        std::string_view achse;
        krv::ErrorNumber fehler;
    } kAchsen[] = {{1, "X-Achse", krv::kErrMacroMirrorXNotAllowed},
                   {2, "Y-Achse", krv::kErrMacroMirrorYNotAllowed},
                   {4, "Z-Achse", krv::kErrMacroMirrorZNotAllowed}};
    const string wert = Rest(run.zeile);
    for (const auto& a : kAchsen) {
        // Every axis the call mirrors must be named on the line. Mirror bits 5 (X and Z) need both
        // "X-Achse" and "Z-Achse"; if the latter is missing, the run stops with the error for Z.
        if ((run.spiegel & a.bit) && wert.find(a.achse) == string::npos) {
            Fehler(a.fehler, 24, run.zeile);
            return LineStep::Stop;
        }
    }
    m_MakroDaten.m_strSpiegelZeile = run.zeile;
    // Makes the call side (G16) and the combined rotation and mirror index (G17) available to
    // formulas. Rotation 1 mirrored in X and Y gives (1 + 2) % 4 = 3 in G17.
    GSetzen(run.g, 16, run.seite);
    GSetzen(run.g, 17, m_MakroDaten.GetLagenIndex());
    return LineStep::ReadNext;
}

CMakroEintrag::LineStep CMakroEintrag::ReadVariableCount(MacroRun& run)
{
    const int n = krv::Atoi(Rest(run.zeile));
    // A count is bounded before anything is sized.
    if (n < 0 || n > kMaxVariablen) {
        Fehler(krv::kErrMacroVariableCountBad, 13, run.zeile, Wert(run.zeile));
        return LineStep::Stop;
    }
    // A count of 0 is accepted, but ReadZeroPoint then refuses to work because it needs the first
    // variable.
    m_Variablen.resize(static_cast<size_t>(n));
    return LineStep::ReadNext;
}

CMakroEintrag::LineStep CMakroEintrag::ReadParameterDefinitions(MacroRun& run)
{
    const string& zeile = run.zeile;
    const int anzahl = static_cast<int>(m_MakroParameter.size());
    m_MakroDaten.m_nMakroParameterAnzahl = anzahl;
    const string wert = Wert(zeile);
    const int n = krv::Atoi(Rest(zeile));
    // The macro must declare exactly as many parameters as the call brought along.
    // DefinitionenLesen relies on this when it indexes the array.
    if (n != anzahl) {
        Fehler(krv::kErrMacroParameterCountMismatch, 11, zeile, wert, krv::Format("%d", anzahl));
        return LineStep::Stop;
    }
    if (n > 50) {
        Fehler(krv::kErrMacroTooManyParameters, 89, zeile, wert);
        return LineStep::Stop;
    }
    return DefinitionenLesen(m_MakroParameter, n, run.seite, true, run.zeile) == 0 ? LineStep::HaveLine
                                                                                   : LineStep::Stop;
}

// Needs an array of at least n entries, which both callers ensure. With n = 2, a third definition
// line is refused as too many, and any other line after the first one as too few.
int CMakroEintrag::DefinitionenLesen(CParameterArray& parameter, int n, int seite, bool pruefen, std::string& naechste)
{
    int i = 0;
    string z;
    // Lesen leaves z unchanged at the end of the file, so z would still hold the last definition.
    // This flag tells that case from a real following line.
    bool ende = true;
    while (m_Datei.Lesen(z)) {
        ++m_nZeile;
        if (!Beginnt(z, kDefinition)) {
            ende = false;
            break;
        }
        if (i >= n)
            return Fehler(krv::kErrMacroTooManyDefinitions, 12, z, {}, krv::Format("%d", n));
        CParameterEintrag& p = parameter[static_cast<size_t>(i)];
        // The interpreter checks each definition against the call side, while the header reader
        // only takes it over.
        const int r = pruefen ? p.ParameterDefinitionPruefen(z, seite, m_FehlerInfo)
                              : p.ParameterDefinitionLesen(z, m_FehlerInfo);
        if (r != 0) {
            m_FehlerInfo.m_FehlerDaten.m_nZeile = m_nZeile;
            m_nStatus = 3;
            return 1;
        }
        ++i;
    }
    naechste = ende ? string() : z;
    if (i < n)
        return Fehler(krv::kErrMacroTooFewDefinitions, 12, naechste, {}, krv::Format("%d", n));
    return 0;
}

// Expects exactly three assignments directly after the keyword line, in the order X, Y, Z. Each is
// evaluated through the first variable, whose value then becomes the zero point of that axis.
CMakroEintrag::LineStep CMakroEintrag::ReadZeroPoint(MacroRun& run)
{
    if (m_Variablen.empty()) {
        Fehler(krv::kErrMacroZeroPointBeforeVariables, 59, run.zeile);
        return LineStep::Stop;
    }
    // The side variables are filled first, so that the three formulas can use them.
    SeitenVariablenSetzen(m_Tabellen, m_SeitenTabelle.Seite(1), m_SeitenTabelle.Anfahrlage(1, 0),
                          m_MakroDaten.m_nSpiegelUmkehr != 0);
    static constexpr int kAchse[3] = {0, 2, 4};
    static constexpr krv::ErrorNumber kFehler[3] = {krv::kErrMacroZeroPointNotX, krv::kErrMacroZeroPointNotY,
                                                    krv::kErrMacroZeroPointNotZOrNoMachine};
    string z;
    for (int k = 0; k < 3; ++k) {
        // An end of file is treated like a line that is no assignment and gives the same error.
        if (!m_Datei.Lesen(z))
            z.clear();
        else
            ++m_nZeile;
        if (!Beginnt(z, kZuweisung)) {
            Fehler(krv::kErrMacroZeroPointTooFewOrCallFailed, 13, z, "3");
            return LineStep::Stop;
        }
        if (m_Variablen[0].ParameterZuweisungAuswerten(z, m_Datei.Form(z), m_Tabellen, 0, m_FehlerInfo, true, false) !=
            0) {
            m_FehlerInfo.m_FehlerDaten.m_nZeile = m_nZeile;
            m_nStatus = 3;
            return LineStep::Stop;
        }
        // The evaluated axis code must fit the place in the sequence: 0, then 2, then 4. A second
        // line that yields 4 stops with the error for Y.
        if (m_Variablen.empty() || m_Variablen[0].m_nAchse != kAchse[k]) {
            Fehler(kFehler[k], 2, z);
            return LineStep::Stop;
        }
        m_dNullpunkt[k] = m_Variablen[0].m_dWert;
    }
    // A macro may end right after its zero point, whereas a fourth assignment is refused below.
    if (!m_Datei.Lesen(z)) {
        run.zeile.clear();
        return LineStep::HaveLine;
    }
    ++m_nZeile;
    if (Beginnt(z, kZuweisung)) {
        Fehler(krv::kErrMacroZeroPointTooManyAssignments, 13, z, "3");
        return LineStep::Stop;
    }
    run.zeile = z;
    return LineStep::HaveLine;
}

CMakroEintrag::LineStep CMakroEintrag::ReadToolParameters(MacroRun& run)
{
    return WerkzeugparameterBlock(run.zeile, run.auftrag) != 0 ? LineStep::Stop : LineStep::HaveLine;
}

CMakroEintrag::LineStep CMakroEintrag::CallTestElement(MacroRun& run)
{
    const bool ok = BasiselementTestaufruf(run.zeile, run.spiegel);
    // Cleared after a failed call too, so that values left in G31 and G32 do not enter later
    // formulas.
    GNull(run.g, 31);
    GNull(run.g, 32);
    // Formulas of the body read E from the call's own side variables, whatever table was bound
    // during the element call.
    m_Tabellen.Tabelle(ParameterTabellen::E) = &m_SeitenVariablen;
    // A status of 3 means that an error was already recorded; the general one is added only when
    // there is none, so it does not overwrite the cause.
    if (!ok) {
        if (m_nStatus < 3)
            Fehler(krv::kErrMacroZeroPointTooFewOrCallFailed, 2, run.zeile);
        return LineStep::Stop;
    }
    return LineStep::HaveLine;
}

CMakroEintrag::LineStep CMakroEintrag::CallElement(MacroRun& run)
{
    // Interpretieren reports this line when the first step turns out to have a predecessor, so it
    // is kept once per run, before the line is replaced by later ones.
    if (!m_bErsterAufruf) {
        m_bErsterAufruf = true;
        m_strErsterAufruf = run.zeile;
        m_nErsterAufrufZeile = static_cast<size_t>(m_nZeile);
    }
    const int r = BasiselementAufrufen(run.zeile, run.spiegel, run.auftrag);
    GNull(run.g, 31);
    GNull(run.g, 32);
    // The marks are rebuilt even after a failed call, from the steps that exist at that moment.
    SeitenMitSchrittSetzen();
    m_Tabellen.Tabelle(ParameterTabellen::E) = &m_SeitenVariablen;
    if (r != 0) {
        m_nStatus = 3;
        return LineStep::Stop;
    }
    // The locks are set after each successful call, so the new step's side is already marked when
    // the following lines are read.
    SeitenSperrenAnwenden();
    return LineStep::HaveLine;
}

CMakroEintrag::LineStep CMakroEintrag::ReadAssignment(MacroRun& run)
{
    const string& zeile = run.zeile;
    // The evaluation must come first: PositionsZuweisungPruefen looks at the axis, unit, name and
    // formula of the target entry. If the evaluation fails, the second check is not run.
    if (run.scratch.ParameterZuweisungAuswerten(zeile, m_Datei.Form(zeile), m_Tabellen, 0, m_FehlerInfo, true, true) !=
            0 ||
        PositionsZuweisungPruefen(zeile) != 0) {
        m_FehlerInfo.m_FehlerDaten.m_nZeile = m_nZeile;
        m_nStatus = 3;
        return LineStep::Stop;
    }
    return LineStep::ReadNext;
}

// Handles both kinds of jump lines. A "Sprungziel" line is only remembered; a "Sprungbedingung"
// line holds the label between its first two colons and the condition behind the second. Jumps to
// known marks use the stored position, others search the file forward.
int CMakroEintrag::SprungBearbeiten(std::string& zeile, int drehung, std::vector<CMakroSprungmarke>& marken)
{
    auto suchen = [&](const string& label) -> CMakroSprungmarke* {
        for (CMakroSprungmarke& m : marken)
            if (m.m_strLabel == label)
                return &m;
        return nullptr;
    };
    // Registers a "Sprungziel" line at the current position; 0 or 1.
    auto registrieren = [&](const string& z, krv::ErrorNumber ohneDoppelpunkt, krv::ErrorNumber zuLang,
                            krv::ErrorNumber doppelt) -> int {
        if (!HatDoppelpunkt(z))
            return Fehler(ohneDoppelpunkt, 2, z);
        const string label = Rest(z);
        if (label.size() > 255)
            return Fehler(zuLang, 2, z);
        if (CMakroSprungmarke* m = suchen(label)) {
            // Meeting the same mark again is normal in a loop and changes nothing. The same label
            // at another position would make jumps ambiguous and stops the run.
            if (m->m_nPosition != m_Datei.GetPosition())
                return Fehler(doppelt, 62, z, label, krv::Format("%d", m->m_nZeilenNr));
            return 0;
        }
        marken.push_back({m_nZeile, label, m_Datei.GetPosition()});
        return 0;
    };
    if (Beginnt(zeile, kSprungziel))
        return registrieren(zeile, krv::kErrMacroLabelNoColon, krv::kErrMacroLabelTooLong, krv::kErrMacroLabelTwice);
    if (!Beginnt(zeile, kSprungbedingung))
        return Fehler(krv::kErrMacroJumpLineUnknown, 2, zeile);
    const size_t c1 = zeile.find(':');
    if (c1 == string::npos)
        return Fehler(krv::kErrMacroJumpConditionNoColon, 2, zeile);
    const size_t c2 = zeile.find(':', c1 + 1);
    if (c2 == string::npos)
        return Fehler(krv::kErrMacroJumpLabelNoSecondColon, 2, zeile);
    const string label = zeile.substr(c1 + 1, c2 - c1 - 1);
    CParameterEintrag ergebnis;
    ergebnis.m_nEinheit = 4;
    ergebnis.m_nAchse = 30;
    size_t pos = 0;
    (void)drehung;
    if (CParameterEintrag::AusdruckAuswerten(string_view(zeile).substr(c2 + 1), pos, ergebnis, m_Tabellen, 0, zeile,
                                             m_FehlerInfo) != 0) {
        m_FehlerInfo.m_FehlerDaten.m_nZeile = m_nZeile;
        m_nStatus = 3;
        return 1;
    }
    // A condition of 0 continues with the next line; any other value jumps.
    if (ergebnis.m_dWert == 0.0)
        return 0;
    // A macro that keeps jumping would never end its run.
    if (++m_nSpruenge > kMaxSpruenge)
        return Fehler(krv::kErrMacroJumpsTooOften, 54, zeile, label);
    if (CMakroSprungmarke* m = suchen(label)) {
        m_Datei.SetPosition(m->m_nPosition);
        m_nZeile = m->m_nZeilenNr;
        return 0;
    }
    const int sprungZeile = m_nZeile;
    string z;
    while (m_Datei.Lesen(z)) {
        ++m_nZeile;
        // Lines passed over in the search are not evaluated. The marks among them are registered
        // all the same, so a doubled label on the way stops the run even if it is not the one
        // sought.
        if (!Beginnt(z, kSprungziel))
            continue;
        if (registrieren(z, krv::kErrMacroSoughtLabelNoColon, krv::kErrMacroSoughtLabelTooLong,
                         krv::kErrMacroSoughtLabelTwice) != 0)
            return 1;
        if (Rest(z) == label)
            return 0;
    }
    // The search has run to the end of the file, so the counter goes back to the jump line that
    // the record is to name.
    m_nZeile = sprungZeile;
    Fehler(krv::kErrMacroJumpLabelNotFound, 54, {}, label, krv::Format("%d", sprungZeile));
    m_FehlerInfo.m_FehlerDaten.m_strMeldung.clear();
    return 1;
}

// Recognises assignments that store or restore a position, or set the feed, and notes them in the
// macro data. An assignment that matches no rule is accepted unchanged.
int CMakroEintrag::PositionsZuweisungPruefen(const std::string& zeile)
{
    size_t pos = 0;
    // The target stands behind the fourth colon, and a line with fewer colons is an error.
    for (int i = 0; i < 4; ++i) {
        pos = zeile.find(':', pos);
        if (pos == string::npos)
            return Fehler(krv::kErrLineNoColonOrField, 2, zeile);
        ++pos;
    }
    const string ziel = zeile.substr(pos);
    const string t = krv::TrimLeft(ziel);
    // An assignment without a target is allowed and has nothing to check.
    if (t.empty())
        return 0;
    CParameterEintrag* p = nullptr;
    if (t[0] == 'V' || t[0] == 'G') {
        // The number follows the letter directly: "V4" means entry 4 of the variables. An index
        // outside the table stops the run.
        const int index = krv::Atoi(string_view(t).substr(1));
        CParameterArray* arr = t[0] == 'V' ? &m_Variablen : m_Tabellen.Tabelle(ParameterTabellen::G).Schreiben();
        if (arr == nullptr || index < 0 || index >= static_cast<int>(arr->size()))
            return Fehler(krv::kErrLineNoColonOrField, 2, zeile);
        p = &(*arr)[static_cast<size_t>(index)];
    } else {
        return 0;
    }
    // The rules apply only to entries with axis 30 and unit 2.
    if (p->m_nAchse != 30 || p->m_nEinheit != 2)
        return 0;
    struct Regel {
        const char* name;
        const char* formel1;
        const char* formel2;
        int achse;  // 0 X, 1 Y, 2 Z, 3 feed
    };
    static constexpr Regel kRegeln[] = {
        {"Speicher X-Position", "V1=P0", nullptr, 0},
        {"Speicher X-Offset", "V4=P3", nullptr, 0},
        {"Profil X-Position", "P0=P7", "P0=V1", 0},
        {"Profil X-Offset", "P3=P10", "P3=V4", 0},
        {"Speicher Y-Position", "V2=P1", nullptr, 1},
        {"Speicher Y-Offset", "V5=P4", nullptr, 1},
        {"Profil Y-Position", "P1=P8", "P1=V2", 1},
        {"Profil Y-Offset", "P4=P11", "P4=V5", 1},
        {"Speicher Z-Position", "V3=P2", nullptr, 2},
        {"Speicher Z-Offset", "V6=P5", nullptr, 2},
        {"Profil Z-Position", "P2=P9", "P2=V3", 2},
        {"Profil Z-Offset", "P5=P12", "P5=V6", 2},
        {"Vorschub", "G12", nullptr, 3},
    };
    for (const Regel& r : kRegeln) {
        if (!Beginnt(p->m_strName, r.name))
            continue;
        // Name and formula must both match at their start. "Profil X-Position" with a formula
        // beginning "P0=P7" or "P0=V1" sets the X flag; with another formula it is ignored.
        if (!Beginnt(p->GetFormel(), r.formel1) && !(r.formel2 && Beginnt(p->GetFormel(), r.formel2)))
            continue;
        switch (r.achse) {
        case 0: m_MakroDaten.m_nXPosition = 1; break;
        case 1: m_MakroDaten.m_nYPosition = 1; break;
        case 2: m_MakroDaten.m_nZPosition = 1; break;
        // For the feed the whole entry is copied, not just a flag, so later changes of the
        // variable do not alter it.
        default: m_MakroDaten.m_Vorschub = *p; break;
        }
    }
    return 0;
}

// Reads lines up to the parameter count and its definitions, without evaluating assignments or
// jumps. A file without a count line is read to its end and still answers 0, with the parameter
// array left as it was.
int CMakroEintrag::MakroKopfLesen(CParameterArray& makroParameter)
{
    m_nZeile = 0;
    CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
    if (m_pTeilbearbeitung == nullptr) {
        Fehler(krv::kErrMacroCannotBeEvaluated, 8, {});
        f.m_nZeile = 0;
        return 1;
    }
    const string& name = m_MakroDaten.m_strMakroDatei;
    const bool nameGut = krv::IstMakroDateiName(name);
    const std::filesystem::path pfad = nameGut ? MakroPfad(m_MakroDaten, name) : std::filesystem::path(name);
    if (nameGut) {
        // The conversion comes before the opening, so that the lines read below are those of the
        // converted file.
        CMakroKonvertierung konvertierung(m_MakroDaten.m_strVerzeichnis, pfad.filename().string());
        if (konvertierung.KonvertierungNoetig() == 1)
            konvertierung.Konvertieren();
    }
    f.m_strMeldung = pfad.string();
    if (!nameGut || !m_Datei.Oeffnen(pfad)) {
        Fehler(krv::kErrMacroFileNotOpened, 1, {});
        f.m_nZeile = 0;
        return 1;
    }
    string zeile;
    if (!m_Datei.Lesen(zeile)) {
        m_Datei.Schliessen();
        return Fehler(krv::kErrMacroFileEmpty, 2, {});
    }
    ++m_nZeile;
    for (;;) {
        if (Beginnt(zeile, kMacroName)) {
            const size_t c1 = zeile.find(':');
            if (c1 == string::npos)
                return Fehler(krv::kErrLineNoColonOrField, 2, zeile);
            // The table number is an optional second field: a macro that
            // names none (as the interpreter reads it) keeps the call's.
            const size_t c2 = zeile.find(':', c1 + 1);
            if (c2 != string::npos) {
                m_MakroDaten.m_strTabellenNr = zeile.substr(c2 + 1);
                // A field that yields the number 0 falls back to table "01", while one such as
                // "07" is kept as text.
                if (krv::Atoi(m_MakroDaten.m_strTabellenNr) == 0)
                    m_MakroDaten.m_strTabellenNr = "01";
            }
        } else if (Beginnt(zeile, kBearbeitungsseite)) {
            const size_t c1 = zeile.find(':');
            if (c1 == string::npos)
                return Fehler(krv::kErrMacroSideLineNoColon, 2, zeile);
            const size_t c2 = zeile.find(':', c1 + 1);
            if (c2 == string::npos)
                return Fehler(krv::kErrLineNoColonOrField, 2, zeile);
            // Values for a line that names no more than two fields: top side, no rotation, no
            // mirroring. The optional third and fourth fields replace them.
            m_MakroDaten.m_nSeite = 1;
            m_MakroDaten.m_nDrehung = 0;
            m_MakroDaten.m_nSpiegelachsen = 0;
            m_MakroDaten.m_nSpiegelUmkehr = 0;
            const size_t c3 = zeile.find(':', c2 + 1);
            if (c3 != string::npos) {
                // A word that SeiteAusWort does not know leaves side 0.
                m_MakroDaten.m_nSeite = SeiteAusWort(zeile.substr(c3 + 1));
                const size_t c4 = zeile.find(':', c3 + 1);
                if (c4 != string::npos) {
                    const int n = krv::Atoi(string_view(zeile).substr(c4 + 1));
                    // Turns the code 0 to 3 into mirror bits: 1 gives X, 2 gives X and Y (3), 3
                    // gives Y (2). With rotation 0, GetLagenIndex turns these bits back into the
                    // same code. A number outside the range leaves the line without mirroring.
                    static constexpr int kAchsen[4] = {0, 1, 3, 2};
                    if (n >= 0 && n <= 3) {
                        m_MakroDaten.m_nSpiegelachsen = kAchsen[n];
                        m_MakroDaten.m_nDrehungKopie = 0;
                        m_MakroDaten.m_nDrehung = 0;
                    }
                }
            }
        } else if (Beginnt(zeile, kAnzahlMakroParameter)) {
            if (!HatDoppelpunkt(zeile))
                return Fehler(krv::kErrMacroParameterCountNoColon, 2, zeile);
            const int n = krv::Atoi(Rest(zeile));
            // Bounded before the array is sized.
            if (n < 0 || n > 50)
                return Fehler(krv::kErrMacroTooManyParameters, 89, zeile, Wert(zeile));
            // Sized before the definitions are read, because DefinitionenLesen writes into
            // existing entries.
            makroParameter.resize(static_cast<size_t>(n));
            string naechste;
            // The line after the definitions is not needed, as the header ends here.
            if (DefinitionenLesen(makroParameter, n, 0, false, naechste) != 0)
                return 1;
            m_Datei.Schliessen();
            return 0;
        }
        if (!m_Datei.Lesen(zeile))
            break;
        ++m_nZeile;
    }
    m_Datei.Schliessen();
    return 0;
}
