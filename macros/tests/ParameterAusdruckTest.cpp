/*
 * Runs assignment lines through CParameterEintrag::ParameterZuweisungAuswerten and checks the
 * value, unit, axis, texts and error number that result. A line holds a name, an axis, a unit and
 * an assignment, separated by colons; the right side is evaluated over the tables that
 * ParameterTabellen points to, and the result goes into the target slot. The call returns 0 on
 * success and 1 on failure, with the details in CHWQFehlerInfo. A line may also come with a
 * prepared ZuweisungsForm, which must lead to the same result as evaluating the text. The last
 * tests check that the texts of a parameter stay its own through copies and assignments.
 */
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frame/FehlerDaten.h"
#include "macros/ParameterEintrag.h"
#include "macros/ZuweisungsForm.h"

namespace {

// Tables: V0 = 3 (number), V1 = 2 (number), P0 = 10 mm, W0 = 45 degrees,
// O0 = 7 (unit 1), S0 = 1 (unit 5); U holds the assignment targets.
struct Tabellen {
    // tab holds pointers to the vectors of this same object, so a copy of a Tabellen would still
    // read and write the tables of its source. Replacing the content of a vector later is fine,
    // because the vector object stays where it is.
    Tabellen()
    {
        v = {CParameterEintrag(4, "", "", 3.0), CParameterEintrag(4, "", "", 2.0)};
        p = {CParameterEintrag(2, "", "", 10.0)};
        w = {CParameterEintrag(3, "", "", 45.0)};
        o = {CParameterEintrag(1, "", "", 7.0)};
        s = {CParameterEintrag(5, "", "", 1.0)};
        // The default slots count as numbers, unit 4, until an assignment with "=" gives them the
        // unit of its line.
        u.resize(4);
        t.resize(3);
        tab.Tabelle(ParameterTabellen::V) = &v;
        tab.Tabelle(ParameterTabellen::P) = &p;
        tab.Tabelle(ParameterTabellen::W) = &w;
        tab.Tabelle(ParameterTabellen::O) = &o;
        tab.Tabelle(ParameterTabellen::S) = &s;
        tab.Tabelle(ParameterTabellen::U) = &u;
        // This one table serves two letters: T reads it directly, B reads it shifted by
        // m_nBOffset.
        tab.Tabelle(ParameterTabellen::BT) = &t;
    }
    CParameterArray v, p, w, o, s, u, t;
    ParameterTabellen tab;
};

// Zeile(4, "U1 = 9") gives "Parameter Zuweisung:Tiefe:keine Achszuordnung:4:U1 = 9". The rest may
// hold colons of its own, as in "1 == 1 ? 5 : 6", because the fields end before the assignment.
std::string Zeile(int einheit, const std::string& rest, const char* achse = "keine Achszuordnung")
{
    return std::string("Parameter Zuweisung:Tiefe:") + achse + ":" + std::to_string(einheit) + ":" + rest;
}

// The value as the original prints it: exact to the last bit.
std::string Bits(double d)
{
    // 17 significant digits tell any two different doubles apart, and the longest such text, 24
    // characters, fits the buffer. Comparing texts also separates -0 from 0, which == would not.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

// The expression is the right side alone; the test puts "U1 = " in front of it. In rows with an
// error number the expected value is not looked at.
struct Fall {
    const char* ausdruck;
    int einheit;      // unit of the line (and so of the target)
    double erwartet;  // compared exactly
    int fehler;       // 0: success
};

TEST(ParameterAusdruck, ValuesPrecedenceUnitsAndErrors)
{
    // Operators of one rank group from the left: 8 - 3 - 2 is 5 - 2 = 3, and 12 / 3 / 2 is 4 / 2 =
    // 2. In 2 < 1 + 2 == 1 the sum 3 comes first, then 2 < 3 gives 1, then 1 == 1 gives 1. A
    // function takes just the next operand, so sin 30 + 1 is about 1.5. ars -0.5 comes out near
    // 330, not -30. A sign must touch its operand: -V0 works, "- 3" is error 9034. A plain number
    // adapts to the unit beside it, but a length and an angle do not mix.
    const Fall faelle[] = {
        // precedence and grouping
        {"2 + 3 * 4", 4, 14, 0},
        {"8 - 3 - 2", 4, 3, 0},
        {"2 * (3 + 4)", 4, 14, 0},
        {"12 / 3 / 2", 4, 2, 0},
        {"1 + 2 < 4", 4, 1, 0},  // comparisons bind looser than "+"
        {"2 < 1 + 2 == 1", 4, 1, 0},
        {"1 == 1 ? 5 : 6", 4, 5, 0},
        {"V0 > 2 ? 10 : 20", 4, 10, 0},
        {"V1 > 2 ? 10 : 20", 4, 20, 0},
        {"0 ? 1 : 0 ? 2 : 3", 4, 3, 0},  // the conditional groups to the left
        {"2.5", 4, 2.5, 0},
        {"7", 4, 7, 0},
        {"7mm + 1", 4, 8, 0},
        {"-V0 * 2", 4, -6, 0},
        {"+4", 4, 4, 0},
        {"0.0000000001", 4, 0, 0},  // zeroed
        // functions and the inexact degree factors
        {"sin 30 + 1", 4, 1.5000000000592082, 0},
        {"-sin 30", 4, -0.5000000000592083, 0},
        {"sin(30) * 2", 4, 1.0000000001184166, 0},
        {"ars 0.5", 3, 29.999999996082817, 0},
        {"ars -0.5", 3, 330.0000000039172, 0},
        {"art 1", 3, 44.99999999412422, 0},
        {"srt 16 + 1", 4, 5, 0},
        {"sqr 3", 4, 9, 0},
        {"int -2.7", 4, -2, 0},
        {"fra 2.75", 4, 0.75, 0},
        {"abs -V0", 4, 3, 0},
        {"sqr(1 + 1)", 4, 4, 0},
        // unit adaptation
        {"P0 * 2", 2, 20, 0},
        {"2 * P0 + 1", 2, 21, 0},
        {"P0 + W0", 2, 0, 9030},
        {"W0 + 15", 3, 60, 0},
        {"O0 + 1", 1, 8, 0},
        {"O0 + S0", 1, 0, 9030},
        {"P0 / P0", 2, 1, 0},
        {"P0 > 5", 2, 1, 0},  // a comparison is a number, which takes the target's unit
        {"W0", 2, 0, 9016},
        {"P0", 4, 10, 0},  // a target of unit 4 takes any result
        // errors
        {"ars 0.5", 2, 0, 9022},
        {"ars 2", 3, 0, 9023},
        {"sin 30", 3, 0, 9021},
        {"srt -1", 4, 0, 9024},
        {"(1 + 2", 4, 0, 9026},
        {"1 + 2)", 4, 0, 9027},
        {"3 : 4", 4, 0, 9033},
        {"1 ? 2", 4, 0, 9032},
        {"1 / 0", 4, 0, 9031},
        {"1 / (V0 - 3)", 4, 0, 9031},
        {"", 4, 0, 9020},
        {"1 +", 4, 0, 9020},
        {"1 = 2", 4, 0, 9027},
        {"1 ! 2", 4, 0, 9027},
        {"2 (3)", 4, 0, 9027},
        {"X1 + 2", 4, 0, 9034},
        {"- 3", 4, 0, 9034},
        {"V7", 4, 0, 9035},
        {"E0", 4, 0, 9035},  // empty slot
    };
    for (const Fall& f : faelle) {
        // Fresh tables for each row, because even a failed assignment can change the unit and axis
        // of its target.
        Tabellen t;
        CParameterEintrag halter;
        CHWQFehlerInfo fehler;
        const std::string zeile = Zeile(f.einheit, std::string("U1 = ") + f.ausdruck);
        const int rc = halter.ParameterZuweisungAuswerten(zeile, t.tab, 0, fehler, true, true);
        SCOPED_TRACE(f.ausdruck);
        if (f.fehler == 0) {
            // A wrong return code ends the whole test at this row, so the error number is printed
            // with it; a wrong value lets the remaining rows run.
            ASSERT_EQ(rc, 0) << fehler.m_FehlerDaten.m_nFehlerNr;
            EXPECT_EQ(Bits(t.u[1].m_dWert), Bits(f.erwartet));
        } else {
            EXPECT_EQ(rc, 1);
            EXPECT_EQ(fehler.m_FehlerDaten.m_nFehlerNr, f.fehler);
            // The third error text carries the complete line, not just the expression.
            EXPECT_EQ(fehler.m_FehlerDaten.m_strText3, zeile);
        }
    }
}

TEST(ParameterAusdruck, ErrorTextsAndKinds)
{
    Tabellen t;
    CParameterEintrag h;
    CHWQFehlerInfo f;
    // The two texts are the units of the operands, left then right: P0 has unit 2 and W0 unit 3.
    // The same f serves all calls below, so each failure has to overwrite the texts of the one
    // before.
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(2, "U1 = P0 + W0"), t.tab, 0, f, true, false), 1);
    EXPECT_EQ(f.m_FehlerDaten.m_nGruppe, 3);
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "2");
    EXPECT_EQ(f.m_FehlerDaten.m_strText2, "3");
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U1 = 1 = 2"), t.tab, 0, f, true, false), 1);
    EXPECT_EQ(f.m_FehlerDaten.m_nGruppe, 58);
    // The text is two characters long, the unexpected "=" and the blank after it.
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "= ");
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U1 = V9"), t.tab, 0, f, true, false), 1);
    // For a missing slot the text is the index alone, without the table letter.
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "9");
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(2, "U1 = ars 0.5"), t.tab, 0, f, true, false), 1);
    // Here the text is the unit of the line, which an angle result does not fit.
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "2");
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U1 = X12+1"), t.tab, 0, f, true, false), 1);
    // The unreadable operand is reported up to the next operator, so "+1" is not part of it.
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "X12");
}

