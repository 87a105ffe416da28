// Macro calls interpreted against the example machine: the example
// installation's macros, step side mapping, zero point, parameter counts,
// order codes and jumps on failed steps.

#include "macros/BasisEintrag.h"
#include "module/tests/BasisTestSupport.h"
#include "module/tests/MakroTestSupport.h"

namespace {

using krvtest::FakeTeilbearbeitung;

class MakroInterpreterTest : public krvtest::BasisFixture {
protected:
    std::string Dir() const { return (root_ / "Machines/KRV_Default/System").string(); }
    // Writes a macro under a test number into the system directory.
    void Makro(const std::string& name, const std::string& text)
    {
        std::ofstream(root_ / "Machines/KRV_Default/System" / name, std::ios::binary) << text;
    }
    static std::string Fehler(const CHWQFehlerInfo& f)
    {
        const CFehlerDaten& d = f.m_FehlerDaten;
        return std::to_string(d.m_nFehlerNr) + "/" + std::to_string(d.m_nGruppe) + " line " +
               std::to_string(d.m_nZeile) + ": " + d.m_strText3;
    }
};

const char* const kKopf = "Macro-Name:Test\n"
                          "zul\xE4ssige Spiegelachsen:X-Achse,Y-Achse\n"
                          "Bearbeitungsseite:oben:0\n"
                          "Anzahl Macro-Parameter:1\n"
                          "Parameter Definition:Position X:X-Relativ:2:::0:\n"
                          "Anzahl Variablen-Parameter:2\n"
                          "Macro-Nullpunkt\n"
                          "Parameter Zuweisung:X:X-Relativ:2:V0 = B0\n"
                          "Parameter Zuweisung:Y:Y-Relativ:2:V0 = 20\n"
                          "Parameter Zuweisung:Z:Z-Relativ:2:V0 = 0\n";

std::string Bohrung(const std::string& attribute = "Bearbeitungsseite:oben:0\n", const std::string& x = "100",
                    int anzahl = 6, const std::string& tiefe = "12")
{
    std::string s = "Basiselementaufruf:Bohrung:B000001\n" + attribute +
                    "Anzahl Basiselement Parameter:" + std::to_string(anzahl) + "\n" +
                    "Parameter Zuweisung:X:X-Relativ:2:U0 = " + x +
                    "\n"
                    "Parameter Zuweisung:Y:Y-Relativ:2:U1 = 0\n"
                    "Parameter Zuweisung:Z:Z-Relativ:2:U2 = 0\n"
                    "Parameter Zuweisung:D:keine Achszuordnung:2:U3 = 8.5\n"
                    "Parameter Zuweisung:S:keine Achszuordnung:2:U4 = 0\n"
                    "Parameter Zuweisung:T:keine Achszuordnung:2:U5 = " +
                    tiefe + "\n";
    return s;
}

TEST_F(MakroInterpreterTest, ExampleMacrosInterpretIntoEvaluatedEntries)
{
    struct Fall {
        const char* makro;
        size_t schritte;
        const char* basis[2];
        double x[2];
    };
    const Fall faelle[] = {
        {"M000101", 2, {"B000002", "B000001"}, {150, 200}},
        {"M000102", 2, {"B000001", "B000001"}, {150, 350}},
        {"M000103", 2, {"B000024", "B000024"}, {150, 150}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.makro);
        CBgDaten bg(8);
        FakeTeilbearbeitung teil(&bg);
        CMakroEintrag& call = teil.Aufruf(f.makro, Dir());
        ASSERT_EQ(call.Interpretieren(teil.tabellen, 8), 0) << Fehler(call.m_FehlerInfo);
        EXPECT_EQ(call.m_nStatus, 0);
        EXPECT_EQ(call.m_nInterpretiert, 1);
        ASSERT_EQ(call.m_Schritte.size(), f.schritte);
        for (size_t i = 0; i < f.schritte; ++i) {
            CBasisEintrag* e = call.GetSchrittEintrag(static_cast<int>(i));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->GetStatus(), 0) << Fehler(e->FehlerInfo());
            EXPECT_EQ(e->GetBasiselementName(), f.basis[i]);
            EXPECT_EQ(e->GetID(), "BG.1.1." + std::to_string(i + 1));
            EXPECT_EQ(e->GetMakroName(), f.makro);
            EXPECT_TRUE(e->GetWerkzeugplatz().IsValid());
            EXPECT_DOUBLE_EQ(call.m_BasisParameter.empty() ? 0 : e->m_T[5][0].m_dWert, f.x[i]);
        }
        EXPECT_EQ(call.m_SeitenMitSchritt[1], 1);
        EXPECT_EQ(teil.status, 0);
        EXPECT_EQ(teil.erneuert, 1);
        // Interpreting again replaces the entries of the first run.
        ASSERT_EQ(call.Interpretieren(teil.tabellen, 8), 0);
        EXPECT_EQ(bg.m_BasisEintraege.size(), f.schritte);
    }
}

