// Failures of the base-element script reader carry a named error number.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frame/GlobalMachineManager.h"
#include "macros/BasisSkriptLeser.h"
#include "macros/ZuweisungsForm.h"

namespace {

TEST(ScriptReaderErrorTest, ApproachCheckWithoutMachineManagerFailsWithANumber)
{
    ASSERT_EQ(g_pGlobalMachineManager, nullptr);
    CBasisEintrag e(8);
    CParameterArray arbeit(24), system(40), offset(13), basis;
    const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
    krv::basis::Leser leser(e, satz);
    EXPECT_FALSE(leser.AnfahrwegPruefen());
    EXPECT_EQ(e.GetStatus(), 3);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, krv::kErrMachineCheckFailed);
}

TEST(ScriptReaderErrorTest, BlockSelectionNamesABlockByIndexAndName)
{
    CBasisEintrag e(8);
    CParameterArray arbeit(24), system(40), offset(13), basis;
    const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
    std::vector<CBasisEintragBlock> blocks(2);
    blocks[0].m_strName = "Bohren";
    blocks[1].m_strName = "Fraesen";
    struct Case {
        const char* what;
        short axis;
        double value;
        const char* name;
        int block;  // -1: refused
        krv::ErrorNumber error;
    } cases[] = {
        {"second block", 30, 1.0, "Fraesen", 1, krv::kErrNone},
        {"fraction truncated", 30, 0.9, "Bohren", 0, krv::kErrNone},
        {"not a selection axis", 20, 1.0, "Fraesen", -1, krv::kErrGraphicBlockSelectionOutOfRange},
        {"negative index", 30, -1.0, "Bohren", -1, krv::kErrGraphicBlockSelectionOutOfRange},
        {"index past the blocks", 30, 2.0, "Fraesen", -1, krv::kErrGraphicBlockSelectionOutOfRange},
        {"name of another block", 30, 0.0, "Fraesen", -1, krv::kErrGraphicBlockSelectionName},
    };
    for (const Case& c : cases) {
        krv::basis::Leser leser(e, satz);
        CParameterEintrag sel;
        sel.m_nAchse = c.axis;
        sel.m_dWert = c.value;
        sel.m_strName = c.name;
        e.FehlerInfo().m_FehlerDaten.m_nFehlerNr = krv::kErrNone;
        const CBasisEintragBlock* found = leser.GewaehlterBlock(sel, blocks, krv::kErrGraphicBlockSelectionOutOfRange,
                                                                krv::kErrGraphicBlockSelectionName);
        if (c.block < 0) {
            EXPECT_EQ(found, nullptr) << c.what;
            EXPECT_EQ(e.GetStatus(), 3) << c.what;
        } else {
            EXPECT_EQ(found, &blocks[static_cast<std::size_t>(c.block)]) << c.what;
        }
        EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, c.error) << c.what;
    }
}