TEST(ParameterAusdruck, BOffsetAndExpressionPosition)
{
    Tabellen t;
    t.t = {CParameterEintrag(4, "", "", 1.0), CParameterEintrag(4, "", "", 2.0), CParameterEintrag(4, "", "", 5.0)};
    // With an offset of 2, B0 reads slot 0 + 2, which holds 5. T1 is not shifted and holds 2, so
    // the sum is 7.
    t.tab.m_nBOffset = 2;
    CParameterEintrag ergebnis;
    CHWQFehlerInfo f;
    std::size_t pos = 0;
    const std::string text = "B0 + T1";
    ASSERT_EQ(CParameterEintrag::AusdruckAuswerten(text, pos, ergebnis, t.tab, 0, text, f), 0);
    EXPECT_EQ(ergebnis.m_dWert, 7.0);  // B0 is T2
    // pos goes in as the start of the expression and comes out behind the last character read,
    // here the end of the text.
    EXPECT_EQ(pos, text.size());
}

TEST(ParameterZuweisung, LineFieldsAndTargets)
{
    struct LineFall {
        const char* zeile;
        int fehler;
    };
    // The fields are checked from left to right, so the numbers largely rise with the place of the
    // mistake. The letter is checked before the index: W1 fails as a target although W has no slot
    // 1 either. "+=" needs a target that already has a fitting unit, while "=" in the last row
    // sets the unit of the same slot itself. Dividing the target by zero has its own number, 9017,
    // apart from 9031 for a division inside the expression.
    const LineFall faelle[] = {
        {"Parameter Zuweisung", 9001},
        {"Parameter Zuweisung:Tiefe", 9002},
        {"Parameter Zuweisung:Tiefe::2:U1 = 1", 9003},
        {"Parameter Zuweisung:Tiefe:Q-Relativ:2:U1 = 1", 9004},
        {"Parameter Zuweisung:Tiefe:X-Relativ", 9005},
        {"Parameter Zuweisung:Tiefe:X-Relativ::U1 = 1", 9006},
        {"Parameter Zuweisung:Tiefe:X-Relativ:6:U1 = 1", 9007},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2", 9008},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:", 9009},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:W1 = 1", 9010},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:B1 = 1", 9010},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:U9 = 1", 9011},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:U-1 = 1", 9011},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:G0 = 1", 9011},  // empty slot
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:U1", 9012},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:U1 == 1", 9014},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:U1 + 1", 9014},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:U1 += 1", 9013},  // U1 is a number, the line a length
        {"Parameter Zuweisung:Tiefe:X-Relativ:4:U1 /= 0", 9017},
        {"Parameter Zuweisung:Tiefe:X-Relativ:2:U1 = 3", 0},
    };
    for (const LineFall& f : faelle) {
        Tabellen t;
        CParameterEintrag h;
        CHWQFehlerInfo fehler;
        SCOPED_TRACE(f.zeile);
        const int rc = h.ParameterZuweisungAuswerten(f.zeile, t.tab, 0, fehler, true, true);
        EXPECT_EQ(rc, f.fehler == 0 ? 0 : 1);
        // In the row that succeeds this also checks that the error record still reads 0.
        EXPECT_EQ(fehler.m_FehlerDaten.m_nFehlerNr, f.fehler);
    }
}