TEST_F(MakroInterpreterTest, TableValuesReachTheSteps)
{
    CBgDaten bg(8);
    FakeTeilbearbeitung teil(&bg);
    CMakroEintrag& call = teil.Aufruf("M000101", Dir());
    ASSERT_EQ(call.Interpretieren(teil.tabellen, 15), 0) << Fehler(call.m_FehlerInfo);
    ASSERT_EQ(call.m_Tabelle.size(), 4u);
    EXPECT_EQ(call.m_Tabelle[1].m_dWert, 30.0);
    // Order code 15 sets the parameters without evaluating: the entries stay unevaluated.
    CBasisEintrag* schlitz = call.GetSchrittEintrag(0);
    ASSERT_NE(schlitz, nullptr);
    EXPECT_EQ(schlitz->GetStatus(), 0);
    EXPECT_FALSE(schlitz->GetWerkzeugplatz().IsValid());
    EXPECT_EQ(call.m_dNullpunkt[0], 150.0);
    EXPECT_EQ(call.m_dNullpunkt[1], 58.0);
}

TEST_F(MakroInterpreterTest, StepSideMappingZeroPointAndCounts)
{
    struct Fall {
        const char* name;
        std::string koerper;
        int seite, drehung;
        int fehler, art;
        int erwarteteSeite, anfahrcode;
        int auftrag = 15;
    };
    const Fall faelle[] = {
        // Written on "oben" with 90 degrees in a call on "rechts": side 2, approach code 1.
        {"M009001", Bohrung("Bearbeitungsseite:oben:90\n"), 2, 0, 0, 0, 2, 1},
        {"M009002", Bohrung("Bearbeitungsseite:mitte:0\n"), 1, 0, 6062, 19, 0, 0},
        {"M009003", Bohrung("Bearbeitungsseite:oben:45\n"), 1, 0, 6065, 25, 0, 0},
        {"M009004", Bohrung("Bearbeitungsseite:oben:0\n", "100", 5), 1, 0, 6075, 13, 0, 0},
        {"M009005", Bohrung("Bearbeitungsseite:oben:0\n", "100", 7), 1, 0, 6078, 13, 0, 0},
        {"M009006", Bohrung("Reihenfolge:irgendwann\n"), 1, 0, 6071, 55, 0, 0},
        {"M009007", Bohrung("Reihenfolge:Vorg\xE4nger bearbeitet\n"), 1, 0, 6072, 55, 0, 0, 8},
        {"M009008", Bohrung("Bearbeitungseinheit:Bearbeitungseinheit 3\n"), 1, 0, 6062, 101, 0, 0},
        {"M009009", "Basiselementaufruf:Bohrung:B000001\nBearbeitungsseite:oben:0\n", 1, 0, 6061, 2, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Makro(f.name, std::string(kKopf) + f.koerper + "Auswertung beenden\n");
        CBgDaten bg(8);
        FakeTeilbearbeitung teil(&bg);
        CMakroEintrag& call = teil.Aufruf(f.name, Dir(), 150.0, "");
        call.m_MakroDaten.m_nSeite = f.seite;
        call.m_MakroDaten.m_nDrehung = f.drehung;
        // No table file for test macros: give the empty table number a file.
        std::ofstream(root_ / "Machines/KRV_Default/System" / ("T" + std::string(f.name + 1) + "."))
            << "x\nAnzahl Eintraege:0\n";
        const int r = call.Interpretieren(teil.tabellen, f.auftrag);
        if (f.fehler == 0) {
            ASSERT_EQ(r, 0) << Fehler(call.m_FehlerInfo);
            CBasisEintrag* e = call.GetSchrittEintrag(0);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->GetBearbeitungsseite(), f.erwarteteSeite);
            EXPECT_EQ(e->m_Makro.m_nAnfahrcode, f.anfahrcode);
            // X relative 100 plus the zero point's 150.
            EXPECT_EQ(call.m_BasisParameter[0].m_dWert, 250.0);
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(call.m_nStatus, 3);
            EXPECT_EQ(call.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, f.fehler) << Fehler(call.m_FehlerInfo);
            EXPECT_EQ(call.m_FehlerInfo.m_FehlerDaten.m_nGruppe, f.art);
        }
    }
}

