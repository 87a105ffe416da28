// The base-element entry: its records, the script reader with its error
// numbers, the geometry blocks, the graphic pass and the evaluation of the
// example installation's scripts against the example machine.

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "camdata/NewBasicElement.h"
#include "foundation/Helpers.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisFile.h"
#include "macros/BasisSkriptLeser.h"
#include "macros/BasisStoerbereich.h"
#include "macros/ToolLookups.h"
#include "module/tests/BasisTestSupport.h"

namespace {

using krvtest::BasisFixture;
using krvtest::Satz;

const char* const kKopf = "Bearbeitungsseite:oben\n"
                          "zul\xE4ssige Bearbeitungsseiten:oben\n"
                          "zul\xE4ssige Spiegelachsen:keine\n"
                          "Anzahl Variablen-Parameter:1\n";

// Three position parameters and their definitions.
const char* const kPosition = "Anzahl Basiselement Parameter:3\n"
                              "Parameter Definition:X:X-Relativ:2:::0:\n"
                              "Parameter Definition:Y:Y-Relativ:2:::0:\n"
                              "Parameter Definition:Z:Z-Relativ:2:::0:\n";

std::string Zuweisung(const char* axis, const std::string& expr)
{
    return std::string("Parameter Zuweisung:p:") + axis + ":2:U? = " + expr + "\n";
}

std::string Zuweisungen(int n, const char* axis = "X-Relativ")
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += Zuweisung(axis, std::to_string(i + 1));
    return s;
}

// ---- The entry itself ----------------------------------------------------------

TEST(BasisEintragRecords, NewEntryCopyAndBlockAssignment)
{
    CBasisEintrag e;
    EXPECT_EQ(e.GetStatus(), 3);
    EXPECT_EQ(e.GetMachineKey(), 0);
    EXPECT_TRUE(e.GetBasiselementName().empty());
    double a = 0, b = 0, c = 0;
    e.GetSchwenkwinkelWerte(a, b, c);
    EXPECT_EQ(a, 9999.9);
    EXPECT_EQ(c, 9999.9);
    EXPECT_GT(e.GetBereichMin().x, e.GetBereichMax().x);
    EXPECT_EQ(e.GetVerfahrbereichMinRoh().y, 100000.0);
    EXPECT_EQ(e.GetOffsetTabelle().size(), 9u);
    EXPECT_EQ(e.m_Umgebung.Tabelle(ParameterTabellen::U).Eigene(), &e.m_T[4]);

    // Copies own their names and graphic elements; references into the
    // source's own tables follow into the copy's.
    e.SetBasiselementName("B000001");
    CGraphikElement g;
    g.m_pEintrag = &e;
    g.m_nTyp = 2;
    e.m_GraphikElemente.push_back(g);
    e.m_Verfahrpolygon = {CVektor(1, 2, 3)};
    CBasisEintrag copy(e);
    EXPECT_EQ(copy.GetBasiselementName(), "B000001");
    ASSERT_EQ(copy.GetGraphikElemente().size(), 1u);
    EXPECT_EQ(copy.GetGraphikElemente()[0].m_pEintrag, &copy);
    EXPECT_EQ(copy.m_Umgebung.Tabelle(ParameterTabellen::U).Eigene(), &copy.m_T[4]);
    e.SetBasiselementName("B000002");
    EXPECT_EQ(copy.GetBasiselementName(), "B000001");
    CBasisEintrag& self = copy;
    copy = self;
    EXPECT_EQ(copy.m_Verfahrpolygon.size(), 1u);
    EXPECT_EQ(copy.GetGraphikElemente().size(), 1u);

    CBasisEintragBlock block("A", 0, 2);
    block.m_Zeilen = {"a", "b"};
    CBasisEintragBlock source("B", 1, 3);
    source.m_Zeilen = {"c", "d", "e"};
    block = source;
    EXPECT_EQ(block.m_strName, "B");
    EXPECT_EQ(block.m_Zeilen.size(), 5u);
    EXPECT_EQ(block.m_Zeilen.front(), "a");
}

TEST(BasisEintragRecords, SwivelTriplesCandidatesAndDepthIndex)
{
    CBasisEintrag e;
    e.Schwenkwinkeltripel() = {CSchwenkwinkel(0, 90, 0), CSchwenkwinkel(0, 90, 180)};
    e.SchwenkwinkelVorgabeSetzen(CSchwenkwinkel(0, 90, 0), 1);
    EXPECT_EQ(e.NaechsterSchwenkwinkelIndex(), 1);
    e.m_nAusgeschlossen = 1;
    EXPECT_EQ(e.NaechsterSchwenkwinkelIndex(), -1);
    EXPECT_EQ(e.SchwenkwinkelIndexSuchen(CSchwenkwinkel(0.009, 90, 0)), 0);
    EXPECT_EQ(e.SchwenkwinkelIndexSuchen(CSchwenkwinkel(0.01, 90, 0)), -1);
    // A higher pass keeps its preset; a lower one only compares.
    EXPECT_TRUE(e.SchwenkwinkelVorgabeSetzen(CSchwenkwinkel(1, 2, 3), 2));
    EXPECT_EQ(e.NaechsterSchwenkwinkelIndex(), -1);
    EXPECT_FALSE(e.SchwenkwinkelVorgabeSetzen(CSchwenkwinkel(0, 0, 0), 1));
    EXPECT_FALSE(e.SchwenkwinkelZuruecksetzen(1));

    EXPECT_TRUE(e.KandidatMerken(3, 3));
    EXPECT_FALSE(e.KandidatMerken(4, 2));
    int rank = 0;
    EXPECT_EQ(e.GetKandidat(&rank), 3);
    EXPECT_EQ(rank, 3);

    EXPECT_EQ(CBasisEintrag::GetTiefenParameterIndex("B000018"), 7);
    EXPECT_EQ(CBasisEintrag::GetTiefenParameterIndex("B000006"), -1);
    EXPECT_EQ(CBasisEintrag::GetTiefenBezugIndex("B000071"), 2);
    EXPECT_EQ(CBasisEintrag::GetTiefenBezugIndex("B000006"), -1);
}

TEST(BasisEintragRecords, SideTablesAndSideVectors)
{
    using namespace krv::basis;
    // Side 5 accepts every mirror axis with unit side 1, side 6 with 2, side 0 none.
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(Einheitenseite(5, m), 1);
        EXPECT_EQ(Einheitenseite(6, m), 2);
        EXPECT_EQ(Einheitenseite(0, m), 0);
    }
    // Each group maps X+, Y+, Z+ onto three different machine axes and a minus
    // code onto the same axis with the other sign.
    for (int side = 1; side <= 6; ++side)
        for (int m = 0; m < 4; ++m) {
            const int ax = MaschinenAchse(side, m, 0), ay = MaschinenAchse(side, m, 2), az = MaschinenAchse(side, m, 4);
            EXPECT_TRUE(ax != ay && ay != az && ax != az);
            for (int code = 0; code < 6; code += 2) {
                EXPECT_EQ(MaschinenAchse(side, m, code + 1), MaschinenAchse(side, m, code));
                EXPECT_EQ(Vorzeichen(side, m, code + 1), -Vorzeichen(side, m, code));
            }
        }
    EXPECT_EQ(MaschinenAchse(3, 0, 2), 22);
    EXPECT_EQ(Vorzeichen(3, 0, 2), -1);
    EXPECT_EQ(MaschinenAchse(5, 0, 0), 24);
    CBasisEintrag e;
    EXPECT_EQ(e.SeitenvektorenSetzen(5), 0);
    EXPECT_EQ(e.GetRichtungsvektor(), CVektor(1, 0, 0));
    EXPECT_EQ(e.GetReferenzvektor(), CVektor(0, 0, 1));
    EXPECT_EQ(e.SeitenvektorenSetzen(7), 1);
    EXPECT_EQ(e.GetRichtungsvektor(), CVektor(1, 0, 0));
}

TEST(BasisEintragRecords, EntryOrderByInterferenceRegion)
{
    CBgDaten bg;
    CBasisEintrag a, b, without, none;
    for (CBasisEintrag* e : {&a, &b, &without})
        e->SetBgDaten(&bg);
    auto giveRegion = [](CBasisEintrag& e, double minX) {
        auto region = std::make_unique<CBasisStoerbereich>();
        ASSERT_TRUE(region->Initialisieren(&e, nullptr));
        region->m_Ident.m_nMaschine = e.GetMachineKey();
        region->m_PunktUnten = CVektor(minX, 0, 0);
        region->m_PunktOben = CVektor(minX + 5, 0, 0);
        e.StoerbereichHinzufuegen(std::move(region));
    };
    giveRegion(a, 10);
    giveRegion(b, 20);
    EXPECT_EQ(BasisEintragVergleich(&a, &b), -1);
    EXPECT_EQ(BasisEintragVergleich(&b, &a), 1);
    EXPECT_EQ(BasisEintragVergleich(&a, &a), 0);
    // Without part machining the reference point is the origin; an entry
    // without region comes before every entry with one.
    EXPECT_EQ(BasisEintragVergleich(&none, &a), -1);
    EXPECT_EQ(BasisEintragVergleich(&without, &none), -1);
}

// ---- The example scripts against the example machine ------------------------------

class BasisBeispielTest : public BasisFixture {};

struct Beispiel {
    const char* script;
    std::vector<std::pair<double, short>> params;
    int platz;  // magazine place of the tool the script asks for
    int typ;
    size_t ncAnzahl;
    size_t graphik;
};

