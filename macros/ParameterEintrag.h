#pragma once
// CParameterEintrag: one number of a base-element script or macro (value,
// unit, axis relation, name, formula text), the expression language through
// which scripts compute such numbers, the "Parameter Zuweisung" line that
// assigns an expression to a table element, and the "Parameter Definition"
// line that declares a parameter.
//
// Errors are written into the caller's record and never posted from here; the
// caller sets the line number and decides when to report. Record fields:
// m_nFehlerNr number, m_nGruppe kind, m_strText1 second text, m_strText2
// third text, m_strText3 the whole script line.
//
// Expression language (blanks are skipped before and after operands and
// after operators, never inside a token):
//   operand   [-|+] ( function operand | "(" expression ")" | letter index | number )
//   function  sin cos tan (degrees), ars arc art (arc sine, cosine, tangent,
//             giving degrees, 0..360), srt (square root), sqr (square),
//             fra (fractional part), int (integer part), abs; a function
//             takes the one operand that follows: "sin 30+1" is (sin 30) + 1
//   letter    W O S B T E V G P U: a parameter of that table ("B" adds the
//             table set's B offset; "T" and "B" share one table)
//   number    a decimal; text after it up to the next operator character is
//             ignored ("7mm + 1" is 8)
//   operators "*" "/" before "+" "-" before "<" ">" "<=" ">=" "==" "!=" before
//             the conditional "c ? a : b"; equal operators group to the left
// Units: 2 length (mm), 3 angle (degrees), 4 plain number (adapts to the
// other operand), 1 and 5 combine only with themselves. Degrees are turned
// into radians with 0.017453292522222223 and back with 57.29577950560105 (pi
// taken as 3.141592654); every operand whose magnitude is at most 1e-9
// becomes exactly 0. Results are those of the original system to the last
// digit, so the evaluator keeps its exact order of operations.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ErrorTable.h"
#include "foundation/SharedCopy.h"
#include "frame/FehlerDaten.h"
#include "platform/Object.h"

class CParameterEintrag;
namespace krv {
struct DefinitionsForm;
struct ZuweisungsForm;
}  // namespace krv
using CParameterArray = std::vector<CParameterEintrag>;

struct ParameterTabellen;

// The fields of a CAM parameter that a parameter entry takes over (the CAM
// model's CCamParameter hands them over through this record).
struct CamParameterWerte {
    double wert = 0.0;
    std::string name;
    std::string formel;
    int einheitArt = 2;  // 0 length, 1 angle, other: none
    int achsArt = -1;    // 0, 2, 4: X, Y, Z relative; other: none
    int nummer = 0;
};

class CParameterEintrag : public CObject {
public:
    // Units.
    static constexpr short kEinheitLaenge = 2;
    static constexpr short kEinheitWinkel = 3;
    static constexpr short kEinheitZahl = 4;
    // The axis code of "keine Achszuordnung".
    static constexpr short kKeineAchse = 30;

    CParameterEintrag() = default;
    // Name = the host's text with that id.
    CParameterEintrag(int einheit, unsigned textId, const std::string& schluessel);
    // The texts are taken where the caller holds them, without a copy of their own first.
    CParameterEintrag(int einheit, std::string_view name, std::string_view schluessel, double wert);
    // Copies share the texts (see m_pTexte).
    CParameterEintrag(const CParameterEintrag& other) = default;
    // As the default assignment. Whole tables are assigned onto tables of
    // mostly unnamed parameters whose texts are shared: an empty name onto an
    // empty one and the texts record onto itself are not assigned again.
    CParameterEintrag& operator=(const CParameterEintrag& other)
    {
        m_dWert = other.m_dWert;
        m_nEinheit = other.m_nEinheit;
        m_nAchse = other.m_nAchse;
        m_nQuellIndex = other.m_nQuellIndex;
        if ((m_strName.size() | other.m_strName.size()) != 0)
            m_strName = other.m_strName;
        m_nNummerA = other.m_nNummerA;
        m_nNummerB = other.m_nNummerB;
        if (m_pTexte != other.m_pTexte)
            m_pTexte = other.m_pTexte;
        return *this;
    }
    CParameterEintrag(CParameterEintrag&&) noexcept = default;
    CParameterEintrag& operator=(CParameterEintrag&&) noexcept = default;
    ~CParameterEintrag() override = default;

