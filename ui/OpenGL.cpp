/*
 * Turns the camera fields into OpenGL matrices, and mouse and wheel input into changes of those
 * fields. Qt calls initializeGL once a context exists; after that resizeGL reloads the projection
 * and paintGL rebuilds the model matrix from the fields for each frame. The input handlers do not
 * draw: they change the fields and ask for a repaint. The extent takes effect in two ways: in
 * parallel projection it is part of the projection matrix, so a change needs ResetProjection,
 * while in perspective it is the distance paintGL moves the scene away.
 */
#include "ui/OpenGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "ui/GlSink.h"

namespace {

// Runs an event handler; an error inside a view never reaches the event loop.
template <class F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

// Translates the buttons held during an event into the flag bits that the handlers test; other
// buttons are dropped.
unsigned ButtonFlags(Qt::MouseButtons buttons)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= COpenGL::kLeftButton;
    if (buttons & Qt::MiddleButton)
        flags |= COpenGL::kMiddleButton;
    return flags;
}

// The Windows key code of the view keys; 0 for every other key.
int ViewKey(const QKeyEvent& e)
{
    // Plus and minus count only on the number pad; on the main keys they give 0, and keyPressEvent
    // hands them to the base class.
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    switch (e.key()) {
    case Qt::Key_Escape: return COpenGL::kKeyEscape;
    case Qt::Key_Insert: return COpenGL::kKeyInsert;
    case Qt::Key_Delete: return COpenGL::kKeyDelete;
    case Qt::Key_S: return COpenGL::kKeyS;
    case Qt::Key_Z: return COpenGL::kKeyZ;
    case Qt::Key_M: return 'M';
    case Qt::Key_Space: return ' ';
    case Qt::Key_Plus: return keypad ? COpenGL::kKeyAdd : 0;
    case Qt::Key_Minus: return keypad ? COpenGL::kKeySubtract : 0;
    default: return 0;
    }
}

}  // namespace

COpenGL::COpenGL(QWidget* parent) : QOpenGLWidget(parent)
{
    // Fixed-function drawing needs a compatibility context; double buffered,
    // RGBA with 24 colour bits and a deep depth buffer.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    // The format has to be set before Qt creates the context, so this belongs in the constructor.
    setFormat(format);
    // Without tracking, Qt reports moves only while a button is held, and the cursor point kept by
    // OnMouseMove would go stale.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

COpenGL::~COpenGL()
{
    // Deleting OpenGL objects needs their context current, so this must happen here, while the
    // QOpenGLWidget base still exists.
    if (m_pQuadric && MakeCurrent()) {
        gluDeleteQuadric(m_pQuadric);
        if (m_nFontListBase)
            glDeleteLists(m_nFontListBase, 128);
        doneCurrent();
    }
}

bool COpenGL::IsOpenGlAvailable()
{
    // The static local runs the probe on the first call and keeps the answer for the rest of the
    // process.
    static const bool available = [] {
        QOpenGLContext probe;
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        probe.setFormat(format);
        return probe.create();
    }();
    return available;
}

bool COpenGL::MakeCurrent()
{
    QOpenGLContext* ctx = context();
    if (!ctx || !ctx->isValid())
        return false;
    makeCurrent();
    // Qt's makeCurrent returns nothing, so success is read from which context is current
    // afterwards.
    return QOpenGLContext::currentContext() == ctx;
}

void COpenGL::initializeGL()
{
    Guarded([&] {
        // The fonts and the quadric are skipped when the set-up fails, as glGenLists needs a
        // current context.
        if (InitOpenGL() != 0)
            return;
        InitFonts();
        if (!m_pQuadric)
            m_pQuadric = gluNewQuadric();
    });
}

int COpenGL::InitOpenGL()
{
    QOpenGLContext* ctx = context();
    if (!ctx || !ctx->isValid())
        return -1;
    if (!MakeCurrent())
        return -2;
    // Normals are brought back to unit length after the matrix is applied, so a scaling in a
    // subclass's drawing does not change the brightness.
    glEnable(GL_NORMALIZE);
    // With colour material off, glColor has no effect on lit faces; their colour comes from
    // glMaterial.
    glDisable(GL_COLOR_MATERIAL);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClearColor(m_clear[0], m_clear[1], m_clear[2], 0.0f);
    InitLights();
    ResetProjection();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_dTransparency != 1.0)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    return 0;
}

