// The wall entries of a tapped hole machined by a combined tap and of a
// countersink machined by a countersinking tool, made on the hollow section
// from the element's first entry: the combined tap's cutting width from its
// first wall (or its depth and drill-hole offset without walls) and its
// second graphic element for the tool's tip, the countersink's walls taken
// as one and its diameter narrowed by its angle over the distance to that
// wall. The suite's installation gets the two base-element scripts and a
// combined tap in its tool stock.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "HollowSectionFixture.h"
#include "machine/SaveMachine.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertBasicElement.h"

namespace {

using namespace krvtest;

// The combined tap that the suite puts into every stock of the machine.
constexpr double kTapOverrun = 1.5, kTapRadius2 = 3.4;

// The lines that the base-element script and its graphics script share: the
// position, the tool axis and reference, then the element's own parameters.
std::string Definitions(const std::vector<std::string>& own)
{
    std::string s = "Anzahl Basiselement Parameter:" + std::to_string(9 + own.size()) + "\n";
    for (const char* axis : {"X", "Y", "Z"})
        s += std::string("Parameter Definition:Position ") + axis + ":" + axis + "-Relativ:2:::0:\n";
    for (const char* d : {"X-Richtung:keine Achszuordnung:4:::0:", "Y-Richtung:keine Achszuordnung:4:::0:",
                          "Z-Richtung:keine Achszuordnung:4:::1:", "X-Referenz:keine Achszuordnung:4:::1:",
                          "Y-Referenz:keine Achszuordnung:4:::0:", "Z-Referenz:keine Achszuordnung:4:::0:"})
        s += std::string("Parameter Definition:") + d + "\n";
    for (const std::string& d : own)
        s += "Parameter Definition:" + d + "\n";
    return s;
}

// The travel range of a hole of radius r and depth t (script expressions).
std::string Range(const std::string& r, const std::string& t, const std::string& top)
{
    return "Verfahrbereich\n"
           "Parameter Zuweisung:X min:X-Relativ:2:U? = 0 - " +
           r +
           "\n"
           "Parameter Zuweisung:Y min:Y-Relativ:2:U? = 0 - " +
           r +
           "\n"
           "Parameter Zuweisung:Z min:Z-Relativ:2:U? = 0 - " +
           t + "\nParameter Zuweisung:X max:X-Relativ:2:U? = " + r +
           "\nParameter Zuweisung:Y max:Y-Relativ:2:U? = " + r + "\nParameter Zuweisung:Z max:Z-Relativ:2:U? = " + top +
           "\n";
}

class TapAndCountersinkWallsTest : public HollowSectionFixture {
protected:
    // A hole-like base element "B0000nn" and its graphics script "G0000nn" (one
    // circle of radius r and depth t), written into the installation's script
    // folder and added to the machine's scripts.
    static void ScriptPair(const std::string& number, const std::vector<std::string>& own, const std::string& tool,
                           const std::string& r, const std::string& t)
    {
        const std::string definitions = Definitions(own);
        const std::string base = "Basiselement:Test " + number +
                                 "\n"
                                 "Bearbeitungsseite:oben\n"
                                 "zul\xE4ssige Bearbeitungsseiten:oben,rechts,unten,links\n"
                                 "zul\xE4ssige Spiegelachsen:keine,X-Achse,Y-Achse,XY\n"
                                 "Anzahl Variablen-Parameter:1\n" +
                                 definitions + "NC-Unterprogramm:L_TEST\nWerkzeugparameter\n" + tool +
                                 "\n"
                                 "Richtungsvektor\n"
                                 "Parameter Zuweisung:DX:X-Relativ:2:U? = 0\n"
                                 "Parameter Zuweisung:DY:Y-Relativ:2:U? = 0\n"
                                 "Parameter Zuweisung:DZ:Z-Minus-Relativ:2:U? = 1\n"
                                 "Parameter Zuweisung:Wert:keine Achszuordnung:2:U? = 0\n" +
                                 Range(r, t, "50") +
                                 "Start-End-Position\n"
                                 "Parameter Zuweisung:Start X:X-Relativ:2:U? = 0\n"
                                 "Parameter Zuweisung:Start Y:Y-Relativ:2:U? = 0\n"
                                 "Parameter Zuweisung:Start Z:Z-Relativ:2:U? = 50\n"
                                 "Parameter Zuweisung:Ende X:X-Relativ:2:U? = 0\n"
                                 "Parameter Zuweisung:Ende Y:Y-Relativ:2:U? = 0\n"
                                 "Parameter Zuweisung:Ende Z:Z-Relativ:2:U? = 0 - " +
                                 t +
                                 "\n"
                                 "Anzahl NC-Parameter:1\n"
                                 "Parameter Zuweisung:Tiefe:keine Achszuordnung:2:U? = " +
                                 t +
                                 "\n"
                                 "Parameter Definition:Tiefe:keine Achszuordnung:2:0::0:RV101\n"
                                 "Auswertung beenden\n";
        const std::string graphics = "Graphikelement:Test " + number +
                                     "\n"
                                     "Bearbeitungsseite:oben\n"
                                     "zul\xE4ssige Spiegelachsen:keine,X-Achse,Y-Achse,XY\n" +
                                     definitions +
                                     "Graphikelementaufruf:Kreis\n"
                                     "Anzahl Parameter:5\n"
                                     "Parameter Zuweisung:Mitte X:X-Relativ:2:U? = 0\n"
                                     "Parameter Zuweisung:Mitte Y:Y-Relativ:2:U? = 0\n"
                                     "Parameter Zuweisung:Mitte Z:Z-Relativ:2:U? = 0\n"
                                     "Parameter Zuweisung:Radius:keine Achszuordnung:2:U? = " +
                                     r + "\nParameter Zuweisung:Tiefe:keine Achszuordnung:2:U? = " + t + "\n" +
                                     Range(r, t, "0") + "Auswertung beenden\n";
        const fs::path dir = root_ / "Machines" / "KRV_Default" / "System";
        for (const auto& [name, text] : {std::pair{"B" + number, base}, std::pair{"G" + number, graphics}}) {
            std::ofstream(dir / name, std::ios::binary) << text;
            auto file = std::make_unique<CBasisFile>(dir / name);
            file->SetName(name);
            manager_->GetBasisFileList(8)->push_back(std::move(file));
        }
    }

