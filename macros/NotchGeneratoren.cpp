/*
 * Turns a notch contour into parameters of a macro on the bar. A generator checks and measures the
 * contour, places the macro's coordinate systems on the notched face, reads reference point and
 * angle in the new zero-point system, and writes the parameters. That order matters, because point
 * and angle depend on the placement. The comb splits its contour into single gaps and hands each
 * one to KlinkungErzeugenTyp3. Extra macros reach the bar only once their generator can no longer
 * fail. The slot functions at the end adapt the generators to the machine's table of function
 * pointers.
 */
#include "macros/NotchGeneratoren.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "camdata/BarElement.h"
#include "camdata/NewMacro.h"
#include "camdata/XmlBarElement.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "macros/NotchCurve.h"
#include "macros/NotchMacro.h"
#include "macros/NotchStandard.h"
#include "profiles/ProfilDaten.h"
#include "profiles/ProfilPointer.h"

namespace {

constexpr double kRadZuGrad = 57.29577951308232;

const CCoordinateSystem* MacroBaseSystem(const CNewMacro& macro)
{
    // The base system is reached through the macro's first basic element, so a macro without
    // elements yields null and the generators give up before changing anything.
    const CNewBasicElement* first = macro.GetBasicElement(0);
    return first != nullptr ? first->FindReferenceSystem(CCoordinateSystemIdentifer::kBase) : nullptr;
}

bool LineLength(const CNotchCurve& k, int i, double& out)
{
    // An arc or an index outside the contour answers false and leaves out untouched, so callers
    // use this both to measure an element and to insist that it is a line.
    CVektor v;
    if (i < 0 || i >= k.GetSize() || !k.GetAt(i).IstLinie() || !k.EndpunkteAngleichen(i, v, false))
        return false;
    out = v.Betrag();
    return true;
}

// The reference point P (first start point) and the notch direction N in the
// macro's zero-point system, and the notch angle.
bool NotchFrame(const CNewMacro& macro, const CNotchCurve& k, const CCoordinateSystem* base, bool guardAngle,
                CVektor& p, CVektor& n, double& angle)
{
    if (k.IsEmpty())
        return false;
    p = k.GetAt(0).GetStartpunkt();
    n = k.VektorB;
    // P is converted as a point and N as a direction, hence the differing second argument. Both
    // need the macro's zero-point system to be placed on the face already.
    const CCoordinateSystem& zero = macro.GetZeroPointCoordinateSystem();
    if (!zero.MainToRelativSystem(p, true, base) || !zero.MainToRelativSystem(n, false, base))
        return false;
    const double len = n.Betrag();
    // The angle lies between the notch vector and the x axis: (50, 0, 0) gives 0, (50, 50, 0)
    // gives 45 and (0, 50, 0) gives 90 degrees. With guardAngle a vector without an x part gets
    // exactly 90, even when its length is zero; without it a zero vector is refused.
    if (guardAngle && std::fabs(n.x) <= 1e-5)
        angle = 90.0;
    else if (len > 0.0)
        angle = std::acos(std::clamp(n.x / len, -1.0, 1.0)) * kRadZuGrad;
    else
        return false;  // a zero notch vector has no angle
    return true;
}

}  // namespace

int KlinkungBezugswert(const CNewMacro& macro)
{
    const CNewMacro* m = &macro;
    // The limit ends the climb even if the parent chain loops back on itself.
    for (int guard = 0; guard < 1000; ++guard) {
        const CCamElementPointer parent = m->GetParent();
        if (parent.GetType() != 2 || parent.GetMacro() == nullptr)
            break;
        m = parent.GetMacro();
    }
    return CNewBasicElement::GetReferenceCornerCode(m->m_strReferencePoint);
}

