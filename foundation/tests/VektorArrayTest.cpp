/*
 * Checks the point list CVektorArray and its relatives: geometry, editing, transforms, lists of
 * lists, search with tolerance and the byte form. Most tests build a short list with Punkte, call
 * one operation and compare points or sizes. Winding runs through the geometry tests, where
 * counter-clockwise means positive area and sense 2. The byte form is written and read by the same
 * function, with a flag for the direction, and a failed read must leave the target list as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/Helpers.h"
#include "foundation/Linie.h"
#include "foundation/VektorArray.h"
#include "platform/Archive.h"
#include "platform/Errors.h"

namespace {

// The parentheses of the call keep the commas of the point list together inside the test macros,
// which braces alone would not do.
CVektorArray Punkte(std::initializer_list<CVektor> p)
{
    return CVektorArray(p);
}

// Counter-clockwise and open: the first point is not repeated at the end.
CVektorArray Einheitsquadrat()
{
    return Punkte({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
}

TEST(VektorArrayTest, AreaWindingAndCentroid)
{
    CVektorArray q = Einheitsquadrat();
    EXPECT_DOUBLE_EQ(q.Flaeche(), 1);
    EXPECT_EQ(q.GetUmlaufsinn(), 2);
    const CVektor s = q.Schwerpunkt();
    EXPECT_DOUBLE_EQ(s.x, 0.5);
    EXPECT_DOUBLE_EQ(s.y, 0.5);
    EXPECT_EQ(s.z, 0);

    CVektorArray geschlossen = q;
    geschlossen.Schliessen();
    EXPECT_EQ(geschlossen.GetSize(), 5);
    // The repeated point adds an edge of length zero at most, so the area must not change.
    EXPECT_DOUBLE_EQ(geschlossen.Flaeche(), 1);

    // The returned 2 matches the sense before the reversal; afterwards the list reports 1 and a
    // negative area.
    EXPECT_EQ(q.Umkehren(), 2);
    EXPECT_DOUBLE_EQ(q.Flaeche(), -1);
    EXPECT_EQ(q.GetUmlaufsinn(), 1);

    // A list without area counts as counter-clockwise.
    EXPECT_EQ(Punkte({{0, 0, 0}, {1, 0, 0}}).GetUmlaufsinn(), 2);
}

TEST(VektorArrayTest, SchliessenOnlyWhenEndsDiffer)
{
    CVektorArray offen = Punkte({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    offen.Schliessen();
    ASSERT_EQ(offen.GetSize(), 4);
    EXPECT_TRUE(offen[3] == CVektor(0, 0, 0));

    // The ends differ by one millionth, which counts as the same point, so nothing is appended.
    CVektorArray fast = Punkte({{0, 0, 0}, {1, 0, 0}, {0.000001, 0, 0}});
    fast.Schliessen();
    EXPECT_EQ(fast.GetSize(), 3);

    CVektorArray leer;
    leer.Schliessen();
    EXPECT_TRUE(leer.IsEmpty());
}

TEST(VektorArrayTest, RemoveInsertAndDuplicates)
{
    CVektorArray l = Punkte({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // An index equal to the size is accepted here and removes the last point; one past that is not
    // tried.
    l.PunktEntfernen(3);  // at the end: the last point
    ASSERT_EQ(l.GetSize(), 2);
    EXPECT_EQ(l[1].x, 1);
    l.PunktEntfernen(0);
    ASSERT_EQ(l.GetSize(), 1);
    EXPECT_EQ(l[0].x, 1);
    // Index 1 equals the size and appends, index 0 puts the point in front, which gives x = -5, 1,
    // 5.
    l.PunktEinfuegen(1, CVektor(5, 0, 0));
    l.PunktEinfuegen(0, CVektor(-5, 0, 0));
    ASSERT_EQ(l.GetSize(), 3);
    EXPECT_EQ(l[0].x, -5);
    EXPECT_EQ(l[2].x, 5);

    // Inserting accepts 0 up to the size, here 3, while reading ends at size - 1.
    EXPECT_THROW(l.PunktEinfuegen(4, CVektor()), krv::RangeError);
    EXPECT_THROW(l.PunktEinfuegen(-1, CVektor()), krv::RangeError);
    EXPECT_THROW(l[3], krv::RangeError);
    EXPECT_THROW(l.GetAt(-1), krv::RangeError);
    CVektorArray leer;
    // Index 0 equals the size here too, but there is no last point to remove, so it throws.
    EXPECT_THROW(leer.PunktEntfernen(0), krv::RangeError);

    const CVektor A(0, 0, 0), B(1, 1, 1);
    // Only neighbours are compared: the second and the nearly equal third point go, while the last
    // A stays because B lies between.
    CVektorArray d = Punkte({A, A, CVektor(0.000001, 0, 0), B, A});
    d.DoppeltePunkteEntfernen();
    ASSERT_EQ(d.GetSize(), 3);
    EXPECT_TRUE(d[0] == A);
    EXPECT_TRUE(d[1] == B);
    EXPECT_TRUE(d[2] == A);
}

TEST(VektorArrayTest, TransformsAndCopies)
{
    CVektorArray l = Punkte({{1, 2, 3}, {4, 5, 6}});
    // Shifting comes first: (1, 2, 3) becomes (2, 3, 4) and then, scaled per axis, (4, 3, -4). The
    // other order would give (3, 3, -2).
    l.Verschieben(CVektor(1, 1, 1));
    l.Skalieren(CVektor(2, 1, -1));
    EXPECT_TRUE(l[0] == CVektor(4, 3, -4));
    EXPECT_TRUE(l[1] == CVektor(10, 6, -7));

    CVektorArray z;
    // Each coordinate moves on by one axis and the last one wraps to x; the second copy undoes
    // this exactly.
    z.AchsenZyklischKopieren(Punkte({{1, 2, 3}}));
    EXPECT_TRUE(z[0] == CVektor(3, 1, 2));
    CVektorArray zz;
    zz.AchsenZyklischZurueckKopieren(z);
    EXPECT_TRUE(zz[0] == CVektor(1, 2, 3));

    CVektorArray r = Punkte({{1, 0, 0}});
    // The angle is in degrees, and a positive one turns x towards y.
    r.Drehung_C(90);
    EXPECT_TRUE(r[0] == CVektor(0, 1, 0));

    CVektorArray zw = Punkte({{0, 0, 1}, {1, 0, 2}, {2, 0, 3}});
    // Each point takes the negated z of its successor and the last one gets 0: 1, 2, 3 becomes -2,
    // -3, 0.
    zw.ZWerteNachUmkehrenVerschieben();
    EXPECT_EQ(zw[0].z, -2);
    EXPECT_EQ(zw[1].z, -3);
    EXPECT_EQ(zw[2].z, 0);

    EXPECT_TRUE(Einheitsquadrat() == Einheitsquadrat());
    CVektorArray kurz = Einheitsquadrat();
    kurz.PunktEntfernen(3);
    EXPECT_FALSE(kurz == Einheitsquadrat());
    // The nearest corner is exactly 0.5 away, so the limit itself still counts as near.
    EXPECT_TRUE(Einheitsquadrat().PunktInNaehe(CVektor(1, 1, 0.5), 0.5));
    EXPECT_FALSE(Einheitsquadrat().PunktInNaehe(CVektor(1, 1, 0.5), 0.49));
}

TEST(VektorArrayTest, AufRichtungDrehen)
{
    CVektorArray l = Punkte({{0, 0, 1}, {0, 0, 2}});
    // Started at -1 so that the zeros below prove the angles were written.
    double A = -1, B = -1, C = -1;
    ASSERT_TRUE(l.AufRichtungDrehen(CVektor(0, 0, 1), CVektor(0, 0, 1), &A, &B, &C));
    EXPECT_EQ(A, 0);
    EXPECT_EQ(B, 0);
    EXPECT_EQ(C, 0);
    EXPECT_TRUE(l[1] == CVektor(0, 0, 2));

    const CVektor von(0, 1, 0), nach(1, 0, 0);
    CVektorArray m = Punkte({von * 3});
    // The angle pointers may be left out. Only the direction changes, so the length 3 is kept.
    ASSERT_TRUE(m.AufRichtungDrehen(von, nach));
    EXPECT_TRUE(m[0] == nach * 3) << m[0].x << " " << m[0].y << " " << m[0].z;

    CVektorArray n = Punkte({{1, 2, 3}});
    // A start direction this short gives no usable direction: the call returns false and the
    // points stay untouched.
    EXPECT_FALSE(n.AufRichtungDrehen(CVektor(0, 0, 0.00001), CVektor(1, 0, 0)));
    EXPECT_TRUE(n[0] == CVektor(1, 2, 3));
}

TEST(VektorArrayTest, InLinienZerlegen)
{
    CLinieArray linien;
    EXPECT_TRUE(Einheitsquadrat().InLinienZerlegen(linien));
    // Four open points give three lines; no closing line back to the start is added.
    ASSERT_EQ(linien.GetSize(), 3);
    EXPECT_TRUE(linien[2] == CLinie(CVektor(1, 1, 0), CVektor(0, 1, 0)));
    // A single point is no failure and gives no line, and the three lines already in the target
    // remain.
    EXPECT_TRUE(Punkte({{1, 1, 1}}).InLinienZerlegen(linien));
    EXPECT_EQ(linien.GetSize(), 3);
}

TEST(VektorArrayTest, TypedListBounds)
{
    CVectorArrayWithType t;
    EXPECT_EQ(t.type, 0);
    // The limits start the wrong way round, so the first point examined can replace both minimum
    // and maximum.
    EXPECT_EQ(t.xmin, 9999999);
    EXPECT_EQ(t.xmax, -9999999);
    t.Add(CVektor(1, 5, 7));
    t.Add(CVektor(3, 2, 9));
    t.BoundsBerechnen();
    EXPECT_EQ(t.zmin, 7);
    EXPECT_EQ(t.zmax, 9);
    t.type = 1024;
    CVectorArrayWithType kopie;
    // Assigned after construction so that the assignment operator is tested, which must carry type
    // and limits along with the points.
    kopie = t;
    EXPECT_EQ(kopie.type, 1024);
    EXPECT_EQ(kopie.zmax, 9);

    // Replaces the points by the corners of their x/y box, clockwise from the lower left, with z
    // set to 0.
    t.HuellrechteckBilden();
    ASSERT_EQ(t.GetSize(), 4);
    EXPECT_TRUE(t[0] == CVektor(1, 2, 0));
    EXPECT_TRUE(t[1] == CVektor(1, 5, 0));
    EXPECT_TRUE(t[2] == CVektor(3, 5, 0));
    EXPECT_TRUE(t[3] == CVektor(3, 2, 0));
}

TEST(VektorArrayTest, ListOfListsCopiesDeeply)
{
    CVektorArrayList a;
    a.AddTail(Einheitsquadrat());
    a.AddTail(Punkte({{7, 7, 7}}));
    CVektorArrayList b;
    b.AddTail(Punkte({{1, 1, 1}}));
    // The old content of b is replaced, not extended, so the count is 2 and not 3.
    b = a;
    ASSERT_EQ(b.GetCount(), 2);
    // Changes the copy only; if the lists shared their points, the square in a would move too.
    b.GetAt(0).Verschieben(CVektor(1, 0, 0));
    EXPECT_TRUE(a.GetAt(0) == Einheitsquadrat());
    EXPECT_TRUE(b.GetTail()[0] == CVektor(7, 7, 7));
    EXPECT_THROW(b.GetAt(2), krv::RangeError);
    CVektorArrayList leer;
    EXPECT_THROW(leer.GetHead(), krv::RangeError);
}

TEST(VektorArrayTest, ToleranceTestsAndSubsequence)
{
    // Each axis is tested on its own: the distance here is about 0.085, yet the points match
    // because no axis reaches 0.05. The limit itself is already outside.
    EXPECT_TRUE(PunktInToleranz(CVektor(0, 0, 0), CVektor(0.049, -0.049, 0.049)));
    EXPECT_FALSE(PunktInToleranz(CVektor(0, 0, 0), CVektor(0.05, 0, 0)));
    // With 0 as the last argument the z difference of 1 counts, with 1 it does not.
    EXPECT_FALSE(PunktInToleranzXY(CVektor(0, 0, 0), CVektor(0, 0, 1), 0));
    EXPECT_TRUE(PunktInToleranzXY(CVektor(0, 0, 0), CVektor(0, 0, 1), 1));

    const CVektorArray liste = Punkte({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // Returns the index where the match begins, 3, and accepts small deviations. Order matters,
    // and a pattern longer than the list gives -1.
    EXPECT_EQ(TeilfolgeSuchen(liste, Punkte({{3.01, 0, 0}, {4, 0.01, 0}})), 3);
    EXPECT_EQ(TeilfolgeSuchen(liste, Punkte({{4, 0, 0}, {3, 0, 0}})), -1);
    CVektorArray lang = liste;
    lang.Add(CVektor(5, 0, 0));
    EXPECT_EQ(TeilfolgeSuchen(liste, lang), -1);
}

TEST(VektorArrayTest, ByteFormRoundTrip)
{
    const CVektorArray drei = Punkte({{1.5, 2, 3}, {-4, 5, 6e-9}, {7, 8, 9}});
    CVektorArray quelle = drei;
    // Old bytes in the buffer must be replaced, otherwise the size check below would be off by
    // three.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    quelle.ObjektInByteArraySerialisieren(bytes, true);
    // A two-byte count, low byte first, then three doubles of 8 bytes per point: 2 + 72 = 74.
    ASSERT_EQ(bytes.size(), 2u + 3u * 24u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0);
    double x;
    // Skips the count and the first point to reach x of the second. The offset 26 is not aligned
    // for a double, so the bytes are copied.
    std::memcpy(&x, bytes.data() + 2 + 24, 8);
    EXPECT_EQ(x, -4);

    CVektorArray ziel;
    ziel.ObjektInByteArraySerialisieren(bytes, false);
    EXPECT_TRUE(ziel == drei);
    // Compared exactly, so even tiny values must come through without rounding.
    EXPECT_EQ(ziel[1].z, 6e-9);

    // The empty list is just the count.
    CVektorArray leer;
    leer.ObjektInByteArraySerialisieren(bytes, true);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0}));
}

TEST(VektorArrayTest, AnyObjectGoesThroughTheByteArray)
{
    // The free form serves every object; for a point list it gives the same bytes.
    CVektorArray liste = Punkte({{1, 2, 3}, {4, 5, 6}});
    std::vector<std::uint8_t> member, frei;
    liste.ObjektInByteArraySerialisieren(member, true);
    ObjektInByteArraySerialisieren(liste, frei, true);
    EXPECT_EQ(frei, member);

    CVektor v(1.5, -2, 1e300);
    ObjektInByteArraySerialisieren(v, frei, true);
    // A single vector has no count in front, just its three doubles.
    ASSERT_EQ(frei.size(), 24u);
    CVektor zurueck;
    ObjektInByteArraySerialisieren(zurueck, frei, false);
    EXPECT_EQ(zurueck.x, 1.5);
    EXPECT_EQ(zurueck.z, 1e300);

    // Cuts into the last coordinate, so the read runs out of bytes and must throw.
    frei.resize(20);
    EXPECT_THROW(ObjektInByteArraySerialisieren(zurueck, frei, false), CArchiveException);
}

TEST(VektorArrayTest, ByteFormLargeCountUsesLongForm)
{
    CVektorArray viele;
    // 65536 no longer fits a two-byte count. FF FF marks the long form, and four bytes follow, low
    // byte first: 00 00 01 00.
    viele.SetSize(0x10000);
    // One point in the middle differs from the rest, so lost or shifted data would show in the
    // comparison.
    viele[0x8000] = CVektor(1, 2, 3);
    std::vector<std::uint8_t> bytes;
    viele.ObjektInByteArraySerialisieren(bytes, true);
    ASSERT_EQ(bytes.size(), 6u + 0x10000u * 24u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x00);
    EXPECT_EQ(bytes[4], 0x01);
    EXPECT_EQ(bytes[5], 0x00);
    CVektorArray zurueck;
    zurueck.ObjektInByteArraySerialisieren(bytes, false);
    EXPECT_TRUE(zurueck == viele);
}

TEST(VektorArrayTest, DamagedBlobIsRefusedAndListKept)
{
    CVektorArray drei = Punkte({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    std::vector<std::uint8_t> gut;
    drei.ObjektInByteArraySerialisieren(gut, true);

    std::vector<std::vector<std::uint8_t>> kaputt;
    kaputt.push_back({});                                                     // no count
    kaputt.push_back({0x05});                                                 // half a count
    kaputt.push_back(std::vector<std::uint8_t>(gut.begin(), gut.end() - 1));  // last point short
    // After the FF FF mark the count reads 0x7FFFFFFF with only two bytes left, so it must not be
    // believed before the data is there.
    kaputt.push_back({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0});             // a 2-billion count in 8 bytes
    kaputt.push_back({0xFF, 0xFF, 0x01});                                     // truncated long count
    auto gross = gut;
    // Four points need 98 bytes, but the blob has only 74.
    gross[0] = 0x04;  // claims four points, holds three
    kaputt.push_back(gross);

    for (std::size_t i = 0; i < kaputt.size(); ++i) {
        // A fresh target for each blob, so the check for an unchanged list does not depend on the
        // blob before.
        CVektorArray ziel = Punkte({{9, 9, 9}});
        EXPECT_THROW(ziel.ObjektInByteArraySerialisieren(kaputt[i], false), CArchiveException) << "blob " << i;
        ASSERT_EQ(ziel.GetSize(), 1) << "blob " << i;
        EXPECT_TRUE(ziel[0] == CVektor(9, 9, 9));
    }
}

}  // namespace