// The definitions section after "Anzahl Basiselement Parameter": how it ends,
// which line it hands back, and the line number and text its errors name.
TEST(ScriptReaderErrorTest, DefinitionSectionEndsAndErrorsNameTheirLine)
{
    const std::string header = "Anzahl Basiselement Parameter:";
    const std::string bad = "Parameter Definition:x";
    const std::string number = "Parameter Definition:n:keine Achszuordnung:4:::0:";
    struct Case {
        const char* what;
        int count;  // the header's number and the base table's size
        std::vector<std::string> lines;
        krv::basis::Leser::Ende ende;
        std::string line;  // what line holds afterwards
        krv::ErrorNumber error;
        int zeile;          // lines counted
        std::string text3;  // the error's line text
    } cases[] = {
        {"nothing follows", 0, {}, krv::basis::Leser::Ende::Dateiende, header + "0", krv::kErrNone, 0, ""},
        {"another key ends it",
         0,
         {"Anzahl Variablen:1", "x"},
         krv::basis::Leser::Ende::Zeile,
         "Anzahl Variablen:1",
         krv::kErrNone,
         1,
         ""},
        {"an empty line ends it", 0, {"", "x"}, krv::basis::Leser::Ende::Weiter, "", krv::kErrNone, 1, ""},
        {"one too many", 0, {bad}, krv::basis::Leser::Ende::Stopp, bad, krv::kErrScriptTooManyDefinitions, 1, ""},
        {"too few at the end",
         2,
         {},
         krv::basis::Leser::Ende::Stopp,
         header + "2",
         krv::kErrScriptTooFewDefinitions,
         0,
         ""},
        {"too few before a key",
         2,
         {"Ende"},
         krv::basis::Leser::Ende::Stopp,
         "Ende",
         krv::kErrScriptTooFewDefinitions,
         1,
         "Ende"},
        {"a position that is no length",
         1,
         {number, "Ende"},
         krv::basis::Leser::Ende::Stopp,
         number,
         krv::kErrScriptPositionNotLength,
         1,
         number},
    };
    // The lines on their own and as a script keeps them, with their parsed
    // forms: both read alike.
    for (const bool formen : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (formen ? " (kept forms)" : "");
            CBasisEintrag e(8);
            CParameterArray arbeit(24), system(40), offset(13), basis(static_cast<std::size_t>(c.count));
            const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
            krv::basis::Leser leser(e, satz);
            leser.cursor_ = formen ? krv::basis::Cursor(krv::ZeilenMitFormen(c.lines))
                                   : krv::basis::Cursor(std::make_shared<const std::vector<std::string>>(c.lines));
            std::string line = header + std::to_string(c.count);
            EXPECT_EQ(leser.BasisParameter(line, line), c.ende) << what;
            EXPECT_EQ(line, c.line) << what;
            const CFehlerDaten& d = e.FehlerInfo().m_FehlerDaten;
            EXPECT_EQ(d.m_nFehlerNr, c.error) << what;
            EXPECT_EQ(e.m_nAktuelleZeile, c.zeile) << what;
            if (c.error != krv::kErrNone) {
                EXPECT_EQ(d.m_nZeile, c.zeile) << what;
                EXPECT_EQ(d.m_strText3, c.text3) << what;
            }
        }
    }
    // A definition that does not read stops the run naming its line; the
    // line after it is not read.
    CBasisEintrag e(8);
    CParameterArray arbeit(24), system(40), offset(13), basis(1);
    const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
    krv::basis::Leser leser(e, satz);
    leser.cursor_ =
        krv::basis::Cursor(std::make_shared<const std::vector<std::string>>(std::vector<std::string>{bad, "x"}));
    std::string line = header + "1";
    EXPECT_EQ(leser.BasisParameter(line, line), krv::basis::Leser::Ende::Stopp);
    EXPECT_EQ(line, bad);
    EXPECT_NE(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, krv::kErrNone);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_strText3, bad);
    EXPECT_EQ(e.m_nAktuelleZeile, 1);
    EXPECT_EQ(leser.cursor_.Position(), 1u);
}

