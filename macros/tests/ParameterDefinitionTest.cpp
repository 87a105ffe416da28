/*
 * Tests how parameter definition lines are read, checked against a parameter and converted into
 * machine axes. The first tests derive the axis mapping from geometry; the later conversion cases
 * rely on the same mapping. Reading fills a parameter from the line, checking holds an existing
 * parameter against it, and conversion takes axis and unit from the parameter and only the source
 * from the line. A check can work from the text or from a parsed form, and a long random
 * comparison requires both to leave the same return code, parameter and error record. Failures are
 * recognised by return code 1 and the error number.
 */
#include <array>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "frame/FehlerDaten.h"
#include "macros/BasisEintrag.h"
#include "macros/DefinitionsForm.h"
#include "macros/MaschinenRahmen.h"
#include "macros/ParameterEintrag.h"
#include "macros/ZuweisungsForm.h"
#include "macros/tests/QuarterTurns.h"
#include "platform/Errors.h"

namespace {

// ---- the machine frame, re-derived ------------------------------------------

using namespace turns;

// Builds the orientation independently from placement and quarter turn, then reads axis and sign
// from each row. All 6 sides, 4 rotations and 3 relative axes are compared, so a single wrong
// entry in the mapping shows up.
TEST(MaschinenRahmen, EveryRowFollowsFromPlacementAndRotation)
{
    for (int side = 1; side <= 6; ++side) {
        // The side's outward normal is asserted first, because a wrong placement would make the
        // rows derived from it meaningless.
        ASSERT_EQ(Mul(Placement(side), Vec{0, 0, 1}), kNormal[side]);
        for (int r = 0; r < 4; ++r) {
            const Mat frame = Compose(Placement(side), Turn(2, r));
            for (int rel = 0; rel < 3; ++rel) {
                // Row rel gives the machine direction of one relative axis. With {0, -1, 0}, the
                // loop below stops at axis 1 and the expected sign is -1.
                const Vec e = frame[rel];
                int axis = 0;
                // The loop has no bound of its own and relies on the row having a nonzero
                // component, which holds for a rotation matrix.
                while (e[axis] == 0)
                    ++axis;
                const krv::MaschinenAchse m = krv::RelativeAchseAufMaschine(side, r, rel);
                SCOPED_TRACE(testing::Message() << "side " << side << " rotation " << r << " axis " << rel);
                EXPECT_EQ(m.achse, axis);
                EXPECT_EQ(m.vorzeichen, e[axis]);
            }
        }
    }
    // Side 0 and rotation 4 lie just outside the ranges 1 to 6 and 0 to 3. Both must throw rather
    // than return some axis.
    EXPECT_THROW(krv::RelativeAchseAufMaschine(0, 0, 0), krv::RangeError);
    EXPECT_THROW(krv::RelativeAchseAufMaschine(1, 4, 0), krv::RangeError);
}

TEST(MaschinenRahmen, RFactors)
{
    // Rows are sides 1 to 6, so side s is found at s - 1; columns are the axes X, Y, Z. Side 3 has
    // -1 for Z, which the conversion cases with an "R" source use again.
    const int expected[6][3] = {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, -1}};
    for (int s = 1; s <= 6; ++s)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(krv::RFaktor(s, a), expected[s - 1][a]) << s << " " << a;
}

// ---- definition lines -------------------------------------------------------

CParameterEintrag Param(int unit, int axis, double value)
{
    CParameterEintrag p(unit, "", "", value);
    // The axis is a code: 0, 10 or 20 for relative, incremental or absolute, plus 0, 2 or 4 for X,
    // Y or Z, plus 1 for a minus direction. Code 13 is therefore incremental minus Y, and 30 means
    // no axis.
    p.m_nAchse = static_cast<short>(axis);
    return p;
}