    static void SetUpTestSuite()
    {
        BasisFixture::SetUpTestSuite();
        if (HasFatalFailure())
            return;
        // The tapped hole's base element: the conversion's tapping variant
        // makes its tap a combined tap, of the thread kind and size asked.
        ScriptPair("000076",
                   {"Art 1=M 2=Z 3=F:keine Achszuordnung:4:1:3:1:", "Gewindegroesse:keine Achszuordnung:2:1:50:8:",
                    "Tiefe:keine Achszuordnung:2:0.1::10:"},
                   "WZ-Typ:Gewindebohrer\n"
                   "Parameter Zuweisung:Gewindeart:keine Achszuordnung:4:V0 = B9\n"
                   "Parameter Zuweisung:Gewindegr\xF6\xDF"
                   "e Min:keine Achszuordnung:2:V0 = B10\n"
                   "Parameter Zuweisung:Gewindegr\xF6\xDF"
                   "e Max:keine Achszuordnung:2:V0 = B10\n"
                   "Parameter Zuweisung:L\xE4nge 1 Max:keine Achszuordnung:2:V0 = B11 + 200\n",
                   "B10 / 2", "B11");
        ScriptPair("000077",
                   {"Durchmesser:keine Achszuordnung:2:1:50:8:", "Tiefe:keine Achszuordnung:2:0.1::10:",
                    "Winkel:keine Achszuordnung:3:0:180:90:", "Gleichlauf(0)/Gegelauf(1):keine Achszuordnung:4:0:1:0:"},
                   "WZ-Typ:Senker\n"
                   "Parameter Zuweisung:Radius 1 Min:keine Achszuordnung:2:V0 = 1\n"
                   "Parameter Zuweisung:Radius 1 Max:keine Achszuordnung:2:V0 = 30\n"
                   "Parameter Zuweisung:Winkel Min:keine Achszuordnung:3:V0 = 0\n"
                   "Parameter Zuweisung:Winkel Max:keine Achszuordnung:3:V0 = 180\n"
                   "Parameter Zuweisung:L\xE4nge 1 Max:keine Achszuordnung:2:V0 = B10 + 200\n",
                   "B9 / 2", "B10");
        AddTools();
    }