bool KlinkungKoordinatensystemeSetzen(CNewMacro& macro, int side, int flags, const CCoordinateSystem_pArray& planes,
                                      const CBarElement& bar)
{
    const CCoordinateSystem* base = planes.GetCoordinateSystemFromName("Profil_Basis");
    const CCoordinateSystem* plane = planes.GetCoordinateSystemFromName(GetWorkSideName(side));
    if (base == nullptr || plane == nullptr || g_pGlobalMachineManager == nullptr)
        return false;
    // The profile is looked up by article name and two-digit position: name "A12" with position 3
    // gives "A12.03".
    char key[300];
    std::snprintf(key, sizeof key, "%s.%02d", bar.m_Article.Name.c_str(), bar.m_nFixPosition);
    CProfilPointer holder;
    if (!g_pGlobalMachineManager->GetProfileDataFromTyp(key, holder, 1, bar.m_nMachineTyp, 1) ||
        holder.GetProfil() == nullptr)
        return false;
    CProfilDaten& profile = *holder.GetProfil();
    // A profile that carries another name than the key gets the bar's length and must yield a
    // programming plane for this side. The plane itself lands in scratch and is dropped; only the
    // success counts.
    if (profile.m_strName != key) {
        profile.m_Kenndaten.m_dProfilLaenge = bar.m_dLength;
        CCoordinateSystem scratch;
        if (!GetProgrammingPlaneForDirection(CCoordinateSystem::GetDirectionvectorFromIndexWorkSide(side), profile,
                                             scratch, planes.GetSize() > 0 ? planes.GetAt(0) : nullptr, false))
            return false;
    }
    // The twin is built as a chain: its zero-point system refers to its origin system, which
    // refers to the side plane. The direction is reversed first and the rotation angle computed
    // from it afterwards, so these two steps must keep their order.
    CTwinCoordinateSystem twin;
    twin.OriginSystem().SetDefault();
    twin.ZeroPointSystem().SetDefault();
    twin.ZeroPointSystem().SetReferenceSystem(&twin.OriginSystem());
    twin.OriginSystem().SetReferenceSystem(plane);
    twin.OriginSystem().DirectionVector.SetVector(twin.GetOriginDirectionvector() * -1.0);
    twin.OriginSystem().ComputeRotationAngle();
    twin.ChangeCoordinateSystem();
    int corner = 0;
    bool sw = false;
    // The flags select the corner of the face. For flags 1 this gives corner 1 with the switch
    // set, so the twin is changed a second time before the corner is applied.
    KlinkungEckeErmitteln(flags, corner, sw);
    if (sw)
        twin.ChangeCoordinateSystem();
    // The system that sits on the plane carries the zero-point corner.
    const bool ok = twin.OriginSystem().RotateZeroPoint(corner, sw);
    twin.OriginSystem().ReferencePosition.SetVector(twin.GetReferenceposition());
    const bool rightHanded = twin.GetOriginCoordinateSystem().IsRightHanded();
    std::vector<CNewBasicElement*> elements;
    for (int i = 0; i < macro.GetBasicElementCount(); ++i)
        elements.push_back(macro.GetBasicElement(i));
    // The elements move while the twin is at hand and are then tied to the macro's own zero-point
    // system, because the twin is a local object that ends with this function.
    for (CNewBasicElement* e : elements) {
        e->MoveToReferenceSystem(&twin.GetZeroPointCoordinateSystem(), base, 0, rightHanded, true);
        e->OriginSystem().SetReferenceSystem(&macro.GetZeroPointCoordinateSystem());
    }
    macro.SetOriginCoordinateSystem(twin.GetOriginCoordinateSystem());
    macro.SetZero_PointCoordinateSystem(twin.GetZeroPointCoordinateSystem());
    // This pass must follow the setting of the macro's systems, to which the elements now refer.
    // It shifts each element's offset from its origin system to its zero-point system: the
    // position is read in main coordinates before the origin is set to zero, then converted into
    // the emptied origin system. Zeroing first would lose the position.
    for (CNewBasicElement* e : elements) {
        CVektor p = e->GetReferencepositionImHauptsystem(base);
        e->OriginSystem().ReferencePosition.SetVector(CVektor(0, 0, 0));
        e->GetOriginCoordinateSystem().MainToRelativSystem(p, true, base);
        e->ZeroPointSystem().ReferencePosition.SetVector(p);
    }
    return ok;
}