// Beyond the three positions a section of many definitions: where it ends,
// the line it hands back, the lines counted and the error of a line that
// fails, alike for the lines on their own and as a script keeps them.
TEST(ScriptReaderErrorTest, LongDefinitionSectionReadsAlikeWithKeptForms)
{
    const std::string header = "Anzahl Basiselement Parameter:5";
    const std::vector<std::string> positionen = {
        "Parameter Definition:x:X-Relativ:2:::0:", "Parameter Definition:y:Y-Relativ:2:::0:",
        "Parameter Definition:z:Z-Relativ:2:::0:"};
    const std::string zahl = "Parameter Definition:n:keine Achszuordnung:4:0:9:1:";
    const std::string laenge = "Parameter Definition:n:keine Achszuordnung:2:::1:";  // a unit the number has not
    const std::string zuGross = "Parameter Definition:n:keine Achszuordnung:4::0.5:1:";
    auto mit = [&](std::vector<std::string> rest) {
        std::vector<std::string> z = positionen;
        z.insert(z.end(), rest.begin(), rest.end());
        return z;
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        krv::basis::Leser::Ende ende;
        std::string line;  // what line holds afterwards
        krv::ErrorNumber error;
        int zeile;          // lines counted
        std::string text3;  // the error's line text
    };
    const Case cases[] = {
        {"a key ends it", mit({zahl, zahl, "Ende"}), krv::basis::Leser::Ende::Zeile, "Ende", krv::kErrNone, 6, ""},
        {"the file ends it", mit({zahl, zahl}), krv::basis::Leser::Ende::Dateiende, zahl, krv::kErrNone, 5, ""},
        {"the fourth fails its unit", mit({laenge, zahl, "Ende"}), krv::basis::Leser::Ende::Stopp, laenge,
         krv::kErrDefinitionUnitDiffers, 4, laenge},
        {"the fifth fails its range", mit({zahl, zuGross, "Ende"}), krv::basis::Leser::Ende::Stopp, zuGross,
         krv::kErrDefinitionAboveMaximum, 5, zuGross},
        {"one too many", mit({zahl, zahl, zahl}), krv::basis::Leser::Ende::Stopp, zahl,
         krv::kErrScriptTooManyDefinitions, 6, ""},
        {"too few before a key", mit({zahl, "Ende"}), krv::basis::Leser::Ende::Stopp, "Ende",
         krv::kErrScriptTooFewDefinitions, 5, "Ende"},
    };
    for (const Case& c : cases) {
        for (const bool formen : {false, true}) {
            const std::string what = std::string(c.what) + (formen ? " (kept forms)" : "");
            CBasisEintrag e(8);
            e.m_nSeite = 1;
            e.m_nSpiegelachse = 0;
            CParameterArray arbeit(24), system(40), offset(13), basis(5);
            for (short k = 0; k < 3; ++k) {
                basis[static_cast<std::size_t>(k)].m_nEinheit = 2;
                basis[static_cast<std::size_t>(k)].m_nAchse = static_cast<short>(2 * k);
            }
            for (std::size_t k = 3; k < 5; ++k)
                basis[k].m_dWert = 1.0;
            const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
            krv::basis::Leser leser(e, satz);
            leser.cursor_ = formen ? krv::basis::Cursor(krv::ZeilenMitFormen(c.lines))
                                   : krv::basis::Cursor(std::make_shared<const std::vector<std::string>>(c.lines));
            std::string line = header;
            EXPECT_EQ(leser.BasisParameter(line, line), c.ende) << what;
            EXPECT_EQ(line, c.line) << what;
            const CFehlerDaten& d = e.FehlerInfo().m_FehlerDaten;
            EXPECT_EQ(d.m_nFehlerNr, c.error) << what;
            EXPECT_EQ(e.m_nAktuelleZeile, c.zeile) << what;
            EXPECT_EQ(leser.cursor_.Position(), static_cast<std::size_t>(c.zeile)) << what;
            if (c.error != krv::kErrNone) {
                EXPECT_EQ(d.m_nZeile, c.zeile) << what;
                EXPECT_EQ(d.m_strText3, c.text3) << what;
            }
            for (std::size_t k = 3; k < 5 && c.error == krv::kErrNone; ++k)
                EXPECT_EQ(basis[k].m_strName, "n") << what;
        }
    }
}

// The element position of the first definitions adds the entry's side table;
// an entry whose side table is too short stops with an exception (which the
// run turns into its error) instead of reading past the table.
TEST(ScriptReaderErrorTest, PositionAddsTheSideTableWithinItsLength)
{
    const std::vector<std::string> lines = {"Parameter Definition:x:X-Relativ:2:::0:"};
    for (const bool kurz : {false, true}) {
        CBasisEintrag e(8);
        e.m_nSeite = 1;
        e.m_nSpiegelachse = 0;
        CParameterArray seite(kurz ? 0 : 9);
        if (!kurz)
            seite[0].m_dWert = 2.0;
        e.m_T[1] = seite;
        CParameterArray arbeit(24), system(40), offset(13), basis(1);
        offset[0].m_dWert = 1.0;
        basis[0].m_dWert = 5.0;
        basis[0].m_nEinheit = 2;
        basis[0].m_nAchse = 0;
        const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
        krv::basis::Leser leser(e, satz);
        leser.cursor_ = krv::basis::Cursor(krv::ZeilenMitFormen(lines));
        std::string line = "Anzahl Basiselement Parameter:1";
        if (kurz) {
            EXPECT_THROW(leser.BasisParameter(line, line), std::out_of_range);
        } else {
            EXPECT_EQ(leser.BasisParameter(line, line), krv::basis::Leser::Ende::Dateiende);
            EXPECT_EQ(e.m_dPosX, 8.0);
        }
    }
}

