// The swept-area outline of an entry and the wall detection along its axis,
// on a hollow rectangular profile 50 wide and 40 high with walls 2 thick.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/SweptArea.h"
#include "macros/tests/GraphicElementSupport.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"

namespace {

constexpr double kBreite = 50.0, kHoehe = 40.0, kWand = 2.0;

CVektorArray Rahmen(double y0, double z0, double y1, double z1, bool uhrzeigersinn)
{
    CVektorArray a;
    a.Add(CVektor(0, y0, z0));
    a.Add(CVektor(0, y1, z0));
    a.Add(CVektor(0, y1, z1));
    a.Add(CVektor(0, y0, z1));
    a.Add(CVektor(0, y0, z0));
    if (uhrzeigersinn)
        a.Umkehren();
    return a;
}

// A profile whose collision curve is the rectangle of its outer extents.
class RectangleCurveProfile : public CProfilDaten {
public:
    void GetKollisionskurve(CVektorArray& punkte) const override
    {
        punkte.RemoveAll();
        punkte.Add(CVektor(0, 0, 0));
        punkte.Add(CVektor(0, kBreite, 0));
        punkte.Add(CVektor(0, kBreite, kHoehe));
        punkte.Add(CVektor(0, 0, kHoehe));
    }
};

class HohlProfil : public RectangleCurveProfile {
public:
    HohlProfil()
    {
        m_Kenndaten.m_nArtikelNr = 4711;
        m_Kenndaten.m_dProfilLaenge = 1000.0;
        m_Konturen.m_KonturPolygone.AddTail(Rahmen(0, 0, kBreite, kHoehe, true));
        m_Konturen.m_WindingTypes.Add(1);
        m_Konturen.m_KonturPolygone.AddTail(Rahmen(kWand, kWand, kBreite - kWand, kHoehe - kWand, false));
        m_Konturen.m_WindingTypes.Add(2);
    }
};

CGraphikElement Element(int typ, std::vector<double> werte)
{
    return macrotest::GraphicElement(typ, werte);
}

// A drilling from the top (side 1) at the middle of the width, "Kreis" of
// radius 4 and the given depth; base element 19 whose depth is parameter 4.
struct Bohrung {
    HohlProfil profil;
    CBasisEintrag e;
    explicit Bohrung(double tiefe, int seite = 1)
    {
        e.SetBasiselementName("B000019");
        e.SetBearbeitungsseite(static_cast<short>(seite));
        e.m_ToolData.m_ToolMax.Write().m_nWzTyp = 1;
        e.SetProfil(&profil);
        e.m_Richtung = CVektor(0, 0, -1);
        e.m_Referenz = CVektor(1, 0, 0);
        e.m_T[7].resize(13);
        e.m_T[7][10].m_dWert = 1000.0;
        e.m_T[7][11].m_dWert = kBreite;
        e.m_T[7][12].m_dWert = kHoehe;
        e.m_T[5].resize(10);
        e.m_T[5][4].m_dWert = tiefe;
        e.m_GraphikElemente.push_back(Element(2, {100.0, kBreite / 2.0, 0.0, 4.0, tiefe}));
    }
};

// A profile that is symmetric in neither axis, 50 wide and 40 high: two
// chambers, A at y 3..20 and z 2..35, B at y 24..44 and z 4..30. Its walls:
// left (y 0..3) 3, right (y 44..50) 6, a web 20..24 between the chambers,
// bottom 2 under A and 4 under B, top 5 over A and 10 over B.
class UngleichProfil : public RectangleCurveProfile {
public:
    UngleichProfil()
    {
        m_Kenndaten.m_nArtikelNr = 4712;
        m_Kenndaten.m_dProfilLaenge = 1000.0;
        m_Konturen.m_KonturPolygone.AddTail(Rahmen(0, 0, kBreite, kHoehe, true));
        m_Konturen.m_WindingTypes.Add(1);
        m_Konturen.m_KonturPolygone.AddTail(Rahmen(3, 2, 20, 35, false));
        m_Konturen.m_WindingTypes.Add(2);
        m_Konturen.m_KonturPolygone.AddTail(Rahmen(24, 4, 44, 30, false));
        m_Konturen.m_WindingTypes.Add(2);
    }
};

CVektor SeitenRichtung(int seite)
{
    switch (seite) {
    case 1: return CVektor(0, 0, -1);
    case 2: return CVektor(0, 1, 0);
    case 3: return CVektor(0, 0, 1);
    default: return CVektor(0, -1, 0);
    }
}

TEST(Wandungserkennung, OutlineKindsAndElementTypes)
{
    Bohrung b(45.0);
    std::vector<CVektorArray> out;
    // The swept area alone: one closed outline, made without a union.
    ASSERT_TRUE(BuildSweptAreaOutline(nullptr, b.e, nullptr, out, 7, 0.0, 0.0));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], out[0][out[0].GetSize() - 1]);
    EXPECT_NEAR(std::abs(out[0].Flaeche()), 8.0 * 45.0, 1e-6);

    for (int kind : {0, 12}) {
        out.clear();
        EXPECT_FALSE(BuildSweptAreaOutline(nullptr, b.e, nullptr, out, kind, 0.0, 0.0)) << kind;
        EXPECT_TRUE(out.empty());
    }
    // Kinds 3 and 9 need the tool's usable depth.
    EXPECT_FALSE(BuildSweptAreaOutline(nullptr, b.e, nullptr, out, 3, 0.0, 0.0));

    // Kind 6 refuses special tools; with a = 0 the radius stays.
    CToolData scheibe;
    scheibe.m_nWzTyp = 4;
    EXPECT_FALSE(BuildSweptAreaOutline(nullptr, b.e, &scheibe, out, 6, 0.0, 0.0));

    // A "Schifterschnitt" makes the whole outline fail.
    Bohrung schifter(45.0);
    schifter.e.m_GraphikElemente.push_back(Element(7, std::vector<double>(12, 1.0)));
    EXPECT_FALSE(BuildSweptAreaOutline(nullptr, schifter.e, nullptr, out, 7, 0.0, 0.0));

    // Without a profile the direction has no frame.
    Bohrung ohne(45.0);
    ohne.e.SetProfil(nullptr);
    EXPECT_FALSE(BuildSweptAreaPolygons(ohne.e, nullptr, out, 1, 0.0, 0.0));
    EXPECT_TRUE(out.empty());
}

