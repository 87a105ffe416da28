/*
 * Turns a tool record into shapes that can be drawn. SetToolData compares the new record with the
 * stored one, stores it, and rebuilds the holder contour, the body, or both. The tool type selects
 * one of four body builders, which fill the shared array m_KoerperDaten after it has been emptied.
 * Each builder sets its kind member last, so an early return leaves the kind at none.
 * GetFormContour delivers the side contour that the form body is completed from.
 */
#include "machine/ToolData_3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/Curve.h"
#include "foundation/CurveElement.h"
#include "foundation/DxfDaten.h"
#include "foundation/DxfGraphikAttribute.h"
#include "foundation/DxfZeichnen.h"
#include "foundation/HostTexts.h"
#include "foundation/Tesselation.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "platform/Files.h"

namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;
constexpr double kArcStepHolder = 0.02;
constexpr double kTessTolerance = 0.05;
constexpr double kFormPointDistance = 0.05;
constexpr double kFormJoinDistance = 0.1;
constexpr const char* kHolderLayer = "ROTATION";
constexpr const char* kQuarterCircleArticle = "630517";

double Deg(double rad)
{
    return rad * kDegPerRad;
}

bool Differs(double a, double b)
{
    return std::fabs(a - b) > CToolData_3D::kAenderungsToleranz;
}

// Type and article number are compared exactly, the dimensions with the tolerance of Differs. The
// article number counts as a dimension would, because GetFormContour chooses a type 7 contour by
// it.
bool BodyChanged(const CToolData& a, const CToolData& b)
{
    return a.m_nWzTyp != b.m_nWzTyp || Differs(a.m_dHalterLaenge, b.m_dHalterLaenge) ||
           Differs(a.m_dLaenge1, b.m_dLaenge1) || Differs(a.m_dLaenge2, b.m_dLaenge2) ||
           Differs(a.m_dLaenge3, b.m_dLaenge3) || Differs(a.m_dSchneidenbreite, b.m_dSchneidenbreite) ||
           Differs(a.m_dStufe1, b.m_dStufe1) || Differs(a.m_dRadius1, b.m_dRadius1) ||
           Differs(a.m_dRadius2, b.m_dRadius2) || Differs(a.m_dRadius3, b.m_dRadius3) ||
           Differs(a.m_dSpitzenlaenge, b.m_dSpitzenlaenge) || Differs(a.m_dStufe3, b.m_dStufe3) ||
           Differs(a.m_dWinkel, b.m_dWinkel) || a.m_strArtikelNr != b.m_strArtikelNr;
}

// atan(t / r) in degrees, at most 60; 0 unless t > 0 and r > 0.1.
double TipAngle(double t, double r)
{
    // Written as a negated condition so that NaN also gives 0. With t = 5 and r = 5 the result is
    // 45 degrees; t = 20 and r = 5 would give about 76 and is cut to 60.
    if (!(t > 0.0 && r > 0.1))
        return 0.0;
    return std::min(Deg(std::atan(t / r)), 60.0);
}

void AddScaled(CVektorArray& data, std::initializer_list<std::pair<double, double>> points, double scale)
{
    for (const auto& [x, y] : points)
        data.Add(CVektor(x * scale, y * scale, 0.0));
}

// (0, radius, 0) turned about Z by the angle.
CVektor ToothPoint(double radius, double angle)
{
    CVektor p(0.0, radius, 0.0);
    p.Drehung_C(angle);
    return p;
}

bool GetTool(const CToolPlace& place, CToolData& tool)
{
    // A missing manager and an unknown machine key end the same way, with false and no tool.
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(place.m_nMaschine) : nullptr;
    return proxy != nullptr && proxy->GetToolData(place, tool);
}

}  // namespace

std::unique_ptr<CToolData_3D> CToolData_3D::FromToolPlace(const CToolPlace& place)
{
    CToolData tool;
    if (!GetTool(place, tool))
        return nullptr;
    // The new object holds a default tool record, so SetToolData builds a holder or body just
    // where the record read differs from those defaults.
    auto shapes = std::make_unique<CToolData_3D>();
    shapes->SetToolData(tool);
    return shapes;
}