TEST_F(BasisBeispielTest, ExampleScriptsEvaluateToStateZeroWithTheirTools)
{
    const Beispiel faelle[] = {
        {"B000001", {{100, 2}, {20, 2}, {0, 2}, {8.5, 2}, {0, 2}, {12, 2}}, 4, 1, 2, 1},
        {"B000002", {{200, 2}, {10, 2}, {0, 2}, {30, 2}, {12, 2}, {10, 2}}, 7, 2, 3, 1},
        {"B000006", {{300, 2}, {0, 2}, {0, 2}, {20, 2}, {15, 2}, {40, 2}}, 8, 2, 3, 1},
        // Saw cuts: position, cut vectors A (depth) and B (length), free cut, approach.
        {"B000024",
         {{1000, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {-80, 2}, {0, 2}, {100, 2}, {0, 2}, {0, 2}, {1, 4}},
         1,
         4,
         3,
         1},
        {"B000024",
         {{1000, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {-80, 2}, {100, 2}, {100, 2}, {0, 2}, {0, 2}, {1, 4}},
         1,
         4,
         3,
         1},
    };
    for (const Beispiel& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.script << " param4 " << f.params[3].first << " params "
                                        << f.params.size());
        Satz s;
        s.Basis({});
        for (size_t i = 0; i < f.params.size(); ++i) {
            CParameterEintrag p;
            p.m_dWert = f.params[i].first;
            p.m_nEinheit = f.params[i].second;
            p.m_nAchse = i == 0 ? 0 : i == 1 ? 2 : i == 2 ? 4 : 30;
            s.basis.push_back(p);
        }
        CBasisEintrag e = Entry(f.script);
        ASSERT_TRUE(e.Auswerten(s.Get(), nullptr, true, true));
        EXPECT_EQ(e.GetStatus(), 0) << e.FehlerInfo().m_FehlerDaten.m_nFehlerNr << "/"
                                    << e.FehlerInfo().m_FehlerDaten.m_nGruppe << " line "
                                    << e.FehlerInfo().m_FehlerDaten.m_nZeile << ": "
                                    << e.FehlerInfo().m_FehlerDaten.m_strText3;
        EXPECT_EQ(e.GetWerkzeugplatz().m_nPlatzNr, f.platz);
        EXPECT_EQ(e.GetToolData().GetToolType(), f.typ);
        CToolData tool;
        ASSERT_TRUE(e.GetToolData().GetToolData(tool));
        EXPECT_EQ(tool.m_nWzTyp, f.typ);
        // The record read without a copy is the one copied, in the snapshot
        // where the machine keeps one.
        std::shared_ptr<const CToolStockManager> snapshot;
        CToolData copy;
        const CToolData* record = e.GetToolData().FindToolData(snapshot, copy);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record == &copy, snapshot == nullptr);
        EXPECT_EQ(record->m_ToolPlace, tool.m_ToolPlace);
        EXPECT_EQ(record->m_nIdentNr, tool.m_nIdentNr);
        EXPECT_EQ(record->m_dRadius1, tool.m_dRadius1);
        EXPECT_EQ(e.GetNcParameter().size(), f.ncAnzahl);
        EXPECT_EQ(e.GetGraphikElemente().size(), f.graphik);
        EXPECT_EQ(e.GetEinheit(), 0);
        // The traverse range lies around the element position.
        EXPECT_LE(e.GetBereichMin().x, f.params[0].first);
        EXPECT_GE(e.GetBereichMax().x, f.params[0].first);
        // A copy evaluated again from the entry's own tables comes to the same.
        const std::unique_ptr<CBasisEintrag> kopie = e.KopieNeuAuswerten(false);
        EXPECT_EQ(kopie->GetStatus(), 0);
        EXPECT_EQ(kopie->GetWerkzeugplatz().m_nPlatzNr, f.platz);
        EXPECT_TRUE(GleicheParameterTabellen(kopie->m_T[5], e.m_T[5]));
        EXPECT_TRUE(GleicheParameterTabellen(kopie->m_T[7], e.m_T[7]));
        EXPECT_TRUE(GleicheParameterTabellen(kopie->GetSystemparameter(), e.GetSystemparameter()));
        EXPECT_TRUE(GleicheParameterTabellen(kopie->GetNcParameter(), e.GetNcParameter()));
        EXPECT_EQ(kopie->GetGraphikElemente().size(), f.graphik);
    }
}

TEST_F(BasisBeispielTest, DrillingGivesPositionRangeVectorsAndNcParameters)
{
    Satz s;
    s.Basis({{100, 2}, {20, 2}, {0, 2}, {8.5, 2}, {0, 2}, {12, 2}});
    s.offset[0].m_dWert = 10.0;
    CBasisEintrag e = Entry("B000001");
    ASSERT_TRUE(e.Auswerten(s.Get(), nullptr, true, true));
    ASSERT_EQ(e.GetStatus(), 0);
    EXPECT_EQ(e.GetElementPosition(), CVektor(110, 20, 0));
    EXPECT_EQ(e.GetBereichMin(), CVektor(110 - 4.25, 20 - 4.25, -12));
    EXPECT_EQ(e.GetBereichMax(), CVektor(110 + 4.25, 20 + 4.25, 50));
    EXPECT_EQ(e.GetEndPositionRoh(), CVektor(110, 20, -12));
    EXPECT_EQ(e.GetRichtungsvektor(), CVektor(0, 0, -1));
    EXPECT_EQ(e.GetNcUnterprogramm(), "L_BOHREN");
    ASSERT_EQ(e.GetNcParameter().size(), 2u);
    EXPECT_EQ(e.GetNcParameter()[0].m_strName, "Tiefe");
    EXPECT_DOUBLE_EQ(e.GetNcParameter()[0].m_dWert, 12.0);
    EXPECT_EQ(s.system[10].m_dWert, 1.0);  // side
    EXPECT_EQ(s.system[30].m_dWert, 1.0);  // not mirrored
    EXPECT_EQ(s.system[19].m_dWert, 0.0);
    ASSERT_EQ(e.GetGraphikElemente().size(), 1u);
    EXPECT_EQ(e.GetGraphikElemente()[0].m_nTyp, 2);
    EXPECT_DOUBLE_EQ(e.GetGraphikElemente()[0].m_Parameter[3].m_dWert, 4.25);
    EXPECT_DOUBLE_EQ(e.GetZeichenbereich().m_Min.x, 110 - 4.25);
}

TEST_F(BasisBeispielTest, NoToolLeavesStateTwoWithErrorSeventyAndRestoredSearchValues)
{
    // A drill no tool of the machine reaches: the search goes on to the
    // cutters with a lower radius of 0 and finds none there either.
    Script("T000102", std::string(kKopf) + kPosition +
                          "Werkzeugparameter\nWZ-Typ:Bohrer\n"
                          "Parameter Zuweisung:Radius 1 Min:keine Achszuordnung:2:V0 = 14.95\n"
                          "Parameter Zuweisung:L\xE4nge 1 Max:keine Achszuordnung:2:V0 = 100\n"
                          "Auswertung beenden\n");
    Satz s;
    s.Basis({{100, 2}, {20, 2}, {0, 2}});
    CBasisEintrag e = Entry("T000102");
    e.SetEinheit(0);
    EXPECT_EQ(e.SkriptAuswerten(s.Get(), 8), 1);
    EXPECT_EQ(e.GetStatus(), 2);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 1070);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nGruppe, 44);
    EXPECT_DOUBLE_EQ(e.GetToolData().m_ToolMin->m_dRadius1, 14.95);
    EXPECT_FALSE(e.GetWerkzeugplatz().IsValid());
}

TEST_F(BasisBeispielTest, TwoThreadsEvaluateOneScriptWithoutSharingACursor)
{
    auto run = [this](double x, CVektor& pos, int& state) {
        for (int i = 0; i < 50; ++i) {
            Satz s;
            s.Basis({{x, 2}, {20, 2}, {0, 2}, {8.5, 2}, {0, 2}, {12, 2}});
            CBasisEintrag e = Entry("B000001");
            e.Auswerten(s.Get(), nullptr, true, true);
            pos = e.GetElementPosition();
            state = std::max(state, e.GetStatus());
        }
    };
    CVektor p1, p2;
    int s1 = 0, s2 = 0;
    std::thread t1(run, 100.0, std::ref(p1), std::ref(s1));
    std::thread t2(run, 500.0, std::ref(p2), std::ref(s2));
    t1.join();
    t2.join();
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(p1.x, 100.0);
    EXPECT_EQ(p2.x, 500.0);
}

