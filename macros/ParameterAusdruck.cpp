// The expression evaluator of base-element and macro scripts: precedence
// climbing over the text with a level (0 outside, 6 inside parentheses, 5 for
// a function argument, an operator's precedence for its right operand).

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "macros/AusdruckLesen.h"
#include "macros/AusdruckRechnen.h"
#include "macros/ParameterAusdruck.h"
#include "macros/ParameterEintrag.h"
#include "platform/Text.h"

namespace krv::ausdruck {

namespace {

using namespace lesen;

// Ausdruck, Operand and FunktionAuswerten call each other and share one position, which each moves
// past what it has read. A result of 1 means that the error info is filled, and it is handed up
// unchanged. The text, tables and line are only referred to and must outlive the object.
class Auswerter {
public:
    Auswerter(std::string_view text, const ParameterTabellen& tabellen, const std::string& zeile,
              CHWQFehlerInfo& fehler)
        : m_text(text), m_tabellen(tabellen), m_zeile(zeile), m_fehler(fehler)
    {}

    int Auswerten(std::size_t& pos, Wert& wert, int ebene) { return Ausdruck(pos, wert, ebene); }

private:
    // Evaluates from pos at the level; wert.einheit is the expected unit on
    // entry. 0 or 1.
    int Ausdruck(std::size_t& pos, Wert& wert, int ebene)
    {
        // Nested parentheses, function arguments and right operands all pass through here, so this
        // limit bounds the recursion on the stack.
        if (m_tiefe >= kMaxTiefe)
            return Fehler(krv::kErrExpressionOperandMissing, 2);
        ++m_tiefe;
        const int rc = AusdruckOhneTiefe(pos, wert, ebene);
        --m_tiefe;
        return rc;
    }

private:
    int AusdruckOhneTiefe(std::size_t& pos, Wert& wert, int ebene)
    {
        const short erwartet = wert.einheit;
        Wert links{0.0, erwartet};
        if (Operand(pos, links) != 0)
            return 1;
        short rechtsErwartet = erwartet;
        for (;;) {
            BlanksUeberspringen(m_text, pos);
            if (pos >= m_text.size()) {
                if (ebene == kEbeneKlammer)
                    return Fehler(krv::kErrExpressionParenthesisMissing, 2);
                wert = links;
                return 0;
            }
            const char c = m_text[pos];
            // Only the parenthesis level consumes the bracket. An operator's or function's level
            // leaves it in place for the enclosing level, and at level 0 nothing is open that it
            // could close.
            if (c == ')') {
                if (ebene == kEbeneKlammer) {
                    ++pos;
                    wert = links;
                    return 0;
                }
                if (ebene == 0)
                    return Fehler(krv::kErrExpressionUnexpectedOperator, 58, OperatorText(m_text, pos));
                wert = links;
                return 0;
            }
            std::size_t laenge = 1;
            const Op op = OperatorLesen(m_text, pos, laenge);
            if (op == Op::Unbekannt)
                return Fehler(krv::kErrExpressionUnexpectedOperator, 58, OperatorText(m_text, pos));
            const int vorrang = Vorrang(op);
            // Equal precedence also stops, which makes operators group from the left: in 10-4-3
            // the first right operand ends at 4, giving 6-3 = 3. The parenthesis level has the
            // highest number but must run on to its bracket, so it is exempt.
            if (ebene != kEbeneKlammer && ebene >= vorrang) {
                wert = links;
                return 0;
            }
            if (op == Op::Doppelpunkt)
                return Fehler(krv::kErrExpressionColonWithoutQuestion, 18, OperatorText(m_text, pos));
            pos += laenge;
            BlanksUeberspringen(m_text, pos);
            Wert rechts{0.0, rechtsErwartet};
            if (Ausdruck(pos, rechts, vorrang) != 0)
                return 1;
            // The unit found on the right becomes the expected unit of the next right operand.
            rechtsErwartet = rechts.einheit;
            if (op == Op::Frage) {
                std::string gefunden;
                if (!WahlDoppelpunktLesen(m_text, pos, gefunden))
                    return Fehler(krv::kErrExpressionQuestionWithoutColon, 18, gefunden);
                // Both branches are evaluated whatever the condition, so an error in the one not
                // chosen fails too. The second branch stops at a further question mark, so chains
                // group from the left: 1?0:1?5:7 is (1?0:1)?5:7 and gives 7.
                Wert sonst{0.0, rechtsErwartet};
                if (Ausdruck(pos, sonst, Vorrang(Op::Frage)) != 0)
                    return 1;
                rechtsErwartet = sonst.einheit;
                links = links.wert != 0.0 ? rechts : sonst;
                continue;
            }
            if (Verknuepfen(op, links, rechts, Fehlerziel{m_fehler, m_zeile}) != 0)
                return 1;
        }
    }