TEST(ParameterZuweisung, CombiningTextsRotationAndCurrentIndex)
{
    Tabellen t;
    CParameterEintrag h;
    CHWQFehlerInfo f;
    ASSERT_EQ(
        h.ParameterZuweisungAuswerten("Parameter Zuweisung:Breite:X-Relativ:2:U2 = 4 + 1", t.tab, 0, f, true, true), 0);
    EXPECT_EQ(t.u[2].m_dWert, 5.0);
    EXPECT_EQ(t.u[2].m_nEinheit, 2);
    EXPECT_EQ(t.u[2].m_strName, "Breite");
    // The stored formula is the whole assignment including its target, without the name, axis and
    // unit fields in front.
    EXPECT_EQ(t.u[2].GetFormel(), "U2 = 4 + 1");
    {
        // Holders of a line a file keeps take its formula, also over a
        // formula of their own, and keep their own texts apart.
        const auto zeilen = krv::ZeilenMitFormen({"Parameter Zuweisung:K:X-Relativ:2:U1 = 7"});
        // The form is fetched by the position of the line together with its text, and is then
        // handed to the evaluation beside that same text.
        const krv::ZuweisungsForm* form = zeilen->Form(0, zeilen->zeilen[0]);
        ASSERT_NE(form, nullptr);
        Tabellen t2;
        CParameterEintrag a, b;
        // b starts with a formula and a key, a with neither, so both ways of taking over the
        // formula of the form are covered.
        b.SetFormel("alt");
        b.SetSchluessel("kb");
        // The loop runs over pointers so that a and b themselves are changed, not copies of them.
        for (CParameterEintrag* holder : {&a, &b})
            ASSERT_EQ(holder->ParameterZuweisungAuswerten(zeilen->zeilen[0], form, t2.tab, 0, f, true, true), 0);
        EXPECT_EQ(a.GetFormel(), "U1 = 7");
        EXPECT_EQ(b.GetFormel(), "U1 = 7");
        EXPECT_EQ(b.GetSchluessel(), "kb");
        EXPECT_EQ(t2.u[1].GetFormel(), "U1 = 7");
        a.SetFormel("neu");
        EXPECT_EQ(t2.u[1].GetFormel(), "U1 = 7");
        EXPECT_EQ(b.GetFormel(), "U1 = 7");
        // Evaluating again after "neu" shows that changing a left the kept form as it was: a gets
        // "U1 = 7" back.
        ASSERT_EQ(a.ParameterZuweisungAuswerten(zeilen->zeilen[0], form, t2.tab, 0, f, true, true), 0);
        EXPECT_EQ(a.GetFormel(), "U1 = 7");
    }
    {
        // A target takes the formula but keeps its own key text, and a later
        // formula of the holder reaches no target.
        Tabellen t2;
        // One holder serves two lines in turn. The second line gives it a new formula, and U2 must
        // still show the first one at the end.
        CParameterEintrag h2;
        t2.u[3].SetSchluessel("k3");
        const std::string z2 = "Parameter Zuweisung:H:X-Relativ:2:U2 = 1";
        const std::string z3 = "Parameter Zuweisung:H:X-Relativ:2:U3 = 2";
        ASSERT_EQ(h2.ParameterZuweisungAuswerten(z2, t2.tab, 0, f, true, true), 0);
        ASSERT_EQ(h2.ParameterZuweisungAuswerten(z3, t2.tab, 0, f, true, true), 0);
        EXPECT_EQ(t2.u[3].GetFormel(), "U3 = 2");
        EXPECT_EQ(t2.u[3].GetSchluessel(), "k3");
        // The key of the target must not travel back into the holder either.
        EXPECT_EQ(h2.GetSchluessel(), "");
        h2.SetFormel("anders");
        EXPECT_EQ(t2.u[2].GetFormel(), "U2 = 1");
        EXPECT_EQ(t2.u[3].GetFormel(), "U3 = 2");
    }
    // These steps build on the 5 that U2 got above: 5 * 3 = 15, 15 - 5 = 10, 10 / 4 = 2.5, and 2.5
    // + 10 from P0 = 12.5. They pass the unit check because U2 already has unit 2, the unit of
    // these lines.
    ASSERT_EQ(h.ParameterZuweisungAuswerten("Parameter Zuweisung:x:X-Relativ:2:U2 *= 3", t.tab, 0, f, true, false), 0);
    EXPECT_EQ(t.u[2].m_dWert, 15.0);
    ASSERT_EQ(h.ParameterZuweisungAuswerten("Parameter Zuweisung:x:X-Relativ:2:U2 -= 5", t.tab, 0, f, true, false), 0);
    ASSERT_EQ(h.ParameterZuweisungAuswerten("Parameter Zuweisung:x:X-Relativ:2:U2 /= 4", t.tab, 0, f, true, false), 0);
    ASSERT_EQ(h.ParameterZuweisungAuswerten("Parameter Zuweisung:x:X-Relativ:2:U2 += P0", t.tab, 0, f, true, false), 0);
    EXPECT_EQ(t.u[2].m_dWert, 12.5);
    EXPECT_EQ(t.u[2].m_strName, "Breite");  // combining keeps the texts

    // A side turned by 90 degrees: X-relative becomes Y-relative; minus X stays.
    ASSERT_EQ(h.ParameterZuweisungAuswerten("Parameter Zuweisung:a:X-Relativ:2:U0 = 1", t.tab, 1, f, true, false), 0);
    EXPECT_EQ(t.u[0].m_nAchse, 2);
    ASSERT_EQ(h.ParameterZuweisungAuswerten("Parameter Zuweisung:a:X-Minus-Relativ:2:U0 = 1", t.tab, 3, f, true, false),
              0);
    EXPECT_EQ(t.u[0].m_nAchse, 1);
    // An absolute axis is not turned: Y-Absolut keeps 22 although the side is turned as in the
    // first case.
    ASSERT_EQ(h.ParameterZuweisungAuswerten("Parameter Zuweisung:a:Y-Absolut:2:U0 = 1", t.tab, 1, f, true, false), 0);
    EXPECT_EQ(t.u[0].m_nAchse, 22);

    // "?" is the current index, range-checked.
    t.tab.m_nAktuellerIndex = 2;
    ASSERT_EQ(
        h.ParameterZuweisungAuswerten("Parameter Zuweisung:a:keine Achszuordnung:4:T? = 9", t.tab, 0, f, true, false),
        0);
    // The table has three slots, so index 2 is the last that exists and 3, set next, is the first
    // beyond it.
    EXPECT_EQ(t.t[2].m_dWert, 9.0);
    t.tab.m_nAktuellerIndex = 3;
    ASSERT_EQ(
        h.ParameterZuweisungAuswerten("Parameter Zuweisung:a:keine Achszuordnung:4:T? = 9", t.tab, 0, f, true, false),
        1);
    EXPECT_EQ(f.m_FehlerDaten.m_nFehlerNr, 9011);
    // The error names the index that "?" stood for, not the "?" itself.
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "3");

    // Without evaluation only unit and axis are set.
    ASSERT_EQ(h.ParameterZuweisungAuswerten("Parameter Zuweisung:a:Z-Relativ:2:U3 = 1 / 0", t.tab, 0, f, false, false),
              0);
    EXPECT_EQ(t.u[3].m_nEinheit, 2);
    EXPECT_EQ(t.u[3].m_nAchse, 4);
    EXPECT_EQ(t.u[3].m_dWert, 0.0);

    // A failed "=" leaves the value, but unit and axis are already the line's.
    t.u[1] = CParameterEintrag(4, "", "", 8.0);
    ASSERT_EQ(h.ParameterZuweisungAuswerten("Parameter Zuweisung:a:Y-Relativ:2:U1 = 1 / 0", t.tab, 0, f, true, false),
              1);
    EXPECT_EQ(t.u[1].m_dWert, 8.0);
    EXPECT_EQ(t.u[1].m_nEinheit, 2);
    EXPECT_EQ(t.u[1].m_nAchse, 2);
}

