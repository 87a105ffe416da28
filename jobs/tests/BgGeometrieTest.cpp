/*
 * Checks the geometry derived from a BG's profile: collision boxes for mitred ends, the profile
 * rectangle as a drawing layer, and the search for a plane hit by a line. The box and hit tests
 * share one profile with round sizes, so the expected numbers can be worked out by hand. The layer
 * tests need no BG, since that function is static and writes into the drawing it is given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "jobs/BgDaten.h"

namespace {

// Outline box 60 wide (y 0..60) and 100 high (z 0..100), profile length 1000.
CBgDaten ProfilBg()
{
    CBgDaten bg(0);
    PROFIL_KENNDATEN_BASIS& k = bg.GetProfilDaten()->m_Kenndaten;
    k.m_dProfilLaenge = 1000.0;
    k.m_KollisionskurveMin = CVektor(0.0, 0.0, 0.0);
    k.m_KollisionskurveMax = CVektor(1000.0, 60.0, 100.0);
    // Hull and collision outline are the same box, so the expected values hold whichever of the
    // two a calculation uses.
    k.m_HuellkurveMin = k.m_KollisionskurveMin;
    k.m_HuellkurveMax = k.m_KollisionskurveMax;
    return bg;
}

CVektor Mitte(const CKollQuader& q)
{
    // The centre is the mean of the eight corners, which does not depend on their order or on how
    // the box is turned.
    CVektor m(0.0, 0.0, 0.0);
    for (const CVektor& e : q.Eckpunkte)
        m = m + e;
    return m * (1.0 / 8.0);
}

}  // namespace

TEST(BgGeometrie, CutEndBoxesOnlyForMitredEnds)
{
    struct Fall {
        double aa, ad, ea, ed;
        std::size_t boxen;
    };
    // Each row gives the front and top view angles of the start, then of the end, with the number
    // of boxes expected. An end counts as mitred once an angle is off 90 by more than 0.01, so
    // 90.02 gives a box and 90.005 does not; in the last row both ends are cut.
    const Fall faelle[] = {
        {90.0, 90.0, 90.0, 90.0, 0},  {90.005, 89.995, 90.0, 90.0, 0},  // within 0.01 of 90
        {90.02, 90.0, 90.0, 90.0, 1}, {90.0, 90.0, 45.0, 90.0, 1},     {45.0, 90.0, 90.0, 60.0, 2},
    };
    for (const Fall& f : faelle) {
        CBgDaten bg = ProfilBg();
        bg.m_Kopfdaten.m_dWinkelAnfangAnsicht = f.aa;
        bg.m_Kopfdaten.m_dWinkelAnfangDraufsicht = f.ad;
        bg.m_Kopfdaten.m_dWinkelEndeAnsicht = f.ea;
        bg.m_Kopfdaten.m_dWinkelEndeDraufsicht = f.ed;
        std::vector<CKollQuader> boxen;
        // The result is true even when no end is mitred and the list stays empty, so callers must
        // look at the size.
        EXPECT_TRUE(bg.GetCutEndBoxes(boxen));
        EXPECT_EQ(boxen.size(), f.boxen) << f.aa << " " << f.ad << " " << f.ea << " " << f.ed;
    }
}

TEST(BgGeometrie, FortyFiveDegreeCutBoxAndItsMirrorAtTheEnd)
{
    CBgDaten bg = ProfilBg();
    bg.m_Kopfdaten.m_dWinkelAnfangAnsicht = 45.0;
    std::vector<CKollQuader> start;
    bg.GetCutEndBoxes(start);
    ASSERT_EQ(start.size(), 1u);
    // Cut plane through (100, 0, 0) and (0, 0, 100): edge (-100, 0, 100), the
    // depth reaches the bottom corners (70.71), the width is the profile's;
    // every half-extent grows by 0.2.
    std::vector<double> groesse{start[0].Ausdehnvektor.x, start[0].Ausdehnvektor.y, start[0].Ausdehnvektor.z};
    // Sorting leaves open which axis of the box holds which size. The values are full lengths,
    // each half-extent grown by 0.2: about 60.4, 71.1 and 141.8.
    std::sort(groesse.begin(), groesse.end());
    EXPECT_NEAR(groesse[0], 2.0 * (30.0 + 0.2), 1e-6);
    EXPECT_NEAR(groesse[1], 2.0 * (std::sqrt(2.0) * 25.0 + 0.2), 1e-6);
    EXPECT_NEAR(groesse[2], 2.0 * (std::sqrt(2.0) * 50.0 + 0.2), 1e-6);
    // The middle of the cut edge is at x = z = 50. Half the depth, 35.36 along the diagonal, takes
    // 25 off each, giving 25 and 25. In y the box lies on the negative side, from 0 to -60, so its
    // centre is at -30.
    const CVektor m = Mitte(start[0]);
    EXPECT_NEAR(m.x, 25.0, 1e-6);
    EXPECT_NEAR(m.y, -30.0, 1e-6);
    EXPECT_NEAR(m.z, 25.0, 1e-6);

    CBgDaten ende = ProfilBg();
    ende.m_Kopfdaten.m_dWinkelEndeAnsicht = 45.0;
    std::vector<CKollQuader> boxen;
    ende.GetCutEndBoxes(boxen);
    ASSERT_EQ(boxen.size(), 1u);
    const CVektor me = Mitte(boxen[0]);
    // The end box is the start box mirrored along the length: x is 25 short of 1000, and z stays.
    EXPECT_NEAR(me.x, 1000.0 - 25.0, 1e-6);
    EXPECT_NEAR(me.z, 25.0, 1e-6);
}

TEST(BgGeometrie, ProfileRectangleLayer)
{
    CDxfDaten leer;
    // A height or width this small, 0.5 or 0.9, draws nothing and adds no layer, whichever of the
    // two it is.
    CBgDaten::CreateProfileDxfLayer(leer, 120.0, 0.5);
    CBgDaten::CreateProfileDxfLayer(leer, 0.9, 80.0);
    EXPECT_TRUE(leer.m_Layers.empty());

    CDxfDaten zeichnung;
    CBgDaten::CreateProfileDxfLayer(zeichnung, 120.0, 80.0);
    ASSERT_EQ(zeichnung.m_Layers.size(), 1u);
    const CDxfLayerElement& layer = zeichnung.m_Layers[0];
    EXPECT_EQ(layer.m_strName, "PROFIL");
    EXPECT_EQ(layer.m_Elements.size(), 4u);
    // The height is passed before the width, so 120 and 80 come out as 120 in y and 80 in x.
    EXPECT_DOUBLE_EQ(layer.m_dMaxX, 80.0);
    EXPECT_DOUBLE_EQ(layer.m_dMaxY, 120.0);
    EXPECT_EQ(zeichnung.m_nChanged, 1);
}

// The outline drawn into an empty drawing (its layer and contours kept per
// size) is the one drawn beside a block, which is made anew each time: more
// sizes than are kept, each drawn again after others.
TEST(BgGeometrie, ProfileRectangleIsTheSameWhenDrawnAgain)
{
    std::vector<std::pair<double, double>> sizes{{120.0, 80.0}, {60.0, 40.0}, {120.0, 80.0}};
    // Ten further sizes, from 50 x 30 to 59 x 48, stand between the first two and their repeats at
    // the end, so those are asked for again after many others.
    for (int i = 0; i < 10; ++i)
        sizes.emplace_back(50.0 + i, 30.0 + 2 * i);
    sizes.emplace_back(120.0, 80.0);
    sizes.emplace_back(60.0, 40.0);
    for (const auto& [height, width] : sizes) {
        SCOPED_TRACE(std::to_string(height) + " x " + std::to_string(width));
        CDxfDaten leer;
        // The reference size changes with the height but is equal in both drawings, so the block
        // remains the one difference between them.
        leer.m_dReferenceSize = 500.0 + height;
        CDxfDaten neben;
        neben.m_dReferenceSize = leer.m_dReferenceSize;
        neben.m_Blocks.emplace_back();
        CBgDaten::CreateProfileDxfLayer(leer, height, width);
        CBgDaten::CreateProfileDxfLayer(neben, height, width);
        ASSERT_EQ(leer.m_Layers.size(), 1u);
        ASSERT_EQ(neben.m_Layers.size(), 1u);
        const CDxfLayerElement& a = leer.m_Layers[0];
        const CDxfLayerElement& b = neben.m_Layers[0];
        EXPECT_EQ(a.m_strName, b.m_strName);
        ASSERT_EQ(a.m_Elements.size(), b.m_Elements.size());
        for (std::size_t e = 0; e < a.m_Elements.size(); ++e) {
            const CDxfLineElement* x = a.m_Elements[e].GetLine();
            const CDxfLineElement* y = b.m_Elements[e].GetLine();
            ASSERT_TRUE(x != nullptr && y != nullptr);
            // Compared exactly and not within a tolerance, since a kept outline has to equal a
            // newly made one to the last bit.
            EXPECT_TRUE(x->m_dStartX == y->m_dStartX && x->m_dStartY == y->m_dStartY && x->m_dEndX == y->m_dEndX &&
                        x->m_dEndY == y->m_dEndY && x->m_strLayer == y->m_strLayer)
                << e;
        }
        EXPECT_TRUE(a.m_dMinX == b.m_dMinX && a.m_dMaxX == b.m_dMaxX && a.m_dMinY == b.m_dMinY &&
                    a.m_dMaxY == b.m_dMaxY);
        // Also held against the requested size, because two drawings that were wrong in the same
        // way would pass the comparison above.
        EXPECT_DOUBLE_EQ(a.m_dMaxX, width);
        EXPECT_DOUBLE_EQ(a.m_dMaxY, height);
        EXPECT_TRUE(leer.m_dMinX == neben.m_dMinX && leer.m_dMaxX == neben.m_dMaxX && leer.m_dMinY == neben.m_dMinY &&
                    leer.m_dMaxY == neben.m_dMaxY && leer.m_dWidth == neben.m_dWidth &&
                    leer.m_dHeight == neben.m_dHeight);
        EXPECT_EQ(leer.m_dScale, neben.m_dScale);
        EXPECT_EQ(leer.m_nChanged, neben.m_nChanged);
        EXPECT_EQ(leer.m_nExtentsValid, neben.m_nExtentsValid);
        ASSERT_EQ(leer.m_Konturen.GetKonturAnzahl(), neben.m_Konturen.GetKonturAnzahl());
        // Without any contour the loop below would check nothing and the test would pass empty.
        ASSERT_GT(leer.m_Konturen.GetKonturAnzahl(), 0);
        for (int k = 0; k < leer.m_Konturen.GetKonturAnzahl(); ++k) {
            const CVectorArrayWithType& p = leer.m_Konturen.GetKontur(k);
            const CVectorArrayWithType& q = neben.m_Konturen.GetKontur(k);
            ASSERT_EQ(p.GetSize(), q.GetSize());
            EXPECT_EQ(p.type, q.type);
            for (int j = 0; j < p.GetSize(); ++j)
                EXPECT_EQ(p.GetAt(j), q.GetAt(j)) << k << " " << j;
        }
    }
}

TEST(BgGeometrie, PlaneHitOutsideTheHullGivesTheStartPoint)
{
    CBgDaten bg = ProfilBg();
    CVektor out;
    const CVektor aussen(10.0, 500.0, 50.0);
    // The start has y = 500, far outside the hull's 0 to 60. The call reports no hit but still
    // writes the output, which then equals the start point.
    EXPECT_FALSE(bg.FindPlaneHitByLine(aussen, CVektor(0.0, 0.0, 1.0), out));
    EXPECT_EQ(out, aussen);
    // Inside the hull but without side planes: no hit.
    EXPECT_FALSE(bg.FindPlaneHitByLine(CVektor(10.0, 30.0, 50.0), CVektor(0.0, 0.0, 1.0), out));
}
