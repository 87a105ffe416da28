/*
 * Checks one box at a time: how its corners arise from extent and offset, when its cached bounds
 * are computed anew, and what copying, resetting and turning do to its fields. Corners and bounds
 * are separate state, so a test that writes a corner directly must call MinMaxUngueltig before it
 * reads bounds again. The last two tests compare a shortcut with the step-by-step way and demand
 * identical bits, not just close values. Most boxes come from BoxVonNullBis, which keeps the
 * expected numbers easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/KollQuader.h"
#include "platform/Errors.h"

namespace {

// EXPECT_DOUBLE_EQ accepts differences of up to four units in the last place. A failure is
// reported at the lines in here, not at the caller, so loops should add a SCOPED_TRACE.
void ExpectVektor(const CVektor& v, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}

// A box whose corners span (0, 0, 0) to s, corners relative (no insertion).
CKollQuader BoxVonNullBis(double sx, double sy, double sz)
{
    const CVektor ausdehnung(sx, sy, sz);
    // Corners lie at offset plus or minus half the extent, so this offset brings corner 0 to the
    // origin: for sx = 10 the x values are 5 - 5 = 0 and 5 + 5 = 10.
    const CVektor offset(sx / 2, sy / 2, sz / 2);
    CKollQuader q;
    q.Initialisieren(&ausdehnung, &offset);
    return q;
}

}  // namespace

TEST(KollQuaderTest, DefaultBoxIsInitialised)
{
    CKollQuader q;
    EXPECT_EQ(q.Einfuegdrehung.A, 0.0);
    EXPECT_EQ(q.Einfuegdrehung.B, 0.0);
    EXPECT_EQ(q.Einfuegdrehung.C, 0.0);
    EXPECT_EQ(q.Achsdrehung.A, 0.0);
    EXPECT_EQ(q.Achsdrehung.C, 0.0);
    EXPECT_EQ(q.IndexBezugsquader, -1);
    // The sum is 3 only if all three flags are set, given that each is 0 or 1. A failure does not
    // tell which one differs.
    EXPECT_EQ(q.XVerschiebenAktiv + q.YVerschiebenAktiv + q.ZVerschiebenAktiv, 3);
    EXPECT_EQ(q.ADrehenAktiv + q.BDrehenAktiv + q.CDrehenAktiv, 0);
    EXPECT_EQ(q.QuaderTyp, 1);
    EXPECT_EQ(q.Koerper3D, 1);
    EXPECT_EQ(q.Ausrichtung3DKoerper, 1);
    EXPECT_FLOAT_EQ(q.Eckenradius, 5.0f);
    EXPECT_EQ(q.QuaderNummer, -1);
    EXPECT_EQ(q.FarbanteilRot, 0.0f);
    EXPECT_EQ(q.GetAnzahlPolygonpunkte(), 0);
    EXPECT_EQ(q.MinMaxGueltig, 0);
    EXPECT_EQ(q.Bezugsobjekt, nullptr);
    EXPECT_EQ(q.Seitenmarke1 + q.Seitenmarke2, 0);
    for (const CVektor& e : q.Eckpunkte)
        ExpectVektor(e, 0, 0, 0);
}

TEST(KollQuaderTest, CornersFollowTheNumberingTable)
{
    const CVektor ausdehnung(100, 40, 20);
    const CVektor offset(10, 0, 0);
    CKollQuader q;
    q.Initialisieren(&ausdehnung, &offset);
    // Each value is offset plus or minus half the extent, for x 10 - 50 = -40 and 10 + 50 = 60.
    // Corners 0 to 3 have the low x and 4 to 7 the high x, and corner k + 4 differs from corner k
    // in x alone. Edge and face tables rely on this order.
    const double erwartet[8][3] = {{-40, -20, -10}, {-40, 20, -10}, {-40, 20, 10}, {-40, -20, 10},
                                   {60, -20, -10},  {60, 20, -10},  {60, 20, 10},  {60, -20, 10}};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        ExpectVektor(q.Eckpunkte[k], erwartet[k][0], erwartet[k][1], erwartet[k][2]);
    }
    // Initialising computes corners but leaves the bounds flag alone.
    EXPECT_EQ(q.MinMaxGueltig, 0);
}

TEST(KollQuaderTest, TwoPointBoxIsCentredUntilPlaced)
{
    CKollQuader q(CVektor(0, 0, 0), CVektor(10, 20, 30));
    ExpectVektor(q.Ausdehnvektor, 10, 20, 30);
    // The insertion vector is the midpoint of the two points, but the corners do not contain it
    // yet: they still lie around the origin, from -5 to 5 in x. Code that needs the real position
    // must add it first.
    ExpectVektor(q.Einfuegvektor, 5, 10, 15);
    ExpectVektor(q.Eckpunkte[0], -5, -10, -15);
    ExpectVektor(q.Eckpunkte[6], 5, 10, 15);
}

TEST(KollQuaderTest, EdgesJoinTheirCornersAndBadEdgesWriteNothing)
{
    // Three different extents, none of them zero, so that each true edge differs in exactly one
    // coordinate, while a pair joined across a face would differ in two.
    CKollQuader q = BoxVonNullBis(1, 2, 4);
    // Edges 0 to 3 run round the high x side, 4 to 7 go from low to high x, and 8 to 11 run round
    // the low x side. The order inside a pair counts too, since a and b are compared separately.
    const int paare[12][2] = {{4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5},
                              {2, 6}, {3, 7}, {0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (int kante = 0; kante < 12; ++kante) {
        CVektor a, b;
        q.KantenEckpunkte(kante, a, b);
        EXPECT_EQ(a, q.Eckpunkte[paare[kante][0]]) << kante;
        EXPECT_EQ(b, q.Eckpunkte[paare[kante][1]]) << kante;
        // Every edge is parallel to one axis.
        const CVektor d = b - a;
        EXPECT_EQ((d.x != 0) + (d.y != 0) + (d.z != 0), 1) << kante;
    }
    // These are the first indices outside 0 to 11 on either side. The outputs are filled
    // beforehand so that a write would show.
    for (int kante : {-1, 12}) {
        CVektor a(7, 7, 7), b(8, 8, 8);
        q.KantenEckpunkte(kante, a, b);
        ExpectVektor(a, 7, 7, 7);
        ExpectVektor(b, 8, 8, 8);
    }
    // Each face's four corners share the coordinate of its side.
    const int achse[6] = {0, 0, 2, 2, 1, 1};
    for (int f = 0; f < 6; ++f) {
        // Maps 0, 1, 2 to x, y, z. Faces 0 and 1 are therefore perpendicular to x, 2 and 3 to z,
        // and 4 and 5 to y.
        auto koordinate = [&](const CVektor& v) { return achse[f] == 0 ? v.x : achse[f] == 1 ? v.y : v.z; };
        const double wert = koordinate(q.Eckpunkte[CKollQuader::cFlaechenEckpunkte[f][0]]);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(koordinate(q.Eckpunkte[CKollQuader::cFlaechenEckpunkte[f][i]]), wert) << f;
    }
}

TEST(KollQuaderTest, BoundsAreCachedAndCoverTheMotion)
{
    CKollQuader q = BoxVonNullBis(10, 10, 10);
    q.HilfsvektorAktiv = 1;
    q.Hilfsvektor = CVektor(-5, 0, 3);
    CVektor min, max;
    q.GetMinMax(min, max);
    // The bounds enclose the box both before and after the motion (-5, 0, 3): x starts at 0 - 5 =
    // -5 but still ends at 10, and z ends at 10 + 3 = 13 but still starts at 0.
    ExpectVektor(min, -5, 0, 0);
    ExpectVektor(max, 10, 10, 13);
    EXPECT_EQ(q.MinMaxGueltig, 1);

    // A corner change is seen only after the bounds were declared stale.
    q.Eckpunkte[6].x = 50;
    CVektor* pMin = nullptr;
    CVektor* pMax = nullptr;
    q.GetMinMaxZeiger(pMin, pMax);
    // The pointers lead to the box's own fields, not to copies, so they are valid only as long as
    // the box lives.
    EXPECT_EQ(pMin, &q.Minimum);
    EXPECT_EQ(pMax, &q.Maximum);
    EXPECT_EQ(pMax->x, 10);
    q.MinMaxUngueltig();
    q.GetMinMax(min, max);
    EXPECT_EQ(max.x, 50);

    CVektor wMin(0, -1, 2), wMax(20, 5, 4);
    // Widening works per axis and never shrinks: the lower y stays -1 because the box starts at 0,
    // while the upper y grows from 5 to 10.
    q.MinMaxErweitern(wMin, wMax);
    ExpectVektor(wMin, -5, -1, 0);
    ExpectVektor(wMax, 50, 10, 13);

    CVektor v(1, 1, 1);
    EXPECT_EQ(q.GetHilfsvektor(v), 1);
    ExpectVektor(v, -5, 0, 3);
    q.HilfsvektorAktiv = 0;
    // An inactive motion vector is reported as zero even though Hilfsvektor still holds (-5, 0,
    // 3), and the caller's old value is overwritten.
    EXPECT_EQ(q.GetHilfsvektor(v), 0);
    ExpectVektor(v, 0, 0, 0);
}

TEST(KollQuaderTest, BoundsStartValuesLimitFarBoxes)
{
    CKollQuader q(CVektor(100000, 0, 0), CVektor(100010, 1, 1));
    for (CVektor& e : q.Eckpunkte)
        e += q.Einfuegvektor;
    CVektor min, max;
    q.GetMinMax(min, max);
    // The box starts at x = 100000, yet the minimum cannot rise above its start value 99999. The
    // maximum is not affected here and gives the true 100010.
    EXPECT_EQ(min.x, 99999.0);
    EXPECT_EQ(max.x, 100010.0);
}

TEST(KollQuaderTest, HatVolumenUsesAnInclusiveTolerance)
{
    // One edge at or below 0.00001 is enough to deny a volume, whichever axis it lies on. Edges of
    // 0.00002 already count.
    struct Fall {
        double sx, sy, sz;
        bool volumen;
    } const faelle[] = {{0.00001, 1, 1, false},
                        {1, 0.00001, 1, false},
                        {1, 1, 0, false},
                        {0.00002, 0.00002, 0.00002, true},
                        {1, 1, 1, true}};
    for (const Fall& f : faelle) {
        CKollQuader q = BoxVonNullBis(f.sx, f.sy, f.sz);
        EXPECT_EQ(q.HatVolumen(), f.volumen) << f.sx << " " << f.sy << " " << f.sz;
    }
}

TEST(KollQuaderTest, ReferenceChains)
{
    std::vector<CKollQuader> q(3);
    q[0].IndexBezugsquader = -1;
    q[1].IndexBezugsquader = 0;
    q[2].IndexBezugsquader = 1;
    // The walk starts at the last argument and follows IndexBezugsquader until it meets the middle
    // one: from 2 it goes to 1 and then to 0.
    EXPECT_TRUE(IstBezugsquaderKette(q, 0, 2));
    EXPECT_TRUE(IstBezugsquaderKette(q, 1, 2));
    EXPECT_FALSE(IstBezugsquaderKette(q, 2, 0));
    // Chains end at -1, but -1 is not a box and must not count as found.
    EXPECT_FALSE(IstBezugsquaderKette(q, -1, 1));
    // The start itself belongs to the chain, so a box is found from itself without any step.
    EXPECT_TRUE(IstBezugsquaderKette(q, 1, 1));
    EXPECT_FALSE(IstBezugsquaderKette(q, 0, 3));
    EXPECT_FALSE(IstBezugsquaderKette(q, 0, -1));

    // A reference beyond the array ends the walk.
    q[2].IndexBezugsquader = 7;
    EXPECT_FALSE(IstBezugsquaderKette(q, 0, 2));

    // A loop that does not contain a ends too.
    q[0].IndexBezugsquader = 1;
    q[1].IndexBezugsquader = 0;
    q[2].IndexBezugsquader = 1;
    // From 1 the walk runs 1, 0, 1, 0 and never meets 2, so it needs a limit of its own to come to
    // an end.
    EXPECT_FALSE(IstBezugsquaderKette(q, 2, 1));
    EXPECT_TRUE(IstBezugsquaderKette(q, 0, 2));
}

TEST(KollQuaderTest, AssignmentCopiesEverythingAndOwnsItsPolygon)
{
    int bezug = 0;
    CKollQuader ziel;
    {
        // The source lives only in this block. The checks after it read the target's polygon when
        // the source is gone, which works only if assignment copied the points into memory of its
        // own.
        CKollQuader quelle = BoxVonNullBis(1, 2, 3);
        quelle.PolygonpunkteAnlegen(5);
        for (int i = 0; i < 5; ++i)
            quelle.Polygonpunkt(i) = CVektor(i, 2 * i, 3 * i);
        quelle.QuaderNummer = 4;
        quelle.Kollidiert = 1;
        quelle.Einfuegdrehung = CSchwenkwinkel(1, 2, 3);
        quelle.Achsdrehung = CSchwenkwinkel(4, 5, 6);
        quelle.Bezugsobjekt = reinterpret_cast<CObject*>(&bezug);
        quelle.HilfsvektorAktiv = 1;
        quelle.Hilfsvektor = CVektor(1, 0, 0);
        quelle.MinMaxBerechnen();
        ziel = quelle;
        CKollQuader kopie(quelle);
        EXPECT_EQ(kopie.GetAnzahlPolygonpunkte(), 5);
    }
    ASSERT_EQ(ziel.GetAnzahlPolygonpunkte(), 5);
    ExpectVektor(ziel.Polygonpunkt(4), 4, 8, 12);
    EXPECT_EQ(ziel.QuaderNummer, 4);
    EXPECT_EQ(ziel.Kollidiert, 1);
    EXPECT_EQ(ziel.Achsdrehung.C, 6);
    EXPECT_EQ(ziel.MinMaxGueltig, 1);
    // The cached bounds travel with their flag: x reaches 1 + 1 = 2 through the motion vector.
    ExpectVektor(ziel.Maximum, 2, 2, 3);
    EXPECT_EQ(ziel.Bezugsobjekt, reinterpret_cast<CObject*>(&bezug));

    CKollQuader& selbst = ziel;
    // Self-assignment must keep the points. Freeing the old block before copying from it would
    // lose them.
    ziel = selbst;
    EXPECT_EQ(ziel.GetAnzahlPolygonpunkte(), 5);

    // Assigning a box without polygon frees the block.
    ziel = CKollQuader();
    EXPECT_EQ(ziel.GetAnzahlPolygonpunkte(), 0);
    // Access is checked against the current count, so with no points even index 0 throws.
    EXPECT_THROW(ziel.Polygonpunkt(0), krv::RangeError);
}

TEST(KollQuaderTest, GeometrieKopierenTakesOnlyTheGeometry)
{
    CKollQuader quelle = BoxVonNullBis(4, 5, 6);
    quelle.Achsparallel = 1;
    quelle.BDrehenAktiv = 1;
    quelle.Achsdrehung = CSchwenkwinkel(0, 30, 0);
    quelle.QuaderNummer = 9;
    quelle.QuaderTyp = kQuaderSpindel;
    quelle.PolygonpunkteAnlegen(2);

    CKollQuader ziel;
    ziel.QuaderNummer = 3;
    ziel.IndexBezugsquader = 2;
    ziel.GeometrieKopieren(quelle);
    EXPECT_EQ(ziel.Achsparallel, 1);
    EXPECT_EQ(ziel.BDrehenAktiv, 1);
    EXPECT_EQ(ziel.Achsdrehung.B, 30);
    ExpectVektor(ziel.Eckpunkte[6], 4, 5, 6);
    EXPECT_EQ(ziel.QuaderNummer, 3);
    EXPECT_EQ(ziel.IndexBezugsquader, 2);
    EXPECT_EQ(ziel.QuaderTyp, kQuaderNeutral);
    EXPECT_EQ(ziel.GetAnzahlPolygonpunkte(), 0);
    // The corners now span 4, 5, 6 while Ausdehnvektor still reads zero, so after this call the
    // size has to be taken from the corners.
    ExpectVektor(ziel.Ausdehnvektor, 0, 0, 0);
}

TEST(KollQuaderTest, InitialisierenResetsButKeepsDescriptionFields)
{
    CKollQuader q = BoxVonNullBis(2, 2, 2);
    // The fields are first given values of their own, so that the checks can tell a reset field
    // from a kept one.
    q.AnzeigeAktivieren();
    q.Einfuegvektor = CVektor(1, 2, 3);
    q.QuaderNummer = 8;
    q.VektorFase = CVektor(0, 1, 0);
    q.Ausrichtung3DKoerper = 3;
    q.ADrehenAktiv = 1;
    q.XVerschiebenAktiv = 0;
    q.IndexBezugsquader = 4;
    q.Kollidiert = 1;
    q.FasenLage = 2;
    q.PolygonpunkteAnlegen(3);
    q.MinMaxBerechnen();

    // Without an extent the corners stay.
    q.Initialisieren();
    EXPECT_EQ(q.AnzeigeAktiv, 0);
    EXPECT_FLOAT_EQ(q.FarbanteilGruen, 0.8f);
    ExpectVektor(q.Einfuegvektor, 1, 2, 3);
    EXPECT_EQ(q.QuaderNummer, 8);
    ExpectVektor(q.VektorFase, 0, 1, 0);
    EXPECT_EQ(q.Ausrichtung3DKoerper, 3);
    EXPECT_EQ(q.ADrehenAktiv, 0);
    EXPECT_EQ(q.XVerschiebenAktiv, 1);
    EXPECT_EQ(q.IndexBezugsquader, -1);
    EXPECT_EQ(q.Kollidiert, 0);
    EXPECT_EQ(q.FasenLage, 0);
    // The bounds computed above are dropped, so the next query has to compute them again.
    EXPECT_EQ(q.MinMaxGueltig, 0);
    EXPECT_EQ(q.GetAnzahlPolygonpunkte(), 0);
    ExpectVektor(q.Eckpunkte[6], 2, 2, 2);

    // With an extent and no offset the corners centre on the origin.
    const CVektor ausdehnung(2, 4, 6);
    q.Initialisieren(&ausdehnung);
    ExpectVektor(q.Offsetvektor, 0, 0, 0);
    // A missing offset counts as zero, which puts corner 0 at minus half of (2, 4, 6).
    ExpectVektor(q.Eckpunkte[0], -1, -2, -3);
}

TEST(KollQuaderTest, BoundsReadWithoutTouchingTheBoxEqualThoseOfAMovedCopy)
{
    // A turned box with and without a motion vector, a valid and a stale
    // cache, moved along all, some or none of its axes: the bounds read from
    // the box itself equal, bit for bit, those of a copy that is moved and
    // asked.
    struct Fall {
        int x, y, z;
        bool bewegt;
        bool zwischengespeichert;
    };
    const Fall faelle[] = {
        {1, 1, 1, false, false}, {1, 0, 1, true, false}, {0, 1, 0, true, true}, {0, 0, 0, false, true}};
    const CVektor ziel(12.25, -7.5, 301.125);
    for (const Fall& f : faelle) {
        CKollQuader q = BoxVonNullBis(30, 20, 10);
        q.Verschieben(CVektor(-3.3, 4.4, 5.5));
        q.Drehung_B(33.0);
        q.Drehung_C(-71.0);
        q.XVerschiebenAktiv = f.x;
        q.YVerschiebenAktiv = f.y;
        q.ZVerschiebenAktiv = f.z;
        q.HilfsvektorAktiv = f.bewegt ? 1 : 0;
        q.Hilfsvektor = CVektor(-6.0, 0.5, 2.0);
        if (f.zwischengespeichert)
            q.MinMaxBerechnen();

        // The copy takes over the cache state and then receives the calls that may change it. The
        // original is only read, which the flag check at the end of the loop confirms for both
        // read functions.
        CKollQuader kopie = q;
        CVektor wMin(0, 0, 0), wMax(0, 0, 0), kMin(0, 0, 0), kMax(0, 0, 0);
        q.GrenzenErweitern(wMin, wMax);
        kopie.MinMaxErweitern(kMin, kMax);
        // Plain == is used on purpose instead of EXPECT_DOUBLE_EQ, which would let differences in
        // the last bits pass.
        EXPECT_TRUE(wMin.x == kMin.x && wMin.y == kMin.y && wMin.z == kMin.z);
        EXPECT_TRUE(wMax.x == kMax.x && wMax.y == kMax.y && wMax.z == kMax.z);

        // Only axes whose flag is 1 move, so in the second case y keeps its place while x and z
        // change.
        kopie.VerschiebenAchsweise(ziel, false);
        CVektor erwartetMin, erwartetMax, min, max;
        kopie.GetMinMax(erwartetMin, erwartetMax);
        // With a motion vector the order of additions matters: corner plus shift plus motion may
        // round differently from corner plus motion plus shift. Any change to either way must keep
        // both in the same order.
        q.GrenzenNachVerschiebung(ziel, min, max);
        EXPECT_TRUE(min.x == erwartetMin.x && min.y == erwartetMin.y && min.z == erwartetMin.z) << f.x << f.y << f.z;
        EXPECT_TRUE(max.x == erwartetMax.x && max.y == erwartetMax.y && max.z == erwartetMax.z) << f.x << f.y << f.z;
        EXPECT_EQ(q.MinMaxGueltig, f.zwischengespeichert ? 1 : 0);  // the box itself is left as it was
    }
}

TEST(KollQuaderTest, TurningTheBoxTurnsEveryVectorExactlyAsOnItsOwn)
{
    // The box computes the sine and cosine of an angle once for all of its
    // vectors; the result is the same, bit for bit, as turning each alone.
    for (double winkel : {-123.4, 0.0, 33.0, 90.0, 400.5}) {
        for (int achse = 0; achse < 3; ++achse) {
            CKollQuader q = BoxVonNullBis(3, 5, 7);
            q.Verschieben(CVektor(1.1, -2.2, 3.3));
            q.Hilfsvektor = CVektor(0.7, -0.3, 9.0);
            CKollQuader einzeln = q;
            auto drehen = [achse, winkel](CVektor& v) {
                achse == 0 ? v.Drehung_A(winkel) : achse == 1 ? v.Drehung_B(winkel) : v.Drehung_C(winkel);
            };
            achse == 0 ? q.Drehung_A(winkel) : achse == 1 ? q.Drehung_B(winkel) : q.Drehung_C(winkel);
            for (CVektor& e : einzeln.Eckpunkte)
                drehen(e);
            drehen(einzeln.Einfuegvektor);
            // The motion vector turns with the box although this test does not set
            // HilfsvektorAktiv, so it keeps its direction relative to the corners.
            drehen(einzeln.Hilfsvektor);
            for (int k = 0; k < 8; ++k)
                EXPECT_TRUE(q.Eckpunkte[k].x == einzeln.Eckpunkte[k].x && q.Eckpunkte[k].y == einzeln.Eckpunkte[k].y &&
                            q.Eckpunkte[k].z == einzeln.Eckpunkte[k].z)
                    << winkel << " " << achse << " " << k;
            EXPECT_TRUE(q.Einfuegvektor.x == einzeln.Einfuegvektor.x && q.Einfuegvektor.y == einzeln.Einfuegvektor.y &&
                        q.Einfuegvektor.z == einzeln.Einfuegvektor.z);
            EXPECT_TRUE(q.Hilfsvektor.x == einzeln.Hilfsvektor.x && q.Hilfsvektor.y == einzeln.Hilfsvektor.y &&
                        q.Hilfsvektor.z == einzeln.Hilfsvektor.z);
        }
    }
}
