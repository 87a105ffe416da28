// One machine entry for a basic element: base element by type, machining side
// and mirror axis from the element's tool axis, base-element parameters, the
// element's technology values and machining setting, tool search, evaluation.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "camdata/NewBasicElement.h"
#include "foundation/Curve.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertBasicElement.h"
#include "macros/ConvertMacro.h"
#include "macros/EntrySettingTarget.h"
#include "macros/ToolLookups.h"

namespace {

std::string HostText(unsigned id)
{
    krv::HostLink* host = krv::GetHostLink();
    return host != nullptr ? host->LoadText(id) : std::string();
}

const CCoordinateSystem* PlaneByName(const CConvertMacroBg& bg, const std::string& name)
{
    for (int i = 0; i < bg.GetProgrammingPlaneCount(); ++i) {
        const CCoordinateSystem* p = bg.GetProgrammingPlane(i);
        if (p != nullptr && p->GetName() == name)
            return p;
    }
    return nullptr;
}

// A direction of system (its own coordinates) in the bar system.
bool DirectionIn(const CCoordinateSystem& system, CVektor v, const CCoordinateSystem* bar, CVektor& out)
{
    if (!system.RelativToMainSystem(v, false, bar))
        return false;
    out = v;
    return true;
}

double AngleDegrees(const CVektor& a, const CVektor& b)
{
    return a.Winkel(b);
}

CVektor Cross(CVektor a, const CVektor& b)
{
    a.Kreuzprodukt(b);
    return a;
}

double Dot(const CVektor& a, const CVektor& b)
{
    return a.Skalarprodukt(b);
}

CParameterEintrag Param(const char* name, double value, short unit, short axis)
{
    CParameterEintrag p(unit, name, "", value);
    p.m_nAchse = axis;
    return p;
}

// The parameter is moved in: its name, often too long to be held in place,
// is not copied once more.
void Put(CParameterArray& t, std::size_t number, CParameterEintrag&& p)
{
    // number counts from 1 and must not be 0. The table grows when needed and does not shrink, and
    // places skipped over hold default entries: number 10 on an empty table leaves 1..9 as
    // defaults.
    if (t.size() < number)
        t.resize(number);
    t[number - 1] = std::move(p);
}

// The milling direction at parameter number and the clearing flag (off)
// after it.
void PutMilling(CParameterArray& t, std::size_t number, double milling)
{
    Put(t, number, Param("Gleichlauf(0)/Gegelauf(1)", milling, 4, 30));
    Put(t, number + 1, Param("Ausraeumend(0=Nein/1=Ja)", 0.0, 4, 30));
}

// From the origin system of the element through the bar into the entry system.
bool ToEntry(const CNewBasicElement& e, CVektor v, bool isPoint, const CCoordinateSystem& entry,
             const CCoordinateSystem& bar, CVektor& out)
{
    // The bar is the common system of both steps. v is a copy that is converted in place, and out
    // keeps its old value unless both steps succeed.
    if (!e.GetOriginCoordinateSystem().RelativToMainSystem(v, isPoint, &bar))
        return false;
    if (!entry.MainToRelativSystem(v, isPoint, &bar))
        return false;
    out = v;
    return true;
}

// From the zero-point system of the element into the entry system.
bool ZeroPointToEntry(const CNewBasicElement& e, CVektor v, bool isPoint, const CCoordinateSystem& entry,
                      const CCoordinateSystem& bar, CVektor& out)
{
    if (!e.GetZeroPointCoordinateSystem().RelativToMainSystem(v, isPoint, &bar))
        return false;
    if (!entry.MainToRelativSystem(v, isPoint, &bar))
        return false;
    out = v;
    return true;
}

// Finds the two edge vectors of an angled cut through pos. Both are cross products with dir, so
// dir is the normal of the cut plane: a starts as (0, dir.z, -dir.y) and b as (-dir.z, 0, dir.x).
// They are first stretched to pass the plane's box, then given their signs, and last ordered by
// length. a and b may have changed even when the result is false.
bool AngleCutVectors(const CNewBasicElement& e, const CCoordinateSystem& plane, const CCoordinateSystem& entry,
                     const CCoordinateSystem& bar, const CVektor& pos, const CVektor& dir, CVektor& a, CVektor& b)
{
    CVektor m, t;
    if (!ZeroPointToEntry(e, CVektor(0, 1, 0), false, entry, bar, m) ||
        !ZeroPointToEntry(e, CVektor(1, 0, 0), false, entry, bar, t))
        return false;
    const CVektor ext = plane.GetExpansionvector().GetVector();
    a = Cross(CVektor(-1, 0, 0), dir);
    // a.y is dir.z and b.x below is -dir.z, so a cut plane whose normal has practically no Z part
    // is refused. The test also guards the division that follows.
    if (std::fabs(a.y) < 1e-5)
        return false;
    // The vector is stretched to 5 beyond the box in Y and cut back if it then goes too far in Z.
    // With dir = (0, -0.6, -0.8), ext.y = 100 and ext.z = 20, a goes from (0, -0.8, 0.6) to (0,
    // 105, -78.75) and on to (0, -33.33, 25). The sign can turn over on the way, so it is settled
    // only afterwards.
    a = a * ((ext.y + 5.0) / a.y);
    if (std::fabs(a.z) > ext.z + 5.0)
        a = a * ((ext.z + 5.0) / a.z);
    b = Cross(CVektor(0, -1, 0), dir);
    if (std::fabs(b.x) < 1e-5)
        return false;
    b = b * ((ext.x + 5.0) / b.x);
    if (std::fabs(b.z) > ext.z + 5.0)
        b = b * ((ext.z + 5.0) / b.z);
    // A first choice of signs: a follows the element's Y axis and b its X axis, both in entry
    // coordinates. It stands when the search below finds no crossing.
    if (Dot(a, m) < 0.0)
        a = a * -1.0;
    if (Dot(b, t) < 0.0)
        b = b * -1.0;
    // The corner of the plane's box farthest from the element position on the
    // plane the two directions span.
    const CVektor n = Cross(a, b);
    // What is measured is where the cut plane crosses the edges of the box. The crossing farthest
    // from pos shows the direction in which both vectors have to reach.
    if (n.Betrag() > 1e-9) {
        double best = -1.0;
        CVektor far;
        for (int i = 0; i < 12; ++i) {
            // The twelve box edges: from corner p along axis k.
            const int k = i / 4;
            // The two bits of c tell which of the other two axes are at their far end. For i = 6,
            // k is 1 and c is 2, so p = (ext.x, 0, 0) and the edge runs along Y.
            const int c = i % 4;
            CVektor p(0, 0, 0), d(0, 0, 0);
            const double ex[3] = {ext.x, ext.y, ext.z};
            double q[3] = {0, 0, 0};
            q[(k + 1) % 3] = (c & 1) ? ex[(k + 1) % 3] : 0.0;
            q[(k + 2) % 3] = (c & 2) ? ex[(k + 2) % 3] : 0.0;
            p = CVektor(q[0], q[1], q[2]);
            double dd[3] = {0, 0, 0};
            dd[k] = ex[k];
            d = CVektor(dd[0], dd[1], dd[2]);
            const double den = Dot(n, d);
            if (std::fabs(den) < 1e-12)
                continue;
            // s is the share of the edge at which it meets the plane through pos: 0 at p, 1 at the
            // far end. The margin of 1e-9 keeps crossings that fall right on a corner. Edges
            // parallel to the plane were skipped above, as den would be zero.
            const double s = Dot(n, pos - p) / den;
            if (s < -1e-9 || s > 1.0 + 1e-9)
                continue;
            const CVektor hit = p + d * s;
            const double dist = (hit - pos).Betrag();
            if (dist > best) {
                best = dist;
                far = hit - pos;
            }
        }
        if (best >= 0.0) {
            if (Dot(a, far) < 0.0)
                a = a * -1.0;
            if (Dot(b, far) < 0.0)
                b = b * -1.0;
        }
    }
    // The caller writes a as Vektor-A and b as Vektor-B, so for an angled cut A is the shorter of
    // the two.
    if (a.Betrag() > b.Betrag())
        std::swap(a, b);
    return true;
}

// The largest radius among the unlocked milling cutters of the stock of the
// entry's machining unit that is smaller than limit; false when none is.
bool LargestCutterBelow(const CBasisEintrag& entry, int machineType, double limit, double& radius)
{
    CSaveMachine* proxy =
        g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetSaveMachinePointer(machineType) : nullptr;
    if (proxy == nullptr)
        return false;
    // The machining unit decides whose stock is searched. A negative one falls back to the entry's
    // unit, and if that is negative too, to stock 0.
    int stock = entry.GetBearbeitungseinheit();
    if (stock < 0)
        stock = entry.GetEinheit();
    if (stock < 0)
        stock = 0;
    CSaveMachine::ToolPlaceMap map;
    if (!proxy->GetStockToolMap(stock, map, 2))
        return false;
    bool found = false;
    for (const auto& candidate : map) {
        CToolData tool;
        // The limit is exclusive: with a limit of 5, a cutter of radius 5 is passed over and one
        // of 4.9 can be taken. radius is written only for a hit, so it keeps the caller's value
        // when none is found.
        if (!proxy->GetToolData(candidate.first, tool) || tool.m_nWzTyp != 2 || tool.m_ToolPlace.m_bGesperrt ||
            tool.m_dRadius1 >= limit)
            continue;
        if (!found || tool.m_dRadius1 > radius) {
            radius = tool.m_dRadius1;
            found = true;
        }
    }
    return found;
}

// Fills the table for a polyline. With a width, the points are those of the contour itself and r
// is half the width; without one, the contour is offset by the radius of the priority tool or of
// the largest fitting cutter. The points are then carried into the entry system and written as a
// head of eleven values followed by five values per segment.
bool PolylineParameters(CBasisEintrag& entry, CParameterArray& t, const CNewBasicElement& e,
                        const CCoordinateSystem& entrySys, const CCoordinateSystem& bar)
{
    const CBasicElementPolylineDataSet& pl = e.m_DataSet.Polyline;
    CCurve contour;
    if (!pl.GeoCurve.InCurveWandeln(contour, nullptr))
        return false;
    contour.UngueltigeElementeEntfernen();
    if (g_pGlobalMachineManager == nullptr ||
        g_pGlobalMachineManager->GetSaveMachinePointer(e.GetMachineTyp()) == nullptr)
        return false;

    double r = 0.0;
    // A width of 8 gives r = 4 and a diameter of 8 in place 4. The same limit decides further down
    // whether the contour is offset, and the two tests must agree, because r is an offset only
    // when there is no width.
    if (pl.Width > 1e-5) {
        r = pl.Width * 0.5;
    } else {
        // A valid priority place is binding: if its tool is not known the polyline fails, and no
        // other cutter is looked for.
        const CToolPlace place = entry.GetToolData().GetPriorityToolPlace();
        if (place.IsValid()) {
            CToolData tool;
            if (!CBasiselementToolData::ToolKnown(place, &tool))
                return false;
            r = tool.m_dRadius1;
        } else if (!LargestCutterBelow(entry, e.GetMachineTyp(), pl.CornerRadius, r)) {
            entry.GetToolData().m_ToolMax.Write().m_nWzTyp = -1;
            return false;
        }
    }

    // With dropRepeats, a point is compared only with the last one taken, so a contour that
    // returns to its start keeps its closing point.
    auto append = [](std::vector<CVektor>& to, const CVektorArray& from, bool dropRepeats) {
        for (int i = 0; i < from.GetSize(); ++i)
            if (!dropRepeats || to.empty() || (to.back() - from[i]).Betrag() > 1e-5)
                to.push_back(from[i]);
    };
    std::vector<CVektor> points;
    if (pl.Width > 1e-5) {
        CVektorArray raw;
        if (!contour.InPunkteWandeln(raw))
            return false;
        append(points, raw, true);
    } else {
        // The offset is taken on a copy, so contour itself is still there for the passes below.
        // The sign of r picks the side of the contour and changes with the handedness of the
        // origin system.
        CCurve offset = contour;
        const bool right = e.GetOriginCoordinateSystem().IsRightHanded();
        CVektorArray raw;
        if (!offset.AequidistanteErmitteln(right ? -r : r, raw))
            return false;
        append(points, raw, false);
    }
    if (e.m_nBroach == 1 || e.m_nBroach == 2) {
        CCurve inner = contour;
        for (int pass = 0; pass < 50; ++pass) {
            CVektorArray more;
            if (!inner.AequidistanteErmitteln(0.5 - r, more) || more.GetSize() == 0)
                break;
            append(points, more, false);
        }
    }

    const CVektor shift = e.GetReferenceposition();
    for (CVektor& p : points) {
        CVektor v = p;
        // The point is converted as a direction here. Its place comes from adding the reference
        // position, and only that sum goes as a point through the bar into the entry system.
        if (!e.GetZeroPointCoordinateSystem().RelativToMainSystem(v, false, &e.GetOriginCoordinateSystem()))
            return false;
        v = v + shift;
        if (!e.GetOriginCoordinateSystem().RelativToMainSystem(v, true, &bar) ||
            !entrySys.MainToRelativSystem(v, true, &bar))
            return false;
        p = v;
    }

    // Failures up to here leave the caller's table as it was. An empty point list leaves a single
    // X of 0 in it along with the false result.
    t.clear();
    if (points.empty()) {
        Put(t, 1, Param("X", 0.0, 2, 0));
        return false;
    }
    Put(t, 1, Param("X", points.front().x, 2, 0));
    Put(t, 2, Param("Y", points.front().y, 2, 2));
    Put(t, 3, Param("Z", points.front().z, 2, 4));
    Put(t, 4, Param("Durchmesser", 2.0 * r, 2, 30));
    Put(t, 5, Param("Tiefe", pl.Depth, 2, 30));
    Put(t, 6, Param("X-Endpunkt", points.back().x, 2, 0));
    Put(t, 7, Param("Y-Endpunkt", points.back().y, 2, 2));
    double xmin = 9999999.0, ymin = 9999999.0, xmax = -9999999.0, ymax = -9999999.0;
    // 12 is the first place after the head. A segment takes five places, so segment k, counted
    // from 0, starts at 12 + 5k: three points make two segments in places 12..21.
    std::size_t n = 12;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const CVektor& a = points[k];
        const CVektor& b = points[k + 1];
        xmin = std::min(xmin, a.x);
        ymin = std::min(ymin, a.y);
        xmax = std::max(xmax, a.x);
        ymax = std::max(ymax, a.y);
        Put(t, n++, Param("Strecke", 0.0, 5, 30));
        Put(t, n++, Param("X-Startposition", a.x, 2, 0));
        Put(t, n++, Param("Y-Startposition", a.y, 2, 2));
        Put(t, n++, Param("X-Startposition", b.x, 2, 0));
        Put(t, n++, Param("Y-Startposition", b.y, 2, 2));
    }
    // The extents are known only after the loop, so places 8..11 of the head are filled last. The
    // first segment has already grown the table past them, and Put replaces the default entries
    // there.
    Put(t, 8, Param("X-Min", xmin, 2, 0));
    Put(t, 9, Param("Y-Min", ymin, 2, 2));
    Put(t, 10, Param("X-Max", xmax, 2, 0));
    Put(t, 11, Param("Y-Max", ymax, 2, 2));
    return true;
}

}  // namespace