// A line a file keeps whose expression reads no table takes the value found
// when the file was read: every result and error is that of evaluating it.
TEST(ParameterZuweisung, KeptConstantExpressionsGiveWhatTheirEvaluationGives)
{
    // konstant tells whether the form is expected to hold a finished value for the right side.
    struct Fall {
        std::string zeile;
        bool konstant;
    };
    // An expression that reads no table is still not constant when it fails: 1 / 0, the open
    // parenthesis in (4, and sin 30 on a line in degrees. Those are evaluated at the time of use,
    // so that their error is reported there. V0 + 1 depends on the tables and cannot be fixed in
    // advance.
    const Fall faelle[] = {
        {Zeile(2, "U1 = 50"), true},
        {Zeile(2, "U1 = 0 - (12 + 3) / 2"), true},
        {Zeile(4, "U1 = 7mm + 1"), true},
        {Zeile(2, "U1 = 2 * cos 60"), true},
        {Zeile(3, "U1 = ars 0.5"), true},
        {Zeile(2, "U1 = 1 > 2 ? 5 : 6"), true},
        {Zeile(2, "U2 += 0.0000000001"), true},
        {Zeile(2, "U1 = 1 / 0"), false},
        {Zeile(2, "U1 = V0 + 1"), false},
        {Zeile(2, "U1 = (4"), false},
        {Zeile(3, "U1 = sin 30"), false},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.zeile);
        const auto zeilen = krv::ZeilenMitFormen({fall.zeile});
        const krv::ZuweisungsForm* form = zeilen->Form(0, fall.zeile);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->konstant, fall.konstant);
        // Two separate sets of tables, so that the run with the form cannot influence the run
        // without it.
        Tabellen mit, ohne;
        // The row with "+=" has unit 2 and needs a target of that unit; a default slot is a number
        // and would be refused.
        mit.u[2] = ohne.u[2] = CParameterEintrag(2, "", "", 4.0);
        CParameterEintrag h1, h2;
        CHWQFehlerInfo f1, f2;
        const int rc1 = h1.ParameterZuweisungAuswerten(fall.zeile, form, mit.tab, 0, f1, true, true);
        // Passing nullptr for the form makes this the plain evaluation that the first run is
        // measured against.
        const int rc2 = h2.ParameterZuweisungAuswerten(fall.zeile, nullptr, ohne.tab, 0, f2, true, true);
        EXPECT_EQ(rc1, rc2);
        EXPECT_EQ(f1.m_FehlerDaten.m_nFehlerNr, f2.m_FehlerDaten.m_nFehlerNr);
        // Slots 1 and 2 are the targets of the rows. They are compared after failures too, where
        // unit and axis may already have changed.
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(mit.u[i].m_dWert, ohne.u[i].m_dWert);
            EXPECT_EQ(mit.u[i].m_nEinheit, ohne.u[i].m_nEinheit);
        }
    }
}

