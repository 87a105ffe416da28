#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "foundation/Helpers.h"
#include "foundation/Vektor.h"
#include "frame/StoerkonturVariable.h"
#include "frame/tests/FrameBTestHost.h"
#include "platform/Text.h"

using framebtest::HostFixture;

namespace {

class MaschinenVariablenTest : public HostFixture {};

double Zahl(const CStoerkonturVariableArray& v, const char* name)
{
    double wert = -777.0;
    EXPECT_TRUE(v.GetWert(&wert, name, 0)) << name;
    return wert;
}

}  // namespace

TEST_F(MaschinenVariablenTest, ReadsValueKindsCommentsAndComputedValues)
{
    const auto pfad = Write("SYSTEM_DATA.TXT", "/* Maschinenvariablen\r\n"
                                               "Version Variablen-Datei = 1.0\r\n"
                                               "\r\n"
                                               "  Aufspannung_1_Y_Max                     = 300.0 ; mm\r\n"
                                               "Versatz = -12.5mm\n"
                                               "Halb = .5\n"
                                               "Plus = +3\n"
                                               "Typ_Sprueheinrichtung_Bearbeitungseinheit_1 = Rurak_System ; Kuehlung\n"
                                               "Pfad_DXF_Ausgabe = \"C:\\dxf out\"\n"
                                               "Versatz = 99\n"
                                               "Rechenwerte:\n"
                                               "/* berechnet\n"
                                               "Summe = Aufspannung_1_Y_Max + Versatz - Halb\n");
    CStoerkonturVariableArray v;
    ASSERT_TRUE(LeseVariablenDatei(v, pfad));
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(v.GetSize(), 8);  // neither the version line nor "Rechenwerte:" is stored
    EXPECT_EQ(v[0].m_strName, "Aufspannung_1_Y_Max");
    EXPECT_DOUBLE_EQ(Zahl(v, "Aufspannung_1_Y_Max"), 300.0);
    EXPECT_DOUBLE_EQ(Zahl(v, "Versatz"), -12.5);  // the first of two lines of a name
    EXPECT_DOUBLE_EQ(Zahl(v, "Halb"), 0.5);
    EXPECT_DOUBLE_EQ(Zahl(v, "Plus"), 3.0);
    EXPECT_DOUBLE_EQ(Zahl(v, "Summe"), 300.0 - 12.5 - 0.5);
    std::string text;
    EXPECT_TRUE(GetVariablenText(&text, " Typ_Sprueheinrichtung_Bearbeitungseinheit_1 ", &v));
    EXPECT_EQ(text, "Rurak_System");
    EXPECT_TRUE(GetVariablenText(&text, "Pfad_DXF_Ausgabe", &v));
    EXPECT_EQ(text, "C:\\dxf out");
    EXPECT_FALSE(GetVariablenText(&text, "Halb", &v));  // numbers are no texts
    EXPECT_EQ(text, "C:\\dxf out");
    EXPECT_FALSE(GetVariablenText(&text, "Fehlt", &v));
}

TEST_F(MaschinenVariablenTest, FileOfCommentsOnlyGivesEmptyArray)
{
    const auto pfad = Write("S.TXT", "/* a\nVersion Variablen-Datei = 2.00\nRechenwerte:\n/* b\n");
    CStoerkonturVariableArray v;
    EXPECT_TRUE(LeseVariablenDatei(v, pfad));
    EXPECT_TRUE(v.IsEmpty());
}

