#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturDateiText.h"
#include "frame/StoerkonturVariable.h"
#include "frame/tests/FrameBTestHost.h"
#include "platform/Text.h"

using framebtest::HostFixture;

namespace {

class BoxFileTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        variablen.Add("Spindelversatz_Z", 120.5);
        variablen.Add("Text", std::string("nicht im Vorspann"));
        variablen.Add("spindelversatz_z", 1.0);  // same script name: the first one counts
        variablen.Add("Name mit Blank", 3.0);    // no script name: left out
    }

    // A box block of a spindle box with the given file reference.
    static std::string Quader(int index, int bezug, const char* typ = "Spindel-Quader", const char* x = "10")
    {
        return "Quaderindex = " + std::to_string(index) +
               "\n"
               "Quader Typ = " +
               std::string(typ) +
               "\n"
               "Indedx Bezugsquader = " +
               std::to_string(bezug) +
               "\n"
               "Ausdehnvektor X-Achse = " +
               std::string(x) +
               "\n"
               "Ausdehnvektor Y-Achse = 20\n"
               "Ausdehnvektor Z-Achse = 30\n";
    }

    bool Lesen(const std::string& inhalt, const std::string* zustand = nullptr)
    {
        host.window.Clear();
        return Gemeldet(datei.DateiLesen(&variablen, Write("Q.TXT", inhalt), 0, zustand));
    }

    // Reads inhalt afresh: two boxes, the first inserted at that z.
    void ErsterQuaderZ(const std::string& inhalt, double erwartet)
    {
        datei = CStoerkonturDatei();
        ASSERT_TRUE(Lesen(inhalt));
        std::vector<CKollQuader> quader;
        ASSERT_TRUE(datei.GetQuaderListe(quader));
        ASSERT_EQ(quader.size(), 2u);
        EXPECT_DOUBLE_EQ(quader[0].Einfuegvektor.z, erwartet);
    }

    // Tells the host of the outcome as the module's callers do.
    static bool Gemeldet(const krv::Outcome& ergebnis)
    {
        CStoerkonturDatei::Melden(ergebnis);
        return ergebnis.ok();
    }

    int FehlerAnzahl(int nummer)
    {
        int n = 0;
        for (const CFehlerDaten& f : Errors())
            n += f.m_nFehlerNr == nummer;
        return n;
    }

    CStoerkonturVariableArray variablen;
    CStoerkonturDatei datei;
};

const std::string kSpindelKopf = "/* Spindel der KRV\n"
                                 "/* Version: 2.5\n"
                                 "Typ Quader-Datei = Spindel Quader-Datei\n"
                                 "Typ Spindel = Gabel-Spindel AC-Achse\n"
                                 "Spindelhersteller = HSD\n"
                                 "Anzahl Quadergruppen = 1\n"
                                 "Index Einf\xFCgquader Aufnahme = 1\n";

}  // namespace

TEST_F(BoxFileTest, ReadsHeaderBoxesAndFormulas)
{
    const std::string inhalt = kSpindelKopf + "Anzahl Zust\xE4nde = 1\n"
                                              "Index A-Achs Quader = 1\n"
                                              "Index Messanschlag-Quader = 0\n"
                                              "Wz-Drehung A-Achse = 90.1\n"
                                              "Zustand = 1\n"
                                              "Beschreibung = Grundstellung\n"
                                              "Anzahl Quader = 2\n"
                                              "Quaderindex = 0\n"
                                              "Quader Typ = Neutraler-Maschinen-Quader\n"
                                              "Einf\xFCgvektor X-Achse = 300.0\n"
                                              "Einf\xFCgvektor Y-Achse = -300.0\n"
                                              "Einf\xFCgvektor Z-Achse = Spindelversatz_Z + 10\n"
                                              "Einf\xFCgdrehung A-Achse = 0.1\n"
                                              "Ausdehnvektor X-Achse =\n"
                                              "Farbanteil-Gr\xFCn = 0.5\n"
                                              "Anzeige aktiv = TRUE\n"
                                              "X_Achse verschieben aktiv = FALSE\n"
                                              "3-D-K\xF6rper = Polygon 3-D\n"
                                              "Ausrichtung 3-D-K\xF6rper = Ausrichtung Z-Achse\n"
                                              "Fasen-Lage = Fase beidseitig\n"
                                              "Anzahl Polygonpunkte = 2\n"
                                              "Polygonpunkt = X=1.5 Y:2 Z=-3\n"
                                              "Polygonpunkt = Y=4\n"
                                              "Ende Polygonpunkte =\n"
                                              "\n"
                                              "Quaderindex = 1\n"
                                              "Quader Typ = Spindel-Quader\n"
                                              "Indedx Bezugsquader = 0\n"
                                              "A-Achse drehen aktiv = TRUE\n";
    ASSERT_TRUE(Lesen(inhalt)) << Errors().size();
    EXPECT_TRUE(datei.IstGelesen());
    EXPECT_DOUBLE_EQ(datei.GetVersion(), 2.5);
    EXPECT_EQ(datei.GetDateiTyp(), kQuaderDateiSpindel);
    EXPECT_EQ(datei.GetSpindelTyp(), 3);
    EXPECT_EQ(datei.GetSpindelHersteller(), "HSD");
    EXPECT_EQ(datei.GetBeschreibung(), "Grundstellung");
    EXPECT_DOUBLE_EQ(datei.m_dWzDrehungA, static_cast<double>(90.1f));
    EXPECT_DOUBLE_EQ(datei.m_dWzDrehungB, 9999.9);
    EXPECT_EQ(datei.GetSonderQuader()[kSonderAAchse], 1);
    EXPECT_EQ(datei.GetSonderQuader()[kSonderMessanschlag], 0);
    EXPECT_EQ(datei.GetSonderQuader()[kSonderWZW], -1);

    std::vector<CKollQuader> quader;
    std::vector<int> einfueg, sonder;
    ASSERT_TRUE(datei.GetQuaderListe(quader, &einfueg, &sonder));
    ASSERT_EQ(quader.size(), 2u);
    EXPECT_EQ(einfueg, std::vector<int>{1});
    EXPECT_EQ(sonder.size(), 19u);
    const CKollQuader& q0 = quader[0];
    EXPECT_EQ(q0.QuaderTyp, kQuaderNeutralMaschine);
    EXPECT_DOUBLE_EQ(q0.Einfuegvektor.x, 300.0);
    EXPECT_DOUBLE_EQ(q0.Einfuegvektor.y, -300.0);  // through the formula host: it has a sign
    EXPECT_DOUBLE_EQ(q0.Einfuegvektor.z, 130.5);   // the variable as the preamble writes it
    EXPECT_DOUBLE_EQ(q0.Einfuegdrehung.A, static_cast<double>(0.1f));
    EXPECT_DOUBLE_EQ(q0.Ausdehnvektor.x, 0.0);
    EXPECT_FLOAT_EQ(q0.FarbanteilGruen, 0.5f);
    EXPECT_EQ(q0.AnzeigeAktiv, 1);
    EXPECT_EQ(q0.XVerschiebenAktiv, 0);
    EXPECT_EQ(q0.YVerschiebenAktiv, 1);
    EXPECT_EQ(q0.Koerper3D, kKoerperPolygon3D);
    EXPECT_EQ(q0.Ausrichtung3DKoerper, 3);
    EXPECT_EQ(q0.FasenLage, 3);
    ASSERT_EQ(q0.GetAnzahlPolygonpunkte(), 2);
    EXPECT_EQ(q0.Polygonpunkt(0), CVektor(1.5, 2, -3));
    EXPECT_EQ(q0.Polygonpunkt(1), CVektor(0, 4, 0));
    const CKollQuader& q1 = quader[1];
    EXPECT_EQ(q1.IndexBezugsquader, 0);
    EXPECT_EQ(q1.ADrehenAktiv, 1);
    EXPECT_EQ(q1.QuaderNummer, 1);
    // Fields that Initialisieren leaves keep the value of the box before.
    EXPECT_DOUBLE_EQ(q1.Einfuegvektor.z, 130.5);
    EXPECT_EQ(q1.Koerper3D, kKoerperRechteck3D);
    EXPECT_EQ(q1.GetAnzahlPolygonpunkte(), 0);
}

