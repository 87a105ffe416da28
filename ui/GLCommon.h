#pragma once
// CGLCommon: the direct base of the concrete 3-D views. It adds what they all
// share: the context-menu commands (transparency, measuring, zoom window, zoom
// to fit, projection, pause of cursor tracking), the measuring dialog with
// its interaction and drawing, the view's tooltip, the hand-over of the view
// to the window-layout store, and the hatched angle of the DXF views.
//
// The context menu is each concrete view's: it loads it into m_menu, whose
// actions carry their command numbers as data; this class keeps the check
// marks of its first submenu.

#include <memory>

#include <QMenu>
#include <QPointer>

#include "frame/WindowPositioningWrapper.h"
#include "ui/GLBasisOperations.h"
#include "ui/Ruler.h"

class CGLCommon : public CGLBasisOperations, public krv::LayoutWindow {
public:
    static constexpr int kCmdTransparency100 = 34375;
    static constexpr int kCmdTransparency80 = 34376;
    static constexpr int kCmdTransparency60 = 34377;
    static constexpr int kCmdTransparency40 = 34378;
    static constexpr int kCmdTransparency20 = 34379;
    static constexpr int kCmdTransparency0 = 34380;
    static constexpr int kCmdRuler = 34444;
    static constexpr int kCmdTrackingPause = 34451;
    static constexpr int kCmdZoomWindow = 34452;
    static constexpr int kCmdZoomAll = 34455;
    static constexpr int kCmdProjection = 34456;

    explicit CGLCommon(QWidget* parent = nullptr);
    ~CGLCommon() override;

    void SetProfile(CProfile* profile) override;
    void SetSecondProfile(CProfile* profile) { m_pSecondProfile = profile; }

    // The commands of the context menu; false for a number that is not one of them.
    bool OnCommand(int command);
    void OnTransparency(int command);
    void OnRuler();
    void OnTrackingPause();
    void OnZoomWindow();
    void OnProjectionToggle();

    // Measuring: the click is used when the dialog is open.
    bool OnRulerClick();
    void OnRulerMove();
    void DrawRuler();
    void DrawHatchedAngle(double thickness, double length, double height, bool mirrored);

    void DrawOverlay() override;
    void OnInitialUpdate() override;

    // The window-layout store's view of this window.
    const WindowDescription* Parent() const override { return nullptr; }
    std::string RuntimeClassName() const override { return m_strRuntimeClass; }
    int ControlId() const override { return 0; }
    Kind GetKind() const override { return Kind::OpenGlView; }
    std::vector<const LayoutWindow*> Children() const override { return {}; }
    double Transparency() const override { return getTransparency(); }

    CProfile* m_pShownProfile = nullptr;   // not owned
    CProfile* m_pSecondProfile = nullptr;  // not owned
    float m_fProfileColor[3] = {0.0f, 0.0f, 0.0f};
    bool m_bTrackingPaused = false;
    QMenu m_menu;
    std::unique_ptr<CRuler> m_pRuler;
    std::unique_ptr<WindowPositioningWrapper> m_pLayoutStore;

    // Check marks of the commands in the first submenu of m_menu.
    bool IsMenuChecked(int command) const;
    void SetMenuChecked(int command, bool checked);

protected:
    // The right button shows the first submenu of m_menu, commands going to this view.
    void mousePressEvent(QMouseEvent* event) override;

    // The concrete view's class name, under which the layout store records it.
    std::string m_strRuntimeClass = "CGLCommon";

private:
    QMenu* FirstSubmenu() const;
    void CloseRuler();
};
