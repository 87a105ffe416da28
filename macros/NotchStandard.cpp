/*
 * Measures a notch contour given in the main system and, when it fits a shape with a machine macro
 * of its own, writes the macro's parameters from it. A generator returns false when the contour
 * does not fit, and names the machine macro last. The macro's coordinate systems must be set
 * before the contour's start is measured, because that measurement is made in the macro's
 * zero-point system. FramedPoint keeps this order for the special shapes; the standard notch does
 * the steps itself, since it measures a far corner as well.
 */
#include "macros/NotchStandard.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "camdata/BarElement.h"
#include "camdata/NewMacro.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "macros/NotchCurve.h"
#include "macros/NotchGeneratoren.h"
#include "macros/NotchMacro.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

constexpr double kRadZuGrad = 57.29577951308232;

const CCoordinateSystem* MacroBase(const CNewMacro& macro)
{
    const CNewBasicElement* first = macro.GetBasicElement(0);
    return first != nullptr ? first->FindReferenceSystem(CCoordinateSystemIdentifer::kBase) : nullptr;
}

// The index is tested first, so an index outside the contour simply gives false. On success v is
// the element's vector, whose length and direction the generators measure.
bool Line(const CNotchCurve& k, int i, CVektor& v)
{
    return i >= 0 && i < k.GetSize() && k.GetAt(i).IstLinie() && k.EndpunkteAngleichen(i, v, false);
}

// point is true for positions and false for directions such as VektorB, which must be turned but
// not shifted by the origin.
bool ToZero(const CNewMacro& macro, const CCoordinateSystem* base, CVektor& v, bool point)
{
    return macro.GetZeroPointCoordinateSystem().MainToRelativSystem(v, point, base);
}

// P, N and the notch angle in the macro's zero-point system.
bool Frame(const CNewMacro& macro, const CNotchCurve& k, const CCoordinateSystem* base, CVektor& p, double& angle)
{
    if (k.IsEmpty())
        return false;
    p = k.GetAt(0).GetStartpunkt();
    CVektor n = k.VektorB;
    if (!ToZero(macro, base, p, true) || !ToZero(macro, base, n, false))
        return false;
    const double len = n.Betrag();
    if (len <= 0.0)
        return false;
    // The clamp keeps a quotient that rounding has pushed past 1 from making acos return NaN. The
    // angle is the one between n and the X axis: n = (0, 2, 0) gives 90 degrees, n = (1, 0, 0)
    // gives 0.
    angle = std::acos(std::clamp(n.x / len, -1.0, 1.0)) * kRadZuGrad;
    return true;
}

void Set(CNewMacro& m, int i, double value, unsigned name, int kind)
{
    m.SetParameter(i, value, name, kind, std::string(), false);
}

// Sets the notch's coordinate systems, frames the contour on base and
// corrects the frame's point p for the bar's side; false when a step fails or
// the frame's angle lies more than tolerance from 90 degrees.
bool FramedPoint(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int side, int flags,
                 const CNotchCurve& contour, const CCoordinateSystem* base, const CBarElement& bar, CVektor& p,
                 double& angle, double tolerance)
{
    if (!KlinkungKoordinatensystemeSetzen(macro, side, flags, planes, bar))
        return false;
    angle = 0.0;
    // An infinite tolerance accepts any angle, as kind 7 needs; kinds 5 and 6 allow 0.01 degrees,
    // kind 9 allows 1.
    if (!Frame(macro, contour, base, p, angle) || std::fabs(angle - 90.0) > tolerance)
        return false;
    KlinkungPunktKorrigieren(p, bar, side, KlinkungBezugswert(macro), angle);
    return true;
}

}  // namespace

