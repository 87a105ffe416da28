// The example installation in examples/krv loads without any error.

#include <gtest/gtest.h>

#include "frame/CamXmlData.h"
#include "frame/ErrorHelpTexts.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "frame/tests/FrameBTestHost.h"
#include "macros/BasisFile.h"
#include "macros/MakroListenElement.h"
#include "macros/ScriptFileLoader.h"
#include "platform/Xml.h"

using framebtest::HostFixture;

namespace {

// The folder is found through KRV_SOURCE_DIR, which the build defines. Members are initialised in
// the order of their declaration, so root has to stay above config, which is built from it.
class ExampleInstallationTest : public HostFixture {
protected:
    const std::filesystem::path root = std::filesystem::path(KRV_SOURCE_DIR) / "examples" / "krv";
    const std::filesystem::path config = root / "Machines" / "KRV_Default" / "Configuration";

    CStoerkonturVariableArray Variablen()
    {
        // An ASSERT cannot be used in a function that returns a value. If reading fails, the
        // failure is recorded and the caller goes on with the array as it is.
        CStoerkonturVariableArray v;
        EXPECT_TRUE(LeseVariablenDatei(v, config / kSystemDataFileName));
        return v;
    }
};

}  // namespace

// Looks up each variable by its name, so a renamed or deleted entry in the example's system data
// is reported here with that name.
TEST_F(ExampleInstallationTest, SystemDataHoldsEveryVariableTheModuleAsksFor)
{
    const CStoerkonturVariableArray v = Variablen();
    // These variables are read as numbers. Only their presence is checked, so the example values
    // may be changed without touching this list.
    const char* const zahlen[] = {"Aufspannung_1_Y_Max",
                                  "Aufspannung_1_Z_Max",
                                  "Ausfoerderweg_Quer_Entlademagazin",
                                  "Anfahr_Kollisionspruefung_Spindel_Profil",
                                  "Max_Laenge_Abfall_Reststuck",
                                  "MaxAutoExpandBasicElement",
                                  "Max_Z_Pos_Horizontalspanner",
                                  "Max_Z_Pos_Nierderhalter",
                                  "Min_Laenge_Austransport_Reststuck",
                                  "Min_Laenge_Nutzbares_Reststueck",
                                  "MinNullpunktverschiebung",
                                  "Modus_Basiselemente_Zusammenfassen",
                                  "Offset_Spindel_Variabler_Festanschlag",
                                  "OffsetFestanschlagAnfang",
                                  "ReststueckAmAnfangZerschneiden",
                                  "Schwenkversatz_X",
                                  "Schwenkversatz_Y",
                                  "Schwenkversatz_Z",
                                  "SpannbockNullpunkt_Y",
                                  "SpannbockNullpunkt_Z",
                                  "Spannbockruecken_Y1",
                                  "Spindelversatz_X",
                                  "Spindelversatz_Y",
                                  "Spindelversatz_Z",
                                  "Sprueheinrichtung_1_Bearbeitungseinheit_1",
                                  "Sprueheinrichtung_2_Bearbeitungseinheit_1",
                                  "variabler_Antastabstand_links",
                                  "variabler_Antastabstand_rechts",
                                  "Versatz_Spannraster_Spannbacke",
                                  "Versions_Nr_PLC_Schnittstelle",
                                  "X_Offset_Messanschlag",
                                  "Y_Offset_Messanschlag",
                                  "Z_Null_Pos_Konterprofil",
                                  "Z_Offset_Messanschlag",
                                  "Max_Fuehrungsbahn_Z_Position",
                                  "Min_Spannlaenge_Spannbock",
                                  "TischNullpunkt_X_Pos1",
                                  "Versions_Nr_XML_Schnittstelle",
                                  "MaxNullpunktverschiebung"};
    for (const char* name : zahlen) {
        double wert = 0.0;
        EXPECT_TRUE(v.GetWert(&wert, name, 0)) << name;
    }
    // These are read as text through a separate function, so they are kept apart from the numbers.
    const char* const texte[] = {"Anweisung_Bearbeitung_1_Spruehkuehlung_1_Ein",
                                 "Anweisung_Bearbeitung_1_Spruehkuehlung_1_Aus",
                                 "Anweisung_Bearbeitung_1_Spruehkuehlung_2_Ein",
                                 "Anweisung_Bearbeitung_1_Spruehkuehlung_2_Aus",
                                 "M_Funk_Bearbeitung_1_Spruehintervall_1",
                                 "M_Funk_Bearbeitung_1_Spruehintervall_2",
                                 "Pfad_DXF_Ausgabe",
                                 "Typ_Sprueheinrichtung_Bearbeitungseinheit_1",
                                 "QuaderDatei_Bearbeitungseinheit_1"};
    for (const char* name : texte) {
        std::string text;
        EXPECT_TRUE(GetVariablenText(&text, name, &v)) << name;
    }
    // One value is compared as well, which shows that the number itself arrives and not only the
    // name.
    double z = 0.0;
    EXPECT_TRUE(v.GetWert(&z, "Messanschlag_Z_Absolut", 0));
    EXPECT_DOUBLE_EQ(z, -235.0);
    CVektor spindel, schwenk;
    EXPECT_TRUE(v.GetSpindelversatz(0, &spindel, &schwenk));
    // The lookups must also not have reported anything to the host, which a check of the return
    // values alone would not show.
    EXPECT_TRUE(Errors().empty());
}

