/*
 * Places coordinate systems relative to one another and carries points and directions along the
 * chain of reference systems. The direction and reference vectors are reduced to three angles, and
 * the transforms use these without looking at the vectors again. Whoever changes a vector, the
 * handedness or the reference system must therefore run ComputeRotationAngle before the next
 * transform. RelativToMainSystem climbs the chain step by step, while MainToRelativSystem recurses
 * upwards first and applies the inverse steps on the way back. Reference systems are held by plain
 * pointer and not owned, so they must outlive the systems placed on them.
 */
#include "camdata/CoordinateSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/AngleMemo.h"
#include "foundation/Ebene.h"

namespace {
const CVektor kMinusZ(0, 0, -1);
const CVektor kPlusX(1, 0, 0);
constexpr double kDegPerRad = 57.29577951308232;

// The angles A, B, C that turn the stored direction and the reference vector
// (already flipped for a system of the other handedness) into place.
void ComputeAngles(const CVektor& stored, CVektor r, double& aOut, double& bOut, double& cOut)
{
    // A turns about X, so only the part of the direction across X counts. A direction along X has
    // no such part: (1,0,0) gives A = 0 and B = 90, whereas (0,1,0) gives A = -90 and B = 0.
    const CVektor dx0(0, stored.y, stored.z);
    double a = 0.0;
    if (dx0.Betrag() > 1e-5) {
        a = dx0.Winkel(kMinusZ);
        if (stored.y > 0)
            a = -a;
    }
    CVektor d = stored;
    d.Drehung_A(a);
    r.Drehung_A(a);

    double b = d.Winkel(kMinusZ);
    // The turn about X left x alone, so the sign can be read from the stored vector.
    if (stored.x < 0)
        b = -b;
    d.Drehung_B(b);
    r.Drehung_B(b);

    // The direction now lies on -Z, which a turn about Z cannot disturb. A reference parallel to
    // the direction has no part in the XY plane, and C stays 0.
    const CVektor r0(r.x, r.y, 0);
    double c = 0.0;
    if (r0.Betrag() > 1e-5) {
        c = r0.Winkel(kPlusX);
        if (r0.y > 0)
            c = -c;
    }
    aOut = a;
    bOut = b;
    cOut = c;
}

// Never defined here: it serves only as the type argument for this use of AngleMemo.
struct SystemAngles;

void RotationAngles(const CVektor& stored, const CVektor& r, double& aOut, double& bOut, double& cOut)
{
    // The angles depend on these six numbers and nothing else, so they are a complete key. Any
    // further input to ComputeAngles would have to join them.
    const double input[6] = {stored.x, stored.y, stored.z, r.x, r.y, r.z};
    double angles[3];
    krv::AngleMemo<SystemAngles>::Get(input, angles,
                                      [&](double(&out)[3]) { ComputeAngles(stored, r, out[0], out[1], out[2]); });
    aOut = angles[0];
    bOut = angles[1];
    cOut = angles[2];
}
}  // namespace

namespace {
// The default orientation has always the same angles: computed once.
const std::array<double, 3>& DefaultAngles()
{
    static const std::array<double, 3> kDefaultAngles = [] {
        std::array<double, 3> angles{};
        // The direction is already -Z and the reference already +X, so all three angles come out
        // as 0.
        RotationAngles(CVektor(0, 0, -1), CVektor(1, 0, 0), angles[0], angles[1], angles[2]);
        return angles;
    }();
    return kDefaultAngles;
}
}  // namespace

CCoordinateSystem::CCoordinateSystem()
{
    // What SetDefault gives, on vectors just made: their values are 0, their
    // axes set and their formulas empty; the direction is -Z, the reference +X.
    m_Identifer.Type = CCoordinateSystemIdentifer::kLocal;
    DirectionVector.Z.Value = -1.0;
    ReferenceVector.X.Value = 1.0;
    const std::array<double, 3>& angles = DefaultAngles();
    m_dA = angles[0];
    m_dB = angles[1];
    m_dC = angles[2];
    m_bAnglesValid = false;
}

CCoordinateSystem::CCoordinateSystem(int type, const std::string& name, bool rightHanded,
                                     const CVektor& referencePosition, const CVektor& direction,
                                     const CVektor& reference, const CVektor& expansion,
                                     const CCoordinateSystem* referenceSystem)
    // Vectors made with the values are what SetVector makes of new ones.
    : ReferencePosition(referencePosition), DirectionVector(direction), ReferenceVector(reference),
      ExpansionVector(expansion), m_bRighthand(rightHanded), m_pReferenceSystem(referenceSystem)
{
    m_Identifer.Type = type;
    m_Identifer.Name = name;
    // Has to come last, since it reads the vectors, the handedness and the reference system set
    // above.
    ComputeRotationAngle();
}

