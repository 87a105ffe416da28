// Macro calls without a machine: the call's data and machinability, the
// table files, the header checks of the interpreter, its jumps, zero point
// and test output, and the header reader.

#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/MakroEintrag.h"
#include "macros/MakroTeilbearbeitung.h"
#include "macros/tests/MacroPartWithoutBg.h"
#include "platform/HostWindow.h"

namespace {

// Every text id except 33906 gives an empty string, so the tests compare error numbers, groups and
// inserted texts rather than whole messages. The window records what is sent to it, and
// TestOutputOffSkipsItsLines reads that record back.
class Host : public krv::HostLink {
public:
    krv::IHostWindow* ManagerWindow() override { return nullptr; }
    krv::IHostWindow* MainWindow() override { return &window; }
    std::string LoadText(unsigned id) override { return id == 33906 ? "Tabelle %s" : std::string(); }
    krv::RecordingHostWindow window;
};

// One macro call wired as in a real run: a part machining that knows the call, parameter tables
// bound to the fixture's own arrays, and a directory on disk for the M and T files. Makro() writes
// the files and interprets them, and F() shows the error record of the latest run.
class MakroEintragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        krv::SetHostLink(&host);
        std::random_device rd;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's files, since TearDown deletes the whole directory.
        dir = std::filesystem::temp_directory_path() / ("krv_makro_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        g.resize(40);
        p.resize(14);
        // The tables hold pointers to g, p and u, not copies. A test can therefore assign to u or
        // clear it later and the next run sees the new content without binding again.
        tabellen.Tabelle(ParameterTabellen::G) = &g;
        tabellen.Tabelle(ParameterTabellen::P) = &p;
        tabellen.Tabelle(ParameterTabellen::U) = &u;
        call.m_pTeilbearbeitung = &teil;
        call.m_MakroDaten.m_strMakroDatei = "M000123";
        call.m_MakroDaten.m_strTabellenNr = "05";
        call.m_MakroDaten.m_strVerzeichnis = dir.string();
        call.m_MakroDaten.m_nSeite = 1;
        teil.calls.push_back(&call);
    }
    void TearDown() override
    {
        // The host is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        krv::SetHostLink(nullptr);
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps LF and CR LF exactly as the test spells them on every platform. The
        // temporary stream closes at the end of the statement, so the bytes are on disk before the
        // code under test opens the file.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // A macro with the table T000123.05 of two entries (10.0 and -2.5).
    int Makro(const std::string& body)
    {
        // Table files hold tenths: 100 is read as 10.0 and -25 as -2.5. The name has to match the
        // macro number and the table number 05 from SetUp.
        Write("T000123.05", "Tabelle\nAnzahl Eintraege:2\n\nN1:100\nN2:-25\n");
        Write("M000123", body);
        return call.Interpretieren(tabellen, 8);
    }
    // A reference into the call, so it follows each new run; a test has to check it before it
    // interprets the next macro.
    const CFehlerDaten& F() const { return call.m_FehlerInfo.m_FehlerDaten; }

    Host host;
    std::filesystem::path dir;
    macrotest::PartWithoutBg teil{"E"};
    CMakroEintrag call;
    CParameterArray g, p, u;
    ParameterTabellen tabellen;
};

// ---- The call -------------------------------------------------------------------

TEST_F(MakroEintragTest, MachinabilityStepIndexesAndSettings)
{
    CMakroEintrag c;
    EXPECT_EQ(c.m_nStatus, 3);
    EXPECT_EQ(c.m_SeitenVariablen.size(), 9u);
    c.m_nInterpretiert = 1;
    EXPECT_EQ(c.IstBearbeitbar(), 0);  // no steps, no error
    c.m_FehlerInfo.m_FehlerDaten.m_nGruppe = 2;
    // With an error record of group 2 and no lock the result is 3, while the same call without an
    // error gave 0 above.
    EXPECT_EQ(c.IstBearbeitbar(), 3);
    // The lock outweighs the error: the record of group 2 is still set, yet the result goes back
    // from 3 to 0.
    c.m_nGesperrt = 1;
    EXPECT_EQ(c.IstBearbeitbar(), 0);  // a locked call counts as machinable
    c.m_nStatus = 0;
    CHWQFehlerInfo out;
    EXPECT_FALSE(c.GetFehler(out));  // status 0: no record looked at

    c.m_Schritte = {3, 5, 7};
    // The steps are indices into a list of entries, so removing entry 5 drops the 5 and moves each
    // higher index down by one. 3 stays, and 7 becomes 6.
    c.SchrittIndexEntfernen(5);
    EXPECT_EQ(c.m_Schritte, (std::vector<std::uint16_t>{3, 6}));

    CMachiningSetting s;
    // The number after the dot is a position counted from 1. "E1.3" goes to slot 2, and the list
    // grows to three, with the slots before it left without an ID.
    s.SetID("E1.3");
    EXPECT_TRUE(c.SetMachiningSetting(s));
    ASSERT_EQ(c.m_Bearbeitungen.size(), 3u);
    EXPECT_EQ(c.m_Bearbeitungen[2].GetID(), "E1.3");
    EXPECT_TRUE(c.m_Bearbeitungen[0].GetID().empty());
    CMachiningSetting ohne;
    // An ID without a dot names no position. One such setting makes the whole array call return
    // false, although the other setting in it is valid.
    ohne.SetID("E1");
    CMachining_Array beide;
    beide.push_back(ohne);
    beide.push_back(s);
    EXPECT_FALSE(c.SetMachiningSettings(beide));

    // A copy binds its own tables, with the part machining's slots empty.
    c.m_Tabellen.Tabelle(ParameterTabellen::G) = &g;
    CMakroEintrag kopie(c);
    // A pointer taken over unchanged would make the copy work on the variables of c, and would
    // dangle once c is gone.
    EXPECT_EQ(kopie.m_Tabellen.Tabelle(ParameterTabellen::V), &kopie.m_Variablen);
    EXPECT_EQ(kopie.m_Tabellen.Tabelle(ParameterTabellen::G), nullptr);
    EXPECT_EQ(kopie.m_Schritte, c.m_Schritte);
}

TEST(MakroDaten, OrientationIndexAndSideVariables)
{
    struct Fall {
        int spiegel, drehung, index;
    };
    // The index depends on both values together: mirroring 1 without rotation gives 1, while
    // mirroring 2 with rotation 1 comes back to 0, the same as neither.
    for (const Fall f : {Fall{0, 0, 0}, Fall{1, 0, 1}, Fall{2, 1, 0}, Fall{3, 3, 1}, Fall{4, 2, 2}}) {
        CMakroDaten d;
        d.m_nSpiegelachsen = f.spiegel;
        d.m_nDrehung = f.drehung;
        EXPECT_EQ(d.GetLagenIndex(), f.index) << f.spiegel << "/" << f.drehung;
    }
    // Side 1, rotation 0 on a box 6000 long, 80 wide and 120 high.
    CParameterArray p(14), e(9);
    p[3].m_dWert = 6000;
    p[4].m_dWert = 80;
    p[5].m_dWert = 120;
    ParameterTabellen t;
    t.Tabelle(ParameterTabellen::P) = &p;
    t.Tabelle(ParameterTabellen::E) = &e;
    SeitenVariablenSetzen(t, 1, 0, false);
    // For side 1 the entries 3 and 4 are length and width (6000, 80), and 5 and 6 are their halves
    // (3000, 40). Entry 7 is the height 120 with its half 60 in entry 8.
    const double erwartet[9] = {0, 0, 120, 6000, 80, 3000, 40, 120, 60};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(e[static_cast<size_t>(i)].m_dWert, erwartet[i]) << i;
    EXPECT_EQ(e[7].m_nAchse, 4);
    // The last argument swaps length and width: entry 3 goes from 6000 to 80, entry 4 from 80 to
    // 6000, and the halves in 5 and 6 change places with them.
    SeitenVariablenSetzen(t, 1, 0, true);
    EXPECT_EQ(e[3].m_dWert, 80);
    EXPECT_EQ(e[4].m_dWert, 6000);
    EXPECT_EQ(e[5].m_dWert, 40);
    EXPECT_EQ(e[6].m_dWert, 3000);
    // Entry 3 still holds 80 from the call before, so the 0 shows that side 0 overwrites old
    // values instead of leaving them in place.
    SeitenVariablenSetzen(t, 0, 0, false);
    EXPECT_EQ(e[3].m_dWert, 0);
}

// ---- Table files ------------------------------------------------------------------

TEST_F(MakroEintragTest, TableFiles)
{
    // A fehler of 0 marks a table that has to load, and then werte is compared. Otherwise fehler
    // and art are the expected error number and group, and werte stays empty.
    struct Fall {
        const char* nummer;
        const char* text;  // null: no file
        int fehler, art;
        std::vector<double> werte;
    };
    // The first line is a free title, the count follows, and blank lines are allowed. The N lines
    // must be numbered without a gap and match the count, so N3 after N1 fails, as does one line
    // too many or too few. An absurd count is refused as a bad count line.
    const Fall faelle[] = {
        {"05", "Tabelle\nAnzahl Eintraege:2\n\nN1:100\nN2:-25\n\n", 0, 0, {0.0, 10.0, -2.5}},
        {"05", "Tabelle\r\nAnzahl Eintraege:1\r\nN1:125\r\n", 0, 0, {0.0, 12.5}},
        {"05", "Tabelle\nAnzahl Eintraege:2\nN1:100\nN3:100\n", 6052, 2, {}},
        {"05", "Tabelle\nAnzahl Eintraege:2\nN1:1\nN2:2\nN3:3\n", 6054, 2, {}},
        {"05", "Tabelle\nAnzahl Eintraege:2\nN1:1\n", 6054, 2, {}},
        {"05", "Tabelle\nAnzahl Eintraege:1\nX1:1\n", 6051, 2, {}},
        {"05", "Tabelle\nAnzahl Eintraege:1\nN1 1\n", 6053, 2, {}},
        {"05", "Tabelle\nkeine Anzahl\n", 6049, 2, {}},
        {"05", "Tabelle\nAnzahl Eintraege 2\n", 6050, 2, {}},
        {"05", "Tabelle\nAnzahl Eintraege:2000000000\n", 6050, 2, {}},
        {"05", "", 6048, 2, {}},
        {"05", nullptr, 6047, 1, {}},
        {"", nullptr, 6047, 1, {}},    // reads "T000123." and fails without it
        {"/x", nullptr, 6047, 1, {}},  // not a table number: never joined onto the directory
        // Table 55 must have the count of the first standard table (T000123.01: 3 entries).
        {"55", "Tabelle\nAnzahl Eintraege:2\nN1:1\nN2:2\n", 6052, 11, {}},
        {"56", "Tabelle\nAnzahl Eintraege:3\nN1:1\nN2:2\nN3:3\n", 0, 0, {0, 0.1, 0.2, 0.3}},
    };
    // The loop removes only table 05, so this standard table with three entries stays for the last
    // two cases: table 55 with two entries is refused, table 56 with three is accepted.
    Write("T000123.01", "Standard\nAnzahl Eintraege:3\nN1:1\nN2:2\nN3:3\n");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.nummer) + ": " + (f.text ? f.text : "(none)"));
        const std::string name = std::string("T000123.") + f.nummer;
        // Without this, a case that has no text would read the file left by the case before it.
        std::filesystem::remove(dir / "T000123.05");
        if (f.text)
            Write(name, f.text);
        call.m_MakroDaten.m_strTabellenNr = f.nummer;
        // Set to 1 beforehand so that the 0 checked after a failed read proves that the failure
        // resets it.
        call.m_nInterpretiert = 1;
        const int r = call.TabelleLesen();
        const CFehlerDaten& t = call.m_TabellenFehler.m_FehlerDaten;
        if (f.fehler == 0) {
            ASSERT_EQ(r, 0) << t.m_nFehlerNr;
            // The list is one longer than the count in the file. Slot 0 is a zero entry, which
            // puts N1 at index 1 and N2 at index 2.
            ASSERT_EQ(call.m_Tabelle.size(), f.werte.size());
            for (size_t i = 0; i < f.werte.size(); ++i) {
                EXPECT_DOUBLE_EQ(call.m_Tabelle[i].m_dWert, f.werte[i]);
                EXPECT_EQ(call.m_Tabelle[i].m_nEinheit, 2);
                EXPECT_EQ(call.m_Tabelle[i].m_nAchse, 30);
            }
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(t.m_nFehlerNr, f.fehler);
            // The group is needed as well as the number: 6052 stands both for a gap in the
            // numbering (group 2) and for a count that differs from the standard table (group 11).
            EXPECT_EQ(t.m_nGruppe, f.art);
            EXPECT_EQ(call.m_nInterpretiert, 0);
            EXPECT_EQ(call.m_nStatus, 3);
        }
    }
    // The path of the table is the first text; table 55's second text names it.
    EXPECT_NE(call.m_TabellenFehler.m_FehlerDaten.m_strMeldung.find("T000123."), std::string::npos);
}