// The number in the base element's name decides the layout, so entry must carry that name before
// the call. Places 1..3 hold the position; 4..9 hold direction and reference except for 18, 21 and
// 24, which use them for their own values. False means an unsupported number, a failed conversion
// or a cut that cannot be described, and t may be partly filled by then.
bool FillBaseElementParameters(CBasisEintrag& entry, CParameterArray& t, const CNewBasicElement& e,
                               const CCoordinateSystem& plane, const CCoordinateSystem& entrySys,
                               const CCoordinateSystem& bar)
{
    const std::string& name = entry.GetBasiselementName();
    // The leading letter is skipped and the rest read as a decimal number: "B000071" gives 71. A
    // name of one character or none gives 0, which the switch refuses.
    const int number = name.size() > 1 ? std::atoi(name.c_str() + 1) : 0;
    switch (number) {
    case 18:
    case 21:
    case 24:
    case 71:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77: break;
    default: return false;
    }
    if (number == 21)
        return PolylineParameters(entry, t, e, entrySys, bar);

    CVektor dir, ref, pos;
    // The direction vector is reversed on the way into the entry system. It and the reference
    // vector go as directions, the position as a point; t is still untouched if one of them fails.
    if (!ToEntry(e, e.GetZeroPoint_Directionvector() * -1.0, false, entrySys, bar, dir) ||
        !ToEntry(e, e.GetZeroPoint_Referencevector(), false, entrySys, bar, ref) ||
        !ToEntry(e, e.GetReferenceposition(), true, entrySys, bar, pos))
        return false;

    const CBasicElementDataSet& d = e.m_DataSet;
    const double milling = e.GetMillingDirection();
    t.clear();
    switch (number) {
    case 71:
        // The size is the last place used, as PutMilling at 12 fills 12 and 13. Places 1..9 stay
        // default entries until the common part after the switch writes them.
        t.resize(13);
        Put(t, 10, Param("Durchmesser", d.Circle->Diameter.Value, 2, 30));
        Put(t, 11, Param("Tiefe", d.Circle->Depth.Value, 2, 30));
        PutMilling(t, 12, milling);
        break;
    case 73: {
        t.resize(15);
        const bool rect = e.GetType() == CBasicElementDataSet::kRectangle;
        const double length = rect ? d.Rectangle->Length.Value : d.Slot->Length.Value;
        const double width = rect ? d.Rectangle->Width.Value : d.Slot->Width.Value;
        const double depth = rect ? d.Rectangle->Depth.Value : d.Slot->Depth.Value;
        // A slot has no corner radius in its data, so its ends count as half circles: a slot of 40
        // by 10 gets a radius of 5.
        const double corner = rect ? d.Rectangle->CornerRadius.Value : std::min(width, length) / 2.0;
        Put(t, 10, Param("Länge", length, 2, 30));
        Put(t, 11, Param("Breite", width, 2, 30));
        Put(t, 12, Param("Tiefe", depth, 2, 30));
        Put(t, 13, Param("Eckenradius", corner, 2, 30));
        PutMilling(t, 14, milling);
        break;
    }
    case 74:
        t.resize(16);
        Put(t, 10, Param("Teilkreis-Radius", d.Arcslot->Radius.Value, 2, 30));
        Put(t, 11, Param("Anfangswinkel", d.Arcslot->StartAngle.Value, 3, 30));
        Put(t, 12, Param("Winkel Nutlänge", d.Arcslot->EditingAngle.Value, 3, 30));
        Put(t, 13, Param("Breite", d.Arcslot->Width.Value, 2, 30));
        Put(t, 14, Param("Tiefe", d.Arcslot->Depth.Value, 2, 30));
        PutMilling(t, 15, milling);
        break;
    case 75:
        t.resize(15);
        Put(t, 10, Param("X-Abstand", d.Keyhole->Length.Value, 2, 30));
        Put(t, 11, Param("Durchmesser_1", d.Keyhole->Diameter.Value, 2, 30));
        Put(t, 12, Param("Durchmesser_2", d.Keyhole->Width.Value, 2, 30));
        Put(t, 13, Param("Tiefe", d.Keyhole->Depth.Value, 2, 30));
        PutMilling(t, 14, milling);
        break;
    case 76:
        t.resize(12);
        Put(t, 10, Param("Art 1=M 2=Z 3=F", 1.0, 4, 30));
        Put(t, 11, Param("Gewindegroesse", d.Tapedhole->Diameter.Value, 2, 30));
        Put(t, 12, Param("Tiefe", d.Tapedhole->Depth.Value, 2, 30));
        break;
    case 77:
        t.resize(13);
        Put(t, 10, Param("Durchmesser", d.Countersink->Diameter.Value, 2, 30));
        Put(t, 11, Param("Tiefe", d.Countersink->Depth.Value, 2, 30));
        Put(t, 12, Param("Winkel", d.Countersink->Angle.Value, 3, 30));
        Put(t, 13, Param("Gleichlauf(0)/Gegelauf(1)", milling, 4, 30));
        break;
    case 18: {
        t.resize(8);
        // The end point is given relative to the start. It is turned into the origin system and
        // added to the reference position, and the sum is then converted as a point.
        CVektor end = d.Line->EndPoint.GetVector();
        if (!e.GetZeroPointCoordinateSystem().RelativToMainSystem(end, false, &e.GetOriginCoordinateSystem()))
            return false;
        CVektor p2;
        if (!ToEntry(e, e.GetReferenceposition() + end, true, entrySys, bar, p2))
            return false;
        Put(t, 4, Param("X2", p2.x, 2, 30));
        Put(t, 5, Param("Y2", p2.y, 2, 30));
        Put(t, 6, Param("Z2", p2.z, 2, 30));
        Put(t, 7, Param("Durchmesser", d.Line->Width.Value, 2, 30));
        Put(t, 8, Param("Tiefe", d.Line->Depth.Value, 2, 30));
        break;
    }
    case 24: {
        t.resize(11);
        CVektor a, b;
        // Two element types share base element 24. A simple cut states its depth and length, so A
        // is the depth and B the length, along X and Y or the other way round by CuttingDirection;
        // a value other than 0 or 1 fails. An angled cut has its vectors computed from the box of
        // the side plane.
        if (e.GetType() == CBasicElementDataSet::kSimpleCut) {
            const double depth = d.SimpleCut->Depth.Value;
            const double length = d.SimpleCut->Length.Value;
            CVektor la, lb;
            if (d.SimpleCut->CuttingDirection == 0) {
                la = CVektor(depth, 0, 0);
                lb = CVektor(0, length, 0);
            } else if (d.SimpleCut->CuttingDirection == 1) {
                la = CVektor(0, depth, 0);
                lb = CVektor(length, 0, 0);
            } else {
                return false;
            }
            if (!ZeroPointToEntry(e, la, false, entrySys, bar, a) || !ZeroPointToEntry(e, lb, false, entrySys, bar, b))
                return false;
        } else if (!AngleCutVectors(e, plane, entrySys, bar, pos, dir, a, b)) {
            return false;
        }
        Put(t, 4, Param("Vektor-A.x", a.x, 2, 30));
        Put(t, 5, Param("Vektor-A.y", a.y, 2, 30));
        Put(t, 6, Param("Vektor-A.z", a.z, 2, 30));
        Put(t, 7, Param("Vektor-B.x", b.x, 2, 30));
        Put(t, 8, Param("Vektor-B.y", b.y, 2, 30));
        Put(t, 9, Param("Vektor-B.z", b.z, 2, 30));
        Put(t, 10, Param("Freischnitt", 0.0, 2, 30));
        Put(t, 11, Param("Anfahren (0=B-Vektor 1=A-Vektor)", 1.0, 4, 30));
        break;
    }
    default: break;
    }
    Put(t, 1, Param("X", pos.x, 2, 0));
    Put(t, 2, Param("Y", pos.y, 2, 2));
    Put(t, 3, Param("Z", pos.z, 2, 4));
    // 18 keeps its end point, diameter and depth in places 4..8, and 24 its two vectors in 4..9.
    // Writing direction and reference there would destroy them.
    if (number != 18 && number != 24) {
        Put(t, 4, Param("X-Direction", dir.x, 4, 0));
        Put(t, 5, Param("Y-Direction", dir.y, 4, 2));
        Put(t, 6, Param("Z-Direction", dir.z, 4, 4));
        Put(t, 7, Param("X-Reference", ref.x, 4, 0));
        Put(t, 8, Param("Y-Reference", ref.y, 4, 2));
        Put(t, 9, Param("Z-Reference", ref.z, 4, 4));
    }
    return true;
}

