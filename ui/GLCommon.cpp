/*
 * Carries out the context-menu commands that the 3-D views share, the two-click measurement and
 * the unlit overlay. A command number leads to a handler that changes the view's state and, for
 * the commands that keep a check mark, marks the action carrying that number. Measuring runs on
 * m_bDragging and m_bMeasureDone: one click fixes the start, mouse moves carry the end along, the
 * next click freezes it. Clicks and moves read m_vSnap, so the snap point has to be updated before
 * they are handed on.
 */
#include "ui/GLCommon.h"

#include <GL/gl.h>

#include <QAction>
#include <QMouseEvent>

#include "ui/GlSink.h"

using namespace krv::gl;

CGLCommon::CGLCommon(QWidget* parent)
    : CGLBasisOperations(parent), m_pLayoutStore(std::make_unique<WindowPositioningWrapper>())
{
    ResetView();
    ResetInteraction();
}

CGLCommon::~CGLCommon()
{
    CloseRuler();
}

void CGLCommon::SetProfile(CProfile* profile)
{
    // The base class keeps its own m_pProfile, while the overlay here tests m_pShownProfile;
    // setting both in one place keeps them on the same profile.
    CGLBasisOperations::SetProfile(profile);
    m_pShownProfile = profile;
}

QMenu* CGLCommon::FirstSubmenu() const
{
    for (QAction* a : m_menu.actions())
        if (a->menu())
            return a->menu();
    return nullptr;
}

bool CGLCommon::IsMenuChecked(int command) const
{
    if (QMenu* first = FirstSubmenu())
        for (QAction* a : first->actions())
            if (a->data().toInt() == command)
                return a->isChecked();
    return false;
}

void CGLCommon::SetMenuChecked(int command, bool checked)
{
    QMenu* first = FirstSubmenu();
    if (!first)
        return;
    // The loop runs on after a match, so a number used twice is marked at both entries. An action
    // has to be checkable before it can show a mark, hence the order of the two calls.
    for (QAction* a : first->actions())
        if (a->data().toInt() == command) {
            a->setCheckable(true);
            a->setChecked(checked);
        }
}

void CGLCommon::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        setFocus();
        if (QMenu* first = FirstSubmenu())
            first->popup(event->globalPosition().toPoint());
        return;
    }
    CGLBasisOperations::mousePressEvent(event);
}

bool CGLCommon::OnCommand(int command)
{
    switch (command) {
    case kCmdTransparency100:
    case kCmdTransparency80:
    case kCmdTransparency60:
    case kCmdTransparency40:
    case kCmdTransparency20:
    case kCmdTransparency0: OnTransparency(command); return true;
    case kCmdRuler: OnRuler(); return true;
    case kCmdTrackingPause: OnTrackingPause(); return true;
    case kCmdZoomWindow: OnZoomWindow(); return true;
    case kCmdZoomAll: OnZoomAll(); return true;
    case kCmdProjection: OnProjectionToggle(); return true;
    default: return false;
    }
}

void CGLCommon::OnTransparency(int command)
{
    // The six numbers are consecutive, so one pass leaves a single mark: 34378 marks its entry,
    // clears the other five and gives 0.4 below. The default case covers 34376, which is 0.8.
    for (int c = kCmdTransparency100; c <= kCmdTransparency0; ++c)
        SetMenuChecked(c, c == command);
    switch (command) {
    case kCmdTransparency100: m_dTransparency = 1.0; break;
    case kCmdTransparency60: m_dTransparency = 0.6; break;
    case kCmdTransparency40: m_dTransparency = 0.4; break;
    case kCmdTransparency20: m_dTransparency = 0.2; break;
    case kCmdTransparency0: m_dTransparency = 0.0; break;
    default: m_dTransparency = 0.8; break;
    }
    SetTranparency(m_dTransparency);
    Redraw();
    m_pLayoutStore->addWnd(this, "");
}

void CGLCommon::CloseRuler()
{
    if (!m_pRuler)
        return;
    m_pRuler->hide();
    m_pRuler.reset();
}

void CGLCommon::OnRuler()
{
    // Idle state of a measurement: with m_bMeasureDone set, OnRulerMove leaves the end alone until
    // a first click has set the start.
    m_bDragging = false;
    m_bMeasureDone = true;
    m_nPickState = 0;
    if (m_pRuler) {
        CloseRuler();
        SetMenuChecked(kCmdRuler, false);
    } else {
        m_pRuler = std::make_unique<CRuler>(this);
        m_pRuler->setWindowFlag(Qt::Tool);
        m_pRuler->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pRuler->show();
        m_pRuler->ClearStart();
        m_pRuler->ClearEnd();
        SetMenuChecked(kCmdRuler, true);
    }
    Redraw();
}

void CGLCommon::OnTrackingPause()
{
    m_bTrackingPaused = !m_bTrackingPaused;
    SetMenuChecked(kCmdTrackingPause, m_bTrackingPaused);
    Redraw();
}

void CGLCommon::OnZoomWindow()
{
    ArmZoomWindow();
    // An open dialog would take the clicks in OnRulerClick, and the zoom rectangle could not be
    // dragged.
    CloseRuler();
}