// The polygons are kept between builds: an entry that differs from one built
// before in any value the outline reads gets its own polygons, and a repeat
// gets the same ones.
TEST(Wandungserkennung, PolygonsOfAnEntryThatDiffersInOneInput)
{
    struct Eingabe {
        Bohrung b{45.0};
        CToolData tool;
        int mode = 6;
        double d = 0.0, e = 5.0;
        Eingabe() { tool.m_nWzTyp = 1, tool.m_dRadius1 = 4.0, tool.m_dSchneidenbreite = 10.0; }
        std::vector<CVektorArray> Bauen()
        {
            std::vector<CVektorArray> out;
            EXPECT_TRUE(BuildSweptAreaPolygons(b.e, &tool, out, mode, d, e));
            return out;
        }
    };
    auto punkte = [](const std::vector<CVektorArray>& polygone) {
        std::vector<CVektor> p;
        for (const CVektorArray& k : polygone)
            for (int i = 0; i < k.GetSize(); ++i)
                p.push_back(k[i]);
        return p;
    };
    const struct Fall {
        const char* name;
        std::function<void(Eingabe&)> aendern;
    } faelle[] = {
        {"element position", [](Eingabe& x) { x.b.e.m_GraphikElemente[0].m_Parameter[1].m_dWert = 20.0; }},
        {"element depth", [](Eingabe& x) { x.b.e.m_GraphikElemente[0].m_Parameter[4].m_dWert = 30.0; }},
        {"element radius", [](Eingabe& x) { x.b.e.m_GraphikElemente[0].m_Parameter[3].m_dWert = 6.0; }},
        {"second element",
         [](Eingabe& x) {
             x.b.e.m_GraphikElemente.push_back(Element(2, {100.0, 10.0, 0.0, 3.0, 20.0}));
         }},
        {"width offset", [](Eingabe& x) { x.b.e.m_T[7][11].m_dWert = 60.0; }},
        {"height offset", [](Eingabe& x) { x.b.e.m_T[7][12].m_dWert = 45.0; }},
        {"tool radius", [](Eingabe& x) { x.tool.m_dRadius1 = 4.5; }},
        {"radius asked for", [](Eingabe& x) { x.e = 7.0; }},
        {"mode", [](Eingabe& x) { x.mode = 1; }},
        {"depth of the mode", [](Eingabe& x) { x.mode = 4, x.d = 20.0; }},
        {"side", [](Eingabe& x) { x.b.e.SetBearbeitungsseite(3), x.b.e.m_Richtung = CVektor(0, 0, 1); }},
    };
    Eingabe basis;
    const std::vector<CVektor> erwartet = punkte(basis.Bauen());
    ASSERT_FALSE(erwartet.empty());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Eingabe x;
        f.aendern(x);
        const std::vector<CVektor> anders = punkte(x.Bauen());
        EXPECT_NE(anders, erwartet);
        EXPECT_EQ(punkte(x.Bauen()), anders);
        EXPECT_EQ(punkte(basis.Bauen()), erwartet);
    }
    // A failed build is kept as failed: a special tool has no outline.
    Eingabe scheibe;
    scheibe.tool.m_nWzTyp = 4;
    for (int i = 0; i < 2; ++i) {
        std::vector<CVektorArray> out;
        EXPECT_FALSE(BuildSweptAreaPolygons(scheibe.b.e, &scheibe.tool, out, 6, 0.0, 5.0));
        EXPECT_TRUE(out.empty());
    }
}