// Every axis keyword of a coordinate, on every side and mirror axis, mirrored
// or not, in plain and incremental blocks: the coordinate gets the machine
// axis and sign the side tables give its element axis, minus directions
// turned into plus ones, and the incremental codes their own machine codes.
TEST(ScriptReaderErrorTest, CoordinateAxisCodesTurnIntoMachineAxes)
{
    const std::pair<const char*, int> achsen[] = {
        {"X-Relativ", 0},
        {"X-Minus-Relativ", 1},
        {"Y-Relativ", 2},
        {"Y-Minus-Relativ", 3},
        {"Z-Relativ", 4},
        {"Z-Minus-Relativ", 5},
        {"X-Inkremental-Relativ", 10},
        {"X-Minus-Inkremental-Relativ", 11},
        {"Y-Inkremental-Relativ", 12},
        {"Y-Minus-Inkremental-Relativ", 13},
        {"Z-Inkremental-Relativ", 14},
        {"Z-Minus-Inkremental-Relativ", 15},
        {"X-Absolut", 20},
        {"Y-Absolut", 22},
        {"Z-Absolut", 24},
        {"keine Achszuordnung", 30},
    };
    const krv::basis::Leser::KoordinatenFehler nr = {krv::kErrGeometryTooManyOrBadAxis,
                                                     krv::kErrGeometryBadAxisOrNotLength,
                                                     krv::kErrGeometryTooFewOrNotLength, krv::kErrGeometryIncomplete};
    for (const auto& [wort, achsCode] : achsen) {
        const std::vector<std::string> lines = {std::string("Parameter Zuweisung:c:") + wort + ":2:U? = 3"};
        const auto skript = krv::ZeilenMitFormen(lines);
        for (int seite = 0; seite <= 7; ++seite) {
            for (int spiegel = 0; spiegel <= 3; ++spiegel) {
                for (const bool gespiegelt : {false, true}) {
                    for (const bool inkremental : {false, true}) {
                        // The conversion as the element's axis rules state it.
                        int code = achsCode;
                        if (gespiegelt && (code == 0 || code == 10))
                            code += 2;
                        else if (gespiegelt && (code == 2 || code == 12))
                            code -= 2;
                        double wert = 3.0;
                        if (code < (inkremental ? 16 : 10)) {
                            if (code % 2 == 1) {
                                wert = -wert;
                                --code;
                            }
                            wert *= krv::basis::Vorzeichen(seite, spiegel, code % 10);
                            const int maschine = krv::basis::MaschinenAchse(seite, spiegel, code % 10);
                            code = code >= 10 ? maschine - 10 : maschine;
                        }
                        SCOPED_TRACE(testing::Message()
                                     << wort << " side " << seite << " mirror " << spiegel
                                     << (gespiegelt ? " mirrored" : "") << (inkremental ? " incremental" : ""));
                        CBasisEintrag e(8);
                        e.m_nSeite = seite;
                        e.m_nSpiegelachse = spiegel;
                        e.m_bGespiegelt = gespiegelt;
                        CParameterArray arbeit(24), system(40), offset(13), basis;
                        const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
                        krv::basis::Leser leser(e, satz);
                        leser.cursor_ = krv::basis::Cursor(skript);
                        std::string line = "Richtungsvektor";
                        bool eof = false;
                        ASSERT_TRUE(leser.Koordinaten(line, 1, nr, inkremental, eof));
                        const CParameterEintrag& p = leser.Nc()[0];
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(p.m_dWert), std::bit_cast<std::uint64_t>(wert));
                        EXPECT_EQ(p.m_nAchse, code);
                    }
                }
            }
        }
    }
}

