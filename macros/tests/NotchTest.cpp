#include <gtest/gtest.h>

#include "camdata/NewBasicElement.h"
#include "macros/NotchAnalysis.h"
#include "macros/NotchCurve.h"
#include "macros/tests/NotchCurveSupport.h"
#include "platform/Errors.h"

namespace {

using macrotest::Lines;

// A bar box of 1000 x 50 x 80 with the base system and the six side planes.
CCoordinateSystem_pArray BarPlanes()
{
    CCoordinateSystem_pArray planes;
    planes.InitCoordinateSystem_pArray(CVektor(0, 0, 0), CVektor(1000, 50, 80), nullptr);
    return planes;
}

TEST(NotchCurve, VectorCheckBySide)
{
    struct Case {
        int seite;
        CVektor b;
        bool ok;
    } cases[] = {
        {1, {0, 0, -5}, true}, {1, {0, 0, 0}, false},  {2, {0, 3, 0}, true},   {3, {0, 0, 1}, true},
        {4, {0, -1, 0}, true}, {4, {0, 1, 0}, false},  {5, {0, 0, 0}, false},  {5, {2, 0, 0}, true},
        {6, {-2, 0, 0}, true}, {0, {0, 0, -5}, false}, {7, {0, 0, -5}, false},
    };
    for (const Case& c : cases) {
        CNotchCurve k;
        k.Seite = c.seite;
        k.VektorB = c.b;
        EXPECT_EQ(k.NotchVektorPruefen(), c.ok) << c.seite;
    }
}

TEST(NotchCurve, ObliqueElementsAndLastElement)
{
    CNotchCurve k = Lines({{0, 0, 0}, {1, 0.2, 0}, {2, 1.2, 0}, {3, 2.5, 0}});
    int first = -2;
    EXPECT_EQ(k.SchraegeElementeZaehlen(first), 2);  // 0.2 is not above 0.2
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(k.IstLetztesElementAchsparallel());
    k.Add(CCurveElement({3, 2.5, 0}, {3, 5, 0}));
    EXPECT_TRUE(k.IstLetztesElementAchsparallel());
    k.Add(CCurveElement({3, 5, 0}, {4, 6, 0}, {3, 6, 0}, {0, 0, 1}));
    EXPECT_FALSE(k.IstLetztesElementAchsparallel());  // an arc
    EXPECT_FALSE(CNotchCurve().IstLetztesElementAchsparallel());
    EXPECT_THROW(k.GetElement(k.GetSize()), krv::RangeError);
}

TEST(NotchCurve, ProjectionOfTheOpening)
{
    // A U whose bottom lies within the opening passes; one whose bottom runs
    // 0.2 beyond the end of the opening fails.
    EXPECT_TRUE(Lines({{0, 0, 0}, {0, 20, 0}, {50, 20, 0}, {50, 0, 0}}).ProjektionPruefen());
    EXPECT_FALSE(Lines({{0, 0, 0}, {0, 20, 0}, {50.2, 20, 0}, {50, 0, 0}}).ProjektionPruefen());
    EXPECT_FALSE(Lines({{0, 0, 0}, {-0.2, 20, 0}, {50, 20, 0}, {50, 0, 0}}).ProjektionPruefen());
    // A closed contour leaves its closing element out.
    CNotchCurve closed = Lines({{0, 0, 0}, {0, 20, 0}, {50, 20, 0}, {50, 0, 0}, {0, 0, 0}});
    closed.GeschlossenPruefen();
    EXPECT_TRUE(closed.ProjektionPruefen());
    EXPECT_FALSE(CNotchCurve().ProjektionPruefen());
}

TEST(NotchCurve, MoveToTheOppositeFaceAndCopies)
{
    CNotchCurve k = Lines({{0, 0, 80}, {0, 20, 80}, {50, 20, 80}}, 1, {0, 0, -80});
    ASSERT_EQ(k.AufGegenseiteVerschieben(), 1);
    EXPECT_EQ(k.Seite, 3);
    EXPECT_EQ(k.VektorB, CVektor(0, 0, 80));
    EXPECT_EQ(k.GetElement(1).GetEndpunkt(), CVektor(50, 20, 0));
    for (auto [s, g] : {std::pair{2, 4}, {4, 2}, {5, 6}, {6, 5}, {3, 1}}) {
        k.Seite = s;
        EXPECT_EQ(k.AufGegenseiteVerschieben(), 1);
        EXPECT_EQ(k.Seite, g);
    }
    k.Seite = 0;
    EXPECT_EQ(k.AufGegenseiteVerschieben(), -255);
    EXPECT_EQ(k.Seite, 255);

    CNotchCurve closed = Lines({{0, 0, 0}, {5, 0, 0}, {0, 0, 0}});
    closed.GeschlossenPruefen();
    ASSERT_TRUE(closed.IstGeschlossen());
    const CNotchCurve copy(closed);
    EXPECT_FALSE(copy.IstGeschlossen());
    EXPECT_EQ(copy.GetSize(), 2);
    CNotchCurve target;
    target.SetGeschlossen(true);
    target = Lines({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(target.IstGeschlossen());

    EXPECT_DOUBLE_EQ(CCurveElement({0, 0, 0}, {1, 0, 0}).GetRadius(), -1.0);
    EXPECT_DOUBLE_EQ(CCurveElement({1, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 1}).GetRadius(), 2.0);
}

TEST(NotchAnalysis, ClassificationByShape)
{
    struct Case {
        const char* what;
        CNotchCurve k;
        bool arc;
        int kind;
    } cases[] = {
        {"two lines", Lines({{0, 0, 0}, {0, 20, 0}, {30, 40, 0}}), false, 5},
        {"square U", Lines({{0, 0, 0}, {0, 20, 0}, {50, 20, 0}, {50, 0, 0}}), false, 3},
        {"U with an arc", Lines({{0, 0, 0}, {0, 20, 0}, {50, 20, 0}, {50, 0, 0}}), true, 1},
        {"U with slanted end", Lines({{0, 0, 0}, {0, 20, 0}, {50, 20, 0}, {60, 0, 0}}), false, 6},
        {"U with bottom at an odd angle", Lines({{0, 0, 0}, {0, 20, 0}, {50, 20.15, 0}, {50, 0, 0}}), false, 3},
        {"7 lines, ends differ by 0.05",
         Lines(
             {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 20, 0}, {20, 20, 0}, {20, 10, 0}, {30, 10, 0}, {30, -0.05, 0}}),
         false, 4},
        {"7 lines, ends differ by 0.2",
         Lines({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 20, 0}, {20, 20, 0}, {20, 10, 0}, {30, 10, 0}, {30, -0.2, 0}}),
         false, 8},
        {"5 lines with an oblique one",
         Lines({{0, 0, 0}, {0, 10, 0}, {10, 20, 0}, {20, 20, 0}, {20, 10, 0}, {30, 0, 0}}), false, 9},
        {"6 lines", Lines({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 20, 0}, {20, 20, 0}, {20, 10, 0}, {30, 0, 0}}),
         false, 9},
        {"opening at an odd angle", Lines({{0, 0, 0}, {0, 20, 0}, {50, 20, 0}, {50, 0, 10}}), false, 1},
        {"9-line comb",
         Lines({{0, 0, 0},
                {0, 10, 0},
                {10, 10, 0},
                {10, 0, 0},
                {20, 0, 0},
                {20, 10, 0},
                {30, 10, 0},
                {30, 0, 0},
                {40, 0, 0},
                {40, 10, 0}}),
         false, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KlinkungKlassifizieren(c.k, c.arc), c.kind) << c.what;
}

TEST(NotchAnalysis, FourElementKinds)
{
    // First oblique element is element 1 at more than 90 degrees to element 0.
    EXPECT_EQ(KlinkungKlassifizieren(Lines({{0, 0, 0}, {0, 20, 0}, {-10, 10, 0}, {-10, 40, 0}, {0, 40, 0}}), false),
              10);
    // A long oblique element.
    EXPECT_EQ(KlinkungKlassifizieren(Lines({{0, 0, 0}, {0, 20, 0}, {40, 60, 0}, {40, 70, 0}, {0, 70, 0}}), false), 9);
    // Four lines, L0 square to L2 and L2 square to L3: L1 at 45 degrees to L2
    // is kind 5, L1 within 10 degrees of L2 kind 2.
    EXPECT_EQ(KlinkungKlassifizieren(Lines({{0, 0, 0}, {0, 10, 0}, {10, 20, 0}, {30, 20, 0}, {30, 0, 0}}), false), 5);
    EXPECT_EQ(KlinkungKlassifizieren(Lines({{0, 0, 0}, {0, 10, 0}, {10, 11, 0}, {30, 11, 0}, {30, 0, 0}}), false), 2);
    CNotchCurve k = Lines({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {20, 30, 0}, {0, 30, 0}});
    EXPECT_EQ(KlinkungKlassifizieren(k, false), 5);
    // With an arc as element 1 of 90 degrees.
    CNotchCurve a;
    a.Add(CCurveElement({0, 0, 0}, {0, 10, 0}));
    a.Add(CCurveElement({0, 10, 0}, {10, 20, 0}, {10, 10, 0}, {0, 0, -1}));
    a.Add(CCurveElement({10, 20, 0}, {30, 20, 0}));
    a.Add(CCurveElement({30, 20, 0}, {30, 0, 0}));
    EXPECT_EQ(KlinkungKlassifizieren(a, true), 7);
}

TEST(NotchAnalysis, SideTestGivesWorkSideAndFlags)
{
    const CCoordinateSystem_pArray planes = BarPlanes();
    const CVektor h(500, 25, 40);
    struct Case {
        const char* what;
        CNotchCurve k;
        bool ok;
        int side, flags;
    } cases[] = {
        // On the top face an opening along X is worked from the nearer bar
        // end, an opening across the bar from the side face it starts at.
        {"top, opening along X in the start half", Lines({{100, 0, 80}, {100, 20, 80}, {150, 20, 80}, {150, 0, 80}}, 1),
         true, 5, 1},
        {"top, opening along X at y=50 in the end half",
         Lines({{900, 50, 80}, {900, 30, 80}, {950, 30, 80}, {950, 50, 80}}, 1), true, 6, 2},
        {"top, opening across the bar from corner 0", Lines({{0, 0, 80}, {30, 0, 80}, {30, 50, 80}, {0, 50, 80}}, 1),
         true, 2, 2},
        {"end face", Lines({{0, 0, 0}, {0, 10, 10}}, 5, {1, 0, 0}), false, -1, 0},
    };
    for (Case& c : cases) {
        int flags = -1, side = -1;
        std::string text;
        EXPECT_EQ(PolygonseitePruefen(planes, h, c.k, flags, side, text), c.ok) << c.what;
        EXPECT_EQ(side, c.side) << c.what;
        EXPECT_EQ(flags, c.flags) << c.what;
        if (!c.ok) {
            EXPECT_EQ(text, "Polygonseite falsch");
        }
    }
}

TEST(NotchAnalysis, FourElementOrientationStartsAtTheCorner)
{
    const CCoordinateSystem_pArray planes = BarPlanes();
    // Starts inside the face; element 3 starts at corner 0 of "oben".
    CNotchCurve k = Lines({{30, 20, 80}, {30, 40, 80}, {60, 50, 80}, {90, 50, 80}, {0, 0, 80}});
    k[3] = CCurveElement({0, 0, 80}, {10, 0, 80});
    bool changed = false;
    ASSERT_TRUE(KlinkungVierkantAusrichten(changed, planes, k, 1));
    EXPECT_TRUE(changed);
    EXPECT_EQ(k.GetElement(0).GetStartpunkt(), CVektor(0, 0, 80));
    EXPECT_EQ(k.GetElement(3).GetEndpunkt(), CVektor(10, 0, 80));

    // Not four elements; L0 and L2 at 180 degrees turn the contour round.
    CNotchCurve three = Lines({{0, 0, 80}, {0, 20, 80}, {50, 20, 80}, {50, 0, 80}});
    EXPECT_FALSE(KlinkungVierkantAusrichten(changed, planes, three, 1));
    CNotchCurve u = Lines({{10, 0, 80}, {10, 20, 80}, {50, 20, 80}, {50, 0, 80}, {60, 0, 80}});
    changed = false;
    ASSERT_TRUE(KlinkungVierkantAusrichten(changed, planes, u, 1));
    EXPECT_FALSE(changed);
    EXPECT_EQ(u.GetElement(0).GetStartpunkt(), CVektor(60, 0, 80));
}

// A notch element on the top face: a U through the face from the edge y = 0.
struct NotchElement {
    CCoordinateSystem_pArray planes = BarPlanes();
    CNewBasicElement element{12, 8};
    NotchElement(CVektor notchVector, double version = 1.0)
    {
        element.OriginSystem().SetReferenceSystem(planes.GetCoordinateSystemFromName("oben"));
        element.SetPosition(CVektor(100, 0, 0));
        auto& n = element.m_DataSet.Notch.Write();
        n.NotchDataVersion = version;
        n.NotchVector = CCamVector(notchVector);
        const CVektor p[] = {{0, 0, 0}, {0, 20, 0}, {50, 20, 0}, {50, 0, 0}};
        for (int i = 0; i < 3; ++i)
            n.GeoCurve.Add(CGeoCurveElement(CGeoLineElement(CCamVector(p[i]), CCamVector(p[i + 1]))));
    }
};

TEST(NotchAnalysis, ContourFromTheElement)
{
    NotchElement f(CVektor(0, 0, -80));
    CNotchCurve k;
    ASSERT_TRUE(KlinkungKonturAusElement(f.element, k));
    ASSERT_EQ(k.GetSize(), 3);
    EXPECT_EQ(k.GetElement(0).GetStartpunkt(), CVektor(100, 0, 80));
    EXPECT_EQ(k.GetElement(2).GetEndpunkt(), CVektor(150, 0, 80));

    // Older notch data that end short of the start's level get a closing leg
    // (here along the last element's direction, so back to the start).
    NotchElement old(CVektor(0, 0, -80), 0.5);
    old.element.m_DataSet.Notch.Write().GeoCurve[2].Line.EndPoint = CCamVector(CVektor(50, 5, 0));
    ASSERT_TRUE(KlinkungKonturAusElement(old.element, k));
    ASSERT_EQ(k.GetSize(), 4);
    EXPECT_EQ(k.GetElement(3).GetEndpunkt(), CVektor(100, 0, 80));

    // Without the bar's base system there is no contour.
    CNewBasicElement loose(12, 8);
    EXPECT_FALSE(KlinkungKonturAusElement(loose, k));
}

TEST(NotchAnalysis, RejectsANotchVectorPointingOutOfTheBar)
{
    // +Z in the element's system is +Z of the bar: out of the top face.
    NotchElement f(CVektor(0, 0, 80));
    CNotchCurve k;
    int flags = -1, side = -1;
    EXPECT_EQ(KlinkungAnalysieren(f.planes, f.element, k, flags, side), 0);
}

TEST(NotchAnalysis, SquareNotchThroughTheTopFace)
{
    NotchElement f(CVektor(0, 0, -80));
    CNotchCurve k;
    int flags = -1, side = -1;
    const int kind = KlinkungAnalysieren(f.planes, f.element, k, flags, side);
    EXPECT_GT(kind, 1);
    EXPECT_GE(k.GetSize(), 3);
    EXPECT_GE(side, 1);
}

}  // namespace