// The outlines are kept between builds by the section's contours: another
// section with the same contours gives the same outlines, one with other
// contours (or a contour changed since) its own, however the builds follow
// one another.
TEST(Wandungserkennung, OutlinesAgainstSectionsOfOtherContours)
{
    Bohrung b(45.0);
    auto umriss = [&](const std::shared_ptr<const CProfile>& schnitt, int kind) {
        std::vector<CVektorArray> out;
        EXPECT_TRUE(BuildSweptAreaOutline(schnitt, b.e, nullptr, out, kind, 0.0, 0.0));
        std::vector<CVektor> p;
        for (const CVektorArray& k : out)
            for (int i = 0; i < k.GetSize(); ++i)
                p.push_back(k[i]);
        return p;
    };
    HohlProfil gleich;
    UngleichProfil ungleich;
    const std::shared_ptr<const CProfile> hohl = b.profil.GetProfilKontur();
    const std::vector<CVektor> erwartet = umriss(hohl, 1);
    ASSERT_FALSE(erwartet.empty());
    EXPECT_EQ(umriss(gleich.GetProfilKontur(), 1), erwartet);
    const std::vector<CVektor> anders = umriss(ungleich.GetProfilKontur(), 1);
    EXPECT_NE(anders, erwartet);
    EXPECT_EQ(umriss(hohl, 1), erwartet);
    // Kind 7 does not cut with the section; kind 1 without a section neither.
    EXPECT_EQ(umriss(nullptr, 7), umriss(hohl, 7));
    EXPECT_NE(umriss(hohl, 7), erwartet);

    // The profile's contour changed: its new section gives the outline of
    // the new contour, the section handed out before still that of the old.
    gleich.m_Konturen.m_KonturPolygone.RemoveAll();
    gleich.m_Konturen.m_WindingTypes.RemoveAll();
    gleich.m_Konturen.m_KonturPolygone.AddTail(Rahmen(0, 0, kBreite, kHoehe, true));
    gleich.m_Konturen.m_WindingTypes.Add(1);
    for (const auto& [y0, z0, y1, z1] : {std::array{3.0, 2.0, 20.0, 35.0}, std::array{24.0, 4.0, 44.0, 30.0}}) {
        gleich.m_Konturen.m_KonturPolygone.AddTail(Rahmen(y0, z0, y1, z1, false));
        gleich.m_Konturen.m_WindingTypes.Add(2);
    }
    const std::shared_ptr<const CProfile> neu = gleich.GetProfilKontur();
    EXPECT_EQ(umriss(neu, 1), anders);
    EXPECT_EQ(umriss(hohl, 1), erwartet);
}