// A script is found under its exact name, the first of two files of one
// name; names that agree in their first and last characters are told apart.
TEST_F(BasisBeispielTest, ScriptLookupGivesTheFirstFileOfTheExactName)
{
    const char* const namen[] = {"T000201", "T100101", "T000101", "T000101", "T", "T0"};
    for (const char* n : namen)
        Script(n, std::string(kKopf) + "Auswertung beenden\n");
    auto* list = manager_->GetBasisFileList(8);
    const size_t erste = list->size() - std::size(namen);
    const struct {
        const char* name;
        int index;  // among the files added; -1: none
    } faelle[] = {
        {"T000201", 0},  {"T100101", 1},  {"T000101", 2},  {"T", 4}, {"T0", 5},
        {"T000001", -1}, {"T200101", -1}, {"t000101", -1}, {"", -1}, {"T0001010", -1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const CBasisFile* gefunden = krv::basis::SkriptSuchen(8, f.name);
        EXPECT_EQ(gefunden, f.index < 0 ? nullptr : (*list)[erste + static_cast<size_t>(f.index)].get());
    }
}

TEST_F(BasisBeispielTest, ChangedScriptFileIsReadAgain)
{
    Script("T000101", std::string(kKopf) + "NC-Unterprogramm:ALT\nAuswertung beenden\n");
    Satz s;
    CBasisEintrag e = Entry("T000101");
    e.SkriptAuswerten(s.Get(), 8);
    EXPECT_EQ(e.GetNcUnterprogramm(), "ALT");
    // The file is looked at on disk again once its check span has passed.
    std::this_thread::sleep_for(CBasisFile::kPruefAbstand + std::chrono::milliseconds(20));
    std::ofstream(root_ / "T000101", std::ios::binary) << kKopf << "NC-Unterprogramm:NEU_LANG\nAuswertung beenden\n";
    e.SkriptAuswerten(s.Get(), 8);
    EXPECT_EQ(e.GetNcUnterprogramm(), "NEU_LANG");
}

// The parsed assignment lines are kept with the lines and go with them: an
// assignment edited on disk is evaluated from its new text, and one that now
// holds a fault reports it.
TEST_F(BasisBeispielTest, EditedAssignmentLineIsParsedAgain)
{
    const std::string zuweisung = "Parameter Zuweisung:n:keine Achszuordnung:";
    auto schreiben = [&](const std::string& rest) {
        std::ofstream(root_ / "T000102", std::ios::binary) << kKopf << zuweisung << rest << "\nAuswertung beenden\n";
    };
    Script("T000102", std::string(kKopf) + zuweisung + "4:V0 = 7\nAuswertung beenden\n");
    Satz s;
    CBasisEintrag e = Entry("T000102");
    e.SkriptAuswerten(s.Get(), 8);
    EXPECT_EQ(e.m_T[2][0].m_dWert, 7.0);
    e.SkriptAuswerten(s.Get(), 8);  // a second run from the kept form
    EXPECT_EQ(e.m_T[2][0].m_dWert, 7.0);

    std::this_thread::sleep_for(CBasisFile::kPruefAbstand + std::chrono::milliseconds(20));
    schreiben("4:V0 = 2 * 21");
    e.SkriptAuswerten(s.Get(), 8);
    EXPECT_EQ(e.m_T[2][0].m_dWert, 42.0);

    std::this_thread::sleep_for(CBasisFile::kPruefAbstand + std::chrono::milliseconds(20));
    schreiben("9:V0 = 1");
    EXPECT_EQ(e.SkriptAuswerten(s.Get(), 8), 1);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 9007);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_strText3, zuweisung + "9:V0 = 1");
}

// The parsed definition lines go with the lines as well: a definition edited
// on disk is checked from its new text (its name, its range).
TEST_F(BasisBeispielTest, EditedDefinitionLineIsParsedAgain)
{
    auto skript = [&](const std::string& z) {
        return std::string(kKopf) +
               "Anzahl Basiselement Parameter:3\n"
               "Parameter Definition:X:X-Relativ:2:::0:\n"
               "Parameter Definition:Y:Y-Relativ:2:::0:\n"
               "Parameter Definition:" +
               z + "\nAuswertung beenden\n";
    };
    Script("T000103", skript("Z:Z-Relativ:2::30:0:"));
    Satz s;
    s.Basis({{25, 2}, {10, 2}, {12, 2}});
    CBasisEintrag e = Entry("T000103");
    e.SkriptAuswerten(s.Get(), 8);
    EXPECT_NE(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 18010);
    EXPECT_EQ(s.basis[2].m_strName, "Z");

    std::this_thread::sleep_for(CBasisFile::kPruefAbstand + std::chrono::milliseconds(20));
    std::ofstream(root_ / "T000103", std::ios::binary) << skript("Tiefe:Z-Relativ:2:15:30:0:");
    EXPECT_EQ(e.SkriptAuswerten(s.Get(), 8), 1);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 18010);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_strText1, "15");
    EXPECT_EQ(s.basis[2].m_strName, "Tiefe");

    std::this_thread::sleep_for(CBasisFile::kPruefAbstand + std::chrono::milliseconds(20));
    std::ofstream(root_ / "T000103", std::ios::binary) << skript("Zneu:Z-Relativ:2:10:30:0:");
    e.SkriptAuswerten(s.Get(), 8);
    EXPECT_NE(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 18010);
    EXPECT_EQ(s.basis[2].m_strName, "Zneu");
}

// ---- The reader's errors ----------------------------------------------------------

struct FehlerFall {
    const char* name;
    std::string script;
    int nr;
    int kind;
    int side = 1;
    const char* text3 = nullptr;  // the line the error names, when checked
};

class BasisFehlerTest : public BasisFixture {};

TEST_F(BasisFehlerTest, MalformedScriptsStopWithTheirErrorNumbers)
{
    const std::string kopf = kKopf;
    const FehlerFall faelle[] = {
        {"leer", "", 1003, 2},
        {"unten", "Bearbeitungsseite:unten:x\n", 1007, 19},
        {"ohne Doppelpunkt", "Bearbeitungsseite\n", 1006, 2},
        {"abbrechen 55", "Auswertung abbrechen:55\n", 1005, 55},
        {"abbrechen", "Auswertung abbrechen\n", 1004, 2},
        {"Seite 0", "zul\xE4ssige Spiegelachsen:keine\n", 1013, 100, 0},
        {"Seitenvektoren Seite 0", "zul\xE4ssige Bearbeitungsseiten:x\n", 1009, 19, 0},
        {"weitere Seiten", "weitere Bearbeitungsseiten\n", 1011, 2},
        {"Variablen", "Anzahl Variablen-Parameter\n", 1014, 2},
        {"Anzahl falsch", "Anzahl Basiselement Parameter:2\n", 1016, 11},
        {"zu wenig Definitionen",
         "Anzahl Basiselement Parameter:?\nParameter Definition:X:X-Relativ:2:::0:\nNC-Unterprogramm:A\n", 1020, 12},
        {"Position Einheit", "Anzahl Basiselement Parameter:3\nParameter Definition:X:X-Relativ:3:::0:\n", 18008, 3},
        {"NC zu viele",
         kopf + kPosition + "Anzahl NC-Parameter:1\n" + Zuweisung("keine Achszuordnung", "1") +
             "Parameter Definition:a:keine Achszuordnung:2:::0:\n" + Zuweisung("keine Achszuordnung", "2"),
         1024, 13},
        {"NC ohne Definition", kopf + kPosition + "Anzahl NC-Parameter:?\n" + Zuweisung("keine Achszuordnung", "1"),
         1025, 12},
        {"NC zu wenige", kopf + kPosition + "Anzahl NC-Parameter:2\nAuswertung beenden\n", 1027, 13},
        {"NC Zuweisung ohne Definitionszeile",
         kopf + kPosition + "Anzahl NC-Parameter:1\n" + Zuweisung("keine Achszuordnung", "1") + "Auswertung beenden\n",
         1026, 2},
        {"Polygon ohne zweiten Doppelpunkt", "Verfahrpolygon:2\n", 1047, 2},
        {"Polygon halber Punkt", kopf + kPosition + "Verfahrpolygon:2:0\n" + Zuweisungen(4), 1058, 13},
        {"Bereich ohne Start-Ende", kopf + kPosition + "Verfahrbereich\n" + Zuweisungen(6) + "Auswertung beenden\n",
         1054, 2},
        {"Bereich zu wenige", kopf + kPosition + "Verfahrbereich\n" + Zuweisungen(5) + "Start-End-Position\n", 1051,
         13},
        {"Quader elf", kopf + kPosition + "Freischnittquader\n" + Zuweisungen(11, "X-Absolut") + "Ende\n", 1058, 13},
        {"Quader dreizehn", kopf + kPosition + "Freischnittquader\n" + Zuweisungen(13, "X-Absolut"), 1055, 13},
        {"Richtung drei", kopf + kPosition + "Richtungsvektor\n" + Zuweisungen(3) + "Ende\n", 1052, 13},
        {"Richtung fuenf", kopf + kPosition + "Richtungsvektor\n" + Zuweisungen(5), 1049, 13},
        {"Referenz Achse 7", kopf + kPosition + "Referenzvektor X-Relativ\n" + Zuweisungen(3, "X-Absolut") + "E\n", 0,
         0},
        {"Werkzeugtyp", kopf + kPosition + "Werkzeugparameter\nWZ-Typ:Hammer\n", 1063, 43},
        {"Werkzeug Ziel",
         kopf + kPosition +
             "Werkzeugparameter\nWZ-Typ:Bohrer\nParameter Zuweisung:Farbe:keine Achszuordnung:2:V0 = 1\n",
         1066, 42},
        {"Werkzeug Dateiende nach Leerzeile",
         kopf + kPosition +
             "Werkzeugparameter\nWZ-Typ:Bohrer\nParameter Zuweisung:L\xE4nge 1 Min:keine Achszuordnung:2:V0 = 1\n\n",
         1065, 2, 1, ""},
        {"Werkzeug Ziel nach gueltiger Zeile",
         kopf + kPosition +
             "Werkzeugparameter\nWZ-Typ:Bohrer\nParameter Zuweisung:L\xE4nge 1 Min:keine Achszuordnung:2:V0 = 1\n"
             "Parameter Zuweisung:Farbe:keine Achszuordnung:2:V0 = 1\n",
         1066, 42, 1, "Parameter Zuweisung:Farbe:keine Achszuordnung:2:V0 = 1"},
        {"Block ohne Ende", "Anzahl Basiselement Parameter:?\nParameter Block Anfang:1\nBlock Parameter:A:0:0\n", 1070,
         122},
        {"Ende ohne Werkzeug", "Auswertung beenden\n", 1043, 84},
    };
    int n = 0;
    for (const FehlerFall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string name = "T" + std::to_string(200 + n++);
        Script(name, f.script);
        Satz s;
        s.Basis({{25, 2}, {10, 2}, {0, 2}});
        CBasisEintrag e = Entry(name, f.side);
        e.SetEinheit(0);
        const int rc = e.SkriptAuswerten(s.Get(), 8);
        if (f.nr == 0) {
            // Absolute codes name machine axes directly: the reference vector
            // keeps its side default in Y and Z and is clamped in X.
            EXPECT_EQ(e.GetReferenzvektor(), CVektor(1, 0, 0));
            continue;
        }
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(e.GetStatus(), 3);
        EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, f.nr);
        EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nGruppe, f.kind);
        if (f.text3 != nullptr) {
            EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_strText3, f.text3);
        }
    }
}