// A block of coordinates: the line it hands back when a line ends it, when
// the script ends after it and when it stops, with the lines on their own and
// as a script keeps them.
TEST(ScriptReaderErrorTest, CoordinateBlockHandsBackTheLineThatEndedIt)
{
    const std::string head = "Richtungsvektor";
    const std::string a = "Parameter Zuweisung:a:X-Relativ:2:U? = 1";
    const std::string angle = "Parameter Zuweisung:w:X-Relativ:3:U? = 1";
    const krv::basis::Leser::KoordinatenFehler nr = {krv::kErrGeometryTooManyOrBadAxis,
                                                     krv::kErrGeometryBadAxisOrNotLength,
                                                     krv::kErrGeometryTooFewOrNotLength, krv::kErrGeometryIncomplete};
    struct Case {
        const char* what;
        std::size_t n;
        std::vector<std::string> lines;
        bool ok;
        bool eof;
        std::string line;  // what line holds afterwards
        krv::ErrorNumber error;
        int zeile;  // lines counted
    } cases[] = {
        {"a line ends it", 2, {a, a, "Ende", a}, true, false, "Ende", krv::kErrNone, 3},
        {"the script ends", 2, {a, a}, true, true, a, krv::kErrNone, 2},
        {"nothing follows", 0, {}, true, true, head, krv::kErrNone, 0},
        {"too many", 1, {a, a}, false, false, a, krv::kErrGeometryTooManyOrBadAxis, 2},
        {"too few", 2, {a, "Ende"}, false, false, "Ende", krv::kErrGeometryIncomplete, 2},
        {"no length", 2, {a, angle, a}, false, false, angle, krv::kErrGeometryTooFewOrNotLength, 2},
    };
    for (const bool formen : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (formen ? " (kept forms)" : "");
            CBasisEintrag e(8);
            CParameterArray arbeit(24), system(40), offset(13), basis;
            const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
            krv::basis::Leser leser(e, satz);
            leser.cursor_ = formen ? krv::basis::Cursor(krv::ZeilenMitFormen(c.lines))
                                   : krv::basis::Cursor(std::make_shared<const std::vector<std::string>>(c.lines));
            std::string line = head;
            bool eof = false;
            EXPECT_EQ(leser.Koordinaten(line, c.n, nr, false, eof), c.ok) << what;
            if (c.ok) {
                EXPECT_EQ(eof, c.eof) << what;
            }
            EXPECT_EQ(line, c.line) << what;
            EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, c.error) << what;
            EXPECT_EQ(e.m_nAktuelleZeile, c.zeile) << what;
            // The cursor stands behind the last line read.
            EXPECT_EQ(leser.cursor_.Position(), static_cast<std::size_t>(c.zeile)) << what;
        }
    }
}