void COpenGL::InitLights()
{
    const GLfloat ambient[] = {0.4f, 0.4f, 0.4f, 1.0f};
    const GLfloat diffuse[] = {0.6f, 0.6f, 0.6f, 1.0f};
    const GLfloat specular[] = {0.9f, 0.9f, 0.9f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // OpenGL transforms a light position by the model matrix in force at the call. The identity
    // makes it a position relative to the eye, and push and pop keep the caller's matrix. paintGL
    // sets the position anew for each frame.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLfloat position[] = {0.0f, 0.0f, -1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glPopMatrix();
    // A cutoff of 180 degrees makes the light shine in all directions instead of as a cone.
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 0.0f);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10.0f);
}

void COpenGL::InitFonts()
{
    // The 128 lists that subclasses may fill with glyphs; this platform has no
    // outline fonts to build them from, so they stay empty.
    if (!m_nFontListBase)
        m_nFontListBase = glGenLists(128);
}

// The arguments are ignored; the volume follows from the widget size, m_dExtent and m_bParallel.
// The extent spans the shorter side and the longer one shows more in proportion, so models are not
// distorted.
void COpenGL::SetProjection(unsigned /*renderMode*/, int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/)
{
    if (!MakeCurrent())
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const int w = width();
    const int h = height();
    const double e = m_dExtent;
    if (w > 0 && h > 0) {
        if (m_bParallel) {
            if (w > h) {
                const float a = static_cast<float>(w) / static_cast<float>(h);
                // For 800 x 400 pixels and an extent of 500, a is 2 and the volume runs from -500
                // to 500 across and -250 to 250 up. That is 1.25 units per pixel both ways, the
                // value GetPixelSize returns.
                glOrtho(-0.5 * e * a, 0.5 * e * a, -0.5 * e, 0.5 * e, -20000.0, 20000.0);
            } else {
                const float a = static_cast<float>(h) / static_cast<float>(w);
                glOrtho(-0.5 * e, 0.5 * e, -0.5 * e * a, 0.5 * e * a, -20000.0, 20000.0);
            }
        } else {
            if (w > h) {
                const float a = static_cast<float>(w) / static_cast<float>(h);
                // The window is one unit high at distance 1, so at distance m_dExtent, where
                // paintGL puts the scene, it is m_dExtent high. GetPixelSize therefore holds for
                // that plane in perspective too.
                glFrustum(-0.5 * a, 0.5 * a, -0.5, 0.5, 1.0, 20000.0);
            } else {
                const float a = static_cast<float>(h) / static_cast<float>(w);
                glFrustum(-0.5, 0.5, -0.5 * a, 0.5 * a, 1.0, 20000.0);
            }
        }
    }
    // Drawing code relies on the model matrix being the selected one, so the mode is put back even
    // when the size was empty.
    glMatrixMode(GL_MODELVIEW);
}

void COpenGL::ResetProjection()
{
    SetProjection(kRenderMode, 0, 0, 0, 0);
}