// The shared outline is the one the copying form appends to what its caller
// holds; a refused request shares none and appends nothing.
TEST(Wandungserkennung, SharedOutlineIsTheAppendedOne)
{
    Bohrung b(45.0);
    const std::shared_ptr<const CProfile> schnitt = b.profil.GetProfilKontur();
    const CVektorArray vorher{CVektor(1, 2, 3)};
    for (int kind : {1, 5, 7, 0, 3}) {
        SCOPED_TRACE(kind);
        for (int mal = 0; mal < 2; ++mal) {  // built, then kept
            std::shared_ptr<const std::vector<CVektorArray>> geteilt;
            std::vector<CVektorArray> kopie{vorher};
            const bool ok = BuildSweptAreaOutline(schnitt, b.e, nullptr, geteilt, kind, 0.0, 0.0);
            EXPECT_EQ(BuildSweptAreaOutline(schnitt, b.e, nullptr, kopie, kind, 0.0, 0.0), ok);
            EXPECT_EQ(ok, kind != 0 && kind != 3);
            EXPECT_EQ(geteilt != nullptr, ok);
            std::vector<CVektorArray> erwartet{vorher};
            if (geteilt != nullptr)
                erwartet.insert(erwartet.end(), geteilt->begin(), geteilt->end());
            if (kind == 1 || kind == 7) {
                EXPECT_GT(kopie.size(), 1u);
            }
            EXPECT_EQ(kopie, erwartet);
        }
    }
}

// An outline is kept by its inputs unless one of them is NaN: a repeat
// shares the kept outline, while one with a NaN is built anew (to the same
// points).
TEST(Wandungserkennung, OutlineOfANaNInputIsNotKept)
{
    Bohrung b(45.0);
    const std::shared_ptr<const CProfile> schnitt = b.profil.GetProfilKontur();
    for (const double minimum : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(minimum);
        std::shared_ptr<const std::vector<CVektorArray>> erste, zweite;
        ASSERT_TRUE(BuildSweptAreaOutline(schnitt, b.e, nullptr, erste, 1, 0.0, minimum));
        ASSERT_TRUE(BuildSweptAreaOutline(schnitt, b.e, nullptr, zweite, 1, 0.0, minimum));
        EXPECT_EQ(erste == zweite, !std::isnan(minimum));
        EXPECT_EQ(*erste, *zweite);
    }
}