// Works in two passes over the same elements: the first, in a system at the contour's start, finds
// the far corner; the second, in a system at that corner, flattens the elements into the tool
// contour.
bool KlinkungKonturUebertragen(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int side, const CNotchCurve& k,
                               CVektor& f, double& extent)
{
    const CCoordinateSystem* base = MacroBase(macro);
    const CCoordinateSystem* a = planes.GetCoordinateSystemFromName(GetWorkSideName(side));
    const CCoordinateSystem* b = planes.GetCoordinateSystemFromName(GetWorkSideName(k.Seite));
    const int n = k.GetSize();
    if (base == nullptr || a == nullptr || b == nullptr || n < 1)
        return false;
    const CVektor s = k.GetAt(0).GetStartpunkt(), e = k.GetAt(n - 1).GetEndpunkt();
    const CVektor kv = s - e;
    // An end element within 0.2 degrees of square to the chord is left out of the tool contour:
    // with n = 4 and both ends square, elements 1 and 2 remain.
    auto square = [&](int i) {
        CVektor v;
        return Line(k, i, v) && std::fabs(v.Winkel(kv) - 90.0) < 0.2;
    };
    const int first = square(0) ? 1 : 0;
    const int last = square(n - 1) ? n - 2 : n - 1;
    const CVektor w = b->GetDirectionvector().GetVector();
    CVektor v = a->GetDirectionvector().GetVector();
    // The product is square to both planes' direction vectors. If these are parallel its length is
    // 0, and the test below rejects that before the division.
    v.Kreuzprodukt(w);
    const double vl = v.Betrag();
    if (vl <= 0.0)
        return false;
    v = v / vl;
    if (v.Skalarprodukt(k.GetAt(0).GetRichtung()) < 0.0)
        v = v * -1.0;
    CCoordinateSystem t1(CCoordinateSystemIdentifer::kLocal, "", true, s, w * -1.0, v, CVektor(0, 0, 0), base);
    t1.Identifer().Identifer = 1;
    double x0 = 0.0;
    bool any = false;
    for (int i = first; i <= last; ++i) {
        for (CVektor p : {k.GetAt(i).GetStartpunkt(), k.GetAt(i).GetEndpunkt()}) {
            t1.MainToRelativSystem(p, true, base);
            // f grows from the value passed in, while x0 starts from the first point: with f
            // starting at 0 and points from x = -5 to 40 the extent is 45.
            f = VektorMaximum(f, p);
            x0 = any ? std::min(x0, p.x) : p.x;
            any = true;
        }
    }
    extent = f.x - x0;
    // f was gathered in t1's coordinates and has to be back in the main system before it can be
    // the origin of t2 and the result.
    t1.RelativToMainSystem(f, true, base);
    CCoordinateSystem t2(CCoordinateSystemIdentifer::kLocal, "", true, f, w, v, CVektor(0, 0, 0), base);
    t2.Identifer().Identifer = 1;
    CCurve flat;
    for (int i = first; i <= last; ++i) {
        const CCurveElement& el = k.GetAt(i);
        CVektor p = el.GetStartpunkt(), q = el.GetEndpunkt();
        t2.MainToRelativSystem(p, true, base);
        t2.MainToRelativSystem(q, true, base);
        // Dropping y lays the points into one plane, so that elements at different depths still
        // form a flat curve.
        p.y = 0.0;
        q.y = 0.0;
        if (el.IstBogen()) {
            CVektor c = el.GetMittelpunkt(), ax = el.GetVektor4();
            t2.MainToRelativSystem(c, true, base);
            t2.MainToRelativSystem(ax, false, base);
            c.y = 0.0;
            flat.Add(CCurveElement(p, q, c, ax));
        } else {
            flat.Add(CCurveElement(p, q));
        }
    }
    flat.Umkehren();
    CNewBasicElement* element = macro.GetBasicElement(0);
    if (element == nullptr || element->GetType() != 12)
        return false;
    return element->m_DataSet.Notch.Write().NotchToolContour.AusCurveErzeugen(flat);
}

