#pragma once
// CGLWorkings: the OpenGL view of the machinings of one part. For every
// machine entry of the part it draws the entry's tool at each path element,
// highlights the entries the user selected, and on request shows the
// machining unit's interference boxes at a chosen tool position, the spindle
// and tool box groups of the selected entries, or one entry with its
// collision boxes. In the selection render mode it names every pickable
// entry and keeps the table from name to entry.
//
// The view keeps no data of its own about the part: it asks the host's CAM
// document (CCommonCamDoc) it is attached to. The host makes the view by its
// runtime class, attaches its document and sets the display switches before
// the first render (krv::CamDocumentView). The profile whose contours the
// view shows over the machinings, and the zoom to them, come as the hints of
// the host's frame (krv::ProfileFrameView).
//
// Besides the tools the view draws the part itself: the outer and inner
// contours of its profile swept over the part's length, as translucent walls
// with the section outlined at both ends, so that the tools show where they
// cut into the bar from whatever side the camera looks. The host chooses the
// camera's rotation (every view starts looking along the bar).

#include <QMouseEvent>

#include <vector>

#include "foundation/Vektor.h"
#include "foundation/VektorArray.h"
#include "frame/CommonCamDoc.h"
#include "frame/ProfileEditFrame.h"
#include "platform/Object.h"
#include "ui/GLCommon.h"

class CBasisEintrag;
class CBgDaten;
class CConvertMacro;
class CGraphikElement;
class CKollQuader;
class CNewBasicElement;
class CNewMacro;

namespace krv::ui {
class ToolDrawing;
}  // namespace krv::ui

class CGLWorkings : public CGLCommon, public CObject, public krv::CamDocumentView, public krv::ProfileFrameView {
    DECLARE_DYNCREATE(CGLWorkings)

public:
    static constexpr unsigned kRender = 7168;  // GL_RENDER
    static constexpr unsigned kSelect = 7170;  // GL_SELECT

    explicit CGLWorkings(QWidget* parent = nullptr);
    ~CGLWorkings() override;

    void SetCamDocument(CCommonCamDoc* document);
    CCommonCamDoc* GetCamDocument() const;
    void AttachCamDocument(CCommonCamDoc* document) override { SetCamDocument(document); }
    void SetDisplaySwitches(const krv::MachiningViewSwitches& switches) override;
    void SetViewRotation(double rotX, double rotY) override { SetRotation(rotX, rotY); }
    // The frame's document, when it is a CAM document, is the one shown.
    void AttachProfileFrame(CProfileEditFrame* frame, CViewDocument* document) override;
    // kHintProfileSet / kHintFixtureSet: the contour sets shown (hint object,
    // a CProfile; not owned); kHintFitContours: centre and zoom to the scene.
    void OnFrameUpdate(long hint, CObject* hintObject) override;
    void InitialUpdate() override { OnInitialUpdate(); }
    // The tool drawing used (tests put their own in place); null: the default.
    void SetToolDrawing(krv::ui::ToolDrawing* drawing) { m_pToolDrawing = drawing; }

    void RenderScene(unsigned mode, bool flag) override;
    void FitSceneToView(bool centre, bool fit) override;
    // The whole part when the view draws its body (keys Z and S, command
    // 34455, a fit without subject entries), else the profile.
    void OnZoomAll() override;
    void OnKeyDown(int key) override;
    // The profile's contours and the pick markers, then the scale bar.
    void DrawOverlay() override;

    void DrawEntry(CBasisEintrag& entry, int flags, bool skip, bool highlighted, int index);
    void DrawBasicElementEntries(CNewBasicElement& element, int flags, bool skip, bool highlighted);
    // The entries a converted macro holds itself: its call's steps, indexes
    // into the part's machine entries.
    void DrawMacroEntries(const CConvertMacro& macro, int flags, bool skip, bool highlighted);
    void DrawUnitAtCurrentPosition(bool toolChainOnly);
    void DrawSpindleBoxes(const CBasisEintrag& entry, const CVektor& point, double dx, double dy, double dz,
                          bool toolChainOnly);
    void DrawEntryBoxGroups();
    static void DrawBoxFaces(const CKollQuader& box, float alpha);
    // Widens the bounds by the tool contours of the entry (10 on every side);
    // false when the entry adds none.
    bool AddEntryToolBounds(const CBasisEintrag& entry, CVektor& min, CVektor& max, bool& any);
    // The part's body: its profile's outer and inner contours (types 4 and 8;
    // every contour when it has none of these) from the part's start (machine
    // X 0) to its length, in the view frame. Not drawn in the selection mode.
    void DrawPartBody();
    // The box of that body in the view frame; false without a shown profile
    // or a part length.
    bool PartBodyBounds(CVektor& min, CVektor& max);

    int m_nCurrentPoint = 0;
    CVektorArray m_ToolContourPoints;
    std::vector<int> m_ToolContourEntry;
    std::vector<CBasisEintrag*> m_PickEntries;
    bool m_bShowToolContour = false;
    bool m_bShowToolChainAtPoint = false;
    bool m_bShowAllBoxesAtPoint = false;
    bool m_bShowEntryBoxGroups = false;
    bool m_bShowEntryCollision = false;
    // The manager's tool and highlight colours (red, green, blue) and the
    // distance given to the box-group builder; the host sets them.
    unsigned char m_ToolColour[3] = {170, 170, 180};
    unsigned char m_HighlightColour[3] = {230, 40, 40};
    // The part's walls (red, green, blue, alpha) and its section outlines.
    float m_PartColour[4] = {0.45f, 0.62f, 0.85f, 0.28f};
    float m_PartOutlineColour[4] = {0.75f, 0.85f, 1.0f, 1.0f};
    double m_dBoxGroupDistance = 0.0;
    // A scale bar in millimetres in the lower left corner; only in the
    // parallel projection, where one length holds across the whole view.
    bool m_bShowScaleBar = true;

protected:
    // The right button has no context menu here.
    void mousePressEvent(QMouseEvent* event) override;

private:
    krv::ui::ToolDrawing& Tools() const;
    // The entry's tool solid at the element in the colour, inside its own matrix.
    void DrawToolSolid(const CBasisEintrag& entry, double a, double b, double c, const CGraphikElement& element,
                       const unsigned char colour[3], float alpha);
    void NameEntry(CBasisEintrag& entry, int flags);
    // Names and draws the entry, highlighted (with its place in the
    // selection) when it is one of the selected ones.
    void DrawNamedEntry(CBasisEintrag& entry, int flags, bool skip, bool highlighted,
                        const std::vector<CBasisEintrag*>& selected);
    // The contours the part's body is swept from, and the part's length;
    // false when there is no body to draw.
    bool PartSection(std::vector<const CVectorArrayWithType*>& contours, double& length);
    // Zooms so that the box (view frame, as the tool contours) fills the
    // view as the camera turns it.
    void ZoomToSceneBox(const CVektor& min, const CVektor& max);

    CCommonCamDoc* m_pCamDocument = nullptr;  // not owned
    krv::ui::ToolDrawing* m_pToolDrawing = nullptr;
};
