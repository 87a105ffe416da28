/*
 * Checks how a CProfile takes in contours, turns, mirrors and moves them, reads them from DXF text
 * and splits them into triangles. Input contours carry their coordinates in y and z with x = 0,
 * while the stored ones hold them in x and y, so expected values refer to that drawing plane.
 * Several tests start from one shared section, a 70 x 64 outer rectangle with a 26 x 12 hole.
 * Bounds are stored beside the points and follow only once they have been computed, which is why
 * some tests compute them first and others check their initial values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DxfDaten.h"
#include "profiles/Profile.h"
#include "profiles/tests/ProfilTestSupport.h"

namespace {

using profiltest::Rect;

// DXF text of (code, value) pairs.
std::string Dxf(const std::vector<std::pair<int, std::string>>& paare)
{
    // Code and value go on separate lines, so a pair such as {8, "0"} becomes "8\n0\n", the
    // alternating layout a DXF reader expects.
    std::string s;
    for (const auto& [code, wert] : paare)
        s += std::to_string(code) + "\n" + wert + "\n";
    return s;
}

CProfile ZweiKonturen()
{
    // The two lists belong together by index: a contour and its winding have to be appended in
    // step, or the types shift to the wrong contour.
    CVektorArrayList konturen;
    CWindingTypesList windings;
    konturen.AddTail(Rect(0, 0, 70, 64));
    windings.AddTail(WINDING_OUTER);
    konturen.AddTail(Rect(4, 4, 30, 16));
    windings.AddTail(WINDING_INNER);
    CProfile p;
    p.KonturenUebernehmen(konturen, windings);
    return p;
}

}  // namespace

TEST(ProfilKonturTest, ContoursGoInAndComeBackWithTheirWindings)
{
    CProfile p = ZweiKonturen();
    ASSERT_EQ(p.GetKonturAnzahl(), 2);
    EXPECT_EQ(p.GetKontur(0).GetType(), CProfile::kTypAussen);
    EXPECT_EQ(p.GetKontur(1).GetType(), CProfile::kTypInnen);
    // Drawing plane: first coordinate = profile y, second = profile z.
    EXPECT_DOUBLE_EQ(p.GetKontur(0).GetAt(2).x, 70.0);
    EXPECT_DOUBLE_EQ(p.GetKontur(0).GetAt(2).y, 64.0);

    // The way back restores the input form (0, y, z), so the result can be compared directly with
    // Rect, including the repeated closing point.
    CVektorArrayList zurueck;
    CWindingTypesList windings;
    p.KonturenZurueckgeben(zurueck, windings);
    ASSERT_EQ(zurueck.GetCount(), 2);
    EXPECT_TRUE(zurueck.GetAt(0) == Rect(0, 0, 70, 64));
    EXPECT_TRUE(zurueck.GetAt(1) == Rect(4, 4, 30, 16));
    EXPECT_EQ(windings.GetAt(0), WINDING_OUTER);
    EXPECT_EQ(windings.GetAt(1), WINDING_INNER);
}

TEST(ProfilKonturTest, BoundsFollowTheMask)
{
    CProfile p = ZweiKonturen();
    double a, b, c, d;
    // SetTyp selects which contours GetMinMax looks at. With the inner type only the hole counts,
    // giving 4 to 30 and 4 to 16; the outer rectangle would have given 0 to 70.
    p.SetTyp(CProfile::kTypInnen);
    ASSERT_TRUE(p.GetMinMax(a, b, c, d));
    EXPECT_DOUBLE_EQ(a, 4.0);
    EXPECT_DOUBLE_EQ(b, 30.0);
    EXPECT_DOUBLE_EQ(c, 4.0);
    EXPECT_DOUBLE_EQ(d, 16.0);
    // No contour has this type, so the call returns false and leaves the inverted start values,
    // minimum above maximum, in the arguments. Callers must test the result before using them.
    p.SetTyp(CProfile::kTypHuelle);
    EXPECT_FALSE(p.GetMinMax(a, b, c, d));
    EXPECT_DOUBLE_EQ(a, 9999999.0);
    EXPECT_DOUBLE_EQ(b, -9999999.0);
}

TEST(ProfilKonturTest, TheEightSymmetries)
{
    // Codes 1 to 3 are quarter turns counterclockwise: code 1 maps (u, v) to (-v, u), so (2, 3)
    // becomes (-3, 2). Codes 5 to 8 include a reflection; 0, 4 and 9 leave the point as it is.
    const struct {
        int code;
        double u, v;
    } faelle[] = {{0, 2, 3},  {1, -3, 2},  {2, -2, -3}, {3, 3, -2}, {5, 3, 2},
                  {6, -2, 3}, {7, -3, -2}, {8, 2, -3},  {4, 2, 3},  {9, 2, 3}};
    for (const auto& f : faelle) {
        CVektorArray punkte{CVektor(2, 3, 0)};
        CProfile::PunkteTransformieren(f.code, punkte);
        EXPECT_DOUBLE_EQ(punkte.GetAt(0).x, f.u) << f.code;
        EXPECT_DOUBLE_EQ(punkte.GetAt(0).y, f.v) << f.code;

        CProfile p;
        CVectorArrayWithType k(CVektorArray{CVektor(2, 3, 0), CVektor(5, 7, 0)});
        k.SetType(CProfile::kTypAussen);
        k.BoundsBerechnen();
        p.SetKontur(0, k, CProfile::kTypAussen);
        // The bounds must exist before the turn, because the comparison below checks that Drehen
        // carries them along.
        p.GetKontur(0).BoundsBerechnen();
        p.Drehen(f.code);
        EXPECT_DOUBLE_EQ(p.GetKontur(0).GetAt(0).x, f.u) << f.code;
        EXPECT_DOUBLE_EQ(p.GetKontur(0).GetAt(0).y, f.v) << f.code;
        // The bounds move with the points.
        CVectorArrayWithType nachher = p.GetKontur(0);
        // The carried bounds are saved before recomputing overwrites them. For code 1 the points
        // become (-3, 2) and (-7, 5), so xmin must be -7 and xmax -3: the old minimum turns into a
        // maximum.
        const double xmin = nachher.xmin, xmax = nachher.xmax, ymin = nachher.ymin, ymax = nachher.ymax;
        nachher.BoundsBerechnen();
        EXPECT_DOUBLE_EQ(xmin, nachher.xmin) << f.code;
        EXPECT_DOUBLE_EQ(xmax, nachher.xmax) << f.code;
        EXPECT_DOUBLE_EQ(ymin, nachher.ymin) << f.code;
        EXPECT_DOUBLE_EQ(ymax, nachher.ymax) << f.code;
    }

    // Four quarter turns add up to a full one, so points must return exactly, without rounding
    // drift.
    CProfile p = ZweiKonturen();
    const CProfile vorher = p;
    for (int i = 0; i < 4; ++i)
        p.Drehen(1);
    EXPECT_TRUE(p.GetKontur(0) == vorher.GetKontur(0));
    EXPECT_TRUE(p.GetKontur(1) == vorher.GetKontur(1));
}

TEST(ProfilKonturTest, MirroringReversesThePointOrder)
{
    CProfile p;
    p.SetKontur(0, CVektorArray{CVektor(1, 0, 0), CVektor(2, 0, 0), CVektor(3, 5, 0)}, CProfile::kTypAussen);
    // With these flags x changes sign and the list is reversed: 1, 2, 3 becomes -3, -2, -1. A
    // reflection flips the sense of rotation of a contour, and reversing the order turns it back.
    p.Transformieren(false, true, false, true);
    const CVectorArrayWithType& k = p.GetKontur(0);
    EXPECT_DOUBLE_EQ(k.GetAt(0).x, -3.0);
    EXPECT_DOUBLE_EQ(k.GetAt(1).x, -2.0);  // the middle point keeps its place
    EXPECT_DOUBLE_EQ(k.GetAt(2).x, -1.0);
}

TEST(ProfilKonturTest, MovingKeepsBoundsThatWereNeverComputed)
{
    CProfile p;
    p.SetKontur(0, CVektorArray{CVektor(1, 1, 0), CVektor(2, 3, 0)}, CProfile::kTypAussen);
    // Adding the offset to the initial bounds would give 10000009 and hide that they were never
    // computed.
    p.Verschieben(10, 20);
    EXPECT_DOUBLE_EQ(p.GetKontur(0).GetAt(0).x, 11.0);
    EXPECT_DOUBLE_EQ(p.GetKontur(0).xmin, 9999999.0);
    EXPECT_DOUBLE_EQ(p.GetKontur(0).xmax, -9999999.0);

    CProfile q = ZweiKonturen();
    // The lower left corner of the section, here (0, 0), lands on the given point, so the shift is
    // (5, 7).
    q.VerschiebenAufPunkt(5, 7, false);
    double a, b, c, d;
    ASSERT_TRUE(q.GetMinMax(a, b, c, d));
    EXPECT_DOUBLE_EQ(a, 5.0);
    EXPECT_DOUBLE_EQ(c, 7.0);
}

TEST(ProfilKonturTest, ArcStepsFollowTheSagitta)
{
    // Both counts fit a chord height of 0.1: a chord spans 2 * acos(1 - 0.1 / r), which is 16.2
    // degrees for r = 10, and 90 / 16.2 = 5.5 is rounded up to 6.
    EXPECT_EQ(CProfile::BogenSchritte(10.0, 90.0), 6);
    EXPECT_EQ(CProfile::BogenSchritte(100.0, 360.0), 71);
    // Radii at or below the sagitta, zero and non-numbers give one chord, never a hang.
    for (double r : {0.05, 0.01, 0.0, -1.0, std::nan("")})
        EXPECT_EQ(CProfile::BogenSchritte(r, 90.0), 1) << r;
    EXPECT_EQ(CProfile::BogenSchritte(10.0, std::nan("")), 1);
}

TEST(ProfilKonturTest, PolygonsFromADrawingWithArcsAndInserts)
{
    const std::string text = Dxf({
        {0, "SECTION"}, {2, "TABLES"},   {0, "TABLE"},  {2, "LAYER"},  {70, "1"},      {0, "LAYER"},  {2, "0"},
        {70, "0"},      {62, "7"},       {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},
        {8, "0"},       {2, "STEG"},     {70, "0"},     {10, "1"},     {20, "1"},      {0, "LINE"},   {8, "0"},
        {10, "1"},      {20, "1"},       {11, "3"},     {21, "1"},     {0, "ENDBLK"},  {8, "0"},      {0, "ENDSEC"},
        {0, "SECTION"}, {2, "ENTITIES"}, {0, "ARC"},    {8, "0"},      {10, "0"},      {20, "0"},     {40, "10"},
        {50, "0"},      {51, "90"},      {0, "CIRCLE"}, {8, "0"},      {10, "50"},     {20, "50"},    {40, "0.01"},
        {0, "INSERT"},  {8, "0"},        {2, "STEG"},   {10, "100"},   {20, "200"},    {41, "2"},     {42, "2"},
        {50, "90"},     {0, "ENDSEC"},   {0, "EOF"},
    });
    CDxfDaten dxf;
    ASSERT_EQ(dxf.DxfTextLesen(text), kDxfGelesen);
    CProfile p;
    // Contours come in the order of the entities: arc, circle, insert. The line in the BLOCKS
    // section counts only through its INSERT, hence three and not four.
    p.PolygoneAusDxf(dxf, CProfile::kTypUmriss);
    ASSERT_EQ(p.GetKonturAnzahl(), 3);
    // The arc: 6 steps, 7 points from (10, 0) to (0, 10).
    const CVectorArrayWithType& bogen = p.GetKontur(0);
    ASSERT_EQ(bogen.GetSize(), 7);
    EXPECT_NEAR(bogen.GetAt(0).x, 10.0, 1e-9);
    EXPECT_NEAR(bogen.GetAt(6).y, 10.0, 1e-9);
    EXPECT_EQ(bogen.GetType(), CProfile::kTypUmriss);
    EXPECT_NEAR(bogen.xmax, 10.0, 1e-9);
    // The tiny circle: one chord, finite points.
    EXPECT_EQ(p.GetKontur(1).GetSize(), 2);
    EXPECT_TRUE(std::isfinite(p.GetKontur(1).GetAt(1).x));
    // The block line (1,1)-(3,1): minus base (1,1), scaled by 2, turned by
    // 90 degrees, plus (100, 200): (100, 200) - (100, 204).
    const CVectorArrayWithType& steg = p.GetKontur(2);
    ASSERT_EQ(steg.GetSize(), 2);
    EXPECT_NEAR(steg.GetAt(0).x, 100.0, 1e-9);
    EXPECT_NEAR(steg.GetAt(0).y, 200.0, 1e-9);
    EXPECT_NEAR(steg.GetAt(1).x, 100.0, 1e-9);
    EXPECT_NEAR(steg.GetAt(1).y, 204.0, 1e-9);
}

TEST(ProfilKonturTest, TessellationFillsTheSectionBetweenItsContours)
{
    CProfile p = ZweiKonturen();
    // Tesselieren has to run before TesselationUebernehmen, after which the triangles and outlines
    // are read from the members.
    p.Tesselieren();
    p.TesselationUebernehmen();
    ASSERT_GT(p.m_Dreiecke1.GetSize(), 0);
    double flaeche = 0.0;
    for (const CTriangle& t : p.m_Dreiecke1) {
        const CVektor& a = t.m_Punkte[0];
        const CVektor& b = t.m_Punkte[1];
        const CVektor& c = t.m_Punkte[2];
        // Half the cross product is the triangle's area; fabs makes it independent of the point
        // order. Overlaps or a filled hole would push the sum above 4480 - 312 = 4168.
        flaeche += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    // 70 x 64 minus the 26 x 12 hole (odd winding rule).
    EXPECT_NEAR(flaeche, 70.0 * 64.0 - 26.0 * 12.0, 1e-3);
    EXPECT_EQ(p.m_Umrisse1.GetCount(), 2);
}
