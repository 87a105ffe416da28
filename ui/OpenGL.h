#pragma once
// COpenGL: the base of every 3-D view of the module. It keeps the camera
// (two rotation angles, a pan offset, the visible extent, parallel or
// perspective projection), sets up the fixed lighting and the projection,
// and runs the render frame in which its subclasses draw: RenderScene and
// DrawObjects inside the rotated model matrix, DrawOverlay after it.
//
// The window is a QOpenGLWidget with a compatibility-profile context, so the
// fixed-function drawing (immediate mode, lights and materials, stipple)
// runs as written on Mesa; Qt chooses the pixel format, owns the context and
// swaps the buffers. One client pixel is GetPixelSize model units: the extent
// divided by the smaller of the client width and height.
//
// Model units are millimetres, in OpenGL's right-handed frame: x to the right,
// y up, z towards the viewer at zero rotation. Only the user-interface thread
// creates, draws and handles input; no exception leaves a Qt event handler.

#include <QOpenGLWidget>
#include <QPoint>

#include "foundation/Vektor.h"

struct GLUquadric;

class COpenGL : public QOpenGLWidget {
public:
    // Windows key codes of the view keys, as the handlers receive them.
    static constexpr int kKeyEscape = 27;
    static constexpr int kKeyInsert = 45;
    static constexpr int kKeyDelete = 46;
    static constexpr int kKeyS = 83;
    static constexpr int kKeyZ = 90;
    static constexpr int kKeyAdd = 107;
    static constexpr int kKeySubtract = 109;
    // Render mode of the draw step (GL_RENDER).
    static constexpr unsigned kRenderMode = 0x1C00;

    explicit COpenGL(QWidget* parent = nullptr);
    ~COpenGL() override;

    // ---- Set-up (called by Qt once the context exists) ----
    // 0; -1 without a context, -2 when it cannot be made current.
    int InitOpenGL();
    void InitLights();
    void InitFonts();
    void SetProjection(unsigned renderMode, int x1, int y1, int x2, int y2);
    void ResetProjection();

    // ---- Camera and conversions ----
    float GetPixelSize() const;
    // The model point in the view plane under a client point; kept as the cursor.
    CVektor ScreenToModel(int x, int y);
    CVektor GetCursorPoint() const { return m_vCursor; }
    void ResetView();
    void SetRotation(double rotX, double rotY);
    void SetCentre(const CVektor& p);
    void SetBackgroundColor(float red, float green, float blue);
    // Blending by source alpha; off only for t = 1.0. The value is not kept:
    // callers set m_dTransparency first.
    void SetTranparency(double t);
    double getTransparency() const { return m_dTransparency; }
    void EnablePolygonStipple(const unsigned char pattern[128]);
    void DisablePolygonStipple();
    // The bounds of the box after the inverse view rotation.
    void GetRotatedBounds(double& xmin, double& xmax, double& ymin, double& ymax, double& zmin, double& zmax) const;
    void ZoomToBox(const CVektor& p1, const CVektor& p2, int left, int top, int right, int bottom);
    void ZoomToBoxWithMargin(const CVektor& p1, const CVektor& p2);
    // Each angle to 0, 90, 180 or 270 (whole degrees first).
    static void SnapRotationAngles(double& rotX, double& rotY);

    // ---- Markers in the current colour, sized in pixels ----
    void DrawArrowHead(double x, double y, double z, const CVektor& direction) const;
    void DrawDiamondMarker(double x, double y, double z) const;
    void DrawOctagonMarker(double x, double y, double z) const;

    // ---- What the subclasses draw ----
    virtual void DrawObjects() {}
    virtual void RenderScene(unsigned /*renderMode*/, bool /*flag*/) {}
    virtual void DrawOverlay() {}

    // ---- Input, in client pixels (subclasses call these first) ----
    virtual void OnLButtonDown(unsigned flags, const QPoint& point);
    virtual void OnMButtonDown(unsigned flags, const QPoint& point);
    virtual void OnLButtonUp(unsigned flags, const QPoint& point);
    virtual void OnMouseMove(unsigned flags, const QPoint& point);
    virtual void OnLButtonDblClk(unsigned flags, const QPoint& point);
    // Zooms about a screen point ((-1, -1): the window centre); false when the
    // point lies outside the window.
    virtual bool OnMouseWheel(unsigned flags, short delta, QPoint screenPoint);
    virtual void OnKeyDown(int key);
    void OnSize(int width, int height);

    // Mouse-button flags of the handlers (MK_LBUTTON, MK_MBUTTON).
    static constexpr unsigned kLeftButton = 0x0001;
    static constexpr unsigned kMiddleButton = 0x0010;

    // Asks for a redraw.
    void Redraw() { update(); }
    // True when the view has a context and it could be made current.
    bool MakeCurrent();
    // True when this session's windowing system can give the views an OpenGL
    // context (asked once); where it cannot, callers show no 3-D view.
    static bool IsOpenGlAvailable();

    // ---- Camera state ----
    QPoint m_ptLastMouse{-1, -1};
    CVektor m_vCursor;
    CVektor m_vCentre;
    double m_dRotX = 0.0;
    double m_dRotY = 0.0;
    double m_dPanX = 0.0;
    double m_dPanY = 0.0;
    double m_dExtent = 500.0;
    bool m_bParallel = true;
    double m_dTransparency = 0.8;
    unsigned m_nFontListBase = 0;
    GLUquadric* m_pQuadric = nullptr;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The clear colour, applied again when the context is (re)created.
    float m_clear[3] = {0.0f, 0.0f, 0.0f};
};
