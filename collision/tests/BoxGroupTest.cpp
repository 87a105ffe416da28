// Contour base, the box test, box groups and the group routines, and the
// sweep of the spindle boxes over a machine entry's region.

#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "collision/ContourSpindel.h"
#include "collision/KollQuaderGruppe.h"
#include "collision/tests/CollisionTestSupport.h"
#include "foundation/VektorArray.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/SaveMachine.h"
#include "machine/Stoerkontur.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"

using collisiontest::Box;
using collisiontest::CollisionHostTest;

// ---- Contour base and the box test -----------------------------------------

TEST(StoerkonturTest, BoundsAndMovesFollowTheBoxesAndTheirFlags)
{
    CStoerkontur k;
    EXPECT_EQ(k.m_SonderQuader.size(), 19u);
    EXPECT_EQ(k.m_nId, -1);
    CVektor min(1, 2, 3), max(4, 5, 6);
    EXPECT_FALSE(k.GetMinMax(min, max));
    EXPECT_EQ(min, CVektor(1, 2, 3));

    k.m_Quader.push_back(Box(CVektor(0, 0, 0), CVektor(10, 10, 10)));
    k.m_Quader.push_back(Box(CVektor(-5, 20, 0), CVektor(0, 30, 40)));
    k.m_Quader[1].XVerschiebenAktiv = k.m_Quader[1].YVerschiebenAktiv = k.m_Quader[1].ZVerschiebenAktiv = 0;
    ASSERT_TRUE(k.GetMinMax(min, max));
    EXPECT_EQ(min, CVektor(-5, 0, 0));
    EXPECT_EQ(max, CVektor(10, 30, 40));

    EXPECT_TRUE(k.Verschieben(CVektor(100, 200, 300)));
    EXPECT_EQ(k.m_Quader[0].Eckpunkte[0], CVektor(100, 200, 300));
    EXPECT_EQ(k.m_Quader[1].Eckpunkte[0], CVektor(-5, 20, 0));  // every move flag clear

    CStoerkontur copy;
    copy = k;
    EXPECT_EQ(copy.m_Quader.size(), 2u);
    copy = copy;
    EXPECT_EQ(copy.m_Quader.size(), 2u);
    EXPECT_THROW(k.Quader(2), krv::RangeError);
}