TEST_F(MakroInterpreterTest, StepStandsOnTheFaceOfItsSide)
{
    // The profile box of the fake part machining: 70 wide (Y -70..0) and
    // 80 high. The step's side variables are its offsets: Z relative 0 is
    // the top face on "oben" and the bottom face on "unten"; the zero point
    // Y 20 is measured in the side's own Y direction.
    struct Fall {
        int seite;
        double y, z;
    };
    const Fall faelle[] = {{1, 20.0 - 70.0, 80.0}, {3, -20.0, 0.0}};
    Makro("M009030", std::string(kKopf) + Bohrung() + "Auswertung beenden\n");
    std::ofstream(root_ / "Machines/KRV_Default/System/T009030.") << "x\nAnzahl Eintraege:0\n";
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.seite);
        CBgDaten bg(8);
        FakeTeilbearbeitung teil(&bg);
        CMakroEintrag& call = teil.Aufruf("M009030", Dir(), 150.0, "");
        call.m_MakroDaten.m_nSeite = f.seite;
        ASSERT_EQ(call.Interpretieren(teil.tabellen, 8), 0) << Fehler(call.m_FehlerInfo);
        const CBasisEintrag* e = call.GetSchrittEintrag(0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetBearbeitungsseite(), f.seite);
        EXPECT_DOUBLE_EQ(e->m_dPosX, 250.0);
        EXPECT_DOUBLE_EQ(e->m_dPosY, f.y);
        EXPECT_DOUBLE_EQ(e->m_dPosZ, f.z);
    }
}

TEST_F(MakroInterpreterTest, FailedStepWithJumpIsRemovedAndTheMacroGoesOn)
{
    // The first step fails (a diameter no tool has); it jumps to A, so only
    // the second step stays.
    Makro("M009020", std::string(kKopf) +
                         "Basiselementaufruf:Bohrung:B000001\n"
                         "Bearbeitungsseite:oben:0\n"
                         "Sprung wenn nicht Bearbeitbar:A\n"
                         "Anzahl Basiselement Parameter:6\n"
                         "Parameter Zuweisung:X:X-Relativ:2:U0 = 0\n"
                         "Parameter Zuweisung:Y:Y-Relativ:2:U1 = 0\n"
                         "Parameter Zuweisung:Z:Z-Relativ:2:U2 = 0\n"
                         "Parameter Zuweisung:D:keine Achszuordnung:2:U3 = 0.2\n"
                         "Parameter Zuweisung:S:keine Achszuordnung:2:U4 = 0\n"
                         "Parameter Zuweisung:T:keine Achszuordnung:2:U5 = 12\n"
                         "/* weiter bei A */\n"
                         "Parameter Zuweisung:V:keine Achszuordnung:4:V1 = 7\n"
                         "Sprungziel:A\n" +
                         Bohrung() + "Auswertung beenden\n");
    std::ofstream(root_ / "Machines/KRV_Default/System/T009020.") << "x\nAnzahl Eintraege:0\n";
    CBgDaten bg(8);
    FakeTeilbearbeitung teil(&bg);
    CMakroEintrag& call = teil.Aufruf("M009020", Dir(), 150.0, "");
    ASSERT_EQ(call.Interpretieren(teil.tabellen, 8), 0) << Fehler(call.m_FehlerInfo);
    ASSERT_EQ(call.m_Schritte.size(), 1u);
    EXPECT_EQ(bg.m_BasisEintraege.size(), 1u);
    EXPECT_EQ(call.GetSchrittEintrag(0)->GetStatus(), 0);
    // The assignment after the failed step was jumped over.
    EXPECT_EQ(call.m_Variablen[1].m_dWert, 0.0);
}

TEST_F(MakroInterpreterTest, StepWithoutConvertedMacroFails)
{
    CBgDaten bg(8);
    FakeTeilbearbeitung teil(&bg);
    teil.konvertiert = false;
    CMakroEintrag& call = teil.Aufruf("M000102", Dir());
    EXPECT_EQ(call.Interpretieren(teil.tabellen, 8), 1);
    EXPECT_EQ(call.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 6066);
    EXPECT_EQ(call.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 8);
    EXPECT_TRUE(bg.m_BasisEintraege.empty());
}

}  // namespace

