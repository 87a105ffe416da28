// The W table that an entry's script reads from the tool it takes over.

#include <gtest/gtest.h>

#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"

namespace {

struct Fall {
    const char* name;
    int typ;
    int platzArt;
    double w2, w3, w6, w7, w8;
};

TEST(WerkzeugUebernahme, ToolParametersByTypeAndPlaceKind)
{
    const Fall faelle[] = {
        // Taps: the thread size and the core hole give the two radii, swapped for combined taps.
        {"Gewindebohrer", 5, 1, 5.0, 4.0, 3000, 0.2, 0.3},
        {"Kombi-Gewindebohrer", 11, 1, 4.0, 5.0, 3000, 0.2, 0.3},
        {"Fraeser", 2, 1, 6.0, 3.0, 3000, 0.2, 0.3},
        // A place of kind 2 takes the thread values and the second step value.
        {"Fraeser auf Platz der Art 2", 2, 2, 6.0, 3.0, 800, 1.25, 7.0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CBasisEintrag e;
        CParameterArray w(24);
        e.m_Umgebung.Tabelle(ParameterTabellen::W) = &w;
        e.m_ToolData.m_AssignedPlace.m_nArt = f.platzArt;
        CToolData t;
        t.m_nWzTyp = f.typ;
        t.m_dLaenge1 = 120;
        t.m_dLaenge2 = 40;
        t.m_dRadius1 = 6;
        t.m_dRadius2 = 3;
        t.m_dGewindegroesse = 10;
        t.m_dKernloch = 8;
        t.m_dSteigung = 1.5;
        t.m_dSchneidenbreite = 25;
        t.m_dDrehzahl = 3000;
        t.m_dVorschubBohren = 0.2;
        t.m_dVorschubFraesen = 0.3;
        t.m_dGewindeDrehzahl = 800;
        t.m_dGewindeVorschub = 1.25;
        t.m_dStufe2 = 7;
        t.m_dHalterLaenge = 60;
        t.m_dExtra10 = 75;  // upper holder length
        t.m_dRadius4 = 9;   // upper holder radius
        t.m_dWinkel = 90;
        t.m_ToolPlace.m_nStockNr = 2;
        // Without a spindle contour there is no axis code: the answer is
        // false, the other values are filled.
        EXPECT_FALSE(e.WerkzeugparameterFuellen(t));
        EXPECT_DOUBLE_EQ(w[0].m_dWert, 120);
        EXPECT_DOUBLE_EQ(w[1].m_dWert, 40);
        EXPECT_DOUBLE_EQ(w[2].m_dWert, f.w2);
        EXPECT_DOUBLE_EQ(w[3].m_dWert, f.w3);
        EXPECT_DOUBLE_EQ(w[4].m_dWert, 25);
        EXPECT_DOUBLE_EQ(w[5].m_dWert, f.typ);
        EXPECT_DOUBLE_EQ(w[6].m_dWert, f.w6);
        EXPECT_DOUBLE_EQ(w[7].m_dWert, f.w7);
        EXPECT_DOUBLE_EQ(w[8].m_dWert, f.w8);
        EXPECT_DOUBLE_EQ(w[9].m_dWert, 75);  // the larger holder length
        EXPECT_DOUBLE_EQ(w[13].m_dWert, 10);
        EXPECT_DOUBLE_EQ(w[15].m_dWert, 2);
        EXPECT_DOUBLE_EQ(w[18].m_dWert, 75);
        EXPECT_DOUBLE_EQ(w[19].m_dWert, 9);
        EXPECT_DOUBLE_EQ(w[21].m_dWert, 90);
        EXPECT_DOUBLE_EQ(w[23].m_dWert, 1.5);
    }
}

TEST(WerkzeugUebernahme, ShortOrMissingToolTable)
{
    CBasisEintrag e;
    CToolData t;
    EXPECT_FALSE(e.WerkzeugparameterFuellen(t));
    CParameterArray kurz(23);
    e.m_Umgebung.Tabelle(ParameterTabellen::W) = &kurz;
    t.m_dLaenge1 = 99;
    EXPECT_FALSE(e.WerkzeugparameterFuellen(t));
    EXPECT_DOUBLE_EQ(kurz[0].m_dWert, 0.0);  // nothing written into a short table
    EXPECT_FALSE(e.WerkzeugachseBestimmen(t));
    // Without a machine there is nothing to take over.
    double tiefe = 0.0;
    EXPECT_FALSE(e.WerkzeugUebernehmen(CToolPlace(), tiefe));
}

}  // namespace