TEST(ParameterDefinition, ReadFillsNameAxisUnitAndDefault)
{
    CParameterEintrag p;
    CHWQFehlerInfo f;
    // The fields after the keyword are name, axis, unit, minimum, maximum, default and source. The
    // default 12.5 becomes the value, and Z-Minus-Relativ gives 4 + 1 = 5.
    ASSERT_EQ(p.ParameterDefinitionLesen("Parameter Definition:Tiefe:Z-Minus-Relativ:2:0:100:12.5:ZV3", f), 0);
    EXPECT_EQ(p.m_strName, "Tiefe");
    EXPECT_EQ(p.m_nAchse, 5);
    EXPECT_EQ(p.m_nEinheit, 2);
    EXPECT_EQ(p.m_dWert, 12.5);
    // This line ends after the default without a seventh separator. Reading accepts that, while
    // the check below reports 18016 for such a line.
    ASSERT_EQ(p.ParameterDefinitionLesen("Parameter Definition:n:keine Achszuordnung:9:::3", f), 0);
    EXPECT_EQ(p.m_nAchse, 30);
    EXPECT_EQ(p.m_nEinheit, 9);  // no range check when reading

    // Each line breaks off or goes wrong one step later than the one before. An empty axis (18002)
    // and an unknown one (18003) are told apart, as are a missing separator after the axis (18006)
    // and an empty unit (18007).
    const struct {
        const char* zeile;
        int fehler;
    } faelle[] = {
        {"Parameter Definition", 18000},
        {"Parameter Definition:Tiefe", 18001},
        {"Parameter Definition:Tiefe::2:0:1:0:", 18002},
        {"Parameter Definition:Tiefe:Schraeg:2:0:1:0:", 18003},
        {"Parameter Definition:Tiefe:X-Relativ", 18006},
        {"Parameter Definition:Tiefe:X-Relativ::0:1:0:", 18007},
        {"Parameter Definition:Tiefe:X-Relativ:2", 18009},
        {"Parameter Definition:Tiefe:X-Relativ:2:0", 18012},
        {"Parameter Definition:Tiefe:X-Relativ:2:0:1", 18015},
    };
    for (const auto& fall : faelle) {
        CParameterEintrag q;
        EXPECT_EQ(q.ParameterDefinitionLesen(fall.zeile, f), 1) << fall.zeile;
        EXPECT_EQ(f.m_FehlerDaten.m_nFehlerNr, fall.fehler) << fall.zeile;
        // The full line is kept in the third text, whichever field failed. Since f is shared by
        // all cases, each failing call has to overwrite what the previous one left.
        EXPECT_EQ(f.m_FehlerDaten.m_strText3, fall.zeile);
    }
    CParameterEintrag q;
    q.ParameterDefinitionLesen("Parameter Definition:Tiefe:Schraeg:2:0:1:0:", f);
    // An unknown axis name leaves -1, which is no valid axis code, and the name itself goes into
    // the first text.
    EXPECT_EQ(q.m_nAchse, -1);
    EXPECT_EQ(f.m_FehlerDaten.m_nGruppe, 86);
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "Schraeg");
}