TEST_F(MaschinenVariablenTest, RejectedLinesReportNumberLineAndText)
{
    struct Fall {
        const char* inhalt;
        int fehler;
        int zeile;
        const char* text;
        int gelesen;  // variables stored before the rejection
    };
    const Fall faelle[] = {
        {"/* k\n\nA = 1\nohne Gleichheitszeichen\nB = 2\n", 33501, 4, "ohne Gleichheitszeichen", 1},
        {"A = 1\nVersion Variablen-Datei 1.0\n", 33500, 2, "Version Variablen-Datei 1.0", 1},
        {"A = 1\nRechenwerte:\nB = A + C\nC = 2\n", 33501, 3, "B = A + C", 1},
        {"A = abc\nRechenwerte:\nB = A\n", 33501, 3, "B = A", 1},
        // Cut short: the last line has no line end, so its number may be cut too.
        {"A = 1\nMax_Fuehrungsbahn_Z_Position = 12", 33501, 2, "Max_Fuehrungsbahn_Z_Position = 12", 1},
        {"A = 1\nRechenwerte:\nB = A + 1", 33501, 3, "B = A + 1", 1},
        {"/* k\nVersion Variablen-Datei = 2.0", 33500, 2, "Version Variablen-Datei = 2.0", 0},
        // Empty, or nothing but comments: no version line and no variable.
        {"", 33500, 0, "", 0},
        {"\n/* nur Kommentar\n", 33500, 2, "", 0},
        // Garbage.
        {"\x01\x02\xFF\x00garbage", 33501, 1, "\x01\x02\xFF", 0},
    };
    for (const Fall& f : faelle) {
        host.window.Clear();
        CStoerkonturVariableArray v;
        const std::filesystem::path pfad = Write("S.TXT", f.inhalt);
        EXPECT_FALSE(LeseVariablenDatei(v, pfad)) << f.inhalt;
        EXPECT_EQ(v.GetSize(), f.gelesen);
        const auto fehler = Errors();
        ASSERT_EQ(fehler.size(), 1u) << f.inhalt;
        EXPECT_EQ(fehler[0].m_nFehlerNr, f.fehler);
        EXPECT_EQ(fehler[0].m_nGruppe, 2);
        EXPECT_EQ(fehler[0].m_nZeile, f.zeile);
        EXPECT_EQ(fehler[0].m_strText3, f.text);
        // The record names the file the line is in.
        EXPECT_EQ(fehler[0].m_strText1, pfad.string());
    }
}

TEST_F(MaschinenVariablenTest, NumbersOutsideTheirRangeNameTheVariableAndValue)
{
    // A variable the machine uses as a number must be one, finite and within
    // what the machine can have: the error names the variable and the value
    // as the file has them, and nothing after it is read.
    struct Fall {
        const char* zeile;
        int fehler;
        const char* text;
    };
    const Fall faelle[] = {
        {"OffsetFestanschlagAnfang = nan", 33501, "OffsetFestanschlagAnfang = nan"},
        {"OffsetFestanschlagAnfang = abc", 33501, "OffsetFestanschlagAnfang = abc"},
        {"OffsetFestanschlagAnfang = \"35\"", 33501, "OffsetFestanschlagAnfang = \"35\""},
        {"OffsetFestanschlagAnfang = -1e6", 33501, "OffsetFestanschlagAnfang = -1e6"},
        {"OffsetFestanschlagAnfang = 3a5", 33501, "OffsetFestanschlagAnfang = 3a5"},
        {"Max_Fuehrungsbahn_Z_Position = 1e308", 33501, "Max_Fuehrungsbahn_Z_Position = 1e308"},
        {"Max_Fuehrungsbahn_Z_Position = -1250.0 ; mm", 33501, "Max_Fuehrungsbahn_Z_Position = -1250.0"},
        {"Min_Laenge_Nutzbares_Reststueck = -800", 33501, "Min_Laenge_Nutzbares_Reststueck = -800"},
        {"ReststueckAmAnfangZerschneiden = 2", 33501, "ReststueckAmAnfangZerschneiden = 2"},
        {"MinNullpunktverschiebung = 1e400", 33501, "MinNullpunktverschiebung = 1e400"},
        // Another variable is no number that is infinite either.
        {"Eigener_Wert = 1e400", 33501, "Eigener_Wert = 1e400"},
        // The version is one of the file's versions: a line that cannot be read.
        {"Version Variablen-Datei = -2.00999", 33501, "Version Variablen-Datei = -2.00999"},
        {"Version Variablen-Datei = nan", 33501, "Version Variablen-Datei = nan"},
        {"Version Variablen-Datei = 1e308", 33501, "Version Variablen-Datei = 1e308"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        host.window.Clear();
        CStoerkonturVariableArray v;
        EXPECT_FALSE(LeseVariablenDatei(v, Write("S.TXT", std::string("A = 1\n") + f.zeile + "\nB = 2\n")));
        EXPECT_EQ(v.GetSize(), 1);
        const auto fehler = Errors();
        ASSERT_EQ(fehler.size(), 1u);
        EXPECT_EQ(fehler[0].m_nFehlerNr, f.fehler);
        EXPECT_EQ(fehler[0].m_nZeile, 2);
        EXPECT_EQ(fehler[0].m_strText3.rfind(f.text, 0), 0u) << fehler[0].m_strText3;
    }
    // The ends of a range are values it takes; so is a comment after a value,
    // and a variable the machine does not check keeps the number it starts with.
    host.window.Clear();
    CStoerkonturVariableArray v;
    ASSERT_TRUE(LeseVariablenDatei(v, Write("S.TXT", "Version Variablen-Datei = 2.00\n"
                                                     "OffsetFestanschlagAnfang = -1000\n"
                                                     "Max_Fuehrungsbahn_Z_Position = 5000 /* oben\n"
                                                     "ReststueckAmAnfangZerschneiden = 0\n"
                                                     "Eigener_Wert = 12.5mm\n"
                                                     "Rechenwerte:\n"
                                                     "MinNullpunktverschiebung = OffsetFestanschlagAnfang - 150\n")));
    EXPECT_TRUE(Errors().empty());
    EXPECT_DOUBLE_EQ(Zahl(v, "OffsetFestanschlagAnfang"), -1000.0);
    EXPECT_DOUBLE_EQ(Zahl(v, "Max_Fuehrungsbahn_Z_Position"), 5000.0);
    EXPECT_DOUBLE_EQ(Zahl(v, "Eigener_Wert"), 12.5);
    EXPECT_DOUBLE_EQ(Zahl(v, "MinNullpunktverschiebung"), -1150.0);
    // A computed value is checked like a read one.
    host.window.Clear();
    EXPECT_FALSE(LeseVariablenDatei(v, Write("S.TXT", "A = 30000\nRechenwerte:\nMinNullpunktverschiebung = A - 1\n")));
    ASSERT_EQ(Errors().size(), 1u);
}

TEST_F(MaschinenVariablenTest, UnclosedQuoteIsReportedButReadingGoesOn)
{
    // The semicolon cuts the value before the quotes are looked at.
    CStoerkonturVariableArray v;
    EXPECT_TRUE(LeseVariablenDatei(v, Write("S.TXT", "T = \"a;b\"\nN = 4\n")));
    ASSERT_EQ(v.GetSize(), 2);
    EXPECT_TRUE(v[0].IstText());
    EXPECT_EQ(v[0].GetText(), "");
    EXPECT_DOUBLE_EQ(Zahl(v, "N"), 4.0);
    const auto fehler = Errors();
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].m_nFehlerNr, 33501);
    EXPECT_EQ(fehler[0].m_nZeile, 1);
}