// Reads both box files of the example, with the variables from the system data filling in their
// values.
TEST_F(ExampleInstallationTest, BoxFilesRead)
{
    const CStoerkonturVariableArray v = Variablen();
    CStoerkonturDatei spindel;
    ASSERT_TRUE(spindel.DateiLesen(&v, config / kSpindelQuaderDatei, 0, nullptr));
    // This list is used for both files. The second file is expected to give 4 boxes and not 5 + 4
    // = 9, so GetQuaderListe replaces the content and does not append.
    std::vector<CKollQuader> quader;
    std::vector<int> aufnahme;
    ASSERT_TRUE(spindel.GetQuaderListe(quader, &aufnahme, nullptr, true));
    EXPECT_EQ(spindel.GetSpindelTyp(), 4);
    EXPECT_EQ(quader.size(), 5u);  // the machine bed is neutral
    EXPECT_EQ(aufnahme, std::vector<int>{3});
    EXPECT_EQ(spindel.GetSonderQuader()[kSonderMessanschlag], 4);

    // The clamp contour adds its nine values and asks for one state.
    CStoerkonturVariableArray w = v;
    // Names and values are paired by position, so both arrays must keep the same order and length.
    // For example, index 7 gives \"Profil_1_Kollkurve_Max_Z\" the value 140.0.
    const char* const zusatz[] = {"Profil_1_Huellkurve_Min_Y", "Profil_1_Huellkurve_Min_Z", "Profil_1_Kollkurve_Min_Y",
                                  "Profil_1_Kollkurve_Min_Z",  "Profil_1_Huellkurve_Max_Y", "Profil_1_Huellkurve_Max_Z",
                                  "Profil_1_Kollkurve_Max_Y",  "Profil_1_Kollkurve_Max_Z",  "Z_Pos_Horiz_Spanner"};
    const double werte[] = {108.0, 0.0, 108.0, 0.0, -92.0, 120.0, -92.0, 140.0, 120.0};
    // The values have to be added before the file is read, because reading it takes this array as
    // input.
    for (int i = 0; i < 9; ++i)
        w.Add(zusatz[i], werte[i]);
    CStoerkonturDatei spannbock;
    // DateiLesen takes the state by pointer, so it needs a named string; the spindle file above
    // passes null instead.
    const std::string zustand = kSpannbockZustandRueckenLinks;
    ASSERT_TRUE(spannbock.DateiLesen(&w, config / kSpannbockQuaderDatei, -1, &zustand));
    ASSERT_TRUE(spannbock.GetQuaderListe(quader));
    EXPECT_EQ(quader.size(), 4u);
    EXPECT_DOUBLE_EQ(quader[2].Einfuegvektor.z, 180.0);  // hold-down above the profile
    EXPECT_TRUE(Errors().empty());
}