namespace {

TEST_F(MakroInterpreterTest, UCutDepthsFromTheToolOfThePlace)
{
    // The saw blade the cut at 90 degrees takes.
    CBgDaten bg(8);
    FakeTeilbearbeitung teil(&bg);
    CMakroEintrag& call = teil.Aufruf("M000103", Dir());
    ASSERT_EQ(call.Interpretieren(teil.tabellen, 8), 0);
    const CToolPlace platz = call.GetSchrittEintrag(0)->GetWerkzeugplatz();
    ASSERT_TRUE(platz.IsValid());

    // A U shallower than the usable depth needs no side depths.
    double a = -1, b = -1, c = -1;
    EXPECT_TRUE(USchnittBerechnen(platz, nullptr, CVektor(), CVektor(0, 0, 1), CVektor(10, 0, 0), a, b, c));
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, 0.0);
    // Deeper than the usable depth, but without profile to test against.
    EXPECT_FALSE(USchnittBerechnen(platz, nullptr, CVektor(), CVektor(0, 0, 5000), CVektor(10, 0, 0), a, b, c));
    EXPECT_GT(b, 0.0);
    EXPECT_EQ(a, std::min(10 * 0.5 + 5.0, b));
    // A place without tool data: false, the depths untouched.
    a = b = c = -1;
    EXPECT_FALSE(USchnittBerechnen(CToolPlace(99, 99, 8, 0, 1), nullptr, CVektor(), CVektor(0, 0, 1), CVektor(10, 0, 0),
                                   a, b, c));
    EXPECT_EQ(a, -1.0);
}

}  // namespace

namespace {

TEST_F(MakroInterpreterTest, StepSplitIntoItsWallsNeedsRoomForAllOfItsEntries)
{
    // With wall detection on, a drilling through the hollow box is split into
    // one entry per wall it meets. The split entries replace the step's entry;
    // when the BG's list (at most 0xFFFF entries) has no room for all of them,
    // the step keeps its one entry, fails, and no entry stays chained to one
    // that was never taken into the list.
    Makro("M009040",
          std::string(kKopf) + Bohrung("Bearbeitungsseite:oben:0\n", "100", 6, "90") + "Auswertung beenden\n");
    std::ofstream(root_ / "Machines/KRV_Default/System/T009040.") << "x\nAnzahl Eintraege:0\n";
    auto interpretieren = [&](CBgDaten& bg, FakeTeilbearbeitung& teil, std::size_t vorher) {
        bg.m_BasisEintraege.resize(vorher);
        teil.waende = true;
        CMakroEintrag& call = teil.Aufruf("M009040", Dir(), 150.0, "");
        const int rc = call.Interpretieren(teil.tabellen, 8);
        return std::pair<int, CMakroEintrag*>(rc, &call);
    };
    {
        CBgDaten bg(8);
        FakeTeilbearbeitung teil(&bg);
        auto [rc, call] = interpretieren(bg, teil, 0);
        ASSERT_EQ(rc, 0) << Fehler(call->m_FehlerInfo);
        ASSERT_GE(bg.m_BasisEintraege.size(), 2u) << "the drilling meets both walls";
        ASSERT_EQ(call->m_Schritte.size(), bg.m_BasisEintraege.size());
        for (int i = 0; i + 1 < bg.m_BasisEintraege.GetSize(); ++i) {
            EXPECT_EQ(bg.m_BasisEintraege[i]->m_pNachfolger, bg.m_BasisEintraege[i + 1]);
            EXPECT_EQ(bg.m_BasisEintraege[i + 1]->m_pVorgaenger, bg.m_BasisEintraege[i]);
        }
    }
    {
        // Room for the step's entry but not for the entries of its walls.
        CBgDaten bg(8);
        FakeTeilbearbeitung teil(&bg);
        CMakroEintrag* call = interpretieren(bg, teil, 0xFFFF - 1).second;
        EXPECT_EQ(call->m_nStatus, 3);
        EXPECT_EQ(call->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 6046);
        EXPECT_EQ(bg.m_BasisEintraege.size(), 0xFFFFu);
        const CBasisEintrag* e = bg.m_BasisEintraege.back().get();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetStatus(), 3);
        EXPECT_EQ(e->m_pVorgaenger, nullptr);
        EXPECT_EQ(e->m_pNachfolger, nullptr);
    }
}

}  // namespace
