/*
 * Checks coordinate systems, the set of standard planes on a bar and the twin system of origin and
 * zero point. Points and directions are mostly sent from the main system into a relative one and
 * back, and the results are held against values worked out from the direction and reference
 * vectors. Systems refer to one another by plain pointers, so a reference system is declared
 * before the systems on it and has to outlive them. The angles derived from the vectors get tests
 * of their own, because the transforms and the choice of a work side have to agree with them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "camdata/TwinCoordinateSystem.h"

namespace {
// The tolerance applies to each coordinate by itself. A failure is reported at these lines and not
// at the caller, so loops pass a name in what to show which case went wrong.
void ExpectVec(const CVektor& v, double x, double y, double z, const std::string& what = {})
{
    EXPECT_NEAR(v.x, x, 1e-9) << what;
    EXPECT_NEAR(v.y, y, 1e-9) << what;
    EXPECT_NEAR(v.z, z, 1e-9) << what;
}
// Takes a by value because Kreuzprodukt leaves the product in the object it is called on; the
// caller's vector stays as it was. The order counts: the result is a x b.
CVektor Cross(CVektor a, const CVektor& b)
{
    a.Kreuzprodukt(b);
    return a;
}
}  // namespace

TEST(CoordinateSystem, DefaultSystem)
{
    CCoordinateSystem s;
    EXPECT_EQ(s.GetA(), 0.0);
    EXPECT_EQ(s.GetB(), 0.0);
    EXPECT_EQ(s.GetC(), 0.0);
    CVektor p(1, 2, 3);
    ASSERT_TRUE(s.MainToRelativSystem(p, true, nullptr));
    ExpectVec(p, 1, 2, 3);

    // Set back to the default after a turn, a system has the angles that the
    // default orientation computes to.
    CCoordinateSystem turned(0, "t", false, CVektor(0, 0, 0), CVektor(1, 0, 0), CVektor(0, 1, 0), CVektor(0, 0, 0),
                             nullptr);
    // Guards the test itself: if the turned system had B = 0 from the start, the comparisons after
    // SetDefault would prove nothing.
    ASSERT_NE(turned.GetB(), 0.0);
    turned.SetDefault();
    const CCoordinateSystem computed(0, "d", true, CVektor(0, 0, 0), CVektor(0, 0, -1), CVektor(1, 0, 0),
                                     CVektor(0, 0, 0), nullptr);
    EXPECT_TRUE(turned.AnglesValid());
    EXPECT_EQ(turned.GetA(), computed.GetA());
    EXPECT_EQ(turned.GetB(), computed.GetB());
    EXPECT_EQ(turned.GetC(), computed.GetC());

    // A system just made holds what SetDefault gives, its angles not valid.
    turned.ReferencePosition.X.Formula = "a+1";
    // Formulas are put into two of the vectors so that the comparison of the Formula fields below
    // fails if SetDefault resets only the values.
    turned.DirectionVector.Y.Formula = "b";
    turned.SetDefault();
    // By now s has been asked for its angles and has transformed a point; neither may make its
    // angles count as valid.
    EXPECT_FALSE(s.AnglesValid());
    EXPECT_EQ(s.GetIdentifer().Type, turned.GetIdentifer().Type);
    EXPECT_EQ(s.IsRightHanded(), turned.IsRightHanded());
    EXPECT_EQ(s.GetReferenceSystem(), turned.GetReferenceSystem());
    EXPECT_EQ(s.Zero_Point_Index, turned.Zero_Point_Index);
    EXPECT_EQ(s.GetA(), turned.GetA());
    EXPECT_EQ(s.GetB(), turned.GetB());
    EXPECT_EQ(s.GetC(), turned.GetC());
    const std::array<std::pair<const CCamVector*, const CCamVector*>, 4> vectors{{
        {&s.ReferencePosition, &turned.ReferencePosition},
        {&s.DirectionVector, &turned.DirectionVector},
        {&s.ReferenceVector, &turned.ReferenceVector},
        {&s.ExpansionVector, &turned.ExpansionVector},
    }};
    for (const auto& [made, reset] : vectors)
        for (const auto& [m, r] : {std::pair{&made->X, &reset->X}, {&made->Y, &reset->Y}, {&made->Z, &reset->Z}}) {
            EXPECT_EQ(m->Name, r->Name);
            EXPECT_EQ(m->Value, r->Value);
            // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign of a zero needs its own check.
            EXPECT_EQ(std::signbit(m->Value), std::signbit(r->Value));
            EXPECT_EQ(m->Formula, r->Formula);
            EXPECT_EQ(m->Axis, r->Axis);
            EXPECT_EQ(m->Unit, r->Unit);
        }
}

// The standard planes of a bar 6000 long on a profile 50 wide and 80 high.
TEST(CoordinateSystem, WorkSidePlanesAnglesAndTransforms)
{
    CCoordinateSystem_pArray planes;
    planes.InitCoordinateSystem_pArray(CVektor(0, 0, 0), CVektor(6000, 50, 80), nullptr);
    // The base at index 0 and the six work sides.
    ASSERT_EQ(planes.GetSize(), 7);
    const CCoordinateSystem* base = planes.GetCoordinateSystemFromName("Profil_Basis");
    ASSERT_NE(base, nullptr);

    // Angles worked out from the vectors by hand.
    struct Case {
        const char* name;
        double a, b, c;
    };
    const Case cases[] = {{"oben", 0, 0, 0},   {"rechts", -90, 0, 0}, {"unten", 180, 0, 0},
                          {"links", 90, 0, 0}, {"anfang", 0, 90, 0},  {"ende", 0, -90, 0}};
    for (const Case& c : cases) {
        const CCoordinateSystem* s = planes.GetCoordinateSystemFromName(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_NEAR(s->GetA(), c.a, 1e-9) << c.name;
        EXPECT_NEAR(s->GetB(), c.b, 1e-9) << c.name;
        EXPECT_NEAR(s->GetC(), c.c, 1e-9) << c.name;
        EXPECT_EQ(s->GetReferenceSystem(), base);
        // The identifier of a plane is its work side index, so a plane can be found by number as
        // well as by name.
        EXPECT_EQ(s->GetIdentifer().Identifer, GetWorkSideIndex(c.name));

        // In plane coordinates: x along the reference vector R, z against the
        // direction D, y = (-D) x R; the origin O is the plane's position.
        const CVektor o = s->GetReferenceposition().GetVector();
        const CVektor d = s->GetDirectionvector().GetVector();
        const CVektor r = s->GetReferencevector().GetVector();
        // With D = (0, 0, -1) and R = (1, 0, 0) this is (0, 0, 1) x (1, 0, 0) = (0, 1, 0), which
        // completes a right-handed set of axes.
        const CVektor yAxis = Cross(d * -1.0, r);
        const CVektor mainPoint(1234.5, 17.25, 33.0);
        const CVektor rel = mainPoint - o;
        CVektor p = mainPoint;
        ASSERT_TRUE(s->MainToRelativSystem(p, true, base));
        // The expected values are plain projections onto the three axes and use no angles, so an
        // error in the angles cannot cancel itself out here.
        ExpectVec(p, rel.Skalarprodukt(r), rel.Skalarprodukt(yAxis), -rel.Skalarprodukt(d), c.name);
        ASSERT_TRUE(s->RelativToMainSystem(p, true, base));
        ExpectVec(p, mainPoint.x, mainPoint.y, mainPoint.z, c.name);

        // A direction: the plane's own machining direction becomes (0, 0, -1).
        CVektor dir = d;
        // With false the vector is only turned and the plane's origin is left out. For "ende",
        // whose origin is (6000, 0, 80), a shift would spoil the direction.
        ASSERT_TRUE(s->MainToRelativSystem(dir, false, nullptr));
        ExpectVec(dir, 0, 0, -1, c.name);

        int side = 0;
        // The way back from direction to side has to give the same number as the name does.
        EXPECT_TRUE(CCoordinateSystem::GetIndexWorkSideFromDirectionvector(side, d));
        EXPECT_EQ(side, GetWorkSideIndex(c.name));
    }
    const CCoordinateSystem* ende = planes.GetCoordinateSystemFromName("ende");
    ExpectVec(ende->GetReferenceposition().GetVector(), 6000, 0, 80);
    // The extents are given along the plane's own axes: 80 along its x, which runs down the
    // profile height, 50 along its y, and the bar length as depth.
    ExpectVec(ende->GetExpansionvector().GetVector(), 80, 50, 6000);
    // A point 10 before the bar's end, 10 across and 10 below the top. Seen from the origin (6000,
    // 0, 80) it is (-10, 10, -10). The plane's x runs downwards, which gives 10, y stays 10, and z
    // is -10 because the point lies inside the bar, behind the plane.
    CVektor p(5990, 10, 70);
    ASSERT_TRUE(ende->MainToRelativSystem(p, true, base));
    ExpectVec(p, 10, 10, -10);
}

TEST(CoordinateSystem, RightHandedSystemInLeftHandedReferenceAndBack)
{
    CCoordinateSystem top;
    CCoordinateSystem left(1, "l", false, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 0}, &top);
    // The reference vector is negated before the angles: C = 180.
    EXPECT_NEAR(left.GetC(), 180.0, 1e-9);
    // Between the two hands only y changes its sign here; x and z come through as they were.
    CVektor p(1, 2, 3);
    ASSERT_TRUE(left.MainToRelativSystem(p, true, &top));
    ExpectVec(p, 1, -2, 3);
    ASSERT_TRUE(left.RelativToMainSystem(p, true, &top));
    ExpectVec(p, 1, 2, 3);

    // A right-handed system placed in the left-handed one.
    CCoordinateSystem right(1, "r", true, {5, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, &left);
    CVektor q(7, 1, 2);
    ASSERT_TRUE(right.MainToRelativSystem(q, true, nullptr));
    // The transforms overwrite their argument, so the way back works on a copy. The path leads
    // over two references, right to left to top, and changes handedness on the way.
    CVektor back = q;
    ASSERT_TRUE(right.RelativToMainSystem(back, true, nullptr));
    ExpectVec(back, 7, 1, 2);
    // Not on the chain: false.
    CCoordinateSystem other;
    CVektor r(1, 1, 1);
    // The chain of right holds left and top only. A target that is not met on the way up is
    // reported by the return value, so callers have to check it.
    EXPECT_FALSE(right.MainToRelativSystem(r, true, &other));
}

TEST(CoordinateSystem, DirectionAlongYInRightHandedReference)
{
    CCoordinateSystem ref;
    CCoordinateSystem s(1, "s", true, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, &ref);
    // A turn of -90 degrees about X takes (0, 1, 0) to (0, 0, -1), which is what the transform of
    // the direction confirms below.
    EXPECT_NEAR(s.GetA(), -90, 1e-9);
    CVektor d(0, 1, 0);
    ASSERT_TRUE(s.MainToRelativSystem(d, false, &ref));
    ExpectVec(d, 0, 0, -1);
}

TEST(CoordinateSystem, ZeroPointsOfAPlane)
{
    CCoordinateSystem base;
    // The expansion (1200, 80, 0) sets the corners that serve as zero points: 1 at the end of x, 2
    // at the end of both, 3 at the end of y.
    CCoordinateSystem plane(4, "oben", true, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {1200, 80, 0}, &base);
    ExpectVec(plane.GetZeroPointVektor(2).GetVector(), 1200, 80, 0);
    ExpectVec(plane.GetZeroPointVektor(1).GetVector(), 1200, 0, 0);
    ExpectVec(plane.GetZeroPointVektor(3).GetVector(), 0, 80, 0);
    CCoordinateSystem local(1, "m", true, {10, 5, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 0}, &plane);
    local.Zero_Point_Index = 2;
    // The system's own position is added to the zero point: 1200 + 10 and 80 + 5.
    ExpectVec(local.GetReferenceposition().GetVector(), 1210, 85, 0);
    EXPECT_EQ(local.GetPlaneZeroPointIndex(), 2);
    // Unlike a plain assignment to Zero_Point_Index, this call also drops the system's own offset:
    // the result is (1200, 0, 0) and not (1210, 5, 0).
    local.SetZeroPointIndex(1);
    ExpectVec(local.GetReferenceposition().GetVector(), 1200, 0, 0);
    // The local origin (now at the zero point itself) lies in the plane at
    // the reference position of every zero point (none outside 1..3).
    const struct {
        int index;
        double x, y;
    } zeroPoints[] = {{0, 0, 0}, {1, 1200, 0}, {2, 1200, 80}, {3, 0, 80}, {4, 0, 0}};
    for (const auto& z : zeroPoints) {
        // Assigned directly, since only the index is to change. The values 0 and 4 both have to
        // leave the origin at the plane's own origin.
        local.Zero_Point_Index = z.index;
        CVektor origin(0, 0, 0);
        ASSERT_TRUE(local.RelativToMainSystem(origin, true, &plane));
        ExpectVec(origin, z.x, z.y, 0);
        // Two ways to the same place: transforming the local origin and asking for the reference
        // position must not drift apart.
        EXPECT_EQ(origin, local.GetReferenceposition().GetVector()) << z.index;
    }
}

TEST(CoordinateSystem, RotateZeroPoint)
{
    CCoordinateSystem base;
    CCoordinateSystem plane(4, "oben", true, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {100, 50, 0}, &base);
    CCoordinateSystem s(1, "m", true, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 0}, &plane);
    s.Zero_Point_Index = 3;
    // The index counts round in fours, so 3 + 1 becomes 0, and the reference vector makes a
    // quarter turn from (1, 0, 0) to (0, 1, 0).
    ASSERT_TRUE(s.RotateZeroPoint(1, false));
    EXPECT_EQ(s.Zero_Point_Index, 0);
    ExpectVec(s.ReferenceVector.GetVector(), 0, 1, 0);

    CCoordinateSystem leftPlane(4, "oben", false, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {100, 50, 0}, &base);
    // The same system on a left-handed plane: the same step turns the reference vector the other
    // way, to (0, -1, 0).
    CCoordinateSystem t(1, "m", true, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 0}, &leftPlane);
    t.Zero_Point_Index = 3;
    ASSERT_TRUE(t.RotateZeroPoint(-3, false));  // -3 counts as 1
    ExpectVec(t.ReferenceVector.GetVector(), 0, -1, 0);

    // With true the vector is mirrored instead of turned. Zero points 0 and 3 differ only in y, as
    // do 1 and 2, and both pairs add up to 3; that sum is what selects the y sign. The vector (1,
    // 2, 0) has two components so that the test shows which of them flips.
    CCoordinateSystem u(1, "m", true, {0, 0, 0}, {0, 0, -1}, {1, 2, 0}, {0, 0, 0}, &plane);
    ASSERT_TRUE(u.RotateZeroPoint(3, true));  // 0 + 3 == 3: y negated
    EXPECT_EQ(u.Zero_Point_Index, 3);
    ExpectVec(u.ReferenceVector.GetVector(), 1, -2, 0);
    ASSERT_TRUE(u.RotateZeroPoint(1, true));  // 3 + 0 == 3 again
    ExpectVec(u.ReferenceVector.GetVector(), 1, 2, 0);

    // Both systems refer straight to base instead of to a plane such as those above, and the call
    // has to refuse them.
    CCoordinateSystem onBase(1, "m", true, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 0}, &base);
    EXPECT_FALSE(onBase.RotateZeroPoint(1, false));
    EXPECT_FALSE(plane.RotateZeroPoint(1, false));
}

TEST(CoordinateSystem, WorkSideFromDirection)
{
    int side = 0;
    // A vector of no length matches every side, and the last match wins, hence 6.
    EXPECT_TRUE(CCoordinateSystem::GetIndexWorkSideFromDirectionvector(side, CVektor(0, 0, 0)));
    EXPECT_EQ(side, 6);
    // (1, 1, 0) lies 45 degrees from the nearest axes. The output is overwritten with -1 even on
    // failure, so the 6 from before does not survive.
    EXPECT_FALSE(CCoordinateSystem::GetIndexWorkSideFromDirectionvector(side, CVektor(1, 1, 0)));
    EXPECT_EQ(side, -1);
    // The side is the last whose direction lies within 1e-5 degrees of the
    // vector, for any vector: of no length (every side), too short or too
    // long to square, not finite, or just off an axis.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Near the limit, (1, 1e-8, 0) is about 5.7e-7 degrees off its axis and still counts, while
    // (1, 1e-6, 0) is about 5.7e-5 degrees off and does not.
    const CVektor vectors[] = {
        {0, 0, -1},      {0, 1, 0},       {0, 0, 1},           {0, -1, 0},      {1, 0, 0},
        {-1, 0, 0},      {0, 0, -250},    {3, 0, 0},           {1e-200, 0, 0},  {-1e-200, 0, 0},
        {0, -1e-300, 0}, {1e300, 0, 0},   {-1e300, 1e300, 0},  {inf, 0, 0},     {-inf, 0, 0},
        {0, 0, nan},     {nan, 0, 0},     {1, 1e-8, 0},        {1, 1e-6, 0},    {-1, 0, 1e-9},
        {0, 1, -1e-7},   {-0.0, 0, -0.0}, {1e-170, 1e-170, 0}, {0, 0, -1e-160}, {2, -1e-12, 1e-12},
    };
    for (const CVektor& v : vectors) {
        SCOPED_TRACE(testing::Message() << v.x << " " << v.y << " " << v.z);
        // The expected side comes from a plain search over all six directions. It does not stop at
        // the first hit, because a later side replaces an earlier one.
        int expected = -1;
        for (int i = 1; i <= 6; ++i)
            if (CCoordinateSystem::GetDirectionvectorFromIndexWorkSide(i).Winkel(v) < 1e-5)
                expected = i;
        int found = 0;
        EXPECT_EQ(CCoordinateSystem::GetIndexWorkSideFromDirectionvector(found, v), expected != -1);
        EXPECT_EQ(found, expected);
    }
    // Names are compared with their case: "oben" is a side, "Oben" is not.
    EXPECT_EQ(GetWorkSideIndex("Oben"), -1);
    EXPECT_EQ(GetWorkSideName(7), "");
}

TEST(CoordinateSystem, RotationAnglesFromVectors)
{
    struct Case {
        CVektor d, r;
        double a, b, c;
    };
    // Here the angles come out from 0 up to 360, so a quarter turn backwards reads 270 and not
    // -90.
    const Case cases[] = {
        {{0, 0, -1}, {1, 0, 0}, 0, 0, 0},    {{0, 1, 0}, {1, 0, 0}, 90, 0, 0},   {{0, -1, 0}, {1, 0, 0}, 270, 0, 0},
        {{1, 0, 0}, {0, 0, 1}, 0, 270, 0},   {{-1, 0, 0}, {0, 0, -1}, 0, 90, 0}, {{0, 0, -1}, {0, 1, 0}, 0, 0, 90},
        {{0, 0, -1}, {0, -1, 0}, 0, 0, 270},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an angle that the function fails to set is noticed.
        double a = -1, b = -1, cc = -1;
        ComputeRotationAnglesFromVectors(c.d, c.r, a, b, cc);
        EXPECT_NEAR(a, c.a, 1e-9);
        EXPECT_NEAR(b, c.b, 1e-9);
        EXPECT_NEAR(cc, c.c, 1e-9);
        // The angles turn the two vectors into -Z and +X.
        CVektor d = c.d, r = c.r;
        // The order A, B, C is part of the meaning of the angles. For D = (1, 0, 0), R = (0, 0, 1)
        // and B = 270, the turn by -270 about Y equals one by +90: D becomes (0, 0, -1) and R
        // becomes (1, 0, 0).
        d.Drehung_A(-a);
        d.Drehung_B(-b);
        d.Drehung_C(-cc);
        r.Drehung_A(-a);
        r.Drehung_B(-b);
        r.Drehung_C(-cc);
        ExpectVec(d, 0, 0, -1);
        ExpectVec(r, 1, 0, 0);
    }
}

// Systems set up again and again, more of them than a thread keeps the
// angles of, in an order that keeps evicting them: each gets the very angles
// that a first setup on a thread of its own gives. The list holds pairs that
// differ only in the sign of a zero and in the handedness.
TEST(CoordinateSystem, RepeatedSystemsGetTheAnglesOfAFirstSetup)
{
    struct Fall {
        CVektor richtung, referenz;
        bool rechts;
    };
    const std::vector<Fall> faelle = {
        {CVektor(0, 0, -1), CVektor(1, 0, 0), true},         {CVektor(0, -0.0, -1), CVektor(1, 0, 0), true},
        {CVektor(0, 0, -1), CVektor(1, 0, 0), false},        {CVektor(0, 1, 0), CVektor(1, 0, 0), true},
        {CVektor(0, -1, 0), CVektor(1, 0, 0), true},         {CVektor(0, 0, 1), CVektor(1, 0, 0), true},
        {CVektor(1, 0, 0), CVektor(0, 1, 0), true},          {CVektor(-1, 0, 0), CVektor(0, -1, 0), true},
        {CVektor(0.6, 0, -0.8), CVektor(0.8, 0, 0.6), true}, {CVektor(0.3, -0.4, 0.866), CVektor(0, 1, 0), false},
        {CVektor(0, 0.6, -0.8), CVektor(1, 0, 0), true},     {CVektor(0, 0, -1), CVektor(0, 1, 0), true},
    };
    auto aufsetzen = [](const Fall& f) {
        return CCoordinateSystem(0, "s", f.rechts, CVektor(), f.richtung, f.referenz, CVektor(), nullptr);
    };
    std::vector<std::array<double, 3>> erste(faelle.size());
    // A new thread starts with no angles kept, so each result is a true first setup. Joining at
    // once lets the threads run one after another, and erste needs no lock.
    for (size_t i = 0; i < faelle.size(); ++i)
        std::thread([&, i] {
            const CCoordinateSystem s = aufsetzen(faelle[i]);
            erste[i] = {s.GetA(), s.GetB(), s.GetC()};
        }).join();
    // All three rounds share one thread, since the kept angles belong to a thread and would
    // otherwise never be met again.
    std::thread([&] {
        for (int runde = 0; runde < 3; ++runde)
            for (size_t k = 0; k < faelle.size(); ++k) {
                // Steps of 5 through 12 cases reach each case once per round: 0, 5, 10, 3, 8, 1
                // and so on; the round shifts the start. This needs a number of cases that 5 does
                // not divide: with 10, a round would visit only two of them.
                const size_t i = (k * 5 + static_cast<size_t>(runde)) % faelle.size();
                const CCoordinateSystem s = aufsetzen(faelle[i]);
                SCOPED_TRACE(i);
                const double a = s.GetA(), b = s.GetB(), c = s.GetC();
                // Compares the bytes, because == would let 0.0 pass for -0.0.
                EXPECT_EQ(std::memcmp(&erste[i][0], &a, sizeof a), 0);
                EXPECT_EQ(std::memcmp(&erste[i][1], &b, sizeof b), 0);
                EXPECT_EQ(std::memcmp(&erste[i][2], &c, sizeof c), 0);
            }
    }).join();
}

TEST(TwinCoordinateSystem, ZeroPointReferencesOwnOriginAndMoves)
{
    CCoordinateSystem_pArray planes;
    planes.InitCoordinateSystem_pArray(CVektor(0, 0, 0), CVektor(6000, 50, 80), nullptr);
    const CCoordinateSystem* base = planes[0];
    const CCoordinateSystem* oben = planes.GetCoordinateSystemFromName("oben");
    const CCoordinateSystem* rechts = planes.GetCoordinateSystemFromName("rechts");

    CTwinCoordinateSystem t;
    CCoordinateSystem origin;
    origin.SetReferenceSystem(oben);
    t.SetOriginCoordinateSystem(origin);
    CCoordinateSystem zero;
    // The reference to rechts is set on purpose: the twin has to replace it with its own origin,
    // as checked below.
    zero.SetReferenceSystem(rechts);
    zero.ReferencePosition.SetVector(CVektor(100, 20, 0));
    zero.ReferencePosition.X.Formula = "a";
    t.SetZero_PointCoordinateSystem(zero);
    EXPECT_EQ(t.GetZeroPointCoordinateSystem().GetReferenceSystem(), &t.GetOriginCoordinateSystem());
    // Counted from the origin, oben is the first system up and base the second.
    EXPECT_EQ(t.FindReferenceSystem(2), base);
    EXPECT_EQ(t.GetReferenceIdentifer(), oben->GetIdentifer());

    CTwinCoordinateSystem copy = t;
    // A copied pointer would still lead to the origin inside t, and the copy would follow or
    // outlive a foreign object.
    EXPECT_EQ(copy.GetZeroPointCoordinateSystem().GetReferenceSystem(), &copy.GetOriginCoordinateSystem());

    const CVektor before = t.GetReferencepositionImHauptsystem(base);
    // 100 and 20 come from the zero point, 80 is the height at which the top plane lies.
    ExpectVec(before, 100, 20, 80);
    // The move changes the reference plane but not the place in the base system. The origin ends
    // at (0, 0, 0) on the new plane, so the whole offset is carried by the zero point.
    ASSERT_TRUE(t.MoveToReferenceSystem(rechts, base, 0, true));
    ExpectVec(t.GetReferencepositionImHauptsystem(base), before.x, before.y, before.z);
    ExpectVec(t.GetOriginCoordinateSystem().ReferencePosition.GetVector(), 0, 0, 0);
    EXPECT_EQ(t.GetOriginCoordinateSystem().GetReferenceSystem(), rechts);
    // The X value did not move: its formula stays.
    EXPECT_EQ(t.GetZeroPointCoordinateSystem().ReferencePosition.X.Formula, "a");
    // The direction is held in the origin's system, so it has to go through the origin to be
    // compared in the base: it still points down although the origin now lies on the right side.
    CVektor d = t.GetZeroPoint_Directionvector();
    ASSERT_TRUE(t.GetOriginCoordinateSystem().RelativToMainSystem(d, false, base));
    ExpectVec(d, 0, 0, -1);

    CTwinCoordinateSystem none;
    EXPECT_EQ(none.FindReferenceSystem(2), nullptr);
    t.ChangeCoordinateSystem();
    t.ChangeCoordinateSystem();
    EXPECT_TRUE(t.GetOriginCoordinateSystem().IsRightHanded());
}

TEST(CoordinateSystemArray, DeepCopyRelinksAndLookups)
{
    CCoordinateSystem_pArray planes;
    planes.InitCoordinateSystem_pArray(CVektor(0, 0, 0), CVektor(6000, 50, 80), nullptr);
    // A second "oben" with another first argument, 8, lets the lookups below tell name, direction
    // and this number apart.
    auto dup = std::make_unique<CCoordinateSystem>(8, "oben", true, CVektor(), CVektor(0, 0, -1), CVektor(1, 0, 0),
                                                   CVektor(), planes[0]);
    planes.Add(std::move(dup));
    CCoordinateSystem_pArray copy = planes;
    ASSERT_EQ(copy.GetSize(), 8);
    // The references have to lead to the copy's own base; pointers into planes would dangle once
    // that array is gone. Index 0 is the base itself and is left out.
    for (int i = 1; i < copy.GetSize(); ++i)
        EXPECT_EQ(copy[i]->GetReferenceSystem(), copy[0]);
    EXPECT_EQ(copy.GetCoordinateSystemFromName("oben"), copy[1]);  // the first of two
    // The direction need not match exactly: (0, 0.1, -1) is about 5.7 degrees off the top plane's.
    // The second argument restricts the search, so 8 finds only the added system and 16 finds
    // none.
    EXPECT_EQ(copy.GetPlaneForDirection(CVektor(0, 0.1, -1), 4), copy[1]);
    EXPECT_EQ(copy.GetPlaneForDirection(CVektor(0, 0, -1), 8), copy[7]);
    EXPECT_EQ(copy.GetPlaneForDirection(CVektor(0, 0, -1), 16), nullptr);
}
