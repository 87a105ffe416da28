#pragma once
// The reader of base-element and graphic scripts: one run of one script for
// one entry. It walks the script's line snapshot with a cursor of its own,
// so runs on several threads never share a read position; the entry gets
// every result and every error.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "macros/BasisEintrag.h"
#include "macros/BasisFile.h"

class CToolData;
class CAxisBoundaries;

namespace krv::basis {

// Keywords (Windows-1252 bytes).
inline constexpr std::string_view kTestausgabeEinAus = "Testausgabe Ein/Aus";
inline constexpr std::string_view kAnfangTestausgabe = "Anfang Testausgabe";
inline constexpr std::string_view kZeileTestausgabe = "Zeile Testausgabe";
inline constexpr std::string_view kAuswertungAbbrechen = "Auswertung abbrechen";
inline constexpr std::string_view kAuswertungBeenden = "Auswertung beenden";
inline constexpr std::string_view kSprungziel = "Sprungziel";
inline constexpr std::string_view kSprungbedingung = "Sprungbedingung";
inline constexpr std::string_view kBearbeitungsseite = "Bearbeitungsseite";
inline constexpr std::string_view kZulSeiten = "zul\xE4ssige Bearbeitungsseiten";
inline constexpr std::string_view kWeitereSeiten = "weitere Bearbeitungsseiten";
inline constexpr std::string_view kZulSpiegelachsen = "zul\xE4ssige Spiegelachsen";
inline constexpr std::string_view kAnzahlVariablen = "Anzahl Variablen-Parameter";
inline constexpr std::string_view kAnzahlBasis = "Anzahl Basiselement Parameter";
inline constexpr std::string_view kNcUnterprogramm = "NC-Unterprogramm";
inline constexpr std::string_view kWerkzeugparameter = "Werkzeugparameter";
inline constexpr std::string_view kVerfahrpolygon = "Verfahrpolygon";
inline constexpr std::string_view kVerfahrbereich = "Verfahrbereich";
inline constexpr std::string_view kStartEnde = "Start-End-Position";
inline constexpr std::string_view kFreischnittquader = "Freischnittquader";
inline constexpr std::string_view kFreiQuader = "Frei-Quader nach Bearbeitung";
inline constexpr std::string_view kAnzahlNc = "Anzahl NC-Parameter";
inline constexpr std::string_view kRichtungsvektor = "Richtungsvektor";
inline constexpr std::string_view kReferenzvektor = "Referenzvektor X-Relativ";
inline constexpr std::string_view kEintauchvektor = "Vektor Eintauchrichtung";
inline constexpr std::string_view kZuweisung = "Parameter Zuweisung";
inline constexpr std::string_view kDefinition = "Parameter Definition";
inline constexpr std::string_view kBlockAnfang = "Parameter Block Anfang";
inline constexpr std::string_view kBlockParameter = "Block Parameter";
inline constexpr std::string_view kBlockEnde = "Parameter Block Ende";
inline constexpr std::string_view kWzTyp = "WZ-Typ";
inline constexpr std::string_view kGraphikelementaufruf = "Graphikelementaufruf";

[[gnu::always_inline]] inline bool Beginnt(std::string_view line, std::string_view keyword)
{
    // Lines are tried against many keywords in turn: the first character
    // rules most of them out without a compare call, and the test is small
    // enough to be inlined where it is made.
    if (keyword.empty())
        return true;
    return line.size() >= keyword.size() && line.front() == keyword.front() &&
           std::char_traits<char>::compare(line.data() + 1, keyword.data() + 1, keyword.size() - 1) == 0;
}
inline bool HatDoppelpunkt(std::string_view line)
{
    return line.find(':') != std::string_view::npos;
}
// The value: after the first colon, up to the next colon.
std::string Wert(std::string_view line);
// The whole rest after the first colon.
std::string Rest(std::string_view line);

// Machine axis (20, 22, 24) and sign of an element axis code 0..5 for a side
// and mirror axis; axis 0 for side 0 or codes outside 0..5.
int MaschinenAchse(int side, int mirror, int code);
int Vorzeichen(int side, int mirror, int code);
// Unit side 1 or 2 for a side 0..6 and mirror 0..3 (0 otherwise).
int Einheitenseite(int side, int mirror);

// A cursor over one script's line snapshot.
class Cursor {
public:
    Cursor() = default;
    explicit Cursor(std::shared_ptr<const CBasisFile::Lines> lines) : m_pLines(std::move(lines)) {}
    // Over a snapshot that keeps the parsed assignment lines.
    explicit Cursor(std::shared_ptr<const krv::GeleseneZeilen> skript)
        : m_pLines(skript, skript ? &skript->zeilen : nullptr), m_pSkript(skript.get())
    {}
    bool Naechste(std::string& line)
    {
        if (!m_pLines || m_nPos >= m_pLines->size())
            return false;
        line = (*m_pLines)[m_nPos++];
        return true;
    }
    void ZumAnfang() { m_nPos = 0; }
    size_t Position() const { return m_nPos; }
    void SetPosition(size_t pos) { m_nPos = pos; }
    const CBasisFile::Lines* Zeilen() const { return m_pLines.get(); }
    // The parsed form of the line last read when line is its text; null when
    // the snapshot keeps none for it.
    const krv::ZuweisungsForm* Form(const std::string& line) const
    {
        return m_pSkript && m_nPos > 0 ? m_pSkript->Form(m_nPos - 1, line) : nullptr;
    }
    // The same for a definition line.
    const krv::DefinitionsForm* DefinitionsForm(const std::string& line) const
    {
        return m_pSkript && m_nPos > 0 ? m_pSkript->Definition(m_nPos - 1, line) : nullptr;
    }
    // The definition form of the line last read, for a caller that holds
    // its text as read (no compare).
    const krv::DefinitionsForm* GeleseneDefinitionsForm() const
    {
        return m_pSkript && m_nPos > 0 ? m_pSkript->Definition(m_nPos - 1) : nullptr;
    }

private:
    std::shared_ptr<const CBasisFile::Lines> m_pLines;
    const krv::GeleseneZeilen* m_pSkript = nullptr;  // kept alive by m_pLines
    size_t m_nPos = 0;
};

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

// One run over a script for an entry.
class Leser {
public:
    Leser(CBasisEintrag& e, const BasisParameterSatz& satz) : e_(e), satz_(satz) {}