TEST(ParameterZuweisung, LongNumbersAndIndexesClamp)
{
    Tabellen t;
    CParameterEintrag h;
    CHWQFehlerInfo f;
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U1 = 99999999999999999999"), t.tab, 0, f, true, false), 0);
    // A whole number that is too large stops at the highest 32-bit int. With a decimal point it is
    // read as a double, and the nearest double to this one is 1e20.
    EXPECT_EQ(t.u[1].m_dWert, 2147483647.0);
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U1 = 99999999999999999999.5"), t.tab, 0, f, true, false), 0);
    EXPECT_EQ(t.u[1].m_dWert, 1e20);
    // A huge index must end as out of range, not wrap round to a slot that exists. An operand
    // reports 9035, a target 9011.
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U1 = V99999999999999999999"), t.tab, 0, f, true, false), 1);
    EXPECT_EQ(f.m_FehlerDaten.m_nFehlerNr, 9035);
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U99999999999999999999 = 1"), t.tab, 0, f, true, false), 1);
    EXPECT_EQ(f.m_FehlerDaten.m_nFehlerNr, 9011);
    // Nesting: what scripts write works; a flood of parentheses or functions is refused, not a crash.
    auto Tief = [](int n, const char* auf, const char* zu) {
        // Tief(2, "(", ")") gives "((1))", and Tief(2, "abs ", "") gives "abs abs 1".
        std::string s;
        for (int i = 0; i < n; ++i)
            s += auf;
        s += "1";
        for (int i = 0; i < n; ++i)
            s += zu;
        return s;
    };
    // 50 levels must still work, while 100000 must come back as an ordinary error; recursion that
    // deep without a limit could exhaust the stack.
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U1 = " + Tief(50, "(", ")")), t.tab, 0, f, true, false), 0);
    EXPECT_EQ(t.u[1].m_dWert, 1.0);
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U1 = " + Tief(100000, "(", ")")), t.tab, 0, f, true, false), 1);
    EXPECT_EQ(f.m_FehlerDaten.m_nFehlerNr, 9020);
    ASSERT_EQ(h.ParameterZuweisungAuswerten(Zeile(4, "U1 = " + Tief(100000, "abs ", "")), t.tab, 0, f, true, false), 1);
    EXPECT_EQ(f.m_FehlerDaten.m_nFehlerNr, 9020);
}

