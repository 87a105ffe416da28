/*
 * Checks that a translated expression program gives exactly what the direct walk over the text
 * gives: value, unit and fault. Both start from the same entry unit and tables, and their outcomes
 * go into one comparable record. One test runs generated texts over random tables, one pins the
 * order of faults and the units handed from operand to operand, and one covers short operator
 * chains. The walk is the reference; the hand-written cases of the second test also fix the error
 * number that it must give.
 */
#include <bit>
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "frame/FehlerDaten.h"
#include "macros/AusdruckProgramm.h"
#include "macros/ParameterEintrag.h"

namespace {

using krv::ausdruck::Wert;

// What an evaluation gives: return code, value bits and unit, error record.
struct Ergebnis {
    int rc = 0;
    // Kept as bits, so 0.0 and -0.0 count as different and a NaN equals a NaN of the same bits.
    std::uint64_t bits = 0;
    short einheit = 0;
    int nummer = 0, art = 0;
    std::string text1, text2, text3;

    bool operator==(const Ergebnis&) const = default;
};

Ergebnis Aufnehmen(int rc, const Wert& w, const CHWQFehlerInfo& fehler)
{
    Ergebnis e;
    e.rc = rc;
    // After a fault the value and unit stay 0 in the record, so whatever an evaluator leaves in w
    // does not count. After a success the error record is not looked at.
    if (rc == 0) {
        e.bits = std::bit_cast<std::uint64_t>(w.wert);
        e.einheit = w.einheit;
        return e;
    }
    const CFehlerDaten& d = fehler.m_FehlerDaten;
    e.nummer = d.m_nFehlerNr;
    e.art = d.m_nGruppe;
    e.text1 = d.m_strText1;
    e.text2 = d.m_strText2;
    e.text3 = d.m_strText3;
    return e;
}

Ergebnis Walk(const std::string& text, short einheit, const ParameterTabellen& tab)
{
    // w is input and output: its unit goes in as the entry unit, and the result comes back in it.
    Wert w{0.0, einheit};
    std::size_t pos = 0;
    CHWQFehlerInfo fehler;
    const int rc = krv::ausdruck::Auswerten(text, pos, w, tab, 0, text, fehler);
    return Aufnehmen(rc, w, fehler);
}

Ergebnis Programm(const std::string& text, short einheit, const ParameterTabellen& tab)
{
    Wert w{0.0, einheit};
    CHWQFehlerInfo fehler;
    // Uebersetzen gets neither tables nor an error record, so faults in the text surface in the
    // run as well. The temporary pointer lives until the end of the statement, which covers the
    // run.
    const int rc = krv::ausdruck::Programm::Uebersetzen(text, 0)->Ausfuehren(w, tab, text, fehler);
    return Aufnehmen(rc, w, fehler);
}

std::string Zeigen(const Ergebnis& e)
{
    if (e.rc == 0)
        return "ok " + std::to_string(e.bits) + " unit " + std::to_string(e.einheit);
    return "error " + std::to_string(e.nummer) + "/" + std::to_string(e.art) + " [" + e.text1 + "|" + e.text2 + "|" +
           e.text3 + "]";
}

// Random expression texts, valid and broken, from a fixed seed.
class Erzeuger {
public:
    explicit Erzeuger(unsigned seed) : m_zufall(seed) {}

    // Builds one operand and up to three joins. Operand calls back with a greater depth, and from
    // depth 3 on at most one join follows, which keeps the texts short.
    std::string Ausdruck(int tiefe = 0)
    {
        std::string s = Blanks() + Operand(tiefe);
        const int n = Zahl(0, tiefe > 2 ? 1 : 3);
        for (int i = 0; i < n; ++i) {
            // About one join in six is a "?", and one in six of those goes without its ":" branch.
            if (Zahl(0, 5) == 0) {
                s += Blanks() + "?" + Blanks() + Operand(tiefe);
                s += Zahl(0, 5) == 0 ? std::string() : Blanks() + ":" + Blanks() + Operand(tiefe);
            } else {
                s +=
                    Blanks() + Wahl({"+", "-", "*", "/", "<", ">", "<=", ">=", "==", "!="}) + Blanks() + Operand(tiefe);
            }
        }
        // One expression in thirteen gets a stray tail. Nested expressions pass here too, so the
        // tail can also end up inside brackets.
        if (Zahl(0, 12) == 0)
            s += Wahl({")", "(", " = 1", " ! 2", " : 3", " *= 2", "#", " 2", ";x", " ?"});
        return s + Blanks();
    }

private:
    // Both ends are included, so Wahl must stop at size - 1, and its list must not be empty.
    int Zahl(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_zufall); }
    std::string Wahl(std::initializer_list<const char*> liste) { return liste.begin()[Zahl(0, liste.size() - 1)]; }
    // Repeated entries raise their odds: no blank at all comes up two times in six.
    std::string Blanks() { return Wahl({"", "", " ", " ", "  ", "\t"}); }