namespace {

// The base element of a basic element type and the text that describes it;
// no base element for other types.
struct BaseElementOfType {
    const char* base;
    unsigned description;
};
BaseElementOfType BaseElementFor(int type)
{
    // Types that share a base element differ in their description: 4 and 5 both give B000073, 10
    // and 11 both B000024. FillBaseElementParameters looks at the type again to tell them apart.
    static constexpr struct {
        int type;
        BaseElementOfType of;
    } kTypes[] = {
        {1, {"B000071", 34478}}, {2, {"B000077", 35385}},  {3, {"B000074", 34480}},  {4, {"B000073", 34479}},
        {5, {"B000073", 34481}}, {6, {"B000075", 34482}},  {7, {"B000076", 34483}},  {8, {"B000018", 533}},
        {9, {"B000021", 34538}}, {10, {"B000024", 34486}}, {11, {"B000024", 34487}},
    };
    for (const auto& t : kTypes)
        if (t.type == type)
            return t.of;
    return {"", krv::konvertierung::kTextKeinBasiselement};
}

// The side plane of the BG whose direction is closest to the axis; null when none.
const CCoordinateSystem* ClosestSidePlane(CConvertMacroBg& bg, const CVektor& axis)
{
    const CCoordinateSystem* best = nullptr;
    double bestAngle = 180.0;
    for (int i = 1; i < bg.GetProgrammingPlaneCount(); ++i) {
        const CCoordinateSystem* p = bg.GetProgrammingPlane(i);
        if (p == nullptr || (p->GetIdentifer().Type & CCoordinateSystemIdentifer::kSidePlane) == 0)
            continue;
        const double a = AngleDegrees(p->GetDirectionvector().GetVector(), axis);
        // A later plane must be closer by more than 1e-4 degrees, so of practically equal planes
        // the first one stays. A plane exactly opposite to the axis, at 180 degrees, is not taken,
        // and null is possible even with side planes present.
        if (a < bestAngle - 1e-4) {
            bestAngle = a;
            best = p;
        }
    }
    return best;
}

// A new entry of the element's machine for the macro, on the BG's data.
std::unique_ptr<CBasisEintrag> NewMacroEntry(CNewBasicElement& element, const std::string& macroName,
                                             const std::string& macroText, CConvertMacroBg& bg)
{
    auto entry = std::make_unique<CBasisEintrag>(element.GetMachineTyp());
    CBasisEintrag& e = *entry;
    // The cast gives null both without a template and for one of another class; the entry then
    // keeps the tool data it was built with.
    if (const auto* t = dynamic_cast<const CBasisEintrag*>(element.GetTemplateEntry()))
        e.m_ToolData = t->m_ToolData;
    e.SetBgDaten(bg.GetBgDaten());
    e.SetProfil(bg.GetProfilDaten());
    e.SetStatus(3);
    e.m_bCamFlag1 = true;
    e.m_bCamWinkel = true;
    e.SetMakroName(macroName);
    *e.m_pStrings[CBasisEintrag::kNameMakroText] = macroText;
    return entry;
}

// The tables that the entry is evaluated with: the BG's system, offset and
// work tables, the offset table's copy with elements 1..6 from 8..13, and the
// base element's parameters.
struct EvaluationTables {
    // The three pointers lead into the BG's own tables, so a write through them changes the BG.
    // The two arrays belong to this struct and end with it.
    CParameterArray* system = nullptr;
    CParameterArray* offsets = nullptr;
    CParameterArray* work = nullptr;
    CParameterArray offsetCopy;
    CParameterArray basis;
};

// False when the BG lacks a table or one is too short.
bool EvaluationTablesOf(CConvertMacroBg& bg, EvaluationTables& t)
{
    ParameterTabellen& tables = bg.GetBgTabellen();
    t.system = tables.Tabelle(ParameterTabellen::G);
    t.offsets = tables.Tabelle(ParameterTabellen::P);
    t.work = tables.Tabelle(ParameterTabellen::W);
    // The lengths follow from the highest index used: the offsets are read up to index 12 below,
    // and EvaluateEntry writes system element 31.
    if (t.system == nullptr || t.offsets == nullptr || t.offsets->size() < 13 || t.system->size() < 32)
        return false;
    t.offsetCopy = *t.offsets;
    for (std::size_t i = 0; i < 6; ++i)
        t.offsetCopy[i] = (*t.offsets)[i + 7];
    return true;
}

// The tool axis in the bar: the zero-point system's +Z, or the direction of
// the side plane closest to it when it stands across the origin system's +Z.
// False when it cannot be found; the entry's error then says why, if any.
bool ToolAxisOf(CNewBasicElement& element, CConvertMacroBg& bg, const CCoordinateSystem* bar, CBasisEintrag& e,
                CVektor& axis)
{
    CVektor zeroAxis, originAxis;
    if (!DirectionIn(element.GetZeroPointCoordinateSystem(), CVektor(0, 0, 1), bar, zeroAxis) ||
        !DirectionIn(element.GetOriginCoordinateSystem(), CVektor(0, 0, 1), bar, originAxis))
        return false;
    axis = zeroAxis;
    // An axis tilted by 30 degrees is kept as it is, while one at 90 is replaced by the exact
    // direction of a side plane. With 89 as the limit, a right angle with a rounding error still
    // counts as one.
    if (AngleDegrees(zeroAxis, originAxis) > 89.0) {
        const CCoordinateSystem* best = ClosestSidePlane(bg, zeroAxis);
        if (best == nullptr) {
            CFehlerDaten& f = e.FehlerInfo().m_FehlerDaten;
            f.m_nFehlerNr = krv::kErrNoMachiningMacroFits;
            f.m_nGruppe = 87;
            f.m_strMeldung = e.GetBasiselementName();
            f.m_strText1 = HostText(krv::konvertierung::kTextKeineEbene);
            return false;
        }
        axis = best->GetDirectionvector().GetVector();
    }
    return true;
}

// Where the entry lies: its machining side, that side's plane, and the
// mirroring of the element's X axis on it.
struct SidePlacement {
    // The defaults mean not placed; PlaceOnSide replaces the whole record at once, and only on
    // success. The plane is the BG's, not a copy. Of the mirror axes 0..3, 1 and 2 make the caller
    // reverse the X axis of the entry system.
    int side = -1;
    const CCoordinateSystem* sidePlane = nullptr;
    bool mirrored = false;
    int mirrorAxis = 0;
};

// The side whose plane looks against the tool axis, and the mirror axis from
// the element's X axis on that plane; false when there is none.
bool PlaceOnSide(CNewBasicElement& element, CConvertMacroBg& bg, const CCoordinateSystem* bar, const CVektor& axis,
                 SidePlacement& at)
{
    int side = -1;
    if (!CCoordinateSystem::GetIndexWorkSideFromDirectionvector(side, axis * -1.0))
        return false;
    const CCoordinateSystem* sidePlane = PlaneByName(bg, GetWorkSideName(side));
    if (sidePlane == nullptr)
        return false;
    const bool mirrored = !element.GetZeroPointCoordinateSystem().IsRightHanded();
    CVektor xAxis;
    if (!DirectionIn(element.GetOriginCoordinateSystem(), CVektor(1, 0, 0), bar, xAxis) ||
        !sidePlane->MainToRelativSystem(xAxis, false, bar))
        return false;
    int mirrorAxis;
    // The sign of the X part decides when that part is noticeable, otherwise the sign of Y. Not
    // mirrored, (1, 0, 0) gives 0 and (-1, 0, 0) gives 2; mirrored, they give 3 and 1. For (0, 1,
    // 0) the results are 2 and, mirrored, 1.
    if (std::fabs(xAxis.x) > 0.1)
        mirrorAxis = xAxis.x >= 0.0 ? (mirrored ? 3 : 0) : (mirrored ? 1 : 2);
    else
        mirrorAxis = xAxis.y >= 0.0 ? (mirrored ? 1 : 2) : (mirrored ? 3 : 0);
    at = SidePlacement{side, sidePlane, mirrored, mirrorAxis};
    return true;
}

// The entry's offset table: the entry system's origin in the bar and the
// side plane's extents.
void FillOffsetTable(CBasisEintrag& e, const CCoordinateSystem& entrySys, const CCoordinateSystem& sidePlane,
                     const CCoordinateSystem* bar)
{
    CVektor origin(0, 0, 0);
    entrySys.RelativToMainSystem(origin, true, bar);
    const CVektor ext = sidePlane.GetExpansionvector().GetVector();
    // For a plane of 100 by 60 by 20, places 4..9 hold 100, 60, 50, 30, 20 and 10. The order must
    // match kAxes below, entry by entry.
    const double values[9] = {origin.x, origin.y, origin.z, ext.x, ext.y, ext.x / 2, ext.y / 2, ext.z, ext.z / 2};
    static constexpr short kAxes[9] = {20, 22, 24, 0, 2, 0, 2, 4, 4};
    // The entries on one side of a bar have the same table: they share the
    // record of a recent one instead of each building its own, so that the
    // graphic pass memos find them equal by the record alone. Only this
    // function fills the records kept here, so equal values (to the bit)
    // make an equal table; a shared record is never written in place.
    static krv::RecentShares<CParameterArray, 8> recent;
    recent.TakeMatching(
        e.m_T[1].Anteil(),
        [&](const CParameterArray& t) {
            // Comparing the bits keeps 0.0 and -0.0 apart, which == would treat as equal. Units
            // and axes need no comparison, since the builder below gives them the same values in
            // each table.
            for (std::size_t i = 0; i < 9; ++i)
                if (std::bit_cast<std::uint64_t>(t[i].m_dWert) != std::bit_cast<std::uint64_t>(values[i]))
                    return false;
            return true;
        },
        [&] {
            CParameterArray t(9);
            for (std::size_t i = 0; i < 9; ++i) {
                t[i].m_dWert = values[i];
                t[i].m_nEinheit = 2;
                t[i].m_nAchse = kAxes[i];
            }
            return t;
        });
}

// The element's technology values and machining setting, the tool search and
// the evaluation; false when the element's priority tool cannot be set. The
// BG's system table is left as it was found either way.
bool EvaluateEntry(CBasisEintrag& e, CNewBasicElement& element, EvaluationTables& t, double tapping,
                   const CBasisEintrag* unitSource, double toolReach, const CMachiningSetting* setting)
{
    CParameterArray* system = t.system;
    // The reach limit of the tool check; no script run changes it.
    e.m_ToolData.m_ToolMax.Write().m_dSpitzenlaenge = toolReach;
    e.m_nGespeicherteAntwort = element.m_nCounterDirection;
    e.m_bStartImProfil = element.m_bStartPointInProfileAllowed;
    e.SetStatus(0);
    (*system)[19].m_dWert = 0.0;
    (*system)[12].m_dWert = element.m_dFeedRateFactor;
    (*system)[31].m_dWert = tapping;

    // The setting's target is given the base-element table, so that table must be filled before
    // this point. The setting comes before the tool search and the evaluation, so both run on the
    // entry as the setting left it.
    if (setting != nullptr) {
        EntrySettingTarget target(e, &t.basis);
        setting->ApplyToBasisEintrag(target, 2);
        e.m_nEinstellungsTabellenPosition = setting->GetTablePosition();
    }
    if (unitSource != nullptr && unitSource->GetBearbeitungseinheit() >= 0)
        e.KandidatMerken(unitSource->GetBearbeitungseinheit(), 3);

    // Puts fixed values back into the three system elements written above. The table belongs to
    // the BG and is used again after this entry, so both ways out call this, and another element
    // set above would need its line here.
    auto restore = [&] {
        (*system)[31].m_dWert = 0.0;
        (*system)[19].m_dWert = 0.0;
        (*system)[12].m_dWert = 100.0;
    };
    if (!SetPriorityToolByIdentifier(&element, &e)) {
        restore();
        return false;
    }

    // The record only points at the tables. The evaluation gets the offset copy with its moved
    // elements, while the BG's own offset table stays unchanged.
    BasisParameterSatz satz{t.work, system, &t.offsetCopy, &t.basis};
    e.Auswerten(satz, element.m_strTypeName.c_str(), true, true);
    // The entry keeps no reference into the local tables of this call.
    e.m_Umgebung.m_pTabellen[ParameterTabellen::W] = nullptr;
    // The entry outlives the tables of this call, so it is pointed at its own members instead.
    // They keep their address when the entry is handed over, because the unique_ptr moves and not
    // the object.
    e.m_Umgebung.m_pTabellen[ParameterTabellen::BT] = &e.m_T[5];
    e.m_Umgebung.m_pTabellen[ParameterTabellen::G] = &e.m_Systemparameter;
    e.m_Umgebung.m_pTabellen[ParameterTabellen::P] = &e.m_T[7];
    restore();
    return true;
}

}  // namespace

