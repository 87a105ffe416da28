// Reading an expression into a program and running it. The translator
// follows the walk step for step (same levels, same nesting limit, same
// order); where the walk computes, it emits a step, and where the walk meets
// a fault of the text, it emits that fault and stops. What depends on the
// tables (values, units, index ranges, zero divisors) stays a run-time check
// in the step where the walk makes it.

#include "macros/AusdruckProgramm.h"

#include <algorithm>
#include <cmath>

#include "macros/AusdruckLesen.h"
#include "macros/AusdruckRechnen.h"
#include "macros/ParameterEintrag.h"
#include "platform/Text.h"

namespace krv::ausdruck {

using namespace lesen;

// Turns expression text into a flat list of steps and runs that list against parameter tables.
// Ausdruck, AusdruckOhneTiefe, Operand and FunktionUebersetzen call one another, move one shared
// read position and append through Schritt, which also measures the stack room a run needs.
// Uebersetzen drives this once, marks programs that are plain chains and hands the result out as
// const. Ausfuehren then picks the chain loop or the stack run; both leave table look-up and
// arithmetic to Lauf and stop with 1 at the first fault, so wert is written only after success.
class Uebersetzer {
public:
    Uebersetzer(std::string_view text, Programm& programm) : m_text(text), m_p(programm) {}

    void Lesen(std::size_t pos)
    {
        Ausdruck(pos, 0, Programm::Quelle::Erwartet, 0);
        // The expected units matter only to the angle functions; without one
        // the sub-expression bounds are left out.
        if (!m_winkelfunktion) {
            // Apart from the frame steps themselves, only Funktion reads an expected unit, and
            // only the angle functions use it, so no result changes. Dropping the frames also
            // brings out chains: "5 + 3" shrinks from seven steps to Zahl, Zahl, Binaer, the form
            // Uebersetzen looks for.
            std::erase_if(m_p.m_schritte, [](const Programm::Schritt& s) {
                return s.art == Programm::Art::RahmenAnfang || s.art == Programm::Art::RahmenEnde;
            });
            m_p.m_maxRahmen = 0;
        }
    }

private:
    using Art = Programm::Art;
    using Quelle = Programm::Quelle;

    // werte and rahmen are the step's net change in open values and frames. The running sums give
    // the high-water marks from which StapelAusfuehren sizes its stacks without checking again, so
    // a wrong delta here would let the run write past them.
    void Schritt(Programm::Schritt s, int werte = 0, int rahmen = 0)
    {
        m_p.m_schritte.push_back(s);
        m_werte += werte;
        m_rahmen += rahmen;
        m_p.m_maxWerte = std::max(m_p.m_maxWerte, static_cast<std::size_t>(m_werte));
        m_p.m_maxRahmen = std::max(m_p.m_maxRahmen, static_cast<std::size_t>(m_rahmen));
    }

    // The fault is stored, not reported: steps emitted earlier still run first, so a table index
    // out of range before it wins over it. The false result must go straight up through all
    // callers, which keeps this the last step.
    bool Fehler(krv::ErrorNumber nummer, int art, std::string text2 = {}, std::string text3 = {})
    {
        m_p.m_fehlerNr = nummer;
        m_p.m_fehlerArt = art;
        m_p.m_fehlerText2 = std::move(text2);
        m_p.m_fehlerText3 = std::move(text3);
        Schritt({.art = Art::Fehler});
        return false;
    }

    // false when the text gave a fault (the program then ends with it).
    bool Ausdruck(std::size_t& pos, int ebene, Quelle quelle, short einheit)
    {
        // Tested before counting, so at most kMaxTiefe calls are open at once. A right operand
        // counts only while it is read: "1+2+3" never gets deeper than 2, whereas nested brackets
        // add up.
        if (m_tiefe >= kMaxTiefe)
            return Fehler(krv::kErrExpressionOperandMissing, 2);
        ++m_tiefe;
        Schritt({.art = Art::RahmenAnfang, .code = static_cast<std::uint8_t>(quelle), .einheit = einheit}, 0, 1);
        if (!AusdruckOhneTiefe(pos, ebene))
            return false;
        Schritt({.art = Art::RahmenEnde}, 0, -1);
        --m_tiefe;
        return true;
    }