TEST_F(MaschinenVariablenTest, FileThatCannotBeOpenedNamesTheCause)
{
    CStoerkonturVariableArray v;
    EXPECT_FALSE(LeseVariablenDatei(v, dir / "SYSTEM_DATA.TXT"));
    EXPECT_FALSE(LeseVariablenDatei(v, dir / "kein_ordner" / "SYSTEM_DATA.TXT"));
    const auto fehler = Errors();
    ASSERT_EQ(fehler.size(), 2u);
    EXPECT_EQ(fehler[0].m_nFehlerNr, 33502);
    EXPECT_EQ(fehler[0].m_nGruppe, 1);
    EXPECT_EQ(fehler[0].m_strText2, "fileNotFound");
    EXPECT_EQ(fehler[0].m_strText3, (dir / "SYSTEM_DATA.TXT").string());
    EXPECT_EQ(fehler[1].m_strText2, "badPath");
}

TEST(BerechneVariablenAusdruckTest, TermsOfNumbersAndNames)
{
    CStoerkonturVariableArray v;
    v.Add("A", 10.0);
    v.Add("B", 3.0);
    v.Add("C", 2.0);
    v.Add("+A", 7.0);
    v.Add("Text", std::string("abc"));
    v.Add(CStoerkonturVariable("Klein", CStoerkonturVariable::Wert(int16_t(-4))));
    v.Add(CStoerkonturVariable("F", CStoerkonturVariable::Wert(1.5f)));
    struct Fall {
        const char* term;
        bool ok;
        double wert;
    };
    const Fall faelle[] = {
        {"", true, 0.0},
        {"   ", true, 0.0},
        {"-A", true, -10.0},
        {"A-B-C", true, 5.0},
        {"A - B + C", true, 9.0},
        {"A+10", true, 20.0},
        {"+A", true, 7.0},
        {"+B", false, 0.0},
        {"Text", false, 0.0},
        {"Fehlt + 1", false, 0.0},
        {"Klein + F", true, -2.5},
        {"A--5", true, 5.0},
        {"2.5", true, 2.5},
        {"a", false, 0.0},
        // A sign inside a number's exponent belongs to the number.
        {"1e-3", true, 0.001},
        {"A + 2.5E+1", true, 35.0},
        {"A-1e-1", true, 9.9},
        // Empty parts between signs count as 0; tabs are blanks.
        {"A++B", true, 13.0},
        {"A - -B", true, 7.0},
        {"\tA\t+\tB\t", true, 13.0},
        {"A+", true, 10.0},
        {"-", false, 0.0},
    };
    for (const Fall& f : faelle) {
        double wert = -1.0;
        EXPECT_EQ(BerechneVariablenAusdruck(&wert, f.term, &v), f.ok) << f.term;
        if (f.ok) {
            EXPECT_DOUBLE_EQ(wert, f.wert) << f.term;
        }
    }
    double wert = -1.0;
    EXPECT_TRUE(BerechneVariablenAusdruck(&wert, "4 + 1", nullptr));
    EXPECT_DOUBLE_EQ(wert, 5.0);
    EXPECT_FALSE(BerechneVariablenAusdruck(&wert, "A", nullptr));
}