TEST(ParameterEintrag, CamParameterUnitsAndAxes)
{
    CamParameterWerte cam;
    cam.wert = 12.5;
    cam.name = "Tiefe";
    cam.formel = "a+b";
    cam.einheitArt = 1;
    cam.achsArt = 2;
    cam.nummer = 7;
    CParameterEintrag p;
    // The number of the cam parameter goes to m_nNummerA, the second argument to m_nNummerB and
    // the third becomes the key.
    EXPECT_TRUE(p.SetFromCamParameter(cam, 3, "b1"));
    // The unit kind is translated, not copied: 0 becomes 2, 1 becomes 3, and the 5 tried below
    // becomes 4. The axis kind is mapped as well: 2 stays 2, but 1 becomes 30.
    EXPECT_EQ(p.m_nEinheit, 3);
    EXPECT_EQ(p.m_nAchse, 2);
    EXPECT_EQ(p.m_nNummerA, 7);
    EXPECT_EQ(p.m_nNummerB, 3);
    EXPECT_EQ(p.GetSchluessel(), "b1");
    EXPECT_EQ(p.GetFormel(), "a+b");
    cam.einheitArt = 0;
    cam.achsArt = 1;
    p.SetFromCamParameter(cam, 0, "");
    EXPECT_EQ(p.m_nEinheit, 2);
    EXPECT_EQ(p.m_nAchse, 30);
    cam.einheitArt = 5;
    p.SetFromCamParameter(cam, 0, "");
    EXPECT_EQ(p.m_nEinheit, 4);
}

}  // namespace

