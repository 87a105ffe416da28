#pragma once
// CGLViewTool3D: one tool in 3-D inside a tool page, in place of the page's
// 2-D picture, on machines whose machine data ask for it. The tool is shown
// as the collision model sees it: the spindle contour of its machining unit
// is rebuilt for the tool and its boxes (spindle, holder zones, shank, body)
// are drawn as solids. While a dimension field has the focus, a dimension
// line between the two points that the field measures is drawn.

#include <memory>

#include "machine/ToolData.h"
#include "ui/GLCommon.h"

class CContourSpindel;
class CKollQuader;
class CToolData_3D;
class QStatusBar;

class CGLViewTool3D : public CGLCommon {
public:
    static constexpr int kChildId = 126;
    static constexpr int kMenu = 428;
    // Update hints the view answers.
    static constexpr long kHintViewColors = 1041;
    static constexpr long kHintZoomAll = 1207;
    static constexpr long kHintStatusBar = 1208;

    explicit CGLViewTool3D(QWidget* parent = nullptr);
    ~CGLViewTool3D() override;

    void OnInitialUpdate() override;
    void OnUpdate(COpenGL* sender, long hint, CObject* object);
    void SetTool(const CToolData& tool);
    // The host's status bar that shows the cursor position (null: none).
    void SetStatusBar(QStatusBar* bar) { m_pStatusBar = bar; }
    // Shows the dimension that the control measures; -1 (or any control
    // without a dimension) switches it off.
    void ShowDimension(int controlId);
    void DrawObjects() override;
    void DrawOverlay() override;
    void DrawToolBody(const CKollQuader& box);
    void DrawDimension();

    void OnKeyDown(int key) override;
    void OnLButtonDown(unsigned flags, const QPoint& point) override;
    void OnLButtonUp(unsigned flags, const QPoint& point) override;
    void OnLButtonDblClk(unsigned flags, const QPoint& point) override;
    void OnMouseMove(unsigned flags, const QPoint& point) override;

    QStatusBar* m_pStatusBar = nullptr;  // not owned
    CToolData m_ToolData;
    std::unique_ptr<CToolData_3D> m_pTool3D;
    std::unique_ptr<CContourSpindel> m_pSpindleContour;
    bool m_bShowDimension = false;
    CVektor m_vDimStart;
    CVektor m_vDimEnd;
    bool m_bDimAcross = false;
    // The text of the cursor position last shown.
    std::string m_strCursorText;
};