TEST_F(BoxFileTest, MalformedFilesAreUnreadable)
{
    const std::string zustand = "Zustand = 1\nBeschreibung = A\n";
    const std::string spindel = kSpindelKopf + zustand + Quader(0, -1) + Quader(1, 0);
    ASSERT_TRUE(Lesen(spindel));
    const char* const faelle[] = {
        // no insertion box in a spindle file
        "Typ Quader-Datei = Spindel Quader-Datei\nZustand = 1\nQuaderindex = 0\nQuader Typ = Spindel-Quader\n",
        // misspelt box type
        "Zustand = 1\nQuaderindex = 0\nQuader Typ = Spindel-Qader\n",
        // a gap in the numbering
        "Zustand = 1\nQuaderindex = 1\nQuader Typ = Spindel-Quader\n",
        // a reference to no earlier box
        "Zustand = 1\nQuaderindex = 0\nIndedx Bezugsquader = 3\n",
        // a box key without '='
        "Zustand = 1\nQuaderindex = 0\nQuader Typ Spindel-Quader\n",
        // a header key without '='
        "Typ Spindel\nZustand = 1\n",
        // a special index equal to the number of boxes
        "Index WZW Quader = 1\nZustand = 1\nQuaderindex = 0\n",
        // a formula that fails
        "Zustand = 1\nQuaderindex = 0\nAusdehnvektor X-Achse = (2 *\n",
        // two states without a state name
        "Anzahl Zust\xE4nde = 2\nZustand = 1\n",
        "Anzahl Quadergruppen = 2\nZustand = 1\n",
        "Zustand = 1\nQuaderindex = 0\nIndex Quadergruppe = 1\n",
        // more polygon points than announced, and fewer
        "Zustand = 1\nQuaderindex = 0\nAnzahl Polygonpunkte = 1\nPolygonpunkt = X=1\nPolygonpunkt = X=2\n",
        "Zustand = 1\nQuaderindex = 0\nAnzahl Polygonpunkte = 2\nPolygonpunkt = X=1\nEnde Polygonpunkte =\n",
        // an undefined compound
        "Zustand = 1\nVerbund einf\xFCgen = Fehlt\n\n\n\n\n",
    };
    for (const char* fall : faelle) {
        EXPECT_FALSE(Lesen(fall)) << fall;
        EXPECT_FALSE(datei.IstGelesen());
        EXPECT_EQ(FehlerAnzahl(33520), 1) << fall;
        std::vector<CKollQuader> quader;
        EXPECT_FALSE(datei.GetQuaderListe(quader));
    }
    const auto fehler = Errors();
    ASSERT_FALSE(fehler.empty());
    EXPECT_EQ(fehler[0].m_nGruppe, 2);
    EXPECT_EQ(fehler[0].m_strMeldung, (dir / "Q.TXT").string());

    // A clamp file needs no insertion box. (A fresh object: header fields
    // that a file does not give keep the values of the file read before.)
    datei = CStoerkonturDatei();
    EXPECT_TRUE(Lesen("Typ Quader-Datei = Spannbock Quader-Datei\nZustand = 1\n" + Quader(0, -1, "Spannbock-Quader")));
}