TEST(Wandungserkennung, TwoWallsOfAHollowProfileAndTheFreeDepth)
{
    // Through both walls: the top one at the entry point, the bottom one 38 below.
    Bohrung durch(45.0);
    CWandungArray walls;
    double frei = -1.0;
    ASSERT_TRUE(durch.e.WandungenErmitteln(walls, frei));
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_NEAR(walls[0].m_dWert, kWand, 1e-6);
    EXPECT_NEAR(walls[0].m_Position.Betrag(), 0.0, 1e-6);
    EXPECT_NEAR(walls[1].m_dWert, kWand, 1e-6);
    EXPECT_NEAR(walls[1].m_Position.Betrag(), kHoehe - kWand, 1e-6);
    EXPECT_DOUBLE_EQ(frei, 500.0);  // nothing follows the bottom wall

    // Only into the top wall: one wall, and the bottom wall limits the room
    // behind the machining depth.
    Bohrung oben(3.0);
    ASSERT_TRUE(oben.e.WandungenErmitteln(walls, frei));
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_NEAR(walls[0].m_dWert, kWand, 1e-6);
    ASSERT_TRUE(oben.e.FreieTiefeErmitteln(frei));
    EXPECT_NEAR(frei, kHoehe - kWand - 3.0, 1e-6);  // from the machining depth to the bottom wall

    // The entry itself is not changed by the detection.
    EXPECT_DOUBLE_EQ(oben.e.m_GraphikElemente[0].m_Parameter[4].m_dWert, 3.0);
}