bool KlinkungErzeugenTyp3(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar)
{
    const CCoordinateSystem* base = MacroBaseSystem(macro);
    if (base == nullptr)
        return false;
    // The contour's ends may be shifted here for a mitred bar end, so this has to come before the
    // measuring.
    KlinkungSchraegschnittAnpassen(flags, side, contour, bar);
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    if (contour.IsEmpty() || !UniversalKlinkungMasse(contour, a, b, c, d, e))
        return false;
    if (!KlinkungKoordinatensystemeSetzen(macro, side, flags, planes, bar))
        return false;
    CVektor p, n;
    double angle = 0.0;
    // One angle can describe only a tilt within the x-y plane, so a notch vector with a z part is
    // refused. The macro has already been placed by then.
    if (!NotchFrame(macro, contour, base, true, p, n, angle) || std::fabs(n.z) > 1e-5)
        return false;
    KlinkungPunktKorrigieren(p, bar, side, KlinkungBezugswert(macro), angle);
    // The dimensions are passed as a, b, d, e, c, not in the order in which they were measured.
    return UniversalKlinkungSetzen(macro, a, b, d, e, c, angle, p);
}

bool KlinkungErzeugenTyp4(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar)
{
    if (contour.GetSize() != 7)
        return false;
    const CVektor s0 = contour.GetAt(0).GetStartpunkt();
    // The contour must turn back towards its start: the fourth element has to begin nearer to the
    // first start point than the third does. Distances of 50 for the third and 30 for the fourth
    // pass, 50 and 60 do not.
    if (!((contour.GetAt(3).GetStartpunkt() - s0).Betrag() < (contour.GetAt(2).GetStartpunkt() - s0).Betrag()))
        return false;
    const CCoordinateSystem* base = MacroBaseSystem(macro);
    double l0 = 0, l1 = 0;
    if (base == nullptr || !LineLength(contour, 0, l0) || !LineLength(contour, 1, l1))
        return false;
    if (!KlinkungKoordinatensystemeSetzen(macro, side, flags, planes, bar))
        return false;
    CVektor p, n;
    double angle = 0.0;
    if (!NotchFrame(macro, contour, base, true, p, n, angle))
        return false;
    KlinkungPunktKorrigieren(p, bar, side, KlinkungBezugswert(macro), angle);
    // The first two line lengths are enough for this shape; the other three dimensions stay zero.
    return UniversalKlinkungSetzen(macro, l0, l1, 0, 0, 0, angle, p);
}