// A formula that doubles a string 40 times would need a terabyte: the formula
// host ends it with an error and the file is unreadable, no exception escapes.
TEST_F(BoxFileTest, FormulaBuildingAHugeStringIsAnErrorNotACrash)
{
    std::string formel = "1: s = \"ab\"";
    for (int i = 0; i < 40; ++i)
        formel += ": s = s & s";
    bool gelesen = true;
    EXPECT_NO_THROW(gelesen = Lesen("Zustand = 1\nQuaderindex = 0\nAusdehnvektor X-Achse = " + formel + "\n"));
    EXPECT_FALSE(gelesen);
    EXPECT_EQ(FehlerAnzahl(33520), 1);
}

TEST_F(BoxFileTest, StatesAreSelectedByTheirDescription)
{
    std::string inhalt = "Typ Quader-Datei = Spannbock Quader-Datei\nAnzahl Zust\xE4nde = 4\n";
    const char* namen[4] = {"Spannbock mit Ruecken rechts", "Spannbock mit Ruecken links", "Offen", "Zu"};
    for (int z = 0; z < 4; ++z) {
        inhalt += "Zustand = " + std::to_string(z + 1) + "\nBeschreibung = " + namen[z] + "\n";
        for (int k = 0; k <= z; ++k)
            inhalt += Quader(k, k - 1, "Spannbock-Quader", std::to_string(100 * (z + 1)).c_str());
    }
    const std::string gewaehlt = kSpannbockZustandRueckenLinks;
    ASSERT_TRUE(Lesen(inhalt, &gewaehlt));
    std::vector<CKollQuader> quader;
    ASSERT_TRUE(datei.GetQuaderListe(quader));
    ASSERT_EQ(quader.size(), 2u);
    EXPECT_DOUBLE_EQ(quader[0].Ausdehnvektor.x, 200.0);
    EXPECT_EQ(quader[1].IndexBezugsquader, 0);
    EXPECT_EQ(datei.GetBeschreibung(), gewaehlt);

    const std::string erster = "Spannbock mit Ruecken rechts";
    ASSERT_TRUE(Lesen(inhalt, &erster));
    ASSERT_TRUE(datei.GetQuaderListe(quader));
    EXPECT_EQ(quader.size(), 1u);

    EXPECT_FALSE(Lesen(inhalt));  // four states without a state name
}

TEST_F(BoxFileTest, CompoundsAreInsertedAndIndexesFollow)
{
    const std::string inhalt = "Typ Quader-Datei = Spindel Quader-Datei\n"
                               "Index Einf\xFCgquader Aufnahme = 5\n"
                               "Index B-Achs Quader = 2\n"
                               "Anfang Verbund\n"
                               "Anzahl Quader = 3\n"
                               "Verbundbezeichnung = Aufnahme\n" +
                               Quader(0, -1, "Spindel-Quader", "1") + Quader(1, 0, "Spindel-Quader", "2") +
                               Quader(2, 1, "Spindel-Quader", "3") +
                               "Ende Verbund\n"
                               "Zustand = 1\n" +
                               Quader(0, -1) + Quader(1, 0) + Quader(2, 1) + Quader(3, 2) + Quader(4, 3) +
                               "Verbund einf\xFCgen = Aufnahme\n"
                               "Einf\xFCgvektor X-Achse = 5\n"
                               "Einf\xFCgvektor Y-Achse = -2\n"
                               "Einf\xFCgvektor Z-Achse = 0\n"
                               "Indedx Bezugsquader = 4\n" +
                               Quader(5, 4);
    ASSERT_TRUE(Lesen(inhalt)) << Errors().size();
    std::vector<CKollQuader> quader;
    std::vector<int> einfueg, sonder;
    ASSERT_TRUE(datei.GetQuaderListe(quader, &einfueg, &sonder));
    ASSERT_EQ(quader.size(), 9u);
    EXPECT_EQ(einfueg, std::vector<int>{8});  // header index 5 names the box after the compound
    EXPECT_EQ(sonder[kSonderBAchse], 2);      // below the insertion: unchanged
    // The compound's root hangs on box 4 and is moved by the insertion offset.
    EXPECT_EQ(quader[5].IndexBezugsquader, 4);
    EXPECT_EQ(quader[5].Einfuegvektor, CVektor(5, -2, 0));
    EXPECT_EQ(quader[5].QuaderNummer, -1);
    EXPECT_EQ(quader[6].IndexBezugsquader, 5);
    EXPECT_EQ(quader[7].IndexBezugsquader, 6);
    EXPECT_DOUBLE_EQ(quader[7].Ausdehnvektor.x, 3.0);
    // File box 5 stands at position 8 and refers to file box 4 at position 4.
    EXPECT_EQ(quader[8].QuaderNummer, 5);
    EXPECT_EQ(quader[8].IndexBezugsquader, 4);
}

TEST_F(BoxFileTest, QuaderListeWithoutNeutralBoxesRenumbers)
{
    const std::string inhalt = "Typ Quader-Datei = Spindel Quader-Datei\n"
                               "Index Einf\xFCgquader Aufnahme = 2\n"
                               "Index A-Achs Quader = 0\n"
                               "Index C-Achs Quader = 1\n"
                               "Zustand = 1\n" +
                               Quader(0, -1, "Neutraler-Quader") + Quader(1, 0) + Quader(2, 1);
    ASSERT_TRUE(Lesen(inhalt));
    std::vector<CKollQuader> quader;
    std::vector<int> einfueg, sonder;
    ASSERT_TRUE(datei.GetQuaderListe(quader, &einfueg, &sonder, true));
    ASSERT_EQ(quader.size(), 2u);
    EXPECT_EQ(quader[0].IndexBezugsquader, 0);  // named the left-out box: unchanged
    EXPECT_EQ(quader[1].IndexBezugsquader, 0);
    EXPECT_EQ(einfueg, std::vector<int>{1});
    EXPECT_EQ(sonder[kSonderAAchse], 0);
    EXPECT_EQ(sonder[kSonderCAchse], 0);
}