TEST_F(BasisFehlerTest, LookupBgAndTablesAreCheckedFirst)
{
    Script("T000301", std::string(kKopf));
    Satz s;
    CBasisEintrag e = Entry("t000301");
    EXPECT_EQ(e.SkriptAuswerten(s.Get(), 8), 1);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 1001);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nGruppe, 14);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_strText1, "t000301");
    CBasisEintrag ohneBg = Entry("T000301");
    ohneBg.SetBgDaten(nullptr);
    ohneBg.SkriptAuswerten(s.Get(), 8);
    EXPECT_EQ(ohneBg.FehlerInfo().m_FehlerDaten.m_nGruppe, 8);
    // A system table too short for the fixed roles stops the run, no crash.
    Satz kurz;
    kurz.system.resize(5);
    CBasisEintrag k = Entry("T000301");
    EXPECT_EQ(k.SkriptAuswerten(kurz.Get(), 8), 1);
    EXPECT_EQ(k.GetStatus(), 3);
    EXPECT_EQ(k.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 1002);
    EXPECT_TRUE(k.Auswerten(kurz.Get(), nullptr, true, true));
    EXPECT_EQ(k.GetStatus(), 3);
}

// ---- Geometry blocks --------------------------------------------------------------

class BasisGeometrieTest : public BasisFixture {
protected:
    CBasisEintrag Run(const std::string& body, int side = 1, int mirror = 0, bool mirrored = false)
    {
        const std::string name = "T" + std::to_string(400 + n_++);
        Script(name, std::string(kKopf) + kPosition + body);
        CBasisEintrag e = Entry(name, side, mirror);
        e.SetGespiegelt(mirrored);
        e.SkriptAuswerten(s_.Get(), 8);
        return e;
    }
    Satz s_;
    int n_ = 0;
};

TEST_F(BasisGeometrieTest, PositionFromTheFirstThreeParameters)
{
    s_.Basis({{25, 2}, {10, 2}, {0, 2}});
    s_.offset[0].m_dWert = 10.0;
    CBasisEintrag e = Run("");
    EXPECT_DOUBLE_EQ(e.GetElementPosition().x, 35.0);
    CBasisEintrag unten = Run("", 3);
    EXPECT_DOUBLE_EQ(unten.GetElementPosition().y, -10.0);
    // Mirrored: the X-Relativ parameter is read through the Y+ entry.
    CBasisEintrag gespiegelt = Run("", 1, 0, true);
    EXPECT_DOUBLE_EQ(gespiegelt.GetElementPosition().y, 25.0);
    EXPECT_DOUBLE_EQ(gespiegelt.GetElementPosition().x, 20.0);
}

TEST_F(BasisGeometrieTest, PolygonRangeBoxAndVectors)
{
    s_.Basis({{100, 2}, {0, 2}, {0, 2}});
    CBasisEintrag poly = Run("Verfahrpolygon:2:0\n" + Zuweisung("X-Relativ", "1") + Zuweisung("Y-Relativ", "2") +
                             Zuweisung("Z-Absolut", "3") + Zuweisung("X-Relativ", "4") + Zuweisung("Y-Relativ", "5") +
                             Zuweisung("Z-Absolut", "6") + "Vektor Eintauchrichtung\n" + Zuweisung("X-Relativ", "0") +
                             Zuweisung("Y-Relativ", "2.5") + Zuweisung("Z-Relativ", "-3") + "Auswertung beenden\n");
    ASSERT_EQ(poly.m_Verfahrpolygon.size(), 2u);
    EXPECT_EQ(poly.m_Verfahrpolygon[1], CVektor(104, 5, 6));
    // The plunge vector was read right after the polygon, clamped to [-1, 1].
    EXPECT_EQ(poly.GetEintauchvektor(), CVektor(0, 1, -1));

    CBasisEintrag range =
        Run("Verfahrbereich\n" + Zuweisung("X-Relativ", "10") + Zuweisung("Y-Relativ", "0") +
            Zuweisung("Z-Relativ", "0") + Zuweisung("X-Relativ", "50") + Zuweisung("Y-Relativ", "20") +
            Zuweisung("Z-Relativ", "5") + "Start-End-Position\n" + Zuweisungen(6) + "Auswertung beenden\n");
    EXPECT_EQ(range.GetBereichMin(), CVektor(110, 0, 0));
    EXPECT_EQ(range.GetBereichMax(), CVektor(150, 20, 5));
    EXPECT_EQ(range.GetVerfahrbereichMaxRoh(), CVektor(150, 20, 5));

    // Edge C given opposite to A x B is turned; every edge grows by 0.2.
    const std::string box = "Freischnittquader\n" + Zuweisung("X-Absolut", "0") + Zuweisung("Y-Absolut", "0") +
                            Zuweisung("Z-Absolut", "0") + Zuweisung("X-Inkremental-Relativ", "10") +
                            Zuweisung("Y-Inkremental-Relativ", "0") + Zuweisung("Z-Inkremental-Relativ", "0") +
                            Zuweisung("X-Inkremental-Relativ", "0") + Zuweisung("Y-Inkremental-Relativ", "10") +
                            Zuweisung("Z-Inkremental-Relativ", "0") + Zuweisung("X-Inkremental-Relativ", "0") +
                            Zuweisung("Y-Inkremental-Relativ", "0");
    CBasisEintrag quader = Run(box + Zuweisung("Z-Minus-Inkremental-Relativ", "10") + "Auswertung beenden\n");
    ASSERT_TRUE(quader.HatFreischnittquader());
    CKollQuader q = quader.GetFreischnittquader();
    CVektor mn, mx;
    q.GetMinMax(mn, mx);
    EXPECT_NEAR(mx.x - mn.x, 10.2, 1e-9);
    EXPECT_NEAR(mn.z, 0.0, 1e-9);
    EXPECT_NEAR(mx.z, 10.2, 1e-9);
    CBasisEintrag flach = Run(box + Zuweisung("Z-Inkremental-Relativ", "0") + "Auswertung beenden\n");
    EXPECT_FALSE(flach.HatFreischnittquader());
}

TEST_F(BasisGeometrieTest, GraphicPassTypesMirrorAndAngles)
{
    s_.Basis({{10, 2}, {5, 2}, {0, 2}});
    Script("G000901", "Anzahl Basiselement Parameter:3\n"
                      "Parameter Definition:X:X-Relativ:2:::0:\n"
                      "Parameter Definition:Y:Y-Relativ:2:::0:\n"
                      "Parameter Definition:Z:Z-Relativ:2:::0:\n"
                      "Graphikelementaufruf:Kreisnut\n"
                      "Anzahl:3\n" +
                          Zuweisung("X-Relativ", "10") + Zuweisung("Y-Relativ", "5") +
                          "Parameter Zuweisung:w:keine Achszuordnung:3:U? = 30\n"
                          "Graphikelementaufruf:Polyline\nAnzahl:0\nAuswertung beenden\n");
    CBasisEintrag e = Entry("B000901", 1, 1);
    ASSERT_EQ(e.GraphikAuswerten(s_.Get(), 11), 0) << e.FehlerInfo().m_FehlerDaten.m_nFehlerNr;
    ASSERT_EQ(e.GetGraphikElemente().size(), 2u);
    const CGraphikElement& nut = e.GetGraphikElemente()[0];
    EXPECT_EQ(nut.m_nTyp, 6);
    EXPECT_EQ(e.GetGraphikElemente()[1].m_nTyp, 13);
    // Mirror axis 1, not mirrored: X and Y change roles, X is negated.
    EXPECT_DOUBLE_EQ(nut.m_Parameter[0].m_dWert, -5 + e.GetElementPosition().x);
    EXPECT_DOUBLE_EQ(nut.m_Parameter[1].m_dWert, 10 + e.GetElementPosition().y);
    // Angle 30 (no axis: untouched); element position from the drawing rule.
    EXPECT_DOUBLE_EQ(nut.m_Parameter[2].m_dWert, 30.0);
    EXPECT_DOUBLE_EQ(e.GetElementPosition().y, 10.0);

    CBasisEintrag old = Entry("B000901");
    old.SetBasiselementName("OldEigenMakro");
    EXPECT_EQ(old.GraphikAuswerten(s_.Get(), 11), 0);
    EXPECT_TRUE(old.GetGraphikElemente().empty());

    Script("G000902", "Graphikelementaufruf:Kreis\nAnzahl:2\n" + Zuweisung("Y-Relativ", "1"));
    CBasisEintrag y = Entry("B000902");
    EXPECT_EQ(y.GraphikAuswerten(s_.Get(), 11), 1);
    EXPECT_EQ(y.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 1116);
    auto* list = manager_->GetBasisFileList(8);
    list->erase(list->end() - 2, list->end());
}