    // Reads one operand, then operators for as long as they bind tighter than ebene. An operator
    // of equal rank ends the level, which groups from the left: in "8-3-2" the right operand of
    // the first minus stops at the second, giving 5 and then 3.
    bool AusdruckOhneTiefe(std::size_t& pos, int ebene)
    {
        if (!Operand(pos))
            return false;
        for (;;) {
            BlanksUeberspringen(m_text, pos);
            if (pos >= m_text.size())
                return ebene == kEbeneKlammer ? Fehler(krv::kErrExpressionParenthesisMissing, 2) : true;
            const char c = m_text[pos];
            if (c == ')') {
                // Only the bracket level consumes the ")". In "(2+3)" the right operand of the
                // plus stops in front of it and leaves it for the bracket; in "2+3)" it is left
                // for level 0, which reports it.
                if (ebene == kEbeneKlammer) {
                    ++pos;
                    return true;
                }
                if (ebene == 0)
                    return Fehler(krv::kErrExpressionUnexpectedOperator, 58, OperatorText(m_text, pos));
                return true;
            }
            std::size_t laenge = 1;
            const Op op = OperatorLesen(m_text, pos, laenge);
            if (op == Op::Unbekannt)
                return Fehler(krv::kErrExpressionUnexpectedOperator, 58, OperatorText(m_text, pos));
            const int vorrang = Vorrang(op);
            // pos still stands on the operator here, so the enclosing level reads it again and
            // decides for itself.
            if (ebene != kEbeneKlammer && ebene >= vorrang)
                return true;
            // The colon of a choice ends its "?" branch at the test above and is read by
            // WahlDoppelpunktLesen. One that gets here has no open "?" at this level.
            if (op == Op::Doppelpunkt)
                return Fehler(krv::kErrExpressionColonWithoutQuestion, 18, OperatorText(m_text, pos));
            pos += laenge;
            BlanksUeberspringen(m_text, pos);
            if (!Ausdruck(pos, vorrang, Quelle::Rechts, 0))
                return false;
            if (op == Op::Frage) {
                Schritt({.art = Art::Frage});
                std::string gefunden;
                if (!WahlDoppelpunktLesen(m_text, pos, gefunden))
                    return Fehler(krv::kErrExpressionQuestionWithoutColon, 18, gefunden);
                // Reading the ":" branch at the rank of "?" makes a following "?" take the whole
                // choice as its condition: "1 ? 2 : 0 ? 3 : 4" is (1 ? 2 : 0) ? 3 : 4 and gives 3.
                if (!Ausdruck(pos, Vorrang(Op::Frage), Quelle::Rechts, 0))
                    return false;
                // Both branches have been computed by now, so a division by zero in the branch not
                // chosen still fails the run. Three values become one.
                Schritt({.art = Art::Wahl}, -2);
                continue;
            }
            Schritt({.art = Art::Binaer, .code = static_cast<std::uint8_t>(op)}, -1);
        }
    }