TEST_F(BoxFileTest, CopyKeepsBoxesAndHeader)
{
    ASSERT_TRUE(Lesen(kSpindelKopf + "Zustand = 1\n" + Quader(0, -1) + Quader(1, 0)));
    CStoerkonturDateiArray dateien;
    dateien.push_back(datei);
    CStoerkonturDatei kopie;
    kopie = dateien[0];
    std::vector<CKollQuader> quader;
    ASSERT_TRUE(kopie.GetQuaderListe(quader));
    EXPECT_EQ(quader.size(), 2u);
    EXPECT_EQ(kopie.GetSpindelTyp(), 3);
    EXPECT_EQ(kopie.GetEinfuegQuader(), std::vector<int>{1});
}

TEST_F(BoxFileTest, MissingFileAsksTheHostAndKeepsTheReadFlag)
{
    host.texts[33861] = "Datei %1 fehlt";
    ASSERT_TRUE(Lesen(kSpindelKopf + "Zustand = 1\n" + Quader(0, -1) + Quader(1, 0)));
    CStoerkonturDatei::SetOeffnenWartezeit(std::chrono::milliseconds(1));
    host.window.Clear();
    const auto fehlt = dir / "SPINDEL_QUADER.TXT";
    EXPECT_FALSE(Gemeldet(datei.DateiLesen(&variablen, fehlt, 0, nullptr)));
    CStoerkonturDatei::SetOeffnenWartezeit(std::chrono::milliseconds(100));
    EXPECT_TRUE(datei.IstGelesen());
    const auto messages = host.window.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].msg, krv::kMessageBoxRequest);
    EXPECT_TRUE(messages[0].sent);
    EXPECT_EQ(messages[0].Text(),
              "Datei " + fehlt.string() + " fehlt\ncannot open " + fehlt.string() + ": No such file or directory");
}

// Only a file that is there but cannot be opened now is tried again: a
// missing file, a folder or a FIFO is reported at once, with its reason,
// instead of after twenty waits on every read.
TEST_F(BoxFileTest, UnreadableEntriesAreReportedAtOnceWithTheirReason)
{
    host.texts[33861] = "Datei %1 fehlt";
    std::filesystem::create_directory(dir / "ORDNER.TXT");
    ASSERT_EQ(::mkfifo((dir / "FIFO.TXT").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* grund;
    } faelle[] = {{"FEHLT.TXT", "No such file"}, {"ORDNER.TXT", "a folder"}, {"FIFO.TXT", "a FIFO"}};
    for (const auto& fall : faelle) {
        host.window.Clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Gemeldet(datei.DateiLesen(&variablen, dir / fall.name, 0, nullptr)));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << fall.name;
        const auto messages = host.window.Messages();
        ASSERT_EQ(messages.size(), 1u) << fall.name;
        EXPECT_NE(messages[0].Text().find((dir / fall.name).string()), std::string::npos) << messages[0].Text();
        EXPECT_NE(messages[0].Text().find(fall.grund), std::string::npos) << messages[0].Text();
    }
}

// A box file saved in UTF-8 (as editors on Linux save it), with or without
// byte-order mark, gives the same boxes as the Windows-1252 original: its
// keys with umlauts ("Einfügvektor", "3-D-Körper") are found.
TEST_F(BoxFileTest, Utf8AndWindowsCodePageGiveTheSameBoxes)
{
    const std::string original = Read(std::filesystem::path(KRV_SOURCE_DIR) /
                                      "examples/krv/Machines/KRV_Default/Configuration" / kSpannbockQuaderDatei);
    ASSERT_NE(original.find("Einf\xFCgvektor"), std::string::npos);
    for (const char* name : {"SpannbockNullpunkt_Y", "SpannbockNullpunkt_Z", "Spannbockruecken_Y1",
                             "Aufspannung_1_Z_Max", "Profil_1_Kollkurve_Min_Y", "Profil_1_Kollkurve_Max_Y",
                             "Profil_1_Kollkurve_Max_Z", "Profil_1_Huellkurve_Max_Z", "Profil_1_Huellkurve_Max_Y",
                             "Profil_1_Huellkurve_Min_Y", "Z_Pos_Horiz_Spanner", "Max_Z_Pos_Nierderhalter"})
        variablen.Add(name, 17.0);
    const std::string zustand = kSpannbockZustandRueckenLinks;
    auto boxen = [&](const std::string& inhalt) {
        datei = CStoerkonturDatei();
        std::vector<CKollQuader> quader;
        EXPECT_TRUE(Lesen(inhalt, &zustand)) << Errors().size();
        EXPECT_TRUE(datei.GetQuaderListe(quader));
        return quader;
    };
    const std::vector<CKollQuader> erwartet = boxen(original);
    ASSERT_EQ(erwartet.size(), 4u);
    const std::string utf8 = krv::Cp1252ToUtf8(original);
    ASSERT_NE(utf8, original);
    for (const std::string& inhalt : {utf8, "\xEF\xBB\xBF" + utf8}) {
        const std::vector<CKollQuader> quader = boxen(inhalt);
        ASSERT_EQ(quader.size(), erwartet.size());
        for (size_t i = 0; i < quader.size(); ++i) {
            EXPECT_EQ(quader[i].Einfuegvektor.y, erwartet[i].Einfuegvektor.y) << i;
            EXPECT_EQ(quader[i].Einfuegvektor.z, erwartet[i].Einfuegvektor.z) << i;
            EXPECT_EQ(quader[i].Ausdehnvektor.x, erwartet[i].Ausdehnvektor.x) << i;
            EXPECT_EQ(quader[i].Ausdehnvektor.z, erwartet[i].Ausdehnvektor.z) << i;
            EXPECT_EQ(quader[i].Koerper3D, erwartet[i].Koerper3D) << i;
            EXPECT_EQ(quader[i].IndexBezugsquader, erwartet[i].IndexBezugsquader) << i;
        }
    }
    // The reference values differ from the defaults, so equal means read.
    EXPECT_NE(erwartet[2].Einfuegvektor.y, 0.0);
}