// Long sums are evaluated in one pass: time and memory grow with the length
// of the term only, and the stack does not grow at all.
TEST(BerechneVariablenAusdruckTest, LongSumsInOnePass)
{
    CStoerkonturVariableArray v;
    v.Add("A", 1.0);
    std::string term = "A";
    for (int i = 1; i < 400000; ++i)
        term += (i % 4 == 3) ? " - A" : " + A";
    double wert = 0.0;
    ASSERT_TRUE(BerechneVariablenAusdruck(&wert, term, &v));
    EXPECT_DOUBLE_EQ(wert, 400000.0 - 2.0 * 100000.0);
    term += " + Fehlt";
    EXPECT_FALSE(BerechneVariablenAusdruck(&wert, term, &v));
}

TEST_F(MaschinenVariablenTest, GetWertAsksTheHostOnlyWithFlagOne)
{
    host.texts[34547] = "Variable %1 fehlt";
    CStoerkonturVariableArray v;
    double wert = 0.0;
    EXPECT_FALSE(v.GetWert(&wert, "Max_Z_Pos_Nierderhalter", 0));
    EXPECT_FALSE(v.GetWert(&wert, "Max_Z_Pos_Nierderhalter", 2));
    EXPECT_EQ(host.window.Count(), 0u);
    EXPECT_FALSE(v.GetWert(&wert, "Max_Z_Pos_Nierderhalter", 1));
    const auto messages = host.window.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].msg, krv::kMessageBoxRequest);
    EXPECT_EQ(messages[0].wParam, 48u);
    EXPECT_EQ(messages[0].Text(), "Variable Max_Z_Pos_Nierderhalter fehlt");
}

TEST(SpindelversatzTest, UnnumberedNamesFirstThenTheUnitsNumber)
{
    CStoerkonturVariableArray nummeriert;
    const char* achsen = "XYZ";
    for (int einheit = 1; einheit <= 2; ++einheit) {
        for (int i = 0; i < 3; ++i) {
            nummeriert.Add(krv::Format("Spindelversatz_%d_%c", einheit, achsen[i]), einheit * 10.0 + i);
            nummeriert.Add(krv::Format("Schwenkversatz_%d_%c", einheit, achsen[i]), einheit * 100.0 + i);
        }
    }
    CVektor spindel, schwenk;
    EXPECT_TRUE(nummeriert.GetSpindelversatz(0, &spindel, &schwenk));
    EXPECT_EQ(spindel, CVektor(10, 11, 12));
    EXPECT_EQ(schwenk, CVektor(100, 101, 102));
    EXPECT_TRUE(nummeriert.GetSpindelversatz(1, &spindel, &schwenk));
    EXPECT_EQ(spindel, CVektor(20, 21, 22));
    EXPECT_FALSE(nummeriert.GetSpindelversatz(2, &spindel, &schwenk));

    CStoerkonturVariableArray ohneNummer;
    for (int i = 0; i < 3; ++i) {
        ohneNummer.Add(krv::Format("Spindelversatz_%c", achsen[i]), 1.0 + i);
        ohneNummer.Add(krv::Format("Schwenkversatz_%c", achsen[i]), 5.0 + i);
    }
    EXPECT_TRUE(ohneNummer.GetSpindelversatz(0, &spindel, &schwenk));
    EXPECT_EQ(spindel, CVektor(1, 2, 3));
    EXPECT_EQ(schwenk, CVektor(5, 6, 7));
}