    bool Operand(std::size_t& pos)
    {
        const auto [gelesen, negativ, c, funktion] = OperandAnfangLesen(m_text, pos);
        if (!gelesen)
            return Fehler(krv::kErrExpressionOperandMissing, 2);
        if (funktion != Funktion::Keine) {
            if (!FunktionUebersetzen(funktion, pos))
                return false;
            // The sign waits until after the function because it negates the result, not the
            // argument.
            Schritt({.art = Art::Abschluss, .negativ = negativ});
        } else if (c == '(') {
            ++pos;
            if (!Ausdruck(pos, kEbeneKlammer, Quelle::Erwartet, 0))
                return false;
            Schritt({.art = Art::Abschluss, .negativ = negativ});
        } else if (const int slot = ParameterTabellen::SlotVonBuchstabe(c); slot >= 0) {
            ++pos;
            // The index is kept unchecked, since table sizes and the "B" offset are known only at
            // the run.
            const long long index = IndexLesen(m_text, pos);
            Schritt({.art = Art::Tabelle,
                     .code = static_cast<std::uint8_t>(slot),
                     .negativ = negativ,
                     .b = c == 'B',
                     .index = index},
                    1);
            BisOperatorUeberspringen(m_text, pos);
        } else if (IstZiffer(c)) {
            double zahl = ZahlLesen(m_text, pos);
            BisOperatorUeberspringen(m_text, pos);
            if (negativ)
                zahl = -zahl;
            // Same order as OperandAbschliessen, sign first and then snapping, so "-0" ends as
            // plain 0.0. Nothing here depends on the tables, and a number's unit 4 passes the unit
            // check, so no Abschluss step is needed.
            if (std::fabs(zahl) <= kNull)
                zahl = 0.0;
            Schritt({.art = Art::Zahl, .zahl = zahl}, 1);
        } else {
            return Fehler(krv::kErrExpressionOperandUnknown, 8, UnbekannterOperand(m_text, pos));
        }
        BlanksUeberspringen(m_text, pos);
        return true;
    }

    bool FunktionUebersetzen(Funktion f, std::size_t& pos)
    {
        switch (f) {
        case Funktion::Sin:
        case Funktion::Cos:
        case Funktion::Tan:
        case Funktion::Ars:
        case Funktion::Arc:
        case Funktion::Art: {
            // Keeps the frame steps, which Lesen would otherwise remove.
            m_winkelfunktion = true;
            const bool winkel = f == Funktion::Sin || f == Funktion::Cos || f == Funktion::Tan;
            // Sine, cosine and tangent want their argument in unit 3, the arc functions in unit 4.
            // A sine directly inside a sine therefore fails at the run, while an arc function
            // there is accepted.
            if (!Ausdruck(pos, kEbeneFunktion, Quelle::Fest, winkel ? 3 : 4))
                return false;
            break;
        }
        default:
            if (!Ausdruck(pos, kEbeneFunktion, Quelle::Erwartet, 0))
                return false;
            break;
        }
        // Emitted after the argument's frame is closed, so the run sees the unit expected around
        // the function, not that of its argument.
        Schritt({.art = Art::Funktion, .code = static_cast<std::uint8_t>(f)});
        return true;
    }

    // Needed only during translation; the program keeps copies of the fault texts and no view into
    // this text.
    std::string_view m_text;
    Programm& m_p;
    int m_tiefe = 0;
    int m_werte = 0;
    int m_rahmen = 0;
    bool m_winkelfunktion = false;
};

// Never returns null: a faulty text also gives a program, whose run reports the fault.
std::shared_ptr<const Programm> Programm::Uebersetzen(std::string_view text, std::size_t pos)
{
    auto p = std::make_shared<Programm>();
    Uebersetzer(text, *p).Lesen(pos);
    p->m_schritte.shrink_to_fit();
    const std::vector<Schritt>& s = p->m_schritte;
    auto operand = [](const Schritt& x) { return x.art == Art::Zahl || x.art == Art::Tabelle; };
    // The odd count guarantees that s[i + 1] exists in the loop and that s[0] does. "B3 / 2 - 1"
    // gives Tabelle, Zahl, Binaer, Zahl, Binaer and passes; a bracket, function, choice or fault
    // step does not fit.
    bool kette = s.size() % 2 == 1 && operand(s[0]);
    for (std::size_t i = 1; kette && i < s.size(); i += 2)
        kette = operand(s[i]) && s[i + 1].art == Art::Binaer;
    if (kette)
        p->m_kurz = Kurz::Kette;
    return p;
}

namespace {

// A value on the run's stack (left uninitialised until pushed).
struct Zelle {
    double wert;
    short einheit;
};

// The expected unit of a sub-expression and the one its next right operand
// gets (the unit of the previous right operand).
struct Rahmen {
    short erwartet;
    short rechts;
};

// Holds references only, so it must not outlive the run that creates it.
class Lauf {
public:
    Lauf(const ParameterTabellen& tabellen, const std::string& zeile, CHWQFehlerInfo& fehler)
        : m_tabellen(tabellen), m_zeile(zeile), m_fehler(fehler)
    {}