TEST_F(BasisGeometrieTest, GraphicRangeAndElementErrorsNameTheLineTheyStoppedAt)
{
    s_.Basis({{10, 2}, {5, 2}, {0, 2}});
    struct Fall {
        const char* name;
        std::string script;
        int nr;
        int zeile;
        std::string text3;
    };
    const Fall faelle[] = {
        {"sieben", "Verfahrbereich\n" + Zuweisungen(7), 1106, 8, Zuweisung("X-Relativ", "7")},
        {"fuenf", "Verfahrbereich\n" + Zuweisungen(5) + "Auswertung beenden\n", 1110, 7, "Auswertung beenden"},
        {"Dateiende", "Verfahrbereich\n" + Zuweisungen(6) + "\n", 1109, 8, ""},
        {"sechs", "Verfahrbereich\n" + Zuweisungen(6) + "\n\nAuswertung beenden\n", 0, 0, ""},
        {"Element zu viele", "Graphikelementaufruf:Kreis\nAnzahl:1\n" + Zuweisungen(2), 1119, 4,
         Zuweisung("X-Relativ", "2")},
        {"Element zu wenige", "Graphikelementaufruf:Kreis\nAnzahl:2\n" + Zuweisungen(1) + "\nAuswertung beenden\n",
         1119, 5, "Auswertung beenden"},
        {"Element Dateiende", "Graphikelementaufruf:Kreis\nAnzahl:2\n" + Zuweisungen(1) + "\n", 1119, 4, ""},
        {"Element mit Block", "Graphikelementaufruf:Kreis\nAnzahl:1\nParameter Block Anfang:1\n", 1115, 3,
         "Parameter Block Anfang:1"},
        {"Element Y zuerst", "Graphikelementaufruf:Kreis\nAnzahl:1\n" + Zuweisung("Y-Relativ", "1"), 1116, 3,
         Zuweisung("Y-Relativ", "1")},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string nummer = std::to_string(910 + n++);
        Script("G000" + nummer, f.script);
        CBasisEintrag e = Entry("B000" + nummer);
        const int rc = e.GraphikAuswerten(s_.Get(), 11);
        const CFehlerDaten& d = e.FehlerInfo().m_FehlerDaten;
        if (f.nr == 0) {
            EXPECT_EQ(rc, 0) << d.m_nFehlerNr;
            continue;
        }
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(d.m_nFehlerNr, f.nr);
        EXPECT_EQ(d.m_nZeile, f.zeile);
        std::string text3 = f.text3;
        if (!text3.empty() && text3.back() == '\n')
            text3.pop_back();
        EXPECT_EQ(d.m_strText3, text3);
    }
    auto* list = manager_->GetBasisFileList(8);
    list->erase(list->end() - n, list->end());
}

TEST_F(BasisGeometrieTest, GraphicPassBaseOffsetsByMirrorAxis)
{
    // Position X 10, Y 5 on a side 1000 long and 60 wide. A macro's turned or
    // mirrored element is measured from the side's far corner and is drawn
    // with the side's extents added; an entry of the CAM conversion is
    // measured from the side's zero and takes the sign factors alone.
    s_.Basis({{10, 2}, {5, 2}, {0, 2}});
    Script("G000903", "Anzahl Basiselement Parameter:3\n"
                      "Parameter Definition:X:X-Relativ:2:::0:\n"
                      "Parameter Definition:Y:Y-Relativ:2:::0:\n"
                      "Parameter Definition:Z:Z-Relativ:2:::0:\n"
                      "Auswertung beenden\n");
    struct Case {
        int mirror;
        bool mirrored, cam;
        double x, y;  // drawing position
    };
    const Case cases[] = {
        {0, false, false, 10, 5},   {0, false, true, 10, 5},   {1, false, false, 55, 10}, {1, false, true, -5, 10},
        {2, false, false, 990, 55}, {2, false, true, -10, -5}, {3, true, false, 10, 55},  {3, true, true, 10, -5},
        {1, true, false, 990, 5},   {1, true, true, -10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mirror axis " + std::to_string(c.mirror) + (c.mirrored ? " mirrored" : "") +
                     (c.cam ? " CAM" : ""));
        CBasisEintrag e = Entry("B000903", 1, c.mirror);
        e.SetGespiegelt(c.mirrored);
        e.m_bCamFlag1 = c.cam;
        e.m_T[1][3].m_dWert = 1000.0;
        e.m_T[1][4].m_dWert = 60.0;
        ASSERT_EQ(e.GraphikAuswerten(s_.Get(), 11), 0) << e.FehlerInfo().m_FehlerDaten.m_nFehlerNr;
        EXPECT_DOUBLE_EQ(e.GetElementPosition().x, c.x);
        EXPECT_DOUBLE_EQ(e.GetElementPosition().y, c.y);
    }
    manager_->GetBasisFileList(8)->pop_back();
}