    // Takes value, unit, axis, name, formula and number A from a CAM parameter;
    // number B and the key text from the arguments. Always true.
    bool SetFromCamParameter(const CamParameterWerte& cam, int nummerB, const std::string& schluessel);

    // Evaluates the expression that starts at pos in text. ergebnis: in, the
    // unit the context expects (m_nEinheit); out, value and unit. ebene is 0
    // when called from outside. 0 on success with pos behind the expression;
    // 1 with the error record filled (zeile is its fourth text).
    static int AusdruckAuswerten(std::string_view text, std::size_t& pos, CParameterEintrag& ergebnis,
                                 const ParameterTabellen& tabellen, int ebene, const std::string& zeile,
                                 CHWQFehlerInfo& fehler);

    // Parses one assignment line
    //   keyword ":" name ":" axis keyword ":" unit ":" target operator expression
    // on this holder parameter. The target is a table element (letters G, P, S,
    // T, U, V with an index or "?", the table set's current index). rotation is
    // the machining side's rotation code 0..3. With auswerten clear only the
    // target's unit and axis are set; with texteUebernehmen the holder takes
    // the line's name and formula text. 0 on success, 1 on error.
    int ParameterZuweisungAuswerten(const std::string& zeile, ParameterTabellen& tabellen, int drehung,
                                    CHWQFehlerInfo& fehler, bool auswerten, bool texteUebernehmen);
    // The same with the line's parsed form (null: the line is read here);
    // the form must be that of zeile's text.
    int ParameterZuweisungAuswerten(const std::string& zeile, const krv::ZuweisungsForm* form,
                                    ParameterTabellen& tabellen, int drehung, CHWQFehlerInfo& fehler, bool auswerten,
                                    bool texteUebernehmen);

    // "Parameter Definition:name:axis:unit:minimum:maximum:default:source".
    // Fills name, axis, unit and value (= the default) from the line. 0 or 1.
    int ParameterDefinitionLesen(const std::string& zeile, CHWQFehlerInfo& fehler);
    // Checks this parameter (which holds unit, axis and value) against the
    // definition: takes the name, checks axis, unit and range, reads the source
    // index and applies "A" (absolute value). seite is the machining side 1..6,
    // 0 when the caller has none. 0 or 1.
    int ParameterDefinitionPruefen(const std::string& zeile, int seite, CHWQFehlerInfo& fehler);
    // The same with the line's parsed form (null: the line is read here);
    // the form must be that of zeile's text.
    int ParameterDefinitionPruefen(const std::string& zeile, const krv::DefinitionsForm* form, int seite,
                                   CHWQFehlerInfo& fehler);

    // The axis code of the axis keyword the field starts with, -1 when none.
    static int AchsCodeVonText(std::string_view feld);

    // Back to a default parameter in place (the name keeps its room).
    void Zuruecksetzen()
    {
        m_dWert = 0.0;
        m_nEinheit = kEinheitZahl;
        m_nAchse = kKeineAchse;
        m_nQuellIndex = 0;
        m_strName.clear();
        m_nNummerA = 0;
        m_nNummerB = 0;
        m_pTexte.reset();
    }

    double m_dWert = 0.0;
    short m_nEinheit = kEinheitZahl;
    short m_nAchse = kKeineAchse;
    short m_nQuellIndex = 0;  // code field: the definition's source index (1000 marks the depth variable)
    std::string m_strName;
    int m_nNummerA = 0;
    int m_nNummerB = 0;