    std::string Operand(int tiefe)
    {
        std::string s = Wahl({"", "", "", "-", "+"});
        // 0 is a number, 1 and 2 a table reference, 3 a bracket, 4 a function and 5 a text that is
        // no proper operand. Beyond depth 3 only 0 to 2 are drawn; these do not recurse, so depth
        // 4 is the deepest.
        const int art = Zahl(0, tiefe > 3 ? 2 : 5);
        if (art == 0)
            return s + Wahl({"0", "1", "2", "7", "30", "0.5", "2.5", "-1", "1e3", ".5", "0.0000000005", "0.000000001",
                             "0.0000000015", "12345678901234567", "3mm", "4 5"});
        if (art <= 2) {
            s += Wahl({"W", "O", "S", "B", "T", "E", "V", "G", "P", "U"});
            return s + Wahl({"0", "1", "2", "3", "4", " 1", "-1", "+2", "9", "", "99999999999", "1x"});
        }
        if (art == 3)
            return s + "(" + Ausdruck(tiefe + 1) + (Zahl(0, 9) == 0 ? "" : ")");
        if (art == 4)
            return s + Wahl({"sin", "cos", "tan", "ars", "arc", "art", "srt", "sqr", "fra", "int", "abs"}) + Blanks() +
                   Operand(tiefe + 1);
        return s + Wahl({"X1", "x", "?", ":", ")", "", "sinus", "$"});
    }

    std::mt19937 m_zufall;
};

// Tables with entries of every unit (and units out of range), values near
// the snapping bound, zeros of both signs and an empty slot.
struct Tabellen {
    explicit Tabellen(unsigned seed)
    {
        std::mt19937 zufall(seed);
        const double werte[] = {0.0,  -0.0,  1.0,    -1.0,  2.5,   30.0, 0.5, -3.0,
                                1e-9, -1e-9, 1.5e-9, 5e-10, 1e300, 0.25, 2.0};
        const short einheiten[] = {1, 2, 3, 4, 5, 4, 3, 0, 6};
        for (int slot = 0; slot < ParameterTabellen::kSlotAnzahl; ++slot) {
            // Even seeds leave the E slot unset, so a read of E meets no table there and a filled
            // one with odd seeds.
            if (slot == ParameterTabellen::E && seed % 2 == 0)
                continue;
            CParameterArray& a = arrays[slot];
            // Three to five entries: positions 0 to 2 exist in every array made here, 3 and 4 only
            // in some, and 9 in none.
            a.resize(3 + zufall() % 3);
            for (CParameterEintrag& p : a) {
                p.m_dWert = werte[zufall() % std::size(werte)];
                p.m_nEinheit = einheiten[zufall() % std::size(einheiten)];
            }
            tab.m_pTabellen[slot] = &a;
        }
        // Seeds 1, 2 and 3 give the offsets 0, 1 and -1.
        tab.m_nBOffset = static_cast<int>(seed % 3) - 1;
    }
    // tab points into arrays of the same object, so a copied set would still read the tables of
    // the old one. The tests therefore build each set in place.
    CParameterArray arrays[ParameterTabellen::kSlotAnzahl];
    ParameterTabellen tab;
};

// Each text runs on 6 table sets with 7 entry units, 168000 comparisons for 4000 texts. The first
// difference ends the test.
TEST(AusdruckProgramm, GivesWhatTheWalkGivesForGeneratedTexts)
{
    Erzeuger erzeuger(20261229);
    const Tabellen tabellen[] = {Tabellen(1), Tabellen(2), Tabellen(3), Tabellen(4), Tabellen(5), Tabellen(6)};
    std::set<int> gesehen;  // error numbers met (0: success)
    for (int i = 0; i < 4000; ++i) {
        const std::string text = erzeuger.Ausdruck();
        for (const Tabellen& t : tabellen) {
            for (const short einheit : {short(1), short(2), short(3), short(4), short(5), short(0), short(7)}) {
                const Ergebnis walk = Walk(text, einheit, t.tab);
                const Ergebnis programm = Programm(text, einheit, t.tab);
                ASSERT_EQ(programm, walk) << "\"" << text << "\" unit " << einheit << ": program " << Zeigen(programm)
                                          << ", walk " << Zeigen(walk);
                // The walk's number is enough, as the assertion above has just shown both records
                // to be equal.
                gesehen.insert(walk.nummer);
            }
        }
    }
    // The texts reach every outcome the evaluator has.
    for (const int nummer : {0, 9020, 9021, 9022, 9023, 9024, 9025, 9026, 9027, 9030, 9031, 9032, 9033, 9034, 9035})
        EXPECT_TRUE(gesehen.contains(nummer)) << nummer;
}