// The texts live apart from the value: copies and assignments carry them
// (or their absence) with every other field, and a change to one never
// shows in another.
TEST(ParameterEintrag, CopiesCarryTheirOwnTexts)
{
    // The constructor takes unit, name, key and value in this order; the formula and the second
    // text are set afterwards.
    CParameterEintrag with(2, "Tiefe", "t1", 4.0);
    with.SetFormel("T1 = 4");
    with.SetText2("zweiter");
    CParameterEintrag without(3, "Winkel", "", 90.0);
    EXPECT_EQ(without.GetSchluessel(), "");

    CParameterEintrag copy(with);
    EXPECT_EQ(copy.m_strName, "Tiefe");
    EXPECT_EQ(copy.m_dWert, 4.0);
    EXPECT_EQ(copy.GetSchluessel(), "t1");
    EXPECT_EQ(copy.GetFormel(), "T1 = 4");
    EXPECT_EQ(copy.GetText2(), "zweiter");
    // Writing to the copy must not reach the source, even if both still shared their texts up to
    // this point.
    copy.SetFormel("T1 = 5");
    EXPECT_EQ(with.GetFormel(), "T1 = 4");

    // Assigning a parameter without texts clears them; one with texts sets them.
    copy = without;
    EXPECT_EQ(copy.m_nEinheit, 3);
    EXPECT_EQ(copy.GetSchluessel(), "");
    EXPECT_EQ(copy.GetFormel(), "");
    EXPECT_EQ(copy.GetText2(), "");
    copy = with;
    EXPECT_EQ(copy.GetFormel(), "T1 = 4");
    // Assigning a parameter to itself must not drop its texts, as would happen if the old ones
    // were cleared before the new ones were read.
    copy = copy;
    EXPECT_EQ(copy.GetSchluessel(), "t1");

    // A text set back to empty reads as empty.
    copy.SetSchluessel("");
    EXPECT_EQ(copy.GetSchluessel(), "");
    EXPECT_EQ(copy.GetFormel(), "T1 = 4");
    // The table is filled with three copies of with, taken before with changes below, so its slots
    // keep "zweiter" and "t1".
    CParameterArray table(3, with);
    EXPECT_EQ(table[2].GetText2(), "zweiter");

    // A change to the source after copying leaves every copy as it was.
    with.SetText2("geaendert");
    with.SetSchluessel("");
    EXPECT_EQ(table[0].GetText2(), "zweiter");
    EXPECT_EQ(table[1].GetSchluessel(), "t1");
    EXPECT_EQ(copy.GetFormel(), "T1 = 4");
    // The same rule between two slots of one table: slot 1 takes the texts of slot 0 and must not
    // follow when slot 0 changes next.
    table[1] = table[0];
    table[0].SetFormel("T1 = 6");
    EXPECT_EQ(table[1].GetFormel(), "T1 = 4");
    EXPECT_EQ(table[2].GetFormel(), "T1 = 4");
    EXPECT_EQ(with.GetText2(), "geaendert");
}