TEST(FormatVariablenNameTest, PadsToFortyTwoCharacters)
{
    std::string zeile;
    FormatVariablenName(&zeile, "Aufspannung_1_Y_Max");
    EXPECT_EQ(zeile, "Aufspannung_1_Y_Max" + std::string(23, ' ') + " = ");
    const std::string lang(42, 'N');
    EXPECT_EQ(FormatVariablenName(lang), lang + " = ");
    EXPECT_EQ(FormatVariablenName(lang + "X"), lang + "X = ");
}

// The machine variables read alike in Windows-1252 and in UTF-8 with or
// without byte-order mark: names and texts with umlauts keep their bytes.
TEST_F(MaschinenVariablenTest, Utf8AndWindowsCodePageGiveTheSameVariables)
{
    const std::string cp1252 = "/* Maschinenvariablen f\xFCr die KRV\n"
                               "Version Variablen-Datei = 1.0\n"
                               "Einf\xFCgh\xF6he_Spanner = 42.5\n"
                               "Bezeichnung = \"Gr\xF6\xDF"
                               "e \x80\"\n"
                               "Rechenwerte:\n"
                               "Doppelt = Einf\xFCgh\xF6he_Spanner + Einf\xFCgh\xF6he_Spanner\n";
    const std::string utf8 = krv::Cp1252ToUtf8(cp1252);
    for (const std::string& inhalt : {cp1252, utf8, "\xEF\xBB\xBF" + utf8}) {
        CStoerkonturVariableArray v;
        ASSERT_TRUE(LeseVariablenDatei(v, Write("SYSTEM_DATA.TXT", inhalt)));
        EXPECT_TRUE(Errors().empty());
        ASSERT_EQ(v.GetSize(), 3);
        EXPECT_DOUBLE_EQ(Zahl(v, "Einf\xFCgh\xF6he_Spanner"), 42.5);
        EXPECT_DOUBLE_EQ(Zahl(v, "Doppelt"), 85.0);
        std::string text;
        EXPECT_TRUE(GetVariablenText(&text, "Bezeichnung", &v));
        EXPECT_EQ(text, "Gr\xF6\xDF"
                        "e \x80");
    }
}

// A folder, a FIFO or a link to a device in place of the file is no file of
// machine variables: an error naming the file and why, never a wait.
TEST_F(MaschinenVariablenTest, EntriesThatAreNoFileAreErrorsNamingThem)
{
    std::filesystem::create_directory(dir / "ORDNER");
    ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "NULLEN");
    for (const char* name : {"ORDNER", "FIFO", "NULLEN"}) {
        host.window.Clear();
        CStoerkonturVariableArray v;
        EXPECT_FALSE(LeseVariablenDatei(v, dir / name)) << name;
        const auto fehler = Errors();
        ASSERT_EQ(fehler.size(), 1u) << name;
        EXPECT_EQ(fehler[0].m_nFehlerNr, 33502);
        EXPECT_EQ(fehler[0].m_strText3, (dir / name).string());
        EXPECT_NE(fehler[0].m_strText1.find("not a regular file"), std::string::npos) << fehler[0].m_strText1;
    }
}

