#include "macros/UniversalNotchTurn.h"

#include "camdata/TwinCoordinateSystem.h"
#include "macros/NotchGeneratoren.h"
#include "profiles/ProfilDaten.h"

namespace {

// Parameters of the universal notch ("M000960").
constexpr int kOpening = 1;  // p2
constexpr int kStep = 3;     // p4
constexpr int kDepth = 4;    // p5
constexpr int kAngle = 5;    // p6, degrees
constexpr int kRefY = 7;
constexpr int kRefZ = 8;
constexpr int kParameterCount = 9;

double ParameterValue(const CNewMacro& m, int i)
{
    return i >= 0 && i < static_cast<int>(m.m_Parameters.size()) ? m.m_Parameters[static_cast<std::size_t>(i)].Value
                                                                 : 0.0;
}

void SetPlainValue(CNewMacro& m, int i, double value)
{
    CCamParameter& p = m.m_Parameters[static_cast<std::size_t>(i)];
    p.Value = value;
    p.Formula.clear();  // a formula would put the old value back on conversion
}

// The BG's side plane (type sharing a bit with mask) whose direction is
// closest to direction; the first plane (the base system) is never taken, and
// of two nearly equal candidates the earlier one stays.
const CCoordinateSystem* PlaneForDirection(const CConvertMacroBg& bg, const CVektor& direction, int mask)
{
    return NearestPlaneByDirection(
        bg.GetProgrammingPlaneCount(), [&bg](int i) { return bg.GetProgrammingPlane(i); }, direction, mask);
}

void ComputeAllRotationAngles(CNewMacro& m)
{
    m.OriginSystem().ComputeRotationAngle();
    m.ZeroPointSystem().ComputeRotationAngle();
    for (int i = 0; i < m.GetMacroCount(); ++i)
        ComputeAllRotationAngles(*m.GetMacro(i));
    for (int i = 0; i < m.GetBasicElementCount(); ++i) {
        CNewBasicElement* e = m.GetBasicElement(i);
        e->OriginSystem().ComputeRotationAngle();
        e->ZeroPointSystem().ComputeRotationAngle();
    }
}

// The extent of the profile across the face of a work side.
double ExtentAcross(const CProfilDaten& profile, int side)
{
    switch (side) {
    case 1:
    case 3: return profile.GetMaxZ() - profile.GetMinZ();
    case 2:
    case 4: return profile.GetMaxY() - profile.GetMinY();
    default: return profile.m_Kenndaten.m_dProfilLaenge;  // along the bar, from 0
    }
}

}  // namespace

std::unique_ptr<CConvertMacro> UniversalKlinkungGewendet(const CConvertMacro& m, const CConvertMacroBg& bg)
{
    const COldMacroData* record = m.GetOldMacroData();
    const CProfilDaten* profile = bg.GetProfilDaten();
    if (record == nullptr || record->Macro_Name != "M000960" || profile == nullptr)
        return nullptr;

    const CCoordinateSystem* plane = m.GetOriginCoordinateSystem().GetReferenceSystem();
    int side = -1;
    if (plane == nullptr || (plane->GetIdentifer().Type & CCoordinateSystemIdentifer::kSidePlane) == 0 ||
        !CCoordinateSystem::GetIndexWorkSideFromDirectionvector(side, plane->DirectionVector.GetVector()))
        return nullptr;

    auto n = std::make_unique<CConvertMacro>(m.m_nMachineTyp);
    static_cast<CNewMacro&>(*n) = m;
    const double opening = ParameterValue(*n, kOpening);
    const double step = ParameterValue(*n, kStep);
    const double depth = ParameterValue(*n, kDepth);
    const double angle = ParameterValue(*n, kAngle);
    const double z = ParameterValue(*n, kRefZ);

    const CVektor planeDirection = plane->DirectionVector.GetVector();
    const CCoordinateSystem* opposite =
        PlaneForDirection(bg, planeDirection * -1.0, CCoordinateSystemIdentifer::kSidePlane);
    if (opposite == nullptr || opposite->DirectionVector.GetVector().Winkel(planeDirection * -1.0) > 1e-5)
        return nullptr;

    // The zero-point corner on the opposite face keeps the notch at the same
    // edge of the part.
    const bool odd = KlinkungBezugswert(m) % 2 != 0;
    const int corner = side <= 4 ? (odd ? 1 : 3) : (odd ? 3 : 1);
    n->OriginSystem().SetReferenceSystem(opposite);
    if (!n->OriginSystem().RotateZeroPoint(corner, true))
        return nullptr;
    ComputeAllRotationAngles(*n);
    if (PlaneForDirection(bg, n->GetOriginDirectionvector(), CCoordinateSystemIdentifer::kSidePlane) == nullptr)
        return nullptr;

    const double newZ = ExtentAcross(*profile, side) - z - m.GetOriginDirectionvector().z * opening;
    CVektor turned(-1.0, 0.0, 0.0);
    turned.Drehung_C(-angle);
    const double newAngle = CVektor(-1.0, 0.0, 0.0).Winkel(turned);
    double newDepth = step > 1e-5 ? opening - step - depth : depth;
    if (newDepth < -1e-5)
        return nullptr;
    if (newDepth < 0.0)
        newDepth = 0.0;

    if (static_cast<int>(n->m_Parameters.size()) < kParameterCount)
        return nullptr;
    SetPlainValue(*n, kDepth, newDepth);
    SetPlainValue(*n, kAngle, newAngle);
    SetPlainValue(*n, kRefY, 0.0);
    SetPlainValue(*n, kRefZ, newZ);
    return n;
}
