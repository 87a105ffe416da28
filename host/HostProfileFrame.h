#pragma once
// HostProfileFrame: krvhost's profile-management frame of one part's
// profile. It owns the part the module copied off a magazine place, hands
// the DXF contour view the profile data being edited (CProfileEditFrame) and
// is the document whose hints drive the view: the contour sets of the
// profile drawing and of the fixture, then the contours of the profile data.

#include <memory>

#include "frame/ModuleInspection.h"
#include "frame/ProfileEditFrame.h"
#include "frame/ViewDocument.h"
#include "host/HostGui.h"

namespace krvhost {

class HostProfileFrame : public ViewFrame, public CProfileEditFrame, public CViewDocument {
public:
    HostProfileFrame(std::unique_ptr<krv::PlacePart> part, QWidget* parent);
    ~HostProfileFrame() override;

    // Makes the contour view of that runtime class in the frame, shows the
    // frame and hands the view the part's contour sets; false when the class
    // makes no contour view.
    bool ShowView(const CRuntimeClass* viewClass);
    krv::ProfileFrameView* View() const { return m_pView; }
    const krv::PlacePart& Part() const { return *m_pPart; }

    CProfilDaten* GetProfilDaten() override { return m_pPart->GetProfilDaten(); }
    // The host's own hints (sender null) go to the view; a view's own
    // announcements go to the frame's other views, and it has none.
    void UpdateAllViews(COpenGL* sender, long hint, CObject* hintObject) override;

    // The text under the view: the profile's size and what the drawing's
    // shades mean.
    QString Legend() const;

private:
    std::unique_ptr<krv::PlacePart> m_pPart;
    krv::ProfileFrameView* m_pView = nullptr;
};

}  // namespace krvhost