    // Main pass (base-element script); 0 / 1.
    int Hauptlauf(int level);
    // Graphic pass (graphic script); 0 / 1.
    int Graphiklauf(int level);

    // ---- used by the parts of the reader ----
    // Abbruch: the tool selection stopped the run; the state stays as it set it.
    enum class Ende { Weiter, Zeile, Dateiende, Stopp, Fertig, Abbruch };

    bool Lesen(std::string& line)
    {
        if (!cursor_.Naechste(line))
            return false;
        ++e_.m_nAktuelleZeile;
        return true;
    }
    // Fills the error record (state 3) and reports it.
    void Fehler(int nr, int kind, const std::string& a = {}, const std::string& b = {}, const std::string& c = {});
    void Melden();
    // Evaluates an assignment into the holder (null: a scratch parameter).
    bool Zuweisung(const std::string& line, CParameterEintrag* holder, int axis, bool keepTexts);
    // Checks the parameter against a definition line; GeleseneDefinition for
    // the line Lesen gave last, unchanged since.
    bool Definition(const std::string& line, CParameterEintrag& p);
    bool GeleseneDefinition(const std::string& line, CParameterEintrag& p)
    {
        return Definition(line, cursor_.GeleseneDefinitionsForm(), p);
    }
    bool Definition(const std::string& line, const krv::DefinitionsForm* form, CParameterEintrag& p);
    // Point conversion of a coordinate (element axes to machine axes).
    bool Punktkonvertierung(CParameterEintrag& p, int badCode, int badUnit, bool incrementalToMachine = false);
    CParameterArray& Basis() { return *satz_.m_pBasis; }
    CParameterArray& System() { return *satz_.m_pSystem; }
    CParameterArray& Offset() { return *satz_.m_pOffset; }
    CParameterArray& Arbeit() { return *satz_.m_pArbeit; }
    // The coordinate buffer (R8): the NC parameters in the main pass.
    CParameterArray& Nc() { return *e_.m_Umgebung.Tabelle(ParameterTabellen::U); }
    CParameterArray& Variablen() { return e_.m_T[2].Schreiben(); }
    bool Sprung(const std::string& line);
    Ende Testausgabe(std::string& line);

    // Main-pass handlers (return 0 on success with the next line read).
    Ende BasisParameter(std::string& line);
    int BlockGruppeLesen(std::string& line, int base, std::vector<CBasisEintragBlock>& blocks, bool recordPositions);
    int BasisBlockParser(std::string& line, int& i);
    Ende NcParameter(std::string& line);
    int NcBlockParser(std::string& line, int& j);
    Ende Polygon(std::string& line);
    Ende Bereich(std::string& line);
    Ende Quader(std::string& line, bool freischnitt);
    Ende Vektor(std::string& line, int which);
    Ende Werkzeug(std::string& line, int level);
    int Tiefenkorrektur(bool& korrigiert, double& gemerkt);
    bool AnfahrwegPruefen();
    bool EndePruefen();

    // Tool requirement and selection.
    bool WerkzeugparameterLesen(std::string& line);
    int WerkzeugAuswaehlen(std::string& line, int level, CToolPlace* callerPlace, bool keepCheck);
    bool WerkzeugmassePruefen(int type, const CToolPlace& place, const CToolData& tool, double s,
                              const CAxisBoundaries& limits, std::vector<bool>& flags, int pass);
    bool ScheibenfraeserSchwenkwinkel();
    bool Uebernehmen(CToolPlace place, CToolPlace* callerPlace);

    // Graphic pass.
    int GraphikelementLesen(std::string& line, CGraphikElement& element, bool withoutHeader, bool& hatZeile);
    int GraphikBereichLesen(std::string& line, bool& hatZeile);
    int GraphikBlockParser(std::string& line, bool& hatZeile);
    Ende GraphikBasisParameter(std::string& line);

    CBasisEintrag& e_;
    BasisParameterSatz satz_;
    Cursor cursor_;
    CBasisFile* file_ = nullptr;
    Sprungmarken marken_;  // the run's jump marks
    // Graphic pass values.
    double a_ = 0.0, b_ = 0.0, g_ = 0.0;
    double sX_ = 1.0, sY_ = 1.0, baseX_ = 0.0, baseY_ = 0.0;
    int level_ = 8;
    int blockIndex_ = 0;
    int ncGrenze_ = 0;
    static constexpr int kMaxSpruenge = 100000;
    // The trial graphic pass of the tool search's wall depth, kept for the
    // candidates of one search.
    CBasisEintrag::WandTiefenProbe wandProbe_;
    int spruenge_ =
        0;  // the size the NC parameter table may reach  // the parameter-block index of the NC and graphic block parsers
};

}  // namespace krv::basis