// A box whose keys the reader does not know (misspelt, or in an encoding it
// cannot tell) would lose every key after it; a list whose first box gives
// no extent would hold a box of no size. Both are errors naming the file
// and the key.
TEST_F(BoxFileTest, UnknownOrMissingBoxKeysAreErrorsNamingTheKey)
{
    const std::string kopf = "Typ Quader-Datei = Spannbock Quader-Datei\nZustand = 1\n";
    const struct {
        const char* name;
        std::string inhalt;
        const char* schluessel;  // what the error's text names
        int zeile;
    } faelle[] = {
        {"unknown key inside a box",
         kopf +
             "Quaderindex = 0\nQuader Typ = Spannbock-Quader\nEinfuegvektor X-Achse = 5\nAusdehnvektor X-Achse = 1\n",
         "Einfuegvektor X-Achse = 5", 5},
        {"umlaut in another code page",
         kopf + "Quaderindex = 0\nQuader Typ = Spannbock-Quader\nEinf\x81gvektor Z-Achse = 5\n" +
             "Ausdehnvektor X-Achse = 1\n",
         "Einf\x81gvektor Z-Achse = 5", 5},
        {"first box without extent",
         kopf + "Quaderindex = 0\nQuader Typ = Spannbock-Quader\nEinf\xFCgvektor X-Achse = 5\n",
         "Ausdehnvektor X-Achse", 5},
        {"compound's first box without extent",
         "Anfang Verbund\nAnzahl Quader = 1\nVerbundbezeichnung = V\nQuaderindex = 0\n"
         "Quader Typ = Spannbock-Quader\nEnde Verbund\n" +
             kopf + "Quaderindex = 0\nQuader Typ = Spannbock-Quader\nAusdehnvektor X-Achse = 1\n",
         "Ausdehnvektor X-Achse", 5},
    };
    for (const auto& fall : faelle) {
        datei = CStoerkonturDatei();
        EXPECT_FALSE(Lesen(fall.inhalt)) << fall.name;
        const auto fehler = Errors();
        ASSERT_EQ(fehler.size(), 1u) << fall.name;
        EXPECT_EQ(fehler[0].m_nFehlerNr, 33520) << fall.name;
        EXPECT_EQ(fehler[0].m_strMeldung, (dir / "Q.TXT").string()) << fall.name;
        EXPECT_NE(fehler[0].m_strText1.find(fall.schluessel), std::string::npos)
            << fall.name << ": " << fehler[0].m_strText1;
        EXPECT_EQ(fehler[0].m_nZeile, fall.zeile) << fall.name;
    }
    // Later boxes keep the extent of the box before; a blank line may part them.
    datei = CStoerkonturDatei();
    EXPECT_TRUE(Lesen(kopf + "Quaderindex = 0\nQuader Typ = Spannbock-Quader\nAusdehnvektor X-Achse = 1\n\n" +
                      "Quaderindex = 1\nQuader Typ = Spannbock-Quader\n"));
}

// Damaged box files are unreadable, with an error that names the file and
// the line where the damage shows; line ends of any kind read alike.
TEST_F(BoxFileTest, DamagedFilesAreUnreadableAndNameTheLine)
{
    const std::filesystem::path beispiel = std::filesystem::path(KRV_SOURCE_DIR) /
                                           "examples/krv/Machines/KRV_Default/Configuration" / kSpannbockQuaderDatei;
    const std::string gut = Read(beispiel);
    ASSERT_GT(gut.size(), 2089u);
    // The example's formulas need these names.
    for (const char* name : {"SpannbockNullpunkt_Y", "SpannbockNullpunkt_Z", "Spannbockruecken_Y1",
                             "Aufspannung_1_Z_Max", "Profil_1_Kollkurve_Min_Y", "Profil_1_Kollkurve_Max_Y",
                             "Profil_1_Kollkurve_Max_Z", "Profil_1_Huellkurve_Max_Z", "Profil_1_Huellkurve_Max_Y",
                             "Profil_1_Huellkurve_Min_Y", "Z_Pos_Horiz_Spanner", "Max_Z_Pos_Nierderhalter"})
        variablen.Add(name, 10.0);
    const std::string zustand = kSpannbockZustandRueckenLinks;
    auto zeilen = [](const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); };
    std::string nurCr = gut;
    std::replace(nurCr.begin(), nurCr.end(), '\n', '\r');
    std::string crLf;
    for (char c : gut)
        crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    // Read whole, with any line ends: the first state's four boxes.
    for (const std::string& inhalt : std::vector<std::string>{gut, nurCr, crLf}) {
        ASSERT_TRUE(Lesen(inhalt, &zustand)) << Errors().size();
        std::vector<CKollQuader> quader;
        ASSERT_TRUE(datei.GetQuaderListe(quader));
        EXPECT_EQ(quader.size(), 4u);
    }

    const std::size_t boxZwei = gut.find("Quaderindex = 2");
    const std::size_t boxDrei = gut.find("Quaderindex = 3");
    ASSERT_NE(boxDrei, std::string::npos);
    const std::size_t zahl = gut.rfind("= 5.0", boxDrei) + 3;  // "... = 5" of "5.0"
    // The end of a line in the middle of box 1.
    const std::size_t zeilenEnde = gut.find('\n', gut.find("Ausdehnvektor Y-Achse = 40")) + 1;
    struct Fall {
        const char* name;
        std::string inhalt;
        int zeile;  // the line the error names
    };
    const Fall faelle[] = {
        {"empty", "", 0},
        {"comments only", "/* Quaderdatei\n/* Version = 1.0\n\n", 3},
        {"cut after a line", gut.substr(0, zeilenEnde), zeilen(gut.substr(0, zeilenEnde))},
        {"cut in a line", gut.substr(0, zeilenEnde - 3), zeilen(gut.substr(0, zeilenEnde - 3)) + 1},
        {"cut in a number", gut.substr(0, zahl), zeilen(gut.substr(0, zahl)) + 1},
        {"cut between boxes", gut.substr(0, boxDrei), zeilen(gut.substr(0, boxDrei))},
        {"cut between boxes, CR only", nurCr.substr(0, boxZwei), zeilen(gut.substr(0, boxZwei))},
        {"garbage", "\x01\x02garbage\xFF\n\x7F\n", 2},
    };
    for (const Fall& f : faelle) {
        datei = CStoerkonturDatei();
        EXPECT_FALSE(Lesen(f.inhalt, &zustand)) << f.name;
        EXPECT_FALSE(datei.IstGelesen()) << f.name;
        const auto fehler = Errors();
        ASSERT_EQ(fehler.size(), 1u) << f.name;
        EXPECT_EQ(fehler[0].m_nFehlerNr, 33520) << f.name;
        EXPECT_EQ(fehler[0].m_strMeldung, (dir / "Q.TXT").string()) << f.name;
        EXPECT_EQ(fehler[0].m_nZeile, f.zeile) << f.name;
    }
}

