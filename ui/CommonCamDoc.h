#pragma once
// CCommonCamDoc: what the machining view asks of the host's CAM document that
// it shows: the part machining data, the entries the user selected or is
// looking at, the current macro and basic element, and the display modes.
// The host's document implements it; the view only reads.

#include <vector>

#include "ui/ViewDocument.h"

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