TEST_F(BasisGeometrieTest, GraphicPassAgainTakesAKeptPassOnlyForEqualInputs)
{
    // The element reads the position (base parameters), a variable, a value
    // of the S table and the system parameters that the mirror line sets from
    // side and mirrored flag; any of them changed must draw anew.
    Script("G000904", std::string("zul\xE4ssige Spiegelachsen:keine\n") + kPosition +
                          "Graphikelementaufruf:Kreis\nAnzahl:2\n" + Zuweisung("X-Relativ", "V0 + S1") +
                          Zuweisung("Y-Relativ", "G32 + 10 * G10 + 100 * G30") + "Auswertung beenden\n");
    struct Case {
        const char* name;
        double posX = 10, variable = 1, s1 = 2, g32 = 3;
        int side = 1;
        bool mirrored = false;
    };
    const Case cases[] = {
        {"as first"},
        {"base parameter", 20},
        {"variable", 10, 4},
        {"S table", 10, 1, 5},
        {"system table", 10, 1, 2, 7},
        {"side", 10, 1, 2, 3, 2},
        {"mirrored", 10, 1, 2, 3, 1, true},
    };
    auto entry = [&](const Case& c) {
        CBasisEintrag e = Entry("B000904", c.side, 0);
        e.SetGespiegelt(c.mirrored);
        CParameterArray basis = s_.basis;
        basis[0].m_dWert = c.posX;
        e.m_T[5] = basis;
        e.m_T[2] = CParameterArray(1);
        e.m_T[2][0].m_dWert = c.variable;
        e.m_T[3] = CParameterArray(2);
        e.m_T[3][1].m_dWert = c.s1;
        CParameterArray system(40);
        system[32].m_dWert = c.g32;
        e.SetSystemparameter(system);
        e.m_T[7] = CParameterArray(13);
        return e;
    };
    s_.Basis({{10, 2}, {5, 2}, {0, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn first as the first case, so that a pass is kept for it.
        std::unique_ptr<CBasisEintrag> erste = entry(cases[0]).ProbeKopie();
        ASSERT_TRUE(erste->GraphikNeuAuswerten()) << erste->FehlerInfo().m_FehlerDaten.m_nFehlerNr;
        const CBasisEintrag e = entry(c);
        std::unique_ptr<CBasisEintrag> probe = e.ProbeKopie();
        const unsigned notices = krv::NoticesOnThisThread();
        ASSERT_TRUE(probe->GraphikNeuAuswerten()) << probe->FehlerInfo().m_FehlerDaten.m_nFehlerNr;
        EXPECT_EQ(krv::NoticesOnThisThread(), notices);
        ASSERT_EQ(probe->GetGraphikElemente().size(), 1u);
        const CGraphikElement& kreis = probe->GetGraphikElemente()[0];
        EXPECT_EQ(kreis.m_pEintrag, probe.get());
        ASSERT_EQ(kreis.m_Parameter.size(), 2u);
        // Mirrored on mirror axis 0 swaps X and Y, of the element and of its position.
        const double x = c.variable + c.s1, y = c.g32 + 10.0 * c.side + 100.0 * (c.mirrored ? 0.0 : 1.0);
        EXPECT_DOUBLE_EQ(kreis.m_Parameter[0].m_dWert, c.mirrored ? y + 5.0 : x + c.posX);
        EXPECT_DOUBLE_EQ(kreis.m_Parameter[1].m_dWert, c.mirrored ? x + c.posX : y + 5.0);
        EXPECT_EQ(probe->GetEinheitenseite(), 1);
        EXPECT_EQ(probe->FehlerInfo().m_FehlerDaten.m_strMeldung, "G000904");
        EXPECT_EQ(probe->m_T[7].size(), 13u);
    }

    // The kept pass holds the records of the entry's own tables that it read:
    // the entry changing one of them afterwards (which takes a record of its
    // own) draws anew, an equal table taken again draws the same.
    struct Aenderung {
        const char* name;
        std::function<void(CBasisEintrag&)> aendern;
        double x, y;
    };
    const Aenderung aenderungen[] = {
        {"unchanged", [](CBasisEintrag&) {}, 13, 118},
        {"base parameter", [](CBasisEintrag& e) { e.m_T[5][0].m_dWert = 20; }, 23, 118},
        {"variable", [](CBasisEintrag& e) { e.m_T[2][0].m_dWert = 4; }, 16, 118},
        {"S table", [](CBasisEintrag& e) { e.m_T[3][1].m_dWert = 5; }, 16, 118},
        {"system table", [](CBasisEintrag& e) { e.Systemparameter()[32].m_dWert = 7; }, 13, 122},
        {"equal variables taken again", [](CBasisEintrag& e) { e.m_T[2] = CParameterArray(e.m_T[2].Lesen()); }, 13,
         118},
    };
    for (const Aenderung& c : aenderungen) {
        SCOPED_TRACE(c.name);
        CBasisEintrag e = entry(cases[0]);
        ASSERT_TRUE(e.ProbeKopie()->GraphikNeuAuswerten());
        c.aendern(e);
        std::unique_ptr<CBasisEintrag> probe = e.ProbeKopie();
        ASSERT_TRUE(probe->GraphikNeuAuswerten()) << probe->FehlerInfo().m_FehlerDaten.m_nFehlerNr;
        ASSERT_EQ(probe->GetGraphikElemente().size(), 1u);
        const CGraphikElement& kreis = probe->GetGraphikElemente()[0];
        ASSERT_EQ(kreis.m_Parameter.size(), 2u);
        EXPECT_DOUBLE_EQ(kreis.m_Parameter[0].m_dWert, c.x);
        EXPECT_DOUBLE_EQ(kreis.m_Parameter[1].m_dWert, c.y);
    }
    // Variables emptied are not the kept ones: the pass runs anew, and reading
    // V0 fails where the kept pass would have drawn.
    {
        CBasisEintrag e = entry(cases[0]);
        ASSERT_TRUE(e.ProbeKopie()->GraphikNeuAuswerten());
        e.m_T[2] = CParameterArray();
        std::unique_ptr<CBasisEintrag> probe = e.ProbeKopie();
        EXPECT_FALSE(probe->GraphikNeuAuswerten());
        EXPECT_TRUE(probe->GetGraphikElemente().empty());
    }

    // A kept pass equal to the entry in the variables but not in the system
    // table, then one that shares the entry's other records but not its
    // variables: the second is compared on its own, and neither is taken.
    {
        ASSERT_TRUE(entry({"", 10, 1, 6, 7}).ProbeKopie()->GraphikNeuAuswerten());
        CBasisEintrag e = entry({"", 10, 4, 6});
        ASSERT_TRUE(e.ProbeKopie()->GraphikNeuAuswerten());
        e.m_T[2][0].m_dWert = 1;
        std::unique_ptr<CBasisEintrag> probe = e.ProbeKopie();
        ASSERT_TRUE(probe->GraphikNeuAuswerten()) << probe->FehlerInfo().m_FehlerDaten.m_nFehlerNr;
        ASSERT_EQ(probe->GetGraphikElemente().size(), 1u);
        const CGraphikElement& kreis = probe->GetGraphikElemente()[0];
        ASSERT_EQ(kreis.m_Parameter.size(), 2u);
        EXPECT_DOUBLE_EQ(kreis.m_Parameter[0].m_dWert, 17);
        EXPECT_DOUBLE_EQ(kreis.m_Parameter[1].m_dWert, 118);
    }

    // A pass that tells the host something runs again each time.
    Script("G000905", std::string(kPosition) + "Anzahl Variablen-Parameter:1\nTestausgabe Ein/Aus:1\n" +
                          "Anfang Testausgabe\nZeile Testausgabe:Wert:keine Achszuordnung:4:V0 = 2.5\n" +
                          "Graphikelementaufruf:Kreis\nAnzahl:0\nAuswertung beenden\n");
    for (int i = 0; i < 2; ++i) {
        CBasisEintrag e = entry(cases[0]);
        e.SetBasiselementName("B000905");
        std::unique_ptr<CBasisEintrag> probe = e.ProbeKopie();
        const unsigned notices = krv::NoticesOnThisThread();
        ASSERT_TRUE(probe->GraphikNeuAuswerten()) << probe->FehlerInfo().m_FehlerDaten.m_nFehlerNr;
        EXPECT_EQ(krv::NoticesOnThisThread(), notices + 1);
        EXPECT_EQ(probe->GetGraphikElemente().size(), 1u);
    }
    manager_->GetBasisFileList(8)->pop_back();
    manager_->GetBasisFileList(8)->pop_back();
}

TEST_F(BasisGeometrieTest, GraphicPassOnTheCallersTablesTakesAKeptPassOnlyForEqualInputs)
{
    // The pass reads the work, system, offset and base tables of the caller,
    // a variable and the S table, and writes into the offset and system
    // tables (the mirror line's system parameters among them) and the
    // entry's T7: a pass
    // taken over must leave every table, element and field as a run does.
    // Number 19: the fifth base parameter is the depth.
    Script("G000019", std::string("zul\xE4ssige Spiegelachsen:keine\n") + "Anzahl Basiselement Parameter:5\n" +
                          "Parameter Definition:X:X-Relativ:2:::0:\n" + "Parameter Definition:Y:Y-Relativ:2:::0:\n" +
                          "Parameter Definition:Z:Z-Relativ:2:::0:\n" +
                          "Parameter Definition:A:keine Achszuordnung:2:::0:\n" +
                          "Parameter Definition:T:keine Achszuordnung:2:::0:\n" +
                          "Parameter Zuweisung:p:keine Achszuordnung:4:P2 = W1 + 1\n"
                          "Parameter Zuweisung:g:keine Achszuordnung:4:G33 = G32 * 2\n"
                          "Graphikelementaufruf:Kreis\nAnzahl:2\n" +
                          Zuweisung("X-Relativ", "V0 + S1 + W1 + B4") +
                          Zuweisung("Y-Relativ", "G32 + 10 * G10 + 100 * G30 + P1") + "Auswertung beenden\n");
    struct Case {
        const char* name;
        double posX = 10, variable = 1, s1 = 2, g32 = 3, w1 = 4, p1 = 5;
        int side = 1;
        double tiefe = 6;
    };
    const Case cases[] = {
        {"as first"},
        {"base table", 20},
        {"variable", 10, 4},
        {"S table", 10, 1, 5},
        {"system table", 10, 1, 2, 7},
        {"work table", 10, 1, 2, 3, 8},
        {"offset table", 10, 1, 2, 3, 4, 9},
        {"side", 10, 1, 2, 3, 4, 5, 2},
        {"depth", 10, 1, 2, 3, 4, 5, 1, 8},
    };
    // wie: the entry holds the system, offset and base tables of t, the
    // base table with the depth it had before the evaluation set it, as the
    // evaluation has them before the pass (which then says so).
    auto entry = [&](const Case& c, const Satz* wie = nullptr) {
        CBasisEintrag e = Entry("B000019", c.side, 0);
        e.SetStatus(0);  // as after the main pass
        e.m_T[2] = CParameterArray(1);
        e.m_T[2][0].m_dWert = c.variable;
        e.m_T[3] = CParameterArray(2);
        e.m_T[3][1].m_dWert = c.s1;
        e.SetSystemparameter(wie != nullptr ? wie->system : CParameterArray(40));
        e.m_T[7] = wie != nullptr ? wie->offset : CParameterArray(13);
        if (wie != nullptr) {
            e.m_T[5] = wie->basis;
            e.m_T[5][4].m_dWert = 0.0;
        }
        return e;
    };
    auto satz = [&](const Case& c) {
        Satz t;
        t.Basis({{c.posX, 2}, {5, 2}, {0, 2}, {0, 2}, {c.tiefe, 2}});
        t.system[32].m_dWert = c.g32;
        t.arbeit[1].m_dWert = c.w1;
        t.offset[1].m_dWert = c.p1;
        return t;
    };
    auto gleich = [](const CBasisEintrag& a, const Satz& ta, const CBasisEintrag& b, const Satz& tb) {
        EXPECT_TRUE(GleicheParameterTabellen(ta.arbeit, tb.arbeit));
        EXPECT_TRUE(GleicheParameterTabellen(ta.system, tb.system));
        EXPECT_TRUE(GleicheParameterTabellen(ta.offset, tb.offset));
        EXPECT_TRUE(GleicheParameterTabellen(ta.basis, tb.basis));
        for (size_t t = 0; t < a.m_T.size(); ++t)
            EXPECT_TRUE(GleicheParameterTabellen(a.m_T[t], b.m_T[t])) << "T" << t;
        EXPECT_TRUE(GleicheParameterTabellen(a.GetSystemparameter(), b.GetSystemparameter()));
        ASSERT_EQ(a.GetGraphikElemente().size(), b.GetGraphikElemente().size());
        for (size_t i = 0; i < a.GetGraphikElemente().size(); ++i) {
            EXPECT_EQ(b.GetGraphikElemente()[i].m_pEintrag, &b);
            EXPECT_EQ(a.GetGraphikElemente()[i].m_nTyp, b.GetGraphikElemente()[i].m_nTyp);
            EXPECT_TRUE(
                GleicheParameterTabellen(a.GetGraphikElemente()[i].m_Parameter, b.GetGraphikElemente()[i].m_Parameter));
        }
        EXPECT_EQ(a.GetElementPosition(), b.GetElementPosition());
        EXPECT_EQ(a.GetZeichenbereich().m_Min, b.GetZeichenbereich().m_Min);
        EXPECT_EQ(a.GetZeichenbereich().m_Max, b.GetZeichenbereich().m_Max);
        EXPECT_EQ(a.GetEinheitenseite(), b.GetEinheitenseite());
        EXPECT_EQ(a.m_Umgebung.m_nAktuellerIndex, b.m_Umgebung.m_nAktuellerIndex);
        EXPECT_EQ(a.m_FehlerInfo.m_FehlerDaten.m_strMeldung, b.m_FehlerInfo.m_FehlerDaten.m_strMeldung);
        EXPECT_EQ(a.GetStatus(), b.GetStatus());
    };
    for (const bool wie : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (wie ? ", tables as the entry's" : ""));
            {
                // A pass kept for the first case.
                Satz t = satz(cases[0]);
                CBasisEintrag erste = entry(cases[0], wie ? &t : nullptr);
                ASSERT_EQ(erste.GraphikLaufAuswerten(t.Get(), wie), 0) << erste.FehlerInfo().m_FehlerDaten.m_nFehlerNr;
            }
            Satz tLauf = satz(c);
            CBasisEintrag lauf = entry(c, wie ? &tLauf : nullptr);
            ASSERT_EQ(lauf.GraphikAuswerten(tLauf.Get(), 11), 0) << lauf.FehlerInfo().m_FehlerDaten.m_nFehlerNr;
            ASSERT_EQ(lauf.GetGraphikElemente().size(), 1u);
            const CGraphikElement& kreis = lauf.GetGraphikElemente()[0];
            ASSERT_EQ(kreis.m_Parameter.size(), 2u);
            EXPECT_DOUBLE_EQ(kreis.m_Parameter[0].m_dWert, c.variable + c.s1 + c.w1 + c.tiefe + c.posX);
            // On side 1 the offsets move the drawing by P1 (from the corner), on side 2 by P2 (0 then).
            EXPECT_DOUBLE_EQ(kreis.m_Parameter[1].m_dWert,
                             c.g32 + 10.0 * c.side + 100.0 + c.p1 + 5.0 + (c.side == 1 ? c.p1 : 0.0));
            EXPECT_DOUBLE_EQ(tLauf.offset[2].m_dWert, c.w1 + 1);
            EXPECT_DOUBLE_EQ(tLauf.system[33].m_dWert, c.g32 * 2);
            EXPECT_DOUBLE_EQ(tLauf.system[10].m_dWert, c.side);
            // Run through the kept passes twice: the second takes the pass the
            // first kept, if it did not take one already.
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(i);
                Satz t = satz(c);
                CBasisEintrag e = entry(c, wie ? &t : nullptr);
                const unsigned notices = krv::NoticesOnThisThread();
                ASSERT_EQ(e.GraphikLaufAuswerten(t.Get(), wie), 0) << e.FehlerInfo().m_FehlerDaten.m_nFehlerNr;
                EXPECT_EQ(krv::NoticesOnThisThread(), notices);
                gleich(lauf, tLauf, e, t);
            }
        }

    // The offset table one and the same as the system table: a pass kept
    // for separate tables is not taken.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CBasisEintrag lauf = entry(cases[0]), e = entry(cases[0]);
        Satz tLauf = satz(cases[0]), t = satz(cases[0]);
        BasisParameterSatz a = tLauf.Get(), b = t.Get();
        a.m_pOffset = a.m_pSystem;
        b.m_pOffset = b.m_pSystem;
        ASSERT_EQ(lauf.GraphikAuswerten(a, 11), 0) << lauf.FehlerInfo().m_FehlerDaten.m_nFehlerNr;
        ASSERT_EQ(e.GraphikLaufAuswerten(b, false), 0);
        gleich(lauf, tLauf, e, t);
    }
    manager_->GetBasisFileList(8)->pop_back();
}

