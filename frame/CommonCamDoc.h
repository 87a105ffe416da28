#pragma once
// CCommonCamDoc: the host's CAM document as the machining view reads it: the
// part machining data, the entries the user selected or is looking at, the
// current macro and basic element, and the display modes. The host's
// document implements it; the view only reads. It lives beside the manager
// because the host implements it and the module's view calls it.
//
// krv::CamDocumentView is what the host asks of a view it made by its
// runtime class to show such a document: take the document, and take the
// view's display switches before the first render.

#include <vector>

#include "frame/ViewDocument.h"

class CBasisEintrag;
class CBgDaten;
class CNewBasicElement;
class CNewMacro;

class CCommonCamDoc : public CViewDocument {
public:
    ~CCommonCamDoc() override = default;
    virtual CBgDaten* GetBgDaten() = 0;
    // The entry whose collision boxes are shown; may be null.
    virtual CBasisEintrag* GetAktuellerEintrag() = 0;
    // The entries drawn in list mode; may be null.
    virtual const std::vector<CBasisEintrag*>* GetEintragsObjekt() = 0;
    virtual CNewMacro* GetAktuellesMakro() = 0;
    virtual CNewBasicElement* GetAktuellesBasiselement() = 0;
    virtual const std::vector<CBasisEintrag*>& GetAusgewaehlteEintraege() = 0;
    virtual bool IsEinzelAnzeige() = 0;
    virtual bool IsAllesHervorheben() = 0;
    virtual bool IsMakroAuswahl() = 0;
    virtual bool IsBasiselementAuswahl() = 0;
    virtual bool IsKollisionsAnzeige() = 0;
    virtual bool IsListenAnzeige() = 0;
    virtual bool IsBasiselementHervorgehoben(const CNewBasicElement* element) = 0;
};

namespace krv {

// The display switches of the machining view, which the host sets.
struct MachiningViewSwitches {
    bool toolContour = false;       // each highlighted tool's side contour as a line
    bool toolChainAtPoint = false;  // the tool-side interference boxes at the current tool position
    bool allBoxesAtPoint = false;   // every interference box of the unit there
    bool entryBoxGroups = false;    // the spindle and tool box groups of the selected entries
    bool entryCollision = false;    // the current entry alone with its collision boxes
};

class CamDocumentView {
public:
    virtual ~CamDocumentView() = default;
    // The document the view shows from now on (not owned; null: none).
    virtual void AttachCamDocument(CCommonCamDoc* document) = 0;
    virtual void SetDisplaySwitches(const MachiningViewSwitches& switches) = 0;
    // The camera's rotation about the view's X and Y axes (degrees); a view
    // starts at 0, looking along the bar.
    virtual void SetViewRotation(double rotX, double rotY) = 0;
};

}  // namespace krv
