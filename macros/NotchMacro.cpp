/*
 * Holds the shared steps of the notch generators: choosing the zero-point corner, adapting a
 * contour to a mitred bar end, measuring it, correcting its reference point and writing the
 * universal notch. UniversalKlinkungMasse supplies the dimensions that a generator passes to
 * UniversalKlinkungSetzen. The contour has to be adapted before it is measured, because the shift
 * moves its outer points.
 */
#include "macros/NotchMacro.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "camdata/BarElement.h"
#include "frame/GlobalMachineManager.h"
#include "macros/NotchCurve.h"
#include "profiles/ProfilDaten.h"

void KlinkungEckeErmitteln(int flags, int& corner, bool& rightHandSwitch)
{
    // Flags 0, 1, 3 and 2 map to corners 0, 1, 2 and 3. The switch is set for the odd corners, so
    // it alternates from one corner to the next.
    const bool end = (flags & 1) != 0, other = (flags & 2) != 0;
    if (!end && !other) {
        corner = 0;
        rightHandSwitch = false;
    } else if (end && !other) {
        corner = 1;
        rightHandSwitch = true;
    } else if (end && other) {
        corner = 2;
        rightHandSwitch = false;
    } else {
        corner = 3;
        rightHandSwitch = true;
    }
}

void KlinkungMakroDatenSetzen(CNewMacro& macro, const std::string& macroName, int tableIndex)
{
    auto record = std::make_unique<COldMacroData>();
    record->Macro_Name = macroName;
    // Without a machine manager the path keeps its default and the record is still handed to the
    // macro.
    if (g_pGlobalMachineManager != nullptr)
        record->Macro_Path = g_pGlobalMachineManager->GetDirectorySystem(macro.m_nMachineTyp);
    record->Table_Index = tableIndex;
    record->Cross_Cut_Macro = false;
    macro.SetOldMacroData(std::move(record));
}

bool UniversalKlinkungSetzen(CNewMacro& macro, double p1, double p2, double p3, double p4, double p5, double p6,
                             const CVektor& r)
{
    macro.SetParameterCount(9);
    const double values[9] = {p1, p2, p3, p4, p5, p6, r.x, r.y, r.z};
    const unsigned names[9] = {34275, 517, 518, 519, 520, 521, 522, 523, 524};
    const int kinds[9] = {-1, -1, -1, -1, -1, -1, 0, 2, 4};
    for (int i = 0; i < 9; ++i)
        macro.SetParameter(i, values[i], names[i], kinds[i], std::string(), false);
    KlinkungMakroDatenSetzen(macro, "M000960", 1);
    macro.m_strName = "Universal-Klinkung";
    return true;
}

bool KlinkungSchraegschnittAnpassen(int flags, int side, CNotchCurve& contour, const CBarElement& bar)
{
    if (side < 1 || side > 4 || contour.IsEmpty())
        return true;
    const double len = contour.VektorB.Betrag();
    if (len <= 0.0)
        return true;
    // With both vectors at length 1, the size of their cross product is the sine of the angle
    // between them, which the limit below relies on.
    const CVektor n = contour.VektorB / len;
    const bool atEnd = (flags & 1) != 0;
    CVektor v;
    if (side == 1 || side == 3) {
        v = CVektor(1, 0, 0);
        v.Drehung_C(atEnd ? bar.m_dXYPlaneEnd : bar.m_dXYPlaneStart);
    } else {
        v = CVektor(0, 0, 1);
        v.Drehung_B(atEnd ? bar.m_dXZPlaneEnd : bar.m_dXZPlaneStart);
    }
    v.Kreuzprodukt(n);
    // The limit is the sine of 2 degrees. The ends move only if the notch direction differs from
    // the rotated vector v by more than that and also leans along the bar's x axis by more than
    // that.
    const double limit = std::sin(0.03490658503988659);
    if (!(v.Betrag() > limit && std::fabs(n.x) > limit))
        return true;
    const CVektor first = contour.GetAt(0).GetStartpunkt();
    double d = 0.0;
    if (atEnd) {
        // Example: length 1000, first point at x 990 and a vector x of -20 give d = 10 + 20 = 30.
        // The first point moves to 1020, and adding the vector leads exactly to the bar's end at
        // 1000. The clamp below keeps the shift from pointing back into the bar.
        d = bar.m_dLength - first.x;
        if (contour.VektorB.x < 0.0)
            d -= contour.VektorB.x;
        if (d < 0.0)
            d = 0.0;
    } else {
        d = contour.VektorB.x;
        if (contour.VektorB.x > 0.0)
            d = first.x - contour.VektorB.x;
        if (d > 0.0)
            d = 0.0;
    }
    // Only the two outer points move, both by the same d; the inner points keep their place.
    CVektor s = contour[0].GetStartpunkt();
    s.x += d;
    contour[0].SetStartpunkt(s);
    const int last = contour.GetSize() - 1;
    CVektor e = contour[last].GetEndpunkt();
    e.x += d;
    contour[last].SetEndpunkt(e);
    return true;
}