TEST_F(BasisGeometrieTest, EntryTakesOverAKeptPassAsItsProbeCopyWouldAndPutsItBack)
{
    Script("G000906", std::string(kPosition) + "Graphikelementaufruf:Kreis\nAnzahl:2\n" + Zuweisung("X-Relativ", "V0") +
                          Zuweisung("Y-Relativ", "4") + "Auswertung beenden\n");
    s_.Basis({{10, 2}, {5, 2}, {0, 2}});
    auto entry = [&](double variable) {
        CBasisEintrag e = Entry("B000906", 1, 0);
        e.m_T[5] = s_.basis;
        e.m_T[2] = CParameterArray(1);
        e.m_T[2][0].m_dWert = variable;
        e.SetSystemparameter(CParameterArray(40));
        e.m_T[7] = CParameterArray(13);
        e.m_FehlerInfo.m_FehlerDaten.m_strMeldung = "vorher";
        return e;
    };
    // What the probe copy of the entry draws, kept by that pass.
    CBasisEintrag e = entry(3);
    std::unique_ptr<CBasisEintrag> probe = e.ProbeKopie();
    ASSERT_TRUE(probe->GraphikNeuAuswerten()) << probe->FehlerInfo().m_FehlerDaten.m_nFehlerNr;
    ASSERT_EQ(probe->GetGraphikElemente().size(), 1u);
    const int einheitenseite = e.GetEinheitenseite();
    const BasisBereich bereich = e.GetZeichenbereich();
    auto wieDieKopie = [&](CBasisEintrag& x) {
        ASSERT_EQ(x.GetGraphikElemente().size(), 1u);
        const CGraphikElement& g = x.GetGraphikElemente()[0];
        EXPECT_EQ(g.m_pEintrag, &x);
        EXPECT_EQ(g.m_nTyp, probe->GetGraphikElemente()[0].m_nTyp);
        EXPECT_TRUE(GleicheParameterTabellen(g.m_Parameter, probe->GetGraphikElemente()[0].m_Parameter));
        EXPECT_EQ(x.GetEinheitenseite(), probe->GetEinheitenseite());
        EXPECT_EQ(x.FehlerInfo().m_FehlerDaten.m_strMeldung, probe->FehlerInfo().m_FehlerDaten.m_strMeldung);
        EXPECT_EQ(x.m_nAktuelleZeile, probe->m_nAktuelleZeile);
    };
    auto wieVorher = [&](CBasisEintrag& x) {
        EXPECT_TRUE(x.GetGraphikElemente().empty());
        EXPECT_EQ(x.GetEinheitenseite(), einheitenseite);
        EXPECT_EQ(x.FehlerInfo().m_FehlerDaten.m_strMeldung, "vorher");
        EXPECT_EQ(x.GetZeichenbereich().m_Min.x, bereich.m_Min.x);
        EXPECT_EQ(x.GetZeichenbereich().m_Max.x, bereich.m_Max.x);
    };
    {
        CBasisEintrag::GraphikStand stand;
        ASSERT_TRUE(e.GraphikUebernehmen(stand));
        wieDieKopie(e);
        stand.Zuruecksetzen();
        wieVorher(e);
        // Given again as it was taken over, and put back when the stand ends.
        ASSERT_TRUE(stand.Wiederholen());
        wieDieKopie(e);
        EXPECT_FALSE(stand.Wiederholen());
    }
    wieVorher(e);

    // No kept pass for other inputs, none for an entry holding one of its
    // tables by its record's address (its copy would hold a table of its own
    // there), none for an entry that has graphic elements: nothing changes.
    struct Fall {
        const char* name;
        std::function<void(CBasisEintrag&)> aendern;
    };
    const Fall faelle[] = {
        {"other variable", [](CBasisEintrag& x) { x.m_T[2][0].m_dWert = 4; }},
        {"table by its record",
         [](CBasisEintrag& x) { x.m_Umgebung.m_pTabellen[ParameterTabellen::W] = &x.m_T[2].Schreiben(); }},
        {"elements drawn", [](CBasisEintrag& x) { x.m_GraphikElemente.emplace_back(); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CBasisEintrag x = entry(3);
        f.aendern(x);
        const size_t elemente = x.GetGraphikElemente().size();
        CBasisEintrag::GraphikStand stand;
        EXPECT_FALSE(x.GraphikUebernehmen(stand));
        EXPECT_EQ(x.GetGraphikElemente().size(), elemente);
        EXPECT_EQ(x.FehlerInfo().m_FehlerDaten.m_strMeldung, "vorher");
        EXPECT_FALSE(stand.Wiederholen());
    }
    manager_->GetBasisFileList(8)->pop_back();
}

}  // namespace

namespace {

class MaschinenDiensteTest : public krvtest::BasisFixture {};

TEST_F(MaschinenDiensteTest, ToolDimensionsUnitBindingAndSpeed)
{
    auto* access = static_cast<CGlobalMachineAccess_Krv*>(manager_->GetMachineAccess(8));
    CMachine_Krv& machine = *access->GetMachine();
    CToolData tool;
    tool.m_dLaenge1 = 170.0;
    tool.m_dRadius1 = 40.0;
    tool.m_dRadius2 = 5.0;
    tool.m_dHalterRadius = 25.0;
    tool.m_dRadius4 = 10.0;
    double length = 0.0, radius = 0.0;
    EXPECT_TRUE(machine.GetToolDimensions(tool, length, radius));
    EXPECT_EQ(length, 170.0);
    EXPECT_EQ(radius, 40.0 - 25.0 - 2.0);

    // A unit index equal to the number of units changes no unit.
    CBasisEintrag e = Entry("B000001");
    e.SetEinheit(machine.m_Bearbeitungseinheiten.GetSize());
    EXPECT_FALSE(machine.TakeEntrySpeed(&e));
    e.SetEinheit(0);
    e.m_ToolData.m_AssignedPlace = CToolPlace(3, 0, 8, 0, CToolPlace::kArtMagazine);
    ASSERT_TRUE(machine.TakeEntrySpeed(&e));
    EXPECT_EQ(machine.GetUnitByIndex(0)->m_dDrehzahl, 15000.0);

    // Binding needs the BG's profile; a place without position keeps the entry as it was.
    EXPECT_FALSE(machine.CheckBasisEintragMachine(0, &e));
    CProfilDaten profile;
    profile.m_strName = "4711.01";
    profile.m_Kenndaten.m_KollisionskurveMax.y = 60.0;
    profile.m_Kenndaten.m_KollisionskurveMin.z = -5.0;
    bg_.m_Profil.SetProfil(&profile);
    e.m_Offset = CVektor(1, 2, 3);
    EXPECT_FALSE(machine.CheckBasisEintragMachine(9999, &e));
    EXPECT_EQ(e.m_Offset, CVektor(1, 2, 3));
    EXPECT_EQ(e.GetBearbeitungseinheit(), -1);
    // Without a place (a part evaluated outside a bar) the entry is bound to
    // none, keeps its offset and takes the profile's position.
    ASSERT_TRUE(machine.CheckBasisEintragMachine(-1, &e));
    EXPECT_EQ(e.m_Offset, CVektor(1, 2, 3));
    EXPECT_EQ(e.GetBearbeitungseinheit(), -1);
    EXPECT_EQ(e.m_Position.y, -60.0);
    if (machine.m_Magazinplaetze.GetSize() > 0) {
        ASSERT_TRUE(machine.CheckBasisEintragMachine(0, &e));
        EXPECT_EQ(e.GetBearbeitungseinheit(), 0);
        EXPECT_EQ(e.m_Position.y, -60.0);
        EXPECT_EQ(e.m_Position.z, -5.0);
        // Bound and fixed: the offset no longer asks the machine.
        e.m_Offset = CVektor(7, 7, 7);
        EXPECT_EQ(e.GetOffset(), CVektor(7, 7, 7));
    }
}

TEST_F(MaschinenDiensteTest, AnEntryAtTheSecondTablePositionLiesWhereTheTableHasTakenItsPlace)
{
    // The table carries the part: an entry machined at the second table
    // position has its place's Y at that position's Y; at the first
    // position, unbound or without a second position it keeps the offset
    // it was bound with.
    auto* access = static_cast<CGlobalMachineAccess_Krv*>(manager_->GetMachineAccess(8));
    std::vector<CVektor>& tables = access->GetMachineData()->m_VektorTischpositionen;
    const std::vector<CVektor> saved = tables;
    struct Fall {
        const char* name;
        std::vector<CVektor> tables;
        short table;
        int place;  // -1: bound to no place
        double y;
    };
    const CVektor bound(35.0, 108.0, 65.0);
    const Fall faelle[] = {
        {"first position", {CVektor(0, 108, 0), CVektor(0, -340, 0)}, 0, 0, 108.0},
        {"second position", {CVektor(0, 108, 0), CVektor(0, -340, 0)}, 1, 1, -340.0},
        {"second position elsewhere", {CVektor(0, 120, 0), CVektor(0, -250, 0)}, 1, 0, -250.0},
        {"bound to no place", {CVektor(0, 108, 0), CVektor(0, -340, 0)}, 1, -1, 108.0},
        {"one table position only", {CVektor(0, 108, 0)}, 1, 0, 108.0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        tables = f.tables;
        CBasisEintrag e = Entry("B000001");
        e.m_Offset = bound;
        e.SetBearbeitungseinheit(f.place);
        e.m_nTischposition = f.table;
        const CBasisEintrag& view = e;
        EXPECT_EQ(view.GetOffset(), CVektor(bound.x, f.y, bound.z));
        EXPECT_EQ(e.GetOffset(), CVektor(bound.x, f.y, bound.z));
        // The positions the program and the checks read follow it.
        EXPECT_EQ(e.GetStartPosition().y, e.GetStartPositionRoh().y + f.y);
        EXPECT_EQ(e.m_Offset, bound);
    }
    tables = saved;
}

}  // namespace

namespace {

class WerkzeugSucheTest : public krvtest::BasisFixture {};

TEST_F(WerkzeugSucheTest, PriorityToolByIdentifierAndFlaggedPlaces)
{
    CNewBasicElement element;
    element.SetMachineTyp(8);
    CBasisEintrag e = Entry("B000001");
    EXPECT_TRUE(SetPriorityToolByIdentifier(&element, &e));
    EXPECT_FALSE(e.GetToolData().GetPriorityToolPlace().IsValid());
    element.m_strToolIdentifier = "HSS-8.5";
    EXPECT_TRUE(SetPriorityToolByIdentifier(&element, &e));
    int priority = 0;
    const CToolPlace kept = e.GetToolData().GetPriorityToolPlace(&priority);
    EXPECT_EQ(kept.m_nPlatzNr, 4);
    EXPECT_EQ(priority, 2);

    // Without flagged tools nothing is removed or chosen.
    CToolPlaceArray candidates = {CToolPlace(3, 0, 8, 0, 1), CToolPlace(4, 0, 8, 0, 1)};
    CToolPlace chosen, preferred;
    EXPECT_TRUE(ChooseFlaggedToolPlace(&e, candidates, chosen, preferred));
    EXPECT_EQ(candidates.size(), 2u);
    EXPECT_FALSE(chosen.IsValid());
    EXPECT_FALSE(preferred.IsValid());
}

TEST_F(WerkzeugSucheTest, TheMillingCutterWithFewerPassesIsChosenWithOrWithoutTheStockSnapshot)
{
    // Two usable places of the first stock get milling cutters: the second
    // one cuts ten times as wide and needs far fewer passes for the width.
    CSaveMachine* proxy = manager_->GetSaveMachinePointer(8);
    ASSERT_NE(proxy, nullptr);
    CToolStockManager saved, stocks;
    ASSERT_TRUE(proxy->GetAllToolStocks(saved));
    ASSERT_TRUE(proxy->GetAllToolStocks(stocks));
    CToolStock* stock = stocks.GetToolStockById(stocks.GetFirstStockNr());
    ASSERT_NE(stock, nullptr);
    std::vector<CToolPlace> places;
    for (CToolData& t : stock->m_ToolDataArray) {
        if (places.size() == 2 || !t.m_ToolPlace.IsUsablePlace() || t.m_ToolPlace.m_nPlatzNr == 4)
            continue;
        t.m_nWzTyp = 2;
        t.m_dSchneidenbreite = places.empty() ? 5.0 : 50.0;
        t.m_dRadius1 = 10.0;
        places.push_back(t.m_ToolPlace);
    }
    ASSERT_EQ(places.size(), 2u);
    stock->NoteChange();
    ASSERT_TRUE(proxy->SetToolStocks(&stocks));

    CBasisEintrag e = Entry("B000001");
    e.SetEinheit(-1);
    e.GetToolData().m_ToolMax.Write().m_dSchneidenbreite = 100.0;
    for (CToolPlace c : places) {
        c.m_nZusatz = 1;
        e.GetToolData().m_CandidatePlaces.push_back(c);
    }
    // Read in the snapshot, then copied from the machine that this thread
    // holds: the first cutter's record must outlast the read of the second.
    const CToolPlace fromSnapshot = e.GetWerkzeugplatz(proxy);
    ASSERT_TRUE(proxy->Lock());
    ASSERT_EQ(proxy->GetToolSnapshot(), nullptr);
    const CToolPlace copied = e.GetWerkzeugplatz(proxy);
    ASSERT_TRUE(proxy->Unlock());
    ASSERT_TRUE(proxy->SetToolStocks(&saved));
    EXPECT_TRUE(SameToolAtPlace(fromSnapshot, places[1]));
    EXPECT_TRUE(SameToolAtPlace(copied, places[1]));
}

}  // namespace

namespace {

TEST_F(BasisFehlerTest, JumpLabelsAndConditions)
{
    const std::string kopf = std::string(kKopf) + kPosition;
    const std::string n = "Parameter Zuweisung:n:keine Achszuordnung:4:V0 = V0 + 1\n";
    struct Fall {
        const char* name;
        std::string script;
        int nr, kind;
        std::string text2, text3;
    };
    const Fall faelle[] = {
        // A backward jump repeats the lines after the label: the run ends at
        // its end check (no tool) with the counter at 3, twice in a row.
        {"zurueck", kopf + "Sprungziel:L\n" + n + "Sprungbedingung:L:V0 < 3\nAuswertung beenden\n", 1043, 84, "", ""},
        {"vor", kopf + "Sprungbedingung:L:1\n" + n + "Sprungziel:L\nAuswertung beenden\n", 1043, 84, "", ""},
        {"ohne Doppelpunkt", kopf + "Sprungziel\nx\n", 1089, 2, "", ""},
        {"zu lang", kopf + "Sprungziel:" + std::string(256, 'a') + "\nx\n", 1090, 2, "", ""},
        {"doppelt", kopf + "Sprungziel:A\nx\nSprungziel:A\nx\n", 1091, 62, "A", "9"},
        {"letzte Zeile", kopf + "Sprungziel:A", 1093, 61, "", ""},
        {"Bedingung ohne Doppelpunkt", kopf + "Sprungbedingung\n", 1094, 2, "", ""},
        {"Label zu lang", kopf + "Sprungbedingung:" + std::string(80, 'b') + ":1\n", 1095, 2, "", ""},
        {"nicht gefunden", kopf + "Sprungbedingung:B:1\nx\nSprungziel:b\nx\n", 1098, 54, "B", "9"},
        {"vorwaerts doppelt", kopf + "Sprungziel:A\nSprungbedingung:B:1\nSprungziel:A \nSprungziel:A\nx\n", 1101, 62,
         "A", "9"},
        {"Endlosschleife", kopf + "Sprungziel:A\nSprungbedingung:A:1\n", 1040, 2, "A", ""},
    };
    int k = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string name = "T" + std::to_string(400 + k++);
        Script(name, f.script);
        for (int lauf = 0; lauf < 2; ++lauf) {
            Satz s;
            s.Basis({{25, 2}, {10, 2}, {0, 2}});
            CBasisEintrag e = Entry(name);
            e.SetEinheit(0);
            EXPECT_EQ(e.SkriptAuswerten(s.Get(), 8), 1);
            EXPECT_EQ(e.GetStatus(), 3);
            const CFehlerDaten& d = e.FehlerInfo().m_FehlerDaten;
            EXPECT_EQ(d.m_nFehlerNr, f.nr);
            EXPECT_EQ(d.m_nGruppe, f.kind);
            if (f.nr != 1043) {
                EXPECT_EQ(d.m_strText1, f.text2);
                EXPECT_EQ(d.m_strText2, f.text3);
            } else if (std::string(f.name) == "zurueck") {
                EXPECT_EQ(e.m_T[2][0].m_dWert, 3.0);
            } else {
                EXPECT_EQ(e.m_T[2][0].m_dWert, 0.0);
            }
        }
    }
}

}  // namespace

TEST_F(BasisBeispielTest, SawCutRangeSpansItsCutVectors)
{
    // Position (1000, 10, 0), depth vector A = (0, 0, -80), length vector
    // B = (30, 40, 0): the range is the box over the parallelogram
    // position + s A + t B, 5 mm wider (50 above), the NC parameters the
    // lengths of A and B.
    Satz s;
    s.Basis({{1000, 2}, {10, 2}, {0, 2}, {0, 2}, {0, 2}, {-80, 2}, {30, 2}, {40, 2}, {0, 2}, {0, 2}, {1, 4}});
    CBasisEintrag e = Entry("B000024");
    ASSERT_TRUE(e.Auswerten(s.Get(), nullptr, true, true));
    ASSERT_EQ(e.GetStatus(), 0) << e.FehlerInfo().m_FehlerDaten.m_nFehlerNr;
    EXPECT_EQ(e.GetBereichMin(), CVektor(1000 - 5, 10 - 5, -80 - 5));
    EXPECT_EQ(e.GetBereichMax(), CVektor(1000 + 30 + 5, 10 + 40 + 5, 50));
    EXPECT_EQ(e.GetEndPositionRoh(), CVektor(1030, 50, 0));
    ASSERT_EQ(e.GetNcParameter().size(), 3u);
    EXPECT_DOUBLE_EQ(e.GetNcParameter()[0].m_dWert, 80.0);
    EXPECT_DOUBLE_EQ(e.GetNcParameter()[1].m_dWert, 50.0);
    EXPECT_DOUBLE_EQ(e.GetNcParameter()[2].m_dWert, 1.0);
}
