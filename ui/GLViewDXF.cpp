/*
 * Shows a profile's cross-section with its contours and carries edits back into the profile data.
 * LoadContours takes rectangles, envelope and contours from that data, turns the axes into the
 * view plane and has the faces built; StoreContours goes the opposite way after an edit, and
 * NotifyContourChange then tells the other views. New contours come from tracing: the drawing's
 * segments are collected, walked from a start point and appended to the profile. The mode manager
 * holds which types are shown, snapped and edited, and its Apply passes this to the view. Several
 * steps narrow the profile's type selection with SetTyp and set it back to all types when done.
 */
#include "ui/GLViewDXF.h"

#include <GL/gl.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStatusBar>

#include <exception>

#include "foundation/DxfDarstellung.h"
#include "foundation/UmlaufenderKonturzug.h"
#include "foundation/VektorArray.h"
#include "frame/GlobalMachineManager.h"
#include "frame/ViewDocument.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"
#include "ui/GlRoundBodies.h"
#include "ui/GlSink.h"
#include "ui/UiMessages.h"

using namespace krv::gl;

namespace {

constexpr int kAllTypes = CProfile::kAlleTypen;
// Contour types are single bits, so a mask is their sum: 12 selects types 4 and 8, and 1036
// selects these two and 1024.
constexpr int kMaskDrawing = 3;
constexpr int kMaskContours = 12;
constexpr int kMaskLoaded = 1036;

// A profile-data rectangle (four corners (0, Y, Z)) in view coordinates,
// closed by a copy of its fourth corner in front; false with fewer corners.
bool ViewRectangle(const CVektorArray& corners, CVektorArray& out)
{
    // A corner (0, 120, 45) becomes (120, 45, 0), and corners A B C D become D A B C D.
    // ProfileRectangle relies on this five-point form and undoes it by dropping the first point.
    if (corners.GetSize() < 4)
        return false;
    out.AchsenZyklischZurueckKopieren(corners);
    out.PunktEinfuegen(0, out[3]);
    return true;
}

// The first contour of exactly this type is replaced, else one is appended.
void ReplaceContourOfType(CProfile& set, const CVektorArray& points, int type)
{
    CVektorArray existing;
    int index = set.GetPolygonVomTyp(type, existing);
    // The points fetched into existing are not used, just the index. An index equal to the contour
    // count is one past the last contour, which makes SetKontur append.
    if (index < 0)
        index = set.GetKonturAnzahl();
    set.SetKontur(index, points, type);
}

// A contour of this type, back in profile coordinates, with its first point
// removed when it is a closed rectangle; false when the set has none.
bool ProfileRectangle(const CProfile& set, int type, CVektorArray& out)
{
    CVektorArray points;
    // On false, out is left untouched and StoreContours keeps the rectangle already in the profile
    // data.
    if (set.GetPolygonVomTyp(type, points) < 0 || points.GetSize() < 5)
        return false;
    points.PunktEntfernen(0);
    out.AchsenZyklischKopieren(points);
    return true;
}

// Qt stacks override cursors, so each call with true needs one with false, on every way out of the
// caller.
void WaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace

// ---- Mode manager ----

void CGlModeProfileManager::SetMode(int mode)
{
    // Each branch sets all the values that Apply reads, so nothing carries over from the mode
    // before; a number other than 1 and 2 gives the defaults. The view itself changes when Apply
    // is called.
    if (mode == 1) {
        m_nMenuId = 429, m_dModeTransparency = 0.4, m_bShowEnvelopePolygon = true, m_bShowCollisionCurve = false;
        m_bShowEnvelopeRect = false, m_bShowOtherTypes = false, m_bTraceInnerContours = false;
    } else if (mode == 2) {
        m_nMenuId = 430, m_dModeTransparency = 0.3, m_bShowEnvelopePolygon = false, m_bShowCollisionCurve = false;
        m_bShowEnvelopeRect = false, m_bShowOtherTypes = false, m_bTraceInnerContours = true;
    } else {
        *this = CGlModeProfileManager();
    }
}

void CGlModeProfileManager::Apply(CGLViewDXF& view) const
{
    // The menu is loaded first because LoadMenu builds new actions, and marks set before it would
    // be lost.
    view.LoadMenu(m_nMenuId);
    view.SetMenuChecked(CGLViewDXF::kCmdCollisionCurve, m_bShowCollisionCurve);
    view.SetMenuChecked(CGLViewDXF::kCmdEnvelopePolygon, m_bShowEnvelopePolygon);
    view.SetMenuChecked(CGLViewDXF::kCmdEnvelopeRect, m_bShowEnvelopeRect);
    view.SetTranparency(m_dModeTransparency);
    std::uint32_t t = 0;
    if (m_bShowEnvelopePolygon)
        t |= CGLViewDXF::kTypeEnvelopePolygon;
    if (m_bShowEnvelopeRect)
        t |= CGLViewDXF::kTypeEnvelopeRect;
    if (m_bShowCollisionCurve)
        t |= CGLViewDXF::kTypeCollisionCurve;
    // With tracing on and no envelope or collision flag, t is 0x0F: these four types are shown and
    // snapped, but just 4 and 8 can be edited. Otherwise 4 and 8 are added to the snap mask alone,
    // so they attract the cursor even while they are not shown or editable.
    if (m_bTraceInnerContours) {
        t |= 0x0F;
        view.SetTypeMasks(t, t, kMaskContours);
    } else {
        if (m_bShowOtherTypes)
            t |= 0xFFFF00F0u;
        view.SetTypeMasks(t | kMaskContours, t, t);
    }
    view.SetTranparency(m_dModeTransparency);
    view.Redraw();
}

// ---- View ----

CGLViewDXF::CGLViewDXF(QWidget* parent) : CGLCommon(parent)
{
    m_strRuntimeClass = "CGLViewDXF";
    LoadMenu(m_ModeManager.m_nMenuId);
    // LoadMenu has already marked the snap entries from the old bits, so the mark for this newly
    // set bit is added by hand.
    m_nSnapTargets |= 1;
    SetMenuChecked(kCmdSnapNearest, true);
}

void CGLViewDXF::LoadMenu(int menuId)
{
    // Emptied first, because FirstSubmenu takes the first entry that has a submenu and must find
    // the new one.
    m_menu.clear();
    QMenu* sub =
        m_menu.addMenu(QString::fromStdString(krv::Cp1252ToUtf8(krv::ui::HostText(static_cast<unsigned>(menuId)))));
    static constexpr int kCommands[] = {
        kHintZoomIn,         kHintZoomOut,       kCmdTransparency100, kCmdTransparency80, kCmdTransparency60,
        kCmdTransparency40,  kCmdTransparency20, kCmdTransparency0,   kCmdCollisionCurve, kCmdEnvelopeRect,
        kCmdEnvelopePolygon, kCmdRuler,          kCmdSnapNearest,     kCmdSnapAlignY,     kCmdSnapAlignX,
        kCmdTrackingPause,   kCmdZoomWindow,     kCmdDeletePicked,    kCmdInsertMidpoint, kCmdTakeOuterContour};
    for (int id : kCommands) {
        QAction* a =
            sub->addAction(QString::fromStdString(krv::Cp1252ToUtf8(krv::ui::HostText(static_cast<unsigned>(id)))));
        // The number stored here is what IsMenuChecked and SetMenuChecked search for. The
        // connection has the view as its context object, so it ends with the view.
        a->setData(id);
        QObject::connect(a, &QAction::triggered, this, [this, id] { OnViewCommand(id); });
    }
    // A new menu shows the snap targets in force.
    SetMenuChecked(kCmdSnapNearest, (m_nSnapTargets & 1) != 0);
    SetMenuChecked(kCmdSnapAlignY, (m_nSnapTargets & 2) != 0);
    SetMenuChecked(kCmdSnapAlignX, (m_nSnapTargets & 4) != 0);
}

void CGLViewDXF::OnInitialUpdate()
{
    CGLCommon::OnInitialUpdate();
    ResetView();
    ResetInteraction();
    if (m_pShownProfile)
        Redraw();
    // Set after the base class call, which gives the view a black background. Fitting comes last,
    // since ResetView would undo it.
    SetBackgroundColor(0.3f, 0.3f, 0.3f);
    m_ModeManager.Apply(*this);
    FitToContours();
}

void CGLViewDXF::OnUpdate(COpenGL* /*sender*/, long hint, CObject* object)
{
    switch (hint) {
    case kHintColors: Redraw(); break;
    case kHintLoadContours:
        LoadContours();
        Redraw();
        break;
    case kHintRedraw: Redraw(); break;
    case kHintFit: FitToContours(); break;
    case kHintStatusBar: m_pStatusBar = nullptr; break;  // a hint object is never a status bar here
    // The cast gives null for a missing object or one of another class, and the view then has no
    // profile. No redraw is done here.
    case kHintProfile: SetProfile(dynamic_cast<CProfile*>(object)); break;
    case kHintFixture:
        SetSecondProfile(dynamic_cast<CProfile*>(object));
        Redraw();
        break;
    case kHintEditContours:
        // The object serves as a plain flag, non-null for on. Switching off also drops the pick,
        // so no vertex or segment stays picked while editing is off.
        m_bEditContours = object != nullptr;
        if (!m_bEditContours)
            m_nPickState = 0;
        break;
    case kHintTypeMasks:
        // Without a hint object of this class the masks in force stay as they are.
        if (const auto* masks = dynamic_cast<const CTypeMaskHint*>(object))
            SetTypeMasks(static_cast<std::uint32_t>(masks->m_nSnap), static_cast<std::uint32_t>(masks->m_nShow),
                         static_cast<std::uint32_t>(masks->m_nEdit));
        break;
    case kHintCrossOut:
        m_bCrossOut = object != nullptr;
        Redraw();
        break;
    case kHintMode0:
    case kHintMode0 + 1:
    case kHintMode0 + 2:
        m_ModeManager.SetMode(static_cast<int>(hint - kHintMode0));
        m_ModeManager.Apply(*this);
        break;
    case kHintZoomIn: OnMouseWheel(0, 120, QPoint(-1, -1)); break;
    case kHintZoomOut: OnMouseWheel(0, -120, QPoint(-1, -1)); break;
    default: break;
    }
}

bool CGLViewDXF::OnViewCommand(int command)
{
    auto toggleSnap = [&](int id, std::uint16_t bit) {
        if (IsMenuChecked(id)) {
            m_nSnapTargets = static_cast<std::uint16_t>(m_nSnapTargets & ~bit);
            SetMenuChecked(id, false);
        } else {
            m_nSnapTargets = static_cast<std::uint16_t>(m_nSnapTargets | bit);
            SetMenuChecked(id, true);
        }
    };
    switch (command) {
    case kHintZoomIn: OnZoomIn(); return true;
    case kHintZoomOut: OnZoomOut(); return true;
    case kCmdTransparency100:
    case kCmdTransparency80:
    case kCmdTransparency60:
    case kCmdTransparency40:
    case kCmdTransparency20:
    case kCmdTransparency0: OnTransparency(command); return true;
    case kCmdCollisionCurve:
        m_ModeManager.m_bShowCollisionCurve = !m_ModeManager.m_bShowCollisionCurve;
        m_ModeManager.Apply(*this);
        return true;
    case kCmdEnvelopeRect:
        m_ModeManager.m_bShowEnvelopeRect = !m_ModeManager.m_bShowEnvelopeRect;
        m_ModeManager.Apply(*this);
        return true;
    case kCmdEnvelopePolygon:
        m_ModeManager.m_bShowEnvelopePolygon = !m_ModeManager.m_bShowEnvelopePolygon;
        m_ModeManager.Apply(*this);
        return true;
    case kCmdRuler:
        OnRuler();
        // OnRuler toggles: after closing, there is no dialog to set. After opening, the dialog is
        // a new object, so the flag has to be set again each time.
        if (m_pRuler)
            m_pRuler->m_bExchangeCoordinates = true;
        return true;
    case kCmdSnapNearest: toggleSnap(command, 1); return true;
    case kCmdSnapAlignY: toggleSnap(command, 2); return true;
    case kCmdSnapAlignX: toggleSnap(command, 4); return true;
    case kCmdTrackingPause: OnTrackingPause(); return true;
    case kCmdZoomWindow: OnZoomWindow(); return true;
    case kCmdDeletePicked:
        // Without a profile nothing is edited, but the command still counts as handled and returns
        // true.
        if (m_pShownProfile) {
            DeletePicked();
            NotifyContourChange();
        }
        return true;
    case kCmdInsertMidpoint:
        if (m_pShownProfile) {
            InsertMidpoint();
            NotifyContourChange();
        }
        return true;
    case kCmdTakeOuterContour: OnTakeOuterContour(); return true;
    default: return false;
    }
}

// Builds the faces from contour types 4 and 8 alone. It has to run after every change or shift of
// these contours, as DrawFaces draws stored triangles and not the contours. The selection goes
// back to all types at the end, so callers need not restore it.
void CGLViewDXF::RebuildFaces(CProfile& set)
{
    set.SetTyp(kMaskContours);
    set.GrenzenNeuBerechnen();
    set.Tesselieren();
    set.TesselationUebernehmen();
    set.SetTyp(kAllTypes);
}

void CGLViewDXF::LoadContours()
{
    CProfilDaten* d = Data();
    CProfile* p = m_pShownProfile;
    if (!d || !p)
        return;
    double fy = 0.0, fz = 0.0;
    int colour = 0;
    d->GetAnlagenNullpunkt(fy, fz, colour);
    std::uint32_t rgb = 0;
    // The red part is the low byte: 0x0000FF gives (1, 0, 0). A colour number that has no RGB
    // value leaves the previous colour in force.
    if (DxfFarbnummerZuRgb(colour, rgb)) {
        m_fProfileColor[0] = (rgb & 0xFF) / 255.0f;
        m_fProfileColor[1] = ((rgb >> 8) & 0xFF) / 255.0f;
        m_fProfileColor[2] = ((rgb >> 16) & 0xFF) / 255.0f;
    }
    p->SetTyp(kMaskLoaded);
    p->LoeschePolygone();
    p->SetTyp(kAllTypes);

    CVektorArray corners, rect;
    d->GetKollisionskurve(corners);
    if (!ViewRectangle(corners, rect))
        return;  // the profile data must give four corners; loading stops here
    ReplaceContourOfType(*p, rect, kTypeCollisionCurve);
    corners.RemoveAll();
    rect.RemoveAll();
    d->GetHuellkurve(corners);
    if (!ViewRectangle(corners, rect))
        return;
    ReplaceContourOfType(*p, rect, kTypeEnvelopeRect);
    CVektorArray envelope;
    // Unlike the two rectangles, the envelope polygon gets no closing point and needs no minimum
    // size, so StoreContours can copy it back whole.
    envelope.AchsenZyklischZurueckKopieren(d->GetHuellPolygon());
    ReplaceContourOfType(*p, envelope, kTypeEnvelopePolygon);
    const CContourPolygons& polygons = d->GetKonturPolygone();
    p->KonturenUebernehmen(polygons.m_KonturPolygone, polygons.m_WindingTypes);

    CVektor origin;
    d->GetAnlagenVersatz(origin);
    double py = 0.0, pz = 0.0;
    d->GetProfilNullpunkt(py, pz);
    // The selection decides what each shift moves: first all types by the common offset, then the
    // drawing and the fixture drawing each by a zero point of its own. The second profile gets the
    // fixture shift alone.
    p->SetTyp(kAllTypes);
    p->VerschiebenAufPunkt(origin.y, origin.z, false);
    p->SetTyp(kTypeDrawing);
    p->VerschiebenAufPunkt(py, pz, false);
    p->SetTyp(kTypeFixtureDrawing);
    p->VerschiebenAufPunkt(fy, fz, false);
    p->SetTyp(kAllTypes);
    if (m_pSecondProfile) {
        m_pSecondProfile->SetTyp(kAllTypes);
        m_pSecondProfile->VerschiebenAufPunkt(fy, fz, false);
        RebuildFaces(*m_pSecondProfile);
    }
    // Comes after the shifts so that the triangles are built from the final positions.
    RebuildFaces(*p);
}

// Counterpart of LoadContours for the contour data: a contour type the profile lacks leaves its
// entry in the profile data as it was.
void CGLViewDXF::StoreContours()
{
    CProfilDaten* d = Data();
    CProfile* p = m_pShownProfile;
    if (!d || !p)
        return;
    CVektorArray rect;
    if (ProfileRectangle(*p, kTypeCollisionCurve, rect))
        d->SetKollisionskurve(rect);
    rect.RemoveAll();
    if (ProfileRectangle(*p, kTypeEnvelopeRect, rect))
        d->SetHuellkurve(rect);
    CVektorArray envelope;
    if (p->GetPolygonVomTyp(kTypeEnvelopePolygon, envelope) >= 0) {
        CVektorArray back;
        back.AchsenZyklischKopieren(envelope);
        CVectorArrayWithType& target = d->GetHuellPolygon();
        // Assigning through the base class replaces the points alone; the type held by the target
        // stays.
        static_cast<CVektorArray&>(target) = back;
    }
    CContourPolygons& polygons = d->GetKonturPolygone();
    p->KonturenZurueckgeben(polygons.m_KonturPolygone, polygons.m_WindingTypes);
}

void CGLViewDXF::NotifyContourChange()
{
    // Stored before the others are told, so that a view answering the hint finds the new contours
    // in the profile data. This view is passed as the sender and redraws itself below.
    StoreContours();
    if (GetDocument())
        GetDocument()->UpdateAllViews(this, CViewDocument::kHintContoursEdited, nullptr);
    Redraw();
}

// Gives the upper right corner around both profiles: maxima (80, 40) and (60, 70) give (80, 70).
// The minima are not used, and without a profile that has bounds the result is (0, 0).
void CGLViewDXF::GetContourExtent(double& x, double& y) const
{
    x = y = 0.0;
    double min1, max1, min2, max2;
    if (m_pShownProfile && m_pShownProfile->GetMinMax(min1, max1, min2, max2))
        x = max1, y = max2;
    if (m_pSecondProfile && m_pSecondProfile->GetMinMax(min1, max1, min2, max2)) {
        x = std::max(x, max1);
        y = std::max(y, max2);
    }
}

void CGLViewDXF::FitToContours()
{
    if (!m_pShownProfile)
        return;
    double x, y;
    // The box starts at (-10, -10) and not at the origin, so it takes in the 10 thick unmirrored
    // angle, which lies left of and below the origin.
    GetContourExtent(x, y);
    // The same margin on every side: the drawing keeps clear of the edges.
    ZoomToBox(CVektor(-10.0, -10.0, 0.0), CVektor(x, y, 0.0), 12, 12, 12, 12);
}

void CGLViewDXF::CollectLines(CProfile& set)
{
    // Remembered as the target to which AddTracedContour appends its result.
    m_pTraceProfile = &set;
    for (int c = 0; c < set.GetKonturAnzahl(); ++c) {
        const CVectorArrayWithType& k = set.GetKontur(c);
        if (k.GetType() != kTypeDrawing && k.GetType() != kTypeFixtureDrawing)
            continue;
        const int n = k.GetSize();
        // The modulo closes each contour: four points give the segments 0-1, 1-2, 2-3 and 3-0.
        // Lines are appended, so those of an earlier trace have to be cleared beforehand.
        for (int i = 0; i < n; ++i)
            m_Lines.emplace_back(k[i], k[(i + 1) % n]);
    }
}

void CGLViewDXF::AddTracedContour(const CVektor& start, bool inner, bool envelope)
{
    if (!m_pTraceProfile)
        return;
    CUmlaufenderKonturzug walk(m_Lines, start, inner);
    CVektorArray points;
    walk.KonturzugErmitteln(points);
    for (CVektor& q : points)
        q.z = 0.0;
    // A walk that found no lines to follow (the start is no junction of the
    // drawing) encloses nothing: it is not stored as a contour.
    if (points.GetSize() < 3)
        return;
    // An envelope keeps the direction in which it was walked. Outer contours are brought to
    // winding 1 and inner ones to winding 2, so the two kinds run in opposite directions.
    int type = kTypeEnvelopePolygon;
    if (!envelope) {
        const int winding = points.GetUmlaufsinn();
        if (inner) {
            if (winding != 2)
                points.Umkehren();
            type = kTypeInner;
        } else {
            if (winding != 1)
                points.Umkehren();
            type = kTypeOuter;
        }
    }
    // The count is the index one past the last contour, so the result is added and replaces
    // nothing. Bounds are computed for the new contour alone.
    const int index = m_pTraceProfile->GetKonturAnzahl();
    m_pTraceProfile->SetKontur(index, points, type);
    m_pTraceProfile->GetKontur(index).BoundsBerechnen();
}

void CGLViewDXF::TraceContour(CProfile& set, const CVektor& start, bool inner)
{
    CollectLines(set);
    AddTracedContour(start, inner, false);
    // Without this the next trace would walk these lines together with its own.
    ClearLines();
}

void CGLViewDXF::OnTakeOuterContour()
{
    CProfile* p = m_pShownProfile;
    if (!p)
        return;
    WaitCursor(true);
    // The start is sought in the drawing alone. A point of smallest x lies on the outer boundary,
    // so the walk can follow the outside from there.
    p->SetTyp(kMaskDrawing);
    const CVektor start = p->GetPunktKleinstesX();
    // Types 4 and 8 are both deleted, so the earlier inner contours go along with the outer one.
    // The drawing stays, as the trace needs its lines.
    p->SetTyp(kMaskContours);
    p->LoeschePolygone();
    p->SetTyp(kAllTypes);
    TraceContour(*p, start, false);
    RebuildFaces(*p);
    StoreContours();
    Redraw();
    WaitCursor(false);
}

void CGLViewDXF::DrawFaces(const CProfile& set)
{
    Begin(kTriangles);
    Normal(0.0, 0.0, 1.0);
    for (const CTriangle& t : set.m_Dreiecke1)
        for (const CVektor& c : t.m_Punkte)
            Vertexf(c.x, c.y, c.z);
    End();
}

void CGLViewDXF::DrawObjects()
{
    if (!m_pShownProfile)
        return;
    const float alpha = static_cast<float>(m_dTransparency);
    // Both profiles are drawn flat, so the order of drawing decides and not the depth: the second
    // profile blends over the first.
    glDisable(GL_DEPTH_TEST);
    SetMaterialColor(1.0f, 1.0f, 1.0f, alpha);
    DrawFaces(*m_pShownProfile);
    if (m_pSecondProfile) {
        SetMaterialColor(m_fProfileColor[0], m_fProfileColor[1], m_fProfileColor[2], alpha);
        DrawFaces(*m_pSecondProfile);
    }
    glEnable(GL_DEPTH_TEST);
    if (g_pGlobalMachineManager) {
        const CMachineIdentifier id = g_pGlobalMachineManager->GetRealMachineID();
        double min1, max1, min2, max2;
        // GetMinMax comes last in the condition and fills max1 and max2 only on success, so
        // without bounds no angle is drawn. For ZT260 the angle is mirrored and stands at the
        // right end, beyond max1.
        if ((id.IsZT260() || id.IsFJD()) && m_pShownProfile->GetMinMax(min1, max1, min2, max2)) {
            Sink().PushMatrix();
            DrawHatchedAngle(10.0, max1, max2, id.IsZT260());
            Sink().PopMatrix();
        }
    }
    if (m_bCrossOut) {
        double x, y;
        GetContourExtent(x, y);
        glDisable(GL_LIGHTING);
        Normal(0.0, 0.0, -1.0);
        Color(1.0f, 0.0f, 0.0f, 1.0f);
        Begin(kLineStrip);
        Vertexf(0.0, 0.0, 0.0);
        Vertexf(x, y, 0.0);
        End();
        Begin(kLineStrip);
        Vertexf(0.0, y, 0.0);
        Vertexf(x, 0.0, 0.0);
        End();
        glEnable(GL_LIGHTING);
    }
}

void CGLViewDXF::OnLButtonDown(unsigned flags, const QPoint& point)
{
    setFocus();
    ScreenToModel(point.x(), point.y());
    // Cursor point first, then snap point, since OnRulerClick takes over m_vSnap. While the dialog
    // is open it uses up the click, and nothing is picked.
    UpdateSnapPoint();
    if (OnRulerClick())
        return;
    CGLCommon::OnLButtonDown(flags, point);
    Redraw();
}

void CGLViewDXF::OnLButtonUp(unsigned flags, const QPoint& point)
{
    CGLCommon::OnLButtonUp(flags, point);
    // The call ends the zoom window and reports whether one was armed, so an ordinary release of
    // the button does not zoom.
    if (DisarmZoomWindow())
        ZoomToBox(m_vDragStart, m_vDragEnd, 10, 10, 10, 10);
}

void CGLViewDXF::OnLButtonDblClk(unsigned /*flags*/, const QPoint& point)
{
    if (!m_pShownProfile)
        return;
    ScreenToModel(point.x(), point.y());
    UpdateSnapPoint();
    // Tested before the mode is looked at, so fitting by double click needs a snapped point as
    // well as tracing does.
    if (!m_bSnapped) {
        krv::ui::ShowHostMessage(kTextNotOnAPoint, krv::ui::kMbOk);
        return;
    }
    if (m_ModeManager.m_bTraceInnerContours) {
        WaitCursor(true);
        TraceContour(*m_pShownProfile, m_vSnap, true);
        // Faces are rebuilt before the notification, whose redraw then shows the new contour
        // filled.
        RebuildFaces(*m_pShownProfile);
        NotifyContourChange();
        WaitCursor(false);
    } else {
        FitToContours();
    }
}

void CGLViewDXF::OnMouseMove(unsigned flags, const QPoint& point)
{
    if (!m_pShownProfile || !m_pSecondProfile)
        return;
    CGLCommon::OnMouseMove(flags, point);
    if (m_bTrackingPaused)
        return;
    ScreenToModel(point.x(), point.y());
    UpdateSnapPoint();
    // The zoom rectangle follows the raw cursor and not the snap point, so its corner does not
    // jump to nearby vertices.
    if (m_bZoomWindow)
        m_vDragEnd = GetCursorPoint();
    OnRulerMove();
    // View x is the profile's Y and view y its Z, hence the labels: a snap point (12.5, 3) reads
    // "Y:12.50  Z: 3.00".
    m_strCursorText = krv::Format("Y:%5.2lf  Z:%5.2lf", m_vSnap.x, m_vSnap.y);
    if (m_pStatusBar) {
        m_pStatusBar->showMessage(QString::fromStdString(m_strCursorText));
        setToolTip(QString::fromStdString(m_strCursorText));
    }
    Redraw();
}

void CGLViewDXF::OnKeyDown(int key)
{
    if (key == ' ') {
        OnZoomAll();
        return;
    }
    if (key == 'M') {
        OnRuler();
        if (m_pRuler)
            m_pRuler->m_bExchangeCoordinates = true;
        return;
    }
    CGLCommon::OnKeyDown(key);
}

IMPLEMENT_DYNCREATE(CGLViewDxfBasic, CObject)
static const krv::ClassRegistration registerGLViewDxfBasic(RUNTIME_CLASS(CGLViewDxfBasic));

CGLViewDxfBasic::CGLViewDxfBasic(QWidget* parent) : CGLViewDXF(parent)
{
    // Runs after the base constructors, so the most derived name is the one that remains.
    m_strRuntimeClass = "CGLViewDxfBasic";
}

void CGLViewDxfBasic::DrawObjects()
{
    double x, y;
    GetContourExtent(x, y);
    Sink().PushMatrix();
    // Drawn before the faces, which therefore lie over it. Without a profile the height is 0 and
    // DrawHatchedAngle returns at once.
    DrawHatchedAngle(10.0, x, y, false);
    Sink().PopMatrix();
    CGLViewDXF::DrawObjects();
}