TEST(Wandungserkennung, SimpleCasesAndFailures)
{
    struct Fall {
        const char* name;
        int seite;
        CVektor richtung;
        bool ok;
        size_t waende;
    } faelle[] = {
        {"Stirnseite", 5, CVektor(0, 0, -1), true, 1},
        {"schraege Achse", 1, CVektor(0.1, 0, -0.995), true, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Bohrung b(30.0, f.seite);
        b.e.m_Richtung = f.richtung;
        CWandungArray walls;
        double frei = -1.0;
        EXPECT_EQ(b.e.WandungenErmitteln(walls, frei), f.ok);
        ASSERT_EQ(walls.size(), f.waende);
        EXPECT_DOUBLE_EQ(walls[0].m_dWert, 30.0);
        EXPECT_EQ(walls[0].m_Position, CVektor());
        EXPECT_DOUBLE_EQ(frei, 0.0);
    }
    // The end faces have no free depth to measure.
    Bohrung ende(30.0, 6);
    double frei = -1.0;
    EXPECT_TRUE(ende.e.FreieTiefeErmitteln(frei));
    EXPECT_DOUBLE_EQ(frei, 0.0);

    // No graphic elements, no profile, or no depth parameter: false.
    Bohrung leer(30.0);
    leer.e.m_GraphikElemente.clear();
    CWandungArray walls = {CWandung(1.0, CVektor())};
    EXPECT_FALSE(leer.e.WandungenErmitteln(walls, frei));
    EXPECT_TRUE(walls.empty());
    Bohrung ohneTiefe(30.0, 5);
    ohneTiefe.e.m_T[5].clear();
    EXPECT_FALSE(ohneTiefe.e.WandungenErmitteln(walls, frei));
}

TEST(Wandungserkennung, DepthOfTheBaseElement)
{
    CBasisEintrag e;
    double t = -1.0;
    e.SetBasiselementName("B000019");
    e.m_T[5].resize(5);
    e.m_T[5][4].m_dWert = 12.0;
    EXPECT_TRUE(e.GetTiefe(t));
    EXPECT_DOUBLE_EQ(t, 12.0);
    e.m_T[5].resize(4);
    EXPECT_FALSE(e.GetTiefe(t));
    // B000006 keeps its depth in system parameter 4.
    e.SetBasiselementName("B000006");
    e.Systemparameter().resize(5);
    e.Systemparameter()[4].m_dWert = 7.5;
    EXPECT_TRUE(e.GetTiefe(t));
    EXPECT_DOUBLE_EQ(t, 7.5);
    EXPECT_TRUE(e.IstElement6Oder18Oder21());
    e.SetBasiselementName("B000019");
    EXPECT_FALSE(e.IstElement6Oder18Oder21());
}

TEST(Wandungserkennung, VariableWithCode1000)
{
    // The first variable that carries code 1000 answers; NC parameters with
    // that code do not count.
    CBasisEintrag e;
    double v = -1.0;
    e.m_T[4].resize(1);
    e.m_T[4][0].m_nQuellIndex = 1000;
    e.m_T[4][0].m_dWert = 99.0;
    EXPECT_FALSE(e.GetParameterCode1000(v));
    EXPECT_DOUBLE_EQ(v, -1.0);
    e.m_T[2].resize(4);
    e.m_T[2][1].m_nQuellIndex = 1005;
    e.m_T[2][1].m_dWert = 5.0;
    e.m_T[2][2].m_nQuellIndex = 1000;
    e.m_T[2][2].m_dWert = 3000.0;
    e.m_T[2][3].m_nQuellIndex = 1000;
    e.m_T[2][3].m_dWert = 12.0;
    EXPECT_TRUE(e.GetParameterCode1000(v));
    EXPECT_DOUBLE_EQ(v, 3000.0);
    // The code travels with a copy of the entry.
    CBasisEintrag kopie(e);
    v = 0.0;
    EXPECT_TRUE(kopie.GetParameterCode1000(v));
    EXPECT_DOUBLE_EQ(v, 3000.0);
}

// The programming plane's Y of a side is measured from the profile's
// collision corner (its greatest y and least z): on the top side plane Y 10
// lies at profile y 40, over chamber B. The first wall of a drilling is the
// wall at that place, on every long side, and the chamber walls are told
// apart by where the plane puts the drilling, not by a mirror image of it.
TEST(Wandungserkennung, FirstWallAtTheMachinedPlaceOfEachSide)
{
    struct Fall {
        int seite;
        double y;        // plane Y of the drilling (graphic parameter 1)
        double wand;     // expected thickness of the first wall
        double abstand;  // expected distance of the second wall, 0 when one wall
    } faelle[] = {
        {1, 10.0, 10.0, 36.0},  // top, profile y 40 over B: walls 30..40 and 0..4
        {1, 40.0, 5.0, 38.0},   // top, profile y 10 over A: walls 35..40 and 0..2
        {1, 28.0, 40.0, 0.0},   // top, profile y 22: the web, solid from top to bottom
        {3, 10.0, 2.0, 35.0},   // bottom (plane Y from y 50 down), profile y 10 under A
        {3, 40.0, 4.0, 30.0},   // bottom, profile y 40 under B
        {2, 20.0, 6.0, 26.0},   // "rechts", the face at y 50, height 20: right wall, then the web
        {4, 20.0, 3.0, 20.0},   // "links", the face at y 0, height 20: left wall, then the web
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "side " << f.seite << " Y " << f.y);
        UngleichProfil profil;
        CBasisEintrag e;
        e.SetBasiselementName("B000019");
        e.SetBearbeitungsseite(static_cast<short>(f.seite));
        e.m_ToolData.m_ToolMax.Write().m_nWzTyp = 1;
        e.SetProfil(&profil);
        e.m_Richtung = SeitenRichtung(f.seite);
        e.m_Referenz = CVektor(1, 0, 0);
        e.m_T[7].resize(13);
        e.m_T[7][10].m_dWert = 1000.0;
        e.m_T[7][11].m_dWert = kBreite;
        e.m_T[7][12].m_dWert = kHoehe;
        const double tiefe = f.seite == 2 || f.seite == 4 ? 60.0 : 45.0;
        e.m_T[5].resize(10);
        e.m_T[5][4].m_dWert = tiefe;
        e.m_GraphikElemente.push_back(Element(2, {100.0, f.y, 0.0, 1.0, tiefe}));
        CWandungArray walls;
        double frei = -1.0;
        ASSERT_TRUE(e.WandungenErmitteln(walls, frei));
        ASSERT_FALSE(walls.empty());
        EXPECT_NEAR(walls[0].m_dWert, f.wand, 1e-3);
        EXPECT_NEAR(walls[0].m_Position.Betrag(), 0.0, 1e-3);
        if (f.abstand > 0.0) {
            ASSERT_GE(walls.size(), 2u);
            EXPECT_NEAR(walls[1].m_Position.Betrag(), f.abstand, 1e-3);
        }
    }
}

}  // namespace