// A spindle box file whose first box is inserted at "Versatz + 10", with a
// second box after it.
std::string VersatzDatei(const std::string& zweiterQuader)
{
    return kSpindelKopf +
           "Zustand = 1\n"
           "Quaderindex = 0\n"
           "Quader Typ = Spindel-Quader\n"
           "Einf\xFCgvektor Z-Achse = Versatz + 10\n"
           "Ausdehnvektor X-Achse = 1\n"
           "Ausdehnvektor Y-Achse = 1\n"
           "Ausdehnvektor Z-Achse = 1\n" +
           zweiterQuader;
}

TEST_F(BoxFileTest, FormulasSeeTheVariablesOfEachRead)
{
    // The value as the preamble writes it (six decimals), read after read:
    // a value seen before, a changed value and a renamed variable must each
    // reach the formula of the next read (a name no longer there is empty, 0).
    struct Fall {
        const char* name;
        double wert;
        double erwartet;
    };
    const Fall faelle[] = {
        {"Versatz", 120.5, 130.5}, {"Versatz", -2.5, 7.5},         {"Versatz", 0.1234567, 10.123457},
        {"Versatz", 1e-7, 10.0},   {"Versatz", 1e20, 1e20 + 10.0}, {"Versatz", 120.5, 130.5},
        {"versatz", 4.0, 14.0},    {"Anderer", 4.0, 10.0},
    };
    const std::string inhalt = VersatzDatei(Quader(1, 0));
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.name) + " = " + std::to_string(fall.wert));
        variablen.RemoveAll();
        variablen.Add(fall.name, fall.wert);
        ErsterQuaderZ(inhalt, fall.erwartet);
    }
}