bool CToolData_3D::SetToolPlace(const CToolPlace& place)
{
    CToolData tool;
    if (!GetTool(place, tool))
        return false;
    SetToolData(tool);
    return true;
}

void CToolData_3D::SetToolData(const CToolData& tool)
{
    // Both comparisons need the old record and must run before m_Tool is overwritten; the builders
    // in turn read m_Tool and must run after it.
    const bool holderChanged = tool.m_strHalterName != m_Tool.m_strHalterName;
    const bool bodyChanged = BodyChanged(tool, m_Tool);
    m_Tool = tool;
    if (holderChanged) {
        m_nHalterArt = kHalterKeiner;
        m_HalterPunkte.RemoveAll();
        BuildHolder();
    }
    if (bodyChanged) {
        // Kind and arrays are cleared before the switch, so a type without a builder, or a builder
        // that gives up, shows no remains of the previous body.
        m_nKoerperArt = kKoerperKeiner;
        m_Dreiecke.RemoveAll();
        m_KoerperDaten.RemoveAll();
        m_vKoerper2 = CVektor(0.0, 0.0, 0.0);
        switch (m_Tool.m_nWzTyp) {
        case 1: BuildDrillBody(); break;
        case 2: BuildMillingBody(); break;
        case 4: BuildDiscBody(); break;
        case 6:
        case 7:
        case 12: BuildFormBody(); break;
        default: break;
        }
    }
}

void CToolData_3D::BuildHolder()
{
    const std::string& name = m_Tool.m_strHalterName;
    if (name == LoadHostText(krv::kTextKeinHalter) || g_pGlobalMachineManager == nullptr)
        return;
    // The holder name comes from tool data: it names a file of the tool
    // directory, nothing else.
    const std::string fileName = name + ".dxf";
    if (!krv::IsSafeName(fileName))
        return;
    const std::string dir = g_pGlobalMachineManager->GetDirectoryTools(-1);
    if (dir.empty())
        return;
    CDxfDaten drawing;
    if (drawing.DxfDateiLesen(krv::SafeJoin(krv::FromWindowsPath(dir), fileName)) != kDxfGelesen)
        return;
    // Other layers of the drawing are dropped before it is converted, so their lines cannot get
    // into the contour.
    std::erase_if(drawing.m_Layers, [](const CDxfLayerElement& layer) { return layer.m_strName != kHolderLayer; });
    if (drawing.m_Layers.empty() || drawing.m_Layers.front().m_Elements.empty())
        return;
    // The arc step has to be set before the conversion, which fills m_Segments read below.
    drawing.m_dArcStep = kArcStepHolder;
    CDxfGraphikAttribute request;
    DxfDatenZeichnen(drawing, nullptr, request, 1, kDxfModusSegmente);
    if (drawing.m_Segments.GetSize() == 0)
        return;
    // The drawing's X is mirrored and its Y becomes Z: the point (3, 7) turns into (-3, 0, 7).
    auto turned = [](const CVektor& p) { return CVektor(-p.x, 0.0, p.y); };
    // The segments are taken as one connected chain: the first start point, then each end point,
    // so n segments give n + 1 points. Gaps between segments would be bridged without notice.
    m_HalterPunkte.Add(turned(drawing.m_Segments[0].m_Start));
    for (int i = 0; i < drawing.m_Segments.GetSize(); ++i)
        m_HalterPunkte.Add(turned(drawing.m_Segments[i].m_Ende));
    // Moves the contour out to the larger of the two radii and down by half the holder length; a
    // length of 40 shifts Z by -20.
    m_HalterPunkte.Verschieben(
        CVektor(std::max(m_Tool.m_dRadius4, m_Tool.m_dHalterRadius), 0.0, -m_Tool.m_dHalterLaenge * 0.5));
    // The contour is kept running from the lower to the higher Z end, whichever way it was drawn.
    if (m_HalterPunkte[0].z > m_HalterPunkte[m_HalterPunkte.GetSize() - 1].z)
        m_HalterPunkte.Umkehren();
    m_nHalterArt = kHalterRotation;
}

