/*
 * Checks how a notch contour becomes the record and parameters of a universal notch macro. Flags
 * give a corner and a switch, the contour gives five dimensions, and these are written with a
 * vector into a CNewMacro that held other data before. The last test covers the contour ends at an
 * angled bar end. Lines joins consecutive points, so four points give a contour of three elements.
 */
#include <gtest/gtest.h>

#include "camdata/BarElement.h"
#include "camdata/NewMacro.h"
#include "macros/NotchCurve.h"
#include "macros/NotchMacro.h"
#include "macros/tests/NotchCurveSupport.h"

namespace {

using macrotest::Lines;

TEST(NotchMacro, CornerByFlags)
{
    // sw is true when exactly one of the two flag bits is set, and the corners do not follow the
    // flags in order: flags 2 gives corner 3, flags 3 gives corner 2.
    const struct {
        int flags, corner;
        bool sw;
    } cases[] = {{0, 0, false}, {1, 1, true}, {2, 3, true}, {3, 2, false}};
    for (const auto& c : cases) {
        // Both outputs start with a wrong value, so a call that left one of them untouched would
        // fail here.
        int corner = -1;
        bool sw = !c.sw;
        KlinkungEckeErmitteln(c.flags, corner, sw);
        EXPECT_EQ(corner, c.corner) << c.flags;
        EXPECT_EQ(sw, c.sw) << c.flags;
    }
}

TEST(NotchMacro, UniversalNotchReplacesRecordAndParameters)
{
    // The macro starts with twelve parameters and a record whose checked fields differ from the
    // expected ones, so the nine parameters and the new name must come from the call itself.
    CNewMacro m;
    m.SetParameterCount(12);
    auto old = std::make_unique<COldMacroData>();
    old->Macro_Name = "M000123";
    old->Table_Index = 7;
    old->Cross_Cut_Macro = true;
    m.SetOldMacroData(std::move(old));
    ASSERT_TRUE(UniversalKlinkungSetzen(m, 1, 2, 3, 4, 5, 90, CVektor(7, 8, 9)));
    ASSERT_EQ(m.m_Parameters.size(), 9u);
    const double values[] = {1, 2, 3, 4, 5, 90, 7, 8, 9};
    // The six dimensions carry axis -1; the x, y and z of the vector carry 0, 2 and 4.
    const int kinds[] = {-1, -1, -1, -1, -1, -1, 0, 2, 4};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(m.m_Parameters[i].Value, values[i]) << i;
        EXPECT_EQ(m.m_Parameters[i].Axis, kinds[i]) << i;
        EXPECT_TRUE(m.m_Parameters[i].Formula.empty());
    }
    ASSERT_TRUE(m.IsOldStyle());
    EXPECT_EQ(m.GetOldMacroData()->Macro_Name, "M000960");
    EXPECT_EQ(m.GetOldMacroData()->Table_Index, 1);
    EXPECT_FALSE(m.GetOldMacroData()->Cross_Cut_Macro);
    EXPECT_EQ(m.m_strName, "Universal-Klinkung");
}

TEST(NotchMacro, UniversalDimensionsFromTheContour)
{
    double a, b, c, d, e;
    // Three lines: p1 = |L0|, p2 = the opening, the rest 0.
    ASSERT_TRUE(UniversalKlinkungMasse(Lines({{0, 0, 80}, {0, 20, 80}, {50, 20, 80}, {50, 0, 80}}), a, b, c, d, e));
    EXPECT_DOUBLE_EQ(a, 20);
    EXPECT_DOUBLE_EQ(b, 50);
    EXPECT_DOUBLE_EQ(c, 0);
    EXPECT_DOUBLE_EQ(d, 0);
    EXPECT_DOUBLE_EQ(e, 0);
    // Five lines, the first longer than the last: e = |L1|, c = |L3|.
    ASSERT_TRUE(UniversalKlinkungMasse(
        Lines({{0, 0, 80}, {0, 30, 80}, {10, 30, 80}, {10, 20, 80}, {25, 20, 80}, {25, 0, 80}}), a, b, c, d, e));
    // a is the shorter leg, here the last line from y 20 to 0, not the first with 30. b is again
    // the distance from start point to end point, 25.
    EXPECT_DOUBLE_EQ(a, 20);
    EXPECT_DOUBLE_EQ(b, 25);
    EXPECT_DOUBLE_EQ(d, 10);
    EXPECT_DOUBLE_EQ(e, 10);
    EXPECT_DOUBLE_EQ(c, 15);
    // An arc where a line is read.
    CNotchCurve arc = Lines({{0, 0, 80}, {0, 20, 80}, {5, 20, 80}});
    arc.Add(CCurveElement({5, 20, 80}, {15, 30, 80}, {15, 20, 80}, {0, 0, -1}));
    arc.Add(CCurveElement({15, 30, 80}, {15, 0, 80}));
    EXPECT_FALSE(UniversalKlinkungMasse(arc, a, b, c, d, e));
    EXPECT_FALSE(UniversalKlinkungMasse(CNotchCurve(), a, b, c, d, e));
}

TEST(NotchMacro, AngledBarEndMovesTheContourEnds)
{
    CBarElement bar;
    bar.m_dLength = 1000;
    // Square end: the cut direction lies along the notch direction.
    CNotchCurve square = Lines({{990, 0, 80}, {990, 20, 80}, {1000, 20, 80}});
    // The call changes the contour in place, so the comparison needs a copy taken before it.
    const CNotchCurve before = square;
    KlinkungSchraegschnittAnpassen(1, 1, square, bar);
    EXPECT_EQ(square.GetAt(0).GetStartpunkt(), before.GetAt(0).GetStartpunkt());

    // A notch vector leaning along X at the bar end: moved by the rest to the length.
    CNotchCurve leaning = Lines({{990, 0, 80}, {990, 20, 80}, {995, 20, 80}}, CVektor(-10, 0, -80));
    bar.m_dXYPlaneEnd = 30;
    KlinkungSchraegschnittAnpassen(1, 1, leaning, bar);
    // The shift is 10 up to the bar length plus 10 for the lean of the vector, so 990 becomes
    // 1010. The outer end of the last line moves by the same 20, while the inner points stay and
    // the legs become slanted.
    EXPECT_DOUBLE_EQ(leaning.GetAt(0).GetStartpunkt().x, 990 + (1000 - 990 + 10));
    EXPECT_DOUBLE_EQ(leaning.GetAt(1).GetEndpunkt().x, 995 + 20);
    EXPECT_DOUBLE_EQ(leaning.GetAt(0).GetEndpunkt().x, 990);

    // End faces are left alone.
    CNotchCurve endFace = Lines({{0, 0, 0}, {0, 20, 0}}, CVektor(10, 0, 5));
    // The bar still has m_dXYPlaneEnd at 30 from the step above, so a square bar end is not what
    // keeps this contour in place.
    KlinkungSchraegschnittAnpassen(0, 5, endFace, bar);
    EXPECT_EQ(endFace.GetAt(0).GetStartpunkt(), CVektor(0, 0, 0));
}

}  // namespace
