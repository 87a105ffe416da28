// Walls from section polygons, wall merging, and the tessellation steps of
// the swept-area outline on Mesa's GLU with outlines of known orientation.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "macros/BasisEintrag.h"
#include "macros/BasisEintragRecords.h"
#include "macros/Wandungen.h"
#include "profiles/Profile.h"

namespace {

// A rectangle from (x0, y0) to (x1, y1), counter-clockwise unless cw.
CVektorArray Rechteck(double x0, double y0, double x1, double y1, bool cw = false)
{
    CVektorArray a;
    a.Add(CVektor(x0, y0, 0));
    a.Add(CVektor(x1, y0, 0));
    a.Add(CVektor(x1, y1, 0));
    a.Add(CVektor(x0, y1, 0));
    if (cw)
        a.Umkehren();
    return a;
}

TEST(Wandungen, WallsFromSectionsAreSortedAndThinOnesDropped)
{
    CWandungArray walls;
    const std::vector<CVektorArray> polys = {Rechteck(0, 5, 4, 7.5), Rechteck(0, 8, 4, 10), Rechteck(0, 20, 4, 20.05)};
    EXPECT_TRUE(BuildWallsFromSections(walls, polys, CVektor(), 0, 0, 0));
    ASSERT_EQ(walls.size(), 2u);  // the 0.05 mm section gives none
    EXPECT_DOUBLE_EQ(walls[0].m_dWert, 2.0);
    EXPECT_EQ(walls[0].m_Position, CVektor(0, 0, 10));
    EXPECT_DOUBLE_EQ(walls[1].m_dWert, 2.5);
    EXPECT_EQ(walls[1].m_Position, CVektor(0, 0, 7.5));
}

// Each angle turns the sections about its own axis: the first by 180
// degrees takes their lower edges (and turns the order of the walls), the
// second by 60 degrees shortens them to half their height, the third by 180
// degrees leaves heights and order.
TEST(Wandungen, WallsFromSectionsTurnEachAngleAboutItsAxis)
{
    struct Wand {
        double dicke;
        CVektor position;
    };
    struct Fall {
        const char* name;
        double a1, a2, a3;
        std::vector<Wand> waende;
    };
    const double s60 = std::sqrt(3.0) / 2.0;
    const Fall faelle[] = {
        {"first 180", 180, 0, 0, {{2.5, CVektor(0, 0, 5)}, {2.0, CVektor(0, 0, 8)}}},
        {"second 60", 0, 60, 0, {{1.0, CVektor(5 * s60, 0, 2.5)}, {1.25, CVektor(3.75 * s60, 0, 1.875)}}},
        {"third 180", 0, 0, 180, {{2.0, CVektor(0, 0, 10)}, {2.5, CVektor(0, 0, 7.5)}}},
    };
    const std::vector<CVektorArray> polys = {Rechteck(0, 5, 4, 7.5), Rechteck(0, 8, 4, 10), Rechteck(0, 20, 4, 20.05)};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CWandungArray walls;
        EXPECT_TRUE(BuildWallsFromSections(walls, polys, CVektor(), f.a1, f.a2, f.a3));
        ASSERT_EQ(walls.size(), f.waende.size());
        for (size_t i = 0; i < walls.size(); ++i) {
            EXPECT_NEAR(walls[i].m_dWert, f.waende[i].dicke, 1e-6);
            EXPECT_NEAR(walls[i].m_Position.x, f.waende[i].position.x, 1e-6);
            EXPECT_NEAR(walls[i].m_Position.y, f.waende[i].position.y, 1e-6);
            EXPECT_NEAR(walls[i].m_Position.z, f.waende[i].position.z, 1e-6);
        }
    }
}