CCoordinateSystem& CCoordinateSystem::operator=(const CCoordinateSystem& s)
{
    if (this != &s) {
        // The angles are copied along with the vectors they were derived from, so nothing needs
        // computing again.
        m_bAnglesValid = s.m_bAnglesValid;
        m_dA = s.m_dA;
        m_dB = s.m_dB;
        m_dC = s.m_dC;
        Zero_Point_Index = s.Zero_Point_Index;
        m_bRighthand = s.m_bRighthand;
        ReferencePosition = s.ReferencePosition;
        DirectionVector = s.DirectionVector;
        ReferenceVector = s.ReferenceVector;
        ExpansionVector = s.ExpansionVector;
        m_pReferenceSystem = s.m_pReferenceSystem;
        m_Identifer = s.m_Identifer;
    }
    return *this;
}

void CCoordinateSystem::SetDefault()
{
    Zero_Point_Index = 0;
    m_pReferenceSystem = nullptr;
    m_bRighthand = true;
    m_Identifer.Type = CCoordinateSystemIdentifer::kLocal;
    ReferencePosition.SetVector(CVektor(0, 0, 0));
    DirectionVector.SetVector(kMinusZ);
    ReferenceVector.SetVector(kPlusX);
    ExpansionVector.SetVector(CVektor(0, 0, 0));
    const std::array<double, 3>& angles = DefaultAngles();
    m_dA = angles[0];
    m_dB = angles[1];
    m_dC = angles[2];
    m_bAnglesValid = true;
}

// Adds as CAM vectors, so formulas in the stored position carry over into the sum.
// ReferencePositionVector gives the same point as bare numbers, and the two must stay in step.
CCamVector CCoordinateSystem::GetReferenceposition() const
{
    if (m_pReferenceSystem != nullptr && m_pReferenceSystem->IsProgrammingPlane())
        return ReferencePosition + m_pReferenceSystem->GetZeroPointVektor(Zero_Point_Index);
    return ReferencePosition;
}

CVektor CCoordinateSystem::ReferencePositionVector() const
{
    const CVektor p = ReferencePosition.GetVector();
    if (m_pReferenceSystem == nullptr || !m_pReferenceSystem->IsProgrammingPlane())
        return p;
    // The plane's zero point as GetZeroPointVektor gives it.
    const CVektor e = m_pReferenceSystem->ExpansionVector.GetVector();
    // With an expansion of (1000, 200, 0), index 2 and a stored position of (10, 5, 0), the result
    // is (1010, 205, 0). Any index outside 1 to 3 counts as corner 0.
    switch (Zero_Point_Index) {
    case 1: return p + CVektor(e.x, 0, 0);
    case 2: return p + CVektor(e.x, e.y, 0);
    case 3: return p + CVektor(0, e.y, 0);
    default: return p + CVektor(0, 0, 0);
    }
}

void CCoordinateSystem::SetZeroPointIndex(int index)
{
    Zero_Point_Index = index;
    // The stored position is an offset from the corner, so zero puts the system exactly on the new
    // corner. SetVector also drops the position's formulas. Off a plane, only the index changes.
    if (m_pReferenceSystem != nullptr && m_pReferenceSystem->IsProgrammingPlane())
        ReferencePosition.SetVector(CVektor(0, 0, 0));
}

CCamVector CCoordinateSystem::GetZeroPointVektor(int index) const
{
    if (!IsProgrammingPlane())
        return CCamVector(CVektor(0, 0, 0));
    const CVektor e = ExpansionVector.GetVector();
    switch (index) {
    case 1: return CCamVector(e.x, 0, 0);
    case 2: return CCamVector(e.x, e.y, 0);
    case 3: return CCamVector(0, e.y, 0);
    default: return CCamVector(0, 0, 0);
    }
}

int CCoordinateSystem::GetPlaneZeroPointIndex() const
{
    int guard = 0;
    // The index belongs to the system that sits on the plane, not to the plane, hence the test on
    // the reference of s. The step limit ends a chain that loops.
    for (const CCoordinateSystem* s = this; s != nullptr && guard < 10000; s = s->m_pReferenceSystem, ++guard) {
        if (s->m_pReferenceSystem != nullptr && s->m_pReferenceSystem->IsProgrammingPlane())
            return s->Zero_Point_Index;
    }
    return 0;
}