    // A combined tap M8, made from the stock's tap, in an empty magazine
    // place of every stock (the example's stock has a countersink already).
    static void AddTools()
    {
        CSaveMachine* proxy = manager_->GetSaveMachinePointer(8);
        ASSERT_NE(proxy, nullptr);
        CToolStockManager stocks;
        ASSERT_TRUE(proxy->GetAllToolStocks(stocks));
        for (int nr = stocks.GetFirstStockNr(); nr != -1; nr = stocks.GetNextStockNr(nr)) {
            CToolStock* stock = stocks.GetToolStockById(nr);
            ASSERT_NE(stock, nullptr);
            const CToolData* tap = nullptr;
            CToolData* empty = nullptr;
            for (CToolData& t : stock->m_ToolDataArray) {
                if (t.m_nWzTyp == 5 && t.m_ToolPlace.IsUsablePlace() && tap == nullptr)
                    tap = &t;
                if (t.m_ToolPlace.m_bLeer && t.m_ToolPlace.m_nArt == CToolPlace::kArtMagazine && empty == nullptr)
                    empty = &t;
            }
            ASSERT_NE(tap, nullptr);
            ASSERT_NE(empty, nullptr);
            CToolData kombi = *tap;
            kombi.m_nWzTyp = 11;
            kombi.m_nGewindeart = 1;
            kombi.m_dGewindegroesse = 8.0;
            kombi.m_dRadius1 = 4.0;
            kombi.m_dRadius2 = kTapRadius2;
            kombi.m_dSpitzenlaenge = kTapOverrun;
            // A combined tap is taken on its second step, whose length
            // (length 1 - length 2 - holder length) must lie within the
            // requirement's reach limit, 0 for the entry made here.
            kombi.m_dLaenge1 = 180.0;
            kombi.m_dLaenge2 = 70.0;
            kombi.m_dHalterLaenge = 110.0;
            kombi.m_nIdentNr = empty->m_nIdentNr;
            kombi.m_ToolPlace = empty->m_ToolPlace;
            kombi.m_ToolPlace.m_bLeer = false;
            kombi.m_ToolPlace.m_bGesperrt = false;
            *empty = kombi;
            stock->NoteChange();
        }
        ASSERT_TRUE(proxy->SetToolStocks(&stocks));
    }
};

// The entry that the conversion makes first for the element, before it
// lends the entry's graphic elements to the element's template: evaluated,
// with its tool and its one graphic element.
std::unique_ptr<CBasisEintrag> FirstEntry(CNewBasicElement& d, CBgDaten& bg, int toolType)
{
    std::unique_ptr<CBasisEintrag> e = SelectMachiningMacro(d, "M1", "text", bg, false, nullptr, 500.0, nullptr);
    if (e == nullptr || e->GetStatus() != 0 || e->GetToolData().GetToolType() != toolType ||
        e->GetGraphikElemente().size() != 1 || e->GetGraphikElemente()[0].m_Parameter.size() < 5) {
        ADD_FAILURE() << "no evaluated entry with one graphic element and a tool of type " << toolType;
        return nullptr;
    }
    return e;
}

double Depth(const CBasisEintrag& e)
{
    double d = -1.0;
    EXPECT_TRUE(e.GetTiefe(d));
    return d;
}

TEST_F(TapAndCountersinkWallsTest, CombinedTapCutsAsWideAsItsFirstWall)
{
    // A tapped hole M8 with a drill-hole depth offset of 3 from the top face
    // (top wall 4 thick, chamber to 38, bottom wall 2) or the bottom face.
    // Its walls are found as one from the first to the last. The cutting
    // width is the wall found with the offset added to the depth, the
    // entries are made for the walls of the depth alone: a depth of 36 ends
    // in the chamber, with the offset it reaches into the bottom wall.
    // Without walls its depth and offset give the cutting width.
    constexpr double kOffset = 3.0;
    struct Case {
        const char* what;
        const char* plane;
        double depth;
        bool walls;         // entries per wall, or one without walls
        double entryDepth;  // of each entry
        double width;       // "Schneidenbreite Min"
    };
    const Case cases[] = {
        {"top, into the chamber", "oben", 10, true, kTopWall, kTopWall},
        {"top, the offset into the bottom wall", "oben", 36, true, kTopWall, 39},
        {"top, through", "oben", 45, true, kHeight, kHeight},
        {"bottom, into the chamber", "unten", 10, true, kWall, kWall},
        {"bottom, the offset into the top wall", "unten", 34, true, kWall, 37},
        {"top, without walls", "oben", 10, false, 10, 10 + kOffset},
        {"top through, without walls", "oben", 45, false, 45, 45 + kOffset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = OnFace(CBasicElementDataSet::kTappedhole, 0.0, c.plane);
        d->m_DataSet.Tapedhole.Write().Diameter.Value = 8;
        d->m_DataSet.Tapedhole.Write().Depth.Value = c.depth;
        d->m_DataSet.Tapedhole.Write().TappingDrillHoleDepthOffset.Value = kOffset;
        std::unique_ptr<CBasisEintrag> q = FirstEntry(*d, *bg_, 11);
        ASSERT_NE(q, nullptr);
        ASSERT_NEAR(q->GetGraphikElemente()[0].m_Parameter[4].m_dWert, c.depth, 1e-9);

        std::vector<std::unique_ptr<CBasisEintrag>> entries;
        bool through = true;
        if (c.walls) {
            CWandungArray walls;
            ASSERT_TRUE(q->EintraegeFuerWandungenErzeugen(entries, &walls, d->m_nBroach, through, {}, d.get()));
            ASSERT_EQ(walls.size(), 1u);
            EXPECT_NEAR(walls[0].m_dWert, c.entryDepth, 1e-4);
        } else {
            entries.push_back(q->EintragOhneWandungenErzeugen(d->m_nBroach, through, d.get()));
            ASSERT_NE(entries.back(), nullptr);
            EXPECT_FALSE(through);
        }
        // The entry the other is made from keeps the cutting width; its
        // graphic element has its own depth again.
        EXPECT_NEAR(q->GetToolData().m_ToolMin->m_dSchneidenbreite, c.width, 1e-4);
        EXPECT_NEAR(q->GetGraphikElemente()[0].m_Parameter[4].m_dWert, c.depth, 1e-9);

        ASSERT_EQ(entries.size(), 1u);
        const CBasisEintrag& e = *entries[0];
        EXPECT_EQ(e.GetStatus(), 0);
        EXPECT_EQ(e.GetToolData().GetToolType(), 11);
        EXPECT_NEAR(Depth(e), c.entryDepth, 1e-4);
        // Per wall, a second element stands for the tool's tip: its
        // overrun beyond the cutting width, at the tool's second radius.
        const std::vector<CGraphikElement>& g = e.GetGraphikElemente();
        ASSERT_EQ(g.size(), c.walls ? 2u : 1u);
        ASSERT_GE(g[0].m_Parameter.size(), 5u);
        EXPECT_NEAR(g[0].m_Parameter[4].m_dWert, c.entryDepth, 1e-4);
        if (c.walls) {
            ASSERT_GE(g[1].m_Parameter.size(), 5u);
            EXPECT_EQ(g[1].m_nTyp, g[0].m_nTyp);
            EXPECT_NEAR(g[1].m_Parameter[4].m_dWert, kTapOverrun + c.width, 1e-4);
            EXPECT_NEAR(g[1].m_Parameter[3].m_dWert, kTapRadius2, 1e-9);
        }
    }
}

TEST_F(TapAndCountersinkWallsTest, CountersinkTakesItsWallsAsOneNarrowedByItsAngle)
{
    // A countersink 16 across on the top face or `above` it, ending in the
    // chamber or through both walls: one wall from the first wall's start
    // over the last wall's end, and a diameter narrowed on each side by
    // tan(angle / 2) times the distance to that wall. Without walls it gets
    // no entry of its own.
    struct Case {
        const char* what;
        double above, depth, angle;
        bool walls;
        double wall;      // the one wall's thickness
        double diameter;  // "Durchmesser" of the entry
    };
    const double t30 = std::tan(30.0 * M_PI / 180.0);
    const Case cases[] = {
        {"on the face, into the chamber", 0, 10, 90, true, kTopWall, 16},
        {"on the face, through", 0, 45, 90, true, kHeight, 16},
        {"3 above, into the chamber", 3, 10, 90, true, kTopWall, 10},
        {"3 above, through", 3, 50, 90, true, kHeight, 10},
        {"3 above, through, 60 degrees", 3, 50, 60, true, kHeight, 16 - 2 * 3 * t30},
        {"3 above, through, half angle 0.1", 3, 50, 0.2, true, kHeight, 16},
        {"3 above, through, without walls", 3, 50, 90, false, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = OnFace(CBasicElementDataSet::kCountersink, -c.above);
        d->m_DataSet.Countersink.Write().Diameter.Value = 16;
        d->m_DataSet.Countersink.Write().Depth.Value = c.depth;
        d->m_DataSet.Countersink.Write().Angle.Value = c.angle;
        std::unique_ptr<CBasisEintrag> q = FirstEntry(*d, *bg_, 12);
        ASSERT_NE(q, nullptr);
        ASSERT_NEAR(q->GetGraphikElemente()[0].m_Parameter[3].m_dWert, 8.0, 1e-9);

        std::vector<std::unique_ptr<CBasisEintrag>> entries;
        bool through = true;
        CWandungArray walls;
        if (!c.walls) {
            // Without a depth parameter no free depth is found for it.
            EXPECT_EQ(q->EintragOhneWandungenErzeugen(d->m_nBroach, through, d.get()), nullptr);
            EXPECT_EQ(q->m_T[5][9].m_dWert, 16.0);
            continue;
        }
        ASSERT_TRUE(q->EintraegeFuerWandungenErzeugen(entries, &walls, d->m_nBroach, through, {}, d.get()));
        ASSERT_EQ(walls.size(), 1u);
        EXPECT_NEAR(walls[0].m_dWert, c.wall, 1e-4);
        EXPECT_NEAR(walls[0].m_Position.Betrag(), c.above, 1e-4);
        // The entry the other is made from takes the narrowed diameter.
        ASSERT_GE(q->m_T[5].size(), 11u);
        EXPECT_NEAR(q->m_T[5][9].m_dWert, c.diameter, 1e-4);
        EXPECT_NEAR(q->GetGraphikElemente()[0].m_Parameter[3].m_dWert, c.diameter / 2.0, 1e-4);

        ASSERT_EQ(entries.size(), 1u);
        const CBasisEintrag& e = *entries[0];
        EXPECT_EQ(e.GetStatus(), 0);
        EXPECT_EQ(e.GetToolData().GetToolType(), 12);
        ASSERT_GE(e.m_T[5].size(), 11u);
        EXPECT_NEAR(e.m_T[5][9].m_dWert, c.diameter, 1e-4);
        ASSERT_EQ(e.GetGraphikElemente().size(), 1u);
        EXPECT_NEAR(e.GetGraphikElemente()[0].m_Parameter[3].m_dWert, c.diameter / 2.0, 1e-4);
        // The entry machines the one wall: its depth is the wall's.
        EXPECT_NEAR(e.m_T[5][10].m_dWert, c.wall, 1e-4);
    }
}

}  // namespace