// An evaluation on a new object may be one kept from before: it must be what
// evaluating afresh gives, for each change of the text, its path, the
// variables, the caller or the state, and a changed object is never served.
TEST_F(BoxFileTest, EvaluationsOnNewObjectsAreWhatAFreshEvaluationGives)
{
    auto clampFile = [](const char* formel) {
        return std::string("/* Version = 3.5\nTyp Quader-Datei = Spannbock Quader-Datei\n") +
               "Anzahl Zust\xE4nde = 2\nZustand = 1\nBeschreibung = Eins\n" +
               Quader(0, -1, "Spannbock-Quader", formel) + "Zustand = 2\nBeschreibung = Zwei\n" +
               Quader(0, -1, "Spannbock-Quader", "7") + Quader(1, 0, "Spannbock-Quader", formel);
    };
    struct Fall {
        const char* was;
        std::string bytes;
        const char* pfad;
        std::variant<std::monostate, double, std::string> v;
        int aufrufer;
        const char* zustand;
    };
    const std::string a = clampFile("V * 2");
    const Fall faelle[] = {
        {"first", a, "A.TXT", 1.0, 0, "Eins"},
        {"the same again", a, "A.TXT", 1.0, 0, "Eins"},
        {"another value", a, "A.TXT", 2.0, 0, "Eins"},
        {"a text of that name", a, "A.TXT", std::string("1"), 0, "Eins"},
        {"no variables", a, "A.TXT", std::monostate(), 0, "Eins"},
        {"another caller", a, "A.TXT", 1.0, 1, "Eins"},
        {"another state", a, "A.TXT", 1.0, 0, "Zwei"},
        {"no state", a, "A.TXT", 1.0, 0, nullptr},
        {"another formula", clampFile("V * 3"), "A.TXT", 1.0, 0, "Eins"},
        {"another path", a, "B.TXT", 1.0, 0, "Eins"},
        {"the first again", a, "A.TXT", 1.0, 0, "Eins"},
    };
    auto auswerten = [](CStoerkonturDatei& d, const Fall& f) {
        CStoerkonturDateiText text;
        EXPECT_EQ(text.AusBytes(f.pfad, f.bytes), CStoerkonturDateiText::Ergebnis::Gelesen);
        CStoerkonturVariableArray vars;
        vars.Add("W", 5.0);
        if (const double* zahl = std::get_if<double>(&f.v))
            vars.Add("V", *zahl);
        else if (const std::string* wort = std::get_if<std::string>(&f.v))
            vars.Add("V", *wort);
        const std::string zustand = f.zustand != nullptr ? f.zustand : "";
        return d.DateiAuswerten(text, std::holds_alternative<std::monostate>(f.v) ? nullptr : &vars, f.aufrufer,
                                f.zustand != nullptr ? &zustand : nullptr);
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        CStoerkonturDatei neu;
        CStoerkonturDatei frisch;
        frisch.m_strZeile = "read before";  // no longer new: evaluated afresh
        const krv::Outcome ergebnis = auswerten(neu, f);
        const krv::Outcome erwartet = auswerten(frisch, f);
        ASSERT_EQ(ergebnis.ok(), erwartet.ok());
        if (!erwartet.ok()) {
            EXPECT_EQ(ergebnis.error().m_nZeile, erwartet.error().m_nZeile);
            EXPECT_EQ(ergebnis.error().m_strMeldung, erwartet.error().m_strMeldung);
            EXPECT_EQ(ergebnis.error().m_strText1, erwartet.error().m_strText1);
        }
        EXPECT_EQ(neu.IstGelesen(), frisch.IstGelesen());
        EXPECT_EQ(neu.GetAufrufer(), frisch.GetAufrufer());
        EXPECT_EQ(neu.GetBeschreibung(), frisch.GetBeschreibung());
        EXPECT_EQ(neu.GetVersion(), frisch.GetVersion());
        EXPECT_EQ(neu.GetDateiTyp(), frisch.GetDateiTyp());
        EXPECT_EQ(neu.m_strZeile, frisch.m_strZeile);
        EXPECT_EQ(neu.m_nZeilenZaehler, frisch.m_nZeilenZaehler);
        ASSERT_EQ(neu.GetQuader().size(), frisch.GetQuader().size());
        for (size_t i = 0; i < neu.GetQuader().size(); ++i) {
            EXPECT_EQ(neu.GetQuader()[i].Ausdehnvektor.x, frisch.GetQuader()[i].Ausdehnvektor.x) << i;
            EXPECT_EQ(neu.GetQuader()[i].IndexBezugsquader, frisch.GetQuader()[i].IndexBezugsquader) << i;
        }
    }

    // An object that a read has changed keeps what that read left (here the
    // version of a file that gives one) where the text gives nothing else.
    const Fall& erster = faelle[0];
    CStoerkonturDatei neu;
    ASSERT_TRUE(auswerten(neu, erster).ok());
    CStoerkonturDatei gebraucht;
    gebraucht.m_dVersion = 4.5;
    const Fall ohneVersion = {
        "", clampFile("V * 2").substr(std::string("/* Version = 3.5\n").size()), "A.TXT", 1.0, 0, "Eins"};
    CStoerkonturDatei neuOhne;
    ASSERT_TRUE(auswerten(neuOhne, ohneVersion).ok());
    EXPECT_EQ(neuOhne.GetVersion(), 1.0);
    ASSERT_TRUE(auswerten(gebraucht, ohneVersion).ok());
    EXPECT_EQ(gebraucht.GetVersion(), 4.5);
}

// A list that begins with one read before continues its preamble: the
// variables added after it follow the same rules as in a list read afresh.
TEST_F(BoxFileTest, VariablesAddedToAListReadBeforeCountAsInAFreshList)
{
    struct Fall {
        const char* was;
        std::vector<std::pair<std::string, double>> variablen;
        double erwartet;
    };
    const double unendlich = std::numeric_limits<double>::infinity();
    const Fall faelle[] = {
        {"the list", {{"Versatz", 1.0}}, 11.0},
        {"the name again in other case", {{"Versatz", 1.0}, {"versatz", 5.0}}, 11.0},
        {"another name", {{"Versatz", 1.0}, {"Anderer", 3.0}}, 11.0},
        {"a list without it", {{"Anderer", 2.0}}, 10.0},
        {"it added", {{"Anderer", 2.0}, {"Versatz", 4.0}}, 14.0},
        {"a value that is no number first", {{"Anderer", 2.0}, {"VERSATZ", unendlich}}, 10.0},
        {"and the name after it", {{"Anderer", 2.0}, {"VERSATZ", unendlich}, {"Versatz", 6.0}}, 10.0},
        {"a name that is no script name", {{"Anderer", 2.0}, {"Ver satz", 7.0}, {"Versatz", 8.0}}, 18.0},
    };
    const std::string inhalt = VersatzDatei(Quader(1, 0));
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        variablen.RemoveAll();
        for (const auto& [name, wert] : fall.variablen)
            variablen.Add(name, wert);
        ErsterQuaderZ(inhalt, fall.erwartet);
    }
}

TEST_F(BoxFileTest, OnlyTheFirstVariableOfAScriptNameCounts)
{
    // Script names regard no case: the first variable of a name decides,
    // whatever its kind; a name that is no script name stands for nothing,
    // whatever its case, and blocks no other name.
    struct Fall {
        const char* was;
        std::vector<std::pair<std::string, std::variant<double, std::string>>> variablen;
        double erwartet;
    };
    const Fall faelle[] = {
        {"a number, then the name in capitals", {{"Versatz", 4.0}, {"VERSATZ", 9.0}}, 14.0},
        {"a text, then a number of that name", {{"versatz", std::string("4")}, {"Versatz", 9.0}}, 10.0},
        {"no script names before", {{"Ver satz", 1.0}, {"\xC4rger", 2.0}, {"\xE4rger", 3.0}, {"Versatz", 5.0}}, 15.0},
        {"a name with a letter beyond ASCII", {{"Vers\xC4tz", 1.0}, {"Versatz", 6.0}, {"vers\xE4tz", 2.0}}, 16.0},
        {"names with digits and underscores", {{"Versatz_1", 1.0}, {"VERSATZ_1", 2.0}, {"versatz", 7.0}}, 17.0},
    };
    const std::string inhalt = VersatzDatei(Quader(1, 0));
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        variablen.RemoveAll();
        for (const auto& [name, wert] : fall.variablen) {
            if (std::holds_alternative<double>(wert))
                variablen.Add(name, std::get<double>(wert));
            else
                variablen.Add(name, std::get<std::string>(wert));
        }
        ErsterQuaderZ(inhalt, fall.erwartet);
    }
}