void COpenGL::paintGL()
{
    Guarded([&] {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The point light stands between the eye and the scene, one unit from
        // the eye. In perspective the scene lies at -extent, in front of it;
        // in parallel projection it lies at +extent, so the light moves there
        // too, else it would light only the faces turned away from the viewer.
        const GLfloat light[] = {0.0f, 0.0f, m_bParallel ? static_cast<GLfloat>(2.0 * m_dExtent - 1.0) : -1.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        // OpenGL applies the last call first: a vertex is turned about y, then about x, then
        // shifted. The pan thus stays parallel to the screen at any rotation.
        glTranslated(m_dPanX, m_dPanY, m_bParallel ? m_dExtent : -m_dExtent);
        glPushMatrix();
        glRotated(m_dRotX, 1.0, 0.0, 0.0);
        glRotated(m_dRotY, 0.0, 1.0, 0.0);
        RenderScene(kRenderMode, false);
        DrawObjects();
        // Popping here removes the rotation but keeps the shift, so DrawOverlay draws in the
        // panned, unrotated frame.
        glPopMatrix();
        DrawOverlay();
        glFinish();
    });
}

void COpenGL::resizeGL(int w, int h)
{
    Guarded([&] { OnSize(w, h); });
}

void COpenGL::OnSize(int w, int h)
{
    // An empty size has no aspect ratio, so the previous projection stays until a real size
    // arrives.
    if (w <= 0 || h <= 0 || !MakeCurrent())
        return;
    // Qt sets the viewport in device pixels before each paint; the projection
    // follows the new client size.
    ResetProjection();
    Redraw();
}

float COpenGL::GetPixelSize() const
{
    const int w = width();
    const int h = height();
    // The fallback of 1 avoids a division by zero while the widget has no area.
    if (w <= 0 || h <= 0)
        return 1.0f;
    return static_cast<float>(m_dExtent) / static_cast<float>(w > h ? h : w);
}

CVektor COpenGL::ScreenToModel(int x, int y)
{
    const double s = GetPixelSize();
    const double w = width();
    const double h = height();
    // Client y grows downwards and model y upwards, hence the sign change. With 800 x 400 pixels,
    // extent 500 and no pan, the point (600, 100) gives x = 200 * 1.25 = 250 and y = 100 * 1.25 =
    // 125. The view rotation is not undone, and z is 0.
    m_vCursor = CVektor((x - 0.5 * w) * s - m_dPanX, -m_dPanY - (y - 0.5 * h) * s, 0.0);
    return m_vCursor;
}

// Sets the fields alone: it neither asks for a repaint nor reloads the projection, which a
// parallel view needs for the new extent. The projection kind and the transparency stay as they
// are.
void COpenGL::ResetView()
{
    m_dRotX = 0.0;
    m_dRotY = 0.0;
    m_dPanX = 0.0;
    m_dPanY = 0.0;
    m_dExtent = 500.0;
    m_ptLastMouse = QPoint(-1, -1);
}

void COpenGL::SetRotation(double rotX, double rotY)
{
    m_dRotX = rotX;
    m_dRotY = rotY;
    Redraw();
}

void COpenGL::SetCentre(const CVektor& p)
{
    // x and y are stored negated, z as given; code that reads m_vCentre must allow for this.
    // paintGL does not apply it.
    m_vCentre = CVektor(-p.x, -p.y, p.z);
    Redraw();
}

void COpenGL::SetBackgroundColor(float red, float green, float blue)
{
    // The colour is kept first, so a call made before the context exists still takes effect when
    // InitOpenGL runs.
    m_clear[0] = red;
    m_clear[1] = green;
    m_clear[2] = blue;
    if (MakeCurrent())
        glClearColor(red, green, blue, 0.0f);
}

void COpenGL::SetTranparency(double t)
{
    if (!MakeCurrent())
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (t != 1.0)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

// Expects a current context, as in the drawing hooks. The pattern is 32 x 32 bits, and it stays in
// force for later polygons until DisablePolygonStipple.
void COpenGL::EnablePolygonStipple(const unsigned char pattern[128])
{
    glEnable(GL_POLYGON_STIPPLE);
    glPolygonStipple(pattern);
}

void COpenGL::DisablePolygonStipple()
{
    glDisable(GL_POLYGON_STIPPLE);
}

void COpenGL::GetRotatedBounds(double& xmin, double& xmax, double& ymin, double& ymax, double& zmin, double& zmax) const
{
    // The parameters are input and output at once, so the box is copied before they are
    // overwritten.
    const double xs[2] = {xmin, xmax};
    const double ys[2] = {ymin, ymax};
    const double zs[2] = {zmin, zmax};
    // The limits start inverted so that the first of the eight corners replaces them.
    xmin = ymin = zmin = 9999999.0;
    xmax = ymax = zmax = -9999999.0;
    for (double x : xs)
        for (double y : ys)
            for (double z : zs) {
                CVektor c(x, y, z);
                c.Drehung_B(-m_dRotY);
                c.Drehung_A(-m_dRotX);
                xmin = std::min(xmin, c.x), xmax = std::max(xmax, c.x);
                ymin = std::min(ymin, c.y), ymax = std::max(ymax, c.y);
                zmin = std::min(zmin, c.z), zmax = std::max(zmax, c.z);
            }
}

void COpenGL::ZoomToBox(const CVektor& p1, const CVektor& p2, int left, int top, int right, int bottom)
{
    const int w = width();
    const int h = height();
    if (w < 0 || h < 0 || !MakeCurrent())
        return;
    if (p1.Betrag() > 99999980000001.0 || p2.Betrag() > 99999980000001.0)
        return;
    const double W = w - right - left;
    const double H = h - bottom - top;
    if (W == 0.0 || H == 0.0)
        return;
    const double dx = std::fabs(p1.x - p2.x);
    const double dy = std::fabs(p1.y - p2.y);
    // A box without width or height leaves the view unchanged.
    if (dx == 0.0 || dy == 0.0)
        return;
    const double s = GetPixelSize();
    // The axis needing more units per pixel decides, so the whole box fits. For 800 x 400 pixels
    // with margins of 80 and 40, a 320 x 80 box compares 320 / 640 with 80 / 320; the width wins
    // and the extent becomes 320 / 1.25 / 640 * 500 = 200, or 0.5 units per pixel.
    if (dx / W > dy / H)
        m_dExtent = dx / s / W * m_dExtent;
    else
        m_dExtent = dy / s / H * m_dExtent;
    // The pan is the negated centre of the box, which brings that centre to the middle of the
    // window.
    m_dPanX = -std::min(p1.x, p2.x) - dx / 2.0;
    m_dPanY = -std::min(p1.y, p2.y) - dy / 2.0;
    ResetProjection();
    Redraw();
}

void COpenGL::ZoomToBoxWithMargin(const CVektor& p1, const CVektor& p2)
{
    const int mx = width() / 10;
    const int my = height() / 10;
    ZoomToBox(p1, p2, mx, my, mx, my);
}

void COpenGL::SnapRotationAngles(double& rotX, double& rotY)
{
    for (double* angle : {&rotX, &rotY}) {
        const double value = *angle;
        // Whole degrees as a 16-bit value, remainder with the dividend's sign.
        const double whole = std::trunc(value);
        // The range test comes before the cast because converting a larger or non-finite value
        // would be undefined; such angles count as 0.
        int a = std::isfinite(whole) && std::fabs(whole) < 32768.0 ? static_cast<std::int16_t>(whole) : 0;
        a %= 360;
        // Brings negative angles into the positive range: -90 becomes 270 and -30 becomes 330,
        // which snaps to 0. An angle of 0 becomes 360 and ends in the last branch, again as 0.
        if (value <= 0.0)
            a += 360;
        if (a <= 45)
            *angle = 0.0;
        else if (a < 135)
            *angle = 90.0;
        else if (a < 225)
            *angle = 180.0;
        else if (a < 315)
            *angle = 270.0;
        else
            *angle = 0.0;
    }
}

void COpenGL::DrawArrowHead(double x, double y, double z, const CVektor& direction) const
{
    using namespace krv::gl;
    // The length is 20 pixels at the current zoom. The given point is the tip, and direction leads
    // from it to the open end, with the two sides turned 15 degrees either way.
    const double len = 20.0 * GetPixelSize();
    CVektor d = direction;
    d.Normalize();
    CVektor left = d;
    CVektor right = d;
    left.Drehung_C(-15.0);
    right.Drehung_C(15.0);
    Begin(kTriangles);
    Vertexf(x, y, z);
    Vertexf(x + len * left.x, y + len * left.y, z + len * left.z);
    Vertexf(x + len * right.x, y + len * right.y, z + len * right.z);
    End();
}

void COpenGL::DrawDiamondMarker(double x, double y, double z) const
{
    using namespace krv::gl;
    const double s = GetPixelSize();
    Begin(kLineLoop);
    Vertexf(x - 7.0 * s, y, z);
    Vertexf(x, y + 7.0 * s, z);
    Vertexf(x + 7.0 * s, y, z);
    Vertexf(x, y - 7.0 * s, z);
    End();
}

void COpenGL::DrawOctagonMarker(double x, double y, double z) const
{
    using namespace krv::gl;
    const double s = GetPixelSize();
    // Offsets in pixels; 3.5 is about 5 * cos 45 degrees, which puts the corners roughly on a
    // circle of radius 5.
    static constexpr double kOffsets[8][2] = {{5, 0},  {3.5, 3.5},   {0, 5},  {-3.5, 3.5},
                                              {-5, 0}, {-3.5, -3.5}, {0, -5}, {3.5, -3.5}};
    Begin(kLineLoop);
    for (const auto& o : kOffsets)
        Vertexf(x + o[0] * s, y + o[1] * s, z);
    End();
}

void COpenGL::OnLButtonDown(unsigned /*flags*/, const QPoint& point)
{
    m_ptLastMouse = point;
    ScreenToModel(point.x(), point.y());
}

void COpenGL::OnMButtonDown(unsigned flags, const QPoint& point)
{
    // The qualified call runs this class's version, so a middle press does not trigger a
    // subclass's left-button action.
    COpenGL::OnLButtonDown(flags, point);
}

void COpenGL::OnLButtonUp(unsigned /*flags*/, const QPoint& /*point*/) {}

void COpenGL::OnMouseMove(unsigned flags, const QPoint& point)
{
    ScreenToModel(point.x(), point.y());
    if (m_ptLastMouse == QPoint(0, 0))
        m_ptLastMouse = point;
    if (flags & kLeftButton) {
        // The left button only carries the anchor along here. A subclass that needs the distance
        // moved must read m_ptLastMouse before calling this method.
        m_ptLastMouse = point;
    } else if (flags & kMiddleButton) {
        const double s = GetPixelSize();
        // Converting pixels to model units keeps the scene under the pointer: 10 pixels to the
        // right at 1.25 units per pixel add 12.5 to the pan.
        m_dPanX += (point.x() - m_ptLastMouse.x()) * s;
        m_dPanY -= (point.y() - m_ptLastMouse.y()) * s;
        Redraw();
        m_ptLastMouse = point;
    }
}

void COpenGL::OnLButtonDblClk(unsigned /*flags*/, const QPoint& /*point*/)
{
    SnapRotationAngles(m_dRotX, m_dRotY);
    Redraw();
}

bool COpenGL::OnMouseWheel(unsigned /*flags*/, short delta, QPoint p)
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int left = origin.x(), top = origin.y();
    const int right = left + width(), bottom = top + height();
    const QPoint c(left + (right - left) / 2, top + (bottom - top) / 2);
    if (p == QPoint(-1, -1))
        p = c;
    p = QPoint(static_cast<std::int16_t>(p.x()), static_cast<std::int16_t>(p.y()));
    if (p.x() < left || p.x() > right || p.y() < top || p.y() > bottom)
        return false;
    const double s0 = GetPixelSize();
    // One wheel step of 120 changes the extent by 12 percent, from 500 to 440. The integer
    // division drops deltas below 10.
    m_dExtent -= (delta / 10) * m_dExtent / 100.0;
    if (std::fabs(m_dExtent) < 1.0)
        m_dExtent = 1.0;
    if (std::fabs(m_dExtent) > 6000.0)
        m_dExtent = 6000.0;
    const double s1 = GetPixelSize();
    // Shifts the pan so that the model point under p stays there. When the pixel size falls from
    // 1.25 to 1.1 and p is 100 pixels right of the centre, the pan changes by -15, and the point
    // at 125 remains at 100 * 1.1 + 15.
    m_dPanX += (p.x() - c.x()) * (s1 - s0);
    m_dPanY -= (p.y() - c.y()) * (s1 - s0);
    // Redraw merely queues a paint, so the projection set after it is already in place when the
    // frame is drawn.
    Redraw();
    ResetProjection();
    return true;
}

void COpenGL::OnKeyDown(int /*key*/) {}

void COpenGL::mousePressEvent(QMouseEvent* event)
{
    Guarded([&] {
        const QPoint p = event->position().toPoint();
        const unsigned flags = ButtonFlags(event->buttons());
        // button() is the one that caused the event, while the flags hold every button down at
        // that moment.
        if (event->button() == Qt::LeftButton)
            OnLButtonDown(flags, p);
        else if (event->button() == Qt::MiddleButton)
            OnMButtonDown(flags, p);
    });
}

void COpenGL::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded([&] {
        if (event->button() == Qt::LeftButton)
            OnLButtonUp(ButtonFlags(event->buttons()), event->position().toPoint());
    });
}

void COpenGL::mouseMoveEvent(QMouseEvent* event)
{
    Guarded([&] { OnMouseMove(ButtonFlags(event->buttons()), event->position().toPoint()); });
}

void COpenGL::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guarded([&] {
        // Qt delivers the second press of a double click here instead of to mousePressEvent, so
        // OnLButtonDown does not run for it.
        if (event->button() == Qt::LeftButton)
            OnLButtonDblClk(ButtonFlags(event->buttons()), event->position().toPoint());
    });
}

void COpenGL::wheelEvent(QWheelEvent* event)
{
    Guarded([&] {
        const int d = event->angleDelta().y();
        // The position is passed in screen coordinates because OnMouseWheel compares it with the
        // window's place on the screen.
        if (OnMouseWheel(ButtonFlags(event->buttons()), static_cast<short>(d), event->globalPosition().toPoint()))
            event->accept();
    });
}

void COpenGL::keyPressEvent(QKeyEvent* event)
{
    const int key = ViewKey(*event);
    if (key == 0) {
        // Keys the view does not use go to the base class, so that a parent widget can still
        // handle them.
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    Guarded([&] { OnKeyDown(key); });
}
