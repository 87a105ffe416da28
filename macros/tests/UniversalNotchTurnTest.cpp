// A converted universal notch turned onto the opposite face: its plane, zero
// point, reference point, depth and angle, and the notches it refuses.

#include <gtest/gtest.h>

#include <functional>

#include "macros/BasisEintragListe.h"
#include "macros/NotchMacro.h"
#include "macros/UniversalNotchTurn.h"
#include "macros/tests/PlanesBg.h"
#include "profiles/ProfilDaten.h"

namespace {

// A 70 x 80 section, 1450 long.
class BoxProfile : public CProfilDaten {
public:
    BoxProfile() { m_Kenndaten.m_dProfilLaenge = 1450.0; }
    double GetMinY() const override { return 0.0; }
    double GetMinZ() const override { return 0.0; }
    double GetMaxY() const override { return 70.0; }
    double GetMaxZ() const override { return 80.0; }
};

using macrotest::BarPlanes;
using macrotest::PlanesBg;

// A universal notch on a plane, as a text BG's call becomes one: the origin
// looks into the part.
std::unique_ptr<CConvertMacro> Notch(const CCoordinateSystem* plane, double p2, double p4, double p5, double angle,
                                     const CVektor& reference)
{
    auto m = std::make_unique<CConvertMacro>(8);
    m->OriginSystem().SetReferenceSystem(plane);
    m->OriginSystem().DirectionVector.SetVector(m->GetOriginDirectionvector() * -1.0);
    m->OriginSystem().ComputeRotationAngle();
    UniversalKlinkungSetzen(*m, 10, p2, 5, p4, p5, angle, reference);
    return m;
}

}  // namespace

TEST(UniversalNotchTurn, NotchFromBelowIsCutFromAbove)
{
    const CCoordinateSystem_pArray planes = BarPlanes();
    const BoxProfile profile;
    PlanesBg bg(planes, &profile);
    const CCoordinateSystem* unten = planes.GetCoordinateSystemFromName("unten");
    const struct {
        double p2, p4, p5, angle;
        const char* corner;  // reference point of the notch
        double depth, turnedAngle;
        int zeroPoint;
    } cases[] = {
        // With a step the depth is what the step leaves of the opening.
        {40, 8, 12, 30, "", 20, 30, 3},
        // Without one it stays; an odd reference value takes the other corner.
        {40, 0, 12, 30, "Start", 12, 30, 1},
        {40, 0, 12, -30, "", 12, 30, 3},
        {40, 0, 12, 200, "", 12, 160, 3},
        // A depth a hair below zero is zero.
        {20, 8, 12.000005, 90, "", 0, 90, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p5);
        SCOPED_TRACE(c.angle);
        auto m = Notch(unten, c.p2, c.p4, c.p5, c.angle, CVektor(100, 15, 20));
        m->m_strReferencePoint = c.corner;
        const std::unique_ptr<CConvertMacro> n = UniversalKlinkungGewendet(*m, bg);
        ASSERT_NE(n, nullptr);
        const CCoordinateSystem* plane = n->GetOriginCoordinateSystem().GetReferenceSystem();
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->GetName(), "oben");
        EXPECT_EQ(n->GetOriginCoordinateSystem().GetZeroPointIndex(), c.zeroPoint);
        ASSERT_EQ(n->m_Parameters.size(), 9u);
        EXPECT_NEAR(n->m_Parameters[4].Value, c.depth, 1e-9);
        EXPECT_NEAR(n->m_Parameters[5].Value, c.turnedAngle, 1e-9);
        EXPECT_EQ(n->m_Parameters[6].Value, 100.0);
        EXPECT_EQ(n->m_Parameters[7].Value, 0.0);
        // Across the 80 high section, less the opening along the origin.
        EXPECT_NEAR(n->m_Parameters[8].Value, 80 - 20 - c.p2, 1e-9);
        ASSERT_NE(n->GetOldMacroData(), nullptr);
        EXPECT_EQ(n->GetOldMacroData()->Macro_Name, "M000960");
        // The original is untouched.
        EXPECT_EQ(m->GetOriginCoordinateSystem().GetReferenceSystem(), unten);
        EXPECT_EQ(m->m_Parameters[5].Value, c.angle);
        EXPECT_EQ(m->m_Parameters[8].Value, 20.0);
    }
}

TEST(UniversalNotchTurn, NotchesThatCannotBeTurned)
{
    const CCoordinateSystem_pArray planes = BarPlanes();
    const BoxProfile profile;
    CCoordinateSystem_pArray withoutTop = BarPlanes();
    for (int i = withoutTop.GetSize() - 1; i >= 0; --i)
        if (withoutTop[i]->GetName() == "oben")
            withoutTop.RemoveAt(i);
    const struct {
        const char* what;
        const CCoordinateSystem_pArray* planes;
        const CProfilDaten* profile;
        std::function<void(CConvertMacro&)> change;
    } cases[] = {
        {"another macro", &planes, &profile, [](CConvertMacro& m) { m.GetOldMacroData()->Macro_Name = "M000961"; }},
        {"no macro record", &planes, &profile, [](CConvertMacro& m) { m.SetOldMacroData(nullptr); }},
        {"no profile", &planes, nullptr, [](CConvertMacro&) {}},
        {"not on a side plane", &planes, &profile,
         [&planes](CConvertMacro& m) {
             m.OriginSystem().SetReferenceSystem(planes.GetCoordinateSystemFromName("Profil_Basis"));
         }},
        {"no opposite plane", &withoutTop, &profile, [](CConvertMacro&) {}},
        {"eight parameters", &planes, &profile, [](CConvertMacro& m) { m.SetParameterCount(8); }},
        {"negative depth", &planes, &profile, [](CConvertMacro& m) { m.m_Parameters[4].Value = 12.00002; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanesBg bg(*c.planes, c.profile);
        auto m = Notch(c.planes->GetCoordinateSystemFromName("unten"), 20, 8, 12, 30, CVektor(100, 15, 20));
        c.change(*m);
        EXPECT_EQ(UniversalKlinkungGewendet(*m, bg), nullptr);
    }
}