// Stores 8 section points followed by 5 parameter vectors, 13 entries in all. No member records
// where the points end, so a change to either number or to the order affects whoever reads the
// array.
void CToolData_3D::BuildDrillBody()
{
    const double r = m_Tool.m_dRadius1;
    const double l = m_Tool.m_dLaenge1 - m_Tool.m_dLaenge2 - m_Tool.m_dHalterLaenge;
    // The points are given in quarters of the radius: with r = 8 the scale is 2, so (4, 0) becomes
    // (8, 0) and (3.5, 2) becomes (7, 4).
    AddScaled(m_KoerperDaten, {{4, 0}, {3.5, 2}, {0, 1}, {-3.5, 2}, {-4, 0}, {-3.5, -2}, {0, -1}, {3.5, -2}}, r * 0.25);
    m_KoerperDaten.Add(CVektor(l, r, r));
    // The second value is the number of whole 0.2 steps in l - 10, so l = 60 gives 250.
    m_KoerperDaten.Add(CVektor(2.0, std::trunc((l - 10.0) / 0.2), l - 10.0));
    // The tip takes up at most half of the free length l, before TipAngle applies its own limit.
    m_KoerperDaten.Add(CVektor(0.0, 0.0, TipAngle(std::min(m_Tool.m_dSpitzenlaenge, l * 0.5), r)));
    m_KoerperDaten.Add(CVektor(1.0, 0.75, 0.0));
    m_KoerperDaten.Add(CVektor(0.75, 0.75, 0.75));
    m_nKoerperArt = kKoerperGeneriert;
}

// Same layout as the drill body, but with 11 section points before the 5 parameter vectors. The
// tip is limited by half the cutting width here, not by half the free length.
void CToolData_3D::BuildMillingBody()
{
    const double r = m_Tool.m_dRadius1;
    const double l = m_Tool.m_dLaenge1 - m_Tool.m_dLaenge2 - m_Tool.m_dHalterLaenge;
    const double w = m_Tool.m_dSchneidenbreite;
    AddScaled(m_KoerperDaten,
              {{4, 0},
               {4, 1},
               {3.5, 1},
               {2.5, 2.5},
               {0, 3.5},
               {-2.5, 2.5},
               {-3.5, 0},
               {-2.5, -2.5},
               {0, -3.5},
               {-0.7, 0.7},
               {3.5, 0}},
              r * 0.25);
    m_KoerperDaten.Add(CVektor(l, r, r));
    m_KoerperDaten.Add(CVektor(1.5, 60.0, w));
    m_KoerperDaten.Add(CVektor(0.0, 0.0, TipAngle(std::min(m_Tool.m_dSpitzenlaenge, w * 0.5), r)));
    m_KoerperDaten.Add(CVektor(1.0, 0.75, 0.0));
    m_KoerperDaten.Add(CVektor(0.75, 0.75, 0.75));
    m_nKoerperArt = kKoerperGeneriert;
}