// A block of coordinates starts from default parameters in its buffer, whether
// the entry holds the buffer alone or shares it with a copy, and whatever it
// held before; a copy sharing the buffer keeps its own parameters.
TEST(ScriptReaderErrorTest, CoordinateBlockStartsFromDefaultsAndLeavesCopiesAlone)
{
    // Each line reads the parameter it assigns and the one after: a value or
    // unit left from before would show.
    const std::vector<std::string> lines = {"Parameter Zuweisung:a:X-Relativ:2:U? = U0 + U1 + 4",
                                            "Parameter Zuweisung:b:Y-Relativ:2:U? = U0 + U1 + U2 + 1",
                                            "Parameter Zuweisung:c:Z-Relativ:2:U? = U2 + 1"};
    const krv::basis::Leser::KoordinatenFehler nr = {krv::kErrGeometryTooManyOrBadAxis,
                                                     krv::kErrGeometryBadAxisOrNotLength,
                                                     krv::kErrGeometryTooFewOrNotLength, krv::kErrGeometryIncomplete};
    for (const std::size_t vorher : {0u, 1u, 3u, 5u, 20u}) {
        for (const bool geteilt : {false, true}) {
            SCOPED_TRACE(testing::Message() << vorher << " parameters before" << (geteilt ? ", shared" : ""));
            CParameterArray alt;
            for (std::size_t i = 0; i < vorher; ++i) {
                CParameterEintrag p(3, "ein recht langer Name eines Parameters", "Schluessel",
                                    7.0 + static_cast<double>(i));
                p.m_nAchse = 22;
                p.m_nQuellIndex = 5;
                alt.push_back(p);
            }
            CBasisEintrag e(8);
            e.m_nSeite = 1;
            e.m_T[4] = alt;
            std::unique_ptr<CBasisEintrag> kopie = geteilt ? std::make_unique<CBasisEintrag>(e) : nullptr;
            CParameterArray arbeit(24), system(40), offset(13), basis;
            const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
            krv::basis::Leser leser(e, satz);
            leser.cursor_ = krv::basis::Cursor(krv::ZeilenMitFormen(lines));
            std::string line = "Richtungsvektor";
            bool eof = false;
            ASSERT_TRUE(leser.Koordinaten(line, 3, nr, false, eof));
            const CParameterArray& nc = std::as_const(e).m_T[4].Lesen();
            ASSERT_EQ(nc.size(), 3u);
            const double werte[] = {4.0, 5.0, 1.0};
            const short achsen[] = {20, 22, 24};
            for (std::size_t i = 0; i < nc.size(); ++i) {
                EXPECT_EQ(nc[i].m_dWert, werte[i]) << i;
                EXPECT_EQ(nc[i].m_nAchse, achsen[i]) << i;
                EXPECT_EQ(nc[i].m_nEinheit, 2) << i;
                EXPECT_TRUE(nc[i].m_strName.empty()) << i;
                EXPECT_TRUE(nc[i].GetSchluessel().empty()) << i;
                EXPECT_EQ(nc[i].m_nQuellIndex, 0) << i;
            }
            if (kopie) {
                EXPECT_TRUE(GleicheParameterTabellen(kopie->m_T[4], alt));
                EXPECT_FALSE(kopie->m_T[4].TeiltMit(e.m_T[4]));
            }
        }
    }
}

}  // namespace

// The lines of a pass go to their keywords' handlers, whether the first line
// is one the script keeps or one in the run's buffer: the lines counted, the
// error and the line it names, and a section's head followed by a line it
// hands back.
TEST(ScriptReaderErrorTest, PassNamesTheLineOfItsError)
{
    const std::string stop = "Auswertung abbrechen:7";
    const std::string unten = "Bearbeitungsseite:unten";
    const std::string ohne = "Anzahl Variablen-Parameter";
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int result;
        krv::ErrorNumber error;
        int zeile;          // lines counted
        std::string text3;  // the error's line text
    } cases[] = {
        {"a stop after simple lines",
         {"Bearbeitungsseite:oben", "Anzahl Variablen-Parameter:2", stop},
         1,
         krv::kErrScriptStopped,
         3,
         stop},
        {"a simple line that fails", {unten, stop}, 1, krv::kErrScriptSideNotTop, 1, unten},
        {"a keyword without its colon", {"x", ohne, stop}, 1, krv::kErrScriptVariableCountNoColon, 2, ohne},
        {"a section hands back a line that fails",
         {"Anzahl Basiselement Parameter:0", unten},
         1,
         krv::kErrScriptSideNotTop,
         2,
         unten},
        {"a section's head that fails",
         {"x", "Anzahl Basiselement Parameter:3"},
         1,
         krv::kErrScriptParameterCountMismatch,
         2,
         "Anzahl Basiselement Parameter:3"},
        {"a colon further on", {"Anzahl Variablen-Parameter :2", "Auswertung beenden"}, 0, krv::kErrNone, 2, ""},
        {"the end before a stop",
         {"Anzahl Variablen-Parameter:2", "Auswertung beenden", stop},
         0,
         krv::kErrNone,
         2,
         ""},
    };
    for (const bool gepuffert : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (gepuffert ? " (first line in the buffer)" : "");
            CBasisEintrag e(8);
            CParameterArray arbeit(24), system(40), offset(13), basis;
            const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
            krv::basis::Leser leser(e, satz);
            leser.cursor_ = krv::basis::Cursor(krv::ZeilenMitFormen(c.lines));
            std::string line;
            const std::string* erste = nullptr;
            if (gepuffert)
                ASSERT_TRUE(leser.Lesen(line)) << what;
            else
                ASSERT_NE(erste = leser.LesenOhneKopie(), nullptr) << what;
            EXPECT_EQ(leser.Zeilenlauf(line, krv::basis::Leser::HauptSchluessel(), false, erste), c.result) << what;
            const CFehlerDaten& d = e.FehlerInfo().m_FehlerDaten;
            EXPECT_EQ(d.m_nFehlerNr, c.error) << what;
            EXPECT_EQ(e.m_nAktuelleZeile, c.zeile) << what;
            if (c.error != krv::kErrNone) {
                EXPECT_EQ(d.m_nZeile, c.zeile) << what;
                EXPECT_EQ(d.m_strText3, c.text3) << what;
            } else {
                EXPECT_EQ(leser.Variablen().size(), 2u) << what;
            }
        }
    }
}