bool KlinkungErzeugenTyp10(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                           CNotchCurve& contour, CBarElement& bar)
{
    const CCoordinateSystem* base = MacroBaseSystem(macro);
    double t = 0.0, dummy = 0.0;
    if (base == nullptr || contour.GetSize() != 4 || !LineLength(contour, 0, dummy) || !LineLength(contour, 3, t))
        return false;
    const CCoordinateSystem* plane = planes.GetCoordinateSystemFromName(GetWorkSideName(side));
    if (plane == nullptr)
        return false;
    // q is the end of the second element moved on by the vector of the fourth. It serves twice:
    // for the height h and as reference point of the universal notch.
    const CVektor q =
        contour.GetAt(1).GetEndpunkt() + (contour.GetAt(3).GetEndpunkt() - contour.GetAt(3).GetStartpunkt());
    // The height is what remains of the face's z extent: an extent of 100 with q 30 away from the
    // contour's start gives 70.
    const double h = plane->GetExpansionvector().GetVector().z - (q - contour.GetAt(0).GetStartpunkt()).Betrag();
    if (!KlinkungKoordinatensystemeSetzen(macro, side, flags, planes, bar))
        return false;
    CVektor p, n;
    double angle = 0.0;
    if (!NotchFrame(macro, contour, base, false, p, n, angle))
        return false;
    KlinkungPunktKorrigieren(p, bar, side, KlinkungBezugswert(macro), angle);
    // The corrected point must lie within 30 of the macro's zero point, otherwise the kind is
    // refused.
    if (p.Betrag() > 30.0)
        return false;
    // k is the deviation from a right angle between the first two elements: 90 degrees between
    // them gives 0, 120 gives 30.
    const double k = contour.GetAt(0).GetRichtung().Winkel(contour.GetAt(1).GetRichtung()) - 90.0;
    macro.SetParameterCount(6);
    macro.SetParameter(0, angle, 521u, -1, std::string(), false);
    macro.SetParameter(1, k, 35222u, -1, std::string(), false);
    macro.SetParameter(2, t, 34277u, -1, std::string(), false);
    macro.SetParameter(3, h, 517u, -1, std::string(), false);
    macro.SetParameter(4, 10.0, 522u, 0, std::string(), false);
    macro.SetParameter(5, 1.0, 523u, 2, std::string(), false);
    KlinkungMakroDatenSetzen(macro, "M000670", 1);
    // The copy is taken while the macro holds the M000670 data. The host macro is then overwritten
    // with the universal notch, so copying later would give two universal notches.
    auto copy = std::make_unique<CNewMacro>(macro);
    CVektor qz = q;
    if (!macro.GetZeroPointCoordinateSystem().MainToRelativSystem(qz, true, base))
        return false;  // the copy is discarded
    const double r = contour.GetAt(2).SehnenLaenge();
    UniversalKlinkungSetzen(macro, t, r, 0, 0, 0, angle, qz);
    bar.AddMacro(std::move(copy));
    return true;
}

bool KlinkungErzeugenTyp8(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar)
{
    const CCoordinateSystem* base = MacroBaseSystem(macro);
    if (base == nullptr)
        return false;
    const int n = contour.GetSize();
    // A comb has an entry, then gap and land in turn: an odd count of at
    // least three elements. Anything else makes no geometry.
    if (n < 3 || n % 2 == 0)
        return false;
    if (!KlinkungKoordinatensystemeSetzen(macro, side, flags, planes, bar))
        return false;
    CVektor p0, nv;
    double angle = 0.0;
    if (!NotchFrame(macro, contour, base, false, p0, nv, angle))
        return false;
    KlinkungPunktKorrigieren(p0, bar, side, KlinkungBezugswert(macro), angle);
    // m carries the shortest entry length met so far. Starting at 0, when the point lies more than
    // 0.2 up in z, means that no later gap can fall below it and the restart further down never
    // happens.
    double m = p0.z > 0.2 ? 0.0 : contour.GetAt(0).SehnenLaenge();

    std::vector<std::unique_ptr<CNewMacro>> copies;
    CVektor s = contour.GetAt(0).GetStartpunkt();
    for (int i = 1; i + 1 < n; i += 2) {
        CVektor a = contour.GetAt(i).GetStartpunkt();
        const CVektor b = contour.GetAt(i).GetEndpunkt();
        const CVektor c = contour.GetAt(i + 1).GetEndpunkt();
        const CVektor d1 = a - s, d2 = b - a, d3 = c - b;
        // A later gap with a shorter entry than all before starts again from the contour's first
        // point. Its corner a becomes the foot of the perpendicular from that point onto the line
        // of the gap element. The test on dd avoids a division by zero for a gap without length.
        if (i > 1 && m > d1.Betrag()) {
            s = contour.GetAt(0).GetStartpunkt();
            const double dd = d2.Skalarprodukt(d2);
            if (dd > 0.0)
                a = b + d2 * ((s - b).Skalarprodukt(d2) / dd);
        }
        // Example: entries of 40, 25 and 30 leave m at 40, 25 and 25, so the second gap restarts
        // from the first point and the third does not.
        if (m > d1.Betrag())
            m = d1.Betrag();
        const CVektor startNext = contour.GetAt(i + 1).GetStartpunkt();
        CVektor g = contour.GetAt(i + 1).GetEndpunkt();
        const double d33 = d3.Skalarprodukt(d3);
        if (i + 1 < n - 1 && d33 > 0.0)
            g = startNext + d3 * (d1.Skalarprodukt(d3) / d33);
        // Each gap is a contour of its own, so the end shift made in KlinkungErzeugenTyp3 leaves
        // the comb's contour unchanged for the next round.
        CNotchCurve gap;
        gap.Seite = contour.Seite;
        gap.VektorB = contour.VektorB;
        gap.Add(CCurveElement(s, a));
        gap.Add(contour.GetAt(i));
        gap.Add(CCurveElement(startNext, g));
        CNewMacro* target = &macro;
        // The host macro takes the last gap and the earlier ones get copies. With 7 elements, i is
        // 1, 3 and 5, which makes two copies. Since the host is filled last, the copies are taken
        // before it holds any gap's parameters.
        if (i + 2 != n) {
            copies.push_back(std::make_unique<CNewMacro>(macro));
            target = copies.back().get();
        }
        if (!KlinkungErzeugenTyp3(*target, planes, flags, side, gap, bar))
            return false;  // the copies go with the vector
        s = g;
    }
    // The bar receives the copies only after each gap has succeeded, so a comb that fails halfway
    // adds no macros to it.
    for (auto& copy : copies)
        bar.AddMacro(std::move(copy));
    return true;
}