TEST(QuaderKollisionTest, ExactTestOfStraightAndTurnedBoxes)
{
    // A box of 10 turned 45 degrees about Z: its bounds reach 7.07, its edges
    // only |x| + |y| <= 7.07.
    CKollQuader turned;
    turned.Ausdehnvektor = CVektor(10, 10, 10);
    turned.EckpunkteBerechnen();
    turned.Drehung_C(45.0);
    turned.Einfuegdrehung.C = 45.0;
    turned.MinMaxUngueltig();

    struct Fall {
        const char* name;
        CKollQuader other;
        bool hit;
    };
    const Fall faelle[] = {
        {"in the corner of the bounds", Box(CVektor(6, 6, -1), CVektor(9, 9, 1)), false},
        {"through the turned box", Box(CVektor(3, -1, -1), CVektor(12, 1, 1)), true},
        {"far away", Box(CVektor(30, 30, 30), CVektor(40, 40, 40)), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CKollQuader a(turned), b(f.other), w1, w2;
        EXPECT_EQ(QuaderKollision(a, b, w1, w2), f.hit);
        EXPECT_EQ(a.Kollidiert, f.hit ? 1 : 0);
        EXPECT_EQ(b.Kollidiert, f.hit ? 1 : 0);
    }
    // Touching bounds go on to the exact test (a box that contains the other
    // in the second pass's frame).
    CKollQuader a = Box(CVektor(0, 0, 0), CVektor(10, 10, 10));
    CKollQuader b = Box(CVektor(10, 2, 2), CVektor(20, 8, 8));
    CKollQuader w1, w2;
    CVektor amin, amax, bmin, bmax;
    a.GetMinMax(amin, amax);
    b.GetMinMax(bmin, bmax);
    EXPECT_FALSE(GrenzenDisjunkt(amin, amax, bmin, bmax));
}

// ---- Groups ---------------------------------------------------------------

TEST(KollQuaderGruppeTest, OwningGroupAndBounds)
{
    CKollQuaderGruppe g;
    EXPECT_TRUE(g.IstEigentuemer());
    g.m_Min = CVektor(1, 1, 1);
    g.MinMaxBerechnen();
    EXPECT_EQ(g.m_Min, CVektor(1, 1, 1));  // empty: old bounds kept
    g.Add(Box(CVektor(0, 0, 0), CVektor(1, 1, 1)));
    g.Add(Box(CVektor(-1, 5, 2), CVektor(0, 6, 3)));
    g.MinMaxBerechnen();
    EXPECT_EQ(g.m_Min, CVektor(-1, 0, 0));
    EXPECT_EQ(g.m_Max, CVektor(1, 6, 3));
    g.RemoveAt(0);
    EXPECT_EQ(g.GetSize(), 1);
    EXPECT_THROW(g.RemoveAt(3), krv::RangeError);
    EXPECT_THROW(g.AddVerweis(&g[0]), krv::RangeError);  // an owning group takes no borrowed box
    g.Leeren();
    EXPECT_TRUE(g.IsEmpty());

    CKollQuader outside = Box(CVektor(0, 0, 0), CVektor(2, 2, 2));
    {
        CKollQuaderGruppe refs(false);
        refs.AddVerweis(&outside);
        refs[0].Kollidiert = 1;
    }
    EXPECT_EQ(outside.Kollidiert, 1);  // still alive after the referring group went
}

TEST(KollQuaderGruppeTest, ABoxAddedAfterOthersWereReleasedIsAFullCopy)
{
    // Released boxes are reused for later ones: nothing of the box that was
    // there before may stay, whether it was emptied or removed singly.
    CKollQuader alt = Box(CVektor(-9, -9, -9), CVektor(9, 9, 9));
    alt.Seitenmarke1 = alt.Seitenmarke2 = alt.Kollidiert = 1;
    alt.HilfsvektorAktiv = 1;
    alt.Hilfsvektor = CVektor(5, 5, 5);
    alt.QuaderTyp = kQuaderSpannbock;
    alt.PolygonpunkteAnlegen(3);
    alt.MinMaxBerechnen();
    const CKollQuader neu = Box(CVektor(1, 2, 3), CVektor(2, 4, 6));
    for (bool einzeln : {false, true}) {
        CKollQuaderGruppe g;
        for (int i = 0; i < 3; ++i)
            g.Add(alt);
        if (einzeln)
            while (!g.IsEmpty())
                g.RemoveAt(0);
        else
            g.Leeren();
        CKollQuaderGruppe h;
        for (int i = 0; i < 4; ++i) {
            const CKollQuader& b = h.Add(neu);
            EXPECT_EQ(b.Seitenmarke1 + b.Seitenmarke2 + b.Kollidiert + b.HilfsvektorAktiv, 0);
            EXPECT_EQ(b.QuaderTyp, neu.QuaderTyp);
            EXPECT_EQ(b.GetAnzahlPolygonpunkte(), 0);
            EXPECT_EQ(b.MinMaxGueltig, neu.MinMaxGueltig);
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ(b.Eckpunkte[k], neu.Eckpunkte[k]);
        }
        h.MinMaxBerechnen();
        EXPECT_EQ(h.m_Min, CVektor(1, 2, 3));
        EXPECT_EQ(h.m_Max, CVektor(2, 4, 6));
    }
}

TEST(KollQuaderGruppeTest, BoxesStayWhereTheyAreWhileMoreAreAdded)
{
    // Callers keep the box Add answers and borrowing groups keep pointers to
    // the boxes: adding more, with or without room reserved, and after the
    // group was emptied, must not move a box.
    struct Fall {
        int reserviert;  // 0: none
        int anzahl;
        bool vorherGeleert;
    };
    const Fall faelle[] = {{0, 1, false},  {0, 9, false}, {0, 100, false}, {5, 5, false},
                           {5, 40, false}, {3, 2, false}, {0, 30, true},   {50, 60, true}};
    for (const Fall& f : faelle) {
        CKollQuaderGruppe g;
        if (f.vorherGeleert) {
            for (int i = 0; i < 20; ++i)
                g.Add(Box(CVektor(0, 0, 0), CVektor(1, 1, 1)));
            g.Leeren();
        }
        g.Reservieren(f.reserviert);
        std::vector<CKollQuader*> adressen;
        for (int i = 0; i < f.anzahl; ++i) {
            CKollQuader& b = g.Add(Box(CVektor(i, 0, 0), CVektor(i + 1, 1, 1)));
            EXPECT_EQ(&b, &g[i]);
            adressen.push_back(&b);
        }
        ASSERT_EQ(g.GetSize(), f.anzahl) << f.reserviert << " " << f.anzahl;
        for (int i = 0; i < f.anzahl; ++i) {
            EXPECT_EQ(&g[i], adressen[static_cast<std::size_t>(i)]) << f.reserviert << " " << f.anzahl << " " << i;
            EXPECT_EQ(g[i].Eckpunkte[0], CVektor(i, 0, 0));
        }
        g.MinMaxBerechnen();
        EXPECT_EQ(g.m_Max, CVektor(f.anzahl, 1, 1));
    }
}

namespace {

// The NC element a box stands for.
struct Owner : CObject {};

CKollQuaderGruppePtrArray Groups(std::initializer_list<CKollQuader> boxes)
{
    CKollQuaderGruppePtrArray list;
    auto g = std::make_unique<CKollQuaderGruppe>();
    for (const CKollQuader& b : boxes)
        g->Add(b);
    g->MinMaxBerechnen();
    list.push_back(std::move(g));
    return list;
}

}  // namespace

TEST(GruppenKollisionTest, FirstOnlyStopsAtTheFirstHitOtherwiseMarksAll)
{
    Owner o1, o2, o3, o4;
    auto build = [&](CKollQuaderGruppePtrArray& l1, CKollQuaderGruppePtrArray& l2) {
        l1 = Groups({Box(CVektor(0, 0, 0), CVektor(10, 10, 10)), Box(CVektor(50, 0, 0), CVektor(60, 10, 10))});
        l2 = Groups({Box(CVektor(5, 5, 5), CVektor(15, 15, 15)), Box(CVektor(55, 5, 5), CVektor(65, 15, 15)),
                     Box(CVektor(200, 0, 0), CVektor(210, 10, 10))});
        (*l1[0])[0].Bezugsobjekt = &o1;
        (*l1[0])[1].Bezugsobjekt = &o2;
        (*l2[0])[0].Bezugsobjekt = &o3;
        (*l2[0])[1].Bezugsobjekt = &o4;
    };
    CKollQuaderGruppePtrArray l1, l2;
    build(l1, l2);
    EXPECT_TRUE(GruppenKollision(l1, l2, true));
    const int marked = (*l1[0])[0].Kollidiert + (*l1[0])[1].Kollidiert;
    EXPECT_EQ(marked, 1);

    build(l1, l2);
    EXPECT_TRUE(GruppenKollision(l1, l2, false));
    EXPECT_EQ((*l1[0])[0].Kollidiert, 1);
    EXPECT_EQ((*l1[0])[1].Kollidiert, 1);
    EXPECT_EQ((*l2[0])[0].Kollidiert, 1);
    EXPECT_EQ((*l2[0])[1].Kollidiert, 1);
    EXPECT_EQ((*l2[0])[2].Kollidiert, 0);

    CKollQuaderGruppePtrArray empty;
    empty.push_back(std::make_unique<CKollQuaderGruppe>());
    EXPECT_FALSE(GruppenKollision(l1, empty, false));
}

TEST(KonturSchneidetGruppeTest, PolygonFacesAgainstBoxes)
{
    CKollQuaderGruppe g;
    g.Add(Box(CVektor(40, -60, 0), CVektor(60, -40, 20)));
    g[0].QuaderNummer = 7;
    g.MinMaxBerechnen();
    // A square cross-section 0..50 in y and z, placed at x 0 and swept 100 along X.
    CVektorArray square;
    for (const CVektor& p : {CVektor(0, 0, 0), CVektor(0, 50, 0), CVektor(0, 50, 50), CVektor(0, 0, 50)})
        square.Add(p);
    CVektor hit;
    EXPECT_TRUE(KonturSchneidetGruppe(g, square, hit, CVektor(0, 0, 0), 100.0, nullptr));
    const std::vector<int> excluded{7};
    EXPECT_FALSE(KonturSchneidetGruppe(g, square, hit, CVektor(0, 0, 0), 100.0, &excluded));
    EXPECT_FALSE(KonturSchneidetGruppe(g, square, hit, CVektor(200, 0, 0), 100.0, nullptr));
    // Segments shorter than 0.001 are ignored.
    CVektorArray dot;
    dot.Add(CVektor(0, 50, 10));
    dot.Add(CVektor(0, 50.0005, 10));
    EXPECT_FALSE(KonturSchneidetGruppe(g, dot, hit, CVektor(0, 0, 0), 100.0, nullptr));
}

TEST(FlaecheSchneidetGruppeTest, NeedsExactlyFourCornersAndSetsTheirX)
{
    CKollQuaderGruppe g;
    g.Add(Box(CVektor(0, 0, 0), CVektor(10, 10, 10)));
    g.MinMaxBerechnen();
    CVektor hit;
    for (int n : {3, 5}) {
        CVektorArray corners;
        for (int k = 0; k < n; ++k)
            corners.Add(CVektor(5, k, k));
        EXPECT_FALSE(FlaecheSchneidetGruppe(g, &corners, hit, CVektor(), 5.0, nullptr));
    }
    EXPECT_FALSE(FlaecheSchneidetGruppe(g, nullptr, hit, CVektor(), 5.0, nullptr));
    CVektorArray face;
    for (const CVektor& p : {CVektor(0, -5, -5), CVektor(0, 15, -5), CVektor(0, 15, 15), CVektor(0, -5, 15)})
        face.Add(p);
    EXPECT_TRUE(FlaecheSchneidetGruppe(g, &face, hit, CVektor(), 5.0, nullptr));
    EXPECT_EQ(face[2].x, 5.0);
    EXPECT_FALSE(FlaecheSchneidetGruppe(g, &face, hit, CVektor(), 50.0, nullptr));
}

TEST(QuaderEntlangPfadTest, SweepsOnlySpindleBoxesAlongThePath)
{
    std::vector<CKollQuader> boxes{Box(CVektor(-5, -5, -5), CVektor(5, 5, 5)),
                                   Box(CVektor(-5, -5, -5), CVektor(5, 5, 5), kQuaderMaschine)};
    CKollQuaderGruppe g;
    QuaderEntlangPfad(boxes, g, nullptr, 1.0);
    EXPECT_TRUE(g.IsEmpty());
    CVektorArray path;
    path.Add(CVektor(0, 0, 0));
    path.Add(CVektor(100, 0, 0));
    path.Add(CVektor(100, 0, 50));
    QuaderEntlangPfad(boxes, g, &path, 1.0);
    ASSERT_EQ(g.GetSize(), 2);
    EXPECT_EQ(g[0].QuaderNummer, -1);
    EXPECT_NEAR(g.m_Min.x, -6.0, 1e-4);
    EXPECT_NEAR(g.m_Max.x, 106.0, 1e-4);
    EXPECT_NEAR(g.m_Max.z, 56.0, 1e-4);
}

// ---- Swept spindle boxes ----------------------------------------------------

namespace {

class SweepTest : public CollisionHostTest {
protected:
    // A contour of a spindle box (box 0) that carries the tool, and a
    // machine box in another group.
    CContourSpindel Contour(const CKollQuader& spindle)
    {
        CContourSpindel c;
        c.m_nMaschinenTyp = 8;
        c.m_nEinheit = 0;
        c.m_Quader = {spindle, Box(CVektor(-50, -50, 100), CVektor(50, 50, 200), kQuaderMaschine)};
        c.m_nId = 2;
        c.m_nWerkzeugQuader = 0;
        return c;
    }

    // A machine entry whose machining and traverse ranges run from lo to hi
    // (unit offset 0, fixed); kept alive by the fixture.
    CBasisEintrag& Region(const CVektor& lo, const CVektor& hi)
    {
        auto& r = *entries_.emplace_back(std::make_unique<CBasisEintrag>());
        r.m_bOffsetFest = true;
        r.m_BereichA.m_Min = r.m_VerfahrbereichMinRoh = lo;
        r.m_BereichA.m_Max = r.m_VerfahrbereichMaxRoh = hi;
        r.m_Richtung = CVektor(0.0, 0.0, -1.0);
        return r;
    }
    std::vector<std::unique_ptr<CBasisEintrag>> entries_;
};

}  // namespace

TEST_F(SweepTest, AxisParallelBoxSweepsIntoOneBox)
{
    const CKollQuader spindle = Box(CVektor(-10, -20, -30), CVektor(10, 20, 30));
    CContourSpindel c = Contour(spindle);
    CKollQuaderGruppe g;
    ASSERT_EQ(c.BuildQuaderGruppe(Region(CVektor(0, 0, 0), CVektor(100, 0, 0)), g, nullptr, 0, false, false, 3, 0.0),
              CContourSpindel::kGruppeFertig);
    ASSERT_EQ(g.GetSize(), 1);
    EXPECT_EQ(g[0].Eckpunkte[0], CVektor(-10, -20, -30));
    EXPECT_EQ(g[0].Eckpunkte[6], CVektor(110, 20, 30));
    EXPECT_EQ(g[0].QuaderNummer, 0);

    // Mode 1 widens by the unit value, a margin on every side. The unit value
    // is the machine's clamping offset of the entry's place (stop type 1).
    CMachine machine;
    machine.SetMachineKey(8);
    auto place = std::make_unique<CMagazinplatz>();
    place->m_nAnschlagTyp = 1;
    machine.m_Magazinplaetze.Add(std::move(place));
    CSaveMachine proxy(&machine);
    access_->m_pSaveMachine = &proxy;
    machineData_.m_GlobalerAufspannversatz_X = 5;
    CKollQuaderGruppe g1;
    CBasisEintrag& r = Region(CVektor(0, 0, 0), CVektor(100, 0, 0));
    r.m_nMaschinenTyp = 8;
    r.SetBearbeitungseinheit(0);
    ASSERT_EQ(c.BuildQuaderGruppe(r, g1, nullptr, 0, false, false, 1, 2.0), 0);
    EXPECT_EQ(g1[0].Eckpunkte[0], CVektor(-17, -22, -32));
    EXPECT_EQ(g1[0].Eckpunkte[6], CVektor(117, 22, 32));
    access_->m_pSaveMachine = nullptr;
}

TEST_F(SweepTest, WrongModesAndDegenerateBoxes)
{
    CContourSpindel c = Contour(Box(CVektor(-10, -20, -30), CVektor(10, 20, 30)));
    for (int mode : {0, 5}) {
        CKollQuaderGruppe g;
        EXPECT_EQ(c.BuildQuaderGruppe(Region(CVektor(), CVektor(1, 1, 1)), g, nullptr, 0, false, false, mode, 0),
                  CContourSpindel::kGruppeFalscherModus);
        EXPECT_TRUE(g.IsEmpty());
    }
    CContourSpindel flat = Contour(Box(CVektor(0, -20, -30), CVektor(0, 20, 30)));
    CKollQuaderGruppe g;
    EXPECT_EQ(flat.BuildQuaderGruppe(Region(CVektor(), CVektor(1, 1, 1)), g, nullptr, 0, false, false, 3, 0),
              CContourSpindel::kGruppeEntarteterQuader);
    CKollQuader far = Box(CVektor(5000, 5000, 5000), CVektor(5001, 5001, 5001));
    EXPECT_TRUE(flat.CollidesWithBox(Region(CVektor(), CVektor(1, 1, 1)), far, false, false, false));
    EXPECT_FALSE(c.CollidesWithBox(Region(CVektor(), CVektor(1, 1, 1)), far, false, true, true));
}

TEST_F(SweepTest, CollidesWithBoxWithAndWithoutTheTool)
{
    CContourSpindel c = Contour(Box(CVektor(-10, -10, -30), CVektor(10, 10, 30)));
    CBasisEintrag& r = Region(CVektor(0, 0, 0), CVektor(100, 0, 0));
    CKollQuader onPath = Box(CVektor(50, -5, -5), CVektor(60, 5, 5), kQuaderMaschine);
    CKollQuader nearHead = Box(CVektor(-40, -40, 150), CVektor(40, 40, 160), kQuaderMaschine);
    CKollQuader clear = Box(CVektor(50, 100, 0), CVektor(60, 110, 10), kQuaderMaschine);
    EXPECT_TRUE(c.CollidesWithBox(r, onPath, false, false, false));
    EXPECT_TRUE(c.CollidesWithBox(r, onPath, true, false, true));    // the tool alone hits it
    EXPECT_FALSE(c.CollidesWithBox(r, onPath, false, true, false));  // without the tool nothing is left
    EXPECT_FALSE(c.CollidesWithBox(r, clear, false, false, false));
    EXPECT_FALSE(c.CollidesWithBox(r, nearHead, false, false, false));  // machine boxes are not swept
}

TEST_F(SweepTest, TurnedBoxSweepsIntoCornerCopies)
{
    CKollQuader turned;
    turned.QuaderTyp = kQuaderSpindel;
    turned.Ausdehnvektor = CVektor(10, 10, 40);
    turned.EckpunkteBerechnen();
    turned.Drehung_A(30.0);
    turned.MinMaxUngueltig();
    CContourSpindel c = Contour(turned);
    CKollQuaderGruppe g;
    ASSERT_EQ(c.BuildQuaderGruppe(Region(CVektor(0, 0, 0), CVektor(100, 0, 0)), g, nullptr, 0, false, false, 3, 1.0),
              0);
    // 16 corner copies, then the copies that move along the region and fill
    // the inside of the sweep (region 102 x 2 x 2, step 10: 2 x 2 of them,
    // each stretched over the region's length, since the box's X edge still
    // runs along X), then 16 edge copies unless the box fits the region.
    const int copies = g.GetSize();
    EXPECT_TRUE(copies == 20 || copies == 36) << copies;
    CVektor fmin, fmax;
    g[16].GetMinMax(fmin, fmax);
    EXPECT_NEAR(fmax.x - fmin.x, 112.0, 1e-6);
    g.MinMaxBerechnen();
    EXPECT_LT(g.m_Min.x, -4.0);
    EXPECT_GT(g.m_Max.x, 104.0);
}

TEST_F(SweepTest, SawBladeIsCutToItsImmersion)
{
    SpindleFile().m_dWzDrehungA = 0.0;
    SpindleFile().m_dWzDrehungB = 90.0;  // the tool axis lies along X
    SpindleFile().m_dWzDrehungC = 0.0;
    CContourSpindel c = Contour(Box(CVektor(-5, -5, -5), CVektor(5, 5, 5)));
    CToolData saw;
    saw.m_nWzTyp = CToolData::kScheibenfraeser;
    saw.m_dRadius1 = 100.0;
    saw.m_dSchneidenbreite = 4.0;
    CKollQuader u;

    // A vertical cut leaves the box as it is.
    ASSERT_TRUE(c.SaegeblattQuader(CVektor(0, 0, -1), u, 0, saw, 0.0, -30.0));
    EXPECT_EQ(u.Ausdehnvektor, c.m_Quader[0].Ausdehnvektor);

    // An oblique cut: k = 0.6, zl = -62; depth 32 / 0.6, chord over it.
    const CVektor p(-0.8, 0.0, -0.6);
    ASSERT_TRUE(c.SaegeblattQuader(p, u, 0, saw, 0.0, -30.0));
    const double h = 32.0 / 0.6;
    EXPECT_NEAR(u.Ausdehnvektor.y, h, 1e-9);
    EXPECT_NEAR(u.Ausdehnvektor.x, 2.0 * std::sqrt(100.0 * 100.0 - (100.0 - h) * (100.0 - h)), 1e-9);
    EXPECT_NEAR(u.Ausdehnvektor.z, 4.0, 1e-12);

    // Deeper than the diameter: depth and chord are 2 R.
    ASSERT_TRUE(c.SaegeblattQuader(p, u, 0, saw, 0.0, 500.0));
    EXPECT_NEAR(u.Ausdehnvektor.y, 200.0, 1e-9);
    EXPECT_NEAR(u.Ausdehnvektor.x, 200.0, 1e-9);

    // A saw sweep that cannot orient the blade says so.
    SpindleFile().m_dWzDrehungB = 0.0;  // vertical tool axis
    CKollQuaderGruppe g;
    CBasisEintrag& r = Region(CVektor(0, 0, 0), CVektor(100, 0, 0));
    r.m_Richtung = p;
    EXPECT_EQ(c.BuildQuaderGruppe(r, g, &saw, 0.0, false, true, 3, 0.0), CContourSpindel::kGruppeSaegeblattFehlt);
    EXPECT_EQ(c.BuildQuaderGruppe(r, g, nullptr, 0.0, false, true, 3, 0.0), CContourSpindel::kGruppeSaegeblattFehlt);
}

TEST_F(SweepTest, BladeTurnedThroughFortyFiveDegreesMeetsEverythingItsSampledPathMeets)
{
    // A blade box (200 x 4 x 200) turned through 45 degrees about Y or Z,
    // swept over a cut along X or down a diagonal. Reference: the turned box
    // placed at fine steps along the cut, each position tested against an
    // obstacle; whenever a sample meets it, the swept group must meet it.
    struct Fall {
        const char* name;
        int achse;  // 1 about Y, 2 about Z
        CVektor bis;
    };
    const Fall faelle[] = {{"Y, along X", 1, CVektor(300, 0, 0)},
                           {"Z, along X", 2, CVektor(300, 0, 0)},
                           {"Y, diagonal", 1, CVektor(200, 0, -200)}};
    std::mt19937 rng(45);
    std::uniform_real_distribution<double> lage(-250.0, 450.0), groesse(5.0, 40.0);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CKollQuader blatt;
        blatt.QuaderTyp = kQuaderSpindel;
        blatt.Ausdehnvektor = CVektor(200, 4, 200);
        blatt.EckpunkteBerechnen();
        if (f.achse == 1)
            blatt.Drehung_B(45.0);
        else
            blatt.Drehung_C(45.0);
        blatt.MinMaxUngueltig();
        CContourSpindel c = Contour(blatt);
        const CVektor lo(std::min(0.0, f.bis.x), 0, std::min(0.0, f.bis.z));
        const CVektor hi(std::max(0.0, f.bis.x), 0, std::max(0.0, f.bis.z));
        CKollQuaderGruppe g;
        ASSERT_EQ(c.BuildQuaderGruppe(Region(lo, hi), g, nullptr, 0, false, false, 3, 0.0), 0);
        int getroffen = 0;
        for (int k = 0; k < 60; ++k) {
            const CVektor m(lage(rng), lage(rng) * 0.3, lage(rng) - 100.0);
            const double s = groesse(rng);
            CKollQuader hindernis = Box(m, m + CVektor(s, s, s), kQuaderMaschine);
            bool probe = false;
            // The region is a box: sample its corners' span in X and Z.
            for (double t = 0.0; t <= 1.0 && !probe; t += 1.0 / 80.0)
                for (double u = 0.0; u <= 1.0 && !probe; u += (hi.z > lo.z ? 1.0 / 80.0 : 2.0)) {
                    CKollQuader b = blatt;
                    b.Verschieben(CVektor(lo.x + t * (hi.x - lo.x), 0, lo.z + u * (hi.z - lo.z)), 1);
                    b.MinMaxUngueltig();
                    CKollQuader w1, w2, h = hindernis;
                    probe = QuaderKollision(b, h, w1, w2);
                }
            if (!probe)
                continue;
            ++getroffen;
            bool gruppe = false;
            for (int i = 0; i < g.GetSize() && !gruppe; ++i) {
                CKollQuader w1, w2, h = hindernis;
                gruppe = QuaderKollision(g[i], h, w1, w2);
            }
            EXPECT_TRUE(gruppe) << "obstacle at " << m.x << " " << m.y << " " << m.z << " size " << s;
        }
        EXPECT_GT(getroffen, 0);
    }
}
