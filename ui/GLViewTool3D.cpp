/*
 * Turns a tool record into collision boxes and draws them as solids, with an optional dimension
 * line on top. SetTool does the building: it fills the one spindle contour the view keeps,
 * computes the box corners and zooms to them. ShowDimension then picks two of those corners for a
 * dialog field and stores them in view axes, and DrawObjects paints boxes and dimension from that
 * stored state. SetTool therefore has to run before ShowDimension, and a new tool needs a new
 * ShowDimension call because the stored points are not measured again. The mouse and key handlers
 * add the ruler, the zoom window and the cursor readout.
 */
#include "ui/GLViewTool3D.h"

#include <GL/gl.h>

#include <QMouseEvent>
#include <QStatusBar>

#include <cmath>
#include <span>

#include "collision/ContourSpindel.h"
#include "foundation/KollQuader.h"
#include "machine/ToolData_3D.h"
#include "platform/Text.h"
#include "ui/GlCollisionBox.h"
#include "ui/GlRoundBodies.h"
#include "ui/GlSink.h"
#include "ui/ToolDialogServices.h"
#include "ui/ToolFields.h"
#include "ui/UiMessages.h"

using namespace krv::gl;
namespace tool = krv::ui::tool;

namespace {

// Machine axes to view axes: (x, y, z) -> (-y, z, -x).
CVektor ToView(const CVektor& p)
{
    // A pure rotation, so handedness is kept: machine (10, 20, 30) becomes view (-20, 30, -10).
    // Two axes change sign, so a minimum corner does not stay a minimum after the change.
    return CVektor(-p.y, p.z, -p.x);
}

// An angle that was never set holds the marker kUnset, which must not reach a rotation as a
// number; it counts as 0.
double Angle(double a)
{
    return a == CSchwenkwinkel::kUnset ? 0.0 : a;
}

constexpr int kDimensionL = 1032;
constexpr int kDimensionC = 1049;
constexpr int kDimensionL2 = 2259;
constexpr int kDimensionD1 = 2263;
constexpr int kDimensionD2 = 2267;
constexpr int kDimensionH1 = 2284;
constexpr int kDimensionW1 = 2273;
constexpr int kDimensionH2 = 1866;
constexpr int kDimensionW2 = 1868;

}  // namespace