// A "=" assignment hands the holder's formula to its target: the target
// keeps its own second text and key, whether it had texts before or none,
// and a later change to the holder leaves it as it was.
TEST(ParameterEintrag, AssignmentHandsOnOnlyTheFormula)
{
    struct Ziel {
        const char* text2;
        const char* schluessel;
    };
    // The four rows cover a target with no texts, with one of the two, and with both.
    const Ziel ziele[] = {{"", ""}, {"eigen", ""}, {"", "k1"}, {"eigen", "k1"}};
    for (const Ziel& z : ziele) {
        SCOPED_TRACE(testing::Message() << "text2 '" << z.text2 << "' key '" << z.schluessel << "'");
        Tabellen t;
        t.u[1].SetText2(z.text2);
        t.u[1].SetSchluessel(z.schluessel);
        CParameterEintrag halter;
        CHWQFehlerInfo fehler;
        ASSERT_EQ(halter.ParameterZuweisungAuswerten(Zeile(4, "U1 = V0 + 1"), t.tab, 0, fehler, true, true), 0);
        // Without this check two empty formulas would also pass the comparison below.
        ASSERT_FALSE(halter.GetFormel().empty());
        // V0 holds 3, so V0 + 1 gives 4.
        EXPECT_EQ(t.u[1].m_dWert, 4.0);
        EXPECT_EQ(t.u[1].m_strName, "Tiefe");
        EXPECT_EQ(t.u[1].GetFormel(), halter.GetFormel());
        EXPECT_EQ(t.u[1].GetText2(), z.text2);
        EXPECT_EQ(t.u[1].GetSchluessel(), z.schluessel);
        // A copy taken before the holder changes; a reference could follow the change and make the
        // last comparison meaningless.
        const std::string formel = halter.GetFormel();
        halter.SetFormel("U1 = 0");
        EXPECT_EQ(t.u[1].GetFormel(), formel);
    }
}