bool KlinkungErzeugenStandard(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                              CNotchCurve& contour, CBarElement& bar)
{
    const CCoordinateSystem* base = MacroBase(macro);
    const CCoordinateSystem* plane = planes.GetCoordinateSystemFromName(GetWorkSideName(side));
    if (base == nullptr || plane == nullptr || contour.IsEmpty())
        return false;
    CVektor s = contour.GetAt(0).GetStartpunkt(), e = contour.GetAt(contour.GetSize() - 1).GetEndpunkt();
    plane->MainToRelativSystem(s, true, base);
    plane->MainToRelativSystem(e, true, base);
    // The contour must start at the end with the higher z in the work side's plane: s.z = -20 and
    // e.z = 0 reverse it. This comes before the transfer and Frame, since both take element 0 as
    // the start.
    if (e.z > s.z)
        contour.Umkehren();
    CVektor f(0, 0, 0);
    double w = 0.0;
    if (!KlinkungKonturUebertragen(macro, planes, side, contour, f, w))
        return false;
    if (!KlinkungKoordinatensystemeSetzen(macro, side, flags, planes, bar))
        return false;
    CVektor p;
    double angle = 0.0;
    if (!Frame(macro, contour, base, p, angle) || !ToZero(macro, base, f, true))
        return false;
    const int ref = KlinkungBezugswert(macro);
    KlinkungPunktKorrigieren(p, bar, side, ref, angle);
    if (std::fabs(p.y) > 0.1)
        return false;
    // f gets the same correction as p, so that the differences below are taken in one frame: a
    // corrected p.x = 10 and f.x = 130 give 120 for parameter 0.
    KlinkungPunktKorrigieren(f, bar, side, ref, angle);
    macro.SetParameterCount(7);
    Set(macro, 0, f.x - p.x, 35235, -1);
    Set(macro, 1, w, 35236, -1);
    Set(macro, 2, f.z - p.z, 517, -1);
    Set(macro, 3, angle, 521, -1);
    Set(macro, 4, p.x, 522, 0);
    Set(macro, 5, p.y, 523, 2);
    Set(macro, 6, p.z, 524, 4);
    KlinkungMakroDatenSetzen(macro, "M000966", 1);
    return true;
}

bool KlinkungErzeugenTyp6(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar)
{
    const CCoordinateSystem* base = MacroBase(macro);
    CVektor l0, l1, l2;
    if (base == nullptr || contour.GetSize() != 3 || !Line(contour, 0, l0) || !Line(contour, 1, l1) ||
        !Line(contour, 2, l2))
        return false;
    const double w = std::min(l0.Betrag(), l2.Betrag());
    const double b = (contour.GetAt(2).GetEndpunkt() - contour.GetAt(0).GetStartpunkt()).Betrag();
    CVektor p;
    double angle = 0.0;
    if (!FramedPoint(macro, planes, side, flags, contour, base, bar, p, angle, 0.01))
        return false;
    if (p.Betrag() > 30.0)
        return false;
    // The deviation from a right angle between the last two lines: an angle of 80 degrees gives
    // 10, one of 100 gives -10.
    const double g = 90.0 - l2.Winkel(l1);
    macro.SetParameterCount(7);
    Set(macro, 0, w, 34275, -1);
    Set(macro, 1, b, 517, -1);
    Set(macro, 2, g, 35222, -1);
    Set(macro, 3, 0.0, 35223, -1);
    Set(macro, 4, p.x, 522, 0);
    Set(macro, 5, p.y, 523, 2);
    Set(macro, 6, p.z, 524, 4);
    KlinkungMakroDatenSetzen(macro, "M000961", 1);
    return true;
}