void CGLCommon::OnProjectionToggle()
{
    m_bParallel = !m_bParallel;
    SetMenuChecked(kCmdProjection, !m_bParallel);
    ResetProjection();
    Redraw();
}

bool CGLCommon::OnRulerClick()
{
    if (!m_pRuler)
        return false;
    // The first click sets the start and the second the end; a third finds m_bMeasureDone set and
    // begins a new measurement.
    if (!m_bMeasureDone && m_bDragging) {
        m_pRuler->SetEnd(m_vSnap);
        m_vDragEnd = m_vSnap;
        m_bMeasureDone = true;
    } else {
        m_pRuler->SetStart(m_vSnap);
        m_vDragStart = m_vSnap;
        m_pRuler->ClearEnd();
        m_bDragging = true;
        m_bMeasureDone = false;
    }
    Redraw();
    return true;
}

void CGLCommon::OnRulerMove()
{
    if (m_pRuler && !m_bMeasureDone) {
        m_pRuler->SetEnd(m_vSnap);
        m_vDragEnd = m_vSnap;
    }
}

void CGLCommon::DrawRuler()
{
    if (!m_pRuler)
        return;
    Color(1.0f, 0.5f, 0.0f, 1.0f);
    if (m_pRuler->HasStart())
        DrawOctagonMarker(m_vDragStart.x, m_vDragStart.y, m_vDragStart.z);
    if (m_pRuler->HasEnd())
        DrawOctagonMarker(m_vDragEnd.x, m_vDragEnd.y, m_vDragEnd.z);
    // When the ends lie closer than 0.05 their difference gives no usable arrow direction, so the
    // markers alone are drawn.
    if (m_pRuler->HasStart() && m_pRuler->HasEnd() && (m_vDragEnd - m_vDragStart).Betrag() >= 0.05) {
        Begin(kLineStrip);
        Vertexf(m_vDragStart.x, m_vDragStart.y, m_vDragStart.z);
        Vertexf(m_vDragEnd.x, m_vDragEnd.y, m_vDragEnd.z);
        End();
        DrawArrowHead(m_vDragStart.x, m_vDragStart.y, m_vDragStart.z, m_vDragEnd - m_vDragStart);
        DrawArrowHead(m_vDragEnd.x, m_vDragEnd.y, m_vDragEnd.z, m_vDragStart - m_vDragEnd);
    }
}

void CGLCommon::DrawOverlay()
{
    if (!m_pShownProfile)
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    DrawRuler();
    CGLBasisOperations::DrawOverlay();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void CGLCommon::OnInitialUpdate()
{
    CGLBasisOperations::OnInitialUpdate();
    setToolTip(QString());
}

// Draws an L of thickness t. With t 10, l 100 and h 50 the unmirrored upright covers x -10 to 0
// and the foot x -10 to 100 below y 0. Mirrored, the origin moves to x 100 and the upright covers
// 100 to 110.
void CGLCommon::DrawHatchedAngle(double t, double l, double h, bool mirrored)
{
    if (h <= 0.0)
        return;
    glDisable(GL_LIGHTING);
    Normal(0.0, 0.0, -1.0);
    glDisable(GL_CULL_FACE);
    Sink().PushMatrix();
    if ((mirrored && l > 0.0) || (!mirrored && l < 0.0)) {
        Sink().Translate(l, 0.0, 0.0);
        l = -l;
    }
    const double e = mirrored ? t : -t;
    Color(0.7f, 0.7f, 0.7f, 1.0f);
    // 45-degree hatch lines every 16 pixels: row r has bit (r mod 16) set in
    // both of its 16-bit halves, counted from the most significant bit.
    unsigned char pattern[128];
    for (int r = 0; r < 32; ++r) {
        const unsigned half = 0x8000u >> (r % 16);
        const unsigned row = (half << 16) | half;
        // The most significant byte goes first: row 0 is 0x80008000 and gives 80 00 80 00, row 15
        // gives 00 01 00 01, and row 16 repeats row 0.
        for (int b = 0; b < 4; ++b)
            pattern[r * 4 + b] = static_cast<unsigned char>(row >> (24 - 8 * b));
    }
    EnablePolygonStipple(pattern);
    // The L is not convex, which a GL polygon has to be, so upright and foot are filled as two
    // rectangles.
    Begin(kPolygon);
    Vertexf(0.0, 0.0, 0.0);
    Vertexf(0.0, h, 0.0);
    Vertexf(e, h, 0.0);
    Vertexf(e, 0.0, 0.0);
    End();
    Begin(kPolygon);
    Vertexf(e, 0.0, 0.0);
    Vertexf(e, -t, 0.0);
    Vertexf(l, -t, 0.0);
    Vertexf(l, 0.0, 0.0);
    End();
    DisablePolygonStipple();
    Begin(kLineLoop);
    Vertexf(0.0, 0.0, 0.0);
    Vertexf(0.0, h, 0.0);
    Vertexf(e, h, 0.0);
    Vertexf(e, -t, 0.0);
    Vertexf(l, -t, 0.0);
    Vertexf(l, 0.0, 0.0);
    End();
    Sink().PopMatrix();
    glEnable(GL_LIGHTING);
}