TEST_F(MakroEintragTest, StandardTableCountTellsMissingFromUnreadable)
{
    // No table file exists yet, which gives -1. A file that exists but has no readable count gives
    // -2 and leaves an error record.
    EXPECT_EQ(call.TabellenAnzahlErmitteln(), -1);
    Write("T000123.07", "leer\n");
    // A damaged standard table never agrees with a count.
    EXPECT_EQ(call.TabellenAnzahlErmitteln(), -2);
    EXPECT_EQ(call.m_TabellenFehler.m_FehlerDaten.m_nFehlerNr, 6049);
    // The damaged table 07 is still there, but 03 comes before it and supplies the count 4.
    Write("T000123.03", "x\nAnzahl Eintraege:4\n");
    EXPECT_EQ(call.TabellenAnzahlErmitteln(), 4);
    Write("T000123.55", "x\nAnzahl Eintraege:0\n");
    // With 03 gone only the damaged 07 is left to compare with. Table 55 announces 0 entries, and
    // even that count must not pass as equal to an unreadable one.
    std::filesystem::remove(dir / "T000123.03");
    call.m_MakroDaten.m_strTabellenNr = "55";
    EXPECT_EQ(call.TabelleLesen(), 1);
    EXPECT_EQ(call.m_TabellenFehler.m_FehlerDaten.m_nFehlerNr, 6052);
}