void CToolData_3D::BuildDiscBody()
{
    const double r = m_Tool.m_dRadius1;
    const double w = m_Tool.m_dSchneidenbreite;
    // Teeth: the integer part of r * 0.48; a disc without teeth has no body.
    const double teeth = std::trunc(r * 0.48);
    const double bigR = r - 8.0;
    // bigR of at least 2.4 keeps every asin argument below within 1, so r must be at least 10.4.
    // The negated comparisons also reject NaN, and the upper limit keeps the conversion to int in
    // range.
    if (!(teeth >= 1.0) || !(bigR >= 2.4) || teeth > 100000.0)
        return;
    const int n = static_cast<int>(teeth);
    // The pitch is negative, so the teeth follow each other in the negative direction of rotation.
    // With r = 100 there are 48 teeth and the pitch is -7.5 degrees.
    const double pitch = -360.0 / n;
    const double start = Deg(std::asin(1.3 / (r - 3.0))) + pitch;

    // One tooth runs from the root radius r - 8 through r - 3 up to r - 1 and back to the root.
    // Its last point lies just short of the next tooth's first, so the copies join into one
    // outline of 5 * n points.
    const CVektor tooth[5] = {
        ToothPoint(bigR, 0.0),
        ToothPoint(bigR, -Deg(std::asin(2.0 / bigR))),
        ToothPoint(bigR + 5.0, -Deg(std::asin(4.0 / (bigR + 5.0)))),
        ToothPoint(bigR + 7.0, Deg(std::asin(2.4 / (bigR + 7.0))) + pitch),
        ToothPoint(bigR, Deg(std::asin(2.4 / bigR)) + pitch),
    };
    CVektorArray outline;
    for (int k = 0; k < n; ++k)
        for (const CVektor& p : tooth) {
            CVektor q = p;
            if (k > 0)
                q.Drehung_C(pitch * k);
            outline.Add(q);
        }
    // The positive winding rule used below depends on the direction of the outline, so one of the
    // two directions is reversed first.
    if (outline.GetUmlaufsinn() == 1)
        outline.Umkehren();

    {
        // The lock must last until the triangle list has been assigned to m_Dreiecke, which is why
        // the block encloses all three steps and the assignment.
        auto lock = CTesselation::ErgebnisSperren();
        CTesselation tesselation;
        tesselation.SetKontur(0, outline);
        tesselation.Tesselieren(false, CTesselation::kWindingPositive, kTessTolerance);
        m_Dreiecke = tesselation.GetDreieckListe();
    }

    // The array starts with the 5 * n outline points; the 5 parameter vectors follow them.
    m_KoerperDaten = outline;
    double e = std::min(m_Tool.m_dHalterRadius, m_Tool.m_dRadius4);
    if (r < 20.0 && m_Tool.m_dRadius2 > 0.0)
        e = m_Tool.m_dRadius2;
    m_KoerperDaten.Add(CVektor(w, e, r));
    m_KoerperDaten.Add(CVektor(0.0, 1.0, w - 0.6));
    m_KoerperDaten.Add(CVektor(0.3, r, 0.0));
    m_KoerperDaten.Add(CVektor(0.5, 0.5, 0.5));
    m_KoerperDaten.Add(CVektor(0.75, 0.75, 0.75));
    m_vKoerper1 = CVektor(0.0, r - 3.0, 0.0);
    m_vKoerper2 = CVektor(2.6, 6.0, w);
    m_dStartWinkel = start;
    m_dTeilungWinkel = pitch;
    m_nMuster = kMusterScheibe;
    m_nKoerperArt = kKoerperGeneriert;
}

void CToolData_3D::BuildFormBody()
{
    CVektorArray points;
    // With no curve elements a type 7 tool gets a contour only for the quarter-circle article.
    // That contour ends at the cutting width, so the width written back to m_Tool stays the same.
    if (!GetFormContour(m_Tool, points, nullptr))
        return;
    const CToolData& t = m_Tool;
    double a = (t.m_nWzTyp == 6 || t.m_nWzTyp == 7)
                   ? std::max(0.0, t.m_dLaenge1 - t.m_dSchneidenbreite - t.m_dHalterLaenge)
                   : t.m_dLaenge2;
    double e = t.m_dLaenge1 - t.m_dHalterLaenge;
    // The length a is taken off only when the radius and both lengths leave room for a separate
    // section. For type 6 with m_dLaenge1 = 100, holder length 40 and width 20, a is 40 and e
    // falls from 60 to 20, then to 10 when halved.
    if (t.m_dRadius2 > 1.0 && a > 1.0 && t.m_dLaenge1 > t.m_dHalterLaenge + a)
        e -= a;
    e *= 0.5;
    const double r = t.m_dRadius1;
    // Must be read before the shift, because r is added to it again below.
    const double x = points[points.GetSize() - 1].x;
    // After the shift the contour starts at Z = -e and the closing point lies at +e, which centres
    // the body on Z = 0.
    points.Verschieben(CVektor(r, 0.0, -e));
    points.Add(CVektor(r + x, 0.0, t.m_dSchneidenbreite - e));
    points.Add(CVektor(r + x, 0.0, e));
    // Going backwards keeps the lower indices valid after a removal. The closing points can
    // coincide, as when w - e equals e; the first point always stays.
    for (int i = points.GetSize() - 1; i >= 1; --i)
        if ((points[i] - points[i - 1]).Betrag() < kFormPointDistance)
            points.PunktEntfernen(i);
    m_KoerperDaten = points;
    m_nKoerperArt = kKoerperRotation;
}