// Sides 1 and 3, 2 and 4, and 5 and 6 face opposite ways. Any other index gives the zero vector,
// which is no direction.
CVektor CCoordinateSystem::GetDirectionvectorFromIndexWorkSide(int side)
{
    switch (side) {
    case 1: return CVektor(0, 0, -1);
    case 2: return CVektor(0, 1, 0);
    case 3: return CVektor(0, 0, 1);
    case 4: return CVektor(0, -1, 0);
    case 5: return CVektor(1, 0, 0);
    case 6: return CVektor(-1, 0, 0);
    default: return CVektor(0, 0, 0);
    }
}

bool CCoordinateSystem::GetIndexWorkSideFromDirectionvector(int& side, const CVektor& v)
{
    side = -1;
    // A side's direction is a unit vector: its angle to v is 0 when v has no
    // length, else 90 degrees or more (or none, for a v that is not finite)
    // where their dot product is not above 0. Only the other sides need the
    // angle itself.
    const bool noLength = v.Betrag() == 0.0;
    for (int i = 1; i <= 6; ++i) {
        const CVektor d = GetDirectionvectorFromIndexWorkSide(i);
        if (!noLength && !(d.Skalarprodukt(v) > 0.0))
            continue;
        // There is no break, so a later match replaces an earlier one. A vector without length
        // matches each side and ends as side 6.
        if (d.Winkel(v) < 1e-5)
            side = i;
    }
    return side != -1;
}

void CCoordinateSystem::ComputeRotationAngle()
{
    CVektor r = ReferenceVector.GetVector();
    // Rotations cannot change handedness, so the transforms also negate x where the two systems
    // differ. Flipping the reference here makes up for that. With direction -Z and reference +X,
    // the flipped (-1,0,0) gives C = 180; the point (1,0,0) is then turned to (-1,0,0) and negated
    // back to (1,0,0), while (0,1,0) ends as (0,-1,0).
    if (ReferenceHandedness() != m_bRighthand)
        r = r * -1.0;
    RotationAngles(DirectionVector.GetVector(), r, m_dA, m_dB, m_dC);
    m_bAnglesValid = true;
}

bool CCoordinateSystem::MainToRelativSystem(CVektor& v, bool isPoint, const CCoordinateSystem* target) const
{
    if (this == target)
        return true;
    // The systems above must act first, because this system's position and angles are relative to
    // its reference system. A target that is not in the chain is noticed at the top, before any
    // step has run, so v is still unchanged on failure.
    if (target != m_pReferenceSystem) {
        if (m_pReferenceSystem == nullptr)
            return false;
        if (!m_pReferenceSystem->MainToRelativSystem(v, isPoint, target))
            return false;
    }
    if (isPoint)
        v -= ReferencePositionVector();
    v.Drehung_A(m_dA);
    v.Drehung_B(m_dB);
    v.Drehung_C(m_dC);
    if (ReferenceHandedness() != m_bRighthand)
        v.x = -v.x;
    return true;
}

bool CCoordinateSystem::RelativToMainSystem(CVektor& v, bool isPoint, const CCoordinateSystem* target) const
{
    if (this == target)
        return true;
    // Undoes MainToRelativSystem in exact reverse order: mirror, C, B, A, then the position.
    // Directions skip the position because a shift does not alter them.
    if (ReferenceHandedness() != m_bRighthand)
        v.x = -v.x;
    v.Drehung_C(-m_dC);
    v.Drehung_B(-m_dB);
    v.Drehung_A(-m_dA);
    if (isPoint)
        v += ReferencePositionVector();
    if (m_pReferenceSystem == target)
        return true;
    // By this point v has already been moved up the chain, so after a false result its value is no
    // longer the input.
    if (m_pReferenceSystem == nullptr)
        return false;
    return m_pReferenceSystem->RelativToMainSystem(v, isPoint, target);
}

bool CCoordinateSystem::AdjustCoordinateSystem(const CCoordinateSystem* newReference, const CCoordinateSystem* main,
                                               int zeroPointIndex, bool rightHanded)
{
    if (newReference == nullptr)
        return false;
    // Read while the old reference system and index are still in place, since the corner offset
    // depends on both.
    CVektor p = ReferencePositionVector();
    CVektor d = DirectionVector.GetVector();
    CVektor r = ReferenceVector.GetVector();
    if (m_pReferenceSystem != nullptr) {
        // Nothing has been stored yet, so a failure here leaves the system as it was. Without an
        // old reference system the vectors are taken as being in main already.
        if (!m_pReferenceSystem->RelativToMainSystem(p, true, main) ||
            !m_pReferenceSystem->RelativToMainSystem(d, false, main) ||
            !m_pReferenceSystem->RelativToMainSystem(r, false, main))
            return false;
    }
    m_bRighthand = rightHanded;
    if (newReference->IsProgrammingPlane())
        Zero_Point_Index = zeroPointIndex;
    if (!newReference->MainToRelativSystem(p, true, main))
        return false;
    ReferencePosition.SetVector(p);
    if (!newReference->MainToRelativSystem(d, false, main))
        return false;
    DirectionVector.SetVector(d);
    if (!newReference->MainToRelativSystem(r, false, main))
        return false;
    ReferenceVector.SetVector(r);
    m_pReferenceSystem = newReference;
    // The angles depend on the new reference's handedness, so the pointer has to be set first.
    ComputeRotationAngle();
    return true;
}