// ---- Interpreter --------------------------------------------------------------------

TEST_F(MakroEintragTest, OrderCodeFileAndHeaderChecks)
{
    EXPECT_EQ(call.Interpretieren(tabellen, 14), 1);
    EXPECT_EQ(F().m_nFehlerNr, 6000);
    EXPECT_EQ(F().m_nGruppe, 95);
    // The order number is shown in hexadecimal, so 14 becomes E followed by H.
    EXPECT_EQ(F().m_strText1, "Auftrag= EH");
    EXPECT_EQ(call.Interpretieren(tabellen, 8), 1);  // order 8 taken: the file is missing
    EXPECT_EQ(F().m_nFehlerNr, 6001);
    EXPECT_EQ(F().m_nGruppe, 1);
    EXPECT_NE(F().m_strMeldung.find("M000123"), std::string::npos);
    call.m_MakroDaten.m_strMakroDatei = "..\\M00012";
    // A file is written under this very name with a valid body, so the error 6001 comes from
    // refusing the name and not from a file that is absent.
    Write("..\\M00012", "Auswertung beenden\n");
    EXPECT_EQ(call.Interpretieren(tabellen, 8), 1);
    EXPECT_EQ(F().m_nFehlerNr, 6001);
    call.m_MakroDaten.m_strMakroDatei = "M000123";

    CParameterEintrag b;
    // The interpreter compares the macro's parameter count and definitions with the size of u. Two
    // entries here make an announced 3 fail, with "3" and "2" as the two texts of the error.
    u = {b, b};
    struct Fall {
        std::string text;
        int spiegel;
        int rc, status, fehler, art;
        // Compared with m_strText1 and m_strText2 in that order; the names are one higher than
        // those of the fields.
        std::string text2, text3;
    };
    const std::string zwei = "Anzahl Macro-Parameter:2\nParameter Definition:a:keine Achszuordnung:4:::0:\n"
                             "Parameter Definition:b:keine Achszuordnung:4:::0:\n";
    // The byte E4 is the ä of a single-byte code page, as the macro files use it. Two cases show
    // the end line at work: one definition of two before it is an error, while the abort line
    // after it in the last case is not reached. An abort that is reached gives status 2 and takes
    // its group from the number in the line, here 7.
    const Fall faelle[] = {
        {"", 0, 1, 3, 6002, 2, "", ""},
        {"x\nBearbeitungsseite:unten:0\n", 0, 1, 3, 6011, 19, "unten", ""},
        {"Bearbeitungsseite\n", 0, 1, 3, 6010, 2, "", ""},
        {"zul\xE4ssige Spiegelachsen:X-Achse\n", 2, 1, 3, 6017, 24, "", ""},
        {"zul\xE4ssige Spiegelachsen:X-Achse,Y-Achse\n", 3, 0, 0, 0, 0, "", ""},
        {"Anzahl Macro-Parameter:3\n", 0, 1, 3, 6022, 11, "3", "2"},
        {zwei + "Parameter Definition:c:keine Achszuordnung:4:::0:\n", 0, 1, 3, 6023, 12, "", "2"},
        {"Anzahl Macro-Parameter:2\nParameter Definition:a:keine Achszuordnung:4:::0:\nAuswertung beenden\n", 0, 1, 3,
         6024, 12, "", "2"},
        {zwei + "Auswertung beenden\n", 0, 0, 0, 0, 0, "", ""},
        {"Anzahl Variablen-Parameter:-1\n", 0, 1, 3, 6019, 13, "-1", ""},
        {"Anzahl Variablen-Parameter:99999999\n", 0, 1, 3, 6019, 13, "99999999", ""},
        {"Macro-Nullpunkt\n", 0, 1, 3, 6025, 59, "", ""},
        {"Auswertung abbrechen:7\nBasiselementaufruf:nie\n", 0, 1, 2, 6006, 7, "", ""},
        {"Auswertung abbrechen\n", 0, 1, 3, 6005, 2, "", ""},
        {"eine unbekannte Zeile\nMacro-Name:Bohrbild:01\nAuswertung beenden\nAuswertung abbrechen:7\n", 0, 0, 0, 0, 0,
         "", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        // The mirror value has to be covered by the axes the macro allows: 2 is refused when only
        // X is listed, and 3 passes when X and Y are both listed.
        call.m_MakroDaten.m_nSpiegelachsen = f.spiegel;
        EXPECT_EQ(Makro(f.text), f.rc);
        EXPECT_EQ(call.m_nStatus, f.status);
        EXPECT_EQ(F().m_nFehlerNr, f.fehler);
        EXPECT_EQ(F().m_nGruppe, f.art);
        EXPECT_EQ(F().m_strText1, f.text2);
        EXPECT_EQ(F().m_strText2, f.text3);
    }
    // Left by the last case, whose line reads "Macro-Name:Bohrbild:01": the name ends at the
    // second colon.
    EXPECT_EQ(call.m_MakroDaten.m_strMakroName, "Bohrbild");
    // The mirror line set G16 (side) and G17 (orientation index).
    call.m_MakroDaten.m_nSpiegelachsen = 1;
    call.m_MakroDaten.m_nSeite = 4;
    u.clear();
    ASSERT_EQ(Makro("zul\xE4ssige Spiegelachsen:X-Achse\n"), 0);
    EXPECT_EQ(g[16].m_dWert, 4.0);
    EXPECT_EQ(g[17].m_dWert, 1.0);
    // The two entries of the table written by Makro() plus the unused slot 0.
    EXPECT_EQ(call.m_Tabelle.size(), 3u);
}

TEST_F(MakroEintragTest, AKeywordLineWithoutItsColonStopsWithTheKeywordsError)
{
    int geprueft = 0;
    // The test walks the interpreter's own keyword table, so a keyword added there with such an
    // error is checked without a change here.
    for (const auto& k : CMakroEintrag::MacroKeywords()) {
        if (k.ohneDoppelpunkt == krv::kErrNone)
            continue;
        SCOPED_TRACE(std::string(k.wort));
        EXPECT_EQ(Makro("Macro-Name:Test\n" + std::string(k.wort) + "\nAuswertung beenden\n"), 1);
        EXPECT_EQ(call.m_nStatus, 3);
        EXPECT_EQ(F().m_nFehlerNr, k.ohneDoppelpunkt);
        EXPECT_EQ(F().m_nGruppe, 2);
        EXPECT_EQ(F().m_nZeile, 2);
        ++geprueft;
    }
    // Fails if the table is empty or if each keyword was skipped, when the loop alone would pass
    // without checking anything.
    EXPECT_GT(geprueft, 0);
}

TEST_F(MakroEintragTest, ZeroPointAndPositionAssignments)
{
    const std::string kopf = "Anzahl Variablen-Parameter:7\nMacro-Nullpunkt\n"
                             "Parameter Zuweisung:X:X-Relativ:2:V0 = 100\n"
                             "Parameter Zuweisung:Y:Y-Relativ:2:V0 = 20\n";
    // O1 reads entry 1 of the call's table, the 10.0 from Makro(), and becomes the Z value. The
    // plain line "x" follows only after all three axes are assigned, as the next case requires.
    ASSERT_EQ(Makro(kopf + "Parameter Zuweisung:Z:Z-Relativ:2:V0 = O1\nx\n"
                           "Parameter Zuweisung:Speicher X-Position:keine Achszuordnung:2:V1=P0\n"),
              0)
        << F().m_nFehlerNr;
    EXPECT_EQ(call.m_dNullpunkt[0], 100.0);
    EXPECT_EQ(call.m_dNullpunkt[1], 20.0);
    EXPECT_EQ(call.m_dNullpunkt[2], 10.0);
    EXPECT_EQ(call.m_MakroDaten.m_nXPosition, 1);
    EXPECT_EQ(call.m_MakroDaten.m_nYPosition, 0);

    // X and Y are assigned but Z is not, so the first other line ends in an error.
    EXPECT_EQ(Makro(kopf + "x\n"), 1);
    EXPECT_EQ(F().m_nFehlerNr, 6030);
    EXPECT_EQ(F().m_nGruppe, 13);
    // The named axis and its reference have to agree: Z with Y-Relativ is refused.
    EXPECT_EQ(Makro(kopf + "Parameter Zuweisung:Z:Y-Relativ:2:V0 = 1\n"), 1);
    EXPECT_EQ(F().m_nFehlerNr, 6029);
    EXPECT_EQ(Makro(kopf + "Parameter Zuweisung:Z:Z-Relativ:2:V0 = 1\nParameter Zuweisung:Z:Z-Relativ:2:V0 = 1\n"), 1);
    EXPECT_EQ(F().m_nFehlerNr, 6026);
    EXPECT_EQ(F().m_strText1, "3");
}

TEST_F(MakroEintragTest, Jumps)
{
    const std::string v = "Anzahl Variablen-Parameter:3\n";
    // Wraps an assignment in a full parameter line, which leaves the jump logic readable in the
    // macros below.
    auto zaehler = [&](const std::string& z) { return "Parameter Zuweisung:n:keine Achszuordnung:4:" + z + "\n"; };
    // A backward jump repeats the lines after its label until the condition is 0.
    ASSERT_EQ(Makro(v + zaehler("V1 = 0") + "Sprungziel:L\n" + zaehler("V1 = V1 + 1") + zaehler("V2 = V2 + 10") +
                    "Sprungbedingung:L:V1 < 3\n"),
              0)
        << F().m_nFehlerNr;
    // Three passes: V1 runs 1, 2, 3 while V2 runs 10, 20, 30. After the third, 3 < 3 is 0 and the
    // macro goes on.
    EXPECT_EQ(call.m_Variablen[1].m_dWert, 3.0);
    EXPECT_EQ(call.m_Variablen[2].m_dWert, 30.0);
    // A forward jump skips the lines up to its label; a zero condition does not jump.
    ASSERT_EQ(Makro(v + "Sprungbedingung:nicht:0\n" + zaehler("V1 = 1") + "Sprungbedingung:vor:1\n" +
                    zaehler("V2 = 5") + "Sprungziel:vor\n"),
              0);
    EXPECT_EQ(call.m_Variablen[1].m_dWert, 1.0);
    // V2 was 30 at the end of the run before, so 0 shows both that the assignment of 5 was skipped
    // and that each run starts with fresh variables. The label "nicht" does not exist, and that is
    // no error as long as its condition is 0.
    EXPECT_EQ(call.m_Variablen[2].m_dWert, 0.0);

    struct Fall {
        std::string text;
        int fehler, art;
        std::string text2, text3;
        int zeile;
    };
    const Fall faelle[] = {
        {v + "Sprungziel:A\nx\nSprungziel:A\n", 6034, 62, "A", "2", 4},
        {v + "Sprungbedingung:B:1\nx\n", 6040, 54, "B", "2", 2},
        {v + "Sprungbedingung:B:1\nSprungziel:A \nSprungziel:A \n", 6043, 62, "A ", "3", 4},
        {v + "Sprungziel\n", 6032, 2, "", "", 2},
        {v + "Sprungziel:" + std::string(256, 'a') + "\n", 6033, 2, "", "", 2},
        {v + "Sprungbedingung:A\n", 6037, 2, "", "", 2},
        // A condition that stays true stops after the jump limit instead of hanging.
        {v + "Sprungziel:A\nSprungbedingung:A:1\n", 6039, 54, "A", "", 3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.substr(0, 80));
        EXPECT_EQ(Makro(f.text), 1);
        EXPECT_EQ(call.m_nStatus, 3);
        EXPECT_EQ(F().m_nFehlerNr, f.fehler);
        EXPECT_EQ(F().m_nGruppe, f.art);
        EXPECT_EQ(F().m_strText1, f.text2);
        EXPECT_EQ(F().m_strText2, f.text3);
        EXPECT_EQ(F().m_nZeile, f.zeile);
    }
}

TEST_F(MakroEintragTest, TestOutputOffSkipsItsLines)
{
    // Both output lines would fail if they were read, one by dividing by zero and the other by its
    // missing fields. The run succeeds and V0 becomes 2, so they are skipped while the ordinary
    // assignment after them still counts.
    const std::string text = "Anzahl Variablen-Parameter:1\nTestausgabe Ein/Aus:0\nAnfang Testausgabe\n"
                             "Zeile Testausgabe:a:keine Achszuordnung:4:V0 = 1 / 0\n"
                             "Zeile Testausgabe:ohne Doppelpunkt\n"
                             "Parameter Zuweisung:n:keine Achszuordnung:4:V0 = 2\n";
    ASSERT_EQ(Makro(text), 0) << F().m_nFehlerNr;
    EXPECT_EQ(call.m_Variablen[0].m_dWert, 2.0);
    // Checked before the second run, because the window keeps its messages for the whole test.
    EXPECT_TRUE(host.window.Messages().empty());
    // Switched on, the block's lines are evaluated and the text goes to the host.
    ASSERT_EQ(Makro("Anzahl Variablen-Parameter:1\nTestausgabe Ein/Aus:1\nAnfang Testausgabe\n"
                    "Zeile Testausgabe:Wert:keine Achszuordnung:4:V0 = 2.5\nx\n"),
              0);
    EXPECT_FALSE(host.window.Messages().empty());
}

TEST_F(MakroEintragTest, HeaderReader)
{
    Write("M000123", "Version:24.0\nMacro-Name:Bohrbild:0\nBearbeitungsseite:oben:0:rechts:2\n"
                     "Anzahl Macro-Parameter:2\nParameter Definition:a:X-Relativ:2:::5:\n"
                     "Parameter Definition:b:keine Achszuordnung:4:::7:\nAuswertung beenden\n");
    // Hides the fixture's P table: the header reader fills this list with the macro's own
    // parameters, and the last field of each definition becomes the value.
    CParameterArray p;
    ASSERT_EQ(call.MakroKopfLesen(p), 0) << F().m_nFehlerNr;
    // The reader replaces the settings from SetUp: the table number goes from 05 to 01 and the
    // side from 1 to 2. It needs no table file, as none is written in this test.
    EXPECT_EQ(call.m_MakroDaten.m_strTabellenNr, "01");
    EXPECT_EQ(call.m_MakroDaten.m_nSeite, 2);
    EXPECT_EQ(call.m_MakroDaten.m_nSpiegelachsen, 3);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].m_dWert, 5.0);
    EXPECT_EQ(p[1].m_strName, "b");
    Write("M000123", "Anzahl Macro-Parameter:51\n");
    EXPECT_EQ(call.MakroKopfLesen(p), 1);
    EXPECT_EQ(F().m_nFehlerNr, 60220);
    EXPECT_EQ(F().m_nGruppe, 89);
    // One parameter is announced and the file ends without a definition, which gives the same
    // error number as in a full interpretation.
    Write("M000123", "Anzahl Macro-Parameter:1\n");
    EXPECT_EQ(call.MakroKopfLesen(p), 1);
    EXPECT_EQ(F().m_nFehlerNr, 6024);
}

}  // namespace
