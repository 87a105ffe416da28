/*
 * Writes small BG text files into a temporary directory, reads them back through CBgDaten and
 * checks the header data, the macro calls and the errors that result. Two levels of failure run
 * through the tests: a bad header makes the reading return 1 with the error in the BG itself,
 * while a bad macro group leaves the return value at 0, keeps its error in its own entry and sets
 * the BG's status to 3. The files are put together from Kopf, Gruppe and the + operator, so that a
 * case spells out little more than the line it is about.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "jobs/BgCamServices.h"
#include "jobs/BgDaten.h"
#include "jobs/BgTextReader.h"

namespace {

// Gives every test a directory of its own, named after the process and the test, and removes it
// with its contents afterwards. Within one test the same file name is used again and again;
// opening it for writing empties it, so nothing of the case before remains.
class BgTextDatei : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs of other builds running at the same time apart.
        m_Dir = std::filesystem::temp_directory_path() /
                ("bgtext_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    // Writes the lines (CR LF) as the BG file and reads it with G groups.
    int Lesen(CBgDaten& bg, const std::vector<std::string>& zeilen, int gruppen = 3)
    {
        const auto pfad = m_Dir / "BGS00001.01";
        std::ofstream out(pfad, std::ios::binary);
        for (const auto& z : zeilen)
            out << z << "\r\n";
        // The stream buffers its output; without closing it here the reader could find an empty or
        // shortened file.
        out.close();
        // Mode 14 reads the macro calls without interpreting them, so no macro files have to
        // exist. The result is 1 when the header fails and 0 otherwise, even if single calls
        // failed; callers must look at m_nStatus as well.
        return bg.BgTextEinlesen(pfad, "BGS00001.01", gruppen, 14);
    }

    std::filesystem::path m_Dir;
};

const std::string kVersion11 = "Bg-Datei-Version: 11.0";
// The umlaut is written as the single byte E4, because the key is compared in the file's own
// encoding and not as UTF-8. Files of version 1.5 have the byte 84 in its place, and the reader
// tells the two keys apart.
const std::string kLaenge = std::string("Profill\xE4nge: 6000");
const std::string kTyp = "Profiltyp: 4711.01";

// Puts the version, length and profile type before the further lines. The version comes first
// because the reader's treatment of later keys depends on it; cases about a missing, damaged or
// misplaced one of these three lines write out the whole list instead.
std::vector<std::string> Kopf(std::vector<std::string> weitere = {})
{
    std::vector<std::string> z{kVersion11, kLaenge, kTyp};
    z.insert(z.end(), weitere.begin(), weitere.end());
    return z;
}

// Builds one macro call in the order the reader expects: call, side, mirror axes, parameter count,
// assignments. The count n is independent of the number of assignments passed, so a test can make
// the two disagree.
std::vector<std::string>
Gruppe(const std::string& seite, const std::string& name = "M000001",
       const std::vector<std::string>& zuweisungen = {"Parameter Zuweisung:Tiefe:keine Achszuordnung:2:U0 = 12"},
       int n = 1)
{
    std::vector<std::string> z{"Macro-Aufruf:Bohren:" + name, "Bearbeitungsseite:" + seite, "Spiegelachsen:Y-Achse",
                               "Anzahl Macro-Parameter: " + std::to_string(n)};
    z.insert(z.end(), zuweisungen.begin(), zuweisungen.end());
    return z;
}

// Joins line lists so that files can be written as header + group + group. A braced list cannot be
// an operand of +, which is why the callers spell out std::vector<std::string>{...} for loose
// lines.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(BgTextDatei, HeaderKeysAndValues)
{
    CBgDaten bg(0);
    // Blanks before the colon and after it are tolerated, as in "Soll-Anzahl  : 5". The counts
    // come back as text filled up to three digits, 5 as "005" and 12 as "012", and the length gets
    // one decimal, 6000 as "6000.0".
    ASSERT_EQ(Lesen(bg, {"Bg-Datei-Version: 11.0", "Info-Daten:Fenster links", "Schnittlage Endseiten:\\||/",
                         "Winkel Anfang-Ansicht: 45", "Winkel Ende-Draufsicht:135", "Positionsnummer:P7",
                         "Auftragsnummer:A123", "Soll-Anzahl  : 5", "Ist-Anzahl:12", kLaenge, kTyp,
                         "Einseiteiger Nullpunkt:3", "Festanschlag:1", "Spannen im Leerbereich:0",
                         "vorhandene Bearbeitungsseiten: oben, links und ende"}),
              0);
    const CBgKopfdaten& k = bg.m_Kopfdaten;
    EXPECT_EQ(bg.m_nStatus, 0);
    EXPECT_DOUBLE_EQ(k.m_dVersion, 11.0);
    EXPECT_EQ(k.m_strInfoDaten, "Fenster links");
    EXPECT_EQ(k.m_strSchnittlage, "\\||/");
    EXPECT_DOUBLE_EQ(k.m_dWinkelAnfangAnsicht, 45.0);
    EXPECT_DOUBLE_EQ(k.m_dWinkelEndeDraufsicht, 135.0);
    EXPECT_EQ(k.m_strPositionsnummer, "P7");
    EXPECT_EQ(k.m_strAuftragsnummer, "A123");
    EXPECT_EQ(k.m_strSollAnzahl, "005");
    EXPECT_EQ(k.m_strIstAnzahl, "012");
    EXPECT_EQ(k.m_strProfillaenge, "6000.0");
    EXPECT_EQ(k.m_strProfiltyp, "4711.01");
    // The file has 3 here: a value other than 0 is stored as 1.
    EXPECT_EQ(k.m_nEinseitigerNullpunkt, 1);
    EXPECT_EQ(k.m_nFestanschlag, 1);
    // The index is the side number, and index 0 stays 0. The words oben, links and ende set 1, 4
    // and 6; the "und" between them is no obstacle.
    EXPECT_EQ(k.m_Seiten, (std::array<uint8_t, 7>{0, 1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(k.m_strBgName, "BGS00001.01");
    EXPECT_FALSE(bg.m_Datei.IsOpen());
}

TEST_F(BgTextDatei, HeaderErrorsAndVersionRules)
{
    struct Fall {
        const char* name;
        std::vector<std::string> zeilen;
        int fehler;  // 0: read
        double anfangAnsicht;
        const char* laenge;
    };
    const std::string alt84 = std::string("Profill\x84nge: 6000000");
    // The angle counts from version 8.1 on. In version 8.0, or before a version line has been
    // read, the line is passed over without an error and the angle stays at its default of 90. The
    // length key must fit the version too: the old key gives thousandths, 6000000 becoming 6000.0,
    // and the new key in a 1.5 file is error 3006. A profile type needs a dot and may have ten
    // characters at most, so 1234567.01 passes and 12345678.01 does not.
    const Fall faelle[] = {
        {"angle before any version", {"Winkel Anfang-Ansicht: 85", kVersion11, kLaenge, kTyp}, 0, 90.0, "6000.0"},
        {"angle in version 8.0",
         {"Bg-Datei-Version: 8.0", "Winkel Anfang-Ansicht: 85", kLaenge, kTyp},
         0,
         90.0,
         "6000.0"},
        {"angle in version 8.1",
         {"Bg-Datei-Version: 8.1", "Winkel Anfang-Ansicht: 85", kLaenge, kTyp},
         0,
         85.0,
         "6000.0"},
        {"old length key", {"Bg-Datei-Version: 1.5", alt84, kTyp}, 0, 90.0, "6000.0"},
        {"new length key in an old file", {"Bg-Datei-Version: 1.5", kLaenge, kTyp}, 3006, 90.0, ""},
        {"ten characters", {kVersion11, kLaenge, "Profiltyp:1234567.01"}, 0, 90.0, "6000.0"},
        {"eleven characters", {kVersion11, kLaenge, "Profiltyp:12345678.01"}, 3008, 90.0, ""},
        {"no dot", {kVersion11, kLaenge, "Profiltyp:1234567"}, 3007, 90.0, ""},
        {"key without colon", {kVersion11, "Info-Daten Text", kLaenge, kTyp}, 3005, 90.0, ""},
        {"empty file", {}, 3003, 90.0, ""},
        {"no profile type", {kVersion11, kLaenge}, 3007, 90.0, ""},
        {"length nan", {kVersion11, "Profill\xE4nge: nan", kTyp}, 3005, 90.0, ""},
        {"length 0", {kVersion11, "Profill\xE4nge: 0", kTyp}, 3005, 90.0, ""},
        {"negative length", {kVersion11, "Profill\xE4nge: -1450", kTyp}, 3005, 90.0, ""},
        {"length beyond any bar", {kVersion11, "Profill\xE4nge: 1e308", kTyp}, 3005, 90.0, ""},
        {"negative target count", {kVersion11, kLaenge, kTyp, "Soll-Anzahl: -1"}, 3005, 90.0, ""},
        {"negative produced count", {kVersion11, kLaenge, kTyp, "Ist-Anzahl: -3"}, 3005, 90.0, ""},
    };
    for (const Fall& f : faelle) {
        CBgDaten bg(0);
        const int r = Lesen(bg, f.zeilen);
        const int nummer = bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
        // The expected angle and length are compared for files that are read; in the failing rows
        // these two columns are fillers.
        if (f.fehler == 0) {
            EXPECT_EQ(r, 0) << f.name << " " << nummer;
            EXPECT_DOUBLE_EQ(bg.m_Kopfdaten.m_dWinkelAnfangAnsicht, f.anfangAnsicht) << f.name;
            EXPECT_EQ(bg.m_Kopfdaten.m_strProfillaenge, f.laenge) << f.name;
        } else {
            EXPECT_EQ(r, 1) << f.name;
            EXPECT_EQ(bg.m_nStatus, 3) << f.name;
            EXPECT_EQ(nummer, f.fehler) << f.name;
        }
    }

    CBgDaten bg(0);
    // The error counts lines from 1, so the third line is 3. Text 1 holds the value alone and text
    // 3 the whole line as it stands in the file.
    ASSERT_EQ(Lesen(bg, {kVersion11, kLaenge, "Profiltyp:12345678.01"}), 1);
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nGruppe, 32);
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nZeile, 3);
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_strText1, "12345678.01");
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_strText3, "Profiltyp:12345678.01");
}

// Every number of the file is its whole value, finite and within what its
// use allows; anything else stops the reading of the header or of the call
// with an error that names the key and the value as the file has them.
TEST_F(BgTextDatei, DamagedNumbersAreErrorsNamingKeyAndValue)
{
    struct Fall {
        const char* name;
        std::vector<std::string> zeilen;
        bool imKopf;       // the header fails (else the first call)
        int fehler;        // error number
        const char* text;  // part of the error's text naming key and value; "" none asked
    };
    // Wraps one assignment in an otherwise good file, so that a failure can come from its value
    // alone.
    const auto mit = [](const std::string& zuweisung) {
        return Kopf() + Gruppe("oben:0", "M000001", {"Parameter Zuweisung:Tiefe:keine Achszuordnung:2:" + zuweisung});
    };
    // Opens the preset block and leads into group 2, where the clamp positions of the rows below
    // stand.
    const std::string gruppen[] = {"Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe:1", "Vorgaben fuer Gruppe:2"};
    // For plain input the error repeats the text of the file, such as "U0 = 14x50". Inside an
    // expression it names the number that is wrong, 7x in "2 * 7x". A value that can be read but
    // is too large is shown as the computed number, so 1000000 appears as 1e+06.
    const Fall faelle[] = {
        {"version with text", {"Bg-Datei-Version: 11x", kLaenge, kTyp}, true, 3005, "Bg-Datei-Version = 11x"},
        {"negative version", {"Bg-Datei-Version: -2.00999", kLaenge, kTyp}, true, 3005, "= -2.00999"},
        {"angle nan", Kopf({"Winkel Anfang-Ansicht: nan"}), true, 3005, "Winkel Anfang-Ansicht = nan"},
        {"angle no saw makes", Kopf({"Winkel Ende-Draufsicht: 999"}), true, 3005, "Winkel Ende-Draufsicht = 999"},
        {"count with text", Kopf({"Soll-Anzahl: 5x"}), true, 3005, "Soll-Anzahl = 5x"},
        {"length with text", {kVersion11, "Profill\xE4nge: 14x50", kTyp}, true, 3005, "= 14x50"},
        {"length overflowing", {kVersion11, "Profill\xE4nge: 1e400", kTyp}, true, 3005, "= 1e400"},
        {"switch word", Kopf({"Festanschlag: abc"}), true, 3005, "Festanschlag = abc"},
        {"clamp position overflowing",
         Kopf({gruppen[0], gruppen[1], gruppen[2], "Spannbockvorgabe: 1e400", "Ende Vorgaben fuer Gruppe"}), true, 3005,
         "Spannbockvorgabe = 1e400"},
        {"clamp position huge",
         Kopf({gruppen[0], gruppen[1], gruppen[2], "Spannbockvorgabe: 1e308", "Ende Vorgaben fuer Gruppe"}), true, 3005,
         "Spannbockvorgabe = 1e308"},
        {"group number with text", Kopf({gruppen[0], "Vorgaben fuer Gruppe:1x"}), true, 3005, ""},
        {"value overflowing", mit("U0 = 1e400"), false, 3005, "U0 = 1e400"},
        {"value with text", mit("U0 = 14x50"), false, 3005, "U0 = 14x50"},
        {"value with a dot too many", mit("U0 = 12.5.3"), false, 3005, "U0 = 12.5.3"},
        {"number with text in an expression", mit("U0 = 2 * 7x"), false, 3005, "U0 = 7x"},
        {"value beyond any part", mit("U0 = 1000000"), false, 3005, "U0 = 1e+06"},
        {"expression beyond any part", mit("U0 = 99999 * 99999"), false, 3005, "U0 = "},
        {"angle with text", Kopf() + Gruppe("oben:90x"), false, 7009, ""},
        {"parameter count with text",
         Kopf() + std::vector<std::string>{"Macro-Aufruf:Bohren:M000001", "Bearbeitungsseite:oben:0",
                                           "Spiegelachsen:", "Anzahl Macro-Parameter: 1x"},
         false, 7017, "Anzahl Macro-Parameter = 1x"},
        {"lock word",
         Kopf() + std::vector<std::string>{"Macro-Aufruf:Bohren:M000001", "Bearbeitungsseite:oben:0",
                                           "Makro gesperrt: ja", "Spiegelachsen:", "Anzahl Macro-Parameter: 0"},
         false, 7013, "Makro gesperrt = ja"},
        {"old value with text",
         std::vector<std::string>{"Bg-Datei-Version: 1.5", std::string("Profill\x84nge: 6000000"), kTyp} +
             Gruppe("oben:0", "M000001", {"Parameter Zuweisung:Tiefe:keine Achszuordnung: 1:U0 = 12500x"}),
         false, 7017, ""},
    };
    for (const Fall& f : faelle) {
        CBgDaten bg(0);
        const int r = Lesen(bg, f.zeilen);
        EXPECT_EQ(bg.m_nStatus, 3) << f.name;
        // A pointer, because the place of the error depends on the case: the BG for a header
        // error, the entry of the first call for an error in a macro group.
        const CFehlerDaten* fehler = &bg.m_FehlerInfo.GetFehlerDaten();
        if (f.imKopf) {
            EXPECT_EQ(r, 1) << f.name;
        } else {
            EXPECT_EQ(r, 0) << f.name;
            // ASSERT rather than EXPECT, since the next line reads entry 0. A failure here ends
            // the whole test, including the remaining rows.
            ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1) << f.name;
            const CMakroEintrag& aufruf = *bg.m_MakroEintraege.GetAt(0);
            EXPECT_EQ(aufruf.m_nStatus, 3) << f.name;
            fehler = &aufruf.m_FehlerInfo.GetFehlerDaten();
        }
        EXPECT_EQ(fehler->m_nFehlerNr, f.fehler) << f.name;
        // An empty f.text is found at position 0, so rows without an expected text pass this
        // check.
        EXPECT_NE(fehler->m_strText1.find(f.text), std::string::npos) << f.name << ": " << fehler->m_strText1;
        // The error names the file and the line.
        EXPECT_NE(fehler->m_strMeldung.find("BGS00001.01"), std::string::npos) << f.name;
        EXPECT_FALSE(fehler->m_strText3.empty()) << f.name;
    }

    // Plain numbers, blanks around them and expressions of numbers are read as before.
    CBgDaten bg(0);
    // The count passed to Gruppe is 2 to match the two assignments. The expression in the second
    // is evaluated while reading: 2 * (3 + 0.5) = 7.
    ASSERT_EQ(Lesen(bg, Kopf({"Soll-Anzahl:  7 ", "Winkel Anfang-Ansicht: 45.5"}) +
                            Gruppe("oben:0", "M000001",
                                   {"Parameter Zuweisung:Tiefe:keine Achszuordnung:2:U0 = 12.50",
                                    "Parameter Zuweisung:Weg:keine Achszuordnung:2:U1 = 2 * (3 + 0.5)"},
                                   2)),
              0);
    EXPECT_EQ(bg.m_nStatus, 0);
    EXPECT_EQ(bg.m_Kopfdaten.m_strSollAnzahl, "007");
    EXPECT_DOUBLE_EQ(bg.m_Kopfdaten.m_dWinkelAnfangAnsicht, 45.5);
    ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1);
    EXPECT_DOUBLE_EQ(bg.m_MakroEintraege.GetAt(0)->m_MakroParameter[0].m_dWert, 12.5);
    EXPECT_DOUBLE_EQ(bg.m_MakroEintraege.GetAt(0)->m_MakroParameter[1].m_dWert, 7.0);
}

TEST_F(BgTextDatei, GroupPresetBlock)
{
    // The line of group 1 is followed directly by that of group 2, so group 1 has neither clamps
    // nor an end line of its own. Groups 2 and 3 are each closed by "Ende Vorgaben fuer Gruppe".
    // The three groups match the default of Lesen.
    const std::vector<std::string> dreiGruppen{
        "Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe:1",  "Vorgaben fuer Gruppe:2",
        "Spannbockvorgabe: 100",    "Spannbockvorgabe: 250.5", "Ende Vorgaben fuer Gruppe",
        "Vorgaben fuer Gruppe:3",   "Spannbockvorgabe: 700",   "Ende Vorgaben fuer Gruppe"};
    {
        CBgDaten bg(0);
        ASSERT_EQ(Lesen(bg, Kopf(dreiGruppen) + std::vector<std::string>{"Festanschlag:1"}), 0);
        const CBgKopfdaten& k = bg.m_Kopfdaten;
        EXPECT_EQ(k.m_nSpannvorgabenBenutzen, 1);
        EXPECT_EQ(k.m_nVorgabenGelesen, 1);
        ASSERT_EQ(k.m_Presettings.size(), 3u);
        EXPECT_TRUE(k.m_Presettings[0].m_Clamps.empty());
        // The index is the group number minus 1, so this is group 2 with its clamps in file order.
        ASSERT_EQ(k.m_Presettings[1].m_Clamps.size(), 2u);
        EXPECT_DOUBLE_EQ(k.m_Presettings[1].m_Clamps[1].Position, 250.5);
        EXPECT_DOUBLE_EQ(k.m_Presettings[2].m_Clamps[0].Position, 700.0);
        EXPECT_EQ(k.m_nFestanschlag, 1);  // the line after the block is tested for the last keys
    }
    {
        // Only groups 1 and 2 of 3: both flags are cleared.
        CBgDaten bg(0);
        ASSERT_EQ(Lesen(bg, Kopf({"Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe:1", "Vorgaben fuer Gruppe:2",
                                  "Ende Vorgaben fuer Gruppe"})),
                  0);
        // The reading itself succeeds: a block with too few groups is not an error, its
        // presettings are just not used.
        EXPECT_EQ(bg.m_Kopfdaten.m_nSpannvorgabenBenutzen, 0);
        EXPECT_EQ(bg.m_Kopfdaten.m_nVorgabenGelesen, 0);
    }
    {
        // A key of the first part on the line that ends the block is not recognised.
        CBgDaten bg(0);
        ASSERT_EQ(Lesen(bg, Kopf(dreiGruppen) + std::vector<std::string>{"Positionsnummer:99", "Info-Daten:x"}), 0);
        EXPECT_EQ(bg.m_Kopfdaten.m_strPositionsnummer, "");
        EXPECT_EQ(bg.m_Kopfdaten.m_strInfoDaten, "x");
    }
    struct Fehlerfall {
        std::vector<std::string> block;
        int fehler;
    };
    // The groups must come in order starting with 1, group lines and clamp lines need their colon,
    // and a foreign line within a group is refused, each with 3005. The last row is well formed
    // but stops before the end line, which counts as the end of the file, 3003.
    const Fehlerfall fehlerfaelle[] = {
        {{"Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe:2"}, 3005},
        {{"Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe:1", "Vorgaben fuer Gruppe:3"}, 3005},
        {{"Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe 1"}, 3005},
        {{"Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe:1", "Vorgaben fuer Gruppe:2", "Spannbockvorgabe 5"}, 3005},
        {{"Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe:1", "Vorgaben fuer Gruppe:2", "anderes"}, 3005},
        {{"Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe:1", "Vorgaben fuer Gruppe:2", "Spannbockvorgabe:5"}, 3003},
    };
    for (const Fehlerfall& f : fehlerfaelle) {
        CBgDaten bg(0);
        EXPECT_EQ(Lesen(bg, Kopf(f.block)), 1) << f.block.back();
        EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, f.fehler) << f.block.back();
    }
}

TEST_F(BgTextDatei, MacroGroupsSideRotationNameAndParameters)
{
    CBgDaten bg(0);
    // The group line "Makro-Gruppe" belongs to the call that follows it and makes no entry of its
    // own, so three calls give three entries. The stray last line stands after a finished group
    // and is skipped without an error.
    ASSERT_EQ(Lesen(bg, Kopf() + Gruppe("oben:90") + Gruppe("links:270", "M00002303") +
                            std::vector<std::string>{"Makro-Gruppe:Schloss:4", "Macro-Aufruf:Schloss:M000003",
                                                     "Bearbeitungsseite:ende:2", "Makro gesperrt:1",
                                                     "Trennschnitt-Makro", "Spiegelachsen:X-Achse Z-Achse",
                                                     "Anzahl Macro-Parameter:0", "irgendeine Zeile"}),
              0);
    ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 3);
    const CMakroEintrag& g0 = *bg.m_MakroEintraege.GetAt(0);
    EXPECT_EQ(g0.m_nStatus, 0);
    EXPECT_EQ(g0.m_nGelesen, 1);
    EXPECT_EQ(g0.m_pTeilbearbeitung, &bg);
    EXPECT_EQ(g0.m_MakroDaten.m_strMakroName, "Bohren");
    EXPECT_EQ(g0.m_MakroDaten.m_strMakroDatei, "M000001");
    EXPECT_EQ(g0.m_MakroDaten.m_nSeite, 1);
    // The rotation is kept in quarter turns: 90 degrees become 1 and 270 become 3. A small number
    // such as the 2 in "ende:2" is taken as quarter turns already.
    EXPECT_EQ(g0.m_MakroDaten.m_nDrehung, 1);
    EXPECT_EQ(g0.m_MakroDaten.m_nDrehungKopie, 1);
    // The mirror axes are added up as bits, X = 1, Y = 2 and Z = 4, so X and Z together give 5
    // below.
    EXPECT_EQ(g0.m_MakroDaten.m_nSpiegelachsen, 2);
    ASSERT_EQ(g0.m_MakroParameter.size(), 1u);
    EXPECT_DOUBLE_EQ(g0.m_MakroParameter[0].m_dWert, 12.0);
    const CMakroDaten& g1 = bg.m_MakroEintraege.GetAt(1)->m_MakroDaten;
    // A name of nine characters is split: M00002303 is the macro file M000023 and the table number
    // 03. The name of the first call has seven characters and is the file alone.
    EXPECT_EQ(g1.m_strMakroDatei, "M000023");
    EXPECT_EQ(g1.m_strTabellenNr, "03");
    EXPECT_EQ(g1.m_nSeite, 4);
    EXPECT_EQ(g1.m_nDrehung, 3);
    const CMakroEintrag& g2 = *bg.m_MakroEintraege.GetAt(2);
    EXPECT_EQ(g2.m_strGruppe, "Schloss");
    EXPECT_EQ(g2.m_nGruppe, 4);
    EXPECT_EQ(g2.m_MakroDaten.m_nSeite, 6);
    EXPECT_EQ(g2.m_MakroDaten.m_nDrehung, 2);
    EXPECT_EQ(g2.m_nGesperrt, 1);
    EXPECT_EQ(g2.m_MakroDaten.m_nSpiegelachsen, 5);
    // Locked calls are still entered in the list; the header just counts them.
    EXPECT_EQ(bg.m_Kopfdaten.m_nGesperrteMakros, 1);
    EXPECT_EQ(bg.m_nStatus, 0);
}

TEST_F(BgTextDatei, FailingMacroGroupsKeepTheirErrorAndReadingGoesOn)
{
    const std::string z = "Parameter Zuweisung:Tiefe:keine Achszuordnung:2:U0 = 1";
    struct Fall {
        const char* name;
        std::vector<std::string> gruppe;
        int fehler;
        bool folgeGruppe;  // a good group follows and must still be read
    };
    // The number in each row tells which step of reading the group failed, so the order of the
    // lines in a group matters. Without the side line the mirror line is found in its place,
    // giving 7005; without the mirror line it is the count line, giving 7012. Too many assignments
    // are 7020, too few 7022. The last row has no following group, because the end of the file
    // within the group is its point.
    const Fall faelle[] = {
        {"angle 45", Gruppe("oben:45"), 7009, true},
        {"side word Oben", Gruppe("Oben:90"), 7007, true},
        {"name of 11 characters", Gruppe("oben:0", "M0000010203"), 7002, true},
        {"three assignments for two", Gruppe("oben:0", "M000001", {z, z, z}, 2), 7020, true},
        {"one assignment for two", Gruppe("oben:0", "M000001", {z}, 2), 7022, true},
        {"no side line", {"Macro-Aufruf:Bohren:M000001", "Spiegelachsen:", "Anzahl Macro-Parameter:0"}, 7005, true},
        {"no mirror line",
         {"Macro-Aufruf:Bohren:M000001", "Bearbeitungsseite:oben:0", "Anzahl Macro-Parameter:0"},
         7012,
         true},
        {"no second colon", {"Macro-Aufruf:Bohren"}, 7001, true},
        {"group without number", {"Makro-Gruppe:Schloss", "Anzahl Macro-Parameter:0"}, 70000, true},
        {"file ends in the group", {"Macro-Aufruf:Bohren:M000001"}, 3003, false},
    };
    for (const Fall& f : faelle) {
        CBgDaten bg(0);
        // In rows such as "one assignment for two" and "no second colon" the line at which the
        // group fails, or the one right after it, already starts the next group. The reader must
        // not use that line up, or the following call would be lost.
        EXPECT_EQ(Lesen(bg, Kopf() + f.gruppe + (f.folgeGruppe ? Gruppe("unten:180") : std::vector<std::string>{})), 0)
            << f.name;
        EXPECT_EQ(bg.m_nStatus, 3) << f.name;
        ASSERT_GE(bg.m_MakroEintraege.GetSize(), 1) << f.name;
        const CMakroEintrag& erster = *bg.m_MakroEintraege.GetAt(0);
        // A failed group keeps its place in the list with status 3 and m_nGelesen 0, so its error
        // can be found by the position of the call.
        EXPECT_EQ(erster.m_nStatus, 3) << f.name;
        EXPECT_EQ(erster.m_nGelesen, 0) << f.name;
        EXPECT_EQ(erster.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, f.fehler) << f.name;
        if (f.folgeGruppe) {
            // The group after the failing one is still read.
            ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 2) << f.name;
            // The following group is on side unten, 3, which no failing row uses, so the entry
            // cannot be mistaken for a second reading of the first one.
            const CMakroEintrag& letzter = *bg.m_MakroEintraege.GetAt(1);
            EXPECT_EQ(letzter.m_nStatus, 0) << f.name;
            EXPECT_EQ(letzter.m_MakroDaten.m_nSeite, 3) << f.name;
        }
    }
}

TEST_F(BgTextDatei, OldAssignmentsAndAxisCorrection)
{
    CBgDaten bg(0);
    // The header is written out because Kopf has the new version and length key. The two
    // assignments differ in the unit field: the first has 1 and is converted to unit 2, the second
    // has 2 already and its 30 is not divided by 1000.
    ASSERT_EQ(
        Lesen(bg, std::vector<std::string>{"Bg-Datei-Version: 1.5", std::string("Profill\x84nge: 6000000"), kTyp} +
                      Gruppe("oben:0", "M000001",
                             {"Parameter Zuweisung:Tiefe:keine Achszuordnung: 1:U0 = 12500",
                              "Parameter Zuweisung:Weg:Y-Minus-Relativ:2:U1 = 30"},
                             2)),
        0);
    ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1);
    const CMakroEintrag& g = *bg.m_MakroEintraege.GetAt(0);
    ASSERT_EQ(g.m_nStatus, 0) << g.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    EXPECT_DOUBLE_EQ(g.m_MakroParameter[0].m_dWert, 12.5);  // thousandths of a millimetre in old files
    EXPECT_EQ(g.m_MakroParameter[0].m_nEinheit, 2);
    // A minus axis becomes the plus axis with the value negated (offset 0).
    EXPECT_DOUBLE_EQ(g.m_MakroParameter[1].m_dWert, -30.0);
    EXPECT_EQ(g.m_MakroParameter[1].m_nAchse, 2);
}

TEST(BgTextReader, BgNamesAndFields)
{
    using namespace krv::bgtext;
    // The prefix may be in upper or lower case, and the extension needs two digits. The refused
    // names with a slash, a backslash or leading dots are as long as a good name, so it is their
    // characters that rule them out.
    EXPECT_TRUE(IstBgName("BGS00001.01"));
    EXPECT_TRUE(IstBgName("bge12345.99"));
    EXPECT_FALSE(IstBgName("BGS00001.1"));
    EXPECT_FALSE(IstBgName("../S0001.01"));
    EXPECT_FALSE(IstBgName("BG/00001.01"));
    EXPECT_FALSE(IstBgName("BG\\00001.01"));
    EXPECT_FALSE(IstBgName("XXS00001.01"));
    std::string f;
    // Fields are counted from 0 and separated by colons, so index 2 of "a:b:c" is "c". With two
    // fields there is no index 2, and the result is false.
    EXPECT_TRUE(Feld("a:b:c", 2, f));
    EXPECT_EQ(f, "c");
    EXPECT_FALSE(Feld("a:b", 2, f));
    // The words are compared with their case. An unknown word gives 0, which is not the number of
    // a side.
    EXPECT_EQ(SeiteAusWort("rechts"), 2);
    EXPECT_EQ(SeiteAusWort("Oben"), 0);
}

TEST_F(BgTextDatei, CutShortFilesEndInAResult)
{
    // Every prefix of a full BG file is read or refused, never taken beyond its end.
    const std::vector<std::string> voll =
        Kopf({"Spannvorgaben benutzen:1", "Vorgaben fuer Gruppe:1", "Vorgaben fuer Gruppe:2", "Spannbockvorgabe: 100",
              "Ende Vorgaben fuer Gruppe", "Vorgaben fuer Gruppe:3", "Ende Vorgaben fuer Gruppe",
              "vorhandene Bearbeitungsseiten: oben"}) +
        std::vector<std::string>{"Makro-Gruppe:Schloss:1"} +
        Gruppe("oben:90", "M00000101",
               {"Parameter Zuweisung:Tiefe:keine Achszuordnung:2:U0 = 12",
                "Parameter Zuweisung:Weg:Y-Minus-Relativ:2:U1 = E3 / 2 + P4"},
               2);
    std::string text;
    for (const auto& z : voll)
        text += z + "\r\n";
    // The bound is inclusive, so the loop runs from the empty file to the complete one. Cutting by
    // bytes also hits places within a key, within a number and between CR and LF.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const auto pfad = m_Dir / "BGS00001.01";
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before it is read.
        std::ofstream(pfad, std::ios::binary) << text.substr(0, n);
        CBgDaten bg(0);
        const int r = bg.BgTextEinlesen(pfad, "BGS00001.01", 3, 14);
        EXPECT_TRUE(r == 0 || r == 1) << n;
        EXPECT_FALSE(bg.m_Datei.IsOpen()) << n;
        // The reverse is not checked: a file cut within the macro group can return 0 while the BG
        // has status 3, because the error then belongs to the call.
        if (r == 1) {
            EXPECT_EQ(bg.m_nStatus, 3) << n;
        }
        // The uncut file must be read without errors; otherwise the loop would also pass with a
        // reader that refuses everything.
        if (n == text.size()) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(bg.m_nStatus, 0);
            ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1);
            EXPECT_EQ(bg.m_MakroEintraege.GetAt(0)->m_MakroParameter.size(), 2u);
        }
    }
}

TEST_F(BgTextDatei, HeaderReaderLeavesTheFileAtTheFirstMacroLine)
{
    const auto pfad = m_Dir / "BGS00001.01";
    {
        std::ofstream out(pfad, std::ios::binary);
        // The lines end in LF alone here, unlike those written by Lesen; the reader accepts both.
        for (const auto& z : Kopf({"Info-Daten:x"}) + Gruppe("oben:0"))
            out << z << "\n";
    }
    CBgDaten bg(0);
    // The last argument decides whether the file is closed afterwards. With false it stays open in
    // m_Datei, so that the macro groups can be read on from there. The caller owns the header that
    // is returned.
    std::unique_ptr<CBgKopfdaten> kopf = bg.BgKopfdatenLesenAusDatei(pfad, "BGS00001.01", 3, false);
    ASSERT_TRUE(kopf);
    EXPECT_EQ(kopf->m_nGueltig, 1);
    // Three lines of Kopf and the info line make 4. The macro line that ended the header is not
    // counted, and the next ReadLine delivers it again.
    EXPECT_EQ(bg.m_nZeilenZaehler, 4);
    ASSERT_TRUE(bg.m_Datei.IsOpen());
    std::string zeile;
    ASSERT_TRUE(bg.m_Datei.ReadLine(zeile));
    EXPECT_EQ(zeile, "Macro-Aufruf:Bohren:M000001");

    CBgDaten zu(0);
    ASSERT_TRUE(zu.BgKopfdatenLesenAusDatei(pfad, "BGS00001.01", 3, true));
    EXPECT_FALSE(zu.m_Datei.IsOpen());

    CBgDaten fehlt(0);
    // A file that cannot be opened gives a null pointer instead of a header, with the reason in
    // the BG's error data.
    EXPECT_FALSE(fehlt.BgKopfdatenLesenAusDatei(m_Dir / "BGS00009.01", "BGS00009.01", 3, true));
    EXPECT_EQ(fehlt.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 3001);
    EXPECT_EQ(fehlt.m_FehlerInfo.GetFehlerDaten().m_nGruppe, 1);
}

TEST_F(BgTextDatei, CallsAreInterpretedOnlyWhenTheModeAsksForIt)
{
    // The third call is locked, so that the same file shows both how a call is interpreted and how
    // it is passed over. Lesen is not used because it is fixed to mode 14.
    const auto zeilen = Kopf() + Gruppe("oben:0") + Gruppe("oben:0", "M000002") +
                        std::vector<std::string>{"Macro-Aufruf:Gesperrt:M000003", "Bearbeitungsseite:oben:0",
                                                 "Makro gesperrt:1", "Spiegelachsen:", "Anzahl Macro-Parameter:0"};
    const auto pfad = m_Dir / "BGS00001.01";
    {
        std::ofstream out(pfad, std::ios::binary);
        for (const auto& z : zeilen)
            out << z << "\n";
    }
    // Mode 8 interprets every unlocked call: here no macro file exists, so
    // those calls fail with the interpreter's error and make no entries.
    CBgDaten bg(0);
    ASSERT_EQ(bg.BgTextEinlesen(pfad, "BGS00001.01", 3, 8), 0);
    ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 3);
    for (int i = 0; i < 2; ++i) {
        const CMakroEintrag& aufruf = *bg.m_MakroEintraege.GetAt(i);
        EXPECT_EQ(aufruf.m_nStatus, 3) << i;
        EXPECT_NE(aufruf.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 0) << i;
        // A call that fails must not leave its macro file open.
        EXPECT_FALSE(aufruf.m_Datei.IstOffen()) << i;
    }
    EXPECT_EQ(bg.m_MakroEintraege.GetAt(2)->m_nStatus, 0);  // locked: not interpreted
    EXPECT_EQ(bg.m_Kopfdaten.m_nGesperrteMakros, 1);
    EXPECT_EQ(bg.m_nStatus, 3);
    EXPECT_EQ(bg.m_BasisEintraege.GetSize(), 0);
    CHWQFehlerInfo fehler;
    // The BG has no error of its own here, since its header was read; GetFehler reports the number
    // found in the first failed call.
    ASSERT_TRUE(bg.GetFehler(fehler));
    EXPECT_EQ(fehler.GetFehlerDaten().m_nFehlerNr,
              bg.m_MakroEintraege.GetAt(0)->m_FehlerInfo.GetFehlerDaten().m_nFehlerNr);

    // Mode 14 reads the calls without interpreting them.
    CBgDaten nurLesen(0);
    ASSERT_EQ(nurLesen.BgTextEinlesen(pfad, "BGS00001.01", 3, 14), 0);
    EXPECT_EQ(nurLesen.m_nStatus, 0);
    for (const CMakroEintrag& aufruf : nurLesen.m_MakroEintraege)
        EXPECT_EQ(aufruf.m_nStatus, 0);
}