bool KlinkungErzeugenTyp9(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int& flags, int& side,
                          CNotchCurve& contour, CBarElement& bar)
{
    const int n = contour.GetSize();
    int f = -1;
    const int k = contour.SchraegeElementeZaehlen(f);
    if (n > 3 && k != 0) {
        if (k > 1)
            return false;
        // The one oblique element must be the last or the last but one; for n = 5 that is f = 3 or
        // 4. Otherwise the contour is reversed and counted again, because f still refers to the
        // old run.
        if (f < n - 2) {
            contour.Umkehren();
            contour.SchraegeElementeZaehlen(f);
            if (f < n - 2)
                return false;
            if (side < 1 || side > 4)
                return false;
            // Side and the flag bit for the other edge must change together with the reversed
            // contour. Both are references, so the caller sees the change.
            side = NotchGegenseite(side);
            flags ^= 2;
        }
    }
    const CCoordinateSystem* base = MacroBase(macro);
    CVektor p;
    double angle = 0.0;
    if (base == nullptr || !FramedPoint(macro, planes, side, flags, contour, base, bar, p, angle, 1.0))
        return false;
    auto len = [&](int i, double& out) {
        CVektor v;
        if (!Line(contour, i, v))
            return false;
        out = v.Betrag();
        return true;
    };
    double q[6] = {0, 0, 0, 0, 0, 0};
    double l0 = 0, l1 = 0, l2 = 0, l3 = 0, l4 = 0;
    const bool readingA = (n == 5 && f == 4) || n == 6 || n == 7;
    const bool readingB = n == 3 || n == 4 || (n == 5 && f != 4);
    if (readingA) {
        // The corrected start must lie on the zero point, as this reading passes on no offset.
        // Lengths 50, 20, 30 and 15 give q[0] = 20, q[1] = 15, q[2] = 80 and q[5] = 50.
        if (p.Betrag() > 0.1 || !len(0, l0) || !len(1, l1) || !len(2, l2) || !len(3, l3))
            return false;
        q[0] = l1;
        q[1] = l3;
        q[2] = l0 + l2;
        if (f == 5 && !len(4, l4))
            return false;
        q[4] = f == 5 ? l4 : 0.0;
        q[5] = l0;
    } else if (readingB) {
        // Only x and y must lie on the zero point here, because the height p.z is passed on as
        // q[0].
        if (CVektor(p.x, p.y, 0).Betrag() > 0.1 || !len(0, l0) || !len(1, l1))
            return false;
        q[0] = p.z;
        q[1] = l1;
        q[2] = l0;
        if (f == 3 && !len(2, l2))
            return false;
        q[4] = f == 3 ? l2 : 0.0;
        q[5] = 0.0;
    } else {
        return false;
    }
    CVektor lf;
    if (f < 0 || !Line(contour, f, lf))
        return false;
    const CVektor c = contour.GetAt(n - 1).GetEndpunkt() - contour.GetAt(0).GetStartpunkt();
    q[3] = DoubleRound(lf.Winkel(c), 1, 5);
    macro.SetParameterCount(6);
    const unsigned names[6] = {520, 519, 34491, 35152, 35153, 35154};
    for (int i = 0; i < 6; ++i)
        Set(macro, i, q[i], names[i], -1);
    KlinkungMakroDatenSetzen(macro, "M000963", 1);
    return true;
}

// Builds the file stem from the macro name, "M000964" giving "T000964", and tries the files until
// one passes. A file that fails later may already have overwritten entries in read mode, so their
// values count only when the result is not -1.
int MakroTabelleSuchen(const std::string& macroName, CCheckTableValueArray& checks, int machineType)
{
    if (g_pGlobalMachineManager == nullptr || macroName.size() < 2)
        return -1;
    const std::string stem = "T" + macroName.substr(1);
    if (!krv::IsSafeName(stem))
        return -1;
    const std::filesystem::path dir = g_pGlobalMachineManager->GetDirectorySystem(machineType);
    for (const std::filesystem::path& file : krv::ListFolder(dir, stem + ".??", krv::ListKind::Files)) {
        const std::string name = file.filename().string();
        // Exactly a dot and two characters must follow the stem, because the table number is read
        // from the last two characters: "T000964.03" gives 3.
        if (name.size() != stem.size() + 3)
            continue;
        // Read as the keyed text files are: a table saved in UTF-8 with a
        // byte-order mark still begins with its "N" line.
        std::vector<std::string> lines;
        if (!krv::ReadKeyedTextLines(file, lines))
            continue;
        // next runs on from check to check, so the lines beginning with N must come in order, N1,
        // N2 and so on without a gap; other lines are passed over.
        size_t next = 0;
        bool passed = true;
        std::string line;
        for (size_t i = 0; i < checks.size() && passed; ++i) {
            bool found = false;
            while (next < lines.size()) {
                line = lines[next++];
                if (!line.empty() && line[0] == 'N') {
                    found = true;
                    break;
                }
            }
            const auto colon = line.find(':');
            if (!found || line.size() <= 1 || colon == std::string::npos ||
                krv::Atoi(std::string_view(line).substr(1)) != static_cast<int>(i + 1)) {
                passed = false;
                break;
            }
            // The file holds tenths: "N1:125" gives 12.5.
            const double value = krv::Atof(std::string_view(line).substr(colon + 1)) / 10.0;
            CCheckTableValue& c = checks[i];
            if (c.compare) {
                if (std::fabs(c.value - value) > c.tolerance)
                    passed = false;
            } else {
                c.value = value;
            }
        }
        if (passed)
            return krv::Atoi(name.substr(name.size() - 2));
    }
    return -1;
}

