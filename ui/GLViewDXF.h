#pragma once
// CGLViewDXF: the OpenGL view in which the user builds and edits the
// cross-section contours of one profile article. It shows two contour sets,
// the profile's own (the lines of its DXF drawing and the contours built from
// them) and the fixture's, lets the user trace the outer contour and inner
// contours from the drawing lines, edit contour points, and switch between
// three editing modes; every change goes back into the frame's profile data
// and is announced to the document's other views (hint 1624).
//
// CGLViewDxfBasic adds the drawing of the stop angle; it is the view that the
// host creates. The view's frame (the host's profile-management window)
// hands out the profile data being edited through CProfileEditFrame.
//
// The view holds cross-section points as (Y, Z, 0): view x is the profile's
// width, view y its height; the profile data hold (0, Y, Z).

#include <cstdint>
#include <vector>

#include "foundation/Linie.h"
#include "frame/ProfileEditFrame.h"
#include "platform/Object.h"
#include "ui/GLCommon.h"

class CProfilDaten;
class CProfile;
class QStatusBar;

// The hint object of 1228: the show, snap and edit masks, in this order.
class CTypeMaskHint : public CObject {
public:
    int m_nShow = 0;
    int m_nSnap = 0;
    int m_nEdit = 0;
};

// The editing mode of the view: 0 the two rectangles, 1 the enveloping
// polygon, 2 the outer and inner contours over the drawing lines.
class CGlModeProfileManager : public CObject {
public:
    void SetMode(int mode);
    // Menu, check marks, transparency and type masks of the mode, on the view.
    void Apply(class CGLViewDXF& view) const;

    int m_nMenuId = 138;
    double m_dModeTransparency = 1.0;
    bool m_bShowEnvelopePolygon = false;
    bool m_bShowCollisionCurve = true;
    bool m_bShowEnvelopeRect = true;
    bool m_bShowOtherTypes = true;
    bool m_bTraceInnerContours = false;
};

class CGLViewDXF : public CGLCommon, public krv::ProfileFrameView {
public:
    // Contour types of the view.
    static constexpr int kTypeDrawing = 1;
    static constexpr int kTypeFixtureDrawing = 2;
    static constexpr int kTypeOuter = 4;
    static constexpr int kTypeInner = 8;
    static constexpr int kTypeCollisionCurve = 256;
    static constexpr int kTypeEnvelopeRect = 512;
    static constexpr int kTypeEnvelopePolygon = 1024;
    // Hints.
    static constexpr long kHintColors = 1041;
    static constexpr long kHintLoadContours = krv::kHintLoadContours;
    static constexpr long kHintRedraw = 1206;
    static constexpr long kHintFit = krv::kHintFitContours;
    static constexpr long kHintStatusBar = 1208;
    static constexpr long kHintProfile = krv::kHintProfileSet;
    static constexpr long kHintFixture = krv::kHintFixtureSet;
    static constexpr long kHintEditContours = 1227;
    static constexpr long kHintTypeMasks = 1228;
    static constexpr long kHintCrossOut = 1235;
    static constexpr long kHintMode0 = 1236;
    static constexpr long kHintZoomIn = 33131;
    static constexpr long kHintZoomOut = 33132;
    // Commands besides the common ones.
    static constexpr int kCmdCollisionCurve = 34439;
    static constexpr int kCmdEnvelopeRect = 34440;
    static constexpr int kCmdEnvelopePolygon = 34441;
    static constexpr int kCmdSnapNearest = 34445;
    static constexpr int kCmdSnapAlignY = 34446;
    static constexpr int kCmdSnapAlignX = 34447;
    static constexpr int kCmdDeletePicked = 34453;
    static constexpr int kCmdInsertMidpoint = 34454;
    static constexpr int kCmdTakeOuterContour = 34502;
    static constexpr unsigned kTextNotOnAPoint = 34285;

    explicit CGLViewDXF(QWidget* parent = nullptr);
    ~CGLViewDXF() override = default;

    void SetFrame(CProfileEditFrame* frame) { m_pFrame = frame; }
    void AttachProfileFrame(CProfileEditFrame* frame, CViewDocument* document) override
    {
        SetFrame(frame);
        SetDocument(document);
    }
    void OnFrameUpdate(long hint, CObject* hintObject) override { OnUpdate(nullptr, hint, hintObject); }
    void InitialUpdate() override { OnInitialUpdate(); }
    void SetStatusBar(QStatusBar* bar) { m_pStatusBar = bar; }

    void OnInitialUpdate() override;
    void OnUpdate(COpenGL* sender, long hint, CObject* object);
    // The context-menu commands; false for a number that is not one of them.
    bool OnViewCommand(int command);

    void LoadContours();
    void StoreContours();
    void NotifyContourChange();
    void FitToContours();
    void GetContourExtent(double& x, double& y) const;
    void OnTakeOuterContour();
    void TraceContour(CProfile& set, const CVektor& start, bool inner);
    // The filled faces of the set's outer and inner contours, made anew.
    static void RebuildFaces(CProfile& set);
    void DrawObjects() override;

    void OnLButtonDown(unsigned flags, const QPoint& point) override;
    void OnLButtonUp(unsigned flags, const QPoint& point) override;
    void OnLButtonDblClk(unsigned flags, const QPoint& point) override;
    void OnMouseMove(unsigned flags, const QPoint& point) override;
    void OnKeyDown(int key) override;

    // The menu of the mode, rebuilt by Apply: its first submenu holds the
    // commands with their check marks.
    void LoadMenu(int menuId);

    CGlModeProfileManager m_ModeManager;
    QStatusBar* m_pStatusBar = nullptr;  // not owned
    CProfile* m_pTraceProfile = nullptr;
    std::vector<CLinie> m_Lines;
    bool m_bCrossOut = false;
    std::string m_strCursorText;

private:
    void CollectLines(CProfile& set);
    void AddTracedContour(const CVektor& start, bool inner, bool envelope);
    void ClearLines() { m_Lines.clear(); }
    void DrawFaces(const CProfile& set);
    CProfilDaten* Data() const { return m_pFrame ? m_pFrame->GetProfilDaten() : nullptr; }

    CProfileEditFrame* m_pFrame = nullptr;  // not owned
};

class CGLViewDxfBasic : public CGLViewDXF, public CObject {
    DECLARE_DYNCREATE(CGLViewDxfBasic)

public:
    explicit CGLViewDxfBasic(QWidget* parent = nullptr);
    void DrawObjects() override;
};