    int Fehler(krv::ErrorNumber nummer, int art, const std::string& text2 = {}, const std::string& text3 = {})
    {
        ParameterFehlerSetzen(m_fehler, nummer, art, m_zeile, text2, text3);
        return 1;
    }

    // Sign, snapping and unit check of an operand.
    int Abschluss(Zelle& w, bool negativ) { return OperandAbschliessen(w, negativ, Fehlerziel{m_fehler, m_zeile}); }

    int Tabelle(const Programm::Schritt& s, Zelle& w)
    {
        // The offset is part of the index that is checked and reported: index 3 with offset 100
        // looks up, and names in a fault, entry 103. The test stays signed because a negative
        // index cast to size_t would turn huge.
        const long long index = s.index + (s.b ? m_tabellen.m_nBOffset : 0);
        const CParameterArray* tabelle = m_tabellen.m_pTabellen[s.code].Lesen();
        if (tabelle == nullptr || index < 0 || index >= static_cast<long long>(tabelle->size()))
            return Fehler(krv::kErrExpressionIndexOutsideTable, 9, krv::Format("%lld", index));
        const CParameterEintrag& p = (*tabelle)[static_cast<std::size_t>(index)];
        // Works on a copy, so sign and snapping leave the table entry as it is.
        w = {p.m_dWert, p.m_nEinheit};
        return Abschluss(w, s.negativ);
    }

    // The function on the argument w; erwartet is the unit the operand is
    // expected in.
    int FunktionAnwenden(Funktion f, Zelle& w, short erwartet)
    {
        // w may be both argument and result because FunktionRechnen takes the argument by value.
        return FunktionRechnen(f, w, w, erwartet, Fehlerziel{m_fehler, m_zeile});
    }