bool KlinkungErzeugenTyp5(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar)
{
    const CCoordinateSystem* base = MacroBase(macro);
    const int n = contour.GetSize();
    if (base == nullptr || n < 1 || n > 4)
        return false;
    const CVektor c = contour.GetAt(n - 1).GetEndpunkt() - contour.GetAt(0).GetStartpunkt();
    int oblique = -1;
    for (int i = 0; i < n; ++i) {
        CVektor l;
        if (!Line(contour, i, l))
            return false;
        // Just one line may be oblique, that is, more than 0.2 degrees away from both parallel and
        // square to the chord; a second one ends the match.
        if (!c.IstParallelOderSenkrecht(l, 0.2)) {
            if (oblique >= 0)
                return false;
            oblique = i;
        }
    }
    if (oblique != 0 && oblique != 1)
        return false;
    const double m1 = contour.GetAt(n - 1).SehnenLaenge();
    if (oblique == 1 && contour.GetAt(0).SehnenLaenge() > m1)
        return false;
    const double m2 = c.Betrag();
    const double m4 = DoubleRound(c.Winkel(contour.GetAt(oblique).GetRichtung()), 0, 5);
    // An element between the oblique one and the last exists only when n - oblique exceeds 2: with
    // n = 4 and oblique = 1 it is element 2, with n = 3 there is none and m3 is 0.
    const double m3 = n - oblique > 2 ? contour.GetAt(oblique + 1).SehnenLaenge() : 0.0;
    // The table's first value must be exactly 0. The search runs before FramedPoint, so the
    // macro's coordinate systems stay unchanged when no table fits.
    CCheckTableValueArray checks{{true, 0.0, 0.0}};
    const int table = MakroTabelleSuchen("M000964", checks, -1);
    if (table < 0)
        return false;
    CVektor p;
    double angle = 0.0;
    if (!FramedPoint(macro, planes, side, flags, contour, base, bar, p, angle, 0.01))
        return false;
    if (p.Betrag() > 0.1)
        return false;
    macro.SetParameterCount(4);
    macro.SetParameter(0, m1, std::string("M1"), -1, std::string(), false);
    macro.SetParameter(1, m2, std::string("M2"), -1, std::string(), false);
    macro.SetParameter(2, m3, std::string("M3"), -1, std::string(), false);
    Set(macro, 3, m4, 34261, -1);
    KlinkungMakroDatenSetzen(macro, "M000964", table);
    return true;
}

bool KlinkungErzeugenTyp7(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar)
{
    const CCoordinateSystem* base = MacroBase(macro);
    if (base == nullptr || contour.GetSize() != 4 || !contour.GetAt(1).IstBogen())
        return false;
    const double r = contour.GetAt(1).GetRadius();
    CVektor scratch(0, 0, 0);
    double extent = 0.0;
    if (!KlinkungKonturUebertragen(macro, planes, side, contour, scratch, extent))
        return false;
    CVektor l0, l3;
    if (!Line(contour, 3, l3) || !Line(contour, 0, l0))
        return false;
    const double s = l3.Betrag();
    const double w = (contour.GetAt(3).GetEndpunkt() - contour.GetAt(0).GetStartpunkt()).Betrag();
    // N1 is only read, which keeps the numbering in step; N2 must match the arc's radius within
    // 0.2, so r = 18.1 fits "N2:180".
    CCheckTableValueArray checks{{false, 0.0, 0.0}, {true, r, 0.2}};
    const int table = MakroTabelleSuchen("M000965", checks, -1);
    if (table < 0)
        return false;
    CVektor p;
    double angle = 0.0;
    if (!FramedPoint(macro, planes, side, flags, contour, base, bar, p, angle, std::numeric_limits<double>::infinity()))
        return false;
    if (std::fabs(p.y) > 0.1)
        return false;
    macro.SetParameterCount(6);
    Set(macro, 0, s, 34275, -1);
    Set(macro, 1, w, 517, -1);
    Set(macro, 2, angle, 521, -1);
    Set(macro, 3, p.x, 522, 0);
    Set(macro, 4, p.y, 523, 2);
    Set(macro, 5, p.z, 524, 4);
    KlinkungMakroDatenSetzen(macro, "M000965", table);
    return true;
}