CGLViewTool3D::CGLViewTool3D(QWidget* parent) : CGLCommon(parent)
{
    m_strRuntimeClass = "CGLViewTool3D";
    m_nSnapTargets |= 1;
    m_nSnapFeatures = 1 | 2;
    m_dTransparency = 0.4;
    SetTranparency(m_dTransparency);
    // The context menu: the common commands under the host's texts.
    QMenu* view = m_menu.addMenu(QString::fromStdString(krv::Cp1252ToUtf8(krv::ui::HostText(kMenu))));
    for (int id : {kCmdTransparency100, kCmdTransparency80, kCmdTransparency60, kCmdTransparency40, kCmdTransparency20,
                   kCmdTransparency0, kCmdRuler, kCmdTrackingPause, kCmdZoomWindow, kCmdZoomAll, kCmdProjection}) {
        QAction* a = view->addAction(QString::fromStdString(krv::Cp1252ToUtf8(krv::ui::HostText(id))));
        a->setData(id);
        // The id is captured by value because the loop variable is gone when the action fires.
        // Passing this as context ends the connection together with the view.
        QObject::connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
}

// Defined here and not in the header, where CToolData_3D and CContourSpindel are only declared:
// the unique_ptr members need the complete types to delete them.
CGLViewTool3D::~CGLViewTool3D() = default;

void CGLViewTool3D::OnInitialUpdate()
{
    CGLCommon::OnInitialUpdate();
    SetBackgroundColorRef(0xFFFFFF);
    m_dTransparency = 1.0;
    SetTranparency(m_dTransparency);
    ResetView();
    ResetInteraction();
    SetRotation(0.0, 0.0);
    update();
}

void CGLViewTool3D::OnUpdate(COpenGL* /*sender*/, long hint, CObject* object)
{
    switch (hint) {
    case kHintViewColors: Redraw(); break;
    case kHintZoomAll: OnZoomAll(); break;
    case kHintStatusBar:
        // A status bar reaches the view through SetStatusBar; a hint's
        // object is never one, so this hint only forgets the bar.
        (void)object;
        m_pStatusBar = nullptr;
        break;
    default: Redraw(); break;
    }
}

// Rebuilds everything shown for the tool. The 3-D shapes and the spindle contour are fetched once
// and reused by later calls; only the contour's box list is made anew each time. If the contour
// cannot be had or its boxes cannot be built, the method returns before the zoom.
void CGLViewTool3D::SetTool(const CToolData& tool)
{
    m_ToolData = tool;
    krv::ui::ToolDialogServices& services = krv::ui::GetToolDialogServices();
    if (!m_pTool3D)
        m_pTool3D = services.ToolShapes(m_ToolData.m_ToolPlace);
    m_pTool3D->SetToolData(m_ToolData);

    // A long tool lies along the longer side of the window.
    const bool wide = width() > height();
    const bool tall = height() > width();
    const double L = m_ToolData.m_dLaenge1;
    const double twoR = 2.0 * m_ToolData.m_dRadius1;
    // A -90 degree turn lays the tool on its side. With length 200 and radius 10 in an 800 by 400
    // window, 200 > 20 and the tool is turned; a disc of length 20 and radius 60 is turned in a
    // tall window, as 20 < 120. A square window never turns it.
    const double angle = (wide && L > twoR) || (tall && L < twoR) ? -90.0 : 0.0;

    if (!m_pSpindleContour &&
        !services.GetSpindleContour(m_ToolData.m_ToolPlace, m_ToolData.m_ToolPlace.m_nStockNr, m_pSpindleContour))
        return;
    if (!m_pSpindleContour)
        return;
    CContourSpindel& contour = *m_pSpindleContour;
    contour.m_Quader.clear();
    // The root box must be the first one: it carries the turn for the whole tool, and
    // DrawDimension reads the angle back from the front of the list.
    CKollQuader root;
    root.Einfuegdrehung = CSchwenkwinkel(angle, 0.0, 0.0);
    contour.m_Quader.push_back(root);
    contour.m_nId = 0;
    const ToolDisplayInfo display{!m_pTool3D->m_HalterPunkte.IsEmpty(), m_pTool3D->m_nKoerperArt};
    try {
        contour.WerkzeugQuaderErzeugen(m_ToolData, 0, services.MachineVariables(), 0.0, 0.0, 0.0, &display);
    } catch (const std::exception&) {
        return;  // the boxes could not be built: nothing new to show
    }
    // Corners first: ShowDimension later measures between these Eckpunkte and does not compute
    // them itself.
    for (CKollQuader& q : contour.m_Quader)
        q.EckpunkteBerechnen();
    EinfuegdrehungenAnwenden(std::span<CKollQuader>(contour.m_Quader), CSchwenkwinkel(0.0, 0.0, 0.0),
                             contour.GetSpindelTyp());
    CVektor lo, hi;
    if (contour.GetMinMax(lo, hi)) {
        // The bounds in view axes, turned by the view's rotation, fill the view.
        const CVektor a = ToView(lo), b = ToView(hi);
        // ToView negates y and x, so lo and hi can change places: machine y from -10 to 30 becomes
        // view x from 10 to -30. Each pair is sorted again before it is used as a range.
        double xmin = std::min(a.x, b.x), xmax = std::max(a.x, b.x);
        double ymin = std::min(a.y, b.y), ymax = std::max(a.y, b.y);
        double zmin = std::min(a.z, b.z), zmax = std::max(a.z, b.z);
        GetRotatedBounds(xmin, xmax, ymin, ymax, zmin, zmax);
        ZoomToBoxWithMargin(CVektor(xmin, ymin, 0.0), CVektor(xmax, ymax, 0.0));
    }
    Redraw();
}

// Tool bodies with a 3-D contour or kind take their shape from this view's own data, the other
// active boxes are drawn as plain collision boxes. The dimension comes last and does not depend on
// which boxes are active.
void CGLViewTool3D::DrawObjects()
{
    if (m_pSpindleContour) {
        for (const CKollQuader& box : m_pSpindleContour->m_Quader) {
            if (!box.AnzeigeAktiv)
                continue;
            if (box.Koerper3D == kKoerperWerkzeugKontur3D || box.Koerper3D == kKoerperWerkzeugArt3D)
                DrawToolBody(box);
            else
                DrawCollisionBox(box, static_cast<float>(getTransparency()));
        }
    }
    if (m_bShowDimension)
        DrawDimension();
}

void CGLViewTool3D::DrawToolBody(const CKollQuader& box)
{
    Sink().PushMatrix();
    const CVektor e = ToView(box.Einfuegvektor);
    Sink().Translate(e.x, e.y, e.z);
    // The reference turn applies only when all three axes are enabled. Machine Z is view y,
    // machine Y is view -x and machine X is view -z, which is why C turns about y and B and A are
    // negated.
    if (box.CDrehenAktiv && box.BDrehenAktiv && box.ADrehenAktiv) {
        Sink().Rotate(Angle(box.Bezugsdrehung.C), 0.0, 1.0, 0.0);
        Sink().Rotate(-Angle(box.Bezugsdrehung.B), 1.0, 0.0, 0.0);
        Sink().Rotate(-Angle(box.Bezugsdrehung.A), 0.0, 0.0, 1.0);
    }
    // The body from the view's own 3-D data, not the manager's.
    const CToolData_3D* shapes = m_pTool3D.get();
    DrawCollisionBoxBody(box, box.Einfuegdrehung.A, box.Einfuegdrehung.B, box.Einfuegdrehung.C,
                         static_cast<float>(getTransparency()), [shapes](const CToolPlace&) { return shapes; });
    Sink().PopMatrix();
}

void CGLViewTool3D::DrawDimension()
{
    if (!m_pSpindleContour || m_pSpindleContour->m_Quader.empty())
        return;
    CVektor d = m_vDimEnd - m_vDimStart;
    double phi = -Angle(m_pSpindleContour->m_Quader.front().Einfuegdrehung.A);
    if (m_bDimAcross)
        phi += 90.0;
    // The winding of an arrowhead flips with its direction, so with culling on one of the two
    // would vanish.
    glDisable(GL_CULL_FACE);
    Sink().PushMatrix();
    Sink().Translate(m_vDimStart.x, m_vDimStart.y, 300.0);
    SetMaterialColor(0.0f, 0.0f, 1.0f, 1.0f);
    Color(0.0f, 0.0f, 1.0f, 1.0f);
    d.Drehung_C(-phi);
    Sink().Rotate(phi, 0.0, 0.0, 1.0);
    // The dimension line stands 15 units left of the leftmost point, and the extension lines run
    // 15 further. With d.x = -8 they end at -38 and the line is at -23; with d.x = 5 the values
    // are -30 and -15.
    const double x0 = d.x < 0.0 ? d.x : 0.0;
    const double half = std::fabs(d.y) / 2.0;
    const double xl = x0 - 15.0;
    auto line = [](double ax, double ay, double bx, double by) {
        Begin(kLineStrip);
        Vertexf(ax, ay, 0.0);
        Vertexf(bx, by, 0.0);
        End();
    };
    // An arrowhead with its tip at (x, y), its base 5 units away along dir, 4 wide.
    auto arrow = [](double x, double y, double dir) {
        Begin(kTriangles);
        Vertexf(x, y, 0.0);
        Vertexf(x - 2.0, y + 5.0 * dir, 0.0);
        Vertexf(x + 2.0, y + 5.0 * dir, 0.0);
        End();
    };
    line(0.0, 0.0, x0 - 30.0, 0.0);
    line(d.x, d.y, x0 - 30.0, d.y);
    const double sign = d.y >= 0.0 ? 1.0 : -1.0;
    // Above 30 units the arrows fit between the extension lines: for 100, two halves meet at 50.
    // For 20 they go outside instead, with tails from 0 to -12 and from 20 to 32, both tips still
    // touching the extension lines.
    if (half > 15.0) {
        line(xl, 0.0, xl, sign * half);
        line(xl, d.y, xl, d.y - sign * half);
        arrow(xl, 0.0, sign);
        arrow(xl, d.y, -sign);
    } else {
        line(xl, 0.0, xl, -sign * 12.0);
        line(xl, d.y, xl, d.y + sign * 12.0);
        arrow(xl, 0.0, -sign);
        arrow(xl, d.y, sign);
    }
    Sink().PopMatrix();
    glEnable(GL_CULL_FACE);
}

// Switches the dimension off first and on again only at the end, so each early return leaves it
// hidden. At least two boxes are needed, because the last is taken as the tool body and the one
// before it as the shank.
void CGLViewTool3D::ShowDimension(int controlId)
{
    m_bShowDimension = false;
    if (!m_pSpindleContour || m_pSpindleContour->m_Quader.size() < 2) {
        Redraw();
        return;
    }
    const std::vector<CKollQuader>& q = m_pSpindleContour->m_Quader;
    const int n = static_cast<int>(q.size());
    CToolData& t = m_ToolData;
    const CKollQuader& toolBox = q[n - 1];
    const CKollQuader& shankBox = q[n - 2];
    // Box 0 is the root that SetTool added. A neutral spindle box directly after it is skipped, so
    // the holder zones begin at 1 or 2.
    const int firstZone = n > 2 && q[1].QuaderTyp == kQuaderNeutralSpindel ? 2 : 1;
    // With a second zone, that zone's box comes first and zone 1 follows it: behind a neutral
    // spindle box, firstZone is 2 and zone1 is 3. Without it both indices name the same box.
    const bool zone2 = tool::H2(t) > 1.0 && tool::W2(t) > 1.0 && tool::H1(t) > tool::H2(t);
    const int zone1 = zone2 ? firstZone + 1 : firstZone;
    auto corner = [&](int box, int c) -> CVektor {
        return box >= 0 && box < n ? q[static_cast<std::size_t>(box)].Eckpunkte[c] : CVektor();
    };
    const bool zoneBoxesExist = firstZone < n && zone1 < n;
    // Unit vector along the tool body; lengths without a box of their own, such as C, are laid off
    // along it.
    CVektor u = toolBox.Eckpunkte[2] - toolBox.Eckpunkte[1];
    u.Normalize();
    // A shank counts only if it leaves room beside the holder: L 150, H1 60 and L2 40 pass, since
    // 150 > 100.
    const bool shank = tool::L2(t) > 1.0 && tool::R2(t) > 1.0 && tool::L(t) > tool::H1(t) + tool::L2(t);
    const bool disc = t.m_nWzTyp == CToolData::kScheibenfraeser;

    bool across = false;
    CVektor a, b;
    switch (controlId) {
    case kDimensionL:
        if (!zoneBoxesExist)
            return;
        a = toolBox.Eckpunkte[1], b = corner(firstZone, 2);
        break;
    case kDimensionC: a = toolBox.Eckpunkte[1], b = a + u * tool::C(t); break;
    case kDimensionL2:
        if (shank && !disc) {
            a = shankBox.Eckpunkte[1], b = shankBox.Eckpunkte[2];
        } else if (disc) {
            if (tool::L2(t) > 0.0 && tool::R2(t) > 0.0) {
                a = shankBox.Eckpunkte[2], b = shankBox.Eckpunkte[1];
            } else {
                const CVektor m = (toolBox.Eckpunkte[0] + toolBox.Eckpunkte[1]) / 2.0;
                a = m - u * tool::L2(t), b = m;
            }
        } else if (t.m_nWzTyp == CToolData::kFormfraeser) {
            a = toolBox.Eckpunkte[1], b = a + u * tool::L2(t);
        } else {
            const CVektor m = (toolBox.Eckpunkte[2] + toolBox.Eckpunkte[3]) / 2.0;
            // Without room for this length both points coincide and the dimension has length zero.
            if (tool::L(t) > tool::H1(t) + tool::L2(t))
                a = m - u * tool::L2(t), b = m;
            else
                a = m, b = m;
        }
        break;
    case kDimensionD1: a = toolBox.Eckpunkte[0], b = toolBox.Eckpunkte[1], across = true; break;
    case kDimensionD2: {
        across = true;
        if (shank) {
            a = disc ? shankBox.Eckpunkte[0] : shankBox.Eckpunkte[3];
            b = disc ? shankBox.Eckpunkte[1] : shankBox.Eckpunkte[2];
        } else {
            // No shank box to measure, so the diameter is laid off around the middle of the tool's
            // end edge: R2 = 8 gives two points 16 apart.
            const CVektor e0 = disc ? toolBox.Eckpunkte[0] : toolBox.Eckpunkte[3];
            const CVektor e1 = disc ? toolBox.Eckpunkte[1] : toolBox.Eckpunkte[2];
            CVektor dir = e1 - e0;
            dir.Normalize();
            const CVektor m = (e0 + e1) / 2.0;
            a = m - dir * tool::R2(t), b = m + dir * tool::R2(t);
        }
        break;
    }
    case kDimensionH1:
        if (!zoneBoxesExist)
            return;
        // H1 spans both zones, from the near corner of zone 1 to the far corner of the first zone
        // box.
        a = corner(zone1, 1), b = corner(firstZone, 2);
        break;
    case kDimensionW1:
        if (!zoneBoxesExist)
            return;
        a = corner(zone1, 0), b = corner(zone1, 1), across = true;
        break;
    case kDimensionH2:
        if (!zone2 || !zoneBoxesExist)
            return;
        a = corner(firstZone, 1), b = corner(firstZone, 2);
        break;
    case kDimensionW2:
        if (!zone2 || !zoneBoxesExist)
            return;
        a = corner(firstZone, 0), b = corner(firstZone, 1), across = true;
        break;
    default: Redraw(); return;
    }
    // The corners are in machine axes, while DrawDimension works in view axes.
    m_vDimStart = ToView(a);
    m_vDimEnd = ToView(b);
    m_bDimAcross = across;
    m_bShowDimension = true;
    Redraw();
}

void CGLViewTool3D::DrawOverlay()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    DrawRuler();
    // The qualified call goes straight to CGLBasisOperations and past CGLCommon; the ruler is
    // drawn just before it. Depth test and lighting stay off for both and are switched on again
    // afterwards.
    CGLBasisOperations::DrawOverlay();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void CGLViewTool3D::OnKeyDown(int key)
{
    if (key == 'M') {
        OnCommand(kCmdRuler);
        return;
    }
    if (key == ' ') {
        FitSceneToView(true, true);
        return;
    }
    CGLCommon::OnKeyDown(key);
}

void CGLViewTool3D::OnLButtonDown(unsigned flags, const QPoint& point)
{
    setFocus();
    // OnRulerClick gets no position, so the click is converted to model coordinates first. A click
    // that the ruler uses does not reach CGLCommon.
    ScreenToModel(point.x(), point.y());
    m_bDragging = true;
    if (OnRulerClick())
        return;
    CGLCommon::OnLButtonDown(flags, point);
    Redraw();
}

void CGLViewTool3D::OnLButtonUp(unsigned flags, const QPoint& point)
{
    CGLCommon::OnLButtonUp(flags, point);
    // True only if a zoom window was armed, so an ordinary release does not zoom.
    if (DisarmZoomWindow())
        ZoomToBox(m_vDragStart, m_vDragEnd, 10, 10, 10, 10);
}

void CGLViewTool3D::OnLButtonDblClk(unsigned /*flags*/, const QPoint& /*point*/)
{
    OnZoomAll();
}

void CGLViewTool3D::OnMouseMove(unsigned flags, const QPoint& point)
{
    CGLCommon::OnMouseMove(flags, point);
    // Pausing freezes the snap point, the readout and the ruler, but the base class has already
    // handled the move.
    if (m_bTrackingPaused)
        return;
    ScreenToModel(point.x(), point.y());
    UpdateSnapPoint();
    // View x is shown as Y and view y as Z; the same text goes to the status bar, if there is one,
    // and to the tooltip.
    m_strCursorText = krv::Format("Y:%5.2lf  Z:%5.2lf", m_vSnap.x, m_vSnap.y);
    if (m_pStatusBar)
        m_pStatusBar->showMessage(QString::fromStdString(m_strCursorText));
    setToolTip(QString::fromStdString(m_strCursorText));
    OnRulerMove();
    Redraw();
}