// Points are appended, so entries already in the array are kept and success is judged by the
// growth since the call began.
bool GetFormContour(CToolData& tool, CVektorArray& points, const CCurve* elements)
{
    const double w = tool.m_dSchneidenbreite;
    if (w < 0.1)
        return false;
    const int before = points.GetSize();
    switch (tool.m_nWzTyp) {
    case 6: {
        const double h = w - tool.m_dLaenge2;
        // With w = 20, m_dLaenge2 = 5 and an angle of 45 degrees, h and s are 15 and the last
        // point is (-15, 0, 20).
        const double s = std::tan(tool.m_dWinkel / kDegPerRad) * h;
        points.Add(CVektor(0.0, 0.0, 0.0));
        points.Add(CVektor(0.0, 0.0, tool.m_dLaenge2));
        points.Add(CVektor(-s, 0.0, h + tool.m_dLaenge2));
        break;
    }
    case 12: {
        const double d = tool.m_dRadius1 - tool.m_dRadius3;
        const double beta = std::fabs(tool.m_dWinkel * 0.5) / kDegPerRad;
        double f = (beta > 0.1 && beta < 89.9) ? d / std::tan(beta) : 0.0;
        // The slope ends at the cutting width at the latest. If it reaches it, the straight part
        // above is left out, as it would have no length.
        f = std::min(f, w);
        points.Add(CVektor(-d, 0.0, 0.0));
        points.Add(CVektor(0.0, 0.0, f));
        if (w > f)
            points.Add(CVektor(0.0, 0.0, w));
        break;
    }
    case 7:
        if (elements != nullptr && elements->GetSize() > 0) {
            for (int i = 0; i < elements->GetSize(); ++i) {
                const CCurveElement& element = elements->GetAt(i);
                const CVektor startPoint = element.GetStartpunkt();
                // Neighbouring elements share their joint: a start point is added only as the
                // first point of this call or after a gap of more than 0.1.
                if (points.GetSize() == before ||
                    (points[points.GetSize() - 1] - startPoint).Betrag() > kFormJoinDistance)
                    points.Add(startPoint);
                if (element.GetTyp() == CCurveElement::kBogen) {
                    CVektorArray arc;
                    element.BogenInPunkte(arc);
                    // Index 0 is skipped because the start of the arc has been dealt with above.
                    for (int k = 1; k < arc.GetSize(); ++k)
                        points.Add(arc[k]);
                } else {
                    points.Add(element.GetEndpunkt());
                }
            }
        } else if (tool.m_strArtikelNr == kQuarterCircleArticle) {
            const CVektor centre(-10.0, 0.0, 5.5);
            points.Add(CVektor(0.0, 0.0, 0.0));
            points.Add(CVektor(0.0, 0.0, 5.5));
            CVektor v(10.0, 0.0, 0.0);
            // Six steps of 15 degrees cover the quarter circle of radius 10; the loop stops before
            // a point would rise above the width w.
            for (int step = 0; step < 6; ++step) {
                CVektor next = v;
                next.Drehung_B(-15.0);
                if (next.z + 5.5 > w)
                    break;
                v = next;
                points.Add(v + centre);
            }
            // Beyond the quarter circle the closing point stays on its top.
            const double dz = w - 5.5;
            // Solves the circle equation for X at height w. With w = 12.5, dz is 7 and X is
            // sqrt(51) - 10, about -2.86, after two arc points.
            points.Add(CVektor(std::sqrt(std::max(0.0, 100.0 - dz * dz)) - 10.0, 0.0, w));
        }
        // Without new points the tool keeps its cutting width.
        if (points.GetSize() > before)
            tool.m_dSchneidenbreite = points[points.GetSize() - 1].z;
        break;
    default:
        points.Add(CVektor(0.0, 0.0, 0.0));
        points.Add(CVektor(0.0, 0.0, w));
        break;
    }
    return points.GetSize() > before;
}