TEST(ParameterDefinition, CheckAxisUnitRangeAndSource)
{
    // The cases follow the order of the fields. 18004 means another axis class (20 against 0),
    // 18005 the same class but another axis (2 against 0). Unit 6 takes no limits, so a filled
    // minimum gives 18011 and a filled maximum 18014. The text before the first colon is not
    // compared, hence the short "P".
    const struct {
        int unit, axis;
        double value;
        // The side decides which letter is looked up in a source starting with B, S, W, H or L. In
        // BV1SV2WV3, relative X finds W and index 3 on side 1, but S and index 2 on side 2. Side 0
        // is refused with 18018.
        int side;
        const char* zeile;
        // Zero stands for success. For other numbers, index and result are mere fillers and are
        // not compared.
        int fehler;
        int index;      // expected source index on success
        double result;  // expected value on success
    } faelle[] = {
        {2, 0, 5, 1, "P:a:X-Relativ:2:0:10:0:", 0, 0, 5},
        {2, 10, 5, 1, "P:a:X-Relativ:2:0:10:0:", 0, 0, 5},  // incremental counts as relative
        {2, 20, 5, 1, "P:a:X-Relativ:2:0:10:0:", 18004, 0, 0},
        {2, 2, 5, 1, "P:a:X-Relativ:2:0:10:0:", 18005, 0, 0},
        {2, 30, 5, 1, "P:a:Y-Absolut:2:0:10:0:", 0, 0, 5},  // a parameter without axis is not checked
        {2, 0, 5, 1, "P:a:keine Achszuordnung:2:0:10:0:", 0, 0, 5},
        {2, 0, 5, 1, "P:a:X-Relativ:3:0:10:0:", 18008, 0, 0},
        {2, 0, -5, 1, "P:a:X-Relativ:2::10:0:", 0, 0, -5},  // empty minimum: no lower bound
        {2, 0, -5, 1, "P:a:X-Relativ:2:0:10:0:", 18010, 0, 0},
        {2, 0, 15, 1, "P:a:X-Relativ:2:0:10:0:", 18013, 0, 0},
        {2, 0, 15, 1, "P:a:X-Relativ:2:0::0:", 0, 0, 15},
        {6, 0, 5, 1, "P:a:X-Relativ:6:0::0:", 18011, 0, 0},
        {6, 0, 5, 1, "P:a:X-Relativ:6::10:0:", 18014, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2:0:10:0", 18016, 0, 0},
        {2, 0, -5, 1, "P:a:X-Relativ:2::10:0:RA7", 0, 7, 5},  // "A": absolute value
        {2, 0, -5, 1, "P:a:X-Relativ:2::10:0:RV7", 0, 7, -5},
        {2, 0, 5, 1, "P:a:X-Relativ:2::10:0:R", 18017, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2::10:0:RA", 18017, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2::10:0:RQ3", 18026, 0, 0},
        {2, 0, 5, 0, "P:a:X-Relativ:2::10:0:BV1", 18018, 0, 0},
        {2, 30, 5, 1, "P:a:X-Relativ:2::10:0:BV1", 18019, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2::10:0:BV1SV2WV3", 0, 3, 5},   // side 1, X: "W"
        {2, 0, 5, 2, "P:a:X-Relativ:2::10:0:BV1SV2WV3", 0, 2, 5},   // side 2, X: "S"
        {2, 4, 5, 3, "P:a:Z-Relativ:2::10:0:BV1SV2WV3", 0, 1, 5},   // Z: "B"
        {2, 2, 5, 1, "P:a:Y-Relativ:2::10:0:BV1WV3", 18020, 0, 0},  // side 1, Y: "S" missing
        {2, 0, 5, 1, "P:a:X-Relativ:2::10:0:BV1W", 18021, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2::10:0:HV4LV5", 0, 4, 5},
        {2, 0, 5, 4, "P:a:X-Relativ:2::10:0:HV4LV5", 0, 5, 5},
        {2, 4, 5, 1, "P:a:Z-Relativ:2::10:0:HV4LV5", 18020, 0, 0},  // Z has no H/L letter
        {2, 2, 5, 1, "P:a:Y-Relativ:2::10:0:XV1YA2ZV3", 0, 2, 5},
        {2, 3, 5, 1, "P:a:Y-Minus-Relativ:2::10:0:XV1YV2", 0, 2, 5},
        {2, 30, 5, 1, "P:a:Y-Relativ:2::10:0:XV1", 18022, 0, 0},
        {2, 4, 5, 1, "P:a:Z-Relativ:2::10:0:XV1YV2", 18023, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2::10:0:XV", 18024, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2::10:0:Q1", 18025, 0, 0},
        // Lines that end early.
        {2, 0, 5, 1, "P", 18000, 0, 0},
        {2, 0, 5, 1, "P:a", 18001, 0, 0},
        {2, 0, 5, 1, "P:a::2", 18002, 0, 0},
        {2, 0, 5, 1, "P:a:Q-Relativ:2", 18003, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ", 18006, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ::0", 18007, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2", 18009, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2:0", 18012, 0, 0},
        {2, 0, 5, 1, "P:a:X-Relativ:2:0:10", 18015, 0, 0},
    };
    // Each line checked as read on the spot and through its parsed form, as
    // a script file keeps it.
    for (const bool mitForm : {false, true})
        for (const auto& fall : faelle) {
            // The parameter is built anew for each run, since a successful check writes name,
            // source index and possibly the value into it.
            CParameterEintrag p = Param(fall.unit, fall.axis, fall.value);
            CHWQFehlerInfo f;
            SCOPED_TRACE(std::string(fall.zeile) + (mitForm ? " (form)" : ""));
            // The form is parsed for broken lines too, so parsing must cope with a line that ends
            // anywhere and leave the error to the check.
            const krv::DefinitionsForm form = krv::DefinitionsForm::Lesen(fall.zeile);
            // With a null form the check reads the text itself; otherwise it may use the parsed
            // fields. Both ways must satisfy the same table.
            const int rc = p.ParameterDefinitionPruefen(fall.zeile, mitForm ? &form : nullptr, fall.side, f);
            EXPECT_EQ(f.m_FehlerDaten.m_nFehlerNr, fall.fehler);
            if (fall.fehler != 0) {
                EXPECT_EQ(rc, 1);
                continue;
            }
            EXPECT_EQ(rc, 0);
            // Param left the name empty, so "a" can only have come from the line.
            EXPECT_EQ(p.m_strName, "a");
            EXPECT_EQ(p.m_nQuellIndex, fall.index);
            EXPECT_EQ(p.m_dWert, fall.result);
        }
}

// A check through the line's parsed form gives what reading the line's text
// gives, for lines of every shape and parameters of every state: the return
// code, every field of the parameter and the error record.
TEST(ParameterDefinition, CheckThroughTheFormAsThroughTheText)
{
    // Names of one length that differ in their first, a middle or their last
    // byte, of lengths below, at and above a word of eight bytes.
    const std::vector<std::string> namen = {"",
                                            "a",
                                            "b",
                                            "abc",
                                            "abd",
                                            "Tiefe",
                                            "Tiefx",
                                            "Xiefe",
                                            "Tie_e",
                                            "Position",
                                            "Positiom",
                                            "Pos_tion",
                                            "Position X12",
                                            "Position Y12",
                                            "Ausraeumend(0=Nein/1=Ja)",
                                            "Ausraeumend(0=Nein/1=Jb)",
                                            "Xusraeumend(0=Nein/1=Ja)",
                                            "Ausraeumend(0=Nxin/1=Ja)"};
    // Besides the valid names there are an empty one, an unknown one and one that differs from
    // X-Relativ only in case.
    const std::vector<std::string> achsen = {"",
                                             "X-Relativ",
                                             "X-Minus-Relativ",
                                             "Y-Relativ",
                                             "Y-Minus-Relativ",
                                             "Z-Relativ",
                                             "Z-Minus-Relativ",
                                             "X-Inkremental-Relativ",
                                             "X-Minus-Inkremental-Relativ",
                                             "Y-Inkremental-Relativ",
                                             "Y-Minus-Inkremental-Relativ",
                                             "Z-Inkremental-Relativ",
                                             "Z-Minus-Inkremental-Relativ",
                                             "X-Absolut",
                                             "Y-Absolut",
                                             "Z-Absolut",
                                             "keine Achszuordnung",
                                             "Schraeg",
                                             "x-relativ"};
    const std::vector<std::string> einheiten = {"", "0", "1", "2", "3", "4", "5", "6", "x", "99999"};
    // The empty limit is listed twice to be drawn more often. It sets no bound, so more lines get
    // past the limit checks and reach the source.
    const std::vector<std::string> grenzen = {"", "", "0", "0.5", "-75", "10", "abc"};
    // These sources are cut off after the letter or the kind, carry an unknown kind or letter, a
    // large or negative index, or a further separator inside the field.
    std::vector<std::string> quellen = {"",     "R",  "RA", "RV", "RA7",    "RV12", "RQ3", "RA99999", "RV-2",
                                        "BV1W", "WV", "H",  "XV", "XQ1YV2", "Q1",   "A1",  "ZV1:HV2"};
    // Sources that hold every letter, each with its own index and kind, after
    // a first letter of each family.
    for (const char c : std::string_view("RBSWHLXYZ"))
        quellen.push_back(c + std::string("V9XV1YA2ZV3BA4SV5WA6HV7LA8"));
    // With codes at and past the ends of the axis classes, negative ones too.
    const int achsCodes[] = {-12, -10, -9, -3, -1, 0,  1,  2,  3,  4,  5,  6,  9,  10,
                             11,  13,  15, 16, 19, 20, 21, 22, 24, 25, 26, 29, 30, 31};
    // NaN fails every ordered comparison, so a limit test written as "below minimum" and one
    // written as "not at least minimum" would disagree on it. Negative zero equals zero but keeps
    // its sign.
    const double werte[] = {-5, -0.0, 0, 0.25, 5, 15, 1000, std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed gives the same lines and states on every run. Adding, removing or reordering
    // a draw changes all later cases, and with them possibly the set of errors reached at the end.
    std::mt19937 zufall(41);
    // Returns a copy of one element. The list must not be empty, because the modulo would divide
    // by zero.
    auto eins = [&](const auto& aus) { return aus[zufall() % std::size(aus)]; };
    auto zufallsQuelle = [&] {
        // One to six characters, each replaced below by a letter that means something in a source
        // or by one that breaks it.
        std::string q(1 + zufall() % 6, ' ');
        for (char& c : q)
            c = "RBSWHLXYZAVQ1-"[zufall() % 14];
        return q;
    };

    std::set<int> fehlerGesehen;
    for (int n = 0; n < 3000; ++n) {
        // Braced initialisers are evaluated from left to right, so the draws keep a defined order.
        // Minimum and maximum are drawn separately and may be the wrong way round; the default
        // stays "0".
        const std::string felder[] = {eins(namen),
                                      eins(achsen),
                                      eins(einheiten),
                                      eins(grenzen),
                                      eins(grenzen),
                                      "0",
                                      zufall() % 3 == 0 ? zufallsQuelle() : eins(quellen)};
        // Most lines have all their fields; the others end after any field.
        const std::size_t anzahl = zufall() % 3 != 0 ? std::size(felder) : zufall() % std::size(felder);
        std::string zeile = "Parameter Definition";
        // Each field brings its own leading colon, so anzahl is also the number of separators
        // written here.
        for (std::size_t i = 0; i < anzahl; ++i)
            zeile += ":" + felder[i];
        // The next field is sometimes appended without its colon and runs into the one before.
        // After name and axis, a unit "2" turns X-Relativ into X-Relativ2.
        if (anzahl < std::size(felder) && zufall() % 2 == 0)
            zeile += felder[anzahl];
        // Parsed once and then shared by 24 parameter states, just as one stored script line
        // serves many checks.
        const krv::DefinitionsForm form = krv::DefinitionsForm::Lesen(zeile);

        for (int k = 0; k < 24; ++k) {
            // Half the states have the line's unit or axis, to get past those checks.
            const int einheit = zufall() % 2 != 0 ? form.einheit : static_cast<int>(zufall() % 7);
            // A negative axis in the form is not used for the parameter; such lines take their
            // code from achsCodes.
            const int achse = zufall() % 2 != 0 && form.achse >= 0 ? form.achse : eins(achsCodes);
            CParameterEintrag vorher = Param(einheit, achse, eins(werte));
            vorher.m_strName = eins(namen);
            // The index -7, and the error 99 with text "alt" below, are marks that a check would
            // not write itself. If one way resets a field and the other leaves it alone, the
            // results differ instead of agreeing by chance.
            vorher.m_nQuellIndex = -7;
            // Sides 0 to 7 include one value beyond each end of the valid range 1 to 6.
            const int seite = static_cast<int>(zufall() % 8);
            CHWQFehlerInfo fehlerVorher;
            fehlerVorher.m_FehlerDaten.m_nFehlerNr = 99;
            fehlerVorher.m_FehlerDaten.m_strText1 = "alt";

            CParameterEintrag text = vorher, ueberForm = vorher;
            CHWQFehlerInfo fText = fehlerVorher, fForm = fehlerVorher;
            // The overload without a form reads the text and serves as the reference for the call
            // through the form.
            const int rcText = text.ParameterDefinitionPruefen(zeile, seite, fText);
            const int rcForm = ueberForm.ParameterDefinitionPruefen(zeile, &form, seite, fForm);
            // Describes the state before the checks, as the two copies may have been changed by
            // then. It is only evaluated when an assertion fails.
            const auto wo = [&] {
                return testing::Message() << zeile << " / unit " << vorher.m_nEinheit << " axis " << vorher.m_nAchse
                                          << " value " << vorher.m_dWert << " side " << seite;
            };
            ASSERT_EQ(rcForm, rcText) << wo();
            // Compares the whole parameter, also after a failed check, so partly written fields
            // must agree as well.
            ASSERT_TRUE(GleicheParameterTabellen({ueberForm}, {text})) << wo();
            const CFehlerDaten &a = fForm.m_FehlerDaten, &b = fText.m_FehlerDaten;
            ASSERT_EQ(std::tie(a.m_nFehlerNr, a.m_nGruppe, a.m_strText1, a.m_strText2, a.m_strText3),
                      std::tie(b.m_nFehlerNr, b.m_nGruppe, b.m_strText1, b.m_strText2, b.m_strText3))
                << wo();
            // On success the record can still hold the 99 set beforehand, so the number is taken
            // only from failures and success is entered as 0.
            fehlerGesehen.insert(rcText == 0 ? 0 : b.m_nFehlerNr);
        }
    }
    // The lines and states reach success and every error of the check.
    std::set<int> alle = {0};
    for (int nr = 18000; nr <= 18026; ++nr)
        alle.insert(nr);
    // Equality works both ways: 0 and all 27 numbers from 18000 to 18026 must occur, and no other
    // number may. A new error number needs both the range above and the drawn lines extended.
    EXPECT_EQ(fehlerGesehen, alle);
}

// A form is handed out only if the line at that index is a definition and the text passed in is
// the stored one. In the last case only the unit differs, 3 instead of 2, and the result must be
// null so that an outdated form is not used.
TEST(ParameterDefinition, ScriptLinesKeepTheFormOfTheirDefinitionLines)
{
    const auto zeilen = krv::ZeilenMitFormen(
        {"Parameter Zuweisung:a:X-Relativ:2:V1 = 3", "Parameter Definition:b:Y-Relativ:2:1:9:4:RV2", "Ende"});
    EXPECT_EQ(zeilen->Definition(0, zeilen->zeilen[0]), nullptr);  // an assignment
    EXPECT_EQ(zeilen->Definition(2, zeilen->zeilen[2]), nullptr);
    const krv::DefinitionsForm* form = zeilen->Definition(1, zeilen->zeilen[1]);
    // Asserted rather than expected, because the pointer is dereferenced next.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->achse, 2);
    EXPECT_EQ(form->einheit, 2);
    EXPECT_EQ(form->minimum, 1.0);
    EXPECT_EQ(form->maximum, 9.0);
    // A line of another text at that place is read by the caller.
    EXPECT_EQ(zeilen->Definition(1, "Parameter Definition:b:Y-Relativ:3:1:9:4:RV2"), nullptr);
}

TEST(ParameterDefinition, CheckErrorTexts)
{
    CParameterEintrag p = Param(2, 0, -5);
    CHWQFehlerInfo f;
    // The value -5 lies below the minimum 0.5. The limit is reported as written in the line, the
    // value with three decimals.
    ASSERT_EQ(p.ParameterDefinitionPruefen("P:a:X-Relativ:2:0.5:10:0:", 1, f), 1);
    EXPECT_EQ(f.m_FehlerDaten.m_nGruppe, 4);
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "0.5");
    EXPECT_EQ(f.m_FehlerDaten.m_strText2, "-5.000");
    p = Param(2, 20, 5);
    // For an axis mismatch the first text is the code from the line, 0, and the second that of the
    // parameter, 20.
    ASSERT_EQ(p.ParameterDefinitionPruefen("P:a:X-Relativ:2:0:10:0:", 1, f), 1);
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "0");
    EXPECT_EQ(f.m_FehlerDaten.m_strText2, "20");
    p = Param(2, 30, 5);
    // A parameter without axis cannot choose a letter from a side source. The texts are the whole
    // source and the axis code 30.
    ASSERT_EQ(p.ParameterDefinitionPruefen("P:a:X-Relativ:2:0:10:0:BV1", 1, f), 1);
    EXPECT_EQ(f.m_FehlerDaten.m_nGruppe, 46);
    EXPECT_EQ(f.m_FehlerDaten.m_strText1, "BV1");
    EXPECT_EQ(f.m_FehlerDaten.m_strText2, "30");
}

// ---- conversion into the machine frame --------------------------------------

struct Umrechnung {
    int side, rotation;
    bool mirrored, cam;
    int unit, axis;
    double value;
    const char* source;
    int fehler;
    // Compared only when fehler is 0; the error rows hold zeros here.
    int axisOut;
    double valueOut;
};

TEST(ParameterDefinition, ConversionIntoMachineAxes)
{
    // Three different coordinates make the chosen axis visible in the result: relative 5 becomes
    // 105 on X but 205 on Y.
    const CVektor ref(100, 200, 300);
    // Relative values become absolute: on side 3, Z 4 gives 300 - 4 = 296. "RA" takes the absolute
    // value last: -4 gives 300 + 4 = 304, not 296. Incremental values change direction but get no
    // reference point. For unit 3, each rotation adds 90, so 30 becomes 120; mirrored without
    // rotation, 120 gives 90 - 120 = -30 and then 330. With cam set the rotation is left out: 30
    // stays 30, or becomes 330 when mirrored.
    const Umrechnung faelle[] = {
        {1, 0, false, false, 2, 0, 5, "XV1YV2ZV3", 0, 20, 105},
        {1, 1, false, false, 2, 0, 5, "XV1YV2ZV3", 0, 22, 205},
        {1, 2, false, false, 2, 0, 5, "XV1YV2ZV3", 0, 20, 95},
        {1, 0, false, false, 2, 1, 5, "XV1", 0, 20, 95},    // minus X
        {3, 0, false, false, 2, 4, 4, "ZV1", 0, 24, 296},   // side 3: Z is -Z
        {3, 0, false, false, 2, 4, 4, "RV1", 0, 24, -296},  // "R" factor of side 3, Z: -1, after the reference
        {3, 0, false, false, 2, 4, -4, "RA1", 0, 24, 304},
        {2, 0, false, false, 2, 12, 7, "RV0", 0, 14, 7},  // incremental relative Y on side 2: incremental Z
        {2, 0, false, false, 2, 13, 7, "BV0", 0, 14, -7},
        {1, 0, true, false, 2, 0, 5, "YV1", 0, 22, 205},  // mirrored: X and Y swap
        {1, 0, true, false, 2, 10, 5, "YV1", 0, 12, 5},
        {1, 0, false, false, 2, 20, 5, "", 0, 20, 5},  // absolute: unchanged, source not read
        {1, 0, false, false, 2, 30, 5, "", 0, 30, 5},
        {1, 0, false, false, 4, 10, 5, "WV1", 0, 10, 5},
        {1, 0, false, false, 3, 0, 30, "", 0, 0, 120 - 90},  // rotation 0
        {1, 1, false, false, 3, 0, 30, "", 0, 0, 120},
        {1, 1, true, false, 3, 0, 30, "", 0, 0, 150},
        {1, 1, false, true, 3, 0, 30, "", 0, 0, 30},
        {1, 1, true, true, 3, 0, 30, "", 0, 0, 330},
        {1, 0, true, false, 3, 0, 120, "", 0, 0, 330},  // negative: +360
        {1, 0, true, false, 3, 10, 30, "RV1", 0, 10, -30},
        {1, 0, true, false, 3, 10, 30, "RA1", 0, 10, 30},
        {1, 0, false, false, 3, 20, 30, "", 0, 20, 30},
        // errors
        {1, 0, false, false, 4, 0, 5, "XV1", 1037, 0, 0},
        {1, 0, false, false, 2, 0, 5, "B1", 1038, 0, 0},
        {1, 0, false, false, 2, 0, 5, "R", 1038, 0, 0},
        {1, 1, false, false, 2, 0, 5, "XV1", 1040, 0, 0},
        {1, 0, false, false, 2, 0, 5, "XV", 1041, 0, 0},
        {1, 0, false, false, 2, 0, 5, "XQ1", 1042, 0, 0},
        {1, 0, false, false, 2, 0, 5, "", 1043, 0, 0},
        {1, 0, false, false, 2, 0, 5, "Q", 1043, 0, 0},
        {1, 0, false, false, 3, 10, 5, "RQ", 1044, 0, 0},
        {1, 0, false, false, 3, 10, 5, "XV1", 1045, 0, 0},
        {1, 0, false, false, 5, 0, 5, "", 1046, 0, 0},
    };
    for (const Umrechnung& u : faelle) {
        CBasisEintrag e;
        e.m_nSeite = u.side;
        e.m_nDrehung = u.rotation;
        e.m_bGespiegelt = u.mirrored;
        e.m_bCamKonvertiert = u.cam;
        e.m_Bezugspunkt = ref;
        // An arbitrary line number that must turn up in the error record.
        e.m_nAktuelleZeile = 17;
        e.m_nStatus = 0;  // a run in progress
        CParameterEintrag p = Param(u.unit, u.axis, u.value);
        // The prefix already holds the seven separators a conversion needs. Its axis "b" is no
        // valid name and its unit is always 2, yet the cases succeed, because both are taken from
        // the parameter.
        const std::string zeile = std::string("Parameter Definition:a:b:2:::0:") + u.source;
        SCOPED_TRACE(testing::Message() << u.side << "/" << u.rotation << " axis " << u.axis << " " << u.source);
        const int rc = e.ParameterDefinitionUmrechnen(p, zeile);
        if (u.fehler != 0) {
            EXPECT_EQ(rc, 1);
            EXPECT_EQ(e.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, u.fehler);
            EXPECT_EQ(e.m_FehlerInfo.m_FehlerDaten.m_nZeile, 17);
            EXPECT_EQ(e.m_FehlerInfo.m_FehlerDaten.m_strText3, zeile);
            // A failed conversion moves the status from 0 to 3, while a successful one leaves it
            // at 0.
            EXPECT_EQ(e.m_nStatus, 3);
            continue;
        }
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(e.m_nStatus, 0);
        EXPECT_EQ(p.m_nAchse, u.axisOut);
        EXPECT_DOUBLE_EQ(p.m_dWert, u.valueOut);
    }
    // The X/Y/Z source sets the source index of the new machine axis.
    CBasisEintrag e;
    e.m_nDrehung = 1;
    CParameterEintrag p = Param(2, 0, 5);
    // With rotation 1 relative X becomes machine Y, so the Y entry is used. Its index 12 has two
    // digits and must be read in full.
    ASSERT_EQ(e.ParameterDefinitionUmrechnen(p, "Parameter Definition:a:b:2:::0:XV1YV12ZV3"), 0);
    EXPECT_EQ(p.m_nQuellIndex, 12);
}

// Starts with the bare keyword and adds one field per pass, so pass i tests a line with i
// separators. The missing one is reported as 1028 + i, from 1028 up to 1034.
TEST(ParameterDefinition, ConversionNeedsSevenSeparators)
{
    std::string zeile = "Parameter Definition";
    // Expected error group for each missing separator: the first five share group 2, the sixth and
    // seventh have their own.
    const int kinds[] = {2, 2, 2, 2, 2, 7, 16};
    for (int i = 0; i < 7; ++i) {
        CBasisEintrag e;
        CParameterEintrag p = Param(2, 0, 5);
        ASSERT_EQ(e.ParameterDefinitionUmrechnen(p, zeile), 1);
        EXPECT_EQ(e.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 1028 + i);
        EXPECT_EQ(e.m_FehlerInfo.m_FehlerDaten.m_nGruppe, kinds[i]);
        // Appended after the check, so the first pass sees no separator at all. The content "x"
        // does not matter, as the conversion fails on the missing separator first.
        zeile += ":x";
    }
}

}  // namespace