    int Fehler(krv::ErrorNumber nummer, int art, const std::string& text2 = {}, const std::string& text3 = {})
    {
        ParameterFehlerSetzen(m_fehler, nummer, art, m_zeile, text2, text3);
        return 1;
    }

    // One operand with its sign and function; wert.einheit is the expected unit.
    int Operand(std::size_t& pos, Wert& wert)
    {
        const short erwartet = wert.einheit;
        const auto [gelesen, negativ, c, funktion] = OperandAnfangLesen(m_text, pos);
        if (!gelesen)
            return Fehler(krv::kErrExpressionOperandMissing, 2);
        if (funktion != Funktion::Keine) {
            if (FunktionAuswerten(funktion, pos, wert, erwartet) != 0)
                return 1;
        } else if (c == '(') {
            ++pos;
            wert.einheit = erwartet;
            if (Ausdruck(pos, wert, kEbeneKlammer) != 0)
                return 1;
        } else if (const int slot = ParameterTabellen::SlotVonBuchstabe(c); slot >= 0) {
            ++pos;
            // The offset is added before the range test, so a sum below 0 or past the table is an
            // error: B3 with an offset of 10 reads entry 13.
            const long long index = IndexLesen(m_text, pos) + (c == 'B' ? m_tabellen.m_nBOffset : 0);
            const CParameterArray* tabelle = m_tabellen.m_pTabellen[slot].Lesen();
            if (tabelle == nullptr || index < 0 || index >= static_cast<long long>(tabelle->size()))
                return Fehler(krv::kErrExpressionIndexOutsideTable, 9, krv::Format("%lld", index));
            const CParameterEintrag& p = (*tabelle)[static_cast<std::size_t>(index)];
            wert.wert = p.m_dWert;
            wert.einheit = p.m_nEinheit;
            BisOperatorUeberspringen(m_text, pos);
        } else if (IstZiffer(c)) {
            wert.wert = ZahlLesen(m_text, pos);
            wert.einheit = 4;
            BisOperatorUeberspringen(m_text, pos);
        } else {
            return Fehler(krv::kErrExpressionOperandUnknown, 8, UnbekannterOperand(m_text, pos));
        }
        // The sign is handed over only after the whole operand is known, so it covers a
        // parenthesis or function result: -(2+3) gives -5.
        if (OperandAbschliessen(wert, negativ, Fehlerziel{m_fehler, m_zeile}) != 0)
            return 1;
        BlanksUeberspringen(m_text, pos);
        return 0;
    }

    int FunktionAuswerten(Funktion f, std::size_t& pos, Wert& wert, short erwartet)
    {
        // The angle functions read their argument in degrees, the inverse
        // ones a plain number; the others in the unit the operand expects.
        Wert arg{0.0, erwartet};
        if (f == Funktion::Sin || f == Funktion::Cos || f == Funktion::Tan)
            arg.einheit = 3;
        else if (f == Funktion::Ars || f == Funktion::Arc || f == Funktion::Art)
            arg.einheit = 4;
        // An operator of precedence 5 or lower ends the argument and is left to the caller's loop.
        if (Ausdruck(pos, arg, kEbeneFunktion) != 0)
            return 1;
        return FunktionRechnen(f, arg, wert, erwartet, Fehlerziel{m_fehler, m_zeile});
    }

    std::string_view m_text;
    const ParameterTabellen& m_tabellen;
    const std::string& m_zeile;
    CHWQFehlerInfo& m_fehler;
    int m_tiefe = 0;
};

}  // namespace

// On entry wert.einheit gives the expected unit. On failure the result is 1 and wert keeps its old
// contents, since it is assigned only when the expression ends properly.
int Auswerten(std::string_view text, std::size_t& pos, Wert& wert, const ParameterTabellen& tabellen, int ebene,
              const std::string& zeile, CHWQFehlerInfo& fehler)
{
    Auswerter auswerter(text, tabellen, zeile, fehler);
    return auswerter.Auswerten(pos, wert, ebene);
}

}  // namespace krv::ausdruck
