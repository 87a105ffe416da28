#pragma once
// CProfileEditFrame: the host's profile-management frame as the DXF contour
// view asks it: the profile data being edited. It lives beside the manager
// because the host implements it and the module's view calls it.
//
// krv::ProfileFrameView is what the frame asks of a contour view it made by
// its runtime class: live in the frame and its document, take the updates
// of the frame's document with their hints (the contour sets come as hint
// objects), and make its initial update once it is shown.

class CObject;
class CProfilDaten;
class CViewDocument;

class CProfileEditFrame {
public:
    virtual ~CProfileEditFrame() = default;
    // The profile data being edited; null when there are none.
    virtual CProfilDaten* GetProfilDaten() = 0;
};

namespace krv {

// Hints of the frame's document that hand the view its contour sets.
inline constexpr long kHintLoadContours = 1184;  // load the contours from the profile data
inline constexpr long kHintFitContours = 1207;   // zoom to the contours
inline constexpr long kHintProfileSet = 1211;    // hint object: the profile's contour set
inline constexpr long kHintFixtureSet = 1212;    // hint object: the fixture's contour set

class ProfileFrameView {
public:
    virtual ~ProfileFrameView() = default;
    virtual void AttachProfileFrame(CProfileEditFrame* frame, CViewDocument* document) = 0;
    virtual void OnFrameUpdate(long hint, CObject* hintObject) = 0;
    virtual void InitialUpdate() = 0;
};

}  // namespace krv