bool CCoordinateSystem::RotateZeroPoint(int steps, bool mirror)
{
    if (m_Identifer.Type != CCoordinateSystemIdentifer::kLocal || m_pReferenceSystem == nullptr ||
        !m_pReferenceSystem->IsProgrammingPlane())
        return false;
    // The remainder of a negative number is negative or zero in C++, so 4 is added: -1 step
    // becomes 3, and the corner index stays in range.
    const int s = ((steps % 4) + 4) % 4;
    CVektor r = ReferenceVector.GetVector();
    const int n = (Zero_Point_Index + s) % 4;
    if (mirror) {
        // A sum of 3 means corners 0 and 3 or 1 and 2, which differ only in y, so y is mirrored.
        // Neighbours 0 and 1 or 2 and 3 differ in x.
        if (Zero_Point_Index + n == 3)
            r.y = -r.y;
        else
            r.x = -r.x;
    } else {
        // One step on a right-handed plane goes from corner 0 to 1 and turns (1,0,0) into (0,1,0),
        // which points along the edge towards corner 2. A left-handed plane turns the other way.
        r.Drehung_C(m_pReferenceSystem->m_bRighthand ? s * 90.0 : -(s * 90.0));
    }
    ReferenceVector.SetVector(r);
    Zero_Point_Index = n;
    ComputeRotationAngle();
    return true;
}

void CCoordinateSystem::GetPlane(CEbene& plane) const
{
    const CVektor p = ReferencePositionVector();
    const CVektor r = ReferenceVector.GetVector();
    CVektor dxr = DirectionVector.GetVector();
    dxr.Kreuzprodukt(r);
    // Three points span the plane, in the reference system's coordinates. They must not lie on one
    // line, so the reference vector may not be parallel to the direction.
    plane.GleichungBestimmen(p, p + r, p + dxr);
}

namespace {
// Folds an angle above -360 into [0, 360): -90 becomes 270, 360 becomes 0, and 0.004 snaps to 0.
double NormaliseAngle(double a)
{
    if (a < 0)
        a += 360.0;
    if (std::fabs(a) < 0.01)
        a = 0.0;
    return std::fmod(a, 360.0);
}
}  // namespace

// The angles run opposite to those of ComputeAngles, which is why each turn below uses the negated
// angle. Direction (0,1,0) gives a = 90 here and -90 there; (1,0,0) gives b = 270 here and 90
// there.
void ComputeRotationAnglesFromVectors(const CVektor& direction, const CVektor& reference, double& a, double& b,
                                      double& c)
{
    CVektor d = direction;
    CVektor r = reference;
    const double l = std::sqrt(d.y * d.y + d.z * d.z);
    a = 0.0;
    if (std::fabs(l) > 1e-5) {
        a = (M_PI - std::acos(std::clamp(d.z / l, -1.0, 1.0))) * kDegPerRad;
        if (d.y < 0)
            a = -a;
        a = NormaliseAngle(a);
        d.Drehung_A(-a);
    }
    // The components are used as cosines without dividing by a length, so the inputs must be unit
    // vectors. The clamp catches rounding such as 1.0000000002, for which acos would return NaN.
    const double dz = std::clamp(d.z, -1.0, 1.0);
    b = std::acos(-dz) * kDegPerRad;
    if (-d.x < 0)
        b = -b;
    b = NormaliseAngle(b);
    r.Drehung_A(-a);
    r.Drehung_B(-b);
    const double rx = std::clamp(r.x, -1.0, 1.0);
    c = std::acos(rx) * kDegPerRad;
    if (r.y < 0)
        c = -c;
    c = NormaliseAngle(c);
}

bool CCamVector::TransformToSystem(const CCoordinateSystem* source, const CCoordinateSystem* target,
                                   const CCoordinateSystem* main, bool isPoint)
{
    // Works on a copy because a failing climb may already have changed its argument.
    CVektor v = GetVector();
    if (source != nullptr && !source->RelativToMainSystem(v, isPoint, main))
        return false;
    if (target == nullptr || !target->MainToRelativSystem(v, isPoint, main))
        return false;
    SetVector(v);
    return true;
}