// Loads the remaining parts of the example: the machine's scripts, the error help texts and the
// folder settings.
TEST_F(ExampleInstallationTest, ScriptsHelpTextsAndSettingsLoad)
{
    std::vector<std::unique_ptr<CBasisFile>> files;
    std::vector<CMakroListenElement> macros;
    std::vector<CFehlerDaten> notices;
    ASSERT_TRUE(krv::LoadScriptFiles(root / "Machines" / "KRV_Default" / "System", files, macros, nullptr, notices));
    // Loading can succeed and still leave notices, so an empty list is required in addition to the
    // return value.
    EXPECT_TRUE(notices.empty());
    // The count must stop the test on a mismatch, since the checks below go up to index 13.
    ASSERT_EQ(files.size(), 14u);
    // Samples of the load order: a G script comes first, and the B scripts checked after it follow
    // in ascending number. A new script in the folder shifts these positions and the count.
    EXPECT_EQ(files[0]->GetName(), "G000001");
    EXPECT_EQ(files[6]->GetName(), "B000001");
    EXPECT_EQ(files[8]->GetName(), "B000004");
    EXPECT_EQ(files[11]->GetName(), "B000024");
    EXPECT_EQ(files[13]->GetName(), "B000073");
    ASSERT_EQ(macros.size(), 6u);  // the cuts at the bar ends (M000642, M000645, M000646) are kept out
    EXPECT_EQ(macros[0].m_strMakroName, "Entwaesserung");
    EXPECT_EQ(macros[3].m_strMakroName, "Bohrbild");
    // The sides of a macro are kept as one comma-separated text.
    EXPECT_EQ(macros[4].m_strSeiten, "oben,unten");
    EXPECT_EQ(macros[5].m_strMakroName, "Nut durchgehend");

    std::vector<std::string> hilfe;
    krv::LoadErrorHelpTexts(root / "Help" / "KRV_Default" / krv::kFehlerhilfstexteDatei, hilfe);
    // Guards the calls of front and back below, which need a list that is not empty.
    ASSERT_EQ(hilfe.size(), 7u);
    // The first and the last number together show that the file was read from its beginning to its
    // end.
    EXPECT_EQ(krv::ErrorHelpNumber(hilfe.front()), 3001);
    EXPECT_EQ(krv::ErrorHelpNumber(hilfe.back()), 55002);

    pugi::xml_document settings;
    ASSERT_TRUE(krv::LoadXmlFile(settings, root / "Configuration" / "Settings.xml"));
    // Each key is a path through the settings document down to the element that holds a folder
    // name.
    for (const char* key : {"/Settings/Directorys/Machines/KRV_Default/Configuration",
                            "/Settings/Directorys/Machines/KRV_Default/NcFiles", "/Settings/Directorys/KRV/System",
                            "/Settings/Directorys/KRV/Help", "/Settings/Directorys/KRV/Tools",
                            "/Settings/Directorys/KRV/Templates", "/Settings/Directorys/CAM/Machines"}) {
        const pugi::xml_node node = krv::SelectNode(settings, key);
        ASSERT_TRUE(node) << key;
        // A relative folder in the settings counts from the Configuration folder, where the
        // settings file lies, and not from the working directory. An absolute one would replace
        // that prefix when the paths are joined.
        EXPECT_TRUE(std::filesystem::is_directory(root / "Configuration" / krv::GetText(node))) << key;
    }
    EXPECT_TRUE(Errors().empty());
}