namespace {

// The generator is a template argument, so each instance is a plain function whose address fits
// into the table. The cast also turns a null contour into a null notch, which the check below
// catches.
template <bool (*G)(CNewMacro&, const CCoordinateSystem_pArray&, int, int, CNotchCurve&, CBarElement&)>
bool Slot(CNewMacro* macro, CCoordinateSystem_pArray* planes, int flags, int side, CCurve* contour, CBarElement* bar)
{
    auto* notch = dynamic_cast<CNotchCurve*>(contour);
    if (macro == nullptr || planes == nullptr || notch == nullptr || bar == nullptr)
        return false;
    return G(*macro, *planes, flags, side, *notch, *bar);
}

// This slot takes flags and side by reference, unlike the template above, and therefore needs a
// function of its own.
bool SlotTyp9(CNewMacro* macro, CCoordinateSystem_pArray* planes, int& flags, int& side, CCurve* contour,
              CBarElement* bar)
{
    auto* notch = dynamic_cast<CNotchCurve*>(contour);
    if (macro == nullptr || planes == nullptr || notch == nullptr || bar == nullptr)
        return false;
    return KlinkungErzeugenTyp9(*macro, *planes, flags, side, *notch, *bar);
}

}  // namespace

namespace krv {

void InstallNotchGenerators()
{
    NotchGeneratorTable& t = GetNotchGenerators();
    t.typ3 = &Slot<KlinkungErzeugenTyp3>;
    t.typ4 = &Slot<KlinkungErzeugenTyp4>;
    t.typ8 = &Slot<KlinkungErzeugenTyp8>;
    t.typ10 = &Slot<KlinkungErzeugenTyp10>;
    t.typ5 = &Slot<KlinkungErzeugenTyp5>;
    t.typ6 = &Slot<KlinkungErzeugenTyp6>;
    t.typ7 = &Slot<KlinkungErzeugenTyp7>;
    t.typ9 = &SlotTyp9;
    t.standard = &Slot<KlinkungErzeugenStandard>;
}

void ClearNotchGenerators()
{
    NotchGeneratorTable& t = GetNotchGenerators();
    t.typ3 = t.typ4 = t.typ5 = t.typ6 = t.typ7 = t.typ8 = t.typ10 = t.standard = nullptr;
    // typ9 has a different pointer type and cannot join the chained assignment.
    t.typ9 = nullptr;
}

}  // namespace krv
