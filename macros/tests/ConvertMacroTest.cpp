// Converted macros without a machine: wrapping a loose basic element, a text
// BG's macro call turned into an old-style converted macro, and the BG's list.

#include <gtest/gtest.h>

#include "camdata/NewBasicElement.h"
#include "macros/BasisEintragListe.h"
#include "macros/ConvertMacro.h"
#include "macros/tests/PlanesBg.h"

namespace {

using macrotest::BarPlanes;
using macrotest::PlanesBg;

}  // namespace

// The element's placement moves up one level: the macro takes over the plane, corner 2 and the
// reference direction -x, while the element inside gets a neutral origin relative to the macro.
// Both chains have to end at the same point of the main system, which the last check measures.
TEST(ConvertMacro, LooseElementOnACornerIsWrappedWithANeutralOrigin)
{
    const CCoordinateSystem_pArray planes = BarPlanes();
    const CCoordinateSystem* oben = planes.GetCoordinateSystemFromName("oben");
    CNewBasicElement e(1, 8);
    CCoordinateSystem origin;
    // The wrapper's origin is later expected to hold this very pointer, so planes has to live as
    // long as the origin, the element and the wrapper.
    origin.SetReferenceSystem(oben);
    origin.Zero_Point_Index = 2;
    origin.ReferenceVector.SetVector(CVektor(-1, 0, 0));
    origin.ComputeRotationAngle();
    e.SetOriginCoordinateSystem(origin);
    e.m_PlaneIdentifer = oben->GetIdentifer();

    CConvertMacro wrapper(e);
    EXPECT_TRUE(wrapper.IsSingleElementWrapper());
    EXPECT_EQ(wrapper.m_strName, e.m_strTypeName);
    EXPECT_EQ(wrapper.m_nMachineTyp, e.GetMachineTyp());
    EXPECT_TRUE(wrapper.m_PlaneIdentifer == oben->GetIdentifer());
    const CCoordinateSystem& mo = wrapper.GetOriginCoordinateSystem();
    EXPECT_EQ(mo.GetReferenceSystem(), oben);
    EXPECT_EQ(mo.GetZeroPointIndex(), 2);
    EXPECT_NEAR(mo.ReferenceVector.GetVector().x, -1.0, 1e-9);
    ASSERT_EQ(wrapper.GetBasicElementCount(), 1);
    const CCoordinateSystem& eo = wrapper.GetBasicElement(0)->GetOriginCoordinateSystem();
    // Compared by address: the element's origin refers to a system inside the wrapper, so it is of
    // use only while the wrapper lives.
    EXPECT_EQ(eo.GetReferenceSystem(), &wrapper.GetZeroPointCoordinateSystem());
    EXPECT_EQ(eo.GetZeroPointIndex(), 0);
    // Neutral means corner 0, direction (0, 0, -1) and reference +x. The -x of the loose element
    // now sits in the macro's origin alone; if it stood in both, the turn would be applied twice.
    EXPECT_NEAR(eo.DirectionVector.GetVector().z, -1.0, 1e-9);
    EXPECT_NEAR(eo.ReferenceVector.GetVector().x, 1.0, 1e-9);
    // The element in the wrapper lies where the loose element lay.
    CVektor before(0, 0, 0), after(0, 0, 0);
    // Both vectors start as the local zero point and are changed in place, one through the plane
    // directly, the other through the wrapper's zero-point system first.
    ASSERT_TRUE(e.GetOriginCoordinateSystem().RelativToMainSystem(before, true, nullptr));
    ASSERT_TRUE(eo.RelativToMainSystem(after, true, nullptr));
    EXPECT_NEAR((before - after).Betrag(), 0.0, 1e-6);
}

TEST(ConvertMacro, TextBgCallBecomesAnOldStyleMacro)
{
    const CCoordinateSystem_pArray planes = BarPlanes();
    PlanesBg bg(planes);
    struct Case {
        int side, mirror, zero;
        bool ok;
        int corner;      // zero-point index of the origin afterwards
        bool rightHand;  // handedness of the origin afterwards
    };
    const Case cases[] = {
        {1, 0, 1, true, 1, true},
        {1, 2, 1, true, 0, false},  // (1 + 3) mod 4 with mirroring, then the tree flipped
        {2, 1, 0, true, 1, false},  // mirror code 1: one step with mirroring, the tree flipped
        {9, 0, 0, false, 0, true},  // no plane for the side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << "/" << c.mirror << "/" << c.zero);
        CMakroEintrag call;
        // The number 950 lies in 900..999, which turns the sign of Z values: the depth 12 comes
        // out as -12, while the distance 30 on axis 0 stays.
        call.m_MakroDaten.m_strMakroDatei = "M000950";
        call.m_MakroDaten.m_strTabellenNr = "05";
        call.m_MakroDaten.m_strMakroName = "Griff";
        call.m_MakroDaten.m_nSeite = c.side;
        call.m_MakroDaten.m_nSpiegelachsen = c.mirror;
        call.m_MakroDaten.m_nDrehung = c.zero;
        call.m_dNullpunkt[0] = 10;
        call.m_dNullpunkt[1] = 20;
        call.m_dNullpunkt[2] = 5;
        CParameterEintrag z(2, "Tiefe", "", 12.0);
        z.m_nAchse = 4;
        CParameterEintrag x(2, "Abstand", "", 30.0);
        x.m_nAchse = 0;
        // The order of this list, not the order of construction above, decides the result: index 0
        // is the distance and index 1 the depth.
        call.m_MakroParameter = {x, z};
        CConvertMacro macro(8);
        // A side without a plane makes the call return false, yet the table index, name and
        // parameters are filled all the same. The checks up to the parameters' axis therefore run
        // for side 9 too, and the origin is left out there.
        EXPECT_EQ(macro.InitFromMakroEintrag(call, bg), c.ok);
        ASSERT_TRUE(macro.IsOldStyle());
        EXPECT_EQ(macro.GetOldMacroData()->Table_Index, 5);
        EXPECT_EQ(macro.m_strName, "Griff");
        ASSERT_EQ(macro.m_Parameters.size(), 2u);
        EXPECT_DOUBLE_EQ(macro.m_Parameters[0].Value, 30.0);
        EXPECT_DOUBLE_EQ(macro.m_Parameters[1].Value, -12.0);  // Z of a macro 900..999 changes its sign
        EXPECT_EQ(macro.m_Parameters[1].Axis, 4);
        if (!c.ok)
            continue;
        const CCoordinateSystem& o = macro.GetOriginCoordinateSystem();
        EXPECT_EQ(o.GetReferenceSystem()->GetName(), GetWorkSideName(c.side));
        EXPECT_EQ(o.GetZeroPointIndex(), c.corner);
        EXPECT_EQ(o.IsRightHanded(), c.rightHand);
        // The third zero-point value 5 arrives as -5 on the plane, with and without mirroring.
        EXPECT_NEAR(o.ReferencePosition.GetVector().z, -5.0, 1e-9);
    }
}