// Null comes back only when the priority tool cannot be set. Other failures return the entry as
// far as it was filled, so a non-null result does not prove that it was evaluated. The steps build
// on each other: the tool axis gives the side, the side gives the entry system, and the parameters
// are expressed in that system before the evaluation reads them.
std::unique_ptr<CBasisEintrag> SelectMachiningMacro(CNewBasicElement& element, const std::string& macroName,
                                                    const std::string& macroText, CConvertMacroBg& bg,
                                                    bool shortTapping, const CBasisEintrag* unitSource,
                                                    double toolReach, const CMachiningSetting* setting)
{
    std::unique_ptr<CBasisEintrag> entry = NewMacroEntry(element, macroName, macroText, bg);
    CBasisEintrag& e = *entry;

    // Step 2: the machine must take entries of this BG.
    CSaveMachine* proxy = g_pGlobalMachineManager != nullptr
                              ? g_pGlobalMachineManager->GetSaveMachinePointer(element.GetMachineTyp())
                              : nullptr;
    if (proxy == nullptr || !proxy->CheckBasisEintragMachine(bg.GetMaschinenPruefwert(), &e))
        return entry;

    EvaluationTables tables;
    if (!EvaluationTablesOf(bg, tables))
        return entry;

    const CCoordinateSystem* plane = element.FindReferenceSystem(CCoordinateSystemIdentifer::kSidePlane);
    const CCoordinateSystem* bar = element.FindReferenceSystem(CCoordinateSystemIdentifer::kBase);
    if (plane == nullptr || bar == nullptr)
        return entry;

    CVektor axis;
    if (!ToolAxisOf(element, bg, bar, e, axis))
        return entry;
    SidePlacement at;
    if (!PlaceOnSide(element, bg, bar, axis, at))
        return entry;
    const bool reversed = at.mirrorAxis == 1 || at.mirrorAxis == 2;
    // The entry system starts at the origin of the side plane with its Z reversed against the
    // plane's. Mirror axes 1 and 2 reverse its X as well, and a mirrored element makes it
    // left-handed.
    CCoordinateSystem entrySys(CCoordinateSystemIdentifer::kLocal, "", !at.mirrored, CVektor(0, 0, 0),
                               CVektor(0, 0, -1), reversed ? CVektor(-1, 0, 0) : CVektor(1, 0, 0), CVektor(0, 0, 0),
                               at.sidePlane);
    e.SetBearbeitungsseite(static_cast<short>(at.side));
    e.SetSpiegelachse(static_cast<short>(at.mirrorAxis));
    e.SetGespiegelt(at.mirrored);
    e.m_nZuweisungsAchse = 0;
    FillOffsetTable(e, entrySys, *at.sidePlane, bar);

    // Base element by type.
    const int type = element.GetType();
    const BaseElementOfType of = BaseElementFor(type);
    const std::string base = of.base;
    const unsigned description = of.description;
    // This value goes into system element 31 for the evaluation: 5 or 11 for type 7, depending on
    // shortTapping, and 0 for the other types, which is also what that element is reset to
    // afterwards.
    const double tapping = type == 7 ? (shortTapping ? 5.0 : 11.0) : 0.0;
    if (type == 10 && (element.m_DataSet.SimpleCut->m_nSideCut & 1) != 0)
        e.m_nFlags |= 0x200;
    *e.m_pStrings[CBasisEintrag::kNameDritter] = HostText(description);
    // The description is already stored, so an entry for a type without a base element goes back
    // with the text chosen for that case.
    if (base.empty())
        return entry;
    // The name has to be set first, because FillBaseElementParameters reads the number of the
    // layout from it.
    e.SetBasiselementName(base);
    if (!FillBaseElementParameters(e, tables.basis, element, *at.sidePlane, entrySys, *bar))
        return entry;

    if (!EvaluateEntry(e, element, tables, tapping, unitSource, toolReach, setting))
        return nullptr;
    return entry;
}