    // The second text (copied with the record), the assignment text that last
    // set the value and the key text given by the caller; empty when unset.
    const std::string& GetText2() const { return m_pTexte ? m_pTexte->text2 : KeinText(); }
    const std::string& GetFormel() const { return m_pTexte ? m_pTexte->formel : KeinText(); }
    const std::string& GetSchluessel() const { return m_pTexte ? m_pTexte->schluessel : KeinText(); }
    // Both read the same texts record, or both have none: their texts are equal.
    bool TexteGeteilt(const CParameterEintrag& o) const { return m_pTexte == o.m_pTexte; }
    // The three texts are equal; texts shared between copies are not compared.
    bool TexteGleich(const CParameterEintrag& o) const
    {
        return TexteGeteilt(o) ||
               (GetText2() == o.GetText2() && GetFormel() == o.GetFormel() && GetSchluessel() == o.GetSchluessel());
    }
    void SetText2(std::string_view text) { SetText(&Texte::text2, text); }
    void SetFormel(std::string_view text) { SetText(&Texte::formel, text); }
    void SetSchluessel(std::string_view text) { SetText(&Texte::schluessel, text); }

private:
    // Few parameters carry these texts, and a part holds many thousands of
    // parameters: the texts take room only once one of them is set.
    struct Texte {
        std::string text2, formel, schluessel;
    };
    static const std::string& KeinText();
    void SetText(std::string Texte::*field, std::string_view text);
    // Takes the other's formula text; shares the other's texts when all
    // three would then be equal anyway.
    void FormelUebernehmen(const CParameterEintrag& von);

    // Shared between copies; a change to one copy's texts copies them first.
    std::shared_ptr<Texte> m_pTexte;
};

static_assert(sizeof(CParameterEintrag) == 80, "assign every field of CParameterEintrag");

// Equal in every field of every parameter, the values to the bit.
bool GleicheParameterTabellen(const CParameterArray& a, const CParameterArray& b);

// t becomes n default parameters, as t.assign(n, CParameterEintrag()) makes
// them, resetting the parameters it holds in place.
inline void ParameterTabelleVorbelegen(CParameterArray& t, std::size_t n)
{
    if (t.size() > n)
        t.resize(n);
    for (CParameterEintrag& p : t)
        p.Zuruecksetzen();
    t.resize(n);
}

// A parameter table that copies of its holder share until one of them
// changes its own: const access reads the shared table, non-const access
// (operator[], iteration, the changing calls) takes a table of its own first.
class CParameterTabelle {
public:
    CParameterTabelle() = default;
    CParameterTabelle(const CParameterArray& table) : m_Tabelle(table) {}        // NOLINT: converts like the array
    CParameterTabelle(CParameterArray&& table) : m_Tabelle(std::move(table)) {}  // NOLINT: converts like the array
    // A table shared with other copies stays shared when it is equal to the
    // one taken.
    CParameterTabelle& operator=(const CParameterArray& table)
    {
        if (!m_Tabelle.IsShared() || !GleicheParameterTabellen(Lesen(), table))
            m_Tabelle = table;
        return *this;
    }
    CParameterTabelle& operator=(CParameterArray&& table)
    {
        m_Tabelle = std::move(table);
        return *this;
    }
    // As the assignment, for a table that often holds those values already:
    // an equal one is not copied again, whether shared or not.
    void Nehmen(const CParameterArray& table)
    {
        if (!GleicheParameterTabellen(Lesen(), table))
            m_Tabelle = table;
    }

    const CParameterArray& Lesen() const { return m_Tabelle.Read(); }
    CParameterArray& Schreiben() { return m_Tabelle.Write(); }
    operator const CParameterArray&() const { return Lesen(); }  // NOLINT: reads like the array
    // The shared record itself (for krv::RecentShares).
    krv::SharedCopy<CParameterArray>& Anteil() { return m_Tabelle; }
    // Whether this table and the other read the same record.
    bool TeiltMit(const CParameterTabelle& other) const { return m_Tabelle.SharesWith(other.m_Tabelle); }