// The keyword rows of a snapshot's lines are kept per thread: a run over a
// new snapshot, even one made where a freed one was, follows its own lines,
// and a run over a kept snapshot reads what the first run read.
TEST(ScriptReaderErrorTest, KeptKeywordRowsFollowTheSnapshotsText)
{
    struct Lauf {
        std::vector<std::string> lines;
        int result;
        krv::ErrorNumber error;
        std::size_t variablen;
    };
    const Lauf zwei{{"Anzahl Variablen-Parameter:2", "Auswertung beenden"}, 0, krv::kErrNone, 2};
    // The same number of lines of the same lengths, other keywords.
    const Lauf andere{{"Bearbeitungsseite:unten123456789", "Auswertung beenden"}, 1, krv::kErrScriptSideNotTop, 0};
    const Lauf drei{{"Anzahl Variablen-Parameter:3", "Auswertung beenden"}, 0, krv::kErrNone, 3};
    auto laufen = [](const std::shared_ptr<const krv::GeleseneZeilen>& skript, const Lauf& l, const std::string& what) {
        CBasisEintrag e(8);
        CParameterArray arbeit(24), system(40), offset(13), basis;
        const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
        krv::basis::Leser leser(e, satz);
        leser.SkriptSetzen(skript);
        std::string line;
        const std::string* erste = leser.LesenOhneKopie();
        ASSERT_NE(erste, nullptr) << what;
        EXPECT_EQ(leser.Zeilenlauf(line, krv::basis::Leser::HauptSchluessel(), false, erste), l.result) << what;
        EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, l.error) << what;
        EXPECT_EQ(leser.Variablen().size(), l.variablen) << what;
    };
    const auto kept = krv::ZeilenMitFormen(zwei.lines);
    laufen(kept, zwei, "first run");
    // Each snapshot is freed before the next one is made, which the
    // allocator mostly places where a freed one was.
    for (int i = 0; i < 8; ++i) {
        const Lauf& l = i % 2 == 0 ? andere : drei;
        const auto skript = krv::ZeilenMitFormen(l.lines);
        laufen(skript, l, "a new snapshot: " + l.lines[0]);
    }
    laufen(kept, zwei, "the kept snapshot again");
    // A section hands back the line that ended it in the buffer.
    const Lauf abschnitt{
        {"Anzahl Basiselement Parameter:0", "Bearbeitungsseite:unten"}, 1, krv::kErrScriptSideNotTop, 0};
    laufen(krv::ZeilenMitFormen(abschnitt.lines), abschnitt, "a line handed back by a section");
}

// A buffer whose text is no longer that of the kept line last copied into it
// is dispatched by its own text.
TEST(ScriptReaderErrorTest, ABufferChangedSinceItsCopyIsReadAsItIs)
{
    CBasisEintrag e(8);
    CParameterArray arbeit(24), system(40), offset(13), basis;
    const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
    krv::basis::Leser leser(e, satz);
    leser.SkriptSetzen(krv::ZeilenMitFormen({"Anzahl Variablen-Parameter:2", "Auswertung beenden"}));
    std::string line;
    ASSERT_TRUE(leser.Lesen(line));
    line = "Bearbeitungsseite:unten";
    EXPECT_EQ(leser.Zeilenlauf(line, krv::basis::Leser::HauptSchluessel(), false), 1);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, krv::kErrScriptSideNotTop);
    EXPECT_TRUE(leser.Variablen().empty());
}