void KlinkungPunktKorrigieren(CVektor& point, const CBarElement& bar, int side, int notchReferenceValue,
                              double notchAngle)
{
    // Without a profile r stays zero and the point is left as it is.
    CVektor r(0, 0, 0);
    if (const CProfilDaten* profile = bar.m_Profil.GetProfil())
        r = profile->GetBezugspunkt(side, notchReferenceValue);
    // A notch at 90 degrees gives t = 0 and no sideways shift; at 135 degrees t is 1 and the point
    // moves by the full r.y. On the end faces x and z swap roles.
    const double t = std::tan((notchAngle - 90.0) * 0.017453292519943295);
    if (side >= 1 && side <= 4) {
        point.x += t * r.y;
        point.z += r.z;
    } else if (side == 5 || side == 6) {
        point.z += t * r.y;
        point.x += r.x;
    }
}

namespace {
bool Len(const CNotchCurve& k, int i, double& out)
{
    CVektor v;
    if (i < 0 || i >= k.GetSize() || !k.GetAt(i).IstLinie() || !k.EndpunkteAngleichen(i, v, false))
        return false;
    out = v.Betrag();
    return true;
}
}  // namespace

bool UniversalKlinkungMasse(const CNotchCurve& k, double& a, double& b, double& c, double& d, double& e)
{
    const int n = k.GetSize();
    if (n < 1)
        return false;
    double l0 = 0.0;
    if (!Len(k, 0, l0))
        return false;
    a = l0;
    // b is the straight distance across the opening. Contours of up to three elements need just a
    // and b, and the other dimensions stay zero.
    b = (k.GetAt(n - 1).GetEndpunkt() - k.GetAt(0).GetStartpunkt()).Betrag();
    c = d = e = 0.0;
    if (n > 3) {
        double ln = 0.0, l2 = 0.0;
        if (!Len(k, n - 1, ln) || !Len(k, 2, l2))
            return false;
        // From four elements on, the shorter outer line counts as a. The first, third and last
        // elements must be lines, or the contour is refused.
        a = std::min(l0, ln);
        d = l2;
        if (n == 5) {
            double l1 = 0, l3 = 0, l4 = 0;
            if (!Len(k, 1, l1) || !Len(k, 3, l3) || !Len(k, 4, l4))
                return false;
            // Lengths 50, 20, 30, 15, 40 give a = 40, d = 30, e = 20 and c = 15. With the outer
            // lengths exchanged, e is 15 and c is 0.
            if (l0 > l4) {
                e = l1;
                c = l3;
            } else {
                e = l3;
                c = 0.0;
            }
        } else if (n == 7) {
            double l3 = 0, l4 = 0, l5 = 0, l6 = 0;
            if (!Len(k, 3, l3) || !Len(k, 4, l4) || !Len(k, 5, l5) || !Len(k, 6, l6))
                return false;
            const CVektor s0 = k.GetAt(0).GetStartpunkt();
            const double u = (k.GetAt(2).GetStartpunkt() - s0).Betrag();
            const double v = (k.GetAt(3).GetStartpunkt() - s0).Betrag();
            // u and v are the distances of the third and fourth start points from the contour's
            // start. A v below u means that the contour turns back, the shape KlinkungErzeugenTyp4
            // accepts.
            if (v >= u) {
                c = l5;
                e = l3;
            } else {
                e = l5;
                const double g = l6 - l4;
                // Example: l4 = 20 and l6 = 50 give a = 30 and d = 20. With l4 = 30, l5 = 15, l6 =
                // 10 and b = 60 the other branch gives a = 10, d = 40, e = 45 and c = 15.
                if (g > 0.0) {
                    c = 0.0;
                    d = l4;
                    a = g;
                } else {
                    c = l5;
                    e = b - l5;
                    d = l4 + l6;
                    a = l6;
                }
            }
        }
    }
    return true;
}