    std::size_t size() const { return Lesen().size(); }
    bool empty() const { return Lesen().empty(); }
    const CParameterEintrag& operator[](std::size_t i) const { return Lesen()[i]; }
    CParameterEintrag& operator[](std::size_t i) { return Schreiben()[i]; }
    const CParameterEintrag& at(std::size_t i) const { return Lesen().at(i); }
    CParameterEintrag& at(std::size_t i) { return Schreiben().at(i); }
    const CParameterEintrag& front() const { return Lesen().front(); }
    const CParameterEintrag& back() const { return Lesen().back(); }
    CParameterEintrag& back() { return Schreiben().back(); }
    CParameterArray::const_iterator begin() const { return Lesen().begin(); }
    CParameterArray::const_iterator end() const { return Lesen().end(); }
    CParameterArray::iterator begin() { return Schreiben().begin(); }
    CParameterArray::iterator end() { return Schreiben().end(); }
    void clear() { m_Tabelle.clear(); }
    // For a table about to be filled anew: a record shared with other copies
    // is let go, so that the next write makes an empty one of this copy's
    // own instead of copying the shared one. A record of its own stays.
    void GeteiltesLoslassen()
    {
        if (m_Tabelle.IsShared())
            m_Tabelle.clear();
    }
    void resize(std::size_t n)
    {
        if (n != size())
            Schreiben().resize(n);
    }
    void push_back(const CParameterEintrag& p) { Schreiben().push_back(p); }

private:
    krv::SharedCopy<CParameterArray> m_Tabelle;
};

// A slot of a parameter environment: a table of the owner's caller, or one
// of the owner's own shared tables. An own table is found on each use, so
// that copies of the owner share it in between; reading does not take it
// apart, writing (Schreiben, and the conversion to a pointer) does.
class TabellenZeiger {
public:
    TabellenZeiger() = default;
    TabellenZeiger(std::nullptr_t) {}                           // NOLINT: converts like a pointer
    TabellenZeiger(CParameterArray* table) : m_pRoh(table) {}   // NOLINT: converts like a pointer
    TabellenZeiger(CParameterTabelle* own) : m_pEigene(own) {}  // NOLINT: converts like a pointer

    const CParameterArray* Lesen() const { return m_pEigene != nullptr ? &m_pEigene->Lesen() : m_pRoh; }
    CParameterArray* Schreiben() const { return m_pEigene != nullptr ? &m_pEigene->Schreiben() : m_pRoh; }
    operator CParameterArray*() const { return Schreiben(); }  // NOLINT: reads like a pointer
    CParameterArray& operator*() const { return *Schreiben(); }
    CParameterArray* operator->() const { return Schreiben(); }
    // The own table referred to (null for a caller's table or none), and the caller's.
    CParameterTabelle* Eigene() const { return m_pEigene; }
    CParameterArray* Roh() const { return m_pRoh; }
    bool Leer() const { return m_pRoh == nullptr && m_pEigene == nullptr; }

private:
    CParameterArray* m_pRoh = nullptr;
    CParameterTabelle* m_pEigene = nullptr;
};

// The parameter arrays an expression reaches, by table letter. The owner (a
// base entry or a macro call) binds the slots; an empty slot is null.
struct ParameterTabellen {
    enum Slot { W, O, S, BT, E, V, G, P, U, kSlotAnzahl };

    int m_nBOffset = 0;         // added to the index of every "B" reference
    int m_nAktuellerIndex = 0;  // the index of a "?" assignment target
    TabellenZeiger m_pTabellen[kSlotAnzahl] = {};

    TabellenZeiger& Tabelle(Slot slot) { return m_pTabellen[slot]; }
    const TabellenZeiger& Tabelle(Slot slot) const { return m_pTabellen[slot]; }
    // The slot of a table letter, -1 for any other character.
    static int SlotVonBuchstabe(char letter);
};

// Fills an error record as the parameter operations do: number, kind, second
// and third text, and the line as fourth text.
void ParameterFehlerSetzen(CHWQFehlerInfo& fehler, krv::ErrorNumber nummer, int art, const std::string& zeile,
                           const std::string& text2 = {}, const std::string& text3 = {});