    // links op rechts into links, with the units made to agree.
    int Binaer(Op op, Zelle& links, Zelle rechts)
    {
        return Verknuepfen(op, links, rechts, Fehlerziel{m_fehler, m_zeile});
    }

private:
    const ParameterTabellen& m_tabellen;
    const std::string& m_zeile;
    CHWQFehlerInfo& m_fehler;
};

}  // namespace

int Programm::Ausfuehren(Wert& wert, const ParameterTabellen& tabellen, const std::string& zeile,
                         CHWQFehlerInfo& fehler) const
{
    if (m_kurz != Kurz::Nein)
        return KurzAusfuehren(wert, tabellen, zeile, fehler);
    return StapelAusfuehren(wert, tabellen, zeile, fehler);
}

// Reads no expected unit, as a chain holds no angle function. With B3 as 10 in unit 1, "B3 / 2 -
// 1" goes from 10 to 5 to 4 and stays in unit 1, because the plain numbers carry unit 4 and adopt
// the other side's.
int Programm::KurzAusfuehren(Wert& wert, const ParameterTabellen& tabellen, const std::string& zeile,
                             CHWQFehlerInfo& fehler) const
{
    // The steps as the stack run takes them: the first operand, then each
    // further operand and the operator on it and what went before.
    Lauf lauf(tabellen, zeile, fehler);
    auto operand = [&](const Schritt& s, Zelle& w) {
        if (s.art == Art::Zahl) {
            w = {s.zahl, 4};
            return 0;
        }
        return lauf.Tabelle(s, w);
    };
    Zelle links;
    if (operand(m_schritte[0], links) != 0)
        return 1;
    for (std::size_t i = 1; i + 1 < m_schritte.size(); i += 2) {
        Zelle rechts;
        // The operand must be fetched before the operator is applied, so a table fault comes ahead
        // of a unit or division fault.
        if (operand(m_schritte[i], rechts) != 0 ||
            lauf.Binaer(static_cast<Op>(m_schritte[i + 1].code), links, rechts) != 0)
            return 1;
    }
    wert = {links.wert, links.einheit};
    return 0;
}

int Programm::StapelAusfuehren(Wert& wert, const ParameterTabellen& tabellen, const std::string& zeile,
                               CHWQFehlerInfo& fehler) const
{
    // Short programs run on the stack; deep ones get their room from the heap.
    constexpr std::size_t kKlein = 16;
    Zelle kleineWerte[kKlein];
    Rahmen kleineRahmen[kKlein];
    std::unique_ptr<Zelle[]> grosseWerte;
    std::unique_ptr<Rahmen[]> grosseRahmen;
    Zelle* werte = kleineWerte;
    Rahmen* rahmen = kleineRahmen;
    if (m_maxWerte > kKlein) {
        grosseWerte = std::make_unique_for_overwrite<Zelle[]>(m_maxWerte);
        werte = grosseWerte.get();
    }
    // One place more than the frames counted, for entry frame 0: 15 nested frames still fit the
    // small array, 16 do not.
    if (m_maxRahmen + 1 > kKlein) {
        grosseRahmen = std::make_unique_for_overwrite<Rahmen[]>(m_maxRahmen + 1);
        rahmen = grosseRahmen.get();
    }

    Lauf lauf(tabellen, zeile, fehler);
    std::size_t n = 0;  // values on the stack
    std::size_t r = 0;  // innermost sub-expression; 0 holds the entry unit
    rahmen[0] = {wert.einheit, wert.einheit};
    for (const Schritt& s : m_schritte) {
        switch (s.art) {
        case Art::Zahl: werte[n++] = {s.zahl, 4}; break;
        case Art::Tabelle:
            if (lauf.Tabelle(s, werte[n++]) != 0)
                return 1;
            break;
        case Art::Abschluss:
            if (lauf.Abschluss(werte[n - 1], s.negativ) != 0)
                return 1;
            break;
        case Art::Funktion:
            if (lauf.FunktionAnwenden(static_cast<Funktion>(s.code), werte[n - 1], rahmen[r].erwartet) != 0)
                return 1;
            break;
        case Art::Binaer:
            --n;
            // The right operand's own unit is kept, not the one agreed on: after "x + 2" the next
            // right operand is expected in unit 4, whatever unit x has.
            rahmen[r].rechts = werte[n].einheit;
            if (lauf.Binaer(static_cast<Op>(s.code), werte[n - 1], werte[n]) != 0)
                return 1;
            break;
        case Art::Frage: rahmen[r].rechts = werte[n - 1].einheit; break;
        case Art::Wahl:
            // With three values on the stack n drops to 1: the condition is at 0, the branches at
            // 1 and 2, and the chosen one overwrites the condition together with its unit. The
            // branches' units are not compared.
            n -= 2;
            rahmen[r].rechts = werte[n + 1].einheit;
            werte[n - 1] = werte[n - 1].wert != 0.0 ? werte[n] : werte[n + 1];
            break;
        case Art::RahmenAnfang: {
            const auto quelle = static_cast<Quelle>(s.code);
            const short e = quelle == Quelle::Fest       ? s.einheit
                            : quelle == Quelle::Erwartet ? rahmen[r].erwartet
                                                         : rahmen[r].rechts;
            // Both start equal, so the first right operand is expected in the sub-expression's own
            // unit.
            rahmen[++r] = {e, e};
            break;
        }
        case Art::RahmenEnde: --r; break;
        case Art::Fehler: return lauf.Fehler(m_fehlerNr, m_fehlerArt, m_fehlerText2, m_fehlerText3);
        }
    }
    // Without a fault the steps leave exactly one value, at the bottom of the stack.
    wert = {werte[0].wert, werte[0].einheit};
    return 0;
}

}  // namespace krv::ausdruck