namespace {

// The reader tells nothing itself: each failure comes back with its number,
// its words and the file, and the caller posts it once.
TEST_F(BoxFileTest, FailuresComeBackToTheCallerWithNumberWordsAndFile)
{
    host.texts[33861] = "Datei %1 fehlt";
    CStoerkonturDatei::SetOeffnenWartezeit(std::chrono::milliseconds(1));
    const struct {
        const char* what;
        const char* inhalt;  // null: the file is not there
        krv::Outcome::Told told;
    } faelle[] = {
        {"missing file", nullptr, krv::Outcome::Told::AsBox},
        {"comments only", "/* nur Kommentar\n", krv::Outcome::Told::AsRecord},
        {"cut short", "Zustand = 1\nQuaderindex = 0\nQuader Typ = 2", krv::Outcome::Told::AsRecord},
        {"undefined compound", "Zustand = 1\nVerbund einf\xFCgen = Fehlt\n", krv::Outcome::Told::AsRecord},
    };
    for (const auto& fall : faelle) {
        const std::filesystem::path pfad = fall.inhalt ? Write("Q.TXT", fall.inhalt) : dir / "FEHLT.TXT";
        host.window.Clear();
        const krv::Outcome ergebnis = datei.DateiLesen(&variablen, pfad, 0, nullptr);
        EXPECT_TRUE(host.window.Messages().empty()) << fall.what;
        ASSERT_FALSE(ergebnis.ok()) << fall.what;
        EXPECT_EQ(ergebnis.number(), 33520) << fall.what;
        ASSERT_NE(krv::FindError(krv::kErrBoxFileRead), nullptr);
        EXPECT_EQ(ergebnis.told(), fall.told) << fall.what;
        if (fall.told == krv::Outcome::Told::AsBox) {
            EXPECT_EQ(ergebnis.error().m_strMeldung.rfind("Datei " + pfad.string() + " fehlt", 0), 0u) << fall.what;
        } else {
            EXPECT_EQ(ergebnis.error().m_nGruppe, 2) << fall.what;
            EXPECT_EQ(ergebnis.error().m_strMeldung, pfad.string()) << fall.what;
            EXPECT_GT(ergebnis.error().m_nZeile, 0) << fall.what;
        }

        // Told at the boundary, the host gets it once.
        CStoerkonturDatei::Melden(ergebnis);
        const auto messages = host.window.Messages();
        ASSERT_EQ(messages.size(), 1u) << fall.what;
        if (fall.told == krv::Outcome::Told::AsBox)
            EXPECT_TRUE(messages[0].sent) << fall.what;
        else
            EXPECT_EQ(FehlerAnzahl(33520), 1) << fall.what;
    }
    CStoerkonturDatei::SetOeffnenWartezeit(std::chrono::milliseconds(100));
}

// Lines end in "\r\n", "\n" or a lone "\r", mixed in one file; blanks and
// tabs at a line's end go. A last line without its end marks the file as cut
// short at that line.
TEST(BoxFileTextTest, LinesEndInAnyOfTheThreeWays)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> zeilen;
        CStoerkonturDateiText::Ergebnis ergebnis;
        int fehlerZeile;
    };
    using E = CStoerkonturDateiText::Ergebnis;
    const Case cases[] = {
        {"a\r\nb\rc\n\nd \t\r\n", {"a", "b", "c", "", "d"}, E::Gelesen, 0},
        {"a\r\r\nb\n", {"a", "", "b"}, E::Gelesen, 0},
        {"\n\rx\r", {"", "", "x"}, E::Gelesen, 0},
        {"a\nb", {"a", "b"}, E::Beschaedigt, 2},
        {"/* nur Kommentar */\r\n\r\n", {"/* nur Kommentar */", ""}, E::Beschaedigt, 2},
        {std::string(5000, 'x') + "\r\n" + std::string(70, 'y') + "\n",
         {std::string(5000, 'x'), std::string(70, 'y')},
         E::Gelesen,
         0},
    };
    auto zeilen = [](const CStoerkonturDateiText& text) {
        return std::vector<std::string>(text.GetZeilen().begin(), text.GetZeilen().end());
    };
    // One text read again and again: its lines are always those of the last read.
    CStoerkonturDateiText wieder;
    for (const Case& c : cases) {
        CStoerkonturDateiText text;
        EXPECT_EQ(text.AusBytes("box.txt", c.bytes), c.ergebnis) << c.bytes.substr(0, 20);
        EXPECT_EQ(zeilen(text), c.zeilen) << c.bytes.substr(0, 20);
        EXPECT_EQ(text.GetFehlerZeile(), c.fehlerZeile) << c.bytes.substr(0, 20);
        EXPECT_EQ(wieder.AusBytes("box.txt", c.bytes), c.ergebnis) << c.bytes.substr(0, 20);
        EXPECT_EQ(zeilen(wieder), c.zeilen) << c.bytes.substr(0, 20);
    }
    // A file that cannot be opened leaves no lines of the text before.
    EXPECT_EQ(wieder.Laden("/nonexistent/box.txt"), E::NichtGeoeffnet);
    EXPECT_TRUE(wieder.GetZeilen().empty());
}

}  // namespace
