#pragma once
// CGLBasisOperations: what the user does in the 3-D views beyond rotating and
// panning: the contours of a profile shown in colours by contour type, the
// cursor snapped onto nearby vertices and segment midpoints, a vertex or a
// segment picked and moved, inserted or deleted, the zoom window, zoom to fit
// and the view keys. Everything works in the view plane (x, y); the snapping
// and picking tolerance is 10 pixels. After an edit the view's document tells
// its other views (hint 1624).
//
// Indices of a pick are tested before every access: after the profile was
// replaced or shortened an operation meets a stale index and changes nothing.

#include <cstdint>

#include "ui/OpenGL.h"

class CProfile;
class CViewDocument;

class CGLBasisOperations : public COpenGL {
public:
    static constexpr int kTypeColorCount = 31;
    static constexpr double kNoDistance = 9999999.0;
    // Host text shown by Insert when no segment is picked.
    static constexpr unsigned kTextNoSegmentPicked = 34284;

    explicit CGLBasisOperations(QWidget* parent = nullptr);
    ~CGLBasisOperations() override = default;

    void SetDocument(CViewDocument* document) { m_pDocument = document; }
    CViewDocument* GetDocument() const { return m_pDocument; }

    virtual void SetProfile(CProfile* profile) { m_pProfile = profile; }
    // Snap, show and edit masks; types 4 and 8 are always snap targets.
    int SetTypeMasks(std::uint32_t snapMask, std::uint32_t showMask, std::uint32_t editMask);
    void ResetInteraction();
    void UpdateSnapPoint();
    double FindNearestFeature(const CVektor& p, CVektor& result);
    double FindNearestAligned(const CVektor& p, bool compareY, CVektor& result);
    double FindNearestVertex(const CVektor& p, int& contour, int& point) const;
    double FindNearestSegment(const CVektor& p, int& contour, int& point) const;
    void DeletePicked();
    void InsertMidpoint();
    void ArmZoomWindow();
    bool DisarmZoomWindow();
    // Red in the low byte, as a Windows colour reference.
    void SetBackgroundColorRef(std::uint32_t color);
    void SetSecondaryColor(std::uint32_t color) { m_crSecondary = color; }
    // Zooms to the profile; a view that shows more than the profile zooms to
    // all it shows.
    virtual void OnZoomAll();
    void OnZoomIn() { OnMouseWheel(0, 120, QPoint(-1, -1)); }
    void OnZoomOut() { OnMouseWheel(0, -120, QPoint(-1, -1)); }
    // Fits the whole scene into the view; a subclass that knows its scene does it.
    virtual void FitSceneToView(bool /*a*/, bool /*b*/) {}

    // Called by the concrete views' handlers.
    void OnLButtonDown(unsigned flags, const QPoint& point) override;
    void OnLButtonUp(unsigned flags, const QPoint& point) override;
    void OnMouseMove(unsigned flags, const QPoint& point) override;
    void OnKeyDown(int key) override;
    void DrawOverlay() override;
    // The first update after the view was attached: a black background.
    virtual void OnInitialUpdate();

    void DrawTypeContours(std::uint32_t typeBit);
    void DrawPickOverlay();

    std::int16_t m_nPickState = 0;  // 0 none, 1 vertex, 2 segment
    int m_nPickContour = 0;
    int m_nPickPoint = 0;
    CProfile* m_pProfile = nullptr;  // not owned
    std::uint32_t m_crTypeColors[kTypeColorCount] = {};
    std::uint16_t m_nSnapTargets = 0;   // 1 nearest feature, 2 align Y, 4 align X
    std::uint16_t m_nSnapFeatures = 1;  // 1 vertices, 2 segment midpoints
    bool m_bEditContours = false;
    bool m_bZoomWindow = false;
    std::uint32_t m_nSnapTypeMask = 0;
    std::uint32_t m_nShowTypeMask = 0;
    std::uint32_t m_nEditTypeMask = 0;
    bool m_bSnapped = false;
    std::int16_t m_nSnapKind = 0;  // 1 vertex, 2 midpoint
    CVektor m_vSnap;
    CVektor m_vDragStart;
    bool m_bDragging = false;
    CVektor m_vDragEnd;
    bool m_bMeasureDone = false;
    std::uint32_t m_crBackground = 0;
    std::uint32_t m_crSecondary = 0xE0E0E0;

protected:
    // Tells the document's other views of an edit and redraws.
    void PublishEdit();

private:
    // The snap point (corner or edge middle, as the snap features allow) of
    // the snapped contours nearest by the distance, in result; its distance,
    // or kNoDistance when there is none.
    template <class Distance>
    double NearestSnapFeature(Distance distance, CVektor& result);
    // The point (tail 0) or segment start (tail 1) of the edited contours
    // nearest by distance(contour, index), in contour and point; its
    // distance, or kNoDistance when there is none.
    template <class Distance>
    double NearestEdited(int& contour, int& point, int tail, Distance distance) const;
    bool ValidPick() const;
    CViewDocument* m_pDocument = nullptr;  // not owned
};