// An outline as the outline store shares it gives the walls its polygons
// give, for every entry, origin and angle that asks, asked first or again;
// merging stays the entry's.
TEST(Wandungen, WallsOfASharedOutlineAreThoseOfItsPolygons)
{
    const auto polys = std::make_shared<const std::vector<CVektorArray>>(
        std::vector<CVektorArray>{Rechteck(0, 8, 4, 10), Rechteck(0, 3.5, 4, 6), Rechteck(0, -20, 4, -19)});
    const struct Fall {
        const char* name;
        int basis;
        double p1;
        double winkel;
        size_t waende;
    } faelle[] = {
        {"Bohrung", 19, 0.0, 0.0, 3},          {"B14 durch alles", 14, 0.0, 0.0, 1},
        {"Bohrung versetzt", 19, 3.0, 0.0, 3}, {"Bohrung gedreht", 19, 0.0, 180.0, 3},
        {"Bohrung wieder", 19, 0.0, 0.0, 3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CBasisEintrag e;
        e.SetBasiselementName("B0000" + std::to_string(f.basis));
        e.m_ToolData.m_ToolMax.Write().m_nWzTyp = 1;
        e.m_T[7].resize(13);
        CGraphikElement g;
        g.m_Parameter.resize(3);
        g.m_Parameter[1].m_dWert = f.p1;
        CWandungArray erwartet;
        ASSERT_TRUE(e.WandungenAusSchnittflaechen(*polys, f.winkel, 0, 0, &g, erwartet));
        EXPECT_EQ(erwartet.size(), f.waende);
        for (int mal = 0; mal < 2; ++mal) {
            CWandungArray walls;
            EXPECT_TRUE(e.WandungenAusSchnittflaechen(polys, f.winkel, 0, 0, &g, walls));
            EXPECT_EQ(walls, erwartet);
        }
    }
    CBasisEintrag e;
    e.m_T[7].resize(13);
    CGraphikElement g;
    g.m_Parameter.resize(3);
    CWandungArray walls;
    EXPECT_FALSE(e.WandungenAusSchnittflaechen(std::shared_ptr<const std::vector<CVektorArray>>(), 0, 0, 0, &g, walls));
}

// The first wall's position told without the walls is that of the walls the
// entry finds, met first in the shared store or found there again; an outline
// without walls has none, a missing parameter or outline fails both alike.
TEST(Wandungen, FirstWallPositionIsThatOfTheWallsFound)
{
    const auto polys = std::make_shared<const std::vector<CVektorArray>>(
        std::vector<CVektorArray>{Rechteck(0, 8, 4, 10), Rechteck(0, 3.5, 4, 6), Rechteck(0, -20, 4, -19)});
    const auto duenn =
        std::make_shared<const std::vector<CVektorArray>>(std::vector<CVektorArray>{Rechteck(0, 8, 4, 8.05)});
    const struct Fall {
        const char* name;
        std::shared_ptr<const std::vector<CVektorArray>> polygone;
        int basis;
        int seite;
        size_t parameter;  // of the graphic element
        double p1;
        double winkel;
    } faelle[] = {
        {"Bohrung neu", polys, 19, 1, 3, 7.25, 0.0},       {"Bohrung wieder", polys, 19, 1, 3, 7.25, 0.0},
        {"durch alles", polys, 14, 1, 3, 1.5, 90.0},       {"Seite 2", polys, 19, 2, 3, 0.75, 0.0},
        {"Seite 4 gedreht", polys, 19, 4, 3, -2.0, 180.0}, {"ohne Wand", duenn, 19, 1, 3, 0.0, 0.0},
        {"Parameter fehlt", polys, 19, 1, 2, 0.0, 0.0},    {"Seite 5", polys, 19, 5, 3, 0.0, 0.0},
        {"ohne Umriss", nullptr, 19, 1, 3, 0.0, 0.0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CBasisEintrag e;
        e.SetBasiselementName("B0000" + std::to_string(f.basis));
        e.m_ToolData.m_ToolMax.Write().m_nWzTyp = 1;
        e.m_nSeite = f.seite;
        e.m_T[7].resize(13);
        e.m_T[7][11].m_dWert = 1.25;
        e.m_T[7][12].m_dWert = -0.5;
        CGraphikElement g;
        g.m_Parameter.resize(f.parameter);
        if (f.parameter > 1)
            g.m_Parameter[1].m_dWert = f.p1;
        for (int mal = 0; mal < 2; ++mal) {
            bool hatWand = true;
            CVektor erste(-1, -1, -1);
            const bool ok = ErsteWandungsPosition(e, f.polygone, f.winkel, 0, 0, &g, hatWand, erste);
            CWandungArray walls;
            ASSERT_EQ(ok, e.WandungenAusSchnittflaechen(f.polygone, f.winkel, 0, 0, &g, walls));
            if (!ok)
                continue;
            ASSERT_EQ(hatWand, !walls.empty());
            if (hatWand) {
                EXPECT_EQ(erste, walls.front().m_Position);
            }
        }
    }
}

struct WandFall {
    const char* name;
    int basis;
    int werkzeugtyp;
    double zweiterAbstand;  // gap between the first two walls
    size_t waende;
    double ersteDicke;
};

TEST(Wandungen, WallDetectionMergesCloseWalls)
{
    const WandFall faelle[] = {
        {"Bohrung 0.5 mm", 19, 1, 0.5, 2, 5.0},  // 2 + 2.5 + 0.5; the third wall stays
        {"Bohrung 2 mm", 19, 1, 2.0, 3, 2.0},
        {"B14 durch alles", 14, 1, 2.0, 1, 2.0 + 2.5 + 2.0 + 20.0 - 7.5 + 0.0},
    };
    for (const WandFall& f : faelle) {
        SCOPED_TRACE(f.name);
        CBasisEintrag e;
        e.SetBasiselementName(f.basis < 10 ? "B00000" + std::to_string(f.basis) : "B0000" + std::to_string(f.basis));
        e.m_ToolData.m_ToolMax.Write().m_nWzTyp = f.werkzeugtyp;
        e.m_T[7].resize(13);
        CGraphikElement g;
        g.m_Parameter.resize(3);
        // Walls at y 8..10, below it 2.5 thick after the gap, and one at 0..1.
        const double unten = 8.0 - f.zweiterAbstand;
        const std::vector<CVektorArray> polys = {Rechteck(0, 8, 4, 10), Rechteck(0, unten - 2.5, 4, unten),
                                                 Rechteck(0, -20, 4, -19)};
        CWandungArray walls;
        ASSERT_TRUE(e.WandungenAusSchnittflaechen(polys, 0, 0, 0, &g, walls));
        ASSERT_EQ(walls.size(), f.waende);
        if (f.basis != 14)
            EXPECT_DOUBLE_EQ(walls[0].m_dWert, f.ersteDicke);
        else
            EXPECT_DOUBLE_EQ(walls[0].m_dWert, 10.0 - (-20.0));  // first to last
    }
    // The end faces have no walls of their own.
    CBasisEintrag e5;
    e5.SetBearbeitungsseite(5);
    e5.m_T[7].resize(13);
    CGraphikElement g;
    g.m_Parameter.resize(3);
    CWandungArray walls;
    EXPECT_FALSE(e5.WandungenAusSchnittflaechen({Rechteck(0, 0, 1, 1)}, 0, 0, 0, &g, walls));
    // Without the P table's entries side 1 cannot place its origin.
    CBasisEintrag kurz;
    EXPECT_FALSE(kurz.WandungenAusSchnittflaechen({Rechteck(0, 0, 1, 1)}, 0, 0, 0, &g, walls));
    // Merging for a tool needs the machine.
    CWandungArray zwei = {CWandung(2, CVektor(0, 0, 10)), CWandung(2, CVektor(0, 0, 6))};
    EXPECT_FALSE(e5.WandungenZusammenfassen(zwei, CToolPlace(), 0, 0, 0));
    EXPECT_EQ(zwei.size(), 2u);
    WandungenPaarweiseZusammenfassen(zwei, 3.0, 0, 0, 0);
    ASSERT_EQ(zwei.size(), 1u);
    EXPECT_DOUBLE_EQ(zwei[0].m_dWert, 2 + 2 + 2);
}

TEST(Wandungen, OutlineOfSweptAreaOnGlu)
{
    std::vector<CVektorArray> out;
    EXPECT_FALSE(SweptAreaAusPolygonen(nullptr, {Rechteck(0, 0, 10, 10)}, 12, 0, out));
    EXPECT_FALSE(SweptAreaAusPolygonen(nullptr, {Rechteck(0, 0, 10, 10)}, 0, 0, out));
    EXPECT_TRUE(out.empty());

    // The swept area alone: one closed outline whatever the input's orientation.
    for (bool cw : {false, true}) {
        out.clear();
        ASSERT_TRUE(SweptAreaAusPolygonen(nullptr, {Rechteck(0, 0, 10, 10, cw)}, 7, 0, out));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].GetSize(), 5);
        EXPECT_EQ(out[0][0], out[0][4]);
        EXPECT_NEAR(std::abs(out[0].Flaeche()), 100.0, 1e-6);
    }
    // Mesa's boundary-only output of the (negative) swept region runs
    // counter-clockwise: its signed area is positive, so a minimum area keeps it.
    out.clear();
    ASSERT_TRUE(SweptAreaAusPolygonen(nullptr, {Rechteck(0, 0, 10, 10)}, 7, 0.5, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].Flaeche(), 100.0, 1e-6);
    // Outlines below the minimum area are left out.
    out.clear();
    ASSERT_TRUE(SweptAreaAusPolygonen(nullptr, {Rechteck(0, 0, 0.5, 0.8)}, 7, 0.5, out));
    EXPECT_TRUE(out.empty());
    out.clear();
    ASSERT_TRUE(SweptAreaAusPolygonen(nullptr, {Rechteck(0, 0, 0.5, 0.8)}, 7, 0, out));
    EXPECT_EQ(out.size(), 1u);

    // Kinds 1..6: only where the swept area overlaps the profile section. The
    // swept polygons are made clockwise; a section contour that runs
    // clockwise too adds up to two there, one that runs the other way cancels.
    CProfile gegen;
    gegen.SetKonturAnzahl(1);
    gegen.GetKontur(0).Copy(Rechteck(5, 0, 20, 10));
    out.clear();
    ASSERT_TRUE(SweptAreaAusPolygonen(&gegen, {Rechteck(0, 2, 10, 4)}, 1, 0, out));
    EXPECT_TRUE(out.empty());
    CProfile profil;
    profil.SetKonturAnzahl(1);
    profil.GetKontur(0).Copy(Rechteck(5, 0, 20, 10, true));
    out.clear();
    ASSERT_TRUE(SweptAreaAusPolygonen(&profil, {Rechteck(0, 2, 10, 4)}, 1, 0, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(std::abs(out[0].Flaeche()), 10.0, 1e-6);  // 5 x 2
    out.clear();
    ASSERT_TRUE(SweptAreaAusPolygonen(&profil, {Rechteck(30, 2, 40, 4)}, 1, 0, out));
    EXPECT_TRUE(out.empty());  // no overlap: true, nothing kept
}

TEST(Wandungen, SweptAreasAlikeInTheirFirstPointsKeepTheirOwnOutlines)
{
    // Inputs that agree in their first polygons and differ only in the last,
    // asked in turns: each gets the outlines of its own last polygon.
    const CVektorArray streifen = Rechteck(0, 2, 10, 4);
    const std::vector<CVektorArray> gleich = {streifen, streifen, streifen, streifen};
    const std::vector<CVektorArray> daneben = {streifen, streifen, streifen, Rechteck(0, 6, 10, 8)};
    for (int runde = 0; runde < 2; ++runde) {
        for (const auto* eingabe : {&gleich, &daneben}) {
            std::vector<CVektorArray> out;
            ASSERT_TRUE(SweptAreaAusPolygonen(nullptr, *eingabe, 7, 0, out));
            const std::size_t erwartet = eingabe == &gleich ? 1u : 2u;
            ASSERT_EQ(out.size(), erwartet) << "round " << runde;
            double flaeche = 0.0;
            for (const CVektorArray& k : out)
                flaeche += std::abs(k.Flaeche());
            EXPECT_NEAR(flaeche, 20.0 * static_cast<double>(erwartet), 1e-6) << "round " << runde;
        }
    }
}

TEST(Wandungen, UnionOfSweptPolygons)
{
    std::vector<CVektorArray> polys = {Rechteck(0, 0, 10, 10), Rechteck(5, 5, 15, 15, true)};
    ASSERT_TRUE(SweptAreaVereinigen(polys));
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_NEAR(std::abs(polys[0].Flaeche()), 175.0, 1e-6);
    std::vector<CVektorArray> getrennt = {Rechteck(0, 0, 1, 1), Rechteck(5, 5, 6, 6)};
    ASSERT_TRUE(SweptAreaVereinigen(getrennt));
    EXPECT_EQ(getrennt.size(), 2u);
}

}  // namespace