// The reader posts nothing: the failure comes back with its number, kind,
// line and file, and the lines that did not stop it come back as notices
// before it, for the caller to report in that order.
TEST_F(MaschinenVariablenTest, ReadingAnswersItsFailureAndNoticesWithoutPosting)
{
    struct Fall {
        const char* name;
        std::string inhalt;  // "-": a file that does not exist
        int nummer, gruppe, zeile;
        std::vector<int> hinweisZeilen;  // lines of the notices (unterminated quotes)
    };
    const Fall faelle[] = {
        {"a good file", "A = 1\nT = \"text\"\n", 0, 0, 0, {}},
        {"an unterminated quote only", "A = 1\nT = \"text\n", 0, 0, 0, {2}},
        {"a quote, then a bad line", "T = \"x\nU = \"y\nB\n", 33501, 2, 3, {1, 2}},
        {"a bad version line", "Version Variablen-Datei\n", 33500, 2, 1, {}},
        {"a value off its range", "Max_Fuehrungsbahn_Z_Position = nan\n", 33501, 2, 1, {}},
        {"a missing file", "-", 33502, 1, 0, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        host.window.Clear();
        const std::filesystem::path pfad = f.inhalt == "-" ? dir / "FEHLT.TXT" : Write("S.TXT", f.inhalt);
        CStoerkonturVariableArray v;
        std::vector<CFehlerDaten> hinweise;
        const krv::Outcome gelesen = ReadMachineVariables(v, pfad, hinweise);
        EXPECT_TRUE(host.window.Messages().empty());
        EXPECT_EQ(gelesen.number(), f.nummer);
        if (!gelesen) {
            EXPECT_EQ(gelesen.error().m_nGruppe, f.gruppe);
            EXPECT_EQ(gelesen.error().m_nZeile, f.zeile);
            // The file is named: in detail 1 for a line, detail 3 for a file not opened.
            EXPECT_EQ(f.nummer == 33502 ? gelesen.error().m_strText3 : gelesen.error().m_strText1, pfad.string());
        }
        std::vector<int> zeilen;
        for (const CFehlerDaten& h : hinweise) {
            EXPECT_EQ(h.m_nFehlerNr, 33501);
            EXPECT_EQ(h.m_strText1, pfad.string());
            zeilen.push_back(h.m_nZeile);
        }
        EXPECT_EQ(zeilen, f.hinweisZeilen);
    }
}

TEST_F(MaschinenVariablenTest, EachReadAnswersWhatTheFileHoldsNow)
{
    // Read after read of one file, another file and a list that is not empty:
    // each answers the file's bytes at that moment, with its own path in the
    // notices (a changed byte of the same length counts as a change).
    struct Fall {
        const char* name;
        const char* datei;
        const char* inhalt;
        bool vorbelegt;  // the list holds X = 5 before the read
        std::vector<std::string> erwartet;
        std::vector<int> hinweisZeilen;
    };
    const Fall faelle[] = {
        {"a file", "A.TXT", "A = 1\nT = \"x\n", false, {"A=1.000000", "T=\"\""}, {2}},
        {"the same file again", "A.TXT", "A = 1\nT = \"x\n", false, {"A=1.000000", "T=\"\""}, {2}},
        {"one byte changed", "A.TXT", "A = 2\nT = \"x\n", false, {"A=2.000000", "T=\"\""}, {2}},
        {"the same bytes at another path", "B.TXT", "A = 2\nT = \"x\n", false, {"A=2.000000", "T=\"\""}, {2}},
        {"into a list that is not empty",
         "B.TXT",
         "A = 2\nT = \"x\n",
         true,
         {"X=5.000000", "A=2.000000", "T=\"\""},
         {2}},
        {"the first file as it was", "A.TXT", "A = 1\nT = \"x\n", false, {"A=1.000000", "T=\"\""}, {2}},
        {"a file without notices", "A.TXT", "A = 3\nT = \"y\"\n", false, {"A=3.000000", "T=\"y\""}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::filesystem::path pfad = Write(f.datei, f.inhalt);
        CStoerkonturVariableArray v;
        if (f.vorbelegt)
            v.Add("X", 5.0);
        std::vector<CFehlerDaten> hinweise;
        EXPECT_TRUE(ReadMachineVariables(v, pfad, hinweise).ok());
        std::vector<std::string> gelesen;
        for (const CStoerkonturVariable& variable : v.Variablen())
            gelesen.push_back(variable.m_strName + "=" +
                              (variable.IstDouble() ? std::to_string(std::get<double>(variable.m_Wert))
                                                    : "\"" + variable.GetText() + "\""));
        EXPECT_EQ(gelesen, f.erwartet);
        std::vector<int> zeilen;
        for (const CFehlerDaten& h : hinweise) {
            EXPECT_EQ(h.m_strText1, pfad.string());
            zeilen.push_back(h.m_nZeile);
        }
        EXPECT_EQ(zeilen, f.hinweisZeilen);
    }
}