// Run-time faults before text faults, both branches of "?:", and the
// expected unit that the previous right operand hands on.
TEST(AusdruckProgramm, KeepsTheWalksOrderOfFaultsAndExpectedUnits)
{
    struct Fall {
        std::string text;
        short einheit;
        int nummer;  // 0: success
    };
    // Texts with two faults show which one wins: in "V9 + (1" the read past the V table comes
    // before the bracket left open. The last two cases mark the nesting limit: 199 brackets pass,
    // 200 fail.
    const Fall faelle[] = {
        {"V9 + (1", 4, 9035},
        {"1 / 0 + X1", 4, 9031},
        {"P0 + W0 ? 1", 4, 9030},
        {"sin W0 + (1", 3, 9021},
        {"0 ? V9 : 1", 4, 9035},  // the branch not taken is evaluated too
        {"1 ? 2 : 1 / 0", 4, 9031},
        {"O0 + 1 )", 4, 9025},
        {"2 - sin 30", 4, 0},
        {"2 + W0 - sin 30", 4, 9021},  // W0 makes degrees the expected unit of what follows
        {"W0 + ars 0.5", 4, 9022},
        {"1 + ars 0.5", 3, 0},
        {"(sin 30)", 3, 9021},
        {"abs sin 30", 3, 9021},
        {"1 ? W0 : sin 30", 4, 9021},
        {"1 ? 2 : W0 ? sin 30 : 1", 4, 9021},  // the ":" branch hands on its unit
        {"W0 * 2 + sin 30", 4, 0},
        {"sin 30", 0, 9025},  // the entry unit becomes the function's unit
        {std::string(199, '(') + "1" + std::string(199, ')'), 4, 0},
        {std::string(200, '(') + "1" + std::string(200, ')'), 4, 9020},
    };
    // One entry per table, so 0 is the only index that exists: W0 can be read, while V9 is a
    // fault.
    CParameterArray v = {CParameterEintrag(4, "", "", 3.0)};
    CParameterArray p = {CParameterEintrag(2, "", "", 10.0)};
    CParameterArray w = {CParameterEintrag(3, "", "", 45.0)};
    CParameterArray o = {CParameterEintrag(0, "", "", 7.0)};
    ParameterTabellen tab;
    tab.Tabelle(ParameterTabellen::V) = &v;
    tab.Tabelle(ParameterTabellen::P) = &p;
    tab.Tabelle(ParameterTabellen::W) = &w;
    tab.Tabelle(ParameterTabellen::O) = &o;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const Ergebnis walk = Walk(f.text, f.einheit, tab);
        const Ergebnis programm = Programm(f.text, f.einheit, tab);
        // Holds the walk itself to the listed number; comparing the two evaluators alone would
        // miss a change that affects both alike.
        EXPECT_EQ(walk.nummer, f.nummer) << Zeigen(walk);
        EXPECT_EQ(programm, walk) << Zeigen(programm) << " / " << Zeigen(walk);
    }
}

// An operand followed by operand-operator pairs runs without the stacks: it
// gives what the walk gives, the faults of its operands and operators in the
// walk's order; an operator of higher rank further on takes the stack run.
TEST(AusdruckProgramm, ShortProgramsGiveWhatTheWalkGives)
{
    // In "B3 / 2 - 0.05" the rank falls, so the chain runs straight through. In "B1 - B2 * 2" the
    // product must come before the subtraction, which takes the stacks. "E0 + 1" finds a table
    // with seeds 1 and 3 and none with 2 and 4.
    const char* const texte[] = {"B3",        "-2.5",        "0.0000000005", "B3 / 2",         "0 - B5",
                                 "B1 * B2",   "-T0 + V1",    "B9 + 1",       "1 - B9",         "B9 / V7",
                                 "E0 + 1",    "1 / 0",       "U0 / 0",       "W0 + 1",         "P1 == 2",
                                 "S2 >= S1",  "B-1",         "B3 < 2e3",     "B3 / 2 - 0.05",  "B9 - 1 + B7",
                                 "1 + 2 / 0", "B1 - B2 * 2", "U0 / 0 + B9",  "W0 + 1 - 2 * V1"};
    const Tabellen tabellen[] = {Tabellen(1), Tabellen(2), Tabellen(3), Tabellen(4)};
    for (const char* text : texte) {
        for (const Tabellen& t : tabellen) {
            for (const short einheit : {short(2), short(3), short(4), short(0)}) {
                const Ergebnis walk = Walk(text, einheit, t.tab);
                const Ergebnis programm = Programm(text, einheit, t.tab);
                // A difference does not end the loops, so one run lists all texts, tables and
                // units that differ.
                EXPECT_EQ(programm, walk) << "\"" << text << "\" unit " << einheit << ": program " << Zeigen(programm)
                                          << ", walk " << Zeigen(walk);
            }
        }
    }
}

}  // namespace
